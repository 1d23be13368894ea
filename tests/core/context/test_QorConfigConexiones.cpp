// Connection profiles: the password scramble shared with the web-service
// module, the parameter lines of a profile and the local config.db.
#include "PruebaBaseDatos.h"
#include "QorConfigConexiones.h"
#include "QorConnection.h"
#include "QorEsquema.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Returns only the permission bits of the file, such as 0600, or -1 when stat fails (for example
// when the file does not exist).
int ModoArchivo(const QString &ruta)
{
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0)
        return -1;
    return datos.st_mode & 0777;
}
} // namespace

TEST(PasswordConexion, SecuenciaDeClavesYBytesGuardados)
{
    // seed 74529630; state := state * 134775813 + 1 (mod 2^32); key = top byte.
    // 74529630 * 134775813 + 1 = 10044693197530191 = 0x23AF2 43C3C3D7 -> 0x43C3C3D7
    // (1136828631), key 0x43. Next states 1819541556 (0x6C), 2415841541 (0x8F),
    // 3823675674 (0xE3), 2207036803 (0x83), ...
    // "secreto": 's' 0x73^0x43 = 0x30, 'e' 0x65^0x6C = 0x09, 'c' 0x63^0x8F = 0xEC,
    // 'r' 0x72^0xE3 = 0x91, 'e' 0x65^0x83 = 0xE6, ...
    const char16_t guardado[] = {0x30, 0x09, 0xEC, 0x91, 0xE6, 0x97, 0x9A};
    // The stored form is compared in both directions. Scrambling gives it, and unscrambling it
    // gives the clear text back.
    const QString esperado = QString::fromUtf16(guardado, 7);
    EXPECT_EQ(CifrarPasswordConexion(QStringLiteral("secreto"), kSemillaPasswordConexion), esperado);
    EXPECT_EQ(DescifrarPasswordConexion(esperado, kSemillaPasswordConexion), QStringLiteral("secreto"));

    // The key sequence alone: scrambling NUL characters shows it.
    const char16_t claves[] = {0x43, 0x6C, 0x8F, 0xE3, 0x83};
    // XOR with zero yields the key itself, so five NUL characters come out as the first five key
    // bytes listed above.
    EXPECT_EQ(CifrarPasswordConexion(QString(5, QChar(0)), kSemillaPasswordConexion), QString::fromUtf16(claves, 5));
}

// The scramble XORs each character with a key sequence that restarts from the seed. Applying it
// twice therefore returns the input, and so does unscrambling.
TEST(PasswordConexion, DosVecesDevuelveLaEntrada)
{
    QString todos;
    // All 256 Latin-1 characters in one text, NUL included, so every code unit is covered.
    for (int c = 0; c < 256; ++c)
        todos.append(QChar(c));
    for (const QString &t : {QString(), QStringLiteral("a"), QStringLiteral("Contraseña€!"), todos}) {
        // "Contraseña€!" holds the euro sign, above 255, so it is skipped here; the other three
        // texts are checked.
        if (!PasswordConexionRepresentable(t))
            continue;
        const QString cifrado = CifrarPasswordConexion(t, kSemillaPasswordConexion);
        // One output character per input character, so the scrambled password has the clear one's
        // length.
        EXPECT_EQ(cifrado.size(), t.size());
        EXPECT_EQ(DescifrarPasswordConexion(cifrado, kSemillaPasswordConexion), t);
        EXPECT_EQ(CifrarPasswordConexion(cifrado, kSemillaPasswordConexion), t);
    }
    // Every password starts from the seed afresh.
    EXPECT_EQ(CifrarPasswordConexion(QStringLiteral("ab"), 1).left(1), CifrarPasswordConexion(QStringLiteral("a"), 1));
}

TEST(PasswordConexion, CaracteresPorEncimaDe255NoSonRepresentables)
{
    // Characters up to 255, such as ñ and ÿ, are representable, and so is the empty text. Anything
    // above, such as € or Ω, is not, and a user message exists for that case.
    EXPECT_TRUE(PasswordConexionRepresentable(QStringLiteral("ñÿ ~")));
    EXPECT_TRUE(PasswordConexionRepresentable(QString()));
    EXPECT_FALSE(PasswordConexionRepresentable(QStringLiteral("clave€")));
    EXPECT_FALSE(PasswordConexionRepresentable(QStringLiteral("Ωmega")));
    EXPECT_FALSE(kMensajePasswordConexionNoRepresentable.isEmpty());
}

TEST(ParametrosConexionDePerfil, LineasPorDriverEnSuOrden)
{
    // A MySQL profile gives six lines in a fixed order: Database, Server, User_Name, Password,
    // Port, DriverID. The driver name is written as given.
    EXPECT_EQ(ParametrosConexionDePerfil(QStringLiteral("MySQL"), QStringLiteral("gestion"), QStringLiteral("srv"),
                                         QStringLiteral("root"), QStringLiteral("x"), QStringLiteral("3306")),
              (QStringList{"Database=gestion", "Server=srv", "User_Name=root", "Password=x", "Port=3306",
                           "DriverID=MySQL"}));
    // A SQLite profile is the file db + ".db" of the current folder; no server.
    EXPECT_EQ(ParametrosConexionDePerfil(QStringLiteral("SQLite"), QStringLiteral("empresa"), QStringLiteral("srv"),
                                         QStringLiteral("u"), QString(), QStringLiteral("0")),
              (QStringList{"Database=./empresa.db", "User_Name=u", "Port=0", "DriverID=SQLite"}));
    // The driver is matched without regard to case: "sqlite" still yields the relative ".db" path
    // as the first line.
    EXPECT_EQ(ParametrosConexionDePerfil(QStringLiteral("sqlite"), QStringLiteral("e"), {}, {}, QStringLiteral("p"), {})
                  .first(),
              QStringLiteral("Database=./e.db"));
}

TEST(PrepararConexionConfig, CreaConfigDbPrivadoConLaTablaDePerfiles)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString archivo = carpeta.filePath(QStringLiteral("config.db"));
    {
        TQorConnection config;
        // The connection is only configured here. It gets the SQLite driver and the folder's
        // config.db as its Database.
        PrepararConexionConfig(config, carpeta.path()); // no trailing delimiter: one is added
        EXPECT_EQ(config.DriverName(), QStringLiteral("SQLite"));
        config.Open();
        EXPECT_EQ(config.Param(QStringLiteral("Database")), archivo);
        TQorQuery q(&config);
        // The stored CREATE statement is compared character for character, spacing included. Any
        // change to how the table is created must change this text too.
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'conexiones'")));
        EXPECT_EQ(q.FieldByName(QStringLiteral("sql")).AsString(),
                  QStringLiteral("CREATE TABLE [conexiones] (     [id] char (100),         [server] char (100),     "
                                 "[puerto] int,            [db] char (100),         [driver] char (100),     "
                                 "[usuario] CHAR(100),     [password] CHAR(100))"));
        // EjecutaOpen gives false when no row comes back, so a new table starts with no profiles.
        EXPECT_FALSE(q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")));
        // One profile row is added so the second preparation can show that existing profiles are
        // kept.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO conexiones (id) VALUES ('1')"));
    }
    // The connection is closed at the end of the block, and the file it created has mode 0600.
    EXPECT_EQ(ModoArchivo(archivo), 0600);

    // An existing file keeps its profiles and is made private again.
    QFile::setPermissions(archivo, QFile::permissions(archivo) | QFileDevice::ReadOther);
    TQorConnection otra;
    // A folder path with a trailing '/' must give the same file as one without.
    PrepararConexionConfig(otra, carpeta.path() + QLatin1Char('/'));
    otra.Open();
    TQorQuery q(&otra);
    EXPECT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(ModoArchivo(archivo), 0600);
}

// ---- opening the main database from a profile ---------------------------------

namespace {

// The header line that each failed attempt to reach the main database adds to ListaErrores.
const QString kM1 = QStringLiteral("Se ha producido un error al conectar con la base de datos");

// The program takes config.db and SQLite profiles from the current folder.
class CarpetaActual {
public:
    // Sets the current folder for the object's lifetime and restores the previous one in the
    // destructor. Because of that, the folder comes back even when an assertion leaves the test
    // early.
    explicit CarpetaActual(const QString &carpeta) : anterior_(QDir::currentPath()) { QDir::setCurrent(carpeta); }
    ~CarpetaActual() { QDir::setCurrent(anterior_); }

private:
    QString anterior_;
};

// One row of the conexiones table, all held as text. The port is turned into a number only when
// saved.
struct Perfil {
    QString id, server, puerto, db, driver, usuario, password;
};

class PerfilesConexion : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base fixture skipped or failed, nothing is set up, and the current folder stays
        // as it was.
        if (IsSkipped() || HasFatalFailure())
            return;
        // From here on, config.db and any relative SQLite file resolve inside the test database's
        // folder.
        carpeta_ = std::make_unique<CarpetaActual>(Carpeta());
        // Kept with a trailing '/', because Rutas.Local and the "Ruta: " error line are compared
        // in that form.
        local_ = QDir::currentPath() + QLatin1Char('/');
        CrearEsquema({"impuestos", "tipo_impuestos", "rutas_sistema"});
        // This tax row, IGIC with '$', is what a successful connection must load into the context.
        TQorQuery(Conexion()).EjecutarConsulta(
            QStringLiteral("INSERT INTO impuestos (descripcion, simbolo_moneda) VALUES ('IGIC', '$')"));
    }
    void TearDown() override
    {
        // The folder is restored before the base fixture tears down its database.
        carpeta_.reset();
        PruebaBaseDatos::TearDown();
    }

    // The profile of this test's database: a SQLite profile names the file
    // prueba.db of the current folder, a MySQL one the test server.
    Perfil PerfilDePrueba(const QString &id) const
    {
        // On SQLite the profile names "prueba", which the program opens as ./prueba.db of the
        // current folder. There is no server, and the port is "0".
        Perfil p;
        p.id = id;
        if (!EsMySQL()) {
            p.db = QStringLiteral("prueba");
            p.driver = QStringLiteral("SQLite");
            p.puerto = QStringLiteral("0");
            return p;
        }
        TQorConnection lineas;
        // On MySQL the profile's fields are read back from the fixture's own connection lines
        // through Param.
        lineas.Params = Parametros();
        p.db = lineas.Param(QStringLiteral("Database"));
        p.server = lineas.Param(QStringLiteral("Server"));
        p.puerto = lineas.Param(QStringLiteral("Port"));
        p.usuario = lineas.Param(QStringLiteral("User_Name"));
        p.password = lineas.Param(QStringLiteral("Password"));
        p.driver = QStringLiteral("MySQL");
        return p;
    }

    // A profile that cannot connect.
    Perfil PerfilRoto(const QString &id) const
    {
        // Broken on purpose: on MySQL the password is wrong, on SQLite the file is in a folder
        // that does not exist.
        Perfil p = PerfilDePrueba(id);
        if (EsMySQL())
            p.password = QStringLiteral("no-es-la-clave");
        else
            p.db = QStringLiteral("no/existe");
        return p;
    }

    // Writes the profiles, in list order, into the config.db of the test folder. The password is
    // scrambled with the same seed the program uses to unscramble it, and the port is stored as a
    // number.
    void GuardarPerfiles(const QList<Perfil> &perfiles)
    {
        TQorConnection config;
        PrepararConexionConfig(config, local_);
        config.Open();
        TQorQuery q(&config);
        for (const Perfil &p : perfiles)
            q.EjecutarConsulta(QStringLiteral("INSERT INTO conexiones (id, server, puerto, db, driver, usuario, password) "
                                              "VALUES (:id, :server, :puerto, :db, :driver, :usuario, :password)"),
                               {{QStringLiteral("id"), p.id},
                                {QStringLiteral("server"), p.server},
                                {QStringLiteral("puerto"), p.puerto.toInt()},
                                {QStringLiteral("db"), p.db},
                                {QStringLiteral("driver"), p.driver},
                                {QStringLiteral("usuario"), p.usuario},
                                {QStringLiteral("password"), CifrarPasswordConexion(p.password, kSemillaPasswordConexion)}});
    }

    // The three lines GenerarConexionDB ends with when no profile with the asked id could be
    // opened: the header, the folder, and the id.
    QStringList FinSinPerfil(const QString &id) const
    {
        return {kM1, QStringLiteral("Ruta: ") + local_,
                QStringLiteral("No se ha encontrado ninguna conexión con el parametro: ") + id};
    }

    std::unique_ptr<CarpetaActual> carpeta_;
    QString local_;
    // The context under test. It starts fresh for each test.
    TQorParametros contexto_;
};

TEST_P(PerfilesConexion, AbreLaBaseDeDatosDelPerfilSinMirarMayusculasDelId)
{
    // The id is stored as "Oficina" and asked for as "OFICINA". A broken profile with another id
    // sits in front of it and must not be tried, since no error lines appear.
    const Perfil perfil = PerfilDePrueba(QStringLiteral("Oficina"));
    GuardarPerfiles({PerfilRoto(QStringLiteral("otro")), perfil});
    contexto_.ParamProg1 = QStringLiteral("OFICINA");

    ASSERT_TRUE(contexto_.GenerarConexionDB(false)) << contexto_.ListaErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(contexto_.ListaErrores.isEmpty());
    ASSERT_NE(contexto_.Conexion, nullptr);
    EXPECT_TRUE(contexto_.Conexion->Connected());
    // The context owns the connection it opened.
    EXPECT_EQ(contexto_.Conexion, contexto_.ConexionPropia.get());
    // The id is kept as it was asked for, not as it was stored.
    EXPECT_EQ(contexto_.SIdConexionBD, QStringLiteral("OFICINA"));
    EXPECT_EQ(contexto_.Rutas.Local, local_);
    EXPECT_EQ(contexto_.DatosDB.Nombre, perfil.db);
    EXPECT_EQ(contexto_.DatosDB.ipServer, perfil.server);
    EXPECT_EQ(contexto_.DatosDB.Usuario, perfil.usuario);
    EXPECT_EQ(contexto_.DatosDB.Pass, perfil.password); // in clear
    EXPECT_EQ(contexto_.DatosDB.Driver, perfil.driver);
    // The connection lines are exactly those ParametrosConexionDePerfil builds from the profile's
    // fields, with the unscrambled password.
    EXPECT_EQ(contexto_.Conexion->Params,
              ParametrosConexionDePerfil(perfil.driver, perfil.db, perfil.server, perfil.usuario, perfil.password,
                                         perfil.puerto));
    // Then the taxes and the folders of that database.
    EXPECT_EQ(contexto_.Impuesto, QStringLiteral("IGIC"));
    EXPECT_EQ(contexto_.Simbolo_Moneda, QStringLiteral("$"));
    // A "documentos" folder is made under the local folder.
    EXPECT_TRUE(QDir(local_ + QStringLiteral("documentos")).exists());
    // It really is this test's database.
    TQorQuery q(contexto_.Conexion);
    EXPECT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM impuestos")));

    // Asked again without forcing, the connection stays.
    TQorConnection *antes = contexto_.Conexion;
    // Without forcing, a second call keeps the same connection object.
    EXPECT_TRUE(contexto_.GenerarConexionDB(false));
    EXPECT_EQ(contexto_.Conexion, antes);
}

TEST_P(PerfilesConexion, PerfilQueNoExiste)
{
    GuardarPerfiles({PerfilDePrueba(QStringLiteral("1"))});
    contexto_.ParamProg1 = QStringLiteral("Almacen");
    // An id with no profile fails with only the closing lines. The connection object still exists,
    // but it is not connected.
    EXPECT_FALSE(contexto_.GenerarConexionDB(false));
    EXPECT_EQ(contexto_.ListaErrores, FinSinPerfil(QStringLiteral("Almacen")));
    EXPECT_FALSE(contexto_.Conexion->Connected());
}

TEST_P(PerfilesConexion, ConexionQueFallaAnotaElErrorYSigue)
{
    GuardarPerfiles({PerfilRoto(QStringLiteral("1"))});
    EXPECT_FALSE(contexto_.GenerarConexionDB(false));
    // One failing profile gives six lines: the header, the folder and the database's own message,
    // then the three closing lines.
    ASSERT_EQ(contexto_.ListaErrores.size(), 6) << contexto_.ListaErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contexto_.ListaErrores.mid(0, 2), (QStringList{kM1, QStringLiteral("Ruta: ") + local_}));
    EXPECT_FALSE(contexto_.ListaErrores.at(2).isEmpty()); // the database's own message
    EXPECT_EQ(contexto_.ListaErrores.mid(3), FinSinPerfil(QStringLiteral("1")));
}

TEST_P(PerfilesConexion, DosPerfilesConElMismoIdSePruebanCadaUnoConSusDatos)
{
    const Perfil bueno = PerfilDePrueba(QStringLiteral("1"));
    // Both rows have id "1"; the broken one is stored first. Its failure leaves three lines, and
    // the second row still connects.
    GuardarPerfiles({PerfilRoto(QStringLiteral("1")), bueno});
    ASSERT_TRUE(contexto_.GenerarConexionDB(false));
    EXPECT_EQ(contexto_.ListaErrores.size(), 3); // the first one's failure
    EXPECT_EQ(contexto_.DatosDB.Nombre, bueno.db);
    // Only one Database line, so the second attempt starts from its own lines, not on top of the
    // first one's.
    EXPECT_EQ(contexto_.Conexion->Params.filter(QStringLiteral("Database=")).size(), 1);
}

TEST_P(PerfilesConexion, SinConectorDeBaseDeDatos)
{
    GuardarPerfiles({PerfilDePrueba(QStringLiteral("1"))});
    contexto_.Rutas.Local = local_;
    // Called on a fresh context, with only Rutas.Local set by hand, it fails with the no-connector
    // line after the header and the folder.
    EXPECT_FALSE(contexto_.AsignarCadenaDeConexion());
    EXPECT_EQ(contexto_.ListaErrores, (QStringList{kM1, QStringLiteral("Ruta: ") + local_,
                                                   QStringLiteral("No se ha encontrado un conectaor de Base de Datos")}));
}

// Each TEST_P of this fixture runs once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PerfilesConexion);

TEST(PerfilesConexionSQLite, SinPasswordNoHayLineaPasswordYElServidorSeIgnora)
{
    QTemporaryDir carpeta;
    CarpetaActual actual(carpeta.path());
    {
        TQorConnection config;
        PrepararConexionConfig(config, carpeta.path());
        config.Open();
        // A SQLite profile with an empty password and a server name that cannot be reached.
        TQorQuery(&config).EjecutarConsulta(QStringLiteral(
            "INSERT INTO conexiones (id, server, puerto, db, driver, usuario, password) "
            "VALUES ('1', 'servidor.que.no.existe', 3306, 'empresa', 'SQLite', 'yo', '')"));
        TQorConnection empresa;
        // The empresa.db of the current folder, with the three tables that loading the context
        // reads after connecting.
        empresa.Params = QStringList{QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=empresa.db")};
        empresa.Open();
        CrearTablasQueFaltan(&empresa, {"impuestos", "tipo_impuestos", "rutas_sistema"});
    }
    TQorParametros contexto;
    // An id of blanks only is taken as profile "1".
    contexto.ParamProg1 = QStringLiteral("  "); // blank: profile "1"
    ASSERT_TRUE(contexto.GenerarConexionDB(false)) << contexto.ListaErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contexto.SIdConexionBD, QStringLiteral("1"));
    // No Password line for an empty password, and no Server line for SQLite, so the unreachable
    // server is never used.
    EXPECT_TRUE(contexto.Conexion->Params.filter(QStringLiteral("Password")).isEmpty());
    EXPECT_TRUE(contexto.Conexion->Params.filter(QStringLiteral("Server")).isEmpty());
    EXPECT_EQ(contexto.Conexion->Param(QStringLiteral("Database")), QStringLiteral("./empresa.db"));
}

TEST(PerfilesConexionSQLite, UnDriverDesconocidoEsUnaConexionFallida)
{
    QTemporaryDir carpeta;
    CarpetaActual actual(carpeta.path());
    {
        TQorConnection config;
        PrepararConexionConfig(config, carpeta.path());
        config.Open();
        // A driver the program does not know.
        TQorQuery(&config).EjecutarConsulta(QStringLiteral(
            "INSERT INTO conexiones (id, server, puerto, db, driver, usuario, password) "
            "VALUES ('1', 'srv', 1521, 'empresa', 'Oracle', 'yo', '')"));
    }
    TQorParametros contexto;
    EXPECT_FALSE(contexto.GenerarConexionDB(false));
    // The current folder plus '/', the same form as local_ in the fixture.
    const QString ruta = QStringLiteral("Ruta: ") + QDir::currentPath() + QLatin1Char('/');
    // The unknown driver counts as one failed attempt: header, folder and a line naming the
    // driver. The three closing lines follow, six lines in all.
    EXPECT_EQ(contexto.ListaErrores,
              (QStringList{kM1, ruta, QStringLiteral("Controlador de base de datos desconocido: 'Oracle'"), kM1, ruta,
                           QStringLiteral("No se ha encontrado ninguna conexión con el parametro: 1")}));
}

TEST(PerfilesConexionSQLite, UnaCarpetaSinConfigDbLoCreaVacioYNoConecta)
{
    QTemporaryDir carpeta;
    CarpetaActual actual(carpeta.path());
    TQorParametros contexto;
    // A folder without config.db gets one made, empty and private. The call then fails without
    // listing any error.
    EXPECT_FALSE(contexto.GenerarConexionDB(false));
    EXPECT_TRUE(contexto.ListaErrores.isEmpty());
    const QString archivo = carpeta.filePath(QStringLiteral("config.db"));
    ASSERT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(ModoArchivo(archivo), 0600);
    // The local connection stays open on the new file.
    ASSERT_NE(contexto.ConnectionLocal, nullptr);
    TQorQuery q(contexto.ConnectionLocal);
    EXPECT_FALSE(q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")));
    // EjecutaOpen gave false but the query is active, so the table exists and has no rows.
    EXPECT_TRUE(q.Active()); // the table exists, empty
}

} // namespace
