// A document page saving while another station holds what the save needs
// (MariaDB: the document's row; SQLite: the file): after the wait the page
// says, as a notice on its strip and never in a dialog, that another station
// is writing; the page stays open with nothing stored, and once the other
// station is done the same "Aceptar" stores it.

#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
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

INSTANCIAR_CON_AMBOS_DRIVERS(GuardadoConOtroPuesto);

} // namespace
