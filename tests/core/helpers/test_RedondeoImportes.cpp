// Rounding of amounts at every magnitude a stored amount can have (the
// columns hold up to 999.999.999.999,99): every expectation is worked out
// in integers from the decimal digits, never with doubles.

#include "ImportesDePrueba.h"
#include "QorClasesBase.h"

#include <gtest/gtest.h>

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// The double nearest to a count of units of 10^-decimales.
double NumeroDeUnidades(bool negativo, qint64 unidades, int decimales)
{
    const qint64 escala = PotenciaDeDiez(decimales);
    QString texto = QString::number(unidades / escala);
    if (decimales > 0)
        texto += QLatin1Char('.') + QString::number(unidades % escala).rightJustified(decimales, QLatin1Char('0'));
    const double valor = texto.toDouble();
    return negativo && unidades != 0 ? -valor : valor;
}

struct CasoMagnitud {
    QString texto;        // the decimal as written, "-65576.385"
    bool negativo;
    qint64 unidades;      // expected, in units of 10^-decimales, rounded half away from zero
    int decimales;
};

// Whole parts of 0 to 12 digits (plain ones, and all nines so that rounding
// up carries into a new digit), each with a few fractions rounded to n
// decimals: exactly on the half and beside it on either side, one unit of
// the next decimal but one (a ten-thousandth for cents) and as close as
// fifteen significant digits allow; for the largest amounts, where a double
// holds no more, one unit of the half's own digit.
std::vector<CasoMagnitud> CasosDeMagnitud()
{
    std::vector<CasoMagnitud> casos;
    const QString cifras = QStringLiteral("123456789012");
    for (int n : {0, 2, 3, 4}) {
        for (int digitos = 0; digitos <= 12; ++digitos) {
            if (digitos + n + 1 > 15)
                continue;   // the half itself is past what a double holds
            // digits a double still holds past the half's "5" at this magnitude
            const int libres = 15 - digitos - n - 1;
            QList<int> pasos{std::min(libres, 1)};
            if (libres > 1)
                pasos << std::min(libres, 4);
            QStringList enteros{digitos == 0 ? QStringLiteral("0") : cifras.left(digitos)};
            if (digitos > 0)
                enteros << QString(digitos, QLatin1Char('9'));
            QStringList fracciones{QString(n, QLatin1Char('0')), QString(n, QLatin1Char('9'))};
            if (n >= 2)
                fracciones << QStringLiteral("38") + QString(n - 2, QLatin1Char('7'));
            for (const QString &entero : enteros) {
                for (const QString &fraccion : fracciones) {
                    const qint64 cortado = entero.toLongLong() * PotenciaDeDiez(n) + fraccion.toLongLong();
                    // the digits after the kept ones, and whether they round up
                    QList<QPair<QString, bool>> restos{{QStringLiteral("5"), true}};
                    for (int paso : pasos) {
                        if (paso == 0) {
                            restos << qMakePair(QStringLiteral("4"), false) << qMakePair(QStringLiteral("6"), true);
                        } else {
                            restos << qMakePair(QStringLiteral("4") + QString(paso, QLatin1Char('9')), false)
                                   << qMakePair(QStringLiteral("5") + QString(paso - 1, QLatin1Char('0')) + QLatin1Char('1'), true);
                        }
                    }
                    for (const auto &[resto, sube] : restos) {
                        const qint64 esperado = cortado + (sube ? 1 : 0);
                        for (bool negativo : {false, true}) {
                            const QString texto = (negativo ? QStringLiteral("-") : QString()) + entero + QLatin1Char('.') +
                                                  fraccion + resto;
                            casos.push_back({texto, negativo, esperado, n});
                        }
                    }
                }
            }
        }
    }
    return casos;
}

TEST(RedondeoEnTodaMagnitud, MitadLejosDeCeroComparadoConEnteros)
{
    const auto casos = CasosDeMagnitud();
    ASSERT_GT(casos.size(), 500u);
    for (const auto &c : casos) {
        const double valor = c.texto.toDouble();
        const double esperado = NumeroDeUnidades(c.negativo, c.unidades, c.decimales);
        const double redondeado = RedondearNumero(c.decimales, false, valor);
        EXPECT_EQ(redondeado, esperado) << qPrintable(c.texto) << " a " << c.decimales << " decimales";
        EXPECT_FALSE(redondeado == 0 && std::signbit(redondeado)) << qPrintable(c.texto);
        EXPECT_EQ(FormatearNumero(c.decimales, valor), TextoDeUnidades(c.negativo, c.unidades, c.decimales))
            << qPrintable(c.texto);
    }
}

TEST(RedondeoEnTodaMagnitud, ImportesQueAntesPerdianUnCentimo)
{
    const struct {
        double valor;
        const char *texto;
    } casos[] = {
        {93597.525, "93.597,53"},          {65576.385, "65.576,39"},         {-65576.385, "-65.576,39"},
        {445702.5 * 0.21, "93.597,53"},    {312268.5 * 0.21, "65.576,39"},   {1234567.005, "1.234.567,01"},
        {99999999.995, "100.000.000,00"},  {123456789012.345, "123.456.789.012,35"},
        {999999999999.985, "999.999.999.999,99"}, {999999999999.99, "999.999.999.999,99"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(FormatearNumero(2, c.valor), QString::fromUtf8(c.texto)) << c.valor;
        EXPECT_EQ(RedondearNumero(2, false, c.valor), TextoANumero(QString::fromUtf8(c.texto))) << c.valor;
    }
}

TEST(RedondeoEnTodaMagnitud, ElResultadoEsElDecimalMasCercanoSinRuido)
{
    // Sums that leave noise behind come back as the decimal itself, and a
    // value on a whole number of cents is not moved.
    EXPECT_EQ(RedondearNumero(2, false, 0.1 + 0.2), 0.3);
    EXPECT_EQ(RedondearNumero(2, false, 377844.88 + 0.01), 377844.89);
    EXPECT_EQ(RedondearNumero(2, false, 999999999999.99), 999999999999.99);
    EXPECT_EQ(RedondearNumero(6, false, 4.123456), 4.123456);
    EXPECT_EQ(RedondearNumero(2, false, 0.999999999999), 1.0);
    EXPECT_EQ(RedondearNumero(2, false, 1e-13), 0.0);
    // more decimals than the value holds at its magnitude: its own digits
    EXPECT_EQ(FormatearNumero(6, 12345678901.1235), QStringLiteral("12.345.678.901,123500"));
    EXPECT_EQ(RedondearNumero(2, false, 1e20), 1e20);
    EXPECT_EQ(FormatearNumero(0, 1e15), QStringLiteral("1.000.000.000.000.000"));
}

TEST(RedondeoEnTodaMagnitud, LoTecleadoSeRedondeaSobreSusCifras)
{
    const struct {
        const char *tecleado;
        int decimales;
        const char *esperado;
    } casos[] = {
        {"123.456.789.012,345", 2, "123.456.789.012,35"},
        {"-123.456.789.012,345", 2, "-123.456.789.012,35"},
        {"999.999.999.999,994", 2, "999.999.999.999,99"},
        {"999.999.999.999,99995", 2, "1.000.000.000.000,00"},
        {"65.576,385", 2, "65.576,39"},
        {"2,125", 3, "2,125"},
        {"10,5555", 3, "10,556"},
        {"2,1254", 3, "2,125"},
        {"0,00495", 2, "0,01"},    // fixed point first: 0,0050
        {"0,00004", 2, "0,00"},
        {"-0,004", 2, "0,00"},
        {"007,5", 2, "7,50"},
        {",5", 2, "0,50"},
        {"12,", 0, "12"},
        {"2,25", 1, "2,3"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatearTextoNumero(QString::fromUtf8(c.tecleado), c.decimales), QString::fromUtf8(c.esperado))
            << c.tecleado;
}

} // namespace
