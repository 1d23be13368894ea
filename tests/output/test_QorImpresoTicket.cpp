// Till tickets: the four tickets byte for byte at 32 and 40 columns from
// saved documents, sent through a private CUPS scheduler to a raw queue whose
// device is a socket this test listens on; the printer choice, the paper-cut
// and drawer sequences and their escapes, the party lines without their
// values, and the failures.
#include "ColaTicketDePrueba.h"
#include "PruebaBaseDatos.h"

#include "QorGMaestroDetalle.h"
#include "QorImpresoDocumento.h"
#include "QorImpresoTicket.h"
#include "QorImpresos.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorServiciosImpresos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QDate kFechaImpresoTicket(2024, 6, 3);

// Joins the lines with CRLF after each one, the last included, so {"a","b"} gives "a\r\nb\r\n".
// The text then goes through BytesTextoTicket, which writes one byte per character (í becomes
// 0xED). These are the bytes expected both in the job and in the ticket.txt copy.
QByteArray Bytes(const QStringList &lineas)
{
    QString texto;
    for (const QString &l : lineas)
        texto += l + QStringLiteral("\r\n");
    return BytesTextoTicket(texto);
}

// What the printer gets for a ticket's text: reset, the lines, feed.
QByteArray TrabajoTexto(const QStringList &lineas)
{
    // ESC @ is the ESC/POS initialise command. The LF CR pairs before and after the text are the
    // exact framing the engine sends, so any change to them breaks every byte-for-byte comparison
    // below.
    return QByteArray("\x1B@\x0A\x0D") + Bytes(lineas) + QByteArray("\x0A\x0D");
}

// --- escapes and layout without a database ------------------------------------------------

TEST(SecuenciaImpresora, EscapesHexadecimalesYDecimales)
{
    // Each case gives the escaped text as the printer table stores it, whether it decodes, and the
    // bytes left in the output. The texts use C escaping, so "\\x1B" is the four characters
    // backslash, x, 1, B. The accepted forms are \x or \X with exactly two hex digits, and a
    // backslash with exactly three decimal digits: \027 gives 0x1B and \064 gives '@'. Any other
    // character passes through as itself. Two digits (\12), a lone \x1, a letter among the three
    // digits (\1a2) or a doubled backslash all fail.
    const struct {
        const char *secuencia;
        bool valida;
        // Expected bytes. Where they hold a NUL, they are built with an explicit length; otherwise
        // the QByteArray constructor would stop at the zero.
        QByteArray bytes;
    } casos[] = {
        {"\\x1Bp\\x00\\x19\\xFA", true, QByteArray("\x1Bp\x00\x19\xFA", 5)},
        {"\\X1b\\x69", true, QByteArray("\x1B\x69")},
        {"\\027\\064", true, QByteArray("\x1B@")},
        {"GS V\\0291", true, QByteArray("GS V\x1D" "1")},
        {"", true, QByteArray()},
        {"\\x1B\\xZZ", false, QByteArray("\x1B")},   // what came first stays
        {"\\x1", false, QByteArray()},
        {"\\12", false, QByteArray()},
        {"\\\\", false, QByteArray()},
        {"\\1a2", false, QByteArray()},
    };
    for (const auto &c : casos) {
        // The output starts with junk. The empty and failing cases then show that decoding
        // replaces the buffer rather than appending, and that on failure only the bytes decoded
        // before the bad escape remain.
        QByteArray bytes("basura");
        EXPECT_EQ(DecodificarSecuenciaImpresora(QString::fromLatin1(c.secuencia), &bytes), c.valida) << c.secuencia;
        EXPECT_EQ(bytes, c.bytes) << c.secuencia;
    }
    // The ticket's own text is never decoded: one byte per character.
    EXPECT_EQ(BytesTextoTicket(QStringLiteral("\\x1Bp días")), QByteArray("\\x1Bp d\xED" "as"));
}

// Only 58 mm and 80 mm paper have a layout: 32 and 40 columns, a "- " separator as wide as the
// line, and a gap of one or five spaces. Any other width, 76 here, gives zero columns and empty
// texts.
TEST(FormatoTicket, AnchoSeparadorYHuecoPorPapel)
{
    const TQorFormatoTicket f58 = TQorFormatoTicket::DeAnchoPapel(58);
    EXPECT_EQ(f58.Ancho, 32);
    EXPECT_EQ(f58.Separador, QStringLiteral("- - - - - - - - - - - - - - - - "));
    EXPECT_EQ(f58.Hueco, QStringLiteral(" "));
    const TQorFormatoTicket f80 = TQorFormatoTicket::DeAnchoPapel(80);
    EXPECT_EQ(f80.Ancho, 40);
    EXPECT_EQ(f80.Separador.size(), 40);
    EXPECT_EQ(f80.Hueco, QStringLiteral("     "));
    const TQorFormatoTicket otro = TQorFormatoTicket::DeAnchoPapel(76);
    EXPECT_EQ(otro.Ancho, 0);
    EXPECT_TRUE(otro.Separador.isEmpty());
    EXPECT_TRUE(otro.Hueco.isEmpty());
}

// Builds one order line from UTF-8 literals. The category order drives the sorting, and the
// category text becomes the group heading.
TQorDatosLineaImpresoComanda LineaComanda(int orden, const char *categoria, const char *cantidad, const char *descripcion)
{
    TQorDatosLineaImpresoComanda l;
    l.Categoria_Orden = orden;
    l.Categoria_Descripcion = QString::fromUtf8(categoria);
    l.Cantidad = QString::fromUtf8(cantidad);
    l.Descripcion = QString::fromUtf8(descripcion);
    return l;
}

// The cash day's total collected and the till's cash are worked on the
// texts' digits: two amounts of 13 whole digits add up past a double's cent
// (19.999.999.999.999,98 read 20.000.000.000.000,00).
TEST(DiarioDeCaja, LasSumasDeImportesDeTreceCifrasSonExactas)
{
    // The amounts are Spanish-formatted texts, with dots for thousands and a comma for decimals.
    // They are never turned into numbers in the test.
    TQorDatosCajaDiariaTicket caja;
    caja.Fecha = QStringLiteral("03/06/2024");
    // Cash and other sales are both set to the same 13-digit amount. TOTAL COBROS is their sum:
    // 9.999.999.999.999,99 + 9.999.999.999.999,99 = 19.999.999.999.999,98.
    caja.VentasEnEfectivo = caja.VentasEnOtros = QStringLiteral("9.999.999.999.999,99");
    caja.ComprasEnEfectivo = QStringLiteral("-999.999.999.999,99");
    const QStringList lineas = LineasTicketCajaDiaria(TQorFormatoTicket::DeAnchoPapel(80), caja);
    EXPECT_TRUE(lineas.contains(QStringLiteral("TOTAL COBROS       : 19.999.999.999.999,98"))) << lineas.join('\n').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("CAJA************** : 10.999.999.999.999,98"))) << lineas.join('\n').toStdString();
}

// At 58 mm the order ticket is 32 columns wide. Each item line is the quantity right-aligned in
// five columns plus one space, so the description gets 26 columns. Longer descriptions continue on
// lines indented by six spaces.
TEST(Comanda, OrdenPorCategoriaYDescripcionesLargasEnTrozos)
{
    TQorDatosImpresoComanda comanda;
    comanda.Mesero = QStringLiteral("LUCIA");
    comanda.Codigo = QStringLiteral("A24000017");
    comanda.Fecha = QStringLiteral("03/06/2024 13:45");
    comanda.Mesas = QStringLiteral("TERRAZA 4");
    comanda.Comensales = QStringLiteral("3");
    const QString larga = QStringLiteral("Arroz del senyoret con sepia, gambas y alcachofas de temporada");   // 62
    // The order-1 category is listed last here, so its heading printing first shows the lines are
    // sorted by Categoria_Orden. An empty line separates one category from the next.
    comanda.LineasComanda = {LineaComanda(2, "PRINCIPALES", "1", "Entrecot al punto"),
                             LineaComanda(1, "ENTRANTES", "2", "Croquetas de jamón"),
                             LineaComanda(2, "PRINCIPALES", "1", larga.toUtf8().constData())};
    // The 62-character description is cut into pieces of 26, 26 and 10. The first piece is "Arroz
    // del senyoret con sep" and the second "ia, gambas y alcachofas de".
    const QStringList lineas = LineasTicketComanda(TQorFormatoTicket::DeAnchoPapel(58), comanda);
    const QString sep = QStringLiteral("- - - - - - - - - - - - - - - - ");
    // The title is framed by asterisk rows as wide as the paper. The ticket ends with the
    // separator and two single-space lines.
    const QStringList esperado{
        QStringLiteral("********************************"),
        QStringLiteral("*           COMANDA            *"),
        QStringLiteral("********************************"),
        QStringLiteral("MESERO: LUCIA"),
        QStringLiteral("Nº:     A24000017"),
        QStringLiteral("FECHA:  03/06/2024 13:45"),
        QStringLiteral("MESA:   TERRAZA 4"),
        QStringLiteral("COMENSALES: 3"),
        sep,
        QStringLiteral(" CDAD  DESCRIPCION       "),
        sep,
        QStringLiteral("ENTRANTES"),
        QStringLiteral("    2 Croquetas de jamón"),
        QString(),
        QStringLiteral("PRINCIPALES"),
        // both order-2 lines were exchanged by every pass: the last one first
        QStringLiteral("    1 Arroz del senyoret con sep"),   // pieces of 32 - 6
        QStringLiteral("      ia, gambas y alcachofas de"),
        QStringLiteral("      temporada"),
        QStringLiteral("    1 Entrecot al punto"),
        sep,
        QStringLiteral(" "),
        QStringLiteral(" "),
    };
    EXPECT_EQ(lineas, esperado) << lineas.join(QLatin1Char('\n')).toStdString();
    // No character of the long description is lost.
    EXPECT_EQ(QString(larga).remove(QLatin1Char(' ')),
              QString(lineas[15].mid(6) + lineas[16] + lineas[17]).remove(QLatin1Char(' ')));
}

// --- saved documents ---------------------------------------------------------------------------

const QStringList kTablas{"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas",
                          "albaranes", "albaranes_lineas", "albaranes_recibos", "albaranes_provisiones",
                          "albaranes_mesas", "empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos",
                          "tipo_pagos", "clientes", "almacenes", "locales_mesas", "usuarios", "impresoras_tickets",
                          "cajas_diarias", "facturas_gastos", "facturas_gastos_recibos"};

// Each test gets a fresh schema holding only the tables the tickets read. It also gets one company
// (id 2), one user (id 3), the tax rates, series 1 with prefix T and payment types 1 EFECTIVO and
// 2 TARJETA. Parametros points at this connection for both the document engine and the print
// engine.
class Tickets : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base fixture skipped the test or failed to connect, there is no database, so
        // nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(kTablas);
        // Rates of 21, 10 and 0 percent. The saved lines name their rate by its percentage text,
        // 21,00 or 10,00.
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(2, "10,00");
        InsertarTipoImpuesto(0, "0,00");
        Sql("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Sql("INSERT INTO empresas (id, nombre, nombrefiscal, dni, direccion, cp, poblacion, telefono) VALUES "
            "(2, 'Brisa', 'Cafetería Brisa S.L.', 'B12345678', 'Calle Mayor, 14', '46001', 'Valencia', '963 123 456')");
        // The document codes on the tickets, such as T24000001, start with this series' prefix.
        Sql("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Tickets', 'T')");
        Sql("INSERT INTO tipo_pagos (id, descripcion) VALUES (1, 'EFECTIVO'), (2, 'TARJETA')");
        Parametros.Conexion = Conexion();
        // The driver name must match the connection the base fixture opened, because the tests run
        // once per driver.
        Parametros.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.Impuesto = QStringLiteral("IVA");
        // Both paths end in a slash, because the ticket copy is read from Rutas.TMP + "ticket.txt"
        // by plain concatenation.
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/tmp/");
        QDir().mkpath(Parametros.Rutas.Documentos);
        QDir().mkpath(Parametros.Rutas.TMP);
        // Assigning a fresh object drops whatever an earlier test registered before the services
        // are registered again. TearDown does the same, so no test sees another's registrations.
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarServiciosImpresos();
    }
    void TearDown() override
    {
        ServiciosImpresos() = TQorServiciosImpresos();
        PruebaBaseDatos::TearDown();
    }

    // Runs one statement with named bind values. Its result is not checked, so a failing insert
    // only shows up in later expectations.
    void Sql(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }

    // Every call inserts a new ticket printer row and returns the id that EjecutaInsert gives
    // back. The cut and drawer sequences are stored as escaped text and decoded only when
    // printing. An empty QString means none is configured. The width is the paper width in mm, 58
    // or 80.
    int Impresora(const QString &cola, int ancho, const QString &cortar, const QString &cajon)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("Barra"));
        q.Campos.AddString(QStringLiteral("impresora"), cola);
        q.Campos.AddInteger(QStringLiteral("ancho_papel"), ancho);
        q.Campos.AddString(QStringLiteral("cortar_papel"), cortar);
        q.Campos.AddString(QStringLiteral("abrir_cajon"), cajon);
        return q.EjecutaInsert(QStringLiteral("impresoras_tickets"));
    }

    // Appends one line to the document's in-memory line table. Quantity, unit price and tax
    // percentage are Spanish-format texts, as the document engine keeps them.
    static void Linea(TQorGMaestroDetalle &doc, const char *codigo, const char *descripcion, const char *cantidad,
                      const char *precio, const char *porcentaje)
    {
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromUtf8(codigo));
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QString::fromUtf8(descripcion));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(precio));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::fromLatin1(porcentaje));
        t.Post();
    }

    // A counter sale saved by the document engine: two coffees at 21 % and a
    // toast at 10 % (its long name is cut on the ticket), with a discount or
    // a retention when asked, and receipts added afterwards.
    int Guardar(TQorTipoMaestroDetalle tipo, const QString &cliente, bool descuento, bool retencion)
    {
        TQorGMaestroDetalle doc(nullptr, &Parametros, tipo);
        // Every document and receipt shares one date, so the date lines on the tickets are fixed
        // text. Only the time varies.
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaImpresoTicket);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        doc.AsignarValor(&TQorDatosMaestroDetalle::SCliente_Nombre, cliente);
        if (descuento) {
            // A 10 % discount on the whole sale. On the delivery note's ticket it removes 0,54
            // from the 5,40 base, leaving bases of 2,16 and 2,70.
            doc.AsignarValor(&TQorDatosMaestroDetalle::IDescuento, 1);
            doc.AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, 0);
            doc.AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, QStringLiteral("10,00"));
        }
        if (retencion) {
            // A 15 % retention on the 5,40 base gives 0,81. Each rate's total is base + tax −
            // retention, for example 3,00 + 0,63 − 0,45 = 3,18.
            doc.AsignarValor(&TQorDatosMaestroDetalle::IRetencion, 1);
            doc.AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, QStringLiteral("15,00"));
        }
        Linea(doc, "CAF-001", "Café con leche", "2", "1,50", "21,00");
        Linea(doc, "TOS-002", "Tostada de tomate con aceite de oliva", "1", "2,40", "10,00");
        // GuardarRegistro numbers the document, saves it and fills SHora and IId. The error list
        // is printed if it fails.
        EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
        // The ticket prints the time of the save next to the date. The expected lines can only
        // know it from here.
        hora_ = doc.Datos().SHora.SValor;   // the time of the save
        return doc.IId.IValor;
    }

    // Inserts a payment straight into the given receipts table for the header id. An empty concept
    // or document number is stored as empty text, and the payments ticket then leaves out that
    // line.
    void Recibo(const QString &tabla, int cabecera, int tipoPago, const char *importe, const char *concepto,
                const char *documento)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cabecera"), cabecera);
        q.Campos.AddInteger(QStringLiteral("ref_tipo_pago"), tipoPago);
        q.Campos.AddDate(QStringLiteral("fecha"), kFechaImpresoTicket);
        q.Campos.AddString(QStringLiteral("importe"), QString::fromLatin1(importe));
        q.Campos.AddString(QStringLiteral("concepto"), QString::fromUtf8(concepto));
        q.Campos.AddString(QStringLiteral("numero_documento"), QString::fromUtf8(documento));
        q.EjecutaInsert(tabla);
    }

    // Builds a print engine for one ticket type and one printer row. Passing -1 as the printer
    // makes it fall back to Parametros.DatosImpresoras.Ref_Impresora_Tickets, as
    // EleccionDeTicketeraYFallos shows. The engine keeps a pointer to Parametros, which lives as
    // long as the fixture.
    std::unique_ptr<TQorImpresos> Motor(TQorTipoImpreso tipo, int impresora)
    {
        auto motor = std::make_unique<TQorImpresos>(nullptr, &Parametros);
        motor->TTipoImpreso = tipo;
        motor->Ref_Impresora_Tickets = impresora;
        return motor;
    }

    TQorParametros Parametros;
    // The test's own print queue. Its Nombre goes into printer rows. Trabajos() returns only the
    // jobs received since the previous call, which is why each loop pass expects exactly its own
    // jobs.
    ColaTicket cola;
    // The time of the latest Guardar, read by tests that save more than one document.
    QString hora_;
};


// Half the width in "- " pairs, so 32 columns give 16 pairs. This matches the separator that
// TQorFormatoTicket builds for that paper.
QString Sep(int ancho) { return QStringLiteral("- ").repeated(ancho / 2); }

TEST_P(Tickets, TicketDeVentaA32Y40ColumnasByteAByte)
{
    PREPARAR_COLA();
    const int factura = Guardar(TQorTipoMaestroDetalle::wvMDFacturaVenta, QStringLiteral("Talleres Martínez S.L."), false, true);
    // Saved before the second Guardar overwrites hora_.
    const QString horaFactura = hora_;
    const int albaran = Guardar(TQorTipoMaestroDetalle::wvMDAlbaranVenta, QStringLiteral("Mesa 4"), true, false);
    // A 2,00 payment in payment type 1. Of the delivery note's 5,65 total, 3,65 is left pending.
    Recibo(QStringLiteral("albaranes_recibos"), albaran, 1, "2,00", "", "");
    // The cut is written with hex escapes and the drawer with decimal ones. \027 \000 \025 \250
    // decode to 0x1B 0x00 0x19 0xFA, the same bytes as the first escape case, which is why
    // bytesCajon needs an explicit length.
    const QString corte = QStringLiteral("\\x1DV\\x01");
    const QString cajon = QStringLiteral("\\027p\\000\\025\\250");
    const QByteArray bytesCorte("\x1DV\x01"), bytesCajon("\x1Bp\x00\x19\xFA", 5);

    struct Caso {
        TQorTipoImpreso tipo;
        int id, papel;
        QStringList lineas;
    };
    // Line amounts include tax: two coffees are 2 × 1,50 × 1,21 = 3,63, and the toast is 2,40 ×
    // 1,10 = 2,64. The description column is the width minus 15 (6 for quantity, 9 for amount).
    // The toast's name is cut to 17 characters at 32 columns and to 25 at 40.
    const QList<Caso> casos{
        {TQorTipoImpreso::wvTI_FacturaVenta, factura, 58,
         {QStringLiteral("Cafetería Brisa S.L."), QStringLiteral("NIF: B12345678"), QStringLiteral("Calle Mayor, 14"),
          QStringLiteral("46001 Valencia"), QStringLiteral("Telf: 963 123 456"), Sep(32),
          QStringLiteral("Talleres Martínez S.L."), Sep(32), QStringLiteral("Ticket: T24000001"),
          QStringLiteral("Fecha:  03/06/2024 ") + horaFactura, QStringLiteral(" "),
          QStringLiteral(" CDAD  DESCRIPCION       IMPORTE"), Sep(32),
          QStringLiteral(" 2,00 Café con leche        3,63"),
          QStringLiteral(" 1,00 Tostada de tomate     2,64"),
          Sep(32), QStringLiteral("BASE IMP.     %     IVA    TOTAL"), Sep(32),
          QStringLiteral("    2,40  10,00    0,24     2,28"),
          QStringLiteral("    3,00  21,00    0,63     3,18"),
          Sep(32), QStringLiteral("RETENCION             %  IMPORTE"), Sep(32),
          QStringLiteral("                  15,00     0,81"),
          Sep(32), QStringLiteral("TOTAL:     5,46 IVA INCLUIDO"),
          Sep(32), QStringLiteral("IMPORTE PENDIENTE:      5,46"),
          Sep(32), QStringLiteral("Cambios max. 15 días laborables"), QStringLiteral(" "), QStringLiteral(" ")}},
        {TQorTipoImpreso::wvTI_AlbaranVenta, albaran, 80,
         {QStringLiteral("Cafetería Brisa S.L."), QStringLiteral("NIF: B12345678"), QStringLiteral("Calle Mayor, 14"),
          QStringLiteral("46001 Valencia"), QStringLiteral("Telf: 963 123 456"), Sep(40), QStringLiteral("Mesa 4"),
          Sep(40), QStringLiteral("Ticket: T24000001"), QStringLiteral("Fecha:  03/06/2024 ") + hora_,
          QStringLiteral(" "), QStringLiteral(" CDAD  DESCRIPCION               IMPORTE"), Sep(40),
          QStringLiteral(" 2,00 Café con leche                3,63"),
          QStringLiteral(" 1,00 Tostada de tomate con ace     2,64"),
          Sep(40), QStringLiteral("DESCUENTO                     %  IMPORTE"), Sep(40),
          QStringLiteral("                          10,00     0,54"),
          Sep(40), QStringLiteral("BASE IMP.         %     IVA        TOTAL"), Sep(40),
          QStringLiteral("    2,16      10,00    0,22         2,38"),
          QStringLiteral("    2,70      21,00    0,57         3,27"),
          Sep(40), QStringLiteral("TOTAL:     5,65 IVA INCLUIDO"),
          Sep(40), QStringLiteral("IMPORTE PENDIENTE:      3,65"),
          Sep(40), QStringLiteral("Cambios max. 15 días laborables"), QStringLiteral(" "), QStringLiteral(" ")}},
    };
    for (const Caso &c : casos) {
        // A new printer row per case, so each ticket is laid out for its own paper width with the
        // same cut and drawer sequences.
        const int impresora = Impresora(cola.Nombre, c.papel, corte, cajon);
        auto motor = Motor(c.tipo, impresora);
        motor->AddIdRegistro(c.id);
        EXPECT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket))
            << motor->Errores.join(QLatin1Char(' ')).toStdString() << motor->Mensajes.join(QLatin1Char(' ')).toStdString();
        const QList<QByteArray> trabajos = cola.Trabajos();
        // The text, the cut and the drawer are three separate jobs, in that order.
        ASSERT_EQ(trabajos.size(), 3) << c.papel;
        EXPECT_EQ(trabajos[0], TrabajoTexto(c.lineas)) << c.papel << "\n" << trabajos[0].toStdString();
        EXPECT_EQ(trabajos[1], bytesCorte);
        EXPECT_EQ(trabajos[2], bytesCajon);
        // The copy of the last ticket in the program's TMP folder.
        QFile copia(Parametros.Rutas.TMP + QStringLiteral("ticket.txt"));
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        EXPECT_EQ(copia.readAll(), Bytes(c.lineas));
    }
}

TEST_P(Tickets, TicketDeCobrosConSusRecibos)
{
    PREPARAR_COLA();
    // A delivery note without discount totals 3,63 + 2,64 = 6,27. After the 2,00 and 1,50
    // payments, 2,77 is pending.
    const int albaran = Guardar(TQorTipoMaestroDetalle::wvMDAlbaranVenta, QStringLiteral("Mesa 4"), false, false);
    Recibo(QStringLiteral("albaranes_recibos"), albaran, 1, "2,00", "Entrega", "");
    Recibo(QStringLiteral("albaranes_recibos"), albaran, 2, "1,50", "", "OP-7781");
    for (const int papel : {58, 80}) {
        // Paper width to columns, as in FormatoTicket.
        const int w = papel == 58 ? 32 : 40;
        auto motor = Motor(TQorTipoImpreso::wvTI_Pagos_AlbaranVenta, Impresora(cola.Nombre, papel, QString(), QString()));
        motor->AddIdRegistro(albaran);
        EXPECT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket)) << motor->Errores.join(' ').toStdString();
        // Each payment prints its date, amount and payment type name from tipo_pagos. Concept and
        // document number each get a line only when they are set, as the two receipts show. TOTAL
        // PAGADO is 2,00 + 1,50.
        const QStringList lineas{
            QString(w, QLatin1Char('*')),
            w == 32 ? QStringLiteral("*  EDICION DE COBROS TICKETS   *") : QStringLiteral("*      EDICION DE COBROS TICKETS       *"),
            QString(w, QLatin1Char('*')), QStringLiteral(" "),
            QStringLiteral("Ticket: T24000001"), QStringLiteral("Fecha: 03/06/2024 ") + hora_,
            QStringLiteral("Cliente: Mesa 4"), QStringLiteral(" "),
            QStringLiteral("Importe:        6,27"), QStringLiteral("Pendiente:      2,77"), QStringLiteral(" "),
            Sep(w),
            w == 32 ? QStringLiteral("*      RELACION DE COBROS      *") : QStringLiteral("*          RELACION DE COBROS          *"),
            Sep(w),
            QStringLiteral("Fecha:   03/06/2024"), QStringLiteral("Importe:       2,00"), QStringLiteral("Forma Pago: EFECTIVO"),
            QStringLiteral("Concepto: Entrega"), Sep(w),
            QStringLiteral("Fecha:   03/06/2024"), QStringLiteral("Importe:       1,50"), QStringLiteral("Forma Pago: TARJETA"),
            QStringLiteral("Nª Documento: OP-7781"), Sep(w),
            QStringLiteral("TOTAL PAGADO:      3,50"), QStringLiteral(" "), QStringLiteral(" ")};
        const QList<QByteArray> trabajos = cola.Trabajos();
        ASSERT_EQ(trabajos.size(), 1);   // no cut, no drawer configured
        EXPECT_EQ(trabajos[0], TrabajoTexto(lineas)) << trabajos[0].toStdString();
    }
}

// The text lines of a ticket job as the queue got it.
QStringList LineasDelTrabajo(const QByteArray &trabajo)
{
    // The same reset and LF CR prefix that TrabajoTexto adds. A job without it gives no lines.
    // Bytes become characters one to one, as BytesTextoTicket wrote them. The closing feed stays
    // in the last element, and the comparisons below never reach that element.
    const QByteArray reinicio("\x1B@\x0A\x0D");
    if (!trabajo.startsWith(reinicio))
        return {};
    return QString::fromLatin1(trabajo.mid(reinicio.size())).split(QStringLiteral("\r\n"));
}

// A company without NIF, postcode or telephone and a customer without a name
// print no bare "NIF: ", "Telf: " or "Cliente: " and no stray blank; with
// them the lines are as they always were.
TEST_P(Tickets, LasLineasDeEmpresaYClienteSoloLlevanRotuloConValor)
{
    PREPARAR_COLA();
    // cabecera runs from the company name to the separator after the customer. cobros holds the
    // lines between the payments ticket's date line and its "Importe:" line.
    const struct {
        const char *caso;
        const char *dni, *cp, *telefono, *cliente;
        QStringList cabecera;   // the sales ticket down to the customer
        QStringList cobros;     // the payments ticket from its date to the amount
    } casos[] = {
        {"con todos los datos", "B12345678", "46001", "963 123 456", "Talleres Martínez S.L.",
         {QStringLiteral("Cafetería Brisa S.L."), QStringLiteral("NIF: B12345678"), QStringLiteral("Calle Mayor, 14"),
          QStringLiteral("46001 Valencia"), QStringLiteral("Telf: 963 123 456"), Sep(32),
          QStringLiteral("Talleres Martínez S.L."), Sep(32)},
         {QStringLiteral("Cliente: Talleres Martínez S.L."), QStringLiteral(" ")}},
        {"sin NIF, código postal, teléfono ni cliente", "", "", "", "",
         {QStringLiteral("Cafetería Brisa S.L."), QStringLiteral("Calle Mayor, 14"), QStringLiteral("Valencia"), Sep(32),
          QString(), Sep(32)},
         {QStringLiteral(" ")}},
    };
    // One printer row serves both cases. The company row is updated in place before each save.
    const int impresora = Impresora(cola.Nombre, 58, QString(), QString());
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Sql("UPDATE empresas SET dni = :dni, cp = :cp, telefono = :telefono WHERE id = 2",
            {{QStringLiteral("dni"), QString::fromUtf8(c.dni)},
             {QStringLiteral("cp"), QString::fromUtf8(c.cp)},
             {QStringLiteral("telefono"), QString::fromUtf8(c.telefono)}});
        // Each case saves a new invoice, so the company and customer data of that case are the
        // ones printed.
        const int factura = Guardar(TQorTipoMaestroDetalle::wvMDFacturaVenta, QString::fromUtf8(c.cliente), false, false);
        ASSERT_GT(factura, 0);

        auto venta = Motor(TQorTipoImpreso::wvTI_FacturaVenta, impresora);
        venta->AddIdRegistro(factura);
        EXPECT_TRUE(venta->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket)) << venta->Errores.join(' ').toStdString();
        QList<QByteArray> trabajos = cola.Trabajos();
        ASSERT_EQ(trabajos.size(), 1);
        const QStringList lineasVenta = LineasDelTrabajo(trabajos[0]);
        // The ticket's lines must start with exactly the expected header, and the next line must
        // begin the document block.
        EXPECT_EQ(lineasVenta.mid(0, c.cabecera.size()), c.cabecera) << trabajos[0].toStdString();
        EXPECT_TRUE(lineasVenta.value(c.cabecera.size()).startsWith(QStringLiteral("Ticket: "))) << trabajos[0].toStdString();

        auto cobros = Motor(TQorTipoImpreso::wvTI_Pagos_FacturaVenta, impresora);
        cobros->AddIdRegistro(factura);
        EXPECT_TRUE(cobros->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket)) << cobros->Errores.join(' ').toStdString();
        trabajos = cola.Trabajos();
        ASSERT_EQ(trabajos.size(), 1);
        const QStringList lineasCobros = LineasDelTrabajo(trabajos[0]);
        // The date line is found by content because the title box above it does not depend on the
        // case. The customer lines sit right after it.
        const qsizetype fecha = lineasCobros.indexOf(QStringLiteral("Fecha: 03/06/2024 ") + hora_);
        ASSERT_GE(fecha, 0) << trabajos[0].toStdString();
        EXPECT_EQ(lineasCobros.mid(fecha + 1, c.cobros.size()), c.cobros) << trabajos[0].toStdString();
        EXPECT_TRUE(lineasCobros.value(fecha + 1 + c.cobros.size()).startsWith(QStringLiteral("Importe: ")))
            << trabajos[0].toStdString();
    }
}

// The daily cash ticket reads its figures from the stored row as texts. TOTAL COBROS is cash plus
// other collections, 980,10 + 270,30 = 1.250,40. CAJA is cash minus cash purchases, 980,10 −
// 1.020,00 = −39,90.
TEST_P(Tickets, DiarioDeCajaConLaCajaComoEfectivoMenosGastos)
{
    PREPARAR_COLA();
    TQorQuery q(Conexion());
    q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
    q.Campos.AddDate(QStringLiteral("fecha"), kFechaImpresoTicket);
    for (const auto &[campo, valor] : {std::pair{"importe_neto_ventas", "1.250,40"}, std::pair{"ventas_en_efectivo", "980,10"},
                                        std::pair{"ventas_en_otros", "270,30"}, std::pair{"importe_cobro_ventas", "1.100,00"},
                                        std::pair{"importe_cobro_atrasado_ventas", "150,40"},
                                        std::pair{"importe_pendiente_cobro_ventas", "150,40"},
                                        std::pair{"compras_en_efectivo", "1.020,00"}})
        q.Campos.AddString(QLatin1String(campo), QLatin1String(valor));
    // The id of the stored day, which is the one record the engine is given.
    const int id = q.EjecutaInsert(QStringLiteral("cajas_diarias"));
    for (const int papel : {58, 80}) {
        const int w = papel == 58 ? 32 : 40;
        auto motor = Motor(TQorTipoImpreso::wvTI_Caja_Diaria, Impresora(cola.Nombre, papel, QString(), QString()));
        motor->AddIdRegistro(id);
        EXPECT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket)) << motor->Errores.join(' ').toStdString();
        // The amount lines are the same at 32 and 40 columns. Only the asterisk frame and the
        // centred title change width.
        const QStringList lineas{
            QString(w, QLatin1Char('*')),
            w == 32 ? QStringLiteral("*        DIARIO DE CAJA        *") : QStringLiteral("*            DIARIO DE CAJA            *"),
            QString(w, QLatin1Char('*')), QStringLiteral(" "),
            QStringLiteral("FECHA: 03/06/2024"), QStringLiteral(" "),
            QStringLiteral("TOTAL VENTAS       :  1.250,40"), QStringLiteral(" "),
            QStringLiteral("COBROS EFECTIVO    :    980,10"),
            QStringLiteral("OTROS COBROS       :    270,30"),
            QStringLiteral("TOTAL COBROS       :  1.250,40"), QStringLiteral(" "),
            QStringLiteral("COBROS DEL DIA     :  1.100,00"),
            QStringLiteral("COBROS ANTERIORES  :    150,40"),
            QStringLiteral("PENDIENTES DEL DIA :    150,40"),
            QStringLiteral("GASTOS CAJA        :  1.020,00"), QStringLiteral(" "),
            QStringLiteral("CAJA************** :    -39,90"), QStringLiteral(" "), QStringLiteral(" ")};
        const QList<QByteArray> trabajos = cola.Trabajos();
        ASSERT_EQ(trabajos.size(), 1);
        EXPECT_EQ(trabajos[0], TrabajoTexto(lineas)) << trabajos[0].toStdString();
    }
    // One id, and one that exists.
    auto sinId = Motor(TQorTipoImpreso::wvTI_Caja_Diaria, Impresora(cola.Nombre, 58, QString(), QString()));
    EXPECT_FALSE(sinId->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket));
    EXPECT_EQ(sinId->Errores, QStringList{QStringLiteral("No se ha pasado un identificador de registro de caja diaria")});
    auto otro = Motor(TQorTipoImpreso::wvTI_Caja_Diaria, Impresora(cola.Nombre, 58, QString(), QString()));
    // An id that no row has fails too. Both error texts name the case, and the queue stays empty.
    otro->AddIdRegistro(id + 40);
    EXPECT_FALSE(otro->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket));
    EXPECT_EQ(otro->Errores, QStringList{QStringLiteral("No se ha encontrado el registro de caja diaria con identificador: %1").arg(id + 40)});
    EXPECT_TRUE(cola.Trabajos().isEmpty());
}

TEST_P(Tickets, ComandaA40ColumnasYSinLineasNoImprime)
{
    PREPARAR_COLA();
    // A 40-column order ticket with a cut sequence and no drawer.
    auto motor = Motor(TQorTipoImpreso::wvTI_Comanda, Impresora(cola.Nombre, 80, QStringLiteral("\\x1DV\\x01"), QString()));
    // The order lines come from DatosComanda, not from the database. Without lines the call fails
    // silently.
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket));   // no lines: nothing, no text
    EXPECT_TRUE(motor->Errores.isEmpty());
    EXPECT_TRUE(motor->Mensajes.isEmpty());
    motor->DatosComanda.Mesero = QStringLiteral("PEDRO");
    motor->DatosComanda.Codigo = QStringLiteral("T24000009");
    motor->DatosComanda.Fecha = QStringLiteral("03/06/2024 21:10");
    motor->DatosComanda.Mesas = QStringLiteral("SALON 2, SALON 3");
    motor->DatosComanda.Comensales = QStringLiteral("6");
    // The lines are given in reverse category order. The 50-character description splits at 40 − 6
    // = 34 into "Tarta de queso al horno con mermel" and the remaining 16 characters.
    motor->DatosComanda.LineasComanda = {
        LineaComanda(3, "POSTRES", "2", "Tarta de queso al horno con mermelada de arándanos"),   // 50
        LineaComanda(1, "BEBIDAS", "6", "Agua mineral")};
    EXPECT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket)) << motor->Errores.join(' ').toStdString();
    const QStringList lineas{
        QString(40, QLatin1Char('*')), QStringLiteral("*               COMANDA                *"), QString(40, QLatin1Char('*')),
        QStringLiteral("MESERO: PEDRO"), QStringLiteral("Nº:     T24000009"), QStringLiteral("FECHA:  03/06/2024 21:10"),
        QStringLiteral("MESA:   SALON 2, SALON 3"), QStringLiteral("COMENSALES: 6"), Sep(40),
        QStringLiteral(" CDAD  DESCRIPCION               "), Sep(40),
        QStringLiteral("BEBIDAS"), QStringLiteral("    6 Agua mineral"), QString(), QStringLiteral("POSTRES"),
        QStringLiteral("    2 Tarta de queso al horno con mermel"), QStringLiteral("      ada de arándanos"),
        Sep(40), QStringLiteral(" "), QStringLiteral(" ")};
    const QList<QByteArray> trabajos = cola.Trabajos();
    // Text and cut only, since no drawer sequence is configured.
    ASSERT_EQ(trabajos.size(), 2);
    EXPECT_EQ(trabajos[0], TrabajoTexto(lineas)) << trabajos[0].toStdString();
    EXPECT_EQ(trabajos[1], QByteArray("\x1DV\x01"));
}

TEST_P(Tickets, LosEscapesDeUnNombreNoAbrenElCajonYEnVariosDocumentosNoSeAbre)
{
    PREPARAR_COLA();
    // The customer name is made of escape-looking text, ending in a lone backslash. Ticket text is
    // never decoded, so it must reach the printer as those very characters.
    const int albaran = Guardar(TQorTipoMaestroDetalle::wvMDAlbaranVenta, QStringLiteral("\\x1Bp\\027p\\"), false, false);
    const int impresora = Impresora(cola.Nombre, 58, QStringLiteral("\\x1DV\\x01"), QStringLiteral("\\x1Bp\\x00\\x19\\xFA"));
    auto motor = Motor(TQorTipoImpreso::wvTI_AlbaranVenta, impresora);
    motor->AddIdRegistro(albaran);
    // Ejecutar is bypassed here. The action and the loaded document are set up by hand before the
    // ticket service is called directly.
    motor->TAccion = TQorAccionImpreso::wvAI_Imprimir_Ticket;
    ASSERT_TRUE(PrepararImpresoDocumento(*motor, albaran)) << motor->Errores.join(' ').toStdString();
    // With BMultimpreso set, the drawer is not opened even though the printer row has a valid
    // drawer sequence.
    motor->BMultimpreso = true;   // as the multi-document job runs each ticket
    EXPECT_TRUE(ServiciosImpresos().ImprimirTicket(*motor)) << motor->Errores.join(' ').toStdString();
    const QList<QByteArray> trabajos = cola.Trabajos();
    ASSERT_EQ(trabajos.size(), 2);   // text and cut: no drawer
    EXPECT_TRUE(trabajos[0].contains(QByteArray("\r\n\\x1Bp\\027p\\\r\n"))) << trabajos[0].toStdString();
    // No decoded ESC p appears anywhere in the text job.
    EXPECT_FALSE(trabajos[0].contains(QByteArray("\x1Bp")));
    // The ticket still ends with its closing line, í as the single byte 0xED, the two blank lines
    // and the LF CR feed.
    EXPECT_TRUE(trabajos[0].endsWith(QByteArray("Cambios max. 15 d\xED" "as laborables\r\n \r\n \r\n\x0A\x0D")));
    EXPECT_EQ(trabajos[1], QByteArray("\x1DV\x01"));
}

TEST_P(Tickets, EleccionDeTicketeraYFallos)
{
    PREPARAR_COLA();
    const int albaran = Guardar(TQorTipoMaestroDetalle::wvMDAlbaranVenta, QStringLiteral("Mesa 1"), false, false);
    // Each call builds a new engine for the same delivery note and returns the result together
    // with the messages and errors. A refusal with only a message can then be told apart from an
    // error.
    auto imprimir = [&](int impresora) {
        auto motor = Motor(TQorTipoImpreso::wvTI_AlbaranVenta, impresora);
        motor->AddIdRegistro(albaran);
        const bool resultado = motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket);
        return std::tuple{resultado, motor->Mensajes, motor->Errores};
    };
    // No printer on the engine nor on the station.
    Parametros.DatosImpresoras.Ref_Impresora_Tickets = -1;
    auto [r1, m1, e1] = imprimir(-1);
    EXPECT_FALSE(r1);
    EXPECT_EQ(m1, QStringList{QStringLiteral("No tiene ninguna ticketera seleccionada para este equipo")});
    // The station's printer when the engine has none.
    Parametros.DatosImpresoras.Ref_Impresora_Tickets = Impresora(cola.Nombre, 58, QString(), QString());
    auto [r2, m2, e2] = imprimir(-1);
    EXPECT_TRUE(r2) << e2.join(' ').toStdString();
    EXPECT_EQ(cola.Trabajos().size(), 1);
    // A row that is not there; a row without a printer name.
    auto [r3, m3, e3] = imprimir(9999);
    EXPECT_FALSE(r3);
    EXPECT_EQ(m3, QStringList{QStringLiteral("No se ha encontrado la ticketera con identificador 9999")});
    // A printer name of only blanks fails with neither a message nor an error.
    auto [r4, m4, e4] = imprimir(Impresora(QStringLiteral("  "), 58, QString(), QString()));
    EXPECT_FALSE(r4);
    EXPECT_TRUE(m4.isEmpty() && e4.isEmpty());
    // A queue that refuses jobs, and a bad escape in the drawer sequence.
    auto [r5, m5, e5] = imprimir(Impresora(qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_COLA_RECHAZA"), 58, QString(), QString()));
    EXPECT_FALSE(r5);
    ASSERT_FALSE(e5.isEmpty());
    EXPECT_TRUE(e5.first().contains(QStringLiteral("no ha aceptado el trabajo"))) << e5.first().toStdString();
    // \zz9 is not a valid escape, so the drawer sequence fails to decode and an error quotes the
    // stored text.
    auto [r6, m6, e6] = imprimir(Impresora(cola.Nombre, 58, QString(), QStringLiteral("\\x1Bp\\zz9")));
    EXPECT_FALSE(r6);
    EXPECT_EQ(e6, QStringList{QStringLiteral("La secuencia de apertura de cajón de la ticketera no es válida: \\x1Bp\\zz9")});
    const QList<QByteArray> trabajos = cola.Trabajos();
    // The ticket is printed before the drawer sequence is decoded. The bytes decoded before the
    // bad escape, ESC p, are still sent as a job.
    ASSERT_EQ(trabajos.size(), 2);   // the ticket, and the drawer bytes before the bad escape
    EXPECT_EQ(trabajos[1], QByteArray("\x1Bp"));
    // Quotes and stock movements have no ticket.
    auto presupuesto = Motor(TQorTipoImpreso::wvTI_Presupuesto, Impresora(cola.Nombre, 58, QString(), QString()));
    presupuesto->AsociarObjeto(nullptr);
    EXPECT_FALSE(ServiciosImpresos().ImprimirTicket(*presupuesto));
    EXPECT_TRUE(cola.Trabajos().isEmpty());
}

// Instantiates every Tickets test through this macro. SetUp picks the matching driver name from
// EsMySQL().
INSTANCIAR_CON_AMBOS_DRIVERS(Tickets);

} // namespace
