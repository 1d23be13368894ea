#pragma once
// Where the web server that hosts the web-service module runs (table
// parametros_apache, at most one row) and its restart from the desktop.
//
// The restart goes through the service manager, never a shell line:
//   same machine (servidor blank, "localhost", a loopback address or this
//   machine's name):      systemctl restart <servicio>
//   another machine:      ssh -o BatchMode=yes <usuario>@<servidor> systemctl restart <servicio>
// run by QProcess with an argument list. The remote login is by key (the
// user's ssh agent or key files): BatchMode makes ssh fail instead of
// asking, and the stored password is never handed to any command nor
// written to a file. ssh joins the remote words into one command line for
// the remote shell, so the names are checked first: a service, machine or
// user name outside the characters such names use is refused with no
// command run. What happened is told in Mensajes (done, not in use, a name
// refused) or Errores (the command could not run, failed or timed out: its
// exit code and what it said).
//
// The password is kept under the text cipher (the key of the passwords in
// config.ini, ClaveCifradoPasswords); SCalc_Password holds it readable.

#include "QorBaseRegistros.h"

#include <QStringList>

class TQorGApache : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGApache(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);

    static const QString kServicioNoActivado;   // "El servicio no esta activado"
    static const QString kSinConfiguracion;     // "No se ha encontrado ninguna configuración de apache"
    static constexpr int kEsperaMaximaMs = 100000;

    TQorCampo SServidor, SServicio, SUsuario, SPassword;
    TQorCampo BCalc_Activo, SCalc_Password; // in use; the readable password (never stored)

    void DefinirCampos() override;
    // Loads the first row. None: not in use, every field empty and a line in Errores.
    void CargarRegistro(int idRegistro = -1) override;
    // Stores the record. Not in use: every row goes. In use: the row loaded
    // takes what was changed here (refused, with the reason in Mensajes,
    // when another station changed it too), every other row goes, and with
    // no row left a new one is inserted. All or nothing.
    bool GuardarRegistro() override;
    // Restarts the service as said above; true when the service manager
    // reported success.
    bool ReiniciarServicio();

    // The program and arguments the restart runs; empty program (with the
    // reason in *motivo) when a name is refused.
    struct TOrden {
        QString Programa;
        QStringList Argumentos;
    };
    TOrden OrdenReinicio(QString *motivo) const;
    static bool EsEquipoLocal(const QString &servidor);
};
