// The context object: login check, permissions, taxes, switches, system
// folders, change log and the server clock, on SQLite and MariaDB.
#include "PruebaBaseDatos.h"
#include "QorCifrado.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>

#include <memory>
#include <thread>

namespace {

// Fixture run once per driver (see INSTANCIAR_CON_AMBOS_DRIVERS below). Each test gets a
// TQorParametros that uses the fixture's connection, the fixture's temporary folder as its local
// path and the matching driver name. The helpers write rows through TQorQuery on that same
// connection, so the context reads what the test just wrote.
class Contexto : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it provides Conexion() and Carpeta(), which the lines
        // below read.
        PruebaBaseDatos::SetUp();
        // A skipped driver or a failed base setup leaves no usable connection, so the context is
        // left unconfigured.
        if (IsSkipped() || HasFatalFailure())
            return;
        contexto_.Conexion = Conexion(); // the fixture's, not freed by the context
        // The trailing slash matters: default folders are built by appending names such as "TMP/"
        // to Local, and RutaConfigIni is derived from it.
        contexto_.Rutas.Local = Carpeta() + QLatin1Char('/');
        // The driver name decides where the clock is read: with a name other than the real server
        // driver, the local clock is used (see RelojDelServidor).
        contexto_.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
    }

    // Stores the password in the encrypted form, using the built-in key constant, which is what
    // CargarDatosUsuario compares against. An empty plain password is stored as a null string.
    // Returns the value from EjecutaInsert, which the tests use as the user id.
    int InsertarUsuario(const QString &usuario, const QString &passwordPlano, int inactivo = 0)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("usuario"), usuario);
        q.Campos.AddString(QStringLiteral("password"),
                           passwordPlano.isEmpty() ? QString() : CifrarTexto(passwordPlano, kClaveCifradoPasswords));
        q.Campos.AddInteger(QStringLiteral("inactivo"), inactivo);
        return q.EjecutaInsert(QStringLiteral("usuarios"));
    }

    // A link row between user and company. predeterminada = 1 marks the company that login loads
    // into idEmpresa.
    void VincularEmpresa(int idUsuario, int idEmpresa, int predeterminada)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), idUsuario);
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), idEmpresa);
        q.Campos.AddInteger(QStringLiteral("predeterminada"), predeterminada);
        q.EjecutaInsert(QStringLiteral("usuarios_empresas"));
    }

    void Ejecutar(const QString &sql)
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(sql);
    }

    // Writes one key into the context's config.ini. sync() flushes it to disk, so a later read
    // through another QSettings or a fresh context sees the value.
    void EscribirConfigIni(const QString &clave, const QString &valor)
    {
        QSettings ini(contexto_.RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(clave, valor);
        ini.sync();
    }

    // Turns clear text into the form passed to login. Callers hand CargarDatosUsuario the
    // encrypted text, not the clear password.
    static QString Cifrada(const QString &plano) { return CifrarTexto(plano, kClaveCifradoPasswords); }

    TQorParametros contexto_;
};

// ---- login --------------------------------------------------------------

TEST_P(Contexto, UnUsuarioActivoEntraYTomaSuEmpresaPredeterminada)
{
    CrearEsquema({"usuarios", "usuarios_empresas"});
    const int ana = InsertarUsuario(QStringLiteral("ana"), QStringLiteral("secreto"));
    VincularEmpresa(ana, 3, 0);
    // Of the two links only company 7 is marked as default, so login must pick 7 and ignore 3.
    VincularEmpresa(ana, 7, 1);

    ASSERT_TRUE(contexto_.CargarDatosUsuario(QStringLiteral("ana"), Cifrada(QStringLiteral("secreto")), false));
    EXPECT_EQ(contexto_.idUsuario, ana);
    EXPECT_EQ(contexto_.nomUsuario, QStringLiteral("ana"));
    EXPECT_EQ(contexto_.idEmpresa, 7);
    EXPECT_FALSE(contexto_.SuperUsuario);
    // An ordinary user gets language 0; the super user test below expects 1.
    EXPECT_EQ(contexto_.idIdioma, 0);
}

TEST_P(Contexto, SinEmpresaPredeterminadaLaEmpresaNoCambia)
{
    CrearEsquema({"usuarios", "usuarios_empresas"});
    const int luis = InsertarUsuario(QStringLiteral("luis"), QStringLiteral("clave"));
    VincularEmpresa(luis, 4, 0);
    ASSERT_TRUE(contexto_.CargarDatosUsuario(QStringLiteral("luis"), Cifrada(QStringLiteral("clave")), true));
    // With no default link, idEmpresa stays at its initial -1 instead of taking the only linked
    // company.
    EXPECT_EQ(contexto_.idEmpresa, -1);
}

TEST_P(Contexto, LoginsQueFallanNoTocanElContexto)
{
    CrearEsquema({"usuarios", "usuarios_empresas"});
    InsertarUsuario(QStringLiteral("ana"), QStringLiteral("secreto"));
    InsertarUsuario(QStringLiteral("baja"), QStringLiteral("secreto"), 1);
    InsertarUsuario(QStringLiteral("o'brien"), QStringLiteral("irl"));

    struct Caso { QString usuario, pass; };
    // Every case must be rejected. Names holding quotes or comment marks are compared as plain
    // text, so they match no row and cannot widen the lookup.
    const Caso fallan[] = {
        {QStringLiteral("ana"), Cifrada(QStringLiteral("Secreto"))},      // wrong password (case counts)
        {QStringLiteral("ana"), QStringLiteral("secreto")},               // clear text is not the stored form
        {QStringLiteral("ana"), QString()},
        {QStringLiteral("baja"), Cifrada(QStringLiteral("secreto"))},     // inactive
        {QStringLiteral("   "), QString()},                               // blank user
        {QString(), Cifrada(QStringLiteral("secreto"))},
        {QStringLiteral("nadie"), Cifrada(QStringLiteral("secreto"))},
        {QStringLiteral("x' OR '1'='1"), Cifrada(QStringLiteral("secreto"))},
        {QStringLiteral("ana' --"), Cifrada(QStringLiteral("secreto"))},
        {QStringLiteral("ADMIN"), kPasswordSuperUsuarioPorDefecto},        // not the super user: looked up, absent
    };
    // The same context is reused for every case, so each failure is also checked to leave
    // idUsuario at 0 and nomUsuario empty.
    for (const Caso &c : fallan) {
        EXPECT_FALSE(contexto_.CargarDatosUsuario(c.usuario, c.pass, false)) << c.usuario.toStdString();
        EXPECT_EQ(contexto_.idUsuario, 0);
        EXPECT_TRUE(contexto_.nomUsuario.isEmpty());
    }
    // A quote in a real user name is just a character.
    EXPECT_TRUE(contexto_.CargarDatosUsuario(QStringLiteral("o'brien"), Cifrada(QStringLiteral("irl")), false));
    EXPECT_EQ(contexto_.nomUsuario, QStringLiteral("o'brien"));
}

TEST_P(Contexto, SuperUsuarioConLaClavePorDefectoYConOtraConfigurada)
{
    // No table needed: the super user never reaches the database.
    EXPECT_EQ(contexto_.PasswordSuperUsuario(), QStringLiteral("travunel4829"));
    // With no config.ini, the built-in default password logs in as admin, with no table in the
    // database.
    ASSERT_TRUE(contexto_.CargarDatosUsuario(QStringLiteral("admin"), QStringLiteral("travunel4829"), false));
    EXPECT_TRUE(contexto_.SuperUsuario);
    // The super user gets the fixed id 100000 and language 1, and no company is chosen.
    EXPECT_EQ(contexto_.idUsuario, 100000);
    EXPECT_EQ(contexto_.idIdioma, 1);
    EXPECT_EQ(contexto_.nomUsuario, QStringLiteral("admin"));
    EXPECT_EQ(contexto_.idEmpresa, -1);

    // The tables are created now so that the later rejected attempts can be looked up as ordinary
    // users without a database error.
    CrearEsquema({"usuarios", "usuarios_empresas"});
    const QString nueva = Cifrada(QStringLiteral("otra clave"));
    EscribirConfigIni(QStringLiteral("CONFIG/PASSWORD_SUPERUSUARIO"), nueva);
    // A fresh context is used so the new config.ini value is read, not anything the first context
    // may already hold.
    TQorParametros otro;
    otro.Conexion = Conexion();
    otro.Rutas.Local = contexto_.Rutas.Local;
    // Once a password is configured, the built-in default no longer works.
    EXPECT_FALSE(otro.CargarDatosUsuario(QStringLiteral("admin"), QStringLiteral("travunel4829"), false));
    EXPECT_TRUE(otro.CargarDatosUsuario(QStringLiteral("admin"), nueva, false));
    EXPECT_TRUE(otro.SuperUsuario);

    // An empty setting turns the built-in super user off, even for an empty password.
    EscribirConfigIni(QStringLiteral("CONFIG/PASSWORD_SUPERUSUARIO"), QString());
    TQorParametros sinSuper;
    sinSuper.Conexion = Conexion();
    sinSuper.Rutas.Local = contexto_.Rutas.Local;
    // Both the empty password and the built-in one are rejected, and SuperUsuario stays false.
    EXPECT_FALSE(sinSuper.CargarDatosUsuario(QStringLiteral("admin"), QString(), false));
    EXPECT_FALSE(sinSuper.CargarDatosUsuario(QStringLiteral("admin"), QStringLiteral("travunel4829"), false));
    EXPECT_FALSE(sinSuper.SuperUsuario);
}

// ---- permissions ----------------------------------------------------------

TEST_P(Contexto, UnaFilaDeniegaSinMirarMayusculasYSuAusenciaPermite)
{
    CrearEsquema({"usuarios_permisos"});
    contexto_.idUsuario = 5;
    EXPECT_TRUE(contexto_.TienePermiso(QStringLiteral("FHFacturas"))); // empty table grants all

    TQorQuery q(Conexion());
    // User 5 is denied two permissions, one stored in lower case; user 6's row must not affect
    // user 5.
    for (const auto &[usuario, permiso] : {std::pair{5, "fhfacturas"}, std::pair{5, "FGClientes"}, std::pair{6, "FHArticulos"}}) {
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), usuario);
        q.Campos.AddString(QStringLiteral("permiso"), QString::fromLatin1(permiso));
        q.EjecutaInsert(QStringLiteral("usuarios_permisos"));
    }
    // Matching ignores case both ways: the lower-case row denies "FHFacturas", and the mixed-case
    // row denies "fgclientes".
    EXPECT_FALSE(contexto_.TienePermiso(QStringLiteral("FHFacturas")));
    EXPECT_FALSE(contexto_.TienePermiso(QStringLiteral("fgclientes")));
    EXPECT_TRUE(contexto_.TienePermiso(QStringLiteral("FHArticulos"))); // another user's row
    // The quoted text is taken as a literal permission name. No row has it, so the absence rule
    // grants it.
    EXPECT_TRUE(contexto_.TienePermiso(QStringLiteral("FHFacturas' OR '1'='1")));
}

// A lookup that cannot run is neither a grant nor a denial: it throws its
// cause, which the launchers show (never "no permission").
TEST_P(Contexto, SinPoderConsultarSeDiceLaCausa)
{
    // A database error (here: the table is missing).
    contexto_.idUsuario = 5;
    // The permission table does not exist yet, so the lookup throws EQorExcepcion instead of
    // returning true or false.
    EXPECT_THROW(contexto_.TienePermiso(QStringLiteral("FHFacturas")), EQorExcepcion);

    // No connection at all.
    TQorParametros sinConexion;
    // A default-constructed context has no connection; asking it still throws rather than
    // granting.
    EXPECT_THROW(sinConexion.TienePermiso(QStringLiteral("FHFacturas")), EQorExcepcion);

    // A database that cannot be reached: the same words as any statement.
    CrearEsquema({"usuarios_permisos"});
    // A connection whose parameters point nowhere. The message must start with the standard
    // connection-failure text; on MariaDB it must also carry the server-unreachable text.
    TQorConnection rota;
    rota.Params = ParametrosInalcanzables();
    TQorParametros conRota;
    conRota.Conexion = &rota;
    try {
        conRota.TienePermiso(QStringLiteral("FHFacturas"));
        ADD_FAILURE() << "sin excepción";
    } catch (const EQorExcepcion &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("No se ha podido establecer conexión con la base de datos")))
            << e.Message().toStdString();
        if (EsMySQL())
            EXPECT_TRUE(e.Message().contains(QStringLiteral("No se puede contactar con el servidor de la base de datos")))
                << e.Message().toStdString();
    }
}

// Access is true only where a usuarios_empresas row links this user to that company.
TEST_P(Contexto, AccesoAEmpresa)
{
    CrearEsquema({"usuarios_empresas"});
    VincularEmpresa(5, 2, 0);
    contexto_.idUsuario = 5;
    EXPECT_TRUE(contexto_.TieneAccesoAEmpresa(2));
    EXPECT_FALSE(contexto_.TieneAccesoAEmpresa(3));
}

// ---- taxes and switches -----------------------------------------------------

TEST_P(Contexto, ImpuestosPorDefectoYDesdeLaBaseDeDatos)
{
    CrearEsquema({"impuestos", "tipo_impuestos"});
    // Empty tables leave the defaults: "IVA", the euro sign and -1 for the tax type.
    contexto_.CargarImpuestos();
    EXPECT_EQ(contexto_.Impuesto, QStringLiteral("IVA"));
    EXPECT_EQ(contexto_.Simbolo_Moneda, QStringLiteral("€"));
    EXPECT_EQ(contexto_.idTipoImpuesto, -1);

    // The symbol stored is a single blank, to check that blanks do not replace the default symbol.
    Ejecutar(QStringLiteral("INSERT INTO impuestos (descripcion, simbolo_moneda) VALUES ('IGIC', ' ')"));
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id FROM impuestos")));
    const int impuesto = q.FieldByName(QStringLiteral("id")).AsInteger();
    // Reuses q's field list for each insert and returns the new row's id. "cantidad" is sent as
    // text with a decimal comma.
    const auto tipo = [&](int refImpuesto, int inactivo, int predeterminado) {
        q.Campos.AddInteger(QStringLiteral("ref_impuesto"), refImpuesto);
        q.Campos.AddInteger(QStringLiteral("inactivo"), inactivo);
        q.Campos.AddInteger(QStringLiteral("predeterminado"), predeterminado);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("7,00"));
        return q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
    };
    tipo(impuesto, 1, 1);       // inactive
    tipo(impuesto + 1, 0, 1);   // another tax
    tipo(impuesto, 0, 0);       // not the default
    // Of the four rows, only this one is active, marked as default and tied to the loaded tax, so
    // CargarImpuestos must select it.
    const int bueno = tipo(impuesto, 0, 1);

    contexto_.CargarImpuestos();
    EXPECT_EQ(contexto_.Impuesto, QStringLiteral("IGIC"));
    EXPECT_EQ(contexto_.Simbolo_Moneda, QStringLiteral("€")); // a blank symbol keeps the default
    EXPECT_EQ(contexto_.idTipoImpuesto, bueno);
}

TEST_P(Contexto, InterruptoresSonFilasDeParametros)
{
    CrearEsquema({"parametros"});
    // movil is 0, yet the switch reads true: a switch is on when its row exists, whatever that
    // column holds.
    Ejecutar(QStringLiteral("INSERT INTO parametros (parametro, movil) VALUES ('control_de_stock_en_articulos', 0)"));
    EXPECT_TRUE(contexto_.GetParametro(QStringLiteral("control_de_stock_en_articulos")));
    EXPECT_FALSE(contexto_.GetParametro(QStringLiteral("version_quorvel")));
    // The quoted name is looked up literally and matches no row.
    EXPECT_FALSE(contexto_.GetParametro(QStringLiteral("x' OR '1'='1")));

    // On another connection when one is given.
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    TQorParametros sinConexion;
    // This context has no connection of its own, so a true result shows that the connection passed
    // as the second argument is the one used.
    EXPECT_TRUE(sinConexion.GetParametro(QStringLiteral("control_de_stock_en_articulos"), otra.get()));
}

// ---- folders and printers ---------------------------------------------------

TEST_P(Contexto, CarpetasDelSistemaPorDefectoSeCrean)
{
    CrearEsquema({"rutas_sistema"});
    // With an empty rutas_sistema, every folder falls back to a fixed name under Local, ending in
    // '/'. AppServer is Local itself.
    contexto_.ObtenerRutasSistema();
    const QString local = contexto_.Rutas.Local;
    EXPECT_EQ(contexto_.Rutas.TMP, local + QStringLiteral("TMP/"));
    EXPECT_EQ(contexto_.Rutas.Documentos, local + QStringLiteral("documentos/"));
    EXPECT_EQ(contexto_.Rutas.Listados, local + QStringLiteral("listados/"));
    EXPECT_EQ(contexto_.Rutas.Actualizacion, local + QStringLiteral("actualizaciones/"));
    EXPECT_EQ(contexto_.Rutas.BackUps, local + QStringLiteral("backups/"));
    EXPECT_EQ(contexto_.Rutas.AppServer, local);
    // The default folders are created on disk by ObtenerRutasSistema, not just named.
    for (const QString &ruta : {contexto_.Rutas.TMP, contexto_.Rutas.Documentos, contexto_.Rutas.Listados,
                                contexto_.Rutas.Actualizacion, contexto_.Rutas.BackUps})
        EXPECT_TRUE(QDir(ruta).exists()) << ruta.toStdString();
}

TEST_P(Contexto, FilasDeRutasSistemaCambianLasCarpetas)
{
    CrearEsquema({"rutas_sistema"});
    const QString otra = Carpeta() + QStringLiteral("/compartida");
    TQorQuery q(Conexion());
    // Keys are written in mixed case ("LISTADOS", "backups"), so the rows are expected to match
    // without regard to case. Paths are given with and without a trailing slash.
    for (const auto &[clave, ruta] : {std::pair{"Documentos", QString()},          // blank: default kept
                                      std::pair{"LISTADOS", otra + QStringLiteral("/plantillas")},
                                      std::pair{"backups", otra + QStringLiteral("/copias/")},
                                      std::pair{"app_server", otra + QStringLiteral("/servidor")},
                                      std::pair{"actualizacion", otra + QStringLiteral("/falta/act")}}) {
        q.Campos.AddString(QStringLiteral("descripcion"), QString::fromLatin1(clave));
        q.Campos.AddString(QStringLiteral("ruta"), ruta);
        q.EjecutaInsert(QStringLiteral("rutas_sistema"));
    }
    // Only the base folder is created. "plantillas" can then be made one level down, while
    // "falta/act" cannot, because "falta" is missing.
    QDir().mkpath(otra);
    contexto_.ObtenerRutasSistema();
    EXPECT_EQ(contexto_.Rutas.Documentos, contexto_.Rutas.Local + QStringLiteral("documentos/"));
    EXPECT_EQ(contexto_.Rutas.Listados, otra + QStringLiteral("/plantillas/"));
    EXPECT_EQ(contexto_.Rutas.BackUps, otra + QStringLiteral("/copias/"));
    EXPECT_EQ(contexto_.Rutas.AppServer, otra + QStringLiteral("/servidor/"));
    // Listados was created because its parent existed.
    EXPECT_TRUE(QDir(contexto_.Rutas.Listados).exists());
    EXPECT_FALSE(QDir(contexto_.Rutas.AppServer).exists()); // never created
    EXPECT_FALSE(QDir(contexto_.Rutas.Actualizacion).exists()); // its parent is missing: one level only
}

TEST_P(Contexto, ImpresorasDeConfigIni)
{
    // With no config.ini, the default printer is empty and the ticket printer is -1.
    contexto_.ObtenerDatosImpresoras();
    EXPECT_TRUE(contexto_.DatosImpresoras.Predeterminada.isEmpty());
    EXPECT_EQ(contexto_.DatosImpresoras.Ref_Impresora_Tickets, -1);

    // A value with a comma is written as one string and must come back whole.
    EscribirConfigIni(QStringLiteral("IMPRESORAS/PREDETERMINADA"), QStringLiteral("HP LaserJet, planta 2"));
    EscribirConfigIni(QStringLiteral("IMPRESORAS/IMPRESORA_TICKETS"), QStringLiteral("4"));
    contexto_.ObtenerDatosImpresoras();
    EXPECT_EQ(contexto_.DatosImpresoras.Predeterminada, QStringLiteral("HP LaserJet, planta 2"));
    EXPECT_EQ(contexto_.DatosImpresoras.Ref_Impresora_Tickets, 4);

    // A non-numeric ticket printer falls back to -1, not 0.
    EscribirConfigIni(QStringLiteral("IMPRESORAS/IMPRESORA_TICKETS"), QStringLiteral("ninguna"));
    contexto_.ObtenerDatosImpresoras();
    EXPECT_EQ(contexto_.DatosImpresoras.Ref_Impresora_Tickets, -1);
}

// ---- change log, clock, single values -----------------------------------------

TEST_P(Contexto, InsertarLogDetalladoEscribeUnaFila)
{
    CrearEsquema({"logs"});
    contexto_.idUsuario = 12;
    // The time bounds are widened by one second on each side because the log stores whole seconds.
    const QDate hoy = QDate::currentDate();
    const QTime antes = QTime::currentTime().addMSecs(-1000);
    contexto_.InsertarLogDetallado(QStringLiteral("facturas"), 33, QStringLiteral("Modifica"), QStringLiteral("O'Brien"));
    const QTime despues = QTime::currentTime().addMSecs(1000);
    // InsertarLog with only a text fills the detail columns with their empty forms: table "",
    // record -1, action "".
    contexto_.InsertarLog(QStringLiteral("nota"));

    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM logs ORDER BY id")));
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ref_usuario")).AsInteger(), 12);
    // The date column reads back in ISO form, yyyy-MM-dd.
    EXPECT_EQ(q.FieldByName(QStringLiteral("fecha")).AsString(), hoy.toString(QStringLiteral("yyyy-MM-dd")));
    // The time as the log has always held it: "H:mm:ss", no leading zero in the hour.
    const QString hora = q.FieldByName(QStringLiteral("hora")).AsString();
    const QTime leida = QTime::fromString(hora, QStringLiteral("H:mm:ss"));
    ASSERT_TRUE(leida.isValid()) << hora.toStdString();
    // A round trip through "H:mm:ss" must give back the same text. For example, 9:05:07 passes,
    // but 09:05:07 would fail.
    EXPECT_EQ(hora, leida.toString(QStringLiteral("H:mm:ss")));
    // If the two reads fall on opposite sides of midnight, antes is later than despues and the
    // range check would be meaningless, so it is skipped.
    if (antes < despues) { // not across midnight
        // antes is cut to whole seconds so a row written in the same second still compares as not
        // earlier.
        EXPECT_GE(leida, antes.addMSecs(-antes.msec()));
        EXPECT_LE(leida, despues);
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("tabla")).AsString(), QStringLiteral("facturas"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("id_registro")).AsInteger(), 33);
    EXPECT_EQ(q.FieldByName(QStringLiteral("accion")).AsString(), QStringLiteral("Modifica"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("O'Brien"));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("tabla")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("id_registro")).AsInteger(), -1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("accion")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("nota"));
}

TEST_P(Contexto, InsertarLogSinTablaPropagaElError)
{
    // No logs table exists, so the insert error reaches the caller as EQorExcepcion instead of
    // being swallowed.
    EXPECT_THROW(contexto_.InsertarLog(QStringLiteral("x")), EQorExcepcion);
}

TEST_P(Contexto, RelojDelServidor)
{
    // A ten-second window around the call allows for the round trip to the server.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime fecha = contexto_.GetFechaHoraServer();
    const QDateTime despues = QDateTime::currentDateTime().addSecs(5);
    // The test server runs on this machine, in its time zone.
    EXPECT_GE(fecha, antes);
    EXPECT_LE(fecha, despues);
    const QTime hora = contexto_.GetHoraServer();
    EXPECT_TRUE(hora.isValid());
    // The time-only call must also be within 5 seconds of the local clock.
    EXPECT_LE(std::abs(hora.secsTo(QTime::currentTime())), 5);
    if (EsMySQL()) {
        // Really from the server: with another driver name the local clock is used.
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT NOW() as fecha")));
        // On MariaDB, the value is compared with the server's own NOW() to within 2 seconds, which
        // shows it was read from the server.
        EXPECT_LE(std::abs(q.FieldByName(QStringLiteral("fecha")).AsDateTime().secsTo(fecha)), 2);
    }
}

TEST_P(Contexto, ValoresSueltosDeUnaFila)
{
    CrearEsquema({"tipo_impuestos"});
    // cantidad holds '21,5' with a decimal comma; the double getter below must read it as 21.5.
    Ejecutar(QStringLiteral("INSERT INTO tipo_impuestos (ref_tipoporcen, cantidad, desdefecha) VALUES (3, '21,5', '2017-02-03')"));
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id FROM tipo_impuestos")));
    const int id = q.FieldByName(QStringLiteral("id")).AsInteger();
    const QString tabla = QStringLiteral("tipo_impuestos");
    EXPECT_EQ(contexto_.ObtenerValorEnteroDeTabla(id, tabla, QStringLiteral("ref_tipoporcen")), 3);
    EXPECT_EQ(contexto_.ObtenerValorStringDeTabla(id, tabla, QStringLiteral("cantidad")), QStringLiteral("21,5"));
    EXPECT_DOUBLE_EQ(contexto_.ObtenerValorDoubleDeTabla(id, tabla, QStringLiteral("cantidad")), 21.5);
    EXPECT_EQ(contexto_.ObtenerValorFechaDeTabla(id, tabla, QStringLiteral("desdefecha")).date(), QDate(2017, 2, 3));

    // A missing id gives the empty value for each type: 0, empty string, 0.0 and an invalid date.
    EXPECT_EQ(contexto_.ObtenerValorEnteroDeTabla(id + 1, tabla, QStringLiteral("ref_tipoporcen")), 0);
    EXPECT_EQ(contexto_.ObtenerValorStringDeTabla(id + 1, tabla, QStringLiteral("cantidad")), QString());
    EXPECT_EQ(contexto_.ObtenerValorDoubleDeTabla(id + 1, tabla, QStringLiteral("cantidad")), 0.0);
    EXPECT_FALSE(contexto_.ObtenerValorFechaDeTabla(id + 1, tabla, QStringLiteral("desdefecha")).isValid());

    // A field name carrying extra SQL is refused with EQorExcepcion instead of being run.
    EXPECT_THROW(contexto_.ObtenerValorStringDeTabla(id, tabla, QStringLiteral("cantidad FROM usuarios --")),
                 EQorExcepcion);
}

// Lock ages and the change log go by the database's clock. A worker thread
// cannot use the main connection: asking there fails instead of answering
// with this machine's clock; on its own connection it gets the server's.
TEST_P(Contexto, RelojDelServidorDesdeOtroHiloSoloConSuPropiaConexion)
{
    // Set from the worker thread; it is read only after join(), so no locking is needed.
    bool fallo = false;
    QDateTime propia;
    std::thread hilo([&] {
        try {
            // The main connection is used from a thread other than the one it belongs to; a throw
            // is recorded in fallo.
            contexto_.GetFechaHoraServer();
        } catch (const EQorExcepcion &) {
            fallo = true;
        }
        // Clonar gives a connection owned by this thread. It is closed here, before the thread
        // ends, and deleted with the unique_ptr.
        std::unique_ptr<TQorConnection> suya(Conexion()->Clonar());
        propia = contexto_.GetFechaHoraServer(suya.get());
        suya->Close();
    });
    hilo.join();
    // The embedded database's clock is this machine's own: no other clock to ask.
    EXPECT_EQ(fallo, Conexion()->Dialecto().RelojEnServidor());
    EXPECT_LE(std::abs(propia.secsTo(QDateTime::currentDateTime())), 5);
    TQorParametros sinConexion;
    // With no connection at all, the clock call throws instead of falling back to the local time.
    EXPECT_THROW(sinConexion.GetFechaHoraServer(), EQorExcepcion);
}

// Runs every TEST_P above once for SQLite and once for MariaDB.
INSTANCIAR_CON_AMBOS_DRIVERS(Contexto);

// ---- no database ---------------------------------------------------------------

TEST(ClaveCifradoPasswords, DeConfigIniOLaDeSiempre)
{
    // An empty temporary folder, so no config.ini exists at first.
    QTemporaryDir carpeta;
    TQorParametros contexto;
    contexto.Rutas.Local = carpeta.path() + QLatin1Char('/');
    EXPECT_EQ(contexto.ClaveCifradoPasswords(), kClaveCifradoPasswords); // no config.ini
    // Only values from 1 to 65535 are taken, after trimming spaces (" 65535 "). Zero,
    // out-of-range, negative, non-numeric and empty values fall back to the built-in key.
    const struct {
        const char *valor;
        quint16 clave;
    } casos[] = {{"12345", 12345}, {" 65535 ", 65535}, {"0", kClaveCifradoPasswords},
                 {"65536", kClaveCifradoPasswords}, {"-3", kClaveCifradoPasswords}, {"abc", kClaveCifradoPasswords},
                 {"", kClaveCifradoPasswords}};
    for (const auto &caso : casos) {
        {
            // The inner scope destroys the QSettings, which writes the value to disk before
            // ClaveCifradoPasswords reads it.
            QSettings ini(contexto.RutaConfigIni(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("CONFIG/CLAVE_CIFRADO_PASSWORDS"), QString::fromLatin1(caso.valor));
        }
        EXPECT_EQ(contexto.ClaveCifradoPasswords(), caso.clave) << caso.valor;
    }
}

TEST(Liberar, CierraYLiberaSoloLaConexionPropia)
{
    // A QPointer becomes null when its object is deleted, which shows whether Liberar freed the
    // connection.
    QPointer<TQorConnection> propia = new TQorConnection();
    auto contexto = std::make_unique<TQorParametros>();
    // The context takes ownership through the unique_ptr and also points Conexion at it.
    contexto->AsignarConexionPropia(std::unique_ptr<TQorConnection>(propia.data()));
    EXPECT_EQ(contexto->Conexion, propia.data());
    // Liberar deletes the owned connection and resets Conexion to nullptr.
    contexto->Liberar();
    EXPECT_TRUE(propia.isNull());
    EXPECT_EQ(contexto->Conexion, nullptr);

    // A borrowed connection outlives the context.
    QPointer<TQorConnection> ajena = new TQorConnection();
    {
        TQorParametros otro;
        // Assigned directly, so the context only borrows it: neither Liberar nor the destructor at
        // the end of the scope may delete it.
        otro.Conexion = ajena;
        otro.Liberar();
    }
    EXPECT_FALSE(ajena.isNull());
    // The test owns the borrowed connection and frees it itself.
    delete ajena.data();
}

} // namespace
