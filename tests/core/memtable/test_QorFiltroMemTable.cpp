#include "QorExcepcion.h"
#include "QorMemTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// A detail table and a list's rows share these columns.
class FiltroMemTable : public ::testing::Test {
protected:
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
        Fila(1, "FA001", "Mesa García", QDate(2024, 1, 10), 100.5, 0, "C");
        Fila(2, "FA002", "Bar O'Neill", QDate(2024, 2, 1), 1234.5, 1, "E");
        Fila(3, "PR001", "Ferretería Mesón", QDate(2024, 3, 15), 20, 2, "I");
        Fila(4, "FA010", "", QDate(), -5, -1, "A");
        Fila(5, "fa011", "mesa redonda", QDate(2024, 1, 10), 0, 0, "C");
    }

    void Fila(int id, const char *codigo, const char *nombre, QDate fecha, double importe, int cobrado, const char *accion)
    {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromUtf8(codigo));
        if (*nombre)
            t.FieldByName(QStringLiteral("cliente_nombre")).SetAsString(QString::fromUtf8(nombre));
        if (fecha.isValid()) {
            t.FieldByName(QStringLiteral("fecha")).SetAsDate(fecha);
            t.FieldByName(QStringLiteral("hora")).SetAsDateTime(QDateTime(fecha, QTime(9 + id, 30)));
        }
        t.FieldByName(QStringLiteral("importe_neto_dec")).SetAsFloat(importe);
        t.FieldByName(QStringLiteral("cobrado")).SetAsInteger(cobrado);
        t.FieldByName(QStringLiteral("activo")).SetAsBoolean(id % 2 == 1);
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QString::fromLatin1(accion));
        t.Post();
    }

    QList<int> Ids(const QString &filtro)
    {
        t.SetFilter(filtro);
        t.SetFiltered(true);
        QList<int> ids;
        for (t.First(); !t.Eof(); t.Next())
            ids << t.FieldByName(QStringLiteral("id")).AsInteger();
        t.SetFiltered(false);
        return ids;
    }

    TQorMemTable t;
};

struct CasoFiltro {
    const char *filtro;
    QList<int> ids;
};
void PrintTo(const CasoFiltro &c, std::ostream *os) { *os << '"' << c.filtro << '"'; }

// Stable test names: the case's position.
template <typename T> std::string NumeroDeCaso(const ::testing::TestParamInfo<T> &info)
{
    return "caso" + std::to_string(info.index);
}

class FiltrosDeLasListas : public FiltroMemTable, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltrosDeLasListas, MuestraSoloLasFilasQueCumplen)
{
    const CasoFiltro c = GetParam();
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
    Fila(6, "X1", "İSTANBUL", QDate(), 0, 0, "C");
    Fila(7, "X2", "ſol", QDate(), 0, 0, "C");
    Fila(8, "X3", "ÁRBOL Mesón", QDate(), 0, 0, "C");
    Fila(9, "X4", "MESA", QDate(), 0, 0, "C");
    struct Caso {
        const char *filtro;
        QList<int> ids;
    };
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
    for (const Caso &c : casos)
        EXPECT_EQ(Ids(QString::fromUtf8(c.filtro)), c.ids) << c.filtro;
}

TEST_F(FiltroMemTable, UnaFechaNulaNoCumpleNingunaComparacion)
{
    EXPECT_EQ(Ids(QStringLiteral("fecha <= '2030-01-01'")), (QList<int>{1, 2, 3, 5}));
}

TEST_F(FiltroMemTable, ElFiltroSeAnyadeConAndComoHaceElEnvioDeCorreos)
{
    EXPECT_EQ(Ids(QStringLiteral(" calc_accion <> 'E'  AND cobrado = 0")), (QList<int>{1, 5}));
}

struct CasoRechazo {
    const char *filtro;
    const char *motivo;   // part of the message that names the problem
};
void PrintTo(const CasoRechazo &c, std::ostream *os) { *os << '"' << c.filtro << '"'; }

class FiltrosNoAdmitidos : public FiltroMemTable, public ::testing::WithParamInterface<CasoRechazo> {};

TEST_P(FiltrosNoAdmitidos, SeRechazanConUnMensajeClaro)
{
    const CasoRechazo c = GetParam();
    t.SetFilter(QStringLiteral("cobrado = 0"));
    t.SetFiltered(true);
    try {
        t.SetFilter(QString::fromUtf8(c.filtro));
        FAIL() << "aceptado: " << c.filtro;
    } catch (const EQorExcepcion &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("El filtro «"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.motivo))) << e.what();
    }
    // The filter in force stays as it was.
    EXPECT_EQ(t.Filter(), QStringLiteral("cobrado = 0"));
    EXPECT_EQ(t.RecordCount(), 2);
}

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

TEST_F(FiltroMemTable, UnFiltroDadoAntesDeLasColumnasSeCompruebaAlAbrir)
{
    TQorMemTable tabla;
    tabla.SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    tabla.SetFiltered(true);
    tabla.AnyadirColumna(QStringLiteral("calc_accion"), TQorTipoCampo::wvString, 1);
    tabla.Open();
    tabla.Append();
    tabla.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    tabla.Post();
    EXPECT_EQ(tabla.RecordCount(), 0);

    TQorMemTable mala;
    mala.SetFilter(QStringLiteral("no_existe = 1"));
    mala.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    EXPECT_THROW(mala.Open(), EQorExcepcion);
}

} // namespace
