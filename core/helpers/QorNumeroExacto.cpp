/*
 * Exact fractions over 128-bit integers for amount arithmetic. Values enter as typed text, as a
 * double's significant digits or as cents, all turned into TQorCifras digits and then a fraction.
 * Fraccion keeps the denominator positive and the fraction reduced, so operator== can compare
 * numerator and denominator directly. Every product and sum is checked and throws on overflow;
 * rounding happens only in Redondeado. Text and double results go through Cifras, which rounds
 * first and then writes the digits.
 */
#include "QorNumeroExacto.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"

#include <algorithm>
#include <cmath>

const QString kNumeroDemasiadoGrande = QStringLiteral("La cifra es demasiado grande para calcularla");

namespace {

__extension__ typedef __int128 Entero;

// Euclid's algorithm on the absolute values; Mcd(0, b) is |b|, so 0/100 reduces to 0/1.
Entero Mcd(Entero a, Entero b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const Entero r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// An overflowing product or sum throws kNumeroDemasiadoGrande instead of wrapping around.
Entero Multiplicar(Entero a, Entero b)
{
    Entero r;
    if (__builtin_mul_overflow(a, b, &r))
        throw EQorExcepcion(kNumeroDemasiadoGrande);
    return r;
}

Entero Sumar(Entero a, Entero b)
{
    Entero r;
    if (__builtin_add_overflow(a, b, &r))
        throw EQorExcepcion(kNumeroDemasiadoGrande);
    return r;
}

// Checked powers of ten: 10^38 still fits, 10^39 throws.
Entero PotenciaDeDiez(int exponente)
{
    Entero p = 1;
    for (int i = 0; i < exponente; ++i)
        p = Multiplicar(p, 10);
    return p;
}

// The decimal digits of a non-negative integer.
QString Digitos(Entero valor)
{
    if (valor == 0)
        return QStringLiteral("0");
    QString texto;
    // The digits come out least significant first, so each one is put in front.
    for (; valor > 0; valor /= 10)
        texto.prepend(QChar(u'0' + int(valor % 10)));
    return texto;
}

} // namespace

TQorNumeroExacto::TQorNumeroExacto(int entero) : num_(entero) {}

// The sign moves to the numerator and both parts are divided by their gcd: Fraccion(5, -10) gives
// -1/2.
TQorNumeroExacto TQorNumeroExacto::Fraccion(Entero num, Entero den)
{
    if (den == 0)
        throw EQorExcepcion(QStringLiteral("División por cero al calcular un importe"));
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Entero m = Mcd(num, den);
    TQorNumeroExacto n;
    n.num_ = m > 1 ? num / m : num;
    n.den_ = m > 1 ? den / m : den;
    return n;
}

TQorNumeroExacto TQorNumeroExacto::DeCifras(const TQorCifras &cifras)
{
    Entero num = 0;
    // All digits are read as one whole number and the length of the fraction sets the power of
    // ten: "12,5" is 125/10, reduced to 25/2.
    for (const QChar c : cifras.Entero + cifras.Fraccion)
        num = Sumar(Multiplicar(num, 10), c.digitValue());
    return Fraccion(cifras.Negativo ? -num : num, PotenciaDeDiez(int(cifras.Fraccion.size())));
}

TQorNumeroExacto TQorNumeroExacto::DeTexto(const QString &texto)
{
    // The thousands dots go first, since LeerCifras accepts no group separators; a text that is
    // still no number gives 0.
    QString limpio = texto;
    limpio.remove(FormatoRegional().SeparadorMiles);
    TQorCifras cifras;
    return LeerCifras(limpio, cifras) ? DeCifras(cifras) : TQorNumeroExacto();
}

TQorNumeroExacto TQorNumeroExacto::DeDouble(double valor)
{
    // NaN and the infinities give 0.
    return std::isfinite(valor) ? DeCifras(CifrasDeNumero(valor)) : TQorNumeroExacto();
}

TQorNumeroExacto TQorNumeroExacto::DeCentimos(std::int64_t centimos) { return Fraccion(centimos, 100); }

TQorNumeroExacto TQorNumeroExacto::DeImporte(double valor)
{
    // Below 2^46 cents a double rounded to the cent is within a tenth of a
    // cent of its whole number of cents.
    constexpr double kLimite = 70368744177664.0 / 100;
    // Below the limit the cents are RedondearNumero's result times 100, taken to the nearest
    // whole: 12.345 gives 12.35 and then 1235. Past the limit, or for a non-finite value, the
    // slower exact path is used.
    if (!std::isfinite(valor) || std::fabs(valor) >= kLimite)
        return DeDouble(valor).Redondeado(2);
    return DeCentimos(std::llround(RedondearNumero(2, false, valor) * 100));
}

TQorNumeroExacto TQorNumeroExacto::operator+(const TQorNumeroExacto &otro) const
{
    // A common denominator through the gcd: for 1/6 + 1/4, m is 2, the numerator is 1·2 + 1·3 = 5
    // and the denominator is 3·4 = 12.
    const Entero m = Mcd(den_, otro.den_);
    const Entero num = Sumar(Multiplicar(num_, otro.den_ / m), Multiplicar(otro.num_, den_ / m));
    return Fraccion(num, Multiplicar(den_ / m, otro.den_));
}

TQorNumeroExacto TQorNumeroExacto::operator-() const
{
    TQorNumeroExacto n = *this;
    n.num_ = -n.num_;
    return n;
}

TQorNumeroExacto TQorNumeroExacto::operator-(const TQorNumeroExacto &otro) const { return *this + (-otro); }

TQorNumeroExacto TQorNumeroExacto::operator*(const TQorNumeroExacto &otro) const
{
    // Crossed reduction first keeps the products small.
    const Entero a = Mcd(num_, otro.den_), b = Mcd(otro.num_, den_);
    // For 2/3 · 9/4, 2 and 4 are divided by 2 and 9 and 3 by 3, leaving 1·3 over 1·2 = 3/2.
    const Entero ma = a > 1 ? a : 1, mb = b > 1 ? b : 1;
    return Fraccion(Multiplicar(num_ / ma, otro.num_ / mb), Multiplicar(den_ / mb, otro.den_ / ma));
}

TQorNumeroExacto TQorNumeroExacto::operator/(const TQorNumeroExacto &otro) const
{
    if (otro.num_ == 0)
        throw EQorExcepcion(QStringLiteral("División por cero al calcular un importe"));
    // Multiplies by the reciprocal; Fraccion moves the sign of a negative divisor to the
    // numerator.
    return *this * Fraccion(otro.den_, otro.num_);
}

TQorNumeroExacto TQorNumeroExacto::Redondeado(int decimales, bool forzar) const
{
    decimales = std::clamp(decimales, 0, 11);
    const Entero escala = PotenciaDeDiez(decimales);
    const Entero absoluto = num_ < 0 ? -num_ : num_;
    // 2,345 is 469/200: at two decimals 46900/200 gives 234 with rest 100, and twice 100 reaches
    // 200, so the result is 235/100. The work is done on the absolute value, so -2,345 gives
    // -2,35.
    const Entero escalado = Multiplicar(absoluto, escala);
    Entero cociente = escalado / den_;
    const Entero resto = escalado % den_;
    // Half away from zero: up when the rest is at least half the divisor.
    if (resto != 0 && (forzar || Multiplicar(resto, 2) >= den_))
        ++cociente;
    return Fraccion(num_ < 0 ? -cociente : cociente, escala);
}

QString TQorNumeroExacto::Cifras(int decimales) const
{
    const TQorNumeroExacto r = Redondeado(decimales);
    const Entero escala = PotenciaDeDiez(decimales);
    // r's denominator divides the scale: the value in units of the last decimal.
    const Entero unidades = Multiplicar(r.num_ < 0 ? -r.num_ : r.num_, escala / r.den_);
    // 47/20 at two decimals is 47·(100/20) = 235 units: whole part "2" and fraction "35"; 5 units
    // at three decimals are padded to "005".
    QString texto = Digitos(unidades / escala);
    if (decimales > 0)
        texto += QLatin1Char(',') + Digitos(unidades % escala).rightJustified(decimales, QLatin1Char('0'));
    return r.num_ < 0 ? QLatin1Char('-') + texto : texto;
}

QString TQorNumeroExacto::Texto(int decimales) const
{
    // The digits are final at up to four decimals, which the writer keeps.
    return FormatearTextoNumero(Cifras(std::clamp(decimales, 0, 4)), decimales);
}

double TQorNumeroExacto::Importe() const { return Cifras(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

double TQorNumeroExacto::Double() const
{
    // A whole number needs no digits text.
    if (den_ == 1)
        return double(num_);
    // Eleven decimals is as many as a double's digits ever carry here.
    return Cifras(11).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}
