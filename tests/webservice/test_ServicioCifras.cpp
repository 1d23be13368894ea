// The figures the till sends, in every operation, read on their digits
// whatever their length: a ticket's payment, discount and retention, an
// article's prices, the whole numbers of the lists' filters. One past its
// column is refused naming its field, nothing is stored, and the answer is
// never a SOAP fault; only a zero is zero.
#include "CifrasTPVDePrueba.h"
#include "ServicioPrueba.h"

#include "QorTiposServicio.h"

#include <QDate>

#include <functional>
#include <type_traits>

namespace {

using namespace cifras_tpv;

// Fixture for the figure checks. SetUp adds the rows that Ticket() refers to: company 7 with two
// decimals for quantities and prices, series 1, customer 1, payment type 1 marked as cash, and the
// tax type inserted with rate "21,00". With those rows in place, a refused save can only come from
// the figure under test. Each test runs once per database driver (see the instantiation at the
// end).
class CifrasServicio : public PruebaServicio {
protected:
    void SetUp() override
    {
        PruebaServicio::SetUp();
        // If the base setup skipped the test or failed, there may be no usable database, so
        // building the schema here would only add misleading failures.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The schema must exist before the inserts below, and every test starts from empty data
        // tables apart from these rows.
        CrearEsquema();
        InsertarTipoImpuesto(3, "21,00", true);
        // Company 7 keeps two decimals for quantities and prices, which is why the figures that
        // fit are expected back as "10,00" rather than "10".
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) "
                                         "VALUES (7, 'Bar', 2, 2)"));
        EjecutarSentencia(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Tickets', 'T')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO clientes (id, nombre) VALUES (1, 'Contado')"));
        // Payment type 1 is cash (metalico = 1). Ticket() uses it, so a non-zero Importe_Pagado
        // produces a receipt row.
        EjecutarSentencia(QStringLiteral("INSERT INTO tipo_pagos (id, descripcion, metalico) VALUES (1, 'Efectivo', 1)"));
    }

    // A call through the dispatcher, as the till makes it: never a fault.
    template <class R, class P>
    R Llamada(const QString &operacion, const char *parametro, const P &valor)
    {
        // The request is written as the till writes it: a login header, then one parameter under
        // its wire name. The writer lives only inside the inner block, so it is gone before the
        // bytes go to the dispatcher.
        QByteArray peticion;
        {
            TQorEscritorSoap w(&peticion, {kNsInterfazServicio, kNsTiposServicio}, {false, true});
            w.EscribirCabecera(TQorDatosLogIn{QStringLiteral("pepe"), QStringLiteral("secreta")});
            w.EmpezarPeticion(operacion);
            w.Escribir(QLatin1String(parametro), valor);
            w.TerminarPeticion();
        }
        // A fresh dispatcher per call, built from the fixture's configuration, so nothing carries
        // over between calls except the database.
        const TQorDespachadorServicio despachador(Configuracion());
        // The SOAP action is the quoted interface URN with "#" and the operation name appended,
        // for example "urn:ws_corvenaIntf-Iws_corvena#SetArticulo".
        const TQorRespuestaServicio r = despachador.AtenderSoap(
            QStringLiteral("\"urn:ws_corvenaIntf-Iws_corvena#") + operacion + QLatin1Char('"'), peticion);
        // Any status other than 200 means the answer was a SOAP fault, which the till must never
        // get. The fault text and the whole log are printed to show why. The result is still
        // parsed afterwards, so the caller's checks also run.
        EXPECT_EQ(r.Estado, 200) << operacion.toStdString() << ": " << TextoFalta(r.Cuerpo).toStdString() << "\n"
                                 << registro_->Todo().toStdString();
        return LeerRetorno<R>(r.Cuerpo);
    }

    TQorResultadoMaestroDetalle Guardar(const TQorDatosDocumentoServicio &d)
    {
        // "GMaestroDetale" is the parameter's wire name exactly as the service reads it; spelling
        // it any other way would send an empty document.
        return Llamada<TQorResultadoMaestroDetalle>(QStringLiteral("SetMaestroDetalle"), "GMaestroDetale", d);
    }

    // A new delivery note of one line of 10,00, nothing paid.
    static TQorDatosDocumentoServicio Ticket()
    {
        TQorDatosDocumentoServicio d;
        // Record type 3 is the delivery note. The document-list cases filter on Tipo "3" to find
        // this same ticket.
        d.Tipo_Registro = 3;
        d.Ref_Empresa = 7;
        d.Ref_Serie = 1;
        d.Ref_Cliente = 1;
        d.Ref_Tipo_Pago = 1;
        // Noon today, so the date is valid whatever the time zone or hour the test runs at.
        d.Fecha = QDateTime(QDate::currentDate(), QTime(12, 0));
        // Nothing paid means no receipt row. Guardado() relies on this to expect "0 recibos" after
        // a successful save.
        d.Importe_Pagado = QStringLiteral("0,00");
        d.PorcentajeDescuento = d.PorcentajeRetencion = QStringLiteral("0,00");
        TQorLineaMaestroDetalle l;
        l.Descripcion = QStringLiteral("Menú");
        l.Cantidad = QStringLiteral("1");
        l.Importe_Base_Unidad = QStringLiteral("10,00");
        l.Porcentaje_Impuesto = QStringLiteral("21,00");
        l.Porcentaje_Descuento = QStringLiteral("0,00");
        d.Lineas.append(l);
        return d;
    }

    // What a refused save must not have written.
    QString Guardado()
    {
        // All three counts go into one string, so a single EXPECT shows every table a refused save
        // might have touched.
        return QStringLiteral("%1 albaranes, %2 líneas, %3 recibos")
            .arg(ContarFilas(QStringLiteral("albaranes")))
            .arg(ContarFilas(QStringLiteral("albaranes_lineas")))
            .arg(ContarFilas(QStringLiteral("albaranes_recibos")));
    }
};

// A text field of a request type, set by its wire name.
template <class T>
void PonerCampo(T &objeto, const char *campo, const QString &valor)
{
    // T::Campos visits each field of the object with its wire name. Only QString fields are
    // compared and set, so a name that matches nothing, or a field that is not text, leaves the
    // object unchanged without any error.
    T::Campos(objeto, [&](const char *nombre, auto &v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
            if (qstrcmp(nombre, campo) == 0)
                v = valor;
    });
}

TEST_P(CifrasServicio, UnaCifraDeCabeceraDeCualquierLargoSeRechazaNombrandoSuCampo)
{
    // For each too-large figure, the ticket gets that one figure in place of its valid value. The
    // answer must name the field, return no document, and leave all three tables empty. The count
    // is checked inside the loop, so a partial write by any earlier case also shows.
    for (const TCaso &caso : CifrasQueNoCaben()) {
        SCOPED_TRACE(std::string(NombreCampo(caso.Campo)) + ", " + caso.Nombre);
        TQorDatosDocumentoServicio d = Ticket();
        PonerCifra(d, caso.Campo, caso.Cifra);
        const auto r = Guardar(d);
        EXPECT_FALSE(r.Procesado);
        EXPECT_EQ(r.Mensaje, Rechazo(caso.Campo, caso.Cifra));
        EXPECT_FALSE(r.DatosMaestroDetalle);
        EXPECT_EQ(Guardado(), QStringLiteral("0 albaranes, 0 líneas, 0 recibos"));
    }

    // A ticket whose figures fit goes through, each written with two decimals.
    TQorDatosDocumentoServicio d = Ticket();
    // Whole numbers with no decimals. They are expected back written with two: "5" becomes "5,00",
    // "10" becomes "10,00" and "15" becomes "15,00".
    d.Importe_Pagado = QStringLiteral("5");
    d.PorcentajeDescuento = QStringLiteral("10");
    d.PorcentajeRetencion = QStringLiteral("15");
    const auto r = Guardar(d);
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    // With a discount of 10 % and a retention of 15 %, the flags descuento and retencion are
    // stored as 1, next to the percentages "10,00" and "15,00".
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT descuento, porcentaje_descuento, retencion, porcentaje_retencion "
                                             "FROM albaranes")),
              QStringList{QStringLiteral("1|10,00|1|15,00")});
    // The 5 paid becomes one receipt row of "5,00" with the fixed concept "PAGO DESDE EL TPV".
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT importe, concepto FROM albaranes_recibos")),
              QStringList{QStringLiteral("5,00|PAGO DESDE EL TPV")});
}

// A zero in any of its forms (a double would also take 309 digits for one)
// leaves no receipt, discount or retention; a text that is no number is
// refused, never dropped as if it were zero.
TEST_P(CifrasServicio, SoloUnCeroEsCeroYLoQueNoEsNumeroSeRechaza)
{
    // Five spellings of zero: empty, "0", "-0,00", 400 zeros, and "0,004", which rounds to 0,00 at
    // two decimals. Each one must save the ticket as if nothing were set.
    const QStringList ceros{QString(), QStringLiteral("0"), QStringLiteral("-0,00"), QString(400, QLatin1Char('0')),
                            QStringLiteral("0,004")};
    // Counts the successful saves: 3 fields times 5 zeros gives 15 when all pass. The table counts
    // at the end are compared against this number rather than a constant.
    int guardados = 0;
    for (const TCampo campo : {TCampo::Pago, TCampo::Descuento, TCampo::Retencion}) {
        for (const QString &cero : ceros) {
            SCOPED_TRACE(std::string(NombreCampo(campo)) + " = " + cero.left(10).toStdString());
            TQorDatosDocumentoServicio d = Ticket();
            PonerCifra(d, campo, cero);
            const auto r = Guardar(d);
            EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
            guardados += r.Procesado ? 1 : 0;
        }
        SCOPED_TRACE(NombreCampo(campo));
        TQorDatosDocumentoServicio d = Ticket();
        // "diez" is not a number. It must be refused with the field's own message and column,
        // never treated as zero and saved.
        PonerCifra(d, campo, QStringLiteral("diez"));
        const auto r = Guardar(d);
        EXPECT_FALSE(r.Procesado);
        // A bad payment is refused by the payment step under the column "importe". A bad discount
        // or retention is refused for the whole document under its percentage column.
        EXPECT_EQ(r.Mensaje, campo == TCampo::Pago
                                 ? NoEsNumero("No se puede aceptar el pago", "importe", QStringLiteral("diez"))
                                 : NoEsNumero("No se puede aceptar el documento",
                                              campo == TCampo::Descuento ? "porcentaje_descuento" : "porcentaje_retencion",
                                              QStringLiteral("diez")));
    }
    // Each saved ticket has exactly one line and pays nothing, so there are as many lines as
    // tickets and no receipts. "%1" is filled in twice with the same count.
    EXPECT_EQ(Guardado(), QStringLiteral("%1 albaranes, %1 líneas, 0 recibos").arg(guardados));
    // Every stored ticket must carry zero discount, retention and amount collected; any non-zero
    // value here would mean a zero spelling was misread.
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes WHERE descuento = 0 AND retencion = 0 AND importe_cobrado_dec = 0")),
              guardados);
}

// An article's prices and tax rate are numbers written with two decimals, as
// its page writes them: one past its column is refused naming it (the
// record's sentence, which the till did not get), one that is no number is
// refused, and 400 zeros are 0,00.
TEST_P(CifrasServicio, LasCifrasDeUnArticuloSeLeenEnterasYLaQueNoCabeSeNombra)
{
    // A valid new article with ID -1. Only the one field under test is changed in each case.
    const auto articulo = [] {
        TQorDatosArticulo a;
        a.ID = -1;
        a.Referencia = QStringLiteral("CAF");
        a.Descripcion = QStringLiteral("Café");
        a.PorcentajeIVA = QStringLiteral("21,00");
        a.ImporteCoste = QStringLiteral("0,50");
        a.ImporteBase = QStringLiteral("1,00");
        a.ImporteIVA = QStringLiteral("0,21");
        a.ImporteNeto = QStringLiteral("1,21");
        return a;
    };
    const auto guardar = [&](const TQorDatosArticulo &a) {
        return Llamada<TQorResultadoArticulo>(QStringLiteral("SetArticulo"), "GArticulo", a);
    };
    // Each wire field is paired with the column name that the refusal message uses.
    const QPair<const char *, const char *> campos[] = {{"ImporteCoste", "impcoste"}, {"ImporteBase", "impbruto"},
                                                         {"PorcentajeIVA", "impuesto"}, {"ImporteIVA", "impiva"},
                                                         {"ImporteNeto", "impneto"}};
    // Three figures that fit no column. Forty nines with a minus sign lie below the minimum. Three
    // hundred nine nines exceed a double's largest finite value, and 400 nines exceed it by far.
    // The message must still carry every digit, grouped in thousands with ",00" added.
    const QStringList cifras{QLatin1Char('-') + QString(40, QLatin1Char('9')), QString(309, QLatin1Char('9')),
                             QString(400, QLatin1Char('9'))};
    for (const auto &[campo, columna] : campos) {
        for (const QString &cifra : cifras) {
            SCOPED_TRACE(std::string(campo) + " de " + std::to_string(cifra.size()));
            TQorDatosArticulo a = articulo();
            PonerCampo(a, campo, cifra);
            const auto r = guardar(a);
            EXPECT_FALSE(r.Procesado);
            const bool negativo = cifra.startsWith(QLatin1Char('-'));
            EXPECT_EQ(r.Mensaje, QStringLiteral(" No se ha podido guardar: el campo «%1» admite como %2 y vale %3,00.")
                                     .arg(QLatin1String(columna),
                                          negativo ? QStringLiteral("mínimo -999.999.999.999,99")
                                                   : QStringLiteral("máximo 9.999.999.999.999,99"),
                                          ConMiles(cifra)));
        }
        TQorDatosArticulo a = articulo();
        // "1,2,3" has two decimal commas, so it is no number. It must get the "is not a number"
        // refusal, not the "does not fit" one.
        PonerCampo(a, campo, QStringLiteral("1,2,3"));
        EXPECT_EQ(guardar(a).Mensaje, NoEsNumero("No se ha podido guardar", columna, QStringLiteral("1,2,3"))) << campo;
    }
    // After every refusal above, not a single article may have been stored.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 0);

    // Four hundred zeros are read as 0,00. "1,2100" keeps only two decimals and becomes "1,21". A
    // rate of "21" becomes "21,00", and with Ref_PorcentajeIVA 0 the tax reference is looked up
    // from that rate; the row is expected to store ref_impuesto 1.
    TQorDatosArticulo a = articulo();
    a.ImporteCoste = QString(400, QLatin1Char('0'));
    a.ImporteNeto = QStringLiteral("1,2100");
    a.PorcentajeIVA = QStringLiteral("21");
    a.Ref_PorcentajeIVA = 0; // found by its rate, written as the rows keep it
    const auto r = guardar(a);
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT impcoste, impbruto, impuesto, impiva, impneto, ref_impuesto "
                                             "FROM articulos")),
              QStringList{QStringLiteral("0,00|1,00|21,00|0,21|1,21|1")});

    // An integer reference past the program's whole numbers is no reference 0.
    EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro) VALUES ('version_quorvel')"));
    a = articulo();
    a.Referencia = QStringLiteral("99999999999");
    const auto referencia = guardar(a);
    EXPECT_FALSE(referencia.Procesado);
    EXPECT_EQ(referencia.Mensaje, QStringLiteral(" No se ha podido guardar: el campo «referencia» admite como máximo "
                                                 "2.147.483.647 y se ha escrito 99.999.999.999."));
    // Still only the one article saved earlier; the refused reference added nothing.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 1);
}

// A figure that is no number, though a double or a C library would read it,
// is refused naming its field, in every field of every operation that reads
// figures: the ticket's lines and header, its payment, an article's prices.
// Nothing is stored.
TEST_P(CifrasServicio, UnaCifraQueNoEsNumeroSeRechazaNombrandoSuCampo)
{
    // One row per ticket field: the name for the trace, how to set it, the refusal's opening
    // words, and the column the message names.
    struct Campo {
        const char *Nombre;
        std::function<void(TQorDatosDocumentoServicio &, const QString &)> Poner;
        const char *Rechazo;
        const char *Columna;
    };
    const char *linea = "No se puede aceptar la línea";
    const char *documento = "No se puede aceptar el documento";
    const Campo campos[] = {
        {"Importe_Base_Unidad", [](auto &d, const QString &t) { d.Lineas[0].Importe_Base_Unidad = t; }, linea, "precio"},
        {"Cantidad", [](auto &d, const QString &t) { d.Lineas[0].Cantidad = t; }, linea, "cantidad"},
        {"Porcentaje_Impuesto", [](auto &d, const QString &t) { d.Lineas[0].Porcentaje_Impuesto = t; }, linea,
         "porcentaje_impuesto"},
        {"Porcentaje_Descuento", [](auto &d, const QString &t) { d.Lineas[0].Porcentaje_Descuento = t; }, linea,
         "descuento"},
        {"PorcentajeDescuento", [](auto &d, const QString &t) { d.PorcentajeDescuento = t; }, documento,
         "porcentaje_descuento"},
        {"ImporteDescuento",
         [](auto &d, const QString &t) {
             d.PorcentajeDescuento = QStringLiteral("10,00");   // read only with a discount
             d.ImporteDescuento = t;
         },
         documento, "importe_descuento"},
        {"PorcentajeRetencion", [](auto &d, const QString &t) { d.PorcentajeRetencion = t; }, documento,
         "porcentaje_retencion"},
        {"Importe_Pagado", [](auto &d, const QString &t) { d.Importe_Pagado = t; }, "No se puede aceptar el pago",
         "importe"},
    };
    // Every field is paired with every non-number text. Because each case starts from a fresh
    // Ticket(), only one figure is bad at a time.
    for (const Campo &campo : campos)
        for (const QString &texto : TextosQueNoSonNumeros()) {
            SCOPED_TRACE(std::string(campo.Nombre) + " = " + texto.toStdString());
            TQorDatosDocumentoServicio d = Ticket();
            campo.Poner(d, texto);
            const auto r = Guardar(d);
            EXPECT_FALSE(r.Procesado);
            EXPECT_EQ(r.Mensaje, NoEsNumero(campo.Rechazo, campo.Columna, texto));
        }
    // Checked once after all cases; any case that wrote a row would leave the counts above zero.
    EXPECT_EQ(Guardado(), QStringLiteral("0 albaranes, 0 líneas, 0 recibos"));

    // An article with no prices set. Each case fills one price field with a non-number text, and
    // every case must be refused with that field's column.
    TQorDatosArticulo a;
    a.ID = -1;
    a.Referencia = QStringLiteral("CAF");
    a.Descripcion = QStringLiteral("Café");
    const QPair<const char *, const char *> precios[] = {{"PorcentajeIVA", "impuesto"}, {"ImporteCoste", "impcoste"},
                                                          {"ImporteBase", "impbruto"}, {"ImporteIVA", "impiva"},
                                                          {"ImporteNeto", "impneto"}};
    for (const auto &[campo, columna] : precios)
        for (const QString &texto : TextosQueNoSonNumeros()) {
            SCOPED_TRACE(std::string(campo) + " = " + texto.toStdString());
            // A copy per case, so a text set for one field never leaks into the next case.
            TQorDatosArticulo conTexto = a;
            PonerCampo(conTexto, campo, texto);
            const auto r = Llamada<TQorResultadoArticulo>(QStringLiteral("SetArticulo"), "GArticulo", conTexto);
            EXPECT_FALSE(r.Procesado);
            EXPECT_EQ(r.Mensaje, NoEsNumero("No se ha podido guardar", columna, texto));
        }
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 0);
}

// A whole number of a list's filter too large for an id is a number: the
// list is refused naming the filter, never listed as if it were not there.
TEST_P(CifrasServicio, UnFiltroNumericoDeCualquierLargoSeRechazaNombrandoSuCampo)
{
    // Puts the four list results into one shape, so a single table of cases can check any list.
    struct Respuesta {
        bool Procesado;
        QString Mensaje;
        qsizetype Filas;
    };
    const auto clientes = [&](const char *campo, const QString &valor) {
        TQorFiltroRegistroBase f;
        PonerCampo(f, campo, valor);
        const auto r = Llamada<TQorResultadoListadoRegistroBase>(QStringLiteral("GetListadoClientes"), "GFiltros", f);
        return Respuesta{r.Procesado, r.Mensaje, r.ListadoDatosRegistroBase.size()};
    };
    const auto articulos = [&](const char *campo, const QString &valor) {
        TQorFiltrosArticulos f;
        PonerCampo(f, campo, valor);
        const auto r = Llamada<TQorResultadoListadoArticulos>(QStringLiteral("GetListadoArticulos"), "GFiltros", f);
        return Respuesta{r.Procesado, r.Mensaje, r.ListadoArticulos.size()};
    };
    const auto documentos = [&](const char *campo, const QString &valor) {
        TQorFiltroRegistroBase f;
        // Tipo "3" selects delivery notes, the same kind that Ticket() saves.
        f.Tipo = QStringLiteral("3");
        PonerCampo(f, campo, valor);
        const auto r = Llamada<TQorResultadoListadoMaestroDetalle>(QStringLiteral("GetListadoMaestroDetalle"), "GFiltros", f);
        return Respuesta{r.Procesado, r.Mensaje, r.ListadoMaestroDetalle.size()};
    };
    const auto cajas = [&](const char *campo, const QString &valor) {
        TQorFiltroRegistroBase f;
        PonerCampo(f, campo, valor);
        const auto r = Llamada<TQorResultadoListadoCajaDiaria>(QStringLiteral("GetListadoCajaDiaria"), "GFiltros", f);
        return Respuesta{r.Procesado, r.Mensaje, r.ListadoCajaDiaria.size()};
    };
    // One article and one saved ticket, together with the customer from SetUp, give every list
    // exactly one row. That way "0 rows" in the cases below can only mean the filter was refused.
    EjecutarSentencia(QStringLiteral("INSERT INTO articulos (codigo, descripcion) VALUES ('CAF', 'Café')"));
    ASSERT_TRUE(Guardar(Ticket()).Procesado);
    const QString nueves = QString(400, QLatin1Char('9'));
    // Every value lies just outside or far outside the int range. For example, 2147483648 is the
    // largest int plus 1, and -2147483649 is the smallest int minus 1. Each must be refused with
    // the limit on its own side.
    const struct {
        std::function<Respuesta(const char *, const QString &)> Lista;
        const char *Campo;
        QString Valor;
        QString Limite;
    } casos[] = {
        {clientes, "ID", QStringLiteral("99999999999"), QStringLiteral("máximo 2.147.483.647")},
        {articulos, "Ref_Categoria", QStringLiteral("2147483648"), QStringLiteral("máximo 2.147.483.647")},
        {articulos, "Ref_Almacen", QStringLiteral("-99999999999"), QStringLiteral("mínimo -2.147.483.648")},
        {articulos, "Ref_Tarifa", nueves, QStringLiteral("máximo 2.147.483.647")},
        {articulos, "Mostrar_En_TPV", QStringLiteral("10000000001"), QStringLiteral("máximo 2.147.483.647")},
        {documentos, "Ref_Empresa", QStringLiteral("-2147483649"), QStringLiteral("mínimo -2.147.483.648")},
        {documentos, "Ref_Local", nueves, QStringLiteral("máximo 2.147.483.647")},
        {documentos, "Estado", QStringLiteral("99999999999"), QStringLiteral("máximo 2.147.483.647")},
        {cajas, "Ref_Empresa", QStringLiteral("99999999999"), QStringLiteral("máximo 2.147.483.647")},
        {cajas, "Ref_Local", QStringLiteral("-99999999999"), QStringLiteral("mínimo -2.147.483.648")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Campo);
        const Respuesta r = c.Lista(c.Campo, c.Valor);
        EXPECT_FALSE(r.Procesado);
        EXPECT_EQ(r.Mensaje, QStringLiteral(" No se puede aplicar el filtro: el campo «%1» admite como %2 y se ha escrito %3.")
                                 .arg(QLatin1String(c.Campo), c.Limite, ConMiles(c.Valor)));
        // A refused filter returns no rows at all; it never falls back to listing everything
        // unfiltered.
        EXPECT_EQ(r.Filas, 0);
    }

    // One that fits still filters; a text that is no number filters nothing.
    EXPECT_EQ(clientes("ID", QStringLiteral("1")).Filas, 1);
    EXPECT_EQ(clientes("ID", QStringLiteral("2147483647")).Filas, 0);
    EXPECT_EQ(clientes("ID", QStringLiteral("uno")).Filas, 1);
    EXPECT_EQ(articulos("Ref_Categoria", QStringLiteral("abc")).Filas, 1);
    // The saved ticket belongs to company 7, so filtering on that company finds it.
    EXPECT_EQ(documentos("Ref_Empresa", QStringLiteral("7")).Filas, 1);
}

// The cash day's totals the till shows are summed on the amounts' digits: a
// double has 15 figures and two amounts of 13 whole digits need 16.
TEST_P(CifrasServicio, LosTotalesDeLaCajaDiariaSeSumanSinPerderCentimos)
{
    // Cash sales and other sales are each 9.999.999.999.999,99. Collections therefore sum to
    // 19.999.999.999.999,98, which is 18 significant digits and more than a double holds exactly.
    // The cash total is cash sales minus the 0,01 of cash purchases, 9.999.999.999.999,98.
    EjecutarSentencia(QStringLiteral("INSERT INTO cajas_diarias (ref_empresa, fecha, ventas_en_efectivo, ventas_en_otros, "
                                     "compras_en_efectivo) VALUES (7, :dia, '9.999.999.999.999,99', "
                                     "'9.999.999.999.999,99', '0,01')"),
                      {{QStringLiteral("dia"), QDate(2026, 3, 2)}});
    // An empty filter lists every cash day, and only this one exists.
    const auto r = Llamada<TQorResultadoListadoCajaDiaria>(QStringLiteral("GetListadoCajaDiaria"), "GFiltros",
                                                           TQorFiltroRegistroBase{});
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    ASSERT_EQ(r.ListadoCajaDiaria.size(), 1);
    EXPECT_EQ(r.ListadoCajaDiaria.at(0).Total_Cobros, QStringLiteral("19.999.999.999.999,98"));
    EXPECT_EQ(r.ListadoCajaDiaria.at(0).Total_Caja, QStringLiteral("9.999.999.999.999,98"));
}

// Registers every test of this fixture once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(CifrasServicio);

} // namespace
