#pragma once
// "Histórico de facturas": the sales invoice list page ("FHFacturas"), and the
// list page of the other document kinds, which differ by their description
// (TQorDescripcionListaDocumentos) and their own filters.
//
// The list engine (TQorHistoricoMaestroDetalle) reads the filters from the
// controls by name. The date range and the collection state run the query
// again; company, code and customer narrow the loaded rows. Both happen 500 ms
// after the last change. Rows are marked in the "Sel." column; delete,
// payments and printing work on the marked rows (or the current one).
// Opening, inserting and duplicating go to the kind's edit page; payments to
// the dialog "FGCobros", both opened by name.

#include "QorPaginaListado.h"

#include "QorImpresos.h"
#include "QorTipoMaestroDetalle.h"

class QAction;
class QCheckBox;
class TQorCajaFecha;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorHistoricoMaestroDetalle;
class TQorModeloHistoricoDocumentos;
struct TQorDestinosExportacionPermitidos;

// What a document kind's list page says about the kind.
struct TQorDescripcionListaDocumentos : TQorDescripcionListado {
    TQorTipoMaestroDetalle Tipo = TQorTipoMaestroDetalle::wvMDFacturaVenta;
    QString TextoTodosCobrado;                    // the collection state's "all" item
    TQorTipoImpreso ImpresoDocumento = TQorTipoImpreso::wvTI_FacturaVenta;
    TQorTipoImpreso ImpresoRecibos = TQorTipoImpreso::wvTI_Pagos_FacturaVenta;
    // The documents' print button and the mark-all items.
    QString NombreBotonDocumento, TextoBotonDocumento, PistaBotonDocumento;
    QString TextoMarcarTodos, TextoDesmarcarTodos;
    // The kind carries receipts: collection filter, payments and ticket items.
    bool Cobros = true;
    // The date filter has a start ("Desde"); else only an end.
    bool ConDesdeFecha = true;
    // The documents belong to a company and a customer: their filters show
    // (the company one kept internal on "Quitar filtros").
    bool Empresa = true;
    bool Cliente = true;
    // The totals strip shows the base and the tax; the net box's title.
    bool TotalesBaseEImpuesto = true;
    QString TituloTotalNeto = QStringLiteral("Total Neto");
    // The party's name filter (the customer's, or the supplier's on the
    // expense kinds), with its caption.
    QString FiltroParte = QStringLiteral("cliente_nombre");
    QString CaptionParte = QStringLiteral("Cliente");
    // The collection state's caption ("Pagada" on the expense kinds).
    QString CaptionCobrado = QStringLiteral("Cobrada");
    // The documents and receipts print as tickets (with a ticket printer).
    bool Tickets = true;
};

// Which marked rows a conversion takes.
enum class TQorCriterioExportacion {
    LineasPendientes,   // rows with lines still to convert (exportado 0 or 1)
    NoFinalizados,      // recurring rows still active (finalizado 0)
};

// The sales invoices'; a kind's page starts from it and changes what differs.
TQorDescripcionListaDocumentos DescripcionListaFacturas();

class TFrHFacturas : public TQorPaginaListado {
    Q_OBJECT
public:
    explicit TFrHFacturas(TQorParametros *parametro);
    ~TFrHFacturas() override;

    TQorHistoricoMaestroDetalle *HFacturas = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    QWidget *ScrollBox1 = nullptr;   // the filter bar
    TQorComboBox *ref_empresa = nullptr;
    QLineEdit *codigo = nullptr, *cliente_nombre = nullptr;   // cliente_nombre: the party's name filter
    TQorComboBox *cbCobrado = nullptr;
    QLineEdit *cobrado = nullptr, *cobrado_2 = nullptr;   // hidden: the state filter's two values
    QGroupBox *gbFecha = nullptr;
    QCheckBox *fecha = nullptr;
    TQorCajaFecha *desdefecha = nullptr, *hastafecha = nullptr;
    QToolButton *tbQuitarFiltros = nullptr, *tbImprimir = nullptr, *tbInsertarRegistro = nullptr;
    QWidget *pnlImpresion = nullptr;
    QToolButton *tbImprimeFactura = nullptr, *tbImprimeListado = nullptr;
    TQorModeloHistoricoDocumentos *dsRegistros = nullptr;
    QWidget *Panel5 = nullptr;       // the totals strip
    QLabel *lbTotalIVA = nullptr;
    QLineEdit *edTotalImporteBruto = nullptr, *edTotalImporteIVA = nullptr, *edTotalImporteNeto = nullptr,
              *edTotalRegistros = nullptr;
    QMenu *popListado = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acDuplicar = nullptr, *acEliminar = nullptr,
            *acMarcarTodas = nullptr, *acDesmarcarTodas = nullptr, *acGestionPagos = nullptr, *acImprimir = nullptr,
            *acImprimirTicket = nullptr, *ImprimirTicketRecibos1 = nullptr, *acActualizar = nullptr,
            *acDesbloquear = nullptr;

    void tbInsertarRegistroClick() { InsertarClick(); }
    void DuplicarClick();
    void EliminarClick();
    // Frees the current document's edit lock, after asking, when the user
    // may (an administrator); says why not otherwise.
    void DesbloquearClick();
    void GestionPagosClick();
    void ImprimirFacturasClick();
    void ImprimirListadoClick();
    void ImprimirTicketClick();
    void ImprimirTicketRecibosClick();
    // The column the invoice list sorts by for a grid column.
    static QString ColumnaOrden(const QString &columna);

protected:
    TFrHFacturas(TQorParametros *parametro, const TQorDescripcionListaDocumentos &descripcion);

    const TQorDescripcionListaDocumentos Documentos;
    // Shows only the marked rows (or all again) without reading the database.
    void AplicarFiltroSeleccion(bool activo);
    bool ListaVacia() const { return Control->ListaVacia(); }
    // Converts the marked rows that still have lines to convert through
    // "FGExportaciones"; the conversion tells the source by its kind number
    // and text.
    void ExportarMarcados(int tipoRegistro, const QString &descripcionTipo, const TQorDestinosExportacionPermitidos &destinos,
                          TQorTipoMaestroDetalle destino = TQorTipoMaestroDetalle::wvMDFacturaVenta,
                          TQorCriterioExportacion criterio = TQorCriterioExportacion::LineasPendientes);

    // A kind's own filters: internal ones declared, combos filled (the query
    // is held meanwhile and runs right after).
    virtual void InicializarFiltrosPropios() {}

    void InicializaFrame() override;
    void DestruyeFrame() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void CrearControles();
    void AjustarColumnas();
    void VolverALaListaCompleta(QString error, bool hecha);
    // Prints the marked documents (or the current one) as the type says.
    void ImprimirDocumentos(TQorTipoImpreso tipo, TQorAccionImpreso accion);
    void MostrarResultadoImpreso(TQorImpresos &impresos);
    void ImprimirMarcados(TQorImpresos &impresos, TQorAccionImpreso accion);
};
