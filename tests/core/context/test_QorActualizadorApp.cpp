// The local update check: a "version.txt" in the update folder whose text is
// another version than the running one.
#include "QorActualizadorApp.h"

#include "PruebaBaseDatos.h"   // readable QString in failures

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CasoVersion {
    const char *descripcion;
    const char *contenido;   // nullptr: no file
    bool disponible;
};

class VersionLocal : public ::testing::TestWithParam<CasoVersion> {};

TEST_P(VersionLocal, ComparaElArchivoDeVersionConLaVersionEnMarcha)
{
    const CasoVersion &c = GetParam();
    QTemporaryDir carpeta;
    if (c.contenido) {
        QFile archivo(QDir(carpeta.path()).filePath(QStringLiteral("version.txt")));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(c.contenido);
    }
    TQorActualizadorSinServicio actualizador;
    actualizador.VersionApp = QStringLiteral("1.170217");
    actualizador.RutaArchivosACT = carpeta.path();   // with or without a final separator
    EXPECT_EQ(actualizador.ActualizacionLocalDisponible(), c.disponible) << c.descripcion;
    actualizador.RutaArchivosACT = carpeta.path() + QLatin1Char('/');
    EXPECT_EQ(actualizador.ActualizacionLocalDisponible(), c.disponible) << c.descripcion;
    EXPECT_FALSE(actualizador.ActualizacionDisponible());   // no service to ask
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VersionLocal,
    ::testing::Values(CasoVersion{"sin archivo", nullptr, false}, CasoVersion{"la misma versión", "1.170217", false},
                      CasoVersion{"la misma con blancos y salto", "  1.170217\r\n", false},
                      CasoVersion{"otra versión", "1.180101\n", true}, CasoVersion{"una anterior también", "1.160101", true},
                      CasoVersion{"archivo vacío: copia a medias", " \n", false}));

TEST(VersionLocal, SinCarpetaDeActualizacionNoHayNada)
{
    TQorActualizadorSinServicio actualizador;
    actualizador.VersionApp = QStringLiteral("1.170217");
    EXPECT_FALSE(actualizador.ActualizacionLocalDisponible());
}

} // namespace
