/*
 * A blocking HTTP/1.1 client on POSIX sockets. TUrlHttp::Leer splits a URL into address, port and
 * path, and PeticionHttp uses it to write the request lines. EnviarHttp connects, sends the
 * request and reads until Content-Length bytes of body have arrived or the server closes.
 * TRespuestaHttp::Cabecera then looks up header values in what was received. Any failure leaves
 * Estado at 0.
 */
#include "ClienteHttpPrueba.h"

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

QByteArray TRespuestaHttp::Cabecera(const QByteArray &nombre) const
{
    for (const QByteArray &linea : Cabeceras.split('\n')) {
        const int dos = linea.indexOf(':');
        // The name is matched case-insensitively and the first match wins; trimmed() also drops
        // the '\r' left by splitting on '\n'.
        if (dos > 0 && linea.left(dos).trimmed().toLower() == nombre.toLower())
            return linea.mid(dos + 1).trimmed();
    }
    return {};
}

TUrlHttp TUrlHttp::Leer(const QByteArray &url)
{
    TUrlHttp u;
    QByteArray resto = url;
    if (resto.startsWith("http://"))
        resto = resto.mid(7);
    const int barra = resto.indexOf('/');
    const QByteArray servidor = barra < 0 ? resto : resto.left(barra);
    u.Ruta = barra < 0 ? QByteArray("/") : resto.mid(barra);
    const int dos = servidor.lastIndexOf(':');
    u.Servidor = dos < 0 ? servidor : servidor.left(dos);
    if (dos >= 0)
        u.Puerto = servidor.mid(dos + 1).toInt();
    return u;
}

namespace {

// Closes the descriptor on every return path of EnviarHttp.
struct Socket {
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool Esperar(int fd, short eventos, int esperaMs)
{
    pollfd p{fd, eventos, 0};
    int r = 0;
    do {
        // A poll cut by a signal is retried; a timeout or an error returns false, and a hang-up
        // counts as ready so the next recv reads 0.
        r = ::poll(&p, 1, esperaMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

} // namespace

TRespuestaHttp EnviarHttp(const TUrlHttp &destino, const QByteArray &peticion, int esperaMs)
{
    TRespuestaHttp respuesta;
    Socket s;
    s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0)
        return respuesta;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<uint16_t>(destino.Puerto));
    // Only a numeric IPv4 address is accepted; a host name returns an empty answer.
    if (::inet_pton(AF_INET, destino.Servidor.constData(), &dir.sin_addr) != 1)
        return respuesta;
    if (::connect(s.fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0)
        return respuesta;
    int uno = 1;
    ::setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);

    // The server may answer and close before the whole request is sent (a
    // refused size): what it answered is still read.
    qsizetype enviado = 0;
    while (enviado < peticion.size()) {
        if (!Esperar(s.fd, POLLOUT, esperaMs))
            break;
        // MSG_NOSIGNAL makes a send on a connection the server has closed fail with an error
        // instead of raising SIGPIPE.
        const ssize_t n = ::send(s.fd, peticion.constData() + enviado, static_cast<size_t>(peticion.size() - enviado),
                                 MSG_NOSIGNAL);
        if (n <= 0)
            break;
        enviado += n;
    }

    QByteArray recibido;
    char bloque[65536];
    qsizetype fin = -1;
    qsizetype longitud = -1;
    for (;;) {
        if (!Esperar(s.fd, POLLIN, esperaMs))
            return respuesta; // timed out
        const ssize_t n = ::recv(s.fd, bloque, sizeof bloque, 0);
        if (n <= 0)
            break;
        recibido.append(bloque, n);
        // The header block ends at the first blank line; it is looked for only until it is found.
        if (fin < 0 && (fin = recibido.indexOf("\r\n\r\n")) >= 0) {
            respuesta.Cabeceras = recibido.left(fin);
            const QByteArray cl = respuesta.Cabecera("Content-Length");
            if (!cl.isEmpty())
                longitud = cl.toLongLong();
        }
        // With "Content-Length: 5" and the blank line found at index 100, reading stops once at
        // least 109 bytes have arrived; without the header it goes on until the server closes.
        if (fin >= 0 && longitud >= 0 && recibido.size() - fin - 4 >= longitud)
            break;
    }
    if (fin < 0)
        return respuesta;
    const QList<QByteArray> primera = recibido.left(recibido.indexOf("\r\n")).split(' ');
    // The status code is the second word of the status line, such as 200 in "HTTP/1.1 200 OK".
    respuesta.Estado = primera.size() > 1 ? primera.at(1).toInt() : 0;
    respuesta.Cuerpo = recibido.mid(fin + 4);
    if (longitud >= 0)
        respuesta.Cuerpo.truncate(longitud);
    return respuesta;
}

TRespuestaHttp PeticionHttp(const QByteArray &url, const QByteArray &metodo,
                            const QList<QPair<QByteArray, QByteArray>> &cabeceras, const QByteArray &cuerpo,
                            int esperaMs)
{
    const TUrlHttp destino = TUrlHttp::Leer(url);
    QByteArray peticion = metodo + ' ' + destino.Ruta + " HTTP/1.1\r\nHost: " + destino.Servidor + ':' +
                          QByteArray::number(destino.Puerto) + "\r\nConnection: close\r\n";
    for (const auto &[nombre, valor] : cabeceras)
        peticion += nombre + ": " + valor + "\r\n";
    // A POST always carries a length, "Content-Length: 0" when the body is empty.
    if (!cuerpo.isEmpty() || metodo == "POST")
        peticion += "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n";
    peticion += "\r\n" + cuerpo;
    return EnviarHttp(destino, peticion, esperaMs);
}

TRespuestaHttp LlamadaSoapHttp(const QByteArray &urlServicio, const QString &operacion, const QByteArray &sobre)
{
    return PeticionHttp(urlServicio + "/soap/Iws_corvena", "POST",
                        {{"Content-Type", "text/xml; charset=utf-8"},
                         {"SOAPAction", "\"urn:ws_corvenaIntf-Iws_corvena#" + operacion.toUtf8() + '"'}},
                        sobre);
}
