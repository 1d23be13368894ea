/*
 * Item model of a browse list over its memory table: header titles come from the printed columns,
 * IdEnFila reads the "id" column of a view row, and header sorting is passed to the list.
 */
#include "QorModeloHistoricos.h"

#include "QorBaseHistoricos.h"
#include "QorMemTable.h"
#include "QorQuery.h"

TQorModeloHistoricos::TQorModeloHistoricos(TQorBaseHistoricos *lista, QObject *parent)
    : TQorModeloMemTable(lista ? lista->Registros : nullptr, parent), lista_(lista)
{
}

void TQorModeloHistoricos::AsignarTitulosDeColumnas(const TLista &columnas)
{
    // A column is keyed by its alias when it has one, else by its field; columns without SDescCol
    // keep their default title.
    for (PQorCampo c : columnas)
        if (c && !c->SDescCol.isEmpty())
            AsignarTitulo(c->SAlias.isEmpty() ? c->SCampo : c->SAlias, c->SDescCol);
}

int TQorModeloHistoricos::IdEnFila(int fila) const
{
    TQorMemTable *tabla = Tabla();
    if (!tabla || fila < 0 || fila >= tabla->RecordCount())
        return -1;
    const int columna = tabla->IndiceColumna(QStringLiteral("id"));
    return columna < 0 ? -1 : TQorValor(tabla->ValorEnFila(fila, columna)).AsInteger();
}

void TQorModeloHistoricos::sort(int column, Qt::SortOrder order)
{
    TQorMemTable *tabla = Tabla();
    if (!lista_ || !tabla || column < 0 || column >= tabla->FieldCount())
        return;
    // The list sorts by the name of the table column at that view position.
    lista_->OrdernarRegistros(tabla->Columna(column).Nombre, order == Qt::AscendingOrder ? TQorOrdenRegistros::wvAscendente
                                                                                        : TQorOrdenRegistros::wvDescendente);
}
