#pragma once
// The desktop's side of the background e-mail sender: it owns the sender
// and puts its progress on the main window's status-bar controls. The
// sender's signals come from its worker thread and reach these controls
// queued, on the main thread. The data module makes it through
// CrearGestorCorreosPantalla (TDMNuvo::FabricaGestorCorreosElectronicos).

#include "QorCorreosElectronicos.h"
#include "QorGestorCorreosElectronicos.h"

#include <QObject>
#include <QPointer>

class TQorParametros;

class TQorGestorCorreosPantalla : public QObject, public IQorGestorCorreosElectronicos {
    Q_OBJECT
public:
    TQorGestorCorreosPantalla(QObject *owner, TQorParametros *parametros);

    TQorGestorCorreosElectronicos *Gestor = nullptr; // owned (child)

    void AsignarComponentesStatusBar(QWidget *pnlCorreos, QLabel *lbDescripcionAccion, QProgressBar *barraProgreso,
                                     QWidget *pnlWarningEmails) override;
    // Bodies are rendered by the sender's own document on its thread: the
    // main window's editor is kept only so that the call keeps its meaning.
    void AsignarRichEditor(QTextEdit *richEditor) override;
    void EnviarRecibirCorreosElectronicos() override { Gestor->EnviarRecibirCorreosElectronicos(); }
    QStringList SErrores() const override { return Gestor->SErrores(); }

private:
    QPointer<QWidget> pnlCorreos_, pnlWarningEmails_;
    QPointer<QLabel> lbDescripcionAccion_;
    QPointer<QProgressBar> barraProgreso_;
    QPointer<QTextEdit> richEditor_;
};

QObject *CrearGestorCorreosPantalla(TQorParametros *parametros);
