/*
 * Gives a memory table's grid model per-column editing. Editable records which column indices take
 * typing and with which key filter. flags marks only those cells editable while editing is
 * allowed. setData writes a typed text to the matching row through the table's Edit, field value
 * and Post, and cancels on any exception. The delegate builds each cell's QLineEdit with its
 * column's filter, and MostrarColumnas hides every column, then shows and orders the named ones.
 */
#include "QorModeloEditable.h"

#include "QorExcepcion.h"
#include "QorMemTable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

TQorModeloEditable::TQorModeloEditable(TQorMemTable *tabla, QObject *parent) : TQorModeloMemTable(tabla, parent) {}

void TQorModeloEditable::Editable(const QString &columna, TQorFiltroTecla filtro)
{
    // A name the table does not know gives a negative index and is ignored, so no column becomes
    // editable through it.
    const int indice = Tabla()->IndiceColumna(columna);
    if (indice >= 0)
        filtros_.insert(indice, filtro);
}

Qt::ItemFlags TQorModeloEditable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = TQorModeloMemTable::flags(index);
    // Both conditions are needed: a column with a filter stops taking typing while
    // PermitirEdicion(false) holds, and the flag is cleared explicitly so the base's flags cannot
    // leave it on.
    if (permitir_ && filtros_.contains(index.column()))
        f |= Qt::ItemIsEditable;
    else
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant TQorModeloEditable::data(const QModelIndex &index, int role) const
{
    // The editor starts from the text the cell shows rather than the raw value, so the user edits
    // what they see.
    if (role == Qt::EditRole)
        return TQorModeloMemTable::data(index, Qt::DisplayRole);
    return TQorModeloMemTable::data(index, role);
}

bool TQorModeloEditable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !permitir_ || !filtros_.contains(index.column()))
        return false;
    TQorMemTable *t = Tabla();
    try {
        // View rows count from 0 and the table's record numbers from 1: view row 0 is record 1.
        t->SetRecNo(index.row() + 1);
        t->Edit();
        // Entero columns store the text's toInt, which is 0 for a text that is no integer. Decimal
        // columns pass the text on for the field to convert.
        t->Fields(index.column()).SetValue(filtros_.value(index.column()) == TQorFiltroTecla::Entero
                                               ? QVariant(value.toString().toInt())
                                               : QVariant(value.toString()));
        t->Post();
    } catch (...) {
        // A text that is no amount is refused: the row keeps what it had.
        if (t->State() != TQorEstadoMemTable::Navegacion)
            t->Cancel();
        return false;
    }
    return true;
}

QWidget *TQorDelegadoEditable::createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &indice) const
{
    auto *edit = new QLineEdit(padre);
    AsignarFiltroTeclas(edit, modelo_->FiltroDe(indice.column()));
    return edit;
}

void MostrarColumnas(QTableView *grid, TQorModeloMemTable *modelo, const QVector<QPair<QString, QString>> &columnas)
{
    grid->setModel(modelo);
    TQorMemTable *t = modelo->Tabla();
    // Every column starts hidden, so only the listed ones appear.
    for (int i = 0; i < modelo->columnCount(); ++i)
        grid->setColumnHidden(i, true);
    int visual = 0;
    for (const auto &[columna, titulo] : columnas) {
        const int indice = t->IndiceColumna(columna);
        if (indice < 0)
            continue;
        modelo->AsignarTitulo(columna, titulo);
        grid->setColumnHidden(indice, false);
        // moveSection works on visual positions: the column's current visual slot moves to the
        // next free slot, so the list's order becomes the on-screen order and a skipped name uses
        // no slot.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(indice), visual++);
    }
}
