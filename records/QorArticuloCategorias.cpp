/*
 * Rebuilds an article's category chain from scratch on every save. GuardarCadena reads the
 * category the database holds for the article and deletes every stored chain row of that article.
 * It then appends one "I" row per category, climbing through each category's ref_categoria, and
 * writes them through the inherited Guardar. Cargar only empties the memory table, so nothing
 * loaded earlier can be written again.
 */
#include "QorArticuloCategorias.h"

#include "QorBaseRegistros.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QSet>

TQorArticuloCategorias::TQorArticuloCategorias(TPSBaseRegistros &articulo)
    : TQorArticuloDetalle(articulo, QStringLiteral("articulos_categorias"), {"id", "ref_articulo", "ref_categoria"})
{
}

void TQorArticuloCategorias::Cargar(int) { Vaciar(); }

bool TQorArticuloCategorias::GuardarCadena(int idArticulo, int idCategoria)
{
    // The chain of the category stored now: the page's when it changed it,
    // else what another station may have stored meanwhile.
    TQorQuery articulo(articulo_.Conexion);
    if (articulo.EjecutaOpen(QStringLiteral("SELECT ref_categoria FROM articulos WHERE id = :id_articulo"),
                             {{QStringLiteral("id_articulo"), idArticulo}}))
        idCategoria = articulo.FieldByName(QStringLiteral("ref_categoria")).AsInteger();
    // The stored rows and the memory rows are both cleared before the walk, so the save that
    // follows only inserts the fresh chain.
    articulo_.QueryTempBase->EjecutaDelete(tablaBD_, QStringLiteral(" AND ref_articulo = :id_articulo"),
                                           {{QStringLiteral("id_articulo"), idArticulo}});
    Vaciar();
    QSet<int> vistas;
    // Example: category 7 whose parent is 3, whose parent is 0, gives rows 7 and 3; if 3 pointed
    // back to 7, the set would stop the walk after those two.
    for (int categoria = idCategoria; categoria > 0 && !vistas.contains(categoria);
         categoria = articulo_.ParamForm->ObtenerValorEnteroDeTabla(categoria, QStringLiteral("categorias"),
                                                                    QStringLiteral("ref_categoria"))) {
        vistas.insert(categoria);
        tabla_->Append();
        tabla_->FieldByName(kId).SetAsInteger(-1);
        tabla_->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(idArticulo);
        tabla_->FieldByName(QStringLiteral("ref_categoria")).SetAsInteger(categoria);
        tabla_->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
        tabla_->Post();
    }
    return Guardar(idArticulo);
}
