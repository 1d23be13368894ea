/*
 * Builds the shared page frame, a scroll area around a fixed-minimum design of header, central
 * area and bottom bar, and places it on a tab. A frame opened from another frame takes the same
 * tab and hides its caller. Construir runs the derived set-up and rolls everything back through
 * Descartar if the set-up throws. CerrarFrame restores the caller or hides the tab, then posts
 * WM_LIBERAR_FRAME, and event() turns that message into Liberar, which runs the clean-ups once and
 * deletes the frame and any emptied tab.
 */
#include "uFrmBase.h"

#include "QorCabecera.h"
#include "QorEnlaceWidgets.h"
#include "QorFrameListadoWidgets.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorPaginas.h"
#include "QorTiraNotificacion.h"
#include "QorTituloPagina.h"
#include "QorSimboloMoneda.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// registerEventType returns the given hint when it is still free, and otherwise another unused
// type.
const QEvent::Type WM_LIBERAR_FRAME = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 0xB021));

TFrFrmBase::TFrFrmBase(TQorParametros *parametro) : Parametro(parametro)
{
    // The design, built before the frame is placed.
    scBase = new QWidget;
    scBase->setObjectName(QStringLiteral("scBase"));
    // Together with setWidgetResizable, the design stretches with the frame but never shrinks
    // below 1000 by 600.
    scBase->setMinimumSize(kAnchoDiseno, kAltoDiseno);
    scBase->setAttribute(Qt::WA_StyledBackground);
    // WA_StyledBackground lets a plain QWidget paint its style-sheet background. The id selector
    // keeps the colour off the child widgets.
    scBase->setStyleSheet(QStringLiteral("#scBase { background-color: #fdc951; }"));
    auto *diseno = new QVBoxLayout(scBase);
    diseno->setContentsMargins(0, 0, 0, 0);
    diseno->setSpacing(0);

    TQorCabecera cabecera = CrearCabecera(scBase, 42);
    pnSuperior = cabecera.Panel;
    AdvSmoothLabel4 = cabecera.Titulo;
    tbSalir = cabecera.AgregarBoton("tbSalir", QStringLiteral("Salir"));

    pnCentral = new QWidget(scBase);
    pnCentral->setObjectName(QStringLiteral("pnCentral"));
    pnInferior = new QWidget(scBase);
    pnInferior->setObjectName(QStringLiteral("pnInferior"));
    pnInferior->setFixedHeight(47);
    diseno->addWidget(pnSuperior);
    diseno->addWidget(pnCentral, 1);
    diseno->addWidget(pnInferior);

    lbErrores = new TQorTiraNotificacion(scBase);
    // A 3 px strip just below the 42 px header, overlaying the design and outside the layout.
    lbErrores->setGeometry(149, 42, 700, 3);

    setWidget(scBase);
    setWidgetResizable(true); // scBase keeps at least its design size: the frame scrolls below it
    setFrameShape(QFrame::NoFrame);
    // AnyadirBotonGuardar may later replace this connection.
    connect(tbSalir, &QToolButton::clicked, this, &TFrFrmBase::CerrarFrame);

    // 1. message service
    FrameInicializado = false;
    GMensajes = new TQorGestorMensajes(this, Parametro);
    GMensajes->Avisar = [this](const QString &texto) { MostrarNotificacion(texto); };

    // 2. the tab: the one offered by the launcher, else a new one
    QWidget *pagina = nullptr;
    if (Parametro) {
        // An offered page is used only when EsPaginaDeControl accepts it.
        if (auto *ofrecida = qobject_cast<QWidget *>(Parametro->pcPagina); ofrecida && EsPaginaDeControl(ofrecida))
            pagina = ofrecida;
        // Cleared whether used or not, so an offer serves one frame only.
        Parametro->pcPagina = nullptr;
        if (!pagina)
            if (auto *control = qobject_cast<QTabWidget *>(Parametro->pcBase))
                pagina = CrearPagina(control);

        // 4. the calling frame waits hidden in the same tab
        if (auto *anterior = qobject_cast<TFrFrmBase *>(Parametro->FrameAnterior)) {
            FrameAnterior = anterior;
            anterior->hide();
        }
        Parametro->FrameAnterior = nullptr;
    }

    // 5. on the tab (without a page control the frame stands alone)
    if (pagina) {
        // A page without a layout gets a zero-margin column, so the frame fills the tab.
        if (!pagina->layout()) {
            auto *capa = new QVBoxLayout(pagina);
            capa->setContentsMargins(0, 0, 0, 0);
        }
        pagina->layout()->addWidget(this);
        PaginaContenedora = pagina;
    }
}

TFrFrmBase::~TFrFrmBase() = default;

QTimer *TFrFrmBase::TimerOcultaNotificacion() { return lbErrores->TimerOcultaNotificacion(); }

QTabWidget *TFrFrmBase::ControlDePaginas() const
{
    return PaginaContenedora ? ControlDePagina(PaginaContenedora) : nullptr;
}

void TFrFrmBase::AsignarCaptionPestanya(const QString &caption)
{
    if (auto *control = ControlDePaginas()) {
        const int indice = control->indexOf(PaginaContenedora);
        if (indice >= 0)
            control->setTabText(indice, caption);
    }
}

void TFrFrmBase::Construir()
{
    // If InicializaFrame throws, the guard runs Descartar during unwinding and the exception still
    // reaches the caller. Dismissing it on success keeps the frame.
    auto descartarAlFallar = qScopeGuard([this] { Descartar(); });
    InicializaFrame();
    descartarAlFallar.dismiss();
    AsignarCaptionPestanya(SCaptionPagina + QLatin1Char(' '));
    if (auto *control = ControlDePaginas()) {
        const int indice = control->indexOf(PaginaContenedora);
        // The tab may have been hidden, for example after an earlier frame closed, so it is shown
        // and brought to the front.
        control->setTabVisible(indice, true);
        control->setCurrentIndex(indice);
    }
    show();
    // OnCreate runs only after the frame is visible.
    EjecutaOnCreate();
}

void TFrFrmBase::Descartar()
{
    // Construction failed: nothing of this frame may stay on screen.
    hide();
    if (FrameAnterior)
        FrameAnterior->show();
    else if (auto *control = ControlDePaginas(); control && control->count() > 0) {
        const int indice = control->indexOf(PaginaContenedora);
        // The count includes this frame itself, so the tab goes only when no other frame lives on
        // it.
        if (indice >= 0 && PaginaContenedora->findChildren<TFrFrmBase *>(QString(), Qt::FindDirectChildrenOnly).size() <= 1) {
            control->removeTab(indice);
            PaginaContenedora->deleteLater();
        }
    }
    // Detached at once, so the page and its layout drop it now. The deletion itself waits for the
    // event loop.
    setParent(nullptr);
    deleteLater();
}

void TFrFrmBase::EjecutaOnCreate()
{
    if (OnCreate)
        OnCreate();
}

void TFrFrmBase::EjecutaOnDestroy()
{
    if (!OnDestroy)
        return;
    // An exception from OnDestroy is reported instead of propagating out of the clean-up.
    try {
        OnDestroy();
    } catch (const std::exception &e) {
        GMensajes->ShowError(QStringLiteral("Se ha producido un errror al liberar el Frame ") + objectName() +
                             QLatin1Char('\r') + MensajeDeExcepcion(e));
    }
}

void TFrFrmBase::MostrarNotificacion(const QString &texto) { lbErrores->Mostrar(texto, false); }

void TFrFrmBase::OcultarNotificacion() { lbErrores->Ocultar(); }

void TFrFrmBase::AsignarSimboloMoneda()
{
    if (!Parametro)
        return;
    AsignarSimboloMonedaEnEtiquetas(this, Parametro->Simbolo_Moneda);
}

void TFrFrmBase::CerrarFrame()
{
    // A second click on "Salir" before the frame goes must not bring the
    // previous frame back twice nor free this one twice.
    if (cierrePedido_ || liberado_)
        return;
    cierrePedido_ = true;
    hide();
    if (FrameAnterior) {
        FrameAnterior->show();
        try {
            AsignarCaptionPestanya(FrameAnterior->SCaptionPagina + QLatin1Char(' '));
        } catch (const std::exception &e) {
            GMensajes->ShowError(QStringLiteral("Se ha producido un errror al intentar asignar el caption de la pestaña en el Frame ") +
                                 objectName() + QLatin1Char('\r') + MensajeDeExcepcion(e));
        }
        try {
            FrameAnterior->OnActivateFrame();
        } catch (...) {
            // Resetting the flag lets another click on "Salir" try to close again.
            cierrePedido_ = false;
            return; // the close ends here: the frame stays hidden and is not released
        }
    } else if (auto *control = ControlDePaginas()) {
        const int indice = control->indexOf(PaginaContenedora);
        // Without a caller the tab is only hidden here. Liberar removes it once the frame has
        // gone.
        if (indice >= 0)
            control->setTabVisible(indice, false);
    }
    // After this, AsignarSimboloMoneda does nothing for the closing frame.
    Parametro = nullptr;
    // Posted rather than called, so the frame is freed only after the click handler that closed it
    // has returned.
    QCoreApplication::postEvent(this, new QEvent(WM_LIBERAR_FRAME));
}

void TFrFrmBase::CancelarCambios()
{
    // The frame closes only when the user confirms the question.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        CerrarFrame();
}

QSize TFrFrmBase::TamanyoScBase(const QSize &nuevo)
{
    // Each side is clamped separately: a request of 800 by 700 gives 1000 by 700.
    return {std::max(nuevo.width(), kAnchoDiseno), std::max(nuevo.height(), kAltoDiseno)};
}

bool TFrFrmBase::event(QEvent *evento)
{
    if (evento->type() == WM_LIBERAR_FRAME) {
        Liberar();
        return true;
    }
    return QScrollArea::event(evento);
}

void TFrFrmBase::Liberar()
{
    if (liberado_)
        return;
    liberado_ = true;
    // Runs from an event handler: an error is shown, never thrown into the
    // event loop, and the frame goes anyway.
    try {
        DestruyeFrame();
    } catch (const std::exception &e) {
        GMensajes->ShowError(QStringLiteral("Se ha producido un errror al liberar el Frame ") + objectName() +
                             QLatin1Char('\r') + MensajeDeExcepcion(e));
    }
    EjecutaOnDestroy();
    // A tab left empty and hidden goes with its last frame.
    QPointer<QWidget> pagina = PaginaContenedora;
    auto *control = ControlDePaginas();
    setParent(nullptr);
    // The check runs after the detach, so this frame is not counted. With a caller present the tab
    // still holds that frame and stays.
    if (pagina && control && !FrameAnterior && pagina->findChildren<TFrFrmBase *>().isEmpty()) {
        control->removeTab(control->indexOf(pagina));
        pagina->deleteLater();
    }
    deleteLater();
}

TQorEnlaceWidgets *TFrFrmBase::EnlaceControles()
{
    if (!enlace_)
        enlace_ = std::make_unique<TQorEnlaceWidgets>(this);
    return enlace_.get();
}

TQorFrameListadoWidgets *TFrFrmBase::FrameListado()
{
    if (!frameListado_)
        frameListado_ = std::make_unique<TQorFrameListadoWidgets>(this);
    return frameListado_.get();
}

QToolButton *TFrFrmBase::AnyadirBotonGuardar(const QString &texto, std::function<void()> alGuardar,
                                             std::function<void()> alSalir)
{
    // Reuses the header's row layout, which is expected to be a QHBoxLayout.
    auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout());
    TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
    QToolButton *boton = cabecera.AgregarBoton("tbAceptar", texto);
    // Moved so the save button sits immediately before "Salir".
    capa->removeWidget(boton);
    capa->insertWidget(capa->indexOf(tbSalir), boton);
    connect(boton, &QToolButton::clicked, this, std::move(alGuardar));
    // Removes every connection from the exit click to this frame, CerrarFrame included, so "Salir"
    // runs only alSalir.
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, std::move(alSalir));
    return boton;
}

QVBoxLayout *TFrFrmBase::ColumnaCentral(const QString &titulo, QLabel **lbTitulo)
{
    // Call once per frame: pnCentral can hold only one layout.
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(20, 10, 20, 10);
    QLabel *etiqueta = AnyadirTituloPagina(pnCentral, capa, titulo);
    // The title label is handed back only when the caller asks for it.
    if (lbTitulo)
        *lbTitulo = etiqueta;
    return capa;
}
