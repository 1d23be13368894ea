// The edit pages' line picker: TFInsertarLineas.

#include "QorSelectorLineas.h"

#include "QorComboBox.h"
#include "QorPestanyaArticulos.h"
#include "uFInsertarLineas.h"
#include "uFrmBase.h"

#include <QPointer>

namespace {

// Adapts TFInsertarLineas to IQorSelectorLineas. Every call other than Widget does nothing once
// the wrapped widget is gone, and CompletarLineaPorCodigo then returns an empty answer.
class TSelectorInsertarLineas : public IQorSelectorLineas {
public:
    TSelectorInsertarLineas(QWidget *padre, TQorGMaestroDetalle *documento, TQorParametros *parametro,
                            TFrFrmBase *frameGestion)
        : picker_(new TFInsertarLineas(padre, documento, parametro, frameGestion))
    {
        picker_->setObjectName(QStringLiteral("FInsertarLineas"));
    }
    // The widget has a parent, so Qt may delete it first. The QPointer then reads null, and delete
    // on null does nothing.
    ~TSelectorInsertarLineas() override { delete picker_.data(); }

    QWidget *Widget() override { return picker_; }
    void CambiarPestanya() override
    {
        if (!picker_)
            return;
        picker_->CambiarPestanya();
        picker_->EnfocarPrimerFiltro();
    }
    void RecargarInformacion() override
    {
        if (picker_)
            picker_->RecargarInformacion();
    }
    void LineaOrigenEliminada(int origen) override
    {
        if (!picker_)
            return;
        // Codes 2 and 3 rerun the quote or delivery-note line search; any other code leaves the
        // picker as it is.
        if (origen == 2)
            picker_->EjecutarFiltrosHLineasPresupuestos();
        else if (origen == 3)
            picker_->EjecutarFiltrosHLineasAlbaranes();
    }

    TQorRespuestaCodigo CompletarLineaPorCodigo(const QString &codigo) override
    {
        return picker_ ? picker_->CompletarLineaPorCodigo(codigo) : TQorRespuestaCodigo{};
    }

    void EnfocarEleccion() override
    {
        if (picker_)
            picker_->tbsArticulos->EnfocarEleccion();
    }

    void LimitarAlmacen(int id, const QString &descripcion) override
    {
        if (!picker_)
            return;
        TQorComboBox *almacen = picker_->tbsArticulos->ref_almacen;
        {
            // Signals are blocked while the combo is emptied and refilled, so listeners never
            // react to the empty combo in between. One change signal is then sent by hand for the
            // final selection.
            const QSignalBlocker bloqueo(almacen);
            almacen->Vaciar();
            almacen->AddRegistro(descripcion, id, true);
            almacen->PosicionaEnRegistro(id);
        }
        // A signal of another object can be emitted here because Qt signals are public member
        // functions.
        emit almacen->currentIndexChanged(almacen->currentIndex());
    }

private:
    QPointer<TFInsertarLineas> picker_;
};

} // namespace

void RegistrarSelectorLineasDocumento()
{
    AsignarFabricaSelectorLineas([](QWidget *padre, TQorGMaestroDetalle *documento, TQorParametros *parametro,
                                    TFrFrmBase *frameGestion) -> IQorSelectorLineas * {
        return new TSelectorInsertarLineas(padre, documento, parametro, frameGestion);
    });
}
