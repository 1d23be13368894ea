// The wire contract: requests as the mobile till sends them decode to the
// expected values (inline and href forms, with and without xsi:type), answers
// encode to the expected XML, the WSDL names the whole contract, and what is
// not a valid call is answered with a SOAP fault.

#include "QorContratoServicio.h"
#include "ServicioPrueba.h"
#include "ws_corvenaImpl.h"

#include <QXmlStreamReader>

namespace {

// Action prefix the tests complete with an operation name. The dispatcher accepts it with or
// without surrounding quotes, and several tests pass an empty action so that the operation is
// taken from the body's element alone.
const QString kAccion = QStringLiteral("urn:ws_corvenaIntf-Iws_corvena#");

// Records what the operations received and answers fixed values.
class ServicioGrabador : public Tws_corvena {
public:
    using Tws_corvena::Tws_corvena;
    // The recorded values are static so they outlive the service object, which the dispatcher
    // builds through its factory. DespachadorGrabador resets only the three optionals. Tipo, Mesas
    // and Respuesta keep whatever the last test left, so a test that reads them sets them first.
    static inline std::optional<TQorDatosDocumentoServicio> Documento;
    // Written only by GetListadoMaestroDetalle. A value here after DespachadorGrabador proves that
    // the body was routed to that operation and its filter decoded.
    static inline std::optional<TQorFiltroRegistroBase> Filtro;
    // Plain int with no "unset" state. It is read only right after a PrintComanda call that has
    // just written it.
    static inline int Tipo = 0;
    // Login header as the operation saw it during the call. This shows the header is decoded per
    // request and made available inside the operation, not only to the dispatcher.
    static inline std::optional<TQorDatosLogIn> Cabecera;
    // Fixed answer returned by GetListadoMesasLocal, set by the test before calling so the encoded
    // XML can be compared byte for byte.
    static inline TQorResultadoListadoMesasLocal Mesas;
    // Fixed answer for GetMaestroDetalle. Resetting it to {} leaves DatosMaestroDetalle empty,
    // which is how the round-trip test gets a failed answer with a nil document.
    static inline TQorResultadoMaestroDetalle Respuesta;

    // Stores the decoded document, the type code and the header, then answers Procesado true. A
    // test can then tell that decoding succeeded, that the operation was reached, and what exactly
    // it received.
    TQorResultado PrintComanda(const TQorDatosDocumentoServicio &GMaestroDetale, int GTipo) override
    {
        Documento = GMaestroDetale;
        Tipo = GTipo;
        // Read here because the header belongs to the request being served; reading it later from
        // the test would have no call to read it from.
        Cabecera = CabeceraLogin();
        TQorResultado r;
        r.Procesado = true;
        return r;
    }
    // The filter is the only thing checked, so the listing answered is the default-constructed
    // one.
    TQorResultadoListadoMaestroDetalle GetListadoMaestroDetalle(const TQorFiltroRegistroBase &GFiltros) override
    {
        Filtro = GFiltros;
        return {};
    }
    // Arguments are ignored; only the encoding of the answer matters to the test that uses this.
    TQorResultadoListadoMesasLocal GetListadoMesasLocal(int, int, const QString &) override { return Mesas; }
    TQorResultadoMaestroDetalle GetMaestroDetalle(int, int) override { return Respuesta; }
};

// Builds a dispatcher with default configuration whose factory makes ServicioGrabador instances,
// so calls land in the recording overrides above. Clearing the optionals first means has_value()
// in a test can only come from the call that test made.
TQorDespachadorServicio DespachadorGrabador()
{
    TQorDespachadorServicio d{TQorConfiguracionServicio{}};
    // The configuration the dispatcher hands over is passed to the inherited Tws_corvena
    // constructor, so the recorder is configured like the real service.
    d.FabricaServicio = [](const TQorConfiguracionServicio &c) { return std::make_unique<ServicioGrabador>(c); };
    ServicioGrabador::Documento.reset();
    ServicioGrabador::Filtro.reset();
    ServicioGrabador::Cabecera.reset();
    return d;
}

// Exact prefix of every answer. NS1 is the operation namespace and NS2 the types namespace
// urn:utipos. Tests compare whole bodies as strings, so any change in the order or spelling of
// these declarations, or in the Body's encodingStyle, breaks them.
const QString kCabeceraRespuesta = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:NS1=\"urn:ws_corvenaIntf-Iws_corvena\" "
    "xmlns:NS2=\"urn:utipos\">"
    "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">");
// Answers end with a newline after the envelope, and the whole-body comparisons include it.
const QString kPieRespuesta = QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>\n");

// A document of the till: one line inline-typed, one table.
const QString kDocumentoEnLinea = QStringLiteral(
    "<GMaestroDetale xsi:type=\"NS3:TQorDatosMaestroDetalle\" xmlns:NS3=\"urn:utipos\">"
    "<Id xsi:type=\"xsd:int\">0</Id><Tipo_Registro xsi:type=\"xsd:int\">3</Tipo_Registro>"
    "<Ref_Empresa xsi:type=\"xsd:int\">1</Ref_Empresa><Comensales xsi:type=\"xsd:int\">4</Comensales>"
    "<Fecha xsi:type=\"xsd:dateTime\">2017-02-17T10:20:30.000+01:00</Fecha>"
    "<Hora xsi:type=\"xsd:string\">10:20</Hora><Importe_Pagado xsi:type=\"xsd:string\">1.234,50</Importe_Pagado>"
    "<Nombre_Usuario xsi:type=\"xsd:string\">Ana &amp; Luis</Nombre_Usuario>"
    "<Lineas xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS3:TQorLineaMaestroDetalle[2]\">"
    "<item xsi:type=\"NS3:TQorLineaMaestroDetalle\"><Id xsi:type=\"xsd:int\">-1</Id>"
    "<Ref_Articulo xsi:type=\"xsd:int\">12</Ref_Articulo><Descripcion xsi:type=\"xsd:string\">CAFÉ</Descripcion>"
    "<Cantidad xsi:type=\"xsd:string\">2,00</Cantidad></item>"
    "<item xsi:type=\"NS3:TQorLineaMaestroDetalle\"><Id xsi:type=\"xsd:int\">5</Id>"
    "<Descripcion xsi:type=\"xsd:string\"> TOSTADA </Descripcion><Cantidad xsi:type=\"xsd:string\">1,00</Cantidad></item>"
    "</Lineas>"
    "<Mesas xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS3:TQorMesaMaestroDetalle[1]\">"
    "<item><Ref_Mesa xsi:type=\"xsd:int\">8</Ref_Mesa><Mesa_Descripcion xsi:type=\"xsd:string\">TERRAZA 1</Mesa_Descripcion></item>"
    "</Mesas></GMaestroDetale><GTipo xsi:type=\"xsd:int\">3</GTipo>");

// The same document in the multi-reference form, without xsi:type, fields in
// another order and the type code itself by reference.
const QString kDocumentoPorReferencia = QStringLiteral(
    "<GMaestroDetale href=\"#1\"/><GTipo href=\"#9\"/>");
const QString kReferencias = QStringLiteral(
    "<NS3:TQorDatosMaestroDetalle id=\"1\" xmlns:NS3=\"urn:utipos\">"
    "<Lineas SOAP-ENC:arrayType=\"NS3:TQorLineaMaestroDetalle[2]\"><item href=\"#2\"/><item href=\"#3\"/></Lineas>"
    "<Mesas><item href=\"#4\"/></Mesas>"
    "<Id>0</Id><Tipo_Registro>3</Tipo_Registro><Ref_Empresa>1</Ref_Empresa><Comensales>4</Comensales>"
    "<Fecha>2017-02-17T09:20:30Z</Fecha><Hora>10:20</Hora><Importe_Pagado>1.234,50</Importe_Pagado>"
    "<Nombre_Usuario>Ana &amp; Luis</Nombre_Usuario></NS3:TQorDatosMaestroDetalle>"
    "<NS3:TQorLineaMaestroDetalle id=\"2\" xmlns:NS3=\"urn:utipos\"><Id>-1</Id><Ref_Articulo>12</Ref_Articulo>"
    "<Descripcion>CAFÉ</Descripcion><Cantidad>2,00</Cantidad></NS3:TQorLineaMaestroDetalle>"
    "<NS3:TQorLineaMaestroDetalle id=\"3\" xmlns:NS3=\"urn:utipos\"><Cantidad>1,00</Cantidad><Id>5</Id>"
    "<Descripcion> TOSTADA </Descripcion></NS3:TQorLineaMaestroDetalle>"
    "<NS3:TQorMesaMaestroDetalle id=\"4\" xmlns:NS3=\"urn:utipos\"><Mesa_Descripcion>TERRAZA 1</Mesa_Descripcion>"
    "<Ref_Mesa>8</Ref_Mesa></NS3:TQorMesaMaestroDetalle>"
    "<NS3:int id=\"9\" xmlns:NS3=\"http://www.w3.org/2001/XMLSchema\">3</NS3:int>");

// QString::arg with two arguments fills every %1, so the operation name appears in both the
// opening and the closing tag.
QString Operacion(const QString &nombre, const QString &parametros)
{
    return QStringLiteral("<NS2:%1 xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\">%2</NS2:%1>").arg(nombre, parametros);
}

} // namespace

// HolaMundo must give the same byte-exact answer whether or not a login header is sent, and with
// the action wrapped in quotes as HTTP clients often send it.
TEST(SobresSoap, HolaMundoRespondeSuTextoConOSinCabecera)
{
    const QString esperado = kCabeceraRespuesta +
                             QStringLiteral("<NS1:HolaMundoResponse><return xsi:type=\"xsd:string\">HOLA MUNDO !!</return>"
                                            "</NS1:HolaMundoResponse>") +
                             kPieRespuesta;
    // A plain dispatcher with the real service behind it, since HolaMundo needs no database.
    const TQorDespachadorServicio despachador{TQorConfiguracionServicio{}};
    for (const QString &cabecera : {QString(), CabeceraLogin(QStringLiteral("x"), QStringLiteral("y"))}) {
        // The quotes are part of the SOAPAction value here and must be stripped before matching
        // against kAccion.
        const TQorRespuestaServicio r =
            despachador.AtenderSoap(QLatin1Char('"') + kAccion + QStringLiteral("HolaMundo\""),
                                    SobreSoap(LlamadaSinParametros(QStringLiteral("HolaMundo")), cabecera));
        EXPECT_EQ(r.Estado, 200);
        EXPECT_EQ(r.TipoContenido, QByteArrayLiteral("text/xml; charset=utf-8"));
        EXPECT_EQ(QString::fromUtf8(r.Cuerpo), esperado);
    }
}

// Without a login header GetLogin still answers HTTP 200. The result object is written by
// reference, with href "#1" pointing at an id="1" element after the response, and carries
// Procesado false and a message that starts with a space.
TEST(SobresSoap, GetLoginSinCabeceraRespondeUnResultadoPorReferencia)
{
    const TQorDespachadorServicio despachador{TQorConfiguracionServicio{}};
    const TQorRespuestaServicio r =
        despachador.AtenderSoap(kAccion + QStringLiteral("GetLogin"), SobreSoap(LlamadaSinParametros(QStringLiteral("GetLogin"))));
    const QString esperado =
        kCabeceraRespuesta +
        QStringLiteral("<NS1:GetLoginResponse><return href=\"#1\"/></NS1:GetLoginResponse>"
                       "<NS2:TQorResultado id=\"1\" xsi:type=\"NS2:TQorResultado\">"
                       "<Procesado xsi:type=\"xsd:boolean\">false</Procesado>"
                       "<Mensaje xsi:type=\"xsd:string\"> No se han podido obtener los datos de cabecera</Mensaje>"
                       "</NS2:TQorResultado>") +
        kPieRespuesta;
    EXPECT_EQ(r.Estado, 200);
    EXPECT_EQ(QString::fromUtf8(r.Cuerpo), esperado);
}

// The inline xsi:typed form and the href form with untyped, reordered fields must decode to
// identical values. Both go through the recording service, so each field can be checked as
// received.
TEST(SobresSoap, UnDocumentoSeLeeIgualEnLineaYPorReferencia)
{
    const TQorDespachadorServicio despachador = DespachadorGrabador();
    // The '<' in the password must come back exactly as typed, whatever escaping the header used
    // on the wire.
    const QString cabecera = CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("s<3"));
    const struct {
        const char *forma;
        QString cuerpo;
    } formas[] = {
        {"en línea", Operacion(QStringLiteral("PrintComanda"), kDocumentoEnLinea)},
        {"por referencia", Operacion(QStringLiteral("PrintComanda"), kDocumentoPorReferencia) + kReferencias},
    };
    for (const auto &forma : formas) {
        SCOPED_TRACE(forma.forma);
        // Reset for each form, so the second iteration cannot pass on the first one's record.
        ServicioGrabador::Documento.reset();
        const TQorRespuestaServicio r =
            despachador.AtenderSoap(kAccion + QStringLiteral("PrintComanda"), SobreSoap(forma.cuerpo, cabecera));
        // The body is printed on failure, since a 500 would carry the fault text explaining what
        // could not be decoded.
        ASSERT_EQ(r.Estado, 200) << r.Cuerpo.toStdString();
        EXPECT_TRUE(LeerRetorno<TQorResultado>(r.Cuerpo).Procesado);
        ASSERT_TRUE(ServicioGrabador::Documento.has_value());
        const TQorDatosDocumentoServicio &d = *ServicioGrabador::Documento;
        EXPECT_EQ(ServicioGrabador::Tipo, 3);
        ASSERT_TRUE(ServicioGrabador::Cabecera.has_value());
        EXPECT_EQ(ServicioGrabador::Cabecera->Usuario, QStringLiteral("pepe"));
        EXPECT_EQ(ServicioGrabador::Cabecera->Password, QStringLiteral("s<3"));
        EXPECT_EQ(d.Id, 0);
        EXPECT_EQ(d.Tipo_Registro, 3);
        EXPECT_EQ(d.Ref_Empresa, 1);
        EXPECT_EQ(d.Comensales, 4);
        EXPECT_EQ(d.Ref_Cliente, 0); // absent: its default
        // Both wire forms, +01:00 inline and Z by reference, must compare equal to this UTC time.
        EXPECT_EQ(d.Fecha, QDateTime(QDate(2017, 2, 17), QTime(9, 20, 30), Qt::UTC));
        EXPECT_EQ(d.Hora, QStringLiteral("10:20"));
        EXPECT_EQ(d.Importe_Pagado, QStringLiteral("1.234,50")); // amounts stay text
        EXPECT_EQ(d.Nombre_Usuario, QStringLiteral("Ana & Luis"));
        ASSERT_EQ(d.Lineas.size(), 2);
        EXPECT_EQ(d.Lineas[0].Id, -1);
        EXPECT_EQ(d.Lineas[0].Ref_Articulo, 12);
        EXPECT_EQ(d.Lineas[0].Descripcion, QStringLiteral("CAFÉ"));
        EXPECT_EQ(d.Lineas[0].Cantidad, QStringLiteral("2,00"));
        EXPECT_EQ(d.Lineas[1].Id, 5);
        EXPECT_EQ(d.Lineas[1].Descripcion, QStringLiteral(" TOSTADA ")); // texts are not trimmed
        ASSERT_EQ(d.Mesas.size(), 1);
        EXPECT_EQ(d.Mesas[0].Ref_Mesa, 8);
        EXPECT_EQ(d.Mesas[0].Mesa_Descripcion, QStringLiteral("TERRAZA 1"));
    }
}

// Filter fields that look like numbers or dates arrive as text. An xsi:nil element becomes an
// empty string, and booleans accept both "true" and "0".
TEST(SobresSoap, LosFiltrosLleganComoTextoYLosNulosQuedanVacios)
{
    const TQorDespachadorServicio despachador = DespachadorGrabador();
    const QString filtros = QStringLiteral(
        "<GFiltros xsi:type=\"NS3:TQorFiltroRegistroBase\" xmlns:NS3=\"urn:utipos\">"
        "<Tipo xsi:type=\"xsd:string\">5</Tipo><Fecha xsi:type=\"xsd:string\">17/02/2017</Fecha>"
        "<FechaHasta xsi:nil=\"true\"/><Descripcion xsi:type=\"xsd:string\"></Descripcion>"
        "<FiltrarPorFecha xsi:type=\"xsd:boolean\">true</FiltrarPorFecha>"
        "<SoloArticulosTPV xsi:type=\"xsd:boolean\">0</SoloArticulosTPV></GFiltros>");
    // Empty action: the operation is chosen from the GetListadoMaestroDetalle element in the body.
    const TQorRespuestaServicio r = despachador.AtenderSoap(
        QString(), SobreSoap(Operacion(QStringLiteral("GetListadoMaestroDetalle"), filtros)));
    ASSERT_EQ(r.Estado, 200) << r.Cuerpo.toStdString();
    ASSERT_TRUE(ServicioGrabador::Filtro.has_value());
    EXPECT_EQ(ServicioGrabador::Filtro->Tipo, QStringLiteral("5"));
    EXPECT_EQ(ServicioGrabador::Filtro->Fecha, QStringLiteral("17/02/2017"));
    // FechaHasta was sent as xsi:nil, and nil decodes to an empty string rather than failing.
    EXPECT_TRUE(ServicioGrabador::Filtro->FechaHasta.isEmpty());
    EXPECT_TRUE(ServicioGrabador::Filtro->FiltrarPorFecha);
    EXPECT_FALSE(ServicioGrabador::Filtro->SoloArticulosTPV);
}

// The result and each list item are written as separate id'd elements joined by href, with
// arrayType giving the count. Fields the test leaves unset (Codigo, Hora) are still written, as
// empty strings.
TEST(SobresSoap, UnaRespuestaConListasEscribeCadaObjetoComoReferencia)
{
    TQorResultadoListadoMesasLocal mesas;
    TQorDatosMesaLocal mesa;
    mesa.Ref_Mesa = 8;
    // A literal CR would be turned into a line feed by any XML reader, so the writer must emit it
    // as &#13;. The angle brackets must come out as &lt; and &gt;.
    mesa.Descripcion_Mesa = QStringLiteral("TERRAZA\r<1>"); // a CR must survive XML line-end handling
    mesa.Ref_Cabecera = -1;
    mesa.Tipo_Cabecera = 3;
    // Offset of 3600 seconds, which must be written as +01:00 with milliseconds, as in the
    // expected text.
    mesa.Fecha = QDateTime(QDate(2017, 2, 17), QTime(10, 20, 30), Qt::OffsetFromUTC, 3600);
    mesa.Importe = QStringLiteral("12,50");
    mesas.ListadoMesasLocal.append(mesa);
    mesas.Procesado = true;
    ServicioGrabador::Mesas = mesas;

    const TQorDespachadorServicio despachador = DespachadorGrabador();
    const TQorRespuestaServicio r = despachador.AtenderSoap(
        QString(), SobreSoap(Operacion(QStringLiteral("GetListadoMesasLocal"), QStringLiteral("<GTipoMD>3</GTipoMD>"))));
    const QString esperado =
        kCabeceraRespuesta +
        QStringLiteral(
            "<NS1:GetListadoMesasLocalResponse><return href=\"#1\"/></NS1:GetListadoMesasLocalResponse>"
            "<NS2:TQorResultadoListadoMesasLocal id=\"1\" xsi:type=\"NS2:TQorResultadoListadoMesasLocal\">"
            "<ListadoMesasLocal xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosMesaLocal[1]\">"
            "<item href=\"#2\"/></ListadoMesasLocal>"
            "<Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"></Mensaje>"
            "</NS2:TQorResultadoListadoMesasLocal>"
            "<NS2:TQorDatosMesaLocal id=\"2\" xsi:type=\"NS2:TQorDatosMesaLocal\">"
            "<Ref_Mesa xsi:type=\"xsd:int\">8</Ref_Mesa>"
            "<Descripcion_Mesa xsi:type=\"xsd:string\">TERRAZA&#13;&lt;1&gt;</Descripcion_Mesa>"
            "<Ref_Cabecera xsi:type=\"xsd:int\">-1</Ref_Cabecera><Tipo_Cabecera xsi:type=\"xsd:int\">3</Tipo_Cabecera>"
            "<Codigo xsi:type=\"xsd:string\"></Codigo>"
            "<Fecha xsi:type=\"xsd:dateTime\">2017-02-17T10:20:30.000+01:00</Fecha>"
            "<Hora xsi:type=\"xsd:string\"></Hora><Importe xsi:type=\"xsd:string\">12,50</Importe>"
            "</NS2:TQorDatosMesaLocal>") +
        kPieRespuesta;
    EXPECT_EQ(QString::fromUtf8(r.Cuerpo), esperado);
    // Reading the answer back must restore the CR and brackets exactly, proving the escaping is
    // reversible.
    EXPECT_EQ(LeerRetorno<TQorResultadoListadoMesasLocal>(r.Cuerpo).ListadoMesasLocal.value(0).Descripcion_Mesa,
              mesa.Descripcion_Mesa);
}

// A document with three lines survives encoding and decoding. The raw XML is then parsed to check
// that every object is a top-level multi-reference element.
TEST(SobresSoap, UnDocumentoConLineasVaYVuelveIgual)
{
    TQorDatosDocumentoServicio d;
    d.Id = 41;
    d.Tipo_Registro = 5;
    d.Codigo = QStringLiteral("F-2017/0041");
    d.Importe = QStringLiteral("1.000,00");
    for (int i = 1; i <= 3; ++i) {
        TQorLineaMaestroDetalle l;
        l.Id = i;
        l.Descripcion = QStringLiteral("LÍNEA %1").arg(i);
        d.Lineas.append(l);
    }
    // Start from defaults, since the static field still holds whatever an earlier test set.
    ServicioGrabador::Respuesta = {};
    ServicioGrabador::Respuesta.DatosMaestroDetalle = d;
    ServicioGrabador::Respuesta.Procesado = true;

    const TQorDespachadorServicio despachador = DespachadorGrabador();
    const TQorRespuestaServicio r = despachador.AtenderSoap(
        QString(), SobreSoap(Operacion(QStringLiteral("GetMaestroDetalle"), QStringLiteral("<GTipo>5</GTipo>"))));
    ASSERT_EQ(r.Estado, 200);
    const auto leido = LeerRetorno<TQorResultadoMaestroDetalle>(r.Cuerpo);
    ASSERT_TRUE(leido.DatosMaestroDetalle.has_value());
    EXPECT_EQ(leido.DatosMaestroDetalle->Codigo, d.Codigo);
    EXPECT_EQ(leido.DatosMaestroDetalle->Importe, d.Importe);
    ASSERT_EQ(leido.DatosMaestroDetalle->Lineas.size(), 3);
    EXPECT_EQ(leido.DatosMaestroDetalle->Lineas[2].Descripcion, QStringLiteral("LÍNEA 3"));
    EXPECT_FALSE(leido.DatosMaestroDetalle->Fecha.isValid()); // written as nil
    // Every object (result, document, 3 lines) is a multi-reference element
    // directly under Body, never written inside another.
    const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(r.Cuerpo, TQorLimitesSoap{});
    const int body = doc.Hijo(0, QStringLiteral("Body"));
    int objetos = 0;
    for (int i = 0; i < doc.Cantidad(); ++i)
        if (!doc[i].Id.isEmpty()) {
            ++objetos;
            EXPECT_EQ(doc[i].Padre, body) << doc[i].Nombre.toStdString();
        }
    // 5 is 1 result + 1 document + 3 lines. A nested object, or one written twice, would change
    // the count or fail the parent check.
    EXPECT_EQ(objetos, 5);

    // A failed answer carries no document.
    ServicioGrabador::Respuesta = {};
    // Respuesta was reset, so DatosMaestroDetalle is empty and must be written as an explicit nil
    // element rather than left out.
    const TQorRespuestaServicio sin = despachador.AtenderSoap(
        QString(), SobreSoap(Operacion(QStringLiteral("GetMaestroDetalle"), QStringLiteral("<GTipo>5</GTipo>"))));
    EXPECT_TRUE(sin.Cuerpo.contains("<DatosMaestroDetalle xsi:nil=\"true\"/>"));
}

// Each malformed call must give HTTP 500 with the listed faultcode. Its faultstring must name what
// was wrong: the operation, the SOAPAction, the version, the missing body, the bad parameter or
// the dangling reference.
TEST(SobresSoap, LoQueNoEsUnaLlamadaValidaEsUnaFalta)
{
    const TQorDespachadorServicio despachador = DespachadorGrabador();
    // A SOAP 1.2 envelope namespace is the one case answered with VersionMismatch instead of
    // Client.
    const QString sobre12 = QStringLiteral("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>"
                                           "<HolaMundo/></e:Body></e:Envelope>");
    const struct {
        const char *caso;
        QString accion;
        QByteArray cuerpo;
        const char *codigo;
        const char *texto;
    } casos[] = {
        {"operación desconocida", QString(), SobreSoap(LlamadaSinParametros(QStringLiteral("Borrar"))), "Client",
         "Operación desconocida: Borrar"},
        {"acción de otra interfaz", QStringLiteral("urn:otra-Iotra#HolaMundo"),
         SobreSoap(LlamadaSinParametros(QStringLiteral("HolaMundo"))), "Client", "SOAPAction"},
        {"SOAP 1.2", QString(), sobre12.toUtf8(), "VersionMismatch", "SOAP 1.1"},
        {"sin cuerpo", QString(), QByteArrayLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>"),
         "Client", "cuerpo"},
        {"entero que no lo es", QString(),
         SobreSoap(Operacion(QStringLiteral("GetMaestroDetalle"), QStringLiteral("<GTipo>tres</GTipo>"))), "Client",
         "GTipo"},
        {"lógico que no lo es", QString(),
         SobreSoap(Operacion(QStringLiteral("GetListadoMaestroDetalle"),
                             QStringLiteral("<GFiltros><FiltrarPorFecha>quizá</FiltrarPorFecha></GFiltros>"))),
         "Client", "FiltrarPorFecha"},
        {"fecha que no lo es", QString(),
         SobreSoap(Operacion(QStringLiteral("PrintComanda"),
                             QStringLiteral("<GMaestroDetale><Fecha>ayer</Fecha></GMaestroDetale>"))),
         "Client", "Fecha"},
        {"referencia que no existe", QString(),
         SobreSoap(Operacion(QStringLiteral("PrintComanda"), QStringLiteral("<GMaestroDetale href=\"#7\"/>"))), "Client",
         "#7"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The action may be empty or foreign; an empty one lets the body decide the operation, and
        // a foreign interface is refused.
        const TQorRespuestaServicio r = despachador.AtenderSoap(c.accion, c.cuerpo);
        EXPECT_EQ(r.Estado, 500);
        // The fault code is checked by its literal element, so the SOAP-ENV prefix is part of the
        // contract.
        EXPECT_TRUE(r.Cuerpo.contains(QByteArray("<faultcode>SOAP-ENV:") + c.codigo + "</faultcode>"))
            << r.Cuerpo.toStdString();
        EXPECT_TRUE(TextoFalta(r.Cuerpo).contains(QString::fromUtf8(c.texto))) << TextoFalta(r.Cuerpo).toStdString();
    }
}

// The service numbers document types 1 to 10 in its own order, and the table checks the mapping
// both ways. Codes 0, 11 and -1 are refused, and the unknown type encodes as 0.
TEST(SobresSoap, LosCodigosDeTipoDelServicioSiguenSuPropioOrden)
{
    const struct {
        int codigo;
        TQorTipoMaestroDetalle tipo;
    } tabla[] = {
        {1, TQorTipoMaestroDetalle::wvMDParteTrabajo},     {2, TQorTipoMaestroDetalle::wvMDPresupuesto},
        {3, TQorTipoMaestroDetalle::wvMDAlbaranVenta},     {4, TQorTipoMaestroDetalle::wvMDFacturaPeriodica},
        {5, TQorTipoMaestroDetalle::wvMDFacturaVenta},     {6, TQorTipoMaestroDetalle::wvMDPedido},
        {7, TQorTipoMaestroDetalle::wvMDAlbaranCompra},    {8, TQorTipoMaestroDetalle::wvMDFacturaCompra},
        {9, TQorTipoMaestroDetalle::wvMDGastoPeriodico},   {10, TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes},
    };
    for (const auto &fila : tabla) {
        // Preset to the unknown type so that a conversion returning true without writing its
        // output still fails the equality.
        TQorTipoMaestroDetalle tipo = TQorTipoMaestroDetalle::wvMDUnkn;
        EXPECT_TRUE(TipoMaestroDetalleDeCodigoServicio(fila.codigo, tipo));
        EXPECT_EQ(tipo, fila.tipo) << fila.codigo;
        EXPECT_EQ(CodigoServicioDeTipoMaestroDetalle(fila.tipo), fila.codigo);
    }
    // Left uninitialised on purpose; only the false return is checked for the refused codes.
    TQorTipoMaestroDetalle tipo;
    for (int codigo : {0, 11, -1})
        EXPECT_FALSE(TipoMaestroDetalleDeCodigoServicio(codigo, tipo)) << codigo;
    EXPECT_EQ(CodigoServicioDeTipoMaestroDetalle(TQorTipoMaestroDetalle::wvMDUnkn), 0);
}

// ---------------------------------------------------------------- WSDL ---

namespace {

// What LeerWsdl keeps of the WSDL. CabeceraEnCadaEntrada starts true and stays true only if every
// binding input declares the TQorDatosLogIn header part.
struct DescripcionWsdl {
    QStringList Operaciones;                  // portType order
    QMap<QString, QString> Acciones;          // operation -> soapAction
    QMap<QString, QStringList> Partes;        // message -> part names
    QMap<QString, QStringList> CamposTipo;    // complexType -> element names, in order
    QMap<QString, QString> ElementoLista;     // list type -> arrayType
    QString Direccion;
    bool CabeceraEnCadaEntrada = true;
};

// Streams the WSDL once, tracking context in locals. tipo is the open complexType, so elements
// count only inside one. mensaje is the open message, for its parts. operacion is the last
// wsdl:operation name, which keys the soap:operation that follows it in the binding. The flags
// tell portType from binding and mark an open binding input.
DescripcionWsdl LeerWsdl(const QByteArray &wsdl)
{
    const QString nsWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
    DescripcionWsdl d;
    QXmlStreamReader r(wsdl);
    QString tipo, mensaje, operacion;
    bool enPortType = false, enEntrada = false, entradaConCabecera = false;
    while (!r.atEnd()) {
        r.readNext();
        const QString nombre = r.name().toString();
        // wsdl:operation and soap:operation share the local name, so the namespace is what
        // separates them.
        const bool deWsdl = r.namespaceUri() == nsWsdl;
        if (r.isStartElement()) {
            const QString atributoNombre = r.attributes().value(QStringLiteral("name")).toString();
            if (nombre == QLatin1String("portType")) {
                enPortType = true;
            } else if (nombre == QLatin1String("complexType")) {
                tipo = atributoNombre;
            } else if (nombre == QLatin1String("element") && !tipo.isEmpty()) {
                d.CamposTipo[tipo] << atributoNombre;
            } else if (nombre == QLatin1String("attribute") && !tipo.isEmpty()) {
                // Matched by local name, so the prefix on arrayType does not matter.
                for (const auto &a : r.attributes())
                    if (a.name() == QLatin1String("arrayType"))
                        d.ElementoLista[tipo] = a.value().toString();
            } else if (nombre == QLatin1String("message")) {
                mensaje = atributoNombre;
                // operator[] inserts an empty list, so a message with no parts is still recorded.
                d.Partes[mensaje];
            } else if (nombre == QLatin1String("part")) {
                d.Partes[mensaje] << atributoNombre;
            } else if (nombre == QLatin1String("operation") && deWsdl) {
                // Updated in the binding too, so the soap:operation right after it is stored under
                // the correct name, even though only portType operations are added to the list.
                operacion = atributoNombre;
                if (enPortType)
                    d.Operaciones << operacion;
            } else if (nombre == QLatin1String("operation")) {
                d.Acciones[operacion] = r.attributes().value(QStringLiteral("soapAction")).toString();
            } else if (nombre == QLatin1String("input") && !enPortType) {
                enEntrada = true;
                entradaConCabecera = false;
            } else if (nombre == QLatin1String("header") && enEntrada) {
                // The header counts only if its part is TQorDatosLogIn. A later header in the same
                // input overwrites the flag.
                entradaConCabecera = r.attributes().value(QStringLiteral("part")) == QLatin1String("TQorDatosLogIn");
            } else if (nombre == QLatin1String("address")) {
                d.Direccion = r.attributes().value(QStringLiteral("location")).toString();
            }
        } else if (r.isEndElement()) {
            if (nombre == QLatin1String("complexType")) {
                tipo.clear();
            } else if (nombre == QLatin1String("portType")) {
                enPortType = false;
            } else if (nombre == QLatin1String("input") && enEntrada) {
                enEntrada = false;
                // Folded in when the input closes, so one binding input without the login header
                // makes the whole flag false.
                d.CabeceraEnCadaEntrada = d.CabeceraEnCadaEntrada && entradaConCabecera;
            }
        }
    }
    // Malformed WSDL fails the test here. Equal counts mean no portType operation lacks its
    // soapAction entry, or gains an extra one.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(d.Acciones.size(), d.Operaciones.size());
    return d;
}

} // namespace

TEST(WsdlServicio, NombraCadaOperacionYCadaTipoDelContrato)
{
    const TQorDespachadorServicio despachador{TQorConfiguracionServicio{}};
    // The base URL ends in a slash, and the address must still come out as .../ws/soap/Iws_corvena
    // without a doubled slash.
    const DescripcionWsdl d = LeerWsdl(despachador.WSDL(QStringLiteral("http://servidor/ws/")));

    const QStringList operaciones{
        "HolaMundo",         "GetLogin",          "GetParametros",          "GetListadoArticulos",
        "GetArticulo",       "SetArticulo",       "GetImagenArticulo",      "SetImagenArticulo",
        "SetPortadaImagenArticulo", "DelImagenArticulo", "GetDatosTPVCaja", "GetCategoriasArticulos",
        "GetFormasDePago",   "GetListadoClientes", "GetCliente",            "SetCliente",
        "GetListadoMaestroDetalle", "SetMaestroDetalle", "GetMaestroDetalle", "GetListadoMesasLocal",
        "GetListadoCajaDiaria", "PrintMaestroDetalle", "PrintCajaDiaria",   "PrintComanda"};
    // Order matters: it is the portType order the clients number their messages by.
    EXPECT_EQ(d.Operaciones, operaciones);
    for (const QString &op : operaciones)
        EXPECT_EQ(d.Acciones.value(op), QStringLiteral("urn:ws_corvenaIntf-Iws_corvena#") + op);
    EXPECT_TRUE(d.CabeceraEnCadaEntrada);
    EXPECT_EQ(d.Direccion, QStringLiteral("http://servidor/ws/soap/Iws_corvena"));

    // Parameter names are part of the messages, letter for letter.
    EXPECT_EQ(d.Partes.value(QStringLiteral("SetMaestroDetalle17Request")), QStringList{"GMaestroDetale"});
    // Message names carry the operation's position in portType, counted from HolaMundo as 0.
    // PrintComanda is the 24th entry, hence PrintComanda23Request, and its parts keep their
    // declared order.
    EXPECT_EQ(d.Partes.value(QStringLiteral("PrintComanda23Request")), (QStringList{"GMaestroDetale", "GTipo"}));
    EXPECT_EQ(d.Partes.value(QStringLiteral("GetListadoMesasLocal19Request")),
              (QStringList{"GTipoMD", "GidLocal", "GNombreUsuario"}));
    // GNombreUsuario comes before GidTPVCaja; part order is compared as a list, so swapping them
    // fails.
    EXPECT_EQ(d.Partes.value(QStringLiteral("GetDatosTPVCaja10Request")), (QStringList{"GNombreUsuario", "GidTPVCaja"}));
    EXPECT_EQ(d.Partes.value(QStringLiteral("HolaMundo0Response")), QStringList{"return"});

    const QStringList objetos{
        "TQorDatosLogIn", "TQorDatosImagenArticulo", "TQorRegistroCombo", "TQorDatosArticulo", "TQorFiltrosArticulos",
        "TQorDatosArticuloListado", "TQorResultadoListadoArticulos", "TQorResultadoImagenArticulo",
        "TQorResultadoArticulo", "TQorDatosMesaLocal", "TQorResultadoListadoMesasLocal", "TQorDatosTarifa",
        "TQorDatosTPVCaja", "TQorResultadoTPVCaja", "TQorFiltroRegistroBase", "TQorDatosRegistroBase",
        "TQorResultadoListadoRegistroBase", "TQorDatosCliente", "TQorResultadoCliente", "TQorResultado",
        "TQorParametroSistema", "TQorResultadoParametros", "TQorLineaMaestroDetalle", "TQorMesaMaestroDetalle",
        "TQorDatosMaestroDetalle", "TQorResultadoMaestroDetalle", "TQorResultadoListadoMaestroDetalle",
        "TQorDatosCajaDiaria", "TQorResultadoListadoCajaDiaria", "TQorDatosImpresion"};
    // Every complex type of the contract must be declared, even those no test call uses.
    for (const QString &tipo : objetos)
        EXPECT_TRUE(d.CamposTipo.contains(tipo)) << tipo.toStdString();
    const QMap<QString, QString> listas{
        {"TListadoDatosImagen", "tns:TQorDatosImagenArticulo[]"},
        {"TListadoRegistroCombo", "tns:TQorRegistroCombo[]"},
        {"TListadoDatosArticulosListado", "tns:TQorDatosArticuloListado[]"},
        {"TQorListadoDatosMesaLocal", "tns:TQorDatosMesaLocal[]"},
        {"TQorListadoDatosTarifa", "tns:TQorDatosTarifa[]"},
        {"TQorListadoDatosRegistroBase", "tns:TQorDatosRegistroBase[]"},
        {"TQorListadoParametrosSistema", "tns:TQorParametroSistema[]"},
        {"TQorListadoLineasMaestroDetalle", "tns:TQorLineaMaestroDetalle[]"},
        {"TQorListadoMesasMaestroDetalle", "tns:TQorMesaMaestroDetalle[]"},
        {"TListadoDatosMaestroDetalle", "tns:TQorDatosMaestroDetalle[]"},
        {"TListadoDatosCajaDiaria", "tns:TQorDatosCajaDiaria[]"}};
    // Whole-map equality: exactly these eleven list types, each with its arrayType, and no others.
    EXPECT_EQ(d.ElementoLista, listas);

    // Wire order of the fields.
    EXPECT_EQ(d.CamposTipo.value(QStringLiteral("TQorDatosMaestroDetalle")),
              (QStringList{"Id", "Ref_Usuario", "Tipo_Registro", "Ref_Empresa", "Ref_Cliente", "Ref_Serie", "Ref_Tarifa",
                           "Ref_TPV_Caja", "Ref_Local", "Comensales", "Ref_Tipo_Pago", "Finalizado", "Fecha", "Hora",
                           "Codigo", "Nombre_Usuario", "Cliente_Nombre", "Descripion_Mesas", "Importe", "Importe_Pagado",
                           "TipoDescuento", "PorcentajeDescuento", "ImporteDescuento", "PorcentajeRetencion",
                           "ImporteRetencion", "Lineas", "Mesas"}));
    // Field order is compared exactly, since it is the order the fields are written on the wire.
    EXPECT_EQ(d.CamposTipo.value(QStringLiteral("TQorDatosArticulo")),
              (QStringList{"ID", "Referencia", "Estado", "Ref_Estado", "Descripcion", "DescripcionLarga", "Proveedor",
                           "Ref_Proveedor", "Categoria", "Ref_Categoria", "Composicion", "Ref_Composicion", "Stock",
                           "Portada", "ImporteNeto", "ImporteCoste", "ImporteBase", "PorcentajeIVA",
                           "Ref_PorcentajeIVA", "ImporteIVA", "SyncWeb", "Mostrar_En_TPV", "Imagenes", "LProveedores",
                           "LCategorias", "LEstados", "LComposiciones", "LTipoImpuestos"}));
    EXPECT_EQ(d.CamposTipo.value(QStringLiteral("TQorResultadoParametros")),
              (QStringList{"Procesado", "Mensaje", "ListaParametros"}));
    EXPECT_EQ(d.CamposTipo.value(QStringLiteral("TQorDatosLogIn")), (QStringList{"Usuario", "Password"}));
}

// Routing: the WSDL path serves the definitions, the root serves an HTML page that names the
// interface and lists each operation, any other path gives 404, and the SOAP path needs a POST.
TEST(DespachadorServicio, CadaRutaTieneSuRespuesta)
{
    const TQorDespachadorServicio despachador{TQorConfiguracionServicio{}};
    TQorPeticionServicio p;
    p.Metodo = QStringLiteral("GET");
    p.UrlServicio = QStringLiteral("http://servidor/ws");

    // UrlServicio is the base the WSDL's address is built from.
    p.Ruta = QStringLiteral("/wsdl/Iws_corvena");
    TQorRespuestaServicio r = despachador.Atender(p);
    EXPECT_EQ(r.Estado, 200);
    EXPECT_TRUE(r.Cuerpo.contains("<definitions"));

    p.Ruta = QStringLiteral("/");
    r = despachador.Atender(p);
    EXPECT_EQ(r.Estado, 200);
    EXPECT_TRUE(r.TipoContenido.startsWith("text/html"));
    EXPECT_TRUE(r.Cuerpo.contains("Iws_corvena"));
    EXPECT_TRUE(r.Cuerpo.contains("<li>PrintComanda</li>"));

    p.Ruta = QStringLiteral("/otra");
    EXPECT_EQ(despachador.Atender(p).Estado, 404);

    p.Ruta = QStringLiteral("/soap/Iws_corvena"); // a GET is no SOAP call
    r = despachador.Atender(p);
    // Refused as a SOAP fault with a text, not with a bare HTTP error.
    EXPECT_EQ(r.Estado, 500);
    EXPECT_FALSE(TextoFalta(r.Cuerpo).isEmpty());

    p.Metodo = QStringLiteral("POST");
    // A POST with a quoted action and a SOAP body reaches the operation through Atender just as
    // through AtenderSoap.
    p.AccionSoap = QStringLiteral("\"urn:ws_corvenaIntf-Iws_corvena#HolaMundo\"");
    p.Cuerpo = SobreSoap(LlamadaSinParametros(QStringLiteral("HolaMundo")));
    r = despachador.Atender(p);
    EXPECT_EQ(r.Estado, 200);
    EXPECT_EQ(LeerRetorno<QString>(r.Cuerpo), QStringLiteral("HOLA MUNDO !!"));
}

// The handler name is the module file's base name without ".so", lowercased, followed by
// "-handler". For example, /opt/Tienda/WS_Tienda2.so gives ws_tienda2-handler.
TEST(DespachadorServicio, ElManejadorSeLlamaComoElArchivoDelModulo)
{
    // A copy of the module under another name answers to its own handler.
    EXPECT_EQ(TQorDespachadorServicio::NombreManejador(QStringLiteral("/usr/lib/apache2/modules/ws_corvena.so")),
              QStringLiteral("ws_corvena-handler"));
    EXPECT_EQ(TQorDespachadorServicio::NombreManejador(QStringLiteral("/opt/Tienda/WS_Tienda2.so")),
              QStringLiteral("ws_tienda2-handler"));
}
