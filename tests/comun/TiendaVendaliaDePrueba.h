/*
 * Plays the online shop as a SOAP server on loopback. A GET returns a WSDL whose service address
 * is this server's own URL, so a client built from UrlWsdl posts back here. Any other request is
 * parsed as a SOAP envelope, and the operation is the first element inside Body. Its Usuario, plus
 * its Articulo or ImagenArticulo, is read with the program's reader and appended to lists guarded
 * by one mutex. Each answer is a TWsResultado, and the getters return copies taken under that
 * mutex.
 */
#pragma once
// A stand-in of the online shop on loopback: it serves the WSDL, reads each
// request with the program's SOAP reader and keeps what it got (articles,
// pictures sent, pictures deleted). `AceptarArticulos` false makes it refuse
// articles as the shop does ("Procesado" false).

#include "ServidorSoapPrueba.h"
#include "QorSoap.h"
#include "Vendalia.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

class TTiendaVendaliaDePrueba {
public:
    // The server hands each request to Atender through a lambda that holds this object.
    TTiendaVendaliaDePrueba()
        : servidor_(std::make_unique<TServidorSoapPrueba>([this](const TPeticionPrueba &p) { return Atender(p); }))
    {
    }
    bool Iniciada() const { return servidor_->Iniciado(); }
    QString UrlWsdl() const { return servidor_->Url() + QStringLiteral("/server.php?wsdl"); }

    bool AceptarArticulos = true;
    QList<TWsArticulo> Articulos() const { std::lock_guard<std::mutex> b(mutex_); return articulos_; }
    QList<TWsImagenArticulo> Enviadas() const { std::lock_guard<std::mutex> b(mutex_); return enviadas_; }
    QList<TWsImagenArticulo> Borradas() const { std::lock_guard<std::mutex> b(mutex_); return borradas_; }
    QList<TWsUsuario> Usuarios() const { std::lock_guard<std::mutex> b(mutex_); return usuarios_; }

private:
    // Builds the reply envelope: %1 makes the element from the operation (PostArticulo gives
    // PostArticuloResponse), %2 is true or false, and %3 is the description. toLatin1 matches the
    // ISO-8859-1 that the XML declares.
    static QByteArray Respuesta(const QString &operacion, bool procesado, const QString &descripcion)
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:tns=\"urn:vendaliacwsdl\"><SOAP-ENV:Body><ns1:%1Response xmlns:ns1=\"urn:vendaliacwsdl\">"
                              "<return xsi:type=\"tns:TWsResultado\"><Procesado xsi:type=\"xsd:boolean\">%2</Procesado>"
                              "<Descripcion xsi:type=\"xsd:string\">%3</Descripcion></return>"
                              "</ns1:%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>")
            .arg(operacion, procesado ? QStringLiteral("true") : QStringLiteral("false"), descripcion)
            .toLatin1();
    }

    TRespuestaPrueba Atender(const TPeticionPrueba &p)
    {
        if (p.Metodo == "GET") {
            const QString wsdl = QStringLiteral(
                                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                                     "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"urn:vendaliacwsdl\">"
                                     "<service name=\"Vendalia\"><port name=\"VendaliaPort\" binding=\"tns:VendaliaBinding\">"
                                     "<soap:address location=\"%1/server.php\"/></port></service></definitions>")
                                     .arg(servidor_->Url());
            return {200, "text/xml; charset=ISO-8859-1", wsdl.toLatin1()};
        }
        const TQorLimitesSoap limites;
        const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(p.Cuerpo, limites);
        // Node 0 is taken as the envelope and the operation as the first child of its Body; if
        // Body has no children, value(0) yields 0 and the envelope itself stands for the
        // operation.
        const int op = doc[doc.Hijo(0, QStringLiteral("Body"))].Hijos.value(0);
        const QString operacion = doc[op].Nombre;
        TQorLectorSoap lector(doc, limites);
        // Parsing happens before the lock; only the reads into the lists and of AceptarArticulos
        // are held under it.
        std::lock_guard<std::mutex> bloqueo(mutex_);
        TWsUsuario usuario;
        // Usuario is read and kept for every operation, before its kind is looked at.
        lector.LeerHijo(op, "Usuario", usuario);
        usuarios_ << usuario;
        bool procesado = true;
        // Only PostArticulo can be refused, and the article is kept even when AceptarArticulos is
        // false.
        if (operacion == QLatin1String("PostArticulo")) {
            TWsArticulo articulo;
            lector.LeerHijo(op, "Articulo", articulo);
            articulos_ << articulo;
            procesado = AceptarArticulos;
        } else {
            TWsImagenArticulo imagen;
            lector.LeerHijo(op, "ImagenArticulo", imagen);
            (operacion == QLatin1String("PostImagenArticulo") ? enviadas_ : borradas_) << imagen;
        }
        // An accepted request gets an empty description; a refused article gets "Referencia
        // duplicada".
        return {200, "text/xml; charset=ISO-8859-1",
                Respuesta(operacion, procesado, procesado ? QString() : QStringLiteral("Referencia duplicada"))};
    }

    mutable std::mutex mutex_;
    QList<TWsArticulo> articulos_;
    QList<TWsImagenArticulo> enviadas_, borradas_;
    QList<TWsUsuario> usuarios_;
    std::unique_ptr<TServidorSoapPrueba> servidor_;   // last: stops first
};
