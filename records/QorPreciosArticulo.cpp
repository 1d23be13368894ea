/*
 * Recalculates an article's base, tax and net price texts from whichever of them changed, and a
 * supplier's price from its base or its net, all in exact decimal arithmetic rounded to two
 * places. It also builds the clipboard text of an article. RecalcularPreciosArticulo decides what
 * changed by comparing the screen with the reference it is given, so each result must be passed
 * back as the next reference.
 */
#include "QorPreciosArticulo.h"

#include "QorClasesBase.h"
#include "QorNumeroExacto.h"

namespace {

using N = TQorNumeroExacto;

// Computed on the typed digits: past 15 figures a double has lost the cent
// (a base of 9.999.999.999.999,99 at 21 % would net 12.100.000.000.000,00).
N Exacto(const QString &texto) { return N::DeTexto(texto); }
QString Dos(const N &valor) { return valor.Texto(2); }
// The rate as a fraction: "21" gives 0,21, divided exactly so every typed digit of the rate is
// kept.
N Tanto(const QString &impuesto) { return Exacto(impuesto) / N(100); }

} // namespace

TQorPreciosArticulo RecalcularPreciosArticulo(const TQorPreciosArticulo &pantalla,
                                              const TQorPreciosArticulo &referencia, const QString &impuesto,
                                              bool netoExacto)
{
    // Computed once; any error from reading the rate is raised here, before any amount is touched.
    const N tanto = Tanto(impuesto);
    TQorPreciosArticulo r = pantalla;
    // Both typed amounts are formatted to two decimals before the comparisons below, so they are
    // compared in the same form as the reference, which is itself a previous result.
    r.Bruto = FormatearTextoNumero(pantalla.Bruto, 2);
    r.Neto = FormatearTextoNumero(pantalla.Neto, 2);
    // A new tax class counts as a changed base even when the base text is unchanged, so the tax is
    // recomputed at the new rate; when base and net both changed, the base wins because it is
    // tested first.
    if (r.Bruto != referencia.Bruto || pantalla.RefTipoPorcen != referencia.RefTipoPorcen) {
        r.Iva = Dos(tanto * Exacto(r.Bruto));
        r.Neto = Dos(Exacto(r.Bruto) + Exacto(r.Iva));
    } else if (r.Neto != referencia.Neto) {
        // Example: a net of 121,00 at 21 % gives a base of 121 / 1,21 = 100,00.
        r.Bruto = Dos(Exacto(r.Neto) / (tanto + N(1)));
        // Net 10,00 at 21 %: base 10 / 1,21 = 8,2644… → 8,26; with netoExacto the tax is 10,00 −
        // 8,26 = 1,74 and the net stays 10,00, while without it the tax is 0,21 × 8,26 = 1,7346 →
        // 1,73 and the net becomes 9,99.
        if (netoExacto) {
            r.Iva = Dos(Exacto(r.Neto) - Exacto(r.Bruto));
        } else {
            r.Iva = Dos(tanto * Exacto(r.Bruto));
            r.Neto = Dos(Exacto(r.Bruto) + Exacto(r.Iva));
        }
    }
    // With neither amount changed, the screen comes back with only its base and net formatted and
    // its tax as typed.
    return r;
}

TQorPreciosArticulo RecalcularPreciosProveedor(const QString &base, const QString &neto, const QString &impuesto,
                                               bool desdeBase)
{
    const N tanto = Tanto(impuesto);
    TQorPreciosArticulo r;
    r.Bruto = FormatearTextoNumero(base, 2);
    r.Neto = FormatearTextoNumero(neto, 2);
    if (desdeBase) {
        r.Iva = Dos(tanto * Exacto(r.Bruto));
        r.Neto = Dos(Exacto(r.Bruto) + Exacto(r.Iva));
    } else {
        // The net stays as typed; the base and tax are derived from it. Net 10,00 at 21 % gives a
        // base of 8,26 and a tax of 1,73, so here the base and tax add up to 9,99.
        r.Bruto = Dos(Exacto(r.Neto) / (tanto + N(1)));
        r.Iva = Dos(tanto * Exacto(r.Bruto));
    }
    return r;
}

// The fixed order of the seven lines, with labels padded to one width so that the values line up.
QString TextoPortapapelesArticulo(const TQorDatosPortapapelesArticulo &d)
{
    return QStringList{QStringLiteral("Referencia: ") + d.Referencia, QStringLiteral("Proveedor:  ") + d.Proveedor,
                       QStringLiteral("Fra:        ") + d.CodigoCompra, QStringLiteral("Ref:        ") + d.Codigo,
                       QStringLiteral("FC:         ") + d.FechaCompra, QStringLiteral("CODIGO:     ") + d.ImpCoste,
                       QStringLiteral("PVP:        ") + d.ImpNeto}
        .join(QLatin1Char('\n'));
}
