// The totals strip alone, under a grid stand-in in a window of each width:
// its totals flow onto more rows when one does not hold them, each whole
// (title, box, symbol) and none over another; a box grows with its text; a
// hidden total leaves no hole; a scrolling page that holds it fits a window
// as tall as its parts' least heights.
#include "QorTiraTotales.h"
#include "TiraTotalesDePrueba.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void Procesar()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A window with a stretching grid stand-in over the strip, as a list page has.
struct VentanaConTira {
    QWidget Ventana;
    TQorTiraTotales *Tira = nullptr;

    VentanaConTira()
    {
        auto *capa = new QVBoxLayout(&Ventana);
        capa->addWidget(new QWidget(&Ventana), 1);
        Tira = new TQorTiraTotales(&Ventana);
        capa->addWidget(Tira);
    }
    // The seven totals of the cash-day report.
    void TotalesDeCaja()
    {
        for (const char *titulo : {"Total Base V.", "Total IVA", "Total Neto V.", "Total Beneficio", "Total Base G.",
                                   "Total IVA", "Total Neto G."})
            Tira->Total(QStringLiteral("edTotal%1").arg(Tira->layout()->count()), QString::fromUtf8(titulo), 100, true);
    }
    void Mostrar(int ancho)
    {
        Ventana.resize(ancho, 400);
        Ventana.show();
        Procesar();
    }
    // How many rows the shown boxes take.
    int Filas() const
    {
        QSet<int> alturas;
        for (QLineEdit *edit : Tira->findChildren<QLineEdit *>())
            if (edit->isVisibleTo(Tira))
                alturas << edit->y();
        return int(alturas.size());
    }
};

} // namespace

TEST(TiraTotales, LosTotalesPasanAOtraFilaEnterosYSinPisarseCuandoNoCaben)
{
    const struct {
        int Ancho;
        bool UnaFila;
    } casos[] = {{1920, true}, {1024, false}, {640, false}, {300, false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Ancho);
        VentanaConTira v;
        v.TotalesDeCaja();
        LlenarTiraTotales(v.Tira);
        v.Mostrar(caso.Ancho);
        EXPECT_EQ(DefectosTiraTotales(v.Tira, &v.Ventana).toStdString(), "");
        if (caso.UnaFila)
            EXPECT_EQ(v.Filas(), 1);
        else
            EXPECT_GT(v.Filas(), 1);
    }
}

TEST(TiraTotales, UnaCajaCreceConSuTextoYLaFilaSeRehace)
{
    VentanaConTira v;
    v.TotalesDeCaja();
    QLineEdit *registros = v.Tira->Total(QStringLiteral("edTotalRegistros"), QStringLiteral("Registros"), 80);
    LlenarTiraTotales(v.Tira);
    v.Mostrar(1024);
    ASSERT_EQ(registros->width(), 80);

    for (QLineEdit *edit : v.Tira->findChildren<QLineEdit *>())
        edit->setText(QStringLiteral("1.234.567.890,12"));
    Procesar();
    EXPECT_GT(registros->width(), 80);
    EXPECT_EQ(DefectosTiraTotales(v.Tira, &v.Ventana).toStdString(), "");
}

TEST(TiraTotales, UnTotalOcultoNoDejaHueco)
{
    VentanaConTira v;
    QList<QLineEdit *> cajas;
    for (const char *nombre : {"edTotalA", "edTotalB", "edTotalC", "edTotalD"})
        cajas << v.Tira->Total(QString::fromLatin1(nombre), QStringLiteral("Total"), 100, true);
    LlenarTiraTotales(v.Tira);
    // B hidden with its title and symbol, as a page leaves a total out: the
    // title is the item before the box, the symbol the one after it.
    QLayout *capa = v.Tira->layout();
    const int b = capa->indexOf(cajas.at(1));
    for (int i : {b - 1, b, b + 1})
        capa->itemAt(i)->widget()->hide();
    v.Mostrar(1920);
    ASSERT_EQ(DefectosTiraTotales(v.Tira, &v.Ventana).toStdString(), "");

    const auto titulo = [capa](QLineEdit *caja) { return capa->itemAt(capa->indexOf(caja) - 1)->widget(); };
    const auto simbolo = [capa](QLineEdit *caja) { return capa->itemAt(capa->indexOf(caja) + 1)->widget(); };
    EXPECT_EQ(titulo(cajas.at(2))->x() - simbolo(cajas.at(0))->geometry().right(),
              titulo(cajas.at(3))->x() - simbolo(cajas.at(2))->geometry().right());
    // Still against the right edge.
    EXPECT_EQ(simbolo(cajas.at(3))->geometry().right(), v.Tira->width() - 1);
}

// A page in a scroll area, as a page frame is: a grid, which asks for more
// height than it needs, and the strip under it. A window as tall as the
// page's parts need at least holds it with no scroll bar; narrowed until the
// strip takes more rows, the page grows by them and scrolls rather than cut
// a total.
TEST(TiraTotales, UnaPaginaConLaTiraCabeEnLoMenosQuePidenSusPartes)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    auto *pagina = new QWidget;
    auto *capa = new QVBoxLayout(pagina);
    capa->addWidget(new QTableView(pagina), 1);
    auto *tira = new TQorTiraTotales(pagina);
    capa->addWidget(tira);
    for (const char *nombre : {"edTotalBase", "edTotalIva", "edTotalNeto", "edTotalCobrado"})
        tira->Total(QString::fromLatin1(nombre), QStringLiteral("Total"), 110, true);
    LlenarTiraTotales(tira, QStringLiteral("9.999.999.999.999,99"));
    area.setWidget(pagina);
    area.resize(1024, 400);
    area.show();
    Procesar();
    const int alto = pagina->minimumSizeHint().height();
    ASSERT_LT(alto, pagina->sizeHint().height());   // the grid asks for more than it needs

    area.resize(1024, alto);
    Procesar();
    EXPECT_EQ(area.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(DefectosTiraTotales(tira, area.viewport()).toStdString(), "");

    area.resize(400, alto);
    Procesar();
    QSet<int> filas;
    for (QLineEdit *caja : tira->findChildren<QLineEdit *>())
        filas << caja->y();
    EXPECT_GT(filas.size(), 1);
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(DefectosTiraTotales(tira, pagina).toStdString(), "");
}
