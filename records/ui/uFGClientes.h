#pragma once
// "Gestión de clientes": the page on which one customer is created or
// changed. Opened by name ("FGClientes") with the customer's id in the
// hand-over record, or none for a new customer. It answers in the context's
// DatosDevueltos: the customer's id and the name as typed after a save, -1
// after "Salir".

#include "uFrmBase.h"

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QLabel;
class QTabWidget;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGClientes;

class TFGClientes : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFGClientes(TQorParametros *parametro);

    TQorGClientes *GCliente = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    bool ValidarClientes = false;

    // Controls, named like the columns they show.
    QLineEdit *nombre = nullptr, *nombre_fiscal = nullptr, *nif = nullptr, *direccion = nullptr,
              *poblacion = nullptr, *provincia = nullptr, *cp = nullptr, *email = nullptr, *web = nullptr,
              *tel1 = nullptr, *tel2 = nullptr, *fax = nullptr, *iban = nullptr;
    TQorComboBox *ref_tipo_pago = nullptr, *ref_tarifa = nullptr, *validado = nullptr;
    QLabel *lbRef_Tarifa = nullptr, *lbValidado = nullptr, *lbTitulo = nullptr;
    QTabWidget *avdpcBase = nullptr;
    QPlainTextEdit *observaciones = nullptr;
    QToolButton *tbAceptar = nullptr;
    QMenu *pmFormasPago = nullptr, *pmTarifas = nullptr;
    QAction *GSeries1 = nullptr;    // "Gestión de Formas de Pago"
    QAction *MenuItem2 = nullptr;   // "Gestión de Tarifas"

    void tbAceptarClick();
    void tbSalirClick();
    void GSeries1Click();
    void MenuItem2Click();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override {}
    void DestruyeFrame() override;

private:
    void CrearControles();
    void CargarFormasPago();
    void CargarTarifas();
};
