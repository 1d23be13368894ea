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

// A folder whose disk has no room left (less than a megabyte free): SQLite
// cannot even make beside a database there the -shm file it needs to read
// it, and fails with "disk I/O error".
bool CarpetaSinEspacio(const QString &carpeta);
// What the user reads then: the folder, and what to do.
QString TextoCarpetaLocalLlena(const QString &carpeta);

// Opens config.db (after PrepararConexionConfig). When it cannot be read
// because its folder's disk is full, it is opened again read-only, as it
// stands (the profiles can be read; nothing can be written), and the
// result is true; false when it opened as usual. Throws EQorExcepcion when
// it cannot be opened either way.
bool AbrirConexionConfig(TQorConnection &config);
// Whether config was opened read-only that way.
bool ConexionConfigSoloLectura(const TQorConnection &config);
