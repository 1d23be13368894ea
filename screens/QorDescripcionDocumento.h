#pragma once
// What one kind of document edit page says about itself, filled once by the
// kind's page (see screens/README.md, "How to write a document edit page").
// Only data: what a kind does differently in code stays in the few hooks of
// TFGMaestroDetalle.

#include "QorGridListado.h"
#include "QorImpresos.h"
#include "QorTipoMaestroDetalle.h"

#include <QString>

struct TQorDescripcionDocumento {
    TQorTipoMaestroDetalle Tipo = TQorTipoMaestroDetalle::wvMDFacturaVenta;
    TQorTipoImpreso Impreso = TQorTipoImpreso::wvTI_Unk;
    QString ObjectName;      // the launcher's name ("FGFacturas")
    QString CaptionPagina;   // tab caption ("G. Facturas")
    QString TituloPagina;    // title above the header ("Gestión de facturas")
    QString CaptionDatos;    // the header's first inner tab ("Datos Facturación  ")
    QString CaptionCodigo;   // label of codigo ("Nº Factura")
    QString AyudaImprimir;   // tooltip of tbImprimir ("Imprimir factura (Ctrl+P)")
    // Receipts' ticket in the receipts' menu; wvTI_Unk: the kind has none.
    TQorTipoImpreso ImpresoRecibos = TQorTipoImpreso::wvTI_Unk;
    // A refund instalment (negative) can still be collected while less of
    // it has been paid back than it holds.
    bool CobraDevoluciones = false;
    // The receipt proposal takes the document date from the page first.
    bool FechaDesdePaginaAntesDeRecibo = false;
    // Unticking the discount also clears its type and amounts.
    bool QuitarDescuentoVaciaImportes = false;
    // A mark column of the lines (an integer shown as a check box, first in
    // the grid, toggled by a click, never typed into); none when empty.
    TQorColumnaGrid ColumnaMarcaLineas;
    // The kind carries receipts: the payments tab shows.
    bool Cobros = true;
    // The kind keeps a retention; without one the group gbRetencion holds
    // the kind's own controls (a quote's authorisation and closing).
    bool Retencion = true;
    // The kind counts diners ("Comensales").
    bool Comensales = true;
    // The kind has a customer: its row shows and a save needs one.
    bool Cliente = true;
    // The save's first two checks.
    QString TextoSinEmpresa = QStringLiteral("Debe seleccionar una Empresa");
    QString TextoSinCliente = QStringLiteral("Debe seleccionar un Cliente");
    // The party is a supplier (ref_proveedor, "FSelProveedor",
    // "FGProveedores") instead of a customer.
    bool ParteProveedor = false;
    // The kind is numbered by series; without one the series is hidden.
    bool Series = true;
    // The code is always typed by hand (the supplier's own number): the
    // document starts with manual numbering and the page offers no switch.
    bool NumeracionSiempreManual = false;
    // The lines' warehouse column ("Almacén").
    enum class TAlmacenLineas { Sin, SegunControlStock, Siempre };
    TAlmacenLineas AlmacenLineas = TAlmacenLineas::Sin;
    // The payments tab and its instalments' paid column.
    QString CaptionCobros = QStringLiteral("Datos Cobro  ");
    QString TituloCobrado = QStringLiteral("Cobrado");
};
