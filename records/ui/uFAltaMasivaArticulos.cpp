/*
 * Shows the candidate articles of a TQorGestorAltaArticulos in an editable grid, and runs the
 * whole step of creating articles after an expense invoice is saved. TQorModeloAltaArticulos wraps
 * the job's Articulos table: it shows the seleccionado column as a check box and posts each edited
 * cell straight into the table. DelegadoAltaArticulos gives each pick-list column a combo and
 * every other editable column a line edit. InicializaForm needs the job in Apertura.Objeto before
 * it can build the model, the delegate and the columns, and ConfigurarColumnas runs again after a
 * catalogue dialog so the pick lists follow it. AltaArticulosDeFacturaGastos builds the job from
 * the invoice lines, shows the page, then writes the new ids back into the lines and saves the
 * invoice again.
 */
#include "uFAltaMasivaArticulos.h"

#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorFiltroTeclas.h"
#include "QorGMaestroDetalle.h"
#include "QorGProveedores.h"
#include "QorGestorAltaArticulos.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "QorParametros.h"
#include "QorTeclasDialogo.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QComboBox>
#include <functional>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The mark column is stored as the integer 1 or 0, never as text, and the grid shows it only as a
// check box.
const QString kSeleccionado = QStringLiteral("seleccionado");

// The grid's columns: name and title, in order.
const QVector<QPair<QString, QString>> kColumnas = {
    {QStringLiteral("seleccionado"), QStringLiteral("Sel.")},
    {QStringLiteral("codigo"), QStringLiteral("Código")},
    {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
    {QStringLiteral("descripcion_categoria"), QStringLiteral("Categoria")},
    {QStringLiteral("descripcion_estado"), QStringLiteral("Estado")},
    {QStringLiteral("importe_coste"), QStringLiteral("Imp. Coste")},
    {QStringLiteral("importe_base"), QStringLiteral("Imp. Base")},
    {QStringLiteral("porcentaje_iva"), QStringLiteral("% IVA")},
    {QStringLiteral("importe_neto"), QStringLiteral("Imp. Neto")},
    {QStringLiteral("cantidad"), QStringLiteral("Cantidad")},
    {QStringLiteral("descripcion_talla"), QStringLiteral("Talla")},
    {QStringLiteral("descripcion_color"), QStringLiteral("Color")},
    {QStringLiteral("descripcion_almacen"), QStringLiteral("Almacén")},
};

// Columns edited by choosing from Opciones; porcentaje_iva is the only one of them whose combo
// refuses typed text.
const QStringList kColumnasLista = {QStringLiteral("descripcion_categoria"), QStringLiteral("descripcion_estado"),
                                    QStringLiteral("porcentaje_iva"),        QStringLiteral("descripcion_talla"),
                                    QStringLiteral("descripcion_color"),     QStringLiteral("descripcion_almacen")};
// Columns whose line edit accepts only decimal keys.
const QStringList kColumnasImporte = {QStringLiteral("importe_coste"), QStringLiteral("importe_base"),
                                      QStringLiteral("importe_neto"), QStringLiteral("cantidad")};
// These two, the two lists above and the mark are the only cells the user can change.
const QStringList kColumnasTexto = {QStringLiteral("codigo"), QStringLiteral("descripcion")};

} // namespace

// The candidates in the grid: the mark as a check box, the other columns
// typed (amounts through the decimal key filter) or chosen from a pick list.
// Every change is posted at once, so the job recalculates the prices.
class TQorModeloAltaArticulos : public TQorModeloMemTable {
public:
    TQorModeloAltaArticulos(TQorMemTable *tabla, QObject *padre) : TQorModeloMemTable(tabla, padre) {}

    QHash<QString, QStringList> Opciones;    // pick lists by column
    std::function<void(const QString &)> AlRechazar;   // a typed value that was refused

    QString Columna(int indice) const { return Tabla()->Fields(indice).FieldName(); }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Editing comes only from the lists below: any editable flag from the base model is
        // cleared first, so a column named in no list stays read-only.
        Qt::ItemFlags f = TQorModeloMemTable::flags(index) & ~Qt::ItemIsEditable;
        const QString columna = Columna(index.column());
        // The mark is checkable but not editable, so it opens no editor and changes only through
        // CheckStateRole.
        if (columna == kSeleccionado)
            return f | Qt::ItemIsUserCheckable;
        if (kColumnasLista.contains(columna) || kColumnasImporte.contains(columna) || kColumnasTexto.contains(columna))
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // For the mark the 1/0 value shows no text and becomes a check state: 1 is checked, any
        // other value is unchecked.
        if (index.isValid() && Columna(index.column()) == kSeleccionado) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
            if (role == Qt::CheckStateRole)
                return TQorModeloMemTable::data(index, Qt::DisplayRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        }
        // An editor starts from the displayed text, so an amount opens exactly as it is shown.
        if (role == Qt::EditRole)
            return TQorModeloMemTable::data(index, Qt::DisplayRole);
        return TQorModeloMemTable::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const QString columna = Columna(index.column());
        // Only two writes get through: the check state of the mark, or EditRole on a column that
        // flags() allows; anything else returns false and leaves the table untouched.
        const bool marca = columna == kSeleccionado && role == Qt::CheckStateRole;
        if (!marca && (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)))
            return false;
        TQorMemTable *t = Tabla();
        try {
            // Model rows count from 0 and table records from 1, so row 0 is record 1.
            t->SetRecNo(index.row() + 1);
            t->Edit();
            if (marca)
                t->FieldByName(columna).SetAsInteger(value.toInt() == Qt::Checked ? 1 : 0);
            else
                t->FieldByName(columna).SetAsString(value.toString().trimmed());
            t->Post();
        } catch (...) {
            // A failed write can leave the record in edit state. Cancelling returns it to
            // navigation so the next Edit works, and the refusal reaches the page as a message
            // instead of an exception escaping the view.
            if (t->State() != TQorEstadoMemTable::Navegacion)
                t->Cancel();
            if (AlRechazar)
                AlRechazar(MensajeDeExcepcionActual());
            return false;
        }
        return true;
    }
};

namespace {

// Edit boxes of the grid: a pick list (typing allowed: a name that matches
// no row leaves that id empty) or a line edit with the column's key filter.
class DelegadoAltaArticulos : public QStyledItemDelegate {
public:
    DelegadoAltaArticulos(TQorModeloAltaArticulos *modelo, QObject *padre) : QStyledItemDelegate(padre), modelo_(modelo) {}

    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &indice) const override
    {
        const QString columna = modelo_->Columna(indice.column());
        if (kColumnasLista.contains(columna)) {
            auto *combo = new QComboBox(padre);
            combo->setObjectName(QStringLiteral("cb_") + columna);
            // The rate combo lets the user choose only; the other pick lists accept typed names.
            combo->setEditable(columna != QLatin1String("porcentaje_iva"));
            // The empty first item lets the user clear a choice.
            combo->addItem(QString());
            combo->addItems(modelo_->Opciones.value(columna));
            return combo;
        }
        // Every other editable column gets a line edit; amount columns also get the decimal key
        // filter.
        auto *edit = new QLineEdit(padre);
        if (kColumnasImporte.contains(columna))
            AsignarFiltroTeclas(edit, TQorFiltroTecla::Decimal);
        return edit;
    }

private:
    TQorModeloAltaArticulos *modelo_;
};

} // namespace

TFAltaMasivaArticulos::TFAltaMasivaArticulos(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FAltaMasivaArticulos"));
    setWindowTitle(QStringLiteral("Alta de nuevos artículos"));
    resize(1100, 520);
    // The base form's Aceptar button is shown and wired here; tbSalir only gets a tooltip.
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFAltaMasivaArticulos::tbAceptarClick);
    tbSalir->setToolTip(QStringLiteral("Cancelar"));

    auto *capa = new QVBoxLayout(pnlBase);
    dbgAltaArticulos = new QTableView(pnlBase);
    dbgAltaArticulos->setObjectName(QStringLiteral("dbgAltaArticulos"));
    dbgAltaArticulos->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Enter belongs to the grid, as in a document's lines: in a cell it
    // commits the value, on the grid it does nothing more. The articles are
    // created by "Aceptar" only, never by an Enter typed after a value.
    UsarIntroPropio(dbgAltaArticulos, [] {});
    capa->addWidget(dbgAltaArticulos, 1);

    pmArticulos = new QMenu(this);
    pmArticulos->setObjectName(QStringLiteral("pmArticulos"));
    const auto accion = [this](const char *nombre, const QString &texto, std::function<void()> alPulsar) {
        QAction *a = pmArticulos->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, std::move(alPulsar));
        return a;
    };
    acMarcarTodos = accion("acMarcarTodos", QStringLiteral("Marcar Todos"), [this] {
        if (GAltaArticulos)
            GAltaArticulos->SeleccionarArticulos(true);
    });
    acDesmarcarTodos = accion("acDesmarcarTodos", QStringLiteral("Desmarcar Todos"), [this] {
        if (GAltaArticulos)
            GAltaArticulos->SeleccionarArticulos(false);
    });
    pmArticulos->addSeparator();
    acCategorias = accion("acCategorias", QStringLiteral("Gestión de Categorias"),
                          [this] { GestionCatalogo(QStringLiteral("FGArticulosCategorias")); });
    acEstados = accion("acEstados", QStringLiteral("Gestión de Estados"),
                       [this] { GestionCatalogo(QStringLiteral("FGArticulosEstados")); });
    acTallas = accion("acTallas", QStringLiteral("Gestión de Tallas"), [this] { GestionCatalogo(QStringLiteral("FGTallas")); });
    acColores = accion("acColores", QStringLiteral("Gestión de Colores"), [this] { GestionCatalogo(QStringLiteral("FGColores")); });
    acAlmacenes = accion("acAlmacenes", QStringLiteral("Gestión de Almacenes"),
                         [this] { GestionCatalogo(QStringLiteral("FGAlmacenes")); });
    MenuContextual(dbgAltaArticulos, pmArticulos);
}

TFAltaMasivaArticulos::~TFAltaMasivaArticulos() { dbgAltaArticulos->setModel(nullptr); }

void TFAltaMasivaArticulos::InicializaForm()
{
    QObject *objeto = Apertura.Objeto;
    GAltaArticulos = qobject_cast<TQorGestorAltaArticulos *>(objeto);
    if (!GAltaArticulos) {
        GMensajes->ShowError(objeto ? QStringLiteral("El objeto praspasado no pertenece a la clase TQorGestorAltaArticulos")
                                    : QStringLiteral("No se ha traspasado ningún objeto GestorAltaArticulos"));
        // The rejection is queued, not done during initialisation, so the dialog closes once the
        // event loop runs; FormInicializado stays false.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    // The model wraps the caller's own table, so marks and edits land directly in the job's
    // Articulos.
    dsArticulos = new TQorModeloAltaArticulos(GAltaArticulos->Articulos, this);
    dsArticulos->AlRechazar = [this](const QString &motivo) { MostrarNotificacion(motivo); };
    dbgAltaArticulos->setModel(dsArticulos);
    dbgAltaArticulos->setItemDelegate(new DelegadoAltaArticulos(dsArticulos, dbgAltaArticulos));
    ConfigurarColumnas();
    FormInicializado = true;
}

void TFAltaMasivaArticulos::ConfigurarColumnas()
{
    TQorMemTable *t = GAltaArticulos->Articulos;
    // Every column starts hidden; only those named in kColumnas and found in the table are shown
    // again below, so any other field of the table never appears.
    for (int i = 0; i < dsArticulos->columnCount(); ++i)
        dbgAltaArticulos->setColumnHidden(i, true);
    const bool stock = Parametros->GetParametro(QStringLiteral("control_de_stock_en_articulos"));
    // A column missing from this hash defaults to visible; quantity and warehouse follow the stock
    // switch, size and colour follow their own switches.
    const QHash<QString, bool> visibles = {
        {QStringLiteral("cantidad"), stock},
        {QStringLiteral("descripcion_almacen"), stock},
        {QStringLiteral("descripcion_talla"), Parametros->GetParametro(QStringLiteral("tallas_en_articulos"))},
        {QStringLiteral("descripcion_color"), Parametros->GetParametro(QStringLiteral("colores_en_articulos"))},
    };
    QHeaderView *cabecera = dbgAltaArticulos->horizontalHeader();
    int visual = 0;
    for (const auto &[columna, titulo] : kColumnas) {
        const int indice = t->IndiceColumna(columna);
        if (indice < 0)
            continue;
        dsArticulos->AsignarTitulo(columna, titulo);
        // Each column that is found moves to the next visual slot, so the grid follows the order
        // of kColumnas whatever the table's field order; a name missing from the table gets no
        // slot and no title.
        cabecera->moveSection(cabecera->visualIndex(indice), visual++);
        dbgAltaArticulos->setColumnHidden(indice, !visibles.value(columna, true));
    }
    // The pick lists are read from the job again on every call, so choices added in a catalogue
    // dialog appear afterwards.
    dsArticulos->Opciones.clear();
    for (const QString &columna : kColumnasLista)
        dsArticulos->Opciones.insert(columna, GAltaArticulos->OpcionesColumna(columna));
}

void TFAltaMasivaArticulos::GestionCatalogo(const QString &nombre)
{
    // The columns reload only when MuestraForm returns true and the job is present.
    if (MuestraForm(Parametros, nombre) && GAltaArticulos)
        ConfigurarColumnas();
}

void TFAltaMasivaArticulos::tbAceptarClick()
{
    if (!GAltaArticulos)
        return;
    // On success the page closes as accepted. Otherwise warnings go to the notification and errors
    // to an error box, and the page stays open for corrections.
    if (GAltaArticulos->GenerarNuevosArticulos()) {
        accept();
        return;
    }
    if (!GAltaArticulos->SAvisos.isEmpty())
        MostrarNotificacion(GAltaArticulos->SAvisos.join(QLatin1Char('\n')));
    if (!GAltaArticulos->SErrores.isEmpty())
        GMensajes->ShowError(GAltaArticulos->SErrores.join(QLatin1Char('\n')));
}

void TFAltaMasivaArticulos::tbSalirClick()
{
    // The page is rejected only when the user confirms; nothing is created either way.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el alta de los nuevos artículos?")))
        done(QDialog::Rejected);
}

TQorResultadoAltaArticulos AltaArticulosDeFacturaGastos(TQorParametros *parametro, TQorGMaestroDetalle &documento)
{
    TQorResultadoAltaArticulos resultado;
    try {
        // Each early return leaves Correcto true and nothing created: the switch is off, there is
        // no supplier, or the supplier is of another type.
        if (!parametro->GetParametro(QStringLiteral("alta_articulos_en_facturas_gastos")))
            return resultado;
        const int proveedor = documento.Datos().IRef_Proveedor.IValor;
        // A proveedor of 0 or less is taken as no supplier, and the table is not queried for it.
        if (proveedor <= 0 ||
            parametro->ObtenerValorEnteroDeTabla(proveedor, QStringLiteral("proveedores"), QStringLiteral("tipo_proveedor")) !=
                TQorGProveedores::kProveedorDeArticulos)
            return resultado;
        // The job is local to this call and reaches the page only as the pointer in
        // apertura.Objeto.
        TQorGestorAltaArticulos alta(nullptr, parametro);
        alta.Ref_Proveedor = proveedor;
        alta.Fecha = documento.Datos().DFecha.DValor;
        TQorMemTable *lineas = documento.Datos().Lineas;
        // A false load with no errors means nothing to offer, and the result stays correct; only a
        // false load with errors is reported as a failure.
        if (!alta.CargarListaArticulosDesdeDataSet(lineas)) {
            if (!alta.SErrores.isEmpty()) {
                resultado.Correcto = false;
                resultado.Error = alta.SErrores.join(QLatin1Char('\n'));
            }
            return resultado;
        }
        TQorApertura apertura;
        apertura.Objeto = &alta;
        // Only a false from MuestraForm counts as a failure; otherwise the created articles are
        // read from the job, whatever the user did on the page.
        const bool mostrado = MuestraForm(parametro, QStringLiteral("FAltaMasivaArticulos"), apertura);
        if (!mostrado) {
            resultado.Correcto = false;
            resultado.Error = QStringLiteral("No se ha podido abrir el alta de nuevos artículos");
            return resultado;
        }
        resultado.ArticulosCreados = alta.ArticulosCreados();
        // The invoice is saved again only when at least one line received a new article reference.
        // If that save fails, the articles already exist, and the message says so and adds the
        // document's errors.
        if (alta.ActualizarReferenciasDataSet(lineas) > 0 && !documento.GuardarRegistro()) {
            resultado.Correcto = false;
            resultado.Error = QStringLiteral("Los nuevos artículos se han creado, pero no se ha podido guardar de nuevo "
                                             "la factura con ellos: ") +
                              documento.Errores.join(QLatin1Char(' ')).trimmed();
        }
    } catch (...) {
        // Any exception from the checks, the load, the page or the save becomes a failed result
        // carrying its message, instead of leaving this function.
        resultado.Correcto = false;
        resultado.Error = MensajeDeExcepcionActual();
    }
    return resultado;
}
