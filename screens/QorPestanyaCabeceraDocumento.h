#pragma once
// The header tab of a document edit page (`tbsDatosMaestroDetalle`):
// company, date, series, code, customer, diners and description on the left;
// the global discount, the retention and the restaurant tables on the right.
//
// Bound to the document once (Enlazar): the discount and retention controls
// and manual numbering write into the document through its setters as they
// change, and a box that holds a half-typed amount is refused without
// touching the document. The document shows its values back through the
// page's binding by name; the page reads the header's user-typed controls
// once before a save (see TFGMaestroDetalle::PasarCabeceraAlDocumento) and
// never a read-only one.
//
// What needs more than this tab (a dialog, another page, the lines' tax
// rates) it asks of the page through its signals.

#include "QorCajaFecha.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGMaestroDetalle;
class TQorGestorMensajes;
class TQorParametros;

class TQorPestanyaCabeceraDocumento : public QWidget {
    Q_OBJECT
public:
    explicit TQorPestanyaCabeceraDocumento(QWidget *padre);

    TQorComboBox *ref_empresa = nullptr, *ref_serie = nullptr, *tipo_descuento = nullptr;
    TQorCajaFecha *fecha = nullptr;
    QLineEdit *codigo = nullptr, *ref_cliente = nullptr, *cliente_nombre = nullptr, *comensales = nullptr,
              *porcentaje_retencion = nullptr, *EdImporte_Retencion = nullptr, *porcentaje_descuento = nullptr,
              *importe_descuento = nullptr;
    QLabel *lbCodigo = nullptr, *lbCliente = nullptr, *lbSerie = nullptr, *lbPorcentajeRetencion = nullptr, *lbMonedaRetencion = nullptr;
    QToolButton *tbBuscarClientes = nullptr, *tbInsertarMesa = nullptr;
    QPlainTextEdit *descripcion_cabecera = nullptr;
    QCheckBox *retencion = nullptr, *descuento = nullptr;
    QGroupBox *gbRetencion = nullptr, *gbDescuentos = nullptr;
    QWidget *pnlDescuento = nullptr, *pnlMesas = nullptr;
    QListWidget *silMesas = nullptr;
    // Context menus: the party's box, the series, the code (manual
    // numbering, offered by OfrecerNumeracionManual) and the tables.
    QMenu *PopCliente = nullptr, *popGSeries = nullptr, *PopNumeracionManual = nullptr, *PopMesas = nullptr;
    QAction *NuevoCliente = nullptr, *VisualizarCliente = nullptr, *GestionSeries = nullptr,
            *NumeracionManual = nullptr, *EliminarMesa = nullptr;

    // Shows a refusal to the user (the page's notification strip).
    std::function<void(const QString &)> Notificar;
    // Asks before a table is taken off and tells the document's refusal.
    TQorGestorMensajes *GestorMensajes = nullptr;
    // Unticking the discount also clears its type and amounts.
    bool QuitarDescuentoVaciaImportes = false;

    // A kind's own controls go into this grid from this row on.
    QWidget *DatosCabecera() const { return datos_; }
    QGridLayout *Rejilla() const { return rejilla_; }
    static constexpr int kFilaControlesPropios = 3;

    // From now on the discount and retention controls write into the document.
    void Enlazar(TQorGMaestroDetalle *documento);
    // Discount panel and retention boxes shown as their check boxes say.
    void MostrarEstadoDescuentoYRetencion();
    // For a kind without retention (the group then holds the kind's own
    // controls) or without diners: their controls stay hidden.
    void QuitarRetencion();
    void QuitarComensales();
    // For a kind without customer (a stock movement): its row stays hidden.
    void QuitarCliente();
    // For a kind without series: the series box and its label stay hidden.
    void QuitarSeries();
    // The party is a supplier: its boxes are named ref_proveedor and
    // proveedor_nombre (the document shows its supplier in them) and say so.
    void ParteProveedor();
    // The party chosen (id and name), as the document now holds it.
    void MostrarParte(int id, const QString &nombre);
    // codigo typed by hand (manual numbering) or shown only.
    void AplicarNumeracionManual(bool manual, bool documentoGuardado);
    // Manual numbering is offered on codigo's context menu.
    void OfrecerNumeracionManual();
    // Rebuilds the table tiles from the document's Mesas.
    void MostrarMesas(TQorParametros *parametro);
    // The user's companies ("--SELECCIONE--" first), the series and the
    // discount types, without a change signal.
    void CargarEmpresas(TQorCargaComboBox &carga, int empresa);
    void CargarSeries(TQorCargaComboBox &carga);
    void CargarTiposDescuento();
    // Discount and retention follow the document's lock.
    void HabilitarDescuentoYRetencion(bool permite);
    // A document shown read-only: no menu item changes it.
    void DesactivarMenus();

    // --- handlers of the discount and retention controls -----------------
    void descuentoClick();
    void tipo_descuentoChange();
    void DescuentoExit();
    void retencionClick();
    void porcentaje_retencionExit();

    // --- handlers of the code and the tables' menu -------------------------
    void NumeracionManualClick();
    void EliminarMesaClick();

signals:
    // The user picked another company or date.
    void EmpresaCambiada();
    void FechaCambiada();
    // The party's button (or F4), its menu's "Nuevo ..." and "Visualizar ...".
    void BuscarParte();
    void NuevaParte();
    void VisualizarParte();
    // "Gestión de Series" and "Selecionar Mesas".
    void GestionarSeries();
    void SeleccionarMesas();

private:
    void CrearDatos(QWidget *padre);
    void CrearMenus();
    QWidget *CrearLateral(QWidget *padre);
    bool ImportesValidos(std::initializer_list<QLineEdit *> cajas);

    TQorGMaestroDetalle *documento_ = nullptr;
    QWidget *datos_ = nullptr;
    QGridLayout *rejilla_ = nullptr;
};
