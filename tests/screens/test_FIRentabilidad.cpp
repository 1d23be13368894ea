// The profit charts page opened by name: its filters and their defaults, the
// three charts drawn from the invoices (series, colours, labels), a reload
// on every filter change, a chart rendered offscreen to a PNG that shows
// something, and the Spanish calendar and decimal comma on a C machine.
#include "PantallasDocumentos.h"
#include "PruebaBaseDatos.h"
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
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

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
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddInteger(QStringLiteral("anyo"), fecha.year());
        q.Campos.AddInteger(QStringLiteral("mes"), fecha.month());
        q.Campos.AddInteger(QStringLiteral("ref_tipo_registro"), tipo);
        q.Campos.AddFloat(QStringLiteral("importe_bruto_dec"), base);
        q.EjecutaInsert(QString::fromLatin1(tabla));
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
    EXPECT_TRUE(beneficios->pointLabelsVisible());

    auto *barras = qobject_cast<QBarSeries *>(p->chRentabilidadTotal->chart()->series().value(0));
    ASSERT_TRUE(barras);
    QStringList etiquetas;
    for (QBarSet *b : barras->barSets())
        etiquetas << b->label() + QLatin1Char('=') + QString::number(b->at(0));
    EXPECT_EQ(etiquetas, (QStringList{"INGRESOS 300,00€=300", "GASTOS 50,00€=50", "BENEFICIOS 250,00€=250"}));

    auto *tarta = qobject_cast<QPieSeries *>(p->chGastosPorTipo->chart()->series().value(0));
    ASSERT_TRUE(tarta);
    QStringList porciones;
    for (QPieSlice *s : tarta->slices())
        porciones << s->label();
    EXPECT_EQ(porciones, (QStringList{"Alquiler - 30,00€", "Luz - 20,00€"}));

    // By quarters: March in the first quarter, April and May in the second.
    p->agrupar_por->PosicionaEnRegistro(2);
    ingresos = qobject_cast<QAreaSeries *>(p->chEvolucionRentabilidad->chart()->series().value(0));
    ASSERT_TRUE(ingresos);
    EXPECT_EQ(ingresos->upperSeries()->points(), (QList<QPointF>{{0, 100}, {1, 200}}));
    // Another company.
    p->ref_empresa->PosicionaEnRegistro(5);
    barras = qobject_cast<QBarSeries *>(p->chRentabilidadTotal->chart()->series().value(0));
    ASSERT_TRUE(barras);
    EXPECT_EQ(barras->barSets().value(0)->label(), QStringLiteral("INGRESOS 1.000,00€"));
    tarta = qobject_cast<QPieSeries *>(p->chGastosPorTipo->chart()->series().value(0));
    ASSERT_TRUE(tarta);
    EXPECT_TRUE(tarta->slices().isEmpty());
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
    // The income's blue and the profit's green are drawn.
    int azules = 0, verdes = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            azules += c == QColor(0x33, 0x66, 0xFF);
            verdes += c == QColor(0x00, 0x97, 0x4B);
        }
    EXPECT_GT(azules, 20);
    EXPECT_GT(verdes, 20);
}

// On a machine whose locale is C, the page's calendar and charts speak Spanish.
TEST_P(PaginaRentabilidad, ElCalendarioDiceElMesEnCastellanoYLosEjesUsanComaDecimal)
{
    // Small amounts: the axis needs decimals to tell its ticks apart.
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

    // The evolution chart's value axis (0 to 2,475): its ticks carry decimals.
    p->desdefecha->setDate(QDate(2016, 3, 1));
    QChartView *vista = p->chEvolucionRentabilidad;
    Pestanyas.resize(1280, 900);
    Pestanyas.show();
    QApplication::processEvents();
    vista->resize(640, 400);
    QApplication::processEvents();
    const QStringList textos = TextosDibujados(vista);
    static const QRegularExpression conComa(QStringLiteral("^\\d+,\\d+$"));
    static const QRegularExpression conPunto(QStringLiteral("^\\d+\\.\\d+$"));
    EXPECT_FALSE(textos.filter(conComa).isEmpty()) << textos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(textos.filter(conPunto).isEmpty()) << textos.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaRentabilidad);
