#pragma once
// "Gestión de proveedores" ("Gestión de firmas" with "version_quorvel"): the
// page on which one supplier is created or changed (a party's page,
// uFGTercero.h). Opened by name ("FGProveedores") with the supplier's id
// (TQorApertura), or none for a new supplier. After a save it hands back the
// supplier's id and the name as typed; "Salir" hands back nothing.

#include "uFGTercero.h"

class TQorGProveedores;

class TFGProveedores : public TFGTercero {
    Q_OBJECT
public:
    explicit TFGProveedores(TQorParametros *parametro);

    TQorGProveedores *GProveedor = nullptr;

    // The supplier's own control, named like the column it shows.
    TQorComboBox *tipo_proveedor = nullptr;

protected:
    void InicializaFrame() override;
    void CrearControlesFinales(QWidget *datos) override;
    void ColocarFilasFinales(QWidget *datos, QGridLayout *rejilla, int &fila) override;
    QList<TQorComboBox *> CombosConMenuFormasPago() const override { return {tipo_proveedor}; }
    TPSBaseRegistros *Gestor() const override;
    void LiberarGestor() override;

private:
    // A kind that is neither of the two (-1, never chosen) shows no item, so
    // that a save keeps it.
    void MostrarTipoProveedor();
};
