#pragma once
// The header bar every frame and dialog shares: the program's title on a
// gradient, with the screen's buttons at the right.

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

struct TQorCabecera {
    QWidget *Panel = nullptr;     // "pnSuperior"
    QLabel *Titulo = nullptr;     // "AdvSmoothLabel4"
    QHBoxLayout *Capa = nullptr;  // buttons are added after the title

    // A 56 x 40 button with its hint, added at the right of the bar.
    QToolButton *AgregarBoton(const char *nombre, const QString &texto);
};

TQorCabecera CrearCabecera(QWidget *padre, int altura);
