#include "uMultiImpreso.h"

#include "QorEjecucionModal.h"
#include "QorGestorMensajes.h"
#include "QorImpresos.h"
#include "QorMultiImpreso.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFMultiImpreso::TFMultiImpreso(TQorMultiImpreso *trabajo, TQorParametros *parametro, QWidget *padre)
    : QDialog(padre), trabajo_(trabajo), parametro_(parametro)
{
    setObjectName(QStringLiteral("FMultiImpreso"));
    setWindowTitle(QStringLiteral("Procesando"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *capa = new QVBoxLayout(this);
    lbProcesando = new QLabel(QStringLiteral("Procesando"), this);
    lbProcesando->setObjectName(QStringLiteral("lbProcesando"));
    BarraProgreso = new QProgressBar(this);
    BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
    BarraProgreso->setValue(0);
    btnCancelarProceso = new QPushButton(QStringLiteral("Cancelar proceso"), this);
    btnCancelarProceso->setObjectName(QStringLiteral("btnCancelarProceso"));
    capa->addWidget(lbProcesando);
    capa->addWidget(BarraProgreso);
    capa->addWidget(btnCancelarProceso, 0, Qt::AlignRight);
    resize(420, 120);
    GMensajes = new TQorGestorMensajes(this, parametro_);
    connect(btnCancelarProceso, &QPushButton::clicked, this, &TFMultiImpreso::CancelarProcesoClick);
}

void TFMultiImpreso::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (EsPrimero) {
        EsPrimero = false;
        QTimer::singleShot(0, this, &TFMultiImpreso::Iniciar);
    }
}

void TFMultiImpreso::Iniciar()
{
    if (!trabajo_)
        return;
    connect(trabajo_, &TQorMultiImpreso::MaximoProgreso, BarraProgreso, &QProgressBar::setMaximum);
    connect(trabajo_, &TQorMultiImpreso::PosicionProgreso, BarraProgreso, &QProgressBar::setValue);
    connect(trabajo_, &TQorMultiImpreso::Terminado, this, &QDialog::accept);
    if (!trabajo_->InicializaHiloMultiImpreso())
        QTimer::singleShot(kEsperaSinInicioMs, this, &QDialog::reject);
}

void TFMultiImpreso::CancelarProcesoClick()
{
    if (trabajo_) {
        if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el proceso?")))
            return;
        // The worker ends its document first; from then on it reaches nothing of this form.
        disconnect(trabajo_, nullptr, this, nullptr);
        disconnect(trabajo_, nullptr, BarraProgreso, nullptr);
        trabajo_->Cancelar();
    }
    reject();
}

void RegistrarPantallaProgresoMultiImpreso()
{
    TQorMultiImpreso::RegistrarPantallaProgreso([](TQorMultiImpreso &trabajo) {
        TFMultiImpreso formulario(&trabajo, trabajo.Motor().Parametro);
        EjecutarDialogoModal(formulario);
        // Closed some other way while the worker still ran: it stops here.
        if (trabajo.Trabajando())
            trabajo.Cancelar();
    });
}

TQorMultiImpreso *TFMultiImpreso::Trabajo() const { return trabajo_; }
