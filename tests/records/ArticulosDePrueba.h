#pragma once
// Fixture of the article tests: the tables an article is kept in with the
// catalogues its page reads, and an article of the business layer owned by
// the test, released as its page releases it.

#include "PruebaBaseDatos.h"
#include "QorGArticulo.h"

#include <QStringList>

#include <memory>

// The article tables and the catalogues an article names (categories,
// warehouses, sizes, colours, tariffs, suppliers), the shop's switches and
// the change log.
inline QStringList TablasDeArticulos()
{
    return {"articulos", "articulos_imagenes", "articulos_proveedores", "articulos_stock",
            "articulos_tarifas", "articulos_categorias", "articulos_composicion", "articulos_estados",
            "categorias", "almacenes", "tallas", "colores", "tarifas", "proveedores", "parametros", "logs"};
}

struct LiberarArticulo {
    void operator()(TQorGArticulo *a) const
    {
        a->Liberar();
        delete a;
    }
};
using Articulo = std::unique_ptr<TQorGArticulo, LiberarArticulo>;

class PruebaTablasArticulos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(TablasDeArticulos());
    }
};
