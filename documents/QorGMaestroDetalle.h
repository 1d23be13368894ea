#pragma once
// TQorGMaestroDetalle: one master-detail document of any kind (quote,
// delivery note, invoice, work order, recurring invoice, expense delivery
// note, expense invoice, recurring expense, stock movement). The kind picks
// the tables; the header is a list of field descriptors on the record base and
// the details are four in-memory tables: Lineas, Mesas, Provisiones, Recibos.
//
// The document is the façade of the parts it owns:
//   TQorDatosMaestroDetalle     what it holds (header descriptors, tables,
//                               switches); read from outside through Datos(),
//                               written through the setters;
//   TQorCalculoMaestroDetalle   the line calculation and the totals;
//   TQorCobrosDocumento         its own receipts and instalments (Cobros());
//   TQorGuardadoMaestroDetalle  the save and the numbering;
//   TQorBloqueoEdicion          the edit lock.
// The parts get the data, the record base and each other by reference, and
// reach the document only through the steps of QorPasosDocumento.h, which it
// implements. Load, stock and origin lines, receipts and cash days and the
// conversion stay methods of the document (one file each).
//
// Amounts live twice: a display text ("1.234,50", two decimals) that screens,
// prints and the totals step read, and a numeric `_dec` twin for queries.
// Posting a line computes it (LineasBeforePost) and then the whole header
// (LineasAfterPost -> CalcularTotales); BCalcularBeforePost and
// BRecalcularTotales switch those events off while many rows are written.
// The save never reads a screen: a screen hands its values over first.

#include "QorBaseRegistros.h"
#include "QorBloqueoEdicion.h"
#include "QorCalculoMaestroDetalle.h"
#include "QorCobrosDocumento.h"
#include "QorConceptosRecibos.h"
#include "QorDatosMaestroDetalle.h"
#include "QorDatosActEstadoExportacionLineas.h"
#include "QorGestorBloqueos.h"
#include "QorPasosDocumento.h"
#include "QorRutinasNegocio.h"
#include "QorTipoMaestroDetalle.h"

#include <QDate>

#include <array>
#include <memory>

class TQorDatosExportacion;
struct TQorDatosLineasExportacion;
class TQorGuardadoMaestroDetalle;

class TQorGMaestroDetalle : public TPSBaseRegistros, protected TQorDatosMaestroDetalle, private IQorPasosGuardado {
    Q_OBJECT
public:
    TQorGMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                        IQorEnlaceControles *frame = nullptr);
    ~TQorGMaestroDetalle() override;

    // --- what the document holds ----------------------------------------------
    // Read access for screens, printing and the web service; they change a
    // value through the setters below, never through the members.
    const TQorDatosMaestroDetalle &Datos() const { return *this; }
    // One typed setter per kind of value (IValor, SValor, DValor, FValor of
    // the named header descriptor).
    void AsignarValor(TCampoDocumento campo, int valor) { (this->*campo).IValor = valor; }
    void AsignarValor(TCampoDocumento campo, const QString &valor)
    {
        if (campo == &TQorDatosMaestroDetalle::SCodigo)
            AsignarCodigo(valor);
        else
            (this->*campo).SValor = valor;
    }
    void AsignarValor(TCampoDocumento campo, const QDate &valor) { (this->*campo).DValor = valor; }
    void AsignarValor(TCampoDocumento campo, double valor) { (this->*campo).FValor = valor; }
    // The document's code as its page has it now (typed by hand, or cleared
    // when numbering goes back to the series): the receipts whose concept is
    // still the proposal name it at once (TQorConceptosRecibos).
    void AsignarCodigo(const QString &codigo);
    // A new document's company and what it takes from the company's row:
    // the quantity and price decimals and the footer text of the kind
    // (pie_presupuestos, pie_albaranes, pie_facturas, pie_partes). A footer
    // changed since the last company gave it is kept.
    void AsignarEmpresaYDecimales(int empresa);
    // The company's footer text for documents of this kind; empty for the
    // kinds the company keeps none for.
    QString PieDeEmpresa(int empresa);
    // Switches of the line events (both on after InicializarValores) and of
    // the save (rewrite every line).
    void AsignarCalcularBeforePost(bool calcular) { BCalcularBeforePost = calcular; }
    void AsignarRecalcularTotales(bool recalcular) { BRecalcularTotales = recalcular; }
    void AsignarForzarActualizarLineas(bool forzar) { ForzarActualizarLineas = forzar; }
    // Whether the page lets the user pick each line's warehouse.
    void AsignarAlmacenElegibleEnLineas(bool elegible) { BAlmacenElegibleEnLineas = elegible; }

    // Receipts and instalments: the steps the totals and the receipt events
    // hand over. The engine's own by default; another one put here is
    // borrowed; null switches those steps off.
    IQorCobrosDocumento *Cobros() const { return cobros_; }
    void AsignarCobros(IQorCobrosDocumento *cobros) { cobros_ = cobros; }
    // Locks of the header table.
    TQorGestorBloqueos &Bloqueos() const { return bloqueo_->Gestor(); }

    // --- load (the screens, receipt dialogs, duplication and printing) -------
    // Fills the object with the stored document: header, party data, lines
    // and, for delivery notes, invoices and expense invoices, instalments,
    // receipts and tables; takes the document's edit lock. An id with no row
    // leaves a message in Errores and an emptied object without a lock.
    void CargarRegistro(int GidRegistro) override;
    void CargarDatosCalculados() override;
    void CargarDatosCliente();
    void CargarDatosProveedor();
    void CargarLineas();
    void CargarProvisiones();
    void CargarMesas();
    void CargarRecibos();
    // descripcion_mesas from the tables' descriptions, joined by " - ".
    void AsignarDescripcionMesas() override;

    // --- save ------------------------------------------------------------------
    // The one way a document reaches the database. Everything it writes
    // (header, lines, instalments, receipts, tables, stock, origin marks,
    // change log, cash rows) is committed together or not at all; on false
    // the reasons are in Errores and the object is as it was before the call.
    bool GuardarRegistro() override;
    // The last save failed while writing (the database, the program), not
    // on one of the checks before it (mixed tax rates, a date outside the
    // year, another station's lock) nor because another station held what it
    // needed past the wait (TQorDialecto::TextoBaseOcupada): those are refusals.
    bool FalloAlGuardar = false;
    // A change whose save lost the reply to its COMMIT is kept pending by
    // the record base (Cambio, RetomarCambio, ResolverCambioPendiente,
    // HalladoGuardado): the next GuardarRegistro never stores it twice.
    // The last save was refused because another station held what it
    // needed past the wait: the busy sentence, or a document its lines came
    // from open on another station (named). The pages say it as a notice.
    bool RechazoDeOtroPuesto = false;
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
    // into the line's destination warehouse. The changes are read from the
    // lines as they were written and applied later in the save's transaction
    // (always in the same order), so the stock rows are held for its last
    // steps only. With stock control, a line with an article, a quantity and no
    // warehouse moves nothing: a successful save says which in Mensajes.
    QVector<TQorCambioStock> CambiosStockLineas() override;
    // exportado from the lines: -1 nothing to convert, 0 pending, 1 partly
    // converted, 2 converted.
    void CalcularEstadoExportacion() override;
    // The pending updates of origin lines: one per inserted ("I") or deleted
    // ("E") line that came from another document.
    void GenerarListaActualizacionLineasOrigen() override;
    void ActualizarLineasOrigen() override;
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
    void ActualizarFechasPeriodicas() override;
    // Cash-day step of the save (invoices and expense invoices): recomputes
    // the rows of the days the save touched.
    void RecalcularCajasDiarias() override;
    // Rewrites the daily cash row of a company and day from the invoices,
    // expense invoices and receipts stored (the caller's transaction sees
    // its own changes). One row per company and day. A sum too large for its
    // column writes nothing and throws the refusal that names it.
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
    // The one way a line is taken from a line of another document (the
    // conversion, automatic invoicing, recurring documents and the picker's
    // quote and delivery-note tabs): fills the line being edited or appended
    // in Lineas, which the caller posts. The line keeps its source and records
    // in cantidad_importada_dec what a source of a kind that moves stock (a
    // delivery note) already moved of it, in units of its quantity, so the
    // line moves only the rest while it keeps the source line's article,
    // warehouse, size and colour (all of it once it names another); from a
    // kind that never moves stock (its quantity recorded, read as nothing
    // moved) it moves all of it.
    void AsignarLineaDeOrigen(const TQorDatosLineasExportacion &linea);
    QStringList AvisosExportacion;
    // SDescripcion_Exportado from IExportado; other values leave it alone.
    void AsignaDescripcionExportacion();
    // numero_linea 1..n in the table's current order.
    void RenumerarLineas() override;

    // --- edit lock ----------------------------------------------------------------
    // A document's edit lock never expires while its row is there: another
    // station neither waits for it nor takes it over. A load that finds the
    // document held elsewhere still fills the object, without the lock
    // (BloqueadoPorOtro), and saving it is refused until the lock is free.
    bool Bloqueado();
    void BloquearRegistro();
    void Desbloquear(bool GForzarDesbloqueo);
    QString UsuarioBloqueo() const { return bloqueo_->UsuarioBloqueo(); }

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

    // --- calculation (TQorCalculoMaestroDetalle does it) ------------------------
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
    void GenerarProvisiones() override;
    void CalcularEstadoCobro() override;
    void RepartirCobradoEnProvisiones() override;

private:
    void InicializarMaestroDetalle();

    QString pieEmpresa_;   // the footer the company last gave this new document
    // The load's own query on the main connection; it hides the record
    // base's query of the same name.
    std::unique_ptr<TQorQuery> QueryCamposCalculados;

    void CargarDetalle(TQorMemTable *tabla, const QString &consulta);
    // Another document is loaded: the parts forget what they held of the
    // one before (save token, look-ups, edit lock, pending cash days).
    void OlvidarDocumentoAnterior();
    TQorMemTable *CrearTablaDetalle(const TLista2 &columnas);

    // The parts, made in this order: the receipts and the save use the
    // calculator, the save the lock and the receipt concepts too.
    std::unique_ptr<TQorBloqueoEdicion> bloqueo_;
    std::unique_ptr<TQorCalculoMaestroDetalle> calculo_;
    std::unique_ptr<TQorCobrosDocumento> cobrosPropios_;
    IQorCobrosDocumento *cobros_ = nullptr;   // cobrosPropios_ unless a caller put another
    std::unique_ptr<TQorConceptosRecibos> conceptos_;
    TQorEstadoGuardado estadoGuardado_;
    std::unique_ptr<TQorGuardadoMaestroDetalle> guardado_;
};
