#pragma once
// A stand-in for a remote service in the tests: a small HTTP/1.1 server on
// loopback, optionally over TLS, one request per connection, answered on
// its own thread by a function of the test. It keeps every request it got.
// For TLS the test makes its own authority and server certificate with the
// openssl tool (CertificadosPrueba).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct TPeticionPrueba {
    QByteArray Metodo;
    QByteArray Ruta;
    QHash<QByteArray, QByteArray> Cabeceras; // names in lower case
    QByteArray Cuerpo;
};

struct TRespuestaPrueba {
    int Estado = 200;
    QByteArray TipoContenido = "text/xml; charset=utf-8";
    QByteArray Cuerpo;
    bool NoResponder = false; // keep the connection open and silent until the server stops
};

struct TCertificadosPrueba {
    QString Autoridad;   // the authority's certificate (PEM), for the client to trust
    QString Certificado; // the server's, for 127.0.0.1 and localhost
    QString Clave;
};
// Makes a test authority and a server certificate it signs in `carpeta`.
// Empty fields when openssl failed.
TCertificadosPrueba CrearCertificadosPrueba(const QString &carpeta);

class TServidorSoapPrueba {
public:
    using Manejador = std::function<TRespuestaPrueba(const TPeticionPrueba &)>;
    // With certificates the server speaks TLS.
    explicit TServidorSoapPrueba(Manejador manejador, const TCertificadosPrueba *tls = nullptr);
    ~TServidorSoapPrueba();
    TServidorSoapPrueba(const TServidorSoapPrueba &) = delete;
    TServidorSoapPrueba &operator=(const TServidorSoapPrueba &) = delete;

    bool Iniciado() const { return socket_ >= 0; }
    QString Url() const;
    QList<TPeticionPrueba> Peticiones() const;

private:
    void Bucle();
    void Atender(int conexion);

    Manejador manejador_;
    void *contextoTls_ = nullptr; // SSL_CTX
    int socket_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    mutable std::mutex mutex_;
    QList<TPeticionPrueba> peticiones_;
    std::thread hilo_;
};

// A loopback port where nothing listens.
int PuertoSinServidor();

// An XML text in a form where prefixes, attribute order, the whitespace
// between elements and the way a character is written do not matter: one
// line per element "{namespace}name attributes... =text", qualified names in
// xsi:type and SOAP-ENC:arrayType values resolved to "{namespace}name". A
// text that is not well-formed XML gives "XML no valido: ...".
QString CanonizarXml(const QByteArray &xml);
