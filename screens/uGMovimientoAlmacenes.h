#pragma once
// "Mov. Almacenes" ("FGMovimientoAlmacenes"): the edit page of a stock
// movement. It is a document page without company, customer, payments,
// discount or retention; its own controls are the origin and destination
// warehouses. Lines come only from the picker, which lists the origin
// warehouse alone; a line's quantity changes through TFModificaCantidad,
// nothing is typed into the grid. The origin stays fixed once a line was
// picked from it (until every line is deleted again), and both warehouses
// of a saved movement never change. Saving moves the stock (the document
// does it: the origin loses what the destination gains).

#include "uGMaestroDetalle.h"

class QAction;
class QMenu;
class TQorComboBox;

class TFGMovimientoAlmacenes : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGMovimientoAlmacenes(TQorParametros *parametro);

    TQorComboBox *ref_almacen_origen = nullptr, *ref_almacen_destino = nullptr;
    QMenu *popGAlmacenes = nullptr;
    QAction *GestionAlmacenes = nullptr, *ModificarCantidad = nullptr;

    void tbBuscarClick() override;
    void tbDatosMaestroDetalleClick() override;
    void EliminarLineaClick() override;
    // The current line's quantity through the quantity dialog.
    void ModificarCantidadClick();
    // "Gestión de Almacenes": both combos refilled, their choice kept.
    void GestionAlmacenesClick();

protected:
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    bool ComprobarDatosPropios() override;
    void HabilitarControlesPropios(bool permite) override;
    void InicializaFrame() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void CargarAlmacenes();
    // A new movement: the origin may change while it has no line.
    void HabilitarOrigen();
};
