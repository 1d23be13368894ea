// Desktop helpers: files are opened through the desktop, never executed;
// programs are started with an argument list, never through a shell.
#include "QorEscritorio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps every warning text instead of showing it, so a test can compare the exact messages the
// desktop helpers produced, in order.
class AvisoAnotado : public TQorAvisoUsuario {
public:
    void MostrarAviso(QObject *, const QString &mensaje) override { avisos << mensaje; }
    QStringList avisos;
};

// SetUp installs the recording warning and a desktop opener that only lists the URLs it receives;
// TearDown removes both so that other tests and code get the default behaviour back.
class Escritorio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        AsignarAvisoUsuario(&aviso_);
        // The opener always answers true, so every desktop open succeeds for the helpers; tests
        // read abiertos_ to see what would have been opened.
        AsignarAbridorEscritorio([this](const QUrl &url) {
            abiertos_ << url;
            return true;
        });
    }
    void TearDown() override
    {
        AsignarAvisoUsuario(nullptr);
        // An empty function drops the test opener, which puts the desktop's own opener back, as
        // the last test shows.
        AsignarAbridorEscritorio({});
    }

    // Paths live in the temporary folder, which is deleted with the fixture, so each test starts
    // empty.
    QString Ruta(const QString &nombre) const { return carpeta_.filePath(nombre); }

    // A script that would leave a mark if it were ever run.
    QString ScriptQueDejaMarca(const QString &nombre)
    {
        const QString ruta = Ruta(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script creates "marca" in the temporary folder, so its absence later shows the
        // script never ran.
        f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(Ruta(QStringLiteral("marca"))).toUtf8());
        f.close();
        // The script is made executable, so it is a real program; the tests show it still goes to
        // the desktop opener instead of being run.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return ruta;
    }

    QTemporaryDir carpeta_;
    AvisoAnotado aviso_;
    QList<QUrl> abiertos_;
};

TEST_F(Escritorio, AbrirUnArchivoQueNoExisteLoDiceYFalla)
{
    // The name has a space and an accented letter, so the path must be handled whole.
    const QString ruta = Ruta(QStringLiteral("no está.pdf"));
    EXPECT_FALSE(AbrirArchivo(nullptr, ruta));
    // The warning is a fixed text and the full path joined by a carriage return; the whole string
    // is compared.
    EXPECT_EQ(aviso_.avisos, QStringList{QStringLiteral("No se ha encontrado el archivo indicado:\r") + ruta});
    // A file that does not exist never reaches the opener.
    EXPECT_TRUE(abiertos_.isEmpty());
}

TEST_F(Escritorio, UnDocumentoSeAbreConElEscritorioAunqueSeaEjecutable)
{
    const QString script = ScriptQueDejaMarca(QStringLiteral("factura.pdf.sh"));
    EXPECT_TRUE(AbrirArchivo(nullptr, script));
    EXPECT_EQ(abiertos_, QList<QUrl>{QUrl::fromLocalFile(script)});

    // Through the launcher too, by path or by name in its folder.
    EXPECT_TRUE(EjecutarArchivo(nullptr, script, QString(), true, false, {}, 500));
    // Only a name plus its folder: the launcher finds it there and still hands it to the desktop,
    // as it did for the full path above.
    EXPECT_TRUE(EjecutarArchivo(nullptr, QStringLiteral("factura.pdf.sh"), carpeta_.path(), true, false, {}, 500));
    // One URL from AbrirArchivo and one from each EjecutarArchivo call.
    EXPECT_EQ(abiertos_.size(), 3);
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("marca"))));
}

TEST_F(Escritorio, UnaCarpetaSeAbreConElEscritorio)
{
    EXPECT_TRUE(EjecutarArchivo(nullptr, carpeta_.path(), QString(), false, false, {}));
    EXPECT_EQ(abiertos_, QList<QUrl>{QUrl::fromLocalFile(carpeta_.path())});
}

TEST_F(Escritorio, UnProgramaRecibeSusArgumentosSinPasarPorUnShell)
{
    // The name holds a space, a semicolon, a command substitution and quotes; a shell would split
    // it and run "touch marca".
    const QString nombre = QStringLiteral("a b; touch marca $(id) 'x'");
    // touch runs in the temporary folder with the name as a single argument, so exactly one file
    // with that whole name appears.
    ASSERT_TRUE(EjecutarArchivo(nullptr, QStringLiteral("touch"), carpeta_.path(), true, true, {nombre}));
    EXPECT_TRUE(QFile::exists(Ruta(nombre)));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("marca"))));
    EXPECT_TRUE(abiertos_.isEmpty());

    // An unknown program and an empty name both make the launcher report failure.
    EXPECT_FALSE(EjecutarArchivo(nullptr, QStringLiteral("programa-que-no-existe-corvena"), QString(), false, false, {}));
    EXPECT_FALSE(EjecutarArchivo(nullptr, QString(), QString(), false, false, {}));
}

TEST_F(Escritorio, EsperarAguardaAlFinalPeroNoMasDelLimite)
{
    // With waiting on, the call returns only once sh has finished, so "fin" exists right
    // afterwards even though the script sleeps 0.3 s first.
    ASSERT_TRUE(EjecutarArchivo(nullptr, QStringLiteral("sh"), carpeta_.path(), true, true,
                                {QStringLiteral("-c"), QStringLiteral("sleep 0.3; touch fin")}));
    EXPECT_TRUE(QFile::exists(Ruta(QStringLiteral("fin"))));

    QElapsedTimer reloj;
    reloj.start();
    // sleep 5 with a limit of 300 ms: the call returns true while the program still runs, and the
    // 2000 ms bound leaves slack while staying far below 5 s.
    EXPECT_TRUE(EjecutarArchivo(nullptr, QStringLiteral("sleep"), QString(), true, true, {QStringLiteral("5")}, 300));
    EXPECT_LT(reloj.elapsed(), 2000);
}

TEST_F(Escritorio, ElPropioProgramaSiSeEjecuta)
{
    // The restart after an update: this binary, with its arguments.
    const QString salida = Ruta(QStringLiteral("listado.json"));
    const QString propio = QCoreApplication::applicationFilePath();
    // The filter matches no test, so the binary only writes its JSON report; that file appearing
    // proves it started with both arguments, and 20000 gives it time to finish.
    ASSERT_TRUE(EjecutarArchivo(nullptr, propio, QFileInfo(propio).absolutePath(), true, true,
                                {QStringLiteral("--gtest_filter=Ninguna.Prueba"),
                                 QStringLiteral("--gtest_output=json:") + salida},
                                20000));
    EXPECT_TRUE(QFile::exists(salida));
    EXPECT_TRUE(abiertos_.isEmpty());
}

// Without a test opener the desktop's own, xdg-open, is asked and its answer
// counts: a desktop with nothing that opens folders ends it with status 3
// ("no method available"), and the file was not opened. One still running
// after the wait is showing the file itself.
TEST_F(Escritorio, ElAbridorDelEscritorioDiceSiPudoAbrir)
{
    // Removes the fixture's opener so that opening goes through xdg-open.
    AsignarAbridorEscritorio({});
    const QString programas = Ruta(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(programas));
    const QByteArray path = qgetenv("PATH");
    // PATH is restored however the test ends, including after a failed ASSERT.
    const auto restaurar = qScopeGuard([&] { qputenv("PATH", path); });
    // The test folder comes first in PATH, so its xdg-open is found before any installed one.
    qputenv("PATH", programas.toUtf8() + ':' + path);
    const QString recibido = Ruta(QStringLiteral("recibido"));
    // Rewrites the fake xdg-open for each case: it saves its first argument to "recibido", then
    // runs the case's body.
    const auto abridor = [&](const QString &cuerpo) {
        QFile f(programas + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // printf '%s' writes the argument without a newline, so it can be compared exactly.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n").arg(recibido, cuerpo).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    };
    struct Caso {
        const char *nombre;
        QString cuerpo;
        bool abierto;
    };
    const Caso casos[] = {
        {"lo abre", QStringLiteral("exit 0"), true},
        {"nada abre carpetas",
         QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3"), false},
        {"el programa sigue abierto", QStringLiteral("sleep 4"), true},
    };
    // The space in the folder name checks that it reaches xdg-open as one argument.
    const QString carpeta = Ruta(QStringLiteral("Copia 2026"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Deletes the previous case's capture so that a stale file cannot pass this case.
        QFile::remove(recibido);
        abridor(c.cuerpo);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(AbrirArchivo(nullptr, carpeta), c.abierto);
        // Even with "sleep 4", the call must return within the opener wait plus 1.5 s, so the
        // helper does not wait for the opener to end.
        EXPECT_LT(reloj.elapsed(), kEsperaAbridorEscritorioMs + 1500);
        QFile f(recibido);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // xdg-open gets the folder's absolute path, not a file URL.
        EXPECT_EQ(QString::fromUtf8(f.readAll()), QFileInfo(carpeta).absoluteFilePath());
        // Neither a success nor a failure of xdg-open warns the user.
        EXPECT_TRUE(aviso_.avisos.isEmpty());
    }

    // No opener at all.
    QFile::remove(programas + QStringLiteral("/xdg-open"));
    // PATH holds only the emptied folder, so no xdg-open can be found and the open fails.
    qputenv("PATH", programas.toUtf8());
    EXPECT_FALSE(AbrirArchivo(nullptr, carpeta));
}

TEST(DirectorioSistema, CarpetaDeLosProgramasDelSistema)
{
    // The result ends with a slash, so a program name can be appended to it.
    EXPECT_EQ(DirectorioSistema(), QStringLiteral("/usr/bin/"));
    EXPECT_TRUE(QDir(DirectorioSistema()).exists());
}

// Points every XDG config and data variable into the temporary folder, so associations come only
// from the files a test writes; TearDown puts the previous values back.
class Asociaciones : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        // qgetenv gives a null array for an unset variable; TearDown uses that to unset it again
        // rather than set it to empty.
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            anteriores_.append({v, qgetenv(v)});
        qputenv("XDG_CONFIG_HOME", carpeta_.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", carpeta_.filePath(QStringLiteral("config-sistema")).toUtf8());
        qputenv("XDG_DATA_HOME", carpeta_.filePath(QStringLiteral("datos")).toUtf8());
        // The system's folders stay after ours: the MIME database lives there.
        qputenv("XDG_DATA_DIRS", (carpeta_.filePath(QStringLiteral("datos-sistema")) +
                                  QStringLiteral(":/usr/local/share:/usr/share")).toUtf8());
        // Creates the folders that mimeapps.list and the desktop entries are written into.
        for (const char *c : {"config", "config-sistema", "datos/applications", "datos-sistema/applications"})
            QDir().mkpath(carpeta_.filePath(QString::fromLatin1(c)));
    }
    void TearDown() override
    {
        for (const auto &[nombre, valor] : anteriores_)
            valor.isNull() ? qunsetenv(nombre) : qputenv(nombre, valor);
    }

    void Escribir(const QString &relativa, const QString &texto)
    {
        QFile f(carpeta_.filePath(relativa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(texto.toUtf8());
    }

    QTemporaryDir carpeta_;
    QList<std::pair<const char *, QByteArray>> anteriores_;
};

TEST_F(Asociaciones, ProgramaPorExtensionSigueLasAsociacionesDelEscritorio)
{
    Escribir(QStringLiteral("datos/applications/visor.desktop"),
             QStringLiteral("[Desktop Entry]\nName=Visor\nExec=touch %U\n"));
    Escribir(QStringLiteral("datos-sistema/applications/editor.desktop"),
             QStringLiteral("[Desktop Entry]\nName=Editor\nExec=\"/usr/bin/env\" --solo %f\n"));
    // The user's choice comes first; an application that is not installed is skipped.
    Escribir(QStringLiteral("config/mimeapps.list"),
             QStringLiteral("[Added Associations]\napplication/pdf=editor.desktop;\n"
                            "[Default Applications]\napplication/pdf=borrado.desktop;visor.desktop;\n"));
    // Otherwise the applications' cache; text/csv falls back to text/plain.
    Escribir(QStringLiteral("datos-sistema/applications/mimeinfo.cache"),
             QStringLiteral("[MIME Cache]\ntext/plain=editor.desktop;\n"));

    // For .pdf the default list is tried in order: borrado.desktop does not exist, so
    // visor.desktop wins over the added association, and its Exec program touch comes back as a
    // full path.
    EXPECT_EQ(ProgramaPorExtension(QStringLiteral(".pdf")), QStringLiteral("/usr/bin/touch"));
    // For .txt there is no user choice, so the cache maps text/plain to editor.desktop; its quoted
    // Exec program comes back without quotes or arguments.
    EXPECT_EQ(ProgramaPorExtension(QStringLiteral(".txt")), QStringLiteral("/usr/bin/env"));
    EXPECT_EQ(ProgramaPorExtension(QStringLiteral(".csv")), QStringLiteral("/usr/bin/env"));
    // An unknown extension and an empty one both give an empty string.
    EXPECT_EQ(ProgramaPorExtension(QStringLiteral(".extensionquenadieusa")), QString());
    EXPECT_EQ(ProgramaPorExtension(QString()), QString());
}

} // namespace
