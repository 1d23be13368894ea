#pragma once
// The grid model of a document list page: the list's rows (TQorModeloHistoricos)
// with the mark column `seleccionado` shown as a check box and the amount
// columns aligned to the right.

#include "QorMemTable.h"
#include "QorModeloHistoricos.h"

#include <QSet>
#include <QString>

class TQorModeloHistoricoDocumentos : public TQorModeloHistoricos {
    Q_OBJECT
public:
    explicit TQorModeloHistoricoDocumentos(TQorBaseHistoricos *lista, QObject *parent = nullptr);

    // Columns shown aligned to the right (amounts).
    void AsignarColumnasDerecha(const QStringList &columnas);
    // The column of the mark; -1 when the table has none.
    int ColumnaMarca() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QSet<QString> derecha_;
};
