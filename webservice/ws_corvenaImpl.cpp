/*
 * Implements the service operations of Tws_corvena. Each operation except HolaMundo passes a
 * lambda to Marco. Marco calls GenerarParametros, which reads the login header, builds a fresh
 * TQorParametros over config.db and checks the user with ComprobarUsuario. Marco then runs the
 * lambda and frees the context through LiberarParametros. The lambdas query Parametros->Conexion
 * and append refusals to SErrores, which decides Procesado and becomes Mensaje. New customers from
 * the till are saved through the Envios store, so a repeated send is stored only once.
 */
#include "ws_corvenaImpl.h"
#include "QorAyudasServicio.h"

#include "QorCifrado.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorGClientes.h"
#include "QorHClientes.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace ayudas_servicio;

// config_ is kept as a reference, so the configuration object must outlive this instance.
Tws_corvena::Tws_corvena(const TQorConfiguracionServicio &configuracion) : config_(configuracion) {}

TQorEnviosSinRespuesta Tws_corvena::Envios() const
{
    // Builds a new store object on each call, on envios_tpv.db in the temporary folder. The file
    // name is appended directly, so RutaTemporal must already end with a separator.
    return TQorEnviosSinRespuesta(config_.RutaTemporal() + QStringLiteral("envios_tpv.db"));
}

// Frees whatever context a call left open; calling LiberarParametros again when nothing is open is
// harmless.
Tws_corvena::~Tws_corvena() { LiberarParametros(); }

// Called before a context is built, when building it throws, from Marco's guard and from the
// destructor. With nothing open it only clears the pointers.
void Tws_corvena::LiberarParametros()
{
    // Parametros is only a view of contexto_, so it is nulled first and never points at a freed
    // context.
    Parametros = nullptr;
    if (contexto_) {
        contexto_->Liberar(); // closes and frees the main connection
        contexto_.reset();
    }
    // The local connection is reset only after the context, because the context holds a raw
    // pointer to it through ConnectionLocal.
    conexionLocal_.reset();
}

// An empty list means the query read its rows. For example, errores {"a","b"} for "clientes" logs
// "Error en el listado de clientes: a b", while the till only gets " No se ha podido obtener el
// listado de clientes".
bool Tws_corvena::ListadoLeido(const QStringList &errores, const QString &listado)
{
    if (errores.isEmpty())
        return true;
    config_.Anotar(QStringLiteral("Error en el listado de %1: ").arg(listado) + errores.join(QLatin1Char(' ')));
    SErrores += QStringLiteral(" No se ha podido obtener el listado de ") + listado;
    return false;
}

// ------------------------------------------------------------ the frame ---

bool Tws_corvena::GenerarParametros(bool comprobarUsuario)
{
    // Without a header no context is built at all.
    DatosLogin = CabeceraLogin();
    if (!DatosLogin) {
        SErrores += kErrorSinCabecera;
        return false;
    }

    // Drops anything a previous call left, so the new context starts from nothing.
    LiberarParametros(); // a context is never opened twice in one call
    const QString carpeta = config_.RutaConfiguracion();
    const QString archivoConfig = carpeta + QStringLiteral("config.db");
    // The context owns itself through contexto_; the local SQLite connection points at config.db
    // in the configuration folder, whose path must end with a separator.
    contexto_ = std::make_unique<TQorParametros>();
    Parametros = contexto_.get();
    conexionLocal_ = std::make_unique<TQorConnection>();
    conexionLocal_->Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + archivoConfig};

    try {
        Parametros->ParamProg1 = kPerfilServicioWeb;
        Parametros->ConnectionLocal = conexionLocal_.get();
        Parametros->Rutas.Local = carpeta;
        Parametros->CarpetaBasesSQLite = carpeta;
        // The service only reads config.db: a missing file is not created.
        const bool hayConfig = QFileInfo(archivoConfig).isFile();
        // When the file is missing, GenerarConexionDB is never called. The context's own errors
        // plus the missing-file line go to the log only; the till sees kErrorConexionServicio. The
        // context stays open here and is freed by Marco's guard or the destructor.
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
        // mkpath also creates missing parent folders; its result is not checked.
        QDir().mkpath(Parametros->Rutas.TMP);
        // Without the user check, the call succeeds with an open context but no user loaded.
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
    // An empty password is compared as an empty string, without ciphering.
    if (!password.isEmpty())
        password = CifrarTexto(password, Parametros->ClaveCifradoPasswords());

    // The context's company stays unassigned in the service.
    const int empresa = Parametros->idEmpresa;
    // idEmpresa is saved before loading the user and restored after, so loading the user never
    // changes the context's company.
    bool valido = Parametros->CargarDatosUsuario(DatosLogin->Usuario, password, false);
    Parametros->idEmpresa = empresa;

    // The built-in super user has no row in usuarios and is not let in
    // through the network.
    if (valido && Parametros->SuperUsuario) {
        // Every user field that was loaded is cleared, so the context keeps no identity of the
        // super user after the refusal.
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

// ----------------------------------------------------------- operations ---

QString Tws_corvena::HolaMundo() { return kRespuestaHolaMundo; }

TQorResultado Tws_corvena::GetLogin()
{
    // There is no work to do: Procesado comes only from the frame, and is true when the header is
    // present, config.db opens and the user is valid.
    return Marco<TQorResultado>([](TQorResultado &) {});
}


// ------------------------------------- till, catalogues and customers ---

namespace {

// Name of the parameter switch; when it is off, every Ref_Tarifa sent to the till is -1.
const QString kInterruptorTarifas = QStringLiteral("tarifas_en_articulos");
const QString kErrorSinCaja = QStringLiteral("No se ha pasado ningun identificador de caja");
const QString kErrorUsuarioSinCaja = QStringLiteral("Debe asiganar una caja al usuario configurado en la aplicación");
const QString kErrorCajaNoEncontrada = QStringLiteral("No se ha podido obtener los datos de la caja con identificador: ");
const QString kErrorCajaAjena =
    QStringLiteral("Solo se pueden obtener los datos de la caja asignada al usuario que ha iniciado la sesión");

// The loaded customer's fields, as the till receives them.
TQorDatosCliente DatosDeCliente(const TQorGClientes &c)
{
    // Copies the fields one by one; only ID and Ref_Tarifa are numbers.
    TQorDatosCliente d;
    d.ID = c.IId.IValor;
    d.Ref_Tarifa = c.IRef_Tarifa.IValor;
    d.NIF = c.SNIF.SValor;
    d.Nombre = c.SNombre.SValor;
    d.Direccion = c.SDireccion.SValor;
    d.Poblacion = c.SPoblacion.SValor;
    d.Provincia = c.SProvincia.SValor;
    d.CP = c.SCP.SValor;
    d.Telefono1 = c.STelefono1.SValor;
    d.Telefono2 = c.STelefono2.SValor;
    d.Observaciones = c.SObservaciones.SValor;
    d.EMail = c.SEMail.SValor;
    return d;
}

} // namespace

TQorResultadoParametros Tws_corvena::GetParametros()
{
    return Marco<TQorResultadoParametros>([this](TQorResultadoParametros &r) {
        TQorQuery q(Parametros->Conexion);
        // Only parameters flagged with movil = 1 are returned, in id order.
        q.EjecutaOpen(QStringLiteral(" SELECT parametro FROM parametros WHERE movil = :movil ORDER BY id "),
                      {{QStringLiteral("movil"), 1}});
        for (q.First(); !q.Eof(); q.Next())
            r.ListaParametros.append({q.FieldByName(QStringLiteral("parametro")).AsString()});
    });
}

TQorResultadoListadoRegistroBase Tws_corvena::GetCategoriasArticulos(const TQorFiltroRegistroBase &GFiltros)
{
    return Marco<TQorResultadoListadoRegistroBase>([&](TQorResultadoListadoRegistroBase &r) {
        // DISTINCT runs over the pair, so a category stored with two descriptions yields two rows
        // with the same ID. Categories 0 or below are excluded.
        QString sql = QStringLiteral(" SELECT DISTINCT ref_categoria, descripcion_categoria FROM articulos "
                                     "  WHERE ref_categoria > 0 ");
        if (GFiltros.SoloArticulosTPV)
            sql += QStringLiteral(" AND mostrar_en_tpv = 1 ");
        sql += QStringLiteral(" ORDER BY ref_categoria, descripcion_categoria ");
        TQorQuery q(Parametros->Conexion);
        q.EjecutaOpen(sql);
        for (q.First(); !q.Eof(); q.Next()) {
            TQorDatosRegistroBase fila;
            fila.ID = q.FieldByName(QStringLiteral("ref_categoria")).AsInteger();
            fila.Descripcion = q.FieldByName(QStringLiteral("descripcion_categoria")).AsString();
            r.ListadoDatosRegistroBase.append(fila);
        }
    });
}

TQorResultadoListadoRegistroBase Tws_corvena::GetFormasDePago(const TQorFiltroRegistroBase &GFiltros)
{
    return Marco<TQorResultadoListadoRegistroBase>([&](TQorResultadoListadoRegistroBase &r) {
        QString sql = QStringLiteral(" SELECT id, descripcion, metalico FROM tipo_pagos ");
        // WHERE is added here because this query has no earlier condition, unlike the category
        // query.
        if (GFiltros.SoloArticulosTPV)
            sql += QStringLiteral(" WHERE mostrar_en_tpv = 1 ");
        sql += QStringLiteral(" ORDER BY id ");
        TQorQuery q(Parametros->Conexion);
        q.EjecutaOpen(sql);
        for (q.First(); !q.Eof(); q.Next()) {
            TQorDatosRegistroBase fila;
            fila.ID = q.FieldByName(QStringLiteral("id")).AsInteger();
            fila.Descripcion = q.FieldByName(QStringLiteral("descripcion")).AsString();
            // Metalico is true only for the value 1; any other value, including other non-zero
            // values, reads as false.
            fila.Metalico = q.FieldByName(QStringLiteral("metalico")).AsInteger() == 1;
            r.ListadoDatosRegistroBase.append(fila);
        }
    });
}

TQorResultadoListadoRegistroBase Tws_corvena::GetListadoClientes(const TQorFiltroRegistroBase &GFiltros)
{
    return Marco<TQorResultadoListadoRegistroBase>([&](TQorResultadoListadoRegistroBase &r) {
        // The switch is read once per call and applied to every row.
        const bool tarifas = Parametros->GetParametro(kInterruptorTarifas);
        TQorHClientes lista(nullptr, Parametros, nullptr);
        // Releases the list when the lambda leaves, including on the early returns below.
        Liberador<TQorHClientes> liberar{lista};
        lista.BCalcularTotales = false;

        // The texts go to the list's SQL filters, whose values are bound.
        if (!EnterosCaben({{"ID", GFiltros.ID}}, kFiltroNoAplicable, SErrores))
            return;
        // An ID of 0 or less, or one LeerEntero cannot read, leaves the list without an id filter.
        int id = 0;
        if (LeerEntero(GFiltros.ID, id) && id > 0) {
            lista.Filtros->id.Activar(id);
        }
        const QString nif = GFiltros.NIF.trimmed();
        if (!nif.isEmpty()) {
            lista.Filtros->nif.Activar(nif);
            lista.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("nif"));
        }
        const QString nombre = GFiltros.Descripcion.trimmed();
        if (!nombre.isEmpty()) {
            lista.Filtros->nombre.Activar(nombre);
            lista.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("nombre"));
        }
        lista.EjecutaConsulta(-1);
        if (!ListadoLeido(lista.Errores, QStringLiteral("clientes")))
            return;
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next()) {
            TQorDatosRegistroBase fila;
            fila.ID = lista.Campos->id.IValor;
            fila.NIF = lista.Campos->nif.SValor;
            fila.Descripcion = lista.Campos->nombre.SValor;
            fila.Poblacion = lista.Campos->poblacion.SValor;
            fila.CP = lista.Campos->cp.SValor;
            // Both phones are always joined: tel1 "600" and an empty tel2 give "600 - ".
            fila.Telefono = lista.Campos->tel1.SValor + QStringLiteral(" - ") + lista.Campos->tel2.SValor;
            // -1 tells the till that the switch is off.
            fila.Ref_Tarifa = tarifas ? lista.Campos->ref_tarifa.IValor : -1;
            r.ListadoDatosRegistroBase.append(fila);
        }
    });
}

TQorResultadoCliente Tws_corvena::GetCliente(int GidCliente)
{
    return Marco<TQorResultadoCliente>(
        [&](TQorResultadoCliente &r) {
            TQorDatosCliente datos;
            // Starts at -1 so the predicate fails when nothing is found: GidCliente 0 gives
            // Procesado false with an empty Mensaje.
            datos.ID = -1;
            if (GidCliente > 0) {
                TQorGClientes cliente(nullptr, Parametros);
                Liberador<TQorGClientes> liberar{cliente};
                cliente.CargarRegistro(GidCliente);
                // A customer that does not exist answers without a message.
                if (cliente.IId.IValor > 0)
                    datos = DatosDeCliente(cliente);
            }
            r.DatosCliente = datos;
        },
        [](const TQorResultadoCliente &r) { return r.DatosCliente && r.DatosCliente->ID > 0; });
}

TQorResultadoCliente Tws_corvena::SetCliente(const TQorDatosCliente &GCliente)
{
    return Marco<TQorResultadoCliente>(
        [&](TQorResultadoCliente &r) {
            // A copy, so the answer can carry the assigned ID back to the till.
            TQorDatosCliente recibido = GCliente;
            TQorGClientes cliente(nullptr, Parametros);
            Liberador<TQorGClientes> liberar{cliente};
            bool guardar = true;
            // An ID of 0 or less always creates a new customer.
            if (recibido.ID > 0) {
                cliente.CargarRegistro(recibido.ID);
                // A customer deleted meanwhile is not saved again as a new one.
                guardar = cliente.IId.IValor > 0;
            }
            if (guardar) {
                cliente.SNIF.SValor = recibido.NIF;
                cliente.SNombre.SValor = recibido.Nombre;
                cliente.SDireccion.SValor = recibido.Direccion;
                cliente.SPoblacion.SValor = recibido.Poblacion;
                cliente.SProvincia.SValor = recibido.Provincia;
                cliente.SCP.SValor = recibido.CP;
                cliente.STelefono1.SValor = recibido.Telefono1;
                cliente.STelefono2.SValor = recibido.Telefono2;
                cliente.SObservaciones.SValor = recibido.Observaciones;
                cliente.SEMail.SValor = recibido.EMail;
                cliente.IRef_Tarifa.IValor = recibido.Ref_Tarifa;
                // A loaded customer is updated in place. A new one is saved under a key built from
                // the connection, the table, 0 and the fingerprint of GCliente as it was sent, not
                // of the edited copy.
                if (cliente.IId.IValor > 0) {
                    cliente.GuardarRegistro();
                } else {
                    // A new customer sent again while the outcome of the last
                    // send is unknown is stored once.
                    const TQorEnviosSinRespuesta envios = Envios();
                    const QByteArray huella = TQorEnviosSinRespuesta::HuellaDe(GCliente);
                    GuardarNuevoDelTPV(cliente, envios,
                                       TQorEnviosSinRespuesta::Clave(*Parametros->Conexion, cliente.STabla, 0, huella), huella);
                }
            }
            // Why the save was refused reaches the till.
            for (const QString &linea : cliente.Errores)
                if (!linea.trimmed().isEmpty())
                    SErrores += QLatin1Char(' ') + linea.trimmed();
            // The new ID is taken only when no error text was collected; otherwise the sent ID
            // stays. A customer that was not found leaves an ID of 0 or less, so Procesado is
            // false.
            if (SErrores.trimmed().isEmpty())
                recibido.ID = cliente.IId.IValor;
            r.DatosCliente = recibido;
        },
        [](const TQorResultadoCliente &r) { return r.DatosCliente && r.DatosCliente->ID > 0; });
}

TQorResultadoTPVCaja Tws_corvena::GetDatosTPVCaja(const QString &GNombreUsuario, int GidTPVCaja)
{
    return Marco<TQorResultadoTPVCaja>(
        [&](TQorResultadoTPVCaja &r) {
            TQorQuery q(Parametros->Conexion);
            // Only the till of the user who logged in is answered.
            const int idSesion = Parametros->idUsuario;
            // Stays 0 when the session user has no row.
            int cajaSesion = 0;
            if (q.EjecutaOpen(QStringLiteral(" SELECT ref_tpv_caja FROM usuarios WHERE id = :id "),
                              {{QStringLiteral("id"), idSesion}}))
                cajaSesion = q.FieldByName(QStringLiteral("ref_tpv_caja")).AsInteger();

            int caja = 0;
            // Two modes. By name, the name must resolve to the session user, and that user's till
            // is used. By id, the id must equal the session's till. For example, a session till of
            // 3 and GidTPVCaja 5 get kErrorCajaAjena. An unknown name leaves idNombre at 0.
            if (!GNombreUsuario.isEmpty()) {
                int idNombre = 0;
                if (q.EjecutaOpen(QStringLiteral(" SELECT id FROM usuarios WHERE usuario = :usuario "),
                                  {{QStringLiteral("usuario"), GNombreUsuario}}))
                    idNombre = q.FieldByName(QStringLiteral("id")).AsInteger();
                if (idNombre != idSesion) {
                    SErrores += kErrorCajaAjena;
                    return;
                }
                caja = cajaSesion;
                if (caja <= 0) {
                    SErrores += kErrorUsuarioSinCaja;
                    return;
                }
            } else {
                caja = GidTPVCaja;
                if (caja <= 0) {
                    SErrores += kErrorSinCaja;
                    return;
                }
                if (caja != cajaSesion) {
                    SErrores += kErrorCajaAjena;
                    return;
                }
            }

            // EjecutaOpen's result is taken as whether the till row exists.
            if (!q.EjecutaOpen(QStringLiteral(" SELECT * FROM tpv_cajas WHERE id = :id "), {{QStringLiteral("id"), caja}})) {
                SErrores += kErrorCajaNoEncontrada + QString::number(caja);
                return;
            }
            // The lambdas hold q by reference, so they read whichever query q ran last; they are
            // reused below for the company, customer and tax queries.
            const auto entero = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsInteger(); };
            const auto texto = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsString(); };
            TQorDatosTPVCaja d;
            d.ID = entero("id");
            d.Ref_Empresa = entero("ref_empresa");
            d.Ref_Local = entero("ref_local");
            d.Ref_Cliente = entero("ref_cliente");
            d.Tipo_Ticket = entero("tipo_ticket");
            d.Ref_Serie = entero("ref_serie");
            d.Ref_Almacen = entero("ref_almacen");
            d.Descripcion = texto("descripcion");
            d.Descripcion_Serie = texto("descripcion_serie");
            d.Nombre_Empresa = texto("descripcion_empresa");
            d.Nombre_Cliente = texto("descripcion_cliente");
            d.Descripcion_Tipo_Ticket = texto("descripcion_tipo_ticket");
            d.Descripcion_Almacen = texto("descripcion_almacen");
            d.ImpresoraTickets = entero("ref_impresoras_tickets") > 0;
            d.Impresora = texto("impresora");

            // Without a company row, the two decimal fields keep the defaults of TQorDatosTPVCaja.
            if (q.EjecutaOpen(QStringLiteral(" SELECT decimales_cantidad, decimales_precio FROM empresas WHERE id = :id "),
                              {{QStringLiteral("id"), d.Ref_Empresa}})) {
                d.Decimales_Cantidad = entero("decimales_cantidad");
                d.Decimales_Precio = entero("decimales_precio");
            }
            const bool tarifas = Parametros->GetParametro(kInterruptorTarifas);
            d.Ref_Tarifa = -1;
            if (tarifas && q.EjecutaOpen(QStringLiteral(" SELECT ref_tarifa FROM clientes WHERE id = :id "),
                                         {{QStringLiteral("id"), d.Ref_Cliente}}))
                d.Ref_Tarifa = entero("ref_tarifa");

            // "IVA" stays unless impuestos has a row; the one with the lowest id wins.
            d.Descripcion_Impuesto = QStringLiteral("IVA");
            if (q.EjecutaOpen(QStringLiteral(" SELECT descripcion FROM impuestos ORDER BY id ")))
                d.Descripcion_Impuesto = texto("descripcion");

            // The rates in force today, the first of each tax class.
            q.EjecutaOpen(QStringLiteral(" SELECT ref_tipoporcen, cantidad, predeterminado FROM tipo_impuestos "
                                         "  WHERE desdefecha <= :fecha AND hastafecha >= :fecha ORDER BY id "),
                          {{QStringLiteral("fecha"), QDate::currentDate()}});
            QString *impuestos[] = {&d.Impuesto0, &d.Impuesto1, &d.Impuesto2, &d.Impuesto3};
            // For each class from 0 to 3, the rows are scanned again from the start and the first
            // match (the lowest id) is taken; classes outside 0 to 3 are ignored. A later class
            // overwrites the default: if class 0's "21" and class 2's "4" are both flagged, the
            // default is "4".
            for (int clase = 0; clase < 4; ++clase)
                for (q.First(); !q.Eof(); q.Next())
                    if (entero("ref_tipoporcen") == clase) {
                        *impuestos[clase] = texto("cantidad");
                        if (entero("predeterminado") == 1)
                            d.Impuesto_Predeterminado = texto("cantidad");
                        break;
                    }

            // The list of rates is sent only when the switch is on, just as Ref_Tarifa is.
            if (tarifas) {
                q.EjecutaOpen(QStringLiteral(" SELECT id, descripcion FROM tarifas ORDER BY id "));
                for (q.First(); !q.Eof(); q.Next())
                    d.Tarifas.append({entero("id"), texto("descripcion")});
            }
            r.TPVCaja = d;
        },
        [](const TQorResultadoTPVCaja &r) { return r.TPVCaja && r.TPVCaja->ID > 0; });
}

