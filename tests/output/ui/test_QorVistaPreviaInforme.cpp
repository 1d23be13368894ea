// The preview window draws the prepared pages on its printer, and the
// program's start-up makes the printing engine use it.
#include "PantallasSalida.h"
#include "QorEjecucionModal.h"
#include "QorImpresos.h"
#include "QorVistaPreviaInforme.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

TEST(VistaPreviaInforme, PintaCadaPaginaEnLaImpresoraConSuTamanyo)
{
    TQorInformePreparado informe;
    for (int n = 1; n <= 2; ++n) {
        TQorPaginaPreparada pagina;
        pagina.Ancho = 297;   // landscape sheets
        pagina.Alto = 210;
        TQorElementoPagina texto;
        texto.Rect = QRectF(20, 20, 150, 6);
        texto.Texto = QStringLiteral("Página de prueba %1").arg(n);
        texto.Fuente = QStringLiteral("DejaVu Sans");
        pagina.Elementos.push_back(texto);
        informe.Paginas.push_back(pagina);
    }
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("vista.pdf"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    TQorVistaPreviaInforme vista(informe);
    vista.PintarEnImpresora(&impresora);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QStringList paginas =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Página de prueba 1")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Página de prueba 2")));
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {ruta});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(pdfinfo.readAllStandardOutput()).contains(QStringLiteral("842 x 595")));
}

TEST(VistaPreviaInforme, ElArranqueDelProgramaLaDaAlMotorDeImpresion)
{
    ServiciosImpresos().Previsualizar = nullptr;
    RegistrarPantallasSalida();
    EXPECT_TRUE(static_cast<bool>(ServiciosImpresos().Previsualizar));
}

namespace {

// The preview's "fit page" button (Qt names it).
QAction *AjustarPagina(QObject &dialogo)
{
    return dialogo.findChild<QAction *>(QStringLiteral("fitPageAction"));
}

} // namespace

// The zoom box writes the zoom as the program's screens write numbers
// ("51,9 %"), whether the user typed it, picked it from the list or a fitting
// mode made it; what the user types or picks is the zoom of the pages, and
// a zoom of the user's ends the fitting mode.
TEST(VistaPreviaInforme, ElCuadroDeZoomEnEspanyol)
{
    TQorInformePreparado informe;
    TQorPaginaPreparada pagina;
    pagina.Ancho = 210;
    pagina.Alto = 297;
    informe.Paginas.push_back(pagina);

    struct Caso {
        const char *nombre;
        std::function<void(QPrintPreviewDialog &, QComboBox &)> cambiar;
        double zoom;         // 0: the one the fitting mode made
        const char *texto;   // null: that zoom in Spanish with one decimal
        bool ajustada;       // whether "fit page" stays on
    };
    const std::vector<Caso> casos = {
        {"ajustar a la página", [](QPrintPreviewDialog &d, QComboBox &) { AjustarPagina(d)->trigger(); }, 0, nullptr,
         true},
        {"escribir 51,9",
         [](QPrintPreviewDialog &, QComboBox &c) {
             c.lineEdit()->selectAll();
             QTest::keyClicks(c.lineEdit(), QStringLiteral("51,9"));
             QTest::keyClick(c.lineEdit(), Qt::Key_Return);
         },
         0.519, "51,9 %", false},
        {"elegir 25 % en la lista",
         [](QPrintPreviewDialog &, QComboBox &c) {
             c.setCurrentIndex(c.findText(QStringLiteral("25 %")) - 1);
             QTest::keyClick(&c, Qt::Key_Down);
         },
         0.25, "25 %", false},
    };
    bool mostrado = false;
    AsignarRespondedorDialogos([&](QDialog &d) {
        auto *dialogo = qobject_cast<QPrintPreviewDialog *>(&d);
        ASSERT_NE(dialogo, nullptr);
        const auto cerrar = qScopeGuard([&] { d.done(0); });
        mostrado = true;
        d.resize(1000, 700);
        d.show();
        QCoreApplication::processEvents();
        auto *vista = d.findChild<QPrintPreviewWidget *>();
        ASSERT_NE(vista, nullptr);
        QComboBox *cuadro = nullptr;
        for (QComboBox *c : d.findChildren<QComboBox *>())
            if (c->isVisible())
                cuadro = c;
        ASSERT_NE(cuadro, nullptr);
        for (const Caso &caso : casos) {
            caso.cambiar(*dialogo, *cuadro);
            QCoreApplication::processEvents();
            const double zoom = vista->zoomFactor();
            if (caso.zoom > 0) {
                EXPECT_NEAR(zoom, caso.zoom, 1e-4) << caso.nombre;
            }
            const QString esperado = caso.texto ? QString::fromUtf8(caso.texto)
                                                : QLocale().toString(zoom * 100, 'f', 1) + QStringLiteral(" %");
            EXPECT_EQ(cuadro->currentText().toStdString(), esperado.toStdString()) << caso.nombre;
            EXPECT_EQ(AjustarPagina(d)->isChecked(), caso.ajustada) << caso.nombre;
        }
    });
    const auto fin = qScopeGuard([] { AsignarRespondedorDialogos({}); });
    TQorVistaPreviaInforme(informe).Mostrar(QStringLiteral("Listado"));
    EXPECT_TRUE(mostrado);
}
