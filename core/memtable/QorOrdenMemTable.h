#pragma once
// The order of a TQorMemTable's rows and the view over them.
//
// Three lists of storage rows: in the order they were added, in index order
// (the index "col1; col2:D" sorts; blank keeps the added order), and the
// view, the rows of the index order the filter lets through. On top of the
// view: the current position with Eof/Bof, and bookmarks (a storage row and
// the storage's generation), which follow their row through any re-sort or
// re-filter until it is deleted or the rows are emptied.
//
// A posted row is placed where the index and the filter put it without
// rebuilding the lists; every change of the view is told through the
// table's TQorAvisosMemTable.

#include "QorAlmacenMemTable.h"

#include <memory>
#include <vector>

class TQorAvisosMemTable;
class TQorFiltroMemTable;

// Keeps a row so that the table can come back to it.
struct TQorBookmark {
    qint64 Epoca = -1;
    int Fila = -1;
    bool EsValido() const { return Fila >= 0; }
};

class TQorOrdenMemTable {
public:
    TQorOrdenMemTable(const TQorAlmacenMemTable &almacen, TQorAvisosMemTable &avisos);
    ~TQorOrdenMemTable();
    TQorOrdenMemTable(const TQorOrdenMemTable &) = delete;
    TQorOrdenMemTable &operator=(const TQorOrdenMemTable &) = delete;

    // --- filter and index --------------------------------------------------------
    // The texts may come before the columns; they are checked against the
    // columns when given with them, else when the table opens (Preparar).
    const QString &FiltroTexto() const { return filtroTexto_; }
    bool Filtrado() const { return filtrado_; }
    void AsignarFiltro(const QString &texto);   // throws EQorExcepcion, changing nothing, when not understood
    void AsignarFiltrado(bool filtrado);
    const QString &IndiceTexto() const { return indiceTexto_; }
    void AsignarIndice(const QString &texto);   // the current row stays current
    // The table opens: the texts given earlier are checked now.
    void Preparar();
    // The columns changed: what was compiled for the old ones goes.
    void OlvidarColumnas();

    // --- rows ----------------------------------------------------------------------
    void Vaciar();
    void Reservar(size_t filasNuevas);
    // A row loaded in bulk goes after the others in the added order; the
    // lists are rebuilt once by Reconstruir, which also makes the first row
    // current.
    void AnyadirCargada(int fila) { natural_.push_back(fila); }
    void Reconstruir();
    const std::vector<int> &Natural() const { return natural_; }
    const std::vector<int> &Vista() const { return vista_; }

    // A posted new row: where the index (or, without one, `antesDe`, -1 for
    // the end) and the filter put it; it becomes current when shown.
    void ColocarFilaNueva(int fila, int antesDe);
    // The values of the index columns of a row (to tell whether a post moved it).
    std::vector<QVariant> ClavesDeFila(int fila) const;
    bool EnVista(int fila) const { return fila >= 0 && fila < static_cast<int>(enVista_.size()) && enVista_[fila]; }
    // A posted changed row: moved when its index key changed, out of the
    // view when the filter no longer shows it (the row that took its place
    // becomes current, the last one with Eof when it was the last).
    void RecolocarFila(int fila, const std::vector<QVariant> &clavesAntes, bool visibleAntes);
    // Takes the current row out of every list (the next one becomes
    // current) and gives back its storage row.
    int QuitarActual();

    // --- position ---------------------------------------------------------------------
    int FilaActual() const   // storage row of the current position, -1 when none
    {
        return pos_ < 0 || pos_ >= static_cast<int>(vista_.size()) ? -1 : vista_[pos_];
    }
    int Posicion() const { return pos_; }
    int FilaDeVista(int pos) const { return pos < 0 || pos >= static_cast<int>(vista_.size()) ? -1 : vista_[pos]; }
    int Cuantas() const { return static_cast<int>(vista_.size()); }
    bool Eof() const { return vista_.empty() || eof_; }
    bool Bof() const { return vista_.empty() || bof_; }
    void Primera();
    void Siguiente();
    void Anterior();
    void Ultima();
    void IrA(int pos);   // clamped to the view

    // --- bookmarks ------------------------------------------------------------------------
    TQorBookmark Marca() const { return TQorBookmark{almacen_.Generacion(), FilaActual()}; }
    bool MarcaValida(const TQorBookmark &marca) const
    {
        return marca.Epoca == almacen_.Generacion() && almacen_.Viva(marca.Fila);
    }
    bool IrAMarca(const TQorBookmark &marca);   // false when the row is gone or hidden

private:
    struct ClaveIndice {
        int columna;
        bool descendente;
    };

    bool Visible(int fila) const;
    bool Menor(int a, int b) const;
    int PosicionOrdenada(const std::vector<int> &filas, int fila) const;
    int PosicionVistaSinIndice(int posOrden) const;
    void Reordenar();
    void RecalcularVista();
    int BuscarEnVista(int fila) const;
    void InsertarEnVista(int pos, int fila);
    void QuitarDeVista(int pos);
    void MoverA(int pos, bool eof, bool bof);
    void CompilarFiltro();

    const TQorAlmacenMemTable &almacen_;
    TQorAvisosMemTable &avisos_;

    std::vector<int> natural_;   // live rows in the order they were added
    std::vector<int> orden_;     // live rows in index order
    std::vector<int> vista_;     // the rows the filter shows, in the same order
    std::vector<char> enVista_;  // per storage row: shown by the filter
    mutable std::vector<int> posiciones_;   // per storage row: its place in vista_ (when valid)
    mutable bool posicionesValidas_ = false;
    int pos_ = -1;               // current position in vista_
    bool eof_ = true;
    bool bof_ = true;

    QString filtroTexto_;
    bool filtrado_ = false;
    std::unique_ptr<TQorFiltroMemTable> filtro_;

    QString indiceTexto_;
    std::vector<ClaveIndice> claves_;
};
