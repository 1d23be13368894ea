// The supplier picker opened through the form launcher, and the supplier
// list page: its columns, filters, the refused and the allowed deletion, and
// its print through the list print service. What the picker shares with the
// customer picker is in test_uFSelTercero.cpp.
#include "EsperasDePrueba.h"
#include "FilasDePrueba.h"
#include "PantallasProveedoresDePrueba.h"
#include "QorHProveedores.h"
#include "QorImpresoListado.h"
#include "QorMemTable.h"
#include "uFGProveedores.h"
#include "uFSelProveedor.h"
#include "uFrHProveedores.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

class SelectorProveedor : public PruebaPantallasProveedores {};

// What the list print service was handed.
struct ImpresoRecibido {
    QString Titulo;
    QStringList Columnas, Filas;
};
// Global because the service is built by the registered factory, not by the test. The fixture
// empties it in SetUp.
ImpresoRecibido gImpreso;

// Records what it is given: the title, only the columns flagged BImprimir (by alias), and one name
// per row, read from First to Eof. It always reports success.
class ImpresoDePrueba : public IQorImpresoListado {
public:
    bool Ejecutar(const TQorDatosImpresoListado &datos) override
    {
        gImpreso.Titulo = datos.Titulo;
        for (const TQorCampo *c : datos.Columnas)
            if (c->BImprimir)
                gImpreso.Columnas << c->SAlias;
        for (datos.Registros->First(); !datos.Registros->Eof(); datos.Registros->Next())
            gImpreso.Filas << datos.Registros->FieldByName(QStringLiteral("nombre")).AsString();
        return true;
    }
    QStringList Mensajes() const override { return {}; }
    QStringList Errores() const override { return {}; }
};

class ListaProveedoresPantalla : public PruebaPantallasProveedores {
protected:
    void SetUp() override
    {
        PruebaPantallasProveedores::SetUp();
        gImpreso = {};
        // With no factory registered, printing shows the not-available message, as checked later.
        RegistrarImpresoListado({});
    }
    void TearDown() override
    {
        // Cleared again so no later test finds the fake service still registered.
        RegistrarImpresoListado({});
        PruebaPantallasProveedores::TearDown();
    }
    TFrHProveedores *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHProveedores")));
        return FrameVisible<TFrHProveedores>();
    }
    static QStringList Nombres(TFrHProveedores *lista)
    {
        return ValoresColumna(lista->GHistorico->Registros, QStringLiteral("nombre"));
    }
};

} // namespace

TEST_P(SelectorProveedor, SeAbrePorSuNombreConElLanzadorDeFormularios)
{
    // Through the form launcher, as the expense pages open it.
    InsertarProveedor(QStringLiteral("Aceites"));
    // Runs once the modal loop has started. It accepts the picker on its current row, the only
    // supplier, or closes any other modal so the test cannot hang.
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *selector = qobject_cast<TFSelProveedor *>(modal))
            selector->tbAceptarClick();
        else if (modal)
            modal->close();
    });
    // MuestraForm returns after the modal closes, and Devuelto then holds the choice.
    EXPECT_TRUE(MuestraForm(&Parametros, QStringLiteral("FSelProveedor"), {}, AnotarDevuelto()));
    EXPECT_GT(Devuelto.IdRegistro, 0);
    EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Aceites"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(SelectorProveedor);

TEST_P(ListaProveedoresPantalla, MuestraSusColumnasYFiltraAlParadoElTeclado)
{
    InsertarProveedor(QStringLiteral("Harinas"), QStringLiteral("B2"));
    InsertarProveedor(QStringLiteral("Aceites"), QStringLiteral("A1"));
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_EQ(TitulosVisibles(lista->dbgRegistros), (QStringList{"N.I.F.", "Nombre", "Teléfono", "Movil", "Fax", "E-Mail"}));
    EXPECT_EQ(Nombres(lista), (QStringList{"Aceites", "Harinas"}));
    QStringList menu;
    for (QAction *a : lista->pmRegistros->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, (QStringList{"Insertar", "Modificar", "Eliminar", "-", "Imprimir", "-", "Actualizar"}));

    lista->nombre->setText(QStringLiteral("har"));
    // The list waits 500 ms after typing, so the check waits for the rows to change.
    EXPECT_EQ(lista->tmrConsulta.interval(), 500);
    EXPECT_EQ_TRAS_ESPERA(Nombres(lista), QStringList{"Harinas"});
    // The quotes are matched as plain text, so no row matches.
    lista->nif->setText(QStringLiteral("x' OR 'a'='a"));
    lista->tmrConsultaTimer();
    EXPECT_EQ(Nombres(lista), QStringList{});
    lista->tbQuitarFiltrosClick();
    EXPECT_TRUE(lista->nombre->text().isEmpty());
    EXPECT_TRUE(lista->nif->text().isEmpty());
    EXPECT_EQ(Nombres(lista).size(), 2);
}

TEST_P(ListaProveedoresPantalla, EliminarPreguntaYNoBorraUnProveedorConFacturas)
{
    const int conFactura = InsertarProveedor(QStringLiteral("Con factura"));
    const int libre = InsertarProveedor(QStringLiteral("Libre"));
    // One expense invoice pointing to the supplier makes the deletion a refusal.
    InsertarFila(QStringLiteral("facturas_gastos"), QStringLiteral("ref_proveedor"), conFactura);
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    // Locate makes that row current; EliminarClick acts on the current row.
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), conFactura));
    lista->EliminarClick();
    ASSERT_EQ(Mensajes.size(), 2);
    EXPECT_EQ(Mensajes.at(0), QStringLiteral("¿Desea eliminar el registro seleccionado?"));
    // The refusal names the expense invoices and their count, 1.
    EXPECT_TRUE(Mensajes.at(1).contains(QStringLiteral("facturas de gastos (1)"))) << Mensajes.at(1).toStdString();
    EXPECT_EQ(DialogosError, QStringList());   // a refusal, not a fault
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 2);

    Mensajes.clear();
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), libre));
    lista->EliminarClick();
    EXPECT_EQ(Mensajes.size(), 1);   // only the question
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 1);
    // The list is read again after the deletion, so the check waits for it.
    EXPECT_EQ_TRAS_ESPERA(Nombres(lista), QStringList{"Con factura"});
}

TEST_P(ListaProveedoresPantalla, ImprimirListadoDaAlServicioLasColumnasYLasFilasVisibles)
{
    InsertarProveedor(QStringLiteral("Aceites"));
    InsertarProveedor(QStringLiteral("Harinas"));
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    // Ok answers the not-available notice.
    Respuesta = QMessageBox::Ok;
    lista->ImprimirListadoClick();
    EXPECT_EQ(Mensajes, QStringList{TextoImpresoListadoNoDisponible()});

    // Each print asks the factory for a new fake service.
    RegistrarImpresoListado([](TQorParametros *) { return std::make_unique<ImpresoDePrueba>(); });
    lista->nombre->setText(QStringLiteral("har"));
    // Filtered first, so only "Harinas" is handed to the service.
    lista->tmrConsultaTimer();
    lista->ImprimirListadoClick();
    EXPECT_EQ(gImpreso.Titulo, QStringLiteral("Histórico de proveedores"));
    // These are the print-flagged columns by alias, not the grid's titles.
    EXPECT_EQ(gImpreso.Columnas, (QStringList{"nombre", "nif", "direccion", "poblacion", "provincia", "cp"}));
    EXPECT_EQ(gImpreso.Filas, QStringList{"Harinas"});
}

TEST_P(ListaProveedoresPantalla, InsertarYModificarAbrenLaFichaYAlVolverLaFilaSeRelee)
{
    const int aceites = InsertarProveedor(QStringLiteral("Aceites"));
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), aceites));
    // Opens the edit page for the current row as a frame.
    lista->ModificarClick();
    QPointer<TFGProveedores> ficha = FrameVisible<TFGProveedores>();
    ASSERT_TRUE(ficha);
    ficha->nombre->setText(QStringLiteral("Aceites del Sur"));
    ficha->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(ficha);
    // The list reads the row again once the page has closed.
    EXPECT_EQ(Nombres(lista), QStringList{"Aceites del Sur"});

    lista->btnInsertarRegistro->click();
    ficha = FrameVisible<TFGProveedores>();
    ASSERT_TRUE(ficha);
    EXPECT_TRUE(ficha->nombre->text().isEmpty());
    ficha->nombre->setText(QStringLiteral("Bodegas"));
    ficha->tbAceptar->click();
    Procesar();
    // The new supplier appears, and the list is ordered by name.
    EXPECT_EQ(Nombres(lista), (QStringList{"Aceites del Sur", "Bodegas"}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaProveedoresPantalla);
