// Resizing of picture files and the caption stamped on pictures.
#include "QorExcepcion.h"
#include "QorImagenes.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Left half red, right half blue: a scaled copy keeps the colours at its corners.
QImage ImagenDosColores(int ancho, int alto)
{
    // Format_RGB32 has no alpha channel; with an odd width the blue half takes the extra column,
    // so a width of 5 gives 2 red and 3 blue columns.
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    QPainter p(&imagen);
    p.fillRect(0, 0, ancho / 2, alto, QColor(255, 0, 0));
    p.fillRect(ancho / 2, 0, ancho - ancho / 2, alto, QColor(0, 0, 255));
    return imagen;
}

// RGB888 is the 24-bit format that SuperponerTexto leaves pictures in; the default colour gives
// the blended values checked below.
QImage ImagenUniforme(int ancho, int alto, QColor color = QColor(100, 150, 200))
{
    QImage imagen(ancho, alto, QImage::Format_RGB888);
    imagen.fill(color);
    return imagen;
}

bool Parecido(QRgb a, QColor b)
{
    // A tolerance under 40 per channel absorbs JPEG loss, which shifts colours slightly.
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

QByteArray FormatoDelFichero(const QString &ruta)
{
    // The format is read from the content, not the extension, as a lowercase name such as "jpeg"
    // or "bmp".
    return QImageReader(ruta).format();
}

class Redimensionar : public ::testing::Test {
protected:
    QTemporaryDir carpeta;
    QString Ruta(const QString &nombre) const { return carpeta.filePath(nombre); }
    QString Guardar(const QString &nombre, const QImage &imagen, const char *formato)
    {
        const QString ruta = Ruta(nombre);
        // A failed save is recorded, but the path is still returned.
        EXPECT_TRUE(imagen.save(ruta, formato));
        return ruta;
    }
};

struct CasoTamano {
    int ancho, alto, maxAncho, maxAlto, anchoEsperado, altoEsperado;
};

TEST_F(Redimensionar, TamanosResultantes)
{
    // Each case keeps the aspect ratio and rounds: 3000x1000 into 1265x949 scales by width to
    // 1000·1265/3000 = 421.7, so 422; 1000x950 scales by height to 1000·949/950 = 998.9, so 999;
    // 100x300 into 120 gives 40, and 130x100 gives 92.3, so 92.
    const CasoTamano casos[] = {
        {600, 400, 1200, 1200, 600, 400},   // small enough: unscaled
        {2400, 1600, 1200, 1200, 1200, 800},
        {1600, 2400, 1200, 1200, 800, 1200},
        {3000, 1000, 1265, 949, 1265, 422},
        // Taller than the maximum but not wider: scaled by the height, never enlarged.
        {1000, 950, 1265, 949, 999, 949},
        {100, 300, 120, 120, 40, 120},
        {130, 100, 120, 120, 120, 92},
        {120, 120, 120, 120, 120, 120},
    };
    for (const CasoTamano &c : casos) {
        // The source is a JPEG because only JPEG sources are resized; the same file names are
        // overwritten in every case.
        const QString origen = Guardar(QStringLiteral("origen.jpg"), ImagenDosColores(c.ancho, c.alto), "JPG");
        const QString destino = Ruta(QStringLiteral("destino.jpg"));
        RedimensionarImagen(origen, destino, c.maxAncho, c.maxAlto);
        const QImage resultado(destino);
        EXPECT_EQ(resultado.size(), QSize(c.anchoEsperado, c.altoEsperado))
            << c.ancho << "x" << c.alto << " max " << c.maxAncho << "x" << c.maxAlto;
    }
}

TEST_F(Redimensionar, ConservaElContenidoYCambiaDeFormato)
{
    // An uppercase ".JPEG" extension still counts as a JPEG source.
    const QString origen = Guardar(QStringLiteral("FOTO.JPEG"), ImagenDosColores(2400, 1600), "JPG");
    // The grid thumbnail is a bitmap made from the JPEG picture.
    const QString miniatura = Ruta(QStringLiteral("miniatura.bmp"));
    // 2400x1600 into 120x120 scales by width: 1600·120/2400 = 80.
    RedimensionarImagen(origen, miniatura, 120, 120);
    EXPECT_EQ(FormatoDelFichero(miniatura), QByteArray("bmp"));
    const QImage imagen(miniatura);
    ASSERT_EQ(imagen.size(), QSize(120, 80));
    // Corners are sampled 2 pixels in from the edges, away from the blur where red meets blue in
    // the middle.
    EXPECT_TRUE(Parecido(imagen.pixel(2, 2), Qt::red));
    EXPECT_TRUE(Parecido(imagen.pixel(2, 77), Qt::red));
    EXPECT_TRUE(Parecido(imagen.pixel(117, 2), Qt::blue));
    EXPECT_TRUE(Parecido(imagen.pixel(117, 77), Qt::blue));

    // And a bitmap source to a JPEG target.
    const QString tpv = Ruta(QStringLiteral("tpv.jpg"));
    // A bitmap source is also resized: 120x80 into 100 gives 80·100/120 = 66.7, so 67.
    RedimensionarImagen(miniatura, tpv, 100, 100);
    EXPECT_EQ(FormatoDelFichero(tpv), QByteArray("jpeg"));
    EXPECT_EQ(QImage(tpv).size(), QSize(100, 67));
}

TEST_F(Redimensionar, SobreElMismoFichero)
{
    const QString ruta = Guardar(QStringLiteral("error.jpg"), ImagenDosColores(2400, 1800), "JPG");
    // Same path for source and target: 2400x1800 becomes 1200x900, written over the original and
    // still a JPEG.
    RedimensionarImagen(ruta, ruta, 1200, 1200);
    EXPECT_EQ(QImage(ruta).size(), QSize(1200, 900));
    EXPECT_EQ(FormatoDelFichero(ruta), QByteArray("jpeg"));
}

TEST_F(Redimensionar, OtrosFormatosNoSeTocan)
{
    const QString png = Guardar(QStringLiteral("foto.PNG"), ImagenDosColores(2400, 1600), "PNG");
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();

    // A PNG is left alone whether the target is the same path or another: its bytes are unchanged
    // and no target file is created.
    RedimensionarImagen(png, png, 1200, 1200);
    RedimensionarImagen(png, Ruta(QStringLiteral("otra.jpg")), 1200, 1200);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("otra.jpg"))));
}

TEST_F(Redimensionar, ErroresDeLecturaYEscritura)
{
    // A source that does not exist throws.
    EXPECT_THROW(RedimensionarImagen(Ruta(QStringLiteral("no_existe.jpg")), Ruta(QStringLiteral("x.jpg")), 10, 10),
                 EQorExcepcion);

    const QString danada = Ruta(QStringLiteral("danada.jpg"));
    QFile f(danada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es una imagen");
    f.close();
    // A .jpg name whose content is not a picture throws.
    EXPECT_THROW(RedimensionarImagen(danada, danada, 10, 10), EQorExcepcion);

    const QString buena = Guardar(QStringLiteral("buena.jpg"), ImagenDosColores(50, 50), "JPG");
    // A readable source with a target folder that does not exist throws.
    EXPECT_THROW(RedimensionarImagen(buena, Ruta(QStringLiteral("no/hay/carpeta.jpg")), 10, 10), EQorExcepcion);
}

TEST(MedidasEstampado, TamanoYMargenPorAnchoDeLaImagen)
{
    // Each step is tested at both its ends: up to 200 wide gives size 10 and margin 2, up to 400
    // gives 16 and 4, up to 600 gives 20 and 8, up to 800 gives 25 and 10, and wider gives 27 and
    // 10.
    const struct {
        int ancho, tamano, margen;
    } casos[] = {{1, 10, 2},    {200, 10, 2}, {201, 16, 4}, {400, 16, 4},  {401, 20, 8},
                 {600, 20, 8},  {601, 25, 10}, {800, 25, 10}, {801, 27, 10}, {4000, 27, 10}};
    for (const auto &c : casos) {
        const TQorMedidasEstampado m = MedidasEstampado(c.ancho, 27);
        EXPECT_EQ(m.TamanoFuente, c.tamano) << c.ancho;
        EXPECT_EQ(m.Margen, c.margen) << c.ancho;
    }
    // Past 800 the font size is the value passed in: 40 here.
    EXPECT_EQ(MedidasEstampado(2000, 40).TamanoFuente, 40);
}

// Where the caption box landed: the rows and columns whose pixels changed.
struct Caja {
    // -1 means no pixel changed.
    int izquierda = -1, derecha = -1, arriba = -1, abajo = -1;
};
Caja CajaCambiada(const QImage &antes, const QImage &despues)
{
    Caja caja;
    for (int y = 0; y < antes.height(); ++y)
        for (int x = 0; x < antes.width(); ++x)
            if (antes.pixel(x, y) != despues.pixel(x, y)) {
                // Rows are scanned top to bottom, so arriba is the first changed row and abajo the
                // last; columns need a minimum and a maximum.
                if (caja.izquierda < 0 || x < caja.izquierda) caja.izquierda = x;
                if (x > caja.derecha) caja.derecha = x;
                if (caja.arriba < 0) caja.arriba = y;
                caja.abajo = y;
            }
    return caja;
}

TEST(SuperponerTexto, CajaEnLaEsquinaSuperiorDerechaMezclada)
{
    const QImage original = ImagenUniforme(300, 80);
    QImage imagen = original;
    SuperponerTexto(imagen, QStringLiteral("ABC"), 27, 0.5f);
    ASSERT_EQ(imagen.size(), original.size());

    // Width 300: margin 4. The box's right end column is white: 0.5 * v + 0.5 * 255.
    const Caja caja = CajaCambiada(original, imagen);
    // Width 300 falls in the 201 to 400 step, so the margin is 4: the box ends at column 295 and
    // starts at row 4.
    EXPECT_EQ(caja.derecha, 300 - 4 - 1);
    EXPECT_EQ(caja.arriba, 4);
    // Half the picture plus half white: 0.5·100 + 127.5 = 177.5 comes out as 177, likewise 202 and
    // 227.
    EXPECT_EQ(imagen.pixel(295, 4), qRgb(177, 202, 227));
    EXPECT_EQ(imagen.pixel(296, 4), original.pixel(296, 4));
    EXPECT_EQ(imagen.pixel(295, 3), original.pixel(295, 3));
    // Text of three characters and 10 white columns either side.
    EXPECT_GT(caja.derecha - caja.izquierda + 1, 20 + 3 * 5);
    EXPECT_LT(caja.abajo, 79);

    // Every pixel in the box is a blend of the picture with white or black;
    // black text gives 0.5 * v.
    bool hayTexto = false;
    for (int y = caja.arriba; y <= caja.abajo; ++y)
        for (int x = caja.izquierda; x <= caja.derecha; ++x) {
            const QRgb p = imagen.pixel(x, y);
            // The red channel runs from 50 (black text, half of 100) to 177 (white background).
            EXPECT_GE(qRed(p), 50);
            EXPECT_LE(qRed(p), 177);
            // Exactly half of (100, 150, 200) is black text blended at 0.5.
            hayTexto = hayTexto || qRgb(50, 75, 100) == p;
        }
    EXPECT_TRUE(hayTexto);
}

TEST(SuperponerTexto, MargenYTamanoCambianPasados200Pixeles)
{
    const QImage estrecha = ImagenUniforme(200, 120);
    QImage a = estrecha;
    SuperponerTexto(a, QStringLiteral("Hola"), 27, 0.5f);
    const Caja cajaA = CajaCambiada(estrecha, a);
    // A width of 200 gives margin 2, and 201 gives margin 4.
    EXPECT_EQ(cajaA.arriba, 2);
    EXPECT_EQ(cajaA.derecha, 200 - 2 - 1);

    const QImage ancha = ImagenUniforme(201, 120);
    QImage b = ancha;
    SuperponerTexto(b, QStringLiteral("Hola"), 27, 0.5f);
    const Caja cajaB = CajaCambiada(ancha, b);
    EXPECT_EQ(cajaB.arriba, 4);
    EXPECT_EQ(cajaB.derecha, 201 - 4 - 1);
    // Font size 16 against 10: a taller and wider box.
    EXPECT_GT(cajaB.abajo - cajaB.arriba, cajaA.abajo - cajaA.arriba);
    EXPECT_GT(cajaB.derecha - cajaB.izquierda, cajaA.derecha - cajaA.izquierda);
}

TEST(SuperponerTexto, CajaMayorQueLaImagenNoSaleDeElla)
{
    const QImage original = ImagenUniforme(40, 12);
    QImage imagen = original;
    // A box wider and taller than the picture is clipped: it starts at column 0 and reaches the
    // last row, 11, while the top and right margins of 2 for width 40 stay.
    SuperponerTexto(imagen, QStringLiteral("UN TEXTO MUCHO MAS ANCHO QUE LA IMAGEN"), 27, 0.5f);
    EXPECT_EQ(imagen.size(), original.size());
    const Caja caja = CajaCambiada(original, imagen);
    EXPECT_EQ(caja.arriba, 2);
    EXPECT_EQ(caja.izquierda, 0);
    EXPECT_EQ(caja.derecha, 40 - 2 - 1);
    EXPECT_EQ(caja.abajo, 11);
}

TEST(SuperponerTexto, ImagenDeOtroFormatoPasaA24Bits)
{
    // An ARGB32 picture is converted in place to RGB888 and blends to the same values as an RGB888
    // one.
    QImage imagen(300, 60, QImage::Format_ARGB32);
    imagen.fill(QColor(100, 150, 200));
    SuperponerTexto(imagen, QStringLiteral("x"), 27, 0.5f);
    EXPECT_EQ(imagen.format(), QImage::Format_RGB888);
    EXPECT_EQ(imagen.pixel(295, 4), qRgb(177, 202, 227));
}

// Reuses the temporary folder and Guardar from Redimensionar.
class Estampar : public Redimensionar {};

TEST_F(Estampar, GuardaEnElMismoFicheroYFormato)
{
    for (const auto &[nombre, formato, leido] :
         {std::tuple{"foto.png", "PNG", "png"}, std::tuple{"foto.bmp", "BMP", "bmp"}, std::tuple{"foto.JPG", "JPG", "jpeg"}}) {
        const QImage original = ImagenUniforme(300, 80);
        const QString ruta = Guardar(QString::fromLatin1(nombre), original, formato);
        // Read back before stamping, so the comparison uses the pixels as saved.
        const QImage leidaAntes(ruta);
        EstamparTextoEnImagen(ruta, QStringLiteral("MUESTRA"));
        EXPECT_EQ(FormatoDelFichero(ruta), QByteArray(leido)) << nombre;
        const QImage despues(ruta);
        ASSERT_EQ(despues.size(), original.size()) << nombre;
        // PNG and BMP are lossless, so the blend is exact and the bottom-left pixel, outside the
        // box, stays the same; JPEG is only close.
        if (QByteArray(leido) != "jpeg") {
            EXPECT_EQ(despues.pixel(295, 4), qRgb(177, 202, 227)) << nombre;
            EXPECT_EQ(despues.pixel(0, 79), leidaAntes.pixel(0, 79)) << nombre;
        } else {
            EXPECT_TRUE(Parecido(despues.pixel(295, 4), QColor(177, 202, 227))) << nombre;
        }
    }
}

TEST_F(Estampar, FicheroQueNoSePuedeLeer)
{
    // A file that cannot be read throws.
    EXPECT_THROW(EstamparTextoEnImagen(Ruta(QStringLiteral("no_existe.jpg")), QStringLiteral("x")), EQorExcepcion);
}

} // namespace
