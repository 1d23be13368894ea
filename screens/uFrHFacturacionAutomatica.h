#pragma once
// "Facturación Automática" ("FHFacturacionAutomatica"): the quotes,
// recurring invoices and delivery notes that still have something to
// invoice, in one list; the ticked ones go to the conversion dialog to
// become sales invoices.

#include "QorPaginaListado.h"

#include <memory>

class QAction;
class QCheckBox;
class TQorCajaFecha;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorHistoricoFacturacionAutomatica;
class TQorModeloListado;

class TFrHFacturacionAutomatica : public TQorPaginaListado {
    Q_OBJECT
public:
    explicit TFrHFacturacionAutomatica(TQorParametros *parametro);
    ~TFrHFacturacionAutomatica() override;

    std::unique_ptr<TQorCargaComboBox> CargaComboBox;
    TQorHistoricoFacturacionAutomatica *HFacturacionAutomatica = nullptr;   // child of the frame

    QLabel *lbTotalImpuesto = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *Modificar1 = nullptr, *SeleccionarTodos1 = nullptr, *DesmarcarTodos1 = nullptr, *Facturar1 = nullptr,
            *Actualizar1 = nullptr;
    QPushButton *tbQuitarFiltros = nullptr, *tbInsertarRegistro = nullptr;
    TQorComboBox *ref_empresa = nullptr, *cbExportado = nullptr;
    QLineEdit *codigo = nullptr, *cliente_nombre = nullptr, *exportado = nullptr, *exportado_2 = nullptr;
    QCheckBox *cbMostrarAlbaranes = nullptr, *cbMostrarPresupuestos = nullptr, *cbMostrarFacturasPeriodicas = nullptr,
              *fecha = nullptr;
    TQorCajaFecha *hastafecha = nullptr;
    QWidget *pnlTotales = nullptr;

    // "Facturar": the ticked rows to the conversion dialog.
    void tbInsertarRegistroClick();
    // Opens the row's document in its kind's edit page.
    void dbgRegistrosDblClick();

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
};
