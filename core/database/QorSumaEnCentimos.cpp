#include "QorSumaEnCentimos.h"

#include <cmath>

QString SumaEnCentimos(const QString &columna)
{
    // The inner CAST makes each term an integer (SQLite then adds integers,
    // exactly); the outer one hands a server's DECIMAL sum over as one.
    return QStringLiteral("CAST(SUM(CAST(ROUND(%1 * 100) AS SIGNED INTEGER)) AS SIGNED INTEGER)").arg(columna);
}

qint64 CentimosDeCelda(const QVariant &celda)
{
    if (celda.isNull() || !celda.isValid())
        return 0;
    bool ok = false;
    switch (celda.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return std::llround(celda.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString texto = celda.toString().trimmed();
        const qint64 entero = texto.toLongLong(&ok);
        if (ok)
            return entero;
        const double real = texto.toDouble(&ok);
        return ok ? std::llround(real) : 0;
    }
    default: {
        const qint64 entero = celda.toLongLong(&ok);
        return ok ? entero : 0;
    }
    }
}
