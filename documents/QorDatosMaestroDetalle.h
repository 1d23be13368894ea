#pragma once
// TQorDatosMaestroDetalle: what one document holds, without behaviour. The
// header descriptors (in the order the row is read and written), the four
// in-memory detail tables with their models, the kind and the switches the
// calculation and the save read. The document (TQorGMaestroDetalle) owns one
// and is the only writer from outside documents/: screens, printing and the
// web service read it through TQorGMaestroDetalle::Datos() and write through
// the document's setters.

#include "QorCampos.h"
#include "QorDatosActEstadoExportacionLineas.h"
#include "QorTipoMaestroDetalle.h"

#include <QString>

class TQorMemTable;

class TQorDatosMaestroDetalle {
public:
    explicit TQorDatosMaestroDetalle(TQorTipoMaestroDetalle tipo) : TTipoMaestroDetalle(tipo) {}

    // --- header descriptors, in the order the row is read and written ------
    TQorCampo IRef_Empresa, IRef_Usuario, IRef_UsuarioCierre, IRef_Cliente, IRef_Cliente_Original,
        IRef_Proveedor, IRef_Proveedor_Original, IRef_Receptor, IRef_Pagador, IRef_Tipo_Registro, IRef_TPV_Caja,
        IRef_Local, IComensales, IRef_Serie, IAnyo, IMes, IPeriodicidad, IDia_Remesa, IRef_Almacen_Origen,
        IRef_Almacen_Destino, IRetencion, IRef_Remesa, IRef_Destino, INumero, INumeracion_Manual;
    TQorCampo SCodigo, SCodigo_Original, SDescripcion_Cabecera, SDescripcion_Pie;
    TQorCampo IEnviado, IAutorizado, IFinalizado, IRef_Forma_Pago, IRef_Tarifa;
    TQorCampo DFecha, SHora, DFecha_Original, DFecha_Fin, DFecha_Envio, DFecha_Autorizacion, DFecha_Cobro,
        DFecha_Vencimiento;
    TQorCampo IVencimiento, IEstado, IEstado_Original, ICobrado, IExportado, SDescripcion_Exportado;
    TQorCampo SCliente_NIF, SCliente_Nombre, SCliente_Direccion, SCliente_Poblacion, SCliente_CP,
        SCliente_Provincia, SCliente_Telefonos, SCliente_Fax, SCliente_Mail, SCliente_CC, SProveedor_Nombre;
    TQorCampo SDescripcion_Almacen_Origen, SDescripcion_Almacen_Destino, SDescripcion_Mesas, SSubCarpeta,
        SJustificante, SJustificanteOrig, SRutaJustificante, SRutaJustificanteOrig;
    TQorCampo SImporte_Bruto, SImporte_Bruto0, SImporte_Bruto1, SImporte_Bruto2, SImporte_Bruto3;
    TQorCampo SImporte_Iva, SImporte_Iva0, SImporte_Iva1, SImporte_Iva2, SImporte_Iva3;
    TQorCampo SPorcentaje_Retencion, SImporte_Retencion;
    TQorCampo IDescuento, ITipo_Descuento, IDescuento_Sobre_Importe_Neto, SPorcentaje_Descuento,
        SImporte_Descuento;
    TQorCampo SImporte_Neto, SImporte_Neto0, SImporte_Neto1, SImporte_Neto2, SImporte_Neto3;
    TQorCampo SImporte_Cobrado, SImporte_Pendiente_Cobrar, SImporte_Exportable, SImporte_Exportado,
        SImporte_Pendiente_Exportar, SImporte_Coste, SImporte_Beneficio, SPorcentaje_Beneficio;
    TQorCampo FImporte_Exportable_Dec, FImporte_Bruto_Dec_Orig, FImporte_Iva_Dec_Orig, FImporte_Neto_Dec_Orig,
        FImporte_Coste_Dec_Orig, FImporte_Cobrado_Dec_Orig;
    TQorCampo FImporte_Bruto_Dec, FImporte_Bruto0_Dec, FImporte_Bruto1_Dec, FImporte_Bruto2_Dec,
        FImporte_Bruto3_Dec;
    TQorCampo FImporte_Iva_Dec, FImporte_Iva0_Dec, FImporte_Iva1_Dec, FImporte_Iva2_Dec, FImporte_Iva3_Dec;
    TQorCampo FImporte_Retencion_Dec, FImporte_Beneficio_Dec, FImporte_Exportado_Dec,
        FImporte_Pendiente_Exportar_Dec, FImporte_Cobrado_Dec, FImporte_Pendiente_Cobrar_Dec, FImporte_Coste_Dec;
    TQorCampo FImporte_Neto_Dec, FImporte_Neto0_Dec, FImporte_Neto1_Dec, FImporte_Neto2_Dec, FImporte_Neto3_Dec;
    TQorCampo IRef_Impuesto0, IRef_Impuesto1, IRef_Impuesto2, IRef_Impuesto3;
    TQorCampo SSerie_Descripcion_Corta, SDescripcion_Usuario, IDecimales_Cantidad, IDecimales_Precio;

    TQorTipoMaestroDetalle TTipoMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    QString STablaLineas, STablaRecibos;
    TQorListaDatosActEstadoExportacionLineas ListaDatosActEstadoExportacionLineas;

    // The detail tables (owned by the document, as Qt children); screens
    // build their own models over them.
    TQorMemTable *Lineas = nullptr, *Mesas = nullptr, *Provisiones = nullptr, *Recibos = nullptr;
    TLista2 CamposLineas;   // column list used while the detail tables are defined

    // Set by the totals step: a tax slot whose lines carry rates of several
    // tax rows, or a rate not valid on the document's date.
    bool BRefImpuesto1FueraDeIntervalo = false, BRefImpuesto2FueraDeIntervalo = false,
         BRefImpuesto3FueraDeIntervalo = false;
    bool BRefImpuesto1Mezclados = false, BRefImpuesto2Mezclados = false, BRefImpuesto3Mezclados = false;

    // Switches of the calculation and the save.
    bool BCalcularBeforePost = true;   // posting a line computes it
    bool BRecalcularTotales = true;    // posting a line or receipt recomputes the header
    bool NoComprobarSiExiteNumeroAlDarloDeAlta = false;
    bool ForzarActualizarLineas = false;
    bool importacion = false;
    // The page lets the user pick each line's warehouse: the notice of new
    // lines without one asks for it only then.
    bool BAlmacenElegibleEnLineas = false;
    // Loaded while another station holds the edit lock: readable, not savable.
    bool BloqueadoPorOtro = false;

    // Per-slot access to the slot descriptors (0..3).
    TQorCampo &ImporteBrutoSlot(int slot);
    TQorCampo &ImporteIvaSlot(int slot);
    TQorCampo &ImporteNetoSlot(int slot);
    TQorCampo &RefImpuestoSlot(int slot);
    const TQorCampo &ImporteBrutoSlot(int slot) const;
    const TQorCampo &ImporteIvaSlot(int slot) const;
    const TQorCampo &ImporteNetoSlot(int slot) const;
    const TQorCampo &RefImpuestoSlot(int slot) const;
    // Whether the header's amounts (base, tax, net; to the cent) differ from
    // the stored ones.
    bool ImportesCambiados() const;
    // Whether the cost (to the cent) differs from the stored one.
    bool CosteCambiado() const;

    // The header descriptors with their columns, types, sizes, defaults and
    // save flags, in the row's order (the id is the record base's).
    void DefinirDescriptores();
    TLista DescriptoresCabecera();
};

// A header value by name, for the document's typed setters.
using TCampoDocumento = TQorCampo TQorDatosMaestroDetalle::*;
