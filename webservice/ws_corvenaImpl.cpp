#include "ws_corvenaImpl.h"

#include "QorCifrado.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

#include <QDir>
#include <QFileInfo>

Tws_corvena::Tws_corvena(const TQorConfiguracionServicio &configuracion) : config_(configuracion) {}

Tws_corvena::~Tws_corvena() { LiberarParametros(); }

QString Tws_corvena::MensajeNoDisponible(const QString &operacion)
{
    return QStringLiteral(" La operación %1 todavía no está disponible en este servidor.").arg(operacion);
}

void Tws_corvena::LiberarParametros()
{
    if (Parametros) {
        TQorParametros *p = Parametros;
        Parametros = nullptr;
        p->Liberar(); // closes and frees the main connection
    }
    delete conexionLocal_;
    conexionLocal_ = nullptr;
}

// ------------------------------------------------------------ the frame ---

bool Tws_corvena::GenerarParametros(bool comprobarUsuario)
{
    DatosLogin = CabeceraLogin();
    if (!DatosLogin) {
        SErrores += kErrorSinCabecera;
        return false;
    }

    LiberarParametros(); // a context is never opened twice in one call
    const QString carpeta = config_.RutaConfiguracion();
    const QString archivoConfig = carpeta + QStringLiteral("config.db");
    Parametros = new TQorParametros();
    conexionLocal_ = new TQorConnection();
    conexionLocal_->Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + archivoConfig};

    try {
        Parametros->ParamProg1 = kPerfilServicioWeb;
        Parametros->ConnectionLocal = conexionLocal_;
        Parametros->Rutas.Local = carpeta;
        Parametros->CarpetaBasesSQLite = carpeta;
        // The service only reads config.db: a missing file is not created.
        const bool hayConfig = QFileInfo(archivoConfig).isFile();
        if (!hayConfig || !Parametros->GenerarConexionDB(false)) {
            QStringList detalle = Parametros->ListaErrores;
            if (!hayConfig)
                detalle << QStringLiteral("No existe el archivo ") + archivoConfig;
            config_.Anotar(QStringLiteral("No se ha podido abrir la base de datos del perfil %1: %2")
                               .arg(kPerfilServicioWeb, detalle.join(QStringLiteral(" | "))));
            SErrores += kErrorConexionServicio;
            return false;
        }
        // Temporary files go to the service's own folder.
        Parametros->Rutas.TMP = config_.RutaTemporal();
        QDir().mkpath(Parametros->Rutas.TMP);
        return comprobarUsuario ? ComprobarUsuario() : true;
    } catch (const std::exception &e) {
        config_.Anotar(QStringLiteral("Error al abrir el contexto de la llamada: ") + MensajeDeExcepcion(e));
        SErrores += QStringLiteral("Se ha producido un error:\r") +
                    QStringLiteral("No se ha podido preparar la llamada; el detalle está en el registro del servidor.");
        LiberarParametros();
        return false;
    }
}

bool Tws_corvena::ComprobarUsuario()
{
    // The same cipher and key (the setting of config.ini) as the desktop login.
    QString password = DatosLogin->Password;
    if (!password.isEmpty())
        password = CifrarTexto(password, Parametros->ClaveCifradoPasswords());

    // The context's company stays unassigned in the service.
    const int empresa = Parametros->idEmpresa;
    bool valido = Parametros->CargarDatosUsuario(DatosLogin->Usuario, password, false);
    Parametros->idEmpresa = empresa;

    // The built-in super user has no row in usuarios and is not let in
    // through the network.
    if (valido && Parametros->SuperUsuario) {
        config_.Anotar(QStringLiteral("Rechazado el acceso del superusuario por el servicio web"));
        Parametros->SuperUsuario = false;
        Parametros->idUsuario = 0;
        Parametros->nomUsuario.clear();
        Parametros->idIdioma = 0;
        valido = false;
    }
    if (!valido)
        SErrores += kErrorLogin;
    return valido;
}

namespace {

// A failed answer without opening a context.
template <class R>
R Rechazado(const QString &mensaje = QString())
{
    R resultado;
    resultado.Procesado = false;
    resultado.Mensaje = mensaje;
    return resultado;
}

bool CodigoValido(int codigo)
{
    TQorTipoMaestroDetalle tipo;
    return TipoMaestroDetalleDeCodigoServicio(codigo, tipo);
}

} // namespace

// ----------------------------------------------------------- operations ---

QString Tws_corvena::HolaMundo() { return kRespuestaHolaMundo; }

TQorResultado Tws_corvena::GetLogin()
{
    return Marco<TQorResultado>([](TQorResultado &) {});
}

TQorResultadoParametros Tws_corvena::GetParametros() { return NoDisponible<TQorResultadoParametros>("GetParametros"); }

TQorResultadoListadoArticulos Tws_corvena::GetListadoArticulos(const TQorFiltrosArticulos &)
{
    return NoDisponible<TQorResultadoListadoArticulos>("GetListadoArticulos");
}

TQorResultadoArticulo Tws_corvena::GetArticulo(int) { return NoDisponible<TQorResultadoArticulo>("GetArticulo"); }

TQorResultadoArticulo Tws_corvena::SetArticulo(const TQorDatosArticulo &)
{
    return NoDisponible<TQorResultadoArticulo>("SetArticulo");
}

TQorResultadoImagenArticulo Tws_corvena::GetImagenArticulo(int, int)
{
    return NoDisponible<TQorResultadoImagenArticulo>("GetImagenArticulo");
}

TQorResultado Tws_corvena::SetImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo)
{
    if (GDatosImagenArticulo.Id_Articulo <= 0)
        return Rechazado<TQorResultado>();
    return NoDisponible<TQorResultado>("SetImagenArticulo");
}

TQorResultado Tws_corvena::SetPortadaImagenArticulo(int GidArticulo, const QString &GNombreImagen)
{
    if (GidArticulo <= 0 || GNombreImagen.trimmed().isEmpty())
        return Rechazado<TQorResultado>();
    return NoDisponible<TQorResultado>("SetPortadaImagenArticulo");
}

TQorResultado Tws_corvena::DelImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo)
{
    if (GDatosImagenArticulo.Id <= 0 || GDatosImagenArticulo.Id_Articulo <= 0)
        return Rechazado<TQorResultado>();
    return NoDisponible<TQorResultado>("DelImagenArticulo");
}

TQorResultadoTPVCaja Tws_corvena::GetDatosTPVCaja(const QString &, int)
{
    return NoDisponible<TQorResultadoTPVCaja>("GetDatosTPVCaja");
}

TQorResultadoListadoRegistroBase Tws_corvena::GetCategoriasArticulos(const TQorFiltroRegistroBase &)
{
    return NoDisponible<TQorResultadoListadoRegistroBase>("GetCategoriasArticulos");
}

TQorResultadoListadoRegistroBase Tws_corvena::GetFormasDePago(const TQorFiltroRegistroBase &)
{
    return NoDisponible<TQorResultadoListadoRegistroBase>("GetFormasDePago");
}

TQorResultadoListadoRegistroBase Tws_corvena::GetListadoClientes(const TQorFiltroRegistroBase &)
{
    return NoDisponible<TQorResultadoListadoRegistroBase>("GetListadoClientes");
}

TQorResultadoCliente Tws_corvena::GetCliente(int) { return NoDisponible<TQorResultadoCliente>("GetCliente"); }

TQorResultadoCliente Tws_corvena::SetCliente(const TQorDatosCliente &)
{
    return NoDisponible<TQorResultadoCliente>("SetCliente");
}

TQorResultadoListadoMaestroDetalle Tws_corvena::GetListadoMaestroDetalle(const TQorFiltroRegistroBase &GFiltros)
{
    return Marco<TQorResultadoListadoMaestroDetalle>([&](TQorResultadoListadoMaestroDetalle &) {
        bool esNumero = false;
        const int codigo = GFiltros.Tipo.trimmed().toInt(&esNumero);
        if (!esNumero || !CodigoValido(codigo))
            SErrores += QStringLiteral("No existe el tipo de registro con identificador ") + GFiltros.Tipo;
        else
            SErrores += MensajeNoDisponible(QStringLiteral("GetListadoMaestroDetalle"));
    });
}

TQorResultadoMaestroDetalle Tws_corvena::SetMaestroDetalle(const TQorDatosMaestroDetalle &GMaestroDetale)
{
    // An unknown type code is refused: it is never saved as another kind.
    return Marco<TQorResultadoMaestroDetalle>([&](TQorResultadoMaestroDetalle &) {
        if (!CodigoValido(GMaestroDetale.Tipo_Registro))
            SErrores += kErrorTipoNoValido;
        else
            SErrores += MensajeNoDisponible(QStringLiteral("SetMaestroDetalle"));
    });
}

TQorResultadoMaestroDetalle Tws_corvena::GetMaestroDetalle(int GTipo, int)
{
    if (!CodigoValido(GTipo))
        return Rechazado<TQorResultadoMaestroDetalle>(kErrorTipoNoValido);
    return NoDisponible<TQorResultadoMaestroDetalle>("GetMaestroDetalle");
}

TQorResultadoListadoMesasLocal Tws_corvena::GetListadoMesasLocal(int GTipoMD, int, const QString &)
{
    return Marco<TQorResultadoListadoMesasLocal>([&](TQorResultadoListadoMesasLocal &) {
        if (!CodigoValido(GTipoMD))
            SErrores += kErrorTipoNoValido;
        else
            SErrores += MensajeNoDisponible(QStringLiteral("GetListadoMesasLocal"));
    });
}

TQorResultadoListadoCajaDiaria Tws_corvena::GetListadoCajaDiaria(const TQorFiltroRegistroBase &)
{
    return NoDisponible<TQorResultadoListadoCajaDiaria>("GetListadoCajaDiaria");
}

TQorResultado Tws_corvena::PrintMaestroDetalle(const TQorDatosImpresion &GDatosImpresion)
{
    if (!CodigoValido(GDatosImpresion.TipoImpreso))
        return Rechazado<TQorResultado>(kErrorTipoNoValido);
    return NoDisponible<TQorResultado>("PrintMaestroDetalle");
}

TQorResultado Tws_corvena::PrintCajaDiaria(const TQorDatosImpresion &)
{
    return NoDisponible<TQorResultado>("PrintCajaDiaria");
}

TQorResultado Tws_corvena::PrintComanda(const TQorDatosMaestroDetalle &, int GTipo)
{
    // Only delivery notes (3) and sales invoices (5) have kitchen orders.
    return Marco<TQorResultado>([&](TQorResultado &) {
        if (GTipo != 3 && GTipo != 5)
            SErrores += kErrorTipoNoValido;
        else
            SErrores += MensajeNoDisponible(QStringLiteral("PrintComanda"));
    });
}
