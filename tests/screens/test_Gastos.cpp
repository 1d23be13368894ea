// The expense screens: an expense invoice made through its pages (supplier,
// three stock lines, the supplier's own number, stock entered once, paid
// through "Gestión de pagos"), its list's "Pagada" and "Tipo de Gasto"
// filters, the refusals without a supplier, what follows a save (new
// articles, labels); and a recurring expense saved, refused without
// periodicity and turned into an expense invoice through the conversion
// dialog, its next date moved on by its periodicity.

#include "PantallasDocumentosDePrueba.h"
#include "PantallasRegistros.h"
#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorEtiquetas.h"
#include "QorHArticulos.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloHistoricoDocumentos.h"
#include "QorGestorAltaArticulos.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "uFAltaMasivaArticulos.h"
#include "uFGExportaciones.h"
#include "uFGRecibos.h"
#include "QorPestanyaArticulos.h"
#include "uFInsertarLineas.h"
#include "uFrHFacturasGastos.h"
#include "uFrHGastosPeriodicos.h"
#include "uGFacturasGastos.h"
#include "uGGastosPeriodicos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

struct ArticuloDePruebaGastos {
    const char *codigo, *descripcion, *precio, *cantidad;
};
const ArticuloDePruebaGastos kArticulosGastos[] = {
    {"HAR25", "Harina de trigo 25 kg", "14,20", "5"},
    {"ACE05", "Aceite de oliva 5 l", "31,50", "3"},
    {"SAL01", "Sal marina 1 kg", "0,65", "12"},
};
// Must match the supplier id that SetUp inserts (20). ElegirProveedor picks it, and the saved rows
// are checked against it.
constexpr int kProveedor = 20;
// Must match the warehouse id that SetUp gives the articles' stock. Stock() writes the same 4 into
// its query, so both change together.
constexpr int kAlmacen = 4;

// Drives the modal dialog of that class once it shows (the test's hand on it).
template <class Dialogo> class Conductor {
public:
    // The timer starts at once and keeps polling for as long as this object lives. A Conductor
    // therefore has to be built before the call that opens the modal dialog, and its scope ends
    // where its watching should end.
    explicit Conductor(std::function<void(Dialogo *)> accion) : accion_(std::move(accion))
    {
        // Polls every 20 ms. A modal dialog's exec runs its own event loop, and Qt timers still
        // fire inside it, so the action can reach a dialog that blocks the caller.
        temporizador_.setInterval(20);
        QObject::connect(&temporizador_, &QTimer::timeout, [this] {
            // Scans every top-level widget. qobject_cast yields null for any other class, so only
            // a visible dialog of type Dialogo is acted on.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<Dialogo *>(w); d && d->isVisible() && !hecho_) {
                    // The flag is set before the action runs. If the action lets the event loop
                    // turn, for example by accepting the dialog, a later tick still finds hecho_
                    // true and does not run the action a second time.
                    hecho_ = true;
                    accion_(d);
                }
        });
        temporizador_.start();
    }
    // Tells the test whether the dialog ever showed and was handled. It stays false when the
    // action opened no dialog.
    bool Hecho() const { return hecho_; }

private:
    std::function<void(Dialogo *)> accion_;
    QTimer temporizador_;
    // Only the first dialog found is handled. After that the timer keeps ticking but does nothing.
    bool hecho_ = false;
};

// The label dialog stand-in: counts its openings and the job's rows.
struct EtiquetasVistas {
    // Counts InicializaForm calls, which is one per opening of the label dialog. It is reset in
    // SetUp and before each case, because the static object outlives single tests.
    int Veces = 0;
    // The row count of the labels job at the last opening. It is 0 when the opening object is not
    // a TQorGestorEtiquetas or has no article table.
    int Filas = 0;
    // A function-local static, so every TFImpresosEtiquetasDePrueba and the test body share the
    // same counters.
    static EtiquetasVistas &Estado()
    {
        static EtiquetasVistas e;
        return e;
    }
};

// Registered in SetUp under the name "FImpresosEtiquetas", so a request for that form opens this
// class. It records what it was given and closes itself.
class TFImpresosEtiquetasDePrueba : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    // Runs when the form opens. It counts the opening, reads the job's article rows, and queues
    // its own acceptance.
    void InicializaForm() override
    {
        auto &e = EtiquetasVistas::Estado();
        ++e.Veces;
        if (auto *trabajo = qobject_cast<TQorGestorEtiquetas *>(Apertura.Objeto))
            e.Filas = trabajo->TablaArticulos ? trabajo->TablaArticulos->RecordCount() : 0;
        // The accept is queued with a zero delay rather than called directly. It runs once the
        // dialog's own loop is turning, so exec returns as if a user had accepted.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class Gastos : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        // Nothing is set up when the base skipped the test or already failed fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        ComoSuperUsuario();
        RegistrarPantallasRegistros();   // the bulk article dialog
        // The supplier picker answers like the customer's.
        RegistrarFormulario<TFSelClienteDePrueba>(QStringLiteral("FSelProveedor"));
        // Replaces the label dialog for every test in this fixture, so no real print dialog ever
        // opens.
        RegistrarFormulario<TFImpresosEtiquetasDePrueba>(QStringLiteral("FImpresosEtiquetas"));
        // Clears the counters that an earlier test may have left in the static object.
        EtiquetasVistas::Estado() = {};
        // tipo_proveedor starts at 0. The test for new articles sets it to 1, which makes this
        // supplier a supplier of articles.
        Ejecutar("INSERT INTO proveedores (id, nombre, tipo_proveedor) VALUES (20, 'Harinera del Sur', 0)");
        // Two warehouses exist, which is the several-warehouse case in which a line with no
        // warehouse moves no stock.
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central'), (5, 'Obrador')");
        // These two types plus the page's "-SIN ASIGNAR-" entry give the three combo texts checked
        // on the page. Type 2 is "Mercancía".
        Ejecutar("INSERT INTO tipo_gastos (id, descripcion) VALUES (1, 'Alquiler'), (2, 'Mercancía')");
        // The switch row that turns on stock control. The page then shows the warehouse column of
        // the lines.
        Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
        // Periodicity 1 is the one picked on the recurring page and written into the inserted
        // recurring expenses.
        Ejecutar("INSERT INTO periodicidades (id, descripcion, cantidad, tipo) VALUES (1, 'Mensual', 1, 2)");
        // Articulos.at(i) must stay the id of kArticulosGastos[i]. The stock checks index both
        // lists in step. Before any invoice, the tests count 2 units of each article in warehouse
        // 4.
        for (const ArticuloDePruebaGastos &a : kArticulosGastos)
            Articulos << InsertarArticuloConStock(QString::fromUtf8(a.codigo), QString::fromUtf8(a.descripcion),
                                                  QString::fromUtf8(a.precio), QStringLiteral("10,00"), kAlmacen,
                                                  QStringLiteral("Central"), 2);
    }

    void ElegirProveedor(TFGMaestroDetalle *pagina)
    {
        ElegirTercero(pagina, kProveedor, QStringLiteral("Harinera del Sur"));
    }

    // The three articles through the line picker, each with its quantity typed.
    void TresLineasDeStock(TFGMaestroDetalle *pagina)
    {
        // The search button opens the line picker as a child of the page, which is why findChild
        // finds it.
        pagina->tbBuscar->click();
        auto *picker = pagina->findChild<TFInsertarLineas *>();
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(picker->tbsArticulos->HArticulos, nullptr);
        for (const ArticuloDePruebaGastos &a : kArticulosGastos) {
            // Locate places the picker's article list on the code. InsertarArticulo then adds that
            // current article, so each line follows the order of kArticulosGastos.
            ASSERT_TRUE(picker->tbsArticulos->HArticulos->Registros->Locate(QStringLiteral("codigo"), QString::fromUtf8(a.codigo)));
            ASSERT_TRUE(picker->InsertarArticulo(false)) << a.codigo;
        }
        pagina->tbDatosMaestroDetalle->click();
        QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
        TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
        // There is one row per article inserted. If a duplicate were merged or a row were lost,
        // the quantities below would go to the wrong lines.
        ASSERT_EQ(modelo->rowCount(), 3);
        // The column index is taken from the lines table and then used as the model's column. This
        // relies on the grid model's columns following the table's columns.
        const int columna = lineas->IndiceColumna(QStringLiteral("cantidad"));
        // Row i gets kArticulosGastos[i].cantidad through the grid's model with EditRole, as an
        // edit in the grid would.
        for (int fila = 0; fila < 3; ++fila)
            ASSERT_TRUE(modelo->setData(modelo->index(fila, columna), QString::fromUtf8(kArticulosGastos[fila].cantidad),
                                        Qt::EditRole));
    }

    // Returns the stock text of one article in warehouse 4. Callers turn it into a number with
    // TextoANumero before comparing.
    QString Stock(int articulo)
    {
        return Valor(QStringLiteral("stock_dec AS v FROM articulos_stock WHERE ref_articulo = :a AND ref_almacen = 4"),
                     {{"a", articulo}});
    }

    // An expense invoice saved through its page: three stock lines, number "FP-117".
    int FacturaHechaEnPantalla()
    {
        // This helper returns int, so it uses EXPECT and returns -1 where a void helper would use
        // ASSERT. gtest's ASSERT macros need a void function.
        QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos");
        EXPECT_TRUE(pagina);
        if (!pagina)
            return -1;
        ElegirProveedor(pagina);
        TresLineasDeStock(pagina);
        pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FP-117"));
        // Type 2 ("Mercancía") is chosen before the save.
        pagina->ref_tipo_registro->PosicionaEnRegistro(2);
        pagina->tbAceptar->click();
        Procesar();
        // A successful save closes the page. The QPointer goes null once the widget is deleted, so
        // a still-open page means the save was refused. The collected messages are printed in that
        // case.
        EXPECT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
        // Devuelto.IdRegistro is read as the id of the saved invoice. The tests query it with that
        // id.
        return Devuelto.IdRegistro;
    }

    // Writes an invoice straight into the table, without a page, for the list tests. The list
    // reads cobrado 0, 1 and 2 as PENDIENTE, PARCIAL and SI, and tipoGasto -1 as no type.
    int FacturaGuardada(const char *codigo, int cobrado, int tipoGasto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_proveedor"), kProveedor);
        q.Campos.AddString(QStringLiteral("proveedor_nombre"), QStringLiteral("Harinera del Sur"));
        q.Campos.AddString(QStringLiteral("codigo"), QString::fromLatin1(codigo));
        // Three days back from today, so the row has a date in the past.
        q.Campos.AddDate(QStringLiteral("fecha"), QDate::currentDate().addDays(-3));
        q.Campos.AddInteger(QStringLiteral("cobrado"), cobrado);
        q.Campos.AddInteger(QStringLiteral("ref_tipo_registro"), tipoGasto);
        q.Campos.AddInteger(QStringLiteral("finalizado"), 1);
        return q.EjecutaInsert(QStringLiteral("facturas_gastos"));
    }

    // The codes are sorted so that comparisons do not depend on the list's order.
    // TFrHGastosPeriodicos is passed here as well, so it must convert to TFrHFacturas.
    static QStringList Codigos(TFrHFacturas *lista)
    {
        QStringList codigos;
        TQorMemTable *t = lista->HFacturas->Registros;
        // Walks the whole record set from First to Eof. This moves the table's current record,
        // which ends past the last row.
        for (t->First(); !t->Eof(); t->Next())
            codigos << t->FieldByName(QStringLiteral("codigo")).AsString();
        codigos.sort();
        return codigos;
    }

    static QStringList Textos(QComboBox *combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }

    // Ids of the stock articles, filled in SetUp in the same order as kArticulosGastos.
    QList<int> Articulos;
};

// ------------------------------------------------------ expense invoice --

TEST_P(Gastos, UnaFacturaDeGastoConTresLineasDeStockSeGuardaConSuNumeroYElStockEntraUnaVez)
{
    // Opened with no id, so this is a new invoice.
    QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos");
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Facturas Gastos"));
    // The supplier's boxes carry the supplier's column names; no series; the number is typed.
    EXPECT_EQ(pagina->ref_proveedor->objectName(), QStringLiteral("ref_proveedor"));
    EXPECT_EQ(pagina->proveedor_nombre->objectName(), QStringLiteral("proveedor_nombre"));
    // "-1" in the supplier id box means no supplier has been chosen yet.
    EXPECT_EQ(pagina->ref_proveedor->text(), QStringLiteral("-1"));
    EXPECT_TRUE(pagina->PestanyaCabecera->ref_serie->isHidden());
    EXPECT_FALSE(pagina->PestanyaCabecera->codigo->isReadOnly());
    // INumeracion_Manual at 1 means the number is typed by hand, with no series. It is saved as
    // numeracion_manual "1".
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().INumeracion_Manual.IValor, 1);
    EXPECT_EQ(Textos(pagina->ref_tipo_registro), (QStringList{"-SIN ASIGNAR-", "Alquiler", "Mercancía"}));
    // An untouched type combo gives -1, matching its "-SIN ASIGNAR-" entry.
    EXPECT_EQ(pagina->ref_tipo_registro->GetId(), -1);
    // Compared exactly, including the two trailing spaces of the tab text.
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->tabText(1), QStringLiteral("Datos Pago  "));
    EXPECT_TRUE(pagina->tbImprimir->isHidden());
    const int almacen = pagina->GMaestroDetalle->Datos().Lineas->IndiceColumna(QStringLiteral("almacen_descripcion"));
    EXPECT_FALSE(pagina->PanelLineas->dbgLineas->isColumnHidden(almacen));   // stock is controlled

    // Without supplier: no payments tab, no save.
    pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(1);
    // Asking for the payments tab without a supplier is refused: the page stays on tab 0 and shows
    // a notice.
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->currentIndex(), 0);
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Antes de gestionar los cobros debe tener un proveedor seleccionado"));
    // Saving without a supplier is also refused, and the page stays open.
    pagina->tbAceptar->click();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar un Proveedor"));
    EXPECT_TRUE(pagina);

    ElegirProveedor(pagina);
    EXPECT_EQ(pagina->proveedor_nombre->text(), QStringLiteral("Harinera del Sur"));
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().IRef_Proveedor.IValor, kProveedor);
    // Choosing a supplier leaves the customer id at -1. Only IRef_Proveedor is filled.
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().IRef_Cliente.IValor, -1);
    pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(1);
    // With a supplier chosen, the payments tab can now be reached.
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->currentIndex(), 1);
    pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(0);

    // An ASSERT inside the helper only returns from the helper. HasFatalFailure stops this test
    // too, because the lines it expects may be missing.
    TresLineasDeStock(pagina);
    if (HasFatalFailure())
        return;
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    // Every line the picker added got warehouse 4, the only warehouse that holds these articles'
    // stock.
    for (lineas->First(); !lineas->Eof(); lineas->Next())
        EXPECT_EQ(lineas->FieldByName(QStringLiteral("ref_almacen")).AsInteger(), kAlmacen);
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FP-2024/117"));
    pagina->ref_tipo_registro->PosicionaEnRegistro(2);
    pagina->tbAceptar->click();
    Procesar();
    // A page that is still open means the save was refused. Nothing below would hold in that case.
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    // The one bind value shared by the column lookups below.
    const QVariantMap fila{{QStringLiteral("id"), id}};
    const auto columna = [&](const char *c) {
        return Valor(QLatin1String(c) + QStringLiteral(" AS v FROM facturas_gastos WHERE id = :id"), fila);
    };
    EXPECT_EQ(columna("codigo"), QStringLiteral("FP-2024/117"));   // the supplier's number, as typed
    EXPECT_EQ(columna("numeracion_manual"), QStringLiteral("1"));
    EXPECT_EQ(columna("ref_proveedor"), QString::number(kProveedor));
    EXPECT_EQ(columna("proveedor_nombre"), QStringLiteral("Harinera del Sur"));
    EXPECT_EQ(columna("ref_tipo_registro"), QStringLiteral("2"));
    EXPECT_EQ(columna("finalizado"), QStringLiteral("1"));
    // The sum is 71,00 (5 × 14,20) plus 94,50 (3 × 31,50) plus 7,80 (12 × 0,65).
    EXPECT_EQ(columna("importe_bruto"), QStringLiteral("173,30"));   // 5 x 14,20 + 3 x 31,50 + 12 x 0,65
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_gastos_lineas WHERE ref_cabecera = :id"), fila),
              QStringLiteral("3"));
    // Each line enters its quantity once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TextoANumero(Stock(Articulos.at(i))), 2 + QString::fromLatin1(kArticulosGastos[i].cantidad).toDouble())
            << kArticulosGastos[i].codigo;

    // Reopened and saved again unchanged: the stock stays; the company is locked, the number is not.
    QPointer<TFGFacturasGastos> otra = Abrir<TFGFacturasGastos>("FGFacturasGastos", id);
    // Reopened by id, with the same invoice loaded into a new page.
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->proveedor_nombre->text(), QStringLiteral("Harinera del Sur"));
    EXPECT_EQ(otra->ref_tipo_registro->GetId(), 2);
    // After the first save the company can no longer be changed. The date and the typed number
    // still can.
    EXPECT_FALSE(otra->PestanyaCabecera->ref_empresa->isEnabled());
    EXPECT_TRUE(otra->PestanyaCabecera->fecha->isEnabled());
    EXPECT_FALSE(otra->PestanyaCabecera->codigo->isReadOnly());
    // Saved again with nothing changed. The stock below must equal what it was after the first
    // save, not gain each line a second time.
    otra->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(otra) << Mensajes.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TextoANumero(Stock(Articulos.at(i))), 2 + QString::fromLatin1(kArticulosGastos[i].cantidad).toDouble());
}

// With stock control and several warehouses, a line whose article names no
// warehouse moves no stock: once saved, the page says which line, calmly,
// and still closes.
TEST_P(Gastos, UnaLineaSinAlmacenSeGuardaYLaPaginaDiceQueNoMovioStock)
{
    QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos");
    ASSERT_TRUE(pagina);
    ElegirProveedor(pagina);
    // The line is written straight into the lines table with no ref_almacen. With two warehouses,
    // no warehouse can be assumed for it.
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    lineas->Append();
    lineas->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(Articulos.at(0));
    lineas->FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromUtf8(kArticulosGastos[0].codigo));
    lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QString::fromUtf8(kArticulosGastos[0].descripcion));
    lineas->FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("4"));
    lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("1,00"));
    lineas->Post();
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FP-9"));
    // Cleared so that the warning after the save is the only message left.
    Mensajes.clear();
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    // Lines are counted from 1, and each is told as its article's code followed by its
    // description.
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("Estas líneas no tienen almacén y no han movido stock (indique su almacén "
                                                   "para que lo muevan):\nLínea 1: %1 %2")
                                        .arg(QString::fromUtf8(kArticulosGastos[0].codigo), QString::fromUtf8(kArticulosGastos[0].descripcion))});
    // The stock stays at the 2 units from SetUp. The line saved but moved nothing.
    EXPECT_EQ(TextoANumero(Stock(Articulos.at(0))), 2);
}

// The number is the supplier's: an empty one is kept, the system never numbers.
TEST_P(Gastos, UnaFacturaDeGastoSinNumeroSeGuardaSinNumerar)
{
    QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos");
    ASSERT_TRUE(pagina);
    ElegirProveedor(pagina);
    // The save has no typed number and no lines. It still succeeds and closes the page.
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const QVariantMap fila{{QStringLiteral("id"), Devuelto.IdRegistro}};
    // An empty code stays empty, and numero stays -1, because no number is given by the system.
    EXPECT_EQ(Valor(QStringLiteral("codigo AS v FROM facturas_gastos WHERE id = :id"), fila), QString());
    // -1 for numero is what the saved row holds when the system gives no number.
    EXPECT_EQ(Valor(QStringLiteral("numero AS v FROM facturas_gastos WHERE id = :id"), fila), QStringLiteral("-1"));
    // The type is saved as -1 when the combo was left untouched.
    EXPECT_EQ(Valor(QStringLiteral("ref_tipo_registro AS v FROM facturas_gastos WHERE id = :id"), fila),
              QStringLiteral("-1"));
}

// Paid through the list's "Gestión de pagos": the invoice is paid, its page
// then keeps its lines, and the list shows the date it was paid.
TEST_P(Gastos, SePagaPorGestionDePagosYQuedaCerrada)
{
    // The invoice is made through its page so that the list has a real invoice with lines to pay.
    const int id = FacturaHechaEnPantalla();
    ASSERT_GT(id, 0);
    TFrHFacturasGastos *lista = Abrir<TFrHFacturasGastos>("FHFacturasGastos");
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->HFacturas->Registros->RecordCount(), 1);
    // Before payment, the "Pagada" column shows "PENDIENTE" instead of a date.
    EXPECT_EQ(lista->HFacturas->Registros->FieldByName(QStringLiteral("calc_fechacobro")).AsString(),
              QStringLiteral("PENDIENTE"));
    // Clicking the mark column of row 0 selects the only invoice for the payment action.
    lista->dbgRegistrosCellClick(0, lista->dsRegistros->ColumnaMarca());
    // Built before the trigger, because the payment dialog is modal and blocks until the action
    // accepts it. The action picks payment action 1 and accepts.
    Conductor<TFGCobros> pagar([](TFGCobros *d) {
        d->cbAccionPago->PosicionaEnRegistro(1);
        d->tbAceptarClick();
    });
    lista->acGestionPagos->trigger();
    EXPECT_TRUE(pagar.Hecho());
    const QVariantMap fila{{QStringLiteral("id"), id}};
    // cobrado 2 is the value the list shows as "SI".
    EXPECT_EQ(Valor(QStringLiteral("cobrado AS v FROM facturas_gastos WHERE id = :id"), fila), QStringLiteral("2"))
        << Mensajes.join(QLatin1Char('|')).toStdString();
    // Paying writes exactly one receipt for the invoice.
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_gastos_recibos WHERE ref_cabecera = :id"), fila),
              QStringLiteral("1"));
    const QString pagadaEl = lista->HFacturas->Registros->FieldByName(QStringLiteral("calc_fechacobro")).AsString();
    // Only the current year is checked, so the exact date format of the column is not fixed by
    // this test.
    EXPECT_TRUE(pagadaEl.contains(QString::number(QDate::currentDate().year()))) << pagadaEl.toStdString();

    QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos", id);
    ASSERT_TRUE(pagina);
    // Once paid and with receipts, the retention, discounts and payment-method controls are
    // locked.
    EXPECT_FALSE(pagina->PestanyaCabecera->gbRetencion->isEnabled());
    EXPECT_FALSE(pagina->PestanyaCabecera->gbDescuentos->isEnabled());
    EXPECT_FALSE(pagina->PestanyaCobros->ref_forma_pago->isEnabled());   // receipts exist
}

// The list: "Pagada" and "Tipo de Gasto" with their values; the type keeps
// the payment choice and runs the query again.
TEST_P(Gastos, LaListaFiltraPorPagadaYPorTipoDeGasto)
{
    // These four rows cover each payment state, and also no type, type 1 and type 2.
    FacturaGuardada("G-PEND-ALQ", 0, 1);
    FacturaGuardada("G-PARC-MER", 1, 2);
    FacturaGuardada("G-PAG-SIN", 2, -1);
    FacturaGuardada("G-PEND-SIN", 0, -1);
    TFrHFacturasGastos *lista = Abrir<TFrHFacturasGastos>("FHFacturasGastos");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Facturas Gastos"));
    EXPECT_EQ(lista->proveedor_nombre->objectName(), QStringLiteral("proveedor_nombre"));
    EXPECT_EQ(Textos(lista->cbCobrado), (QStringList{"-TODAS-", "PENDIENTE", "PARCIAL", "SI"}));
    EXPECT_EQ(Textos(lista->ref_tipo_registro), (QStringList{"-TODOS-", "SIN ASIGNAR", "Alquiler", "Mercancía"}));
    const int pagada = lista->HFacturas->Registros->IndiceColumna(QStringLiteral("calc_fechacobro"));
    EXPECT_EQ(lista->dbgRegistros->model()->headerData(pagada, Qt::Horizontal).toString(), QStringLiteral("Pagada"));
    // With the default filters all four invoices show.
    EXPECT_EQ(Codigos(lista).size(), 4);

    const struct {
        int cobrado, tipo;
        QStringList codigos;
    } casos[] = {
        {-1, -2, {"G-PAG-SIN", "G-PARC-MER", "G-PEND-ALQ", "G-PEND-SIN"}},
        {0, -2, {"G-PARC-MER", "G-PEND-ALQ", "G-PEND-SIN"}},   // PENDIENTE lists the partly paid too
        {1, -2, {"G-PARC-MER"}},
        {2, -2, {"G-PAG-SIN"}},
        {-1, -1, {"G-PAG-SIN", "G-PEND-SIN"}},                 // SIN ASIGNAR: no type
        {-1, 1, {"G-PEND-ALQ"}},
        {0, -1, {"G-PEND-SIN"}},                               // the type keeps the payment choice
        {2, 2, {}},
    };
    for (const auto &c : casos) {
        // Both combos are set before the query. The expected codes come from applying the two
        // filters together.
        lista->cbCobrado->PosicionaEnRegistro(c.cobrado);
        lista->ref_tipo_registro->PosicionaEnRegistro(c.tipo);
        // The query timer's slot is called directly, so the list is refreshed without waiting for
        // the timer.
        lista->tmrConsultaTimer();
        // Choosing a type must not reset the payment choice.
        EXPECT_EQ(lista->cbCobrado->GetId(), c.cobrado);
        EXPECT_EQ(Codigos(lista), c.codigos) << c.cobrado << " " << c.tipo;
    }

    // The filters are cleared and the query is run again, so both combos return to their all
    // entries and all four rows return.
    lista->tbQuitarFiltrosClick();
    lista->tmrConsultaTimer();
    EXPECT_EQ(lista->cbCobrado->currentText(), QStringLiteral("-TODAS-"));
    EXPECT_EQ(lista->ref_tipo_registro->currentText(), QStringLiteral("-TODOS-"));
    EXPECT_EQ(Codigos(lista).size(), 4);
}

// After the save: the labels question only with its switch, a dialog only
// on yes; the bulk creation only for a supplier of articles with its switch.
TEST_P(Gastos, TrasGuardarLasEtiquetasSoloSiSePidenYSiempreSeCierra)
{
    // The switch row that makes the page ask about labels after a save.
    Ejecutar("INSERT INTO parametros (parametro) VALUES ('imprimir_etiquetas_de_nuevos_articulos')");
    const struct {
        int respuesta;
        int dialogos;
    } casos[] = {{QMessageBox::No, 0}, {QMessageBox::Yes, 1}};
    for (const auto &c : casos) {
        // The counters are reset for each case, because one static object serves both cases.
        EtiquetasVistas::Estado() = {};
        // Respuesta is set before the save. It is the answer given to the labels question in this
        // case.
        Respuesta = c.respuesta;
        Mensajes.clear();
        // Each case saves a new invoice through the page, with the same three stock lines.
        ASSERT_GT(FacturaHechaEnPantalla(), 0);
        EXPECT_TRUE(Mensajes.contains(QStringLiteral("¿Desea imprimir las etiquetas de los artículos insertados?")));
        EXPECT_EQ(EtiquetasVistas::Estado().Veces, c.dialogos);
        if (c.dialogos)
            EXPECT_EQ(EtiquetasVistas::Estado().Filas, 3);   // every line of the invoice
    }
}

// A supplier of articles with the switch on: the line without article
// becomes a new article on the bulk dialog, the invoice is saved again with
// it and the bought quantity reaches its stock once. When that second save
// is refused, the error is told and the page stays open.
TEST_P(Gastos, LosArticulosNuevosSeEnlazanYSiElSegundoGuardadoFallaLaPaginaSigueAbierta)
{
    // The switch row for creating articles from expense invoices.
    Ejecutar("INSERT INTO parametros (parametro) VALUES ('alta_articulos_en_facturas_gastos')");
    // This makes the supplier a supplier of articles. Without it, the bulk creation dialog does
    // not appear.
    Ejecutar("UPDATE proveedores SET tipo_proveedor = 1 WHERE id = 20");
    // Adds a line with a description, 4 units at 2 and a 10 rate, but no article. Such a line
    // becomes a new article.
    const auto lineaSinArticulo = [](TFGMaestroDetalle *pagina, const QString &descripcion) {
        pagina->PanelLineas->InsertarLinea->trigger();
        QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
        TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
        const auto celda = [&](const char *c) {
            // The cell on the current record's row. RecNo counts from 1, so 1 is subtracted to get
            // the model row.
            return modelo->index(lineas->RecNo() - 1, lineas->IndiceColumna(QString::fromLatin1(c)));
        };
        EXPECT_TRUE(modelo->setData(celda("descripcion"), descripcion, Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("cantidad"), QStringLiteral("4"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("importe_unidad"), QStringLiteral("2"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("porcentaje_impuesto"), QStringLiteral("10"), Qt::EditRole));
    };
    // The user puts the new article in the warehouse and accepts (first running `antes`).
    const auto aceptarAlta = [](const QString &codigo, std::function<void()> antes) {
        return [codigo, antes](TFAltaMasivaArticulos *d) {
            TQorMemTable &t = *d->GAltaArticulos->Articulos;
            t.First();
            t.Edit();
            t.FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
            t.FieldByName(QStringLiteral("descripcion_almacen")).SetAsString(QStringLiteral("Central"));
            t.Post();
            // An empty std::function is false, so passing {} skips this step.
            if (antes)
                antes();
            d->tbAceptarClick();
        };
    };

    QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos");
    ASSERT_TRUE(pagina);
    ElegirProveedor(pagina);
    lineaSinArticulo(pagina, QStringLiteral("Levadura fresca"));
    {
        Conductor<TFAltaMasivaArticulos> alta(aceptarAlta(QStringLiteral("LEV01"), {}));
        pagina->tbAceptar->click();
        Procesar();
        // If the bulk dialog never showed, the line was never turned into an article.
        EXPECT_TRUE(alta.Hecho());
    }
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const QVariantMap fila{{QStringLiteral("id"), Devuelto.IdRegistro}};
    // The test reads "<sin fila>" from Valor as meaning no matching row.
    const QString nuevo = Valor(QStringLiteral("id AS v FROM articulos WHERE codigo = 'LEV01'"));
    ASSERT_NE(nuevo, QStringLiteral("<sin fila>"));
    // After its second save, the invoice line points at the new article.
    EXPECT_EQ(Valor(QStringLiteral("ref_articulo AS v FROM facturas_gastos_lineas WHERE ref_cabecera = :id"), fila), nuevo);
    // The total over all warehouses is 4: the line's quantity, entered once.
    EXPECT_EQ(TextoANumero(Valor(QStringLiteral("sum(stock_dec) AS v FROM articulos_stock WHERE ref_articulo = :a"),
                                 {{"a", nuevo}})),
              4.0);   // the bought quantity, once

    // The second save refused (another station took the invoice meanwhile).
    QPointer<TFGFacturasGastos> otra = Abrir<TFGFacturasGastos>("FGFacturasGastos");
    ASSERT_TRUE(otra);
    ElegirProveedor(otra);
    lineaSinArticulo(otra, QStringLiteral("Masa madre"));
    Mensajes.clear();
    // Cleared so that the refusal of the second save is the only error counted.
    DialogosError.clear();
    {
        // Runs inside the dialog, between the first save and the second. It locks the newest
        // invoice, which is this page's first save, under another user id and station, so the
        // second save is refused.
        Conductor<TFAltaMasivaArticulos> alta(aceptarAlta(QStringLiteral("MAS01"), [this] {
            const int guardada = Valor(QStringLiteral("max(id) AS v FROM facturas_gastos")).toInt();
            // Old locks are removed, so the only lock left is the one inserted below.
            EjecutarSentencia(QStringLiteral("DELETE FROM bloqueos"), {});
            EjecutarSentencia(QStringLiteral("INSERT INTO bloqueos (ref_empresa, ref_usuario, ref_registro, fecha_hora, "
                                             "tabla, sesion, equipo) VALUES (2, 99, :id, :ahora, 'facturas_gastos', 0, "
                                             "'OTRO')"),
                              {{"id", guardada}, {"ahora", QDateTime::currentDateTime()}});
        }));
        // The save runs the bulk dialog through the Conductor above. The refusal comes after the
        // dialog is accepted.
        otra->tbAceptar->click();
        Procesar();
        EXPECT_TRUE(alta.Hecho());
    }
    // A refused second save leaves the page open.
    EXPECT_TRUE(otra);
    // Exactly one error dialog, holding the text that says the invoice could not be saved again.
    ASSERT_EQ(DialogosError.size(), 1) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(DialogosError.first().contains(QStringLiteral("no se ha podido guardar de nuevo")));
}

// --------------------------------------------------------- recurring expense --

TEST_P(Gastos, UnGastoPeriodicoPidePeriodicidadYSeGuardaSinDiaDeGasto)
{
    QPointer<TFGGastosPeriodicos> pagina = Abrir<TFGGastosPeriodicos>("FGGastosPeriodicos");
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Gastos Periódicos"));
    // No periodicity is chosen at first.
    EXPECT_EQ(pagina->periodicidad->currentText(), QStringLiteral("-SELECCIONAR-"));
    // The day field and its label are hidden. The label still reads "Día gasto".
    EXPECT_TRUE(pagina->dia_remesa->isHidden());
    EXPECT_TRUE(pagina->lbDia_Remesa->isHidden());
    EXPECT_EQ(pagina->lbDia_Remesa->text(), QStringLiteral("Día gasto"));
    EXPECT_TRUE(pagina->PestanyaCabecera->ref_serie->isHidden());
    EXPECT_FALSE(pagina->PestanyaCabecera->codigo->isReadOnly());
    // A recurring expense has no payments tab.
    EXPECT_FALSE(pagina->pgcCabeceraMaestroDetalle->isTabVisible(1));
    const int almacen = pagina->GMaestroDetalle->Datos().Lineas->IndiceColumna(QStringLiteral("almacen_descripcion"));
    EXPECT_FALSE(pagina->PanelLineas->dbgLineas->isColumnHidden(almacen));

    // The supplier check comes first. Its text says "proveedor" in lower case, while the invoice
    // page says "Proveedor".
    pagina->tbAceptar->click();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar un proveedor"));
    ElegirProveedor(pagina);
    pagina->tbAceptar->click();
    // With a supplier but no periodicity, the save is still refused and the page stays open.
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar una periodicidad"));
    ASSERT_TRUE(pagina);

    // Periodicity 1, the monthly one, inserted in SetUp.
    pagina->periodicidad->PosicionaEnRegistro(1);
    EXPECT_TRUE(pagina->dia_remesa->isHidden());   // never shown, even for months
    pagina->ref_tipo_registro->PosicionaEnRegistro(1);
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("ALQ-LOCAL"));
    pagina->PanelLineas->InsertarLinea->trigger();
    QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    const auto celda = [&](const char *c) {
        // The model row of the current record. RecNo counts from 1.
        return modelo->index(lineas->RecNo() - 1, lineas->IndiceColumna(QString::fromLatin1(c)));
    };
    EXPECT_TRUE(modelo->setData(celda("descripcion"), QStringLiteral("Alquiler del local"), Qt::EditRole));
    EXPECT_TRUE(modelo->setData(celda("cantidad"), QStringLiteral("1"), Qt::EditRole));
    EXPECT_TRUE(modelo->setData(celda("importe_unidad"), QStringLiteral("800"), Qt::EditRole));
    EXPECT_TRUE(modelo->setData(celda("porcentaje_impuesto"), QStringLiteral("21"), Qt::EditRole));
    pagina->tbAceptar->click();
    Procesar();
    // The page closes only on a successful save.
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const QVariantMap fila{{QStringLiteral("id"), Devuelto.IdRegistro}};
    const auto columna = [&](const char *c) {
        return Valor(QLatin1String(c) + QStringLiteral(" AS v FROM gastos_periodicos WHERE id = :id"), fila);
    };
    EXPECT_EQ(columna("codigo"), QStringLiteral("ALQ-LOCAL"));
    EXPECT_EQ(columna("ref_proveedor"), QString::number(kProveedor));
    EXPECT_EQ(columna("periodicidad"), QStringLiteral("1"));
    // The day is saved as 0 because its field is never shown.
    EXPECT_EQ(columna("dia_remesa"), QStringLiteral("0"));
    EXPECT_EQ(columna("ref_tipo_registro"), QStringLiteral("1"));
    // A new recurring expense is saved as not finished, so it stays active.
    EXPECT_EQ(columna("finalizado"), QStringLiteral("0"));
    // 800 × 1 = 800, plus 21 % of it (168), gives 968,00.
    EXPECT_EQ(columna("importe_neto"), QStringLiteral("968,00"));
}

TEST_P(Gastos, ConvertirUnGastoPeriodicoHaceLaFacturaDeGastoYMueveLaProximaFecha)
{
    // With no recurring expenses, the export is refused with a notice.
    TFrHGastosPeriodicos *vacia = Abrir<TFrHGastosPeriodicos>("FHGastosPeriodicos");
    ASSERT_NE(vacia, nullptr);
    vacia->acExportar->trigger();
    EXPECT_EQ(Notificacion(vacia), QStringLiteral("No existen registros a exportar"));
    // The empty list is released and events are processed so that it is gone before the list is
    // opened again with rows.
    vacia->Liberar();
    Procesar();

    // Two days back. Conversion must then move the active expense's date on by one month from this
    // value.
    const QDate fecha = QDate::currentDate().addDays(-2);
    // Inserts a recurring expense header and one line straight into the tables, with the same
    // money values as a page would save.
    const auto gasto = [&](const char *codigo, int finalizado) {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_proveedor"), kProveedor);
        q.Campos.AddString(QStringLiteral("proveedor_nombre"), QStringLiteral("Harinera del Sur"));
        q.Campos.AddString(QStringLiteral("codigo"), QString::fromLatin1(codigo));
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddInteger(QStringLiteral("periodicidad"), 1);
        q.Campos.AddInteger(QStringLiteral("finalizado"), finalizado);
        q.Campos.AddInteger(QStringLiteral("numeracion_manual"), 1);
        q.Campos.AddInteger(QStringLiteral("exportado"), 0);
        q.Campos.AddString(QStringLiteral("importe_neto"), QStringLiteral("968,00"));
        q.Campos.AddString(QStringLiteral("importe_pendiente_exportar"), QStringLiteral("968,00"));
        const int id = q.EjecutaInsert(QStringLiteral("gastos_periodicos"));
        TQorQuery l(Conexion());
        l.Campos.AddInteger(QStringLiteral("ref_cabecera"), id);
        l.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("ALQ"));
        l.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("Alquiler del local"));
        l.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("1"));
        l.Campos.AddString(QStringLiteral("importe_unidad"), QStringLiteral("800,00"));
        l.Campos.AddString(QStringLiteral("porcentaje_impuesto"), QStringLiteral("21,00"));
        l.Campos.AddInteger(QStringLiteral("facturar"), 1);
        l.Campos.AddInteger(QStringLiteral("destino"), -1);
        l.EjecutaInsert(QStringLiteral("gastos_periodicos_lineas"));
        return id;
    };
    // One active expense and one finished expense, with the same supplier and date.
    const int activo = gasto("ALQ-LOCAL", 0);
    const int acabado = gasto("ALQ-VIEJO", 1);

    TFrHGastosPeriodicos *lista = Abrir<TFrHGastosPeriodicos>("FHGastosPeriodicos");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Gastos Periódicos"));
    // The list starts showing active expenses only, so only the one that is not finished appears.
    EXPECT_EQ(Codigos(lista), QStringList{"ALQ-LOCAL"});   // "Activo" starts on "SI"
    EXPECT_EQ(lista->HFacturas->Registros->FieldByName(QStringLiteral("calc_descripcion_situacion")).AsString(),
              QStringLiteral("Mensual"));

    // A finished one is not converted.
    lista->finalizado->PosicionaEnRegistro(1);
    lista->tmrConsultaTimer();
    ASSERT_EQ(Codigos(lista), QStringList{"ALQ-VIEJO"});
    // Marking all rows does not help, because a finished expense is refused for conversion and no
    // invoice is made.
    lista->MarcarTodosClick();
    lista->acExportar->trigger();
    EXPECT_TRUE(Notificacion(lista).startsWith(QStringLiteral("No ha seleccionado ningún registro activo")));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas_gastos")), QStringLiteral("0"));

    lista->finalizado->PosicionaEnRegistro(0);
    lista->tmrConsultaTimer();
    ASSERT_EQ(Codigos(lista), QStringList{"ALQ-LOCAL"});
    // Only the active expense is marked for conversion.
    lista->dbgRegistrosCellClick(0, lista->dsRegistros->ColumnaMarca());
    QString destinos;
    // The action records every destination the dialog offers, picks the expense invoice, picks
    // date type 0 and exports.
    Conductor<TFGExportaciones> convertir([&](TFGExportaciones *d) {
        for (int i = 0; i < d->cbDestinoExportacion->count(); ++i)
            destinos += d->cbDestinoExportacion->itemText(i) + QLatin1Char(',');
        d->cbDestinoExportacion->PosicionaEnRegistro(QStringLiteral("FACTURA GASTO"));
        d->tipo_fecha->PosicionaEnRegistro(0);
        d->tbExportarClick();
    });
    lista->acExportar->trigger();
    EXPECT_TRUE(convertir.Hecho());
    // The expense invoice is the only destination offered.
    EXPECT_EQ(destinos, QStringLiteral("FACTURA GASTO,"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas_gastos WHERE ref_proveedor = 20")), QStringLiteral("1"))
        << Mensajes.join(QLatin1Char('|')).toStdString();
    // The expense invoice is numbered by hand later: the user is told one was made.
    EXPECT_TRUE(Mensajes.contains(QStringLiteral("Documentos generados: 1 (sin número).")))
        << Mensajes.join(QLatin1Char('|')).toStdString();
    // The active expense's date moved on by its one-month periodicity. For example, a date two
    // days before today becomes that same day one month later.
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM gastos_periodicos WHERE id = :id AND fecha = :f"),
                    {{"id", activo}, {"f", fecha.addMonths(1)}}),
              QStringLiteral("1"));
    // The finished expense was not converted, so its date is unchanged.
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM gastos_periodicos WHERE id = :id AND fecha = :f"),
                    {{"id", acabado}, {"f", fecha}}),
              QStringLiteral("1"));
}

// The expense menu entries open their screens.
TEST_P(Gastos, LasPantallasDeGastosSeAbrenPorSuNombre)
{
    // Each screen name must open through MuestraFrame and leave a widget of that object name among
    // the tabs.
    for (const char *nombre : {"FHFacturasGastos", "FGFacturasGastos", "FHGastosPeriodicos", "FGGastosPeriodicos"}) {
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(nombre))) << nombre;
        EXPECT_NE(Pestanyas.findChild<QWidget *>(QString::fromLatin1(nombre)), nullptr) << nombre;
    }
}

} // namespace

// Every TEST_P above runs only after the fixture has been instantiated, and this line does that.
INSTANCIAR_CON_AMBOS_DRIVERS(Gastos);
