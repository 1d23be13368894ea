#pragma once
// Pictures made for the tests and benchmarks: real small JPEG and PNG files,
// and the same files with a header that declares another size (what a
// hostile sender does: a few hundred bytes that would decode to hundreds of
// megabytes).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>

namespace ImagenesDePrueba {

// A picture of that size in the format ("JPG", "PNG", "BMP", "GIF").
inline QByteArray Imagen(int ancho, int alto, const char *formato = "JPG")
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, formato);
    return bytes;
}

// A small JPEG whose frame header (SOF0) declares ancho × alto.
inline QByteArray JpegQueDeclara(int ancho, int alto)
{
    QByteArray bytes = Imagen(16, 16, "JPG");
    // FF C0, length (2), precision (1), height (2), width (2).
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(alto >> 8);
    bytes[sof + 6] = char(alto & 0xFF);
    bytes[sof + 7] = char(ancho >> 8);
    bytes[sof + 8] = char(ancho & 0xFF);
    return bytes;
}

inline quint32 Crc32(const char *datos, qsizetype tamano)
{
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < tamano; ++i) {
        crc ^= uchar(datos[i]);
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose IHDR declares ancho × alto (its CRC made again, so that
// the header reads as sound).
inline QByteArray PngQueDeclara(int ancho, int alto)
{
    QByteArray bytes = Imagen(16, 16, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4) ...
    const auto escribir = [&](qsizetype en, quint32 valor) {
        for (int i = 0; i < 4; ++i)
            bytes[en + i] = char((valor >> (24 - 8 * i)) & 0xFF);
    };
    escribir(16, quint32(ancho));
    escribir(20, quint32(alto));
    escribir(29, Crc32(bytes.constData() + 12, 17));
    return bytes;
}

// Bytes that are no picture: random, of that size.
inline QByteArray NoImagen(qsizetype tamano)
{
    QByteArray bytes(tamano, Qt::Uninitialized);
    QRandomGenerator azar(57);
    for (qsizetype i = 0; i < tamano; ++i)
        bytes[i] = char(azar.bounded(256));
    // Never by chance the first bytes of a picture.
    bytes[0] = 'x';
    return bytes;
}

} // namespace ImagenesDePrueba
