// Data of the machine the program runs on.
#include "QorDatosPC.h"

#include <QHostAddress>
#include <QSysInfo>
#include <gtest/gtest.h>

TEST(ObtenerDatosPC, NombreUsuarioEIP)
{
    const TDatosPC datos = ObtenerDatosPC();
    EXPECT_EQ(datos.Nombre, QSysInfo::machineHostName());
    EXPECT_TRUE(datos.IP_Publica.isEmpty());
    if (!qEnvironmentVariable("USER").isEmpty()) {
        EXPECT_EQ(datos.Usuario, qEnvironmentVariable("USER"));
    }
    // The address may be missing when the name does not resolve; when present
    // it is a dotted IPv4 address.
    if (!datos.IP.isEmpty()) {
        QHostAddress direccion;
        ASSERT_TRUE(direccion.setAddress(datos.IP));
        EXPECT_EQ(direccion.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_EQ(datos.IP.count(QLatin1Char('.')), 3);
    }
}
