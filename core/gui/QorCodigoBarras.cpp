/*
 * Builds the program's EAN codes from a number, then turns an 8- or 13-digit code into a pattern
 * of modules and that pattern into a picture. GenerarCodigoEAN pads the number after a leading "1"
 * and adds the GS1 check digit. PatronCodigoBarras encodes each digit through the L, G and R
 * tables between guard groups. DibujarCodigoBarras paints one pixel column per module and writes
 * the digits below only when a QGuiApplication is running. GenerarImagenCodigoBarras chains the
 * last two and gives a null image for a code it cannot encode.
 */
#include "QorCodigoBarras.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

// The standard's digit codes: L (set A), G (set B) and R (set C).
const char *const kCodigosL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kCodigosG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                   "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kCodigosR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                   "1001110", "1010000", "1000100", "1001000", "1110100"};
// Sets of the second to seventh digits of an EAN-13 code by its first digit.
const char *const kParidadPrimerDigito[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                              "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Guards are written with "x" rather than "1" so the drawing can make them longer than the data
// bars.
const QLatin1String kGuardaLateral("x0x");
const QLatin1String kGuardaCentral("0x0x0");

// The empty check comes after the loop because the loop alone accepts empty text.
bool SoloDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !texto.isEmpty();
}

// GS1 modulo 10: weights 3, 1, 3 ... from the rightmost digit.
QChar DigitoControl(const QString &digitos)
{
    // Worked example: "1000001" from the right gives 1×3 + 0×1 + 0×3 + 0×1 + 0×3 + 0×1 + 1×3 = 6,
    // so the check digit is (10 − 6) % 10 = 4.
    int suma = 0;
    int peso = 3;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        suma += digitos.at(i).digitValue() * peso;
        peso = peso == 3 ? 1 : 3;
    }
    // The outer % 10 turns a sum that is a multiple of ten into the digit 0 rather than 10.
    return QChar(QLatin1Char(char('0' + (10 - suma % 10) % 10)));
}

// Neither the index nor the character is checked here: callers have already passed the code
// through SoloDigitos and the length test.
int Digito(const QString &codigo, qsizetype indice)
{
    return codigo.at(indice).digitValue();
}

bool HayAplicacionGrafica()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QString GenerarCodigoEAN(const QString &numero, bool ean13)
{
    bool ok = false;
    qint64 valor = numero.toLongLong(&ok);
    // Unparsable text becomes -1 so the "0 or less" tests below reject it.
    if (!ok)
        valor = -1;

    QString cuerpo;
    if (!ean13) {
        if (valor <= 0)
            return {};
        // A number of more than six digits cannot fit an EAN-8 body, so it becomes an EAN-13 code.
        if (valor > 999999)
            ean13 = true;
        else
            cuerpo = QString::number(valor).rightJustified(6, QLatin1Char('0'));
    }
    if (ean13) {
        // 99999999999 is the largest eleven-digit body; for example, 42 with ean13 gives "1" +
        // "00000000042" + its check digit.
        if (valor <= 0 || valor > 99999999999LL)
            return {};
        cuerpo = QString::number(valor).rightJustified(11, QLatin1Char('0'));
    }
    const QString sinControl = QLatin1Char('1') + cuerpo;
    return sinControl + DigitoControl(sinControl);
}

QString PatronCodigoBarras(const QString &codigo)
{
    if ((codigo.size() != 8 && codigo.size() != 13) || !SoloDigitos(codigo))
        return {};

    QString patron = kGuardaLateral;
    if (codigo.size() == 13) {
        // The first EAN-13 digit gets no bars of its own: it only chooses L or G for each of
        // digits two to seven.
        const char *paridad = kParidadPrimerDigito[Digito(codigo, 0)];
        for (int i = 1; i <= 6; ++i)
            patron += QLatin1String(paridad[i - 1] == 'L' ? kCodigosL[Digito(codigo, i)] : kCodigosG[Digito(codigo, i)]);
        patron += kGuardaCentral;
        for (int i = 7; i <= 12; ++i)
            patron += QLatin1String(kCodigosR[Digito(codigo, i)]);
    } else {
        // EAN-8 uses only the L set on the left half and the R set on the right.
        for (int i = 0; i <= 3; ++i)
            patron += QLatin1String(kCodigosL[Digito(codigo, i)]);
        patron += kGuardaCentral;
        for (int i = 4; i <= 7; ++i)
            patron += QLatin1String(kCodigosR[Digito(codigo, i)]);
    }
    // The pattern is 3 + 42 + 5 + 42 + 3 = 95 modules for EAN-13 and 3 + 28 + 5 + 28 + 3 = 67 for
    // EAN-8.
    patron += kGuardaLateral;
    return patron;
}

QImage GenerarImagenCodigoBarras(const QString &codigo)
{
    const QString patron = PatronCodigoBarras(codigo);
    if (patron.isEmpty())
        return {};
    return DibujarCodigoBarras(codigo, patron);
}

QImage DibujarCodigoBarras(const QString &codigo, const QString &patron)
{
    // 95 modules starting at column 11 end at column 105 of 120, and 67 end at column 77 of 90;
    // the left margin leaves room for the lone first digit of EAN-13.
    QImage imagen(codigo.size() == 13 ? 120 : 90, 67, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    // A "0" module is left as the white fill.
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const int x = int(i) + 11;
        const QChar modulo = patron.at(i);
        if (modulo == QLatin1Char('1'))
            pintor.fillRect(x, 10, 1, 40, Qt::black);
        else if (modulo == QLatin1Char('x'))
            pintor.fillRect(x, 10, 1, 45, Qt::black);
    }

    // Drawing text needs fonts, which need a QGuiApplication, so without one the picture keeps
    // only its bars.
    if (!HayAplicacionGrafica())
        return imagen;
    QFont fuente = QGuiApplication::font();
    fuente.setPixelSize(11);
    pintor.setFont(fuente);
    pintor.setPen(Qt::black);
    const int lineaBase = 50 + QFontMetrics(fuente).ascent();
    const auto escribir = [&](int x, qsizetype desde, qsizetype cuantos) {
        pintor.drawText(x, lineaBase, codigo.mid(desde, cuantos));
    };
    if (codigo.size() == 13) {
        // The data halves start at column 14, and the right half at column 61 (EAN-13) or 47
        // (EAN-8); each group of digits is written just inside its half, and the first EAN-13
        // digit is written left of the start guard.
        escribir(3, 0, 1);
        escribir(17, 1, 6);
        escribir(63, 7, 6);
    } else if (codigo.size() == 8) {
        escribir(16, 0, 4);
        escribir(48, 4, 4);
    }
    return imagen;
}
