// Receipts and instalments of a document: the instalment plan, the
// collection state and the collected amount spread over the instalments.

#include "QorCobrosDocumento.h"

#include "QorBaseRegistros.h"
#include "QorCalculoMaestroDetalle.h"
#include "QorClasesBase.h"
#include "QorDatosMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"

namespace {

// Amounts are worked out exactly (a double has lost the cent of a figure of
// 16 or more digits, which receipts and instalments may hold).
using N = TQorNumeroExacto;
// A whole receipt or instalment amount, read from its display text.
N Num(const QString &texto) { return N::DeTexto(texto); }

// Row action column: "I" is a new row, "E" is to be erased at save, "C" is stored and unchanged,
// "A" is stored and changed.
const QString kAccion = QStringLiteral("calc_accion");

// Bookmarks of the rows the table shows, taken before a pass that changes them.
QVector<TQorBookmark> MarcasVisibles(TQorMemTable &tabla)
{
    // The bookmarks are collected first because the passes that use them delete or edit rows, and
    // that moves the cursor.
    QVector<TQorBookmark> marcas;
    if (!tabla.Active() || tabla.IsEmpty())
        return marcas;
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        marcas << tabla.GetBookmark();
    return marcas;
}

} // namespace

// For example, wvMDFacturaCompra with "7" gives "Pago de Factura Gasto Nº 7"; a kind not listed
// gets an empty name and the "Cobro de " prefix.
QString ConceptoReciboPropuesto(TQorTipoMaestroDetalle tipo, const QString &codigo)
{
    using TMD = TQorTipoMaestroDetalle;
    QString nombre;
    switch (tipo) {
    case TMD::wvMDAlbaranVenta: nombre = QStringLiteral("Albarán"); break;
    case TMD::wvMDFacturaVenta: nombre = QStringLiteral("Factura"); break;
    case TMD::wvMDAlbaranCompra: nombre = QStringLiteral("Albarán Gasto"); break;
    case TMD::wvMDFacturaCompra: nombre = QStringLiteral("Factura Gasto"); break;
    default: break;
    }
    const bool gasto = tipo == TMD::wvMDAlbaranCompra || tipo == TMD::wvMDFacturaCompra;
    return (gasto ? QStringLiteral("Pago de ") : QStringLiteral("Cobro de ")) + nombre + QStringLiteral(" Nº ") + codigo;
}

TQorCobrosDocumento::TQorCobrosDocumento(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos,
                                         TQorCalculoMaestroDetalle &calculo)
    : Registro(registro), D(datos), Calculo(calculo)
{
}

void TQorCobrosDocumento::GenerarProvisiones(TQorGMaestroDetalle &)
{
    // The plan is rebuilt only while nothing is collected, and only for kinds that carry
    // instalments.
    if (D.ICobrado.IValor != 0 || !DatosTipoMaestroDetalle(D.TTipoMaestroDetalle).ProvisionesYRecibos)
        return;
    TQorMemTable &p = *D.Provisiones;
    {
        TQorControlesDesactivados sinVistas(&p);
        for (const TQorBookmark &marca : MarcasVisibles(p)) {
            if (!p.GotoBookmark(marca))
                continue;
            // A row never stored simply goes; a stored one waits for the save.
            if (p.FieldByName(QStringLiteral("id")).AsInteger() <= 0) {
                p.Delete();
                continue;
            }
            p.Edit();
            p.FieldByName(kAccion).SetAsString(QStringLiteral("E"));
            p.Post();
        }
    }

    // The old instalments stay marked or deleted even when no new plan follows, for example with a
    // zero net or no payment method.
    if (Num(D.SImporte_Neto.SValor).EsCero() || D.IRef_Forma_Pago.IValor <= 0)
        return;
    TQorParametros *parametros = Registro.ParamForm;
    const int recibos = parametros->ObtenerValorEnteroDeTabla(D.IRef_Forma_Pago.IValor, QStringLiteral("tipo_pagos"),
                                                              QStringLiteral("numero_recibos"));
    const int dias = parametros->ObtenerValorEnteroDeTabla(D.IRef_Forma_Pago.IValor, QStringLiteral("tipo_pagos"),
                                                           QStringLiteral("dias_entre_recibos"));
    if (recibos <= 0)
        return;
    // Divided exactly: a net of 13 whole digits has no digit left in a double
    // for the cent of its share.
    const TQorNumeroExacto total = TQorNumeroExacto::DeTexto(D.SImporte_Neto.SValor);
    // For example, a net of 100,00 in 3 receipts gives a share of 33,33 and a first instalment of
    // 100,00 − 66,66 = 34,34… no: 100,00 − 66,66 = 33,34, so the instalments add up exactly to the
    // net.
    const TQorNumeroExacto cuota = (total / recibos).Redondeado(2);
    const TQorNumeroExacto primera = total - cuota * (recibos - 1);
    TQorControlesDesactivados sinVistas(&p);
    for (int i = 1; i <= recibos; ++i) {
        const TQorNumeroExacto &importe = i == 1 ? primera : cuota;
        p.Append();
        // An id of −1 marks the row as never stored, which the deleting pass above tests as id <=
        // 0.
        p.FieldByName(QStringLiteral("id")).SetAsInteger(-1);
        p.FieldByName(QStringLiteral("ref_cabecera")).SetAsInteger(Registro.IId.IValor);
        // The first instalment already falls one interval after the document date; with 30 days,
        // instalment i is due 30·i days later.
        p.FieldByName(QStringLiteral("fecha")).SetAsDate(D.DFecha.DValor.addDays(static_cast<qint64>(dias) * i));
        p.FieldByName(QStringLiteral("importe")).SetAsString(importe.Texto(2));
        p.FieldByName(QStringLiteral("importe_dec")).SetAsFloat(importe.Importe());
        p.FieldByName(QStringLiteral("importe_cobrado")).SetAsString(QStringLiteral("0,00"));
        p.FieldByName(QStringLiteral("importe_cobrado_dec")).SetAsFloat(0);
        p.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
        p.Post();
    }
}

void TQorCobrosDocumento::CalcularEstadoCobro(TQorGMaestroDetalle &)
{
    const int anterior = D.ICobrado.IValor;
    // Both amounts are rounded to the cent before comparing, so only an exact match of the net
    // counts as wholly collected.
    const N cobrado = Num(D.SImporte_Cobrado.SValor).Redondeado(2);
    if (cobrado.EsCero())
        D.ICobrado.IValor = 0;
    else if (cobrado == Num(D.SImporte_Neto.SValor).Redondeado(2)) {
        D.ICobrado.IValor = 2;
        D.DFecha_Cobro.DValor = Calculo.FechaUltimoRecibo(D.DFecha.DValor);
        D.IFinalizado.IValor = 1;
    } else
        D.ICobrado.IValor = 1;
    // Only a document leaving state 2 is reopened; a move between 0 and 1 leaves its dates alone.
    if (anterior == 2 && D.ICobrado.IValor != 2) {
        D.IFinalizado.IValor = 0;
        D.DFecha_Cobro.DValor = D.DFecha.DValor;
    }
}

void TQorCobrosDocumento::RepartirCobradoEnProvisiones(TQorGMaestroDetalle &)
{
    TQorMemTable &p = *D.Provisiones;
    if (!p.Active() || p.IsEmpty())
        return;
    N resto = Num(D.SImporte_Cobrado.SValor);
    TQorControlesDesactivados sinVistas(&p, TQorControlesDesactivados::ConservarFila);
    for (const TQorBookmark &marca : MarcasVisibles(p)) {
        if (!p.GotoBookmark(marca))
            continue;
        const QString texto = p.FieldByName(QStringLiteral("importe")).AsString();
        const N importe = Num(texto);
        QString cobrado;
        // The instalment covers what is left: at least it, or at most a negative one.
        const bool cubre = importe.Negativo() ? !(resto - importe).Negativo() : !(importe - resto).Negativo();
        if (cubre) {
            cobrado = resto.Texto(2);
            resto = N();
        } else {
            cobrado = texto;
            resto = (resto - importe).Redondeado(2);
        }
        const double cobradoDec = Num(cobrado).Importe();
        // Unchanged rows are skipped, so a stored instalment keeps its "C" action and is not
        // written again.
        if (p.FieldByName(QStringLiteral("importe_cobrado")).AsString() == cobrado &&
            p.FieldByName(QStringLiteral("importe_cobrado_dec")).AsFloat() == cobradoDec)
            continue;
        p.Edit();
        p.FieldByName(QStringLiteral("importe_cobrado")).SetAsString(cobrado);
        p.FieldByName(QStringLiteral("importe_cobrado_dec")).SetAsFloat(cobradoDec);
        // A stored instalment whose collected part changed is written again.
        if (p.FieldByName(kAccion).AsString() == QLatin1String("C"))
            p.FieldByName(kAccion).SetAsString(QStringLiteral("A"));
        p.Post();
    }
}

void TQorCobrosDocumento::RecibosBeforePost(TQorGMaestroDetalle &, TQorMemTable &r)
{
    // A new receipt starts with an original amount of 0. One read while the record loads keeps its
    // stored amount as the original; other posts leave the original untouched.
    if (r.FieldByName(kAccion).AsString() == QLatin1String("I"))
        r.FieldByName(QStringLiteral("calc_importe_dec_orig")).SetAsFloat(0);
    else if (Registro.CargandoRegistro)
        r.FieldByName(QStringLiteral("calc_importe_dec_orig")).SetAsFloat(r.FieldByName(QStringLiteral("importe_dec")).AsFloat());
}

void TQorCobrosDocumento::RecibosAfterPost(TQorGMaestroDetalle &, TQorMemTable &)
{
    // The collected amount is redone only while totals are being recalculated, and the form is
    // updated with it.
    if (D.BRecalcularTotales)
        Calculo.CalcularImporteCobrado(true);
}
