/*
 * Sends HTTP(S) requests through libcurl, and a SOAP client is built on top of that. PeticionHttp
 * checks the URL and sets up one easy handle with timeouts, certificate checks, a size-capped
 * write callback and a progress callback that aborts after a silence; each failure becomes an
 * EQorExcepcion with a readable message. TQorClienteSoapHttp holds either a direct endpoint or a
 * WSDL address; in the WSDL case, the first Enviar reads the chosen port's address through
 * ResolverEndpoint. Enviar posts the envelope, parses the reply, and reports a SOAP fault before
 * checking the HTTP status; NodoResultado then picks the result part out of the returned document.
 */
#include "QorClienteSoapHttp.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

namespace {

// ResolverEndpoint applies this cap with qMin, so a WSDL download never exceeds 4 MiB even when
// the general response limit is higher.
constexpr qint64 kTamanoMaximoWSDL = 4 * 1024 * 1024;

void IniciarCurl()
{
    static std::once_flag una;
    // curl_global_init is not thread-safe; call_once runs it exactly once per process, even when
    // several threads make their first request at the same time.
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TRecepcion {
    QByteArray *destino;
    qint64 maximo;
    // This flag lets the caller tell an abort caused by the size cap from other curl errors.
    bool excedido = false;
};

// Ends a transfer that has sent and received nothing for a while (the
// server took the request and keeps silent); curl's own low-speed check
// does not cover the wait for the first byte of the answer.
struct TVigilanciaSilencio {
    qint64 limiteMs;
    QElapsedTimer desdeUltimoDato;
    // The -1 start values make the first callback always count as progress, which restarts the
    // clock.
    curl_off_t enviados = -1;
    curl_off_t recibidos = -1;
    bool vencido = false;
};

int Progreso(void *usuario, curl_off_t, curl_off_t recibidos, curl_off_t, curl_off_t enviados)
{
    auto *v = static_cast<TVigilanciaSilencio *>(usuario);
    // Any change in either byte count restarts the clock. With a 30 s limit, a request that was
    // sent and then gets no answer is aborted after just over 30 s of silence.
    if (recibidos != v->recibidos || enviados != v->enviados) {
        v->recibidos = recibidos;
        v->enviados = enviados;
        v->desdeUltimoDato.restart();
        return 0;
    }
    if (v->desdeUltimoDato.elapsed() > v->limiteMs) {
        v->vencido = true;
        return 1; // aborts the transfer
    }
    return 0;
}

size_t Recibir(char *datos, size_t tamano, size_t cantidad, void *usuario)
{
    auto *r = static_cast<TRecepcion *>(usuario);
    const size_t total = tamano * cantidad;
    // The cap is checked before appending, so the body never exceeds maximo. Example: with maximo
    // 1000, 900 bytes held and 200 arriving, 1100 > 1000, so the transfer stops; returning a count
    // other than total makes curl end it.
    if (r->destino->size() + static_cast<qint64>(total) > r->maximo) {
        r->excedido = true;
        return 0; // ends the transfer
    }
    r->destino->append(datos, static_cast<qsizetype>(total));
    return total;
}

bool EsErrorCertificado(CURLcode codigo)
{
    return codigo == CURLE_PEER_FAILED_VERIFICATION || codigo == CURLE_SSL_CACERT_BADFILE ||
           codigo == CURLE_SSL_ISSUER_ERROR || codigo == CURLE_SSL_PINNEDPUBKEYNOTMATCH ||
           codigo == CURLE_SSL_INVALIDCERTSTATUS;
}

QString TextoErrorCurl(CURLcode codigo, const char *detalle, const QUrl &url, const TQorOpcionesTransporteHttp &o)
{
    const QString direccion = DireccionVisible(url);
    // curl's error buffer is preferred; when it is empty, the generic text for the code is used.
    const QString texto = detalle && *detalle ? QString::fromUtf8(detalle) : QString::fromUtf8(curl_easy_strerror(codigo));
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se ha podido conectar con el servicio %1: %2").arg(direccion, texto);
    case CURLE_OPERATION_TIMEDOUT:
        // The message lists all three limits because the timeout code does not say which of them
        // ran out.
        return QStringLiteral("El servicio %1 no ha respondido a tiempo (%2 s para conectar, %3 s sin datos, %4 s en total)")
            .arg(direccion)
            .arg(o.SegundosConexion)
            .arg(o.SegundosSinDatos)
            .arg(o.SegundosMaximos);
    default:
        break;
    }
    // Certificate failures get a message of their own.
    if (EsErrorCertificado(codigo))
        return QStringLiteral("No se puede confiar en el certificado del servicio %1; no se ha enviado nada: %2")
            .arg(direccion, texto);
    return QStringLiteral("Error de comunicación con el servicio %1: %2").arg(direccion, texto);
}

} // namespace

QString DireccionVisible(const QUrl &url)
{
    // User info (such as credentials), the query and the fragment are left out of every message.
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

TQorRespuestaHttp PeticionHttp(const QUrl &url, const QByteArray *cuerpoPost, const QList<QByteArray> &cabeceras,
                               const TQorOpcionesTransporteHttp &opciones)
{
    const QString esquema = url.scheme().toLower();
    // Only http or https with a host is accepted; anything else throws before curl is touched.
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) || url.host().isEmpty())
        throw EQorExcepcion(QStringLiteral("La dirección del servicio no es válida: %1").arg(DireccionVisible(url)));
    IniciarCurl();
    // unique_ptr frees the handle on every path, including the throws below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw EQorExcepcion(QStringLiteral("No se ha podido preparar la conexión con el servicio"));

    TQorRespuestaHttp respuesta;
    TRecepcion recepcion{&respuesta.Cuerpo, opciones.TamanoMaximoRespuesta};
    // curl writes its detailed error text into this buffer during perform, so it must live until
    // perform returns.
    char detalle[CURL_ERROR_SIZE] = {};
    const QByteArray direccion = url.toEncoded();
    const QByteArray ca = opciones.ArchivoCertificadosCA.toLocal8Bit();

    struct curl_slist *lista = nullptr;
    // No "Expect: 100-continue" pause before a large body.
    lista = curl_slist_append(lista, "Expect:");
    for (const QByteArray &c : cabeceras)
        lista = curl_slist_append(lista, c.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guardaLista(lista, &curl_slist_free_all);

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
    // Only http and https are allowed, and redirects are not followed, so a 3xx comes back as the
    // status.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // NOSIGNAL stops curl from using signals for its timeouts, which matters when requests run on
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Corvena");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(opciones.SegundosConexion));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(opciones.SegundosMaximos));
    // The silence clock starts before perform, so a connection that never sends or receives
    // anything also times out.
    TVigilanciaSilencio silencio{qint64(opciones.SegundosSinDatos) * 1000, {}};
    silencio.desdeUltimoDato.start();
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progreso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &silencio);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // Peer verification is on; a value of 2 also requires the certificate name to match the host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Recibir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcion);
    if (cuerpoPost) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // curl does not copy POSTFIELDS; the caller's body stays valid because it is only borrowed
        // for this call.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, cuerpoPost->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(cuerpoPost->size()));
    }

    const CURLcode codigo = curl_easy_perform(c);
    // Both callback aborts also make perform fail, so they are checked first to give the specific
    // message instead of a generic write or abort error.
    if (recepcion.excedido)
        throw EQorExcepcion(QStringLiteral("La respuesta del servicio %1 supera el tamaño máximo de %2 bytes")
                                .arg(DireccionVisible(url))
                                .arg(opciones.TamanoMaximoRespuesta));
    if (silencio.vencido)
        throw EQorExcepcion(TextoErrorCurl(CURLE_OPERATION_TIMEDOUT, "", url, opciones));
    if (codigo != CURLE_OK)
        throw EQorExcepcion(TextoErrorCurl(codigo, detalle, url, opciones));
    // Any status is returned as it is, including 500, because the caller still needs the body of a
    // SOAP fault.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &respuesta.Estado);
    char *tipo = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
        respuesta.TipoContenido = QByteArray(tipo);
    return respuesta;
}

// ------------------------------------------------------------- client ---

void TQorClienteSoapHttp::AsignarWSDL(const QString &direccion, const QString &servicio, const QString &puerto)
{
    configurada_ = QUrl(direccion.trimmed());
    servicio_ = servicio;
    puerto_ = puerto;
    usarWSDL_ = true;
    // Clearing the endpoint makes the next Enviar read the WSDL again.
    endpoint_.clear();
}

void TQorClienteSoapHttp::AsignarURL(const QString &url)
{
    configurada_ = QUrl(url.trimmed());
    usarWSDL_ = false;
    // A direct URL is used as given, with no WSDL request.
    endpoint_ = configurada_;
}

void TQorClienteSoapHttp::ResolverEndpoint()
{
    TQorOpcionesTransporteHttp opciones = Opciones;
    // The cap is lowered on a copy, so Opciones itself keeps its own limit for later calls.
    opciones.TamanoMaximoRespuesta = qMin(opciones.TamanoMaximoRespuesta, kTamanoMaximoWSDL);
    const TQorRespuestaHttp r = PeticionHttp(configurada_, nullptr, {}, opciones);
    const QString origen = DireccionVisible(configurada_);
    if (r.Estado != 200)
        throw EQorExcepcion(QStringLiteral("No se ha podido leer la descripción (WSDL) del servicio %1: estado HTTP %2")
                                .arg(origen)
                                .arg(r.Estado));

    // definitions/service[@name]/port[@name]/soap:address[@location]
    QXmlStreamReader x(r.Cuerpo);
    // Together with the DTD refusal below, this keeps entity expansion out of the parse.
    x.setEntityExpansionLimit(0);
    QString servicio, puerto, ubicacion;
    bool encontrada = false;
    // The service and port names come from the elements currently open, matched by local name
    // regardless of prefix; the loop stops at the first address inside the configured service and
    // port.
    while (!x.atEnd() && !encontrada) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // raiseError makes atEnd true, which ends the loop.
            x.raiseError(QStringLiteral("declara una DTD"));
            break;
        case QXmlStreamReader::StartElement:
            if (x.name() == QLatin1String("service"))
                servicio = x.attributes().value(QLatin1String("name")).toString();
            else if (x.name() == QLatin1String("port"))
                puerto = x.attributes().value(QLatin1String("name")).toString();
            else if (x.name() == QLatin1String("address") && servicio == servicio_ && puerto == puerto_) {
                ubicacion = x.attributes().value(QLatin1String("location")).toString().trimmed();
                encontrada = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (x.name() == QLatin1String("service"))
                servicio.clear();
            else if (x.name() == QLatin1String("port"))
                puerto.clear();
            break;
        default:
            break;
        }
    }
    // A parse error that comes after the address was found is ignored.
    if (x.hasError() && !encontrada)
        throw EQorExcepcion(QStringLiteral("La descripción (WSDL) del servicio %1 no es válida: %2").arg(origen, x.errorString()));
    if (!encontrada || ubicacion.isEmpty())
        throw EQorExcepcion(QStringLiteral("La descripción (WSDL) del servicio %1 no indica la dirección del puerto %2 de %3")
                                .arg(origen, puerto_, servicio_));
    // A relative location is resolved against the WSDL's own address.
    const QUrl endpoint = configurada_.resolved(QUrl(ubicacion));
    // What was asked over TLS is never answered over a plain connection.
    if (configurada_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        endpoint.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw EQorExcepcion(QStringLiteral("La descripción del servicio %1 indica una dirección sin cifrar (%2); "
                                           "no se ha enviado nada")
                                .arg(origen, DireccionVisible(endpoint)));
    endpoint_ = endpoint;
}

TQorDocumentoSoap TQorClienteSoapHttp::Enviar(const QString &accionSoap, const QByteArray &peticion)
{
    if (configurada_.isEmpty())
        throw EQorExcepcion(QStringLiteral("No se ha indicado la dirección del servicio"));
    // The endpoint is resolved once and then kept for later calls.
    if (endpoint_.isEmpty())
        ResolverEndpoint();

    // Latin1 only sets the declared charset; the request bytes are sent exactly as given.
    const QList<QByteArray> cabeceras{
        Latin1 ? QByteArrayLiteral("Content-Type: text/xml; charset=ISO-8859-1")
               : QByteArrayLiteral("Content-Type: text/xml; charset=UTF-8"),
        "SOAPAction: \"" + accionSoap.toUtf8() + '"'};
    const TQorRespuestaHttp r = PeticionHttp(endpoint_, &peticion, cabeceras, Opciones);

    // A fault comes with status 500; any other status but 200 is no answer.
    std::optional<TQorDocumentoSoap> doc;
    try {
        // If parsing fails, doc stays empty; the status and envelope checks below then report the
        // problem.
        doc = TQorDocumentoSoap::Leer(r.Cuerpo, Limites);
    } catch (const EQorFaltaSoap &) {
        // not XML, or XML this layer refuses (a DTD): no SOAP answer
    }
    // Element 0 is taken as the root; it counts as an answer only if it is an Envelope in the SOAP
    // envelope namespace.
    const bool esSobre = doc && (*doc)[0].Nombre == QLatin1String("Envelope") && (*doc)[0].Espacio == kNsSoapEnvelope;
    const int cuerpo = esSobre ? doc->Hijo(0, QStringLiteral("Body")) : -1;
    if (cuerpo >= 0) {
        const int falta = doc->Hijo(cuerpo, QStringLiteral("Fault"));
        // A fault is reported before the status check, so a 500 that carries a fault shows the
        // service's own text.
        if (falta >= 0) {
            const int texto = doc->Hijo(falta, QStringLiteral("faultstring"));
            throw EQorExcepcion(QStringLiteral("El servicio ha rechazado la llamada: %1")
                                    .arg(texto >= 0 ? (*doc)[texto].Texto.trimmed() : QStringLiteral("(sin descripción)")));
        }
    }
    if (r.Estado != 200)
        throw EQorExcepcion(QStringLiteral("El servicio %1 ha respondido con el estado HTTP %2")
                                .arg(DireccionVisible(endpoint_))
                                .arg(r.Estado));
    if (cuerpo < 0) {
        const QString tipo = r.TipoContenido.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromLatin1(r.TipoContenido));
        throw EQorExcepcion(QStringLiteral("La respuesta del servicio %1%2 no es un mensaje SOAP")
                                .arg(DireccionVisible(endpoint_), tipo));
    }
    // cuerpo >= 0 only when doc holds a value, so dereferencing it here is valid.
    return std::move(*doc);
}

int TQorClienteSoapHttp::NodoResultado(const TQorDocumentoSoap &doc, const QString &operacion) const
{
    const int cuerpo = doc.Hijo(0, QStringLiteral("Body"));
    // The answer element is the body's first element that is not a
    // multi-reference value; its first part is the return value.
    for (int hijo : doc[cuerpo].Hijos) {
        // Elements that carry an Id are multi-reference values and are skipped.
        if (!doc[hijo].Id.isEmpty())
            continue;
        for (int parte : doc[hijo].Hijos)
            return parte;
        // Only the first element without an Id is examined; if it has no parts, the result is
        // reported as missing.
        break;
    }
    throw EQorExcepcion(TextoRespuestaNoValida(QStringLiteral("no trae el resultado de %1").arg(operacion)));
}

QString TQorClienteSoapHttp::TextoRespuestaNoValida(const QString &detalle) const
{
    return QStringLiteral("La respuesta del servicio %1 no es válida: %2").arg(DireccionVisible(endpoint_), detalle);
}
