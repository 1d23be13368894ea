/*
 * Provides the helper that picks and configures the updater for both update dialogs, and the
 * dialog that copies a downloaded release on a worker thread. The dialog's only control is a
 * progress bar, wired to the updater through its progress object. InicializaForm starts the worker
 * at once. The worker's queued finished handler copies the updater's errors, detaches the progress
 * and closes the dialog with the worker's result code.
 */
#include "uFCopiaActualizacion.h"

#include "QorActualizador.h"
#include "QorParametros.h"
#include "QorProgresoActualizacion.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

// The program's updater (or one of the dialog's own) with the context's folders.
TQorActualizadorApp *ActualizadorDelPrograma(TQorParametros *p, std::unique_ptr<TQorActualizadorApp> &propio)
{
    // Without a program-wide updater, a new one is owned by the caller's propio, so it lives as
    // long as that dialog. Only that new one takes the service URL from the parameters.
    TQorActualizadorApp *actualizador = TQorActualizadorApp::DelPrograma();
    if (!actualizador) {
        propio = std::make_unique<TQorActualizadorApp>();
        actualizador = propio.get();
        if (p)
            actualizador->URLwsQtsoft = p->URLwsQtsoft;
    }
    // Folders, connection and names are copied on every call, into the program's updater as well;
    // with null parameters they keep their earlier values.
    if (p) {
        actualizador->RutaArchivosACT = p->Rutas.Actualizacion;
        actualizador->RutaArchivosImpresos = p->Rutas.Listados;
        actualizador->RutaLocal = p->Rutas.Local;
        actualizador->RutaBakUps = p->Rutas.BackUps;
        // The connection parameters go one per line, and the text is empty when there is no
        // connection.
        actualizador->CadenaConexion = p->Conexion ? p->Conexion->Params.join(QLatin1Char('\n')) : QString();
        actualizador->NombreApp = p->NombreAplicacion;
        actualizador->VersionApp = p->VersionAplicacion;
        actualizador->NombreBD = p->DatosDB.Nombre;
    }
    return actualizador;
}

TFCopiaActualizacion::TFCopiaActualizacion(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FCopiaActualizacion"));
    AdvSmoothLabel4->setText(QStringLiteral("ACTUALIZANDO CORVENA"));
    tbAceptar->hide();
    tbSalir->hide(); // the copy cannot be cancelled
    resize(450, 160);
    auto *capa = new QVBoxLayout(pnlBase);
    capa->addWidget(new QLabel(QStringLiteral("Actualizando"), pnlBase));
    BarraProgreso = new QProgressBar(pnlBase);
    BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
    BarraProgreso->setValue(0);
    capa->addWidget(BarraProgreso);
    progreso_ = new TQorProgresoActualizacionWidgets(this);
    progreso_->BarraPrincipal = BarraProgreso;
}

TFCopiaActualizacion::~TFCopiaActualizacion()
{
    if (trabajo_)
        trabajo_->wait();
    if (actualizador_)
        actualizador_->AsignarProgreso(nullptr);
}

void TFCopiaActualizacion::InicializaForm()
{
    actualizador_ = ActualizadorDelPrograma(Parametros, propio_);
    actualizador_->AsignarProgreso(progreso_);
    auto resultado = std::make_shared<int>(0);
    // The result stays 0 when no local update is available.
    trabajo_ = QThread::create([this, resultado] {
        if (!actualizador_->ActualizacionLocalDisponible())
            return;
        const bool correcta = actualizador_->ComenzarActualizacionLocal();
        // Nothing copied means nothing to start again (no restart loop).
        *resultado = !correcta ? 2 : actualizador_->ArchivosCopiados() > 0 ? 1 : 0;
    });
    trabajo_->setParent(this);
    // Delivered once the dialog's own loop runs, on its thread.
    connect(trabajo_, &QThread::finished, this, [this, resultado] {
        Errores = actualizador_->STLErrores;
        actualizador_->AsignarProgreso(nullptr);
        done(*resultado);
    }, Qt::QueuedConnection);
    trabajo_->start();
    FormInicializado = true;
}
