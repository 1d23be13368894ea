/*
 * Builds the shared dialog shell: a header panel with a title and "Aceptar" and "Salir" buttons,
 * the content panel pnlBase, and a thin notification strip over them. It routes every way out
 * through the exit button and its tbSalirClick, with saliendo_ telling an exit in progress from a
 * fresh request. The helpers for linking controls and lists are created on first use and owned by
 * the dialog.
 */
#include "uFormularioBase.h"

#include "QorCabecera.h"
#include "QorEnlaceWidgets.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorTeclasDialogo.h"
#include "QorTiraNotificacion.h"
#include "QorSimboloMoneda.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

TFormularioBase::TFormularioBase(TQorParametros *parametro) : QDialog(nullptr), Parametros(parametro)
{
    // CustomizeWindowHint with only WindowTitleHint asks for a title bar without the default
    // system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(611, 622);

    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    TQorCabecera cabecera = CrearCabecera(this, 44);
    pnSuperior = cabecera.Panel;
    AdvSmoothLabel4 = cabecera.Titulo;
    tbAceptar = cabecera.AgregarBoton("tbAceptar", QStringLiteral("Aceptar"));
    tbSalir = cabecera.AgregarBoton("tbSalir", QStringLiteral("Salir"));
    pnlBase = new QWidget(this);
    pnlBase->setObjectName(QStringLiteral("pnlBase"));
    capa->addWidget(pnSuperior);
    capa->addWidget(pnlBase, 1);
    lbErrores = new TQorTiraNotificacion(this);
    // A 3 px strip placed just under the 44 px header. It overlays the layout instead of taking
    // part in it.
    lbErrores->setGeometry(10, 44, 464, 3);
    connect(tbSalir, &QToolButton::clicked, this, [this] {
        // Marks the exit as running for exactly the length of tbSalirClick. The flag is restored
        // on return or when an exception unwinds.
        const QScopedValueRollback<bool> enSalida(saliendo_, true);
        tbSalirClick();
    });
    Teclas = new TQorTeclasDialogo(this, tbAceptar, tbSalir);

    // Single shot at 300 ms, so restarting it on each change fires once the user has paused typing
    // for that long.
    tmrConsulta.setSingleShot(true);
    tmrConsulta.setInterval(300);

    FormInicializado = false;
    if (Parametros)
        setWindowTitle(Parametros->NombreAplicacion + QLatin1Char(' ') + Parametros->VersionAplicacion);
    EjecutaConsulta = false;
    GMensajes = new TQorGestorMensajes(this, Parametros);
    // Warnings from the message service appear in the notification strip.
    GMensajes->Avisar = [this](const QString &texto) { MostrarNotificacion(texto); };
}

TFormularioBase::~TFormularioBase() = default;

void TFormularioBase::reject()
{
    // A reject() reached from inside the exit ends the dialog directly instead of starting the
    // exit a second time.
    if (saliendo_) {
        done(QDialog::Rejected);
        return;
    }
    // Keeps the flag raised while Teclas->Salir runs, so a nested reject() closes the dialog.
    const QScopedValueRollback<bool> enSalida(saliendo_, true);
    Teclas->Salir();
}

void TFormularioBase::tbSalirClick() { done(QDialog::Rejected); }

QTimer *TFormularioBase::TimerOcultaNotificacion() { return lbErrores->TimerOcultaNotificacion(); }

void TFormularioBase::MostrarNotificacion(const QString &texto) { lbErrores->Mostrar(texto, true); }

void TFormularioBase::OcultarNotificacion() { lbErrores->Ocultar(); }

void TFormularioBase::AsignarSimboloMoneda()
{
    if (!Parametros)
        return;
    AsignarSimboloMonedaEnEtiquetas(this, Parametros->Simbolo_Moneda);
}

TQorEnlaceWidgets *TFormularioBase::EnlaceControles()
{
    // Created on first request and kept by the dialog, so every caller shares one instance.
    if (!enlace_)
        enlace_ = std::make_unique<TQorEnlaceWidgets>(this);
    return enlace_.get();
}

TQorFrameListadoWidgets *TFormularioBase::FrameListado()
{
    if (!frameListado_)
        frameListado_ = std::make_unique<TQorFrameListadoWidgets>(this);
    return frameListado_.get();
}
