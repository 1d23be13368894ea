#include "uDMNuvo.h"

#include "QorConfigConexiones.h"
#include "QorDialogoMensaje.h"
#include "QorGestorBloqueos.h"
#include "QorGestorManejadores.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"

#include <QSettings>

std::function<std::unique_ptr<IQorActualizadorApp>()> TDMNuvo::FabricaActualizador;
std::function<QObject *(TQorParametros *)> TDMNuvo::FabricaGestorCorreosElectronicos;
std::function<QObject *(TQorParametros *)> TDMNuvo::FabricaGestorBackUps;

QString TDMNuvo::DireccionServicioWeb(const QString &rutaConfigIni)
{
    QSettings ini(rutaConfigIni, QSettings::IniFormat);
    return ini.value(QStringLiteral("CONFIG/URL_WS_QTSOFT"), QStringLiteral("http://localhost/qtsoft/wsdl/Iws_qtsoft"))
        .toString()
        .trimmed();
}

TDMNuvo::TDMNuvo()
{
    ErrorBase = TQorDialogoMensaje::CrearErrorBase();
    MensajeBase = TQorDialogoMensaje::CrearMensajeBase();
    MensajeDLGBase = TQorDialogoMensaje::CrearMensajeDLGBase();

    // 1-2. the context with its local connection
    Parametros = new TQorParametros();
    Parametros->ConnectionLocal = &ConnectionConfig;
    Parametros->NombreAplicacion = QStringLiteral("CORVENA");
    Parametros->VersionAplicacion = QStringLiteral("1.170217");
    // 3. the library cache
    GestorManejadores = new TQorGestorManejadores(nullptr);
    // 4. the message dialogs
    Parametros->Errores = ErrorBase;
    Parametros->Mensajes = MensajeBase;
    Parametros->MensajesDLG = MensajeDLGBase;
    // 5. config.db in the local folder (the current folder at start)
    Parametros->ObtenerDirProg();
    PrepararConexionConfig(ConnectionConfig, Parametros->Rutas.Local);
    // 6-7. the maker's service and the updater
    Parametros->URLwsQtsoft = DireccionServicioWeb(Parametros->RutaConfigIni());
    Actualizador = FabricaActualizador ? FabricaActualizador() : std::make_unique<TQorActualizadorSinServicio>();
    Actualizador->URLwsQtsoft = Parametros->URLwsQtsoft;
}

void TDMNuvo::GenerarClases()
{
    if (FabricaGestorCorreosElectronicos) {
        GestorCorreosElectronicos = FabricaGestorCorreosElectronicos(Parametros);
        Parametros->GestorCorreosElectronicos = GestorCorreosElectronicos;
    }
    if (FabricaGestorBackUps)
        GestorBackUps = FabricaGestorBackUps(Parametros);
    GestorBloqueos = new TQorGestorBloqueos(nullptr, Parametros, QString());
    GMensajes = new TQorGestorMensajes(nullptr, Parametros);
    Parametros->ObtenerDatosImpresoras();
}

TDMNuvo::~TDMNuvo()
{
    ConnectionConfig.Close();
    delete GestorManejadores;
    // The services go before the context they were made on.
    delete GestorBackUps;
    if (Parametros)
        Parametros->GestorCorreosElectronicos = nullptr;
    delete GestorCorreosElectronicos;
    delete GestorBloqueos;
    delete GMensajes;
    Actualizador.reset();
    Parametros->ConnectionLocal = nullptr;
    Parametros->Liberar();
    delete ErrorBase;
    delete MensajeBase;
    delete MensajeDLGBase;
}
