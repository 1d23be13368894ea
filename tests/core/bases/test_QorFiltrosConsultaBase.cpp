// Filter texts of the browse lists: SQL with bound values, in-memory text,
// groups with inactive members, "!" for empty, reading values from controls.
#include "QorFiltrosConsultaBase.h"
#include "QorFrameListado.h"
#include "QorMemTable.h"
#include "QorQuery.h"

#include "PruebaBaseDatos.h"   // readable QString in failures

#include <gtest/gtest.h>

namespace {

using T = TQorTipoCampo;
using F = TQorTipoFiltro;

// Builds an active filter on table clientes with " AND " as its link. Its names are then
// completed, so the alias, component and external column all equal the column unless a case
// overrides them afterwards.
TQorCampoFiltros Filtro(const char *campo, T tipo, F comparacion, bool interno = false)
{
    TQorCampoFiltros f;
    f.SCampo = QString::fromLatin1(campo);
    f.STabla = QStringLiteral("clientes");
    f.TTipoCampo = tipo;
    f.TTipoFiltro = comparacion;
    f.BFiltroInterno = interno;
    f.SPrefijo = QStringLiteral(" AND ");
    f.BActivo = true;
    CompletarNombresFiltro(f);
    return f;
}

// One row of the parameterised table. sql uses the bind name p, valor is what must be bound to it
// (invalid when nothing may be bound), and memoria is the text for the in-memory filter.
struct CasoCondicion {
    const char *descripcion;
    TQorCampoFiltros filtro;
    QString sql;
    QVariant valor;      // bound to :p
    QString memoria;
};

class CondicionDeUnFiltro : public ::testing::TestWithParam<CasoCondicion> {};

TEST_P(CondicionDeUnFiltro, SQLConValorEnlazadoYTextoEnMemoria)
{
    const CasoCondicion &c = GetParam();
    QVariantMap valores;
    // The same filter is rendered twice: first as SQL with its value collected into valores under
    // the name p, then, with true as the second argument, for memory with the value written
    // inline.
    EXPECT_EQ(TFiltrosConsultaBase::GenerarCondicionFiltro(c.filtro, false, QStringLiteral("p"), &valores), c.sql)
        << c.descripcion;
    // A case with no value checks that nothing at all was bound, so empty-value conditions and
    // column comparisons cannot leave a stray parameter.
    if (c.valor.isValid())
        EXPECT_EQ(valores.value(QStringLiteral("p")), c.valor) << c.descripcion;
    else
        EXPECT_TRUE(valores.isEmpty()) << c.descripcion;
    EXPECT_EQ(TFiltrosConsultaBase::GenerarCondicionFiltro(c.filtro, true), c.memoria) << c.descripcion;
}

CasoCondicion Caso(const char *d, TQorCampoFiltros f, const char *sql, QVariant valor, const char *memoria)
{
    return {d, f, QString::fromUtf8(sql), valor, QString::fromUtf8(memoria)};
}

std::vector<CasoCondicion> Casos()
{
    std::vector<CasoCondicion> v;
    auto entero = [](F comparacion, int valor) {
        auto f = Filtro("cobrado", T::wvInteger, comparacion);
        f.IValor = valor;
        return f;
    };
    // Integer filters bind the number as it is and write it bare in memory.
    v.push_back(Caso(">", entero(F::wvMayor, 3), "clientes.cobrado > :p", 3, "cobrado > 3"));
    v.push_back(Caso("<", entero(F::wvMenor, -1), "clientes.cobrado < :p", -1, "cobrado < -1"));
    v.push_back(Caso("=", entero(F::wvIgual, 0), "clientes.cobrado = :p", 0, "cobrado = 0"));
    v.push_back(Caso(">=", entero(F::wvMayorIgual, 7), "clientes.cobrado >= :p", 7, "cobrado >= 7"));
    v.push_back(Caso("<=", entero(F::wvMenorIgual, 7), "clientes.cobrado <= :p", 7, "cobrado <= 7"));
    v.push_back(Caso("<>", entero(F::wvDiferente, 2), "clientes.cobrado <> :p", 2, "cobrado <> 2"));
    // The between comparison yields only the qualified column and binds nothing.
    v.push_back(Caso("entre: solo la columna", entero(F::wvEntre, 2), "clientes.cobrado", QVariant(), "cobrado"));

    auto texto = [](F comparacion, const char *valor, T tipo = T::wvString) {
        auto f = Filtro("nombre", tipo, comparacion);
        f.SValor = QString::fromUtf8(valor);
        return f;
    };
    // Text LIKE lowers both sides: the column is wrapped in lower() and the value is lowercased
    // and surrounded by %, so Mesa binds %mesa% and matches anywhere in the name.
    v.push_back(Caso("like", texto(F::wvLike, "Mesa"), "lower(clientes.nombre) LIKE :p ESCAPE '!'", QStringLiteral("%mesa%"),
                     "lower(nombre) LIKE '%mesa%' ESCAPE '!'"));
    v.push_back(Caso("not like", texto(F::wvNotLike, "Mesa"), "NOT lower(clientes.nombre) LIKE :p ESCAPE '!'",
                     QStringLiteral("%mesa%"), "NOT lower(nombre) LIKE '%mesa%' ESCAPE '!'"));
    // In memory the value is quoted with any single quote doubled, so Bar O'Neill becomes 'bar
    // o''neill'; SQL binds it unquoted.
    v.push_back(Caso("texto =", texto(F::wvIgual, "Bar O'Neill"), "lower(clientes.nombre) = :p", QStringLiteral("bar o'neill"),
                     "lower(nombre) = 'bar o''neill'"));
    // The escape character is !, so any %, _ or ! typed by the user gets a ! before it: 50%_a!
    // binds %50!%!_a!!%.
    v.push_back(Caso("comodines escapados", texto(F::wvLike, "50%_a!"), "lower(clientes.nombre) LIKE :p ESCAPE '!'",
                     QStringLiteral("%50!%!_a!!%"), "lower(nombre) LIKE '%50!%!_a!!%' ESCAPE '!'"));
    // Long text columns are not lowered in SQL, but the memory text still lowers them.
    v.push_back(Caso("memo: sin lower en SQL", texto(F::wvLike, "Nota", T::wvLongText), "clientes.nombre LIKE :p ESCAPE '!'",
                     QStringLiteral("%nota%"), "lower(nombre) LIKE '%nota%' ESCAPE '!'"));
    // A value that is ! once its spaces are trimmed asks for an empty column: the condition
    // compares to '' and binds nothing.
    v.push_back(Caso("! pide vacío", texto(F::wvLike, " ! "), "lower(clientes.nombre) = ''", QVariant(), "lower(nombre) = ''"));

    auto fecha = Filtro("fecha", T::wvDate, F::wvMayorIgual);
    fecha.DValor = QDate(2024, 2, 9);
    v.push_back(Caso("fecha", fecha, "clientes.fecha >= :p", QStringLiteral("2024-02-09"), "fecha >= '2024-02-09'"));
    auto fechaHora = Filtro("hora", T::wvDateTime, F::wvMenor);
    fechaHora.DTValor = QDateTime(QDate(2024, 2, 9), QTime(8, 5, 41));
    // Date-times are bound and written to the minute, so 08:05:41 becomes 08:05:00; dates are
    // written as yyyy-MM-dd.
    v.push_back(Caso("fecha y hora", fechaHora, "clientes.hora < :p", QStringLiteral("2024-02-09 08:05:00"),
                     "hora < '2024-02-09 08:05:00'"));
    auto importe = Filtro("importe", T::wvFloat, F::wvMayor);
    importe.FValor = 1234.5;
    // Floats bind the raw number but are written with two decimals in memory; booleans bind and
    // write 1.
    v.push_back(Caso("importe", importe, "clientes.importe > :p", 1234.5, "importe > 1234.50"));
    auto booleano = Filtro("activo", T::wvBoolean, F::wvIgual);
    booleano.BValor = true;
    v.push_back(Caso("booleano", booleano, "clientes.activo = :p", 1, "activo = 1"));
    auto columna = Filtro("ref_a", T::wvField, F::wvIgual);
    columna.SValor = QStringLiteral("clientes.ref_b");
    // A column comparison puts the other column's name straight into the text and binds nothing.
    v.push_back(Caso("columna", columna, "clientes.ref_a = clientes.ref_b", QVariant(), "ref_a = clientes.ref_b"));
    auto columnaMala = columna;
    columnaMala.SValor = QStringLiteral("1; DELETE FROM clientes");
    // A value that is not a column name gives an empty condition in both forms.
    v.push_back(Caso("columna que no es un nombre", columnaMala, "", QVariant(), ""));
    auto interno = Filtro("nombre", T::wvString, F::wvIgual, true);
    interno.SCampoExterno = QStringLiteral("razon_social");
    interno.SAlias = QStringLiteral("calc_nombre");
    interno.SValor = QStringLiteral("x");
    // For an internal filter, SQL uses the external column wrapped in IFNULL(...,'') so a NULL
    // reads as empty text, while memory uses the alias.
    v.push_back(Caso("interno: SCampoExterno en SQL, SAlias en memoria", interno, "lower(IFNULL(clientes.razon_social,'')) = :p",
                     QStringLiteral("x"), "lower(calc_nombre) = 'x'"));
    return v;
}

INSTANTIATE_TEST_SUITE_P(Tipos, CondicionDeUnFiltro, ::testing::ValuesIn(Casos()));

TEST(CondicionDeUnFiltro, EjemploDeLikeConLaTablaYElValorEnMinusculas)
{
    auto f = Filtro("nombre", T::wvString, F::wvLike);
    f.SValor = QStringLiteral("Mesa");
    QVariantMap valores;
    EXPECT_EQ(TFiltrosConsultaBase::GenerarCondicionFiltro(f, false, QStringLiteral("p"), &valores),
              QStringLiteral("lower(clientes.nombre) LIKE :p ESCAPE '!'"));
    EXPECT_EQ(valores.value(QStringLiteral("p")).toString(), QStringLiteral("%mesa%"));
    // Only the bound copy is lowercased and wrapped: the filter's own SValor still reads Mesa
    // afterwards.
    EXPECT_EQ(f.SValor, QStringLiteral("Mesa"));
}

// A filter set with a parenthesised group of three and a plain one.
class Grupos : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = Filtro("a", T::wvInteger, F::wvIgual);
        b = Filtro("b", T::wvInteger, F::wvIgual);
        c = Filtro("c", T::wvInteger, F::wvIgual);
        d = Filtro("d", T::wvInteger, F::wvIgual, true);
        // The group opens in a's prefix and closes in c's suffix. The tests expect the parentheses
        // to stay even when a or c is inactive.
        a.SPrefijo = QStringLiteral(" AND (");
        b.SPrefijo = c.SPrefijo = QStringLiteral(" OR ");
        c.SSufijo = QStringLiteral(")");
        a.IValor = 1;
        b.IValor = 2;
        c.IValor = 3;
        d.IValor = 4;
        // Each inner list is one group. The null slot at position 1 is skipped, yet bind names
        // keep each filter's group and position, so b binds as flt_0_2 and c as flt_0_3.
        s.ListaFiltros = {{&a, nullptr, &b, &c}, {&d}};
    }
    // Renders only the filters that are not internal; d, the internal one, never appears in this
    // SQL.
    QString SQL() { return s.GeneraSQLFiltros(nullptr, false); }
    TQorCampoFiltros a, b, c, d;
    TFiltrosConsultaBase s;
};

TEST_F(Grupos, LosEnlacesVanSoloEntreFiltrosActivos)
{
    // As members turn inactive, the link of the first remaining one is dropped: the opening " AND
    // (" is kept and the following " OR " is not.
    EXPECT_EQ(SQL(), QStringLiteral(" AND (clientes.a = :flt_0_0 OR clientes.b = :flt_0_2 OR clientes.c = :flt_0_3)"));
    EXPECT_EQ(s.ValoresSQL().size(), 3);
    b.BActivo = false;
    EXPECT_EQ(SQL(), QStringLiteral(" AND (clientes.a = :flt_0_0 OR clientes.c = :flt_0_3)"));
    a.BActivo = false;
    EXPECT_EQ(SQL(), QStringLiteral(" AND (clientes.c = :flt_0_3)"));
    c.BActivo = false;
    b.BActivo = true;
    EXPECT_EQ(SQL(), QStringLiteral(" AND (clientes.b = :flt_0_2)"));
    // The bound values follow the last render only: once just b is active, only flt_0_2 is bound.
    EXPECT_EQ(s.ValoresSQL(), (QVariantMap{{QStringLiteral("flt_0_2"), 2}}));
    b.BActivo = false;
    // With no active member the whole group vanishes, parentheses included.
    EXPECT_EQ(SQL(), QString());
}

TEST_F(Grupos, UnPrimerFiltroInternoSigueAbriendoElGrupo)
{
    a.BFiltroInterno = true;
    // An internal first filter is left out of this SQL, but its " AND (" still opens the group for
    // b.
    EXPECT_EQ(SQL(), QStringLiteral(" AND (clientes.b = :flt_0_2 OR clientes.c = :flt_0_3)"));
    // Rendering all filters together includes the internal ones, a and d, wrapped in IFNULL(...,0)
    // so a NULL number reads as zero.
    EXPECT_EQ(s.GeneraSQLDeTodosLosFiltros(nullptr, false),
              QStringLiteral(" AND (IFNULL(clientes.a,0) = :flt_0_0 OR clientes.b = :flt_0_2 OR clientes.c = :flt_0_3) AND IFNULL(clientes.d,0) = :flt_1_0"));
}

TEST_F(Grupos, LosCamposCalculadosNoLleganAlSQL)
{
    // b now names a calc_ column, and the expected SQL leaves it out.
    b.SCampo = QStringLiteral("calc_b");
    EXPECT_EQ(SQL(), QStringLiteral(" AND (clientes.a = :flt_0_0 OR clientes.c = :flt_0_3)"));
}

TEST_F(Grupos, EnMemoriaNoEmpiezaPorUnEnlace)
{
    a.BFiltroInterno = b.BFiltroInterno = c.BFiltroInterno = true;
    // The in-memory text takes only internal filters, writes their values inline and drops the
    // first filter's leading link, so it never starts with AND.
    EXPECT_EQ(s.GeneraFiltrosInternos(nullptr, false), QStringLiteral("(a = 1 OR b = 2 OR c = 3) AND d = 4"));
    a.BActivo = b.BActivo = c.BActivo = false;
    EXPECT_EQ(s.GeneraFiltrosInternos(nullptr, false), QStringLiteral("d = 4"));
    a.BActivo = true;
    d.BActivo = false;
    // A group with one active member keeps its parentheses.
    EXPECT_EQ(s.GeneraFiltrosInternos(nullptr, false), QStringLiteral("(a = 1)"));
}

TEST_F(Grupos, RegistroInactivoYCondicionExterna)
{
    d.BActivo = true;
    s.IdRegistroInactivo = 57;
    // With IdRegistroInactivo set, the filter text is parenthesised and ORed with id = 57; with no
    // filter active the result is empty rather than the id clause alone.
    EXPECT_EQ(s.GeneraFiltrosInternos(nullptr, false), QStringLiteral("(d = 4) OR id = 57"));
    d.BActivo = false;
    EXPECT_EQ(s.GeneraFiltrosInternos(nullptr, false), QString());
    s.SQLFiltrosExterna = QStringLiteral(" AND a > 0");
    // An external condition is appended after a 1 = 1 placeholder, and the id clause is then added
    // even though no filter is active.
    EXPECT_EQ(s.GeneraFiltrosInternos(nullptr, false), QStringLiteral("( 1 = 1  AND a > 0) OR id = 57"));
}

TEST_F(Grupos, TodosEnFormaSQLComoEnMemoria)
{
    // This form renders all four filters with no leading link, as the memory text does, and wraps
    // only d, the internal one, in IFNULL. flt_1_0 is d, the first filter of the second group.
    EXPECT_EQ(s.GeneraSQLDeTodosLosFiltrosInternos(nullptr, false),
              QStringLiteral("(clientes.a = :flt_0_0 OR clientes.b = :flt_0_2 OR clientes.c = :flt_0_3) AND IFNULL(clientes.d,0) = :flt_1_0"));
    EXPECT_EQ(s.ValoresSQL().value(QStringLiteral("flt_1_0")), QVariant(4));
}

TEST(FiltroVacio, ElValorSigueSiendoExclamacionDespues)
{
    auto f = Filtro("nombre", T::wvString, F::wvLike);
    f.SValor = QStringLiteral("!");
    TFiltrosConsultaBase s;
    s.ListaFiltros = {{&f}};
    EXPECT_EQ(s.GeneraSQLFiltros(nullptr, false), QStringLiteral(" AND lower(clientes.nombre) = ''"));
    // The ! marker is read afresh at each render and is never replaced in the filter, so a later
    // render still asks for an empty column.
    EXPECT_EQ(f.SValor, QStringLiteral("!"));
}

// --- reading the controls -------------------------------------------------

struct CasoLectura {
    const char *descripcion;
    T tipo;
    TQorControlFiltro control;
    // activo is whether the reading should leave the filter active. Inactive cases leave valor
    // empty because no value is compared.
    bool activo;
    QVariant valor;   // the value field the type reads
};

// Builds a control of the given class, an edit box by default, holding only text.
TQorControlFiltro Texto(const char *t, TQorControlFiltro::Clase clase = TQorControlFiltro::Clase::Edit)
{
    TQorControlFiltro c;
    c.TipoControl = clase;
    c.Texto = QString::fromUtf8(t);
    return c;
}

class LecturaDeControles : public ::testing::TestWithParam<CasoLectura> {};

TEST_P(LecturaDeControles, ActivaYValorSegunTipoYControl)
{
    const CasoLectura &c = GetParam();
    TQorCampoFiltros f;
    f.SCampo = QStringLiteral("x");
    f.TTipoCampo = c.tipo;
    f.BActivo = !c.activo;   // the reading must set it
    CompletarNombresFiltro(f);
    TFiltrosConsultaBase s;
    s.ListaFiltros = {{&f}};
    TQorValoresFrameListado frame;
    // The control is registered under x, which is both the filter's column and its component name.
    frame.Asignar(QStringLiteral("x"), c.control);
    s.ObtenerDesdeDatosFrame(&frame);
    EXPECT_EQ(f.BActivo, c.activo) << c.descripcion;
    if (!c.activo)
        return;
    // Only the value field for the filter's type is checked, and floats are compared with a
    // tolerance.
    switch (c.tipo) {
    case T::wvInteger: EXPECT_EQ(QVariant(f.IValor), c.valor) << c.descripcion; break;
    case T::wvFloat: EXPECT_DOUBLE_EQ(f.FValor, c.valor.toDouble()) << c.descripcion; break;
    case T::wvString: EXPECT_EQ(f.SValor, c.valor.toString()) << c.descripcion; break;
    case T::wvDate: EXPECT_EQ(f.DValor, c.valor.toDate()) << c.descripcion; break;
    case T::wvBoolean: EXPECT_EQ(f.BValor, c.valor.toBool()) << c.descripcion; break;
    default: break;
    }
}

std::vector<CasoLectura> CasosLectura()
{
    using C = TQorControlFiltro::Clase;
    TQorControlFiltro casilla;
    casilla.TipoControl = C::CheckBox;
    casilla.Marcado = true;
    TQorControlFiltro combo;
    combo.TipoControl = C::ComboBox;
    // A combo that filters by record gives its record id, 42, to an integer filter, while a date
    // filter reads its text, 15/03/2024.
    combo.FiltrarPorRegistro = true;
    combo.IdRegistro = 42;
    combo.Texto = QStringLiteral("15/03/2024");
    TQorControlFiltro comboSinFiltro = combo;
    comboSinFiltro.FiltrarPorRegistro = false;
    TQorControlFiltro fecha;
    fecha.TipoControl = C::Fecha;
    fecha.Fecha = QDate(2024, 3, 15);
    TQorControlFiltro fechaApagada = fecha;
    // A disabled date picker turns the filter off instead of giving its date.
    fechaApagada.Habilitado = false;
    // Numbers are trimmed but text is not. Any leftover character, embedded SQL, an integer too
    // large, a malformed amount such as 12,3,4 or an impossible date such as 31/02/2024 turns the
    // filter off rather than keeping a partial value.
    return {
        {"entero", T::wvInteger, Texto(" 12 "), true, 12},
        {"entero en blanco", T::wvInteger, Texto("  "), false, {}},
        {"entero mal escrito", T::wvInteger, Texto("12a"), false, {}},
        {"entero con SQL", T::wvInteger, Texto("1 OR 1=1"), false, {}},
        {"entero demasiado grande", T::wvInteger, Texto("99999999999"), false, {}},
        {"entero de una casilla", T::wvInteger, casilla, true, 1},
        {"entero de un combo", T::wvInteger, combo, true, 42},
        {"combo que no filtra", T::wvInteger, comboSinFiltro, false, {}},
        {"importe", T::wvFloat, Texto("1.234,50"), true, 1234.5},
        {"importe mal escrito", T::wvFloat, Texto("12,3,4"), false, {}},
        {"texto sin recortar", T::wvString, Texto(" Mesa "), true, QStringLiteral(" Mesa ")},
        {"texto en una etiqueta", T::wvString, Texto("Mesa", C::Label), true, QStringLiteral("Mesa")},
        {"fecha escrita", T::wvDate, Texto("15/03/2024"), true, QDate(2024, 3, 15)},
        {"fecha mal escrita", T::wvDate, Texto("31/02/2024"), false, {}},
        {"fecha de un selector", T::wvDate, fecha, true, QDate(2024, 3, 15)},
        {"selector apagado", T::wvDate, fechaApagada, false, {}},
        {"fecha de un combo", T::wvDate, combo, true, QDate(2024, 3, 15)},
        {"booleano", T::wvBoolean, casilla, true, true},
    };
}

INSTANTIATE_TEST_SUITE_P(Controles, LecturaDeControles, ::testing::ValuesIn(CasosLectura()));

TEST(LecturaDeControles, UnTextoEnUnMemoNoSeLeeYSinControlNadaCambia)
{
    TQorCampoFiltros f;
    f.SCampo = QStringLiteral("x");
    f.TTipoCampo = T::wvString;
    f.SValor = QStringLiteral("antes");
    f.BActivo = true;
    CompletarNombresFiltro(f);
    TFiltrosConsultaBase s;
    s.ListaFiltros = {{&f}};
    TQorValoresFrameListado frame;
    // A memo control is not read into a text filter, so SValor keeps antes.
    frame.Asignar(QStringLiteral("x"), Texto("nuevo", TQorControlFiltro::Clase::Memo));
    s.ObtenerDesdeDatosFrame(&frame);
    EXPECT_EQ(f.SValor, QStringLiteral("antes"));
    // Removing the control, and then passing no frame at all, also leave the filter as it was,
    // still active.
    frame.Quitar(QStringLiteral("x"));
    s.ObtenerDesdeDatosFrame(&frame);
    s.ObtenerDesdeDatosFrame(nullptr);
    EXPECT_TRUE(f.BActivo);
}

TEST(FiltrosEnMemoria, UnTextoHostilSeBuscaTalCual)
{
    TQorMemTable t;
    t.AnyadirColumna(QStringLiteral("id"), T::wvInteger);
    t.AnyadirColumna(QStringLiteral("nombre"), T::wvString, 100);
    t.Open();
    // The names hold LIKE wildcards, quotes, a backslash and SQL-like text, so each search below
    // checks that the typed text is matched literally.
    const QStringList nombres = {QStringLiteral("50% dto"), QStringLiteral("500 dto"), QStringLiteral("a_b"),
                                 QStringLiteral("axb"), QStringLiteral("O'Neill"), QStringLiteral("c:\\ruta"),
                                 QStringLiteral("x') OR 1=1 --"), QStringLiteral("¡hola!")};
    for (int i = 0; i < nombres.size(); ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(i + 1);
        t.FieldByName(QStringLiteral("nombre")).SetAsString(nombres.at(i));
        t.Post();
    }
    auto f = Filtro("nombre", T::wvString, F::wvLike, true);
    TFiltrosConsultaBase s;
    s.ListaFiltros = {{&f}};
    // Sets the search text, renders the internal filter again, applies it to the table and lists
    // the ids of the rows it keeps.
    const auto ids = [&](const QString &texto) {
        f.SValor = texto;
        t.SetFilter(s.GeneraFiltrosInternos(nullptr, false));
        t.SetFiltered(true);
        QList<int> r;
        for (t.First(); !t.Eof(); t.Next())
            r << t.FieldByName(QStringLiteral("id")).AsInteger();
        return r;
    };
    // Because % and _ are escaped, 50% finds only 50% dto and not 500 dto, and a_b finds a_b and
    // not axb.
    EXPECT_EQ(ids(QStringLiteral("50%")), QList<int>{1});
    EXPECT_EQ(ids(QStringLiteral("a_b")), QList<int>{3});
    EXPECT_EQ(ids(QStringLiteral("o'n")), QList<int>{5});
    EXPECT_EQ(ids(QStringLiteral("c:\\")), QList<int>{6});
    EXPECT_EQ(ids(QStringLiteral("') OR 1=1 --")), QList<int>{7});
    // The escape character itself is escaped, so a! finds ¡hola! literally.
    EXPECT_EQ(ids(QStringLiteral("a!")), QList<int>{8});
    // A lone quote matches both names that contain one: O'Neill and the text shaped like an
    // injection.
    EXPECT_EQ(ids(QStringLiteral("'")), (QList<int>{5, 7}));
}

} // namespace

// The record count writes the internal filters in SQL while the list applies
// them to its rows in memory: a NULL text or number must be read the same
// way by both (empty, zero), so the count is the number of rows shown.
class NulosEnFiltros : public PruebaBaseDatos {};

TEST_P(NulosEnFiltros, ElRecuentoSQLYElFiltroEnMemoriaVenLasMismasFilas)
{
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE clientes (id INTEGER, nombre VARCHAR(50), cobrado INTEGER)"));
    // The same three rows, the second with a NULL name and amount, go into both a SQL table and an
    // in-memory table so each filter can be counted both ways.
    const QList<QVariantList> filas = {{1, QStringLiteral("Mesa"), 1}, {2, QVariant(), QVariant()}, {3, QStringLiteral("Bar"), 0}};
    TQorMemTable tabla;
    tabla.AnyadirColumna(QStringLiteral("id"), T::wvInteger);
    tabla.AnyadirColumna(QStringLiteral("nombre"), T::wvString, 50);
    tabla.AnyadirColumna(QStringLiteral("cobrado"), T::wvInteger);
    tabla.Open();
    for (const QVariantList &f : filas) {
        q.EjecutarConsulta(QStringLiteral("INSERT INTO clientes VALUES (:id, :nombre, :cobrado)"),
                           {{QStringLiteral("id"), f[0]}, {QStringLiteral("nombre"), f[1]}, {QStringLiteral("cobrado"), f[2]}});
        tabla.Append();
        for (int i = 0; i < 3; ++i)
            tabla.Fields(i).SetValue(f[i]);
        tabla.Post();
    }
    auto nombre = Filtro("nombre", T::wvString, F::wvNotLike, true);
    nombre.SValor = QStringLiteral("mesa");
    auto cobrado = Filtro("cobrado", T::wvInteger, F::wvDiferente, true);
    cobrado.IValor = 1;
    auto vacio = Filtro("nombre", T::wvString, F::wvLike, true);
    vacio.SValor = QStringLiteral("!");
    // Expected counts: NOT LIKE mesa keeps rows 2 and 3, <> 1 keeps rows 2 and 3, and the empty
    // marker keeps only row 2. Each count is right only if the NULL row reads as empty text or
    // zero.
    const std::vector<std::pair<TQorCampoFiltros *, int>> casos = {{&nombre, 2}, {&cobrado, 2}, {&vacio, 1}};
    for (const auto &[f, esperadas] : casos) {
        // The external column and alias are reset to the column itself, since these tables have no
        // renamed or calc_ columns.
        f->SCampoExterno = f->SCampo;
        f->SAlias = f->SCampo;
        f->SPrefijo = QStringLiteral(" AND ");
        TFiltrosConsultaBase filtros;
        filtros.ListaFiltros = {{f}};
        const QString sql = filtros.GeneraSQLDeTodosLosFiltros(nullptr, false);
        // The rendered SQL starts with its " AND " link, so WHERE 1 = 1 gives it something to
        // attach to.
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM clientes WHERE 1 = 1 ") + sql, filtros.ValoresSQL()));
        tabla.SetFilter(filtros.GeneraFiltrosInternos(nullptr, false));
        tabla.SetFiltered(true);
        EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), tabla.RecordCount()) << sql.toStdString();
        EXPECT_EQ(tabla.RecordCount(), esperadas) << sql.toStdString();
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(NulosEnFiltros);
