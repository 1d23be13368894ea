#pragma once
// "Selección de Proveedor": the modal picker ("FSelProveedor") the expense
// screens open to choose a supplier (see TFSelTercero for what it answers).

#include "uFSelTercero.h"

class TQorHProveedores;

class TFSelProveedor : public TFSelTercero {
    Q_OBJECT
public:
    explicit TFSelProveedor(TQorParametros *parametro);

    TQorHProveedores *GHistorico = nullptr;

protected:
    TQorHRegistros *CrearLista() override;
};
