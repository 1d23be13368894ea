// The article page, driven through the launcher as a user: an article made
// with a picture, a supplier, stock in two warehouses and two tariffs, saved
// and opened again; its refusals; the price rule; the clipboard's lines; a
// stock row changed in place; the tabs' row editors locking the page while a
// row changes; and the article published to a stand-in shop.
#include "CruceDeBloqueos.h"
#include "CorteAlConfirmarDePrueba.h"
#include "EntradaFechaDePrueba.h"
#include "PantallasArticulosDePrueba.h"
#include "QorComboBox.h"
#include "QorGArticulo.h"
#include "QorImageListBox.h"
#include "QorMemTable.h"
#include "QorPestanyaImagenesArticulo.h"
#include "QorPestanyaProveedoresArticulo.h"
#include "QorPestanyaStockArticulo.h"
#include "QorPestanyaTarifasArticulo.h"
#include "QorReintentoTransaccion.h"
#include "TiendaVendaliaDePrueba.h"
#include "uFGArticulos.h"
#include "uMuestraFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

class PaginaArticulo : public PruebaPantallasArticulos {
protected:
    void SetUp() override
    {
        // The base fixture sets up first; if it skipped or failed fatally, the four ids below stay
        // at 0 and no lookup runs.
        PruebaPantallasArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each id is what Fila gives for that description in that table. The tests pass these ids
        // to PosicionaEnRegistro on the warehouse and tariff combos, and into their SQL.
        central = Fila(QStringLiteral("almacenes"), QStringLiteral("descripcion"), QStringLiteral("CENTRAL"));
        tienda = Fila(QStringLiteral("almacenes"), QStringLiteral("descripcion"), QStringLiteral("TIENDA"));
        pvp = Fila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("PVP"));
        mayorista = Fila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
    }

    // Opens "FGArticulos" with IdRegistro set to id (the default -1 is how the tests start a new
    // article). AnotarDevuelto makes the record the page returns on save land in Devuelto. The
    // result is whatever TFGArticulos frame is visible, possibly null, so callers hold it in a
    // QPointer and assert on it.
    TFGArticulos *Abrir(int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        // This is EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void, and this helper returns the frame.
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGArticulos"), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<TFGArticulos>();
    }
    // Adds one row to vendalia with the shop's URL and credentials. After that, saving an article
    // with web_sync checked sends it to that URL, as the first test checks against the shop's
    // received lists.
    void ConfigurarTienda(const QString &url)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("url"), url);
        q.Campos.AddString(QStringLiteral("usuario"), QStringLiteral("tienda"));
        q.Campos.AddString(QStringLiteral("password"), QStringLiteral("s3cr3t"));
        q.EjecutaInsert(QStringLiteral("vendalia"));
    }
    // Picks the warehouse in the stock editor, types the quantity and inserts it as a new row;
    // false is the call for a new row, while the tests pass true after CargarEnEditor to replace a
    // loaded one. A failed ASSERT here only returns from this helper, so the calling test goes on.
    static void Stock(TFGArticulos *p, int almacen, const QString &cantidad)
    {
        ASSERT_TRUE(p->PestanyaStock->ref_almacen->PosicionaEnRegistro(almacen));
        p->PestanyaStock->stock->setText(cantidad);
        p->PestanyaStock->InsertarClick(false);
    }
    // Recalcular runs before the insert so the tariff's tax and net are derived from the typed
    // base. For example, base 90 at 21 % is stored with a net of 108,90, which the first test
    // reads back from articulos_tarifas.
    static void Tarifa(TFGArticulos *p, int tarifa, const QString &base)
    {
        ASSERT_TRUE(p->PestanyaTarifas->ref_tarifa->PosicionaEnRegistro(tarifa));
        p->PestanyaTarifas->impbruto_tarifa->setText(base);
        p->PestanyaTarifas->Recalcular();
        p->PestanyaTarifas->InsertarClick(false);
    }

    // All four ids are 0 until SetUp fills them.
    int central = 0, tienda = 0, pvp = 0, mayorista = 0;
};

// A new article goes through every tab, is saved (which publishes it), is opened again and
// compared, has a stock row edited in place, and is then withdrawn from the shop.
TEST_P(PaginaArticulo, UnArticuloCompletoSeGuardaYSeVuelveAAbrirIgual)
{
    // These switches make the page show the reference field, the stock tab and the tariff tab that
    // the rest of this test fills.
    for (const char *s : {"version_quorvel", "control_de_stock_en_articulos", "tarifas_en_articulos"})
        Interruptor(QLatin1String(s));
    // A shop service run by the test; its WSDL URL goes into vendalia so the saves below reach it.
    TTiendaVendaliaDePrueba tiendaOnline;
    ASSERT_TRUE(tiendaOnline.Iniciada());
    ConfigurarTienda(tiendaOnline.UrlWsdl());
    // The picture is 1600×1000, larger than the 800×800 limit the shop's copy is checked against
    // further down, so the upload must shrink it.
    const QString foto = Imagen(QStringLiteral("taladro.jpg"), 1600, 1000);

    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(Pestanyas.tabText(0).trimmed(), QStringLiteral("G. Artículos"));
    EXPECT_EQ(p->lbRef_TipoPorcen->text(), QStringLiteral("% IVA"));
    // A new article starts on the 21 % rate, which the price checks below rely on.
    EXPECT_EQ(p->ref_tipoporcen->GetTexto(), QStringLiteral("21,00"));   // the default rate
    EXPECT_TRUE(p->referencia->isVisibleTo(p));
    EXPECT_FALSE(p->codigo->isVisibleTo(p));
    EXPECT_EQ(p->avdpcBase->currentWidget(), p->PestanyaImagenes);

    p->referencia->setText(QStringLiteral("1042"));
    p->descripcion->setText(QStringLiteral("Taladro percutor"));
    p->descripcion_larga->setText(QStringLiteral("Taladro percutor de 800 W"));
    p->web_sync->setChecked(true);
    // Only the net is typed here; RecalcularPrecios works back to the base and tax: 121 / 1,21 =
    // 100,00 base and 21,00 tax.
    p->impneto->setText(QStringLiteral("121"));
    p->RecalcularPrecios();
    EXPECT_EQ(p->impbruto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(p->impiva->text(), QStringLiteral("21,00"));

    // Replacing ElegirImagenes means no file dialog opens; the insert takes this one picture as if
    // the user had chosen it.
    p->PestanyaImagenes->ElegirImagenes = [foto] { return QStringList{foto}; };
    p->PestanyaImagenes->InsertarImagenClick();
    EXPECT_EQ(p->PestanyaImagenes->ASILBArticulos->count(), 1);
    EXPECT_FALSE(p->imgPrincipal->pixmap().isNull());   // the first picture is the main one at once

    p->PestanyaProveedores->nombre->setText(QStringLiteral("Taller Ruiz"));
    p->PestanyaProveedores->codigo_proveedor->setText(QStringLiteral("TR-9"));
    p->PestanyaProveedores->codigo_compra->setText(QStringLiteral("F-17"));
    p->PestanyaProveedores->impbase_proveedor->setText(QStringLiteral("45"));
    // Once the supplier row is inserted, its price of 45 becomes the article's cost and the
    // supplier editor is emptied, which the two checks after the insert confirm.
    p->PestanyaProveedores->Recalcular(true);
    p->PestanyaProveedores->InsertarClick(false);
    EXPECT_EQ(p->impcoste->text(), QStringLiteral("45,00"));   // the purchase price becomes the cost
    EXPECT_EQ(p->PestanyaProveedores->nombre->text(), QString());

    Stock(p, central, QStringLiteral("5"));
    Stock(p, tienda, QStringLiteral("3"));
    // The stock total is the sum of the rows: 5 in CENTRAL plus 3 in TIENDA gives 8,00.
    EXPECT_EQ(p->PestanyaStock->cantidad_stock->text(), QStringLiteral("8,00"));
    Tarifa(p, pvp, QStringLiteral("90"));
    Tarifa(p, mayorista, QStringLiteral("80"));
    EXPECT_EQ(p->GArticulo->Tarifas->RecordCount(), 2);

    const QStringList portapapeles = p->TextoPortapapeles().split(QLatin1Char('\n'));
    ASSERT_EQ(portapapeles.size(), 7);
    EXPECT_EQ(portapapeles[0], QStringLiteral("Referencia: 1042"));
    EXPECT_EQ(portapapeles[1], QStringLiteral("Proveedor:  Taller Ruiz"));
    EXPECT_EQ(portapapeles[2], QStringLiteral("Fra:        F-17"));
    EXPECT_EQ(portapapeles[5], QStringLiteral("CODIGO:     45,00"));
    EXPECT_EQ(portapapeles[6], QStringLiteral("PVP:        121,00"));

    // Procesar runs the events queued by the save so that the close and the returned record have
    // happened before the checks.
    p->tbAceptarClick();
    Procesar();
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    // After a save the page is either freed or hidden; both count as closed.
    EXPECT_TRUE(p.isNull() || p->isHidden());

    // The shop got the article and its picture.
    ASSERT_EQ(tiendaOnline.Articulos().size(), 1);
    // The shop is sent the name "ARTICULO " plus the reference, not the typed description. Its
    // prices use a decimal point, the base has six decimals, and Publicar is 1 because web_sync
    // was checked.
    const TWsArticulo enviado = tiendaOnline.Articulos().first();
    EXPECT_EQ(enviado.Referencia, QStringLiteral("1042"));
    EXPECT_EQ(enviado.Descripciones.first().Nombre, QStringLiteral("ARTICULO 1042"));
    EXPECT_EQ(enviado.PrecioNeto, QStringLiteral("121.00"));
    EXPECT_EQ(enviado.PrecioBruto, QStringLiteral("100.000000"));
    EXPECT_EQ(enviado.PorcenImpuesto, QStringLiteral("21.00"));
    EXPECT_EQ(enviado.Publicar, 1);
    ASSERT_EQ(tiendaOnline.Enviadas().size(), 1);
    QImage recibida;
    // The picture travels as base64; decoding it proves it is a loadable image, and its size is
    // checked against 800×800.
    ASSERT_TRUE(recibida.loadFromData(QByteArray::fromBase64(tiendaOnline.Enviadas().first().Imagen.toLatin1())));
    EXPECT_LE(recibida.width(), 800);
    EXPECT_LE(recibida.height(), 800);

    // Opened again: the same article.
    QPointer<TFGArticulos> otra = Abrir(id);
    // The same article is reopened by the id the save returned, and every field and tab is
    // compared with what was typed.
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->referencia->text(), QStringLiteral("1042"));
    EXPECT_EQ(otra->descripcion->text(), QStringLiteral("Taladro percutor"));
    EXPECT_EQ(otra->descripcion_larga->text(), QStringLiteral("Taladro percutor de 800 W"));
    EXPECT_EQ(otra->impbruto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(otra->impneto->text(), QStringLiteral("121,00"));
    EXPECT_EQ(otra->impcoste->text(), QStringLiteral("45,00"));
    EXPECT_TRUE(otra->web_sync->isChecked());
    EXPECT_EQ(otra->PestanyaImagenes->ASILBArticulos->count(), 1);
    EXPECT_EQ(otra->PestanyaImagenes->ASILBArticulos->item(0)->text(), QStringLiteral("taladro.jpg"));
    EXPECT_EQ(otra->GArticulo->Proveedores->RecordCount(), 1);
    EXPECT_EQ(otra->GArticulo->Stock->RecordCount(), 2);
    EXPECT_EQ(otra->GArticulo->Tarifas->RecordCount(), 2);
    EXPECT_EQ(otra->PestanyaStock->cantidad_stock->text(), QStringLiteral("8,00"));
    // Base 90 at 21 % was stored as a net of 108,90 in the PVP tariff row.
    EXPECT_EQ(Valor(QStringLiteral("SELECT impneto_tarifa FROM articulos_tarifas WHERE ref_tarifa = %1").arg(pvp)),
              QStringLiteral("108,90"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT nombre FROM articulos_proveedores WHERE ref_articulo = %1").arg(id)),
              QStringLiteral("Taller Ruiz"));

    // A stock row changes in place.
    otra->avdpcBase->setCurrentWidget(otra->PestanyaStock);
    // The CENTRAL row is made current and loaded into the editor, which locks Aceptar; switching
    // to the images tab is then refused, so the stock tab stays current.
    ASSERT_TRUE(otra->GArticulo->Stock->Locate(QStringLiteral("ref_almacen"), central));
    otra->PestanyaStock->CargarEnEditor();
    EXPECT_FALSE(otra->tbAceptar->isEnabled());
    otra->avdpcBase->setCurrentWidget(otra->PestanyaImagenes);   // refused while a row is being changed
    EXPECT_EQ(otra->avdpcBase->currentWidget(), otra->PestanyaStock);
    otra->PestanyaStock->stock->setText(QStringLiteral("7"));
    // true replaces the loaded row rather than adding one: there are still two rows, and the total
    // becomes 7 + 3 = 10,00.
    otra->PestanyaStock->InsertarClick(true);
    EXPECT_TRUE(otra->tbAceptar->isEnabled());
    EXPECT_EQ(otra->GArticulo->Stock->RecordCount(), 2);
    EXPECT_EQ(otra->PestanyaStock->cantidad_stock->text(), QStringLiteral("10,00"));

    // Withdrawn from the shop: its pictures are deleted there.
    otra->web_sync->setChecked(false);
    // Saving with web_sync off sends the article a second time with Publicar 0, and deletes its
    // one picture in the shop by name.
    otra->tbAceptarClick();
    Procesar();
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock WHERE ref_articulo = %1 AND ref_almacen = %2")
                        .arg(id)
                        .arg(central)),
              QStringLiteral("7,00"));
    // The shop's list now holds both sends, the published one and the withdrawn one.
    ASSERT_EQ(tiendaOnline.Articulos().size(), 2);
    EXPECT_EQ(tiendaOnline.Articulos().last().Publicar, 0);
    ASSERT_EQ(tiendaOnline.Borradas().size(), 1);
    EXPECT_EQ(tiendaOnline.Borradas().first().NombreImagen, QStringLiteral("taladro.jpg"));
}

// Each save refusal appears as a notice on the page, one at a time in the order of the checks;
// nothing is stored.
TEST_P(PaginaArticulo, SinDescripcionOSinImpuestoNoSeGuarda)
{
    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    // The description is checked first, so an empty page is refused for it before the tax is
    // looked at.
    p->tbAceptarClick();
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe indicar una descripción"));
    p->descripcion->setText(QStringLiteral("Brida"));
    // Positioning on -1 leaves the combo with no tax, which is refused next.
    p->ref_tipoporcen->PosicionaEnRegistro(-1);
    p->tbAceptarClick();
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe indicar un impuesto a aplicar"));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 0);
    // The tab editors refuse too.
    p->PestanyaStock->InsertarClick(false);
    // Each tab editor refuses an insert with its own notice when its key combo or name is empty.
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe de seleccionar un almacén"));
    p->PestanyaTarifas->InsertarClick(false);
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe de seleccionar una tarifa"));
    p->PestanyaProveedores->InsertarClick(false);
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe indicar un proveedor"));
    // Removing a picture when there is none produces no message at all.
    p->PestanyaImagenes->EliminarImagenClick();   // no pictures: nothing
    EXPECT_TRUE(Mensajes.isEmpty());
}

// Whichever amount was typed last decides the others, and a change of rate recomputes the tax and
// net from the base.
TEST_P(PaginaArticulo, LaTarifaYElTipoSiguenLaReglaDelUltimoImporte)
{
    Interruptor(QStringLiteral("tarifas_en_articulos"));
    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    // A base of 50 at 21 % gives a net of 50 × 1,21 = 60,50.
    p->impbruto->setText(QStringLiteral("50"));
    p->RecalcularPrecios();
    EXPECT_EQ(p->impneto->text(), QStringLiteral("60,50"));
    p->impneto->setText(QStringLiteral("121"));
    p->RecalcularPrecios();
    EXPECT_EQ(p->impbruto->text(), QStringLiteral("100,00"));
    // Another rate: the tax and net follow the base.
    ASSERT_TRUE(p->ref_tipoporcen->PosicionaEnRegistro(2));
    EXPECT_EQ(p->impuesto->text(), QStringLiteral("10,00"));
    EXPECT_EQ(p->impiva->text(), QStringLiteral("10,00"));
    EXPECT_EQ(p->impneto->text(), QStringLiteral("110,00"));
    // The tariff editor: a net gives its base at the article's rate.
    p->PestanyaTarifas->impneto_tarifa->setText(QStringLiteral("55"));
    p->PestanyaTarifas->Recalcular();
    EXPECT_EQ(p->PestanyaTarifas->impbruto_tarifa->text(), QStringLiteral("50,00"));
    EXPECT_EQ(p->PestanyaTarifas->impiva_tarifa->text(), QStringLiteral("5,00"));
}

// The three row editors share one shape: a row loaded locks the page's
// buttons, the grid, the row's keys and the other tabs; cancelling (asked
// and answered yes) empties the editor and unlocks them all.
TEST_P(PaginaArticulo, CadaEditorDeLineasBloqueaLaPaginaMientrasCambiaUnaFilaYCancelarLaSuelta)
{
    // All three switches are on so that the stock and tariff tabs take part beside the suppliers'
    // tab.
    for (const char *s : {"version_quorvel", "control_de_stock_en_articulos", "tarifas_en_articulos"})
        Interruptor(QLatin1String(s));
    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    TQorPestanyaProveedoresArticulo *proveedores = p->PestanyaProveedores;
    TQorPestanyaStockArticulo *stock = p->PestanyaStock;
    TQorPestanyaTarifasArticulo *tarifas = p->PestanyaTarifas;
    // Each tab gets one row so that CargarEnEditor has something to load.
    proveedores->nombre->setText(QStringLiteral("Taller Ruiz"));
    proveedores->InsertarClick(false);
    Stock(p, central, QStringLiteral("5"));
    Tarifa(p, pvp, QStringLiteral("90"));
    // An empty notice confirms none of the three inserts above was refused.
    ASSERT_TRUE(Notificacion(p).isEmpty()) << Notificacion(p).toStdString();

    // Each case names the tab's buttons and grid by object name for findChild, lists the key
    // widgets that must be disabled, and gives one field with its text after a load and after a
    // cancel.
    struct Caso {
        const char *nombre;
        TQorEditorLineasArticulo *editor;
        const char *insertar, *modificar, *rejilla;
        QList<QWidget *> claves;
        QLineEdit *campo;   // filled by the row loaded, emptied by the cancel
        QString cargado, vacio;
    };
    // Cancelling empties the supplier name to an empty string, but resets the stock quantity and
    // the tariff base to "0,00".
    const QList<Caso> casos{
        {"proveedores", proveedores, "btnInsertarProveedor", "btnModificarProveedor", "dbgProveedores",
         {proveedores->ref_proveedor}, proveedores->nombre, QStringLiteral("Taller Ruiz"), QString()},
        {"stock", stock, "btnInsertarStock", "btnModificarStock", "dbgStock",
         {stock->ref_almacen, stock->ref_talla, stock->ref_color}, stock->stock, QStringLiteral("5,00"),
         QStringLiteral("0,00")},
        {"tarifas", tarifas, "btnInsertarTarifa", "btnModificarTarifa", "dbgTarifas", {tarifas->ref_tarifa},
         tarifas->impbruto_tarifa, QStringLiteral("90,00"), QStringLiteral("0,00")},
    };
    // SCOPED_TRACE puts the tab's name into any failure raised in this pass.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto *insertar = c.editor->findChild<QPushButton *>(QLatin1String(c.insertar));
        auto *modificar = c.editor->findChild<QPushButton *>(QLatin1String(c.modificar));
        auto *rejilla = c.editor->findChild<QTableView *>(QLatin1String(c.rejilla));
        // An ASSERT failing inside the loop ends the whole test, not just this case.
        ASSERT_TRUE(insertar && modificar && rejilla);
        // This is needed on every pass because bloqueada(false) in the previous pass left the
        // images tab current.
        p->avdpcBase->setCurrentWidget(c.editor);
        ASSERT_EQ(p->avdpcBase->currentWidget(), c.editor);

        // Locked while a row changes; the tabs stay on this one.
        const auto bloqueada = [&](bool si) {
            // Checks every lock in one place, then tries to switch to the images tab. While locked
            // the page stays on the editor; when unlocked it moves to the images tab.
            EXPECT_EQ(c.editor->EnModificacion(), si);
            EXPECT_EQ(insertar->isVisibleTo(c.editor), !si);
            EXPECT_EQ(modificar->isVisibleTo(c.editor), si);
            EXPECT_EQ(p->tbAceptar->isEnabled(), !si);
            EXPECT_EQ(p->tbSalir->isEnabled(), !si);
            EXPECT_EQ(rejilla->isEnabled(), !si);
            for (QWidget *clave : c.claves)
                EXPECT_EQ(clave->isEnabled(), !si) << clave->objectName().toStdString();
            p->avdpcBase->setCurrentWidget(p->PestanyaImagenes);
            EXPECT_EQ(p->avdpcBase->currentWidget(), si ? static_cast<QWidget *>(c.editor) : p->PestanyaImagenes);
        };
        // Loading the current row fills the field and sets EnModificacion, which drives all the
        // locks.
        c.editor->CargarEnEditor();
        EXPECT_EQ(c.campo->text(), c.cargado);
        bloqueada(true);
        c.editor->CancelarClick();
        EXPECT_EQ(c.campo->text(), c.vacio);
        bloqueada(false);
    }
    // Cancelling drops no row: each tab still has the one it was given.
    EXPECT_EQ(p->GArticulo->Proveedores->RecordCount(), 1);
    EXPECT_EQ(p->GArticulo->Stock->RecordCount(), 1);
    EXPECT_EQ(p->GArticulo->Tarifas->RecordCount(), 1);
}

// The supplier row's "Fecha Compra" as a user corrects it, a click in the
// day and a whole date: the row keeps the date typed; a text that is no date
// refuses "Insertar Proveedor" every time and adds no row.
TEST_P(PaginaArticulo, LaFechaDeCompraTecleadaEsLaDeLaFila)
{
    // A typed purchase date must be stored in the supplier row, and a date that does not exist
    // must be refused every time it is tried.
    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    // The page is sized and shown active so that the real mouse clicks and keystrokes below reach
    // its widgets.
    Pestanyas.resize(1280, 800);
    ASSERT_TRUE(MostrarActiva(&Pestanyas));
    TQorPestanyaProveedoresArticulo *proveedores = p->PestanyaProveedores;
    p->avdpcBase->setCurrentWidget(proveedores);
    // Each try starts from a December date, clicks into the day section (ClicDia), types a whole
    // date over it and clicks the real insert button.
    const auto insertar = [&](const char *fecha) {
        proveedores->nombre->setText(QStringLiteral("Taller Ruiz"));
        proveedores->fecha_compra->setDate(QDate(2026, 12, 14));
        EntrarEnLaFecha(proveedores->fecha_compra, TEntradaFecha::ClicDia);
        TeclearEnElFoco(QString::fromLatin1(fecha));
        QTest::mouseClick(proveedores->btnInsertarProveedor, Qt::LeftButton);
        Procesar();
    };
    // The typed 10/10/2026 replaces the preset 14/12/2026 and is stored as the row's date.
    insertar("10/10/2026");
    ASSERT_EQ(p->GArticulo->Proveedores->RecordCount(), 1) << Notificacion(p).toStdString();
    EXPECT_EQ(p->GArticulo->Proveedores->FieldByName(QStringLiteral("fecha_compra")).AsDate(), QDate(2026, 10, 10));
    // February has no 31st, so this text is no date.
    insertar("31/02/2026");
    // Two passes: each insert click is refused again with the same notice, focus goes back to the
    // date's line edit, the typed text is kept, and the row count stays at 1.
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_EQ(Notificacion(p), QStringLiteral("La fecha introducida no es válida (Fecha Compra)")) << vez;
        EXPECT_EQ(QApplication::focusWidget(), proveedores->fecha_compra->lineEdit());
        EXPECT_EQ(proveedores->fecha_compra->text(), QStringLiteral("31/02/2026"));
        EXPECT_EQ(p->GArticulo->Proveedores->RecordCount(), 1);
        QTest::mouseClick(proveedores->btnInsertarProveedor, Qt::LeftButton);
        Procesar();
    }
}

// A base of 13 whole figures at 21 %: its tax and net are the exact ones,
// and the net, past what its column holds, refuses the save naming it.
TEST_P(PaginaArticulo, UnNetoQueNoCabeSeMuestraExactoYElGuardadoLoRechazaNombrandolo)
{
    // A net too large for its column is still shown exactly, but the save is refused with a notice
    // naming the column and its limit.
    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    p->descripcion->setText(QStringLiteral("Yate"));
    // 9.999.999.999.999,99 × 0,21 = 2.099.999.999.999,9979, which rounds to 2.100.000.000.000,00.
    // Added to the base, that gives the net of 12.099.999.999.999,99.
    p->impbruto->setText(QStringLiteral("9.999.999.999.999,99"));
    p->RecalcularPrecios();
    EXPECT_EQ(p->impiva->text(), QStringLiteral("2.100.000.000.000,00"));
    EXPECT_EQ(p->impneto->text(), QStringLiteral("12.099.999.999.999,99"));

    // The refusal is a notice on the page, not an error dialog; no article row is written and the
    // page stays the visible frame.
    p->tbAceptarClick();
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('\n').toStdString();   // a refusal, not a fault
    EXPECT_EQ(Notificacion(p), QStringLiteral("No se ha podido guardar: el campo «impneto» admite como máximo "
                                              "9.999.999.999.999,99 y vale 12.099.999.999.999,99."));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 0);
    EXPECT_EQ(FrameVisible<TFGArticulos>(), p.data());   // still open, as typed
}

// Another station crosses the page's save, as one locking in the other
// order would: it holds the stock row the save changes, then asks for the
// article the save holds. The server undoes the save, which is run again
// whole from the page as it was: the stock moves once by what was typed
// since it was loaded, the article's total follows, and the page closes as
// after any save, without a word about it.
TEST_P(PaginaArticulo, UnCruceConOtroPuestoSeRepiteYElStockSeMueveUnaVez)
{
    // Only MySQL runs this test; the skip text explains why the other driver cannot cross locks.
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: el guardado tiene el fichero entero";
    Interruptor(QStringLiteral("control_de_stock_en_articulos"));
    // The article is given two stock rows (5 and 3) and a total of 8 written directly in the
    // database, before the page loads them.
    const int id = Articulo(QStringLiteral("TAL01"), QStringLiteral("Taladro"));
    // Inserts a stock row with talla and color -1, the quantity both formatted to two decimals and
    // as a number, and returns the row id so the lock crossing can name it.
    const auto filaStock = [&](int almacen, const char *descripcion, double stock) {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color,"
                                          " almacen_descripcion, stock, stock_dec) VALUES (:a, :b, -1, -1, :d, :s, :n)"),
                           {{QStringLiteral("a"), id}, {QStringLiteral("b"), almacen},
                            {QStringLiteral("d"), QString::fromUtf8(descripcion)},
                            {QStringLiteral("s"), FormatearNumero(2, stock)}, {QStringLiteral("n"), stock}});
        return q.UltimoId();
    };
    const int filaCentral = filaStock(central, "CENTRAL", 5);
    filaStock(tienda, "TIENDA", 3);
    EjecutarSentencia(QStringLiteral("UPDATE articulos SET cantidad_stock = 8 WHERE id = :id"), {{QStringLiteral("id"), id}});

    // On the page, CENTRAL is changed from 5 to 7, so the save has to move the stock by +2.
    QPointer<TFGArticulos> p = Abrir(id);
    ASSERT_TRUE(p);
    p->avdpcBase->setCurrentWidget(p->PestanyaStock);
    ASSERT_TRUE(p->GArticulo->Stock->Locate(QStringLiteral("ref_almacen"), central));
    p->PestanyaStock->CargarEnEditor();
    p->PestanyaStock->stock->setText(QStringLiteral("7"));
    p->PestanyaStock->InsertarClick(true);

    // Comparing the retry counter before and after shows how many times the save was repeated;
    // exactly one repeat is expected.
    const int repetidas = TQorReintentoTransaccion::Repetidas;
    // The other station runs the first statement on the CENTRAL stock row, then the second on the
    // article row, crossing the save's own order of locks.
    TCruceDeBloqueos cruce(PruebaBaseDatos::Parametros(),
                           QStringLiteral("UPDATE articulos_stock SET stock_minimo = stock_minimo WHERE id = %1").arg(filaCentral),
                           QStringLiteral("UPDATE articulos SET observaciones = observaciones WHERE id = %1").arg(id));
    p->tbAceptarClick();
    Procesar();
    // Terminar returns an empty text when the other station's part ended without error.
    EXPECT_EQ(cruce.Terminar(), QString());
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidas, 1);
    EXPECT_FALSE(p);   // stored and closed
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    // After the retry, CENTRAL holds 7 and TIENDA 3, and the total is 8 - 5 + 7 = 10: the change
    // was applied once.
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT ref_almacen, stock, stock_dec FROM articulos_stock ORDER BY id")),
              (QStringList{QStringLiteral("%1|7,00|7").arg(central), QStringLiteral("%1|3,00|3").arg(tienda)}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = %1").arg(id)), QStringLiteral("10"));
}

TEST_P(PaginaArticulo, UnIdQueNoExisteSeDice)
{
    // No article has id 4711: the page still opens, but the messages say the record was not found.
    QPointer<TFGArticulos> p = Abrir(4711);
    ASSERT_TRUE(p);
    EXPECT_TRUE(Mensajes.join('\n').contains(QStringLiteral("No se ha encontrado el registro con el identificador: 4711")))
        << Mensajes.join('\n').toStdString();
}

// Every PaginaArticulo test runs once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PaginaArticulo);

// The page of a station whose reply to COMMIT is lost (MariaDB, through a
// proxy that cuts it).
class PaginaArticuloSinRespuesta : public PaginaArticulo {};

// A stock row typed again and saved: the reply is lost, the save finds out
// that it was stored; the user reads so as the page closes, and the stock
// moved once.
TEST_P(PaginaArticuloSinRespuesta, UnGuardadoHalladoTrasPerderLaRespuestaSeDiceYElStockSeMueveUnaVez)
{
    // An article with 10 in CENTRAL is first saved over the direct connection, to give the save
    // through the proxy a row to change.
    Interruptor(QStringLiteral("control_de_stock_en_articulos"));
    QPointer<TFGArticulos> p = Abrir();
    ASSERT_TRUE(p);
    p->descripcion->setText(QStringLiteral("Tornillo"));
    Stock(p, central, QStringLiteral("10"));
    p->tbAceptarClick();
    Procesar();
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);

    // The proxy sits in front of the server's port, and the fixture's Parametros now use the
    // connection through it, so the page opened next saves through the proxy.
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    auto conexion = ConexionPorElProxy(PruebaBaseDatos::Parametros(), proxy);
    this->Parametros.Conexion = conexion.get();
    p = Abrir(id);
    ASSERT_TRUE(p);
    p->GArticulo->Stock->First();
    // The CENTRAL stock is set to 15 directly through GArticulo; the save through the proxy must
    // store that value.
    ASSERT_TRUE(p->GArticulo->InsertaActualizaStockAlmacen(central, -1, -1, QStringLiteral("15"), QStringLiteral("0"), true));
    // The first cut mode loses the server's reply to COMMIT, and Aplicadas confirms it was applied
    // exactly once.
    ArmarCorte(proxy, kModosCorte[0]);
    Mensajes.clear();
    p->tbAceptarClick();
    Procesar();
    EXPECT_EQ(proxy.Aplicadas(), 1);
    EXPECT_TRUE(p.isNull() || p->isHidden());
    // The page closes, and the user is told that the save was found stored afterwards; no error
    // dialog is shown.
    EXPECT_TRUE(Mensajes.join(QLatin1Char(' ')).contains(QStringLiteral("se ha comprobado después que quedó guardado")))
        << Mensajes.join('\n').toStdString();
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('\n').toStdString();
    // The stored stock is 15, the value set before the save, so the lost reply did not move it
    // twice.
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :id"),
                              {{QStringLiteral("id"), id}})
                  .value(0)
                  .toDouble(),
              15);
    // Points the fixture back at the direct connection before the connection through the proxy is
    // released at the end of scope.
    this->Parametros.Conexion = Conexion();
}

// This suite runs only on MySQL, where the proxy cuts the server's replies.
INSTANTIATE_TEST_SUITE_P(MySQL, PaginaArticuloSinRespuesta, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
