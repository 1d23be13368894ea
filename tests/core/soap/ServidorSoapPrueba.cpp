/*
 * Provides the helpers for the SOAP client tests. The constructor optionally loads a certificate
 * and key into an OpenSSL context, opens a loopback listening socket on a port the kernel picks,
 * and starts a thread running Bucle. Bucle accepts one connection at a time and hands it to
 * Atender. Atender reads the request up to its Content-Length, stores it under mutex_, passes it
 * to the test's handler and writes back the answer. The destructor raises parar_, joins the thread
 * and releases the socket and the context. Certificates are made by running the openssl command,
 * and CanonizarXml reduces XML to comparable text.
 */
#include "ServidorSoapPrueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// Returns true only when openssl ends within 30 seconds with a normal exit and exit code 0; a
// program that cannot start also gives false, because waitForFinished fails.
bool Openssl(const QString &carpeta, const QStringList &argumentos)
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral("openssl"), argumentos);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// dir is zeroed, so sin_port is 0 and the kernel picks a free port, which getsockname then reads
// back into *puerto. On any failure the socket is closed and -1 is returned, leaving *puerto
// untouched.
int SocketEscucha(int *puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    if (::bind(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&dir), &largo) != 0) {
        ::close(s);
        return -1;
    }
    *puerto = ntohs(dir.sin_port);
    return s;
}

} // namespace

// Runs three openssl steps, each only if the one before succeeded. First a self-signed authority
// with a prime256v1 key, stored unencrypted and valid for 2 days. Then a server key and a signing
// request for CN 127.0.0.1. Then the authority signs that request with the extensions in ext.cnf.
// A failure anywhere, including writing ext.cnf, returns an empty struct, which the tests detect
// through Autoridad.
TCertificadosPrueba CrearCertificadosPrueba(const QString &carpeta)
{
    QDir().mkpath(carpeta);
    const QStringList curva{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(carpeta + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly))
        return {};
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const bool ok =
        Openssl(carpeta, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + curva +
                             QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                         QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                         QStringLiteral("-subj"), QStringLiteral("/CN=Autoridad de pruebas"),
                                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                         QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
        Openssl(carpeta, QStringList{QStringLiteral("req")} + curva +
                             QStringList{QStringLiteral("-keyout"), QStringLiteral("servidor.key"), QStringLiteral("-out"),
                                         QStringLiteral("servidor.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
        Openssl(carpeta, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("servidor.csr"),
                          QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                          QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("servidor.pem"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("ext.cnf")});
    if (!ok)
        return {};
    // The paths are in field order: Autoridad, Certificado, Clave.
    return {carpeta + QStringLiteral("/ca.pem"), carpeta + QStringLiteral("/servidor.pem"),
            carpeta + QStringLiteral("/servidor.key")};
}

// Takes a free port from the kernel and closes the socket at once, so nothing listens on it. The
// result is 0 when no socket could be made.
int PuertoSinServidor()
{
    int puerto = 0;
    const int s = SocketEscucha(&puerto);
    if (s >= 0)
        ::close(s);
    return puerto;
}

// If the certificate or key fails to load, the constructor returns before opening a socket.
// socket_ then stays -1 and Iniciado() is false. The thread starts only after socket_ and puerto_
// are set, because Bucle reads socket_.
TServidorSoapPrueba::TServidorSoapPrueba(Manejador manejador, const TCertificadosPrueba *tls)
    : manejador_(std::move(manejador))
{
    if (tls) {
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_file(ctx, tls->Certificado.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, tls->Clave.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(ctx);
            return;
        }
        // The context is stored as void* and cast back to SSL_CTX* in Atender and in the
        // destructor.
        contextoTls_ = ctx;
    }
    socket_ = SocketEscucha(&puerto_);
    if (socket_ >= 0)
        hilo_ = std::thread([this] { Bucle(); });
}

// parar_ is seen by Bucle within one 50 ms poll, and by a NoResponder wait as well. The thread is
// joined before the listening socket is closed, so it never polls a closed descriptor.
TServidorSoapPrueba::~TServidorSoapPrueba()
{
    parar_ = true;
    if (hilo_.joinable())
        hilo_.join();
    if (socket_ >= 0)
        ::close(socket_);
    SSL_CTX_free(static_cast<SSL_CTX *>(contextoTls_));
}

QString TServidorSoapPrueba::Url() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(contextoTls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(puerto_);
}

// Returns a copy taken under the mutex, since the server thread appends to the list.
QList<TPeticionPrueba> TServidorSoapPrueba::Peticiones() const
{
    std::lock_guard<std::mutex> bloqueo(mutex_);
    return peticiones_;
}

// The 50 ms poll timeout lets the loop check parar_ regularly. Timeouts, poll errors and failed
// accepts simply start another pass. Each connection is served completely and closed before the
// next accept, so requests are handled one at a time in arrival order.
void TServidorSoapPrueba::Bucle()
{
    while (!parar_) {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int conexion = ::accept(socket_, nullptr, nullptr);
        if (conexion < 0)
            continue;
        Atender(conexion);
        ::close(conexion);
    }
}

// If the TLS handshake fails, e.g. because the client rejects the certificate, nothing is read or
// recorded, and Bucle closes the connection.
void TServidorSoapPrueba::Atender(int conexion)
{
    SSL *ssl = nullptr;
    if (contextoTls_) {
        ssl = SSL_new(static_cast<SSL_CTX *>(contextoTls_));
        SSL_set_fd(ssl, conexion);
        if (SSL_accept(ssl) != 1) { // a client that does not trust us leaves here
            ERR_clear_error();
            SSL_free(ssl);
            return;
        }
    }
    // leer and escribir go through SSL when there is a session and through the plain socket
    // otherwise. MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising
    // SIGPIPE.
    const auto leer = [&](char *b, int n) -> int { return ssl ? SSL_read(ssl, b, n) : static_cast<int>(::recv(conexion, b, n, 0)); };
    const auto escribir = [&](const char *b, int n) -> int {
        return ssl ? SSL_write(ssl, b, n) : static_cast<int>(::send(conexion, b, n, MSG_NOSIGNAL));
    };

    QByteArray recibido;
    static char bloque[65536];
    qsizetype finCabecera = -1;
    qsizetype largoCuerpo = 0;
    TPeticionPrueba peticion;
    bool completa = false;
    // Until the blank line is found, the buffer is searched again after each read. The request is
    // complete when it holds the headers, 4 bytes of CRLFCRLF and the body: with the header end at
    // 100 and a length of 50, that is 154 bytes. If the peer closes first or a read fails, nothing
    // is recorded and no answer is written.
    while (!completa) {
        if (finCabecera < 0) {
            finCabecera = recibido.indexOf("\r\n\r\n");
            if (finCabecera >= 0) {
                const QList<QByteArray> lineas = recibido.left(finCabecera).split('\n');
                // The request line is split on spaces into method and path; trimmed removes the
                // trailing '\r' left by splitting on '\n'.
                const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
                peticion.Metodo = primera.value(0);
                peticion.Ruta = primera.value(1);
                for (qsizetype i = 1; i < lineas.size(); ++i) {
                    const qsizetype dos = lineas[i].indexOf(':');
                    if (dos > 0)
                        peticion.Cabeceras.insert(lineas[i].left(dos).trimmed().toLower(), lineas[i].mid(dos + 1).trimmed());
                }
                // A missing or non-numeric Content-Length gives 0, so such a request is complete
                // as soon as its headers are.
                largoCuerpo = peticion.Cabeceras.value("content-length").toLongLong();
            }
        }
        if (finCabecera >= 0 && recibido.size() >= finCabecera + 4 + largoCuerpo) {
            completa = true;
            break;
        }
        const int n = leer(bloque, sizeof bloque);
        if (n <= 0)
            break;
        recibido.append(bloque, n);
    }
    if (completa) {
        // Only the declared number of body bytes is kept; anything sent after them is ignored.
        peticion.Cuerpo = recibido.mid(finCabecera + 4, largoCuerpo);
        {
            std::lock_guard<std::mutex> bloqueo(mutex_);
            peticiones_.append(peticion);
        }
        const TRespuestaPrueba r = manejador_(peticion);
        // The connection is held open and silent, with poll on no descriptors serving as a 50 ms
        // sleep, until the destructor raises parar_. No other connection is served meanwhile.
        if (r.NoResponder) {
            while (!parar_)
                ::poll(nullptr, 0, 50);
        } else {
            // The reason text is " OK" only for status 200 and " Error" for any other.
            // Content-Length and Connection: close tell the client where the answer ends.
            const QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.Estado) + (r.Estado == 200 ? " OK" : " Error") +
                                      "\r\nContent-Type: " + r.TipoContenido + "\r\nContent-Length: " +
                                      QByteArray::number(r.Cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + r.Cuerpo;
            // Writes at most 1 MiB (1 << 20 bytes) per call and stops early if a write fails.
            for (qsizetype enviado = 0; enviado < salida.size();) {
                const int n = escribir(salida.constData() + enviado, static_cast<int>(qMin<qsizetype>(salida.size() - enviado, 1 << 20)));
                if (n <= 0)
                    break;
                enviado += n;
            }
        }
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
}

// Writes one line per element, indented two spaces per level, in the form {namespace}name,
// followed by its sorted attributes as {namespace}name=value. An element's text is added as "
// =text".
QString CanonizarXml(const QByteArray &xml)
{
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    const QString enc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
    QXmlStreamReader r(xml);
    QStringList lineas;
    int profundidad = 0;
    QString texto;
    // Resolves a prefix using only the declarations made on the current element. An unknown prefix
    // gives "{?prefix}name", and a name without a prefix is returned unchanged.
    const auto resolver = [&](const QString &qname) {
        const qsizetype dos = qname.indexOf(QLatin1Char(':'));
        if (dos < 0)
            return qname;
        const QString prefijo = qname.left(dos);
        for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
            if (d.prefix() == prefijo)
                return QLatin1Char('{') + d.namespaceUri().toString() + QLatin1Char('}') + qname.mid(dos + 1);
        return QStringLiteral("{?%1}").arg(prefijo) + qname.mid(dos + 1);
    };
    // Declarations in scope, innermost last.
    QList<QList<QXmlStreamNamespaceDeclaration>> ambitos;
    // Searches the stack of declarations from the innermost element outward, and falls back to
    // resolver when nothing matches.
    const auto resolverEnAmbito = [&](const QString &qname) {
        const qsizetype dos = qname.indexOf(QLatin1Char(':'));
        if (dos < 0)
            return qname;
        const QString prefijo = qname.left(dos);
        for (auto a = ambitos.crbegin(); a != ambitos.crend(); ++a)
            for (const QXmlStreamNamespaceDeclaration &d : *a)
                if (d.prefix() == prefijo)
                    return QLatin1Char('{') + d.namespaceUri().toString() + QLatin1Char('}') + qname.mid(dos + 1);
        return resolver(qname);
    };
    // Adds the text gathered since the last element boundary to the line written last, then clears
    // it. Text that comes before any element has no line to go on and is dropped.
    const auto volcarTexto = [&] {
        if (!texto.isEmpty() && !lineas.isEmpty())
            lineas.last() += QStringLiteral(" =") + texto;
        texto.clear();
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            volcarTexto();
            QList<QXmlStreamNamespaceDeclaration> decl;
            for (const auto &d : r.namespaceDeclarations())
                decl.append(d);
            // One entry per open element, pushed here and removed at EndElement, so the stack
            // depth always equals profundidad.
            ambitos.append(decl);
            QStringList atributos;
            for (const QXmlStreamAttribute &a : r.attributes()) {
                QString valor = a.value().toString();
                // Only xsi:type and SOAP-ENC:arrayType values are resolved. For example, "a:T"
                // with a bound to urn:1 becomes "{urn:1}T", and "xsd:string[2]" keeps its "[2]"
                // after the resolved name. Other values stay as written.
                if ((a.namespaceUri() == xsi && a.name() == QLatin1String("type")) ||
                    (a.namespaceUri() == enc && a.name() == QLatin1String("arrayType")))
                    valor = resolverEnAmbito(valor);
                atributos << QStringLiteral("{%1}%2=%3").arg(a.namespaceUri().toString(), a.name().toString(), valor);
            }
            atributos.sort();
            lineas << QString(profundidad * 2, QLatin1Char(' ')) + QStringLiteral("{%1}%2").arg(r.namespaceUri().toString(), r.name().toString()) +
                          (atributos.isEmpty() ? QString() : QLatin1Char(' ') + atributos.join(QLatin1Char(' ')));
            ++profundidad;
            break;
        }
        case QXmlStreamReader::EndElement:
            volcarTexto();
            --profundidad;
            ambitos.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Runs that are only whitespace are dropped. Character references arrive already
            // resolved, so "t&#233;" and "té" give the same text.
            if (!r.isWhitespace())
                texto += r.text();
            break;
        default:
            break;
        }
    }
    // The reader stops at its first error; the lines built so far are discarded and the error text
    // is returned.
    if (r.hasError())
        return QStringLiteral("XML no valido: ") + r.errorString();
    return lineas.join(QLatin1Char('\n'));
}
