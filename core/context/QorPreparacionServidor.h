#pragma once
// A business database on a MariaDB/MySQL server, made ready for the program:
// the connection profile is written (or rewritten) in the local config.db,
// the missing tables, indexes and the comofloat() function are created, and,
// only on a database that holds no data yet, the first rows of a new firm
// (the same ones the embedded first start writes) with the user "admin".
//
// The program's start, and each login try after it, use
// MensajeBaseDatosNoPreparada to tell the user, in plain words, that a
// profile's database has not been prepared, or lacks a table or the function
// the program needs (a copy restored without it), and the command that adds
// what is missing.

#include <QString>
#include <QStringList>

#include <functional>

class TQorConnection;
class TQorParametros;

// The program that prepares a server database (built next to corvena).
inline const QString kProgramaPrepararServidor = QStringLiteral("corvena-preparar-servidor");
// The profile id the web-service module reads.
inline const QString kPerfilServicioWeb = QStringLiteral("WEBSERVICE");

struct TQorPerfilServidor {
    QString Id;        // profile id
    QString Servidor;  // host
    int Puerto = 3306;
    QString BaseDatos; // the database, which must exist on the server
    QString Usuario;
    QString Password;  // in the clear here; the profile stores it scrambled
};

struct TQorPreparacionServidor {
    QString Error;                 // not empty: the preparation stopped (see the steps)
    QStringList PerfilesEscritos;  // ids written to config.db
    int SentenciasEsquema = 0;     // statements that created missing tables, indexes...
    bool RegistrosIniciales = false; // the first rows and the user admin were written
};

// Empty when the profile can be stored; else the reason, in Spanish.
QString ValidarPerfilServidor(const TQorPerfilServidor &perfil);

// The steps, in order: check the profile; connect with the lines the profile
// gives (ParametrosConexionDePerfil); write the profile under each id of
// `ids` (the same data; rows with the same id, whatever its case, are
// replaced) in carpeta/config.db; create what the database lacks; when
// none of kTablasRegistrosIniciales has a row, ask `passwordAdmin` (called
// only then; empty refuses) and write the first rows in one transaction,
// with the system folders under `carpeta`. A failed step stops the rest:
// nothing is written to config.db unless the connection opened.
TQorPreparacionServidor PrepararBaseDatosServidor(const QString &carpeta, const TQorPerfilServidor &perfil,
                                                  const QStringList &ids,
                                                  const std::function<QString()> &passwordAdmin);

// What the open database lacks of what the program needs. On a server, every
// table of the program's schema and the stored function comofloat():
// corvena-preparar-servidor adds them. An embedded database is checked for
// the start tables only: its functions come with each connection, and an old
// one may lack later tables until the program's updates bring them.
struct TQorFaltasBaseDatos {
    QStringList Tablas;     // the start tables first
    QStringList Funciones;
    bool SinTablas = false; // the database has no table at all
    bool Completa() const { return Tablas.isEmpty() && Funciones.isEmpty(); }
};
TQorFaltasBaseDatos LoQueFaltaEnBaseDatos(TQorConnection *conexion);

// Empty when the context's open main database has what the program needs
// (LoQueFaltaEnBaseDatos); otherwise what to tell the user: the database of
// the profile is not prepared, what it lacks, and the command that adds it,
// with the profile's values (never its password). An embedded database file
// that holds tables but lacks a start table is a damaged or foreign file,
// not an unprepared one; so is one that cannot be read whole, and one
// without any table (the program never leaves one; its copies may be kept
// where only its lost tables said): the message says where its data is,
// where its copies are or, when the backups folder is not known, the
// command that finds them, and how to put back a checked copy in its place
// (shell steps that stop at a copy missing, empty, damaged or not the
// program's, copy it beside the file in use and compare it before moving
// anything, set the file in use aside in a new folder each run and always
// say where it is), never to prepare a new folder (an empty company).
// Folders earlier restores set aside are named.
// `carpetaProgramas` is where the preparation programs are; empty: their
// bare names. Throws EQorExcepcion when the database cannot be asked (a
// server out of reach).
QString MensajeBaseDatosNoPreparada(TQorParametros &parametros, const QString &carpetaProgramas);

// The message above for a damaged embedded database file, when `error` (an
// exception's text met while the start read the database) says the file
// cannot be read whole (TQorDialecto::TextoBaseDanada); empty otherwise.
QString MensajeBaseDatosDanada(const TQorParametros &parametros, const QString &error);
