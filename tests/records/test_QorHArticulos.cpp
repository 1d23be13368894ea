// The article list: its statement and joins, the category rules, the stock
// shape, tariff prices, hostile filter text, totals that count each article
// once, the printed columns and the deletion of an article.
#include "PruebaBaseDatos.h"
#include "CruceDeBloqueos.h"
#include "FilasDePrueba.h"

#include "QorClasesBase.h"
#include "QorCodigoBarras.h"
#include "QorFrameListado.h"
#include "QorHArticulos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QStringList>

namespace {

// Builds a small article catalogue in a fresh schema through the fixture's insert helpers, then
// drives TQorHArticulos through its query, filter, tariff, total, print, mark and delete paths.
// The tests check both the SQL text the list builds in SConsulta and the rows it leaves in
// Registros. Each test writes filter values into the shared frame, calls EjecutaConsulta to run
// the query again, and calls EjecutaFiltros to reapply filters in memory without a new query.
// Parametros and frame are fixture members handed to each list by pointer, so each list lives and
// dies inside one test. A second fixture reuses the same helpers to look up single articles by
// code, reference or bar code.
class ListaArticulos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // A skipped or failed base setup leaves no connection to build the schema on, so the setup
        // stops there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The logs table is created because deleting an article writes a row to it, which the
        // deletion tests count.
        CrearEsquema({"articulos", "articulos_imagenes", "articulos_proveedores", "articulos_stock",
                      "articulos_tarifas", "articulos_categorias", "logs"});
        // The list reads these parameters through a pointer, so they are filled in here before any
        // test builds a list.
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Impuesto = QStringLiteral("IVA");
        // The documents folder sits under the test's own folder, so nothing the list writes there
        // lands outside it.
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
    }

    // Categoria and referencia default to -1, which the reference lookup test treats as an article
    // without a reference. The gross price is stored both as text and as a number through
    // TextoANumero, so either form reads the same amount. The tax and net are fixed at 2,10 and
    // 12,10 whatever the gross is. That is why an article with gross 20,00 and no tariff still
    // shows 2,10 and 12,10. Returns the id from EjecutaInsert.
    int Articulo(const QString &codigo, const QString &descripcion, int categoria = -1, int referencia = -1,
                 const QString &bruto = QStringLiteral("10,00"))
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        q.Campos.AddInteger(QStringLiteral("ref_categoria"), categoria);
        q.Campos.AddInteger(QStringLiteral("referencia"), referencia);
        q.Campos.AddString(QStringLiteral("impbruto"), bruto);
        q.Campos.AddString(QStringLiteral("impiva"), QStringLiteral("2,10"));
        q.Campos.AddString(QStringLiteral("impneto"), QStringLiteral("12,10"));
        q.Campos.AddFloat(QStringLiteral("impbruto_dec"), TextoANumero(bruto));
        return q.EjecutaInsert(QStringLiteral("articulos"));
    }

    // Writes a detail row holding only the article link and one integer column. It serves for
    // supplier, category and image rows alike.
    void Detalle(const QString &tabla, int articulo, const QString &columna, int valor)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), articulo);
        q.Campos.AddInteger(columna, valor);
        q.EjecutaInsert(tabla);
    }

    // Every stock row holds the same quantity, 5,00. The tests tell the rows apart only by
    // warehouse number and description.
    void Stock(int articulo, int almacen, const QString &almacenDesc, int talla = -1)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), articulo);
        q.Campos.AddInteger(QStringLiteral("ref_almacen"), almacen);
        q.Campos.AddInteger(QStringLiteral("ref_talla"), talla);
        q.Campos.AddString(QStringLiteral("almacen_descripcion"), almacenDesc);
        q.Campos.AddString(QStringLiteral("stock"), QStringLiteral("5,00"));
        q.EjecutaInsert(QStringLiteral("articulos_stock"));
    }

    void Tarifa(int articulo, int tarifa, const QString &bruto, const QString &iva, const QString &neto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), articulo);
        q.Campos.AddInteger(QStringLiteral("ref_tarifa"), tarifa);
        q.Campos.AddString(QStringLiteral("impbruto_tarifa"), bruto);
        q.Campos.AddString(QStringLiteral("impiva_tarifa"), iva);
        q.Campos.AddString(QStringLiteral("impneto_tarifa"), neto);
        q.EjecutaInsert(QStringLiteral("articulos_tarifas"));
    }

    // The caller passes the FROM and WHERE part, which is pasted into the statement as it is. The
    // tests only build that part from table names and integer ids.
    int Cuenta(const QString &sql)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n ") + sql);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // Gives the column's values over all rows of Registros in their current order. Tests whose
    // order is not fixed sort the result first.
    static QStringList Columna(TQorHArticulos &lista, const QString &columna)
    {
        return ValoresColumna(lista.Registros, columna);
    }

    TQorParametros Parametros;
    TQorValoresFrameListado frame;
};

} // namespace

TEST_P(ListaArticulos, SentenciaSinFiltrosYUnirseSoloConLoQueLosFiltrosPiden)
{
    // The references are set so that B2 (1) sorts before A1 (2) in memory, although A1 is inserted
    // first.
    const int a = Articulo("A1", "Tornillo", -1, 2);
    Articulo("B2", "Tuerca", -1, 1);
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
    EXPECT_TRUE(lista.SConsulta.startsWith(QStringLiteral(" SELECT articulos.id as id, articulos.seleccionar as seleccionar, ")));
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral(", descripcion_firma as descripcion_firma, ")));
    // Without a tariff filter the SQL selects no calc_ columns, yet the rows still carry
    // calc_impbruto and its siblings (see the tariff test).
    EXPECT_FALSE(lista.SConsulta.contains(QStringLiteral("calc_")));
    EXPECT_FALSE(lista.SConsulta.contains(QStringLiteral("JOIN")));
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral("   FROM articulos                                        "
                                                        "  WHERE 1 = 1                                           ")));
    // In memory by reference.
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"B2", "A1"}));

    // The supplier and category filters are set before any detail row exists. Only article A1 then
    // gets both, so the inner joins leave just A1.
    frame.AsignarTexto(QStringLiteral("ref_proveedor"), QStringLiteral("7"));
    frame.AsignarTexto(QStringLiteral("ref_categoria"), QStringLiteral("4"));
    Detalle(QStringLiteral("articulos_proveedores"), a, QStringLiteral("ref_proveedor"), 7);
    Detalle(QStringLiteral("articulos_categorias"), a, QStringLiteral("ref_categoria"), 4);
    lista.EjecutaConsulta(-1);
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral("   INNER JOIN articulos_proveedores       ON articulos_proveedores.ref_articulo = articulos.id "
                                                        "   INNER JOIN articulos_categorias       ON articulos_categorias.ref_articulo = articulos.id ")));
    // Stock rows are joined only for the stock shape or a stock filter, and neither is asked for
    // here.
    EXPECT_FALSE(lista.SConsulta.contains(QStringLiteral("articulos_stock")));
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"A1"}));

    // The stock shape always joins the stock rows.
    frame = TQorValoresFrameListado();
    // The frame was reset just before, so the stock join here comes from the shape alone, with no
    // filter asking for it.
    lista.ListadoConStock(true);
    lista.EjecutaConsulta(-1);
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral("   LEFT JOIN articulos_stock        ON articulos.id = articulos_stock.ref_articulo ")));
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral("articulos_stock.stock as stock_almacen")));
}

TEST_P(ListaArticulos, CategoriaSinAsignarYCategoriaPadre)
{
    const int sinCategoria = Articulo("S", "Sin categoría", -1);
    const int hijo = Articulo("H", "En la subcategoría", 12);
    const int padre = Articulo("P", "En la categoría padre", 10);
    Articulo("O", "En otra", 20);
    // The chain of each article: its category and those above it.
    Detalle(QStringLiteral("articulos_categorias"), hijo, QStringLiteral("ref_categoria"), 12);
    Detalle(QStringLiteral("articulos_categorias"), hijo, QStringLiteral("ref_categoria"), 10);
    Detalle(QStringLiteral("articulos_categorias"), padre, QStringLiteral("ref_categoria"), 10);
    TQorHArticulos lista(nullptr, &Parametros, &frame);

    // A filter of -1 means no category assigned. It is answered from the article's own column
    // without joining the category rows, so only S matches.
    frame.AsignarTexto(QStringLiteral("ref_categoria"), QStringLiteral("-1"));
    lista.EjecutaConsulta(-1);
    EXPECT_FALSE(lista.SConsulta.contains(QStringLiteral("articulos_categorias")));
    EXPECT_EQ(Columna(lista, "id"), (QStringList{QString::number(sinCategoria)}));

    // Category 10 matches H through its chain row and P through its own row, but not O at 20. The
    // join order is not fixed, so both sides are sorted before comparing.
    frame.AsignarTexto(QStringLiteral("ref_categoria"), QStringLiteral("10"));
    lista.EjecutaConsulta(-1);
    QStringList ids = Columna(lista, "id");
    ids.sort();
    QStringList esperados{QString::number(hijo), QString::number(padre)};
    esperados.sort();
    EXPECT_EQ(ids, esperados);

    // The article's own category only.
    frame = TQorValoresFrameListado();
    // This filter compares the article's own ref_categoria. H has 12 there, so only P stays, even
    // though H's chain includes 10.
    frame.AsignarTexto(QStringLiteral("ref_categoria_articulo"), QStringLiteral("10"));
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(Columna(lista, "id"), (QStringList{QString::number(padre)}));
}

TEST_P(ListaArticulos, FormaConStockUnaFilaPorFilaDeStockYLaDelArticuloSinStock)
{
    const int conStock = Articulo("C", "Con stock", -1, 1);
    Articulo("N", "Sin stock", -1, 2);
    Stock(conStock, 1, "Central");
    Stock(conStock, 2, "Tienda");
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.ListadoConStock(true);
    lista.EjecutaConsulta(-1);
    // Three rows: C's two stock rows, plus one row for N, which the left join keeps with null
    // stock columns and an empty warehouse description.
    ASSERT_EQ(lista.Registros->RecordCount(), 3);
    QStringList almacenes = Columna(lista, "almacen_descripcion");
    almacenes.sort();
    EXPECT_EQ(almacenes, (QStringList{"", "Central", "Tienda"}));
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("codigo"), QStringLiteral("N")));
    EXPECT_TRUE(lista.Registros->FieldByName(QStringLiteral("ref_almacen")).IsNull());

    // The warehouse filter in memory narrows the stock rows.
    frame.AsignarTexto(QStringLiteral("ref_almacen"), QStringLiteral("2"));
    // Filtering again in memory by warehouse 2 keeps only Tienda. It also drops N's row, whose
    // null warehouse cannot match.
    lista.EjecutaFiltros(true);
    EXPECT_EQ(Columna(lista, "almacen_descripcion"), (QStringList{"Tienda"}));

    // Without the stock shape a stock filter left internal has nothing to compare: it is ignored.
    lista.ListadoConStock(false);
    lista.EjecutaConsulta(-1);
    EXPECT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
    EXPECT_EQ(lista.Registros->RecordCount(), 2);
}

TEST_P(ListaArticulos, PreciosDeLaTarifaYLosPropiosDelArticuloSinElla)
{
    const int conTarifa = Articulo("T", "Con tarifa", -1, 1, "10,00");
    Articulo("P", "Sin tarifa", -1, 2, "20,00");
    Tarifa(conTarifa, 5, "8,00", "1,68", "9,68");
    Tarifa(conTarifa, 6, "7,00", "1,47", "8,47");
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    // Without a tariff, calc_impbruto copies each article's own gross price.
    EXPECT_EQ(Columna(lista, "calc_impbruto"), (QStringList{"10,00", "20,00"}));

    // AsignarTarifa recomputes the calc_ columns at once; no new query is run before the checks. T
    // takes tariff 5's prices (8,00 / 1,68 / 9,68) and ignores tariff 6. P has no tariff row and
    // keeps its own 20,00 / 2,10 / 12,10.
    lista.AsignarTarifa(5);
    EXPECT_EQ(Columna(lista, "calc_impbruto"), (QStringList{"8,00", "20,00"}));
    EXPECT_EQ(Columna(lista, "calc_impiva"), (QStringList{"1,68", "2,10"}));
    EXPECT_EQ(Columna(lista, "calc_impneto"), (QStringList{"9,68", "12,10"}));
    // A tariff changed in the database shows at the next query.
    TQorQuery q(Conexion());
    // The tariff prices are read at query time, so changing the row in the database makes 8,50
    // show after EjecutaConsulta.
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos_tarifas SET impbruto_tarifa = '8,50' WHERE ref_tarifa = 5"));
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(Columna(lista, "calc_impbruto"), (QStringList{"8,50", "20,00"}));

    // A tariff of -1 goes back to the articles' own prices.
    lista.AsignarTarifa(-1);
    EXPECT_EQ(Columna(lista, "calc_impbruto"), (QStringList{"10,00", "20,00"}));
}

TEST_P(ListaArticulos, TextoHostilEnLosFiltrosEncuentraSoloLoQueCoincide)
{
    // Each text matches only its own article, in memory and in SQL.
    const QStringList textos{"50%", "a_b", "o'Brien", "x!y", "') OR 1=1 --", "Ñandú"};
    int referencia = 0;
    for (const QString &t : textos) {
        Articulo(QStringLiteral("C-") + t, QStringLiteral("D-") + t, -1, ++referencia);
    }
    // Each decoy differs from one hostile text only where that text has a wildcard or escape sign:
    // C-500 against 50%, C-axb against a_b, C-xzy against x!y. Any of these signs read as a
    // pattern would bring in an extra row.
    Articulo("C-500", "D-500", -1, 100);
    Articulo("C-axb", "D-axb", -1, 101);
    Articulo("C-xzy", "D-xzy", -1, 102);
    // With enSQL false the filter stays internal and is applied to the rows in memory. With true,
    // AsignarComoFiltroInterno(false, ...) moves it into the SQL statement.
    for (const bool enSQL : {false, true}) {
        for (const char *control : {"codigo", "descripcion"}) {
            for (const QString &t : textos) {
                // A fresh frame and list for each text, so no earlier filter carries over into the
                // next search.
                TQorValoresFrameListado f;
                f.AsignarTexto(QString::fromLatin1(control), t);
                TQorHArticulos lista(nullptr, &Parametros, &f);
                if (enSQL)
                    lista.Filtros->AsignarComoFiltroInterno(false, QString::fromLatin1(control));
                lista.EjecutaConsulta(-1);
                ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
                EXPECT_EQ(Columna(lista, "codigo"), QStringList{QStringLiteral("C-") + t})
                    << control << " " << t.toStdString() << (enSQL ? " SQL" : " memoria");
                if (enSQL)
                    EXPECT_FALSE(lista.SConsulta.contains(t)) << t.toStdString();
            }
        }
    }
}

TEST_P(ListaArticulos, LosTotalesCuentanCadaArticuloUnaVez)
{
    const int a = Articulo("A", "Uno", -1, 1, "10,00");
    const int b = Articulo("B", "Dos", -1, 2, "5,00");
    Articulo("C", "Otro proveedor", -1, 3, "100,00");
    // Article a is linked to supplier 7 twice on purpose, so the supplier join doubles its rows.
    for (int articulo : {a, a, b}) {
        Detalle(QStringLiteral("articulos_proveedores"), articulo, QStringLiteral("ref_proveedor"), 7);
    }
    Stock(a, 1, "Central");
    Stock(a, 2, "Tienda");
    frame.AsignarTexto(QStringLiteral("ref_proveedor"), QStringLiteral("7"));
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.BCalcularTotales = true;
    // With the totals timer switched off, ObtenerValorTotal already has the figures right after
    // the query.
    lista.BDesactivaTimerTotales = true;
    lista.ListadoConStock(true);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
    // The join repeats the article's rows (two suppliers by two stock rows)...
    EXPECT_EQ(lista.Registros->RecordCount(), 5);
    // ...the totals do not.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("2"));
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("impbruto")), QStringLiteral("15,00"));
    EXPECT_EQ(frame.Texto(QStringLiteral("edImpBruto")), QString());   // no such control: nothing shown

    // Internal filters count in the totals too (in SQL form).
    frame.AsignarTexto(QStringLiteral("codigo"), QStringLiteral("b"));
    frame.AsignarTexto(QStringLiteral("edImpBruto"), QString());
    lista.EjecutaFiltros(true);
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("1"));
    EXPECT_EQ(frame.Texto(QStringLiteral("edImpBruto")), QStringLiteral("5,00"));
}

// Prices and costs of four decimals: the footer is their exact sum, rounded
// once, never the sum of each rounded to the cent (eight at 0,1250 and ten
// at 0,0149 were 1,14); the largest amount keeps its cents beside them, and
// a price of 16 figures its four decimals (above 100.000.000.000 each was
// rounded to the cent: ,02 on SQLite and ,00 on MariaDB for ,01). The
// aggregate query and the sum over the rows listed give the same figure.
TEST_P(ListaArticulos, ElPieSumaLosPreciosDeCuatroDecimalesYRedondeaUnaVez)
{
    // One case: several prices, each with how many articles carry it, and the footer text expected
    // for them.
    struct Caso {
        const char *nombre;
        QVector<QPair<const char *, int>> precios;   // price, how many articles
        const char *total;
    };
    const Caso casos[] = {
        {"ocho a 0,1250 y diez a 0,0149", {{"0,1250", 8}, {"0,0149", 10}}, "1,149"},
        {"el mayor importe y uno bajo el céntimo", {{"9.999.999.999.999,99", 1}, {"0,0049", 1}},
         "9.999.999.999.999,9949"},
        {"importes con céntimos", {{"10,00", 1}, {"5,25", 2}}, "20,50"},
        {"dos medios céntimos sobre cien mil millones", {{"100.000.000.000,0050", 2}}, "200.000.000.000,01"},
        {"dieciséis cifras y un resto bajo el céntimo", {{"123.456.789.012,3456", 1}, {"0,0044", 1}},
         "123.456.789.012,35"},
        {"el mayor precio de cuatro decimales", {{"999.999.999.999,9999", 1}, {"0,0001", 1}}, "1.000.000.000.000,00"},
        {"el menor y un negativo bajo la unidad", {{"-99.999.999.999,9999", 1}, {"-0,0051", 1}, {"0,0049", 1}},
         "-100.000.000.000,0001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from an empty article table, so its footer sums only its own rows.
        EjecutarSentencia(QStringLiteral("DELETE FROM articulos"));
        int referencia = 0;
        for (const auto &[precio, cuantos] : c.precios) {
            for (int i = 0; i < cuantos; ++i) {
                TQorQuery q(Conexion());
                q.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("P%1").arg(++referencia));
                q.Campos.AddInteger(QStringLiteral("referencia"), referencia);
                // Both price columns get the same text and number, so the impcoste and impbruto
                // footers must both give the case's total.
                for (const char *columna : {"impcoste", "impbruto"}) {
                    q.Campos.AddString(QLatin1String(columna), QLatin1String(precio));
                    q.Campos.AddFloat(QLatin1String(columna) + QStringLiteral("_dec"), TextoANumero(QLatin1String(precio)), 4);
                }
                ASSERT_GT(q.EjecutaInsert(QStringLiteral("articulos")), 0);
            }
        }
        TQorHArticulos lista(nullptr, &Parametros, &frame);
        lista.BCalcularTotales = true;
        lista.BDesactivaTimerTotales = true;
        lista.EjecutaConsulta(-1);
        ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
        // The first pass checks the totals from the aggregate query. CalcularTotales then
        // recomputes them from the rows in memory, and the second pass checks that both give the
        // same text.
        for (const char *sobre : {"la consulta", "las filas en memoria"}) {
            SCOPED_TRACE(sobre);
            EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("impbruto")).toStdString(), c.total);
            EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("impcoste")).toStdString(), c.total);
            lista.CalcularTotales(*lista.Registros);
        }
    }
}

TEST_P(ListaArticulos, ColumnasDelListadoImpreso)
{
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    // Loads one row per printed column into KMemImpresoListados, from the list's field
    // definitions.
    lista.CargarImpresoSobreDataSet(lista.Campos->ListaCampos);
    QStringList filas;
    TQorMemTable *t = lista.KMemImpresoListados;
    for (t->First(); !t->Eof(); t->Next())
        filas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(t->FieldByName("columna").AsString(), t->FieldByName("campo").AsString(),
                          t->FieldByName("descripcion").AsString(), t->FieldByName("ancho").AsString(),
                          t->FieldByName("ancho_fijo").AsString(), t->FieldByName("alineado").AsString());
    // Each row reads as position, field, title, width, fixed-width flag and alignment. Only the
    // amount columns are aligned D; the text columns leave alignment empty.
    EXPECT_EQ(filas, (QStringList{"1 codigo Código 15,00 S ", "2 descripcion Descripción 50,00 N ",
                                  "3 descripcion_categoria Categoría 15,00 N ",
                                  "4 descripcion_articulo_estado Estado 15,00 N ",
                                  "5 descripcion_firma Proveedor 30,00 N ", "6 impcoste coste 15,00 S D",
                                  "7 calc_impbruto Imp. Base 20,00 S D", "8 calc_impiva Imp. IVA 15,00 S D",
                                  "9 impuesto % 10,00 S D", "10 calc_impneto Imp. Neto 20,00 S D"}));
}

TEST_P(ListaArticulos, EliminarQuitaElArticuloConTodosSusDetallesYLoAnota)
{
    const int a = Articulo("A", "Se va", -1, 1);
    const int b = Articulo("B", "Se queda", -1, 2);
    // Both articles get exactly one row in every detail table. The counts of 1 for b afterwards
    // show that the deletion touched only a's rows.
    for (int articulo : {a, b}) {
        Detalle(QStringLiteral("articulos_imagenes"), articulo, QStringLiteral("principal"), 1);
        Detalle(QStringLiteral("articulos_proveedores"), articulo, QStringLiteral("ref_proveedor"), 7);
        Detalle(QStringLiteral("articulos_categorias"), articulo, QStringLiteral("ref_categoria"), 3);
        Stock(articulo, 1, "Central");
        Tarifa(articulo, 5, "1,00", "0,21", "1,21");
    }
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), a));
    // An empty string from EliminarRegistro means the deletion succeeded.
    EXPECT_EQ(lista.EliminarRegistro(), QString());
    for (const char *tabla : {"articulos_imagenes", "articulos_proveedores", "articulos_categorias", "articulos_stock",
                              "articulos_tarifas"}) {
        EXPECT_EQ(Cuenta(QStringLiteral("FROM %1 WHERE ref_articulo = %2").arg(QLatin1String(tabla)).arg(a)), 0) << tabla;
        EXPECT_EQ(Cuenta(QStringLiteral("FROM %1 WHERE ref_articulo = %2").arg(QLatin1String(tabla)).arg(b)), 1) << tabla;
    }
    EXPECT_EQ(Cuenta(QStringLiteral("FROM articulos")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("FROM logs WHERE tabla = 'articulos' AND accion = 'Elimina' AND id_registro = %1").arg(a)), 1);
    // The deleted article is also gone from Registros, with no new query run.
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"B"}));

    // A failure half way leaves everything as it was.
    TQorQuery q(Conexion());
    // Dropping the tariff table makes the deletion of b fail partway through. b's stock row and
    // the article table both keep their rows, so the steps already done are undone together.
    q.EjecutarConsulta(QStringLiteral("DROP TABLE articulos_tarifas"));
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), b));
    EXPECT_TRUE(lista.EliminarRegistro().startsWith(QStringLiteral("No se ha podido eliminar el artículo")));
    EXPECT_EQ(Cuenta(QStringLiteral("FROM articulos_stock WHERE ref_articulo = %1").arg(b)), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("FROM articulos")), 1);

    // Nothing to delete.
    TQorValoresFrameListado vacio;
    vacio.AsignarTexto(QStringLiteral("codigo"), QStringLiteral("no existe"));
    TQorHArticulos otra(nullptr, &Parametros, &vacio);
    otra.EjecutaConsulta(-1);
    // The list found no article, so there is no current row to delete and ErrNoMat comes back
    // instead of an empty string.
    EXPECT_EQ(otra.EliminarRegistro(), QStringLiteral("ErrNoMat"));
}

// Another session crosses the deletion, as one locking in the other order
// would: it holds the article's stock row, then asks for the article the
// deletion holds. The server undoes the deletion, which is run again whole:
// the article goes with its rows, and the change log says so once.
TEST_P(ListaArticulos, UnaEliminacionCruzadaConOtroPuestoSeRepiteYQuedaUnaVez)
{
    // This test runs only when EsMySQL() holds; the skip message gives the reason for other
    // databases.
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: la eliminación tiene el fichero entero";
    const int a = Articulo("A", "Se va", -1, 1);
    Detalle(QStringLiteral("articulos_proveedores"), a, QStringLiteral("ref_proveedor"), 7);
    Stock(a, 1, "Central");
    // The stock row's id is read back so that the other session can lock exactly that row.
    const QStringList filas = FilasDeConsulta(QStringLiteral("SELECT id FROM articulos_stock"));
    ASSERT_EQ(filas.size(), 1);
    const int filaStock = filas.first().toInt();
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), a));
    // Repetidas is a counter shared by all tests, so this one compares its difference rather than
    // its value.
    const int repetidas = TQorReintentoTransaccion::Repetidas;
    // The other session runs the first statement and then the second, following the lock order
    // described above.
    TCruceDeBloqueos cruce(PruebaBaseDatos::Parametros(),
                           QStringLiteral("UPDATE articulos_stock SET stock = stock WHERE id = %1").arg(filaStock),
                           QStringLiteral("UPDATE articulos SET descripcion = descripcion WHERE id = %1").arg(a));
    EXPECT_EQ(lista.EliminarRegistro(), QString());
    // An empty result from Terminar means the other session ended without an error.
    EXPECT_EQ(cruce.Terminar(), QString());
    // Exactly one repeat. The single log row checked below shows that the log entry from the
    // undone attempt went with it.
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidas, 1);
    for (const char *tabla : {"articulos", "articulos_proveedores", "articulos_stock"})
        EXPECT_EQ(Cuenta(QStringLiteral("FROM %1").arg(QLatin1String(tabla))), 0) << tabla;
    EXPECT_EQ(Cuenta(QStringLiteral("FROM logs WHERE tabla = 'articulos' AND accion = 'Elimina'")), 1);
}

TEST_P(ListaArticulos, MarcarTodosSoloEnMemoria)
{
    Articulo("A", "Uno", -1, 1);
    Articulo("B", "Dos", -1, 2);
    TQorHArticulos lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    // Marking sets seleccionar on the rows in memory only. The count below shows that no article
    // row in the database was changed.
    lista.MarcarTodosLosRegistros(true);
    EXPECT_EQ(Columna(lista, "seleccionar"), (QStringList{"1", "1"}));
    EXPECT_EQ(Cuenta(QStringLiteral("FROM articulos WHERE seleccionar = 1")), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaArticulos);

// ------------------------------------------- a code typed on a document line ---

namespace {

// Reuses the article fixture under its own name, so its lookup tests are instantiated for both
// drivers separately.
class CodigoDeLinea : public ListaArticulos {};

// A plain TEST, since IdDeCodigoDeBarras is static and needs no database. Each rejected case
// differs from a valid one in a single respect.
TEST(CodigoDeBarrasDeArticulo, NumeroQueLlevaElCodigoDelPrograma)
{
    const struct {
        const char *codigo;
        int id;
    } casos[] = {
        {"10000076", 7},        // EAN-8 of article 7
        {" 10000076 ", 7},      // blanks around
        {"1000000000078", 7},   // EAN-13 of article 7
        {"10000077", -1},       // wrong check digit
        {"20000075", -1},       // not the program's prefix
        {"1000007", -1},        // neither 8 nor 13 digits
        {"1000A076", -1},       // not digits
        {"10000000", -1},       // number 0
        {"", -1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQorHArticulos::IdDeCodigoDeBarras(QString::fromLatin1(c.codigo)), c.id) << c.codigo;
}

TEST_P(CodigoDeLinea, PorCodigoSinMirarMayusculasYDespuesPorCodigoDeBarras)
{
    const int cafe = Articulo("CAF01", "Café", -1, 1, "1,20");
    Articulo("AGUA", "Agua", -1, 2, "0,80");
    Tarifa(cafe, 5, "1,50", "0,15", "1,65");
    // Built with no frame, so no filter values apply. Totals are switched off because a lookup
    // needs only the one row found.
    TQorHArticulos buscador(nullptr, &Parametros, nullptr);
    buscador.BCalcularTotales = false;

    // Blanks and case are ignored, so " caf01 " finds CAF01. Without a document tariff,
    // calc_impbruto is the article's own 1,20.
    ASSERT_TRUE(buscador.BuscarPorCodigo(QStringLiteral(" caf01 ")));
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("id")).AsInteger(), cafe);
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("calc_impbruto")).AsString(), QStringLiteral("1,20"));
    // The document's tariff gives the price.
    buscador.IRef_Tarifa = 5;
    ASSERT_TRUE(buscador.BuscarPorCodigo(QStringLiteral("CAF01")));
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("calc_impbruto")).AsString(), QStringLiteral("1,50"));
    // The program's bar code of the article's number.
    ASSERT_TRUE(buscador.BuscarPorCodigo(GenerarCodigoEAN(QString::number(cafe), false)));
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("CAF01"));
    // A code wins over a bar code that names another article.
    const QString deOtro = GenerarCodigoEAN(QString::number(cafe), false);
    const int conEseCodigo = Articulo(deOtro, "Té", -1, 3, "2,00");
    ASSERT_TRUE(buscador.BuscarPorCodigo(deOtro));
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("id")).AsInteger(), conEseCodigo);

    // Unknown codes, a hostile text and a bar code of no article find nothing.
    for (const QString &desconocido : {QStringLiteral("CAF0"), QStringLiteral("' OR 1=1 --"), QStringLiteral("%"),
                                       GenerarCodigoEAN(QStringLiteral("999"), false), QStringLiteral("  ")}) {
        EXPECT_FALSE(buscador.BuscarPorCodigo(desconocido)) << desconocido.toStdString();
        EXPECT_TRUE(buscador.Errores.isEmpty()) << buscador.Errores.join('\n').toStdString();
    }
}

// Where the reference stands for the code: the whole number given, never
// the -1 of the articles without one.
TEST_P(CodigoDeLinea, PorReferenciaElNumeroEntero)
{
    Articulo("CAF01", "Café", -1, 12);
    const int agua = Articulo("AGUA", "Agua", -1, 2);
    Articulo("TE", "Té");
    TQorHArticulos buscador(nullptr, &Parametros, nullptr);
    buscador.BCalcularTotales = false;
    // The blanks around 2 are trimmed before the reference is compared.
    ASSERT_TRUE(buscador.BuscarPorReferencia(QStringLiteral(" 2 ")));
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("id")).AsInteger(), agua);
    // 1 must not match CAF01's reference 12. -1 must not match TE, whose reference defaults to -1.
    // 2a is not a whole number.
    for (const char *nada : {"1", "-1", "2a", "' OR 1=1 --", ""})
        EXPECT_FALSE(buscador.BuscarPorReferencia(QString::fromLatin1(nada))) << nada;
}

TEST_P(CodigoDeLinea, ConStockLaFilaDelAlmacenPedidoPrimero)
{
    const int cafe = Articulo("CAF01", "Café");
    const int sinStock = Articulo("AGUA", "Agua");
    Stock(cafe, 1, "Central");
    Stock(cafe, 2, "Tienda");
    TQorHArticulos buscador(nullptr, &Parametros, nullptr);
    buscador.BCalcularTotales = false;
    buscador.ListadoConStock(true);
    // Asking for warehouse 2 or 1 gives that warehouse's row. Asking for -1, or for 9 (where Café
    // has no stock), gives the row of warehouse 1.
    const struct {
        int almacen;
        int esperado;
    } casos[] = {{2, 2}, {1, 1}, {-1, 1}, {9, 1}};
    for (const auto &c : casos) {
        ASSERT_TRUE(buscador.BuscarPorCodigo(QStringLiteral("CAF01"), c.almacen));
        EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("ref_almacen")).AsInteger(), c.esperado)
            << "almacen " << c.almacen;
    }
    // An article without stock rows is found, without a warehouse.
    ASSERT_TRUE(buscador.BuscarPorCodigo(QStringLiteral("agua"), 2));
    EXPECT_EQ(buscador.Registros->FieldByName(QStringLiteral("id")).AsInteger(), sinStock);
    EXPECT_TRUE(buscador.Registros->FieldByName(QStringLiteral("ref_almacen")).IsNull());
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(CodigoDeLinea);
