#pragma once
// Rows the profit charts read: an invoice (facturas) or an expense invoice
// (facturas_gastos) of a company, on a date, of an expense type (the
// invoices' is 1), with its base.

#include "QorQuery.h"

#include <QDate>

inline void FacturaParaGraficos(TQorConnection *conexion, const char *tabla, int empresa, const QDate &fecha, int tipo,
                                double base)
{
    TQorQuery q(conexion);
    q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
    q.Campos.AddDate(QStringLiteral("fecha"), fecha);
    q.Campos.AddInteger(QStringLiteral("anyo"), fecha.year());
    q.Campos.AddInteger(QStringLiteral("mes"), fecha.month());
    q.Campos.AddInteger(QStringLiteral("ref_tipo_registro"), tipo);
    q.Campos.AddFloat(QStringLiteral("importe_bruto_dec"), base);
    q.EjecutaInsert(QString::fromLatin1(tabla));
}
