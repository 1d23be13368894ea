/*
 * Checks the shared helpers that turn numbers, typed text and dates into screen text and back. It
 * covers rounding half away from zero, figures with "." thousands and "," decimals, the bounds and
 * zero test a refusal uses, padding, ids in parentheses, date reading with two-digit years and
 * completion from a reference, date increments and key filters. Parameterised suites feed tables
 * of cases through RedondearNumero and TextoAFecha. The last test sets the regional format, then
 * swaps Qt's default locale to prove the conversions keep their fixed formats.
 */
#include "QorClasesBase.h"
#include "QorExcepcion.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QScopeGuard>

#include <cmath>

namespace {

// One row of the rounding table: the decimals kept, the input and the double expected back.
struct CasoRedondeo {
    int decimales;
    double valor;
    double esperado;
};

class Redondeo : public ::testing::TestWithParam<CasoRedondeo> {};

TEST_P(Redondeo, RedondeaMitadLejosDeCeroSobreLosDigitosEscritos)
{
    const auto c = GetParam();
    EXPECT_DOUBLE_EQ(RedondearNumero(c.decimales, false, c.valor), c.esperado)
        << c.valor << " con " << c.decimales << " decimales";
}

// With 0 decimals, 3.7 gives 4 and -3.5 gives -4. The last two rows expect the carry to reach the
// whole part for both signs.
INSTANTIATE_TEST_SUITE_P(Casos, Redondeo,
                         ::testing::Values(CasoRedondeo{2, 1.005, 1.01}, CasoRedondeo{2, 2.345, 2.35},
                                           CasoRedondeo{2, -2.345, -2.35}, CasoRedondeo{2, 2.344, 2.34},
                                           CasoRedondeo{2, 2.3, 2.3}, CasoRedondeo{0, 3.7, 4},
                                           CasoRedondeo{0, 3.2, 3}, CasoRedondeo{0, -3.5, -4},
                                           CasoRedondeo{2, 0.125, 0.13}, CasoRedondeo{2, 1234567.891, 1234567.89},
                                           CasoRedondeo{3, 0.0005, 0.001},
                                           // a fraction that writes as "1,0" at eleven decimals carries
                                           CasoRedondeo{0, 2.9999999999999, 3}, CasoRedondeo{0, -2.9999999999999, -3}));

// -0.001 at 2 decimals rounds to zero, and that zero must be +0. signbit is used because -0.0 ==
// 0.0 would pass an equality check.
TEST(Redondeo, UnCeroRedondeadoNoLlevaSigno)
{
    EXPECT_FALSE(std::signbit(RedondearNumero(2, false, -0.001)));
    EXPECT_FALSE(std::signbit(RedondearNumero(0, false, -0.2)));
}

// With the forcing flag set, any remainder past the kept decimals goes up: 2.341 gives 2.35 and
// 3.1 gives 4.
TEST(Redondeo, ForzarSiempreRedondeaHaciaArriba)
{
    EXPECT_DOUBLE_EQ(RedondearNumero(2, true, 2.341), 2.35);
    EXPECT_DOUBLE_EQ(RedondearNumero(0, true, 3.1), 4);
}

// Whole digits are grouped by "." and decimals follow ",". 999.999 carries to "1.000,00", and
// -0.001 shows "0,00" with no sign. With one decimal, a whole 2 is written "2" while 2.25 gives
// "2,3".
TEST(FormatearNumero, EscribeElImporteEnFormaDePantalla)
{
    const struct {
        int decimales;
        double valor;
        const char *esperado;
    } casos[] = {
        {2, 1234567.891, "1.234.567,89"}, {2, 0.5, "0,50"},     {1, 2, "2"},           {1, 2.25, "2,3"},
        {2, 0, "0,00"},                   {2, -1234.5, "-1.234,50"}, {0, 3.7, "4"},    {2, 999.999, "1.000,00"},
        {3, 1.2345, "1,235"},             {2, -0.001, "0,00"},   {0, 1234567, "1.234.567"}, {0, 2.9999999999999, "3"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatearNumero(c.decimales, c.valor), QString::fromUtf8(c.esperado)) << c.valor;
}

// Empty or blank text counts as zero written with the decimals asked. "1.234,567" reads "." as
// thousands and rounds the third decimal. Text that is no number throws EQorExcepcion rather than
// giving zero.
TEST(FormatearTextoNumero, ReescribeLoTecleado)
{
    EXPECT_EQ(FormatearTextoNumero(QString(), 2), QStringLiteral("0,00"));
    EXPECT_EQ(FormatearTextoNumero(QStringLiteral("   "), 2), QStringLiteral("0,00"));
    EXPECT_EQ(FormatearTextoNumero(QStringLiteral("1.234,567"), 2), QStringLiteral("1.234,57"));
    EXPECT_EQ(FormatearTextoNumero(QStringLiteral("-7"), 2), QStringLiteral("-7,00"));
    EXPECT_THROW(FormatearTextoNumero(QStringLiteral("abc"), 2), EQorExcepcion);
}

// What a refusal shows of a figure typed: every digit, never rounded.
TEST(CifraConMiles, EscribeLoTecleadoConSusPuntos)
{
    // Spaces around the figure are trimmed and leading zeros dropped. Trailing zeros of the
    // fraction stay, ",5" gains its "0", and text with a non-digit comes back unchanged.
    const QList<QPair<QString, QString>> casos{
        {QStringLiteral("1000000000000,125"), QStringLiteral("1.000.000.000.000,125")},
        {QStringLiteral(" 1.000.000.000.000,1250 "), QStringLiteral("1.000.000.000.000,1250")},
        {QStringLiteral("-0012345678901234,56"), QStringLiteral("-12.345.678.901.234,56")},
        {QStringLiteral(",5"), QStringLiteral("0,5")},
        {QStringLiteral("12a"), QStringLiteral("12a")}};
    for (const auto &[tecleado, escrito] : casos)
        EXPECT_EQ(CifraConMiles(tecleado), escrito) << tecleado.toStdString();
}

// The bound a refusal names: the widest figure whose text fits its column,
// and one digit more no longer does.
TEST(CifraMayorEnAncho, LaMayorCifraQueCabeEnSuColumna)
{
    const struct {
        int ancho, decimales;
        bool negativo;
        const char *cifra;
    } casos[] = {{20, 2, false, "9.999.999.999.999,99"}, {20, 2, true, "-999.999.999.999,99"},
                 {20, 4, false, "999.999.999.999,9999"}, {20, 3, true, "-999.999.999.999,999"},
                 {20, 0, false, "999.999.999.999.999"},  {4, 2, false, "9,99"}};
    for (const auto &c : casos) {
        const QString cifra = CifraMayorEnAncho(c.ancho, c.decimales, c.negativo);
        EXPECT_EQ(cifra, QString::fromLatin1(c.cifra)) << c.ancho << " " << c.decimales;
        EXPECT_LE(cifra.size(), c.ancho);
        // Builds the figure one digit longer: whole part without sign or dots, prefixed by "1" or
        // "-1". For "9,99" this formats "199" with 2 decimals as "199,00", six characters against
        // a width of 4.
        const QString masUno = FormatearTextoNumero((c.negativo ? QStringLiteral("-1") : QStringLiteral("1")) +
                                                        cifra.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('-')).remove(QLatin1Char('.')),
                                                    c.decimales);
        EXPECT_GT(masUno.size(), c.ancho) << masUno.toStdString();
    }
}

// Zero is told on the digits: a figure past a double's range is no zero,
// a long run of zeros is one.
TEST(EsCifraCero, SoloUnCeroEsCero)
{
    // A blank, non-numeric or exponent text is never zero; " -0,00 " is zero.
    const QList<QPair<QString, bool>> casos{
        {QStringLiteral("0"), true},
        {QStringLiteral(" -0,00 "), true},
        {QString(400, QLatin1Char('0')) + QStringLiteral(",000"), true},
        {QStringLiteral("0,001"), false},
        {QStringLiteral("-0,01"), false},
        {QString(309, QLatin1Char('9')), false},
        {QStringLiteral("-1") + QString(399, QLatin1Char('0')), false},
        {QStringLiteral("1") + QString(400, QLatin1Char('0')) + QStringLiteral(",00"), false},
        {QStringLiteral("1.000.000,00"), false},
        {QString(), false},
        {QStringLiteral("abc"), false},
        {QStringLiteral("1e400"), false}};
    for (const auto &[texto, cero] : casos) {
        EXPECT_EQ(EsCifraCero(texto), cero) << texto.left(20).toStdString() << " (" << texto.size() << ")";
    }
}

TEST(Conversiones, TextoANumeroYTextoAEntero)
{
    // Unlike FormatearTextoNumero, an empty or unreadable text gives 0 here instead of throwing.
    EXPECT_EQ(TextoANumero(QString()), 0);
    EXPECT_DOUBLE_EQ(TextoANumero(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_EQ(TextoANumero(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(TextoANumero(QStringLiteral("12.5")), 125); // "." is always a thousands separator
    EXPECT_DOUBLE_EQ(TextoANumero(QStringLiteral("-0,5")), -0.5);

    // A leading space is accepted but a trailing one is not. 2147483648, one past the largest int,
    // gives 0 instead of wrapping.
    EXPECT_EQ(TextoAEntero(QStringLiteral(" 12")), 12);
    EXPECT_EQ(TextoAEntero(QStringLiteral("12 ")), 0);
    EXPECT_EQ(TextoAEntero(QStringLiteral("   ")), 0);
    EXPECT_EQ(TextoAEntero(QStringLiteral("x")), 0);
    EXPECT_EQ(TextoAEntero(QStringLiteral("-45")), -45);
    EXPECT_EQ(TextoAEntero(QStringLiteral("2147483648")), 0);
    EXPECT_EQ(EnteroATexto(-3), QStringLiteral("-3"));
    EXPECT_NEAR(MilimetrosAPixeles(10), 37.795275, 1e-9);
}

TEST(Textos, RellenarYParentesis)
{
    // Going by these cases: a first argument of 1 pads on the left, 2 on the right, and 3 on both
    // sides with the odd one on the right ("**ABC***": 2 left, 3 right). Longer text is kept whole
    // unless the last argument is true, which cuts it to the width.
    EXPECT_EQ(RellenarTexto(1, QStringLiteral("7"), QLatin1Char('0'), 2, false), QStringLiteral("07"));
    EXPECT_EQ(RellenarTexto(1, QStringLiteral("123"), QLatin1Char('0'), 2, false), QStringLiteral("123"));
    EXPECT_EQ(RellenarTexto(2, QStringLiteral("AB"), QLatin1Char(' '), 5, false), QStringLiteral("AB   "));
    EXPECT_EQ(RellenarTexto(3, QStringLiteral("ABC"), QLatin1Char('*'), 8, false), QStringLiteral("**ABC***"));
    EXPECT_EQ(RellenarTexto(2, QStringLiteral("ABCDEF"), QLatin1Char(' '), 3, true), QStringLiteral("ABC"));

    // Only a number in parentheses at the end of the text counts, else -1. Of "1234567890123",
    // just the first nine digits are kept.
    EXPECT_EQ(IdEntreParentesis(QStringLiteral("sin nada")), -1);
    EXPECT_EQ(IdEntreParentesis(QStringLiteral("Mesa 3 (12)")), 12);
    EXPECT_EQ(IdEntreParentesis(QStringLiteral("(12) B")), -1);
    EXPECT_EQ(IdEntreParentesis(QStringLiteral("x (1234567890123)")), 123456789);
    // The text before the parentheses comes back trimmed and in capitals.
    EXPECT_EQ(TextoAntesDeParentesis(QStringLiteral(" mesa 4 (12)")), QStringLiteral("MESA 4"));
    EXPECT_EQ(TextoAntesDeParentesis(QStringLiteral("barra")), QStringLiteral("BARRA"));

    // "calc_" is found anywhere in the name but only in lower case.
    EXPECT_TRUE(EsCampoCalculado(QStringLiteral("calc_accion")));
    EXPECT_TRUE(EsCampoCalculado(QStringLiteral("x_calc_y")));
    EXPECT_FALSE(EsCampoCalculado(QStringLiteral("CALC_accion")));
}

TEST(Fechas, TextosDeFechaYHora)
{
    const QDate fecha(2017, 3, 5);
    // The first argument picks the format: 0 gives ISO, 1 a two-digit year, 2 digits only, and 7
    // no format at all, so an empty string.
    EXPECT_EQ(FechaATexto(0, fecha), QStringLiteral("2017-03-05"));
    EXPECT_EQ(FechaATexto(1, fecha), QStringLiteral("17-03-05"));
    EXPECT_EQ(FechaATexto(2, fecha), QStringLiteral("20170305"));
    EXPECT_EQ(FechaATexto(7, fecha), QString());
    EXPECT_EQ(HoraATexto(true, QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    EXPECT_EQ(HoraATexto(false, QTime(9, 5, 7)), QStringLiteral("09:05"));
    EXPECT_EQ(FechaHoraATexto(0, true, QDateTime(fecha, QTime(9, 5, 7))), QStringLiteral("2017-03-05 09:05:07"));
    EXPECT_EQ(NombreMes(QDate(2017, 9, 1)), QStringLiteral("Septiembre"));

    // Impossible days such as 31 February are refused as well as non-dates.
    EXPECT_FALSE(EsFechaValida(QStringLiteral("31/02/2017")));
    EXPECT_TRUE(EsFechaValida(QStringLiteral("05/03/2017")));
    EXPECT_FALSE(EsFechaValida(QStringLiteral("hoy")));
}

// A two-digit year falls within the 50 years before or after the current one:
// a birth date typed "10/04/85" is 1985, not 2085.
TEST(Fechas, AnyoDeDosCifrasEnLaVentanaDeCincuentaAnyos)
{
    // Expectations are worked out from the current year, so the test holds in any year. "85" is
    // 1985 unless that is more than 50 years back.
    const int actual = QDate::currentDate().year();
    EXPECT_EQ(TextoAFecha(QStringLiteral("10/04/85")), QDate(actual - 50 > 1985 ? 2085 : 1985, 4, 10));
    EXPECT_EQ(TextoAFecha(QStringLiteral("10/04/17")), QDate(actual - 50 > 2017 ? 2117 : 2017, 4, 10));
    // A two-digit year ten years ahead must land in the coming years, not a century back.
    const int dentroDeDiez = (actual + 10) % 100;
    EXPECT_EQ(TextoAFecha(QStringLiteral("01/01/%1").arg(dentroDeDiez, 2, 10, QLatin1Char('0'))),
              QDate(actual + 10, 1, 1));
    // A three-digit year is taken as written; "00" is 2000, a leap year, so 29 February is valid.
    EXPECT_EQ(TextoAFecha(QStringLiteral("05/03/999")), QDate(999, 3, 5));
    EXPECT_EQ(TextoAFecha(QStringLiteral("29/02/00")), QDate(2000, 2, 29));
}

// The one grammar the date box, the bindings and the filters read with:
// whole dates, two-digit years, and a day (and month) completed from the
// reference; anything else, impossible days included, is no date.
struct CasoLectura {
    // The text typed, the date that completes a missing month or year, and the expected result.
    const char *texto;
    QDate referencia;
    QDate leida; // invalid: no date
};

// A reference in December lets the cases show both day-only and day/month completion.
const QDate kReferencia(2026, 12, 14);

// Separators "/", "-" and "." are accepted, but one text may use only one of them. "31" fails
// against a February reference, since no 31 February exists. Without a reference a full date is
// still read, but a lone day is no date. Eight digits run together, ISO order, a letter O and a
// one-digit year are all refused.
const CasoLectura kLecturas[] = {
    {"13/11/2025", kReferencia, {2025, 11, 13}},
    {"1/2/2026", kReferencia, {2026, 2, 1}},
    {"01/02/26", kReferencia, {2026, 2, 1}},
    {"1/2/26", kReferencia, {2026, 2, 1}},
    {"10", kReferencia, {2026, 12, 10}},
    {"31", kReferencia, {2026, 12, 31}},
    {"10/3", kReferencia, {2026, 3, 10}},
    {" 10/3/2026 ", kReferencia, {2026, 3, 10}},
    {"13-11-2025", kReferencia, {2025, 11, 13}},
    {"13.11.2025", kReferencia, {2025, 11, 13}},
    {"31/12/9999", kReferencia, {9999, 12, 31}},
    {"29/02/2024", kReferencia, {2024, 2, 29}},
    {"10/3/2026", QDate(), {2026, 3, 10}},
    // No date.
    {"31/02/2026", kReferencia, {}},
    {"29/02/2026", kReferencia, {}},
    {"31/02", kReferencia, {}},
    {"31", QDate(2026, 2, 14), {}},
    {"0/1/2026", kReferencia, {}},
    {"1/13/2026", kReferencia, {}},
    {"1O/11/2025", kReferencia, {}},
    {"13/11/", kReferencia, {}},
    {"13/11/2", kReferencia, {}},
    {"13/11-2025", kReferencia, {}},
    {"13112025", kReferencia, {}},
    {"2025-11-13", kReferencia, {}},
    {"123/1/2026", kReferencia, {}},
    {"", kReferencia, {}},
    {"10", QDate(), {}},
};

// Google Test finds this through argument lookup, so a failing case prints its text and reference
// instead of raw bytes.
void PrintTo(const CasoLectura &c, std::ostream *salida)
{
    *salida << '"' << c.texto << "\" sobre " << c.referencia.toString(Qt::ISODate).toStdString();
}

class LecturaDeFecha : public ::testing::TestWithParam<CasoLectura> {};

TEST_P(LecturaDeFecha, UnaGramaticaParaTodoElPrograma)
{
    const CasoLectura &c = GetParam();
    EXPECT_EQ(TextoAFecha(QString::fromLatin1(c.texto), c.referencia), c.leida);
}

INSTANTIATE_TEST_SUITE_P(Casos, LecturaDeFecha, ::testing::ValuesIn(kLecturas));

// Without a reference, a day (and month) is completed from today.
TEST(Fechas, SinReferenciaSeCompletaConHoy)
{
    // Completion uses today's year and month when no reference is passed.
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(TextoAFecha(QStringLiteral("1")), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(TextoAFecha(QStringLiteral("1/3")), QDate(hoy.year(), 3, 1));
    EXPECT_EQ(TextoAFecha(QStringLiteral("1/3/2020")), QDate(2020, 3, 1));
}

TEST(Fechas, IncrementarFecha)
{
    // Going by the cases: a second argument of 0 moves days, 1 months and 2 years, while 3 leaves
    // the value unchanged. A third argument of 31 sets the day to 31 or the month's last day: 31
    // Jan 2017 plus a month is 28 Feb, but 29 Feb in 2016. A year after 29 Feb 2016 is 28 Feb
    // 2017.
    const QDateTime base(QDate(2017, 3, 5), QTime(10, 30));
    EXPECT_EQ(IncrementarFecha(-1, 0, 0, base), QDateTime(QDate(2017, 3, 4), QTime(10, 30)));
    EXPECT_EQ(IncrementarFecha(5, 3, 0, base), base);
    EXPECT_EQ(IncrementarFecha(1, 1, 0, base), QDateTime(QDate(2017, 4, 5), QTime(10, 30)));
    EXPECT_EQ(IncrementarFecha(1, 1, 31, QDate(2017, 1, 31)), QDate(2017, 2, 28));
    EXPECT_EQ(IncrementarFecha(1, 1, 31, QDate(2016, 1, 31)), QDate(2016, 2, 29));
    EXPECT_EQ(IncrementarFecha(1, 1, 31, QDate(2017, 2, 28)), QDate(2017, 3, 31));
    // A day set back carries no time of day.
    EXPECT_EQ(IncrementarFecha(1, 1, 31, QDateTime(QDate(2017, 2, 28), QTime(8, 0))),
              QDateTime(QDate(2017, 3, 31), QTime(0, 0)));
    EXPECT_EQ(IncrementarFecha(1, 2, 0, QDate(2016, 2, 29)), QDate(2017, 2, 28));
}

TEST(Teclas, FiltrosDeEntrada)
{
    // Digits and control code 8 pass through. Anything else, the minus included, comes back as
    // QChar(0), meaning the key is dropped.
    EXPECT_EQ(FiltrarTeclaEntero(QLatin1Char('5')), QLatin1Char('5'));
    EXPECT_EQ(FiltrarTeclaEntero(QChar(8)), QChar(8));
    EXPECT_EQ(FiltrarTeclaEntero(QLatin1Char('a')), QChar(0));
    EXPECT_EQ(FiltrarTeclaEntero(QLatin1Char('-')), QChar(0));

    // "." becomes "," while the text has no decimal separator yet; a second separator is dropped.
    // Minus and control code 22 pass.
    EXPECT_EQ(FiltrarTeclaDecimal(QLatin1Char('.'), QStringLiteral("12")), QLatin1Char(','));
    EXPECT_EQ(FiltrarTeclaDecimal(QLatin1Char(','), QStringLiteral("1,5")), QChar(0));
    EXPECT_EQ(FiltrarTeclaDecimal(QLatin1Char('.'), QStringLiteral("1,5")), QChar(0));
    EXPECT_EQ(FiltrarTeclaDecimal(QLatin1Char('x'), QStringLiteral("1")), QChar(0));
    EXPECT_EQ(FiltrarTeclaDecimal(QLatin1Char('-'), QStringLiteral("-1")), QLatin1Char('-'));
    EXPECT_EQ(FiltrarTeclaDecimal(QChar(22), QStringLiteral("1")), QChar(22));
}

} // namespace

namespace {

// What is shown is Spanish; the program's own conversions keep their fixed
// formats whatever Qt's default locale is (the web service never sets one).
TEST(FormatoRegionalFijo, LaPantallaEnCastellanoYLasConversionesSinLocale)
{
    // After this call the default locale is Spanish (Spain), which the following QLocale() checks
    // confirm.
    AsignarFormatoRegional();
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    EXPECT_EQ(QLocale().territory(), QLocale::Spain);
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("diciembre"));
    EXPECT_EQ(QLocale().toString(12345.5, 'f', 2), QStringLiteral("12.345,50"));

    // Restores the Spanish default even when an expectation fails, so later tests do not run under
    // whichever locale the loop left set.
    const auto restaurar = qScopeGuard([] { AsignarFormatoRegional(); });
    // The C, US English and German locales use separators that differ from or clash with the fixed
    // ones, so each would show a conversion that leaked the default.
    for (const QLocale &porDefecto : {LocalePantalla(), QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(porDefecto.name().toStdString());
        QLocale::setDefault(porDefecto);
        EXPECT_EQ(FormatearNumero(2, 1234.5), QStringLiteral("1.234,50"));
        EXPECT_DOUBLE_EQ(TextoANumero(QStringLiteral("1.234,50")), 1234.5);
        EXPECT_EQ(FormatearTextoNumero(QStringLiteral("1234,5"), 2), QStringLiteral("1.234,50"));
        EXPECT_EQ(FechaCortaATexto(QDate(2026, 12, 13)), QStringLiteral("13/12/2026"));
        EXPECT_EQ(TextoAFecha(QStringLiteral("13/12/2026")), QDate(2026, 12, 13));
        // The long time has no leading zero on the hour.
        EXPECT_EQ(HoraLargaATexto(QTime(9, 5, 3)), QStringLiteral("9:05:03"));
        EXPECT_EQ(NombreMes(QDate(2026, 12, 13)), QStringLiteral("Diciembre"));
    }
}

} // namespace
