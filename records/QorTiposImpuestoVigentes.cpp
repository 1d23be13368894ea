/*
 * Reads the tax rates valid on a given day from tipo_impuestos into plain structs, in one of two
 * orders.
 */
#include "QorTiposImpuestoVigentes.h"

#include "QorQuery.h"

QVector<TQorTipoImpuestoVigente> LeerTiposImpuestoVigentes(TQorConnection *conexion, const QDate &dia,
                                                           TQorOrdenTiposVigentes orden)
{
    // ORDER BY is chosen only from these two fixed texts; id last keeps a fixed order among rates
    // with the same date and class.
    const QString ordenSql = orden == TQorOrdenTiposVigentes::PorAlta
                                 ? QStringLiteral("id")
                                 : QStringLiteral("desdefecha, ref_tipoporcen, id");
    QVector<TQorTipoImpuestoVigente> tipos;
    TQorQuery q(conexion);
    // The day is bound twice, as desde and hasta, so a rate is kept when desdefecha <= day <=
    // hastafecha.
    q.EjecutaOpen(QStringLiteral("SELECT id, ref_tipoporcen, cantidad, predeterminado FROM tipo_impuestos "
                                 "WHERE desdefecha <= :desde AND hastafecha >= :hasta ORDER BY ") +
                      ordenSql,
                  {{QStringLiteral("desde"), dia}, {QStringLiteral("hasta"), dia}});
    for (q.First(); !q.Eof(); q.Next()) {
        TQorTipoImpuestoVigente t;
        t.Id = q.FieldByName(QStringLiteral("id")).AsInteger();
        t.Ref_TipoPorcen = q.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger();
        t.Cantidad = q.FieldByName(QStringLiteral("cantidad")).AsString();
        // Only the value 1 marks a default rate; any other value gives false.
        t.Predeterminado = q.FieldByName(QStringLiteral("predeterminado")).AsInteger() == 1;
        tipos.append(t);
    }
    return tipos;
}
