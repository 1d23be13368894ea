#pragma once
// A small blocking HTTP/1.1 client for the tests and the benchmark: one
// request per connection ("Connection: close"), on plain POSIX sockets, safe
// to use from several threads at once.

#include <QByteArray>
#include <QList>
#include <QPair>

struct TRespuestaHttp {
    int Estado = 0;        // 0: no answer (refused, cut or timed out)
    QByteArray Cabeceras;  // the header lines as received
    QByteArray Cuerpo;
    QByteArray Cabecera(const QByteArray &nombre) const;
};

struct TUrlHttp {
    QByteArray Servidor;   // a numeric address
    int Puerto = 80;
    QByteArray Ruta;       // begins with '/'
    static TUrlHttp Leer(const QByteArray &url);
};

// Sends the bytes as they are and reads the answer.
TRespuestaHttp EnviarHttp(const TUrlHttp &destino, const QByteArray &peticion, int esperaMs = 30000);

// A request with Host, Content-Length and Connection: close added.
TRespuestaHttp PeticionHttp(const QByteArray &url, const QByteArray &metodo,
                            const QList<QPair<QByteArray, QByteArray>> &cabeceras = {},
                            const QByteArray &cuerpo = {}, int esperaMs = 30000);

// A SOAP call of Iws_corvena: POST with its SOAPAction.
TRespuestaHttp LlamadaSoapHttp(const QByteArray &urlServicio, const QString &operacion, const QByteArray &sobre);
