/*
 * Adds the expense-type combo to a header grid, with its label and a context menu. The menu's one
 * item opens the expense-type management form, and when MuestraForm returns true the combo is
 * reloaded keeping the same choice. A change in the combo runs the header tab's
 * tipo_descuentoChange. Cargar must have run before the menu item can reload, since Cargar stores
 * the loader.
 */
#include "QorTipoGastoDocumento.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

TQorTipoGastoDocumento::TQorTipoGastoDocumento(QWidget *padre, QGridLayout *rejilla, int fila, int columna,
                                               TQorPestanyaCabeceraDocumento *cabecera, TQorParametros *parametro)
    : QObject(padre), parametro_(parametro)
{
    ref_tipo_registro = ControlNombrado<TQorComboBox>(padre, "ref_tipo_registro");
    rejilla->addWidget(EtiquetaDocumento(padre, QStringLiteral("Tipo de gasto"), ref_tipo_registro), fila, columna);
    rejilla->addWidget(ref_tipo_registro, fila, columna + 1);
    auto *menu = new QMenu(padre);
    menu->setObjectName(QStringLiteral("popTipoGastos"));
    QAction *gestion = menu->addAction(QStringLiteral("Gestión de Tipos de Gastos"));
    gestion->setObjectName(QStringLiteral("GestionTiposGastos"));
    connect(gestion, &QAction::triggered, this, &TQorTipoGastoDocumento::GestionTiposGastosClick);
    MenuContextualDocumento(ref_tipo_registro, menu);
    connect(ref_tipo_registro, &QComboBox::currentIndexChanged, cabecera,
            &TQorPestanyaCabeceraDocumento::tipo_descuentoChange);
}

void TQorTipoGastoDocumento::Cargar(TQorCargaComboBox *carga, int actual)
{
    carga_ = carga;
    // Signals are blocked so filling and positioning do not trigger tipo_descuentoChange.
    const QSignalBlocker bloqueo(ref_tipo_registro);
    carga->BPrimerRegistro = true;
    carga->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    carga->IidPrimero = -1;
    carga->CargarComboBox(wvCCB_Tipo_Gastos, ref_tipo_registro, -1);
    // An id of zero or less goes to the "-SIN ASIGNAR-" first row, whose id is -1. An id no longer
    // listed leaves no current index and falls back to that row as well.
    ref_tipo_registro->PosicionaEnRegistro(actual > 0 ? actual : -1);
    if (ref_tipo_registro->currentIndex() < 0)
        ref_tipo_registro->PosicionaEnRegistro(-1);
}

void TQorTipoGastoDocumento::GestionTiposGastosClick()
{
    // Read before the form opens, so the reload can select it again.
    const int actual = ref_tipo_registro->GetId();
    if (carga_ && MuestraForm(parametro_, QStringLiteral("FGTipoGastos")))
        Cargar(carga_, actual);
}
