/*
 * The page for moving stock from one warehouse to another, built on TFGMaestroDetalle with a
 * descriptor that turns off payments, retention, diners and customer. It hides the header controls
 * a movement lacks and adds an origin and a destination warehouse combo through
 * CrearControlesPropios. Lines come only from the picker, which is limited to the origin's stock,
 * and their quantity changes only through a dialog. While a new movement has lines, its origin
 * combo stays locked, so those lines stay tied to that origin. A saved movement's warehouses are
 * only shown and are never passed back to the document.
 */
#include "uGMovimientoAlmacenes.h"

#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorEjecucionModal.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "QorSelectorLineas.h"
#include "uModificaCantidad.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace {

// Built here and passed to the base constructor; the flags set to false are rules the base page
// reads as data, not controls this page removes itself.
TQorDescripcionDocumento DescripcionMovimiento()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    d.Impreso = TQorTipoImpreso::wvTI_Movimiento_Almacenes;
    d.ObjectName = QStringLiteral("FGMovimientoAlmacenes");
    d.CaptionPagina = QStringLiteral("Mov. Almacenes");
    d.TituloPagina = QStringLiteral("Movimiento entre almacenes");
    d.CaptionDatos = QStringLiteral("Datos Movimiento  ");
    d.CaptionCodigo = QStringLiteral("Nº Movimiento");
    d.AyudaImprimir = QStringLiteral("Imprimir movimiento (Ctrl+P)");
    d.Cobros = false;
    d.Retencion = false;
    d.Comensales = false;
    d.Cliente = false;
    return d;
}

// A control of the header and its title out of sight.
void Ocultar(QWidget *control)
{
    // Searches all labels under the control's parent and hides only those whose buddy is this
    // control, so a title with no buddy set stays visible.
    control->hide();
    for (QLabel *etiqueta : control->parentWidget()->findChildren<QLabel *>())
        if (etiqueta->buddy() == control)
            etiqueta->hide();
}

} // namespace

TFGMovimientoAlmacenes::TFGMovimientoAlmacenes(TQorParametros *parametro)
    : TFGMaestroDetalle(parametro, DescripcionMovimiento())
{
    // Lines only come from the picker: "Insertar" is not offered; the
    // quantity is changed in its dialog.
    TQorPanelLineasDocumento &lineas = *PanelLineas;
    lineas.InsertarLinea->setVisible(false);
    // The action belongs to the lines' context menu and is placed just before "Eliminar"; a double
    // click on the grid runs the same handler.
    ModificarCantidad = new QAction(QStringLiteral("Modificar cantidad"), lineas.popLineas);
    ModificarCantidad->setObjectName(QStringLiteral("ModificarCantidad"));
    lineas.popLineas->insertAction(lineas.EliminarLinea, ModificarCantidad);
    connect(ModificarCantidad, &QAction::triggered, this, &TFGMovimientoAlmacenes::ModificarCantidadClick);
    connect(lineas.dbgLineas, &QTableView::doubleClicked, this, &TFGMovimientoAlmacenes::ModificarCantidadClick);
    // Paired with eventFilter, which drops every key press in the grid, so a line cannot be typed
    // into.
    lineas.dbgLineas->installEventFilter(this);

    // No company, series, discount, retention, tables or payments.
    const TQorPestanyaCabeceraDocumento &cabecera = *PestanyaCabecera;
    for (QWidget *w : std::initializer_list<QWidget *>{cabecera.ref_empresa, cabecera.ref_serie})
        Ocultar(w);
    for (QWidget *w : std::initializer_list<QWidget *>{cabecera.gbDescuentos, cabecera.gbRetencion, cabecera.pnlMesas})
        w->hide();
    // Hides the collected amount and the layout items on either side of it, e.g. at index 4, items
    // 3, 4 and 5; itemAt returns null out of range and non-widget items are skipped.
    if (auto *capa = lineas.EdImporte_Cobrado->parentWidget()->layout()) {
        const int posicion = capa->indexOf(lineas.EdImporte_Cobrado);
        for (int i = posicion - 1; i <= posicion + 1; ++i)
            if (QLayoutItem *item = capa->itemAt(i); item && item->widget())
                item->widget()->hide();
    }
}

// The fila argument is ignored: the two combos take rows 0 and 1, and one context menu is shared
// by both.
QList<QWidget *> TFGMovimientoAlmacenes::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int /*fila*/)
{
    // In the places of the company and the series, which a movement has not.
    ref_almacen_origen = ControlNombrado<TQorComboBox>(padre, "ref_almacen_origen");
    ref_almacen_destino = ControlNombrado<TQorComboBox>(padre, "ref_almacen_destino");
    rejilla->addWidget(EtiquetaDocumento(padre, QStringLiteral("Almacén de Origen"), ref_almacen_origen), 0, 0);
    rejilla->addWidget(ref_almacen_origen, 0, 1);
    rejilla->addWidget(EtiquetaDocumento(padre, QStringLiteral("Almacén de Destino"), ref_almacen_destino), 1, 0);
    rejilla->addWidget(ref_almacen_destino, 1, 1);

    popGAlmacenes = new QMenu(this);
    GestionAlmacenes = popGAlmacenes->addAction(QStringLiteral("Gestión de Almacenes"));
    GestionAlmacenes->setObjectName(QStringLiteral("GestionAlmacenes"));
    connect(GestionAlmacenes, &QAction::triggered, this, &TFGMovimientoAlmacenes::GestionAlmacenesClick);
    MenuContextualDocumento(ref_almacen_origen, popGAlmacenes);
    MenuContextualDocumento(ref_almacen_destino, popGAlmacenes);
    QWidget::setTabOrder(PestanyaCabecera->fecha, ref_almacen_origen);
    return {ref_almacen_origen, ref_almacen_destino};
}

void TFGMovimientoAlmacenes::CargarAlmacenes()
{
    // Keeps each combo's current id (or -1 when empty) across a reload; the blocker stops the
    // reload from firing change handlers, and the shared loader's first-entry settings are set
    // again for each combo.
    for (TQorComboBox *combo : {ref_almacen_origen, ref_almacen_destino}) {
        const int actual = combo->EstaVacio() ? -1 : combo->GetId();
        const QSignalBlocker bloqueo(combo);
        CargaComboBox->BPrimerRegistro = true;
        // This first entry carries id -1, which ComprobarDatosPropios rejects because it is not
        // above 0.
        CargaComboBox->STextoPrimero = QStringLiteral("--SELECCIONAR--");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = true;
        CargaComboBox->BRegistroSinAsignar = false;
        CargaComboBox->CargarComboBox(wvCCB_Almacenes, combo, actual);
    }
}

void TFGMovimientoAlmacenes::CargarCombosPropios() { CargarAlmacenes(); }

void TFGMovimientoAlmacenes::InicializaFrame()
{
    TFGMaestroDetalle::InicializaFrame();
    tbDatosMaestroDetalle->setText(QStringLiteral("Datos Facturación"));
    tbDatosMaestroDetalle->setToolTip(QStringLiteral("Datos Facturación (F3)"));
    tbImprimirTicket->hide();
    PestanyaCabecera->pnlMesas->hide();
    // The lines' discount is not a movement's.
    QTableView *dbgLineas = PanelLineas->dbgLineas;
    // Found by the column's field name rather than its position, so a change in column order still
    // hides the discount.
    for (int c = 0; c < dbgLineas->model()->columnCount(); ++c)
        if (PanelLineas->Columna(c) == QLatin1String("descuento"))
            dbgLineas->setColumnHidden(c, true);
    dbgLineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An id above 0 marks a saved movement; its combos are set from the stored warehouses, and
    // HabilitarControlesPropios then disables them.
    if (GMaestroDetalle->IId.IValor > 0) {
        // A saved movement's warehouses never change.
        ref_almacen_origen->PosicionaEnRegistro(GMaestroDetalle->Datos().IRef_Almacen_Origen.IValor);
        ref_almacen_destino->PosicionaEnRegistro(GMaestroDetalle->Datos().IRef_Almacen_Destino.IValor);
    }
    HabilitarControlesPropios(true);
    PestanyaCabecera->fecha->setFocus();
}

// Lines are never typed in: every key in the grid is dropped.
bool TFGMovimientoAlmacenes::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only key presses on the lines' grid are swallowed; everything else goes to the base filter.
    if (objeto == PanelLineas->dbgLineas && evento->type() == QEvent::KeyPress)
        return true;
    return TFGMaestroDetalle::eventFilter(objeto, evento);
}

// Only for a new movement: the origin is enabled while there are no lines, so the first picked
// line locks it and deleting the last line unlocks it.
void TFGMovimientoAlmacenes::HabilitarOrigen()
{
    if (GMaestroDetalle && GMaestroDetalle->IId.IValor <= 0)
        ref_almacen_origen->setEnabled(GMaestroDetalle->Datos().Lineas->IsEmpty());
}

void TFGMovimientoAlmacenes::HabilitarControlesPropios(bool /*permite*/)
{
    // Can be called before CrearControlesPropios has made the combos, so it returns early until
    // they exist.
    if (!GMaestroDetalle || !ref_almacen_origen)
        return;
    const bool nuevo = GMaestroDetalle->IId.IValor <= 0;
    // The permite flag is ignored: both combos are enabled only on a new movement.
    ref_almacen_destino->setEnabled(nuevo);
    ref_almacen_origen->setEnabled(nuevo);
    HabilitarOrigen();
}

void TFGMovimientoAlmacenes::PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento)
{
    // A saved movement keeps the warehouses it moved stock between.
    if (documento.IId.IValor > 0)
        return;
    // GetId on the "--SELECCIONAR--" entry yields -1; ComprobarDatosPropios rejects that value,
    // stopping the save.
    documento.AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Origen, ref_almacen_origen->GetId());
    documento.AsignarValor(&TQorDatosMaestroDetalle::IRef_Almacen_Destino, ref_almacen_destino->GetId());
}

bool TFGMovimientoAlmacenes::ComprobarDatosPropios()
{
    const int origen = ref_almacen_origen->GetId();
    const int destino = ref_almacen_destino->GetId();
    if (origen <= 0) {
        FallaComprobacion(QStringLiteral("Debe seleccionar un almacén de origen"), ref_almacen_origen);
        return false;
    }
    if (destino <= 0) {
        FallaComprobacion(QStringLiteral("Debe seleccionar un almacén de destino"), ref_almacen_destino);
        return false;
    }
    // E.g. origin 3 and destination 3 fail here, with focus on the destination.
    if (origen == destino) {
        FallaComprobacion(QStringLiteral("El almacén de destino debe ser diferente al de origen"), ref_almacen_destino);
        return false;
    }
    return true;
}

// ------------------------------------------------------------ the picker --

void TFGMovimientoAlmacenes::tbBuscarClick()
{
    // The origin is required first because the picker's article list depends on it.
    const int origen = ref_almacen_origen->GetId();
    if (origen <= 0) {
        MostrarNotificacion(QStringLiteral("Debe indicar un almacén de origen"));
        ref_almacen_origen->setFocus();
        return;
    }
    TFGMaestroDetalle::tbBuscarClick();
    // The picker (set up by its first search) offers the origin's articles
    // and stock only.
    if (FInsertarLineas && pgcMaestroDetalle->currentWidget() == tbsInsertarLineas)
        FInsertarLineas->LimitarAlmacen(origen, ref_almacen_origen->currentText());
}

void TFGMovimientoAlmacenes::tbDatosMaestroDetalleClick()
{
    // Opening the data tab can follow a change in lines, so the origin's lock is checked again.
    TFGMaestroDetalle::tbDatosMaestroDetalleClick();
    HabilitarOrigen();
}

// ------------------------------------------------------------- the lines --

void TFGMovimientoAlmacenes::EliminarLineaClick()
{
    // Removing the last line unlocks the origin again.
    TFGMaestroDetalle::EliminarLineaClick();
    HabilitarOrigen();
}

void TFGMovimientoAlmacenes::ModificarCantidadClick()
{
    TQorMemTable *lineas = GMaestroDetalle->Datos().Lineas;
    const QModelIndex actual = PanelLineas->dbgLineas->currentIndex();
    // RecNo counts from 1 and grid rows from 0, so row 0 moves the table to record 1.
    if (actual.isValid() && actual.row() + 1 != lineas->RecNo())
        lineas->SetRecNo(actual.row() + 1);
    if (lineas->IsEmpty() || lineas->RecNo() <= 0)
        return;
    // Cleared so that the notification shows only the reasons from PermiteModificarLinea.
    GMaestroDetalle->Errores.clear();
    if (!GMaestroDetalle->PermiteModificarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    QString texto;
    {
        // Scoped so the dialog is destroyed before the table is edited; cancelling leaves the line
        // untouched.
        TFModificaCantidad dialogo(this);
        dialogo.nueva_cantidad->setText(lineas->FieldByName(QStringLiteral("cantidad")).AsString());
        if (EjecutarDialogoModal(dialogo) != TFModificaCantidad::kAceptar)
            return;
        texto = dialogo.nueva_cantidad->text();
    }
    // Thousands dots dropped, decimal comma; blank or not a number reads 0.
    const double cantidad = TextoANumero(texto);
    // Zero passes this check, and so does blank or unreadable text, which reads as 0.
    if (cantidad < 0) {
        MostrarNotificacion(QStringLiteral("No puede introducir cantidades negativas"));
        return;
    }
    // Edit is only started from navigation, so a record already being edited is not restarted.
    if (lineas->State() == TQorEstadoMemTable::Navegacion)
        lineas->Edit();
    // Written with the company's decimals for quantities, as the document keeps it.
    lineas->FieldByName(QStringLiteral("cantidad"))
        .SetAsString(FormatearNumero(GMaestroDetalle->Datos().IDecimales_Cantidad.IValor, cantidad));
    // Posting recomputes the line and the totals.
    lineas->Post();
}

void TFGMovimientoAlmacenes::GestionAlmacenesClick()
{
    // The warehouse combos are reloaded only when MuestraForm returns true, keeping each current
    // choice.
    if (MuestraForm(Parametro, QStringLiteral("FGAlmacenes")))
        CargarAlmacenes();
}
