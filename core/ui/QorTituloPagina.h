#pragma once
// The bold page title every list and edit page starts with.

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// The page title "lbTitulo" (bold, 18 px), added to capa.
QLabel *AnyadirTituloPagina(QWidget *padre, QVBoxLayout *capa, const QString &titulo);
