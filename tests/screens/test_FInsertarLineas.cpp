// The line picker, on screen (offscreen): link codes, the tabs of each kind,
// article lines with tariff prices, sizes and colours, the stock movement's
// merged quantities, quote and delivery-note lines copied with their origin
// and hidden once taken (a delivery note's stock not moved again), and the
// refusals it reports.
#include "PruebaBaseDatos.h"

#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorHArticulos.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorPestanyaArticulos.h"
#include "QorPestanyaLineasOrigen.h"
#include "QorPiezasSelectorLineas.h"
#include "uFInsertarLineas.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTableView>

#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;

// Fixture for every database test below: each test gets a fresh schema, parameters bound to its
// connection (user 3, company 1, superuser, tax named IVA), one company and two tax rates, plus
// helpers that insert rows, build documents and read back their lines.
class PruebaInsertarLineas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // Nothing else may run when the base skipped or failed, since the schema and every insert
        // need a live connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The schema must exist before the parameters point at the connection and before any row
        // below is inserted.
        CrearEsquema();
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 1;
        Parametros.SuperUsuario = true;
        Parametros.Impuesto = QStringLiteral("IVA");
        // One company row; every document and source document below names company 1.
        Insertar("empresas", {{"nombre", "Empresa"}});
        // Two rates, 21,00 with ref_tipoporcen 1 and 10,00 with 2; only the first is marked
        // default (tipo == 1). Their range 2000 to 2099 covers the documents' date.
        int tipo = 0;
        for (const char *porcentaje : {"21,00", "10,00"}) {
            TQorQuery q(Conexion());
            q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), ++tipo);
            q.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(porcentaje));
            q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
            q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2099, 12, 31));
            q.Campos.AddInteger(QStringLiteral("predeterminado"), tipo == 1 ? 1 : 0);
            q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        }
    }

    // Builds one insert column by column and returns EjecutaInsert's result, which the tests use
    // as the new row's id.
    int Insertar(const char *tabla, std::initializer_list<std::pair<const char *, QVariant>> valores)
    {
        TQorQuery q(Conexion());
        for (const auto &[columna, valor] : valores) {
            // Only QVariant ints become integer columns; anything else, such as "20,00" or a const
            // char* name, is sent as text, so {"referencia", 1} is an integer but {"impbruto",
            // "20,00"} a string.
            if (valor.typeId() == QMetaType::Int)
                q.Campos.AddInteger(QString::fromLatin1(columna), valor.toInt());
            else
                q.Campos.AddString(QString::fromLatin1(columna), valor.toString());
        }
        return q.EjecutaInsert(QString::fromLatin1(tabla));
    }

    // Switches a setting on by adding its name to parametros. Tests call it before building the
    // picker, whose tab reads the flags when it is constructed.
    void Interruptor(const char *nombre) { Insertar("parametros", {{"parametro", nombre}}); }

    // A new document of the kind asked, with no parent and the fixture's parameters, for company 1
    // and dated 2026-03-01, inside the tax rates' range. Parametros must outlive it; as a fixture
    // member it does.
    std::unique_ptr<TQorGMaestroDetalle> Documento(TMD tipo)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, tipo);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, 1);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2026, 3, 1));
        return doc;
    }

    // The document's visible lines, one text per line from the columns asked.
    static QStringList Lineas(TQorGMaestroDetalle &doc, const QStringList &columnas)
    {
        QStringList filas;
        TQorMemTable *t = doc.Datos().Lineas;
        // Walks the memory table from First to Eof, so it leaves the cursor past the last line;
        // callers that need a row Locate it or call Last afterwards.
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList celdas;
            for (const QString &c : columnas)
                celdas << t->FieldByName(c).AsString();
            // Cells are joined with '|', giving texts such as "4|2|3|Camisa  TALLA: M COLOR:
            // Rojo|1,00".
            filas << celdas.join(QLatin1Char('|'));
        }
        return filas;
    }

    // The codes of the rows the list holds now. Sorting them makes the comparisons independent of
    // the grid's order.
    static QStringList Visibles(TQorHistoricoLineasMaestroDetalle *lista)
    {
        QStringList codigos;
        for (lista->Registros->First(); !lista->Registros->Eof(); lista->Registros->Next())
            codigos << lista->Registros->FieldByName(QStringLiteral("codigo_linea")).AsString();
        codigos.sort();
        return codigos;
    }

    // A quote (or delivery note) of company 1 with lines of those codes.
    int DocumentoOrigen(const char *tabla, const char *codigo, const QStringList &lineas, QVector<int> *ids = nullptr)
    {
        // The header carries the code, company 1 and a client name; the returned id is what copied
        // lines must show as ref_cabecera_origen.
        const int id = Insertar(tabla, {{"codigo", codigo}, {"ref_empresa", 1}, {"cliente_nombre", "Cliente"}});
        for (const QString &l : lineas) {
            // Lines go to the table named plus "_lineas", e.g. "presupuestos_lineas". The
            // temporary Latin-1 buffer lives until the end of the full expression, which covers
            // the call. Every line holds 3,00 units at 4,50, 10,00 discount, 21,00 tax and article
            // 77.
            const int linea = Insertar((QString::fromLatin1(tabla) + "_lineas").toLatin1().constData(),
                                       {{"ref_cabecera", id}, {"codigo", l}, {"descripcion", QStringLiteral("Desc ") + l},
                                        {"cantidad", "3,00"}, {"importe_unidad", "4,50"}, {"descuento", "10,00"},
                                        {"porcentaje_impuesto", "21,00"}, {"ref_articulo", 77}});
            // Line ids are appended in creation order, so for {"A", "B"} ids.at(1) is B's id.
            if (ids)
                ids->append(linea);
        }
        return id;
    }

    // Shared by every document and picker of one test; SetUp fills its connection and identity.
    TQorParametros Parametros;
};

} // namespace

// Needs no database. The link codes here are the ones later tests pass and expect: 2 for quotes, 3
// for delivery notes, 5 for invoices, and -1 for an unknown kind.
TEST(FInsertarLineasSinBase, CodigosDeEnlacePorTipo)
{
    const std::pair<TMD, int> casos[] = {{TMD::wvMDParteTrabajo, 1},     {TMD::wvMDPresupuesto, 2},
                                         {TMD::wvMDAlbaranVenta, 3},     {TMD::wvMDFacturaPeriodica, 4},
                                         {TMD::wvMDFacturaVenta, 5},     {TMD::wvMDPedido, 6},
                                         {TMD::wvMDAlbaranCompra, 7},    {TMD::wvMDFacturaCompra, 8},
                                         {TMD::wvMDGastoPeriodico, 9},   {TMD::wvMDUnkn, -1}};
    // The kind's number is streamed so a failed expectation names its case.
    for (const auto &[tipo, codigo] : casos)
        EXPECT_EQ(CodigoEnlaceDocumento(tipo), codigo) << static_cast<int>(tipo);
}

// The article tab is always first, visible and current; the quotes tab appears only for sale
// delivery notes and sale invoices, the delivery-notes tab only for sale invoices.
TEST_P(PruebaInsertarLineas, CadaTipoMuestraSusPestanyas)
{
    struct Caso {
        TMD tipo;
        bool presupuestos, albaranes;
    };
    for (const Caso &c : {Caso{TMD::wvMDPresupuesto, false, false}, Caso{TMD::wvMDAlbaranVenta, true, false},
                          Caso{TMD::wvMDFacturaVenta, true, true}, Caso{TMD::wvMDFacturaCompra, false, false},
                          Caso{TMD::wvMDMovimientoAlmacenes, false, false}}) {
        auto doc = Documento(c.tipo);
        TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
        QTabWidget *tabs = picker.pgcInsertarLineas;
        // The label compared keeps its trailing space.
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Artículos "));
        EXPECT_TRUE(tabs->isTabVisible(0));
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(picker.tbsPresupuestos)), c.presupuestos) << static_cast<int>(c.tipo);
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(picker.tbsAlbaranes)), c.albaranes) << static_cast<int>(c.tipo);
        EXPECT_EQ(tabs->currentWidget(), picker.tbsArticulos);
    }
}

TEST_P(PruebaInsertarLineas, ArticuloConPrecioDeLaTarifaEImpuestoPropioSinControlDeStock)
{
    // CAM has a tariff row (15,00 with its own 10,00 rate) and a stock row in warehouse 4; PAN has
    // neither. Stock control stays off.
    const int tarifa = Insertar("tarifas", {{"descripcion", "Mayorista"}});
    const int a = Insertar("articulos", {{"codigo", "CAM"}, {"descripcion", "Camisa"}, {"impbruto", "20,00"},
                                         {"impuesto", "21,00"}, {"impcoste", "8,00"}, {"referencia", 1}});
    Insertar("articulos", {{"codigo", "PAN"}, {"descripcion", "Pantalón"}, {"impbruto", "30,00"}, {"impuesto", "21,00"},
                           {"referencia", 2}});
    Insertar("articulos_tarifas", {{"ref_articulo", a}, {"ref_tarifa", tarifa}, {"impbruto_tarifa", "15,00"},
                                   {"impuesto_tarifa", "10,00"}, {"impiva_tarifa", "1,50"}, {"impneto_tarifa", "16,50"}});
    Insertar("articulos_stock", {{"ref_articulo", a}, {"ref_almacen", 4}, {"almacen_descripcion", "Central"}});
    auto doc = Documento(TMD::wvMDFacturaVenta);
    // The tariff is set before the picker is built, which is when the tab takes it, as checked
    // below.
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Tarifa, tarifa);
    TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
    // CambiarPestanya is what loads the current tab's rows here.
    picker.CambiarPestanya();
    ASSERT_NE(picker.tbsArticulos->HArticulos, nullptr);
    EXPECT_EQ(picker.tbsArticulos->ref_tarifa->GetId(), tarifa);
    // Both articles are listed: the tariff does not drop PAN, which has no row in it.
    ASSERT_EQ(picker.tbsArticulos->HArticulos->Registros->RecordCount(), 2);
    // Locate moves the cursor; InsertarArticulo adds the current row.
    ASSERT_TRUE(picker.tbsArticulos->HArticulos->Registros->Locate(QStringLiteral("id"), a));
    ASSERT_TRUE(picker.InsertarArticulo(false));
    ASSERT_TRUE(picker.tbsArticulos->HArticulos->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("PAN")));
    ASSERT_TRUE(picker.InsertarArticulo(false));
    const QStringList columnas{"ref_articulo", "ref_almacen", "codigo", "descripcion", "cantidad", "importe_unidad",
                               "porcentaje_impuesto", "coste"};
    const QStringList lineas = Lineas(*doc, columnas);
    ASSERT_EQ(lineas.size(), 2);
    // No warehouse (-1), size or colour without stock control; the tariff's
    // price with the article's own rate.
    EXPECT_EQ(lineas.at(0), QStringLiteral("%1|-1|CAM|Camisa|1,00|15,00|21,00|8,00").arg(a));
    // PAN keeps its own 30,00. Only the middle of its line is checked, leaving its id and cost
    // out.
    EXPECT_TRUE(lineas.at(1).contains(QStringLiteral("|PAN|Pantalón|1,00|30,00|21,00|"))) << lineas.at(1).toStdString();

    // Prices and rates line up on the right, texts on the left.
    auto alineacion = [&](const char *columna) {
        const int c = picker.tbsArticulos->HArticulos->Registros->IndiceColumna(QLatin1String(columna));
        return picker.tbsArticulos->dbgArticulos->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    for (const char *columna : {"calc_impbruto", "impuesto", "calc_impneto"})
        EXPECT_TRUE(alineacion(columna) & Qt::AlignRight) << columna;
    EXPECT_FALSE(alineacion("descripcion") & Qt::AlignRight);

    // Typing filters the loaded rows (300 ms later).
    picker.tbsArticulos->codigo_articulos->setText(QStringLiteral("pa"));
    EXPECT_TRUE(picker.tmrLanzaConsultas.isActive());
    picker.tmrLanzaConsultas.stop();
    picker.CambiarPestanya();
    EXPECT_EQ(picker.tbsArticulos->HArticulos->Registros->RecordCount(), 1);
}

TEST_P(PruebaInsertarLineas, ConTallasYColoresLaLineaLlevaAlmacenYDescripcionCompleta)
{
    for (const char *s : {"control_de_stock_en_articulos", "tallas_en_articulos", "colores_en_articulos"})
        Interruptor(s);
    const int a = Insertar("articulos", {{"codigo", "CAM"}, {"descripcion", "Camisa"}, {"impbruto", "20,00"},
                                         {"impuesto", "21,00"}, {"referencia", 1}});
    Insertar("articulos_stock", {{"ref_articulo", a}, {"ref_almacen", 4}, {"ref_talla", 2}, {"ref_color", 3},
                                 {"almacen_descripcion", "Central"}, {"talla_descripcion", "M"}, {"color_descripcion", "Rojo"}});
    auto doc = Documento(TMD::wvMDAlbaranVenta);
    TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
    // All three flags come from the parametros rows inserted above.
    EXPECT_TRUE(picker.tbsArticulos->ControlDeStock && picker.tbsArticulos->Tallas && picker.tbsArticulos->Colores);
    picker.CambiarPestanya();
    ASSERT_TRUE(picker.InsertarArticulo(false));
    // Warehouse, size and colour come from the single stock row; the description gets two spaces,
    // then the size and colour texts.
    EXPECT_EQ(Lineas(*doc, {"ref_almacen", "ref_talla", "ref_color", "descripcion", "cantidad"}),
              (QStringList{"4|2|3|Camisa  TALLA: M COLOR: Rojo|1,00"}));
}

TEST_P(PruebaInsertarLineas, MovimientoDeAlmacenSumaEnLaLineaDelMismoArticuloTallaYColor)
{
    for (const char *s : {"control_de_stock_en_articulos", "tallas_en_articulos"})
        Interruptor(s);
    // Two stock rows of one article in warehouse 4: size 1 "S" and size 2 "M".
    const int a = Insertar("articulos", {{"codigo", "CAM"}, {"descripcion", "Camisa"}, {"referencia", 1}});
    Insertar("articulos_stock", {{"ref_articulo", a}, {"ref_almacen", 4}, {"ref_talla", 1}, {"talla_descripcion", "S"}});
    Insertar("articulos_stock", {{"ref_articulo", a}, {"ref_almacen", 4}, {"ref_talla", 2}, {"talla_descripcion", "M"}});
    auto doc = Documento(TMD::wvMDMovimientoAlmacenes);
    TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
    picker.CambiarPestanya();
    TQorMemTable *filas = picker.tbsArticulos->HArticulos->Registros;
    // Moves the cursor to the first row of that size text, or returns false when none has it.
    const auto elegir = [&](const char *talla) {
        for (filas->First(); !filas->Eof(); filas->Next())
            if (filas->FieldByName(QStringLiteral("talla_descripcion")).AsString() == QLatin1String(talla))
                return true;
        return false;
    };
    ASSERT_TRUE(elegir("S"));
    ASSERT_TRUE(picker.InsertarArticulo(false));
    ASSERT_TRUE(elegir("M"));
    ASSERT_TRUE(picker.InsertarArticulo(false));
    ASSERT_TRUE(picker.InsertarArticulo(false));   // M again: into the second line, not the first of the article
    // Back to S after two M: the merge must find the S line, not the last one added.
    ASSERT_TRUE(elegir("S"));
    ASSERT_TRUE(picker.InsertarArticulo(false));
    EXPECT_EQ(Lineas(*doc, {"ref_talla", "descripcion", "cantidad"}),
              (QStringList{"1|Camisa  TALLA: S|2,00", "2|Camisa  TALLA: M|2,00"}));
}

TEST_P(PruebaInsertarLineas, CopiarLineasDePresupuestoConSuOrigenYOcultarLasTomadas)
{
    QVector<int> ids;
    const int p1 = DocumentoOrigen("presupuestos", "P1", {"A", "B"}, &ids);
    const int p2 = DocumentoOrigen("presupuestos", "P2", {"C", "D"}, &ids);
    auto doc = Documento(TMD::wvMDFacturaVenta);
    TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
    // Making the tab current is enough to load its list; no CambiarPestanya call is made before
    // the check.
    picker.pgcInsertarLineas->setCurrentWidget(picker.tbsPresupuestos);
    TQorHistoricoLineasMaestroDetalle *lista = picker.tbsPresupuestos->HLineas;
    ASSERT_NE(lista, nullptr);
    // Lines of both quotes are listed together, P1's A and B with P2's C and D.
    EXPECT_EQ(Visibles(lista), (QStringList{"A", "B", "C", "D"}));
    for (const char *columna : {"cantidad_linea", "importe_unidad_linea", "importe_base_linea"}) {
        const int c = lista->Registros->IndiceColumna(QLatin1String(columna));
        EXPECT_TRUE(picker.tbsPresupuestos->dbgLineas->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                    Qt::AlignRight)
            << columna;
    }

    // One line, with its origin; it leaves the list at once.
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("codigo_linea"), QStringLiteral("B")));
    // Link code 2 is the quote's; the current row B is copied.
    ASSERT_TRUE(picker.InsertarLineaOrigen(2, false));
    // The copy carries origen 2, P1's header id and B's line id, plus the source's article, code,
    // text, quantity, price, discount and rate unchanged.
    EXPECT_EQ(Lineas(*doc, {"origen", "ref_cabecera_origen", "ref_linea_origen", "ref_articulo", "codigo", "descripcion",
                            "cantidad", "importe_unidad", "descuento", "porcentaje_impuesto"}),
              (QStringList{QStringLiteral("2|%1|%2|77|B|Desc B|3,00|4,50|10,00|21,00").arg(p1).arg(ids.at(1))}));
    EXPECT_EQ(Visibles(lista), (QStringList{"A", "C", "D"}));
    // With one line taken the filter text is a leading space and one exclusion, e.g. " id_linea <>
    // 12" for id 12.
    EXPECT_EQ(picker.FiltroLineasInsertadas(2), QStringLiteral(" id_linea <> %1").arg(ids.at(1)));

    // The whole of P2.
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("codigo_linea"), QStringLiteral("C")));
    // With the cursor on C, every line of C's quote P2 is added: C and D, so it returns 2.
    EXPECT_EQ(picker.InsertarTodasLasLineas(2), 2);
    EXPECT_EQ(Visibles(lista), (QStringList{"A"}));
    // B from before plus C and D: 3 lines.
    EXPECT_EQ(doc->Datos().Lineas->RecordCount(), 3);
    doc->Datos().Lineas->Last();
    // Lines's cursor was left past the end, so Last is needed before reading; the last line added
    // belongs to P2.
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_cabecera_origen")).AsInteger(), p2);

    // A document line deleted gives its origin line back.
    ASSERT_TRUE(doc->Datos().Lineas->Locate(QStringLiteral("codigo"), QStringLiteral("B")));
    doc->Datos().Lineas->Edit();
    // Marking the document line with action "E" is what frees its origin line.
    doc->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    doc->Datos().Lineas->Post();
    // The list is filtered again explicitly; editing the document's lines alone is not checked to
    // do it.
    picker.EjecutarFiltrosHLineasPresupuestos();
    EXPECT_EQ(Visibles(lista), (QStringList{"A", "B"}));

    // Typing a line code narrows the rows loaded, without a query.
    picker.tbsPresupuestos->codigo_linea->setText(QStringLiteral("a"));
    EXPECT_EQ(Visibles(lista), (QStringList{"A"}));
}

// Enter in a filter box of any tab adds the row the filter leaves current,
// as Enter on that row does: an article filter still waiting for its pause
// is applied first; a filter that leaves no row adds nothing, and a code
// that no article has is told.
TEST_P(PruebaInsertarLineas, IntroEnUnFiltroAnyadeLaFilaQueDejaElFiltro)
{
    // Two articles, one quote with A and B, one delivery note with X and Y: rows for each tab's
    // filter to narrow.
    Insertar("articulos", {{"codigo", "CAM"}, {"descripcion", "Camisa"}, {"impbruto", "20,00"}, {"impuesto", "21,00"}});
    Insertar("articulos", {{"codigo", "PAN"}, {"descripcion", "Pantalón"}, {"impbruto", "30,00"}, {"impuesto", "21,00"}});
    DocumentoOrigen("presupuestos", "P1", {"A", "B"});
    DocumentoOrigen("albaranes", "A1", {"X", "Y"});
    using Filtro = QLineEdit *(*)(TFInsertarLineas &);
    // One Enter scenario: which tab to show, which box to type into, the text, and what should
    // happen.
    struct Caso {
        const char *nombre;
        QWidget *(*pestanya)(TFInsertarLineas &);
        Filtro filtro;
        const char *texto;
        const char *anyadida;   // the code of the line added; null: none
        // Empty means no notice may be reported.
        const char *aviso = "";
    };
    // Traces: "pa" leaves PAN, "cami" leaves Camisa, "zz" leaves no article and is told, "b"
    // leaves quote line B, "desc y" leaves note line "Desc Y", "nadie" leaves no quote line and is
    // not told.
    const Caso casos[] = {
        {"código de artículo", [](TFInsertarLineas &p) -> QWidget * { return p.tbsArticulos; },
         [](TFInsertarLineas &p) { return p.tbsArticulos->codigo_articulos; }, "pa", "PAN"},
        {"descripción de artículo", [](TFInsertarLineas &p) -> QWidget * { return p.tbsArticulos; },
         [](TFInsertarLineas &p) { return p.tbsArticulos->descripcion_articulos; }, "cami", "CAM"},
        {"artículo sin filas", [](TFInsertarLineas &p) -> QWidget * { return p.tbsArticulos; },
         [](TFInsertarLineas &p) { return p.tbsArticulos->codigo_articulos; }, "zz", nullptr,
         "No existe ningún artículo con el código 'zz'"},
        {"código de línea de presupuesto", [](TFInsertarLineas &p) -> QWidget * { return p.tbsPresupuestos; },
         [](TFInsertarLineas &p) { return p.tbsPresupuestos->codigo_linea; }, "b", "B"},
        {"descripción de línea de albarán", [](TFInsertarLineas &p) -> QWidget * { return p.tbsAlbaranes; },
         [](TFInsertarLineas &p) { return p.tbsAlbaranes->descripcion_linea; }, "desc y", "Y"},
        {"presupuesto sin filas", [](TFInsertarLineas &p) -> QWidget * { return p.tbsPresupuestos; },
         [](TFInsertarLineas &p) { return p.tbsPresupuestos->cliente_nombre; }, "nadie", nullptr},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new document and picker per case, so lines added by one case never count in the next.
        auto doc = Documento(TMD::wvMDFacturaVenta);
        TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
        picker.pgcInsertarLineas->setCurrentWidget(caso.pestanya(picker));
        picker.CambiarPestanya();
        QLineEdit *filtro = caso.filtro(picker);
        // Return follows at once: in the article cases the 300 ms timer is still pending when it
        // arrives.
        QTest::keyClicks(filtro, QString::fromUtf8(caso.texto));
        QTest::keyClick(filtro, Qt::Key_Return);
        // A null expected code means the document must stay without lines.
        EXPECT_EQ(Lineas(*doc, {"codigo"}), caso.anyadida ? QStringList{QString::fromUtf8(caso.anyadida)} : QStringList());
        // Compared whole, so the text must match exactly and any notice in a case expecting none
        // fails.
        EXPECT_EQ(picker.UltimaNotificacion, QString::fromUtf8(caso.aviso));
    }
}

TEST_P(PruebaInsertarLineas, FacturaGuardadaVeLasLineasConvertidasEnEllaYNoLasDeOtras)
{
    QVector<int> ids;
    DocumentoOrigen("albaranes", "A1", {"X", "Y", "Z"}, &ids);
    TQorQuery q(Conexion());
    // X and Y are marked converted with destino 5, the invoice code, X into header 40 and Y into
    // header 41; Z stays free.
    q.EjecutarConsulta(QStringLiteral("UPDATE albaranes_lineas SET destino = 5, ref_cabecera_destino = 40 WHERE codigo = 'X'"));
    q.EjecutarConsulta(QStringLiteral("UPDATE albaranes_lineas SET destino = 5, ref_cabecera_destino = 41 WHERE codigo = 'Y'"));
    auto doc = Documento(TMD::wvMDFacturaVenta);
    TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
    // An explicit reload; with no id set on the invoice only free lines show.
    picker.BuscarLineasAlbaranes();
    EXPECT_EQ(Visibles(picker.tbsAlbaranes->HLineas), (QStringList{"Z"}));
    // Setting the id directly stands for an invoice saved as 40, without saving one.
    doc->IId.IValor = 40;
    picker.BuscarLineasAlbaranes();
    // X, converted into this invoice, shows again; Y, converted into 41, stays hidden.
    EXPECT_EQ(Visibles(picker.tbsAlbaranes->HLineas), (QStringList{"X", "Z"}));
}

// A delivery note moved its goods when it was saved; its line taken into an
// invoice with a double click on the "Albaranes" tab records that, and the
// invoice's save moves nothing more, until the line names another article.
TEST_P(PruebaInsertarLineas, UnAlbaranPasadoAFacturaConDobleClicNoVuelveAMoverSuStock)
{
    Interruptor("control_de_stock_en_articulos");
    const int almacen = Insertar("almacenes", {{"descripcion", "Central"}});
    const int articulo = Insertar("articulos", {{"codigo", "1001"}, {"descripcion", "Camisa"}});
    // The article starts with 100 units in the warehouse.
    Insertar("articulos_stock", {{"ref_articulo", articulo}, {"ref_almacen", almacen}, {"stock", "100,00"}, {"stock_dec", "100"}});
    // Reads the article's current stock in that warehouse back from the database.
    const auto stock = [&] {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a AND ref_almacen = :b"),
                      {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), almacen}});
        return q.FieldByName(QStringLiteral("stock_dec")).AsFloat();
    };
    auto albaran = Documento(TMD::wvMDAlbaranVenta);
    TQorMemTable &l = *albaran->Datos().Lineas;
    l.Append();
    l.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("1001"));
    l.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Camisa"));
    l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("5"));
    l.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10,00"));
    l.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
    l.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(almacen);
    l.Post();
    // Saving the delivery note moves its 5 units: 100 becomes 95.
    ASSERT_TRUE(albaran->GuardarRegistro()) << albaran->Errores.join('\n').toStdString();
    EXPECT_EQ(stock(), 95.0);

    auto factura = Documento(TMD::wvMDFacturaVenta);
    TFInsertarLineas picker(nullptr, factura.get(), &Parametros);
    // A sized, shown window gives the grid real geometry; visualRect and the mouse events need it,
    // and it is exposed before clicking.
    picker.resize(900, 500);
    picker.show();
    picker.pgcInsertarLineas->setCurrentWidget(picker.tbsAlbaranes);
    picker.CambiarPestanya();
    QTableView *grid = picker.tbsAlbaranes->dbgLineas;
    ASSERT_EQ(grid->model()->rowCount(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // Starts from the first visible column, since a hidden column has no rectangle to click.
    int columna = 0;
    while (grid->isColumnHidden(columna))
        ++columna;
    const QPoint punto = grid->visualRect(grid->model()->index(0, columna)).center();
    // The single click makes the row current before the double click adds it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punto);
    ASSERT_EQ(factura->Datos().Lineas->RecordCount(), 1);
    ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join('\n').toStdString();

    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT origen, cantidad_importada_dec, movimiento_stock_dec FROM facturas_lineas")));
    // Origen 3 marks a delivery note; the 5 units count as imported and the invoice's own stock
    // movement is 0, so the stock stays at 95.
    EXPECT_EQ(q.FieldByName(QStringLiteral("origen")).AsInteger(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("cantidad_importada_dec")).AsFloat(), 5.0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), 0.0);
    EXPECT_EQ(stock(), 95.0);

    // Another article's code typed over the taken line: the invoice now
    // takes its 5 units out of that article, and the note keeps its own.
    const int otro = Insertar("articulos", {{"codigo", "1003"}, {"descripcion", "Pantalón"}});
    Insertar("articulos_stock", {{"ref_articulo", otro}, {"ref_almacen", almacen}, {"stock", "100,00"}, {"stock_dec", "100"}});
    // The line is retargeted by hand to the second article, which starts at 100.
    TQorMemTable &lf = *factura->Datos().Lineas;
    lf.First();
    lf.Edit();
    lf.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("1003"));
    lf.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(otro);
    lf.Post();
    ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join('\n').toStdString();
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT movimiento_stock_dec FROM facturas_lineas")));
    // The line now moves -5 of its own: the new article drops to 95 and the first keeps the note's
    // 95.
    EXPECT_EQ(q.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), -5.0);
    EXPECT_EQ(stock(), 95.0);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a"),
                              {{QStringLiteral("a"), otro}}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("stock_dec")).AsFloat(), 95.0);
}

TEST_P(PruebaInsertarLineas, DocumentoCobradoRechazaYLoDice)
{
    DocumentoOrigen("presupuestos", "P1", {"A"});
    Insertar("articulos", {{"codigo", "CAM"}, {"descripcion", "Camisa"}});
    auto doc = Documento(TMD::wvMDAlbaranVenta);
    TFInsertarLineas picker(nullptr, doc.get(), &Parametros);
    // Both lists are loaded before the document is marked collected, so each refusal below comes
    // from that flag, not from an empty list.
    picker.CambiarPestanya();
    picker.BuscarLineasPresupuestos();
    doc->AsignarValor(&TQorDatosMaestroDetalle::ICobrado, 1);
    EXPECT_FALSE(picker.InsertarArticulo(false));
    EXPECT_TRUE(picker.UltimaNotificacion.startsWith(QStringLiteral("No es posible modificar las lineas")));
    // Cleared so the next check cannot pass on the first refusal's text.
    picker.UltimaNotificacion.clear();
    EXPECT_FALSE(picker.InsertarLineaOrigen(2, false));
    EXPECT_TRUE(picker.UltimaNotificacion.startsWith(QStringLiteral("No es posible modificar las lineas")));
    // Adding a whole source document returns 0; its notice is not checked.
    EXPECT_EQ(picker.InsertarTodasLasLineas(2), 0);
    EXPECT_EQ(doc->Datos().Lineas->RecordCount(), 0);
}

// Instantiates every TEST_P of this fixture through the base's macro; without it they would not
// run.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaInsertarLineas);
