/*
 * Tests the master-detail document: the kind table that gives each kind its stored code, table and
 * client flag, and then, over a test database, what each document does with its in-memory detail
 * tables. The PruebaDocumentos fixture makes the tax rows, warehouses and parameters. Each test
 * builds a document through Documento, posts lines with AnyadirLinea, and reads both the line's
 * computed columns and the header totals that each post brings up to date. Later tests cover stock
 * movement by kind, the switches that turn the events off, worked totals, tax slots, receipts
 * through a recording IQorCobrosDocumento, values shown on a frame, and a save and reload through
 * the real tables.
 */
#include "PruebaBaseDatos.h"
#include "QorCobrosDocumento.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>
#include <vector>

namespace {

using TMD = TQorTipoMaestroDetalle;

// ---- the kind table (no database) ---------------------------------------------

TEST(TiposMaestroDetalle, CodigosYTablasPorTipo)
{
    // One expected row of the kind table: the code stored in the database for the kind, its table
    // name (empty when the kind has none), and whether it is a client kind.
    struct Caso {
        TMD tipo;
        int codigo;
        const char *tabla;
        bool cliente;
    };
    // wvMDPedido is the only kind here with an empty table name, and code 10 belongs to the stock
    // movement kind.
    const Caso casos[] = {
        {TMD::wvMDPresupuesto, 2, "presupuestos", true},
        {TMD::wvMDAlbaranVenta, 3, "albaranes", true},
        {TMD::wvMDFacturaVenta, 5, "facturas", true},
        {TMD::wvMDParteTrabajo, 1, "partes", true},
        {TMD::wvMDPedido, 6, "", false},
        {TMD::wvMDFacturaPeriodica, 4, "facturas_periodicas", true},
        {TMD::wvMDAlbaranCompra, 7, "albaranes_gastos", false},
        {TMD::wvMDFacturaCompra, 8, "facturas_gastos", false},
        {TMD::wvMDGastoPeriodico, 9, "gastos_periodicos", false},
        {TMD::wvMDMovimientoAlmacenes, 10, "movimientos_almacenes", false},
    };
    // Each kind is checked in three directions: kind to code, kind to table, and kind to client
    // flag. The round trip from code back to kind is checked as well.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabla);
        EXPECT_EQ(CodigoGuardadoTipoMaestroDetalle(c.tipo), c.codigo);
        EXPECT_EQ(TablaTipoMaestroDetalle(c.tipo), QString::fromLatin1(c.tabla));
        EXPECT_EQ(EsTipoDeCliente(c.tipo), c.cliente);
        // Every code but the stock movement's leads back to its kind.
        EXPECT_EQ(TipoMaestroDetalleDeCodigoGuardado(c.codigo),
                  c.codigo == 10 ? TMD::wvMDUnkn : c.tipo);
    }
    // The unknown kind has no table, so its detail table names become the bare suffixes (see
    // CadaTipoNaceVacioConSusValoresIniciales).
    EXPECT_EQ(TablaTipoMaestroDetalle(TMD::wvMDUnkn), QString());
    // Codes outside those in the table, whether zero, negative or above 10, give wvMDUnkn instead
    // of failing.
    for (int codigo : {0, -1, 11, 99})
        EXPECT_EQ(TipoMaestroDetalleDeCodigoGuardado(codigo), TMD::wvMDUnkn);
}

// Walks every entry of TablaTiposMaestroDetalle. Provisions and receipts belong only to the sales
// delivery note, the sales invoice and the purchase invoice, and tables (Mesas) belong only to the
// first two.
TEST(TiposMaestroDetalle, SoloVentasConCobrosYSoloAlbaranesYFacturasConMesas)
{
    for (const auto &d : TablaTiposMaestroDetalle) {
        const bool cobros = d.Tipo == TMD::wvMDAlbaranVenta || d.Tipo == TMD::wvMDFacturaVenta ||
                            d.Tipo == TMD::wvMDFacturaCompra;
        const bool mesas = d.Tipo == TMD::wvMDAlbaranVenta || d.Tipo == TMD::wvMDFacturaVenta;
        // The kind is streamed as an int so that a failure names the entry that broke.
        EXPECT_EQ(d.ProvisionesYRecibos, cobros) << static_cast<int>(d.Tipo);
        EXPECT_EQ(d.Mesas, mesas) << static_cast<int>(d.Tipo);
    }
}

// ---- fixture --------------------------------------------------------------------

const QDate kFechaGMaestroDetalle(2024, 6, 1);

// One tipo_impuestos row. ref_tipoporcen is the slot (3, 2, 1, 0 for 21, 10, 4 and 0 % below),
// cantidad is the rate as comma-decimal text, the dates bound its validity, and predeterminado is
// 1 for the default row.
struct FilaImpuesto {
    int tipoporcen;
    const char *cantidad;
    QDate desde, hasta;
    int predeterminado;
};

// Fixture over a real connection. Every test first checks that the base SetUp neither skipped nor
// failed, and then works on tables made per test.
class PruebaDocumentos : public PruebaBaseDatos {
public:
    // A line as the user would type it, all as text. By default it has no discount, a 21 % rate
    // and no cost, and an empty string leaves that column blank.
    struct Linea {
        const char *cantidad;
        const char *precio;
        const char *descuento = "";
        const char *porcentaje = "21";
        const char *coste = "";
    };

protected:
    // SetUp must return early when the base SetUp skipped or failed, because otherwise every
    // CrearEsquema and query below would fail against no connection.
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("tipo_impuestos"), QStringLiteral("parametros"), QStringLiteral("bloqueos")});
        TQorQuery q(Conexion());
        // almacenes is created by hand with two rows, 4 'Central' and 7 'Tienda'.
        // AlmacenPorDescripcionOPorId resolves a line's warehouse against exactly these two rows.
        q.EjecutarConsulta(QStringLiteral("CREATE TABLE almacenes (id INTEGER PRIMARY KEY, descripcion VARCHAR(100))"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central'), (7, 'Tienda')"));
        // Company 2 and user 3 are the values every new document copies into IRef_Empresa and
        // IRef_Usuario, as the construction test checks.
        Parametros.Conexion = Conexion();
        Parametros.idEmpresa = 2;
        Parametros.idUsuario = 3;
    }

    // Returns what EjecutaInsert returns, which the tests keep as the new row's id and later
    // compare with a line's ref_impuesto.
    int InsertarImpuesto(const FilaImpuesto &f)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), f.tipoporcen);
        q.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(f.cantidad));
        q.Campos.AddDate(QStringLiteral("desdefecha"), f.desde);
        q.Campos.AddDate(QStringLiteral("hastafecha"), f.hasta);
        q.Campos.AddInteger(QStringLiteral("predeterminado"), f.predeterminado);
        return q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
    }

    // The usual rates, valid around kFecha; 21 % is the default.
    void ImpuestosHabituales()
    {
        // The range 2020–2030 covers kFechaGMaestroDetalle (2024-06-01), so all four rows are
        // valid on the documents' date. Moving the date outside it leaves no valid row.
        const QDate desde(2020, 1, 1), hasta(2030, 12, 31);
        // Only the 21 % row is the default, which is why unknown or empty rates fall back to 21 %
        // in ElPorcentajeBuscaSuFilaLaPredeterminadaOCero.
        id21 = InsertarImpuesto({3, "21,00", desde, hasta, 1});
        id10 = InsertarImpuesto({2, "10,00", desde, hasta, 0});
        id4 = InsertarImpuesto({1, "4,00", desde, hasta, 0});
        id0 = InsertarImpuesto({0, "0,00", desde, hasta, 0});
    }

    // A new document is dated today (see the construction test). Fixing the date to
    // kFechaGMaestroDetalle keeps the tax lookups independent of the day the tests run.
    std::unique_ptr<TQorGMaestroDetalle> Documento(TMD tipo = TMD::wvMDFacturaVenta)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, tipo);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaGMaestroDetalle);
        return doc;
    }

    // Append, set the five typed columns, then Post. The post is what fires the document's line
    // computation and the header totals, and it leaves the new line as the current row, which Col
    // reads afterwards.
    static void AnyadirLinea(TQorGMaestroDetalle &doc, const Linea &l)
    {
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(l.cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(l.precio));
        t.FieldByName(QStringLiteral("descuento")).SetAsString(QString::fromLatin1(l.descuento));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::fromLatin1(l.porcentaje));
        t.FieldByName(QStringLiteral("coste")).SetAsString(QString::fromLatin1(l.coste));
        t.Post();
    }
    // Reads the current row of Lineas as text, so after AnyadirLinea it reads the line just
    // posted.
    static QString Col(TQorGMaestroDetalle &doc, const char *columna)
    {
        return doc.Datos().Lineas->FieldByName(QLatin1String(columna)).AsString();
    }

    TQorParametros Parametros;
    // These stay 0 until ImpuestosHabituales runs. Tests without tax rows compare ref_impuesto
    // against 0 literally.
    int id21 = 0, id10 = 0, id4 = 0, id0 = 0;
};

// ---- construction ------------------------------------------------------------------

TEST_P(PruebaDocumentos, CadaTipoNaceVacioConSusValoresIniciales)
{
    // Goes up to wvMDUnkn inclusive, so the unknown kind is also built and must start in the same
    // state.
    for (int ordinal = 0; ordinal <= static_cast<int>(TMD::wvMDUnkn); ++ordinal) {
        const auto tipo = static_cast<TMD>(ordinal);
        SCOPED_TRACE(ordinal);
        TQorGMaestroDetalle doc(nullptr, &Parametros, tipo);
        // For wvMDUnkn this is empty, so the detail tables become "_lineas" and "_recibos".
        const QString tabla = TablaTipoMaestroDetalle(tipo);
        EXPECT_EQ(doc.STabla, tabla);
        EXPECT_EQ(doc.Datos().STablaLineas, tabla + QStringLiteral("_lineas"));
        EXPECT_EQ(doc.Datos().STablaRecibos, tabla + QStringLiteral("_recibos"));
        EXPECT_EQ(doc.Bloqueos().STabla, tabla);
        EXPECT_FALSE(doc.Bloqueos().BBloqueoGlobal);
        // The number of field descriptors is the same for every kind, 134.
        EXPECT_EQ(doc.ListaCampos.size(), 134);
        EXPECT_EQ(doc.Datos().IRef_Empresa.IValor, 2);
        EXPECT_EQ(doc.Datos().IRef_Usuario.IValor, 3);
        EXPECT_EQ(doc.IId.IValor, -1);
        // Defaults to today, unlike the fixture's documents, which are dated
        // kFechaGMaestroDetalle.
        EXPECT_EQ(doc.Datos().DFecha.DValor, QDate::currentDate());
        // State -1 and payer 1 are the starting values whatever the kind.
        EXPECT_EQ(doc.Datos().IEstado.IValor, -1);
        EXPECT_EQ(doc.Datos().IRef_Pagador.IValor, 1);
        EXPECT_EQ(doc.Datos().IDecimales_Cantidad.IValor, 2);
        // Money fields hold formatted text, so "empty" means "0,00" and not a blank string.
        for (const TQorCampo *importe : {&doc.Datos().SImporte_Bruto, &doc.Datos().SImporte_Iva3, &doc.Datos().SImporte_Neto,
                                         &doc.Datos().SImporte_Cobrado, &doc.Datos().SImporte_Pendiente_Exportar})
            EXPECT_EQ(importe->SValor, QStringLiteral("0,00"));
        // Both event switches start on, so a line post computes the line and the header unless a
        // test turns them off.
        EXPECT_TRUE(doc.Datos().BCalcularBeforePost);
        EXPECT_TRUE(doc.Datos().BRecalcularTotales);
        EXPECT_FALSE(doc.Datos().importacion || doc.Datos().ForzarActualizarLineas || doc.Datos().NoComprobarSiExiteNumeroAlDarloDeAlta);

        // The detail tables, made in this order, empty and hiding erased rows.
        const QList<TQorMemTable *> tablas = doc.findChildren<TQorMemTable *>(Qt::FindDirectChildrenOnly);
        // The direct QObject children come back in creation order: lines, receipts, provisions and
        // tables.
        EXPECT_EQ(tablas, (QList<TQorMemTable *>{doc.Datos().Lineas, doc.Datos().Recibos, doc.Datos().Provisiones, doc.Datos().Mesas}));
        for (TQorMemTable *t : tablas) {
            EXPECT_TRUE(t->Active());
            EXPECT_TRUE(t->IsEmpty());
            // The filter on calc_accion <> 'E' is what makes an erased row vanish from RecordCount
            // and from the sums while it stays in memory.
            EXPECT_TRUE(t->Filtered());
            EXPECT_EQ(t->Filter(), QStringLiteral(" calc_accion <> 'E' "));
            // Each table has id as its first column and the calc_accion marker as its last.
            EXPECT_EQ(t->Columna(0).Nombre, QStringLiteral("id"));
            EXPECT_EQ(t->Columna(t->FieldCount() - 1).Nombre, QStringLiteral("calc_accion"));
        }
        // The counts are fixed per detail table. Lines include a column for the warehouse as it
        // was loaded.
        EXPECT_EQ(doc.Datos().Lineas->FieldCount(), 54);   // with the as-loaded stock place
        EXPECT_EQ(doc.Datos().Recibos->FieldCount(), 13);
        EXPECT_EQ(doc.Datos().Provisiones->FieldCount(), 8);
        EXPECT_EQ(doc.Datos().Mesas->FieldCount(), 5);
    }
}

TEST_P(PruebaDocumentos, DescriptoresEnOrdenYLosQueSeGuardan)
{
    auto doc = Documento();
    const TLista &l = doc->ListaCampos;
    // Only the id is key and autoincrement, and it is never written by a save, since the database
    // assigns it.
    EXPECT_EQ(l.first(), &doc->IId);
    EXPECT_TRUE(doc->IId.BEsKey && doc->IId.BAutoInc && !doc->IId.BGuardar);
    // Position 68 counted from zero is the 69th descriptor.
    EXPECT_EQ(l.at(68), &doc->Datos().SImporte_Bruto);   // #69
    EXPECT_EQ(l.last(), &doc->Datos().IDecimales_Precio);
    // The loaded twin reads the same column and is never written back.
    EXPECT_EQ(doc->Datos().FImporte_Bruto_Dec_Orig.SCampo, doc->Datos().FImporte_Bruto_Dec.SCampo);
    EXPECT_FALSE(doc->Datos().FImporte_Bruto_Dec_Orig.BGuardar);
    EXPECT_TRUE(doc->Datos().FImporte_Bruto_Dec.BGuardar);
    EXPECT_FALSE(doc->Datos().IRef_Cliente_Original.BGuardar);
    EXPECT_FALSE(doc->Datos().SPorcentaje_Beneficio.BGuardar);
    // SCodigo allows 100 characters and defaults to a single space rather than an empty string.
    EXPECT_EQ(doc->Datos().SCodigo.ITamanyo, 100);
    EXPECT_EQ(doc->Datos().SCodigo.SValorDefault, QStringLiteral(" "));
    // Checks case by case that no descriptor other than the id is a key or autoincrement.
    for (const TQorCampo *c : l)
        EXPECT_FALSE(c != &doc->IId && (c->BEsKey || c->BAutoInc)) << c->SCampo.toStdString();
}

// A parametros row with only the name set is enough to turn the option on. Client kinds read it as
// 1 when constructed, and a purchase invoice keeps 0.
TEST_P(PruebaDocumentos, SoloLosTiposDeClienteLeenElDescuentoSobreNeto)
{
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("parametro"), QStringLiteral("descuento_global_sobre_importe_neto"));
    q.EjecutaInsert(QStringLiteral("parametros"));
    EXPECT_EQ(Documento(TMD::wvMDFacturaPeriodica)->Datos().IDescuento_Sobre_Importe_Neto.IValor, 1);
    EXPECT_EQ(Documento(TMD::wvMDPresupuesto)->Datos().IDescuento_Sobre_Importe_Neto.IValor, 1);
    EXPECT_EQ(Documento(TMD::wvMDFacturaCompra)->Datos().IDescuento_Sobre_Importe_Neto.IValor, 0);
}

// ---- the line ------------------------------------------------------------------

TEST_P(PruebaDocumentos, LineaPublicadaTomaSusImportesYLaCabeceraLosSigue)
{
    ImpuestosHabituales();
    auto doc = Documento();
    doc->IId.IValor = 77;
    // 3 × 10 = 30, a 10 % discount of 3 gives a base of 27, and the tax is 27 × 0,21 = 5,67, so
    // the net is 32,67. The cost is 3 × 4 = 12 and the profit 27 − 12 = 15.
    AnyadirLinea(*doc, {"3", "10", "10", "21", "4"});

    // A new line is marked "I" (insert), has id 0 and takes ref_cabecera from the header's id, 77.
    // It is to be invoiced (facturar 1) and has no source (origen −1).
    EXPECT_EQ(Col(*doc, "calc_accion"), QStringLiteral("I"));
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("id")).AsInteger(), 0);
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger(), 77);
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("facturar")).AsInteger(), 1);
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("origen")).AsInteger(), -1);
    // Quantities and amounts are stored back as text with two decimals and a decimal comma.
    EXPECT_EQ(Col(*doc, "cantidad"), QStringLiteral("3,00"));
    EXPECT_EQ(Col(*doc, "importe_unidad"), QStringLiteral("10,00"));
    EXPECT_EQ(Col(*doc, "porcentaje_impuesto"), QStringLiteral("21,00"));
    // The typed 21 is resolved to the 21 % row and its slot, 3.
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_impuesto")).AsInteger(), id21);
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger(), 3);
    EXPECT_EQ(Col(*doc, "importe_bruto"), QStringLiteral("30,00"));
    EXPECT_EQ(Col(*doc, "importe_descuento"), QStringLiteral("3,00"));
    EXPECT_EQ(Col(*doc, "importe_base"), QStringLiteral("27,00"));
    EXPECT_EQ(Col(*doc, "importe_iva"), QStringLiteral("5,67"));
    EXPECT_EQ(Col(*doc, "importe_neto"), QStringLiteral("32,67"));
    EXPECT_EQ(Col(*doc, "importe_coste"), QStringLiteral("12,00"));
    EXPECT_EQ(Col(*doc, "importe_beneficio"), QStringLiteral("15,00"));
    // The numeric twin of the base is filled alongside the text.
    EXPECT_DOUBLE_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("importe_base_dec")).AsFloat(), 27.0);

    // The line falls in slot 3, so the header's total and that slot's total are the same 27,00.
    // Pending to collect and exportable both equal the net, since there are no receipts and
    // nothing has been exported.
    EXPECT_EQ(doc->Datos().SImporte_Bruto.SValor, QStringLiteral("27,00"));
    EXPECT_EQ(doc->Datos().SImporte_Bruto3.SValor, QStringLiteral("27,00"));
    EXPECT_EQ(doc->Datos().SImporte_Iva.SValor, QStringLiteral("5,67"));
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("32,67"));
    EXPECT_EQ(doc->Datos().SImporte_Pendiente_Cobrar.SValor, QStringLiteral("32,67"));
    EXPECT_EQ(doc->Datos().SImporte_Exportable.SValor, QStringLiteral("32,67"));
    EXPECT_EQ(doc->Datos().IRef_Impuesto3.IValor, id21);

    // A second line and then an erased one: the header follows each post.
    AnyadirLinea(*doc, {"1", "10", "", "21"});
    // The second line adds 10 + 2,10 = 12,10, so 32,67 + 12,10 = 44,77.
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("44,77"));
    doc->Datos().Lineas->Edit();
    // Erasing means marking the line "E", not deleting the row. The filter then hides it.
    doc->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    doc->Datos().Lineas->Post();
    // One visible line is left, and the totals return to those of the first line alone.
    EXPECT_EQ(doc->Datos().Lineas->RecordCount(), 1);
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("32,67"));
}

TEST_P(PruebaDocumentos, ElPorcentajeBuscaSuFilaLaPredeterminadaOCero)
{
    ImpuestosHabituales();
    // A 10-slot row at 7 % valid only in 2010–2012, so it is not valid on the document's date.
    InsertarImpuesto({2, "7,00", QDate(2010, 1, 1), QDate(2012, 12, 31), 0});   // not valid on the date
    auto doc = Documento();
    struct Caso {
        const char *tecleado, *porcentaje;
        int tipoporcen;
        int *fila;
    };
    // Each case posts a new line in the same document and reads the last one. "10,0" is normalised
    // to "10,00". A 7 % that exists only outside the date maps to its slot's row of the date (10
    // %). A rate no row has, or an empty one, takes the default row (21 %).
    const Caso casos[] = {
        {"21", "21,00", 3, &id21},
        {"10,0", "10,00", 2, &id10},
        {"7", "10,00", 2, &id10},    // a reduced rate of other years: the reduced one of the date
        {"15", "21,00", 3, &id21},   // no row has it: the default one
        {"", "21,00", 3, &id21},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        AnyadirLinea(*doc, {"1", "1", "", c.tecleado});
        EXPECT_EQ(Col(*doc, "porcentaje_impuesto"), QString::fromLatin1(c.porcentaje));
        EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger(), c.tipoporcen);
        EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_impuesto")).AsInteger(), *c.fila);
        // calc_porcentaje_impuesto_ant keeps the resolved rate, not the text that was typed.
        EXPECT_EQ(Col(*doc, "calc_porcentaje_impuesto_ant"), QString::fromLatin1(c.porcentaje));
    }
}

// No tax rows are inserted here, so there is neither a matching row nor a default one.
TEST_P(PruebaDocumentos, SinFilaPredeterminadaLaLineaQuedaExenta)
{
    auto doc = Documento();
    AnyadirLinea(*doc, {"2", "10", "", "21"});
    // With nothing to resolve, the line becomes 0 % in slot 0 with ref_impuesto 0, and the 20,00
    // goes to slot 0's base with no tax.
    EXPECT_EQ(Col(*doc, "porcentaje_impuesto"), QStringLiteral("0,00"));
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger(), 0);
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_impuesto")).AsInteger(), 0);
    EXPECT_EQ(doc->Datos().SImporte_Bruto0.SValor, QStringLiteral("20,00"));
    EXPECT_EQ(doc->Datos().SImporte_Iva.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("20,00"));
}

TEST_P(PruebaDocumentos, AlmacenPorDescripcionOPorId)
{
    ImpuestosHabituales();
    auto doc = Documento();
    TQorMemTable &t = *doc->Datos().Lineas;
    // Posts a line with the given article, warehouse id and warehouse text, and returns the id and
    // text as they stand after the post.
    const auto publicar = [&](int articulo, int almacen, const QString &descripcion) {
        t.Append();
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
        t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(almacen);
        t.FieldByName(QStringLiteral("almacen_descripcion")).SetAsString(descripcion);
        t.Post();
        return std::make_pair(t.FieldByName(QStringLiteral("ref_almacen")).AsInteger(),
                              t.FieldByName(QStringLiteral("almacen_descripcion")).AsString());
    };
    // An id of −1 with the text " tienda " is found as warehouse 7. The match ignores case and
    // surrounding spaces, and the typed text is kept as it was.
    EXPECT_EQ(publicar(5, -1, QStringLiteral(" tienda ")), std::make_pair(7, QStringLiteral(" tienda ")));
    // Text that names no warehouse (here with a quote in it) wins over the id 4: the id becomes −1
    // and the text stays.
    EXPECT_EQ(publicar(5, 4, QStringLiteral("O'Brien")), std::make_pair(-1, QStringLiteral("O'Brien")));
    // Empty text keeps the id 4 and fills in that warehouse's description.
    EXPECT_EQ(publicar(5, 4, QString()), std::make_pair(4, QStringLiteral("Central")));
    // Without an article the warehouse is cleared to −1 with empty text, even though 4 and
    // "Central" match.
    EXPECT_EQ(publicar(-1, 4, QStringLiteral("Central")), std::make_pair(-1, QString()));
}

// A posted line of 5 units moves them all, less what the line it was taken
// from already moved: a delivery note's or an invoice's line its quantity
// (recorded in cantidad_importada_dec), a line of a kind that never moves
// stock nothing. Without a source, an article or a warehouse, or in a kind
// that moves nothing, the line moves nothing of its own. What the source
// moved counts only while the line keeps the source line's article,
// warehouse, size and colour.
TEST_P(PruebaDocumentos, MovimientoDeStockSegunElTipo)
{
    ImpuestosHabituales();
    // The stored source lines: article 9 in warehouse 4, no size nor colour.
    CrearEsquema({QStringLiteral("albaranes_lineas"), QStringLiteral("facturas_gastos_lineas")});
    EjecutarSentencia(QStringLiteral("INSERT INTO albaranes_lineas (id, ref_cabecera, ref_articulo, ref_almacen, ref_talla, "
                                     "ref_color) VALUES (31, 30, 9, 4, -1, -1)"));
    EjecutarSentencia(QStringLiteral("INSERT INTO facturas_gastos_lineas (id, ref_cabecera, ref_articulo, ref_almacen, "
                                     "ref_talla, ref_color) VALUES (31, 30, 9, 4, -1, -1)"));
    // origen is the stored kind code of the source document, and importada is what the source line
    // already moved. Article, warehouse and size default to the source line's own (9, 4, −1).
    struct Caso {
        TMD tipo;
        int origen;          // stored type code of the source; -1 none
        double importada, movimiento;
        int articulo = 9, almacen = 4, talla = -1;
    };
    // Sales move stock out (negative) and purchases move it in. First case: 5 units less 2 already
    // moved by the delivery note gives −3. A full 5 imported gives 0. A change of article,
    // warehouse or size drops the deduction (−5). Sources whose kind moves nothing (quote 2,
    // recurring invoice 4, expense delivery note 7, stock movement 10) and an expense invoice into
    // a sales invoice are not deducted either. Quotes, expense delivery notes, and lines without
    // an article or warehouse move 0.
    const Caso casos[] = {
        {TMD::wvMDFacturaVenta, 3, 2, -3},          // 2 of them left with the delivery note
        {TMD::wvMDFacturaVenta, 3, 5, 0},
        {TMD::wvMDFacturaCompra, 8, 5, 0},
        {TMD::wvMDFacturaVenta, 3, 5, -5, 8, 4},    // another article: the note's stays with the note's
        {TMD::wvMDFacturaVenta, 3, 5, -5, 9, 7},    // another warehouse
        {TMD::wvMDFacturaVenta, 3, 5, -5, 9, 4, 2}, // another size
        {TMD::wvMDFacturaCompra, 8, 5, 5, 8, 4},
        {TMD::wvMDAlbaranVenta, 2, 2, -5},          // a quote moved nothing
        {TMD::wvMDFacturaVenta, 4, 5, -5},          // nor a recurring invoice
        {TMD::wvMDFacturaCompra, 7, 5, 5},          // nor an expense delivery note
        {TMD::wvMDFacturaVenta, 10, 5, -5},         // nor a stock movement
        {TMD::wvMDFacturaVenta, 8, 5, -5},          // an expense invoice brought it in: this takes it out
        {TMD::wvMDFacturaVenta, -1, 2, -5},         // no source
        {TMD::wvMDMovimientoAlmacenes, -1, 0, -5},
        {TMD::wvMDFacturaCompra, -1, 0, 5},
        {TMD::wvMDFacturaVenta, -1, 0, 0, -1, 4},   // no article
        {TMD::wvMDFacturaVenta, -1, 0, 0, 9, -1},   // no warehouse
        {TMD::wvMDPresupuesto, 2, 2, 0},
        {TMD::wvMDAlbaranCompra, -1, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.tipo) << " origen " << c.origen << " importada "
                                        << c.importada << " artículo " << c.articulo << " almacén " << c.almacen
                                        << " talla " << c.talla);
        auto doc = Documento(c.tipo);
        TQorMemTable &t = *doc->Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("5"));
        t.FieldByName(QStringLiteral("origen")).SetAsInteger(c.origen);
        // Source header and line are set only when there is a source (origen > 0); otherwise they
        // are −1, as for a line with no origin.
        t.FieldByName(QStringLiteral("ref_cabecera_origen")).SetAsInteger(c.origen > 0 ? 30 : -1);
        t.FieldByName(QStringLiteral("ref_linea_origen")).SetAsInteger(c.origen > 0 ? 31 : -1);
        // The already-moved quantity is written directly, as an import would leave it.
        t.FieldByName(QStringLiteral("cantidad_importada_dec")).SetAsFloat(c.importada);
        t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(c.articulo);
        t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(c.almacen);
        t.FieldByName(QStringLiteral("ref_talla")).SetAsInteger(c.talla);
        t.Post();
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), c.movimiento);
    }
}

TEST_P(PruebaDocumentos, UnaLineaCargadaNoQuedaModificada)
{
    ImpuestosHabituales();
    auto doc = Documento();
    TQorMemTable &t = *doc->Datos().Lineas;
    // CargandoRegistro marks the append as loading a stored line. It must be set back to false
    // before the edit below, or that edit would not count as a change.
    doc->CargandoRegistro = true;
    t.Append();
    t.FieldByName(QStringLiteral("id")).SetAsInteger(12);
    t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("C"));
    t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2,00"));
    t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
    t.FieldByName(QStringLiteral("ref_impuesto")).SetAsInteger(id21);
    t.FieldByName(QStringLiteral("ref_tipoporcen")).SetAsInteger(3);
    t.FieldByName(QStringLiteral("movimiento_stock_dec")).SetAsFloat(-2);
    t.Post();
    doc->CargandoRegistro = false;
    // A loaded line keeps "C" (unchanged), and its calc_*_original and calc_*_ant columns take the
    // loaded quantity, rate and row.
    EXPECT_EQ(Col(*doc, "calc_accion"), QStringLiteral("C"));
    EXPECT_EQ(Col(*doc, "calc_cantidad_original"), QStringLiteral("2,00"));
    EXPECT_EQ(Col(*doc, "calc_porcentaje_impuesto_ant"), QStringLiteral("21,00"));
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("calc_ref_impuesto_ant")).AsInteger(), id21);
    // Its stored movement too, whatever the line would move now (no article: nothing).
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), -2.0);
    // The stored movement of −2 is kept and copied into its original twin, even though a line with
    // no article would move nothing now.
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("calc_movimiento_stock_dec_original")).AsFloat(), -2.0);

    // After a real edit the line becomes "A" (modified). Its movement is recomputed to 0 because
    // it has no article, and the net is 2 × 3 × 1,21 = 7,26.
    t.Edit();
    t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("3"));
    t.Post();
    EXPECT_EQ(Col(*doc, "calc_accion"), QStringLiteral("A"));
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), 0.0);
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("7,26"));
}

TEST_P(PruebaDocumentos, UnNumeroMalTecleadoDejaLaLineaEnEdicion)
{
    ImpuestosHabituales();
    auto doc = Documento();
    TQorMemTable &t = *doc->Datos().Lineas;
    t.Append();
    // Text that is not a number fails when the line is computed.
    t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("dos"));
    // The exception leaves the row in insert state, so the same row can be corrected and posted
    // again without a new Append.
    EXPECT_THROW(t.Post(), EQorExcepcion);
    EXPECT_EQ(t.State(), TQorEstadoMemTable::Insercion);
    t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2"));
    t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("5"));
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
    // 2 × 5 = 10, plus 21 % gives 12,10, and only the corrected row counts.
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("12,10"));
}

// ---- switches ------------------------------------------------------------------

TEST_P(PruebaDocumentos, LosInterruptoresApaganLosEventos)
{
    ImpuestosHabituales();
    auto doc = Documento();
    // With the before-post computation off, the line is stored as typed: no amounts, no
    // calc_accion, and the quantity not reformatted ("1" rather than "1,00").
    doc->AsignarCalcularBeforePost(false);
    AnyadirLinea(*doc, {"1", "10"});
    EXPECT_TRUE(doc->Datos().Lineas->FieldByName(QStringLiteral("importe_bruto")).IsNull());
    EXPECT_TRUE(doc->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).IsNull());
    EXPECT_EQ(Col(*doc, "cantidad"), QStringLiteral("1"));
    // The totals still run, over a line with no computed base.
    EXPECT_EQ(doc->Datos().SImporte_Bruto.SValor, QStringLiteral("0,00"));

    doc->AsignarCalcularBeforePost(true);
    // Line computation on and header totals off: the second line gets its 12,10, but the header
    // stays at 0,00 until CalcularTotales is called explicitly.
    doc->AsignarRecalcularTotales(false);
    AnyadirLinea(*doc, {"1", "10"});
    EXPECT_EQ(Col(*doc, "importe_neto"), QStringLiteral("12,10"));
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("0,00"));

    doc->CalcularTotales();
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("12,10"));
}

// ---- the totals: worked examples ---------------------------------------------------

struct CasoTotales {
    // Name shown by SCOPED_TRACE for the case.
    const char *nombre;
    // Lines posted in order into one fresh document.
    std::vector<PruebaDocumentos::Linea> lineas;
    // descuento turns the global discount on. tipoDescuento 0 means a percentage and 1 an amount.
    // sobreNeto 1 applies it to the amount after taxes.
    int descuento = 0, tipoDescuento = 0, sobreNeto = 0;
    // The discount as typed. The unused one of the two is recomputed from the other.
    const char *porcentajeDescuento = "0,00", *importeDescuento = "0,00";
    // Flag that turns the withholding on.
    int retencion = 0;
    // The withholding rate as typed, applied only when retencion is 1.
    const char *porcentajeRetencion = "0,00";
    // expected
    const char *bruto, *iva, *neto, *pctDescuento, *impDescuento, *impRetencion, *coste, *beneficio, *pctBeneficio;
};

// Each case sets the header options first and then posts its lines, so every post recomputes the
// totals with those options in force.
TEST_P(PruebaDocumentos, TotalesDeLosEjemplos)
{
    ImpuestosHabituales();
    using L = PruebaDocumentos::Linea;
    // Worked figures. 10 % after taxes on 100 gives a base of 90 and a discount shown as 12,10,
    // which is 10 % of 121. An amount of 12,10 after taxes shows as 10,00 %. A discount typed but
    // not turned on resets both to 0,00. A 15 % withholding makes 121 − 15 = 106. Slots: 21 + 5 +
    // 0,80 + 0 = 26,80. Rounding: the tax is 21 % of the slot base 1,05, giving 0,22, where three
    // rounded line taxes would give 0,21. The profit percentage is profit over base: 30 / 90 =
    // 33,33 and −5 / 10 = −50.
    const CasoTotales casos[] = {
        {"linea con descuento", {L{"3", "10", "10", "21"}}, 0, 0, 0, "0,00", "0,00", 0, "0,00",
         "27,00", "5,67", "32,67", "0,00", "0,00", "0,00", "0,00", "27,00", "100,00"},
        {"10 % antes de impuestos", {L{"1", "100"}}, 1, 0, 0, "10", "0,00", 0, "0,00",
         "90,00", "18,90", "108,90", "10,00", "10,00", "0,00", "0,00", "90,00", "100,00"},
        {"importe antes de impuestos", {L{"1", "100"}}, 1, 1, 0, "0,00", "10,00", 0, "0,00",
         "90,00", "18,90", "108,90", "10,00", "10,00", "0,00", "0,00", "90,00", "100,00"},
        {"10 % tras impuestos", {L{"1", "100"}}, 1, 0, 1, "10", "0,00", 0, "0,00",
         "90,00", "18,90", "108,90", "10,00", "12,10", "0,00", "0,00", "90,00", "100,00"},
        {"importe tras impuestos", {L{"1", "100"}}, 1, 1, 1, "0,00", "12,10", 0, "0,00",
         "90,00", "18,90", "108,90", "10,00", "12,10", "0,00", "0,00", "90,00", "100,00"},
        {"descuento marcado sin aplicar", {L{"1", "100"}}, 0, 0, 0, "10", "5", 0, "0,00",
         "100,00", "21,00", "121,00", "0,00", "0,00", "0,00", "0,00", "100,00", "100,00"},
        {"retencion 15 %", {L{"1", "100"}}, 0, 0, 0, "0,00", "0,00", 1, "15",
         "100,00", "21,00", "106,00", "0,00", "0,00", "15,00", "0,00", "100,00", "100,00"},
        {"retencion sin marcar", {L{"1", "100"}}, 0, 0, 0, "0,00", "0,00", 0, "15",
         "100,00", "21,00", "121,00", "0,00", "0,00", "0,00", "0,00", "100,00", "100,00"},
        {"varios tramos", {L{"1", "100", "", "21"}, L{"1", "50", "", "10"}, L{"1", "20", "", "4"}, L{"1", "30", "", "0"}},
         0, 0, 0, "0,00", "0,00", 0, "0,00",
         "200,00", "26,80", "226,80", "0,00", "0,00", "0,00", "0,00", "200,00", "100,00"},
        {"redondeo por tramo", {L{"1", "0,35"}, L{"1", "0,35"}, L{"1", "0,35"}}, 0, 0, 0, "0,00", "0,00", 0, "0,00",
         "1,05", "0,22", "1,27", "0,00", "0,00", "0,00", "0,00", "1,05", "100,00"},
        {"beneficio", {L{"2", "50", "", "21", "30"}}, 0, 0, 0, "0,00", "0,00", 0, "0,00",
         "100,00", "21,00", "121,00", "0,00", "0,00", "0,00", "60,00", "40,00", "40,00"},
        {"beneficio con descuento", {L{"2", "50", "", "21", "30"}}, 1, 0, 0, "10", "0,00", 0, "0,00",
         "90,00", "18,90", "108,90", "10,00", "10,00", "0,00", "60,00", "30,00", "33,33"},
        {"perdida", {L{"1", "10", "", "21", "15"}}, 0, 0, 0, "0,00", "0,00", 0, "0,00",
         "10,00", "2,10", "12,10", "0,00", "0,00", "0,00", "15,00", "-5,00", "-50,00"},
    };
    for (const CasoTotales &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto doc = Documento();
        doc->AsignarValor(&TQorDatosMaestroDetalle::IDescuento, c.descuento);
        doc->AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, c.tipoDescuento);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IDescuento_Sobre_Importe_Neto, c.sobreNeto);
        doc->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, QString::fromLatin1(c.porcentajeDescuento));
        doc->AsignarValor(&TQorDatosMaestroDetalle::SImporte_Descuento, QString::fromLatin1(c.importeDescuento));
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRetencion, c.retencion);
        doc->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, QString::fromLatin1(c.porcentajeRetencion));
        for (const auto &l : c.lineas)
            AnyadirLinea(*doc, l);
        EXPECT_EQ(doc->Datos().SImporte_Bruto.SValor, QString::fromLatin1(c.bruto));
        EXPECT_EQ(doc->Datos().SImporte_Iva.SValor, QString::fromLatin1(c.iva));
        EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QString::fromLatin1(c.neto));
        EXPECT_EQ(doc->Datos().SPorcentaje_Descuento.SValor, QString::fromLatin1(c.pctDescuento));
        EXPECT_EQ(doc->Datos().SImporte_Descuento.SValor, QString::fromLatin1(c.impDescuento));
        EXPECT_EQ(doc->Datos().SImporte_Retencion.SValor, QString::fromLatin1(c.impRetencion));
        EXPECT_EQ(doc->Datos().SImporte_Coste.SValor, QString::fromLatin1(c.coste));
        EXPECT_EQ(doc->Datos().SImporte_Beneficio.SValor, QString::fromLatin1(c.beneficio));
        EXPECT_EQ(doc->Datos().SPorcentaje_Beneficio.SValor, QString::fromLatin1(c.pctBeneficio));
        // With no receipts, the pending amount always equals the net.
        EXPECT_EQ(doc->Datos().SImporte_Pendiente_Cobrar.SValor, QString::fromLatin1(c.neto));
    }
}

TEST_P(PruebaDocumentos, TramosPorSeparadoConRetencionYDescuento)
{
    ImpuestosHabituales();
    auto doc = Documento();
    // A 10 % discount and a 15 % withholding over three slots. Each slot's base is cut by 10 %:
    // 90, 45 and 27.
    doc->AsignarValor(&TQorDatosMaestroDetalle::IDescuento, 1);
    doc->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, QStringLiteral("10"));
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRetencion, 1);
    doc->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, QStringLiteral("15"));
    AnyadirLinea(*doc, {"1", "100", "", "21"});
    AnyadirLinea(*doc, {"1", "50", "", "10"});
    AnyadirLinea(*doc, {"1", "30", "", "0"});
    EXPECT_EQ(doc->Datos().SImporte_Bruto3.SValor, QStringLiteral("90,00"));
    EXPECT_EQ(doc->Datos().SImporte_Bruto2.SValor, QStringLiteral("45,00"));
    EXPECT_EQ(doc->Datos().SImporte_Bruto0.SValor, QStringLiteral("27,00"));
    EXPECT_EQ(doc->Datos().SImporte_Iva3.SValor, QStringLiteral("18,90"));
    EXPECT_EQ(doc->Datos().SImporte_Iva2.SValor, QStringLiteral("4,50"));
    EXPECT_EQ(doc->Datos().SImporte_Iva0.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(doc->Datos().SImporte_Iva.SValor, QStringLiteral("23,40"));
    EXPECT_EQ(doc->Datos().SPorcentaje_Retencion.SValor, QStringLiteral("15,00"));
    // The withholding is taken on the sum of the bases: 15 % of 90 + 45 + 27 = 162 gives 24,30.
    EXPECT_EQ(doc->Datos().SImporte_Retencion.SValor, QStringLiteral("24,30"));     // 15 % of 162,00
    EXPECT_EQ(doc->Datos().SImporte_Neto3.SValor, QStringLiteral("95,40"));         // 90 + 18,90 - 13,50
    // Slot 2: 45 + 4,50 − 6,75 = 42,75. Slot 0: 27 − 4,05 = 22,95.
    EXPECT_EQ(doc->Datos().SImporte_Neto2.SValor, QStringLiteral("42,75"));
    EXPECT_EQ(doc->Datos().SImporte_Neto0.SValor, QStringLiteral("22,95"));
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("161,10"));         // 162 + 23,40 - 24,30
    EXPECT_EQ(doc->Datos().IRef_Impuesto3.IValor, id21);
    EXPECT_EQ(doc->Datos().IRef_Impuesto2.IValor, id10);
    // Slot 1 has no lines, so its row is the one valid on the date, not −1.
    EXPECT_EQ(doc->Datos().IRef_Impuesto1.IValor, id4);   // no lines: the row valid on the date
    EXPECT_EQ(doc->Datos().IRef_Impuesto0.IValor, id0);
}

TEST_P(PruebaDocumentos, ImportesPorConvertirYConvertidos)
{
    ImpuestosHabituales();
    auto doc = Documento();
    AnyadirLinea(*doc, {"1", "100"});
    AnyadirLinea(*doc, {"1", "50"});
    // The current row is the second line, and setting destino marks it as taken into another
    // document.
    doc->Datos().Lineas->Edit();   // the second line went into another document
    doc->Datos().Lineas->FieldByName(QStringLiteral("destino")).SetAsInteger(5);
    doc->Datos().Lineas->Post();
    AnyadirLinea(*doc, {"1", "20"});
    // facturar 0 keeps the third line out of the exportable amount.
    doc->Datos().Lineas->Edit();   // and the third never counts
    doc->Datos().Lineas->FieldByName(QStringLiteral("facturar")).SetAsInteger(0);
    doc->Datos().Lineas->Post();
    // Exportable is 121 + 60,50 = 181,50. Exported is the line with a destino, 60,50. Pending is
    // 181,50 − 60,50 = 121,00, in both text and number.
    EXPECT_EQ(doc->Datos().SImporte_Exportable.SValor, QStringLiteral("181,50"));
    EXPECT_EQ(doc->Datos().SImporte_Exportado.SValor, QStringLiteral("60,50"));
    EXPECT_EQ(doc->Datos().SImporte_Pendiente_Exportar.SValor, QStringLiteral("121,00"));
    EXPECT_DOUBLE_EQ(doc->Datos().FImporte_Pendiente_Exportar_Dec.FValor, 121.0);
}

// ---- tax rows of the header ------------------------------------------------------

TEST_P(PruebaDocumentos, DosFilasEnUnTramoQuedanMezcladas)
{
    ImpuestosHabituales();
    // A second default-less row in slot 3, at 20 %.
    const int id20 = InsertarImpuesto({3, "20,00", QDate(2020, 1, 1), QDate(2030, 12, 31), 0});
    auto doc = Documento();
    AnyadirLinea(*doc, {"1", "100", "", "21"});
    EXPECT_FALSE(doc->Datos().BRefImpuesto3Mezclados);
    AnyadirLinea(*doc, {"1", "100", "", "20"});
    // Two lines in slot 3 with different rows set the slot's mixed flag. Slot 2 has no lines and
    // stays unmixed.
    EXPECT_TRUE(doc->Datos().BRefImpuesto3Mezclados);
    EXPECT_FALSE(doc->Datos().BRefImpuesto2Mezclados);
    // The slot's row follows the last line posted.
    EXPECT_EQ(doc->Datos().IRef_Impuesto3.IValor, id20);   // the last line's row
}

// A stored line of the slot that refers to no tax row (-1) and a new one
// that refers to the slot's row: two rows in one slot, whatever their order.
TEST_P(PruebaDocumentos, UnaLineaSinFilaYOtraConFilaQuedanMezcladas)
{
    ImpuestosHabituales();
    for (const bool sinFilaPrimero : {true, false}) {
        SCOPED_TRACE(sinFilaPrimero);
        auto doc = Documento();
        // Loads a stored line as in UnaLineaCargadaNoQuedaModificada, with slot 3 and ref_impuesto
        // −1, so the flag has to come from the header's comparison and not from a new post.
        const auto lineaGuardadaSinFila = [&] {
            TQorMemTable &t = *doc->Datos().Lineas;
            doc->CargandoRegistro = true;
            t.Append();
            t.FieldByName(QStringLiteral("id")).SetAsInteger(12);
            t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("C"));
            t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1,00"));
            t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("100,00"));
            t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
            t.FieldByName(QStringLiteral("ref_tipoporcen")).SetAsInteger(3);
            t.FieldByName(QStringLiteral("ref_impuesto")).SetAsInteger(-1);
            t.Post();
            doc->CargandoRegistro = false;
        };
        // Both orders are run: the −1 line before the new line and after it.
        if (sinFilaPrimero)
            lineaGuardadaSinFila();
        AnyadirLinea(*doc, {"1", "100", "", "21"});
        if (!sinFilaPrimero)
            lineaGuardadaSinFila();
        EXPECT_TRUE(doc->Datos().BRefImpuesto3Mezclados);
    }
}

TEST_P(PruebaDocumentos, UnTramoConFilaFueraDeFechaSigueASusLineas)
{
    // Two default rows in slot 3, one 21 % until 2024 and one 22 % from 2025. The document's date
    // of 2024-06-01 picks the first.
    const int antiguo = InsertarImpuesto({3, "21,00", QDate(2020, 1, 1), QDate(2024, 12, 31), 1});
    InsertarImpuesto({3, "22,00", QDate(2025, 1, 1), QDate(2030, 12, 31), 1});
    auto doc = Documento();
    AnyadirLinea(*doc, {"1", "100", "", "21"});
    EXPECT_EQ(doc->Datos().SImporte_Iva3.SValor, QStringLiteral("21,00"));
    EXPECT_FALSE(doc->Datos().BRefImpuesto3FueraDeIntervalo);

    // The date moves past the rate's validity; the line keeps its row and
    // its price changes: the tax follows the new base at the line's rate.
    doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2025, 3, 1));
    doc->Datos().Lineas->Edit();
    doc->Datos().Lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("200"));
    doc->Datos().Lineas->Post();
    // The line keeps its old row. The slot takes that row and is flagged as out of range, and its
    // tax follows the line's 21 % on the new base: 200 × 0,21 = 42, giving a net of 242.
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("ref_impuesto")).AsInteger(), antiguo);
    EXPECT_EQ(doc->Datos().IRef_Impuesto3.IValor, antiguo);
    EXPECT_TRUE(doc->Datos().BRefImpuesto3FueraDeIntervalo);
    EXPECT_EQ(doc->Datos().SImporte_Iva3.SValor, QStringLiteral("42,00"));
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("242,00"));
}

TEST_P(PruebaDocumentos, SinFilasEnLaFechaNoQuedaImpuestoViejo)
{
    ImpuestosHabituales();
    auto doc = Documento();
    AnyadirLinea(*doc, {"1", "100"});
    EXPECT_EQ(doc->Datos().SImporte_Iva3.SValor, QStringLiteral("21,00"));
    doc->Datos().Lineas->Edit();
    // Erasing the only line empties slot 3 before the date moves.
    doc->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    doc->Datos().Lineas->Post();
    // No row is valid in 2040, so CalcularTotales must clear the slot: tax 0,00 and row −1, with
    // nothing left over from the earlier 21 %.
    doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2040, 1, 1));   // no tax row is valid then
    doc->CalcularTotales();
    EXPECT_EQ(doc->Datos().SImporte_Iva3.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(doc->Datos().IRef_Impuesto3.IValor, -1);
}

// ---- receipts, twins, screen -------------------------------------------------------

class CobrosDePrueba : public IQorCobrosDocumento {
public:
    // The hook names in the order they were called. Tests clear the list between steps.
    QStringList llamadas;
    void GenerarProvisiones(TQorGMaestroDetalle &) override { llamadas << QStringLiteral("provisiones"); }
    void CalcularEstadoCobro(TQorGMaestroDetalle &) override { llamadas << QStringLiteral("estado"); }
    void RepartirCobradoEnProvisiones(TQorGMaestroDetalle &) override { llamadas << QStringLiteral("repartir"); }
    void RecibosBeforePost(TQorGMaestroDetalle &, TQorMemTable &) override { llamadas << QStringLiteral("antes"); }
    void RecibosAfterPost(TQorGMaestroDetalle &d, TQorMemTable &) override
    {
        llamadas << QStringLiteral("despues");
        d.CalcularImporteCobrado(true);
    }
};

// Frame that keeps the last text shown for each control name. LeerValor leaves the value it is
// given untouched.
class FrameDePrueba : public IQorEnlaceControles {
public:
    // Control name mapped to the text last shown in it.
    QMap<QString, QString> mostrado;
    void MostrarValor(const QString &nombre, TQorTipoCampo, const QVariant &valor, TQorOrigenEnlace) override
    {
        mostrado[nombre] = valor.toString();
    }
    void LeerValor(const QString &, TQorTipoCampo, QVariant &, TQorOrigenEnlace) override {}
};

// Appends a receipt with the amount as typed text (grouping dots allowed) and marks it "I" before
// the post.
void AnyadirRecibo(TQorGMaestroDetalle &doc, const char *importe, QDate fecha)
{
    doc.Datos().Recibos->Append();
    doc.Datos().Recibos->FieldByName(QStringLiteral("importe")).SetAsString(QString::fromLatin1(importe));
    doc.Datos().Recibos->FieldByName(QStringLiteral("fecha")).SetAsDate(fecha);
    doc.Datos().Recibos->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
    doc.Datos().Recibos->Post();
}

TEST_P(PruebaDocumentos, CobradoYPendienteSalenDeLosRecibosVisibles)
{
    ImpuestosHabituales();
    CobrosDePrueba cobros;
    FrameDePrueba frame;
    // Built with the frame so that the totals are also shown on it.
    TQorGMaestroDetalle doc(nullptr, &Parametros, TMD::wvMDFacturaVenta, &frame);
    doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaGMaestroDetalle);
    // The receivables object has to be set before any post for its hooks to run.
    doc.AsignarCobros(&cobros);
    AnyadirLinea(doc, {"1", "100"});
    // A line post, once the totals are done, asks for provisions, then payment state, then the
    // split of collected amounts, in that order.
    EXPECT_EQ(cobros.llamadas, (QStringList{"provisiones", "estado", "repartir"}));

    cobros.llamadas.clear();
    AnyadirRecibo(doc, "30,00", QDate(2024, 6, 10));
    // A receipt post calls the before and after hooks around it, then the same state and split as
    // a line post, with no new provisions.
    EXPECT_EQ(cobros.llamadas, (QStringList{"antes", "despues", "estado", "repartir"}));
    AnyadirRecibo(doc, "1.020,50", QDate(2024, 6, 5));
    // 30 + 1.020,50 = 1.050,50, in text and number. The pending amount is 121 − 1.050,50 =
    // −929,50, and a negative value is kept as it is.
    EXPECT_EQ(doc.Datos().SImporte_Cobrado.SValor, QStringLiteral("1.050,50"));
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Cobrado_Dec.FValor, 1050.5);
    EXPECT_EQ(doc.Datos().SImporte_Pendiente_Cobrar.SValor, QStringLiteral("-929,50"));
    EXPECT_EQ(frame.mostrado.value(QStringLiteral("EdImporte_Cobrado")), QStringLiteral("1.050,50"));
    // Returns the later of the given date and the newest receipt: 10 June against 1 June, but 1
    // July when that is later.
    EXPECT_EQ(doc.FechaUltimoRecibo(QDate(2024, 6, 1)), QDate(2024, 6, 10));
    EXPECT_EQ(doc.FechaUltimoRecibo(QDate(2024, 7, 1)), QDate(2024, 7, 1));

    // A removed receipt leaves the sums; the current row stays where it was.
    doc.Datos().Recibos->Edit();
    doc.Datos().Recibos->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
    doc.Datos().Recibos->Post();
    EXPECT_EQ(doc.Datos().SImporte_Cobrado.SValor, QStringLiteral("30,00"));
    EXPECT_EQ(doc.Datos().SImporte_Pendiente_Cobrar.SValor, QStringLiteral("91,00"));
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Pendiente_Cobrar_Dec.FValor, 91.0);
}

TEST_P(PruebaDocumentos, TotalesEnPantallaYGemelosNumericos)
{
    ImpuestosHabituales();
    FrameDePrueba frame;
    TQorGMaestroDetalle doc(nullptr, &Parametros, TMD::wvMDPresupuesto, &frame);
    doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaGMaestroDetalle);
    // 10 × 123,45 = 1.234,50. The tax of 259,245 rounds to 259,25, so the net is 1.493,75. The
    // cost is 10 × 100 = 1.000, the profit 234,50, and the percentage 234,5 / 1.234,5 = 19,00.
    AnyadirLinea(doc, {"10", "123,45", "", "21", "100"});
    EXPECT_EQ(frame.mostrado.value(QStringLiteral("EdImporte_Bruto")), QStringLiteral("1.234,50"));
    EXPECT_EQ(frame.mostrado.value(QStringLiteral("EdImporte_Neto")), QStringLiteral("1.493,75"));
    EXPECT_EQ(frame.mostrado.value(QStringLiteral("EdPorcentaje_Beneficio")), QStringLiteral("19,00"));
    EXPECT_EQ(frame.mostrado.value(QStringLiteral("porcentaje_descuento")), QStringLiteral("0,00"));
    // Exactly eleven controls receive a value from one line post.
    EXPECT_EQ(frame.mostrado.size(), 11);

    // The numeric _Dec twins are filled only by this call, from the text totals.
    doc.AsignarImportesDecimales();
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Bruto_Dec.FValor, 1234.5);
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Bruto3_Dec.FValor, 1234.5);
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Iva3_Dec.FValor, 259.25);
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Neto_Dec.FValor, 1493.75);
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Coste_Dec.FValor, 1000.0);
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Beneficio_Dec.FValor, 234.5);
    // The _Orig twin holds what was loaded, and nothing was loaded here.
    EXPECT_DOUBLE_EQ(doc.Datos().FImporte_Bruto_Dec_Orig.FValor, 0.0);   // the loaded twin is left alone
}

// Runs the fixture's parametrized tests once for each driver parameter the macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaDocumentos);

} // namespace

namespace {

// Every column the document reads or writes exists in its tables.
TEST_P(PruebaDocumentos, LasTablasDeCadaTipoTienenTodasSusColumnas)
{
    // Every kind with a table gets its header and four detail tables created. A kind with no table
    // name, such as wvMDPedido, is skipped.
    for (const auto &datos : TablaTiposMaestroDetalle) {
        const QString tabla = QString::fromLatin1(datos.Tabla);
        if (tabla.isEmpty())
            continue;
        SCOPED_TRACE(tabla.toStdString());
        // The five tables of one kind: header, lines, receipts, provisions and tables.
        CrearEsquema({tabla, tabla + "_lineas", tabla + "_recibos", tabla + "_provisiones", tabla + "_mesas"});
        TQorGMaestroDetalle doc(nullptr, &Parametros, datos.Tipo);
        // Opens the table with a condition that returns no rows, just to read its column names,
        // lowercased for comparison.
        const auto columnas = [this](const QString &t) {
            TQorQuery q(Conexion());
            q.EjecutaOpen(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE 1 = 0"));
            QStringList nombres;
            for (const QString &n : q.NombresCampos())
                nombres << n.toLower();
            return nombres;
        };
        const QStringList cabecera = columnas(tabla);
        // The header table must also have fecha_actualizacion, which is not among the descriptors.
        EXPECT_TRUE(cabecera.contains(QStringLiteral("fecha_actualizacion")));
        // calc_ fields exist only in memory, so they are left out of the check.
        for (const TQorCampo *c : doc.ListaCampos)
            if (!c->SCampo.contains(QLatin1String("calc_"))) {
                EXPECT_TRUE(cabecera.contains(c->SCampo)) << c->SCampo.toStdString();
            }
        const std::pair<QString, TQorMemTable *> detalles[] = {
            {QStringLiteral("_lineas"), doc.Datos().Lineas},
            {QStringLiteral("_recibos"), doc.Datos().Recibos},
            {QStringLiteral("_provisiones"), doc.Datos().Provisiones},
            {QStringLiteral("_mesas"), doc.Datos().Mesas},
        };
        // For each detail table, every in-memory column other than calc_ must exist in the
        // database table with the matching suffix.
        for (const auto &[sufijo, memoria] : detalles) {
            const QStringList enBD = columnas(tabla + sufijo);
            for (const QString &n : memoria->NombresCampos())
                if (!n.contains(QLatin1String("calc_"))) {
                    EXPECT_TRUE(enBD.contains(n)) << (sufijo + " " + n).toStdString();
                }
        }
    }
}

} // namespace

namespace {

// The header and the lines go into their tables and read back as they were.
TEST_P(PruebaDocumentos, CabeceraYLineasCabenEnSusTablas)
{
    ImpuestosHabituales();
    // logs is created together with the invoice tables.
    CrearEsquema({QStringLiteral("logs"), QStringLiteral("facturas"), QStringLiteral("facturas_lineas")});
    auto doc = Documento();
    // Accented text and a 3000-character footer must come back exactly as they were written.
    doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_Nombre, QStringLiteral("Ferretería Núñez"));
    doc->AsignarValor(&TQorDatosMaestroDetalle::SDescripcion_Pie, QString(3000, QLatin1Char('x')));
    // 1.000 × 1.234,56 = 1.234.560, less 5 % (61.728) gives a base of 1.172.832. The tax is
    // 246.294,72, so the net is 1.419.126,72. The cost is 900.000 and the profit 272.832.
    AnyadirLinea(*doc, {"1.000", "1.234,56", "5", "21", "900"});
    // Fills the _Dec twins so that the saved row carries the numeric amounts too.
    doc->AsignarImportesDecimales();
    // As a save writes them: the lines with their header, in one transaction.
    TQorTransaccion transaccion(Conexion());
    // Saving the header gives the document its new id, and the lines need that id as ref_cabecera
    // before they are saved.
    ASSERT_TRUE(doc->GuardarCampos());
    const int id = doc->IId.IValor;
    ASSERT_GT(id, 0);
    doc->AsignarValorColumna(doc->Datos().Lineas, QStringLiteral("ref_cabecera"), id);
    // Lines are saved after the header and within the same transaction, then confirmed together.
    ASSERT_TRUE(doc->GuardarTablaEnMemoria(doc->Datos().Lineas, doc->Datos().STablaLineas, true, QString()));
    ASSERT_TRUE(transaccion.Confirmar());

    // A second document reads the row back through a query with an :id parameter.
    auto leido = Documento();
    leido->SConsulta = QStringLiteral(" SELECT * FROM facturas WHERE id = :id ");
    leido->ValoresConsulta = {{QStringLiteral("id"), id}};
    ASSERT_TRUE(leido->CargarCamposDesdeConsulta());
    EXPECT_EQ(leido->Datos().SCliente_Nombre.SValor, QStringLiteral("Ferretería Núñez"));
    EXPECT_EQ(leido->Datos().SDescripcion_Pie.SValor.size(), 3000);
    EXPECT_EQ(leido->Datos().DFecha.DValor, kFechaGMaestroDetalle);
    EXPECT_EQ(leido->Datos().SImporte_Neto.SValor, doc->Datos().SImporte_Neto.SValor);
    EXPECT_EQ(leido->Datos().SImporte_Neto.SValor, QStringLiteral("1.419.126,72"));
    EXPECT_DOUBLE_EQ(leido->Datos().FImporte_Neto_Dec.FValor, 1419126.72);
    // The loaded _Orig twin takes the same value as the one that will be written.
    EXPECT_DOUBLE_EQ(leido->Datos().FImporte_Neto_Dec_Orig.FValor, 1419126.72);
    EXPECT_EQ(leido->Datos().IRef_Impuesto3.IValor, id21);

    // Lines are loaded with CargandoRegistro on, so they stay "C", and with the totals off, so the
    // header keeps what was read from the database.
    leido->CargandoRegistro = true;
    leido->AsignarRecalcularTotales(false);
    leido->CargarTablaEnMemoriaDesdeConsulta(leido->Datos().Lineas,
                                             QStringLiteral(" SELECT * FROM facturas_lineas WHERE ref_cabecera = :id "),
                                             -1, {{QStringLiteral("id"), id}});
    leido->CargandoRegistro = false;
    ASSERT_EQ(leido->Datos().Lineas->RecordCount(), 1);
    EXPECT_EQ(Col(*leido, "calc_accion"), QStringLiteral("C"));
    EXPECT_EQ(Col(*leido, "cantidad"), QStringLiteral("1.000,00"));
    // The line's base and profit survive the round trip with their grouping and decimals.
    EXPECT_EQ(Col(*leido, "importe_base"), QStringLiteral("1.172.832,00"));
    EXPECT_EQ(Col(*leido, "importe_beneficio"), QStringLiteral("272.832,00"));
}

} // namespace
