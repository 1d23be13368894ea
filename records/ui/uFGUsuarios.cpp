/*
 * Builds the user edit page: login and password fields, state and till combos, a tab for linking
 * companies, and a tab of permission check boxes made from a fixed table. InicializaFrame creates
 * the user manager and wraps its two company lists in grid models. It then loads the tills and
 * either the available companies, for a new user, or the record handed over. Last, it ticks each
 * box unless the manager reports that screen denied. ComprobarAntesDeGuardar checks the companies,
 * the name and the password confirmation. It passes the names of the unticked boxes to the manager
 * before the save proceeds.
 */
#include "uFGUsuarios.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEnlaceWidgets.h"
#include "QorGUsuarios.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorPestanyaVinculos.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// One entry per permission box. Nombre becomes the box's objectName, and that is the name checked
// against the manager. Pestanya groups boxes into tabs in first-seen order, and Texto is the
// caption. Tab strings are compared exactly, trailing space included, so entries share a tab only
// when their strings match. The static table is built once, on the first call.
const QVector<TQorCasillaPermiso> &CasillasPermisos()
{
    static const QVector<TQorCasillaPermiso> casillas = {
        {"FHEmpresas", "Mantenimientos ", " Histórico Empresas"},
        {"FGEmpresas", "Mantenimientos ", "Gestión Empresas"},
        {"FHClientes", "Mantenimientos ", "Histórico Clientes"},
        {"FGClientes", "Mantenimientos ", "Gestión Clientes"},
        {"FHArticulos", "Mantenimientos ", "Histórico Artículos"},
        {"FGArticulos", "Mantenimientos ", "Gestión Artículos"},
        {"FHProveedores", "Mantenimientos ", "Histórico Proveedores"},
        {"FGProveedores", "Mantenimientos ", "Gestión Proveedores"},
        {"FGArticulosEstados", "Mantenimientos ", " Gestión Estados Artículos"},
        {"FGArticulosCategorias", "Mantenimientos ", " Gestión Categorías Artículos"},
        {"FGAlmacenes", "Mantenimientos ", " Gestión Almacenes"},
        {"FGTallas", "Mantenimientos ", " Gestión Tallas"},
        {"FGColores", "Mantenimientos ", " Gestión Colores"},
        {"FHMovimientoAlmacenes", "Control Stock ", " Histórico Movimiento entre Almacenes"},
        {"FGMovimientoAlmacenes", "Control Stock ", " Gestión Movimiento entre Almacenes"},
        {"FHPresupuestos", "Ventas ", " Histórico Presupuestos"},
        {"FGPresupuestos", "Ventas ", "Gestión Presupuestos"},
        {"FHAlbaranes", "Ventas ", "Histórico Albaranes"},
        {"FGAlbaranes", "Ventas ", "Gestión Albaranes"},
        {"FHFacturas", "Ventas ", "Histórico Facturas"},
        {"FGFacturas", "Ventas ", "Gestión Facturas"},
        {"FHFacturacionAutomatica", "Ventas ", "Facturación Automática"},
        {"FGSeries", "Ventas ", " Gestión Series"},
        {"FGFormasPago", "Ventas ", " Gestión Formas de Pago"},
        {"FGRecibos", "Ventas ", " Gestión Recibos"},
        {"FHFacturasPeriodicas", "Ventas ", "Histórico Facturas Periodicas"},
        {"FGFacturasPeriodicas", "Ventas ", "Gestión Facturas Periodicas"},
        {"FGPeriodicidades", "Ventas ", " Gestión Periodicidades"},
        {"FHGastosPeriodicos", "Compras ", " Histórico Gastos Periódicos"},
        {"FGGastosPeriodicos", "Compras ", "Gestión Gastos Periódicos"},
        {"FHFacturasGastos", "Compras ", "Histórico Facturas Gastos"},
        {"FGFacturasGastos", "Compras ", "Gestión Facturas Gastos"},
        {"FGCuentasCorreo", "Correo Electrónico ", " Gestión de Cuentas de Correo"},
        {"FEnvioEmails", "Correo Electrónico ", "Envío de Correos Electrónicos"},
        {"FHPlantillasEMails", "Correo Electrónico ", "Histórico Plantillas"},
        {"FGPlantillasEMails", "Correo Electrónico ", "Gestión Plantillas"},
        {"FIRentabilidad", "Informes ", " Rentabilidad"},
        {"FHUsuarios", "Administracion ", " Histórico Usuarios"},
        {"FGUsuarios", "Administracion ", "Gestión Usuarios"},
        {"FConfiguracion", "Administracion ", "Configuración"},
        {"FGestionBD", "Administracion ", "Gestión BD"},
        {"FGTPVCajas", "Administracion ", " Gestión Cajas T.P.V."},
        {"FGImpuestos", "Administracion ", " Gestión Impuestos"},
        {"FGRutasSistema", "Administracion ", " Gestión Rutas"},
        {"FGCopiaSeguridad", "Administracion ", "Copias de Seguridad"},
    };
    return casillas;
}

TFGUsuarios::TFGUsuarios(TQorParametros *parametro) : TQorPaginaFicha(parametro, QStringLiteral("FGUsuarios"))
{
    // Only the controls are made here; the manager and the data come in InicializaFrame.
    CrearControles();
}

void TFGUsuarios::CrearControles()
{
    const auto [capa, datos, rejilla] = CrearCuerpo(QStringLiteral("Gestión de usuarios"));
    usuario = ControlNombrado<QLineEdit>(datos, "usuario");
    calc_password = ControlNombrado<QLineEdit>(datos, "calc_password");
    confirmarcion_password = ControlNombrado<QLineEdit>(datos, "confirmarcion_password");
    // Never shown in clear, not even while typed.
    calc_password->setEchoMode(QLineEdit::Password);
    confirmarcion_password->setEchoMode(QLineEdit::Password);
    inactivo = ControlNombrado<TQorComboBox>(datos, "inactivo");
    ref_tpv_caja = ControlNombrado<TQorComboBox>(datos, "ref_tpv_caja");
    // Column c puts the label in grid column 2c and the control in 2c+1; these labels are plain
    // and unnamed.
    const auto par = [&](int fila, int columna, const QString &texto, QWidget *control) {
        rejilla->addWidget(new QLabel(texto, datos), fila, columna * 2);
        rejilla->addWidget(control, fila, columna * 2 + 1);
    };
    par(0, 0, QStringLiteral("Usuario"), usuario);
    par(0, 1, QStringLiteral("Estado"), inactivo);
    par(1, 0, QStringLiteral("Password"), calc_password);
    par(1, 1, QStringLiteral("Caja T.P.V."), ref_tpv_caja);
    // The confirmation takes row 2 alone, leaving column 1 empty.
    par(2, 0, QStringLiteral("Confirmar Password"), confirmarcion_password);

    avdpcBase = new QTabWidget(pnCentral);
    avdpcBase->setObjectName(QStringLiteral("avdpcBase"));
    // The companies tab is added first, so index 0 is the tab ComprobarAntesDeGuardar shows when
    // no company is linked.
    avdpcBase->addTab(CrearPestanyaEmpresas(), QStringLiteral("Empresas "));
    avdpcBase->addTab(CrearPestanyaPermisos(), QStringLiteral("Permisos "));
    capa->addWidget(avdpcBase, 1);

    pmTPVCajas = new QMenu(this);
    acGestionTPVCajas = AccionNombrada(pmTPVCajas, "acGestionTPVCajas", QStringLiteral("Gestión de T.P.V. Cajas"));
    connect(acGestionTPVCajas, &QAction::triggered, this, &TFGUsuarios::GestionTPVCajasClick);
    MenuContextual(ref_tpv_caja, pmTPVCajas);
}

QWidget *TFGUsuarios::CrearPestanyaEmpresas()
{
    // The helper returns both grids, their context menus and the tab widget; the grids and menus
    // are kept as members.
    const TQorPestanyaVinculos vinculos =
        CrearPestanyaVinculos(this, QStringLiteral("Empresas Disponibles"), "dbgEmpresasDisponibles",
                              QStringLiteral("Empresas Vinculadas"), "dbgEmpresasVinculadas");
    dbgEmpresasDisponibles = vinculos.Disponibles;
    dbgEmpresasVinculadas = vinculos.Vinculados;
    pmEmpresasDisponibles = vinculos.MenuDisponibles;
    pmEmpresasVinculadas = vinculos.MenuVinculados;
    // Insert actions go on the available companies' menu, and remove and default actions go on the
    // linked companies' menu.
    acInsertar = AccionNombrada(pmEmpresasDisponibles, "acInsertar", QStringLiteral("Insertar"));
    acInsertarTodas = AccionNombrada(pmEmpresasDisponibles, "acInsertarTodas", QStringLiteral("Insertar Todas"));
    acEliminar = AccionNombrada(pmEmpresasVinculadas, "acEliminar", QStringLiteral("Eliminar"));
    acEliminarTodas = AccionNombrada(pmEmpresasVinculadas, "acEliminarTodas", QStringLiteral("Eliminar Todas"));
    pmEmpresasVinculadas->addSeparator();
    acEmpresaPredefinida = AccionNombrada(pmEmpresasVinculadas, "acEmpresaPredefinida", QStringLiteral("Empresa Predefinida"));
    connect(acInsertar, &QAction::triggered, this, &TFGUsuarios::InsertarClick);
    connect(acInsertarTodas, &QAction::triggered, this, &TFGUsuarios::InsertarTodasClick);
    connect(acEliminar, &QAction::triggered, this, &TFGUsuarios::EliminarClick);
    connect(acEliminarTodas, &QAction::triggered, this, &TFGUsuarios::EliminarTodasClick);
    connect(acEmpresaPredefinida, &QAction::triggered, this, &TFGUsuarios::EmpresaPredefinidaClick);
    // A double click on an available company inserts the current row, as the menu's Insertar does.
    // The clicked index is not passed on.
    connect(dbgEmpresasDisponibles, &QTableView::doubleClicked, this, &TFGUsuarios::InsertarClick);
    return vinculos.Pestanya;
}

QWidget *TFGUsuarios::CrearPestanyaPermisos()
{
    tbsPremisos = new QTabWidget;
    tbsPremisos->setObjectName(QStringLiteral("tbsPremisos"));
    // Maps each tab caption to its page's layout, so each tab is made only once.
    QHash<QString, QVBoxLayout *> capas;
    for (const TQorCasillaPermiso &c : CasillasPermisos()) {
        const QString pestanya = QString::fromUtf8(c.Pestanya);
        if (!capas.contains(pestanya)) {
            auto *pagina = new QWidget;
            auto *capa = new QVBoxLayout(pagina);
            // The stretch goes in first and each box is inserted just before it, at count() - 1.
            // This keeps the boxes at the top in table order. With two boxes the count is 3, so
            // the third box goes at index 2.
            capa->addStretch();
            tbsPremisos->addTab(pagina, pestanya);
            capas.insert(pestanya, capa);
        }
        QVBoxLayout *capa = capas.value(pestanya);
        auto *casilla = new QCheckBox(QString::fromUtf8(c.Texto));
        casilla->setObjectName(QString::fromLatin1(c.Nombre));
        // The Tag lets CasillasDePermiso tell these boxes from any other check box on the page.
        casilla->setProperty("Tag", kTagPermiso);
        // Every box starts ticked; CargarPermisosEnFrame then sets each one from the manager.
        casilla->setChecked(true);
        capa->insertWidget(capa->count() - 1, casilla);
    }
    return tbsPremisos;
}

QList<QCheckBox *> TFGUsuarios::CasillasDePermiso() const
{
    QList<QCheckBox *> casillas;
    // findChildren looks through all descendants. A box with no Tag property reads as 0 through
    // toInt, so only boxes tagged 100 are kept.
    for (QCheckBox *casilla : findChildren<QCheckBox *>())
        if (casilla->property("Tag").toInt() == kTagPermiso)
            casillas << casilla;
    return casillas;
}

void TFGUsuarios::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("G. Usuarios");
    avdpcBase->setCurrentIndex(0);
    inactivo->Vaciar();
    // The entries' ids are 0 for Activo and 1 for Inactivo.
    inactivo->AddRegistro(QStringLiteral("Activo"), 0, true);
    inactivo->AddRegistro(QStringLiteral("Inactivo"), 1, true);
    inactivo->PosicionaEnRegistro(0);

    // The manager is made before the models, which wrap its EmpresasDisponibles and
    // EmpresasUsuario lists.
    GUsuario = new TQorGUsuarios(this, Parametro, EnlaceControles());
    dsEmpresasDisponibles = new TQorModeloListado(GUsuario->EmpresasDisponibles, QString(), this);
    ConfigurarGridListado(dbgEmpresasDisponibles, dsEmpresasDisponibles, {{QStringLiteral("nombre"), QStringLiteral("Empresa")}});
    dsEmpresasVinculadas = new TQorModeloListado(GUsuario->EmpresasUsuario, QStringLiteral("predeterminada"), this);
    ConfigurarGridListado(dbgEmpresasVinculadas, dsEmpresasVinculadas,
                          {{QStringLiteral("calc_empresa"), QStringLiteral("Empresa")},
                           {QStringLiteral("predeterminada"), QStringLiteral("Predefinida")}});

    // The loader must exist before CargarCajas uses it.
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargarCajas();

    // An id of zero or less is a new user, and only the available companies are loaded. Otherwise
    // the record is loaded, and a missing record is reported with a message. The confirmation
    // field is then given the loaded password, so an unchanged password passes the match check on
    // save.
    if (IdRegistroTraspasado() <= 0) {
        GUsuario->CargarEmpresasDisponibles();
    } else {
        CargarRegistroTraspasado(TQorAvisoNoEncontrado::Mensaje);
        confirmarcion_password->setText(calc_password->text());
    }
    // Runs for new and loaded users alike, after any record is loaded, so the boxes reflect the
    // manager's denials.
    CargarPermisosEnFrame();
    tbsPremisos->setCurrentIndex(0);
    avdpcBase->setCurrentIndex(0);
    inactivo->setFocus();
    FrameInicializado = true;
}

void TFGUsuarios::CargarCajas()
{
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("SIN ASIGNAR");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->CargarComboBox(wvCCB_TPV_Cajas, ref_tpv_caja, ref_tpv_caja->GetId());
}

void TFGUsuarios::CargarPermisosEnFrame()
{
    // A box is ticked unless the manager reports its screen name denied.
    for (QCheckBox *casilla : CasillasDePermiso())
        casilla->setChecked(!GUsuario->PermisoDenegado(casilla->objectName()));
}

void TFGUsuarios::DestruyeFrame()
{
    LiberarYOlvidar(GUsuario);
    LiberarYOlvidar(CargaComboBox);
}

TPSBaseRegistros *TFGUsuarios::Gestor() const { return GUsuario; }

bool TFGUsuarios::ComprobarAntesDeGuardar()
{
    // The checks run in order: company, name, password match. The first one that fails stops the
    // save, and ObtenerPermisos is not called.
    if (GUsuario->EmpresasUsuario->IsEmpty()) {
        MostrarNotificacion(QStringLiteral("El usuario debe tener alguna empresa asignada"));
        avdpcBase->setCurrentIndex(0);
        return false;
    }
    if (!TextoRequerido(usuario, QStringLiteral("Debe indicar un nombre de usuario")))
        return false;
    if (calc_password->text() != confirmarcion_password->text()) {
        MostrarNotificacion(QStringLiteral("El password no coincide con su confirmación"));
        calc_password->setFocus();
        return false;
    }
    // Only when every check has passed are the unticked boxes' names collected and handed to the
    // manager, so they go into the record.
    QStringList denegadas;
    for (QCheckBox *casilla : CasillasDePermiso())
        if (!casilla->isChecked())
            denegadas << casilla->objectName();
    GUsuario->ObtenerPermisos(denegadas);
    return true;
}

QString TFGUsuarios::DescripcionGuardada() const { return usuario->text(); }

void TFGUsuarios::InsertarClick()
{
    // With no available company nothing happens; otherwise the current row's id is linked.
    if (GUsuario->EmpresasDisponibles->IsEmpty())
        return;
    GUsuario->InsertarEmpresaUsuario(GUsuario->EmpresasDisponibles->FieldByName(QStringLiteral("id")).AsInteger());
}

void TFGUsuarios::InsertarTodasClick()
{
    // Each round moves to the first available company and inserts it. The loop counts on an insert
    // taking that row out of the available list. If the count does not drop, the loop ends. For
    // example, with 3 available the counts go 3, 2, 1, 0.
    while (!GUsuario->EmpresasDisponibles->IsEmpty()) {
        GUsuario->EmpresasDisponibles->First();
        const int antes = GUsuario->EmpresasDisponibles->RecordCount();
        InsertarClick();
        if (GUsuario->EmpresasDisponibles->RecordCount() >= antes)
            break;   // nothing more could be linked
    }
}

void TFGUsuarios::EliminarClick()
{
    if (GUsuario->EmpresasUsuario->IsEmpty())
        return;
    // The current linked company is unlinked only after the user confirms.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea desvincular la empresa seleccionada?")))
        GUsuario->EliminarEmpresaUsuario();
}

void TFGUsuarios::EliminarTodasClick()
{
    if (GUsuario->EmpresasUsuario->IsEmpty())
        return;
    // One confirmation covers every company. Then the first linked company is removed, again and
    // again, until the list is empty.
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea desvincular todas las empresas?")))
        return;
    while (!GUsuario->EmpresasUsuario->IsEmpty()) {
        GUsuario->EmpresasUsuario->First();
        GUsuario->EliminarEmpresaUsuario();
    }
}

void TFGUsuarios::EmpresaPredefinidaClick() { GUsuario->MarcarEmpresaComoPredeterminada(); }

void TFGUsuarios::GestionTPVCajasClick()
{
    // The tills are loaded again only when the dialog reports true, keeping the current selection.
    if (MuestraForm(Parametro, QStringLiteral("FGTPVCajas")))
        CargarCajas();
}
