// The stock a line moves follows the line on every way a line is made or
// changed: typed, taken by the picker's list, converted ("Exportar"),
// invoiced automatically, made from a quote or a recurring invoice, copied.
// Each case is saved, reopened and changed, reopened and saved as it is, and
// deleted from its list; after every step each stock row holds its start plus
// what the stored lines say they moved (the ledger), and the rows the case
// names hold what it expects.

#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorFrameListado.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorExportaciones.h"
#include "QorHFacturacionAutomatica.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QMap>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using TMD = TQorTipoMaestroDetalle;
using D = TQorDatosMaestroDetalle;

// Both Nuevo and Exportando use this date, so a converted invoice and the record it comes from
// carry the same date.
const QDate kFechaMovimientoStockLineas(2024, 6, 3);

// The company's quantities: q the usual one, s a larger one.
struct Empresa {
    // decimales goes into empresas.decimales_cantidad through Empezar. q and s are the quantity
    // texts typed into lines, written with a decimal comma. valorQ and valorS are the same
    // quantities as numbers, which ComprobarStock multiplies by a case's counts.
    int decimales;
    const char *q, *s;
    double valorQ, valorS;
};
// With 2 decimals the quantities are whole, 5 and 7; with 3 they are 5,125 and 7,375, so
// fractional quantities must move stock exactly. For example, {1001, 1, -1, 0} expects 1000 -
// 5.125 = 994.875 under the second company.
const Empresa kEmpresas[] = {{2, "5", "7", 5, 7}, {3, "5,125", "7,375", 5.125, 7.375}};

// A stock row against its start, in so many q and s of the company.
struct Stock {
    // q and s are counts of the company's quantities, not units. {1001, 1, -1, 0} means article
    // 1001 in warehouse 1 holds its start minus one q. {1002, 1, 0, -1} means 1002 holds its start
    // minus one s.
    int articulo, almacen, q, s;
};
using Stocks = std::vector<Stock>;   // the rows not named are at their start

// SetUp builds the parameters context, Empezar picks the company and the starting stock, and the
// document helpers and both checks read that state.
class MovimientoStockLineas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // Stops when the base fixture skipped or failed fatally, so no schema is built and no rows
        // are inserted without a usable connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList tablas{"empresas", "usuarios_empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos",
                           "clientes", "proveedores", "almacenes", "locales_mesas", "usuarios", "usuarios_permisos",
                           "articulos", "articulos_stock", "tallas", "colores", "tipo_pagos", "periodicidades",
                           "cajas_diarias"};
        // Adds, for each of the nine document kinds, its table and the four suffixed ones: for
        // example facturas, facturas_lineas, facturas_recibos, facturas_provisiones and
        // facturas_mesas. That makes 45 tables besides the 20 listed.
        for (const char *t : kTablasDocumentos)
            for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
                tablas << QString::fromLatin1(t) + QString::fromLatin1(sufijo);
        CrearEsquema(tablas);
        // The lines that NuevaLinea writes carry porcentaje_impuesto 21,00, which matches this tax
        // type.
        InsertarTipoImpuesto(3, "21,00", true);
        // User 3 and company 2 are the ids the context below uses; Nuevo also assigns company 2 to
        // every new document.
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'General', 'G')");
        Ejecutar("INSERT INTO clientes (id, nombre) VALUES (10, 'Ana Pérez')");
        // Warehouse 1 holds the starting stock. Warehouses 2 and 3 are where movements and changes
        // send it. ComprobarStock reads all six article and warehouse pairs.
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central'), (2, 'Tienda'), (3, 'Feria')");
        Ejecutar("INSERT INTO articulos (id, codigo) VALUES (1001, '1001'), (1002, '1002')");
        Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
        // The context is made after the schema and points at this fixture's connection. Its driver
        // name follows EsMySQL.
        contexto_ = std::make_unique<TQorParametros>();
        contexto_->Conexion = Conexion();
        contexto_->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        contexto_->idUsuario = 3;
        contexto_->idEmpresa = 2;
        contexto_->SuperUsuario = true;
        contexto_->Impuesto = QStringLiteral("IVA");
    }
    void TearDown() override
    {
        // Releases the context before the base fixture's teardown runs.
        contexto_.reset();
        PruebaBaseDatos::TearDown();
    }

    // The kinds whose tables SetUp creates, Empezar empties and ComprobarLibro reads. Each one
    // needs a _lineas table with ref_articulo, ref_almacen, ref_almacen_destino and
    // movimiento_stock_dec.
    static constexpr const char *kTablasDocumentos[] = {
        "presupuestos", "albaranes", "facturas", "partes", "facturas_periodicas", "albaranes_gastos",
        "facturas_gastos", "gastos_periodicos", "movimientos_almacenes"};

    // Runs a statement with named parameters; its result is discarded, so the checks that follow
    // are what notice a statement that did nothing.
    void Ejecutar(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }
    // Returns the first column of the first row as a number, or 0.0 when the query does not open;
    // a stock row that is absent therefore reads as zero.
    double Numero(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        return q.EjecutaOpen(sql, valores) ? q.Campo(0).AsFloat() : 0.0;
    }

    // No documents; the company with these decimals; 1001 and 1002 with
    // 1.000 and 500 units in the central warehouse.
    void Empezar(const Empresa &empresa)
    {
        // Kept in the fixture because q(), s() and ComprobarStock read it while the case runs.
        empresa_ = empresa;
        // Empties every document table, so ComprobarLibro sums only the lines of the current case
        // and each list sees only its documents.
        for (const char *t : kTablasDocumentos)
            for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
                Ejecutar((QStringLiteral("DELETE FROM ") + QString::fromLatin1(t) + QString::fromLatin1(sufijo)).toUtf8());
        // The company row is deleted with the rest and inserted again so its quantity decimals are
        // this company's.
        for (const char *t : {"articulos_stock", "bloqueos", "logs", "cajas_diarias", "empresas"})
            Ejecutar((QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)).toUtf8());
        Ejecutar("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (2, 'Tienda', :d, 2)",
                 {{QStringLiteral("d"), empresa.decimales}});
        // The start is keyed "article@warehouse": 1001@1 is 1000 and 1002@1 is 500. Every other
        // key reads 0 through QMap::value.
        inicio_ = {{Clave(1001, 1), 1000}, {Clave(1002, 1), 500}};
        for (auto it = inicio_.cbegin(); it != inicio_.cend(); ++it) {
            // Splits "1001@1" back into 1001 and 1 for the insert.
            const QStringList clave = it.key().split(QLatin1Char('@'));
            // Stock is written twice: as text with two decimals in stock, and as the number in
            // stock_dec, which is the column the checks read.
            Ejecutar("INSERT INTO articulos_stock (ref_articulo, ref_almacen, stock, stock_dec) VALUES (:a, :b, :t, :s)",
                     {{QStringLiteral("a"), clave.at(0).toInt()}, {QStringLiteral("b"), clave.at(1).toInt()},
                      {QStringLiteral("t"), FormatearNumero(2, it.value())}, {QStringLiteral("s"), it.value()}});
        }
    }
    QString q() const { return QString::fromLatin1(empresa_.q); }
    QString s() const { return QString::fromLatin1(empresa_.s); }
    // Builds keys such as "1002@3"; inicio_, ComprobarLibro and ComprobarStock all use it, so
    // their maps compare key for key.
    static QString Clave(int articulo, int almacen) { return QStringLiteral("%1@%2").arg(articulo).arg(almacen); }

    // ---- documents --------------------------------------------------------------

    std::unique_ptr<TQorGMaestroDetalle> Nuevo(TMD tipo)
    {
        // The company and its decimals are assigned first, then the date, series 1 and customer
        // 10, which SetUp inserted.
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, contexto_.get(), tipo);
        doc->AsignarEmpresaYDecimales(2);
        doc->AsignarValor(&D::DFecha, kFechaMovimientoStockLineas);
        doc->AsignarValor(&D::IRef_Serie, 1);
        doc->AsignarValor(&D::IRef_Cliente, 10);
        return doc;
    }
    std::unique_ptr<TQorGMaestroDetalle> Cargar(TMD tipo, int id)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, contexto_.get(), tipo);
        // The check catches a load that found nothing, because IId would then not hold the
        // requested id.
        doc->CargarRegistro(id);
        EXPECT_EQ(doc->IId.IValor, id);
        return doc;
    }
    static void NuevaLinea(TQorGMaestroDetalle &doc, int articulo, int almacen, const QString &cantidad)
    {
        // Fills the in-memory lines table with texts in the program's decimal-comma format and ids
        // for the article and warehouse; nothing reaches the database until Guardar.
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::number(articulo));
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo %1").arg(articulo));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10,00"));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(cantidad);
        t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
        // Cases pass -1 for a line without a warehouse.
        t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(almacen);
        t.Post();
    }
    // The first line as the user leaves it after changing those columns.
    static void CambiarLinea(TQorGMaestroDetalle &doc, std::initializer_list<std::pair<const char *, QVariant>> valores)
    {
        TQorMemTable &t = *doc.Datos().Lineas;
        // Only the first line is touched. Cases with two lines use Locate before acting on one.
        t.First();
        t.Edit();
        // Columns are set in the order given. SetValue takes the QVariant, so text and integer
        // values go through the same call.
        for (const auto &[columna, valor] : valores)
            t.FieldByName(QLatin1String(columna)).SetValue(valor);
        t.Post();
    }
    static int Guardar(TQorGMaestroDetalle &doc)
    {
        // The document's errors become the failure message. The id is returned even after a failed
        // save, and the main loop's ASSERT_GT stops a case that got no id.
        EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
        return doc.IId.IValor;
    }
    // A saved document of that kind with one line of the article in the central warehouse.
    int Guardado(TMD tipo, int articulo, const QString &cantidad)
    {
        // Warehouse 1 is the one with starting stock, so the line's movement shows in a stock row.
        auto doc = Nuevo(tipo);
        NuevaLinea(*doc, articulo, 1, cantidad);
        return Guardar(*doc);
    }
    // Convertir relies on the converted invoice being the one with the highest id.
    int UltimaFactura() { return static_cast<int>(Numero(QStringLiteral("SELECT max(id) FROM facturas"))); }

    // ---- the ways a line is taken from another document ---------------------------

    // The picker: the list of that kind's lines, the row of the document's first line.
    int PorElSelector(TMD tipoOrigen, int idOrigen, const std::function<void(TQorGMaestroDetalle &)> &antes = {})
    {
        // The list holds the origin kind's lines, narrowed by SQLExterna to rows whose destino is
        // at most 0.
        TQorValoresFrameListado frame;
        TQorHistoricoLineasMaestroDetalle lista(nullptr, contexto_.get(), tipoOrigen, &frame);
        lista.SQLExterna = QStringLiteral(" AND destino <= 0 ");
        lista.EjecutaConsulta(-1);
        EXPECT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
        // The row whose id equals the origin document's id becomes current, and LineaActual hands
        // that row to the invoice.
        EXPECT_TRUE(lista.Registros->Locate(QStringLiteral("id"), idOrigen));
        auto factura = Nuevo(TMD::wvMDFacturaVenta);
        // The invoice line is appended, filled from the origin row and posted. antes then runs
        // before the first save, so a case can type over the taken line before it is ever stored.
        factura->Datos().Lineas->Append();
        factura->AsignarLineaDeOrigen(lista.LineaActual());
        factura->Datos().Lineas->Post();
        if (antes)
            antes(*factura);
        return Guardar(*factura);
    }

    // "Exportar" -> "Iniciar proceso" on one origin document, into an invoice.
    int Exportando(int codigoOrigen, int idOrigen)
    {
        // A single selected record with company 2, customer 10, series 1 and the shared date.
        // tipo_registro is the code the caller gives: the cases pass 3 with a delivery note and 4
        // with a recurring invoice.
        TQorDatosRegistrosAExportar seleccion;
        TQorRegistroAExportar r;
        r.ref_empresa = 2;
        r.tipo_registro = codigoOrigen;
        r.desc_tipo_registro = QStringLiteral("ORIGEN");
        r.id = idOrigen;
        r.ref_cliente = 10;
        r.ref_serie = 1;
        r.fecha = kFechaMovimientoStockLineas;
        r.codigo = QStringLiteral("O1");
        seleccion.Anyadir(r);
        seleccion.NumeroRegistros = 1;
        seleccion.Destino = TMD::wvMDFacturaVenta;
        return Convertir(seleccion);
    }

    // The automatic-invoicing list with every pending document ticked.
    int FacturandoAutomaticamente()
    {
        TQorValoresFrameListado frame;
        // The filter covers every company and dates up to 2030. Each case using this saves exactly
        // one delivery note beforehand, so one pending row is expected.
        frame.AsignarCombo(QStringLiteral("ref_empresa"), QStringLiteral("-TODAS-"), -1, false);
        frame.AsignarTexto(QStringLiteral("exportado"), QStringLiteral("0"));
        frame.AsignarTexto(QStringLiteral("exportado_2"), QStringLiteral("1"));
        frame.AsignarFecha(QStringLiteral("hastafecha"), QDate(2030, 1, 1));
        TQorHistoricoFacturacionAutomatica lista(nullptr, contexto_.get(), &frame);
        lista.EjecutaConsulta(-1);
        EXPECT_EQ(lista.Registros->RecordCount(), 1);
        // When every row is ticked and still no selection comes back, the failure is recorded and
        // -1 returned, which the main loop's ASSERT_GT rejects.
        lista.MarcarTodosLosRegistros(true);
        const auto seleccion = lista.CrearSeleccionAFacturar();
        if (!seleccion) {
            ADD_FAILURE() << "nada que facturar";
            return -1;
        }
        return Convertir(*seleccion);
    }

    int Convertir(TQorDatosRegistrosAExportar &seleccion)
    {
        TQorGestorExportaciones gestor(nullptr, contexto_.get());
        gestor.Tipo_Fecha = 0;
        // The process is started and then waited on, so the errors and DocumentosGenerados are
        // read only after Esperar.
        EXPECT_TRUE(gestor.IniciarProcesoExportacion(&seleccion)) << gestor.SErrores.toStdString();
        gestor.Esperar();
        EXPECT_TRUE(gestor.SErrores.isEmpty()) << gestor.SErrores.toStdString();
        // Exactly one generated document is what lets UltimaFactura return the converted invoice.
        EXPECT_EQ(gestor.DocumentosGenerados, 1) << gestor.ErroresDocumentos.join('\n').toStdString();
        return UltimaFactura();
    }

    // "Duplicar", saved.
    int Copia(TMD tipo, int id)
    {
        // DuplicarRegistro fills a new document from the saved one. The copy only reaches the
        // database when Guardar saves it.
        auto copia = std::make_unique<TQorGMaestroDetalle>(nullptr, contexto_.get(), tipo);
        EXPECT_TRUE(copia->DuplicarRegistro(id));
        return Guardar(*copia);
    }

    // Deleted from its list, as the list page deletes it.
    void Eliminar(TMD tipo, int id)
    {
        TQorValoresFrameListado frame;
        // Deletion goes through the list as the list page does. EliminarRegistro(true) is expected
        // to return an empty text, and the list is ended with Liberar.
        auto *lista = new TQorHistoricoMaestroDetalle(nullptr, contexto_.get(), tipo, &frame);
        lista->SetDesactivaTimerTotales(true);
        lista->EjecutaConsulta(-1);
        EXPECT_TRUE(lista->Registros->Locate(QStringLiteral("id"), id));
        EXPECT_EQ(lista->EliminarRegistro(true), QString());
        lista->Liberar();
    }

    // ---- what is checked ---------------------------------------------------------------

    // Every stock row is its start plus the movements of the stored lines of
    // the kinds that move stock (the destination side of a stock movement
    // the other way round); a line without an article or a warehouse, or of
    // a kind that moves nothing, holds no movement.
    void ComprobarLibro()
    {
        // lineas is built from the stored lines and stock from articulos_stock minus the start.
        // sumar never adds a zero, and Textos drops sums that net to zero, so only real
        // differences are compared.
        QMap<QString, double> lineas, stock;
        const auto sumar = [](QMap<QString, double> &m, const QString &clave, double v) {
            if (v != 0)
                m[clave] += v;
        };
        TQorQuery c(Conexion());
        for (const char *t : kTablasDocumentos) {
            const QString tabla = QString::fromLatin1(t);
            // Kinds that move no stock sum their lines under the table's own name, which no stock
            // row has. Any nonzero movement stored on, say, a quote line therefore appears as an
            // unmatched entry.
            const bool mueve = TipoMueveStock(TipoDeTabla(tabla));
            c.EjecutaOpen(QStringLiteral("SELECT ref_articulo, ref_almacen, ref_almacen_destino, movimiento_stock_dec FROM ") +
                          tabla + QStringLiteral("_lineas"));
            for (c.First(); !c.Eof(); c.Next()) {
                const int articulo = c.FieldByName(QStringLiteral("ref_articulo")).AsInteger();
                const int almacen = c.FieldByName(QStringLiteral("ref_almacen")).AsInteger();
                const int destino = c.FieldByName(QStringLiteral("ref_almacen_destino")).AsInteger();
                const double movimiento = c.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat();
                if (!mueve) {
                    sumar(lineas, tabla, movimiento);
                    continue;
                }
                // A line of a stock-moving kind without an article or a warehouse sums under a
                // label no stock row can match, so any movement it stored fails the comparison.
                sumar(lineas, articulo > 0 && almacen > 0 ? Clave(articulo, almacen) : QStringLiteral("sin artículo o almacén"),
                      movimiento);
                // A warehouse movement's line counts for its origin and, negated, for its
                // destination. For example, 5 moved from 1 to 2 and stored as -5 gives 1001@1 -5
                // and 1001@2 +5, matching {1001, 1, -1, 0} and {1001, 2, 1, 0}.
                if (tabla == QLatin1String("movimientos_almacenes"))
                    sumar(lineas, Clave(articulo, destino), -movimiento);
            }
        }
        c.EjecutaOpen(QStringLiteral("SELECT ref_articulo, ref_almacen, stock_dec FROM articulos_stock"));
        for (c.First(); !c.Eof(); c.Next()) {
            const QString clave = Clave(c.FieldByName(QStringLiteral("ref_articulo")).AsInteger(),
                                        c.FieldByName(QStringLiteral("ref_almacen")).AsInteger());
            // Each row's difference from its start. Rows without a start count from 0.
            sumar(stock, clave, c.FieldByName(QStringLiteral("stock_dec")).AsFloat() - inicio_.value(clave));
        }
        // QMap keeps its keys in order, so the two text lists line up, and a failure prints both
        // sides in full.
        EXPECT_EQ(Textos(stock), Textos(lineas)) << "movido en articulos_stock / según las líneas guardadas";
    }
    static QStringList Textos(const QMap<QString, double> &m)
    {
        // Writes entries such as "1001@1 -5.125000", keeping only values whose size exceeds 1e-9.
        QStringList r;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (qAbs(it.value()) > 1e-9)
                r << it.key() + QLatin1Char(' ') + QString::number(it.value(), 'f', 6);
        return r;
    }
    static TMD TipoDeTabla(const QString &tabla)
    {
        // Tries each kind below wvMDUnkn until its table name matches, and falls back to wvMDUnkn.
        for (int t = 0; t < static_cast<int>(TMD::wvMDUnkn); ++t)
            if (TablaTipoMaestroDetalle(static_cast<TMD>(t)) == tabla)
                return static_cast<TMD>(t);
        return TMD::wvMDUnkn;
    }

    void ComprobarStock(const Stocks &esperados)
    {
        for (int articulo : {1001, 1002})
            for (int almacen : {1, 2, 3}) {
                // Every one of the six rows is checked, not only the named ones. For example,
                // {1001, 1, 0, -1} under the three-decimal company expects 1000 - 7.375 = 992.625,
                // while 1001@2 expects 0.
                double esperado = inicio_.value(Clave(articulo, almacen));
                for (const Stock &e : esperados)
                    if (e.articulo == articulo && e.almacen == almacen)
                        esperado += e.q * empresa_.valorQ + e.s * empresa_.valorS;
                const double stock = Numero(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a AND "
                                                           "ref_almacen = :b"),
                                            {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), almacen}});
                EXPECT_NEAR(stock, esperado, 1e-9) << Clave(articulo, almacen).toStdString();
            }
    }

    // Owned by the fixture; TearDown resets it.
    std::unique_ptr<TQorParametros> contexto_;
    Empresa empresa_ = kEmpresas[0];
    // Filled by Empezar; ComprobarLibro and ComprobarStock read it.
    QMap<QString, double> inicio_;
};

// One change made on the reopened document before it is saved again, and
// the stock it leaves.
struct Cambio {
    const char *nombre;
    // Runs on the reopened document; the main loop saves it and then expects stocks.
    std::function<void(TQorGMaestroDetalle &)> hacer;
    Stocks stocks;
};

struct CasoMovimientoStockLineas {
    std::string nombre;
    TMD tipo;                       // of the document the case follows
    std::function<int()> hacer;     // makes and saves it; its id
    // The stock after the first save, before any change.
    Stocks hecho;
    std::vector<Cambio> cambios;
    // The stock after deletion. What the origin moved stays, so cases taken from a delivery note
    // keep its -1 q, while a copy's original keeps its own.
    Stocks eliminado;               // once it is deleted (what it came from stays)
};

TEST_P(MovimientoStockLineas, CadaLineaMueveSuCantidadMenosLoQueMovioSuOrigen)
{
    const TMD factura = TMD::wvMDFacturaVenta;
    const TMD albaran = TMD::wvMDAlbaranVenta;
    std::vector<CasoMovimientoStockLineas> casos = {
        {"código tecleado encima, otra cantidad y el artículo repuesto", factura,
         [&] {
             auto doc = Nuevo(factura);
             NuevaLinea(*doc, 1001, 1, QStringLiteral("1"));
             // The code typed over clears the article, so the line is saved with no article and
             // moves nothing; hecho is empty until the change types 1001 back.
             CambiarLinea(*doc, {{"codigo", QStringLiteral("ZZZ")}, {"ref_articulo", -1}});
             CambiarLinea(*doc, {{"cantidad", q()}});
             return Guardar(*doc);
         },
         {},
         {{"1001 tecleado otra vez", [](TQorGMaestroDetalle &d) {
               CambiarLinea(d, {{"codigo", QStringLiteral("1001")}, {"ref_articulo", 1001}, {"ref_almacen", 1}});
           }, {{1001, 1, -1, 0}}}},
         {}},
        {"almacén quitado y repuesto", factura, [&] { return Guardado(factura, 1001, q()); }, {{1001, 1, -1, 0}},
         {{"sin almacén", [](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"ref_almacen", -1}, {"almacen_descripcion", QString()}}); }, {}},
          {"almacén repuesto", [](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"ref_almacen", 1}}); }, {{1001, 1, -1, 0}}}},
         {}},
        {"artículo sustituido por otro con la misma cantidad", factura, [&] { return Guardado(factura, 1001, q()); },
         {{1001, 1, -1, 0}},
         {{"1002", [](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"codigo", QStringLiteral("1002")}, {"ref_articulo", 1002}}); },
           {{1002, 1, -1, 0}}}},
         {}},
        {"línea borrada", factura,
         [&] {
             auto doc = Nuevo(factura);
             NuevaLinea(*doc, 1001, 1, q());
             NuevaLinea(*doc, 1002, 1, s());
             return Guardar(*doc);
         },
         {{1001, 1, -1, 0}, {1002, 1, 0, -1}},
         {{"la de 1002 fuera", [](TQorGMaestroDetalle &d) {
               // Both lines moved stock. Deleting the 1002 line must give its s back while the
               // 1001 line keeps its q.
               ASSERT_TRUE(d.Datos().Lineas->Locate(QStringLiteral("ref_articulo"), 1002));
               ASSERT_TRUE(d.EliminarLinea());
           }, {{1001, 1, -1, 0}}}},
         {}},
        {"movimiento entre almacenes con otro destino", TMD::wvMDMovimientoAlmacenes,
         [&] {
             auto doc = Nuevo(TMD::wvMDMovimientoAlmacenes);
             // Warehouse 1 loses q and warehouse 2 gains it. Changing the destination to 3 must
             // move the gain from 2 to 3.
             doc->AsignarValor(&D::IRef_Almacen_Origen, 1);
             doc->AsignarValor(&D::IRef_Almacen_Destino, 2);
             NuevaLinea(*doc, 1001, 1, q());
             return Guardar(*doc);
         },
         {{1001, 1, -1, 0}, {1001, 2, 1, 0}},
         {{"destino Feria", [](TQorGMaestroDetalle &d) { d.AsignarValor(&D::IRef_Almacen_Destino, 3); },
           {{1001, 1, -1, 0}, {1001, 3, 1, 0}}}},
         {}},
        {"albarán por el selector", factura,
         [&] { return PorElSelector(albaran, Guardado(albaran, 1001, q())); }, {{1001, 1, -1, 0}},
         {{"más cantidad", [&](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"cantidad", s()}}); }, {{1001, 1, 0, -1}}}},
         {{1001, 1, -1, 0}}},
        {"albarán exportado", factura, [&] { return Exportando(3, Guardado(albaran, 1001, q())); }, {{1001, 1, -1, 0}},
         {{"más cantidad", [&](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"cantidad", s()}}); }, {{1001, 1, 0, -1}}}},
         {{1001, 1, -1, 0}}},
        {"albarán facturado automáticamente", factura,
         [&] {
             // The delivery note is saved first, so the automatic invoicing finds it as the single
             // pending document.
             Guardado(albaran, 1001, q());
             return FacturandoAutomaticamente();
         },
         {{1001, 1, -1, 0}},
         {{"más cantidad", [&](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"cantidad", s()}}); }, {{1001, 1, 0, -1}}}},
         {{1001, 1, -1, 0}}},
        // A delivery-note line without a warehouse moved nothing: the invoice
        // line given one moves all of it, however it was taken.
        {"albarán sin almacén por el selector, almacén puesto en la factura", factura,
         [&] {
             auto doc = Nuevo(albaran);
             // Warehouse -1 leaves the note's line without a warehouse, so the note moves nothing
             // and the invoice moves all of q once it is given warehouse 1.
             NuevaLinea(*doc, 1001, -1, q());
             return PorElSelector(albaran, Guardar(*doc));
         },
         {},
         {{"almacén puesto", [](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"ref_almacen", 1}}); }, {{1001, 1, -1, 0}}}},
         {}},
        {"albarán sin almacén exportado, almacén puesto en la factura", factura,
         [&] {
             auto doc = Nuevo(albaran);
             NuevaLinea(*doc, 1001, -1, q());
             return Exportando(3, Guardar(*doc));
         },
         {},
         {{"almacén puesto", [](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"ref_almacen", 1}}); }, {{1001, 1, -1, 0}}}},
         {}},
        {"presupuesto por el selector", factura,
         [&] { return PorElSelector(TMD::wvMDPresupuesto, Guardado(TMD::wvMDPresupuesto, 1001, q())); },
         {{1001, 1, -1, 0}},
         {{"más cantidad", [&](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"cantidad", s()}}); }, {{1001, 1, 0, -1}}}},
         {}},
        {"factura periódica exportada", factura,
         [&] { return Exportando(4, Guardado(TMD::wvMDFacturaPeriodica, 1001, q())); }, {{1001, 1, -1, 0}},
         {{"más cantidad", [&](TQorGMaestroDetalle &d) { CambiarLinea(d, {{"cantidad", s()}}); }, {{1001, 1, 0, -1}}}},
         {}},
        {"copia de una factura que movió toda su cantidad", factura,
         [&] { return Copia(factura, Guardado(factura, 1001, q())); }, {{1001, 1, -2, 0}}, {}, {{1001, 1, -1, 0}}},
        {"copia de una factura exportada, que movió 0", factura,
         [&] { return Copia(factura, Exportando(3, Guardado(albaran, 1001, q()))); }, {{1001, 1, -2, 0}}, {},
         {{1001, 1, -1, 0}}},
        {"copia de una factura exportada y cambiada, que movió la diferencia", factura,
         [&] {
             // The invoice converted from the note first moves 0, since the note already moved q.
             // Raising it to s stores q - s, for example 5 - 7 = -2, so together they move -s. The
             // copy then moves the full -s, giving -2 s, and deleting the copy leaves -s.
             const int exportada = Exportando(3, Guardado(albaran, 1001, q()));
             auto doc = Cargar(factura, exportada);
             CambiarLinea(*doc, {{"cantidad", s()}});
             Guardar(*doc);
             EXPECT_NEAR(Numero(QStringLiteral("SELECT movimiento_stock_dec FROM facturas_lineas WHERE ref_cabecera = :c"),
                                {{QStringLiteral("c"), exportada}}),
                         empresa_.valorQ - empresa_.valorS, 1e-9);
             // The loaded document is released before Copia loads the same invoice again.
             doc.reset();
             return Copia(factura, exportada);
         },
         {{1001, 1, 0, -2}}, {}, {{1001, 1, 0, -1}}},
    };
    // A line taken from a delivery note and given another article or
    // warehouse moves its whole quantity there and the note keeps what it
    // moved; put back on the note's article, it moves nothing again.
    const auto aArticulo = [](int articulo) {
        return [articulo](TQorGMaestroDetalle &d) {
            CambiarLinea(d, {{"codigo", QString::number(articulo)}, {"ref_articulo", articulo}});
        };
    };
    // Taken from the note and switched to 1002: the note keeps its q on 1001 and the invoice moves
    // a whole q of 1002.
    const Cambio otroArticulo{"código 1002 tecleado encima", aArticulo(1002), {{1001, 1, -1, 0}, {1002, 1, -1, 0}}};
    const Cambio otroAlmacen{"almacén Tienda",
                             [](TQorGMaestroDetalle &d) {
                                 CambiarLinea(d, {{"almacen_descripcion", QStringLiteral("Tienda")}, {"ref_almacen", 2}});
                             },
                             {{1001, 1, -1, 0}, {1001, 2, -1, 0}}};
    // Back on the note's article, the invoice line moves nothing again, so only the note's q
    // remains.
    const Cambio repuesto{"código 1001 repuesto", aArticulo(1001), {{1001, 1, -1, 0}}};
    const std::pair<const char *, std::function<int(int)>> tomas[] = {
        {"albarán por el selector", [&](int id) { return PorElSelector(albaran, id); }},
        {"albarán exportado", [&](int id) { return Exportando(3, id); }},
    };
    // Each way of taking the line is combined with each sequence of changes, giving six more cases
    // named after both parts.
    for (const auto &[como, tomar] : tomas)
        for (const std::vector<Cambio> &cambios :
             {std::vector<Cambio>{otroArticulo}, {otroAlmacen}, {otroArticulo, repuesto}}) {
            std::string nombre = std::string(como) + ", luego";
            for (const Cambio &c : cambios)
                nombre += std::string(" ") + c.nombre;
            // tomar is copied into the lambda because the structured binding is a reference into
            // the tomas array.
            casos.push_back({nombre, factura, [&, tomar = tomar] { return tomar(Guardado(albaran, 1001, q())); },
                             {{1001, 1, -1, 0}}, cambios, {{1001, 1, -1, 0}}});
        }
    // Typed over before the invoice is first saved.
    casos.push_back({"albarán por el selector con otro código antes de guardar", factura,
                     [&] { return PorElSelector(albaran, Guardado(albaran, 1001, q()), aArticulo(1002)); },
                     {{1001, 1, -1, 0}, {1002, 1, -1, 0}}, {{repuesto}}, {{1001, 1, -1, 0}}});
    // Every case runs under both companies, and Empezar resets the tables and stock before each
    // run.
    for (const Empresa &empresa : kEmpresas) {
        for (const CasoMovimientoStockLineas &caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1 (%2 decimales)").arg(QString::fromStdString(caso.nombre)).arg(empresa.decimales).toStdString());
            Empezar(empresa);
            const int id = caso.hacer();
            ASSERT_GT(id, 0);
            ComprobarLibro();
            ComprobarStock(caso.hecho);
            Stocks ultimos = caso.hecho;
            // Each change reopens the saved document, so it starts from what the database holds;
            // ultimos keeps the last expected stock.
            for (const Cambio &cambio : caso.cambios) {
                SCOPED_TRACE(cambio.nombre);
                auto doc = Cargar(caso.tipo, id);
                cambio.hacer(*doc);
                Guardar(*doc);
                ComprobarLibro();
                ComprobarStock(cambio.stocks);
                ultimos = cambio.stocks;
            }
            {
                SCOPED_TRACE("abierto y guardado sin cambios");
                // Opening and saving without changes must leave the stock where the last step put
                // it.
                auto doc = Cargar(caso.tipo, id);
                Guardar(*doc);
                ComprobarLibro();
                ComprobarStock(ultimos);
            }
            SCOPED_TRACE("eliminado");
            // Deleting uses the case's own kind, so the origin document survives and eliminado
            // counts what it moved.
            Eliminar(caso.tipo, id);
            ComprobarLibro();
            ComprobarStock(caso.eliminado);
        }
    }
}

// A stored line whose movement no longer matches it (saved by an older
// program: 1 moved for 5 units) keeps it while it is only loaded and saved
// again; touched for another reason (its description), it is worked out
// again and the stock moves by the difference, so the stored row and the
// stock stay in step.
TEST_P(MovimientoStockLineas, UnaLineaGuardadaConOtroMovimientoLoRehaceSoloAlTocarlaYElStockLaSigue)
{
    Empezar(kEmpresas[0]);
    const int id = Guardado(TMD::wvMDFacturaVenta, 1001, QStringLiteral("5"));
    // The stored movement is set to -1 for a line of 5 units.
    Ejecutar("UPDATE facturas_lineas SET movimiento_stock_dec = -1");
    // Stock is set to 999, the start of 1000 plus the stored -1, so the ledger matches before the
    // document is opened.
    Ejecutar("UPDATE articulos_stock SET stock = '999,00', stock_dec = 999 WHERE ref_articulo = 1001");
    ComprobarLibro();

    auto cargada = Cargar(TMD::wvMDFacturaVenta, id);
    // After loading, the line shows calc_accion C and still holds the stored -1.
    EXPECT_EQ(cargada->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("C"));
    EXPECT_EQ(cargada->Datos().Lineas->FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(), -1.0);
    Guardar(*cargada);
    // Saved untouched, the row keeps -1 and the stock keeps 999.
    EXPECT_EQ(Numero(QStringLiteral("SELECT movimiento_stock_dec FROM facturas_lineas")), -1.0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = 1001")), 999.0);

    // Changing only the description makes the save work the movement out again as -5. The stock
    // moves by the difference, -4, from 999 to 995.
    CambiarLinea(*cargada, {{"descripcion", QStringLiteral("Camisa azul")}});
    Guardar(*cargada);
    EXPECT_EQ(Numero(QStringLiteral("SELECT movimiento_stock_dec FROM facturas_lineas")), -5.0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = 1001")), 995.0);
    ComprobarLibro();
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(MovimientoStockLineas);
