#include "QorVistaPreviaInforme.h"

#include "QorImpresos.h"
#include "QorInformeSalida.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

TQorVistaPreviaInforme::TQorVistaPreviaInforme(const TQorInformePreparado &informe, QObject *parent)
    : QObject(parent), informe_(informe)
{
}

void TQorVistaPreviaInforme::Mostrar(const QString &titulo)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(titulo);
    QPrintPreviewDialog dialogo(&impresora);
    dialogo.setWindowTitle(titulo);
    connect(&dialogo, &QPrintPreviewDialog::paintRequested, this, &TQorVistaPreviaInforme::PintarEnImpresora);
    dialogo.exec();
}

void TQorVistaPreviaInforme::PintarEnImpresora(QPrinter *impresora)
{
    if (informe_.Vacio())
        return;
    auto tamanyo = [](const TQorPaginaPreparada &pagina) {
        // The page size is given upright; the orientation turns it.
        const bool apaisada = pagina.Ancho > pagina.Alto;
        return std::make_pair(QPageSize(QSizeF(std::min(pagina.Ancho, pagina.Alto), std::max(pagina.Ancho, pagina.Alto)),
                                        QPageSize::Millimeter),
                              apaisada ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    impresora->setFullPage(true);
    auto [pagina0, orientacion0] = tamanyo(informe_.Paginas.front());
    impresora->setPageLayout(QPageLayout(pagina0, orientacion0, QMarginsF(0, 0, 0, 0)));
    QPainter pintor;
    if (!pintor.begin(impresora))
        return;
    const double factor = impresora->resolution() / 25.4;
    for (size_t i = 0; i < informe_.Paginas.size(); ++i) {
        if (i > 0) {
            auto [pagina, orientacion] = tamanyo(informe_.Paginas[i]);
            impresora->setPageLayout(QPageLayout(pagina, orientacion, QMarginsF(0, 0, 0, 0)));
            impresora->newPage();
        }
        PintarPaginaInforme(pintor, informe_.Paginas[i], factor);
    }
    pintor.end();
}

void RegistrarVistaPreviaInformes()
{
    ServiciosImpresos().Previsualizar = [](const TQorInformePreparado &informe, const QString &titulo) {
        TQorVistaPreviaInforme vista(informe);
        vista.Mostrar(titulo);
    };
}
