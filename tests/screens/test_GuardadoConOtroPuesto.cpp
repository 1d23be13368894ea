// A document page saving while another station holds what the save needs
// (MariaDB: the document's row; SQLite: the file; either: a delivery note
// its lines came from, open on that station): after the wait the page says
// so, as a notice on its strip and never in a dialog; the page stays open
// with nothing stored, and once the other station is done the same
// "Aceptar" stores it.

#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaLineasOrigen.h"
#include "uFInsertarLineas.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class GuardadoConOtroPuesto : public PruebaPantallasDocumentos {};

TEST_P(GuardadoConOtroPuesto, LaFraseDeOtroPuestoEsUnAvisoEnLaPaginaDeLaFactura)
{
    const int id = FacturaDeHoy(InsertarCliente(QStringLiteral("Bar Centro")));
    QPointer<TFGFacturas> pagina = PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas", id);
    ASSERT_TRUE(pagina);
    Mensajes.clear();
    // The real wait is ten seconds (the dialect's tests time it): a second here.
    Conexion()->AsignarEsperaEscritor(1000);
    Conexion()->Auxiliar()->AsignarEsperaEscritor(1000);
    pagina->PestanyaCabecera->comensales->setText(QStringLiteral("4"));
    auto otra = OtroPuestoEscribiendo(EsMySQL() ? QStringLiteral("UPDATE facturas SET comensales = comensales WHERE id = %1").arg(id)
                                                : QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));

    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    ASSERT_TRUE(pagina);   // still open, to try again
    EXPECT_EQ(Notificacion(pagina), TQorDialecto::TextoBaseOcupada());
    EXPECT_EQ(Mensajes, QStringList());   // no dialog: neither "ERROR" nor "INFORMACIÓN"
    EXPECT_FALSE(pagina->GMaestroDetalle->FalloAlGuardar);   // a refusal, not a fault
    otra->Rollback();
    EXPECT_EQ(Valor(QStringLiteral("comensales AS v FROM facturas WHERE id = %1").arg(id)), QStringLiteral("0"));

    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    EXPECT_FALSE(pagina);   // stored and closed
    EXPECT_EQ(Valor(QStringLiteral("comensales AS v FROM facturas WHERE id = %1").arg(id)), QStringLiteral("4"));
    EXPECT_EQ(Mensajes, QStringList());
}

// The refusal that names who has the note open is told as the busy
// sentence is: a notice on the page, never the "INFORMACIÓN" dialog.
TEST_P(GuardadoConOtroPuesto, QuienTieneAbiertoElAlbaranSeNombraEnUnAvisoEnLaPagina)
{
    ComoSuperUsuario();
    Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (4, 'LUIS')");
    const int cliente = InsertarCliente(QStringLiteral("Bar Centro"));
    auto albaran = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDAlbaranVenta);
    albaran->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate::currentDate());
    albaran->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
    albaran->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, cliente);
    TQorMemTable &t = *albaran->Datos().Lineas;
    t.Append();
    t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Café"));
    t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("3"));
    t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10"));
    t.Post();
    ASSERT_TRUE(albaran->GuardarRegistro()) << albaran->Errores.join(QLatin1Char('\n')).toStdString();
    const int idAlbaran = albaran->IId.IValor;
    const QString codigo = albaran->Datos().SCodigo.SValor.trimmed();
    albaran.reset();

    QPointer<TFGFacturas> pagina = Abrir<TFGFacturas>("FGFacturas");
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, cliente, QStringLiteral("Bar Centro"));
    TFInsertarLineas *picker = pagina->findChild<TFInsertarLineas *>();
    ASSERT_TRUE(picker);
    picker->pgcInsertarLineas->setCurrentWidget(picker->tbsAlbaranes);
    picker->CambiarPestanya();
    ASSERT_TRUE(picker->InsertarLineaOrigen(3, false));

    // LUIS opens the note on his station.
    std::unique_ptr<TQorConnection> conexionLuis(NuevaConexion());
    TQorParametros contextoLuis;
    contextoLuis.Conexion = conexionLuis.get();
    contextoLuis.DatosDB.Driver = Parametros.DatosDB.Driver;
    contextoLuis.idUsuario = 4;
    contextoLuis.idEmpresa = 2;
    contextoLuis.SuperUsuario = true;
    auto deLuis = std::make_unique<TQorGMaestroDetalle>(nullptr, &contextoLuis, TQorTipoMaestroDetalle::wvMDAlbaranVenta);
    deLuis->CargarRegistro(idAlbaran);
    // The real wait is ten seconds (the documents' tests time it): a second here.
    Conexion()->AsignarEsperaEscritor(1000);
    Mensajes.clear();

    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    ASSERT_TRUE(pagina);   // still open, to try again
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("No es posible actualizar el documento de origen %1: lo está "
                                                   "modificando el usuario LUIS en otro puesto. No se ha guardado nada.")
                                        .arg(codigo));
    EXPECT_EQ(Mensajes, QStringList());   // no dialog: neither "ERROR" nor "INFORMACIÓN"
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas")), QStringLiteral("0"));

    deLuis.reset();   // he closes it
    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    EXPECT_FALSE(pagina);   // stored and closed
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas")), QStringLiteral("1"));
    EXPECT_EQ(Mensajes, QStringList());
}

INSTANCIAR_CON_AMBOS_DRIVERS(GuardadoConOtroPuesto);

} // namespace
