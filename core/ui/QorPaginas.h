#pragma once
// Pages of the main window's page control, in which frames open as tabs.

class QTabWidget;
class QWidget;

// Adds a page (owned by the page control) with an empty caption, makes it the
// current page and returns it. Its object name is "Pagina_" + the page count
// (the new page included) + "_" + the current date and time as a day number,
// with "," and "." replaced by "_": unique among the pages.
QWidget *CrearPagina(QTabWidget *controlPaginas);
