#pragma once
// Price entry on the article screens: the amount changed last decides.
// A changed base (or tax class) gives tax = rate / 100 × base and
// net = base + tax; a changed net gives base = net / (rate / 100 + 1), then
// the tax and net from that base, or, with `netoExacto` (the "version_quorvel"
// variant), tax = net − base and the net kept as typed. Amounts are the
// program's texts ("1.234,50"), results with two decimals, computed exactly
// (TQorNumeroExacto) and rounded half away from zero.

#include "QorTiposImpuestoVigentes.h"

#include <QDate>
#include <QString>
#include <QVector>

struct TQorPreciosArticulo {
    QString Bruto = QStringLiteral("0,00"), Iva = QStringLiteral("0,00"), Neto = QStringLiteral("0,00");
    int RefTipoPorcen = -1;
};

// `pantalla` as typed, `referencia` as after the last recalculation; the
// result becomes the next reference. Texts that are no numbers, and a rate
// of -100 (a net over nothing), throw EQorExcepcion.
TQorPreciosArticulo RecalcularPreciosArticulo(const TQorPreciosArticulo &pantalla,
                                              const TQorPreciosArticulo &referencia, const QString &impuesto,
                                              bool netoExacto = false);

// A supplier's purchase price: from the base when `desdeBase` (tax and net
// derived), else from the net (base and tax derived).
TQorPreciosArticulo RecalcularPreciosProveedor(const QString &base, const QString &neto, const QString &impuesto,
                                               bool desdeBase);

// The article's data as seven lines for the clipboard.
struct TQorDatosPortapapelesArticulo {
    QString Referencia, Proveedor, CodigoCompra, Codigo, FechaCompra, ImpCoste, ImpNeto;
};
QString TextoPortapapelesArticulo(const TQorDatosPortapapelesArticulo &datos);
