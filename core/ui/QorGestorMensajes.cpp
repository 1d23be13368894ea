/*
 * Shows the program's messages to the user and, for errors, can send an incident report to the
 * support service. Each Show method prefers the context's own message dialog and falls back to a
 * plain QMessageBox built by MostrarCajaSimple, whose text is plain. A busy-database rejection is
 * routed before any dialog opens: to the Avisar strip when one is set, otherwise to the
 * information dialog. ShowError leads to EnviarIncidencia, which builds the service proxy, takes a
 * screen capture and sends the ciphered report while swallowing its failures. ShowMensajeDLG
 * records the open question in preguntaAbierta_ so that RetirarPregunta can close it from
 * elsewhere.
 */
#include "QorGestorMensajes.h"

#include "QorBase64.h"
#include "QorCapturaPantalla.h"
#include "QorCifrado.h"
#include "QorDialecto.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorImagenes.h"
#include "QorParametros.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Only the program's own dialog class is taken, as it is: a look-alike would
// not answer with the buttons the service expects.
TQorDialogoMensaje *DialogoPropio(QObject *objeto)
{
    // The exact meta-object is compared, so a subclass of TQorDialogoMensaje is refused just like
    // any other dialog; null gives null.
    if (objeto && objeto->metaObject() == &TQorDialogoMensaje::staticMetaObject)
        return static_cast<TQorDialogoMensaje *>(objeto);
    return nullptr;
}

// `abierta` holds the box while it is up.
int MostrarCajaSimple(QMessageBox::Icon icono, const QString &titulo, const QString &texto,
                      QMessageBox::StandardButtons botones,
                      std::initializer_list<std::pair<QMessageBox::StandardButton, QString>> nombres,
                      QMessageBox::StandardButton porDefecto, QPointer<QDialog> *abierta = nullptr)
{
    QMessageBox caja(icono, titulo, texto, botones, QApplication::activeWindow());
    caja.setTextFormat(Qt::PlainText);
    for (const auto &[boton, nombre] : nombres)
        caja.button(boton)->setText(nombre);
    caja.setDefaultButton(porDefecto);
    // Esc answers with the default button. In the fallback question that button is No, so closing
    // the question with Esc makes ShowMensajeDLG return false.
    caja.setEscapeButton(porDefecto);
    // The pointer is set before the modal loop starts, so RetirarPregunta can reach the box while
    // it is up. The QPointer empties itself when the box, a local, is destroyed on return.
    if (abierta)
        *abierta = &caja;
    return EjecutarDialogoModal(caja);
}

} // namespace

TQorGestorMensajes::TQorGestorMensajes(QObject *owner, TQorParametros *parametros)
    : QObject(owner), Parametro(parametros)
{
    if (!Parametro)
        return;
    URLwsQtsoft = Parametro->URLwsQtsoft;
    Mensaje = DialogoPropio(Parametro->Mensajes);
    MensajeError = DialogoPropio(Parametro->Errores);
    MensajeDLG = DialogoPropio(Parametro->MensajesDLG);
}

TQorGestorMensajes::~TQorGestorMensajes() = default;

QString TQorGestorMensajes::TextoHTML(const QString &mensaje)
{
    // Escaping comes first so that markup in the message shows as text. "\r\n" is replaced before
    // a lone \r or \n, so a Windows line end gives one <br> and not two. For example, "a<b\r\nc"
    // becomes "a&lt;b<br>c" inside the centred paragraph.
    QString texto = mensaje.toHtmlEscaped();
    texto.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    texto.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    texto.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<P align=\"center\">  ") + texto + QStringLiteral("  </P>");
}

const QString &TQorGestorMensajes::TextoServicioNoConfigurado()
{
    static const QString texto = QStringLiteral(
        "El servicio de soporte no está configurado: no se ha podido enviar el informe de la incidencia.");
    return texto;
}

bool TQorGestorMensajes::AvisoEnPantalla(const QString &textoMensaje)
{
    // Only the busy-database rejection is diverted, and only when a strip is set; the strip
    // receives the text trimmed.
    if (!Avisar || !TQorDialecto::EsRechazoBaseOcupada(textoMensaje))
        return false;
    Avisar(textoMensaje.trimmed());
    return true;
}

void TQorGestorMensajes::ShowMensaje(const QString &textoMensaje)
{
    if (AvisoEnPantalla(textoMensaje))
        return;
    if (Mensaje) {
        Mensaje->SetTextoHTML(TextoHTML(textoMensaje));
        Mensaje->Execute();
        return;
    }
    MostrarCajaSimple(QMessageBox::Information, NombreAplicacion(), textoMensaje, QMessageBox::Ok,
                      {{QMessageBox::Ok, QStringLiteral("Aceptar")}}, QMessageBox::Ok);
}

bool TQorGestorMensajes::ShowMensajeDLG(const QString &textoMensaje)
{
    // The guard clears preguntaAbierta_ on every return, so RetirarPregunta never touches a
    // question that has already been answered.
    const auto alCerrar = qScopeGuard([this] { preguntaAbierta_ = nullptr; });
    if (MensajeDLG) {
        MensajeDLG->SetTextoHTML(TextoHTML(textoMensaje));
        preguntaAbierta_ = MensajeDLG.data();
        // Only Ok counts as yes in the own dialog; any other result, a dismissal included, is no.
        return MensajeDLG->Execute() == QMessageBox::Ok;
    }
    return MostrarCajaSimple(QMessageBox::Question, QStringLiteral("Confirmación"), textoMensaje,
                             QMessageBox::Yes | QMessageBox::No,
                             {{QMessageBox::Yes, QStringLiteral("Sí")}, {QMessageBox::No, QStringLiteral("No")}},
                             QMessageBox::No, &preguntaAbierta_)
           == QMessageBox::Yes;
}

void TQorGestorMensajes::RetirarPregunta()
{
    // Only a question that is still visible is closed, with result 0; when no question is open
    // this does nothing.
    if (preguntaAbierta_ && preguntaAbierta_->isVisible())
        preguntaAbierta_->done(0);
}

void TQorGestorMensajes::ShowError(const QString &textoMensaje)
{
    // Another station writing is no fault of the program: nothing to report.
    if (TQorDialecto::EsRechazoBaseOcupada(textoMensaje)) {
        ShowMensaje(textoMensaje);
        return;
    }
    // A report is offered only where one can be sent.
    const bool ofrecerInforme = !Parametro || Parametro->ServicioSoporteConfigurado;
    bool informe = false;
    if (MensajeError) {
        // The own dialog's report button is the one that answers Yes. It is hidden when no report
        // can be sent, so the dialog cannot return Yes through it.
        for (QPushButton *boton : MensajeError->Botones())
            if (MensajeError->RespuestaDe(boton) == QMessageBox::Yes)
                boton->setVisible(ofrecerInforme);
        // Only the first kMaxCaracteresError (200) characters are shown here. The fallback boxes
        // show the whole text, and the report receives the whole text.
        MensajeError->SetTextoHTML(TextoHTML(textoMensaje.left(kMaxCaracteresError)));
        informe = MensajeError->Execute() == QMessageBox::Yes;
    } else if (ofrecerInforme) {
        informe = MostrarCajaSimple(QMessageBox::Critical, QStringLiteral("Error"), textoMensaje,
                                    QMessageBox::Yes | QMessageBox::Ok,
                                    {{QMessageBox::Yes, QStringLiteral("Enviar incidencia")},
                                     {QMessageBox::Ok, QStringLiteral("Aceptar")}},
                                    QMessageBox::Ok)
                  == QMessageBox::Yes;
    } else {
        MostrarCajaSimple(QMessageBox::Critical, QStringLiteral("Error"), textoMensaje, QMessageBox::Ok,
                          {{QMessageBox::Ok, QStringLiteral("Aceptar")}}, QMessageBox::Ok);
    }
    // Both conditions are checked so that a Yes never sends a report that was not offered.
    if (informe && ofrecerInforme)
        EnviarIncidencia(textoMensaje);
}

std::unique_ptr<IQorServicioSoporte> TQorGestorMensajes::ObtenerServicioWeb() const
{
    // The header carries the application's name and version from the context; without a context it
    // stays empty.
    TQorDatosApp cabecera;
    if (Parametro) {
        cabecera.Nombre = Parametro->NombreAplicacion;
        cabecera.Version = Parametro->VersionAplicacion;
    }
    return ObtenerServicioSoporte(URLwsQtsoft, cabecera);
}

void TQorGestorMensajes::EnviarIncidencia(const QString &mensaje)
{
    // The report is a courtesy to the maker: a failure to send it, even to
    // build the service's proxy, must not trouble the user, who is already
    // dealing with an error.
    std::unique_ptr<IQorServicioSoporte> servicio;
    // Building the proxy may throw; any exception ends the report silently.
    try {
        servicio = ObtenerServicioWeb();
    } catch (...) {
        return;
    }
    if (!servicio) {
        ShowMensaje(TextoServicioNoConfigurado());
        return;
    }

    // A capture left from an earlier report must never travel with this one.
    const QString carpeta = Parametro ? Parametro->Rutas.TMP : QString();
    if (!carpeta.isEmpty())
        QDir().mkpath(carpeta);
    const QString ruta = carpeta + QStringLiteral("error.jpg");
    // The old file is removed first, so a failed capture leaves no file to read and an earlier
    // report's picture cannot be attached.
    QFile::remove(ruta);
    QString captura;
    try {
        if (CapturarPantalla(ruta)) {
            // The capture is resized in place with the arguments 1200, 1200 and read back as
            // Base64 text.
            RedimensionarImagen(ruta, ruta, 1200, 1200);
            captura = QString::fromLatin1(FicheroABase64(ruta));
        }
    } catch (const EQorExcepcion &) {
        captura.clear(); // the report goes without a picture
    }

    const QString texto = TextoIncidencia(NombreAplicacion(), FechaHoraServidor(), mensaje, captura);
    try {
        // The report text is ciphered before it is sent; any failure while sending is swallowed.
        servicio->SetIncidencia(CifrarTexto(texto, kClaveCifradoServicioWeb));
    } catch (...) {
    }
}

QString TQorGestorMensajes::NombreAplicacion() const
{
    return Parametro ? Parametro->NombreAplicacion : QString();
}

QDateTime TQorGestorMensajes::FechaHoraServidor() const
{
    QDateTime fechaHora;
    try {
        // The sources are tried in order: the injected RelojServidor, then the context's server
        // time, then an invalid time. A std::exception from either source counts as invalid, and
        // an invalid time falls back to the local clock.
        fechaHora = RelojServidor ? RelojServidor() : (Parametro ? Parametro->GetFechaHoraServer() : QDateTime());
    } catch (const std::exception &) {
        fechaHora = QDateTime();
    }
    return fechaHora.isValid() ? fechaHora : QDateTime::currentDateTime();
}
