#include "uFormularioBase.h"

#include "QorGestorMensajes.h"
#include "QorTiraNotificacion.h"
#include "QorSimboloMoneda.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFormularioBase::TFormularioBase(TQorParametros *parametro) : QDialog(nullptr), Parametros(parametro)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(611, 622);

    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    pnSuperior = new QWidget(this);
    pnSuperior->setObjectName(QStringLiteral("pnSuperior"));
    pnSuperior->setFixedHeight(44);
    pnSuperior->setAttribute(Qt::WA_StyledBackground);
    pnSuperior->setStyleSheet(QStringLiteral("#pnSuperior { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                             "stop:0 #00c8ff, stop:1 #3399ff); }"));
    auto *cabecera = new QHBoxLayout(pnSuperior);
    cabecera->setContentsMargins(8, 2, 4, 2);
    AdvSmoothLabel4 = new QLabel(QStringLiteral("CORVENA"), pnSuperior);
    AdvSmoothLabel4->setObjectName(QStringLiteral("AdvSmoothLabel4"));
    AdvSmoothLabel4->setStyleSheet(QStringLiteral("color: white; font: bold 24px Verdana;"));
    tbAceptar = new QToolButton(pnSuperior);
    tbAceptar->setObjectName(QStringLiteral("tbAceptar"));
    tbAceptar->setToolTip(QStringLiteral("Aceptar"));
    tbAceptar->setText(QStringLiteral("Aceptar"));
    tbAceptar->setFixedSize(56, 40);
    tbSalir = new QToolButton(pnSuperior);
    tbSalir->setObjectName(QStringLiteral("tbSalir"));
    tbSalir->setToolTip(QStringLiteral("Salir"));
    tbSalir->setText(QStringLiteral("Salir"));
    tbSalir->setFixedSize(56, 40);
    cabecera->addWidget(AdvSmoothLabel4, 1);
    cabecera->addWidget(tbAceptar);
    cabecera->addWidget(tbSalir);
    pnlBase = new QWidget(this);
    pnlBase->setObjectName(QStringLiteral("pnlBase"));
    capa->addWidget(pnSuperior);
    capa->addWidget(pnlBase, 1);
    lbErrores = new TQorTiraNotificacion(this);
    lbErrores->setGeometry(10, 44, 464, 3);
    connect(tbSalir, &QToolButton::clicked, this, &QDialog::reject);

    tmrConsulta.setSingleShot(true);
    tmrConsulta.setInterval(300);

    FormInicializado = false;
    if (Parametros)
        setWindowTitle(Parametros->NombreAplicacion + QLatin1Char(' ') + Parametros->VersionAplicacion);
    EjecutaConsulta = false;
    GMensajes = new TQorGestorMensajes(this, Parametros);
}

TFormularioBase::~TFormularioBase() = default;

QTimer *TFormularioBase::TimerOcultaNotificacion() { return lbErrores->TimerOcultaNotificacion(); }

void TFormularioBase::MostrarNotificacion(const QString &texto) { lbErrores->Mostrar(texto, true); }

void TFormularioBase::OcultarNotificacion() { lbErrores->Ocultar(); }

void TFormularioBase::AsignarSimboloMoneda()
{
    if (!Parametros)
        return;
    AsignarSimboloMonedaEnEtiquetas(this, Parametros->Simbolo_Moneda);
}
