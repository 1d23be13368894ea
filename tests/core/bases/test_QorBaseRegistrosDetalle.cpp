/*
 * Exercises the in-memory table routines of TQorGPrueba against a live connection, as a
 * parameterised suite run once per driver. The fixture reads and writes prueba_lineas through its
 * own TQorQuery, so the expectations check the stored data apart from the code being tested.
 * Estados takes a snapshot of every row's codigo and calc_accion, with the filter off, after each
 * step. The tests cover defining and loading tables, saving each row by its calc_accion, rolling
 * back header and detail together, and helpers that build id conditions, mark rows, assign
 * columns, copy tables and fill defaults.
 */
#include "RegistroDePrueba.h"

#include <stdexcept>
#include <utility>

#include "QorExcepcion.h"

namespace {

class TablasEnMemoria : public PruebaRegistros {
protected:
    // Inserts a row straight into prueba_lineas and returns what EjecutaInsert returns. The tests
    // treat that value as the new row's id, for example passing idB to the load and to a DELETE by
    // id. refCabecera defaults to 1, the header the first load query filters on.
    int InsertarFilaBD(const QString &codigo, const QString &descripcion, int refCabecera = 1)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cabecera"), refCabecera);
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        return q.EjecutaInsert(QStringLiteral("prueba_lineas"));
    }
    // Returns the stored descripcion, or the marker "<no está>" when EjecutaOpen reports false.
    // The tests expect that marker for a row that was deleted, so a missing row is told apart from
    // an empty text.
    QString DescripcionBD(const QString &codigo)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM prueba_lineas WHERE codigo = :c"), {{QStringLiteral("c"), codigo}}))
            return QStringLiteral("<no está>");
        return q.FieldByName(QStringLiteral("descripcion")).AsString();
    }
    // Unlike DescripcionBD it ignores the result of EjecutaOpen, so it is only called for codes
    // that are known to be stored.
    int MarcadoBD(const QString &codigo)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT marcado FROM prueba_lineas WHERE codigo = :c"), {{QStringLiteral("c"), codigo}});
        return q.FieldByName(QStringLiteral("marcado")).AsInteger();
    }
    // State of every row, erased ones included, as "codigo:accion".
    static QStringList Estados(TQorMemTable *t)
    {
        QStringList estados;
        // The filter flag is saved and put back so the snapshot leaves the filter as it was; the
        // cursor, however, ends at Eof.
        const bool filtrada = t->Filtered();
        t->SetFiltered(false);
        for (t->First(); !t->Eof(); t->Next())
            estados << t->FieldByName(QStringLiteral("codigo")).AsString() + QLatin1Char(':') +
                           t->FieldByName(QStringLiteral("calc_accion")).AsString();
        t->SetFiltered(filtrada);
        return estados;
    }
    // Moves the cursor to the row with that codigo and returns whether it found one; the tests
    // assert on this before they edit the row.
    static bool IrA(TQorMemTable *t, const QString &codigo) { return t->Locate(QStringLiteral("codigo"), codigo); }
};

// ---- definition and load ------------------------------------------------------

TEST_P(TablasEnMemoria, DefinirCompletaLosAliasEnLaListaDelQueLlama)
{
    TQorGPrueba r(&Parametros);
    TLista2 columnas = ColumnasLineas();
    // An alias that is already set must survive. The expectations below show that the empty
    // aliases are filled in by column name and written back into columnas.
    columnas[3].SAlias = QStringLiteral("otro_nombre");
    TQorMemTable tabla;
    r.DefinirTablaEnMemoria(&tabla, columnas);
    EXPECT_EQ(columnas[0].SAlias, QStringLiteral("id"));
    EXPECT_EQ(columnas[2].SAlias, QStringLiteral("codigo"));
    EXPECT_EQ(columnas[3].SAlias, QStringLiteral("otro_nombre"));
    // One field for each list entry, with Requerida, Tamanyo and Tipo taken from the list, and the
    // table is already Active afterwards.
    ASSERT_EQ(tabla.FieldCount(), columnas.size());
    EXPECT_FALSE(tabla.Columna(0).Requerida);
    EXPECT_TRUE(tabla.Columna(2).Requerida);
    EXPECT_EQ(tabla.Columna(2).Tamanyo, 20);
    EXPECT_EQ(tabla.Columna(7).Tipo, TQorTipoCampo::wvLongText);
    EXPECT_TRUE(tabla.Active());
}

TEST_P(TablasEnMemoria, CargarMarcaCadaFilaLimpiaYNoCopiaLasColumnasCalculadas)
{
    InsertarFilaBD(QStringLiteral("A"), QStringLiteral("uno"));
    const int idB = InsertarFilaBD(QStringLiteral("B"), QStringLiteral("dos"));
    // A row under header 2. The first query's WHERE leaves it out, but the later add-only load
    // picks it up.
    InsertarFilaBD(QStringLiteral("X"), QStringLiteral("otra cabecera"), 2);
    TQorGPrueba r(&Parametros);
    r.NuevaLinea(QStringLiteral("VIEJA")); // emptied by the load
    // calc_importe is selected on purpose: the load must leave calculated columns null instead of
    // copying the query's 5.
    const QString consulta = QStringLiteral("SELECT prueba_lineas.*, 5 AS calc_importe FROM prueba_lineas WHERE ref_cabecera = 1 ORDER BY id");

    // With -1 as the last argument the cursor ends on the first row (RecNo 1), and every loaded
    // row reads "C".
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, consulta, -1);
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("A:C"), QStringLiteral("B:C")}));
    EXPECT_EQ(r.Lineas->RecNo(), 1);
    EXPECT_TRUE(r.Lineas->FieldByName(QStringLiteral("calc_importe")).IsNull());
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("uno"));

    // The last argument is an id to position on after the load. idB leaves the cursor on B, while
    // an id the query does not return (9999) leaves it on the first row.
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, consulta, idB);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("B"));
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, consulta, 9999);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("A"));

    // Add-only mode keeps the rows and skips the ids already held.
    r.ComprobarSiExisteRegistroEnTablaEnMemoria = true;
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas ORDER BY id"), -1);
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("A:C"), QStringLiteral("B:C"), QStringLiteral("X:C")}));

    // Every saved column must come in the query.
    r.ComprobarSiExisteRegistroEnTablaEnMemoria = false;
    // The query returns only id and codigo, so descripcion and the other saved columns are missing
    // and the load throws EQorExcepcion.
    EXPECT_THROW(r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT id, codigo FROM prueba_lineas"), -1),
                 EQorExcepcion);
}

// ---- save by row state --------------------------------------------------------

TEST_P(TablasEnMemoria, CadaEstadoDaSuSentenciaYMarcarLosDejaLimpios)
{
    InsertarFilaBD(QStringLiteral("A"), QStringLiteral("alterada"));
    InsertarFilaBD(QStringLiteral("C"), QStringLiteral("limpia"));
    const int idE = InsertarFilaBD(QStringLiteral("E"), QStringLiteral("borrada"));
    TQorGPrueba r(&Parametros);
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas ORDER BY id"), -1);

    // Editing alone does not change the state, as row C shows. A is queued for an UPDATE only
    // because calc_accion is set to "A" by hand.
    ASSERT_TRUE(IrA(r.Lineas, QStringLiteral("A")));
    r.Lineas->Edit();
    // The value is padded on purpose: the stored text is expected back as "cambiada", so the save
    // trims strings.
    r.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("  cambiada  "));
    r.Lineas->FieldByName(QStringLiteral("marcado")).SetAsBoolean(true);
    r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
    r.Lineas->Post();
    ASSERT_TRUE(IrA(r.Lineas, QStringLiteral("C")));
    r.Lineas->Edit(); // changed in memory but clean: never written
    r.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("no se escribe"));
    r.Lineas->Post();
    // Marks the loaded E row as erased by its id, so the save issues a DELETE for it and the
    // filter hides it.
    r.MarcarRegistroTablaEnMemoriaComoEliminado(r.Lineas, idE);
    r.NuevaLinea(QStringLiteral("I"));
    r.NuevaLinea(QStringLiteral("E0"), QStringLiteral("E"), 0); // never stored: no DELETE
    // RecordCount counts only the visible rows, A, C and I; the two erased rows E and E0 are
    // filtered out.
    EXPECT_EQ(r.Lineas->RecordCount(), 3);

    // true asks the save to mark the written rows afterwards; the empty string is the extra WHERE
    // condition, none here.
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QString()));
    EXPECT_TRUE(r.Errores.isEmpty());
    EXPECT_TRUE(r.QueryTempBase->TextoSQL().startsWith(QStringLiteral(" INSERT INTO prueba_lineas"))); // the last statement
    EXPECT_EQ(DescripcionBD(QStringLiteral("A")), QStringLiteral("cambiada"));
    EXPECT_EQ(MarcadoBD(QStringLiteral("A")), 1); // Boolean columns are saved
    EXPECT_EQ(DescripcionBD(QStringLiteral("C")), QStringLiteral("limpia"));
    EXPECT_EQ(DescripcionBD(QStringLiteral("E")), QStringLiteral("<no está>"));
    EXPECT_EQ(DescripcionBD(QStringLiteral("I")), QStringLiteral("línea I"));
    EXPECT_EQ(MarcadoBD(QStringLiteral("I")), 1);
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 3);

    // After marking, the written rows read "C" and the erased ones keep "E", so they stay in
    // memory, hidden by the filter, instead of being removed.
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("A:C"), QStringLiteral("C:C"), QStringLiteral("E:E"),
                                              QStringLiteral("I:C"), QStringLiteral("E0:E")}));
    EXPECT_TRUE(r.Lineas->Filtered());
    EXPECT_EQ(r.Lineas->RecordCount(), 3); // the erased rows stay hidden
    ASSERT_TRUE(IrA(r.Lineas, QStringLiteral("I")));
    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT id FROM prueba_lineas WHERE codigo = 'I'"));
    // The inserted row's id in memory must equal the id the database assigned to it.
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), q.FieldByName(QStringLiteral("id")).AsInteger());
}

TEST_P(TablasEnMemoria, SinMarcarQuedanPendientesHastaMarcarLaTabla)
{
    TQorGPrueba r(&Parametros);
    r.NuevaLinea(QStringLiteral("N1"));
    r.NuevaLinea(QStringLiteral("N2"));
    // With false the INSERTs still run and the new ids are written back into the rows, but the
    // rows keep "I" until MarcarTablaEnMemoriaComoGuardada is called.
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), false, QString()));
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("N1:I"), QStringLiteral("N2:I")}));
    EXPECT_GT(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), 0);
    // Moving to the last row first lets the test check that marking restores the cursor position.
    r.Lineas->Last();
    r.MarcarTablaEnMemoriaComoGuardada(r.Lineas);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("N2")); // current row kept
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("N1:C"), QStringLiteral("N2:C")}));
}

// A table ordered by id: an inserted row takes its new id and moves to the
// end of the order, yet every pending row is still written exactly once.
TEST_P(TablasEnMemoria, OrdenadaPorIdCadaFilaPendienteSeEscribeUnaVez)
{
    // Both values of the marking flag are checked, because in either mode the pass must not
    // revisit a row whose new id moves it within the id order.
    for (const bool marcar : {true, false}) {
        // Each pass starts from an empty table so the codes and counts of the previous pass do not
        // interfere.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM prueba_lineas"));
        const int idA = InsertarFilaBD(QStringLiteral("A"), QStringLiteral("a"));
        TQorGPrueba r(&Parametros);
        r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas ORDER BY id"), -1);
        // Ordered by id, the new rows (id 0 before the save) sort ahead of A and then jump to the
        // end once their INSERT assigns an id.
        r.Lineas->SetIndexFieldNames(QStringLiteral("id"));
        r.NuevaLinea(QStringLiteral("N1"));
        r.NuevaLinea(QStringLiteral("N2"));
        ASSERT_TRUE(r.Lineas->Locate(QStringLiteral("id"), idA));
        r.Lineas->Edit();
        r.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("cambiada"));
        r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
        r.Lineas->Post();

        ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), marcar, QString())) << marcar;
        // Exactly A, N1 and N2. A row written twice would either add rows or fail on the unique
        // codigo.
        EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 3) << marcar;
        EXPECT_EQ(DescripcionBD(QStringLiteral("N1")), QStringLiteral("línea N1")) << marcar;
        EXPECT_EQ(DescripcionBD(QStringLiteral("N2")), QStringLiteral("línea N2")) << marcar;
        EXPECT_EQ(DescripcionBD(QStringLiteral("A")), QStringLiteral("cambiada")) << marcar;
        for (r.Lineas->First(); !r.Lineas->Eof(); r.Lineas->Next())
            EXPECT_GT(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), 0) << marcar;
    }

    // The same when the column written to every row is the one of the order.
    TQorGPrueba r(&Parametros);
    for (const char *codigo : {"X1", "X2", "X3"})
        r.NuevaLinea(QString::fromLatin1(codigo));
    // With the index on ref_cabecera, writing that column reorders rows during the pass, and every
    // row must still end with 9.
    r.Lineas->SetIndexFieldNames(QStringLiteral("ref_cabecera"));
    r.AsignarValorColumna(r.Lineas, QStringLiteral("ref_cabecera"), 9);
    for (r.Lineas->First(); !r.Lineas->Eof(); r.Lineas->Next())
        EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger(), 9);
}

// A detail row changed here ("A") and deleted meanwhile by another station:
// the save fails, rolls back the rows already written and says why.
TEST_P(TablasEnMemoria, UnaFilaQueOtroPuestoHaBorradoHaceFallarElGuardado)
{
    const int idA = InsertarFilaBD(QStringLiteral("A"), QStringLiteral("a"));
    const int idB = InsertarFilaBD(QStringLiteral("B"), QStringLiteral("b"));
    TQorGPrueba r(&Parametros);
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas ORDER BY id"), -1);
    // Both A and B are changed and flagged "A", so each of them issues an UPDATE.
    for (r.Lineas->First(); !r.Lineas->Eof(); r.Lineas->Next()) {
        r.Lineas->Edit();
        r.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("nueva"));
        r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
        r.Lineas->Post();
    }
    // Removes B directly in the database after it was loaded, as another station would.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM prueba_lineas WHERE id = :id"),
                                           {{QStringLiteral("id"), idB}});
    // The UPDATE of B matches no row, and the save reports false instead of going on.
    EXPECT_FALSE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QString()));
    ASSERT_FALSE(r.Errores.isEmpty());
    // The first error names the id and the table of the row that is gone.
    EXPECT_TRUE(r.Errores.at(0).contains(QStringLiteral("registro %1 de la tabla prueba_lineas ya no existe").arg(idB)))
        << r.Errores.at(0).toStdString();
    EXPECT_EQ(DescripcionBD(QStringLiteral("A")), QStringLiteral("a")); // rolled back
    // The rows keep "A" after the failure, so a retry would write the same rows again.
    for (r.Lineas->First(); !r.Lineas->Eof(); r.Lineas->Next())
        EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("A"));
    (void)idA;
}

// The save writes the rows as they are: the table's own events (a line's
// calculation, the totals) do not run in the middle of the pass, and every
// written row ends "C".
TEST_P(TablasEnMemoria, ElGuardadoRecorreLasFilasConLosEventosApagados)
{
    const int idA = InsertarFilaBD(QStringLiteral("A"), QStringLiteral("a"));
    TQorGPrueba r(&Parametros);
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas ORDER BY id"), -1);
    r.NuevaLinea(QStringLiteral("N"));
    ASSERT_TRUE(r.Lineas->Locate(QStringLiteral("id"), idA));
    r.Lineas->Edit();
    r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
    r.Lineas->Post();
    // Counts every handler call; a save that kept the events switched off leaves the count at 0.
    int eventos = 0;
    // As a document's line table does: a posted row is recomputed and marked changed.
    r.Lineas->AfterPost = [&](TQorMemTable &t) {
        ++eventos;
        t.Edit();
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
        // AfterPost is cleared around its own Post so the handler does not call itself again, then
        // put back.
        auto despues = std::exchange(t.AfterPost, nullptr);
        t.Post();
        t.AfterPost = despues;
    };
    r.Lineas->BeforePost = [&](TQorMemTable &) { ++eventos; };
    r.Lineas->OnCalcFields = [&](TQorMemTable &) { ++eventos; };
    // If the handlers ran during the pass, this AfterPost would set each written row back to "A"
    // and the count would not be zero.
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QString()));
    EXPECT_EQ(eventos, 0);
    ASSERT_TRUE(r.Lineas->AfterPost); // the handlers are back
    r.Lineas->AfterPost = nullptr;
    r.Lineas->BeforePost = nullptr;
    r.Lineas->OnCalcFields = nullptr;
    for (r.Lineas->First(); !r.Lineas->Eof(); r.Lineas->Next()) {
        EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("C"));
        EXPECT_GT(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), 0);
    }
}

TEST_P(TablasEnMemoria, CondicionExtraEnUpdateYDelete)
{
    const int idA = InsertarFilaBD(QStringLiteral("A"), QStringLiteral("a"), 1);
    const int idB = InsertarFilaBD(QStringLiteral("B"), QStringLiteral("b"), 1);
    TQorGPrueba r(&Parametros);
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas ORDER BY id"), -1);
    // Moves to a code, changes its descripcion and flags it "A", so the next save issues an UPDATE
    // for it.
    auto alterar = [&](const QString &codigo) {
        ASSERT_TRUE(IrA(r.Lineas, codigo));
        r.Lineas->Edit();
        r.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("nueva"));
        r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
        r.Lineas->Post();
    };

    alterar(QStringLiteral("A"));
    // A condition made only of spaces adds nothing, so the tail of the WHERE holds just the id
    // test.
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QStringLiteral("   ")));
    // QueryTempBase keeps the last statement run; entry 1 of its SQL list is the WHERE tail, built
    // from the id and then the extra condition.
    EXPECT_EQ(r.QueryTempBase->SQL.value(1), QStringLiteral("  AND id = %1").arg(idA));

    alterar(QStringLiteral("B"));
    // B belongs to header 1, so with ref_cabecera = 2 its UPDATE matches no row; the save still
    // returns true and the stored text stays "b".
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QStringLiteral("AND ref_cabecera = 2")));
    EXPECT_EQ(r.QueryTempBase->SQL.value(1), QStringLiteral("  AND id = %1 AND ref_cabecera = 2").arg(idB));
    EXPECT_EQ(DescripcionBD(QStringLiteral("B")), QStringLiteral("b")); // the extra condition held it back

    r.MarcarRegistroTablaEnMemoriaComoEliminado(r.Lineas, idB);
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QStringLiteral("AND ref_cabecera = 2")));
    // The DELETE carries the same extra condition. Its full text starts with a space, uses WHERE 1
    // = 1 so every condition can begin with AND, and ends in \r\n.
    EXPECT_EQ(r.QueryTempBase->TextoSQL(),
              QStringLiteral(" DELETE FROM prueba_lineas WHERE 1 = 1  AND id = %1 AND ref_cabecera = 2\r\n").arg(idB));
    // The count stays at 2 because the extra condition excludes B, so the DELETE removes nothing.
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 2);
}

// ---- all or nothing -------------------------------------------------------------

TEST_P(TablasEnMemoria, UnFalloEnMitadDeLaTablaDejaLaBaseComoEstaba)
{
    InsertarFilaBD(QStringLiteral("DUP"), QStringLiteral("ya estaba"));
    TQorGPrueba r(&Parametros);
    // Only the DUP row is loaded, so the cursor is on it and the edit below applies to that row.
    r.CargarTablaEnMemoriaDesdeConsulta(r.Lineas, QStringLiteral("SELECT * FROM prueba_lineas"), -1);
    r.Lineas->Edit();
    r.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("cambiada"));
    r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
    r.Lineas->Post();
    r.NuevaLinea(QStringLiteral("N1"));
    r.NuevaLinea(QStringLiteral("DUP")); // third row: the unique code makes its INSERT fail
    r.NuevaLinea(QStringLiteral("N4"));
    r.NuevaLinea(QStringLiteral("N5"));

    EXPECT_FALSE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QString()));
    // The save collects two messages, and the first one starts with the query error prefix.
    ASSERT_EQ(r.Errores.size(), 2);
    EXPECT_TRUE(r.Errores.at(0).startsWith(QStringLiteral("Error al ejecutar la consulta: ")));
    // Still only the original row. The UPDATE of DUP and the INSERT of N1, both written before the
    // failing INSERT, were rolled back.
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 1);
    EXPECT_EQ(DescripcionBD(QStringLiteral("DUP")), QStringLiteral("ya estaba"));
    // The rows are as they were: nothing is lost for the next attempt.
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("DUP:A"), QStringLiteral("N1:I"), QStringLiteral("DUP:I"),
                                              QStringLiteral("N4:I"), QStringLiteral("N5:I")}));
    ASSERT_TRUE(IrA(r.Lineas, QStringLiteral("N1")));
    // N1's id is back to 0, so the id handed out by the rolled-back INSERT is not kept in memory.
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), 0);
    EXPECT_TRUE(r.Lineas->Filtered());
    // The table is left browsing, not editing or inserting, and still filtered.
    EXPECT_EQ(r.Lineas->State(), TQorEstadoMemTable::Navegacion);
}

TEST_P(TablasEnMemoria, CabeceraYDetalleSeGuardanJuntosONada)
{
    // A DUP row under header 77 makes the second line's INSERT fail on the unique codigo.
    InsertarFilaBD(QStringLiteral("DUP"), QStringLiteral("de otro"), 77);
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("cabecera");
    r.NuevaLinea(QStringLiteral("L1"));
    r.NuevaLinea(QStringLiteral("DUP"));

    // The failing line also rolls back the header row and its log entry written in the same save.
    EXPECT_FALSE(r.GuardarRegistro());
    EXPECT_FALSE(r.Errores.isEmpty());
    EXPECT_EQ(r.IId.IValor, -1); // still new: the INSERT was rolled back
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);
    // Only the row the test inserted directly remains.
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 1);
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("L1:I"), QStringLiteral("DUP:I")}));

    ASSERT_TRUE(IrA(r.Lineas, QStringLiteral("DUP")));
    r.Lineas->Edit();
    // Renaming DUP to L2 removes the clash, so a second save of the same object is expected to
    // succeed.
    r.Lineas->FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("L2"));
    r.Lineas->Post();
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.Errores.isEmpty());
    const int id = r.IId.IValor;
    EXPECT_GT(id, 0);
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 1);
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE accion = 'Inserta'")), 1);
    // Both lines are stored with the new header's id in ref_cabecera.
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas WHERE ref_cabecera = ") + QString::number(id)), 2);
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("L1:C"), QStringLiteral("L2:C")}));
}

TEST_P(TablasEnMemoria, UnPasoPosteriorQueFallaDeshaceTablasYaGuardadas)
{
    TQorGPrueba r(&Parametros);
    r.NuevaLinea(QStringLiteral("L1"));
    // GuardarEnTransaccion runs the step and returns false, with the database rolled back, when
    // the step throws.
    const bool correcto = r.GuardarEnTransaccion([&r] {
        EXPECT_TRUE(r.GuardarCampos());
        // Copies the header id from GuardarCampos into the rows the filter shows before they are
        // saved.
        r.AsignarValorColumna(r.Lineas, QStringLiteral("ref_cabecera"), r.IId.IValor);
        EXPECT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QString()));
        // Thrown after both saves succeeded, so the test checks that rows already written inside
        // the transaction are undone.
        throw EQorExcepcion(QStringLiteral("Paso posterior fallido"));
        return true;
    });
    EXPECT_FALSE(correcto);
    // Errores holds the exception text followed by an empty string.
    EXPECT_EQ(r.Errores, (QStringList{QStringLiteral("Paso posterior fallido"), QString()}));
    EXPECT_EQ(r.IId.IValor, -1);
    // The memory state is rolled back too: the header id is -1 again, and the line keeps "I" with
    // id 0.
    EXPECT_EQ(Estados(r.Lineas), QStringList{QStringLiteral("L1:I")});
    r.Lineas->First();
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), 0);
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 0);
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);

    // A step that reports false without raising rolls back the same way.
    EXPECT_FALSE(r.GuardarEnTransaccion([&r] { return r.GuardarCampos() && false; }));
    EXPECT_EQ(r.IId.IValor, -1);
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
}

TEST_P(TablasEnMemoria, UnErrorQueNoEsDelProgramaLlegaConSusAcentos)
{
    // A step may fail with any exception; its text reaches Errores as written.
    TQorGPrueba r(&Parametros);
    const QString mensaje = QStringLiteral("No se encontró el almacén «Añil»");
    // A std::runtime_error is caught as well. Its UTF-8 text from toStdString must come back as
    // the same accented QString.
    EXPECT_FALSE(r.GuardarEnTransaccion([&]() -> bool { throw std::runtime_error(mensaje.toStdString()); }));
    EXPECT_EQ(r.Errores, (QStringList{mensaje, QString()}));
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
}

// ---- helpers ----------------------------------------------------------------------

TEST_P(TablasEnMemoria, IdsDeLasFilasQueNoEstanBorradas)
{
    TQorGPrueba r(&Parametros);
    // On an empty table the result is an empty string, not a bare prefix.
    EXPECT_EQ(r.IdsRegistroDeTablaEnMemoria(QStringLiteral("id"), r.Lineas), QString());
    // Three rows with ids 5, 6 and 7, in states C, E and A.
    r.NuevaLinea(QStringLiteral("a"), QStringLiteral("C"), 5);
    r.NuevaLinea(QStringLiteral("b"), QStringLiteral("E"), 6);
    r.NuevaLinea(QStringLiteral("c"), QStringLiteral("A"), 7);
    r.Lineas->First();
    // Row 6 is erased and left out. Each other id adds an "<>" test, and the cursor stays on a.
    EXPECT_EQ(r.IdsRegistroDeTablaEnMemoria(QStringLiteral("id"), r.Lineas), QStringLiteral("  AND id <> 5 AND id <> 7"));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("a"));
    r.Lineas->SetFiltered(false); // the state decides, not the filter
    EXPECT_EQ(r.IdsRegistroDeTablaEnMemoria(QStringLiteral("id"), r.Lineas), QStringLiteral("  AND id <> 5 AND id <> 7"));
    // With the filter off this helper walks every row, the erased 6 included, and false gives one
    // "<>" test per id.
    EXPECT_EQ(r.GetSQLConDatosDeColumnaDeTabla(r.Lineas, QStringLiteral("id"), QStringLiteral("ref_linea"), false),
              QStringLiteral(" AND ref_linea  <>  5 AND ref_linea  <>  6 AND ref_linea  <>  7"));
    r.Lineas->SetFiltered(true);
    // With the filter back on the erased row is hidden, and true switches the operator to "=".
    EXPECT_EQ(r.GetSQLConDatosDeColumnaDeTabla(r.Lineas, QStringLiteral("id"), QStringLiteral("x"), true),
              QStringLiteral(" AND x  =  5 AND x  =  7"));
}

TEST_P(TablasEnMemoria, MarcarBorradoYAsignarColumna)
{
    TQorGPrueba r(&Parametros);
    r.MarcarRegistroTablaEnMemoriaComoEliminado(r.Lineas, 0); // empty: nothing
    r.NuevaLinea(QStringLiteral("a"), QStringLiteral("C"), 5);
    // b has id 0, so marking by id 0 later means the current row, not b.
    r.NuevaLinea(QStringLiteral("b"), QStringLiteral("I"), 0);
    r.NuevaLinea(QStringLiteral("c"), QStringLiteral("A"), 7);
    r.MarcarRegistroTablaEnMemoriaComoEliminado(r.Lineas, 99); // not there: nothing
    r.MarcarRegistroTablaEnMemoriaComoEliminado(r.Lineas, 5);
    ASSERT_TRUE(IrA(r.Lineas, QStringLiteral("c")));
    r.MarcarRegistroTablaEnMemoriaComoEliminado(r.Lineas, 0); // the current row
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("a:E"), QStringLiteral("b:I"), QStringLiteral("c:E")}));
    // Only b is visible, since a and c are erased.
    EXPECT_EQ(r.Lineas->RecordCount(), 1);

    r.Lineas->SetFiltered(false);
    r.Lineas->First();
    r.Lineas->SetFiltered(true);
    r.NuevaLinea(QStringLiteral("d"), QStringLiteral("C"), 8);
    r.Lineas->First();
    // Writes only the rows the filter shows, then puts the cursor back where it was.
    r.AsignarValorColumna(r.Lineas, QStringLiteral("ref_cabecera"), 42);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("b")); // current row kept
    EXPECT_EQ(Estados(r.Lineas), (QStringList{QStringLiteral("a:E"), QStringLiteral("b:I"), QStringLiteral("c:E"),
                                              QStringLiteral("d:C")})); // states untouched
    r.Lineas->SetFiltered(false);
    QList<int> refs;
    for (r.Lineas->First(); !r.Lineas->Eof(); r.Lineas->Next())
        refs << r.Lineas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger();
    EXPECT_EQ(refs, (QList<int>{0, 42, 0, 42})); // only the rows the filter shows
}

TEST_P(TablasEnMemoria, CopiarTablaSinBooleanosNiFechasHoraNiCalculadas)
{
    TQorGPrueba r(&Parametros);
    r.NuevaLinea(QStringLiteral("a"), QStringLiteral("A"), 5);
    r.Lineas->Edit();
    r.Lineas->FieldByName(QStringLiteral("notas")).SetAsString(QStringLiteral("nota"));
    // calc_importe is set on the source, but the copy is expected to leave calculated columns
    // null.
    r.Lineas->FieldByName(QStringLiteral("calc_importe")).SetAsFloat(9);
    r.Lineas->Post();
    r.NuevaLinea(QStringLiteral("b"), QStringLiteral("C"), 6);

    TQorMemTable destino;
    TLista2 columnas = ColumnasLineas();
    r.DefinirTablaEnMemoria(&destino, columnas);
    // A row already in destino does not survive: after the copy only the two source rows remain.
    destino.Append();
    destino.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("se va"));
    destino.Post();

    r.Lineas->First();
    // The copy reads the source from its current row to Eof and leaves the source's cursor at Eof.
    r.CopiarTablaEnMemoria(r.Lineas, &destino);
    EXPECT_TRUE(r.Lineas->Eof());
    ASSERT_EQ(destino.RecordCount(), 2);
    destino.First();
    EXPECT_EQ(destino.FieldByName(QStringLiteral("id")).AsInteger(), 5);
    EXPECT_EQ(destino.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("a"));
    // cantidad and fecha hold values that NuevaLinea sets, since the test never assigns them.
    EXPECT_DOUBLE_EQ(destino.FieldByName(QStringLiteral("cantidad")).AsFloat(), 2.5);
    EXPECT_EQ(destino.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 5, 6));
    EXPECT_EQ(destino.FieldByName(QStringLiteral("notas")).AsString(), QStringLiteral("nota"));
    // marcado, a Boolean column, comes out null like the calculated columns.
    EXPECT_TRUE(destino.FieldByName(QStringLiteral("marcado")).IsNull());
    EXPECT_TRUE(destino.FieldByName(QStringLiteral("calc_importe")).IsNull());
    EXPECT_TRUE(destino.FieldByName(QStringLiteral("calc_accion")).IsNull());
}

TEST_P(TablasEnMemoria, ValoresPorDefectoDeLaFilaYDeLaLista)
{
    TQorGPrueba r(&Parametros);
    r.NuevaLinea(QStringLiteral("a"));
    r.InicializarValoresDeTablaEnMemoria(r.Lineas, r.CamposLineas); // not editing: nothing
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("a"));

    r.Lineas->Edit();
    r.Lineas->FieldByName(QStringLiteral("notas")).SetAsString(QStringLiteral("se queda"));
    // While editing, the defaults replace id, codigo, cantidad, marcado and fecha, but notas keeps
    // the value set just before.
    r.InicializarValoresDeTablaEnMemoria(r.Lineas, r.CamposLineas);
    r.Lineas->Post();
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), -1);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("NUEVO"));
    EXPECT_DOUBLE_EQ(r.Lineas->FieldByName(QStringLiteral("cantidad")).AsFloat(), 1);
    EXPECT_TRUE(r.Lineas->FieldByName(QStringLiteral("marcado")).AsBoolean());
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2020, 1, 2));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("notas")).AsString(), QStringLiteral("se queda"));

    TLista2 lista = ColumnasLineas();
    // Preset values: codigo is replaced by its default, and marcado (entry 5) goes from false to
    // true, while the memo entry keeps what the caller set.
    lista[2].SValor = QStringLiteral("x");
    lista[7].SValor = QStringLiteral("memo");
    lista[5].BValor = false;
    r.InicializarValoresDetalle(lista);
    EXPECT_EQ(lista[0].IValor, -1);
    EXPECT_EQ(lista[2].SValor, QStringLiteral("NUEVO"));
    EXPECT_TRUE(lista[5].BValor);
    EXPECT_EQ(lista[6].DValor, QDate(2020, 1, 2));
    EXPECT_EQ(lista[7].SValor, QStringLiteral("memo")); // memo values are left alone
}

// Instantiates every parameterised test above with the drivers this macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(TablasEnMemoria);

} // namespace
