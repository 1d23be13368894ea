#pragma once
// What the e-mail composer for printed documents does besides its controls
// (its dialog is TFImpresosEmail in mail/ui). It works in two modes, read
// from the engine:
//  - one e-mail (a single document, or several grouped into one message):
//    the composer queues the e-mail itself; PrepararUnCorreo exports a single
//    document into the temporary folder, makes its customer the "Para:"
//    recipient ("name [address]") and attaches every generated file;
//  - one e-mail per document: the composer only hands the account, subject
//    and body file (GuardarDatosPorDocumento) to the multi-document job.
// Generated files are the engine's; BorrarFicherosGenerados removes them when
// the composer closes (a queued e-mail keeps its own copies).

#include <QString>
#include <QStringList>

class QTextDocument;
class TQorConnection;
class TQorGEMail;
class TQorImpresos;
class TQorParametros;

class TQorImpresosEmail {
public:
    explicit TQorImpresosEmail(TQorImpresos &motor) : motor_(motor) {}

    // One e-mail, not one per document.
    bool EsUnSoloCorreo() const;
    // A single sales invoice, delivery note or quote: the kinds with a customer.
    bool EsDocumentoDeVentaUnico() const;
    // One-e-mail mode: the customer of a single sales document, the
    // document's file (exported here when it is a single document) and the
    // attachments. False, with the reasons in Errores, when the export or an
    // attachment failed.
    bool PrepararUnCorreo(TQorGEMail &correo);
    // After a template was loaded: the document's values into the subject's
    // placeholders and the body's merge fields (single sales documents only).
    QString CombinarPlantilla(const QString &asunto, QTextDocument &cuerpo);
    // One-e-mail-per-document mode: the body goes to RutaPlantillaPorDocumento
    // and the account, subject and file into the engine's DatosEMail. Whether
    // the file exists afterwards.
    bool GuardarDatosPorDocumento(int cuenta, const QString &asunto, const QTextDocument &cuerpo);
    QString RutaPlantillaPorDocumento() const;
    // Deletes every generated file still there.
    void BorrarFicherosGenerados();

    QStringList Errores;

    // The customer as a recipient: nombre_fiscal (or nombre when blank) and
    // the e-mail address; false without a customer row.
    static bool DatosCliente(TQorConnection *conexion, int idCliente, QString *nombre, QString *direccion);

private:
    TQorImpresos &motor_;
};
