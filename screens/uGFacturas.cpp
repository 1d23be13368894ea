/*
 * Sets up the document page for sales invoices and adds the invoice type combo. The combo goes
 * through each of the base's hooks: it is created in CrearControlesPropios, filled in
 * CargarCombosPropios, copied into the document by PasarControlesPropiosAlDocumento, and switched
 * on or off by HabilitarControlesPropios. ComprobarDatosPropios adds the check on a hand-numbered
 * invoice's code.
 */
#include "uGFacturas.h"

#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

TQorDescripcionDocumento DescripcionFactura()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDFacturaVenta;
    d.Impreso = TQorTipoImpreso::wvTI_FacturaVenta;
    d.ObjectName = QStringLiteral("FGFacturas");
    d.CaptionPagina = QStringLiteral("G. Facturas");
    d.TituloPagina = QStringLiteral("Gestión de facturas");
    d.CaptionDatos = QStringLiteral("Datos Facturación  ");
    d.CaptionCodigo = QStringLiteral("Nº Factura");
    d.AyudaImprimir = QStringLiteral("Imprimir factura (Ctrl+P)");
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Pagos_FacturaVenta;
    d.CobraDevoluciones = true;
    d.FechaDesdePaginaAntesDeRecibo = true;
    return d;
}

} // namespace

TFGFacturas::TFGFacturas(TQorParametros *parametro) : TFGMaestroDetalle(parametro, DescripcionFactura()) {}

QList<QWidget *> TFGFacturas::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    ref_tipo_registro = new TQorComboBox(padre);
    ref_tipo_registro->setObjectName(QStringLiteral("ref_tipo_registro"));
    auto *etiqueta = new QLabel(QStringLiteral("Fac&tura"), padre);
    etiqueta->setBuddy(ref_tipo_registro);
    rejilla->addWidget(etiqueta, fila, 0);
    rejilla->addWidget(ref_tipo_registro, fila, 1);
    // A change of invoice type also reaches the header tab, through its tipo_descuentoChange slot.
    connect(ref_tipo_registro, &QComboBox::currentIndexChanged, PestanyaCabecera,
            &TQorPestanyaCabeceraDocumento::tipo_descuentoChange);
    // The combo is returned so the base receives it among the page's own controls.
    return {ref_tipo_registro};
}

void TFGFacturas::CargarCombosPropios()
{
    // Signals are blocked while the combo is refilled, so clearing it and picking VENTA (id 1) do
    // not run the header's slot. The ids are 1 for a sale, 2 for a refund and 3 for a cancelled
    // invoice.
    const QSignalBlocker bloqueo(ref_tipo_registro);
    ref_tipo_registro->Vaciar();
    ref_tipo_registro->AddRegistro(QStringLiteral("VENTA"), 1, true);
    ref_tipo_registro->AddRegistro(QStringLiteral("DEVOLUCIÓN"), 2, true);
    ref_tipo_registro->AddRegistro(QStringLiteral("ANULADA"), 3, true);
    ref_tipo_registro->PosicionaEnRegistro(1);
}

bool TFGFacturas::ComprobarDatosPropios()
{
    QLineEdit *codigo = PestanyaCabecera->codigo;
    // A number is required only with manual numbering (INumeracion_Manual 1). A code of only
    // spaces counts as empty, and the failure points at the code box.
    if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1 && codigo->text().trimmed().isEmpty()) {
        FallaComprobacion(QStringLiteral("Debe indicar un número de factura"), codigo);
        return false;
    }
    return true;
}

void TFGFacturas::PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento)
{
    // The selected id, 1 to 3, is stored as the document's record type.
    documento.AsignarValor(&TQorDatosMaestroDetalle::IRef_Tipo_Registro, ref_tipo_registro->GetId());
}

void TFGFacturas::HabilitarControlesPropios(bool permite) { ref_tipo_registro->setEnabled(permite); }
