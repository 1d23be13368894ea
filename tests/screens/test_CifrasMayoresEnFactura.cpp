// An invoice at the most an amount column holds, on a 1 024 px window: the
// total boxes show their figures whole, inside the page; a price whose line
// would pass that is refused as it is typed, naming the most; a sale that
// would take an article's stock past its column is refused when saved.

#include "PantallasDocumentosDePrueba.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace {

using CifrasMayoresEnFactura = PruebaPantallasDocumentos;

TEST_P(CifrasMayoresEnFactura, LosTotalesSeVenEnterosA1024)
{
    QPointer<TFGFacturas> pagina = Abrir<TFGFacturas>("FGFacturas");
    ASSERT_TRUE(pagina);
    EnPantalla(QSize(1024, 740));
    // 8.264.462.809.917,35 + 21 % = 9.999.999.999.999,99
    ASSERT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Flota"), "1", "8.264.462.809.917,35", "21"))
        << Notificacion(pagina).toStdString();
    Procesar();
    TQorPanelLineasDocumento *panel = pagina->PanelLineas;
    const struct {
        QLineEdit *caja;
        const char *cifra;
    } totales[] = {{panel->EdImporte_Bruto, "8.264.462.809.917,35"},
                   {panel->EdImporte_Iva, "1.735.537.190.082,64"},
                   {panel->EdImporte_Neto, "9.999.999.999.999,99"},
                   {panel->EdImporte_Cobrado, "0,00"}};
    for (const auto &t : totales) {
        SCOPED_TRACE(t.caja->objectName().toStdString());
        EXPECT_EQ(t.caja->text(), QString::fromLatin1(t.cifra));
        // The whole text inside the box, and the box inside the window.
        EXPECT_GE(t.caja->width(), t.caja->fontMetrics().horizontalAdvance(t.caja->text()) + 4);
        const QRect enVentana(t.caja->mapTo(&Pestanyas, QPoint(0, 0)), t.caja->size());
        EXPECT_TRUE(Pestanyas.rect().contains(enVentana)) << enVentana.x() << " + " << enVentana.width();
        EXPECT_TRUE(t.caja->isVisible());
    }

    // The line's price and amount: their columns widen to show them whole.
    for (const char *columna : {"importe_unidad", "importe_base"}) {
        const QModelIndex celda = CeldaLinea(pagina, 0, columna);
        EXPECT_EQ(celda.data().toString(), QStringLiteral("8.264.462.809.917,35")) << columna;
        EXPECT_GE(panel->dbgLineas->columnWidth(celda.column()),
                  panel->dbgLineas->fontMetrics().horizontalAdvance(celda.data().toString()))
            << columna;
    }

    // A price whose net would pass the most is refused and the line keeps its own.
    QAbstractItemModel *modelo = panel->dbgLineas->model();
    EXPECT_FALSE(modelo->setData(CeldaLinea(pagina, 0, "importe_unidad"), QStringLiteral("9.000.000.000.000,05"),
                                 Qt::EditRole));
    Procesar();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("No se puede aceptar la línea: el campo «importe_neto» admite como "
                                                   "máximo 9.999.999.999.999,99 y valdría 10.890.000.000.000,06."));
    EXPECT_EQ(CeldaLinea(pagina, 0, "importe_unidad").data().toString(), QStringLiteral("8.264.462.809.917,35"));
    EXPECT_EQ(panel->EdImporte_Neto->text(), QStringLiteral("9.999.999.999.999,99"));
}

// A sale whose quantity fits its column but would leave the article's stock
// past its own (-5,00 less 999.999.999.999,99): "Aceptar" tells the user
// which stock and why, as a notice and not as an error, the page stays open
// and nothing is stored.
TEST_P(CifrasMayoresEnFactura, UnaVentaQueDejariaElStockFueraDeSuColumnaSeAvisaSinGuardar)
{
    ComoSuperUsuario();
    Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
    Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central')");
    const int cafe = InsertarArticuloConStock(QStringLiteral("CAF"), QStringLiteral("Café"), QStringLiteral("1,00"),
                                              QStringLiteral("21,00"), 4, QStringLiteral("Central"), -5);
    QPointer<TFGFacturas> pagina = Abrir<TFGFacturas>("FGFacturas");
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, InsertarCliente(QStringLiteral("Casa Pepe")), QStringLiteral("Casa Pepe"));
    pagina->PanelLineas->InsertarLinea->trigger();
    QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
    ASSERT_TRUE(modelo->setData(CeldaLinea(pagina, 0, "codigo"), QStringLiteral("CAF"), Qt::EditRole));
    ASSERT_TRUE(modelo->setData(CeldaLinea(pagina, 0, "cantidad"), QStringLiteral("999.999.999.999,99"), Qt::EditRole))
        << Notificacion(pagina).toStdString();
    Procesar();
    ASSERT_EQ(pagina->GMaestroDetalle->Datos().Lineas->FieldByName(QStringLiteral("ref_almacen")).AsInteger(), 4);

    pagina->tbAceptar->click();
    Procesar();
    ASSERT_TRUE(pagina);
    const QString aviso = QStringLiteral("No se ha podido guardar: el campo «stock» del artículo «CAF Café», almacén "
                                         "«Central» admite como mínimo -999.999.999.999,99 y valdría "
                                         "-1.000.000.000.004,99.");
    EXPECT_EQ(Mensajes, QStringList{aviso});
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas_lineas")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(StockEn(cafe, 4), -5);
    EXPECT_EQ(Valor(QStringLiteral("stock AS v FROM articulos_stock")), QStringLiteral("-5,00"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(CifrasMayoresEnFactura);

} // namespace
