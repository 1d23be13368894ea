/*
 * Serves the update service's SOAP interface over https on loopback for the updater's tests, with
 * a certificate authority made in a temporary folder. Every request reaches Atender. A GET of the
 * WSDL path returns a WSDL whose address points back at this server. Other GETs serve the bytes
 * set with AsignarArchivo, or a 404. Any other method is a SOAP call routed by its SOAPAction:
 * ActualizacionDisponible is answered from the Version set with AsignarVersion, other operations
 * go to OtrasOperaciones, and the rest get a fault.
 */
#pragma once
// A stand-in of the maker's update service for the updater's tests: https on
// loopback with an authority made for the test, its WSDL, and the answer of
// ActualizacionDisponible that the test sets. It keeps the requests.

#include "QorSoap.h"
#include "ServidorSoapPrueba.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

class TServicioActualizacionPrueba {
public:
    // The fields of one ActualizacionDisponible answer; the defaults make a processed answer that
    // offers an update with two news items and an empty message.
    struct Version {
        bool Procesado = true;
        bool Actualizar = true;
        QString Numero = QStringLiteral("1.180101");
        QStringList Novedades{QStringLiteral("Nuevo listado de ventas"), QStringLiteral("Corrección del IVA")};
        QString Mensaje;
    };

    // carpeta_ is declared before certificados_ and servidor_, so the temporary folder exists when
    // the certificates are written into it; the server is made last, with the certificates ready,
    // and its handler calls back into Atender.
    TServicioActualizacionPrueba()
    {
        certificados_ = CrearCertificadosPrueba(carpeta_.path());
        servidor_ = std::make_unique<TServidorSoapPrueba>([this](const TPeticionPrueba &p) { return Atender(p); },
                                                          &certificados_);
    }

    // False when no authority path came out of the certificate step or the server did not start;
    // fixtures assert it before configuring a client.
    bool Iniciado() const { return !certificados_.Autoridad.isEmpty() && servidor_->Iniciado(); }
    QString Autoridad() const { return certificados_.Autoridad; }
    // The WSDL served at this address names /qtsoft/soap/Iws_qtsoft as the SOAP address, although
    // Atender routes a SOAP call by its SOAPAction and not by its path.
    QString DireccionWSDL() const { return servidor_->Url() + QStringLiteral("/qtsoft/wsdl/Iws_qtsoft"); }
    void AsignarVersion(const Version &v)
    {
        // Held so that RespuestaVersion never copies out a Version that is only partly assigned.
        std::lock_guard<std::mutex> bloqueo(mutex_);
        version_ = v;
    }
    QList<TPeticionPrueba> Peticiones() const { return servidor_->Peticiones(); }
    // The text of an element of the last SOAP request.
    QString UltimoValor(const QString &elemento) const
    {
        const QList<TPeticionPrueba> peticiones = servidor_->Peticiones();
        // Walks the requests newest first and stops at the first that holds the element, so the
        // value comes from the latest request containing it, not necessarily the latest request;
        // empty when none does.
        for (auto it = peticiones.crbegin(); it != peticiones.crend(); ++it) {
            // The element name goes into the pattern unescaped, the text must hold no '<', and the
            // captured text is returned still XML-escaped.
            const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(elemento));
            const auto m = re.match(QString::fromUtf8(it->Cuerpo));
            if (m.hasMatch())
                return m.captured(1);
        }
        return {};
    }

    // Wraps an RPC-encoded body in a SOAP 1.1 envelope that declares the SOAP-ENV, xsd, xsi and
    // SOAP-ENC prefixes every answer here uses.
    static QByteArray Sobre(const QByteArray &cuerpo)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
               "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n" +
               cuerpo + "\n</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }
    // Escapes <, >, & and the double quote, so "A&B" goes out as "A&amp;B".
    static QByteArray Texto(const QString &t) { return t.toHtmlEscaped().toUtf8(); }
    static QByteArray Logico(bool b) { return b ? "true" : "false"; }

    // Answers of other operations, by operation name (tests of the schema
    // and file update add theirs).
    std::function<QByteArray(const QByteArray &operacion, const TPeticionPrueba &)> OtrasOperaciones;
    // Files served by GET, by path ("/descargas/corvena").
    void AsignarArchivo(const QByteArray &ruta, const QByteArray &contenido)
    {
        // Locked because Atender reads archivos_ on each GET; setting a path again replaces its
        // content.
        std::lock_guard<std::mutex> bloqueo(mutex_);
        archivos_[ruta] = contenido;
    }
    QString Url() const { return servidor_->Url(); }

private:
    TRespuestaPrueba Atender(const TPeticionPrueba &p)
    {
        // Checked before the file table, so a file set for the same path can never hide the WSDL.
        if (p.Metodo == "GET" && p.Ruta == "/qtsoft/wsdl/Iws_qtsoft") {
            const QString wsdl = QStringLiteral(
                "<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" name=\"Iws_qtsoftservice\">"
                "<service name=\"Iws_qtsoftservice\"><port name=\"Iws_qtsoftPort\" binding=\"Iws_qtsoftbinding\">"
                "<soap:address location=\"%1/qtsoft/soap/Iws_qtsoft\"/></port></service></definitions>")
                                     .arg(servidor_->Url());
            return {200, "text/xml", wsdl.toUtf8()};
        }
        if (p.Metodo == "GET") {
            std::lock_guard<std::mutex> bloqueo(mutex_);
            if (archivos_.contains(p.Ruta))
                return {200, "application/octet-stream", archivos_.value(p.Ruta)};
            return {404, "text/plain", "no existe"};
        }
        const QByteArray accion = p.Cabeceras.value("soapaction");
        // Keeps the text after '#' and drops the last character, the closing quote: a header value
        // "urn:ws_qtsoftIntf-Iws_qtsoft#GetListaTablas", quotes included, gives GetListaTablas.
        const QByteArray operacion = accion.mid(accion.indexOf('#') + 1).chopped(1);
        if (operacion == "ActualizacionDisponible")
            return {200, "text/xml; charset=utf-8", RespuestaVersion()};
        // An empty body from the callback means the operation is not handled, and the call falls
        // through to the fault.
        if (OtrasOperaciones) {
            const QByteArray cuerpo = OtrasOperaciones(operacion, p);
            if (!cuerpo.isEmpty())
                return {200, "text/xml; charset=utf-8", cuerpo};
        }
        // An operation nobody answers gets HTTP 500 with a Client fault.
        return {500, "text/xml", TQorEscritorSoap::Falta(QStringLiteral("Client"), QStringLiteral("Operación desconocida"))};
    }

    QByteArray RespuestaVersion()
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        QByteArray items;
        for (const QString &n : version_.Novedades)
            items += "<item xsi:type=\"xsd:string\">" + Texto(n) + "</item>";
        // The arrayType count is the number of Novedades, so it always matches the items built
        // above; DatosAct is always sent empty.
        return Sobre("<NS1:ActualizacionDisponibleResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
                     "<return xsi:type=\"NS2:TQorResultadoActualizacionDisponible\" xmlns:NS2=\"urn:uTipos\">"
                     "<Actualizar xsi:type=\"xsd:boolean\">" + Logico(version_.Actualizar) + "</Actualizar>"
                     "<Version xsi:type=\"xsd:string\">" + Texto(version_.Numero) + "</Version>"
                     "<Novedades xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[" +
                     QByteArray::number(version_.Novedades.size()) + "]\">" + items + "</Novedades>"
                     "<DatosAct xsi:type=\"xsd:string\"/>"
                     "<Procesado xsi:type=\"xsd:boolean\">" + Logico(version_.Procesado) + "</Procesado>"
                     "<Mensaje xsi:type=\"xsd:string\">" + Texto(version_.Mensaje) + "</Mensaje>"
                     "</return></NS1:ActualizacionDisponibleResponse>");
    }

    // Declared first, so it is destroyed last, after the server and the certificates that live
    // inside it.
    QTemporaryDir carpeta_;
    TCertificadosPrueba certificados_;
    std::unique_ptr<TServidorSoapPrueba> servidor_;
    // Guards version_ and archivos_ between the test's setters and Atender.
    mutable std::mutex mutex_;
    Version version_;
    QHash<QByteArray, QByteArray> archivos_;
};
