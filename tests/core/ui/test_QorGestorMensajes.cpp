// The message service: its dialogs' texts and buttons, the plain boxes used
// without the program's dialogs, and the incident report it sends.
#include "QorBase64.h"
#include "QorCifrado.h"
#include "QorDialecto.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// What the user saw in one dialog.
struct DialogoVisto {
    // True when the dialog was a TQorDialogoMensaje; formato and icono keep their defaults then,
    // since they are read only from a QMessageBox.
    bool propio = false;
    QString titulo;
    QString texto;
    QStringList botones;
    Qt::TextFormat formato = Qt::AutoText;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
};

// One report handed to the fake service: the address and header come from the factory, the text
// from SetIncidencia.
struct Enviado {
    QString direccion;
    TQorDatosApp cabecera;
    QString texto;
};

// Throws when falla is set; otherwise it appends a copy of datos, carrying the report text, to the
// shared list.
class ServicioFalso : public IQorServicioSoporte {
public:
    ServicioFalso(QList<Enviado> &enviados, Enviado datos, bool falla)
        : enviados_(enviados), datos_(std::move(datos)), falla_(falla) {}
    void SetIncidencia(const QString &cadena) override
    {
        if (falla_)
            throw std::runtime_error("sin red");
        datos_.texto = cadena;
        enviados_.append(datos_);
    }

private:
    // Refers to the fixture's list, so the service must not outlive the fixture.
    QList<Enviado> &enviados_;
    Enviado datos_;
    bool falla_;
};

// A fixed clock, so the report's date field is known in advance: 05/03/2026 14:07:09.
const QDateTime kReloj(QDate(2026, 3, 5), QTime(14, 7, 9));

class GestorMensajesPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends in '/' because file names such as error.jpg are appended to it.
        contexto.Rutas.TMP = carpeta.path() + QLatin1Char('/');
        // Every dialog shown goes to Responder, which answers it in place of a user.
        AsignarRespondedorDialogos([this](QDialog &d) { Responder(d); });
    }
    void TearDown() override
    {
        // Both global hooks are cleared, so a lambda capturing this cannot reach the next test.
        AsignarRespondedorDialogos({});
        AsignarFabricaServicioSoporte({});
    }

    // Without this call the context has no program dialogs, and the messages appear in QMessageBox
    // boxes.
    void UsarDialogosPropios()
    {
        error.reset(TQorDialogoMensaje::CrearErrorBase());
        info.reset(TQorDialogoMensaje::CrearMensajeBase());
        pregunta.reset(TQorDialogoMensaje::CrearMensajeDLGBase());
        contexto.Errores = error.get();
        contexto.Mensajes = info.get();
        contexto.MensajesDLG = pregunta.get();
    }

    void ConfigurarServicio(bool falla = false)
    {
        // Each factory call builds a fresh ServicioFalso tied to enviados, recording the address
        // and header it was given.
        AsignarFabricaServicioSoporte([this, falla](const QString &direccion, const TQorDatosApp &cabecera) {
            return std::make_unique<ServicioFalso>(enviados, Enviado{direccion, cabecera, {}}, falla);
        });
    }

    // The server clock is replaced by kReloj; SinRelojUsaLaHoraDelContexto builds its manager
    // without this override.
    std::unique_ptr<TQorGestorMensajes> Gestor()
    {
        auto gestor = std::make_unique<TQorGestorMensajes>(nullptr, &contexto);
        gestor->RelojServidor = [] { return kReloj; };
        return gestor;
    }

    // Looks at the dialog, then presses the button whose text is next in
    // `respuestas` (an empty text closes it without an answer).
    void Responder(QDialog &dialogo)
    {
        // For a program dialog the text is its HTML and only visible buttons count; a
        // QMessageBox's buttons are sorted, so comparisons do not depend on their order.
        DialogoVisto visto;
        visto.titulo = dialogo.windowTitle();
        if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&dialogo)) {
            visto.propio = true;
            visto.texto = propio->TextoHTML();
            for (QPushButton *b : propio->Botones())
                if (!b->isHidden())
                    visto.botones << b->text();
        } else if (auto *caja = qobject_cast<QMessageBox *>(&dialogo)) {
            visto.texto = caja->text();
            visto.formato = caja->textFormat();
            visto.icono = caja->icon();
            for (QAbstractButton *b : caja->buttons())
                visto.botones << b->text();
            visto.botones.sort();
        }
        vistos.append(visto);

        // Answers are used in order; running out of answers also leaves the dialog unanswered.
        const QString respuesta = respuestas.isEmpty() ? QString() : respuestas.takeFirst();
        if (respuesta.isEmpty())
            return;
        // Clicks the first button whose text matches exactly; if none matches, the test fails.
        for (QAbstractButton *b : dialogo.findChildren<QAbstractButton *>())
            if (b->text() == respuesta) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no hay botón " << respuesta.toStdString();
    }

    // The report as it was before it was enciphered.
    QStringList CamposDelInforme(int indice = 0) const
    {
        // Deciphers with kClaveCifradoServicioWeb and splits on ';'; the trailing ';' yields an
        // empty last element.
        return DescifrarTexto(enviados.at(indice).texto, kClaveCifradoServicioWeb).split(QLatin1Char(';'));
    }

    QTemporaryDir carpeta;
    TQorParametros contexto;
    std::unique_ptr<TQorDialogoMensaje> error, info, pregunta;
    QStringList respuestas;
    QList<DialogoVisto> vistos;
    QList<Enviado> enviados;
};

// Reproduces the centred paragraph in which the program's dialogs wrap their text.
QString Envuelto(const QString &html)
{
    return QStringLiteral("<P align=\"center\">  ") + html + QStringLiteral("  </P>");
}

TEST_F(GestorMensajesPrueba, ToleraSoloLosDialogosDelPrograma)
{
    UsarDialogosPropios();
    auto gestor = Gestor();
    EXPECT_EQ(gestor->Mensaje, info.get());
    EXPECT_EQ(gestor->MensajeError, error.get());
    EXPECT_EQ(gestor->MensajeDLG, pregunta.get());

    // A plain QDialog, a QObject that is no dialog, and null are all refused. The manager's
    // pointers stay null and messages go to a plain box.
    QDialog otro;
    QObject nada;
    contexto.Mensajes = &otro;
    contexto.Errores = &nada;
    contexto.MensajesDLG = nullptr;
    auto sinDialogos = Gestor();
    EXPECT_EQ(sinDialogos->Mensaje, nullptr);
    EXPECT_EQ(sinDialogos->MensajeError, nullptr);
    EXPECT_EQ(sinDialogos->MensajeDLG, nullptr);
    sinDialogos->ShowMensaje(QStringLiteral("hola"));
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_FALSE(vistos[0].propio);
}

TEST_F(GestorMensajesPrueba, InformacionEnElDialogoDelPrograma)
{
    UsarDialogosPropios();
    respuestas << QStringLiteral("Aceptar");
    Gestor()->ShowMensaje(QStringLiteral("Registro guardado"));
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(vistos[0].propio);
    EXPECT_EQ(vistos[0].titulo, QStringLiteral("INFORMACIÓN"));
    EXPECT_EQ(vistos[0].texto, QStringLiteral("<P align=\"center\">  Registro guardado  </P>"));
    EXPECT_EQ(vistos[0].botones, QStringList{QStringLiteral("Aceptar")});
}

TEST_F(GestorMensajesPrueba, ElTextoNoPuedeMeterMarcas)
{
    UsarDialogosPropios();
    // Markup, ampersands and quotes are escaped and CR LF becomes one <br>, so message text cannot
    // add HTML.
    Gestor()->ShowMensaje(QStringLiteral("<b>Cliente</b> & \"Hijos\"\r\n<img src=x>"));
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].texto,
              Envuelto(QStringLiteral("&lt;b&gt;Cliente&lt;/b&gt; &amp; &quot;Hijos&quot;<br>&lt;img src=x&gt;")));
}

TEST_F(GestorMensajesPrueba, PreguntaEnElDialogoDelPrograma)
{
    UsarDialogosPropios();
    auto gestor = Gestor();
    // "Sí" gives true, "No" gives false, and an empty answer closes the dialog, which also counts
    // as false.
    respuestas << QStringLiteral("Sí") << QStringLiteral("No") << QString();
    EXPECT_TRUE(gestor->ShowMensajeDLG(QStringLiteral("¿Eliminar el registro?")));
    EXPECT_FALSE(gestor->ShowMensajeDLG(QStringLiteral("¿Eliminar el registro?")));
    EXPECT_FALSE(gestor->ShowMensajeDLG(QStringLiteral("¿Eliminar el registro?"))); // closed without answer
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_EQ(vistos[0].texto, Envuelto(QStringLiteral("¿Eliminar el registro?")));
    EXPECT_EQ(vistos[0].botones, (QStringList{QStringLiteral("Sí"), QStringLiteral("No")}));
}

TEST_F(GestorMensajesPrueba, CajasSimplesSinDialogosDelPrograma)
{
    auto gestor = Gestor();
    // The plain box shows the text unchanged in PlainText format, so markup is not interpreted.
    gestor->ShowMensaje(QStringLiteral("<b>texto</b>"));
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_FALSE(vistos[0].propio);
    EXPECT_EQ(vistos[0].titulo, contexto.NombreAplicacion);
    EXPECT_EQ(vistos[0].texto, QStringLiteral("<b>texto</b>"));
    EXPECT_EQ(vistos[0].formato, Qt::PlainText);
    EXPECT_EQ(vistos[0].icono, QMessageBox::Information);
    EXPECT_EQ(vistos[0].botones, QStringList{QStringLiteral("Aceptar")});

    respuestas << QStringLiteral("Sí") << QStringLiteral("No");
    EXPECT_TRUE(gestor->ShowMensajeDLG(QStringLiteral("¿Seguro?")));
    EXPECT_FALSE(gestor->ShowMensajeDLG(QStringLiteral("¿Seguro?")));
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_EQ(vistos[1].texto, QStringLiteral("¿Seguro?"));
    EXPECT_EQ(vistos[1].icono, QMessageBox::Question);
    EXPECT_EQ(vistos[1].botones, (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
}

TEST_F(GestorMensajesPrueba, ErrorLargoEnElDialogoDelPrograma)
{
    UsarDialogosPropios();
    ConfigurarServicio();
    // 199 'a', then "bc", then 299 'z' make 500 characters. The dialog shows the first 200, ending
    // at 'b', while the report carries all 500.
    const QString mensaje = QString(199, QLatin1Char('a')) + QStringLiteral("bc") + QString(299, QLatin1Char('z'));
    auto gestor = Gestor();

    respuestas << QStringLiteral("Aceptar");
    gestor->ShowError(mensaje);
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].titulo, QStringLiteral("ERROR"));
    EXPECT_EQ(vistos[0].texto, Envuelto(QString(199, QLatin1Char('a')) + QLatin1Char('b')));
    EXPECT_EQ(vistos[0].botones, (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Enviar incidencia")}));
    EXPECT_TRUE(enviados.isEmpty()); // the first button sends nothing

    // Closing without an answer sends nothing either.
    respuestas << QString();
    gestor->ShowError(mensaje);
    EXPECT_TRUE(enviados.isEmpty());

    respuestas << QStringLiteral("Enviar incidencia");
    gestor->ShowError(mensaje);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(CamposDelInforme().at(3), mensaje); // the whole text
}

// A save or deletion refused because another station was writing asks the
// user to wait and try again: whatever path shows it (as an error or as
// information), it is a notice on the screen's strip, never a dialog; a
// service without a strip shows it as information, never as an error. Any
// other text keeps its dialog.
TEST_F(GestorMensajesPrueba, OtroPuestoEscribiendoEsUnAvisoYNuncaUnError)
{
    UsarDialogosPropios();
    ConfigurarServicio();
    const QString ocupada = TQorDialecto::TextoBaseOcupada();
    const QString borrado = QStringLiteral("No se ha podido eliminar el artículo: ") + ocupada;
    const QString fallo = QStringLiteral("Error al ejecutar la consulta: no such table: clientes");
    enum Via { Error, Informacion };
    // Each case lists the path used, the text, whether Avisar is set, the expected strip notice
    // and the expected dialog title. Trailing blank lines still count as the busy text, while a
    // second reason turns it into a normal error.
    const struct {
        const char *caso;
        Via via;
        QString texto;
        bool conTira;
        QString aviso;    // what the strip shows; empty: nothing
        QString titulo;   // the dialog shown; empty: none
    } casos[] = {
        {"error con tira", Error, ocupada + QStringLiteral("\n\n"), true, ocupada, {}},
        {"información con tira", Informacion, ocupada, true, ocupada, {}},
        {"eliminación con tira", Error, borrado, true, borrado, {}},
        {"error sin tira", Error, ocupada, false, {}, QStringLiteral("INFORMACIÓN")},
        {"otro error con tira", Error, fallo, true, {}, QStringLiteral("ERROR")},
        {"dos motivos con tira", Error, ocupada + QStringLiteral("\n") + fallo, true, {}, QStringLiteral("ERROR")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        vistos.clear();
        QStringList avisos;
        auto gestor = Gestor();
        if (c.conTira)
            gestor->Avisar = [&avisos](const QString &texto) { avisos << texto; };
        // An answer is queued in case a dialog appears, then cleared so an unused one does not
        // carry over to the next case.
        respuestas << QStringLiteral("Aceptar");
        if (c.via == Error)
            gestor->ShowError(c.texto);
        else
            gestor->ShowMensaje(c.texto);
        respuestas.clear();
        EXPECT_EQ(avisos, c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        ASSERT_EQ(vistos.size(), c.titulo.isEmpty() ? 0 : 1);
        if (!c.titulo.isEmpty())
            EXPECT_EQ(vistos[0].titulo, c.titulo);
    }
    EXPECT_TRUE(enviados.isEmpty());   // no incident report for another station writing
}

TEST_F(GestorMensajesPrueba, ErrorEnCajaSimple)
{
    ConfigurarServicio();
    // All 500 characters appear in the plain box, unlike in the program's dialog.
    const QString mensaje(500, QLatin1Char('e'));
    auto gestor = Gestor();
    // The first call uses "Aceptar"; "Enviar incidencia" stays queued for the second call.
    respuestas << QStringLiteral("Aceptar") << QStringLiteral("Enviar incidencia");
    gestor->ShowError(mensaje);
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].texto, mensaje);
    EXPECT_EQ(vistos[0].icono, QMessageBox::Critical);
    EXPECT_EQ(vistos[0].formato, Qt::PlainText);
    EXPECT_EQ(vistos[0].botones, (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Enviar incidencia")}));
    EXPECT_TRUE(enviados.isEmpty());

    gestor->ShowError(mensaje);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(CamposDelInforme().at(3), mensaje);
}

TEST_F(GestorMensajesPrueba, SinServicioDeSoporteConfiguradoNoSeOfreceElInforme)
{
    ConfigurarServicio();
    // With the service marked as unconfigured, neither kind of dialog offers the report button.
    contexto.ServicioSoporteConfigurado = false;
    for (bool propios : {false, true}) {
        SCOPED_TRACE(propios ? "dialogo propio" : "caja simple");
        vistos.clear();
        if (propios)
            UsarDialogosPropios();
        respuestas << QStringLiteral("Aceptar");
        Gestor()->ShowError(QStringLiteral("Fallo del programa"));
        ASSERT_EQ(vistos.size(), 1);
        EXPECT_EQ(vistos[0].botones, QStringList{QStringLiteral("Aceptar")});
    }
    EXPECT_TRUE(enviados.isEmpty());
    // Once configured, the same dialog offers it again.
    contexto.ServicioSoporteConfigurado = true;
    vistos.clear();
    respuestas << QStringLiteral("Aceptar");
    Gestor()->ShowError(QStringLiteral("Fallo del programa"));
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].botones, (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Enviar incidencia")}));
}

TEST_F(GestorMensajesPrueba, SinServicioDeSoporteSeAvisa)
{
    UsarDialogosPropios();
    QWidget ventana;
    ventana.resize(200, 100);
    ventana.show();
    // No factory is set here, so asking to send leads to a second, informational dialog, and no
    // capture file is written.
    respuestas << QStringLiteral("Enviar incidencia") << QStringLiteral("Aceptar");
    Gestor()->ShowError(QStringLiteral("No se ha podido establecer conexión con la base de datos"));
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[1].titulo, QStringLiteral("INFORMACIÓN"));
    EXPECT_EQ(vistos[1].texto, Envuelto(TQorGestorMensajes::TextoServicioNoConfigurado()));
    EXPECT_FALSE(QFile::exists(contexto.Rutas.TMP + QStringLiteral("error.jpg")));
}

TEST_F(GestorMensajesPrueba, InformeConCapturaDeLaVentanaDelPrograma)
{
    ConfigurarServicio();
    // Blanks around the address are trimmed before it reaches the factory.
    contexto.URLwsQtsoft = QStringLiteral(" http://soporte.example/wsdl ");
    contexto.NombreAplicacion = QStringLiteral("Corvena");
    contexto.VersionAplicacion = QStringLiteral("1.170217");
    contexto.Rutas.TMP = carpeta.path() + QStringLiteral("/tmp/"); // made when missing
    QWidget ventana;
    ventana.resize(320, 240);
    ventana.show();

    respuestas << QStringLiteral("Enviar incidencia");
    // ';' separates fields, so the one inside the message is removed along with the outer blanks.
    Gestor()->ShowError(QStringLiteral("  Error al ejecutar la consulta; tabla facturas  "));
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(enviados[0].direccion, QStringLiteral("http://soporte.example/wsdl"));
    EXPECT_EQ(enviados[0].cabecera.Nombre, QStringLiteral("Corvena"));
    EXPECT_EQ(enviados[0].cabecera.Version, QStringLiteral("1.170217"));

    const QStringList campos = CamposDelInforme();
    ASSERT_EQ(campos.size(), 6); // five fields, each followed by ";"
    // The application name arrives upper-cased; the second field and the element after the last
    // ';' are empty.
    EXPECT_EQ(campos[0], QStringLiteral("CORVENA"));
    EXPECT_EQ(campos[1], QString());
    EXPECT_EQ(campos[2], QStringLiteral("05/03/2026 14:07:09"));
    EXPECT_EQ(campos[3], QStringLiteral("Error al ejecutar la consulta tabla facturas"));
    EXPECT_EQ(campos[5], QString());
    EXPECT_FALSE(campos[4].contains(QLatin1Char('\n')));

    bool ok = false;
    // The capture is Base64 without line breaks, encoding a JPEG the size of the 320x240 window,
    // and a copy remains as error.jpg in TMP.
    QByteArray jpeg = DecodificarBase64(campos[4].toLatin1(), &ok);
    ASSERT_TRUE(ok);
    QBuffer buffer(&jpeg);
    QImageReader lector(&buffer);
    EXPECT_EQ(lector.format(), QByteArray("jpeg"));
    EXPECT_EQ(lector.read().size(), QSize(320, 240));
    EXPECT_TRUE(QFile::exists(contexto.Rutas.TMP + QStringLiteral("error.jpg")));
}

TEST_F(GestorMensajesPrueba, CapturaGrandeReducidaA1200)
{
    ConfigurarServicio();
    QWidget ventana;
    ventana.setFixedSize(1800, 1500);
    ventana.show();
    respuestas << QStringLiteral("Enviar incidencia");
    Gestor()->ShowError(QStringLiteral("fallo"));
    ASSERT_EQ(enviados.size(), 1);
    QByteArray jpeg = DecodificarBase64(CamposDelInforme().at(4).toLatin1());
    QBuffer buffer(&jpeg);
    // 1800x1500 is scaled to 1200 wide, keeping its ratio: 1500 × 1200 / 1800 = 1000.
    EXPECT_EQ(QImageReader(&buffer).read().size(), QSize(1200, 1000));
}

TEST_F(GestorMensajesPrueba, UnaCapturaAntiguaNoViajaConElInforme)
{
    ConfigurarServicio();
    const QString antigua = contexto.Rutas.TMP + QStringLiteral("error.jpg");
    // A stale error.jpg from an earlier report must be deleted and must not be sent.
    QImage vieja(50, 50, QImage::Format_RGB32);
    vieja.fill(Qt::red);
    ASSERT_TRUE(vieja.save(antigua, "JPG"));

    // No window of the program is showing: nothing to capture.
    respuestas << QStringLiteral("Enviar incidencia");
    Gestor()->ShowError(QStringLiteral("fallo"));
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(CamposDelInforme().at(4), QString());
    EXPECT_FALSE(QFile::exists(antigua));
}

TEST_F(GestorMensajesPrueba, UnEnvioFallidoNoMolestaAlUsuario)
{
    UsarDialogosPropios();
    ConfigurarServicio(true);
    respuestas << QStringLiteral("Enviar incidencia");
    // The throwing SetIncidencia is absorbed, and no further dialog is shown.
    EXPECT_NO_THROW(Gestor()->ShowError(QStringLiteral("fallo")));
    EXPECT_EQ(vistos.size(), 1);
}

TEST_F(GestorMensajesPrueba, UnProxyQueNoSeConstruyeTampocoMolesta)
{
    UsarDialogosPropios();
    // Here the factory itself throws; that failure is absorbed in the same way.
    AsignarFabricaServicioSoporte([](const QString &, const TQorDatosApp &) -> std::unique_ptr<IQorServicioSoporte> {
        throw std::runtime_error("WSDL inaccesible");
    });
    respuestas << QStringLiteral("Enviar incidencia");
    EXPECT_NO_THROW(Gestor()->ShowError(QStringLiteral("fallo")));
    EXPECT_EQ(vistos.size(), 1);
}

TEST_F(GestorMensajesPrueba, SinRelojUsaLaHoraDelContexto)
{
    ConfigurarServicio();
    TQorGestorMensajes gestor(nullptr, &contexto);
    respuestas << QStringLiteral("Enviar incidencia");
    // One second of slack; only the date part is compared below.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    gestor.ShowError(QStringLiteral("fallo"));
    ASSERT_EQ(enviados.size(), 1);
    const QStringList partes = CamposDelInforme().at(2).split(QLatin1Char(' '));
    ASSERT_GE(partes.size(), 1);
    EXPECT_EQ(partes[0], antes.date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace
