#pragma once
// The grid of a record list (customers, suppliers...): a QTableView over the
// list's rows that shows the chosen columns in the chosen order with their
// titles, the integer mark column as a check box, and keeps the view's row
// and the table's current row together (a click moves the current row; a
// query or a search that moves the current row moves the view).

#include "QorMemTable.h"
#include "QorModeloMemTable.h"

#include <QString>
#include <QVector>

class QTableView;

// Rows of a memory table; the named integer column shows a check box
// (ticked for 1) instead of its number.
class TQorModeloListado : public TQorModeloMemTable {
    Q_OBJECT
public:
    TQorModeloListado(TQorMemTable *tabla, const QString &columnaMarca, QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The column of the mark; -1 when the table has none.
    int ColumnaMarca() const;

private:
    QString columnaMarca_;
};

struct TQorColumnaGrid {
    QString Columna;   // the table's column
    QString Titulo;    // "" keeps the column but hides it
};

// Puts the model in the view and shows only these columns, in this order;
// the rest are hidden. Kept after every reload of the rows.
void ConfigurarGridListado(QTableView *grid, TQorModeloMemTable *modelo, const QVector<TQorColumnaGrid> &columnas);

// The column of the table at a view column (its name), or "" when none.
QString ColumnaDeGrid(const QTableView *grid, int columnaLogica);
