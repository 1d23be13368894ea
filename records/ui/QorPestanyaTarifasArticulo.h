#pragma once
// The tariffs tab of the article page ("tsTarifas"): the article's price in
// each tariff, at the article's own tax rate (the header's `ref_tipoporcen`
// and `impuesto`). Base and net follow the amount changed last, as the
// article's own prices do (QorPreciosArticulo.h); the hidden "_orig" boxes
// hold the amounts last worked out.

#include "QorEditorLineasArticulo.h"

class TQorComboBox;

class TQorPestanyaTarifasArticulo : public TQorEditorLineasArticulo {
    Q_OBJECT
public:
    // `tipoImpuesto` and `impuesto`: the header's tax rate and its percentage.
    TQorPestanyaTarifasArticulo(QTabWidget *pestanyas, TQorComboBox *tipoImpuesto, QLineEdit *impuesto);

    TQorComboBox *ref_tarifa = nullptr;
    QLineEdit *impbruto_tarifa = nullptr, *impiva_tarifa = nullptr, *impneto_tarifa = nullptr,
              *impbruto_tarifa_orig = nullptr, *impneto_tarifa_orig = nullptr;

    // The grid over the article's tariffs; `versionQuorvel` rounds as the
    // article's prices do.
    void Enlazar(TQorGArticulo *articulo, bool versionQuorvel);
    // The tariff's amounts again from the one changed last.
    void Recalcular();

    void EditorInsercion() override;
    void InsertarClick(bool modificar) override;
    void CargarEnEditor() override;
    void EliminarClick() override;

private:
    TQorComboBox *tipoImpuesto_;
    QLineEdit *impuesto_;
    bool versionQuorvel_ = false;
};
