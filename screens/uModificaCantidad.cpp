/*
 * Builds the quantity dialog: a label, a right-aligned edit that takes only decimal keys, and two
 * buttons that end the dialog with kAceptar or kSalir. On showing it centres itself on its parent
 * window and selects the edit's text, so typing replaces the current quantity.
 */
#include "uModificaCantidad.h"

#include "QorFiltroTeclas.h"
#include "QorTeclasDialogo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFModificaCantidad::TFModificaCantidad(QWidget *padre)
    : QDialog(padre ? padre->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FModificaCantidad"));
    setModal(true);
    setStyleSheet(QStringLiteral("TFModificaCantidad { border: 1px solid gray; }"));
    auto *capa = new QVBoxLayout(this);
    auto *etiqueta = new QLabel(QStringLiteral("Cantidad"), this);
    etiqueta->setObjectName(QStringLiteral("lbCantidad"));
    nueva_cantidad = new QLineEdit(this);
    nueva_cantidad->setObjectName(QStringLiteral("nueva_cantidad"));
    nueva_cantidad->setAlignment(Qt::AlignRight);
    nueva_cantidad->setMinimumWidth(160);
    AsignarFiltroTeclas(nueva_cantidad, TQorFiltroTecla::Decimal);
    etiqueta->setBuddy(nueva_cantidad);
    capa->addWidget(etiqueta);
    capa->addWidget(nueva_cantidad);

    auto *botones = new QHBoxLayout;
    const auto boton = [this, botones](const char *nombre, const QString &texto, int resultado) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setText(texto);
        b->setMinimumSize(80, 30);
        botones->addWidget(b);
        // Each button closes the dialog with its own result code, 1 or 2, which the caller reads
        // back as the modal result.
        connect(b, &QToolButton::clicked, this, [this, resultado] { done(resultado); });
        return b;
    };
    botones->addStretch(1);
    tbAceptar = boton("tbAceptar", QStringLiteral("Aceptar"), kAceptar);
    tbSalir = boton("tbSalir", QStringLiteral("Salir"), kSalir);
    capa->addLayout(botones);
    // Enter accepts from the edit; Escape leaves.
    new TQorTeclasDialogo(this, tbAceptar, tbSalir);
}

void TFModificaCantidad::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (QWidget *principal = parentWidget())
        move(principal->geometry().center() - rect().center());
    nueva_cantidad->setFocus();
    nueva_cantidad->selectAll();
}
