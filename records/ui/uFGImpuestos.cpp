/*
 * Runs the tax-rate dialog. InicializaForm builds the controls, creates the TQorGImpuestos
 * manager, loads its record and shows its rate table in a grid through a proxy that draws the flag
 * columns as checkboxes. The form has two modes, held in edicion_. In browse mode the grid is
 * enabled and a new rate is typed and inserted. In edit mode, entered by Visualizar, the grid and
 * class combo are locked until "Aplicar" or "Cancelar". Each accepted insert, change or mark ends
 * in Guardar, so the manager stores the tax straight away. The grid's current row and the
 * manager's current record follow each other, and siguiendoFila_ stops each side echoing the
 * other's move.
 */
#include "uFGImpuestos.h"

#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorDialogoCatalogo.h"
#include "QorExcepcion.h"
#include "QorFiltroTeclas.h"
#include "QorGImpuestos.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One visible grid column: the rate table's field name, its header text, and whether the proxy
// draws it as a checkbox.
struct Columna {
    const char *Nombre;
    const char *Titulo;
    bool Casilla;
};

// The visible columns in display order. CrearRejilla hides every other field and moves these to
// the front in this order, so an entry here both shows a field and places it.
const Columna kColumnas[] = {
    {"inactivo", "Inactivo", true},    {"desdefecha", "Desde", false}, {"hastafecha", "Hasta", false},
    {"descripcion", "Descripción", false}, {"cantidad", "Cantidad", false}, {"predeterminado", "Predet.", true},
};

// Creates a named date box under padre and gives it its starting date.
TQorCajaFecha *Fecha(QWidget *padre, const char *nombre, const QDate &fecha)
{
    auto *f = ControlNombrado<TQorCajaFecha>(padre, nombre);
    f->setDate(fecha);
    return f;
}

} // namespace

const QString TFGImpuestos::kPreguntaCancelar = QStringLiteral("¿Desea cancelar los cambios realizados?");
const QString TFGImpuestos::kPreguntaInactivo = QStringLiteral("¿Desea marcar como inactivo el registro selecciondo?");

TFGImpuestos::TFGImpuestos(TQorParametros *parametros) : TFormularioBase(parametros) {}

TFGImpuestos::~TFGImpuestos()
{
    // The grid lets go of the rows before the manager frees them.
    if (dbgRegistros)
        dbgRegistros->setModel(nullptr);
    // The proxy is a child of the form and lives until the base destructor, after gImpuestos_ is
    // gone, so it is also cut from the manager's model here.
    if (modelo_)
        modelo_->setSourceModel(nullptr);
}

// The order matters: the combo must exist before it is positioned, the manager's record must be
// loaded before CrearRejilla reads its table and model, and CambiarModo needs the buttons made by
// CrearControles.
void TFGImpuestos::InicializaForm()
{
    setObjectName(QStringLiteral("FGImpuestos"));
    AdvSmoothLabel4->setText(QStringLiteral("Gestión de Impuestos"));
    // No accept button, because each action stores its own change.
    tbAceptar->hide();
    CrearControles();
    // gImpuestos_ owns the manager, and GImpuestos is only an alias to it.
    gImpuestos_ = std::make_unique<TQorGImpuestos>(nullptr, Parametros);
    GImpuestos = gImpuestos_.get();
    // Preselects class id 3 ("GENERAL"), the same default that CambiarModo(false) restores.
    ref_tipoimpueto->PosicionaEnRegistro(3);
    GImpuestos->CargarRegistro();
    CrearRejilla();
    CambiarModo(false);
    FormInicializado = true;
}

void TFGImpuestos::CrearControles()
{
    auto *capa = new QVBoxLayout(pnlBase);
    capa->setContentsMargins(10, 10, 10, 10);
    auto *formulario = new QFormLayout;
    capa->addLayout(formulario);

    ref_tipoimpueto = new TQorComboBox(pnlBase);
    ref_tipoimpueto->setObjectName(QStringLiteral("ref_tipoimpueto"));
    // Each class's id becomes its combo record id. Insertar sends GetId() to the manager, and
    // Visualizar positions the combo by the stored ref_tipoporcen, so these ids are what gets
    // stored.
    const std::pair<const char *, int> tipos[] = {{"EXENTO", 0}, {"SUPER REDUCIDO", 1}, {"REDUCIDO", 2}, {"GENERAL", 3}};
    for (const auto &[texto, id] : tipos)
        ref_tipoimpueto->AddRegistro(QString::fromLatin1(texto), id, true);
    formulario->addRow(QStringLiteral("Tipo"), ref_tipoimpueto);

    // Uses a decimal comma and the decimal key filter; CambiarModo(false) puts "0,00" back after
    // every insert or change.
    cantidad = new QLineEdit(QStringLiteral("0,00"), pnlBase);
    cantidad->setObjectName(QStringLiteral("cantidad"));
    AsignarFiltroTeclas(cantidad, TQorFiltroTecla::Decimal);
    auto *filaCantidad = new QHBoxLayout;
    filaCantidad->addWidget(cantidad);
    filaCantidad->addWidget(new QLabel(QStringLiteral("%"), pnlBase));
    formulario->addRow(QStringLiteral("Cantidad"), filaCantidad);

    // A new rate is proposed for the current year.
    const QDate hoy = QDate::currentDate();
    desdefecha = Fecha(pnlBase, "desdefecha", QDate(hoy.year(), 1, 1));
    hastafecha = Fecha(pnlBase, "hastafecha", QDate(hoy.year(), 12, 31));
    formulario->addRow(QStringLiteral("Desde"), desdefecha);
    formulario->addRow(QStringLiteral("Hasta"), hastafecha);

    const TQorBotoneraCatalogo botonera = CrearBotoneraCatalogo(pnlBase, capa);
    tbInsertarRegistro = botonera.Insertar;
    tbAplicarCambios = botonera.Aplicar;
    tbCancelar = botonera.Cancelar;
    dbgRegistros = botonera.Rejilla;
    dbgRegistros->verticalHeader()->hide();
    connect(tbInsertarRegistro, &QPushButton::clicked, this, &TFGImpuestos::Insertar);
    connect(tbAplicarCambios, &QPushButton::clicked, this, &TFGImpuestos::AplicarCambios);
    connect(tbCancelar, &QPushButton::clicked, this, &TFGImpuestos::Cancelar);
    // A double click goes through Visualizar, so it is ignored in edit mode or on an empty table,
    // just like the menu item.
    connect(dbgRegistros, &QTableView::doubleClicked, this, [this] { Visualizar(); });

    PopRegistros = new QMenu(this);
    PopRegistros->setObjectName(QStringLiteral("PopRegistros"));
    acVisualizar = PopRegistros->addAction(QStringLiteral("Visualizar"), this, &TFGImpuestos::Visualizar);
    acPredeterminado =
        PopRegistros->addAction(QStringLiteral("Marcar como Predeterminado"), this, &TFGImpuestos::MarcarPredeterminado);
    acInactivo = PopRegistros->addAction(QStringLiteral("Marcar como inactivo"), this, &TFGImpuestos::MarcarInactivo);
    acActivo = PopRegistros->addAction(QStringLiteral("Marcar como activo"), this, &TFGImpuestos::MarcarActivo);
    MenuContextual(dbgRegistros, PopRegistros);
}

void TFGImpuestos::CrearRejilla()
{
    TQorModeloMemTable *fuente = GImpuestos->dsTipo_Impuestos;
    TQorMemTable *tabla = GImpuestos->Tipo_Impuestos;
    QSet<int> casillas;
    for (const Columna &c : kColumnas) {
        fuente->AsignarTitulo(QString::fromLatin1(c.Nombre), QString::fromUtf8(c.Titulo));
        if (c.Casilla)
            casillas.insert(tabla->IndiceColumna(QString::fromLatin1(c.Nombre)));
    }
    modelo_ = CrearModeloConCasillas(casillas, this);
    modelo_->setSourceModel(fuente);
    dbgRegistros->setModel(modelo_);

    QHeaderView *cabecera = dbgRegistros->horizontalHeader();
    // All fields are hidden first, so only the listed columns are unhidden below.
    for (int i = 0; i < tabla->FieldCount(); ++i)
        dbgRegistros->setColumnHidden(i, true);
    int visual = 0;
    for (const Columna &c : kColumnas) {
        const int logica = tabla->IndiceColumna(QString::fromLatin1(c.Nombre));
        if (logica < 0)
            continue;
        dbgRegistros->setColumnHidden(logica, false);
        // moveSection takes the column's current visual slot. For example, if "inactivo" is
        // logical column 7, it goes to slot 0, then "desdefecha" goes to slot 1, and so on,
        // whatever their logical positions.
        cabecera->moveSection(cabecera->visualIndex(logica), visual++);
    }

    // The grid's row and the manager's current rate follow each other.
    connect(dbgRegistros->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                // siguiendoFila_ is set while SeguirFilaActual moves the grid, so that move is not
                // sent back. Table records are 1-based, so grid row 0 selects record 1.
                if (siguiendoFila_ || !actual.isValid())
                    return;
                GImpuestos->Tipo_Impuestos->SetRecNo(actual.row() + 1);
            });
    // When the source model reports a new current row or is reset, the grid is moved to match.
    connect(fuente, &TQorModeloMemTable::FilaActualCambiada, this, [this] { SeguirFilaActual(); });
    connect(fuente, &QAbstractItemModel::modelReset, this, [this] { SeguirFilaActual(); });
    SeguirFilaActual();
}

// Puts the grid's current cell on the manager's current row, in the "desdefecha" column (column 0
// if that field is absent). When the row is -1 the current cell is cleared. It returns early until
// CrearRejilla has built the proxy.
void TFGImpuestos::SeguirFilaActual()
{
    if (!dbgRegistros || !modelo_)
        return;
    const int fila = GImpuestos->dsTipo_Impuestos->FilaActual();
    const int columna = std::max(0, GImpuestos->Tipo_Impuestos->IndiceColumna(QStringLiteral("desdefecha")));
    siguiendoFila_ = true;
    if (fila < 0)
        dbgRegistros->selectionModel()->clearCurrentIndex();
    else
        dbgRegistros->setCurrentIndex(modelo_->index(fila, columna));
    siguiendoFila_ = false;
}

// true locks the grid, the insert button, the class combo and Salir, and brings up Aplicar and
// Cancelar. false reverses this and resets the amount and class, but the dates keep their last
// values.
void TFGImpuestos::CambiarModo(bool edicion)
{
    edicion_ = edicion;
    tbSalir->setEnabled(!edicion);
    tbInsertarRegistro->setVisible(!edicion);
    dbgRegistros->setEnabled(!edicion);
    tbCancelar->setEnabled(edicion);
    tbAplicarCambios->setVisible(edicion);
    ref_tipoimpueto->setEnabled(!edicion);
    if (!edicion) {
        cantidad->setText(QStringLiteral("0,00"));
        ref_tipoimpueto->PosicionaEnRegistro(3);
    }
}

// Joins the manager's non-blank error lines into one notification. If every line is blank, nothing
// is shown.
void TFGImpuestos::MostrarErrores()
{
    QStringList lineas;
    for (const QString &linea : GImpuestos->Errores)
        if (!linea.trimmed().isEmpty())
            lineas << linea;
    if (!lineas.isEmpty())
        MostrarNotificacion(lineas.join(QLatin1Char('\n')));
}

void TFGImpuestos::Guardar()
{
    if (GImpuestos->GuardarRegistro())
        return;
    QStringList lineas;
    for (const QString &linea : GImpuestos->Errores)
        if (!linea.trimmed().isEmpty())
            lineas << linea;
    // The error dialog appears even when every error line was blank.
    GMensajes->ShowError(QStringLiteral("No se han podido guardar los impuestos:\n") + lineas.join(QLatin1Char('\n')));
}

void TFGImpuestos::Visualizar()
{
    TQorMemTable *tipos = GImpuestos->Tipo_Impuestos;
    // RecNo() < 1 means there is no current record to show.
    if (edicion_ || tipos->IsEmpty() || tipos->RecNo() < 1)
        return;
    ref_tipoimpueto->PosicionaEnRegistro(tipos->FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger());
    cantidad->setText(tipos->FieldByName(QStringLiteral("cantidad")).AsString());
    desdefecha->setDate(tipos->FieldByName(QStringLiteral("desdefecha")).AsDate());
    hastafecha->setDate(tipos->FieldByName(QStringLiteral("hastafecha")).AsDate());
    // Edit mode disables the class combo, so only the amount and dates can change.
    CambiarModo(true);
    cantidad->setFocus();
}

void TFGImpuestos::Insertar()
{
    if (edicion_)
        return;
    if (cantidad->text().trimmed().isEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe de indicar una cantidad"));
        cantidad->setFocus();
        return;
    }
    // Every class, "EXENTO" (0) included, can be added.
    const int tipo = ref_tipoimpueto->GetId();
    // A negative id means no class is selected.
    if (tipo < 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar un tipo de impuesto"));
        return;
    }
    if (!FechasLeidas())
        return;
    // The amount is normalised to 2 decimals. Note the argument order: hastafecha comes before
    // desdefecha. On a refusal the form stays in browse mode with the typed values kept for
    // correction.
    if (!GImpuestos->InsertarTipoImpuesto(tipo, FormatearTextoNumero(cantidad->text(), 2), hastafecha->date(),
                                          desdefecha->date())) {
        MostrarErrores();
        return;
    }
    // Returning to browse resets the amount and class before saving, and then the grid is moved to
    // whatever row the manager now has current.
    CambiarModo(false);
    Guardar();
    SeguirFilaActual();
}

void TFGImpuestos::AplicarCambios()
{
    if (!edicion_)
        return;
    if (cantidad->text().trimmed().isEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe de indicar una cantidad"));
        cantidad->setFocus();
        return;
    }
    if (!FechasLeidas())
        return;
    // Only the amount and dates of the current record are sent; the class is never passed.
    if (!GImpuestos->ModificaTipoImpuesto(FormatearTextoNumero(cantidad->text(), 2), hastafecha->date(),
                                          desdefecha->date())) {
        MostrarErrores();
        return;
    }
    CambiarModo(false);
    Guardar();
    SeguirFilaActual();
}

bool TFGImpuestos::FechasLeidas()
{
    // Short-circuits: hastafecha is not read if desdefecha fails.
    return desdefecha->LeerAlGuardar() && hastafecha->LeerAlGuardar();
}

void TFGImpuestos::Cancelar()
{
    // Only asks in edit mode. Answering no keeps editing, and nothing is written to the manager
    // until Aplicar.
    if (edicion_ && GMensajes->ShowMensajeDLG(kPreguntaCancelar))
        CambiarModo(false);
}

void TFGImpuestos::MarcarPredeterminado()
{
    if (edicion_ || GImpuestos->Tipo_Impuestos->IsEmpty())
        return;
    // A refusal here shows nothing, unlike MarcarActivo.
    if (GImpuestos->MarcarTipoImpuestoComoPredeterminado())
        Guardar();
}

void TFGImpuestos::MarcarInactivo()
{
    if (edicion_ || GImpuestos->Tipo_Impuestos->IsEmpty() || !GMensajes->ShowMensajeDLG(kPreguntaInactivo))
        return;
    // The argument 1 marks the rate inactive; MarcarActivo passes 0. The user confirms first.
    if (GImpuestos->MarcarTipoImpuestoComoInactivo(1))
        Guardar();
}

void TFGImpuestos::MarcarActivo()
{
    if (edicion_ || GImpuestos->Tipo_Impuestos->IsEmpty())
        return;
    if (GImpuestos->MarcarTipoImpuestoComoInactivo(0))
        Guardar();
    else
        MostrarErrores();
}
