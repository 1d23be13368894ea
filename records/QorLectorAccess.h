#pragma once
// Reading the tables of another program's database. The imports see only
// IQorLectorTablas; TQorLectorAccess reads an Access file (.mdb, .accdb)
// with the mdbtools programs (Debian package `mdbtools`): `mdb-tables -1`
// lists the tables and `mdb-export` writes a table as comma-separated text.
// Both run through QProcess with an argument list (no shell), the file by
// its absolute path and "--" before the names, so a name is never read as
// an option. mdbtools converts the text to UTF-8 from the file's own code
// page, which the reader takes from the file's header (Jet 3 files keep text
// in that code page; Jet 4 and later in Unicode).

#include "QorTextoCSV.h"

#include <QString>
#include <QStringList>

// One table read whole: its column names and its rows (Linea: the row's
// place in the table, from 1).
struct TQorTablaOrigen {
    QString Nombre;
    QStringList Columnas;
    QList<TQorFilaCSV> Filas;

    // The column's place (its name compared without regard to case), or -1.
    int Columna(const QString &nombre) const;
};

class IQorLectorTablas {
public:
    virtual ~IQorLectorTablas() = default;
    // The names of the tables; raises EQorExcepcion when the source cannot be read.
    virtual QStringList Tablas() = 0;
    // The table whole; raises EQorExcepcion when it cannot be read.
    virtual TQorTablaOrigen LeerTabla(const QString &tabla) = 0;
};

class TQorLectorAccess : public IQorLectorTablas {
public:
    explicit TQorLectorAccess(const QString &fichero);

    QStringList Tablas() override;
    TQorTablaOrigen LeerTabla(const QString &tabla) override;

    // The header of an Access file: its Jet version (0: Jet 3, 1: Jet 4, 2 and
    // above: later Access) and its code page (0 when the file has none).
    struct TCabecera {
        bool Valida = false;
        int Version = -1;
        int PaginaCodigos = 0;
    };
    static TCabecera LeerCabecera(const QString &fichero);
    // The variables mdbtools reads to convert the file's text: UTF-8 out, and
    // the code page of a Jet 3 file in.
    static QStringList EntornoConversion(const TCabecera &cabecera);

private:
    QString Ejecutar(const QString &programa, const QStringList &argumentos);

    QString fichero_;
    TCabecera cabecera_;
};
