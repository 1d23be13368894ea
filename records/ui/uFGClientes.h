#pragma once
// "Gestión de clientes": the page on which one customer is created or
// changed (a party's page, uFGTercero.h). Opened by name ("FGClientes") with
// the customer's id (TQorApertura), or none for a new customer. After a save
// it hands back the customer's id and the name as typed.

#include "uFGTercero.h"

class TQorGClientes;

class TFGClientes : public TFGTercero {
    Q_OBJECT
public:
    explicit TFGClientes(TQorParametros *parametro);

    TQorGClientes *GCliente = nullptr;
    bool ValidarClientes = false;

    // The customer's own controls, named like the columns they show.
    QLineEdit *nombre_fiscal = nullptr, *iban = nullptr;
    TQorComboBox *ref_tarifa = nullptr, *validado = nullptr;
    QLabel *lbRef_Tarifa = nullptr, *lbValidado = nullptr;
    QMenu *pmTarifas = nullptr;
    QAction *MenuItem2 = nullptr;   // "Gestión de Tarifas"

    void MenuItem2Click();

protected:
    void InicializaFrame() override;
    void CrearControlesTrasNombre(QWidget *datos) override;
    void CrearControlesTrasFax(QWidget *datos) override;
    void CrearControlesFinales(QWidget *datos) override;
    void ColocarFilasTrasNombre(QWidget *datos, QGridLayout *rejilla, int &fila) override;
    void ColocarFilasFinales(QWidget *datos, QGridLayout *rejilla, int &fila) override;
    QList<TQorComboBox *> CombosConMenuFormasPago() const override { return {validado}; }
    TPSBaseRegistros *Gestor() const override;
    void LiberarGestor() override;

private:
    void CargarTarifas();
};
