#pragma once
// What the main window needs of the background e-mail sender, which lives
// in the output layer. The context keeps the sender as
// TQorParametros::GestorCorreosElectronicos (a QObject implementing this).

#include <QStringList>

class QLabel;
class QProgressBar;
class QTextEdit;
class QWidget;

class IQorGestorCorreosElectronicos {
public:
    virtual ~IQorGestorCorreosElectronicos() = default;
    // The status-bar controls the sender draws its progress on (nullptr detaches).
    virtual void AsignarComponentesStatusBar(QWidget *pnlCorreos, QLabel *lbDescripcionAccion,
                                             QProgressBar *barraProgreso, QWidget *pnlWarningEmails) = 0;
    // The rich-text editor used to render message bodies (nullptr detaches).
    virtual void AsignarRichEditor(QTextEdit *richEditor) = 0;
    // Starts a send run unless one is going on; returns at once.
    virtual void EnviarRecibirCorreosElectronicos() = 0;
    // The errors of the last run.
    virtual QStringList SErrores() const = 0;
};

inline IQorGestorCorreosElectronicos *GestorCorreosDe(QObject *objeto)
{
    return dynamic_cast<IQorGestorCorreosElectronicos *>(objeto);
}
