/*
 * Keeps one e-mail as a row of emails, two in-memory tables (recipients and attachments) and a
 * folder under the documents folder that holds the body file and the copies of the attachments.
 * Both tables hide rows whose calc_accion is "E". InsertarDireccionEnvio, InsertarAdjunto and the
 * Eliminar methods change only these memory tables, and a new attachment is read from its origin
 * folder until a save. GuardarRegistro prepares the year folder and then runs PasosGuardar inside
 * GuardarEnTransaccion, which writes the row, makes the e-mail folder, writes the body, copies the
 * attachments and saves both tables; on failure it removes the folder it made and restores the
 * path state. CargarRegistro reads everything back and sets SRutaAdjuntos from the stored
 * subcarpeta and id. The lent QTextDocument, when present, is the only source and target of the
 * body.
 */
#include "QorGEMail.h"

#include "QorClasesBase.h"
#include "QorCuerpoCorreo.h"
#include "QorEscritorio.h"
#include "QorExcepcion.h"
#include "QorModeloMemTable.h"
#include "QorParametros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextDocument>

const QString TQorGEMail::kSinRichEditor = QStringLiteral("No se ha encontrado un elemento RichEditor asociado");

namespace {

using T = TQorTipoCampo;
const QString kTabla = QStringLiteral("emails");
const QString kAccion = QStringLiteral("calc_accion");
const QString kFiltroVisibles = QStringLiteral(" calc_accion <> 'E' ");

const TQorColumnaDetalle kDirecciones[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_email", T::wvInteger, 0, true},
    {"ref_tipo_destino", T::wvInteger, 0, true},
    {"calc_desc_tipo_destino", T::wvString, 100, false},
    {"descripcion", T::wvString, 200, true},
    {"direccion", T::wvString, 200, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kAdjuntos[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_email", T::wvInteger, 0, true},
    {"content_id", T::wvString, 200, true},
    {"archivo", T::wvString, 200, true},
    {"calc_rutaorigen", T::wvString, 1000, false},
    {"calc_accion", T::wvString, 1, false},
};

// Builds the field list of a memory table from its column table. The "id" column becomes the
// table's id field, and calc_accion gets the default "I", so a row appended without an action
// still gets "I".
TLista2 Columnas(std::span<const TQorColumnaDetalle> columnas)
{
    TLista2 lista = ListaColumnasDetalle(columnas);
    for (TQorCampo &campo : lista) {
        if (campo.SCampo == QLatin1String("id"))
            ::DefinirCampoId(campo);
        if (campo.SCampo == kAccion)
            campo.SValorDefault = QStringLiteral("I");
    }
    return lista;
}

// Blank cells of a row being posted: a new row is "I" with the id -1.
void CompletarFila(TQorMemTable &tabla)
{
    if (tabla.FieldByName(QStringLiteral("id")).IsNull())
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(-1);
    if (tabla.FieldByName(kAccion).AsString().trimmed().isEmpty())
        tabla.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
}

// Maps a recipient kind to its grid label: kDestinoCC (2) gives "Cc:". Any other number gives an
// empty label, which BeforePost then stores as it is.
QString DescripcionTipoDestino(int tipo)
{
    switch (tipo) {
    case kDestinoPara: return QStringLiteral("Para:");
    case kDestinoCC: return QStringLiteral("Cc:");
    case kDestinoCCO: return QStringLiteral("Cco:");
    default: return QString();
    }
}

// The rows of a table in their order, hidden ones too when asked.
QVector<TQorBookmark> Marcas(TQorMemTable *tabla)
{
    // Walks from First to Eof under whatever filter the table has at that moment, so
    // InicializaDatos calls it inside its SinFiltro scope. Every bookmark is taken before any
    // change, so that loop can delete and edit rows without relying on Next after each change.
    QVector<TQorBookmark> marcas;
    for (tabla->First(); !tabla->Eof(); tabla->Next())
        marcas << tabla->GetBookmark();
    return marcas;
}

// True when the folder is already there. Otherwise it makes only the last level of the path, so
// the parent must exist; this is why GuardarRegistro makes correos_electronicos/ before the year
// folder.
bool CrearCarpeta(const QString &carpeta) { return QDir(carpeta).exists() || QDir().mkdir(carpeta); }

} // namespace

TQorGEMail::TQorGEMail(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = kTabla;
    DefinirCampos();

    // Opens each memory table and sets the filter that hides rows with calc_accion "E". Grids and
    // the plain First/Next walks below then see only the other rows, and the model wraps the table
    // for grids.
    const auto crear = [this](TLista2 columnas, TQorModeloMemTable *&modelo) {
        auto *tabla = new TQorMemTable(this);
        DefinirTablaEnMemoria(tabla, columnas);
        if (!tabla->Active())
            tabla->Open();
        tabla->SetFilter(kFiltroVisibles);
        tabla->SetFiltered(true);
        modelo = new TQorModeloMemTable(tabla, this);
        return tabla;
    };
    DireccionesEnvio = crear(Columnas(kDirecciones), dsDireccionesEnvio);
    Adjuntos = crear(Columnas(kAdjuntos), dsAdjuntos);
    // Before each post the recipient row gets a label derived from ref_tipo_destino, so
    // calc_desc_tipo_destino follows every change of kind.
    DireccionesEnvio->BeforePost = [](TQorMemTable &tabla) {
        CompletarFila(tabla);
        tabla.FieldByName(QStringLiteral("calc_desc_tipo_destino"))
            .SetAsString(DescripcionTipoDestino(tabla.FieldByName(QStringLiteral("ref_tipo_destino")).AsInteger()));
    };
    // An attachment posted without an origin gets an empty string instead of null, so the later
    // trimmed reads of calc_rutaorigen find it empty.
    Adjuntos->BeforePost = [](TQorMemTable &tabla) {
        CompletarFila(tabla);
        if (tabla.FieldByName(QStringLiteral("calc_rutaorigen")).IsNull())
            tabla.FieldByName(QStringLiteral("calc_rutaorigen")).SetAsString(QString());
    };
    InicializarValores();

    // The folder of a new e-mail is only known once it is saved; until then
    // it is the documents folder, which must be there.
    BRutaAdjuntosAccesible = true;
    const QString documentos = CarpetaDocumentos();
    if (documentos.isEmpty() || !QDir(documentos).exists()) {
        BRutaAdjuntosAccesible = false;
    } else {
        // Attachments can be handled only if this folder exists or can be made; InsertarAdjunto,
        // EliminarAdjunto and VisualizarAdjunto check BRutaAdjuntosAccesible first.
        SRutaAdjuntos = documentos + CarpetaDesdeTextoGuardado(SSubCarpeta.SValor);
        if (!CrearCarpeta(SRutaAdjuntos))
            BRutaAdjuntosAccesible = false;
    }
}

TQorGEMail::~TQorGEMail()
{
    // The models are deleted while their tables still exist. The tables are children of this
    // object, and QObject deletes them after this body. Deleting a child also takes it out of its
    // parent's list, so nothing is deleted twice.
    delete dsDireccionesEnvio;
    delete dsAdjuntos;
    for (TQorMemTable *tabla : {DireccionesEnvio, Adjuntos})
        tabla->BeforePost = nullptr;
}

void TQorGEMail::Liberar() { TPSBaseRegistros::Liberar(); }

// ListaCampos holds pointers to the member fields, so these fields must live as long as this
// object does.
void TQorGEMail::DefinirCampos()
{
    DefinirCampoId();
    const auto definir = [this](TQorCampo &campo, const char *columna, T tipo, int tamanyo = 0) {
        campo.SCampo = QString::fromLatin1(columna);
        campo.STabla = kTabla;
        campo.TTipoCampo = tipo;
        campo.ITamanyo = tamanyo;
        campo.BGuardar = true;
        ListaCampos << &campo;
    };
    definir(IRef_Cuenta_Correo, "ref_cuenta_correo", T::wvInteger);
    definir(SDireccion_Origen, "direccion_origen", T::wvString, 100);
    definir(IRef_Cliente, "ref_cliente", T::wvInteger);
    definir(IRef_Proveedor, "ref_proveedor", T::wvInteger);
    definir(IRef_Usuario, "ref_usuario", T::wvInteger);
    definir(SSubCarpeta, "subcarpeta", T::wvString, 300);
    definir(SIdMSG, "idmsg", T::wvString, 200);
    definir(SDestino, "destino", T::wvLongText);
    definir(SDestinoCC, "destinocc", T::wvLongText);
    definir(SDestinoCO, "destinoco", T::wvLongText);
    definir(SAsunto, "asunto", T::wvString, 500);
    definir(DFecha, "fecha", T::wvDate);
    definir(SHora, "hora", T::wvString, 10);
    definir(SFichero_Texto, "fichero_texto", T::wvString, 100);
    definir(ITexto_Plano, "texto_plano", T::wvInteger);
    definir(IConfirmar_Lectura, "confirmar_lectura", T::wvInteger);
    definir(IEnviado, "enviado", T::wvInteger);
    definir(IContiene_Adjuntos, "adjuntos", T::wvInteger);
    definir(ITamanyo_Maximo, "calc_tamanyo_maximo", T::wvInteger);
    // These calc_ fields are listed but never written (BGuardar false); the maximum size starts at
    // 10.
    ITamanyo_Maximo.BGuardar = false;
    ITamanyo_Maximo.IValorDefault = 10;
    definir(FTotal_Tamanyo_Adjuntos, "calc_total_tamanyo_adjuntos", T::wvFloat);
    FTotal_Tamanyo_Adjuntos.BGuardar = false;
    definir(IError, "error", T::wvInteger);
    definir(SDescripcion_Error, "descripcion_error", T::wvString, 200);
    definir(IEliminado, "eliminado", T::wvInteger);
}

// Resets the object to a new, unsent e-mail of the current user, dated now; without ParamForm the
// user is 0. The tables are emptied only once they exist.
void TQorGEMail::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    IId.IValor = -1;
    IRef_Usuario.IValor = ParamForm ? ParamForm->idUsuario : 0;
    IEnviado.IValor = 0;
    DFecha.DValor = QDate::currentDate();
    SHora.SValor = HoraATexto(true, QTime::currentTime());
    SFichero_Texto.SValor.clear();
    if (DireccionesEnvio)
        DireccionesEnvio->EmptyDataSet();
    if (Adjuntos)
        Adjuntos->EmptyDataSet();
}

QString TQorGEMail::CarpetaDocumentos() const
{
    return ParamForm ? CarpetaDesdeTextoGuardado(ParamForm->Rutas.Documentos) : QString();
}

// With id 57 the result is the documents folder, then the stored subcarpeta as
// CarpetaDesdeTextoGuardado returns it, then "57/". The trailing "/" lets a bare file name be
// appended.
QString TQorGEMail::RutaCorreo(int id) const
{
    return CarpetaDocumentos() + CarpetaDesdeTextoGuardado(SSubCarpeta.SValor) + QString::number(id) + QLatin1Char('/');
}

void TQorGEMail::AsignarRichEditor(QTextDocument *documento) { RichEditor = documento; }

// Unlike InicializarValores, this also clears SIdMSG and SSubCarpeta. With IId at -1, the next
// GuardarRegistro treats the e-mail as new and builds a fresh year subcarpeta.
void TQorGEMail::InicializaDatos(bool VaciarTablas)
{
    IId.IValor = -1;
    IRef_Usuario.IValor = ParamForm ? ParamForm->idUsuario : 0;
    IEnviado.IValor = 0;
    DFecha.DValor = QDate::currentDate();
    SHora.SValor = HoraATexto(true, QTime::currentTime());
    SIdMSG.SValor.clear();
    SSubCarpeta.SValor.clear();
    if (VaciarTablas) {
        DireccionesEnvio->EmptyDataSet();
        Adjuntos->EmptyDataSet();
        return;
    }
    // The old folder is captured before the loop. SRutaAdjuntos is not changed here; the next save
    // computes the new folder, and at that point each kept attachment is copied from this old
    // folder.
    const QString origen = SRutaAdjuntos;
    for (TQorMemTable *tabla : {DireccionesEnvio, Adjuntos}) {
        // With the filter lifted, rows marked "E" are reached and deleted as well; events stay
        // disabled while the rows are edited.
        TQorControlesDesactivados sinFiltro(tabla, TQorControlesDesactivados::SinFiltro);
        TQorEventosDesactivados sinEventos(tabla);
        // Rows already taken out go; the others become new rows of the new e-mail.
        for (const TQorBookmark &marca : Marcas(tabla)) {
            tabla->GotoBookmark(marca);
            if (tabla->FieldByName(kAccion).AsString() == QLatin1String("E")) {
                tabla->Delete();
                continue;
            }
            tabla->Edit();
            tabla->FieldByName(QStringLiteral("id")).SetAsInteger(-1);
            tabla->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
            // Only attachments get an origin; recipients need nothing but the new id and action.
            if (tabla == Adjuntos)
                tabla->FieldByName(QStringLiteral("calc_rutaorigen")).SetAsString(origen);
            tabla->Post();
        }
    }
}

void TQorGEMail::CargarRegistro(int GidRegistro)
{
    TPSBaseRegistros::CargarRegistro(GidRegistro);
    // CargandoRegistro stays true for the whole load, and the scope guard sets it back on every
    // return, the early one included.
    CargandoRegistro = true;
    const auto fin = qScopeGuard([this] { CargandoRegistro = false; });
    SConsulta = QStringLiteral(" SELECT * FROM emails WHERE id = :id ");
    ValoresConsulta = {{QStringLiteral("id"), GidRegistro}};
    SWhereUpdate.clear();
    // The editor is cleared first, so a missing row or a missing body file leaves it empty instead
    // of showing the previous e-mail.
    if (RichEditor)
        RichEditor->clear();
    if (!CargarCamposDesdeConsulta()) {
        // Nothing loaded: the caller sees IId 0.
        VaciarCampos();
        DireccionesEnvio->EmptyDataSet();
        Adjuntos->EmptyDataSet();
        return;
    }
    // From here on, files are looked up in this e-mail's folder. Both tables are filled with the
    // rows for this id, ordered by id.
    SRutaAdjuntos = RutaCorreo(IId.IValor);
    const QVariantMap correo{{QStringLiteral("id"), IId.IValor}};
    CargarTablaEnMemoriaDesdeConsulta(
        Adjuntos, QStringLiteral(" SELECT * FROM emails_adjuntos WHERE ref_email = :id ORDER BY id "), -1, correo);
    CargarTablaEnMemoriaDesdeConsulta(
        DireccionesEnvio, QStringLiteral(" SELECT * FROM emails_direcciones_envio WHERE ref_email = :id ORDER BY id "),
        -1, correo);
    CargarDatosEnFormulario();
    // The body is read only when the stored name is a bare file name that exists in the folder;
    // otherwise the cleared editor stays empty.
    if (RichEditor && EsNombreFicheroSimple(SFichero_Texto.SValor)) {
        const QString ruta = SRutaAdjuntos + SFichero_Texto.SValor.trimmed();
        if (QFile::exists(ruta))
            CargarCuerpoRte(*RichEditor, ruta);
    }
}

void TQorGEMail::ReconstruirDestinos()
{
    QStringList para, cc, cco;
    {
        TQorControlesDesactivados recorrido(DireccionesEnvio, TQorControlesDesactivados::ConservarFila);
        for (DireccionesEnvio->First(); !DireccionesEnvio->Eof(); DireccionesEnvio->Next()) {
            const QString direccion = DireccionesEnvio->FieldByName(QStringLiteral("direccion")).AsString().trimmed();
            switch (DireccionesEnvio->FieldByName(QStringLiteral("ref_tipo_destino")).AsInteger()) {
            case kDestinoPara: para << direccion; break;
            case kDestinoCC: cc << direccion; break;
            case kDestinoCCO: cco << direccion; break;
            default: break;
            }
        }
    }
    SDestino.SValor = para.join(QStringLiteral(", "));
    SDestinoCC.SValor = cc.join(QStringLiteral(", "));
    SDestinoCO.SValor = cco.join(QStringLiteral(", "));
}

bool TQorGEMail::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    if (!LeerDatosDesdeFrame())
        return false;
    // An id below 1 makes a new e-mail: -1 after InicializarValores, or 0 after a failed load.
    const bool nuevo = IId.IValor < 1;
    const QString subcarpetaAnterior = SSubCarpeta.SValor;
    if (nuevo) {
        // The year comes from DFecha, or from today when DFecha is invalid, padded to four digits.
        // The subcarpeta is stored with backslashes, while the folders themselves are made with
        // '/'.
        const QString anyo = QString::number(DFecha.DValor.isValid() ? DFecha.DValor.year() : QDate::currentDate().year())
                                 .rightJustified(4, QLatin1Char('0'));
        SSubCarpeta.SValor = QStringLiteral("correos_electronicos\\") + anyo + QLatin1Char('\\');
        const QString documentos = CarpetaDocumentos();
        const QString correos = documentos + QStringLiteral("correos_electronicos/");
        const QString carpetaAnyo = correos + anyo + QLatin1Char('/');
        // Each level is made in turn because CrearCarpeta makes only one level. Any failure
        // restores the previous subcarpeta before returning.
        if (documentos.isEmpty() || !QDir(documentos).exists() || !CrearCarpeta(correos) || !CrearCarpeta(carpetaAnyo)) {
            InsertarError(QStringLiteral("No se ha podido generar la carpeta ") + carpetaAnyo);
            SSubCarpeta.SValor = subcarpetaAnterior;
            return false;
        }
    }
    // Computed on the filtered table before the row is written.
    IContiene_Adjuntos.IValor = Adjuntos->IsEmpty() ? 0 : 1;
    ReconstruirDestinos();
    if (SHora.SValor.trimmed().isEmpty())
        SHora.SValor = HoraATexto(true, QTime::currentTime());

    // Files of attachments taken out before they were ever stored here.
    QStringList quitados;
    {
        TQorControlesDesactivados sinFiltro(Adjuntos, TQorControlesDesactivados::SinFiltro | TQorControlesDesactivados::ConservarFila);
        for (Adjuntos->First(); !Adjuntos->Eof(); Adjuntos->Next())
            if (Adjuntos->FieldByName(kAccion).AsString() == QLatin1String("E") &&
                !Adjuntos->FieldByName(QStringLiteral("calc_rutaorigen")).AsString().trimmed().isEmpty())
                quitados << Adjuntos->FieldByName(QStringLiteral("archivo")).AsString();
    }

    // These values are read before the transaction so that a failed save can put the object back
    // as it was. carpetaCreada_ is cleared so that only a folder made by this save is removed on
    // failure.
    const int eliminadoPedido = IEliminado.IValor;
    const QString rutaAnterior = SRutaAdjuntos;
    const QString ficheroAnterior = SFichero_Texto.SValor;
    carpetaCreada_.clear();
    const bool correcto = GuardarEnTransaccion([this, nuevo, eliminadoPedido] { return PasosGuardar(nuevo, eliminadoPedido); });
    if (!correcto) {
        // Nothing is stored: nor are the files of a new e-mail left behind.
        IEliminado.IValor = eliminadoPedido;
        if (!carpetaCreada_.isEmpty())
            QDir(carpetaCreada_).removeRecursively();
        if (nuevo) {
            SSubCarpeta.SValor = subcarpetaAnterior;
            SRutaAdjuntos = rutaAnterior;
            SFichero_Texto.SValor = ficheroAnterior;
        }
        return false;
    }
    // Files of withdrawn attachments are removed from the e-mail folder only after a successful
    // save. Only bare names are used, so every removed path stays inside that folder.
    for (const QString &archivo : quitados)
        if (EsNombreFicheroSimple(archivo) && QFile::exists(SRutaAdjuntos + archivo))
            QFile::remove(SRutaAdjuntos + archivo);
    if (Adjuntos->IsEmpty() && QDir(SRutaAdjuntos).exists())
        QDir().rmdir(SRutaAdjuntos); // only when it is empty: never with a body file in it
    return true;
}

// Runs inside GuardarEnTransaccion, and any false return ends there. The row is written twice:
// RutaCorreo and the body name use the IId left by the first GuardarCampos, and the second write
// stores SFichero_Texto and the requested eliminado. A new e-mail given id 57 is first written
// withdrawn, then gets the folder .../57/ and the body texto_mail_57.rte, and takes the caller's
// eliminado only in the last write.
bool TQorGEMail::PasosGuardar(bool nuevo, int eliminadoPedido)
{
    // A new e-mail is stored withdrawn until its files are in place.
    IEliminado.IValor = nuevo ? 1 : eliminadoPedido;
    if (!GuardarCampos())
        return false;
    SRutaAdjuntos = RutaCorreo(IId.IValor);
    // mkdir makes one level and relies on the year folder made by GuardarRegistro. A folder made
    // here is recorded so that a failed save removes it.
    if (!QDir(SRutaAdjuntos).exists()) {
        if (!QDir().mkdir(SRutaAdjuntos)) {
            InsertarError(QStringLiteral("No se ha podido generar la ruta de adjuntos ") + SRutaAdjuntos);
            return false;
        }
        carpetaCreada_ = SRutaAdjuntos;
    }
    if (RichEditor) {
        SFichero_Texto.SValor = QStringLiteral("texto_mail_") + QString::number(IId.IValor) + QStringLiteral(".rte");
        const QString ruta = SRutaAdjuntos + SFichero_Texto.SValor;
        if (!GuardarTextoRichEditor(ruta)) {
            InsertarError(QStringLiteral("No se ha podido guardar el texto del correo en ") + ruta);
            return false;
        }
    }
    if (!CopiarFicherosAdjuntos())
        return false;
    // Rows are appended with ref_email 0, so the e-mail's id is set before each table is written.
    AsignarValorColumna(DireccionesEnvio, QStringLiteral("ref_email"), IId.IValor);
    if (!GuardarTablaEnMemoria(DireccionesEnvio, QStringLiteral("emails_direcciones_envio"), true, QString()))
        return false;
    AsignarValorColumna(Adjuntos, QStringLiteral("ref_email"), IId.IValor);
    if (!GuardarTablaEnMemoria(Adjuntos, QStringLiteral("emails_adjuntos"), true, QString()))
        return false;
    IEliminado.IValor = eliminadoPedido;
    return GuardarCampos();
}

// Keeps going after a failure, so every bad name and every failed copy is reported in one pass.
// Only visible rows with action "I" and a non-empty origin folder are copied.
bool TQorGEMail::CopiarFicherosAdjuntos()
{
    bool correcto = true;
    TQorControlesDesactivados recorrido(Adjuntos, TQorControlesDesactivados::ConservarFila);
    for (Adjuntos->First(); !Adjuntos->Eof(); Adjuntos->Next()) {
        const QString archivo = Adjuntos->FieldByName(QStringLiteral("archivo")).AsString();
        if (!EsNombreFicheroSimple(archivo)) {
            InsertarError(QStringLiteral("El nombre del adjunto no es válido: ") + archivo);
            correcto = false;
            continue;
        }
        const QString carpetaOrigen = Adjuntos->FieldByName(QStringLiteral("calc_rutaorigen")).AsString().trimmed();
        if (Adjuntos->FieldByName(kAccion).AsString() != QLatin1String("I") || carpetaOrigen.isEmpty())
            continue;
        const QString origen = ConBarraFinal(carpetaOrigen) + archivo;
        const QString destino = SRutaAdjuntos + archivo;
        // canonicalFilePath is empty for a file that does not exist, so two missing paths would
        // compare equal; the exists check stops that case from being skipped. A file that is
        // already in place is not copied onto itself.
        if (QFileInfo(origen).canonicalFilePath() == QFileInfo(destino).canonicalFilePath() && QFile::exists(destino))
            continue;
        // QFile::copy does not overwrite, so an older file of the same name is removed first.
        if (QFile::exists(destino))
            QFile::remove(destino);
        if (!QFile::copy(origen, destino) || !QFile::exists(destino)) {
            InsertarError(QStringLiteral("No se ha podido copiar el adjunto: ") + origen + QLatin1Char('\r') +
                          QStringLiteral("En el destino: ") + destino);
            correcto = false;
        }
    }
    return correcto;
}

bool TQorGEMail::InsertarAdjunto(const QString &GSRutaFichero, const QString &GContentID)
{
    // Each call starts with an empty error list, so Errores holds only this call's messages.
    Errores.clear();
    if (!BRutaAdjuntosAccesible) {
        InsertarError(QStringLiteral("No hay acceso a la ruta ") + SRutaAdjuntos);
        return false;
    }
    if (GSRutaFichero.trimmed().isEmpty()) {
        InsertarError(QStringLiteral("No hay indicado ninguna ruta de fichero a adjuntar"));
        return false;
    }
    const QFileInfo fichero(GSRutaFichero);
    if (!fichero.isFile()) {
        InsertarError(GSRutaFichero + QStringLiteral(" no existe"));
        return false;
    }
    const QString nombre = fichero.fileName();
    if (!EsNombreFicheroSimple(nombre)) {
        InsertarError(QStringLiteral("El nombre del adjunto no es válido: ") + nombre);
        return false;
    }
    {
        // The duplicate check sees visible rows only, so a name whose row is marked removed can be
        // added again.
        TQorControlesDesactivados recorrido(Adjuntos, TQorControlesDesactivados::ConservarFila);
        for (Adjuntos->First(); !Adjuntos->Eof(); Adjuntos->Next())
            if (Adjuntos->FieldByName(QStringLiteral("archivo")).AsString() == nombre) {
                InsertarError(QStringLiteral("Ya existe un archivo con el nombre indicado"));
                return false;
            }
    }
    const QString carpeta = ConBarraFinal(fichero.absolutePath());
    // Only a stored e-mail has a folder of its own; a new one still copies
    // every file, wherever it is.
    const bool yaEnLaCarpeta = IId.IValor > 0 && QFileInfo(carpeta).canonicalFilePath() ==
                                                     QFileInfo(SRutaAdjuntos).canonicalFilePath();
    // A file already in a stored e-mail's folder gets an empty origin and is not copied. Any other
    // file keeps its folder as origin, so the save copies it. ref_email stays 0 until the save
    // sets it.
    Adjuntos->Append();
    Adjuntos->FieldByName(QStringLiteral("ref_email")).SetAsInteger(0);
    Adjuntos->FieldByName(QStringLiteral("archivo")).SetAsString(nombre);
    Adjuntos->FieldByName(QStringLiteral("content_id")).SetAsString(GContentID);
    Adjuntos->FieldByName(QStringLiteral("calc_rutaorigen")).SetAsString(yaEnLaCarpeta ? QString() : carpeta);
    Adjuntos->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    Adjuntos->Post();
    return true;
}

bool TQorGEMail::EliminarAdjunto()
{
    if (!BRutaAdjuntosAccesible || Adjuntos->IsEmpty() || Adjuntos->RecNo() < 1)
        return false;
    MarcarRegistroTablaEnMemoriaComoEliminado(Adjuntos, 0);
    return true;
}

QString TQorGEMail::RutaAdjuntoActual()
{
    if (Adjuntos->IsEmpty() || Adjuntos->RecNo() < 1)
        return QString();
    const QString archivo = Adjuntos->FieldByName(QStringLiteral("archivo")).AsString();
    if (!EsNombreFicheroSimple(archivo))
        return QString();
    // A new row that has an origin is read from where the file still is; every other row is read
    // from the e-mail's folder.
    const QString origen = Adjuntos->FieldByName(QStringLiteral("calc_rutaorigen")).AsString().trimmed();
    if (Adjuntos->FieldByName(kAccion).AsString() == QLatin1String("I") && !origen.isEmpty())
        return ConBarraFinal(origen) + archivo;
    return SRutaAdjuntos + archivo;
}

bool TQorGEMail::VisualizarAdjunto()
{
    if (!BRutaAdjuntosAccesible || Adjuntos->IsEmpty() || Adjuntos->RecNo() < 1)
        return false;
    const QString ruta = RutaAdjuntoActual();
    // An invalid name gives an empty path, which is reported as not found.
    if (ruta.isEmpty() || !QFile::exists(ruta)) {
        InsertarError(QStringLiteral("No se ha encontrado el documento ") + ruta);
        return false;
    }
    if (!AbrirArchivo(this, ruta)) {
        InsertarError(QStringLiteral("No se ha podido ejecutar el documento"));
        return false;
    }
    return true;
}

bool TQorGEMail::InsertarDireccionEnvio(int GTipo_Destino, const QString &GDescripcion, const QString &GDireccion)
{
    // Addresses are compared exactly after trimming, case included, and only against visible rows.
    // The kind is stored as given, without any check.
    Errores.clear();
    const QString direccion = GDireccion.trimmed();
    {
        TQorControlesDesactivados recorrido(DireccionesEnvio, TQorControlesDesactivados::ConservarFila);
        for (DireccionesEnvio->First(); !DireccionesEnvio->Eof(); DireccionesEnvio->Next())
            if (DireccionesEnvio->FieldByName(QStringLiteral("direccion")).AsString().trimmed() == direccion)
                return false;
    }
    DireccionesEnvio->Append();
    DireccionesEnvio->FieldByName(QStringLiteral("ref_email")).SetAsInteger(0);
    DireccionesEnvio->FieldByName(QStringLiteral("ref_tipo_destino")).SetAsInteger(GTipo_Destino);
    DireccionesEnvio->FieldByName(QStringLiteral("descripcion")).SetAsString(GDescripcion.trimmed());
    DireccionesEnvio->FieldByName(QStringLiteral("direccion")).SetAsString(direccion);
    DireccionesEnvio->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    DireccionesEnvio->Post();
    return true;
}

void TQorGEMail::EliminarDireccionEnvio()
{
    if (!DireccionesEnvio->IsEmpty() && DireccionesEnvio->RecNo() >= 1)
        MarcarRegistroTablaEnMemoriaComoEliminado(DireccionesEnvio, 0);
}

bool TQorGEMail::GuardarTextoRichEditor(const QString &GRutaFichero)
{
    if (!RichEditor)
        return false;
    // Any existing file is removed first, so a failed write does not leave an earlier body under
    // this name.
    if (QFile::exists(GRutaFichero))
        QFile::remove(GRutaFichero);
    return GuardarCuerpoRte(*RichEditor, GRutaFichero);
}

QStringList TQorGEMail::ObtenerTextoCorreo(TQorFormatoTexto GFormatoTexto)
{
    if (!RichEditor) {
        InsertarError(kSinRichEditor);
        return {};
    }
    const QString texto =
        GFormatoTexto == TQorFormatoTexto::wvFormatoHTML ? RichEditor->toHtml() : RichEditor->toPlainText();
    // Splits on '\n' only and keeps empty parts: "a\nb\n" gives "a", "b" and an empty last line.
    return texto.split(QLatin1Char('\n'));
}
