/*
 * Makes a save safe to retry: Preparar gives the change one random token, Escribir stores it with
 * the saved record in cambios_guardados inside the save, and Comprobar tells later whether that
 * save committed. A retry whose token already has a row raises EQorCambioYaGuardado with that
 * record's id.
 */
#include "QorTokenGuardado.h"

#include "QorConnection.h"
#include "QorQuery.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace {

// The record a stored token saved; none when no row holds it. Throws when
// the database cannot be asked.
std::optional<int> RegistroDelToken(TQorConnection *conexion, const QString &token)
{
    TQorQuery q(conexion);
    // An open with no row yields none; one that leaves the query inactive could not ask the
    // database and throws.
    if (q.EjecutaOpen(QStringLiteral("SELECT ref_registro FROM cambios_guardados WHERE token = :token"),
                      {{QStringLiteral("token"), token}}))
        return q.FieldByName(QStringLiteral("ref_registro")).AsInteger();
    if (!q.Active())
        throw EQorExcepcion(QStringLiteral("sin conexión con la base de datos"));
    return std::nullopt;
}

} // namespace

EQorCambioYaGuardado::EQorCambioYaGuardado(int id)
    : EQorExcepcion(QStringLiteral("El cambio ya se había guardado en un intento anterior")), id_(id)
{
}

void TQorTokenGuardado::Preparar()
{
    // The token is made once and kept, so every retry of one change writes the same token.
    if (token_.isEmpty())
        token_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TQorTokenGuardado::Escribir(TQorConnection *conexion, const QString &tabla, int id) const
{
    try {
        TQorQuery(conexion).EjecutarConsulta(
            QStringLiteral("INSERT INTO cambios_guardados (token, tabla, ref_registro, fecha_hora) VALUES (:token, "
                           ":tabla, :registro, ") +
                conexion->Dialecto().ExpresionFechaHoraActual() + QStringLiteral(")"),
            {{QStringLiteral("token"), token_}, {QStringLiteral("tabla"), tabla}, {QStringLiteral("registro"), id}});
    } catch (const EQorExcepcion &) {
        // The unique key refused it when an earlier save of this change
        // committed: read inside this transaction, its row is there. Any
        // other failure is this save's own.
        std::optional<int> guardado;
        // A failing lookup is ignored so that the insert's own error is rethrown unchanged.
        try {
            guardado = RegistroDelToken(conexion, token_);
        } catch (const std::exception &) {
        }
        if (guardado)
            throw EQorCambioYaGuardado(*guardado);
        throw;
    }
}

TQorTokenGuardado::TComprobacion TQorTokenGuardado::Comprobar(TQorConnection *conexion) const
{
    TComprobacion r;
    // Without a token Preparar never ran, so nothing of this change can have been saved.
    if (token_.isEmpty()) {
        r.Desenlace = TDesenlace::NoGuardado;
        return r;
    }
    try {
        const std::optional<int> guardado = RegistroDelToken(conexion, token_);
        r.Desenlace = guardado ? TDesenlace::Guardado : TDesenlace::NoGuardado;
        r.Id = guardado.value_or(-1);
    } catch (const std::exception &error) {
        r.Desenlace = TDesenlace::Desconocido;
        r.Id = -1;
        r.Motivo = MensajeDeExcepcion(error);
    }
    return r;
}

void TQorTokenGuardado::PurgarAntiguos(TQorConnection *conexion)
{
    // The cutoff is kDiasConservados days before the local current time.
    const QDateTime limite = QDateTime::currentDateTime().addDays(-kDiasConservados);
    TQorQuery(conexion).EjecutarConsulta(QStringLiteral("DELETE FROM cambios_guardados WHERE fecha_hora < :limite"),
                                         {{QStringLiteral("limite"), TQorLisParametros::PSQFormatFechaHoraStrMySQL(limite)}});
}
