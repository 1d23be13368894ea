// The checks of the point-of-sale catalogue dialogs: which rule fails first,
// with which message, on insert and on apply.
#include "QorCatalogosTPV.h"

#include <gtest/gtest.h>

namespace {

// One check case: the data to test and the message each action is expected to give; an empty text
// means that action accepts the data.
struct CasoCaja {
    const char *caso;
    TQorDatosCajaTPV datos;
    const char *insertar; // message on insert ("" passes)
    const char *aplicar;  // message on apply
};

TEST(CatalogosTPV, CajasEnElOrdenDeCadaAccion)
{
    // With all four references set the record passes both actions; the cases below set them to -1
    // or 0 to make them missing.
    const TQorDatosCajaTPV buena{QStringLiteral("Caja 1"), 1, 5, 2, 9};
    // Copies the complete record and applies one change, so each case differs from a passing
    // record only in the fields its lambda touches.
    const auto con = [&](auto cambio) {
        TQorDatosCajaTPV d = buena;
        cambio(d);
        return d;
    };
    // Read together, the cases fix the order of the checks: with type, local and client all
    // missing, insert names the ticket type first while apply names the local first, and a blank
    // description gives the state message ahead of the missing company.
    const QList<CasoCaja> casos = {
        {"completa", buena, "", ""},
        {"descripción en blanco", con([](auto &d) { d.Descripcion = QStringLiteral("  "); d.RefEmpresa = -1; }),
         "Debe de indicar un estado", "Debe de indicar un estado"},
        // A change is held to the company rule too.
        {"sin empresa", con([](auto &d) { d.RefEmpresa = -1; d.RefLocal = -1; }), "Debe de indicar una empresa",
         "Debe de indicar una empresa"},
        {"sin tipo, local ni cliente", con([](auto &d) { d.TipoTicket = -1; d.RefLocal = -1; d.RefCliente = -1; }),
         "Debe de indicar un tipo de ticket", "Debe de indicar un local"},
        {"sin local ni cliente", con([](auto &d) { d.RefLocal = 0; d.RefCliente = -1; }), "Debe de indicar un local",
         "Debe de indicar un local"},
        {"cliente -1", con([](auto &d) { d.RefCliente = -1; }), "Debe de indicar un cliente", "Debe de indicar un cliente"},
        {"sin cliente ni tipo", con([](auto &d) { d.RefCliente = -1; d.TipoTicket = 0; }), "Debe de indicar un tipo de ticket",
         "Debe de indicar un cliente"},
        {"sin tipo", con([](auto &d) { d.TipoTicket = 0; }), "Debe de indicar un tipo de ticket",
         "Debe de indicar un tipo de ticket"},
    };
    for (const CasoCaja &c : casos) {
        SCOPED_TRACE(c.caso);
        // The second argument picks the action: true for insert, false for apply, matching the two
        // expected messages of the case.
        EXPECT_EQ(ComprobarCajaTPV(c.datos, true), QString::fromUtf8(c.insertar));
        EXPECT_EQ(ComprobarCajaTPV(c.datos, false), QString::fromUtf8(c.aplicar));
    }
}

TEST(CatalogosTPV, MesasImpresorasYCategorias)
{
    EXPECT_EQ(ComprobarCategoria(QStringLiteral(" ")), QStringLiteral("Debe de indicar una categoria"));
    EXPECT_EQ(ComprobarCategoria(QStringLiteral("Bebidas")), QString());

    EXPECT_EQ(ComprobarMesaLocal(-1, QString()), QStringLiteral("Debe de indicar un local"));
    // A local of 0 counts as missing here, as -1 does.
    EXPECT_EQ(ComprobarMesaLocal(0, QStringLiteral("M1")), QStringLiteral("Debe de indicar un local"));
    EXPECT_EQ(ComprobarMesaLocal(3, QStringLiteral("  ")), QStringLiteral("Debe de indicar una descripción"));
    EXPECT_EQ(ComprobarMesaLocal(3, QStringLiteral("M1")), QString());

    // A blank description gets a different message on insert than on apply.
    EXPECT_EQ(ComprobarImpresoraTickets(QString(), -1, true), QStringLiteral("Debe de indicar una descripcion"));
    EXPECT_EQ(ComprobarImpresoraTickets(QString(), -1, false), QStringLiteral("Debe de indicar un estado"));
    EXPECT_EQ(ComprobarImpresoraTickets(QStringLiteral("Barra"), -1, true), QStringLiteral("Debe de seleccionar una impresora"));
    EXPECT_EQ(ComprobarImpresoraTickets(QStringLiteral("Barra"), 0, false), QString()); // the first printer is id 0

    EXPECT_EQ(ComprobarImpresoraComandas(QString(), -1, -1, true), QStringLiteral("Debe de indicar una descripcion"));
    EXPECT_EQ(ComprobarImpresoraComandas(QString(), -1, -1, false), QStringLiteral("Debe de indicar una descripción"));
    // For command printers a local of 0 is refused, while a printer of 0 passes in the last check.
    EXPECT_EQ(ComprobarImpresoraComandas(QStringLiteral("Cocina"), 0, 1, true), QStringLiteral("Debe de seleccionar un local"));
    EXPECT_EQ(ComprobarImpresoraComandas(QStringLiteral("Cocina"), 2, -1, true),
              QStringLiteral("Debe de seleccionar una impresora"));
    EXPECT_EQ(ComprobarImpresoraComandas(QStringLiteral("Cocina"), 2, 0, false), QString());
}

TEST(CatalogosTPV, ListasFijas)
{
    // Each entry pairs a label with its number, as "80 mm" with 80 and "ALBARÁN" with 3.
    EXPECT_EQ(AnchosPapelTicket(), (TQorListaFija{{QStringLiteral("58 mm"), 58}, {QStringLiteral("80 mm"), 80}}));
    EXPECT_EQ(TiposTicketTPV(), (TQorListaFija{{QStringLiteral("FACTURA"), 5}, {QStringLiteral("ALBARÁN"), 3}}));
}

} // namespace
