/*
 * Builds the supplier tab on the shared line editor: an edit row of supplier fields, insert,
 * modify, delete and cancel buttons, and a grid over the article's Proveedores table. Recalcular
 * keeps the amounts consistent when the base or net edit is left and when the tax choice changes.
 * InsertarClick recalculates, checks the supplier and date, and hands everything to the article;
 * once stored, it emits CosteDeCompra with the base and clears the editor. CargarEnEditor fills
 * the editor from the table in modify mode, and EliminarClick asks before deleting through the
 * article.
 */
#include "QorPestanyaProveedoresArticulo.h"

#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorPreciosArticulo.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TQorPestanyaProveedoresArticulo::TQorPestanyaProveedoresArticulo(QTabWidget *pestanyas)
    : TQorEditorLineasArticulo(pestanyas, "tsProveedores")
{
    auto *c = new QVBoxLayout(this);
    codigo_proveedor = ControlNombrado<QLineEdit>(this, "codigo_proveedor");
    nombre = ControlNombrado<QLineEdit>(this, "nombre");
    ref_proveedor = ControlNombrado<TQorComboBox>(this, "ref_proveedor");
    // The supplier combo starts hidden, so InsertarClick judges the supplier by the typed name
    // unless the combo is shown.
    ref_proveedor->hide();
    impbase_proveedor = CampoImporte(this, "impbase_proveedor");
    impuesto_proveedor = ControlNombrado<QLineEdit>(this, "impuesto_proveedor");
    ref_impuesto_proveedor = ControlNombrado<TQorComboBox>(this, "ref_impuesto_proveedor");
    impiva_proveedor = CampoImporte(this, "impiva_proveedor");
    impneto_proveedor = CampoImporte(this, "impneto_proveedor");
    // Tax percentage, tax choice, tax amount and net are built but hidden. They still take part in
    // Recalcular and are passed to the article when storing.
    for (QWidget *w : std::initializer_list<QWidget *>{impuesto_proveedor, ref_impuesto_proveedor, impiva_proveedor,
                                                       impneto_proveedor})
        w->hide();
    codigo_compra = ControlNombrado<QLineEdit>(this, "codigo_compra");
    fecha_compra = ControlNombrado<TQorCajaFecha>(this, "fecha_compra");
    AnyadirFilaEditor(c, {{"Referencia", codigo_proveedor},
                          {"Proveedor", nombre},
                          {"Código", impbase_proveedor},
                          {"Nº Factura", codigo_compra},
                          {"Fecha Compra", fecha_compra}});
    auto *botones = new QHBoxLayout;
    btnInsertarProveedor = BotonNombrado(this, "btnInsertarProveedor", QStringLiteral("Insertar Proveedor"));
    btnModificarProveedor = BotonNombrado(this, "btnModificarProveedor", QStringLiteral("Modificar Proveedor"));
    btnEliminarProveedor = BotonNombrado(this, "btnEliminarProveedor", QStringLiteral("Eliminar Proveedor"));
    btnCancelarProveedor = BotonNombrado(this, "btnCancelarProveedor", QStringLiteral("Cancelar cambios realizados"));
    for (QPushButton *b : {btnInsertarProveedor, btnModificarProveedor, btnEliminarProveedor, btnCancelarProveedor})
        botones->addWidget(b);
    botones->addStretch(1);
    c->addLayout(botones);
    dbgProveedores = ControlNombrado<QTableView>(this, "dbgProveedores");
    c->addWidget(dbgProveedores, 1);

    PrepararEditor(btnInsertarProveedor, btnModificarProveedor, btnCancelarProveedor, dbgProveedores, {ref_proveedor});
    connect(btnEliminarProveedor, &QPushButton::clicked, this, &TQorPestanyaProveedoresArticulo::EliminarClick);
    // Leaving the base rebuilds tax and net from it; leaving the net works back to base and tax.
    connect(impbase_proveedor, &QLineEdit::editingFinished, this, [this] { Recalcular(true); });
    connect(impneto_proveedor, &QLineEdit::editingFinished, this, [this] { Recalcular(false); });
}

void TQorPestanyaProveedoresArticulo::Enlazar(TQorGArticulo *articulo)
{
    // Only these five columns show, in this order.
    MostrarFilas(articulo, articulo->Proveedores,
                 {{QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                  {QStringLiteral("impbruto"), QStringLiteral("Código")},
                  {QStringLiteral("codigo_compra"), QStringLiteral("Nº Factura")},
                  {QStringLiteral("fecha_compra"), QStringLiteral("Fec. Compra")}});
}

void TQorPestanyaProveedoresArticulo::Recalcular(bool desdeBase)
{
    try {
        // All amounts go in as text. When recalculation throws, for example on a base that is no
        // number, the edits keep what was typed and only the message is shown.
        const TQorPreciosArticulo r = RecalcularPreciosProveedor(impbase_proveedor->text(), impneto_proveedor->text(),
                                                                 impuesto_proveedor->text(), desdeBase);
        impbase_proveedor->setText(r.Bruto);
        impiva_proveedor->setText(r.Iva);
        impneto_proveedor->setText(r.Neto);
    } catch (...) {
        Avisar(MensajeDeExcepcionActual());
    }
}

void TQorPestanyaProveedoresArticulo::CambioImpuesto()
{
    // A tax choice with id below 1 counts as a rate of zero; otherwise the combo's text is the
    // percentage. The amounts are rebuilt from the base, so the base stays as typed and tax and
    // net follow it.
    impuesto_proveedor->setText(ref_impuesto_proveedor->GetId() < 1 ? kImporteCero : ref_impuesto_proveedor->GetTexto());
    Recalcular(true);
}

void TQorPestanyaProveedoresArticulo::OfrecerProveedorEscrito()
{
    // It only asks when a name is typed. The modify button's visibility decides whether the row
    // loaded in the editor is modified or a new one is inserted.
    if (!nombre->text().trimmed().isEmpty() &&
        GestorMensajes->ShowMensajeDLG(QStringLiteral("¿Desea insertar los datos del proveedor indicado?")))
        InsertarClick(btnModificarProveedor->isVisible());
}

void TQorPestanyaProveedoresArticulo::EditorInsercion()
{
    for (QLineEdit *e : {codigo_proveedor, nombre, codigo_compra})
        e->clear();
    for (QLineEdit *e : {impbase_proveedor, impiva_proveedor, impneto_proveedor})
        e->setText(kImporteCero);
    // -1 leaves the supplier combo with no choice.
    ref_proveedor->PosicionaEnRegistro(-1);
    // The purchase date starts as today's rather than empty.
    fecha_compra->setDate(QDate::currentDate());
    AsignarModo(false);
}

void TQorPestanyaProveedoresArticulo::InsertarClick(bool modificar)
{
    // The net holds base + tax since the base edit was left: base and tax from it.
    Recalcular(true);
    Recalcular(false);
    // With the combo shown, an id of 0 or less means no supplier; with it hidden, a blank name
    // does.
    const bool sinNombre = ref_proveedor->isVisibleTo(this) ? ref_proveedor->GetId() <= 0
                                                             : nombre->text().trimmed().isEmpty();
    if (sinNombre) {
        Avisar(QStringLiteral("Debe indicar un proveedor"));
        Mostrar();
        nombre->setFocus();
        return;
    }
    // The purchase date stored is the one shown, or none.
    if (!fecha_compra->LeerAlGuardar())
        return;
    // On failure the article's collected Mensajes are shown, one per line, and the editor keeps
    // its contents for another try.
    if (!articulo_->InsertaActualizaProveedor(ref_proveedor->GetId(), codigo_proveedor->text(), impbase_proveedor->text(),
                                              impuesto_proveedor->text(), impiva_proveedor->text(),
                                              impneto_proveedor->text(), codigo_compra->text(), nombre->text(),
                                              fecha_compra->date(), modificar)) {
        Avisar(articulo_->Mensajes.join(QLatin1Char('\n')));
        return;
    }
    // The signal carries the recalculated base before EditorInsercion resets it to zero.
    emit CosteDeCompra(impbase_proveedor->text());
    EditorInsercion();
}

void TQorPestanyaProveedoresArticulo::CargarEnEditor()
{
    TQorMemTable *t = articulo_->Proveedores;
    // An empty table leaves the editor and its mode as they were.
    if (t->IsEmpty())
        return;
    codigo_proveedor->setText(TextoColumna(t, "codigo"));
    nombre->setText(TextoColumna(t, "nombre"));
    // The combo is positioned by the row's stored supplier id.
    ref_proveedor->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_proveedor")).AsInteger());
    impbase_proveedor->setText(TextoColumna(t, "impbruto"));
    impiva_proveedor->setText(TextoColumna(t, "impiva"));
    impneto_proveedor->setText(TextoColumna(t, "impneto"));
    codigo_compra->setText(TextoColumna(t, "codigo_compra"));
    fecha_compra->setDate(t->FieldByName(QStringLiteral("fecha_compra")).AsDate());
    AsignarModo(true);
}

void TQorPestanyaProveedoresArticulo::EliminarClick()
{
    if (articulo_->Proveedores->IsEmpty() ||
        !GestorMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el proveedor seleccionado?")))
        return;
    // The -1 is passed on as it stands; a non-empty return is the error text to show.
    const QString error = articulo_->EliminarProveedor(-1);
    if (!error.isEmpty())
        GestorMensajes->ShowError(error);
}
