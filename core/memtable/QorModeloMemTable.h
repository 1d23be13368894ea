#pragma once
// Item model over a TQorMemTable, so that a QTableView shows its rows (the
// ones its filter lets through, in its index order) and follows every
// insert, change, removal, re-filter and re-sort. One column per table column;
// titles default to the column names.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

class TQorMemTable;

class TQorModeloMemTable : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TQorModeloMemTable(TQorMemTable *tabla, QObject *parent = nullptr);

    TQorMemTable *Tabla() const { return tabla_; }
    // Title of a column by its name; false when the table has no such column.
    bool AsignarTitulo(const QString &columna, const QString &titulo);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The view row of the table's current row (-1 when it has none).
    int FilaActual() const;

protected:
    // While set, a table that is walked and put back with the same rows and
    // columns is announced as a layout change, not a reset: a view keeps the
    // editor it has open (a cell being committed while the table's owner
    // recomputes), and the table's current row moving meanwhile does not
    // move the view's cursor. Rows that came or went still reset the views.
    bool ConservarEditores = false;

signals:
    // The table's current row moved (or a reset ended): views may follow it.
    void FilaActualCambiada(int fila);

private:
    QPointer<TQorMemTable> tabla_;
    QHash<QString, QString> titulos_;   // by lower-case column name: they survive a redefinition
    bool reiniciando_ = false;
    bool reinicioSuave_ = false;
    int filasAntes_ = 0;
    int columnas_ = 0;
};
