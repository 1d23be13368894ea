// The stock of an article is changed with the database's own statements, so
// it lives with the database access (it is declared with the helpers).
#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

void ActualizarStockArticulo(TQorConnection *conexion, int idArticulo, int idAlmacen, int idTalla, int idColor,
                             double cantidad)
{
    const auto ninguno = [](int id) { return id > 0 ? id : -1; };
    QVariantMap valores{{QStringLiteral("articulo"), idArticulo},
                        {QStringLiteral("almacen"), ninguno(idAlmacen)},
                        {QStringLiteral("talla"), ninguno(idTalla)},
                        {QStringLiteral("color"), ninguno(idColor)},
                        {QStringLiteral("cantidad"), cantidad}};
    const QString fila = QStringLiteral(" WHERE ref_articulo = :articulo AND ref_almacen = :almacen"
                                        "   AND ref_talla = :talla AND ref_color = :color");
    const QString insertar = QStringLiteral(
        "INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color, stock_dec, stock)"
        " VALUES (:articulo, :almacen, :talla, :color, :cantidad, '0,00')");

    TQorTransaccion transaccion(conexion);
    if (!transaccion.Iniciada())
        throw EQorExcepcion(QStringLiteral("No se ha podido iniciar la transacción en la base de datos"));
    TQorQuery q(conexion);
    // The row is changed by the database in one statement: two stations
    // moving the same stock never lose each other's change.
    if (conexion->EsMySQL())
        q.EjecutarConsulta(insertar + QStringLiteral(" ON DUPLICATE KEY UPDATE stock_dec = stock_dec + VALUES(stock_dec)"),
                           valores);
    else
        q.EjecutarConsulta(insertar + QStringLiteral(" ON CONFLICT (ref_articulo, ref_almacen, ref_talla, ref_color)"
                                                     " DO UPDATE SET stock_dec = stock_dec + excluded.stock_dec"),
                           valores);
    if (!q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock") + fila, valores))
        throw EQorExcepcion(QStringLiteral("No se ha encontrado la fila de stock del artículo %1").arg(idArticulo));
    valores.insert(QStringLiteral("texto"), FormatearNumero(2, q.FieldByName(QStringLiteral("stock_dec")).AsFloat()));
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos_stock SET stock = :texto") + fila, valores);
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock ="
                                      " (SELECT COALESCE(SUM(stock_dec), 0) FROM articulos_stock WHERE ref_articulo = :articulo)"
                                      " WHERE id = :articulo"),
                       valores);
    if (!transaccion.Confirmar())
        throw EQorExcepcion(QStringLiteral("No se han podido confirmar los cambios en la base de datos"));
}
