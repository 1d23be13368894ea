/*
 * Builds a links tab as two side-by-side group boxes, each holding one row grid with its own
 * context menu. All five widgets are returned in one struct for the page to wire up. The grids and
 * boxes belong to the tab through their parents and layouts, while both menus are parented to
 * `dueno`.
 */
#include "QorPestanyaVinculos.h"

#include "QorControlesNombrados.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QTableView *RejillaConMenu(QGroupBox *grupo, const char *nombre, QMenu *menu)
{
    auto *grid = RejillaDeFilas(grupo, nombre);
    (new QVBoxLayout(grupo))->addWidget(grid);
    MenuContextual(grid, menu);
    return grid;
}

} // namespace

TQorPestanyaVinculos CrearPestanyaVinculos(QWidget *dueno, const QString &tituloDisponibles, const char *nombreDisponibles,
                                           const QString &tituloVinculados, const char *nombreVinculados)
{
    TQorPestanyaVinculos p;
    // The tab widget starts without a parent; it gains one when the page adds it to a tab widget.
    p.Pestanya = new QWidget;
    auto *capa = new QHBoxLayout(p.Pestanya);
    auto *disponibles = new QGroupBox(tituloDisponibles, p.Pestanya);
    auto *vinculados = new QGroupBox(tituloVinculados, p.Pestanya);
    p.MenuDisponibles = new QMenu(dueno);
    p.MenuVinculados = new QMenu(dueno);
    p.Disponibles = RejillaConMenu(disponibles, nombreDisponibles, p.MenuDisponibles);
    p.Vinculados = RejillaConMenu(vinculados, nombreVinculados, p.MenuVinculados);
    capa->addWidget(disponibles);
    capa->addWidget(vinculados);
    return p;
}
