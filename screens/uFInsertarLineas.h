#pragma once
// TFInsertarLineas: the picker that fills a document with lines, embedded by
// every document edit frame on its picker tab. Three tabs: articles (every
// kind), quote lines (delivery notes and sales invoices) and delivery-note
// lines (sales invoices). A chosen row becomes a new row of the document's
// Lineas; the document object computes the line and the totals when it is
// posted.
//
// Article lines take the price of the chosen tariff (else the article's own)
// and the tax rate that goes with that price. Copied quote and delivery-note
// lines keep their origin (origen, ref_cabecera_origen, ref_linea_origen);
// the lines already in the document are hidden from their tab and come back
// when the document line is deleted. In a stock movement, picking an article
// (with its size and colour) already on a line adds 1 to that line.
//
// It is a plain widget created and freed by the edit frame, which hands it
// the document and the context; refusals are shown in the edit frame's
// notification strip (FrameGestion).

#include "QorTipoMaestroDetalle.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class TFrFrmBase;
class TQorCargaArbol;
class TQorCargaComboBox;
class TQorComboBox;
class TQorFrameListadoWidgets;
class TQorGMaestroDetalle;
class TQorHArticulos;
class TQorHistoricoLineasMaestroDetalle;
class TQorMemTable;
class TQorModeloListado;
class TQorParametros;
class TQorTreeComboBox;

class TFInsertarLineas : public QWidget {
    Q_OBJECT
public:
    TFInsertarLineas(QWidget *owner, TQorGMaestroDetalle *GMaestroDetalle, TQorParametros *GParametro);
    ~TFInsertarLineas() override;

    // The code a kind of document is known by in the lines' origen/destino.
    static int CodigoEnlace(TQorTipoMaestroDetalle tipo);

    TQorGMaestroDetalle *MaestroDetalle = nullptr;   // borrowed
    TQorParametros *Parametro = nullptr;             // borrowed
    QPointer<TFrFrmBase> FrameGestion;               // the edit frame that embeds the picker

    TQorHArticulos *HArticulos = nullptr;                          // owned (child), made on first use
    TQorHistoricoLineasMaestroDetalle *HLineasPresupuestos = nullptr;   // idem
    TQorHistoricoLineasMaestroDetalle *HLineasAlbaranes = nullptr;      // idem
    TQorCargaArbol *CargaArbol = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    bool ControlDeStock = false, Tarifas = false, Tallas = false, Colores = false, VersionQuorvel = false;
    bool FrameInicializado = false;
    bool EjecutaConsulta = true;       // the next article search queries instead of re-filtering
    bool RecargarArticulos = false;    // reload the article tab when the edit frame is active again
    int IdArticuloGuardado = -1;       // by the article page opened from here; -1: none
    QString UltimaNotificacion;        // the last text handed to the edit frame's strip

    // --- controls (objectName = member name) -----------------------------
    QTabWidget *pgcInsertarLineas = nullptr;
    QWidget *tbsArticulos = nullptr, *tbsPresupuestos = nullptr, *tbsAlbaranes = nullptr;
    QLineEdit *referencia_articulos = nullptr, *codigo_articulos = nullptr, *descripcion_articulos = nullptr,
              *ref_categoria_articulos = nullptr;
    TQorTreeComboBox *cbref_categoria_articulos = nullptr;
    TQorComboBox *ref_articulo_estado = nullptr, *ref_firma_articulos = nullptr, *ref_almacen = nullptr,
                 *ref_talla = nullptr, *ref_color = nullptr, *ref_tarifa = nullptr;
    QWidget *pnlAlmacen = nullptr, *pnlTalla = nullptr, *pnlColor = nullptr, *pnlTarifa = nullptr;
    QLabel *lbProveedor = nullptr;
    QTableView *dbgArticulos = nullptr, *dbgPresupuestos = nullptr, *dbgAlbaranes = nullptr;
    TQorComboBox *ref_empresa_presupuesto = nullptr, *autorizado_presupuesto = nullptr,
                 *finalizado_presupuesto = nullptr, *ref_empresa_albaran = nullptr;
    QLineEdit *codigo_presupuesto = nullptr, *cliente_nombre_presupuesto = nullptr,
              *codigo_linea_presupuestos = nullptr, *descripcion_linea_presupuesto = nullptr,
              *codigo_albaran = nullptr, *cliente_nombre_albaran = nullptr, *codigo_linea_albaran = nullptr,
              *descripcion_linea_albaran = nullptr;
    QMenu *PopHArticulos = nullptr, *PopHPresupuestos = nullptr, *PopHAlbaranes = nullptr;
    QTimer tmrLanzaConsultas;

    // --- operations --------------------------------------------------------
    // Runs the search of the active tab.
    void CambiarPestanya();
    void BuscarArticulos();
    void BuscarLineasPresupuestos();
    void BuscarLineasAlbaranes();
    // The current article as a new line: after the last one, or (intercalar)
    // before the document's current line. False when nothing was added.
    bool InsertarArticulo(bool intercalar);
    // A code typed on the document's current line: the article it names
    // (by code, then by bar code; TQorHArticulos::BuscarPorCodigo) fills the
    // line as a picked article does, with the price of the document's
    // tariff and, with stock control, a stock row of the warehouse chosen
    // here when there is one; a quantity already typed stays. Empty when the
    // line was filled; else the calm text to show (an unknown code keeps the
    // typed code on the line, which no longer names an article).
    QString CompletarLineaPorCodigo(const QString &codigo);
    // "Nuevo" (-1) or "Visualizar" (the current article): the article frame.
    void AbrirArticulo(bool nuevo);
    // Called by the edit frame when it is active again.
    void RecargarInformacion();
    // The current quote (origen 2) or delivery-note (3) line as a new line.
    bool InsertarLineaOrigen(int origen, bool intercalar);
    // Every line of the current row's document.
    int InsertarTodasLasLineas(int origen);
    void EjecutarFiltrosHLineasPresupuestos();
    void EjecutarFiltrosHLineasAlbaranes();
    // The hidden-lines condition of a tab: " id_linea <> n" for each line of
    // the document copied from that kind, joined with " AND ".
    QString FiltroLineasInsertadas(int origen) const;

private:
    void CrearControles();
    void CrearPestanyaArticulos();
    QWidget *CrearPestanyaLineas(bool presupuestos);
    void CrearArticulos();
    TQorHistoricoLineasMaestroDetalle *CrearLineas(bool presupuestos);
    void BuscarLineas(bool presupuestos);
    void EjecutarFiltrosLineas(TQorHistoricoLineasMaestroDetalle *lista, int origen);
    void CargarCombosArticulos(bool mantenerSeleccion);
    void Notificar(const QString &texto);
    void PrepararNuevaLinea(bool intercalar);
    // Fills the document's line being edited from the current row of a list
    // of articles (TQorHArticulos's shape): article, warehouse, size and
    // colour, code (or reference), description, quantity 1 (or the one
    // typed, with conservarCantidad), price, tax rate and, on sales, cost.
    void RellenarLinea(TQorMemTable &articulo, bool porReferencia, bool conservarCantidad);
    void AjustarColumnas();

    std::unique_ptr<TQorFrameListadoWidgets> frameArticulos_, framePresupuestos_, frameAlbaranes_;
    TQorModeloListado *dsArticulos_ = nullptr, *dsPresupuestos_ = nullptr, *dsAlbaranes_ = nullptr;
};
