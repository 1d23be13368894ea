// The invoice page of a station whose save loses the reply to its COMMIT,
// the server away for a while after it (MariaDB, through a proxy): the user
// reads what to do, an edit made before the outcome is known is not stored
// with it (and the user is told so, the page showing what was stored), and
// pressing "Aceptar" until the page closes stores the change once.

#include "CorteAlConfirmarDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

class PaginaDocumentoSinRespuesta : public PruebaPantallasDocumentos {};

TEST_P(PaginaDocumentoSinRespuesta, UnCambioHechoAntesDeSaberloNoSeGuardaYSeDice)
{
    const int id = FacturaDeHoy(InsertarCliente(QStringLiteral("Bar Centro")));
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    auto conexion = ConexionPorElProxy(PruebaBaseDatos::Parametros(), proxy);
    Parametros.Conexion = conexion.get();
    QPointer<TFGFacturas> pagina = PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas", id);
    ASSERT_TRUE(pagina);
    const auto leido = [&] { return (Mensajes + QStringList{Notificacion(pagina)}).join(QLatin1Char(' ')); };

    // A second line, and "Aceptar": the reply is lost and the server gone.
    TQorMemTable &lineas = *pagina->GMaestroDetalle->Datos().Lineas;
    lineas.Append();
    lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Tostada"));
    lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
    lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("2"));
    lineas.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21"));
    lineas.Post();
    Mensajes.clear();
    ArmarCorte(proxy, kModosCorte[3]);
    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    ASSERT_TRUE(pagina);
    EXPECT_TRUE(leido().contains(QStringLiteral("Vuelva a guardarlo cuando haya conexión"))) << leido().toStdString();
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('\n').toStdString();
    proxy.EsperarFinApagon();

    // The diners typed once the server is back, then "Aceptar".
    pagina->PestanyaCabecera->comensales->setText(QStringLiteral("4"));
    Mensajes.clear();
    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    ASSERT_TRUE(pagina);   // open, showing the invoice as stored
    EXPECT_TRUE(leido().contains(QStringLiteral("los cambios que hizo después no se han guardado"))) << leido().toStdString();
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('\n').toStdString();
    EXPECT_EQ(pagina->PestanyaCabecera->comensales->text(), QStringLiteral("0"));
    EXPECT_EQ(lineas.RecordCount(), 2);
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_lineas WHERE ref_cabecera = %1").arg(id)), QStringLiteral("2"));

    // Typed again and saved: once, and the page closes.
    pagina->PestanyaCabecera->comensales->setText(QStringLiteral("4"));
    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    EXPECT_FALSE(pagina);
    EXPECT_EQ(Valor(QStringLiteral("comensales AS v FROM facturas WHERE id = %1").arg(id)), QStringLiteral("4"));
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_lineas WHERE ref_cabecera = %1").arg(id)), QStringLiteral("2"));
    Parametros.Conexion = Conexion();
}

INSTANTIATE_TEST_SUITE_P(MySQL, PaginaDocumentoSinRespuesta, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
