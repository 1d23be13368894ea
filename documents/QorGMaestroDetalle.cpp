#include "QorGMaestroDetalle.h"

#include "QorModeloMemTable.h"
#include "QorParametros.h"

namespace {

using T = TQorTipoCampo;

const TQorColumnaDetalle kLineas[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_cabecera", T::wvInteger, 0, true},
    {"ref_articulo", T::wvInteger, 0, true},
    {"ref_almacen", T::wvInteger, 0, true},
    {"ref_almacen_destino", T::wvInteger, 0, true},
    {"ref_talla", T::wvInteger, 0, true},
    {"ref_color", T::wvInteger, 0, true},
    {"ref_tipoporcen", T::wvInteger, 0, true},
    {"ref_impuesto", T::wvInteger, 0, true},
    {"calc_ref_impuesto_ant", T::wvInteger, 0, false},
    {"destino_cobrado", T::wvInteger, 0, true},
    {"numero_linea", T::wvInteger, 0, true},
    {"codigo", T::wvString, 50, true},
    {"descripcion", T::wvLongText, 500, true},
    {"coste", T::wvString, 20, true},
    {"importe_unidad", T::wvString, 20, true},
    {"cantidad", T::wvString, 20, true},
    {"cantidad_importada_dec", T::wvFloat, 0, true},
    {"movimiento_stock_dec", T::wvFloat, 0, true},
    {"calc_movimiento_stock_dec_original", T::wvFloat, 0, false},
    // Article, warehouse, size, colour and destination warehouse as loaded
    // ("a|w|s|c|d"), so that moving a stored line elsewhere moves its stock too.
    {"calc_stock_original", T::wvString, 60, false},
    {"calc_cantidad_original", T::wvString, 20, false},
    {"calc_precio_original", T::wvString, 20, false},
    {"calc_actualiza_precio_proveedor", T::wvInteger, 0, false},
    {"importe_bruto", T::wvString, 20, true},
    {"importe_bruto_dec", T::wvFloat, 0, true},
    {"descuento", T::wvString, 20, true},
    {"calc_descuento_original", T::wvString, 20, false},
    {"importe_descuento", T::wvString, 20, true},
    {"importe_descuento_dec", T::wvFloat, 0, true},
    {"importe_base", T::wvString, 20, true},
    {"importe_base_dec", T::wvFloat, 0, true},
    {"porcentaje_impuesto", T::wvString, 20, true},
    {"importe_iva", T::wvString, 20, true},
    {"importe_iva_dec", T::wvFloat, 0, true},
    {"calc_porcentaje_impuesto_ant", T::wvString, 20, false},
    {"importe_neto", T::wvString, 20, true},
    {"importe_neto_dec", T::wvFloat, 0, true},
    {"importe_coste", T::wvString, 20, true},
    {"importe_coste_dec", T::wvFloat, 0, true},
    {"importe_beneficio", T::wvString, 20, true},
    {"importe_beneficio_dec", T::wvFloat, 0, true},
    {"facturar", T::wvInteger, 0, true},
    {"destino", T::wvInteger, 0, true},
    {"ref_cabecera_destino", T::wvInteger, 0, true},
    {"ref_linea_destino", T::wvInteger, 0, true},
    {"origen", T::wvInteger, 0, true},
    {"ref_cabecera_origen", T::wvInteger, 0, true},
    {"ref_linea_origen", T::wvInteger, 0, true},
    {"calc_descalmacen", T::wvString, 150, false},
    {"calc_descalmacen_original", T::wvString, 150, false},
    {"fecha", T::wvDate, 0, true},
    {"almacen_descripcion", T::wvString, 100, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kMesas[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_cabecera", T::wvInteger, 0, true},
    {"ref_mesa", T::wvInteger, 0, true},
    {"mesa_descripcion", T::wvString, 100, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kProvisiones[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_cabecera", T::wvInteger, 0, true},
    {"fecha", T::wvDate, 0, true},
    {"importe", T::wvString, 20, true},
    {"importe_cobrado", T::wvString, 20, true},
    {"importe_dec", T::wvFloat, 0, true},
    {"importe_cobrado_dec", T::wvFloat, 0, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kRecibos[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_cabecera", T::wvInteger, 0, true},
    {"ref_usuario", T::wvInteger, 0, true},
    {"ref_tipo_pago", T::wvInteger, 0, true},
    {"codigo", T::wvString, 20, true},
    {"fecha", T::wvDate, 0, true},
    {"importe", T::wvString, 20, true},
    {"importe_dec", T::wvFloat, 0, true},
    {"calc_importe_dec_orig", T::wvFloat, 0, false},
    {"concepto", T::wvLongText, 0, true},
    {"numero_documento", T::wvString, 100, true},
    {"cobrado", T::wvInteger, 0, true},
    {"calc_accion", T::wvString, 1, false},
};

const QString kFiltroVisibles = QStringLiteral(" calc_accion <> 'E' ");

} // namespace

TQorGMaestroDetalle::TQorGMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                                         IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame), TQorDatosMaestroDetalle(tipo)
{
    InicializarMaestroDetalle();
}

TQorGMaestroDetalle::~TQorGMaestroDetalle()
{
    // The tables' events point at this object: no event may run while it
    // goes. The grids' models go before the tables they show.
    for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas}) {
        if (tabla) {
            tabla->BeforePost = nullptr;
            tabla->AfterPost = nullptr;
        }
    }
    for (TQorModeloMemTable *modelo : {dsLineas, dsRecibos, dsProvisiones, dsMesas})
        delete modelo;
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
    bloqueos_ = std::make_unique<TQorGestorBloqueos>(nullptr, ParamForm, STabla);

    calculo_ = std::make_unique<TQorCalculoMaestroDetalle>(*this, static_cast<TQorDatosMaestroDetalle &>(*this));
    guardado_ = std::make_unique<TQorGuardadoMaestroDetalle>(*this, static_cast<TQorDatosMaestroDetalle &>(*this));
    DefinirCampos();
    DefinirTablaLineas();
    DefinirTablaRecibos();
    DefinirTablaProvisiones();
    DefinirTablaMesas();

    InicializarValores();

    if (EsTipoDeCliente(TTipoMaestroDetalle))
        IDescuento_Sobre_Importe_Neto.IValor =
            ParamForm->GetParametro(QStringLiteral("descuento_global_sobre_importe_neto")) ? 1 : 0;

    bloqueos_->BBloqueoGlobal = false;
    NoComprobarSiExiteNumeroAlDarloDeAlta = false;
}

void TQorGMaestroDetalle::DefinirCampos()
{
    TPSBaseRegistros::DefinirCampos();
    DefinirCampoId();
    DefinirDescriptores();
    ListaCampos << DescriptoresCabecera();
}

TQorMemTable *TQorGMaestroDetalle::CrearTablaDetalle(const TLista2 &columnas, TQorModeloMemTable *&modelo)
{
    auto *tabla = new TQorMemTable(this);
    CamposLineas = columnas;
    DefinirTablaEnMemoria(tabla, CamposLineas);
    if (!tabla->Active())
        tabla->Open();
    tabla->SetFiltered(false);
    tabla->SetFilter(kFiltroVisibles);
    tabla->SetFiltered(true);
    modelo = new TQorModeloMemTable(tabla, this);
    return tabla;
}

void TQorGMaestroDetalle::DefinirTablaLineas()
{
    Lineas = CrearTablaDetalle(ListaColumnasDetalle(kLineas), dsLineas);
    Lineas->BeforePost = [this](TQorMemTable &t) { LineasBeforePost(t); };
    Lineas->AfterPost = [this](TQorMemTable &t) { LineasAfterPost(t); };
}

void TQorGMaestroDetalle::DefinirTablaMesas() { Mesas = CrearTablaDetalle(ListaColumnasDetalle(kMesas), dsMesas); }

void TQorGMaestroDetalle::DefinirTablaProvisiones()
{
    Provisiones = CrearTablaDetalle(ListaColumnasDetalle(kProvisiones), dsProvisiones);
}

void TQorGMaestroDetalle::DefinirTablaRecibos()
{
    Recibos = CrearTablaDetalle(ListaColumnasDetalle(kRecibos), dsRecibos);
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

void TQorGMaestroDetalle::AsignarEmpresaYDecimales(int empresa)
{
    IRef_Empresa.IValor = empresa;
    IDecimales_Cantidad.IValor =
        ParamForm->ObtenerValorEnteroDeTabla(empresa, QStringLiteral("empresas"), QStringLiteral("decimales_cantidad"));
    IDecimales_Precio.IValor =
        ParamForm->ObtenerValorEnteroDeTabla(empresa, QStringLiteral("empresas"), QStringLiteral("decimales_precio"));
}

void TQorGMaestroDetalle::GenerarProvisiones()
{
    if (cobros_)
        cobros_->GenerarProvisiones(*this);
}

void TQorGMaestroDetalle::CalcularEstadoCobro()
{
    if (cobros_)
        cobros_->CalcularEstadoCobro(*this);
}

void TQorGMaestroDetalle::RepartirCobradoEnProvisiones()
{
    if (cobros_)
        cobros_->RepartirCobradoEnProvisiones(*this);
}

void TQorGMaestroDetalle::RecibosBeforePost(TQorMemTable &tabla)
{
    if (cobros_)
        cobros_->RecibosBeforePost(*this, tabla);
}

void TQorGMaestroDetalle::RecibosAfterPost(TQorMemTable &tabla)
{
    if (cobros_)
        cobros_->RecibosAfterPost(*this, tabla);
}

// ---- calculation: handed to the calculator ------------------------------------

void TQorGMaestroDetalle::LineasBeforePost(TQorMemTable &tabla) { calculo_->LineasBeforePost(tabla); }
void TQorGMaestroDetalle::LineasAfterPost(TQorMemTable &tabla) { calculo_->LineasAfterPost(tabla); }
void TQorGMaestroDetalle::CalcularTotales() { calculo_->CalcularTotales(); }
void TQorGMaestroDetalle::AsignarImpuestosCabecera() { calculo_->AsignarImpuestosCabecera(); }
void TQorGMaestroDetalle::AsignarImpuestosCabecera(TQorQuery &tipos) { calculo_->AsignarImpuestosCabecera(tipos); }
void TQorGMaestroDetalle::CalcularImporteCobrado(bool actualizarFormulario)
{
    calculo_->CalcularImporteCobrado(actualizarFormulario);
}
void TQorGMaestroDetalle::AsignarImportesDecimales() { calculo_->AsignarImportesDecimales(); }
void TQorGMaestroDetalle::AsignarTotales() { calculo_->AsignarTotales(); }
QDate TQorGMaestroDetalle::FechaUltimoRecibo(const QDate &fecha) { return calculo_->FechaUltimoRecibo(fecha); }

// ---- save: handed to the saver ----------------------------------------------------

bool TQorGMaestroDetalle::GuardarRegistro() { return guardado_->Guardar(); }
bool TQorGMaestroDetalle::AsignarNumeroYCodigo() { return guardado_->AsignarNumeroYCodigo(); }
bool TQorGMaestroDetalle::ComprobarFechaEnAnyo() { return guardado_->ComprobarFechaEnAnyo(); }
bool TQorGMaestroDetalle::GuardarRecibos() { return guardado_->GuardarRecibos(); }
bool TQorGMaestroDetalle::GuardarProvisiones() { return guardado_->GuardarProvisiones(); }
