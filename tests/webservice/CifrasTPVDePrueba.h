#pragma once
// The figures of any length a till may send as a ticket's payment, discount
// or retention, and the refusal each one gets: a figure is read on its
// digits, so one past its column names the field, the most it holds and the
// figure with every digit, whatever its length (a double reads one of 309
// digits as 0, and the document cannot compute one of 31). Shared by the
// in-process tests and those through Apache.

#include "QorTiposServicio.h"

#include <QList>
#include <QStringList>
#include <QString>

namespace cifras_tpv {

enum class TCampo { Pago, Descuento, Retencion };

struct TCaso {
    const char *Nombre;
    TCampo Campo;
    QString Cifra;
};

// The figure as a refusal names it: its digits with thousands points.
inline QString ConMiles(const QString &cifra)
{
    const bool negativo = cifra.startsWith(QLatin1Char('-'));
    const QString digitos = negativo ? cifra.mid(1) : cifra;
    QString resultado;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            resultado += QLatin1Char('.');
        resultado += digitos.at(i);
    }
    return negativo ? QLatin1Char('-') + resultado : resultado;
}

// Each field with each figure too large: negative past 30 digits (which the
// document could not compute), and positive of 308 digits (the most a double
// holds) and of 309 and 400 (which a double reads as zero).
inline QList<TCaso> CifrasQueNoCaben()
{
    const QList<QPair<const char *, QString>> cifras{
        {"- y 40 nueves", QLatin1Char('-') + QString(40, QLatin1Char('9'))},
        {"-1 y 39 ceros", QStringLiteral("-1") + QString(39, QLatin1Char('0'))},
        {"308 nueves", QString(308, QLatin1Char('9'))},
        {"309 nueves", QString(309, QLatin1Char('9'))},
        {"400 nueves", QString(400, QLatin1Char('9'))}};
    QList<TCaso> casos;
    for (const TCampo campo : {TCampo::Pago, TCampo::Descuento, TCampo::Retencion})
        for (const auto &[nombre, cifra] : cifras)
            casos.append({nombre, campo, cifra});
    return casos;
}

inline const char *NombreCampo(TCampo campo)
{
    switch (campo) {
    case TCampo::Pago:
        return "Importe_Pagado";
    case TCampo::Descuento:
        return "PorcentajeDescuento";
    case TCampo::Retencion:
        return "PorcentajeRetencion";
    }
    return "";
}

inline void PonerCifra(TQorDatosDocumentoServicio &d, TCampo campo, const QString &cifra)
{
    switch (campo) {
    case TCampo::Pago:
        d.Importe_Pagado = cifra;
        break;
    case TCampo::Descuento:
        d.PorcentajeDescuento = cifra;
        break;
    case TCampo::Retencion:
        d.PorcentajeRetencion = cifra;
        break;
    }
}

// The answer's Mensaje: the payment is refused as its receipt's amount, the
// discount and the retention as the document's columns.
inline QString Rechazo(TCampo campo, const QString &cifra)
{
    const bool negativo = cifra.startsWith(QLatin1Char('-'));
    const QString que = campo == TCampo::Pago ? QStringLiteral("el pago") : QStringLiteral("el documento");
    const QString columna = campo == TCampo::Pago        ? QStringLiteral("importe")
                            : campo == TCampo::Descuento ? QStringLiteral("porcentaje_descuento")
                                                         : QStringLiteral("porcentaje_retencion");
    return QStringLiteral(" No se puede aceptar %1: el campo «%2» admite como %3 y se ha escrito %4.")
        .arg(que, columna,
             negativo ? QStringLiteral("mínimo -999.999.999.999,99") : QStringLiteral("máximo 9.999.999.999.999,99"),
             ConMiles(cifra));
}

// Texts a till may send for a figure that are no number, though a double or
// a C library would read some of them (1e5 as 100000, NaN, 0x10 as 16, the
// 12 of 12abc).
inline const QStringList &TextosQueNoSonNumeros()
{
    static const QStringList textos{QStringLiteral("1e5"), QStringLiteral("NaN"), QStringLiteral("0x10"),
                                    QStringLiteral("12abc")};
    return textos;
}

// The answer's Mensaje for a figure that is no number: what is refused and
// the field, as for one past its column, with the text as sent.
inline QString NoEsNumero(const char *rechazo, const char *campo, const QString &texto)
{
    return QStringLiteral(" %1: el campo «%2» admite solo números y se ha escrito \"%3\".")
        .arg(QString::fromUtf8(rechazo), QString::fromUtf8(campo), texto);
}

} // namespace cifras_tpv
