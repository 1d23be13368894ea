#pragma once
// "Informe diario de caja" ("FrICajasDiarias"): the cash days of a date
// range for one company or all the user's, the sums of the listed rows, the
// printed list and one day's till ticket. The rows and totals are the
// headless list's (TQorHCajasDiarias); the page only shows and prints them.

#include "QorPaginaListado.h"

class QAction;
class QCheckBox;
class TQorCajaFecha;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorHCajasDiarias;
class TQorModeloListado;

class TFrICajasDiarias : public TQorPaginaListado {
    Q_OBJECT
public:
    explicit TFrICajasDiarias(TQorParametros *parametro);
    ~TFrICajasDiarias() override;

    TQorHCajasDiarias *GHistorico = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    TQorModeloListado *dsRegistros = nullptr;

    TQorComboBox *ref_empresa = nullptr;
    QCheckBox *fecha = nullptr;
    TQorCajaFecha *fechadesde = nullptr, *fechahasta = nullptr;
    QPushButton *btnImprimirListado = nullptr, *btnActualizar = nullptr;
    QLineEdit *edTotalBaseVentas = nullptr, *edTotalIVAVentas = nullptr, *edTotalNetoVentas = nullptr,
              *edTotalBeneficiosVentas = nullptr, *edTotalBaseGastos = nullptr, *edTotalIVAGastos = nullptr,
              *edTotalNetoGastos = nullptr;
    QLabel *lbTotalIVA = nullptr, *lbTotalIVAGastos = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acImprimir = nullptr, *acImprimirTicket = nullptr, *acActualizar = nullptr;

    void ImprimirListadoClick();
    // The current day as the "DIARIO DE CAJA" ticket; nothing on an empty list.
    void ImprimirTicketClick();

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void AjustarColumnas();
};
