#pragma once
// "Informe rentabilidad" ("FIRentabilidad"): income, expenses and profit of
// one company over a date range as three charts: the evolution by month or
// quarter (income and expenses as areas, profit as a line with its values),
// the totals of the range as bars and the expenses by type as a pie. The
// figures are TQorGestorInformesGraficos's; this page only draws them
// (Qt Charts, a widget library: it stays out of the headless libraries).
// The value axes have round ticks in whole amounts; the profit's and the
// totals' amounts are written by the page as text items of the chart (tagged
// kEtiquetaValor), only where they fit inside the plot without covering
// another; the totals' legend and the slices' labels hold every amount whole
// (screens/README.md).

#include "uFrmBase.h"

#include <memory>

class QChartView;
class TQorCajaFecha;
class QLabel;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGestorInformesGraficos;
class TQorGraficoCharts;

class TFIRentabilidad : public TFrFrmBase {
    Q_OBJECT
public:
    // data(0) of a written amount; its data(1) is the point's index in its
    // series (the bar's, on the totals).
    static constexpr const char *kEtiquetaValor = "EtiquetaValor";

    explicit TFIRentabilidad(TQorParametros *parametro);
    ~TFIRentabilidad() override;

    TQorGestorInformesGraficos *GInformes = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    QLabel *lbTitulo = nullptr, *lbNota = nullptr;
    TQorComboBox *ref_empresa = nullptr, *agrupar_por = nullptr;
    TQorCajaFecha *desdefecha = nullptr, *hastafecha = nullptr;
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
