#include "QorCifrado.h"

#include <algorithm>

namespace {

const char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters of Windows-1252 bytes 0x80..0x9F; the five unassigned bytes
// stand for the control character of the same code, as Windows converts them.
const char16_t kAnsi80a9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char AnsiDeCaracter(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kAnsi80a9F[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

int PosicionEnAlfabeto(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0; // any other character counts as the first of the alphabet
}

// The running key advances with the cipher byte in both directions, so both
// sides produce the same key sequence. 16-bit arithmetic throughout.
quint16 SiguienteClave(quint16 clave, quint8 byteCifrado)
{
    return static_cast<quint16>((static_cast<quint32>(static_cast<quint16>(clave + byteCifrado)) * 37164u + 48306u) &
                                0xFFFFu);
}

} // namespace

QByteArray TextoAAnsi(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one '?'
        bytes.append(AnsiDeCaracter(c.unicode()));
    }
    return bytes;
}

QString AnsiATexto(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const quint8 u = static_cast<quint8>(b);
        texto.append(u >= 0x80 && u <= 0x9F ? QChar(kAnsi80a9F[u - 0x80]) : QChar(u));
    }
    return texto;
}

QString CifrarTexto(const QString &texto, quint16 clave)
{
    QByteArray bytes = TextoAAnsi(texto);
    quint16 k = clave;
    for (char &b : bytes) {
        const quint8 cifrado = static_cast<quint8>(b) ^ static_cast<quint8>(k >> 8);
        b = static_cast<char>(cifrado);
        k = SiguienteClave(k, cifrado);
    }

    QByteArray salida;
    salida.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype enGrupo = std::min<qsizetype>(3, bytes.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < enGrupo; ++j)
            v |= static_cast<quint32>(static_cast<quint8>(bytes.at(i + j))) << (8 * j);
        for (qsizetype j = 0; j <= enGrupo; ++j)
            salida.append(kAlfabeto[(v >> (6 * j)) & 63]);
    }
    return QString::fromLatin1(salida);
}

QString DescifrarTexto(const QString &texto, quint16 clave)
{
    const QByteArray entrada = TextoAAnsi(texto);
    QByteArray bytes;
    bytes.reserve(entrada.size() / 4 * 3 + 2);
    for (qsizetype i = 0; i < entrada.size(); i += 4) {
        const qsizetype enGrupo = std::min<qsizetype>(4, entrada.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < enGrupo; ++j)
            v |= static_cast<quint32>(PosicionEnAlfabeto(entrada.at(i + j))) << (6 * j);
        // A group of one character carries no whole byte: it gives none.
        for (qsizetype j = 0; j < enGrupo - 1; ++j)
            bytes.append(static_cast<char>((v >> (8 * j)) & 0xFF));
    }

    quint16 k = clave;
    for (char &b : bytes) {
        const quint8 cifrado = static_cast<quint8>(b);
        b = static_cast<char>(cifrado ^ static_cast<quint8>(k >> 8));
        k = SiguienteClave(k, cifrado);
    }
    return AnsiATexto(bytes);
}
