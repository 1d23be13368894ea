/*
 * Encodes bytes as Base64 text broken into 76-character lines and decodes such text back, from
 * bytes or from a QString. Decoding skips line breaks and works block by block, and
 * DecodificarInicioBase64 decodes only as many leading characters as the bytes asked for. File
 * writes go through EscribirFichero, whose QSaveFile replaces the target only once the new content
 * is whole. Base64AFichero decodes the whole text first and writes only when that decoding
 * succeeded.
 */
#include "QorBase64.h"

#include "QorExcepcion.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr qsizetype kCaracteresPorLinea = 76;
}

QByteArray CodificarBase64(const QByteArray &datos)
{
    const QByteArray seguido = datos.toBase64();
    if (seguido.size() <= kCaracteresPorLinea)
        return seguido;
    QByteArray texto;
    // One "\r\n" per full line of 76; when the size is an exact multiple of 76 this reserves two
    // characters more than needed.
    texto.reserve(seguido.size() + (seguido.size() / kCaracteresPorLinea) * 2);
    // Example: 160 characters become lines of 76, 76 and 8 joined by two breaks, with none after
    // the last.
    for (qsizetype inicio = 0; inicio < seguido.size(); inicio += kCaracteresPorLinea) {
        if (inicio > 0)
            texto.append("\r\n");
        texto.append(seguido.mid(inicio, kCaracteresPorLinea));
    }
    return texto;
}

QByteArray CodificarBase64(const char *buffer, qsizetype tamano)
{
    // A null buffer or a size of zero or less gives empty text instead of building a buffer from
    // it.
    if (buffer == nullptr || tamano <= 0)
        return {};
    return CodificarBase64(QByteArray(buffer, tamano));
}

namespace {

// Both overloads give a 16-bit unit, so the template reads bytes and QChars alike; the uchar cast
// keeps bytes above 0x7F from turning negative.
char16_t Unidad(char c) { return static_cast<uchar>(c); }
char16_t Unidad(QChar c) { return c.unicode(); }

// Texts of bytes or of characters, decoded by blocks of their characters
// without line breaks: the whole text is never copied. A character outside
// Latin-1 is no Base64 (it becomes one that the decoder refuses).
template <class Texto>
QByteArray DecodificarPorBloques(const Texto &texto, bool *ok)
{
    constexpr qsizetype kBloque = 64 * 1024; // a multiple of 4: blocks decode on their own
    QByteArray salida;
    // Three bytes for every four characters, plus three for a last partial group.
    salida.reserve(texto.size() / 4 * 3 + 3);
    QByteArray bloque;
    bloque.reserve(kBloque);
    bool bien = true;
    // Decodes the gathered block, appends its bytes only when it decodes, and empties it; a
    // failure leaves salida unchanged and sets bien.
    const auto decodificar = [&](bool ultimo) {
        // Padding may only close the text.
        if (!ultimo && bloque.contains('='))
            bien = false;
        const auto r = QByteArray::fromBase64Encoding(bloque, QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            bien = false;
        else
            salida.append(r.decoded);
        bloque.resize(0);
    };
    for (const auto c : texto) {
        const char16_t u = Unidad(c);
        if (u == u'\r' || u == u'\n')
            continue;
        // A full block is flushed only when another character arrives, so the text's last block,
        // even one exactly kBloque long, is decoded as the last and may hold padding.
        if (bloque.size() == kBloque) {
            decodificar(false);
            if (!bien)
                break;
        }
        // '!' is outside the Base64 alphabet, so the strict decoder refuses any block holding a
        // character above 0xFF.
        bloque.append(u <= 0xFF ? static_cast<char>(u) : '!');
    }
    // After a failure the remaining block is not decoded, and the result is empty bytes.
    if (bien)
        decodificar(true);
    if (ok)
        *ok = bien;
    return bien ? salida : QByteArray();
}

} // namespace

bool EscribirFichero(const QByteArray &datos, const QString &ruta)
{
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return false;
    if (fichero.write(datos) != datos.size()) {
        // Discards the temporary file, so the old target stays as it was.
        fichero.cancelWriting();
        return false;
    }
    // commit moves the written file over the target; on false the old file remains.
    return fichero.commit() && QFile::exists(ruta);
}

qsizetype CaracteresBase64(QByteArrayView texto) { return texto.size() - texto.count('\r') - texto.count('\n'); }

QByteArray DecodificarBase64(const QByteArray &texto, bool *ok) { return DecodificarPorBloques(texto, ok); }

QByteArray DecodificarBase64(QStringView texto, bool *ok) { return DecodificarPorBloques(texto, ok); }

QByteArray DecodificarInicioBase64(QByteArrayView texto, qsizetype bytes)
{
    // Whole groups of 4 characters, 3 bytes each.
    const qsizetype caracteres = (bytes + 2) / 3 * 4;
    QByteArray inicio;
    inicio.reserve(caracteres);
    // Stops once enough characters are gathered, so a long text is never read whole. Example:
    // bytes 8 gives (8+2)/3*4 = 12 characters, which decode to 9 bytes, cut to 8.
    for (qsizetype i = 0; i < texto.size() && inicio.size() < caracteres; ++i)
        if (texto[i] != '\r' && texto[i] != '\n')
            inicio.append(texto[i]);
    const auto r = QByteArray::fromBase64Encoding(inicio, QByteArray::AbortOnBase64DecodingErrors);
    return r ? r.decoded.left(bytes) : QByteArray();
}

QByteArray FicheroABase64(const QString &ruta)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        throw EQorExcepcion(QStringLiteral("No se ha podido leer el archivo %1: %2").arg(ruta, fichero.errorString()));
    return CodificarBase64(fichero.readAll());
}

bool Base64AFichero(const QByteArray &texto, const QString &ruta)
{
    bool ok = false;
    const QByteArray datos = DecodificarBase64(texto, &ok);
    // The file is written only when the whole text decoded.
    return ok && EscribirFichero(datos, ruta);
}

bool Base64AFichero(QStringView texto, const QString &ruta)
{
    bool ok = false;
    const QByteArray datos = DecodificarBase64(texto, &ok);
    return ok && EscribirFichero(datos, ruta);
}
