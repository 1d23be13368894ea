/*
 * Answers HTTP requests on loopback from a single background thread. The constructor binds a
 * listening socket to a port the kernel picks and then starts Bucle. Bucle polls the socket and
 * accepts one connection at a time for Atender, which reads one request, has the dispatcher answer
 * it and writes the answer with "Connection: close". The destructor raises parar_ and joins the
 * thread, so the dispatcher must outlive the server.
 */
#include "ServidorHttpPrueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>

TServidorHttpPrueba::TServidorHttpPrueba(const TQorDespachadorServicio &despachador) : despachador_(despachador)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket_ < 0)
        return;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads the chosen one back into
    // dir.
    dir.sin_port = 0;
    socklen_t largo = sizeof dir;
    // If any of bind, listen or getsockname fails, socket_ goes back to -1, so Iniciado() is false
    // and no thread is started.
    if (::bind(socket_, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0 || ::listen(socket_, 16) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&dir), &largo) != 0) {
        ::close(socket_);
        socket_ = -1;
        return;
    }
    puerto_ = ntohs(dir.sin_port);
    hilo_ = std::thread([this] { Bucle(); });
}

TServidorHttpPrueba::~TServidorHttpPrueba()
{
    parar_ = true;
    if (hilo_.joinable())
        hilo_.join();
    if (socket_ >= 0)
        ::close(socket_);
}

void TServidorHttpPrueba::Bucle()
{
    while (!parar_) {
        pollfd p{socket_, POLLIN, 0};
        // A timeout or error loops again so that parar_ is checked at least every 50 ms; accept is
        // reached only when a connection is waiting.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int conexion = ::accept(socket_, nullptr, nullptr);
        if (conexion < 0)
            continue;
        // Connections are served one after another, so a second client waits in the listen backlog
        // of 16.
        Atender(conexion);
        ::close(conexion);
    }
}

void TServidorHttpPrueba::Atender(int conexion)
{
    QByteArray recibido;
    char bloque[65536];
    qsizetype finCabecera = -1;
    qsizetype largoCuerpo = 0;
    while (true) {
        if (finCabecera < 0) {
            finCabecera = recibido.indexOf("\r\n\r\n");
            if (finCabecera >= 0) {
                // Header names match ignoring case, and trimming the value drops the trailing \r;
                // without Content-Length the body length stays 0.
                for (const QByteArray &linea : recibido.left(finCabecera).split('\n'))
                    if (linea.toLower().startsWith("content-length:"))
                        largoCuerpo = linea.mid(15).trimmed().toLongLong();
            }
        }
        // A header block ending at index 196 with Content-Length 500 needs 196 + 4 + 500 = 700
        // bytes before the loop stops.
        if (finCabecera >= 0 && recibido.size() >= finCabecera + 4 + largoCuerpo)
            break;
        const ssize_t n = ::recv(conexion, bloque, sizeof bloque, 0);
        // A peer that closes or fails before the request is complete gets no answer.
        if (n <= 0)
            return;
        recibido.append(bloque, n);
    }

    const QList<QByteArray> lineas = recibido.left(finCabecera).split('\n');
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    TQorPeticionServicio peticion;
    peticion.Metodo = QString::fromLatin1(primera.value(0));
    peticion.Ruta = QString::fromLatin1(primera.value(1));
    for (const QByteArray &linea : lineas)
        if (linea.toLower().startsWith("soapaction:"))
            peticion.AccionSoap = QString::fromUtf8(linea.mid(11).trimmed());
    peticion.Cuerpo = recibido.mid(finCabecera + 4, largoCuerpo);
    peticion.UrlServicio = QString::fromStdString(Url());

    const TQorRespuestaServicio respuesta = despachador_.Atender(peticion);
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(respuesta.Estado) +
                        (respuesta.Estado == 200 ? " OK" : " Error") + "\r\nContent-Type: " + respuesta.TipoContenido +
                        "\r\nContent-Length: " + QByteArray::number(respuesta.Cuerpo.size()) +
                        "\r\nConnection: close\r\n\r\n" + respuesta.Cuerpo;
    for (qsizetype enviado = 0; enviado < salida.size();) {
        // MSG_NOSIGNAL keeps a peer that closed early from raising SIGPIPE, and partial sends
        // resume from enviado.
        const ssize_t n = ::send(conexion, salida.constData() + enviado, salida.size() - enviado, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        enviado += n;
    }
}
