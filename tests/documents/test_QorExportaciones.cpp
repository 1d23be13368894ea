// Converting documents into documents of another kind: the data of a
// conversion, filling a document from it and the conversion job.

#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorExportaciones.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QMutex>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

using TMD = TQorTipoMaestroDetalle;

// A fresh selection and a reset conversion are compared with their defaults. Every field of the
// conversion is first set to something else, and each list is given one item, so that
// Inicializar's reset can be seen.
TEST(DatosExportacion, ValoresIniciales)
{
    TQorDatosRegistrosAExportar r;
    EXPECT_EQ(r.Destino, TMD::wvMDPresupuesto);
    EXPECT_EQ(r.NumeroRegistros, 0);
    EXPECT_EQ(r.Importe_A_Exportar, QStringLiteral("0,00"));
    // No destination kind is allowed until something enables one, so a new selection cannot be
    // sent anywhere yet.
    EXPECT_FALSE(r.DestinosPermitidos.FacturaVenta || r.DestinosPermitidos.PresupuestoVenta ||
                 r.DestinosPermitidos.FacturaGasto);
    // The record list is already open and has its 13 columns in this order, so rows can be
    // appended to it straight away.
    EXPECT_TRUE(r.ListaRegistros->Active());
    EXPECT_EQ(r.ListaRegistros->NombresCampos(),
              QStringList({"ref_empresa", "tipo_registro", "desc_tipo_registro", "id", "ref_proveedor", "ref_cliente",
                           "ref_serie", "ref_forma_pago", "comensales", "fecha", "codigo", "importe", "importe_cobrado"}));

    // The values -1, 0 and "0,00" that Inicializar writes back are the ones a new conversion must
    // start from. The distinct values set here prove that each field is really reset and not just
    // left as it was.
    TQorDatosExportacion d;
    d.ref_empresa = d.ref_cliente = d.ref_serie = 7;
    d.Retencion = d.Descuento = 1;
    d.Porcentaje_Retencion = d.Importe_Descuento = QStringLiteral("5,00");
    d.ListaDatosLineasExportacion << TQorDatosLineasExportacion{};
    d.ListaDatosMesas << TQorDatosMesa{};
    d.Inicializar();
    EXPECT_EQ(d.ref_empresa, -1);
    EXPECT_EQ(d.ref_cliente, -1);
    EXPECT_EQ(d.ref_serie, -1);
    EXPECT_EQ(d.Retencion, 0);
    EXPECT_EQ(d.Descuento, 0);
    EXPECT_EQ(d.Porcentaje_Retencion, QStringLiteral("0,00"));
    EXPECT_EQ(d.Importe_Descuento, QStringLiteral("0,00"));
    EXPECT_TRUE(d.ListaDatosLineasExportacion.isEmpty());
    EXPECT_TRUE(d.ListaDatosMesas.isEmpty());
}

// The information line joins the kind, a colon, the code and " - Fecha: " with the date as
// dd/MM/yyyy. For example, 3 March 2016 becomes "03/03/2016", and the LineaDeInformacionDelOrigen
// test expects this same text in the saved invoice line.
TEST(DatosExportacion, LineaDeInformacion)
{
    EXPECT_EQ(TQorGestorExportaciones::DescripcionLineaInformacion(QStringLiteral("ALBARANES"), QStringLiteral("A0001"),
                                                                   QDate(2016, 3, 3)),
              QStringLiteral("ALBARANES: A0001 - Fecha: 03/03/2016"));
}

// Builds the tables the schema needs: 20 shared tables plus 9 document kinds times 5 suffixes, 65
// names in all. The empty suffix yields the kind's header table itself, for example "albaranes"
// next to "albaranes_lineas".
QStringList TablasDocumentos()
{
    QStringList tablas{"empresas", "usuarios_empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos",
                       "clientes", "proveedores", "almacenes", "locales_mesas", "usuarios", "usuarios_permisos",
                       "articulos", "articulos_stock", "tallas", "colores", "tipo_pagos", "periodicidades",
                       "cajas_diarias"};
    for (const char *t : {"presupuestos", "albaranes", "facturas", "partes", "facturas_periodicas", "albaranes_gastos",
                          "facturas_gastos", "gastos_periodicos", "movimientos_almacenes"})
        for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
            tablas << QString::fromLatin1(t) + QString::fromLatin1(sufijo);
    return tablas;
}

// The fixture runs against a real database and gives every test the same company, user, series,
// customers and supplier. It also provides a context that the document classes and the conversion
// manager read their connection, user and company from.
class PruebaExportaciones : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // A skipped or fatally failed base setup leaves no usable connection, so the schema and
        // the rows are not attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(TablasDocumentos());
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(0, "0,00");
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        // The context below points at company 2, so every document made in these tests takes this
        // company's two decimals for quantities and prices.
        Ejecutar("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (2, 'Tienda', 2, 2)");
        // Series 1 is the default one used by Origen and Registro. Series 4 lets UnSoloOrigen...
        // tell a series copied from the origin apart from the job's own.
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F'), (4, 'Otra', 'O')");
        // The apostrophe in O'Brien is doubled to stay inside the SQL string literal.
        Ejecutar("INSERT INTO clientes (id, nombre) VALUES (10, 'Ana Pérez'), (11, 'O''Brien')");
        Ejecutar("INSERT INTO proveedores (id, nombre) VALUES (20, 'Suministros Sur')");
        contexto_ = std::make_unique<TQorParametros>();
        contexto_->Conexion = Conexion();
        // The driver name follows the parameter of the current run, so the same tests drive both
        // databases.
        contexto_->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        contexto_->idUsuario = 3;
        contexto_->idEmpresa = 2;
        contexto_->Impuesto = QStringLiteral("IVA");
    }
    void TearDown() override
    {
        // The context holds the fixture's connection, so it is dropped before the base teardown
        // runs.
        contexto_.reset();
        PruebaBaseDatos::TearDown();
    }

    // Runs a statement with named bound values. Its outcome is not checked here, so a failing
    // setup statement shows up only through later assertions.
    void Ejecutar(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }
    // The argument is appended after "FROM", so it is a table plus an optional join or WHERE
    // clause, such as "facturas WHERE numeracion_manual = 1". The count is read through its alias
    // n.
    int Contar(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) n FROM ") + sql, valores);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    // The column "v" of every row.
    QStringList Columna(const QString &sql)
    {
        // The wanted column must be aliased v in the query. A query that fails to open yields an
        // empty list.
        TQorQuery q(Conexion());
        QStringList r;
        if (q.EjecutaOpen(sql))
            for (q.First(); !q.Eof(); q.Next())
                r << q.FieldByName(QStringLiteral("v")).AsString();
        return r;
    }

    // Every row, its columns joined by "/".
    QStringList Filas(const QString &sql)
    {
        // Columns are read by position. An empty value leaves nothing between the separators, as
        // the expected "/0,00/16,00" for a line without cost shows.
        TQorQuery q(Conexion());
        QStringList r;
        if (q.EjecutaOpen(sql))
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList valores;
                for (int i = 0; i < q.NombresCampos().size(); ++i)
                    valores << q.Campo(i).AsString();
                r << valores.join(QLatin1Char('/'));
            }
        return r;
    }

    // A delivery note (or another origin) with lines of the given quantities.
    int Origen(const QString &tabla, int cliente, QDate fecha, const QString &codigo, QList<const char *> cantidades,
               int serie = 1)
    {
        // The header is inserted for company 2, then one line per entry in cantidades. Lines are
        // numbered from 1, coded ART1, ART2…, priced 10,00 with 21,00 tax and marked to be
        // invoiced. For example, {"1", "2"} gives lines worth 10,00 and 20,00, a gross of 30,00.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), cliente);
        q.Campos.AddInteger(QStringLiteral("ref_serie"), serie);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        // The new header's id links each line through ref_cabecera and is what the caller puts
        // into a selection row.
        const int id = q.EjecutaInsert(tabla);
        int n = 0;
        for (const char *cantidad : cantidades) {
            TQorQuery l(Conexion());
            l.Campos.AddInteger(QStringLiteral("ref_cabecera"), id);
            l.Campos.AddInteger(QStringLiteral("numero_linea"), ++n);
            l.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("ART%1").arg(n));
            l.Campos.AddString(QStringLiteral("descripcion"), codigo + QStringLiteral(" línea %1").arg(n));
            l.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(cantidad));
            l.Campos.AddString(QStringLiteral("importe_unidad"), QStringLiteral("10,00"));
            l.Campos.AddString(QStringLiteral("porcentaje_impuesto"), QStringLiteral("21,00"));
            l.Campos.AddInteger(QStringLiteral("facturar"), 1);
            l.EjecutaInsert(tabla + QStringLiteral("_lineas"));
        }
        return id;
    }

    // Builds one selection row for company 2 and series 1. The tests pass 3 with ALBARÁN, 2 with
    // PRESUPUESTO, 7 with ALBARÁN GASTO and 9 with GASTO PERIÓDICO. The cobrado amount is what
    // CobroImportadoDelOrigen expects to reappear as a receipt.
    static TQorRegistroAExportar Registro(int tipo, const char *desc, int id, int cliente, QDate fecha,
                                          const QString &codigo, double cobrado = 0)
    {
        TQorRegistroAExportar r;
        r.ref_empresa = 2;
        r.tipo_registro = tipo;
        r.desc_tipo_registro = QString::fromUtf8(desc);
        r.id = id;
        r.ref_cliente = cliente;
        r.ref_serie = 1;
        r.fecha = fecha;
        r.codigo = codigo;
        r.importe_cobrado = cobrado;
        return r;
    }

    // Runs a job to its end on the given selection.
    bool Convertir(TQorDatosRegistrosAExportar &sel, TMD destino, int tipoFecha = 1, QDate fecha = QDate(2024, 6, 30),
                   bool lineaInformacion = false, TQorGestorExportaciones *gestor = nullptr)
    {
        // A manager is created and owned here only when the caller passes none.
        // CancelarEnElTercero... passes its own so that it can connect to the manager's signals
        // first.
        std::unique_ptr<TQorGestorExportaciones> propio;
        if (!gestor) {
            propio = std::make_unique<TQorGestorExportaciones>(nullptr, contexto_.get());
            gestor = propio.get();
        }
        sel.Destino = destino;
        // The count is taken from the list itself, so it always matches the rows added with
        // Anyadir.
        sel.NumeroRegistros = sel.ListaRegistros->RecordCount();
        // Tipo_Fecha 0 makes each new document keep its origin's date. Tipo_Fecha 1 gives every
        // one the date passed here, as TresAlbaranes... checks with 2024-06-30.
        gestor->Tipo_Fecha = tipoFecha;
        gestor->FechaRegistroDestino = fecha;
        gestor->IncluirLineaConDescripcionDeOrigen = lineaInformacion;
        // A refused start returns before Esperar. SErrores then holds the reason, as
        // SinDestinoNoSeInicia shows.
        if (!gestor->IniciarProcesoExportacion(&sel))
            return false;
        // Blocks until the job has finished, so the database reads that follow see every document
        // it wrote.
        gestor->Esperar();
        // The per-document messages are kept for the test to inspect. A job-level error in
        // SErrores instead fails the run outright.
        ultimosErrores_ = gestor->ErroresDocumentos;
        EXPECT_TRUE(gestor->SErrores.isEmpty()) << gestor->SErrores.toStdString();
        return gestor->SErrores.isEmpty();
    }

    std::unique_ptr<TQorParametros> contexto_;
    // The per-document messages of the most recent Convertir call. They are overwritten on each
    // call.
    QStringList ultimosErrores_;
};

// ---- filling a document ---------------------------------------------------------------------

TEST_P(PruebaExportaciones, DescripcionDelEstadoDeExportacion)
{
    // Maps each stored export state to its text: 0 is pending, 1 partly exported, 2 exported and
    // -1 not exportable. The value 3 follows -1 in the list, so only a kept previous text can
    // match there.
    TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDAlbaranVenta);
    const std::pair<int, const char *> casos[] = {
        {0, "Pendiente"}, {1, "Semiexportado"}, {2, "Exportado"}, {-1, "No Exportable"}, {3, "No Exportable"}};
    for (const auto &[valor, texto] : casos) {
        doc.AsignarValor(&TQorDatosMaestroDetalle::IExportado, valor);
        doc.AsignaDescripcionExportacion();
        EXPECT_EQ(doc.Datos().SDescripcion_Exportado.SValor, QString::fromUtf8(texto)) << valor;   // 3 keeps the previous
    }
}

// The lines are appended as 5, 9 and 12. After renumbering they must read 1, 2, 3 while keeping
// the order their codes show, so the numbers are rewritten without sorting the lines again.
TEST_P(PruebaExportaciones, RenumerarLineasDejaUnoDosTres)
{
    TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
    for (int numero : {5, 9, 12}) {
        doc.Datos().Lineas->Append();
        doc.Datos().Lineas->FieldByName(QStringLiteral("numero_linea")).SetAsInteger(numero);
        doc.Datos().Lineas->FieldByName(QStringLiteral("codigo")).SetAsString(QString::number(numero));
        doc.Datos().Lineas->Post();
    }
    doc.RenumerarLineas();
    QStringList codigos;
    QList<int> numeros;
    for (doc.Datos().Lineas->First(); !doc.Datos().Lineas->Eof(); doc.Datos().Lineas->Next()) {
        codigos << doc.Datos().Lineas->FieldByName(QStringLiteral("codigo")).AsString();
        numeros << doc.Datos().Lineas->FieldByName(QStringLiteral("numero_linea")).AsInteger();
    }
    EXPECT_EQ(codigos, QStringList({"5", "9", "12"}));
    EXPECT_EQ(numeros, QList<int>({1, 2, 3}));
}

// Two delivery notes in series 4 carry a discount and a 15,00 retention. The conversion copies
// series, discount and retention from the origin only when all real lines come from one header.
// When two headers are mixed, the job's own series 1 and no retention are kept.
TEST_P(PruebaExportaciones, UnSoloOrigenTomaSerieDescuentoYRetencionDeSuCabecera)
{
    const int a1 = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 1), QStringLiteral("A1"), {"1"}, 4);
    const int a2 = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 1), QStringLiteral("A2"), {"1"}, 4);
    // Without a WHERE clause, both delivery notes get the same discount and retention.
    Ejecutar("UPDATE albaranes SET descuento = 1, tipo_descuento = 1, importe_descuento = '2,00', retencion = 1, "
             "porcentaje_retencion = '15,00'");
    const auto linea = [](int cabecera, int linea) {
        TQorDatosLineasExportacion l;
        l.Origen = 3;
        l.Ref_Cabecera_Origen = cabecera;
        l.Ref_Linea_Origen = linea;
        l.Codigo = QStringLiteral("X");
        l.Precio = QStringLiteral("10,00");
        // The quantity is written with a dot for thousands and a comma for decimals, so "1.234,5"
        // must end up as 1234.5 in cantidad_importada_dec.
        l.Cantidad = QStringLiteral("1.234,5");
        l.Porcentaje_IVA = QStringLiteral("21,00");
        l.Movimiento_Stock = -1234.5;   // the delivery note took it out of its warehouse
        return l;
    };
    TQorDatosLineasExportacion info;
    info.Origen = 3;
    // A line with no origin header, which is what marks it as an information line; its default
    // Ref_Cabecera_Origen is left untouched.
    info.Codigo = QStringLiteral("###");

    struct Caso {
        QList<TQorDatosLineasExportacion> lineas;
        int serie, retencion;
    };
    const Caso casos[] = {
        {{info, linea(a1, 1), linea(a1, 2)}, 4, 1},   // the information line does not break it
        {{linea(a1, 1), linea(a2, 3)}, 1, 0},         // two delivery notes keep the job's values
    };
    for (const Caso &c : casos) {
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
        doc.InicializarValores();
        TQorDatosExportacion d;
        d.ref_empresa = 2;
        d.ref_cliente = 10;
        d.ref_serie = 1;
        d.ListaDatosLineasExportacion = c.lineas;
        ASSERT_TRUE(doc.AsignarDatosExportacion(d));
        EXPECT_EQ(doc.Datos().IRef_Serie.IValor, c.serie);
        EXPECT_EQ(doc.Datos().IRetencion.IValor, c.retencion);
        EXPECT_EQ(doc.Datos().IDescuento.IValor, c.retencion);
        // A sale invoice never takes manual numbering, whether its series came from the origin or
        // from the job.
        EXPECT_EQ(doc.Datos().INumeracion_Manual.IValor == 1, false);
        // The last line is a real origin line in both cases, so its parsed quantity is checked
        // against 1234.5.
        doc.Datos().Lineas->Last();
        EXPECT_DOUBLE_EQ(doc.Datos().Lineas->FieldByName(QStringLiteral("cantidad_importada_dec")).AsFloat(), 1234.5);
    }
}

// Supplier-side kinds (expense delivery note, expense invoice, recurring expense) get manual
// numbering from a conversion, while a sale invoice does not. The conversion data carries only the
// company, so the kind alone decides.
TEST_P(PruebaExportaciones, LosTiposDeProveedorTomanNumeracionManual)
{
    for (TMD tipo : {TMD::wvMDAlbaranCompra, TMD::wvMDFacturaCompra, TMD::wvMDGastoPeriodico, TMD::wvMDFacturaVenta}) {
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), tipo);
        doc.InicializarValores();
        TQorDatosExportacion d;
        d.ref_empresa = 2;
        ASSERT_TRUE(doc.AsignarDatosExportacion(d));
        EXPECT_EQ(doc.Datos().INumeracion_Manual.IValor == 1, tipo != TMD::wvMDFacturaVenta) << static_cast<int>(tipo);
    }
}

// The company keeps a footer text per kind (bank details, thanks): a new
// document takes its own kind's, as it takes the company's decimals.
TEST_P(PruebaExportaciones, UnDocumentoNuevoLlevaElPieDeSuEmpresaParaSuTipo)
{
    // The invoice footer is bound as a value because it contains a line break.
    Ejecutar("UPDATE empresas SET pie_facturas = :f, pie_albaranes = 'Firma del cliente', pie_presupuestos = "
             "'Validez 30 días' WHERE id = 2",
             {{QStringLiteral("f"), QStringLiteral("IBAN ES91 2100 0418 4502 0005 1332\nGracias por su compra")}});
    // Company 5 has only an invoice footer, which the later switch from company 2 must bring in.
    Ejecutar("INSERT INTO empresas (id, nombre, pie_facturas) VALUES (5, 'Otra', 'Pie de la otra')");
    const struct {
        TMD tipo;
        QString pie;
    } casos[] = {{TMD::wvMDFacturaVenta, QStringLiteral("IBAN ES91 2100 0418 4502 0005 1332\nGracias por su compra")},
                 {TMD::wvMDAlbaranVenta, QStringLiteral("Firma del cliente")},
                 {TMD::wvMDPresupuesto, QStringLiteral("Validez 30 días")},
                 {TMD::wvMDFacturaCompra, QString()}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(static_cast<int>(caso.tipo));
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), caso.tipo);
        doc.InicializarValores();
        // Assigning the company is what loads the footer for the document's kind, together with
        // its decimals.
        doc.AsignarEmpresaYDecimales(2);
        EXPECT_EQ(doc.Datos().SDescripcion_Pie.SValor, caso.pie);
        // By conversion too.
        TQorGMaestroDetalle convertido(nullptr, contexto_.get(), caso.tipo);
        convertido.InicializarValores();
        TQorDatosExportacion d;
        d.ref_empresa = 2;
        ASSERT_TRUE(convertido.AsignarDatosExportacion(d));
        EXPECT_EQ(convertido.Datos().SDescripcion_Pie.SValor, caso.pie);
    }
    // Another company: its footer replaces the one the first gave, not one
    // written since.
    TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
    doc.InicializarValores();
    doc.AsignarEmpresaYDecimales(2);
    // The switch from 2 to 5 replaces the footer company 2 had given.
    doc.AsignarEmpresaYDecimales(5);
    EXPECT_EQ(doc.Datos().SDescripcion_Pie.SValor, QStringLiteral("Pie de la otra"));
    doc.AsignarValor(&TQorDatosMaestroDetalle::SDescripcion_Pie, QStringLiteral("Pago al contado"));
    // The footer typed by hand differs from what company 5 gave, so company 2 must leave it as it
    // is.
    doc.AsignarEmpresaYDecimales(2);
    EXPECT_EQ(doc.Datos().SDescripcion_Pie.SValor, QStringLiteral("Pago al contado"));
}

// A delivery note converted into an invoice: the saved invoice prints the
// company's invoice footer, not the delivery note's.
TEST_P(PruebaExportaciones, LaFacturaConvertidaGuardaElPieDeFacturasDeLaEmpresa)
{
    Ejecutar("UPDATE empresas SET pie_facturas = 'Gracias por su compra', pie_albaranes = 'Firma del cliente' WHERE id = 2");
    const int albaran = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 1), QStringLiteral("A1"), {"2"});
    // The origin header carries the delivery-note footer, so a footer copied from the origin would
    // show up in the invoice.
    Ejecutar("UPDATE albaranes SET descripcion_pie = 'Firma del cliente'");
    TQorDatosRegistrosAExportar sel;
    sel.Anyadir(Registro(3, "ALBARÁN", albaran, 10, QDate(2024, 6, 1), QStringLiteral("A1")));
    ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaVenta));
    EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();
    EXPECT_EQ(Columna(QStringLiteral("SELECT descripcion_pie v FROM facturas")), QStringList{QStringLiteral("Gracias por su compra")});
}

// ---- the job ------------------------------------------------------------------------------------

TEST_P(PruebaExportaciones, TresAlbaranesDeDosClientesDanTresFacturasEnOrden)
{
    // Inserted out of date order: the invoices follow company, date, id.
    const int a3 = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 5), QStringLiteral("A3"), {"1", "2"});
    // The three notes give these grosses: A3 has 1 + 2 units = 30,00 for customer 10 on 5 June, A1
    // has 1 unit = 10,00 for customer 11 on 1 June, and A2 has 3 units = 30,00 for customer 10 on
    // 2 June. Sorted by date, they become invoices 1, 2 and 3.
    const int a1 = Origen(QStringLiteral("albaranes"), 11, QDate(2024, 6, 1), QStringLiteral("A1"), {"1"});
    const int a2 = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 2), QStringLiteral("A2"), {"3"});
    // The same selection is converted once keeping origin dates and once with the job's date, and
    // the numbering order is the same in both.
    for (int tipoFecha : {0, 1}) {
        Ejecutar("DELETE FROM facturas");
        Ejecutar("DELETE FROM facturas_lineas");
        // Clearing the links frees the origin lines again, so the second pass can convert the same
        // delivery notes. Without this it would find nothing left to invoice.
        Ejecutar("UPDATE albaranes_lineas SET destino = -1, ref_cabecera_destino = -1, ref_linea_destino = -1");
        TQorDatosRegistrosAExportar sel;
        sel.Anyadir(Registro(3, "ALBARÁN", a3, 10, QDate(2024, 6, 5), QStringLiteral("A3")));
        sel.Anyadir(Registro(3, "ALBARÁN", a1, 11, QDate(2024, 6, 1), QStringLiteral("A1")));
        sel.Anyadir(Registro(3, "ALBARÁN", a2, 10, QDate(2024, 6, 2), QStringLiteral("A2")));
        ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaVenta, tipoFecha));
        EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();

        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT ref_cliente, fecha, numero, importe_bruto FROM facturas ORDER BY numero")));
        QStringList filas;
        for (q.First(); !q.Eof(); q.Next())
            filas << QStringLiteral("%1 %2 %3 %4")
                         .arg(q.FieldByName(QStringLiteral("ref_cliente")).AsInteger())
                         .arg(q.FieldByName(QStringLiteral("fecha")).AsDate().toString(Qt::ISODate))
                         .arg(q.FieldByName(QStringLiteral("numero")).AsInteger())
                         .arg(q.FieldByName(QStringLiteral("importe_bruto")).AsString());
        // A2 and A3 share customer 10 yet give two invoices, so each origin becomes its own
        // document.
        const QStringList esperado = tipoFecha == 0
                                         ? QStringList{"11 2024-06-01 1 10,00", "10 2024-06-02 2 30,00", "10 2024-06-05 3 30,00"}
                                         : QStringList{"11 2024-06-30 1 10,00", "10 2024-06-30 2 30,00", "10 2024-06-30 3 30,00"};
        EXPECT_EQ(filas, esperado) << "tipo de fecha " << tipoFecha;
        // Every origin line now points at the invoice line that took it.
        EXPECT_EQ(Contar(QStringLiteral("albaranes_lineas WHERE destino = 5")), 4);
        // Checks the link both ways. Each origin line names the invoice line and header that took
        // it, and that invoice line names the origin line back.
        EXPECT_EQ(Contar(QStringLiteral("albaranes_lineas l, facturas_lineas f WHERE l.ref_linea_destino = f.id AND "
                                        "l.ref_cabecera_destino = f.ref_cabecera AND f.ref_linea_origen = l.id")),
                  4);
    }
}

TEST_P(PruebaExportaciones, LineaDeInformacionDelOrigen)
{
    const int a = Origen(QStringLiteral("albaranes"), 10, QDate(2016, 3, 3), QStringLiteral("A0001"), {"2"});
    TQorDatosRegistrosAExportar sel;
    sel.Anyadir(Registro(3, "ALBARANES", a, 10, QDate(2016, 3, 3), QStringLiteral("A0001")));
    // Origin dates are kept, no fixed date is given, and the information line is switched on.
    ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaVenta, 0, {}, true));
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT codigo, descripcion, importe_unidad, cantidad, descuento, "
                                             "porcentaje_impuesto, numero_linea FROM facturas_lineas ORDER BY numero_linea")));
    // One information line plus the note's single real line.
    EXPECT_EQ(q.RecordCount(), 2);
    // The information line comes first, is coded ###, carries the DescripcionLineaInformacion text
    // and has every amount at zero.
    EXPECT_EQ(q.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("###"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("ALBARANES: A0001 - Fecha: 03/03/2016"));
    for (const char *c : {"importe_unidad", "cantidad", "descuento", "porcentaje_impuesto"})
        EXPECT_EQ(q.FieldByName(QLatin1String(c)).AsString(), QStringLiteral("0,00")) << c;
}

// Four selected records give one invoice and three messages. A1's lines are already linked to an
// invoice, A2's lines are not to be invoiced, and the FACTURA row is of a kind that is not
// converted. Only A3 becomes an invoice, with an information line plus its one line.
TEST_P(PruebaExportaciones, OrigenSinNadaQueConvertirNoHaceDocumentoYLosDemasSiguen)
{
    const int convertido = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 1), QStringLiteral("A1"), {"1"});
    const int noFacturar = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 2), QStringLiteral("A2"), {"1"});
    const int bueno = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 3), QStringLiteral("A3"), {"1"});
    // Destination 5 on A1's lines makes them look already invoiced, so nothing of A1 is left to
    // take.
    Ejecutar("UPDATE albaranes_lineas SET destino = 5 WHERE ref_cabecera = :id", {{"id", convertido}});
    Ejecutar("UPDATE albaranes_lineas SET facturar = 0 WHERE ref_cabecera = :id", {{"id", noFacturar}});
    TQorDatosRegistrosAExportar sel;
    sel.Anyadir(Registro(3, "ALBARÁN", convertido, 10, QDate(2024, 6, 1), QStringLiteral("A1")));
    sel.Anyadir(Registro(3, "ALBARÁN", noFacturar, 10, QDate(2024, 6, 2), QStringLiteral("A2")));
    sel.Anyadir(Registro(5, "FACTURA", 99, 10, QDate(2024, 6, 2), QStringLiteral("F9")));   // not a convertible kind
    sel.Anyadir(Registro(3, "ALBARÁN", bueno, 10, QDate(2024, 6, 3), QStringLiteral("A3")));
    ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaVenta, 0, {}, true));
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 2);
    EXPECT_EQ(ultimosErrores_.size(), 3) << ultimosErrores_.join('\n').toStdString();
}

TEST_P(PruebaExportaciones, GastoPeriodicoDaFacturaDeGastoConNumeracionManual)
{
    // A recurring expense has no customer; it is tied to supplier 20 through the selection row
    // instead.
    const int g = Origen(QStringLiteral("gastos_periodicos"), -1, QDate(2024, 6, 1), QStringLiteral("G1"), {"2"});
    TQorDatosRegistrosAExportar sel;
    TQorRegistroAExportar r = Registro(9, "GASTO PERIÓDICO", g, -1, QDate(2024, 6, 1), QStringLiteral("G1"));
    r.ref_proveedor = 20;
    sel.Anyadir(r);
    ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaCompra));
    EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();
    // The expense invoice takes manual numbering and the supplier from the selection row.
    EXPECT_EQ(Contar(QStringLiteral("facturas_gastos WHERE numeracion_manual = 1 AND ref_proveedor = 20")), 1);
    // A recurring document's lines stay free: it is invoiced again next period.
    EXPECT_EQ(Contar(QStringLiteral("gastos_periodicos_lineas WHERE destino = -1")), 1);
}

TEST_P(PruebaExportaciones, CobroImportadoDelOrigen)
{
    // 3 units at 10,00 + 21 %: 36,30.
    const int a = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 1), QStringLiteral("A1"), {"3"});
    const int p = Origen(QStringLiteral("presupuestos"), 10, QDate(2024, 6, 1), QStringLiteral("P1"), {"3"});
    const int q = Origen(QStringLiteral("presupuestos"), 10, QDate(2024, 6, 1), QStringLiteral("P2"), {"3"});
    TQorDatosRegistrosAExportar sel;
    // The delivery note's 25,50 collected is below the 36,30 net and becomes a receipt. P1's 0
    // makes none, and P2's 40 exceeds its net.
    sel.Anyadir(Registro(3, "ALBARÁN", a, 10, QDate(2024, 6, 1), QStringLiteral("A1"), 25.5));
    sel.Anyadir(Registro(2, "PRESUPUESTO", p, 10, QDate(2024, 6, 1), QStringLiteral("P1"), 0));
    sel.Anyadir(Registro(2, "PRESUPUESTO", q, 10, QDate(2024, 6, 1), QStringLiteral("P2"), 40));   // above the net
    ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaVenta, 0));
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 3);
    // Only one receipt exists, for A1's 25,50. It is marked collected, dated on the origin's date
    // and named after the origin kind.
    EXPECT_EQ(Columna(QStringLiteral("SELECT importe v FROM facturas_recibos")), QStringList{"25,50"});
    EXPECT_EQ(Columna(QStringLiteral("SELECT cobrado v FROM facturas_recibos")), QStringList{"1"});
    {
        TQorQuery f(Conexion());
        ASSERT_TRUE(f.EjecutaOpen(QStringLiteral("SELECT fecha FROM facturas_recibos")));
        EXPECT_EQ(f.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 6, 1));
    }
    EXPECT_EQ(Columna(QStringLiteral("SELECT concepto v FROM facturas_recibos")),
              QStringList{QStringLiteral("Cobro Importado desde Albarán")});
    // The refused receipt does not stop the invoice; it is reported with the
    // invoice's code.
    ASSERT_EQ(ultimosErrores_.size(), 1);
    EXPECT_TRUE(ultimosErrores_.first().contains(QStringLiteral("P2"))) << ultimosErrores_.first().toStdString();
    const QStringList codigos = Columna(QStringLiteral("SELECT codigo v FROM facturas ORDER BY id"));
    ASSERT_EQ(codigos.size(), 3);
    // The message names the new invoice by its code, which is only known after saving, so it is
    // matched against every invoice code.
    EXPECT_TRUE(std::any_of(codigos.cbegin(), codigos.cend(), [&](const QString &c) {
        return ultimosErrores_.first().contains(c + QStringLiteral(" se ha generado sin su cobro"));
    })) << ultimosErrores_.first().toStdString();
    EXPECT_TRUE(ultimosErrores_.first().contains(
        QStringLiteral("No se ha podido importar el cobro de 40,00: El importe del recibo no puede ser mayor que el importe "
                       "pendiente de cobro")))
        << ultimosErrores_.first().toStdString();
    // P2's lines are linked all the same, so the refused receipt does not leave them free to
    // convert again.
    EXPECT_EQ(Contar(QStringLiteral("presupuestos_lineas WHERE destino = -1 AND ref_cabecera = :id"), {{"id", q}}), 0);
}

TEST_P(PruebaExportaciones, LasCadenasDeConversionMuevenElStockUnaVez)
{
    Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')");
    Ejecutar("INSERT INTO articulos (id) VALUES (1), (2)");
    // Sums an article's stock over every warehouse row.
    const auto stock = [this](int articulo) {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT sum(stock_dec) s FROM articulos_stock WHERE ref_articulo = :a"),
                      {{QStringLiteral("a"), articulo}});
        return q.FieldByName(QStringLiteral("s")).AsFloat();
    };
    // Builds and saves a document of the given kind with one line of the article in warehouse 1.
    // Customer kinds get customer 10 and the rest supplier 20. Saving the document, not the test,
    // is what moves stock.
    const auto documento = [this](TMD tipo, int articulo, const char *cantidad) {
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), tipo);
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 1));
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        if (EsTipoDeCliente(tipo))
            doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, 10);
        else
            doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Proveedor, 20);
        doc.Datos().Lineas->Append();
        doc.Datos().Lineas->FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ART"));
        doc.Datos().Lineas->FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
        doc.Datos().Lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10,00"));
        doc.Datos().Lineas->FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
        doc.Datos().Lineas->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
        doc.Datos().Lineas->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
        doc.Datos().Lineas->FieldByName(QStringLiteral("facturar")).SetAsInteger(1);
        doc.Datos().Lineas->Post();
        EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(' ').toStdString();
        return doc.IId.IValor;
    };

    // A delivery note takes 5 out; the invoice made from it takes nothing more.
    const int albaran = documento(TMD::wvMDAlbaranVenta, 1, "5");
    // Selling 5 on a delivery note takes them out of stock: 0 - 5 = -5.
    EXPECT_DOUBLE_EQ(stock(1), -5);
    TQorDatosRegistrosAExportar ventas;
    ventas.Anyadir(Registro(3, "ALBARÁN", albaran, 10, QDate(2024, 6, 1), QStringLiteral("A1")));
    ASSERT_TRUE(Convertir(ventas, TMD::wvMDFacturaVenta, 0));
    EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    // The invoice made from that note leaves stock at -5, so its lines do not move stock a second
    // time.
    EXPECT_DOUBLE_EQ(stock(1), -5);

    // An expense delivery note moves nothing; the expense invoice made from it adds 8 once.
    const int entrada = documento(TMD::wvMDAlbaranCompra, 2, "8");
    // An expense delivery note moves no stock, so stock stays 0 until the invoice.
    EXPECT_DOUBLE_EQ(stock(2), 0);
    TQorDatosRegistrosAExportar compras;
    TQorRegistroAExportar r = Registro(7, "ALBARÁN GASTO", entrada, -1, QDate(2024, 6, 1), QStringLiteral("AG1"));
    r.ref_proveedor = 20;
    compras.Anyadir(r);
    ASSERT_TRUE(Convertir(compras, TMD::wvMDFacturaCompra, 0));
    EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas_gastos")), 1);
    // The expense invoice adds the 8 units once: 0 + 8 = 8.
    EXPECT_DOUBLE_EQ(stock(2), 8);
    // Destination 8 marks the expense delivery note lines taken into an expense invoice.
    EXPECT_EQ(Contar(QStringLiteral("albaranes_gastos_lineas WHERE destino = 8")), 1);
}

TEST_P(PruebaExportaciones, LaConversionConservaCosteYBeneficioDeCadaLinea)
{
    // A quote with a costed line, a discounted one and one without cost.
    const auto nuevoDocumento = [this](TMD tipo, QList<std::tuple<const char *, const char *, const char *, const char *>> lineas) {
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), tipo);
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 1));
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, 10);
        for (const auto &[cantidad, precio, descuento, coste] : lineas) {
            TQorMemTable &l = *doc.Datos().Lineas;
            l.Append();
            l.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ART"));
            l.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
            l.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(precio));
            l.FieldByName(QStringLiteral("descuento")).SetAsString(QString::fromLatin1(descuento));
            // An empty cost string leaves the cost field unset, as in the third line of the quote.
            if (*coste)
                l.FieldByName(QStringLiteral("coste")).SetAsString(QString::fromLatin1(coste));
            l.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
            l.FieldByName(QStringLiteral("facturar")).SetAsInteger(1);
            l.Post();
        }
        EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(' ').toStdString();
        return doc.IId.IValor;
    };
    const int presupuesto = nuevoDocumento(TMD::wvMDPresupuesto, {{"1", "20,00", "0", "5,00"},
                                                                  {"3", "12,50", "10", "2,75"},
                                                                  {"2", "8,00", "0", ""}});
    // An invoice typed that same day: the cash day adds both.
    nuevoDocumento(TMD::wvMDFacturaVenta, {{"1", "100,00", "0", "40,00"}});

    // cost, amount of cost and profit of every line, in line order.
    const auto lineas = [this](const char *tabla) {
        return Filas(QStringLiteral("SELECT coste, importe_coste, importe_beneficio FROM %1 WHERE codigo = 'ART' "
                                    "ORDER BY ref_cabecera, numero_linea")
                         .arg(QLatin1String(tabla)));
    };
    const QStringList esperado{"5,00/5,00/15,00", "2,75/8,25/25,50", "/0,00/16,00"};   // no cost typed
    ASSERT_EQ(lineas("presupuestos_lineas"), esperado);

    TQorDatosRegistrosAExportar aAlbaran;
    aAlbaran.Anyadir(Registro(2, "PRESUPUESTO", presupuesto, 10, QDate(2024, 6, 1), QStringLiteral("P1")));
    ASSERT_TRUE(Convertir(aAlbaran, TMD::wvMDAlbaranVenta, 0));
    EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();
    // The quote-to-delivery-note step keeps each line's cost, cost amount and profit unchanged.
    EXPECT_EQ(lineas("albaranes_lineas"), esperado);

    TQorDatosRegistrosAExportar aFactura;
    // Only one delivery note exists at this point, so the first id read is the one just made.
    aFactura.Anyadir(Registro(3, "ALBARÁN", Columna(QStringLiteral("SELECT id v FROM albaranes")).value(0).toInt(), 10,
                              QDate(2024, 6, 1), QStringLiteral("A1")));
    ASSERT_TRUE(Convertir(aFactura, TMD::wvMDFacturaVenta, 0));
    EXPECT_TRUE(ultimosErrores_.isEmpty()) << ultimosErrores_.join('\n').toStdString();
    const QStringList facturas = lineas("facturas_lineas");
    ASSERT_EQ(facturas.size(), 4);
    EXPECT_EQ(facturas.mid(facturas.size() - 3), esperado);   // the typed invoice comes first

    // The header totals add up the lines: cost 5,00 + 8,25 = 13,25 and profit 15,00 + 25,50 +
    // 16,00 = 56,50, for the quote and the delivery note alike.
    for (const char *tabla : {"presupuestos", "albaranes"})
        EXPECT_EQ(Filas(QStringLiteral("SELECT importe_coste, importe_beneficio FROM %1").arg(QLatin1String(tabla))),
                  QStringList{"13,25/56,50"})
            << tabla;
    // The typed invoice made 100,00 - 40,00 = 60,00 of profit. The converted one repeats the
    // quote's totals.
    EXPECT_EQ(Filas(QStringLiteral("SELECT importe_coste, importe_beneficio FROM facturas ORDER BY id")),
              (QStringList{"40,00/60,00", "13,25/56,50"}));

    // The cash day's profit is the sum of the day's invoices' profit.
    TQorQuery caja(Conexion());
    ASSERT_TRUE(caja.EjecutaOpen(QStringLiteral("SELECT importe_beneficio_ventas, importe_beneficio_ventas_dec FROM cajas_diarias "
                                                "WHERE ref_empresa = 2 AND fecha = :fecha"),
                                 {{QStringLiteral("fecha"), QDate(2024, 6, 1)}}));
    ASSERT_EQ(caja.RecordCount(), 1);
    // Both invoices are dated 1 June, so the day's profit is 60,00 + 56,50 = 116,50.
    EXPECT_EQ(caja.FieldByName(QStringLiteral("importe_beneficio_ventas")).AsString(), QStringLiteral("116,50"));
    TQorQuery suma(Conexion());
    ASSERT_TRUE(suma.EjecutaOpen(QStringLiteral("SELECT SUM(importe_beneficio_dec) s FROM facturas WHERE fecha = :fecha"),
                                 {{QStringLiteral("fecha"), QDate(2024, 6, 1)}}));
    // The decimal column has to agree with the sum of the day's invoices read back from the
    // database.
    EXPECT_DOUBLE_EQ(caja.FieldByName(QStringLiteral("importe_beneficio_ventas_dec")).AsFloat(),
                     suma.FieldByName(QStringLiteral("s")).AsFloat());
}

TEST_P(PruebaExportaciones, CancelarEnElTerceroDeCincoDejaTres)
{
    TQorDatosRegistrosAExportar sel;
    // Five delivery notes dated 1 to 5 June, one line each, with codes A1 to A5.
    for (int i = 1; i <= 5; ++i) {
        const QString codigo = QStringLiteral("A%1").arg(i);
        sel.Anyadir(Registro(3, "ALBARÁN", Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, i), codigo, {"1"}), 10,
                             QDate(2024, 6, i), codigo));
    }
    TQorGestorExportaciones gestor(nullptr, contexto_.get());
    QStringList textos;
    bool terminado = false;
    // The direct connection runs the handler in the job's own thread while it reports progress.
    // Cancelling on the third record therefore takes effect before a fourth document is started.
    QObject::connect(&gestor, &TQorGestorExportaciones::ProgresoTexto, &gestor,
                     [&](const QString &texto, int n) {
                         textos << texto;
                         if (n == 3)
                             gestor.Cancelar();
                     },
                     Qt::DirectConnection);
    // Recording that the finish signal fired shows that a cancelled job still reports its end.
    QObject::connect(&gestor, &TQorGestorExportaciones::ProcesoTerminado, &gestor, [&](bool) { terminado = true; },
                     Qt::DirectConnection);
    ASSERT_TRUE(Convertir(sel, TMD::wvMDFacturaVenta, 0, {}, false, &gestor));
    EXPECT_TRUE(terminado);
    EXPECT_FALSE(gestor.BProcesando);
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 3);
    // The job first sends a generic text, then one text per record it starts. After "3 de 5" it
    // stops, so three invoices are saved.
    EXPECT_EQ(textos, QStringList({"Procesando...", "Procesando 1 de 5", "Procesando 2 de 5", "Procesando 3 de 5"}));
}

// Two threads, each with its own connection, context and manager, convert the same delivery note
// at the same time. Exactly one invoice with its three lines must result, and the second job
// reports the note as a per-document message, not as a failure.
TEST_P(PruebaExportaciones, DosPuestosConvirtiendoElMismoAlbaranHacenUnaFactura)
{
    const int a = Origen(QStringLiteral("albaranes"), 10, QDate(2024, 6, 1), QStringLiteral("A1"), {"1", "2", "3"});
    constexpr int kPuestos = 2;
    QMutex mutex;
    QStringList errores;
    int avisos = 0;
    std::vector<std::thread> hilos;
    for (int p = 0; p < kPuestos; ++p) {
        hilos.emplace_back([&] {
            try {
                // Each thread opens its own connection, since the fixture's connection belongs to
                // the main thread.
                std::unique_ptr<TQorConnection> conexion(NuevaConexion());
                conexion->Open();
                TQorParametros contexto;
                contexto.Conexion = conexion.get();
                contexto.idUsuario = 3;
                contexto.idEmpresa = 2;
                contexto.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
                TQorDatosRegistrosAExportar sel;
                sel.Anyadir(Registro(3, "ALBARÁN", a, 10, QDate(2024, 6, 1), QStringLiteral("A1")));
                // The count and the destination are set by hand here because Convertir is not
                // used.
                sel.NumeroRegistros = 1;
                sel.Destino = TMD::wvMDFacturaVenta;
                TQorGestorExportaciones gestor(nullptr, &contexto);
                // A refused start is turned into an exception so that the catch below records it
                // like any other error.
                if (!gestor.IniciarProcesoExportacion(&sel))
                    throw EQorExcepcion(gestor.SErrores);
                gestor.Esperar();
                // The lock guards the shared errores and avisos, which both threads write.
                QMutexLocker cerrojo(&mutex);
                if (!gestor.SErrores.isEmpty())
                    errores << gestor.SErrores;
                avisos += gestor.ErroresDocumentos.size();
            } catch (const std::exception &e) {
                QMutexLocker cerrojo(&mutex);
                errores << MensajeDeExcepcion(e);
            }
        });
    }
    for (std::thread &h : hilos)
        h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 3);
    // With two workstations, 2 - 1 = 1 job finds the note already taken.
    EXPECT_EQ(avisos, kPuestos - 1);
    EXPECT_EQ(Contar(QStringLiteral("albaranes_lineas WHERE destino = 5")), 3);
}

// A warehouse movement is refused as a destination, so the job does not start, SErrores holds the
// reason and no processing flag is left set.
TEST_P(PruebaExportaciones, SinDestinoNoSeInicia)
{
    TQorDatosRegistrosAExportar sel;
    sel.Destino = TMD::wvMDMovimientoAlmacenes;
    TQorGestorExportaciones gestor(nullptr, contexto_.get());
    EXPECT_FALSE(gestor.IniciarProcesoExportacion(&sel));
    EXPECT_EQ(gestor.SErrores, QStringLiteral("Debe seleccionar el tipo de registro de destino"));
    EXPECT_FALSE(gestor.BProcesando);
}

}  // namespace

// Instantiates the fixture's parameterised tests. In each run, EsMySQL() in SetUp tells which
// driver name the context gets.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaExportaciones);
