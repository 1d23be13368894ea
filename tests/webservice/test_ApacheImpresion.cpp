// Printing on the server's printers through Apache, on SQLite and on
// MariaDB: a delivery note as PDF on the till's printer, a cash-day ticket
// and the kitchen orders grouped per printer, each arriving at its own raw
// queue of the private CUPS scheduler; and every case that prints nothing
// answering why.
#include "ColaTicketDePrueba.h"
#include "OperacionesApache.h"
#include "QorImpresoTicket.h"

#include <QDate>

namespace {

// Fixture for the printing tests: SetUp seeds a company, series, client, venue, two categories and
// two articles, and the helpers create printers, assign a till to pepe, post a delivery note and
// build the exact bytes a ticket printer should get.
class ImpresionTPV : public PruebaOperaciones {
protected:
    void SetUp() override
    {
        PruebaOperaciones::SetUp();
        // The inserts need the database that the base SetUp opens, so a skipped or failed base
        // setup stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The default 21% tax runs from five years back to five years ahead, so today's date falls
        // inside it on whatever day the test runs.
        const QDate hoy = QDate::currentDate();
        Insertar(QStringLiteral("tipo_impuestos"), {{"ref_tipoporcen", 3}, {"cantidad", "21,00"}, {"predeterminado", 1},
                                                    {"desdefecha", hoy.addYears(-5)}, {"hastafecha", hoy.addYears(5)}});
        // Company 7, series 1 and client 1 are the references Albaran posts with.
        Sql(QStringLiteral("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (7, 'Bar', 2, 2)"));
        Sql(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Tickets', 'T')"));
        Sql(QStringLiteral("INSERT INTO clientes (id, nombre) VALUES (1, 'Contado')"));
        Sql(QStringLiteral("INSERT INTO locales (id, descripcion) VALUES (1, 'Terraza')"));
        // The category codes reappear as Categoria_Orden in the expected comanda lines: 2 for
        // Bebidas, 1 for Cocina.
        Sql(QStringLiteral("INSERT INTO categorias (id, descripcion, codigo) VALUES (4, 'Bebidas', '2'), (5, 'Cocina', '1')"));
        cafe_ = Insertar(QStringLiteral("articulos"), {{"descripcion", "Café"}, {"ref_categoria", 4}});
        plato_ = Insertar(QStringLiteral("articulos"), {{"descripcion", "Paella"}, {"ref_categoria", 5}});
    }

    // Creates a ticket printer whose description and printer name are both the queue's name, with
    // 80-wide paper (the width the expected tickets are formatted for) and empty cut and drawer
    // settings; returns its id.
    int Ticketera(const QString &cola)
    {
        return Insertar(QStringLiteral("impresoras_tickets"),
                        {{"descripcion", cola}, {"impresora", cola}, {"ancho_papel", 80}, {"cortar_papel", ""}, {"abrir_cajon", ""}});
    }
    // The till of the user pepe, with its printer and ticket printer.
    int CajaDelUsuario(const QString &impresora, int ticketera)
    {
        // A ticket printer reference of 0 leaves the till without one, which the failure cases
        // rely on.
        const int caja = Insertar(QStringLiteral("tpv_cajas"), {{"descripcion", "Barra"}, {"impresora", impresora},
                                                                {"ref_impresoras_tickets", ticketera}});
        // Calls that pass IdTPV 0 resolve the till through this assignment, so each call replaces
        // the till the later calls see.
        Sql(QStringLiteral("UPDATE usuarios SET ref_tpv_caja = :caja WHERE usuario = 'pepe'"), {{QStringLiteral("caja"), caja}});
        return caja;
    }
    // Builds the print request for the named operation; ticket chooses between the till's ticket
    // printer and its ordinary printer.
    TQorResultado Imprimir(const char *operacion, int caja, int tipo, int id, bool ticket, const QString &informe = QString())
    {
        TQorDatosImpresion datos;
        datos.IdTPV = caja;
        datos.TipoImpreso = tipo;
        datos.IdRegistro = id;
        datos.ImprimirTicket = ticket;
        datos.InformeAImprimir = informe;
        return Llamar<TQorResultado>(QLatin1String(operacion), ParteSoap("GDatosImpresion", datos));
    }
    // Posts a delivery note of record type 3 with one line, 2 units at 10,00 plus 21%, and returns
    // its id, or 0 when no document comes back, which callers reject with ASSERT_GT.
    int Albaran()
    {
        TQorDatosDocumentoServicio d;
        d.Tipo_Registro = 3;
        d.Ref_Empresa = 7;
        d.Ref_Serie = 1;
        d.Ref_Cliente = 1;
        d.Fecha = QDateTime(QDate::currentDate(), QTime(12, 0));
        TQorLineaMaestroDetalle l;
        l.Descripcion = QStringLiteral("Menú del día");
        l.Cantidad = QStringLiteral("2");
        l.Importe_Base_Unidad = QStringLiteral("10,00");
        l.Porcentaje_Impuesto = QStringLiteral("21,00");
        d.Lineas.append(l);
        const auto r = Llamar<TQorResultadoMaestroDetalle>(QStringLiteral("SetMaestroDetalle"), ParteSoap("GMaestroDetale", d));
        EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
        return r.DatosMaestroDetalle ? r.DatosMaestroDetalle->Id : 0;
    }
    // What a ticket printer receives for those lines: the start sequence,
    // the text and the end sequence.
    static QByteArray Trabajo(const QStringList &lineas)
    {
        QString texto;
        // Every line, the last one included, ends in CRLF: {"A", "B"} becomes "A\r\nB\r\n" before
        // it is converted to the printer's bytes.
        for (const QString &l : lineas)
            texto += l + QStringLiteral("\r\n");
        return QByteArray("\x1B@\n\r") + BytesTextoTicket(texto) + QByteArray("\n\r");
    }

    // Article ids from SetUp, used as Ref_Articulo in the comanda lines.
    int cafe_ = 0, plato_ = 0;
};

TEST_P(ImpresionTPV, ElAlbaranLlegaEnPDFALaImpresoraDeLaCajaDelUsuario)
{
    ColaTicket cola;
    PREPARAR_COLA();
    // The PDF and failure tests copy the templates; the ticket-only test does without them.
    CopiarPlantillas();
    // No ticket printer, so a non-ticket print must go to the queue named as the till's printer.
    const int caja = CajaDelUsuario(cola.Nombre, 0);
    const int id = Albaran();
    ASSERT_GT(id, 0);
    // Type 3 matches the record type Albaran posted; exactly one job must arrive, and it must be a
    // whole PDF from its header to its end marker.
    const auto r = Imprimir("PrintMaestroDetalle", caja, 3, id, false);
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString() << apache_.TextoRegistro().toStdString();
    const QList<QByteArray> trabajos = cola.Trabajos();
    ASSERT_EQ(trabajos.size(), 1);
    EXPECT_TRUE(trabajos.at(0).startsWith("%PDF-")) << trabajos.at(0).left(40).toStdString();
    EXPECT_TRUE(trabajos.at(0).trimmed().endsWith("%%EOF"));
}

TEST_P(ImpresionTPV, ElTicketDeCajaDiariaYLasComandasLleganCadaUnaASuCola)
{
    ColaTicket caja, barra, cocina;
    {
        // Each block binds the name cola, which PREPARAR_COLA is always used with, to one of the
        // three queues in turn.
        ColaTicket &cola = caja;
        PREPARAR_COLA();
    }
    {
        ColaTicket &cola = barra;
        PREPARAR_COLA();
    }
    {
        ColaTicket &cola = cocina;
        PREPARAR_COLA();
    }
    // The till has no ordinary printer; only its ticket printer points at the caja queue.
    const int tpv = CajaDelUsuario(QString(), Ticketera(caja.Nombre));
    const int idBarra = Ticketera(barra.Nombre);
    const int idCocina = Ticketera(cocina.Nombre);

    // A fixed day, so the expected tickets can hold the literal "02/03/2026".
    const QDate dia(2026, 3, 2);
    const int idCaja = Insertar(QStringLiteral("cajas_diarias"),
                                {{"ref_empresa", 7}, {"fecha", dia}, {"importe_neto_ventas", "120,00"},
                                 {"ventas_en_efectivo", "100,00"}, {"ventas_en_otros", "20,00"}, {"compras_en_efectivo", "30,00"},
                                 {"importe_cobro_ventas", "90,00"}, {"importe_cobro_atrasado_ventas", "5,00"},
                                 {"importe_pendiente_cobro_ventas", "25,00"}});
    // Type 0 with ticket set, the only action the cash-day print accepts, as a failure case shows.
    const auto diaria = Imprimir("PrintCajaDiaria", tpv, 0, idCaja, true);
    ASSERT_TRUE(diaria.Procesado) << diaria.Mensaje.toStdString();
    TQorDatosCajaDiariaTicket datosCaja{QStringLiteral("02/03/2026"), QStringLiteral("120,00"), QStringLiteral("100,00"),
                                        QStringLiteral("20,00"), QStringLiteral("90,00"), QStringLiteral("5,00"),
                                        QStringLiteral("25,00"), QStringLiteral("30,00")};
    const TQorFormatoTicket formato = TQorFormatoTicket::DeAnchoPapel(80);
    // The amounts come back in the same "120,00" form they were stored in, and the queue holds
    // exactly one job.
    EXPECT_EQ(caja.Trabajos(), QList<QByteArray>{Trabajo(LineasTicketCajaDiaria(formato, datosCaja))});

    // The venue's general kitchen printer is the bar's; the kitchen's
    // category has its own.
    Insertar(QStringLiteral("impresoras_comandas"), {{"ref_local", 1}, {"ref_categoria", -1}, {"ref_impresora_tickets", idBarra}});
    Insertar(QStringLiteral("impresoras_comandas"), {{"ref_local", 1}, {"ref_categoria", 5}, {"ref_impresora_tickets", idCocina}});
    TQorDatosDocumentoServicio d;
    d.Ref_Local = 1;
    d.Comensales = 4;
    d.Nombre_Usuario = QStringLiteral("Luis");
    d.Codigo = QStringLiteral("A-7");
    d.Fecha = QDateTime(dia, QTime(0, 0));
    d.Hora = QStringLiteral("13:05");
    // Both tables appear in the header joined as "Mesa 1 - Mesa 2".
    d.Mesas.append({0, 0, 1, QStringLiteral("Mesa 1")});
    d.Mesas.append({0, 0, 2, QStringLiteral("Mesa 2")});
    const auto linea = [](int id, int articulo, const char *descripcion, const char *cantidad) {
        TQorLineaMaestroDetalle l;
        l.Id = id;
        l.Ref_Articulo = articulo;
        l.Descripcion = QString::fromUtf8(descripcion);
        l.Cantidad = QString::fromLatin1(cantidad);
        return l;
    };
    // Café, of category 4 with no printer of its own, goes to the venue's general printer, the
    // bar.
    d.Lineas.append(linea(0, cafe_, "Café", "2"));
    d.Lineas.append(linea(0, plato_, "Paella", "1"));
    // A line with Id -1 is missing from every expected job, so it is not printed.
    d.Lineas.append(linea(-1, plato_, "Ya servida", "1"));
    // An article of 0 has no category: it goes to the general printer with Categoria_Orden -1, and
    // its tab comes out as a space.
    d.Lineas.append(linea(0, 0, "Pan\ttostado", "3"));
    // Type 3 is accepted for comandas; type 2 is refused in the failure cases.
    const auto comandas = Llamar<TQorResultado>(QStringLiteral("PrintComanda"), ParteSoap("GMaestroDetale", d), ParteSoap("GTipo", 3));
    ASSERT_TRUE(comandas.Procesado) << comandas.Mensaje.toStdString();

    // Header shared by both expected comandas: the date from d.Fecha and the time from d.Hora give
    // "02/03/2026 13:05", and 4 diners give "4".
    const auto esperada = [&](QVector<TQorDatosLineaImpresoComanda> lineas) {
        TQorDatosImpresoComanda c;
        c.Mesero = QStringLiteral("Luis");
        c.Codigo = QStringLiteral("A-7");
        c.Comensales = QStringLiteral("4");
        c.Mesas = QStringLiteral("Mesa 1 - Mesa 2");
        c.Fecha = QStringLiteral("02/03/2026 13:05");
        c.LineasComanda = lineas;
        return Trabajo(LineasTicketComanda(formato, c));
    };
    TQorDatosLineaImpresoComanda lCafe, lPan, lPaella;
    lCafe.Cantidad = QStringLiteral("2");
    lCafe.Descripcion = QStringLiteral("Café");
    lCafe.Categoria_Descripcion = QStringLiteral("Bebidas");
    lCafe.Categoria_Orden = 2;
    lPan.Cantidad = QStringLiteral("3");
    lPan.Descripcion = QStringLiteral("Pan tostado"); // the tab is no command for the printer
    lPan.Categoria_Orden = -1;
    lPaella.Cantidad = QStringLiteral("1");
    lPaella.Descripcion = QStringLiteral("Paella");
    lPaella.Categoria_Descripcion = QStringLiteral("Cocina");
    lPaella.Categoria_Orden = 1;
    // One job per printer, each holding only the lines routed to it.
    EXPECT_EQ(barra.Trabajos(), QList<QByteArray>{esperada({lCafe, lPan})});
    EXPECT_EQ(cocina.Trabajos(), QList<QByteArray>{esperada({lPaella})});
    // Empty although the cash-day ticket reached this queue, so the test expects Trabajos to
    // report only jobs not already read.
    EXPECT_TRUE(caja.Trabajos().isEmpty());
}

TEST_P(ImpresionTPV, CadaCasoQueNoImprimeNadaDiceElMotivo)
{
    ColaTicket cola;
    PREPARAR_COLA();
    CopiarPlantillas();
    const int id = Albaran();
    ASSERT_GT(id, 0);
    // A queue named by the environment that refuses its jobs, used for both rejection cases.
    const QString rechaza = qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_COLA_RECHAZA");
    const int ticketeraRechaza = Ticketera(rechaza);
    // A till with neither a printer nor a ticket printer.
    const int tpvSinTicketera = Insertar(QStringLiteral("tpv_cajas"), {{"descripcion", "Sin ticketera"}, {"ref_impresoras_tickets", 0}});

    struct Caso {
        const char *Nombre;
        std::function<TQorResultado()> Llamada;
        QString Inicio; // the message begins so
    };
    // The cases run in order and share pepe's till: "usuario sin caja" must come before any
    // assignment, and the cases after "documento de otra empresa" use the till that case left
    // pointing at the valid queue.
    const QVector<Caso> casos = {
        {"usuario sin caja", [&] { return Imprimir("PrintMaestroDetalle", 0, 3, id, false); },
         QStringLiteral("El usuario seleccionado no tiene ninguna caja asignada")},
        {"caja sin impresora", [&] {
             CajaDelUsuario(QString(), 0);
             return Imprimir("PrintMaestroDetalle", 0, 3, id, false);
         },
         QStringLiteral("El TPV del usuario no tiene ninguna impresora asignada")},
        {"ticket de una caja sin ticketera", [&] {
             CajaDelUsuario(cola.Nombre, 0);
             return Imprimir("PrintMaestroDetalle", tpvSinTicketera, 3, id, true);
         },
         QStringLiteral("El TPV no tiene ninguna ticketera asignada")},
        {"trabajo rechazado", [&] {
             CajaDelUsuario(rechaza, 0);
             return Imprimir("PrintMaestroDetalle", 0, 3, id, false);
         },
         QStringLiteral("Se han producido los siguientes mensajes:")},
        {"documento de otra empresa", [&] {
             CajaDelUsuario(cola.Nombre, 0);
             // A delivery note of company 8, which pepe is not given, so the company check refuses
             // it.
             const int otra = Insertar(QStringLiteral("albaranes"), {{"ref_empresa", 8}, {"codigo", "OTRA-1"}});
             return Imprimir("PrintMaestroDetalle", 0, 3, otra, false);
         },
         QStringLiteral("La empresa indicada no es una de las empresas del usuario")},
        {"tipo sin impreso", [&] { return Imprimir("PrintMaestroDetalle", 0, 1, id, false); },
         QStringLiteral("No existe impreso para el tipo de maestro detalle indicado")},
        {"tipo desconocido", [&] { return Imprimir("PrintMaestroDetalle", 0, 11, id, false); },
         QStringLiteral("No se ha pasado un tipo valido")},
        {"caja diaria sin ticket", [&] { return Imprimir("PrintCajaDiaria", tpvSinTicketera, 0, 1, false); },
         QStringLiteral("La impresión de caja diaria solo permite la acción de imprimir ticket")},
        {"caja diaria sin ticketera", [&] { return Imprimir("PrintCajaDiaria", tpvSinTicketera, 0, 1, true); },
         QStringLiteral("El TPV no tiene ninguna ticketera asignada")},
        {"comanda de un presupuesto", [&] {
             // An empty document is enough: the type is refused before the document is looked at.
             return Llamar<TQorResultado>(QStringLiteral("PrintComanda"), ParteSoap("GMaestroDetale", TQorDatosDocumentoServicio{}),
                                          ParteSoap("GTipo", 2));
         },
         QStringLiteral("No se ha pasado un tipo valido")},
        {"comanda rechazada", [&] {
             // The rejecting printer becomes venue 1's general printer, so the uncategorised line
             // goes to it and its failure names that printer's id.
             Insertar(QStringLiteral("impresoras_comandas"),
                      {{"ref_local", 1}, {"ref_categoria", -1}, {"ref_impresora_tickets", ticketeraRechaza}});
             TQorDatosDocumentoServicio d;
             d.Ref_Local = 1;
             TQorLineaMaestroDetalle l;
             l.Descripcion = QStringLiteral("Agua");
             l.Cantidad = QStringLiteral("1");
             d.Lineas.append(l);
             return Llamar<TQorResultado>(QStringLiteral("PrintComanda"), ParteSoap("GMaestroDetale", d), ParteSoap("GTipo", 5));
         },
         QStringLiteral("No se ha podido imprimir la comanda de la ticketera %1").arg(ticketeraRechaza)},
    };
    // Each case must fail, and its message, with surrounding blanks trimmed, must begin with the
    // expected text.
    for (const Caso &caso : casos) {
        const TQorResultado r = caso.Llamada();
        EXPECT_FALSE(r.Procesado) << caso.Nombre;
        EXPECT_TRUE(r.Mensaje.trimmed().startsWith(caso.Inicio)) << caso.Nombre << ": " << r.Mensaje.toStdString();
    }
    // None of the cases put a job on the valid queue, not even those whose till points at it.
    EXPECT_TRUE(cola.Trabajos().isEmpty());
}

// Each test runs once with each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(ImpresionTPV);

} // namespace
