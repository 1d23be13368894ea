#pragma once
// The program's own text cipher. It protects the stored passwords (users,
// e-mail accounts, the web-server service record), the login password before
// it is compared, and what is sent to the maker's web service. The output is
// printable (a 64-character alphabet, no padding) and must stay byte-for-byte
// what it has always been: existing databases hold such texts.
//
// Texts are handled as Windows-1252 bytes, one byte per character; a
// character the code page lacks becomes '?'.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Keys in use: passwords (users, e-mail accounts, the web-server service
// record, the web-service login) and requests to the maker's web service.
constexpr quint16 kClaveCifradoPasswords = 62574;
constexpr quint16 kClaveCifradoServicioWeb = 58437;

QString CifrarTexto(const QString &texto, quint16 clave);
// No integrity check: a wrong key or a damaged text gives other bytes, never an error.
QString DescifrarTexto(const QString &texto, quint16 clave);

// Windows-1252, the code page of the stored texts and the batch files.
QByteArray TextoAAnsi(const QString &texto);
QString AnsiATexto(const QByteArray &bytes);
