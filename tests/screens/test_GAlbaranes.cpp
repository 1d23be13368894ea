// The delivery-note page: its captions and conversion state, the per-line
// "to be invoiced" mark, a discount unticked leaving no amounts, a note saved
// as finished, and instalments (refunds included) collected by their sign.

#include "PantallasDocumentosDePrueba.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "QorSelectorLineas.h"
#include "uGAlbaranes.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A picker that only notes which origin lines it was told to offer again.
class SelectorDePrueba : public IQorSelectorLineas {
public:
    // Qt's parent ownership deletes the new QWidget along with padre. origenes points at a list
    // the test owns, so that list must outlive the picker.
    explicit SelectorDePrueba(QWidget *padre, QList<int> *origenes) : widget_(new QWidget(padre)), origenes_(origenes) {}
    QWidget *Widget() override { return widget_; }
    void CambiarPestanya() override {}
    void RecargarInformacion() override {}
    // Each origin the page reports is appended to the test's list. For example, deleting a line
    // whose origen is 2 leaves the list as {2}.
    void LineaOrigenEliminada(int origen) override { *origenes_ << origen; }

private:
    QWidget *widget_;
    QList<int> *origenes_;
};

class PaginaAlbaran : public PruebaPantallasDocumentos {
protected:
    // Puts the program's picker factory back before the base tear-down, so a SelectorDePrueba
    // factory set by one test does not stay registered for the next.
    void TearDown() override
    {
        RegistrarPantallasDocumentos();   // the program's picker again
        PruebaPantallasDocumentos::TearDown();
    }

    // Opens the "FGAlbaranes" screen. The default -1 gives a new note; any other id loads that
    // note.
    TFGAlbaranes *Abrir(int id = -1) { return PruebaPantallasDocumentos::Abrir<TFGAlbaranes>("FGAlbaranes", id); }

    // A line typed into the grid: 2 x 10,00 at 10 %.
    static QModelIndex LineaTecleada(TFGAlbaranes *pagina)
    {
        // The typed line has a base of 2 x 10,00 = 20,00, and the 10 % tax brings the net to
        // 22,00. The returned cell is row 0's "facturar" column, which the click tests use.
        EXPECT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Menú del día"), "2", "10", "10"));
        return CeldaLinea(pagina, 0, "facturar");
    }
};

// Setting a ticket printer reference before opening makes the page build its ticket button
// visible. The checks then cover the captions, the conversion status, the lines' first column and
// the diners box.
TEST_P(PaginaAlbaran, UnAlbaranNuevoDiceSusTitulosYSuSituacion)
{
    Parametros.DatosImpresoras.Ref_Impresora_Tickets = 1;   // a ticket printer: the ticket button shows
    QPointer<TFGAlbaranes> pagina = Abrir();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Albaranes"));
    EXPECT_EQ(pagina->lbTitulo->text(), QStringLiteral("Gestión de albaranes"));
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->tabText(0), QStringLiteral("Datos Albarán  "));
    EXPECT_EQ(pagina->PestanyaCabecera->lbCodigo->text(), QStringLiteral("Nº Albarán"));
    EXPECT_TRUE(pagina->tbImprimir->toolTip().startsWith(QStringLiteral("Imprimir albarán")));
    // The delivery-note page builds no record-type combo, so findChild finds nothing by that name.
    EXPECT_EQ(pagina->findChild<TQorComboBox *>(QStringLiteral("ref_tipo_registro")), nullptr);
    EXPECT_TRUE(pagina->calc_descripcion_exportado->isReadOnly());
    // A new note has not been converted, so the read-only status box reads "Pendiente".
    EXPECT_EQ(pagina->calc_descripcion_exportado->text(), QStringLiteral("Pendiente"));
    // The receipts' menu has no ticket item, even with a ticket printer.
    EXPECT_FALSE(pagina->tbImprimirTicket->isHidden());
    EXPECT_FALSE(pagina->PestanyaCobros->ImprimirTicketRecibos->isVisible());

    // "Exp." is the lines' first column, a check box.
    QTableView *grid = pagina->PanelLineas->dbgLineas;
    // The column index comes from the lines table. The header's logical index at visual position 0
    // must equal it, which puts the check-box column first wherever it sits in the table.
    const int facturar = pagina->GMaestroDetalle->Datos().Lineas->IndiceColumna(QStringLiteral("facturar"));
    EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), facturar);
    EXPECT_FALSE(grid->isColumnHidden(facturar));
    EXPECT_EQ(grid->model()->headerData(facturar, Qt::Horizontal), QStringLiteral("Exp."));

    // Diners take digits only.
    pagina->PestanyaCabecera->comensales->clear();
    // Typing "a4" tests the box's input filter: the letter is dropped and only "4" remains.
    QTest::keyClicks(pagina->PestanyaCabecera->comensales, QStringLiteral("a4"));
    EXPECT_EQ(pagina->PestanyaCabecera->comensales->text(), QStringLiteral("4"));
}

TEST_P(PaginaAlbaran, LaMarcaDeFacturarCambiaConCadaClicSalvoEnUnAlbaranCobrado)
{
    QPointer<TFGAlbaranes> pagina = Abrir();
    ASSERT_TRUE(pagina);
    const QModelIndex exp = LineaTecleada(pagina);
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
    // The starting mark is read rather than assumed, so the test holds whatever default a new line
    // gets. Every toggle is checked against this value.
    const int inicial = lineas->FieldByName(QStringLiteral("facturar")).AsInteger();
    // The cell offers no editor, so the mark can change only through the page's click handler.
    EXPECT_FALSE(modelo->flags(exp) & Qt::ItemIsEditable);
    EXPECT_EQ(modelo->data(exp, Qt::CheckStateRole).toInt(), inicial == 1 ? Qt::Checked : Qt::Unchecked);

    // Emitting clicked runs the page's handler without a mouse event. Two clicks must bring the
    // field back to its starting value.
    emit pagina->PanelLineas->dbgLineas->clicked(exp);
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("facturar")).AsInteger(), inicial == 1 ? 0 : 1);
    EXPECT_EQ(modelo->data(exp, Qt::CheckStateRole).toInt(), inicial == 1 ? Qt::Unchecked : Qt::Checked);
    emit pagina->PanelLineas->dbgLineas->clicked(exp);
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("facturar")).AsInteger(), inicial);

    // A click elsewhere in the line changes nothing.
    emit pagina->PanelLineas->dbgLineas->clicked(modelo->index(0, lineas->IndiceColumna(QStringLiteral("cantidad"))));
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("facturar")).AsInteger(), inicial);

    // A collected note refuses and says why.
    pagina->GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::ICobrado, 1);
    emit pagina->PanelLineas->dbgLineas->clicked(exp);
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("facturar")).AsInteger(), inicial);
    EXPECT_EQ(Notificacion(pagina),
              QStringLiteral("No es posible modificar las lineas de un registro cobrado parcial o totalmente"));
}

TEST_P(PaginaAlbaran, QuitarElDescuentoLoDejaACeroYElAlbaranSeGuardaTerminado)
{
    const int cliente = InsertarCliente(QStringLiteral("Mesón Aragonés"));
    QPointer<TFGAlbaranes> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, cliente, QStringLiteral("Mesón Aragonés"));
    LineaTecleada(pagina);
    // Before any discount, 2 x 10,00 = 20,00 base plus 10 % tax gives 22,00.
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("22,00"));

    // Ticking the discount and typing 10 % takes 2,00 off the 20,00 base. That leaves 18,00, plus
    // 10 % tax, for a net of 19,80.
    pagina->PestanyaCabecera->descuento->click();
    pagina->PestanyaCabecera->porcentaje_descuento->setText(QStringLiteral("10"));
    emit pagina->PestanyaCabecera->porcentaje_descuento->editingFinished();
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("19,80"));
    // Position 1 is the fixed-amount type. Typing 3 there puts a value in the amount field too, so
    // the untick that follows has both amounts to clear.
    pagina->PestanyaCabecera->tipo_descuento->PosicionaEnRegistro(1);
    pagina->PestanyaCabecera->importe_descuento->setText(QStringLiteral("3"));
    emit pagina->PestanyaCabecera->importe_descuento->editingFinished();

    // Unticking must reset the flag and the type to 0 and both amounts to "0,00", in the document
    // and in both boxes. The net then returns to the undiscounted 22,00.
    pagina->PestanyaCabecera->descuento->click();
    TQorGMaestroDetalle *doc = pagina->GMaestroDetalle;
    EXPECT_EQ(doc->Datos().IDescuento.IValor, 0);
    EXPECT_EQ(doc->Datos().ITipo_Descuento.IValor, 0);
    EXPECT_EQ(doc->Datos().SPorcentaje_Descuento.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(doc->Datos().SImporte_Descuento.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(pagina->PestanyaCabecera->porcentaje_descuento->text(), QStringLiteral("0,00"));
    EXPECT_EQ(pagina->PestanyaCabecera->importe_descuento->text(), QStringLiteral("0,00"));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("22,00"));

    // Accept saves and closes the page, so the QPointer goes null. If it does not, the collected
    // messages are printed to show why.
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    // The queries have no WHERE clause, because this test saves only one note.
    EXPECT_EQ(Valor(QStringLiteral("finalizado AS v FROM albaranes")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("porcentaje_descuento AS v FROM albaranes")), QStringLiteral("0,00"));
    EXPECT_EQ(Valor(QStringLiteral("importe_descuento AS v FROM albaranes")), QStringLiteral("0,00"));
    EXPECT_EQ(Valor(QStringLiteral("importe_neto AS v FROM albaranes")), QStringLiteral("22,00"));

    // Reopened, it shows the state it has been brought to.
    const int id = Valor(QStringLiteral("id AS v FROM albaranes")).toInt();
    // Setting exportado to 1 behind the page's back makes the reopened note read "Semiexportado".
    // Its discount box stays unticked because the saved discount was cleared.
    Ejecutar("UPDATE albaranes SET exportado = 1");
    QPointer<TFGAlbaranes> otra = Abrir(id);
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->calc_descripcion_exportado->text(), QStringLiteral("Semiexportado"));
    EXPECT_FALSE(otra->PestanyaCabecera->descuento->isChecked());
}

TEST_P(PaginaAlbaran, UnaProvisionSeCobraSegunSuSignoYSeProponeLoQueQueda)
{
    QPointer<TFGAlbaranes> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, InsertarCliente(QStringLiteral("Taberna del Puerto")), QStringLiteral("Taberna del Puerto"));
    // Propuesta is the amount the receipt dialog should be given. It is the instalment amount
    // minus what has already been collected.
    struct Caso {
        double Importe, Cobrado;
        QString Propuesta;   // "" when the instalment counts as collected
    };
    // Worked cases: -50 minus -20 leaves -30,00, and 120,5 minus 20 leaves 100,50. A refund paid
    // back in full, a charge collected in full or over-collected (95 of 80), and a zero instalment
    // all count as collected.
    const Caso casos[] = {
        {-50, -20, QStringLiteral("-30,00")},   // a refund partly paid back
        {-50, 0, QStringLiteral("-50,00")},
        {120.5, 20, QStringLiteral("100,50")},
        {-50, -50, QString()},
        {80, 80, QString()},
        {80, 95, QString()},
        {0, 0, QString()},
    };
    TQorMemTable &provisiones = *pagina->GMaestroDetalle->Datos().Provisiones;
    for (const Caso &c : casos) {
        // Emptying the table leaves exactly one instalment, so it is the current one when the
        // receipt action runs.
        provisiones.EmptyDataSet();
        provisiones.Append();
        provisiones.FieldByName(QStringLiteral("fecha")).SetAsDate(QDate(2024, 6, 3));
        // Only the numeric _dec fields are filled, so the outcome follows their signs and sizes.
        provisiones.FieldByName(QStringLiteral("importe_dec")).SetAsFloat(c.Importe);
        provisiones.FieldByName(QStringLiteral("importe_cobrado_dec")).SetAsFloat(c.Cobrado);
        provisiones.Post();
        // This marker stays "<ninguna>" when the page refuses, which shows the receipt dialog was
        // never reached.
        TDialogosDePrueba::Estado().ProvisionPropuesta = QStringLiteral("<ninguna>");
        // Hiding the previous notification stops an earlier case's message from being read as this
        // case's.
        pagina->OcultarNotificacion();
        pagina->PestanyaCobros->GenerarRecibo->trigger();
        Procesar();
        if (c.Propuesta.isEmpty()) {
            EXPECT_EQ(Notificacion(pagina), QStringLiteral("La provisión seleccionada ya ha sido cobrada")) << c.Importe;
            EXPECT_EQ(TDialogosDePrueba::Estado().ProvisionPropuesta, QStringLiteral("<ninguna>"));
        } else {
            EXPECT_EQ(TDialogosDePrueba::Estado().ProvisionPropuesta, c.Propuesta) << c.Importe << " " << c.Cobrado;
        }
    }
}

TEST_P(PaginaAlbaran, UnaLineaCopiadaQueSeEliminaSeOfreceDeNuevoEnSeguida)
{
    QList<int> origenes;
    // The factory now builds SelectorDePrueba, recording into origenes. TearDown restores the
    // program's factory afterwards.
    AsignarFabricaSelectorLineas([&origenes](QWidget *padre, TQorGMaestroDetalle *, TQorParametros *, TFrFrmBase *) {
        return new SelectorDePrueba(padre, &origenes);
    });
    QPointer<TFGAlbaranes> pagina = Abrir();
    ASSERT_TRUE(pagina);
    LineaTecleada(pagina);
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    lineas->Edit();
    // A non-zero origen marks the line as copied from another document's line.
    lineas->FieldByName(QStringLiteral("origen")).SetAsInteger(2);   // copied from a quote
    lineas->Post();
    // Deleting the only line must empty the table and report origin 2 to the picker exactly once,
    // so that line can be offered again at once.
    pagina->PanelLineas->EliminarLinea->trigger();
    EXPECT_TRUE(lineas->IsEmpty());
    EXPECT_EQ(origenes, QList<int>{2});
}

} // namespace

// Instantiates the parameterised fixture for each database driver, so every TEST_P above runs
// against each.
INSTANCIAR_CON_AMBOS_DRIVERS(PaginaAlbaran);
