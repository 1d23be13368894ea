/*
 * Gives a record list's grid its model and columns, and keeps the view's selected row in step with
 * the memory table's current row. TQorModeloListado draws the mark column as a centred check box.
 * ConfigurarGridListado sets single-row selection with no editing and applies the column list
 * through AplicarColumnas, then applies it again after each model reset. It also connects the two
 * directions of row movement through a shared flag. ColumnaDeGrid maps a logical column back to
 * the name of the table's column.
 */
#include "QorGridListado.h"

#include "QorMemTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

TQorModeloListado::TQorModeloListado(TQorMemTable *tabla, const QString &columnaMarca, QObject *parent)
    : TQorModeloMemTable(tabla, parent), columnaMarca_(columnaMarca)
{
}

int TQorModeloListado::ColumnaMarca() const
{
    // The result is also -1 when the name is empty or no table is set, so data() then never
    // matches the column of a valid index.
    return Tabla() && !columnaMarca_.isEmpty() ? Tabla()->IndiceColumna(columnaMarca_) : -1;
}

QVariant TQorModeloListado::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != ColumnaMarca())
        return TQorModeloMemTable::data(index, role);
    switch (role) {
    case Qt::DisplayRole: return {};
    case Qt::CheckStateRole:
        // Only exactly 1 is checked; a mark of 0 or 2 shows unchecked. DisplayRole is empty so
        // that the number is not drawn over the box.
        return TQorModeloMemTable::data(index, Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return TQorModeloMemTable::data(index, role);
    }
}

namespace {

void AplicarColumnas(QTableView *grid, TQorModeloMemTable *modelo, const QVector<TQorColumnaGrid> &columnas)
{
    TQorMemTable *tabla = modelo->Tabla();
    if (!tabla)
        return;
    QHeaderView *cabecera = grid->horizontalHeader();
    // Every column is hidden first; only listed columns that have a title are shown again.
    for (int c = 0; c < modelo->columnCount(); ++c)
        grid->setColumnHidden(c, true);
    // Each listed column found in the table takes the next visual position, whether shown or not;
    // unknown names take none. For example, B titled, X unknown, A untitled and C titled gives the
    // visual order B, A (hidden), C, followed by the unlisted columns.
    int posicion = 0;
    for (const TQorColumnaGrid &columna : columnas) {
        const int logica = tabla->IndiceColumna(columna.Columna);
        if (logica < 0 || logica >= modelo->columnCount())
            continue;
        if (!columna.Titulo.isEmpty()) {
            modelo->AsignarTitulo(columna.Columna, columna.Titulo);
            grid->setColumnHidden(logica, false);
        }
        const int visual = cabecera->visualIndex(logica);
        if (visual != posicion)
            cabecera->moveSection(visual, posicion);
        ++posicion;
    }
}

} // namespace

void ConfigurarGridListado(QTableView *grid, TQorModeloMemTable *modelo, const QVector<TQorColumnaGrid> &columnas)
{
    grid->setModel(modelo);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    AplicarColumnas(grid, modelo, columnas);

    QPointer<QTableView> vista(grid);
    // The columns are reapplied after every reset so that the chosen columns and order survive a
    // reload; the QPointer skips a view that has been destroyed.
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grid, [vista, modelo, columnas] {
        if (vista)
            AplicarColumnas(vista, modelo, columnas);
    });

    // The view's row and the table's current row follow each other.
    auto moviendo = std::make_shared<bool>(false);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [modelo, moviendo](const QModelIndex &actual) {
                         TQorMemTable *tabla = modelo->Tabla();
                         if (*moviendo || !actual.isValid() || !tabla || !tabla->Active())
                             return;
                         // RecNo counts from 1 and view rows count from 0, so view row 0 is record
                         // 1.
                         if (tabla->RecNo() == actual.row() + 1)
                             return;
                         *moviendo = true;
                         tabla->SetRecNo(actual.row() + 1);
                         *moviendo = false;
                     });
    QObject::connect(modelo, &TQorModeloMemTable::FilaActualCambiada, grid, [vista, modelo, moviendo](int fila) {
        if (*moviendo || !vista || fila < 0 || fila >= modelo->rowCount())
            return;
        *moviendo = true;
        // The current column is kept. Without one, the first visible column is used, and column 0
        // when all columns are hidden.
        int columna = vista->currentIndex().isValid() ? vista->currentIndex().column() : -1;
        for (int c = 0; columna < 0 && c < modelo->columnCount(); ++c)
            if (!vista->isColumnHidden(c))
                columna = c;
        vista->setCurrentIndex(modelo->index(fila, columna < 0 ? 0 : columna));
        *moviendo = false;
    });
}

QString ColumnaDeGrid(const QTableView *grid, int columnaLogica)
{
    const auto *modelo = qobject_cast<const TQorModeloMemTable *>(grid->model());
    // The result is empty for another kind of model, for no table, or for a column outside the
    // table's fields.
    if (!modelo || !modelo->Tabla() || columnaLogica < 0 || columnaLogica >= modelo->Tabla()->FieldCount())
        return QString();
    return modelo->Tabla()->Columna(columnaLogica).Nombre;
}
