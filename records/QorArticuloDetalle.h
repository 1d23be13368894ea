#pragma once
// One detail table of an article (TQorGArticulo) held in memory while the
// article is edited. Its rows carry their pending action in calc_accion: "I"
// added, "C" as stored, "A" changed since, "E" to delete (hidden by the
// filter " calc_accion <> 'E' ", kept in memory until the next load). Each
// kind owns its table, loads it and writes it inside the article's save; the
// article reaches the table through its public pointer (Proveedores, Stock…).

#include "QorCamposEsquema.h"
#include "QorMemTable.h"

#include <QString>
#include <QVector>

#include <initializer_list>
#include <memory>

class TPSBaseRegistros;

class TQorArticuloDetalle {
public:
    // `columnas`: the table's columns in memory, the stored ones named as in
    // `tablaBD`'s schema; calc_accion is added last.
    TQorArticuloDetalle(TPSBaseRegistros &articulo, const QString &tablaBD,
                        std::initializer_list<TQorColumnaMemoria> columnas);
    virtual ~TQorArticuloDetalle();
    TQorArticuloDetalle(const TQorArticuloDetalle &) = delete;
    TQorArticuloDetalle &operator=(const TQorArticuloDetalle &) = delete;

    TQorMemTable *Tabla() const { return tabla_.get(); }
    void Vaciar();
    // The article's stored rows ("C"), in id order.
    virtual void Cargar(int idArticulo);
    // Writes the rows to write ("I", "A", "E") with `ref_articulo` set to the
    // article; false with the reason in the article's Errores.
    virtual bool Guardar(int idArticulo);

    static const QString kAccion;
    static const QString kId;

protected:
    // The rows shown now, in order; a pass that changes rows walks these
    // marks, so it never skips or repeats one.
    QVector<TQorBookmark> Marcas();
    // Appends a row to insert (id -1, "I"), or with `actualiza` edits the
    // current one; false when there is no row to edit.
    bool EditarOAnyadir(bool actualiza);
    // A stored row that changes must be written again: "C" becomes "A".
    void MarcarModificada();
    // The `descripcion` of that row of a catalogue table (almacenes, tallas,
    // tarifas...), shown beside its id; empty without an id.
    QString DescripcionDe(int id, const QString &tabla) const;
    // Whether another row shown (not the current one when `actualiza`) meets it.
    template <typename Condicion>
    bool OtraFilaCumple(bool actualiza, Condicion condicion)
    {
        const TQorBookmark actual = tabla_->GetBookmark();
        TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
        for (const TQorBookmark &marca : Marcas()) {
            if (actualiza && marca.Epoca == actual.Epoca && marca.Fila == actual.Fila)
                continue;
            tabla_->GotoBookmark(marca);
            if (condicion(*tabla_))
                return true;
        }
        return false;
    }

    TPSBaseRegistros &articulo_;
    const QString tablaBD_;
    std::unique_ptr<TQorMemTable> tabla_;
};
