#pragma once
// The storage of a TQorMemTable: its columns and its rows' cells.
//
// Rows are kept column by column: one typed vector per column (integers,
// Booleans, dates and date-times as whole numbers, floats as doubles, texts
// as QString) and a null mark per cell. A row is a slot number; a deleted
// row keeps its slot (cleared) until the rows are emptied, so a bookmark
// never points at another row, and every emptying starts a new generation.
//
// Everything else reads and writes cells through this class only (the order,
// the filter, the loads), so how a cell is held can change here alone.

#include "QorCampos.h"
#include "QorTramos.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

class QSqlField;
class TQorFilaLeida;

struct TQorColumnaMem {
    QString Nombre;
    TQorTipoCampo Tipo = TQorTipoCampo::wvString;
    int Tamanyo = 0;          // length of a text column; 0 = unlimited
    bool Requerida = false;   // the column is saved (it is not enforced on post)
    int Decimales = 2;        // decimals a number column is saved with (two, or its scale when more)
};

// How a column keeps its cells.
enum class TQorClaseCelda { Entero, Real, Texto };
TQorClaseCelda ClaseCeldaDe(TQorTipoCampo tipo);

class TQorAlmacenMemTable {
public:
    TQorAlmacenMemTable() = default;
    TQorAlmacenMemTable(const TQorAlmacenMemTable &) = delete;
    TQorAlmacenMemTable &operator=(const TQorAlmacenMemTable &) = delete;

    // --- columns (changing them drops the rows) --------------------------------
    // Throws EQorExcepcion for a blank or repeated name (any letter case) and
    // for a type without memory column.
    void ComprobarColumnaNueva(const QString &nombre, TQorTipoCampo tipo) const;
    void AnyadirColumna(const QString &nombre, TQorTipoCampo tipo, int tamanyo, bool requerida, int decimales = 2);
    void BorrarColumnas();
    int NumColumnas() const { return static_cast<int>(definicion_.size()); }
    const TQorColumnaMem &Columna(int c) const { return definicion_[c]; }
    int IndiceColumna(const QString &nombre) const;   // -1 when there is none
    TQorClaseCelda Clase(int c) const { return celdas_[c].clase; }
    // The column type for a column of a query's result.
    static TQorTipoCampo TipoDeCampoSql(const QSqlField &campo);

    // --- rows ------------------------------------------------------------------
    int Filas() const { return filas_; }   // slots, deleted ones included
    bool Viva(int fila) const { return fila >= 0 && fila < Filas() && vivas_[fila]; }
    qint64 Generacion() const { return generacion_; }
    int NuevaFila();   // every cell null, or as written into its slot (Hueco)
    // The slot the next NuevaFila takes: a load writes a row there before
    // the row exists; VaciarHueco puts every cell back to null when the row
    // is given up.
    int Hueco();
    void VaciarHueco();
    void LiberarFila(int fila);
    void Vaciar();
    void Reservar(size_t filasNuevas);

    // --- cells -----------------------------------------------------------------
    bool Nula(int c, int fila) const { return celdas_[c].nulos[fila] != 0; }
    // Integer, Boolean (0/1), date and date-time (ms of the day count) cells.
    qint64 Entero(int c, int fila) const { return celdas_[c].enteros[fila]; }
    double Real(int c, int fila) const { return celdas_[c].reales[fila]; }
    const QString &Texto(int c, int fila) const { return celdas_[c].textos[fila]; }   // a null text is empty
    QVariant Leer(int c, int fila) const;
    // The value as the column keeps it, or null. A value that does not
    // convert throws EQorExcepcion; an empty text is null outside text
    // columns, and so is the zero date; a text longer than the column is cut.
    QVariant Convertir(int c, const QVariant &valor) const;
    void Escribir(int c, int fila, const QVariant &convertido);   // the value from Convertir
    // Column `i` of a row read from the database, converted as Convertir
    // does (and refused as it refuses); numbers and texts of the column's
    // own kind go in without a QVariant.
    void EscribirLeido(int c, int fila, const TQorFilaLeida &leida, int i);
    // A cell of another storage, column of the same type (a text taken
    // over is left empty there).
    void CopiarCelda(int c, int fila, const TQorAlmacenMemTable &de, int cDe, int filaDe);
    void TomarCelda(int c, int fila, TQorAlmacenMemTable &de, int filaDe);
    // A text equal to `anterior` shares its copy (lists repeat many values);
    // else it becomes the new `anterior`.
    void CompartirTexto(int c, int fila, QString &anterior);

    // --- order and search ------------------------------------------------------
    // Nulls first; texts as a person reads them (accents beside their
    // letter, case ignored).
    int Comparar(int c, int a, int b) const
    {
        const bool na = Nula(c, a), nb = Nula(c, b);
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        switch (celdas_[c].clase) {
        case TQorClaseCelda::Entero: return Tres(Entero(c, a), Entero(c, b));
        case TQorClaseCelda::Real: return Tres(Real(c, a), Real(c, b));
        case TQorClaseCelda::Texto: break;
        }
        return CompararTextos(Texto(c, a), Texto(c, b));
    }
    // The collation key of every slot of a text column, for a sort that
    // compares many times.
    std::vector<QCollatorSortKey> ClavesDeOrden(int c) const;
    static int CompararTextos(const QString &a, const QString &b);
    template <typename T>
    static int Tres(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

    // A value sought in a column, as the column keeps it.
    struct Buscado {
        int columna = -1;
        bool nulo = true;
        qint64 entero = 0;
        double real = 0;
        QString texto;
    };
    // False when the value cannot be in the column (another type).
    bool PrepararBuscado(int c, const QVariant &valor, Buscado &buscado) const;
    bool Coincide(int fila, const Buscado &buscado) const;

private:
    struct Celdas {
        TQorClaseCelda clase = TQorClaseCelda::Entero;   // only the vector of its class is filled
        TQorTramos<qint64> enteros;
        TQorTramos<double> reales;
        TQorTramos<QString> textos;
        TQorTramos<char> nulos;
    };

    std::vector<TQorColumnaMem> definicion_;
    QHash<QString, int> indicePorNombre_;   // lower-case name -> column
    std::vector<Celdas> celdas_;
    // Slots are made a block at a time (a row of a big load then costs one
    // write per cell, not a growth per column); those past filas_ stay
    // unused, every cell null, until NuevaFila hands them out.
    void AsignarBloque();
    TQorTramos<char> vivas_;
    int filas_ = 0;
    qint64 generacion_ = 0;
};
