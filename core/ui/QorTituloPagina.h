#pragma once
// Pieces every list and edit page starts with: the bold page title and the
// timer that re-runs a list a moment after the last filter change.

#include <QString>

#include <functional>

class QLabel;
class QObject;
class QTimer;
class QVBoxLayout;
class QWidget;

// The page title "lbTitulo" (bold, 18 px), added to capa.
QLabel *AnyadirTituloPagina(QWidget *padre, QVBoxLayout *capa, const QString &titulo);

// A single-shot timer of 500 ms that runs alVencer in contexto's thread.
void PrepararTemporizadorFiltros(QTimer &temporizador, QObject *contexto, std::function<void()> alVencer);
