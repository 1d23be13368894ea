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

class TQorDatosExportacion;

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
    TLista2 CamposLineas;   // column list used while the detail tables are defined

    // Receipts and instalments: the steps the totals and the receipt events
    // hand over. The engine's own by default; another one put here is
    // borrowed; null switches those steps off.
    TQorCobrosDocumento CobrosPropios;
    IQorCobrosDocumento *Cobros = &CobrosPropios;

    // --- load (the screens, receipt dialogs, duplication and printing) -------
    // Fills the object with the stored document: header, party data, lines
    // and, for delivery notes, invoices and expense invoices, instalments,
    // receipts and tables; takes the document's edit lock. An id with no row
    // leaves a message in Errores and an emptied object without a lock.
    void CargarRegistro(int GidRegistro) override;
    void CargarDatosCalculados();
    void CargarDatosCliente();
    void CargarDatosProveedor();
    void CargarLineas();
    void CargarProvisiones();
    void CargarMesas();
    void CargarRecibos();
    // descripcion_mesas from the tables' descriptions, joined by " - ".
    void AsignarDescripcionMesas();

    // --- save ------------------------------------------------------------------
    // The one way a document reaches the database. Everything it writes
    // (header, lines, instalments, receipts, tables, stock, origin marks,
    // change log, cash rows) is committed together or not at all; on false
    // the reasons are in Errores and the object is as it was before the call.
    bool GuardarRegistro() override;
    // Numbering step of the save: numero and codigo of a new document.
    bool AsignarNumeroYCodigo();
    // The code from a format: every "S" takes the series prefix, the run of
    // as many "#" as the format holds the number padded with zeros (never
    // cut), the run of as many "A" the year's last digits (1 to 3 of them,
    // else the whole year). The prefix is put in last, so its own letters
    // are never read as part of the format.
    static QString ComponerCodigo(const QString &formato, const QString &prefijo, int numero, int anyo);
    // The date of a new numbered quote, delivery note or invoice may not come
    // before the latest one of its year.
    bool ComprobarFechaEnAnyo();

    // --- stock, origin lines, recurring dates (steps of the save) ------------
    // Kinds that move stock (delivery notes, invoices, expense invoices and
    // stock movements): every line with an article and a warehouse changes
    // the stock row by its movement minus the movement it had when loaded
    // (a deleted line gives it all back); a stock movement puts the opposite
    // into the line's destination warehouse. Runs right after the lines were
    // written, inside the save's transaction.
    void ActualizarStockLineas();
    // exportado from the lines: -1 nothing to convert, 0 pending, 1 partly
    // converted, 2 converted.
    void CalcularEstadoExportacion();
    // The pending updates of origin lines: one per inserted ("I") or deleted
    // ("E") line that came from another document.
    void GenerarListaActualizacionLineasOrigen();
    void ActualizarLineasOrigen();
    // Marks (inserted lines) or frees (deleted lines) the origin lines, then
    // loads and saves each origin document once, so its totals and exportado
    // follow. Origins without lines of their own to mark (orders, stock
    // movements, recurring documents) are skipped. An origin line that
    // another document has taken meanwhile, or an origin document open on
    // another station, raises and fails the caller's save. Also run by the
    // document list when it deletes a document.
    static void ActualizarLineasOrigen(TQorParametros *GParamForm,
                                       const TQorListaDatosActEstadoExportacionLineas &GLista);
    // A new document made from a recurring invoice or expense moves that
    // recurring document's next date on by its periodicity.
    void ActualizarFechasPeriodicas();
    // Cash-day step of the save (invoices and expense invoices): recomputes
    // the rows of the days the save touched.
    void RecalcularCajasDiarias();
    // Rewrites the daily cash row of a company and day from the invoices,
    // expense invoices and receipts stored (the caller's transaction sees
    // its own changes). One row per company and day.
    static void RecalcularCajaDiaria(int GRef_Empresa, TQorParametros *GParamForm, const QDate &GFecha);

    // --- receipts (kept in memory, written by the save) ----------------------
    // Adds (IdRecibo below 1) or changes a receipt; false with the reason as
    // the only line of Mensajes.
    bool InsertaModificaRecibo(const TQorDatosRecibo &GDatosRecibo);
    // Marks a receipt deleted (the current one for an id of 0 or less) and
    // recomputes the totals; false with the reason in Mensajes.
    bool EliminarRecibo(int GidRecibo);
    bool GuardarRecibos();
    bool GuardarProvisiones();

    // --- restaurant tables, lines, copies ---------------------------------------
    bool InsertarMesa(int GRef_Mesa);
    bool EliminarMesa(int GRef_Mesa);
    bool EliminarLinea();
    // Turns the stored document into an unsaved copy (new number, today's
    // date, nothing collected or converted); the source is left untouched.
    bool DuplicarRegistro(int GidRegistro);
    void RecargarLineaConDatosOrigen() {}
    // Releases what the document holds outside itself: its lock row (the
    // edit lock of a loaded document), then what the record base holds.
    void Liberar() override;

    // --- conversion -------------------------------------------------------------
    // Fills a freshly reset document (InicializarValores) of the destination
    // kind from the data of one conversion; the caller saves it. A receipt of
    // the amount already collected on the origin that the engine refuses does
    // not stop the document: its reason goes to AvisosExportacion, for the
    // caller to report with the saved document's code.
    bool AsignarDatosExportacion(TQorDatosExportacion &GDatosExportacion);
    QStringList AvisosExportacion;
    // SDescripcion_Exportado from IExportado; other values leave it alone.
    void AsignaDescripcionExportacion();
    // numero_linea 1..n in the table's current order.
    void RenumerarLineas();

    // --- edit lock ----------------------------------------------------------------
    // A document's edit lock never expires while its row is there: another
    // station neither waits for it nor takes it over. A load that finds the
    // document held elsewhere still fills the object, without the lock
    // (BloqueadoPorOtro), and saving it is refused until the lock is free.
    bool Bloqueado();
    void BloquearRegistro();
    void Desbloquear(bool GForzarDesbloqueo);
    QString UsuarioBloqueo() const { return Bloqueos->SUsuarioBloqueo; }
    bool BloqueadoPorOtro = false;

    // --- what a screen may still change ---------------------------------------
    bool PermiteModificar();
    bool PermiteModificarCliente();
    bool PermiteModificarLinea();
    QString PermiteModificarCosteLinea(int GidCabOrigen);

    // --- supporting document (a file inside the documents folder) -------------
    // Error keys: "" success, "Err_NoRutaAdjunto", "Err_NoExisteJustificante",
    // "Err_JustificanteFueraDeDocumentos" (not a regular file inside the folder).
    QString AdjuntarJustificante(const QString &GRutaJustificante);
    QString EliminarJustificante();
    QString VisualizarJustificante();
    // The checked full path of the supporting document, empty when there is
    // none or it lies outside the documents folder.
    QString RutaCompletaJustificante() const;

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
    void AsignarImpuestosCabecera(TQorQuery &tipos);   // over the valid rows already read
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

    // Edit lock: held for this id by this object.
    int idBloqueoEdicion_ = -1;
    bool TomarBloqueoEdicion(int id);
    void SoltarBloqueoEdicion();
    void CargarDetalle(TQorMemTable *tabla, const QString &consulta);

    // Steps of GuardarRegistro, in order.
    void TerminarLineaEnCurso();
    void AsignarAnyoYMes();
    bool ComprobarImpuestosMezclados();
    bool ComprobarBloqueoAlGuardar(int idEntrada);
    bool GuardarEnBaseDeDatos(int idEntrada);
    void AnotarCambioDeFecha();
    bool GuardarLineas();
    bool GuardarDetallesDeCobro();
    void AnotarCambioDeImportes();
    void ConsolidarValoresGuardados();
    bool ImportesCambiados() const;
    QString ReservarNumeracion();   // the database's lock on the series' numbers
    QString reservaNumeracion_;     // held until the save's transaction ends
    // Both days of a stored receipt whose date changed: their cash rows are
    // recomputed by the next save.
    QList<QDate> diasCajaPendientes_;
    int idEntradaGuardado_ = -1;    // the id the save in progress started with
    TQorMemTable *CrearTablaDetalle(const TLista2 &columnas);

    // Steps of the line calculation.
    static QString ClaveStockLinea(TQorMemTable &linea);   // "article|warehouse|size|colour|destination"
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
