/*
 * Owns the program's shared context and services. The constructor makes the message dialogs, the
 * parameters with their local config.db connection, the service address and the updater.
 * GenerarClases then makes the mail, backup, lock and message managers, using the static factories
 * when they are set. The destructor tears everything down in dependency order.
 */
#include "uDMNuvo.h"

#include "QorConfigConexiones.h"
#include "QorDialogoMensaje.h"
#include "QorGestorBloqueos.h"
#include "QorGestorManejadores.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "QorVersion.h"

#include <QSettings>

// Factories set before use; when left unset, an updater without service is used and no mail or
// backup manager is made.
std::function<std::unique_ptr<IQorActualizadorApp>()> TDMNuvo::FabricaActualizador;
std::function<QObject *(TQorParametros *)> TDMNuvo::FabricaGestorCorreosElectronicos;
std::function<IQorServicioCopias *(TQorParametros *)> TDMNuvo::FabricaGestorBackUps;

// A missing key yields the built-in default address, trimmed like a configured one.
QString TDMNuvo::DireccionServicioWeb(const QString &rutaConfigIni)
{
    QSettings ini(rutaConfigIni, QSettings::IniFormat);
    return ini.value(QStringLiteral("CONFIG/URL_WS_QTSOFT"), QStringLiteral("http://localhost/qtsoft/wsdl/Iws_qtsoft"))
        .toString()
        .trimmed();
}

TDMNuvo::TDMNuvo()
{
    // Made first because Parametros is pointed at these dialogs in step 4.
    ErrorBase.reset(TQorDialogoMensaje::CrearErrorBase());
    MensajeBase.reset(TQorDialogoMensaje::CrearMensajeBase());
    MensajeDLGBase.reset(TQorDialogoMensaje::CrearMensajeDLGBase());

    // 1-2. the context with its local connection
    Parametros = std::make_unique<TQorParametros>();
    Parametros->ConnectionLocal = &ConnectionConfig;
    Parametros->NombreAplicacion = QStringLiteral("CORVENA");
    Parametros->VersionAplicacion = VersionCorvena();
    // 3. the library cache
    GestorManejadores = std::make_unique<TQorGestorManejadores>(nullptr);
    // 4. the message dialogs
    Parametros->Errores = ErrorBase.get();
    Parametros->Mensajes = MensajeBase.get();
    Parametros->MensajesDLG = MensajeDLGBase.get();
    // 5. config.db in the local folder (the current folder at start)
    Parametros->ObtenerDirProg();
    // Follows ObtenerDirProg, which fills the Rutas.Local folder that config.db is opened in.
    PrepararConexionConfig(ConnectionConfig, Parametros->Rutas.Local);
    // 6-7. the maker's service and the updater
    Parametros->URLwsQtsoft = DireccionServicioWeb(Parametros->RutaConfigIni());
    // Tests the raw key, so the default address from DireccionServicioWeb does not count as
    // configured.
    Parametros->ServicioSoporteConfigurado =
        !QSettings(Parametros->RutaConfigIni(), QSettings::IniFormat).value(QStringLiteral("CONFIG/URL_WS_QTSOFT")).toString().trimmed().isEmpty();
    Actualizador = FabricaActualizador ? FabricaActualizador() : std::make_unique<TQorActualizadorSinServicio>();
    Actualizador->URLwsQtsoft = Parametros->URLwsQtsoft;
}

// Call after the constructor, since every manager is built on Parametros. A second call replaces
// the managers made by the first.
void TDMNuvo::GenerarClases()
{
    if (FabricaGestorCorreosElectronicos) {
        GestorCorreosElectronicos.reset(FabricaGestorCorreosElectronicos(Parametros.get()));
        Parametros->GestorCorreosElectronicos = GestorCorreosElectronicos.get();
    }
    if (FabricaGestorBackUps)
        GestorBackUps.reset(FabricaGestorBackUps(Parametros.get()));
    GestorBloqueos = std::make_unique<TQorGestorBloqueos>(nullptr, Parametros.get(), QString());
    GMensajes = std::make_unique<TQorGestorMensajes>(nullptr, Parametros.get());
    // A scheduled backup that failed is told to whoever is at the program.
    if (GestorBackUps)
        connect(GestorBackUps.get(), &IQorServicioCopias::CopiaProgramadaFallida, this,
                &TDMNuvo::AvisarCopiaProgramadaFallida);
    Parametros->ObtenerDatosImpresoras();
}

void TDMNuvo::AvisarCopiaProgramadaFallida(const QString &errores)
{
    if (GMensajes)
        GMensajes->ShowMensaje(QStringLiteral("No se ha podido hacer la copia de seguridad programada:\n") + errores);
}

void TDMNuvo::GuardarPendientesAlSalir()
{
    if (!GestorBackUps)
        return;
    const QString aviso = GestorBackUps->GuardarHistoricoAlSalir();
    if (!aviso.isEmpty() && GMensajes)
        GMensajes->ShowMensaje(aviso);
}

// The context's pointers to the mail manager and the local connection are cleared before those
// objects go, and Parametros itself goes last.
TDMNuvo::~TDMNuvo()
{
    GestorManejadores.reset();
    // The services go before the context they were made on, and the backup
    // service before config.db, where it keeps the history rows still
    // waiting.
    GestorBackUps.reset();
    ConnectionConfig.Close();
    Parametros->GestorCorreosElectronicos = nullptr;
    GestorCorreosElectronicos.reset();
    GestorBloqueos.reset();
    GMensajes.reset();
    Actualizador.reset();
    Parametros->ConnectionLocal = nullptr;
    Parametros.reset();
}
