// The bulk creation of articles from an expense invoice's lines: the
// candidates, the price entry (the amount changed last decides), the
// articles created with the ids looked up from typed names, the lines
// linked, and the stock of a new article counted exactly once; unticked,
// failed and cancelled candidates.
#include "AltaArticulosDePrueba.h"
#include "FilasDePrueba.h"
#include "QorExcepcion.h"
#include "QorGestorAltaArticulos.h"

namespace {

// Builds each case's alta manager from an expense invoice made by the shared fixture, and gives
// cell-by-cell typing and reading on its candidate table by description.
class AltaArticulos : public PruebaAltaArticulos {
protected:
    // Ref_Proveedor and Fecha are copied from the invoice header before loading, so the manager
    // has them before it builds any candidate. A failed load is reported with SErrores joined. The
    // manager is still returned, so the test's own expectations show what went wrong.
    std::unique_ptr<TQorGestorAltaArticulos> Cargar(TQorGMaestroDetalle &doc)
    {
        auto alta = std::make_unique<TQorGestorAltaArticulos>(nullptr, &Parametros);
        alta->Ref_Proveedor = doc.Datos().IRef_Proveedor.IValor;
        alta->Fecha = doc.Datos().DFecha.DValor;
        // This is EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void, and this one returns the manager.
        EXPECT_TRUE(alta->CargarListaArticulosDesdeDataSet(doc.Datos().Lineas)) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
        return alta;
    }

    // Types into the candidate with that description, as the grid does (one post per cell).
    static void Teclear(TQorGestorAltaArticulos &alta, const QString &descripcion, const char *columna, const QString &valor)
    {
        TQorMemTable &t = *alta.Articulos;
        // If no candidate has that description, the ASSERT leaves only this helper. The test goes
        // on, but the failure is already recorded with the missing description.
        ASSERT_TRUE(t.Locate(QStringLiteral("descripcion"), descripcion)) << descripcion.toStdString();
        // Edit, set and Post on a single cell make the table recalculate the row exactly once, as
        // one grid edit would. Typing two cells before the Post would be a different case.
        t.Edit();
        t.FieldByName(QLatin1String(columna)).SetAsString(valor);
        t.Post();
    }

    // Reads one cell of the candidate found by description.
    static QString Candidato(TQorGestorAltaArticulos &alta, const QString &descripcion, const char *columna)
    {
        TQorMemTable &t = *alta.Articulos;
        // When the description is not found, the marker "<sin fila>" is returned instead of a
        // value. A comparison then fails visibly, rather than reading whatever row the cursor was
        // left on.
        if (!t.Locate(QStringLiteral("descripcion"), descripcion))
            return QStringLiteral("<sin fila>");
        return t.FieldByName(QLatin1String(columna)).AsString();
    }
};

} // namespace

TEST_P(AltaArticulos, SoloLasLineasSinArticuloSonCandidatasConLosDatosDeSuLinea)
{
    // Only lines whose article is -1 become candidates. Here that is the two lines other than "Ya
    // existe", which already names article 1. The extra 4 on the first line is its talla, which
    // comes back as ref_talla 4 and "XL".
    auto factura = FacturaGasto({{"Harina de fuerza", "5", "12,10", -1, 1, 4},
                                 {"Ya existe", "2", "3,00", 1, 1},
                                 {"Levadura", "3", "1,50", -1, -1}});
    auto alta = Cargar(*factura);
    EXPECT_EQ(ValoresColumna(alta->Articulos, QStringLiteral("descripcion")), (QStringList{"Harina de fuerza", "Levadura"}));
    const QStringList columnas{"seleccionado", "ref_articulo", "ref_almacen", "ref_talla", "ref_firma", "ref_categoria",
                               "cantidad", "importe_coste", "porcentaje_iva", "importe_base", "importe_neto",
                               "descripcion_almacen", "descripcion_talla", "codigo"};
    QStringList harina;
    for (const QString &c : columnas)
        harina << Candidato(*alta, QStringLiteral("Harina de fuerza"), c.toLatin1().constData());
    // A fresh candidate is ticked, has no article yet (0) and no warehouse (-1), and carries
    // ref_firma 20. Its quantity and cost come from the line, formatted to two decimals. The rate
    // defaults to 21,00. Base and net stay at 0,00 until a price is typed.
    EXPECT_EQ(harina, (QStringList{"1", "0", "-1", "4", "20", "-1", "5,00", "12,10", "21,00", "0,00", "0,00", "", "XL", ""}));

    // Without lines, or with every line an article already: nothing to offer.
    auto conArticulos = FacturaGasto({{"Ya existe", "1", "3,00", 1, 1}});
    TQorGestorAltaArticulos vacia(nullptr, &Parametros);
    // Every line already names an article, so nothing is offered and the load returns false.
    EXPECT_FALSE(vacia.CargarListaArticulosDesdeDataSet(conArticulos->Datos().Lineas));
    // A null dataset is also just "nothing to offer". Neither case adds an error, as the next
    // check shows.
    EXPECT_FALSE(vacia.CargarListaArticulosDesdeDataSet(nullptr));
    EXPECT_TRUE(vacia.SErrores.isEmpty());
}

TEST_P(AltaArticulos, ElImporteTecleadoElUltimoDecideLosOtros)
{
    auto factura = FacturaGasto({{"Harina", "1", "1,00", -1, 1}});
    auto alta = Cargar(*factura);
    const QString harina = QStringLiteral("Harina");
    struct Caso {
        const char *columna;
        QString valor;
        QString base, iva, neto;
    };
    // The cases run in order on the same row, so each one starts from the prices the previous one
    // left. Net 121 at 21% gives base 100,00 and tax 21,00. Base 50 then keeps the rate, giving
    // 10,50 and 60,50. Rate 10,00 keeps base 50, giving 5,00 and 55,00. Net 10 at 10% gives base
    // 9,09, and the tax is the rest, 0,91. Typing the cost leaves all three untouched.
    const QVector<Caso> casos = {
        {"importe_neto", QStringLiteral("121"), QStringLiteral("100,00"), QStringLiteral("21,00"), QStringLiteral("121,00")},
        {"importe_base", QStringLiteral("50"), QStringLiteral("50,00"), QStringLiteral("10,50"), QStringLiteral("60,50")},
        {"porcentaje_iva", QStringLiteral("10,00"), QStringLiteral("50,00"), QStringLiteral("5,00"), QStringLiteral("55,00")},
        {"importe_neto", QStringLiteral("10"), QStringLiteral("9,09"), QStringLiteral("0,91"), QStringLiteral("10,00")},
        {"importe_coste", QStringLiteral("4,00"), QStringLiteral("9,09"), QStringLiteral("0,91"), QStringLiteral("10,00")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.columna);
        Teclear(*alta, harina, c.columna, c.valor);
        EXPECT_EQ(Candidato(*alta, harina, "importe_base"), c.base);
        EXPECT_EQ(Candidato(*alta, harina, "importe_iva"), c.iva);
        EXPECT_EQ(Candidato(*alta, harina, "importe_neto"), c.neto);
    }
    // A text that is no amount is refused and the row keeps its prices.
    TQorMemTable &t = *alta->Articulos;
    // This is typed directly rather than through Teclear, so the Post can be checked for the
    // exception.
    t.Edit();
    t.FieldByName(QStringLiteral("importe_base")).SetAsString(QStringLiteral("doce"));
    // The non-numeric text makes the Post throw EQorExcepcion rather than store a zero or a
    // partial value.
    EXPECT_THROW(t.Post(), EQorExcepcion);
    // Cancel drops the refused edit so the row returns to its stored 9,09. Without it the table
    // would stay in edit mode with "doce" pending.
    t.Cancel();
    EXPECT_EQ(Candidato(*alta, harina, "importe_base"), QStringLiteral("9,09"));
}

// At 12 or 13 whole digits the prices are worked exactly (a double is a
// cent off) and held whole; one too long for the article's column is
// refused by the article's save, which names it, and nothing is created.
TEST_P(AltaArticulos, LosImportesGrandesSeCalculanExactamenteYUnoQueNoCabeSeNombra)
{
    auto factura = FacturaGasto({{"Harina", "1", "1,00", -1, 1}});
    auto alta = Cargar(*factura);
    const QString harina = QStringLiteral("Harina");
    struct Caso {
        const char *columna, *valor, *base, *iva, *neto;
    };
    const Caso casos[] = {
        {"importe_base", "1.000.000.000.000,07", "1.000.000.000.000,07", "210.000.000.000,01", "1.210.000.000.000,08"},
        {"importe_neto", "100.000.000.000,28", "82.644.628.099,40", "17.355.371.900,88", "100.000.000.000,28"},
        {"importe_base", "9.999.999.999.999,99", "9.999.999.999.999,99", "2.100.000.000.000,00", "12.099.999.999.999,99"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        Teclear(*alta, harina, c.columna, QString::fromUtf8(c.valor));
        EXPECT_EQ(Candidato(*alta, harina, "importe_base"), QString::fromUtf8(c.base));
        EXPECT_EQ(Candidato(*alta, harina, "importe_iva"), QString::fromUtf8(c.iva));
        EXPECT_EQ(Candidato(*alta, harina, "importe_neto"), QString::fromUtf8(c.neto));
    }
    // The last case left a net of 12.099.999.999.999,99, which is beyond the article's impneto
    // limit. So the only candidate cannot be saved.
    EXPECT_FALSE(alta->GenerarNuevosArticulos());
    // The single message is the article save's own refusal, prefixed with the candidate's
    // description.
    ASSERT_EQ(alta->SErrores.size(), 1);
    EXPECT_EQ(alta->SErrores.first(),
              QStringLiteral("No se ha podido crear el artículo \"Harina\": No se ha podido guardar: el campo «impneto» "
                             "admite como máximo 9.999.999.999.999,99 y vale 12.099.999.999.999,99."));
    // The refused candidate is not counted, so ArticulosCreados stays empty.
    EXPECT_TRUE(alta->ArticulosCreados().isEmpty());
}

TEST_P(AltaArticulos, ElArticuloNuevoSeEnlazaYSuStockEsLaCantidadCompradaUnaSolaVez)
{
    // Stock control must be on for the purchase to move stock at all.
    Interruptor("control_de_stock_en_articulos");
    auto factura = FacturaGasto({{"Harina de fuerza", "5", "12,10", -1, 1}, {"Ya existe", "2", "3,00", 1, 1},
                                 {"Levadura", "3", "1,50", -1, 2}});
    // Article 1 starts with stock 2 from the fixture. It is checked again after the save to show
    // the already-linked line does not change it here.
    EXPECT_DOUBLE_EQ(StockTotal(1), 2);
    auto alta = Cargar(*factura);
    // Codes and names are typed as the grid would. The warehouse, category and state names are
    // looked up to ids only when the articles are generated.
    Teclear(*alta, QStringLiteral("Harina de fuerza"), "codigo", QStringLiteral("HF-01"));
    Teclear(*alta, QStringLiteral("Harina de fuerza"), "descripcion_almacen", QStringLiteral("Central"));
    Teclear(*alta, QStringLiteral("Levadura"), "descripcion_almacen", QStringLiteral("Tienda"));
    Teclear(*alta, QStringLiteral("Harina de fuerza"), "descripcion_categoria", QStringLiteral("Harinas"));
    Teclear(*alta, QStringLiteral("Harina de fuerza"), "descripcion_estado", QStringLiteral("NUEVO"));
    Teclear(*alta, QStringLiteral("Harina de fuerza"), "importe_neto", QStringLiteral("121"));
    // The rate is typed before the base on Levadura. Base 2 at the new 10% then gives net 2,20,
    // which is checked on the stored article below.
    Teclear(*alta, QStringLiteral("Levadura"), "porcentaje_iva", QStringLiteral("10,00"));
    Teclear(*alta, QStringLiteral("Levadura"), "importe_base", QStringLiteral("2"));
    // Both ticked candidates are created; "Ya existe" was never a candidate.
    ASSERT_TRUE(alta->GenerarNuevosArticulos()) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
    const QVector<int> creados = alta->ArticulosCreados();
    ASSERT_EQ(creados.size(), 2);

    const QString harina = QStringLiteral("Harina de fuerza");
    EXPECT_EQ(Articulo(harina, QStringLiteral("codigo")), QStringLiteral("HF-01"));
    // Firma 20 is carried from the candidate. Category "Harinas" becomes id 7 and state "NUEVO"
    // becomes id 9, the ids the fixture gives those names.
    EXPECT_EQ(Articulo(harina, QStringLiteral("ref_firma")), QStringLiteral("20"));
    EXPECT_EQ(Articulo(harina, QStringLiteral("ref_categoria")), QStringLiteral("7"));
    EXPECT_EQ(Articulo(harina, QStringLiteral("ref_articulo_estado")), QStringLiteral("9"));
    // The cost is the line's 12,10, independent of the sale prices. Net 121 at 21% gives base
    // 100,00 and tax 21,00.
    EXPECT_EQ(Articulo(harina, QStringLiteral("impcoste")), QStringLiteral("12,10"));
    EXPECT_EQ(Articulo(harina, QStringLiteral("impbruto")), QStringLiteral("100,00"));
    EXPECT_EQ(Articulo(harina, QStringLiteral("impiva")), QStringLiteral("21,00"));
    EXPECT_EQ(Articulo(harina, QStringLiteral("impneto")), QStringLiteral("121,00"));
    // The 21% rate is stored as tax class 3 and Levadura's 10% as class 2. Levadura had no
    // category typed, so it keeps -1.
    EXPECT_EQ(Articulo(harina, QStringLiteral("ref_tipoporcen")), QStringLiteral("3"));
    EXPECT_EQ(Articulo(QStringLiteral("Levadura"), QStringLiteral("ref_tipoporcen")), QStringLiteral("2"));
    EXPECT_EQ(Articulo(QStringLiteral("Levadura"), QStringLiteral("impneto")), QStringLiteral("2,20"));
    EXPECT_EQ(Articulo(QStringLiteral("Levadura"), QStringLiteral("ref_categoria")), QStringLiteral("-1"));
    // The stock row is there from the start, empty: the invoice brings the quantity.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_stock WHERE stock_minimo = '0,00' AND ref_articulo = %1").arg(creados.at(0))), 1);
    // The new article has no stock yet. The 5 bought comes only from the invoice's own save below,
    // so creating the article does not count it a second time.
    EXPECT_DOUBLE_EQ(StockTotal(creados.at(0)), 0);

    // The return is the number of lines given an article: the two new ones. "Ya existe" keeps its
    // article 1.
    EXPECT_EQ(alta->ActualizarReferenciasDataSet(factura->Datos().Lineas), 2);
    ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join(QLatin1Char('\n')).toStdString();
    // LineasGuardadas gives each stored line as description=ref_articulo, in line order.
    EXPECT_EQ(LineasGuardadas(factura->IId.IValor),
              (QStringList{QStringLiteral("Harina de fuerza=%1").arg(creados.at(0)), QStringLiteral("Ya existe=1"),
                           QStringLiteral("Levadura=%1").arg(creados.at(1))}));
    // Each new article now holds exactly its line's quantity, 5 and 3, and article 1 is still at
    // 2.
    EXPECT_DOUBLE_EQ(StockTotal(creados.at(0)), 5);
    EXPECT_DOUBLE_EQ(StockTotal(creados.at(1)), 3);
    EXPECT_DOUBLE_EQ(StockTotal(1), 2);

    // Loaded and saved again, nothing moves twice.
    TQorGMaestroDetalle otra(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaCompra);
    // A second editor loads the stored invoice and saves it unchanged. This shows that a re-save
    // does not move the quantities again.
    otra.CargarRegistro(factura->IId.IValor);
    factura.reset();   // its edit lock goes with it
    ASSERT_TRUE(otra.GuardarRegistro()) << otra.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(StockTotal(creados.at(0)), 5);
    EXPECT_DOUBLE_EQ(StockTotal(creados.at(1)), 3);
    // Three articles: article 1 and the two created, with no duplicate from the second save.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 3);
}

// The code the supplier's invoice carries, typed on the line, becomes the
// new article's code (the user may still change it in the grid).
TEST_P(AltaArticulos, ElCodigoTecleadoEnLaLineaEsElDelArticuloNuevo)
{
    // The line's code is trimmed of its spaces when offered, giving "PRV-778". The line without a
    // code offers an empty one.
    auto factura = FacturaGasto({{"Harina de fuerza", "5", "12,10", -1, 1, -1, " PRV-778 "}, {"Levadura", "3", "1,50", -1, -1}});
    auto alta = Cargar(*factura);
    EXPECT_EQ(Candidato(*alta, QStringLiteral("Harina de fuerza"), "codigo"), QStringLiteral("PRV-778"));
    EXPECT_EQ(Candidato(*alta, QStringLiteral("Levadura"), "codigo"), QString());
    // The empty code is filled in the grid before generating, and both codes reach the stored
    // articles.
    Teclear(*alta, QStringLiteral("Levadura"), "codigo", QStringLiteral("LEV-1"));
    ASSERT_TRUE(alta->GenerarNuevosArticulos()) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Articulo(QStringLiteral("Harina de fuerza"), QStringLiteral("codigo")), QStringLiteral("PRV-778"));
    EXPECT_EQ(Articulo(QStringLiteral("Levadura"), QStringLiteral("codigo")), QStringLiteral("LEV-1"));
}

// With stock control, a line that names no warehouse offers the only one
// there is, and the purchase reaches its stock. With several, nothing is
// guessed: the candidate stays without one and the invoice's save says
// that its line moved no stock.
TEST_P(AltaArticulos, SinAlmacenSeOfreceElUnicoYSiHayVariosSeDiceQueNoMovioStock)
{
    Interruptor("control_de_stock_en_articulos");
    {
        // The fifth value -1 leaves the line without a warehouse. The fixture has more than one
        // warehouse at this point, so none is offered.
        auto factura = FacturaGasto({{"Harina de fuerza", "5", "12,10", -1, -1, -1, "HF"}});
        factura->AsignarAlmacenElegibleEnLineas(true);   // as on the expense page, which has the column
        auto alta = Cargar(*factura);
        // No warehouse name is filled in, because with several warehouses the candidate is left
        // without one.
        EXPECT_EQ(Candidato(*alta, QStringLiteral("Harina de fuerza"), "descripcion_almacen"), QString());
        ASSERT_TRUE(alta->GenerarNuevosArticulos()) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(alta->ActualizarReferenciasDataSet(factura->Datos().Lineas), 1);
        ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join(QLatin1Char('\n')).toStdString();
        // The invoice still saves. It reports the line by number, code and description as having
        // moved no stock.
        EXPECT_EQ(factura->Mensajes,
                  QStringList{QStringLiteral("Estas líneas no tienen almacén y no han movido stock (indique su almacén para "
                                             "que lo muevan):\nLínea 1: HF Harina de fuerza")});
        // The article exists, but its stock stays at 0.
        EXPECT_DOUBLE_EQ(StockTotal(alta->ArticulosCreados().value(0)), 0);
    }

    // Once warehouse 2 is deleted, only "Central" (id 1) remains, which makes it the single choice
    // to offer.
    Ejecutar("DELETE FROM almacenes WHERE id = 2");
    auto factura = FacturaGasto({{"Levadura", "3", "1,50", -1, -1, -1, "LV"}});
    auto alta = Cargar(*factura);
    // With one warehouse, its name is filled in on the candidate. It is resolved to id 1 when the
    // article is generated.
    EXPECT_EQ(Candidato(*alta, QStringLiteral("Levadura"), "descripcion_almacen"), QStringLiteral("Central"));
    ASSERT_TRUE(alta->GenerarNuevosArticulos()) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(alta->ActualizarReferenciasDataSet(factura->Datos().Lineas), 1);
    ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join(QLatin1Char('\n')).toStdString();
    // No message this time: the line has a warehouse and moves its stock.
    EXPECT_TRUE(factura->Mensajes.isEmpty()) << factura->Mensajes.join(QLatin1Char('|')).toStdString();
    const int levadura = alta->ArticulosCreados().value(0);
    // The stock row is in warehouse 1 and holds the 3 bought.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_stock WHERE ref_almacen = 1 AND ref_articulo = %1").arg(levadura)), 1);
    EXPECT_DOUBLE_EQ(StockTotal(levadura), 3);
}

TEST_P(AltaArticulos, LosNombresTecleadosSeBuscanComoValoresYUnoQueNoExisteQuedaSinAsignar)
{
    auto factura = FacturaGasto({{"Uno", "1", "1,00", -1, -1}, {"Dos", "1", "1,00", -1, -1}, {"Tres", "1", "1,00", -1, -1}});
    auto alta = Cargar(*factura);
    // Names with quotes are looked up as plain values. "D'Angelo" finds the fixture's category 8,
    // while the other two texts match no category and stay at -1.
    Teclear(*alta, QStringLiteral("Uno"), "descripcion_categoria", QStringLiteral("D'Angelo"));
    Teclear(*alta, QStringLiteral("Dos"), "descripcion_categoria", QStringLiteral("x' OR '1'='1"));
    Teclear(*alta, QStringLiteral("Tres"), "descripcion_categoria", QStringLiteral("'; DELETE FROM categorias; --"));
    // The class stays 3, the same class a 21% rate gives.
    Teclear(*alta, QStringLiteral("Tres"), "porcentaje_iva", QStringLiteral("16,00"));   // inactive: the General class stays
    ASSERT_TRUE(alta->GenerarNuevosArticulos()) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Articulo(QStringLiteral("Uno"), QStringLiteral("ref_categoria")), QStringLiteral("8"));
    EXPECT_EQ(Articulo(QStringLiteral("Dos"), QStringLiteral("ref_categoria")), QStringLiteral("-1"));
    EXPECT_EQ(Articulo(QStringLiteral("Tres"), QStringLiteral("ref_categoria")), QStringLiteral("-1"));
    EXPECT_EQ(Articulo(QStringLiteral("Tres"), QStringLiteral("ref_tipoporcen")), QStringLiteral("3"));
    // Still the fixture's two categories: the typed texts neither added rows nor removed any.
    EXPECT_EQ(ContarFilas(QStringLiteral("categorias")), 2);
}

TEST_P(AltaArticulos, DesmarcadosFallidosYCanceladosNoSeDanPorCreados)
{
    Interruptor("control_de_stock_en_articulos");
    auto factura = FacturaGasto({{"Marcado", "4", "1,00", -1, 1}, {"Desmarcado", "1", "1,00", -1, 1},
                                 {"Fallido", "2", "1,00", -1, 1}});
    auto alta = Cargar(*factura);
    // The unticked candidate is skipped by generation. Its line later gets article 0 instead of
    // -1.
    Teclear(*alta, QStringLiteral("Desmarcado"), "seleccionado", QStringLiteral("0"));
    Teclear(*alta, QStringLiteral("Marcado"), "descripcion_almacen", QStringLiteral("Central"));
    Teclear(*alta, QStringLiteral("Fallido"), "descripcion_almacen", QStringLiteral("Central"));
    Teclear(*alta, QStringLiteral("Fallido"), "codigo", QString(101, QLatin1Char('C')));   // longer than the column
    // One candidate fails, so the call returns false. "Marcado" is still created in the same call.
    EXPECT_FALSE(alta->GenerarNuevosArticulos());
    ASSERT_EQ(alta->SErrores.size(), 1);
    EXPECT_TRUE(alta->SErrores.first().startsWith(QStringLiteral("No se ha podido crear el artículo \"Fallido\": ")))
        << alta->SErrores.first().toStdString();
    // The failed candidate is marked with its error flag and keeps article 0, so a later call can
    // try it again.
    EXPECT_EQ(Candidato(*alta, QStringLiteral("Fallido"), "error").toLower(), QStringLiteral("true"));
    EXPECT_EQ(Candidato(*alta, QStringLiteral("Fallido"), "ref_articulo"), QStringLiteral("0"));
    // Two articles: the one already there and "Marcado".
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 2);   // the one there and "Marcado"

    // The user corrects it and accepts again: only the failed one is created now.
    Teclear(*alta, QStringLiteral("Fallido"), "codigo", QStringLiteral("F-1"));
    // The second call creates only "Fallido". "Marcado" already has its article and is not created
    // again.
    ASSERT_TRUE(alta->GenerarNuevosArticulos()) << alta->SErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 3);
    // ArticulosCreados accumulates across calls: "Marcado" from the first, "Fallido" from the
    // second.
    EXPECT_EQ(alta->ArticulosCreados().size(), 2);
    // All three lines are written back: two with new articles and the unticked one with 0.
    EXPECT_EQ(alta->ActualizarReferenciasDataSet(factura->Datos().Lineas), 3);
    ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join(QLatin1Char('\n')).toStdString();
    const QStringList lineas = LineasGuardadas(factura->IId.IValor);
    EXPECT_EQ(lineas.at(1), QStringLiteral("Desmarcado=0"));   // declined: not offered again
    // The corrected "Fallido" line is no longer without an article.
    EXPECT_NE(lineas.at(2), QStringLiteral("Fallido=-1"));
    // The created articles keep the order they were made in, which holds each line's quantity: 4
    // for "Marcado", 2 for "Fallido".
    EXPECT_DOUBLE_EQ(StockTotal(alta->ArticulosCreados().at(0)), 4);
    EXPECT_DOUBLE_EQ(StockTotal(alta->ArticulosCreados().at(1)), 2);
}

// Left without accepting (here after a failure) the lines are written back
// all the same: the article made is linked, every other candidate's line
// gets 0 and is not offered again. Without stock control no line names a
// warehouse, so none moves stock (one without an article never does).
// Cancelled before anything was created, too.
TEST_P(AltaArticulos, DejadoSinAceptarCadaLineaQuedaConSuArticuloOCeroYNoSeVuelveAOfrecer)
{
    // Stock control is left off here, unlike the previous case.
    auto factura = FacturaGasto({{"Bueno", "4", "1,00", -1, 1}, {"Malo", "2", "1,00", -1, 1}, {"Otro", "3", "1,00", -1, 1}});
    TQorMemTable &lineas = *factura->Datos().Lineas;
    // Reads a line's stock movement by description, or -1 when the line is not found.
    const auto movimiento = [&lineas](const char *descripcion) {
        return lineas.Locate(QStringLiteral("descripcion"), QString::fromLatin1(descripcion))
                   ? lineas.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat()
                   : -1;
    };
    const double otroAntes = movimiento("Otro");
    auto alta = Cargar(*factura);
    Teclear(*alta, QStringLiteral("Otro"), "seleccionado", QStringLiteral("0"));
    // A 101-character code makes "Malo" fail, as in the previous test. "Bueno" is still created.
    Teclear(*alta, QStringLiteral("Malo"), "codigo", QString(101, QLatin1Char('M')));
    EXPECT_FALSE(alta->GenerarNuevosArticulos());
    // Every candidate's line is written even though the acceptance failed: three lines.
    EXPECT_EQ(alta->ActualizarReferenciasDataSet(&lineas), 3);
    // With stock control off no warehouse is set, so the movement of each rewritten line is 0.
    EXPECT_DOUBLE_EQ(movimiento("Bueno"), 0);
    EXPECT_DOUBLE_EQ(movimiento("Malo"), 0);
    EXPECT_DOUBLE_EQ(movimiento("Otro"), otroAntes);   // unticked: only its article is written
    ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join(QLatin1Char('\n')).toStdString();
    const int bueno = alta->ArticulosCreados().value(0);
    EXPECT_EQ(LineasGuardadas(factura->IId.IValor),
              (QStringList{QStringLiteral("Bueno=%1").arg(bueno), QStringLiteral("Malo=0"), QStringLiteral("Otro=0")}));
    // A new manager on the same lines finds no line with -1 and offers nothing.
    EXPECT_FALSE(TQorGestorAltaArticulos(nullptr, &Parametros).CargarListaArticulosDesdeDataSet(&lineas));

    auto segunda = FacturaGasto({{"Nada", "5", "1,00", -1, 1}});
    auto cancelada = Cargar(*segunda);
    // No articles were generated. Writing back still gives the one candidate article 0 and zero
    // movement.
    EXPECT_EQ(cancelada->ActualizarReferenciasDataSet(segunda->Datos().Lineas), 1);
    EXPECT_EQ(segunda->Datos().Lineas->FieldByName(QStringLiteral("ref_articulo")).AsInteger(), 0);
    EXPECT_DOUBLE_EQ(segunda->Datos().Lineas->FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), 0);
    // Only the fixture's article and "Bueno" exist: the cancelled invoice created nothing.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 2);
}

INSTANCIAR_CON_AMBOS_DRIVERS(AltaArticulos);
