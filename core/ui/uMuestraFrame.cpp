/*
 * Opens the program's screens by name. A single registry keeps two ordered tables, one for page
 * frames and one for modal dialogs. Each name in them is paired with a factory that stays empty
 * until a screen registers under that name. Both launchers first pass ComprobarPermisoPantalla,
 * then look the name up and call its factory with the caller's context and opening data. The frame
 * launcher also writes into the shared context the page and the previous frame the new frame is to
 * use, and clears both again when nothing opens or an exception escapes; failures reach the user
 * as messages and the caller as false.
 */
#include "uMuestraFrame.h"

#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorPaginas.h"

namespace {

// The text ComprobarPermisoPantalla shows when the context refuses a screen name.
const QString kSinPermiso = QStringLiteral("No dispone de permisos para acceder al modulo seleccionado");


// A linear scan in table order: the first entry whose name is exactly equal wins. A name not
// found, or listed but never registered, gives a default-constructed and therefore empty factory,
// which the launchers test as false.
template <class Fabrica>
Fabrica Buscar(const QList<QPair<QString, Fabrica>> &tabla, const QString &nombre)
{
    for (const auto &[registrado, fabrica] : tabla)
        if (registrado == nombre)
            return fabrica;
    return {};
}

// An existing name gets its factory replaced in place, so registering a name twice keeps the later
// factory and the name's position. An unknown name is appended after every name of the fixed
// tables.
template <class Fabrica>
void Registrar(QList<QPair<QString, Fabrica>> &tabla, const QString &nombre, Fabrica fabrica)
{
    for (auto &entrada : tabla)
        if (entrada.first == nombre) {
            entrada.second = std::move(fabrica);
            return;
        }
    tabla.append({nombre, std::move(fabrica)}); // a screen outside the tables (tests)
}

} // namespace

const QStringList &TQorRegistroPantallas::NombresFrames()
{
    // Built once, on the first call, and handed out by reference; the constructor copies these
    // names into frames_ in this order.
    static const QStringList nombres = {
        QStringLiteral("FHEmpresas"),          QStringLiteral("FGEmpresas"),
        QStringLiteral("FHArticulos"),         QStringLiteral("FGArticulos"),
        QStringLiteral("FHProveedores"),       QStringLiteral("FGProveedores"),
        QStringLiteral("FHUsuarios"),          QStringLiteral("FGUsuarios"),
        QStringLiteral("FHClientes"),          QStringLiteral("FGClientes"),
        QStringLiteral("FHPresupuestos"),      QStringLiteral("FGPresupuestos"),
        QStringLiteral("FHAlbaranes"),         QStringLiteral("FGAlbaranes"),
        QStringLiteral("FHFacturas"),          QStringLiteral("FGFacturas"),
        QStringLiteral("FConfiguracion"),      QStringLiteral("FHFacturacionAutomatica"),
        QStringLiteral("FHFacturasPeriodicas"), QStringLiteral("FGFacturasPeriodicas"),
        QStringLiteral("FHFacturasGastos"),    QStringLiteral("FGFacturasGastos"),
        QStringLiteral("FHGastosPeriodicos"),  QStringLiteral("FGGastosPeriodicos"),
        QStringLiteral("FEnvioEmails"),        QStringLiteral("FHPlantillasEMails"),
        QStringLiteral("FGPlantillasEMails"),  QStringLiteral("FIRentabilidad"),
        QStringLiteral("FHMovimientoAlmacenes"), QStringLiteral("FGMovimientoAlmacenes"),
        QStringLiteral("FrICajasDiarias"),
    };
    return nombres;
}

const QStringList &TQorRegistroPantallas::NombresFormularios()
{
    // Same scheme for the dialogs: built on first call and copied into formularios_ by the
    // constructor.
    static const QStringList nombres = {
        QStringLiteral("FSelCliente"),          QStringLiteral("FGSeries"),
        QStringLiteral("FGArticulosEstados"),   QStringLiteral("FGArticulosCategorias"),
        QStringLiteral("FGAlmacenes"),          QStringLiteral("FGTallas"),
        QStringLiteral("FGColores"),            QStringLiteral("FGTPVCajas"),
        QStringLiteral("FGFormasPago"),         QStringLiteral("FGRecibos"),
        QStringLiteral("FGExportaciones"),      QStringLiteral("FActualizador"),
        QStringLiteral("FGPeriodicidades"),     QStringLiteral("FSelProveedor"),
        QStringLiteral("FGTipoGastos"),         QStringLiteral("FGCobros"),
        QStringLiteral("FGCuentasCorreo"),      QStringLiteral("FGRutasSistema"),
        QStringLiteral("FGImpuestos"),          QStringLiteral("FAcercaDe"),
        QStringLiteral("FGCopiaSeguridad"),     QStringLiteral("FEnvioIncidencias"),
        QStringLiteral("FGLocales"),            QStringLiteral("FGMesasLocales"),
        QStringLiteral("FAltaMasivaArticulos"), QStringLiteral("FGImpresorasTickets"),
        QStringLiteral("FImpresosEtiquetas"),   QStringLiteral("FGFormatoEtiquetas"),
        QStringLiteral("FGTarifas"),            QStringLiteral("FGPreciosTarifas"),
        QStringLiteral("FSelMesas"),            QStringLiteral("FGImpresorasComandas"),
    };
    return nombres;
}

TQorRegistroPantallas::TQorRegistroPantallas()
{
    // Every name of the tables, in order, without a screen until one registers.
    for (const QString &nombre : NombresFrames())
        frames_.append({nombre, {}});
    for (const QString &nombre : NombresFormularios())
        formularios_.append({nombre, {}});
}

TQorRegistroPantallas &TQorRegistroPantallas::Instancia()
{
    // A function-local static: it is created on first use and initialised only once. The private
    // constructor makes this the only instance.
    static TQorRegistroPantallas registro;
    return registro;
}

void TQorRegistroPantallas::RegistrarFrame(const QString &nombre, TFabricaFrame fabrica)
{
    // Goes through Registrar, so a later registration of the same name overrides an earlier one.
    Registrar(frames_, nombre, std::move(fabrica));
}

void TQorRegistroPantallas::RegistrarFormulario(const QString &nombre, TFabricaFormulario fabrica)
{
    Registrar(formularios_, nombre, std::move(fabrica));
}

TQorRegistroPantallas::TFabricaFrame TQorRegistroPantallas::Frame(const QString &nombre) const
{
    return Buscar(frames_, nombre);
}

TQorRegistroPantallas::TFabricaFormulario TQorRegistroPantallas::Formulario(const QString &nombre) const
{
    return Buscar(formularios_, nombre);
}

bool ComprobarPermisoPantalla(TQorParametros *parametros, const QString &nombre)
{
    // Only a refusal shows the message, through a message manager with no parent widget. An
    // exception from TienePermiso is not caught here, so it reaches the launcher's catch block.
    if (parametros->TienePermiso(nombre))
        return true;
    TQorGestorMensajes(nullptr, parametros).ShowMensaje(kSinPermiso);
    return false;
}

bool MuestraFrame(TQorParametros *parametros, const QString &nombreFrame, QObject *frameOrigen,
                  const TQorApertura &apertura, const TQorAlDevolverRegistro &alDevolver)
{
    // Built before the try block so that the catch block can still show the error.
    TQorGestorMensajes mensajes(nullptr, parametros);
    try {
        if (!ComprobarPermisoPantalla(parametros, nombreFrame))
            return false;
        // Without frameOrigen, pcPagina and FrameAnterior stay as the context already had them.
        if (frameOrigen) {
            auto *widget = qobject_cast<QWidget *>(frameOrigen);
            // A control page widget is itself the page. Any other origin becomes the previous
            // frame, and the page is its container page or, for a plain widget, its parent widget.
            if (widget && EsPaginaDeControl(widget)) {
                parametros->pcPagina = widget;
            } else {
                // The calling frame: the new one opens in its tab and brings it back on closing.
                parametros->FrameAnterior = frameOrigen;
                auto *frame = qobject_cast<TFrFrmBase *>(frameOrigen);
                parametros->pcPagina = frame ? frame->PaginaContenedora.data() : (widget ? widget->parentWidget() : nullptr);
            }
        }
        // pcPagina and FrameAnterior are written before the factory runs, so the context it
        // receives already carries them.
        if (const auto fabrica = TQorRegistroPantallas::Instancia().Frame(nombreFrame)) {
            TFrFrmBase *frame = fabrica(parametros, apertura);
            // The caller is the connection's context object when there is one, so Qt drops the
            // callback once the caller is destroyed; otherwise the new frame is used. A null frame
            // from the factory still counts as opened.
            if (frame && alDevolver)
                QObject::connect(frame, &TFrFrmBase::RegistroDevuelto, frameOrigen ? frameOrigen : frame, alDevolver);
            return true;
        }
        // Nothing opened: what was prepared for the new frame must not reach the next one.
        parametros->pcPagina = nullptr;
        parametros->FrameAnterior = nullptr;
        mensajes.ShowError(QStringLiteral("No se ha encontrado el frame: ") + nombreFrame);
        return false;
    } catch (const std::exception &e) {
        // Same reset as when the name is not found: an exception from the check or the factory
        // leaves no stale page or previous frame for the next opening.
        parametros->pcPagina = nullptr;
        parametros->FrameAnterior = nullptr;
        mensajes.ShowError(QStringLiteral("Se ha producido el error \"") + MensajeDeExcepcion(e) +
                           QStringLiteral("\" al cargar el Frame ") + nombreFrame);
        return false;
    }
}

// Unlike the frame launcher, this one touches no page fields. The dialog is built, connected and
// run modally with exec(), and the unique_ptr frees it when this function returns, after the
// dialog has closed.
bool MuestraForm(TQorParametros *parametros, const QString &nombreFormulario, const TQorApertura &apertura,
                 const TQorAlDevolverRegistro &alDevolver)
{
    TQorGestorMensajes mensajes(nullptr, parametros);
    try {
        if (!ComprobarPermisoPantalla(parametros, nombreFormulario))
            return false;
        if (const auto fabrica = TQorRegistroPantallas::Instancia().Formulario(nombreFormulario)) {
            std::unique_ptr<TFormularioBase> formulario = fabrica(parametros, apertura);
            if (alDevolver)
                QObject::connect(formulario.get(), &TFormularioBase::RegistroDevuelto, formulario.get(), alDevolver);
            formulario->exec();
            return true;
        }
        mensajes.ShowError(QStringLiteral("No se ha encontrado el formulario: ") + nombreFormulario);
        return false;
    } catch (const std::exception &e) {
        mensajes.ShowError(QStringLiteral("Se ha producido el error \"") + MensajeDeExcepcion(e) +
                           QStringLiteral("\" al cargar el Formulario ") + nombreFormulario);
        return false;
    }
}
