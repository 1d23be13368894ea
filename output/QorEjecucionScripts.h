#pragma once
// TQorEjecucionScripts: runs the schema scripts of an update a table at a
// time, each table whole or not at all, and stops at the first failure.
// MySQL commits every schema statement on its own, so a table's column
// changes go in one ALTER TABLE; SQLite changes its schema inside a
// transaction, so a table's scripts run in one.

#include "QorTrabajoActualizacion.h"

#include <QList>
#include <QString>

class TQorConnection;

struct TQorDatosScript {
    bool Ejecutado = false;
    QString Errores;
    QString Script;
    QString Tabla; // the table it changes: a table's scripts run all or none
    // After this script (the copy of a rebuilt table) the new table must
    // hold as many rows as this one before anything is dropped.
    QString TablaOrigenCopia;
};

class TQorEjecucionScripts {
public:
    // Both borrowed for the run.
    TQorEjecucionScripts(TQorConnection &conexion, TQorTrabajoActualizacion &trabajo) : conexion_(conexion), trabajo_(trabajo) {}

    // Runs the scripts, kept side by side per table, and marks each as run
    // or with its error.
    void EjecutarScripts(QList<TQorDatosScript> &scripts);

private:
    QString Citar(const QString &nombre) const;

    TQorConnection &conexion_;
    TQorTrabajoActualizacion &trabajo_;
};
