#pragma once
// Amount texts as the program writes them, worked out in integers (never
// with doubles), for the rounding tests to check the program against.

#include <QLatin1Char>
#include <QString>

inline qint64 PotenciaDeDiez(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// An amount text with thousands dots and a decimal comma, written from a
// count of units of 10^-decimales: "1.234,56", "-0,05".
inline QString TextoDeUnidades(bool negativo, qint64 unidades, int decimales)
{
    const qint64 escala = PotenciaDeDiez(decimales);
    const QString entero = QString::number(unidades / escala);
    QString agrupado;
    for (int i = 0; i < entero.size(); ++i) {
        if (i > 0 && (entero.size() - i) % 3 == 0)
            agrupado += QLatin1Char('.');
        agrupado += entero.at(i);
    }
    if (decimales > 0)
        agrupado += QLatin1Char(',') + QString::number(unidades % escala).rightJustified(decimales, QLatin1Char('0'));
    return (negativo && unidades != 0 ? QStringLiteral("-") : QString()) + agrupado;
}

// An amount text from a count of cents: "1.234,56", "-0,05".
inline QString TextoDeCentimos(qint64 centimos)
{
    return TextoDeUnidades(centimos < 0, centimos < 0 ? -centimos : centimos, 2);
}

// The IVA of a base at a whole rate, in cents, half away from zero.
inline qint64 IvaEnCentimos(qint64 baseCentimos, int tipo)
{
    const qint64 diezmilesimas = baseCentimos * tipo;   // base in cents × rate in % = ten-thousandths
    const qint64 modulo = diezmilesimas < 0 ? -diezmilesimas : diezmilesimas;
    const qint64 redondeado = (modulo + 50) / 100;
    return diezmilesimas < 0 ? -redondeado : redondeado;
}
