// The client of the maker's update and support service against a stand-in
// of ours on loopback: each operation's request (envelope, header,
// SOAPAction, endpoint from the WSDL), the service's answers (multi-reference
// objects and arrays) read into the result types, the service's refusals,
// a service that cannot be reached, and the incident reports of the message
// service going through this client.
#include "QorCifrado.h"
#include "ServidorSoapPrueba.h"
#include "ws_qtsoft_cliente.h"

#include <QElapsedTimer>
#include <QMap>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Name and version sent as the SOAP header by Proxy() and by the support-service test; they must
// match the Nombre and Version written into PeticionEsperadaCliente, or every request comparison
// fails.
const TQorDatosApp kCabecera{QStringLiteral("CORVENA"), QStringLiteral("1.170217")};

// A request as the service expects it, with prefixes of its own: the
// comparison is on the canonical form.
QByteArray PeticionEsperadaCliente(const QByteArray &operacion)
{
    // The operation fragment goes inside s:Body unchanged, so callers must write it with only the
    // prefixes declared here (op for the operation element, xi and xs for typed parameters).
    return "<?xml version=\"1.0\"?>"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:op=\"urn:ws_qtsoftIntf-Iws_qtsoft\" xmlns:ti=\"urn:uTipos\">"
           "<s:Header><ti:TQorDatosApp xi:type=\"ti:TQorDatosApp\">"
           "<Nombre xi:type=\"xs:string\">CORVENA</Nombre><Version xi:type=\"xs:string\">1.170217</Version>"
           "</ti:TQorDatosApp></s:Header>"
           "<s:Body s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           operacion + "</s:Body></s:Envelope>";
}

// Answers written the way an RPC/encoded server writes them: the result and
// the arrays as multi-reference elements, some items inline.
QByteArray Sobre(const QByteArray &cuerpo)
{
    // The body goes in as given, so each answer must declare its own NS1/NS2/NS3 prefixes; only
    // SOAP-ENV, xsd, xsi and SOAP-ENC are declared on the envelope.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
           "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n" +
           cuerpo + "\n</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The response element holds only return href="#1", so objetos must contain the result object with
// id="1". Respuesta("GetListaTablas", x) gives <NS1:GetListaTablasResponse ...><return
// href="#1"/></NS1:GetListaTablasResponse> followed by x as siblings in the Body.
QByteArray Respuesta(const char *operacion, const QByteArray &objetos)
{
    return Sobre(QByteArray("<NS1:") + operacion + "Response xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\"><return href=\"#1\"/></NS1:" +
                 operacion + "Response>\n" + objetos);
}

// The result is object #1, and Novedades points by href to array #2 of three strings. The third
// item is nil, and the test expects it back as a null QString rather than being dropped. Mensaje
// is an empty element with an explicit close tag.
const QByteArray kRespuestaActualizacion = Respuesta(
    "ActualizacionDisponible",
    "<NS2:TQorResultadoActualizacionDisponible id=\"1\" xsi:type=\"NS2:TQorResultadoActualizacionDisponible\" xmlns:NS2=\"urn:uTipos\">"
    "<Actualizar xsi:type=\"xsd:boolean\">true</Actualizar><Version xsi:type=\"xsd:string\">1.180101</Version>"
    "<Novedades href=\"#2\"/><DatosAct xsi:type=\"xsd:string\">LOTE-7</DatosAct>"
    "<Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"></Mensaje>"
    "</NS2:TQorResultadoActualizacionDisponible>\n"
    "<NS3:ArrayString id=\"2\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[3]\" xmlns:NS3=\"urn:uTipos\">"
    "<item>Nuevo listado de ventas</item><item>Corrección del IVA: 21 %</item><item xsi:nil=\"true\"/></NS3:ArrayString>");

// The array mixes two href items (#3, #4), whose objects come after the array, with one inline
// item whose children carry no xsi:type. The expected order articulos, vendalia, logs follows the
// array's items, not where the objects sit in the document.
const QByteArray kRespuestaTablas = Respuesta(
    "GetListaTablas",
    "<NS2:TQorResultadoListaDatosTabla id=\"1\" xsi:type=\"NS2:TQorResultadoListaDatosTabla\" xmlns:NS2=\"urn:uTipos\">"
    "<ListaTablas href=\"#2\"/><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/>"
    "</NS2:TQorResultadoListaDatosTabla>\n"
    "<SOAP-ENC:Array id=\"2\" SOAP-ENC:arrayType=\"NS2:TQorDatosTabla[3]\" xmlns:NS2=\"urn:uTipos\">"
    "<item href=\"#3\"/><item href=\"#4\"/>"
    "<item xsi:type=\"NS2:TQorDatosTabla\"><Nombre>logs</Nombre><Crear>false</Crear><Actualizar>false</Actualizar></item>"
    "</SOAP-ENC:Array>\n"
    "<NS2:TQorDatosTabla id=\"3\" xsi:type=\"NS2:TQorDatosTabla\" xmlns:NS2=\"urn:uTipos\">"
    "<Nombre xsi:type=\"xsd:string\">articulos</Nombre><Crear xsi:type=\"xsd:boolean\">false</Crear>"
    "<Actualizar xsi:type=\"xsd:boolean\">true</Actualizar></NS2:TQorDatosTabla>\n"
    "<NS2:TQorDatosTabla id=\"4\" xsi:type=\"NS2:TQorDatosTabla\" xmlns:NS2=\"urn:uTipos\">"
    "<Nombre xsi:type=\"xsd:string\">vendalia</Nombre><Crear xsi:type=\"xsd:boolean\">true</Crear>"
    "<Actualizar xsi:type=\"xsd:boolean\">false</Actualizar></NS2:TQorDatosTabla>");

// One column object with the given id. clave drives three fields: Clave and AutoIncrementar equal
// it and Actualizar is its negation, while Crear is always false. ColumnaSoap(10, "id",
// "wv_Integer", 0, "", true) gives Clave true, AutoIncrementar true, Actualizar false.
QByteArray ColumnaSoap(int id, const char *nombre, const char *tipo, int tamanyo, const char *defecto, bool clave)
{
    return QByteArray("<NS2:TQorDatosCampoTabla id=\"") + QByteArray::number(id) +
           "\" xsi:type=\"NS2:TQorDatosCampoTabla\" xmlns:NS2=\"urn:uTipos\"><Nombre xsi:type=\"xsd:string\">" + nombre +
           "</Nombre><TipoCampo xsi:type=\"NS2:QorTipoCampoBD\">" + tipo + "</TipoCampo><Tamanyo xsi:type=\"xsd:int\">" +
           QByteArray::number(tamanyo) + "</Tamanyo><Predefinido xsi:type=\"xsd:string\">" + defecto +
           "</Predefinido><Clave xsi:type=\"xsd:boolean\">" + (clave ? "true" : "false") +
           "</Clave><AutoIncrementar xsi:type=\"xsd:boolean\">" + (clave ? "true" : "false") +
           "</AutoIncrementar><Crear xsi:type=\"xsd:boolean\">false</Crear><Actualizar xsi:type=\"xsd:boolean\">" +
           (clave ? "false" : "true") + "</Actualizar></NS2:TQorDatosCampoTabla>\n";
}

// The order matters: ListaDeColumnasConSusOchoTipos expects the i-th name to read back as enum
// value i, ending with wv_Time at 7, so reordering this list breaks that test.
const char *const kTipos[] = {"wv_Integer", "wv_Decimal", "wv_VarChar", "wv_LongText", "wv_Boolean", "wv_Date", "wv_DateTime", "wv_Time"};

QByteArray RespuestaCampos()
{
    QByteArray items, objetos;
    // Builds eight href items pointing at ids 10 to 17 and the objects they reference. For i = 3:
    // href #13, name c3, type wv_LongText, Tamanyo 30, empty default, not a key. Only i = 2 gets
    // the default '' and only i = 0 is the key named id.
    for (int i = 0; i < 8; ++i) {
        items += "<item href=\"#" + QByteArray::number(10 + i) + "\"/>";
        objetos += ColumnaSoap(10 + i, i == 0 ? "id" : "c" + QByteArray::number(i), kTipos[i], i * 10, i == 2 ? "''" : "",
                           i == 0);
    }
    // The declared length [8] matches the loop count, and ListaCampos points by href to this array
    // at id 2.
    return Respuesta("GetListaCampos",
                     "<NS2:TQorResultadoListaDatosCampoTabla id=\"1\" xsi:type=\"NS2:TQorResultadoListaDatosCampoTabla\" "
                     "xmlns:NS2=\"urn:uTipos\"><ListaCampos href=\"#2\"/><Procesado xsi:type=\"xsd:boolean\">true</Procesado>"
                     "<Mensaje xsi:type=\"xsd:string\"/></NS2:TQorResultadoListaDatosCampoTabla>\n"
                     "<NS2:TListaDatosCampoTabla id=\"2\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosCampoTabla[8]\" "
                     "xmlns:NS2=\"urn:uTipos\">" +
                         items + "</NS2:TListaDatosCampoTabla>\n" + objetos);
}

// The first file's Tamanyo is the largest xsd:int, to check it is read without overflow, and its
// Fecha carries a +01:00 offset. The second file's Fecha is nil, which the test expects as an
// invalid QDateTime.
const QByteArray kRespuestaFicheros = Respuesta(
    "GetListaFicheros",
    "<NS2:TQorResultadoListaDatosFichero id=\"1\" xsi:type=\"NS2:TQorResultadoListaDatosFichero\" xmlns:NS2=\"urn:uTipos\">"
    "<ListaFicheros href=\"#2\"/><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/>"
    "</NS2:TQorResultadoListaDatosFichero>\n"
    "<NS2:TListaDatosFichero id=\"2\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosFichero[2]\" xmlns:NS2=\"urn:uTipos\">"
    "<item href=\"#3\"/><item href=\"#4\"/></NS2:TListaDatosFichero>\n"
    "<NS2:TQorDatosFichero id=\"3\" xsi:type=\"NS2:TQorDatosFichero\" xmlns:NS2=\"urn:uTipos\">"
    "<Nombre xsi:type=\"xsd:string\">corvena</Nombre><Ruta xsi:type=\"xsd:string\">https://descargas.example/1.180101/</Ruta>"
    "<Tamanyo xsi:type=\"xsd:int\">2147483647</Tamanyo><Fecha xsi:type=\"xsd:dateTime\">2018-01-01T10:20:30.000+01:00</Fecha>"
    "<Impreso xsi:type=\"xsd:boolean\">false</Impreso></NS2:TQorDatosFichero>\n"
    "<NS2:TQorDatosFichero id=\"4\" xsi:type=\"NS2:TQorDatosFichero\" xmlns:NS2=\"urn:uTipos\">"
    "<Nombre xsi:type=\"xsd:string\">factura.xml</Nombre><Ruta xsi:type=\"xsd:string\">https://descargas.example/listados/</Ruta>"
    "<Tamanyo xsi:type=\"xsd:int\">5120</Tamanyo><Fecha xsi:nil=\"true\"/>"
    "<Impreso xsi:type=\"xsd:boolean\">true</Impreso></NS2:TQorDatosFichero>");

// SetIncidencia answers with an empty response element: no return and no referenced objects.
const QByteArray kRespuestaIncidencia =
    Sobre("<NS1:SetIncidenciaResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\"/>");

// A refusal: Procesado false with a Mensaje, and Novedades as an inline zero-length array instead
// of an href, which must read back as an empty list.
const QByteArray kRespuestaRechazo = Respuesta(
    "ActualizacionDisponible",
    "<NS2:TQorResultadoActualizacionDisponible id=\"1\" xsi:type=\"NS2:TQorResultadoActualizacionDisponible\" xmlns:NS2=\"urn:uTipos\">"
    "<Actualizar xsi:type=\"xsd:boolean\">false</Actualizar><Version xsi:type=\"xsd:string\"/>"
    "<Novedades xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[0]\"/><DatosAct xsi:type=\"xsd:string\"/>"
    "<Procesado xsi:type=\"xsd:boolean\">false</Procesado><Mensaje xsi:type=\"xsd:string\">Licencia caducada</Mensaje>"
    "</NS2:TQorResultadoActualizacionDisponible>");

// The stand-in: its WSDL, and a canned answer per operation.
class ServicioQtsoft : public ::testing::Test {
protected:
    // The answer map is filled before the server is created, because the handler reads it.
    // ASSERT_TRUE here stops the test if the server did not start.
    void SetUp() override
    {
        // Keys are operation names as Atender extracts them from the SOAPAction header.
        respuestas = {{"ActualizacionDisponible", kRespuestaActualizacion},
                      {"GetListaTablas", kRespuestaTablas},
                      {"GetListaCampos", RespuestaCampos()},
                      {"GetListaFicheros", kRespuestaFicheros},
                      {"SetIncidencia", kRespuestaIncidencia}};
        servidor = std::make_unique<TServidorSoapPrueba>([this](const TPeticionPrueba &p) { return Atender(p); });
        ASSERT_TRUE(servidor->Iniciado());
    }

    // A GET on the WSDL path returns a WSDL whose soap:address is this server's Url plus the SOAP
    // path; that is how a proxy created with the WSDL flag learns its endpoint. The silencioso
    // check comes after it, so the WSDL is still served.
    TRespuestaPrueba Atender(const TPeticionPrueba &p)
    {
        if (p.Metodo == "GET" && p.Ruta == "/qtsoft/wsdl/Iws_qtsoft") {
            const QString wsdl = QStringLiteral(
                "<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" name=\"Iws_qtsoftservice\">"
                "<service name=\"Iws_qtsoftservice\"><port name=\"Iws_qtsoftPort\" binding=\"Iws_qtsoftbinding\">"
                "<soap:address location=\"%1/qtsoft/soap/Iws_qtsoft\"/></port></service></definitions>")
                                     .arg(servidor->Url());
            return {200, "text/xml", wsdl.toUtf8()};
        }
        if (silencioso) {
            TRespuestaPrueba r;
            // NoResponder makes the server take the request and send nothing back, which is what
            // the silent-service test relies on.
            r.NoResponder = true;
            return r;
        }
        const QByteArray accion = p.Cabeceras.value("soapaction");
        // Given "urn:ws_qtsoftIntf-Iws_qtsoft#GetListaTablas" in quotes, mid after '#' leaves
        // GetListaTablas plus the closing quote, and chopped(1) removes that quote. Without a '#',
        // indexOf gives -1 and the whole value minus its last character is used.
        const QByteArray operacion = accion.mid(accion.indexOf('#') + 1).chopped(1);
        // A wrong path or an unmapped operation gets HTTP 500 with a SOAP Client fault.
        if (p.Ruta != "/qtsoft/soap/Iws_qtsoft" || !respuestas.contains(operacion))
            return {500, "text/xml", TQorEscritorSoap::Falta(QStringLiteral("Client"), QStringLiteral("Operación desconocida"))};
        // The charset matters because the answers contain non-ASCII text such as "Corrección".
        return {200, "text/xml; charset=utf-8", respuestas.value(operacion)};
    }

    std::unique_ptr<Iws_qtsoft> Proxy()
    {
        // With true as the first argument the address is read from the WSDL at the first call (see
        // DireccionesPorDefectoEnLaMaquinaLocal), so each proxy costs one GET before its first
        // POST.
        auto proxy = GetIws_qtsoft(true, servidor->Url() + QStringLiteral("/qtsoft/wsdl/Iws_qtsoft"));
        // The header is set before any call so that it appears in every request checked against
        // PeticionEsperadaCliente.
        proxy->EnviarCabecera(kCabecera);
        return proxy;
    }

    // The request of the last call, checked against its expected form.
    void ComprobarPeticion(const char *operacion, const QByteArray &cuerpoOperacion)
    {
        // Only the last recorded request is checked, so this must be called right after the call
        // under test. Both sides are converted with toStdString so gtest prints readable text on a
        // mismatch.
        const QList<TPeticionPrueba> peticiones = servidor->Peticiones();
        ASSERT_FALSE(peticiones.isEmpty());
        const TPeticionPrueba &p = peticiones.last();
        EXPECT_EQ(p.Metodo, "POST");
        EXPECT_EQ(p.Ruta, "/qtsoft/soap/Iws_qtsoft");
        // The expected SOAPAction is quoted: namespace, '#', operation name.
        EXPECT_EQ(p.Cabeceras.value("soapaction"), QByteArray("\"urn:ws_qtsoftIntf-Iws_qtsoft#") + operacion + '"');
        EXPECT_EQ(p.Cabeceras.value("content-type"), "text/xml; charset=UTF-8");
        EXPECT_EQ(CanonizarXml(p.Cuerpo).toStdString(), CanonizarXml(PeticionEsperadaCliente(cuerpoOperacion)).toStdString());
    }

    // A test may replace an entry before its first call, as the refusal test does.
    QMap<QByteArray, QByteArray> respuestas;
    std::atomic<bool> silencioso{false}; // calls (not the WSDL) get no answer
    // Created in SetUp, once respuestas is ready; the handler lambda captures this fixture.
    std::unique_ptr<TServidorSoapPrueba> servidor;
};

TEST_F(ServicioQtsoft, ActualizacionDisponible)
{
    auto proxy = Proxy();
    const TQorResultadoActualizacionDisponible r = proxy->ActualizacionDisponible(QStringLiteral("Q2lmcmFkbw=="));
    ComprobarPeticion("ActualizacionDisponible",
                      "<op:ActualizacionDisponible><GCadenaComprobacion xi:type=\"xs:string\">Q2lmcmFkbw==</GCadenaComprobacion>"
                      "</op:ActualizacionDisponible>");
    EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    EXPECT_TRUE(r.Actualizar);
    EXPECT_EQ(r.Version, QStringLiteral("1.180101"));
    EXPECT_EQ(r.DatosAct, QStringLiteral("LOTE-7"));
    EXPECT_EQ(QStringList(r.Novedades),
              (QStringList{QStringLiteral("Nuevo listado de ventas"), QStringLiteral("Corrección del IVA: 21 %"), QString()}));
    // The WSDL was read once, then the call went to its address.
    ASSERT_EQ(servidor->Peticiones().size(), 2);
    EXPECT_EQ(servidor->Peticiones().first().Metodo, "GET");
}

TEST_F(ServicioQtsoft, ListaDeTablas)
{
    // The temporary proxy is destroyed at the end of this statement; the request is still on
    // record in the server for ComprobarPeticion.
    const TQorResultadoListaDatosTabla r = Proxy()->GetListaTablas();
    ComprobarPeticion("GetListaTablas", "<op:GetListaTablas/>");
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    ASSERT_EQ(r.ListaTablas.size(), 3);
    const struct {
        const char *nombre;
        bool crear, actualizar;
    } esperadas[] = {{"articulos", false, true}, {"vendalia", true, false}, {"logs", false, false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.ListaTablas[i].Nombre, QLatin1String(esperadas[i].nombre));
        EXPECT_EQ(r.ListaTablas[i].Crear, esperadas[i].crear);
        EXPECT_EQ(r.ListaTablas[i].Actualizar, esperadas[i].actualizar);
    }
}

TEST_F(ServicioQtsoft, ListaDeColumnasConSusOchoTipos)
{
    // The table name has a non-ASCII letter and must go out unchanged, as UTF-8, in the body.
    const TQorResultadoListaDatosCampoTabla r = Proxy()->GetListaCampos(QStringLiteral("artículos"));
    ComprobarPeticion("GetListaCampos",
                      "<op:GetListaCampos><GNombreTabla xi:type=\"xs:string\">artículos</GNombreTabla></op:GetListaCampos>");
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    ASSERT_EQ(r.ListaCampos.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TQorDatosCampoTabla &c = r.ListaCampos[i];
        // The enum value is compared as an int against kTipos' position, tying the wire names to
        // the enum order.
        EXPECT_EQ(static_cast<int>(c.TipoCampo), i);
        EXPECT_EQ(c.Tamanyo, i * 10);
        EXPECT_EQ(c.Clave, i == 0);
        EXPECT_EQ(c.AutoIncrementar, i == 0);
        EXPECT_EQ(c.Actualizar, i != 0);
        EXPECT_FALSE(c.Crear);
    }
    EXPECT_EQ(r.ListaCampos[0].Nombre, QStringLiteral("id"));
    // The default is kept literally as two quote characters, not read as an empty string.
    EXPECT_EQ(r.ListaCampos[2].Predefinido, QStringLiteral("''"));
    EXPECT_EQ(r.ListaCampos[7].TipoCampo, QorTipoCampoBD::wv_Time);
}

TEST_F(ServicioQtsoft, ListaDeFicherosConFechas)
{
    const TQorResultadoListaDatosFichero r = Proxy()->GetListaFicheros(QStringLiteral("abc"));
    ComprobarPeticion("GetListaFicheros",
                      "<op:GetListaFicheros><GCadenaComprobacion xi:type=\"xs:string\">abc</GCadenaComprobacion></op:GetListaFicheros>");
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    ASSERT_EQ(r.ListaFicheros.size(), 2);
    const TQorDatosFichero &programa = r.ListaFicheros[0];
    EXPECT_EQ(programa.Nombre, QStringLiteral("corvena"));
    EXPECT_EQ(programa.Ruta, QStringLiteral("https://descargas.example/1.180101/"));
    EXPECT_EQ(programa.Tamanyo, 2147483647);
    // 10:20:30 at +01:00 is 09:20:30 UTC; comparing in UTC keeps the check independent of the
    // machine's time zone.
    EXPECT_EQ(programa.Fecha.toUTC(), QDateTime(QDate(2018, 1, 1), QTime(9, 20, 30), Qt::UTC));
    EXPECT_FALSE(programa.Impreso);
    const TQorDatosFichero &plantilla = r.ListaFicheros[1];
    EXPECT_EQ(plantilla.Nombre, QStringLiteral("factura.xml"));
    // The nil Fecha must give an invalid date, not a default date.
    EXPECT_FALSE(plantilla.Fecha.isValid());
    EXPECT_TRUE(plantilla.Impreso);
}

TEST_F(ServicioQtsoft, Incidencia)
{
    auto proxy = Proxy();
    // SetIncidencia returns nothing, so success is judged by UltimoError staying empty.
    proxy->SetIncidencia(QStringLiteral("informe;cifrado"));
    EXPECT_TRUE(proxy->UltimoError().isEmpty()) << proxy->UltimoError().toStdString();
    ComprobarPeticion("SetIncidencia",
                      "<op:SetIncidencia><GCadenaIncidencia xi:type=\"xs:string\">informe;cifrado</GCadenaIncidencia></op:SetIncidencia>");
}

TEST_F(ServicioQtsoft, ElRechazoDelServicioLlegaConSuMensaje)
{
    // Replaced before Proxy() runs on the next line, so the first call already gets the refusal.
    respuestas["ActualizacionDisponible"] = kRespuestaRechazo;
    const TQorResultadoActualizacionDisponible r = Proxy()->ActualizacionDisponible(QStringLiteral("x"));
    EXPECT_FALSE(r.Procesado);
    EXPECT_EQ(r.Mensaje, QStringLiteral("Licencia caducada"));
    // The inline zero-length array must read as empty.
    EXPECT_TRUE(r.Novedades.isEmpty());
}

TEST_F(ServicioQtsoft, SinServicioCadaOperacionDevuelveUnRechazo)
{
    // The test expects this loopback port from PuertoSinServidor to refuse connections, so every
    // call fails at connect time.
    const QString direccion = QStringLiteral("http://127.0.0.1:%1/qtsoft/wsdl/Iws_qtsoft").arg(PuertoSinServidor());
    auto proxy = GetIws_qtsoft(true, direccion);
    proxy->EnviarCabecera(kCabecera);
    QElapsedTimer reloj;
    reloj.start();
    // Elements of a braced list are evaluated in order, so each UltimoError is read right after
    // the call beside it.
    const QList<std::pair<bool, QString>> resultados{
        {proxy->ActualizacionDisponible(QStringLiteral("x")).Procesado, proxy->UltimoError()},
        {proxy->GetListaTablas().Procesado, proxy->UltimoError()},
        {proxy->GetListaCampos(QStringLiteral("t")).Procesado, proxy->UltimoError()},
        {proxy->GetListaFicheros(QStringLiteral("x")).Procesado, proxy->UltimoError()},
    };
    for (const auto &[procesado, error] : resultados) {
        EXPECT_FALSE(procesado);
        EXPECT_TRUE(error.startsWith(QStringLiteral("No se ha podido conectar con el servicio"))) << error.toStdString();
    }
    // A failed call also puts the error text in the result's Mensaje, equal to UltimoError.
    const TQorResultadoListaDatosTabla tablas = proxy->GetListaTablas();
    EXPECT_EQ(tablas.Mensaje, proxy->UltimoError());
    // Called on the proxy directly, an unreachable service is reported through UltimoError; an
    // exception here would fail the test.
    proxy->SetIncidencia(QStringLiteral("x"));
    EXPECT_FALSE(proxy->UltimoError().isEmpty());
    // All six failed calls must finish within five seconds, so a refused connection has to fail
    // quickly.
    EXPECT_LT(reloj.elapsed(), 5000);

    // The service's answer works again once it is there.
    const TQorResultadoListaDatosTabla correcto = Proxy()->GetListaTablas();
    EXPECT_TRUE(correcto.Procesado);
}

// The update check runs before the login: a service that takes the call
// and keeps silent is given up within seconds by the proxy's own waits.
TEST_F(ServicioQtsoft, UnServicioMudoSeAbandonaEnPocosSegundos)
{
    // Set before the proxy exists: its WSDL GET is answered, but the POST gets no reply.
    silencioso = true;
    QElapsedTimer reloj;
    reloj.start();
    const TQorResultadoActualizacionDisponible r = Proxy()->ActualizacionDisponible(QStringLiteral("x"));
    // The call has to give up on its own within eight seconds, with the timeout message in
    // Mensaje.
    EXPECT_LT(reloj.elapsed(), 8000);
    EXPECT_FALSE(r.Procesado);
    EXPECT_TRUE(r.Mensaje.contains(QStringLiteral("no ha respondido a tiempo"))) << r.Mensaje.toStdString();
}

TEST(GetIws_qtsoft, DireccionesPorDefectoEnLaMaquinaLocal)
{
    // Runs without a server. An address of only blanks makes GetIws_qtsoft fall back to local
    // defaults, for both values of the WSDL flag.
    for (bool wsdl : {false, true}) {
        auto rio = std::make_unique<TQorClienteSoapHttp>();
        // The raw pointer keeps the transport visible after it is moved into the proxy.
        TQorClienteSoapHttp *visto = rio.get();
        auto proxy = GetIws_qtsoft(wsdl, QStringLiteral("  "), std::move(rio));
        if (!wsdl) {
            // Without the WSDL flag the default SOAP address is set on the transport at once.
            EXPECT_EQ(visto->URL(), QStringLiteral("http://localhost/qtsoft/soap/Iws_qtsoft"));
        } else {
            EXPECT_TRUE(visto->URL().isEmpty()); // read from the WSDL at the first call
            EXPECT_EQ(DireccionWSDLQtsoftPorDefecto(), QStringLiteral("http://localhost/qtsoft/wsdl/Iws_qtsoft"));
        }
    }
}

// The message service reaches the service through the factory this client
// registers: the header and the enciphered report arrive; a service that
// cannot be reached is an exception (which the message service swallows).
TEST_F(ServicioQtsoft, ElServicioDeSoporteRegistradoEnviaLasIncidencias)
{
    RegistrarServicioSoporte();
    ASSERT_TRUE(ServicioSoporteConfigurado());
    // The report is enciphered with CifrarTexto and must appear in the body exactly as produced.
    const QString informe = CifrarTexto(QStringLiteral("CORVENA;;05/03/2026 14:07:09;Fallo;;"), kClaveCifradoServicioWeb);
    // The proxy comes from the factory registered above, not from GetIws_qtsoft; the header is
    // passed here instead of through EnviarCabecera.
    ObtenerServicioSoporte(servidor->Url() + QStringLiteral("/qtsoft/wsdl/Iws_qtsoft"), kCabecera)->SetIncidencia(informe);
    ComprobarPeticion("SetIncidencia", "<op:SetIncidencia><GCadenaIncidencia xi:type=\"xs:string\">" + informe.toUtf8() +
                                           "</GCadenaIncidencia></op:SetIncidencia>");

    const QString sinServicio = QStringLiteral("http://127.0.0.1:%1/qtsoft/wsdl/Iws_qtsoft").arg(PuertoSinServidor());
    // Through this path an unreachable service throws EQorExcepcion, unlike the direct proxy,
    // which records the error.
    EXPECT_THROW(ObtenerServicioSoporte(sinServicio, kCabecera)->SetIncidencia(informe), EQorExcepcion);
    // Assigns an empty factory, so the registration does not carry over to later tests.
    AsignarFabricaServicioSoporte({});
}

} // namespace
