#pragma once
// TFGMaestroDetalle: the edit page of one document (invoice, delivery note,
// quote...). It owns the document object of its kind, bound to its controls
// by name, and the line picker on a second tab. The page computes nothing
// itself: totals, taxes, numbering, stock and saving are the document's; the
// page checks the header, passes the controls' values on, opens the pickers
// and dialogs the document needs and shows messages.
//
// A kind's page derives from it, says its kind and print type and adds what
// is its own (TFGFacturas: the invoice type, the manual-number check, refund
// instalments, the receipts' ticket).

#include "QorGridListado.h"
#include "QorImpresos.h"
#include "QorTipoMaestroDetalle.h"
#include "uFrmBase.h"

#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class IQorSelectorLineas;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGMaestroDetalle;
class TQorModeloMemTable;

class TFGMaestroDetalle : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFGMaestroDetalle(TQorParametros *parametro);
    ~TFGMaestroDetalle() override;

    TQorGMaestroDetalle *GMaestroDetalle = nullptr;   // the document; owned (child)
    IQorSelectorLineas *FInsertarLineas = nullptr;    // owned
    TQorCargaComboBox *CargaComboBox = nullptr;
    bool BAsignarDatosCliente = false;

    // --- controls (objectName = member name; header ones = column names) ---
    QToolButton *tbAceptar = nullptr, *tbImprimir = nullptr, *tbImprimirTicket = nullptr, *tbBuscar = nullptr,
                *tbDatosMaestroDetalle = nullptr, *tbBuscarClientes = nullptr, *tbNuevoRecibo = nullptr,
                *tbInsertarMesa = nullptr;
    QLabel *lbTitulo = nullptr, *lbCodigo = nullptr, *lbTotalIVA = nullptr, *lbSelectorNoDisponible = nullptr;
    QTabWidget *pgcMaestroDetalle = nullptr, *pgcCabeceraMaestroDetalle = nullptr;
    QWidget *tbsCabeceraMaestroDetalle = nullptr, *tbsInsertarLineas = nullptr, *tbsDatosMaestroDetalle = nullptr,
            *tbsDatosCobro = nullptr, *pnLineas = nullptr, *pnlDescuento = nullptr, *pnlMesas = nullptr;
    TQorComboBox *ref_empresa = nullptr, *ref_serie = nullptr, *tipo_descuento = nullptr, *ref_forma_pago = nullptr;
    QDateEdit *fecha = nullptr;
    QLineEdit *codigo = nullptr, *ref_cliente = nullptr, *cliente_nombre = nullptr, *comensales = nullptr,
              *porcentaje_retencion = nullptr, *EdImporte_Retencion = nullptr, *porcentaje_descuento = nullptr,
              *importe_descuento = nullptr, *EdImporte_Bruto = nullptr, *EdImporte_Iva = nullptr,
              *EdImporte_Neto = nullptr, *EdImporte_Cobrado = nullptr;
    QPlainTextEdit *descripcion_cabecera = nullptr;
    QCheckBox *retencion = nullptr, *descuento = nullptr;
    QGroupBox *gbRetencion = nullptr, *gbDescuentos = nullptr;
    QLabel *lbPorcentajeRetencion = nullptr, *lbMonedaRetencion = nullptr;
    QTableView *dbgLineas = nullptr, *dbgProvisiones = nullptr, *dbgRecibos = nullptr;
    TQorModeloMemTable *dsLineas = nullptr;
    QListWidget *silMesas = nullptr;
    QMenu *PopCliente = nullptr, *popGSeries = nullptr, *popGFormaDePago = nullptr, *PopNumeracionManual = nullptr,
          *popLineas = nullptr, *popProvisiones = nullptr, *PopRecibos = nullptr, *PopMesas = nullptr;
    QAction *NuevoCliente = nullptr, *VisualizarCliente = nullptr, *GestionSeries = nullptr,
            *GestionFormasPago = nullptr, *NumeracionManual = nullptr, *InsertarLinea = nullptr,
            *EliminarLinea = nullptr, *GenerarRecibo = nullptr, *NuevoRecibo = nullptr, *EliminarRecibo = nullptr,
            *ImprimirTicketRecibos = nullptr, *SeparadorTicketRecibos = nullptr, *EliminarMesa = nullptr;
    // The tax rates valid on the document's date, offered in the lines' rate column.
    QStringList ListaImpuestos;

    // --- actions (the buttons' and menu items' handlers) ---------------------
    void tbAceptarClick();
    void tbSalirClick();
    void tbImprimirClick(bool ticket);
    void tbBuscarClick();
    void tbDatosMaestroDetalleClick();
    void tbBuscarClientesClick();
    void NuevoClienteClick();
    void VisualizarClienteClick();
    void GestionSeriesClick();
    void GestionFormasPagoClick();
    void NumeracionManualClick();
    void InsertarLineaClick();
    void EliminarLineaClick();
    void GenerarReciboClick();
    void NuevoReciboClick();
    void EliminarReciboClick();
    void tbInsertarMesaClick();
    void EliminarMesaClick();
    void descuentoClick();
    void tipo_descuentoChange();
    void DescuentoExit();
    void retencionClick();
    void porcentaje_retencionExit();
    void ref_empresaChange();
    void ref_forma_pagoChange();
    void fechaChange();

    // Tax-rate list and the enabled state of what a collected document locks.
    void ActualizarImpuestosYEstado();
    // Rebuilds the table tiles from the document's Mesas.
    void MostrarMesas();
    // Takes a chosen customer (id and name) into the document.
    void AsignarCliente(int id, const QString &nombre);
    // The header controls' values into the document through its setters:
    // once before a save, a print or a receipt (the document never reads the
    // controls itself). False, with the message shown, when a box holds a
    // value the document cannot take.
    bool PasarCabeceraAlDocumento();

signals:
    // A save went through: the id of the stored document, for the list page
    // the edit page was opened from (it shows that row again).
    void RegistroGuardado(int id);

protected:
    // --- what a kind says ---------------------------------------------------
    virtual TQorTipoMaestroDetalle TipoDocumento() const = 0;
    virtual TQorTipoImpreso TipoImpreso() const = 0;
    virtual QString CaptionPagina() const = 0;      // tab caption
    virtual QString TituloPagina() const = 0;       // title above the header
    virtual QString CaptionDatos() const = 0;       // caption of the header's first inner tab
    virtual QString CaptionCodigo() const = 0;      // label of codigo
    // Its own header controls, placed from that row of the header grid on;
    // returns them in their tab order (they follow the customer's).
    virtual QList<QWidget *> CrearControlesPropios(QWidget * /*padre*/, QGridLayout * /*rejilla*/, int /*fila*/)
    {
        return {};
    }
    // Its own combo boxes, filled at set-up.
    virtual void CargarCombosPropios() {}
    // Its own header controls' values into the document.
    virtual void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle & /*documento*/) {}
    // Its own save checks, after the common ones; false stops the save.
    virtual bool ComprobarDatosPropios() { return true; }
    // Its own controls that a collected document locks.
    virtual void HabilitarControlesPropios(bool /*permite*/) {}
    // Whether an instalment may still be collected.
    virtual bool ProvisionPendiente(double importe, double cobrado) const;
    // Whether the receipt proposal takes the document date from the page first.
    virtual bool FechaDesdePaginaAntesDeRecibo() const { return false; }
    // Whether the receipts' ticket item exists for this kind.
    virtual bool TieneTicketRecibos() const { return false; }
    virtual TQorTipoImpreso TipoImpresoRecibos() const { return TQorTipoImpreso::wvTI_Unk; }
    // A mark column of the lines (an integer shown as a check box, first in
    // the grid, never typed into); no column when its name is empty.
    virtual TQorColumnaGrid ColumnaMarcaLineas() const { return {}; }
    // A click in the mark column; the clicked line is the current one.
    virtual void MarcaLineaPulsada() {}
    // The discount box unticked once the page is set up.
    virtual void DescuentoQuitado();

    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;
    void resizeEvent(QResizeEvent *evento) override;

    // Shows a check's failure: notification, header tab forward, focus.
    void FallaComprobacion(const QString &texto, QWidget *control);
    void ImprimirTicketRecibosClick();
    void Imprimir(TQorTipoImpreso tipo, TQorAccionImpreso accion);

private:
    void CrearControles();
    void CrearCabecera(QWidget *padre);
    void CrearCobros(QWidget *padre);
    void CrearLineas(QWidget *padre);
    void CrearMenus();
    void CargarSeries();
    void CargarFormasPago();
    void AjustarColumnasLineas();
    void AplicarNumeracionManual(bool manual);
    void AsignarDescuentoDesdeControles();
    void CambioPestanyaCabecera(int indice);
    void DespuesDeRecibos();
    void MostrarMensajesDocumento(bool errores);
    int pestanyaCabeceraAnterior_ = 0;
    QWidget *datosCabecera_ = nullptr;
    QGridLayout *rejillaCabecera_ = nullptr;
};
