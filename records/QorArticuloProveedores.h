#pragma once
// The suppliers of an article (articulos_proveedores): who sells it, under
// which reference and at what price. A row's purchase date is today unless
// one is given.

#include "QorArticuloDetalle.h"

#include <QDate>

class TQorArticuloProveedores : public TQorArticuloDetalle {
public:
    explicit TQorArticuloProveedores(TPSBaseRegistros &articulo);

    // TQorGArticulo::InsertaActualizaProveedor for the article `idArticulo`.
    bool InsertaActualiza(int idArticulo, int ref_Proveedor, const QString &codigo, const QString &impBruto,
                          const QString &impuesto, const QString &impImpuesto, const QString &impNeto,
                          const QString &codigo_Compra, const QString &nombre, const QDate &fecha_Compra,
                          bool actualiza);
    // TQorGArticulo::EliminarProveedor.
    QString Eliminar(int ref_Proveedor);
};
