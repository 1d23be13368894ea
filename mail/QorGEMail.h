#pragma once
// One e-mail of the system: a row of table emails, its recipients
// (emails_direcciones_envio, memory table DireccionesEnvio) and attachments
// (emails_adjuntos, memory table Adjuntos), and its folder
// <documentos>/correos_electronicos/<year>/<id>/ holding the rich-text body
// ("texto_mail_<id>.rte") and every attachment under its own name.
//
// Every composer, worker and the background sender loads and saves e-mails
// through this class:
//   TQorGEMail correo(nullptr, contexto);
//   correo.AsignarRichEditor(&documento);      // the body; optional
//   correo.IRef_Cuenta_Correo.IValor = cuenta; correo.SAsunto.SValor = ...;
//   correo.InsertarDireccionEnvio(1, "Nombre", "a@b.es");
//   correo.InsertarAdjunto("/ruta/factura.pdf", "");
//   if (!correo.GuardarRegistro()) ... correo.Errores ...
//
// A save is all or nothing: the row, its recipients and attachments are
// written in one transaction together with the body file and the copies of
// the attachments; a new e-mail's row is inserted withdrawn (eliminado 1)
// and is queued (its own eliminado) only once its files are in place. Names
// of files inside the folder are bare file names (EsNombreFicheroSimple).
//
// One object is used by one thread. The lent document belongs to the thread
// that uses the object (a worker lends a document of its own).

#include "QorBaseRegistros.h"

class QTextDocument;
class TQorModeloMemTable;

enum class TQorFormatoTexto { wvFormatoPlano, wvFormatoHTML };

// Recipient kinds (ref_tipo_destino).
constexpr int kDestinoPara = 1;
constexpr int kDestinoCC = 2;
constexpr int kDestinoCCO = 3;

class TQorGEMail : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGEMail(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TQorGEMail() override;

    bool BRutaAdjuntosAccesible = true; // false: no documents folder, or the e-mail's folder cannot be made
    QString SRutaAdjuntos;              // the e-mail's folder, with a trailing "/"
    QTextDocument *RichEditor = nullptr; // the body; lent, never owned

    TQorCampo IRef_Cliente, IRef_Proveedor, IRef_Usuario, IRef_Cuenta_Correo, SDireccion_Origen, SSubCarpeta, SIdMSG,
        SDestino, SDestinoCC, SDestinoCO, SAsunto, DFecha, SHora, SFichero_Texto, ITexto_Plano, IConfirmar_Lectura,
        IEnviado, IContiene_Adjuntos, ITamanyo_Maximo, FTotal_Tamanyo_Adjuntos, IError, SDescripcion_Error,
        IEliminado;

    TQorModeloMemTable *dsDireccionesEnvio = nullptr; // for grids; owned
    TQorModeloMemTable *dsAdjuntos = nullptr;
    TQorMemTable *DireccionesEnvio = nullptr;         // filter " calc_accion <> 'E' "; owned
    TQorMemTable *Adjuntos = nullptr;

    void DefinirCampos() override;
    void InicializarValores() override;

    // Lends the document that holds the body (nullptr detaches). Without one
    // nothing reads or writes the body file.
    void AsignarRichEditor(QTextDocument *documento);
    // The e-mail becomes a new one (id -1, today, now, current user, not
    // sent). Without VaciarTablas the recipients and attachments stay, as
    // new rows, and the attachments will be copied from the current folder.
    void InicializaDatos(bool VaciarTablas);
    // Loads the row, its recipients and attachments and (with a lent
    // document) the body; an e-mail without a body file shows an empty one.
    void CargarRegistro(int GidRegistro) override;
    bool GuardarRegistro() override;

    bool InsertarAdjunto(const QString &GSRutaFichero, const QString &GContentID);
    bool EliminarAdjunto();
    // Opens the current attachment with the desktop's program for it.
    bool VisualizarAdjunto();
    // False, without a message, when a visible row already has the address.
    bool InsertarDireccionEnvio(int GTipo_Destino, const QString &GDescripcion, const QString &GDireccion);
    void EliminarDireccionEnvio();
    bool GuardarTextoRichEditor(const QString &GRutaFichero);
    // The body as lines (plain text, or HTML).
    QStringList ObtenerTextoCorreo(TQorFormatoTexto GFormatoTexto);

    // The e-mail's folder for a stored subcarpeta and id.
    QString RutaCorreo(int id) const;
    // The full path of an attachment row's stored file, or empty when its
    // name is not a bare file name.
    QString RutaAdjuntoActual();

    void Liberar() override;

    // Errors the screens word.
    static const QString kSinRichEditor; // "No se ha encontrado un elemento RichEditor asociado"

private:
    QString CarpetaDocumentos() const;
    void ReconstruirDestinos();
    bool CopiarFicherosAdjuntos();
    bool PasosGuardar(bool nuevo, int eliminadoPedido);
    QString carpetaCreada_; // the e-mail folder the save in progress made
};
