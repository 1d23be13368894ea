/*
 * Builds the stock tab: warehouse, size and colour combos, minimum and stock amounts, the
 * read-only total, and the buttons and grid the shared line editor supplies. Enlazar picks the
 * grid's columns by whether the article uses sizes and colours. MostrarTallasYColores shows or
 * hides those combos with their labels. A stored insert or modify, and every delete attempt, ends
 * with MostrarTotal showing the article's total stock.
 */
#include "QorPestanyaStockArticulo.h"

#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TQorPestanyaStockArticulo::TQorPestanyaStockArticulo(QTabWidget *pestanyas)
    : TQorEditorLineasArticulo(pestanyas, "tsStock")
{
    auto *c = new QVBoxLayout(this);
    ref_almacen = ControlNombrado<TQorComboBox>(this, "ref_almacen");
    ref_talla = ControlNombrado<TQorComboBox>(this, "ref_talla");
    ref_color = ControlNombrado<TQorComboBox>(this, "ref_color");
    stock_minimo = CampoImporte(this, "stock_minimo");
    stock = CampoImporte(this, "stock");
    cantidad_stock = ControlNombrado<QLineEdit>(this, "cantidad_stock");
    // The total comes from the article, so it is only shown, never typed.
    cantidad_stock->setReadOnly(true);
    // The row's keys, then its amounts: one row would not hold them all whole.
    AnyadirFilaEditor(c, {{"Almacen", ref_almacen, "lbAlmacen"}, {"Talla", ref_talla, "lbTalla"}, {"Color", ref_color, "lbColor"}});
    AnyadirFilaEditor(c, {{"Stock Minimo", stock_minimo, "lbStock_Minimo"},
                          {"Stock", stock, "lbStockAlmacen"},
                          {"Total Stock", cantidad_stock, "lbCantidad_Stock"}});
    // The row's warehouse, size and colour stay while its amounts change.
    AnyadirBotonesYRejilla(c, "Stock", "dbgStock", {ref_almacen, ref_talla, ref_color});
}

void TQorPestanyaStockArticulo::MostrarTallasYColores(bool tallas, bool colores)
{
    // Each combo and its label follow their flag; a label that is not found is skipped, since
    // findChild then returns null.
    for (const auto &[activo, etiqueta, combo] : {std::tuple{tallas, "lbTalla", ref_talla}, std::tuple{colores, "lbColor", ref_color}}) {
        combo->setVisible(activo);
        if (auto *l = findChild<QLabel *>(QLatin1String(etiqueta)))
            l->setVisible(activo);
    }
}

void TQorPestanyaStockArticulo::Enlazar(TQorGArticulo *articulo, bool tallas, bool colores)
{
    // The warehouse column always shows, size and colour only with their flags. An article with
    // neither gets three columns: warehouse, minimum and stock.
    QVector<QPair<QString, QString>> columnasStock{{QStringLiteral("almacen_descripcion"), QStringLiteral("Almacen")}};
    if (tallas)
        columnasStock.append({QStringLiteral("talla_descripcion"), QStringLiteral("Talla")});
    if (colores)
        columnasStock.append({QStringLiteral("color_descripcion"), QStringLiteral("Color")});
    columnasStock.append({{QStringLiteral("stock_minimo"), QStringLiteral("Stock Mínimo")},
                          {QStringLiteral("stock"), QStringLiteral("Stock")}});
    MostrarFilas(articulo, articulo->Stock, columnasStock);
}

void TQorPestanyaStockArticulo::EditorInsercion()
{
    // -1 leaves each combo with no choice.
    for (TQorComboBox *c : {ref_almacen, ref_talla, ref_color})
        c->PosicionaEnRegistro(-1);
    stock->setText(kImporteCero);
    stock_minimo->setText(kImporteCero);
    AsignarModo(false);
}

void TQorPestanyaStockArticulo::InsertarClick(bool modificar)
{
    // A warehouse is required, and an id of 0 or less counts as none; size and colour may stay
    // unchosen.
    if (ref_almacen->GetId() <= 0) {
        Avisar(QStringLiteral("Debe de seleccionar un almacén"));
        ref_almacen->setFocus();
        return;
    }
    try {
        // Both amounts are rewritten to two decimals before storing. An amount that cannot be read
        // throws: its message is shown and nothing is stored.
        stock->setText(FormatearTextoNumero(stock->text(), 2));
        stock_minimo->setText(FormatearTextoNumero(stock_minimo->text(), 2));
    } catch (...) {
        Avisar(MensajeDeExcepcionActual());
        return;
    }
    // When Hecho reports false, the method ends here with the editor and total untouched.
    if (!Hecho([&] {
            return articulo_->InsertaActualizaStockAlmacen(ref_almacen->GetId(), ref_talla->GetId(), ref_color->GetId(),
                                                           stock->text(), stock_minimo->text(), modificar);
        }))
        return;
    // The editor is reset first, then the total is refreshed.
    EditorInsercion();
    MostrarTotal();
}

void TQorPestanyaStockArticulo::CargarEnEditor()
{
    TQorMemTable *t = articulo_->Stock;
    // An empty table leaves the editor and its mode as they were.
    if (t->IsEmpty())
        return;
    ref_almacen->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_almacen")).AsInteger());
    ref_talla->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_talla")).AsInteger());
    ref_color->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_color")).AsInteger());
    stock->setText(TextoColumna(t, "stock"));
    stock_minimo->setText(TextoColumna(t, "stock_minimo"));
    AsignarModo(true);
}

void TQorPestanyaStockArticulo::EliminarClick()
{
    if (articulo_->Stock->IsEmpty() ||
        !GestorMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el almacén seleccionado?")))
        return;
    const QString error = articulo_->EliminarStockAlmacen();
    if (!error.isEmpty())
        GestorMensajes->ShowError(error);
    // The total is refreshed whether or not the delete returned an error.
    MostrarTotal();
}

void TQorPestanyaStockArticulo::MostrarTotal()
{
    // The total is the article's DCantidad_Stock value, written with two decimals.
    cantidad_stock->setText(FormatearNumero(2, articulo_->DCantidad_Stock.FValor));
}
