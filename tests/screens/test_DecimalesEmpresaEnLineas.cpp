// A company that works with three decimals for quantities and prices: what
// is typed into a line's quantity and price cells reaches the document as
// typed, is kept with the company's decimals (rounded by the document when
// more are typed, never cut to two by the grid), is saved so and shows so
// again once reopened; on an invoice and on an expense invoice, whose
// quantity also moves stock.

#include "EntradaFechaDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorClasesBase.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uGFacturas.h"
#include "uGFacturasGastos.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int kAlmacenDecimalesEmpresaEnLineas = 4;

class DecimalesEmpresaEnLineas : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecutar("UPDATE empresas SET decimales_cantidad = 3, decimales_precio = 3 WHERE id = 2");
        ComoSuperUsuario();
        Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central')");
        Ejecutar("INSERT INTO proveedores (id, nombre, tipo_proveedor) VALUES (20, 'Harinera del Sur', 0)");
        RegistrarFormulario<TFSelClienteDePrueba>(QStringLiteral("FSelProveedor"));
        Harina = InsertarArticuloConStock(QStringLiteral("HAR25"), QStringLiteral("Harina de trigo"), QStringLiteral("14,20"),
                                          QStringLiteral("21,00"), kAlmacenDecimalesEmpresaEnLineas, QStringLiteral("Central"), 2);
    }

    static QString Mostrado(TFGMaestroDetalle *p, int fila, const char *columna)
    {
        return CeldaLinea(p, fila, columna).data().toString();
    }

    // The text typed key by key into the current cell (the first key opens
    // its editor), then Tab to the next cell.
    static void TeclearCelda(const QString &texto)
    {
        TeclearEnElFoco(texto);
        QTest::keyClick(Foco(), Qt::Key_Tab);
        Procesar();
    }

    // A new line by keys: Insert, the code (or none), the description when
    // there is no code, quantity and price; the rate is left as it comes.
    int TeclearLinea(TFGMaestroDetalle *p, const QString &codigo, const QString &cantidad, const QString &precio)
    {
        p->PanelLineas->dbgLineas->setFocus();
        QTest::keyClick(Foco(), Qt::Key_Insert);
        Procesar();
        EXPECT_EQ(ColumnaActual(p), QStringLiteral("codigo"));
        const int fila = p->PanelLineas->dbgLineas->currentIndex().row();
        if (codigo.isEmpty()) {
            QTest::keyClick(Foco(), Qt::Key_Tab);
            TeclearCelda(QStringLiteral("Sacos"));
        } else {
            TeclearCelda(codigo);   // fills the line from the article
            QTest::keyClick(Foco(), Qt::Key_Tab);
            Procesar();
        }
        EXPECT_EQ(ColumnaActual(p), QStringLiteral("cantidad"));
        TeclearCelda(cantidad);
        EXPECT_EQ(ColumnaActual(p), QStringLiteral("importe_unidad"));
        TeclearCelda(precio);
        return fila;
    }

    int Harina = -1;
};

// The lines that show the fault: quantity and price as typed, what the
// document keeps of them and the line's base.
struct CasoLinea {
    const char *cantidad, *precio;
    const char *cantidadGuardada, *precioGuardado, *base;
};
const CasoLinea kLineas[] = {
    {"2,125", "10,555", "2,125", "10,555", "22,43"},   // 22,429375
    {"0,335", "1,005", "0,335", "1,005", "0,34"},      // 0,336675
    {"1,2345", "3,4565", "1,235", "3,457", "4,27"},    // more decimals than the company's: rounded, not cut
    {"1000,5", "0,1", "1.000,500", "0,100", "100,05"},
};

TEST_P(DecimalesEmpresaEnLineas, UnaFacturaGuardaYMuestraLoTecleadoConLosDecimalesDeLaEmpresa)
{
    QPointer<TFGFacturas> pagina = Abrir<TFGFacturas>("FGFacturas");
    ASSERT_TRUE(pagina);
    ASSERT_EQ(pagina->GMaestroDetalle->Datos().IDecimales_Cantidad.IValor, 3);
    ElegirTercero(pagina, InsertarCliente(QStringLiteral("Casa Pepe")), QStringLiteral("Casa Pepe"));
    EnPantalla();
    QStringList filas;
    for (const CasoLinea &c : kLineas) {
        SCOPED_TRACE(c.cantidad);
        const int fila = TeclearLinea(pagina, QString(), QString::fromUtf8(c.cantidad), QString::fromUtf8(c.precio));
        EXPECT_EQ(Mostrado(pagina, fila, "cantidad"), QString::fromUtf8(c.cantidadGuardada));
        EXPECT_EQ(Mostrado(pagina, fila, "importe_unidad"), QString::fromUtf8(c.precioGuardado));
        EXPECT_EQ(Mostrado(pagina, fila, "importe_base"), QString::fromUtf8(c.base));
        filas << QString::fromUtf8(c.cantidadGuardada) + QLatin1Char(' ') + QString::fromUtf8(c.precioGuardado) +
                     QLatin1Char(' ') + QString::fromUtf8(c.base);
    }
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
    // 22,43 + 0,34 + 4,27 + 100,05
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("127,09"));

    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT cantidad, importe_unidad, importe_base, importe_base_dec"
                                             " FROM facturas_lineas WHERE ref_cabecera = :id ORDER BY numero_linea, id"),
                              {{QStringLiteral("id"), id}}));
    QStringList guardadas;
    for (q.First(); !q.Eof(); q.Next()) {
        guardadas << q.FieldByName(QStringLiteral("cantidad")).AsString() + QLatin1Char(' ') +
                         q.FieldByName(QStringLiteral("importe_unidad")).AsString() + QLatin1Char(' ') +
                         q.FieldByName(QStringLiteral("importe_base")).AsString();
        EXPECT_EQ(q.FieldByName(QStringLiteral("importe_base_dec")).AsFloat(),
                  TextoANumero(q.FieldByName(QStringLiteral("importe_base")).AsString()));
    }
    // a line is inserted at the cursor, so the grid's order is not the typing's
    filas.sort();
    guardadas.sort();
    EXPECT_EQ(guardadas, filas);
    EXPECT_EQ(Valor(QStringLiteral("importe_bruto AS v FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}}),
              QStringLiteral("127,09"));

    // Reopened: the grid shows what was kept, and the totals stay.
    QPointer<TFGFacturas> otra = Abrir<TFGFacturas>("FGFacturas", id);
    ASSERT_TRUE(otra);
    QStringList mostradas;
    for (int fila = 0; fila < otra->PanelLineas->dbgLineas->model()->rowCount(); ++fila)
        mostradas << Mostrado(otra, fila, "cantidad") + QLatin1Char(' ') + Mostrado(otra, fila, "importe_unidad") +
                         QLatin1Char(' ') + Mostrado(otra, fila, "importe_base");
    mostradas.sort();
    EXPECT_EQ(mostradas, filas);
    EXPECT_EQ(otra->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("127,09"));
}

TEST_P(DecimalesEmpresaEnLineas, UnaFacturaDeGastoGuardaLaCantidadTecleadaYMueveEseStock)
{
    QPointer<TFGFacturasGastos> pagina = Abrir<TFGFacturasGastos>("FGFacturasGastos");
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, 20, QStringLiteral("Harinera del Sur"));
    EnPantalla();
    const int fila = TeclearLinea(pagina, QStringLiteral("HAR25"), QStringLiteral("2,125"), QStringLiteral("10,555"));
    EXPECT_EQ(Mostrado(pagina, fila, "cantidad"), QStringLiteral("2,125"));
    EXPECT_EQ(Mostrado(pagina, fila, "importe_unidad"), QStringLiteral("10,555"));
    EXPECT_EQ(Mostrado(pagina, fila, "importe_base"), QStringLiteral("22,43"));
    EXPECT_EQ(Mostrado(pagina, fila, "almacen_descripcion"), QStringLiteral("Central"));
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FP-31"));
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const QVariantMap cabecera{{QStringLiteral("id"), Devuelto.IdRegistro}};
    const auto linea = [&](const char *columna) {
        return Valor(QLatin1String(columna) + QStringLiteral(" AS v FROM facturas_gastos_lineas WHERE ref_cabecera = :id"),
                     cabecera);
    };
    EXPECT_EQ(linea("cantidad"), QStringLiteral("2,125"));
    EXPECT_EQ(linea("importe_unidad"), QStringLiteral("10,555"));
    EXPECT_EQ(linea("importe_base"), QStringLiteral("22,43"));
    EXPECT_EQ(TextoANumero(linea("movimiento_stock_dec")), 2.125);
    EXPECT_EQ(Valor(QStringLiteral("importe_bruto AS v FROM facturas_gastos WHERE id = :id"), cabecera),
              QStringLiteral("22,43"));
    // 2 in stock and 2,125 come in
    EXPECT_EQ(StockEn(Harina, kAlmacenDecimalesEmpresaEnLineas), 4.125);

    // Reopened, it shows what was kept; its quantity typed again moves
    // only the difference from what it had moved.
    QPointer<TFGFacturasGastos> otra = Abrir<TFGFacturasGastos>("FGFacturasGastos", Devuelto.IdRegistro);
    ASSERT_TRUE(otra);
    EXPECT_EQ(Mostrado(otra, 0, "cantidad"), QStringLiteral("2,125"));
    EXPECT_EQ(Mostrado(otra, 0, "importe_unidad"), QStringLiteral("10,555"));
    EnPantalla();
    otra->PanelLineas->dbgLineas->setFocus();
    otra->PanelLineas->dbgLineas->setCurrentIndex(CeldaLinea(otra, 0, "cantidad"));
    TeclearCelda(QStringLiteral("3"));
    EXPECT_EQ(Mostrado(otra, 0, "cantidad"), QStringLiteral("3,000"));
    otra->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(otra) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(TextoANumero(linea("movimiento_stock_dec")), 3);
    EXPECT_EQ(StockEn(Harina, kAlmacenDecimalesEmpresaEnLineas), 5);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(DecimalesEmpresaEnLineas);
