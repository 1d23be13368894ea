#pragma once
// First start of the embedded default: a local folder without config.db gets
// one with profile "1" pointing at the SQLite database corvena.db in that
// folder, the business database with the rows a new firm needs to start
// working (company, tax with its rates, warehouse, series, payment methods,
// system folders) and the user "admin". A folder that already has a
// config.db is left exactly as it is.

#include <QString>
#include <QStringList>

class TQorConnection;

struct TQorPreparacionCarpeta {
    bool Creada = false; // false: the folder already had a config.db
    QString Error;       // not empty when the set-up failed (nothing is left half-made)
};

TQorPreparacionCarpeta PrepararCarpetaLocal(const QString &carpeta, const QString &passwordAdmin);

// The first rows of a new business database (shared by the embedded first
// start and the preparation of a server database), written on an open
// connection whose tables exist; the caller holds the transaction. The
// system folders are made under `carpeta`. Throws EQorExcepcion on failure.
void CrearRegistrosIniciales(TQorConnection &conexion, const QString &carpeta, const QString &passwordAdmin);

// The tables CrearRegistrosIniciales writes to: a database with a row in any
// of them already holds data and never gets the first rows.
extern const QStringList kTablasRegistrosIniciales;
