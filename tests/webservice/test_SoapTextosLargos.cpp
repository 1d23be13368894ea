// Long texts of a request (a picture in Base64): the SOAP reader takes a long
// plain text from the body as it stands, with no UTF-16 copy, and reads the
// same value the XML parser would; a picture's text reaches the service as
// bytes, and one that is no picture is refused from its first characters.
// What a request costs is bounded by its body.
#include "ImagenesDePrueba.h"
#include "MemoriaProceso.h"
#include "QorBase64.h"
#include "ServicioPrueba.h"
#include "ws_corvenaImpl.h"

#include <QCoreApplication>

namespace {

qint64 Pid() { return QCoreApplication::applicationPid(); }

QByteArray ConImagen(const QByteArray &parametros)
{
    const QByteArray sobre = SobreSoap(QStringLiteral("<NS2:SetImagenArticulo xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\">"
                                                      "<GDatosImagenArticulo>@</GDatosImagenArticulo></NS2:SetImagenArticulo>"),
                                       CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("secreta")));
    const qsizetype marca = sobre.indexOf('@');
    QByteArray salida;
    salida.reserve(sobre.size() + parametros.size());
    return salida.append(sobre.left(marca)).append(parametros).append(sobre.mid(marca + 1));
}

TQorDatosImagenArticulo LeerImagen(const QByteArray &cuerpo, const TQorLimitesSoap &limites)
{
    const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(cuerpo, limites);
    TQorLectorSoap lector(doc, limites);
    const int operacion = doc[doc.Hijo(0, QStringLiteral("Body"))].Hijos.value(0);
    TQorDatosImagenArticulo imagen;
    lector.LeerHijo(operacion, "GDatosImagenArticulo", imagen);
    return imagen;
}

TEST(TextosLargosSoap, UnTextoLargoSeLeeComoLoDariaElAnalizador)
{
    const TQorLimitesSoap limites = TQorConfiguracionServicio().Limites;
    const QByteArray base64 = CodificarBase64(ImagenesDePrueba::NoImagen(300 * 1024)); // lines of 76 and CR-LF
    QByteArray conLf = base64;
    conLf.replace("\r\n", "\n");
    const QByteArray largo(200 * 1024, 'x');
    const struct {
        const char *Caso;
        QByteArray Parametros;
        QByteArray Imagen;
        QString Nombre;
    } casos[] = {
        {"Base64 con CR-LF", "<Nombre>a.jpg</Nombre><ImagenBase64>" + base64 + "</ImagenBase64>", conLf, "a.jpg"},
        {"CR sueltos", "<ImagenBase64>" + QByteArray(base64).replace("\r\n", "\r") + "</ImagenBase64>", conLf, {}},
        // A text long and plain in a field of text.
        {"texto en un campo de texto", "<Nombre>" + largo + "</Nombre>", {}, QString::fromLatin1(largo)},
        // After a comment the text goes on (read by the parser).
        {"texto tras un comentario", "<Nombre>" + largo + "<!-- c -->fin</Nombre>", {},
         QString::fromLatin1(largo) + QStringLiteral("fin")},
        // References and characters outside ASCII: the parser reads it all.
        {"con referencias", "<Nombre>&lt;" + largo + "</Nombre>", {}, QStringLiteral("<") + QString::fromLatin1(largo)},
        {"fuera de ASCII", "<Nombre>" + largo + "ñ</Nombre>", {}, QString::fromLatin1(largo) + QStringLiteral("ñ")},
        {"con espacio de nombres", "<n:ImagenBase64 xmlns:n=\"urn:x\">" + base64 + "</n:ImagenBase64>", conLf, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        const TQorDatosImagenArticulo leida = LeerImagen(ConImagen(caso.Parametros), limites);
        EXPECT_TRUE(leida.ImagenBase64 == caso.Imagen) << leida.ImagenBase64.size() << " " << caso.Imagen.size();
        EXPECT_TRUE(leida.Nombre == caso.Nombre) << leida.Nombre.size() << " " << caso.Nombre.size();
    }

    // A picture's limit counts its Base64 characters, not the line breaks
    // it is wrapped in, however they are written (as they stand, read from
    // the body, or as references, read by the parser): at its limit it is
    // read, with one character less it is refused.
    const qint64 caracteres = CaracteresBase64(base64);
    for (const char *salto : {"\r\n", "\n", "\r", "&#13;\n", "&#xD;&#xa;", "&#10;", "&#0013;\r\n"}) {
        SCOPED_TRACE(salto);
        const QByteArray cuerpo = ConImagen("<ImagenBase64>" + QByteArray(base64).replace("\r\n", salto) + "</ImagenBase64>");
        TQorLimitesSoap justos = limites;
        justos.LongitudMaximaBase64.insert(QStringLiteral("ImagenBase64"), caracteres);
        EXPECT_EQ(CaracteresBase64(LeerImagen(cuerpo, justos).ImagenBase64), caracteres);
        justos.LongitudMaximaBase64.insert(QStringLiteral("ImagenBase64"), caracteres - 1);
        try {
            LeerImagen(cuerpo, justos);
            ADD_FAILURE() << "se ha leído un texto más largo que su límite";
        } catch (const EQorFaltaSoap &f) {
            EXPECT_EQ(f.Message(), QStringLiteral("El valor de ImagenBase64 supera la longitud máxima de %1 caracteres")
                                       .arg(caracteres - 1));
        }
    }
    // Any other text counts its line breaks: they are stored with it.
    TQorLimitesSoap textos = limites;
    textos.LongitudMaximaTexto = largo.size() + 1;
    EXPECT_THROW(LeerImagen(ConImagen("<Nombre>" + largo + "\r\n\n</Nombre>"), textos), EQorFaltaSoap);
    // Malformed around the text: still a fault.
    EXPECT_THROW(LeerImagen(ConImagen("<ImagenBase64>" + base64 + "</Otro>"), limites), EQorFaltaSoap);
}

// Reading a picture of 8 MiB in Base64 costs one copy of its text: the
// parser would hold it in UTF-16 and the tree once more (five times the body).
TEST(TextosLargosSoap, LeerUnaImagenDe8MiBCuestaUnaCopiaDeSuTexto)
{
    const TQorLimitesSoap limites = TQorConfiguracionServicio().Limites;
    const QByteArray base64 = CodificarBase64(ImagenesDePrueba::NoImagen(6'100'000));
    const QByteArray cuerpo = ConImagen("<Id_Articulo>5</Id_Articulo><ImagenBase64>" + base64 + "</ImagenBase64>");
    MemoriaProceso::ReiniciarPico(Pid());
    const qint64 antes = MemoriaProceso::EstadoKiB(Pid(), "VmHWM:");
    const TQorDatosImagenArticulo leida = LeerImagen(cuerpo, limites);
    const qint64 crecimiento = MemoriaProceso::EstadoKiB(Pid(), "VmHWM:") - antes;
    EXPECT_EQ(leida.ImagenBase64.size(), base64.size() - base64.count('\r'));
    EXPECT_LT(crecimiento, cuerpo.size() / 1024 * 3 / 2) << crecimiento << " KiB para un cuerpo de " << cuerpo.size() / 1024;
}

class ImagenesServicio : public PruebaServicio {};

// Through the whole call: 8 MiB of Base64 that is no picture is refused in
// the answer's Mensaje, and the request costs at most twice its body over
// the body itself.
TEST_P(ImagenesServicio, UnBase64QueNoEsImagenSeRechazaPorSuPrincipioSinCopiasDelCuerpo)
{
    const QByteArray base64 = CodificarBase64(ImagenesDePrueba::NoImagen(6'100'000));
    QByteArray cuerpo =
        ConImagen("<Id_Articulo>5</Id_Articulo><Nombre>ruido.jpg</Nombre><ImagenBase64>" + base64 + "</ImagenBase64>");
    const qsizetype tamano = cuerpo.size();
    const TQorDespachadorServicio despachador(Configuracion());
    MemoriaProceso::ReiniciarPico(Pid());
    const qint64 antes = MemoriaProceso::EstadoKiB(Pid(), "VmHWM:");
    const TQorRespuestaServicio r = despachador.AtenderSoap(
        QStringLiteral("\"urn:ws_corvenaIntf-Iws_corvena#SetImagenArticulo\""), std::move(cuerpo));
    const qint64 crecimiento = MemoriaProceso::EstadoKiB(Pid(), "VmHWM:") - antes;
    ASSERT_EQ(r.Estado, 200) << r.Cuerpo.left(500).toStdString();
    const TQorResultado resultado = LeerRetorno<TQorResultado>(r.Cuerpo);
    EXPECT_FALSE(resultado.Procesado);
    EXPECT_EQ(resultado.Mensaje, QStringLiteral(" El contenido recibido no es una imagen válida"));
    EXPECT_LT(crecimiento, tamano / 1024 * 2) << crecimiento << " KiB para un cuerpo de " << tamano / 1024;
}

INSTANCIAR_CON_AMBOS_DRIVERS(ImagenesServicio);

} // namespace
