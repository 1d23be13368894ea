// The exact amount arithmetic: figures past 15 significant digits keep the
// digit that decides their cent, and a figure too large to compute throws.

#include "QorExcepcion.h"
#include "QorNumeroExacto.h"

#include <gtest/gtest.h>

namespace {

using N = TQorNumeroExacto;

TEST(QorNumeroExacto, RedondeaMitadLejosDeCeroSobreTodasLasCifras)
{
    const struct {
        const char *a, *b;   // a × b / 100, rounded to the cent
        const char *esperado;
    } casos[] = {
        {"2.500.000.000.000,12", "4", "100.000.000.000,00"},   // 100.000.000.000,0048
        {"99.999.999.999,69", "21", "20.999.999.999,93"},      // 20.999.999.999,9349
        {"123.456.789.012,35", "10", "12.345.678.901,24"},     // a half cent, up
        {"-123.456.789.012,35", "10", "-12.345.678.901,24"},   // and away from zero
        {"8.264.462.809.917,35", "21", "1.735.537.190.082,64"},
        {"65576,385", "100", "65.576,39"},                      // as RedondearNumero
        {"0,05", "21", "0,01"},
        {"-0,02", "21", "0,00"},                                // no "-0,00"
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ((N::DeTexto(QString::fromUtf8(c.a)) * N::DeTexto(QString::fromUtf8(c.b)) / 100).Texto(2),
                  QString::fromUtf8(c.esperado));
    }
    // Forced rounding goes up whatever follows.
    EXPECT_EQ(N::DeTexto(QStringLiteral("1,001")).Redondeado(2, true).Texto(2), QStringLiteral("1,01"));
}

TEST(QorNumeroExacto, LeeDoublesPorSusQuinceCifrasYDevuelveElDoubleDelTexto)
{
    // A stored amount of 13 whole digits comes back as it was written.
    const N importe = N::DeDouble(9999999999999.99);
    EXPECT_EQ(importe.Texto(2), QStringLiteral("9.999.999.999.999,99"));
    EXPECT_EQ(importe.Importe(), 9999999999999.99);
    EXPECT_EQ(N::DeDouble(65576.385).Redondeado(2).Texto(2), QStringLiteral("65.576,39"));
    // The quick reading of a stored amount is the same, at every size.
    for (double v : {65576.385, 1.005, -0.015, 123456789.125, 703687441776.63, 9999999999999.99, -999999999999.99})
        EXPECT_EQ(N::DeImporte(v), N::DeDouble(v).Redondeado(2)) << v;
    // Thirds add up exactly: 3 × (10 / 3) is 10.
    EXPECT_EQ(N::DeTexto(QStringLiteral("10")) / 3 * 3, N(10));
    EXPECT_EQ(N::DeTexto(QStringLiteral("no")), N());
    EXPECT_EQ(N::DeCentimos(-5).Texto(2), QStringLiteral("-0,05"));
}

TEST(QorNumeroExacto, UnaCifraDemasiadoGrandeSeRechaza)
{
    const N enorme = N::DeTexto(QStringLiteral("99999999999999999999"));
    EXPECT_THROW(enorme * enorme, EQorExcepcion);
    EXPECT_THROW(N(1) / N(), EQorExcepcion);
}

} // namespace
