/*
 * Reads and stores the settings page's extras: the access code and printer choices live in
 * config.ini through QSettings, and the feature switches live in table parametros. Guardar saves
 * the tax record, the web-server record and the switches under one transaction, and confirms it
 * only when all three succeed. Any failure leaves its reasons in Errores and returns false.
 * GuardarParametros can also be called on its own, and opens its own transaction.
 */
#include "QorConfiguracionSistema.h"

#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorGApache.h"
#include "QorGImpuestos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QSettings>

namespace {

// Lines of Errores without the empty ones the managers add.
QStringList SinLineasVacias(const QStringList &lineas)
{
    // A manager's error list may hold blank lines. Dropping them lets the caller tell whether any
    // real reason is left.
    QStringList resultado;
    for (const QString &linea : lineas)
        if (!linea.trimmed().isEmpty())
            resultado << linea;
    return resultado;
}

} // namespace

const QString TQorConfiguracionSistema::kClaveCodigoAcceso = QStringLiteral("CODIGO_ACCESO_PARAMETROS");
const QString TQorConfiguracionSistema::kCodigoAccesoPorDefecto = QStringLiteral("zundrefolkap");

TQorConfiguracionSistema::TQorConfiguracionSistema(TQorParametros *parametros) : parametros_(parametros) {}

QString TQorConfiguracionSistema::CodigoAccesoParametros() const
{
    // config.ini is opened again on each call, so an edit to the file is seen at once.
    QSettings ini(parametros_->RutaConfigIni(), QSettings::IniFormat);
    const QVariant valor = ini.value(kSeccionConfigIni + QLatin1Char('/') + kClaveCodigoAcceso);
    // Only a missing key gives the default. A key that is present but empty returns an empty code,
    // which CodigoAccesoCorrecto then never accepts.
    if (!valor.isValid())
        return kCodigoAccesoPorDefecto;
    // A value with a comma is read back as a list: it is still one text.
    if (valor.typeId() == QMetaType::QStringList)
        return valor.toStringList().join(QStringLiteral(", "));
    return valor.toString();
}

bool TQorConfiguracionSistema::CodigoAccesoCorrecto(const QString &tecleado) const
{
    const QString codigo = CodigoAccesoParametros();
    // An empty setting does not open the tab to anyone who types nothing.
    return !codigo.isEmpty() && tecleado == codigo;
}

QStringList TQorConfiguracionSistema::ParametrosActivos()
{
    QStringList nombres;
    TQorQuery q(parametros_->Conexion);
    // A failed query returns an empty list, the same as when no switch is on.
    if (!q.EjecutaOpen(QStringLiteral("SELECT * FROM parametros")))
        return nombres;
    for (q.First(); !q.Eof(); q.Next())
        nombres << q.FieldByName(QStringLiteral("parametro")).AsString();
    return nombres;
}

void TQorConfiguracionSistema::GuardarParametros(const QStringList &mostrados, const QList<TQorInterruptor> &activos)
{
    // The deletes and inserts share one transaction, so a failure midway leaves the previous
    // switches as they were.
    TQorTransaccion transaccion(parametros_->Conexion);
    transaccion.ExigirIniciada();
    TQorQuery q(parametros_->Conexion);
    // Every shown name loses its row first, whether it is switched on or not. A switch turned off
    // therefore ends with no row, and rows of names not shown are never touched.
    for (const QString &nombre : mostrados)
        q.EjecutarConsulta(QStringLiteral(" DELETE FROM parametros WHERE parametro = :parametro "),
                           {{QStringLiteral("parametro"), nombre}});
    for (const TQorInterruptor &interruptor : activos) {
        // Campos is emptied for each switch, so each insert carries only its own parametro and
        // movil values.
        q.Campos.Vaciar();
        q.Campos.AddString(QStringLiteral("parametro"), interruptor.Parametro);
        q.Campos.AddInteger(QStringLiteral("movil"), interruptor.Movil);
        q.EjecutaInsert(QStringLiteral("parametros"));
    }
    // A failed commit throws with the connection's message instead of returning, so Guardar
    // reports it through its catch.
    if (!transaccion.Confirmar())
        throw EQorExcepcion(parametros_->Conexion->MensajeConfirmacionFallida());
}

bool TQorConfiguracionSistema::Guardar(TQorGImpuestos &impuestos, TQorGApache &apache, const QStringList &mostrados,
                                       const QList<TQorInterruptor> &activos)
{
    // Errores is cleared so that it holds only this save's reasons.
    Errores.clear();
    try {
        TQorTransaccion transaccion(parametros_->Conexion);
        transaccion.ExigirIniciada();
        // Each record joins this transaction; one that fails leaves it
        // unconfirmed, and everything rolls back when it goes.
        if (!impuestos.GuardarRegistro()) {
            // The order is tax, then web server, then switches. A failing record stops the save
            // before the rest is tried, and its non-blank reasons are copied; when it gave none, a
            // generic message is added instead.
            Errores << SinLineasVacias(impuestos.Errores);
            if (Errores.isEmpty())
                Errores << QStringLiteral("No se han podido guardar los impuestos");
            return false;
        }
        if (!apache.GuardarRegistro()) {
            Errores << SinLineasVacias(apache.Errores);
            if (Errores.isEmpty())
                Errores << QStringLiteral("No se han podido guardar los datos del servidor web");
            return false;
        }
        // GuardarParametros and the commit report failure by throwing. The catch turns any
        // std::exception into a line of Errores and a false return.
        GuardarParametros(mostrados, activos);
        if (!transaccion.Confirmar())
            throw EQorExcepcion(parametros_->Conexion->MensajeConfirmacionFallida());
        return true;
    } catch (const std::exception &error) {
        Errores << MensajeDeExcepcion(error);
    }
    return false;
}

bool TQorConfiguracionSistema::GuardarImpresoras(const QString &predeterminada, int ref_Impresora_Tickets)
{
    Errores.clear();
    {
        // The QSettings lives in its own block, so on success it is destroyed before the printer
        // data is read back.
        QSettings ini(parametros_->RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("IMPRESORAS/PREDETERMINADA"), predeterminada);
        // A negative ticket printer id is normalised, so -7 is written as -1.
        ini.setValue(QStringLiteral("IMPRESORAS/IMPRESORA_TICKETS"), ref_Impresora_Tickets < 0 ? -1 : ref_Impresora_Tickets);
        // sync writes the file now, so status reports a write failure here.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            Errores << QStringLiteral("No se ha podido escribir la configuración de impresoras en %1")
                           .arg(QDir::toNativeSeparators(parametros_->RutaConfigIni()));
            // The context rereads the printers even on failure, so it reflects what the file
            // really holds.
            parametros_->ObtenerDatosImpresoras();
            return false;
        }
    }
    parametros_->ObtenerDatosImpresoras();
    return true;
}
