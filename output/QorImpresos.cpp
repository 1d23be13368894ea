/*
 * Runs the print engine. Ejecutar settles the action (through the menu service when asked) and
 * sends several ids to the multi-document service. Otherwise it lets the registered data service
 * for the print type fill the report, then previews, prints or exports the laid-out report, or
 * hands over to the ticket or e-mail service. Templates come from the listings folder. Invoices,
 * delivery notes and quotes use a per-company copy, which is refreshed from the common template
 * only while a stored SHA-256 digest shows the copy unchanged. The engine also reads the e-mail
 * merge values from the database and puts them into the subject and body.
 */
#include "QorImpresos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorImpresoraCups.h"
#include "QorInformeSalida.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

// A function-local static gives one service table per process, built on first use; each layer
// fills its own members at start-up.
TQorServiciosImpresos &ServiciosImpresos()
{
    static TQorServiciosImpresos servicios;
    return servicios;
}

namespace {

const QString kSinObjetoNiId = QStringLiteral("No existe ningún objeto ni identificador de registro asignados");

// Appends '/' unless the folder is empty or already ends in either separator: "/srv/l" becomes
// "/srv/l/", and "C:\l\" stays as it is. An empty folder stays empty, so the joined path is the
// bare file name.
QString ConBarra(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

// Puts a table's filter text and flag back however the walk ends.
class FiltroGuardado {
public:
    // Takes the filter text and flag as they are at construction; the destructor puts back exactly
    // these.
    explicit FiltroGuardado(TQorMemTable &tabla) : tabla_(tabla), filtro_(tabla.Filter()), filtrado_(tabla.Filtered()) {}
    ~FiltroGuardado()
    {
        try {
            // Filtering is switched off before the old text goes back, and the old flag is set
            // last, so the restored text applies only if it applied before. Destructors must not
            // throw, hence the catch.
            tabla_.SetFiltered(false);
            tabla_.SetFilter(filtro_);
            tabla_.SetFiltered(filtrado_);
        } catch (...) {
            // The text was valid when it was taken: nothing better to do here.
        }
    }

private:
    TQorMemTable &tabla_;
    QString filtro_;
    bool filtrado_;
};

} // namespace

// DMImpresos and DatosImpreso have the engine as parent and die with it. The query uses the
// parameters' connection, or none when parametro is null.
TQorImpresos::TQorImpresos(QObject *owner, TQorParametros *parametro)
    : QObject(owner), Parametro(parametro), DMImpresos(new TDMImpresos(this)), DatosImpreso(new TQorDatosImpreso(this))
{
    QueryConsultas = std::make_unique<TQorQuery>(parametro ? parametro->Conexion : nullptr);
}

TQorImpresos::~TQorImpresos() = default;

// The query is destroyed here. The data module and the print data stay until the engine itself is
// deleted.
void TQorImpresos::Liberar()
{
    Mensajes.clear();
    Errores.clear();
    QueryConsultas.reset();
    TObjetoImpreso = nullptr;
    MaestroDetalle = nullptr;
}

// --- fixed data ----------------------------------------------------------------

QString TQorImpresos::NombreFicheroPlantilla(TQorTipoImpreso tipo)
{
    switch (tipo) {
    case TQorTipoImpreso::wvTI_Base: return QStringLiteral("listado_base.xml");
    case TQorTipoImpreso::wvTI_FacturaVenta: return QStringLiteral("factura_venta.xml");
    case TQorTipoImpreso::wvTI_AlbaranVenta: return QStringLiteral("albaran_venta.xml");
    case TQorTipoImpreso::wvTI_Presupuesto: return QStringLiteral("presupuesto.xml");
    case TQorTipoImpreso::wvTI_Movimiento_Almacenes: return QStringLiteral("movimiento_almacen.xml");
    case TQorTipoImpreso::wvTI_Etiquetas: return QStringLiteral("etiquetas.xml");
    default: return QString();
    }
}

bool TQorImpresos::PlantillaPorEmpresa(TQorTipoImpreso tipo)
{
    return tipo == TQorTipoImpreso::wvTI_FacturaVenta || tipo == TQorTipoImpreso::wvTI_AlbaranVenta ||
           tipo == TQorTipoImpreso::wvTI_Presupuesto;
}

QString TQorImpresos::ExtensionFormato(TQorFormatoFicheroImpreso formato)
{
    switch (formato) {
    case TQorFormatoFicheroImpreso::wvFFI_PDF: return QStringLiteral(".PDF");
    case TQorFormatoFicheroImpreso::wvFFI_XLS: return QStringLiteral(".XLS");
    case TQorFormatoFicheroImpreso::wvFFI_JPG: return QStringLiteral(".JPG");
    case TQorFormatoFicheroImpreso::wvFFI_RFT: return QStringLiteral(".RFT");
    case TQorFormatoFicheroImpreso::wvFFI_TXT: return QStringLiteral(".TXT");
    }
    return QString();
}

QString TQorImpresos::PrefijoNombreFichero(TQorTipoImpreso tipo)
{
    switch (tipo) {
    case TQorTipoImpreso::wvTI_FacturaVenta: return QStringLiteral("FACV_");
    case TQorTipoImpreso::wvTI_AlbaranVenta: return QStringLiteral("ALBV_");
    case TQorTipoImpreso::wvTI_Presupuesto: return QStringLiteral("PREV_");
    case TQorTipoImpreso::wvTI_Movimiento_Almacenes: return QStringLiteral("MVAL_");
    case TQorTipoImpreso::wvTI_Etiquetas: return QStringLiteral("ETIQUETAS");
    default: return QString();   // a list takes its title (GenerarNombreFichero)
    }
}

QString TQorImpresos::LimpiarNombreFichero(const QString &nombre)
{
    QString limpio = nombre;
    // Each of these nine characters becomes '_'.
    for (const QChar c : {u' ', u'/', u'\\', u'<', u'>', u':', u'*', u'?', u'|'})
        limpio.replace(c, QLatin1Char('_'));
    return limpio;
}

QString TQorImpresos::GenerarNombreFichero(const QString &codigoDocumento) const
{
    // Only saving and e-mailing write a file, so every other action gets an empty name.
    if (TAccion != TQorAccionImpreso::wvAI_Guardar && TAccion != TQorAccionImpreso::wvAI_EMail)
        return QString();
    QString nombre = TTipoImpreso == TQorTipoImpreso::wvTI_Base ? DatosImpreso->STitulo
                                                                 : PrefijoNombreFichero(TTipoImpreso);
    const int tipo = static_cast<int>(TTipoImpreso);
    // Only types 2 to 5 (invoice, delivery note, quote, warehouse movement) carry the document
    // code. For example, invoice "A/15" as PDF gives "FACV_A/15.PDF", which is cleaned to
    // "FACV_A_15.PDF".
    if (tipo >= static_cast<int>(TQorTipoImpreso::wvTI_FacturaVenta) &&
        tipo <= static_cast<int>(TQorTipoImpreso::wvTI_Movimiento_Almacenes))
        nombre += codigoDocumento;
    return LimpiarNombreFichero(nombre + ExtensionFormato(TFormatoFichero));
}

// --- objects and ids ---------------------------------------------------------------

void TQorImpresos::AsociarObjeto(QObject *objeto)
{
    // Attaching an object leaves the single marker -1 in the list. A null object leaves the list
    // empty.
    ListaIdRegistros.clear();
    TObjetoImpreso = objeto;
    if (objeto)
        AddIdRegistro(-1);
}

void TQorImpresos::AddIdRegistro(int idRegistro) { ListaIdRegistros.append(IdRegistros{idRegistro}); }

bool TQorImpresos::CargarListaIdRegistros(TQorMemTable *tabla, const QString &campoId, const QString &campoSeleccion)
{
    Errores.clear();
    ListaIdRegistros.clear();
    if (!tabla || !tabla->Active() || tabla->IsEmpty())
        return false;
    try {
        // The filter comes back first, then the row and the views.
        TQorControlesDesactivados controles(tabla, TQorControlesDesactivados::ConservarFila);
        FiltroGuardado filtro(*tabla);
        // The current row's id is read before any filter change, so it can serve as the fallback
        // when nothing is marked.
        const int idActual = tabla->FieldByName(campoId).AsInteger();
        if (!campoSeleccion.trimmed().isEmpty()) {
            // An active filter keeps applying, whole, next to the selection.
            const QString anterior = tabla->Filtered() ? tabla->Filter().trimmed() : QString();
            const QString seleccion = campoSeleccion + QStringLiteral(" = 1");
            tabla->SetFiltered(false);
            tabla->SetFilter(anterior.isEmpty() ? seleccion
                                                : QStringLiteral("(") + anterior + QStringLiteral(") AND ") + seleccion);
            tabla->SetFiltered(true);
        }
        // When something is visible, every visible id is added in table order; with an empty
        // campoSeleccion that means every visible row.
        if (!tabla->IsEmpty()) {
            for (tabla->First(); !tabla->Eof(); tabla->Next())
                AddIdRegistro(tabla->FieldByName(campoId).AsInteger());
            return true;
        }
        // With nothing marked a list print fails, and a document falls back to the row that was
        // current.
        if (TTipoImpreso == TQorTipoImpreso::wvTI_Base)
            return false;
        AddIdRegistro(idActual);
        return true;
    } catch (const std::exception &e) {
        // A partly filled list is dropped, so a failure never leaves some of the ids behind.
        ListaIdRegistros.clear();
        Errores << MensajeDeExcepcion(e);
        return false;
    }
}

// --- the job -----------------------------------------------------------------------

bool TQorImpresos::Ejecutar(TQorAccionImpreso accion)
{
    // Results of an earlier run are cleared, so each call starts with no file name and no
    // generated files.
    BCancelado = false;
    SNombreFichero.clear();
    ListaFicherosGenerados.clear();
    TAccion = accion;
    auto &servicios = ServiciosImpresos();

    if (TAccion == TQorAccionImpreso::wvAI_MostrarMenu) {
        if (!servicios.MostrarMenu) {
            Errores << QStringLiteral("El menú de opciones de impresión no está disponible todavía");
            return false;
        }
        // The menu returns false on Cancel and may replace TAccion with the chosen action.
        BCancelado = !servicios.MostrarMenu(*this);
        // A menu that closes without choosing an action chose nothing.
        if (!BCancelado && TAccion == TQorAccionImpreso::wvAI_MostrarMenu)
            BCancelado = true;
    }
    if (BCancelado)
        return false;

    // Several documents are printed only when the action is not a preview, the type is not a list,
    // no object is attached and there are at least two ids. For example, three ids with Imprimir
    // go to the multi-document service, while the same three with Previsualizar preview only the
    // first.
    BMultimpreso = !(TAccion == TQorAccionImpreso::wvAI_Previsualizar || TTipoImpreso == TQorTipoImpreso::wvTI_Base ||
                     TObjetoImpreso || ListaIdRegistros.size() < 2);
    if (BMultimpreso) {
        if (!servicios.EjecutarMultimpreso) {
            Errores << QStringLiteral("La impresión de varios documentos a la vez no está disponible todavía");
            return false;
        }
        return servicios.EjecutarMultimpreso(*this);
    }

    // The id is -1 for the attached object, otherwise the first id, and 0 for an empty list; a
    // document type rejects 0 in PrepararDatos.
    if (!PrepararDatos(TObjetoImpreso ? -1 : (ListaIdRegistros.isEmpty() ? 0 : ListaIdRegistros.first().ID)))
        return false;

    switch (TAccion) {
    case TQorAccionImpreso::wvAI_EMail:
        // Exceptions from the composer, or the missing-service one thrown here, become two
        // messages in Errores and a false result.
        try {
            if (!servicios.ComponerEMail)
                throw EQorExcepcion(QStringLiteral("El envío de impresos por correo electrónico no está disponible todavía"));
            return servicios.ComponerEMail(*this);
        } catch (const std::exception &e) {
            Errores << QStringLiteral("Se ha producido un error al definir el email de envio") << MensajeDeExcepcion(e);
            return false;
        }
    case TQorAccionImpreso::wvAI_Imprimir_Ticket:
        if (!servicios.ImprimirTicket) {
            Errores << QStringLiteral("La impresión de tickets no está disponible todavía");
            return false;
        }
        return servicios.ImprimirTicket(*this);
    default: return EjecutarSalida();
    }
}

// Does not reset BCancelado or TAccion. It outputs each document with the action the
// multi-document job has already set.
bool TQorImpresos::SalidaDocumento(int idRegistro)
{
    SNombreFichero.clear();
    ListaFicherosGenerados.clear();
    if (!PrepararDatos(idRegistro))
        return false;
    if (TAccion == TQorAccionImpreso::wvAI_Imprimir_Ticket) {
        if (!ServiciosImpresos().ImprimirTicket) {
            Errores << QStringLiteral("La impresión de tickets no está disponible todavía");
            return false;
        }
        return ServiciosImpresos().ImprimirTicket(*this);
    }
    return EjecutarSalida();
}

bool TQorImpresos::PrepararDatos(int idDocumento)
{
    auto &servicios = ServiciosImpresos();
    auto noDisponible = [this](const QString &que) {
        Errores << QStringLiteral("%1 no está disponible todavía").arg(que);
        return false;
    };
    switch (TTipoImpreso) {
    case TQorTipoImpreso::wvTI_Base:
        if (!servicios.PrepararListado)
            return noDisponible(QStringLiteral("La impresión de listados"));
        return servicios.PrepararListado(*this);
    case TQorTipoImpreso::wvTI_FacturaVenta:
    case TQorTipoImpreso::wvTI_AlbaranVenta:
    case TQorTipoImpreso::wvTI_Presupuesto:
    case TQorTipoImpreso::wvTI_Movimiento_Almacenes:
    case TQorTipoImpreso::wvTI_Pagos_FacturaVenta:
    case TQorTipoImpreso::wvTI_Pagos_AlbaranVenta: {
        // Both report tables are emptied before the id check, so a failed call never leaves an
        // earlier document's rows behind.
        DMImpresos->CabMaestroDetalle->EmptyDataSet();
        DMImpresos->LinMaestroDetalle->EmptyDataSet();
        const int id = idDocumento;
        if (!TObjetoImpreso && id <= 0) {
            Errores << kSinObjetoNiId;
            return false;
        }
        if (!servicios.PrepararDocumento)
            return noDisponible(QStringLiteral("La impresión de documentos"));
        return servicios.PrepararDocumento(*this, id);
    }
    // The cash day has no data step here; it is valid only as a ticket, which reads its own data.
    case TQorTipoImpreso::wvTI_Caja_Diaria: return TAccion == TQorAccionImpreso::wvAI_Imprimir_Ticket;
    case TQorTipoImpreso::wvTI_Etiquetas:
        if (!TObjetoImpreso) {
            Errores << kSinObjetoNiId;
            return false;
        }
        // The label job is known by its class name, as the label layer names it.
        if (QLatin1String(TObjetoImpreso->metaObject()->className()) != QLatin1String("TQorGestorEtiquetas")) {
            Errores << QStringLiteral("La clase del objeto asignado es incorrecta: ") +
                           QLatin1String(TObjetoImpreso->metaObject()->className());
            return false;
        }
        if (!servicios.PrepararEtiquetas)
            return noDisponible(QStringLiteral("La impresión de etiquetas"));
        return servicios.PrepararEtiquetas(*this);
    case TQorTipoImpreso::wvTI_Comanda:
        // An order prints only as a ticket and only when it has at least one line.
        return TAccion == TQorAccionImpreso::wvAI_Imprimir_Ticket && !DatosComanda.LineasComanda.isEmpty();
    case TQorTipoImpreso::wvTI_Unk: return false;
    }
    return false;
}

// --- output ------------------------------------------------------------------------

QString TQorImpresos::TituloImpreso() const
{
    // A list with a non-blank title uses that title; everything else uses the template's base
    // name, such as "factura_venta". A type without a template gets an empty title.
    if (TTipoImpreso == TQorTipoImpreso::wvTI_Base && !DatosImpreso->STitulo.trimmed().isEmpty())
        return DatosImpreso->STitulo;
    return QFileInfo(NombreFicheroPlantilla(TTipoImpreso)).completeBaseName();
}

bool TQorImpresos::EjecutarSalida()
{
    QString error;
    // The loaded template is laid out into InformePreparado first; if that fails, no action runs.
    if (!PrepararInforme(DMImpresos->frxImpreso, DMImpresos->InformePreparado, &error)) {
        Errores << error;
        return false;
    }
    switch (TAccion) {
    case TQorAccionImpreso::wvAI_Previsualizar: {
        const auto &previsualizar = ServiciosImpresos().Previsualizar;
        if (!previsualizar) {
            Errores << QStringLiteral("La vista previa de impresos no está disponible en este programa");
            return false;
        }
        previsualizar(DMImpresos->InformePreparado, TituloImpreso());
        return true;
    }
    case TQorAccionImpreso::wvAI_Imprimir: return ImprimirEnImpresora();
    case TQorAccionImpreso::wvAI_Guardar:
    case TQorAccionImpreso::wvAI_EMail: return Exportar();
    // The other actions have nothing to do after layout and report success.
    default: return true;
    }
}

bool TQorImpresos::Exportar()
{
    if (SNombreFichero.trimmed().isEmpty()) {
        Errores << QStringLiteral("No se ha podido asignar un  nombre para el fichero del impreso");
        return false;
    }
    if (SRutaDestinoFicheros.trimmed().isEmpty()) {
        Errores << QStringLiteral("No se ha indicado la carpeta de destino del impreso");
        return false;
    }
    // For example, the folder "/tmp/out" and the name "FACV_A_15.PDF" give
    // "/tmp/out/FACV_A_15.PDF".
    const QString ruta = ConBarra(SRutaDestinoFicheros) + SNombreFichero;
    const TQorInformePreparado &informe = DMImpresos->InformePreparado;
    QString error;
    bool escrito = false;
    switch (TFormatoFichero) {
    case TQorFormatoFicheroImpreso::wvFFI_PDF: escrito = GuardarInformePdf(informe, ruta, TituloImpreso(), &error); break;
    case TQorFormatoFicheroImpreso::wvFFI_JPG: escrito = GuardarInformeJpg(informe, ruta, &error); break;
    case TQorFormatoFicheroImpreso::wvFFI_RFT: escrito = GuardarInformeRtf(informe, ruta, &error); break;
    case TQorFormatoFicheroImpreso::wvFFI_TXT: escrito = GuardarInformeTxt(informe, ruta, &error); break;
    // XLS is always refused with a message naming the path.
    case TQorFormatoFicheroImpreso::wvFFI_XLS:
        error = QStringLiteral("No es posible guardar impresos en formato XLS; no se ha generado el fichero ") + ruta;
        break;
    }
    if (!escrito) {
        Errores << error;
        return false;
    }
    // A file is listed only if it really exists on disk after the writer reports success.
    if (QFile::exists(ruta))
        ListaFicherosGenerados.append(TFicheroGenerado{ruta});
    return true;
}

bool TQorImpresos::ImprimirEnImpresora()
{
    // The folder and the PDF inside it are deleted when carpeta goes out of scope, after the file
    // has been handed to CUPS.
    QTemporaryDir carpeta;
    if (!carpeta.isValid()) {
        Errores << QStringLiteral("No se ha podido crear la carpeta temporal para imprimir: ") + carpeta.errorString();
        return false;
    }
    const QString ruta = carpeta.filePath(QStringLiteral("impreso.pdf"));
    QString error;
    // If the PDF cannot be written, the print job is never sent; error holds the reason of
    // whichever step failed.
    if (!GuardarInformePdf(DMImpresos->InformePreparado, ruta, TituloImpreso(), &error) ||
        !EnviarFicheroAImpresora(SImpresora, ruta, TituloImpreso(), INumeroCopias, &error)) {
        Errores << error;
        return false;
    }
    return true;
}

// --- templates ---------------------------------------------------------------------

namespace {

// Beside a company's copy: the digest of the copy as it was made, so that a
// copy nobody changed can be told from one the shop edited.
QString RutaHuellaCopia(const QString &copia) { return copia + QStringLiteral(".origen"); }

// Returns the hexadecimal SHA-256 digest of the file's bytes, or an empty array when the file
// cannot be opened.
QByteArray HuellaFichero(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash huella(QCryptographicHash::Sha256);
    huella.addData(&f);
    return huella.result().toHex();
}

// True only for a copy recorded when it was made and unchanged since; a copy
// without a record is treated as the shop's own.
bool CopiaSinTocar(const QString &copia)
{
    QFile f(RutaHuellaCopia(copia));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray guardada = f.readAll().trimmed();
    // A blank record never matches, so such a copy counts as edited and is kept.
    return !guardada.isEmpty() && guardada == HuellaFichero(copia);
}

// Copies the common template over the company's copy without ever leaving a
// half-written file, and records what the copy was made from.
bool HacerCopiaEmpresa(const QString &comun, const QString &copia)
{
    // A leftover ".nueva" is removed first because QFile::copy does not overwrite. The copy is
    // written beside the target and only then replaces it, so no half-copied template ever carries
    // the real name.
    const QString nueva = copia + QStringLiteral(".nueva");
    QFile::remove(nueva);
    if (!QFile::copy(comun, nueva))
        return false;
    if (QFile::exists(copia) && !QFile::remove(copia)) {
        QFile::remove(nueva);
        return false;
    }
    if (!QFile::rename(nueva, copia))
        return false;
    // The digest is written through QSaveFile and committed as a whole. If it cannot be written,
    // the copy still counts as made, but it will be treated as the shop's own from then on.
    QSaveFile huella(RutaHuellaCopia(copia));
    if (huella.open(QIODevice::WriteOnly)) {
        huella.write(HuellaFichero(copia));
        huella.commit();
    }
    return true;
}

} // namespace


QString TQorImpresos::CarpetaListados() const { return ConBarra(Parametro ? Parametro->Rutas.Listados : QString()); }

QString TQorImpresos::RutaPlantillaComun() const { return CarpetaListados() + NombreFicheroPlantilla(TTipoImpreso); }

QString TQorImpresos::RutaPlantillaEmpresa(int refEmpresa) const
{
    return CarpetaListados() + QString::number(refEmpresa) + QLatin1Char('_') + NombreFicheroPlantilla(TTipoImpreso);
}

int TQorImpresos::RefEmpresaImpreso() const
{
    // The document's company comes first, then the parameters' company, and -1 when neither
    // exists.
    if (MaestroDetalle)
        return MaestroDetalle->Datos().IRef_Empresa.IValor;
    return Parametro ? Parametro->idEmpresa : -1;
}

bool TQorImpresos::CargarFicheroImpreso()
{
    if (NombreFicheroPlantilla(TTipoImpreso).isEmpty()) {
        Errores << QStringLiteral("No existe ningún archivo de impreso para el tipo de impreso seleccionado");
        return false;
    }
    const QString comun = RutaPlantillaComun();
    QString usar = comun;
    if (PlantillaPorEmpresa(TTipoImpreso)) {
        // For example, company 7 printing an invoice uses "<listados>/7_factura_venta.xml".
        usar = RutaPlantillaEmpresa(RefEmpresaImpreso());
        // A company's copy is the shop's own layout: once changed it is never
        // replaced. A copy still as it was made follows a newer common template.
        if (QFile::exists(usar) && QFile::exists(comun) && CopiaSinTocar(usar) &&
            TQorInforme::VersionDeFichero(usar) < TQorInforme::VersionDeFichero(comun) && !HacerCopiaEmpresa(comun, usar)) {
            Errores << QStringLiteral("No se ha podido generar el impreso de empresa ") + usar;
            return false;
        }
        // A missing company copy is created from the common template; if there is no common
        // template, nothing is created.
        if (!QFile::exists(usar)) {
            if (!QFile::exists(comun)) {
                Errores << QStringLiteral("No se ha encontrado el archivo de impresión ") + comun;
                return false;
            }
            if (!HacerCopiaEmpresa(comun, usar)) {
                Errores << QStringLiteral("No se ha podido generar el impreso de empresa ") + usar;
                return false;
            }
        }
    }
    // Types without company copies reach this point with the common path only.
    if (!QFile::exists(usar)) {
        Errores << QStringLiteral("No se ha encontrado el archivo de impresión ") + usar;
        return false;
    }
    QString error;
    if (!DMImpresos->frxImpreso.CargarDesdeFichero(usar, &error)) {
        Errores << QStringLiteral("El archivo de impresión %1 no es válido: %2").arg(usar, error);
        return false;
    }
    // Runs only after a template has loaded without error.
    DMImpresos->AsignarConjuntos();
    return true;
}

// --- e-mail placeholders -------------------------------------------------------------

QStringList TQorImpresos::CamposCombinacionEmail()
{
    QStringList combinacion;
    // Each value is stored as "name=value"; the same form is parsed for the subject and handed to
    // the body editor.
    auto poner = [&](const QString &nombre, const QString &valor) { combinacion << nombre + QLatin1Char('=') + valor; };
    TQorQuery consulta(Parametro ? Parametro->Conexion : nullptr);
    try {
        // An id of 0 or less skips the query. The fiscal name is used unless it is blank, in which
        // case the ordinary name is used.
        if (DatosEMail.Ref_Empresa > 0 &&
            consulta.EjecutaOpen(QStringLiteral("SELECT nombre, nombrefiscal FROM empresas WHERE id = :id"),
                                 {{QStringLiteral("id"), DatosEMail.Ref_Empresa}})) {
            const QString fiscal = consulta.FieldByName(QStringLiteral("nombrefiscal")).AsString();
            poner(QStringLiteral("nombre_empresa"),
                  fiscal.trimmed().isEmpty() ? consulta.FieldByName(QStringLiteral("nombre")).AsString() : fiscal);
        }
        // Both month values are always present, even when the queries fail or are skipped.
        poner(QStringLiteral("mes_actual"), NombreMes(QDate::currentDate()));
        poner(QStringLiteral("mes_registro"), NombreMes(DatosEMail.Fecha_Documento.date()));
        poner(QStringLiteral("numero_registro"), DatosEMail.Numero_Documento);
        if (DatosEMail.Ref_Cliente > 0 &&
            consulta.EjecutaOpen(QStringLiteral("SELECT nombre, nombre_fiscal, direccion FROM clientes WHERE id = :id"),
                                 {{QStringLiteral("id"), DatosEMail.Ref_Cliente}})) {
            const QString fiscal = consulta.FieldByName(QStringLiteral("nombre_fiscal")).AsString();
            poner(QStringLiteral("nombre_cliente"),
                  fiscal.trimmed().isEmpty() ? consulta.FieldByName(QStringLiteral("nombre")).AsString() : fiscal);
            poner(QStringLiteral("direccion_cliente"), consulta.FieldByName(QStringLiteral("direccion")).AsString());
        }
    } catch (const std::exception &e) {
        Errores << MensajeDeExcepcion(e);
    }
    return combinacion;
}

void TQorImpresos::CargarDatosDinamicosEmail(QObject *email)
{
    QObject *destino = email ? email : EMail;
    if (!destino)
        return;
    const QStringList combinacion = CamposCombinacionEmail();
    if (auto *conAsunto = dynamic_cast<IQorAsuntoEMail *>(destino)) {
        QString asunto = conAsunto->AsuntoEMail();
        for (const QString &par : combinacion) {
            // Each pair is split at its first '=', so a value may itself contain '='. For example,
            // "numero_registro=A-15" turns every "<<numero_registro>>" into "A-15".
            const int igual = par.indexOf(QLatin1Char('='));
            asunto.replace(QStringLiteral("<<") + par.left(igual) + QStringLiteral(">>"), par.mid(igual + 1));
        }
        conAsunto->AsignarAsuntoEMail(asunto);
    }

    IQorEditorCuerpoEMail *editor = DatosEMail.rvEditor;
    if (!editor)
        return;
    QCoreApplication *aplicacion = QCoreApplication::instance();
    // Calls the editor directly on the main thread or when no application exists. From any other
    // thread, the call is queued to the main thread and this thread waits until the merge has
    // finished.
    if (!aplicacion || QThread::currentThread() == aplicacion->thread())
        editor->CombinarCampos(combinacion);
    else
        QMetaObject::invokeMethod(
            aplicacion, [editor, combinacion] { editor->CombinarCampos(combinacion); }, Qt::BlockingQueuedConnection);
}
