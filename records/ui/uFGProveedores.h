#pragma once
// "Gestión de proveedores" ("Gestión de firmas" with "version_quorvel"): the
// page on which one supplier is created or changed. Opened by name
// ("FGProveedores") with the supplier's id in the hand-over record, or none
// for a new supplier. After a save it answers in the context's
// DatosDevueltos with the supplier's id and the name as typed; "Salir"
// leaves DatosDevueltos as it was.

#include "uFrmBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGProveedores;

class TFGProveedores : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFGProveedores(TQorParametros *parametro);

    TQorGProveedores *GProveedor = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    // Controls, named like the columns they show.
    QLineEdit *nombre = nullptr, *nif = nullptr, *direccion = nullptr, *poblacion = nullptr, *provincia = nullptr,
              *cp = nullptr, *email = nullptr, *web = nullptr, *tel1 = nullptr, *tel2 = nullptr, *fax = nullptr;
    TQorComboBox *ref_tipo_pago = nullptr, *tipo_proveedor = nullptr;
    QLabel *lbTitulo = nullptr;
    QTabWidget *avdpcBase = nullptr;
    QPlainTextEdit *observaciones = nullptr;
    QToolButton *tbAceptar = nullptr;
    QMenu *pmFormasPago = nullptr;
    QAction *GSeries1 = nullptr;   // "Gestión de Formas de Pago"

    void tbAceptarClick();
    void tbSalirClick();
    void GSeries1Click();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override {}
    void DestruyeFrame() override;

private:
    void CrearControles();
    void CargarFormasPago();
    // A kind that is neither of the two (-1, never chosen) shows no item, so
    // that a save keeps it.
    void MostrarTipoProveedor();
};
