/*
 * Routes one HTTP request for the hosted service. A POST under "soap" is parsed, matched to an
 * operation of the shared contract and run on a service object that FabricaServicio makes for that
 * call. A path under "wsdl" returns a WSDL generated from the same contract, and an empty path
 * returns an HTML list of the operations. SOAP faults come back with their own code. Any other
 * exception is logged through the configuration and answered with a generic Server fault. The
 * constructor also does process-wide setup the first time it runs.
 */
#include "QorDespachadorServicio.h"

#include "QorContratoServicio.h"
#include "QorImagenes.h"
#include "QorServiciosImpresos.h"
#include "ws_corvenaImpl.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <QXmlStreamWriter>

namespace {

const QByteArray kTipoXml = QByteArrayLiteral("text/xml; charset=utf-8");
const QString kNsWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kNsWsdlSoap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString kNsTransporteHttp = QStringLiteral("http://schemas.xmlsoap.org/soap/http");
// The description's own namespace: fixed, it names nothing on the wire.
const QString kNsDescripcion = QStringLiteral("http://tempuri.org/");

// Every fault in this file is answered with HTTP status 500 and the XML content type, either
// through here or through the same TQorEscritorSoap::Falta call.
TQorRespuestaServicio Falta(const QString &codigo, const QString &mensaje)
{
    return {500, kTipoXml, TQorEscritorSoap::Falta(codigo, mensaje)};
}

QString UrlBase(const QString &url)
{
    QString base = url.trimmed().isEmpty() ? QStringLiteral("http://localhost") : url.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// SOAPAction may arrive quoted or not: "\"urn:x#Op\"" and "urn:x#Op" both give urn:x#Op. A lone
// quote character is left unchanged because stripping needs at least two characters.
QString SinComillas(QString texto)
{
    texto = texto.trimmed();
    if (texto.size() >= 2 && texto.startsWith(QLatin1Char('"')) && texto.endsWith(QLatin1Char('"')))
        texto = texto.mid(1, texto.size() - 2);
    return texto.trimmed();
}

} // namespace

TQorDespachadorServicio::TQorDespachadorServicio(TQorConfiguracionServicio configuracion)
    : config_(std::move(configuracion))
{
    // FabricaServicio is a public member, so a host can replace this default Tws_corvena factory
    // after construction.
    FabricaServicio = [](const TQorConfiguracionServicio &c) { return std::make_unique<Tws_corvena>(c); };
    ContratoServicio(); // built once, before any thread reads it
    // Documents and lists print on the server too. Registered once per
    // process: a host may make a dispatcher for each request, on many threads.
    static const bool impresosRegistrados = (RegistrarServiciosImpresos(), true);
    (void)impresosRegistrados;
    // Every call opens its own SQLite connections, which parse the schema:
    // with SQLite's memory statistics on, each of their allocations takes one
    // process-wide lock, and concurrent calls queue on it. Only possible
    // before SQLite's first use in the process (a host's start-up); later it
    // changes nothing.
    static const bool sinEstadisticas = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
    (void)sinEstadisticas;
    // Qt decodes no picture larger than the program admits, whatever reads it.
    LimitarMemoriaDeImagenes();
}

// Leading slashes are stripped and prefixes are compared case-insensitively, so
// "/SOAP/Iws_corvena" and "soapx" both reach AtenderSoap. Anything after the prefix is ignored,
// and a SOAP path called with any method other than POST gets a Client fault.
TQorRespuestaServicio TQorDespachadorServicio::Atender(TQorPeticionServicio peticion) const
{
    QString ruta = peticion.Ruta;
    while (ruta.startsWith(QLatin1Char('/')))
        ruta.remove(0, 1);
    if (ruta.startsWith(QLatin1String("soap"), Qt::CaseInsensitive)) {
        if (peticion.Metodo.compare(QLatin1String("POST"), Qt::CaseInsensitive) != 0)
            return Falta(QStringLiteral("Client"), QStringLiteral("Las llamadas SOAP se envían con POST"));
        return AtenderSoap(peticion.AccionSoap, std::move(peticion.Cuerpo));
    }
    if (ruta.startsWith(QLatin1String("wsdl"), Qt::CaseInsensitive))
        return {200, kTipoXml, WSDL(peticion.UrlServicio)};
    // Because slashes were stripped first, "/" also counts as empty and shows the page. Any other
    // unmatched path gets a plain-text 404.
    if (ruta.isEmpty())
        return {200, QByteArrayLiteral("text/html; charset=utf-8"), PaginaServicio(peticion.UrlServicio)};
    return {404, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArrayLiteral("No encontrado\n")};
}

// Checks run in a fixed order, each throwing a Client (or VersionMismatch) fault. The body is
// parsed within the limits, the root must be Envelope in the SOAP 1.1 namespace, and a Body must
// exist. Then an operation element must exist and be known, and the SOAPAction must fit it. Only
// after all of these are the header read and a service object made.
TQorRespuestaServicio TQorDespachadorServicio::AtenderSoap(const QString &accionSoap, QByteArray cuerpo) const
{
    const TQorContratoServicio &contrato = ContratoServicio();
    try {
        const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(cuerpo, config_.Limites);
        // Emptying the moved-in buffer frees the raw body, which can be up to the request limit,
        // for the rest of the call.
        cuerpo = QByteArray(); // the tree holds what the call reads
        const auto &raiz = doc[0];
        if (raiz.Nombre != QLatin1String("Envelope"))
            throw EQorFaltaSoap(QStringLiteral("Client"), QStringLiteral("La petición no es un sobre SOAP"));
        if (raiz.Espacio != kNsSoapEnvelope)
            throw EQorFaltaSoap(QStringLiteral("VersionMismatch"), QStringLiteral("Solo se admite SOAP 1.1"));
        const int cuerpoSoap = doc.Hijo(0, QStringLiteral("Body"));
        if (cuerpoSoap < 0)
            throw EQorFaltaSoap(QStringLiteral("Client"), QStringLiteral("El sobre SOAP no tiene cuerpo"));

        // The operation is the body's first element that is not a
        // multi-reference value.
        int nodoOperacion = -1;
        // Children carrying an Id are skipped. For example, in a Body holding <x id="r1"/>
        // followed by <GetArticulo>, GetArticulo is the operation.
        for (int hijo : doc[cuerpoSoap].Hijos)
            if (doc[hijo].Id.isEmpty()) {
                nodoOperacion = hijo;
                break;
            }
        if (nodoOperacion < 0)
            throw EQorFaltaSoap(QStringLiteral("Client"), QStringLiteral("El cuerpo SOAP no contiene ninguna operación"));
        const TQorOperacionSoap *op = contrato.Buscar(doc[nodoOperacion].Nombre);
        // The unknown name is echoed cut to 80 characters, as the SOAPAction below is cut to 120,
        // so the fault stays short whatever the client sent.
        if (!op)
            throw EQorFaltaSoap(QStringLiteral("Client"),
                                QStringLiteral("Operación desconocida: ") + doc[nodoOperacion].Nombre.left(80));
        const QString accion = SinComillas(accionSoap);
        // An empty SOAPAction is accepted, and so are the bare interface namespace and the exact
        // per-operation action (kNsInterfazServicio + "#GetArticulo" for GetArticulo). Any other
        // value is refused even when the body's operation is known.
        if (!accion.isEmpty() && accion != kNsInterfazServicio && accion != TQorContratoServicio::AccionSoap(op->Nombre))
            throw EQorFaltaSoap(QStringLiteral("Client"), QStringLiteral("SOAPAction no corresponde a la operación: ") +
                                                              accion.left(120));

        TQorLectorSoap lector(doc, config_.Limites);
        std::optional<TQorDatosLogIn> cabecera;
        const int cabeceraSoap = doc.Hijo(0, QStringLiteral("Header"));
        // Without a Header element, cabecera stays an empty optional and is handed to the service
        // that way.
        if (cabeceraSoap >= 0)
            lector.LeerHijo(cabeceraSoap, "TQorDatosLogIn", cabecera);

        // A new service object is made for each call and destroyed when this function returns. The
        // dispatcher itself keeps no per-request state.
        std::unique_ptr<Iws_corvena> servicio = FabricaServicio(config_);
        servicio->AsignarCabeceraLogin(std::move(cabecera));
        QByteArray salida;
        // The answer declares the interface and types namespaces, the same two that the WSDL
        // binding names for the body and the header.
        TQorEscritorSoap escritor(&salida, {kNsInterfazServicio, kNsTiposServicio});
        op->Invocar(*servicio, lector, nodoOperacion, escritor);
        return {200, kTipoXml, salida};
    } catch (const EQorFaltaSoap &f) {
        // EQorFaltaSoap, whether raised by parsing, by validation or by the operation, reaches the
        // client with its own code and message.
        return Falta(f.Codigo(), f.Message());
    } catch (const std::exception &e) {
        // Any other exception is written to the log in full, while the client gets only the
        // generic Server fault below.
        config_.Anotar(QStringLiteral("Error en una llamada SOAP: ") + MensajeDeExcepcion(e));
    } catch (...) {
        config_.Anotar(QStringLiteral("Error desconocido en una llamada SOAP"));
    }
    return Falta(QStringLiteral("Server"),
                 QStringLiteral("Se ha producido un error en el servidor; el detalle está en el registro del servidor."));
}

TQorRespuestaServicio TQorDespachadorServicio::RespuestaPeticionExcesiva() const
{
    // 500, as every SOAP 1.1 fault: a client reads the fault's text from it
    // (another status would reach its user as a bare HTTP error).
    return {500, kTipoXml,
            TQorEscritorSoap::Falta(QStringLiteral("Client"),
                                    QStringLiteral("La petición supera el tamaño máximo de %1 bytes")
                                        .arg(config_.Limites.TamanoMaximoPeticion))};
}

// completeBaseName drops only the last suffix: "/usr/lib/mod.v2.so" gives "mod.v2-handler".
QString TQorDespachadorServicio::NombreManejador(const QString &archivoModulo)
{
    return QFileInfo(archivoModulo).completeBaseName().toLower() + QStringLiteral("-handler");
}

// ----------------------------------------------------------------- WSDL ---

QByteArray TQorDespachadorServicio::WSDL(const QString &urlServicio) const
{
    // Generated from the contract on every request, in the WSDL 1.1 order: types, messages,
    // portType, binding, service. References between parts use the svc: prefix for the
    // description's own messages, port type and binding, and the tns: prefix for the types.
    const TQorContratoServicio &contrato = ContratoServicio();
    QByteArray salida;
    QXmlStreamWriter w(&salida);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDefaultNamespace(kNsWsdl);
    w.writeNamespace(kNsXsd, QStringLiteral("xsd"));
    w.writeNamespace(kNsWsdlSoap, QStringLiteral("soap"));
    w.writeNamespace(kNsSoapCodificacion, QStringLiteral("soapenc"));
    w.writeNamespace(kNsDescripcion, QStringLiteral("svc"));
    w.writeNamespace(kNsTiposServicio, QStringLiteral("tns"));
    w.writeStartElement(kNsWsdl, QStringLiteral("definitions"));
    w.writeAttribute(QStringLiteral("name"), contrato.Interfaz + QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kNsDescripcion);

    // Types of "urn:utipos", from the contract's type table.
    w.writeStartElement(kNsWsdl, QStringLiteral("types"));
    w.writeStartElement(kNsXsd, QStringLiteral("schema"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kNsTiposServicio);
    w.writeEmptyElement(kNsXsd, QStringLiteral("import"));
    w.writeAttribute(QStringLiteral("namespace"), kNsSoapCodificacion);
    for (const TQorTipoTablaSoap &tipo : contrato.Tipos.Tipos()) {
        w.writeStartElement(kNsXsd, QStringLiteral("complexType"));
        w.writeAttribute(QStringLiteral("name"), tipo.Nombre);
        // A list type becomes a SOAP-encoded array: a restriction of soapenc:Array whose arrayType
        // attribute, in the WSDL namespace, names the element type, e.g. tns:X[] for element type
        // X.
        if (tipo.EsLista) {
            w.writeStartElement(kNsXsd, QStringLiteral("complexContent"));
            w.writeStartElement(kNsXsd, QStringLiteral("restriction"));
            w.writeAttribute(QStringLiteral("base"), QStringLiteral("soapenc:Array"));
            w.writeEmptyElement(kNsXsd, QStringLiteral("attribute"));
            w.writeAttribute(QStringLiteral("ref"), QStringLiteral("soapenc:arrayType"));
            w.writeAttribute(kNsWsdl, QStringLiteral("arrayType"), QStringLiteral("tns:") + tipo.TipoElemento + QStringLiteral("[]"));
            w.writeEndElement();
            w.writeEndElement();
        } else {
            w.writeStartElement(kNsXsd, QStringLiteral("sequence"));
            for (const TQorCampoTablaSoap &campo : tipo.Campos) {
                w.writeEmptyElement(kNsXsd, QStringLiteral("element"));
                w.writeAttribute(QStringLiteral("name"), campo.Nombre);
                w.writeAttribute(QStringLiteral("type"), campo.Tipo);
                // Fields of the service's own types (tns:) and dates are marked nillable, so they
                // may travel as nil. Fields whose type is another xsd scalar or string are not.
                if (campo.Tipo.startsWith(QLatin1String("tns:")) || campo.Tipo == QLatin1String("xsd:dateTime"))
                    w.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // schema
    w.writeEndElement(); // types

    // Messages.
    for (int i = 0; i < contrato.Operaciones.size(); ++i) {
        const TQorOperacionSoap &op = contrato.Operaciones.at(i);
        w.writeStartElement(kNsWsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), op.Nombre + QString::number(i) + QStringLiteral("Request"));
        for (const TQorParametroOperacionSoap &p : op.Parametros) {
            w.writeEmptyElement(kNsWsdl, QStringLiteral("part"));
            w.writeAttribute(QStringLiteral("name"), p.Nombre);
            w.writeAttribute(QStringLiteral("type"), p.Tipo);
        }
        w.writeEndElement();
        w.writeStartElement(kNsWsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), op.Nombre + QString::number(i) + QStringLiteral("Response"));
        w.writeEmptyElement(kNsWsdl, QStringLiteral("part"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("return"));
        w.writeAttribute(QStringLiteral("type"), op.TipoResultado);
        w.writeEndElement();
    }
    // One extra message carries the login header as a single part, named and typed after the
    // contract's Cabecera. Each input's soap:header below refers to it.
    w.writeStartElement(kNsWsdl, QStringLiteral("message"));
    w.writeAttribute(QStringLiteral("name"), contrato.Cabecera);
    w.writeEmptyElement(kNsWsdl, QStringLiteral("part"));
    w.writeAttribute(QStringLiteral("name"), contrato.Cabecera);
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:") + contrato.Cabecera);
    w.writeEndElement();

    // Port type.
    w.writeStartElement(kNsWsdl, QStringLiteral("portType"));
    w.writeAttribute(QStringLiteral("name"), contrato.Interfaz);
    for (int i = 0; i < contrato.Operaciones.size(); ++i) {
        const TQorOperacionSoap &op = contrato.Operaciones.at(i);
        w.writeStartElement(kNsWsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), op.Nombre);
        w.writeEmptyElement(kNsWsdl, QStringLiteral("input"));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("svc:") + op.Nombre + QString::number(i) + QStringLiteral("Request"));
        w.writeEmptyElement(kNsWsdl, QStringLiteral("output"));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("svc:") + op.Nombre + QString::number(i) + QStringLiteral("Response"));
        w.writeEndElement();
    }
    w.writeEndElement();

    // Binding: RPC, section-5 encoding, the login header on every operation.
    const auto cuerpoCodificado = [&](const QString &espacio) {
        w.writeEmptyElement(kNsWsdlSoap, QStringLiteral("body"));
        w.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
        w.writeAttribute(QStringLiteral("encodingStyle"), kNsSoapCodificacion);
        w.writeAttribute(QStringLiteral("namespace"), espacio);
    };
    w.writeStartElement(kNsWsdl, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("name"), contrato.Interfaz + QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("svc:") + contrato.Interfaz);
    w.writeEmptyElement(kNsWsdlSoap, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
    w.writeAttribute(QStringLiteral("transport"), kNsTransporteHttp);
    // Each soapAction is the string AccionSoap builds, the same one AtenderSoap compares against.
    // Input and output both use an encoded body in the interface namespace, and only the input
    // also declares the login header.
    for (const TQorOperacionSoap &op : contrato.Operaciones) {
        w.writeStartElement(kNsWsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), op.Nombre);
        w.writeEmptyElement(kNsWsdlSoap, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("soapAction"), TQorContratoServicio::AccionSoap(op.Nombre));
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
        for (const QString &sentido : {QStringLiteral("input"), QStringLiteral("output")}) {
            w.writeStartElement(kNsWsdl, sentido);
            cuerpoCodificado(kNsInterfazServicio);
            if (sentido == QLatin1String("input")) {
                w.writeEmptyElement(kNsWsdlSoap, QStringLiteral("header"));
                w.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
                w.writeAttribute(QStringLiteral("encodingStyle"), kNsSoapCodificacion);
                w.writeAttribute(QStringLiteral("namespace"), kNsTiposServicio);
                w.writeAttribute(QStringLiteral("message"), QStringLiteral("svc:") + contrato.Cabecera);
                w.writeAttribute(QStringLiteral("part"), contrato.Cabecera);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(kNsWsdl, QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("name"), contrato.Interfaz + QStringLiteral("service"));
    w.writeStartElement(kNsWsdl, QStringLiteral("port"));
    w.writeAttribute(QStringLiteral("name"), contrato.Interfaz + QStringLiteral("Port"));
    w.writeAttribute(QStringLiteral("binding"), QStringLiteral("svc:") + contrato.Interfaz + QStringLiteral("binding"));
    w.writeEmptyElement(kNsWsdlSoap, QStringLiteral("address"));
    // The endpoint is the base URL plus /soap/Iws_corvena, a path that Atender sends to
    // AtenderSoap because it begins with "soap".
    w.writeAttribute(QStringLiteral("location"), UrlBase(urlServicio) + QStringLiteral("/soap/") + contrato.Interfaz);
    w.writeEndElement();
    w.writeEndElement();

    w.writeEndElement(); // definitions
    w.writeEndDocument();
    return salida;
}

// The base URL is HTML-escaped before it goes into the link. %1 appears twice, so the interface
// name fills both the heading and the last segment of the WSDL link, e.g. base/wsdl/Iws_corvena.
QByteArray TQorDespachadorServicio::PaginaServicio(const QString &urlServicio) const
{
    const TQorContratoServicio &contrato = ContratoServicio();
    const QString base = UrlBase(urlServicio).toHtmlEscaped();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>ws_corvena</title></head><body>\n"
                                  "<h1>ws_corvena</h1>\n<h2>%1</h2>\n<p><a href=\"%2/wsdl/%1\">WSDL</a></p>\n<ul>\n")
                       .arg(contrato.Interfaz, base);
    for (const TQorOperacionSoap &op : contrato.Operaciones)
        html += QStringLiteral("<li>%1</li>\n").arg(op.Nombre);
    html += QStringLiteral("</ul>\n</body></html>\n");
    return html.toUtf8();
}
