#pragma once
// A memory table's rows in a grid where only some columns take typing: each
// edit is written to the row and posted (so the table's own BeforePost runs),
// with the key filter of its column. Editing can be switched off as a whole.

#include "QorFiltroTeclas.h"
#include "QorModeloMemTable.h"

#include <QHash>
#include <QStyledItemDelegate>

class QTableView;

class TQorModeloEditable : public TQorModeloMemTable {
    Q_OBJECT
public:
    TQorModeloEditable(TQorMemTable *tabla, QObject *parent = nullptr);
    // The column takes typing through that filter.
    void Editable(const QString &columna, TQorFiltroTecla filtro);
    void PermitirEdicion(bool permitir) { permitir_ = permitir; }
    bool EdicionPermitida() const { return permitir_; }
    TQorFiltroTecla FiltroDe(int columna) const { return filtros_.value(columna, TQorFiltroTecla::Decimal); }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QHash<int, TQorFiltroTecla> filtros_;
    bool permitir_ = true;
};

// The edit box of an editable cell, with its column's key filter.
class TQorDelegadoEditable : public QStyledItemDelegate {
public:
    explicit TQorDelegadoEditable(TQorModeloEditable *modelo, QObject *padre)
        : QStyledItemDelegate(padre), modelo_(modelo)
    {
    }
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;

private:
    TQorModeloEditable *modelo_;
};

// Shows only these columns (name, title) in this order.
void MostrarColumnas(QTableView *grid, TQorModeloMemTable *modelo, const QVector<QPair<QString, QString>> &columnas);
