#include "uFGenerarMailing.h"

#include "QorEjecucionModal.h"
#include "QorGestorMailing.h"
#include "QorGestorMensajes.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFGenerarMailing::TFGenerarMailing(TQorGestorMailing *gestor, TQorParametros *parametros, QWidget *padre)
    : QDialog(padre), gestor_(gestor), parametros_(parametros)
{
    setObjectName(QStringLiteral("FGenerarMailing"));
    setWindowTitle(QStringLiteral("Generando correos electrónicos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *capa = new QVBoxLayout(this);
    BarraProgreso = new QProgressBar(this);
    BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
    BarraProgreso->setValue(0);
    btnCancelarProceso = new QPushButton(QStringLiteral("Cancelar proceso"), this);
    btnCancelarProceso->setObjectName(QStringLiteral("btnCancelarProceso"));
    capa->addWidget(BarraProgreso);
    capa->addWidget(btnCancelarProceso, 0, Qt::AlignRight);
    resize(420, 110);
    GMensajes = new TQorGestorMensajes(this, parametros_);
    connect(btnCancelarProceso, &QPushButton::clicked, this, &TFGenerarMailing::CancelarProcesoClick);
}

void TFGenerarMailing::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!iniciado_) {
        iniciado_ = true;
        QTimer::singleShot(0, this, &TFGenerarMailing::Iniciar);
    }
}

void TFGenerarMailing::Iniciar()
{
    if (!gestor_) {
        setWindowTitle(QStringLiteral("No se ha recibido ninguna clase de gestor de mailing"));
        return;
    }
    connect(gestor_, &TQorGestorMailing::MaximoProgreso, BarraProgreso, &QProgressBar::setMaximum);
    connect(gestor_, &TQorGestorMailing::PosicionProgreso, BarraProgreso, &QProgressBar::setValue);
    connect(gestor_, &TQorGestorMailing::Terminado, this,
            [this] { QTimer::singleShot(kEsperaFinalMs, this, &QDialog::accept); });
    if (!gestor_->InicializaHiloGenerarMailing())
        QTimer::singleShot(kEsperaSinInicioMs, this, &QDialog::reject);
}

void TFGenerarMailing::CancelarProcesoClick()
{
    if (gestor_) {
        if (parametros_ && !GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el proceso?")))
            return;
        // From here the worker no longer reaches this form.
        disconnect(gestor_, nullptr, this, nullptr);
        disconnect(gestor_, nullptr, BarraProgreso, nullptr);
        gestor_->Cancelar();
    }
    reject();
}

void RegistrarPantallaProgresoMailing()
{
    TQorGestorMailing::RegistrarPantallaProgreso([](TQorGestorMailing &gestor) {
        TFGenerarMailing formulario(&gestor, gestor.Parametro);
        EjecutarDialogoModal(formulario);
        // Closed some other way while the worker still ran: it stops here.
        if (gestor.Trabajando())
            gestor.Cancelar();
    });
}
