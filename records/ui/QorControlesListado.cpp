#include "QorControlesListado.h"

#include "QorBaseHistoricos.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

QLineEdit *EditFiltro(QWidget *padre, QHBoxLayout *capa, const char *nombre, const QString &titulo)
{
    auto *etiqueta = new QLabel(titulo, padre);
    etiqueta->setObjectName(QStringLiteral("lb") + QString::fromLatin1(nombre));
    auto *edit = new QLineEdit(padre);
    edit->setObjectName(QString::fromLatin1(nombre));
    capa->addWidget(etiqueta);
    capa->addWidget(edit, 1);
    return edit;
}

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
        const QSignalBlocker bloqueo(validado);
        validado->Vaciar();
        validado->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
        validado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
        validado->AddRegistro(QStringLiteral("SI"), 1, true);
        validado->PosicionaEnRegistro(1);
        pnlValidado->show();
    } else {
        pnlValidado->hide();
    }
}

QWidget *CrearPieTotalRegistros(QWidget *padre, const QString &titulo, QLineEdit *&total)
{
    auto *pie = new QWidget(padre);
    auto *capaPie = new QHBoxLayout(pie);
    capaPie->setContentsMargins(0, 0, 0, 0);
    capaPie->addStretch(1);
    capaPie->addWidget(new QLabel(titulo, pie));
    total = new QLineEdit(pie);
    total->setObjectName(QStringLiteral("edTotalRegistros"));
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    total->setMaximumWidth(120);
    capaPie->addWidget(total);
    return pie;
}

void RefrescarListado(TQorBaseHistoricos *historico, bool consulta, TQorGestorMensajes *mensajes)
{
    if (!historico)
        return;
    try {
        if (consulta)
            historico->EjecutaConsulta(-1);
        else
            historico->EjecutaFiltros(true);
    } catch (const std::exception &error) {
        mensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void QuitarFiltrosListado(TQorBaseHistoricos *historico, std::initializer_list<QLineEdit *> edits, QTimer &temporizador)
{
    historico->BBloquearConsulta = true;
    for (QLineEdit *edit : edits)
        edit->clear();
    historico->BBloquearConsulta = false;
    temporizador.stop();   // the edits' changes are served by the query below
    historico->EjecutaConsulta(-1);
}
