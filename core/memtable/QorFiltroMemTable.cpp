/*
 * Compiles a filter text into a tree of nodes over one storage's columns, then tests rows against
 * it. Analizador reads tokens one ahead and descends through OR, AND, NOT and parentheses down to
 * comparisons and LIKE. For each comparison, Construir picks a domain (integer, real, text or
 * date-time), converts its constants into that domain and, where it can, chooses a faster node or
 * a fixed answer. A number met against an integer column is placed exactly among the 64-bit
 * integers through LugarEntero, never cast. Every error throws EQorExcepcion quoting the text and
 * the position.
 */
#include "QorFiltroMemTable.h"

#include "QorExcepcion.h"
#include "QorAlmacenMemTable.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Milliseconds in a day. A date or date-time is held as Julian day × kMsDia plus the milliseconds
// since midnight, so one hour into day J is J × 86400000 + 3600000.
constexpr qint64 kMsDia = 86400000;

enum class Dominio { Entero, Real, Texto, FechaHora };
enum class Comparacion { Igual, Distinto, Menor, Mayor, MenorIgual, MayorIgual };

// Booleans count as numbers, so a Boolean column compares with 1 and 0.
bool EsNumerico(TQorTipoCampo t)
{
    return t == TQorTipoCampo::wvInteger || t == TQorTipoCampo::wvLargeInt || t == TQorTipoCampo::wvBoolean ||
           t == TQorTipoCampo::wvFloat;
}
bool EsFecha(TQorTipoCampo t) { return t == TQorTipoCampo::wvDate || t == TQorTipoCampo::wvDateTime; }

// Reads "yyyy-mm-dd[ hh:mm[:ss]]" or "dd/mm/yyyy" as the table keeps dates.
bool LeerFechaHora(const QString &texto, qint64 &ms)
{
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression corta(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    QDate fecha;
    QTime hora(0, 0);
    if (const auto m = iso.match(texto); m.hasMatch()) {
        fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The time may follow a space or a T, and its seconds are optional; missing seconds read
        // as 0.
        if (!m.captured(4).isEmpty())
            hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    } else if (const auto c = corta.match(texto); c.hasMatch()) {
        fecha = QDate(c.captured(3).toInt(), c.captured(2).toInt(), c.captured(1).toInt());
    }
    // Text of neither form leaves the date null, and a month or day out of range makes QDate
    // invalid; both cases return false.
    if (!fecha.isValid() || !hora.isValid())
        return false;
    ms = fecha.toJulianDay() * kMsDia + hora.msecsSinceStartOfDay();
    return true;
}

QString ErrorFiltro(const QString &texto, const QString &motivo)
{
    return QStringLiteral("El filtro «%1» no es válido: %2.").arg(texto.trimmed(), motivo);
}

// Where a number falls among the 64-bit integers, read exactly: above or
// below them all, or at suelo (fraccion false) or between suelo and suelo + 1.
// A number is compared with an integer through it, never converted to one:
// a double past the range does not become a qint64.
struct LugarEntero {
    enum class Lado { Debajo, Dentro, Encima };
    Lado lado = Lado::Dentro;
    qint64 suelo = 0;
    bool fraccion = false;
    bool EsEntero() const { return lado == Lado::Dentro && !fraccion; }
};

constexpr double kDosA63 = 9223372036854775808.0;   // 2^63, the first double past the qint64 range
constexpr qint64 kExponenteMaximo = 100000000;      // far past any double; keeps the sums exact

LugarEntero LugarDeReal(double r)   // r is no NaN
{
    LugarEntero l;
    // Both limits are exact doubles. -2^63 itself is in range, hence the strict test; the
    // infinities land in these first two branches.
    if (r >= kDosA63) {
        l.lado = LugarEntero::Lado::Encima;
    } else if (r < -kDosA63) {
        l.lado = LugarEntero::Lado::Debajo;
    } else {
        // Inside the range the floor is a whole double, so the cast is exact: -1.5 gives suelo -2
        // and fraccion true.
        const double suelo = std::floor(r);
        l.suelo = qint64(suelo);
        l.fraccion = suelo != r;
    }
    return l;
}

// ±cifras × 10^exponente, with cifras the decimal digits of the number.
LugarEntero LugarDeDecimal(bool negativo, QStringView cifras, qint64 exponente)
{
    // Leading zeros are dropped so that the digit count measures the number; all zeros is zero,
    // the default place.
    while (!cifras.isEmpty() && cifras.front() == QLatin1Char('0'))
        cifras = cifras.mid(1);
    LugarEntero l;
    if (cifras.isEmpty())
        return l;
    // enteras can be zero or negative. For 0.05, cifras is 5 and exponente -2, so enteras is -1;
    // the integer part is then 0 and every digit is fraction.
    const qint64 enteras = cifras.size() + exponente;   // digits before the point
    if (enteras > 19) {                                 // 10^19 > 2^63
        l.lado = negativo ? LugarEntero::Lado::Debajo : LugarEntero::Lado::Encima;
        return l;
    }
    quint64 modulo = 0;   // at most 19 digits: fits
    // Positions past the given digits count as zeros: cifras 12 with exponente 2 builds 1200.
    for (qint64 i = 0; i < enteras; ++i)
        modulo = modulo * 10 + (i < cifras.size() ? quint64(cifras[i].digitValue()) : 0);
    for (qint64 i = qMax<qint64>(enteras, 0); i < cifras.size() && !l.fraccion; ++i)
        l.fraccion = cifras[i] != QLatin1Char('0');
    constexpr quint64 kMaximo = quint64(std::numeric_limits<qint64>::max());
    // A negative number with a fraction has a floor one lower: for -1,5 modulo is 1 and fraccion
    // true, so suelo is -2. A modulo of exactly 2^63 with no fraction is the minimum, hence the
    // special case below.
    if (!negativo) {
        if (modulo > kMaximo)
            l.lado = LugarEntero::Lado::Encima;
        else
            l.suelo = qint64(modulo);
    } else if (modulo > kMaximo + (l.fraccion ? 0 : 1)) {   // the floor of -(m + f) is -m - 1 with a fraction
        l.lado = LugarEntero::Lado::Debajo;
    } else {
        l.suelo = modulo == kMaximo + 1 ? std::numeric_limits<qint64>::min() : -qint64(modulo);
        if (l.fraccion)
            --l.suelo;
    }
    return l;
}

// A number as a filter writes it, decimal with "." or "," and an optional
// exponent ("12", "-1,5", "1e19"), or as QString::toDouble reads it ("inf"):
// its nearest double (an infinity past their range) and its exact place
// among the integers. False for anything else, NaN included.
bool LeerNumero(const QString &texto, double &real, LugarEntero &lugar)
{
    static const QRegularExpression decimal(
        QStringLiteral("^([+-]?)([0-9]*)(?:[.,]([0-9]*))?(?:[eE]([+-]?)([0-9]+))?$"));
    const QString t = texto.trimmed();
    if (const auto m = decimal.match(t); m.hasMatch() && m.capturedLength(2) + m.capturedLength(3) > 0) {
        // The double reads the text with a point, while the place is built from its digits: "-1,5"
        // gives cifras 15 and exponente -1, so suelo is -2 with a fraction.
        real = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        qint64 exponente = 0;
        for (QChar c : m.capturedView(5))
            exponente = qMin(exponente * 10 + c.digitValue(), kExponenteMaximo);
        if (m.capturedView(4) == QLatin1String("-"))
            exponente = -exponente;
        lugar = LugarDeDecimal(m.capturedView(1) == QLatin1String("-"), m.captured(2) + m.captured(3),
                               exponente - m.capturedLength(3));
        return true;
    }
    bool ok = false;
    real = t.toDouble(&ok);
    if (!ok || std::isnan(real))
        return false;
    lugar = LugarDeReal(real);
    return true;
}

// -1, 0 or 1 as v is below, at or above the number.
int Orden(qint64 v, const LugarEntero &l)
{
    // A number past the range is above or below every integer. At suelo, a fraction puts v below
    // the number: Orden(2, 2.5) is -1.
    if (l.lado != LugarEntero::Lado::Dentro)
        return l.lado == LugarEntero::Lado::Encima ? -1 : 1;
    if (v != l.suelo)
        return v < l.suelo ? -1 : 1;
    return l.fraccion ? -1 : 0;
}

// The nearest qint64, held within their range.
qint64 EnteroCercano(double r)
{
    // NaN has no nearest integer and reads as 0. Past the range the result is held at the limit
    // instead of being cast, since such a cast is undefined in C++.
    if (std::isnan(r))
        return 0;
    if (r >= kDosA63)
        return std::numeric_limits<qint64>::max();
    if (r <= -kDosA63)
        return std::numeric_limits<qint64>::min();
    return qRound64(r);
}

} // namespace

// ------------------------------------------------------------------ tree ---

struct TQorFiltroMemTable::Nodo {
    // Each node answers the test for one row. The tree is built once by Compilar and only read by
    // Evaluar.
    virtual ~Nodo() = default;
    virtual bool Evaluar(const TQorAlmacenMemTable &t, int fila) const = 0;
};

namespace {

// What an operand gives for one row, in each domain it can be read in.
struct Operando {
    // Each operand answers in every domain; Construir decides which one a comparison reads.
    virtual ~Operando() = default;
    virtual bool EsConstante() const { return false; }
    virtual TQorTipoCampo Tipo() const = 0;
    virtual bool Nulo(const TQorAlmacenMemTable &t, int fila) const = 0;
    virtual qint64 Entero(const TQorAlmacenMemTable &t, int fila) const = 0;
    virtual double Real(const TQorAlmacenMemTable &t, int fila) const = 0;
    virtual QString Texto(const TQorAlmacenMemTable &t, int fila) const = 0;
    virtual qint64 FechaHora(const TQorAlmacenMemTable &t, int fila) const = 0;   // ms, local day count based
};

// A cell as text, for text functions and comparisons over any column.
QString ComoTexto(const TQorAlmacenMemTable &t, int c, int f)
{
    // A null cell is empty text, whatever its type.
    if (t.Nula(c, f))
        return {};
    switch (t.Columna(c).Tipo) {
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString:
        return t.Texto(c, f);
    case TQorTipoCampo::wvFloat:
        return QString::number(t.Real(c, f), 'f', -1);
    case TQorTipoCampo::wvDate:
        // Date cells hold milliseconds as date-times do, so the day is the quotient by kMsDia.
        // This text is what LIKE, lower() and upper() see for a date.
        return QDate::fromJulianDay(t.Entero(c, f) / kMsDia).toString(QStringLiteral("yyyy-MM-dd"));
    case TQorTipoCampo::wvDateTime: {
        const qint64 ms = t.Entero(c, f);
        return QDate::fromJulianDay(ms / kMsDia).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               QTime::fromMSecsSinceStartOfDay(int(ms % kMsDia)).toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        // Integers, large integers and Booleans are written as their number.
        return QString::number(t.Entero(c, f));
    }
}

struct OpColumna : Operando {
    int columna;
    TQorTipoCampo tipo;
    OpColumna(int c, TQorTipoCampo t) : columna(c), tipo(t) {}
    TQorTipoCampo Tipo() const override { return tipo; }
    bool Nulo(const TQorAlmacenMemTable &t, int f) const override { return t.Nula(columna, f); }
    qint64 Entero(const TQorAlmacenMemTable &t, int f) const override
    {
        // A null cell reads as 0 in the number domains.
        if (t.Nula(columna, f))
            return 0;
        if (tipo == TQorTipoCampo::wvFloat)   // compared as a real (Construir); never cast past the range
            return EnteroCercano(t.Real(columna, f));
        return t.Entero(columna, f);
    }
    double Real(const TQorAlmacenMemTable &t, int f) const override
    {
        if (t.Nula(columna, f))
            return 0;
        if (tipo == TQorTipoCampo::wvFloat)
            return t.Real(columna, f);
        return double(t.Entero(columna, f));
    }
    QString Texto(const TQorAlmacenMemTable &t, int f) const override { return ComoTexto(t, columna, f); }
    // There is no null check here because the date-time comparison tests Nulo before it reads.
    qint64 FechaHora(const TQorAlmacenMemTable &t, int f) const override { return t.Entero(columna, f); }
};

struct OpConstante : Operando {
    TQorTipoCampo tipo;   // wvInteger, wvFloat or wvString
    qint64 entero = 0;
    double real = 0;
    LugarEntero lugar;    // a number's exact value, against an integer
    QString texto;
    bool EsConstante() const override { return true; }
    TQorTipoCampo Tipo() const override { return tipo; }
    bool Nulo(const TQorAlmacenMemTable &, int) const override { return false; }
    qint64 Entero(const TQorAlmacenMemTable &, int) const override { return entero; }
    double Real(const TQorAlmacenMemTable &, int) const override { return real; }
    QString Texto(const TQorAlmacenMemTable &, int) const override { return texto; }
    qint64 FechaHora(const TQorAlmacenMemTable &, int) const override { return entero; }
};

struct OpMayusMinus : Operando {
    std::unique_ptr<Operando> dentro;
    bool mayusculas;
    OpMayusMinus(std::unique_ptr<Operando> d, bool m) : dentro(std::move(d)), mayusculas(m) {}
    // Its type is always text, so Construir compares it as text or refuses the comparison; its
    // number readings parse that text and give 0 when it is no number.
    TQorTipoCampo Tipo() const override { return TQorTipoCampo::wvString; }
    bool Nulo(const TQorAlmacenMemTable &t, int f) const override { return dentro->Nulo(t, f); }
    qint64 Entero(const TQorAlmacenMemTable &t, int f) const override { return Texto(t, f).toLongLong(); }
    double Real(const TQorAlmacenMemTable &t, int f) const override { return Texto(t, f).toDouble(); }
    QString Texto(const TQorAlmacenMemTable &t, int f) const override
    {
        const QString s = dentro->Texto(t, f);
        return mayusculas ? s.toUpper() : s.toLower();
    }
    qint64 FechaHora(const TQorAlmacenMemTable &, int) const override { return 0; }
};

template <typename T> bool Aplicar(Comparacion op, const T &a, const T &b)
{
    switch (op) {
    case Comparacion::Igual: return a == b;
    case Comparacion::Distinto: return a != b;
    case Comparacion::Menor: return a < b;
    case Comparacion::Mayor: return a > b;
    case Comparacion::MenorIgual: return a <= b;
    case Comparacion::MayorIgual: return a >= b;
    }
    return false;
}

// cmp is a three-way result, -1, 0 or 1, and comparing it with 0 applies op: cmp -1 with Menor is
// true.
bool AplicarOrden(Comparacion op, int cmp) { return Aplicar(op, cmp, 0); }

// The same comparison with its sides swapped.
Comparacion Invertida(Comparacion op)
{
    // a < b is the same test as b > a; = and <> read the same either way.
    switch (op) {
    case Comparacion::Menor: return Comparacion::Mayor;
    case Comparacion::Mayor: return Comparacion::Menor;
    case Comparacion::MenorIgual: return Comparacion::MayorIgual;
    case Comparacion::MayorIgual: return Comparacion::MenorIgual;
    default: return op;
    }
}

// Integer, large integer and Boolean are the types held as exact integers.
bool EsEntero(TQorTipoCampo t) { return EsNumerico(t) && t != TQorTipoCampo::wvFloat; }

// An integer against a real, exactly (the integer's double rounds past
// 2^53); a NaN is unordered, as in any comparison of doubles.
bool AplicarEnteroReal(Comparacion op, qint64 v, double r)
{
    if (std::isnan(r))
        return op == Comparacion::Distinto;
    // Going through the real's place avoids converting v. With v = 2^53 + 1 against 2^53.0 the
    // result is not equal, though double(v) would round to equal.
    return AplicarOrden(op, Orden(v, LugarDeReal(r)));
}

using Nodo = TQorFiltroMemTable::Nodo;

struct NodoConstante : Nodo {
    bool valor;
    explicit NodoConstante(bool v) : valor(v) {}
    // A comparison decided while compiling, such as a constant against a constant, or an integer
    // column against a number past every integer.
    bool Evaluar(const TQorAlmacenMemTable &, int) const override { return valor; }
};

// A chain of AND or OR is one node over its parts, left to right: the tree
// grows no deeper with the chain's length.
struct NodoY : Nodo {
    std::vector<std::unique_ptr<Nodo>> partes;
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override
    {
        // Stops at the first false part.
        for (const auto &p : partes)
            if (!p->Evaluar(t, f))
                return false;
        return true;
    }
};
struct NodoO : Nodo {
    std::vector<std::unique_ptr<Nodo>> partes;
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override
    {
        // Stops at the first true part.
        for (const auto &p : partes)
            if (p->Evaluar(t, f))
                return true;
        return false;
    }
};
struct NodoNo : Nodo {
    std::unique_ptr<Nodo> a;
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override { return !a->Evaluar(t, f); }
};

// Column of integers against a constant: the common "estado = 1" case.
struct NodoEnteroColumnaConstante : Nodo {
    int columna;
    qint64 valor;
    Comparacion op;
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override
    {
        // A null cell reads as 0, so estado = 0 also takes the null cells.
        const qint64 v = t.Nula(columna, f) ? 0 : t.Entero(columna, f);
        return Aplicar(op, v, valor);
    }
};

// Text column against a constant, without copying the cell.
struct NodoTextoColumnaConstante : Nodo {
    int columna;
    QString valor;
    Comparacion op;
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override
    {
        const QString &v = t.Texto(columna, f);   // a null text cell is empty
        // Case-sensitive, by UTF-16 code units; a null cell, being empty, matches = ''.
        return AplicarOrden(op, QString::compare(v, valor, Qt::CaseSensitive));
    }
};

struct NodoComparacion : Nodo {
    std::unique_ptr<Operando> a, b;
    Dominio dominio;
    Comparacion op;
    bool enteroA = false, enteroB = false;   // in the real domain, an integer side is read as one
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override
    {
        switch (dominio) {
        case Dominio::Entero: return Aplicar(op, a->Entero(t, f), b->Entero(t, f));
        case Dominio::Real:
            // When one side is an integer, it is compared with the real exactly. If the integer is
            // on the right, the operator is inverted so that the integer can go first.
            if (enteroA && !enteroB)
                return AplicarEnteroReal(op, a->Entero(t, f), b->Real(t, f));
            if (enteroB && !enteroA)
                return AplicarEnteroReal(Invertida(op), b->Entero(t, f), a->Real(t, f));
            return Aplicar(op, a->Real(t, f), b->Real(t, f));
        // Case-sensitive text comparison of both sides as their Texto gives them.
        case Dominio::Texto: return AplicarOrden(op, QString::compare(a->Texto(t, f), b->Texto(t, f)));
        case Dominio::FechaHora:
            // A null date on either side fails every operator, <> included.
            if (a->Nulo(t, f) || b->Nulo(t, f))
                return false;
            return Aplicar(op, a->FechaHora(t, f), b->FechaHora(t, f));
        }
        return false;
    }
};

// LIKE with % (any text) and _ (one character), case-sensitive. With an
// ESCAPE character, that character makes the next one (%, _ or itself)
// match literally, so a typed text can be searched for as it is.
class Patron {
public:
    // texto_ and tipos_ run in parallel, one entry per pattern character. The escape character is
    // dropped, so the character it escapes, even % or _, is a literal. An escape character in last
    // place is read as if no escape were set.
    explicit Patron(const QString &p, QChar escape = QChar())
    {
        // The pattern as literal characters and wildcards.
        for (qsizetype i = 0; i < p.size(); ++i) {
            QChar c = p[i];
            if (!escape.isNull() && c == escape && i + 1 < p.size()) {
                texto_ += p[++i];
                tipos_.push_back(Literal);
            } else if (c == QLatin1Char('%')) {
                texto_ += c;
                tipos_.push_back(Varios);
            } else if (c == QLatin1Char('_')) {
                texto_ += c;
                tipos_.push_back(Uno);
            } else {
                texto_ += c;
                tipos_.push_back(Literal);
            }
        }
        const auto n = tipos_.size();
        qsizetype varios = 0, uno = 0;
        for (char t : tipos_) {
            varios += t == Varios;
            uno += t == Uno;
        }
        const bool primero = n > 0 && tipos_.front() == Varios;
        const bool ultimo = n > 0 && tipos_.back() == Varios;
        // Simple shapes skip the general matcher: no wildcard is an exact match, %x% a
        // containment, x% a prefix and %x a suffix, with x the literal core. Any _ or any other
        // placement stays General. '%%' is Contiene with an empty core, which every text contains.
        if (uno == 0 && varios == 0) {
            forma_ = Forma::Exacto;
            nucleo_ = texto_;
        } else if (uno == 0 && varios == 2 && n >= 2 && primero && ultimo) {
            forma_ = Forma::Contiene;
            nucleo_ = texto_.mid(1, n - 2);
        } else if (uno == 0 && varios == 1 && ultimo) {
            forma_ = Forma::Empieza;
            nucleo_ = texto_.left(n - 1);
        } else if (uno == 0 && varios == 1 && primero) {
            forma_ = Forma::Termina;
            nucleo_ = texto_.mid(1);
        }
        // A lower-case ASCII text to find: lower(column) LIKE it may compare
        // the column without making its lower-case copy.
        sinMayusculas_ = forma_ != Forma::General;
        for (QChar c : std::as_const(nucleo_))
            sinMayusculas_ = sinMayusculas_ && c.unicode() < 0x80 && !c.isUpper();
    }
    bool AdmiteSinMayusculas() const { return sinMayusculas_; }
    // Whether lower(s) matches, without the copy lower() makes. Two letters
    // lower-case otherwise than they compare without case (dotted capital I,
    // long s) take the copy.
    bool CoincideSinMayusculas(QStringView s) const
    {
        for (QChar c : s)
            if (c.unicode() == 0x0130 || c.unicode() == 0x017F)
                return Coincide(s.toString().toLower());
        switch (forma_) {
        // Apart from the two letters above, a lower-case ASCII core compared without case gives
        // the same answer as lower(s) compared exactly.
        case Forma::Exacto: return s.compare(nucleo_, Qt::CaseInsensitive) == 0;
        case Forma::Contiene: return s.contains(nucleo_, Qt::CaseInsensitive);
        case Forma::Empieza: return s.startsWith(nucleo_, Qt::CaseInsensitive);
        case Forma::Termina: return s.endsWith(nucleo_, Qt::CaseInsensitive);
        case Forma::General: break;
        }
        return Coincide(s.toString().toLower());
    }
    bool Coincide(QStringView s) const
    {
        switch (forma_) {
        case Forma::Exacto: return s == nucleo_;
        case Forma::Contiene: return s.contains(nucleo_);
        case Forma::Empieza: return s.startsWith(nucleo_);
        case Forma::Termina: return s.endsWith(nucleo_);
        case Forma::General: break;
        }
        // Glob matching with backtracking to the last %.
        qsizetype i = 0, j = 0, estrella = -1, marca = 0;
        const QStringView p(texto_);
        const auto n = p.size();
        // On a mismatch the last % takes one more character and the pattern resumes after it. a%c
        // against abc records the % at b, fails b against c, retries with the % taking b, and then
        // matches c.
        while (i < s.size()) {
            if (j < n && (tipos_[j] == Uno || (tipos_[j] == Literal && p[j] == s[i]))) {
                ++i;
                ++j;
            } else if (j < n && tipos_[j] == Varios) {
                estrella = j++;
                marca = i;
            } else if (estrella >= 0) {
                j = estrella + 1;
                i = ++marca;
            } else {
                return false;
            }
        }
        // Trailing % match the empty rest, so a% matches a; any other unread part of the pattern
        // fails.
        while (j < n && tipos_[j] == Varios)
            ++j;
        return j == n;
    }

private:
    enum Tipo : char { Literal, Uno, Varios };
    enum class Forma { General, Exacto, Contiene, Empieza, Termina };
    QString texto_;
    std::vector<char> tipos_;
    QString nucleo_;
    Forma forma_ = Forma::General;
    bool sinMayusculas_ = false;
};

struct NodoLike : Nodo {
    std::unique_ptr<Operando> a;
    int columnaTexto = -1;       // a plain text column: matched without a copy
    int columnaMinusculas = -1;  // lower() of a plain text column, likewise
    Patron patron;
    NodoLike(const QString &p, QChar escape) : patron(p, escape) {}
    bool Evaluar(const TQorAlmacenMemTable &t, int f) const override
    {
        // Reads the column's stored text without a copy. Comparar sets this path only when the
        // pattern admits it.
        if (columnaMinusculas >= 0)
            return patron.CoincideSinMayusculas(t.Texto(columnaMinusculas, f));
        if (columnaTexto >= 0)
            return patron.Coincide(t.Texto(columnaTexto, f));
        // Any other operand, such as a number column, is matched through its text, so 12 is
        // matched as "12".
        return patron.Coincide(a->Texto(t, f));
    }
};

// ---------------------------------------------------------------- parser ---

enum class Tok { Fin, Ident, Numero, Texto, AbreP, CierraP, Op };

struct Token {
    Tok tipo = Tok::Fin;
    QString texto;   // identifier, number, unquoted text or operator
    int pos = 0;
};

class Analizador {
public:
    // The first token is read at once, so actual_ always holds the token not yet consumed.
    Analizador(const QString &texto, const TQorAlmacenMemTable &tabla) : texto_(texto), tabla_(tabla) { Leer(); }

    // OR binds loosest: a AND b OR c reads as (a AND b) OR c. A single term comes back without an
    // OR node.
    std::unique_ptr<Nodo> Condicion()
    {
        auto primero = Termino();
        if (!EsPalabra(QStringLiteral("OR")))
            return primero;
        auto n = std::make_unique<NodoO>();
        n->partes.push_back(std::move(primero));
        while (EsPalabra(QStringLiteral("OR"))) {
            Leer();
            n->partes.push_back(Termino());
        }
        return n;
    }

    void ComprobarFin()
    {
        // A stray ) gets its own message; any other token left over is reported with its position.
        if (actual_.tipo == Tok::CierraP)
            Fallo(QStringLiteral("sobra un paréntesis de cierre en la posición %1").arg(actual_.pos + 1));
        if (actual_.tipo != Tok::Fin)
            Fallo(QStringLiteral("no se esperaba «%1» en la posición %2").arg(actual_.texto).arg(actual_.pos + 1));
    }

private:
    // One level of nesting ("(", NOT, lower/upper) while it lasts: past the
    // limit the text is refused before the recursion, or the tree it builds,
    // can use up the stack.
    class Nivel {
    public:
        explicit Nivel(Analizador &a) : analizador_(a)
        {
            // Checked before counting. A throw here leaves the count as it was, since no
            // destructor runs for an object that was never built.
            if (analizador_.profundidad_ >= TQorFiltroMemTable::kProfundidadMaxima)
                analizador_.Fallo(QStringLiteral("supera la profundidad máxima de %1 niveles de paréntesis, NOT y "
                                                 "funciones (posición %2)")
                                      .arg(TQorFiltroMemTable::kProfundidadMaxima)
                                      .arg(analizador_.actual_.pos + 1));
            ++analizador_.profundidad_;
        }
        ~Nivel() { --analizador_.profundidad_; }
        Nivel(const Nivel &) = delete;
        Nivel &operator=(const Nivel &) = delete;

    private:
        Analizador &analizador_;
    };

    [[noreturn]] void Fallo(const QString &motivo) const { throw EQorExcepcion(ErrorFiltro(texto_, motivo)); }

    // Keywords are identifiers compared without case, so and, Or and NOT all work; a quoted 'AND'
    // is text.
    bool EsPalabra(const QString &palabra) const
    {
        return actual_.tipo == Tok::Ident && actual_.texto.compare(palabra, Qt::CaseInsensitive) == 0;
    }

    // Tokens are identifiers of letters, digits and _, numbers with at most one point and an
    // optional leading -, quoted texts, parentheses and the operators = < > <= >= <>. A comma
    // decimal or an exponent therefore needs quotes, as in '1,5', which LeerNumero reads.
    void Leer()
    {
        int i = siguiente_;
        while (i < texto_.size() && texto_[i].isSpace())
            ++i;
        actual_ = Token{};
        actual_.pos = i;
        if (i >= texto_.size()) {
            siguiente_ = i;
            return;
        }
        const QChar c = texto_[i];
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < texto_.size() && (texto_[j].isLetterOrNumber() || texto_[j] == QLatin1Char('_')))
                ++j;
            actual_.tipo = Tok::Ident;
            actual_.texto = texto_.mid(i, j - i);
            siguiente_ = j;
        } else if (c.isDigit() || ((c == QLatin1Char('.') || c == QLatin1Char('-')) && i + 1 < texto_.size() &&
                                    texto_[i + 1].isDigit())) {
            // A - or a . starts a number only before a digit: -1 and .5 are numbers, while 1.2.3
            // reads as 1.2 and then .3.
            int j = c == QLatin1Char('-') ? i + 1 : i;
            bool punto = false;
            while (j < texto_.size() && (texto_[j].isDigit() || (texto_[j] == QLatin1Char('.') && !punto))) {
                punto = punto || texto_[j] == QLatin1Char('.');
                ++j;
            }
            actual_.tipo = Tok::Numero;
            actual_.texto = texto_.mid(i, j - i);
            siguiente_ = j;
        } else if (c == QLatin1Char('\'')) {
            QString valor;
            int j = i + 1;
            for (;;) {
                if (j >= texto_.size())
                    Fallo(QStringLiteral("falta la comilla de cierre del texto que empieza en la posición %1").arg(i + 1));
                if (texto_[j] == QLatin1Char('\'')) {
                    // Two quotes inside a text stand for one: 'it''s' is it's.
                    if (j + 1 < texto_.size() && texto_[j + 1] == QLatin1Char('\'')) {
                        valor += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                valor += texto_[j++];
            }
            actual_.tipo = Tok::Texto;
            actual_.texto = valor;
            siguiente_ = j;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            actual_.tipo = c == QLatin1Char('(') ? Tok::AbreP : Tok::CierraP;
            actual_.texto = c;
            siguiente_ = i + 1;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op = c;
            // = stands alone; < takes = or >, and > takes =. So == or => leave a second operator
            // where an operand is expected.
            if (i + 1 < texto_.size() && c != QLatin1Char('=') &&
                (texto_[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && texto_[i + 1] == QLatin1Char('>'))))
                op += texto_[i + 1];
            actual_.tipo = Tok::Op;
            actual_.texto = op;
            siguiente_ = i + op.size();
        } else if (c == QLatin1Char('"')) {
            // Double quotes are refused with a hint of their own.
            Fallo(QStringLiteral("los textos se escriben entre comillas simples (posición %1)").arg(i + 1));
        } else {
            Fallo(QStringLiteral("el carácter «%1» de la posición %2 no está admitido").arg(c).arg(i + 1));
        }
    }

    // AND binds tighter than OR, and a chain of it becomes one NodoY.
    std::unique_ptr<Nodo> Termino()
    {
        auto primero = Factor();
        if (!EsPalabra(QStringLiteral("AND")))
            return primero;
        auto n = std::make_unique<NodoY>();
        n->partes.push_back(std::move(primero));
        while (EsPalabra(QStringLiteral("AND"))) {
            Leer();
            n->partes.push_back(Factor());
        }
        return n;
    }

    std::unique_ptr<Nodo> Factor()
    {
        // NOT takes one factor: NOT a = 1 AND b = 2 is (NOT a = 1) AND b = 2.
        if (EsPalabra(QStringLiteral("NOT"))) {
            const Nivel nivel(*this);
            Leer();
            auto n = std::make_unique<NodoNo>();
            n->a = Factor();
            return n;
        }
        if (actual_.tipo == Tok::AbreP) {
            const Nivel nivel(*this);
            // The opening position is kept for the message if the parenthesis is never closed.
            const int abre = actual_.pos;
            Leer();
            auto dentro = Condicion();
            if (actual_.tipo != Tok::CierraP)
                Fallo(QStringLiteral("falta cerrar el paréntesis abierto en la posición %1").arg(abre + 1));
            Leer();
            return dentro;
        }
        return Comparar();
    }

    std::unique_ptr<Operando> Operand()
    {
        const Token t = actual_;
        switch (t.tipo) {
        case Tok::Numero: {
            Leer();
            auto c = std::make_unique<OpConstante>();
            // The token is digits with at most one point and an optional -, so the decimal form
            // reads it.
            if (!LeerNumero(t.texto, c->real, c->lugar))
                Fallo(QStringLiteral("«%1» no es un número").arg(t.texto));
            // Past the qint64 range a number without a point is a real, compared by its value.
            const bool entero = !t.texto.contains(QLatin1Char('.')) && c->lugar.EsEntero();
            // 3.0 is a float constant with an integer place, which Construir turns back into 3
            // against an integer column.
            c->tipo = entero ? TQorTipoCampo::wvInteger : TQorTipoCampo::wvFloat;
            c->entero = entero ? c->lugar.suelo : 0;
            // The written text is kept: against a text column the number compares as this text.
            c->texto = t.texto;
            return c;
        }
        case Tok::Texto: {
            Leer();
            auto c = std::make_unique<OpConstante>();
            c->tipo = TQorTipoCampo::wvString;
            c->texto = t.texto;
            return c;
        }
        case Tok::Ident: {
            const QString nombre = t.texto;
            static const QStringList reservadas = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                                   QStringLiteral("LIKE"), QStringLiteral("ESCAPE")};
            // AND, OR, NOT, LIKE and ESCAPE cannot name a column or a function.
            if (reservadas.contains(nombre, Qt::CaseInsensitive))
                Fallo(QStringLiteral("se esperaba una columna o un valor antes de «%1» (posición %2)")
                          .arg(nombre)
                          .arg(t.pos + 1));
            Leer();
            // A name followed by ( is a call. Only lower and upper exist, and each one counts as a
            // nesting level.
            if (actual_.tipo == Tok::AbreP) {
                const bool minus = nombre.compare(QLatin1String("lower"), Qt::CaseInsensitive) == 0;
                const bool mayus = nombre.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0;
                if (!minus && !mayus)
                    Fallo(QStringLiteral("la función «%1» no está admitida (solo lower y upper)").arg(nombre));
                const Nivel nivel(*this);
                Leer();
                auto dentro = Operand();
                if (actual_.tipo != Tok::CierraP)
                    Fallo(QStringLiteral("falta cerrar el paréntesis de %1 (posición %2)").arg(nombre).arg(actual_.pos + 1));
                Leer();
                return std::make_unique<OpMayusMinus>(std::move(dentro), mayus);
            }
            // Any other name must be a column of the table; its type is fixed now.
            const int columna = tabla_.IndiceColumna(nombre);
            if (columna < 0)
                Fallo(QStringLiteral("la columna «%1» no existe en la tabla").arg(nombre));
            return std::make_unique<OpColumna>(columna, tabla_.Columna(columna).Tipo);
        }
        case Tok::Fin:
            Fallo(QStringLiteral("la condición está incompleta"));
        default:
            Fallo(QStringLiteral("se esperaba una columna o un valor en la posición %1").arg(t.pos + 1));
        }
        Fallo(QStringLiteral("se esperaba una columna o un valor en la posición %1").arg(t.pos + 1));
    }

    std::unique_ptr<Nodo> Comparar()
    {
        // The start is kept to quote the whole left side when its operator is missing.
        const int inicio = actual_.pos;
        auto izq = Operand();
        bool negar = false;
        // NOT after an operand is only valid in NOT LIKE.
        if (EsPalabra(QStringLiteral("NOT"))) {
            negar = true;
            Leer();
            if (!EsPalabra(QStringLiteral("LIKE")))
                Fallo(QStringLiteral("después de NOT se esperaba LIKE (posición %1)").arg(actual_.pos + 1));
        }
        if (EsPalabra(QStringLiteral("LIKE"))) {
            Leer();
            // The pattern must be a quoted text, never a column or a number.
            if (actual_.tipo != Tok::Texto)
                Fallo(QStringLiteral("LIKE se compara con un texto entre comillas (posición %1)").arg(actual_.pos + 1));
            const QString patron = actual_.texto;
            Leer();
            QChar escape;
            if (EsPalabra(QStringLiteral("ESCAPE"))) {
                Leer();
                if (actual_.tipo != Tok::Texto || actual_.texto.size() != 1)
                    Fallo(QStringLiteral("ESCAPE lleva un solo carácter entre comillas (posición %1)").arg(actual_.pos + 1));
                escape = actual_.texto.at(0);
                Leer();
            }
            auto n = std::make_unique<NodoLike>(patron, escape);
            // A plain text column is matched on its stored text. lower() of one is matched the
            // same way, without case, when the pattern is a simple shape with a lower-case ASCII
            // core.
            if (auto *col = dynamic_cast<OpColumna *>(izq.get());
                col && (col->tipo == TQorTipoCampo::wvString || col->tipo == TQorTipoCampo::wvLongText ||
                        col->tipo == TQorTipoCampo::wvWideString))
                n->columnaTexto = col->columna;
            if (auto *minus = dynamic_cast<OpMayusMinus *>(izq.get()); minus && !minus->mayusculas && n->patron.AdmiteSinMayusculas())
                if (auto *col = dynamic_cast<OpColumna *>(minus->dentro.get());
                    col && (col->tipo == TQorTipoCampo::wvString || col->tipo == TQorTipoCampo::wvLongText ||
                            col->tipo == TQorTipoCampo::wvWideString))
                    n->columnaMinusculas = col->columna;
            n->a = std::move(izq);
            if (!negar)
                return n;
            // NOT LIKE is a LIKE wrapped in a NodoNo.
            auto no = std::make_unique<NodoNo>();
            no->a = std::move(n);
            return no;
        }
        if (actual_.tipo != Tok::Op) {
            // Meeting the end, a ) or AND/OR here means the comparison was left out, and the
            // message quotes the left side.
            if (actual_.tipo == Tok::Fin || actual_.tipo == Tok::CierraP || EsPalabra(QStringLiteral("AND")) ||
                EsPalabra(QStringLiteral("OR")))
                Fallo(QStringLiteral("falta la comparación de «%1»")
                          .arg(texto_.mid(inicio, actual_.pos - inicio).trimmed()));
            Fallo(QStringLiteral("se esperaba un operador de comparación en la posición %1").arg(actual_.pos + 1));
        }
        Comparacion op;
        const QString s = actual_.texto;
        if (s == QLatin1String("="))
            op = Comparacion::Igual;
        else if (s == QLatin1String("<>"))
            op = Comparacion::Distinto;
        else if (s == QLatin1String("<"))
            op = Comparacion::Menor;
        else if (s == QLatin1String(">"))
            op = Comparacion::Mayor;
        else if (s == QLatin1String("<="))
            op = Comparacion::MenorIgual;
        else if (s == QLatin1String(">="))
            op = Comparacion::MayorIgual;
        else
            Fallo(QStringLiteral("el operador «%1» no está admitido").arg(s));
        Leer();
        auto der = Operand();
        return Construir(std::move(izq), op, std::move(der));
    }

    // Converts a constant to the domain of the column it is compared with.
    void AjustarConstante(OpConstante &c, TQorTipoCampo tipoOtro, Dominio dominio)
    {
        // Against a date, only a quoted text in a form LeerFechaHora reads is accepted; it becomes
        // milliseconds in entero.
        if (dominio == Dominio::FechaHora) {
            if (c.tipo != TQorTipoCampo::wvString || !LeerFechaHora(c.texto, c.entero))
                Fallo(QStringLiteral("«%1» no es una fecha válida (se espera 'aaaa-mm-dd')").arg(c.texto));
            return;
        }
        // A quoted number against a number column is parsed here. TRUE or FALSE, in any letter
        // case, becomes 1 or 0, but only against a Boolean column.
        if (c.tipo == TQorTipoCampo::wvString && (dominio == Dominio::Entero || dominio == Dominio::Real)) {
            if (!LeerNumero(c.texto, c.real, c.lugar)) {
                const QString m = c.texto.trimmed().toUpper();
                if (tipoOtro != TQorTipoCampo::wvBoolean || (m != QLatin1String("TRUE") && m != QLatin1String("FALSE")))
                    Fallo(QStringLiteral("«%1» no es un número").arg(c.texto));
                c.real = m == QLatin1String("TRUE") ? 1 : 0;
                c.lugar = LugarDeReal(c.real);
            }
            // Past the qint64 range it is above or below every integer (Construir).
            if (dominio == Dominio::Entero && c.lugar.lado == LugarEntero::Lado::Dentro && c.lugar.fraccion)
                Fallo(QStringLiteral("«%1» no es un número entero").arg(c.texto));
        }
    }

    std::unique_ptr<Nodo> Construir(std::unique_ptr<Operando> a, Comparacion op, std::unique_ptr<Operando> b)
    {
        // A date on either side makes the date domain, and the other side must be a date or a
        // quoted text. Two numbers make the integer domain unless one is a float. A number against
        // a quoted constant compares as numbers. Anything else compares as text, so codigo = 012
        // over a text column is codigo = '012'.
        const TQorTipoCampo ta = a->Tipo(), tb = b->Tipo();
        Dominio dominio;
        if (EsFecha(ta) || EsFecha(tb)) {
            const TQorTipoCampo otro = EsFecha(ta) ? tb : ta;
            const bool otroEsConstante = EsFecha(ta) ? b->EsConstante() : a->EsConstante();
            if (!EsFecha(otro) && !(otro == TQorTipoCampo::wvString && otroEsConstante))
                Fallo(QStringLiteral("una fecha solo se compara con otra fecha o con un texto 'aaaa-mm-dd'"));
            dominio = Dominio::FechaHora;
        } else if (EsNumerico(ta) && EsNumerico(tb)) {
            dominio = (ta == TQorTipoCampo::wvFloat || tb == TQorTipoCampo::wvFloat) ? Dominio::Real : Dominio::Entero;
        } else if ((EsNumerico(ta) && b->EsConstante()) || (EsNumerico(tb) && a->EsConstante())) {
            // A number column with a quoted number: compared as numbers.
            dominio = (ta == TQorTipoCampo::wvFloat || tb == TQorTipoCampo::wvFloat) ? Dominio::Real : Dominio::Entero;
            auto *c = static_cast<OpConstante *>(a->EsConstante() ? a.get() : b.get());
            // A quoted constant with a point or a comma against an integer column is compared as a
            // real: cantidad = '2,5' is real, cantidad = '2' integer.
            const bool decimal = c->texto.contains(QLatin1Char('.')) || c->texto.contains(QLatin1Char(','));
            if (dominio == Dominio::Entero && decimal)
                dominio = Dominio::Real;
        } else {
            dominio = Dominio::Texto;
        }
        // Either side may be the constant, and each is converted against the other side's type.
        if (auto *c = dynamic_cast<OpConstante *>(a.get()))
            AjustarConstante(*c, tb, dominio);
        if (auto *c = dynamic_cast<OpConstante *>(b.get()))
            AjustarConstante(*c, ta, dominio);

        // A number against an integer, by its exact place among the integers:
        // a test against its floor, or the one answer every integer gives
        // when it is past them all or between two (for = and <>).
        if (dominio == Dominio::Entero || dominio == Dominio::Real) {
            // A constant on the left against an integer on the right is swapped and the operator
            // inverted, so below the constant is always b: 5 > cantidad becomes cantidad < 5.
            if (!(b->EsConstante() && EsEntero(a->Tipo())) && a->EsConstante() && EsEntero(b->Tipo())) {
                std::swap(a, b);
                op = Invertida(op);
            }
            if (b->EsConstante() && EsEntero(a->Tipo())) {
                auto &c = static_cast<OpConstante &>(*b);
                const LugarEntero l = c.lugar;
                // A number past every integer decides the test for all rows: cantidad <
                // 99999999999999999999 is always true, and = always false.
                if (l.lado != LugarEntero::Lado::Dentro) {
                    const int orden = l.lado == LugarEntero::Lado::Encima ? -1 : 1;
                    return std::make_unique<NodoConstante>(AplicarOrden(op, orden));
                }
                if (l.fraccion) {   // suelo < c < suelo + 1
                    // No integer equals a number between two integers, and the bound moves to the
                    // floor: x < 2.5 becomes x <= 2, and x >= 2.5 becomes x > 2; for -1.5 the
                    // floor is -2.
                    if (op == Comparacion::Igual || op == Comparacion::Distinto)
                        return std::make_unique<NodoConstante>(op == Comparacion::Distinto);
                    op = (op == Comparacion::Menor || op == Comparacion::MenorIgual) ? Comparacion::MenorIgual
                                                                                     : Comparacion::Mayor;
                }
                // The constant now holds an exact integer, so the test runs in the integer domain.
                // A float column never gets here, since it is not an integer type.
                c.entero = l.suelo;
                dominio = Dominio::Entero;
            }
        }

        // Two constants are evaluated once; row -1 is passed because neither reads the table.
        if (a->EsConstante() && b->EsConstante()) {
            const auto n = NuevaComparacion(std::move(a), op, std::move(b), dominio);
            return std::make_unique<NodoConstante>(n->Evaluar(tabla_, -1));
        }
        // Fast forms for a column against a constant.
        auto *colA = dynamic_cast<OpColumna *>(a.get());
        auto *constB = dynamic_cast<OpConstante *>(b.get());
        // Only a column on the left with a constant on the right gets a fast node; a constant on
        // the left in the text domain stays a general comparison.
        if (colA && constB) {
            const TQorTipoCampo t = colA->tipo;
            if (dominio == Dominio::Entero && t != TQorTipoCampo::wvFloat) {
                auto n = std::make_unique<NodoEnteroColumnaConstante>();
                n->columna = colA->columna;
                n->valor = constB->entero;
                n->op = op;
                return n;
            }
            if (dominio == Dominio::Texto &&
                (t == TQorTipoCampo::wvString || t == TQorTipoCampo::wvLongText || t == TQorTipoCampo::wvWideString)) {
                auto n = std::make_unique<NodoTextoColumnaConstante>();
                n->columna = colA->columna;
                n->valor = constB->texto;
                n->op = op;
                return n;
            }
        }
        return NuevaComparacion(std::move(a), op, std::move(b), dominio);
    }

    static std::unique_ptr<NodoComparacion> NuevaComparacion(std::unique_ptr<Operando> a, Comparacion op,
                                                             std::unique_ptr<Operando> b, Dominio dominio)
    {
        auto n = std::make_unique<NodoComparacion>();
        // The flags let the real domain compare an integer side exactly.
        n->enteroA = EsEntero(a->Tipo());
        n->enteroB = EsEntero(b->Tipo());
        n->a = std::move(a);
        n->b = std::move(b);
        n->dominio = dominio;
        n->op = op;
        return n;
    }

    // A reference to the caller's text, which must outlive the analyzer; Compilar's argument does.
    const QString &texto_;
    const TQorAlmacenMemTable &tabla_;
    Token actual_;
    // Index in texto_ where the next token starts.
    int siguiente_ = 0;
    int profundidad_ = 0;   // levels of nesting open
};

} // namespace

TQorFiltroMemTable::TQorFiltroMemTable(std::unique_ptr<Nodo> raiz) : raiz_(std::move(raiz)) {}
TQorFiltroMemTable::~TQorFiltroMemTable() = default;

std::unique_ptr<TQorFiltroMemTable> TQorFiltroMemTable::Compilar(const QString &texto, const TQorAlmacenMemTable &tabla)
{
    // Blank text compiles to null, not to a filter.
    if (texto.trimmed().isEmpty())
        return nullptr;
    Analizador analizador(texto, tabla);
    // The whole text must be used up: ComprobarFin refuses anything Condicion left, such as a
    // stray ).
    auto raiz = analizador.Condicion();
    analizador.ComprobarFin();
    return std::unique_ptr<TQorFiltroMemTable>(new TQorFiltroMemTable(std::move(raiz)));
}

// fila indexes the storage the filter was compiled against. Columns were resolved to indices while
// compiling, so the storage must keep that column layout.
bool TQorFiltroMemTable::Evaluar(const TQorAlmacenMemTable &tabla, int fila) const { return raiz_->Evaluar(tabla, fila); }
