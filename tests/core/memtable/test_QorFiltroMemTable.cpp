/*
 * Checks which rows TQorMemTable shows under a filter text, which texts SetFilter refuses and with
 * what message, and how numbers at the ends of the 64-bit integers and deep nesting behave. The
 * FiltroMemTable fixture builds five rows that differ in case, accents, nulls and signs. Its Ids
 * helper sets the filter, turns filtering on, collects the visible ids and turns filtering off
 * again, so each call starts from the whole table. Each refusal case first puts a working filter
 * in force and then checks that it outlives the refused text. A second fixture holds integers,
 * 64-bit integers and reals at their extremes for the limit cases.
 */
#include "QorExcepcion.h"
#include "QorFiltroMemTable.h"
#include "QorMemTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

// A detail table and a list's rows share these columns.
class FiltroMemTable : public ::testing::Test {
protected:
    // Columns must all be added before Open, and rows only appended after it. The five rows are id
    // 1 FA001 "Mesa García" 2024-01-10 100.5 cobrado 0 C; id 2 FA002 "Bar O'Neill" 2024-02-01
    // 1234.5 1 E; id 3 PR001 "Ferretería Mesón" 2024-03-15 20 2 I; id 4 FA010 with no name and no
    // date, -5, -1, A; id 5 fa011 "mesa redonda" 2024-01-10 0 0 C.
    void SetUp() override
    {
        using T = TQorTipoCampo;
        t.AnyadirColumna(QStringLiteral("id"), T::wvInteger);
        t.AnyadirColumna(QStringLiteral("codigo"), T::wvString, 20);
        t.AnyadirColumna(QStringLiteral("cliente_nombre"), T::wvString, 100);
        t.AnyadirColumna(QStringLiteral("fecha"), T::wvDate);
        t.AnyadirColumna(QStringLiteral("hora"), T::wvDateTime);
        t.AnyadirColumna(QStringLiteral("importe_neto_dec"), T::wvFloat);
        t.AnyadirColumna(QStringLiteral("cobrado"), T::wvInteger);
        t.AnyadirColumna(QStringLiteral("activo"), T::wvBoolean);
        t.AnyadirColumna(QStringLiteral("calc_accion"), T::wvString, 1);
        t.Open();
        // Row 4 carries the nulls the filters must handle, and row 5 carries lower-case text, so
        // lower() and upper() cases pick different rows than plain ones would.
        Fila(1, "FA001", "Mesa García", QDate(2024, 1, 10), 100.5, 0, "C");
        Fila(2, "FA002", "Bar O'Neill", QDate(2024, 2, 1), 1234.5, 1, "E");
        Fila(3, "PR001", "Ferretería Mesón", QDate(2024, 3, 15), 20, 2, "I");
        Fila(4, "FA010", "", QDate(), -5, -1, "A");
        Fila(5, "fa011", "mesa redonda", QDate(2024, 1, 10), 0, 0, "C");
    }

    // Builds one row through Append and Post, so the filter in force is applied to it as it is
    // stored.
    void Fila(int id, const char *codigo, const char *nombre, QDate fecha, double importe, int cobrado, const char *accion)
    {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromUtf8(codigo));
        // An empty nombre leaves cliente_nombre unset, that is null, rather than an empty text.
        // This is the row the "= ''" and the NOT cases pick out.
        if (*nombre)
            t.FieldByName(QStringLiteral("cliente_nombre")).SetAsString(QString::fromUtf8(nombre));
        // An invalid QDate leaves both fecha and hora null, so row 4 fails every date comparison.
        if (fecha.isValid()) {
            t.FieldByName(QStringLiteral("fecha")).SetAsDate(fecha);
            // The time depends on the id. Row 2 gets 2024-02-01 11:30:00, so "hora >= '2024-02-01
            // 11:30:00'" keeps rows 2 and 3 and drops row 5 (2024-01-10 14:30).
            t.FieldByName(QStringLiteral("hora")).SetAsDateTime(QDateTime(fecha, QTime(9 + id, 30)));
        }
        t.FieldByName(QStringLiteral("importe_neto_dec")).SetAsFloat(importe);
        t.FieldByName(QStringLiteral("cobrado")).SetAsInteger(cobrado);
        // Odd ids are active, which is why "activo = 1" gives 1, 3 and 5.
        t.FieldByName(QStringLiteral("activo")).SetAsBoolean(id % 2 == 1);
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QString::fromLatin1(accion));
        t.Post();
    }

    // Returns the visible ids in view order. Filtering is switched off before returning, so the
    // next call or check sees every row again.
    QList<int> Ids(const QString &filtro)
    {
        // The text is parsed here, and a bad text would throw before filtering is turned on.
        t.SetFilter(filtro);
        t.SetFiltered(true);
        QList<int> ids;
        // Walks with First, Eof and Next as over a data set. The row order is the order of
        // arrival, since no index is set.
        for (t.First(); !t.Eof(); t.Next())
            ids << t.FieldByName(QStringLiteral("id")).AsInteger();
        t.SetFiltered(false);
        return ids;
    }

    // Shared by every test of the fixture, and opened anew for each one by SetUp.
    TQorMemTable t;
};

// One accepted filter and the ids it must leave visible, in order.
struct CasoFiltro {
    const char *filtro;
    QList<int> ids;
};
// Lets gtest print a failing case as its filter text instead of the struct's raw bytes.
void PrintTo(const CasoFiltro &c, std::ostream *os) { *os << '"' << c.filtro << '"'; }

// Stable test names: the case's position.
template <typename T> std::string NumeroDeCaso(const ::testing::TestParamInfo<T> &info)
{
    // gtest names allow only letters, digits and underscores, and the filters hold quotes, spaces
    // and symbols. The name is therefore built from the index alone: caso0, caso1, and so on.
    return "caso" + std::to_string(info.index);
}

// Joins the five-row fixture with a CasoFiltro parameter.
class FiltrosDeLasListas : public FiltroMemTable, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltrosDeLasListas, MuestraSoloLasFilasQueCumplen)
{
    const CasoFiltro c = GetParam();
    // A worked case: lower(codigo) turns FA001, FA002, PR001, FA010 and fa011 into fa001, fa002,
    // pr001, fa010 and fa011. The pattern 'fa01%' then keeps only rows 4 and 5. Likewise the range
    // 'fa002' to 'fa010' keeps 2 and 4, because fa011 sorts after fa010.
    EXPECT_EQ(Ids(QString::fromUtf8(c.filtro)), c.ids) << c.filtro;
}

// The texts are those the memory tables and the browse lists write.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltrosDeLasListas,
    ::testing::Values(
        CasoFiltro{" calc_accion <> 'E' ", {1, 3, 4, 5}},
        CasoFiltro{"lower(cliente_nombre) LIKE  '%mesa%' ", {1, 5}},
        // lower() of a column against a pattern: the same rows whatever the letters' case or kind.
        CasoFiltro{"lower(codigo) LIKE 'fa01%'", {4, 5}},
        CasoFiltro{"lower(cliente_nombre) LIKE '%MESA%'", {}},
        CasoFiltro{"lower(cliente_nombre) LIKE '%garcía'", {1}},
        CasoFiltro{"lower(cliente_nombre) LIKE 'mesa redonda'", {5}},
        CasoFiltro{"lower(cliente_nombre) LIKE  '%mesa%'  AND lower(codigo) LIKE  '%fa%' ", {1, 5}},
        CasoFiltro{"NOT lower(cliente_nombre) LIKE  '%mesa%' ", {2, 3, 4}},
        CasoFiltro{"cobrado = 0", {1, 5}},
        CasoFiltro{"cobrado = -1", {4}},
        CasoFiltro{"(cobrado = 0 OR cobrado = 2)", {1, 3, 5}},
        CasoFiltro{"(cobrado = 1) AND calc_accion <> 'E' ", {}},
        CasoFiltro{"(cobrado = 0) OR id = 57", {1, 5}},
        CasoFiltro{"(lower(codigo) LIKE  '%fa%' ) OR id = 3", {1, 2, 3, 4, 5}},
        CasoFiltro{" 1 = 1  AND cobrado = 2", {3}},
        CasoFiltro{"lower(codigo) >= 'fa002' AND lower(codigo) <= 'fa010'", {2, 4}},
        CasoFiltro{"importe_neto_dec >= 100.00 AND importe_neto_dec <= 1234.50", {1, 2}},
        CasoFiltro{"fecha >= '2024-01-10' AND fecha <= '2024-02-01'", {1, 2, 5}},
        CasoFiltro{"fecha = '2024-01-10'", {1, 5}},
        CasoFiltro{"fecha LIKE  '%2024-01%' ", {1, 5}},
        CasoFiltro{"NOT fecha LIKE  '%2024-01%' ", {2, 3, 4}},
        CasoFiltro{"hora >= '2024-02-01 11:30:00'", {2, 3}},
        CasoFiltro{"lower(cliente_nombre) = ''", {4}},   // "!" in a text filter: rows with the column empty
        CasoFiltro{"lower(cliente_nombre) LIKE '%o''neill%'", {2}},
        CasoFiltro{"activo = 1", {1, 3, 5}},
        CasoFiltro{"codigo LIKE 'FA0_1'", {1}},
        CasoFiltro{"upper(codigo) LIKE 'FA01%'", {4, 5}},
        CasoFiltro{"CALC_ACCION <> 'E' and Cobrado = 0", {1, 5}},
        // ESCAPE: the marked % and _ match themselves, not any text
        CasoFiltro{"codigo LIKE 'FA0!_1' ESCAPE '!'", {}},
        CasoFiltro{"codigo LIKE 'FA0_1' ESCAPE '!'", {1}},
        CasoFiltro{"lower(codigo) LIKE '%a0!%%' ESCAPE '!'", {}},
        CasoFiltro{"lower(cliente_nombre) NOT LIKE '%o''neill%' ESCAPE '!'", {1, 3, 4, 5}}),
    NumeroDeCaso<CasoFiltro>);

// lower(column) LIKE is matched without lower()'s copy where that gives the
// same answer; letters that lower-case otherwise still match as lower() says.
TEST_F(FiltroMemTable, LowerLikeCoincideComoLower)
{
    // The extra rows hold letters whose lower case is not a plain one-to-one swap. The Unicode
    // lower case of İ is i plus a combining dot, so it matches both 'i%' and '%nbul'. ſ has no
    // other lower case, so it stays ſ and '%sol%' finds nothing.
    Fila(6, "X1", "İSTANBUL", QDate(), 0, 0, "C");
    Fila(7, "X2", "ſol", QDate(), 0, 0, "C");
    // Upper-case accented letters must lower-case as well: "ÁRBOL Mesón" becomes "árbol mesón".
    Fila(8, "X3", "ÁRBOL Mesón", QDate(), 0, 0, "C");
    // Plain capitals that lower() folds to 'mesa', so only this row matches the exact pattern
    // 'mesa'.
    Fila(9, "X4", "MESA", QDate(), 0, 0, "C");
    struct Caso {
        const char *filtro;
        QList<int> ids;
    };
    // Each pattern is written against what lower() returns, never against the stored text.
    const Caso casos[] = {
        {"lower(cliente_nombre) LIKE '%mesa%'", {1, 5, 9}},
        {"lower(cliente_nombre) LIKE '%MESA%'", {}},               // lower() never gives capitals
        {"lower(cliente_nombre) LIKE 'mesa'", {9}},
        {"lower(cliente_nombre) LIKE 'mesa%'", {1, 5, 9}},
        {"lower(cliente_nombre) LIKE '%nbul'", {6}},
        {"lower(cliente_nombre) LIKE 'i%'", {6}},                  // İ lower-cases to i and a dot
        {"lower(cliente_nombre) LIKE '%sol%'", {}},                // ſ stays ſ
        {"lower(cliente_nombre) LIKE '%árbol%'", {8}},
        {"lower(cliente_nombre) LIKE '%mes!%%' ESCAPE '!'", {}},
        {"NOT lower(cliente_nombre) LIKE '%mes%'", {2, 4, 6, 7}},
    };
    // The filter text goes into the failure message, so a failing case can be told apart inside
    // the loop.
    for (const Caso &c : casos)
        EXPECT_EQ(Ids(QString::fromUtf8(c.filtro)), c.ids) << c.filtro;
}

// Row 4's null date would sort before any date, yet it is not kept by "<= '2030-01-01'". Only the
// four dated rows pass.
TEST_F(FiltroMemTable, UnaFechaNulaNoCumpleNingunaComparacion)
{
    EXPECT_EQ(Ids(QStringLiteral("fecha <= '2030-01-01'")), (QList<int>{1, 2, 3, 5}));
}

TEST_F(FiltroMemTable, ElFiltroSeAnyadeConAndComoHaceElEnvioDeCorreos)
{
    // The extra leading and doubled spaces come from joining two conditions with AND; the parser
    // must skip them.
    EXPECT_EQ(Ids(QStringLiteral(" calc_accion <> 'E'  AND cobrado = 0")), (QList<int>{1, 5}));
}

// One refused filter and the fragment its message must contain.
struct CasoRechazo {
    const char *filtro;
    // Checked with contains, so only the wording of the reason is fixed, not the whole message.
    const char *motivo;   // part of the message that names the problem
};
// Prints the refused text when a case fails.
void PrintTo(const CasoRechazo &c, std::ostream *os) { *os << '"' << c.filtro << '"'; }

class FiltrosNoAdmitidos : public FiltroMemTable, public ::testing::WithParamInterface<CasoRechazo> {};

// For every case the text is refused when it is given, the message names the problem, and the
// earlier filter keeps working.
TEST_P(FiltrosNoAdmitidos, SeRechazanConUnMensajeClaro)
{
    const CasoRechazo c = GetParam();
    // Rows 1 and 5 have cobrado 0, so two visible rows show that this filter is the one in force.
    t.SetFilter(QStringLiteral("cobrado = 0"));
    t.SetFiltered(true);
    try {
        // The table has columns and is open, so the text is parsed here and throws straight away.
        t.SetFilter(QString::fromUtf8(c.filtro));
        // Reached only if SetFilter accepted the text.
        FAIL() << "aceptado: " << c.filtro;
    } catch (const EQorExcepcion &e) {
        // Every refusal shares this opening before its own reason.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("El filtro «"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.motivo))) << e.what();
    }
    // The filter in force stays as it was.
    EXPECT_EQ(t.Filter(), QStringLiteral("cobrado = 0"));
    // RecordCount counts the filtered view. Two rows means the refused text never replaced
    // "cobrado = 0".
    EXPECT_EQ(t.RecordCount(), 2);
}

// Each text fails at a different step of the reading: an unknown column or function, double
// quotes, an unclosed quote, parentheses that do not pair, a column with no comparison, a dangling
// AND, an IN list, the character "!", LIKE against a column, a date text that is not a date, a
// date against a number, a text where a number goes, and two conditions with nothing joining them.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltrosNoAdmitidos,
    ::testing::Values(CasoRechazo{"nombre = 'x'", "la columna «nombre» no existe"},
                      CasoRechazo{"trim(codigo) = 'x'", "la función «trim» no está admitida"},
                      CasoRechazo{"codigo = \"FA001\"", "comillas simples"},
                      CasoRechazo{"codigo = 'FA001", "falta la comilla de cierre"},
                      CasoRechazo{"(cobrado = 0", "falta cerrar el paréntesis"},
                      CasoRechazo{"cobrado = 0)", "sobra un paréntesis"},
                      CasoRechazo{"cobrado", "falta la comparación de «cobrado»"},
                      CasoRechazo{"cobrado = 0 AND", "la condición está incompleta"},
                      CasoRechazo{"cobrado IN (1, 2)", "se esperaba un operador de comparación"},
                      CasoRechazo{"cobrado != 1", "el carácter «!»"},
                      CasoRechazo{"codigo LIKE cliente_nombre", "LIKE se compara con un texto"},
                      CasoRechazo{"fecha >= 'ayer'", "no es una fecha válida"},
                      CasoRechazo{"fecha = 5", "una fecha solo se compara"},
                      CasoRechazo{"cobrado = 'uno'", "no es un número"},
                      CasoRechazo{"cobrado = 0 cobrado = 1", "no se esperaba «cobrado»"}),
    NumeroDeCaso<CasoRechazo>);

// Numbers past the 64-bit integers and nesting past the parser's depth, as
// a text built by hand may hold: each filter is refused with its message or
// gives the rows the comparison or the logic says.
class FiltroEnLosLimites : public ::testing::Test {
protected:
    // Five rows: id 1 (0, 0, 0); id 2 (1, max, 1e19); id 3 (-1, min, -1e19); id 4 (2, max-1,
    // 2^63); id 5 (0, 1, 0.5). The values are given as cobrado, numero and importe.
    void SetUp() override
    {
        using T = TQorTipoCampo;
        t.AnyadirColumna(QStringLiteral("id"), T::wvInteger);
        t.AnyadirColumna(QStringLiteral("cobrado"), T::wvInteger);
        t.AnyadirColumna(QStringLiteral("numero"), T::wvLargeInt);
        t.AnyadirColumna(QStringLiteral("importe_neto_dec"), T::wvFloat);
        t.Open();
        // The two ends of qint64 that the "numero" column holds.
        const qint64 maximo = std::numeric_limits<qint64>::max(), minimo = std::numeric_limits<qint64>::min();
        Fila(1, 0, 0, 0);
        Fila(2, 1, maximo, 1e19);
        Fila(3, -1, minimo, -1e19);
        // Compared exactly, row 4's real is greater than its numero, and row 2's 1e19 is greater
        // than max. That is why "importe_neto_dec > numero" gives rows 2 and 4. Rows 1, 3 and 5
        // fail, since 0 > 0, -1e19 > min and 0.5 > 1 are all false.
        Fila(4, 2, maximo - 1, 9223372036854775808.0);   // 2^63, the double of both numbers near the top
        Fila(5, 0, 1, 0.5);
    }

    // Stores one row of the limits fixture, putting the 64-bit value through SetAsLargeInt.
    void Fila(int id, int cobrado, qint64 numero, double importe)
    {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("cobrado")).SetAsInteger(cobrado);
        t.FieldByName(QStringLiteral("numero")).SetAsLargeInt(numero);
        t.FieldByName(QStringLiteral("importe_neto_dec")).SetAsFloat(importe);
        t.Post();
    }

    // Freshly opened for each test.
    TQorMemTable t;
};

// The ids of the rows that pass, or (motivo not empty) the part of the
// message that refuses the filter.
struct CasoLimite {
    QString filtro;
    QList<int> ids;
    QString motivo;
};
// Only the first 60 characters are printed, since some filters run to hundreds of thousands of
// characters.
void PrintTo(const CasoLimite &c, std::ostream *os) { *os << '"' << c.filtro.left(60).toStdString() << '"'; }

// An accepted case. Its empty motivo is what tells the test not to expect a throw.
CasoLimite Pasan(const QString &filtro, const QList<int> &ids) { return {filtro, ids, {}}; }
// A refused case. Its ids stay empty and are never read.
CasoLimite Rechazado(const QString &filtro, const QString &motivo) { return {filtro, {}, motivo}; }

// Used for the nesting cases and for the 300 zeros after "1" in a real literal.
QString Repetido(const char *trozo, int veces) { return QString::fromUtf8(trozo).repeated(veces); }
// Wraps a comparison in parentheses, one pair per level. Parentesis(2) gives "((id = 1))".
QString Parentesis(int niveles)
{
    return Repetido("(", niveles) + QStringLiteral("id = 1") + Repetido(")", niveles);
}
// Nests lower() around the column, one call per level. Minusculas(2) gives "lower(lower(id)) =
// '1'".
QString Minusculas(int niveles)
{
    return Repetido("lower(", niveles) + QStringLiteral("id") + Repetido(")", niveles) + QStringLiteral(" = '1'");
}

// Every id, in order of arrival.
const QList<int> kTodas{1, 2, 3, 4, 5};
// The parser's own nesting limit, so the cases follow it if it changes.
constexpr int kTope = TQorFiltroMemTable::kProfundidadMaxima;
constexpr int kMiles = 200000;   // deep enough to overflow the stack of an unbounded recursion
// The depth message built from the same limit, so it is matched word for word.
const QString kProfundidad = QStringLiteral("supera la profundidad máxima de %1 niveles").arg(kTope);

class FiltrosEnLosLimites : public FiltroEnLosLimites, public ::testing::WithParamInterface<CasoLimite> {};

// Refused texts must throw and leave the earlier filter in force. Accepted texts must show exactly
// the expected ids.
TEST_P(FiltrosEnLosLimites, SeRechazaConSuMensajeOPasanLasFilasQueCumplen)
{
    const CasoLimite &c = GetParam();
    // The shortened text used in every failure message.
    const std::string corto = c.filtro.left(60).toStdString();
    // A working filter, already on, that a refusal must leave in place.
    t.SetFilter(QStringLiteral("id = 1"));
    t.SetFiltered(true);
    if (!c.motivo.isEmpty()) {
        try {
            t.SetFilter(c.filtro);
            FAIL() << "aceptado: " << corto;
        } catch (const EQorExcepcion &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("El filtro «"))) << corto;
            // Shows the last 120 characters of the message on failure, where a very long text
            // would otherwise bury the reason.
            EXPECT_TRUE(e.Message().contains(c.motivo)) << corto << " -> " << e.Message().right(120).toStdString();
        }
        // The refused text did not replace "id = 1".
        EXPECT_EQ(t.Filter(), QStringLiteral("id = 1"));
        return;
    }
    // Filtering stays on from the start of the test, so the accepted text applies without another
    // SetFiltered.
    t.SetFilter(c.filtro);
    QList<int> ids;
    for (t.First(); !t.Eof(); t.Next())
        ids << t.FieldByName(QStringLiteral("id")).AsInteger();
    EXPECT_EQ(ids, c.ids) << corto;
}

// A few traces. "numero > 9223372036854775806.5" keeps only row 2, since max-1 = ...806 is below.
// "numero >= '9.223372036854775807e18'" is exactly max, so it also keeps only row 2. "numero >
// -0.5" drops only row 3's minimum. "importe_neto_dec = 9223372036854775807" finds nothing,
// because row 4 holds 2^63, which is one more. Each "NOT (" is two levels, so kTope / 2 of them
// still fits.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltrosEnLosLimites,
    ::testing::Values(
        // A number past the 64-bit integers, quoted or not, against integers:
        // above or below them all.
        Pasan(QStringLiteral("7>'11111111111111111110'"), {}),
        Pasan(QStringLiteral("7<'11111111111111111110'"), kTodas),
        Pasan(QStringLiteral("7 > 11111111111111111110"), {}),
        Pasan(QStringLiteral("cobrado = '1e19'"), {}),
        Pasan(QStringLiteral("cobrado < '1e19'"), kTodas),
        Pasan(QStringLiteral("cobrado > '1e19'"), {}),
        Pasan(QStringLiteral("cobrado = 10000000000000000000"), {}),
        Pasan(QStringLiteral("cobrado >= -10000000000000000000"), kTodas),
        Pasan(QStringLiteral("numero <= '-1e19'"), {}),
        // ... and against reals.
        Pasan(QStringLiteral("importe_neto_dec > '1e300'"), {}),
        Pasan(QStringLiteral("importe_neto_dec < '1e300'"), kTodas),
        Pasan(QStringLiteral("importe_neto_dec > 1") + Repetido("0", 300), {}),
        Pasan(QStringLiteral("importe_neto_dec >= '1e19'"), {2}),
        // The ends of the 64-bit integers and just past them.
        Pasan(QStringLiteral("numero = 9223372036854775807"), {2}),
        Pasan(QStringLiteral("numero = '9223372036854775807'"), {2}),
        Pasan(QStringLiteral("numero < 9223372036854775808"), kTodas),
        Pasan(QStringLiteral("numero >= '9223372036854775808'"), {}),
        Pasan(QStringLiteral("numero = -9223372036854775808"), {3}),
        Pasan(QStringLiteral("numero <= '-9223372036854775808'"), {3}),
        Pasan(QStringLiteral("numero > -9223372036854775809"), kTodas),
        Pasan(QStringLiteral("numero = '-9223372036854775809'"), {}),
        Pasan(QStringLiteral("numero > 9223372036854775806.5"), {2}),
        Pasan(QStringLiteral("numero < '-9223372036854775807.5'"), {3}),
        Pasan(QStringLiteral("numero >= '9.223372036854775807e18'"), {2}),
        Pasan(QStringLiteral("numero > -0.5"), {1, 2, 4, 5}),
        // An integer against a real: exact, not through the integer's double.
        Pasan(QStringLiteral("importe_neto_dec > numero"), {2, 4}),
        Pasan(QStringLiteral("numero < importe_neto_dec"), {2, 4}),
        Pasan(QStringLiteral("importe_neto_dec = 9223372036854775807"), {}),
        // Infinities compare as such; NaN is no number.
        Pasan(QStringLiteral("cobrado < 'inf'"), kTodas),
        Pasan(QStringLiteral("numero > '-inf'"), kTodas),
        Pasan(QStringLiteral("importe_neto_dec = 'inf'"), {}),
        Pasan(QStringLiteral("cobrado < '1e400'"), kTodas),
        Pasan(QStringLiteral("importe_neto_dec > '-1e400'"), kTodas),
        Rechazado(QStringLiteral("cobrado = 'nan'"), QStringLiteral("«nan» no es un número")),
        Rechazado(QStringLiteral("importe_neto_dec < 'NaN'"), QStringLiteral("«NaN» no es un número")),
        // Nesting up to the limit works; one level more is refused, and so
        // are thousands of levels.
        Pasan(Parentesis(kTope), {1}),
        Pasan(Repetido("NOT ", kTope) + QStringLiteral("id = 1"), {1}),
        Pasan(Minusculas(kTope), {1}),
        Pasan(Repetido("NOT (", kTope / 2) + QStringLiteral("id = 1") + Repetido(")", kTope / 2), {1}),
        Rechazado(Parentesis(kTope + 1), kProfundidad),
        Rechazado(Repetido("NOT ", kTope + 1) + QStringLiteral("id = 1"), kProfundidad),
        Rechazado(Minusculas(kTope + 1), kProfundidad),
        Rechazado(Parentesis(kMiles), kProfundidad),
        Rechazado(Repetido("NOT ", kMiles) + QStringLiteral("id = 1"), kProfundidad),
        Rechazado(Minusculas(kMiles), kProfundidad),
        Rechazado(Repetido("(NOT ", kMiles / 2) + Minusculas(kMiles / 2), kProfundidad),
        // A chain of AND or OR nests nothing: it holds any length.
        Pasan(Repetido("id = 9 OR ", kMiles) + QStringLiteral("id = 3"), {3}),
        Pasan(Repetido("id > 0 AND ", kMiles) + QStringLiteral("cobrado = 0"), {1, 5})),
    NumeroDeCaso<CasoLimite>);

// A filter given before any column exists cannot be checked yet, so it is parsed when the table
// opens.
TEST_F(FiltroMemTable, UnFiltroDadoAntesDeLasColumnasSeCompruebaAlAbrir)
{
    TQorMemTable tabla;
    // Accepted with no columns to check it against.
    tabla.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    tabla.SetFiltered(true);
    tabla.AnyadirColumna(QStringLiteral("calc_accion"), TQorTipoCampo::wvString, 1);
    // The filter is now read against calc_accion and applied from here on.
    tabla.Open();
    tabla.Append();
    tabla.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    tabla.Post();
    // The only row has calc_accion E, so the view is empty.
    EXPECT_EQ(tabla.RecordCount(), 0);

    TQorMemTable mala;
    // Accepted now, because there are no columns to look "no_existe" up in.
    mala.SetFilter(QStringLiteral("no_existe = 1"));
    mala.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    // The unknown column surfaces at Open, not at SetFilter.
    EXPECT_THROW(mala.Open(), EQorExcepcion);
}

} // namespace
