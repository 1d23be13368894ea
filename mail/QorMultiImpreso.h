#pragma once
// The multi-document job of the printing engine: when the engine holds two
// or more document ids and the action is not a preview, each document is
// prepared and printed, saved, printed as a ticket or e-mailed in turn, in
// the background.
//
//   EjecutarMultiImpreso(motor)   // registered as ServiciosImpresos().EjecutarMultimpreso
//
// E-mail with separate messages: the composer (ServiciosImpresos().ComponerEMail)
// first collects the account, subject and body file; the worker then queues
// one e-mail per document to its customer. E-mail in one message: the worker
// exports every document and the composer opens once afterwards with all the
// files attached; a cancelled one-message job deletes its files.
//
// The worker has its own thread, connection, context and engine (nothing of
// the caller's engine is touched off the main thread); bodies are merged in
// a document of its own. Progress goes out by signals; Cancelar stops before
// the next document and waits for the one in hand, so the progress form can
// be released safely afterwards. Texts of failed documents collect in the
// engine's Errores and Mensajes; the other documents go on.

#include "QorTrabajoEnHilo.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTextDocument;
class TQorGEMail;
class TQorImpresos;
class TQorParametros;

class TQorMultiImpreso : public QObject {
    Q_OBJECT
public:
    explicit TQorMultiImpreso(TQorImpresos &motor);
    // Cancels a worker still going and waits for it.
    ~TQorMultiImpreso() override;

    TQorImpresos &Motor() { return motor_; }

    // The start checks (separate e-mails of sales documents need a body file
    // and an account), then the worker. False, with the reasons in the
    // engine's Errores, when it cannot start.
    bool InicializaHiloMultiImpreso();
    // Stops the worker before its next document, waits for it and runs the
    // end step; the engine is left cancelled.
    void Cancelar();
    bool Trabajando() const { return trabajando_; }
    // Whether a cancel was asked (any thread).
    bool Cancelado() const { return cancelado_; }
    // Main thread: processes events until the worker has ended and its end
    // step ran; false when the time ran out.
    bool EsperarFin(int maximoMs);

    // The screen that shows the progress while the job runs (mail/ui).
    using TPantallaProgreso = std::function<void(TQorMultiImpreso &)>;
    static void RegistrarPantallaProgreso(TPantallaProgreso pantalla);

signals:
    void MaximoProgreso(int maximo);
    void PosicionProgreso(int posicion);
    // Main thread, once per run, after the results reached the engine.
    void Terminado();

private:
    struct Trabajo;   // a copy of what the worker needs of the engine
    void Procesar(const Trabajo &trabajo);
    void GenerarCorreo(const Trabajo &trabajo, TQorImpresos &motor, TQorGEMail &correo, QTextDocument &documento);
    void FinTrabajo();
    void Anyadir(const QStringList &errores, const QStringList &mensajes, const QStringList &ficheros = {});
    bool PorSeparado() const;

    TQorImpresos &motor_;
    TQorTrabajoEnHilo trabajo_{this};
    std::atomic<bool> cancelado_{false};
    std::atomic<bool> trabajando_{false};
    QMutex mutex_;
    QStringList errores_, mensajes_, ficheros_;
};

// The whole job (composer first or last for e-mail, progress, worker).
// True when it ran to the end without a failed document.
bool EjecutarMultiImpreso(TQorImpresos &motor);

// Registers EjecutarMultiImpreso with the engine (RegistrarServiciosCorreo).
void RegistrarMultiImpreso();
