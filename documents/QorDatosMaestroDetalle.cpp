#include "QorDatosMaestroDetalle.h"

#include <QDate>

namespace {

using T = TQorTipoCampo;
using Miembro = TQorCampo TQorDatosMaestroDetalle::*;

// One header descriptor. The default is read by type: an integer for
// wvInteger, the text itself for texts; dates default to the day the object
// is made and floats to 0.
struct DescriptorCabecera {
    Miembro Campo;
    const char *Columna;
    TQorTipoCampo Tipo;
    int Tamanyo;
    const char *Defecto;
    bool Guardar;
};

// The header row, in the order it is read and written.
const DescriptorCabecera kCabecera[] = {
    {&TQorDatosMaestroDetalle::IRef_Empresa, "ref_empresa", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Usuario, "ref_usuario", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_UsuarioCierre, "ref_usuariocierre", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Cliente, "ref_cliente", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Cliente_Original, "ref_cliente", T::wvInteger, 0, "-1", false},
    {&TQorDatosMaestroDetalle::IRef_Proveedor, "ref_proveedor", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Proveedor_Original, "ref_proveedor", T::wvInteger, 0, "-1", false},
    {&TQorDatosMaestroDetalle::IRef_Receptor, "ref_receptor", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Pagador, "ref_pagador", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_Tipo_Registro, "ref_tipo_registro", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_TPV_Caja, "ref_tpv_caja", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_Local, "ref_local", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IComensales, "comensales", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_Serie, "ref_serie", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IAnyo, "anyo", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IMes, "mes", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IPeriodicidad, "periodicidad", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IDia_Remesa, "dia_remesa", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_Almacen_Origen, "ref_almacen_origen", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Almacen_Destino, "ref_almacen_destino", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRetencion, "retencion", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_Remesa, "ref_remesa", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Destino, "ref_destino", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::INumero, "numero", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::INumeracion_Manual, "numeracion_manual", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::SCodigo, "codigo", T::wvString, 100, " ", true},
    {&TQorDatosMaestroDetalle::SCodigo_Original, "calc_codigo_original", T::wvString, 100, " ", false},
    {&TQorDatosMaestroDetalle::SDescripcion_Cabecera, "descripcion_cabecera", T::wvLongText, 0, "", true},
    {&TQorDatosMaestroDetalle::SDescripcion_Pie, "descripcion_pie", T::wvLongText, 0, "", true},
    {&TQorDatosMaestroDetalle::IEnviado, "enviado", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IAutorizado, "autorizado", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IFinalizado, "finalizado", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IRef_Forma_Pago, "ref_forma_pago", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Tarifa, "ref_tarifa", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::DFecha, "fecha", T::wvDate, 0, "", true},
    {&TQorDatosMaestroDetalle::SHora, "hora", T::wvString, 0, "00:00", true},
    {&TQorDatosMaestroDetalle::DFecha_Original, "calc_fecha", T::wvDate, 0, "", false},
    {&TQorDatosMaestroDetalle::DFecha_Fin, "fecha_fin", T::wvDate, 0, "", true},
    {&TQorDatosMaestroDetalle::DFecha_Envio, "fecha_envio", T::wvDate, 0, "", true},
    {&TQorDatosMaestroDetalle::DFecha_Autorizacion, "fecha_autorizacion", T::wvDate, 0, "", true},
    {&TQorDatosMaestroDetalle::DFecha_Cobro, "fecha_cobro", T::wvDate, 0, "", true},
    {&TQorDatosMaestroDetalle::DFecha_Vencimiento, "fecha_vencimiento", T::wvDate, 0, "", true},
    {&TQorDatosMaestroDetalle::IVencimiento, "vencimiento", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IEstado, "estado", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IEstado_Original, "calc_estado_original", T::wvInteger, 0, "0", false},
    {&TQorDatosMaestroDetalle::ICobrado, "cobrado", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IExportado, "exportado", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::SDescripcion_Exportado, "calc_descripcion_exportado", T::wvString, 200, " ", false},
    {&TQorDatosMaestroDetalle::SCliente_NIF, "cliente_nif", T::wvString, 20, "", true},
    {&TQorDatosMaestroDetalle::SCliente_Nombre, "cliente_nombre", T::wvString, 100, " ", true},
    {&TQorDatosMaestroDetalle::SCliente_Direccion, "cliente_direccion", T::wvString, 200, " ", true},
    {&TQorDatosMaestroDetalle::SCliente_Poblacion, "cliente_poblacion", T::wvString, 100, " ", true},
    {&TQorDatosMaestroDetalle::SCliente_CP, "cliente_cp", T::wvString, 10, " ", true},
    {&TQorDatosMaestroDetalle::SCliente_Provincia, "cliente_provincia", T::wvString, 100, " ", true},
    {&TQorDatosMaestroDetalle::SCliente_Telefonos, "cliente_telefonos", T::wvString, 100, " ", false},
    {&TQorDatosMaestroDetalle::SCliente_Fax, "cliente_fax", T::wvString, 20, "", false},
    {&TQorDatosMaestroDetalle::SCliente_Mail, "calc_mail", T::wvString, 100, "", false},
    {&TQorDatosMaestroDetalle::SCliente_CC, "cliente_cc", T::wvString, 30, "", false},
    {&TQorDatosMaestroDetalle::SProveedor_Nombre, "proveedor_nombre", T::wvString, 100, "", true},
    {&TQorDatosMaestroDetalle::SDescripcion_Almacen_Origen, "descripcion_almacen_origen", T::wvString, 100, "", true},
    {&TQorDatosMaestroDetalle::SDescripcion_Almacen_Destino, "descripcion_almacen_destino", T::wvString, 100, "", true},
    {&TQorDatosMaestroDetalle::SDescripcion_Mesas, "descripcion_mesas", T::wvString, 100, "", true},
    {&TQorDatosMaestroDetalle::SSubCarpeta, "subcarpeta", T::wvString, 300, " ", true},
    {&TQorDatosMaestroDetalle::SJustificante, "justificante", T::wvString, 200, " ", true},
    {&TQorDatosMaestroDetalle::SJustificanteOrig, "calc_justificanteOrig", T::wvString, 200, " ", false},
    {&TQorDatosMaestroDetalle::SRutaJustificante, "calc_rutajustificante", T::wvString, 200, " ", false},
    {&TQorDatosMaestroDetalle::SRutaJustificanteOrig, "calc_rutajustificanteOrig", T::wvString, 200, " ", false},
    {&TQorDatosMaestroDetalle::SImporte_Bruto, "importe_bruto", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Bruto0, "importe_bruto0", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Bruto1, "importe_bruto1", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Bruto2, "importe_bruto2", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Bruto3, "importe_bruto3", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Iva, "importe_iva", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Iva0, "importe_iva0", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Iva1, "importe_iva1", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Iva2, "importe_iva2", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Iva3, "importe_iva3", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SPorcentaje_Retencion, "porcentaje_retencion", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Retencion, "importe_retencion", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::IDescuento, "descuento", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::ITipo_Descuento, "tipo_descuento", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::IDescuento_Sobre_Importe_Neto, "descuento_sobre_importe_neto", T::wvInteger, 0, "0", true},
    {&TQorDatosMaestroDetalle::SPorcentaje_Descuento, "porcentaje_descuento", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Descuento, "importe_descuento", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Neto, "importe_neto", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Neto0, "importe_neto0", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Neto1, "importe_neto1", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Neto2, "importe_neto2", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Neto3, "importe_neto3", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Cobrado, "importe_cobrado", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Pendiente_Cobrar, "importe_pendiente_cobrar", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Exportable, "importe_exportable", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Exportado, "importe_exportado", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Pendiente_Exportar, "importe_pendiente_exportar", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Coste, "importe_coste", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SImporte_Beneficio, "importe_beneficio", T::wvString, 20, "0,00", true},
    {&TQorDatosMaestroDetalle::SPorcentaje_Beneficio, "porcentaje_beneficio", T::wvString, 20, "0,00", false},
    {&TQorDatosMaestroDetalle::FImporte_Exportable_Dec, "importe_exportable_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Bruto_Dec_Orig, "importe_bruto_dec", T::wvFloat, 0, "", false},
    {&TQorDatosMaestroDetalle::FImporte_Iva_Dec_Orig, "importe_iva_dec", T::wvFloat, 0, "", false},
    {&TQorDatosMaestroDetalle::FImporte_Neto_Dec_Orig, "importe_neto_dec", T::wvFloat, 0, "", false},
    {&TQorDatosMaestroDetalle::FImporte_Coste_Dec_Orig, "importe_coste_dec", T::wvFloat, 0, "", false},
    {&TQorDatosMaestroDetalle::FImporte_Cobrado_Dec_Orig, "importe_cobrado_dec", T::wvFloat, 0, "", false},
    {&TQorDatosMaestroDetalle::FImporte_Bruto_Dec, "importe_bruto_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Bruto0_Dec, "importe_bruto0_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Bruto1_Dec, "importe_bruto1_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Bruto2_Dec, "importe_bruto2_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Bruto3_Dec, "importe_bruto3_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Iva_Dec, "importe_iva_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Iva0_Dec, "importe_iva0_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Iva1_Dec, "importe_iva1_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Iva2_Dec, "importe_iva2_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Iva3_Dec, "importe_iva3_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Retencion_Dec, "importe_retencion_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Beneficio_Dec, "importe_beneficio_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Exportado_Dec, "importe_exportado_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Pendiente_Exportar_Dec, "importe_pendiente_exportar_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Cobrado_Dec, "importe_cobrado_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Pendiente_Cobrar_Dec, "importe_pendiente_cobrar_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Coste_Dec, "importe_coste_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Neto_Dec, "importe_neto_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Neto0_Dec, "importe_neto0_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Neto1_Dec, "importe_neto1_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Neto2_Dec, "importe_neto2_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::FImporte_Neto3_Dec, "importe_neto3_dec", T::wvFloat, 0, "", true},
    {&TQorDatosMaestroDetalle::IRef_Impuesto0, "ref_impuesto0", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Impuesto1, "ref_impuesto1", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Impuesto2, "ref_impuesto2", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::IRef_Impuesto3, "ref_impuesto3", T::wvInteger, 0, "-1", true},
    {&TQorDatosMaestroDetalle::SSerie_Descripcion_Corta, "serie_descripcion_corta", T::wvString, 50, "", true},
    {&TQorDatosMaestroDetalle::SDescripcion_Usuario, "calc_descripcion_usuario", T::wvString, 50, "", false},
    {&TQorDatosMaestroDetalle::IDecimales_Cantidad, "decimales_cantidad", T::wvInteger, 0, "2", true},
    {&TQorDatosMaestroDetalle::IDecimales_Precio, "decimales_precio", T::wvInteger, 0, "2", true},
};

} // namespace

void TQorDatosMaestroDetalle::DefinirDescriptores()
{
    const QDate hoy = QDate::currentDate();
    for (const DescriptorCabecera &d : kCabecera) {
        TQorCampo &campo = this->*d.Campo;
        campo.BEsKey = campo.BAutoInc = false;
        campo.SCampo = QString::fromLatin1(d.Columna);
        campo.TTipoCampo = d.Tipo;
        campo.ITamanyo = d.Tamanyo;
        campo.BGuardar = d.Guardar;
        switch (d.Tipo) {
        case T::wvInteger: campo.IValorDefault = QByteArray(d.Defecto).toInt(); break;
        case T::wvString:
        case T::wvLongText: campo.SValorDefault = QString::fromLatin1(d.Defecto); break;
        case T::wvDate: campo.DValorDefault = hoy; break;
        default: campo.FValorDefault = 0; break;
        }
    }
}

TLista TQorDatosMaestroDetalle::DescriptoresCabecera()
{
    TLista lista;
    for (const DescriptorCabecera &d : kCabecera)
        lista << &(this->*d.Campo);
    return lista;
}

TQorCampo &TQorDatosMaestroDetalle::ImporteBrutoSlot(int slot)
{
    TQorCampo *c[] = {&SImporte_Bruto0, &SImporte_Bruto1, &SImporte_Bruto2, &SImporte_Bruto3};
    return *c[slot];
}

TQorCampo &TQorDatosMaestroDetalle::ImporteIvaSlot(int slot)
{
    TQorCampo *c[] = {&SImporte_Iva0, &SImporte_Iva1, &SImporte_Iva2, &SImporte_Iva3};
    return *c[slot];
}

TQorCampo &TQorDatosMaestroDetalle::ImporteNetoSlot(int slot)
{
    TQorCampo *c[] = {&SImporte_Neto0, &SImporte_Neto1, &SImporte_Neto2, &SImporte_Neto3};
    return *c[slot];
}

TQorCampo &TQorDatosMaestroDetalle::RefImpuestoSlot(int slot)
{
    TQorCampo *c[] = {&IRef_Impuesto0, &IRef_Impuesto1, &IRef_Impuesto2, &IRef_Impuesto3};
    return *c[slot];
}

const TQorCampo &TQorDatosMaestroDetalle::ImporteBrutoSlot(int slot) const
{
    return const_cast<TQorDatosMaestroDetalle *>(this)->ImporteBrutoSlot(slot);
}

const TQorCampo &TQorDatosMaestroDetalle::ImporteIvaSlot(int slot) const
{
    return const_cast<TQorDatosMaestroDetalle *>(this)->ImporteIvaSlot(slot);
}

const TQorCampo &TQorDatosMaestroDetalle::ImporteNetoSlot(int slot) const
{
    return const_cast<TQorDatosMaestroDetalle *>(this)->ImporteNetoSlot(slot);
}

const TQorCampo &TQorDatosMaestroDetalle::RefImpuestoSlot(int slot) const
{
    return const_cast<TQorDatosMaestroDetalle *>(this)->RefImpuestoSlot(slot);
}
