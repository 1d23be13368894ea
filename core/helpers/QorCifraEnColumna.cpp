/*
 * Words the refusal of a figure too wide for its text column. CifraEnTextoQueNoCabe measures the
 * trimmed figure and takes its sign and decimals from the text. CifraMayorEnAncho turns those into
 * the bound, and MensajeCifraQueNoCabe wraps FraseCifraQueNoCabe with the refusal and a full stop.
 */
#include "QorCifraEnColumna.h"

#include "QorClasesBase.h"

QString FraseCifraQueNoCabe(const QString &campo, const QString &donde, bool negativo, const QString &limite,
                            const QString &verbo, const QString &valor)
{
    return QStringLiteral("el campo «%1»%2 admite como %3 %4 y %5 %6")
        .arg(campo, donde, negativo ? QStringLiteral("mínimo") : QStringLiteral("máximo"), limite, verbo, valor);
}

QString MensajeCifraQueNoCabe(const QString &rechazo, const QString &campo, const QString &donde, bool negativo,
                              const QString &limite, const QString &verbo, const QString &valor)
{
    return rechazo + QStringLiteral(": ") + FraseCifraQueNoCabe(campo, donde, negativo, limite, verbo, valor) +
           QLatin1Char('.');
}

QString CifraEnTextoQueNoCabe(const QString &texto, int ancho, const QString &rechazo, const QString &campo,
                              const QString &donde, const QString &verbo, const QString &valor)
{
    const QString guardado = texto.trimmed();
    // Columns count characters, not UTF-16 units.
    if (ancho <= 0 || guardado.toUcs4().size() <= ancho)
        return {};
    // A leading minus turns the bound into the least figure, worded "mínimo".
    const bool negativo = guardado.startsWith(QLatin1Char('-'));
    const qsizetype coma = guardado.indexOf(FormatoRegional().SeparadorDecimal);
    // Example: "12.099.999.999.999,99" has its comma at index 18 of 21 characters, so 21 - 18 - 1
    // = 2 decimals.
    const int decimales = coma < 0 ? 0 : int(guardado.size() - coma - 1);
    return MensajeCifraQueNoCabe(rechazo, campo, donde, negativo, CifraMayorEnAncho(ancho, decimales, negativo), verbo,
                                 valor);
}
