/*
 * Forwards a table's changes to its views as TQorMemTable signals. While listening, each change
 * goes out row by row. While silenced (controls off or a global change open), the first change
 * only emits AntesDeReiniciar, and Reiniciada waits until both counters are back to zero, so
 * nested sections yield one reset. Whichever of ActivarControles or TerminarCambioGlobal closes
 * the last level finishes the reset and reports the current row.
 */
#include "QorAvisosMemTable.h"

#include "QorMemTable.h"

void TQorAvisosMemTable::ActivarControles()
{
    // A call with no matching disable is ignored, so the counter never goes below zero.
    if (controlesDesactivados_ == 0)
        return;
    if (--controlesDesactivados_ > 0)
        return;
    // While a global change is still open, its end finishes the reset instead.
    if (reinicioPendiente_ && cambioGlobal_ == 0) {
        reinicioPendiente_ = false;
        emit tabla_.Reiniciada();
    }
    emit tabla_.FilaActualCambiada();
}

void TQorAvisosMemTable::AnunciarReinicio()
{
    if (!reinicioPendiente_) {
        reinicioPendiente_ = true;
        emit tabla_.AntesDeReiniciar();
    }
}

void TQorAvisosMemTable::IniciarCambioGlobal()
{
    if (cambioGlobal_++ == 0)
        AnunciarReinicio();
}

void TQorAvisosMemTable::TerminarCambioGlobal()
{
    if (--cambioGlobal_ > 0 || ControlesDesactivados())
        return;
    if (reinicioPendiente_) {
        reinicioPendiente_ = false;
        emit tabla_.Reiniciada();
    }
    emit tabla_.FilaActualCambiada();
}

void TQorAvisosMemTable::InsercionAntes(int pos)
{
    if (Silenciado())
        AnunciarReinicio();
    else
        emit tabla_.AntesDeInsertarFila(pos);
}

void TQorAvisosMemTable::Insercion(int pos)
{
    if (!Silenciado())
        emit tabla_.FilaInsertada(pos);
}

void TQorAvisosMemTable::EliminacionAntes(int pos)
{
    if (Silenciado())
        AnunciarReinicio();
    else
        emit tabla_.AntesDeEliminarFila(pos);
}

void TQorAvisosMemTable::Eliminacion(int pos)
{
    if (!Silenciado())
        emit tabla_.FilaEliminada(pos);
}

void TQorAvisosMemTable::Modificacion(int pos)
{
    if (Silenciado())
        AnunciarReinicio();
    else
        emit tabla_.FilaModificada(pos);
}

void TQorAvisosMemTable::FilaActual()
{
    if (!Silenciado())
        emit tabla_.FilaActualCambiada();
}
