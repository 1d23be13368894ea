#pragma once
// The implementation of Iws_corvena. One instance serves one call: it reads
// the login header, builds a context of its own on the profile "WEBSERVICE"
// of config.db, opens the main database, checks the user, does the work and
// frees everything it built before answering, also when the work throws.
// Nothing is shared between calls.

#include "QorConfiguracionServicio.h"
#include "QorEnviosSinRespuesta.h"
#include "ws_corvenaIntf.h"

#include <memory>

class TQorConnection;
class TQorGArticulo;
class TQorImpresos;
class TQorParametros;
enum class TQorAccionImpreso : int;

inline const QString kPerfilServicioWeb = QStringLiteral("WEBSERVICE");
inline const QString kRespuestaHolaMundo = QStringLiteral("HOLA MUNDO !!");
inline const QString kErrorSinCabecera = QStringLiteral(" No se han podido obtener los datos de cabecera");
inline const QString kErrorConexionServicio = QStringLiteral(" Se ha producido un error al conectar con la base de datos");
inline const QString kErrorLogin = QStringLiteral(" Usuario o Contraseña incorrectos.");
inline const QString kErrorTipoNoValido = QStringLiteral("No se ha pasado un tipo valido");

class Tws_corvena : public Iws_corvena {
public:
    explicit Tws_corvena(const TQorConfiguracionServicio &configuracion);
    ~Tws_corvena() override;
    Tws_corvena(const Tws_corvena &) = delete;
    Tws_corvena &operator=(const Tws_corvena &) = delete;

    std::optional<TQorDatosLogIn> DatosLogin; // the header of the request
    TQorParametros *Parametros = nullptr;     // the call's context; null when there is none
    QString SErrores;                         // the call's error text

    // Opens the call's context; with comprobarUsuario, also checks the user.
    bool GenerarParametros(bool comprobarUsuario);
    // Checks the header's user and password against the database.
    bool ComprobarUsuario();

    QString HolaMundo() override;
    TQorResultado GetLogin() override;
    TQorResultadoParametros GetParametros() override;
    TQorResultadoListadoArticulos GetListadoArticulos(const TQorFiltrosArticulos &GFiltros) override;
    TQorResultadoArticulo GetArticulo(int GidArticulo) override;
    TQorResultadoArticulo SetArticulo(const TQorDatosArticulo &GArticulo) override;
    TQorResultadoImagenArticulo GetImagenArticulo(int GidArticulo, int GidImagen) override;
    TQorResultado SetImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo) override;
    TQorResultado SetPortadaImagenArticulo(int GidArticulo, const QString &GNombreImagen) override;
    TQorResultado DelImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo) override;
    TQorResultadoTPVCaja GetDatosTPVCaja(const QString &GNombreUsuario, int GidTPVCaja) override;
    TQorResultadoListadoRegistroBase GetCategoriasArticulos(const TQorFiltroRegistroBase &GFiltros) override;
    TQorResultadoListadoRegistroBase GetFormasDePago(const TQorFiltroRegistroBase &GFiltros) override;
    TQorResultadoListadoRegistroBase GetListadoClientes(const TQorFiltroRegistroBase &GFiltros) override;
    TQorResultadoCliente GetCliente(int GidCliente) override;
    TQorResultadoCliente SetCliente(const TQorDatosCliente &GCliente) override;
    TQorResultadoListadoMaestroDetalle GetListadoMaestroDetalle(const TQorFiltroRegistroBase &GFiltros) override;
    TQorResultadoMaestroDetalle SetMaestroDetalle(const TQorDatosDocumentoServicio &GMaestroDetale) override;
    TQorResultadoMaestroDetalle GetMaestroDetalle(int GTipo, int GidMaestroDetalle) override;
    TQorResultadoListadoMesasLocal GetListadoMesasLocal(int GTipoMD, int GidLocal, const QString &GNombreUsuario) override;
    TQorResultadoListadoCajaDiaria GetListadoCajaDiaria(const TQorFiltroRegistroBase &GFiltros) override;
    TQorResultado PrintMaestroDetalle(const TQorDatosImpresion &GDatosImpresion) override;
    TQorResultado PrintCajaDiaria(const TQorDatosImpresion &GDatosImpresion) override;
    TQorResultado PrintComanda(const TQorDatosDocumentoServicio &GMaestroDetale, int GTipo) override;

protected:
    // The frame of every operation but HolaMundo: opens the context with the
    // user check, runs `trabajo` when it opened, decides Procesado (no error
    // text, and `procesado` when given) and frees the context whatever happens.
    template <class R, class Trabajo>
    R Marco(Trabajo trabajo, bool (*procesado)(const R &) = nullptr);
    // The till's requests whose outcome it may not know, in the service's
    // own folder (every process of the module reads them).
    TQorEnviosSinRespuesta Envios() const;

private:
    void LiberarParametros();

    // Pick list of a catalogue table: every row as id, description and
    // default flag. A failing query adds its text to SErrores.
    TListadoRegistroCombo CargarListaRegistrosCombo(const QString &campoDescripcion, const QString &campoPredeterminado,
                                                    const QString &condicion, const QString &tabla);
    // Sends the saved article to the online shop when one is configured;
    // appends the shop's refusal to SErrores.
    void SincronizarArticuloVendalia(const TQorGArticulo &articulo);
    // Sends (or with eliminar, withdraws) one picture to the online shop when
    // one is configured; the shop's refusal comes back in `mensaje`.
    void SincronizarImagenVendalia(const TQorDatosImagenArticulo &imagen, bool eliminar, QString &mensaje);
    // Whether a list read its rows. When its query failed (`errores`: the
    // database's own text, for the log only) the log gets it and the call's
    // error text says which list ("clientes"...) could not be read.
    bool ListadoLeido(const QStringList &errores, const QString &listado);
    // A company the logged-in user works with (rows of no company, 0 or
    // less, are everybody's). Otherwise appends the refusal to SErrores.
    bool EmpresaDelUsuario(int empresa);
    // The company of a row of a table (0 when there is no such row).
    int EmpresaDeFila(const QString &tabla, int id);
    // The printer of the logged-in user's till (empty when none).
    QString ObtenerImpresoraUsuario();
    // The kitchen printer of a venue and category (-1 when none).
    int ObtenerImpresoraComanda(int refLocal, int refCategoria);
    // The ticket printer of a till (0 when none or unreadable).
    int TicketeraDeCaja(int idCaja);
    // Runs the engine and adds its messages and errors when it fails.
    bool EjecutarImpresion(TQorImpresos &motor, TQorAccionImpreso accion);

    const TQorConfiguracionServicio &config_;
    std::unique_ptr<TQorParametros> contexto_; // what Parametros shows
    std::unique_ptr<TQorConnection> conexionLocal_;
};

template <class R, class Trabajo>
inline R Tws_corvena::Marco(Trabajo trabajo, bool (*procesado)(const R &))
{
    SErrores.clear();
    R resultado;
    struct Guarda {
        Tws_corvena *servicio;
        ~Guarda() { servicio->LiberarParametros(); }
    } guarda{this};

    if (GenerarParametros(true))
        trabajo(resultado);
    resultado.Procesado = SErrores.trimmed().isEmpty() && (!procesado || procesado(resultado));
    if (!resultado.Procesado)
        resultado.Mensaje = SErrores;
    return resultado;
}
