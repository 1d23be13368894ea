#pragma once
// "Acerca De..." ("FAcercaDe"): the about box. The large caption is the
// program's name in capitals, " - " and its version; three links open the
// product's, the maker's and the icons' web sites in the user's browser.

#include "uFormularioBase.h"

class QLabel;

class TFAcercaDe : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFAcercaDe(TQorParametros *parametro);

    QLabel *lbNombreVersion = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label5 = nullptr, *Label3 = nullptr,
           *Label4 = nullptr, *Label6 = nullptr;

    static const QString kWebProducto, kWebFabricante, kWebIconos;

protected:
    void InicializaForm() override;
};
