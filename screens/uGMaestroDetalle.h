#pragma once
// TFGMaestroDetalle: the edit page of one document (invoice, delivery note,
// quote...). It owns the document object of its kind and lays out its parts:
// the buttons, the header tab (TQorPestanyaCabeceraDocumento), the payments
// tab (TQorPestanyaCobrosDocumento), the lines (TQorPanelLineasDocumento) and
// the line picker on a second tab. Each part owns its controls, its context
// menus and the handlers that touch only them; the page coordinates: it
// checks the header and hands it to the document once, saves, prints, shows
// a locked document read-only and opens the dialogs and pages the parts ask
// for (through their signals and callbacks). The page
// computes nothing itself: totals, taxes, numbering, stock and saving are the
// document's.
//
// A kind's page passes a TQorDescripcionDocumento (its kind, print types,
// captions, the rules that differ as data) and overrides a hook only for
// controls of its own. How to write one: screens/README.md.

#include "QorDescripcionDocumento.h"
#include "uFrmBase.h"

class QGridLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class IQorSelectorLineas;
class TQorCajaFecha;
class TQorCargaComboBox;
struct TQorCampo;
class TQorDatosProvision;
class TQorGMaestroDetalle;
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

    // --- the page's parts (each owns its controls, named after the document's
    // columns; a kind or a test reaches them as PestanyaCabecera->ref_empresa)
    TQorPestanyaCabeceraDocumento *PestanyaCabecera = nullptr;
    TQorPestanyaCobrosDocumento *PestanyaCobros = nullptr;
    TQorPanelLineasDocumento *PanelLineas = nullptr;

    // --- the page's own controls (objectName = member name) -----------------
    QToolButton *tbAceptar = nullptr, *tbImprimir = nullptr, *tbImprimirTicket = nullptr, *tbBuscar = nullptr,
                *tbDatosMaestroDetalle = nullptr;
    QLabel *lbTitulo = nullptr, *lbSelectorNoDisponible = nullptr, *lbBloqueado = nullptr;
    QTabWidget *pgcMaestroDetalle = nullptr, *pgcCabeceraMaestroDetalle = nullptr;
    QWidget *tbsCabeceraMaestroDetalle = nullptr, *tbsInsertarLineas = nullptr;
    // The tax rates valid on the document's date, offered in the lines' rate column.
    QStringList ListaImpuestos;
    // The warehouses' descriptions, offered in the lines' warehouse column.
    QStringList ListaAlmacenes;

    // --- the buttons' handlers ---------------------------------------------
    void tbAceptarClick();
    void tbSalirClick();
    void tbImprimirClick(bool ticket);
    virtual void tbBuscarClick();
    virtual void tbDatosMaestroDetalleClick();
    // The picker's tab forward, its button swapped for the header's; no search.
    void MostrarSelector();
    // "Eliminar" on the lines: asks, takes the line off, tells the picker.
    virtual void EliminarLineaClick();

    // Tax-rate list and the enabled state of what a collected document locks.
    void ActualizarImpuestosYEstado();
    // A document that another station holds open is shown, not edited: the
    // lock's holder is told at load and nothing can be typed or saved.
    bool SoloLectura() const { return soloLectura_; }
    // Rebuilds the table tiles from the document's Mesas.
    void MostrarMesas();
    // What depends on the document loaded shown again (after the save read
    // it again as stored).
    void MostrarDocumentoLeido();
    // Takes a chosen customer (or, on a supplier's kind, supplier: id and
    // name) into the document.
    void AsignarCliente(int id, const QString &nombre);
    // The document's customer, or supplier on a supplier's kind.
    int IdParte() const;
    // The party's search, and its page to add one or to see the chosen one
    // (asked for by the header tab).
    void tbBuscarClientesClick();
    void NuevoClienteClick();
    void VisualizarClienteClick();
    // The header controls a user types into, handed to the document through
    // its setters: once before a save, a print or a receipt (the document
    // never reads the controls itself, and what the document only shows is
    // never read back). False, with the refusal shown, when a box holds a
    // value the document cannot take.
    bool PasarCabeceraAlDocumento();
    // With manual numbering, the code typed in the header (part of the above;
    // alone before a new receipt, whose concept names it).
    void PasarCodigoTecleadoAlDocumento();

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
    // A date shown only while its switch is on ("Finalizado", "Vencimiento"...):
    // on, it is read as any date of a save (LeerAlGuardar); off, it is not
    // looked at, and what it stores is the field's default.
    static bool FechaSegunInterruptor(bool encendido, TQorCajaFecha *caja, const TQorCampo &campo);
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
    void CrearPartes();
    void ConectarPartes();
    void AplicarNumeracionManual(bool manual);
    void CambioPestanyaCabecera(int indice);
    void RepartirAltura();

    // --- what the parts ask of the page --------------------------------------
    void TomarEmpresa();
    void TomarFecha();
    void GestionSeriesClick();
    void GestionFormasPagoClick();
    void tbInsertarMesaClick();
    void NuevoReciboClick();
    bool PreparadaParaRecibo();
    void MostrarReciboDeProvision(TQorDatosProvision &provision);
    void DespuesDeRecibos();
    bool ClienteParaRecibo();
    QString NombreParte() const;
    QString PaginaParte() const
    {
        return descripcion_.ParteProveedor ? QStringLiteral("FGProveedores") : QStringLiteral("FGClientes");
    }
    void MostrarBloqueo();
    QString TextoBloqueo() const;

    const TQorDescripcionDocumento descripcion_;
    int pestanyaCabeceraAnterior_ = 0;
    bool soloLectura_ = false;
};
