#include "QorTokenGuardado.h"

#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QUuid>

TQorTokenGuardado::TQorTokenGuardado(QString registro) : registro_(std::move(registro)) {}

void TQorTokenGuardado::Preparar()
{
    if (token_.isEmpty())
        token_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TQorTokenGuardado::Escribir(TQorConnection *conexion, const QString &tabla, int id) const
{
    TQorQuery(conexion).EjecutarConsulta(QStringLiteral("UPDATE ") + tabla +
                                             QStringLiteral(" SET token_guardado = :token WHERE id = :id"),
                                         {{QStringLiteral("token"), token_}, {QStringLiteral("id"), id}});
}

TQorTokenGuardado::TComprobacion TQorTokenGuardado::Comprobar(TQorConnection *conexion, const QString &tabla, int id,
                                                              bool alConfirmar)
{
    TComprobacion r;
    if (token_.isEmpty()) {
        r.Desenlace = TDesenlace::NoGuardado;
        return r;
    }
    try {
        QString sql = QStringLiteral("SELECT id FROM ") + tabla + QStringLiteral(" WHERE token_guardado = :token");
        QVariantMap valores{{QStringLiteral("token"), token_}};
        if (id > 0) {
            sql += QStringLiteral(" AND id = :id");
            valores.insert(QStringLiteral("id"), id);
        }
        TQorQuery q(conexion);   // a read: it reconnects on its own
        if (q.EjecutaOpen(sql, valores)) {
            r.Desenlace = TDesenlace::Guardado;
            r.Id = q.FieldByName(QStringLiteral("id")).AsInteger();
        } else if (!q.Active()) {
            throw EQorExcepcion(QStringLiteral("sin conexión con la base de datos"));
        } else {
            r.Desenlace = TDesenlace::NoGuardado;
        }
    } catch (const std::exception &error) {
        r.Desenlace = TDesenlace::Desconocido;
        r.Texto = alConfirmar
                      ? QStringLiteral("Se perdió la conexión con la base de datos al confirmar el %1 y no se ha podido "
                                       "comprobar si se guardó (%2). Vuelva a guardarlo cuando haya conexión: se "
                                       "comprobará antes y no se guardará dos veces.")
                            .arg(registro_, MensajeDeExcepcion(error))
                      : QStringLiteral("No se puede comprobar si el %1 ya se guardó en el intento anterior (%2). No se "
                                       "ha guardado nada: vuelva a guardarlo cuando haya conexión.")
                            .arg(registro_, MensajeDeExcepcion(error));
        return r;   // still pending
    }
    const QString el = QStringLiteral("El ") + registro_;
    if (r.Desenlace == TDesenlace::Guardado) {
        token_.clear();
        r.Texto = alConfirmar ? el + QStringLiteral(" se ha guardado: se perdió la conexión con la base de datos al "
                                                    "confirmarlo y se ha comprobado después que quedó guardado.")
                              : el + QStringLiteral(" ya se había guardado en el intento anterior (se perdió la "
                                                    "respuesta de la base de datos). No se ha guardado otra vez: se "
                                                    "muestra tal como quedó guardado.");
    } else {
        token_.clear();
        if (alConfirmar)
            r.Texto = el + QStringLiteral(" no se ha guardado: se perdió la conexión con la base de datos al "
                                          "confirmarlo. Vuelva a guardarlo.");
    }
    return r;
}
