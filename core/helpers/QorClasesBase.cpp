#include "QorClasesBase.h"

#include "QorExcepcion.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

const TQorFormatoRegional &FormatoRegional()
{
    static const TQorFormatoRegional formato;
    return formato;
}

void AsignarFormatoRegional()
{
    // Every conversion of a stored value goes through the routines below,
    // which use the fixed formats explicitly and never a locale. What Qt
    // shows by itself with the default locale (calendars, chart axes, spin
    // boxes) is Spanish whatever the machine's regional settings are. The
    // system locale stays the machine's: Qt cannot be told another for one
    // process, and the environment (LANG, LC_ALL) would reach every program
    // this one starts. The few texts Qt writes with it, or with the C locale,
    // are the program's own where they show (the file dialogs' sizes and
    // dates, QorDialogoFicheros.h; the preview's zoom, QorVistaPreviaInforme.h).
    QLocale::setDefault(LocalePantalla());
}

QLocale LocalePantalla() { return QLocale(QLocale::Spanish, QLocale::Spain); }

namespace {

// Reads a number written with "," as decimal separator and no group
// separators: optional blanks, sign, digits, optional decimals. Blanks are
// allowed on both sides, as stored amounts may carry them.
bool LeerDecimal(const QString &texto, double &valor)
{
    static const QRegularExpression patron(QStringLiteral("^\\s*([+-]?)(\\d*)(?:,(\\d*))?\\s*$"));
    const auto m = patron.match(texto);
    if (!m.hasMatch())
        return false;
    const QString entero = m.captured(2);
    const QString decimales = m.captured(3);
    if (entero.isEmpty() && decimales.isEmpty())
        return false;
    bool ok = false;
    valor = QString(QStringLiteral("%1%2.%3"))
                .arg(m.captured(1), entero.isEmpty() ? QStringLiteral("0") : entero,
                     decimales.isEmpty() ? QStringLiteral("0") : decimales)
                .toDouble(&ok);
    return ok;
}

QString AgruparMiles(const QString &digitos)
{
    QString resultado;
    const int n = digitos.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            resultado += FormatoRegional().SeparadorMiles;
        resultado += digitos.at(i);
    }
    return resultado;
}

QString Dos(int valor) { return QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0')); }

void Normalizar(TQorCifras &c)
{
    int inicio = 0;
    while (inicio < c.Entero.size() - 1 && c.Entero.at(inicio) == QLatin1Char('0'))
        ++inicio;
    c.Entero = c.Entero.isEmpty() ? QStringLiteral("0") : c.Entero.mid(inicio);
    while (c.Fraccion.endsWith(QLatin1Char('0')))
        c.Fraccion.chop(1);
    // A value rounded to zero carries no sign: "-0" must never reach a text.
    if (c.Entero == QLatin1String("0") && c.Fraccion.isEmpty())
        c.Negativo = false;
}

// Half away from zero at the given decimals, decided on the digits; forzar
// rounds up whatever digit follows. A negative count of decimals is taken
// as none.
TQorCifras RedondearCifras(TQorCifras c, int decimales, bool forzar)
{
    decimales = std::max(decimales, 0);
    if (c.Fraccion.size() <= decimales)
        return c;
    const bool subir = forzar || c.Fraccion.at(decimales).digitValue() >= 5;
    QString cifras = c.Entero + c.Fraccion.left(decimales);
    if (subir) {
        int i = cifras.size() - 1;
        for (; i >= 0 && cifras.at(i) == QLatin1Char('9'); --i)
            cifras[i] = QLatin1Char('0');
        if (i >= 0)
            cifras[i] = QChar(cifras.at(i).unicode() + 1);
        else
            cifras.prepend(QLatin1Char('1'));
    }
    c.Entero = cifras.left(cifras.size() - decimales);
    c.Fraccion = cifras.right(decimales);
    Normalizar(c);
    return c;
}

// The double nearest to the digits.
double NumeroDeCifras(const TQorCifras &c)
{
    QString texto = c.Entero;
    if (!c.Fraccion.isEmpty())
        texto += QLatin1Char('.') + c.Fraccion;
    const double valor = texto.toDouble();
    return c.Negativo ? -valor : valor;
}

// The amount text: thousands dots, decimal comma; exactly that many decimals
// from two on, and for one or none a single decimal shown only when it is
// not zero.
QString EscribirCifras(const TQorCifras &c, int decimales)
{
    const int mostrados = decimales >= 2 ? decimales : 1;
    QString parteDecimal = c.Fraccion.left(mostrados).leftJustified(mostrados, QLatin1Char('0'));
    if (decimales < 2 && parteDecimal == QLatin1String("0"))
        parteDecimal.clear();
    QString resultado = AgruparMiles(c.Entero);
    if (!parteDecimal.isEmpty())
        resultado += FormatoRegional().SeparadorDecimal + parteDecimal;
    if (c.Negativo)
        resultado.prepend(QLatin1Char('-'));
    return resultado;
}

} // namespace

// The digits of a double that are its own and not representation noise: the
// value written with 15 significant digits, which every double read from a
// decimal of up to 15 digits gives back exactly (65576.385 is held as
// 65576.38499999999476..., and is written "65576.3850000000"). Below 10 000
// that is the eleven decimals amounts have always been rounded on; the
// writer's own rounding turns 0.999999999999 into "1.00000000000".
TQorCifras CifrasDeNumero(double valor)
{
    constexpr int kCifrasSignificativas = 15;
    constexpr int kDecimalesMaximos = 11;
    const double absoluto = std::fabs(valor);
    int cifrasEnteras = 1;
    for (double tope = 10; absoluto >= tope && cifrasEnteras < 400; tope *= 10)
        ++cifrasEnteras;
    const int decimales = std::clamp(kCifrasSignificativas - cifrasEnteras, 0, kDecimalesMaximos);
    const QString texto = QString::number(absoluto, 'f', decimales);
    TQorCifras c;
    c.Negativo = valor < 0;
    c.Entero = texto.section(QLatin1Char('.'), 0, 0);
    c.Fraccion = texto.section(QLatin1Char('.'), 1, 1);
    Normalizar(c);
    return c;
}

// The digits of a number typed with "," as decimal separator and no group
// separators (see LeerDecimal).
bool LeerCifras(const QString &texto, TQorCifras &cifras)
{
    static const QRegularExpression patron(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:,([0-9]*))?\\s*$"));
    const auto m = patron.match(texto);
    if (!m.hasMatch() || m.capturedLength(2) + m.capturedLength(3) == 0)
        return false;
    cifras.Negativo = m.captured(1) == QLatin1String("-");
    cifras.Entero = m.captured(2);
    cifras.Fraccion = m.captured(3);
    Normalizar(cifras);
    return true;
}

double RedondearNumero(int decimales, bool forzar, double valor)
{
    if (!std::isfinite(valor))
        return valor;
    return NumeroDeCifras(RedondearCifras(CifrasDeNumero(valor), decimales, forzar));
}

QString FormatearNumero(int decimales, double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    return EscribirCifras(RedondearCifras(CifrasDeNumero(valor), decimales, false), decimales);
}

QString FormatearTextoNumero(const QString &texto, int decimales)
{
    QString limpio = texto.trimmed().isEmpty() ? QStringLiteral("0,00") : texto;
    limpio.remove(FormatoRegional().SeparadorMiles);
    TQorCifras cifras;
    if (!LeerCifras(limpio, cifras))
        throw EQorExcepcion(QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
    // Fixed point with four decimals, as the amount reader stores it; the
    // typed digits are rounded as written, so no digit is lost to a double.
    cifras = RedondearCifras(cifras, 4, false);
    return EscribirCifras(RedondearCifras(cifras, decimales, false), decimales);
}

QString CifraConMiles(const QString &texto)
{
    QString limpio = texto.trimmed();
    limpio.remove(FormatoRegional().SeparadorMiles);
    TQorCifras cifras;
    if (!LeerCifras(limpio, cifras))
        return texto.trimmed();
    // The decimals as typed: LeerCifras drops their trailing zeros.
    const qsizetype coma = limpio.indexOf(FormatoRegional().SeparadorDecimal);
    QString resultado = AgruparMiles(cifras.Entero);
    if (coma >= 0 && coma + 1 < limpio.size())
        resultado += FormatoRegional().SeparadorDecimal + limpio.mid(coma + 1);
    return limpio.startsWith(QLatin1Char('-')) ? QLatin1Char('-') + resultado : resultado;
}

QString CifraMayorEnAncho(int ancho, int decimales, bool negativo)
{
    const int fijo = (negativo ? 1 : 0) + (decimales > 0 ? 1 + decimales : 0);
    int digitos = 1;
    while (fijo + (digitos + 1) + digitos / 3 <= ancho)   // digits + their points
        ++digitos;
    QString resultado = AgruparMiles(QString(digitos, QLatin1Char('9')));
    if (decimales > 0)
        resultado += FormatoRegional().SeparadorDecimal + QString(decimales, QLatin1Char('9'));
    return negativo ? QLatin1Char('-') + resultado : resultado;
}

double TextoANumero(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0;
    QString limpio = texto;
    limpio.remove(FormatoRegional().SeparadorMiles);
    double valor = 0;
    return LeerDecimal(limpio, valor) ? valor : 0;
}

bool EsCifraCero(const QString &texto)
{
    TQorCifras cifras;
    return LeerCifras(QString(texto).remove(FormatoRegional().SeparadorMiles), cifras) &&
           cifras.Entero == QLatin1String("0") && cifras.Fraccion.isEmpty();
}

int TextoAEntero(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0;
    static const QRegularExpression patron(QStringLiteral("^\\s*[+-]?\\d+$"));
    if (!patron.match(texto).hasMatch())
        return 0;
    bool ok = false;
    const qlonglong valor = texto.trimmed().toLongLong(&ok);
    if (!ok || valor < std::numeric_limits<int>::min() || valor > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(valor);
}

QString EnteroATexto(int valor) { return QString::number(valor); }

double MilimetrosAPixeles(double milimetros) { return milimetros * 3.7795275; }

bool EsCampoCalculado(const QString &nombre) { return nombre.contains(QLatin1String("calc_")); }

QString RellenarTexto(int tipo, const QString &texto, QChar relleno, int ancho, bool cortar)
{
    QString resultado = texto;
    if (cortar && resultado.size() > ancho)
        resultado = resultado.left(ancho);
    const auto izquierda = [&](int hasta) {
        while (resultado.size() < hasta)
            resultado.prepend(relleno);
    };
    const auto derecha = [&](int hasta) {
        while (resultado.size() < hasta)
            resultado.append(relleno);
    };
    switch (tipo) {
    case 1:
        izquierda(ancho);
        break;
    case 2:
        derecha(ancho);
        break;
    case 3: {
        const int diferencia = ancho - resultado.size();
        if (diferencia > 0) {
            const int porIzquierda = diferencia / 2;
            const int porDerecha = porIzquierda + diferencia % 2;
            izquierda(resultado.size() + porIzquierda);
            derecha(resultado.size() + porDerecha);
        }
        break;
    }
    default:
        break;
    }
    return resultado;
}

QString TextoAntesDeParentesis(const QString &texto)
{
    const int p = texto.indexOf(QLatin1Char('('));
    return (p < 0 ? texto : texto.left(p)).trimmed().toUpper();
}

int IdEntreParentesis(const QString &texto)
{
    const int p = texto.indexOf(QLatin1Char('('));
    if (p < 0)
        return -1;
    QString ventana = texto.mid(p, 10);
    ventana.remove(QLatin1Char('('));
    ventana.remove(QLatin1Char(')'));
    ventana.remove(QLatin1Char(' '));
    static const QRegularExpression entero(QStringLiteral("^[+-]?\\d+$"));
    if (!entero.match(ventana).hasMatch())
        return -1;
    bool ok = false;
    const int valor = ventana.toInt(&ok);
    return ok ? valor : -1;
}

QString HoraATexto(bool conSegundos, const QTime &hora)
{
    QString texto = Dos(hora.hour()) + QLatin1Char(':') + Dos(hora.minute());
    if (conSegundos)
        texto += QLatin1Char(':') + Dos(hora.second());
    return texto;
}

QString FechaATexto(int tipo, const QDate &fecha)
{
    const QString anyo = QString::number(fecha.year());
    const QString mes = Dos(fecha.month());
    const QString dia = Dos(fecha.day());
    switch (tipo) {
    case 0:
        return anyo + QLatin1Char('-') + mes + QLatin1Char('-') + dia;
    case 1:
        return anyo.mid(2, 2) + QLatin1Char('-') + mes + QLatin1Char('-') + dia;
    case 2:
        return anyo + mes + dia;
    default:
        return {};
    }
}

QString FechaHoraATexto(int tipo, bool conSegundos, const QDateTime &valor)
{
    return FechaATexto(tipo, valor.date()) + QLatin1Char(' ') + HoraATexto(conSegundos, valor.time());
}

QDateTime IncrementarFecha(int cantidad, int tipo, int dia, const QDateTime &fecha)
{
    QDateTime resultado;
    switch (tipo) {
    case 0:
        resultado = fecha.addDays(cantidad);
        break;
    case 1:
        resultado = fecha.addMonths(cantidad); // keeps the time; clamps to the month's last day
        break;
    case 2:
        resultado = fecha.addMonths(cantidad * 12);
        break;
    default:
        return fecha;
    }
    if ((tipo == 1 || tipo == 2) && dia > 0 && resultado.date().day() != dia) {
        const QDate base = resultado.date();
        const QDate ajustada(base.year(), base.month(), std::min(dia, base.daysInMonth()));
        resultado = QDateTime(ajustada, QTime(0, 0));
    }
    return resultado;
}

QDate IncrementarFecha(int cantidad, int tipo, int dia, const QDate &fecha)
{
    return IncrementarFecha(cantidad, tipo, dia, QDateTime(fecha, QTime(0, 0))).date();
}

QDate TextoAFecha(const QString &texto, const QDate &referencia)
{
    // d[/m[/aa|/aaa|/aaaa]], the same separator throughout.
    static const QRegularExpression patron(
        QStringLiteral("^\\s*(\\d{1,2})(?:([/.-])(\\d{1,2})(?:\\2(\\d{2,4}))?)?\\s*$"));
    const auto m = patron.match(texto);
    if (!m.hasMatch())
        return {};
    const int dia = m.captured(1).toInt();
    const bool conMes = !m.captured(3).isEmpty();
    const bool conAnyo = !m.captured(4).isEmpty();
    if (!conAnyo && !referencia.isValid())
        return {};
    const int mes = conMes ? m.captured(3).toInt() : referencia.month();
    int anyo = conAnyo ? m.captured(4).toInt() : referencia.year();
    if (conAnyo && m.captured(4).size() == 2) {
        // Two-digit years fall within fifty years either side of today.
        const int desde = QDate::currentDate().year() - 50;
        anyo += desde / 100 * 100;
        if (anyo < desde)
            anyo += 100;
    }
    return QDate(anyo, mes, dia);
}

QDate TextoAFecha(const QString &texto) { return TextoAFecha(texto, QDate::currentDate()); }

bool EsFechaValida(const QString &texto) { return TextoAFecha(texto).isValid(); }

QString FechaCortaATexto(const QDate &fecha)
{
    return Dos(fecha.day()) + QLatin1Char('/') + Dos(fecha.month()) + QLatin1Char('/') + QString::number(fecha.year());
}

QString HoraLargaATexto(const QTime &hora)
{
    return QString::number(hora.hour()) + QLatin1Char(':') + Dos(hora.minute()) + QLatin1Char(':') + Dos(hora.second());
}

QString NombreMes(const QDate &fecha)
{
    static const char *const meses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    const int mes = fecha.month();
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(meses[mes - 1]) : QString();
}

QChar FiltrarTeclaEntero(QChar tecla)
{
    if ((tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')) || tecla.unicode() == 8)
        return tecla;
    return QChar(0);
}

QChar FiltrarTeclaDecimal(QChar tecla, const QString &textoActual)
{
    const ushort u = tecla.unicode();
    if ((tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')) || tecla == QLatin1Char('-') || u == 8 || u == 3 ||
        u == 24 || u == 22)
        return tecla;
    if (tecla == QLatin1Char('.') || tecla == QLatin1Char(',')) {
        if (textoActual.contains(QLatin1Char(',')))
            return QChar(0);
        return QLatin1Char(',');
    }
    return QChar(0);
}
