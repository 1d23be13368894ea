// The document list on SQLite and MariaDB: sort orders, computed texts,
// filter groups, hostile filter text in the rows and in the totals, the
// company restriction, marking, the refresh between stations, the totals and
// the printed listing, and the deletion with its refusals, stock, origin
// lines and cash days in one transaction.
#include "PruebaBaseDatos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorBloqueos.h"
#include "QorHMaestroDetalle.h"
#include "QorListasDocumentos.h"
#include "QorMemTable.h"
#include "QorModeloHistoricos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using TMD = TQorTipoMaestroDetalle;

// ---- computed texts (no database) -------------------------------------------

TEST(TextosCalculadosMaestroDetalle, EstadosComoLosLeeElUsuario)
{
    // The date handed to every state that carries one; it prints as 05/03/2017, so any case that
    // shows a date shows exactly that string.
    const QDate marzo(2017, 3, 5);
    struct Caso {
        int valor;
        const char *exportado, *cobrado, *autorizado, *finalizado;
    };
    // Each row gives one state value and the four texts expected for it. Down the export column,
    // -1 gives "NO EXPORTABLE", 0 "PENDIENTE", 1 "PARCIAL" and 2 "SI". Value 3 is outside every
    // mapping and gives an empty string in all four. A date appears only where a state carries
    // one: collected at 2, finished at 1.
    const Caso casos[] = {
        {-1, "NO EXPORTABLE", "", "NO", ""},
        {0, "PENDIENTE", "PENDIENTE", "PENDIENTE", "PENDIENTE"},
        {1, "PARCIAL", "PARCIAL", "SI", "05/03/2017"},
        {2, "SI", "05/03/2017", "", ""},
        {3, "", "", "", ""},
    };
    // One loop checks all five rows, so SCOPED_TRACE tags each failure with its state value.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TextoExportado(c.valor), QString::fromLatin1(c.exportado));
        EXPECT_EQ(TextoCobrado(c.valor, marzo), QString::fromLatin1(c.cobrado));
        EXPECT_EQ(TextoAutorizado(c.valor), QString::fromLatin1(c.autorizado));
        EXPECT_EQ(TextoFinalizado(c.valor, marzo), QString::fromLatin1(c.finalizado));
    }
    // The due date prints only for state 1, and state 0 gives an empty string. A collected state
    // with a null date also gives an empty string, not a formatted null date.
    EXPECT_EQ(TextoVencimiento(1, marzo), QStringLiteral("05/03/2017"));
    EXPECT_EQ(TextoVencimiento(0, marzo), QString());
    EXPECT_EQ(TextoCobrado(2, QDate()), QString());
}

// ---- fixture ------------------------------------------------------------------

class ServiciosDePrueba : public IQorServiciosEliminacionDocumento {
public:
    // Appends rather than replaces, so every origin line a test's deletions hand over is kept, and
    // the deletion test can count exactly one entry.
    void ActualizarLineasOrigen(TQorParametros *, const TQorListaDatosActEstadoExportacionLineas &lineas) override
    {
        origenes += lineas;
    }
    // Keeps each call's company and date in call order. The deletion test expects one call per
    // receipt date, in date order, and none for a stock movement.
    void RecalcularCajaDiaria(TQorParametros *, int idEmpresa, const QDate &fecha) override { cajas.append({idEmpresa, fecha}); }

    // Everything the deletion passes to the origin-line service, read back by the tests after
    // EliminarRegistro returns.
    TQorListaDatosActEstadoExportacionLineas origenes;
    // One (company id, date) pair per cash-day recalculation request.
    QVector<QPair<int, QDate>> cajas;
};

// Frees a list through Liberar however the test ends.
struct ListaLiberada {
    // Raw pointer to a list created by Lista; the list is given up through Liberar, never delete.
    TQorHistoricoMaestroDetalle *l;
    // Only one ListaLiberada may exist per list, because a copy would run Liberar a second time on
    // the same object. Lista returns it as a prvalue, so C++17 guaranteed copy elision keeps it to
    // one object.
    ~ListaLiberada() { l->Liberar(); }
    // Lets tests write l->Member as if they held the list itself; helpers that take a raw pointer
    // receive l.l.
    TQorHistoricoMaestroDetalle *operator->() const { return l; }
};

// Fixture run once per database driver through TEST_P. Each test starts from tables created in its
// own SetUp, one company, a superuser context and the recording services installed for deletions.
class HistoricoMaestroDetalle : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the schema and the context below use the connection
        // it provides.
        PruebaBaseDatos::SetUp();
        // Every table that any list kind or deletion path touches in these tests, created in every
        // SetUp.
        CrearEsquema({"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas", "tipo_impuestos", "presupuestos",
                      "presupuestos_lineas", "albaranes", "facturas_periodicas", "movimientos_almacenes", "movimientos_almacenes_lineas",
                      "logs", "bloqueos", "empresas", "usuarios", "usuarios_empresas", "parametros", "periodicidades",
                      "articulos", "articulos_stock", "almacenes", "tallas", "colores"});
        contexto.Conexion = Conexion();
        // A superuser sees every company's documents. RestriccionDeEmpresasYVerTodos switches this
        // off to test the per-user company restriction.
        contexto.SuperUsuario = true;
        contexto.idUsuario = Insertar("usuarios", {{"usuario", "ana"}});
        contexto.Impuesto = QStringLiteral("IVA");
        empresa = Insertar("empresas", {{"nombre", "Tienda"}});
        // Installs the recorder as the services object that the deletion calls for origin lines
        // and cash days; TearDown removes it again.
        AsignarServiciosEliminacionDocumento(&servicios);
    }
    void TearDown() override
    {
        // Cleared before the base tear-down because servicios dies with the fixture, and no later
        // deletion must reach a destroyed recorder.
        AsignarServiciosEliminacionDocumento(nullptr);
        PruebaBaseDatos::TearDown();
    }

    // Builds "INSERT INTO <tabla> (<keys>) VALUES (:<keys>)" from the map. Both lists come from
    // the same ordered walk of the map, so column i always matches parameter i. For
    // {"codigo":"F1","ref_empresa":1} on facturas it runs INSERT INTO facturas
    // (codigo,ref_empresa) VALUES (:codigo,:ref_empresa). Table and column names go into the SQL
    // text as they are, so only literal names from the tests are passed.
    int Insertar(const QString &tabla, const QVariantMap &valores, TQorConnection *conexion = nullptr)
    {
        QStringList columnas, parametros;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            columnas << it.key();
            parametros << QLatin1Char(':') + it.key();
        }
        // Runs on the given connection when there is one, which lets another station insert;
        // otherwise it runs on the fixture's connection.
        TQorQuery q(conexion ? conexion : Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
                               QStringLiteral(") VALUES (") + parametros.join(QLatin1Char(',')) + QLatin1Char(')'),
                           valores);
        // Returns the id the insert generated, which the tests keep to locate, link or delete
        // rows.
        return q.UltimoId();
    }

    // Writes a document header for the fixture's company, and through tabla also fills
    // presupuestos, which takes the same columns. The net is stored twice, as formatted text and
    // as a decimal, and the collected amount is half the net. For example, nets 1234.5 and 0.5
    // give collected 617.25 + 0.25, which TotalesPorTipoEnElFrame expects as "617,50".
    int Factura(const QString &codigo, const QString &cliente, double neto, const QDate &fecha = QDate(2024, 3, 10),
                const QString &tabla = QStringLiteral("facturas"))
    {
        return Insertar(tabla, {{"codigo", codigo},
                                {"cliente_nombre", cliente},
                                {"fecha", fecha},
                                {"ref_empresa", empresa},
                                {"importe_neto", FormatearNumero(2, neto)},
                                {"importe_neto_dec", neto},
                                {"importe_cobrado_dec", neto / 2}});
    }

    // Rows written before a list's query stay out of its next refresh.
    void Envejecer(const QString &tabla)
    {
        // The UPDATE has no WHERE, so it ages every row of the table. Call it after inserting the
        // rows meant to look old and before creating the list whose refresh is tested.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET fecha_actualizacion = :f"),
                                               {{QStringLiteral("f"), QStringLiteral("2000-01-01 00:00:00")}});
    }

    ListaLiberada Lista(TMD tipo, TQorParametros *p = nullptr, TQorFrameListado *f = nullptr)
    {
        auto *l = new TQorHistoricoMaestroDetalle(nullptr, p ? p : &contexto, tipo, f ? f : &frame);
        // While the timer is off, totals are computed at once inside EjecutaConsulta and
        // EjecutaFiltros, so tests can read them right away. The totals tests switch the timer
        // back on to exercise the delayed path.
        l->SetDesactivaTimerTotales(true);
        return ListaLiberada{l};
    }

    // Codes of the rows as the list shows them now, after any memory filter and in the current
    // sort order, so a comparison checks both membership and order.
    static QStringList Codigos(TQorHistoricoMaestroDetalle *l)
    {
        QStringList r;
        // The column is looked up by name because positions differ between list kinds.
        const int c = l->Registros->IndiceColumna(QStringLiteral("codigo"));
        for (int f = 0; f < l->Registros->RecordCount(); ++f)
            r << TQorValor(l->Registros->ValorEnFila(f, c)).AsString();
        return r;
    }

    // Returns the first column of the first row as an integer. Besides counts, it reads single
    // values such as seleccionado of one invoice.
    int Contar(const QString &sql)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(sql);
        return q.Campo(0).AsInteger();
    }

    // Stock of one article in one warehouse, or 0 when EjecutaOpen returns false. The last
    // two-station test expects 0 for an article whose stock was never moved.
    double Stock(int articulo, int almacen)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a AND ref_almacen = :b"),
                           {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), almacen}}))
            return 0;
        return q.Campo(0).AsFloat();
    }

    // Shared by every list a test makes through Lista: connection, user, superuser flag and tax
    // name.
    TQorParametros contexto;
    // Filter and total texts keyed by control name. Tests set filter texts here before
    // EjecutaFiltros or EjecutaConsulta, and read here the totals written back.
    TQorValoresFrameListado frame;
    ServiciosDePrueba servicios;
    // Id of the company every Factura belongs to; it stays 0 until SetUp inserts the company.
    int empresa = 0;
};

// ---- set-up, order, computed columns --------------------------------------------

TEST_P(HistoricoMaestroDetalle, OrdenInicialPorTipoYConElInterruptor)
{
    // One expected initial order per case; the switch is a parametros row named
    // ordena_historico_ventas__por_codigo.
    struct Caso {
        TMD tipo;
        bool interruptor;
        const char *columna;
        bool ascendente;
    };
    // Date descending is the default. Recurring invoices sort by date ascending and ignore the
    // switch. With the switch on, sales invoices and purchase delivery notes sort by code, still
    // descending.
    const Caso casos[] = {
        {TMD::wvMDFacturaVenta, false, "fecha", false},       {TMD::wvMDPresupuesto, false, "fecha", false},
        {TMD::wvMDMovimientoAlmacenes, false, "fecha", false}, {TMD::wvMDFacturaPeriodica, false, "fecha", true},
        {TMD::wvMDFacturaVenta, true, "codigo", false},        {TMD::wvMDAlbaranCompra, true, "codigo", false},
        {TMD::wvMDFacturaPeriodica, true, "fecha", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.tipo) << " " << c.interruptor);
        // Each case empties parametros first, so a switch row left by the previous case cannot
        // carry over.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM parametros"));
        if (c.interruptor)
            Insertar("parametros", {{"parametro", "ordena_historico_ventas__por_codigo"}});
        // Each iteration's list is released through Liberar when l goes out of scope at the end of
        // the iteration.
        auto l = Lista(c.tipo);
        EXPECT_EQ(l->SOrdenCampos, QString::fromLatin1(c.columna));
        EXPECT_EQ(l->BOrdenAscendente, c.ascendente);
    }
    // An order list has no header table here. The header name is empty, the lines table is only
    // the suffix, and a query on it throws instead of running.
    auto pedido = Lista(TMD::wvMDPedido);
    EXPECT_EQ(pedido->STabla, QString());
    EXPECT_EQ(pedido->STablaLineas, QStringLiteral("_lineas"));
    EXPECT_THROW(pedido->EjecutaConsulta(-1), EQorExcepcion);

    // Rows of one date keep the id as their second key, in the same direction.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM parametros"));
    // Inserted in this order, the ids rise F3 < F1 < F2. Date descending puts the two 5 January
    // rows first, and their tie is broken by id descending (F2 before F1); F3 from 3 January comes
    // last.
    Factura("F3", "A", 1, QDate(2024, 1, 3));
    Factura("F1", "B", 1, QDate(2024, 1, 5));
    Factura("F2", "C", 1, QDate(2024, 1, 5));
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    EXPECT_EQ(Codigos(l.l), (QStringList{"F2", "F1", "F3"}));
    // A grid's header sorts through the list's model.
    TQorModeloHistoricos modelo(l.l);
    modelo.sort(l->Registros->IndiceColumna(QStringLiteral("codigo")), Qt::AscendingOrder);
    // Ascending by code now: F1, F2, F3.
    EXPECT_EQ(Codigos(l.l), (QStringList{"F1", "F2", "F3"}));
    EXPECT_EQ(l->SOrdenCampos, QStringLiteral("codigo"));
    EXPECT_EQ(modelo.data(modelo.index(0, l->Registros->IndiceColumna(QStringLiteral("codigo")))).toString(), QStringLiteral("F1"));
    // IdEnFila maps a view row to its document id; a positive id shows that row 0 holds a real
    // document.
    EXPECT_GT(modelo.IdEnFila(0), 0);
}

TEST_P(HistoricoMaestroDetalle, ColumnasCalculadasYFilaActual)
{
    // Worked against the first test's table. cobrado 2 with 05/03/2017 prints the date. exportado
    // 3 is outside the mapping and prints empty. autorizado 0 prints PENDIENTE, and vencimiento 1
    // prints the due date 01/02/2024. The periodicity id is shown through its description.
    const int periodicidad = Insertar("periodicidades", {{"descripcion", "Mensual"}});
    Insertar("facturas_periodicas", {{"codigo", "P1"}, {"ref_empresa", empresa}, {"fecha", QDate(2024, 1, 1)},
                                     {"periodicidad", periodicidad}, {"cobrado", 2}, {"fecha_cobro", QDate(2017, 3, 5)},
                                     {"exportado", 3}, {"autorizado", 0}, {"vencimiento", 1},
                                     {"fecha_vencimiento", QDate(2024, 2, 1)}});
    auto l = Lista(TMD::wvMDFacturaPeriodica);
    l->EjecutaConsulta(-1);
    ASSERT_EQ(l->Registros->RecordCount(), 1);
    EXPECT_EQ(l->Campos->Descripcion_Situacion(), QStringLiteral("Mensual"));
    EXPECT_EQ(l->Campos->Descripcion_FechaCobro(), QStringLiteral("05/03/2017"));
    EXPECT_EQ(l->Campos->Descripcion_Exportado(), QString());
    EXPECT_EQ(l->Campos->Descripcion_Autorizado(), QStringLiteral("PENDIENTE"));
    EXPECT_EQ(l->Campos->Descripcion_FechaVencimiento(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(l->Campos->Codigo(), QStringLiteral("P1"));

    // The current row is kept across a query while it is still there.
    const int a = Factura("A", "x", 1, QDate(2024, 1, 1));
    const int b = Factura("B", "y", 1, QDate(2024, 1, 2));
    auto f = Lista(TMD::wvMDFacturaVenta);
    f->EjecutaConsulta(-1);
    // Locate moves the current row to a, and the second query must keep it there while the row
    // still exists.
    f->Registros->Locate(QStringLiteral("id"), a);
    f->EjecutaConsulta(-1);
    EXPECT_EQ(f->Campos->Id(), a);
    // Once a is deleted outside the list, the next query cannot keep it, and the current row lands
    // on b, the only row left.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM facturas WHERE id = :id"), {{QStringLiteral("id"), a}});
    f->EjecutaConsulta(-1);
    EXPECT_EQ(f->Campos->Id(), b);
}

TEST_P(HistoricoMaestroDetalle, LaCargaEnPartesDaLasMismasFilas)
{
    // 57 rows whose codes repeat every 7 and dates every 9, so the sort meets many ties that only
    // the id breaks. The guillemets in the description check that non-ASCII text comes through
    // both loads alike.
    for (int i = 0; i < 57; ++i)
        Insertar("facturas", {{"codigo", QStringLiteral("F%1").arg(i % 7)}, {"ref_empresa", empresa}, {"cobrado", i % 3},
                              {"fecha_cobro", QDate(2024, 2, 1 + i % 20)}, {"fecha", QDate(2024, 1, 1 + i % 9)},
                              {"descripcion_cabecera", QStringLiteral("Pedido «%1»").arg(i)}});
    // Serializes every cell of every row in row order, so any difference in value, column or order
    // between the two loads shows as a mismatch.
    const auto filas = [](TQorHistoricoMaestroDetalle *l) {
        QStringList r;
        for (int f = 0; f < l->Registros->RecordCount(); ++f) {
            QStringList celdas;
            for (int c = 0; c < l->Registros->FieldCount(); ++c)
                celdas << TQorValor(l->Registros->ValorEnFila(f, c)).AsString();
            r << celdas.join(QLatin1Char('|'));
        }
        return r;
    };
    auto enUnaParte = Lista(TMD::wvMDFacturaVenta);
    // 0 keeps the single read, which serves as the reference.
    enUnaParte->FilasCargaEnParalelo = 0;
    enUnaParte->EjecutaConsulta(-1);
    auto enPartes = Lista(TMD::wvMDFacturaVenta);
    enPartes->FilasCargaEnParalelo = 1;   // a server's rows are read in parts at once
    enPartes->EjecutaConsulta(-1);
    ASSERT_EQ(enPartes->Registros->RecordCount(), 57);
    EXPECT_EQ(filas(enPartes.l), filas(enUnaParte.l));
    // Both loads must also settle on the same current row.
    EXPECT_EQ(enPartes->Campos->Id(), enUnaParte->Campos->Id());
}

// ---- filters ---------------------------------------------------------------------

TEST_P(HistoricoMaestroDetalle, GruposDeDosEstadosYFiltrosEnMemoria)
{
    // One invoice for each of states 0, 1 and 2, dated 1 to 3 January, so date descending lists
    // C2, C1, C0.
    for (int cobrado : {0, 1, 2})
        Insertar("facturas", {{"codigo", QStringLiteral("C%1").arg(cobrado)}, {"ref_empresa", empresa}, {"cobrado", cobrado},
                              {"fecha", QDate(2024, 1, 1 + cobrado)}});
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    // Two frame entries for the same column, cobrado and cobrado_2, join into one OR group rather
    // than two conditions that must both hold.
    frame.AsignarTexto(QStringLiteral("cobrado"), QStringLiteral("0"));
    frame.AsignarTexto(QStringLiteral("cobrado_2"), QStringLiteral("2"));
    l->EjecutaFiltros(true);
    EXPECT_EQ(l->Registros->Filter(), QStringLiteral("(cobrado = 0 OR cobrado = 2)"));
    // C2 and C0 stay, in the list's date-descending order, and the footer counts the two visible
    // rows.
    EXPECT_EQ(Codigos(l.l), (QStringList{"C2", "C0"}));
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("2"));
    // The totals query writes the same group in SQL, a NULL read as the
    // memory filter reads it (zero).
    EXPECT_TRUE(l->SQL_Filtros_Sumatorios.contains(
        QStringLiteral(" AND (IFNULL(facturas.cobrado,0) = :flt_16_0 OR IFNULL(facturas.cobrado,0) = :flt_16_1)")))
        << l->SQL_Filtros_Sumatorios.toStdString();
    // Clearing the text is paired with switching the flag off, and then only the second member of
    // the group remains.
    frame.Quitar(QStringLiteral("cobrado"));
    l->Filtros->SetFiltrarPorCobrado(false);
    l->EjecutaFiltros(true);
    EXPECT_EQ(l->Registros->Filter(), QStringLiteral("(cobrado = 2)"));

    // The export group goes into the SQL.
    frame.Quitar(QStringLiteral("cobrado_2"));
    l->Filtros->SetFiltrarPorCobrado_2(false);
    frame.AsignarTexto(QStringLiteral("exportado"), QStringLiteral("0"));
    l->EjecutaConsulta(-1);
    EXPECT_EQ(l->Registros->RecordCount(), 3);
    frame.AsignarTexto(QStringLiteral("exportado"), QStringLiteral("5"));
    l->EjecutaConsulta(-1);
    EXPECT_EQ(l->Registros->RecordCount(), 0);
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("0"));
}

TEST_P(HistoricoMaestroDetalle, TextoHostilEncuentraLoMismoEnFilasYTotales)
{
    // Each name holds a character with meaning in SQL or in LIKE patterns. "100 algodón" and "abc"
    // would be caught wrongly if % or _ acted as wildcards, since either alone as a pattern
    // matches every name.
    const QStringList clientes = {"O'Brien", "100% algodón", "a_b", "c\\d", "' OR 1=1 --", "Normal", "abc", "100 algodón"};
    for (int i = 0; i < clientes.size(); ++i)
        Factura(QStringLiteral("F%1").arg(i), clientes.at(i), 10 + i);
    struct Caso {
        const char *texto;
        QStringList esperados;
    };
    // Expected matches per search text. The quote finds both names that contain it. Each wildcard
    // character finds only the name that holds it literally. "o'b" finds O'Brien regardless of
    // case, and "zz" finds nothing.
    const Caso casos[] = {
        {"'", {"O'Brien", "' OR 1=1 --"}}, {"%", {"100% algodón"}},    {"_", {"a_b"}},
        {"\\", {"c\\d"}},                  {"' OR 1=1 --", {"' OR 1=1 --"}}, {"o'b", {"O'Brien"}},
        {"zz", {}},
    };
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    // The same cases run once through the memory filter and once through the SQL of a new query;
    // rows and count totals must agree in both passes.
    for (bool enMemoria : {true, false}) {
        // Moves the client name filter between the memory filter and the query for this pass.
        l->Filtros->AsignarComoFiltroInterno(enMemoria, QStringLiteral("cliente_nombre"));
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << c.texto << (enMemoria ? " en memoria" : " en SQL"));
            frame.AsignarTexto(QStringLiteral("cliente_nombre"), QString::fromUtf8(c.texto));
            if (enMemoria)
                l->EjecutaFiltros(true);
            else
                l->EjecutaConsulta(-1);
            QStringList vistos;
            const int col = l->Registros->IndiceColumna(QStringLiteral("cliente_nombre"));
            for (int f = 0; f < l->Registros->RecordCount(); ++f)
                vistos << TQorValor(l->Registros->ValorEnFila(f, col)).AsString();
            vistos.sort();
            QStringList esperados = c.esperados;
            esperados.sort();
            EXPECT_EQ(vistos, esperados);
            // The footer count comes from the totals query, so it must treat the text exactly as
            // the rows did.
            EXPECT_EQ(l->TotalRegistros(), QString::number(esperados.size()));
        }
    }
    // None of the texts changed the table: all eight invoices are still there.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), clientes.size());

    // The receipt number filter joins the receipts it filters on (rows and totals).
    frame.Quitar(QStringLiteral("cliente_nombre"));
    l->Filtros->SetFiltrarPorCliente_Nombre(false);
    TQorQuery q(Conexion());
    // F0 is the first invoice created, with net 10 (10 + i for i = 0).
    q.EjecutaOpen(QStringLiteral("SELECT id FROM facturas WHERE codigo = 'F0'"));
    const int f0 = q.Campo(0).AsInteger();
    // Both receipts of F0 contain "1' --". A plain join would list F0 twice and double its net,
    // yet the test expects one row, a count of 1 and a net of 10,00.
    Insertar("facturas_recibos", {{"ref_cabecera", f0}, {"numero_documento", "R-1' --"}, {"cobrado", 1}});
    Insertar("facturas_recibos", {{"ref_cabecera", f0}, {"numero_documento", "R-1' -- bis"}, {"cobrado", 1}});
    frame.AsignarTexto(QStringLiteral("numero_documento"), QStringLiteral("1' --"));
    frame.AsignarTexto(QStringLiteral("cobrado"), QStringLiteral("0"));   // a header column also named in the receipts
    // The invoices' own cobrado was never set and reads as 0, while both receipts hold 1. F0 still
    // has to show, so the filter must apply to the header's column and not to the receipts'.
    l->EjecutaConsulta(-1);
    EXPECT_EQ(Codigos(l.l), QStringList{"F0"});
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("1"));
    EXPECT_EQ(l->TotalImporte_Neto(), QStringLiteral("10,00"));
}

TEST_P(HistoricoMaestroDetalle, RestriccionDeEmpresasYVerTodos)
{
    // A second company with one invoice, G1, that the user is not linked to.
    const int otra = Insertar("empresas", {{"nombre", "Otra"}});
    Factura("F1", "a", 1);
    Insertar("facturas", {{"codigo", "G1"}, {"ref_empresa", otra}, {"fecha", QDate(2024, 1, 1)}});
    // Without superuser rights, only companies linked to this user in usuarios_empresas are shown,
    // so G1 is left out of the rows and the count.
    contexto.SuperUsuario = false;
    Insertar("usuarios_empresas", {{"ref_usuario", contexto.idUsuario}, {"ref_empresa", empresa}});
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    EXPECT_EQ(Codigos(l.l), QStringList{"F1"});
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("1"));

    // An active company filter replaces the restriction and survives VerTodos.
    l->Filtros->SetRef_Empresa(otra);
    // Choosing the other company explicitly replaces the user restriction, so G1 shows. VerTodos
    // then clears the code filter, both its flag and its frame text, but leaves the company filter
    // on.
    l->Filtros->SetFiltrarPorRef_Empresa(true);
    frame.AsignarTexto(QStringLiteral("codigo"), QStringLiteral("zz"));
    l->VerTodos();
    EXPECT_EQ(Codigos(l.l), QStringList{"G1"});
    EXPECT_TRUE(l->Filtros->FiltrarPorRef_Empresa());
    EXPECT_FALSE(l->Filtros->FiltrarPorCodigo());
    EXPECT_EQ(frame.Texto(QStringLiteral("codigo")), QString());
}

// ---- marking -----------------------------------------------------------------------

TEST_P(HistoricoMaestroDetalle, SoloSeMarcanLasFilasVisiblesYSeEnvianLasMarcadas)
{
    // "Mesa" and "Mesilla" contain "mes" regardless of case; "Silla" does not.
    Factura("F1", "Mesa", 1);
    Factura("F2", "Silla", 1);
    Factura("F3", "Mesilla", 1);
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    // Nothing is marked yet, so the send refuses with this message and writes nothing.
    EXPECT_EQ(l->MarcarComoEnviadas(true, QDate(2024, 5, 1)), QStringLiteral("No tiene facturas seleccionadas\n"));

    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QStringLiteral("mes"));
    l->EjecutaFiltros(true);
    // Marking acts only on the rows visible under the filter, F1 and F3; clearing the filter
    // afterwards brings F2 back unmarked.
    l->MarcarTodosLosRegistros(true);
    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QString());
    l->EjecutaFiltros(true);
    QStringList marcados;
    const int cs = l->Registros->IndiceColumna(QStringLiteral("seleccionado"));
    const int cc = l->Registros->IndiceColumna(QStringLiteral("codigo"));
    for (int f = 0; f < l->Registros->RecordCount(); ++f)
        if (TQorValor(l->Registros->ValorEnFila(f, cs)).AsInteger() == 1)
            marcados << TQorValor(l->Registros->ValorEnFila(f, cc)).AsString();
    marcados.sort();
    EXPECT_EQ(marcados, (QStringList{"F1", "F3"}));
    // Until sent, the marks live only in the loaded rows; the table's seleccionado column stays 0
    // everywhere.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas WHERE seleccionado = 1")), 0);   // memory only

    // An empty return means success. Each marked invoice gets enviado = 1 and the given send date,
    // while F2, unmarked, gets neither.
    EXPECT_EQ(l->MarcarComoEnviadas(true, QDate(2024, 5, 1)), QString());
    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT codigo, enviado, fecha_envio FROM facturas ORDER BY codigo"));
    QStringList enviados;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("enviado")).AsInteger() == 1 &&
            q.FieldByName(QStringLiteral("fecha_envio")).AsDate() == QDate(2024, 5, 1))
            enviados << q.FieldByName(QStringLiteral("codigo")).AsString();
    EXPECT_EQ(enviados, (QStringList{"F1", "F3"}));

    // A toggle writes to the kind's header table and to the row.
    l->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("F2"));
    // Each call flips the mark on the current row, writing the same value to facturas and to the
    // loaded row; the second call flips it back to 0.
    l->MarcarComoSeleccionada(QStringLiteral("seleccionado"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT seleccionado FROM facturas WHERE codigo = 'F2'")), 1);
    EXPECT_EQ(l->Campos->Seleccionado(), 1);
    l->MarcarComoSeleccionada(QStringLiteral("seleccionado"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT seleccionado FROM facturas WHERE codigo = 'F2'")), 0);
    // The argument must be a bare column name; one carrying more SQL after it is refused with an
    // exception.
    EXPECT_THROW(l->MarcarComoSeleccionada(QStringLiteral("seleccionado = 1, codigo")), EQorExcepcion);
    // Only the mark: another integer column of the header is never written.
    for (const char *otra : {"enviado", "ref_cliente", "exportado"}) {
        SCOPED_TRACE(otra);
        EXPECT_THROW(l->MarcarComoSeleccionada(QString::fromLatin1(otra)), EQorExcepcion);
    }
    // After all the refused calls, F2's enviado is still 0.
    EXPECT_EQ(Contar(QStringLiteral("SELECT enviado FROM facturas WHERE codigo = 'F2'")), 0);
}

// A commit that does not go through is reported, never passed off as done.
TEST_P(HistoricoMaestroDetalle, MarcarComoEnviadasCuentaQueNoSeConfirmo)
{
    // A single invoice, marked so that the send has work to do inside the doomed transaction.
    Factura("F1", "Mesa", 1);
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    l->MarcarTodosLosRegistros(true);
    QString texto;
    {
        // The connection's transaction is already doomed: its commit fails.
        TQorTransaccion exterior(Conexion());
        { TQorTransaccion abandonada(Conexion()); }
        // The send runs inside the outer transaction, whose commit cannot go through. The returned
        // text must say so instead of being empty.
        texto = l->MarcarComoEnviadas(true, QDate(2024, 5, 1));
    }
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No se han podido confirmar los cambios en la base de datos"))) << texto.toStdString();
    // Once both scopes have closed, no invoice has enviado = 1, so nothing of the send stayed.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas WHERE enviado = 1")), 0);
}

// ---- refresh -------------------------------------------------------------------------

TEST_P(HistoricoMaestroDetalle, TreintaCambiosSeFusionanTreintaYUnoConsultanDeNuevo)
{
    // Worked example. For 30, the update below hits codes under "F30", F00 to F29, thirty rows
    // that are merged into the loaded ones. For 31, it hits F00 to F30, and the list queries again
    // in full.
    for (int cambios : {30, 31}) {
        SCOPED_TRACE(cambios);
        // Each pass starts from an empty table, so the previous pass's codes cannot mix in.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM facturas"));
        // Zero-padded codes so that "<" compares them in number order, for example "F09" < "F10".
        for (int i = 0; i < 40; ++i)
            Factura(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("c"), 1);
        Envejecer(QStringLiteral("facturas"));
        auto l = Lista(TMD::wvMDFacturaVenta);
        l->EjecutaConsulta(-1);
        // Only a full query finds a document whose change time is old.
        Factura(QStringLiteral("OCULTA"), QStringLiteral("c"), 1);
        // OCULTA only tells the two paths apart: it must be present after 31 changes and absent
        // after 30.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET fecha_actualizacion = :f WHERE codigo = 'OCULTA'"),
                                               {{QStringLiteral("f"), QStringLiteral("2000-01-01 00:00:00")}});
        // The test relies on this update counting as a change for the refresh; the bound code is
        // "F30" or "F31".
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET cliente_nombre = 'cambiado' WHERE codigo < :c"),
                                               {{QStringLiteral("c"), QStringLiteral("F%1").arg(cambios, 2, 10, QLatin1Char('0'))}});
        l->ActualizaConsulta();
        QStringList codigos = Codigos(l.l);
        EXPECT_EQ(codigos.contains(QStringLiteral("OCULTA")), cambios == 31);
        // Merging must replace changed rows, never add them a second time, so removeDuplicates
        // finds none.
        EXPECT_EQ(codigos.removeDuplicates(), 0);
        l->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("F00"));
        // F00 is in the changed range for both counts, so either path shows its new name.
        EXPECT_EQ(l->Registros->FieldByName(QStringLiteral("cliente_nombre")).AsString(), QStringLiteral("cambiado"));
    }
}

// A recurring invoice saved with a periodicity the list had not shown
// before (made, or renamed, after its load) shows its description as soon
// as the list is refreshed.
TEST_P(HistoricoMaestroDetalle, LaPeriodicidadDeUnaFilaRefrescadaSeLeeDeNuevo)
{
    // The list loads P1 with "Mensual" and an aged change time, before the second periodicity
    // exists.
    const int mensual = Insertar("periodicidades", {{"descripcion", "Mensual"}});
    Insertar("facturas_periodicas", {{"codigo", "P1"}, {"ref_empresa", empresa}, {"fecha", QDate(2024, 1, 1)},
                                     {"periodicidad", mensual}});
    Envejecer(QStringLiteral("facturas_periodicas"));
    auto l = Lista(TMD::wvMDFacturaPeriodica);
    l->EjecutaConsulta(-1);
    ASSERT_EQ(l->Registros->RecordCount(), 1);
    EXPECT_EQ(l->Campos->Descripcion_Situacion(), QStringLiteral("Mensual"));

    // Both the periodicity and the invoice are created after the load, and the refreshed row must
    // still carry the new description.
    const int trimestral = Insertar("periodicidades", {{"descripcion", "Trimestral"}});
    const int nueva = Insertar("facturas_periodicas", {{"codigo", "P2"}, {"ref_empresa", empresa}, {"fecha", QDate(2024, 1, 2)},
                                                       {"periodicidad", trimestral}});
    l->ActualizaConsulta();
    ASSERT_TRUE(l->Registros->Locate(QStringLiteral("id"), nueva));
    EXPECT_EQ(l->Registros->FieldByName(QStringLiteral("calc_descripcion_situacion")).AsString(), QStringLiteral("Trimestral"));

    // Renamed, and a document of it saved again: the new name.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE periodicidades SET descripcion = 'Cada mes' WHERE id = :id"),
                                           {{QStringLiteral("id"), mensual}});
    // P1's change time is set a minute ahead so that the refresh treats it as changed after the
    // rename; it must then show "Cada mes".
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas_periodicas SET fecha_actualizacion = :f "
                                                          "WHERE codigo = 'P1'"),
                                           {{QStringLiteral("f"), QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
    l->ActualizaConsulta();
    ASSERT_TRUE(l->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("P1")));
    EXPECT_EQ(l->Registros->FieldByName(QStringLiteral("calc_descripcion_situacion")).AsString(), QStringLiteral("Cada mes"));
}

// Three quotations dated 1 to 3 January, aged so that the refresh here only sees what the other
// station does.
TEST_P(HistoricoMaestroDetalle, UnDocumentoEliminadoEnOtroPuestoDesapareceAlRefrescar)
{
    const int a = Factura("P1", "Mesa", 1, QDate(2024, 1, 1), QStringLiteral("presupuestos"));
    Factura("P2", "Silla", 1, QDate(2024, 1, 2), QStringLiteral("presupuestos"));
    const int c = Factura("P3", "Banco", 1, QDate(2024, 1, 3), QStringLiteral("presupuestos"));
    Envejecer(QStringLiteral("presupuestos"));

    // The other station gets its own connection, context and frame, as a second client would.
    std::unique_ptr<TQorConnection> otraConexion(NuevaConexion());
    otraConexion->Open();
    TQorParametros otroPuesto;
    otroPuesto.Conexion = otraConexion.get();
    otroPuesto.SuperUsuario = true;
    otroPuesto.idUsuario = contexto.idUsuario;
    TQorValoresFrameListado otroFrame;

    auto aqui = Lista(TMD::wvMDPresupuesto);
    aqui->EjecutaConsulta(-1);
    ASSERT_EQ(aqui->Registros->RecordCount(), 3);
    aqui->ActualizaConsulta();   // nothing changed: nothing merged
    EXPECT_EQ(Codigos(aqui.l), (QStringList{"P3", "P2", "P1"}));

    {
        // The other station's list lives only inside this block and is released before the refresh
        // here.
        auto alli = Lista(TMD::wvMDPresupuesto, &otroPuesto, &otroFrame);
        alli->EjecutaConsulta(-1);
        alli->Registros->Locate(QStringLiteral("id"), a);
        // It deletes P1 through its list, then renames P3's client on its own connection.
        EXPECT_EQ(alli->EliminarRegistro(false), QString());
        TQorQuery(otraConexion.get())
            .EjecutarConsulta(QStringLiteral("UPDATE presupuestos SET cliente_nombre = 'Banco largo' WHERE id = :id"),
                              {{QStringLiteral("id"), c}});
    }
    // The refresh here drops P1 and picks up P3's new client name. P3, dated last, is the current
    // row, so Campos reads "Banco largo".
    aqui->ActualizaConsulta();
    EXPECT_EQ(Codigos(aqui.l), (QStringList{"P3", "P2"}));
    EXPECT_EQ(aqui->Campos->Cliente_Nombre(), QStringLiteral("Banco largo"));
}

// ---- totals and the printed listing ---------------------------------------------------

// What prints a list reads its final totals: the timer's pending work and
// the statement on its own thread are done, or waited for, at once (no event
// loop runs) and give the figures of the rows listed.
TEST_P(HistoricoMaestroDetalle, LosTotalesFinalesNoEsperanAlTemporizadorNiAlHilo)
{
    // Nets 1234.5 and 0.5 sum to 1235.00, printed "1.235,00" with dots grouping thousands and a
    // comma before the cents.
    Factura("F1", "a", 1234.5);
    Factura("F2", "b", 0.5);
    // Runs once with the totals statement on the calling thread and once in the background.
    for (bool segundoPlano : {false, true}) {
        SCOPED_TRACE(segundoPlano);
        // Each pass resets these frame texts, because the previous pass left a client filter and a
        // total in them.
        frame.AsignarTexto(QStringLiteral("cliente_nombre"), QString());
        frame.AsignarTexto(QStringLiteral("edTotalImporteNeto"), QString());
        auto l = Lista(TMD::wvMDFacturaVenta);
        l->SetTotalesEnSegundoPlano(segundoPlano);
        // With the timer on, EjecutaConsulta leaves the totals for later, and TotalesPendientes
        // reports them.
        l->SetDesactivaTimerTotales(false);
        l->EjecutaConsulta(-1);
        ASSERT_TRUE(l->TotalesPendientes());   // the timer is armed
        // TotalesFinales computes at once what the timer would have computed, and writes the
        // frame's total field too.
        l->TotalesFinales();
        EXPECT_FALSE(l->TotalesPendientes());
        EXPECT_EQ(l->TotalImporte_Neto(), QStringLiteral("1.235,00"));
        EXPECT_EQ(l->TotalRegistros(), QStringLiteral("2"));
        EXPECT_EQ(frame.Texto(QStringLiteral("edTotalImporteNeto")), QStringLiteral("1.235,00"));

        // Computed at once: on a thread of its own, still under way.
        l->SetDesactivaTimerTotales(true);
        frame.AsignarTexto(QStringLiteral("cliente_nombre"), QStringLiteral("b"));
        l->EjecutaFiltros(true);
        // In the background case the totals are still running when EjecutaFiltros returns;
        // otherwise they are already done.
        EXPECT_EQ(l->TotalesPendientes(), segundoPlano);
        // TotalesFinales waits for that statement and returns a reference to the list's own
        // Totales.
        const TListaCamposTotales &totales = l->TotalesFinales();
        EXPECT_EQ(&totales, &l->Totales);
        EXPECT_FALSE(l->TotalesPendientes());
        EXPECT_EQ(l->TotalRegistros(), QStringLiteral("1"));
        EXPECT_EQ(l->TotalImporte_Neto(), QStringLiteral("0,50"));
        // The thread's answer, already on its way, is not given again.
        frame.AsignarTexto(QStringLiteral("edTotalImporteNeto"), QString());
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.Texto(QStringLiteral("edTotalImporteNeto")), QString());
    }
}

// Same nets as above; the collected amounts are their halves, 617.25 + 0.25 = 617.50.
TEST_P(HistoricoMaestroDetalle, TotalesPorTipoEnElFrame)
{
    Factura("F1", "a", 1234.5);
    Factura("F2", "b", 0.5);
    frame.AsignarTexto(QStringLiteral("edTotalImporteNeto"), QString());
    frame.AsignarTexto(QStringLiteral("EdTotalRegistros"), QString());
    auto l = Lista(TMD::wvMDFacturaVenta);
    // A sales invoice list carries sixteen total fields, read back through accessors such as
    // TotalImporte_Neto.
    EXPECT_EQ(l->Totales.size(), 16);
    l->EjecutaConsulta(-1);
    EXPECT_EQ(l->TotalImporte_Neto(), QStringLiteral("1.235,00"));
    EXPECT_EQ(l->TotalImporte_Cobrado(), QStringLiteral("617,50"));
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("2"));
    // This kind leaves TotalImporte_Neto1 empty.
    EXPECT_EQ(l->TotalImporte_Neto1(), QString());
    // The totals reach the frame under these two control names, spelled as they are.
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalImporteNeto")), QStringLiteral("1.235,00"));
    EXPECT_EQ(frame.Texto(QStringLiteral("EdTotalRegistros")), QStringLiteral("2"));

    // Through the timer: a burst of filter changes computes them once, later.
    l->SetDesactivaTimerTotales(false);
    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QStringLiteral("b"));
    l->EjecutaFiltros(true);
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("2"));
    EXPECT_TRUE(l->TimerCargaCamposLinea->isActive());
    // Interval 0 makes the timer fire on the next event pass. The loop then allows up to 50 passes
    // of 20 ms, about a second, for the totals to finish.
    l->TimerCargaCamposLinea->setInterval(0);
    QCoreApplication::processEvents();
    for (int i = 0; i < 50 && l->TimerCargaCamposLinea->isActive(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Only F2, net 0.50, is counted now.
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("1"));
    EXPECT_EQ(l->TotalImporte_Neto(), QStringLiteral("0,50"));

    struct Caso {
        TMD tipo;
        int totales;   // additional totals + the record count
    };
    // Expected total fields per kind, the record count included; an order list has only the count.
    for (const Caso &c : {Caso{TMD::wvMDParteTrabajo, 6}, Caso{TMD::wvMDAlbaranCompra, 3}, Caso{TMD::wvMDGastoPeriodico, 3},
                          Caso{TMD::wvMDPedido, 1}, Caso{TMD::wvMDMovimientoAlmacenes, 16}}) {
        auto otra = Lista(c.tipo);
        EXPECT_EQ(otra->Totales.size(), c.totales) << static_cast<int>(c.tipo);
    }
}

// Past 2^53 cents a sum read back as a double has lost its cent (ten nets of
// 9.999.999.999.999,99 and one of 0,01 read ...999,90 or ...999,92): the
// footer adds the cents as integers and reads them so, on both databases.
TEST_P(HistoricoMaestroDetalle, UnTotalPasadoDosALaCincuentaYTresCentimosEsExacto)
{
    // Worked in cents: each net is 999 999 999 999 999 cents, and ten of them plus 1 make 9 999
    // 999 999 999 991. That is past 2^53 = 9 007 199 254 740 992, where doubles are spaced 2
    // apart, so an odd number of cents cannot be held exactly.
    for (int i = 0; i < 10; ++i)
        Factura(QStringLiteral("F%1").arg(i), QStringLiteral("a"), 9999999999999.99);
    Factura(QStringLiteral("F10"), QStringLiteral("b"), 0.01);
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    // Printed with dots every three digits and a comma before the cents; the final 1 is exactly
    // the cent a double sum loses.
    EXPECT_EQ(l->TotalImporte_Neto(), QStringLiteral("99.999.999.999.999,91"));
    EXPECT_EQ(l->TotalRegistros(), QStringLiteral("11"));
}

TEST_P(HistoricoMaestroDetalle, ListadoImpresoPorTipo)
{
    // Print attributes of one column of one kind: its position in the printed listing, its title,
    // its width and its alignment.
    struct Columna {
        TMD tipo;
        const char *columna;
        int posicion;
        const char *titulo;
        double ancho;
        TQorAlineado alineado;
    };
    // The same column can differ per kind. importe_iva is titled "Importe IVA" for invoices and
    // "Imp. IVA" for quotations. The collected column is centred for sales invoices, right-aligned
    // for sales delivery notes, and titled "Pagado" for purchase invoices.
    const Columna casos[] = {
        {TMD::wvMDFacturaVenta, "fecha", 1, "Fecha", 25, TQorAlineado::wvCentro},
        {TMD::wvMDFacturaVenta, "importe_iva", 5, "Importe IVA", 20, TQorAlineado::wvDerecha},
        {TMD::wvMDFacturaVenta, "calc_fechacobro", 7, "Cobrado", 25, TQorAlineado::wvCentro},
        {TMD::wvMDPresupuesto, "importe_iva", 5, "Imp. IVA", 20, TQorAlineado::wvDerecha},
        {TMD::wvMDPresupuesto, "calc_desc_autorizado", 7, "Autorizado", 25, TQorAlineado::wvCentro},
        {TMD::wvMDPresupuesto, "calc_descripcion_exportado", 9, "Exportado", 25, TQorAlineado::wvCentro},
        {TMD::wvMDAlbaranVenta, "calc_fechacobro", 7, "Cobrado", 25, TQorAlineado::wvDerecha},
        {TMD::wvMDFacturaPeriodica, "fecha", 2, "Prox. Fac.", 30, TQorAlineado::wvCentro},
        {TMD::wvMDFacturaPeriodica, "calc_descripcion_situacion", 1, "Periodicidad", 30, TQorAlineado::wvIzquierda},
        {TMD::wvMDGastoPeriodico, "fecha", 2, "Prox. Gasto", 30, TQorAlineado::wvCentro},
        {TMD::wvMDGastoPeriodico, "proveedor_nombre", 5, "Proveedor", 40, TQorAlineado::wvIzquierda},
        {TMD::wvMDFacturaCompra, "calc_fechacobro", 7, "Pagado", 25, TQorAlineado::wvCentro},
        {TMD::wvMDMovimientoAlmacenes, "descripcion_almacen_destino", 4, "Destino", 40, TQorAlineado::wvIzquierda},
        {TMD::wvMDMovimientoAlmacenes, "importe_neto", 7, "Importe Neto", 25, TQorAlineado::wvDerecha},
    };
    for (const Columna &c : casos) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.tipo) << " " << c.columna);
        auto l = Lista(c.tipo);
        // Finds the column by its field name; the ASSERT stops this case if the kind lacks it.
        const auto it = std::find_if(l->Campos->ListaCampos.cbegin(), l->Campos->ListaCampos.cend(),
                                     [&](PQorCampo campo) { return campo->SCampo == QLatin1String(c.columna); });
        ASSERT_NE(it, l->Campos->ListaCampos.cend());
        EXPECT_TRUE((*it)->BImprimir);
        EXPECT_EQ((*it)->IColumna, c.posicion);
        EXPECT_EQ((*it)->SDescCol, QString::fromUtf8(c.titulo));
        EXPECT_EQ((*it)->IAnchoCol, c.ancho);
        EXPECT_EQ((*it)->TAlineado, c.alineado);
    }
    // Counts the columns marked for print and renders each printed total as column:alias:title
    // followed by its suffix, so one comparison checks position, source field and text.
    const auto impresas = [this](TMD tipo) {
        auto l = Lista(tipo);
        int columnas = 0;
        for (PQorCampo c : l->Campos->ListaCampos)
            columnas += c->BImprimir ? 1 : 0;
        QStringList totales;
        for (const TQorCampoTotal &t : l->Totales)
            if (t.BImprimir)
                totales << QStringLiteral("%1:%2:%3%4").arg(t.IColumna).arg(t.SAlias, t.SDescCol, t.SValorSufijo);
        return std::make_pair(columnas, totales);
    };
    EXPECT_EQ(impresas(TMD::wvMDFacturaVenta),
              std::make_pair(7, QStringList{"1:importe_neto_dec:Total Importe €", "2:importe_cobrado_dec:Total Cobrado €"}));
    // Work reports print no columns but two totals; stock movements print seven columns and no
    // totals.
    EXPECT_EQ(impresas(TMD::wvMDParteTrabajo),
              std::make_pair(0, QStringList{"1:importe_bruto_dec:Total Importe €", "2:importe_exportado_dec:Total Exportado"}));
    EXPECT_EQ(impresas(TMD::wvMDFacturaCompra),
              std::make_pair(7, QStringList{"1:importe_neto_dec:Total Importe €", "2:importe_cobrado_dec:Total Cobrado"}));
    EXPECT_EQ(impresas(TMD::wvMDMovimientoAlmacenes), std::make_pair(7, QStringList{}));
    EXPECT_EQ(impresas(TMD::wvMDPresupuesto), std::make_pair(9, QStringList{"1:importe_neto_dec:Total Importe €"}));
}

// ---- deletion --------------------------------------------------------------------------

TEST_P(HistoricoMaestroDetalle, NegativasDeEliminacionConSusTextos)
{
    // With no rows loaded there is no current document, so the deletion refuses with this text.
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    EXPECT_EQ(l->EliminarRegistro(true), QStringLiteral("Debe de seleccionar un registro"));

    const int exportada = Factura("F-EXP", "a", 1, QDate(2024, 1, 1));
    const int cobrada = Factura("F-COB", "b", 1, QDate(2024, 1, 2));
    const int abierta = Factura("F-ABI", "c", 1, QDate(2024, 1, 3));
    // The list is loaded before the states change, so its rows still show both invoices as open.
    l->EjecutaConsulta(-1);
    // The states that refuse are read from the database, not from the rows loaded.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET exportado = 1 WHERE id = :id"),
                                           {{QStringLiteral("id"), exportada}});
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET cobrado = 2 WHERE id = :id"),
                                           {{QStringLiteral("id"), cobrada}});
    l->Registros->Locate(QStringLiteral("id"), exportada);
    // The refusal names the document's code; the collected state 2 is refused the same way just
    // below.
    EXPECT_EQ(l->EliminarRegistro(true), QStringLiteral("No puede eliminar el registro F-EXP ya que esta exportado"));
    l->Registros->Locate(QStringLiteral("id"), cobrada);
    EXPECT_EQ(l->EliminarRegistro(true), QStringLiteral("No puede eliminar el registro F-COB ya que esta cobrado"));

    // Open for editing on another station: its edit lock holds, however old.
    std::unique_ptr<TQorConnection> otraConexion(NuevaConexion());
    otraConexion->Open();
    TQorParametros otroPuesto;
    otroPuesto.Conexion = otraConexion.get();
    otroPuesto.idUsuario = Insertar("usuarios", {{"usuario", "luis"}});
    otroPuesto.idEmpresa = empresa;
    // A lock manager on the other station's connection and user takes an edit lock on the open
    // invoice.
    TQorGestorBloqueos edicion(nullptr, &otroPuesto, QStringLiteral("facturas"));
    ASSERT_TRUE(edicion.GenerarBloqueo(abierta, true));
    // The lock's time is moved back to an old morning; the deletion must still honour it and name
    // the user who holds it.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE bloqueos SET fecha_hora = :f"),
                                           {{QStringLiteral("f"), QDateTime(QDate(2024, 1, 1), QTime(8, 0))}});
    l->Registros->Locate(QStringLiteral("id"), abierta);
    EXPECT_EQ(l->EliminarRegistro(true), QStringLiteral("No puede eliminar el registro esta bloqueado por luis"));

    // After the lock is let go, nothing has been deleted, no log row has been written and no lock
    // row remains.
    edicion.Desbloquear(abierta);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), 3);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM logs")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM bloqueos")), 0);
}


TEST_P(HistoricoMaestroDetalle, UnDocumentoAbiertoEnOtroPuestoNoSeElimina)
{
    // Here the lock comes only from the other station opening the document for editing;
    // CargarRegistro must leave it loaded with this id.
    const int abierta = Factura("F-ABI", "c", 1);
    std::unique_ptr<TQorConnection> otraConexion(NuevaConexion());
    otraConexion->Open();
    TQorParametros otroPuesto;
    otroPuesto.Conexion = otraConexion.get();
    otroPuesto.idUsuario = Insertar("usuarios", {{"usuario", "luis"}});
    otroPuesto.idEmpresa = empresa;
    auto documento = std::make_unique<TQorGMaestroDetalle>(nullptr, &otroPuesto, TMD::wvMDFacturaVenta);
    documento->CargarRegistro(abierta);
    ASSERT_EQ(documento->IId.IValor, abierta);

    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    l->Registros->Locate(QStringLiteral("id"), abierta);
    EXPECT_EQ(l->EliminarRegistro(true), QStringLiteral("No puede eliminar el registro esta bloqueado por luis"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), 1);

    // Once the other station lets it go, it can be deleted.
    documento->Liberar();
    documento.reset();
    l->Registros->Locate(QStringLiteral("id"), abierta);
    // Once released, the same deletion succeeds and the table is empty.
    EXPECT_EQ(l->EliminarRegistro(true), QString());
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), 0);
}

TEST_P(HistoricoMaestroDetalle, EliminarDevuelveElStockLiberaOrigenesYRecalculaLasCajas)
{
    const int articulo = Insertar("articulos", {{"descripcion", "Silla"}});
    const int factura = Factura("F1", "a", 30, QDate(2024, 3, 10));
    Insertar("facturas_lineas", {{"ref_cabecera", factura}, {"ref_articulo", articulo}, {"ref_almacen", 1},
                                 {"movimiento_stock_dec", -3}, {"origen", 3}, {"ref_linea_origen", 77},
                                 {"ref_cabecera_origen", 7}});
    Insertar("facturas_lineas", {{"ref_cabecera", factura}, {"ref_articulo", -1}, {"ref_almacen", 1}});
    // Two receipts on different dates, so one cash-day recalculation is expected per date.
    Insertar("facturas_recibos", {{"ref_cabecera", factura}, {"fecha", QDate(2024, 3, 10)}});
    Insertar("facturas_recibos", {{"ref_cabecera", factura}, {"fecha", QDate(2024, 3, 12)}});
    Insertar("facturas_provisiones", {{"ref_cabecera", factura}});
    Insertar("albaranes", {{"id", 7}, {"codigo", "A7"}, {"ref_empresa", empresa}});   // the delivery note it came from

    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    ASSERT_TRUE(l->Registros->Locate(QStringLiteral("id"), factura));
    // An empty text means the document was deleted; giving back the 3 units leaves stock 3 in
    // warehouse 1.
    EXPECT_EQ(l->EliminarRegistro(true), QString());
    EXPECT_EQ(Stock(articulo, 1), 3);
    EXPECT_EQ(l->Registros->RecordCount(), 0);
    // Header, lines, receipts and provisions are all gone, and no lock row is left behind.
    for (const char *tabla : {"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "bloqueos"})
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))), 0) << tabla;
    // Exactly one log row records the deletion.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM logs WHERE tabla = 'facturas' AND accion = 'Elimina'")), 1);
    ASSERT_EQ(servicios.cajas.size(), 2);
    EXPECT_EQ(servicios.cajas.at(0), qMakePair(empresa, QDate(2024, 3, 10)));
    EXPECT_EQ(servicios.cajas.at(1), qMakePair(empresa, QDate(2024, 3, 12)));
    ASSERT_EQ(servicios.origenes.size(), 1);
    const auto &o = servicios.origenes.at(0);
    EXPECT_EQ(o.Accion, TQorTipoAccionLineas::wvAL_Eliminar);
    EXPECT_EQ(o.TipoOrigen, TMD::wvMDAlbaranVenta);
    EXPECT_EQ(o.TipoDestino, TMD::wvMDFacturaVenta);
    EXPECT_EQ(o.Id_Tipo_Destino, 5);
    EXPECT_EQ(o.Id_Destino_Cabecera, factura);
    EXPECT_EQ(o.Id_Tipo_Origen, 3);
    EXPECT_EQ(o.Id_Origen_Linea, 77);
    EXPECT_EQ(o.Id_Origen_Cabecera, 7);

    // A stock movement of 3 from warehouse 1 to 2 is undone in both.
    const int movimiento = Insertar("movimientos_almacenes", {{"codigo", "M1"}, {"ref_empresa", empresa}, {"fecha", QDate(2024, 3, 1)}});
    Insertar("movimientos_almacenes_lineas", {{"ref_cabecera", movimiento}, {"ref_articulo", articulo}, {"ref_almacen", 1},
                                              {"ref_almacen_destino", 2}, {"movimiento_stock_dec", -3}});
    auto m = Lista(TMD::wvMDMovimientoAlmacenes);
    m->EjecutaConsulta(-1);
    // Undoing it adds 3 back to warehouse 1 (3 becomes 6) and takes 3 from warehouse 2 (0 becomes
    // -3).
    EXPECT_EQ(m->EliminarRegistro(true), QString());
    EXPECT_EQ(Stock(articulo, 1), 6);
    EXPECT_EQ(Stock(articulo, 2), -3);
    EXPECT_EQ(servicios.cajas.size(), 2);   // no cash day for a stock movement
}

TEST_P(HistoricoMaestroDetalle, UnaFilaDeStockQueNoSePuedeCambiarDejaElDocumentoEntero)
{
    const int articulo = Insertar("articulos", {{"descripcion", "Mesa"}});
    const int factura = Factura("F1", "a", 30);
    Insertar("facturas_lineas", {{"ref_cabecera", factura}, {"ref_articulo", articulo}, {"ref_almacen", 1},
                                 {"movimiento_stock_dec", -2}});
    Insertar("facturas_recibos", {{"ref_cabecera", factura}, {"fecha", QDate(2024, 3, 10)}});
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    // Dropping the stock table after the list is loaded makes the stock step fail.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE articulos_stock"));
    // The failure must leave the whole document as it was: header, line and receipt still there,
    // with no log row and no lock row.
    EXPECT_ANY_THROW(l->EliminarRegistro(true));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas_lineas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas_recibos")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM logs")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM bloqueos")), 0);
    // The recorder is plain memory outside the transaction, so an empty list shows the cash-day
    // recalculation was never requested.
    EXPECT_TRUE(servicios.cajas.isEmpty());
}

// Runs each HistoricoMaestroDetalle test above once per driver.
INSTANCIAR_CON_AMBOS_DRIVERS(HistoricoMaestroDetalle);

// ---- two stations at once (MariaDB: row locks) -----------------------------------

class DosPuestos : public HistoricoMaestroDetalle {};

// A save takes its stock rows by article and warehouse; a deletion whose
// lines come in another order must take them in the same one, or each waits
// for the row the other holds. Here the other station holds article 1 (as a
// save does first) and then asks for article 2 while the deletion waits.
TEST_P(DosPuestos, UnaEliminacionYUnGuardadoTomanElStockEnElMismoOrden)
{
    // Two articles; the invoice's lines name the second article before the first.
    const int primero = Insertar("articulos", {{"descripcion", "Mesa"}});
    const int segundo = Insertar("articulos", {{"descripcion", "Silla"}});
    const int factura = Factura("F1", "a", 30);
    // Line order: the second article first.
    Insertar("facturas_lineas", {{"ref_cabecera", factura}, {"ref_articulo", segundo}, {"ref_almacen", 1},
                                 {"movimiento_stock_dec", -2}});
    Insertar("facturas_lineas", {{"ref_cabecera", factura}, {"ref_articulo", primero}, {"ref_almacen", 1},
                                 {"movimiento_stock_dec", -5}});
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    ASSERT_TRUE(l->Registros->Locate(QStringLiteral("id"), factura));

    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    // Set by the other thread once it holds the first article's row, so the deletion starts only
    // after that.
    std::promise<void> sujeto;
    // The other station runs on its own thread and connection. A no-op UPDATE locks the articulos
    // row of the first article inside a transaction, and 1.5 s later it asks for the second
    // article's row. If the deletion took the second article first, each station would wait on the
    // row the other holds.
    auto otroPuesto = std::async(std::launch::async, [&]() -> QString {
        try {
            otra->Open();
            TQorQuery q(otra.get());
            TQorTransaccion t(otra.get());
            const QString bloquear = QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = :id");
            q.EjecutarConsulta(bloquear, {{QStringLiteral("id"), primero}});
            sujeto.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the deletion is waiting by now
            q.EjecutarConsulta(bloquear, {{QStringLiteral("id"), segundo}});
            t.Confirmar();
            otra->Close();
            return QString();
        } catch (...) {
            // Any failure, such as an error from the server, comes back as the thread's message
            // instead of escaping the thread; the connection is closed on both paths.
            otra->Close();
            return MensajeDeExcepcionActual();
        }
    });
    sujeto.get_future().wait();
    // The deletion waits on the first article's row, takes it once the other station commits, and
    // must succeed; the other station must also finish without error.
    EXPECT_EQ(l->EliminarRegistro(true), QString());
    EXPECT_EQ(otroPuesto.get(), QString());
    // Given back: 5 units of the first article and 2 of the second.
    EXPECT_EQ(Stock(primero, 1), 5);
    EXPECT_EQ(Stock(segundo, 1), 2);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), 0);
}

// A conversion marks its origin exported inside its own transaction and may
// let the origin's lock row go before it commits. A deletion of the origin
// in that window waits for the conversion and then refuses: its stock is not
// given back twice and the new document keeps its origin.
TEST_P(DosPuestos, UnaEliminacionEsperaALaConversionQueAunNoHaConfirmado)
{
    // An invoice that moved 4 units of one article out of warehouse 1.
    const int articulo = Insertar("articulos", {{"descripcion", "Mesa"}});
    const int factura = Factura("F1", "a", 30);
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET importe_cobrado_dec = 0"));
    Insertar("facturas_lineas", {{"ref_cabecera", factura}, {"ref_articulo", articulo}, {"ref_almacen", 1},
                                 {"movimiento_stock_dec", -4}});
    auto l = Lista(TMD::wvMDFacturaVenta);
    l->EjecutaConsulta(-1);
    ASSERT_TRUE(l->Registros->Locate(QStringLiteral("id"), factura));

    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    std::promise<void> marcado;
    // The conversion runs on its own connection. It sets exportado = 2 inside an open transaction,
    // signals, and holds the transaction for 1.5 s before committing.
    auto conversion = std::async(std::launch::async, [&]() -> QString {
        try {
            otra->Open();
            TQorTransaccion t(otra.get());
            TQorQuery(otra.get()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET exportado = 2 WHERE id = :id"),
                                                   {{QStringLiteral("id"), factura}});
            marcado.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            t.Confirmar();
            otra->Close();
            return QString();
        } catch (...) {
            otra->Close();
            return MensajeDeExcepcionActual();
        }
    });
    // The deletion starts only after the uncommitted mark is in place.
    marcado.get_future().wait();
    // The deletion has to wait for that commit, then sees the export state and refuses.
    EXPECT_EQ(l->EliminarRegistro(true), QStringLiteral("No puede eliminar el registro F1 ya que esta exportado"));
    EXPECT_EQ(conversion.get(), QString());
    // Document, line and stock are untouched: the 4 units were never given back.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM facturas_lineas")), 1);
    EXPECT_EQ(Stock(articulo, 1), 0);
}

// Runs only on the MySQL driver, where the tests' row locks make one connection wait for another;
// the name generator uses the driver name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(MySQL, DosPuestos, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
