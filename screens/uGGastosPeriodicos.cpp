/*
 * Builds the recurring-expense page on top of the recurring-invoice page. The constructor passes a
 * supplier-side description and the page's options to the base class, then aliases the header's
 * party boxes. The overrides run inside the base page's set-up and save: the expense-type combo is
 * created first among the kind's own controls, loaded with the other combos, set to the stored
 * type once a saved record is loaded, and written to the document's IRef_Tipo_Registro on save.
 */
#include "uGGastosPeriodicos.h"

#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorTipoGastoDocumento.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Cobros false makes the base page hide the payments tab, NumeracionSiempreManual makes every new
// expense take manual numbering, and AlmacenLineas Siempre gives the lines a warehouse column
// whatever the stock parameter says.
TQorDescripcionDocumento DescripcionGastoPeriodico()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDGastoPeriodico;
    d.Impreso = TQorTipoImpreso::wvTI_Unk;
    d.ObjectName = QStringLiteral("FGGastosPeriodicos");
    d.CaptionPagina = QStringLiteral("G. Gastos Periódicos");
    d.TituloPagina = QStringLiteral("Gestión de gastos periódicos");
    d.CaptionDatos = QStringLiteral("Datos Gasto  ");
    d.CaptionCodigo = QStringLiteral("Nº Gasto");
    d.CaptionCobros = QStringLiteral("Datos Pago  ");
    d.Cobros = false;
    d.Comensales = false;
    d.Series = false;
    d.ParteProveedor = true;
    d.NumeracionSiempreManual = true;
    d.AlmacenLineas = TQorDescripcionDocumento::TAlmacenLineas::Siempre;
    d.TextoSinEmpresa = QStringLiteral("Debe seleccionar una empresa");
    d.TextoSinCliente = QStringLiteral("Debe seleccionar un proveedor");
    return d;
}

} // namespace

// The options in field order: the date's caption, the day's caption, the day never shown, no
// set-up date of today for a new one, and a first periodicity item.
TFGGastosPeriodicos::TFGGastosPeriodicos(TQorParametros *parametro)
    : TFGFacturasPeriodicas(parametro, DescripcionGastoPeriodico(),
                            {QStringLiteral("Próximo gasto"), QStringLiteral("Día gasto"), false, false,
                             QStringLiteral("-SELECCIONAR-")})
{
    // PestanyaCabecera already exists here because the base constructor built it. These pointers
    // only alias its party boxes and own nothing.
    ref_proveedor = PestanyaCabecera->ref_cliente;
    proveedor_nombre = PestanyaCabecera->cliente_nombre;
}

QList<QWidget *> TFGGastosPeriodicos::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    // The expense type beside the set-up date (where the hidden diners go).
    TipoGasto = new TQorTipoGastoDocumento(padre, rejilla, fila, 2, PestanyaCabecera, Parametro);
    ref_tipo_registro = TipoGasto->ref_tipo_registro;
    // The type combo goes to the front of the list, so the base page's tab order reaches it right
    // after the party search button and before the inherited controls.
    QList<QWidget *> propios = TFGFacturasPeriodicas::CrearControlesPropios(padre, rejilla, fila);
    propios.prepend(ref_tipo_registro);
    return propios;
}

void TFGGastosPeriodicos::CargarCombosPropios()
{
    TFGFacturasPeriodicas::CargarCombosPropios();
    TipoGasto->Cargar(CargaComboBox, -1);
}

void TFGGastosPeriodicos::InicializaFrame()
{
    TFGFacturasPeriodicas::InicializaFrame();
    tbImprimirTicket->hide();
    // This runs after the base page has loaded or started the record, so IId > 0 means a saved
    // expense. Reloading the combo with the stored id selects that expense's type.
    if (GMaestroDetalle->IId.IValor > 0) {
        PestanyaCabecera->ref_empresa->setEnabled(false);   // a saved one keeps its company
        TipoGasto->Cargar(CargaComboBox, GMaestroDetalle->Datos().IRef_Tipo_Registro.IValor);
    }
}

void TFGGastosPeriodicos::PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento)
{
    TFGFacturasPeriodicas::PasarControlesPropiosAlDocumento(documento);
    documento.AsignarValor(&TQorDatosMaestroDetalle::IRef_Tipo_Registro, ref_tipo_registro->GetId());
}
