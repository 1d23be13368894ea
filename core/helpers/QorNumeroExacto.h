#pragma once
// TQorNumeroExacto: an exact rational number for the amount arithmetic.
//
// A double holds about 15 significant digits, so an unrounded figure of 12
// or 13 whole digits (an IVA of 100.000.000.000,0048) has no room left for
// the digit that decides its cent. Amounts are therefore computed on the
// digits they were written with (a text, or a stored double read on its 15
// significant digits as RedondearNumero reads it), multiplied, divided and
// added exactly in 128-bit integers, and rounded half away from zero only
// where the business rules round. A result too large for 128 bits, far past
// any amount column, throws EQorExcepcion (kNumeroDemasiadoGrande).

#include <QString>

struct TQorCifras;

#include <cstdint>

class TQorNumeroExacto {
public:
    TQorNumeroExacto() = default;
    TQorNumeroExacto(int entero);
    // The amount text ("1.234,5678"; thousands dots, decimal comma); a text
    // that is no number is 0, as TextoANumero reads it.
    static TQorNumeroExacto DeTexto(const QString &texto);
    // The double's own digits: its 15 significant digits (see RedondearNumero).
    static TQorNumeroExacto DeDouble(double valor);
    // A whole number of hundredths (cents).
    static TQorNumeroExacto DeCentimos(std::int64_t centimos);
    // A stored amount to the cent: DeDouble(valor).Redondeado(2), quicker.
    static TQorNumeroExacto DeImporte(double valor);

    TQorNumeroExacto operator+(const TQorNumeroExacto &otro) const;
    TQorNumeroExacto operator-(const TQorNumeroExacto &otro) const;
    TQorNumeroExacto operator*(const TQorNumeroExacto &otro) const;
    // Dividing by zero throws.
    TQorNumeroExacto operator/(const TQorNumeroExacto &otro) const;
    TQorNumeroExacto operator-() const;
    TQorNumeroExacto &operator+=(const TQorNumeroExacto &otro) { return *this = *this + otro; }
    TQorNumeroExacto &operator-=(const TQorNumeroExacto &otro) { return *this = *this - otro; }
    bool operator==(const TQorNumeroExacto &otro) const { return num_ == otro.num_ && den_ == otro.den_; }
    bool operator!=(const TQorNumeroExacto &otro) const { return !(*this == otro); }
    bool EsCero() const { return num_ == 0; }
    bool Negativo() const { return num_ < 0; }

    // Half away from zero at `decimales` (0 to 11); forzar rounds up whatever
    // follows, as RedondearNumero does.
    TQorNumeroExacto Redondeado(int decimales, bool forzar = false) const;
    // The amount text of the value rounded at `decimales` (0 to 4), written as
    // FormatearNumero writes it: "1.234.567,89".
    QString Texto(int decimales) const;
    // The double nearest to the value rounded at two decimals: a stored
    // amount's `_dec` twin, which gives its text back.
    double Importe() const;
    // The double nearest to the value (a ratio such as a percentage).
    double Double() const;

private:
    __extension__ typedef __int128 Entero;
    Entero num_ = 0;
    Entero den_ = 1;   // always > 0, and prime to num_
    static TQorNumeroExacto Fraccion(Entero num, Entero den);
    static TQorNumeroExacto DeCifras(const TQorCifras &cifras);
    // The rounded value's digits without separators: "-1234567,89".
    QString Cifras(int decimales) const;
};

// The text of the refusal of a figure too large to compute.
extern const QString kNumeroDemasiadoGrande;
