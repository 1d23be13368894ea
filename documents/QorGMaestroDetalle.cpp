/*
 * Sets up a document editor of one kind. It names the document's tables after the kind, builds the
 * in-memory detail tables (lines, receipts, instalments and tables) from the schema's shapes,
 * resets the header to a new document's values, and wires the helpers that share this object and
 * its data. Calculation, collection, receipt concepts, locking and saving live in those helpers,
 * and most methods here hand a call to one of them; the collection calls go through cobros_ and
 * check it first. InicializarMaestroDetalle keeps a strict order: helpers before the tables whose
 * events reach them, and tables before InicializarValores empties them.
 */
#include "QorGMaestroDetalle.h"

#include "QorCamposEsquema.h"
#include "QorGuardadoMaestroDetalle.h"
#include "QorImportesEnColumnas.h"
#include "QorParametros.h"

namespace {

using T = TQorTipoCampo;

// The detail tables' columns: the stored ones as the schema's document shapes
// describe them (schema/formas/documento_*.forma), the calc_ ones held in
// memory only.
TLista2 ColumnasLineas()
{
    // A bare name takes its type and size from the "documento_lineas" shape; a braced entry
    // declares its own type and, for texts, its length.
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
    // Every detail table ends with calc_accion, one character, which kFiltroVisibles reads.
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

// Rows marked 'E' in calc_accion are filtered out of view but stay in the table.
const QString kFiltroVisibles = QStringLiteral(" calc_accion <> 'E' ");

// The amounts' texts of a detail table (`forma`) held whole: the save refuses
// one too long for its column naming it whole, instead of the memory cutting it.
TLista2 ConImportesEnteros(TLista2 columnas, const QString &forma)
{
    // An ITamanyo of 0 lifts the length limit, but only on columns the shape names as amount
    // texts; every other column keeps its size.
    for (TQorCampo &columna : columnas)
        if (EsTextoDeImporte(forma, columna.SCampo))
            columna.ITamanyo = 0;
    return columnas;
}

} // namespace

TQorGMaestroDetalle::TQorGMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                                         IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame), TQorDatosMaestroDetalle(tipo)
{
    // The header holds copies of the customer's, supplier's and
    // warehouse's texts, in narrower columns than theirs.
    CortarTextosLargos = true;
    // The edit lock keeps other stations out while the document is edited:
    // it writes its header and rows whole.
    GuardarSoloCambios = false;
    // Runs after both bases are built, because it reads ParamForm and TTipoMaestroDetalle from
    // them.
    InicializarMaestroDetalle();
}

TQorGMaestroDetalle::~TQorGMaestroDetalle()
{
    // The tables' events point at this object: no event may run while it
    // goes.
    for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas}) {
        // A table that was never created is skipped.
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
    // All table names derive from the kind: the lines and receipts tables are the header table's
    // name plus "_lineas" and "_recibos".
    STabla = TablaTipoMaestroDetalle(TTipoMaestroDetalle);
    NombreRegistro = QStringLiteral("el documento");
    STablaLineas = STabla + QStringLiteral("_lineas");
    STablaRecibos = STabla + QStringLiteral("_recibos");
    IRef_Empresa.IValor = ParamForm->idEmpresa;

    QueryCamposCalculados = std::make_unique<TQorQuery>(ParamForm->Conexion);

    TQorDatosMaestroDetalle &datos = *this;
    // The lock and the calculator come first because the collection and save helpers take
    // references to them.
    bloqueo_ = std::make_unique<TQorBloqueoEdicion>(*this, datos);
    calculo_ = std::make_unique<TQorCalculoMaestroDetalle>(*this, datos, static_cast<IQorPasosCobro &>(*this));
    cobrosPropios_ = std::make_unique<TQorCobrosDocumento>(*this, datos, *calculo_);
    // cobros_ starts as the document's own collection logic; the forwarding methods below check it
    // before each use.
    cobros_ = cobrosPropios_.get();
    conceptos_ = std::make_unique<TQorConceptosRecibos>(datos);
    guardado_ = std::make_unique<TQorGuardadoMaestroDetalle>(*this, datos, static_cast<IQorPasosGuardado &>(*this),
                                                             *calculo_, *bloqueo_, *conceptos_, estadoGuardado_);
    // Tables are defined after the helpers exist, because the line and receipt events call into
    // calculo_ and cobros_.
    DefinirCampos();
    DefinirTablaLineas();
    DefinirTablaRecibos();
    DefinirTablaProvisiones();
    DefinirTablaMesas();

    // InicializarValores empties all four tables without checking them, so every Definir step must
    // run first.
    InicializarValores();

    // Only customer kinds read the global-discount parameter; other kinds leave
    // IDescuento_Sobre_Importe_Neto untouched here.
    if (EsTipoDeCliente(TTipoMaestroDetalle))
        IDescuento_Sobre_Importe_Neto.IValor =
            ParamForm->GetParametro(QStringLiteral("descuento_global_sobre_importe_neto")) ? 1 : 0;

    bloqueo_->Gestor().BBloqueoGlobal = false;
    NoComprobarSiExiteNumeroAlDarloDeAlta = false;
}

void TQorGMaestroDetalle::OlvidarDocumentoAnterior()
{
    // Clears what belongs to the previous document (cached queries, the edit lock, and the cash
    // days still owed a recount) so none of it carries into the next one.
    calculo_->OlvidarConsultas();
    bloqueo_->Soltar();
    BloqueadoPorOtro = false;
    estadoGuardado_.diasCajaPendientes.clear();
}

void TQorGMaestroDetalle::AsignarCodigo(const QString &codigo)
{
    SCodigo.SValor = codigo;
    // The receipts' concepts are renamed together with the code.
    conceptos_->Nombrar(codigo);
}

void TQorGMaestroDetalle::DefinirCampos()
{
    TPSBaseRegistros::DefinirCampos();
    DefinirCampoId();
    DefinirDescriptores();
    // The header descriptors are appended after the base fields and the id.
    ListaCampos << DescriptoresCabecera();
}

TQorMemTable *TQorGMaestroDetalle::CrearTablaDetalle(const TLista2 &columnas)
{
    auto *tabla = new TQorMemTable(this);
    CamposLineas = columnas;
    DefinirTablaEnMemoria(tabla, CamposLineas);
    if (!tabla->Active())
        tabla->Open();
    // Filtering is switched off while the filter changes and back on afterwards, so the
    // visible-rows filter applies from the start.
    tabla->SetFiltered(false);
    tabla->SetFilter(kFiltroVisibles);
    tabla->SetFiltered(true);
    return tabla;
}

void TQorGMaestroDetalle::DefinirTablaLineas()
{
    // A line's figures kept as texts are held whole: the line step refuses
    // one too long for its column instead of the memory cutting it.
    TLista2 columnas = ConImportesEnteros(ColumnasLineas(), QStringLiteral("documento_lineas"));
    for (TQorCampo &columna : columnas)
        if (EsCifraDeLineaEnTexto(columna.SCampo))
            columna.ITamanyo = 0;
    Lineas = CrearTablaDetalle(columnas);
    // These events capture this object; the destructor clears them before the object goes.
    Lineas->BeforePost = [this](TQorMemTable &t) { LineasBeforePost(t); };
    Lineas->AfterPost = [this](TQorMemTable &t) { LineasAfterPost(t); };
}

// Rows of the tables table need no events.
void TQorGMaestroDetalle::DefinirTablaMesas() { Mesas = CrearTablaDetalle(ColumnasMesas()); }

void TQorGMaestroDetalle::DefinirTablaProvisiones()
{
    Provisiones = CrearTablaDetalle(ConImportesEnteros(ColumnasProvisiones(), QStringLiteral("documento_provisiones")));
}

void TQorGMaestroDetalle::DefinirTablaRecibos()
{
    Recibos = CrearTablaDetalle(ConImportesEnteros(ColumnasRecibos(), QStringLiteral("documento_recibos")));
    Recibos->BeforePost = [this](TQorMemTable &t) { RecibosBeforePost(t); };
    Recibos->AfterPost = [this](TQorMemTable &t) { RecibosAfterPost(t); };
}

void TQorGMaestroDetalle::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    if (conceptos_)
        conceptos_->Empezar(QString());
    BRefImpuesto1FueraDeIntervalo = BRefImpuesto2FueraDeIntervalo = BRefImpuesto3FueraDeIntervalo = false;
    BRefImpuesto1Mezclados = BRefImpuesto2Mezclados = BRefImpuesto3Mezclados = false;
    // Empties the four detail tables; all of them must already exist.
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
    // Amount texts start as "0,00", with the comma as the decimal mark.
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
    pieEmpresa_.clear();
    AsignaDescripcionExportacion();
}

void TQorGMaestroDetalle::AsignarEmpresaYDecimales(int empresa)
{
    IRef_Empresa.IValor = empresa;
    IDecimales_Cantidad.IValor =
        ParamForm->ObtenerValorEnteroDeTabla(empresa, QStringLiteral("empresas"), QStringLiteral("decimales_cantidad"));
    IDecimales_Precio.IValor =
        ParamForm->ObtenerValorEnteroDeTabla(empresa, QStringLiteral("empresas"), QStringLiteral("decimales_precio"));
    // The footer follows the company only while the user has not written their own, meaning it is
    // blank or still the previous company's footer. Changing from company 1 to 2 replaces footer 1
    // with footer 2, but a typed footer stays.
    if (SDescripcion_Pie.SValor.trimmed().isEmpty() || SDescripcion_Pie.SValor == pieEmpresa_) {
        pieEmpresa_ = PieDeEmpresa(empresa);
        SDescripcion_Pie.SValor = pieEmpresa_;
    }
}

QString TQorGMaestroDetalle::PieDeEmpresa(int empresa)
{
    using T = TQorTipoMaestroDetalle;
    const char *columna = nullptr;
    // Only quotes, delivery notes, sales invoices and work orders have a footer column; every
    // other kind, and any company id of 0 or less, gives an empty footer.
    switch (TTipoMaestroDetalle) {
    case T::wvMDPresupuesto: columna = "pie_presupuestos"; break;
    case T::wvMDAlbaranVenta: columna = "pie_albaranes"; break;
    case T::wvMDFacturaVenta: columna = "pie_facturas"; break;
    case T::wvMDParteTrabajo: columna = "pie_partes"; break;
    default: return QString();
    }
    if (empresa <= 0)
        return QString();
    return ParamForm->ObtenerValorStringDeTabla(empresa, QStringLiteral("empresas"), QLatin1String(columna));
}

void TQorGMaestroDetalle::GenerarProvisiones()
{
    // Each collection step runs only while a collection handler is set; with none set it does
    // nothing.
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

bool TQorGMaestroDetalle::GuardarRegistro()
{
    // The flags are read after Guardar returns. FalloAlGuardar always mirrors the saver, while
    // RechazoDeOtroPuesto is true only when the save failed and the saver reports another
    // station's refusal.
    const bool guardado = guardado_->Guardar();
    FalloAlGuardar = guardado_->FalloAlGuardar();
    RechazoDeOtroPuesto = !guardado && guardado_->RechazoDeOtroPuesto();
    return guardado;
}
QString TQorGMaestroDetalle::ComponerCodigo(const QString &formato, const QString &prefijo, int numero, int anyo)
{
    // Static in the saver, so composing a code needs no saver instance.
    return TQorGuardadoMaestroDetalle::ComponerCodigo(formato, prefijo, numero, anyo);
}
bool TQorGMaestroDetalle::AsignarNumeroYCodigo() { return guardado_->AsignarNumeroYCodigo(); }
bool TQorGMaestroDetalle::ComprobarFechaEnAnyo() { return guardado_->ComprobarFechaEnAnyo(); }
bool TQorGMaestroDetalle::GuardarRecibos() { return guardado_->GuardarRecibos(); }
bool TQorGMaestroDetalle::GuardarProvisiones() { return guardado_->GuardarProvisiones(); }
