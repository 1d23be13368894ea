#pragma once
// The history rows of backup attempts (table backups_historico) that the
// business database could not take when the attempt ended: another station
// held an embedded database, or the server could not be reached. They wait
// in the station's config.db (table historico_copias_pendiente, the
// program's own; the web service never reads it), so that neither closing
// the program nor a crash or a kill loses them, and go to the database they
// belong to as soon as it takes them, once each.
//
// Once: a row is taken out of config.db in the same local transaction that
// writes it, which also keeps two programs of one folder from writing it
// both. A row the database already holds, field by field (a run that ended
// between the database's commit and config.db's), is not written again.

#include <QDateTime>
#include <QList>
#include <QString>

class TQorConnection;

struct TQorFilaHistoricoCopia {
    QDateTime Fecha; // whole seconds: what the database keeps
    QString Equipo, Usuario, Ruta, Fichero, Errores;
    bool Procesada = false;
};

// Writes the row into backups_historico; throws as any statement does.
void InsertarFilaHistoricoCopia(TQorConnection *conexion, const TQorFilaHistoricoCopia &fila);

class TQorHistoricoCopiasPendiente {
public:
    // `local`: the station's config.db (SQLite; opened when closed);
    // `conexion`: the business database whose rows these are. Both borrowed.
    TQorHistoricoCopiasPendiente(TQorConnection *local, TQorConnection *conexion);

    // Keeps the row; throws when config.db cannot.
    void Guardar(const TQorFilaHistoricoCopia &fila);
    // The rows waiting for this database, oldest first.
    QList<TQorFilaHistoricoCopia> Filas();
    // Writes them in order and takes each written one out; the first that
    // the database refuses throws, and it and the later ones stay. The
    // caller decides how long the database may make it wait. `escritas`
    // counts each row taken out.
    void Escribir(int *escritas = nullptr);

    // Which database a row belongs to: the profile's driver, server, port
    // and database (an embedded database's file, with its whole path).
    static QString IdentidadBaseDatos(const TQorConnection &conexion);

private:
    bool HayTabla();
    bool YaEscrita(const TQorFilaHistoricoCopia &fila);
    TQorConnection *local_;
    TQorConnection *conexion_;
    QString base_;
};
