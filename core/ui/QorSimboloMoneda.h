#pragma once
#include <QString>
class QWidget;

// Labels marked with the tag 1500 show the currency symbol. Only plain
// QLabels take it: a label of a derived class keeps its own text.
void AsignarSimboloMonedaEnEtiquetas(QWidget *raiz, const QString &simbolo);
