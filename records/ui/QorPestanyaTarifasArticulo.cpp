/*
 * The tariffs tab of the article page. It builds an editor row (tariff combo, base, tax, net, and
 * two hidden amount boxes) and the grid through the shared line-editor base. It keeps the three
 * amounts in step by running Recalcular whenever base or net is committed. Recalcular passes the
 * amounts on screen, together with the last worked-out amounts held in the hidden boxes, to
 * RecalcularPreciosArticulo, then writes the result into both sets. Saving needs a tariff and a
 * tax rate chosen. Loading a grid row fills the visible and hidden boxes from the same columns.
 */
#include "QorPestanyaTarifasArticulo.h"

#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorPreciosArticulo.h"

#include <QLineEdit>
#include <QVBoxLayout>

TQorPestanyaTarifasArticulo::TQorPestanyaTarifasArticulo(QTabWidget *pestanyas, TQorComboBox *tipoImpuesto,
                                                         QLineEdit *impuesto)
    : TQorEditorLineasArticulo(pestanyas, "tsTarifas"), tipoImpuesto_(tipoImpuesto), impuesto_(impuesto)
{
    auto *c = new QVBoxLayout(this);
    ref_tarifa = ControlNombrado<TQorComboBox>(this, "ref_tarifa");
    impbruto_tarifa = CampoImporte(this, "impbruto_tarifa");
    impiva_tarifa = CampoImporte(this, "impiva_tarifa");
    // IVA is never typed; it only changes when Recalcular or a loaded row writes it.
    impiva_tarifa->setReadOnly(true);
    impneto_tarifa = CampoImporte(this, "impneto_tarifa");
    impbruto_tarifa_orig = CampoImporte(this, "impbruto_tarifa_orig");
    impneto_tarifa_orig = CampoImporte(this, "impneto_tarifa_orig");
    // The hidden copies sit outside the editor row and serve only as the reference Recalcular
    // reads.
    impbruto_tarifa_orig->hide();
    impneto_tarifa_orig->hide();
    AnyadirFilaEditor(c, {{"Tarifa", ref_tarifa}, {"Base", impbruto_tarifa}, {"IVA", impiva_tarifa}, {"Neto", impneto_tarifa}});
    AnyadirBotonesYRejilla(c, "Tarifa", "dbgTarifas", {ref_tarifa});
    // editingFinished fires on Return or on focus loss, so each committed edit of base or net
    // triggers a recalculation; IVA needs none because it is read-only.
    connect(impbruto_tarifa, &QLineEdit::editingFinished, this, [this] { Recalcular(); });
    connect(impneto_tarifa, &QLineEdit::editingFinished, this, [this] { Recalcular(); });
}

void TQorPestanyaTarifasArticulo::Enlazar(TQorGArticulo *articulo, bool versionQuorvel)
{
    versionQuorvel_ = versionQuorvel;
    MostrarFilas(articulo, articulo->Tarifas,
                 {{QStringLiteral("tarifa_descripcion"), QStringLiteral("Tarifa")},
                  {QStringLiteral("impbruto_tarifa"), QStringLiteral("Base")},
                  {QStringLiteral("impiva_tarifa"), QStringLiteral("IVA")},
                  {QStringLiteral("impneto_tarifa"), QStringLiteral("Neto")}});
}

void TQorPestanyaTarifasArticulo::Recalcular()
{
    // Without a bound article there is no article tax rate for the reference, so nothing is
    // changed.
    if (!articulo_)
        return;
    try {
        const TQorPreciosArticulo pantalla{impbruto_tarifa->text(), impiva_tarifa->text(), impneto_tarifa->text(),
                                           tipoImpuesto_->GetId()};
        // The reference carries no IVA and uses the article's stored tax rate, while the screen
        // side uses the header combo's current rate.
        const TQorPreciosArticulo referencia{impbruto_tarifa_orig->text(), QString(), impneto_tarifa_orig->text(),
                                             articulo_->IRef_TipoPorcen.IValor};
        const TQorPreciosArticulo r = RecalcularPreciosArticulo(pantalla, referencia, impuesto_->text(), versionQuorvel_);
        impbruto_tarifa->setText(r.Bruto);
        impiva_tarifa->setText(r.Iva);
        impneto_tarifa->setText(r.Neto);
        // Storing the result in the hidden boxes makes it the reference for the next call.
        impbruto_tarifa_orig->setText(r.Bruto);
        impneto_tarifa_orig->setText(r.Neto);
    } catch (...) {
        // On any exception the notice is shown and all five boxes keep the text they had.
        Avisar(MensajeDeExcepcionActual());
    }
}

void TQorPestanyaTarifasArticulo::EditorInsercion()
{
    ref_tarifa->PosicionaEnRegistro(-1);
    // The hidden boxes are zeroed too, so a new row's reference does not carry over from the
    // previously loaded one.
    for (QLineEdit *e : {impbruto_tarifa, impiva_tarifa, impneto_tarifa, impbruto_tarifa_orig, impneto_tarifa_orig})
        e->setText(kImporteCero);
    AsignarModo(false);
}

void TQorPestanyaTarifasArticulo::InsertarClick(bool modificar)
{
    if (ref_tarifa->GetId() <= 0) {
        Avisar(QStringLiteral("Debe de seleccionar una tarifa"));
        ref_tarifa->setFocus();
        return;
    }
    if (tipoImpuesto_->GetId() <= 0) {
        Avisar(QStringLiteral("Debe de seleccionar un impuesto"));
        tipoImpuesto_->setFocus();
        return;
    }
    // Recalculating here means the saved base, IVA and net agree even if the last edit never
    // raised editingFinished.
    Recalcular();
    // The editor is cleared only when Hecho reports success; on failure the typed row stays for
    // correction.
    if (Hecho([&] {
            return articulo_->InsertaActualizaTarifa(ref_tarifa->GetId(), tipoImpuesto_->GetId(), impbruto_tarifa->text(),
                                                     impuesto_->text(), impiva_tarifa->text(), impneto_tarifa->text(),
                                                     modificar);
        }))
        EditorInsercion();
}

void TQorPestanyaTarifasArticulo::CargarEnEditor()
{
    TQorMemTable *t = articulo_->Tarifas;
    // An empty table has no current row, so the editor is left as it is.
    if (t->IsEmpty())
        return;
    ref_tarifa->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_tarifa")).AsInteger());
    impbruto_tarifa->setText(TextoColumna(t, "impbruto_tarifa"));
    impiva_tarifa->setText(TextoColumna(t, "impiva_tarifa"));
    impneto_tarifa->setText(TextoColumna(t, "impneto_tarifa"));
    // The reference is the saved row, so the first recalculation after loading starts from the
    // stored amounts.
    impbruto_tarifa_orig->setText(TextoColumna(t, "impbruto_tarifa"));
    impneto_tarifa_orig->setText(TextoColumna(t, "impneto_tarifa"));
    AsignarModo(true);
}

void TQorPestanyaTarifasArticulo::EliminarClick()
{
    // Nothing is deleted on an empty table or when the user declines the confirmation.
    if (articulo_->Tarifas->IsEmpty() ||
        !GestorMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la tarifa seleccionada?")))
        return;
    articulo_->EliminarTarifa();
}
