/*
 * Fills the program's context object. It finds the profile named by SIdConexionBD in the local
 * config.db and opens the main connection on it, then loads taxes and system folders. It checks
 * logins against config.ini's super-user password and the usuarios table. It also serves small
 * lookups (server clock, parameters, permissions, single field values) and log inserts, on the
 * main connection or on one passed in. GenerarConexionDB is the entry point: it replaces the owned
 * connection and leaves the lines of any failure in ListaErrores. CopiaParaOtraConexion carries
 * the user, company, tax and folder state over to a worker's connection.
 */
#include "QorParametros.h"

#include "QorCifrado.h"
#include "QorClasesBase.h"
#include "QorConfigConexiones.h"
#include "QorDialecto.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace {

// This is always the first line of a connection failure in ListaErrores; the local folder and the
// specific message follow it.
const QString kErrorConexion = QStringLiteral("Se ha producido un error al conectar con la base de datos");

// Adds '/' unless the path already ends in one; an empty path becomes "/", so callers check for
// empty first.
QString ConBarraFinal(const QString &ruta)
{
    if (ruta.endsWith(QLatin1Char('/')))
        return ruta;
    return ruta + QLatin1Char('/');
}

// Table and column names come from the program, never from the user; they are
// written into the statement, so anything but a plain name is refused.
void ComprobarIdentificador(const QString &nombre)
{
    // The pattern is static, so it is compiled once. It requires a letter or underscore followed
    // by letters, digits or underscores: ref_empresa passes, while "1x" or "a b" throws.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificador.match(nombre).hasMatch())
        throw EQorExcepcion(QStringLiteral("Nombre de tabla o campo no válido: '%1'").arg(nombre));
}

// Reads INI values as plain text: a value that holds a comma is still one
// text.
QString TextoIni(const QSettings &ini, const QString &clave, const QString &porDefecto, bool *existe = nullptr)
{
    // QSettings reads an unquoted value with commas as a list: a=x,y comes back as x and y and is
    // joined again as "x, y".
    const QVariant valor = ini.value(clave);
    // Reports whether the key exists at all, before the default is applied, so callers can tell a
    // missing key from an empty one.
    if (existe)
        *existe = valor.isValid();
    if (!valor.isValid())
        return porDefecto;
    if (valor.typeId() == QMetaType::QStringList)
        return valor.toStringList().join(QStringLiteral(", "));
    return valor.toString();
}

} // namespace

TQorParametros::TQorParametros(QObject *owner) : QObject(owner) {}

TQorParametros::~TQorParametros() { Liberar(); }

void TQorParametros::Liberar()
{
    // ConnectionLocal is not touched here: it is either the main data module's or a child of this
    // QObject.
    cdsConexion.reset();
    if (ConexionPropia) {
        // Conexion is cleared only when it points at the owned connection; a borrowed connection
        // stays assigned.
        if (Conexion == ConexionPropia.get())
            Conexion = nullptr;
        ConexionPropia->Close();
        ConexionPropia.reset();
    }
    ListaErrores.clear();
}

void TQorParametros::AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion)
{
    // The old owned connection is closed before the unique_ptr replacement destroys it. Conexion
    // then follows the new object, becoming null when null is passed.
    if (ConexionPropia)
        ConexionPropia->Close();
    ConexionPropia = std::move(conexion);
    Conexion = ConexionPropia.get();
}

// ------------------------------------------------------------ connection ---

bool TQorParametros::ObtenerDirProg()
{
    const QString actual = QDir::currentPath();
    // On failure, Rutas.Local keeps its previous value and the message joins ListaErrores.
    if (actual.trimmed().isEmpty()) {
        ListaErrores << QStringLiteral("No se ha podido obtener el directorio local");
        return false;
    }
    Rutas.Local = ConBarraFinal(actual);
    return true;
}

void TQorParametros::GenerarcdsConexion()
{
    // The config.db connection is created on first use as a child of this context. A connection
    // handed in without a driver gets the same set-up on Rutas.Local.
    if (!ConnectionLocal) {
        ConnectionLocal = new TQorConnection(this);
        PrepararConexionConfig(*ConnectionLocal, Rutas.Local);
    } else if (ConnectionLocal->DriverName().isEmpty()) {
        PrepararConexionConfig(*ConnectionLocal, Rutas.Local);
    }
    // The profile query is kept across calls but pointed at ConnectionLocal again each time, so it
    // follows a replaced connection.
    if (!cdsConexion)
        cdsConexion = std::make_unique<TQorQuery>(ConnectionLocal);
    cdsConexion->Connection = ConnectionLocal;
}

bool TQorParametros::GenerarConexionDB(bool forzarNueva)
{
    // An existing connection is reused and only its state is reported; forzarNueva replaces it
    // even when it is connected.
    if (Conexion && !forzarNueva)
        return Conexion->Connected();

    // Cleared first, so ListaErrores holds only this attempt's lines.
    ListaErrores.clear();
    AsignarConexionPropia(std::make_unique<TQorConnection>());
    Conexion->LoginPrompt = false;

    // Taxes, proxy and folders load only after a profile opened. On failure the new owned
    // connection stays assigned but unconnected.
    if (!AsignarCadenaDeConexion())
        return false;
    CargarImpuestos();
    ObtenerDatosProxy();
    ObtenerRutasSistema();
    return true;
}

bool TQorParametros::AsignarCadenaDeConexion()
{
    const auto anotarError = [this](const QString &mensaje) {
        ListaErrores << kErrorConexion << QStringLiteral("Ruta: ") + Rutas.Local << mensaje;
    };

    // The profile id defaults to the first program argument, or "1" when that is blank. Once set,
    // it is kept for later calls.
    if (SIdConexionBD.trimmed().isEmpty())
        SIdConexionBD = ParamProg1.trimmed().isEmpty() ? QStringLiteral("1") : ParamProg1;

    if (!Conexion) {
        anotarError(QStringLiteral("No se ha encontrado un conectaor de Base de Datos"));
        return false;
    }

    try {
        // The local folder, where config.db lives, is looked up only when it is still unset.
        if (Rutas.Local.trimmed().isEmpty() && !ObtenerDirProg())
            return false;

        GenerarcdsConexion();
        // An unreadable config.db is reported below; on a full disk its
        // profiles are still read, as the file stands.
        AbrirConexionConfig(*ConnectionLocal);
        if (!cdsConexion->EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")))
            return false; // no profiles at all: the caller opens the profile dialog

        // Both sides are upper-cased, so the id "a" matches a row whose id is "A".
        const QString buscado = SIdConexionBD.toUpper();
        // Stops at the first profile that opens. Rows sharing the id are tried in order only while
        // the earlier ones failed, and each failure adds its lines to ListaErrores.
        for (cdsConexion->First(); !cdsConexion->Eof() && !Conexion->Connected(); cdsConexion->Next()) {
            if (cdsConexion->FieldByName(QStringLiteral("id")).AsString().toUpper() != buscado)
                continue;
            TQorDatosDB perfil;
            perfil.Nombre = cdsConexion->FieldByName(QStringLiteral("db")).AsString();
            perfil.ipServer = cdsConexion->FieldByName(QStringLiteral("server")).AsString();
            perfil.Puerto = cdsConexion->FieldByName(QStringLiteral("puerto")).AsString();
            perfil.Usuario = cdsConexion->FieldByName(QStringLiteral("usuario")).AsString();
            // The password is stored enciphered in config.db and deciphered with the fixed seed
            // before it goes into the connection lines.
            perfil.Pass = DescifrarPasswordConexion(cdsConexion->FieldByName(QStringLiteral("password")).AsString(),
                                                    kSemillaPasswordConexion);
            perfil.Driver = cdsConexion->FieldByName(QStringLiteral("driver")).AsString();

            // Each profile is tried with its own lines only: were they added
            // to the previous profile's, its first lines would win again.
            Conexion->Params = ParametrosConexionDePerfil(perfil.Driver, perfil.Nombre, perfil.ipServer,
                                                          perfil.Usuario, perfil.Pass, perfil.Puerto);
            // For a file-based dialect the profile's db name maps to a file name. When
            // CarpetaBasesSQLite is set, Database becomes that folder plus the file; otherwise the
            // profile's own line stands.
            const QString archivo = TQorDialecto::DeDriver(perfil.Driver).ArchivoDeBaseDatos(perfil.Nombre);
            if (!archivo.isEmpty() && !CarpetaBasesSQLite.isEmpty())
                Conexion->SetParam(QStringLiteral("Database"), CarpetaBasesSQLite + archivo);
            // DatosDB records each profile as it is tried, so after a full failure it holds the
            // last matching row.
            DatosDB = perfil;
            try {
                // Open errors are caught per profile, so the next matching row is still tried.
                Conexion->Open();
            } catch (const EQorExcepcion &e) {
                anotarError(e.Message());
            }
        }

        // Reached when no row matched the id, or when every matching row failed to open.
        if (!Conexion->Connected()) {
            anotarError(QStringLiteral("No se ha encontrado ninguna conexión con el parametro: ") + SIdConexionBD);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        // Any other standard exception, for example from config.db or the profile query, ends the
        // attempt with its message recorded and returns false.
        anotarError(MensajeDeExcepcion(e));
    }
    return false;
}

// ----------------------------------------------------------------- login ---

QString TQorParametros::RutaConfigIni() const { return Rutas.Local + QStringLiteral("config.ini"); }

QString TQorParametros::PasswordSuperUsuario() const
{
    // Read from config.ini on every call. A missing key gives the built-in default, while a
    // present but empty key gives empty, which turns the super user off.
    QSettings ini(RutaConfigIni(), QSettings::IniFormat);
    return TextoIni(ini, kSeccionConfigIni + QLatin1Char('/') + kClavePasswordSuperUsuario,
                    kPasswordSuperUsuarioPorDefecto);
}

quint16 TQorParametros::ClaveCifradoPasswords() const { return LeerClaveCifradoPasswords(RutaConfigIni()); }

quint16 TQorParametros::LeerClaveCifradoPasswords(const QString &rutaConfigIni)
{
    QSettings ini(rutaConfigIni, QSettings::IniFormat);
    bool ok = false;
    // Only a trimmed whole number from 1 to 65535 is taken. "0", "70000", "abc" or a missing key
    // all fall back to kClaveCifradoPasswords.
    const uint clave = TextoIni(ini, kSeccionConfigIni + QLatin1Char('/') + kClaveCifradoPasswordsIni, QString())
                           .trimmed()
                           .toUInt(&ok);
    return ok && clave > 0 && clave <= 0xFFFF ? static_cast<quint16>(clave) : kClaveCifradoPasswords;
}

bool TQorParametros::CargarDatosUsuario(const QString &usuario, const QString &pass, bool asignaRef_EmpPorDefecto)
{
    Q_UNUSED(asignaRef_EmpPorDefecto) // the default company is taken in any case
    if (usuario.trimmed().isEmpty())
        return false;

    // The super user is checked before the database. With a wrong password, "admin" still falls
    // through to the usuarios table as an ordinary login.
    if (usuario == QLatin1String("admin")) {
        const QString passwordSuperUsuario = PasswordSuperUsuario();
        if (!passwordSuperUsuario.isEmpty() && pass == passwordSuperUsuario) {
            nomUsuario = usuario;
            idUsuario = kIdSuperUsuario;
            SuperUsuario = true;
            // The super user gets language 1; idEmpresa keeps whatever it held before.
            idIdioma = 1;
            return true;
        }
    }

    // Only active users are found. The stored password is compared exactly with the enciphered
    // text passed in, and a mismatch leaves the previous user fields untouched.
    TQorQuery q(Conexion);
    if (!q.EjecutaOpen(QStringLiteral(" SELECT *           FROM usuarios   WHERE usuario = :usuario    AND inactivo = 0 "),
                       {{QStringLiteral("usuario"), usuario}}))
        return false;
    if (q.FieldByName(QStringLiteral("password")).AsString() != pass)
        return false;

    nomUsuario = usuario;
    idUsuario = q.FieldByName(QStringLiteral("id")).AsInteger();
    SuperUsuario = false;
    // The same query object is reused for the default company. When the user has none, idEmpresa
    // keeps its previous value and the login still succeeds.
    if (q.EjecutaOpen(QStringLiteral(" SELECT ref_empresa           FROM usuarios_empresas    WHERE predeterminada = 1 "
                                     "    AND ref_usuario = :ref_usuario"),
                      {{QStringLiteral("ref_usuario"), idUsuario}}))
        idEmpresa = q.FieldByName(QStringLiteral("ref_empresa")).AsInteger();
    return true;
}

// -------------------------------------------------------------- the rest ---

QDateTime TQorParametros::GetFechaHoraServer(TQorConnection *conexion)
{
    // A connection that is passed in wins over the main one; with neither, this throws rather than
    // falling back to another clock.
    TQorConnection *c = conexion ? conexion : Conexion;
    if (!c)
        throw EQorExcepcion(QStringLiteral("No se puede leer la hora del servidor: no hay conexión con la base de datos"));
    // An embedded database's clock is this machine's own: the dialect says so.
    if (!c->Dialecto().RelojEnServidor())
        return QDateTime::currentDateTime();
    // A server's clock is read from it, on a connection of this thread (the
    // query throws when it cannot be asked); never another clock instead.
    TQorQuery q(c);
    // The dialect supplies the SQL expression for the current date and time, read back through the
    // alias fecha.
    if (!q.EjecutaOpen(QStringLiteral("SELECT ") + c->Dialecto().ExpresionFechaHoraActual() + QStringLiteral(" as fecha")))
        throw EQorExcepcion(QStringLiteral("No se ha podido leer la hora del servidor de base de datos"));
    const QDateTime fecha = q.FieldByName(QStringLiteral("fecha")).AsDateTime();
    // A value that does not convert to a valid date-time also throws.
    if (!fecha.isValid())
        throw EQorExcepcion(QStringLiteral("No se ha podido leer la hora del servidor de base de datos"));
    return fecha;
}

// Same source and same exceptions as GetFechaHoraServer; only the time part is kept.
QTime TQorParametros::GetHoraServer(TQorConnection *conexion) { return GetFechaHoraServer(conexion).time(); }

void TQorParametros::CargarImpuestos()
{
    // Defaults are set first, so a missing or empty impuestos table still leaves a usable label
    // and symbol, with no rate (-1).
    Impuesto = QStringLiteral("IVA");
    Simbolo_Moneda = QStringLiteral("€");
    idTipoImpuesto = -1;

    TQorQuery q(Conexion);
    if (!q.EjecutaOpen(QStringLiteral(" SELECT *           FROM impuestos ")))
        return;
    const QString descripcion = q.FieldByName(QStringLiteral("descripcion")).AsString();
    const QString simbolo = q.FieldByName(QStringLiteral("simbolo_moneda")).AsString();
    // Only the first row of impuestos is used. Its id selects the default active rates below: rows
    // valid today (desdefecha <= today <= hastafecha) sort first, then by id. The first row's id
    // becomes idTipoImpuesto, and it stays -1 when there is no such rate.
    const int idImpuesto = q.FieldByName(QStringLiteral("id")).AsInteger();
    if (!descripcion.trimmed().isEmpty())
        Impuesto = descripcion;
    if (!simbolo.trimmed().isEmpty())
        Simbolo_Moneda = simbolo;

    // Every rate of the default class is marked: the one valid today first.
    if (q.EjecutaOpen(QStringLiteral(" SELECT *                    FROM tipo_impuestos     WHERE inactivo = 0          "
                                     "AND predeterminado = 1    AND ref_impuesto = :ref_impuesto"
                                     " ORDER BY CASE WHEN desdefecha <= :hoy AND hastafecha >= :hoy THEN 0 ELSE 1 END, id"),
                      {{QStringLiteral("ref_impuesto"), idImpuesto}, {QStringLiteral("hoy"), QDate::currentDate()}}))
        idTipoImpuesto = q.FieldByName(QStringLiteral("id")).AsInteger();
}

bool TQorParametros::GetParametro(const QString &parametro, TQorConnection *conexion)
{
    // Only whether a matching row exists is returned; the row's values are lost when the local
    // query goes out of scope.
    TQorQuery q(conexion ? conexion : Conexion);
    return q.EjecutaOpen(QStringLiteral(" SELECT * FROM parametros      WHERE parametro = :parametro "),
                         {{QStringLiteral("parametro"), parametro}});
}

void TQorParametros::InsertarLogDetallado(const QString &nomTabla, int idRegistro, const QString &accion,
                                          const QString &descripcion, TQorConnection *conexion)
{
    // Date and time come from this machine's clock, not the server's, and are stored as text. The
    // insert runs on the given connection, so a worker thread passes its own.
    TQorQuery q(conexion ? conexion : Conexion);
    q.Campos.Vaciar();
    q.Campos.AddInteger(QStringLiteral("ref_usuario"), idUsuario);
    q.Campos.AddString(QStringLiteral("fecha"), FechaATexto(0, QDate::currentDate()));
    q.Campos.AddString(QStringLiteral("hora"), HoraLargaATexto(QTime::currentTime()));
    q.Campos.AddString(QStringLiteral("tabla"), nomTabla);
    q.Campos.AddInteger(QStringLiteral("id_registro"), idRegistro);
    q.Campos.AddString(QStringLiteral("accion"), accion);
    q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
    q.EjecutaInsert(QStringLiteral("logs"));
}

void TQorParametros::InsertarLog(const QString &descripcion, TQorConnection *conexion)
{
    // A general entry: no table, no action and record -1.
    InsertarLogDetallado(QString(), -1, QString(), descripcion, conexion);
}

void TQorParametros::ObtenerDatosImpresoras()
{
    // Both values are reset first, so missing keys leave no default printer and ticket printer -1.
    DatosImpresoras.Predeterminada.clear();
    DatosImpresoras.Ref_Impresora_Tickets = -1;
    QSettings ini(RutaConfigIni(), QSettings::IniFormat);
    DatosImpresoras.Predeterminada = TextoIni(ini, QStringLiteral("IMPRESORAS/PREDETERMINADA"), QString());
    bool esNumero = false;
    // A missing or non-numeric value gives -1; " 7 " gives 7 after trimming.
    const int ticket = TextoIni(ini, QStringLiteral("IMPRESORAS/IMPRESORA_TICKETS"), QString()).trimmed().toInt(&esNumero);
    DatosImpresoras.Ref_Impresora_Tickets = esNumero ? ticket : -1;
}

void TQorParametros::ObtenerRutasSistema()
{
    // Without a local folder the folders are relative to the current one.
    const QString local = Rutas.Local.isEmpty() ? QString() : ConBarraFinal(Rutas.Local);
    // TMP always lives under the local folder and is created here; the database is not consulted
    // for it.
    Rutas.TMP = local + QStringLiteral("TMP/");
    if (!QDir(Rutas.TMP).exists())
        QDir().mkdir(Rutas.TMP);

    TQorQuery q(Conexion);
    // Each key takes its path from the first row whose descripcion matches it case-insensitively.
    // A blank path there leaves the field as it was, since the fields are not cleared first.
    if (q.EjecutaOpen(QStringLiteral("SELECT * FROM rutas_sistema"))) {
        const struct {
            const char *clave;
            QString *ruta;
        } claves[] = {
            {"documentos", &Rutas.Documentos},   {"listados", &Rutas.Listados}, {"actualizacion", &Rutas.Actualizacion},
            {"app_server", &Rutas.AppServer},     {"backups", &Rutas.BackUps},
        };
        // The result is scanned again for each of the five keys.
        for (const auto &c : claves) {
            for (q.First(); !q.Eof(); q.Next()) {
                if (q.FieldByName(QStringLiteral("descripcion")).AsString().compare(QLatin1String(c.clave),
                                                                                     Qt::CaseInsensitive) != 0)
                    continue;
                const QString ruta = q.FieldByName(QStringLiteral("ruta")).AsString();
                if (!ruta.trimmed().isEmpty())
                    *c.ruta = ConBarraFinal(ruta);
                break; // the first row with the key decides
            }
        }
    }

    // Folders still empty after the table fall back to subfolders of the local one, and AppServer
    // to the local folder itself. Server, FirmasEmail and ServiciosWeb are not set here.
    if (Rutas.Documentos.trimmed().isEmpty())
        Rutas.Documentos = local + QStringLiteral("documentos/");
    if (Rutas.Listados.trimmed().isEmpty())
        Rutas.Listados = local + QStringLiteral("listados/");
    if (Rutas.Actualizacion.trimmed().isEmpty())
        Rutas.Actualizacion = local + QStringLiteral("actualizaciones/");
    if (Rutas.AppServer.trimmed().isEmpty())
        Rutas.AppServer = local;
    if (Rutas.BackUps.trimmed().isEmpty())
        Rutas.BackUps = local + QStringLiteral("backups/");

    // One level only: a folder whose parent is missing is not created.
    for (const QString *ruta : {&Rutas.Documentos, &Rutas.Listados, &Rutas.Actualizacion, &Rutas.BackUps})
        if (!QDir(*ruta).exists())
            QDir().mkdir(*ruta);
}

namespace {

// Builds " SELECT nombre FROM clientes WHERE id = :id" for the field nombre of table clientes,
// with the id bound as a parameter. When no row is returned, the result is a default-constructed
// TQorValor.
TQorValor ValorDeTabla(TQorConnection *conexion, int idRegistro, const QString &nomTabla, const QString &nomCampo,
                       const QString &desde, const QString &donde)
{
    // Names are checked before any statement is built, so a bad name throws EQorExcepcion instead
    // of returning an empty value.
    ComprobarIdentificador(nomTabla);
    ComprobarIdentificador(nomCampo);
    TQorQuery q(conexion);
    if (!q.EjecutaOpen(QStringLiteral(" SELECT ") + nomCampo + desde + nomTabla + donde + QStringLiteral(":id"),
                       {{QStringLiteral("id"), idRegistro}}))
        return TQorValor();
    return q.FieldByName(nomCampo);
}

// The two pairs differ only in whitespace; the date and float lookups use the padded pair.
const QString kDesde = QStringLiteral(" FROM ");
const QString kDonde = QStringLiteral(" WHERE id = ");
const QString kDesdeLargo = QStringLiteral("   FROM ");
const QString kDondeLargo = QStringLiteral("  WHERE id = ");

} // namespace

int TQorParametros::ObtenerValorEnteroDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo)
{
    // Runs on the main connection only; unlike GetParametro, these lookups take no connection
    // argument.
    return ValorDeTabla(Conexion, idRegistro, nomTabla, nomCampo, kDesde, kDonde).AsInteger();
}

QString TQorParametros::ObtenerValorStringDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo)
{
    return ValorDeTabla(Conexion, idRegistro, nomTabla, nomCampo, kDesde, kDonde).AsString();
}

QDateTime TQorParametros::ObtenerValorFechaDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo)
{
    return ValorDeTabla(Conexion, idRegistro, nomTabla, nomCampo, kDesdeLargo, kDondeLargo).AsDateTime();
}

double TQorParametros::ObtenerValorDoubleDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo)
{
    return ValorDeTabla(Conexion, idRegistro, nomTabla, nomCampo, kDesdeLargo, kDondeLargo).AsFloat();
}

bool TQorParametros::TienePermiso(const QString &nombreFrame)
{
    // A lookup that cannot run is neither a grant nor a denial: its cause
    // (a server out of reach...) goes to whoever asked, as it does for a
    // save, never "no permission".
    if (!Conexion)
        throw EQorExcepcion(QStringLiteral("No se puede comprobar el permiso: no hay conexión con la base de datos"));
    // A matching row means denial, and no row means the screen is allowed. Names are compared
    // upper-cased on both sides, so "Clientes" and "CLIENTES" hit the same row.
    TQorQuery q(Conexion);
    return !q.EjecutaOpen(
        QStringLiteral(" SELECT *                    FROM usuarios_permisos   WHERE ref_usuario = :ref_usuario"
                       "    AND Upper(permiso) = :permiso "),
        {{QStringLiteral("ref_usuario"), idUsuario}, {QStringLiteral("permiso"), nombreFrame.toUpper()}});
}

bool TQorParametros::TieneAccesoAEmpresa(int ref_Emp)
{
    // True when a row links the user to the company. Unlike TienePermiso, this does not check for
    // a missing connection first.
    TQorQuery q(Conexion);
    return q.EjecutaOpen(QStringLiteral(" SELECT id           FROM usuarios_empresas     WHERE ref_usuario = :ref_usuario"
                                        "    AND ref_empresa = :ref_empresa"),
                         {{QStringLiteral("ref_usuario"), idUsuario}, {QStringLiteral("ref_empresa"), ref_Emp}});
}

std::unique_ptr<TQorParametros> TQorParametros::CopiaParaOtraConexion(TQorConnection *conexion) const
{
    // The copy has no owner, no owned connection and no config.db query. ConnectionLocal, the
    // window pointers, proxy, printers, ParamProg values, HistoricosPaginados and ListaErrores
    // stay at their defaults.
    auto c = std::make_unique<TQorParametros>();
    c->Conexion = conexion;
    c->NombreAplicacion = NombreAplicacion;
    c->VersionAplicacion = VersionAplicacion;
    c->SuperUsuario = SuperUsuario;
    c->idUsuario = idUsuario;
    c->nomUsuario = nomUsuario;
    c->idEmpresa = idEmpresa;
    c->Simbolo_Moneda = Simbolo_Moneda;
    c->Impuesto = Impuesto;
    c->idTipoImpuesto = idTipoImpuesto;
    c->idIdioma = idIdioma;
    c->SIdConexionBD = SIdConexionBD;
    c->CarpetaBasesSQLite = CarpetaBasesSQLite;
    c->DatosDB = DatosDB;
    c->Rutas = Rutas;
    return c;
}
