#pragma once
// The background e-mail sender: delivers the queued e-mails (emails with
// enviado 0 and eliminado 0) of every active account by SMTP.
//
// One run at a time (EnviarRecibirCorreosElectronicos does nothing while one
// is going on). A run works on a thread and a database connection of its own
// (a clone of the context's), one account after another, each under the lock
// "procesando_emails" on the account id (stale after a minute), so that one
// station at a time serves an account; an account held by another station is
// skipped. Every e-mail gets its outcome in its row (enviado 1, or error 1
// with descripcion_error); the problems of the run collect in SErrores.
// When error-free e-mails are still pending for the accounts this run served
// or found held, another run follows (after a pause when an account was
// held by another station, so that waiting never spins).
//
// The sender touches no widget: it reports its progress by signals, which
// reach the main window's status bar queued on the main thread (the screens'
// side is TQorGestorCorreosPantalla in mail/ui).

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;
class QTextDocument;
class TQorClienteSMTP;
class TQorConnection;
class TQorParametros;
struct TQorCuentaSMTP;

class TQorGestorCorreosElectronicos : public QObject {
    Q_OBJECT
public:
    TQorGestorCorreosElectronicos(QObject *owner, TQorParametros *GParametro);
    // Waits for a run going on.
    ~TQorGestorCorreosElectronicos() override;

    TQorParametros *Parametro = nullptr; // borrowed
    int PausaEntreCorreosMs = 1000;       // after each e-mail
    int PausaCuentaOcupadaMs = 5000;      // before a run that follows one which found an account held

    // Main thread: starts a run unless one is going on; returns at once.
    void EnviarRecibirCorreosElectronicos();
    bool BTrabajando() const { return trabajando_; }
    // The problems of the last (or current) run, one text a line.
    QStringList SErrores() const;
    // Main thread, for tests and shutdown: processes events until no run
    // is going on or waiting to follow; false when the time ran out.
    bool EsperarInactivo(int maximoMs);

signals:
    // Progress for the status bar (emitted on the worker thread).
    void MostrarPanelCorreos(bool visible);
    void MostrarAvisoErrores(bool visible);
    void TextoAccion(const QString &texto);
    void MaximoProgreso(int maximo);
    void PosicionProgreso(int posicion);
    void EjecucionTerminada();

private:
    void Ejecutar();
    bool Conectar(TQorClienteSMTP &smtp, const TQorCuentaSMTP &cuenta);
    void Desconectar(TQorClienteSMTP &smtp, const TQorCuentaSMTP &cuenta);
    bool EnviarCorreo(int id, const TQorCuentaSMTP &cuenta, TQorClienteSMTP &smtp, QTextDocument &documento,
                      TQorParametros &contexto);
    void AnyadirErrores(const QStringList &lineas);

    std::unique_ptr<QThread> hilo_;
    std::atomic<bool> trabajando_{false};
    std::atomic<bool> seguimientoPendiente_{false};
    mutable QMutex mutex_;
    QStringList errores_;
};
