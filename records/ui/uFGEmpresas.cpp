/*
 * Company page: the header holds the company's identity fields, and there are two tab sets. The
 * users tab pairs an available-users grid with a linked-users grid, and the sales tab holds the
 * printing logo, the decimal places and a code format and footer text for each document type.
 * Every editable control is created by name so the GEmpresa manager can bind it to the record
 * through EnlaceControles. Linking and unlinking users changes GEmpresa's two user datasets
 * directly. Opening a user page first saves the company and sets RecargarUsuarios, so the linked
 * users are reloaded the next time this page is activated. A save needs a name, at least one
 * linked user and a successful tax load.
 */
#include "uFGEmpresas.h"

#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEjecucionModal.h"
#include "QorEnlaceWidgets.h"
#include "QorDialogoFicheros.h"
#include "QorExcepcion.h"
#include "QorGEmpresa.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorPestanyaVinculos.h"
#include "QorImagenes.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each text is stored with its position as its key, so {"Activa","Inactiva"} gives 0 → Activa and
// 1 → Inactiva, and the combo starts on the first entry.
void Llenar(TQorComboBox *combo, const QStringList &textos)
{
    combo->Vaciar();
    for (int i = 0; i < textos.size(); ++i)
        combo->AddRegistro(textos.at(i), i, true);
    combo->PosicionaEnRegistro(0);
}

} // namespace

TFGEmpresas::TFGEmpresas(TQorParametros *parametro) : TQorPaginaFicha(parametro, QStringLiteral("FGEmpresas"))
{
    CrearControles();
}

void TFGEmpresas::CrearControles()
{
    const auto [capa, datos, rejilla] = CrearCuerpo(QStringLiteral("Gestión de empresas"));
    nombre = ControlNombrado<QLineEdit>(datos, "nombre");
    nombrefiscal = ControlNombrado<QLineEdit>(datos, "nombrefiscal");
    dni = ControlNombrado<QLineEdit>(datos, "dni");
    direccion = ControlNombrado<QLineEdit>(datos, "direccion");
    poblacion = ControlNombrado<QLineEdit>(datos, "poblacion");
    provincia = ControlNombrado<QLineEdit>(datos, "provincia");
    cp = ControlNombrado<QLineEdit>(datos, "cp");
    email = ControlNombrado<QLineEdit>(datos, "email");
    web = ControlNombrado<QLineEdit>(datos, "web");
    telefono = ControlNombrado<QLineEdit>(datos, "telefono");
    inactivo = ControlNombrado<TQorComboBox>(datos, "inactivo");
    tipo = ControlNombrado<TQorComboBox>(datos, "tipo");
    residencia = ControlNombrado<TQorComboBox>(datos, "residencia");
    // Hidden but still created and named, so it is bound to the record and filled in
    // InicializaFrame like the visible combos.
    residencia->hide();
    int fila = 0;
    // Each header row holds two label/control pairs: pair column c puts the label in grid column
    // 2c and the control in 2c+1 (c = 1 → columns 2 and 3). Because fila is captured by reference,
    // each ++fila moves the next pairs down a row.
    const auto par = [&](const QString &texto, QWidget *control, int columna) {
        rejilla->addWidget(new QLabel(texto, datos), fila, columna * 2);
        rejilla->addWidget(control, fila, columna * 2 + 1);
    };
    par(QStringLiteral("Nombre"), nombre, 0);
    par(QStringLiteral("N.I.F."), dni, 1);
    ++fila;
    par(QStringLiteral("Nombre Fiscal"), nombrefiscal, 0);
    par(QStringLiteral("Teléfono"), telefono, 1);
    ++fila;
    par(QStringLiteral("Dirección"), direccion, 0);
    par(QStringLiteral("C.P."), cp, 1);
    ++fila;
    par(QStringLiteral("Población"), poblacion, 0);
    par(QStringLiteral("Provincia"), provincia, 1);
    ++fila;
    par(QStringLiteral("E-Mail"), email, 0);
    par(QStringLiteral("Web"), web, 1);
    ++fila;
    par(QStringLiteral("Estado"), inactivo, 0);
    par(QStringLiteral("Tipo"), tipo, 1);
    // The hidden residencia combo sits in column 4 of the last row, to the right of the two pairs.
    rejilla->addWidget(residencia, fila, 4);

    avdpcBase = ControlNombrado<QTabWidget>(pnCentral, "avdpcBase");
    avdpcBase->addTab(CrearPestanyaUsuarios(), QStringLiteral("Usuarios "));
    avdpcBase->addTab(CrearPestanyaVentas(), QStringLiteral("Ventas "));
    capa->addWidget(avdpcBase, 1);
}

QWidget *TFGEmpresas::CrearPestanyaUsuarios()
{
    const TQorPestanyaVinculos vinculos =
        CrearPestanyaVinculos(this, QStringLiteral("Usuarios Disponibles"), "dbgUsuariosDisponibles",
                              QStringLiteral("Usuarios Vinculados"), "dbgUsuariosVinculados");
    dbgUsuariosDisponibles = vinculos.Disponibles;
    dbgUsuariosVinculados = vinculos.Vinculados;
    pmUsuariosDisponibles = vinculos.MenuDisponibles;
    pmUsuariosVinculados = vinculos.MenuVinculados;
    acInsertar = AccionNombrada(pmUsuariosDisponibles, "acInsertar", QStringLiteral("Insertar"));
    acInsertarTodos = AccionNombrada(pmUsuariosDisponibles, "acInsertarTodos", QStringLiteral("Insertar Todos"));
    pmUsuariosDisponibles->addSeparator();
    acNuevoUsuario = AccionNombrada(pmUsuariosDisponibles, "acNuevoUsuario", QStringLiteral("Nuevo Usuario"));
    acVisualizarDisponible = AccionNombrada(pmUsuariosDisponibles, "acVisualizarDisponible", QStringLiteral("Visualizar Usuario"));
    acEliminar = AccionNombrada(pmUsuariosVinculados, "acEliminar", QStringLiteral("Eliminar"));
    acEliminarTodos = AccionNombrada(pmUsuariosVinculados, "acEliminarTodos", QStringLiteral("Eliminar Todos"));
    pmUsuariosVinculados->addSeparator();
    acEmpresaPredefinida = AccionNombrada(pmUsuariosVinculados, "acEmpresaPredefinida", QStringLiteral("Empresa Predefinida"));
    pmUsuariosVinculados->addSeparator();
    acVisualizarVinculado = AccionNombrada(pmUsuariosVinculados, "acVisualizarVinculado", QStringLiteral("Visualizar Usuario"));

    connect(acInsertar, &QAction::triggered, this, &TFGEmpresas::InsertarClick);
    // A double-click on an available user links it, the same as the "Insertar" action.
    connect(dbgUsuariosDisponibles, &QTableView::doubleClicked, this, &TFGEmpresas::InsertarClick);
    connect(acInsertarTodos, &QAction::triggered, this, &TFGEmpresas::InsertarTodosClick);
    connect(acEliminar, &QAction::triggered, this, &TFGEmpresas::EliminarClick);
    connect(acEliminarTodos, &QAction::triggered, this, &TFGEmpresas::EliminarTodosClick);
    connect(acEmpresaPredefinida, &QAction::triggered, this, &TFGEmpresas::EmpresaPredefinidaClick);
    // Called with -1 as the id for a new user; the two "Visualizar" actions pass the current row's
    // id instead.
    connect(acNuevoUsuario, &QAction::triggered, this, [this] { AbrirUsuario(-1); });
    connect(acVisualizarDisponible, &QAction::triggered, this, [this] {
        // Each handler reads the current row only when the list has rows. The available list gives
        // the user's "id" and the linked list gives "ref_usuario".
        if (!GEmpresa->UsuariosDisponibles->IsEmpty())
            AbrirUsuario(GEmpresa->UsuariosDisponibles->FieldByName(QStringLiteral("id")).AsInteger());
    });
    connect(acVisualizarVinculado, &QAction::triggered, this, [this] {
        if (!GEmpresa->UsuariosVinculados->IsEmpty())
            AbrirUsuario(GEmpresa->UsuariosVinculados->FieldByName(QStringLiteral("ref_usuario")).AsInteger());
    });
    return vinculos.Pestanya;
}

QWidget *TFGEmpresas::CrearPestanyaVentas()
{
    // Created without a parent; it is reparented when CrearControles adds the returned widget as a
    // tab of avdpcBase.
    avpcVentas = ControlNombrado<QTabWidget>(nullptr, "avpcVentas");
    auto *globales = new QWidget;
    auto *rejilla = new QGridLayout(globales);
    registro_mercantil = ControlNombrado<QLineEdit>(globales, "registro_mercantil");
    // Hidden line edit holding the logo flag as text, "1" with a logo and "0" without. It is named
    // like the record field so the flag is saved with the record.
    tiene_logo = ControlNombrado<QLineEdit>(globales, "tiene_logo");
    tiene_logo->hide();
    imgLogotipo = ControlNombrado<QLabel>(globales, "imgLogotipo");
    // MostrarLogo scales the picture to this label's current size, so the minimum size keeps the
    // preview from collapsing.
    imgLogotipo->setMinimumSize(160, 100);
    imgLogotipo->setFrameShape(QFrame::Box);
    imgLogotipo->setAlignment(Qt::AlignCenter);
    tbSeleccionarLogo = ControlNombrado<QToolButton>(globales, "tbSeleccionarLogo");
    tbSeleccionarLogo->setText(QStringLiteral("Seleccionar imagen logotipo"));
    tbEliminarLogo = ControlNombrado<QToolButton>(globales, "tbEliminarLogo");
    tbEliminarLogo->setText(QStringLiteral("Eliminar imagen logotipo"));
    connect(tbSeleccionarLogo, &QToolButton::clicked, this, &TFGEmpresas::SeleccionarLogoClick);
    connect(tbEliminarLogo, &QToolButton::clicked, this, &TFGEmpresas::EliminarLogoClick);
    auto *decimales = new QGroupBox(QStringLiteral("Configuración Decimales "), globales);
    auto *capaDecimales = new QGridLayout(decimales);
    decimales_precio = ControlNombrado<TQorComboBox>(decimales, "decimales_precio");
    decimales_cantidad = ControlNombrado<TQorComboBox>(decimales, "decimales_cantidad");
    capaDecimales->addWidget(new QLabel(QStringLiteral("Precio"), decimales), 0, 0);
    capaDecimales->addWidget(decimales_precio, 0, 1);
    capaDecimales->addWidget(new QLabel(QStringLiteral("Cantidad"), decimales), 1, 0);
    capaDecimales->addWidget(decimales_cantidad, 1, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Registro Mercantil"), globales), 0, 0);
    rejilla->addWidget(registro_mercantil, 0, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Logotipo Impresos"), globales), 1, 0);
    rejilla->addWidget(imgLogotipo, 1, 1, 2, 1);
    rejilla->addWidget(tbSeleccionarLogo, 1, 2);
    rejilla->addWidget(tbEliminarLogo, 2, 2);
    rejilla->addWidget(tiene_logo, 3, 2);
    rejilla->addWidget(decimales, 3, 0, 1, 2);
    rejilla->setRowStretch(4, 1);
    avpcVentas->addTab(globales, QStringLiteral("Globales "));

    // One row per document type: the tab title, the names of its two controls and the addresses of
    // the members that receive them. The order fixes the tab positions after "Globales "
    // (Servicios is 1, Partes is 2), and InicializaFrame hides tabs by those positions.
    const struct {
        const char *Pestanya;
        const char *Formato;
        const char *Pie;
        QLineEdit **Edit;
        QPlainTextEdit **Memo;
    } tipos[] = {
        {"Servicios ", "formato_codigo_servicios", "pie_servicios", &formato_codigo_servicios, &pie_servicios},
        {"Partes ", "formato_codigo_partes", "pie_partes", &formato_codigo_partes, &pie_partes},
        {"Presupuestos ", "formato_codigo_presupuestos", "pie_presupuestos", &formato_codigo_presupuestos, &pie_presupuestos},
        {"Albaranes ", "formato_codigo_albaranes", "pie_albaranes", &formato_codigo_albaranes, &pie_albaranes},
        {"Facturas ", "formato_codigo_facturas", "pie_facturas", &formato_codigo_facturas, &pie_facturas},
    };
    for (const auto &t : tipos) {
        auto *pagina = new QWidget;
        auto *capa = new QGridLayout(pagina);
        *t.Edit = ControlNombrado<QLineEdit>(pagina, t.Formato);
        *t.Memo = ControlNombrado<QPlainTextEdit>(pagina, t.Pie);
        capa->addWidget(new QLabel(QStringLiteral("Formato Código"), pagina), 0, 0);
        capa->addWidget(*t.Edit, 0, 1);
        capa->addWidget(new QLabel(QStringLiteral("Texto predeterminado para el pie"), pagina), 1, 0, 1, 2);
        capa->addWidget(*t.Memo, 2, 0, 1, 2);
        avpcVentas->addTab(pagina, QString::fromLatin1(t.Pestanya));
    }
    return avpcVentas;
}

void TFGEmpresas::InicializaFrame()
{
    // Cleared on every initialisation; only AbrirUsuario sets it again.
    RecargarUsuarios = false;
    SCaptionPagina = QStringLiteral("G. Empresas");
    avpcVentas->setTabVisible(1, false);   // "Servicios "
    avpcVentas->setTabVisible(2, false);   // "Partes "
    Llenar(inactivo, {QStringLiteral("Activa"), QStringLiteral("Inactiva")});
    Llenar(tipo, {QStringLiteral("Fisica"), QStringLiteral("Juridica")});
    Llenar(residencia, {QStringLiteral("España"), QStringLiteral("Comunitario")});
    // Keys 0–4 match the number of decimals shown.
    const QStringList cifras{"0", "1", "2", "3", "4"};
    Llenar(decimales_cantidad, cifras);
    Llenar(decimales_precio, cifras);
    // Two decimals is the default for a new company. It is set before the record is loaded, so a
    // loaded company's stored values come after it.
    decimales_cantidad->PosicionaEnRegistro(2);
    decimales_precio->PosicionaEnRegistro(2);
    // A new company starts with no logo.
    tiene_logo->setText(QStringLiteral("0"));
    avdpcBase->setCurrentIndex(0);
    avpcVentas->setCurrentIndex(0);

    GEmpresa = new TQorGEmpresa(this, Parametro, EnlaceControles());
    dsUsuariosDisponibles = new TQorModeloListado(GEmpresa->UsuariosDisponibles, QString(), this);
    ConfigurarGridListado(dbgUsuariosDisponibles, dsUsuariosDisponibles, {{QStringLiteral("usuario"), QStringLiteral("Usuario")}});
    dsUsuariosVinculados = new TQorModeloListado(GEmpresa->UsuariosVinculados, QStringLiteral("predeterminada"), this);
    ConfigurarGridListado(dbgUsuariosVinculados, dsUsuariosVinculados,
                          {{QStringLiteral("calc_usuario"), QStringLiteral("Usuario")},
                           {QStringLiteral("predeterminada"), QStringLiteral("Predefinida")}});

    // These run only when a record was actually loaded. Examples: tipo "j" or "J" → 1 (Juridica),
    // anything else → 0; residencia exactly "C" → 1 (Comunitario), otherwise 0.
    if (CargarRegistroTraspasado(TQorAvisoNoEncontrado::Error)) {
        // The combos store the first letter of their text: shown back from it.
        tipo->PosicionaEnRegistro(GEmpresa->STipo.SValor.compare(QStringLiteral("J"), Qt::CaseInsensitive) == 0 ? 1 : 0);
        residencia->PosicionaEnRegistro(GEmpresa->SResidencia.SValor == QLatin1String("C") ? 1 : 0);
        // The logo is shown only when the record's flag is 1 and the file exists at the path built
        // from the company id, so a stale flag with a missing file leaves the preview empty.
        const QString logo = TQorGEmpresa::RutaLogo(Parametro, GEmpresa->IId.IValor);
        if (GEmpresa->ITiene_Logo.IValor == 1 && QFileInfo::exists(logo))
            MostrarLogo(logo);
    }
    // Runs whether or not a record was loaded, so the available grid is filled for a new company
    // too.
    GEmpresa->RecargarUsuariosDisponibles();
    inactivo->setFocus();
    FrameInicializado = true;
}

void TFGEmpresas::OnActivateFrame()
{
    // The guard also covers the page being activated before InicializaFrame has created GEmpresa.
    // The flag is cleared before reloading, so each return from a user page reloads once.
    if (!RecargarUsuarios || !GEmpresa)
        return;
    RecargarUsuarios = false;
    GEmpresa->CargarUsuarios();
}

void TFGEmpresas::DestruyeFrame() { LiberarYOlvidar(GEmpresa); }

TPSBaseRegistros *TFGEmpresas::Gestor() const { return GEmpresa; }

// The checks run in order and stop at the first failure. With no linked user, the page switches to
// the users tab and focuses the available grid. If loading taxes throws, the error is shown and
// the save is refused.
bool TFGEmpresas::ComprobarAntesDeGuardar()
{
    if (!TextoRequerido(nombre, QStringLiteral("Debe indicar un nombre")))
        return false;
    if (GEmpresa->UsuariosVinculados->IsEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe haber vinculado un usuario a la empresa"));
        avdpcBase->setCurrentIndex(0);
        dbgUsuariosDisponibles->setFocus();
        return false;
    }
    try {
        Parametro->CargarImpuestos();
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
        return false;
    }
    return true;
}

// The name as typed is handed back as the saved description.
QString TFGEmpresas::DescripcionGuardada() const { return nombre->text(); }

void TFGEmpresas::MostrarLogo(const QString &ruta)
{
    // Checked before it is decoded: a file in the logos folder may be anything.
    const QImage imagen = LeerImagenComprobada(ruta);
    // A file that fails the check gives a null image, which clears the preview instead of keeping
    // the old picture. Otherwise the image is scaled to the label's size, keeping its proportions.
    imgLogotipo->setPixmap(imagen.isNull() ? QPixmap()
                                           : QPixmap::fromImage(imagen.scaled(imgLogotipo->size(), Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation)));
}

// An empty path (nothing chosen) changes nothing. A non-empty rejection text from RechazoLogo is
// shown and the path is dropped. Otherwise the preview, the path kept for the manager and the flag
// all change together.
void TFGEmpresas::AsignarLogo(const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    const QString rechazo = TQorGEmpresa::RechazoLogo(ruta);
    if (!rechazo.isEmpty()) {
        MostrarNotificacion(rechazo);
        return;
    }
    MostrarLogo(ruta);
    GEmpresa->RutaNuevoLogo = ruta;
    tiene_logo->setText(QStringLiteral("1"));
}

void TFGEmpresas::SeleccionarLogoClick()
{
    TQorDialogoFicheros dialogo(this, QString(), QString(), QStringLiteral("Archivo JPG (*.jpg);;ARchivo JPEG (*.jpeg)"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    // The path is used only when the dialog was accepted and returned at least one file.
    if (EjecutarDialogoModal(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        AsignarLogo(dialogo.selectedFiles().constFirst());
}

void TFGEmpresas::EliminarLogoClick()
{
    // After confirmation, the preview is cleared and the flag set to "0"; the record change is
    // left to the next save.
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el logotipo?")))
        return;
    imgLogotipo->clear();
    tiene_logo->setText(QStringLiteral("0"));
}

void TFGEmpresas::InsertarClick()
{
    if (!GEmpresa->UsuariosDisponibles->IsEmpty())
        GEmpresa->InsertarUsuarioEmpresa(GEmpresa->UsuariosDisponibles->FieldByName(QStringLiteral("id")).AsInteger());
}

// Links the first available row on each pass until the list is empty. If an insert does not shrink
// the list (for example 3 rows before and still 3 after), the loop stops rather than repeating
// forever.
void TFGEmpresas::InsertarTodosClick()
{
    while (!GEmpresa->UsuariosDisponibles->IsEmpty()) {
        const int antes = GEmpresa->UsuariosDisponibles->RecordCount();
        GEmpresa->UsuariosDisponibles->First();
        InsertarClick();
        if (GEmpresa->UsuariosDisponibles->RecordCount() >= antes)
            break;
    }
}

void TFGEmpresas::EliminarClick()
{
    // Asks only when there is a linked row, and unlinks the current one.
    if (!GEmpresa->UsuariosVinculados->IsEmpty() &&
        GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea desvincular el usuario seleccionado?")))
        GEmpresa->EliminarUsuarioEmpresa();
}

void TFGEmpresas::EliminarTodosClick()
{
    if (GEmpresa->UsuariosVinculados->IsEmpty() ||
        !GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea desvincular todos los usuario?")))
        return;
    // One confirmation covers the whole list; the first linked row is unlinked on each pass until
    // none remain.
    while (!GEmpresa->UsuariosVinculados->IsEmpty()) {
        GEmpresa->UsuariosVinculados->First();
        GEmpresa->EliminarUsuarioEmpresa();
    }
}

void TFGEmpresas::EmpresaPredefinidaClick() { GEmpresa->EmpresaPredeterminadaParaUsuario(-1); }

// Unsaved company changes would be lost when the user page opens, so the company is saved first.
// If the save fails, the rejection is shown and the user page is not opened.
void TFGEmpresas::AbrirUsuario(int idUsuario)
{
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("Debe de guardar los cambios realizados <br> ¿Desea continuar ?")))
        return;
    if (!GEmpresa->GuardarRegistro()) {
        MostrarRechazoGuardado();
        return;
    }
    // The user page runs its own checks; the launcher checks this user's right to it.
    RecargarUsuarios = true;
    TQorApertura usuario;
    usuario.IdRegistro = idUsuario;
    // If the user page did not open, the flag is cleared so the next activation does not reload
    // the users for nothing.
    if (!MuestraFrame(Parametro, QStringLiteral("FGUsuarios"), this, usuario))
        RecargarUsuarios = false;
}
