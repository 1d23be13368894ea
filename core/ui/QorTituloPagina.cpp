/*
 * Adds a bold 18 px page title label, named "lbTitulo", to the given layout and returns it.
 */
#include "QorTituloPagina.h"

#include <QLabel>
#include <QVBoxLayout>

QLabel *AnyadirTituloPagina(QWidget *padre, QVBoxLayout *capa, const QString &titulo)
{
    auto *etiqueta = new QLabel(titulo, padre);
    etiqueta->setObjectName(QStringLiteral("lbTitulo"));
    etiqueta->setStyleSheet(QStringLiteral("font: bold 18px;"));
    capa->addWidget(etiqueta);
    return etiqueta;
}
