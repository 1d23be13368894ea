#pragma once
// "Only the marked rows while I walk them": narrows a table to the rows whose
// mark column is 1 (kept together with a filter already on) and puts the
// filter text and flag back however the block is left. Views and position are
// the business of a TQorControlesDesactivados made before it.

#include "QorMemTable.h"

class TQorFiltroMarcados {
public:
    // An empty column name leaves the rows as they are.
    TQorFiltroMarcados(TQorMemTable &tabla, const QString &columnaMarca)
        : tabla_(tabla), filtro_(tabla.Filter()), filtrado_(tabla.Filtered())
    {
        if (columnaMarca.trimmed().isEmpty())
            return;
        const QString anterior = filtrado_ ? filtro_.trimmed() : QString();
        const QString seleccion = columnaMarca + QStringLiteral(" = 1");
        tabla_.SetFiltered(false);
        tabla_.SetFilter(anterior.isEmpty() ? seleccion
                                            : QStringLiteral("(") + anterior + QStringLiteral(") AND ") + seleccion);
        tabla_.SetFiltered(true);
    }
    ~TQorFiltroMarcados()
    {
        try {
            tabla_.SetFiltered(false);
            tabla_.SetFilter(filtro_);
            tabla_.SetFiltered(filtrado_);
        } catch (...) {
            // The text was valid when it was taken: nothing better to do here.
        }
    }
    TQorFiltroMarcados(const TQorFiltroMarcados &) = delete;
    TQorFiltroMarcados &operator=(const TQorFiltroMarcados &) = delete;

private:
    TQorMemTable &tabla_;
    QString filtro_;
    bool filtrado_;
};
