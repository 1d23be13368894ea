#pragma once
// The stock of an article per warehouse, size and colour (articulos_stock),
// as typed on its screen. A save moves each stored row by what was typed
// since it was loaded, as one atomic change of the database's row, so that
// documents saved meanwhile by other stations keep their movements.

#include "QorArticuloDetalle.h"

#include <vector>

class TQorArticuloStock : public TQorArticuloDetalle {
public:
    explicit TQorArticuloStock(TPSBaseRegistros &articulo);

    // The rows and the stock each was loaded with.
    void Cargar(int idArticulo) override;
    // TQorGArticulo::InsertaActualizaStockAlmacen for the article `idArticulo`
    // (without recomputing the article's total).
    bool InsertaActualiza(int idArticulo, int ref_Almacen, int ref_Talla, int ref_Color, const QString &stock,
                          const QString &stock_Minimo, bool actualiza);
    // Marks the current row deleted.
    void Eliminar();
    // The sum of the stock texts of the rows shown.
    double Cantidad();
    // Writes the rows inside the article's transaction; the rows in memory
    // take what was stored only with Confirmado(), once it is committed.
    bool Guardar(int idArticulo) override;
    void Confirmado();

private:
    // A row as the save left it in the database.
    struct FilaGuardada {
        TQorBookmark Marca;
        int Id;
        QString Stock;
        double StockDec;
    };
    std::vector<FilaGuardada> guardadas_;
};
