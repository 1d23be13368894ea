// The web-server record: what it stores (on both databases) and the restart
// through the service manager. Stand-in systemctl and ssh programs first in
// PATH write down the arguments they get, so the exact argument lists are
// checked; hostile names never reach a program. (The restart of a real
// Apache is in tests/webservice/test_ApacheReinicio.cpp.)
#include "PruebaBaseDatos.h"
#include "QorCifrado.h"
#include "QorGApache.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// A folder of stand-in programs put first in PATH for the test's life.
class ProgramasSustitutos {
public:
    ProgramasSustitutos()
    {
        pathAnterior_ = qgetenv("PATH");
        // ':' is the POSIX PATH separator; the previous value follows unchanged, so other programs
        // still resolve.
        qputenv("PATH", carpeta_.path().toLocal8Bit() + ':' + pathAnterior_);
    }
    // Puts back the PATH saved at construction; in ReinicioApache this member is declared last, so
    // it is destroyed first, before the record and the folder.
    ~ProgramasSustitutos() { qputenv("PATH", pathAnterior_); }

    // A program that writes each argument on a line of <name>.args and
    // ends with `salida`, saying `error` on its standard error.
    void Crear(const QString &nombre, int salida = 0, const QString &error = QString())
    {
        const QString ruta = carpeta_.filePath(nombre);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In the script, %1 becomes the .args path, %2 an optional line echoing the error to
        // standard error and %3 the exit status; printf '%s\n' "$@" writes each argument on its
        // own line, so an argument with spaces stays one line. Example: Crear("ssh", 255,
        // "denied") makes ssh write its arguments, print "denied" on standard error and exit with
        // 255.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2exit %3\n")
                    .arg(Argumentos(nombre),
                         error.isEmpty() ? QString() : QStringLiteral("echo '%1' >&2\n").arg(error))
                    .arg(salida)
                    .toLocal8Bit());
        f.close();
        // Without the owner's execute bit the script would not run as a program found through
        // PATH.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Argumentos(const QString &nombre) const { return carpeta_.filePath(nombre + QStringLiteral(".args")); }
    // The arguments a program got; empty when it did not run.
    QStringList Recibidos(const QString &nombre) const
    {
        QFile f(Argumentos(nombre));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Each argument was written followed by a newline, so the split ends with an empty
        // element.
        QStringList lineas = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
        // Drops that trailing element; an empty file, from a run with no arguments, leaves an
        // empty list.
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
        return lineas;
    }
    // Only a run writes the .args file and Olvidar removes it, so its presence means the program
    // ran since the last Olvidar.
    bool Ejecutado(const QString &nombre) const { return QFile::exists(Argumentos(nombre)); }
    void Olvidar() const
    {
        // Only the argument files go; the scripts stay, so later cases can run them without
        // calling Crear again.
        for (const char *p : {"systemctl", "ssh"})
            QFile::remove(Argumentos(QString::fromLatin1(p)));
    }
    QString Carpeta() const { return carpeta_.path(); }

private:
    QTemporaryDir carpeta_;
    QByteArray pathAnterior_;
};

// Drops blank and whitespace-only lines and joins the rest with newlines, so message lists compare
// as one text whatever empty entries they hold.
QString Texto(const QStringList &lineas)
{
    QStringList r;
    for (const QString &l : lineas)
        if (!l.trimmed().isEmpty())
            r << l;
    return r.join(QLatin1Char('\n'));
}

class ServicioApache : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the record's table and logs are made; the first test counts the log row a save
        // writes.
        CrearEsquema({QStringLiteral("parametros_apache"), QStringLiteral("logs")});
        Parametros.Conexion = Conexion();
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/TMP/");
        // Creates the work folder the record is pointed at.
        QDir().mkpath(Parametros.Rutas.TMP);
    }
    // Registro(false) skips the load, giving a record that has read nothing.
    std::unique_ptr<TQorGApache> Registro(bool cargar = true)
    {
        auto g = std::make_unique<TQorGApache>(nullptr, &Parametros);
        if (cargar)
            g->CargarRegistro();
        return g;
    }
    // Marks the record active and fills the four stored fields; the password goes into the
    // calculated field, which the save stores encrypted.
    static void Datos(TQorGApache &g, const QString &servidor, const QString &servicio, const QString &usuario,
                      const QString &password)
    {
        g.BCalc_Activo.BValor = true;
        g.SServidor.SValor = servidor;
        g.SServicio.SValor = servicio;
        g.SUsuario.SValor = usuario;
        g.SCalc_Password.SValor = password;
    }
    QStringList Filas()
    {
        QStringList filas;
        TQorQuery q(Conexion());
        // Each row becomes "servidor|servicio|usuario|password", with the password as stored, that
        // is, cipher text; a failed query gives an empty list.
        if (q.EjecutaOpen(QStringLiteral("SELECT servidor, servicio, usuario, password FROM parametros_apache")))
            for (q.First(); !q.Eof(); q.Next())
                filas << QStringLiteral("%1|%2|%3|%4")
                             .arg(q.FieldByName(QStringLiteral("servidor")).AsString(),
                                  q.FieldByName(QStringLiteral("servicio")).AsString(),
                                  q.FieldByName(QStringLiteral("usuario")).AsString(),
                                  q.FieldByName(QStringLiteral("password")).AsString());
        return filas;
    }

    TQorParametros Parametros;
};

TEST_P(ServicioApache, SinFilaNoEstaEnUsoYGuardarLaSustituyeConLaContrasenaCifrada)
{
    // With no row the load leaves the record inactive and reports kSinConfiguracion as its only
    // error.
    auto g = Registro();
    EXPECT_FALSE(g->BCalc_Activo.BValor);
    EXPECT_EQ(Texto(g->Errores), TQorGApache::kSinConfiguracion);
    EXPECT_TRUE(g->SServidor.SValor.isEmpty());

    Datos(*g, QStringLiteral("web1"), QStringLiteral("apache2"), QStringLiteral("corvena"), QStringLiteral("Secreta1"));
    ASSERT_TRUE(g->GuardarRegistro()) << Texto(g->Errores).toStdString();
    // The expected cipher comes from the same function and key, so the check is that the column
    // holds that cipher, not any fixed text.
    const QString cifrada = CifrarTexto(QStringLiteral("Secreta1"), kClaveCifradoPasswords);
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("web1|apache2|corvena|") + cifrada});
    // The text follows the count's FROM, so it can carry a WHERE; the first save must leave
    // exactly one insert log row.
    EXPECT_EQ(ContarFilas(QStringLiteral("logs WHERE tabla = 'parametros_apache' AND accion = 'Inserta'")), 1);

    auto leido = Registro();
    EXPECT_TRUE(leido->BCalc_Activo.BValor);
    // Loading decrypts the stored password back into the calculated field.
    EXPECT_EQ(leido->SCalc_Password.SValor, QStringLiteral("Secreta1"));
    EXPECT_TRUE(leido->Errores.isEmpty());

    // A second save replaces the row; a blank password stores nothing.
    leido->SCalc_Password.SValor = QStringLiteral("   ");
    leido->SServicio.SValor = QStringLiteral("httpd");
    ASSERT_TRUE(leido->GuardarRegistro());
    // Still one row, with the new service and an empty password column.
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("web1|httpd|corvena|")});

    // Not in use: the table is left empty.
    leido->BCalc_Activo.BValor = false;
    ASSERT_TRUE(leido->GuardarRegistro());
    // Saving the record while inactive removes the row.
    EXPECT_TRUE(Filas().isEmpty());
}

TEST_P(ServicioApache, UnaContrasenaQueNoCabeCifradaSeRechazaSinTocarLaFila)
{
    auto g = Registro();
    // A first save with a short password gives the row that the refused save must leave alone.
    Datos(*g, QString(), QStringLiteral("apache2"), QString(), QStringLiteral("corta"));
    ASSERT_TRUE(g->GuardarRegistro());
    const QStringList antes = Filas();
    g->SCalc_Password.SValor = QString(40, QLatin1Char('x')); // 54 cipher characters for a column of 50
    // The 40 characters pass as text, but their cipher does not fit the column, so the save
    // returns false.
    EXPECT_FALSE(g->GuardarRegistro());
    EXPECT_TRUE(Texto(g->Errores).startsWith(QStringLiteral("La contraseña es demasiado larga")));
    // The refused save left the row exactly as the first save wrote it.
    EXPECT_EQ(Filas(), antes);
}

// Two stations with the settings open: each keeps what it changed; one
// field both changed refuses the later save, which writes nothing.
TEST_P(ServicioApache, DosPuestosGuardanCadaUnoLoSuyoYUnCampoDeLosDosSeRechaza)
{
    {
        auto g = Registro();
        Datos(*g, QStringLiteral("web1"), QStringLiteral("apache2"), QStringLiteral("corvena"), QStringLiteral("Secreta1"));
        ASSERT_TRUE(g->GuardarRegistro());
    }
    // A second connection makes b a separate station: it shares the folders but not a's
    // connection.
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    otra->Open();
    TQorParametros parametrosB;
    parametrosB.Conexion = otra.get();
    parametrosB.Rutas = Parametros.Rutas;
    TQorGApache b(nullptr, &parametrosB);
    // b loads before a, and a loads before b saves, so both start from the same row.
    b.CargarRegistro();
    auto a = Registro();
    b.SUsuario.SValor = QStringLiteral("www");
    ASSERT_TRUE(b.GuardarRegistro());
    a->SServicio.SValor = QStringLiteral("httpd");
    // A conflict is reported in Mensajes, as the last checks show, so those are printed on
    // failure.
    ASSERT_TRUE(a->GuardarRegistro()) << Texto(a->Mensajes).toStdString();
    const QString cifrada = CifrarTexto(QStringLiteral("Secreta1"), kClaveCifradoPasswords);
    // Both changes are in the row: the service from a, the user from b, the password untouched.
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("web1|httpd|www|") + cifrada});

    // b now changes the service, which a changed after b's last save; that field is the conflict,
    // so nothing is written.
    b.SServicio.SValor = QStringLiteral("apache");
    EXPECT_FALSE(b.GuardarRegistro());
    EXPECT_TRUE(Texto(b.Mensajes).startsWith(QStringLiteral("No se ha guardado nada: otro puesto ha cambiado «servicio»")))
        << Texto(b.Mensajes).toStdString();
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("web1|httpd|www|") + cifrada});
}

INSTANCIAR_CON_AMBOS_DRIVERS(ServicioApache);

// ---- the restart (no database) ---------------------------------------------------

class ReinicioApache : public ::testing::Test {
protected:
    // No database: the record is built without loading, and its folders lie inside the temporary
    // folder, so the password search below covers them.
    void SetUp() override
    {
        Parametros.Rutas.Local = Carpeta.path() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta.path() + QStringLiteral("/TMP/");
        QDir().mkpath(Parametros.Rutas.TMP);
        Registro = std::make_unique<TQorGApache>(nullptr, &Parametros);
    }
    void Datos(const QString &servidor, const QString &servicio, const QString &usuario, const QString &password)
    {
        Registro->BCalc_Activo.BValor = true;
        Registro->SServidor.SValor = servidor;
        Registro->SServicio.SValor = servicio;
        Registro->SUsuario.SValor = usuario;
        Registro->SCalc_Password.SValor = password;
    }
    // No file of the program's folders holds the text.
    bool NingunArchivoContiene(const QString &texto) const
    {
        // Walks every file under the temporary folder, subfolders included.
        QDirIterator it(Carpeta.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Reads each whole file and looks for the text's UTF-8 bytes; a file that cannot be
            // opened is skipped.
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(texto.toUtf8()))
                return false;
        }
        return true;
    }

    QTemporaryDir Carpeta;
    TQorParametros Parametros;
    std::unique_ptr<TQorGApache> Registro;
    ProgramasSustitutos Sustitutos;
};

TEST_F(ReinicioApache, EsteEquipoPorSystemctlYOtroPorSshConClaveSinLaContrasena)
{
    Sustitutos.Crear(QStringLiteral("systemctl"));
    Sustitutos.Crear(QStringLiteral("ssh"));
    struct Caso {
        const char *servidor, *usuario, *programa;
        QStringList argumentos;
        const char *mensaje;
    };
    const QStringList local{QStringLiteral("restart"), QStringLiteral("apache2")};
    const Caso casos[] = {
        {"", "corvena", "systemctl", local, "Se ha reiniciado el servicio apache2"},
        {"localhost", "", "systemctl", local, "Se ha reiniciado el servicio apache2"},
        {"127.0.0.1", "corvena", "systemctl", local, "Se ha reiniciado el servicio apache2"},
        {"web1.ejemplo.es", "corvena", "ssh",
         {"-o", "BatchMode=yes", "corvena@web1.ejemplo.es", "systemctl", "restart", "apache2"},
         "Se ha reiniciado el servicio apache2 en web1.ejemplo.es"},
        {"192.168.1.20", "", "ssh", {"-o", "BatchMode=yes", "192.168.1.20", "systemctl", "restart", "apache2"},
         "Se ha reiniciado el servicio apache2 en 192.168.1.20"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.servidor);
        // Clears the argument files so each case sees only its own runs.
        Sustitutos.Olvidar();
        Datos(QString::fromLatin1(c.servidor), QStringLiteral("apache2"), QString::fromLatin1(c.usuario),
              QStringLiteral("Secreta1"));
        EXPECT_TRUE(Registro->ReiniciarServicio()) << Texto(Registro->Errores).toStdString();
        const QString programa = QString::fromLatin1(c.programa);
        EXPECT_EQ(Sustitutos.Recibidos(programa), c.argumentos);
        // The program not chosen must not have run at all.
        EXPECT_FALSE(Sustitutos.Ejecutado(programa == QLatin1String("ssh") ? QStringLiteral("systemctl")
                                                                            : QStringLiteral("ssh")));
        EXPECT_EQ(Texto(Registro->Mensajes), QString::fromLatin1(c.mensaje));
        EXPECT_TRUE(Registro->Errores.isEmpty());
    }
    // The password went nowhere: no argument, no file.
    EXPECT_TRUE(NingunArchivoContiene(QStringLiteral("Secreta1")));
    // After the loop the ssh file holds the arguments of the last ssh case.
    EXPECT_FALSE(Sustitutos.Recibidos(QStringLiteral("ssh")).join(' ').contains(QStringLiteral("Secreta1")));
}

TEST_F(ReinicioApache, LosNombresHostilesSeRechazanSinEjecutarNada)
{
    Sustitutos.Crear(QStringLiteral("systemctl"));
    Sustitutos.Crear(QStringLiteral("ssh"));
    struct Caso {
        const char *servidor, *servicio, *usuario, *motivo;
    };
    // Names with shell characters, or that start with '-' and so could be read as an option, are
    // refused with the name quoted; an empty service gets its own message.
    const Caso casos[] = {
        {"", "apache2; rm -rf /", "", "El nombre del servicio no es válido: \"apache2; rm -rf /\""},
        {"web1", "apache2 && reboot", "u", "El nombre del servicio no es válido: \"apache2 && reboot\""},
        {"web1", "$(reboot)", "u", "El nombre del servicio no es válido: \"$(reboot)\""},
        {"", "--now", "", "El nombre del servicio no es válido: \"--now\""},
        {"", "", "", "Debe de indicar el nombre del servicio"},
        {"-oProxyCommand=touch /tmp/x", "apache2", "u",
         "El nombre del servidor no es válido: \"-oProxyCommand=touch /tmp/x\""},
        {"web1;reboot", "apache2", "u", "El nombre del servidor no es válido: \"web1;reboot\""},
        {"web1", "apache2", "-lroot", "El nombre del usuario no es válido: \"-lroot\""},
        {"web1", "apache2", "ana`id`", "El nombre del usuario no es válido: \"ana`id`\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.servicio);
        // No password is given, so the refusal cannot depend on one.
        Datos(QString::fromLatin1(c.servidor), QString::fromUtf8(c.servicio), QString::fromLatin1(c.usuario), QString());
        EXPECT_FALSE(Registro->ReiniciarServicio());
        // A refusal goes to Mensajes and leaves Errores empty, unlike a failing program in the
        // next test.
        EXPECT_EQ(Texto(Registro->Mensajes), QString::fromUtf8(c.motivo));
        EXPECT_TRUE(Registro->Errores.isEmpty());
        EXPECT_FALSE(Sustitutos.Ejecutado(QStringLiteral("systemctl")));
        EXPECT_FALSE(Sustitutos.Ejecutado(QStringLiteral("ssh")));
    }
}

TEST_F(ReinicioApache, ElResultadoDelGestorDeServiciosSeComprueba)
{
    // Not in use: nothing runs.
    Sustitutos.Crear(QStringLiteral("systemctl"));
    // Datos marks the record active; the next line switches it off.
    Datos(QString(), QStringLiteral("apache2"), QString(), QString());
    Registro->BCalc_Activo.BValor = false;
    EXPECT_FALSE(Registro->ReiniciarServicio());
    EXPECT_EQ(Texto(Registro->Mensajes), TQorGApache::kServicioNoActivado);
    EXPECT_FALSE(Sustitutos.Ejecutado(QStringLiteral("systemctl")));

    // A failure is an error with the code and what the program said.
    Sustitutos.Crear(QStringLiteral("systemctl"), 5, QStringLiteral("Failed to restart apache3.service: Unit apache3.service not found."));
    // Crear rewrote systemctl to exit with 5 and the given text on standard error.
    Datos(QString(), QStringLiteral("apache3"), QString(), QString());
    // The failure is reported in Errores with the service, the exit code and the program's text;
    // Mensajes stays empty.
    EXPECT_FALSE(Registro->ReiniciarServicio());
    EXPECT_TRUE(Registro->Mensajes.isEmpty());
    EXPECT_EQ(Texto(Registro->Errores),
              QStringLiteral("No se ha podido reiniciar el servicio apache3 (código 5): Failed to restart "
                             "apache3.service: Unit apache3.service not found."));

    // ssh refusing the key login is reported the same way.
    Sustitutos.Crear(QStringLiteral("ssh"), 255, QStringLiteral("corvena@web1: Permission denied (publickey)."));
    Datos(QStringLiteral("web1"), QStringLiteral("apache2"), QStringLiteral("corvena"), QStringLiteral("x"));
    EXPECT_FALSE(Registro->ReiniciarServicio());
    EXPECT_EQ(Texto(Registro->Errores), QStringLiteral("No se ha podido reiniciar el servicio apache2 (código 255): "
                                                       "corvena@web1: Permission denied (publickey)."));

    // No service manager at all.
    const QByteArray path = qgetenv("PATH");
    // The folder named is never created, so PATH offers no systemctl and starting it fails.
    qputenv("PATH", QFile::encodeName(Carpeta.path() + QStringLiteral("/vacia")));
    Datos(QString(), QStringLiteral("apache2"), QString(), QString());
    EXPECT_FALSE(Registro->ReiniciarServicio());
    qputenv("PATH", path);
    EXPECT_TRUE(Texto(Registro->Errores).startsWith(QStringLiteral("No se ha podido ejecutar systemctl")))
        << Texto(Registro->Errores).toStdString();
}

} // namespace
