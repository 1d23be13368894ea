#pragma once
// TQorMarcasListado: the user's marks of a list (its "Sel." column), kept by
// the row's key through every change of the rows from the database.
//
// The marks are the user's selection for the actions on marked rows; the
// database never holds them. The list reads them from its rows before a
// change (Leer) and puts them back after it (Poner): a row read again, or
// loaded again by a new query, is marked as the user left it, and a row that
// a filter took away keeps its mark for when it comes back. Only the end of
// an action on the marked rows drops them (Olvidar).
//
// Both walk every row the table holds, so the table must be unfiltered.

#include <QSet>
#include <QString>
#include <QVector>

class TQorMemTable;

class TQorMarcasListado {
public:
    // The rows' mark column (1: marked); "" when the list has none.
    QString Columna = QStringLiteral("seleccionado");
    // The column(s) that tell one row from another, "a; b": the id, or the
    // kind and the id where rows of several tables share one list.
    QString ColumnasClave = QStringLiteral("id");

    // The marks the rows show are remembered (and the rows unmarked forgotten).
    void Leer(const TQorMemTable &filas);
    // Each row takes the mark remembered for its key; the others none.
    void Poner(TQorMemTable &filas);
    // Nothing stays marked: neither the rows held nor the ones remembered.
    void Olvidar(TQorMemTable &filas);

private:
    struct Posiciones {
        int Marca = -1;
        QVector<int> Clave;
        bool Validas() const { return Marca >= 0 && !Clave.isEmpty(); }
    };
    Posiciones PosicionesEn(const TQorMemTable &filas) const;
    static QString Clave(const TQorMemTable &filas, int fila, const QVector<int> &columnas);
    static bool Marcada(const TQorMemTable &filas, int fila, int columna);
    // Sets the mark of the rows at those view positions.
    static void Marcar(TQorMemTable &filas, const QVector<int> &posiciones, int columna, int valor);

    QSet<QString> marcadas_;
    // The rows show what is remembered. Not so between Leer and Poner (a
    // change that failed half-way leaves the database's marks on its rows):
    // then reading only adds marks, never forgets one.
    bool filasAlDia_ = true;
};
