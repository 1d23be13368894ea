// The browse base on SQLite and MariaDB: the company list end to end, the
// company restriction, hostile filter text, totals by query and in memory,
// sorting, the default period and the listing column table.
#include "PruebaBaseDatos.h"

#include "QorBaseHistoricos.h"
#include "QorFrameListado.h"
#include "QorHEmpresa.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>

#include <gtest/gtest.h>

namespace {

class BaseHistoricos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // The tables a deletion looks at for rows of the company.
        CrearEsquema({QStringLiteral("empresas"), QStringLiteral("usuarios_empresas"), QStringLiteral("presupuestos"),
                      QStringLiteral("albaranes"), QStringLiteral("facturas"), QStringLiteral("partes"),
                      QStringLiteral("facturas_periodicas"), QStringLiteral("albaranes_gastos"),
                      QStringLiteral("facturas_gastos"), QStringLiteral("gastos_periodicos"),
                      QStringLiteral("movimientos_almacenes"), QStringLiteral("tpv_cajas"),
                      QStringLiteral("cajas_diarias")});
        // The list reads its connection and user from contexto. User 7 is the one the restriction
        // test grants companies to.
        contexto.Conexion = Conexion();
        contexto.idUsuario = 7;
    }

    // Inserts a company and returns its id. decimales_precio is set to twice decimales_cantidad,
    // so the totals tests have two columns with different values.
    int Empresa(const QString &nombre, int inactivo = 0, const QString &dni = QString(), int decimales = 0)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddInteger(QStringLiteral("inactivo"), inactivo);
        q.Campos.AddString(QStringLiteral("dni"), dni);
        q.Campos.AddInteger(QStringLiteral("decimales_cantidad"), decimales);
        q.Campos.AddInteger(QStringLiteral("decimales_precio"), decimales * 2);
        return q.EjecutaInsert(QStringLiteral("empresas"));
    }

    QStringList Nombres(TQorBaseHistoricos &lista)
    {
        QStringList r;
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
            r << lista.Registros->FieldByName(QStringLiteral("nombre")).AsString();
        return r;
    }

    // Counts rows straight from the table, independent of what the list holds in memory.
    int FilasEnEmpresas()
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM empresas"));
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    TQorParametros contexto;
    TQorValoresFrameListado frame;
};

TEST_P(BaseHistoricos, ListaDeEmpresasDeExtremoAExtremo)
{
    Empresa(QStringLiteral("Zapatería Sur"), 0, QStringLiteral("B1"));
    const int idMesa = Empresa(QStringLiteral("Mesa y Mantel"), 1, QStringLiteral("B2"));
    Empresa(QStringLiteral("Bar Centro"), 0, QStringLiteral("A3"));
    auto lista = std::make_unique<TQorHEmpresa>(nullptr, &contexto, &frame);
    // SQL_SELECT_QUERY holds only the column list, without the SELECT keyword. The totals
    // statement counts distinct company ids.
    EXPECT_TRUE(lista->SQL_SELECT_QUERY.startsWith(QStringLiteral("empresas.id as id, empresas.inactivo as inactivo, empresas.nombre as nombre, ")));
    EXPECT_EQ(lista->SQL_SELECT_Sumatorios, QStringLiteral(" SELECT  COUNT(DISTINCT empresas.id) as id"));

    // Rows come back sorted by name regardless of insertion order.
    lista->EjecutaConsulta(1);
    EXPECT_EQ(Nombres(*lista), (QStringList{"Bar Centro", "Mesa y Mantel", "Zapatería Sur"}));
    lista->RecalcularTotales();
    // The frame has no control with that name yet, so the total has nowhere to go and Texto stays
    // empty.
    EXPECT_EQ(frame.Texto(QStringLiteral("EdTotalRegistros")), QString());   // no control of that name
    // The control is named in a different case and with a trailing space. The count still reaches
    // it, so control names are matched without regard to case or surrounding blanks.
    frame.AsignarTexto(QStringLiteral("edtotalregistros "), QString());
    lista->RecalcularTotales();
    EXPECT_EQ(frame.Texto(QStringLiteral("edtotalregistros ")), QStringLiteral("3"));

    // Filters typed in the frame apply in memory, and the count follows them.
    frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("MESA"));
    lista->EjecutaFiltros(true);
    EXPECT_EQ(Nombres(*lista), QStringList{"Mesa y Mantel"});
    EXPECT_EQ(lista->Campos->id.IValor, idMesa);
    lista->RecalcularTotales();
    // The id total is the distinct count, which is 1 after the in-memory filter.
    EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("1"));
    frame.AsignarTexto(QStringLiteral("nombre"), QString());
    // The inactivo filter of 0 is applied through a new query and drops Mesa y Mantel, which has
    // inactivo 1.
    frame.AsignarTexto(QStringLiteral("inactivo"), QStringLiteral("0"));
    lista->EjecutaConsulta(1);
    EXPECT_EQ(Nombres(*lista), (QStringList{"Bar Centro", "Zapatería Sur"}));
    lista->RecalcularTotales();
    EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("2"));

    // Sorting in memory toggles on a second request.
    lista->OrdernarRegistros(QStringLiteral("dni"), TQorOrdenRegistros::wvAuto);
    // Sorting adds id as a tie-breaker. A3 sorts before B1, so Bar Centro comes before Zapatería
    // Sur.
    EXPECT_EQ(lista->ObtenerOrdenCampos(), QStringLiteral("dni; id"));
    EXPECT_EQ(Nombres(*lista), (QStringList{"Bar Centro", "Zapatería Sur"}));
    lista->OrdernarRegistros(QStringLiteral("dni"), TQorOrdenRegistros::wvAuto);
    // A second automatic request on the same column flips it to descending. Every key, including
    // the tie-breaker, then carries :D.
    EXPECT_EQ(lista->ObtenerOrdenCampos(), QStringLiteral("dni:D; id:D"));
    EXPECT_FALSE(lista->BOrdenAscendente);
    lista->OrdernarRegistros(QStringLiteral("ID"), TQorOrdenRegistros::wvAscendente);
    // The column name ID is lowercased, and an order on id alone gets no extra tie-breaker.
    EXPECT_EQ(lista->ObtenerOrdenCampos(), QStringLiteral("id"));
    // Only the list's own columns: anything else changes nothing.
    lista->OrdernarRegistros(QStringLiteral("nombre; DROP TABLE empresas"), TQorOrdenRegistros::wvAuto);
    lista->OrdernarRegistros(QStringLiteral("calc_x"), TQorOrdenRegistros::wvAuto);
    // Neither text names a column of the list, so both are ignored and the order stays on id.
    EXPECT_EQ(lista->SOrdenCampos, QStringLiteral("id"));
    lista->EjecutaConsulta(1);
    EXPECT_EQ(Nombres(*lista).size(), 2);

    // Delete the current company; VerTodos clears the filters.
    lista->Registros->First();
    const QString borrada = lista->Registros->FieldByName(QStringLiteral("nombre")).AsString();
    EXPECT_EQ(lista->EliminarRegistro(), QString());
    // The first row is deleted from the table, which leaves two rows.
    EXPECT_EQ(FilasEnEmpresas(), 2);
    lista->VerTodos();
    // VerTodos empties the inactivo filter and reloads. Both remaining companies, including the
    // inactive one, are shown, and the deleted one is not.
    EXPECT_EQ(frame.Texto(QStringLiteral("inactivo")), QString());
    EXPECT_EQ(Nombres(*lista).size(), 2);
    EXPECT_FALSE(Nombres(*lista).contains(borrada));

    frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("no existe"));
    lista->EjecutaFiltros(true);
    // With the filter matching no company there is no current row, so EliminarRegistro returns
    // this message and deletes nothing.
    EXPECT_EQ(lista->EliminarRegistro(), QStringLiteral("No hay ninguna empresa seleccionada para eliminar"));
    EXPECT_EQ(FilasEnEmpresas(), 2);
    // Liberar is called before the list is destroyed.
    lista->Liberar();
}

// Every column of the company list holds the whole stored value: nothing
// shown is cut, and a filter on the end of a long value still finds it.
TEST_P(BaseHistoricos, LaListaDeEmpresasMuestraLosValoresEnteros)
{
    const QString dni = QStringLiteral("ESB1234567890123456Z");          // 20, the column's size
    const QString web = QStringLiteral("https://") + QString(138, QLatin1Char('w')) + QStringLiteral(".es/"); // 150
    const QString email = QString(140, QLatin1Char('e')) + QStringLiteral("@correo.es");                     // 150
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("Larga"));
    q.Campos.AddString(QStringLiteral("dni"), dni);
    q.Campos.AddString(QStringLiteral("web"), web);
    q.Campos.AddString(QStringLiteral("email"), email);
    ASSERT_GT(q.EjecutaInsert(QStringLiteral("empresas")), 0);
    auto lista = std::make_unique<TQorHEmpresa>(nullptr, &contexto, &frame);
    lista->EjecutaConsulta(1);
    ASSERT_EQ(lista->Registros->RecordCount(), 1);
    EXPECT_EQ(lista->Registros->FieldByName(QStringLiteral("dni")).AsString(), dni);
    EXPECT_EQ(lista->Registros->FieldByName(QStringLiteral("web")).AsString(), web);
    EXPECT_EQ(lista->Registros->FieldByName(QStringLiteral("email")).AsString(), email);
    // The lowercase 456z matches the last four characters of the full 20-character dni, which
    // shows the value was not cut short on loading.
    frame.AsignarTexto(QStringLiteral("dni"), QStringLiteral("456z"));
    lista->EjecutaFiltros(true);
    EXPECT_EQ(lista->Registros->RecordCount(), 1);
    lista->Liberar();
}

TEST_P(BaseHistoricos, ElTimerDeTotalesRecalculaTrasLaConsulta)
{
    Empresa(QStringLiteral("Uno"));
    Empresa(QStringLiteral("Dos"));
    // An EdTotalRegistros control is added before construction, so the totals run by the timer
    // have a control to write into.
    frame.AsignarTexto(QStringLiteral("EdTotalRegistros"), QString());
    TQorHEmpresa lista(nullptr, &contexto, &frame);
    lista.EjecutaConsulta(1);
    // The query does not compute totals itself. It arms a single 300 ms timer to do it.
    EXPECT_TRUE(lista.TimerCargaCamposLinea->isActive());
    EXPECT_EQ(lista.TimerCargaCamposLinea->interval(), 300);
    // Each round processes events for up to 20 ms and then sleeps 10 ms. The loop stops after 100
    // rounds or once the timer is idle, which gives the 300 ms timer ample time to fire.
    for (int i = 0; i < 100 && lista.TimerCargaCamposLinea->isActive(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(10);
    EXPECT_FALSE(lista.TimerCargaCamposLinea->isActive());
    EXPECT_EQ(frame.Texto(QStringLiteral("EdTotalRegistros")), QStringLiteral("2"));
}

// The totals run from the timer, outside any caller: a failing totals query
// becomes an error line of the list instead of escaping the event loop.
TEST_P(BaseHistoricos, UnFalloDeLosTotalesDelTimerQuedaEnErrores)
{
    Empresa(QStringLiteral("Uno"));
    TQorHEmpresa lista(nullptr, &contexto, &frame);
    lista.EjecutaConsulta(1);
    ASSERT_TRUE(lista.TimerCargaCamposLinea->isActive());
    // Dropping the table after the query but before the timer fires makes the totals query fail
    // inside the event loop.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE empresas"));
    const auto esperarAlTimer = [&] {
        for (int i = 0; i < 100 && lista.TimerCargaCamposLinea->isActive(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    };
    EXPECT_NO_THROW(esperarAlTimer());
    EXPECT_FALSE(lista.TimerCargaCamposLinea->isActive());
    // The failure is recorded as the first entry in Errores instead of being thrown.
    ASSERT_FALSE(lista.Errores.isEmpty());
    EXPECT_TRUE(lista.Errores.first().startsWith(QStringLiteral("No se han podido calcular los totales")));
}

TEST_P(BaseHistoricos, TextoHostilSeBuscaTalCualEnSQLYEnMemoria)
{
    const QStringList nombres = {QStringLiteral("50% dto"), QStringLiteral("500 dto"), QStringLiteral("a_b"),
                                 QStringLiteral("axb"), QStringLiteral("O'Neill"), QStringLiteral("c:\\ruta"),
                                 QStringLiteral("x'); DROP TABLE empresas; --"), QStringLiteral("hola!"),
                                 QStringLiteral("SELECT * FROM usuarios")};
    for (const QString &n : nombres)
        Empresa(n);
    // Each text must find exactly the listed names. % and _ are literal, so 50% misses 500 dto and
    // a_b misses axb. A backslash matches only the path.
    const struct {
        const char *texto;
        QStringList esperados;
    } casos[] = {
        {"50%", {"50% dto"}},
        {"a_b", {"a_b"}},
        {"o'n", {"O'Neill"}},
        {"c:\\", {"c:\\ruta"}},
        {"'); DROP TABLE empresas; --", {"x'); DROP TABLE empresas; --"}},
        {"a!", {"hola!"}},
        {"select *", {"SELECT * FROM usuarios"}},
        {"\\", {"c:\\ruta"}},
        {"%", {"50% dto"}},
        {"_", {"a_b"}},
    };
    // Every case runs twice: first with the name filter applied in memory, then after
    // AsignarComoFiltroInterno moves it into the query.
    for (bool enSQL : {false, true}) {
        TQorHEmpresa lista(nullptr, &contexto, &frame);
        if (enSQL)
            lista.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("nombre"));
        for (const auto &c : casos) {
            frame.AsignarTexto(QStringLiteral("nombre"), QString::fromUtf8(c.texto));
            lista.EjecutaConsulta(1);
            QStringList obtenidos = Nombres(lista);
            EXPECT_EQ(obtenidos, c.esperados) << (enSQL ? "SQL: " : "memoria: ") << c.texto;
            // The typed text travels as a bound value, never inside the statement.
            if (std::strlen(c.texto) > 2) {
                EXPECT_FALSE(lista.QueryRegistros->TextoSQL().contains(QString::fromUtf8(c.texto).toLower())) << c.texto;
            }
            // The placeholder :flt_1_0 appears only when the name filter is part of the query.
            EXPECT_EQ(lista.QueryRegistros->TextoSQL().contains(QStringLiteral(":flt_1_0")), enSQL) << c.texto;
            lista.RecalcularTotales();
            // The distinct count matches the number of expected rows, so the totals query uses the
            // same filter as the rows.
            EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("id")), QString::number(c.esperados.size())) << c.texto;
        }
    }
    // After every hostile search, the table still holds one row per inserted name.
    EXPECT_EQ(FilasEnEmpresas(), nombres.size());
}

TEST_P(BaseHistoricos, MayusculasAcentuadasSeEncuentranEnSQLYEnMemoria)
{
    // The lowercase search text álvarez must find the uppercase accented name in both modes, while
    // Alvarado does not match.
    Empresa(QStringLiteral("ÁLVAREZ E HIJOS"));
    Empresa(QStringLiteral("Alvarado"));
    for (bool enSQL : {false, true}) {
        TQorHEmpresa lista(nullptr, &contexto, &frame);
        if (enSQL)
            lista.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("nombre"));
        frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("álvarez"));
        lista.EjecutaConsulta(1);
        EXPECT_EQ(Nombres(lista), QStringList{"ÁLVAREZ E HIJOS"}) << (enSQL ? "SQL" : "memoria");
        lista.RecalcularTotales();
        EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("1"));
    }
}

TEST_P(BaseHistoricos, RestriccionDeEmpresasDelUsuario)
{
    const int a = Empresa(QStringLiteral("B empresa"));
    const int b = Empresa(QStringLiteral("A empresa"));
    Empresa(QStringLiteral("C ajena"));
    TQorHEmpresa lista(nullptr, &contexto, nullptr);
    // With no companies granted to user 7 the result is 1 = 2, a condition that no row meets.
    EXPECT_EQ(lista.GenerarSQLEmpresasConPermiso(QStringLiteral("facturas")), QStringLiteral("1 = 2"));
    TQorQuery q(Conexion());
    for (int id : {a, b}) {
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), 7);
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), id);
        q.EjecutaInsert(QStringLiteral("usuarios_empresas"));
    }
    // Company 3 is granted only to user 8, so it appears only once the user is a superuser.
    q.Campos.AddInteger(QStringLiteral("ref_usuario"), 8);
    q.Campos.AddInteger(QStringLiteral("ref_empresa"), 3);
    q.EjecutaInsert(QStringLiteral("usuarios_empresas"));
    // The conditions are joined with OR and qualified with the given table. b comes before a,
    // following the names A empresa and B empresa.
    EXPECT_EQ(lista.GenerarSQLEmpresasConPermiso(QStringLiteral("facturas")),
              QStringLiteral("(facturas.ref_empresa = %1) OR (facturas.ref_empresa = %2)").arg(b).arg(a));
    // An empty table name leaves ref_empresa unqualified.
    EXPECT_EQ(lista.GenerarSQLEmpresasConPermiso(QString()), QStringLiteral("(ref_empresa = %1) OR (ref_empresa = %2)").arg(b).arg(a));
    contexto.SuperUsuario = true;
    // As superuser, company 3, which user 7 was never granted, is included as well.
    EXPECT_EQ(lista.GenerarSQLEmpresasConPermiso(QStringLiteral("f")),
              QStringLiteral("(f.ref_empresa = %1) OR (f.ref_empresa = %2) OR (f.ref_empresa = 3)").arg(b).arg(a));
}

// A list with totals of every kind over the companies' integer columns.
class ListaConTotales : public TQorBaseHistoricos {
public:
    ListaConTotales(TQorParametros *p) : TQorBaseHistoricos(nullptr, p, nullptr)
    {
        // The designated initializer sets only the table and BRegistrosDesdeConsulta.
        Configurar({.STabla = QStringLiteral("empresas"), .BRegistrosDesdeConsulta = true});
        // Each column gets its name, alias and table as an integer. BRealizarSumatorio is on for
        // every kind of calculation except wvNinguno, and CompletarNombresCampo fills in the
        // derived names.
        const auto col = [](TQorCampo &c, const char *campo, TQorTipoCalculo calculo, const char *alias) {
            c.SCampo = QString::fromLatin1(campo);
            c.SAlias = QString::fromLatin1(alias);
            c.STabla = QStringLiteral("empresas");
            c.TTipoCampo = TQorTipoCampo::wvInteger;
            c.BRealizarSumatorio = calculo != TQorTipoCalculo::wvNinguno;
            c.TTipoCalculo = calculo;
            CompletarNombresCampo(c);
        };
        col(id, "id", TQorTipoCalculo::wvNinguno, "id");
        col(suma, "decimales_cantidad", TQorTipoCalculo::wvSumatorio, "suma");
        col(media, "decimales_precio", TQorTipoCalculo::wvMedia, "media");
        col(maximo, "decimales_cantidad", TQorTipoCalculo::wvMaximo, "maximo");
        col(minimo, "decimales_precio", TQorTipoCalculo::wvMinimo, "minimo");
        col(cuenta, "inactivo", TQorTipoCalculo::wvContador, "cuenta");
        // The average is totalled as a float so it keeps its decimals, as in 8,67.
        media.TTipoCampoSumatorio = TQorTipoCampo::wvFloat;
        lista = {&id, &suma, &media, &maximo, &minimo, &cuenta};
        // DefinirTotales builds Totales from these columns, and DefinirCamposDataSet gives
        // Registros a field for each of them.
        DefinirTotales(lista);
        DefinirCamposDataSet(Registros, lista);
        SQL_SELECT_QUERY = GenerarSQLCampos(lista);
        // The totals statement combines the generated select with kDesde. Its subquery exposes the
        // aliases that the totals refer to.
        SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + kDesde;
    }
    // The totals read the list's aliases, as a list over a joined query does.
    inline static const QString kDesde = QStringLiteral(
        " FROM (SELECT id, inactivo, decimales_cantidad AS suma, decimales_precio AS media, decimales_cantidad AS maximo, "
        "decimales_precio AS minimo, inactivo AS cuenta FROM empresas) empresas WHERE 1 = 1 ");
    void EjecutaConsulta(int) override
    {
        // The rows are loaded with the filter text appended after WHERE 1 = 1 and its values
        // bound, so rows and totals see the same filter.
        AbrirRegistros(QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral(" FROM empresas WHERE 1 = 1 ") +
                           SQL_Filtros_Sumatorios,
                       ValoresSQL_Filtros_Sumatorios);
    }
    TQorCampo id, suma, media, maximo, minimo, cuenta;
    TLista lista;
};

TEST_P(BaseHistoricos, TotalesPorConsultaYEnMemoriaCoinciden)
{
    // decimales_cantidad is 1, 4, 2 and 7, and decimales_precio is 2, 8, 4 and 14.
    const int primera = Empresa(QStringLiteral("a"), 0, {}, 1);
    Empresa(QStringLiteral("b"), 1, {}, 4);
    Empresa(QStringLiteral("c"), 0, {}, 2);
    Empresa(QStringLiteral("d"), 0, {}, 7);
    ListaConTotales lista(&contexto);
    // Excluding the first company leaves three rows.
    lista.SQL_Filtros_Sumatorios = QStringLiteral(" AND empresas.id > :primera");
    lista.ValoresSQL_Filtros_Sumatorios = {{QStringLiteral("primera"), primera}};
    lista.EjecutaConsulta(1);
    ASSERT_EQ(lista.Registros->RecordCount(), 3);
    lista.RecalcularTotales();
    QStringList porConsulta;
    for (const auto &t : lista.Totales)
        porConsulta << t.SAlias + QLatin1Char('=') + t.SValor;
    // Sum 4+2+7=13. Average (8+4+14)/3=8,67. Max 7. Min 4. Count 3. The id total comes last.
    EXPECT_EQ(porConsulta, (QStringList{"suma=13", "media=8,67", "maximo=7", "minimo=4", "cuenta=3", "id=3"}));
    // The same totals computed over the rows in memory must come out identical to the query's.
    lista.CalcularTotales(*lista.TKMemRegistros);
    QStringList enMemoria;
    for (const auto &t : lista.Totales)
        enMemoria << t.SAlias + QLatin1Char('=') + t.SValor;
    EXPECT_EQ(enMemoria, porConsulta);
}

TEST_P(BaseHistoricos, TotalesAgrupadosSumanTodosLosGrupos)
{
    Empresa(QStringLiteral("a"), 0, {}, 10);
    Empresa(QStringLiteral("b"), 1, {}, 15);
    ListaConTotales lista(&contexto);
    // Grouping by inactivo appends a GROUP BY to the totals statement, and the totals statement is
    // then rebuilt from the select and kDesde.
    lista.AgruparTotalesPor({QStringLiteral("inactivo")});
    EXPECT_TRUE(lista.SQL_GROUP_BY_Sumatorios == QStringLiteral(" GROUP BY inactivo"));
    lista.SQL_CONSULTA_Sumatorios = lista.SQL_SELECT_Sumatorios + ListaConTotales::kDesde;
    lista.CalcularTotales(QString(), {}, QString());
    // Group 0 holds 10 and group 1 holds 15. The reported sum adds all groups, giving 25.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("suma")), QStringLiteral("25"));
    // By query an integer total carries thousands dots.
    Empresa(QStringLiteral("c"), 0, {}, 990);
    lista.CalcularTotales(QString(), {}, QString());
    // Adding 990 gives 1015, and a total taken by query is written with a thousands dot as 1.015.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("suma")), QStringLiteral("1.015"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(BaseHistoricos);

// ------------------------------------------------- without a database ----

class ListaEnMemoria : public TQorBaseHistoricos {
public:
    using TQorBaseHistoricos::TQorBaseHistoricos;
    // The query does nothing, so these tests need no database connection.
    void EjecutaConsulta(int) override {}
};

TEST(TotalesEnMemoria, EjemplosDeSumaYTablaVacia)
{
    ListaEnMemoria lista(nullptr, nullptr, nullptr);
    TQorCampo entero, importe;
    entero.SCampo = QStringLiteral("unidades");
    entero.BRealizarSumatorio = true;
    importe.SCampo = QStringLiteral("importe");
    // importe is stored as text but totalled as a float, so strings such as 1.234,50 are parsed as
    // amounts.
    importe.TTipoCampo = TQorTipoCampo::wvString;
    importe.ITamanyo = 20;
    importe.BRealizarSumatorio = true;
    importe.TTipoCampoSumatorio = TQorTipoCampo::wvFloat;
    importe.SComponenteVisualizaSumatorio = QStringLiteral("EdImporte");
    CompletarNombresCampo(entero);
    CompletarNombresCampo(importe);
    const TLista campos = {&entero, &importe};
    lista.DefinirTotales(campos);
    lista.DefinirCamposDataSet(lista.Registros, campos);
    // Besides one total per column, the list appends calc_totalnumregistros last, which makes
    // three totals.
    EXPECT_EQ(lista.Totales.size(), 3);
    EXPECT_EQ(lista.Totales.last().SCampo, QStringLiteral("calc_totalnumregistros"));

    TQorValoresFrameListado frame;
    // The control name is padded and lowercase, yet it receives the EdImporte total.
    frame.AsignarTexto(QStringLiteral("  edimporte "), QString());
    frame.AsignarTexto(QStringLiteral("EdTotalRegistros"), QString());
    lista.Frame = &frame;
    lista.CalcularTotales(*lista.Registros);
    // On an empty table the integer total reads 0,00 and the record count reads 0.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("unidades")), QStringLiteral("0,00"));
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("calc_totalnumregistros")), QStringLiteral("0"));

    for (auto [u, i] : {std::pair{5, "1.234,50"}, std::pair{7, "0,50"}}) {
        lista.Registros->Append();
        lista.Registros->FieldByName(QStringLiteral("unidades")).SetAsInteger(u);
        lista.Registros->FieldByName(QStringLiteral("importe")).SetAsString(QString::fromLatin1(i));
        lista.Registros->Post();
    }
    lista.CalcularTotales(*lista.Registros);
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("unidades")), QStringLiteral("12"));
    // 1234,50 + 0,50 = 1235,00, written with a thousands dot. The units total is 5 + 7 = 12.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("importe")), QStringLiteral("1.235,00"));
    EXPECT_EQ(frame.Texto(QStringLiteral("  edimporte ")), QStringLiteral("1.235,00"));
    EXPECT_EQ(frame.Texto(QStringLiteral("EdTotalRegistros")), QStringLiteral("2"));

    // Over the rows in memory an integer total is written in plain digits;
    // amounts and the record count keep their thousands dots.
    lista.Registros->Append();
    lista.Registros->FieldByName(QStringLiteral("unidades")).SetAsInteger(1222);
    lista.Registros->FieldByName(QStringLiteral("importe")).SetAsString(QStringLiteral("2.000"));
    lista.Registros->Post();
    lista.CalcularTotales(*lista.Registros);
    // 12 + 1222 = 1234, written in plain digits. The text 2.000 is read as 2000, which makes the
    // amount 3.235,00.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("unidades")), QStringLiteral("1234"));
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("importe")), QStringLiteral("3.235,00"));
}

TEST(PeriodoUltimoAnyo, DoceMesesHaciaAtrasPorLaDuracionDeCadaMes)
{
    QDateTime desde, hasta;
    const QDateTime ahora(QDate(2024, 3, 15), QTime(10, 30));
    // The end of the period is the given moment. The start is the same time of day twelve months
    // earlier.
    TQorBaseHistoricos::PeriodoUltimoAnyoDesde(ahora, desde, hasta);
    EXPECT_EQ(hasta, ahora);
    EXPECT_EQ(desde, QDateTime(QDate(2023, 3, 15), QTime(10, 30)));
    TQorBaseHistoricos::PeriodoUltimoAnyoDesde(QDateTime(QDate(2024, 12, 31), QTime(0, 0)), desde, hasta);
    EXPECT_EQ(desde.date(), QDate(2023, 12, 31));   // Dec 31 back 31 days, Nov 30 back 30 ...
    QDateTime d2, h2;
    // This variant takes the current time, so only a length of between 360 and 370 days can be
    // checked.
    TQorBaseHistoricos::ObtenerPeriodoUltimoAnyo(d2, h2);
    EXPECT_GE(d2.daysTo(h2), 360);
    EXPECT_LE(d2.daysTo(h2), 370);
}

TEST(Paginacion, VaciaSinPaginarYConOrdenYLimiteAlPaginar)
{
    ListaEnMemoria lista(nullptr, nullptr, nullptr);
    // Without BResultadoPaginado the clause is empty whatever the page.
    EXPECT_EQ(lista.GenerarSQLPaginacion(3), QString());
    lista.BResultadoPaginado = true;
    lista.SOrdenCampos = QStringLiteral("fecha;codigo");
    // The order fields are split at ';', each is given the direction, and id is added as a
    // tie-breaker. Page 1 of 10 rows is LIMIT 10.
    EXPECT_EQ(lista.GenerarSQLPaginacion(1), QStringLiteral(" ORDER BY fecha ASC, codigo ASC,  id ASC  LIMIT 10"));
    EXPECT_EQ(lista.IPaginaActual, 1);
    lista.BOrdenAscendente = false;
    // For page 3 the offset is (3-1)*10 = 20, giving LIMIT 20,10, and IPaginaActual records page
    // 3.
    EXPECT_EQ(lista.GenerarSQLPaginacion(3), QStringLiteral(" ORDER BY fecha DESC, codigo DESC,  id DESC LIMIT 20,10"));
    EXPECT_EQ(lista.IPaginaActual, 3);
}

TEST(Ajustes, ConfigurarCambiaSoloLosAjustesIndicados)
{
    ListaEnMemoria lista(nullptr, nullptr, nullptr);
    lista.Configurar({.STabla = QStringLiteral("facturas"),
                      .SOrdenCampos = QStringLiteral("fecha;codigo"),
                      .BResultadoPaginado = true,
                      .NumeroRegistrosPorPagina = 25});
    // A list derived from another one sets what it adds; the rest stays.
    lista.Configurar({.BOrdenAscendente = false});
    EXPECT_EQ(lista.STabla, QStringLiteral("facturas"));
    EXPECT_TRUE(lista.BCalcularTotales);
    EXPECT_FALSE(lista.BRegistrosDesdeConsulta);
    // Page 2 with 25 rows per page has offset (2-1)*25 = 25. The direction comes from the second
    // call.
    EXPECT_EQ(lista.GenerarSQLPaginacion(2), QStringLiteral(" ORDER BY fecha DESC, codigo DESC,  id DESC LIMIT 25,25"));
}

TEST(ImpresoListados, ReglaAntesDeGuardar)
{
    ListaEnMemoria lista(nullptr, nullptr, nullptr);
    TQorMemTable &t = *lista.KMemImpresoListados;
    for (int i = 1; i <= 4; ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("columna")).SetAsInteger(i);
        t.FieldByName(QStringLiteral("campo")).SetAsString(QStringLiteral("c%1").arg(i));
        t.Post();
    }
    // A row posted without columna gets 5, one past the four rows already there. imprimir defaults
    // to S, and the text Derecha becomes the code D.
    t.Append();
    t.FieldByName(QStringLiteral("campo")).SetAsString(QStringLiteral("nuevo"));
    t.FieldByName(QStringLiteral("calc_alineado")).SetAsString(QStringLiteral("Derecha"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("columna")).AsInteger(), 5);
    EXPECT_EQ(t.FieldByName(QStringLiteral("imprimir")).AsString(), QStringLiteral("S"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("alineado")).AsString(), QStringLiteral("D"));

    // Explicit imprimir and alineado values are kept, and the code C fills calc_alineado with
    // Centro.
    t.Append();
    t.FieldByName(QStringLiteral("columna")).SetAsInteger(9);
    t.FieldByName(QStringLiteral("imprimir")).SetAsString(QStringLiteral("N"));
    t.FieldByName(QStringLiteral("alineado")).SetAsString(QStringLiteral("C"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("calc_alineado")).AsString(), QStringLiteral("Centro"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("imprimir")).AsString(), QStringLiteral("N"));

    // An unknown code X leaves calc_alineado empty but is itself kept unchanged.
    t.Append();
    t.FieldByName(QStringLiteral("columna")).SetAsInteger(10);
    t.FieldByName(QStringLiteral("alineado")).SetAsString(QStringLiteral("X"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("calc_alineado")).AsString(), QString());
    EXPECT_EQ(t.FieldByName(QStringLiteral("alineado")).AsString(), QStringLiteral("X"));
}

TEST(ImpresoListados, SeCargaDeLasColumnasImpresasEnOrdenDeColumna)
{
    ListaEnMemoria lista(nullptr, nullptr, nullptr);
    TCamposConsultaEmpresa campos;
    campos.DefinirTipoCampos();
    // Only the printed columns are loaded, in column order, with ancho written to two decimals and
    // ancho_fijo set to N.
    lista.CargarImpresoSobreDataSet(campos.ListaCampos);
    TQorMemTable &t = *lista.KMemImpresoListados;
    QStringList orden;
    for (t.First(); !t.Eof(); t.Next())
        orden << t.FieldByName(QStringLiteral("campo")).AsString() + QLatin1Char('/') +
                     t.FieldByName(QStringLiteral("ancho")).AsString() + QLatin1Char('/') +
                     t.FieldByName(QStringLiteral("ancho_fijo")).AsString();
    EXPECT_EQ(orden, (QStringList{"dni/10,00/N", "nombre/30,00/N", "direccion/40,00/N", "poblacion/30,00/N", "cp/5,00/N",
                                  "provincia/20,00/N"}));
    // ConfigurarImpresoDesdeXML returns false for the text x.
    EXPECT_FALSE(lista.ConfigurarImpresoDesdeXML(campos.ListaCampos, QStringLiteral("x"), true));
}

} // namespace
