/*
 * Builds and runs the main window: a top bar with the menu button and "Finalizar Sesión", the
 * quick-menu panel beside the page control, and a bottom bar for e-mail progress and the user. The
 * menu is built from the kMenu table, and each entry is wired by its Accion to open a frame, a
 * form, the profile dialog or an address read from config.ini. Every slot runs its work through
 * EjecutarAccion, so a std::exception becomes an error message. FormCreate reads config.ini and
 * lends the status-bar widgets and page control to the shared parameters. FormClose runs only
 * after QorButton1Click sets cerrando_; it saves the window state, takes those widgets back and
 * releases the open frames.
 */
#include "uBase.h"

#include "QorGestorCorreosElectronicos.h"
#include "QorGestorMensajes.h"
#include "ConfConexBD.h"
#include "QorExcepcion.h"
#include "QorEjecucionModal.h"
#include "QorTeclasDialogo.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// What a menu entry does when triggered. Ninguna entries get no connection at all, whether they
// are visible or hidden.
enum class Accion { Frame, Formulario, ConexionBD, Manual, Soporte, Ninguna };

// One row of the menu table. superior names the top menu. pantalla is the screen name passed to
// MuestraFrame or MuestraForm, and is nullptr for the other actions. oculta hides the entry, and
// separador puts a separator just before it.
struct EntradaDelMenu {
    const char *superior;
    const char *caption; // nullptr: the top entry itself
    Accion accion;
    const char *pantalla;
    bool oculta;
    bool separador;
};

// The program's menu, in order.
const EntradaDelMenu kMenu[] = {
    {"Mantenimientos", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Mantenimientos", "Empresas", Accion::Frame, "FHEmpresas", false, false},
    {"Mantenimientos", "Clientes", Accion::Frame, "FHClientes", false, false},
    {"Mantenimientos", "Artículos", Accion::Frame, "FHArticulos", false, false},
    {"Mantenimientos", "Proveedores", Accion::Frame, "FHProveedores", false, false},
    {"Control Stock", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Control Stock", "Movimiento entre Almacenes", Accion::Frame, "FHMovimientoAlmacenes", false, false},
    {"Proyectos", nullptr, Accion::Ninguna, nullptr, true, false},
    {"Ventas", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Ventas", "Pedidos", Accion::Ninguna, nullptr, true, false},
    {"Ventas", "Presupuestos", Accion::Frame, "FHPresupuestos", false, false},
    {"Ventas", "Albaranes", Accion::Frame, "FHAlbaranes", false, false},
    {"Ventas", "Facturas Periódicas", Accion::Frame, "FHFacturasPeriodicas", false, false},
    {"Ventas", "Facturas", Accion::Frame, "FHFacturas", false, true},
    {"Ventas", "Facturación Automática", Accion::Frame, "FHFacturacionAutomatica", false, false},
    {"Gastos", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Gastos", "Pedidos Provedor", Accion::Ninguna, nullptr, true, false},
    {"Gastos", "Albaranes Gastos", Accion::Ninguna, nullptr, true, false},
    {"Gastos", "Gastos Periódicos", Accion::Frame, "FHGastosPeriodicos", false, false},
    {"Gastos", "Facturas Gastos", Accion::Frame, "FHFacturasGastos", false, false},
    {"Gastos", "Facturar Gastos Periodicos", Accion::Ninguna, nullptr, true, false},
    {"Correo Electrónico", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Correo Electrónico", "Cuentas de Correo", Accion::Formulario, "FGCuentasCorreo", false, false},
    {"Correo Electrónico", "Plantillas", Accion::Frame, "FHPlantillasEMails", false, false},
    {"Correo Electrónico", "Enviar Correo", Accion::Frame, "FEnvioEmails", false, false},
    {"Planificador Eventos", nullptr, Accion::Ninguna, nullptr, true, false},
    {"Informes", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Informes", "Rentabilidad", Accion::Frame, "FIRentabilidad", false, false},
    {"Informes", "Diario de Caja ", Accion::Frame, "FrICajasDiarias", false, false},
    {"Informes", "Impresión de Etiquetas", Accion::Ninguna, nullptr, true, false},
    {"Informes", "Liquidación Impuestos", Accion::Ninguna, nullptr, true, false},
    {"Administración", nullptr, Accion::Ninguna, nullptr, false, false},
    {"Administración", "Usuarios", Accion::Frame, "FHUsuarios", false, false},
    {"Administración", "Configuración", Accion::Frame, "FConfiguracion", false, false},
    {"Administración", "Conexión BD", Accion::ConexionBD, nullptr, false, false},
    {"Administración", "Copias de Seguridad", Accion::Formulario, "FGCopiaSeguridad", false, false},
    {"Administración", "Manual de Usuario", Accion::Manual, nullptr, false, false},
    {"Administración", "Centro de Soporte", Accion::Soporte, nullptr, false, false},
    {"Administración", "Acerca de...", Accion::Formulario, "FAcercaDe", false, false},
};

// Makes a tool button owned by padre, so Qt deletes it with its parent. It takes its object name
// from nombre and shows a pointing-hand cursor.
QToolButton *Boton(QWidget *padre, const char *nombre, const QString &texto, const QString &ayuda)
{
    auto *boton = new QToolButton(padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setText(texto);
    boton->setToolTip(ayuda);
    boton->setCursor(Qt::PointingHandCursor);
    return boton;
}

} // namespace

// The layout is built top to bottom before anything is wired. The connects below need
// imgSincronizar, imgWarningEmails and imgSoporte, which ConstruirBarraEstado creates. FormCreate
// comes last because it searches the finished menu and the tabs.
TFBase::TFBase(TQorParametros *parametros, QWidget *padre)
    : QDialog(padre), parametros_(parametros), mensajes_(new TQorGestorMensajes(this, parametros))
{
    setObjectName(QStringLiteral("FBase"));
    // Left only through "Finalizar Sesión": no close button on the title bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // Only the starting size; FormCreate may maximize the window afterwards from config.ini.
    resize(1024, 695);

    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    auto *barraSuperior = new QWidget(this);
    barraSuperior->setFixedHeight(32);
    auto *superior = new QHBoxLayout(barraSuperior);
    superior->setContentsMargins(4, 0, 4, 0);
    // With InstantPopup a click opens gmbPreviewMenu at once; ConstruirMenu attaches that menu at
    // the end.
    QorButton2 = Boton(barraSuperior, "QorButton2", QStringLiteral("Menú"), QStringLiteral("Menú"));
    QorButton2->setPopupMode(QToolButton::InstantPopup);
    QorButton1 = Boton(barraSuperior, "QorButton1", QStringLiteral("Finalizar Sesión"), QStringLiteral("Finalizar Sesión"));
    // Kept hidden, but its click is still connected to imgSincronizarClick.
    Button1 = Boton(barraSuperior, "Button1", QStringLiteral("Enviar"), QString());
    Button1->hide();
    superior->addWidget(QorButton2);
    superior->addWidget(Button1);
    superior->addStretch(1);
    superior->addWidget(QorButton1);

    auto *centro = new QWidget(this);
    auto *capaCentro = new QHBoxLayout(centro);
    capaCentro->setContentsMargins(0, 0, 0, 0);
    // Must run before capaCentro->addWidget(pnlMenuRapido), because it is the call that creates
    // pnlMenuRapido.
    ConstruirMenuRapido(centro);
    avdpcBase = new QTabWidget(centro);
    avdpcBase->setObjectName(QStringLiteral("avdpcBase"));
    avdpcBase->setDocumentMode(true);
    // Created without a parent; addTab makes the tab widget hold the page.
    tbsNoticias = new QWidget;
    tbsNoticias->setObjectName(QStringLiteral("tbsNoticias"));
    wbCorvena = new QTextBrowser(tbsNoticias);
    wbCorvena->setObjectName(QStringLiteral("wbCorvena"));
    wbCorvena->setOpenExternalLinks(true);
    (new QVBoxLayout(tbsNoticias))->addWidget(wbCorvena);
    avdpcBase->addTab(tbsNoticias, QStringLiteral("Noticias "));
    tbsRichview = new QWidget;
    tbsRichview->setObjectName(QStringLiteral("tbsRichview"));
    advREEmail = new QTextEdit(tbsRichview);
    advREEmail->setObjectName(QStringLiteral("advREEmail"));
    (new QVBoxLayout(tbsRichview))->addWidget(advREEmail);
    // The tab has no title and FormCreate hides it; its editor is lent to the mail manager as its
    // rich-text output.
    avdpcBase->addTab(tbsRichview, QString());
    avdpcBase->setTabsClosable(false);
    // Only the news tab can be closed from its tab; frames close through "Salir".
    auto *cerrarNoticias = Boton(avdpcBase, "btnCerrarNoticias", QStringLiteral("×"), QStringLiteral("Cerrar"));
    cerrarNoticias->setAutoRaise(true);
    // The close button sits on the news tab only, found by the page's index at this moment (the
    // first tab).
    avdpcBase->tabBar()->setTabButton(avdpcBase->indexOf(tbsNoticias), QTabBar::RightSide, cerrarNoticias);
    connect(cerrarNoticias, &QToolButton::clicked, this, [this] {
        // The page stays alive: a news download still running writes into it.
        avdpcBase->removeTab(avdpcBase->indexOf(tbsNoticias));
    });
    // The quick menu sits left of the pages, and the pages take all spare width (stretch 1).
    capaCentro->addWidget(pnlMenuRapido);
    capaCentro->addWidget(avdpcBase, 1);

    auto *barraInferior = new QWidget(this);
    barraInferior->setFixedHeight(28);
    ConstruirBarraEstado(barraInferior);

    capa->addWidget(barraSuperior);
    capa->addWidget(centro, 1);
    capa->addWidget(barraInferior);

    ConstruirMenu();
    // QorButton1, Button1, imgSincronizar and imgActualizarDatos (in ConstruirMenuRapido) go
    // through EjecutarAccion. Three of them lead to the same e-mail pass, imgSincronizarClick.
    connect(QorButton1, &QToolButton::clicked, this, [this] { EjecutarAccion([this] { QorButton1Click(); }); });
    connect(Button1, &QToolButton::clicked, this, [this] { EjecutarAccion([this] { imgSincronizarClick(); }); });
    connect(imgSincronizar, &QToolButton::clicked, this, [this] { EjecutarAccion([this] { imgSincronizarClick(); }); });
    connect(imgWarningEmails, &QToolButton::clicked, this, [this] { EjecutarAccion([this] { imgWarningEmailsClick(); }); });
    connect(imgSoporte, &QToolButton::clicked, this,
            [this] { EjecutarAccion([this] { MuestraForm(parametros_, QStringLiteral("FEnvioIncidencias")); }); });

    // The pages have no accept action and are left through their own
    // "Salir": Enter presses only a focused button, Escape does nothing.
    new TQorTeclasDialogo(this);

    // Runs last: it reads and changes the menu, the tabs and the status-bar widgets built above.
    FormCreate();
}

// Every widget made here has this window as an ancestor, so Qt deletes them with it.
TFBase::~TFBase() = default;

// The strip and the summary panel sit side by side inside pnlMenuRapido, and only one of them is
// shown at a time. The click handlers switch the outer width between kAnchoMenuRapido (200) and
// kAnchoTiraMenuRapido (16), and FormClose reads that width back.
void TFBase::ConstruirMenuRapido(QWidget *padre)
{
    // The quick menu: a 16 px strip that opens it, and the opened panel with
    // its bar ("Actualizar datos", "Ocultar") over the summary tree.
    pnlMenuRapido = new QWidget(padre);
    pnlMenuRapido->setObjectName(QStringLiteral("pnlMenuRapido"));
    pnlMenuRapido->setFixedWidth(kAnchoMenuRapido);
    auto *capa = new QHBoxLayout(pnlMenuRapido);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    pnlMostrarMenuRapido = new QWidget(pnlMenuRapido);
    pnlMostrarMenuRapido->setObjectName(QStringLiteral("pnlMostrarMenuRapido"));
    pnlMostrarMenuRapido->setFixedWidth(kAnchoTiraMenuRapido);
    auto *tira = new QVBoxLayout(pnlMostrarMenuRapido);
    tira->setContentsMargins(0, 0, 0, 0);
    imgMostrarMenuResumen = Boton(pnlMostrarMenuRapido, "imgMostrarMenuResumen", QStringLiteral("»"), QStringLiteral("Mostrar"));
    imgMostrarMenuResumen->setAutoRaise(true);
    tira->addWidget(imgMostrarMenuResumen);
    tira->addStretch(1);
    // The panel starts open, so the strip is hidden; FormCreate still hides the whole
    // pnlMenuRapido at start.
    pnlMostrarMenuRapido->hide();

    pnlMenuResumen = new QWidget(pnlMenuRapido);
    pnlMenuResumen->setObjectName(QStringLiteral("pnlMenuResumen"));
    auto *resumen = new QVBoxLayout(pnlMenuResumen);
    resumen->setContentsMargins(0, 0, 0, 0);
    auto *barra = new QHBoxLayout;
    imgActualizarDatos = Boton(pnlMenuResumen, "imgActualizarDatos", QStringLiteral("⟳"), QStringLiteral("Actualizar datos"));
    Image2 = Boton(pnlMenuResumen, "Image2", QStringLiteral("«"), QStringLiteral("Ocultar"));
    barra->addWidget(imgActualizarDatos);
    barra->addStretch(1);
    barra->addWidget(Image2);
    tvMenuResumen = new QTreeWidget(pnlMenuResumen);
    tvMenuResumen->setObjectName(QStringLiteral("tvMenuResumen"));
    tvMenuResumen->setHeaderHidden(true);
    resumen->addLayout(barra);
    resumen->addWidget(tvMenuResumen, 1);

    capa->addWidget(pnlMostrarMenuRapido);
    capa->addWidget(pnlMenuResumen, 1);

    connect(imgMostrarMenuResumen, &QToolButton::clicked, this, [this] { imgMostrarMenuResumenClick(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2Click(); });
    connect(imgActualizarDatos, &QToolButton::clicked, this, [this] { EjecutarAccion([this] { imgSincronizarClick(); }); });
}

// Restores the 200 px width after Image2Click narrowed it to 16.
void TFBase::imgMostrarMenuResumenClick()
{
    pnlMostrarMenuRapido->hide();
    pnlMenuResumen->show();
    pnlMenuRapido->setFixedWidth(kAnchoMenuRapido);
}

// The width drops to 16, so FormClose's width > 16 test then stores MENU_RESUMEN as "N".
void TFBase::Image2Click()
{
    pnlMenuResumen->hide();
    pnlMenuRapido->setFixedWidth(kAnchoTiraMenuRapido);
    pnlMostrarMenuRapido->show();
}

// From left to right: pnlVendalia, the 480 px e-mail panel, a stretch, then the user panel on the
// right. FormCreate hides the first two; the error buttons start hidden inside the e-mail panel.
void TFBase::ConstruirBarraEstado(QWidget *barra)
{
    auto *capa = new QHBoxLayout(barra);
    capa->setContentsMargins(4, 0, 4, 0);
    pnlVendalia = new QWidget(barra);
    pnlVendalia->setObjectName(QStringLiteral("pnlVendalia"));

    pnlEmails = new QWidget(barra);
    pnlEmails->setObjectName(QStringLiteral("pnlEmails"));
    pnlEmails->setFixedWidth(480);
    auto *correos = new QHBoxLayout(pnlEmails);
    correos->setContentsMargins(0, 0, 0, 0);
    lbDescripcionEmails = new QLabel(QStringLiteral("Enviando "), pnlEmails);
    lbDescripcionEmails->setObjectName(QStringLiteral("lbDescripcionEmails"));
    BarraProgresoEMails = new QProgressBar(pnlEmails);
    BarraProgresoEMails->setObjectName(QStringLiteral("BarraProgresoEMails"));
    pnlErroresMail = new QWidget(pnlEmails);
    pnlErroresMail->setObjectName(QStringLiteral("pnlErroresMail"));
    auto *errores = new QHBoxLayout(pnlErroresMail);
    errores->setContentsMargins(0, 0, 0, 0);
    imgWarningEmails = Boton(pnlErroresMail, "imgWarningEmails", QStringLiteral("⚠"), QStringLiteral("Mostrar Errores"));
    imgSincronizar = Boton(pnlErroresMail, "imgSincronizar", QStringLiteral("⟳"), QStringLiteral("Resincronizar Correos"));
    errores->addWidget(imgWarningEmails);
    errores->addWidget(imgSincronizar);
    pnlErroresMail->hide();
    correos->addWidget(lbDescripcionEmails);
    correos->addWidget(BarraProgresoEMails, 1);
    correos->addWidget(pnlErroresMail);

    pnlQtsoft = new QWidget(barra);
    pnlQtsoft->setObjectName(QStringLiteral("pnlQtsoft"));
    auto *usuario = new QHBoxLayout(pnlQtsoft);
    usuario->setContentsMargins(0, 0, 0, 0);
    lbUsuarioActivo = new QLabel(QStringLiteral("usuario"), pnlQtsoft);
    lbUsuarioActivo->setObjectName(QStringLiteral("lbUsuarioActivo"));
    imgSoporte = Boton(pnlQtsoft, "imgSoporte", QStringLiteral("?"), QStringLiteral("Soporte"));
    usuario->addWidget(lbUsuarioActivo);
    usuario->addWidget(imgSoporte);

    capa->addWidget(pnlVendalia);
    capa->addWidget(pnlEmails);
    capa->addStretch(1);
    capa->addWidget(pnlQtsoft);
}

// Walks kMenu in order. A row without caption opens a new top menu, and each later row goes into
// the last one opened. A top row must therefore come before its sub-rows, or actual would still be
// nullptr. A top row's oculta hides the whole submenu: "Proyectos" and "Planificador Eventos"
// appear nowhere. "Facturas" gets a separator above it.
void TFBase::ConstruirMenu()
{
    gmbPreviewMenu = new QMenu(this);
    gmbPreviewMenu->setObjectName(QStringLiteral("gmbPreviewMenu"));
    QMenu *actual = nullptr;
    for (const EntradaDelMenu &e : kMenu) {
        if (!e.caption) {
            actual = gmbPreviewMenu->addMenu(QString::fromUtf8(e.superior));
            actual->menuAction()->setVisible(!e.oculta);
            continue;
        }
        if (e.separador)
            actual->addSeparator();
        QAction *accion = actual->addAction(QString::fromUtf8(e.caption));
        accion->setVisible(!e.oculta);
        // A nullptr pantalla gives an empty string. The lambdas capture pantalla by value, so each
        // action keeps its own screen name after this loop iteration ends.
        const QString pantalla = QString::fromLatin1(e.pantalla);
        switch (e.accion) {
        case Accion::Frame:
            connect(accion, &QAction::triggered, this,
                    [this, pantalla] { EjecutarAccion([this, pantalla] { MuestraFrame(parametros_, pantalla); }); });
            break;
        case Accion::Formulario:
            connect(accion, &QAction::triggered, this,
                    [this, pantalla] { EjecutarAccion([this, pantalla] { MuestraForm(parametros_, pantalla); }); });
            break;
        case Accion::ConexionBD:
            connect(accion, &QAction::triggered, this, [this] {
                EjecutarAccion([this] {
                    // The profile dialog decides which database, server and
                    // user every session of this station works with, and
                    // tries a profile with its stored password against the
                    // server typed in it: it needs the user's permission, as
                    // any screen. A lookup that cannot reach the database
                    // (the server out of reach left the connection closed)
                    // is no answer, and this dialog is then the way to fix
                    // the profile: it opens.
                    bool permitido = true;
                    try {
                        permitido = ComprobarPermisoPantalla(parametros_, QStringLiteral("FConfConexBD"));
                    } catch (const std::exception &) {
                        // A thrown lookup is dropped only when there is no connection or it is
                        // closed; permitido then stays true and the dialog opens.
                        const TQorConnection *conexion = parametros_->Conexion;
                        if (conexion && conexion->Connected())
                            throw; // the lookup reached the database and failed there: said as any error
                    }
                    if (!permitido)
                        return;
                    // The dialog lives on the stack only for the modal run, and is destroyed when
                    // EjecutarDialogoModal returns.
                    TFConfConexBD dialogo(parametros_);
                    EjecutarDialogoModal(dialogo);
                });
            });
            break;
        case Accion::Manual:
            connect(accion, &QAction::triggered, this,
                    [this] { EjecutarAccion([this] { AbrirDireccion(QStringLiteral("URL_MANUAL"), QStringLiteral("del manual de usuario")); }); });
            break;
        case Accion::Soporte:
            connect(accion, &QAction::triggered, this,
                    [this] { EjecutarAccion([this] { AbrirDireccion(QStringLiteral("URL_SOPORTE"), QStringLiteral("del centro de soporte")); }); });
            break;
        case Accion::Ninguna:
            break;
        }
    }
    // Two entries without caption close the menu.
    for (int i = 0; i < 2; ++i)
        gmbPreviewMenu->addAction(QString())->setVisible(false);
    // Attaches the finished menu, including the two hidden caption-less actions added just above.
    QorButton2->setMenu(gmbPreviewMenu);
}

// Plain concatenation with no separator, so Rutas.Local must end in one. For example, "C:/prog/"
// gives "C:/prog/config.ini".
QString TFBase::RutaConfigIni() const { return parametros_->Rutas.Local + QStringLiteral("config.ini"); }

void TFBase::FormCreate()
{
    QSettings ini(RutaConfigIni(), QSettings::IniFormat);
    // A missing key counts as "N". The value is trimmed and upper-cased first, so " s " also
    // maximizes the window.
    if (ini.value(QStringLiteral("CONFIG/MAXIMIZADA"), QStringLiteral("N")).toString().trimmed().toUpper() == QLatin1String("S"))
        setWindowState(windowState() | Qt::WindowMaximized);

    // The quick menu starts hidden; nothing here reads back the MENU_RESUMEN value that FormClose
    // writes.
    pnlMenuRapido->hide();
    avdpcBase->setTabVisible(avdpcBase->indexOf(tbsRichview), false);
    setWindowTitle(parametros_->NombreAplicacion + QLatin1Char(' ') + parametros_->VersionAplicacion);
    pnlEmails->hide();
    pnlVendalia->hide();
    // When this yields no manager, the widgets are never lent out and the e-mail panel stays
    // hidden.
    if (auto *gestor = GestorCorreosDe(parametros_->GestorCorreosElectronicos)) {
        gestor->AsignarComponentesStatusBar(pnlEmails, lbDescripcionEmails, BarraProgresoEMails, pnlErroresMail);
        gestor->AsignarRichEditor(advREEmail);
    }
    // Frames open their tabs through this shared pointer. FormClose clears it again, but only
    // while it still points here.
    parametros_->pcBase = avdpcBase;
    CargarNoticias();

    // Renames "Proveedores" in the first top menu ("Mantenimientos"), matched trimmed and
    // upper-cased. After that, EntradaMenu("Proveedores") no longer finds the entry. The value(0)
    // check covers a menu with no actions.
    if (parametros_->GetParametro(QStringLiteral("version_quorvel")))
        if (QMenu *primero = gmbPreviewMenu->actions().value(0) ? gmbPreviewMenu->actions().value(0)->menu() : nullptr)
            for (QAction *accion : primero->actions())
                if (accion->text().trimmed().toUpper() == QLatin1String("PROVEEDORES"))
                    accion->setText(QStringLiteral("Firmas"));
    // Overrides the table's visibility for the top "Control Stock" menu: it is shown only when
    // this parameter is on.
    const bool controlStock = parametros_->GetParametro(QStringLiteral("control_de_stock_en_articulos"));
    for (QAction *superior : gmbPreviewMenu->actions())
        if (superior->text().trimmed().toUpper() == QLatin1String("CONTROL STOCK"))
            superior->setVisible(controlStock);
}

// Reads CONFIG/URL_NOTICIAS and starts an asynchronous download. Each call makes its own network
// manager owned by this window. When the reply finishes, a successful body is decoded as UTF-8 and
// set as HTML in wbCorvena. On an error the page stays as it was, and the reply is freed either
// way.
void TFBase::CargarNoticias()
{
    QSettings ini(RutaConfigIni(), QSettings::IniFormat);
    const QUrl direccion(ini.value(QStringLiteral("CONFIG/URL_NOTICIAS")).toString().trimmed());
    if (!direccion.isValid() || direccion.isEmpty())
        return; // the news tab stays empty
    auto *red = new QNetworkAccessManager(this);
    QNetworkReply *respuesta = red->get(QNetworkRequest(direccion));
    connect(respuesta, &QNetworkReply::finished, this, [this, respuesta] {
        if (respuesta->error() == QNetworkReply::NoError)
            wbCorvena->setHtml(QString::fromUtf8(respuesta->readAll()));
        respuesta->deleteLater();
    });
}

// Looks up key clave under CONFIG, for example "URL_MANUAL" becomes "CONFIG/URL_MANUAL". A blank
// or invalid value only shows a message naming queEs and the key, such as "...dirección del manual
// de usuario (config.ini, sección CONFIG, clave URL_MANUAL)".
void TFBase::AbrirDireccion(const QString &clave, const QString &queEs)
{
    QSettings ini(RutaConfigIni(), QSettings::IniFormat);
    const QUrl direccion(ini.value(QStringLiteral("CONFIG/") + clave).toString().trimmed());
    if (direccion.isEmpty() || !direccion.isValid()) {
        mensajes_->ShowMensaje(QStringLiteral("No se ha configurado la dirección %1 (config.ini, sección CONFIG, clave %2)")
                                   .arg(queEs, clave));
        return;
    }
    QDesktopServices::openUrl(direccion);
}

// Matches the caption exactly, with no trimming, on top entries and one level of sub-entries,
// hidden ones included. Each top entry is checked before its own sub-entries, and the first match
// in menu order wins.
QAction *TFBase::EntradaMenu(const QString &caption) const
{
    for (QAction *superior : gmbPreviewMenu->actions()) {
        if (superior->text() == caption)
            return superior;
        if (QMenu *submenu = superior->menu())
            for (QAction *accion : submenu->actions())
                if (accion->text() == caption)
                    return accion;
    }
    return nullptr;
}

// A hidden top menu is skipped with all its sub-entries. With control_de_stock_en_articulos off,
// neither "Control Stock" nor "Movimiento entre Almacenes" is listed. Separators and the two
// hidden caption-less actions never appear in the list.
QList<QAction *> TFBase::EntradasVisibles() const
{
    QList<QAction *> visibles;
    for (QAction *superior : gmbPreviewMenu->actions()) {
        if (!superior->isVisible())
            continue;
        visibles << superior;
        if (QMenu *submenu = superior->menu())
            for (QAction *accion : submenu->actions())
                if (accion->isVisible() && !accion->isSeparator())
                    visibles << accion;
    }
    return visibles;
}

// cerrando_ is set before close(), so closeEvent lets this one close through instead of ignoring
// it.
void TFBase::QorButton1Click()
{
    if (mensajes_->ShowMensajeDLG(QStringLiteral("¿Desea finalizar la sesión?"))) {
        cerrando_ = true;
        close();
    }
}

void TFBase::imgSincronizarClick()
{
    if (auto *gestor = GestorCorreosDe(parametros_->GestorCorreosElectronicos))
        gestor->EnviarRecibirCorreosElectronicos();
}

// The collected errors are joined one per line and shown only when something other than whitespace
// remains.
void TFBase::imgWarningEmailsClick()
{
    if (auto *gestor = GestorCorreosDe(parametros_->GestorCorreosElectronicos)) {
        const QString errores = gestor->SErrores().join(QLatin1Char('\n'));
        if (!errores.trimmed().isEmpty())
            mensajes_->ShowError(errores);
    }
}

// Saves the window state, then passes nullptrs so the mail manager stops holding this window's
// widgets. It clears pcBase and releases the open frames last.
void TFBase::FormClose()
{
    QSettings ini(RutaConfigIni(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("CONFIG/MAXIMIZADA"), isMaximized() ? QStringLiteral("S") : QStringLiteral("N"));
    ini.setValue(QStringLiteral("CONFIG/MENU_RESUMEN"),
                 pnlMenuRapido->width() > 16 ? QStringLiteral("S") : QStringLiteral("N"));
    if (auto *gestor = GestorCorreosDe(parametros_->GestorCorreosElectronicos)) {
        gestor->AsignarComponentesStatusBar(nullptr, nullptr, nullptr, nullptr);
        gestor->AsignarRichEditor(nullptr);
    }
    if (parametros_->pcBase == avdpcBase)
        parametros_->pcBase = nullptr;
    LiberarFramesAbiertos();
}

void TFBase::LiberarFramesAbiertos()
{
    // Frames still open clean up as if closed (an edit frame releases its
    // locks), the newest first so that a frame goes before the one it hides.
    QList<QPointer<TFrFrmBase>> abiertos;
    // findChildren searches all descendants in creation order; prepend reverses that order so the
    // newest frame comes first.
    for (TFrFrmBase *frame : avdpcBase->findChildren<TFrFrmBase *>())
        abiertos.prepend(frame);
    // QPointer turns null when an earlier frame's Liberar has already deleted this one, so such a
    // frame is skipped.
    for (const QPointer<TFrFrmBase> &frame : abiertos)
        if (frame)
            frame->Liberar();
}

// Catches only std::exception and its subclasses, shown through MensajeDeExcepcion; any other
// thrown type goes on up.
void TFBase::EjecutarAccion(const std::function<void()> &accion)
{
    try {
        accion();
    } catch (const std::exception &e) {
        mensajes_->ShowError(MensajeDeExcepcion(e));
    }
}

// Any close that QorButton1Click did not start is refused. After FormClose, done(Accepted) ends
// the modal run with Accepted.
void TFBase::closeEvent(QCloseEvent *evento)
{
    if (!cerrando_) {
        evento->ignore(); // the window is left through "Finalizar Sesión"
        return;
    }
    FormClose();
    QDialog::closeEvent(evento);
    done(QDialog::Accepted);
}

// Left empty, so QDialog's default reject, which would close the dialog, never runs.
void TFBase::reject()
{
    // Escape does not end the session.
}
