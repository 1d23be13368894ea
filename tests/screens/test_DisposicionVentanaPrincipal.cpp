// The pages a shop reads its figures on, in the real main window at the size
// the program opens it (1 024 × 695), each holding the largest figure an
// amount column accepts: the page needs no scroll bar, what the user works
// with is in sight at once (a document's header, lines and totals; the three
// charts) and every figure is drawn whole. Both databases.
#include "GraficosDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "PantallasRegistros.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "TiraTotalesDePrueba.h"
#include "uBase.h"
#include "uFGArticulos.h"
#include "uFIRentabilidad.h"

#include <QChartView>
#include <QCheckBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QScrollBar>

#include <memory>

namespace {

const QString kCifraMayor = QStringLiteral("9.999.999.999.999,99");

QString Rect(const QRect &r) { return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

class DisposicionVentanaPrincipal : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        ventana = std::make_unique<TFBase>(&Parametros);   // its own size; the pages go on its tabs
        ventana->show();
        Procesar();
    }
    void TearDown() override
    {
        ventana.reset();
        PruebaPantallasDocumentos::TearDown();
    }

    // A new record's page of that name, opened by the launcher.
    template <class T> T *Pagina(const char *nombre)
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(nombre)));
        Procesar();
        return FrameVisibleEn<T>(*ventana->avdpcBase);
    }

    // What keeps the page from being seen at once: a scroll bar, or a part
    // of it out of the page's window.
    static QString FueraDeVista(TFrFrmBase *pagina, std::initializer_list<QWidget *> partes)
    {
        QStringList defectos;
        if (pagina->verticalScrollBar()->maximum() > 0)
            defectos << QStringLiteral("barra vertical de %1 px").arg(pagina->verticalScrollBar()->maximum());
        if (pagina->horizontalScrollBar()->maximum() > 0)
            defectos << QStringLiteral("barra horizontal de %1 px").arg(pagina->horizontalScrollBar()->maximum());
        QWidget *vista = pagina->viewport();
        for (QWidget *parte : partes) {
            const QRect r(parte->mapTo(vista, QPoint(0, 0)), parte->size());
            if (!parte->isVisible() || !vista->rect().contains(r))
                defectos << QStringLiteral("%1 %2 fuera de %3").arg(parte->objectName(), Rect(r), Rect(vista->rect()));
        }
        return defectos.join(QLatin1Char('\n'));
    }

    // The boxes of the page shown narrower than their text, or under another
    // control: one a line.
    static QString CajasCortadas(TFrFrmBase *pagina)
    {
        QStringList defectos;
        for (QLineEdit *caja : pagina->findChildren<QLineEdit *>()) {
            if (!caja->isVisible() || caja->text().isEmpty())
                continue;
            for (QWidget *otro : caja->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (otro != caja && otro->isVisible() && otro->geometry().intersects(caja->geometry()))
                    defectos << QStringLiteral("%1 %2 pisa %3 %4")
                                    .arg(otro->objectName(), Rect(otro->geometry()), caja->objectName(), Rect(caja->geometry()));
            const int necesario = caja->fontMetrics().horizontalAdvance(caja->text()) + 1;
            const int cabe = tira_totales_de_prueba::AnchoParaTexto(caja);
            if (cabe < necesario)
                defectos << QStringLiteral("%1 \"%2\": caben %3 px de %4")
                                .arg(caja->objectName(), caja->text())
                                .arg(cabe)
                                .arg(necesario);
        }
        return defectos.join(QLatin1Char('\n'));
    }

    // The texts a chart draws and can be seen (its own and the page's).
    static QList<QGraphicsItem *> Textos(QChartView *vista)
    {
        QList<QGraphicsItem *> textos;
        for (QGraphicsItem *item : vista->scene()->items())
            if ((dynamic_cast<QGraphicsTextItem *>(item) || dynamic_cast<QGraphicsSimpleTextItem *>(item)) &&
                item->isVisible() && !Texto(item).isEmpty())
                textos << item;
        return textos;
    }
    static QString Texto(QGraphicsItem *item)
    {
        if (auto *texto = dynamic_cast<QGraphicsTextItem *>(item))
            return texto->toPlainText();
        return static_cast<QGraphicsSimpleTextItem *>(item)->text();
    }
    static QStringList TextosEscritos(QChartView *vista)
    {
        QStringList textos;
        for (QGraphicsItem *item : Textos(vista))
            textos << Texto(item);
        return textos;
    }
    // The texts cut with "..." or not wholly inside the chart's view: one a line.
    static QString TextosCortados(QChartView *vista)
    {
        QStringList defectos;
        for (QGraphicsItem *item : Textos(vista)) {
            const QRect r = vista->mapFromScene(item->sceneBoundingRect()).boundingRect();
            if (Texto(item).endsWith(QLatin1String("...")) || !vista->viewport()->rect().contains(r))
                defectos << QStringLiteral("\"%1\" %2 en %3").arg(Texto(item), Rect(r), Rect(vista->viewport()->rect()));
        }
        return defectos.join(QLatin1Char('\n'));
    }

    std::unique_ptr<TFBase> ventana;
};

// Each document page, with the discount and the retention shown (the
// tallest header) and the largest figure in every total.
TEST_P(DisposicionVentanaPrincipal, LasPaginasDeDocumentosCabenConSuCifraMayor)
{
    for (const char *nombre : {"FGFacturas", "FGPresupuestos", "FGAlbaranes", "FGFacturasPeriodicas",
                               "FGFacturasGastos", "FGGastosPeriodicos", "FGMovimientoAlmacenes"}) {
        SCOPED_TRACE(nombre);
        QPointer<TFGMaestroDetalle> pagina = Pagina<TFGMaestroDetalle>(nombre);
        ASSERT_TRUE(pagina);
        TQorPestanyaCabeceraDocumento *cabecera = pagina->PestanyaCabecera;
        for (QCheckBox *interruptor : {cabecera->descuento, cabecera->retencion})
            if (interruptor->isVisible())
                interruptor->click();
        Procesar();
        TQorPanelLineasDocumento *panel = pagina->PanelLineas;
        for (QLineEdit *caja : {panel->EdImporte_Bruto, panel->EdImporte_Iva, panel->EdImporte_Neto,
                                panel->EdImporte_Cobrado, cabecera->importe_descuento, cabecera->EdImporte_Retencion})
            caja->setText(kCifraMayor);
        Procesar();
        EXPECT_EQ(FueraDeVista(pagina, {pagina->pnSuperior, pagina->pgcCabeceraMaestroDetalle, panel->dbgLineas,
                                        panel->EdImporte_Bruto, panel->EdImporte_Neto})
                      .toStdString(),
                  "");
        EXPECT_EQ(CajasCortadas(pagina).toStdString(), "");
        // Room for a few lines under the grid's titles.
        EXPECT_GE(panel->dbgLineas->viewport()->height(), 3 * panel->dbgLineas->verticalHeader()->defaultSectionSize());
        pagina->Liberar();
        Procesar();
    }
}

// The article's prices and, with every switch that adds a tab, each tab's
// amounts: the largest figure whole in every box.
TEST_P(DisposicionVentanaPrincipal, LaPaginaDelArticuloMuestraSusPreciosEnteros)
{
    for (const char *interruptor : {"version_quorvel", "control_de_stock_en_articulos", "tallas_en_articulos",
                                    "colores_en_articulos", "tarifas_en_articulos"})
        Ejecutar("INSERT INTO parametros (parametro) VALUES (:p)", {{QStringLiteral("p"), QString::fromLatin1(interruptor)}});
    QPointer<TFGArticulos> pagina = Pagina<TFGArticulos>("FGArticulos");
    ASSERT_TRUE(pagina);
    // A base whose net at 21 % is the largest; the other boxes (cost, the
    // tabs' prices and stock) at the largest themselves.
    for (QLineEdit *caja : pagina->findChildren<QLineEdit *>())
        if (caja->text() == QLatin1String("0,00"))
            caja->setText(kCifraMayor);
    pagina->impbruto->setText(QStringLiteral("8.264.462.809.917,35"));
    pagina->impiva->setText(QStringLiteral("1.735.537.190.082,64"));
    for (int i = 0; i < pagina->avdpcBase->count(); ++i) {
        if (!pagina->avdpcBase->isTabVisible(i))
            continue;
        SCOPED_TRACE(pagina->avdpcBase->tabText(i).toStdString());
        pagina->avdpcBase->setCurrentIndex(i);
        Procesar();
        EXPECT_EQ(FueraDeVista(pagina, {pagina->pnSuperior, pagina->impcoste, pagina->impneto,
                                        pagina->avdpcBase->currentWidget()})
                      .toStdString(),
                  "");
        EXPECT_EQ(CajasCortadas(pagina).toStdString(), "");
    }
}

// The charts of a year whose totals are the largest: each text a chart
// writes (legend, ticks, periods, amounts, slices) whole and inside its
// chart, the totals' legend with every amount. A year of great profit, and
// one of a loss as large as the largest expense.
TEST_P(DisposicionVentanaPrincipal, LaRentabilidadEscribeEnterasSusCifras)
{
    Ejecutar("INSERT INTO tipo_gastos (id, descripcion) VALUES (1, 'Alquiler')");
    const QDate mes = QDate::currentDate().addMonths(-1);
    const struct {
        double ingresos, gastos;
        int tipoGasto;
        QStringList leyenda;
    } casos[] = {
        {9999999999999.99, 999999999999.99, 1,
         {"INGRESOS 9.999.999.999.999,99 €", "GASTOS 999.999.999.999,99 €", "BENEFICIOS 9.000.000.000.000,00 €"}},
        {0, 9999999999999.99, -1,
         {"INGRESOS 0,00 €", "GASTOS 9.999.999.999.999,99 €", "BENEFICIOS -9.999.999.999.999,99 €"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.leyenda.join(QStringLiteral(", ")).toStdString());
        Ejecutar("DELETE FROM facturas");
        Ejecutar("DELETE FROM facturas_gastos");
        FacturaParaGraficos(Conexion(), "facturas", 2, mes, 1, caso.ingresos);
        FacturaParaGraficos(Conexion(), "facturas_gastos", 2, mes, caso.tipoGasto, caso.gastos);
        QPointer<TFIRentabilidad> pagina = Pagina<TFIRentabilidad>("FIRentabilidad");
        ASSERT_TRUE(pagina);
        Procesar();
        EXPECT_EQ(FueraDeVista(pagina, {pagina->pnSuperior, pagina->chEvolucionRentabilidad, pagina->chGastosPorTipo,
                                        pagina->chRentabilidadTotal})
                      .toStdString(),
                  "");
        for (QChartView *vista : {pagina->chEvolucionRentabilidad, pagina->chGastosPorTipo, pagina->chRentabilidadTotal}) {
            SCOPED_TRACE(vista->objectName().toStdString());
            EXPECT_EQ(TextosCortados(vista).toStdString(), "");
        }
        const QStringList totales = TextosEscritos(pagina->chRentabilidadTotal);
        for (const QString &entrada : caso.leyenda)
            EXPECT_TRUE(totales.contains(entrada)) << entrada.toStdString();
        const QString gasto = caso.leyenda.value(1).mid(QStringLiteral("GASTOS ").size());
        EXPECT_TRUE(TextosEscritos(pagina->chGastosPorTipo).join(QLatin1Char('|')).contains(gasto)) << gasto.toStdString();
        pagina->Liberar();
        Procesar();
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(DisposicionVentanaPrincipal);

} // namespace
