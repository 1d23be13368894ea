// The profit charts page opened by name: its filters and their defaults, the
// three charts drawn from the invoices (series, colours, labels), a reload
// on every filter change, a year of invoices read at a glance (round ticks,
// short month titles, amounts in the money format written only where they fit
// and never for an empty month), a chart rendered offscreen to a PNG that
// shows something, and the Spanish calendar and decimal comma on a C machine.
#include "GraficosDePrueba.h"
#include "PantallasDocumentos.h"
#include "PruebaBaseDatos.h"
#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uFIRentabilidad.h"
#include "uMuestraFrame.h"

#include <QAreaSeries>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

class PaginaRentabilidad : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas", "facturas_gastos", "tipo_gastos", "empresas", "usuarios", "usuarios_empresas",
                      "usuarios_permisos"});
        Sql("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Sql("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda'), (5, 'Otra')");
        Sql("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2), (3, 5)");
        Sql("INSERT INTO tipo_gastos (id, descripcion) VALUES (1, 'Alquiler'), (2, 'Luz')");
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.Simbolo_Moneda = QStringLiteral("€");
        Parametros.pcBase = &Pestanyas;
        RegistrarPantallasDocumentos();
        Factura("facturas", 2, {2016, 3, 4}, 1, 100);
        Factura("facturas", 2, {2016, 5, 2}, 1, 200);
        Factura("facturas", 5, {2016, 3, 4}, 1, 1000);
        Factura("facturas_gastos", 2, {2016, 3, 8}, 1, 30);
        Factura("facturas_gastos", 2, {2016, 5, 9}, 2, 20);
    }

    void Sql(const char *sql)
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql));
    }

    void Factura(const char *tabla, int empresa, const QDate &fecha, int tipo, double base)
    {
        FacturaParaGraficos(Conexion(), tabla, empresa, fecha, tipo, base);
    }

    TFIRentabilidad *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FIRentabilidad")));
        for (auto *f : Pestanyas.findChildren<TFIRentabilidad *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }

    static QStringList Nombres(QChartView *vista)
    {
        QStringList nombres;
        for (QAbstractSeries *s : vista->chart()->series())
            nombres << s->name();
        return nombres;
    }

    // The texts the chart draws (axis and point labels).
    static QStringList TextosDibujados(QChartView *vista)
    {
        QStringList textos;
        for (QGraphicsItem *item : vista->scene()->items())
            if (auto *texto = dynamic_cast<QGraphicsTextItem *>(item); texto && texto->isVisible())
                textos << texto->toPlainText();
        return textos;
    }

    // The amounts the page wrote on a chart and can be seen, in the chart's
    // coordinates, by the index of their point.
    struct ImporteEscrito {
        int punto;
        QString texto;
        QRectF rect;
    };
    static QVector<ImporteEscrito> ImportesEscritos(QChartView *vista)
    {
        QVector<ImporteEscrito> escritos;
        for (QGraphicsItem *item : vista->chart()->childItems())
            if (auto *texto = dynamic_cast<QGraphicsSimpleTextItem *>(item);
                texto && texto->isVisible() &&
                texto->data(0).toString() == QLatin1String(TFIRentabilidad::kEtiquetaValor))
                escritos.append({texto->data(1).toInt(), texto->text(),
                                 texto->mapRectToItem(vista->chart(), texto->boundingRect())});
        std::sort(escritos.begin(), escritos.end(),
                  [](const ImporteEscrito &a, const ImporteEscrito &b) { return a.punto < b.punto; });
        return escritos;
    }

    // Written inside the plot, none covering another.
    static void ComprobarQueCabenSinTaparse(QChartView *vista, const QVector<ImporteEscrito> &escritos)
    {
        const QRectF area = vista->chart()->plotArea();
        for (int i = 0; i < escritos.size(); ++i) {
            EXPECT_TRUE(area.contains(escritos[i].rect)) << escritos[i].texto.toStdString();
            for (int j = i + 1; j < escritos.size(); ++j)
                EXPECT_FALSE(escritos[i].rect.intersects(escritos[j].rect))
                    << escritos[i].texto.toStdString() << " / " << escritos[j].texto.toStdString();
        }
    }

    TQorParametros Parametros;
    QTabWidget Pestanyas;
};

TEST_P(PaginaRentabilidad, LosTresGraficosConLasFacturasYSeRecarganAlCambiarLosFiltros)
{
    QPointer<TFIRentabilidad> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("I. Rentabilidad"));
    EXPECT_EQ(p->lbTitulo->text(), QStringLiteral("Informe rentabilidad"));
    EXPECT_EQ(p->ref_empresa->GetId(), 2);
    EXPECT_EQ(p->ref_empresa->count(), 2);   // the user's companies, no "all" entry
    EXPECT_EQ(p->agrupar_por->itemText(0), QStringLiteral("MESES"));
    EXPECT_EQ(p->agrupar_por->itemText(1), QStringLiteral("TRIMESTRES"));
    EXPECT_EQ(p->agrupar_por->GetId(), 1);
    EXPECT_EQ(p->hastafecha->date(), QDate::currentDate());
    EXPECT_EQ(p->desdefecha->date(), IncrementarFecha(-12, 1, QDate::currentDate().day(), QDate::currentDate()));
    EXPECT_EQ(p->chRentabilidadTotal->chart()->title(), QStringLiteral("TOTALES"));
    EXPECT_EQ(p->chGastosPorTipo->chart()->title(), QStringLiteral("GASTOS"));
    EXPECT_FALSE(p->chGastosPorTipo->chart()->legend()->isVisible());
    EXPECT_EQ(Nombres(p->chEvolucionRentabilidad), (QStringList{"INGRESOS", "GASTOS", "BENEFICIOS"}));

    // March to May 2016: each change reloads the three charts at once.
    p->desdefecha->setDate(QDate(2016, 3, 1));
    p->hastafecha->setDate(QDate(2016, 5, 31));
    const QList<QAbstractSeries *> evolucion = p->chEvolucionRentabilidad->chart()->series();
    ASSERT_EQ(evolucion.size(), 3);
    auto *ingresos = qobject_cast<QAreaSeries *>(evolucion[0]);
    auto *gastos = qobject_cast<QAreaSeries *>(evolucion[1]);
    auto *beneficios = qobject_cast<QLineSeries *>(evolucion[2]);
    ASSERT_TRUE(ingresos && gastos && beneficios);
    EXPECT_EQ(ingresos->borderColor(), QColor(0x33, 0x66, 0xFF));
    EXPECT_EQ(gastos->borderColor(), QColor(0xFD, 0xC9, 0x51));
    EXPECT_EQ(beneficios->color(), QColor(0x00, 0x97, 0x4B));
    EXPECT_EQ(ingresos->upperSeries()->points(), (QList<QPointF>{{0, 100}, {1, 0}, {2, 200}}));
    EXPECT_EQ(gastos->upperSeries()->points(), (QList<QPointF>{{0, 30}, {1, 0}, {2, 20}}));
    EXPECT_EQ(beneficios->points(), (QList<QPointF>{{0, 70}, {1, 0}, {2, 180}}));
    EXPECT_FALSE(beneficios->pointLabelsVisible());   // the page writes the values itself

    auto *barras = qobject_cast<QBarSeries *>(p->chRentabilidadTotal->chart()->series().value(0));
    ASSERT_TRUE(barras);
    QStringList etiquetas;
    for (QBarSet *b : barras->barSets())
        etiquetas << b->label() + QLatin1Char('=') + QString::number(b->at(0));
    EXPECT_EQ(etiquetas, (QStringList{"INGRESOS 300,00 €=300", "GASTOS 50,00 €=50", "BENEFICIOS 250,00 €=250"}));

    auto *tarta = qobject_cast<QPieSeries *>(p->chGastosPorTipo->chart()->series().value(0));
    ASSERT_TRUE(tarta);
    QStringList porciones;
    for (QPieSlice *s : tarta->slices())
        porciones << s->label();
    EXPECT_EQ(porciones, (QStringList{"Alquiler - 30,00 €", "Luz - 20,00 €"}));

    // By quarters: March in the first quarter, April and May in the second.
    p->agrupar_por->PosicionaEnRegistro(2);
    ingresos = qobject_cast<QAreaSeries *>(p->chEvolucionRentabilidad->chart()->series().value(0));
    ASSERT_TRUE(ingresos);
    EXPECT_EQ(ingresos->upperSeries()->points(), (QList<QPointF>{{0, 100}, {1, 200}}));
    // Another company.
    p->ref_empresa->PosicionaEnRegistro(5);
    barras = qobject_cast<QBarSeries *>(p->chRentabilidadTotal->chart()->series().value(0));
    ASSERT_TRUE(barras);
    EXPECT_EQ(barras->barSets().value(0)->label(), QStringLiteral("INGRESOS 1.000,00 €"));
    tarta = qobject_cast<QPieSeries *>(p->chGastosPorTipo->chart()->series().value(0));
    ASSERT_TRUE(tarta);
    EXPECT_TRUE(tarta->slices().isEmpty());
}

// A year with empty months, a loss, a month that only covers its costs and
// two months side by side with the same profit, on a page as wide as a screen.
TEST_P(PaginaRentabilidad, UnAnyoDeFacturasSeLeeEnteroConMarcasRedondasYMesesCortos)
{
    const struct {
        QDate mes;
        double ingresos, gastos;
    } meses[] = {
        {{2025, 10, 6}, 2400, 300}, {{2025, 12, 9}, 1800, 500}, {{2026, 2, 3}, 0, 700},
        {{2026, 3, 17}, 1200, 0},   {{2026, 5, 20}, 950.5, 200}, {{2026, 7, 1}, 1500, 1500},
        {{2026, 8, 12}, 2500, 100}, {{2026, 9, 30}, 2400, 0},
    };
    for (const auto &m : meses) {
        if (m.ingresos != 0)
            Factura("facturas", 2, m.mes, 1, m.ingresos);
        if (m.gastos != 0)
            Factura("facturas_gastos", 2, m.mes, 1, m.gastos);
    }
    QPointer<TFIRentabilidad> p = Abrir();
    ASSERT_TRUE(p);
    Pestanyas.resize(1400, 900);
    Pestanyas.show();
    p->desdefecha->setDate(QDate(2025, 10, 1));
    p->hastafecha->setDate(QDate(2026, 9, 30));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the axes of the earlier ranges

    // The evolution: from -700 to 2.500, ticks every 1.000 from -1.000, with
    // room above the highest point for its amount.
    QChart *evolucion = p->chEvolucionRentabilidad->chart();
    const QList<QAbstractAxis *> ejesY = evolucion->axes(Qt::Vertical);
    ASSERT_EQ(ejesY.size(), 1);
    auto *ejeY = qobject_cast<QCategoryAxis *>(ejesY[0]);
    ASSERT_TRUE(ejeY) << "the value axis is no axis of our own ticks";
    EXPECT_EQ(ejeY->categoriesLabels(),
              (QStringList{"-1.000", "0", "1.000", "2.000", "3.000", "4.000"}));
    for (const QString &marca : ejeY->categoriesLabels())
        EXPECT_EQ(ejeY->endValue(marca), TextoANumero(marca)) << marca.toStdString();
    EXPECT_EQ(ejeY->min(), -1000);
    EXPECT_EQ(ejeY->max(), 4000);
    const QList<QAbstractAxis *> ejesX = evolucion->axes(Qt::Horizontal);
    ASSERT_EQ(ejesX.size(), 1);
    auto *ejeX = qobject_cast<QCategoryAxis *>(ejesX[0]);
    ASSERT_TRUE(ejeX);
    const QStringList titulos{"oct 2025", "nov 2025", "dic 2025", "ene 2026", "feb 2026", "mar 2026",
                              "abr 2026", "may 2026", "jun 2026", "jul 2026", "ago 2026", "sep 2026"};
    EXPECT_EQ(ejeX->categoriesLabels(), titulos);

    // What is drawn: every title and tick whole (nothing cut with "..."), no
    // amount of thousands without its dot.
    static const QRegularExpression sinPunto(QStringLiteral("^-?\\d{4,}(,\\d+)?( €)?$"));
    for (QChartView *vista : {p->chEvolucionRentabilidad, p->chRentabilidadTotal}) {
        const QStringList dibujados = TextosDibujados(vista);
        const QString todos = dibujados.join(QStringLiteral(" | "));
        EXPECT_FALSE(todos.contains(QStringLiteral("..."))) << todos.toStdString();
        EXPECT_TRUE(dibujados.filter(sinPunto).isEmpty()) << todos.toStdString();
        if (vista == p->chEvolucionRentabilidad) {
            for (const QString &texto : titulos + ejeY->categoriesLabels())
                EXPECT_TRUE(dibujados.contains(texto)) << texto.toStdString() << " in " << todos.toStdString();
        }
    }

    // The profit's amounts: each month that has one, in the money format,
    // the last one (at the top right corner) too; the empty months and July
    // (as much spent as earned) carry none.
    QVector<ImporteEscrito> escritos = ImportesEscritos(p->chEvolucionRentabilidad);
    QStringList textos;
    for (const ImporteEscrito &e : escritos)
        textos << titulos.value(e.punto) + QLatin1Char('=') + e.texto;
    textos.sort();
    QStringList esperados{"oct 2025=2.100,00 €", "dic 2025=1.300,00 €", "feb 2026=-700,00 €", "mar 2026=1.200,00 €",
                          "may 2026=750,50 €",   "ago 2026=2.400,00 €", "sep 2026=2.400,00 €"};
    esperados.sort();
    EXPECT_EQ(textos, esperados);
    ComprobarQueCabenSinTaparse(p->chEvolucionRentabilidad, escritos);

    // Small: one title in every so many and fewer ticks, all whole; the
    // amounts that would cover another are left out, the rest still fit.
    p->chEvolucionRentabilidad->setFixedSize(400, 170);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList pocos = ejeX->categoriesLabels();
    ASSERT_GT(pocos.size(), 1);
    ASSERT_LT(pocos.size(), titulos.size());
    const int cada = int(titulos.indexOf(pocos[1]));
    for (int i = 0; i < pocos.size(); ++i)
        EXPECT_EQ(pocos[i], titulos.value(i * cada));
    const QString dibujados = TextosDibujados(p->chEvolucionRentabilidad).join(QStringLiteral(" | "));
    EXPECT_FALSE(dibujados.contains(QStringLiteral("..."))) << dibujados.toStdString();
    escritos = ImportesEscritos(p->chEvolucionRentabilidad);
    EXPECT_LT(escritos.size(), esperados.size());
    EXPECT_FALSE(escritos.isEmpty());
    ComprobarQueCabenSinTaparse(p->chEvolucionRentabilidad, escritos);

    // The totals: the legend and the bars in the money format, ticks every 5.000.
    QChart *totales = p->chRentabilidadTotal->chart();
    QStringList leyenda;
    for (QLegendMarker *marca : totales->legend()->markers())
        leyenda << marca->label();
    EXPECT_EQ(leyenda, (QStringList{"INGRESOS 12.750,50 €", "GASTOS 3.300,00 €", "BENEFICIOS 9.450,50 €"}));
    auto *ejeTotales = qobject_cast<QCategoryAxis *>(totales->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(ejeTotales);
    EXPECT_EQ(ejeTotales->categoriesLabels(),
              (QStringList{"0", "5.000", "10.000", "15.000", "20.000"}));
    escritos = ImportesEscritos(p->chRentabilidadTotal);
    textos.clear();
    for (const ImporteEscrito &e : escritos)
        textos << e.texto;
    EXPECT_EQ(textos, (QStringList{"12.750,50 €", "3.300,00 €", "9.450,50 €"}));
    ComprobarQueCabenSinTaparse(p->chRentabilidadTotal, escritos);

    // On a 1 024 px screen the totals' legend does not fit in one row beside
    // the expenses: it stands in a column, every entry whole; at full screen
    // it is back in its row on top.
    for (const auto &[ancho, alto, alineacion] :
         {std::tuple{1024, 700, Qt::AlignRight}, std::tuple{1920, 1040, Qt::AlignTop}}) {
        SCOPED_TRACE(ancho);
        Pestanyas.resize(ancho, alto);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(totales->legend()->alignment(), alineacion);
        const QStringList dibujados = TextosDibujados(p->chRentabilidadTotal);
        const QString todos = dibujados.join(QStringLiteral(" | "));
        EXPECT_FALSE(todos.contains(QStringLiteral("..."))) << todos.toStdString();
        for (const QString &entrada : leyenda)
            EXPECT_TRUE(dibujados.contains(entrada)) << entrada.toStdString() << " in " << todos.toStdString();
        // An amount over its bar covers no bar: on a narrow chart it would
        // stand over its neighbours and is left out (the legend has it).
        const QVector<ImporteEscrito> sobreBarras = ImportesEscritos(p->chRentabilidadTotal);
        ComprobarQueCabenSinTaparse(p->chRentabilidadTotal, sobreBarras);
        auto *barras = qobject_cast<QBarSeries *>(totales->series().value(0));
        ASSERT_TRUE(barras);
        const QList<QBarSet *> conjuntos = barras->barSets();
        const double anchoBarras = barras->barWidth();
        for (int i = 0; i < conjuntos.size(); ++i) {
            const double izquierda = -anchoBarras / 2 + i * anchoBarras / conjuntos.size();
            const QRectF barra = QRectF(totales->mapToPosition(QPointF(izquierda, conjuntos[i]->at(0)), barras),
                                        totales->mapToPosition(QPointF(izquierda + anchoBarras / conjuntos.size(), 0), barras))
                                     .normalized();
            for (const ImporteEscrito &e : sobreBarras)
                EXPECT_FALSE(e.rect.intersects(barra)) << e.texto.toStdString() << " over " << conjuntos[i]->label().toStdString();
        }
    }
}

TEST_P(PaginaRentabilidad, UnGraficoDibujadoFueraDePantallaNoEstaVacio)
{
    QPointer<TFIRentabilidad> p = Abrir();
    ASSERT_TRUE(p);
    p->desdefecha->setDate(QDate(2016, 3, 1));
    p->hastafecha->setDate(QDate(2016, 5, 31));
    p->chEvolucionRentabilidad->resize(640, 400);
    QApplication::processEvents();
    const QString fichero = Carpeta() + QStringLiteral("/evolucion.png");
    ASSERT_TRUE(p->chEvolucionRentabilidad->grab().save(fichero));
    QImage imagen(fichero);
    ASSERT_FALSE(imagen.isNull());
    // The income's blue and the profit's green are drawn (lines, fills and
    // texts in their shades: the same hue, strongly coloured).
    const auto tono = [](const QColor &c, const QColor &de) {
        return c.hsvSaturation() > 100 && std::abs(c.hsvHue() - de.hsvHue()) <= 4;
    };
    int azules = 0, verdes = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            azules += tono(c, QColor(0x33, 0x66, 0xFF));
            verdes += tono(c, QColor(0x00, 0x97, 0x4B));
        }
    EXPECT_GT(azules, 20);
    EXPECT_GT(verdes, 20);
}

// On a machine whose locale is C, the page's calendar and charts speak Spanish.
TEST_P(PaginaRentabilidad, ElCalendarioDiceElMesEnCastellanoYLosImportesUsanComaDecimal)
{
    // Small amounts: the written amounts need their decimals.
    Sql("DELETE FROM facturas");
    Sql("DELETE FROM facturas_gastos");
    Factura("facturas", 2, {2016, 3, 4}, 1, 1.5);
    Factura("facturas", 2, {2016, 4, 4}, 1, 2.25);
    QPointer<TFIRentabilidad> p = Abrir();
    ASSERT_TRUE(p);
    p->desdefecha->setDate(QDate(2016, 3, 1));
    p->hastafecha->setDate(QDate(2016, 5, 31));

    // The calendar popup of a date box: December, Monday first.
    p->desdefecha->setDate(QDate(2016, 12, 13));
    QCalendarWidget *calendario = p->desdefecha->calendarWidget();
    ASSERT_TRUE(calendario);
    auto *mes = calendario->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(mes);
    EXPECT_EQ(mes->text(), QStringLiteral("diciembre"));
    EXPECT_EQ(calendario->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(p->desdefecha->text(), QStringLiteral("13/12/2016"));   // the fixed date format

    // The evolution chart: the profit's amounts with the decimal comma; the
    // axis in whole amounts (0 to 3) and no decimal point anywhere.
    p->desdefecha->setDate(QDate(2016, 3, 1));
    QChartView *vista = p->chEvolucionRentabilidad;
    Pestanyas.resize(1280, 900);
    Pestanyas.show();
    QApplication::processEvents();
    QStringList textos = TextosDibujados(vista);
    for (const ImporteEscrito &e : ImportesEscritos(vista))
        textos << e.texto;
    EXPECT_TRUE(textos.contains(QStringLiteral("1,50 €"))) << textos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("2,25 €"))) << textos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("3"))) << textos.join(QStringLiteral(" | ")).toStdString();
    static const QRegularExpression conPunto(QStringLiteral("\\d\\.\\d"));
    EXPECT_TRUE(textos.filter(conPunto).isEmpty()) << textos.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaRentabilidad);
