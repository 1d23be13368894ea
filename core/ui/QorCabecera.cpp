/*
 * Builds the header bar: a fixed-height panel painted with a horizontal gradient through its style
 * sheet, with the title label taking the spare width. AgregarBoton appends tool buttons after the
 * title, so they line up at the right in the order they are added.
 */
#include "QorCabecera.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TQorCabecera CrearCabecera(QWidget *padre, int altura)
{
    TQorCabecera cabecera;
    cabecera.Panel = new QWidget(padre);
    cabecera.Panel->setObjectName(QStringLiteral("pnSuperior"));
    cabecera.Panel->setFixedHeight(altura);
    // Without WA_StyledBackground, a plain QWidget does not paint the background its style sheet
    // sets.
    cabecera.Panel->setAttribute(Qt::WA_StyledBackground);
    cabecera.Panel->setStyleSheet(QStringLiteral("#pnSuperior { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                                 "stop:0 #00ccff, stop:1 #3366ff); }"));
    cabecera.Capa = new QHBoxLayout(cabecera.Panel);
    cabecera.Capa->setContentsMargins(8, 1, 4, 1);
    cabecera.Titulo = new QLabel(QStringLiteral("CORVENA"), cabecera.Panel);
    cabecera.Titulo->setObjectName(QStringLiteral("AdvSmoothLabel4"));
    cabecera.Titulo->setStyleSheet(QStringLiteral("color: white; font: bold 24px Verdana;"));
    // A stretch of 1 on the title pushes the buttons added later to the right edge.
    cabecera.Capa->addWidget(cabecera.Titulo, 1);
    return cabecera;
}

QToolButton *TQorCabecera::AgregarBoton(const char *nombre, const QString &texto)
{
    auto *boton = new QToolButton(Panel);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setText(texto);
    boton->setToolTip(texto);
    // At least the icon's size, and as wide as its text ("Seleccionar").
    boton->setFixedHeight(40);
    boton->setMinimumWidth(56);
    boton->setCursor(Qt::PointingHandCursor);
    Capa->addWidget(boton);
    return boton;
}
