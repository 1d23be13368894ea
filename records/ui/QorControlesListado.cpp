/*
 * Builds the hidden "Validado" panel and, when the "validar_clientes" setting is on, fills its
 * combo and shows it. Customer validation that is off keeps the panel out of sight.
 */
#include "QorControlesListado.h"

#include "QorComboBox.h"
#include "QorParametros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

QWidget *CrearPanelValidado(QWidget *padre, TQorComboBox *&validado)
{
    auto *pnlValidado = new QWidget(padre);
    pnlValidado->setObjectName(QStringLiteral("pnlValidado"));
    auto *capaValidado = new QHBoxLayout(pnlValidado);
    capaValidado->setContentsMargins(0, 0, 0, 0);
    capaValidado->addWidget(new QLabel(QStringLiteral("Validado"), pnlValidado));
    validado = new TQorComboBox(pnlValidado);
    validado->setObjectName(QStringLiteral("validado"));
    capaValidado->addWidget(validado);
    pnlValidado->hide();
    return pnlValidado;
}

void PrepararFiltroValidado(TQorParametros *parametros, TQorComboBox *validado, QWidget *pnlValidado)
{
    if (parametros->GetParametro(QStringLiteral("validar_clientes"))) {
        // Signals are blocked so that emptying, filling and selecting do not reach the combo's
        // listeners as user choices.
        const QSignalBlocker bloqueo(validado);
        validado->Vaciar();
        // The id -1 stands for every customer; 0 and 1 are the pending and validated states.
        validado->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
        validado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
        validado->AddRegistro(QStringLiteral("SI"), 1, true);
        // Selects by id, so the list opens on "SI".
        validado->PosicionaEnRegistro(1);
        pnlValidado->show();
    } else {
        pnlValidado->hide();
    }
}
