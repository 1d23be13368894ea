// Hostile requests: each is answered with a SOAP fault, without a crash and
// with bounded memory (the test program's time limit bounds the time).

#include "ServicioPrueba.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

const QString kAccion = QStringLiteral("urn:ws_corvenaIntf-Iws_corvena#PrintComanda");

// Peak resident memory in KiB since the last reset (Linux).
long PicoMemoriaKiB()
{
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea))
        if (linea.rfind("VmHWM:", 0) == 0)
            return std::stol(linea.substr(6));
    return -1;
}

void ReiniciarPicoMemoria() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Medida {
    TQorRespuestaServicio Respuesta;
    long CrecimientoKiB = 0;
};

Medida Atender(const TQorLimitesSoap &limites, const QByteArray &cuerpo)
{
    TQorConfiguracionServicio config;
    config.Limites = limites;
    const TQorDespachadorServicio despachador(config);
    ReiniciarPicoMemoria();
    const long antes = PicoMemoriaKiB();
    Medida m;
    m.Respuesta = despachador.AtenderSoap(kAccion, cuerpo);
    m.CrecimientoKiB = PicoMemoriaKiB() - antes;
    return m;
}

QByteArray Repetir(const QByteArray &trozo, qsizetype veces)
{
    QByteArray salida;
    salida.reserve(trozo.size() * veces);
    for (qsizetype i = 0; i < veces; ++i)
        salida += trozo;
    return salida;
}

QByteArray Llamada(const QByteArray &parametros)
{
    return SobreSoap(QStringLiteral("<NS2:PrintComanda xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\">") +
                     QString::fromUtf8(parametros) + QStringLiteral("</NS2:PrintComanda>"));
}

QByteArray ListaDeLineas(qsizetype elementos, const QByteArray &elemento = "<item/>")
{
    return Llamada("<GMaestroDetale><Lineas>" + Repetir(elemento, elementos) + "</Lineas></GMaestroDetale>");
}

constexpr long kMemoriaMaximaKiB = 64 * 1024;

// `caracteres` of Base64 as a till writes them: in lines of 76, each but the
// last ended by `salto`.
QByteArray EnLineas(qint64 caracteres, const QByteArray &salto)
{
    QByteArray texto;
    texto.reserve(caracteres + (caracteres / 76 + 1) * salto.size());
    for (qint64 escritos = 0; escritos < caracteres; escritos += 76) {
        if (escritos > 0)
            texto += salto;
        texto += QByteArray(static_cast<qsizetype>(std::min<qint64>(76, caracteres - escritos)), 'A');
    }
    return texto;
}

} // namespace

TEST(PeticionesHostiles, CadaUnaEsUnaFaltaConMemoriaAcotada)
{
    TQorLimitesSoap porDefecto;
    TQorLimitesSoap grande; // lets a 10-million-item array reach the parser
    grande.TamanoMaximoPeticion = 512 * 1024 * 1024;

    const QByteArray risas =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
        "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
        "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
        "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
        "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
        "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
        "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n]>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<NS2:PrintComanda xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"><GMaestroDetale><Codigo>&lol9;</Codigo>"
        "</GMaestroDetale></NS2:PrintComanda></SOAP-ENV:Body></SOAP-ENV:Envelope>";

    // One record per item that all point at the same line: reading them would
    // multiply one small object into millions of values.
    QByteArray linea = "<NS3:TQorLineaMaestroDetalle id=\"l\" xmlns:NS3=\"urn:utipos\">";
    for (const char *campo : {"Id", "Ref_Articulo", "Ref_Almacen", "Ref_Talla", "Ref_Color", "Imprimir", "Codigo",
                              "Descripcion", "Cantidad", "Importe_Base", "Importe_Base_Unidad", "Porcentaje_Descuento",
                              "Porcentaje_Impuesto", "Importe_Impuesto_Unidad", "Importe_Impuesto",
                              "Importe_Neto_Unidad", "Importe_Neto"})
        linea += QByteArray("<") + campo + ">1</" + campo + ">";
    linea += "</NS3:TQorLineaMaestroDetalle>";
    QByteArray compartida = ListaDeLineas(9000, "<item href=\"#l\"/>");
    compartida.replace("</SOAP-ENV:Body>", linea + "</SOAP-ENV:Body>");

    QByteArray ciclo = Llamada("<GMaestroDetale href=\"#a\"/>");
    ciclo.replace("</SOAP-ENV:Body>", "<x id=\"a\" href=\"#b\"/><y id=\"b\" href=\"#a\"/></SOAP-ENV:Body>");

    const struct {
        const char *caso;
        TQorLimitesSoap limites;
        QByteArray cuerpo;
        const char *texto;
    } casos[] = {
        {"demasiado grande", porDefecto, QByteArray(porDefecto.TamanoMaximoPeticion + 1, ' '), "tamaño máximo"},
        {"10 000 niveles", porDefecto, Llamada(Repetir("<a>", 10000) + Repetir("</a>", 10000)), "profundidad máxima"},
        {"10 millones de elementos", porDefecto, ListaDeLineas(10'000'000), "tamaño máximo"},
        {"10 millones de elementos dentro del tamaño", grande, ListaDeLineas(10'000'000), "máximo de"},
        {"lista más larga que el máximo", porDefecto, ListaDeLineas(porDefecto.LongitudMaximaLista + 1),
         "Una lista de la petición supera"},
        {"longitud declarada enorme", porDefecto,
         Llamada("<GMaestroDetale><Lineas SOAP-ENC:arrayType=\"NS3:TQorLineaMaestroDetalle[10000000]\" "
                 "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><item/></Lineas></GMaestroDetale>"),
         "Una lista de la petición supera"},
        {"texto demasiado largo", porDefecto,
         Llamada("<GMaestroDetale><Codigo>" + QByteArray(porDefecto.LongitudMaximaTexto + 1, 'x') +
                 "</Codigo></GMaestroDetale>"),
         "longitud máxima"},
        {"mil millones de risas", porDefecto, risas, "DTD"},
        {"no es XML", porDefecto, QByteArray("esto no es XML { \"json\": true }"), "XML"},
        {"cuerpo vacío", porDefecto, QByteArray(), "XML"},
        {"XML cortado", porDefecto, Llamada("<GMaestroDetale><Lineas>").left(200), "XML"},
        {"referencias en ciclo", porDefecto, ciclo, "referencias"},
        {"una referencia compartida miles de veces", porDefecto, compartida, "valores"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const Medida m = Atender(c.limites, c.cuerpo);
        EXPECT_EQ(m.Respuesta.Estado, 500);
        const QString falta = TextoFalta(m.Respuesta.Cuerpo);
        EXPECT_TRUE(falta.contains(QString::fromUtf8(c.texto))) << falta.toStdString();
        EXPECT_TRUE(m.Respuesta.Cuerpo.contains("<faultcode>SOAP-ENV:Client</faultcode>"));
        EXPECT_LT(m.CrecimientoKiB, kMemoriaMaximaKiB);
    }
}

TEST(PeticionesHostiles, LoQueCabeEnLosLimitesSeAtiende)
{
    // The limits leave room for real requests: a picture-sized text and a
    // long document still reach the operation.
    const TQorLimitesSoap limites;
    const QByteArray imagen = Llamada("<GMaestroDetale><Codigo>" + QByteArray(4 * 1024 * 1024, 'Q') +
                                      "</Codigo></GMaestroDetale><GTipo>7</GTipo>");
    const QByteArray lineas = ListaDeLineas(limites.LongitudMaximaLista, "<item><Id>1</Id></item>");
    for (const QByteArray &cuerpo : {imagen, lineas}) {
        const Medida m = Atender(limites, cuerpo);
        EXPECT_EQ(m.Respuesta.Estado, 200) << TextoFalta(m.Respuesta.Cuerpo).toStdString();
        // Not logged in: the operation itself answered.
        EXPECT_EQ(LeerRetorno<TQorResultado>(m.Respuesta.Cuerpo).Mensaje,
                  QStringLiteral(" No se han podido obtener los datos de cabecera"));
    }
}

// The service's own limits come from what its fields hold: a picture up to
// 8 MiB of Base64 however its lines are broken, any other text up to 1 Mi characters, a body up to one
// picture and its call. A text over its limit is refused before the parser
// copies it: the service grows by less than the body it was sent.
TEST(PeticionesHostiles, LosLimitesDelServicioSonLosDeSusCamposYUnTextoLargoSeRechazaSinCopiarlo)
{
    const TQorLimitesSoap servicio = LimitesServicio();
    // The limit goes by the element's name, wherever it is.
    const auto conTexto = [](const char *elemento, const QByteArray &texto) {
        return Llamada("<GMaestroDetale><" + QByteArray(elemento) + " xsi:type=\"xsd:string\">" + texto + "</" +
                       QByteArray(elemento) + "></GMaestroDetale><GTipo>7</GTipo>");
    };
    const QString largo = QStringLiteral("El valor de %1 supera la longitud máxima de %2 caracteres");
    const struct {
        const char *caso;
        QByteArray cuerpo;
        QString falta; // empty: the operation answers
    } casos[] = {
        {"texto en su máximo", conTexto("Codigo", QByteArray(kLongitudMaximaTextoServicio, 'n')), {}},
        {"texto de un carácter más", conTexto("Codigo", QByteArray(kLongitudMaximaTextoServicio + 1, 'n')),
         largo.arg(QStringLiteral("Codigo")).arg(kLongitudMaximaTextoServicio)},
        {"texto de 8 MiB", conTexto("Codigo", QByteArray(8 * 1024 * 1024, 'n')),
         largo.arg(QStringLiteral("Codigo")).arg(kLongitudMaximaTextoServicio)},
        // Two bytes a character: counted in characters, it fits.
        {"texto en su máximo de dos bytes", conTexto("Codigo", QString(kLongitudMaximaTextoServicio, QChar(0xF1)).toUtf8()), {}},
        // References and CR-LF count as the one character they stand for.
        {"texto en su máximo con referencias",
         conTexto("Codigo", QByteArray("&lt;&#241;\r\n") + QByteArray(kLongitudMaximaTextoServicio - 3, 'n')), {}},
        // After a comment the text is counted while parsing.
        {"texto de un carácter más tras un comentario",
         conTexto("Codigo", "<!-- c -->" + QByteArray(kLongitudMaximaTextoServicio + 1, 'n')),
         largo.arg(QStringLiteral("Codigo")).arg(kLongitudMaximaTextoServicio)},
        {"imagen en su máximo", conTexto("ImagenBase64", QByteArray(kTamanoMaximoImagenBase64, 'A')), {}},
        {"imagen de un carácter más", conTexto("ImagenBase64", QByteArray(kTamanoMaximoImagenBase64 + 1, 'A')),
         largo.arg(QStringLiteral("ImagenBase64")).arg(kTamanoMaximoImagenBase64)},
        // The largest picture (6 MiB) as a till writes its Base64, in lines
        // of 76: its line breaks are not counted, and with the CR as a
        // reference it still fits the body's limit.
        {"imagen en su máximo en líneas", conTexto("ImagenBase64", EnLineas(kTamanoMaximoImagenBase64, "\n")), {}},
        {"imagen en su máximo en líneas con el CR como referencia",
         conTexto("ImagenBase64", EnLineas(kTamanoMaximoImagenBase64, "&#13;\n")), {}},
        {"imagen de un carácter más en líneas con el CR como referencia",
         conTexto("ImagenBase64", EnLineas(kTamanoMaximoImagenBase64 + 1, "&#13;\n")),
         largo.arg(QStringLiteral("ImagenBase64")).arg(kTamanoMaximoImagenBase64)},
        {"cuerpo mayor que una imagen y su llamada", conTexto("ImagenBase64", QByteArray(kTamanoMaximoPeticionServicio, 'A')),
         QStringLiteral("La petición supera el tamaño máximo de %1 bytes").arg(kTamanoMaximoPeticionServicio)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const Medida m = Atender(servicio, c.cuerpo);
        if (c.falta.isEmpty()) {
            EXPECT_EQ(m.Respuesta.Estado, 200) << TextoFalta(m.Respuesta.Cuerpo).toStdString();
            EXPECT_EQ(LeerRetorno<TQorResultado>(m.Respuesta.Cuerpo).Mensaje,
                      QStringLiteral(" No se han podido obtener los datos de cabecera"));
        } else {
            EXPECT_EQ(m.Respuesta.Estado, 500);
            EXPECT_EQ(TextoFalta(m.Respuesta.Cuerpo), c.falta);
            if (c.falta.startsWith(QStringLiteral("El valor")) && !QByteArray(c.caso).contains("comentario"))
                EXPECT_LT(m.CrecimientoKiB, c.cuerpo.size() / 1024);
        }
    }
}
