// The online shop's client against a stand-in of ours on loopback: each
// operation's request (ISO-8859-1, namespace, SOAPAction, fields in order),
// prices with a decimal point, 64-bit integers, a 5 MB picture, the shop's
// refusals and a shop that cannot be reached; and the shop's settings read
// from table `vendalia` on both databases.
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorQuery.h"
#include "ServidorSoapPrueba.h"
#include "Vendalia.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <mutex>

namespace {

// Converts to std::string so that gtest failure messages print the text itself.
std::string S(const QString &t) { return t.toStdString(); }

// Wraps one operation element in the envelope the client is expected to send: the `s`, `xs`, `xi`
// and `enc` prefixes, the `v` namespace and SOAP encoding style on Body.
QByteArray PeticionEsperada(const QByteArray &operacion)
{
    // The expected text is written here in UTF-8; the client's encoding is
    // checked on the bytes it sent.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:v=\"urn:vendaliacwsdl\"><s:Body s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           operacion + "</s:Body></s:Envelope>";
}

// The password's `&` must come out as `&amp;`, which matches `kUsuario` below.
const QByteArray kUsuarioEsperado = "<Usuario xi:type=\"v:TWsUsuario\"><Usuario xi:type=\"xs:string\">tienda</Usuario>"
                                    "<Password xi:type=\"xs:string\">s3cr&amp;t</Password></Usuario>";

const TWsUsuario kUsuario{QStringLiteral("tienda"), QStringLiteral("s3cr&t")};

// An answer of the shop, in ISO-8859-1 as the shop writes it.
QByteArray RespuestaTienda(const QString &operacion, const QString &retorno)
{
    // Both arguments are inserted raw, so `retorno` must already be well-formed XML.
    const QString texto = QStringLiteral(
                              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:tns=\"urn:vendaliacwsdl\">"
                              "<SOAP-ENV:Body><ns1:%1Response xmlns:ns1=\"urn:vendaliacwsdl\">%2</ns1:%1Response>"
                              "</SOAP-ENV:Body></SOAP-ENV:Envelope>")
                              .arg(operacion, retorno);
    // Every answer text used here, with its `ñ` and `á`, fits in ISO-8859-1, so `toLatin1` keeps
    // it intact.
    return texto.toLatin1();
}

QString Resultado(bool procesado, const QString &descripcion)
{
    // Builds the `return` element of a TWsResultado, with `Procesado` as `true` or `false` and the
    // description inserted unescaped.
    return QStringLiteral("<return xsi:type=\"tns:TWsResultado\"><Procesado xsi:type=\"xsd:boolean\">%1</Procesado>"
                          "<Descripcion xsi:type=\"xsd:string\">%2</Descripcion></return>")
        .arg(procesado ? QStringLiteral("true") : QStringLiteral("false"), descripcion);
}

// The stand-in reads each request with the program's SOAP reader, keeps
// what it got and answers as the shop would.
class TiendaVendalia : public ::testing::Test {
protected:
    // Each test gets its own server, whose handler is `Atender` on this fixture.
    void SetUp() override
    {
        servidor = std::make_unique<TServidorSoapPrueba>([this](const TPeticionPrueba &p) { return Atender(p); });
        // An ASSERT in SetUp stops the test before any request is made when the server did not
        // start.
        ASSERT_TRUE(servidor->Iniciado());
    }

    // Serves the WSDL on GET and answers each POST by the name of the first child of Body; an
    // unknown operation gets an empty response element.
    TRespuestaPrueba Atender(const TPeticionPrueba &p)
    {
        // The WSDL points the service at the server's own `/server.php`, which is the path
        // `ComprobarPeticion` expects for the calls.
        if (p.Metodo == "GET" && p.Ruta == "/server.php?wsdl") {
            const QString wsdl = QStringLiteral(
                                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                                     "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"urn:vendaliacwsdl\">"
                                     "<service name=\"Vendalia\"><port name=\"VendaliaPort\" binding=\"tns:VendaliaBinding\">"
                                     "<soap:address location=\"%1/server.php\"/></port></service></definitions>")
                                     .arg(servidor->Url());
            return {200, "text/xml; charset=ISO-8859-1", wsdl.toLatin1()};
        }
        const TQorLimitesSoap limites;
        const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(p.Cuerpo, limites);
        const int cuerpo = doc.Hijo(0, QStringLiteral("Body"));
        // `QList::value(0)` gives 0 instead of failing when Body has no child.
        const int op = doc[cuerpo].Hijos.value(0);
        const QString operacion = doc[op].Nombre;
        TQorLectorSoap lector(doc, limites);
        // The lock is held while the handler writes the fields that the test body reads
        // afterwards.
        std::lock_guard<std::mutex> bloqueo(mutex);
        // Every operation records the credentials it was sent, so a test can check what the shop
        // decoded.
        lector.LeerHijo(op, "Usuario", usuario);
        QString retorno;
        if (operacion == QLatin1String("hola_mundo")) {
            retorno = QStringLiteral("<return xsi:type=\"xsd:string\">Hola mundo desde la tienda, año 2026</return>");
        } else if (operacion == QLatin1String("suma")) {
            qint64 a = 0, b = 0;
            lector.LeerHijo(op, "A", a);
            lector.LeerHijo(op, "B", b);
            // `a + b` is formatted by `QString::arg(qint64)`, so sums beyond 32 bits come back in
            // full.
            retorno = QStringLiteral("<return xsi:type=\"xsd:long\">%1</return>").arg(a + b);
        } else if (operacion == QLatin1String("PostArticulo")) {
            lector.LeerHijo(op, "Articulo", articulo);
            retorno = Resultado(true, QString());
        } else if (operacion == QLatin1String("PostImagenArticulo")) {
            lector.LeerHijo(op, "ImagenArticulo", imagen);
            retorno = Resultado(true, QString());
        } else if (operacion == QLatin1String("DelImagenArticulo")) {
            lector.LeerHijo(op, "ImagenArticulo", imagen);
            // The delete is always refused, with a message that names the image, so the test can
            // tell a refusal by the shop from a transport error.
            retorno = Resultado(false, QStringLiteral("La imagen %1 no está en la tienda").arg(imagen.NombreImagen));
        }
        return {200, "text/xml; charset=ISO-8859-1", RespuestaTienda(operacion, retorno)};
    }

    // Builds a new client per call from the WSDL address, with `true` as the first argument.
    std::unique_ptr<VendaliaPortType> Proxy()
    {
        return GetVendaliaPortType(true, servidor->Url() + QStringLiteral("/server.php?wsdl"));
    }

    // Checks the endpoint path, the quoted SOAPAction (namespace, `#`, operation), the content
    // type and the XML declaration as raw bytes, then compares the bodies after `CanonizarXml`.
    void ComprobarPeticion(const char *operacion, const QByteArray &cuerpoOperacion)
    {
        // Only the last request is checked, so each check must follow its own call directly.
        const QList<TPeticionPrueba> peticiones = servidor->Peticiones();
        ASSERT_FALSE(peticiones.isEmpty());
        const TPeticionPrueba &p = peticiones.last();
        EXPECT_EQ(p.Ruta, "/server.php");
        EXPECT_EQ(p.Cabeceras.value("soapaction"), QByteArray("\"urn:vendaliacwsdl#") + operacion + '"');
        EXPECT_EQ(p.Cabeceras.value("content-type"), "text/xml; charset=ISO-8859-1");
        EXPECT_TRUE(p.Cuerpo.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        EXPECT_EQ(S(CanonizarXml(p.Cuerpo)), S(CanonizarXml(PeticionEsperada(cuerpoOperacion))));
    }

    std::unique_ptr<TServidorSoapPrueba> servidor;
    std::mutex mutex;
    TWsUsuario usuario;
    TWsArticulo articulo;
    TWsImagenArticulo imagen;
};

TEST_F(TiendaVendalia, HolaMundoYSuma)
{
    auto proxy = Proxy();
    EXPECT_EQ(S(proxy->hola_mundo()), "Hola mundo desde la tienda, año 2026");
    ComprobarPeticion("hola_mundo", "<v:hola_mundo/>");

    // Beyond 32 bits and beyond a double's exact integers.
    EXPECT_EQ(proxy->suma(4000000000, 5000000000), 9000000000);
    // 4000000000 + 5000000000 = 9000000000, above 2^32 = 4294967296; `A` must come before `B`.
    ComprobarPeticion("suma", "<v:suma><A xi:type=\"xs:long\">4000000000</A><B xi:type=\"xs:long\">5000000000</B></v:suma>");
    // 9007199254740992 is 2^53, so the sum 9007199254740993 cannot be held by a double and is
    // correct only if no step goes through floating point.
    EXPECT_EQ(proxy->suma(9007199254740992, 1), 9007199254740993);
    EXPECT_TRUE(proxy->UltimoError().isEmpty());
}

TEST_F(TiendaVendalia, PublicarArticulo)
{
    TWsArticulo a;
    // The same 2^53 + 1 value as the id, to check it is sent without losing precision.
    a.Id = 9007199254740993;
    a.Referencia = QStringLiteral("CAM-01");
    a.Publicar = 1;
    a.Categoria = QStringLiteral("Camisetas & polos");
    a.Proveedor = QStringLiteral("Textil Núñez");
    a.PrecioMayorista = QStringLiteral("0.00");
    // `TextoANumero` reads the system format, 1234.50 and 21.00; 1234.50 / 1.21 = 1020.2479338…,
    // sent with six decimals as `1020.247934`.
    a.PrecioBruto = PrecioBrutoVendalia(TextoANumero(QStringLiteral("1.234,50")), TextoANumero(QStringLiteral("21,00")));
    a.PorcenImpuesto = PrecioVendalia(QStringLiteral("21,00"));
    a.PrecioNeto = PrecioVendalia(QStringLiteral("1.234,50"));
    a.Descripciones.append({QStringLiteral("es"), QStringLiteral("ARTICULO CAM-01"), QStringLiteral("Camiseta de algodón\r\nTalla única"),
                            QStringLiteral("Camiseta €")});

    const TWsResultado r = Proxy()->PostArticulo(kUsuario, a);
    EXPECT_TRUE(r.Procesado) << S(r.Descripcion);
    // Field order is fixed, an unset `Fabricante` is still sent empty, `&` becomes `&amp;`, and
    // `\r` becomes `&#13;` while `\n` stays literal.
    ComprobarPeticion(
        "PostArticulo",
        "<v:PostArticulo>" + kUsuarioEsperado +
            "<Articulo xi:type=\"v:TWsArticulo\"><Id xi:type=\"xs:long\">9007199254740993</Id>"
            "<Referencia xi:type=\"xs:string\">CAM-01</Referencia><Publicar xi:type=\"xs:long\">1</Publicar>"
            "<Categoria xi:type=\"xs:string\">Camisetas &amp; polos</Categoria><Proveedor xi:type=\"xs:string\">Textil Núñez</Proveedor>"
            "<Fabricante xi:type=\"xs:string\"></Fabricante><PrecioMayorista xi:type=\"xs:string\">0.00</PrecioMayorista>"
            "<PrecioBruto xi:type=\"xs:string\">1020.247934</PrecioBruto><PorcenImpuesto xi:type=\"xs:string\">21.00</PorcenImpuesto>"
            "<PrecioNeto xi:type=\"xs:string\">1234.50</PrecioNeto>"
            "<Descripciones xi:type=\"enc:Array\" enc:arrayType=\"v:TWsTextosArticulo[1]\"><item xi:type=\"v:TWsTextosArticulo\">"
            "<Idioma xi:type=\"xs:string\">es</Idioma><Nombre xi:type=\"xs:string\">ARTICULO CAM-01</Nombre>"
            "<Descripcion xi:type=\"xs:string\">Camiseta de algodón&#13;\nTalla única</Descripcion>"
            "<DescripcionCorta xi:type=\"xs:string\">Camiseta €</DescripcionCorta></item></Descripciones></Articulo></v:PostArticulo>");

    // In ISO-8859-1 on the wire; what the shop read is what was sent.
    const QByteArray cuerpo = servidor->Peticiones().last().Cuerpo;
    // The literal is split because `e` is a hex digit and would extend the `\xF1` escape; the two
    // bytes are `ú` and `ñ` in ISO-8859-1.
    EXPECT_TRUE(cuerpo.contains("Textil N\xFA\xF1" "ez"));
    // `€` has no ISO-8859-1 byte, so it travels as a numeric character reference.
    EXPECT_TRUE(cuerpo.contains("Camiseta &#8364;"));
    EXPECT_EQ(articulo.Id, a.Id);
    EXPECT_EQ(S(articulo.Proveedor), S(a.Proveedor));
    EXPECT_EQ(S(articulo.Descripciones.value(0).Descripcion), S(a.Descripciones[0].Descripcion));
    // The password comes back unescaped after the round trip.
    EXPECT_EQ(S(usuario.Password), "s3cr&t");
}

TEST_F(TiendaVendalia, ImagenesAltaYBajaConElRechazoDeLaTienda)
{
    // An image id above 2^32 checks the 64-bit field; the `Imagen` text is sent as given.
    const TWsImagenArticulo pequena{12, 4000000001, 1, QStringLiteral("portada.jpg"), QStringLiteral("/9j/4AAQ")};
    const QByteArray imagenEsperada =
        "<ImagenArticulo xi:type=\"v:TWsImagenArticulo\"><IdArticulo xi:type=\"xs:long\">12</IdArticulo>"
        "<IdImagen xi:type=\"xs:long\">4000000001</IdImagen><Portada xi:type=\"xs:long\">1</Portada>"
        "<NombreImagen xi:type=\"xs:string\">portada.jpg</NombreImagen><Imagen xi:type=\"xs:string\">/9j/4AAQ</Imagen></ImagenArticulo>";
    auto proxy = Proxy();
    const TWsResultado alta = proxy->PostImagenArticulo(kUsuario, pequena);
    EXPECT_TRUE(alta.Procesado) << S(alta.Descripcion);
    ComprobarPeticion("PostImagenArticulo", "<v:PostImagenArticulo>" + kUsuarioEsperado + imagenEsperada + "</v:PostImagenArticulo>");

    // The same image as the upload, so both requests share `imagenEsperada`.
    const TWsResultado baja = proxy->DelImagenArticulo(kUsuario, pequena);
    ComprobarPeticion("DelImagenArticulo", "<v:DelImagenArticulo>" + kUsuarioEsperado + imagenEsperada + "</v:DelImagenArticulo>");
    EXPECT_FALSE(baja.Procesado);
    EXPECT_EQ(S(baja.Descripcion), "La imagen portada.jpg no está en la tienda");
    EXPECT_TRUE(proxy->UltimoError().isEmpty()); // a refusal of the shop is an answer
}

TEST_F(TiendaVendalia, ImagenDeCincoMegas)
{
    // 5 × 1024 × 1024 = 5242880 bytes; since this is a multiple of 4, 1310720 quint32 values fill
    // the buffer exactly.
    QByteArray jpeg(5 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed makes the picture's bytes the same on every run.
    QRandomGenerator generador(41);
    generador.fillRange(reinterpret_cast<quint32 *>(jpeg.data()), jpeg.size() / 4);
    TWsImagenArticulo grande{7, 8, 0, QStringLiteral("grande.jpg"), QString::fromLatin1(jpeg.toBase64())};

    const TWsResultado r = Proxy()->PostImagenArticulo(kUsuario, grande);
    ASSERT_TRUE(r.Procesado) << S(r.Descripcion);
    // Base64 of 5242880 bytes is 6990508 characters, so a body larger than that shows the image
    // was not truncated.
    EXPECT_GT(servidor->Peticiones().last().Cuerpo.size(), grande.Imagen.size());
    // Decoding what the server read must give back every original byte.
    EXPECT_EQ(QByteArray::fromBase64(imagen.Imagen.toLatin1()), jpeg);
    EXPECT_EQ(imagen.IdArticulo, 7);
}

TEST_F(TiendaVendalia, SinTiendaCadaOperacionDevuelveUnRechazo)
{
    // A port with no server on it, so every call fails to connect.
    const QString direccion = QStringLiteral("http://127.0.0.1:%1/server.php?wsdl").arg(PuertoSinServidor());
    auto proxy = GetVendaliaPortType(true, direccion);
    QElapsedTimer reloj;
    reloj.start();
    const TWsImagenArticulo imagenVacia;
    // The three operations that return TWsResultado report the failure inside the result instead
    // of throwing, and the message never contains the password.
    for (const TWsResultado &r : {proxy->PostArticulo(kUsuario, TWsArticulo{}), proxy->PostImagenArticulo(kUsuario, imagenVacia),
                                  proxy->DelImagenArticulo(kUsuario, imagenVacia)}) {
        EXPECT_FALSE(r.Procesado);
        EXPECT_TRUE(r.Descripcion.startsWith(QStringLiteral("No se ha podido conectar con el servicio"))) << S(r.Descripcion);
        EXPECT_FALSE(r.Descripcion.contains(kUsuario.Password));
    }
    // `hola_mundo` and `suma` have no result to carry the error, so they return an empty string
    // and 0 and leave the reason in `UltimoError`.
    EXPECT_TRUE(proxy->hola_mundo().isEmpty());
    EXPECT_FALSE(proxy->UltimoError().isEmpty());
    EXPECT_EQ(proxy->suma(1, 2), 0);
    EXPECT_FALSE(proxy->UltimoError().isEmpty());
    // All five failed calls together must take less than 5 seconds.
    EXPECT_LT(reloj.elapsed(), 5000);
}

TEST(PreciosVendalia, PuntoDecimalSinSeparadorDeMiles)
{
    // System amounts have dots for thousands and a comma for decimals; the shop gets no thousands
    // separator, a dot for decimals, trimmed spaces and the sign kept, with the decimals as
    // written (`1.000.000,5` gives `1000000.5`, not padded).
    const QList<std::pair<QString, QString>> importes{
        {QStringLiteral("1.234,50"), QStringLiteral("1234.50")},   {QStringLiteral("0,00"), QStringLiteral("0.00")},
        {QStringLiteral("1.000.000,5"), QStringLiteral("1000000.5")}, {QStringLiteral("21"), QStringLiteral("21")},
        {QStringLiteral(" 7,25 "), QStringLiteral("7.25")},        {QStringLiteral("-1.234,56"), QStringLiteral("-1234.56")}};
    for (const auto &[sistema, tienda] : importes)
        EXPECT_EQ(S(PrecioVendalia(sistema)), S(tienda));

    const struct {
        double neto, porcentaje;
        const char *bruto;
    } brutos[] = {{121, 21, "100.000000"}, {1234.5, 21, "1020.247934"}, {10, 0, "10.000000"}, {1500000, 10, "1363636.363636"}};
    for (const auto &b : brutos)
        EXPECT_EQ(S(PrecioBrutoVendalia(b.neto, b.porcentaje)), b.bruto);
}

TEST(GetVendaliaPortType, DireccionesPorDefecto)
{
    // The raw pointer is kept so the transport can still be inspected after ownership moves into
    // the proxy.
    auto rio = std::make_unique<TQorClienteSoapHttp>();
    TQorClienteSoapHttp *visto = rio.get();
    auto proxy = GetVendaliaPortType(false, QString(), std::move(rio));
    // With `false` and an empty address, the endpoint is the default WSDL address without its
    // `?wsdl` suffix.
    EXPECT_EQ(S(visto->URL()), "http://localhost/server.php");
    EXPECT_EQ(S(DireccionWSDLVendaliaPorDefecto()), "http://localhost/server.php?wsdl");
}

// Adds nothing to PruebaBaseDatos; it exists so the test can be instantiated per driver.
class ConfiguracionVendalia : public PruebaBaseDatos {};

TEST_P(ConfiguracionVendalia, PrimeraFilaDeLaTabla)
{
    CrearEsquema({QStringLiteral("vendalia")});
    // An empty table means no shop is configured.
    EXPECT_FALSE(LeerConfiguracionVendalia(Conexion()).Configurada());

    TQorQuery q(Conexion());
    const auto insertar = [&](int id, const QString &url, const QString &usuarioTienda, const QString &password) {
        ASSERT_TRUE(q.EjecutarConsulta(QStringLiteral("INSERT INTO vendalia (id, url, usuario, password) VALUES (:id, :url, :usuario, :password)"),
                           {{QStringLiteral("id"), id}, {QStringLiteral("url"), url}, {QStringLiteral("usuario"), usuarioTienda},
                            {QStringLiteral("password"), password}}));
    };
    // Id 2 is inserted before id 1, and the later check on `usuario` shows that the row with id 1
    // is read regardless of insertion order.
    insertar(2, QStringLiteral("https://otra.example/server.php?wsdl"), QStringLiteral("otra"), QStringLiteral("x"));
    // An address of spaces only counts as no address.
    insertar(1, QStringLiteral("   "), QStringLiteral("tienda"), QStringLiteral("s3cr&t"));
    TQorConfiguracionVendalia c = LeerConfiguracionVendalia(Conexion());
    EXPECT_FALSE(c.Configurada()); // the first row has no address: no shop
    EXPECT_EQ(S(c.usuario), "tienda");

    q.EjecutarConsulta(QStringLiteral("UPDATE vendalia SET url = :url WHERE id = 1"),
                       {{QStringLiteral("url"), QStringLiteral("https://tienda.example/server.php?wsdl")}});
    c = LeerConfiguracionVendalia(Conexion());
    EXPECT_TRUE(c.Configurada());
    EXPECT_EQ(S(c.url), "https://tienda.example/server.php?wsdl");
    const TWsUsuario u = c.Usuario();
    EXPECT_EQ(S(u.Usuario), "tienda");
    EXPECT_EQ(S(u.Password), "s3cr&t"); // sent as stored
}

// Runs every `ConfiguracionVendalia` test once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(ConfiguracionVendalia);

} // namespace
