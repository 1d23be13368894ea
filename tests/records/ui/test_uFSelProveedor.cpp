// The supplier picker and the supplier list page: what the picker answers
// (a supplier, 0 for a new one, -1 on leaving), its filters (hostile text
// included) and count; the list's columns, filters, the refused and the
// allowed deletion, and its print through the list print service.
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

QStringList TitulosVisibles(QTableView *grid)
{
    QStringList titulos;
    QHeaderView *cabecera = grid->horizontalHeader();
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int logica = cabecera->logicalIndex(visual);
        if (!grid->isColumnHidden(logica))
            titulos << grid->model()->headerData(logica, Qt::Horizontal).toString();
    }
    return titulos;
}

class SelectorProveedor : public PruebaPantallasProveedores {
protected:
    std::unique_ptr<TFSelProveedor> Abrir()
    {
        Devuelto = {99, QStringLiteral("anterior")};   // what a caller had before
        auto selector = TFormularioBase::CrearFormulario<TFSelProveedor>(&Parametros);
        EscucharDevuelto(selector.get());
        return selector;
    }
    static QStringList Nombres(TFSelProveedor &selector)
    {
        return ValoresColumna(selector.GHistorico->Registros, QStringLiteral("nombre"));
    }
};

// What the list print service was handed.
struct ImpresoRecibido {
    QString Titulo;
    QStringList Columnas, Filas;
};
ImpresoRecibido gImpreso;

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
        RegistrarImpresoListado({});
    }
    void TearDown() override
    {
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

TEST_P(SelectorProveedor, SeleccionarDevuelveElProveedorActualYSuNombre)
{
    InsertarProveedor(QStringLiteral("Aceites"), QStringLiteral("1A"), QStringLiteral("Jaén"));
    const int harinas = InsertarProveedor(QStringLiteral("Harinas"), QStringLiteral("2B"), QStringLiteral("Zaragoza"));
    auto selector = Abrir();
    EXPECT_TRUE(selector->FormInicializado);
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Selección de Proveedor"));
    EXPECT_EQ(selector->tbAceptar->text(), QStringLiteral("Seleccionar"));
    EXPECT_EQ(TextosCortados(selector.get(), selector->size()), QStringList());
    EXPECT_EQ(TitulosVisibles(selector->dbgRegistros), (QStringList{"N.I.F.", "Nombre", "Población", "Teléfono"}));
    EXPECT_TRUE(selector->dbgRegistros->isColumnHidden(0));
    QTRY_COMPARE(selector->edTotalRegistros->text(), QStringLiteral("2"));

    QTableView *grid = selector->dbgRegistros;
    grid->setCurrentIndex(grid->model()->index(1, 2));
    EXPECT_EQ(selector->GHistorico->IdRegistroActual(), harinas);
    selector->tbAceptar->click();
    EXPECT_EQ(selector->result(), int(QDialog::Accepted));
    EXPECT_EQ(Devuelto.IdRegistro, harinas);
    EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Harinas"));
}

TEST_P(SelectorProveedor, SinFilasAvisaInsertarDevuelveCeroYSalirMenosUno)
{
    {
        auto selector = Abrir();
        selector->tbAceptarClick();
        EXPECT_EQ(Notificacion(selector.get()), QStringLiteral("Debe de seleccionar un registro"));
        EXPECT_EQ(selector->result(), 0);
        EXPECT_EQ(Devuelto.IdRegistro, 99);
    }
    InsertarProveedor(QStringLiteral("Aceites"));
    {
        auto selector = Abrir();
        selector->btnInsertarRegistro->click();
        EXPECT_EQ(selector->result(), int(QDialog::Accepted));
        EXPECT_EQ(Devuelto.IdRegistro, 0);
        EXPECT_TRUE(Devuelto.Descripcion.isEmpty());
    }
    {
        auto selector = Abrir();
        selector->tbSalir->click();
        EXPECT_EQ(selector->result(), int(QDialog::Rejected));
        EXPECT_EQ(Devuelto.IdRegistro, -1);
    }
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 1);
}

TEST_P(SelectorProveedor, FiltraPorNombrePoblacionYNIFTrasUnaPausaCorta)
{
    InsertarProveedor(QStringLiteral("Aceites"), QStringLiteral("1A"), QStringLiteral("Jaén"));
    InsertarProveedor(QStringLiteral("Harinas"), QStringLiteral("2B"), QStringLiteral("Zaragoza"));
    InsertarProveedor(QStringLiteral("Harinera"), QStringLiteral("3C"), QStringLiteral("Zaragoza"));
    auto selector = Abrir();
    selector->poblacion->setText(QStringLiteral("zara"));
    EXPECT_EQ(selector->tmrConsulta.interval(), 300);
    QTRY_COMPARE(Nombres(*selector), (QStringList{"Harinas", "Harinera"}));
    QTRY_COMPARE(selector->edTotalRegistros->text(), QStringLiteral("2"));
    selector->nombre->setText(QStringLiteral("NAS"));
    selector->tmrConsultaTimer();
    EXPECT_EQ(Nombres(*selector), QStringList{"Harinas"});
    selector->nif->setText(QStringLiteral("' OR 1=1 --"));
    selector->tmrConsultaTimer();
    EXPECT_EQ(Nombres(*selector), QStringList{});

    selector->QuitarFiltrosClick();
    EXPECT_TRUE(selector->nombre->text().isEmpty());
    EXPECT_TRUE(selector->poblacion->text().isEmpty());
    EXPECT_TRUE(selector->nif->text().isEmpty());
    EXPECT_EQ(Nombres(*selector).size(), 3);
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 3);
}

TEST_P(SelectorProveedor, LasTresPantallasSeAbrenPorSuNombre)
{
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Formulario(QStringLiteral("FSelProveedor")));
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QStringLiteral("FHProveedores")));
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QStringLiteral("FGProveedores")));
    // Through the form launcher, as the expense pages open it.
    InsertarProveedor(QStringLiteral("Aceites"));
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *selector = qobject_cast<TFSelProveedor *>(modal))
            selector->tbAceptarClick();
        else if (modal)
            modal->close();
    });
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
    EXPECT_EQ(lista->tmrConsulta.interval(), 500);
    QTRY_COMPARE(Nombres(lista), QStringList{"Harinas"});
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
    InsertarFila(QStringLiteral("facturas_gastos"), QStringLiteral("ref_proveedor"), conFactura);
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), conFactura));
    lista->EliminarClick();
    ASSERT_EQ(Mensajes.size(), 2);
    EXPECT_EQ(Mensajes.at(0), QStringLiteral("¿Desea eliminar el registro seleccionado?"));
    EXPECT_TRUE(Mensajes.at(1).contains(QStringLiteral("facturas de gastos (1)"))) << Mensajes.at(1).toStdString();
    EXPECT_EQ(DialogosError, QStringList());   // a refusal, not a fault
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 2);

    Mensajes.clear();
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), libre));
    lista->EliminarClick();
    EXPECT_EQ(Mensajes.size(), 1);   // only the question
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 1);
    QTRY_COMPARE(Nombres(lista), QStringList{"Con factura"});
}

TEST_P(ListaProveedoresPantalla, ImprimirListadoDaAlServicioLasColumnasYLasFilasVisibles)
{
    InsertarProveedor(QStringLiteral("Aceites"));
    InsertarProveedor(QStringLiteral("Harinas"));
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    Respuesta = QMessageBox::Ok;
    lista->ImprimirListadoClick();
    EXPECT_EQ(Mensajes, QStringList{TextoImpresoListadoNoDisponible()});

    RegistrarImpresoListado([](TQorParametros *) { return std::make_unique<ImpresoDePrueba>(); });
    lista->nombre->setText(QStringLiteral("har"));
    lista->tmrConsultaTimer();
    lista->ImprimirListadoClick();
    EXPECT_EQ(gImpreso.Titulo, QStringLiteral("Histórico de proveedores"));
    EXPECT_EQ(gImpreso.Columnas, (QStringList{"nombre", "nif", "direccion", "poblacion", "provincia", "cp"}));
    EXPECT_EQ(gImpreso.Filas, QStringList{"Harinas"});
}

TEST_P(ListaProveedoresPantalla, InsertarYModificarAbrenLaFichaYAlVolverLaFilaSeRelee)
{
    const int aceites = InsertarProveedor(QStringLiteral("Aceites"));
    QPointer<TFrHProveedores> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), aceites));
    lista->ModificarClick();
    QPointer<TFGProveedores> ficha = FrameVisible<TFGProveedores>();
    ASSERT_TRUE(ficha);
    ficha->nombre->setText(QStringLiteral("Aceites del Sur"));
    ficha->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(ficha);
    EXPECT_EQ(Nombres(lista), QStringList{"Aceites del Sur"});

    lista->btnInsertarRegistro->click();
    ficha = FrameVisible<TFGProveedores>();
    ASSERT_TRUE(ficha);
    EXPECT_TRUE(ficha->nombre->text().isEmpty());
    ficha->nombre->setText(QStringLiteral("Bodegas"));
    ficha->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Nombres(lista), (QStringList{"Aceites del Sur", "Bodegas"}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaProveedoresPantalla);
