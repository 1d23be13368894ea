#include "QorPreciosArticulo.h"

#include "QorClasesBase.h"

namespace {

QString Dos(double valor) { return FormatearNumero(2, valor); }
double N(const QString &texto) { return TextoANumero(texto); }

} // namespace

TQorPreciosArticulo RecalcularPreciosArticulo(const TQorPreciosArticulo &pantalla,
                                              const TQorPreciosArticulo &referencia, const QString &impuesto,
                                              bool netoExacto)
{
    const double tipo = N(impuesto);
    TQorPreciosArticulo r = pantalla;
    r.Bruto = FormatearTextoNumero(pantalla.Bruto, 2);
    r.Neto = FormatearTextoNumero(pantalla.Neto, 2);
    if (r.Bruto != referencia.Bruto || pantalla.RefTipoPorcen != referencia.RefTipoPorcen) {
        r.Iva = Dos(tipo / 100 * N(r.Bruto));
        r.Neto = Dos(N(r.Bruto) + N(r.Iva));
    } else if (r.Neto != referencia.Neto) {
        r.Bruto = Dos(N(r.Neto) / (tipo / 100 + 1));
        if (netoExacto) {
            r.Iva = Dos(N(r.Neto) - N(r.Bruto));
        } else {
            r.Iva = Dos(tipo / 100 * N(r.Bruto));
            r.Neto = Dos(N(r.Bruto) + N(r.Iva));
        }
    }
    return r;
}

TQorPreciosArticulo RecalcularPreciosProveedor(const QString &base, const QString &neto, const QString &impuesto,
                                               bool desdeBase)
{
    const double tipo = N(impuesto);
    TQorPreciosArticulo r;
    r.Bruto = FormatearTextoNumero(base, 2);
    r.Neto = FormatearTextoNumero(neto, 2);
    if (desdeBase) {
        r.Iva = Dos(tipo / 100 * N(r.Bruto));
        r.Neto = Dos(N(r.Bruto) + N(r.Iva));
    } else {
        r.Bruto = Dos(N(r.Neto) / (tipo / 100 + 1));
        r.Iva = Dos(tipo / 100 * N(r.Bruto));
    }
    return r;
}

QString TextoPortapapelesArticulo(const TQorDatosPortapapelesArticulo &d)
{
    return QStringList{QStringLiteral("Referencia: ") + d.Referencia, QStringLiteral("Proveedor:  ") + d.Proveedor,
                       QStringLiteral("Fra:        ") + d.CodigoCompra, QStringLiteral("Ref:        ") + d.Codigo,
                       QStringLiteral("FC:         ") + d.FechaCompra, QStringLiteral("CODIGO:     ") + d.ImpCoste,
                       QStringLiteral("PVP:        ") + d.ImpNeto}
        .join(QLatin1Char('\n'));
}
