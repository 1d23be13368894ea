#pragma once
// How screens and managers talk to the user: information, a yes/no question
// or an error with the offer to send an incident report to the maker's
// support service.
//
// The dialogs are the context's Mensajes, MensajesDLG and Errores when they
// are TQorDialogoMensaje objects; otherwise plain message boxes are used.
// Message texts are shown as plain text: markup in them is never rendered.

#include "QorServicioSoporte.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class TQorDialogoMensaje;
class TQorParametros;

class TQorGestorMensajes : public QObject {
    Q_OBJECT
public:
    TQorGestorMensajes(QObject *owner, TQorParametros *parametros);
    ~TQorGestorMensajes() override;

    QString URLwsQtsoft;                      // copied from the context
    TQorParametros *Parametro = nullptr;      // not owned
    QPointer<TQorDialogoMensaje> Mensaje;     // not owned
    QPointer<TQorDialogoMensaje> MensajeError;
    QPointer<TQorDialogoMensaje> MensajeDLG;
    // Server clock of the incident report; empty: the context's server time.
    std::function<QDateTime()> RelojServidor;
    // The screen's notification strip (the page and dialog bases set it).
    // A failure that only asks the user to wait and try again (another
    // station was writing: TQorDialecto::EsRechazoBaseOcupada) is a notice
    // there, whatever path shows it, never a dialog; without a strip it is
    // an information dialog, never the error dialog.
    std::function<void(const QString &)> Avisar;

    void ShowMensaje(const QString &textoMensaje);
    // True for yes.
    bool ShowMensajeDLG(const QString &textoMensaje);
    // The question ShowMensajeDLG has open goes away unanswered (ShowMensajeDLG
    // returns no): what it asked about has been settled meanwhile.
    void RetirarPregunta();
    void ShowError(const QString &textoMensaje);

    // The support service's proxy with the application's header; null while
    // no client of the service is configured.
    std::unique_ptr<IQorServicioSoporte> ObtenerServicioWeb() const;

    // The centred rich text of the dialogs, the message escaped.
    static QString TextoHTML(const QString &mensaje);
    // Characters of the message shown in the error dialog.
    static constexpr int kMaxCaracteresError = 200;
    static const QString &TextoServicioNoConfigurado();

private:
    QPointer<QDialog> preguntaAbierta_;   // while ShowMensajeDLG runs
    bool AvisoEnPantalla(const QString &textoMensaje);
    void EnviarIncidencia(const QString &mensaje);
    QString NombreAplicacion() const;
    QDateTime FechaHoraServidor() const;
};
