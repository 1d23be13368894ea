// The incident report text and how the support service's client is reached.
#include "QorServicioSoporte.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A fixed clock keeps the date field predictable: 5 March 2026 at 14:07:09 is expected as
// "05/03/2026 14:07:09", day first.
const QDateTime kReloj(QDate(2026, 3, 5), QTime(14, 7, 9));

TEST(TextoIncidencia, CincoCamposTerminadosEnPuntoYComa)
{
    // The name is trimmed and upper-cased, so "  Corvena " becomes "CORVENA". The second field
    // stays empty. CR/LF pairs are removed from the last field, and every field ends with a
    // semicolon.
    EXPECT_EQ(TextoIncidencia(QStringLiteral("  Corvena "), kReloj, QStringLiteral("No se ha podido guardar"),
                              QStringLiteral("QUJD\r\nREVG\r\nRw==")),
              QStringLiteral("CORVENA;;05/03/2026 14:07:09;No se ha podido guardar;QUJDREVGRw==;"));
}

TEST(TextoIncidencia, MensajeRecortadoYSinPuntoYComa)
{
    // The message is trimmed and its semicolons are dropped so it cannot split a field. An empty
    // fourth argument leaves that field empty.
    EXPECT_EQ(TextoIncidencia(QStringLiteral("corvena"), kReloj, QStringLiteral("  Error; en la consulta;\r\n  "), {}),
              QStringLiteral("CORVENA;;05/03/2026 14:07:09;Error en la consulta;;"));
    // The whole message travels, however long.
    const QString largo(500, QLatin1Char('e'));
    EXPECT_TRUE(TextoIncidencia(QStringLiteral("c"), kReloj, largo, {}).contains(largo));
}

TEST(TextoIncidencia, FechaYHoraDelServidor)
{
    const QDate dia(2026, 12, 1);
    // Exactly midnight drops the time altogether. One second later the hour appears without a
    // leading zero, as "0:00:01".
    EXPECT_EQ(TextoIncidencia(QStringLiteral("A"), QDateTime(dia, QTime(0, 0)), QStringLiteral("m"), {}),
              QStringLiteral("A;;01/12/2026;m;;"));
    EXPECT_EQ(TextoIncidencia(QStringLiteral("A"), QDateTime(dia, QTime(0, 0, 1)), QStringLiteral("m"), {}),
              QStringLiteral("A;;01/12/2026 0:00:01;m;;"));
    EXPECT_EQ(TextoIncidencia(QStringLiteral("A"), QDateTime(dia, QTime(9, 5, 0)), QStringLiteral("m"), {}),
              QStringLiteral("A;;01/12/2026 9:05:00;m;;"));
}

// Stub client for the factory to return; it ignores every incident.
class ServicioFalso : public IQorServicioSoporte {
public:
    void SetIncidencia(const QString &) override {}
};

class FabricaServicio : public ::testing::Test {
protected:
    // Clears the factory after each test, so the next test starts without one and no lambda
    // holding this test's locals is kept.
    void TearDown() override { AsignarFabricaServicioSoporte({}); }
};

TEST_F(FabricaServicio, SinClienteNoHayServicio)
{
    AsignarFabricaServicioSoporte({});
    EXPECT_FALSE(ServicioSoporteConfigurado());
    EXPECT_EQ(ObtenerServicioSoporte(QStringLiteral("http://x"), {}), nullptr);
}

TEST_F(FabricaServicio, DireccionYCabeceraLleganAlCliente)
{
    QString direccion;
    TQorDatosApp cabecera;
    AsignarFabricaServicioSoporte([&](const QString &d, const TQorDatosApp &c) {
        direccion = d;
        cabecera = c;
        return std::make_unique<ServicioFalso>();
    });
    EXPECT_TRUE(ServicioSoporteConfigurado());

    // The factory receives the address with its surrounding spaces trimmed, and the name and
    // version unchanged.
    EXPECT_NE(ObtenerServicioSoporte(QStringLiteral(" http://soporte/wsdl "), {QStringLiteral("CORVENA"), QStringLiteral("1.2")}),
              nullptr);
    EXPECT_EQ(direccion, QStringLiteral("http://soporte/wsdl"));
    EXPECT_EQ(cabecera.Nombre, QStringLiteral("CORVENA"));
    EXPECT_EQ(cabecera.Version, QStringLiteral("1.2"));

    // A blank address is replaced by the default, which is never empty.
    ObtenerServicioSoporte(QStringLiteral("   "), {});
    EXPECT_EQ(direccion, DireccionServicioSoportePorDefecto());
    EXPECT_FALSE(direccion.isEmpty());
}

} // namespace
