#pragma once
// The tab of a record's links to another kind of record (a company's users,
// a user's companies): the rows available on the left, the linked ones on
// the right, each grid with its own pop-up menu on a right click. The page
// adds the menus' actions and says what a double click on an available row
// does.

#include <QString>

class QMenu;
class QTableView;
class QWidget;

struct TQorPestanyaVinculos {
    QWidget *Pestanya = nullptr;
    QTableView *Disponibles = nullptr, *Vinculados = nullptr;
    QMenu *MenuDisponibles = nullptr, *MenuVinculados = nullptr;
};

// `dueno` owns the menus; the grids get the names given, the group boxes the
// titles given.
TQorPestanyaVinculos CrearPestanyaVinculos(QWidget *dueno, const QString &tituloDisponibles, const char *nombreDisponibles,
                                           const QString &tituloVinculados, const char *nombreVinculados);
