/*
 * Tests TQorModeloMemTable, the Qt item model over a TQorMemTable. They check that rows, values,
 * headers and check states appear. They check that appends, edits, deletes and rows hidden by the
 * filter send row signals at the right positions. They check that filtering, sorting, emptying and
 * redefining columns reset the model. Between DisableControls and the outermost EnableControls no
 * row signal is sent, and one reset follows only when something changed. Every test runs under
 * QAbstractItemModelTester, whose complaints are collected and fail the test in TearDown.
 */
#include "QorMemTable.h"
#include "QorModeloMemTable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Every complaint of the model tester ends up here and fails the test.
QStringList quejasDelProbador;
// Keeps only non-debug messages whose category starts with "qt.modeltest", which is where the
// tester reports in Warning mode. Every other message is dropped here, not passed on to the
// previous handler, while a test runs.
void CapturarQuejas(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensaje)
{
    if (tipo != QtDebugMsg && contexto.category && QByteArray(contexto.category).startsWith("qt.modeltest"))
        quejasDelProbador << mensaje;
}

// Each test gets a fresh table with six columns, a model built on it and a tester watching that
// model, so no signal or complaint carries over between tests.
class ModeloMemTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        quejasDelProbador.clear();
        // The handler is installed before the tester is built, so complaints from the tester's
        // first checks of the model are also collected; the previous handler is kept to be
        // restored.
        anterior_ = qInstallMessageHandler(CapturarQuejas);
        t.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
        t.AnyadirColumna(QStringLiteral("cliente"), TQorTipoCampo::wvString, 50);
        t.AnyadirColumna(QStringLiteral("fecha"), TQorTipoCampo::wvDate);
        t.AnyadirColumna(QStringLiteral("notas"), TQorTipoCampo::wvLongText);
        t.AnyadirColumna(QStringLiteral("pagado"), TQorTipoCampo::wvBoolean);
        // calc_accion is a one-character column; the filter tests hide the rows where it holds
        // 'E'.
        t.AnyadirColumna(QStringLiteral("calc_accion"), TQorTipoCampo::wvString, 1);
        // The table is opened with its columns in place before the model is built on it.
        t.Open();
        modelo = std::make_unique<TQorModeloMemTable>(&t);
        probador = std::make_unique<QAbstractItemModelTester>(modelo.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // The tester is destroyed while CapturarQuejas is still installed, so its last complaints
        // are still collected; all of them are then reported, one per line.
        probador.reset();
        qInstallMessageHandler(anterior_);
        EXPECT_TRUE(quejasDelProbador.isEmpty()) << quejasDelProbador.join(QLatin1Char('\n')).toStdString();
    }

    // Appends and posts one row with only id, cliente and calc_accion set. The default "C" keeps
    // the row visible under the filter " calc_accion <> 'E' ".
    void Fila(int id, const char *cliente, const char *accion = "C")
    {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("cliente")).SetAsString(QString::fromUtf8(cliente));
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QString::fromLatin1(accion));
        t.Post();
    }

    // Returns a cell's display text as the model gives it.
    QString Texto(int fila, int columna) { return modelo->index(fila, columna).data().toString(); }

    TQorMemTable t;
    std::unique_ptr<TQorModeloMemTable> modelo;
    std::unique_ptr<QAbstractItemModelTester> probador;

private:
    QtMessageHandler anterior_ = nullptr;
};

TEST_F(ModeloMemTable, MuestraLasFilasYLosValoresComoTexto)
{
    t.Append();
    t.FieldByName(QStringLiteral("id")).SetAsInteger(1);
    t.FieldByName(QStringLiteral("fecha")).SetAsDate(QDate(2024, 3, 9));
    t.FieldByName(QStringLiteral("notas")).SetAsString(QStringLiteral("  pendiente  "));
    t.FieldByName(QStringLiteral("pagado")).SetAsBoolean(true);
    t.Post();
    EXPECT_EQ(modelo->rowCount(), 1);
    EXPECT_EQ(modelo->columnCount(), 6);
    EXPECT_EQ(Texto(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Texto(0, 2), QStringLiteral("09/03/2024"));
    EXPECT_EQ(Texto(0, 3), QStringLiteral("pendiente"));   // memos are shown trimmed
    // A boolean column is shown through CheckStateRole, not as text.
    EXPECT_EQ(modelo->index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("cliente"));
    // AsignarTitulo replaces the header text of an existing column and returns true; an unknown
    // column name returns false and changes nothing.
    EXPECT_TRUE(modelo->AsignarTitulo(QStringLiteral("cliente"), QStringLiteral("Cliente")));
    EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    EXPECT_FALSE(modelo->AsignarTitulo(QStringLiteral("no_existe"), QStringLiteral("X")));
}

TEST_F(ModeloMemTable, AvisaDeInsercionesEnSuPosicion)
{
    // With the index on cliente the rows stay sorted by name, so the row for Charlie goes between
    // Bravo and Delta instead of at the end.
    t.SetIndexFieldNames(QStringLiteral("cliente"));
    Fila(1, "Bravo");
    Fila(2, "Delta");
    QSignalSpy insertadas(modelo.get(), &QAbstractItemModel::rowsInserted);
    Fila(3, "Charlie");
    // The arguments of rowsInserted are parent, first and last, so at(1) is the first new row.
    ASSERT_EQ(insertadas.count(), 1);
    EXPECT_EQ(insertadas.at(0).at(1).toInt(), 1);   // between Bravo and Delta
    EXPECT_EQ(Texto(1, 1), QStringLiteral("Charlie"));
}

TEST_F(ModeloMemTable, AvisaDeCambiosYDeLaFilaQueSeMueve)
{
    Fila(1, "Bravo");
    Fila(2, "Delta");
    QSignalSpy cambiadas(modelo.get(), &QAbstractItemModel::dataChanged);
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("cliente")).SetAsString(QStringLiteral("Alfa"));
    EXPECT_EQ(Texto(0, 1), QStringLiteral("Alfa"));   // the grid shows what is being typed
    t.Post();
    EXPECT_GE(cambiadas.count(), 1);
    // The first argument of dataChanged is the top-left index; row 0 is the edited row.
    EXPECT_EQ(cambiadas.last().at(0).toModelIndex().row(), 0);

    // With an index, a changed key moves the row: a removal and an insertion.
    t.SetIndexFieldNames(QStringLiteral("cliente"));
    // Renaming Bravo to Zulu moves it from row 0 to after Delta. That shows as one removal and one
    // insertion, and FilaActual follows the edited record to row 1.
    QSignalSpy quitadas(modelo.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertadas(modelo.get(), &QAbstractItemModel::rowsInserted);
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("cliente")).SetAsString(QStringLiteral("Zulu"));
    t.Post();
    EXPECT_EQ(quitadas.count(), 1);
    EXPECT_EQ(insertadas.count(), 1);
    EXPECT_EQ(Texto(1, 1), QStringLiteral("Zulu"));
    EXPECT_EQ(modelo->FilaActual(), 1);
}

TEST_F(ModeloMemTable, AvisaDeBorradosYDeFilasQueElFiltroOculta)
{
    // With this filter, setting calc_accion to 'E' on record 2 hides it. The removal is reported
    // at model row 1, so SetRecNo counts from 1. Deleting the first row afterwards reports row 0
    // and leaves Eco on its own.
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    Fila(1, "Bravo");
    Fila(2, "Delta");
    Fila(3, "Eco");
    QSignalSpy quitadas(modelo.get(), &QAbstractItemModel::rowsRemoved);
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    t.Post();
    ASSERT_EQ(quitadas.count(), 1);
    EXPECT_EQ(quitadas.at(0).at(1).toInt(), 1);
    EXPECT_EQ(modelo->rowCount(), 2);
    t.First();
    t.Delete();
    ASSERT_EQ(quitadas.count(), 2);
    EXPECT_EQ(quitadas.at(1).at(1).toInt(), 0);
    EXPECT_EQ(Texto(0, 1), QStringLiteral("Eco"));
}

TEST_F(ModeloMemTable, FiltrarOrdenarYCargarReinicianLaVista)
{
    Fila(1, "Bravo");
    Fila(2, "Delta", "E");
    // Setting the filter, changing the index and EmptyDataSet each cause exactly one reset and no
    // row-by-row signals.
    QSignalSpy reinicios(modelo.get(), &QAbstractItemModel::modelReset);
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(modelo->rowCount(), 1);
    t.SetIndexFieldNames(QStringLiteral("id:D"));
    EXPECT_EQ(reinicios.count(), 2);
    t.EmptyDataSet();
    EXPECT_EQ(reinicios.count(), 3);
    EXPECT_EQ(modelo->rowCount(), 0);
}

TEST_F(ModeloMemTable, ConLosControlesDesactivadosSoloHayUnReinicioAlFinal)
{
    Fila(1, "Bravo");
    QSignalSpy reinicios(modelo.get(), &QAbstractItemModel::modelReset);
    QSignalSpy insertadas(modelo.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy cambiadas(modelo.get(), &QAbstractItemModel::dataChanged);
    int antesDePost = 0;
    // BeforePost still runs with the controls off: 49 appends plus one edit give 50 calls.
    t.BeforePost = [&](TQorMemTable &) { ++antesDePost; };   // events still run
    // DisableControls nests. The first EnableControls gives no reset, and only the second gives
    // one. Nothing is reported for the 49 appends or for the edit before that reset, and after it
    // the model has all 50 rows.
    t.DisableControls();
    t.DisableControls();   // nested, as walks inside walks do
    for (int i = 2; i <= 50; ++i)
        Fila(i, "Lote");
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("cliente")).SetAsString(QStringLiteral("Alfa"));
    t.Post();
    t.EnableControls();
    EXPECT_EQ(reinicios.count(), 0);
    t.EnableControls();
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(insertadas.count(), 0);
    EXPECT_EQ(cambiadas.count(), 0);
    EXPECT_EQ(antesDePost, 50);
    EXPECT_EQ(modelo->rowCount(), 50);

    // A walk that changes nothing causes no reset.
    t.DisableControls();
    // Only the cursor moves, so EnableControls finds nothing to reset.
    for (t.First(); !t.Eof(); t.Next()) {
    }
    t.EnableControls();
    EXPECT_EQ(reinicios.count(), 1);
}

TEST_F(ModeloMemTable, SigueLosCambiosDeColumnas)
{
    Fila(1, "Bravo");
    // DefinirColumnas replaces the six columns with two and leaves the table without rows, which
    // the model reflects at once.
    TLista2 campos(2);
    campos[0].SCampo = QStringLiteral("id");
    campos[1].SCampo = QStringLiteral("nombre");
    campos[1].TTipoCampo = TQorTipoCampo::wvString;
    t.DefinirColumnas(campos);
    EXPECT_EQ(modelo->columnCount(), 2);
    EXPECT_EQ(modelo->rowCount(), 0);
    EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("nombre"));
}

TEST_F(ModeloMemTable, SigueLaFilaActual)
{
    Fila(1, "Bravo");
    Fila(2, "Delta");
    // FilaActualCambiada carries the model row of the cursor, counting from 0.
    QSignalSpy actual(modelo.get(), &TQorModeloMemTable::FilaActualCambiada);
    t.First();
    ASSERT_GE(actual.count(), 1);
    EXPECT_EQ(actual.last().at(0).toInt(), 0);
    t.Next();
    EXPECT_EQ(actual.last().at(0).toInt(), 1);
}


// AfterPost walks every row inside its own DisableControls/EnableControls pair, both while the
// outer pair is active and after it. Rows A, B and C are added. A is marked 'E' and hidden, and C
// is deleted, so only B shows after the outer EnableControls. Deleting B leaves 0 rows, and
// appending D brings back 1.
TEST_F(ModeloMemTable, ControlesAnidadosConRecorridoEnAfterPostQuedanAlPaso)
{
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    // As a document's totals: every post walks the rows and comes back.
    t.AfterPost = [](TQorMemTable &tabla) {
        // The bookmark returns the cursor to the posted row after the walk, so the walk leaves the
        // current row unchanged.
        const TQorBookmark marca = tabla.GetBookmark();
        tabla.DisableControls();
        for (tabla.First(); !tabla.Eof(); tabla.Next()) {
        }
        tabla.GotoBookmark(marca);
        tabla.EnableControls();
    };
    Fila(1, "A");
    Fila(2, "B");
    t.DisableControls();
    Fila(3, "C");
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    t.Post();
    t.Last();
    t.Delete();
    t.EnableControls();
    ASSERT_EQ(modelo->rowCount(), 1);
    EXPECT_EQ(Texto(0, 1), QStringLiteral("B"));
    t.First();
    t.Delete();
    EXPECT_EQ(modelo->rowCount(), 0);
    Fila(4, "D");
    EXPECT_EQ(modelo->rowCount(), 1);
}

TEST_F(ModeloMemTable, UnaColumnaQueYaNoExisteNoLanzaDesdeElModelo)
{
    // Columns redefined with the controls off: until the reset reaches the
    // view, it may still ask for the old columns while it paints.
    Fila(1, "Bravo");
    // With the controls off, the model has not yet seen the new single column. The view may still
    // ask for column 3, so headerData must not throw and setHeaderData must return false.
    t.DisableControls();
    TLista2 campos(1);
    campos[0].SCampo = QStringLiteral("id");
    t.DefinirColumnas(campos);
    EXPECT_NO_THROW(modelo->headerData(3, Qt::Horizontal));
    EXPECT_FALSE(modelo->setHeaderData(3, Qt::Horizontal, QStringLiteral("Notas")));
    t.EnableControls();
    // The reset from EnableControls brings the column count down to 1.
    EXPECT_EQ(modelo->columnCount(), 1);
}

TEST_F(ModeloMemTable, UnModeloHechoConLosControlesDesactivadosSeReiniciaAlFinal)
{
    t.DisableControls();
    Fila(1, "Bravo");
    // A model built while the controls are already off, after Bravo was added. Delta causes no row
    // signal, and the outermost EnableControls resets it with both rows. Its tester reports into
    // the same handler as the fixture's tester.
    TQorModeloMemTable tardio(&t);
    QAbstractItemModelTester probadorTardio(&tardio, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy reinicios(&tardio, &QAbstractItemModel::modelReset);
    Fila(2, "Delta");   // no row signal while the controls are off
    t.EnableControls();
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(tardio.rowCount(), 2);
}
} // namespace
