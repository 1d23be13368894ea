// Large requests through Apache: a body over the largest legal request and a
// text over its limit are refused with a SOAP fault that says why, a legal
// large picture is stored, and after a burst of them the child that served
// them is back to a small size (its memory read from /proc).
#include "MemoriaProceso.h"
#include "OperacionesApache.h"
#include "QorBase64.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kMemoriaTrasRafagaKiB = 100 * 1024;
constexpr int kPeticionesALaVez = 16;

const TApachePrueba &Apache()
{
    static const TApachePrueba apache = TApachePrueba::DelEntorno();
    return apache;
}

// A SetCliente whose Observaciones is `texto`, built as bytes: the test
// itself must not hold several copies of 30 MiB per request.
QByteArray SetClienteConObservaciones(const QByteArray &texto)
{
    const QByteArray sobre =
        SobreSoap(QStringLiteral("<NS2:SetCliente xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"><GCliente>"
                                 "<ID>-1</ID><Nombre>Cliente grande</Nombre><Observaciones>@</Observaciones>"
                                 "</GCliente></NS2:SetCliente>"),
                  CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("secreta")));
    const qsizetype marca = sobre.indexOf('@');
    QByteArray salida;
    salida.reserve(sobre.size() + texto.size());
    salida.append(sobre.left(marca)).append(texto).append(sobre.mid(marca + 1));
    return salida;
}

QByteArray CabecerasSetCliente(const TUrlHttp &destino)
{
    return "POST " + destino.Ruta + "/soap/Iws_corvena HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"urn:ws_corvenaIntf-Iws_corvena#SetCliente\"\r\n";
}

QByteArray ConLongitud(const TUrlHttp &destino, const QByteArray &cuerpo)
{
    return CabecerasSetCliente(destino) + "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
}

// The body in chunks of 1 MiB, with no declared length.
QByteArray Troceada(const TUrlHttp &destino, const QByteArray &cuerpo)
{
    QByteArray salida = CabecerasSetCliente(destino) + "Transfer-Encoding: chunked\r\n\r\n";
    salida.reserve(salida.size() + cuerpo.size() + 1024);
    for (qsizetype i = 0; i < cuerpo.size(); i += 1 << 20) {
        const QByteArray trozo = cuerpo.mid(i, 1 << 20);
        salida += QByteArray::number(trozo.size(), 16) + "\r\n" + trozo + "\r\n";
    }
    return salida + "0\r\n\r\n";
}

// The same request sent by 16 clients at once; their answers.
QList<TRespuestaHttp> Rafaga(const TUrlHttp &destino, const QByteArray &peticion)
{
    QList<TRespuestaHttp> respuestas(kPeticionesALaVez);
    std::vector<std::thread> clientes;
    for (int c = 0; c < kPeticionesALaVez; ++c)
        clientes.emplace_back([&, c] { respuestas[c] = EnviarHttp(destino, peticion, 60000); });
    for (auto &h : clientes)
        h.join();
    return respuestas;
}

// Every child of the server is back under 100 MiB resident; the figures are
// printed for the record.
void ComprobarHijosPequenyos(const TApachePrueba &apache, const char *tras)
{
    const QList<qint64> hijos = apache.Hijos();
    ASSERT_FALSE(hijos.isEmpty());
    for (qint64 hijo : hijos) {
        const qint64 residente = MemoriaProceso::EstadoKiB(hijo, "VmRSS:");
        std::printf("Hijo %lld tras %s: VmRSS %lld KiB, VmHWM %lld KiB\n", static_cast<long long>(hijo), tras,
                    static_cast<long long>(residente), static_cast<long long>(MemoriaProceso::EstadoKiB(hijo, "VmHWM:")));
        EXPECT_GT(residente, 0) << tras;
        EXPECT_LT(residente, kMemoriaTrasRafagaKiB) << tras << ": el hijo " << hijo << " se queda con " << residente << " KiB";
    }
}

// A JPEG of noise (which does not compress) of exactly `bytes` bytes: the
// picture made as large as it may be, then made up with comment segments,
// which a reader skips.
QByteArray JpegDeTamano(qsizetype bytes)
{
    QImage imagen(2200, 2200, QImage::Format_RGB32);
    QRandomGenerator azar(50);
    for (int y = 0; y < imagen.height(); ++y) {
        auto *fila = reinterpret_cast<quint32 *>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x)
            fila[x] = azar.generate() | 0xFF000000u;
    }
    QByteArray jpeg;
    for (int calidad = 100; calidad > 10 && (jpeg.isEmpty() || jpeg.size() > bytes - 4); calidad -= 5) {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        imagen.save(&buffer, "JPG", calidad);
    }
    if (jpeg.size() > bytes - 4)
        return {};
    // FF FE, the length (its two bytes included, 65535 at most), the text.
    constexpr qsizetype kMayorSegmento = 2 + 65535;
    QByteArray relleno;
    for (qsizetype resto = bytes - jpeg.size(); resto > 0;) {
        qsizetype segmento = std::min(resto, kMayorSegmento);
        if (resto - segmento > 0 && resto - segmento < 4)
            segmento = resto - 4;
        const qsizetype largo = segmento - 2;
        relleno += QByteArray("\xFF\xFE", 2) + char(largo >> 8) + char(largo & 0xFF) + QByteArray(largo - 2, 'c');
        resto -= segmento;
    }
    return jpeg.insert(2, relleno);
}

// Requests over the largest legal one, or with a text over what any column
// of a text field holds, sent 16 at once: each is refused with a fault that
// says why, and the child gives the memory back.
TEST(MemoriaApache, RafagasDePeticionesGrandesSeRechazanYElHijoVuelveAMenosDe100MiB)
{
    EXIGIR_APACHE(Apache());
    const TUrlHttp destino = TUrlHttp::Leer(Apache().Url);
    const QByteArray treinta = SetClienteConObservaciones(QByteArray(30 * 1024 * 1024, 'x'));
    const QByteArray ocho = SetClienteConObservaciones(QByteArray(8 * 1024 * 1024, 'x'));
    ASSERT_LT(ocho.size(), kTamanoMaximoPeticionServicio);
    const QString textoLargo = QStringLiteral("El valor de Observaciones supera la longitud máxima de %1 caracteres")
                                   .arg(kLongitudMaximaTextoServicio);
    const QString tamanyo = QStringLiteral("La petición supera el tamaño máximo de %1 bytes").arg(kTamanoMaximoPeticionServicio);
    const struct {
        const char *Nombre;
        QByteArray Peticion;
        QString Falta;
    } casos[] = {
        {"30 MiB con su longitud", ConLongitud(destino, treinta), tamanyo},
        {"30 MiB troceados", Troceada(destino, treinta), tamanyo},
        {"un texto de 8 MiB", ConLongitud(destino, ocho), textoLargo},
    };
    for (const auto &caso : casos) {
        for (const TRespuestaHttp &r : Rafaga(destino, caso.Peticion)) {
            // A SOAP 1.1 fault travels with status 500, which a client reads as one.
            EXPECT_EQ(r.Estado, 500) << caso.Nombre;
            EXPECT_EQ(TextoFalta(r.Cuerpo), caso.Falta) << caso.Nombre << ": " << r.Cuerpo.left(300).toStdString();
        }
        ComprobarHijosPequenyos(Apache(), caso.Nombre);
    }
    EXPECT_FALSE(Apache().TextoRegistro().contains(QStringLiteral("exit signal")));
}

class PeticionesGrandes : public PruebaOperaciones {
protected:
    int Clientes() { return Valor(QStringLiteral("SELECT COUNT(*) AS n FROM clientes"), "n").toInt(); }
};

// A picture travels up to its own limit, far above any other text: one of
// 6 MiB, 8 MiB of Base64 in lines of 76 (their CR sent as "&#13;"); a text
// is refused above the service's limit for texts, counted in characters,
// before the call runs.
TEST_P(PeticionesGrandes, UnaImagenGrandeSeGuardaYUnTextoQueNoCabeSeRechazaConUnMensajeClaro)
{
    const int articulo = Insertar(QStringLiteral("articulos"), {{"codigo", "FOTO"}, {"descripcion", "Con foto"}});
    const QByteArray base64 = CodificarBase64(JpegDeTamano(6 * 1024 * 1024));
    ASSERT_EQ(CaracteresBase64(base64), kTamanoMaximoImagenBase64);
    ASSERT_TRUE(base64.contains("\r\n"));
    TQorDatosImagenArticulo imagen;
    imagen.Id_Articulo = articulo;
    imagen.Nombre = QStringLiteral("grande.jpg");
    imagen.ImagenBase64 = base64;
    const auto puesta = Llamar<TQorResultado>(QStringLiteral("SetImagenArticulo"), ParteSoap("GDatosImagenArticulo", imagen));
    EXPECT_TRUE(puesta.Procesado) << puesta.Mensaje.toStdString();
    // Stored as the article's picture (the record scales it to its size).
    const QImage guardada(CarpetaDocumentos() + QStringLiteral("imagenes_articulos/%1/grande.jpg").arg(articulo));
    EXPECT_FALSE(guardada.isNull());
    ComprobarHijosPequenyos(apache_, "una imagen de 8 MiB");

    // One character over a picture's limit.
    const QString excesiva = QStringLiteral(
        "<NS2:SetImagenArticulo xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"><GDatosImagenArticulo>"
        "<Id_Articulo>%1</Id_Articulo><Nombre>otra.jpg</Nombre><ImagenBase64>%2</ImagenBase64>"
        "</GDatosImagenArticulo></NS2:SetImagenArticulo>")
                                 .arg(articulo)
                                 .arg(QString(kTamanoMaximoImagenBase64 + 1, QLatin1Char('A')));
    const TRespuestaHttp r = LlamadaSoapHttp(apache_.Url, QStringLiteral("SetImagenArticulo"), SobreSoap(excesiva, Login()));
    EXPECT_EQ(r.Estado, 500);
    EXPECT_EQ(TextoFalta(r.Cuerpo), QStringLiteral("El valor de ImagenBase64 supera la longitud máxima de %1 caracteres")
                                        .arg(kTamanoMaximoImagenBase64));
    EXPECT_FALSE(QFile::exists(CarpetaDocumentos() + QStringLiteral("imagenes_articulos/%1/otra.jpg").arg(articulo)));

    // Texts: the limit counts characters, not bytes ("ñ" is two); one more
    // is refused before anything is saved; what fits is stored whole.
    const struct {
        const char *Nombre;
        QByteArray Texto;
        bool Cabe;
    } casos[] = {
        {"el máximo, de dos bytes cada uno", QString(kLongitudMaximaTextoServicio, QChar(0xF1)).toUtf8(), true},
        {"uno más que el máximo", QByteArray(kLongitudMaximaTextoServicio + 1, 'x'), false},
        {"uno más, con referencias", QByteArray("&lt;") + QByteArray(kLongitudMaximaTextoServicio, 'x'), false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        const int antes = Clientes();
        const TRespuestaHttp respuesta =
            LlamadaSoapHttp(apache_.Url, QStringLiteral("SetCliente"), SetClienteConObservaciones(caso.Texto));
        if (caso.Cabe) {
            EXPECT_EQ(respuesta.Estado, 200);
            const auto guardado = LeerRetorno<TQorResultadoCliente>(respuesta.Cuerpo);
            EXPECT_TRUE(guardado.Procesado) << guardado.Mensaje.toStdString();
            EXPECT_EQ(Clientes(), antes + 1);
            const QString guardadas =
                Valor(QStringLiteral("SELECT observaciones FROM clientes WHERE nombre = 'Cliente grande'"), "observaciones");
            EXPECT_TRUE(guardadas == QString(kLongitudMaximaTextoServicio, QChar(0xF1))) << guardadas.size();
        } else {
            EXPECT_EQ(respuesta.Estado, 500);
            EXPECT_EQ(TextoFalta(respuesta.Cuerpo),
                      QStringLiteral("El valor de Observaciones supera la longitud máxima de %1 caracteres")
                          .arg(kLongitudMaximaTextoServicio));
            EXPECT_EQ(Clientes(), antes);
        }
    }
    ComprobarHijosPequenyos(apache_, "textos de 1 MiB");
}

INSTANCIAR_CON_AMBOS_DRIVERS(PeticionesGrandes);

} // namespace
