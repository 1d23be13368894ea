#pragma once
// A list page of plain records (companies, suppliers, users): the list kit's
// page (QorPaginaListado.h) with what these pages share after their filters:
// the buttons "Quitar filtros", "Imprimir listado" and "Insertar registro",
// and the grid's menu Insertar, Modificar, Eliminar, Imprimir, Actualizar.
// The menu's "Imprimir" does nothing (the list prints with its button).

#include "QorPaginaListado.h"

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class TQorComboBox;

class TQorPaginaListadoRegistros : public TQorPaginaListado {
    Q_OBJECT
public:
    QPushButton *btnQuitarFiltros = nullptr, *btnImprimirListado = nullptr, *btnInsertarRegistro = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acEliminar = nullptr, *acImprimir = nullptr,
            *acActualizar = nullptr;

protected:
    using TQorPaginaListado::TQorPaginaListado;

    // Makes the buttons and the menu. `eliminar`: the menu's "Eliminar" (none
    // when empty); `imprimirListado`: what the button does (when empty the
    // button is there but off).
    void CrearBotonesYMenu(std::function<void()> eliminar, std::function<void()> imprimirListado);
    // The state filter "inactivo": <TODOS> (-1), SI (0), NO (1), on SI;
    // filled without running the query.
    static void LlenarFiltroEstado(TQorComboBox *inactivo);
};
