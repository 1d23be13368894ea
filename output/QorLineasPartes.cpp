/*
 * Joins and labels the party-line parts, trimming each one and dropping blank parts together with
 * their prefix, suffix and separator.
 */
#include "QorLineasPartes.h"

QString Unir(const QStringList &partes, const QString &separador)
{
    QStringList conValor;
    for (const QString &parte : partes)
        if (!parte.trimmed().isEmpty())
            conValor << parte.trimmed();
    return conValor.join(separador);
}

QString ConPrefijo(const QString &prefijo, const QString &valor, const QString &sufijo)
{
    return valor.trimmed().isEmpty() ? QString() : prefijo + valor.trimmed() + sufijo;
}
