// The print menu's e-mail button asks for the permission of the e-mail
// screen: a lookup that cannot run (the database out of reach) is told as
// that, never as a missing permission, and nothing is chosen.
#include "PruebaBaseDatos.h"
#include "QorComboBox.h"
#include "QorEjecucionModal.h"
#include "QorImpresos.h"
#include "QorParametros.h"
#include "uGMenuImpresos.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

class MenuImpresosSinBase : public PruebaBaseDatos {};

TEST_P(MenuImpresosSinBase, ElCorreoSinPoderComprobarElPermisoDiceLaCausa)
{
    CrearEsquema();
    TQorParametros parametros;
    parametros.Conexion = Conexion();
    parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
    parametros.ObtenerRutasSistema();
    parametros.idUsuario = 7;
    QStringList mensajes;
    AsignarRespondedorDialogos([&](QDialog &d) {
        if (auto *caja = qobject_cast<QMessageBox *>(&d))
            mensajes << caja->text();
        d.done(QMessageBox::Ok);
    });
    const auto quitar = qScopeGuard([] { AsignarRespondedorDialogos({}); });
    TQorImpresos motor(nullptr, &parametros);
    auto menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(&parametros);
    menu->GestorImpresos = &motor;
    menu->formato_fichero_EMail->PosicionaEnRegistro(1);

    TQorConnection inalcanzable;
    inalcanzable.Params = ParametrosInalcanzables();
    parametros.Conexion = &inalcanzable;
    menu->btnEnviarCorreo->click();
    parametros.Conexion = Conexion();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_FALSE(mensajes.at(0).contains(QStringLiteral("No dispone de permisos"))) << mensajes.at(0).toStdString();
    EXPECT_TRUE(mensajes.at(0).contains(QStringLiteral("No se ha podido establecer conexión con la base de datos")))
        << mensajes.at(0).toStdString();
    EXPECT_NE(motor.TAccion, TQorAccionImpreso::wvAI_EMail);
    EXPECT_EQ(menu->result(), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(MenuImpresosSinBase);

} // namespace
