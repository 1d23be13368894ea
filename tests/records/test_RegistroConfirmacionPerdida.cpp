// A record page's save (a customer, new or changed) whose reply to COMMIT is
// lost, and the server away for a while after it (MariaDB through a proxy):
// "Aceptar" pressed until it says saved stores the customer once.

#include "ClientesDePrueba.h"
#include "CorteAlConfirmarDePrueba.h"
#include "QorGClientes.h"

#include <functional>
#include <memory>

namespace {

class RegistroConfirmacionPerdida : public PruebaClientes {};

// Every cut mode in kModosCorte runs twice on one proxy, once for a new customer and once for a
// stored one, and each round builds its own connection and page.
TEST_P(RegistroConfirmacionPerdida, UnClienteNuevoOCambiadoSeGuardaUnaVezPulseComoPulseAceptar)
{
    // The proxy is set on the port of the fixture's own connection. Only the page's connection,
    // built inside the loop, goes through it.
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    for (const TModoCorte &modo : kModosCorte) {
        for (const bool nuevo : {true, false}) {
            SCOPED_TRACE(std::string(nuevo ? "nuevo, " : "cambiado, ") + modo.Nombre);
            // -1 marks a new customer. Otherwise a stored row named Bar Paco is inserted first,
            // and the page loads that id before the change.
            const int guardado = nuevo ? -1 : InsertarCliente(QStringLiteral("Bar Paco"));
            // Taken before the presses, so the count check expects one more row for a new customer
            // and none for a changed one. A commit that was done twice would show up as an extra
            // row.
            const int antes = Contar(QStringLiteral("clientes"));
            auto conexion = ConexionPorElProxy(PruebaBaseDatos::Parametros(), proxy);
            TQorParametros contexto;
            contexto.Conexion = conexion.get();
            contexto.idUsuario = 3;
            contexto.Rutas.TMP = Carpeta() + QLatin1Char('/');
            TQorGClientes cliente(nullptr, &contexto);
            if (!nuevo)
                cliente.CargarRegistro(guardado);
            cliente.SNombre.SValor = QStringLiteral("Bar Manolo");
            cliente.SPoblacion.SValor = QStringLiteral("Soria");
            // One press of Aceptar. It gives whether the save succeeded, with the page's messages
            // on success or its errors on failure, joined by spaces.
            const std::function<TPulsacion()> pulsar = [&]() -> TPulsacion {
                const bool hecho = cliente.GuardarRegistro();
                return {hecho, (hecho ? cliente.Mensajes : cliente.Errores).join(QLatin1Char(' '))};
            };
            EXPECT_TRUE(PulsarHastaGuardado(proxy, modo, pulsar));
            const int id = cliente.IId.IValor;
            ASSERT_GT(id, 0);
            if (!nuevo) {
                // A changed customer keeps the id it was loaded with; no second row takes its
                // place.
                EXPECT_EQ(id, guardado);
            }
            EXPECT_EQ(Contar(QStringLiteral("clientes")), antes + (nuevo ? 1 : 0));
            EXPECT_EQ(Columna(id, QStringLiteral("nombre")), QStringLiteral("Bar Manolo"));
            EXPECT_EQ(Columna(id, QStringLiteral("poblacion")), QStringLiteral("Soria"));
            // Once it has said saved, the page holds no change still waiting.
            EXPECT_FALSE(cliente.Cambio.Pendiente());
        }
    }
}

// Only the MySQL driver is instantiated, and the parameter's text names the instance.
INSTANTIATE_TEST_SUITE_P(MySQL, RegistroConfirmacionPerdida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
