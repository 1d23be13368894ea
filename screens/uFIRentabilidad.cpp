#include "uFIRentabilidad.h"

#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGInformesGraficos.h"
#include "QorGestorMensajes.h"
#include "QorTituloPagina.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

// A chart view drawn from the series the figures hand over.
class TQorGraficoCharts : public IQorGrafico {
public:
    explicit TQorGraficoCharts(QChartView *vista) : vista_(vista) {}

    void MostrarSeries(TQorTipoInformeGratico tipo, const QVector<TQorSerieGrafico> &series) override
    {
        QChart *grafico = vista_->chart();
        grafico->removeAllSeries();
        for (QAbstractAxis *eje : grafico->axes())
            grafico->removeAxis(eje);
        switch (tipo) {
        case wvEvolucionRentabilidad: Evolucion(grafico, series); break;
        case wvTotalRentabilidad: Totales(grafico, series); break;
        case wvGastosPorTipo: Tarta(grafico, series); break;
        }
    }

private:
    static QColor Color(const TQorSerieGrafico &s) { return QColor(QRgb(s.Color)); }

    static void Evolucion(QChart *grafico, const QVector<TQorSerieGrafico> &series)
    {
        auto *ejeX = new QCategoryAxis;
        ejeX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        auto *ejeY = new QValueAxis;
        double minimo = 0, maximo = 0, ultimoX = 0;
        for (const TQorSerieGrafico &s : series) {
            auto *linea = new QLineSeries;
            for (const TQorPuntoGrafico &p : s.Puntos) {
                linea->append(p.X, p.Valor);
                minimo = std::min(minimo, p.Valor);
                maximo = std::max(maximo, p.Valor);
                ultimoX = std::max(ultimoX, p.X);
                if (!p.Etiqueta.isEmpty() && !ejeX->categoriesLabels().contains(p.Etiqueta))
                    ejeX->append(p.Etiqueta, p.X);
            }
            QAbstractSeries *dibujada = linea;
            if (s.Titulo == QLatin1String("BENEFICIOS")) {
                // The profit as a line with its values written at each point.
                linea->setColor(Color(s));
                linea->setPointsVisible(true);
                linea->setPointLabelsVisible(true);
                linea->setPointLabelsFormat(QStringLiteral("@yPoint"));
            } else {
                auto *area = new QAreaSeries(linea);
                QColor color = Color(s);
                area->setBorderColor(color);
                color.setAlpha(160);
                area->setColor(color);
                dibujada = area;
            }
            dibujada->setName(s.Titulo);
            grafico->addSeries(dibujada);
        }
        ejeX->setRange(0, std::max(ultimoX, 1.0));
        ejeY->setRange(minimo, maximo > minimo ? maximo * 1.1 : minimo + 1);
        grafico->addAxis(ejeX, Qt::AlignBottom);
        grafico->addAxis(ejeY, Qt::AlignLeft);
        for (QAbstractSeries *s : grafico->series()) {
            s->attachAxis(ejeX);
            s->attachAxis(ejeY);
        }
    }

    static void Totales(QChart *grafico, const QVector<TQorSerieGrafico> &series)
    {
        auto *barras = new QBarSeries;
        double minimo = 0, maximo = 0;
        for (const TQorSerieGrafico &s : series) {
            // The bar's label: the title and the amount as the figures wrote it.
            const QString etiqueta = s.Puntos.isEmpty() ? s.Titulo : s.Titulo + QStringLiteral(" ") + s.Puntos[0].Etiqueta;
            auto *conjunto = new QBarSet(etiqueta);
            conjunto->setObjectName(s.Titulo);
            conjunto->setColor(Color(s));
            for (const TQorPuntoGrafico &p : s.Puntos) {
                conjunto->append(p.Valor);
                minimo = std::min(minimo, p.Valor);
                maximo = std::max(maximo, p.Valor);
            }
            barras->append(conjunto);
        }
        barras->setName(QStringLiteral("TOTALES"));
        barras->setLabelsVisible(true);
        grafico->addSeries(barras);
        auto *ejeX = new QBarCategoryAxis;
        ejeX->append(QStringLiteral("TOTALES"));
        auto *ejeY = new QValueAxis;
        ejeY->setRange(minimo, maximo > minimo ? maximo * 1.1 : minimo + 1);
        grafico->addAxis(ejeX, Qt::AlignBottom);
        grafico->addAxis(ejeY, Qt::AlignLeft);
        barras->attachAxis(ejeX);
        barras->attachAxis(ejeY);
    }

    static void Tarta(QChart *grafico, const QVector<TQorSerieGrafico> &series)
    {
        for (const TQorSerieGrafico &s : series) {
            auto *tarta = new QPieSeries;
            tarta->setName(s.Titulo);
            for (const TQorPuntoGrafico &p : s.Puntos) {
                QPieSlice *porcion = tarta->append(p.Etiqueta, p.Valor);
                porcion->setLabelVisible(true);
            }
            grafico->addSeries(tarta);
        }
    }

    QChartView *vista_;
};

namespace {

QChartView *Grafico(QWidget *padre, const char *nombre, const QString &titulo, bool leyenda)
{
    auto *vista = new QChartView(padre);
    vista->setObjectName(QString::fromLatin1(nombre));
    vista->setRenderHint(QPainter::Antialiasing);
    vista->chart()->setTitle(titulo);
    vista->chart()->legend()->setVisible(leyenda);
    // Axis and point labels written as the screens write numbers (decimal comma).
    vista->chart()->setLocale(QLocale());
    vista->chart()->setLocalizeNumbers(true);
    return vista;
}

} // namespace

TFIRentabilidad::TFIRentabilidad(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FIRentabilidad"));
    SCaptionPagina = QStringLiteral("I. Rentabilidad");
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Informe rentabilidad"));

    auto *filtros = new QWidget(pnCentral);
    filtros->setObjectName(QStringLiteral("pnFiltros"));
    auto *capaFiltros = new QHBoxLayout(filtros);
    capaFiltros->setContentsMargins(0, 0, 0, 0);
    const auto titulo = [&](const QString &texto, QWidget *control) {
        auto *etiqueta = new QLabel(texto, filtros);
        etiqueta->setBuddy(control);
        capaFiltros->addWidget(etiqueta);
        capaFiltros->addWidget(control);
    };
    ref_empresa = new TQorComboBox(filtros);
    ref_empresa->setObjectName(QStringLiteral("ref_empresa"));
    ref_empresa->setMinimumWidth(220);
    titulo(QStringLiteral("Empresa"), ref_empresa);
    agrupar_por = new TQorComboBox(filtros);
    agrupar_por->setObjectName(QStringLiteral("agrupar_por"));
    titulo(QStringLiteral("Mostrar resultado por"), agrupar_por);
    for (QDateEdit **fecha : {&desdefecha, &hastafecha}) {
        *fecha = new QDateEdit(filtros);
        (*fecha)->setCalendarPopup(true);
        (*fecha)->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    desdefecha->setObjectName(QStringLiteral("desdefecha"));
    hastafecha->setObjectName(QStringLiteral("hastafecha"));
    titulo(QStringLiteral("Desde"), desdefecha);
    titulo(QStringLiteral("Hasta"), hastafecha);
    capaFiltros->addStretch(1);
    capa->addWidget(filtros);
    lbNota = new QLabel(QStringLiteral("Importes sin impuestos; las facturas anuladas no cuentan como ingresos."), pnCentral);
    lbNota->setObjectName(QStringLiteral("lbNota"));
    capa->addWidget(lbNota);

    // The evolution on top; below, the expenses by type and the totals share the width.
    auto *graficos = new QWidget(pnCentral);
    auto *rejilla = new QGridLayout(graficos);
    rejilla->setContentsMargins(0, 0, 0, 0);
    chEvolucionRentabilidad = Grafico(graficos, "chEvolucionRentabilidad", QString(), true);
    chGastosPorTipo = Grafico(graficos, "chGastosPorTipo", QStringLiteral("GASTOS"), false);
    chRentabilidadTotal = Grafico(graficos, "chRentabilidadTotal", QStringLiteral("TOTALES"), true);
    rejilla->addWidget(chEvolucionRentabilidad, 0, 0, 1, 2);
    rejilla->addWidget(chGastosPorTipo, 1, 0);
    rejilla->addWidget(chRentabilidadTotal, 1, 1);
    rejilla->setRowStretch(0, 1);
    rejilla->setRowStretch(1, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    capa->addWidget(graficos, 1);

    evolucion_ = std::make_unique<TQorGraficoCharts>(chEvolucionRentabilidad);
    totales_ = std::make_unique<TQorGraficoCharts>(chRentabilidadTotal);
    gastos_ = std::make_unique<TQorGraficoCharts>(chGastosPorTipo);

    const auto recargar = [this] {
        if (FrameInicializado)
            CargarGraficos();
    };
    connect(ref_empresa, qOverload<int>(&QComboBox::currentIndexChanged), this, recargar);
    connect(agrupar_por, qOverload<int>(&QComboBox::currentIndexChanged), this, recargar);
    connect(desdefecha, &QDateEdit::dateChanged, this, recargar);
    connect(hastafecha, &QDateEdit::dateChanged, this, recargar);
}

TFIRentabilidad::~TFIRentabilidad() = default;

void TFIRentabilidad::InicializaFrame()
{
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, Parametro->idEmpresa);
    agrupar_por->AddRegistro(QStringLiteral("MESES"), 1, true);
    agrupar_por->AddRegistro(QStringLiteral("TRIMESTRES"), 2, true);
    agrupar_por->PosicionaEnRegistro(1);
    const QDate hoy = QDate::currentDate();
    desdefecha->setDate(IncrementarFecha(-12, 1, hoy.day(), hoy));
    hastafecha->setDate(hoy);
    GInformes = new TQorGestorInformesGraficos(this, Parametro, FrameListado());
    FrameInicializado = true;
    CargarGraficos();
}

void TFIRentabilidad::CargarGraficos()
{
    if (!GInformes)
        return;
    try {
        GInformes->CargarInformeGrafico(evolucion_.get(), wvEvolucionRentabilidad);
        GInformes->CargarInformeGrafico(gastos_.get(), wvGastosPorTipo);
        GInformes->CargarInformeGrafico(totales_.get(), wvTotalRentabilidad);
    } catch (...) {
        GMensajes->ShowError(MensajeDeExcepcionActual());
    }
}

void TFIRentabilidad::DestruyeFrame()
{
    delete GInformes;
    GInformes = nullptr;
    delete CargaComboBox;
    CargaComboBox = nullptr;
}
