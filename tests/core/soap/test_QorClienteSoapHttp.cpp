// The client side of the SOAP layer: what it writes (encodings, 64-bit
// integers, enumerations), how it finds the endpoint in a WSDL, and how
// every way a remote service can fail ends as a clear refusal in bounded
// time, over plain HTTP and over TLS.
#include "QorClienteSoapHttp.h"
#include "ServidorSoapPrueba.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// The same namespace is used for both entries of every Espacios and writer namespace pair in these
// tests.
const QString kNsPrueba = QStringLiteral("urn:prueba");

enum class TClasePrueba { Uno, Dos, Tres };
} // namespace

// The enumeration's SOAP type name and one name per value, in declaration order. The reading test
// shows that numbers 0 to 2 select these names by position.
template <>
struct RasgosEnumeracionSoap<TClasePrueba> {
    static constexpr const char *NombreTipo = "TClasePrueba";
    static constexpr std::array<const char *, 3> Nombres{"Uno", "Dos", "Tres"};
};

namespace {

// Campos visits each field with its element name in this order, and the written XML follows that
// order; the body check below expects Texto first. S lets the same function serve both const and
// mutable objects.
struct TObjetoPrueba {
    static constexpr const char *NombreTipo = "TObjetoPrueba";
    QString Texto;
    qint64 Grande = 0;
    TClasePrueba Clase = TClasePrueba::Uno;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Texto", o.Texto);
        v("Grande", o.Grande);
        v("Clase", o.Clase);
    }
};

// A string list type with its own type name.
struct TListaTextos : TQorListaSoap<QString> {
    static constexpr const char *NombreTipo = "TListaTextos";
};

// A request as the client writes it, read back by the same layer.
template <class T>
T IdaYVuelta(const T &valor, bool latin1, QByteArray *bytes = nullptr)
{
    // Writes an Operacion request with one part named valor, declared as ISO-8859-1 or UTF-8, and
    // parses it back with default limits. The value is then read from Body/Operacion/valor, and
    // bytes receives the raw request when given.
    QByteArray salida;
    TQorEscritorSoap w(&salida, {kNsPrueba, kNsPrueba}, {latin1, true});
    w.EmpezarPeticion(QStringLiteral("Operacion"));
    w.Escribir(QStringLiteral("valor"), valor);
    w.TerminarPeticion();
    if (bytes)
        *bytes = salida;
    const TQorLimitesSoap limites;
    const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(salida, limites);
    // Index 0 is the root element, as LeerHijo(0, ...) on the <r> root in the enumeration test
    // also shows.
    const int cuerpo = doc.Hijo(0, QStringLiteral("Body"));
    const int op = doc.Hijo(cuerpo, QStringLiteral("Operacion"));
    T leido{};
    TQorLectorSoap lector(doc, limites);
    lector.LeerHijo(op, "valor", leido);
    return leido;
}

// The server's answer to an operation, objects as multi-references.
template <class T>
QByteArray Respuesta(const QString &operacion, const T &valor)
{
    // Builds a complete response envelope with the value as the return part, using the writer's
    // default options.
    QByteArray salida;
    TQorEscritorSoap w(&salida, {kNsPrueba, kNsPrueba});
    w.EmpezarRespuesta(operacion);
    w.Escribir(QStringLiteral("return"), valor);
    w.TerminarRespuesta();
    return salida;
}

// Builds a WSDL in which only the requested service and port carry the given endpoint. A decoy
// service has a port with the same name, and the requested service lists a decoy port first, so
// both names must match.
QByteArray Wsdl(const QString &endpoint, const QString &servicio = QStringLiteral("Prueba"),
                const QString &puerto = QStringLiteral("PruebaPort"))
{
    // Another service first: the client must take the one it was told.
    return QStringLiteral(
               "<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
               "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" name=\"x\">"
               "<portType name=\"PruebaPort\"/>"
               "<service name=\"Otro\"><port name=\"PruebaPort\" binding=\"b\"><soap:address location=\"http://otro.invalid/x\"/></port></service>"
               "<service name=\"%1\"><port name=\"OtroPort\" binding=\"b\"><soap:address location=\"http://otro.invalid/y\"/></port>"
               "<port name=\"%2\" binding=\"b\"><soap:address location=\"%3\"/></port></service></definitions>")
        .arg(servicio, puerto, endpoint)
        .toUtf8();
}

// Wraps an XML body as a reply with the given status, 200 by default.
TRespuestaPrueba Xml(QByteArray cuerpo, int estado = 200) { return {estado, "text/xml; charset=utf-8", std::move(cuerpo)}; }

TEST(EscrituraSoapCliente, LosTextosLleganIgualesEnUtf8YEnLatin1)
{
    // The texts cover accented letters, the euro sign, a character outside the Basic Multilingual
    // Plane, CR and LF mixes, XML markup characters and the empty string. Each must come back
    // unchanged in both encodings, with a declaration that names the encoding.
    const QList<QString> textos{QStringLiteral("Camión año Ñandú"), QStringLiteral("Precio 12 €"),
                                QStringLiteral("cara \U0001F600 sonriente"), QStringLiteral("línea\r\notra\rfin"),
                                QStringLiteral("<&>\"' marcas"), QString()};
    for (bool latin1 : {false, true})
        for (const QString &texto : textos) {
            QByteArray bytes;
            EXPECT_EQ(IdaYVuelta(texto, latin1, &bytes).toStdString(), texto.toStdString()) << (latin1 ? "latin1" : "utf8");
            EXPECT_TRUE(bytes.startsWith(latin1 ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                                : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        }

    // ISO-8859-1: one byte for what it has, a character reference for the rest.
    QByteArray bytes;
    // In ISO-8859-1, ñ is the single byte 0xF1, while € and the emoji become character references
    // to their code points, 8364 and 128512. The emoji gets one reference, not two surrogate
    // halves.
    IdaYVuelta(QStringLiteral("ñ€\U0001F600"), true, &bytes);
    EXPECT_TRUE(bytes.contains("\xF1&#8364;&#128512;")) << bytes.toStdString();
}

TEST(EscrituraSoapCliente, EnterosDe64BitsYEnumeraciones)
{
    // Covers both qint64 extremes, 2^53 + 1 (which a double cannot hold exactly), zero and -1;
    // each must survive the round trip unchanged.
    for (qint64 n : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), qint64(9007199254740993),
                     qint64(0), qint64(-1)}) {
        const TObjetoPrueba leido = IdaYVuelta(TObjetoPrueba{QStringLiteral("x"), n, TClasePrueba::Tres}, false);
        EXPECT_EQ(leido.Grande, n);
        EXPECT_EQ(leido.Clase, TClasePrueba::Tres);
    }
    QByteArray bytes;
    IdaYVuelta(TObjetoPrueba{QString(), 5000000000, TClasePrueba::Dos}, false, &bytes);
    // 5000000000 does not fit in 32 bits and is written as xsd:long, and the enumeration is
    // written by name with its own xsi:type.
    EXPECT_TRUE(bytes.contains("<Grande xsi:type=\"xsd:long\">5000000000</Grande>")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<Clase xsi:type=\"NS1:TClasePrueba\">Dos</Clase>")) << bytes.toStdString();

    TListaTextos lista;
    lista << QStringLiteral("a") << QStringLiteral("b");
    // The array type is written as the element type and the count, e.g. xsd:string[2] for two
    // entries.
    EXPECT_EQ(IdaYVuelta(lista, false, &bytes), lista);
    EXPECT_TRUE(bytes.contains("SOAP-ENC:arrayType=\"xsd:string[2]\"")) << bytes.toStdString();
}

TEST(LecturaSoapCliente, EnumeracionesPorNombreOPorNumero)
{
    struct Caso {
        QString texto;
        std::optional<TClasePrueba> esperado; // none: refused
    };
    // Accepted: an exact name, a name with surrounding spaces, and 0 or 2 taken as positions.
    // Refused with EQorFaltaSoap: 3 and -1 out of range, an unknown name, and a name in the wrong
    // case.
    const QList<Caso> casos{{QStringLiteral("Dos"), TClasePrueba::Dos},   {QStringLiteral(" Tres "), TClasePrueba::Tres},
                            {QStringLiteral("0"), TClasePrueba::Uno},     {QStringLiteral("2"), TClasePrueba::Tres},
                            {QStringLiteral("3"), std::nullopt},          {QStringLiteral("-1"), std::nullopt},
                            {QStringLiteral("Cuatro"), std::nullopt},     {QStringLiteral("dos"), std::nullopt}};
    for (const Caso &c : casos) {
        // The element has no xsi:type, so the value is read only as the expected enumeration.
        const QByteArray xml = "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><Clase>" + c.texto.toUtf8() + "</Clase></r>";
        const TQorLimitesSoap limites;
        const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(xml, limites);
        TQorLectorSoap lector(doc, limites);
        TClasePrueba valor = TClasePrueba::Uno;
        if (c.esperado) {
            lector.LeerHijo(0, "Clase", valor);
            EXPECT_EQ(valor, *c.esperado) << c.texto.toStdString();
        } else {
            EXPECT_THROW(lector.LeerHijo(0, "Clase", valor), EQorFaltaSoap) << c.texto.toStdString();
        }
    }
}

class ClienteSoapHttp : public ::testing::Test {
protected:
    // The temporary folder holds the certificates and is removed with the fixture.
    QTemporaryDir carpeta;
};

TEST_F(ClienteSoapHttp, LlamadaPorWsdlConCabeceraYResultado)
{
    // The handler needs the server's own address for the WSDL, and that address exists only after
    // construction. yo is set before the client sends anything, so the handler never sees it null.
    TServidorSoapPrueba *yo = nullptr;
    TServidorSoapPrueba servidor([&](const TPeticionPrueba &p) {
        if (p.Metodo == "GET")
            return Xml(Wsdl(yo->Url() + QStringLiteral("/soap/Prueba")));
        return Xml(Respuesta(QStringLiteral("Eco"), TObjetoPrueba{QStringLiteral("hola"), 7, TClasePrueba::Dos}));
    });
    yo = &servidor;
    ASSERT_TRUE(servidor.Iniciado());

    TQorClienteSoapHttp cliente;
    cliente.Espacios = {kNsPrueba, kNsPrueba};
    cliente.AsignarWSDL(servidor.Url() + QStringLiteral("/wsdl/Prueba"), QStringLiteral("Prueba"), QStringLiteral("PruebaPort"));
    // The object is sent as a SOAP header with each call; the body check below finds it serialized
    // in the POST.
    cliente.EnviarCabecera(TObjetoPrueba{QStringLiteral("cabecera"), 1, TClasePrueba::Uno});
    TObjetoPrueba resultado;
    // ParteSoap adds a further named part to the call alongside the operation.
    ASSERT_TRUE(cliente.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado,
                               ParteSoap("GTexto", QStringLiteral("uno"))))
        << cliente.UltimoError().toStdString();
    EXPECT_EQ(resultado.Texto, QStringLiteral("hola"));
    EXPECT_EQ(resultado.Grande, 7);
    EXPECT_EQ(resultado.Clase, TClasePrueba::Dos);
    EXPECT_TRUE(cliente.UltimoError().isEmpty());
    EXPECT_EQ(cliente.URL(), servidor.Url() + QStringLiteral("/soap/Prueba"));

    // The WSDL is read once; the calls go to the port's address.
    ASSERT_TRUE(cliente.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado));
    const QList<TPeticionPrueba> peticiones = servidor.Peticiones();
    // The requests are one GET for the WSDL and two POSTs to the port's address, so the second
    // call does not fetch the WSDL again. The SOAPAction value arrives in quotes.
    ASSERT_EQ(peticiones.size(), 3);
    EXPECT_EQ(peticiones[0].Metodo, "GET");
    EXPECT_EQ(peticiones[1].Ruta, "/soap/Prueba");
    EXPECT_EQ(peticiones[1].Cabeceras.value("soapaction"), "\"urn:prueba#Eco\"");
    EXPECT_EQ(peticiones[1].Cabeceras.value("content-type"), "text/xml; charset=UTF-8");
    EXPECT_TRUE(peticiones[1].Cuerpo.contains("<NS1:TObjetoPrueba xsi:type=\"NS1:TObjetoPrueba\"><Texto xsi:type=\"xsd:string\">cabecera</Texto>"))
        << peticiones[1].Cuerpo.toStdString();
}

TEST_F(ClienteSoapHttp, CadaFalloEsUnRechazoClaroEnTiempoAcotado)
{
    const TCertificadosPrueba certificados = CrearCertificadosPrueba(carpeta.path());
    ASSERT_FALSE(certificados.Autoridad.isEmpty()) << "openssl no ha podido crear los certificados de prueba";

    struct Caso {
        const char *nombre;
        std::function<TRespuestaPrueba(const TPeticionPrueba &)> servidor; // empty: nobody listens
        QString esperado;
        bool tls = false;
        // 64 MiB by default. Only the huge-answer case lowers the limit to 100000 bytes, so its
        // 200000-byte body exceeds it.
        qint64 maximoRespuesta = 64 * 1024 * 1024;
    };
    const QByteArray falta = TQorEscritorSoap::Falta(QStringLiteral("Server"), QStringLiteral("Usuario no válido"));
    const QList<Caso> casos{
        {"sin servidor", {}, QStringLiteral("No se ha podido conectar con el servicio http://127.0.0.1:")},
        {"no responde", [](const TPeticionPrueba &) { TRespuestaPrueba r; r.NoResponder = true; return r; },
         QStringLiteral("no ha respondido a tiempo")},
        {"página HTML", [](const TPeticionPrueba &) {
             return TRespuestaPrueba{200, "text/html", "<!DOCTYPE html><html><body><p>Mantenimiento</p></body></html>"};
         }, QStringLiteral("(text/html) no es un mensaje SOAP")},
        {"HTML sin DTD", [](const TPeticionPrueba &) { return TRespuestaPrueba{200, "text/html", "<html><body>Hola</body></html>"}; },
         QStringLiteral("no es un mensaje SOAP")},
        {"texto cualquiera", [](const TPeticionPrueba &) { return TRespuestaPrueba{200, "text/plain", "hola & adios"}; },
         QStringLiteral("no es un mensaje SOAP")},
        {"estado 404", [](const TPeticionPrueba &) { return TRespuestaPrueba{404, "text/plain", "No encontrado"}; },
         QStringLiteral("ha respondido con el estado HTTP 404")},
        {"falta SOAP", [&](const TPeticionPrueba &) { return Xml(falta, 500); },
         QStringLiteral("El servicio ha rechazado la llamada: Usuario no válido")},
        {"sobre sin resultado", [](const TPeticionPrueba &) {
             return Xml("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/></e:Envelope>");
         }, QStringLiteral("no trae el resultado de Eco")},
        {"resultado ilegible", [](const TPeticionPrueba &) {
             return Xml("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><EcoResponse>"
                        "<return><Grande>mucho</Grande></return></EcoResponse></e:Body></e:Envelope>");
         }, QStringLiteral("no es válida: El valor de Grande no es un entero válido")},
        {"respuesta enorme", [](const TPeticionPrueba &) { return Xml(QByteArray(200000, 'x')); },
         QStringLiteral("supera el tamaño máximo de 100000 bytes"), false, 100000},
        {"certificado no fiable", [&](const TPeticionPrueba &) {
             return Xml(Respuesta(QStringLiteral("Eco"), TObjetoPrueba{}));
         }, QStringLiteral("No se puede confiar en el certificado del servicio https://127.0.0.1:"), true},
    };
    // Each case starts with a port where nothing listens. A case with a handler replaces it with a
    // real server, using TLS when tls is set. The unreliable-certificate case sets no authority
    // file, so the client rejects the test authority during the handshake.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<TServidorSoapPrueba> servidor;
        QString url = QStringLiteral("http://127.0.0.1:%1/soap").arg(PuertoSinServidor());
        if (c.servidor) {
            servidor = std::make_unique<TServidorSoapPrueba>(c.servidor, c.tls ? &certificados : nullptr);
            ASSERT_TRUE(servidor->Iniciado());
            url = servidor->Url() + QStringLiteral("/soap");
        }
        TQorClienteSoapHttp cliente;
        cliente.Espacios = {kNsPrueba, kNsPrueba};
        cliente.AsignarURL(url);
        // With 2 seconds to connect and 1 second of silence allowed, the silent server must be
        // dropped after about 1 second. The 60-second total limit never comes into play, so every
        // case stays within the 5000 ms checked below.
        cliente.Opciones.SegundosConexion = 2;
        cliente.Opciones.SegundosSinDatos = 1;
        cliente.Opciones.SegundosMaximos = 60; // only the silence may end a call that gets no answer
        cliente.Opciones.TamanoMaximoRespuesta = c.maximoRespuesta;
        TObjetoPrueba resultado;
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(cliente.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado));
        EXPECT_LT(reloj.elapsed(), 5000);
        EXPECT_TRUE(cliente.UltimoError().contains(c.esperado)) << cliente.UltimoError().toStdString();
    }
}

TEST_F(ClienteSoapHttp, TlsConAutoridadDeConfianza)
{
    const TCertificadosPrueba certificados = CrearCertificadosPrueba(carpeta.path());
    ASSERT_FALSE(certificados.Autoridad.isEmpty());
    TServidorSoapPrueba *yo = nullptr;
    TServidorSoapPrueba servidor(
        [&](const TPeticionPrueba &p) {
            if (p.Metodo == "GET")
                return Xml(Wsdl(yo->Url() + QStringLiteral("/soap/Prueba")));
            return Xml(Respuesta(QStringLiteral("Eco"), TObjetoPrueba{QStringLiteral("cifrado"), 1, TClasePrueba::Uno}));
        },
        &certificados);
    yo = &servidor;
    ASSERT_TRUE(servidor.Iniciado());

    TQorClienteSoapHttp cliente;
    cliente.Espacios = {kNsPrueba, kNsPrueba};
    // The client trusts the test authority's certificate, so the handshake with the test server
    // succeeds.
    cliente.Opciones.ArchivoCertificadosCA = certificados.Autoridad;
    cliente.AsignarWSDL(servidor.Url() + QStringLiteral("/wsdl"), QStringLiteral("Prueba"), QStringLiteral("PruebaPort"));
    TObjetoPrueba resultado;
    ASSERT_TRUE(cliente.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado))
        << cliente.UltimoError().toStdString();
    EXPECT_EQ(resultado.Texto, QStringLiteral("cifrado"));
}

TEST_F(ClienteSoapHttp, UnWsdlCifradoNoLlevaAUnaDireccionSinCifrar)
{
    const TCertificadosPrueba certificados = CrearCertificadosPrueba(carpeta.path());
    ASSERT_FALSE(certificados.Autoridad.isEmpty());
    // The TLS server publishes a WSDL pointing to the plain server's http address. The client must
    // refuse that address, so the plain server receives nothing and the GSecreto part is never
    // sent.
    TServidorSoapPrueba plano([](const TPeticionPrueba &) { return Xml(Respuesta(QStringLiteral("Eco"), TObjetoPrueba{})); });
    TServidorSoapPrueba cifrado([&](const TPeticionPrueba &) { return Xml(Wsdl(plano.Url() + QStringLiteral("/soap"))); },
                                &certificados);
    ASSERT_TRUE(plano.Iniciado() && cifrado.Iniciado());

    TQorClienteSoapHttp cliente;
    cliente.Espacios = {kNsPrueba, kNsPrueba};
    cliente.Opciones.ArchivoCertificadosCA = certificados.Autoridad;
    cliente.AsignarWSDL(cifrado.Url() + QStringLiteral("/wsdl"), QStringLiteral("Prueba"), QStringLiteral("PruebaPort"));
    TObjetoPrueba resultado;
    EXPECT_FALSE(cliente.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado,
                                ParteSoap("GSecreto", QStringLiteral("no debe salir"))));
    EXPECT_TRUE(cliente.UltimoError().contains(QStringLiteral("indica una dirección sin cifrar"))) << cliente.UltimoError().toStdString();
    EXPECT_TRUE(plano.Peticiones().isEmpty());

    // An http address that is the configured one is used.
    TQorClienteSoapHttp directo;
    directo.Espacios = {kNsPrueba, kNsPrueba};
    directo.AsignarURL(plano.Url() + QStringLiteral("/soap"));
    EXPECT_TRUE(directo.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado)) << directo.UltimoError().toStdString();
}

TEST_F(ClienteSoapHttp, WsdlSinElPuertoPedidoOIlegible)
{
    // Covers a right service with no port of the requested name, a document type with an internal
    // entity, which is refused as invalid, and an HTML page that has no WSDL port at all.
    const QList<std::pair<QByteArray, QString>> casos{
        {Wsdl(QStringLiteral("http://127.0.0.1:1/x"), QStringLiteral("Prueba"), QStringLiteral("OtroNombre")),
         QStringLiteral("no indica la dirección del puerto PruebaPort de Prueba")},
        {"<!DOCTYPE d [<!ENTITY e \"x\">]><definitions>&e;</definitions>", QStringLiteral("no es válida")},
        {"<html><body>Hola</body></html>", QStringLiteral("no indica la dirección del puerto")},
    };
    for (const auto &[wsdl, esperado] : casos) {
        TServidorSoapPrueba servidor([&](const TPeticionPrueba &) { return Xml(wsdl); });
        TQorClienteSoapHttp cliente;
        cliente.AsignarWSDL(servidor.Url() + QStringLiteral("/wsdl"), QStringLiteral("Prueba"), QStringLiteral("PruebaPort"));
        TObjetoPrueba resultado;
        EXPECT_FALSE(cliente.Llamar(QStringLiteral("Eco"), QStringLiteral("urn:prueba#Eco"), &resultado));
        EXPECT_TRUE(cliente.UltimoError().contains(esperado)) << cliente.UltimoError().toStdString();
        // Each refusal happens after reading the WSDL and before any SOAP call is sent.
        EXPECT_EQ(servidor.Peticiones().size(), 1); // the WSDL only
    }
}

TEST(CanonizarXml, IgualConOtrosPrefijosYOrdenDeAtributos)
{
    // The two documents differ in prefixes, attribute order, whitespace between elements, the XML
    // declaration, and é written as a reference or as UTF-8. Both xsi:type values resolve to
    // {urn:1}T. Changing té to te must change the result.
    const QByteArray a = "<a:x xmlns:a=\"urn:1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" k=\"1\" j=\"2\">"
                         "<y xsi:type=\"a:T\">t&#233;</y></a:x>";
    const QByteArray b = "<?xml version=\"1.0\"?>\n<b:x j=\"2\" k=\"1\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:b=\"urn:1\">\n"
                         "  <y i:type=\"b:T\">té</y>\n</b:x>";
    EXPECT_EQ(CanonizarXml(a).toStdString(), CanonizarXml(b).toStdString());
    EXPECT_NE(CanonizarXml(a), CanonizarXml(QByteArray(b).replace("té", "te")));
}

} // namespace
