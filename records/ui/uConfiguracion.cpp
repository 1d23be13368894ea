/*
 * The system configuration page. It builds a system tab (paths, taxes, printers, web server), a
 * tab of switches, and a code-protected parameters tab. It loads them from the tax, Apache and
 * system-configuration objects in InicializaFrame and writes everything back on Aceptar. A switch
 * is any QCheckBox whose "Tag" property is kTagSwitch or kTagSwitchMovil; Interruptores finds them
 * by that tag, so loading and saving work from object names without a fixed list. The record
 * objects exist only between InicializaFrame and DestruyeFrame, and every handler that uses them
 * relies on that. PermitirPestanya reverts each change to a protected tab until the access code is
 * accepted.
 */
#include "uConfiguracion.h"

#include "QorCabecera.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorPanelImportaciones.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorGApache.h"
#include "QorGImpuestos.h"
#include "QorGRegistrosBasicos.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorImpresoraCups.h"
#include "QorTituloPagina.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keeps only lines with non-space text and joins them with newlines. An all-blank or empty list
// gives an empty string, which the callers use to skip showing a message.
QString SinLineasVacias(const QStringList &lineas)
{
    QStringList resultado;
    for (const QString &linea : lineas)
        if (!linea.trimmed().isEmpty())
            resultado << linea;
    return resultado.join(QLatin1Char('\n'));
}

} // namespace

// Being a static std::function, the printer source can be replaced; CargarImpresoras treats an
// empty function as no printers installed.
std::function<QStringList()> TFrConfiguracion::ImpresorasInstaladas = [] { return ImpresorasDelSistema(); };

TFrConfiguracion::TFrConfiguracion(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FConfiguracion"));
    configuracion_ = std::make_unique<TQorConfiguracionSistema>(parametro);
    // The constructor only builds controls; nothing is read from the database until
    // InicializaFrame.
    CrearControles();
}

TFrConfiguracion::~TFrConfiguracion() = default;

// ------------------------------------------------------------ controls ---

void TFrConfiguracion::CrearControles()
{
    // The Aceptar button is added only when the top panel has a horizontal layout. It is then
    // moved to sit just before tbSalir.
    if (auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout())) {
        TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
        tbAceptar = cabecera.AgregarBoton("tbAceptar", QStringLiteral("Aceptar"));
        capa->removeWidget(tbAceptar);
        capa->insertWidget(capa->indexOf(tbSalir), tbAceptar);
    }
    connect(tbAceptar, &QToolButton::clicked, this, &TFrConfiguracion::tbAceptarClick);
    // Any earlier handler this frame had on tbSalir is dropped, so a click runs only tbSalirClick.
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFrConfiguracion::tbSalirClick);

    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(20, 10, 20, 10);
    AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Configuración"));

    avdpcBase = ControlNombrado<QTabWidget>(pnCentral, "avdpcBase");
    auto *sistema = new QWidget;
    sistema->setObjectName(QStringLiteral("tsSistema"));
    auto *capaSistema = new QVBoxLayout(sistema);
    avdpcSistema = ControlNombrado<QTabWidget>(sistema, "avdpcSistema");
    avdpcSistema->addTab(CrearPestanyaConfiguracion(), QStringLiteral("Configuración "));
    avdpcSistema->addTab(CrearPestanyaInterruptores(), QStringLiteral("Parametros "));
    capaSistema->addWidget(avdpcSistema);
    avdpcBase->addTab(sistema, QStringLiteral("Sistema "));
    avdpcBase->addTab(CrearPestanyaProtegida(), QStringLiteral("Parametros "));
    capa->addWidget(avdpcBase, 1);

    // The protected tab opens only with the access code; any other change is free.
    connect(avdpcBase, &QTabWidget::currentChanged, this, [this](int indice) {
        // Index 1 is the protected tab in both tab widgets. The last index that was allowed is
        // remembered so PermitirPestanya can switch back to it.
        if (PermitirPestanya(avdpcBase, indice, 1))
            pestanyaBase_ = indice;
    });
    // avdpcParametros already exists here because CrearPestanyaProtegida ran above; connecting
    // before that call would use a null pointer.
    connect(avdpcParametros, &QTabWidget::currentChanged, this, [this](int indice) {
        if (PermitirPestanya(avdpcParametros, indice, 1))
            pestanyaParametros_ = indice;
    });
}

// Builds a one-action context menu owned by the frame: the menu gets `nombre`, the action gets
// `nombre` + "Gestion", and MenuContextual attaches the menu to `control`.
QMenu *TFrConfiguracion::MenuGestion(QWidget *control, const char *nombre, const QString &texto,
                                     void (TFrConfiguracion::*accion)())
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(nombre));
    QAction *item = menu->addAction(texto, this, accion);
    item->setObjectName(QString::fromLatin1(nombre) + QStringLiteral("Gestion"));
    MenuContextual(control, menu);
    return menu;
}

QWidget *TFrConfiguracion::CrearPestanyaConfiguracion()
{
    auto *pestanya = new QWidget;
    pestanya->setObjectName(QStringLiteral("tsConfiguracion"));
    auto *rejilla = new QGridLayout(pestanya);

    auto *rutas = new QGroupBox(QStringLiteral("Rutas Sistema"), pestanya);
    auto *capaRutas = new QVBoxLayout(rutas);
    dbgRutasSistema = ControlNombrado<QTableView>(rutas, "dbgRutasSistema");
    dbgRutasSistema->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRutasSistema->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRutasSistema->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRutasSistema->verticalHeader()->hide();
    dbgRutasSistema->horizontalHeader()->setStretchLastSection(true);
    // A double click on a path row opens the same path management as the context menu.
    connect(dbgRutasSistema, &QTableView::doubleClicked, this, [this] { GestionRutasSistemaClick(); });
    pmRutasSistema = MenuGestion(dbgRutasSistema, "pmRutasSistema", QStringLiteral("Gestión Rutas Sistema"),
                                 &TFrConfiguracion::GestionRutasSistemaClick);
    capaRutas->addWidget(dbgRutasSistema);
    rejilla->addWidget(rutas, 0, 0, 1, 2);

    auto *impuestos = new QGroupBox(QStringLiteral("Impuestos"), pestanya);
    auto *capaImpuestos = new QFormLayout(impuestos);
    descripcion_impuesto = ControlNombrado<QLineEdit>(impuestos, "descripcion_impuesto");
    descripcion_impuesto->setMaxLength(20);
    simbolo_moneda = ControlNombrado<QLineEdit>(impuestos, "simbolo_moneda");
    simbolo_moneda->setMaxLength(10);
    ref_tipoporcen = ControlNombrado<TQorComboBox>(impuestos, "ref_tipoporcen");
    pmImpuestos = MenuGestion(ref_tipoporcen, "pmImpuestos", QStringLiteral("Gestión Impuestos"),
                              &TFrConfiguracion::GestionImpuestosClick);
    capaImpuestos->addRow(QStringLiteral("Descripcion"), descripcion_impuesto);
    capaImpuestos->addRow(QStringLiteral("Simbolo"), simbolo_moneda);
    capaImpuestos->addRow(QStringLiteral("% Impuestos activos"), ref_tipoporcen);
    rejilla->addWidget(impuestos, 1, 0);

    auto *impresoras = new QGroupBox(QStringLiteral("Impresoras"), pestanya);
    auto *capaImpresoras = new QFormLayout(impresoras);
    cbImpresora = ControlNombrado<TQorComboBox>(impresoras, "cbImpresora");
    ref_impresoras_tickets = ControlNombrado<TQorComboBox>(impresoras, "ref_impresoras_tickets");
    pmImpresorasTickets = MenuGestion(ref_impresoras_tickets, "pmImpresorasTickets",
                                      QStringLiteral("Gestión de Impresoras de Tickets"),
                                      &TFrConfiguracion::GestionImpresorasTicketsClick);
    capaImpresoras->addRow(QStringLiteral("Predeterminada"), cbImpresora);
    capaImpresoras->addRow(QStringLiteral("Ticketera"), ref_impresoras_tickets);
    rejilla->addWidget(impresoras, 1, 1);

    auto *apache = new QGroupBox(QStringLiteral("Servidor Web"), pestanya);
    auto *capaApache = new QVBoxLayout(apache);
    cbDatosApache = ControlNombrado<QCheckBox>(apache, "cbDatosApache");
    cbDatosApache->setText(QStringLiteral("Datos Apache"));
    capaApache->addWidget(cbDatosApache);
    pnApache = ControlNombrado<QWidget>(apache, "pnApache");
    auto *formApache = new QFormLayout(pnApache);
    servidor_apache = ControlNombrado<QLineEdit>(pnApache, "servidor_apache");
    servidor_apache->setMaxLength(200);
    servicio_apache = ControlNombrado<QLineEdit>(pnApache, "servicio_apache");
    servicio_apache->setMaxLength(200);
    usuario_apache = ControlNombrado<QLineEdit>(pnApache, "usuario_apache");
    usuario_apache->setMaxLength(50);
    calc_password_apache = ControlNombrado<QLineEdit>(pnApache, "calc_password_apache");
    calc_password_apache->setEchoMode(QLineEdit::Password);
    // tbPortapapeles is labelled and wired as the web service restart button.
    tbPortapapeles = ControlNombrado<QToolButton>(pnApache, "tbPortapapeles");
    tbPortapapeles->setText(QStringLiteral("Reiniciar Servicio"));
    formApache->addRow(QStringLiteral("Servidor"), servidor_apache);
    formApache->addRow(QStringLiteral("Nombre Servicio"), servicio_apache);
    formApache->addRow(QStringLiteral("Usuario"), usuario_apache);
    formApache->addRow(QStringLiteral("Password"), calc_password_apache);
    formApache->addRow(tbPortapapeles);
    capaApache->addWidget(pnApache);
    // The server fields start hidden and then follow the checkbox through toggled. CargarApache
    // also sets visibility directly, which covers a setChecked that leaves the state unchanged and
    // so emits no toggled.
    pnApache->hide();
    connect(cbDatosApache, &QCheckBox::toggled, pnApache, &QWidget::setVisible);
    connect(tbPortapapeles, &QToolButton::clicked, this, &TFrConfiguracion::ReiniciarServicioClick);
    rejilla->addWidget(apache, 2, 0, 1, 2);
    rejilla->setRowStretch(0, 1);
    return pestanya;
}

// The tag is what makes Interruptores treat the box as a switch. The box is added to the parent's
// layout only if one exists, so callers create the layout first, as grupo does.
QCheckBox *TFrConfiguracion::Interruptor(QWidget *padre, const char *nombre, const QString &texto, int tag)
{
    auto *casilla = ControlNombrado<QCheckBox>(padre, nombre);
    casilla->setText(texto);
    casilla->setProperty("Tag", tag);
    if (padre->layout())
        padre->layout()->addWidget(casilla);
    return casilla;
}

QWidget *TFrConfiguracion::CrearPestanyaInterruptores()
{
    auto *pestanya = new QWidget;
    pestanya->setObjectName(QStringLiteral("tsParametrosSistema"));
    auto *rejilla = new QGridLayout(pestanya);
    // Each group box gets its vertical layout here, before Interruptor adds boxes to it.
    const auto grupo = [&](const QString &titulo, int fila, int columna) {
        auto *caja = new QGroupBox(titulo, pestanya);
        new QVBoxLayout(caja);
        rejilla->addWidget(caja, fila, columna);
        return caja;
    };

    QGroupBox *articulos = grupo(QStringLiteral(" Artículos "), 0, 0);
    Interruptor(articulos, "control_de_stock_en_articulos", QStringLiteral(" Control de Stock"), kTagSwitch);
    Interruptor(articulos, "tallas_en_articulos", QStringLiteral("Tallas"), kTagSwitch);
    Interruptor(articulos, "colores_en_articulos", QStringLiteral("Colores"), kTagSwitch);
    Interruptor(articulos, "generar_codigos_barras_nuevos_articulos",
                QStringLiteral("Generar códigos de barras en nuevos artículos"), kTagSwitch);
    Interruptor(articulos, "tarifas_en_articulos", QStringLiteral("Tarifas"), kTagSwitch);

    QGroupBox *clientes = grupo(QStringLiteral(" Clientes "), 1, 0);
    Interruptor(clientes, "validar_clientes", QStringLiteral(" Validar clientes"), kTagSwitch);

    QGroupBox *ventas = grupo(QStringLiteral(" Ventas "), 0, 1);
    Interruptor(ventas, "descuento_global_sobre_importe_neto", QStringLiteral(" Descuento global sobre importe neto"),
                kTagSwitchMovil);
    activar_mesas_en_tpv = Interruptor(ventas, "activar_mesas_en_tpv", QStringLiteral("Activar mesas"), kTagSwitchMovil);
    // The tables combo and the kitchen printers label and combo sit in the sales group under the
    // tables switch.
    cbMesas_TPV = ControlNombrado<TQorComboBox>(ventas, "cbMesas_TPV");
    ventas->layout()->addWidget(cbMesas_TPV);
    pmMesas = MenuGestion(cbMesas_TPV, "pmMesas", QStringLiteral("Gestión Mesas"), &TFrConfiguracion::GestionMesasClick);
    lbImpresorasComandas = new QLabel(QStringLiteral("Impresoras Comandas: "), ventas);
    lbImpresorasComandas->setObjectName(QStringLiteral("lbImpresorasComandas"));
    ventas->layout()->addWidget(lbImpresorasComandas);
    cbImpresorasComandas = ControlNombrado<TQorComboBox>(ventas, "cbImpresorasComandas");
    ventas->layout()->addWidget(cbImpresorasComandas);
    pmImpresorasComandas = MenuGestion(cbImpresorasComandas, "pmImpresorasComandas",
                                       QStringLiteral("Gestión de Impresoras de Comandas"),
                                       &TFrConfiguracion::GestionImpresorasComandasClick);
    // These three stay hidden until the tables switch is on.
    for (QWidget *w : {static_cast<QWidget *>(cbMesas_TPV), static_cast<QWidget *>(lbImpresorasComandas),
                       static_cast<QWidget *>(cbImpresorasComandas)})
        w->hide();
    // Tables and kitchen printers are reloaded only when the switch turns on, keeping their
    // current selections. Visibility follows the switch either way.
    connect(activar_mesas_en_tpv, &QCheckBox::toggled, this, [this](bool marcada) {
        if (marcada)
            CargarMesasYComandas();
        MostrarMesas();
    });

    QGroupBox *movil = grupo(QStringLiteral(" Módulo Movil "), 1, 1);
    Interruptor(movil, "permitir_aplicar_irpf_en_tpv", QStringLiteral("Permitir aplicar retención IRPF desde TPV"),
                kTagSwitchMovil);
    Interruptor(movil, "activar_lector_codigo_barras", QStringLiteral("Activar lector código de barras"),
                kTagSwitchMovil);

    QGroupBox *gastos = grupo(QStringLiteral(" Gastos "), 2, 0);
    Interruptor(gastos, "alta_articulos_en_facturas_gastos", QStringLiteral("Alta de nuevos articulos en facturas de gastos"),
                kTagSwitchMovil);
    Interruptor(gastos, "imprimir_etiquetas_de_nuevos_articulos", QStringLiteral("Imprimir etiquetas de nuevos articulos"),
                kTagSwitchMovil);
    // Stretching the empty row 3 keeps the groups in rows 0 to 2 at the top.
    rejilla->setRowStretch(3, 1);
    return pestanya;
}

QWidget *TFrConfiguracion::CrearPestanyaProtegida()
{
    auto *pestanya = new QWidget;
    pestanya->setObjectName(QStringLiteral("tsParametros"));
    auto *capa = new QVBoxLayout(pestanya);
    avdpcParametros = ControlNombrado<QTabWidget>(pestanya, "avdpcParametros");
    capa->addWidget(avdpcParametros);

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto *rejilla = new QGridLayout(general);
    auto *prestashop = new QGroupBox(QStringLiteral(" PrestaShop "), general);
    new QVBoxLayout(prestashop);
    Interruptor(prestashop, "MarcaDeAguaEnImagenesPrestaShop", QStringLiteral(" Insertar Marca de agua en imagenes"),
                kTagSwitch);
    rejilla->addWidget(prestashop, 0, 0);
    auto *quorvel = new QGroupBox(QStringLiteral(" Versión Quorvel "), general);
    new QVBoxLayout(quorvel);
    Interruptor(quorvel, "version_quorvel", QStringLiteral(" El programa se adaptara a la version de Quorvel"),
                kTagSwitchMovil);
    rejilla->addWidget(quorvel, 0, 1);

    // The imports, with their " Datos a Importar ESTPV " choices saved as switches.
    pnImportaciones_ = new TQorPanelImportaciones(Parametro, general);
    rejilla->addWidget(pnImportaciones_, 1, 0, 1, 2);
    rejilla->setRowStretch(2, 1);
    avdpcParametros->addTab(general, QStringLiteral(" General "));
    return pestanya;
}

QList<QCheckBox *> TFrConfiguracion::Interruptores() const
{
    QList<QCheckBox *> casillas;
    // findChildren searches the whole object tree of the frame. That includes the protected tab
    // and the imports panel, and it finds boxes whether or not their tab has been shown.
    for (QCheckBox *casilla : findChildren<QCheckBox *>()) {
        const int tag = casilla->property("Tag").toInt();
        if (tag == kTagSwitch || tag == kTagSwitchMovil)
            casillas << casilla;
    }
    return casillas;
}

// ---------------------------------------------------------------- life ---

void TFrConfiguracion::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("Configuración");
    {
        // Signals are blocked while both tab widgets return to their first tab, so the
        // currentChanged handlers do not run during initialisation.
        const QSignalBlocker b1(avdpcBase), b2(avdpcSistema);
        avdpcBase->setCurrentIndex(0);
        avdpcSistema->setCurrentIndex(0);
    }
    // CargaComboBox has to exist before CargarImpresoras and the tables switch handler use it.
    CargaComboBox = new TQorCargaComboBox(this, Parametro);

    GImpuestos = new TQorGImpuestos(this, Parametro);
    CargarImpuestos();

    GRutasSistema = new TQorGRegistrosBasicos(this, Parametro, TQorTipoRegistroBasico::wvRB_Rutas_Sistema);
    GRutasSistema->CargarRegistros();
    ConfigurarGridListado(dbgRutasSistema, GRutasSistema->dsRegistros,
                          {{QStringLiteral("descripcion"), QStringLiteral("Tipo")},
                           {QStringLiteral("ruta"), QStringLiteral("Ruta")}});

    GApache = new TQorGApache(this, Parametro);
    CargarApache();
    // CargarParametros only ticks boxes. Ticking the tables switch here fires its toggled handler,
    // which loads and shows the tables controls.
    CargarParametros();
    CargarImpresoras();
    // This call covers the case where the tables switch stays off and no toggled signal fires.
    MostrarMesas();
    FrameInicializado = true;
}

void TFrConfiguracion::DestruyeFrame()
{
    // The grid's model is detached before GRutasSistema, whose dsRegistros the grid shows, is
    // deleted.
    if (dbgRutasSistema)
        dbgRutasSistema->setModel(nullptr);
    delete GRutasSistema;
    GRutasSistema = nullptr;
    delete GImpuestos;
    GImpuestos = nullptr;
    delete GApache;
    GApache = nullptr;
    if (CargaComboBox) {
        // Liberar is called before the loader is deleted; each pointer is nulled so a second call
        // does nothing.
        CargaComboBox->Liberar();
        delete CargaComboBox;
        CargaComboBox = nullptr;
    }
}

// -------------------------------------------------------------- loads ---

void TFrConfiguracion::CargarImpuestos()
{
    GImpuestos->CargarRegistro();
    descripcion_impuesto->setText(GImpuestos->SDescripcion.SValor);
    simbolo_moneda->setText(GImpuestos->SSimbolo_Moneda.SValor);
    // The combo is refilled with the rates in force today. The first one is selected, then the one
    // flagged as default if any; when several are flagged, the last one wins. With no rate in
    // force the combo stays empty.
    ref_tipoporcen->Vaciar();
    const QList<TQorTipoImpuestoVigente> vigentes = GImpuestos->TiposVigentes(QDate::currentDate());
    int predeterminado = -1;
    for (const TQorTipoImpuestoVigente &t : vigentes) {
        ref_tipoporcen->AddRegistro(t.Cantidad, t.Ref_TipoPorcen, true);
        if (t.Predeterminado)
            predeterminado = t.Ref_TipoPorcen;
    }
    if (!vigentes.isEmpty()) {
        ref_tipoporcen->setCurrentIndex(0);
        if (predeterminado >= 0)
            ref_tipoporcen->PosicionaEnRegistro(predeterminado);
    }
}

void TFrConfiguracion::CargarApache()
{
    GApache->CargarRegistro();
    cbDatosApache->setChecked(GApache->BCalc_Activo.BValor);
    pnApache->setVisible(cbDatosApache->isChecked());
    servidor_apache->setText(GApache->SServidor.SValor);
    servicio_apache->setText(GApache->SServicio.SValor);
    usuario_apache->setText(GApache->SUsuario.SValor);
    calc_password_apache->setText(GApache->SCalc_Password.SValor);
}

void TFrConfiguracion::CargarParametros()
{
    // Switches are matched by object name; names in the list without a matching box on the page
    // are ignored.
    const QStringList activos = configuracion_->ParametrosActivos();
    for (QCheckBox *casilla : Interruptores())
        if (activos.contains(casilla->objectName()))
            casilla->setChecked(true);
}

void TFrConfiguracion::CargarImpresoras()
{
    cbImpresora->Vaciar();
    // A blank entry with id -1 stands for no default printer. Installed printers get their
    // position as id, so three printers get 0, 1 and 2.
    cbImpresora->AddRegistro(QString(), -1, true);
    const QStringList impresoras = ImpresorasInstaladas ? ImpresorasInstaladas() : QStringList();
    for (int i = 0; i < impresoras.size(); ++i)
        cbImpresora->AddRegistro(impresoras.at(i), i, true);

    // With BPrimerRegistro set, the ticket combo gets a blank first entry with id -1. The flag is
    // cleared afterwards so later loads, such as tables and kitchen printers, do not add one.
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QString();
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->CargarComboBox(wvCBB_Impresoras_Tickets, ref_impresoras_tickets, -1000);
    CargaComboBox->BPrimerRegistro = false;

    const QString predeterminada = Parametro->DatosImpresoras.Predeterminada;
    // The default printer is matched by its text. When none is stored or it is no longer
    // installed, the blank entry is chosen.
    if (predeterminada.isEmpty() || !cbImpresora->PosicionaEnRegistro(predeterminada))
        cbImpresora->PosicionaEnRegistro(-1);
    ref_impresoras_tickets->PosicionaEnRegistro(Parametro->DatosImpresoras.Ref_Impresora_Tickets);
}

void TFrConfiguracion::CargarMesasYComandas()
{
    // The current ids are read before reloading and passed back, so a refill keeps the selection.
    const int mesa = cbMesas_TPV->GetId();
    const int comanda = cbImpresorasComandas->GetId();
    try {
        CargaComboBox->CargarComboBox(wvCBB_Mesas_Locales, cbMesas_TPV, mesa);
        CargaComboBox->CargarComboBox(wvCBB_Impresoras_Comandas, cbImpresorasComandas, comanda);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrConfiguracion::MostrarMesas()
{
    const bool visibles = activar_mesas_en_tpv->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(cbMesas_TPV), static_cast<QWidget *>(lbImpresorasComandas),
                       static_cast<QWidget *>(cbImpresorasComandas)})
        w->setVisible(visibles);
}

// ---------------------------------------------------------- protected tab ---

bool TFrConfiguracion::PermitirPestanya(QTabWidget *pestanyas, int indice, int protegida)
{
    // Only the index `protegida` is guarded. While abriendoProtegida_ is set, the accepted change
    // made below passes straight through.
    if (indice != protegida || abriendoProtegida_)
        return true;
    // The tab widget has already switched: put the tab back before anything is
    // painted, so the protected page stays unseen while the code is asked and
    // after a wrong one.
    {
        const QSignalBlocker bloqueo(pestanyas);
        pestanyas->setCurrentIndex(pestanyas == avdpcBase ? pestanyaBase_ : pestanyaParametros_);
    }
    QInputDialog dialogo(this);
    dialogo.setObjectName(QStringLiteral("dlgCodigoAcceso"));
    dialogo.setWindowTitle(QStringLiteral("Parametros"));
    dialogo.setLabelText(QStringLiteral("Introduzca contraseña"));
    dialogo.setTextEchoMode(QLineEdit::Password);
    dialogo.setTextValue(QString());
    const bool aceptado = EjecutarDialogoModal(dialogo) == QDialog::Accepted;
    // A cancelled dialog or a wrong code leaves the tab widget on the tab it was reverted to.
    if (aceptado && configuracion_->CodigoAccesoCorrecto(dialogo.textValue())) {
        // The change goes through now, with its signal, as any other tab change.
        abriendoProtegida_ = true;
        const auto fin = qScopeGuard([this] { abriendoProtegida_ = false; });
        // This re-enters the currentChanged handler. PermitirPestanya returns true there because
        // of the flag, so the handler stores the protected index.
        pestanyas->setCurrentIndex(protegida);
    }
    // The original change is always refused: either it was reverted, or the nested change above
    // has already stored the index.
    return false;
}

// -------------------------------------------------------------- actions ---

void TFrConfiguracion::PasarApacheAlRegistro()
{
    // Server, service and user are trimmed; the password is stored exactly as typed.
    GApache->BCalc_Activo.BValor = cbDatosApache->isChecked();
    GApache->SServidor.SValor = servidor_apache->text().trimmed();
    GApache->SServicio.SValor = servicio_apache->text().trimmed();
    GApache->SUsuario.SValor = usuario_apache->text().trimmed();
    GApache->SCalc_Password.SValor = calc_password_apache->text();
}

void TFrConfiguracion::tbAceptarClick()
{
    GImpuestos->SDescripcion.SValor = descripcion_impuesto->text();
    GImpuestos->SSimbolo_Moneda.SValor = simbolo_moneda->text();
    PasarApacheAlRegistro();

    // Guardar receives two lists: `mostrados` names every switch on the page, and `activos` only
    // the ticked ones, flagged 1 when tagged kTagSwitchMovil and 0 otherwise.
    QStringList mostrados;
    QList<TQorInterruptor> activos;
    for (QCheckBox *casilla : Interruptores()) {
        mostrados << casilla->objectName();
        if (casilla->isChecked())
            activos << TQorInterruptor{casilla->objectName(),
                                       casilla->property("Tag").toInt() == kTagSwitchMovil ? 1 : 0};
    }
    if (!configuracion_->Guardar(*GImpuestos, *GApache, mostrados, activos)) {
        GMensajes->ShowError(QStringLiteral("No se ha podido guardar la configuración:\n") +
                             configuracion_->Errores.join(QLatin1Char('\n')));
        // What the records think they stored was rolled back: read it again
        // (the page's controls keep what the user typed).
        try {
            GImpuestos->CargarRegistro();
            GApache->CargarRegistro();
        } catch (const std::exception &error) {
            GMensajes->ShowError(MensajeDeExcepcion(error));
        }
        return;
    }
    // Printers are saved only after the main save succeeds. A negative combo id becomes an empty
    // printer name or -1 for the ticket printer.
    const int ticket = ref_impresoras_tickets->GetId();
    if (!configuracion_->GuardarImpresoras(cbImpresora->GetId() < 0 ? QString() : cbImpresora->GetTexto(),
                                           ticket < 0 ? -1 : ticket)) {
        GMensajes->ShowError(configuracion_->Errores.join(QLatin1Char('\n')));
        return;
    }
    // The frame closes only when both saves succeed; on any failure it stays open with the user's
    // input.
    CerrarFrame();
}

void TFrConfiguracion::ReiniciarServicioClick()
{
    PasarApacheAlRegistro();
    // The service restart is attempted only after the settings on screen have been stored.
    if (!GApache->GuardarRegistro()) {
        // A refusal (another station changed the settings too) is a notice.
        if (const QString rechazo = SinLineasVacias(GApache->Mensajes); !rechazo.isEmpty())
            GMensajes->ShowMensaje(rechazo);
        if (const QString errores = SinLineasVacias(GApache->Errores); !errores.isEmpty())
            GMensajes->ShowError(errores);
        return;
    }
    GApache->ReiniciarServicio();
    // Messages and errors from the restart are shown separately, without blank lines, and only
    // when non-empty.
    const QString mensajes = SinLineasVacias(GApache->Mensajes);
    if (!mensajes.isEmpty())
        GMensajes->ShowMensaje(mensajes);
    const QString errores = SinLineasVacias(GApache->Errores);
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

void TFrConfiguracion::GestionImpuestosClick()
{
    // The combo is refilled once MuestraForm returns. A load failure is shown instead of escaping
    // the slot.
    MuestraForm(Parametro, QStringLiteral("FGImpuestos"));
    try {
        CargarImpuestos();
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrConfiguracion::GestionRutasSistemaClick()
{
    MuestraForm(Parametro, QStringLiteral("FGRutasSistema"));
    try {
        GRutasSistema->CargarRegistros();
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrConfiguracion::GestionImpresorasTicketsClick()
{
    MuestraForm(Parametro, QStringLiteral("FGImpresorasTickets"));
    // Passing the current id keeps the chosen ticket printer through the refill.
    const int actual = ref_impresoras_tickets->GetId();
    try {
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QString();
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->CargarComboBox(wvCBB_Impresoras_Tickets, ref_impresoras_tickets, actual);
        CargaComboBox->BPrimerRegistro = false;
    } catch (const std::exception &error) {
        // The blank-first flag is cleared on failure too, so later combo loads do not gain a blank
        // entry.
        CargaComboBox->BPrimerRegistro = false;
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrConfiguracion::GestionMesasClick()
{
    // Tables and kitchen printers are both reloaded after either management form, keeping their
    // current selections.
    MuestraForm(Parametro, QStringLiteral("FGMesasLocales"));
    CargarMesasYComandas();
}

void TFrConfiguracion::GestionImpresorasComandasClick()
{
    MuestraForm(Parametro, QStringLiteral("FGImpresorasComandas"));
    CargarMesasYComandas();
}
