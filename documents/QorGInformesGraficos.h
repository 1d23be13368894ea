#pragma once
// The profit charts' figures: income, expenses and profit of one company
// over a date range, from the sales invoices (facturas) and the expense
// invoices (facturas_gastos), by month or by quarter, in total, and the
// expenses by expense type. Amounts are tax bases (importe_bruto_dec);
// profit is income base minus expenses base; cancelled sales invoices
// ("ANULADA", ref_tipo_registro 3) are no income.
//
// The filters are read from the frame's controls "ref_empresa",
// "desdefecha", "hastafecha" and "agrupar_por" (1 months, 2 quarters). The
// figures go to a chart through IQorGrafico, which the screen implements;
// the class itself draws nothing and needs no widgets:
//
//   TQorGestorInformesGraficos informe(nullptr, contexto, frame);
//   informe.CargarInformeGrafico(&grafico, wvEvolucionRentabilidad);

#include "QorBaseHistoricos.h"

#include <QStringList>
#include <QVector>

enum TQorTipoInformeGratico { wvEvolucionRentabilidad = 0, wvTotalRentabilidad = 1, wvGastosPorTipo = 2 };

// One point of a series: its x, its value and the text shown with it.
// EtiquetaCorta is the period's title as short as a chart's axis needs it
// ("sep 2026"; empty when the point is no period) and TextoValor the value as
// an amount ("2.400,00 €").
struct TQorPuntoGrafico {
    double X = 0;
    double Valor = 0;
    QString Etiqueta;
    QString EtiquetaCorta;
    QString TextoValor;
};

struct TQorSerieGrafico {
    QString Titulo;       // "INGRESOS", "GASTOS", "BENEFICIOS"
    quint32 Color = 0;    // 0xRRGGBB
    QVector<TQorPuntoGrafico> Puntos;
};

// A chart as the figures see it: its series, emptied and filled again.
class IQorGrafico {
public:
    virtual ~IQorGrafico() = default;
    virtual void MostrarSeries(TQorTipoInformeGratico tipo, const QVector<TQorSerieGrafico> &series) = 0;
};

// One period of the evolution: months or quarters of a year.
struct TQorPeriodoGrafico {
    int id = 0;           // year * 100 + month (or quarter)
    QString descripcion;  // "Marzo/2016", "1º Trim/2016"
    QString descripcion_corta;   // "mar 2016", "1T 2016"
    int ref_empresa = -1;
    int anyo = 0;
    int mes = 0;          // month or quarter
    double importe_base_ventas = 0, importe_iva_ventas = 0, importe_neto_ventas = 0;
    double importe_base_gastos = 0, importe_iva_gastos = 0, importe_neto_gastos = 0;
};

// A value axis with round ticks: from Minimo to Maximo every Paso, Paso being
// 1, 2 or 5 times a power of ten and never less than one (whole amounts).
class TQorEscalaGrafico {
public:
    double Minimo = 0, Maximo = 1, Paso = 1;

    // The scale that holds zero and the values from minimo to maximo with
    // about `marcas` steps.
    static TQorEscalaGrafico Calcular(double minimo, double maximo, int marcas = 5);
    // The tick values from Minimo to Maximo and their texts in whole amounts
    // with the thousands dot ("-1.000", "0", "2.500").
    QVector<double> Marcas() const;
    QStringList Etiquetas() const;
};

class TFiltrosConsultaInformesGraficos : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    // In SQL: company (equal) and the dates (from / up to). IAgruparPor is
    // read from its control and never written into SQL.
    TQorCampoFiltros IRef_Empresa, DDesdeFecha, DHastaFecha, IAgruparPor;
};

class TCamposConsultaInformesGraficos : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampo IRef_Empresa, IAnyo, IMes, IRef_Tipo_Registro, FImporte_Bruto_Dec, FImporte_Iva_Dec, FImporte_Neto_Dec;
};

class TQorGestorInformesGraficos : public TQorBaseHistoricos {
    Q_OBJECT
public:
    static constexpr quint32 kColorIngresos = 0x3366FF;
    static constexpr quint32 kColorGastos = 0xFDC951;
    static constexpr quint32 kColorBeneficios = 0x00974B;
    static constexpr int kFacturaAnulada = 3;   // ref_tipo_registro of a cancelled sales invoice
    static constexpr int kSinTipoGasto = -1;    // x of the slice of the expenses without a type
    static inline const QString kSinTipoDeGasto = QStringLiteral("Sin tipo de gasto");

    TQorGestorInformesGraficos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TQorTipoInformeGratico TipoInforme = wvEvolucionRentabilidad;
    IQorGrafico *Grafico = nullptr;          // the chart being filled (borrowed)
    bool EjecutaCamposCalculados = false;
    QString SQLGroupBy;
    QVector<TQorPeriodoGrafico> DatosGrafica;
    TFiltrosConsultaInformesGraficos *Filtros = nullptr;
    TCamposConsultaInformesGraficos *Campos = nullptr;

    // Keeps chart and kind, reads the filters from the frame and fills the chart.
    void CargarInformeGrafico(IQorGrafico *grafico, TQorTipoInformeGratico tipo);
    // The series of a kind with the filters as they are (read from the frame first).
    QVector<TQorSerieGrafico> SeriesInforme(TQorTipoInformeGratico tipo);
    // Fills the chart kept again.
    void EjecutaConsulta(int numeroDePagina) override;

    // The periods from the month of `desde` to the month of `hasta`: months
    // (agruparPor 1) or quarters (2), amounts 0.
    static QVector<TQorPeriodoGrafico> CrearPeriodos(const QDate &desde, const QDate &hasta, int agruparPor);
    // A sum in whole cents as the program writes money, exactly: two
    // decimals, the thousands dot, a space and the currency symbol
    // ("2.400,00 €"; no symbol, no space).
    static QString TextoCentimos(qint64 centimos, const QString &simboloMoneda);

private:
    int AgruparPor() const;
    // The sums of one table grouped as asked ("anyo, mes", "ref_tipo_registro" or none).
    void AbrirSumas(TQorQuery &q, const QString &tabla, const QString &agrupar);
    QVector<TQorSerieGrafico> Evolucion();
    QVector<TQorSerieGrafico> TotalesRentabilidad();
    QVector<TQorSerieGrafico> GastosPorTipo();
    // A sum in whole cents with the context's currency symbol.
    QString Importe(qint64 centimos) const;
};
