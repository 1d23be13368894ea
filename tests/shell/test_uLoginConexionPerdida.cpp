// The login window waits, its connection idle, while the server drops it (its
// wait_timeout, a restart, a KILL): the next "Login" gets in as on a fresh
// connection, never told that a prepared database is not prepared. A server
// that cannot be reached at that moment is told as that.
#include "InicioDePrueba.h"
#include "ProxyCorte.h"
#include "PruebaBaseDatos.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"
#include "uDMNuvo.h"
#include "uLogin.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

#include <functional>
#include <memory>

namespace {

class LoginTrasCorte : public PruebaInicioEnCarpeta {
protected:
    // A station started on profile 2, its window waiting for the user.
    struct Puesto {
        TDMNuvo datos;
        std::unique_ptr<TFLogin> login;
        bool ventana = false;
        Puesto()
        {
            datos.Parametros->ParamProg1 = QStringLiteral("2");
            login = std::make_unique<TFLogin>(&datos);
            login->MostrarVentanaPrincipal = [this](TFBase &) { ventana = true; };
            login->FormActivate();
            login->tmInicio.stop();
            login->edUsuario->setText(QStringLiteral("admin"));
            login->edPassword->setText(QStringLiteral("clave"));
        }
        TQorConnection *Conexion() { return datos.Parametros->Conexion; }
    };

};

TEST_P(LoginTrasCorte, LaConexionQueElServidorCerroNoImpideEntrar)
{
    PrepararPerfilServidor(ValorParametro(Parametros(), QStringLiteral("Port")).toInt());
    if (HasFatalFailure())
        return;
    const struct {
        const char *nombre;
        std::function<void(TQorConnection *)> cortar;
    } casos[] = {
        {"KILL de su conexión", [this](TQorConnection *conexion) {
             TQorQuery propia(conexion);
             ASSERT_TRUE(propia.EjecutaOpen(QStringLiteral("SELECT CONNECTION_ID() AS id")));
             std::unique_ptr<TQorConnection> otra(NuevaConexion());
             otra->Open();
             TQorQuery(otra.get()).EjecutarConsulta(
                 QStringLiteral("KILL %1").arg(propia.FieldByName(QStringLiteral("id")).AsInteger()));
             QThread::msleep(100);
         }},
        {"wait_timeout agotado", [](TQorConnection *conexion) {
             TQorQuery(conexion).EjecutarConsulta(QStringLiteral("SET SESSION wait_timeout = 1"));
             QThread::msleep(2500);
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes_.clear();
        Puesto puesto;
        ASSERT_EQ(mensajes_, QStringList());
        ASSERT_TRUE(puesto.Conexion() && puesto.Conexion()->Connected());
        c.cortar(puesto.Conexion());
        if (HasFatalFailure())
            return;
        puesto.login->ValidarAcceso();
        EXPECT_EQ(mensajes_, QStringList());
        EXPECT_TRUE(puesto.login->lbErrorLogin->isHidden());
        EXPECT_TRUE(puesto.ventana);
    }
}

// The server gone while the window waits: the user reads that the server
// cannot be reached, not that the database lacks its tables, and stays at
// the login; a try while it is still away says so again, and once it
// answers at the profile's address the same window gets in.
TEST_P(LoginTrasCorte, ElServidorInalcanzableSeDiceComoTalYAlVolverSeEntra)
{
    auto proxy = std::make_unique<ProxyCorte>(ValorParametro(Parametros(), QStringLiteral("Port")).toInt());
    const int puerto = proxy->Puerto();
    PrepararPerfilServidor(puerto);
    if (HasFatalFailure())
        return;
    Puesto puesto;
    ASSERT_EQ(mensajes_, QStringList());
    ASSERT_TRUE(puesto.Conexion() && puesto.Conexion()->Connected());

    proxy.reset();   // nothing answers at the profile's port now
    puesto.login->ValidarAcceso();
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.at(0).contains(QStringLiteral("No se puede contactar con el servidor de la base de datos")))
        << mensajes_.at(0).toStdString();
    EXPECT_FALSE(mensajes_.at(0).contains(QStringLiteral("no está preparada"))) << mensajes_.at(0).toStdString();
    EXPECT_FALSE(puesto.ventana);

    puesto.login->ValidarAcceso();
    ASSERT_EQ(mensajes_.size(), 2);
    EXPECT_TRUE(mensajes_.at(1).contains(QStringLiteral("No se puede contactar con el servidor de la base de datos")))
        << mensajes_.at(1).toStdString();
    EXPECT_FALSE(puesto.ventana);

    // The server answers again where the profile says.
    puesto.Conexion()->SetParam(QStringLiteral("Port"), ValorParametro(Parametros(), QStringLiteral("Port")));
    puesto.login->ValidarAcceso();
    EXPECT_EQ(mensajes_.size(), 2) << mensajes_.join('\n').toStdString();
    EXPECT_TRUE(puesto.ventana);
}

INSTANTIATE_TEST_SUITE_P(MariaDB, LoginTrasCorte, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
