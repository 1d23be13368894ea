/*
 * Keeps an article's supplier rows in memory. InsertaActualiza formats four amounts to two
 * decimals, then adds or edits a row and fills every field of it. Eliminar marks a row for
 * deletion by supplier. The BeforePost set in the constructor runs the base completion first and
 * then gives a row without purchase date today's date.
 */
#include "QorArticuloProveedores.h"

#include "QorBaseRegistros.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

TQorArticuloProveedores::TQorArticuloProveedores(TPSBaseRegistros &articulo)
    : TQorArticuloDetalle(articulo, QStringLiteral("articulos_proveedores"),
                          {"id", "ref_articulo", "ref_impuesto", "ref_proveedor", "nombre", "codigo", "impuesto",
                           "impbruto", "impiva", "impneto", "codigo_compra", "fecha_compra"})
{
    tabla_->BeforePost = [completar = tabla_->BeforePost](TQorMemTable &tabla) {
        completar(tabla);
        if (tabla.FieldByName(QStringLiteral("fecha_compra")).IsNull())
            tabla.FieldByName(QStringLiteral("fecha_compra")).SetAsDate(QDate::currentDate());
    };
}

bool TQorArticuloProveedores::InsertaActualiza(int idArticulo, int ref_Proveedor, const QString &codigo,
                                               const QString &impBruto, const QString &impuesto,
                                               const QString &impImpuesto, const QString &impNeto,
                                               const QString &codigo_Compra, const QString &nombre,
                                               const QDate &fecha_Compra, bool actualiza)
{
    // All four amounts are formatted before any row is touched. A figure that throws leaves the
    // table as it was, and its message replaces whatever Mensajes held.
    QString importes[4];
    try {
        importes[0] = FormatearTextoNumero(impuesto, 2);
        importes[1] = FormatearTextoNumero(impBruto, 2);
        importes[2] = FormatearTextoNumero(impImpuesto, 2);
        importes[3] = FormatearTextoNumero(impNeto, 2);
    } catch (const std::exception &error) {
        articulo_.Mensajes = QStringList{MensajeDeExcepcion(error)};
        return false;
    }
    // EditarOAnyadir returns false only when asked to edit an empty table.
    if (!EditarOAnyadir(actualiza))
        return false;
    TQorMemTable &t = *tabla_;
    // With a supplier id of 1 or more, the name comes from the proveedores table and `nombre` is
    // ignored; below 1 the typed name is stored.
    t.FieldByName(QStringLiteral("nombre"))
        .SetAsString(ref_Proveedor < 1 ? nombre
                                       : articulo_.ParamForm->ObtenerValorStringDeTabla(
                                             ref_Proveedor, QStringLiteral("proveedores"), QStringLiteral("nombre")));
    t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(idArticulo);
    t.FieldByName(QStringLiteral("ref_proveedor")).SetAsInteger(ref_Proveedor);
    t.FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
    t.FieldByName(QStringLiteral("impuesto")).SetAsString(importes[0]);
    t.FieldByName(QStringLiteral("impbruto")).SetAsString(importes[1]);
    t.FieldByName(QStringLiteral("impiva")).SetAsString(importes[2]);
    t.FieldByName(QStringLiteral("impneto")).SetAsString(importes[3]);
    t.FieldByName(QStringLiteral("codigo_compra")).SetAsString(codigo_Compra);
    t.FieldByName(QStringLiteral("fecha_compra")).SetAsDate(fecha_Compra);
    // This runs after all fields are filled: a loaded "C" row edited here becomes "A", while a new
    // row stays "I".
    MarcarModificada();
    t.Post();
    return true;
}

QString TQorArticuloProveedores::Eliminar(int ref_Proveedor)
{
    if (tabla_->IsEmpty())
        return {};
    // A ref_Proveedor of 0 or below deletes the current row without searching; a supplier not
    // found is reported only through the returned text.
    if (ref_Proveedor > 0 && !tabla_->Locate(QStringLiteral("ref_proveedor"), ref_Proveedor))
        return QStringLiteral("No se ha encontrado el proveedor indicado");
    articulo_.MarcarRegistroTablaEnMemoriaComoEliminado(tabla_.get(), 0);
    return {};
}
