// A code typed in a line's code cell, as a cashier types it: Tab or Enter
// fills the line with the article it names (by code, then by bar code) as
// the line picker does, with the price of the customer's tariff, and the
// document recomputes (Enter then goes on to a new line); an unknown code is
// told calmly and the code cell stays open for correction. F4 searches
// customers only from the customer box.

#include "PantallasDocumentosDePrueba.h"
#include "QorClasesBase.h"
#include "QorCodigoBarras.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorTiraNotificacion.h"
#include "uGFacturas.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

class CodigoTecleadoEnLinea : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Cafe = Articulo("CAF01", "Café", "1,20", "10,00", "0,40");
        Agua = Articulo("AGUA", "Agua", "0,80", "21,00", "0,20");
        Te = Articulo("TE-07", "Té verde", "2,00", "10,00", "0,50");
        // The customer's tariff prices the coffee.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), Cafe);
        q.Campos.AddInteger(QStringLiteral("ref_tarifa"), 1);
        q.Campos.AddString(QStringLiteral("impbruto_tarifa"), QStringLiteral("1,50"));
        q.EjecutaInsert(QStringLiteral("articulos_tarifas"));
        Cliente = InsertarCliente(QStringLiteral("Bar Centro"));
        Ejecutar("UPDATE clientes SET ref_tarifa = 1 WHERE id = :id", {{QStringLiteral("id"), Cliente}});
    }

    int Articulo(const char *codigo, const char *descripcion, const char *precio, const char *iva, const char *coste)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("codigo"), QString::fromUtf8(codigo));
        q.Campos.AddString(QStringLiteral("descripcion"), QString::fromUtf8(descripcion));
        q.Campos.AddString(QStringLiteral("impbruto"), QString::fromLatin1(precio));
        q.Campos.AddFloat(QStringLiteral("impbruto_dec"), TextoANumero(QString::fromLatin1(precio)));
        q.Campos.AddString(QStringLiteral("impuesto"), QString::fromLatin1(iva));
        q.Campos.AddString(QStringLiteral("impcoste"), QString::fromLatin1(coste));
        return q.EjecutaInsert(QStringLiteral("articulos"));
    }

    TFGFacturas *Abrir() { return PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas"); }

    // The line of that row: code, description, quantity, price, rate, base.
    static QStringList Linea(TFGFacturas *p, int fila)
    {
        TQorMemTable *t = p->GMaestroDetalle->Datos().Lineas;
        QStringList valores;
        for (const char *c : {"codigo", "descripcion", "cantidad", "importe_unidad", "porcentaje_impuesto", "importe_base"})
            valores << p->PanelLineas->dbgLineas->model()
                           ->index(fila, t->IndiceColumna(QString::fromLatin1(c)))
                           .data()
                           .toString();
        return valores;
    }

    // A blank line at the cursor and a code typed in it, ended by that key; its row.
    int TeclearCodigo(TFGFacturas *p, const QString &codigo, Qt::Key tecla)
    {
        p->PanelLineas->dbgLineas->setFocus();
        QTest::keyClick(Foco(), Qt::Key_Insert);
        Procesar();
        EXPECT_EQ(ColumnaActual(p), QStringLiteral("codigo"));
        const int fila = p->PanelLineas->dbgLineas->currentIndex().row();
        for (const QChar c : codigo)   // the first key opens the editor, which takes the rest
            QTest::keyClicks(Foco(), QString(c));
        QTest::keyClick(Foco(), tecla);
        Procesar();
        return fila;
    }

    int Cafe = -1, Agua = -1, Te = -1, Cliente = -1;
};

TEST_P(CodigoTecleadoEnLinea, TresLineasPorCodigoYUnCodigoDesconocidoQueSeQuedaParaCorregir)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, Cliente, QStringLiteral("Bar Centro"));
    ASSERT_EQ(pagina->GMaestroDetalle->Datos().IRef_Tarifa.IValor, 1);
    EnPantalla();

    // Tab: the code in other letters, then the line's next cell.
    const int cafe = TeclearCodigo(pagina, QStringLiteral("caf01"), Qt::Key_Tab);
    EXPECT_EQ(Linea(pagina, cafe), (QStringList{"CAF01", "Café", "1,00", "1,50", "10,00", "1,50"}));
    EXPECT_EQ(ColumnaActual(pagina), QStringLiteral("descripcion"));
    // Enter: the line is filled and the cursor waits in the code cell of a
    // new line at the end, for the next code.
    const int agua = TeclearCodigo(pagina, QStringLiteral("AGUA"), Qt::Key_Return);
    EXPECT_EQ(Linea(pagina, agua), (QStringList{"AGUA", "Agua", "1,00", "0,80", "21,00", "0,80"}));
    EXPECT_EQ(pagina->PanelLineas->dbgLineas->currentIndex().row(), pagina->PanelLineas->dbgLineas->model()->rowCount() - 1);
    EXPECT_EQ(ColumnaActual(pagina), QStringLiteral("codigo"));
    // The program's bar code of the tea's number.
    const int te = TeclearCodigo(pagina, GenerarCodigoEAN(QString::number(Te), false), Qt::Key_Tab);
    EXPECT_EQ(Linea(pagina, te), (QStringList{"TE-07", "Té verde", "1,00", "2,00", "10,00", "2,00"}));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("4,30"));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();

    // Unknown: told in the strip, the code cell open again with the code typed.
    const int desconocido = TeclearCodigo(pagina, QStringLiteral("XYZ"), Qt::Key_Tab);
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("No existe ningún artículo con el código 'XYZ': corríjalo o "
                                                   "continúe con la línea sin artículo"));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pagina->PanelLineas->dbgLineas->currentIndex().row(), desconocido);
    EXPECT_EQ(ColumnaActual(pagina), QStringLiteral("codigo"));
    auto *editor = qobject_cast<QLineEdit *>(Foco());   // the cell's editor, open
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->parentWidget(), pagina->PanelLineas->dbgLineas->viewport());
    EXPECT_EQ(editor->text(), QStringLiteral("XYZ"));
    // Corrected to a known code, it fills the line.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("AGUA"));
    QTest::keyClick(editor, Qt::Key_Tab);
    Procesar();
    EXPECT_EQ(Linea(pagina, desconocido), (QStringList{"AGUA", "Agua", "1,00", "0,80", "21,00", "0,80"}));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("5,10"));

    // Saved with each line's article.
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT ref_articulo, coste FROM facturas_lineas ORDER BY ref_articulo, id")));
    QStringList guardadas;
    for (q.First(); !q.Eof(); q.Next())
        guardadas << q.FieldByName(QStringLiteral("ref_articulo")).AsString() + QLatin1Char(' ') +
                         q.FieldByName(QStringLiteral("coste")).AsString();
    const auto fila = [](int id, const char *coste) { return QString::number(id) + QLatin1Char(' ') + QLatin1String(coste); };
    EXPECT_EQ(guardadas, (QStringList{fila(Cafe, "0,40"), fila(Agua, "0,20"), fila(Agua, "0,20"), fila(Te, "0,50")}));
}

TEST_P(CodigoTecleadoEnLinea, UnaCantidadYaTecleadaSeQuedaYUnCodigoDesconocidoSueltaElArticulo)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    pagina->PanelLineas->InsertarLinea->trigger();
    QAbstractItemModel *m = pagina->PanelLineas->dbgLineas->model();
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    const auto celda = [&](const char *c) { return m->index(0, lineas->IndiceColumna(QString::fromLatin1(c))); };
    ASSERT_TRUE(m->setData(celda("cantidad"), QStringLiteral("3"), Qt::EditRole));
    ASSERT_TRUE(m->setData(celda("codigo"), QStringLiteral("CAF01"), Qt::EditRole));
    lineas->SetRecNo(1);
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("ref_articulo")).AsInteger(), Cafe);
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("cantidad")).AsString(), QStringLiteral("3,00"));
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("importe_base")).AsString(), QStringLiteral("3,60"));   // no tariff: 1,20

    // Another code that names nothing: the line keeps what it shows but no article.
    ASSERT_TRUE(m->setData(celda("codigo"), QStringLiteral("CAF99"), Qt::EditRole));
    Procesar();
    lineas->SetRecNo(1);
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("CAF99"));
    EXPECT_EQ(lineas->FieldByName(QStringLiteral("ref_articulo")).AsInteger(), -1);
    EXPECT_TRUE(Notificacion(pagina).startsWith(QStringLiteral("No existe ningún artículo con el código 'CAF99'")));
    // Taking it as it is (the same text again) asks nothing more.
    pagina->OcultarNotificacion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pagina->lbErrores->Animando(); }));   // the strip slides closed
    ASSERT_TRUE(m->setData(celda("codigo"), QStringLiteral("CAF99"), Qt::EditRole));
    Procesar();
    EXPECT_TRUE(Notificacion(pagina).isEmpty());
}

TEST_P(CodigoTecleadoEnLinea, F4BuscaClienteSoloDesdeLaCajaDelCliente)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    EnPantalla();
    TDialogosDePrueba::Estado().ClienteElegido = Cliente;
    TDialogosDePrueba::Estado().NombreCliente = QStringLiteral("Bar Centro");

    pagina->PanelLineas->InsertarLinea->trigger();
    Procesar();
    pagina->PanelLineas->dbgLineas->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F4);
    Procesar();
    EXPECT_EQ(pagina->IdParte(), -1);

    pagina->PestanyaCabecera->cliente_nombre->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F4);
    Procesar();
    EXPECT_EQ(pagina->IdParte(), Cliente);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(CodigoTecleadoEnLinea);
