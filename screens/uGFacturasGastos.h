#pragma once
// "Gestión de facturas de gastos" ("FGFacturasGastos"): the edit page of a
// supplier's invoice. The party is the supplier ("FSelProveedor",
// "FGProveedores"); the code is the supplier's own number, always typed (an
// empty one is kept); there is no series and nothing is printed from here.
// Its own control is the expense type; its lines enter stock, with the
// warehouse column while stock is controlled; refund instalments are paid
// back like a delivery note's (compared by sign).
//
// After a save: with "alta_articulos_en_facturas_gastos" on and a supplier
// of articles (tipo_proveedor 1), the lines without article can become new
// articles ("FAltaMasivaArticulos"), and the invoice is saved again with
// them; with "imprimir_etiquetas_de_nuevos_articulos" on, the lines'
// labels can be printed ("FImpresosEtiquetas"). A failed creation or second
// save is told in the error dialog and the page stays open (the invoice is
// stored: Aceptar saves it again).

#include "uGMaestroDetalle.h"

class QLineEdit;
class TQorComboBox;
class TQorTipoGastoDocumento;

class TFGFacturasGastos : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGFacturasGastos(TQorParametros *parametro);

    QLineEdit *ref_proveedor = nullptr, *proveedor_nombre = nullptr;   // the party's boxes, so named
    TQorComboBox *ref_tipo_registro = nullptr;
    TQorTipoGastoDocumento *TipoGasto = nullptr;

protected:
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    void HabilitarControlesPropios(bool permite) override;
    bool DespuesDeGuardar() override;
    void InicializaFrame() override;

private:
    void ImprimirEtiquetasNuevas();
};
