/*
 * Sends mail over SMTP through libcurl's easy interface and keeps one handle open from Conectar to
 * Desconectar, so several messages can go on one connection. Conectar validates the account, sets
 * up the handle in PrepararConexion and proves the login with a NOOP. Enviar builds the envelope,
 * the headers and a MIME body with its attachments, then performs the transfer on that handle.
 * Header values lose their line breaks, and non-ASCII text goes out as UTF-8 base64 encoded words.
 * Each failure becomes an EQorExcepcion carrying a Spanish phrase from TextoErrorEnvio around
 * libcurl's own detail.
 */
#include "QorClienteSMTP.h"

#include "QorExcepcion.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <mutex>

namespace {

// The handle is held untyped, and this casts it back for libcurl calls.
CURL *Curl(void *p) { return static_cast<CURL *>(p); }

// Header values never carry line breaks: they would start headers of their own.
QString SinSaltos(QString texto)
{
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto;
}

bool EsAscii(const QString &texto)
{
    // Control characters, tab included, and anything above '~' count as non-ASCII, so text holding
    // them is sent encoded.
    for (QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// Owns a curl_slist.
struct Lista {
    curl_slist *l = nullptr;
    // curl_slist_free_all does nothing on null, so a list that was never filled needs no check.
    ~Lista() { curl_slist_free_all(l); }
    void Anyadir(const QByteArray &linea) { l = curl_slist_append(l, linea.constData()); }
};

// Owns a curl_mime.
struct Mime {
    curl_mime *m = nullptr;
    // curl_mime_free also frees every part and the part headers whose ownership was handed over.
    ~Mime() { curl_mime_free(m); }
};

QString TextoError(CURLcode codigo, const char *buffer)
{
    // The error buffer holds the server's detail when libcurl wrote one; otherwise the generic
    // text for the code is used.
    const QString detalle = QString::fromUtf8(buffer).trimmed();
    return TQorClienteSMTP::TextoErrorEnvio(codigo, detalle.isEmpty() ? QString::fromUtf8(curl_easy_strerror(codigo)) : detalle);
}

} // namespace

QString TQorClienteSMTP::TextoErrorEnvio(int codigoCurl, const QString &textoOriginal)
{
    QString frase;
    // Given detail D, a listed code returns its phrase followed by " (D)", and an unlisted code
    // returns D unchanged.
    switch (static_cast<CURLcode>(codigoCurl)) {
    case CURLE_COULDNT_CONNECT:
        frase = QStringLiteral("No se puede conectar con el servidor de correo");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        frase = QStringLiteral("No se encuentra el servidor de correo");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        frase = QStringLiteral("El servidor de correo no responde a tiempo");
        break;
    case CURLE_LOGIN_DENIED:
        frase = QStringLiteral("El servidor de correo rechaza el usuario o la contraseña");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        frase = QStringLiteral("Ha fallado la conexión segura con el servidor de correo");
        break;
    case CURLE_SEND_ERROR:
        // The server's refusal of an envelope recipient ends the transfer
        // with this code and that wording; any other send error is the network's.
        if (textoOriginal.startsWith(QLatin1String("RCPT failed")))
            frase = QStringLiteral("El servidor de correo rechaza un destinatario");
        break;
    default: break;
    }
    if (frase.isEmpty())
        return textoOriginal;
    return frase + QStringLiteral(" (") + textoOriginal + QLatin1Char(')');
}

void IniciarCurlGlobal()
{
    static std::once_flag una;
    // curl_global_init must run once per process before any handle is used; call_once ensures this
    // for every client on any thread.
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TQorClienteSMTP::TQorClienteSMTP() { IniciarCurlGlobal(); }

TQorClienteSMTP::~TQorClienteSMTP() { Desconectar(); }

bool TQorClienteSMTP::EsDireccionValida(const QString &direccion)
{
    // The address needs exactly one @ with text on both sides and no whitespace, angle brackets,
    // commas, semicolons or quotes: "a@b" passes, while "a b@c" and "<a@b>" do not.
    static const QRegularExpression forma(QStringLiteral("^[^\\s<>@,;\"]+@[^\\s<>@,;\"]+$"));
    return forma.match(direccion).hasMatch();
}

QByteArray TQorClienteSMTP::CodificarCabecera(const QString &texto)
{
    // Line breaks become spaces before the ASCII test, so they never reach a header in either
    // form.
    const QString limpio = SinSaltos(texto);
    if (EsAscii(limpio))
        return limpio.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 (whole characters), folded one a line.
    QList<QByteArray> palabras;
    QByteArray actual;
    const QList<uint> puntos = limpio.toUcs4();
    for (uint c : puntos) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1).toUtf8();
        // Cutting only at whole code points keeps every UTF-8 sequence inside one word. 45 bytes
        // encode to 60 base64 characters, and the 12-character wrapper brings that to 72, within
        // the 75 an encoded word may take.
        if (actual.size() + bytes.size() > 45) {
            palabras << actual;
            actual.clear();
        }
        actual += bytes;
    }
    if (!actual.isEmpty())
        palabras << actual;
    QByteArray salida;
    for (const QByteArray &p : palabras) {
        // Each later word starts a folded line (CRLF and a space), so a long subject spans several
        // header lines.
        if (!salida.isEmpty())
            salida += "\r\n ";
        salida += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return salida;
}

QByteArray TQorClienteSMTP::Direccion(const TQorDestinatarioSMTP &destinatario)
{
    // The address is trimmed, cleared of line breaks and put between angle brackets.
    const QByteArray direccion = "<" + SinSaltos(destinatario.Direccion.trimmed()).toLatin1() + ">";
    const QString nombre = SinSaltos(destinatario.Nombre).trimmed();
    if (nombre.isEmpty())
        return direccion;
    if (EsAscii(nombre)) {
        QString citado = nombre;
        // Backslashes are escaped before quotes so the backslashes added for quotes are not
        // doubled: a"b becomes "a\"b".
        citado.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return "\"" + citado.toLatin1() + "\" " + direccion;
    }
    // A non-ASCII name goes as encoded words, with the address after them.
    return CodificarCabecera(nombre) + " " + direccion;
}

void TQorClienteSMTP::PrepararConexion()
{
    CURL *c = Curl(curl_);
    // Seguridad 1 means TLS. On port 465 the connection is TLS from the first byte (smtps); on any
    // other port the plain connection is upgraded with STARTTLS, which CURLUSESSL_ALL below then
    // requires.
    const bool tls = cuenta_.Seguridad == 1;
    const bool implicito = tls && cuenta_.Puerto == 465;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicito ? QStringLiteral("smtps") : QStringLiteral("smtp"), cuenta_.Servidor.trimmed())
                               .arg(cuenta_.Puerto)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Only SMTP and SMTPS transfers are allowed on this handle.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server: under 1 byte a second for a minute ends the attempt.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    if (!cuenta_.Usuario.isEmpty()) {
        // libcurl copies string options, so the temporary UTF-8 buffers may go once the call
        // returns.
        curl_easy_setopt(c, CURLOPT_USERNAME, cuenta_.Usuario.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, cuenta_.Password.toUtf8().constData());
    }
    if (tls) {
        // With CURLUSESSL_ALL a server that refuses encryption fails the transfer instead of
        // letting it continue in the clear. TLS 1.2 is the lowest version allowed, and both the
        // certificate chain and the host name are checked.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        // Without a CA file, libcurl's default certificate store is used.
        if (!cuenta_.CertificadosCA.trimmed().isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, cuenta_.CertificadosCA.trimmed().toUtf8().constData());
    } else {
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    }
}

void TQorClienteSMTP::Conectar(const TQorCuentaSMTP &cuenta)
{
    // Any earlier connection is closed first, so a failed call here leaves the client with no
    // connection.
    Desconectar();
    if (cuenta.Seguridad != 0 && cuenta.Seguridad != 1)
        throw EQorExcepcion(QStringLiteral("La cuenta de correo tiene un tipo de seguridad no válido (%1): "
                                           "debe ser 0 (sin cifrar) o 1 (TLS)")
                                .arg(cuenta.Seguridad));
    if (cuenta.Servidor.trimmed().isEmpty() || cuenta.Puerto <= 0)
        throw EQorExcepcion(QStringLiteral("La cuenta de correo no tiene servidor SMTP o puerto"));
    cuenta_ = cuenta;
    curl_ = curl_easy_init();
    // curl_easy_init returns null when it fails.
    if (!curl_)
        throw EQorExcepcion(QStringLiteral("No se ha podido iniciar el cliente SMTP"));
    PrepararConexion();
    // Greeting, EHLO, STARTTLS and AUTH, then a NOOP: the connection stays
    // open for the messages.
    char buffer[CURL_ERROR_SIZE] = {};
    CURL *c = Curl(curl_);
    // The buffer lives on this stack frame, which is why it is detached right after the transfer.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, buffer);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    const CURLcode codigo = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // The NOOP settings are cleared so that later transfers on this handle send a message.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    if (codigo != CURLE_OK) {
        const QString texto = TextoError(codigo, buffer);
        // On failure the handle is freed and curl_ cleared, so Enviar refuses until Conectar
        // succeeds again.
        curl_easy_cleanup(c);
        curl_ = nullptr;
        throw EQorExcepcion(texto);
    }
}

void TQorClienteSMTP::Enviar(const TQorMensajeSMTP &mensaje)
{
    if (!curl_)
        throw EQorExcepcion(QStringLiteral("No hay conexión con el servidor SMTP"));
    CURL *c = Curl(curl_);

    // Bcc recipients join the envelope but get no header below.
    QList<TQorDestinatarioSMTP> todos = mensaje.Para + mensaje.CC + mensaje.CCO;
    if (todos.isEmpty())
        throw EQorExcepcion(QStringLiteral("El correo no tiene destinatarios"));
    if (!EsDireccionValida(mensaje.DeDireccion.trimmed()))
        throw EQorExcepcion(QStringLiteral("La dirección del remitente no es válida: ") + SinSaltos(mensaje.DeDireccion));
    Lista destinatarios;
    // One invalid address refuses the whole message before anything is sent.
    for (const TQorDestinatarioSMTP &d : todos) {
        if (!EsDireccionValida(d.Direccion.trimmed()))
            throw EQorExcepcion(QStringLiteral("La dirección de correo no es válida: ") + SinSaltos(d.Direccion));
        destinatarios.Anyadir("<" + d.Direccion.trimmed().toUtf8() + ">");
    }

    // Headers: Bcc recipients are only in the envelope.
    Lista cabeceras;
    // Qt::RFC2822Date gives the local time with its UTC offset.
    cabeceras.Anyadir("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    cabeceras.Anyadir("From: " + Direccion({mensaje.DeNombre, mensaje.DeDireccion}));
    if (!mensaje.ResponderA.trimmed().isEmpty())
        cabeceras.Anyadir("Reply-To: " + Direccion({QString(), mensaje.ResponderA}));
    const auto lista = [](const QList<TQorDestinatarioSMTP> &ds) {
        QByteArrayList partes;
        for (const TQorDestinatarioSMTP &d : ds)
            partes << Direccion(d);
        // Several addresses are joined by a comma and a folded line each.
        return partes.join(",\r\n ");
    };
    if (!mensaje.Para.isEmpty())
        cabeceras.Anyadir("To: " + lista(mensaje.Para));
    if (!mensaje.CC.isEmpty())
        cabeceras.Anyadir("Cc: " + lista(mensaje.CC));
    cabeceras.Anyadir("Subject: " + CodificarCabecera(mensaje.Asunto));
    // The Message-ID's right side is the text after the @ of the sender's address; when that is
    // empty a fixed name is used.
    const QString dominio = mensaje.DeDireccion.section(QLatin1Char('@'), 1).trimmed();
    cabeceras.Anyadir("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
                      (dominio.isEmpty() ? QByteArray("corvena") : dominio.toLatin1()) + ">");

    Mime mime;
    mime.m = curl_mime_init(c);
    curl_mimepart *texto = curl_mime_addpart(mime.m);
    // curl_mime_data copies the body, and the length is passed explicitly so that bytes after a
    // zero are kept.
    curl_mime_data(texto, mensaje.Cuerpo.constData(), static_cast<size_t>(mensaje.Cuerpo.size()));
    curl_mime_type(texto, mensaje.TipoCuerpo.toLatin1().constData());
    // Quoted-printable keeps the body's 8-bit characters and long lines within what SMTP carries.
    curl_mime_encoder(texto, "quoted-printable");
    for (const TQorAdjuntoSMTP &a : mensaje.Adjuntos) {
        curl_mimepart *parte = curl_mime_addpart(mime.m);
        // When libcurl rejects an attachment's path, the call throws before the transfer, and the
        // Mime guard frees the parts built so far.
        if (curl_mime_filedata(parte, a.Ruta.toLocal8Bit().constData()) != CURLE_OK)
            throw EQorExcepcion(QStringLiteral("No se ha podido leer el fichero adjunto ") + a.Ruta);
        // libcurl writes the file name between quotes in the part's header, so quotes in the name
        // become underscores.
        curl_mime_filename(parte, SinSaltos(a.Nombre).replace(QLatin1Char('"'), QLatin1Char('_')).toUtf8().constData());
        curl_mime_type(parte, "application/octet-stream");
        curl_mime_encoder(parte, "base64");
        if (!a.ContentId.trimmed().isEmpty()) {
            curl_slist *propias = curl_slist_append(nullptr, ("Content-ID: <" + SinSaltos(a.ContentId).trimmed().toLatin1() + ">").constData());
            // Passing 1 hands the list to the part, and it is freed along with the MIME structure.
            curl_mime_headers(parte, propias, 1);
        }
    }

    char buffer[CURL_ERROR_SIZE] = {};
    const QByteArray de = "<" + mensaje.DeDireccion.trimmed().toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, buffer);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.l);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras.l);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.m);
    const CURLcode codigo = curl_easy_perform(c);
    // The options that point at this call's locals (buffer, lists, MIME data) are reset after the
    // transfer, so the handle keeps no pointers to them once the function returns.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    if (codigo != CURLE_OK)
        throw EQorExcepcion(TextoError(codigo, buffer));
}

void TQorClienteSMTP::Desconectar()
{
    // Does nothing when no connection is open, so both the destructor and Conectar can call it.
    if (!curl_)
        return;
    curl_easy_cleanup(Curl(curl_)); // says QUIT on the open connection
    curl_ = nullptr;
}
