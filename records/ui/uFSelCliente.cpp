/*
 * Builds the customer picker on the shared party picker. It puts a validation-state filter in
 * front of the row of buttons, lists customers through TQorHClientes and prepares that filter
 * before the first query.
 */
#include "uFSelCliente.h"

#include "QorBarraFiltros.h"
#include "QorComboBox.h"
#include "QorControlesListado.h"
#include "QorFrameListadoWidgets.h"
#include "QorHClientes.h"

#include <QHBoxLayout>

TFSelCliente::TFSelCliente(TQorParametros *parametro)
    : TFSelTercero(parametro, QStringLiteral("FSelCliente"), QStringLiteral("Selección de Cliente"),
                   QStringLiteral("Total Clientes"))
{
    // The panel is parented to the row's widget and inserted at index 0, so it sits left of the
    // stretch that pushes the buttons to the right.
    pnlValidado = CrearPanelValidado(FilaBotones->parentWidget(), validado);
    BarraFiltros->Vigilar(validado, TQorEfectoFiltro::Consulta, TQorAlQuitarFiltros::Conservar);
    FilaBotones->insertWidget(0, pnlValidado);
}

TQorHRegistros *TFSelCliente::CrearLista()
{
    GHistorico = new TQorHClientes(this, Parametros, FrameListado());
    return GHistorico;
}

void TFSelCliente::AntesDeConsultar() { PrepararFiltroValidado(Parametros, validado, pnlValidado); }
