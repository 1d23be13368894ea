#pragma once
// TFGTercero: the page on which one party, a customer or a supplier, is
// created or changed. It holds what both have: the contact controls (named
// like the columns they show), the payment form with its catalogue shortcut,
// the remarks tab, loading the record handed over and the save. A party's
// page (TFGClientes, TFGProveedores) adds its own controls through the
// hooks, in the order they are made and laid out, and its record manager.
// After a save the page hands back (RegistroDevuelto) the record's id and
// the name as typed (a record's edit page, QorPaginaFicha.h).

#include "QorBusquedas.h"
#include "QorPaginaFicha.h"

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TPSBaseRegistros;
class TQorCargaComboBox;
class TQorComboBox;

class TFGTercero : public TQorPaginaFicha {
    Q_OBJECT
public:
    TQorCargaComboBox *CargaComboBox = nullptr;

    QLineEdit *nombre = nullptr, *nif = nullptr, *direccion = nullptr, *poblacion = nullptr, *provincia = nullptr,
              *cp = nullptr, *email = nullptr, *web = nullptr, *tel1 = nullptr, *tel2 = nullptr, *fax = nullptr;
    TQorComboBox *ref_tipo_pago = nullptr;
    QLabel *lbTitulo = nullptr;
    QTabWidget *avdpcBase = nullptr;
    QPlainTextEdit *observaciones = nullptr;
    QMenu *pmFormasPago = nullptr;
    QAction *GSeries1 = nullptr;   // "Gestión de Formas de Pago"

    void GSeries1Click();

protected:
    // `nombre`: the page's objectName; `titulo`: the heading until the page
    // sets its own.
    TFGTercero(TQorParametros *parametro, const QString &nombre, const QString &titulo);

    // Makes the controls; a party's page calls it from its constructor.
    void CrearControles();
    // The party's own controls, made (in `datos`) right after `nombre`,
    // right after `fax` and after the shared ones; and the rows they take in
    // the grid, after the name's row and after the payment form's.
    virtual void CrearControlesTrasNombre(QWidget * /*datos*/) {}
    virtual void CrearControlesTrasFax(QWidget * /*datos*/) {}
    virtual void CrearControlesFinales(QWidget *datos) = 0;
    virtual void ColocarFilasTrasNombre(QWidget * /*datos*/, QGridLayout * /*rejilla*/, int & /*fila*/) {}
    virtual void ColocarFilasFinales(QWidget *datos, QGridLayout *rejilla, int &fila) = 0;
    // The combo boxes that open the payment forms' shortcut menu besides
    // `ref_tipo_pago`; a page may give others menus of their own.
    virtual QList<TQorComboBox *> CombosConMenuFormasPago() const { return {}; }

    // A party needs a name; it is handed back as typed.
    bool ComprobarAntesDeGuardar() override;
    QString DescripcionGuardada() const override;
    void CargarFormasPago();
    void DestruyeFrame() override;
    // Frees the manager; called by DestruyeFrame.
    virtual void LiberarGestor() = 0;

    // Puts a combo box's first entry "-SIN ASIGNAR-" (-1) before the rows of
    // catalogue `tipo`, keeping the selected id.
    void CargarCatalogo(TQorTipoCargaCombo tipo, TQorComboBox *combo);

private:
    QString tituloInicial_;
};
