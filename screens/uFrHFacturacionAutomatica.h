#pragma once
// "Facturación Automática" ("FHFacturacionAutomatica"): the quotes,
// recurring invoices and delivery notes that still have something to
// invoice, in one list; the ticked ones go to the conversion dialog to
// become sales invoices.

#include "uFrmBase.h"

#include <QTimer>

#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TQorCargaComboBox;
class TQorComboBox;
class TQorHistoricoFacturacionAutomatica;
class TQorModeloListado;

class TFrHFacturacionAutomatica : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFrHFacturacionAutomatica(TQorParametros *parametro);
    ~TFrHFacturacionAutomatica() override;

    std::unique_ptr<TQorCargaComboBox> CargaComboBox;
    TQorHistoricoFacturacionAutomatica *HFacturacionAutomatica = nullptr;   // child of the frame
    bool EjecutaConsulta = false;
    QTimer tmrConsulta;

    QLabel *lbTitulo = nullptr, *lbTotalImpuesto = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *Modificar1 = nullptr, *SeleccionarTodos1 = nullptr, *DesmarcarTodos1 = nullptr, *Facturar1 = nullptr,
            *Actualizar1 = nullptr;
    QPushButton *tbQuitarFiltros = nullptr, *tbInsertarRegistro = nullptr;
    TQorComboBox *ref_empresa = nullptr, *cbExportado = nullptr;
    QLineEdit *codigo = nullptr, *cliente_nombre = nullptr, *exportado = nullptr, *exportado_2 = nullptr;
    QCheckBox *cbMostrarAlbaranes = nullptr, *cbMostrarPresupuestos = nullptr, *cbMostrarFacturasPeriodicas = nullptr,
              *fecha = nullptr;
    QDateEdit *hastafecha = nullptr;
    QWidget *pnlTotales = nullptr;

    void tbInsertarRegistroClick();
    void dbgRegistrosDblClick();
    void dbgRegistrosCellClick(int fila, int columna);
    void dbgRegistrosTitleClick(int columna);
    void SeleccionarTodos1Click();
    void DesmarcarTodos1Click();
    void Actualizar1Click();
    void tbQuitarFiltrosClick();
    void tmrConsultaTimer();
    void codigoChange();
    void cbExportadoChange();
    void fechaClick();
    // The kind check boxes, the date, the company and "Actualizar".
    void PedirConsulta();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    void CrearControles();
    void EjecutarConsulta();
};
