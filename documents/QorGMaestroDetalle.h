#pragma once
// TQorGMaestroDetalle: one master-detail document of any kind (quote,
// delivery note, invoice, work order, recurring invoice, expense delivery
// note, expense invoice, recurring expense, stock movement). The kind picks
// the tables; the header is a list of field descriptors on the record base and
// the details are four in-memory tables: Lineas, Mesas, Provisiones, Recibos.
//
// Amounts live twice: a display text ("1.234,50", two decimals) that screens,
// prints and the totals step read, and a numeric `_dec` twin for queries.
// Posting a line computes it (LineasBeforePost) and then the whole header
// (LineasAfterPost -> CalcularTotales); BCalcularBeforePost and
// BRecalcularTotales switch those events off while many rows are written.

#include "QorBaseRegistros.h"
#include "QorCobrosDocumento.h"
#include "QorDatosActEstadoExportacionLineas.h"
#include "QorGestorBloqueos.h"
#include "QorTipoMaestroDetalle.h"

#include <QDate>

#include <array>
#include <memory>

class TQorModeloMemTable;

class TQorGMaestroDetalle : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                        IQorEnlaceControles *frame = nullptr);
    ~TQorGMaestroDetalle() override;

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

    // --- the object ----------------------------------------------------------
    std::unique_ptr<TQorGestorBloqueos> Bloqueos;   // locks of the header table
    TQorTipoMaestroDetalle TTipoMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    TQorListaDatosActEstadoExportacionLineas ListaDatosActEstadoExportacionLineas;
    QString STablaLineas, STablaRecibos;

    bool BRefImpuesto1FueraDeIntervalo = false, BRefImpuesto2FueraDeIntervalo = false,
         BRefImpuesto3FueraDeIntervalo = false;
    bool BRefImpuesto1Mezclados = false, BRefImpuesto2Mezclados = false, BRefImpuesto3Mezclados = false;
    bool BCalcularBeforePost = true;
    bool BRecalcularTotales = true;

    // The engine's own queries on the main connection; QueryCamposCalculados
    // hides the record base's query of the same name.
    std::unique_ptr<TQorQuery> QueryCamposCalculados, QueryAlmacenes, QueryTarifas;

    bool NoComprobarSiExiteNumeroAlDarloDeAlta = false;
    bool ForzarActualizarLineas = false;
    bool importacion = false;

    TQorMemTable *Lineas = nullptr, *Mesas = nullptr, *Provisiones = nullptr, *Recibos = nullptr;
    TQorModeloMemTable *dsLineas = nullptr, *dsMesas = nullptr, *dsProvisiones = nullptr, *dsRecibos = nullptr;
    TLista2 CamposLineas;   // column list used while the detail tables are defined

    // Receipts and instalments: the steps the totals and the receipt events
    // hand over. Not owned; without it those steps do nothing.
    IQorCobrosDocumento *Cobros = nullptr;

    // --- set-up --------------------------------------------------------------
    void DefinirCampos() override;
    void DefinirTablaLineas();
    void DefinirTablaMesas();
    void DefinirTablaProvisiones();
    void DefinirTablaRecibos();
    // An empty new document: defaults, empty detail tables, both events on.
    void InicializarValores() override;

    // --- calculation ---------------------------------------------------------
    void LineasBeforePost(TQorMemTable &tabla);
    void LineasAfterPost(TQorMemTable &tabla);
    void RecibosBeforePost(TQorMemTable &tabla);
    void RecibosAfterPost(TQorMemTable &tabla);
    void CalcularTotales();
    void AsignarImpuestosCabecera();
    void CalcularImporteCobrado(bool actualizarFormulario);
    void AsignarImportesDecimales();
    void AsignarTotales();
    QDate FechaUltimoRecibo(const QDate &fecha);

    // Hand-overs to the receipts and instalments service.
    void GenerarProvisiones();
    void CalcularEstadoCobro();
    void RepartirCobradoEnProvisiones();

    // Per-slot access to the slot descriptors (0..3).
    TQorCampo &ImporteBrutoSlot(int slot);
    TQorCampo &ImporteIvaSlot(int slot);
    TQorCampo &ImporteNetoSlot(int slot);
    TQorCampo &RefImpuestoSlot(int slot);

private:
    void InicializarMaestroDetalle();
    TQorMemTable *CrearTablaDetalle(const TLista2 &columnas, TQorModeloMemTable *&modelo);

    // Steps of the line calculation.
    void FijarEstadoLinea(TQorMemTable &linea);
    void RellenarVaciosLinea(TQorMemTable &linea);
    void BuscarImpuestoLinea(TQorMemTable &linea);
    void BuscarAlmacenLinea(TQorMemTable &linea);
    double MovimientoStockLinea(TQorMemTable &linea);

    // Sums of the totals step.
    struct Sumas {
        std::array<double, 4> base{}, aConvertir{}, convertido{};
        std::array<double, 4> ivaAConvertir{}, ivaConvertido{};
        double baseTotal = 0, coste = 0, beneficio = 0, convertidoTotal = 0;
        double aConvertirTotal = 0, ivaAConvertirTotal = 0, ivaConvertidoTotal = 0;
        std::array<QString, 4> porcentajeLineas;   // tax percentage of the first line of each slot
        void Reducir(double porcentaje);
    };
    Sumas SumarLineas();
    void AsignarBases(const Sumas &s);
    void AsignarImpuestos(Sumas &s, TQorQuery &tipos);
    bool AbrirTiposValidos(TQorQuery &tipos);
    void AplicarRetencionYNetos(const Sumas &s);
};
