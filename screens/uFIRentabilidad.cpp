#include "uFIRentabilidad.h"

#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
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
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QtMath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// A chart view drawn from the series the figures hand over. The value axis
// has round ticks in whole amounts and the values are written by the chart
// itself in the program's money format (Qt Charts writes numbers through the
// locale, which leaves "2400" without its thousands dot), where they fit.
class TQorGraficoCharts : public IQorGrafico {
public:
    explicit TQorGraficoCharts(QChartView *vista) : vista_(vista), margenes_(vista->chart()->margins())
    {
        // The texts follow the plot whenever the chart is laid out again.
        QObject::connect(vista_->chart(), &QChart::plotAreaChanged, &receptor_, [this] { AjustarTextos(); });
    }

    void MostrarSeries(TQorTipoInformeGratico tipo, const QVector<TQorSerieGrafico> &series) override
    {
        etiquetas_.clear();
        barras_.clear();
        porciones_.clear();
        titulos_.clear();
        ejeTitulos_ = nullptr;
        cadaTitulo_ = 1;
        ejeValores_ = nullptr;
        QChart *grafico = vista_->chart();
        grafico->removeAllSeries();
        for (QAbstractAxis *eje : grafico->axes()) {
            grafico->removeAxis(eje);   // the chart lets go of it: it is ours to delete
            delete eje;
        }
        switch (tipo) {
        case wvEvolucionRentabilidad: Evolucion(grafico, series); break;
        case wvTotalRentabilidad: Totales(grafico, series); break;
        case wvGastosPorTipo: Tarta(grafico, series); break;
        }
        AjustarTextos();
    }

private:
    // A value written by a point (or over a bar): where in the series' values,
    // what, in which colour, and below the point rather than above.
    struct TEtiquetaValor {
        QAbstractSeries *Serie = nullptr;
        QPointF Posicion;
        QString Texto;
        QColor Color;
        int Punto = 0;
        bool Debajo = false;
    };

    // A slice and its label on one line and on two.
    struct TPorcion {
        QPieSlice *Porcion = nullptr;
        QString EnUna, EnDos;
    };

    static QColor Color(const TQorSerieGrafico &s) { return QColor(QRgb(s.Color)); }

    // The legend, the ticks, the periods' titles and the amounts, fitted to
    // the chart's size as it is now.
    void AjustarTextos()
    {
        AjustarLeyenda();
        AjustarMarcas();
        AjustarTitulos();
        AjustarPorciones();
        ColocarEtiquetas();
    }

    // The value axis: round ticks over the values, with room above the
    // highest one for its text (a fifth of the values' span: a text's height
    // on a chart of the page's size).
    QCategoryAxis *EjeValores(double minimo, double maximo)
    {
        minimoValores_ = minimo;
        maximoValores_ = maximo + (maximo > 0 ? (maximo - minimo) * 0.2 : 0);
        // A category axis with a label at each tick: a value axis writes its
        // ticks through the locale, which leaves "2000" without its dot.
        ejeValores_ = new QCategoryAxis;
        ejeValores_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        marcasValores_ = kMarcas;
        PonerMarcas();
        return ejeValores_;
    }

    void PonerMarcas()
    {
        const TQorEscalaGrafico escala = TQorEscalaGrafico::Calcular(minimoValores_, maximoValores_, marcasValores_);
        for (const QString &marca : ejeValores_->categoriesLabels())
            ejeValores_->remove(marca);
        ejeValores_->setStartValue(escala.Minimo);
        const QVector<double> marcas = escala.Marcas();
        const QStringList textos = escala.Etiquetas();
        for (int i = 0; i < marcas.size(); ++i)
            ejeValores_->append(textos[i], marcas[i]);
        ejeValores_->setRange(escala.Minimo, escala.Maximo);
    }

    // Fewer ticks on a low chart: Qt Charts cuts the ticks' texts ("...")
    // once they stand closer than their height.
    void AjustarMarcas()
    {
        const QRectF area = vista_->chart()->plotArea();
        if (!ejeValores_ || !area.isValid())
            return;
        const double alto = QFontMetricsF(ejeValores_->labelsFont()).height() * 1.5;
        int marcas = kMarcas;
        while (marcas > 1 &&
               (TQorEscalaGrafico::Calcular(minimoValores_, maximoValores_, marcas).Marcas().size() - 1) * alto > area.height())
            --marcas;
        if (marcas == marcasValores_)
            return;
        marcasValores_ = marcas;
        PonerMarcas();
    }

    void Evolucion(QChart *grafico, const QVector<TQorSerieGrafico> &series)
    {
        auto *ejeX = new QCategoryAxis;
        ejeX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        ejeX->setStartValue(-0.5);
        double minimo = 0, maximo = 0, ultimoX = 0;
        for (const TQorSerieGrafico &s : series) {
            auto *linea = new QLineSeries;
            const bool beneficios = s.Titulo == QLatin1String("BENEFICIOS");
            for (int i = 0; i < s.Puntos.size(); ++i) {
                const TQorPuntoGrafico &p = s.Puntos[i];
                linea->append(p.X, p.Valor);
                minimo = std::min(minimo, p.Valor);
                maximo = std::max(maximo, p.Valor);
                ultimoX = std::max(ultimoX, p.X);
                const QString titulo = p.EtiquetaCorta.isEmpty() ? p.Etiqueta : p.EtiquetaCorta;
                if (!titulo.isEmpty() && !ejeX->categoriesLabels().contains(titulo)) {
                    ejeX->append(titulo, p.X);
                    titulos_.append({titulo, p.X});
                }
                // The profit's value by each point; a month without movement says nothing.
                if (beneficios && p.Valor != 0)
                    etiquetas_.append({linea, QPointF(p.X, p.Valor), p.TextoValor, Color(s).darker(140), i, false});
            }
            QAbstractSeries *dibujada = linea;
            if (beneficios) {
                linea->setColor(Color(s));
                linea->setPointsVisible(true);
            } else {
                // Filled down to zero, not to the foot of the axis (which may hold losses).
                auto *cero = new QLineSeries;
                for (const TQorPuntoGrafico &p : s.Puntos)
                    cero->append(p.X, 0);
                auto *area = new QAreaSeries(linea, cero);
                // The area does not own its lines: they go with it.
                linea->setParent(area);
                cero->setParent(area);
                QColor color = Color(s);
                area->setBorderColor(color);
                color.setAlpha(160);
                area->setColor(color);
                dibujada = area;
            }
            dibujada->setName(s.Titulo);
            grafico->addSeries(dibujada);
        }
        // Half a period of room on either side: the first and last points' texts stay inside.
        ejeX->setRange(-0.5, ultimoX + 0.5);
        QCategoryAxis *ejeY = EjeValores(minimo, maximo);
        grafico->addAxis(ejeX, Qt::AlignBottom);
        grafico->addAxis(ejeY, Qt::AlignLeft);
        ejeTitulos_ = ejeX;
        for (QAbstractSeries *s : grafico->series()) {
            s->attachAxis(ejeX);
            s->attachAxis(ejeY);
        }
    }

    void Totales(QChart *grafico, const QVector<TQorSerieGrafico> &series)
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
        grafico->addSeries(barras);
        // Each bar's amount over its end: the sets share the width of the one
        // category (x 0) side by side. A total of nothing gets no amount (the
        // legend says it).
        const int n = int(series.size());
        const double ancho = barras->barWidth();
        for (int i = 0; i < n; ++i)
            if (!series[i].Puntos.isEmpty()) {
                const TQorPuntoGrafico &p = series[i].Puntos[0];
                const double izquierda = -ancho / 2 + i * ancho / n;
                barras_.append({barras, QRectF(QPointF(izquierda, 0), QPointF(izquierda + ancho / n, p.Valor))});
                if (p.Valor != 0)
                    etiquetas_.append({barras, QPointF(izquierda + ancho / n / 2, p.Valor), p.TextoValor,
                                       Color(series[i]).darker(160), i, p.Valor < 0});
            }
        auto *ejeX = new QBarCategoryAxis;
        ejeX->append(QStringLiteral("TOTALES"));
        QCategoryAxis *ejeY = EjeValores(minimo, maximo);
        grafico->addAxis(ejeX, Qt::AlignBottom);
        grafico->addAxis(ejeY, Qt::AlignLeft);
        barras->attachAxis(ejeX);
        barras->attachAxis(ejeY);
    }

    void Tarta(QChart *grafico, const QVector<TQorSerieGrafico> &series)
    {
        for (const TQorSerieGrafico &s : series) {
            auto *tarta = new QPieSeries;
            tarta->setName(s.Titulo);
            for (const TQorPuntoGrafico &p : s.Puntos) {
                QPieSlice *porcion = tarta->append(p.Etiqueta, p.Valor);
                porcion->setLabelVisible(true);
                // "Alquiler - 30,00 €": the type, then its amount on a line of
                // its own (Qt Charts writes a label as rich text).
                QString enDos = p.Etiqueta;
                if (enDos.endsWith(QStringLiteral(" - ") + p.TextoValor))
                    enDos = enDos.left(enDos.size() - p.TextoValor.size() - 3).toHtmlEscaped() + QStringLiteral("<br>") +
                            p.TextoValor;
                porciones_.append({porcion, p.Etiqueta, enDos});
            }
            grafico->addSeries(tarta);
        }
    }

    // A slice's label on one line while it fits between the end of its arm
    // and the plot's edge; else the type over the amount (Qt Charts cuts a
    // label with "..." at the edge).
    void AjustarPorciones()
    {
        const QRectF area = vista_->chart()->plotArea();
        if (porciones_.isEmpty() || !area.isValid() || !vista_->isVisible())
            return;
        constexpr double kHolgura = 8;
        for (const TPorcion &p : std::as_const(porciones_)) {
            const QPieSeries *tarta = p.Porcion->series();
            const double radio = std::min(area.width(), area.height()) / 2 * tarta->pieSize() *
                                 (1 + p.Porcion->labelArmLengthFactor());
            const double angulo = qDegreesToRadians(p.Porcion->startAngle() + p.Porcion->angleSpan() / 2);
            const double finBrazo = area.left() + area.width() * tarta->horizontalPosition() + radio * std::sin(angulo);
            const double sitio = (std::sin(angulo) < 0 ? finBrazo - area.left() : area.right() - finBrazo) - kHolgura;
            const QString texto = QFontMetricsF(p.Porcion->labelFont()).horizontalAdvance(p.EnUna) <= sitio ? p.EnUna : p.EnDos;
            if (p.Porcion->label() != texto)
                p.Porcion->setLabel(texto);
        }
    }

    // The legend in a row on top while its entries fit the chart's width side
    // by side; else in a column, where each has a line of its own (a row that
    // does not fit has its entries cut with "..."): at the right while the
    // plot keeps room beside it for its value axis' ticks, else under the
    // plot (the totals' largest amounts on a chart of half a small screen).
    void AjustarLeyenda()
    {
        QChart *grafico = vista_->chart();
        QLegend *leyenda = grafico->legend();
        if (!leyenda->isVisible())
            return;
        const QFontMetricsF medidas(leyenda->font());
        // An entry: its marker, its text and the room Qt Charts leaves around
        // both (a column is given a few points less than it asks for, and its
        // entries are cut to that: it is asked for with some to spare).
        constexpr double kHuecoEntrada = 24, kHolguraColumna = 16;
        double fila = 0, columna = 0;
        int entradas = 0;
        for (QLegendMarker *marca : leyenda->markers())
            if (marca->isVisible()) {
                const double entrada = medidas.height() + medidas.horizontalAdvance(marca->label()) + kHuecoEntrada;
                fila += entrada;
                columna = std::max(columna, entrada + kHolguraColumna);
                ++entradas;
            }
        const double disponible = grafico->size().width() - margenes_.left() - margenes_.right();
        if (disponible <= 0)
            return;   // not laid out yet
        const bool enFila = fila <= disponible;
        const bool debajo = !enFila && disponible - columna < AnchoParaEjeValores();
        const double minimo = enFila || debajo ? 0 : std::ceil(columna);
        if (leyenda->minimumWidth() != minimo)
            leyenda->setMinimumWidth(minimo);
        // Under the plot its entries go one under another from the left.
        const Qt::Alignment alineacion = enFila ? Qt::AlignTop : debajo ? Qt::AlignLeft : Qt::AlignRight;
        if (leyenda->alignment() != alineacion)
            leyenda->setAlignment(alineacion);
        if (!debajo) {
            if (!leyenda->isAttachedToChart()) {
                leyenda->attachToChart();
                grafico->setMargins(margenes_);
            }
            return;
        }
        // Under the plot, centred: the chart's bottom margin makes room for
        // the column, a line an entry inside the legend's own margins (a
        // detached legend fills its column top down, then another beside it).
        constexpr double kAltoEntrada = 8;   // the room Qt Charts leaves around an entry's text
        qreal izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
        leyenda->layout()->getContentsMargins(&izquierda, &arriba, &derecha, &abajo);
        const double ancho = std::min(std::ceil(columna + izquierda + derecha), disponible);
        const double alto = std::ceil(entradas * (medidas.height() + kAltoEntrada) + arriba + abajo);
        if (leyenda->isAttachedToChart())
            leyenda->detachFromChart();
        // The legend's own margins part it from the axis: it takes the chart's bottom margin.
        QMargins margenes = margenes_;
        margenes.setBottom(int(alto));
        if (grafico->margins() != margenes)
            grafico->setMargins(margenes);
        const QRectF sitio(margenes_.left() + (disponible - ancho) / 2, grafico->size().height() - alto, ancho, alto);
        if (leyenda->geometry() != sitio)
            leyenda->setGeometry(sitio);
    }

    // The width the plot needs beside a legend so that its value axis
    // writes its ticks whole: Qt Charts gives the axes two fifths of it at
    // most, and cuts their texts to that. Measured on the most ticks the axis
    // has, not on those a low plot leaves (where the legend goes changes the
    // plot's height).
    double AnchoParaEjeValores() const
    {
        if (!ejeValores_)
            return 0;
        const QFontMetricsF medidas(ejeValores_->labelsFont());
        double ancho = 0;
        for (const QString &marca : TQorEscalaGrafico::Calcular(minimoValores_, maximoValores_, kMarcas).Etiquetas())
            ancho = std::max(ancho, medidas.horizontalAdvance(marca));
        constexpr double kParteEjes = 0.4, kRelleno = 12;
        return (ancho + kRelleno) / kParteEjes;
    }

    // The periods' titles whole: when they do not fit side by side, only one
    // in every so many is written (Qt Charts would cut every one of them; it
    // gives each title the plot's width over the number of titles plus one).
    void AjustarTitulos()
    {
        const QRectF area = vista_->chart()->plotArea();
        if (!ejeTitulos_ || titulos_.size() < 2 || !area.isValid())
            return;
        const QFontMetricsF medidas(ejeTitulos_->labelsFont());
        double ancho = 0;
        for (const auto &t : titulos_)
            ancho = std::max(ancho, medidas.horizontalAdvance(t.first));
        constexpr double kHueco = 16;   // the axis' padding on both sides of a title, and some air
        const int n = int(titulos_.size());
        int cada = 1;
        while (cada < n && ((n + cada - 1) / cada + 1) * (ancho + kHueco) > area.width())
            ++cada;
        if (cada == cadaTitulo_)
            return;
        cadaTitulo_ = cada;
        for (const QString &titulo : ejeTitulos_->categoriesLabels())
            ejeTitulos_->remove(titulo);
        for (int i = 0; i < n; i += cada)
            ejeTitulos_->append(titulos_[i].first, titulos_[i].second);
    }

    // Writes the values in the plot: above the point (below a negative bar),
    // turned to the other side or pushed along when it would leave the plot,
    // and left out when it would cover a bar or a text already written.
    void ColocarEtiquetas()
    {
        QChart *grafico = vista_->chart();
        const QRectF area = grafico->plotArea();
        constexpr double kSeparacion = 4, kHueco = 6;
        QVector<QRectF> escritas;
        for (const auto &[serie, barra] : barras_)
            escritas.append(QRectF(grafico->mapToPosition(barra.topLeft(), serie),
                                   grafico->mapToPosition(barra.bottomRight(), serie)).normalized());
        for (int i = 0; i < etiquetas_.size(); ++i) {
            const TEtiquetaValor &e = etiquetas_[i];
            if (i == textos_.size()) {
                // Owned by the chart; kept and hidden when there are fewer values.
                auto *nuevo = new QGraphicsSimpleTextItem(grafico);
                nuevo->setZValue(1000);
                nuevo->setData(0, QString::fromLatin1(TFIRentabilidad::kEtiquetaValor));
                textos_.append(nuevo);
            }
            QGraphicsSimpleTextItem *texto = textos_[i];
            texto->setText(e.Texto);
            texto->setBrush(e.Color);
            texto->setData(1, e.Punto);
            const QSizeF tamanyo = texto->boundingRect().size();
            const QPointF punto = grafico->mapToPosition(e.Posicion, e.Serie);
            const double arriba = punto.y() - kSeparacion - tamanyo.height(), abajo = punto.y() + kSeparacion;
            QRectF rect(QPointF(punto.x() - tamanyo.width() / 2, e.Debajo ? abajo : arriba), tamanyo);
            if (rect.top() < area.top())
                rect.moveTop(abajo);
            if (rect.bottom() > area.bottom())
                rect.moveTop(arriba);
            if (rect.left() < area.left())
                rect.moveLeft(area.left());
            if (rect.right() > area.right())
                rect.moveRight(area.right());
            const QRectF conHueco = rect.adjusted(-kHueco / 2, 0, kHueco / 2, 0);
            const bool cabe = area.isValid() && area.contains(rect) &&
                              std::none_of(escritas.cbegin(), escritas.cend(),
                                           [&](const QRectF &otra) { return otra.intersects(conHueco); });
            texto->setVisible(cabe);
            if (!cabe)
                continue;
            texto->setPos(rect.topLeft());
            escritas.append(rect);
        }
        for (int i = int(etiquetas_.size()); i < textos_.size(); ++i)
            textos_[i]->setVisible(false);
    }

    QChartView *vista_;
    const QMargins margenes_;   // the chart's own, without room for a legend under the plot
    QVector<TEtiquetaValor> etiquetas_;
    QVector<QPair<QAbstractSeries *, QRectF>> barras_;   // each total's bar, in the chart's values
    QVector<TPorcion> porciones_;                        // the slices are borrowed: the chart owns them
    QVector<QGraphicsSimpleTextItem *> textos_;   // borrowed: the chart owns them
    QVector<QPair<QString, double>> titulos_;      // every period's title and x
    QCategoryAxis *ejeTitulos_ = nullptr;          // borrowed: the chart's axis of those titles
    int cadaTitulo_ = 1;                           // one title written in every so many
    static constexpr int kMarcas = 5;              // ticks asked for on a chart of the page's size
    QCategoryAxis *ejeValores_ = nullptr;          // borrowed: the chart's value axis
    double minimoValores_ = 0, maximoValores_ = 0; // what it must hold
    int marcasValores_ = kMarcas;
    QObject receptor_;   // last: gone first, so no layout reaches a half-destroyed chart object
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
    desdefecha = ControlNombrado<TQorCajaFecha>(filtros, "desdefecha");
    hastafecha = ControlNombrado<TQorCajaFecha>(filtros, "hastafecha");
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
    connect(desdefecha, &TQorCajaFecha::dateChanged, this, recargar);
    connect(hastafecha, &TQorCajaFecha::dateChanged, this, recargar);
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
