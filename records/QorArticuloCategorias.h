#pragma once
// The category chain of an article (articulos_categorias): its category and
// every one above it, so that a list filtered by a category finds the
// articles of the ones below. Never loaded: rebuilt whole on every save.

#include "QorArticuloDetalle.h"

class TQorArticuloCategorias : public TQorArticuloDetalle {
public:
    explicit TQorArticuloCategorias(TPSBaseRegistros &articulo);

    // Empties the table: the chain is made again by the save.
    void Cargar(int idArticulo) override;
    // Replaces the stored chain with the one of `idCategoria` (none for 0 or
    // below); a chain that comes back to a category already seen ends there.
    bool GuardarCadena(int idArticulo, int idCategoria);
};
