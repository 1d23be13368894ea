#pragma once
// Pages (tab sheets) of the main window's page control, where frames open.

#include <QString>

class QTabWidget;
class QWidget;

// Adds a page to the page control, names it, makes it current and returns it.
QWidget *CrearPagina(QTabWidget *control);
// The page control a page belongs to, or nullptr.
QTabWidget *ControlDePagina(QWidget *pagina);
bool EsPaginaDeControl(QWidget *pagina);
