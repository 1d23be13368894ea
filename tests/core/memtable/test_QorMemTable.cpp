/*
 * Checks TQorMemTable as an in-memory data set: columns taken from field descriptors, cursor
 * moves, the edit, insert and browse states, the BeforePost, AfterPost and OnCalcFields events,
 * rows hidden by a filter, multi-column indexes, Locate, bookmarks, bulk loads from other tables,
 * and loads from database queries. The MemTable fixture defines and opens the line columns; Fila
 * appends and posts one row, and Ids walks the visible rows and then returns to the row it started
 * on. The query tests build their tables through a connection from PruebaBaseDatos. They are
 * instantiated once for each driver the last macro sets up.
 */
#include "PruebaBaseDatos.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorQuery.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A detail table as the record base defines it: id, a few columns and the
// row state last.
TLista2 ColumnasLineas()
{
    // A descriptor list like the record base's, in column order.
    TLista2 campos;
    // Fills one descriptor. BGuardar is what the table reports as Required: codigo, with true, is
    // required, and calc_accion, with false, is not.
    auto anyadir = [&](const char *nombre, TQorTipoCampo tipo, int tamanyo, bool guardar) {
        TQorCampo c;
        c.SCampo = QString::fromLatin1(nombre);
        c.TTipoCampo = tipo;
        c.ITamanyo = tamanyo;
        c.BGuardar = guardar;
        campos.append(c);
    };
    using T = TQorTipoCampo;
    anyadir("id", T::wvInteger, 0, false);
    anyadir("codigo", T::wvString, 10, true);
    // A 500-character long text, which the table still reports with size 0.
    anyadir("descripcion", T::wvLongText, 500, true);
    anyadir("fecha", T::wvDate, 0, true);
    anyadir("importe_dec", T::wvFloat, 0, true);
    anyadir("facturar", T::wvBoolean, 0, true);
    anyadir("hora", T::wvDateTime, 0, true);
    // The column exists only in the descriptors, so FieldByName on it throws.
    anyadir("ref_grande", T::wvLargeInt, 0, true);   // no memory column
    // The row state column. "E" is the state the filter " calc_accion <> 'E' " hides.
    anyadir("calc_accion", T::wvString, 1, false);
    return campos;
}

class MemTable : public ::testing::Test {
protected:
    // DefinirColumnas leaves the table open, as the first test checks with Active.
    void SetUp() override { t.DefinirColumnas(ColumnasLineas()); }

    // Builds one row with Append and Post. Each row gets the state "C" and no date unless one is
    // given.
    void Fila(int id, const QString &codigo, const QString &accion = QStringLiteral("C"), const QDate &fecha = {})
    {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
        if (fecha.isValid())
            t.FieldByName(QStringLiteral("fecha")).SetAsDate(fecha);
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(accion);
        t.Post();
    }

    QList<int> Ids()
    {
        QList<int> ids;
        // Takes a bookmark first so that walking the rows does not move the cursor; tests can
        // still check Id() afterwards.
        const TQorBookmark marca = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next())
            ids << t.FieldByName(QStringLiteral("id")).AsInteger();
        // Puts the cursor back on the row that was current before the walk.
        t.GotoBookmark(marca);
        return ids;
    }

    // The id of the current row.
    int Id() { return t.FieldByName(QStringLiteral("id")).AsInteger(); }

    TQorMemTable t;
};

// The descriptors decide the column names, sizes, required flags and types.
TEST_F(MemTable, LasColumnasSalenDeLosDescriptores)
{
    EXPECT_TRUE(t.Active());
    // ref_grande is missing and the other columns keep the descriptor order.
    EXPECT_EQ(t.NombresCampos(), (QStringList{"id", "codigo", "descripcion", "fecha", "importe_dec", "facturar", "hora",
                                              "calc_accion"}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).Size(), 10);
    EXPECT_EQ(t.FieldByName(QStringLiteral("descripcion")).Size(), 0);   // a memo is never cut
    // Columns are found whatever the case of the name.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("CODIGO")).Required());
    EXPECT_FALSE(t.FieldByName(QStringLiteral("calc_accion")).Required());
    EXPECT_EQ(t.FieldByName(QStringLiteral("hora")).DataType(), TQorTipoCampo::wvDateTime);
    // Asking for a column the table lacks throws rather than giving a null field.
    EXPECT_THROW(t.FieldByName(QStringLiteral("ref_grande")), EQorExcepcion);
}

// Checks the data-set rules for Bof, Eof and RecNo on an empty and on a filled table.
TEST_F(MemTable, NavegacionComoLosDataSets)
{
    // An empty table is at Bof and Eof at once, and its RecNo is 0.
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("id")).IsNull());   // no row: null values
    Fila(1, "A");
    Fila(2, "B");
    Fila(3, "C");
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.RecNo(), 3);   // an appended row becomes current
    t.First();
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    t.Next();
    t.Next();
    // Two Next calls from the first row reach id 3, the last one. Eof stays false until a move is
    // tried past it.
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(t.Eof());
    t.Next();   // past the last row: stays on it
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Id(), 3);
    t.Prior();
    EXPECT_EQ(Id(), 2);
    // Last alone already sets Eof.
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Id(), 3);
    // RecNo counts from 1.
    t.SetRecNo(1);
    EXPECT_EQ(Id(), 1);
    t.Prior();
    // Prior on the first row sets Bof and stays on the row.
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(Id(), 1);
}

// Checks edit, cancel, posting on a move, dropping an empty append, and delete.
TEST_F(MemTable, EdicionGuardadoCancelacionYBorrado)
{
    Fila(1, "A");
    Fila(2, "B");
    t.First();
    t.Edit();
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Edicion);
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("X"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("X"));
    // Cancel puts back the stored values.
    t.Cancel();
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("A"));

    // Moving away posts a changed row, as the data sets did.
    t.Edit();
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("Y"));
    // Moving away from a changed row posts it first, so the state returns to browsing.
    t.Next();
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Navegacion);
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("Y"));

    // A new row left untouched is dropped when the cursor moves.
    t.Append();
    t.First();
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Navegacion);

    // Deletes row 1, and row 2 becomes current.
    t.Delete();
    EXPECT_EQ(Ids(), QList<int>{2});
    EXPECT_EQ(Id(), 2);   // the next row takes its place
    t.Delete();
    EXPECT_TRUE(t.IsEmpty());
    // Delete on an empty table throws.
    EXPECT_THROW(t.Delete(), EQorExcepcion);

    // Edit on an empty table starts a new row.
    t.Edit();
    // Edit with no row to edit starts an insert instead.
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Insercion);
    t.FieldByName(QStringLiteral("id")).SetAsInteger(9);
    t.Post();
    EXPECT_EQ(Ids(), QList<int>{9});
}

// Insert puts the new row before the current one, not at the end.
TEST_F(MemTable, InsertColocaLaFilaAntesDeLaActual)
{
    Fila(1, "A");
    Fila(3, "C");
    // The cursor is on id 3, so the new row goes between 1 and 3.
    t.Last();
    t.Insert();
    t.FieldByName(QStringLiteral("id")).SetAsInteger(2);
    t.Post();
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 3}));
}

// Values given as text are converted to the column type when they are set, and a text that does
// not convert throws at that call.
TEST_F(MemTable, ValoresSeConviertenAlTipoDeLaColumna)
{
    t.Append();
    // "doce" is no integer and "31/02/2024" is no date, so each set throws.
    EXPECT_THROW(t.FieldByName(QStringLiteral("id")).SetAsString(QStringLiteral("doce")), EQorExcepcion);
    EXPECT_THROW(t.FieldByName(QStringLiteral("fecha")).SetAsString(QStringLiteral("31/02/2024")), EQorExcepcion);
    // The spaces around " 12 " are dropped before the number is read.
    t.FieldByName(QStringLiteral("id")).SetAsString(QStringLiteral(" 12 "));
    // Ten characters fit in codigo, so the last four are cut off.
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ABCDEFGHIJKLMN"));
    t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("  linea  "));
    // Dates are read as day, month and year, and are written back the same way.
    t.FieldByName(QStringLiteral("fecha")).SetAsString(QStringLiteral("05/03/2024"));
    // "1.234,50" reads with the dot as thousands separator and the comma as decimal point, giving
    // 1234.5.
    t.FieldByName(QStringLiteral("importe_dec")).SetAsString(QStringLiteral("1.234,50"));
    t.FieldByName(QStringLiteral("facturar")).SetAsInteger(1);
    t.FieldByName(QStringLiteral("hora")).SetAsString(QStringLiteral("2024-03-05 10:20:30"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("id")).AsInteger(), 12);
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("ABCDEFGHIJ"));   // cut to its size
    EXPECT_EQ(t.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("  linea  "));
    // The long text keeps its spaces, and only DisplayText trims them.
    EXPECT_EQ(t.FieldByName(QStringLiteral("descripcion")).DisplayText(), QStringLiteral("linea"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(t.FieldByName(QStringLiteral("fecha")).AsString(), QStringLiteral("05/03/2024"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("importe_dec")).AsFloat(), 1234.5);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("facturar")).AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("hora")).AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // A column never set stays null.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("calc_accion")).IsNull());

    // An empty text leaves a number null; values change only in edit.
    EXPECT_THROW(t.FieldByName(QStringLiteral("id")).SetAsInteger(1), EQorExcepcion);
    t.Edit();
    // An empty text makes a number column null.
    t.FieldByName(QStringLiteral("importe_dec")).SetAsString(QString());
    t.Post();
    EXPECT_TRUE(t.FieldByName(QStringLiteral("importe_dec")).IsNull());
    // A null float reads as 0.
    EXPECT_EQ(t.FieldByName(QStringLiteral("importe_dec")).AsFloat(), 0);
}

// ----------------------------------------------------------- events ---

TEST_F(MemTable, BeforePostPuedeCompletarLaFila)
{
    // As a line calculation: a blank id is a new row.
    t.BeforePost = [](TQorMemTable &tabla) {
        // BeforePost runs inside Post before the row is stored, and whatever it sets is stored
        // with the row.
        if (tabla.FieldByName(QStringLiteral("id")).IsNull()) {
            tabla.FieldByName(QStringLiteral("id")).SetAsInteger(0);
            tabla.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
        } else if (tabla.FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("C")) {
            tabla.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
        }
    };
    // The appended row has no id, so the handler marks it as new with state "I".
    t.Append();
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("N"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("id")).AsInteger(), 0);
    EXPECT_EQ(t.FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));

    Fila(5, "C5");   // posted "C", the handler makes it "A"
    EXPECT_EQ(t.FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("A"));
}

// A throwing BeforePost stops the post: nothing is stored, AfterPost does not run, and the row
// stays open.
TEST_F(MemTable, BeforePostRechazaLanzandoYNadaSeGuarda)
{
    Fila(1, "A");
    // Refuses a row with no codigo.
    t.BeforePost = [](TQorMemTable &tabla) {
        if (tabla.FieldByName(QStringLiteral("codigo")).AsString().isEmpty())
            throw EQorExcepcion(QStringLiteral("Debe indicar un código"));
    };
    int despues = 0;
    // Counts how many posts reached AfterPost.
    t.AfterPost = [&](TQorMemTable &) { ++despues; };
    t.Append();
    try {
        // codigo is empty, so the handler throws out of Post.
        t.Post();
        FAIL() << "la fila sin código se guardó";
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Debe indicar un código"));
    }
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Insercion);   // still editable: the user can fix it
    // The count of 1 shows the pending row is not counted as stored.
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(despues, 0);
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("B"));
    t.Post();
    EXPECT_EQ(t.RecordCount(), 2);
    // The second Post went through, so AfterPost ran exactly once.
    EXPECT_EQ(despues, 1);

    // A refused edit leaves the stored row as it was.
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QString());
    // On a refused edit, Cancel brings back the stored "A" rather than the rejected empty text.
    EXPECT_THROW(t.Post(), EQorExcepcion);
    t.Cancel();
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("A"));
}

// AfterPost runs after the row is stored and the state is browsing. The handler may walk the whole
// table as long as it returns to its row.
TEST_F(MemTable, AfterPostVeLaFilaGuardadaYPuedeRecorrerLaTabla)
{
    Fila(1, "A");
    Fila(2, "B");
    QString vista;
    int recorridas = 0;
    // As the totals of a document: walk every line, then come back.
    t.AfterPost = [&](TQorMemTable &tabla) {
        // The row is stored, so the handler sees the browsing state.
        EXPECT_EQ(tabla.State(), TQorEstadoMemTable::Navegacion);
        vista = tabla.FieldByName(QStringLiteral("codigo")).AsString();
        const TQorBookmark marca = tabla.GetBookmark();
        // The walk is wrapped in DisableControls and EnableControls, and ends back at the
        // bookmark.
        tabla.DisableControls();
        recorridas = 0;
        for (tabla.First(); !tabla.Eof(); tabla.Next())
            ++recorridas;
        tabla.GotoBookmark(marca);
        tabla.EnableControls();
    };
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("Z"));
    t.Post();
    EXPECT_EQ(vista, QStringLiteral("Z"));
    EXPECT_EQ(recorridas, 2);
    // After Post returns, the cursor is on the edited row.
    EXPECT_EQ(Id(), 1);
}

// ----------------------------------------------------- row states ---

TEST_F(MemTable, UnaFilaMarcadaComoBorradaDesapareceDeLaVista)
{
    // A filter set before any row exists is applied to each row as it is posted.
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    for (int i = 1; i <= 5; ++i)
        Fila(i, QStringLiteral("L%1").arg(i));
    // The second visible row, id 2.
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    // The post hides the row, and the next visible row becomes current.
    t.Post();
    EXPECT_EQ(Ids(), (QList<int>{1, 3, 4, 5}));
    EXPECT_EQ(Id(), 3);   // the next row took its place

    // Marking every visible row ends with an empty view: the loop finishes.
    int vueltas = 0;
    t.First();
    // Each post hides the current row and moves to the next one, so the loop needs no Next. The
    // limit of 10 bounds a loop that never advanced. With rows 1, 3, 4 and 5 visible, it runs 4
    // times. After the last hide the view is empty and Eof stops the check before vueltas++ is
    // evaluated again, so vueltas ends at 4.
    while (!t.Eof() && vueltas++ < 10) {
        t.Edit();
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
        t.Post();
    }
    EXPECT_EQ(vueltas, 4);
    EXPECT_TRUE(t.IsEmpty());

    // The rows are still there for the save pass.
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 5);
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 0);
}

// With rows 1 to 4: 1 is odd, so Next goes to 2. Hiding 2 makes 3 current, and Next goes to 4.
// Hiding 4, the last row, leaves the cursor at Eof on the last visible row, so the loop stops.
TEST_F(MemTable, MarcarSoloAlgunasFilasTerminaEnLaUltimaVisible)
{
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    for (int i = 1; i <= 4; ++i)
        Fila(i, QStringLiteral("L%1").arg(i));
    int vueltas = 0;
    for (t.First(); !t.Eof() && vueltas < 10; ++vueltas) {
        if (Id() % 2 == 0) {
            t.Edit();
            t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
            t.Post();
        } else {
            t.Next();
        }
    }
    EXPECT_EQ(Ids(), (QList<int>{1, 3}));
    // The loop stopped on its own, not through the guard.
    EXPECT_LT(vueltas, 10);
}

// ----------------------------------------------------------- index ---

TEST_F(MemTable, IndicePorVariasColumnasAscendenteYDescendente)
{
    // Ids 1 and 3 share 2024-01-02, ids 2 and 5 share 2024-01-03, and id 4 has no date.
    Fila(1, "B", "C", QDate(2024, 1, 2));
    Fila(2, "A", "C", QDate(2024, 1, 3));
    Fila(3, "C", "C", QDate(2024, 1, 2));
    Fila(4, "D", "C");   // no date
    Fila(5, "E", "C", QDate(2024, 1, 3));
    // Fields are split by ";", and ":D" sorts a field in descending order. The newest date comes
    // first with its higher id first, giving 5, 2, then 3, 1. The null date comes last.
    t.SetIndexFieldNames(QStringLiteral("fecha:D; id:D"));
    EXPECT_EQ(Ids(), (QList<int>{5, 2, 3, 1, 4}));
    t.SetIndexFieldNames(QStringLiteral("fecha;id"));
    EXPECT_EQ(Ids(), (QList<int>{4, 1, 3, 2, 5}));   // a null sorts first
    // ":A" asks for ascending order explicitly, the same as giving no suffix.
    t.SetIndexFieldNames(QStringLiteral("codigo:A"));
    EXPECT_EQ(Ids(), (QList<int>{2, 1, 3, 4, 5}));
    // An empty text removes the index.
    t.SetIndexFieldNames(QString());
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 3, 4, 5}));   // back to the order of arrival
}

// An index set before the rows places each posted row, and follows a row whose key changes.
TEST_F(MemTable, ElIndiceSigueALasFilasNuevasYCambiadas)
{
    // codigo descending, then id descending.
    t.SetIndexFieldNames(QStringLiteral("codigo:D; id:D"));
    Fila(1, "B");
    Fila(2, "D");
    Fila(3, "B");
    // The two B rows are ordered by id, so 3 comes before 1.
    EXPECT_EQ(Ids(), (QList<int>{2, 3, 1}));
    t.Locate(QStringLiteral("id"), 1);
    t.Edit();
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("Z"));
    t.Post();
    // Row 1 changed from B to Z, so it moves to the top of the view.
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Id(), 1);   // the moved row stays current
    t.First();
    t.Insert();           // the index places it, not the cursor
    t.FieldByName(QStringLiteral("id")).SetAsInteger(4);
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("C"));
    // C sorts between D and B, so row 4 lands there even though the cursor was on the first row.
    t.Post();
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 4, 3}));
}

// Texts sort as a reader expects. Code-point order would put Benito and Zapata before alonso and
// Álvarez after all three; here Álvarez sits next to alonso.
TEST_F(MemTable, LosTextosSeOrdenanComoLosLeeUnaPersona)
{
    Fila(1, "alonso");
    Fila(2, "Benito");
    Fila(3, "Álvarez");
    Fila(4, "Zapata");
    t.SetIndexFieldNames(QStringLiteral("codigo"));
    EXPECT_EQ(Ids(), (QList<int>{1, 3, 2, 4}));
}

// A bad index text throws, and the index in force stays as it was.
TEST_F(MemTable, UnIndiceNoValidoSeRechaza)
{
    Fila(1, "A");
    t.SetIndexFieldNames(QStringLiteral("id:D"));
    // An unknown column is refused.
    EXPECT_THROW(t.SetIndexFieldNames(QStringLiteral("no_existe:D")), EQorExcepcion);
    try {
        t.SetIndexFieldNames(QStringLiteral("id:X"));
        FAIL();
    } catch (const EQorExcepcion &e) {
        // Only A and D are accepted as suffixes.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("use :A o :D"))) << e.what();
    }
    // The refused texts did not replace "id:D".
    EXPECT_EQ(t.IndexFieldNames(), QStringLiteral("id:D"));
}

// --------------------------------------------- locate and bookmarks ---

TEST_F(MemTable, LocateBuscaEnLasFilasVisibles)
{
    // Rows 2 and 3 share codigo B. Row 2 has state E, so only the filter tells them apart.
    Fila(1, "A", "C");
    Fila(2, "B", "E");
    Fila(3, "B", "C");
    t.First();
    // Finds the first visible match in order, which is row 2.
    EXPECT_TRUE(t.Locate(QStringLiteral("codigo"), QStringLiteral("B")));
    EXPECT_EQ(Id(), 2);
    // Several columns are joined by ";", with one value each in a QVariantList.
    EXPECT_TRUE(t.Locate(QStringLiteral("codigo;calc_accion"), QVariantList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(t.Locate(QStringLiteral("id"), 7));
    EXPECT_EQ(Id(), 3);   // not found: the row stays
    // A text that does not convert to the column type finds nothing and does not throw.
    EXPECT_FALSE(t.Locate(QStringLiteral("id"), QStringLiteral("siete")));
    // A text that does convert matches the integer 1.
    EXPECT_TRUE(t.Locate(QStringLiteral("id"), QStringLiteral("1")));
    // A null value finds a row whose fecha is null.
    EXPECT_TRUE(t.Locate(QStringLiteral("fecha"), QVariant()));   // a null finds a null
    // An unknown column throws.
    EXPECT_THROW(t.Locate(QStringLiteral("no_existe"), 1), EQorExcepcion);

    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    // Row 2 is hidden by the filter, so Locate cannot find it.
    EXPECT_FALSE(t.Locate(QStringLiteral("id"), 2));
}

// The search value is not cut to the column size, so a text longer than the column cannot match a
// stored value by its start.
TEST_F(MemTable, LocateNoTomaUnTextoMasLargoQueLaColumnaPorSuPrincipio)
{
    Fila(1, "ABCDEFGHIJ");   // "codigo" holds 10 characters
    Fila(2, "X");
    // The stored value is 10 characters, and the search value is 14.
    EXPECT_FALSE(t.Locate(QStringLiteral("codigo"), QStringLiteral("ABCDEFGHIJKLMN")));
    EXPECT_EQ(Id(), 2);
    EXPECT_TRUE(t.Locate(QStringLiteral("codigo"), QStringLiteral("ABCDEFGHIJ")));
    EXPECT_EQ(Id(), 1);
}

// With the filter and "id:D" the view is 3 then 1, and row 2 is hidden.
TEST_F(MemTable, BorrarLaUltimaFilaVisibleConFiltroEIndice)
{
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    t.SetIndexFieldNames(QStringLiteral("id:D"));
    Fila(1, "A");
    Fila(2, "B", "E");
    Fila(3, "C");
    t.Last();
    ASSERT_EQ(Id(), 1);
    t.Delete();
    // Deleting the last visible row leaves the new last row current, with Eof set.
    EXPECT_EQ(Id(), 3);      // the new last row, and the walk is over
    EXPECT_TRUE(t.Eof());
    t.Delete();
    EXPECT_TRUE(t.IsEmpty());
    // An empty view is at both Bof and Eof.
    EXPECT_TRUE(t.Eof() && t.Bof());
    t.First();
    t.Next();
    t.Prior();
    t.Last();
    // Moves on an empty view keep RecNo at 0.
    EXPECT_EQ(t.RecNo(), 0);
    // The new row shows in the view that was just emptied.
    Fila(4, "D");
    EXPECT_EQ(Ids(), QList<int>{4});
    t.SetFiltered(false);
    EXPECT_EQ(Ids(), (QList<int>{4, 2}));   // the erased row is still kept
}

// A bookmark leads to its row whatever index is set, and fails once the row is hidden, deleted or
// emptied.
TEST_F(MemTable, BookmarksVuelvenALaMismaFila)
{
    Fila(1, "C");
    Fila(2, "A");
    Fila(3, "B");
    // The second row is id 2, with codigo A.
    t.SetRecNo(2);
    const TQorBookmark marca = t.GetBookmark();
    t.SetIndexFieldNames(QStringLiteral("codigo"));
    t.Last();
    EXPECT_TRUE(t.GotoBookmark(marca));
    EXPECT_EQ(Id(), 2);
    // Sorted by codigo, A comes first.
    EXPECT_EQ(t.RecNo(), 1);

    // Hidden by the filter, then deleted, then emptied: no longer reachable.
    t.Edit();
    t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    t.Post();
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    // The row still exists, so the bookmark is valid, even though GotoBookmark cannot reach a
    // hidden row.
    EXPECT_TRUE(t.BookmarkValid(marca));
    EXPECT_FALSE(t.GotoBookmark(marca));
    t.SetFiltered(false);
    ASSERT_TRUE(t.GotoBookmark(marca));
    t.Delete();
    // Delete ends the bookmark.
    EXPECT_FALSE(t.BookmarkValid(marca));
    Fila(9, "Z");
    const TQorBookmark otra = t.GetBookmark();
    t.EmptyDataSet();
    Fila(10, "Y");
    // EmptyDataSet ends every bookmark, even once new rows are added.
    EXPECT_FALSE(t.GotoBookmark(otra));
}

// Rows reached by bookmark while the view changes shape under them (rows
// posted in the middle of a sorted view, rows that leave it, rows deleted):
// each bookmark still leads to its own row, the view position included.
TEST_F(MemTable, BookmarksSiguenASuFilaMientrasLaVistaCambia)
{
    // 40 rows with codigo K0 to K6 by id % 7, so many rows share a key.
    for (int i = 1; i <= 40; ++i)
        Fila(i, QStringLiteral("K%1").arg(i % 7), QStringLiteral("C"));
    // Sorted by codigo, then by id within the same codigo.
    t.SetIndexFieldNames(QStringLiteral("codigo; id"));
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    // Bookmarks and ids in view order, taken before the view changes.
    QVector<QPair<TQorBookmark, int>> marcas;
    for (t.First(); !t.Eof(); t.Next())
        marcas.append({t.GetBookmark(), Id()});
    int vuelta = 0;
    for (const auto &[marca, id] : marcas) {
        ++vuelta;
        // Ids that are multiples of 5 are hidden one by one as the pass goes on.
        if (id % 5 == 0) {
            // Hidden: its bookmark no longer leads into the view.
            ASSERT_TRUE(t.GotoBookmark(marca));
            t.Edit();
            t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
            t.Post();
            EXPECT_FALSE(t.GotoBookmark(marca));
            continue;
        }
        ASSERT_TRUE(t.GotoBookmark(marca)) << id;
        EXPECT_EQ(Id(), id);
        // Column 0 is id. Reading it at FilaVistaActual must give the row FieldByName reads, so
        // the view position the table reports matches its current row.
        EXPECT_EQ(t.FieldByName(QStringLiteral("id")).AsInteger(), t.ValorEnFila(t.FilaVistaActual(), 0).toInt());
        t.Edit();
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("vista"));
        t.Post();
        // Every ninth turn posts a K3 row, which the index puts among the other K3 rows. This
        // shifts the view positions of the rows after it.
        if (vuelta % 9 == 0)
            Fila(100 + vuelta, QStringLiteral("K3"));   // lands in the middle of the sorted view
    }
    // Every remaining row kept its edit. Multiples of 3 are deleted while other bookmarks are
    // still held.
    for (const auto &[marca, id] : marcas) {
        if (id % 5 == 0)
            continue;
        ASSERT_TRUE(t.GotoBookmark(marca)) << id;
        EXPECT_EQ(Id(), id);
        EXPECT_EQ(t.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("vista"));
        if (id % 3 == 0)
            t.Delete();
    }
    // After the deletes, the other bookmarks still lead to their own rows.
    for (const auto &[marca, id] : marcas)
        if (id % 5 != 0 && id % 3 != 0) {
            ASSERT_TRUE(t.GotoBookmark(marca)) << id;
            EXPECT_EQ(Id(), id);
        }
}

// ------------------------------------------------------------ bulk ---

TEST_F(MemTable, CopiarFilasDeOtraTablaPorNombreDeColumna)
{
    // The source's filter leaves rows 1 and 3 visible.
    Fila(1, "A", "C", QDate(2024, 5, 1));
    Fila(2, "B", "E");
    Fila(3, "C", "C");
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);

    TQorMemTable destino;
    // Columns are matched by name whatever the case, so "ID" takes id. Each value is converted to
    // the destination's type.
    destino.AnyadirColumna(QStringLiteral("ID"), TQorTipoCampo::wvLargeInt);
    destino.AnyadirColumna(QStringLiteral("codigo"), TQorTipoCampo::wvString, 20);
    destino.AnyadirColumna(QStringLiteral("fecha"), TQorTipoCampo::wvString, 20);   // another type: converted
    destino.AnyadirColumna(QStringLiteral("solo_destino"), TQorTipoCampo::wvInteger);
    destino.Open();
    // With no second argument the rows are replaced. Only the source's visible rows are copied,
    // and the first copied row becomes current.
    destino.CopiarFilasDe(t);
    ASSERT_EQ(destino.RecordCount(), 2);   // only the rows the source shows
    EXPECT_EQ(destino.FieldByName(QStringLiteral("id")).AsLargeInt(), 1);
    // The date becomes the text the date column gives, in day, month and year order.
    EXPECT_EQ(destino.FieldByName(QStringLiteral("fecha")).AsString(), QStringLiteral("01/05/2024"));
    // A column the source lacks is left null.
    EXPECT_TRUE(destino.FieldByName(QStringLiteral("solo_destino")).IsNull());
    // Passing true appends, so the two visible rows are added again.
    destino.CopiarFilasDe(t, true);
    EXPECT_EQ(destino.RecordCount(), 4);
}

// OnCalcFields fills computed columns on every loaded row and on every post, while the table is in
// the Calculo state.
TEST_F(MemTable, LasColumnasCalculadasSeRellenanAlCargarYAlGuardar)
{
    TQorMemTable listado;
    listado.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    listado.AnyadirColumna(QStringLiteral("exportado"), TQorTipoCampo::wvInteger);
    listado.AnyadirColumna(QStringLiteral("calc_descripcion_exportado"), TQorTipoCampo::wvString, 20);
    listado.Open();
    int antesDePost = 0;
    // Counts BeforePost calls, to show a bulk load does not make them.
    listado.BeforePost = [&](TQorMemTable &) { ++antesDePost; };
    listado.OnCalcFields = [](TQorMemTable &tabla) {
        EXPECT_EQ(tabla.State(), TQorEstadoMemTable::Calculo);
        // exportado -1, 0, 1 and 2 give entries 0 to 3. For example, -1 gives "NO EXPORTABLE". Any
        // other value gives an empty text.
        static const QStringList textos = {QStringLiteral("NO EXPORTABLE"), QStringLiteral("PENDIENTE"),
                                           QStringLiteral("PARCIAL"), QStringLiteral("SI")};
        const int exportado = tabla.FieldByName(QStringLiteral("exportado")).AsInteger();
        tabla.FieldByName(QStringLiteral("calc_descripcion_exportado"))
            .SetAsString(exportado >= -1 && exportado <= 2 ? textos.at(exportado + 1) : QString());
    };

    TQorMemTable origen;
    origen.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    origen.AnyadirColumna(QStringLiteral("exportado"), TQorTipoCampo::wvInteger);
    origen.Open();
    for (int i = 0; i < 4; ++i) {
        origen.Append();
        origen.FieldByName(QStringLiteral("id")).SetAsInteger(i + 1);
        origen.FieldByName(QStringLiteral("exportado")).SetAsInteger(i - 1);
        origen.Post();
    }
    // The copy computes the column for each loaded row.
    listado.CopiarFilasDe(origen);
    EXPECT_EQ(antesDePost, 0);   // a bulk load runs no post event
    listado.SetIndexFieldNames(QStringLiteral("calc_descripcion_exportado"));
    QStringList vistos;
    for (listado.First(); !listado.Eof(); listado.Next())
        vistos << listado.FieldByName(QStringLiteral("calc_descripcion_exportado")).AsString();
    // The index on the computed text sorts it alphabetically, so PARCIAL comes before PENDIENTE.
    EXPECT_EQ(vistos, (QStringList{"NO EXPORTABLE", "PARCIAL", "PENDIENTE", "SI"}));

    // A posted change computes again, and the index follows the new text.
    ASSERT_TRUE(listado.Locate(QStringLiteral("id"), 4));
    listado.Edit();
    listado.FieldByName(QStringLiteral("exportado")).SetAsInteger(-1);
    listado.Post();
    EXPECT_EQ(listado.FieldByName(QStringLiteral("calc_descripcion_exportado")).AsString(), QStringLiteral("NO EXPORTABLE"));
    // Changed to -1, the row now shows NO EXPORTABLE and sorts second, beside id 1 with the same
    // text.
    EXPECT_EQ(listado.RecNo(), 2);

    // Only computed columns may be written while computing.
    listado.OnCalcFields = [](TQorMemTable &tabla) { tabla.FieldByName(QStringLiteral("exportado")).SetAsInteger(7); };
    listado.Edit();
    listado.FieldByName(QStringLiteral("exportado")).SetAsInteger(2);
    // Post throws because a stored column was written while computing.
    EXPECT_THROW(listado.Post(), EQorExcepcion);
    EXPECT_EQ(listado.State(), TQorEstadoMemTable::Navegacion);
    // The edit itself was stored before the computation failed.
    EXPECT_EQ(listado.FieldByName(QStringLiteral("exportado")).AsInteger(), 2);   // the row itself was stored
    // A table cannot copy from itself.
    EXPECT_THROW(listado.CopiarFilasDe(listado), EQorExcepcion);
}

// Rows appended in bulk into a sorted, filtered table: they take their place
// in the index and the filter at once, the first row becomes current, the
// rows already there keep their bookmarks, and the table goes on working
// (posts land in order, deletes, back to the order of arrival). A load that
// replaces the rows leaves no bookmark valid.
TEST_F(MemTable, UnaCargaQueAnyadeSigueAlIndiceAlFiltroYConservaLasMarcas)
{
    // The two ways of appending in bulk. vaciaElOrigen says whether the source ends up empty.
    struct Caso {
        const char *nombre;
        std::function<void(TQorMemTable &destino, TQorMemTable &origen)> anyadir;
        bool vaciaElOrigen;
    };
    // AnyadirFilasDe moves the rows and empties the source, while CopiarFilasDe with true copies
    // them and leaves the source as it was.
    const std::vector<Caso> casos = {
        {"AnyadirFilasDe", [](TQorMemTable &d, TQorMemTable &o) { d.AnyadirFilasDe({&o}); }, true},
        {"CopiarFilasDe anyadiendo", [](TQorMemTable &d, TQorMemTable &o) { d.CopiarFilasDe(o, true); }, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Clears the rows, the index and the filter, so each case starts from the same table.
        t.EmptyDataSet();
        t.SetIndexFieldNames(QString());
        t.SetFiltered(false);
        Fila(1, "B");
        Fila(2, "D");
        Fila(3, "F", "E");
        Fila(4, "H");
        // codigo descending, then id ascending.
        t.SetIndexFieldNames(QStringLiteral("codigo:D; id"));
        t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
        t.SetFiltered(true);
        // Id 2 is the row whose bookmark must outlive the load.
        ASSERT_TRUE(t.Locate(QStringLiteral("id"), 2));
        const TQorBookmark marca = t.GetBookmark();

        TQorMemTable origen;
        origen.DefinirColumnas(ColumnasLineas());
        struct Cargada {
            int id;
            const char *codigo, *accion;
        };
        // Row 11 has state E and is hidden. The D of row 13 ties with row 2's D.
        for (const auto &[id, codigo, accion] : {Cargada{10, "A", "C"}, {11, "E", "E"}, {12, "G", "C"}, {13, "D", "C"}}) {
            origen.Append();
            origen.FieldByName(QStringLiteral("id")).SetAsInteger(id);
            origen.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromLatin1(codigo));
            origen.FieldByName(QStringLiteral("calc_accion")).SetAsString(QString::fromLatin1(accion));
            origen.Post();
        }
        // Runs the load for this case, moving or copying the four rows into the sorted, filtered
        // table.
        caso.anyadir(t, origen);
        EXPECT_EQ(origen.IsEmpty(), caso.vaciaElOrigen);

        // Visible in codigo descending order: H(4), G(12), D(2), D(13), B(1), A(10). The tie on D
        // is broken by id ascending.
        EXPECT_EQ(Ids(), (QList<int>{4, 12, 2, 13, 1, 10}));   // by codigo descending, then id; 3 and 11 hidden
        // The load makes the first row of the view current.
        EXPECT_EQ(t.RecNo(), 1);
        EXPECT_EQ(Id(), 4);
        ASSERT_TRUE(t.BookmarkValid(marca));
        ASSERT_TRUE(t.GotoBookmark(marca));
        EXPECT_EQ(Id(), 2);
        // The bookmark still reaches id 2, now third in the view.
        EXPECT_EQ(t.RecNo(), 3);

        // Posted rows and deletes find the loaded ones where the view shows them.
        Fila(20, "E");
        EXPECT_EQ(t.RecNo(), 3);
        ASSERT_TRUE(t.Locate(QStringLiteral("id"), 12));
        t.Delete();
        // Row 12 is deleted, and row 20 takes its place.
        EXPECT_EQ(Id(), 20);   // the next row takes its place
        EXPECT_EQ(Ids(), (QList<int>{4, 20, 2, 13, 1, 10}));
        t.SetIndexFieldNames(QString());
        // Without the index, arrival order puts the earlier rows 1, 2 and 4 first, then the loaded
        // 10 and 13, then 20. Rows 3 and 11 are hidden, and 12 is gone.
        EXPECT_EQ(Ids(), (QList<int>{1, 2, 4, 10, 13, 20}));   // the order of arrival, loaded rows after the others
        t.SetFiltered(false);
        EXPECT_EQ(Ids(), (QList<int>{1, 2, 3, 4, 10, 11, 13, 20}));
        ASSERT_TRUE(t.GotoBookmark(marca));
        EXPECT_EQ(Id(), 2);
    }
}

// A replacing load invalidates every earlier bookmark, even when the same rows come back.
TEST_F(MemTable, UnaCargaQueReemplazaDejaLasMarcasSinFila)
{
    Fila(1, "A");
    Fila(2, "B");
    const TQorBookmark marca = t.GetBookmark();
    TQorMemTable otra;
    otra.DefinirColumnas(ColumnasLineas());
    otra.CopiarFilasDe(t);
    // Without true the rows are replaced by copies of themselves.
    t.CopiarFilasDe(otra);
    EXPECT_EQ(Ids(), (QList<int>{1, 2}));
    EXPECT_FALSE(t.BookmarkValid(marca));
    EXPECT_FALSE(t.GotoBookmark(marca));
}

// AnyadirFilasDe moves rows from tables with the same columns, and refuses any other source.
TEST_F(MemTable, AnyadirFilasDeTomaLasFilasDeOtrasTablasIguales)
{
    int calculadas = 0;
    // Counts how many rows get computed.
    t.OnCalcFields = [&](TQorMemTable &) { ++calculadas; };
    Fila(1, "A");
    calculadas = 0;
    TQorMemTable a, b;
    for (TQorMemTable *otra : {&a, &b})
        otra->DefinirColumnas(ColumnasLineas());
    auto fila = [](TQorMemTable &tabla, int id, const QString &descripcion) {
        tabla.Append();
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        tabla.FieldByName(QStringLiteral("descripcion")).SetAsString(descripcion);
        tabla.Post();
    };
    fila(a, 2, QStringLiteral("dos"));
    fila(b, 3, QStringLiteral("tres"));
    // Row 4 of b is never posted, yet it is moved too.
    b.Append();   // a pending row of another table comes too
    b.FieldByName(QStringLiteral("id")).SetAsInteger(4);

    // With false, OnCalcFields is not run for the moved rows.
    t.AnyadirFilasDe({&a, &b}, false);
    EXPECT_EQ(calculadas, 0);   // already computed by their tables
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 3, 4}));
    // Both sources are left empty.
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(b.IsEmpty());
    ASSERT_TRUE(t.Locate(QStringLiteral("id"), 3));
    EXPECT_EQ(t.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("tres"));
    fila(a, 5, QStringLiteral("cinco"));
    // The default runs OnCalcFields once for each moved row. There is one row here.
    t.AnyadirFilasDe({&a});
    EXPECT_EQ(calculadas, 1);

    TQorMemTable distinta;
    distinta.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    distinta.Open();
    // A source with other columns, the table itself and a null pointer each throw. The count of 5
    // shows that none of them added a row.
    EXPECT_THROW(t.AnyadirFilasDe({&distinta}), EQorExcepcion);
    EXPECT_THROW(t.AnyadirFilasDe({&t}), EQorExcepcion);
    EXPECT_THROW(t.AnyadirFilasDe({nullptr}), EQorExcepcion);
    EXPECT_EQ(t.RecordCount(), 5);
}

// A bulk load that fails half way (here a computed column that refuses a
// row) keeps the rows read so far, in index order and filtered, with the
// first one current; the views get exactly one reset and the table goes on
// working.
TEST_F(MemTable, UnaCargaQueFallaAMitadConservaLoLeidoEnOrden)
{
    // Six rows, with row 2 marked E so the filter hides it.
    TQorMemTable origen;
    origen.DefinirColumnas(ColumnasLineas());
    for (int id = 1; id <= 6; ++id) {
        origen.Append();
        origen.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        origen.FieldByName(QStringLiteral("calc_accion")).SetAsString(id == 2 ? QStringLiteral("E") : QStringLiteral("C"));
        origen.Post();
    }
    // A row already in the table, which the index puts first.
    Fila(50, "Z");
    t.SetIndexFieldNames(QStringLiteral("id:D"));
    t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    t.SetFiltered(true);
    // Computing row 5 throws, so the load stops there.
    t.OnCalcFields = [](TQorMemTable &tabla) {
        if (tabla.FieldByName(QStringLiteral("id")).AsInteger() == 5)
            throw EQorExcepcion(QStringLiteral("fila rechazada"));
    };
    int antes = 0, despues = 0;
    // AntesDeReiniciar and Reiniciada are counted, to check each is emitted once even when the
    // load fails.
    QObject::connect(&t, &TQorMemTable::AntesDeReiniciar, [&] { ++antes; });
    QObject::connect(&t, &TQorMemTable::Reiniciada, [&] { ++despues; });

    EXPECT_THROW(t.CopiarFilasDe(origen, true), EQorExcepcion);
    EXPECT_EQ(antes, 1);
    EXPECT_EQ(despues, 1);
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Navegacion);
    // Rows 1 to 5 were read, with 2 hidden, and 6 was never read. Under "id:D" the view is 50, 5,
    // 4, 3, 1.
    EXPECT_EQ(Ids(), (QList<int>{50, 5, 4, 3, 1}));   // the refused row is stored, its computation failed
    EXPECT_EQ(t.RecNo(), 1);
    t.OnCalcFields = nullptr;
    // With no handler, a new post works again. Row 7 sorts between 50 and 5, second in the view.
    Fila(7, "A");
    EXPECT_EQ(Ids(), (QList<int>{50, 7, 5, 4, 3, 1}));
    EXPECT_EQ(t.RecNo(), 2);
}


// Rows are made in blocks: a table of many rows keeps each row whole, rows
// appended after a load start null, and emptying leaves no row behind.
TEST_F(MemTable, MuchasFilasSeGuardanCadaUnaEnSuSitio)
{
    // 9000 rows, enough to fill several blocks.
    constexpr int kFilas = 9000;   // several blocks of every size
    TQorMemTable origen;
    origen.DefinirColumnas(ColumnasLineas());
    for (int id = 1; id <= kFilas; ++id) {
        origen.Append();
        origen.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        // The codigo is the id padded to four digits, for example C0042.
        origen.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("C%1").arg(id, 4, 10, QLatin1Char('0')));
        // Only even ids get a date, so each row's nulls can be checked on their own.
        if (id % 2 == 0)
            origen.FieldByName(QStringLiteral("fecha")).SetAsDate(QDate(2024, 1, 1).addDays(id));
        origen.Post();
    }
    // With false, the source's rows replace this table's rows.
    t.CopiarFilasDe(origen, false);
    ASSERT_EQ(t.RecordCount(), kFilas);
    int fila = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        const int id = ++fila;
        ASSERT_EQ(Id(), id);
        EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("C%1").arg(id, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(t.FieldByName(QStringLiteral("fecha")).IsNull(), id % 2 != 0) << id;
        if (id % 2 == 0)
            EXPECT_EQ(t.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 1, 1).addDays(id));
        // descripcion was never set in any row.
        EXPECT_TRUE(t.FieldByName(QStringLiteral("descripcion")).IsNull());
    }

    // A row appended after the load starts with every column null except those set.
    t.Append();
    t.FieldByName(QStringLiteral("id")).SetAsInteger(9999);
    t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ZZZ"));
    t.Post();
    EXPECT_EQ(t.RecordCount(), kFilas + 1);
    // ZZZ sorts after every C code, so in descending order it comes first and C0001 comes last.
    t.SetIndexFieldNames(QStringLiteral("codigo:D"));
    t.First();
    EXPECT_EQ(Id(), 9999);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("fecha")).IsNull());
    EXPECT_TRUE(t.FieldByName(QStringLiteral("importe_dec")).IsNull());
    t.Last();
    EXPECT_EQ(Id(), 1);

    // Close and Open leave no rows behind, and a new row again starts null.
    t.Close();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    Fila(1, QStringLiteral("A"));
    EXPECT_EQ(Ids(), QList<int>{1});
    EXPECT_TRUE(t.FieldByName(QStringLiteral("fecha")).IsNull());
}

// Uses the database connection and the driver choice from PruebaBaseDatos.
class MemTableDesdeConsulta : public PruebaBaseDatos {};

TEST_P(MemTableDesdeConsulta, CargaLasFilasConvertidasAlTipoDeCadaColumna)
{
    // Each test creates its own table through this query.
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE lineas (id INTEGER, codigo VARCHAR(50), descripcion TEXT, "
                                      "fecha DATE, importe_dec DOUBLE, facturar INTEGER, hora DATETIME)"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO lineas VALUES (1, 'A1', '  texto  ', '2024-02-29', 10.25, 1, "
                                      "'2024-02-29 13:14:15')"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO lineas VALUES (2, 'A2', NULL, NULL, NULL, 0, NULL)"));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM lineas ORDER BY id")));

    TQorMemTable t;
    t.DefinirColumnas(ColumnasLineas());
    // The pending row is posted before the load, and then replaced like the others.
    t.Append();   // a pending row is posted before the load
    t.FieldByName(QStringLiteral("id")).SetAsInteger(99);
    // Query columns are matched to table columns by name and converted to each column's type.
    t.CargarDesdeConsulta(q);
    ASSERT_EQ(t.RecordCount(), 2);   // the load replaces the rows
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("A1"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("  texto  "));
    EXPECT_EQ(t.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("importe_dec")).AsFloat(), 10.25);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("facturar")).AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("hora")).AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
    // calc_accion is not in the query, so it stays null.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("calc_accion")).IsNull());   // not in the query
    t.Next();
    EXPECT_TRUE(t.FieldByName(QStringLiteral("fecha")).IsNull());
    EXPECT_TRUE(t.FieldByName(QStringLiteral("importe_dec")).IsNull());

    // With true the query's two rows are added to the two already there.
    t.CargarDesdeConsulta(q, true);
    EXPECT_EQ(t.RecordCount(), 4);

    // Without columns the table takes those of the query.
    TQorMemTable libre;
    // A table with no columns takes all seven of the query's.
    libre.CargarDesdeConsulta(q);
    EXPECT_EQ(libre.FieldCount(), 7);
    EXPECT_EQ(libre.RecordCount(), 2);
    EXPECT_EQ(libre.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("A1"));
}

TEST_P(MemTableDesdeConsulta, UnaFechaCeroSeCargaVacia)
{
    // Databases kept by older versions hold '0000-00-00' in dates that were
    // never given: the list must load, with those dates empty.
    TQorQuery q(Conexion());
    // Empties MySQL's sql_mode so that the zero dates can be inserted.
    if (EsMySQL())
        q.EjecutarConsulta(QStringLiteral("SET SESSION sql_mode = ''"));
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE cobros (id INTEGER, fecha DATE, hora DATETIME)"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO cobros VALUES (1, '0000-00-00', '0000-00-00 00:00:00')"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO cobros VALUES (2, '2024-05-06', '2024-05-06 07:08:09')"));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM cobros ORDER BY id")));

    TQorMemTable t;
    t.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    t.AnyadirColumna(QStringLiteral("fecha"), TQorTipoCampo::wvDate);
    t.AnyadirColumna(QStringLiteral("hora"), TQorTipoCampo::wvDateTime);
    t.Open();
    // The zero date must not stop the load.
    ASSERT_NO_THROW(t.CargarDesdeConsulta(q));
    ASSERT_EQ(t.RecordCount(), 2);
    t.First();
    EXPECT_TRUE(t.FieldByName(QStringLiteral("fecha")).IsNull());
    EXPECT_TRUE(t.FieldByName(QStringLiteral("hora")).IsNull());
    t.Next();
    EXPECT_EQ(t.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 5, 6));
    EXPECT_EQ(t.FieldByName(QStringLiteral("hora")).AsDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
}

// A list reads its rows forward straight into the table: the same rows,
// types and NULLs as loading from a query that kept them.
TEST_P(MemTableDesdeConsulta, LaLecturaDirectaDaLasMismasFilasQueLaConsulta)
{
    // The same query results as a kept query and as a forward read must give identical values in
    // every row and column.
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE lineas (id INTEGER, codigo VARCHAR(50), descripcion TEXT, "
                                      "fecha DATE, importe_dec DOUBLE, facturar INTEGER, hora DATETIME)"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO lineas VALUES (1, 'Á1', '  texto  ', '2024-02-29', 10.25, 1, "
                                      "'2024-02-29 13:14:15')"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO lineas VALUES (2, 'A2', NULL, NULL, NULL, 0, NULL)"));
    // Past the first row: a text longer than its column, whole numbers in a
    // float column, numbers as texts, Booleans and dates.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO lineas VALUES (3, 'CODIGO-MUY-LARGO', 'línea', '2023-01-31', 3, 1, "
                                      "'2023-01-31 00:00:00')"));
    // An empty descripcion, a negative real and the last second of a day.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO lineas VALUES (4, '12345', '', '1999-12-31', -0.5, 0, '1999-12-31 23:59:59')"));
    const QString sql = QStringLiteral("SELECT * FROM lineas WHERE id >= :desde ORDER BY id");
    // Bound to the :desde placeholder in the text.
    const QVariantMap valores{{QStringLiteral("desde"), 1}};
    ASSERT_TRUE(q.EjecutaOpen(sql, valores));
    TQorMemTable guardada, directa;
    guardada.DefinirColumnas(ColumnasLineas());
    directa.DefinirColumnas(ColumnasLineas());
    // The load from a kept query, used as the reference.
    guardada.CargarDesdeConsulta(q);
    directa.Append();   // a pending row is posted first, then replaced as by the other load
    directa.FieldByName(QStringLiteral("id")).SetAsInteger(99);
    TQorQuery lectura(Conexion());
    bool abierta = false;
    // The arguments are the query, the text, the values, append set to false, and a callback that
    // runs once the query is open.
    EXPECT_TRUE(directa.CargarDesdeLectura(lectura, sql, valores, false, [&] { abierta = true; }));
    EXPECT_TRUE(abierta);
    // The read leaves the query closed.
    EXPECT_FALSE(lectura.Active());   // nothing kept in the query
    ASSERT_EQ(directa.RecordCount(), guardada.RecordCount());
    for (int fila = 0; fila < guardada.RecordCount(); ++fila)
        for (int c = 0; c < guardada.FieldCount(); ++c)
            EXPECT_EQ(directa.ValorEnFila(fila, c), guardada.ValorEnFila(fila, c)) << fila << " " << c;
    // The third row's codigo is cut to 10 characters.
    EXPECT_EQ(directa.ValorEnFila(2, 1).toString(), QStringLiteral("CODIGO-MUY"));   // cut to the column
    // The integer 3 read into the real column.
    EXPECT_DOUBLE_EQ(directa.ValorEnFila(2, 4).toDouble(), 3.0);
    // Without values to bind too: a server reads those rows another way.
    TQorMemTable sinValores;
    sinValores.DefinirColumnas(ColumnasLineas());
    // Reads without values to bind and must give the same rows.
    EXPECT_TRUE(sinValores.CargarDesdeLectura(lectura, QStringLiteral("SELECT * FROM lineas ORDER BY id")));
    ASSERT_EQ(sinValores.RecordCount(), guardada.RecordCount());
    for (int fila = 0; fila < guardada.RecordCount(); ++fila)
        for (int c = 0; c < guardada.FieldCount(); ++c)
            EXPECT_EQ(sinValores.ValorEnFila(fila, c), guardada.ValorEnFila(fila, c)) << fila << " " << c;
    // The query finds no row, so the call returns false. The replacing load still empties the
    // table.
    EXPECT_FALSE(directa.CargarDesdeLectura(lectura, QStringLiteral("SELECT * FROM lineas WHERE id > 5")));
    EXPECT_TRUE(directa.IsEmpty());
}

// Rows read from the database onto rows already there, with an index, a
// filter and a bookmark: both ways of loading put them in place, keep the
// bookmark, and a value that does not convert stops the load with the rows
// read before it kept in order and no half-written row (one reset for the
// views).
TEST_P(MemTableDesdeConsulta, CargarAnyadiendoSigueAlIndiceYUnFalloConservaLoLeido)
{
    // id is a text column, so the 'x' on row n = 4 does not convert to the table's integer id.
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE filas (n INTEGER, id VARCHAR(10), codigo VARCHAR(10), calc_accion VARCHAR(1))"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO filas VALUES (1, '3', 'C', 'C'), (2, '4', 'A', 'E'), (3, '5', 'B', 'C'), "
                                      "(4, 'x', 'D', 'C'), (5, '6', 'E', 'C')"));
    // Selects rows by n between two bound values, in n order.
    const QString sql = QStringLiteral("SELECT id, codigo, calc_accion FROM filas WHERE n BETWEEN :desde AND :hasta ORDER BY n");
    TQorQuery lectura(Conexion());
    struct Caso {
        const char *nombre;
        std::function<void(TQorMemTable &, int desde, int hasta)> cargar;
    };
    const std::vector<Caso> casos = {
        {"CargarDesdeConsulta",
         [&](TQorMemTable &t, int desde, int hasta) {
             // The kept query is opened again for each range.
             q.EjecutaOpen(sql, {{QStringLiteral("desde"), desde}, {QStringLiteral("hasta"), hasta}});
             t.CargarDesdeConsulta(q, true);
         }},
        {"CargarDesdeLectura",
         [&](TQorMemTable &t, int desde, int hasta) {
             // The forward read opens its own query with the same range.
             t.CargarDesdeLectura(lectura, sql, {{QStringLiteral("desde"), desde}, {QStringLiteral("hasta"), hasta}}, true);
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TQorMemTable t;
        t.DefinirColumnas(ColumnasLineas());
        auto fila = [&](int id, const char *codigo) {
            t.Append();
            t.FieldByName(QStringLiteral("id")).SetAsInteger(id);
            t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromLatin1(codigo));
            t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("C"));
            t.Post();
        };
        // Reads the view by position from 0 up to RecordCount, so the lists follow the codigo
        // index, not arrival.
        auto ids = [&] {
            QList<int> vistos;
            for (int f = 0; f < t.RecordCount(); ++f)
                vistos << t.ValorEnFila(f, 0).toInt();
            return vistos;
        };
        fila(1, "Z");
        fila(2, "Y");
        // Sorted by codigo, with the filter hiding state E.
        t.SetIndexFieldNames(QStringLiteral("codigo"));
        t.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
        t.SetFiltered(true);
        ASSERT_TRUE(t.Locate(QStringLiteral("id"), 2));
        const TQorBookmark marca = t.GetBookmark();
        int antes = 0, despues = 0;
        QObject::connect(&t, &TQorMemTable::AntesDeReiniciar, [&] { ++antes; });
        QObject::connect(&t, &TQorMemTable::Reiniciada, [&] { ++despues; });

        // Reads n 1 and 2: id 3 with codigo C, and id 4 with state E, which stays hidden. The view
        // is C(3), Y(2), Z(1), and the first row becomes current.
        caso.cargar(t, 1, 2);
        EXPECT_EQ(ids(), (QList<int>{3, 2, 1}));   // 4 is hidden by the filter
        EXPECT_EQ(t.RecNo(), 1);
        ASSERT_TRUE(t.GotoBookmark(marca));
        // The bookmark on id 2 is now second in the view.
        EXPECT_EQ(t.RecNo(), 2);

        // Reads id 5 with codigo B, then stops at 'x'. The row n = 5 is never read.
        EXPECT_THROW(caso.cargar(t, 3, 5), EQorExcepcion);   // 'x' is no integer
        // AntesDeReiniciar and Reiniciada stay paired even when the load fails.
        EXPECT_EQ(antes, despues);
        // Id 5 was kept and sorts first, as B. No row was stored for the failing value.
        EXPECT_EQ(ids(), (QList<int>{5, 3, 2, 1}));
        EXPECT_EQ(t.RecNo(), 1);
        EXPECT_EQ(t.State(), TQorEstadoMemTable::Navegacion);
        ASSERT_TRUE(t.GotoBookmark(marca));
        EXPECT_EQ(t.FieldByName(QStringLiteral("id")).AsInteger(), 2);
        // "A" sorts first, so the new row is first and current.
        fila(7, "A");
        EXPECT_EQ(ids(), (QList<int>{7, 5, 3, 2, 1}));
        EXPECT_EQ(t.RecNo(), 1);
    }
}

// Instantiates the MemTableDesdeConsulta tests once for each driver the macro sets up. The
// zero-date test branches on EsMySQL for one of them.
INSTANCIAR_CON_AMBOS_DRIVERS(MemTableDesdeConsulta);

} // namespace
