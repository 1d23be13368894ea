// EAN codes of articles and the bar-code pictures printed on labels.
#include "QorCodigoBarras.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct CasoEAN {
    const char *numero;
    bool ean13;
    const char *esperado;
};

class GenerarCodigoEANPrueba : public ::testing::TestWithParam<CasoEAN> {};

TEST_P(GenerarCodigoEANPrueba, CodigoYDigitoDeControl)
{
    const CasoEAN &caso = GetParam();
    EXPECT_EQ(GenerarCodigoEAN(QString::fromLatin1(caso.numero), caso.ean13), QString::fromLatin1(caso.esperado))
        << caso.numero << (caso.ean13 ? " EAN-13" : " EAN-8");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GenerarCodigoEANPrueba,
    ::testing::Values(
        // 1 + 000123 + check: 3*1 + 3*1 + 1*2 + 3*3 = 17 -> 3
        CasoEAN{"123", false, "10001233"},
        CasoEAN{"999999", false, "19999999"},
        // seven digits switch to EAN-13 although EAN-8 was asked
        CasoEAN{"1234567", false, "1000012345679"},
        CasoEAN{"1234567", true, "1000012345679"},
        CasoEAN{"1", true, "1000000000016"},
        CasoEAN{"123", true, "1000000001235"},
        // eleven nines: weighted sum 208 -> 2
        CasoEAN{"99999999999", true, "1999999999992"},
        CasoEAN{"99999999999", false, "1999999999992"},
        CasoEAN{"0", false, ""}, CasoEAN{"0", true, ""},
        CasoEAN{"-5", false, ""}, CasoEAN{"-5", true, ""},
        CasoEAN{"abc", false, ""}, CasoEAN{"abc", true, ""},
        CasoEAN{"", true, ""},
        CasoEAN{"12.5", true, ""},
        CasoEAN{"100000000000", true, ""},
        CasoEAN{"123456789012", false, ""},
        CasoEAN{"123456789012", true, ""}));

// Every digit code is 7 modules in two bars and two spaces; the left-hand
// sets start with a space, the right-hand set with a bar. L codes have an odd
// number of dark modules, G and R codes an even number.
void ComprobarSimbolo(const QString &simbolo, bool izquierda, bool soloL)
{
    const auto oscuros = simbolo.count(QLatin1Char('1'));
    if (!izquierda) {
        EXPECT_EQ(oscuros % 2, 0) << simbolo.toStdString();
    } else if (soloL) {
        EXPECT_EQ(oscuros % 2, 1) << simbolo.toStdString();
    }
    ASSERT_EQ(simbolo.size(), 7);
    int cambios = 0;
    for (int i = 1; i < 7; ++i)
        cambios += simbolo.at(i) != simbolo.at(i - 1);
    EXPECT_EQ(cambios, 3) << simbolo.toStdString();
    EXPECT_EQ(simbolo.front(), izquierda ? QLatin1Char('0') : QLatin1Char('1')) << simbolo.toStdString();
    EXPECT_EQ(simbolo.back(), izquierda ? QLatin1Char('1') : QLatin1Char('0')) << simbolo.toStdString();
}

TEST(PatronCodigoBarras, GuardasYSimbolosDeCadaDigito)
{
    for (const QString &codigo : {QStringLiteral("1000012345679"), QStringLiteral("10001233"),
                                 QStringLiteral("5901234123457"), QStringLiteral("9876543210982")}) {
        const QString patron = PatronCodigoBarras(codigo);
        const int digitosPorLado = codigo.size() == 13 ? 6 : 4;
        ASSERT_EQ(patron.size(), 3 + 7 * digitosPorLado + 5 + 7 * digitosPorLado + 3) << codigo.toStdString();
        EXPECT_TRUE(patron.startsWith(QLatin1String("x0x")));
        EXPECT_TRUE(patron.endsWith(QLatin1String("x0x")));
        EXPECT_EQ(patron.mid(3 + 7 * digitosPorLado, 5), QLatin1String("0x0x0"));
        for (int d = 0; d < digitosPorLado; ++d) {
            ComprobarSimbolo(patron.mid(3 + 7 * d, 7), true, codigo.size() == 8);
            ComprobarSimbolo(patron.mid(3 + 7 * digitosPorLado + 5 + 7 * d, 7), false, false);
        }
    }
}

TEST(PatronCodigoBarras, SegunLasTablasDelEstandar)
{
    // EAN-8: four L codes, four R codes.
    EXPECT_EQ(PatronCodigoBarras(QStringLiteral("10001233")),
              QStringLiteral("x0x" "0011001" "0001101" "0001101" "0001101" "0x0x0"
                             "1100110" "1101100" "1000010" "1000010" "x0x"));
    // First digit 1: sets L L G L G G for the second to seventh digits.
    EXPECT_EQ(PatronCodigoBarras(QStringLiteral("1000012345679")),
              QStringLiteral("x0x" "0001101" "0001101" "0100111" "0001101" "0110011" "0011011" "0x0x0"
                             "1000010" "1011100" "1001110" "1010000" "1000100" "1110100" "x0x"));
    // First digit 5: L G G L L G.
    EXPECT_EQ(PatronCodigoBarras(QStringLiteral("5901234123457")),
              QStringLiteral("x0x" "0001011" "0100111" "0110011" "0010011" "0111101" "0011101" "0x0x0"
                             "1100110" "1101100" "1000010" "1011100" "1001110" "1000100" "x0x"));
}

TEST(GenerarImagenCodigoBarras, SoloCodigosDeOchoOTreceDigitos)
{
    EXPECT_TRUE(GenerarImagenCodigoBarras(QStringLiteral("100000000001")).isNull()); // 12
    EXPECT_TRUE(GenerarImagenCodigoBarras(QStringLiteral("1000000000016X")).isNull());
    EXPECT_TRUE(GenerarImagenCodigoBarras(QStringLiteral("1000123A")).isNull());
    EXPECT_TRUE(GenerarImagenCodigoBarras(QString()).isNull());
    EXPECT_TRUE(PatronCodigoBarras(QStringLiteral("1000123")).isEmpty());
}

bool Negro(const QImage &imagen, int x, int y)
{
    return imagen.pixel(x, y) == qRgb(0, 0, 0);
}
bool Blanco(const QImage &imagen, int x, int y)
{
    return imagen.pixel(x, y) == qRgb(255, 255, 255);
}
bool HayTinta(const QImage &imagen, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (qGray(imagen.pixel(x, y)) < 128)
                return true;
    return false;
}

// Rows 0 to 49 hold nothing but the bars: module i (from 1) at column i + 10,
// bars and guard bars from row 10; guard bars go on to row 54.
void ComprobarBarras(const QString &codigo, int anchoEsperado)
{
    const QImage imagen = GenerarImagenCodigoBarras(codigo);
    const QString patron = PatronCodigoBarras(codigo);
    ASSERT_FALSE(imagen.isNull());
    ASSERT_EQ(imagen.width(), anchoEsperado);
    ASSERT_EQ(imagen.height(), 67);
    for (int x = 0; x < imagen.width(); ++x) {
        const int modulo = x - 11;
        const QChar c = modulo >= 0 && modulo < patron.size() ? patron.at(modulo) : QLatin1Char('0');
        for (int y = 0; y < 50; ++y) {
            const bool barra = y >= 10 && c != QLatin1Char('0');
            ASSERT_EQ(Negro(imagen, x, y), barra) << codigo.toStdString() << " x=" << x << " y=" << y;
            if (!barra) {
                ASSERT_TRUE(Blanco(imagen, x, y)) << codigo.toStdString() << " x=" << x << " y=" << y;
            }
        }
        if (c == QLatin1Char('x')) {
            for (int y = 50; y < 55; ++y)
                ASSERT_TRUE(Negro(imagen, x, y)) << codigo.toStdString() << " guard x=" << x << " y=" << y;
        }
    }
}

TEST(GenerarImagenCodigoBarras, BarrasEAN13PixelAPixel)
{
    ComprobarBarras(QStringLiteral("1000012345679"), 120);
    ComprobarBarras(QStringLiteral("5901234123457"), 120);
}

TEST(GenerarImagenCodigoBarras, BarrasEAN8PixelAPixel)
{
    ComprobarBarras(QStringLiteral("10001233"), 90);
    ComprobarBarras(QStringLiteral("19999999"), 90);
}

TEST(GenerarImagenCodigoBarras, DigitosBajoLasBarras)
{
    // The first digit of an EAN-13 code stands alone left of the bars.
    const QImage ean13 = GenerarImagenCodigoBarras(QStringLiteral("1000012345679"));
    EXPECT_TRUE(HayTinta(ean13, 3, 10, 50, 66));
    EXPECT_FALSE(HayTinta(ean13, 0, 1, 0, 66));
    EXPECT_TRUE(HayTinta(ean13, 17, 60, 55, 66));
    EXPECT_TRUE(HayTinta(ean13, 63, 110, 55, 66));

    const QImage ean8 = GenerarImagenCodigoBarras(QStringLiteral("10001233"));
    EXPECT_FALSE(HayTinta(ean8, 0, 10, 0, 66));   // nothing left of the first group
    EXPECT_FALSE(HayTinta(ean8, 11, 14, 55, 66)); // the first group starts at x = 16
    EXPECT_TRUE(HayTinta(ean8, 16, 45, 55, 66));
    EXPECT_TRUE(HayTinta(ean8, 48, 80, 55, 66));
}

TEST(DibujarCodigoBarras, AnchoPorLongitudDelCodigo)
{
    EXPECT_EQ(DibujarCodigoBarras(QStringLiteral("1234567890123"), QStringLiteral("x0x")).width(), 120);
    EXPECT_EQ(DibujarCodigoBarras(QStringLiteral("12345678"), QStringLiteral("x0x")).width(), 90);
    // A pattern longer than the picture is cut at its edge.
    const QImage largo = DibujarCodigoBarras(QStringLiteral("12345678"), QString(200, QLatin1Char('1')));
    EXPECT_EQ(largo.width(), 90);
    EXPECT_TRUE(Negro(largo, 89, 20));
}

} // namespace
