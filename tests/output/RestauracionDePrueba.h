#pragma once
// A copy restored as output/README-actualizaciones.md ("Restoring a copy")
// tells a user to: the guide's own command blocks, read from the guide, with
// what the user fills in (<user>, <server>, <port>, the copy's path...), run
// by the shell on a terminal of their own; passwords are typed at the
// prompts. The server's database user is made as README.md makes it, by
// root through the server's socket (root logs in there only, as on Debian:
// these tests need the system's root, as scripts/test.sh runs them).
//
// The two things a test cannot take literally: a block that runs
// ./scripts/preparar_servidor.sh runs the program the script ends in
// (corvena-preparar-servidor, built) on the test's local folder, as the
// script does, without installing and building first; and the names the
// guide proposes (corvena_restaurada, corvena.db) become the test's own, so
// that tests running at once never share them.

#include "PruebaBaseDatos.h"
#include "QorExcepcion.h"
#include "QorQuery.h"
#include "TerminalDePrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>


#include <algorithm>
#include <memory>

using TOrdenDeLaGuia = TEjecucionEnTerminal;

// The code blocks (lines indented as code inside a list item) of the item
// of `seccion` in the guide `archivo` (relative to the sources) whose first
// line starts with `item`, each as one text with its lines.
inline QStringList BloquesDeLaGuia(const QString &archivo, const QString &seccion, const QString &item)
{
    QFile f(QStringLiteral(CORVENA_CARPETA_FUENTES "/") + archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QStringList bloques;
    bool enSeccion = false, enItem = false, enBloque = false;
    for (const QString &linea : lineas) {
        if (linea.startsWith(QLatin1String("## ")) || linea.startsWith(QLatin1String("# "))) {
            enSeccion = linea.mid(linea.indexOf(QLatin1Char(' ')) + 1).startsWith(seccion);
            enItem = false;
        } else if (enSeccion && !linea.isEmpty() && !linea.at(0).isSpace()) {
            enItem = linea.startsWith(item); // a new item, or text after the list
        }
        const bool codigo = enSeccion && linea.startsWith(QLatin1String("    ")) && !linea.trimmed().isEmpty() &&
                            (item.isEmpty() || linea.startsWith(QLatin1String("      ")));
        if (enSeccion && (enItem || item.isEmpty()) && codigo) {
            const QString orden = linea.trimmed();
            if (enBloque)
                bloques.last() += QLatin1Char('\n') + orden;
            else
                bloques << orden;
            enBloque = true;
        } else if (!linea.trimmed().isEmpty()) {
            enBloque = false;
        }
    }
    return bloques;
}

// `texto` with every key of `rellenos` replaced by its value, in one pass
// (a value is never searched again); the longest key first where two start
// at the same place.
inline QString Rellenar(const QString &texto, const QMap<QString, QString> &rellenos)
{
    QStringList claves = rellenos.keys();
    std::sort(claves.begin(), claves.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (QString &clave : claves)
        clave = QRegularExpression::escape(clave);
    const QRegularExpression alguna(claves.join(QLatin1Char('|')));
    QString resultado;
    qsizetype desde = 0;
    for (auto m = alguna.globalMatch(texto); m.hasNext();) {
        const QRegularExpressionMatch encontrada = m.next();
        resultado += texto.mid(desde, encontrada.capturedStart() - desde) + rellenos.value(encontrada.captured());
        desde = encontrada.capturedEnd();
    }
    return resultado + texto.mid(desde);
}

// Runs `guion` with `sh -e` on a terminal of its own, in the environment
// `entorno`, answering each prompt of `respuestas` whenever it comes.
inline TOrdenDeLaGuia EjecutarGuion(const QString &guion, QList<QPair<QString, QString>> respuestas,
                                    const QProcessEnvironment &entorno)
{
    return EjecutarEnTerminal({QStringLiteral("/bin/sh"), QStringLiteral("-e"), QStringLiteral("-c"), guion}, entorno,
                              RespuestasAPreguntas(std::move(respuestas)), 60000);
}

// For a test that needs the server's root (MotivoSinRoot): skipped, or
// failed under CI.
#define EXIGIR_ROOT_DEL_SERVIDOR()                                                                   \
    do {                                                                                             \
        const QString motivo_ = MotivoSinRoot();                                                     \
        if (!motivo_.isEmpty()) {                                                                    \
            if (PruebasEnCI())                                                                       \
                FAIL() << motivo_.toStdString();                                                     \
            GTEST_SKIP() << motivo_.toStdString();                                                   \
        }                                                                                            \
    } while (false)

class PruebaRestauracion : public PruebaBaseDatos {
protected:
    // The name the test gives the new database the guide calls corvena_restaurada.
    QString BaseRestaurada() const
    {
        return ValorParametro(Parametros(), QStringLiteral("Database")) + QStringLiteral("_restaurada");
    }
    // The local folder the profile is written to (config.db).
    QString CarpetaLocal() const { return Carpeta() + QStringLiteral("/local"); }

    // Empty when root can log in to the test server through its socket, as
    // the guides need; else why not.
    static QString MotivoSinRoot()
    {
        if (qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_SOCKET").isEmpty())
            return QStringLiteral("Falta CORVENA_PRUEBAS_MYSQL_SOCKET (el socket del servidor de pruebas)");
        if (geteuid() != 0)
            return QStringLiteral("root entra en el servidor por el socket: hace falta ser root del sistema");
        return {};
    }

    // The environment of the guide's commands: the machine's client finds
    // the test server's socket (an option file of the client's own, read
    // after the system's), and no password comes from a variable.
    QProcessEnvironment EntornoDeLaGuia() const
    {
        const QString carpeta = Carpeta() + QStringLiteral("/cliente");
        QDir().mkpath(carpeta);
        QFile opciones(carpeta + QStringLiteral("/my.cnf"));
        if (opciones.open(QIODevice::WriteOnly))
            opciones.write("[client-server]\nsocket=" + qgetenv("CORVENA_PRUEBAS_MYSQL_SOCKET") + '\n');
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("MYSQL_HOME"), carpeta);
        for (const char *v : {"CORVENA_PASSWORD_BD", "CORVENA_PASSWORD_ADMIN", "MYSQL_PWD"})
            entorno.remove(QString::fromLatin1(v));
        return entorno;
    }

    // Runs statements as the server's root, through the socket.
    TOrdenDeLaGuia ComoRoot(const QString &sql) const
    {
        return EjecutarGuion(QStringLiteral("mariadb <<'FIN'\n") + sql + QStringLiteral("\nFIN"), {}, EntornoDeLaGuia());
    }

    // The database user README.md makes ("CREATE USER ... GRANT ALL
    // PRIVILEGES ON corvena.* ..."), its statements taken from README.md,
    // for this test's database: its user name and password here.
    void CrearUsuarioDelReadme()
    {
        usuario_ = QStringLiteral("corvena_guia_%1").arg(QCoreApplication::applicationPid());
        password_ = QStringLiteral("Guia-%1-clave").arg(QCoreApplication::applicationPid());
        QStringList sentencias;
        for (const QString &bloque :
             BloquesDeLaGuia(QStringLiteral("README.md"), QStringLiteral("A MariaDB/MySQL server"), QString()))
            for (const QString &linea : bloque.split(QLatin1Char('\n')))
                if (linea.startsWith(QLatin1String("CREATE USER")) || linea.startsWith(QLatin1String("GRANT")))
                    sentencias << linea;
        ASSERT_EQ(sentencias.size(), 2) << "README.md ya no crea el usuario con CREATE USER y GRANT";
        const QString base = ValorParametro(Parametros(), QStringLiteral("Database"));
        const QString sql = Rellenar(sentencias.join(QLatin1Char('\n')),
                                     {{QStringLiteral("'corvena'@"), QLatin1Char('\'') + usuario_ + QStringLiteral("'@")},
                                      {QStringLiteral(" corvena.*"), QLatin1Char(' ') + base + QStringLiteral(".*")},
                                      {QStringLiteral("'una-contraseña'"), QLatin1Char('\'') + password_ + QLatin1Char('\'')}});
        ASSERT_TRUE(sql.contains(usuario_) && sql.contains(base + QStringLiteral(".*")) && sql.contains(password_)) << sql.toStdString();
        usuarioCreado_ = true;
        const TOrdenDeLaGuia r = ComoRoot(sql);
        ASSERT_EQ(r.Codigo, 0) << r.Salida.toStdString();
    }
    QString Usuario() const { return usuario_; }
    QString Password() const { return password_; }

    // The connection parameters of this test's database for README.md's user.
    QStringList ParametrosDelUsuario(const QString &base) const
    {
        QStringList p = Parametros();
        p.replaceInStrings(QRegularExpression(QStringLiteral("^Database=.*")), QStringLiteral("Database=") + base);
        p.replaceInStrings(QRegularExpression(QStringLiteral("^User_Name=.*")), QStringLiteral("User_Name=") + usuario_);
        p.replaceInStrings(QRegularExpression(QStringLiteral("^Password=.*")), QStringLiteral("Password=") + password_);
        return p;
    }

    // A dump loaded into a new database by the test server's own user (who
    // may do anything), for the tests of what a copy holds; the connection
    // to it, open. The guide's steps are RestauracionCopia's.
    std::unique_ptr<TQorConnection> RestaurarEnBaseNueva(const QString &volcado)
    {
        basesCreadas_ << BaseRestaurada();
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("CREATE DATABASE ") + BaseRestaurada() +
                                               QStringLiteral(" CHARACTER SET utf8mb4"));
        QFile opciones(Carpeta() + QStringLiteral("/cliente.cnf"));
        opciones.open(QIODevice::WriteOnly);
        opciones.write("[client]\nuser=" + ValorParametro(Parametros(), QStringLiteral("User_Name")).toUtf8() +
                       "\npassword=" + ValorParametro(Parametros(), QStringLiteral("Password")).toUtf8() + "\n");
        opciones.close();
        QProcess cliente;
        cliente.setStandardInputFile(volcado);
        cliente.start(QStringLiteral("mariadb"),
                      {QStringLiteral("--defaults-extra-file=") + opciones.fileName(),
                       QStringLiteral("--host=") + ValorParametro(Parametros(), QStringLiteral("Server")),
                       QStringLiteral("--port=") + ValorParametro(Parametros(), QStringLiteral("Port")), BaseRestaurada()});
        EXPECT_TRUE(cliente.waitForFinished(60000));
        EXPECT_EQ(cliente.exitCode(), 0) << cliente.readAllStandardError().toStdString();
        auto restaurada = std::make_unique<TQorConnection>();
        QStringList params = Parametros();
        params.replaceInStrings(QRegularExpression(QStringLiteral("^Database=.*")),
                                QStringLiteral("Database=") + BaseRestaurada());
        restaurada->Params = params;
        restaurada->Open();
        return restaurada;
    }

    // What a user fills in the guide's commands.
    QMap<QString, QString> Rellenos(const QString &copia) const
    {
        QMap<QString, QString> r{
            {QStringLiteral("<backups>/BBDD/<dd_mm_yyyy>/<database>_<H_mm_ss>.bd"), copia},
            {QStringLiteral("<backups>/BBDD/<dd_mm_yyyy>/<database>_<H_mm_ss>.sql"), copia},
            {QStringLiteral("<folder>"), Carpeta()},
            {QStringLiteral("corvena.db"), QFileInfo(ValorParametro(Parametros(), QStringLiteral("Database"))).fileName()},
            {QStringLiteral("<user>"), usuario_},
            {QStringLiteral("<server>"), ValorParametro(Parametros(), QStringLiteral("Server"))},
            {QStringLiteral("<port>"), ValorParametro(Parametros(), QStringLiteral("Port"))},
            {QStringLiteral("<profile>"), QStringLiteral("2")},
            {QStringLiteral("corvena_restaurada"), BaseRestaurada()},
            {QStringLiteral("./scripts/preparar_servidor.sh"),
             QStringLiteral(CORVENA_PROGRAMA_PREPARAR_SERVIDOR " ") + CarpetaLocal()}};
        return r;
    }

    // Runs one block of the guide as a user would, filled in; the terminal's
    // output. Any prompt for a password is answered with README.md's user's.
    TOrdenDeLaGuia EjecutarBloque(const QString &bloque, const QString &copia)
    {
        if (EsMySQL())
            basesCreadas_ << BaseRestaurada();
        const QString guion = Rellenar(bloque, Rellenos(copia));
        const QRegularExpressionMatch sinRellenar = QRegularExpression(QStringLiteral("<[A-Za-z_ ]+>")).match(guion);
        EXPECT_FALSE(sinRellenar.hasMatch()) << "la guía pide un dato que la prueba no sabe: "
                                             << sinRellenar.captured().toStdString();
        TOrdenDeLaGuia r = EjecutarGuion(guion,
                                         {{QStringLiteral("Enter password:"), password_},
                                          {QStringLiteral("Contraseña de la base de datos"), password_}},
                                         EntornoDeLaGuia());
        r.Salida = guion + QStringLiteral("\n---\n") + r.Salida; // what ran, for a failure's message
        return r;
    }

    void TearDown() override
    {
        if (!basesCreadas_.isEmpty() && Conexion()) {
            for (const QString &b : basesCreadas_) {
                try {
                    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP DATABASE IF EXISTS ") + b);
                } catch (const EQorExcepcion &) {
                }
            }
        }
        if (usuarioCreado_)
            ComoRoot(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(usuario_));
        PruebaBaseDatos::TearDown();
    }

private:
    QStringList basesCreadas_;
    QString usuario_, password_;
    bool usuarioCreado_ = false;
};
