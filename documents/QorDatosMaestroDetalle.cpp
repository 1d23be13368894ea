/*
 * Builds the header of a document from one static table of descriptors, each naming a member
 * field, its column, whether it is saved and where its type and default come from.
 * DefinirDescriptores walks that table once per object and fills every field either from the
 * schema's document shape or, for calculated columns, from the table itself. DescriptoresCabecera
 * hands back the same fields as pointers, in the same order, so reading and writing the row follow
 * the table. The slot accessors map an index 0..3 onto the four per-tax-slot fields. The two
 * comparisons tell whether the amounts or the cost moved by at least a cent from what was loaded.
 */
#include "QorDatosMaestroDetalle.h"

#include "QorCamposEsquema.h"
#include "QorClasesBase.h"

#include <QDate>

namespace {

using T = TQorTipoCampo;
using Miembro = TQorCampo TQorDatosMaestroDetalle::*;

// Shape name passed to DefinirCampoDesdeEsquema for every stored or copied column; calculated
// columns never reach the schema.
const QString kFormaCabecera = QStringLiteral("documento");

// One header descriptor. A stored column takes its type, size and default
// from the schema's document shape (schema/formas/documento.forma); a new
// document's texts may start from a default of their own. A copy reads a
// stored column as it was loaded and is never written; a calculated one
// (calc_*) lives in memory only. Dates default to the day the object is made.
struct DescriptorCabecera {
    // A pointer to member, so one static table serves every object; DefinirDescriptores and
    // DescriptoresCabecera resolve it against this.
    Miembro Campo;
    const char *Columna;
    // Copied into the field's BGuardar; false for copies and calculated columns, so only Guardada
    // entries are written back.
    bool Guardar;
    // True makes DefinirDescriptores skip the schema and take the name, Tipo and Tamanyo from this
    // entry.
    bool Calculada;
    const char *Defecto; // null: the schema's
    // Tipo and Tamanyo are read only for calculated columns; Guardada and Copia leave wvInteger
    // and 0 here because the schema sets the real ones.
    TQorTipoCampo Tipo;
    int Tamanyo;
};

using D = TQorDatosMaestroDetalle;

// A stored column that is both read and written.
constexpr DescriptorCabecera Guardada(Miembro campo, const char *columna, const char *defecto = nullptr)
{
    return {campo, columna, true, false, defecto, T::wvInteger, 0};
}

// A Copia shares its column name with a Guardada entry, e.g. ref_cliente for IRef_Cliente and
// IRef_Cliente_Original, so the loaded value stays beside the one being edited.
constexpr DescriptorCabecera Copia(Miembro campo, const char *columna, const char *defecto = nullptr)
{
    return {campo, columna, false, false, defecto, T::wvInteger, 0};
}

// Unlike the other two helpers the default is never null here, so a calculated column always goes
// through the default step of DefinirDescriptores; string columns given " ", such as
// calc_codigo_original, start as one space.
constexpr DescriptorCabecera Calculada(Miembro campo, const char *columna, TQorTipoCampo tipo, int tamanyo = 0,
                                       const char *defecto = "")
{
    return {campo, columna, false, true, defecto, tipo, tamanyo};
}

// The header row, in the order it is read and written.
const DescriptorCabecera kCabecera[] = {
    Guardada(&D::IRef_Empresa, "ref_empresa"),
    Guardada(&D::IRef_Usuario, "ref_usuario"),
    Guardada(&D::IRef_UsuarioCierre, "ref_usuariocierre"),
    Guardada(&D::IRef_Cliente, "ref_cliente"),
    Copia(&D::IRef_Cliente_Original, "ref_cliente"),
    Guardada(&D::IRef_Proveedor, "ref_proveedor"),
    Copia(&D::IRef_Proveedor_Original, "ref_proveedor"),
    Guardada(&D::IRef_Receptor, "ref_receptor"),
    Guardada(&D::IRef_Pagador, "ref_pagador"),
    Guardada(&D::IRef_Tipo_Registro, "ref_tipo_registro"),
    Guardada(&D::IRef_TPV_Caja, "ref_tpv_caja"),
    Guardada(&D::IRef_Local, "ref_local"),
    Guardada(&D::IComensales, "comensales"),
    Guardada(&D::IRef_Serie, "ref_serie"),
    Guardada(&D::IAnyo, "anyo"),
    Guardada(&D::IMes, "mes"),
    Guardada(&D::IPeriodicidad, "periodicidad"),
    Guardada(&D::IDia_Remesa, "dia_remesa"),
    Guardada(&D::IRef_Almacen_Origen, "ref_almacen_origen"),
    Guardada(&D::IRef_Almacen_Destino, "ref_almacen_destino"),
    Guardada(&D::IRetencion, "retencion"),
    Guardada(&D::IRef_Remesa, "ref_remesa"),
    Guardada(&D::IRef_Destino, "ref_destino"),
    Guardada(&D::INumero, "numero"),
    Guardada(&D::INumeracion_Manual, "numeracion_manual"),
    Guardada(&D::SCodigo, "codigo", " "),
    Calculada(&D::SCodigo_Original, "calc_codigo_original", T::wvString, 100, " "),
    Guardada(&D::SDescripcion_Cabecera, "descripcion_cabecera"),
    Guardada(&D::SDescripcion_Pie, "descripcion_pie"),
    Guardada(&D::IEnviado, "enviado"),
    Guardada(&D::IAutorizado, "autorizado"),
    Guardada(&D::IFinalizado, "finalizado"),
    Guardada(&D::IRef_Forma_Pago, "ref_forma_pago"),
    Guardada(&D::IRef_Tarifa, "ref_tarifa"),
    Guardada(&D::DFecha, "fecha"),
    Guardada(&D::SHora, "hora"),
    Calculada(&D::DFecha_Original, "calc_fecha", T::wvDate),
    Guardada(&D::DFecha_Fin, "fecha_fin"),
    Guardada(&D::DFecha_Envio, "fecha_envio"),
    Guardada(&D::DFecha_Autorizacion, "fecha_autorizacion"),
    Guardada(&D::DFecha_Cobro, "fecha_cobro"),
    Guardada(&D::DFecha_Vencimiento, "fecha_vencimiento"),
    Guardada(&D::IVencimiento, "vencimiento"),
    Guardada(&D::IEstado, "estado"),
    Calculada(&D::IEstado_Original, "calc_estado_original", T::wvInteger, 0),
    Guardada(&D::ICobrado, "cobrado"),
    Guardada(&D::IExportado, "exportado"),
    Calculada(&D::SDescripcion_Exportado, "calc_descripcion_exportado", T::wvString, 200, " "),
    Guardada(&D::SCliente_NIF, "cliente_nif"),
    Guardada(&D::SCliente_Nombre, "cliente_nombre", " "),
    Guardada(&D::SCliente_Direccion, "cliente_direccion", " "),
    Guardada(&D::SCliente_Poblacion, "cliente_poblacion", " "),
    Guardada(&D::SCliente_CP, "cliente_cp", " "),
    Guardada(&D::SCliente_Provincia, "cliente_provincia", " "),
    Copia(&D::SCliente_Telefonos, "cliente_telefonos", " "),
    Copia(&D::SCliente_Fax, "cliente_fax"),
    Calculada(&D::SCliente_Mail, "calc_mail", T::wvString, 100),
    Copia(&D::SCliente_CC, "cliente_cc"),
    Guardada(&D::SProveedor_Nombre, "proveedor_nombre"),
    Guardada(&D::SDescripcion_Almacen_Origen, "descripcion_almacen_origen"),
    Guardada(&D::SDescripcion_Almacen_Destino, "descripcion_almacen_destino"),
    Guardada(&D::SDescripcion_Mesas, "descripcion_mesas"),
    Guardada(&D::SSubCarpeta, "subcarpeta", " "),
    Guardada(&D::SJustificante, "justificante", " "),
    Calculada(&D::SJustificanteOrig, "calc_justificanteOrig", T::wvString, 200, " "),
    Calculada(&D::SRutaJustificante, "calc_rutajustificante", T::wvString, 200, " "),
    Calculada(&D::SRutaJustificanteOrig, "calc_rutajustificanteOrig", T::wvString, 200, " "),
    Guardada(&D::SImporte_Bruto, "importe_bruto"),
    Guardada(&D::SImporte_Bruto0, "importe_bruto0"),
    Guardada(&D::SImporte_Bruto1, "importe_bruto1"),
    Guardada(&D::SImporte_Bruto2, "importe_bruto2"),
    Guardada(&D::SImporte_Bruto3, "importe_bruto3"),
    Guardada(&D::SImporte_Iva, "importe_iva"),
    Guardada(&D::SImporte_Iva0, "importe_iva0"),
    Guardada(&D::SImporte_Iva1, "importe_iva1"),
    Guardada(&D::SImporte_Iva2, "importe_iva2"),
    Guardada(&D::SImporte_Iva3, "importe_iva3"),
    Guardada(&D::SPorcentaje_Retencion, "porcentaje_retencion"),
    Guardada(&D::SImporte_Retencion, "importe_retencion"),
    Guardada(&D::IDescuento, "descuento"),
    Guardada(&D::ITipo_Descuento, "tipo_descuento"),
    Guardada(&D::IDescuento_Sobre_Importe_Neto, "descuento_sobre_importe_neto"),
    Guardada(&D::SPorcentaje_Descuento, "porcentaje_descuento"),
    Guardada(&D::SImporte_Descuento, "importe_descuento"),
    Guardada(&D::SImporte_Neto, "importe_neto"),
    Guardada(&D::SImporte_Neto0, "importe_neto0"),
    Guardada(&D::SImporte_Neto1, "importe_neto1"),
    Guardada(&D::SImporte_Neto2, "importe_neto2"),
    Guardada(&D::SImporte_Neto3, "importe_neto3"),
    Guardada(&D::SImporte_Cobrado, "importe_cobrado"),
    Guardada(&D::SImporte_Pendiente_Cobrar, "importe_pendiente_cobrar"),
    Guardada(&D::SImporte_Exportable, "importe_exportable"),
    Guardada(&D::SImporte_Exportado, "importe_exportado"),
    Guardada(&D::SImporte_Pendiente_Exportar, "importe_pendiente_exportar"),
    Guardada(&D::SImporte_Coste, "importe_coste"),
    Guardada(&D::SImporte_Beneficio, "importe_beneficio"),
    Copia(&D::SPorcentaje_Beneficio, "porcentaje_beneficio"),
    Guardada(&D::FImporte_Exportable_Dec, "importe_exportable_dec"),
    Copia(&D::FImporte_Bruto_Dec_Orig, "importe_bruto_dec"),
    Copia(&D::FImporte_Iva_Dec_Orig, "importe_iva_dec"),
    Copia(&D::FImporte_Neto_Dec_Orig, "importe_neto_dec"),
    Copia(&D::FImporte_Coste_Dec_Orig, "importe_coste_dec"),
    Copia(&D::FImporte_Cobrado_Dec_Orig, "importe_cobrado_dec"),
    Guardada(&D::FImporte_Bruto_Dec, "importe_bruto_dec"),
    Guardada(&D::FImporte_Bruto0_Dec, "importe_bruto0_dec"),
    Guardada(&D::FImporte_Bruto1_Dec, "importe_bruto1_dec"),
    Guardada(&D::FImporte_Bruto2_Dec, "importe_bruto2_dec"),
    Guardada(&D::FImporte_Bruto3_Dec, "importe_bruto3_dec"),
    Guardada(&D::FImporte_Iva_Dec, "importe_iva_dec"),
    Guardada(&D::FImporte_Iva0_Dec, "importe_iva0_dec"),
    Guardada(&D::FImporte_Iva1_Dec, "importe_iva1_dec"),
    Guardada(&D::FImporte_Iva2_Dec, "importe_iva2_dec"),
    Guardada(&D::FImporte_Iva3_Dec, "importe_iva3_dec"),
    Guardada(&D::FImporte_Retencion_Dec, "importe_retencion_dec"),
    Guardada(&D::FImporte_Beneficio_Dec, "importe_beneficio_dec"),
    Guardada(&D::FImporte_Exportado_Dec, "importe_exportado_dec"),
    Guardada(&D::FImporte_Pendiente_Exportar_Dec, "importe_pendiente_exportar_dec"),
    Guardada(&D::FImporte_Cobrado_Dec, "importe_cobrado_dec"),
    Guardada(&D::FImporte_Pendiente_Cobrar_Dec, "importe_pendiente_cobrar_dec"),
    Guardada(&D::FImporte_Coste_Dec, "importe_coste_dec"),
    Guardada(&D::FImporte_Neto_Dec, "importe_neto_dec"),
    Guardada(&D::FImporte_Neto0_Dec, "importe_neto0_dec"),
    Guardada(&D::FImporte_Neto1_Dec, "importe_neto1_dec"),
    Guardada(&D::FImporte_Neto2_Dec, "importe_neto2_dec"),
    Guardada(&D::FImporte_Neto3_Dec, "importe_neto3_dec"),
    Guardada(&D::IRef_Impuesto0, "ref_impuesto0"),
    Guardada(&D::IRef_Impuesto1, "ref_impuesto1"),
    Guardada(&D::IRef_Impuesto2, "ref_impuesto2"),
    Guardada(&D::IRef_Impuesto3, "ref_impuesto3"),
    Guardada(&D::SSerie_Descripcion_Corta, "serie_descripcion_corta"),
    Calculada(&D::SDescripcion_Usuario, "calc_descripcion_usuario", T::wvString, 50),
    Guardada(&D::IDecimales_Cantidad, "decimales_cantidad"),
    Guardada(&D::IDecimales_Precio, "decimales_precio"),
};

} // namespace

// Each field gets its definition from one of two sources, then the flags and defaults common to
// both are laid over it.
void TQorDatosMaestroDetalle::DefinirDescriptores()
{
    // Taken once before the loop, so every date field of the object defaults to the same day.
    const QDate hoy = QDate::currentDate();
    for (const DescriptorCabecera &d : kCabecera) {
        TQorCampo &campo = this->*d.Campo;
        // Every default is cleared, so a calculated field keeps nothing from an earlier definition
        // before its own default is applied below.
        if (d.Calculada) {
            campo.SCampo = QString::fromLatin1(d.Columna);
            campo.TTipoCampo = d.Tipo;
            campo.ITamanyo = d.Tamanyo;
            campo.IValorDefault = 0;
            campo.FValorDefault = 0;
            campo.SValorDefault.clear();
        } else {
            // Stored and copied columns take type, size and default from the schema's document
            // shape.
            DefinirCampoDesdeEsquema(campo, kFormaCabecera, QString::fromLatin1(d.Columna));
        }
        // No header field is key or autoincrement; the id belongs to the record base.
        campo.BEsKey = campo.BAutoInc = false;
        campo.BGuardar = d.Guardar;
        // A default in the table overrides the schema's; whether it is parsed as an integer or
        // kept as text depends on the type the field now has, e.g. " " on codigo becomes
        // SValorDefault " ".
        if (d.Defecto) {
            if (campo.TTipoCampo == T::wvInteger)
                campo.IValorDefault = QByteArray(d.Defecto).toInt();
            else
                campo.SValorDefault = QString::fromLatin1(d.Defecto);
        }
        // Every date field, stored or calculated, defaults to today, replacing any date default
        // the schema gave.
        if (campo.TTipoCampo == T::wvDate)
            campo.DValorDefault = hoy;
    }
}

// Pointers into this object in the order of kCabecera, valid only while the object lives; because
// copies repeat a stored column's name, some column names appear twice in the list.
TLista TQorDatosMaestroDetalle::DescriptoresCabecera()
{
    TLista lista;
    for (const DescriptorCabecera &d : kCabecera)
        lista << &(this->*d.Campo);
    return lista;
}

TQorCampo &TQorDatosMaestroDetalle::ImporteBrutoSlot(int slot)
{
    // The array is rebuilt from this object's members on each call; slot must be 0..3, the four
    // entries it holds, with 0 giving SImporte_Bruto0.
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

// The const overloads reuse the non-const ones through const_cast; nothing is written through
// them, they only pick the field.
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

bool TQorDatosMaestroDetalle::ImportesCambiados() const
{
    // Values are compared as their two-decimal text, so amounts that give the same text count as
    // equal: 10.001 and 10.004 both give 10 with two zero decimals and do not count as changed.
    const auto centimos = [](const TQorCampo &campo) { return FormatearNumero(2, campo.FValor); };
    // Only base, tax and net are compared against their loaded copies; retention, discount and
    // collected amounts play no part here.
    return centimos(FImporte_Bruto_Dec) != centimos(FImporte_Bruto_Dec_Orig) ||
           centimos(FImporte_Iva_Dec) != centimos(FImporte_Iva_Dec_Orig) ||
           centimos(FImporte_Neto_Dec) != centimos(FImporte_Neto_Dec_Orig);
}

// Same cent rule as ImportesCambiados, applied to the cost alone, so a change in cost can be told
// apart from a change in the amounts.
bool TQorDatosMaestroDetalle::CosteCambiado() const
{
    return FormatearNumero(2, FImporte_Coste_Dec.FValor) != FormatearNumero(2, FImporte_Coste_Dec_Orig.FValor);
}
