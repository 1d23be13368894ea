// The bulk creation dialog and the step the expense invoice's page runs
// after a save: the refusals without a job, the grid (columns by the
// switches, price entry through its cells, pick lists), leaving with its
// question, accepting, and the whole step on a saved expense invoice with
// the stock counted once.
#include "../AltaArticulosDePrueba.h"
#include "FilasDePrueba.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "QorGestorAltaArticulos.h"
#include "uFAltaMasivaArticulos.h"
#include "uMuestraFrame.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Fixture built on PruebaAltaArticulos. It registers the record screens and has dialogs answered
// through ResponderDialogos, with EmpiezaPorPregunta deciding which are questions.
class DialogoAltaArticulos : public PruebaAltaArticulos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaAltaArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaAltaArticulos::TearDown();
    }

    // Builds a job for supplier 20, dated kFecha, whose candidates come from the invoice's lines.
    // The dialog gets only a raw pointer to it, so the caller must keep it alive while the dialog
    // is open.
    std::unique_ptr<TQorGestorAltaArticulos> Trabajo(TQorGMaestroDetalle &doc)
    {
        auto alta = std::make_unique<TQorGestorAltaArticulos>(nullptr, &Parametros);
        alta->Ref_Proveedor = 20;
        alta->Fecha = kFecha;
        EXPECT_TRUE(alta->CargarListaArticulosDesdeDataSet(doc.Datos().Lineas));
        return alta;
    }

    // Creates the dialog with the given object as its opening object; anything other than a
    // TQorGestorAltaArticulos is refused.
    std::unique_ptr<TFAltaMasivaArticulos> Abrir(QObject *objeto)
    {
        TQorApertura apertura;
        apertura.Objeto = objeto;
        return TFormularioBase::CrearFormulario<TFAltaMasivaArticulos>(&Parametros, apertura);
    }

    // Finds a field's column through the job's memory table, so tests do not depend on column
    // order or hidden columns.
    static QModelIndex Celda(TFAltaMasivaArticulos &d, int fila, const char *columna)
    {
        QAbstractItemModel *m = d.dbgAltaArticulos->model();
        return m->index(fila, d.GAltaArticulos->Articulos->IndiceColumna(QLatin1String(columna)));
    }

    // A cell's display text, for example "100,00".
    static QString Texto(TFAltaMasivaArticulos &d, int fila, const char *columna)
    {
        return d.dbgAltaArticulos->model()->data(Celda(d, fila, columna)).toString();
    }

    // Runs `guion` on the bulk dialog once AltaArticulosDeFacturaGastos has opened it.
    void AlAbrirse(std::function<void(TFAltaMasivaArticulos &)> guion)
    {
        // Reset so each call reports only its own opening.
        abierto = false;
        // A zero-delay timer fires once the bulk dialog's modal loop is running. A dialog the
        // script left open is ended with done(0), and any other modal window is closed, so the
        // step always returns.
        QTimer::singleShot(0, [this, guion] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialogo = qobject_cast<TFAltaMasivaArticulos *>(modal)) {
                abierto = true;
                guion(*dialogo);
                if (dialogo->isVisible())
                    dialogo->done(0);
            } else if (modal) {
                modal->close();
            }
        });
    }

    // Set only when the bulk dialog was the active modal widget.
    bool abierto = false;
};

} // namespace

TEST_P(DialogoAltaArticulos, SinTrabajoOConOtroObjetoLoDiceYSeCierra)
{
    // A QObject that is not a job.
    TQorMemTable otro;
    struct Caso {
        QObject *Objeto;
        QString Texto;
    };
    // Both cases show their error, leave the dialog without a job, and end Rejected once it is
    // shown; the texts are compared exactly.
    for (const Caso &caso : {Caso{nullptr, QStringLiteral("No se ha traspasado ningún objeto GestorAltaArticulos")},
                             Caso{&otro, QStringLiteral("El objeto praspasado no pertenece a la clase TQorGestorAltaArticulos")}}) {
        Mensajes.clear();
        DialogosError.clear();
        auto dialogo = Abrir(caso.Objeto);
        EXPECT_EQ(DialogosError, QStringList{caso.Texto});
        EXPECT_FALSE(dialogo->GAltaArticulos);
        dialogo->show();
        Procesar();
        EXPECT_EQ(dialogo->result(), int(QDialog::Rejected));
    }
}

TEST_P(DialogoAltaArticulos, LaRejillaMuestraSusColumnasYCalculaLosPreciosAlTeclear)
{
    auto factura = FacturaGasto({{"Harina", "5", "12,10", -1, 1}});
    auto alta = Trabajo(*factura);
    {
        auto dialogo = Abrir(alta.get());
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Alta de nuevos artículos"));
        EXPECT_EQ(dialogo->tbSalir->toolTip(), QStringLiteral("Cancelar"));
        EXPECT_EQ(TitulosVisibles(dialogo->dbgAltaArticulos),
                  (QStringList{"Sel.", "Código", "Descripción", "Categoria", "Estado", "Imp. Coste", "Imp. Base", "% IVA",
                               "Imp. Neto"}));
    }
    // With stock, sizes and colours switched on, a dialog opened afterwards adds Cantidad, Talla,
    // Color and Almacén, and its menu gains one management entry per pick list.
    Interruptor("control_de_stock_en_articulos");
    Interruptor("tallas_en_articulos");
    Interruptor("colores_en_articulos");
    auto dialogo = Abrir(alta.get());
    EXPECT_EQ(TitulosVisibles(dialogo->dbgAltaArticulos),
              (QStringList{"Sel.", "Código", "Descripción", "Categoria", "Estado", "Imp. Coste", "Imp. Base", "% IVA",
                           "Imp. Neto", "Cantidad", "Talla", "Color", "Almacén"}));
    QStringList menu;
    for (QAction *a : dialogo->pmArticulos->actions())
        if (!a->isSeparator())
            menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Marcar Todos", "Desmarcar Todos", "Gestión de Categorias", "Gestión de Estados",
                                 "Gestión de Tallas", "Gestión de Colores", "Gestión de Almacenes"}));

    QAbstractItemModel *m = dialogo->dbgAltaArticulos->model();
    EXPECT_EQ(m->data(Celda(*dialogo, 0, "seleccionado"), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A net of 121 is split with the line's 21% into base 100,00 and VAT 21,00. A base of 50 then
    // gives VAT 10,50 and net 60,50.
    ASSERT_TRUE(m->setData(Celda(*dialogo, 0, "importe_neto"), QStringLiteral("121")));
    EXPECT_EQ(Texto(*dialogo, 0, "importe_base"), QStringLiteral("100,00"));
    EXPECT_EQ(Texto(*dialogo, 0, "importe_iva"), QStringLiteral("21,00"));
    ASSERT_TRUE(m->setData(Celda(*dialogo, 0, "importe_base"), QStringLiteral("50")));
    EXPECT_EQ(Texto(*dialogo, 0, "importe_iva"), QStringLiteral("10,50"));
    EXPECT_EQ(Texto(*dialogo, 0, "importe_neto"), QStringLiteral("60,50"));
    // Non-numeric text is refused and a notification is shown on the dialog; the base keeps 50,00.
    // The VAT amount column cannot be edited.
    EXPECT_FALSE(m->setData(Celda(*dialogo, 0, "importe_base"), QStringLiteral("cincuenta")));
    EXPECT_FALSE(Notificacion(dialogo.get()).isEmpty());
    EXPECT_EQ(Texto(*dialogo, 0, "importe_base"), QStringLiteral("50,00"));
    EXPECT_FALSE(m->flags(Celda(*dialogo, 0, "importe_iva")) & Qt::ItemIsEditable);

    // The tick and the pick lists: the rates valid and active on the invoice's date.
    ASSERT_TRUE(m->setData(Celda(*dialogo, 0, "seleccionado"), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(alta->Articulos->FieldByName(QStringLiteral("seleccionado")).AsInteger(), 0);
    dialogo->acMarcarTodos->trigger();
    EXPECT_EQ(m->data(Celda(*dialogo, 0, "seleccionado"), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The delegate's editor for "% IVA" is a combo holding an empty choice and then the rates
    // valid and active on the invoice date. It is created outside the view, so the test deletes
    // it.
    auto *editor = dialogo->dbgAltaArticulos->itemDelegate()->createEditor(dialogo->dbgAltaArticulos->viewport(), {},
                                                                         Celda(*dialogo, 0, "porcentaje_iva"));
    auto *combo = qobject_cast<QComboBox *>(editor);
    ASSERT_TRUE(combo);
    QStringList opciones;
    for (int i = 0; i < combo->count(); ++i)
        opciones << combo->itemText(i);
    EXPECT_EQ(opciones, (QStringList{"", "21,00", "10,00"}));
    delete editor;
}

TEST_P(DialogoAltaArticulos, SalirPreguntaYAceptarCreaLosArticulosYCierra)
{
    auto factura = FacturaGasto({{"Harina", "5", "12,10", -1, 1}});
    auto alta = Trabajo(*factura);
    auto dialogo = Abrir(alta.get());
    // With No the dialog stays open (result 0). With Yes it is rejected, no article is created,
    // and the job is not marked accepted.
    Respuesta = QMessageBox::No;
    dialogo->tbSalir->click();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea cancelar el alta de los nuevos artículos?")});
    EXPECT_EQ(dialogo->result(), 0);
    Respuesta = QMessageBox::Yes;
    dialogo->tbSalir->click();
    EXPECT_EQ(dialogo->result(), int(QDialog::Rejected));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 1);
    EXPECT_FALSE(alta->BAceptado);

    // A failed article: the error dialog, and the dialog stays open.
    auto otro = Abrir(alta.get());
    Mensajes.clear();
    alta->Articulos->Edit();
    alta->Articulos->FieldByName(QStringLiteral("codigo")).SetAsString(QString(101, QLatin1Char('X')));
    alta->Articulos->Post();
    otro->tbAceptar->click();
    ASSERT_EQ(DialogosError.size(), 1);
    EXPECT_TRUE(DialogosError.first().contains(QStringLiteral("No se ha podido crear el artículo")));
    EXPECT_EQ(otro->result(), 0);
    alta->Articulos->Edit();
    alta->Articulos->FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("H-1"));
    alta->Articulos->Post();
    // With the code "H-1", Aceptar accepts, and the new article Harina carries that code.
    otro->tbAceptar->click();
    EXPECT_EQ(otro->result(), int(QDialog::Accepted));
    EXPECT_EQ(Articulo(QStringLiteral("Harina"), QStringLiteral("codigo")), QStringLiteral("H-1"));
}

// A value typed in a cell and Enter, Enter: the first commits the cell, the
// second is the grid's as well; no article is made until "Aceptar".
TEST_P(DialogoAltaArticulos, IntroEnLaRejillaConfirmaLaCeldaYNuncaCreaLosArticulos)
{
    auto factura = FacturaGasto({{"Harina", "5", "12,10", -1, 1}});
    auto alta = Trabajo(*factura);
    auto dialogo = Abrir(alta.get());
    // The dialog is shown so key presses reach the cell editor.
    ASSERT_TRUE(MostrarEnPantalla(dialogo.get()));
    QTableView *grid = dialogo->dbgAltaArticulos;
    const QModelIndex neto = Celda(*dialogo, 0, "importe_neto");
    grid->setFocus();
    grid->setCurrentIndex(neto);
    grid->edit(neto);
    // The first Return commits 121 (base becomes 100,00). The second reaches the grid, and the
    // dialog neither closes nor accepts; articles are only created by "Aceptar", which brings the
    // count from 1 to 2.
    QTest::keyClicks(dialogo->focusWidget(), QStringLiteral("121"));
    PulsarTecla(dialogo.get(), Qt::Key_Return);
    Procesar();
    PulsarTecla(dialogo.get(), Qt::Key_Return);
    Procesar();
    EXPECT_EQ(Texto(*dialogo, 0, "importe_base"), QStringLiteral("100,00"));
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(dialogo->result(), 0);
    EXPECT_FALSE(alta->BAceptado);
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 1);
    dialogo->tbAceptar->click();
    EXPECT_EQ(dialogo->result(), int(QDialog::Accepted));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 2);
}

TEST_P(DialogoAltaArticulos, TrasGuardarLaFacturaSoloSeOfreceConElInterruptorYUnProveedorDeArticulos)
{
    auto deServicios = FacturaGasto({{"Asesoría", "1", "100,00", -1, -1}}, 21);
    auto deArticulos = FacturaGasto({{"Harina", "5", "12,10", -1, 1}});
    // With the switch off, neither invoice opens the dialog, and the step still reports success.
    for (TQorGMaestroDetalle *doc : {deServicios.get(), deArticulos.get()}) {
        AlAbrirse([](TFAltaMasivaArticulos &) {});
        const TQorResultadoAltaArticulos r = AltaArticulosDeFacturaGastos(&Parametros, *doc);
        Procesar();
        EXPECT_TRUE(r.Correcto);
        EXPECT_FALSE(abierto);   // the switch is off
    }
    // With the switch on, the services invoice still opens nothing and creates no article.
    Interruptor("alta_articulos_en_facturas_gastos");
    AlAbrirse([](TFAltaMasivaArticulos &) {});
    EXPECT_TRUE(AltaArticulosDeFacturaGastos(&Parametros, *deServicios).Correcto);
    Procesar();
    EXPECT_FALSE(abierto);   // a supplier of services
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 1);
}

TEST_P(DialogoAltaArticulos, TrasGuardarLaFacturaLosArticulosCreadosEntranEnStockUnaVez)
{
    Interruptor("alta_articulos_en_facturas_gastos");
    Interruptor("control_de_stock_en_articulos");
    auto factura = FacturaGasto({{"Harina", "5", "12,10", -1, 1}, {"Sal", "2", "0,50", -1, 1}});
    // The invoice id is read now so its saved lines can be checked after the step.
    const int id = factura->IId.IValor;

    // Accepted with "Sal" unticked.
    AlAbrirse([](TFAltaMasivaArticulos &d) {
        TQorMemTable &t = *d.GAltaArticulos->Articulos;
        ASSERT_TRUE(t.Locate(QStringLiteral("descripcion"), QStringLiteral("Harina")));
        t.Edit();
        t.FieldByName(QStringLiteral("descripcion_almacen")).SetAsString(QStringLiteral("Central"));
        t.Post();
        ASSERT_TRUE(t.Locate(QStringLiteral("descripcion"), QStringLiteral("Sal")));
        t.Edit();
        t.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
        t.Post();
        d.tbAceptarClick();
    });
    const TQorResultadoAltaArticulos r = AltaArticulosDeFacturaGastos(&Parametros, *factura);
    EXPECT_TRUE(abierto);
    ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
    ASSERT_EQ(r.ArticulosCreados.size(), 1);
    const int harina = r.ArticulosCreados.first();
    // Only Harina is created: its line now refers to it and Sal's stays 0. Its 5 units are in
    // stock in exactly one articulos_stock row.
    EXPECT_EQ(LineasGuardadas(id), (QStringList{QStringLiteral("Harina=%1").arg(harina), QStringLiteral("Sal=0")}));
    EXPECT_DOUBLE_EQ(StockTotal(harina), 5);
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_stock WHERE ref_articulo = %1").arg(harina)), 1);
}

// Left without accepting, with "Salir" or with the window's close (both ask
// first; "Sí"), the step goes on as after an accept: every candidate's line
// is written back with article 0 (so it moves no stock, the ticked one
// neither) and the invoice is saved again; its next save offers nothing.
TEST_P(DialogoAltaArticulos, DejadoSinAceptarLaFacturaSeGuardaConSusLineasYNoSeVuelveAOfrecer)
{
    Interruptor("alta_articulos_en_facturas_gastos");
    const std::pair<const char *, std::function<void(TFAltaMasivaArticulos &)>> salidas[] = {
        {"Salir", [](TFAltaMasivaArticulos &d) { d.tbSalir->click(); }},
        {"cerrar la ventana", [](TFAltaMasivaArticulos &d) { d.close(); }}};
    for (const auto &[como, salir] : salidas) {
        SCOPED_TRACE(como);
        auto factura = FacturaGasto({{"Harina", "5", "12,10", -1, 1}, {"Sal", "2", "0,50", -1, 1}});
        const int id = factura->IId.IValor;
        // Reads a line's stock movement, or -1 when there is no such line, so a missing line
        // cannot pass as 0.
        const auto movimiento = [&](const char *descripcion) {
            TQorQuery q(Conexion());
            q.EjecutaOpen(QStringLiteral("SELECT movimiento_stock_dec FROM facturas_gastos_lineas WHERE ref_cabecera = :c "
                                         "AND descripcion = :d"),
                          {{QStringLiteral("c"), id}, {QStringLiteral("d"), QString::fromLatin1(descripcion)}});
            return q.Eof() ? -1.0 : q.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat();
        };
        // Sal's value before the step; leaving without accepting must not change it.
        const double salAntes = movimiento("Sal");
        Mensajes.clear();
        bool cerrado = false;
        AlAbrirse([&](TFAltaMasivaArticulos &d) {
            TQorMemTable &t = *d.GAltaArticulos->Articulos;
            ASSERT_TRUE(t.Locate(QStringLiteral("descripcion"), QStringLiteral("Sal")));
            t.Edit();
            t.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
            t.Post();
            salir(d);
            // Checked inside the script, before AlAbrirse's own done(0) could hide the dialog.
            cerrado = !d.isVisible();
        });
        const TQorResultadoAltaArticulos r = AltaArticulosDeFacturaGastos(&Parametros, *factura);
        EXPECT_TRUE(abierto);
        EXPECT_TRUE(cerrado);
        EXPECT_TRUE(r.Correcto) << r.Error.toStdString();
        EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea cancelar el alta de los nuevos artículos?")});
        EXPECT_TRUE(r.ArticulosCreados.isEmpty());
        EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 1);
        EXPECT_EQ(LineasGuardadas(id), (QStringList{"Harina=0", "Sal=0"}));
        EXPECT_DOUBLE_EQ(movimiento("Harina"), 0);
        EXPECT_DOUBLE_EQ(movimiento("Sal"), salAntes);

        // The invoice's next save offers nothing.
        ASSERT_TRUE(factura->GuardarRegistro()) << factura->Errores.join(QLatin1Char('\n')).toStdString();
        AlAbrirse([](TFAltaMasivaArticulos &) {});
        EXPECT_TRUE(AltaArticulosDeFacturaGastos(&Parametros, *factura).Correcto);
        Procesar();
        EXPECT_FALSE(abierto);
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(DialogoAltaArticulos);
