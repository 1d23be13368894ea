/*
 * Walks every QLabel under raiz and writes the symbol into those of exact type QLabel whose "Tag"
 * property reads 1500.
 */
#include "QorSimboloMoneda.h"

#include <QLabel>

#include <typeinfo>

void AsignarSimboloMonedaEnEtiquetas(QWidget *raiz, const QString &simbolo)
{
    constexpr int kTagSimboloMoneda = 1500;
    for (QLabel *etiqueta : raiz->findChildren<QLabel *>())
        if (typeid(*etiqueta) == typeid(QLabel) &&
            etiqueta->property("Tag").toInt() == kTagSimboloMoneda)
            etiqueta->setText(simbolo);
}
