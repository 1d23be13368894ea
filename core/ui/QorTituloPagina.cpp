#include "QorTituloPagina.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

QLabel *AnyadirTituloPagina(QWidget *padre, QVBoxLayout *capa, const QString &titulo)
{
    auto *etiqueta = new QLabel(titulo, padre);
    etiqueta->setObjectName(QStringLiteral("lbTitulo"));
    etiqueta->setStyleSheet(QStringLiteral("font: bold 18px;"));
    capa->addWidget(etiqueta);
    return etiqueta;
}

void PrepararTemporizadorFiltros(QTimer &temporizador, QObject *contexto, std::function<void()> alVencer)
{
    temporizador.setSingleShot(true);
    temporizador.setInterval(500);
    QObject::connect(&temporizador, &QTimer::timeout, contexto, std::move(alVencer));
}
