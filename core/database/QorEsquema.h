#pragma once
// The business database's definition: one file per table under schema/
// (compiled in as resources; tables of one shape take it from
// schema/formas/, see schema/README.md), from which the CREATE statements
// for MySQL and SQLite are generated. CrearTablasQueFaltan brings an open database up to
// the definition: missing tables, columns, indexes, triggers and the
// comofloat() function.

#include <QList>
#include <QString>
#include <QStringList>

class TQorConnection;
class TQorDialecto;

struct TQorColumnaEsquema {
    QString Nombre;
    QString Tipo;          // entero, entero_grande, texto, memo, decimal, real, fecha, fechahora, hora, binario, marca_actualizacion,
                           // doble, logico (only columns the update service sends)
    int Tamanyo = 0;       // texto(n); decimal(precision, escala)
    int Escala = 0;
    bool Autoincremento = false; // the table's key
    bool TieneDefecto = false;
    QString Defecto;       // as written in the definition ('texto' or a number)
};

// Whether a number fits a decimal(precision, escala) column: rounded to its
// scale, as the column keeps it, it has at most precision - escala whole
// digits, either sign (±9999999999999.99 for decimal(15,2)). Past that a
// strict server refuses the statement, a lenient one clips the number and
// SQLite keeps it whole: a save checks its numbers with this first.
bool CabeEnDecimal(double valor, int precision, int escala);

struct TQorIndiceEsquema {
    QStringList Columnas;
    bool Unico = false;
    // "unico: a,b donde <condición>": unique only among the rows that meet
    // the condition. Only SQLite can hold such an index; MySQL goes without.
    QString Condicion;
    QString Nombre(const QString &tabla) const;
};

struct TQorTablaEsquema {
    QString Nombre;
    QList<TQorColumnaEsquema> Columnas;
    QList<TQorIndiceEsquema> Indices;
    const TQorColumnaEsquema *Columna(const QString &nombre) const;
};

class TQorEsquema {
public:
    // The definition compiled into the program.
    static const TQorEsquema &Principal();
    // Parses definition texts (file name, text): "*.tabla" tables in the order
    // given, "*.forma" the shapes they take. Throws EQorExcepcion naming the
    // file and line on a mistake.
    static TQorEsquema DesdeTextos(const QList<QPair<QString, QString>> &archivos);

    QList<TQorTablaEsquema> Tablas;
    const TQorTablaEsquema *Tabla(const QString &nombre) const;
    // The shapes the tables take (a shape's name in its Nombre), for code
    // that works on every table of one shape.
    QList<TQorTablaEsquema> Formas;
    const TQorTablaEsquema *Forma(const QString &nombre) const;

    // The statements in the database's own dialect.
    static QString SentenciaCrearTabla(const TQorTablaEsquema &tabla, const TQorDialecto &dialecto);
    static QString DefinicionColumna(const TQorColumnaEsquema &columna, const TQorDialecto &dialecto, bool enAlter);
};

// The names of the tables of the connection's database, read through
// TQorQuery: a connection the server dropped (idle time-out, restart, KILL)
// is opened again, never read as a database without tables. Throws
// EQorExcepcion when the database cannot be asked (a server out of reach).
QStringList TablasDeBaseDatos(TQorConnection *conexion);

// Creates what is missing on an open connection; with a list, only those
// tables. Returns how many statements it ran (0 when nothing was missing).
// Throws EQorExcepcion when a statement fails.
int CrearTablasQueFaltan(TQorConnection *conexion, const QStringList &tablas = {},
                         const TQorEsquema &esquema = TQorEsquema::Principal());
