// Program start and login: first activation, the login itself, and the
// start-up check that only one station makes at a time.
#include "InicioDePrueba.h"
#include "PantallasDePrueba.h"
#include "PruebaBaseDatos.h"
#include "QorConfigConexiones.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorGestorBloqueos.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTeclasDialogo.h"
#include "TeclasEncoladas.h"
#include "uBase.h"
#include "uDMNuvo.h"
#include "uLogin.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <QThread>
#include <QRegularExpression>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// An updater whose check can run code of the test while it "asks the service".
class ActualizadorDePrueba : public IQorActualizadorApp {
public:
    static inline int consultas = 0;
    static inline std::function<void()> durante;
    static inline bool falla = false;
    static inline bool copiaLocal = false;
    bool ActualizacionDisponible() override
    {
        ++consultas;
        if (durante)
            durante();
        if (falla)
            throw EQorExcepcion(QStringLiteral("Servicio de actualizaciones no disponible"));
        return false;
    }
    bool ActualizacionLocalDisponible() override { return copiaLocal; }
};

// A station that has started on profile "1", with its start-up timer stopped
// so that the test runs the update check itself.
struct Puesto {
    TDMNuvo datos;
    TFLogin login{&datos};
    Puesto()
    {
        datos.Parametros->ParamProg1 = QStringLiteral("1");
        login.FormActivate();
        login.tmInicio.stop();
    }
};

class Inicio : public PruebaInicioEnCarpeta {
protected:
    void SetUp() override
    {
        PruebaInicioEnCarpeta::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EscribirPerfil(QStringLiteral("1"));
        CrearEsquema();
        ASSERT_NO_FATAL_FAILURE(InsertarUsuarioAna());

        ActualizadorDePrueba::consultas = 0;
        ActualizadorDePrueba::durante = nullptr;
        ActualizadorDePrueba::falla = false;
        ActualizadorDePrueba::copiaLocal = false;
        TDMNuvo::FabricaActualizador = [] { return std::make_unique<ActualizadorDePrueba>(); };
    }
    void TearDown() override
    {
        TDMNuvo::FabricaActualizador = nullptr;
        PruebaInicioEnCarpeta::TearDown();
    }

    void EscribirPerfil(const QString &id)
    {
        EscribirPerfilDePrueba(Carpeta() + QLatin1Char('/'), id, Parametros(), EsMySQL());
    }
};

TEST_P(Inicio, PrimeraActivacionConPerfilBueno)
{
    TDMNuvo datos;
    datos.Parametros->ParamProg1 = QStringLiteral("1");
    TFLogin login(&datos);
    EXPECT_EQ(datos.Parametros->Errores, datos.ErrorBase.get());
    login.FormActivate();
    EXPECT_EQ(login.windowTitle(), QStringLiteral("CORVENA 1.170217"));
    EXPECT_TRUE(datos.Parametros->Conexion->Connected());
    EXPECT_TRUE(login.tmInicio.isActive());
    EXPECT_EQ(login.tmInicio.interval(), 100);
    EXPECT_FALSE(login.tmGestorConexiones.isActive());
    ASSERT_NE(datos.GMensajes, nullptr);
    ASSERT_NE(datos.GestorBloqueos, nullptr);

    // A second activation neither reconnects nor makes the services again.
    TQorConnection *conexion = datos.Parametros->Conexion;
    TQorGestorMensajes *mensajes = datos.GMensajes.get();
    login.tmInicio.stop();
    login.FormActivate();
    EXPECT_EQ(datos.Parametros->Conexion, conexion);
    EXPECT_EQ(datos.GMensajes.get(), mensajes);
    EXPECT_FALSE(login.tmInicio.isActive());
}

TEST_P(Inicio, PrimeraActivacionConPerfilMalo)
{
    TDMNuvo datos;
    datos.Parametros->ParamProg1 = QStringLiteral("9"); // no such profile
    TFLogin login(&datos);
    login.FormActivate();
    EXPECT_FALSE(login.tmInicio.isActive());
    EXPECT_TRUE(login.tmGestorConexiones.isActive());
    EXPECT_EQ(login.tmGestorConexiones.interval(), 500);
    EXPECT_NE(datos.GMensajes, nullptr); // services are made whatever the outcome
    EXPECT_TRUE(mensajes_.isEmpty());    // no message at activation

    // The profile dialog, then the start-up timer all the same.
    bool dialogo = false;
    login.MostrarDialogoConexiones = [&] { dialogo = true; };
    QTest::qWait(700);
    EXPECT_TRUE(dialogo);
    EXPECT_FALSE(login.tmGestorConexiones.isActive());

    // Logging in then says there is no connection.
    login.edUsuario->setText(QStringLiteral("ana"));
    login.edPassword->setText(QStringLiteral("clave"));
    login.ValidarAcceso();
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.at(0).contains(QStringLiteral("No se ha podido establecer conexion con la base de datos")));
}

TEST_P(Inicio, LoginCorrectoEIncorrecto)
{
    TDMNuvo datos;
    datos.Parametros->ParamProg1 = QStringLiteral("1");
    TFLogin login(&datos);
    login.FormActivate();
    QString usuarioMostrado;
    int ventanas = 0;
    login.MostrarVentanaPrincipal = [&](TFBase &ventana) {
        ++ventanas;
        usuarioMostrado = ventana.lbUsuarioActivo->text();
    };

    login.edUsuario->setText(QStringLiteral("ana"));
    login.edPassword->setText(QStringLiteral("mala"));
    login.ValidarAcceso();
    EXPECT_FALSE(login.lbErrorLogin->isHidden());
    EXPECT_EQ(login.lbErrorLogin->text(), QStringLiteral("Usuario o Contraseña incorrectos"));
    EXPECT_EQ(login.edPassword->text(), QStringLiteral("mala")); // the boxes keep their text
    EXPECT_EQ(ventanas, 0);

    // Enter in the password box logs in (on the screen, where keys act).
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.edPassword->setText(QStringLiteral("clave"));
    QTest::keyClick(login.edPassword, Qt::Key_Return);
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(usuarioMostrado, QStringLiteral("ana"));
    EXPECT_TRUE(login.lbErrorLogin->isHidden());
    EXPECT_EQ(datos.Parametros->nomUsuario, QStringLiteral("ana"));
}

TEST_P(Inicio, SoloUnPuestoComprueba)
{
    Puesto a, b;
    TFLogin &loginA = a.login, &loginB = b.login;

    // Station B starts while A is asking the update service.
    ActualizadorDePrueba::durante = [&] {
        ActualizadorDePrueba::durante = nullptr;
        loginB.ComprobarActualizaciones();
    };
    loginA.ComprobarActualizaciones();
    EXPECT_TRUE(loginA.UltimaComprobacionConBloqueo());
    EXPECT_FALSE(loginB.UltimaComprobacionConBloqueo());
    EXPECT_EQ(ActualizadorDePrueba::consultas, 1);

    // Once A has released it, the next check takes the lock again.
    loginB.ComprobarActualizaciones();
    EXPECT_TRUE(loginB.UltimaComprobacionConBloqueo());
    EXPECT_EQ(ActualizadorDePrueba::consultas, 2);
}

// Two stations starting at the same moment, each in its own process: both
// reach the check together; only one asks the update service, the other
// goes on without waiting.
TEST_P(Inicio, DosPuestosALaVezSoloUnoPreguntaAlServicio)
{
    QProcess otro;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("CORVENA_PRUEBA_PUESTO_B"), Carpeta());
    otro.setProcessEnvironment(entorno);
    otro.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PuestoSecundario.*")});
    ASSERT_TRUE(otro.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains("listo") && otro.waitForReadyRead(30000))
        salida += otro.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("listo")) << salida.toStdString() << otro.readAllStandardError().toStdString();

    Puesto a;
    ActualizadorDePrueba::durante = [] { QThread::msleep(1500); };
    otro.write("ya\n");
    otro.waitForBytesWritten();
    a.login.ComprobarActualizaciones();
    ASSERT_TRUE(otro.waitForFinished(60000));
    salida += otro.readAllStandardOutput();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("consultas=(\\d+) bloqueo=(\\d)")).match(QString::fromUtf8(salida));
    ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
    EXPECT_EQ(ActualizadorDePrueba::consultas + m.captured(1).toInt(), 1);
    EXPECT_NE(a.login.UltimaComprobacionConBloqueo(), m.captured(2) == QLatin1String("1"));
}

// The check runs from a timer: an error must not escape into the event loop,
// and the lock must be released so that another station can check later.
TEST_P(Inicio, ErrorDeLaComprobacionSeMuestraYLiberaElBloqueo)
{
    Puesto a, b;
    TFLogin &loginA = a.login, &loginB = b.login;

    ActualizadorDePrueba::falla = true;
    EXPECT_NO_THROW(loginA.ComprobarActualizaciones());
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.at(0).contains(QStringLiteral("Servicio de actualizaciones no disponible")));

    ActualizadorDePrueba::falla = false;
    loginB.ComprobarActualizaciones();
    EXPECT_TRUE(loginB.UltimaComprobacionConBloqueo());
}

// A profile that connects to a database whose tables cannot be read: the
// activation shows the error instead of letting it escape, and still makes
// the shared services.
TEST_P(Inicio, ErrorDeLaBaseAlActivarSeMuestraYCreaLosServicios)
{
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE impuestos"));
    TDMNuvo datos;
    datos.Parametros->ParamProg1 = QStringLiteral("1");
    TFLogin login(&datos);
    EXPECT_NO_THROW(login.FormActivate());
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.at(0).contains(QStringLiteral("impuestos")));
    EXPECT_NE(datos.GMensajes, nullptr);
    EXPECT_NE(datos.GestorBloqueos, nullptr);
    EXPECT_FALSE(login.EsPrimero);
}

// A local update copy the user accepts restarts the program with the three
// arguments it was started with, each one apart, and ends this run.
TEST_P(Inicio, CopiaLocalAceptadaReiniciaConLosMismosArgumentos)
{
    TDMNuvo datos;
    TFLogin login(&datos);
    datos.Parametros->ParamProg1 = QStringLiteral("1");
    datos.Parametros->ParamProg2 = QStringLiteral("x y");
    datos.Parametros->ParamProg3 = QStringLiteral("z");
    login.FormActivate();
    login.tmInicio.stop();
    login.show();

    ActualizadorDePrueba::copiaLocal = true;
    int copias = 0;
    login.MostrarCopiaActualizacion = [&] {
        ++copias;
        return int(QDialog::Accepted);
    };
    QStringList argumentos;
    QString carpeta;
    login.ReiniciarPrograma = [&](const QString &, const QString &enCarpeta, const QStringList &args) {
        carpeta = enCarpeta;
        argumentos = args;
    };
    login.ComprobarActualizaciones();
    ASSERT_FALSE(mensajes_.isEmpty());
    EXPECT_TRUE(mensajes_.at(0).contains(QStringLiteral("Se ha encontrado una nueva versión disponible en su servidor")));
    EXPECT_EQ(copias, 1);
    EXPECT_EQ(argumentos, (QStringList{QStringLiteral("1"), QStringLiteral("x y"), QStringLiteral("z")}));
    EXPECT_EQ(carpeta, datos.Parametros->Rutas.Local);
    EXPECT_FALSE(login.isVisible()); // the run ends
}

// ------------------------------ what the program raises while the user types ---

// A line being written in a window that follows the key rule: its
// description, and Enter adds the line.
struct LineaEnEdicion : QDialog {
    LineaEnEdicion()
    {
        auto *capa = new QVBoxLayout(this);
        descripcion = new QLineEdit(this);
        auto *anyadir = new QToolButton(this);
        capa->addWidget(descripcion);
        capa->addWidget(anyadir);
        new TQorTeclasDialogo(this, anyadir);
        connect(anyadir, &QToolButton::clicked, this, [this] { ++Anyadidas; });
    }
    QLineEdit *descripcion;
    int Anyadidas = 0;
};

// "Ana López⏎" typed into `caja` (focused in the active window) at 30 ms a
// key through the keyboard's queue and, 600 ms after, `despues`; once the
// first `teclas` keys are in the box, `levantar` raises `dialogo` from a
// timer, as the program does. Whether `dialogo` still waited for its
// answer half a second after the last key (it is closed unanswered then).
bool AbiertoTrasTeclear(QLineEdit *caja, int teclas, const std::function<void()> &levantar, QDialog *dialogo,
                        const QString &despues = QString())
{
    bool levantado = false, abierto = false, mirado = false;
    const QMetaObject::Connection alTeclear = QObject::connect(caja, &QLineEdit::textChanged, caja, [&](const QString &texto) {
        if (texto.size() == teclas && !levantado) {
            levantado = true;
            QTimer::singleShot(0, caja, levantar);
        }
    });
    std::optional<TeclasEncoladas::Tecleo> tecleo;
    QElapsedTimer desdeLaUltima;
    QTimer vigia;   // runs inside the dialog's modal loop too
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        if (!tecleo->Terminado())
            return;
        if (!desdeLaUltima.isValid())
            desdeLaUltima.start();
        if (desdeLaUltima.elapsed() < 500)
            return;
        vigia.stop();
        abierto = dialogo->isVisible();
        mirado = true;
        if (abierto)
            dialogo->done(0);
    });
    tecleo.emplace(QStringLiteral("Ana López\r"), 30, 600, despues);
    vigia.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mirado && !dialogo->isVisible(); }, 10000));
    QObject::disconnect(alTeclear);
    EXPECT_TRUE(levantado);
    return abierto;
}

// A station whose login is on the screen with the focus in the password,
// its start-up question raised while the password is typed. The local
// update copy "Sí" leads to is counted, never made.
struct PuestoTecleandoLaContrasena : Puesto {
    int Copias = 0;
    PuestoTecleandoLaContrasena()
    {
        login.MostrarCopiaActualizacion = [this] {
            ++Copias;
            return int(QDialog::Rejected);
        };
    }
    bool EnPantalla()
    {
        if (!PantallasDePrueba::MostrarActiva(&login))
            return false;
        login.edPassword->setFocus();
        return true;
    }
    bool PreguntaAbiertaTrasTeclear(int teclas, const QString &despues = QString())
    {
        return AbiertoTrasTeclear(login.edPassword, teclas, [this] { login.ComprobarActualizaciones(); },
                                  datos.MensajeDLGBase.get(), despues);
    }
};

// The start-up update question (a password being typed) and the message of
// a failed scheduled backup (a line's description being typed), raised
// after each of the first keys: the rest of the sentence goes to them, and
// neither its space nor its Enter answers them, with the keyboard's real
// pause.
TEST_P(Inicio, LoQueSeEstaTecleandoNoContestaLoQueElProgramaPreguntaPorSuCuenta)
{
    AsignarRespondedorDialogos({});   // the real dialogs, answered by keys only
    TeclasEncoladas::Intervalo intervalo(400);
    ActualizadorDePrueba::copiaLocal = true;
    for (int teclas = 1; teclas <= 4; ++teclas) {
        SCOPED_TRACE(QStringLiteral("tras %1 teclas").arg(teclas).toStdString());
        {
            PuestoTecleandoLaContrasena puesto;
            ASSERT_TRUE(puesto.EnPantalla());
            EXPECT_TRUE(puesto.PreguntaAbiertaTrasTeclear(teclas));
            EXPECT_EQ(puesto.Copias, 0);
        }
        {
            Puesto puesto;
            LineaEnEdicion linea;
            ASSERT_TRUE(PantallasDePrueba::MostrarActiva(&linea));
            linea.descripcion->setFocus();
            EXPECT_TRUE(AbiertoTrasTeclear(linea.descripcion, teclas, [&] {
                puesto.datos.AvisarCopiaProgramadaFallida(QStringLiteral("No existe la carpeta de las copias"));
            }, puesto.datos.MensajeBase.get()));
            EXPECT_EQ(linea.Anyadidas, 0);
        }
    }
}

// The same question is answered by an Enter pressed once the typing has
// stopped: "Sí", and the local copy is offered.
TEST_P(Inicio, LaPreguntaDeActualizarLaContestaUnIntroPulsadoTrasDejarDeTeclear)
{
    AsignarRespondedorDialogos({});
    TeclasEncoladas::Intervalo intervalo(400);
    ActualizadorDePrueba::copiaLocal = true;
    PuestoTecleandoLaContrasena puesto;
    ASSERT_TRUE(puesto.EnPantalla());
    EXPECT_FALSE(puesto.PreguntaAbiertaTrasTeclear(3, QStringLiteral("\r")));
    EXPECT_EQ(puesto.Copias, 1);
}

INSTANCIAR_CON_AMBOS_DRIVERS(Inicio);

} // namespace

// The second station of DosPuestosALaVezSoloUnoPreguntaAlServicio, run in a
// process of its own by that test (does nothing otherwise).
TEST(PuestoSecundario, ComprobarActualizacionesALaVez)
{
    const QString carpeta = qEnvironmentVariable("CORVENA_PRUEBA_PUESTO_B");
    if (carpeta.isEmpty())
        return;
    QDir::setCurrent(carpeta);
    AsignarRespondedorDialogos([](QDialog &d) { d.done(QMessageBox::Ok); });
    ActualizadorDePrueba::consultas = 0;
    ActualizadorDePrueba::durante = [] { QThread::msleep(1500); };
    TDMNuvo::FabricaActualizador = [] { return std::make_unique<ActualizadorDePrueba>(); };
    {
        Puesto b;
        std::printf("listo\n");
        std::fflush(stdout);
        char linea[16] = {};
        ASSERT_NE(std::fgets(linea, sizeof linea, stdin), nullptr);
        b.login.ComprobarActualizaciones();
        std::printf("consultas=%d bloqueo=%d\n", ActualizadorDePrueba::consultas, b.login.UltimaComprobacionConBloqueo() ? 1 : 0);
        std::fflush(stdout);
    }
    TDMNuvo::FabricaActualizador = nullptr;
    AsignarRespondedorDialogos({});
}
