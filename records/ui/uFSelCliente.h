#pragma once
// "Selección de Cliente": the modal picker ("FSelCliente") the document
// screens open to choose a customer (see TFSelTercero for what it answers);
// it also filters by validation state.

#include "uFSelTercero.h"

class TQorComboBox;
class TQorHClientes;

class TFSelCliente : public TFSelTercero {
    Q_OBJECT
public:
    explicit TFSelCliente(TQorParametros *parametro);

    TQorHClientes *GHistorico = nullptr;
    QWidget *pnlValidado = nullptr;
    TQorComboBox *validado = nullptr;

protected:
    TQorHRegistros *CrearLista() override;
    void AntesDeConsultar() override;
};
