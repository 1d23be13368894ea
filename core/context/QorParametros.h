#pragma once
// The context object of the running program: the main connection, who is
// logged in, the working company, taxes, system folders, printer settings,
// command-line values. The main data module makes one; the web-service module
// makes one per call. It is handed to every manager, list, frame and dialog.

#include "QorConnection.h"
#include "QorTipoMaestroDetalle.h"
#include "QorVersion.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class TQorQuery;

// Built-in super user: the login "admin" whose enciphered password equals the
// setting PASSWORD_SUPERUSUARIO of section CONFIG in the local folder's
// config.ini (this default when the key is missing; an empty value turns the
// super user off).
inline const QString kSeccionConfigIni = QStringLiteral("CONFIG");
inline const QString kClavePasswordSuperUsuario = QStringLiteral("PASSWORD_SUPERUSUARIO");
inline const QString kPasswordSuperUsuarioPorDefecto = QStringLiteral("travunel4829");
constexpr int kIdSuperUsuario = 100000;
// The key of the password cipher (users, e-mail accounts): setting
// CLAVE_CIFRADO_PASSWORDS of section CONFIG, a number from 1 to 65535;
// kClaveCifradoPasswords when it is missing or not such a number.
inline const QString kClaveCifradoPasswordsIni = QStringLiteral("CLAVE_CIFRADO_PASSWORDS");

// The profile of the open connection.
struct TQorDatosDB {
    QString Nombre, ipServer, Puerto, Usuario, Pass, Driver;
};

// System folders, each ending in a path delimiter.
struct TQorRutasSistema {
    QString Server, AppServer, Actualizacion, BackUps, Listados, Documentos, FirmasEmail, ServiciosWeb, Local, TMP;
};

struct TQorDatosImpresoras {
    QString Predeterminada;
    int Ref_Impresora_Tickets = -1;
};

struct TQorDatosProxy {
    int Activo = 0, Anonimo = 0, Puerto = 0;
    QString Direccion, Usuario, Password, CadenaProxy;
};

class TQorParametros : public QObject {
    Q_OBJECT
public:
    explicit TQorParametros(QObject *owner = nullptr);
    ~TQorParametros() override;

    QStringList ListaErrores;             // lines of the last connection problem
    // config.db; owned by the main data module. When nobody set it, the
    // context makes its own on Rutas.Local the first time it reads profiles.
    TQorConnection *ConnectionLocal = nullptr;
    std::unique_ptr<TQorQuery> cdsConexion; // the profiles of config.db, made on first use
    QObject *FormularioModalBase = nullptr;
    QObject *pcBase = nullptr;            // the main window's page control
    QObject *pcPagina = nullptr;          // the tab the next frame opens in
    QObject *FrameAnterior = nullptr;     // the frame that opened the next one
    QObject *Errores = nullptr;           // the main data module's message dialogs
    QObject *Mensajes = nullptr;
    QObject *MensajesDLG = nullptr;
    TQorConnection *Conexion = nullptr;   // the main database connection (borrowed, or ConexionPropia)
    QString NombreAplicacion = QStringLiteral("CORVENA");
    QString VersionAplicacion = VersionCorvena();
    bool SuperUsuario = false;
    int idUsuario = 0;
    QString nomUsuario;
    int idEmpresa = -1;
    QString Simbolo_Moneda;
    QString Impuesto;
    int idTipoImpuesto = 0;
    int idIdioma = 0;
    QString SIdConexionBD;
    // Folder of the database file of a SQLite profile (with a trailing '/');
    // empty: the current folder. The web service sets it: the server's
    // current folder is not its own.
    QString CarpetaBasesSQLite;
    QString ParamProg1, ParamProg2, ParamProg3;
    bool HistoricosPaginados = false;
    QObject *GestorCorreosElectronicos = nullptr;
    TQorDatosDB DatosDB;
    TQorRutasSistema Rutas;
    TQorDatosProxy DatosProxy;
    TQorDatosImpresoras DatosImpresoras;
    QString URLwsQtsoft;
    // Whether an incident report can go anywhere: the desktop program says so
    // only when config.ini names the support service; an error dialog offers
    // "Enviar incidencia" only then.
    bool ServicioSoporteConfigurado = true;

    // The connection the context made itself (GenerarConexionDB) or was
    // handed to keep; Conexion points at it. Any other Conexion is borrowed.
    std::unique_ptr<TQorConnection> ConexionPropia;
    void AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion);

    // A context for a worker thread: this one's user, company, tax, folders
    // and profile on the worker's own connection (borrowed; a connection
    // never crosses threads).
    std::unique_ptr<TQorParametros> CopiaParaOtraConexion(TQorConnection *conexion) const;

    // Closes and frees the connection the context owns; the context itself
    // goes with its owner.
    void Liberar();

    // Connection set-up from the profiles of config.db.
    bool GenerarConexionDB(bool forzarNueva);
    bool AsignarCadenaDeConexion();
    void GenerarcdsConexion();
    bool ObtenerDirProg();

    // Login check; pass is the enciphered password as the login form passes it.
    bool CargarDatosUsuario(const QString &usuario, const QString &pass, bool asignaRef_EmpPorDefecto);
    // The enciphered super-user password from config.ini (see above); empty: none.
    QString PasswordSuperUsuario() const;
    // The local folder's config.ini.
    QString RutaConfigIni() const;
    // The password cipher's key of this config.ini (see above).
    quint16 ClaveCifradoPasswords() const;
    static quint16 LeerClaveCifradoPasswords(const QString &rutaConfigIni);

    // The database's clock, asked on `conexion` (a worker thread passes its
    // own) or the main connection. A server's clock is read from the server;
    // when it cannot be asked this throws EQorExcepcion, never answering
    // with this machine's clock instead. An embedded database's clock is
    // this machine's.
    QDateTime GetFechaHoraServer(TQorConnection *conexion = nullptr);
    QTime GetHoraServer(TQorConnection *conexion = nullptr);
    void CargarImpuestos();
    bool GetParametro(const QString &parametro, TQorConnection *conexion = nullptr);
    void InsertarLogDetallado(const QString &nomTabla, int idRegistro, const QString &accion,
                              const QString &descripcion, TQorConnection *conexion = nullptr);
    void InsertarLog(const QString &descripcion, TQorConnection *conexion = nullptr);
    void ObtenerDatosImpresoras();
    void ObtenerRutasSistema();
    void ObtenerDatosProxy() {}
    void SeleccionarIdioma() {}

    int ObtenerValorEnteroDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo);
    QString ObtenerValorStringDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo);
    QDateTime ObtenerValorFechaDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo);
    double ObtenerValorDoubleDeTabla(int idRegistro, const QString &nomTabla, const QString &nomCampo);

    // False when a row of usuarios_permisos denies the screen to the user.
    // A lookup that cannot run (no connection, the server out of reach, a
    // database error) throws EQorExcepcion with its cause.
    bool TienePermiso(const QString &nombreFrame);
    bool TieneAccesoAEmpresa(int ref_Emp);
};
