// The connection-profile dialog driven through its controls, on a fresh
// config.db in a temporary local folder: adding, changing, deleting and
// testing profiles, and the order of its checks.
#include "ConfConexBD.h"
#include "QorVersion.h"
#include "PruebaBaseDatos.h"
#include "QorButton.h"
#include "QorComboBox.h"
#include "QorConfigConexiones.h"
#include "QorQuery.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One profile row in text form, the port included, in the column order the form and the conexiones
// table share.
struct Perfil {
    QString id, server, puerto, db, driver, usuario, password;
};

// Builds the profile dialog on a config.db inside a temporary folder. Messages and questions are
// captured instead of being shown, and the dialog's controls are reached by their object names.
class DialogoConexiones : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        carpetaAnterior = QDir::currentPath();
        QDir::setCurrent(carpeta.path()); // a SQLite profile's file lives in the current folder
        PrepararConexionConfig(config, carpeta.path() + QLatin1Char('/'));
        // The second argument is the profile id the dialog proposes in its id box; the first test
        // checks that "2" is shown.
        dialogo = std::make_unique<TFConfConexBD>(&config, QStringLiteral("2"));
        // Both hooks are replaced so that every message and question goes into a list and no modal
        // box ever blocks the test.
        dialogo->MostrarMensaje = [this](const QString &texto) { mensajes << texto; };
        // Each question is answered with the next queued answer and that answer is removed. Once
        // the queue is empty, every question is answered no.
        dialogo->Confirmar = [this](const QString &pregunta) {
            preguntas << pregunta;
            const bool respuesta = respuestas.empty() ? false : respuestas.front();
            if (!respuestas.empty())
                respuestas.pop_front();
            return respuesta;
        };
        dialogo->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));   // its keys act once it is on the screen
    }
    // The dialog is destroyed first because it was built on config. The previous folder is
    // restored before the temporary folder is removed along with the fixture.
    void TearDown() override
    {
        dialogo.reset();
        config.Close();
        QDir::setCurrent(carpetaAnterior);
    }

    // Finds a child by object name. If the child is missing, this records a non-fatal failure that
    // names it and returns null.
    template <typename T> T *Control(const char *nombre)
    {
        T *control = dialogo->findChild<T *>(QString::fromLatin1(nombre));
        EXPECT_NE(control, nullptr) << nombre;
        return control;
    }
    QLineEdit *Caja(const char *nombre) { return Control<QLineEdit>(nombre); }
    TQorComboBox *Driver() { return Control<TQorComboBox>("qorcbDriver"); }
    TQorButton *Boton(const char *nombre) { return Control<TQorButton>(nombre); }
    QTableView *Rejilla() { return Control<QTableView>("grdConexiones"); }
    // Clicks with the mouse through QTest, so the click only takes effect on a visible, enabled
    // button.
    void Pulsar(const char *boton) { QTest::mouseClick(Boton(boton), Qt::LeftButton); }

    void Rellenar(const Perfil &p)
    {
        Caja("edParametro")->setText(p.id);
        Caja("edServidor")->setText(p.server);
        Caja("edPuerto")->setText(p.puerto);
        Caja("edBaseDatos")->setText(p.db);
        // findText returns -1 for an unknown or empty driver name, which leaves the combo with
        // nothing selected.
        Driver()->setCurrentIndex(Driver()->findText(p.driver));
        Caja("edUsuario")->setText(p.usuario);
        Caja("edPassword")->setText(p.password);
    }

    // The rows as stored, the password descrambled.
    QList<Perfil> Guardados()
    {
        QList<Perfil> perfiles;
        TQorQuery q(&config);
        // Rows come back in rowid order, which here follows the order of insertion, so index 0 is
        // the first profile added. Each password is descrambled with the same seed that is used
        // when writing.
        q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones ORDER BY rowid"));
        for (q.First(); !q.Eof(); q.Next())
            perfiles << Perfil{q.FieldByName("id").AsString(),      q.FieldByName("server").AsString(),
                               q.FieldByName("puerto").AsString(),  q.FieldByName("db").AsString(),
                               q.FieldByName("driver").AsString(),  q.FieldByName("usuario").AsString(),
                               DescifrarPasswordConexion(q.FieldByName("password").AsString(),
                                                         kSemillaPasswordConexion)};
        return perfiles;
    }
    // Returns the password column exactly as stored, not descrambled, so it can be compared with
    // what CifrarPasswordConexion produces. fila counts from 0 in the same rowid order.
    QString PasswordAlmacenado(int fila)
    {
        TQorQuery q(&config);
        q.EjecutaOpen(QStringLiteral("SELECT password FROM conexiones ORDER BY rowid"));
        q.MoverA(fila);
        return q.FieldByName("password").AsString();
    }

    // Saves a profile through the form. The assert fails if pressing Guardar showed any new
    // message, and prints the first one.
    void Anadir(const Perfil &p)
    {
        Rellenar(p);
        const qsizetype antes = mensajes.size();
        Pulsar("qorbGuardar");
        ASSERT_EQ(mensajes.size(), antes) << mensajes.value(antes).toStdString();
    }

    // The selected row is the one Modificar and Eliminar act on in the tests below.
    void ElegirFila(int fila) { Rejilla()->selectRow(fila); }

    QTemporaryDir carpeta;
    QString carpetaAnterior;
    TQorConnection config;
    std::unique_ptr<TFConfConexBD> dialogo;
    QStringList mensajes;
    QStringList preguntas;
    // Answers for Confirmar, used front first.
    std::deque<bool> respuestas;
};

// A complete MySQL profile and a SQLite one that has no server, port "0" and an empty password.
const Perfil kOficina{"Oficina", "192.168.1.10", "3306", "empresa", "MySQL", "tienda", "clave1"};
const Perfil kLocal{"local", "", "0", "pruebas", "SQLite", "yo", ""};

// On opening, the fixture has already created config.db. The driver combo holds exactly two
// drivers, with ids 1 and 2, and starts on MySQL. The button captions are compared with their
// leading spaces.
TEST_F(DialogoConexiones, AlMostrarseAbreConfigYProponeElPerfilDelPrograma)
{
    EXPECT_TRUE(QFile::exists(carpeta.filePath("config.db")));
    // The same version as the main window's caption.
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Corvena - ") + VersionCorvena());
    // Pins the literal version string, so any change of version must also change this expectation.
    EXPECT_EQ(VersionCorvena(), QStringLiteral("1.170217"));
    EXPECT_EQ(Caja("edParametro")->text(), QStringLiteral("2"));
    ASSERT_EQ(Driver()->count(), 2);
    EXPECT_EQ(Driver()->GetId(QStringLiteral("MySQL")), 1);
    EXPECT_EQ(Driver()->GetId(QStringLiteral("SQLite")), 2);
    EXPECT_EQ(Driver()->currentText(), QStringLiteral("MySQL"));
    EXPECT_EQ(Caja("edPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Boton("qorbGuardar")->text(), QStringLiteral("  Insertar"));
    EXPECT_EQ(Boton("qorbCancelar")->text(), QStringLiteral("   Cancelar"));
    EXPECT_EQ(Boton("qorbComprobar")->toolTip(), QStringLiteral("Comprobar Conexión"));
    EXPECT_EQ(Rejilla()->model()->rowCount(), 0);
    EXPECT_TRUE(Guardados().isEmpty());
}

// Each press of Guardar must show exactly one message, for the first check that fails, and must
// put the focus on the control at fault. That step's fix is then applied so the next check is
// reached. For example, the port "33x6" passes the empty-port check at step three but fails the
// integer check at step seven, after the user check.
TEST_F(DialogoConexiones, LasComprobacionesVanEnOrdenYCadaUnaPoneElFoco)
{
    struct Paso {
        const char *mensaje;
        const char *foco;
        std::function<void()> corregir;
    };
    Caja("edParametro")->clear();
    // Index -1 clears the driver, so the driver check is reached in its turn.
    Driver()->setCurrentIndex(-1);
    const std::vector<Paso> pasos = {
        {"Debe indicar un Parametro", "edParametro", [&] { Caja("edParametro")->setText("  Oficina"); }},
        {"Debe indicar un Servidor", "edServidor", [&] { Caja("edServidor")->setText("servidor"); }},
        {"Debe indicar un Puerto", "edPuerto", [&] { Caja("edPuerto")->setText("33x6"); }},
        {"Debe indicar una Base de Datos", "edBaseDatos", [&] { Caja("edBaseDatos")->setText("empresa"); }},
        {"Debe indicar un Driver", "qorcbDriver", [&] { Driver()->PosicionaEnRegistro(1); }},
        {"Debe indicar un Usuario", "edUsuario", [&] { Caja("edUsuario")->setText("tienda"); }},
        {"'33x6' no es un valor entero válido", "edPuerto", [&] { Caja("edPuerto")->setText("3306"); }},
        {"La contraseña contiene caracteres", "edPassword", [] {}},
    };
    // Set before the loop, so the password check, which comes last, is reached only after every
    // other fix.
    Caja("edPassword")->setText(QStringLiteral("clave€")); // the euro sign is above code 255
    for (const Paso &paso : pasos) {
        mensajes.clear();
        Pulsar("qorbGuardar");
        ASSERT_EQ(mensajes.size(), 1) << paso.mensaje;
        EXPECT_TRUE(mensajes.first().startsWith(QString::fromUtf8(paso.mensaje))) << mensajes.first().toStdString();
        EXPECT_EQ(dialogo->focusWidget(), dialogo->findChild<QWidget *>(paso.foco)) << paso.mensaje;
        EXPECT_TRUE(Guardados().isEmpty()) << "nothing is written while a check fails";
        // The last step has no fix; after the loop the password is replaced directly.
        if (&paso != &pasos.back())
            paso.corregir();
    }
    Caja("edPassword")->setText(QStringLiteral("año")); // ñ is code 241: it fits
    mensajes.clear();
    Pulsar("qorbGuardar");
    EXPECT_TRUE(mensajes.isEmpty());
    ASSERT_EQ(Guardados().size(), 1);
    EXPECT_EQ(Guardados().first().id, QStringLiteral("  Oficina")) << "written as typed";
    EXPECT_EQ(Guardados().first().password, QStringLiteral("año"));
}

// With SQLite the server check is left out. An empty server with an empty port yields only the
// port message, and once the port is filled again the profile is saved with an empty server.
TEST_F(DialogoConexiones, UnPerfilSQLiteNoPideServidor)
{
    Rellenar(kLocal);
    Caja("edPuerto")->clear();
    Pulsar("qorbGuardar");
    EXPECT_EQ(mensajes, QStringList{"Debe indicar un Puerto"}) << "the server check is skipped, the rest stay";

    // Filling the form again restores port "0", which the integer check accepts.
    Anadir(kLocal);
    ASSERT_EQ(Guardados().size(), 1);
    EXPECT_EQ(Guardados().first().driver, QStringLiteral("SQLite"));
    EXPECT_EQ(Guardados().first().server, QString());
}

TEST_F(DialogoConexiones, InsertarGuardaLaContrasenaRevueltaYVaciaElFormulario)
{
    Anadir(kOficina);
    ASSERT_EQ(Guardados().size(), 1);
    const Perfil guardado = Guardados().first();
    EXPECT_EQ(guardado.id, kOficina.id);
    EXPECT_EQ(guardado.server, kOficina.server);
    EXPECT_EQ(guardado.puerto, kOficina.puerto);
    EXPECT_EQ(guardado.db, kOficina.db);
    EXPECT_EQ(guardado.driver, kOficina.driver);
    EXPECT_EQ(guardado.usuario, kOficina.usuario);
    // The stored value matches CifrarPasswordConexion's output for the same seed and is not the
    // plain text.
    EXPECT_EQ(PasswordAlmacenado(0), CifrarPasswordConexion("clave1", kSemillaPasswordConexion));
    EXPECT_NE(PasswordAlmacenado(0), QStringLiteral("clave1"));

    // After an insert, every box is empty and the driver has no selection, so the form is ready
    // for the next profile.
    for (const char *caja : {"edParametro", "edServidor", "edPuerto", "edBaseDatos", "edUsuario", "edPassword"})
        EXPECT_TRUE(Caja(caja)->text().isEmpty()) << caja;
    EXPECT_EQ(Driver()->currentIndex(), -1);
    EXPECT_EQ(Rejilla()->model()->rowCount(), 1);
    EXPECT_EQ(Rejilla()->model()->index(0, 0).data().toString(), QStringLiteral("Oficina"));
    // No grid column may show the scrambled password.
    for (int c = 0; c < Rejilla()->model()->columnCount(); ++c)
        EXPECT_NE(Rejilla()->model()->index(0, c).data().toString(), PasswordAlmacenado(0)) << "no password in the grid";

    // An empty password is allowed and stored empty.
    Anadir(Perfil{"2", "srv", "3306", "otra", "MySQL", "u", ""});
    EXPECT_EQ(PasswordAlmacenado(1), QString());
}

TEST_F(DialogoConexiones, ModificarNoDevuelveLaContrasenaYUnaCajaVaciaLaConserva)
{
    Anadir(kOficina);
    Anadir(Perfil{"Almacen", "10.0.0.2", "3307", "almacen", "MySQL", "mozo", "clave2"});
    // A driver stored in another case is still recognised.
    TQorQuery(&config).EjecutarConsulta("UPDATE conexiones SET driver = 'sqlite' WHERE id = 'Almacen'");
    // Hiding and showing the dialog again makes it pick up the row that was changed behind its
    // back.
    dialogo->hide();
    dialogo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));

    // Row 1 is the second profile added, whose driver is now stored in lower case.
    ElegirFila(1);
    dialogo->findChild<QAction *>("actModificar")->trigger();
    EXPECT_TRUE(dialogo->Modificando());
    // While a profile is being changed, the grid and Salir are disabled, so no other row can be
    // picked and the dialog cannot be left halfway through.
    EXPECT_FALSE(Rejilla()->isEnabled());
    EXPECT_FALSE(Boton("qorbSalir")->isEnabled());
    EXPECT_EQ(Boton("qorbGuardar")->text(), QStringLiteral("  Modificar"));
    EXPECT_EQ(Caja("edParametro")->text(), QStringLiteral("Almacen"));
    EXPECT_EQ(Caja("edServidor")->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(Caja("edPuerto")->text(), QStringLiteral("3307"));
    EXPECT_EQ(Caja("edBaseDatos")->text(), QStringLiteral("almacen"));
    EXPECT_EQ(Driver()->currentText(), QStringLiteral("SQLite"));
    EXPECT_EQ(Caja("edUsuario")->text(), QStringLiteral("mozo"));
    EXPECT_EQ(Caja("edPassword")->text(), QString()) << "the stored password never comes back";

    Caja("edUsuario")->setText(QStringLiteral("encargado"));
    Pulsar("qorbGuardar");
    EXPECT_TRUE(mensajes.isEmpty());
    QList<Perfil> perfiles = Guardados();
    ASSERT_EQ(perfiles.size(), 2);
    EXPECT_EQ(perfiles[1].usuario, QStringLiteral("encargado"));
    EXPECT_EQ(perfiles[1].driver, QStringLiteral("SQLite"));
    // The password box was left empty, so the stored password is kept, and the other row keeps its
    // own values.
    EXPECT_EQ(perfiles[1].password, QStringLiteral("clave2")) << "an empty box keeps the password";
    EXPECT_EQ(perfiles[0].usuario, kOficina.usuario) << "the other profile is untouched";
    EXPECT_EQ(perfiles[0].password, kOficina.password);
    EXPECT_FALSE(dialogo->Modificando());
    EXPECT_TRUE(Rejilla()->isEnabled());
    EXPECT_TRUE(Boton("qorbSalir")->isEnabled());
    EXPECT_EQ(Boton("qorbGuardar")->text(), QStringLiteral("  Insertar"));

    // A double click opens the change too; a typed password replaces the stored one.
    ElegirFila(0);
    // Emitting doubleClicked directly must open the change just as actModificar does.
    emit Rejilla()->doubleClicked(Rejilla()->model()->index(0, 0));
    ASSERT_TRUE(dialogo->Modificando());
    Caja("edPassword")->setText(QStringLiteral("nueva"));
    Pulsar("qorbGuardar");
    perfiles = Guardados();
    EXPECT_EQ(perfiles[0].password, QStringLiteral("nueva"));
    EXPECT_EQ(perfiles[1].password, QStringLiteral("clave2"));
}

// From the keyboard: Enter in a box stores the profile as "Insertar" or
// "Modificar" does; Escape is "Salir", and neither it nor the window's close
// does anything while a profile is being changed ("Salir" greyed out).
TEST_F(DialogoConexiones, IntroGuardaElPerfilYEscapeNoSaleMientrasSeModifica)
{
    Rellenar(kOficina);
    Caja("edPassword")->setFocus();
    // The key is sent to the widget that has the focus, which is the password box just focused.
    QTest::keyClick(dialogo->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(Guardados().size(), 1) << mensajes.join('|').toStdString();
    EXPECT_EQ(Guardados().first().id, kOficina.id);

    ElegirFila(0);
    dialogo->findChild<QAction *>("actModificar")->trigger();
    ASSERT_TRUE(dialogo->Modificando());
    Caja("edUsuario")->setFocus();
    Caja("edUsuario")->setText(QStringLiteral("encargado"));
    // Escape during a change must leave the dialog open and keep the text already typed.
    QTest::keyClick(dialogo->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialogo->isVisible());
    dialogo->close();   // the window's close (Alt+F4) neither
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_TRUE(dialogo->Modificando());
    EXPECT_EQ(Caja("edUsuario")->text(), QStringLiteral("encargado"));
    // Keypad Enter saves too and ends the change.
    QTest::keyClick(dialogo->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(dialogo->Modificando());
    EXPECT_EQ(Guardados().first().usuario, QStringLiteral("encargado"));
    // After saving, the focus may rest on no widget, so the key then goes to the dialog itself.
    // With no change open, Escape closes the dialog.
    QTest::keyClick(dialogo->focusWidget() ? dialogo->focusWidget() : dialogo.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialogo->isVisible());
}

TEST_F(DialogoConexiones, CancelarPreguntaYSoloConOkVacia)
{
    Anadir(kOficina);
    ElegirFila(0);
    dialogo->findChild<QAction *>("actModificar")->trigger();
    Caja("edPassword")->setText(QStringLiteral("a medias"));

    // A no answer keeps the change open and the form filled as it was.
    respuestas = {false};
    Pulsar("qorbCancelar");
    EXPECT_EQ(preguntas, QStringList{"¿ Desea cancelar los cambios realizados ?"});
    EXPECT_TRUE(dialogo->Modificando());
    EXPECT_EQ(Caja("edParametro")->text(), QStringLiteral("Oficina"));

    // A yes answer resets the form to insert mode, re-enables the grid and writes nothing.
    respuestas = {true};
    Pulsar("qorbCancelar");
    EXPECT_FALSE(dialogo->Modificando());
    EXPECT_EQ(Caja("edParametro")->text(), QString());
    EXPECT_EQ(Caja("edPassword")->text(), QString()) << "reset empties the password box too";
    EXPECT_EQ(Boton("qorbGuardar")->text(), QStringLiteral("  Insertar"));
    EXPECT_TRUE(Rejilla()->isEnabled());
    EXPECT_EQ(Guardados().first().password, kOficina.password) << "cancelling writes nothing";
}

TEST_F(DialogoConexiones, EliminarPreguntaYBorraSoloLaFilaElegida)
{
    // With no profiles there is no row to delete, and no question may be asked.
    dialogo->findChild<QAction *>("actEliminar")->trigger();
    EXPECT_TRUE(preguntas.isEmpty()) << "nothing to delete, nothing asked";

    Anadir(kOficina);
    Anadir(kLocal);
    ElegirFila(0);
    // Row 0 is the MySQL profile. Refusing leaves both rows; accepting removes that row alone.
    respuestas = {false};
    dialogo->findChild<QAction *>("actEliminar")->trigger();
    EXPECT_EQ(preguntas, QStringList{"¿ Desea eliminar el registro seleccionado ?"});
    EXPECT_EQ(Guardados().size(), 2);

    respuestas = {true};
    dialogo->findChild<QAction *>("actEliminar")->trigger();
    const QList<Perfil> quedan = Guardados();
    ASSERT_EQ(quedan.size(), 1);
    EXPECT_EQ(quedan.first().id, kLocal.id);
    EXPECT_EQ(Rejilla()->model()->rowCount(), 1);
}

TEST_F(DialogoConexiones, ComprobarUnPerfilSQLite)
{
    Rellenar(kLocal);
    Pulsar("qorbComprobar");
    EXPECT_EQ(mensajes, QStringList{"Conexión realizada con exito"});
    EXPECT_TRUE(QFile::exists(carpeta.filePath("pruebas.db"))) << "the file named by db, in the current folder";
    // ConexionPrueba is the dialog's own test connection, which stays open after a successful
    // test.
    EXPECT_TRUE(dialogo->ConexionPrueba().Connected()) << "stays open until the next test";
    EXPECT_TRUE(Guardados().isEmpty()) << "testing saves nothing";
}

TEST_F(DialogoConexiones, ComprobarUnPerfilMySQL)
{
    EXIGIR_SERVIDOR_MYSQL();
    const QString servidor = qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_SERVIDOR");
    // The server details come from the CORVENA_PRUEBAS_MYSQL_* environment variables.
    // information_schema is used as the database because every MySQL server has it.
    const Perfil servidorPruebas{"mysql", servidor, qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_PUERTO"),
                                 "information_schema", "MySQL", qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_USUARIO"),
                                 qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_PASSWORD")};
    Rellenar(servidorPruebas);
    Pulsar("qorbComprobar");
    EXPECT_EQ(mensajes, QStringList{"Conexión realizada con exito"});

    mensajes.clear();
    // A wrong password gives the fixed prefix, a carriage return and then the server's own text,
    // and leaves the test connection closed.
    Caja("edPassword")->setText(QStringLiteral("no es esta"));
    Pulsar("qorbComprobar");
    ASSERT_EQ(mensajes.size(), 1);
    const QString prefijo = QStringLiteral("Se ha producido un error al conectar con la Base de Datos\r");
    EXPECT_TRUE(mensajes.first().startsWith(prefijo)) << mensajes.first().toStdString();
    EXPECT_GT(mensajes.first().size(), prefijo.size()) << "followed by the database's message";
    EXPECT_FALSE(dialogo->ConexionPrueba().Connected());

    // A saved profile tested while being changed, with the password box left
    // empty, uses the stored password.
    Anadir(servidorPruebas);
    // After Anadir the form is empty. Modificar on row 0 loads the profile with the password box
    // empty, so Comprobar can only succeed by using the stored password.
    ElegirFila(0);
    dialogo->findChild<QAction *>("actModificar")->trigger();
    ASSERT_EQ(Caja("edPassword")->text(), QString());
    mensajes.clear();
    Pulsar("qorbComprobar");
    EXPECT_EQ(mensajes, QStringList{"Conexión realizada con exito"});
}

// A server that is not running is told in plain words, not the client's
// ("Can't connect to server on '127.0.0.1' (111)").
TEST_F(DialogoConexiones, ComprobarConElServidorParadoLoDiceEnCastellano)
{
    // A loopback port that was free a moment ago and listens to nobody.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0, so bind picks a free port and getsockname reads it back.
    // The socket is closed without listening, so a connection to that port is refused.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir), 0);
    socklen_t largo = sizeof dir;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&dir), &largo);
    ::close(s);
    // The whole message is compared, so the dialog must replace the client's text with its own,
    // not add to it.
    Rellenar({"mysql", "127.0.0.1", QString::number(ntohs(dir.sin_port)), "corvena", "MySQL", "corvena", "clave"});
    Pulsar("qorbComprobar");
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Se ha producido un error al conectar con la Base de Datos\r"
                                                   "No se puede contactar con el servidor de la base de datos. "
                                                   "Compruebe que está en marcha y que la red funciona.")});
    EXPECT_FALSE(dialogo->ConexionPrueba().Connected());
}

// Testing a profile being changed reads its stored password; when config.db
// cannot give it, the dialog says so instead of letting the error escape.
TEST_F(DialogoConexiones, ComprobarSinPoderLeerLaContrasenaGuardadaLoDice)
{
    Anadir(kLocal);
    ElegirFila(0);
    dialogo->findChild<QAction *>("actModificar")->trigger();
    ASSERT_TRUE(dialogo->Modificando());
    // Dropping the table after the change has started makes reading the stored password fail
    // during Comprobar. EXPECT_NO_THROW checks that the failure stays inside the dialog and
    // becomes its single error message.
    TQorQuery(&config).EjecutarConsulta("DROP TABLE conexiones");
    mensajes.clear();
    EXPECT_NO_THROW(Pulsar("qorbComprobar"));
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes.at(0).startsWith(QStringLiteral("Se ha producido un error al conectar con la Base de Datos\r")))
        << mensajes.at(0).toStdString();
}

} // namespace
