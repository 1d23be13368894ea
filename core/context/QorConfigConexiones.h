#pragma once
// Connection profiles: the local config.db with its table `conexiones`, the
// scramble of profile passwords and the parameter lines a profile gives a
// connection. config.db is shared with the web-service module, so its layout
// and the scramble must stay as they are. The desktop program also keeps
// there the backup history rows waiting for their database
// (output/QorHistoricoCopiasPendiente.h), which the web service never reads.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TQorConnection;

// Seed the profile passwords are scrambled with.
constexpr quint32 kSemillaPasswordConexion = 74529630;

// The exact statement the table is created with when config.db lacks it.
extern const QString kSentenciaCrearTablaConexiones;

// One algorithm under two names: scrambling the result again gives the input
// back. One output character (code 0..255) per input character; a character
// above code 255 keeps only its low byte (see PasswordConexionRepresentable).
QString CifrarPasswordConexion(const QString &texto, quint32 semilla);
QString DescifrarPasswordConexion(const QString &texto, quint32 semilla);

// False when a character is above code 255: such a password cannot be stored
// in a profile and callers refuse it (kMensajePasswordConexionNoRepresentable).
bool PasswordConexionRepresentable(const QString &password);
extern const QString kMensajePasswordConexionNoRepresentable;

// The name=value lines a profile gives its connection, in this order:
// Database, [Server,] User_Name, [Password,] Port, DriverID. "Password=" only
// for a non-empty password. A profile whose dialect keeps the database in a
// file (SQLite: db + ".db", TQorDialecto::ArchivoDeBaseDatos) names that file
// in the current folder and has no server line.
QStringList ParametrosConexionDePerfil(const QString &driver, const QString &db, const QString &server,
                                       const QString &usuario, const QString &passwordPlano, const QString &puerto);

// Points `config` at rutaLocal + "config.db" (SQLite). Before each connect the
// file is created when missing, readable by its owner only; after connecting,
// the table `conexiones` is created when missing and the file mode is made
// 0600 (it holds database passwords).
void PrepararConexionConfig(TQorConnection &config, const QString &rutaLocal);
