#pragma once
// The record screens on a fixture of their tables (PruebaClientes,
// PruebaProveedores, PruebaUsuarios...): the screens registered with the
// launchers, a page control for the frames, and every message dialog
// answered by the test (its text kept; a question gets Respuesta, the other
// dialogs "Aceptar", so no incident report).

#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

// The titles of a grid's shown columns, in the order they are shown.
inline QStringList TitulosVisibles(QTableView *grid)
{
    QStringList titulos;
    QHeaderView *cabecera = grid->horizontalHeader();
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int logica = cabecera->logicalIndex(visual);
        if (!grid->isColumnHidden(logica))
            titulos << grid->model()->headerData(logica, Qt::Horizontal).toString();
    }
    return titulos;
}

template <class PruebaDatos>
class PruebaPantallasRegistros : public PruebaDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaDatos::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        this->Parametros.pcBase = &Pestanyas;
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaDatos::TearDown();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    QTabWidget Pestanyas;   // after the context: the frames go first
};
