// A list's total of a column whose values have more than two decimals (a
// price of four) is their exact sum, rounded once at the column's scale and
// written with the decimals it has; never the sum of values rounded to the
// cent one by one. (The aggregate query's form is tried on both databases
// by the articles list's tests, beside this path over the same rows.)
#include "QorMemTable.h"
#include "QorTotalesHistorico.h"

#include <gtest/gtest.h>

#include <QVariantList>

namespace {

// The list's total of one column "precio" of `tipo`, summed at four decimals
// over rows in memory holding `valores`.
QString TotalEnMemoria(TQorTipoCampo tipo, const QVariantList &valores)
{
    TQorCampo precio;
    precio.SCampo = precio.SAlias = precio.SAliasCalculo = QStringLiteral("precio");
    precio.TTipoCampo = precio.TTipoCampoSumatorio = tipo;
    precio.BRealizarSumatorio = true;
    precio.IDecimalesSumatorio = 4;
    TQorMemTable filas;
    filas.AnyadirColumna(QStringLiteral("precio"), tipo, tipo == TQorTipoCampo::wvString ? 20 : 0);
    filas.Open();
    for (const QVariant &valor : valores) {
        filas.Append();
        if (tipo == TQorTipoCampo::wvString)
            filas.FieldByName(QStringLiteral("precio")).SetAsString(valor.toString());
        else
            filas.FieldByName(QStringLiteral("precio")).SetAsFloat(valor.toDouble());
        filas.Post();
    }
    TQorTotalesHistorico totales;
    totales.Definir({&precio}, false, QStringLiteral("id"));
    totales.CalcularSobreFilas(filas);
    return totales.Valor(QStringLiteral("precio"));
}

struct CasoTotalesHistorico {
    const char *nombre;
    QVariantList valores;
    const char *total;
};

TEST(TotalesDeLista, LaSumaDeCuatroDecimalesSeRedondeaUnaVez)
{
    QVariantList ocho_y_diez(8, 0.125);
    ocho_y_diez += QVariantList(10, 0.0149);
    const CasoTotalesHistorico casos[] = {
        {"ocho a 0,1250 y diez a 0,0149", ocho_y_diez, "1,149"},
        {"la suma sin decimales bajo el céntimo", {0.1, 0.2}, "0,30"},
        {"opuestos", {-0.125, 0.125}, "0,00"},
        {"el mayor importe con cuatro decimales más", {9999999999999.99, 0.0049}, "9.999.999.999.999,9949"},
    };
    for (const CasoTotalesHistorico &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TotalEnMemoria(TQorTipoCampo::wvFloat, c.valores), QString::fromLatin1(c.total));
    }
}

// A column of amount texts (an article's prices) is added on the texts' own
// digits: a price of 16 figures is no double, whose 15 cut its fourth
// decimal (123.456.789.012,3456 + 0,0044 gave 123.456.789.012,3504).
TEST(TotalesDeLista, LosTextosDeCuatroDecimalesSeSumanConTodasSusCifras)
{
    const CasoTotalesHistorico casos[] = {
        {"dos medios céntimos sobre cien mil millones", {"100.000.000.000,0050", "100.000.000.000,0050"},
         "200.000.000.000,01"},
        {"dieciséis cifras y un resto bajo el céntimo", {"123.456.789.012,3456", "0,0044"}, "123.456.789.012,35"},
        {"el mayor precio de cuatro decimales", {"999.999.999.999,9999", "0,0001"}, "1.000.000.000.000,00"},
        {"el menor, y un negativo bajo la unidad", {"-99.999.999.999,9999", "-0,0051", "0,0049"}, "-100.000.000.000,0001"},
        {"el mayor importe de dos decimales", {"9.999.999.999.999,99", "0,0049"}, "9.999.999.999.999,9949"},
        {"textos vacíos o que no son cifras", {"", "abc", "1,5"}, "1,50"},
    };
    for (const CasoTotalesHistorico &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TotalEnMemoria(TQorTipoCampo::wvString, c.valores), QString::fromLatin1(c.total));
    }
}

} // namespace
