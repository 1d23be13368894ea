#pragma once
// TFGMaestroDetalle: the edit page of one document (invoice, delivery note,
// quote...). It owns the document object of its kind and lays out its parts:
// the buttons, the header tab (TQorPestanyaCabeceraDocumento), the payments
// tab (TQorPestanyaCobrosDocumento), the lines (TQorPanelLineasDocumento) and
// the line picker on a second tab. The page computes nothing itself: totals,
// taxes, numbering, stock and saving are the document's; the page checks the
// header, hands the typed header to the document once, opens the pickers and
// dialogs the document needs and shows messages.
//
// A kind's page passes a TQorDescripcionDocumento (its kind, print types,
// captions, the rules that differ as data) and overrides a hook only for
// controls of its own. How to write one: screens/README.md.

#include "QorDescripcionDocumento.h"
#include "uFrmBase.h"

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
class TQorPanelLineasDocumento;
class TQorPestanyaCabeceraDocumento;
class TQorPestanyaCobrosDocumento;

class TFGMaestroDetalle : public TFrFrmBase {
    Q_OBJECT
public:
    TFGMaestroDetalle(TQorParametros *parametro, const TQorDescripcionDocumento &descripcion);
    ~TFGMaestroDetalle() override;

    const TQorDescripcionDocumento &Descripcion() const { return descripcion_; }

    TQorGMaestroDetalle *GMaestroDetalle = nullptr;   // the document; owned (child)
    IQorSelectorLineas *FInsertarLineas = nullptr;    // owned
    TQorCargaComboBox *CargaComboBox = nullptr;
    bool BAsignarDatosCliente = false;

    // --- the page's parts ----------------------------------------------------
    TQorPestanyaCabeceraDocumento *PestanyaCabecera = nullptr;
    TQorPestanyaCobrosDocumento *PestanyaCobros = nullptr;
    TQorPanelLineasDocumento *PanelLineas = nullptr;

    // --- controls (objectName = member name; header ones = column names) ---
    // The parts' controls are named here too, for the page's handlers.
    QToolButton *tbAceptar = nullptr, *tbImprimir = nullptr, *tbImprimirTicket = nullptr, *tbBuscar = nullptr,
                *tbDatosMaestroDetalle = nullptr, *tbBuscarClientes = nullptr, *tbNuevoRecibo = nullptr,
                *tbInsertarMesa = nullptr;
    QLabel *lbTitulo = nullptr, *lbCodigo = nullptr, *lbTotalIVA = nullptr, *lbSelectorNoDisponible = nullptr,
           *lbBloqueado = nullptr;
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
    // The warehouses' descriptions, offered in the lines' warehouse column.
    QStringList ListaAlmacenes;

    // --- actions (the buttons' and menu items' handlers) ---------------------
    void tbAceptarClick();
    void tbSalirClick();
    void tbImprimirClick(bool ticket);
    virtual void tbBuscarClick();
    virtual void tbDatosMaestroDetalleClick();
    void tbBuscarClientesClick();
    void NuevoClienteClick();
    void VisualizarClienteClick();
    void GestionSeriesClick();
    void GestionFormasPagoClick();
    void NumeracionManualClick();
    void InsertarLineaClick();
    virtual void EliminarLineaClick();
    void GenerarReciboClick();
    void NuevoReciboClick();
    void EliminarReciboClick();
    void tbInsertarMesaClick();
    void EliminarMesaClick();
    void ref_empresaChange();
    void fechaChange();

    // Tax-rate list and the enabled state of what a collected document locks.
    void ActualizarImpuestosYEstado();
    // A document that another station holds open is shown, not edited: the
    // lock's holder is told at load and nothing can be typed or saved.
    bool SoloLectura() const { return soloLectura_; }
    // Rebuilds the table tiles from the document's Mesas.
    void MostrarMesas();
    // Takes a chosen customer (or, on a supplier's kind, supplier: id and
    // name) into the document.
    void AsignarCliente(int id, const QString &nombre);
    // The document's customer, or supplier on a supplier's kind.
    int IdParte() const;
    // The header controls a user types into, handed to the document through
    // its setters: once before a save, a print or a receipt (the document
    // never reads the controls itself, and what the document only shows is
    // never read back). False, with the refusal shown, when a box holds a
    // value the document cannot take.
    bool PasarCabeceraAlDocumento();

protected:
    // --- what a kind adds in code (its data is in the descriptor) -----------
    // Its own header controls, placed from that row of the header grid on;
    // returns them in their tab order (they follow the customer's).
    virtual QList<QWidget *> CrearControlesPropios(QWidget * /*padre*/, QGridLayout * /*rejilla*/, int /*fila*/)
    {
        return {};
    }
    // Its own combo boxes, filled at set-up.
    virtual void CargarCombosPropios() {}
    // Its own typed header controls' values into the document.
    virtual void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle & /*documento*/) {}
    // Its own save checks, after the common ones; false stops the save.
    virtual bool ComprobarDatosPropios() { return true; }
    // Its own controls that a collected document locks.
    virtual void HabilitarControlesPropios(bool /*permite*/) {}
    // After a save went through (the saved id already told): what the kind
    // does next; false keeps the page open.
    virtual bool DespuesDeGuardar() { return true; }

    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;
    void resizeEvent(QResizeEvent *evento) override;

    // Shows a check's failure: notification, header tab forward, focus.
    void FallaComprobacion(const QString &texto, QWidget *control);
    void ImprimirTicketRecibosClick();
    void Imprimir(TQorTipoImpreso tipo, TQorAccionImpreso accion);

private:
    // The party page opened from here (to see or add the customer/supplier)
    // saved this one: it becomes the document's party when the page closes.
    struct TParteGuardada {
        int Id = -1;
        QString Nombre;
    } parteGuardada_;
    bool AbrirPaginaParte(int idParte);
    void CrearControles();
    void CrearBotones();
    void CrearMenus();
    void TomarControlesDeLasPartes();
    void CargarSeries();
    void CargarFormasPago();
    void AplicarNumeracionManual(bool manual);
    void CambioPestanyaCabecera(int indice);
    void DespuesDeRecibos();
    bool ClienteParaRecibo();
    QString NombreParte() const;
    QString PaginaParte() const
    {
        return descripcion_.ParteProveedor ? QStringLiteral("FGProveedores") : QStringLiteral("FGClientes");
    }
    void MostrarRechazoDocumento();
    void MostrarBloqueo();
    QString TextoBloqueo() const;

    const TQorDescripcionDocumento descripcion_;
    int pestanyaCabeceraAnterior_ = 0;
    bool soloLectura_ = false;
};
