/*
 * Implements the composer's work over a borrowed engine. The mode tests only read engine flags,
 * PrepararUnCorreo and CombinarPlantilla fill a TQorGEMail and a body from the engine's data, and
 * GuardarDatosPorDocumento writes the per-document settings back into the engine's DatosEMail. The
 * only state of its own is Errores, which PrepararUnCorreo clears on entry.
 */
#include "QorImpresosEmail.h"

#include "QorCuerpoCorreo.h"
#include "QorGEMail.h"
#include "QorImpresos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QFile>
#include <QTextDocument>

// For example, BMultimpreso true with BAgruparEnUnCorreo false answers false, which is the
// one-e-mail-per-document mode.
bool TQorImpresosEmail::EsUnSoloCorreo() const { return !motor_.BMultimpreso || motor_.BAgruparEnUnCorreo; }

bool TQorImpresosEmail::EsDocumentoDeVentaUnico() const
{
    const TQorTipoImpreso tipo = motor_.TTipoImpreso;
    return !motor_.BMultimpreso && (tipo == TQorTipoImpreso::wvTI_FacturaVenta || tipo == TQorTipoImpreso::wvTI_AlbaranVenta ||
                                    tipo == TQorTipoImpreso::wvTI_Presupuesto);
}

bool TQorImpresosEmail::DatosCliente(TQorConnection *conexion, int idCliente, QString *nombre, QString *direccion)
{
    // A zero or negative id, or no connection, answers false without a query and leaves both
    // outputs untouched.
    if (idCliente <= 0 || !conexion)
        return false;
    TQorQuery consulta(conexion);
    if (!consulta.EjecutaOpen(QStringLiteral("SELECT nombre, nombre_fiscal, email FROM clientes WHERE id = :id"),
                              {{QStringLiteral("id"), idCliente}}))
        return false;
    // The fiscal name wins unless it is blank after trimming, and the address is trimmed, so an
    // address of only spaces reads as empty to the callers.
    const QString fiscal = consulta.FieldByName(QStringLiteral("nombre_fiscal")).AsString();
    *nombre = fiscal.trimmed().isEmpty() ? consulta.FieldByName(QStringLiteral("nombre")).AsString() : fiscal;
    *direccion = consulta.FieldByName(QStringLiteral("email")).AsString().trimmed();
    return true;
}

bool TQorImpresosEmail::PrepararUnCorreo(TQorGEMail &correo)
{
    // Cleared first so that the result reflects only this call.
    Errores.clear();
    if (!motor_.BMultimpreso) {
        // With no Parametro the destination path is empty.
        motor_.SRutaDestinoFicheros = motor_.Parametro ? motor_.Parametro->Rutas.TMP : QString();
        if (!motor_.Ejecutar(TQorAccionImpreso::wvAI_Guardar)) {
            // Both the engine's errors and its messages become reasons here.
            Errores << motor_.Errores << motor_.Mensajes;
            return false;
        }
        // The e-mail is the customer's.
        correo.IRef_Cliente.IValor = qMax(motor_.DatosEMail.Ref_Cliente, 0);
        QString nombre, direccion;
        // The recipient is added only for a single sales document whose customer has a non-empty
        // address. In multi-document mode the attachments are the files the worker already
        // produced.
        if (EsDocumentoDeVentaUnico() &&
            DatosCliente(motor_.Parametro ? motor_.Parametro->Conexion : nullptr, motor_.DatosEMail.Ref_Cliente, &nombre,
                         &direccion) &&
            !direccion.isEmpty())
            correo.InsertarDireccionEnvio(kDestinoPara, nombre + QStringLiteral(" [") + direccion + QLatin1Char(']'),
                                          direccion);
    }
    for (const TFicheroGenerado &f : motor_.ListaFicherosGenerados)
        if (!correo.InsertarAdjunto(f.RutaFichero, QString()))
            Errores << correo.Errores;
    return Errores.isEmpty();
}

QString TQorImpresosEmail::CombinarPlantilla(const QString &asunto, QTextDocument &cuerpo)
{
    // For other kinds the subject comes back unchanged and the body is left as it is.
    if (!EsDocumentoDeVentaUnico())
        return asunto;
    const QStringList combinacion = motor_.CamposCombinacionEmail();
    CombinarCamposCuerpo(cuerpo, combinacion);
    return CombinarCamposTexto(asunto, combinacion);
}

QString TQorImpresosEmail::RutaPlantillaPorDocumento() const
{
    // The file name is fixed, so each call overwrites the previous body file.
    return ConBarraFinal(motor_.Parametro ? motor_.Parametro->Rutas.TMP : QString()) +
           QStringLiteral("fichero_plantilla_emails_impresos.dat");
}

bool TQorImpresosEmail::GuardarDatosPorDocumento(int cuenta, const QString &asunto, const QTextDocument &cuerpo)
{
    motor_.DatosEMail.ref_cuenta_envio = cuenta;
    motor_.DatosEMail.Asunto = asunto;
    motor_.DatosEMail.EnviarA = TQorDestinosEnvioImpreso::wvDEI_Cliente;
    motor_.DatosEMail.RutaPlantilla = RutaPlantillaPorDocumento();
    // The engine fields are set even when this returns false.
    return GuardarCuerpoRte(cuerpo, motor_.DatosEMail.RutaPlantilla) && QFile::exists(motor_.DatosEMail.RutaPlantilla);
}

void TQorImpresosEmail::BorrarFicherosGenerados()
{
    // The list itself is not cleared.
    for (const TFicheroGenerado &f : motor_.ListaFicherosGenerados)
        if (QFile::exists(f.RutaFichero))
            QFile::remove(f.RutaFichero);
}
