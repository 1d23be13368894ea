// corvena-preparar-servidor run as a user runs it, against a new database of
// the MariaDB test server: what it prints, what it stores, and that the
// program then logs the admin in.
#include "PruebaBaseDatos.h"
#include "QorCarpetaInicial.h"
#include "QorCifrado.h"
#include "QorConfigConexiones.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"
#include "TerminalDePrueba.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>


namespace {

using Ejecucion = TEjecucionEnTerminal;

class OrdenPrepararServidor : public PruebaBaseDatos {
protected:
    QString CarpetaLocal() const { return Carpeta() + QStringLiteral("/local"); }
    QString PasswordBD() const { return ValorParametro(Parametros(), QStringLiteral("Password")); }

    QStringList Argumentos(const QString &id) const
    {
        const QStringList p = Parametros();
        return {CarpetaLocal(),
                QStringLiteral("--id"),
                id,
                QStringLiteral("--servidor"),
                ValorParametro(p, QStringLiteral("Server")),
                QStringLiteral("--puerto"),
                ValorParametro(p, QStringLiteral("Port")),
                QStringLiteral("--base"),
                ValorParametro(p, QStringLiteral("Database")),
                QStringLiteral("--usuario"),
                ValorParametro(p, QStringLiteral("User_Name"))};
    }

    // Runs the program with no terminal; `passwordBD` null: the variable unset.
    static Ejecucion Ejecutar(const QStringList &argumentos, const QString &passwordBD)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("CORVENA_PASSWORD_ADMIN"));
        entorno.remove(QStringLiteral("CORVENA_PASSWORD_BD"));
        if (!passwordBD.isNull())
            entorno.insert(QStringLiteral("CORVENA_PASSWORD_BD"), passwordBD);
        QProcess proceso;
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(QStringLiteral(CORVENA_PROGRAMA_PREPARAR_SERVIDOR), argumentos);
        proceso.closeWriteChannel();
        Ejecucion e;
        if (!proceso.waitForFinished(120000))
            return e;
        e.Codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        e.Salida = QString::fromUtf8(proceso.readAll());
        return e;
    }

    // Runs the program on a terminal of its own and, for each step, waits
    // for the question and types the answer. Neither password variable is set.
    static Ejecucion EjecutarEnTerminal(const QStringList &argumentos, const QList<QPair<QString, QString>> &pasos)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("CORVENA_PASSWORD_BD"));
        entorno.remove(QStringLiteral("CORVENA_PASSWORD_ADMIN"));
        return ::EjecutarEnTerminal(QStringList{QStringLiteral(CORVENA_PROGRAMA_PREPARAR_SERVIDOR)} + argumentos, entorno,
                                    RespuestasEnOrden(pasos), 150000);
    }

    static QString PasswordMostrado(const QString &salida)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Contraseña: (\\S+)")).match(salida);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // The rows of every table the first rows fill, and the admin's stored password.
    QMap<QString, QString> Estado()
    {
        QMap<QString, QString> estado;
        TQorQuery q(Conexion());
        for (const QString &tabla : kTablasRegistrosIniciales) {
            q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabla);
            estado[tabla] = q.FieldByName(QStringLiteral("n")).AsString();
        }
        if (q.EjecutaOpen(QStringLiteral("SELECT password FROM usuarios WHERE usuario = 'admin'")))
            estado[QStringLiteral("password_admin")] = q.FieldByName(QStringLiteral("password")).AsString();
        return estado;
    }

    // The profiles of the local config.db: id -> stored password.
    QMap<QString, QString> Perfiles()
    {
        QMap<QString, QString> perfiles;
        if (!QFileInfo::exists(CarpetaLocal() + QStringLiteral("/config.db")))
            return perfiles;
        TQorConnection config;
        PrepararConexionConfig(config, CarpetaLocal() + QLatin1Char('/'));
        config.Open();
        TQorQuery q(&config);
        if (q.EjecutaOpen(QStringLiteral("SELECT id, password FROM conexiones")))
            for (q.First(); !q.Eof(); q.Next())
                perfiles[q.FieldByName(QStringLiteral("id")).AsString()] =
                    q.FieldByName(QStringLiteral("password")).AsString();
        return perfiles;
    }
};

TEST_P(OrdenPrepararServidor, BaseNuevaListaParaEntrarYSegundaVezNoCambiaNada)
{
    const Ejecucion primera = Ejecutar(Argumentos(QStringLiteral("2")) << QStringLiteral("--webservice"), PasswordBD());
    ASSERT_EQ(primera.Codigo, 0) << primera.Salida.toStdString();
    const QString admin = PasswordMostrado(primera.Salida);
    ASSERT_FALSE(admin.isEmpty()) << primera.Salida.toStdString();
    EXPECT_FALSE(primera.Salida.contains(PasswordBD()));

    // The profile password is stored scrambled, under both ids.
    const QMap<QString, QString> perfiles = Perfiles();
    ASSERT_EQ(perfiles.keys(), (QStringList{QStringLiteral("2"), QStringLiteral("WEBSERVICE")}));
    for (const QString &guardado : perfiles) {
        EXPECT_NE(guardado, PasswordBD());
        EXPECT_EQ(DescifrarPasswordConexion(guardado, kSemillaPasswordConexion), PasswordBD());
    }

    // The program on profile 2 (and the web service on its profile) logs the admin in.
    for (const QString &perfil : {QStringLiteral("2"), kPerfilServicioWeb}) {
        TQorParametros p;
        p.Rutas.Local = CarpetaLocal() + QLatin1Char('/');
        p.ParamProg1 = perfil;
        ASSERT_TRUE(p.GenerarConexionDB(false)) << p.ListaErrores.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(MensajeBaseDatosNoPreparada(p, QString()).isEmpty());
        EXPECT_EQ(p.Impuesto, QStringLiteral("IVA"));
        EXPECT_GT(p.idTipoImpuesto, 0);
        EXPECT_FALSE(p.CargarDatosUsuario(QStringLiteral("admin"), CifrarTexto(QStringLiteral("otra"), kClaveCifradoPasswords), false));
        EXPECT_TRUE(p.CargarDatosUsuario(QStringLiteral("admin"), CifrarTexto(admin, kClaveCifradoPasswords), false));
        EXPECT_FALSE(p.SuperUsuario);
        EXPECT_GT(p.idEmpresa, 0);
    }
    const QMap<QString, QString> antes = Estado();
    EXPECT_EQ(antes.value(QStringLiteral("empresas")), QStringLiteral("1"));
    EXPECT_EQ(antes.value(QStringLiteral("tipo_impuestos")), QStringLiteral("4"));

    const Ejecucion segunda = Ejecutar(Argumentos(QStringLiteral("2")), PasswordBD());
    ASSERT_EQ(segunda.Codigo, 0) << segunda.Salida.toStdString();
    EXPECT_FALSE(segunda.Salida.contains(QStringLiteral("Contraseña"))) << segunda.Salida.toStdString();
    EXPECT_FALSE(segunda.Salida.contains(PasswordBD()));
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(Perfiles().size(), 2); // profile 2 rewritten, not added twice
}

// On a terminal both passwords are asked for without echo; the admin's is
// asked twice, and a slip between the two answers asks again.
TEST_P(OrdenPrepararServidor, EnUnTerminalPideLasContrasenasSinEcoYLaDelAdminDosVeces)
{
    const QString admin = QStringLiteral("Mostrador-2024");
    const Ejecucion e = EjecutarEnTerminal(Argumentos(QStringLiteral("2")),
                                           {{QStringLiteral("base de datos"), PasswordBD()},
                                            {QStringLiteral("usuario admin"), admin},
                                            {QStringLiteral("Repita"), QStringLiteral("Mostrador-2042")},
                                            {QStringLiteral("usuario admin"), admin},
                                            {QStringLiteral("Repita"), admin}});
    ASSERT_EQ(e.Codigo, 0) << e.Salida.toStdString();
    EXPECT_TRUE(e.Salida.contains(QStringLiteral("no coinciden"))) << e.Salida.toStdString();
    EXPECT_FALSE(e.Salida.contains(admin)) << e.Salida.toStdString();
    EXPECT_FALSE(e.Salida.contains(QStringLiteral("Mostrador-2042")));
    EXPECT_FALSE(e.Salida.contains(PasswordBD()));

    TQorParametros p;
    p.Rutas.Local = CarpetaLocal() + QLatin1Char('/');
    p.ParamProg1 = QStringLiteral("2");
    ASSERT_TRUE(p.GenerarConexionDB(false)) << p.ListaErrores.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.CargarDatosUsuario(QStringLiteral("admin"), CifrarTexto(admin, kClaveCifradoPasswords), false));
}

// A refused run says why, never shows the password it was given and leaves
// no profile behind.
TEST_P(OrdenPrepararServidor, FallosSinPasswordEnLaSalidaNiPerfilGuardado)
{
    const QString mala = QStringLiteral("Clave-Equivocada-7319");
    const Ejecucion conClaveMala = Ejecutar(Argumentos(QStringLiteral("2")), mala);
    EXPECT_EQ(conClaveMala.Codigo, 1) << conClaveMala.Salida.toStdString();
    EXPECT_TRUE(conClaveMala.Salida.contains(QStringLiteral("No se ha podido conectar")));
    EXPECT_FALSE(conClaveMala.Salida.contains(mala));

    // Without the variable and without a terminal the password cannot be asked for.
    const Ejecucion sinClave = Ejecutar(Argumentos(QStringLiteral("2")), QString());
    EXPECT_EQ(sinClave.Codigo, 2);
    EXPECT_TRUE(sinClave.Salida.contains(QStringLiteral("CORVENA_PASSWORD_BD")));

    QStringList sinOpcionBase = Argumentos(QStringLiteral("2"));
    sinOpcionBase.remove(sinOpcionBase.indexOf(QStringLiteral("--base")), 2);
    const Ejecucion sinBase = Ejecutar(sinOpcionBase, PasswordBD());
    EXPECT_EQ(sinBase.Codigo, 2);
    EXPECT_TRUE(sinBase.Salida.contains(QStringLiteral("Debe indicar una Base de Datos")));

    EXPECT_TRUE(Perfiles().isEmpty());
    EXPECT_TRUE(Conexion()->BaseDatos().tables().isEmpty()); // nothing created on the server
}

INSTANTIATE_TEST_SUITE_P(MariaDB, OrdenPrepararServidor, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
