// The preview window draws the prepared pages on its printer, and the
// program's start-up makes the printing engine use it.
#include "PantallasSalida.h"
#include "QorImpresos.h"
#include "QorVistaPreviaInforme.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
