// Connection profiles: the password scramble shared with the web-service
// module, the parameter lines of a profile and the local config.db.
#include "QorConfigConexiones.h"
#include "QorConnection.h"
#include "QorQuery.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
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
    const QString esperado = QString::fromUtf16(guardado, 7);
    EXPECT_EQ(CifrarPasswordConexion(QStringLiteral("secreto"), kSemillaPasswordConexion), esperado);
    EXPECT_EQ(DescifrarPasswordConexion(esperado, kSemillaPasswordConexion), QStringLiteral("secreto"));

    // The key sequence alone: scrambling NUL characters shows it.
    const char16_t claves[] = {0x43, 0x6C, 0x8F, 0xE3, 0x83};
    EXPECT_EQ(CifrarPasswordConexion(QString(5, QChar(0)), kSemillaPasswordConexion), QString::fromUtf16(claves, 5));
}

TEST(PasswordConexion, DosVecesDevuelveLaEntrada)
{
    QString todos;
    for (int c = 0; c < 256; ++c)
        todos.append(QChar(c));
    for (const QString &t : {QString(), QStringLiteral("a"), QStringLiteral("Contraseña€!"), todos}) {
        if (!PasswordConexionRepresentable(t))
            continue;
        const QString cifrado = CifrarPasswordConexion(t, kSemillaPasswordConexion);
        EXPECT_EQ(cifrado.size(), t.size());
        EXPECT_EQ(DescifrarPasswordConexion(cifrado, kSemillaPasswordConexion), t);
        EXPECT_EQ(CifrarPasswordConexion(cifrado, kSemillaPasswordConexion), t);
    }
    // Every password starts from the seed afresh.
    EXPECT_EQ(CifrarPasswordConexion(QStringLiteral("ab"), 1).left(1), CifrarPasswordConexion(QStringLiteral("a"), 1));
}

TEST(PasswordConexion, CaracteresPorEncimaDe255NoSonRepresentables)
{
    EXPECT_TRUE(PasswordConexionRepresentable(QStringLiteral("ñÿ ~")));
    EXPECT_TRUE(PasswordConexionRepresentable(QString()));
    EXPECT_FALSE(PasswordConexionRepresentable(QStringLiteral("clave€")));
    EXPECT_FALSE(PasswordConexionRepresentable(QStringLiteral("Ωmega")));
    EXPECT_FALSE(kMensajePasswordConexionNoRepresentable.isEmpty());
}

TEST(ParametrosConexionDePerfil, LineasPorDriverEnSuOrden)
{
    EXPECT_EQ(ParametrosConexionDePerfil(QStringLiteral("MySQL"), QStringLiteral("gestion"), QStringLiteral("srv"),
                                         QStringLiteral("root"), QStringLiteral("x"), QStringLiteral("3306")),
              (QStringList{"Database=gestion", "Server=srv", "User_Name=root", "Password=x", "Port=3306",
                           "DriverID=MySQL"}));
    // A SQLite profile is the file db + ".db" of the current folder; no server.
    EXPECT_EQ(ParametrosConexionDePerfil(QStringLiteral("SQLite"), QStringLiteral("empresa"), QStringLiteral("srv"),
                                         QStringLiteral("u"), QString(), QStringLiteral("0")),
              (QStringList{"Database=./empresa.db", "User_Name=u", "Port=0", "DriverID=SQLite"}));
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
        PrepararConexionConfig(config, carpeta.path()); // no trailing delimiter: one is added
        EXPECT_EQ(config.DriverName(), QStringLiteral("SQLite"));
        config.Open();
        EXPECT_EQ(config.Param(QStringLiteral("Database")), archivo);
        TQorQuery q(&config);
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'conexiones'")));
        EXPECT_EQ(q.FieldByName(QStringLiteral("sql")).AsString(),
                  QStringLiteral("CREATE TABLE [conexiones] (     [id] char (100),         [server] char (100),     "
                                 "[puerto] int,            [db] char (100),         [driver] char (100),     "
                                 "[usuario] CHAR(100),     [password] CHAR(100))"));
        EXPECT_FALSE(q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO conexiones (id) VALUES ('1')"));
    }
    EXPECT_EQ(ModoArchivo(archivo), 0600);

    // An existing file keeps its profiles and is made private again.
    QFile::setPermissions(archivo, QFile::permissions(archivo) | QFileDevice::ReadOther);
    TQorConnection otra;
    PrepararConexionConfig(otra, carpeta.path() + QLatin1Char('/'));
    otra.Open();
    TQorQuery q(&otra);
    EXPECT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(ModoArchivo(archivo), 0600);
}
