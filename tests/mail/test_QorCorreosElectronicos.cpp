// The background sender against the private SMTP server, on both databases:
// what arrives (headers, envelope, body charset, attachments byte for byte),
// what each failure leaves in the row and in the run's errors, and two
// senders on one account delivering each e-mail once.
#include "CorreoDePrueba.h"
#include "QorClienteSMTP.h"
#include "QorCorreosElectronicos.h"
#include "QorGEMail.h"
#include "QorMemTable.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextDocument>
#include <QUuid>

#include <curl/curl.h>

namespace {

// Connection settings for one cuentas_correo row. Seguridad is stored exactly as given: the tests
// use 1 for STARTTLS, 0 for no encryption, and 2 for a value the sender has no handling for.
struct DatosCuenta {
    QString Servidor;
    int Puerto = 0;
    int Seguridad = 0;
    QString Usuario;
    QString Password;
};

// Each test gets the tables a run touches, a context on its own folder, and the test CA trusted.
// SetUp does not check for the SMTP server, so every test that needs it calls EXIGIR_SERVIDOR_SMTP
// itself.
class CorreosElectronicos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // Nothing more is prepared once the base SetUp has skipped the test.
        if (IsSkipped())
            return;
        CrearEsquema({"emails", "emails_direcciones_envio", "emails_adjuntos", "cuentas_correo", "bloqueos", "logs"});
        // Must come before ConfiarEnLaCA, which finds config.ini through this same parametros
        // object.
        PrepararContexto(parametros, Conexion(), Carpeta());
        // Trusted by default. Only the untrusted-certificate case turns it off, and the failure
        // test sets it again before every case.
        ConfiarEnLaCA(true);
    }

    // The test CA in config.ini, or none (the system's store only).
    void ConfiarEnLaCA(bool confiar)
    {
        // A sender created after this reads the CA path (CORVENA_PRUEBAS_SMTP_CA) from this file,
        // or falls back to the system store when the key is absent.
        QSettings ini(parametros.RutaConfigIni(), QSettings::IniFormat);
        if (confiar)
            ini.setValue(QStringLiteral("CONFIG/CERTIFICADOS_CA_SMTP"), VariableSMTP("CA"));
        else
            ini.remove(QStringLiteral("CONFIG/CERTIFICADOS_CA_SMTP"));
        // Writes to disk now rather than when the object is destroyed, so the run that follows
        // already sees the change.
        ini.sync();
    }

    // Both accounts use the same server and credentials. They differ only in port and Seguridad:
    // PUERTO with STARTTLS, PUERTO_PLANO with no encryption.
    DatosCuenta CuentaTLS() const
    {
        return {VariableSMTP("SERVIDOR"), VariableSMTP("PUERTO").toInt(), 1, VariableSMTP("USUARIO"), VariableSMTP("PASSWORD")};
    }
    DatosCuenta CuentaPlana() const
    {
        return {VariableSMTP("SERVIDOR"), VariableSMTP("PUERTO_PLANO").toInt(), 0, VariableSMTP("USUARIO"),
                VariableSMTP("PASSWORD")};
    }

    // The only active account; its id.
    int NuevaCuenta(const DatosCuenta &d)
    {
        TQorQuery q(Conexion());
        // Loops add one account per case; clearing activa first keeps exactly one active account
        // at a time.
        q.EjecutarConsulta(QStringLiteral("UPDATE cuentas_correo SET activa = 0"));
        // The password is stored encrypted with kClaveCifradoPasswords. The failure test later
        // checks that no password text appears in the run's errors or in descripcion_error.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO cuentas_correo (descripcion, activa, direccion, seguridad, usuario, "
                                          "password, servidor_smtp, puerto_smtp) VALUES (:d, 1, :dir, :s, :u, :p, :srv, :pto)"),
                           {{QStringLiteral("d"), QStringLiteral("Tienda Peña")},
                            {QStringLiteral("dir"), QStringLiteral("tienda@corvena.es")},
                            {QStringLiteral("s"), d.Seguridad},
                            {QStringLiteral("u"), d.Usuario},
                            {QStringLiteral("p"), CifrarTexto(d.Password, kClaveCifradoPasswords)},
                            {QStringLiteral("srv"), d.Servidor},
                            {QStringLiteral("pto"), d.Puerto}});
        // max(id) is taken as the new row's id. This holds because accounts are only inserted
        // here, one at a time.
        q.EjecutaOpen(QStringLiteral("SELECT max(id) AS id FROM cuentas_correo"));
        return q.FieldByName(QStringLiteral("id")).AsInteger();
    }

    // A queued e-mail of the account: To, Cc and Bcc, two attachments, an
    // HTML or plain body with text Latin-1 lacks. Its id.
    int NuevoCorreo(int cuenta, const QString &asunto, bool textoPlano = false,
                    const QString &para = QStringLiteral("cliente@destino.es"))
    {
        // The body goes in as rich text. Its accented letters and the euro sign are what the
        // delivery test later looks for, as Latin-1 bytes and as an HTML character reference.
        QTextDocument cuerpo;
        cuerpo.setHtml(QStringLiteral("<p>Estimado cliente: le adjuntamos la factura de café. Importe 12 €.</p>"));
        // The source files are rewritten for every e-mail with seeds 3 and 5, so each received
        // attachment can be compared byte for byte with BytesDePrueba of the same seed.
        EscribirFichero(Carpeta() + QStringLiteral("/origen/factura.pdf"), BytesDePrueba(3));
        EscribirFichero(Carpeta() + QStringLiteral("/origen/logo.png"), BytesDePrueba(5));
        TQorGEMail correo(nullptr, &parametros);
        correo.AsignarRichEditor(&cuerpo);
        correo.IRef_Cuenta_Correo.IValor = cuenta;
        correo.SAsunto.SValor = asunto;
        correo.ITexto_Plano.IValor = textoPlano ? 1 : 0;
        // One address of each kind: To with a display name, Cc without one, Bcc with one. All
        // three must reach the envelope, but no Bcc header may appear.
        correo.InsertarDireccionEnvio(kDestinoPara, QStringLiteral("José Núñez"), para);
        correo.InsertarDireccionEnvio(kDestinoCC, QString(), QStringLiteral("copia@destino.es"));
        correo.InsertarDireccionEnvio(kDestinoCCO, QStringLiteral("Oculto"), QStringLiteral("oculto@destino.es"));
        // The first attachment has no content id. The second has logo1, which must come back as
        // "<logo1>" in its received part.
        correo.InsertarAdjunto(Carpeta() + QStringLiteral("/origen/factura.pdf"), QString());
        correo.InsertarAdjunto(Carpeta() + QStringLiteral("/origen/logo.png"), QStringLiteral("logo1"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value; on failure the test carries on with whatever id IId holds.
        EXPECT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();
        return correo.IId.IValor;
    }

    // Queried afresh on each call, so a call made after a later run sees the row as that run left
    // it.
    QVariantMap Fila(int id)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT enviado, error, descripcion_error FROM emails WHERE id = :id"),
                      {{QStringLiteral("id"), id}});
        return {{"enviado", q.FieldByName("enviado").AsInteger()},
                {"error", q.FieldByName("error").AsInteger()},
                {"descripcion_error", q.FieldByName("descripcion_error").AsString()}};
    }

    // One run (and the runs that follow it) to the end.
    QStringList Enviar(TQorGestorCorreosElectronicos &gestor)
    {
        // Starts the run in the background. EsperarInactivo blocks until it and any runs it chains
        // have ended, or until 120 s pass.
        gestor.EnviarRecibirCorreosElectronicos();
        EXPECT_TRUE(gestor.EsperarInactivo(120000));
        // The run's error lines. Tests either look for whole lines in them or search the joined
        // text.
        return gestor.SErrores();
    }

    // The first eight characters of a new UUID. Put in every subject, it lets CorreosRecibidos
    // pick out this case's messages among everything earlier runs left in the server's folder.
    static QString Marca() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

    // The shared context: NuevoCorreo, ConfiarEnLaCA and every gestor the tests build use it.
    TQorParametros parametros;
};

TEST_P(CorreosElectronicos, EntregaPorStartTLSYSinCifrarConCabecerasCuerpoYAdjuntos)
{
    EXIGIR_SERVIDOR_SMTP();
    struct Caso {
        const char *nombre;
        bool tls;
        bool textoPlano;
    };
    // Two cases, each with its own account and mark, so the second never counts the first's
    // message: STARTTLS with an HTML body, and no encryption with a plain-text body.
    for (const Caso &caso : {Caso{"STARTTLS, HTML", true, false}, Caso{"sin cifrar, texto", false, true}}) {
        SCOPED_TRACE(caso.nombre);
        const int cuenta = NuevaCuenta(caso.tls ? CuentaTLS() : CuentaPlana());
        const QString marca = Marca();
        // The subject holds characters outside Latin-1, so it has to travel as a UTF-8 encoded
        // word; asunto_crudo is checked for that form.
        const QString asunto = QStringLiteral("Factura nº 7 — café ✓ ") + marca;
        const int id = NuevoCorreo(cuenta, asunto, caso.textoPlano);

        TQorGestorCorreosElectronicos gestor(nullptr, &parametros);
        // The spies are connected before the run starts, so the first TextoAccion and the last
        // MostrarPanelCorreos are both caught.
        QSignalSpy panel(&gestor, &TQorGestorCorreosElectronicos::MostrarPanelCorreos);
        QSignalSpy texto(&gestor, &TQorGestorCorreosElectronicos::TextoAccion);
        const QStringList errores = Enviar(gestor);
        // A run may report blank lines. Joining and trimming treats those as no error at all.
        EXPECT_TRUE(errores.join(QString()).trimmed().isEmpty()) << errores.join('\n').toStdString();
        EXPECT_EQ(Fila(id).value("enviado").toInt(), 1);
        EXPECT_EQ(Fila(id).value("error").toInt(), 0);
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_EQ(texto.first().first().toString(), QStringLiteral("Enviando tienda@corvena.es"));
        ASSERT_FALSE(panel.isEmpty());
        EXPECT_FALSE(panel.last().first().toBool()); // hidden at the end of a run without errors

        const QList<QJsonObject> recibidos = CorreosRecibidos(marca);
        ASSERT_EQ(recibidos.size(), 1);
        const QJsonObject m = recibidos.first();
        // The server records whether the session used TLS, and this must match the kind of
        // account.
        EXPECT_EQ(m.value("tls").toBool(), caso.tls);
        const QJsonObject c = m.value("cabeceras").toObject();
        EXPECT_EQ(c.value("Subject").toString(), asunto);
        EXPECT_TRUE(m.value("asunto_crudo").toString().contains(QStringLiteral("=?UTF-8?B?")));
        // From joins the account's description and address; Reply-To carries only the address.
        EXPECT_EQ(c.value("From").toString(), QStringLiteral("Tienda Peña <tienda@corvena.es>"));
        EXPECT_EQ(c.value("Reply-To").toString(), QStringLiteral("tienda@corvena.es"));
        EXPECT_EQ(c.value("To").toString(), QStringLiteral("José Núñez <cliente@destino.es>"));
        EXPECT_EQ(c.value("Cc").toString(), QStringLiteral("copia@destino.es"));
        // The Bcc address shows only in the envelope checked below, never as a header.
        EXPECT_TRUE(c.value("Bcc").toString().isEmpty());
        EXPECT_EQ(m.value("mail_from").toString(), QStringLiteral("tienda@corvena.es"));
        QStringList sobre;
        for (const QJsonValue &v : m.value("rcpt_tos").toArray())
            sobre << v.toString();
        // The envelope lists To, then Cc, then Bcc.
        EXPECT_EQ(sobre, (QStringList{"cliente@destino.es", "copia@destino.es", "oculto@destino.es"}));

        const QJsonArray partes = m.value("partes").toArray();
        // The body comes first, then the attachments in the order they were inserted.
        ASSERT_EQ(partes.size(), 3);
        const QJsonObject cuerpo = partes.at(0).toObject();
        EXPECT_EQ(cuerpo.value("tipo").toString(), caso.textoPlano ? QStringLiteral("text/plain") : QStringLiteral("text/html"));
        // Both kinds of body are sent as iso-8859-1. Characters Latin-1 has become single bytes;
        // the euro sign, which it lacks, becomes the HTML reference &#8364;.
        EXPECT_EQ(cuerpo.value("charset").toString(), QStringLiteral("iso-8859-1"));
        const QByteArray bytes = QByteArray::fromBase64(cuerpo.value("base64").toString().toLatin1());
        EXPECT_TRUE(bytes.contains("caf\xe9")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("12 &#8364;")) << bytes.toStdString();
        // An HTML body also declares the charset within its own markup.
        if (!caso.textoPlano)
            EXPECT_TRUE(bytes.contains("charset=\"iso-8859-1\""));
        const QJsonObject factura = partes.at(1).toObject();
        EXPECT_EQ(factura.value("nombre").toString(), QStringLiteral("factura.pdf"));
        EXPECT_EQ(QByteArray::fromBase64(factura.value("base64").toString().toLatin1()), BytesDePrueba(3));
        const QJsonObject logo = partes.at(2).toObject();
        EXPECT_EQ(logo.value("nombre").toString(), QStringLiteral("logo.png"));
        EXPECT_EQ(logo.value("content_id").toString(), QStringLiteral("<logo1>"));
        EXPECT_EQ(QByteArray::fromBase64(logo.value("base64").toString().toLatin1()), BytesDePrueba(5));

        // Sent once: another run has nothing to send.
        Enviar(gestor);
        // The row is now marked as sent, so the second run on the same gestor must deliver nothing
        // more.
        EXPECT_EQ(CorreosRecibidos(marca).size(), 1);
    }
}

TEST_P(CorreosElectronicos, CadaFalloDejaSusTextosYNadaMarcadoComoEnviado)
{
    EXIGIR_SERVIDOR_SMTP();
    // Matched as a whole line of the errors, so it must equal the sender's text character for
    // character.
    const QString conectar = QStringLiteral("Se ha producido un error al intentar conectar al servdor SMTP");
    struct Caso {
        const char *nombre;
        DatosCuenta cuenta;
        bool confiarEnLaCA;
        QString para;
        bool quitarAdjunto;
        QStringList enErrores;   // lines the run's errors must hold
        QString enLaFila;        // start of descripcion_error; empty: the row stays untouched
        QString frase;           // our own sentence, followed by libcurl's text in brackets
    };
    // Variants built from the two real accounts: TLS with a wrong password, STARTTLS asked of the
    // plain port, and a Seguridad of 2.
    DatosCuenta malaClave = CuentaTLS();
    malaClave.Password = QStringLiteral("clave-equivocada-123");
    DatosCuenta tlsContraPlano = CuentaPlana();
    tlsContraPlano.Seguridad = 1;
    DatosCuenta seguridadRara = CuentaTLS();
    seguridadRara.Seguridad = 2;
    // A port of the loopback where nothing listens: the server stopped.
    DatosCuenta parado = CuentaPlana();
    {
        // Listening on an ephemeral port yields a free port. The server closes at the end of the
        // block, leaving a loopback port where nothing listens.
        QTcpServer libre;
        ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
        parado.Servidor = QStringLiteral("127.0.0.1");
        parado.Puerto = libre.serverPort();
    }
    // Only the wrong-password case expects this account line among the errors.
    const QString lineaCuenta = [](const DatosCuenta &d) {
        // Matched as a whole line, so its spacing and wording must be kept exactly as they are.
        return QStringLiteral("Uusario: %1 Servidor:%2:%3").arg(d.Usuario, d.Servidor).arg(d.Puerto);
    }(malaClave);
    // The three secure-connection cases share this start. Only the start is compared, because
    // libcurl's detail after the bracket varies.
    const QString segura = QStringLiteral("Ha fallado la conexión segura con el servidor de correo (");
    // Connection-level failures leave the row untouched. A rejected recipient and a missing
    // attachment fail the e-mail itself, so they mark the row and describe the error there.
    const Caso casos[] = {
        {"contraseña equivocada", malaClave, true, QStringLiteral("a@destino.es"), false, {conectar, lineaCuenta}, QString(),
         QStringLiteral("El servidor de correo rechaza el usuario o la contraseña (")},
        {"certificado sin confianza", CuentaTLS(), false, QStringLiteral("a@destino.es"), false, {conectar}, QString(), segura},
        {"servidor sin STARTTLS", tlsContraPlano, true, QStringLiteral("a@destino.es"), false, {conectar}, QString(), segura},
        {"seguridad desconocida", seguridadRara, true, QStringLiteral("a@destino.es"), false, {conectar}, QString(), QString()},
        {"servidor parado", parado, true, QStringLiteral("a@destino.es"), false, {conectar}, QString(),
         QStringLiteral("No se puede conectar con el servidor de correo (Failed to connect to 127.0.0.1 port %1")
             .arg(parado.Puerto)},
        {"destinatario rechazado", CuentaPlana(), true, QStringLiteral("rechazado@destino.es"), false,
         {QStringLiteral("Se ha producido un error al intentar enviar el correo: ")},
         QStringLiteral("Se ha producido un error al enviar el email: El servidor de correo rechaza un destinatario "
                        "(RCPT failed: "),
         QStringLiteral("El servidor de correo rechaza un destinatario (RCPT failed: ")},
        {"adjunto borrado", CuentaTLS(), true, QStringLiteral("a@destino.es"), true,
         {QStringLiteral("Se ha producido un error al intentar enviar el correo: ")},
         QStringLiteral("No se ha encontrado el fichero adjunto"), QString()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Set on every pass, because the previous case may have removed the key.
        ConfiarEnLaCA(caso.confiarEnLaCA);
        const int cuenta = NuevaCuenta(caso.cuenta);
        const QString marca = Marca();
        const QString asunto = QStringLiteral("Fallo ") + marca;
        const int id = NuevoCorreo(cuenta, asunto, false, caso.para);
        // Deletes the copy in the e-mail's own attachment folder, not the file under origen. The
        // remove must succeed, which shows that saving the e-mail put a copy there.
        if (caso.quitarAdjunto) {
            TQorGEMail correo(nullptr, &parametros);
            correo.CargarRegistro(id);
            ASSERT_TRUE(QFile::remove(correo.SRutaAdjuntos + QStringLiteral("factura.pdf")));
        }

        TQorGestorCorreosElectronicos gestor(nullptr, &parametros);
        // Every case must end with MostrarAvisoErrores last emitted as true.
        QSignalSpy aviso(&gestor, &TQorGestorCorreosElectronicos::MostrarAvisoErrores);
        const QStringList errores = Enviar(gestor);
        for (const QString &linea : caso.enErrores)
            EXPECT_TRUE(errores.contains(linea)) << errores.join('\n').toStdString();
        if (!caso.frase.isEmpty())
            EXPECT_TRUE(errores.join('\n').contains(caso.frase)) << errores.join('\n').toStdString();
        // Neither the wrong password nor the real one may appear in what the user is shown.
        EXPECT_FALSE(errores.join('\n').contains(malaClave.Password));
        EXPECT_FALSE(errores.join('\n').contains(VariableSMTP("PASSWORD")));
        ASSERT_FALSE(aviso.isEmpty());
        EXPECT_TRUE(aviso.last().first().toBool());

        const QVariantMap fila = Fila(id);
        EXPECT_EQ(fila.value("enviado").toInt(), 0);
        EXPECT_TRUE(CorreosRecibidos(marca).isEmpty());
        // An empty enLaFila means the row must keep error at 0. Otherwise error is 1,
        // descripcion_error starts with that text, and the subject appears as a line of its own in
        // the errors.
        if (caso.enLaFila.isEmpty()) {
            EXPECT_EQ(fila.value("error").toInt(), 0);
        } else {
            EXPECT_EQ(fila.value("error").toInt(), 1);
            EXPECT_TRUE(fila.value("descripcion_error").toString().startsWith(caso.enLaFila))
                << fila.value("descripcion_error").toString().toStdString();
            EXPECT_TRUE(errores.contains(asunto));
        }
        EXPECT_FALSE(fila.value("descripcion_error").toString().contains(VariableSMTP("PASSWORD")));
        // Tried again by the next run, never sent.
        Enviar(gestor);
        // The retry fails the same way, so the e-mail is still unsent and the server has still
        // received nothing.
        EXPECT_EQ(Fila(id).value("enviado").toInt(), 0);
        EXPECT_TRUE(CorreosRecibidos(marca).isEmpty());
    }
}

// What the user reads of a failure: our sentence and libcurl's words for
// support; a failure we have no sentence for keeps its own text.
TEST(TextoErrorEnvio, LosFallosComunesSeDicenEnEspanyol)
{
    // CURLE_SEND_ERROR appears twice because the sentence is chosen by the text as well as the
    // code. "RCPT failed" gets the recipient sentence, while a broken pipe keeps libcurl's words
    // unchanged.
    const struct {
        int codigo;
        const char *original;
        const char *texto;
    } casos[] = {
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 2525 after 0 ms: Couldn't connect to server",
         "No se puede conectar con el servidor de correo (Failed to connect "
         "to 127.0.0.1 port 2525 after 0 ms: Couldn't connect to server)"},
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: smtp.tienda.invalid",
         "No se encuentra el servidor de correo (Could not resolve host: smtp.tienda.invalid)"},
        {CURLE_OPERATION_TIMEDOUT, "Connection timed out after 30001 milliseconds",
         "El servidor de correo no responde a tiempo (Connection timed out after 30001 milliseconds)"},
        {CURLE_LOGIN_DENIED, "Authentication failed: 535",
         "El servidor de correo rechaza el usuario o la contraseña (Authentication failed: 535)"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: unable to get local issuer certificate",
         "Ha fallado la conexión segura con el servidor de correo (SSL certificate problem: unable to "
         "get local issuer certificate)"},
        {CURLE_USE_SSL_FAILED, "STARTTLS denied, code 502",
         "Ha fallado la conexión segura con el servidor de correo (STARTTLS denied, code 502)"},
        {CURLE_SSL_CONNECT_ERROR, "OpenSSL SSL_connect: SSL_ERROR_SYSCALL",
         "Ha fallado la conexión segura con el servidor de correo (OpenSSL SSL_connect: "
         "SSL_ERROR_SYSCALL)"},
        {CURLE_SEND_ERROR, "RCPT failed: 550",
         "El servidor de correo rechaza un destinatario (RCPT failed: 550)"},
        // Unknown to us: libcurl's text as it is.
        {CURLE_SEND_ERROR, "Send failure: Broken pipe", "Send failure: Broken pipe"},
        {CURLE_GOT_NOTHING, "Server returned nothing (no headers, no data)", "Server returned nothing (no headers, no data)"},
    };
    // A static call, so no server is needed. The code is streamed into the failure message to show
    // which row broke.
    for (const auto &c : casos)
        EXPECT_EQ(TQorClienteSMTP::TextoErrorEnvio(c.codigo, QString::fromUtf8(c.original)), QString::fromUtf8(c.texto))
            << c.codigo;
}

TEST_P(CorreosElectronicos, UnCorreoRetiradoOEnviadoNoSeEnviaYUnaSegundaLlamadaNoEmpiezaOtraEjecucion)
{
    EXIGIR_SERVIDOR_SMTP();
    const int cuenta = NuevaCuenta(CuentaPlana());
    const QString marca = Marca();
    const int retirado = NuevoCorreo(cuenta, QStringLiteral("Retirado ") + marca);
    const int normal = NuevoCorreo(cuenta, QStringLiteral("Normal ") + marca);
    // Marked as withdrawn after it was saved, so it is already queued when the run starts.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE emails SET eliminado = 1 WHERE id = :id"),
                                           {{QStringLiteral("id"), retirado}});
    TQorGestorCorreosElectronicos gestor(nullptr, &parametros);
    QSignalSpy terminadas(&gestor, &TQorGestorCorreosElectronicos::EjecucionTerminada);
    gestor.EnviarRecibirCorreosElectronicos();
    gestor.EnviarRecibirCorreosElectronicos(); // ignored while the run goes on
    ASSERT_TRUE(gestor.EsperarInactivo(60000));
    // A single EjecucionTerminada shows that the second call did not start another run.
    EXPECT_EQ(terminadas.size(), 1);
    EXPECT_EQ(Fila(retirado).value("enviado").toInt(), 0);
    EXPECT_EQ(Fila(normal).value("enviado").toInt(), 1);
    EXPECT_EQ(CorreosRecibidos(marca).size(), 1);
}

TEST_P(CorreosElectronicos, EntregadoAunqueNoSePuedaGuardarSuFilaQuedaEnviadoYNoSeRepite)
{
    EXIGIR_SERVIDOR_SMTP();
    const int cuenta = NuevaCuenta(CuentaPlana());
    const QString marca = Marca();
    const int id = NuevoCorreo(cuenta, QStringLiteral("Sin guardar ") + marca);
    // The body file's name taken by a folder: the save after the delivery fails.
    TQorGEMail correo(nullptr, &parametros);
    // Loaded to learn the attachment folder and the body file's name, which saving the e-mail
    // chose.
    correo.CargarRegistro(id);
    const QString cuerpo = correo.SRutaAdjuntos + correo.SFichero_Texto.SValor;
    ASSERT_TRUE(QFile::remove(cuerpo));
    // A directory with a file inside now stands where the body file was, so writing the body text
    // after delivery fails.
    ASSERT_TRUE(QDir().mkpath(cuerpo + QStringLiteral("/ocupado")));

    TQorGestorCorreosElectronicos gestor(nullptr, &parametros);
    const QStringList errores = Enviar(gestor);
    // The failed save is reported, yet the delivery stands: one message arrived, the row is marked
    // as sent, and the next run sends nothing more.
    EXPECT_TRUE(errores.join('\n').contains(QStringLiteral("No se ha podido guardar el texto del correo")))
        << errores.join('\n').toStdString();
    EXPECT_EQ(CorreosRecibidos(marca).size(), 1);
    EXPECT_EQ(Fila(id).value("enviado").toInt(), 1);
    Enviar(gestor);
    EXPECT_EQ(CorreosRecibidos(marca).size(), 1);
}

TEST_P(CorreosElectronicos, DosRemitentesSobreUnaCuentaEntreganCadaCorreoUnaVez)
{
    EXIGIR_SERVIDOR_SMTP();
    const int cuenta = NuevaCuenta(CuentaPlana());
    const QString marca = Marca();
    QList<int> ids;
    for (int i = 0; i < 4; ++i)
        ids << NuevoCorreo(cuenta, QStringLiteral("Doble %1 ").arg(i) + marca);

    // Another station: its own context and connection on the same database.
    std::unique_ptr<TQorConnection> otraConexion(NuevaConexion());
    // A second connection to the same database, so the two gestores share their rows and their
    // bloqueos table.
    otraConexion->Open();
    TQorParametros otra;
    PrepararContexto(otra, otraConexion.get(), Carpeta());
    TQorGestorCorreosElectronicos a(nullptr, &parametros);
    TQorGestorCorreosElectronicos b(nullptr, &otra);
    // The pauses stretch both runs so that they overlap in time on the same account.
    for (TQorGestorCorreosElectronicos *g : {&a, &b}) {
        g->PausaEntreCorreosMs = 300;
        g->PausaCuentaOcupadaMs = 500;
    }
    // The first round is started a then b; the second round is started b then a, so either one may
    // be first.
    a.EnviarRecibirCorreosElectronicos();
    b.EnviarRecibirCorreosElectronicos();
    ASSERT_TRUE(a.EsperarInactivo(120000));
    ASSERT_TRUE(b.EsperarInactivo(120000));
    // Queued while nobody was sending: the next run of either sends it once.
    ids << NuevoCorreo(cuenta, QStringLiteral("Doble 4 ") + marca);
    b.EnviarRecibirCorreosElectronicos();
    a.EnviarRecibirCorreosElectronicos();
    ASSERT_TRUE(a.EsperarInactivo(120000));
    ASSERT_TRUE(b.EsperarInactivo(120000));

    const QList<QJsonObject> recibidos = CorreosRecibidos(marca);
    // Matching the count and the number of distinct subjects to the ids shows that each e-mail
    // arrived exactly once and none is missing.
    EXPECT_EQ(recibidos.size(), ids.size());
    QStringList asuntos;
    for (const QJsonObject &m : recibidos)
        asuntos << m.value("cabeceras").toObject().value("Subject").toString();
    asuntos.removeDuplicates();
    EXPECT_EQ(asuntos.size(), ids.size());
    for (int id : ids)
        EXPECT_EQ(Fila(id).value("enviado").toInt(), 1);
}

TEST_P(CorreosElectronicos, DosProcesosSobreUnaCuentaEntreganCadaCorreoUnaVez)
{
    EXIGIR_SERVIDOR_SMTP();
    const int cuenta = NuevaCuenta(CuentaPlana());
    const QString marca = Marca();
    QList<int> ids;
    for (int i = 0; i < 5; ++i)
        ids << NuevoCorreo(cuenta, QStringLiteral("Proceso %1 ").arg(i) + marca);

    // The other station is this program again, running only its helper.
    QProcess otra;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The connection parameters are joined with newlines; the helper splits them back into a
    // parameter list.
    entorno.insert(QStringLiteral("CORVENA_AYUDANTE_CORREOS_CONEXION"), Parametros().join(QLatin1Char('\n')));
    entorno.insert(QStringLiteral("CORVENA_AYUDANTE_CORREOS_CARPETA"), Carpeta());
    otra.setProcessEnvironment(entorno);
    otra.setProcessChannelMode(QProcess::MergedChannels);
    // The same test program, filtered to the disabled helper. gtest runs that test only when
    // --gtest_also_run_disabled_tests is given.
    otra.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=EstacionDeEnvio.DISABLED_Ayudante")});
    ASSERT_TRUE(otra.waitForStarted(30000));
    TQorGestorCorreosElectronicos propia(nullptr, &parametros);
    propia.PausaEntreCorreosMs = 300;
    propia.PausaCuentaOcupadaMs = 500;
    propia.EnviarRecibirCorreosElectronicos();
    // Its own run ends first, then the helper's process is waited for, unless it has already
    // exited.
    ASSERT_TRUE(propia.EsperarInactivo(120000));
    // It may have ended already (its end is seen while this one waits).
    if (otra.state() != QProcess::NotRunning)
        ASSERT_TRUE(otra.waitForFinished(120000));
    ASSERT_EQ(otra.exitStatus(), QProcess::NormalExit);
    const QString salida = QString::fromUtf8(otra.readAll());
    ASSERT_EQ(otra.exitCode(), 0) << salida.toStdString();
    // gtest reports a skipped test as skipped, not passed, so this line proves the helper really
    // sent rather than skipping.
    ASSERT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();

    const QList<QJsonObject> recibidos = CorreosRecibidos(marca);
    EXPECT_EQ(recibidos.size(), ids.size());
    QStringList asuntos;
    for (const QJsonObject &m : recibidos)
        asuntos << m.value("cabeceras").toObject().value("Subject").toString();
    asuntos.removeDuplicates();
    EXPECT_EQ(asuntos.size(), ids.size());
    for (int id : ids)
        EXPECT_EQ(Fila(id).value("enviado").toInt(), 1);
}

// Each TEST_P above runs once for every driver the macro instantiates.
INSTANCIAR_CON_AMBOS_DRIVERS(CorreosElectronicos);

// The second station of the test above, in a process of its own: one run
// (with the runs that follow it) on the database and folder it is given.
TEST(EstacionDeEnvio, DISABLED_Ayudante)
{
    const QString conexionTexto = qEnvironmentVariable("CORVENA_AYUDANTE_CORREOS_CONEXION");
    // Without the variable, running disabled tests by hand skips this test instead of sending from
    // a context with no connection parameters.
    if (conexionTexto.isEmpty())
        GTEST_SKIP() << "solo como segunda estación";
    // A bare connection, not the fixture's, so no schema is created; it uses the tables the parent
    // test made.
    TQorConnection conexion;
    conexion.Params = conexionTexto.split(QLatin1Char('\n'));
    conexion.Open();
    TQorParametros parametros;
    // The same folder the parent passed in, so both stations keep their documents and config.ini
    // in one place.
    PrepararContexto(parametros, &conexion, qEnvironmentVariable("CORVENA_AYUDANTE_CORREOS_CARPETA"));
    TQorGestorCorreosElectronicos gestor(nullptr, &parametros);
    // The same pauses as the parent's gestor, so the two runs overlap.
    gestor.PausaEntreCorreosMs = 300;
    gestor.PausaCuentaOcupadaMs = 500;
    gestor.EnviarRecibirCorreosElectronicos();
    ASSERT_TRUE(gestor.EsperarInactivo(120000));
    // Any error here fails the helper; the parent then sees a non-zero exit code or no passed
    // line.
    EXPECT_TRUE(gestor.SErrores().join(QString()).trimmed().isEmpty()) << gestor.SErrores().join('\n').toStdString();
}

} // namespace
