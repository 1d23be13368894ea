#pragma once
// TQorHistoricoMaestroDetalle: the list of the documents of one kind (quotes,
// delivery notes, invoices, recurring invoices, expense documents, stock
// movements). Columns and filters are the same for every kind; the kind picks
// the tables, the sort order, the printed listing and the totals.
//
// The whole result of the query is held in Registros (a memory table) and
// sorted there (the id as second key); the internal filters (text searches and
// most states) narrow the loaded rows without a new query. The totals come
// from one aggregate query over every document the filters select, internal
// filters included, 300 ms after the last change.
//
// Typed filter text never becomes SQL text: every value is a bound parameter
// (LIKE with ESCAPE '!') or a quoted literal of the in-memory filter.
//
// Runs headless: the frame is a TQorFrameListado (screen, web service, tests).

#include "QorBaseHistoricos.h"
#include "QorDatosActEstadoExportacionLineas.h"
#include "QorEliminacionMaestroDetalle.h"
#include "QorTipoMaestroDetalle.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <memory>

class TQorGestorBloqueos;
class TQorTotalesSegundoPlano;
struct TQorResultadoTotales;

// ---------------------------------------------------------------- columns ---
// The list's columns. A stored one takes its type and size from the schema's
// document shape: C(descriptor, column, property, C++ type, value), or
// N(descriptor, column) without a property. A calculated one (calc_*) says
// them: K(descriptor, column, type, size, property, C++ type, value), or
// KN(descriptor, column, type, size).
#define QOR_COLUMNAS_MAESTRO_DETALLE(C, N, K, KN)                                                                       \
    C(IId, id, Id, int, IValor)                                                                                          \
    C(ISeleccionado, seleccionado, Seleccionado, int, IValor)                                                            \
    C(IRef_Empresa, ref_empresa, Ref_Empresa, int, IValor)                                                               \
    C(IRef_Cliente, ref_cliente, Ref_Cliente, int, IValor)                                                               \
    C(IRef_Proveedor, ref_proveedor, Ref_Proveedor, int, IValor)                                                         \
    C(IRef_Usuario, ref_usuario, Ref_Usuario, int, IValor)                                                               \
    C(INumeracion_Manual, numeracion_manual, Numeracion_Manual, int, IValor)                                             \
    C(IRef_Destino, ref_destino, Ref_Destino, int, IValor)                                                               \
    C(IRef_Receptor, ref_receptor, Ref_Receptor, int, IValor)                                                            \
    C(IRef_Pagador, ref_pagador, Ref_Pagador, int, IValor)                                                               \
    C(IRef_Serie, ref_serie, Ref_Serie, int, IValor)                                                                     \
    C(IRef_Impuesto1, ref_impuesto1, Ref_Impuesto1, int, IValor)                                                         \
    C(IRef_Impuesto2, ref_impuesto2, Ref_Impuesto2, int, IValor)                                                         \
    C(IRef_Impuesto3, ref_impuesto3, Ref_Impuesto3, int, IValor)                                                         \
    C(IRef_Tarifa, ref_tarifa, Ref_Tarifa, int, IValor)                                                                  \
    C(IRef_Remesa, ref_remesa, Ref_Remesa, int, IValor)                                                                  \
    C(IRef_TPV_Caja, ref_tpv_caja, Ref_TPV_Caja, int, IValor)                                                            \
    C(IRef_Local, ref_local, Ref_Local, int, IValor)                                                                     \
    C(IRef_Local_Mesa, ref_local_mesa, Ref_Local_Mesa, int, IValor)                                                      \
    C(IRef_Almacen_Origen, ref_almacen_origen, Ref_Almacen_Origen, int, IValor)                                          \
    C(IRef_Almacen_Destino, ref_almacen_destino, Ref_Almacen_Destino, int, IValor)                                       \
    C(IRef_Forma_Pago, ref_forma_pago, Ref_Forma_Pago, int, IValor)                                                      \
    C(IRef_Tipo_Registro, ref_tipo_registro, Ref_Tipo_Registro, int, IValor)                                             \
    C(SCodigo, codigo, Codigo, QString, SValor)                                                                          \
    C(DFecha, fecha, Fecha, QDate, DValor)                                                                               \
    C(DFecha_Fin, fecha_fin, Fecha_Fin, QDate, DValor)                                                                   \
    C(DFecha_Envio, fecha_envio, Fecha_Envio, QDate, DValor)                                                             \
    N(DFecha_Autorizacion, fecha_autorizacion)                                                                           \
    C(DFecha_Cobro, fecha_cobro, Fecha_Cobro, QDate, DValor)                                                             \
    C(DFecha_Vencimiento, fecha_vencimiento, Fecha_Vencimiento, QDate, DValor)                                           \
    C(IEstado, estado, Estado, int, IValor)                                                                              \
    C(IEnviado, enviado, Enviado, int, IValor)                                                                           \
    C(IVencimiento, vencimiento, Vencimiento, int, IValor)                                                               \
    C(IComensales, comensales, Comensales, int, IValor)                                                                  \
    K(SDescripcion_Situacion, calc_descripcion_situacion, wvString, 100, Descripcion_Situacion, QString, SValor)         \
    C(SCliente_Nombre, cliente_nombre, Cliente_Nombre, QString, SValor)                                                  \
    C(SCliente_NIF, cliente_nif, Cliente_NIF, QString, SValor)                                                           \
    C(SCliente_Telefonos, cliente_telefonos, Cliente_Telefonos, QString, SValor)                                         \
    C(SCliente_Mail, cliente_mail, Cliente_Mail, QString, SValor)                                                        \
    K(SDescripcion_FechaFin, calc_fechafin, wvString, 20, Descripcion_FechaFin, QString, SValor)                         \
    K(SDescripcion_FechaCobro, calc_fechacobro, wvString, 20, Descripcion_FechaCobro, QString, SValor)                   \
    K(SDescripcion_FechaEnvio, calc_fechaenvio, wvString, 20, Descripcion_FechaEnvio, QString, SValor)                   \
    K(SDescripcion_FechaVencimiento, calc_fechavencimiento, wvString, 20, Descripcion_FechaVencimiento, QString, SValor) \
    C(SDescripcion_Almacen_Origen, descripcion_almacen_origen, Descripcion_Almacen_Origen, QString, SValor)              \
    C(SDescripcion_Almacen_Destino, descripcion_almacen_destino, Descripcion_Almacen_Destino, QString, SValor)           \
    C(SDescripcion_Mesas, descripcion_mesas, Descripcion_Mesas, QString, SValor)                                         \
    K(SDescripcion_Usuario, calc_desc_usuario, wvString, 100, Descripcion_Usuario, QString, SValor)                      \
    C(IPeriodicidad, periodicidad, Periodicidad, int, IValor)                                                            \
    C(SDescripcion_Cabecera, descripcion_cabecera, Descripcion_Cabecera, QString, SValor)                                \
    C(SDescripcion_Pie, descripcion_pie, Descripcion_Pie, QString, SValor)                                               \
    C(SDescripcion_Serie, serie_descripcion_corta, Descripcion_Serie, QString, SValor)                                   \
    C(SCliente_Provincia, cliente_provincia, Cliente_Provincia, QString, SValor)                                         \
    C(SCliente_Poblacion, cliente_poblacion, Cliente_Poblacion, QString, SValor)                                         \
    C(SCliente_Direccion, cliente_direccion, Cliente_Direccion, QString, SValor)                                         \
    C(SCliente_CP, cliente_cp, Cliente_CP, QString, SValor)                                                              \
    C(SProveedor_Nombre, proveedor_nombre, Proveedor_Nombre, QString, SValor)                                            \
    C(SJustificante, justificante, Justificante, QString, SValor)                                                        \
    K(SRutaJustificante, calc_rutajustificante, wvString, 250, RutaJustificante, QString, SValor)                        \
    KN(SCampoJustificante, calc_campojustificante, wvString, 1)                                                          \
    C(SImporte_Bruto, importe_bruto, Importe_Bruto, QString, SValor)                                                     \
    C(SImporte_Bruto0, importe_bruto0, Importe_Bruto0, QString, SValor)                                                  \
    C(SImporte_Bruto1, importe_bruto1, Importe_Bruto1, QString, SValor)                                                  \
    C(SImporte_Bruto2, importe_bruto2, Importe_Bruto2, QString, SValor)                                                  \
    C(SImporte_Bruto3, importe_bruto3, Importe_Bruto3, QString, SValor)                                                  \
    C(SImporte_Iva, importe_iva, Importe_Iva, QString, SValor)                                                           \
    C(SImporte_Iva0, importe_iva0, Importe_Iva0, QString, SValor)                                                        \
    C(SImporte_Iva1, importe_iva1, Importe_Iva1, QString, SValor)                                                        \
    C(SImporte_Iva2, importe_iva2, Importe_Iva2, QString, SValor)                                                        \
    C(SImporte_Iva3, importe_iva3, Importe_Iva3, QString, SValor)                                                        \
    C(SImporte_Neto, importe_neto, Importe_Neto, QString, SValor)                                                        \
    C(SImporte_Beneficio, importe_beneficio, Importe_Beneficio, QString, SValor)                                         \
    C(SImporte_Exportado, importe_exportado, Importe_Exportado, QString, SValor)                                         \
    C(SImporte_PendienteExportar, importe_pendiente_exportar, Importe_PendienteExportar, QString, SValor)                \
    C(SPorcentaje_Retencion, porcentaje_retencion, Porcentaje_Retencion, QString, SValor)                                \
    C(SImporte_Retencion, importe_retencion, Importe_Retencion, QString, SValor)                                         \
    C(SImporte_Cobrado, importe_cobrado, Importe_Cobrado, QString, SValor)                                               \
    C(SImporte_Pendiente_Cobrar, importe_pendiente_cobrar, Importe_Pendiente_Cobrar, QString, SValor)                    \
    C(ICobrado, cobrado, Cobrado, int, IValor)                                                                           \
    C(IExportado, exportado, Exportado, int, IValor)                                                                     \
    C(IFinalizado, finalizado, Finalizado, int, IValor)                                                                  \
    C(IAutorizado, autorizado, Autorizado, int, IValor)                                                                  \
    K(SCalc_Descripcion_Autorizado, calc_desc_autorizado, wvString, 50, Descripcion_Autorizado, QString, SValor)         \
    K(SCalc_Descripcion_Exportado, calc_descripcion_exportado, wvString, 50, Descripcion_Exportado, QString, SValor)     \
    KN(SCalc_PorcenIVA, calc_porcen_iva, wvString, 20)                                                                   \
    K(SCalc_PorcenIVA1, calc_porcen_iva1, wvString, 20, PorcenIVA1, QString, SValor)                                     \
    K(SCalc_PorcenIVA2, calc_porcen_iva2, wvString, 20, PorcenIVA2, QString, SValor)                                     \
    K(SCalc_PorcenIVA3, calc_porcen_iva3, wvString, 20, PorcenIVA3, QString, SValor)                                     \
    N(FImporte_Bruto_Dec, importe_bruto_dec)                                                                             \
    N(FImporte_Iva_Dec, importe_iva_dec)                                                                                 \
    N(FImporte_Neto_Dec, importe_neto_dec)                                                                               \
    C(SImporte_Neto0, importe_neto0, Importe_Neto0, QString, SValor)                                                     \
    C(SImporte_Neto1, importe_neto1, Importe_Neto1, QString, SValor)                                                     \
    C(SImporte_Neto2, importe_neto2, Importe_Neto2, QString, SValor)                                                     \
    C(SImporte_Neto3, importe_neto3, Importe_Neto3, QString, SValor)                                                     \
    C(SImporte_Coste, importe_coste, Importe_Coste, QString, SValor)                                                     \
    K(SCalc_Desc_Periodicidad, calc_desc_periodicidad, wvString, 20, Desc_Periodicidad, QString, SValor)                

class TCamposConsultaMaestroDetalle : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;

#define QOR_DECLARA_COLUMNA(campo, ...) TQorCampo campo;
    QOR_COLUMNAS_MAESTRO_DETALLE(QOR_DECLARA_COLUMNA, QOR_DECLARA_COLUMNA, QOR_DECLARA_COLUMNA, QOR_DECLARA_COLUMNA)
#undef QOR_DECLARA_COLUMNA
    // Declared but never listed: their properties read empty.
    TQorCampo SDescripcion_LargaSerie, SCliente_Fax, SDescEmpresa;

    QString STablaBase;   // header table, set before DefinirTipoCampos
    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;

    void DefinirTipoCampos() override;

    // The current row's values (after the list's data change).
#define QOR_PROPIEDAD_COLUMNA(campo, columna, propiedad, tipoCpp, valor) \
    tipoCpp propiedad() const { return campo.valor; }
#define QOR_PROPIEDAD_CALCULADA(campo, columna, tipo, tamanyo, propiedad, tipoCpp, valor) \
    tipoCpp propiedad() const { return campo.valor; }
#define QOR_SIN_PROPIEDAD(...)
    QOR_COLUMNAS_MAESTRO_DETALLE(QOR_PROPIEDAD_COLUMNA, QOR_SIN_PROPIEDAD, QOR_PROPIEDAD_CALCULADA, QOR_SIN_PROPIEDAD)
#undef QOR_PROPIEDAD_COLUMNA
#undef QOR_PROPIEDAD_CALCULADA
#undef QOR_SIN_PROPIEDAD
    void SetSeleccionado(int valor) { ISeleccionado.IValor = valor; }
    QString Descripcion_LargaSerie() const { return SDescripcion_LargaSerie.SValor; }
    QString Cliente_Fax() const { return SCliente_Fax.SValor; }
    QString DescEmpresa() const { return SDescEmpresa.SValor; }
};

// ---------------------------------------------------------------- filters ---
// (group, descriptor, column, qualifier, control, type, comparison, internal,
//  prefix, suffix, value property, active property, C++ type, value member).
// Qualifier H: the header table; R: the receipts table; "": the column alone.
#define QOR_FILTROS_MAESTRO_DETALLE(F, N)                                                                                       \
    F(0, IRef_Empresa, ref_empresa, H, "ref_empresa", wvInteger, wvIgual, false, " AND ", "", Ref_Empresa, FiltrarPorRef_Empresa, int, IValor) \
    F(1, IRef_Cliente, ref_cliente, H, "ref_cliente", wvInteger, wvIgual, false, " AND ", "", Ref_Cliente, FiltrarPorRef_Cliente, int, IValor) \
    F(2, SCodigo, codigo, H, "codigo", wvString, wvLike, true, " AND ", "", Codigo, FiltrarPorCodigo, QString, SValor) \
    F(3, DDesdeFecha, fecha, H, "desdefecha", wvDate, wvMayorIgual, false, " AND ", "", DesdeFecha, FiltrarPorDesdeFecha, QDate, DValor) \
    F(4, DHastaFecha, fecha, H, "hastafecha", wvDate, wvMenorIgual, false, " AND ", "", HastaFecha, FiltrarPorHastaFecha, QDate, DValor) \
    F(5, DDesdeFecha_Fin, fecha_fin, H, "desdefecha_fin", wvDate, wvMayorIgual, false, " AND ", "", DesdeFecha_Fin, FiltrarPorDesdeFecha_Fin, QDate, DValor) \
    F(6, DHastaFecha_Fin, fecha_fin, H, "hastafecha_fin", wvDate, wvMenorIgual, false, " AND ", "", HastaFecha_Fin, FiltrarPorHastaFecha_Fin, QDate, DValor) \
    F(7, IEstado, estado, H, "estado", wvInteger, wvIgual, false, " AND ", "", Estado, FiltrarPorEstado, int, IValor) \
    F(8, IEnviado, enviado, H, "enviado", wvInteger, wvIgual, true, " AND ", "", Enviado, FiltrarPorEnviado, int, IValor) \
    F(9, DDesdeFecha_Envio, fecha_envio, H, "desdefecha_envio", wvDate, wvMayorIgual, false, " AND ", "", DesdeFecha_Envio, FiltrarPorDesdeFecha_Envio, QDate, DValor) \
    F(10, DHastaFecha_Envio, fecha_envio, H, "hastafecha_envio", wvDate, wvMenorIgual, false, " AND ", "", HastaFecha_Envio, FiltrarPorHastaFecha_Envio, QDate, DValor) \
    F(11, SCliente_Nombre, cliente_nombre, , "cliente_nombre", wvString, wvLike, true, " AND ", "", Cliente_Nombre, FiltrarPorCliente_Nombre, QString, SValor) \
    F(12, SCliente_CP, cliente_cp, H, "cliente_cp", wvString, wvLike, true, " AND ", "", Cliente_CP, FiltrarPorCliente_CP, QString, SValor) \
    F(13, SCliente_Direccion, cliente_direccion, , "cliente_direccion", wvString, wvLike, true, " AND ", "", Cliente_Direccion, FiltrarPorCliente_Direccion, QString, SValor) \
    F(14, SCliente_Poblacion, cliente_poblacion, H, "cliente_poblacion", wvString, wvLike, true, " AND ", "", Cliente_Poblacion, FiltrarPorCliente_Poblacion, QString, SValor) \
    F(15, SCliente_Provincia, cliente_provincia, H, "cliente_provincia", wvString, wvLike, true, " AND ", "", Cliente_Provincia, FiltrarPorProvincia, QString, SValor) \
    F(16, ICobrado, cobrado, , "cobrado", wvInteger, wvIgual, true, " AND (", "", Cobrado, FiltrarPorCobrado, int, IValor) \
    F(16, ICobrado_2, cobrado, , "cobrado_2", wvInteger, wvIgual, true, " OR ", ")", Cobrado_2, FiltrarPorCobrado_2, int, IValor) \
    F(17, IExportado, exportado, , "exportado", wvInteger, wvIgual, false, " AND (", "", Exportado, FiltrarPorExportado, int, IValor) \
    F(17, IExportado_2, exportado, , "exportado_2", wvInteger, wvIgual, false, " OR ", ")", Exportado_2, FiltrarPorExportado_2, int, IValor) \
    F(18, IRef_Usuario, ref_usuario, H, "ref_usuario", wvInteger, wvIgual, true, " AND ", "", Ref_Usuario, FiltrarPorRef_Usuario, int, IValor) \
    N(19, INumeracion_Manual, numeracion_manual, H, "numeracion_manual", wvInteger, wvIgual, true, " AND ", "") \
    F(20, IRef_Destino, ref_destino, H, "ref_destino", wvInteger, wvIgual, true, " AND ", "", Ref_Destino, FiltrarPorRef_Destino, int, IValor) \
    F(21, IRef_Receptor, ref_receptor, H, "ref_receptor", wvInteger, wvIgual, true, " AND ", "", Ref_Receptor, FiltrarPorRef_Receptor, int, IValor) \
    F(22, SDesdeCodigo, codigo, H, "desde_codigo", wvString, wvMayorIgual, true, " AND ", "", DesdeCodigo, FiltrarPorDesdeCodigo, QString, SValor) \
    F(23, SHastaCodigo, codigo, H, "hasta_codigo", wvString, wvMenorIgual, true, " AND ", "", HastaCodigo, FiltrarPorHastaCodigo, QString, SValor) \
    F(24, IRef_Serie, ref_serie, H, "ref_serie", wvInteger, wvIgual, true, " AND ", "", Ref_Serie, FiltrarPorRef_Serie, int, IValor) \
    F(25, DDesdeImporte_Bruto, importe_bruto_dec, H, "desde_importe_bruto", wvFloat, wvMayorIgual, true, " AND ", "", DesdeImporte_Bruto, FiltrarPorDesdeImporte_Bruto, double, FValor) \
    F(26, DHastaImporte_Bruto, importe_bruto_dec, H, "hasta_importe_bruto", wvFloat, wvMenorIgual, true, " AND ", "", HastaImporte_Bruto, FiltrarPorHastaImporte_Bruto, double, FValor) \
    F(27, DDesdeImporte_IVA, importe_iva_dec, H, "desde_importe_iva", wvFloat, wvMayorIgual, true, " AND ", "", DesdeImporte_IVA, FiltrarPorDesdeImporte_IVA, double, FValor) \
    F(28, DHastaImporte_IVA, importe_iva_dec, H, "hasta_importe_iva", wvFloat, wvMenorIgual, true, " AND ", "", HastaImporte_IVA, FiltrarPorHastaImporte_IVA, double, FValor) \
    F(29, DDesdeImporte_Neto, importe_neto_dec, , "desde_importe_neto", wvFloat, wvMayorIgual, true, " AND ", "", DesdeImporte_Neto, FiltrarPorDesdeImporte_Neto, double, FValor) \
    F(30, DHastaImporte_Neto, importe_neto_dec, , "hasta_importe_neto", wvFloat, wvMenorIgual, true, " AND ", "", HastaImporte_Neto, FiltrarPorHastaImporte_Neto, double, FValor) \
    F(31, SNumero_Documento_Recibo, numero_documento, R, "numero_documento", wvString, wvLike, false, " AND ", "", Numero_Documento_Recibo, FiltrarPorNumero_Documento_Recibo, QString, SValor) \
    F(32, IAutorizado, autorizado, , "autorizado", wvInteger, wvIgual, true, " AND ", "", Autorizado, FiltrarPorAutorizado, int, IValor) \
    F(33, DDesdeFecha_Autorizacion, fecha_autorizacion, H, "desdefecha_autorizacion", wvDate, wvMayorIgual, false, " AND ", "", DesdeFecha_Autorizacion, FiltrarPorDesdeFecha_Autorizacion, QDate, DValor) \
    F(34, DHastaFecha_Autorizacion, fecha_autorizacion, H, "hastafecha_autorizacion", wvDate, wvMenorIgual, false, " AND ", "", HastaFecha_Autorizacion, FiltrarPorHastaFecha_Autorizacion, QDate, DValor) \
    F(35, DDesdeFecha_Cobro, fecha_cobro, H, "desdefecha_cobro", wvDate, wvMayorIgual, false, " AND ", "", DesdeFecha_Cobro, FiltrarPorDesdeFecha_Cobro, QDate, DValor) \
    F(36, DHastaFecha_Cobro, fecha_cobro, H, "hastafecha_cobro", wvDate, wvMenorIgual, false, " AND ", "", HastaFecha_Cobro, FiltrarPorHastaFecha_Cobro, QDate, DValor) \
    F(37, SDescripcion_Cabecera, descripcion_cabecera, , "descripcion_cabecera", wvString, wvLike, true, " AND ", "", Descripcion_Cabecera, FiltrarPorDescripcion_Cabecera, QString, SValor) \
    F(38, ISeleccionado, seleccionado, , "seleccionado", wvInteger, wvIgual, true, " AND ", "", Seleccionado, FiltrarPorSeleccionado, int, IValor) \
    F(39, IRef_Pagador, ref_pagador, , "ref_pagador", wvInteger, wvIgual, true, " AND ", "", Ref_Pagador, FiltrarPorRef_Pagador, int, IValor) \
    N(40, IEstado_Interno, estado, H, "estado_interno", wvInteger, wvIgual, true, " AND ", "") \
    F(41, SCliente_NIF, cliente_nif, , "cliente_nif", wvString, wvLike, true, " AND ", "", Cliente_NIF, FiltrarPorCliente_NIF, QString, SValor) \
    F(42, IPeriodicidad, periodicidad, H, "periodicidad", wvInteger, wvIgual, true, " AND ", "", Periodicidad, FiltrarPorPeriodicidad, int, IValor) \
    F(43, IRef_Remesa, ref_remesa, H, "ref_remesa", wvInteger, wvIgual, false, " AND ", "", Ref_Remesa, FiltrarPorRef_Remesa, int, IValor) \
    F(44, IFinalizado, finalizado, H, "finalizado", wvInteger, wvIgual, false, " AND ", "", Finalizado, FiltrarPorFinalizado, int, IValor) \
    F(45, IRef_Tipo_Registro, ref_tipo_registro, H, "ref_tipo_registro", wvInteger, wvIgual, true, " AND ", "", Ref_Tipo_Registro, FiltrarPorRef_Tipo_Registro, int, IValor) \
    F(46, IRef_TPV_Caja, ref_tpv_caja, H, "ref_tpv_caja", wvInteger, wvIgual, false, " AND ", "", Ref_TPV_Caja, FiltrarPorRef_TPV_Caja, int, IValor) \
    F(47, IRef_Proveedor, ref_proveedor, H, "ref_proveedor", wvInteger, wvIgual, true, " AND ", "", Ref_Proveedor, FiltrarPorRef_Proveedor, int, IValor) \
    F(48, SProveedor_Nombre, proveedor_nombre, H, "proveedor_nombre", wvString, wvLike, true, " AND ", "", Proveedor_Nombre, FiltrarPorProveedor_Nombre, QString, SValor) \
    F(49, DDesdeFecha_Vencimiento, fecha_vencimiento, H, "desdefecha_vencimiento", wvDate, wvMayorIgual, false, " AND ", "", DesdeFecha_Vencimiento, FiltrarPorDesdeFecha_Vencimiento, QDate, DValor) \
    F(50, DHastaFecha_Vencimiento, fecha_vencimiento, H, "hastafecha_vencimiento", wvDate, wvMenorIgual, false, " AND ", "", HastaFecha_Vencimiento, FiltrarPorHastaFecha_Vencimiento, QDate, DValor) \
    F(51, IVencimiento, vencimiento, H, "vencimiento", wvInteger, wvIgual, false, " AND ", "", Vencimiento, FiltrarPorVencimiento, int, IValor) \
    F(52, IRef_Almacen_Origen, ref_almacen_origen, H, "ref_almacen_origen", wvInteger, wvIgual, true, " AND ", "", Ref_Almacen_Origen, FiltrarPorRef_Almacen_Origen, int, IValor) \
    F(53, IRef_Almacen_Destino, ref_almacen_destino, H, "ref_almacen_destino", wvInteger, wvIgual, true, " AND ", "", Ref_Almacen_Destino, FiltrarPorRef_Almacen_Destino, int, IValor) \
    F(54, IRef_Local, ref_local, H, "ref_local", wvInteger, wvIgual, false, " AND ", "", Ref_Local, FiltrarPorRef_Local, int, IValor) \
    F(55, IRef_Local_Mesa, ref_local_mesa, H, "ref_local_mesa", wvInteger, wvIgual, false, " AND ", "", Ref_Local_Mesa, FiltrarPorRef_Local_Mesa, int, IValor)

class TFiltrosConsultaMaestroDetalle : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;

#define QOR_DECLARA_FILTRO(grupo, filtro, ...) TQorCampoFiltros filtro;
    QOR_FILTROS_MAESTRO_DETALLE(QOR_DECLARA_FILTRO, QOR_DECLARA_FILTRO)
#undef QOR_DECLARA_FILTRO

    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;

    void DefinirTipoCampos() override;

    // Value and active flag of each filter (all but numeracion_manual and estado_interno).
#define QOR_PROPIEDADES_FILTRO(grupo, filtro, columna, q, control, tipo, comparacion, interno, prefijo, sufijo, \
                               propiedad, activo, tipoCpp, valor)                                           \
    tipoCpp propiedad() const { return filtro.valor; }                                                       \
    void Set##propiedad(const tipoCpp &v) { filtro.valor = v; }                                              \
    bool activo() const { return filtro.BActivo; }                                                           \
    void Set##activo(bool a) { filtro.BActivo = a; }
#define QOR_SIN_PROPIEDADES(...)
    QOR_FILTROS_MAESTRO_DETALLE(QOR_PROPIEDADES_FILTRO, QOR_SIN_PROPIEDADES)
#undef QOR_PROPIEDADES_FILTRO
#undef QOR_SIN_PROPIEDADES
};

// ------------------------------------------------------------------- list ---
class TQorHistoricoMaestroDetalle : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHistoricoMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                                TQorFrameListado *frame);
    ~TQorHistoricoMaestroDetalle() override;

    std::unique_ptr<TQorGestorBloqueos> Bloqueos;   // locks of the header table (deletion)
    bool EjecutaCamposCalculados = false;
    bool EjecutaConSubquery = false;                // the totals query has its EXISTS form
    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    std::unique_ptr<TQorQuery> QueryTempBase2;      // stock look-ups, marking as sent
    QString STablaRecibos;
    QString STablaProvisiones;
    TFiltrosConsultaMaestroDetalle *Filtros = nullptr;   // owned (child)
    TCamposConsultaMaestroDetalle *Campos = nullptr;     // owned (child)
    bool MostrarTiempoConsulta = false;
    // From this many documents in its table (0: never) the list reads its
    // rows in several parts at once, each on a connection of its own.
    int FilasCargaEnParalelo = 20000;

    TQorTipoMaestroDetalle TipoMaestroDetalle() const { return TMaestroDetalle; }
    bool CalcularTotales() const { return BCalcularTotales; }
    void SetCalcularTotales(bool v) { BCalcularTotales = v; }
    bool DesactivaTimerTotales() const { return BDesactivaTimerTotales; }
    void SetDesactivaTimerTotales(bool v) { BDesactivaTimerTotales = v; }

    // --- query and filters ---------------------------------------------------
    void EjecutaConsulta(int numeroDePagina) override;
    void EjecutaFiltros(bool cargarDatosDesdeFormulario) override;
    void VerTodos() override;
    // Sets `seleccionado` of every visible row (in memory only).
    void MarcarTodosLosRegistros(bool seleccionados) override;
    // Toggles the selection mark `seleccionado` (0 <-> 1) of the current
    // document in its header table and in its row; any other column is refused.
    void MarcarComoSeleccionada(const QString &campoSeleccion);
    // The current row went into the column set (or it was reset).
    void dsRegistrosDataChange();
    // " SELECT <columns> FROM <header> [receipts join] WHERE 1 = 1 ".
    QString GenerarSQLConsulta() const;

    // --- refresh, totals, listing --------------------------------------------
    // Brings in what changed since the last query: up to 30 changed
    // documents are merged and deleted ones dropped; more run the query.
    void ActualizaConsulta() override;
    // The documents changed since the last query merged; the saved one becomes current.
    void ActualizarRegistro(int id) override;
    void CalcularTotalesMaestroDetalle();
    void TimerCargaCamposLineaTimer();
    // Screens: the totals statement runs on a thread and connection of its
    // own and the controls get the totals when it answers, so typing never
    // waits for it. Inside a transaction (other connections would not see its
    // rows) and when the thread fails, the totals are computed here as usual.
    void SetTotalesEnSegundoPlano(bool enSegundoPlano);
    bool TotalesEnSegundoPlano() const { return static_cast<bool>(totalesSegundoPlano_); }
    bool TotalesPendientes() const override;
    void DefinirTotalesAdicionales();
    void DefinirCamposListadoBase();

    // --- deletion and marking -------------------------------------------------
    // Deletes the current document with its stock, origin, receipt and cash
    // effects in one transaction. Returns the refusal text, or empty.
    QString EliminarRegistro(bool recargarListado);
    // The edit lock of the current document, which a station that has it
    // open holds. Forcing it away is the user's own act, allowed only to an
    // administrator (the built-in super user, or a user who holds the right
    // to manage users and permissions, "FGUsuarios"): the station that held
    // it can no longer save. The check gives the refusal (empty when it may
    // go ahead) and, in `usuario`, who holds the lock; forcing gives the
    // refusal, empty when it is freed.
    QString ComprobarDesbloqueo(QString *usuario = nullptr);
    QString ForzarDesbloqueo();
    QString EliminarRegistro() override { return EliminarRegistro(true); }
    // Writes the sent state and date of the selected visible rows; once
    // stored, no row stays marked.
    QString MarcarComoEnviadas(bool enviada, const QDate &fechaEnvio);
    QString VisualizarJustificante();

    QString TotalRegistros() const { return ObtenerValorTotal(QStringLiteral("id")); }
    QString TotalImporte_Bruto() const { return ObtenerValorTotal(QStringLiteral("importe_bruto_dec")); }
    QString TotalImporte_Bruto0() const { return ObtenerValorTotal(QStringLiteral("importe_bruto0_dec")); }
    QString TotalImporte_Bruto1() const { return ObtenerValorTotal(QStringLiteral("importe_bruto1_dec")); }
    QString TotalImporte_Bruto2() const { return ObtenerValorTotal(QStringLiteral("importe_bruto2_dec")); }
    QString TotalImporte_Bruto3() const { return ObtenerValorTotal(QStringLiteral("importe_bruto3_dec")); }
    QString TotalImporte_Iva() const { return ObtenerValorTotal(QStringLiteral("importe_iva_dec")); }
    QString TotalImporte_Iva0() const { return ObtenerValorTotal(QStringLiteral("importe_iva0_dec")); }
    QString TotalImporte_Iva1() const { return ObtenerValorTotal(QStringLiteral("importe_iva1_dec")); }
    QString TotalImporte_Iva2() const { return ObtenerValorTotal(QStringLiteral("importe_iva2_dec")); }
    QString TotalImporte_Iva3() const { return ObtenerValorTotal(QStringLiteral("importe_iva3_dec")); }
    QString TotalImporte_Neto() const { return ObtenerValorTotal(QStringLiteral("importe_neto_dec")); }
    QString TotalImporte_Neto0() const { return ObtenerValorTotal(QStringLiteral("importe_neto0_dec")); }
    QString TotalImporte_Neto1() const { return ObtenerValorTotal(QStringLiteral("importe_neto1_dec")); }
    QString TotalImporte_Neto2() const { return ObtenerValorTotal(QStringLiteral("importe_neto2_dec")); }
    QString TotalImporte_Neto3() const { return ObtenerValorTotal(QStringLiteral("importe_neto3_dec")); }
    QString TotalImporte_Coste() const { return ObtenerValorTotal(QStringLiteral("importe_coste_dec")); }
    QString TotalImporte_Beneficio() const { return ObtenerValorTotal(QStringLiteral("importe_beneficio_dec")); }
    QString TotalImporte_Retencion() const { return ObtenerValorTotal(QStringLiteral("importe_retencion_dec")); }
    QString TotalImporte_Exportado() const { return ObtenerValorTotal(QStringLiteral("importe_exportado_dec")); }
    QString TotalImporte_Cobrado() const { return ObtenerValorTotal(QStringLiteral("importe_cobrado_dec")); }

    void Liberar() override;

protected:
    // The timer's work now, then the answer of the thread waited for.
    void CompletarTotales() override;

private:
    void InicializarHistoricoMaestroDetalle();
    void PrepararCalculo();
    void CalcularCamposFila(TQorMemTable &fila) const;
    // Company restriction and the SQL of the active SQL filters with their values.
    QString CondicionConsulta(bool cargarDesdeFrame, QVariantMap &valores);
    bool FiltroRecibosActivo() const;
    void CargarConsulta(const QString &sql, const QVariantMap &valores);
    void RecalcularTotalesTrasCambio();
    void Consultar(bool cargarDesdeFrame, int numeroDePagina);
    int PartesDeCarga();
    void ReaplicarTotalesListado();
    // The deletion's work while the document's lock is held.

    QString selectSinDuplicados_;          // SQL_SELECT_QUERY without DISTINCT
    QVector<int> indicesCalculo_;          // columns read and written by the computed texts
    bool consultaAbierta_ = false;         // a full query has loaded the rows

    void RecibirTotales(const TQorResultadoTotales &resultado, const QString &sqlFiltros, const QVariantMap &valores,
                        const QString &cierre);
    std::unique_ptr<TQorTotalesSegundoPlano> totalesSegundoPlano_;
    QString totalesFiltros_, totalesCierre_;   // the statement under way, for a fallback here
    QVariantMap totalesValores_;

    QHash<int, QString> periodicidades_;   // descriptions read during one load or refresh
    bool periodicidadesLeidas_ = false;
};
