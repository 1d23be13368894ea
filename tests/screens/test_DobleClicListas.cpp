// Every list page of the program, opened by name over one stored row of its
// own: a double click on that row opens the edit page the list names, with
// the row's id; a list that names none (the cash-day report) opens nothing,
// shows no dialog, opens nothing on Enter either and offers no "Insertar" or
// "Modificar". The edit pages are stand-ins that note what was opened.

#include "PantallasCorreo.h"
#include "PantallasDocumentosDePrueba.h"
#include "PantallasRegistros.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "uMuestraFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

using TMD = TQorTipoMaestroDetalle;

// The edit pages opened, "<name> <id of the row>": stand-ins note them.
QStringList gAbiertas;

class TFichaAnotada : public TFrFrmBase {
public:
    using TFrFrmBase::TFrFrmBase;

protected:
    void InicializaFrame() override { FrameInicializado = true; }
    void OnActivateFrame() override {}
    void DestruyeFrame() override {}
};

void AnotarAlAbrir(const QString &nombre)
{
    TQorRegistroPantallas::Instancia().RegistrarFrame(nombre, [nombre](TQorParametros *p, const TQorApertura &a) -> TFrFrmBase * {
        gAbiertas << QStringLiteral("%1 %2").arg(nombre).arg(a.IdRegistro);
        return TFrFrmBase::CrearFrame<TFichaAnotada>(p, a);
    });
}

const QStringList kPaginasEdicion{
    "FGArticulos", "FGClientes",           "FGProveedores",         "FGEmpresas",        "FGUsuarios",
    "FGPlantillasEMails", "FGFacturas",    "FGAlbaranes",           "FGPresupuestos",    "FGFacturasPeriodicas",
    "FGMovimientoAlmacenes", "FGFacturasGastos", "FGGastosPeriodicos",
};

class DobleClicListas : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        RegistrarPantallasCorreo();
        for (const QString &nombre : kPaginasEdicion)
            AnotarAlAbrir(nombre);
        gAbiertas.clear();

        Ejecutar("INSERT INTO proveedores (id, nombre, tipo_proveedor) VALUES (20, 'Harinera del Sur', 0)");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central'), (5, 'Obrador')");
        Ejecutar("INSERT INTO periodicidades (id, descripcion, cantidad, tipo) VALUES (1, 'Mensual', 1, 2)");
        Ejecutar("INSERT INTO articulos (id, codigo, descripcion) VALUES (30, 'CAF01', 'Café molido')");
        Ejecutar("INSERT INTO emails_plantillas (id, descripcion, asunto) VALUES (40, 'Factura', 'Su factura')");
        Cliente = InsertarCliente(QStringLiteral("Hostal Ebro"));
        for (TMD tipo : {TMD::wvMDFacturaVenta, TMD::wvMDAlbaranVenta, TMD::wvMDPresupuesto, TMD::wvMDFacturaPeriodica,
                         TMD::wvMDMovimientoAlmacenes, TMD::wvMDFacturaCompra, TMD::wvMDGastoPeriodico})
            Documentos[tipo] = Guardar(tipo);
    }
    void TearDown() override
    {
        gAbiertas.clear();
        PruebaPantallasDocumentos::TearDown();
    }

    // One document of the kind as the engine saves it, dated two days ago.
    int Guardar(TMD tipo)
    {
        using D = TQorDatosMaestroDetalle;
        TQorGMaestroDetalle doc(nullptr, &Parametros, tipo);
        doc.AsignarValor(&D::DFecha, QDate::currentDate().addDays(-2));
        doc.AsignarValor(&D::IRef_Serie, 1);
        if (tipo == TMD::wvMDFacturaCompra || tipo == TMD::wvMDGastoPeriodico) {
            doc.AsignarValor(&D::IRef_Proveedor, 20);
            doc.AsignarValor(&D::SProveedor_Nombre, QStringLiteral("Harinera del Sur"));
            doc.AsignarValor(&D::SCodigo, QStringLiteral("FP-1"));
        } else if (tipo == TMD::wvMDMovimientoAlmacenes) {
            doc.AsignarValor(&D::IRef_Almacen_Origen, 4);
            doc.AsignarValor(&D::IRef_Almacen_Destino, 5);
        } else {
            doc.AsignarValor(&D::IRef_Cliente, Cliente);
            doc.AsignarValor(&D::SCliente_Nombre, QStringLiteral("Hostal Ebro"));
        }
        if (tipo == TMD::wvMDFacturaPeriodica || tipo == TMD::wvMDGastoPeriodico)
            doc.AsignarValor(&D::IPeriodicidad, 1);
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("CAF01"));
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Café molido"));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2"));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10,00"));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
        t.Post();
        EXPECT_TRUE(doc.GuardarRegistro()) << int(tipo) << ": " << doc.Errores.join(' ').toStdString();
        return doc.IId.IValor;
    }

    // The list page opened by name, once its grid has rows.
    TFrFrmBase *AbrirLista(const QString &nombre)
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, nombre)) << nombre.toStdString();
        Procesar();
        TFrFrmBase *lista = FrameVisible<TFrFrmBase>();
        if (auto *grid = lista ? Grid(lista) : nullptr)
            QTest::qWaitFor([grid] { return grid->model() && grid->model()->rowCount() > 0; }, 3000);
        return lista;
    }
    static QTableView *Grid(TFrFrmBase *lista) { return lista->findChild<QTableView *>(QStringLiteral("dbgRegistros")); }

    // The grid row whose id is `id` (any row when id is -1) and, when given,
    // whose tipo_registro is `tipo`; -1 when none.
    static int Fila(QTableView *grid, int id, const QString &tipo)
    {
        auto *modelo = dynamic_cast<TQorModeloMemTable *>(grid->model());
        if (!modelo || grid->model()->rowCount() == 0)
            return -1;
        if (id < 0)
            return 0;
        TQorMemTable *tabla = modelo->Tabla();
        const int columna = tabla->IndiceColumna(QStringLiteral("id"));
        const int columnaTipo = tabla->IndiceColumna(QStringLiteral("tipo_registro"));
        for (int fila = 0; fila < grid->model()->rowCount(); ++fila)
            if (tabla->ValorEnFila(fila, columna).toInt() == id &&
                (tipo.isEmpty() || tabla->ValorEnFila(fila, columnaTipo).toString().trimmed() == tipo))
                return fila;
        return -1;
    }

    // The first shown cell of the row that is not a mark.
    static QModelIndex Celda(QTableView *grid, int fila)
    {
        QHeaderView *cabecera = grid->horizontalHeader();
        for (int visual = 0; visual < cabecera->count(); ++visual) {
            const QModelIndex celda = grid->model()->index(fila, cabecera->logicalIndex(visual));
            if (!grid->isColumnHidden(celda.column()) && !celda.data(Qt::CheckStateRole).isValid())
                return celda;
        }
        return {};
    }

    static void DobleClic(QTableView *grid, const QModelIndex &celda)
    {
        grid->scrollTo(celda);
        grid->setCurrentIndex(celda);
        // As a mouse does it: a click, then the second press that makes it double.
        const QPoint punto = grid->visualRect(celda).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punto);
        Procesar();
    }

    int Cliente = -1;
    QMap<TMD, int> Documentos;
};

TEST_P(DobleClicListas, CadaListaAbreLaPaginaQueNombraONadaSiNoNombraNinguna)
{
    EnPantalla();
    struct Caso {
        const char *lista;
        const char *pagina;   // "" none
        int id;               // the row clicked and handed to the page; -1 any row
        const char *tipo = "";   // and its kind, in a list of several kinds
    };
    const Caso casos[] = {
        {"FHArticulos", "FGArticulos", 30},
        {"FHClientes", "FGClientes", Cliente},
        {"FHProveedores", "FGProveedores", 20},
        {"FHEmpresas", "FGEmpresas", 2},
        {"FHUsuarios", "FGUsuarios", 3},
        {"FHPlantillasEMails", "FGPlantillasEMails", 40},
        {"FHFacturas", "FGFacturas", Documentos.value(TMD::wvMDFacturaVenta)},
        {"FHAlbaranes", "FGAlbaranes", Documentos.value(TMD::wvMDAlbaranVenta)},
        {"FHPresupuestos", "FGPresupuestos", Documentos.value(TMD::wvMDPresupuesto)},
        {"FHFacturasPeriodicas", "FGFacturasPeriodicas", Documentos.value(TMD::wvMDFacturaPeriodica)},
        {"FHMovimientoAlmacenes", "FGMovimientoAlmacenes", Documentos.value(TMD::wvMDMovimientoAlmacenes)},
        {"FHFacturasGastos", "FGFacturasGastos", Documentos.value(TMD::wvMDFacturaCompra)},
        {"FHGastosPeriodicos", "FGGastosPeriodicos", Documentos.value(TMD::wvMDGastoPeriodico)},
        // Pending delivery notes, quotes and recurring invoices: each row its kind's page.
        {"FHFacturacionAutomatica", "FGAlbaranes", Documentos.value(TMD::wvMDAlbaranVenta), "ALBARÁN"},
        {"FHFacturacionAutomatica", "FGPresupuestos", Documentos.value(TMD::wvMDPresupuesto), "PRESUPUESTO"},
        {"FHFacturacionAutomatica", "FGFacturasPeriodicas", Documentos.value(TMD::wvMDFacturaPeriodica), "FACTURA PERIODICA"},
        {"FrICajasDiarias", "", -1},
    };
    for (const Caso &c : casos) {
        const QString lista = QString::fromLatin1(c.lista);
        SCOPED_TRACE(c.lista);
        Mensajes.clear();
        gAbiertas.clear();
        TFrFrmBase *pagina = AbrirLista(lista);
        ASSERT_NE(pagina, nullptr);
        ASSERT_EQ(pagina->objectName(), lista);
        QTableView *grid = Grid(pagina);
        ASSERT_NE(grid, nullptr);
        const int fila = Fila(grid, c.id, QString::fromUtf8(c.tipo));
        ASSERT_GE(fila, 0) << "la fila no está en la lista";
        const QModelIndex celda = Celda(grid, fila);
        ASSERT_TRUE(celda.isValid());

        DobleClic(grid, celda);
        QStringList esperadas;
        if (*c.pagina)
            esperadas << QStringLiteral("%1 %2").arg(QLatin1String(c.pagina)).arg(c.id);
        EXPECT_EQ(gAbiertas, esperadas);
        EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('|').toStdString();

        if (!*c.pagina) {
            // Neither Enter nor an entry of its own opens a page it does not have.
            QTest::keyClick(grid, Qt::Key_Return);
            Procesar();
            EXPECT_TRUE(gAbiertas.isEmpty());
            EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('|').toStdString();
            QStringList ofrecidas;
            for (QAction *a : pagina->findChildren<QAction *>())
                ofrecidas << a->text();
            for (QAbstractButton *b : pagina->findChildren<QAbstractButton *>())
                ofrecidas << b->text();
            for (const QString &texto : ofrecidas)
                EXPECT_FALSE(texto.startsWith(QStringLiteral("Insertar")) || texto.startsWith(QStringLiteral("Modificar")))
                    << texto.toStdString();
        }
        CerrarPaginas();   // an empty page control for the next list
    }
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(DobleClicListas);
