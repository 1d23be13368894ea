#include "QorSimboloMoneda.h"

#include <QLabel>

void AsignarSimboloMonedaEnEtiquetas(QWidget *raiz, const QString &simbolo)
{
    constexpr int kTagSimboloMoneda = 1500;
    for (QLabel *etiqueta : raiz->findChildren<QLabel *>())
        if (etiqueta->metaObject() == &QLabel::staticMetaObject &&
            etiqueta->property("Tag").toInt() == kTagSimboloMoneda)
            etiqueta->setText(simbolo);
}
