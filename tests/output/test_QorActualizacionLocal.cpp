// The local update copy: the release's files over the program's, with
// "OLD_" files and backups/<version>/, the web-service module backed up
// but never replaced, nothing copied twice, every file put back when a step
// fails, and the folder checks.
#include "QorActualizador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes datos to ruta, creating any missing parent folders first; ASSERT_TRUE only returns from
// this helper, so a failed open records a failure but the calling test goes on without the file.
void Escribir(const QString &ruta, const QByteArray &datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Returns the whole content of ruta; the open result is not checked, so a missing file reads as an
// empty QByteArray and the equality checks then report a mismatch.
QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Fixture: a temporary folder holding an installed program at 1.170217 and, in its
// actualizaciones/ subfolder, a release at 1.180101 with the same three files plus version.txt.
class CopiaLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths end with a slash because the tests join file names straight onto them, for
        // example programa + "corvena".
        programa = carpeta.path() + QStringLiteral("/programa/");
        descargas = programa + QStringLiteral("actualizaciones/");
        Escribir(programa + QStringLiteral("corvena"), "programa 1.170217");
        // The owner-execute bit is added to the program so the tests can check it survives both
        // the swap and the rollback.
        QFile::setPermissions(programa + QStringLiteral("corvena"),
                              QFile::permissions(programa + QStringLiteral("corvena")) | QFileDevice::ExeOwner);
        Escribir(programa + QStringLiteral("libcorvena.so"), "biblioteca 1.170217");
        Escribir(programa + QStringLiteral("ws_corvena.so"), "modulo 1.170217");
        Escribir(descargas + QStringLiteral("corvena"), "programa 1.180101");
        Escribir(descargas + QStringLiteral("libcorvena.so"), "biblioteca 1.180101");
        Escribir(descargas + QStringLiteral("ws_corvena.so"), "modulo 1.180101");
        Escribir(descargas + QStringLiteral("version.txt"), "1.180101\r\n");
        // The release's files carry the release's date (the comparison is by date and size).
        for (const QString &nombre : QDir(descargas).entryList(QDir::Files)) {
            QFile f(descargas + nombre);
            // The file is opened ReadWrite because QFile::setFileTime works only on an open file.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime(QDate(2018, 1, 1), QTime(10, 20, 30)), QFileDevice::FileModificationTime);
        }
        // The updater reads from descargas and writes into programa; VersionApp names the backup
        // folder, so it becomes backups/1.170217/.
        actualizador.RutaArchivosACT = descargas;
        actualizador.RutaLocal = programa;
        actualizador.VersionApp = QStringLiteral("1.170217");
    }

    // QTemporaryDir removes the whole tree when the fixture is destroyed, so each test starts from
    // the same files.
    QTemporaryDir carpeta;
    QString programa, descargas;
    TQorActualizadorApp actualizador;
};

TEST_F(CopiaLocal, CopiaConArchivosOldYCopiaDeSeguridadSinTocarElModulo)
{
    // The release must be reported as available before the copy is started.
    ASSERT_TRUE(actualizador.ActualizacionLocalDisponible());
    ASSERT_TRUE(actualizador.ComenzarActualizacionLocal()) << actualizador.STLErrores.join('\n').toStdString();
    // Three means corvena, libcorvena.so and version.txt; the module is left in place and is not
    // counted.
    EXPECT_EQ(actualizador.ArchivosCopiados(), 3);
    EXPECT_EQ(Leer(programa + QStringLiteral("corvena")), QByteArray("programa 1.180101"));
    EXPECT_EQ(Leer(programa + QStringLiteral("OLD_corvena")), QByteArray("programa 1.170217"));
    EXPECT_TRUE(QFile::permissions(programa + QStringLiteral("corvena")) & QFileDevice::ExeOwner);
    EXPECT_EQ(Leer(programa + QStringLiteral("libcorvena.so")), QByteArray("biblioteca 1.180101"));
    EXPECT_EQ(Leer(programa + QStringLiteral("OLD_libcorvena.so")), QByteArray("biblioteca 1.170217"));
    EXPECT_EQ(Leer(programa + QStringLiteral("version.txt")), QByteArray("1.180101\r\n"));
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral("OLD_version.txt"))); // it was not there before
    // The module is backed up, never replaced.
    EXPECT_EQ(Leer(programa + QStringLiteral("ws_corvena.so")), QByteArray("modulo 1.170217"));
    // The module gets no OLD_ file because it was not replaced.
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral("OLD_ws_corvena.so")));
    // The backup holds the three files that were there before, the module included, but not
    // version.txt; QDir::Name sorting keeps the comparison independent of directory order.
    const QString copias = programa + QStringLiteral("backups/1.170217/");
    EXPECT_EQ(QDir(copias).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("corvena"), QStringLiteral("libcorvena.so"), QStringLiteral("ws_corvena.so")}));
    EXPECT_EQ(Leer(copias + QStringLiteral("corvena")), QByteArray("programa 1.170217"));

    // Copied once: a second run finds nothing (but the module) and copies nothing.
    ASSERT_TRUE(actualizador.ComenzarActualizacionLocal());
    // Nothing is copied because every file now matches the release, and the OLD_ file from the
    // first run is not overwritten with the new content.
    EXPECT_EQ(actualizador.ArchivosCopiados(), 0);
    EXPECT_EQ(Leer(programa + QStringLiteral("OLD_corvena")), QByteArray("programa 1.170217"));
}

TEST_F(CopiaLocal, UnFalloEnElSegundoFicheroDevuelveElPrimero)
{
    // "OLD_libcorvena.so" cannot be cleared away: the second rename fails.
    Escribir(programa + QStringLiteral("OLD_libcorvena.so/dentro"), "x");
    EXPECT_FALSE(actualizador.ComenzarActualizacionLocal());
    EXPECT_EQ(actualizador.STLErrores.value(0), QStringLiteral("No se ha podido renombrar el fichero:"));
    // The count is zero after the rollback, not one for the file that had already been swapped.
    EXPECT_EQ(actualizador.ArchivosCopiados(), 0);
    // corvena was swapped first, so its content, its execute bit and the absence of OLD_corvena
    // show that the swap was undone.
    EXPECT_EQ(Leer(programa + QStringLiteral("corvena")), QByteArray("programa 1.170217"));
    EXPECT_TRUE(QFile::permissions(programa + QStringLiteral("corvena")) & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral("OLD_corvena")));
    EXPECT_EQ(Leer(programa + QStringLiteral("libcorvena.so")), QByteArray("biblioteca 1.170217"));
    // version.txt was never written, so the failure stopped the copy before it.
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral("version.txt")));
}

TEST_F(CopiaLocal, CarpetasQueFaltan)
{
    // Each case sets both paths and gives the full error list expected.
    const struct {
        const char *caso;
        QString actualizacion, local;
        QStringList errores;
    } casos[] = {
        {"sin carpeta de actualización", QString(), programa, {QStringLiteral("No se ha indicado la ruta de los archivos actualizados")}},
        {"sin carpeta local", descargas, QString(), {QStringLiteral("No se ha indicado la ruta de los archivos locales")}},
        {"actualización inexistente", programa + QStringLiteral("no/"), programa,
         {QStringLiteral("No se ha podido acceder a la ruta de archivos actualizados"), programa + QStringLiteral("no/")}},
        {"local inexistente", descargas, programa + QStringLiteral("no/"),
         {QStringLiteral("No se ha podido acceder a la ruta de archivos locales"), programa + QStringLiteral("no/")}},
    };
    // The same updater runs every case; comparing STLErrores whole shows it holds only the current
    // call's errors.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        actualizador.RutaArchivosACT = c.actualizacion;
        actualizador.RutaLocal = c.local;
        EXPECT_FALSE(actualizador.ComenzarActualizacionLocal());
        // For a folder that does not exist, the list holds the message first and the path itself
        // as its second entry.
        EXPECT_EQ(actualizador.STLErrores, c.errores);
    }
    // None of the failed calls touched the program file.
    EXPECT_EQ(Leer(programa + QStringLiteral("corvena")), QByteArray("programa 1.170217"));
}

} // namespace
