// The e-mail composers offscreen, on both databases: the send page's checks
// in order, a free e-mail delivered by the private SMTP server as composed,
// the customer list's mailing through the send page and its progress form
// (cancel included), the support request and the about box.
#include "../CorreoDePrueba.h"
#include "PantallasCorreo.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "QorComboBox.h"
#include "QorCorreoSoporte.h"
#include "QorCorreosElectronicos.h"
#include "QorEjecucionModal.h"
#include "QorGEMail.h"
#include "QorGPlantillasEMails.h"
#include "QorGestorMailing.h"
#include "QorHClientes.h"
#include "QorMemTable.h"
#include "QorTiraNotificacion.h"
#include "uFAcercaDe.h"
#include "uFEnvioEmails.h"
#include "uFGClientes.h"
#include "uFEnvioIncidencias.h"
#include "uFGenerarMailing.h"
#include "uFrHClientes.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

namespace {

// Fixture for the mail screens run offscreen. It sets up the full schema and a superuser context
// whose base is a tab widget where frames open. It registers the record and mail screens and
// installs one responder that answers every modal dialog.
class PantallasEnvioCorreo : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        CrearEsquema();
        PrepararContexto(parametros, Conexion(), Carpeta());
        parametros.SuperUsuario = true;
        parametros.pcBase = &pestanyas;
        RegistrarPantallasRegistros();
        RegistrarPantallasCorreo();
        // The mailing progress form is recorded by its title and really run, and may be cancelled.
        // Any other dialog records its message-box text, or its title, and closes with respuesta
        // when that text holds a question mark, or with Ok otherwise.
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *progreso = qobject_cast<TFGenerarMailing *>(&d)) {
                mensajes << progreso->windowTitle();
                if (cancelarMailing)
                    QTimer::singleShot(0, progreso->btnCancelarProceso, &QPushButton::click);
                progreso->exec();
                return;
            }
            auto *caja = qobject_cast<QMessageBox *>(&d);
            const QString texto = caja ? caja->text() : d.windowTitle();
            mensajes << texto;
            d.done(texto.contains(QLatin1Char('?')) ? respuesta : int(QMessageBox::Ok));
        });
    }
    void TearDown() override
    {
        // The responder and the sender pointer refer to this fixture's members. They are cleared
        // before the base teardown so nothing outlives the test.
        AsignarRespondedorDialogos({});
        parametros.GestorCorreosElectronicos = nullptr;
        PruebaBaseDatos::TearDown();
    }

    // Returns the first child of type T in the tabs that is not hidden, or null. A frame that was
    // closed counts as gone once it is hidden.
    template <class T> T *Visible()
    {
        for (T *f : pestanyas.findChildren<T *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }
    // Five event-loop passes let queued clicks, closes and zero-delay timers settle before the
    // checks.
    static void Procesar()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Reads the notification strip named lbErrores, or gives an empty text if the widget has none.
    static QString Notificacion(QWidget *w)
    {
        auto *tira = w->findChild<TQorTiraNotificacion *>(QStringLiteral("lbErrores"));
        return tira ? tira->text() : QString();
    }

    // Inserts an active account with security 0. Its login, encrypted password, server and plain
    // port come from the SMTP test variables. The highest id is returned as the new one, and
    // soporte sets the support flag.
    int Cuenta(const QString &descripcion, const QString &direccion, bool soporte = false)
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO cuentas_correo (descripcion, activa, direccion, seguridad, usuario, "
                                          "password, servidor_smtp, puerto_smtp, soporte) VALUES (:d, 1, :dir, 0, :u, :p, "
                                          ":s, :pto, :sop)"),
                           {{QStringLiteral("d"), descripcion},
                            {QStringLiteral("dir"), direccion},
                            {QStringLiteral("u"), VariableSMTP("USUARIO")},
                            {QStringLiteral("p"), CifrarTexto(VariableSMTP("PASSWORD"), kClaveCifradoPasswords)},
                            {QStringLiteral("s"), VariableSMTP("SERVIDOR")},
                            {QStringLiteral("pto"), VariableSMTP("PUERTO_PLANO").toInt()},
                            {QStringLiteral("sop"), soporte ? 1 : 0}});
        q.EjecutaOpen(QStringLiteral("SELECT max(id) AS id FROM cuentas_correo"));
        return q.FieldByName(QStringLiteral("id")).AsInteger();
    }

    int Cliente(const QString &nombre, const QString &email)
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO clientes (nombre, email) VALUES (:n, :e)"),
                           {{QStringLiteral("n"), nombre}, {QStringLiteral("e"), email}});
        q.EjecutaOpen(QStringLiteral("SELECT max(id) AS id FROM clientes"));
        return q.FieldByName(QStringLiteral("id")).AsInteger();
    }

    // Runs a query that must alias its single counted value as n.
    int Contar(const QString &sql)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(sql);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // Clicks the send button and then lets the resulting events settle.
    void Enviar(TFEnvioEMails *frame)
    {
        frame->tbEnviarCorreo->click();
        Procesar();
    }

    // The first 8 characters of a random UUID make each subject unique, so received mail can be
    // found by it.
    static QString Marca() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

    TQorParametros parametros;
    QTabWidget pestanyas;
    QStringList mensajes;
    // respuesta answers question dialogs and is Yes unless a test changes it. cancelarMailing
    // makes the responder cancel the progress form.
    int respuesta = QMessageBox::Yes;
    bool cancelarMailing = false;
};

TEST_P(PantallasEnvioCorreo, LasComprobacionesDelEnvioEnSuOrdenLaPlantillaYSalir)
{
    const int ventas = Cuenta(QStringLiteral("Ventas"), QStringLiteral("ventas@a.es"));
    const int avisos = Cuenta(QStringLiteral("Avisos"), QStringLiteral("avisos@a.es"));
    {
        // A template that proposes the second account.
        QTextDocument cuerpo;
        cuerpo.setPlainText(QStringLiteral("Texto de la plantilla"));
        TQorGPlantillasEMails plantilla(nullptr, &parametros);
        plantilla.AsignarRichEditor(&cuerpo);
        plantilla.IRef_Empresa.IValor = -1;
        plantilla.ITipo_Plantilla.IValor = kPlantillaFactura;
        plantilla.IRef_Cuenta_Correo.IValor = ventas;
        plantilla.SDescripcion.SValor = QStringLiteral("Facturas");
        plantilla.SAsunto.SValor = QStringLiteral("Su factura");
        ASSERT_TRUE(plantilla.GuardarRegistro()) << plantilla.Errores.join('\n').toStdString();
    }
    // Opens the send page by its registered name inside the tabs, where Visible then finds it.
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FEnvioEmails")));
    TFEnvioEMails *frame = Visible<TFEnvioEMails>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->EsMailing);
    EXPECT_EQ(frame->pcDestinos->currentWidget(), frame->tsDirecciones);
    EXPECT_FALSE(frame->pcDestinos->isTabVisible(frame->pcDestinos->indexOf(frame->tsMailing)));
    EXPECT_EQ(frame->ref_cuenta_correo->GetTexto(), QStringLiteral("Avisos <avisos@a.es>"));   // the first one
    EXPECT_EQ(frame->cbTipoDestino->GetTexto(), QStringLiteral("Para:"));
    EXPECT_EQ(frame->cbPlantillaEMail->GetTexto(), QStringLiteral("-SELECCIONAR-"));

    // Loading with no template chosen only shows a notice.
    frame->btnCargarPlantilla->click();
    EXPECT_EQ(Notificacion(frame), QStringLiteral("Debe de seleccionar una plantilla"));
    frame->asunto->setText(QStringLiteral("Lo que había"));
    frame->advREEmail->setPlainText(QStringLiteral("Texto escrito"));
    frame->cbPlantillaEMail->PosicionaEnRegistro(QStringLiteral("Facturas"));
    // Loading the template replaces the subject and body typed before, and selects the template's
    // own account.
    frame->btnCargarPlantilla->click();
    EXPECT_EQ(frame->asunto->text(), QStringLiteral("Su factura"));
    EXPECT_EQ(frame->advREEmail->toPlainText(), QStringLiteral("Texto de la plantilla"));
    EXPECT_EQ(frame->ref_cuenta_correo->GetId(), ventas);
    // The account is set back, so the following steps start with every field valid.
    frame->ref_cuenta_correo->PosicionaEnRegistro(avisos);

    struct Paso {
        std::function<void()> preparar;
        QString notificacion;
    };
    // Each step breaks one field, following the check order: account, destination type, then
    // address. The address "   " counts as none. Every step must give its notice and leave the
    // page open.
    const Paso pasos[] = {
        {[&] { frame->ref_cuenta_correo->setCurrentIndex(-1); }, QStringLiteral("Debe de seleccionar una cuenta de correo")},
        {[&] {
             frame->ref_cuenta_correo->PosicionaEnRegistro(avisos);
             frame->cbTipoDestino->setCurrentIndex(-1);
             frame->edDireccionCorreo->setText(QStringLiteral("x@y.es"));
         },
         QStringLiteral("Debe de indicar un tipo de destino")},
        {[&] {
             frame->cbTipoDestino->PosicionaEnRegistro(kDestinoPara);
             frame->edDireccionCorreo->setText(QStringLiteral("   "));
         },
         QStringLiteral("Debe de asignar una dirección de envío")},
    };
    for (const Paso &paso : pasos) {
        SCOPED_TRACE(paso.notificacion.toStdString());
        paso.preparar();
        // The strip is hidden before each send, so the expectation reads only this step's notice.
        frame->OcultarNotificacion();
        Enviar(frame);
        EXPECT_EQ(Notificacion(frame), paso.notificacion);
        EXPECT_EQ(Visible<TFEnvioEMails>(), frame);
    }

    // An address with a line break would add headers of its own.
    frame->edDireccionCorreo->setText(QStringLiteral("a@b.es\r\nBcc: x@y.es"));
    // The check runs only if the field kept the line break after setText.
    if (frame->edDireccionCorreo->text().contains(QLatin1Char('\n'))) {
        EXPECT_FALSE(frame->AnyadirDireccionClick());
        EXPECT_EQ(Notificacion(frame), QStringLiteral("Debe de indicar una dirección de destino válida"));
    }
    frame->edDireccionCorreo->setText(QStringLiteral("cliente@destino.es"));
    // A valid address is added to the recipients and the field is cleared. The same address a
    // second time is refused, so one recipient row remains.
    EXPECT_TRUE(frame->AnyadirDireccionClick());
    EXPECT_TRUE(frame->edDireccionCorreo->text().isEmpty());
    frame->edDireccionCorreo->setText(QStringLiteral("cliente@destino.es"));
    EXPECT_FALSE(frame->AnyadirDireccionClick());   // the same address twice
    EXPECT_EQ(frame->EMail->DireccionesEnvio->RecordCount(), 1);

    // A blank subject asks; "no" stays with nothing queued.
    frame->edDireccionCorreo->clear();
    frame->asunto->clear();
    // With the field empty and no subject, the question is answered No. The page stays and no
    // e-mail row is written.
    respuesta = QMessageBox::No;
    mensajes.clear();
    Enviar(frame);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("No ha indicado ningún asunto\n¿Desea continuar?")});
    EXPECT_EQ(Visible<TFEnvioEMails>(), frame);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) AS n FROM emails")), 0);

    mensajes.clear();
    // Leaving asks first: No keeps the page open, and Yes closes it.
    frame->tbSalir->click();
    Procesar();
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("¿Desea cancelar el envío del correo?")});
    EXPECT_EQ(Visible<TFEnvioEMails>(), frame);
    respuesta = QMessageBox::Yes;
    frame->tbSalir->click();
    Procesar();
    EXPECT_EQ(Visible<TFEnvioEMails>(), nullptr);
}

TEST_P(PantallasEnvioCorreo, UnCorreoLibreConParaCcCcoYAdjuntoLlegaComoSeCompuso)
{
    // The test needs a configured SMTP server.
    EXIGIR_SERVIDOR_SMTP();
    Cuenta(QStringLiteral("Ventas"), QStringLiteral("ventas@a.es"));
    TQorGestorCorreosElectronicos remitente(nullptr, &parametros);
    // No pause between e-mails, so the sender goes idle soon after queuing.
    remitente.PausaEntreCorreosMs = 0;
    parametros.GestorCorreosElectronicos = &remitente;
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FEnvioEmails")));
    TFEnvioEMails *frame = Visible<TFEnvioEMails>();
    ASSERT_NE(frame, nullptr);

    const QString marca = Marca();
    frame->asunto->setText(QStringLiteral("Presupuesto de café ") + marca);
    frame->advREEmail->setHtml(QStringLiteral("<p>Buenos días: le enviamos el <b>presupuesto</b>.</p>"));
    // A CC and a BCC recipient are each added by pressing Return in the address field.
    for (const auto &[tipo, direccion] :
         {std::pair{kDestinoCC, QStringLiteral("copia@destino.es")}, std::pair{kDestinoCCO, QStringLiteral("oculto@destino.es")}}) {
        frame->cbTipoDestino->PosicionaEnRegistro(tipo);
        frame->edDireccionCorreo->setText(direccion);
        QTest::keyClick(frame->edDireccionCorreo, Qt::Key_Return);   // Enter adds the recipient
    }
    // An existing 4-byte file and a missing path are attached. The missing one produces a notice
    // ending in " no existe", and only one attachment is kept.
    frame->AdjuntarFicheros({EscribirFichero(Carpeta() + QStringLiteral("/origen/presupuesto.pdf"), BytesDePrueba(4)),
                             Carpeta() + QStringLiteral("/origen/no_existe.pdf")});
    EXPECT_TRUE(Notificacion(frame).endsWith(QStringLiteral(" no existe")));
    EXPECT_EQ(frame->EMail->Adjuntos->RecordCount(), 1);
    // The To address is typed but not added: "Enviar" adds it.
    frame->cbTipoDestino->PosicionaEnRegistro(kDestinoPara);
    frame->edDireccionCorreo->setText(QStringLiteral("cliente@destino.es"));
    // Sending also adds the To address still typed in the field, queues the e-mail and closes the
    // page.
    Enviar(frame);
    EXPECT_EQ(Visible<TFEnvioEMails>(), nullptr) << Notificacion(frame).toStdString();

    // Waits up to 120 seconds for the sender to go idle. The test server's received mail is then
    // found by the unique mark.
    ASSERT_TRUE(remitente.EsperarInactivo(120000));
    EXPECT_TRUE(remitente.SErrores().join(QString()).trimmed().isEmpty()) << remitente.SErrores().join('\n').toStdString();
    const QList<QJsonObject> recibidos = CorreosRecibidos(marca);
    ASSERT_EQ(recibidos.size(), 1);
    const QJsonObject m = recibidos.first();
    const QJsonObject c = m.value(QStringLiteral("cabeceras")).toObject();
    EXPECT_EQ(c.value(QStringLiteral("Subject")).toString(), QStringLiteral("Presupuesto de café ") + marca);
    EXPECT_EQ(c.value(QStringLiteral("From")).toString(), QStringLiteral("Ventas <ventas@a.es>"));
    // No display name was given, so the To header uses the address itself as the name.
    EXPECT_EQ(c.value(QStringLiteral("To")).toString(), QStringLiteral("\"cliente@destino.es\" <cliente@destino.es>"));
    EXPECT_TRUE(c.value(QStringLiteral("Cc")).toString().contains(QStringLiteral("copia@destino.es")));
    // The hidden copy appears in no header, but its address is among the envelope recipients with
    // the other two.
    EXPECT_TRUE(c.value(QStringLiteral("Bcc")).toString().isEmpty());
    QStringList sobre;
    for (const QJsonValue &v : m.value(QStringLiteral("rcpt_tos")).toArray())
        sobre << v.toString();
    sobre.sort();
    EXPECT_EQ(sobre, (QStringList{"cliente@destino.es", "copia@destino.es", "oculto@destino.es"}));
    const QJsonArray partes = m.value(QStringLiteral("partes")).toArray();
    // Two parts arrive: the HTML body and the attachment. Each is decoded from base64, and the
    // attachment is compared with the bytes written.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes.at(0).toObject().value(QStringLiteral("tipo")).toString(), QStringLiteral("text/html"));
    QTextDocument cuerpo;
    cuerpo.setHtml(QString::fromLatin1(
        QByteArray::fromBase64(partes.at(0).toObject().value(QStringLiteral("base64")).toString().toLatin1())));
    EXPECT_EQ(cuerpo.toPlainText(), QStringLiteral("Buenos días: le enviamos el presupuesto."));
    EXPECT_EQ(partes.at(1).toObject().value(QStringLiteral("nombre")).toString(), QStringLiteral("presupuesto.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(partes.at(1).toObject().value(QStringLiteral("base64")).toString().toLatin1()),
              BytesDePrueba(4));
}

// The free e-mail page keys as the composer dialogs: Enter in "Asunto" goes
// on to the body and queues nothing; Ctrl+Enter queues the e-mail as "Enviar".
TEST_P(PantallasEnvioCorreo, EnElCorreoLibreIntroEnAsuntoVaAlCuerpoYControlIntroEnvia)
{
    Cuenta(QStringLiteral("Ventas"), QStringLiteral("ventas@a.es"));
    // The tabs are shown active at a fixed size so real key events reach the focused widget.
    pestanyas.resize(1000, 700);
    ASSERT_TRUE(PantallasDePrueba::MostrarActiva(&pestanyas));
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FEnvioEmails")));
    TFEnvioEMails *frame = Visible<TFEnvioEMails>();
    ASSERT_NE(frame, nullptr);
    frame->edDireccionCorreo->setFocus();
    QTest::keyClicks(frame->edDireccionCorreo, QStringLiteral("cliente@destino.es"));
    // Return in the address field adds the recipient.
    QTest::keyClick(frame->edDireccionCorreo, Qt::Key_Return);
    const QString asunto = QStringLiteral("Pedido ") + Marca();
    frame->asunto->setFocus();
    QTest::keyClicks(frame->asunto, asunto);
    // Return in the subject moves focus to the body and queues nothing.
    QTest::keyClick(frame->asunto, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), frame->advREEmail);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) AS n FROM emails")), 0);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Le enviamos el pedido."));
    // Ctrl+Return from the body sends. The page closes with one undeleted e-mail row for this
    // subject and no dialog shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    Procesar();
    EXPECT_EQ(Visible<TFEnvioEMails>(), nullptr) << Notificacion(frame).toStdString();
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM emails WHERE asunto = :a AND eliminado = 0"),
                              {{QStringLiteral("a"), asunto}}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(PantallasEnvioCorreo, ElMailingDeLaListaDeClientesPasaPorLaPaginaDeEnvio)
{
    const int cuenta = Cuenta(QStringLiteral("Ventas"), QStringLiteral("ventas@a.es"));
    Cliente(QStringLiteral("Ana"), QStringLiteral("ana@correo.es"));
    Cliente(QStringLiteral("Blas"), QStringLiteral("blas@correo.es"));
    // This address has no dot after the at sign, which makes it the one invalid destination.
    const int malo = Cliente(QStringLiteral("Carmen"), QStringLiteral("carmen@correo"));
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FHClientes")));
    TFrHClientes *lista = Visible<TFrHClientes>();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(lista->GMailing);   // the e-mail layer made the list's job

    // Only the bad one ticked: the send page says nothing can be generated and stays.
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), malo));
    // A click on the seleccionado cell of her row ticks only her. RecNo counts from 1, while the
    // grid row counts from 0.
    lista->dbgRegistrosCellClick(lista->GHistorico->Registros->RecNo() - 1,
                                 lista->GHistorico->Registros->IndiceColumna(QStringLiteral("seleccionado")));
    lista->MailingClick();
    Procesar();
    TFEnvioEMails *frame = Visible<TFEnvioEMails>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->EsMailing);
    EXPECT_EQ(frame->pcDestinos->currentWidget(), frame->tsMailing);
    EXPECT_EQ(frame->dbgDestinosMailing->model()->rowCount(), 1);
    mensajes.clear();
    // Clicking the state column of the bad destination shows the invalid-address message.
    frame->DestinoMailingClick(0, frame->ColumnaEstadoMailing());
    EXPECT_EQ(mensajes, QStringList{TQorGestorMailing::kDireccionNoValida});
    frame->asunto->setText(QStringLiteral("Ofertas"));
    mensajes.clear();
    Enviar(frame);
    // The progress form opens first. With no valid destination the page then reports that and
    // stays open.
    EXPECT_EQ(mensajes, (QStringList{QStringLiteral("Generando correos electrónicos"), TQorGestorMailing::kNingunDestinoValido}));
    EXPECT_EQ(Visible<TFEnvioEMails>(), frame);

    // A double click opens the customer, mended and saved there; back on the
    // page its destination is read again.
    frame->DestinoMailingDobleClick(0);
    Procesar();
    TFGClientes *ficha = Visible<TFGClientes>();
    ASSERT_NE(ficha, nullptr);
    EXPECT_EQ(ficha->Apertura.IdRegistro, malo);
    ficha->email->setText(QStringLiteral("carmen@correo.es"));
    ficha->tbAceptar->click();
    Procesar();
    ASSERT_EQ(Visible<TFEnvioEMails>(), frame);
    EXPECT_EQ(frame->GMailing->NumeroDestinosValidos(), 1);
    EXPECT_EQ(frame->GMailing->TablaDestinos->FieldByName(QStringLiteral("direccion_destino")).AsString(),
              QStringLiteral("carmen@correo.es"));
    // Yes answers the leave question, and the page returns to the customer list.
    respuesta = QMessageBox::Yes;
    frame->tbSalir->click();
    Procesar();
    ASSERT_EQ(Visible<TFrHClientes>(), lista);
    // Back on the list, the customer shows as saved, still marked.
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), malo));
    EXPECT_EQ(lista->GHistorico->Registros->FieldByName(QStringLiteral("email")).AsString(),
              QStringLiteral("carmen@correo.es"));
    EXPECT_EQ(lista->GHistorico->Registros->FieldByName(QStringLiteral("seleccionado")).AsInteger(), 1);

    // All three: two e-mails, merged, and the page closes.
    lista->MarcarTodosClick();
    lista->MailingClick();
    Procesar();
    frame = Visible<TFEnvioEMails>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->dbgDestinosMailing->model()->rowCount(), 3);
    frame->asunto->setText(QStringLiteral("Ofertas para <<nombre_cliente>>"));
    frame->advREEmail->setPlainText(QStringLiteral("Hola <<nombre_cliente>>"));
    mensajes.clear();
    Enviar(frame);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Generando correos electrónicos")});
    EXPECT_EQ(Visible<TFEnvioEMails>(), nullptr);
    EXPECT_EQ(Visible<TFrHClientes>(), lista);
    TQorQuery q(Conexion());
    // Ordering by subject makes the expected list independent of insertion order.
    q.EjecutaOpen(QStringLiteral("SELECT asunto, ref_cuenta_correo FROM emails WHERE eliminado = 0 ORDER BY asunto"));
    QStringList asuntos;
    for (; !q.Eof(); q.Next()) {
        asuntos << q.FieldByName(QStringLiteral("asunto")).AsString();
        EXPECT_EQ(q.FieldByName(QStringLiteral("ref_cuenta_correo")).AsInteger(), cuenta);
    }
    // The list read Carmen again when it came back: her mended address is taken.
    EXPECT_EQ(asuntos, (QStringList{"Ofertas para Ana", "Ofertas para Blas", "Ofertas para Carmen"}));

    // Cancelled from the progress form: the worker has stopped once the page goes on.
    lista->MailingClick();
    Procesar();
    frame = Visible<TFEnvioEMails>();
    ASSERT_NE(frame, nullptr);
    // The QPointer becomes null if the job is deleted, so ASSERT_TRUE shows the job still exists
    // after the page closes.
    QPointer<TQorGestorMailing> job = frame->GMailing;
    frame->asunto->setText(QStringLiteral("Segunda"));
    // The responder clicks cancel on the progress form, and its question is answered Yes by
    // respuesta.
    cancelarMailing = true;
    mensajes.clear();
    Enviar(frame);
    EXPECT_EQ(mensajes, (QStringList{QStringLiteral("Generando correos electrónicos"), QStringLiteral("¿Desea cancelar el proceso?")}));
    ASSERT_TRUE(job);
    EXPECT_FALSE(job->Trabajando());
    // The rows written for this subject equal the stopped job's count, whatever point the cancel
    // reached.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) AS n FROM emails WHERE asunto = 'Segunda' AND eliminado = 0")),
              job->CorreosGenerados());
    EXPECT_EQ(Visible<TFEnvioEMails>(), nullptr);
}

TEST_P(PantallasEnvioCorreo, LaIncidenciaVaALaDireccionDeSoporteConfigurada)
{
    Cuenta(QStringLiteral("Ventas"), QStringLiteral("ventas@a.es"));
    // Each call creates a fresh support-request dialog.
    const auto abrir = [this] { return TFormularioBase::CrearFormulario<TFEnvioIncidencias>(&parametros); };
    {
        auto dialogo = abrir();
        EXPECT_EQ(dialogo->AdvSmoothLabel4->text(), QStringLiteral("Soporte"));
        // With only a non-support account, the account combo is empty. Accepting reports that no
        // support account exists, and the result stays 0.
        EXPECT_TRUE(dialogo->ref_cuenta_correo->EstaVacio());   // no support account
        dialogo->asunto->setText(QStringLiteral("No imprime"));
        dialogo->tbAceptar->click();
        EXPECT_EQ(mensajes, QStringList{QStringLiteral("No tiene ninguna dirección de correo asignada para el soporte")});
        EXPECT_EQ(dialogo->result(), 0);
    }
    // A support account fills the combo with that account alone, and the attachments panel is
    // hidden.
    Cuenta(QStringLiteral("Soporte propio"), QStringLiteral("tienda@a.es"), true);
    auto dialogo = abrir();
    EXPECT_EQ(dialogo->ref_cuenta_correo->GetTexto(), QStringLiteral("Soporte propio <tienda@a.es>"));
    EXPECT_EQ(dialogo->ref_cuenta_correo->count(), 1);
    EXPECT_TRUE(dialogo->pnlAdjuntos->isHidden());
    mensajes.clear();
    // The first click has no subject and gets the subject message. The second has a subject and a
    // body, but no support address is configured yet.
    dialogo->tbAceptar->click();
    dialogo->asunto->setText(QStringLiteral("No imprime ") + Marca());
    dialogo->advREEmail->setPlainText(QStringLiteral("La impresora de tickets no responde."));
    dialogo->tbAceptar->click();   // no support address configured
    EXPECT_EQ(mensajes, (QStringList{QStringLiteral("Debe indicar un asunto a la incidencia"), TextoSinDireccionSoporte()}));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) AS n FROM emails")), 0);

    mensajes.clear();
    // Answering No to the cancel question keeps the dialog open with its result still 0.
    respuesta = QMessageBox::No;
    dialogo->tbSalir->click();
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("¿Desea cancelar el envío de la incidencia?")});
    EXPECT_EQ(dialogo->result(), 0);

    {
        // The support address is written to the INI file. Closing the block destroys QSettings,
        // which writes the file before the dialog reads it.
        QSettings ini(parametros.RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(kSeccionConfigIni + QLatin1Char('/') + kClaveEmailSoporte, QStringLiteral("soporte@corvena.es"));
    }
    TQorGestorCorreosElectronicos remitente(nullptr, &parametros);
    remitente.PausaEntreCorreosMs = 0;
    parametros.GestorCorreosElectronicos = &remitente;
    const QString asunto = dialogo->asunto->text();
    // Accepting now stores one e-mail with a single To recipient described as Soporte and no
    // attachments.
    dialogo->tbAceptar->click();
    EXPECT_EQ(dialogo->result(), int(QDialog::Accepted)) << Notificacion(dialogo.get()).toStdString();
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT e.destino, e.adjuntos, d.descripcion, d.ref_tipo_destino FROM emails e, "
                                             "emails_direcciones_envio d WHERE d.ref_email = e.id")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("destino")).AsString(), QStringLiteral("soporte@corvena.es"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("Soporte"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ref_tipo_destino")).AsInteger(), kDestinoPara);
    EXPECT_EQ(q.FieldByName(QStringLiteral("adjuntos")).AsInteger(), 0);
    q.Next();
    EXPECT_TRUE(q.Eof());   // one recipient only
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) AS n FROM emails_adjuntos")), 0);

    // Delivery is checked only when a server is configured. Otherwise the macro marks the test as
    // needing one.
    if (MotivoSinServidorSMTP().isEmpty()) {
        ASSERT_TRUE(remitente.EsperarInactivo(120000));
        const QList<QJsonObject> recibidos = CorreosRecibidos(asunto);
        ASSERT_EQ(recibidos.size(), 1);
        EXPECT_EQ(recibidos.first().value(QStringLiteral("cabeceras")).toObject().value(QStringLiteral("To")).toString(),
                  QStringLiteral("Soporte <soporte@corvena.es>"));
        EXPECT_EQ(recibidos.first().value(QStringLiteral("partes")).toArray().size(), 1);
    } else {
        EXIGIR_SERVIDOR_SMTP();
    }
}

// Escape is "Salir" with its question; "No" keeps the request as typed.
TEST_P(PantallasEnvioCorreo, EscapeEnLaIncidenciaPreguntaYConNoSigueConLoTecleado)
{
    auto dialogo = TFormularioBase::CrearFormulario<TFEnvioIncidencias>(&parametros);
    dialogo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));
    dialogo->asunto->setFocus();
    QTest::keyClicks(dialogo->asunto, QStringLiteral("No imprime"));
    respuesta = QMessageBox::No;
    // Escape on the focused field runs Salir's question. No keeps the typed subject and the
    // dialog. Yes then closes it as rejected.
    QTest::keyClick(dialogo->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("¿Desea cancelar el envío de la incidencia?")});
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(dialogo->asunto->text(), QStringLiteral("No imprime"));
    respuesta = QMessageBox::Yes;
    QTest::keyClick(dialogo->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(dialogo->result(), int(QDialog::Rejected));
}

// Enter in "Asunto" goes on to the body, as mail programs do, and Enter
// sends from nowhere; "Enviar Incidencia" and Ctrl+Enter (from the subject
// or the body) send. Each request typed with real keys on the dialog shown.
TEST_P(PantallasEnvioCorreo, EnLaIncidenciaIntroNoEnviaYSoloElBotonOControlIntroEnvian)
{
    Cuenta(QStringLiteral("Soporte propio"), QStringLiteral("tienda@a.es"), true);
    {
        QSettings ini(parametros.RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(kSeccionConfigIni + QLatin1Char('/') + kClaveEmailSoporte, QStringLiteral("soporte@corvena.es"));
    }
    TQorGestorCorreosElectronicos remitente(nullptr, &parametros);
    remitente.PausaEntreCorreosMs = 0;
    parametros.GestorCorreosElectronicos = &remitente;
    enum class Donde { Asunto, Cuerpo, Cuenta, Boton };
    struct Caso {
        const char *nombre;
        Donde donde;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool envia;
    };
    // Return or keypad Enter in the subject, body or account never sends. Ctrl with either key
    // from the subject or body sends, and so does the button.
    const Caso casos[] = {
        {"intro en el asunto", Donde::Asunto, Qt::Key_Return, Qt::NoModifier, false},
        {"intro del teclado numérico en el asunto", Donde::Asunto, Qt::Key_Enter, Qt::KeypadModifier, false},
        {"intro en el cuerpo", Donde::Cuerpo, Qt::Key_Return, Qt::NoModifier, false},
        {"intro en la cuenta", Donde::Cuenta, Qt::Key_Return, Qt::NoModifier, false},
        {"control+intro en el asunto", Donde::Asunto, Qt::Key_Return, Qt::ControlModifier, true},
        {"control+intro del teclado numérico en el cuerpo", Donde::Cuerpo, Qt::Key_Enter,
         Qt::ControlModifier | Qt::KeypadModifier, true},
        {"el botón", Donde::Boton, Qt::Key_unknown, Qt::NoModifier, true},
    };
    QStringList enviados;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto dialogo = TFormularioBase::CrearFormulario<TFEnvioIncidencias>(&parametros);
        // Each case uses a new dialog, shown active so that key events reach it.
        ASSERT_TRUE(PantallasDePrueba::MostrarActiva(dialogo.get()));
        const QString asunto = QStringLiteral("No imprime ") + Marca();
        dialogo->asunto->setFocus();
        QTest::keyClicks(dialogo->asunto, asunto);
        // Return in the subject moves focus to the body before the case's own key is pressed.
        QTest::keyClick(dialogo->asunto, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), dialogo->advREEmail);   // on to the body
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("La impresora no responde."));
        switch (caso.donde) {
        case Donde::Asunto: dialogo->asunto->setFocus(); break;
        case Donde::Cuerpo: break;
        case Donde::Cuenta: dialogo->ref_cuenta_correo->setFocus(); break;
        case Donde::Boton: break;
        }
        if (caso.donde == Donde::Boton)
            QTest::mouseClick(dialogo->tbAceptar, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), caso.tecla, caso.modificadores);
        Procesar();
        // The unique subject means the count shows whether this case sent. A sent dialog is hidden
        // with Accepted, while an unsent one keeps its subject, and no case shows a dialog.
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) AS n FROM emails WHERE asunto = '%1'").arg(asunto)), caso.envia ? 1 : 0);
        EXPECT_EQ(dialogo->isVisible(), !caso.envia);
        EXPECT_EQ(dialogo->asunto->text(), asunto);
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(QLatin1Char('|')).toStdString();
        if (caso.envia) {
            EXPECT_EQ(dialogo->result(), int(QDialog::Accepted));
            enviados << asunto;
        }
    }
    // Without a server, the queued rows already checked are the whole test, and delivery is
    // skipped.
    if (!MotivoSinServidorSMTP().isEmpty()) {
        EXIGIR_SERVIDOR_SMTP();
        return;
    }
    ASSERT_TRUE(remitente.EsperarInactivo(120000));
    for (const QString &asunto : std::as_const(enviados)) {
        const QList<QJsonObject> recibidos = CorreosRecibidos(asunto);
        ASSERT_EQ(recibidos.size(), 1) << asunto.toStdString();
        // The first part of each received e-mail is decoded from base64 and must contain the typed
        // body.
        const QByteArray cuerpo = QByteArray::fromBase64(recibidos.first()
                                                             .value(QStringLiteral("partes"))
                                                             .toArray()
                                                             .first()
                                                             .toObject()
                                                             .value(QStringLiteral("base64"))
                                                             .toString()
                                                             .toLatin1());
        EXPECT_TRUE(cuerpo.contains("La impresora no responde.")) << cuerpo.toStdString();
    }
}

TEST_P(PantallasEnvioCorreo, ElAcercaDeMuestraNombreYVersionYSusTextos)
{
    parametros.NombreAplicacion = QStringLiteral("Corvena");
    parametros.VersionAplicacion = QStringLiteral("2.3.1");
    auto dialogo = TFormularioBase::CrearFormulario<TFAcercaDe>(&parametros);
    // The name is shown in upper case, followed by " - " and the version.
    EXPECT_EQ(dialogo->lbNombreVersion->text(), QStringLiteral("CORVENA - 2.3.1"));
    EXPECT_EQ(dialogo->AdvSmoothLabel4->text(), QStringLiteral("Acerca De..."));
    EXPECT_EQ(dialogo->Label1->text(), QStringLiteral("CORVENA es un programa de gestión destinado a PYMES, autonomos"));
    EXPECT_EQ(dialogo->Label2->text(), QStringLiteral("y emprendedores desarrollado por Quintara Software."));
    EXPECT_EQ(dialogo->Label5->text(), QStringLiteral("Iconos obtenidos desde:"));
    // Each link label shows an https address and uses the pointing-hand cursor.
    for (QLabel *enlace : {dialogo->Label3, dialogo->Label4, dialogo->Label6}) {
        EXPECT_TRUE(enlace->text().startsWith(QStringLiteral("https://")));
        EXPECT_EQ(enlace->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_TRUE(dialogo->tbAceptar->isHidden());
    EXPECT_FALSE(dialogo->tbSalir->isHidden());

    // Every screen of this layer opens by its name.
    for (const char *nombre : {"FAcercaDe", "FEnvioIncidencias"})
        EXPECT_TRUE(TQorRegistroPantallas::Instancia().Formulario(QString::fromLatin1(nombre))) << nombre;
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QStringLiteral("FEnvioEmails")));
}

// Every test above runs once for each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PantallasEnvioCorreo);

} // namespace
