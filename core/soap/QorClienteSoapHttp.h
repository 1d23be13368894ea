#pragma once
// The client side of a SOAP service over HTTP(S): the remote-interface
// object that the proxies of remote services (Iws_qtsoft, VendaliaPortType)
// stand on.
//
// Given a WSDL address (AsignarWSDL), the endpoint is the soap:address of
// the named service and port, read from the WSDL once, at the first call;
// given a URL (AsignarURL), that is the endpoint. Certificates are verified
// (the system's store, or the file of trusted authorities in Opciones), and
// an endpoint without TLS is refused when the configured address has it.
// Every wait is bounded (connection, silence, whole call), so a service that
// cannot be reached never holds the program for long.
//
// Llamar never throws: a transport failure, a time-out, an HTTP error, an
// answer that is no SOAP message or a SOAP fault ends the call with false and
// its Spanish text in UltimoError(). The proxies turn that into the
// refusal their callers expect.

#include "QorSoap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <type_traits>

struct TQorOpcionesTransporteHttp {
    int SegundosConexion = 5;      // to connect, TLS handshake included
    int SegundosSinDatos = 15;     // nothing sent or received for so long ends the call
    int SegundosMaximos = 300;     // the whole call (a large picture may take a while)
    QString ArchivoCertificadosCA; // trusted authorities (PEM); empty: the system's store
    qint64 TamanoMaximoRespuesta = 64 * 1024 * 1024;
};

struct TQorRespuestaHttp {
    long Estado = 0;
    QByteArray TipoContenido;
    QByteArray Cuerpo;
};

// One blocking HTTP request (no redirections followed). Throws EQorExcepcion
// with a Spanish text when no answer arrives; any HTTP status is an answer.
TQorRespuestaHttp PeticionHttp(const QUrl &url, const QByteArray *cuerpoPost, const QList<QByteArray> &cabeceras,
                               const TQorOpcionesTransporteHttp &opciones);

// A named part of a call: ParteSoap("GNombreTabla", nombre).
template <class T>
struct TQorParteSoap {
    const char *Nombre;
    const T &Valor;
};
template <class T>
TQorParteSoap<T> ParteSoap(const char *nombre, const T &valor)
{
    return {nombre, valor};
}

// The result of an operation that returns nothing.
struct TQorSinResultado {};

class TQorClienteSoapHttp {
public:
    // The endpoint is read from the WSDL at `direccion`: port `puerto` of
    // service `servicio`.
    void AsignarWSDL(const QString &direccion, const QString &servicio, const QString &puerto);
    void AsignarURL(const QString &url);
    // The endpoint, once known (empty before the first call in the WSDL form).
    QString URL() const { return endpoint_.toString(); }

    TQorEspaciosSoap Espacios;  // the contract's namespaces
    bool Latin1 = false;        // requests in ISO-8859-1 instead of UTF-8
    TQorOpcionesTransporteHttp Opciones;
    TQorLimitesSoap Limites;    // for reading the answers

    // A header entry sent with every call from now on.
    template <class T>
    void EnviarCabecera(const T &cabecera)
    {
        cabecera_ = [cabecera](TQorEscritorSoap &w) { w.EscribirCabecera(cabecera); };
    }

    // The text of the last call's failure; empty after a call that worked.
    const QString &UltimoError() const { return error_; }

    // Sends `operacion` with its parts and reads the answer's return value
    // into *resultado (R = TQorSinResultado: the answer carries none). False
    // on any failure, with the text in UltimoError().
    template <class R, class... P>
    bool Llamar(const QString &operacion, const QString &accionSoap, R *resultado, const TQorParteSoap<P> &...partes)
    {
        try {
            QByteArray peticion;
            {
                TQorEscritorSoap w(&peticion, Espacios, {Latin1, true});
                if (cabecera_)
                    cabecera_(w);
                w.EmpezarPeticion(operacion);
                (w.Escribir(QLatin1String(partes.Nombre), partes.Valor), ...);
                w.TerminarPeticion();
            }
            const TQorDocumentoSoap doc = Enviar(accionSoap, peticion);
            if constexpr (!std::is_same_v<R, TQorSinResultado>) {
                const int nodo = NodoResultado(doc, operacion);
                try {
                    TQorLectorSoap lector(doc, Limites);
                    lector.Leer(nodo, *resultado);
                } catch (const EQorFaltaSoap &f) {
                    throw EQorExcepcion(TextoRespuestaNoValida(f.Message()));
                }
            }
            error_.clear();
            return true;
        } catch (const std::exception &e) {
            error_ = MensajeDeExcepcion(e);
        } catch (...) {
            error_ = QStringLiteral("Error desconocido al llamar al servicio %1").arg(operacion);
        }
        return false;
    }

private:
    // Posts the request and gives the answer's document; throws on any
    // failure, a SOAP fault included.
    TQorDocumentoSoap Enviar(const QString &accionSoap, const QByteArray &peticion);
    void ResolverEndpoint();
    // The element of the return value: the first part of the operation's
    // answer element.
    int NodoResultado(const TQorDocumentoSoap &doc, const QString &operacion) const;
    QString TextoRespuestaNoValida(const QString &detalle) const;

    QUrl configurada_; // the WSDL or the endpoint, as given
    QString servicio_;
    QString puerto_;
    bool usarWSDL_ = false;
    QUrl endpoint_;
    std::function<void(TQorEscritorSoap &)> cabecera_;
    QString error_;
};

// An address for messages: scheme, host, port and path, never user data or
// a query.
QString DireccionVisible(const QUrl &url);
