#pragma once
// The main data module: owns the context object, the local configuration
// connection (config.db), the three message dialogs, the library cache, the
// updater and, from the login form's first activation on, the shared
// services (e-mail sender, backups, the start-up lock manager, the message
// service).
//
// The e-mail sender, the backup manager and the updater live in the output
// layer, which registers their factories at start-up; without them the
// program runs without those services.

#include "QorActualizadorApp.h"
#include "QorConnection.h"
#include "QorDialogoMensaje.h"
#include "QorGestorBloqueos.h"
#include "QorGestorManejadores.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "QorServicioCopias.h"

#include <QObject>

#include <functional>
#include <memory>

class TQorDialogoMensaje;
class TQorGestorBloqueos;
class TQorGestorManejadores;
class TQorGestorMensajes;
class TQorParametros;

class TDMNuvo : public QObject {
    Q_OBJECT
public:
    // Factories of the output layer's services (empty: service not available).
    static std::function<std::unique_ptr<IQorActualizadorApp>()> FabricaActualizador;
    static std::function<QObject *(TQorParametros *)> FabricaGestorCorreosElectronicos;
    static std::function<IQorServicioCopias *(TQorParametros *)> FabricaGestorBackUps;

    TDMNuvo();
    ~TDMNuvo() override;

    // Once, at the login form's first activation.
    void GenerarClases();

    // Everything here is owned by the data module; members are destroyed in
    // the reverse order of this list (services before the context they use).
    TQorConnection ConnectionConfig;
    std::unique_ptr<TQorDialogoMensaje> ErrorBase;
    std::unique_ptr<TQorDialogoMensaje> MensajeBase;
    std::unique_ptr<TQorDialogoMensaje> MensajeDLGBase;
    std::unique_ptr<TQorParametros> Parametros;
    std::unique_ptr<TQorGestorManejadores> GestorManejadores;
    std::unique_ptr<IQorActualizadorApp> Actualizador;
    std::unique_ptr<QObject> GestorCorreosElectronicos;
    std::unique_ptr<IQorServicioCopias> GestorBackUps;
    std::unique_ptr<TQorGestorBloqueos> GestorBloqueos;
    std::unique_ptr<TQorGestorMensajes> GMensajes;

    // The WSDL address of the maker's update and support service: the
    // setting CONFIG/URL_WS_QTSOFT of config.ini, or the default.
    static QString DireccionServicioWeb(const QString &rutaConfigIni);

    // At the program's exit, before the services go: the backup service
    // keeps the history rows the database has not taken yet for the next
    // start, and whatever it cannot keep is told to the user. Never waits
    // for the database.
    void GuardarPendientesAlSalir();

public slots:
    // The backup service's CopiaProgramadaFallida, through the message service.
    void AvisarCopiaProgramadaFallida(const QString &errores);
};
