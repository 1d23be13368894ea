#pragma once
// The item model of a browse list: the rows its memory table shows (after
// the in-memory filters, in the list's order), with the columns' printed
// titles. Sorting from a view's header goes through the list
// (OrdernarRegistros), so the list's sort state follows and equal values stay
// ordered by id. Every list screen shows its list through one of these.

#include "QorCampos.h"
#include "QorModeloMemTable.h"

class TQorBaseHistoricos;

class TQorModeloHistoricos : public TQorModeloMemTable {
    Q_OBJECT
public:
    explicit TQorModeloHistoricos(TQorBaseHistoricos *lista, QObject *parent = nullptr);

    TQorBaseHistoricos *Lista() const { return lista_; }
    // The titles of the list's printed columns (SDescCol) become header titles.
    void AsignarTitulosDeColumnas(const TLista &columnas);
    // The id of the document at a view row; -1 when there is none.
    int IdEnFila(int fila) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    TQorBaseHistoricos *lista_;
};
