// The stock-movement screens opened by name: a movement made through the
// pages a user works with (warehouses, a line from the picker of the origin,
// its quantity in the quantity dialog) moves its stock once and gives it
// back when deleted; the save's warehouse checks; the quantity dialog's
// answers; the printed movement; the list's warehouse filters and its
// footer, which sums the column it lists.
#include "PantallasDocumentosDePrueba.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorEjecucionModal.h"
#include "QorGMaestroDetalle.h"
#include "QorHArticulos.h"
#include "QorHMaestroDetalle.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorServiciosImpresos.h"
#include "QorPestanyaArticulos.h"
#include "uFInsertarLineas.h"
#include "uGMovimientoAlmacenes.h"
#include "uHMovimientoAlmacenes.h"
#include "uModificaCantidad.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QCheckBox>

#include <functional>

namespace {

class MovimientoAlmacenes : public PruebaPantallasDocumentos {
protected:
    // Each test starts from the same data. Stock control is switched on, there are two warehouses,
    // and one article has 10 units in Central and no stock row in Tienda. Every stock figure the
    // tests check is measured from there.
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        // If the base SetUp skipped or failed, the fixture inserts nothing and leaves Central,
        // Tienda and Articulo at -1.
        if (IsSkipped() || HasFatalFailure())
            return;
        ComoSuperUsuario();
        // Only the parameter's name is inserted, with no value. The stock checks below all run
        // with this row present.
        Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
        Central = Insertar("almacenes", {{"descripcion", "Central"}});
        Tienda = Insertar("almacenes", {{"descripcion", "Tienda"}});
        Articulo = Insertar("articulos", {{"codigo", "CAM"}, {"descripcion", "Camisa"}, {"referencia", 1},
                                          {"impbruto", "8,00"}, {"impuesto", "21,00"}});
        // Tienda gets no stock row, so Stock(Tienda) starts at 0 through the COALESCE. A 5-unit
        // move then reads 5 and 5, and deleting the move reads 10 and 0 again.
        Insertar("articulos_stock", {{"ref_articulo", Articulo}, {"ref_almacen", Central}, {"stock_dec", 10},
                                     {"almacen_descripcion", "Central"}});
        // The print test assigns a fresh services object and overwrites its MostrarMenu. The copy
        // taken here and restored in TearDown keeps that replacement out of later tests.
        serviciosGuardados_ = ServiciosImpresos();
        // The quantity dialog gets the text and answer the test says; other dialogs as the fixture does.
        AsignarRespondedorDialogos([this](QDialog &d) {
            // The quantity dialog counts its call and records the text it opened with, which is
            // the line's current quantity, such as "1,00". It then types CantidadTecleada and
            // clicks Aceptar or Salir, so the dialog's own handling of that button decides the
            // result.
            if (auto *cantidad = qobject_cast<TFModificaCantidad *>(&d)) {
                ++VecesCantidad;
                CantidadMostrada = cantidad->nueva_cantidad->text();
                cantidad->nueva_cantidad->setText(CantidadTecleada);
                (RespuestaCantidad == TFModificaCantidad::kAceptar ? cantidad->tbAceptar : cantidad->tbSalir)->click();
                return;
            }
            // Every other dialog's text is collected, and error dialogs are listed apart. A
            // question, recognised by "¿" (as in the delete confirmation), gets Respuesta.
            // Anything else is closed with Ok.
            const QString texto = TextoDe(d);
            Mensajes << texto;
            if (EsDialogoError(d))
                DialogosError << texto;
            d.done(texto.contains(QStringLiteral("¿")) ? Respuesta : int(QMessageBox::Ok));
        });
    }
    void TearDown() override
    {
        // This restores the services saved in SetUp before the base fixture tears down.
        ServiciosImpresos() = serviciosGuardados_;
        PruebaPantallasDocumentos::TearDown();
    }

    // This builds an INSERT from column/value pairs and picks the typed setter from the QVariant's
    // type. Int literals go in as integers, doubles as floats and QDate as dates. Everything else,
    // including char literals such as "8,00", goes in as strings. The tests use the returned value
    // as the new row's id.
    int Insertar(const char *tabla, std::initializer_list<std::pair<const char *, QVariant>> valores)
    {
        TQorQuery q(Conexion());
        for (const auto &[columna, valor] : valores) {
            const QString nombre = QString::fromLatin1(columna);
            if (valor.typeId() == QMetaType::Int)
                q.Campos.AddInteger(nombre, valor.toInt());
            else if (valor.typeId() == QMetaType::Double)
                q.Campos.AddFloat(nombre, valor.toDouble());
            else if (valor.typeId() == QMetaType::QDate)
                q.Campos.AddDate(nombre, valor.toDate());
            else
                q.Campos.AddString(nombre, valor.toString());
        }
        return q.EjecutaInsert(QString::fromLatin1(tabla));
    }

    double Stock(int almacen)
    {
        // This sums stock_dec for the fixture's article in one warehouse. COALESCE turns a
        // warehouse with no stock row into 0 instead of a null.
        return Valor(QStringLiteral("COALESCE(sum(stock_dec), 0) AS v FROM articulos_stock"
                                    " WHERE ref_articulo = :a AND ref_almacen = :b"),
                     {{QStringLiteral("a"), Articulo}, {QStringLiteral("b"), almacen}})
            .toDouble();
    }

    TFHMovimientoAlmacenes *AbrirLista()
    {
        // The list is opened by its registered name, as a menu would open it. EXPECT is used
        // rather than ASSERT, so each caller checks the returned pointer itself.
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHMovimientoAlmacenes")));
        return FrameVisible<TFHMovimientoAlmacenes>();
    }

    TFGMovimientoAlmacenes *NuevoMovimiento(TFHMovimientoAlmacenes *lista)
    {
        // The list's insert button opens a new movement page. Procesar runs the events that open
        // it before the visible page is fetched.
        lista->tbInsertarRegistro->click();
        Procesar();
        return FrameVisible<TFGMovimientoAlmacenes>();
    }

    static TFInsertarLineas *Picker(TFGMovimientoAlmacenes *pagina)
    {
        // The picker is found by object name among the page's children, and callers check it for
        // null.
        return pagina->findChild<TFInsertarLineas *>(QStringLiteral("FInsertarLineas"));
    }

    // "Buscar articulos", the article picked once, back to the header.
    void ElegirArticulo(TFGMovimientoAlmacenes *pagina)
    {
        pagina->tbBuscar->click();
        Procesar();
        TFInsertarLineas *picker = Picker(pagina);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->tbsArticulos->HArticulos);
        // Locate makes CAM the current row of the picker's article list, so InsertarArticulo adds
        // that article. On failure, the picker's last notification is printed.
        ASSERT_TRUE(picker->tbsArticulos->HArticulos->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("CAM")));
        ASSERT_TRUE(picker->InsertarArticulo(false)) << picker->UltimaNotificacion.toStdString();
        // This goes back to the header tab, where the tests then work the warehouse combos, the
        // lines panel and the save button.
        pagina->tbDatosMaestroDetalle->click();
        Procesar();
    }

    // The current line's quantity through the dialog.
    void CambiarCantidad(TFGMovimientoAlmacenes *pagina, const QString &texto, int respuesta = TFModificaCantidad::kAceptar)
    {
        // These are stored for the dialog responder, which reads them when the action below opens
        // the dialog.
        CantidadTecleada = texto;
        RespuestaCantidad = respuesta;
        // Row 0 is made current so the action works on the first line. Every movement built here
        // has a single line.
        pagina->PanelLineas->dbgLineas->setCurrentIndex(pagina->PanelLineas->dbgLineas->model()->index(0, 0));
        pagina->ModificarCantidad->trigger();
        Procesar();
    }

    static QString CantidadLinea(TFGMovimientoAlmacenes *pagina)
    {
        // This reads the first line of the in-memory master-detail data, not the grid. The text is
        // therefore the value that will be saved, formatted like "5,00".
        TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
        lineas->First();
        return lineas->FieldByName(QStringLiteral("cantidad")).AsString();
    }

    int Movimiento(const char *codigo, int origen, int destino, const char *bruto, double brutoDec, const char *neto,
                   double netoDec, int diasAtras = 1)
    {
        // Any warehouse other than Central is described as "Tienda".
        const auto descripcion = [this](int almacen) { return almacen == Central ? "Central" : "Tienda"; };
        // This inserts a finished movement straight into the table, without the screens, dated
        // diasAtras days back. Both the formatted amount and its _dec twin are stored. Company 2
        // is the same company the other tests use.
        return Insertar("movimientos_almacenes", {{"codigo", codigo},
                                                  {"ref_empresa", 2},
                                                  {"fecha", QDate::currentDate().addDays(-diasAtras)},
                                                  {"ref_almacen_origen", origen},
                                                  {"ref_almacen_destino", destino},
                                                  {"descripcion_almacen_origen", descripcion(origen)},
                                                  {"descripcion_almacen_destino", descripcion(destino)},
                                                  {"importe_bruto", bruto},
                                                  {"importe_bruto_dec", brutoDec},
                                                  {"importe_neto", neto},
                                                  {"importe_neto_dec", netoDec},
                                                  {"finalizado", 1}});
    }

    static QStringList Columna(TFHMovimientoAlmacenes *lista, const char *columna)
    {
        QStringList valores;
        // This reads the rows the list has loaded into its memory table, in load order. Callers
        // sort the result when order does not matter.
        TQorMemTable *t = lista->HFacturas->Registros;
        for (t->First(); !t->Eof(); t->Next())
            valores << t->FieldByName(QString::fromLatin1(columna)).AsString();
        return valores;
    }

    // Waits (events running) until the condition holds, at most 5 s.
    static bool Esperar(const std::function<bool()> &condicion)
    {
        // 100 rounds of 50 ms give the 5 s limit. The condition is checked once more after the
        // loop, so the result reflects the last wait.
        for (int i = 0; i < 100 && !condicion(); ++i)
            QTest::qWait(50);
        return condicion();
    }

    // This counts rows in the database itself, independent of what the list has loaded.
    int Movimientos() { return Valor(QStringLiteral("count(*) AS v FROM movimientos_almacenes")).toInt(); }

    static QString NotificacionDe(const QPointer<TFGMovimientoAlmacenes> &pagina)
    {
        // The QPointer becomes null once the page closes, for example after a successful save. A
        // failure message then gets an empty string instead of touching a deleted widget.
        return pagina ? Notificacion(pagina) : QString();
    }

    // These hold the ids inserted in SetUp. The value -1 is also what the tests pass to a combo
    // for "no warehouse", and what GetId returns after the filters are cleared.
    int Central = -1, Tienda = -1, Articulo = -1;
    QString CantidadTecleada, CantidadMostrada;
    // The defaults make the quantity dialog accept unless a test says otherwise.
    int RespuestaCantidad = TFModificaCantidad::kAceptar;
    // The quantity test expects 7 here: one opening per case, counting refused and Salir answers
    // too.
    int VecesCantidad = 0;
    TQorServiciosImpresos serviciosGuardados_;
};

// Made as a user would: 5 units from Central to Tienda. The save moves them
// once (saving it again unchanged moves nothing); deleting it from the list
// gives them back.
TEST_P(MovimientoAlmacenes, CincoUnidadesPasanDelOrigenAlDestinoUnaVezYVuelvenAlBorrarlo)
{
    QPointer<TFHMovimientoAlmacenes> lista = AbrirLista();
    ASSERT_TRUE(lista);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Mov. Almacenes"));
    QPointer<TFGMovimientoAlmacenes> pagina = NuevoMovimiento(lista);
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("Mov. Almacenes"));
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->tabText(0), QStringLiteral("Datos Movimiento  "));
    EXPECT_EQ(pagina->PestanyaCabecera->lbCodigo->text(), QStringLiteral("Nº Movimiento"));
    // The origin combo's first item is the placeholder shown before a warehouse is chosen.
    EXPECT_EQ(pagina->ref_almacen_origen->itemText(0), QStringLiteral("--SELECCIONAR--"));
    EXPECT_FALSE(pagina->PestanyaCabecera->cliente_nombre->isVisibleTo(pagina));
    EXPECT_FALSE(pagina->PestanyaCabecera->ref_empresa->isVisibleTo(pagina));
    // Lines come only through the picker, since the insert-line button is hidden.
    EXPECT_FALSE(pagina->PanelLineas->InsertarLinea->isVisible());

    ASSERT_TRUE(pagina->ref_almacen_origen->PosicionaEnRegistro(Central));
    ASSERT_TRUE(pagina->ref_almacen_destino->PosicionaEnRegistro(Tienda));
    ASSERT_NO_FATAL_FAILURE(ElegirArticulo(pagina));
    // The picker offered the origin only.
    TFInsertarLineas *picker = Picker(pagina);
    // The picker's warehouse combo holds exactly one entry, the chosen origin, so articles can
    // only be taken from the warehouse the stock leaves.
    ASSERT_EQ(picker->tbsArticulos->ref_almacen->count(), 1);
    EXPECT_EQ(picker->tbsArticulos->ref_almacen->GetId(), Central);
    // A line picked: the origin is fixed, the destination is not.
    EXPECT_FALSE(pagina->ref_almacen_origen->isEnabled());
    EXPECT_TRUE(pagina->ref_almacen_destino->isEnabled());

    // The quantity goes from the picker's 1,00 to 5. The gross amount is 5 × 8,00 (the article's
    // impbruto) = 40,00.
    CambiarCantidad(pagina, QStringLiteral("5"));
    EXPECT_EQ(CantidadMostrada, QStringLiteral("1,00"));
    EXPECT_EQ(CantidadLinea(pagina), QStringLiteral("5,00"));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("40,00"));

    pagina->tbAceptar->click();
    Procesar();
    // On failure, this prints the page's notification (empty if the page closed) and every dialog
    // text.
    ASSERT_EQ(Movimientos(), 1) << NotificacionDe(pagina).toStdString() << Mensajes.join('|').toStdString();
    // Central has 10 − 5 = 5 left and Tienda has 0 + 5 = 5.
    EXPECT_DOUBLE_EQ(Stock(Central), 5);
    EXPECT_DOUBLE_EQ(Stock(Tienda), 5);
    EXPECT_EQ(Valor(QStringLiteral("descripcion_almacen_origen AS v FROM movimientos_almacenes")), QStringLiteral("Central"));
    EXPECT_EQ(Valor(QStringLiteral("descripcion_almacen_destino AS v FROM movimientos_almacenes")), QStringLiteral("Tienda"));
    // The list already shows the new movement, with no manual reload.
    ASSERT_EQ(lista->HFacturas->Registros->RecordCount(), 1);

    // Opened again and saved unchanged: its warehouses are locked and nothing moves.
    lista->ModificarClick();
    Procesar();
    pagina = FrameVisible<TFGMovimientoAlmacenes>();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(pagina->ref_almacen_origen->GetId(), Central);
    EXPECT_EQ(pagina->ref_almacen_destino->GetId(), Tienda);
    EXPECT_FALSE(pagina->ref_almacen_origen->isEnabled());
    EXPECT_FALSE(pagina->ref_almacen_destino->isEnabled());
    // Saving unchanged must not repeat the move. Stock stays at 5 and 5 rather than going to 0 and
    // 10.
    pagina->tbAceptar->click();
    Procesar();
    EXPECT_DOUBLE_EQ(Stock(Central), 5);
    EXPECT_DOUBLE_EQ(Stock(Tienda), 5);

    // The delete asks for confirmation. The responder answers that "¿" question with Respuesta.
    lista->EliminarClick();
    Procesar();
    EXPECT_TRUE(Mensajes.contains(QStringLiteral("¿Desea eliminar el registro seleccionado?"))) << Mensajes.join('|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM movimientos_almacenes")), QStringLiteral("0"));
    // Deleting brings the stock back to the starting 10 and 0.
    EXPECT_DOUBLE_EQ(Stock(Central), 10);
    EXPECT_DOUBLE_EQ(Stock(Tienda), 0);
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('|').toStdString();
}

// The save's checks, in their order: each refusal is told, focuses its
// combo and stores nothing.
TEST_P(MovimientoAlmacenes, GuardarPideDosAlmacenesDistintos)
{
    TFHMovimientoAlmacenes *lista = AbrirLista();
    ASSERT_TRUE(lista);
    // The tab widget is shown so focus can be given, and focusWidget() can name the combo a
    // refusal focused.
    Pestanyas.show();
    QPointer<TFGMovimientoAlmacenes> pagina = NuevoMovimiento(lista);
    ASSERT_TRUE(pagina);
    // The picker wants the origin first, and the header stays.
    pagina->tbBuscar->click();
    Procesar();
    // The picker's own check has different wording from the save's ("indicar" vs "seleccionar"),
    // so each notice points to its source.
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe indicar un almacén de origen"));
    EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsCabeceraMaestroDetalle);

    struct Caso {
        int origen, destino;
        const char *mensaje;
        QWidget *foco;
    };
    // The cases follow the save's order of checks. With both warehouses missing, the origin
    // message wins. The destination is checked only once an origin is set. The equal-warehouse
    // check comes last.
    const Caso casos[] = {{-1, -1, "Debe seleccionar un almacén de origen", pagina->ref_almacen_origen},
                          {-1, Tienda, "Debe seleccionar un almacén de origen", pagina->ref_almacen_origen},
                          {Central, -1, "Debe seleccionar un almacén de destino", pagina->ref_almacen_destino},
                          {Tienda, Tienda, "El almacén de destino debe ser diferente al de origen", pagina->ref_almacen_destino}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje);
        pagina->ref_almacen_origen->PosicionaEnRegistro(c.origen);
        pagina->ref_almacen_destino->PosicionaEnRegistro(c.destino);
        pagina->tbAceptar->click();
        Procesar();
        // A refusal leaves the page open. A null here would mean the save closed it.
        ASSERT_TRUE(pagina);
        EXPECT_EQ(Notificacion(pagina), QString::fromUtf8(c.mensaje));
        EXPECT_EQ(Pestanyas.focusWidget(), c.foco);
        EXPECT_EQ(Movimientos(), 0);
    }
    // Refusals go to the page's notification strip, not to dialogs. An empty Mensajes shows that
    // no dialog opened.
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('|').toStdString();
}

// The quantity dialog: negative quantities refused (the line keeps its
// own), zero and blank stored as "0,00", thousands dots dropped, "Salir"
// changes nothing. Deleting the only line frees the origin again.
TEST_P(MovimientoAlmacenes, LaCantidadSeCambiaEnSuDialogoYNuncaEsNegativa)
{
    TFHMovimientoAlmacenes *lista = AbrirLista();
    ASSERT_TRUE(lista);
    QPointer<TFGMovimientoAlmacenes> pagina = NuevoMovimiento(lista);
    ASSERT_TRUE(pagina);
    pagina->ref_almacen_origen->PosicionaEnRegistro(Central);
    ASSERT_NO_FATAL_FAILURE(ElegirArticulo(pagina));
    // The picker adds the article with quantity 1.
    ASSERT_EQ(CantidadLinea(pagina), QStringLiteral("1,00"));

    struct Caso {
        const char *tecleado;
        int respuesta;
        const char *cantidad;
        const char *aviso;
    };
    // The cases run in order, each from the line the previous one left. "-0,50" and "-3" are
    // refused, so the line keeps 1,00. "2,5" becomes 2,50. "9" with Salir leaves 2,50. "0" stores
    // 0,00. "1.234,5" drops the thousands dot and is shown as 1.234,50. Blank stores 0,00.
    const Caso casos[] = {{"-0,50", TFModificaCantidad::kAceptar, "1,00", "No puede introducir cantidades negativas"},
                          {"-3", TFModificaCantidad::kAceptar, "1,00", "No puede introducir cantidades negativas"},
                          {"2,5", TFModificaCantidad::kAceptar, "2,50", ""},
                          {"9", TFModificaCantidad::kSalir, "2,50", ""},
                          {"0", TFModificaCantidad::kAceptar, "0,00", ""},
                          {"1.234,5", TFModificaCantidad::kAceptar, "1.234,50", ""},
                          {"", TFModificaCantidad::kAceptar, "0,00", ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        // The strip is cleared before each case, so an earlier warning cannot meet a case that
        // expects an empty notice.
        pagina->findChild<TQorTiraNotificacion *>(QStringLiteral("lbErrores"))->clear();
        CambiarCantidad(pagina, QString::fromUtf8(c.tecleado), c.respuesta);
        EXPECT_EQ(CantidadLinea(pagina), QString::fromUtf8(c.cantidad));
        EXPECT_EQ(Notificacion(pagina), QString::fromUtf8(c.aviso));
    }
    EXPECT_EQ(VecesCantidad, 7);

    // A double click opens it too; typing into the grid changes nothing.
    CantidadTecleada = QStringLiteral("3");
    emit pagina->PanelLineas->dbgLineas->doubleClicked(pagina->PanelLineas->dbgLineas->model()->index(0, 0));
    Procesar();
    EXPECT_EQ(CantidadLinea(pagina), QStringLiteral("3,00"));
    pagina->PanelLineas->dbgLineas->setFocus();
    // A key typed into the grid must not edit the quantity, which stays 3,00.
    QTest::keyClicks(pagina->PanelLineas->dbgLineas, QStringLiteral("7"));
    Procesar();
    EXPECT_EQ(CantidadLinea(pagina), QStringLiteral("3,00"));

    // The origin stays locked while the movement has a line.
    EXPECT_FALSE(pagina->ref_almacen_origen->isEnabled());
    pagina->PanelLineas->EliminarLinea->trigger();
    Procesar();
    EXPECT_TRUE(pagina->GMaestroDetalle->Datos().Lineas->IsEmpty());
    EXPECT_TRUE(pagina->ref_almacen_origen->isEnabled());
}

// A company that counts quantities with three decimals: the quantity typed
// in the dialog, and one more from the picker, keep them, that is what
// moves, and what comes back when the movement is deleted.
TEST_P(MovimientoAlmacenes, LaCantidadLlevaLosDecimalesDeLaEmpresa)
{
    // This must run before the list opens. The company's quantities then keep three decimals.
    Ejecutar("UPDATE empresas SET decimales_cantidad = 3 WHERE id = 2");
    TFHMovimientoAlmacenes *lista = AbrirLista();
    ASSERT_TRUE(lista);
    QPointer<TFGMovimientoAlmacenes> pagina = NuevoMovimiento(lista);
    ASSERT_TRUE(pagina);
    ASSERT_TRUE(pagina->ref_almacen_origen->PosicionaEnRegistro(Central));
    ASSERT_TRUE(pagina->ref_almacen_destino->PosicionaEnRegistro(Tienda));
    ASSERT_NO_FATAL_FAILURE(ElegirArticulo(pagina));
    // "2,125" is kept as typed instead of being rounded to two decimals.
    CambiarCantidad(pagina, QStringLiteral("2,125"));
    EXPECT_EQ(CantidadLinea(pagina), QStringLiteral("2,125"));
    ASSERT_NO_FATAL_FAILURE(ElegirArticulo(pagina));   // the same article: one more on its line
    EXPECT_EQ(CantidadLinea(pagina), QStringLiteral("3,125"));
    // The gross amount is 3,125 × 8,00 = 25,00.
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("25,00"));

    pagina->tbAceptar->click();
    Procesar();
    ASSERT_EQ(Movimientos(), 1) << NotificacionDe(pagina).toStdString() << Mensajes.join('|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("cantidad AS v FROM movimientos_almacenes_lineas")), QStringLiteral("3,125"));
    // The stock is 10 − 3,125 = 6,875 in Central and 3,125 in Tienda. Both are exact in binary, so
    // a plain EXPECT_EQ on the doubles holds.
    EXPECT_EQ(StockEn(Articulo, Central), 6.875);
    EXPECT_EQ(StockEn(Articulo, Tienda), 3.125);

    // Deleted, it gives back exactly what it moved.
    lista->EliminarClick();
    Procesar();
    EXPECT_EQ(Movimientos(), 0);
    EXPECT_EQ(StockEn(Articulo, Central), 10);
    EXPECT_EQ(StockEn(Articulo, Tienda), 0);
}

// "Imprimir" prints the movement with its own template: warehouses, lines.
TEST_P(MovimientoAlmacenes, ImprimeElMovimientoConSuPlantilla)
{
    // The movement's template is copied into the listings folder under its own file name, where
    // the print looks for it.
    Parametros.Rutas.Listados = Carpeta() + QStringLiteral("/listados/");
    QDir().mkpath(Parametros.Rutas.Listados);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/movimiento_almacen.xml"),
                            Parametros.Rutas.Listados + QStringLiteral("movimiento_almacen.xml")));
    const QString salida = Carpeta() + QStringLiteral("/salida");
    QDir().mkpath(salida);
    // Fresh, registered services are used. MostrarMenu then stands in for the print menu: it
    // records each print type and asks for a PDF saved into salida.
    ServiciosImpresos() = TQorServiciosImpresos();
    RegistrarServiciosImpresos();
    QList<TQorTipoImpreso> tipos;
    ServiciosImpresos().MostrarMenu = [&](TQorImpresos &m) {
        tipos << m.TTipoImpreso;
        m.TAccion = TQorAccionImpreso::wvAI_Guardar;
        m.TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_PDF;
        m.SRutaDestinoFicheros = salida;
        return true;
    };

    TFHMovimientoAlmacenes *lista = AbrirLista();
    ASSERT_TRUE(lista);
    QPointer<TFGMovimientoAlmacenes> pagina = NuevoMovimiento(lista);
    ASSERT_TRUE(pagina);
    pagina->ref_almacen_origen->PosicionaEnRegistro(Central);
    pagina->ref_almacen_destino->PosicionaEnRegistro(Tienda);
    pagina->PestanyaCabecera->descripcion_cabecera->setPlainText(QStringLiteral("Reposición de la tienda"));
    ASSERT_NO_FATAL_FAILURE(ElegirArticulo(pagina));
    CambiarCantidad(pagina, QStringLiteral("5"));
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_EQ(Movimientos(), 1) << NotificacionDe(pagina).toStdString();
    const QString codigo = Valor(QStringLiteral("codigo AS v FROM movimientos_almacenes"));

    lista->ModificarClick();
    Procesar();
    pagina = FrameVisible<TFGMovimientoAlmacenes>();
    ASSERT_TRUE(pagina);
    pagina->tbImprimir->click();
    Procesar();
    // Exactly one print request, of the movement type.
    ASSERT_EQ(tipos, QList<TQorTipoImpreso>{TQorTipoImpreso::wvTI_Movimiento_Almacenes});
    const QStringList pdfs = QDir(salida).entryList({QStringLiteral("*.PDF"), QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1) << Mensajes.join('|').toStdString();
    // pdftotext turns the PDF into text written to standard output ("-"), so the test needs that
    // tool installed.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {salida + QLatin1Char('/') + pdfs[0], QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The expected text covers the title, both warehouses, the movement's code, the line's article
    // and quantity, and the header description typed above.
    for (const QString &esperado : {QStringLiteral("MOVIMIENTO DE ALMACÉN"), QStringLiteral("Almacén de origen: Central"),
                                    QStringLiteral("Almacén de destino: Tienda"), codigo, QStringLiteral("CAM"),
                                    QStringLiteral("Camisa"), QStringLiteral("5,00"), QStringLiteral("Reposición de la tienda")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('|').toStdString();

    // The list prints the marked (else the current) movement the same way.
    tipos.clear();
    pagina->tbSalir->click();
    Procesar();
    lista->tbImprimeMovimiento->click();
    Procesar();
    EXPECT_EQ(tipos, QList<TQorTipoImpreso>{TQorTipoImpreso::wvTI_Movimiento_Almacenes});
}

// The list: its columns, no company or customer filter, the warehouse
// filters on the loaded rows, and the footer "Total Movimientos" equal to
// the sum of the "Valor Movimiento" column shown, filtered or not.
TEST_P(MovimientoAlmacenes, LaListaFiltraPorAlmacenYSuPieSumaLaColumnaDelValor)
{
    // The gross amounts add up to 10 + 20 + 1.000,50 = 1.030,50. The net amounts differ from the
    // gross ones, so the footer checks below show it sums the gross column.
    Movimiento("M1", Central, Tienda, "10,00", 10, "12,10", 12.1);
    Movimiento("M2", Tienda, Central, "20,00", 20, "24,20", 24.2);
    Movimiento("M3", Central, Tienda, "1.000,50", 1000.5, "1.210,61", 1210.61);
    TFHMovimientoAlmacenes *lista = AbrirLista();
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de movimientos entre almacenes"));
    EXPECT_EQ(TitulosVisibles(lista->dbgRegistros),
              (QStringList{"Sel.", "Fecha", "Código", "Origen", "Destino", "Valor Movimiento"}));
    {
        // The value column shows its whole title.
        QHeaderView *cabecera = lista->dbgRegistros->horizontalHeader();
        // The importe_bruto column is the one headed "Valor Movimiento". Its section must be wider
        // than that title's text.
        const int valor = lista->HFacturas->Registros->IndiceColumna(QStringLiteral("importe_bruto"));
        EXPECT_GT(cabecera->sectionSize(valor), cabecera->fontMetrics().horizontalAdvance(QStringLiteral("Valor Movimiento")));
    }
    EXPECT_FALSE(lista->ref_empresa->isVisibleTo(lista));
    EXPECT_FALSE(lista->cliente_nombre->isVisibleTo(lista));
    // Only the net total box is shown, and it is labelled "Total Movimientos".
    EXPECT_FALSE(lista->edTotalImporteBruto->isVisibleTo(lista));
    EXPECT_EQ(lista->findChild<QLabel *>(QStringLiteral("lbTotalImporteNeto"))->text(), QStringLiteral("Total Movimientos"));
    EXPECT_EQ(lista->ref_almacen_origen->itemText(0), QStringLiteral("-TODOS-"));
    EXPECT_TRUE(lista->fecha->isChecked());
    for (QAction *a : {lista->acGestionPagos, lista->acImprimirTicket})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();

    struct Caso {
        int origen, destino;
        QStringList codigos;
    };
    // Origin Central matches M1 and M3. Destination Central matches M2. Tienda to Tienda matches
    // nothing, so the footer must be FormatearNumero(2, 0).
    const Caso casos[] = {{-1, -1, {"M1", "M2", "M3"}},
                          {Central, -1, {"M1", "M3"}},
                          {-1, Central, {"M2"}},
                          {Tienda, Tienda, {}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigos.join(',').toStdString());
        lista->ref_almacen_origen->PosicionaEnRegistro(c.origen);
        lista->ref_almacen_destino->PosicionaEnRegistro(c.destino);
        // Changing a combo reloads the list while events run. The loop waits until the row count
        // matches before reading the rows.
        EXPECT_TRUE(Esperar([&] { return lista->edTotalRegistros->text() == QString::number(c.codigos.size()); }));
        QStringList codigos = Columna(lista, "codigo");
        codigos.sort();
        EXPECT_EQ(codigos, c.codigos);
        // This parses the shown column back into numbers. For origin Central: 10,00 + 1.000,50 =
        // 1.010,50, which the footer must show.
        double suma = 0;
        for (const QString &valor : Columna(lista, "importe_bruto"))
            suma += TextoANumero(valor);
        EXPECT_EQ(lista->edTotalImporteNeto->text(), FormatearNumero(2, suma));
        EXPECT_EQ(lista->edTotalRegistros->text(), QString::number(c.codigos.size()));
    }

    // "Quitar filtros" puts both warehouses back to "-TODOS-".
    lista->tbQuitarFiltros->click();
    EXPECT_TRUE(Esperar([&] { return lista->edTotalRegistros->text() == QStringLiteral("3"); }));
    EXPECT_EQ(lista->ref_almacen_origen->GetId(), -1);
    EXPECT_EQ(lista->ref_almacen_destino->GetId(), -1);
    EXPECT_EQ(Columna(lista, "codigo").size(), 3);
    // With no filter, the footer is the full 1.030,50.
    EXPECT_EQ(lista->edTotalImporteNeto->text(), QStringLiteral("1.030,50"));
}

// A movement another station has open is shown read-only: the lines' menu
// takes no change, the movement's own "Modificar cantidad" item included.
TEST_P(MovimientoAlmacenes, AbiertoEnOtroPuestoNingunaOpcionDeLasLineasLoCambia)
{
    // The movement is inserted with zero amounts and no lines.
    const int id = Movimiento("M-1", Central, Tienda, "0,00", 0, "0,00", 0);
    // This second connection stands for another station: user 1, company 2, the same driver.
    std::unique_ptr<TQorConnection> conexion(NuevaConexion());
    conexion->Open();
    TQorParametros otroPuesto;
    otroPuesto.Conexion = conexion.get();
    otroPuesto.DatosDB.Driver = Parametros.DatosDB.Driver;
    otroPuesto.idUsuario = 1;
    otroPuesto.idEmpresa = 2;
    // This object loads the movement on the other connection. It stays in scope until the test
    // ends, so the movement is open there while the page below loads it.
    TQorGMaestroDetalle abierto(nullptr, &otroPuesto, TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes);
    abierto.CargarRegistro(id);
    ASSERT_EQ(abierto.IId.IValor, id);

    QPointer<TFHMovimientoAlmacenes> lista = AbrirLista();
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->HFacturas->Registros->RecordCount(), 1);
    lista->ModificarClick();
    Procesar();
    QPointer<TFGMovimientoAlmacenes> pagina = FrameVisible<TFGMovimientoAlmacenes>();
    ASSERT_TRUE(pagina);
    ASSERT_EQ(pagina->GMaestroDetalle->IId.IValor, id);
    // The page loads the same movement but read-only.
    ASSERT_TRUE(pagina->SoloLectura());
    const QList<QAction *> opciones = pagina->PanelLineas->popLineas->actions();
    ASSERT_TRUE(opciones.contains(pagina->ModificarCantidad));
    // Every item of the lines' popup menu is disabled, including the movement's own
    // ModificarCantidad.
    for (QAction *opcion : opciones)
        EXPECT_FALSE(opcion->isEnabled()) << opcion->objectName().toStdString();
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(MovimientoAlmacenes);
