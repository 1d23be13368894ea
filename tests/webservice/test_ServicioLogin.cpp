// The call frame: the login header, the context on the profile "WEBSERVICE",
// the user check, the refusals, and that every call frees what it built.

#include "ServicioPrueba.h"

#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "ws_corvenaImpl.h"

#include <QDir>
#include <QSettings>

#include <thread>
#include <vector>

// Adds nothing to the shared service fixture; each test below runs once per driver.
class LoginServicio : public PruebaServicio {};

namespace {

// A status other than 200 is reported as a failure with the body printed, but the body is still
// parsed, so the test's own checks on the result also run.
TQorResultado Resultado(const TQorRespuestaServicio &r)
{
    EXPECT_EQ(r.Estado, 200) << r.Cuerpo.toStdString();
    return LeerRetorno<TQorResultado>(r.Cuerpo);
}

} // namespace

// The login header may come inline, or as an empty element pointing with href to a separate
// element carrying the matching id. Both forms must log in, with an empty message.
TEST_P(LoginServicio, UnUsuarioValidoEntraConSuPasswordEnClaro)
{
    // The header inline with xsi:type, or by reference without it.
    const QString porReferencia = QStringLiteral(
        "<NS1:TQorDatosLogIn href=\"#7\" xmlns:NS1=\"urn:utipos\"/>"
        "<NS1:TQorDatosLogIn id=\"7\" xmlns:NS1=\"urn:utipos\"><Password>secreta</Password>"
        "<Usuario>pepe</Usuario></NS1:TQorDatosLogIn>");
    for (const QString &cabecera : {CabeceraLogin("pepe", "secreta"), porReferencia}) {
        const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), cabecera));
        EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString() << registro_->Todo().toStdString();
        EXPECT_EQ(r.Mensaje, QString());
    }
}

TEST_P(LoginServicio, UsuarioOPasswordIncorrectosSeRechazan)
{
    // Wrong password, wrong user, empty fields, and texts with quotes or SQL comment marks. Every
    // one must get the same refusal, so the answer never tells which part was wrong.
    const struct {
        const char *usuario;
        const char *password;
    } casos[] = {
        {"pepe", "otra"},  {"pepa", "secreta"},         {"pepe", ""},
        {"", ""},          {"' OR '1'='1", "secreta"},  {"pepe' -- ", "x"},     {"pepe", "' OR '1'='1"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " / " + c.password);
        const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin(c.usuario, c.password)));
        EXPECT_FALSE(r.Procesado);
        EXPECT_EQ(r.Mensaje, QStringLiteral(" Usuario o Contraseña incorrectos."));
    }
}

TEST_P(LoginServicio, LaClaveDelCifradoEsLaDelAjusteComoEnElEscritorio)
{
    {
        // The settings object is closed at the end of the block, so config.ini is written before
        // the service reads it.
        QSettings ini(Carpeta() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("CONFIG/CLAVE_CIFRADO_PASSWORDS"), 1234);
    }
    // Stored under the default key: no longer matches.
    EXPECT_FALSE(Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("pepe", "secreta"))).Procesado);
    // Once the stored password is encrypted again under key 1234, the same login succeeds. This
    // shows the key comes from config.ini.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE usuarios SET password = :p WHERE usuario = 'pepe'"),
                                           {{QStringLiteral("p"), CifrarTexto(QStringLiteral("secreta"), 1234)}});
    EXPECT_TRUE(Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("pepe", "secreta"))).Procesado);
}

// The super user's password lives in config.ini. The desktop settings accept it, but the service
// refuses it with the ordinary login message and writes only "superusuario" to the log.
TEST_P(LoginServicio, ElSuperusuarioNoEntraPorElServicio)
{
    const QString password = QStringLiteral("clave de admin");
    {
        QSettings ini(Carpeta() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("CONFIG/PASSWORD_SUPERUSUARIO"), CifrarTexto(password, kClaveCifradoPasswords));
    }
    // The same folder lets the super user into the desktop program...
    TQorParametros escritorio;
    escritorio.Rutas.Local = Carpeta() + QLatin1Char('/');
    escritorio.Conexion = Conexion();
    ASSERT_TRUE(escritorio.CargarDatosUsuario(QStringLiteral("admin"), CifrarTexto(password, kClaveCifradoPasswords), false));
    ASSERT_TRUE(escritorio.SuperUsuario);

    // ...but not through the network.
    const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("admin", password)));
    EXPECT_FALSE(r.Procesado);
    EXPECT_EQ(r.Mensaje, QStringLiteral(" Usuario o Contraseña incorrectos."));
    EXPECT_TRUE(registro_->Todo().contains(QStringLiteral("superusuario")));
}

TEST_P(LoginServicio, SinCabeceraNoSeAbreNingunContexto)
{
    // With config.db removed, any attempt to open a context would fail or recreate the file. An
    // empty log and an absent file therefore show that a call with no header stops before opening
    // any context.
    ASSERT_TRUE(QFile::remove(Carpeta() + QStringLiteral("/config.db")));
    const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), QString()));
    EXPECT_FALSE(r.Procesado);
    EXPECT_EQ(r.Mensaje, QStringLiteral(" No se han podido obtener los datos de cabecera"));
    EXPECT_EQ(registro_->Todo(), QString()); // config.db was never looked for
    EXPECT_FALSE(QFile::exists(Carpeta() + QStringLiteral("/config.db")));
}

TEST_P(LoginServicio, ElPerfilWebserviceSeBuscaSinMirarMayusculas)
{
    // "WebService" is written in a different case from the profile name and still matches. A
    // profile named "1" does not, and the log names the profile that was looked for.
    EscribirConfigDb(QStringLiteral("WebService"));
    EXPECT_TRUE(Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("pepe", "secreta"))).Procesado);

    EscribirConfigDb(QStringLiteral("1"));
    const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("pepe", "secreta")));
    EXPECT_FALSE(r.Procesado);
    EXPECT_EQ(r.Mensaje, QStringLiteral(" Se ha producido un error al conectar con la base de datos"));
    EXPECT_TRUE(registro_->Todo().contains(QStringLiteral("WEBSERVICE")));
}

TEST_P(LoginServicio, SinConfigDbNoSeCreaYLaConexionFalla)
{
    // A missing config.db is a connection error, and the call must not create an empty one in its
    // place.
    ASSERT_TRUE(QFile::remove(Carpeta() + QStringLiteral("/config.db")));
    const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("pepe", "secreta")));
    EXPECT_EQ(r.Mensaje, QStringLiteral(" Se ha producido un error al conectar con la base de datos"));
    EXPECT_FALSE(QFile::exists(Carpeta() + QStringLiteral("/config.db")));
}

TEST_P(LoginServicio, UnErrorDeBaseDeDatosSeRegistraYLaRespuestaEsGenerica)
{
    // The list of open connections is taken first, so the test can show that a failed call closes
    // what it opened.
    const QStringList antes = ConexionesAbiertas();
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE usuarios"));
    const TQorResultado r = Resultado(Llamar(QStringLiteral("GetLogin"), CabeceraLogin("pepe", "secreta")));
    EXPECT_FALSE(r.Procesado);
    // The answer says only that an error occurred and where the detail is, with no table name. The
    // table name appears only in the log.
    EXPECT_TRUE(r.Mensaje.startsWith(QStringLiteral("Se ha producido un error:\r"))) << r.Mensaje.toStdString();
    EXPECT_GT(r.Mensaje.size(), 30); // it says where the detail is
    EXPECT_FALSE(r.Mensaje.contains(QStringLiteral("usuarios"))) << r.Mensaje.toStdString();
    EXPECT_TRUE(registro_->Todo().contains(QStringLiteral("usuarios"))) << registro_->Todo().toStdString();
    EXPECT_EQ(ConexionesAbiertas(), antes);
}

TEST_P(LoginServicio, ElContextoDeLaLlamadaEsElDelPerfilYSeLiberaAlTerminar)
{
    // The context comes from the "WEBSERVICE" profile and user 1. Its temporary folder is created.
    // Its connection stays open exactly as long as the service object lives, and the list is back
    // to its starting state once the block closes.
    const QStringList antes = ConexionesAbiertas();
    const TQorConfiguracionServicio config = Configuracion();
    {
        Tws_corvena servicio(config);
        servicio.AsignarCabeceraLogin(TQorDatosLogIn{QStringLiteral("pepe"), QStringLiteral("secreta")});
        ASSERT_TRUE(servicio.GenerarParametros(true)) << servicio.SErrores.toStdString();
        ASSERT_NE(servicio.Parametros, nullptr);
        EXPECT_EQ(servicio.Parametros->ParamProg1, QStringLiteral("WEBSERVICE"));
        EXPECT_EQ(servicio.Parametros->idUsuario, 1);
        EXPECT_EQ(servicio.Parametros->nomUsuario, QStringLiteral("pepe"));
        EXPECT_EQ(servicio.Parametros->idEmpresa, -1); // the default company is not assigned
        EXPECT_EQ(servicio.Parametros->Rutas.TMP, Carpeta() + QStringLiteral("/TMP/"));
        EXPECT_TRUE(QDir(servicio.Parametros->Rutas.TMP).exists());
        EXPECT_EQ(servicio.Parametros->Rutas.Documentos, Carpeta() + QStringLiteral("/documentos/"));
        EXPECT_TRUE(servicio.Parametros->Conexion->Connected());
        EXPECT_GT(ConexionesAbiertas().size(), antes.size());
    }
    EXPECT_EQ(ConexionesAbiertas(), antes);
}

namespace {

// An operation whose work fails with an exception after the context opened.
class ServicioQueFalla : public Tws_corvena {
public:
    using Tws_corvena::Tws_corvena;
    // Runs Marco with a body that throws a database error after the context has opened, so the
    // test can check that the context is released and that the answer hides the message.
    TQorResultadoParametros GetParametros() override
    {
        return Marco<TQorResultadoParametros>([](TQorResultadoParametros &) -> void {
            throw EQorErrorBaseDatos(QStringLiteral("Table 'secreto.parametros' doesn't exist"));
        });
    }
};

} // namespace

TEST_P(LoginServicio, UnaExcepcionEnLaOperacionLiberaElContextoYEsUnaFaltaGenerica)
{
    const QStringList antes = ConexionesAbiertas();
    TQorDespachadorServicio despachador(Configuracion());
    // The dispatcher builds the failing service in place of the normal one.
    despachador.FabricaServicio = [](const TQorConfiguracionServicio &c) { return std::make_unique<ServicioQueFalla>(c); };
    const TQorRespuestaServicio r = despachador.AtenderSoap(
        QString(), SobreSoap(LlamadaSinParametros(QStringLiteral("GetParametros")), CabeceraLogin("pepe", "secreta")));
    // The exception becomes status 500 with a Server fault code. The table name from the exception
    // appears only in the log, and the connections opened for the call are closed again.
    EXPECT_EQ(r.Estado, 500);
    EXPECT_TRUE(r.Cuerpo.contains("<faultcode>SOAP-ENV:Server</faultcode>"));
    EXPECT_FALSE(r.Cuerpo.contains("secreto"));
    EXPECT_TRUE(registro_->Todo().contains(QStringLiteral("secreto.parametros")));
    EXPECT_EQ(ConexionesAbiertas(), antes);
}

TEST_P(LoginServicio, LosTiposDesconocidosSeRechazanYSinLoginNoSeDiceNada)
{
    const auto cab = CabeceraLogin("pepe", "secreta");
    const auto malo = CabeceraLogin("pepe", "mala");

    TQorResultado r;
    // Without a valid login nothing is said about the operation.
    EXPECT_EQ(Resultado(Llamar(QStringLiteral("GetArticulo"), malo)).Mensaje,
              QStringLiteral(" Usuario o Contraseña incorrectos."));

    // Type codes: refused before the database for reading and printing...
    ASSERT_TRUE(QFile::remove(Carpeta() + QStringLiteral("/config.db")));
    for (const char *tipo : {"0", "11"}) {
        EXPECT_EQ(Resultado(Llamar(QStringLiteral("GetMaestroDetalle"), cab,
                                   QStringLiteral("<GTipo>%1</GTipo><GidMaestroDetalle>1</GidMaestroDetalle>").arg(tipo)))
                      .Mensaje,
                  QStringLiteral("No se ha pasado un tipo valido"));
        EXPECT_EQ(Resultado(Llamar(QStringLiteral("PrintMaestroDetalle"), cab,
                                   QStringLiteral("<GDatosImpresion><TipoImpreso>%1</TipoImpreso></GDatosImpresion>").arg(tipo)))
                      .Mensaje,
                  QStringLiteral("No se ha pasado un tipo valido"));
    }
    // ...and image calls without an article are refused at once, silently.
    const TQorResultado imagen = Resultado(Llamar(QStringLiteral("SetImagenArticulo"), cab,
                                                  QStringLiteral("<GDatosImagenArticulo><Id_Articulo>0</Id_Articulo>"
                                                                 "</GDatosImagenArticulo>")));
    // An image call for article 0 returns Procesado false with an empty message and writes nothing
    // to the log.
    EXPECT_FALSE(imagen.Procesado);
    EXPECT_EQ(imagen.Mensaje, QString());
    EXPECT_EQ(registro_->Todo(), QString());
    // The following calls need the database, so config.db is put back first.
    EscribirConfigDb();

    // An unknown code is never saved as another kind.
    r = Resultado(Llamar(QStringLiteral("SetMaestroDetalle"), cab,
                         QStringLiteral("<GMaestroDetale><Tipo_Registro>0</Tipo_Registro></GMaestroDetale>")));
    EXPECT_EQ(r.Mensaje, QStringLiteral("No se ha pasado un tipo valido"));
    r = Resultado(Llamar(QStringLiteral("GetListadoMaestroDetalle"), cab,
                         QStringLiteral("<GFiltros><Tipo>abc</Tipo></GFiltros>")));
    // A type that is not a number is refused with its text quoted; it is never read as some other
    // type.
    EXPECT_EQ(r.Mensaje, QStringLiteral("No existe el tipo de registro con identificador abc"));
    r = Resultado(Llamar(QStringLiteral("PrintComanda"), cab, QStringLiteral("<GTipo>2</GTipo>")));
    EXPECT_EQ(r.Mensaje, QStringLiteral("No se ha pasado un tipo valido"));
}

TEST_P(LoginServicio, LlamadasEnParaleloNoCompartenNada)
{
    const QStringList antes = ConexionesAbiertas();
    const TQorDespachadorServicio despachador(Configuracion());
    // Four threads each make five calls on one shared dispatcher. Valid and invalid logins
    // alternate according to whether h + i is even.
    constexpr int kHilos = 4, kLlamadas = 5;
    std::vector<int> aciertos(kHilos, 0);
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h)
        hilos.emplace_back([&, h] {
            for (int i = 0; i < kLlamadas; ++i) {
                const bool bueno = (h + i) % 2 == 0;
                const TQorRespuestaServicio r = despachador.AtenderSoap(
                    QString(), SobreSoap(LlamadaSinParametros(QStringLiteral("GetLogin")),
                                         CabeceraLogin("pepe", bueno ? "secreta" : "mala")));
                const TQorResultado res = LeerRetorno<TQorResultado>(r.Cuerpo);
                // A call counts as right only with status 200 and a result that matches its login,
                // so an answer meant for another thread would show up as a miss.
                if (r.Estado == 200 && res.Procesado == bueno)
                    ++aciertos[h];
            }
        });
    for (std::thread &h : hilos)
        h.join();
    for (int h = 0; h < kHilos; ++h)
        EXPECT_EQ(aciertos[h], kLlamadas) << "hilo " << h << registro_->Todo().toStdString();
    // After all the threads finish, no connection from any call may remain open.
    EXPECT_EQ(ConexionesAbiertas(), antes);
}

// Registers every test of this fixture once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(LoginServicio);
