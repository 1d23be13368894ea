// A document printed: its header (company, customer, totals per tax band),
// lines and receipts copied into the report tables, the company's logo, the
// messages, a saved invoice written to PDF through the shipped template, and
// the party lines of every document template with and without their values.
#include "PruebaBaseDatos.h"

#include "QorGMaestroDetalle.h"
#include "QorImpresoDocumento.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorServiciosImpresos.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the printing engine TQorImpresos over sales documents and checks both the report tables
// it fills and the PDF it writes, which is read back through pdftotext. ImpresoDocumento gives
// each test a schema, the four shipped templates copied into a listings folder, parameters for
// company 1 and a freshly registered set of print services. It also has helpers to insert
// companies, draw a logo file, store a complete invoice and load that invoice into a document
// object. Tests either attach a document with AsociarObjeto or name a stored record with
// AddIdRegistro, then call PrepararImpresoDocumento or Ejecutar; Cab reads one field of the
// engine's header table. LineasDePartes reuses the fixture to print new documents of every
// template kind, with and without the optional company and customer data, and kFecha is the date
// shared by the invoice, its first receipt and the checks.
const QDate kFecha(2024, 6, 3);

// Runs an external program and returns its standard output decoded as UTF-8. It waits at most 60
// seconds and returns whatever output was buffered, so a missing or stalled tool gives empty or
// partial text and the callers' contains checks fail.
QString Ejecutar(const QString &programa, const QStringList &argumentos)
{
    QProcess proceso;
    proceso.start(programa, argumentos);
    proceso.waitForFinished(60000);
    return QString::fromUtf8(proceso.readAllStandardOutput());
}

// Rows of `tabla` through the query layer's bound INSERT.
struct Fila {
    // The pairs are added to the query in list order, each converted by Insertar according to its
    // variant type.
    QList<QPair<QString, QVariant>> valores;
};

// Builds one INSERT from the pairs and returns what EjecutaInsert returns; the fixture uses that
// return value as the new row's id.
int Insertar(TQorConnection *conexion, const QString &tabla, const Fila &fila)
{
    TQorQuery q(conexion);
    for (const auto &[campo, valor] : fila.valores) {
        // Only the exact Int and QDate type ids are treated specially. Every other value is sent
        // as its string form, including Latin-1 literals and the comma-decimal amounts such as
        // "21,00".
        if (valor.typeId() == QMetaType::Int)
            q.Campos.AddInteger(campo, valor.toInt());
        else if (valor.typeId() == QMetaType::QDate)
            q.Campos.AddDate(campo, valor.toDate());
        else
            q.Campos.AddString(campo, valor.toString());
    }
    return q.EjecutaInsert(tabla);
}

// Fixture shared by every test here and, through inheritance, by LineasDePartes.
class ImpresoDocumento : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // These are the tables the sales-invoice print path reads or writes. The receipt test
        // creates the full schema on top of them because saving a document touches more tables.
        CrearEsquema({QStringLiteral("empresas"), QStringLiteral("tipo_impuestos"), QStringLiteral("tipo_pagos"),
                      QStringLiteral("facturas"), QStringLiteral("facturas_lineas"), QStringLiteral("facturas_recibos"),
                      QStringLiteral("parametros"), QStringLiteral("bloqueos"), QStringLiteral("clientes"),
                      QStringLiteral("facturas_provisiones"), QStringLiteral("facturas_mesas")});
        // Both folders end in a slash because file names are appended to them directly.
        const QString listados = Carpeta() + QStringLiteral("/listados/");
        const QString documentos = Carpeta() + QStringLiteral("/documentos/");
        QDir().mkpath(listados);
        QDir().mkpath(documentos + QStringLiteral("logos"));
        // The four templates are copied from the shipped folder. A failed copy stops the test,
        // since printing would have no template to use.
        for (const char *plantilla : {"factura_venta.xml", "albaran_venta.xml", "presupuesto.xml", "movimiento_almacen.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/") + QLatin1String(plantilla),
                                    listados + QLatin1String(plantilla)));
        // Company 1 is only the default; tests that insert their own companies pass those ids
        // explicitly to documents and helpers.
        Parametros.Conexion = Conexion();
        Parametros.idEmpresa = 1;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Simbolo_Moneda = QStringLiteral("€");
        Parametros.Rutas.Listados = listados;
        Parametros.Rutas.Documentos = documentos;
        // The print-service registry is reset and then filled again, so nothing registered by one
        // test reaches the next; TearDown resets it once more.
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarServiciosImpresos();
        // The shared engine defaults to a sales invoice saved to a file. Tests that need another
        // document kind or a clean state create their own engine.
        motor = std::make_unique<TQorImpresos>(nullptr, &Parametros);
        motor->TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
        motor->TAccion = TQorAccionImpreso::wvAI_Guardar;
    }
    // The engine goes first, before the registry is cleared and before the base fixture releases
    // the connection the engine uses.
    void TearDown() override
    {
        motor.reset();
        ServiciosImpresos() = TQorServiciosImpresos();
        PruebaBaseDatos::TearDown();
    }

    // Inserts a company with fixed contact details and returns its id. Only the fiscal name and
    // the logo flag vary, and the flag is passed as an int so Insertar stores it as an integer.
    int Empresa(const QString &nombre, const QString &fiscal, int tieneLogo)
    {
        return Insertar(Conexion(), QStringLiteral("empresas"),
                        {{{QStringLiteral("nombre"), nombre},
                          {QStringLiteral("nombrefiscal"), fiscal},
                          {QStringLiteral("dni"), QStringLiteral("B12345678")},
                          {QStringLiteral("direccion"), QStringLiteral("Calle Mayor, 14")},
                          {QStringLiteral("cp"), QStringLiteral("46001")},
                          {QStringLiteral("provincia"), QStringLiteral("Valencia")},
                          {QStringLiteral("poblacion"), QStringLiteral("Valencia")},
                          {QStringLiteral("email"), QStringLiteral("hola@cafeteriabrisa.es")},
                          {QStringLiteral("telefono"), QStringLiteral("963 123 456")},
                          {QStringLiteral("web"), QStringLiteral("www.cafeteriabrisa.es")},
                          {QStringLiteral("tiene_logo"), tieneLogo}}});
    }

    // Draws a 360×180 logo and saves it as logos/Logo_<id>.jpg under the documents folder, the
    // path the logo test expects the engine to look in.
    void Logo(int empresa)
    {
        QImage logo(360, 180, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x2e, 0x6b, 0x4f));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(10, 10, 340, 160), 30, 30);
        p.setPen(Qt::white);
        QFont fuente(QStringLiteral("DejaVu Sans"), 48, QFont::Bold);
        p.setFont(fuente);
        p.drawText(QRectF(10, 10, 340, 160), Qt::AlignCenter, QStringLiteral("Brisa"));
        p.end();
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on after a failed save.
        ASSERT_TRUE(logo.save(Parametros.Rutas.Documentos + QStringLiteral("logos/Logo_%1.jpg").arg(empresa), "JPG"));
    }

    // A sales invoice as the document engine leaves it saved: 2 units of
    // coffee and 4 cups at 21 % (the cups with 10 % off), 3 loaves at 10 %,
    // and two receipts.
    int FacturaGuardada(int empresa)
    {
        // Every amount is stored as finished comma-decimal text; nothing here is computed by the
        // document.
        TQorConnection *c = Conexion();
        const QDate desde(2020, 1, 1), hasta(2030, 12, 31);
        // Inserts a tax rate for one band slot, valid across a wide range of years around the
        // invoice date, and returns its id.
        auto impuesto = [&](int slot, const char *cantidad) {
            return Insertar(c, QStringLiteral("tipo_impuestos"),
                            {{{QStringLiteral("ref_tipoporcen"), slot}, {QStringLiteral("cantidad"), QLatin1String(cantidad)},
                              {QStringLiteral("desdefecha"), desde}, {QStringLiteral("hastafecha"), hasta}}});
        };
        // Band 3 is 21 % and band 2 is 10 %. Band 1 gets no rate, which the header check expects
        // to print as an empty percentage.
        const int iva21 = impuesto(3, "21,00");
        const int iva10 = impuesto(2, "10,00");
        const int efectivo = Insertar(c, QStringLiteral("tipo_pagos"), {{{QStringLiteral("descripcion"), QStringLiteral("EFECTIVO")}}});
        const int tarjeta = Insertar(c, QStringLiteral("tipo_pagos"), {{{QStringLiteral("descripcion"), QStringLiteral("TARJETA")}}});
        // The stored totals add up as follows. Band 3: base 25,00 + 24,30 = 49,30, tax 5,25 + 5,10
        // = 10,35, total 59,65. Band 2 is the bread alone: 7,20, 0,72 and 7,92. Grand totals:
        // 56,50, 11,07 and 67,57; of that, 50,00 has been collected, leaving 17,57. The customer
        // id 8 has no row in the customers table.
        const int id = Insertar(
            c, QStringLiteral("facturas"),
            {{{QStringLiteral("ref_empresa"), empresa},
              {QStringLiteral("ref_cliente"), 8},
              {QStringLiteral("codigo"), QStringLiteral("FV24/000123")},
              {QStringLiteral("fecha"), kFecha},
              {QStringLiteral("hora"), QStringLiteral("10:30")},
              {QStringLiteral("descripcion_cabecera"), QStringLiteral("Pedido para la oficina de la calle Colón")},
              {QStringLiteral("cliente_nombre"), QStringLiteral("Talleres Martínez S.L.")},
              {QStringLiteral("cliente_nif"), QStringLiteral("B98765432")},
              {QStringLiteral("cliente_direccion"), QStringLiteral("Avenida del Puerto, 221")},
              {QStringLiteral("cliente_poblacion"), QStringLiteral("Torrent")},
              {QStringLiteral("cliente_cp"), QStringLiteral("46900")},
              {QStringLiteral("cliente_provincia"), QStringLiteral("Valencia")},
              {QStringLiteral("cliente_telefonos"), QStringLiteral("961 555 010")},
              {QStringLiteral("importe_bruto"), QStringLiteral("56,50")},
              {QStringLiteral("importe_bruto2"), QStringLiteral("7,20")},
              {QStringLiteral("importe_bruto3"), QStringLiteral("49,30")},
              {QStringLiteral("importe_iva"), QStringLiteral("11,07")},
              {QStringLiteral("importe_iva2"), QStringLiteral("0,72")},
              {QStringLiteral("importe_iva3"), QStringLiteral("10,35")},
              {QStringLiteral("importe_neto"), QStringLiteral("67,57")},
              {QStringLiteral("importe_neto2"), QStringLiteral("7,92")},
              {QStringLiteral("importe_neto3"), QStringLiteral("59,65")},
              {QStringLiteral("importe_cobrado"), QStringLiteral("50,00")},
              {QStringLiteral("importe_pendiente_cobrar"), QStringLiteral("17,57")},
              {QStringLiteral("ref_impuesto2"), iva10},
              {QStringLiteral("ref_impuesto3"), iva21}}});
        // A line's band follows from its rate text. Only exactly "21,00" counts as the general
        // band; any other rate goes to the 10 % band and slot 2.
        auto linea = [&](const char *codigo, const char *descripcion, const char *cantidad, const char *precio,
                         const char *dto, const char *porcentaje, const char *base, const char *iva, const char *neto) {
            const bool general = QLatin1String(porcentaje) == QLatin1String("21,00");
            Insertar(c, QStringLiteral("facturas_lineas"),
                     {{{QStringLiteral("ref_cabecera"), id},
                       {QStringLiteral("ref_impuesto"), general ? iva21 : iva10},
                       {QStringLiteral("ref_tipoporcen"), general ? 3 : 2},
                       {QStringLiteral("codigo"), QString::fromUtf8(codigo)},
                       {QStringLiteral("descripcion"), QString::fromUtf8(descripcion)},
                       {QStringLiteral("cantidad"), QLatin1String(cantidad)},
                       {QStringLiteral("importe_unidad"), QLatin1String(precio)},
                       {QStringLiteral("descuento"), QLatin1String(dto)},
                       {QStringLiteral("porcentaje_impuesto"), QLatin1String(porcentaje)},
                       {QStringLiteral("importe_base"), QLatin1String(base)},
                       {QStringLiteral("importe_iva"), QLatin1String(iva)},
                       {QStringLiteral("importe_neto"), QLatin1String(neto)}}});
        };
        // Coffee: 2 × 12,50 = 25,00, plus 21 % tax of 5,25, gives 30,25.
        linea("CAF-001", "Café molido de tueste natural, 1 kg", "2,00", "12,50", "0,00", "21,00", "25,00", "5,25", "30,25");
        linea("PAN-002", "Pan de centeno artesano", "3,00", "2,40", "0,00", "10,00", "7,20", "0,72", "7,92");
        // Cups: 4 × 6,75 = 27,00, less 10 %, gives a base of 24,30. The 21 % tax on that is 5,103,
        // stored as 5,10, for a net of 29,40.
        linea("TAZ-004", "Taza de cerámica esmaltada", "4,00", "6,75", "10,00", "21,00", "24,30", "5,10", "29,40");
        // Inserts one receipt against the invoice with a date, a payment-method id, an amount and
        // a concept.
        auto recibo = [&](const QDate &fecha, int tipo, const char *importe, const char *concepto) {
            Insertar(c, QStringLiteral("facturas_recibos"),
                     {{{QStringLiteral("ref_cabecera"), id},
                       {QStringLiteral("fecha"), fecha},
                       {QStringLiteral("ref_tipo_pago"), tipo},
                       {QStringLiteral("importe"), QLatin1String(importe)},
                       {QStringLiteral("concepto"), QString::fromUtf8(concepto)}}});
        };
        // 30,00 + 20,00 = 50,00, which matches importe_cobrado; the second receipt is dated twelve
        // days after the first.
        recibo(kFecha, efectivo, "30,00", "Entrega a cuenta");
        recibo(kFecha.addDays(12), tarjeta, "20,00", "Segundo pago");
        return id;
    }

    // The invoice with that id read back into a document object, as the
    // edit screen holds it: header, lines and receipts.
    std::unique_ptr<TQorGMaestroDetalle> Cargar(int id)
    {
        // The header is loaded through a query with a bound id, as the edit screen loads it.
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc->SConsulta = QStringLiteral("SELECT * FROM facturas WHERE id = :id");
        doc->ValoresConsulta = {{QStringLiteral("id"), id}};
        // EXPECT rather than ASSERT, because this helper returns a value; a failed load still
        // returns the document, and the later checks report the failure.
        EXPECT_TRUE(doc->CargarCamposDesdeConsulta());
        // The customer's e-mail is not stored on the document: the document
        // takes it from the customer's record.
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_Mail, QStringLiteral("compras@talleresmartinez.es"));
        // Recalculation is turned off so that the stored totals, not recomputed ones, are what
        // reach the print.
        doc->AsignarCalcularBeforePost(false);
        doc->AsignarRecalcularTotales(false);
        const QVariantMap valores{{QStringLiteral("id"), id}};
        // Lines and receipts of this invoice only, ordered by id, so the print tables follow that
        // order.
        doc->CargarTablaEnMemoriaDesdeConsulta(
            doc->Datos().Lineas, QStringLiteral("SELECT * FROM facturas_lineas WHERE ref_cabecera = :id ORDER BY id"), -1, valores);
        doc->CargarTablaEnMemoriaDesdeConsulta(
            doc->Datos().Recibos, QStringLiteral("SELECT * FROM facturas_recibos WHERE ref_cabecera = :id ORDER BY id"), -1,
            valores);
        return doc;
    }

    // Reads the current row of the engine's header table, which holds a single row after
    // preparation.
    QString Cab(const char *campo) { return motor->DMImpresos->CabMaestroDetalle->FieldByName(QLatin1String(campo)).AsString(); }

    // The engine and every document keep a pointer to Parametros, so it must outlive them; as a
    // member declared before the engine, it does.
    TQorParametros Parametros;
    std::unique_ptr<TQorImpresos> motor;
};

// Prepares the print from the attached document without naming a record (-1), then checks the
// header field by field.
TEST_P(ImpresoDocumento, CadaCampoDeLaCabeceraSaleDeLaFacturaGuardada)
{
    const int empresa = Empresa(QStringLiteral("Cafetería Brisa"), QStringLiteral("Brisa Café y Pan S.L."), 0);
    auto doc = Cargar(FacturaGuardada(empresa));
    motor->AsociarObjeto(doc.get());
    ASSERT_TRUE(PrepararImpresoDocumento(*motor, -1)) << motor->Errores.join(QLatin1Char('\n')).toStdString();

    TQorMemTable *cab = motor->DMImpresos->CabMaestroDetalle;
    // Exactly one header row, so Cab cannot read a stale row.
    ASSERT_EQ(cab->RecordCount(), 1);
    EXPECT_EQ(cab->FieldByName(QStringLiteral("id")).AsInteger(), doc->IId.IValor);
    EXPECT_EQ(cab->FieldByName(QStringLiteral("ref_empresa")).AsInteger(), empresa);
    EXPECT_EQ(cab->FieldByName(QStringLiteral("fecha")).AsDate(), kFecha);
    // Expected text for each header field. Band 1 has neither a rate nor amounts, the band 0
    // amounts are zero, and an empty discount or retention prints as "0,00".
    const struct {
        const char *campo;
        const char *valor;
    } casos[] = {
        {"empresa_nombre", "Brisa Café y Pan S.L."},   // the fiscal name when there is one
        {"empresa_nif", "B12345678"},
        {"empresa_direccion", "Calle Mayor, 14"},
        {"empresa_cp", "46001"},
        {"empresa_provincia", "Valencia"},
        {"empresa_poblacion", "Valencia"},
        {"empresa_email", "hola@cafeteriabrisa.es"},
        {"empresa_telefono", "963 123 456"},
        {"empresa_web", "www.cafeteriabrisa.es"},
        {"cliente_nombre", "Talleres Martínez S.L."},
        {"cliente_nif", "B98765432"},
        {"cliente_direccion", "Avenida del Puerto, 221"},
        {"cliente_cp", "46900"},
        {"cliente_provincia", "Valencia"},
        {"cliente_poblacion", "Torrent"},
        {"cliente_email", "compras@talleresmartinez.es"},
        {"cliente_telefono", "961 555 010"},
        {"codigo", "FV24/000123"},
        {"hora", "10:30"},
        {"descripcion_cabecera", "Pedido para la oficina de la calle Colón"},
        {"descripcion_impuesto", "IVA"},
        {"simbolo_moneda", "€"},
        {"porcentaje_descuento", "0,00"},
        {"importe_descuento", "0,00"},
        {"importe_base", "56,50"},
        {"importe_base0", "0,00"},
        {"importe_base1", "0,00"},
        {"importe_base2", "7,20"},
        {"importe_base3", "49,30"},
        {"porcentaje_impuesto1", ""},   // no rate in that band
        {"porcentaje_impuesto2", "10,00"},
        {"porcentaje_impuesto3", "21,00"},
        {"importe_iva", "11,07"},
        {"importe_iva1", "0,00"},
        {"importe_iva2", "0,72"},
        {"importe_iva3", "10,35"},
        {"porcentaje_retencion", "0,00"},
        {"importe_retencion", "0,00"},
        {"importe_neto", "67,57"},
        {"importe_neto0", "0,00"},
        {"importe_neto2", "7,92"},
        {"importe_neto3", "59,65"},
        {"importe_pendiente_cobrar", "17,57"},
        {"importe_cobrado", "50,00"},
    };
    // The field name is streamed into the message so that a failure says which field differed.
    for (const auto &caso : casos)
        EXPECT_EQ(Cab(caso.campo), QString::fromUtf8(caso.valor)) << caso.campo;

    // The e-mail data and the file name come from the same document.
    EXPECT_EQ(motor->DatosEMail.Ref_Empresa, empresa);
    EXPECT_EQ(motor->DatosEMail.Ref_Cliente, 8);
    EXPECT_EQ(motor->DatosEMail.Numero_Documento, QStringLiteral("FV24/000123"));
    EXPECT_EQ(motor->DatosEMail.Fecha_Documento.date(), kFecha);
    // The file name is the document code with its slash turned into an underscore, between a FACV_
    // prefix and a .PDF suffix: FV24/000123 gives FACV_FV24_000123.PDF.
    EXPECT_EQ(motor->SNombreFichero, QStringLiteral("FACV_FV24_000123.PDF"));

    // Receipts carry their payment method's name.
    TQorMemTable *rec = motor->DMImpresos->RecMaestroDetalle;
    // Receipts are checked in id order; each one is expected to carry the name of its payment
    // method.
    ASSERT_EQ(rec->RecordCount(), 2);
    rec->First();
    EXPECT_EQ(rec->FieldByName(QStringLiteral("forma_de_pago")).AsString(), QStringLiteral("EFECTIVO"));
    EXPECT_EQ(rec->FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("30,00"));
    EXPECT_EQ(rec->FieldByName(QStringLiteral("fecha")).AsDate(), kFecha);
    rec->Next();
    EXPECT_EQ(rec->FieldByName(QStringLiteral("forma_de_pago")).AsString(), QStringLiteral("TARJETA"));
    EXPECT_EQ(rec->FieldByName(QStringLiteral("concepto")).AsString(), QStringLiteral("Segundo pago"));
    // numero_documento stays empty for receipts taken on a stored invoice.
    EXPECT_TRUE(rec->FieldByName(QStringLiteral("numero_documento")).AsString().isEmpty());
}

TEST_P(ImpresoDocumento, SinFilaDeEmpresaSoloCambiaElNombreYSinNombreFiscalVaElComercial)
{
    // A fiscal name of three spaces should count as no fiscal name, so the trade name prints
    // instead.
    const int empresa = Empresa(QStringLiteral("Cafetería Brisa"), QStringLiteral("   "), 0);
    // Second round: an id 50 past the real company has no row, so the company name changes to a
    // marker and the NIF comes out empty, while the customer name still prints.
    for (const auto &[ref, nombre] : {std::pair{empresa, "Cafetería Brisa"}, std::pair{empresa + 50, "EMPRESA NO ENCONTRADA"}}) {
        TQorGMaestroDetalle doc(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, ref);
        doc.AsignarValor(&TQorDatosMaestroDetalle::SCliente_Nombre, QStringLiteral("Cliente de mostrador"));
        // The header table is emptied between rounds so that Cab reads this round's row.
        motor->DMImpresos->CabMaestroDetalle->EmptyDataSet();
        motor->AsociarObjeto(&doc);
        ASSERT_TRUE(PrepararImpresoDocumento(*motor, -1)) << nombre;
        EXPECT_EQ(Cab("empresa_nombre"), QString::fromUtf8(nombre));
        EXPECT_EQ(Cab("cliente_nombre"), QStringLiteral("Cliente de mostrador"));
        EXPECT_EQ(Cab("empresa_nif"), ref == empresa ? QStringLiteral("B12345678") : QString());
    }
}

TEST_P(ImpresoDocumento, ElLogoEsElDeLaEmpresaYSoloCuandoLoTieneYExisteSuFichero)
{
    // Three cases: logo flag and file, logo flag without a file, and a file without the flag. Only
    // the first must get an image.
    const int conLogo = Empresa(QStringLiteral("Con logo"), QString(), 1);
    const int sinFichero = Empresa(QStringLiteral("Logo borrado"), QString(), 1);
    const int sinMarca = Empresa(QStringLiteral("Sin logo"), QString(), 0);
    Logo(conLogo);
    Logo(sinMarca);   // a file alone does not make the company print it
    for (const auto &[empresa, conImagen] : {std::pair{conLogo, true}, std::pair{sinFichero, false}, std::pair{sinMarca, false}}) {
        SCOPED_TRACE(empresa);
        // A fresh engine for each company, so no template copy or image carries over from the
        // previous round.
        TQorImpresos m(nullptr, &Parametros);
        m.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
        TQorGMaestroDetalle doc(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, empresa);
        m.AsociarObjeto(&doc);
        ASSERT_TRUE(PrepararImpresoDocumento(m, -1));
        EXPECT_TRUE(m.Errores.isEmpty());
        // Each company prints from its own copy of the template.
        EXPECT_TRUE(QFile::exists(Parametros.Rutas.Listados + QStringLiteral("%1_factura_venta.xml").arg(empresa)));
        // The Logotipo image element must be present in every case; only whether it holds pixels
        // differs.
        TQorImagenInforme *logo = m.DMImpresos->frxImpreso.BuscarImagen(QStringLiteral("Logotipo"));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(!logo->Imagen.isNull(), conImagen);
    }
}

TEST_P(ImpresoDocumento, UnaLineaDeTextoSoloLlevaSuDescripcionYLasPosicionesVuelven)
{
    auto doc = Cargar(FacturaGuardada(Empresa(QStringLiteral("Brisa"), QString(), 0)));
    TQorMemTable &lineas = *doc->Datos().Lineas;
    lineas.Append();
    // A line coded "###" is a text line. Only its description may print, even though a quantity
    // and a net amount were set on it.
    lineas.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("###"));
    lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Entregado en mano"));
    lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1,00"));
    lineas.FieldByName(QStringLiteral("importe_neto")).SetAsString(QStringLiteral("9,99"));
    lineas.Post();
    // Both cursors are moved to row 2 before printing, so the test can check afterwards that they
    // were put back.
    lineas.SetRecNo(2);
    doc->Datos().Recibos->SetRecNo(2);
    const int lineaActual = lineas.FieldByName(QStringLiteral("id")).AsInteger();

    motor->AsociarObjeto(doc.get());
    ASSERT_TRUE(PrepararImpresoDocumento(*motor, -1));
    TQorMemTable *lin = motor->DMImpresos->LinMaestroDetalle;
    // The three stored lines plus the text line, with the text line last.
    ASSERT_EQ(lin->RecordCount(), 4);
    lin->Last();
    EXPECT_EQ(lin->FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("Entregado en mano"));
    for (const char *campo : {"codigo", "cantidad", "importe_unidad", "descuento", "porcentaje_impuesto", "importe_base",
                              "importe_iva", "importe_neto"})
        EXPECT_TRUE(lin->FieldByName(QLatin1String(campo)).AsString().isEmpty()) << campo;
    lin->First();
    EXPECT_EQ(lin->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("CAF-001"));
    EXPECT_EQ(lin->FieldByName(QStringLiteral("importe_neto")).AsString(), QStringLiteral("30,25"));

    // The edit screen stands where it stood.
    EXPECT_EQ(lineas.RecNo(), 2);
    EXPECT_EQ(lineas.FieldByName(QStringLiteral("id")).AsInteger(), lineaActual);
    EXPECT_EQ(doc->Datos().Recibos->RecNo(), 2);
}

TEST_P(ImpresoDocumento, SinRegistroOSinDocumentoLoDiceEnMensajes)
{
    // 0 means no record was given, and 4711 is an id that no invoice has; each case must leave
    // exactly one message.
    EXPECT_FALSE(PrepararImpresoDocumento(*motor, 0));
    EXPECT_EQ(motor->Mensajes, QStringList{QStringLiteral("No se ha especificado nignún registro a imprimir")});
    motor->Mensajes.clear();
    EXPECT_FALSE(PrepararImpresoDocumento(*motor, 4711));
    EXPECT_EQ(motor->Mensajes, QStringList{QStringLiteral("No se ha encontrado el registro con identificador 4711")});
    // A failed lookup leaves the engine holding no document.
    EXPECT_EQ(motor->MaestroDetalle, nullptr);
    // Attached, something that is not a document counts as nothing attached.
    TQorMemTable otraCosa;
    // An attached object that is not a document is treated as nothing attached, giving the
    // no-record message.
    motor->AsociarObjeto(&otraCosa);
    motor->Mensajes.clear();
    EXPECT_FALSE(PrepararImpresoDocumento(*motor, -1));
    EXPECT_EQ(motor->Mensajes, QStringList{QStringLiteral("No se ha especificado nignún registro a imprimir")});
}

TEST_P(ImpresoDocumento, UnaFacturaGuardadaSaleEnPdfConEmpresaClienteLineasBandasYTotales)
{
    const int empresa = Empresa(QStringLiteral("Cafetería Brisa"), QStringLiteral("Brisa Café y Pan S.L."), 1);
    Logo(empresa);
    auto doc = Cargar(FacturaGuardada(empresa));
    motor->AsociarObjeto(doc.get());
    // The full path to a PDF: the logo is on disk and flagged, and the file is written into the
    // test folder.
    motor->SRutaDestinoFicheros = Carpeta();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar))
        << (motor->Errores + motor->Mensajes).join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(motor->ListaFicherosGenerados.size(), 1);
    const QString pdf = motor->ListaFicherosGenerados.first().RutaFichero;
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("FACV_FV24_000123.PDF")));

    // -layout keeps columns on one line, so each figure stays one unbroken piece of text; "-"
    // sends the text to standard output.
    const QString texto = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList esperados{
        QStringLiteral("FACTURA"), QStringLiteral("Brisa Café y Pan S.L."), QStringLiteral("B12345678"),
        QStringLiteral("Calle Mayor, 14"), QStringLiteral("Talleres Martínez S.L."), QStringLiteral("B98765432"),
        QStringLiteral("Avenida del Puerto, 221"), QStringLiteral("FV24/000123"), QStringLiteral("03/06/2024"),
        // every line
        QStringLiteral("Café molido de tueste natural, 1 kg"), QStringLiteral("12,50"), QStringLiteral("25,00"),
        QStringLiteral("Pan de centeno artesano"), QStringLiteral("2,40"),
        QStringLiteral("Taza de cerámica esmaltada"), QStringLiteral("6,75"), QStringLiteral("24,30"),
        // each tax band: base, rate, tax and total
        QStringLiteral("49,30"), QStringLiteral("21,00"), QStringLiteral("10,35"), QStringLiteral("59,65"),
        QStringLiteral("7,20"), QStringLiteral("10,00"), QStringLiteral("0,72"),
        // totals and receipts
        QStringLiteral("56,50"), QStringLiteral("11,07"), QStringLiteral("67,57 €"), QStringLiteral("EFECTIVO"),
        QStringLiteral("TARJETA"), QStringLiteral("17,57")};
    for (const QString &esperado : esperados)
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // Empty bands and a discount or retention of nothing are not printed.
    EXPECT_FALSE(texto.contains(QStringLiteral("Descuento")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Retención")));

    // The first page as a picture, for a person to look at.
    const QString png = QStringLiteral(CORVENA_CARPETA_ARTEFACTOS "/factura_venta_%1").arg(QString::fromStdString(GetParam()));
    // -singlefile writes only the first page, and pdftoppm adds the .png suffix to the given name.
    Ejecutar(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                          QStringLiteral("-singlefile"), pdf, png});
    EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
}

TEST_P(ImpresoDocumento, UnaFacturaGuardadaSeImprimePorSuIdentificador)
{
    const int empresa = Empresa(QStringLiteral("Cafetería Brisa"), QStringLiteral("Brisa Café y Pan S.L."), 0);
    const int id = FacturaGuardada(empresa);
    // Printing by id rather than from an attached object: the engine loads the invoice itself and
    // drops it afterwards.
    motor->AddIdRegistro(id);
    motor->SRutaDestinoFicheros = Carpeta();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar))
        << (motor->Errores + motor->Mensajes).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(motor->MaestroDetalle, nullptr);   // the document loaded for printing is gone
    EXPECT_EQ(Cab("codigo"), QStringLiteral("FV24/000123"));
    EXPECT_EQ(Cab("importe_neto3"), QStringLiteral("59,65"));
    // The print tables still hold the loaded invoice after the document is gone: three lines and
    // two receipts.
    EXPECT_EQ(motor->DMImpresos->LinMaestroDetalle->RecordCount(), 3);
    EXPECT_EQ(motor->DMImpresos->RecMaestroDetalle->RecordCount(), 2);
    ASSERT_EQ(motor->ListaFicherosGenerados.size(), 1);
    const QString pdf = motor->ListaFicherosGenerados.first().RutaFichero;
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("FACV_FV24_000123.PDF")));
    const QString texto = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *esperado : {"Brisa Café y Pan S.L.", "Talleres Martínez S.L.", "Pan de centeno artesano",
                                 "Taza de cerámica esmaltada", "67,57", "TARJETA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Printing leaves no lock behind on the document.
    TQorQuery q(Conexion());
    // The test relies on EjecutaOpen returning false when the locks table has no row.
    EXPECT_FALSE(q.EjecutaOpen(QStringLiteral("SELECT id FROM bloqueos")));
}

// The company's invoice footer (bank details, thanks) reaches a new invoice
// and prints at the foot of its page; a company without a web address or
// e-mail prints no stray separator.
TEST_P(ImpresoDocumento, ElPieDeLaEmpresaSaleAlPieDeUnaFacturaNueva)
{
    // A two-line invoice footer. The delivery-note footer is set as well, so the invoice must pick
    // its own footer.
    const QString pie = QStringLiteral("Transferencia a IBAN ES91 2100 0418 4502 0005 1332\nGracias por su compra");
    const int empresa = Insertar(Conexion(), QStringLiteral("empresas"),
                                 {{{QStringLiteral("nombre"), QStringLiteral("Cafetería Brisa")},
                                   {QStringLiteral("dni"), QStringLiteral("B12345678")},
                                   {QStringLiteral("direccion"), QStringLiteral("Calle Mayor, 14")},
                                   {QStringLiteral("poblacion"), QStringLiteral("Valencia")},
                                   {QStringLiteral("telefono"), QStringLiteral("963 123 456")},
                                   {QStringLiteral("pie_facturas"), pie},
                                   {QStringLiteral("pie_albaranes"), QStringLiteral("Firma del cliente")}}});
    // A new, unsaved document: AsignarEmpresaYDecimales is the step that copies the company's
    // invoice footer into SDescripcion_Pie.
    TQorGMaestroDetalle doc(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    doc.InicializarValores();
    doc.AsignarEmpresaYDecimales(empresa);
    EXPECT_EQ(doc.Datos().SDescripcion_Pie.SValor, pie);
    doc.AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QStringLiteral("FV26/000001"));
    doc.AsignarValor(&TQorDatosMaestroDetalle::SCliente_Nombre, QStringLiteral("Talleres Martínez S.L."));
    motor->AsociarObjeto(&doc);
    motor->SRutaDestinoFicheros = Carpeta();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar))
        << (motor->Errores + motor->Mensajes).join(QLatin1Char('\n')).toStdString();
    // The company has no web address or e-mail, so the contact line is the phone alone, and the
    // data line joins name, NIF and address with " · ".
    EXPECT_EQ(Cab("empresa_contacto"), QStringLiteral("Tel. 963 123 456"));
    EXPECT_EQ(Cab("empresa_datos"), QStringLiteral("Cafetería Brisa · NIF B12345678 · Calle Mayor, 14, Valencia"));
    ASSERT_EQ(motor->ListaFicherosGenerados.size(), 1);
    const QString pdf = motor->ListaFicherosGenerados.first().RutaFichero;
    const QString texto = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Keeps only the non-empty trimmed lines and drops the form feeds that pdftotext writes
    // between pages.
    QStringList lineas;
    for (const QString &linea : texto.split(QLatin1Char('\n')))
        if (!linea.trimmed().isEmpty() && linea.trimmed() != QStringLiteral("\f"))
            lineas << linea.trimmed();
    // The page ends with the footer's two lines, then the company's two.
    ASSERT_GE(lineas.size(), 4) << texto.toStdString();
    // The last four printed lines must be the two footer lines, followed by the company data line
    // and the contact line.
    EXPECT_EQ(lineas.mid(lineas.size() - 4),
              (QStringList{QStringLiteral("Transferencia a IBAN ES91 2100 0418 4502 0005 1332"),
                           QStringLiteral("Gracias por su compra"),
                           QStringLiteral("Cafetería Brisa · NIF B12345678 · Calle Mayor, 14, Valencia"),
                           QStringLiteral("Tel. 963 123 456")}))
        << texto.toStdString();
    // No line may start or end with the separator, or hold two separators with only blanks between
    // them; either would mean an empty part was joined.
    for (const QString &linea : lineas)
        EXPECT_FALSE(linea.startsWith(QStringLiteral("·")) || linea.endsWith(QStringLiteral("·")) ||
                     linea.contains(QStringLiteral("·  ·")) || linea.contains(QStringLiteral("· ·")))
            << linea.toStdString();
    // Writes a first-page picture for inspection; unlike the earlier test, nothing checks that the
    // file exists.
    const QString png = QStringLiteral(CORVENA_CARPETA_ARTEFACTOS "/factura_pie_%1").arg(QString::fromStdString(GetParam()));
    Ejecutar(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                          QStringLiteral("-singlefile"), pdf, png});

    // A document without a footer text leaves no room for it.
    doc.AsignarValor(&TQorDatosMaestroDetalle::SDescripcion_Pie, QString());
    ASSERT_TRUE(PrepararImpresoDocumento(*motor, -1));
    EXPECT_FALSE(motor->DMImpresos->frxImpreso.BuscarBanda(QStringLiteral("BPieDocumento"))->Visible);
}

// A receipt taken on a new invoice before its first save: the invoice printed
// from the database after the save shows the concept with the number under
// "COBROS", and a concept the user changed as typed.
TEST_P(ImpresoDocumento, ElCobroTomadoAntesDeGuardarSeImprimeConElNumero)
{
    // Creates the full schema, because saving writes to more tables than SetUp created.
    CrearEsquema();   // everything the save writes to
    const int empresa = Empresa(QStringLiteral("Cafetería Brisa"), QStringLiteral("Brisa Café y Pan S.L."), 0);
    // The company and user ids are set on the parameters before the document is built and saved.
    Parametros.idEmpresa = empresa;
    Parametros.idUsuario = 1;
    TQorGMaestroDetalle doc(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    doc.InicializarValores();
    doc.AsignarEmpresaYDecimales(empresa);
    doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFecha);
    doc.AsignarValor(&TQorDatosMaestroDetalle::SCliente_Nombre, QStringLiteral("Talleres Martínez S.L."));
    TQorMemTable &lineas = *doc.Datos().Lineas;
    lineas.Append();
    lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Café solo"));
    lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2"));
    lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10,00"));
    lineas.Post();
    // The first receipt's concept is proposed from the code the document holds before saving. The
    // second receipt's concept is one the user typed and must print exactly as written.
    for (const auto &[importe, concepto] :
         {std::pair{"12,00", ConceptoReciboPropuesto(TQorTipoMaestroDetalle::wvMDFacturaVenta, doc.Datos().SCodigo.SValor)},
          std::pair{"8,00", QStringLiteral("Señal de la reserva")}}) {
        TQorDatosRecibo recibo;
        recibo.Fecha = QDateTime(kFecha, QTime(12, 0));
        recibo.Importe = QLatin1String(importe);
        recibo.Concepto = concepto;
        recibo.Cobrado = 1;
        // Each receipt is added to the unsaved document; the document's messages explain a
        // refusal.
        ASSERT_TRUE(doc.InsertaModificaRecibo(recibo)) << doc.Mensajes.join(QLatin1Char('\n')).toStdString();
    }
    // Saving assigns the final code, and the printed concept of the first receipt must carry that
    // code.
    ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    const QString codigo = doc.Datos().SCodigo.SValor.trimmed();
    ASSERT_FALSE(codigo.isEmpty());

    // The invoice is printed by its new id, so it is read back from the database rather than from
    // this object.
    motor->AddIdRegistro(doc.IId.IValor);
    motor->SRutaDestinoFicheros = Carpeta();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar))
        << (motor->Errores + motor->Mensajes).join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(motor->ListaFicherosGenerados.size(), 1);
    const QString texto = Ejecutar(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), motor->ListaFicherosGenerados.first().RutaFichero,
                                    QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("COBROS"))) << texto.toStdString();
    // The proposed concept is expected to print as "Cobro de Factura Nº " followed by the saved
    // code.
    EXPECT_TRUE(texto.contains(QStringLiteral("Cobro de Factura Nº ") + codigo)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Señal de la reserva"))) << texto.toStdString();
}

// --- party lines ---------------------------------------------------------------------

// A company and a customer: every value, or without province, NIF and
// telephone (the postcode and town stay).
struct Partes {
    const char *caso;
    bool completas;
};
// Two variants: every value present, or no NIF, province and telephone.
const Partes kPartes[] = {{"con todos los datos", true}, {"sin provincia, NIF ni teléfono", false}};

// One shipped template with its print kind and the kind of document that fills it.
struct PlantillaDocumento {
    const char *plantilla;
    TQorTipoImpreso impreso;
    TQorTipoMaestroDetalle documento;
    bool conCliente;   // the stock movement prints no customer
};
// One entry for each template copied in SetUp.
const PlantillaDocumento kPlantillas[] = {
    {"factura_venta.xml", TQorTipoImpreso::wvTI_FacturaVenta, TQorTipoMaestroDetalle::wvMDFacturaVenta, true},
    {"albaran_venta.xml", TQorTipoImpreso::wvTI_AlbaranVenta, TQorTipoMaestroDetalle::wvMDAlbaranVenta, true},
    {"presupuesto.xml", TQorTipoImpreso::wvTI_Presupuesto, TQorTipoMaestroDetalle::wvMDPresupuesto, true},
    {"movimiento_almacen.xml", TQorTipoImpreso::wvTI_Movimiento_Almacenes,
     TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes, false},
};

// Prints new documents of each template kind through fresh engines, reusing the base fixture's
// folders and parameters.
class LineasDePartes : public ImpresoDocumento {
protected:
    int EmpresaDe(const Partes &partes)
    {
        // An empty QString stands in for each missing value, so those columns are stored as empty
        // strings.
        const QString vacio;
        return Insertar(Conexion(), QStringLiteral("empresas"),
                        {{{QStringLiteral("nombre"), QStringLiteral("Cafetería Brisa")},
                          {QStringLiteral("dni"), partes.completas ? QStringLiteral("B12345678") : vacio},
                          {QStringLiteral("direccion"), QStringLiteral("Calle Mayor, 14")},
                          {QStringLiteral("cp"), QStringLiteral("46001")},
                          {QStringLiteral("provincia"), partes.completas ? QStringLiteral("Valencia") : vacio},
                          {QStringLiteral("poblacion"), QStringLiteral("Valencia")},
                          {QStringLiteral("telefono"), partes.completas ? QStringLiteral("963 123 456") : vacio}}});
    }

    // A new document of that kind for the customer, as the edit screen holds it.
    std::unique_ptr<TQorGMaestroDetalle> Documento(const PlantillaDocumento &p, int empresa, const Partes &partes)
    {
        // The customer's name, address, postcode and town are fixed; only the province and NIF
        // follow the variant.
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, p.documento);
        doc->InicializarValores();
        doc->AsignarEmpresaYDecimales(empresa);
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QStringLiteral("D26/000007"));
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_Nombre, QStringLiteral("Bodegas Ruiz"));
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_Direccion, QStringLiteral("Calle Portales, 3"));
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_CP, QStringLiteral("26002"));
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_Poblacion, QStringLiteral("Logroño"));
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_Provincia,
                          partes.completas ? QStringLiteral("La Rioja") : QString());
        doc->AsignarValor(&TQorDatosMaestroDetalle::SCliente_NIF, partes.completas ? QStringLiteral("B26123456") : QString());
        return doc;
    }

    // The document saved to PDF as a user saves it, read back as text.
    QString TextoImpreso(const PlantillaDocumento &p, TQorGMaestroDetalle &doc)
    {
        // A fresh engine per call, set to the template's print kind. It returns empty text unless
        // exactly one file came out, so the caller's checks then fail.
        TQorImpresos m(nullptr, &Parametros);
        m.TTipoImpreso = p.impreso;
        m.AsociarObjeto(&doc);
        m.SRutaDestinoFicheros = Carpeta();
        EXPECT_TRUE(m.Ejecutar(TQorAccionImpreso::wvAI_Guardar)) << (m.Errores + m.Mensajes).join(QLatin1Char('\n')).toStdString();
        if (m.ListaFicherosGenerados.size() != 1)
            return QString();
        return Ejecutar(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), m.ListaFicherosGenerados.first().RutaFichero, QStringLiteral("-")});
    }
};

// A party without province, NIF or telephone prints no empty brackets and no
// bare label; with them, every template prints them as it always did.
TEST_P(LineasDePartes, CadaPlantillaSoloRotulaLoQueTieneValor)
{
    // Each company variant is inserted once and reused for all four templates.
    for (const Partes &partes : kPartes) {
        const int empresa = EmpresaDe(partes);
        for (const PlantillaDocumento &p : kPlantillas) {
            SCOPED_TRACE(std::string(p.plantilla) + ", " + partes.caso);
            auto doc = Documento(p, empresa, partes);
            const QString texto = TextoImpreso(p, *doc);
            ASSERT_TRUE(texto.contains(QStringLiteral("Cafetería Brisa"))) << texto.toStdString();
            QStringList se_ve, no_se_ve;
            if (partes.completas) {
                // With full data, the labels print, and the province appears in brackets after the
                // postcode and town.
                se_ve << QStringLiteral("NIF: B12345678") << QStringLiteral("46001 Valencia (Valencia)")
                      << QStringLiteral("Tel. 963 123 456");
                if (p.conCliente)
                    se_ve << QStringLiteral("NIF: B26123456") << QStringLiteral("26002 Logroño (La Rioja)");
            } else {
                se_ve << QStringLiteral("46001 Valencia");
                if (p.conCliente)
                    se_ve << QStringLiteral("Calle Portales, 3") << QStringLiteral("26002 Logroño");
                // Without the optional data, no brackets and no NIF or Tel. label may appear
                // anywhere on the page, for the company or the customer.
                no_se_ve << QStringLiteral("()") << QStringLiteral("( )") << QStringLiteral("NIF") << QStringLiteral("Tel.");
            }
            for (const QString &t : se_ve)
                EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
            for (const QString &t : no_se_ve)
                EXPECT_FALSE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        }
    }
}

// A global discount or a retention prints its amount with the amount's own
// sign, once: a negative discount (a surcharge) is "-1,71 €", never "--1,71 €".
TEST_P(LineasDePartes, ElDescuentoYLaRetencionLlevanElSignoDeSuImporteUnaVez)
{
    // Two cases: a negative percentage and amount, which is a surcharge, and the same values made
    // positive.
    const int empresa = EmpresaDe(kPartes[0]);
    const struct {
        const char *porcentaje, *importe;
    } casos[] = {{"-5,00", "-1,71"}, {"5,00", "1,71"}};
    for (const PlantillaDocumento &p : kPlantillas) {
        // A stock movement has no customer and no discount or retention, so it is skipped.
        if (!p.conCliente)
            continue;   // a stock movement has no discount nor retention
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(p.plantilla) + " " + c.importe);
            auto doc = Documento(p, empresa, kPartes[0]);
            // One line, for the totals to print; the amounts as the document left them.
            doc->AsignarCalcularBeforePost(false);
            doc->AsignarRecalcularTotales(false);
            TQorMemTable &lineas = *doc->Datos().Lineas;
            lineas.Append();
            lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Menú del día"));
            lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1,00"));
            lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("34,20"));
            lineas.FieldByName(QStringLiteral("importe_base")).SetAsString(QStringLiteral("34,20"));
            lineas.Post();
            const QString porcentaje = QString::fromLatin1(c.porcentaje), importe = QString::fromLatin1(c.importe);
            doc->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, porcentaje);
            doc->AsignarValor(&TQorDatosMaestroDetalle::SImporte_Descuento, importe);
            doc->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, porcentaje);
            doc->AsignarValor(&TQorDatosMaestroDetalle::SImporte_Retencion, importe);
            const QString texto = TextoImpreso(p, *doc);
            for (const QString &rotulo : {QStringLiteral("Descuento"), QStringLiteral("Retención")}) {
                // Matches the label, the percentage, " %", any whitespace, then the amount and "
                // €", as in "Descuento -5,00 %   -1,71 €". The values are escaped because they
                // contain "-" and ",".
                const QRegularExpression fila(QStringLiteral("%1 %2 %\\s+%3 €")
                                                  .arg(rotulo, QRegularExpression::escape(porcentaje),
                                                       QRegularExpression::escape(importe)));
                EXPECT_TRUE(fila.match(texto).hasMatch()) << fila.pattern().toStdString() << "\n" << texto.toStdString();
            }
            // No doubled minus sign may appear anywhere on the page.
            EXPECT_FALSE(texto.contains(QStringLiteral("--"))) << texto.toStdString();
        }
    }
}

// The largest amounts a document holds (13 whole digits) print whole in
// every template (smaller where their box is narrow, never cut with "…"):
// the line's price and amount, the rate's band and the totals.
TEST_P(LineasDePartes, LasCifrasMayoresSeImprimenEnteras)
{
    const int empresa = EmpresaDe(kPartes[0]);
    // Base 8.264.462.809.917,35 plus 21 % tax, 1.735.537.190.082,64, gives 9.999.999.999.999,99,
    // the largest amount with 13 whole digits.
    const QString base = QStringLiteral("8.264.462.809.917,35"), iva = QStringLiteral("1.735.537.190.082,64"),
                  neto = QStringLiteral("9.999.999.999.999,99");
    for (const PlantillaDocumento &p : kPlantillas) {
        SCOPED_TRACE(p.plantilla);
        auto doc = Documento(p, empresa, kPartes[0]);
        // The figures as the document computes them (1 × base at 21 %).
        doc->AsignarCalcularBeforePost(false);
        doc->AsignarRecalcularTotales(false);
        TQorMemTable &lineas = *doc->Datos().Lineas;
        lineas.Append();
        lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Flota"));
        lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1,00"));
        for (const char *columna : {"importe_unidad", "importe_bruto", "importe_base"})
            lineas.FieldByName(QLatin1String(columna)).SetAsString(base);
        lineas.FieldByName(QStringLiteral("importe_iva")).SetAsString(iva);
        lineas.FieldByName(QStringLiteral("importe_neto")).SetAsString(neto);
        lineas.Post();
        using D = TQorDatosMaestroDetalle;
        // Header: the total and band 3 get the base, the tax and the net, and the pending amount
        // equals the net.
        for (TQorCampo D::*campo : {&D::SImporte_Bruto, &D::SImporte_Bruto3})
            doc->AsignarValor(campo, base);
        for (TQorCampo D::*campo : {&D::SImporte_Iva, &D::SImporte_Iva3})
            doc->AsignarValor(campo, iva);
        for (TQorCampo D::*campo : {&D::SImporte_Neto, &D::SImporte_Neto3, &D::SImporte_Pendiente_Cobrar})
            doc->AsignarValor(campo, neto);
        const QString texto = TextoImpreso(p, *doc);
        ASSERT_TRUE(texto.contains(QStringLiteral("Flota"))) << texto.toStdString();
        // Only the three kinds with a customer print amounts; the stock movement is checked just
        // for the line and for no truncation.
        if (p.conCliente)   // a stock movement prints no amounts
            for (const QString &cifra : {base, iva, neto})
                EXPECT_TRUE(texto.contains(cifra)) << cifra.toStdString() << "\n" << texto.toStdString();
        // U+2026 is the ellipsis character a cut-off field would show.
        EXPECT_FALSE(texto.contains(QChar(0x2026))) << texto.toStdString();
    }
}

// The template as the release before shipped it: the labels and brackets
// written around the fields, version 3.
QString PlantillaAnterior(const QString &actual)
{
    // Version 3 makes the file read as the earlier release's template.
    QString s = actual;
    s.replace(QRegularExpression(QStringLiteral(R"(<informe version="\d+")")), QStringLiteral(R"(<informe version="3")"));
    for (const char *parte : {"empresa", "cliente"}) {
        const QString p = QLatin1String(parte);
        // Each combined line field is rewritten as a label plus separate fields. The NIF line
        // becomes "NIF: " and the NIF field; the town line becomes postcode, town and province in
        // brackets, which prints "()" when the province is empty.
        s.replace(QStringLiteral(R"([CabMaestroDetalle."%1_linea_nif"])").arg(p),
                  QStringLiteral(R"(NIF: [CabMaestroDetalle."%1_nif"])").arg(p));
        s.replace(QStringLiteral(R"([CabMaestroDetalle."%1_linea_poblacion"])").arg(p),
                  QStringLiteral(R"([CabMaestroDetalle."%1_cp"] [CabMaestroDetalle."%1_poblacion"] )"
                                 R"(([CabMaestroDetalle."%1_provincia"]))")
                      .arg(p));
    }
    return s;
}

// A company's copy made by the release before and never changed is made
// again from the shipped template, so it too stops printing "()".
TEST_P(LineasDePartes, LaCopiaSinTocarDeLaVersionAnteriorSeRehace)
{
    // The variant without a province, so brackets in the old template come out empty.
    const Partes &sinDatos = kPartes[1];
    const int empresa = EmpresaDe(sinDatos);
    for (const PlantillaDocumento &p : kPlantillas) {
        if (!p.conCliente)
            continue;   // printed from the common template, no company copy
        SCOPED_TRACE(p.plantilla);
        // comun is the shared template in the listings folder; copia is the company's own copy
        // that printing produces.
        const QString comun = Parametros.Rutas.Listados + QLatin1String(p.plantilla);
        const QString copia = Parametros.Rutas.Listados + QStringLiteral("%1_").arg(empresa) + QLatin1String(p.plantilla);
        QFile enviada(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/") + QLatin1String(p.plantilla));
        ASSERT_TRUE(enviada.open(QIODevice::ReadOnly));
        const QByteArray actual = enviada.readAll();
        const QString anterior = PlantillaAnterior(QString::fromUtf8(actual));
        // The rewrite must actually change the template, or the rest of the test would prove
        // nothing.
        ASSERT_NE(anterior, QString::fromUtf8(actual));

        // The company printed with the release before: its copy is that template.
        QFile::remove(comun);
        QFile f(comun);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(anterior.toUtf8());
        f.close();
        auto doc = Documento(p, empresa, sinDatos);
        EXPECT_TRUE(TextoImpreso(p, *doc).contains(QStringLiteral("()")));

        // This release's template arrives in the listings folder.
        ASSERT_TRUE(QFile::remove(comun));
        ASSERT_TRUE(QFile::copy(enviada.fileName(), comun));
        const QString texto = TextoImpreso(p, *doc);
        EXPECT_TRUE(texto.contains(QStringLiteral("26002 Logroño"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("()"))) << texto.toStdString();
        QFile hecha(copia);
        ASSERT_TRUE(hecha.open(QIODevice::ReadOnly));
        // The rebuilt copy must match the shipped template byte for byte.
        EXPECT_EQ(hecha.readAll(), actual);
    }
}

// Each fixture's tests are instantiated with the parameters the macro supplies; LineasDePartes
// needs its own line because it is a separate fixture.
INSTANCIAR_CON_AMBOS_DRIVERS(ImpresoDocumento);
INSTANCIAR_CON_AMBOS_DRIVERS(LineasDePartes);

} // namespace
