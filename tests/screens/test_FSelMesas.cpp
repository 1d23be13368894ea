// The restaurant-table picker: its title and venue list, occupied tables
// (read from open delivery notes, and for an invoice also from open
// invoices) with their hint and question, assigning and removing tables in the document, and the venue
// that can change only while the document has no table.

#include "PantallasDocumentosDePrueba.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "uFSelMesas.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

class SelectorMesas : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Venue 1 owns tables 1–3 and venue 2 owns only "Barra", so picking venue 1 lists exactly
        // the three "Mesa" tiles and never "Barra".
        Ejecutar("INSERT INTO locales (id, descripcion) VALUES (1, 'Terraza'), (2, 'Salón')");
        Ejecutar("INSERT INTO locales_mesas (id, descripcion, ref_local) VALUES"
                 " (1, 'Mesa 1', 1), (2, 'Mesa 2', 1), (3, 'Mesa 3', 1), (4, 'Barra', 2)");
        // An open invoice sits on table 2; an open delivery note on table 3.
        facturaAbierta_ = Documento("facturas", "T-7", 2);
        // The delivery note's id is not kept; only the invoice's id is needed later, to load that
        // invoice in LaMesaQueOcupaElPropioDocumentoSeVeLibre.
        Documento("albaranes", "A-3", 3);
    }

    // Inserts an open header (finalizado 0, venue 1, 03/06/2024 at 13:45) into tabla, then links
    // it to table mesa in tabla + "_mesas"; the expected hints "03/06/2024 13:45 Ticket: <codigo>"
    // are built from these values, so changing the date, time or code here changes every tooltip
    // check.
    int Documento(const char *tabla, const char *codigo, int mesa)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddString(QStringLiteral("codigo"), QString::fromLatin1(codigo));
        q.Campos.AddDate(QStringLiteral("fecha"), QDate(2024, 6, 3));
        q.Campos.AddString(QStringLiteral("hora"), QStringLiteral("13:45"));
        q.Campos.AddInteger(QStringLiteral("finalizado"), 0);
        q.Campos.AddInteger(QStringLiteral("ref_local"), 1);
        q.Campos.AddString(QStringLiteral("importe_neto"), QStringLiteral("18,50"));
        const int id = q.EjecutaInsert(QString::fromLatin1(tabla));
        // Clears the header's fields so the second insert carries only the three link columns and
        // not the header's ones.
        q.Campos.Vaciar();
        q.Campos.AddInteger(QStringLiteral("ref_cabecera"), id);
        q.Campos.AddInteger(QStringLiteral("ref_mesa"), mesa);
        // The stored description "Mesa N" matches the names of tables 1–3 seeded above.
        q.Campos.AddString(QStringLiteral("mesa_descripcion"), QStringLiteral("Mesa %1").arg(mesa));
        q.EjecutaInsert(QString::fromLatin1(tabla) + QStringLiteral("_mesas"));
        return id;
    }

    // The document goes to the form by pointer through TQorApertura::Objeto. Each test declares
    // the document before the selector, so the selector is destroyed first.
    std::unique_ptr<TFSelMesas> Abrir(TQorGMaestroDetalle *documento)
    {
        TQorApertura apertura;
        apertura.Objeto = documento;
        return TFormularioBase::CrearFormulario<TFSelMesas>(&Parametros, apertura);
    }

    // Keeps list order, so comparing against a QStringList also checks the order of the tiles.
    static QStringList Tiles(QListWidget *lista)
    {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->item(i)->text();
        return textos;
    }

    // Returns the first exact-text match, or nullptr when there is none; callers that dereference
    // the result rely on the tile being there.
    static QListWidgetItem *Tile(QListWidget *lista, const QString &texto)
    {
        const auto encontrados = lista->findItems(texto, Qt::MatchExactly);
        return encontrados.isEmpty() ? nullptr : encontrados.first();
    }

    // Id of the open invoice on table 2, set in SetUp; it stays -1 only if SetUp returned early.
    int facturaAbierta_ = -1;
};

TEST_P(SelectorMesas, OcupadasPorOtroDocumentoPreguntanYNoCambiaNadaSiSeDiceQueNo)
{
    TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    auto selector = Abrir(&factura);
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Selección de Mesas"));
    EXPECT_EQ(selector->lbTitulo->text(), QStringLiteral("Selección de Mesas"));
    EXPECT_EQ(selector->ref_local->itemText(0), QStringLiteral("--SELECCIONE--"));
    EXPECT_TRUE(selector->ref_local->isEnabled());
    // With "--SELECCIONE--" at index 0 and no venue picked yet, no table is listed.
    EXPECT_EQ(selector->silMesasDisponibles->count(), 0);

    selector->ref_local->PosicionaEnRegistro(1);
    EXPECT_EQ(Tiles(selector->silMesasDisponibles), (QStringList{"Mesa 1", "Mesa 2", "Mesa 3"}));
    // An invoice sees the open delivery note's table and the other open invoice's.
    EXPECT_EQ(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 2"))->toolTip(),
              QStringLiteral("03/06/2024 13:45 Ticket: T-7"));
    EXPECT_TRUE(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 1"))->toolTip().isEmpty());
    EXPECT_EQ(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 3"))->toolTip(),
              QStringLiteral("03/06/2024 13:45 Ticket: A-3"));

    // Respuesta is the answer the fixture gives to the next question, so this attempt is declined.
    Respuesta = QMessageBox::No;
    selector->AsignarMesa(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 2")));
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_EQ(Mensajes.first(), QStringLiteral("La mesa seleccionada está ocupada \n03/06/2024 13:45 Ticket: T-7\n"
                                               "¿Desea continuar con la asignación?"));
    // After a "No" nothing changes: no table row, the venue still -1, three tables still available
    // and the venue still selectable.
    EXPECT_TRUE(factura.Datos().Mesas->IsEmpty());
    EXPECT_EQ(factura.Datos().IRef_Local.IValor, -1);
    EXPECT_EQ(selector->silMesasDisponibles->count(), 3);
    EXPECT_EQ(selector->silMesasAsignadas->count(), 0);
    EXPECT_TRUE(selector->ref_local->isEnabled());

    // Answering "Yes" takes the occupied table: the document gets the selected venue 1, the tile
    // moves across, and the venue combo locks because the document now has a table.
    Respuesta = QMessageBox::Yes;
    selector->AsignarMesa(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 2")));
    EXPECT_EQ(factura.Datos().Mesas->RecordCount(), 1);
    EXPECT_EQ(factura.Datos().IRef_Local.IValor, 1);
    EXPECT_EQ(Tiles(selector->silMesasAsignadas), QStringList{"Mesa 2"});
    EXPECT_EQ(Tiles(selector->silMesasDisponibles), (QStringList{"Mesa 1", "Mesa 3"}));
    EXPECT_FALSE(selector->ref_local->isEnabled());

    // A delivery note's picker reads the open delivery notes only.
    TQorGMaestroDetalle albaran(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDAlbaranVenta);
    // Mesa 2 is held only by an invoice, which a delivery note's picker does not read, so it shows
    // no hint here.
    auto otro = Abrir(&albaran);
    otro->ref_local->PosicionaEnRegistro(1);
    EXPECT_TRUE(Tile(otro->silMesasDisponibles, QStringLiteral("Mesa 2"))->toolTip().isEmpty());
    EXPECT_EQ(Tile(otro->silMesasDisponibles, QStringLiteral("Mesa 3"))->toolTip(),
              QStringLiteral("03/06/2024 13:45 Ticket: A-3"));
}

TEST_P(SelectorMesas, QuitarMesasDevuelveLaMesaYElLocalSoloCambiaSinMesas)
{
    TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    auto selector = Abrir(&factura);
    selector->ref_local->PosicionaEnRegistro(1);
    selector->AsignarMesa(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 1")));
    EXPECT_TRUE(Mensajes.isEmpty());   // a free table is taken without a question
    Respuesta = QMessageBox::Yes;
    selector->AsignarMesa(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 3")));
    EXPECT_EQ(Mensajes.size(), 1);     // the delivery note's table, after the question
    EXPECT_EQ(Tiles(selector->silMesasAsignadas), (QStringList{"Mesa 1", "Mesa 3"}));

    // With nothing selected, EliminarMesaClick only writes the error into lbErrores; both rows
    // stay in the document.
    selector->silMesasAsignadas->clearSelection();
    selector->EliminarMesaClick();
    EXPECT_EQ(selector->lbErrores->text(), QStringLiteral("Debe seleccionar una mesa"));
    EXPECT_EQ(factura.Datos().Mesas->RecordCount(), 2);

    // Respuesta is still Yes, so each confirmation is accepted; Mensajes is cleared each pass so
    // only this removal's question is compared, and the combo must stay locked while any table
    // remains.
    for (const QString mesa : {QStringLiteral("Mesa 1"), QStringLiteral("Mesa 3")}) {
        EXPECT_FALSE(selector->ref_local->isEnabled()) << mesa.toStdString();
        selector->silMesasAsignadas->setCurrentItem(Tile(selector->silMesasAsignadas, mesa));
        Mensajes.clear();
        selector->EliminarMesaClick();
        EXPECT_EQ(Mensajes, QStringList{"¿Desea eliminar la mesa seleccionada?"});
        EXPECT_NE(Tile(selector->silMesasDisponibles, mesa), nullptr);   // back among the available ones
    }
    EXPECT_TRUE(factura.Datos().Mesas->IsEmpty());
    EXPECT_EQ(selector->silMesasAsignadas->count(), 0);
    // Only once the last table is gone can the venue change again.
    EXPECT_TRUE(selector->ref_local->isEnabled());
}

TEST_P(SelectorMesas, LaMesaQueOcupaElPropioDocumentoSeVeLibre)
{
    TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    // Loads the stored invoice together with its table row; the asserts stop the test if the load
    // did not bring both.
    factura.CargarRegistro(facturaAbierta_);
    ASSERT_EQ(factura.IId.IValor, facturaAbierta_);
    ASSERT_EQ(factura.Datos().Mesas->RecordCount(), 1);
    auto selector = Abrir(&factura);
    // The venue comes from the loaded document, and the combo is locked because the document
    // already has a table.
    EXPECT_EQ(selector->ref_local->GetId(), 1);
    EXPECT_FALSE(selector->ref_local->isEnabled());
    EXPECT_EQ(Tiles(selector->silMesasAsignadas), QStringList{"Mesa 2"});
    EXPECT_EQ(Tiles(selector->silMesasDisponibles), (QStringList{"Mesa 1", "Mesa 3"}));
    // The delivery note on table 3 may share the invoice's id: it still occupies it.
    EXPECT_EQ(Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 3"))->toolTip(),
              QStringLiteral("03/06/2024 13:45 Ticket: A-3"));

    // Taken off in memory, the stored row still names this invoice: free, no hint.
    selector->silMesasAsignadas->setCurrentItem(selector->silMesasAsignadas->item(0));
    selector->EliminarMesaClick();
    QListWidgetItem *mesa2 = Tile(selector->silMesasDisponibles, QStringLiteral("Mesa 2"));
    // Guards the dereference: the removed table must be back among the available ones.
    ASSERT_NE(mesa2, nullptr);
    EXPECT_TRUE(mesa2->toolTip().isEmpty());
}

// Enter assigns the table the user sees highlighted and highlights no other:
// a second Enter assigns nothing until the user moves to another table,
// and a held Enter (its auto-repeated presses) takes no table at all.
TEST_P(SelectorMesas, IntroAsignaLaMesaResaltadaYNoResaltaOtra)
{
    // Adds two more tables to venue 1; Mesa 5 is free, so assigning it asks nothing.
    Ejecutar("INSERT INTO locales_mesas (id, descripcion, ref_local) VALUES (5, 'Mesa 5', 1), (6, 'Mesa 6', 1)");
    TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    auto selector = Abrir(&factura);
    // Real mouse clicks and key events need the form on screen.
    ASSERT_TRUE(MostrarEnPantalla(selector.get()));
    selector->ref_local->PosicionaEnRegistro(1);
    QListWidget *disponibles = selector->silMesasDisponibles;
    // Clicks the tile's visual centre in the viewport, as a user would, which makes it the current
    // item; the ASSERT inside the lambda returns only from the lambda.
    const auto clic = [disponibles](const QString &mesa) {
        QListWidgetItem *tile = Tile(disponibles, mesa);
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(disponibles->viewport(), Qt::LeftButton, {}, disponibles->visualItemRect(tile).center());
    };
    // Sends a Return press and release to the list; repetida marks both as auto-repeated events.
    const auto intro = [disponibles](bool repetida) {
        QTest::simulateEvent(disponibles, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repetida);
        QTest::simulateEvent(disponibles, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repetida);
    };
    clic(QStringLiteral("Mesa 1"));
    // The first Enter takes Mesa 1. The second finds no current item, so it assigns nothing, and
    // it never reaches occupied Mesa 2, whose question would show in Mensajes.
    intro(false);
    intro(false);
    EXPECT_EQ(Tiles(selector->silMesasAsignadas), QStringList{"Mesa 1"});
    EXPECT_EQ(disponibles->currentItem(), nullptr);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('|').toStdString();   // "Mesa 2" (occupied) never asked

    clic(QStringLiteral("Mesa 5"));
    for (int i = 0; i < 3; ++i)
        intro(true);   // the Enter held since before: none of its repeats acts
    EXPECT_EQ(Tiles(selector->silMesasAsignadas), QStringList{"Mesa 1"});
    // A fresh, non-repeated press on the still-highlighted Mesa 5 is the one that assigns it.
    intro(false);
    EXPECT_EQ(Tiles(selector->silMesasAsignadas), (QStringList{"Mesa 1", "Mesa 5"}));
    EXPECT_EQ(factura.Datos().Mesas->RecordCount(), 2);
}

} // namespace

// TEST_P tests need a parameter instantiation to run; this macro supplies it for SelectorMesas.
INSTANCIAR_CON_AMBOS_DRIVERS(SelectorMesas);
