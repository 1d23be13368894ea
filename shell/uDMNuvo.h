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
    static std::function<QObject *(TQorParametros *)> FabricaGestorBackUps;

    TDMNuvo();
    ~TDMNuvo() override;

    // Once, at the login form's first activation.
    void GenerarClases();

    TQorConnection ConnectionConfig;
    TQorDialogoMensaje *ErrorBase = nullptr;
    TQorDialogoMensaje *MensajeBase = nullptr;
    TQorDialogoMensaje *MensajeDLGBase = nullptr;
    TQorParametros *Parametros = nullptr;
    TQorGestorManejadores *GestorManejadores = nullptr;
    std::unique_ptr<IQorActualizadorApp> Actualizador;
    QObject *GestorCorreosElectronicos = nullptr;
    QObject *GestorBackUps = nullptr;
    TQorGestorBloqueos *GestorBloqueos = nullptr;
    TQorGestorMensajes *GMensajes = nullptr;

    // The WSDL address of the maker's update and support service: the
    // setting CONFIG/URL_WS_QTSOFT of config.ini, or the default.
    static QString DireccionServicioWeb(const QString &rutaConfigIni);
};
