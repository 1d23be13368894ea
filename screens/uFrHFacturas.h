#pragma once
// "Histórico de facturas": the sales invoice list page ("FHFacturas"), and the
// pattern of the other document kinds' list pages.
//
// The list engine (TQorHistoricoMaestroDetalle) reads the filters from the
// controls by name. The date range and the collection state run the query
// again; company, code and customer narrow the loaded rows. Both happen 500 ms
// after the last change. Rows are marked in the "Sel." column; delete,
// payments and printing work on the marked rows (or the current one).
// Opening, inserting and duplicating go to the invoice page "FGFacturas";
// payments to the dialog "FGCobros", both opened by name.

#include "uFrmBase.h"

#include "QorGridListado.h"
#include "QorImpresos.h"
#include "QorTipoMaestroDetalle.h"

#include <QTimer>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorHistoricoMaestroDetalle;
class TQorModeloHistoricoDocumentos;

class TFrHFacturas : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFrHFacturas(TQorParametros *parametro);
    ~TFrHFacturas() override;

    TQorHistoricoMaestroDetalle *HFacturas = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    bool EjecutaConsulta = false;   // the next tick runs the query, not only the filters
    int IdRegistroGuardado = -1;    // the last document the edit page saved from here

    // The edit page opened from here saved a document (its RegistroGuardado):
    // the list is read again when it shows.
    Q_SLOT void MostrarRegistroGuardado(int id);
    QTimer tmrConsulta;

    QLabel *lbTitulo = nullptr;
    QWidget *ScrollBox1 = nullptr;
    TQorComboBox *ref_empresa = nullptr;
    QLineEdit *codigo = nullptr, *cliente_nombre = nullptr;
    TQorComboBox *cbCobrado = nullptr;
    QLineEdit *cobrado = nullptr, *cobrado_2 = nullptr;   // hidden: the state filter's two values
    QCheckBox *fecha = nullptr;
    QDateEdit *desdefecha = nullptr, *hastafecha = nullptr;
    QToolButton *tbQuitarFiltros = nullptr, *tbImprimir = nullptr, *tbInsertarRegistro = nullptr;
    QWidget *pnlImpresion = nullptr;
    QToolButton *tbImprimeFactura = nullptr, *tbImprimeListado = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloHistoricoDocumentos *dsRegistros = nullptr;
    QWidget *Panel5 = nullptr;
    QLabel *lbTotalIVA = nullptr;
    QLineEdit *edTotalImporteBruto = nullptr, *edTotalImporteIVA = nullptr, *edTotalImporteNeto = nullptr,
              *edTotalRegistros = nullptr;
    QMenu *popListado = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acDuplicar = nullptr, *acEliminar = nullptr,
            *acMarcarTodas = nullptr, *acDesmarcarTodas = nullptr, *acGestionPagos = nullptr, *acImprimir = nullptr,
            *acImprimirTicket = nullptr, *ImprimirTicketRecibos1 = nullptr, *acActualizar = nullptr;

    void tmrConsultaTimer();
    void tbInsertarRegistroClick();
    void ModificarClick();
    void DuplicarClick();
    void EliminarClick();
    void MarcarTodasClick();
    void DesmarcarTodasClick();
    void GestionPagosClick();
    void ImprimirFacturasClick();
    void ImprimirListadoClick();
    void ImprimirTicketClick();
    void ImprimirTicketRecibosClick();
    void ActualizarClick();
    void tbQuitarFiltrosClick();
    // A click on a cell: the "Sel." column toggles the row's mark.
    void dbgRegistrosCellClick(int fila, int columna);
    // A click on a column title sorts the loaded rows by it.
    void dbgRegistrosTitleClick(int columna);
    // The column the list sorts by for a grid column.
    static QString ColumnaOrden(const QString &columna);

protected:
    // What a kind's list page says; the invoices' by default. A kind's page
    // (delivery notes...) derives and adds its own filters and columns.
    virtual TQorTipoMaestroDetalle TipoDocumento() const { return TQorTipoMaestroDetalle::wvMDFacturaVenta; }
    virtual QString PaginaEdicion() const { return QStringLiteral("FGFacturas"); }
    virtual QString CaptionPagina() const { return QStringLiteral("H. Facturas"); }
    virtual QString TextoTodosCobrado() const { return QStringLiteral("-TODAS-"); }
    virtual QVector<TQorColumnaGrid> ColumnasGrid(const QString &impuesto) const;
    virtual TQorTipoImpreso TipoImpresoDocumento() const { return TQorTipoImpreso::wvTI_FacturaVenta; }
    virtual TQorTipoImpreso TipoImpresoRecibos() const { return TQorTipoImpreso::wvTI_Pagos_FacturaVenta; }
    // The column the list sorts by when a title is clicked.
    virtual QString OrdenDeColumna(const QString &columna) const { return ColumnaOrden(columna); }
    // "Quitar filtros" puts the kind's own filters back first.
    virtual void QuitarFiltrosPropios() {}
    void ReiniciarTimer();
    void FiltroConsultaCambiado();
    // Shows only the marked rows (or all again) without reading the database.
    void AplicarFiltroSeleccion(bool activo);
    bool ListaVacia() const;

    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void CrearControles();
    void AjustarColumnas();
    void cbCobradoChange();
    void fechaClick();
    void AbrirFicha(int idRegistro, int idADuplicar);
    // Prints the marked documents (or the current one) as the type says.
    void ImprimirDocumentos(TQorTipoImpreso tipo, TQorAccionImpreso accion);
    void MostrarResultadoImpreso(TQorImpresos &impresos);
};
