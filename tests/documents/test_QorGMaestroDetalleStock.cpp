// What a document's save changes beyond its own rows: stock, origin lines,
// recurring dates, instalments and receipts, and the daily cash row.

#include "ImportesDocumentoDePrueba.h"
#include "QorCarpetaInicial.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorGMaestroDetalle.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"


#include <memory>
#include <vector>

namespace {

using TMD = TQorTipoMaestroDetalle;

// Tests of what saving a master-detail document changes outside its own rows: stock per article
// and warehouse, the conversion marks on origin lines and the origin's state, the next date of a
// recurring invoice, instalments and receipts with their concepts, and the daily cash row. Each
// test runs once per database driver. The fixture builds the shared tables and every document
// family's tables, seeds company 2, two warehouses, two articles and three payment types, and
// keeps one parameters context. The helpers Nuevo, Cargar, Linea and Guardar build, reload, fill
// and save documents with that context. Checks then read the database back through Stock, Valor
// and Filas. A second fixture checks the due dates of the payment methods a new database starts
// with.
const QDate kFechaGMaestroDetalleStock(2024, 6, 3);

// Where a line came from: stored type code, header, line and imported quantity.
struct Origen {
    // A value of -1 means no origin. The tests pair code 2 with a quote line, 3 with a sales
    // delivery note line, 4 with a recurring invoice, 7 with an expense delivery note line and 10
    // with a stock movement.
    int codigo = -1, cabecera = -1, linea = -1;
    // The quantity already taken from the origin line, written to the line's
    // cantidad_importada_dec column; it is 0 when there is no origin.
    double importada = 0;
};

// Every test starts from a fresh schema and seed. Helpers that take no context use contexto_, and
// the station test builds one context per connection instead.
class PruebaEfectosDocumento : public PruebaBaseDatos {
protected:
    // Returns early when the base set-up skipped the driver or failed fatally, so no table is
    // created on a connection that is not there.
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // These 19 shared tables are created alongside the document tables below.
        QStringList tablas{"empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos", "clientes",
                           "proveedores", "almacenes", "locales_mesas", "usuarios", "articulos", "articulos_stock",
                           "tallas", "colores", "tipo_pagos", "periodicidades", "cajas_diarias", "usuarios_empresas"};
        // Each of the nine families gets its header table plus the _lineas, _recibos, _provisiones
        // and _mesas tables: 45 document tables in all.
        for (const char *t : {"presupuestos", "albaranes", "facturas", "partes", "facturas_periodicas", "albaranes_gastos",
                              "facturas_gastos", "gastos_periodicos", "movimientos_almacenes"})
            for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
                tablas << QString::fromLatin1(t) + QString::fromLatin1(sufijo);
        CrearEsquema(tablas);
        // Two tax types, ids 3 and 0. Linea sets every line's percentage to 0, so a line's amount
        // is its quantity times its price.
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(0, "0,00");
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central'), (2, 'Tienda')");
        Ejecutar("INSERT INTO articulos (id) VALUES (1), (2)");
        // Payment type 1 gives three receipts 30 days apart, type 2 is cash with one receipt, and
        // type 3 gives two receipts 30 days apart. Recibo defaults to type 2, so receipts count as
        // cash unless a test names 1.
        Ejecutar("INSERT INTO tipo_pagos (id, descripcion, numero_recibos, dias_entre_recibos, metalico)"
                 " VALUES (1, 'Tres plazos', 3, 30, 0), (2, 'Efectivo', 1, 0, 1), (3, 'Dos plazos', 2, 30, 0)");
        // Built only after the seed rows exist, and held for the whole test.
        contexto_ = Contexto(Conexion());
    }

    // Runs a statement with named parameters and ignores its result. The seed and the resets
    // inside the tests go through it.
    void Ejecutar(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }

    // Takes the connection as an argument so each station thread in the concurrency test can build
    // its own context on its own connection.
    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion) const
    {
        return ContextoDeDocumentos(conexion, EsMySQL());
    }

    // Static, so the station lambdas can call it with their own context. Every new document gets
    // the fixed test date and series 1 unless the caller gives others. It has no parent object.
    static std::unique_ptr<TQorGMaestroDetalle> Nuevo(TQorParametros *ctx, TMD tipo, QDate fecha = kFechaGMaestroDetalleStock, int serie = 1)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, ctx, tipo);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, serie);
        return doc;
    }
    // The usual overload: the fixture's context and series 1.
    std::unique_ptr<TQorGMaestroDetalle> Nuevo(TMD tipo, QDate fecha = kFechaGMaestroDetalleStock) { return Nuevo(contexto_.get(), tipo, fecha); }
    // Loads a stored document into a fresh object, as another tab or station would, so its stock
    // and origin effects are worked out against what is stored.
    std::unique_ptr<TQorGMaestroDetalle> Cargar(TMD tipo, int id)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, contexto_.get(), tipo);
        doc->CargarRegistro(id);
        return doc;
    }

    // Appends and posts one line. Article and warehouse -1 mean none, and the code becomes "A"
    // plus the article id, so it reads "A-1" without one. The origin fields come from Origen,
    // whose defaults mean no origin. Post can throw EQorExcepcion, as the quantity test shows; the
    // row is then left appended, and the caller must cancel it.
    static void Linea(TQorGMaestroDetalle &doc, const char *cantidad, const char *precio, int articulo = -1,
                      int almacen = -1, Origen origen = {})
    {
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A%1").arg(articulo));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(precio));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("0"));
        t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
        t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(almacen);
        t.FieldByName(QStringLiteral("origen")).SetAsInteger(origen.codigo);
        t.FieldByName(QStringLiteral("ref_cabecera_origen")).SetAsInteger(origen.cabecera);
        t.FieldByName(QStringLiteral("ref_linea_origen")).SetAsInteger(origen.linea);
        t.FieldByName(QStringLiteral("cantidad_importada_dec")).SetAsFloat(origen.importada);
        t.Post();
    }

    // ASSERT_TRUE returns only from this helper. A failed save marks the test failed but does not
    // stop the calling test, which goes on to its later checks.
    static void Guardar(TQorGMaestroDetalle &doc)
    {
        ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    }

    // Reads stock_dec for one article and warehouse and gives 0 when EjecutaOpen reports false.
    // The tests that must tell a missing row from a zero stock count articulos_stock rows instead.
    double Stock(int articulo, int almacen)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a AND ref_almacen = :b"),
                           {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), almacen}}))
            return 0;
        return q.FieldByName(QStringLiteral("stock_dec")).AsFloat();
    }

    // Returns the first column of the first row as text. "<ninguna>" stands for a query that did
    // not open, so it cannot match any expected count or value.
    QString Valor(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql, valores))
            return QStringLiteral("<ninguna>");
        return q.Campo(0).AsString();
    }

    // Returns each row as one string with its columns joined by "|", as the expectations such as
    // "5|12|40" show.
    QStringList Filas(const QString &sql, const QVariantMap &valores = {}) { return FilasDeConsulta(sql, valores); }

    // Lists each instalment as amount/collected/days after the document's date. For example, 100
    // in three parts due every 30 days gives "33,34/0,00/30" first.
    static QStringList Provisiones(TQorGMaestroDetalle &doc)
    {
        QStringList filas;
        TQorMemTable &p = *doc.Datos().Provisiones;
        for (p.First(); !p.Eof(); p.Next())
            filas << p.FieldByName(QStringLiteral("importe")).AsString() + QLatin1Char('/') +
                         p.FieldByName(QStringLiteral("importe_cobrado")).AsString() + QLatin1Char('/') +
                         QString::number(doc.Datos().DFecha.DValor.daysTo(p.FieldByName(QStringLiteral("fecha")).AsDate()));
        return filas;
    }

    // Id -1 adds a new receipt, and any other id asks to change that receipt. The receipt is timed
    // at 18:30 on the given day, taken by user 3 and marked as collected.
    static TQorDatosRecibo Recibo(const char *importe, QDate fecha = kFechaGMaestroDetalleStock, int tipoPago = 2, int id = -1)
    {
        TQorDatosRecibo r;
        r.IdRecibo = id;
        r.Fecha = QDateTime(fecha, QTime(18, 30));
        r.Ref_Usuario = 3;
        r.Ref_Tipo_Pago = tipoPago;
        r.Importe = QString::fromLatin1(importe);
        r.Cobrado = 1;
        return r;
    }

    // Built in SetUp on the fixture's connection.
    std::unique_ptr<TQorParametros> contexto_;
};

// ---- stock ----------------------------------------------------------------------------

TEST_P(PruebaEfectosDocumento, UnMovimientoEntreAlmacenesYSuCambio)
{
    // Moves 5 of article 1 from warehouse 1 to warehouse 2. The line names warehouse 1, and the
    // header supplies the destination.
    auto doc = Nuevo(TMD::wvMDMovimientoAlmacenes);
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Origen, 1);
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Destino, 2);
    Linea(*doc, "5", "0", 1, 1);
    Guardar(*doc);
    EXPECT_DOUBLE_EQ(Stock(1, 1), -5);
    EXPECT_DOUBLE_EQ(Stock(1, 2), 5);

    // Reloaded and cut from 5 to 3, the save moves only the difference of 2, not the whole
    // quantity again.
    auto cargado = Cargar(TMD::wvMDMovimientoAlmacenes, doc->IId.IValor);
    cargado->Datos().Lineas->First();
    cargado->Datos().Lineas->Edit();
    cargado->Datos().Lineas->FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("3"));
    cargado->Datos().Lineas->Post();
    Guardar(*cargado);
    EXPECT_DOUBLE_EQ(Stock(1, 1), -3);   // 2 back to A
    EXPECT_DOUBLE_EQ(Stock(1, 2), 3);    // 2 out of B
    Guardar(*cargado);                   // saved again unchanged: nothing moves
    EXPECT_DOUBLE_EQ(Stock(1, 1), -3);
}

// Of four sale lines, only the two with both an article and a warehouse move stock. The row count
// then proves that the other two left no stock rows behind.
TEST_P(PruebaEfectosDocumento, UnaLineaVendidaQueSeBorraDevuelveSuStock)
{
    auto doc = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*doc, "2", "10", 1, 1);
    Linea(*doc, "4", "10", 2, 1);
    Linea(*doc, "7", "10", -1, 1);   // no article
    Linea(*doc, "9", "10", 2, -1);   // no warehouse
    Guardar(*doc);
    EXPECT_DOUBLE_EQ(Stock(1, 1), -2);
    EXPECT_DOUBLE_EQ(Stock(2, 1), -4);
    // Only two stock rows exist: article 1 and article 2 in warehouse 1. The lines without an
    // article or a warehouse created none.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM articulos_stock")), QStringLiteral("2"));

    auto cargado = Cargar(TMD::wvMDFacturaVenta, doc->IId.IValor);
    cargado->Datos().Lineas->First();
    // Deletes the current line, the first one with 2 of article 1. The save then returns those 2
    // to warehouse 1.
    ASSERT_TRUE(cargado->EliminarLinea());
    Guardar(*cargado);
    EXPECT_DOUBLE_EQ(Stock(1, 1), 0);
    EXPECT_DOUBLE_EQ(Stock(2, 1), -4);

    // A stored line moved to another warehouse takes its stock with it.
    cargado->Datos().Lineas->First();
    cargado->Datos().Lineas->Edit();
    cargado->Datos().Lineas->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(2);
    // Blanked so the line carries no description of warehouse 1 together with its new warehouse
    // id.
    cargado->Datos().Lineas->FieldByName(QStringLiteral("almacen_descripcion")).SetAsString(QString());
    cargado->Datos().Lineas->Post();
    Guardar(*cargado);
    EXPECT_DOUBLE_EQ(Stock(2, 1), 0);
    EXPECT_DOUBLE_EQ(Stock(2, 2), -4);
}

// The stock a line moves is its quantity: one whose movement its column
// (decimal(18,6)) cannot hold refuses the line when it is posted, naming the
// quantity as typed and the most it may be with the company's decimals.
TEST_P(PruebaEfectosDocumento, UnaCantidadCuyoStockNoCabeSeRechazaNombrandoLaCantidad)
{
    // Company 2 keeps two decimals. AsignarEmpresaYDecimales then applies them, so the quantity
    // limits are reported with two decimals.
    Ejecutar("UPDATE empresas SET decimales_cantidad = 2, decimales_precio = 2 WHERE id = 2");
    const struct {
        const char *cantidad;
        int almacen;
        const char *rechazo;   // nullptr: taken
    } casos[] = {
        {"9.999.999.999.999,99", 1,
         "No se puede aceptar la línea: el campo «cantidad» admite como máximo 999.999.999.999,99 "
         "y se ha escrito 9.999.999.999.999,99."},
        {"-9999999999999,99", 1,
         "No se puede aceptar la línea: el campo «cantidad» admite como mínimo -999.999.999.999,99 "
         "y se ha escrito -9.999.999.999.999,99."},
        {"999.999.999.999,99", 1, nullptr},
        {"9.999.999.999.999,99", -1, nullptr},   // no warehouse: it moves no stock
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cantidad);
        auto doc = Nuevo(TMD::wvMDFacturaVenta);
        doc->AsignarEmpresaYDecimales(2);
        QString rechazo;
        // The refusal comes from the line's Post inside Linea, not from the save.
        try {
            Linea(*doc, c.cantidad, "0", 1, c.almacen);
        } catch (const EQorExcepcion &e) {
            // Drops the row Linea left appended. The check below that the line table is empty
            // relies on this.
            doc->Datos().Lineas->Cancel();
            rechazo = e.Message();
        }
        if (c.rechazo) {
            EXPECT_EQ(rechazo, QString::fromUtf8(c.rechazo));
            EXPECT_TRUE(doc->Datos().Lineas->IsEmpty());
        } else {
            EXPECT_TRUE(rechazo.isEmpty()) << rechazo.toStdString();
        }
    }
}

// A sale or a purchase that would leave an article's stock past its text
// column (texto(20): -999.999.999.999,99 to 9.999.999.999.999,99) is refused,
// naming that stock: every stock row is checked before any is written, and
// the document, its lines and every stock stay as they were.
TEST_P(PruebaEfectosDocumento, UnStockQueNoCabeRechazaElGuardadoSinEscribirNada)
{
    Ejecutar("UPDATE empresas SET decimales_cantidad = 2, decimales_precio = 2 WHERE id = 2");
    Ejecutar("UPDATE articulos SET codigo = 'CAF', descripcion = 'Café' WHERE id = 1");
    Ejecutar("UPDATE articulos SET codigo = 'TE', descripcion = 'Té' WHERE id = 2");
    // The starting stock is -5 for article 1 and 9.000.000.000.000 for article 2, both in
    // warehouse 1, so one large line pushes either past its limit.
    Ejecutar("INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color, stock, stock_dec)"
             " VALUES (1, 1, -1, -1, '-5,00', -5), (2, 1, -1, -1, '9.000.000.000.000,00', 9000000000000)");
    const QString filas = QStringLiteral("SELECT ref_articulo, stock, stock_dec FROM articulos_stock ORDER BY ref_articulo");
    // Taken before the cases, so every case can prove that no stock row changed.
    const QStringList antes = Filas(filas);
    struct LineaCaso {
        const char *cantidad;
        int articulo;
    };
    const struct {
        const char *nombre;
        TMD tipo;
        QVector<LineaCaso> lineas;
        const char *rechazo;
    } casos[] = {
        {"venta", TMD::wvMDFacturaVenta, {{"999.999.999.999,99", 1}},
         "No se ha podido guardar: el campo «stock» del artículo «CAF Café», almacén «Central» admite como mínimo "
         "-999.999.999.999,99 y valdría -1.000.000.000.004,99."},
        {"compra", TMD::wvMDFacturaCompra, {{"999.999.999.999,99", 2}, {"0,01", 2}},
         "No se ha podido guardar: el campo «stock» del artículo «TE Té», almacén «Central» admite como máximo "
         "9.999.999.999.999,99 y valdría 10.000.000.000.000,00."},
        // The first article's fits and is checked first: it is not moved either.
        {"dos artículos", TMD::wvMDFacturaCompra, {{"1", 1}, {"999.999.999.999,99", 2}, {"0,01", 2}},
         "No se ha podido guardar: el campo «stock» del artículo «TE Té», almacén «Central» admite como máximo "
         "9.999.999.999.999,99 y valdría 10.000.000.000.000,00."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto doc = Nuevo(c.tipo);
        doc->AsignarEmpresaYDecimales(2);
        for (const LineaCaso &l : c.lineas)
            Linea(*doc, l.cantidad, "1", l.articulo, 1);
        EXPECT_FALSE(doc->GuardarRegistro());
        EXPECT_FALSE(doc->FalloAlGuardar);   // a refusal, not a fault
        EXPECT_TRUE(doc->Errores.contains(QString::fromUtf8(c.rechazo))) << doc->Errores.join(QLatin1Char('|')).toStdString();
        // The header and line tables of the family tried must both stay empty.
        const QString tabla = TablaTipoMaestroDetalle(c.tipo);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM ") + tabla), QStringLiteral("0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM ") + tabla + QStringLiteral("_lineas")), QStringLiteral("0"));
        EXPECT_EQ(Filas(filas), antes);
        // The articles' total stock column stays 0 as well, so neither the per-warehouse rows nor
        // the article totals were touched.
        EXPECT_EQ(Filas(QStringLiteral("SELECT cantidad_stock FROM articulos ORDER BY id")),
                  (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
        // A refused save gives the document no id.
        EXPECT_LE(doc->IId.IValor, 0);
    }

    // Up to the most, it is stored whole.
    auto venta = Nuevo(TMD::wvMDFacturaVenta);
    venta->AsignarEmpresaYDecimales(2);
    Linea(*venta, "999.999.999.994,99", "1", 1, 1);
    Guardar(*venta);
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock WHERE ref_articulo = 1")),
              QStringLiteral("-999.999.999.999,99"));
}

// With stock control, a new line whose article names no warehouse takes the
// only warehouse there is; with several nothing is guessed, and the save
// says which lines moved no stock, asking for a warehouse only where the
// page can give one (the expense page has the column, the sales page not).
// Without stock control nothing changes.
TEST_P(PruebaEfectosDocumento, UnaLineaSinAlmacenTomaElUnicoOSeDiceQueNoMovioStock)
{
    // The message for stored lines: unlike the aviso for new lines, it asks for no warehouse.
    const QString guardada = QStringLiteral("Estas líneas se guardaron sin almacén y no mueven stock:\nLínea 2: A2");
    struct Caso {
        TMD tipo;
        double signo;
        bool elegible;
        const char *aviso;
    };
    // Purchases add stock and sales take it away, hence the sign. elegible says whether the page
    // can offer a warehouse on a line, which decides whether the message asks for one.
    const Caso casos[] = {
        {TMD::wvMDFacturaCompra, 1.0, true,
         "Estas líneas no tienen almacén y no han movido stock (indique su almacén para que lo muevan):\nLínea 2: A2"},
        {TMD::wvMDFacturaVenta, -1.0, false, "Estas líneas no tienen almacén y no han movido stock:\nLínea 2: A2"},
    };
    for (const auto &[tipo, signo, elegible, textoAviso] : casos) {
        SCOPED_TRACE(static_cast<int>(tipo));
        const QString aviso = QString::fromUtf8(textoAviso);
        // Each case starts with no parameters, so stock control is off, and with two warehouses
        // and no stock rows.
        Ejecutar("DELETE FROM parametros");
        Ejecutar("DELETE FROM articulos_stock");
        Ejecutar("DELETE FROM almacenes");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central'), (2, 'Tienda')");

        // No stock control: as always, silently.
        auto sinControl = Nuevo(tipo);
        Linea(*sinControl, "1", "10", 1, 1);
        Linea(*sinControl, "3", "10", 2, -1);
        Guardar(*sinControl);
        EXPECT_TRUE(sinControl->Mensajes.isEmpty()) << sinControl->Mensajes.join(QLatin1Char('|')).toStdString();

        // Two warehouses: the line stays without one and the user is told.
        Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
        auto dos = Nuevo(tipo);
        dos->AsignarAlmacenElegibleEnLineas(elegible);
        Linea(*dos, "1", "10", 1, 1);
        Linea(*dos, "3", "10", 2, -1);
        Linea(*dos, "4", "10", -1, -1);   // no article: no stock expected
        Guardar(*dos);
        EXPECT_EQ(dos->Mensajes, QStringList{aviso});
        // 1 from the save without control plus 1 from this one, with the purchase's or the sale's
        // sign.
        EXPECT_DOUBLE_EQ(Stock(1, 1), signo * 2);
        // The line without a warehouse left no stock row for article 2.
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM articulos_stock WHERE ref_articulo = 2")), QStringLiteral("0"));

        // The only warehouse: a new line takes it and moves its stock.
        Ejecutar("DELETE FROM almacenes WHERE id = 2");
        auto uno = Nuevo(tipo);
        Linea(*uno, "3", "10", 2, -1);
        Guardar(*uno);
        EXPECT_TRUE(uno->Mensajes.isEmpty()) << uno->Mensajes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Valor(QStringLiteral("SELECT ref_almacen FROM ") + TablaTipoMaestroDetalle(tipo) +
                            QStringLiteral("_lineas WHERE ref_cabecera = :c"),
                        {{QStringLiteral("c"), uno->IId.IValor}}),
                  QStringLiteral("1"));
        // The line in memory gets the warehouse's description too, not only its id.
        EXPECT_EQ(uno->Datos().Lineas->FieldByName(QStringLiteral("almacen_descripcion")).AsString(), QStringLiteral("Central"));
        EXPECT_DOUBLE_EQ(Stock(2, 1), signo * 3);

        // A stored line is not moved to another warehouse behind the user's back.
        auto cargado = Cargar(tipo, dos->IId.IValor);
        cargado->AsignarAlmacenElegibleEnLineas(elegible);
        dos.reset();
        Guardar(*cargado);
        EXPECT_EQ(cargado->Mensajes, QStringList{guardada});
        // Still only the 3 moved by the document saved with one warehouse; the stored line moved
        // nothing.
        EXPECT_DOUBLE_EQ(Stock(2, 1), signo * 3);
    }
}

// A sales invoice saved before stock control was switched on: changed and
// saved afterwards, its old lines keep moving no stock (their goods left
// before the stock was counted) and are not given the only warehouse; the
// save says plainly which lines and why, asking nothing the sales page can't
// do, while a new line takes the only warehouse and moves its stock.
TEST_P(PruebaEfectosDocumento, LasLineasDeAntesDelControlDeStockNoLoMuevenYSeDicePorQue)
{
    // A single warehouse and control off, so the first save moves nothing and creates no stock
    // row.
    Ejecutar("DELETE FROM parametros");
    Ejecutar("DELETE FROM articulos_stock");
    Ejecutar("DELETE FROM almacenes");
    Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')");
    auto antigua = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*antigua, "2", "10", 1, -1);
    Linea(*antigua, "3", "10", 2, -1);
    Guardar(*antigua);
    const int id = antigua->IId.IValor;
    antigua.reset();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM articulos_stock")), QStringLiteral("0"));

    // Control is turned on only after the invoice was saved.
    Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
    auto cargada = Cargar(TMD::wvMDFacturaVenta, id);
    TQorMemTable &lineas = *cargada->Datos().Lineas;
    lineas.First();
    lineas.Edit();
    // Changing an old line's quantity still moves no stock for it.
    lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("4"));
    lineas.Post();
    // A new line, article 3 without a warehouse, takes warehouse 1 and takes 5 out.
    Linea(*cargada, "5", "10", 3, -1);
    Guardar(*cargada);

    EXPECT_EQ(cargada->Mensajes,
              QStringList{QStringLiteral("Estas líneas se guardaron sin almacén y no mueven stock:\nLínea 1: A1\nLínea 2: A2")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT numero_linea, ref_almacen FROM ") + TablaTipoMaestroDetalle(TMD::wvMDFacturaVenta) +
                        QStringLiteral("_lineas WHERE ref_cabecera = :c ORDER BY numero_linea"),
                    {{QStringLiteral("c"), id}}),
              (QStringList{QStringLiteral("1|-1"), QStringLiteral("2|-1"), QStringLiteral("3|1")}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT ref_articulo, ref_almacen, stock_dec FROM articulos_stock")),
              QStringList{QStringLiteral("3|1|-5")});
}

// Only sales delivery notes and sales invoices take stock out, and only expense invoices add it;
// the other families leave it alone.
TEST_P(PruebaEfectosDocumento, SoloMuevenStockAlbaranesFacturasGastosYMovimientos)
{
    struct Caso {
        TMD tipo;
        double stock;
    };
    const Caso casos[] = {
        {TMD::wvMDAlbaranVenta, -5},  {TMD::wvMDFacturaVenta, -5},    {TMD::wvMDFacturaCompra, 5},
        {TMD::wvMDPresupuesto, 0},    {TMD::wvMDParteTrabajo, 0},     {TMD::wvMDFacturaPeriodica, 0},
        {TMD::wvMDAlbaranCompra, 0},  {TMD::wvMDGastoPeriodico, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        // Each family starts from no stock rows, so a 0 means its save wrote nothing.
        Ejecutar("DELETE FROM articulos_stock");
        auto doc = Nuevo(c.tipo);
        Linea(*doc, "5", "10", 1, 1);
        Guardar(*doc);
        EXPECT_DOUBLE_EQ(Stock(1, 1), c.stock);
    }
}

TEST_P(PruebaEfectosDocumento, UnaCadenaDeConversionMueveElStockUnaVez)
{
    // A delivery note moves the goods; the invoice made from it does not again.
    auto albaran = Nuevo(TMD::wvMDAlbaranVenta);
    Linea(*albaran, "5", "10", 1, 1);
    Guardar(*albaran);
    albaran->Datos().Lineas->First();
    const int lineaAlbaran = albaran->Datos().Lineas->FieldByName(QStringLiteral("id")).AsInteger();
    auto factura = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*factura, "5", "10", 1, 1, {3, albaran->IId.IValor, lineaAlbaran, 5});
    Guardar(*factura);
    EXPECT_DOUBLE_EQ(Stock(1, 1), -5);

    // An expense delivery note moves nothing; the expense invoice made from it adds them.
    auto entrada = Nuevo(TMD::wvMDAlbaranCompra);
    Linea(*entrada, "8", "10", 2, 1);
    Guardar(*entrada);
    entrada->Datos().Lineas->First();
    const int lineaEntrada = entrada->Datos().Lineas->FieldByName(QStringLiteral("id")).AsInteger();
    EXPECT_DOUBLE_EQ(Stock(2, 1), 0);
    // Origin code 7 ties the line to the expense delivery note. Because the note moved nothing,
    // the invoice adds all 8.
    auto gasto = Nuevo(TMD::wvMDFacturaCompra);
    Linea(*gasto, "8", "10", 2, 1, {7, entrada->IId.IValor, lineaEntrada, 8});
    Guardar(*gasto);
    EXPECT_DOUBLE_EQ(Stock(2, 1), 8);
    // And the expense delivery note's line is marked as converted.
    EXPECT_EQ(Valor(QStringLiteral("SELECT destino FROM albaranes_gastos_lineas WHERE id = :id"),
                    {{QStringLiteral("id"), lineaEntrada}}),
              QStringLiteral("8"));
}

// A delivery-note line of 3 taken into an invoice, which keeps 3 of it, and
// the note's line made 5: whichever was saved first, the invoice stores
// what the note's line holds when the invoice is saved, 5 imported, and
// gives back the 2 the note took out that it does not sell. A note's line
// taken away after it was picked gave its 3 back: the invoice takes them
// out itself. The stock ends 3 out in every case.
TEST_P(PruebaEfectosDocumento, LaLineaDeOrigenCuentaComoEstaGuardadaAlGuardar)
{
    // The note's line is changed either before the invoice takes it, after it takes it, or deleted
    // after it takes it.
    enum class Cambio { A5AntesDeTomarla, A5YaTomada, QuitadaYaTomada };
    const struct {
        const char *nombre;
        Cambio cambio;
        // In the first two cases, the note took 5 out and the invoice sells 3, so it imports 5 and
        // gives back 2. In the last, the note's deletion already returned the 3, so the invoice
        // moves -3 itself.
        const char *linea;   // cantidad|cantidad_importada_dec|movimiento_stock_dec of the invoice's line
    } casos[] = {
        {"albarán cambiado antes de tomar su línea", Cambio::A5AntesDeTomarla, "3,00|5|2"},
        {"albarán cambiado con la línea ya tomada", Cambio::A5YaTomada, "3,00|5|2"},
        {"línea del albarán quitada con la línea ya tomada", Cambio::QuitadaYaTomada, "3,00|3|-3"},
    };
    // Each case uses its own article, 1 to 3, so the stocks of the cases do not add up.
    Ejecutar("INSERT INTO articulos (id) VALUES (3)");
    int articulo = 0;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ++articulo;
        auto albaran = Nuevo(TMD::wvMDAlbaranVenta);
        Linea(*albaran, "3", "10", articulo, 1);
        Guardar(*albaran);
        const int idAlbaran = albaran->IId.IValor;
        albaran.reset();
        // A separate object loads, changes and saves the note, as another tab would. Its
        // ASSERT_TRUE returns only from the lambda.
        const auto cambiarAlbaran = [&] {   // in another tab: loaded, changed, saved, closed
            auto otra = Cargar(TMD::wvMDAlbaranVenta, idAlbaran);
            TQorMemTable &l = *otra->Datos().Lineas;
            l.First();
            if (caso.cambio == Cambio::QuitadaYaTomada) {
                ASSERT_TRUE(otra->EliminarLinea());
            } else {
                l.Edit();
                l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("5"));
                l.Post();
            }
            Guardar(*otra);
        };
        if (caso.cambio == Cambio::A5AntesDeTomarla)
            cambiarAlbaran();

        // The picker's "Albaranes" tab hands the note's line over as it reads it.
        contexto_->SuperUsuario = true;   // the list shows the lines of every company
        TQorValoresFrameListado frame;
        TQorHistoricoLineasMaestroDetalle lista(nullptr, contexto_.get(), TMD::wvMDAlbaranVenta, &frame);
        // Lists only note lines not yet converted, those whose destino is at most 0.
        lista.SQLExterna = QStringLiteral(" AND destino <= 0 ");
        lista.EjecutaConsulta(-1);
        // Places the list on the note's own line, found by its stored id.
        ASSERT_TRUE(lista.Registros->Locate(
            QStringLiteral("id_linea"),
            Valor(QStringLiteral("SELECT id FROM albaranes_lineas WHERE ref_cabecera = :c"), {{QStringLiteral("c"), idAlbaran}}).toInt()));
        auto factura = Nuevo(TMD::wvMDFacturaVenta);
        TQorMemTable &lf = *factura->Datos().Lineas;
        lf.Append();
        // Copies the origin from the list's current row, which holds the quantity as it was read
        // then. In the later cases the note changes after this, so the save must use what is
        // stored, not this copy.
        factura->AsignarLineaDeOrigen(lista.LineaActual());
        // Set after the origin, so the invoice's own quantity of 3 stays whatever the note's line
        // holds.
        lf.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("3"));
        lf.Post();
        if (caso.cambio != Cambio::A5AntesDeTomarla)
            cambiarAlbaran();
        Guardar(*factura);

        EXPECT_EQ(Filas(QStringLiteral("SELECT cantidad, cantidad_importada_dec, movimiento_stock_dec FROM facturas_lineas"
                                       " WHERE ref_articulo = :a"),
                        {{QStringLiteral("a"), articulo}}),
                  QStringList{QString::fromLatin1(caso.linea)});
        EXPECT_DOUBLE_EQ(Stock(articulo, 1), -3);
        // Saved again as it is, it moves nothing more.
        Guardar(*factura);
        EXPECT_DOUBLE_EQ(Stock(articulo, 1), -3);
    }
}

// ---- conversion state and origin lines ------------------------------------------------

TEST_P(PruebaEfectosDocumento, EstadoDeExportacionSegunSusLineas)
{
    // Each pair is one line's facturar and destino values.
    struct Caso {
        std::vector<std::pair<int, int>> lineas;   // facturar, destino
        int exportado;
    };
    // The cases show -1 when no line is to be invoiced, 0 when none is converted, 1 when some are
    // and 2 when every line to be invoiced is converted. A line marked not to invoice is left out
    // of that count.
    const Caso casos[] = {
        {{}, -1}, {{{0, -1}}, -1}, {{{1, -1}, {1, -1}}, 0}, {{{1, 5}, {1, -1}}, 1}, {{{1, 5}, {0, -1}}, 2},
    };
    for (const Caso &c : casos) {
        auto doc = Nuevo(TMD::wvMDPresupuesto);
        for (const auto &[facturar, destino] : c.lineas) {
            doc->Datos().Lineas->Append();
            doc->Datos().Lineas->FieldByName(QStringLiteral("facturar")).SetAsInteger(facturar);
            doc->Datos().Lineas->FieldByName(QStringLiteral("destino")).SetAsInteger(destino);
            doc->Datos().Lineas->Post();
        }
        // Computed in memory from the lines alone; no save is needed.
        doc->CalcularEstadoExportacion();
        EXPECT_EQ(doc->Datos().IExportado.IValor, c.exportado) << c.lineas.size();
    }
}

// A quote line taken into an invoice gets the invoice's ids in its destination fields, and the
// quote is saved again with its new state. Deleting the invoice's line clears both.
TEST_P(PruebaEfectosDocumento, LasLineasConvertidasMarcanYLiberanSuOrigen)
{
    auto presupuesto = Nuevo(TMD::wvMDPresupuesto);
    Linea(*presupuesto, "1", "10");
    Linea(*presupuesto, "2", "10");
    Guardar(*presupuesto);
    const int idPresupuesto = presupuesto->IId.IValor;
    const QStringList lineas = Filas(QStringLiteral("SELECT id FROM presupuestos_lineas ORDER BY id"));
    ASSERT_EQ(lineas.size(), 2);

    auto factura = Nuevo(TMD::wvMDFacturaVenta);
    // Origin code 2 with the first quote line's id.
    Linea(*factura, "1", "10", -1, -1, {2, idPresupuesto, lineas[0].toInt(), 1});
    Guardar(*factura);
    factura->Datos().Lineas->First();
    const QString lineaFactura = factura->Datos().Lineas->FieldByName(QStringLiteral("id")).AsString();
    // The destino value stored for a sales invoice is 5. The second quote line keeps -1 in all
    // three fields.
    EXPECT_EQ(Filas(QStringLiteral("SELECT destino, ref_cabecera_destino, ref_linea_destino FROM presupuestos_lineas ORDER BY id")),
              (QStringList{QStringLiteral("5|%1|%2").arg(factura->IId.IValor).arg(lineaFactura), QStringLiteral("-1|-1|-1")}));
    // The quote was saved again: its state follows its lines.
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM presupuestos WHERE id = :id"), {{QStringLiteral("id"), idPresupuesto}}),
              QStringLiteral("1"));

    // The same quote line taken by a second invoice (another station): refused, nothing written.
    auto otra = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*otra, "1", "10", -1, -1, {2, idPresupuesto, lineas[0].toInt(), 1});
    // The origin line is checked again at save time, so the second invoice fails and adds no
    // header.
    EXPECT_FALSE(otra->GuardarRegistro());
    EXPECT_TRUE(otra->Errores.join(QString()).contains(QStringLiteral("ya se ha pasado a otro documento")));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas")), QStringLiteral("1"));

    // Deleting the converted line frees its origin.
    auto cargada = Cargar(TMD::wvMDFacturaVenta, factura->IId.IValor);
    cargada->Datos().Lineas->First();
    ASSERT_TRUE(cargada->EliminarLinea());
    Guardar(*cargada);
    EXPECT_EQ(Filas(QStringLiteral("SELECT destino, ref_cabecera_destino, ref_linea_destino FROM presupuestos_lineas ORDER BY id")),
              (QStringList{QStringLiteral("-1|-1|-1"), QStringLiteral("-1|-1|-1")}));
    // With no line converted again, the state drops to 0.
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM presupuestos WHERE id = :id"), {{QStringLiteral("id"), idPresupuesto}}),
              QStringLiteral("0"));
}

// The state 7 is written straight to the table. Getting back the value the movement had on its
// first save proves that the invoice's save recomputed it.
TEST_P(PruebaEfectosDocumento, UnOrigenSinMarcaDeLineasTambienSeGuardaDeNuevo)
{
    // A stock movement's lines carry no conversion mark, but the movement is
    // still saved again, as every origin is: its state follows its lines again.
    auto movimiento = Nuevo(TMD::wvMDMovimientoAlmacenes);
    movimiento->AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Origen, 1);
    movimiento->AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Destino, 2);
    Linea(*movimiento, "2", "10");
    Guardar(*movimiento);
    const int id = movimiento->IId.IValor;
    const QVariantMap porId{{QStringLiteral("id"), id}};
    const QString estado = Valor(QStringLiteral("SELECT exportado FROM movimientos_almacenes WHERE id = :id"), porId);
    Ejecutar("UPDATE movimientos_almacenes SET exportado = 7 WHERE id = :id", porId);

    auto factura = Nuevo(TMD::wvMDFacturaVenta);
    // Origin code 10 points at the stock movement. The line id 1 is a fixed value here.
    Linea(*factura, "1", "10", -1, -1, {10, id, 1, 1});
    Guardar(*factura);
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM movimientos_almacenes WHERE id = :id"), porId), estado);
}

// A new invoice taken from a recurring one moves that recurring invoice's date on by its
// periodicity. Editing an existing invoice does not.
TEST_P(PruebaEfectosDocumento, UnDocumentoNuevoDeUnPeriodicoAdelantaSuFecha)
{
    // Periodicity 1 is described as monthly and periodicity 2 as ten days.
    Ejecutar("INSERT INTO periodicidades (id, descripcion, cantidad, tipo) VALUES (1, 'Mensual', 1, 2), (2, 'Diez dias', 10, 1)");
    // Recurring invoice 1 is monthly with dia_remesa 31, invoice 2 uses periodicity 2, and invoice
    // 3 has periodicity 0, so it has none.
    Ejecutar("INSERT INTO facturas_periodicas (id, ref_empresa, fecha, periodicidad, dia_remesa) VALUES"
             " (1, 2, :a, 1, 31), (2, 2, :b, 2, 0), (3, 2, :b, 0, 0)",
             {{QStringLiteral("a"), QDate(2024, 1, 31)}, {QStringLiteral("b"), QDate(2024, 3, 25)}});
    // Reads a recurring invoice's stored date.
    const auto fecha = [this](int id) {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT fecha FROM facturas_periodicas WHERE id = :id"), {{QStringLiteral("id"), id}});
        return q.FieldByName(QStringLiteral("fecha")).AsDate();
    };
    // Invoice 1 is taken twice and so moves on two periods; invoices 2 and 3 are taken once each.
    for (int periodica : {1, 1, 2, 3}) {
        auto factura = Nuevo(TMD::wvMDFacturaVenta);
        Linea(*factura, "1", "10", -1, -1, {4, periodica, 100 + periodica, 1});
        Guardar(*factura);
    }
    EXPECT_EQ(fecha(1), QDate(2024, 3, 31));   // 31 Jan -> 29 Feb -> 31 Mar
    // Ten days on from its starting date.
    EXPECT_EQ(fecha(2), QDate(2024, 4, 4));
    EXPECT_EQ(fecha(3), QDate(2024, 3, 25));   // no periodicity

    // Editing an invoice made from it does not move the date.
    auto editada = Cargar(TMD::wvMDFacturaVenta, Valor(QStringLiteral("SELECT min(id) FROM facturas")).toInt());
    Linea(*editada, "1", "10", -1, -1, {4, 2, 300, 1});
    Guardar(*editada);
    EXPECT_EQ(fecha(2), QDate(2024, 4, 4));
}

// ---- instalments and receipts -----------------------------------------------------------

TEST_P(PruebaEfectosDocumento, PlazosYRepartoDeLoCobrado)
{
    // Payment type 1 splits the net into three instalments, due 30, 60 and 90 days after the
    // document's date.
    auto doc = Nuevo(TMD::wvMDFacturaVenta);
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, 1);
    Linea(*doc, "1", "100");
    // 100 in three parts: the first takes the extra cent, 33,34, and the others 33,33.
    EXPECT_EQ(Provisiones(*doc), (QStringList{"33,34/0,00/30", "33,33/0,00/60", "33,33/0,00/90"}));

    ASSERT_TRUE(doc->InsertaModificaRecibo(Recibo("50,00"))) << doc->Mensajes.join(QString()).toStdString();
    // Collected amounts fill instalments in order: 33,34 covers the first, and the other 16,66 of
    // the 50 goes to the second.
    EXPECT_EQ(Provisiones(*doc), (QStringList{"33,34/33,34/30", "33,33/16,66/60", "33,33/0,00/90"}));
    // 1 means partly collected, and 2, checked further on, means fully collected.
    EXPECT_EQ(doc->Datos().ICobrado.IValor, 1);
    doc->CalcularTotales();   // once collected, the instalments stay
    EXPECT_EQ(Provisiones(*doc).size(), 3);

    // The second 50 completes the 100, so the document is collected in full and finished, and its
    // collection date is this receipt's day.
    ASSERT_TRUE(doc->InsertaModificaRecibo(Recibo("50,00", kFechaGMaestroDetalleStock.addDays(4))));
    EXPECT_EQ(doc->Datos().ICobrado.IValor, 2);
    EXPECT_EQ(doc->Datos().IFinalizado.IValor, 1);
    EXPECT_EQ(doc->Datos().DFecha_Cobro.DValor, kFechaGMaestroDetalleStock.addDays(4));

    // A negative receipt is never limited; dropping below the net reopens the document.
    ASSERT_TRUE(doc->InsertaModificaRecibo(Recibo("-500,00")));
    EXPECT_EQ(doc->Datos().ICobrado.IValor, 1);
    EXPECT_EQ(doc->Datos().IFinalizado.IValor, 0);
    // Back to 100 collected, so fully collected again.
    ASSERT_TRUE(doc->InsertaModificaRecibo(Recibo("500,00")));
    EXPECT_EQ(doc->Datos().ICobrado.IValor, 2);
    // More collected than the net (the net lowered afterwards) is partly collected.
    doc->Datos().Lineas->First();
    doc->Datos().Lineas->Edit();
    // The net falls to 50 while 100 stays collected, so 50 too much is pending and the state is
    // partly collected.
    doc->Datos().Lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("50"));
    doc->Datos().Lineas->Post();
    EXPECT_EQ(doc->Datos().SImporte_Cobrado.SValor, QStringLiteral("100,00"));
    EXPECT_EQ(doc->Datos().SImporte_Pendiente_Cobrar.SValor, QStringLiteral("-50,00"));
    EXPECT_EQ(doc->Datos().ICobrado.IValor, 1);

    auto negativo = Nuevo(TMD::wvMDFacturaVenta);
    // Payment type 3 splits -100 into two instalments of -50.
    negativo->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, 3);
    Linea(*negativo, "-1", "100");
    ASSERT_TRUE(negativo->InsertaModificaRecibo(Recibo("-60,00")));
    // A -60 receipt fills the first instalment with -50 and the second with the remaining -10.
    EXPECT_EQ(Provisiones(*negativo), (QStringList{"-50,00/-50,00/30", "-50,00/-10,00/60"}));
}

// Each refused receipt replaces the messages with its own, and nothing is added to the receipt
// table.
TEST_P(PruebaEfectosDocumento, RecibosRechazadosYCambiados)
{
    auto doc = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*doc, "1", "100");
    struct Caso {
        TQorDatosRecibo recibo;
        const char *mensaje;
    };
    const Caso casos[] = {
        {Recibo("10,00", kFechaGMaestroDetalleStock.addDays(-1)), "La fecha del recibo no puede ser inferior a la del registro"},
        {Recibo("0,00"), "Debe indicar un importe"},
        {Recibo("100,01"), "El importe del recibo no puede ser mayor que el importe pendiente de cobro"},
        {Recibo("10,00", kFechaGMaestroDetalleStock, 2, 77), "No se ha encontrado el recibo con identificador: 77"},
    };
    for (const Caso &c : casos) {
        EXPECT_FALSE(doc->InsertaModificaRecibo(c.recibo));
        EXPECT_EQ(doc->Mensajes, QStringList{QString::fromUtf8(c.mensaje)});
    }
    EXPECT_TRUE(doc->Datos().Recibos->IsEmpty());
    // Id 0 names no receipt.
    EXPECT_FALSE(doc->EliminarRecibo(0));
    EXPECT_EQ(doc->Mensajes, QStringList{QStringLiteral("Debe de seleccionar un registro a eliminar")});

    // The whole 100 is collected, so nothing is left pending.
    ASSERT_TRUE(doc->InsertaModificaRecibo(Recibo("100,00")));
    Guardar(*doc);
    auto cargada = Cargar(TMD::wvMDFacturaVenta, doc->IId.IValor);
    cargada->Datos().Recibos->First();
    const int idRecibo = cargada->Datos().Recibos->FieldByName(QStringLiteral("id")).AsInteger();
    // Changing the receipt counts its own amount as pending again.
    EXPECT_FALSE(cargada->InsertaModificaRecibo(Recibo("100,01", kFechaGMaestroDetalleStock, 2, idRecibo)));
    ASSERT_TRUE(cargada->InsertaModificaRecibo(Recibo("40,00", kFechaGMaestroDetalleStock, 2, idRecibo)));
    EXPECT_EQ(cargada->Datos().ICobrado.IValor, 1);
    EXPECT_EQ(cargada->Datos().IFinalizado.IValor, 0);
    // An id 100 past the only receipt's id matches no receipt.
    EXPECT_FALSE(cargada->EliminarRecibo(idRecibo + 100));
    EXPECT_EQ(cargada->Mensajes, QStringList{QStringLiteral("No se ha encontrado el recibo con id:%1").arg(idRecibo + 100)});
    Guardar(*cargada);
    // The saved row holds the changed amount, and the header shows partly collected.
    EXPECT_EQ(Filas(QStringLiteral("SELECT importe, cobrado FROM facturas_recibos")), QStringList{QStringLiteral("40,00|1")});
    EXPECT_EQ(Valor(QStringLiteral("SELECT cobrado FROM facturas")), QStringLiteral("1"));
    ASSERT_TRUE(cargada->EliminarRecibo(idRecibo));
    // Deleting the receipt brings the collected amount to 0 at once, and the next save removes its
    // row.
    EXPECT_EQ(cargada->Datos().SImporte_Cobrado.SValor, QStringLiteral("0,00"));
    Guardar(*cargada);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas_recibos")), QStringLiteral("0"));
}

// A receipt taken before the first save proposes its concept without a number;
// the save that numbers the document puts the number in, in memory and
// stored, and leaves a concept the user changed as typed.
TEST_P(PruebaEfectosDocumento, ElConceptoPropuestoDeUnReciboRecibeElNumeroAlGuardar)
{
    // The proposal is made with the code still empty. The save either gives the series' code or
    // takes the typed code, and puts it into that receipt only.
    const struct {
        TMD tipo;
        const char *tabla;
        const char *propuesto;
        const char *numerado;
        // An empty string means the series numbers the document; otherwise manual numbering is
        // switched on and this code is typed.
        const char *aMano;   // the code typed with manual numbering; "" numbered by its series
    } casos[] = {
        {TMD::wvMDFacturaVenta, "facturas_recibos", "Cobro de Factura Nº ", "Cobro de Factura Nº 24000001", ""},
        {TMD::wvMDFacturaCompra, "facturas_gastos_recibos", "Pago de Factura Gasto Nº ",
         "Pago de Factura Gasto Nº 24000001", ""},
        {TMD::wvMDFacturaVenta, "facturas_recibos", "Cobro de Factura Nº ", "Cobro de Factura Nº M-7", "M-7"},
        {TMD::wvMDFacturaCompra, "facturas_gastos_recibos", "Pago de Factura Gasto Nº ",
         "Pago de Factura Gasto Nº FP-2024/31", "FP-2024/31"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " " + c.aMano);
        // Each case starts from an empty receipt table for its family.
        EjecutarSentencia(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.tabla)));
        auto doc = Nuevo(c.tipo);
        Linea(*doc, "1", "100");
        // What the receipt dialog proposes before the first save.
        const QString sinNumero = ConceptoReciboPropuesto(c.tipo, doc->Datos().SCodigo.SValor);
        // Compared trimmed because the proposal made with no code may end in the space before the
        // missing number.
        ASSERT_EQ(sinNumero.trimmed(), QString::fromUtf8(c.propuesto).trimmed());
        TQorDatosRecibo propuesto = Recibo("60,00");
        propuesto.Concepto = sinNumero;
        TQorDatosRecibo cambiado = Recibo("40,00");
        // A concept the user edited: it starts like the proposal but ends in its own text, so the
        // save must leave it as typed.
        cambiado.Concepto = QString::fromUtf8(c.propuesto) + QStringLiteral("(señal)");
        ASSERT_TRUE(doc->InsertaModificaRecibo(propuesto)) << doc->Mensajes.join(QString()).toStdString();
        ASSERT_TRUE(doc->InsertaModificaRecibo(cambiado)) << doc->Mensajes.join(QString()).toStdString();
        // True only when aMano is not empty.
        if (*c.aMano) {
            // Typed once the receipts were taken, as the page hands it over on saving.
            doc->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
            doc->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QString::fromUtf8(c.aMano));
        }
        Guardar(*doc);
        const QStringList esperados{QString::fromUtf8(c.numerado), QString::fromUtf8(c.propuesto) + QStringLiteral("(señal)")};
        QStringList enMemoria;
        TQorMemTable &recibos = *doc->Datos().Recibos;
        for (recibos.First(); !recibos.Eof(); recibos.Next())
            enMemoria << recibos.FieldByName(QStringLiteral("concepto")).AsString();
        // Both the object in memory and a fresh load must show the same two concepts, in the order
        // the receipts were added.
        EXPECT_EQ(enMemoria, esperados);
        auto cargado = Cargar(c.tipo, doc->IId.IValor);
        QStringList guardados;
        TQorMemTable &leidos = *cargado->Datos().Recibos;
        for (leidos.First(); !leidos.Eof(); leidos.Next())
            guardados << leidos.FieldByName(QStringLiteral("concepto")).AsString();
        EXPECT_EQ(guardados, esperados);
        // A later save has its number already and changes no concept.
        Guardar(*cargado);
        EXPECT_EQ(Filas(QStringLiteral("SELECT concepto FROM %1 ORDER BY id").arg(QLatin1String(c.tabla))), esperados);
    }
}

// An expense invoice may be saved before its supplier's number is known: its
// receipt keeps the bare proposal until a save gives the document a code.
TEST_P(PruebaEfectosDocumento, ElReciboDeUnDocumentoGuardadoSinNumeroLoRecibeAlTeclearlo)
{
    // With manual numbering on and no code typed, the document is saved without a number.
    auto doc = Nuevo(TMD::wvMDFacturaCompra);
    doc->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
    Linea(*doc, "1", "100");
    TQorDatosRecibo recibo = Recibo("60,00");
    recibo.Concepto = ConceptoReciboPropuesto(TMD::wvMDFacturaCompra, doc->Datos().SCodigo.SValor);
    ASSERT_TRUE(doc->InsertaModificaRecibo(recibo)) << doc->Mensajes.join(QString()).toStdString();
    Guardar(*doc);
    const QString consulta = QStringLiteral("SELECT concepto FROM facturas_gastos_recibos");
    // The bare proposal is stored, trimmed as every stored text is.
    EXPECT_EQ(Filas(consulta), QStringList{recibo.Concepto.trimmed()});   // texts are stored trimmed

    auto cargado = Cargar(TMD::wvMDFacturaCompra, doc->IId.IValor);
    // The code typed later. The save writes it into the stored concept, and also into the concept
    // in memory.
    cargado->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QStringLiteral("FP-88"));
    Guardar(*cargado);
    EXPECT_EQ(Filas(consulta), QStringList{QStringLiteral("Pago de Factura Gasto Nº FP-88")});
    EXPECT_EQ(cargado->Datos().Recibos->FieldByName(QStringLiteral("concepto")).AsString(),
              QStringLiteral("Pago de Factura Gasto Nº FP-88"));
}

// A proposed concept follows the document's code: renamed in memory the
// moment a new code is handed over, written by the save, given the number
// the save takes when the code was cleared. A text the user wrote, even one
// that looks like a proposal with another number, stays.
TEST_P(PruebaEfectosDocumento, ElConceptoPropuestoSigueAlCodigoDelDocumento)
{
    // The code is either corrected on the same unsaved document, cleared after manual numbering,
    // or changed on a reloaded saved document.
    enum class Cambio { Corregido, ManualQuitado, Renumerado };
    const struct {
        TMD tipo;
        const char *tabla;
        Cambio cambio;
        const char *primero;      // the code the receipt was proposed with
        const char *despues;      // the code handed over afterwards ("" cleared)
        const char *enMemoria;    // the proposal right after the hand-over
        const char *guardado;     // the proposal stored and reloaded
    } casos[] = {
        {TMD::wvMDFacturaCompra, "facturas_gastos_recibos", Cambio::Corregido, "FP-12", "FP-120",
         "Pago de Factura Gasto Nº FP-120", "Pago de Factura Gasto Nº FP-120"},
        {TMD::wvMDFacturaVenta, "facturas_recibos", Cambio::Corregido, "X-1", "X-10", "Cobro de Factura Nº X-10",
         "Cobro de Factura Nº X-10"},
        {TMD::wvMDFacturaVenta, "facturas_recibos", Cambio::ManualQuitado, "X-1", "", "Cobro de Factura Nº ",
         "Cobro de Factura Nº 24000001"},
        {TMD::wvMDFacturaCompra, "facturas_gastos_recibos", Cambio::ManualQuitado, "FP-12", "",
         "Pago de Factura Gasto Nº ", "Pago de Factura Gasto Nº"},   // no series: saved without a number
        {TMD::wvMDFacturaCompra, "facturas_gastos_recibos", Cambio::Renumerado, "FP-117", "FP-118",
         "Pago de Factura Gasto Nº FP-118", "Pago de Factura Gasto Nº FP-118"},
        {TMD::wvMDFacturaVenta, "facturas_recibos", Cambio::Renumerado, "M-7", "M-8", "Cobro de Factura Nº M-8",
         "Cobro de Factura Nº M-8"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " " + c.primero + " -> " + c.despues);
        EjecutarSentencia(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.tabla)));
        auto doc = Nuevo(c.tipo);
        Linea(*doc, "1", "100");
        doc->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
        doc->AsignarCodigo(QString::fromUtf8(c.primero));
        TQorDatosRecibo propuesto = Recibo("50,00");
        propuesto.Concepto = ConceptoReciboPropuesto(c.tipo, doc->Datos().SCodigo.SValor);
        // Has the proposal's exact form but another code, yet it must stay as written because it
        // does not match the document's code.
        const QString propia = ConceptoReciboPropuesto(c.tipo, QStringLiteral("999"));   // the user's, with a number
        TQorDatosRecibo escrito = Recibo("30,00");
        escrito.Concepto = propia;
        ASSERT_TRUE(doc->InsertaModificaRecibo(propuesto)) << doc->Mensajes.join(QString()).toStdString();
        ASSERT_TRUE(doc->InsertaModificaRecibo(escrito)) << doc->Mensajes.join(QString()).toStdString();
        // Renumbered documents are saved under the first code and reloaded before the new code is
        // handed over.
        if (c.cambio == Cambio::Renumerado) {
            Guardar(*doc);
            doc = Cargar(c.tipo, doc->IId.IValor);
        }
        if (c.cambio == Cambio::ManualQuitado && c.tipo == TMD::wvMDFacturaVenta)
            doc->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 0);
        // The proposal in memory is renamed here, before any save.
        doc->AsignarCodigo(QString::fromUtf8(c.despues));

        // The concepts in the receipts' order, one per line.
        const auto conceptos = [](const TQorGMaestroDetalle &d) {
            QStringList lista;
            TQorMemTable &recibos = *d.Datos().Recibos;
            for (recibos.First(); !recibos.Eof(); recibos.Next())
                lista << recibos.FieldByName(QStringLiteral("concepto")).AsString().trimmed();
            return lista.join(QLatin1Char('\n')).toStdString();
        };
        EXPECT_EQ(conceptos(*doc), (QString::fromUtf8(c.enMemoria).trimmed() + QLatin1Char('\n') + propia).toStdString());
        Guardar(*doc);
        const std::string guardados = (QString::fromUtf8(c.guardado) + QLatin1Char('\n') + propia).toStdString();
        EXPECT_EQ(conceptos(*doc), guardados);
        EXPECT_EQ(Filas(QStringLiteral("SELECT concepto FROM %1 ORDER BY id").arg(QLatin1String(c.tabla)))
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  guardados);
        // A fresh load must show what was stored.
        EXPECT_EQ(conceptos(*Cargar(c.tipo, doc->IId.IValor)), guardados);
    }
}

// ---- the cash day -----------------------------------------------------------------------

TEST_P(PruebaEfectosDocumento, LaCajaDelDia)
{
    // The next day after the document date, the day of the late receipt.
    const QDate dia2 = kFechaGMaestroDetalleStock.addDays(1);
    // Recalculating company 2 from ten days before, with no documents, leaves a single row of
    // zeros.
    TQorGMaestroDetalle::RecalcularCajaDiaria(2, contexto_.get(), kFechaGMaestroDetalleStock.addDays(-10));
    EXPECT_EQ(Filas(QStringLiteral("SELECT importe_neto_ventas, importe_cobro_ventas, ventas_en_efectivo, compras_en_otros,"
                                   " importe_neto_ventas_dec FROM cajas_diarias")),
              QStringList{QStringLiteral("0,00|0,00|0,00|0,00|0")});

    auto f1 = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*f1, "1", "100");
    // A cash receipt of 30, payment type 2, on the invoice of 100.
    ASSERT_TRUE(f1->InsertaModificaRecibo(Recibo("30,00", kFechaGMaestroDetalleStock, 2)));   // cash
    Guardar(*f1);
    auto f2 = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*f2, "1", "50");
    Guardar(*f2);
    auto gasto = Nuevo(TMD::wvMDFacturaCompra);
    Linea(*gasto, "1", "20");
    // A receipt of 20 with payment type 1, so it is not cash, on an expense invoice of 20.
    ASSERT_TRUE(gasto->InsertaModificaRecibo(Recibo("20,00", kFechaGMaestroDetalleStock, 1)));
    Guardar(*gasto);
    // A late receipt: the receipt's day, as a late collection.
    auto tarde = Cargar(TMD::wvMDFacturaVenta, f2->IId.IValor);
    // A receipt of 25 taken on the next day for the second invoice, which was left uncollected.
    ASSERT_TRUE(tarde->InsertaModificaRecibo(Recibo("25,00", dia2, 1)));
    Guardar(*tarde);

    const QString columnas = QStringLiteral(
        "SELECT importe_neto_ventas, importe_cobro_ventas, importe_pendiente_cobro_ventas, importe_cobro_atrasado_ventas,"
        " ventas_en_efectivo, ventas_en_otros, importe_neto_gastos, importe_cobro_gastos, compras_en_otros"
        " FROM cajas_diarias WHERE fecha = :d");
    // Sales net 100 + 50 = 150, collected 30, pending 150 - 30 = 120, and all 30 in cash. The
    // expense of 20 is its net, what was paid and what was bought by other means.
    EXPECT_EQ(Filas(columnas, {{QStringLiteral("d"), kFechaGMaestroDetalleStock}}),
              QStringList{QStringLiteral("150,00|30,00|120,00|0,00|30,00|0,00|20,00|20,00|20,00")});
    // The late 25 lands on its own day as a late collection by other means; that day shows no
    // sales of its own.
    EXPECT_EQ(Filas(columnas, {{QStringLiteral("d"), dia2}}),
              QStringList{QStringLiteral("0,00|0,00|0,00|25,00|0,00|25,00|0,00|0,00|0,00")});
    // One row per date, however many documents were saved on it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM cajas_diarias WHERE fecha = :d"), {{QStringLiteral("d"), kFechaGMaestroDetalleStock}}),
              QStringLiteral("1"));
}

// Deleting the invoice from the list must undo what its save did to its origin and to the cash
// day.
TEST_P(PruebaEfectosDocumento, BorrarDesdeLaListaLiberaElOrigenYRehaceLaCaja)
{
    auto albaran = Nuevo(TMD::wvMDAlbaranVenta);
    Linea(*albaran, "2", "10");
    Guardar(*albaran);
    albaran->Datos().Lineas->First();
    const int lineaAlbaran = albaran->Datos().Lineas->FieldByName(QStringLiteral("id")).AsInteger();
    auto factura = Nuevo(TMD::wvMDFacturaVenta);
    Linea(*factura, "2", "10", -1, -1, {3, albaran->IId.IValor, lineaAlbaran, 2});
    Guardar(*factura);
    const QString caja = QStringLiteral("SELECT importe_neto_ventas, importe_pendiente_cobro_ventas FROM cajas_diarias");
    // The note's only line is converted, so its state is 2, and the day shows 20 of sales still
    // pending.
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM albaranes")), QStringLiteral("2"));
    EXPECT_EQ(Filas(caja), QStringList{QStringLiteral("20,00|20,00")});

    // The list deletes it with the engine's own services.
    contexto_->SuperUsuario = true;
    TQorValoresFrameListado frame;
    auto *lista = new TQorHistoricoMaestroDetalle(nullptr, contexto_.get(), TMD::wvMDFacturaVenta, &frame);
    lista->SetDesactivaTimerTotales(true);
    lista->EjecutaConsulta(-1);
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("id"), factura->IId.IValor));
    // An empty string means the deletion went through.
    EXPECT_EQ(lista->EliminarRegistro(true), QString());
    lista->Liberar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT destino, ref_cabecera_destino, ref_linea_destino FROM albaranes_lineas")),
              QStringList{QStringLiteral("-1|-1|-1")});
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM albaranes")), QStringLiteral("0"));
    EXPECT_EQ(Filas(caja), QStringList{QStringLiteral("0,00|0,00")});
}

// ---- several stations -----------------------------------------------------------------

TEST_P(PruebaEfectosDocumento, VariosPuestosConElMismoArticuloYElMismoDia)
{
    // Eight stations save six documents each at once, all on the same article and the same day.
    constexpr int kPuestos = 8;
    constexpr int kDocumentos = 6;
    // Each station numbers its documents in its own series, p + 1, with its own prefix.
    Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'S1', 'A'), (2, 'S2', 'B'), (3, 'S3', 'C'),"
             " (4, 'S4', 'D'), (5, 'S5', 'E'), (6, 'S6', 'F'), (7, 'S7', 'G'), (8, 'S8', 'H')");
    // Each station works on its own connection and context, and throws to report a refused receipt
    // or save.
    const QStringList errores = EnVariosPuestos(kPuestos, [this](int p, TQorConnection &conexion) {
        auto ctx = Contexto(&conexion);
        for (int d = 0; d < kDocumentos; ++d) {
            // Movements both ways and invoices from either warehouse, each with a receipt of the day.
            const bool movimiento = d % 2 == 0;
            auto doc = Nuevo(ctx.get(), movimiento ? TMD::wvMDMovimientoAlmacenes : TMD::wvMDFacturaVenta, kFechaGMaestroDetalleStock, p + 1);
            // The origin warehouse alternates with station and step, and the other warehouse is
            // the destination.
            const int a = (p + d) % 2 + 1, b = 3 - a;
            doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Origen, a);
            doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Destino, b);
            Linea(*doc, "3", "10", 1, a);
            Linea(*doc, "2", "10", 1, b);
            if (!movimiento && !doc->InsertaModificaRecibo(Recibo("1,00")))
                throw EQorExcepcion(doc->Mensajes.join(QLatin1Char(' ')));
            if (!doc->GuardarRegistro())
                throw EQorExcepcion(doc->Errores.join(QLatin1Char(' ')));
        }
    });
    ASSERT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();

    // Each warehouse's stock must equal what the stored lines record as moved, so no station's
    // update was lost. The movement lines whose destination is this warehouse count with the
    // opposite sign.
    for (int almacen : {1, 2}) {
        const QVariantMap a{{QStringLiteral("a"), almacen}};
        const double lineas =
            Valor(QStringLiteral("SELECT sum(movimiento_stock_dec) FROM facturas_lineas WHERE ref_almacen = :a"), a).toDouble() +
            Valor(QStringLiteral("SELECT sum(movimiento_stock_dec) FROM movimientos_almacenes_lineas WHERE ref_almacen = :a"), a)
                .toDouble() -
            Valor(QStringLiteral("SELECT sum(movimiento_stock_dec) FROM movimientos_almacenes_lineas"
                                 " WHERE ref_almacen_destino = :a"),
                  a)
                .toDouble();
        EXPECT_DOUBLE_EQ(Stock(1, almacen), lineas) << almacen;
    }
    // The article's total must match the sum of its two warehouses.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = 1")).toDouble(),
                     Stock(1, 1) + Stock(1, 2));
    // One cash row for the day, with every station's receipts.
    EXPECT_EQ(Filas(QStringLiteral("SELECT importe_cobro_ventas, ventas_en_efectivo FROM cajas_diarias")),
              QStringList{QStringLiteral("%1,00|%1,00").arg(kPuestos * kDocumentos / 2)});
}

// Each test of the fixture runs once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaEfectosDocumento);

// The payment methods a new folder or database starts with: a cash or card
// sale falls due on the document's date, a transfer or a direct debit the
// day after.
class FormasDePagoIniciales : public PruebaBaseDatos {};

TEST_P(FormasDePagoIniciales, ContadoYTarjetaVencenElDiaDelDocumento)
{
    // The schema is created without a table list, and the starting records are written in a
    // transaction that must commit before any document is saved.
    CrearEsquema();
    {
        TQorTransaccion transaccion(Conexion());
        CrearRegistrosIniciales(*Conexion(), Carpeta(), QStringLiteral("Secreta-1"));
        ASSERT_TRUE(transaccion.Confirmar());
    }
    // The context is built by hand: the connection, user 1, company 1 and the tax name.
    TQorParametros contexto;
    contexto.Conexion = Conexion();
    contexto.idUsuario = 1;
    contexto.idEmpresa = 1;
    contexto.Impuesto = QStringLiteral("IVA");
    const struct {
        const char *forma;
        int dias;
    } casos[] = {{"CONTADO", 0}, {"TARJETA", 0}, {"TRANSFERENCIA", 1}, {"RECIBO DOMICILIADO", 1}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.forma);
        TQorQuery q(Conexion());
        // Each payment method is found by its description among the starting records.
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id FROM tipo_pagos WHERE descripcion = :d"),
                                  {{QStringLiteral("d"), QString::fromUtf8(c.forma)}}));
        TQorGMaestroDetalle factura(nullptr, &contexto, TMD::wvMDFacturaVenta);
        factura.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaGMaestroDetalleStock);
        factura.AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, q.FieldByName(QStringLiteral("id")).AsInteger());
        TQorMemTable &lineas = *factura.Datos().Lineas;
        lineas.Append();
        lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("12,50"));
        lineas.Post();
        ASSERT_TRUE(factura.GuardarRegistro()) << factura.Errores.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT fecha FROM facturas_provisiones WHERE ref_cabecera = :id"),
                                  {{QStringLiteral("id"), factura.IId.IValor}}));
        // An invoice of 12,50 with each of these methods has exactly one instalment.
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha")).AsDate(), kFechaGMaestroDetalleStock.addDays(c.dias));
    }
}

// These tests also run once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(FormasDePagoIniciales);

} // namespace
