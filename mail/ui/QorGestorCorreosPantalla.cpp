/*
 * Wraps a TQorGestorCorreosElectronicos so that its progress signals drive status-bar widgets
 * handed in later. The constructor creates the sender as a child and connects its five signals,
 * each queued, to lambdas. Each lambda touches a widget only if it has been assigned and still
 * exists. Until AsignarComponentesStatusBar runs, every signal is simply dropped. Sending and the
 * error list are passed straight to the sender by the header's inline overrides.
 */
#include "QorGestorCorreosPantalla.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>

TQorGestorCorreosPantalla::TQorGestorCorreosPantalla(QObject *owner, TQorParametros *parametros)
    : QObject(owner), Gestor(new TQorGestorCorreosElectronicos(this, parametros))
{
    using G = TQorGestorCorreosElectronicos;
    // Queued: the signals are emitted by the worker thread.
    connect(Gestor, &G::MostrarPanelCorreos, this, [this](bool visible) {
        // The QPointer is null both before the widgets are assigned and after the panel has been
        // destroyed, so a late signal does nothing.
        if (pnlCorreos_) {
            pnlCorreos_->setVisible(visible);
            // repaint paints at once instead of waiting for the next event-loop pass, so the
            // change shows even while the main thread is busy.
            pnlCorreos_->repaint();
        }
    }, Qt::QueuedConnection);
    connect(Gestor, &G::MostrarAvisoErrores, this, [this](bool visible) {
        if (pnlWarningEmails_)
            pnlWarningEmails_->setVisible(visible);
    }, Qt::QueuedConnection);
    connect(Gestor, &G::TextoAccion, this, [this](const QString &texto) {
        if (lbDescripcionAccion_)
            lbDescripcionAccion_->setText(texto);
    }, Qt::QueuedConnection);
    connect(Gestor, &G::MaximoProgreso, this, [this](int maximo) {
        if (barraProgreso_)
            barraProgreso_->setMaximum(maximo);
    }, Qt::QueuedConnection);
    connect(Gestor, &G::PosicionProgreso, this, [this](int posicion) {
        if (barraProgreso_) {
            barraProgreso_->setValue(posicion);
            barraProgreso_->repaint();
        }
    }, Qt::QueuedConnection);
}

void TQorGestorCorreosPantalla::AsignarComponentesStatusBar(QWidget *pnlCorreos, QLabel *lbDescripcionAccion,
                                                           QProgressBar *barraProgreso, QWidget *pnlWarningEmails)
{
    pnlCorreos_ = pnlCorreos;
    lbDescripcionAccion_ = lbDescripcionAccion;
    barraProgreso_ = barraProgreso;
    pnlWarningEmails_ = pnlWarningEmails;
}

void TQorGestorCorreosPantalla::AsignarRichEditor(QTextEdit *richEditor) { richEditor_ = richEditor; }

// The object is created with no parent, so whoever calls this must own and delete it.
QObject *CrearGestorCorreosPantalla(TQorParametros *parametros) { return new TQorGestorCorreosPantalla(nullptr, parametros); }
