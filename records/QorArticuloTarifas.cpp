/*
 * Edits the in-memory rows of an article's per-tariff prices. InsertaActualiza checks one tariff,
 * then writes it into the table held by the base detail class. Eliminar marks the current row
 * deleted through the owning article record.
 */
#include "QorArticuloTarifas.h"

#include "QorBaseRegistros.h"

TQorArticuloTarifas::TQorArticuloTarifas(TPSBaseRegistros &articulo)
    : TQorArticuloDetalle(articulo, QStringLiteral("articulos_tarifas"),
                          {"id", "ref_articulo", "ref_tarifa", "ref_tipoporcen", "tarifa_descripcion", "impbruto_tarifa",
                           "impuesto_tarifa", "impiva_tarifa", "impneto_tarifa"})
{
}

bool TQorArticuloTarifas::InsertaActualiza(int idArticulo, int ref_Tarifa, int ref_TipoPorcen, const QString &impBruto,
                                           const QString &impuesto, const QString &impIVA, const QString &impNeto,
                                           bool actualiza)
{
    // Mensajes is cleared first, so after a false return it holds only this call's reason. An
    // update on an empty table fails with no message at all.
    articulo_.Mensajes.clear();
    if (actualiza && tabla_->IsEmpty())
        return false;
    // OtraFilaCumple is given actualiza and asked whether a row it checks already has this
    // ref_tarifa. If one does, the call is refused with a message, so a tariff is not written
    // twice for the article.
    if (OtraFilaCumple(actualiza, [&](TQorMemTable &t) {
            return t.FieldByName(QStringLiteral("ref_tarifa")).AsInteger() == ref_Tarifa;
        })) {
        articulo_.Mensajes << QStringLiteral("Ya existe la tarifa indicada ya está registrada");
        return false;
    }
    // The tariff's description is looked up before the row goes into edit or insert, and is then
    // copied into tarifa_descripcion.
    const QString descripcion = DescripcionDe(ref_Tarifa, QStringLiteral("tarifas"));
    EditarOAnyadir(actualiza);
    TQorMemTable &t = *tabla_;
    t.FieldByName(QStringLiteral("tarifa_descripcion")).SetAsString(descripcion);
    t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(idArticulo);
    t.FieldByName(QStringLiteral("ref_tarifa")).SetAsInteger(ref_Tarifa);
    t.FieldByName(QStringLiteral("ref_tipoporcen")).SetAsInteger(ref_TipoPorcen);
    t.FieldByName(QStringLiteral("impbruto_tarifa")).SetAsString(impBruto);
    t.FieldByName(QStringLiteral("impuesto_tarifa")).SetAsString(impuesto);
    t.FieldByName(QStringLiteral("impiva_tarifa")).SetAsString(impIVA);
    t.FieldByName(QStringLiteral("impneto_tarifa")).SetAsString(impNeto);
    // The row is flagged as modified before Post stores it in the memory table.
    MarcarModificada();
    t.Post();
    return true;
}

void TQorArticuloTarifas::Eliminar() { articulo_.MarcarRegistroTablaEnMemoriaComoEliminado(tabla_.get(), 0); }
