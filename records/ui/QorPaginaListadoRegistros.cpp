/*
 * Builds the buttons and grid menu shared by the record list pages, and fills their state filter
 * combo. The btn, pm and ac fields stay null until CrearBotonesYMenu runs, so it must come before
 * they are used. The two callbacks passed in are moved into the delete action and the print
 * button's click connection.
 */
#include "QorPaginaListadoRegistros.h"

#include "QorComboBox.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

void TQorPaginaListadoRegistros::CrearBotonesYMenu(std::function<void()> eliminar,
                                                   std::function<void()> imprimirListado)
{
    btnQuitarFiltros = AnyadirBoton<QPushButton>("btnQuitarFiltros", QStringLiteral("Quitar filtros"));
    btnImprimirListado = AnyadirBoton<QPushButton>("btnImprimirListado", QStringLiteral("Imprimir listado"));
    btnInsertarRegistro = AnyadirBoton<QPushButton>("btnInsertarRegistro", QStringLiteral("Insertar registro"));
    // The print button is created either way; an empty function leaves it disabled and
    // unconnected.
    btnImprimirListado->setEnabled(static_cast<bool>(imprimirListado));

    pmRegistros = CrearMenu("pmRegistros");
    acInsertar = Accion(pmRegistros, "acInsertar", QStringLiteral("Insertar"), [this] { InsertarClick(); });
    acModificar = Accion(pmRegistros, "acModificar", QStringLiteral("Modificar"), [this] { ModificarClick(); });
    // With no delete function acEliminar stays null, so code that uses it has to check it first.
    if (eliminar)
        acEliminar = Accion(pmRegistros, "acEliminar", QStringLiteral("Eliminar"), std::move(eliminar));
    pmRegistros->addSeparator();
    // The menu's Imprimir entry is placed with an empty action and disabled.
    acImprimir = Accion(pmRegistros, "acImprimir", QStringLiteral("Imprimir"), [] {});
    acImprimir->setEnabled(false);
    pmRegistros->addSeparator();
    acActualizar = Accion(pmRegistros, "acActualizar", QStringLiteral("Actualizar"), [this] { ActualizarClick(); });

    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TQorPaginaListadoRegistros::tbQuitarFiltrosClick);
    if (imprimirListado)
        connect(btnImprimirListado, &QPushButton::clicked, this, std::move(imprimirListado));
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TQorPaginaListadoRegistros::InsertarClick);
}

void TQorPaginaListadoRegistros::LlenarFiltroEstado(TQorComboBox *inactivo)
{
    // The blocker silences the combo's signals while it is emptied and refilled, so handlers tied
    // to its changes do not fire for each step.
    const QSignalBlocker bloqueo(inactivo);
    inactivo->Vaciar();
    inactivo->AddRegistro(QStringLiteral("<TODOS>"), -1, false);
    inactivo->AddRegistro(QStringLiteral("SI"), 0, true);
    inactivo->AddRegistro(QStringLiteral("NO"), 1, true);
    inactivo->PosicionaEnRegistro(0);
}
