#pragma once
// Comma-separated text as RFC 4180 writes it: fields separated by commas,
// records by line ends (CRLF or LF); a field in double quotes may hold
// commas, line ends and doubled quotes (""). Blanks are part of a field.
// Used by the customer import and to read what mdb-export writes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TQorFilaCSV {
    int Linea = 0; // the line of the text the record starts on, from 1
    QStringList Campos;
};

// Every record of the text; a record of one empty field (a blank line) is
// left out. A quote left open takes the rest of the text into its field.
QList<TQorFilaCSV> LeerCSV(const QString &texto);

// The text of a file's bytes: a byte-order mark says the encoding (UTF-8,
// UTF-16); without one, UTF-8 when the bytes are valid UTF-8, else the
// Windows Western code page (1252) that spreadsheets on Windows write.
QString DecodificarTextoFichero(const QByteArray &bytes);
