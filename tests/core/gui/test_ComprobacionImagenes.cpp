// Pictures are checked before they are decoded: their format by the first
// bytes, their size by the header. A few hundred bytes that declare 5600 x
// 5600 never reach the decoder.
#include "ImagenesDePrueba.h"
#include "MemoriaProceso.h"
#include "QorBase64.h"
#include "QorExcepcion.h"
#include "QorImagenes.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ImagenesDePrueba;

qint64 Pid() { return QCoreApplication::applicationPid(); }

// What the process's peak grows while `hacer` runs, in KiB.
template <class F>
qint64 CrecimientoPicoKiB(F &&hacer)
{
    MemoriaProceso::ReiniciarPico(Pid());
    const qint64 antes = MemoriaProceso::EstadoKiB(Pid(), "VmHWM:");
    hacer();
    return MemoriaProceso::EstadoKiB(Pid(), "VmHWM:") - antes;
}

// Qt writes no GIF: the smallest one there is, 1 x 1.
QByteArray Gif1x1()
{
    static const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF,
                                          0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C,
                                          0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00,
                                          0x3B};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

QString Escribir(const QTemporaryDir &carpeta, const QString &nombre, const QByteArray &bytes)
{
    QFile fichero(carpeta.filePath(nombre));
    EXPECT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write(bytes);
    return fichero.fileName();
}

TEST(ComprobacionImagen, ElFormatoPorSusPrimerosBytesYElTamanoPorSuCabecera)
{
    const QString grande = QStringLiteral("La imagen mide 5600 x 5600 píxeles y el máximo admitido es de 30 megapíxeles");
    const QString noImagen = QStringLiteral("El contenido no es una imagen JPEG, PNG, BMP ni GIF");
    const struct {
        const char *Caso;
        QByteArray Bytes;
        bool EsImagen;
        QSize Tamano;
        QString Motivo; // empty: admitted
    } casos[] = {
        {"JPEG", Imagen(800, 600, "JPG"), true, {800, 600}, {}},
        {"PNG", Imagen(640, 480, "PNG"), true, {640, 480}, {}},
        {"BMP", Imagen(120, 120, "BMP"), true, {120, 120}, {}},
        {"GIF", Gif1x1(), true, {1, 1}, {}},
        {"JPEG que declara 5600 x 5600", JpegQueDeclara(5600, 5600), true, {5600, 5600}, grande},
        {"PNG que declara 5600 x 5600", PngQueDeclara(5600, 5600), true, {5600, 5600}, grande},
        // The limit itself is admitted; one row more is not.
        {"PNG de 30 megapíxeles", PngQueDeclara(6000, 5000), true, {6000, 5000}, {}},
        {"PNG de 30 megapíxeles y una fila", PngQueDeclara(6000, 5001), true, {6000, 5001},
         QStringLiteral("La imagen mide 6000 x 5001 píxeles y el máximo admitido es de 30 megapíxeles")},
        {"bytes al azar", NoImagen(4096), false, {}, noImagen},
        {"texto", QByteArray("esto no es una imagen"), false, {}, noImagen},
        {"texto que empieza como un BMP", QByteArray("BMW serie 3, color negro"), false, {}, noImagen},
        {"cabecera de JPEG sola", QByteArray("\xFF\xD8\xFF", 3), false, {}, noImagen},
        {"nada", QByteArray(), false, {}, noImagen},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        ASSERT_FALSE(caso.EsImagen && caso.Bytes.isEmpty());
        const TQorComprobacionImagen c = ComprobarImagen(caso.Bytes);
        EXPECT_EQ(c.EsImagen, caso.EsImagen);
        if (caso.EsImagen)
            EXPECT_EQ(c.Tamano, caso.Tamano);
        EXPECT_EQ(c.Admitida(), caso.Motivo.isEmpty());
        EXPECT_EQ(c.Motivo(), caso.Motivo);
        EXPECT_EQ(EmpiezaComoImagenBase64(CodificarBase64(caso.Bytes)), EmpiezaComoImagen(caso.Bytes));
    }
    // The crafted pictures are as small as the ones sent to the service.
    EXPECT_LT(JpegQueDeclara(5600, 5600).size(), 1024);
}

TEST(ComprobacionImagen, ElDispositivoQuedaDondeEstabaYUnFicheroSeCompruebaIgual)
{
    QTemporaryDir carpeta;
    const QByteArray jpeg = Imagen(300, 200, "JPG");
    const QString ruta = Escribir(carpeta, QStringLiteral("foto.jpg"), jpeg);
    QFile fichero(ruta);
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ComprobarImagen(fichero).Admitida());
    EXPECT_EQ(fichero.pos(), 0);
    EXPECT_EQ(QImageReader(&fichero).read().size(), QSize(300, 200));

    EXPECT_EQ(ComprobarFicheroImagen(ruta).Tamano, QSize(300, 200));
    EXPECT_FALSE(ComprobarFicheroImagen(carpeta.filePath(QStringLiteral("no_esta.jpg"))).EsImagen);
}

// The first characters of the text tell it, line breaks or not: a text that
// is no picture is refused before the rest is decoded.
TEST(ComprobacionImagen, UnBase64SeJuzgaPorSusPrimerosCaracteres)
{
    EXPECT_TRUE(EmpiezaComoImagenBase64(CodificarBase64(Imagen(8, 8, "PNG"))));
    // "/9j/" is a JPEG's start; the rest is never looked at.
    EXPECT_TRUE(EmpiezaComoImagenBase64("/9j/4AAQSkZJ" + QByteArray(1000, '@')));
    EXPECT_TRUE(EmpiezaComoImagenBase64("iVBO\r\nRw0K\r\nGgo="));
    EXPECT_FALSE(EmpiezaComoImagenBase64("@@@ no es base64 @@@"));
    EXPECT_FALSE(EmpiezaComoImagenBase64(CodificarBase64("no soy una imagen")));
    EXPECT_FALSE(EmpiezaComoImagenBase64(QByteArray()));
    EXPECT_EQ(DecodificarInicioBase64("aG9s\r\nYSBtdW5kbw==", 5), QByteArray("hola "));
    EXPECT_EQ(DecodificarInicioBase64("aG9sYQ==", 8), QByteArray("hola"));
    EXPECT_EQ(DecodificarInicioBase64("a!G9sYQ==", 2), QByteArray());
}

// Reading through the check: a picture that declares 5600 x 5600 gives a
// null picture and the reason, and costs no decoding (that would take more
// than 100 MiB); a normal one reads whole.
TEST(ComprobacionImagen, LeerUnaImagenQueDeclaraDemasiadoNoLaDescodifica)
{
    QTemporaryDir carpeta;
    const QString ruta = Escribir(carpeta, QStringLiteral("bomba.jpg"), JpegQueDeclara(5600, 5600));
    QString motivo;
    QImage leida;
    const qint64 crecimiento = CrecimientoPicoKiB([&] { leida = LeerImagenComprobada(ruta, &motivo); });
    EXPECT_TRUE(leida.isNull());
    EXPECT_EQ(motivo, QStringLiteral("La imagen mide 5600 x 5600 píxeles y el máximo admitido es de 30 megapíxeles"));
    EXPECT_LT(crecimiento, 16 * 1024);

    motivo.clear();
    EXPECT_TRUE(LeerImagenComprobada(PngQueDeclara(5600, 5600), &motivo).isNull());
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(LeerImagenComprobada(NoImagen(100), &motivo).isNull());
    EXPECT_EQ(motivo, QStringLiteral("El contenido no es una imagen JPEG, PNG, BMP ni GIF"));
    EXPECT_EQ(LeerImagenComprobada(Imagen(640, 480, "PNG")).size(), QSize(640, 480));
}

// Resizing and stamping read through the check: they refuse such a file
// with the reason and leave it as it was.
TEST(ComprobacionImagen, RedimensionarYEstamparRechazanUnaImagenQueDeclaraDemasiado)
{
    QTemporaryDir carpeta;
    const QByteArray bomba = JpegQueDeclara(5600, 5600);
    const QString origen = Escribir(carpeta, QStringLiteral("bomba.jpg"), bomba);
    const QString destino = carpeta.filePath(QStringLiteral("ajustada.jpg"));
    const auto mensaje = [](const std::function<void()> &hacer) {
        try {
            hacer();
        } catch (const EQorExcepcion &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_TRUE(mensaje([&] { RedimensionarImagen(origen, destino, 800, 800); }).contains(QStringLiteral("5600 x 5600")));
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_TRUE(mensaje([&] { EstamparTextoEnImagen(origen, QStringLiteral("Taller")); }).contains(QStringLiteral("5600 x 5600")));
    QFile fichero(origen);
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichero.readAll(), bomba);

    // A normal picture is still scaled.
    const QString normal = Escribir(carpeta, QStringLiteral("normal.jpg"), Imagen(1600, 1200, "JPG"));
    RedimensionarImagen(normal, destino, 800, 800);
    EXPECT_EQ(QImageReader(destino).size(), QSize(800, 600));
}

// The second guard: once a check has run, Qt itself refuses to decode a
// picture that needs more memory than an admitted one (64 megapixels here,
// under Qt's own limit of 256 MiB).
TEST(ComprobacionImagen, QtNoDescodificaMasQueLaMayorImagenAdmitida)
{
    (void)ComprobarImagen(Imagen(8, 8, "PNG"));
    EXPECT_EQ(QImageReader::allocationLimit(), 115);
    const qint64 crecimiento =
        CrecimientoPicoKiB([] { EXPECT_TRUE(QImage::fromData(JpegQueDeclara(8000, 8000)).isNull()); });
    EXPECT_LT(crecimiento, 64 * 1024);
    EXPECT_FALSE(QImage::fromData(Imagen(2000, 1500, "JPG")).isNull());
}

} // namespace
