#include "QorGMaestroDetalle.h"

#include "QorCamposEsquema.h"
#include "QorParametros.h"

namespace {

using T = TQorTipoCampo;
using Miembro = TQorCampo TQorGMaestroDetalle::*;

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
    {&TQorGMaestroDetalle::IRef_Empresa, "ref_empresa", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Usuario, "ref_usuario", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_UsuarioCierre, "ref_usuariocierre", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Cliente, "ref_cliente", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Cliente_Original, "ref_cliente", T::wvInteger, 0, "-1", false},
    {&TQorGMaestroDetalle::IRef_Proveedor, "ref_proveedor", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Proveedor_Original, "ref_proveedor", T::wvInteger, 0, "-1", false},
    {&TQorGMaestroDetalle::IRef_Receptor, "ref_receptor", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Pagador, "ref_pagador", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_Tipo_Registro, "ref_tipo_registro", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_TPV_Caja, "ref_tpv_caja", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_Local, "ref_local", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IComensales, "comensales", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_Serie, "ref_serie", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IAnyo, "anyo", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IMes, "mes", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IPeriodicidad, "periodicidad", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IDia_Remesa, "dia_remesa", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_Almacen_Origen, "ref_almacen_origen", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Almacen_Destino, "ref_almacen_destino", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRetencion, "retencion", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_Remesa, "ref_remesa", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Destino, "ref_destino", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::INumero, "numero", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::INumeracion_Manual, "numeracion_manual", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::SCodigo, "codigo", T::wvString, 100, " ", true},
    {&TQorGMaestroDetalle::SCodigo_Original, "calc_codigo_original", T::wvString, 100, " ", false},
    {&TQorGMaestroDetalle::SDescripcion_Cabecera, "descripcion_cabecera", T::wvLongText, 0, "", true},
    {&TQorGMaestroDetalle::SDescripcion_Pie, "descripcion_pie", T::wvLongText, 0, "", true},
    {&TQorGMaestroDetalle::IEnviado, "enviado", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IAutorizado, "autorizado", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IFinalizado, "finalizado", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IRef_Forma_Pago, "ref_forma_pago", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Tarifa, "ref_tarifa", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::DFecha, "fecha", T::wvDate, 0, "", true},
    {&TQorGMaestroDetalle::SHora, "hora", T::wvString, 0, "00:00", true},
    {&TQorGMaestroDetalle::DFecha_Original, "calc_fecha", T::wvDate, 0, "", false},
    {&TQorGMaestroDetalle::DFecha_Fin, "fecha_fin", T::wvDate, 0, "", true},
    {&TQorGMaestroDetalle::DFecha_Envio, "fecha_envio", T::wvDate, 0, "", true},
    {&TQorGMaestroDetalle::DFecha_Autorizacion, "fecha_autorizacion", T::wvDate, 0, "", true},
    {&TQorGMaestroDetalle::DFecha_Cobro, "fecha_cobro", T::wvDate, 0, "", true},
    {&TQorGMaestroDetalle::DFecha_Vencimiento, "fecha_vencimiento", T::wvDate, 0, "", true},
    {&TQorGMaestroDetalle::IVencimiento, "vencimiento", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IEstado, "estado", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IEstado_Original, "calc_estado_original", T::wvInteger, 0, "0", false},
    {&TQorGMaestroDetalle::ICobrado, "cobrado", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IExportado, "exportado", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::SDescripcion_Exportado, "calc_descripcion_exportado", T::wvString, 200, " ", false},
    {&TQorGMaestroDetalle::SCliente_NIF, "cliente_nif", T::wvString, 20, "", true},
    {&TQorGMaestroDetalle::SCliente_Nombre, "cliente_nombre", T::wvString, 100, " ", true},
    {&TQorGMaestroDetalle::SCliente_Direccion, "cliente_direccion", T::wvString, 200, " ", true},
    {&TQorGMaestroDetalle::SCliente_Poblacion, "cliente_poblacion", T::wvString, 100, " ", true},
    {&TQorGMaestroDetalle::SCliente_CP, "cliente_cp", T::wvString, 10, " ", true},
    {&TQorGMaestroDetalle::SCliente_Provincia, "cliente_provincia", T::wvString, 100, " ", true},
    {&TQorGMaestroDetalle::SCliente_Telefonos, "cliente_telefonos", T::wvString, 100, " ", false},
    {&TQorGMaestroDetalle::SCliente_Fax, "cliente_fax", T::wvString, 20, "", false},
    {&TQorGMaestroDetalle::SCliente_Mail, "calc_mail", T::wvString, 100, "", false},
    {&TQorGMaestroDetalle::SCliente_CC, "cliente_cc", T::wvString, 30, "", false},
    {&TQorGMaestroDetalle::SProveedor_Nombre, "proveedor_nombre", T::wvString, 100, "", true},
    {&TQorGMaestroDetalle::SDescripcion_Almacen_Origen, "descripcion_almacen_origen", T::wvString, 100, "", true},
    {&TQorGMaestroDetalle::SDescripcion_Almacen_Destino, "descripcion_almacen_destino", T::wvString, 100, "", true},
    {&TQorGMaestroDetalle::SDescripcion_Mesas, "descripcion_mesas", T::wvString, 100, "", true},
    {&TQorGMaestroDetalle::SSubCarpeta, "subcarpeta", T::wvString, 300, " ", true},
    {&TQorGMaestroDetalle::SJustificante, "justificante", T::wvString, 200, " ", true},
    {&TQorGMaestroDetalle::SJustificanteOrig, "calc_justificanteOrig", T::wvString, 200, " ", false},
    {&TQorGMaestroDetalle::SRutaJustificante, "calc_rutajustificante", T::wvString, 200, " ", false},
    {&TQorGMaestroDetalle::SRutaJustificanteOrig, "calc_rutajustificanteOrig", T::wvString, 200, " ", false},
    {&TQorGMaestroDetalle::SImporte_Bruto, "importe_bruto", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Bruto0, "importe_bruto0", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Bruto1, "importe_bruto1", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Bruto2, "importe_bruto2", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Bruto3, "importe_bruto3", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Iva, "importe_iva", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Iva0, "importe_iva0", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Iva1, "importe_iva1", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Iva2, "importe_iva2", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Iva3, "importe_iva3", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SPorcentaje_Retencion, "porcentaje_retencion", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Retencion, "importe_retencion", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::IDescuento, "descuento", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::ITipo_Descuento, "tipo_descuento", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::IDescuento_Sobre_Importe_Neto, "descuento_sobre_importe_neto", T::wvInteger, 0, "0", true},
    {&TQorGMaestroDetalle::SPorcentaje_Descuento, "porcentaje_descuento", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Descuento, "importe_descuento", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Neto, "importe_neto", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Neto0, "importe_neto0", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Neto1, "importe_neto1", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Neto2, "importe_neto2", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Neto3, "importe_neto3", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Cobrado, "importe_cobrado", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Pendiente_Cobrar, "importe_pendiente_cobrar", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Exportable, "importe_exportable", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Exportado, "importe_exportado", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Pendiente_Exportar, "importe_pendiente_exportar", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Coste, "importe_coste", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SImporte_Beneficio, "importe_beneficio", T::wvString, 20, "0,00", true},
    {&TQorGMaestroDetalle::SPorcentaje_Beneficio, "porcentaje_beneficio", T::wvString, 20, "0,00", false},
    {&TQorGMaestroDetalle::FImporte_Exportable_Dec, "importe_exportable_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Bruto_Dec_Orig, "importe_bruto_dec", T::wvFloat, 0, "", false},
    {&TQorGMaestroDetalle::FImporte_Iva_Dec_Orig, "importe_iva_dec", T::wvFloat, 0, "", false},
    {&TQorGMaestroDetalle::FImporte_Neto_Dec_Orig, "importe_neto_dec", T::wvFloat, 0, "", false},
    {&TQorGMaestroDetalle::FImporte_Coste_Dec_Orig, "importe_coste_dec", T::wvFloat, 0, "", false},
    {&TQorGMaestroDetalle::FImporte_Cobrado_Dec_Orig, "importe_cobrado_dec", T::wvFloat, 0, "", false},
    {&TQorGMaestroDetalle::FImporte_Bruto_Dec, "importe_bruto_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Bruto0_Dec, "importe_bruto0_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Bruto1_Dec, "importe_bruto1_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Bruto2_Dec, "importe_bruto2_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Bruto3_Dec, "importe_bruto3_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Iva_Dec, "importe_iva_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Iva0_Dec, "importe_iva0_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Iva1_Dec, "importe_iva1_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Iva2_Dec, "importe_iva2_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Iva3_Dec, "importe_iva3_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Retencion_Dec, "importe_retencion_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Beneficio_Dec, "importe_beneficio_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Exportado_Dec, "importe_exportado_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Pendiente_Exportar_Dec, "importe_pendiente_exportar_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Cobrado_Dec, "importe_cobrado_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Pendiente_Cobrar_Dec, "importe_pendiente_cobrar_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Coste_Dec, "importe_coste_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Neto_Dec, "importe_neto_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Neto0_Dec, "importe_neto0_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Neto1_Dec, "importe_neto1_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Neto2_Dec, "importe_neto2_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::FImporte_Neto3_Dec, "importe_neto3_dec", T::wvFloat, 0, "", true},
    {&TQorGMaestroDetalle::IRef_Impuesto0, "ref_impuesto0", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Impuesto1, "ref_impuesto1", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Impuesto2, "ref_impuesto2", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::IRef_Impuesto3, "ref_impuesto3", T::wvInteger, 0, "-1", true},
    {&TQorGMaestroDetalle::SSerie_Descripcion_Corta, "serie_descripcion_corta", T::wvString, 50, "", true},
    {&TQorGMaestroDetalle::SDescripcion_Usuario, "calc_descripcion_usuario", T::wvString, 50, "", false},
    {&TQorGMaestroDetalle::IDecimales_Cantidad, "decimales_cantidad", T::wvInteger, 0, "2", true},
    {&TQorGMaestroDetalle::IDecimales_Precio, "decimales_precio", T::wvInteger, 0, "2", true},
};

// The detail tables' columns: the stored ones as the schema's document shapes
// describe them (schema/formas/documento_*.forma), the calc_ ones held in
// memory only.
TLista2 ColumnasLineas()
{
    return ColumnasDetalleDesdeEsquema(
        QStringLiteral("documento_lineas"),
        {"id", "ref_cabecera", "ref_articulo", "ref_almacen", "ref_almacen_destino", "ref_talla", "ref_color",
         "ref_tipoporcen", "ref_impuesto", {"calc_ref_impuesto_ant", T::wvInteger}, "destino_cobrado", "numero_linea",
         "codigo", "descripcion", "coste", "importe_unidad", "cantidad", "cantidad_importada_dec",
         "movimiento_stock_dec", {"calc_movimiento_stock_dec_original", T::wvFloat},
         // Article, warehouse, size, colour and destination warehouse as loaded
         // ("a|w|s|c|d"), so that moving a stored line elsewhere moves its stock too.
         {"calc_stock_original", T::wvString, 60}, {"calc_cantidad_original", T::wvString, 20},
         {"calc_precio_original", T::wvString, 20}, {"calc_actualiza_precio_proveedor", T::wvInteger},
         "importe_bruto", "importe_bruto_dec", "descuento", {"calc_descuento_original", T::wvString, 20},
         "importe_descuento", "importe_descuento_dec", "importe_base", "importe_base_dec", "porcentaje_impuesto",
         "importe_iva", "importe_iva_dec", {"calc_porcentaje_impuesto_ant", T::wvString, 20}, "importe_neto",
         "importe_neto_dec", "importe_coste", "importe_coste_dec", "importe_beneficio", "importe_beneficio_dec",
         "facturar", "destino", "ref_cabecera_destino", "ref_linea_destino", "origen", "ref_cabecera_origen",
         "ref_linea_origen", {"calc_descalmacen", T::wvString, 150}, {"calc_descalmacen_original", T::wvString, 150},
         "fecha", "almacen_descripcion", {"calc_accion", T::wvString, 1}});
}

TLista2 ColumnasMesas()
{
    return ColumnasDetalleDesdeEsquema(QStringLiteral("documento_mesas"),
                                       {"id", "ref_cabecera", "ref_mesa", "mesa_descripcion", {"calc_accion", T::wvString, 1}});
}

TLista2 ColumnasProvisiones()
{
    return ColumnasDetalleDesdeEsquema(QStringLiteral("documento_provisiones"),
                                       {"id", "ref_cabecera", "fecha", "importe", "importe_cobrado", "importe_dec",
                                        "importe_cobrado_dec", {"calc_accion", T::wvString, 1}});
}

TLista2 ColumnasRecibos()
{
    return ColumnasDetalleDesdeEsquema(QStringLiteral("documento_recibos"),
                                       {"id", "ref_cabecera", "ref_usuario", "ref_tipo_pago", "codigo", "fecha",
                                        "importe", "importe_dec", {"calc_importe_dec_orig", T::wvFloat}, "concepto",
                                        "numero_documento", "cobrado", {"calc_accion", T::wvString, 1}});
}

const QString kFiltroVisibles = QStringLiteral(" calc_accion <> 'E' ");

} // namespace

TQorGMaestroDetalle::TQorGMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                                         IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame), TTipoMaestroDetalle(tipo)
{
    InicializarMaestroDetalle();
}

TQorGMaestroDetalle::~TQorGMaestroDetalle()
{
    // The tables' events point at this object: no event may run while it
    // goes.
    for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas}) {
        if (tabla) {
            tabla->BeforePost = nullptr;
            tabla->AfterPost = nullptr;
        }
    }
}

void TQorGMaestroDetalle::InicializarMaestroDetalle()
{
    ForzarActualizarLineas = false;
    importacion = false;
    STabla = TablaTipoMaestroDetalle(TTipoMaestroDetalle);
    STablaLineas = STabla + QStringLiteral("_lineas");
    STablaRecibos = STabla + QStringLiteral("_recibos");
    IRef_Empresa.IValor = ParamForm->idEmpresa;

    QueryCamposCalculados = std::make_unique<TQorQuery>(ParamForm->Conexion);
    QueryAlmacenes = std::make_unique<TQorQuery>(ParamForm->Conexion);
    QueryTarifas = std::make_unique<TQorQuery>(ParamForm->Conexion);
    Bloqueos = std::make_unique<TQorGestorBloqueos>(nullptr, ParamForm, STabla);

    DefinirCampos();
    DefinirTablaLineas();
    DefinirTablaRecibos();
    DefinirTablaProvisiones();
    DefinirTablaMesas();

    InicializarValores();

    if (EsTipoDeCliente(TTipoMaestroDetalle))
        IDescuento_Sobre_Importe_Neto.IValor =
            ParamForm->GetParametro(QStringLiteral("descuento_global_sobre_importe_neto")) ? 1 : 0;

    Bloqueos->BBloqueoGlobal = false;
    NoComprobarSiExiteNumeroAlDarloDeAlta = false;
}

void TQorGMaestroDetalle::DefinirCampos()
{
    TPSBaseRegistros::DefinirCampos();
    DefinirCampoId();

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
        ListaCampos << &campo;
    }
}

TQorMemTable *TQorGMaestroDetalle::CrearTablaDetalle(const TLista2 &columnas)
{
    auto *tabla = new TQorMemTable(this);
    CamposLineas = columnas;
    DefinirTablaEnMemoria(tabla, CamposLineas);
    if (!tabla->Active())
        tabla->Open();
    tabla->SetFiltered(false);
    tabla->SetFilter(kFiltroVisibles);
    tabla->SetFiltered(true);
    return tabla;
}

void TQorGMaestroDetalle::DefinirTablaLineas()
{
    Lineas = CrearTablaDetalle(ColumnasLineas());
    Lineas->BeforePost = [this](TQorMemTable &t) { LineasBeforePost(t); };
    Lineas->AfterPost = [this](TQorMemTable &t) { LineasAfterPost(t); };
}

void TQorGMaestroDetalle::DefinirTablaMesas() { Mesas = CrearTablaDetalle(ColumnasMesas()); }

void TQorGMaestroDetalle::DefinirTablaProvisiones()
{
    Provisiones = CrearTablaDetalle(ColumnasProvisiones());
}

void TQorGMaestroDetalle::DefinirTablaRecibos()
{
    Recibos = CrearTablaDetalle(ColumnasRecibos());
    Recibos->BeforePost = [this](TQorMemTable &t) { RecibosBeforePost(t); };
    Recibos->AfterPost = [this](TQorMemTable &t) { RecibosAfterPost(t); };
}

void TQorGMaestroDetalle::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    BRefImpuesto1FueraDeIntervalo = BRefImpuesto2FueraDeIntervalo = BRefImpuesto3FueraDeIntervalo = false;
    BRefImpuesto1Mezclados = BRefImpuesto2Mezclados = BRefImpuesto3Mezclados = false;
    for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas})
        tabla->EmptyDataSet();

    IRef_Empresa.IValor = ParamForm->idEmpresa;
    IRef_Usuario.IValor = ParamForm->idUsuario;
    IRef_UsuarioCierre.IValor = -1;
    IRef_Cliente.IValor = -1;
    IRef_Receptor.IValor = -1;
    INumeracion_Manual.IValor = 0;
    IAnyo.IValor = -1;
    const QDate hoy = QDate::currentDate();
    DFecha.DValor = DFecha_Original.DValor = DFecha_Fin.DValor = hoy;
    IEstado.IValor = -1;
    ICobrado.IValor = 0;
    IExportado.IValor = 0;
    IRef_Pagador.IValor = 1;
    IRef_Tipo_Registro.IValor = 1;
    IRef_TPV_Caja.IValor = -1;
    IRef_Local.IValor = -1;
    IComensales.IValor = 0;
    IEstado_Original.IValor = -1;
    INumero.IValor = 0;
    IRetencion.IValor = 0;
    for (TQorCampo *importe : {&SPorcentaje_Retencion, &SImporte_Retencion, &SImporte_Neto, &SImporte_Cobrado,
                               &SImporte_Pendiente_Cobrar, &SImporte_Exportable, &SImporte_Exportado,
                               &SImporte_Pendiente_Exportar})
        importe->SValor = QStringLiteral("0,00");
    BRecalcularTotales = true;
    BCalcularBeforePost = true;
    SJustificante.SValor.clear();
    SJustificanteOrig.SValor.clear();
    SRutaJustificante.SValor = ParamForm->Rutas.Documentos;
    SRutaJustificanteOrig.SValor = ParamForm->Rutas.Documentos;
    SSubCarpeta.SValor.clear();
    AsignaDescripcionExportacion();
}

TQorCampo &TQorGMaestroDetalle::ImporteBrutoSlot(int slot)
{
    TQorCampo *c[] = {&SImporte_Bruto0, &SImporte_Bruto1, &SImporte_Bruto2, &SImporte_Bruto3};
    return *c[slot];
}

TQorCampo &TQorGMaestroDetalle::ImporteIvaSlot(int slot)
{
    TQorCampo *c[] = {&SImporte_Iva0, &SImporte_Iva1, &SImporte_Iva2, &SImporte_Iva3};
    return *c[slot];
}

TQorCampo &TQorGMaestroDetalle::ImporteNetoSlot(int slot)
{
    TQorCampo *c[] = {&SImporte_Neto0, &SImporte_Neto1, &SImporte_Neto2, &SImporte_Neto3};
    return *c[slot];
}

TQorCampo &TQorGMaestroDetalle::RefImpuestoSlot(int slot)
{
    TQorCampo *c[] = {&IRef_Impuesto0, &IRef_Impuesto1, &IRef_Impuesto2, &IRef_Impuesto3};
    return *c[slot];
}

void TQorGMaestroDetalle::GenerarProvisiones()
{
    if (Cobros)
        Cobros->GenerarProvisiones(*this);
}

void TQorGMaestroDetalle::CalcularEstadoCobro()
{
    if (Cobros)
        Cobros->CalcularEstadoCobro(*this);
}

void TQorGMaestroDetalle::RepartirCobradoEnProvisiones()
{
    if (Cobros)
        Cobros->RepartirCobradoEnProvisiones(*this);
}

void TQorGMaestroDetalle::RecibosBeforePost(TQorMemTable &tabla)
{
    if (Cobros)
        Cobros->RecibosBeforePost(*this, tabla);
}

void TQorGMaestroDetalle::RecibosAfterPost(TQorMemTable &tabla)
{
    if (Cobros)
        Cobros->RecibosAfterPost(*this, tabla);
}
