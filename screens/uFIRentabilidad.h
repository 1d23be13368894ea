#pragma once
// "Informe rentabilidad" ("FIRentabilidad"): income, expenses and profit of
// one company over a date range as three charts: the evolution by month or
// quarter (income and expenses as areas, profit as a line with its values),
// the totals of the range as bars and the expenses by type as a pie. The
// figures are TQorGestorInformesGraficos's; this page only draws them
// (Qt Charts, a widget library: it stays out of the headless libraries).

#include "uFrmBase.h"

#include <memory>

class QChartView;
class QDateEdit;
class QLabel;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGestorInformesGraficos;
class TQorGraficoCharts;

class TFIRentabilidad : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFIRentabilidad(TQorParametros *parametro);
    ~TFIRentabilidad() override;

    TQorGestorInformesGraficos *GInformes = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    QLabel *lbTitulo = nullptr, *lbNota = nullptr;
    TQorComboBox *ref_empresa = nullptr, *agrupar_por = nullptr;
    QDateEdit *desdefecha = nullptr, *hastafecha = nullptr;
    QChartView *chEvolucionRentabilidad = nullptr, *chRentabilidadTotal = nullptr, *chGastosPorTipo = nullptr;

    // The three charts again with the filters as they are.
    void CargarGraficos();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override {}
    void DestruyeFrame() override;

private:
    std::unique_ptr<TQorGraficoCharts> evolucion_, totales_, gastos_;
};
