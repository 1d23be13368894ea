// ws_corvena: the web service as an Apache 2.4 module. Apache hands it the
// requests routed to its handler (the module file's name, lower-cased, with
// "-handler": "ws_corvena-handler"); it reads the body and passes path,
// SOAPAction and body to the service's dispatcher, which answers "soap*"
// with a call of Iws_corvena, "wsdl*" with the WSDL and "/" with the service
// page. Every call builds and frees its own context and connections, so the
// module keeps nothing between requests.
//
// Directives (server, virtual host, <Location> or <Directory>):
//   WsCorvenaCarpetaConfiguracion <folder>  where config.db and config.ini are
//                                           (default: the server's working folder)
//   WsCorvenaCarpetaTemporal <folder>       the service's temporary folder
//                                           (default: TMP inside the folder above)
//   WsCorvenaTamanoMaximoPeticion <bytes>   largest request body accepted
//                                           (default: 9 MiB, 9 437 184 bytes: one
//                                           picture and its call, kTamanoMaximoPeticionServicio)

#include "QorDespachadorServicio.h"
#include "QorOrdenBloqueos.h"
#include "QorSistemaGraficoServicio.h"

#include <httpd.h>
#include <http_config.h>
#include <http_core.h>
#include <http_log.h>
#include <http_protocol.h>
#include <http_request.h>
#include <apr_strings.h>

#include <dlfcn.h>
#include <malloc.h>

#include <cstring>
#include <exception>
#include <string>

extern "C" module AP_MODULE_DECLARE_DATA ws_corvena_module;
APLOG_USE_MODULE(ws_corvena);

namespace {

struct ConfiguracionCarpeta {
    const char *Montaje = nullptr;              // the <Location> the settings belong to
    const char *CarpetaConfiguracion = nullptr;
    const char *CarpetaTemporal = nullptr;
    apr_off_t TamanoMaximo = -1;                // -1: not set here
};

// Set when Apache loads the module (and again after a restart reloads it).
std::string g_manejador;

// A request or answer at least this large leaves free memory behind in the
// heap of the thread that served it (its decoded texts, its tree); it is
// handed back to the system once the answer has gone.
constexpr qint64 kTamanoQueDevuelveMemoria = 1024 * 1024;

std::string NombreManejadorDelModulo()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ws_corvena_module), &info) && info.dli_fname)
        return TQorDespachadorServicio::NombreManejador(QString::fromLocal8Bit(info.dli_fname)).toStdString();
    return "ws_corvena-handler";
}

void *CrearConfiguracion(apr_pool_t *pool, char *carpeta)
{
    auto *c = static_cast<ConfiguracionCarpeta *>(apr_pcalloc(pool, sizeof(ConfiguracionCarpeta)));
    c->Montaje = carpeta ? apr_pstrdup(pool, carpeta) : nullptr;
    c->TamanoMaximo = -1;
    return c;
}

void *UnirConfiguracion(apr_pool_t *pool, void *base, void *anyadida)
{
    const auto *b = static_cast<const ConfiguracionCarpeta *>(base);
    const auto *a = static_cast<const ConfiguracionCarpeta *>(anyadida);
    auto *c = static_cast<ConfiguracionCarpeta *>(apr_pcalloc(pool, sizeof(ConfiguracionCarpeta)));
    c->Montaje = a->Montaje ? a->Montaje : b->Montaje;
    c->CarpetaConfiguracion = a->CarpetaConfiguracion ? a->CarpetaConfiguracion : b->CarpetaConfiguracion;
    c->CarpetaTemporal = a->CarpetaTemporal ? a->CarpetaTemporal : b->CarpetaTemporal;
    c->TamanoMaximo = a->TamanoMaximo >= 0 ? a->TamanoMaximo : b->TamanoMaximo;
    return c;
}

const char *FijarCarpetaConfiguracion(cmd_parms *cmd, void *config, const char *valor)
{
    static_cast<ConfiguracionCarpeta *>(config)->CarpetaConfiguracion = ap_server_root_relative(cmd->pool, valor);
    return nullptr;
}

const char *FijarCarpetaTemporal(cmd_parms *cmd, void *config, const char *valor)
{
    static_cast<ConfiguracionCarpeta *>(config)->CarpetaTemporal = ap_server_root_relative(cmd->pool, valor);
    return nullptr;
}

const char *FijarTamanoMaximo(cmd_parms *, void *config, const char *valor)
{
    char *fin = nullptr;
    apr_off_t tamano = 0;
    if (apr_strtoff(&tamano, valor, &fin, 10) != APR_SUCCESS || (fin && *fin) || tamano <= 0)
        return "WsCorvenaTamanoMaximoPeticion necesita un número de bytes mayor que 0";
    static_cast<ConfiguracionCarpeta *>(config)->TamanoMaximo = tamano;
    return nullptr;
}

// Apache keeps the directive functions under one generic pointer type.
template <class F>
cmd_func Funcion(F *f)
{
    return reinterpret_cast<cmd_func>(reinterpret_cast<void (*)()>(f));
}

const command_rec kDirectivas[] = {
    AP_INIT_TAKE1("WsCorvenaCarpetaConfiguracion", Funcion(FijarCarpetaConfiguracion), nullptr,
                  RSRC_CONF | ACCESS_CONF, "Carpeta de config.db y config.ini del servicio"),
    AP_INIT_TAKE1("WsCorvenaCarpetaTemporal", Funcion(FijarCarpetaTemporal), nullptr,
                  RSRC_CONF | ACCESS_CONF, "Carpeta temporal del servicio"),
    AP_INIT_TAKE1("WsCorvenaTamanoMaximoPeticion", Funcion(FijarTamanoMaximo), nullptr,
                  RSRC_CONF | ACCESS_CONF, "Tamaño máximo en bytes del cuerpo de una petición"),
    {nullptr, {nullptr}, nullptr, 0, RAW_ARGS, nullptr},
};

// The mount without its trailing '/'; empty for the root or when the settings
// do not come from a <Location>.
std::string Montaje(const ConfiguracionCarpeta *c, const request_rec *r)
{
    if (!c->Montaje || c->Montaje[0] != '/')
        return {};
    std::string montaje = c->Montaje;
    while (!montaje.empty() && montaje.back() == '/')
        montaje.pop_back();
    const std::string uri = r->uri ? r->uri : "";
    if (montaje.empty() || uri.compare(0, montaje.size(), montaje) != 0 ||
        (uri.size() > montaje.size() && uri[montaje.size()] != '/'))
        return {};
    return montaje;
}

void Responder(request_rec *r, const TQorRespuestaServicio &respuesta)
{
    r->status = respuesta.Estado;
    ap_set_content_type(r, apr_pstrmemdup(r->pool, respuesta.TipoContenido.constData(),
                                          static_cast<apr_size_t>(respuesta.TipoContenido.size())));
    ap_set_content_length(r, respuesta.Cuerpo.size());
    if (!r->header_only)
        ap_rwrite(respuesta.Cuerpo.constData(), static_cast<int>(respuesta.Cuerpo.size()), r);
}

int Atender(request_rec *r)
{
    if (!r->handler || g_manejador != r->handler)
        return DECLINED;

    const auto *c = static_cast<const ConfiguracionCarpeta *>(ap_get_module_config(r->per_dir_config, &ws_corvena_module));
    TQorConfiguracionServicio configuracion;
    if (c->CarpetaConfiguracion)
        configuracion.CarpetaConfiguracion = QString::fromLocal8Bit(c->CarpetaConfiguracion);
    if (c->CarpetaTemporal)
        configuracion.CarpetaTemporal = QString::fromLocal8Bit(c->CarpetaTemporal);
    if (c->TamanoMaximo > 0)
        configuracion.Limites.TamanoMaximoPeticion = c->TamanoMaximo;
    // What only the administrator should read goes to Apache's error log.
    configuracion.Registro = [r](const QString &texto) {
        ap_log_rerror(APLOG_MARK, APLOG_ERR, 0, r, "%s", texto.toUtf8().constData());
    };

    try {
        const TQorDespachadorServicio despachador(std::move(configuracion));
        const qint64 limite = despachador.Configuracion().Limites.TamanoMaximoPeticion;

        // The body, refused by its declared length before it is read.
        int estado = ap_setup_client_block(r, REQUEST_CHUNKED_DECHUNK);
        if (estado != OK)
            return estado;
        QByteArray cuerpo;
        const auto demasiadoGrande = [&] {
            r->connection->keepalive = AP_CONN_CLOSE;
            Responder(r, despachador.RespuestaPeticionExcesiva());
            return OK;
        };
        if (r->remaining > limite)
            return demasiadoGrande();
        if (ap_should_client_block(r)) {
            if (r->remaining > 0)
                cuerpo.reserve(static_cast<qsizetype>(r->remaining));
            char bloque[16384];
            long leidos = 0;
            while ((leidos = ap_get_client_block(r, bloque, sizeof bloque)) > 0) {
                if (cuerpo.size() + leidos > limite)
                    return demasiadoGrande();
                cuerpo.append(bloque, static_cast<qsizetype>(leidos));
            }
            if (leidos < 0)
                return HTTP_BAD_REQUEST;
        }

        const std::string montaje = Montaje(c, r);
        const std::string uri = r->uri ? r->uri : "";
        TQorPeticionServicio peticion;
        peticion.Metodo = QString::fromLatin1(r->method);
        peticion.Ruta = QString::fromUtf8(uri.substr(montaje.size()));
        if (const char *accion = apr_table_get(r->headers_in, "SOAPAction"))
            peticion.AccionSoap = QString::fromUtf8(accion);
        bool grande = cuerpo.size() >= kTamanoQueDevuelveMemoria;
        peticion.Cuerpo = std::move(cuerpo); // the dispatcher lets it go once parsed
        peticion.UrlServicio = QString::fromUtf8(ap_construct_url(r->pool, montaje.c_str(), r));
        {
            const TQorRespuestaServicio respuesta = despachador.Atender(std::move(peticion));
            Responder(r, respuesta);
            grande = grande || respuesta.Cuerpo.size() >= kTamanoQueDevuelveMemoria;
        }
        if (grande)
            malloc_trim(0);
        return OK;
    } catch (const std::exception &e) {
        ap_log_rerror(APLOG_MARK, APLOG_ERR, 0, r, "Error al atender la petición: %s", e.what());
    } catch (...) {
        ap_log_rerror(APLOG_MARK, APLOG_ERR, 0, r, "Error desconocido al atender la petición");
    }
    return HTTP_INTERNAL_SERVER_ERROR;
}

void IniciarHijo(apr_pool_t *, server_rec *servidor)
{
    // The test build checks the order in which transactions lock rows
    // (QorOrdenBloqueos.h): a breach in a request goes to the error log,
    // which the module's tests read after each test.
    if (TQorComprobacionOrdenBloqueos::Activa())
        TQorComprobacionOrdenBloqueos::EnviarInfraccionesA([servidor](const QString &infraccion) {
            ap_log_error(APLOG_MARK, APLOG_ERR, 0, servidor, "%s", infraccion.simplified().toUtf8().constData());
        });
    // Large blocks (request bodies, their texts, pictures) get mappings of
    // their own, which go back to the system when freed. Left to itself the
    // allocator raises this threshold to the size of the first large block
    // freed (up to 32 MiB) and keeps the later ones in the heap of the thread
    // that served them, where they stay after the request.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // Documents print from the child's threads: the graphics system is set
    // up once, on the child's main thread.
    PrepararSistemaGraficoServicio();
    // The contract's tables are built once per child, before its threads serve.
    const TQorDespachadorServicio despachador{TQorConfiguracionServicio{}};
    (void)despachador;
}

void RegistrarGanchos(apr_pool_t *)
{
    g_manejador = NombreManejadorDelModulo();
    ap_hook_child_init(IniciarHijo, nullptr, nullptr, APR_HOOK_MIDDLE);
    ap_hook_handler(Atender, nullptr, nullptr, APR_HOOK_MIDDLE);
}

} // namespace

extern "C" {
module AP_MODULE_DECLARE_DATA ws_corvena_module = {
    STANDARD20_MODULE_STUFF,
    CrearConfiguracion,
    UnirConfiguracion,
    nullptr,
    nullptr,
    kDirectivas,
    RegistrarGanchos,
    AP_MODULE_FLAG_NONE,
};
}
