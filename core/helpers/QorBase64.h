#pragma once
// Base64 text of byte buffers and files. Pictures travel this way to the
// maker's support service and to the online shop, and come back this way.
//
// The text uses the standard alphabet with "=" padding and a line break
// ("\r\n") after every 76 characters (none after the last line).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

QByteArray CodificarBase64(const QByteArray &datos);
QByteArray CodificarBase64(const char *buffer, qsizetype tamano);

// The characters of a Base64 text its decoder reads: all but its line breaks.
qsizetype CaracteresBase64(QByteArrayView texto);

// Line breaks are ignored. A text that is not Base64 gives empty bytes and,
// when asked, ok = false. Decoded in blocks: a picture of megabytes costs its
// bytes, not another copy of its text (and, from a QString, no Latin-1 copy).
QByteArray DecodificarBase64(const QByteArray &texto, bool *ok = nullptr);
QByteArray DecodificarBase64(QStringView texto, bool *ok = nullptr);

// The first `bytes` bytes the text stands for (fewer when it is shorter),
// from its first characters only: what a file starts with, told before the
// rest is decoded. Empty when those characters are no Base64.
QByteArray DecodificarInicioBase64(QByteArrayView texto, qsizetype bytes);

// Throws EQorExcepcion when the file cannot be read.
QByteArray FicheroABase64(const QString &ruta);

// Replaces the file with the decoded bytes. The old file stays untouched when
// the text is not Base64 or the new one cannot be written, and the result is
// then false.
bool Base64AFichero(const QByteArray &texto, const QString &ruta);
bool Base64AFichero(QStringView texto, const QString &ruta);

// Writes the bytes aside and moves them over the old file only once the new
// one is whole; false (the old file untouched) when it cannot be written.
bool EscribirFichero(const QByteArray &datos, const QString &ruta);
