/*
 * Builds the settings dialogs of the point-of-sale catalogues: article categories, tills,
 * restaurant tables, ticket printers and kitchen-order printers. Each table is described by a
 * TQorDefinicionCatalogo made in the anonymous namespace and handed to the constructor, and the
 * form generated from it is then extended in InicializaForm. That method calls
 * TFGCatalogo::InicializaForm, inserts any extra controls, fills the lists, adds their context
 * menus and ends with PonerValoresIniciales. TFGCatalogoTPV supplies the shared helpers for lists,
 * management menus and check results, and TFGCatalogoConImpresora adds a system-printer list whose
 * chosen name is kept in a hidden field. The categories dialog swaps the grid for a tree and does
 * its own insert, change and delete.
 */
#include "FGCatalogosTPV.h"

#include "QorCargaArbol.h"
#include "QorCargaComboBox.h"
#include "QorCatalogosTPV.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorGestorMensajes.h"
#include "QorImpresoraCups.h"
#include "QorMemTable.h"
#include "QorTeclasDialogo.h"
#include "QorTreeComboBox.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using T = TQorTipoRegistroBasico;
using Clase = TQorCampoCatalogo::Clase;

const QString kDescripcion = QStringLiteral("descripcion");
// First-entry texts of the lists; CargarLista and CargarPadres give that entry the id -1, meaning
// nothing chosen.
const QString kSeleccione = QStringLiteral("--SELECCIONE--");
const QString kSinAsignar = QStringLiteral("-SIN ASIGNAR-");

// A list whose items come from a table (or the dialog), starting on -1.
TQorCampoCatalogo ListaCargada(const QString &nombre, const QString &etiqueta)
{
    // The "-1" default matches the id of the first entry that CargarLista puts in every loaded
    // list.
    return CampoCatalogo(nombre, etiqueta, Clase::Lista, QStringLiteral("-1"));
}

QFormLayout *FormularioDe(QWidget *pnlBase)
{
    // qobject_cast gives null when the first item of the base panel's layout is not a QFormLayout.
    return qobject_cast<QFormLayout *>(pnlBase->layout()->itemAt(0)->layout());
}

// Puts a control on a new row right after the row of `despues`.
void InsertarFilaTras(QWidget *pnlBase, QWidget *despues, const QString &etiqueta, QWidget *control)
{
    QFormLayout *formulario = FormularioDe(pnlBase);
    int fila = -1;
    QFormLayout::ItemRole rol;
    // getWidgetPosition leaves fila at -1 when `despues` is not in the form, and the row then goes
    // at the end. Example: `despues` on row 2 puts the new control on row 3.
    formulario->getWidgetPosition(despues, &fila, &rol);
    formulario->insertRow(fila < 0 ? formulario->rowCount() : fila + 1, etiqueta, control);
}

// ------------------------------------------------------- the definitions ---

TQorDefinicionCatalogo Categorias()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRBArticulosCategorias;
    d.Titulo = QStringLiteral("Gestión de Categorías");
    // No columns are defined, since InicializaForm hides the grid and shows the records as a tree.
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Categoria")), CampoCatalogo(QStringLiteral("codigo"), QStringLiteral("Código")),
                CampoCatalogo(QStringLiteral("id"), QString(), Clase::Oculto, QStringLiteral("-1")),
                CampoCatalogo(QStringLiteral("ref_categoria"), QString(), Clase::Oculto, QStringLiteral("-1"))};
    return d;
}

TQorDefinicionCatalogo CajasTPV()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_TPV_Cajas;
    d.Titulo = QStringLiteral("Gestión T.P.V. Cajas");
    // cbImpresora is filled by CargarImpresoras with the system's printers, using their positions
    // as ids. AntesDeGuardar then writes the chosen printer's name into the hidden impresora
    // field. tipo_ticket defaults to the value of the first pair in TiposTicketTPV().
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Descripción")),
                ListaCargada(QStringLiteral("ref_empresa"), QStringLiteral("Empresa")),
                ListaCargada(QStringLiteral("ref_serie"), QStringLiteral("Serie")),
                CampoCatalogo(QStringLiteral("descripcion_cliente"), QStringLiteral("Cliente predeterminado")),
                CampoCatalogo(QStringLiteral("ref_cliente"), QString(), Clase::Oculto, QStringLiteral("-1")),
                ListaCatalogo(QStringLiteral("tipo_ticket"), QStringLiteral("Tipo de ticket"), TiposTicketTPV(),
                          TiposTicketTPV().first().second),
                ListaCargada(QStringLiteral("ref_almacen"), QStringLiteral("Almacén")),
                ListaCargada(QStringLiteral("ref_local"), QStringLiteral("Local")),
                ListaCargada(QStringLiteral("cbImpresora"), QStringLiteral("Impresora")),
                CampoCatalogo(QStringLiteral("impresora"), QString(), Clase::Oculto),
                ListaCargada(QStringLiteral("ref_impresoras_tickets"), QStringLiteral("Ticketera"))};
    // The grid shows the descripcion_* texts of the referenced rows, not the ref_* ids held by the
    // fields.
    d.Columnas = {{kDescripcion, QStringLiteral("Descripcion")},
                  {QStringLiteral("descripcion_tipo_ticket"), QStringLiteral("Tipo Ticket")},
                  {QStringLiteral("descripcion_empresa"), QStringLiteral("Empresa")},
                  {QStringLiteral("descripcion_cliente"), QStringLiteral("Cliente")},
                  {QStringLiteral("descripcion_serie"), QStringLiteral("Serie")},
                  {QStringLiteral("descripcion_almacen"), QStringLiteral("Almacén")}};
    return d;
}

TQorDefinicionCatalogo MesasLocales()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Mesas_Locales;
    d.Titulo = QStringLiteral("Gestión de Mesas de Locales");
    d.Campos = {ListaCargada(QStringLiteral("ref_local"), QStringLiteral("Local")), CampoCatalogo(kDescripcion, QStringLiteral("Mesa"))};
    d.Columnas = {{QStringLiteral("calc_descripcion_local"), QStringLiteral("Local")}, {kDescripcion, QStringLiteral("Mesa")}};
    return d;
}

TQorDefinicionCatalogo ImpresorasTickets()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Impresoras_Tickets;
    d.Titulo = QStringLiteral("Gestión de Impresoras de Tickets");
    // Uses the same printer list and hidden name pair as the tills. The paper width is chosen from
    // AnchosPapelTicket(), with 58 as the starting value.
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Descripción")),
                ListaCargada(QStringLiteral("cbImpresora"), QStringLiteral("Impresora")),
                CampoCatalogo(QStringLiteral("impresora"), QString(), Clase::Oculto),
                ListaCatalogo(QStringLiteral("ancho_papel"), QStringLiteral("Ancho Papel"), AnchosPapelTicket(), 58),
                CampoCatalogo(QStringLiteral("cortar_papel"), QStringLiteral("Cortar Papel")),
                CampoCatalogo(QStringLiteral("abrir_cajon"), QStringLiteral("Abrir Cajón Monedas"))};
    d.Columnas = {{kDescripcion, QStringLiteral("Descripción")},
                  {QStringLiteral("impresora"), QStringLiteral("Impresora")},
                  {QStringLiteral("ancho_papel"), QStringLiteral("Ancho Papel")}};
    return d;
}

TQorDefinicionCatalogo ImpresorasComandas()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Impresoras_Comandas;
    d.Titulo = QStringLiteral("Gestión de Impresoras de Comandas");
    // The visible category chooser is a tree list added in InicializaForm, and its id is mirrored
    // into this hidden ref_categoria field.
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Descripción")),
                ListaCargada(QStringLiteral("ref_local"), QStringLiteral("Local")),
                ListaCargada(QStringLiteral("ref_impresora_tickets"), QStringLiteral("Ticketera")),
                CampoCatalogo(QStringLiteral("ref_categoria"), QString(), Clase::Oculto, QStringLiteral("-1"))};
    d.Columnas = {{kDescripcion, QStringLiteral("Descripción")},
                  {QStringLiteral("calc_local_descripcion"), QStringLiteral("Local")},
                  {QStringLiteral("calc_categoria_descripcion"), QStringLiteral("Categoría")},
                  {QStringLiteral("calc_ticketera_descripcion"), QStringLiteral("Ticketera")}};
    return d;
}

} // namespace

// ------------------------------------------------------------ common ------

TQorComboBox *TFGCatalogoTPV::Combo(const QString &nombre) const { return qobject_cast<TQorComboBox *>(Control(nombre)); }

// A missing control gives -1, the same id as an unchosen first entry, so checks treat both alike.
int TFGCatalogoTPV::IdDe(const QString &nombre) const
{
    const TQorComboBox *combo = Combo(nombre);
    return combo ? combo->GetId() : -1;
}

void TFGCatalogoTPV::CargarLista(const QString &nombre, TQorTipoCargaCombo fuente, const QString &primero, int idActual)
{
    // The loader is made on first use and then shared by every list of the dialog.
    if (!CargaCombo)
        CargaCombo = new TQorCargaComboBox(this, Parametros);
    TQorComboBox *combo = Combo(nombre);
    // With kIdMantenerSeleccion the current id is read before reloading, so a refresh after a
    // management dialog keeps the user's choice. Any other value is the id to select.
    const int elegido = idActual == kIdMantenerSeleccion ? combo->GetId() : idActual;
    // These settings are set on every call because the one loader serves lists with different
    // first texts.
    CargaCombo->BPrimerRegistro = true;
    CargaCombo->STextoPrimero = primero;
    CargaCombo->IidPrimero = -1;
    CargaCombo->BFiltraPrimero = true;
    CargaCombo->CargarComboBox(fuente, combo, elegido);
}

QAction *TFGCatalogoTPV::AnadirGestion(QWidget *control, const QString &texto, const QString &formulario,
                                       std::function<void()> recargar)
{
    // Menus are keyed by the control's objectName, so each control needs a distinct name. A second
    // call for the same control adds an action to its existing menu instead of making a new one.
    QMenu *menu = menus_.value(control->objectName());
    if (!menu) {
        menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("pm") + control->objectName());
        menus_.insert(control->objectName(), menu);
        MenuContextual(control, menu);
    }
    // The list is reloaded only when MuestraForm reports true for the management dialog, and the
    // reload runs under Proteger.
    return menu->addAction(texto, this, [this, formulario, recargar = std::move(recargar)] {
        if (MuestraForm(Parametros, formulario))
            Proteger(recargar);
    });
}

// Check functions return an empty string to accept. Any other text is shown as a notification and
// makes this return false, which rejects the save.
bool TFGCatalogoTPV::SinRechazo(const QString &rechazo)
{
    if (!rechazo.isEmpty())
        MostrarNotificacion(rechazo);
    return rechazo.isEmpty();
}

// ------------------------------------------------------- printers -------

void TFGCatalogoConImpresora::CargarImpresoras(const QString &primero)
{
    cbImpresora = Combo(QStringLiteral("cbImpresora"));
    cbImpresora->Vaciar();
    cbImpresora->AddRegistro(primero, -1, true);
    // The ids are only positions in the current system list, so the saved value is the printer's
    // name (see AntesDeGuardar). With no printers the list holds only the first entry.
    const QStringList impresoras = ImpresorasDelSistema();
    for (int i = 0; i < impresoras.size(); ++i)
        cbImpresora->AddRegistro(impresoras.at(i), i, true);
    cbImpresora->PosicionaEnRegistro(-1);
}

void TFGCatalogoConImpresora::AntesDeGuardar()
{
    TFGCatalogoTPV::AntesDeGuardar();
    // The first entry (id -1) stores an empty name rather than its label text.
    AsignarOculto(QStringLiteral("impresora"), cbImpresora->GetId() < 0 ? QString() : cbImpresora->GetTexto());
}

void TFGCatalogoConImpresora::DespuesDeMostrar()
{
    TFGCatalogoTPV::DespuesDeMostrar();
    // The stored name, or the first entry when that printer is not here.
    cbImpresora->PosicionaEnRegistro(-1);
    // An empty stored name leaves the first entry selected.
    const QString nombre = ValorOculto(QStringLiteral("impresora")).toString().trimmed();
    if (!nombre.isEmpty())
        cbImpresora->PosicionaEnRegistro(nombre);
}

// ------------------------------------------------------ categories --------

TFGArticulosCategorias::TFGArticulosCategorias(TQorParametros *parametros) : TFGCatalogoTPV(parametros, Categorias()) {}

void TFGArticulosCategorias::InicializaForm()
{
    // CargaArbol must exist before CargarArbol and CargarPadres run, because both use it without
    // checking.
    CargaArbol = new TQorCargaArbol(this, Parametros);
    TFGCatalogo::InicializaForm();
    // A tree instead of the grid, and the parent's tree list under the code.
    dbgRegistros->hide();
    auto *grupo = new QGroupBox(QStringLiteral("Categorias"), pnlBase);
    trvArticulosCategorias = new QTreeWidget(grupo);
    trvArticulosCategorias->setObjectName(QStringLiteral("trvArticulosCategorias"));
    trvArticulosCategorias->setHeaderHidden(true);
    trvArticulosCategorias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(grupo))->addWidget(trvArticulosCategorias);
    pnlBase->layout()->addWidget(grupo);
    // A double click or Enter opens the node for editing through Visualizar.
    connect(trvArticulosCategorias, &QTreeWidget::itemDoubleClicked, this, [this] { Visualizar(); });
    UsarIntroPropio(trvArticulosCategorias, [this] { Visualizar(); });   // Enter on a node, as a double click
    trvArticulosCategorias->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(trvArticulosCategorias, &QWidget::customContextMenuRequested, this, [this](const QPoint &punto) {
        // The click point is mapped from viewport to screen coordinates so PopRegistros appears
        // under the pointer.
        PopRegistros->popup(trvArticulosCategorias->viewport()->mapToGlobal(punto));
    });

    cbRef_articulo_categoria = new TQorTreeComboBox(pnlBase);
    cbRef_articulo_categoria->setObjectName(QStringLiteral("cbRef_articulo_categoria"));
    // The parent chooser goes on the row after the code field.
    InsertarFilaTras(pnlBase, Control(QStringLiteral("codigo")), QStringLiteral("Categoria Padre"), cbRef_articulo_categoria);

    // Order matters here: the tree is loaded first, the initial values then fill the parent list,
    // and ModoCambiado sets which controls are enabled for the current mode.
    CargarArbol();
    PonerValoresIniciales();
    ModoCambiado(EnEdicion());
}

void TFGArticulosCategorias::CargarArbol()
{
    const QTreeWidgetItem *nodo = NodoSeleccionado();
    // Passing the selected node's id keeps that node selected after the reload. With no selection
    // -1 is passed.
    const int actual = nodo ? TQorTreeComboBox::CamposDe(nodo)->Id : -1;
    CargaArbol->BPrimerRegistro = false;
    CargaArbol->CargaTreeView(wvCA_Articulos_Categorias, trvArticulosCategorias, actual);
}

void TFGArticulosCategorias::CargarPadres(int idActual)
{
    // The parent list does not exist until InicializaForm creates it, so earlier calls do nothing.
    if (!cbRef_articulo_categoria)
        return;
    // The first entry, "-SIN ASIGNAR-" with id -1, means no parent.
    CargaArbol->BPrimerRegistro = true;
    CargaArbol->STextoPrimero = kSinAsignar;
    CargaArbol->IidPrimero = -1;
    CargaArbol->BFiltraPrimero = true;
    CargaArbol->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbRef_articulo_categoria, idActual);
    // Reset so the shared loader adds no first entry on later uses unless they ask for one.
    CargaArbol->BPrimerRegistro = false;
}

QTreeWidgetItem *TFGArticulosCategorias::NodoSeleccionado() const
{
    if (!trvArticulosCategorias)
        return nullptr;
    QTreeWidgetItem *nodo = trvArticulosCategorias->currentItem();
    // Only nodes carrying TQorTreeComboBox field data count as selected; any other node gives
    // null.
    return nodo && TQorTreeComboBox::CamposDe(nodo) ? nodo : nullptr;
}

void TFGArticulosCategorias::ValoresIniciales()
{
    TFGCatalogo::ValoresIniciales();
    if (!cbRef_articulo_categoria)
        return;
    // For a new record the parent list is reloaded with nothing chosen, and the hidden
    // ref_categoria then takes its id (-1 on the first entry).
    Proteger([this] { CargarPadres(-1); });
    AsignarOculto(QStringLiteral("ref_categoria"), cbRef_articulo_categoria->GetId());
}

void TFGArticulosCategorias::ModoCambiado(bool edicion)
{
    // While a record is edited the tree and the parent list are both disabled; outside editing
    // both are enabled.
    if (trvArticulosCategorias)
        trvArticulosCategorias->setEnabled(!edicion);
    if (cbRef_articulo_categoria)
        cbRef_articulo_categoria->setEnabled(!edicion);
}

void TFGArticulosCategorias::Visualizar()
{
    QTreeWidgetItem *nodo = NodoSeleccionado();
    // Does nothing while editing, with no records or with no usable node.
    if (EnEdicion() || GRegistros()->Registros->IsEmpty() || !nodo)
        return;
    const TQorCamposNodos *campos = TQorTreeComboBox::CamposDe(nodo);
    // Locate moves the record cursor to this id, so FieldByName below reads that row. If the id is
    // not found nothing changes.
    if (!GRegistros()->Registros->Locate(QStringLiteral("id"), campos->Id))
        return;
    // Edit mode is entered before the fields are filled, and the hidden id marks which record
    // AplicarCambios will change.
    CambiarModo(true);
    AsignarOculto(QStringLiteral("id"), campos->Id);
    AsignarOculto(QStringLiteral("ref_categoria"), campos->IdPadre);
    cbRef_articulo_categoria->PosicionaEnRegistro(campos->IdPadre);
    PonerTexto(kDescripcion, GRegistros()->Registros->FieldByName(kDescripcion).AsString());
    PonerTexto(QStringLiteral("codigo"), GRegistros()->Registros->FieldByName(QStringLiteral("codigo")).AsString());
    if (QWidget *descripcion = Control(kDescripcion))
        descripcion->setFocus();
}

void TFGArticulosCategorias::Insertar()
{
    // Insertion only runs outside edit mode; in edit mode saving goes through AplicarCambios.
    if (EnEdicion())
        return;
    if (const QString fallo = ComprobarCategoria(Texto(kDescripcion)); !fallo.isEmpty()) {
        MostrarNotificacion(fallo);
        return;
    }
    AsignarOculto(QStringLiteral("ref_categoria"), cbRef_articulo_categoria->GetId());
    // An id of -1 marks a new record.
    AsignarOculto(QStringLiteral("id"), -1);
    Proteger([this] {
        GRegistros()->InsertarRegistro(Texto(kDescripcion));
        // The tree is reloaded only when the insert left no error text. The mode returns to
        // browsing either way.
        if (const QString errores = TextoErrores(); !errores.trimmed().isEmpty())
            MostrarNotificacion(errores);
        else
            CargarArbol();
    });
    CambiarModo(false);
}

void TFGArticulosCategorias::AplicarCambios()
{
    // Applies only in edit mode, the mode set by Visualizar.
    if (!EnEdicion())
        return;
    if (const QString fallo = ComprobarCategoria(Texto(kDescripcion)); !fallo.isEmpty()) {
        MostrarNotificacion(fallo);
        return;
    }
    Proteger([this] {
        const int id = IdOculto(QStringLiteral("id"));
        // The row to change is found by the hidden id set in Visualizar. If it is not found the
        // change is dropped.
        if (!GRegistros()->Registros->Locate(QStringLiteral("id"), id))
            return;
        GRegistros()->ModificarRegistro(Texto(kDescripcion));
        if (const QString errores = TextoErrores(); !errores.trimmed().isEmpty()) {
            MostrarNotificacion(errores);
            return;
        }
        // The node is updated in place instead of reloading the tree. Example: code "A1" and
        // description "Bebidas" give "A1 Bebidas", and an empty code gives "Bebidas".
        if (QTreeWidgetItem *nodo = NodoSeleccionado()) {
            const QString descripcion = Texto(kDescripcion).trimmed();
            nodo->setText(0, (Texto(QStringLiteral("codigo")) + QLatin1Char(' ') + descripcion).trimmed());
            TQorTreeComboBox::CamposDe(nodo)->Texto = descripcion;
        }
        // The parent list is reloaded, keeping its selection, so it shows the new description.
        CargarPadres(kIdMantenerSeleccion);
    });
    CambiarModo(false);
}

void TFGArticulosCategorias::Eliminar()
{
    QTreeWidgetItem *nodo = NodoSeleccionado();
    // Needs a selected node outside edit mode and the user's confirmation.
    if (EnEdicion() || !nodo || !GMensajes->ShowMensajeDLG(kPreguntaEliminar))
        return;
    const int id = TQorTreeComboBox::CamposDe(nodo)->Id;
    Proteger([this, id] {
        // On success the tree and the parent list are both reloaded. On failure the error text is
        // shown as an error and the record messages, one per line, as a notification.
        if (GRegistros()->EliminarRegistro(id)) {
            CargarArbol();
            CargarPadres(kIdMantenerSeleccion);
            return;
        }
        if (const QString errores = TextoErrores(); !errores.isEmpty())
            MostrarError(errores);
        if (const QString mensajes = GRegistros()->Mensajes.join(QLatin1Char('\n')); !mensajes.trimmed().isEmpty())
            MostrarNotificacion(mensajes);
    });
}

// ------------------------------------------------------------ tills -------

TFGTPVCajas::TFGTPVCajas(TQorParametros *parametros) : TFGCatalogoConImpresora(parametros, CajasTPV()) {}

void TFGTPVCajas::InicializaForm()
{
    TFGCatalogo::InicializaForm();
    // The client text can only be set by the picker opened from the button inserted below it; the
    // picker also fills the hidden ref_cliente.
    auto *cliente = qobject_cast<QLineEdit *>(Control(QStringLiteral("descripcion_cliente")));
    cliente->setReadOnly(true);
    tbBuscarClientes = new QToolButton(pnlBase);
    tbBuscarClientes->setObjectName(QStringLiteral("tbBuscarClientes"));
    tbBuscarClientes->setText(QStringLiteral("Buscar Clientes"));
    InsertarFilaTras(pnlBase, cliente, QString(), tbBuscarClientes);
    connect(tbBuscarClientes, &QToolButton::clicked, this, &TFGTPVCajas::BuscarClientes);

    // Each list starts on its first entry (id -1). Company and local show "--SELECCIONE--", while
    // series and warehouse show "SIN ASIGNAR".
    CargarLista(QStringLiteral("ref_empresa"), wvCCB_EmpresasUsuario, kSeleccione, -1);
    CargarLista(QStringLiteral("ref_serie"), wvCCB_Series, QStringLiteral("SIN ASIGNAR"), -1);
    CargarLista(QStringLiteral("ref_almacen"), wvCCB_Almacenes, QStringLiteral("SIN ASIGNAR"), -1);
    CargarLista(QStringLiteral("ref_local"), wvCBB_Locales, kSeleccione, -1);
    CargarLista(QStringLiteral("ref_impresoras_tickets"), wvCBB_Impresoras_Tickets, kSinAsignar, -1);
    CargarImpresoras(kSinAsignar);

    // Warehouse, local and ticket-printer lists get a context menu that opens their management
    // dialog and then reloads the list, keeping the current choice.
    AnadirGestion(Control(QStringLiteral("ref_almacen")), QStringLiteral("Gestión de Almacenes"), QStringLiteral("FGAlmacenes"),
                  [this] { CargarLista(QStringLiteral("ref_almacen"), wvCCB_Almacenes, QStringLiteral("SIN ASIGNAR"), kIdMantenerSeleccion); });
    AnadirGestion(Control(QStringLiteral("ref_local")), QStringLiteral("Gestión de Locales"), QStringLiteral("FGLocales"),
                  [this] { CargarLista(QStringLiteral("ref_local"), wvCBB_Locales, kSeleccione, kIdMantenerSeleccion); });
    AnadirGestion(Control(QStringLiteral("ref_impresoras_tickets")), QStringLiteral("Gestión de Impresoras de Tickets"),
                  QStringLiteral("FGImpresorasTickets"), [this] {
                      CargarLista(QStringLiteral("ref_impresoras_tickets"), wvCBB_Impresoras_Tickets, kSinAsignar,
                                  kIdMantenerSeleccion);
                  });
    PonerValoresIniciales();
}

void TFGTPVCajas::ValoresIniciales()
{
    TFGCatalogo::ValoresIniciales();
    // For a new record the company comes from the session's idEmpresa, when Parametros is set.
    if (TQorComboBox *empresa = Combo(QStringLiteral("ref_empresa")); empresa && Parametros)
        empresa->PosicionaEnRegistro(Parametros->idEmpresa);
}

void TFGTPVCajas::BuscarClientes()
{
    // The picker opens over this dialog (a modal dialog that hid itself would end).
    MuestraForm(Parametros, QStringLiteral("FSelCliente"), {}, [this](int id, const QString &nombre) {
        // Only a positive id is taken, so closing the picker without a choice leaves the client
        // unchanged.
        if (id > 0) {
            AsignarOculto(QStringLiteral("ref_cliente"), id);
            PonerTexto(QStringLiteral("descripcion_cliente"), nombre);
        }
    });
}

bool TFGTPVCajas::ComprobarDatos(bool insertar)
{
    // Only description, company, ticket type, local and client are passed to the check; the
    // series, warehouse and printers are not checked here.
    TQorDatosCajaTPV datos;
    datos.Descripcion = Texto(kDescripcion);
    datos.RefEmpresa = IdDe(QStringLiteral("ref_empresa"));
    datos.TipoTicket = IdDe(QStringLiteral("tipo_ticket"));
    datos.RefLocal = IdDe(QStringLiteral("ref_local"));
    datos.RefCliente = IdOculto(QStringLiteral("ref_cliente"));
    return SinRechazo(ComprobarCajaTPV(datos, insertar));
}

// ------------------------------------------------- restaurant tables ------

TFGMesasLocales::TFGMesasLocales(TQorParametros *parametros) : TFGCatalogoTPV(parametros, MesasLocales()) {}

void TFGMesasLocales::InicializaForm()
{
    TFGCatalogo::InicializaForm();
    CargarLista(QStringLiteral("ref_local"), wvCBB_Locales, kSeleccione, -1);
    AnadirGestion(Control(QStringLiteral("ref_local")), QStringLiteral("Gestión de Locales"), QStringLiteral("FGLocales"),
                  [this] { CargarLista(QStringLiteral("ref_local"), wvCBB_Locales, kSeleccione, kIdMantenerSeleccion); });
    PonerValoresIniciales();
}

bool TFGMesasLocales::ComprobarDatos(bool /*insertar*/)
{
    // The local's id is -1 while its first entry is chosen.
    return SinRechazo(ComprobarMesaLocal(IdDe(QStringLiteral("ref_local")), Texto(kDescripcion)));
}

// ---------------------------------------------------- ticket printers -----

TFGImpresorasTickets::TFGImpresorasTickets(TQorParametros *parametros)
    : TFGCatalogoConImpresora(parametros, ImpresorasTickets())
{
}

void TFGImpresorasTickets::InicializaForm()
{
    TFGCatalogo::InicializaForm();
    // Here the first entry reads "-SELECCIONAR-" instead of "-SIN ASIGNAR-".
    CargarImpresoras(QStringLiteral("-SELECCIONAR-"));
    PonerValoresIniciales();
}

bool TFGImpresorasTickets::ComprobarDatos(bool insertar)
{
    // The printer is passed as its list position, which is -1 on the first entry.
    return SinRechazo(ComprobarImpresoraTickets(Texto(kDescripcion), cbImpresora->GetId(), insertar));
}

// ---------------------------------------------- kitchen-order printers -----

TFGImpresorasComandas::TFGImpresorasComandas(TQorParametros *parametros) : TFGCatalogoTPV(parametros, ImpresorasComandas()) {}

void TFGImpresorasComandas::InicializaForm()
{
    // CargaArbol must exist before CargarCategorias uses it.
    CargaArbol = new TQorCargaArbol(this, Parametros);
    TFGCatalogo::InicializaForm();
    cbRef_Categoria = new TQorTreeComboBox(pnlBase);
    cbRef_Categoria->setObjectName(QStringLiteral("cbRef_Categoria"));
    // The category tree list goes on the row after the ticket printer.
    InsertarFilaTras(pnlBase, Control(QStringLiteral("ref_impresora_tickets")), QStringLiteral("Categoría"), cbRef_Categoria);
    // The hidden column follows the tree list at every change.
    connect(cbRef_Categoria, &TQorTreeComboBox::SeleccionCambiada, this,
            [this] { AsignarOculto(QStringLiteral("ref_categoria"), cbRef_Categoria->GetId()); });

    CargarLista(QStringLiteral("ref_local"), wvCBB_Locales, kSeleccione, -1);
    CargarLista(QStringLiteral("ref_impresora_tickets"), wvCBB_Impresoras_Tickets, kSeleccione, -1);
    AnadirGestion(Control(QStringLiteral("ref_local")), QStringLiteral("Gestión de Locales"), QStringLiteral("FGLocales"),
                  [this] { CargarLista(QStringLiteral("ref_local"), wvCBB_Locales, kSeleccione, kIdMantenerSeleccion); });
    AnadirGestion(Control(QStringLiteral("ref_impresora_tickets")), QStringLiteral("Gestión de Impresoras de Tickets"),
                  QStringLiteral("FGImpresorasTickets"), [this] {
                      CargarLista(QStringLiteral("ref_impresora_tickets"), wvCBB_Impresoras_Tickets, kSeleccione,
                                  kIdMantenerSeleccion);
                  });
    // After the categories dialog closes, the list is reloaded on the id held in the hidden field,
    // so the current choice stays.
    AnadirGestion(cbRef_Categoria, QStringLiteral("Gestión de Categorias"), QStringLiteral("FGArticulosCategorias"),
                  [this] { CargarCategorias(IdOculto(QStringLiteral("ref_categoria"))); });
    PonerValoresIniciales();
}

void TFGImpresorasComandas::CargarCategorias(int idActual)
{
    CargaArbol->BPrimerRegistro = true;
    // The first entry, "-TODAS-", has id -1, which is stored when that entry is chosen.
    CargaArbol->STextoPrimero = QStringLiteral("-TODAS-");
    CargaArbol->IidPrimero = -1;
    CargaArbol->BFiltraPrimero = true;
    CargaArbol->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbRef_Categoria, idActual);
    // The hidden field is set from the list after loading, not from idActual.
    AsignarOculto(QStringLiteral("ref_categoria"), cbRef_Categoria->GetId());
}

void TFGImpresorasComandas::ValoresIniciales()
{
    TFGCatalogo::ValoresIniciales();
    // The tree list is created in InicializaForm, so earlier calls skip loading it.
    if (cbRef_Categoria)
        Proteger([this] { CargarCategorias(-1); });
}

bool TFGImpresorasComandas::ComprobarDatos(bool insertar)
{
    // Only the description, local and ticket printer are checked; the category is not.
    return SinRechazo(ComprobarImpresoraComandas(Texto(kDescripcion), IdDe(QStringLiteral("ref_local")),
                                                 IdDe(QStringLiteral("ref_impresora_tickets")), insertar));
}

void TFGImpresorasComandas::DespuesDeMostrar()
{
    TFGCatalogo::DespuesDeMostrar();
    // The stored category is selected in the tree list and then written back from it, so the
    // hidden field takes the list's id whenever the two differ.
    cbRef_Categoria->PosicionaEnRegistro(IdOculto(QStringLiteral("ref_categoria")));
    AsignarOculto(QStringLiteral("ref_categoria"), cbRef_Categoria->GetId());
}
