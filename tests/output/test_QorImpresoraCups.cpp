// The printers the settings page offers: the queues of the private CUPS
// scheduler of the tests (scripts/cups_pruebas.sh).
#include "PruebaBaseDatos.h"
#include "QorImpresoraCups.h"

namespace {

TEST(ImpresorasInstaladas, SonLasColasDelPlanificador)
{
    // Without the scheduler's address there is nothing to ask, so in CI the test fails instead of
    // passing unnoticed; elsewhere it is skipped with a hint.
    const QString servidor = qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_SERVIDOR");
    if (servidor.isEmpty()) {
        if (PruebasEnCI())
            FAIL() << "Sin planificador CUPS de pruebas (CORVENA_PRUEBAS_CUPS_SERVIDOR)";
        GTEST_SKIP() << "Sin planificador CUPS de pruebas; ejecute scripts/test.sh";
    }
    // CUPS_SERVER points the CUPS client library at the private scheduler, and it must be set
    // before the queues are listed.
    qputenv("CUPS_SERVER", servidor.toLocal8Bit());
    const QStringList nombres = ImpresorasDelSistema();
    EXPECT_TRUE(nombres.contains(qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_COLA"))) << nombres.join(',').toStdString();
    EXPECT_TRUE(nombres.contains(qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_COLA_RECHAZA")))
        << nombres.join(',').toStdString();
    QStringList unicos = nombres;
    // removeDuplicates returns how many entries it dropped, so 0 means that each queue appears
    // once.
    EXPECT_EQ(unicos.removeDuplicates(), 0);
}

} // namespace
