#pragma once
// TQorPestanyaArticulos: the articles tab of the line picker ("tbsArticulos").
// It lists the articles (with stock per warehouse, size and colour when the
// switches say so) and turns the chosen one, or the one a code typed on the
// document names, into a document line with the price of the chosen tariff
// (else the article's own) and the tax rate that goes with that price. In a
// stock movement, picking an article (with its size and colour) already on a
// line adds 1 to that line.
//
// Its text and combo filters ask the picker for a search (ConsultaPedida,
// run after a short pause); the warehouse asks at once (AlmacenCambiado).
// Refusals go out through Aviso.
//
// A code names one stock row unless, with sizes or colours, its article has
// several in the warehouse (one per size and colour): then neither the code
// filter nor the lines grid takes the first of them. The user is told
// ("Hay varios artículos con ese código: elija uno") and the list takes the
// focus on the first of them, to choose one there.

#include "QorOrdenMemTable.h"
#include "QorSelectorLineas.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class TFrFrmBase;
class TQorCargaArbol;
class TQorCargaComboBox;
class TQorComboBox;
class TQorFrameListadoWidgets;
class TQorGMaestroDetalle;
class TQorHArticulos;
class TQorMemTable;
class TQorModeloListado;
class TQorParametros;
class TQorTreeComboBox;

class TQorPestanyaArticulos : public QWidget {
    Q_OBJECT
public:
    // frameGestion: the edit frame the article page opens over.
    TQorPestanyaArticulos(QWidget *padre, TQorGMaestroDetalle *documento, TQorParametros *parametro,
                          TFrFrmBase *frameGestion);
    ~TQorPestanyaArticulos() override;

    // Queries the articles (the list made on first use), or only filters the
    // rows loaded when no query is due.
    void Buscar();
    // The current article as a new line: after the last one, or (intercalar)
    // before the document's current line. False when nothing was added.
    bool InsertarArticulo(bool intercalar);
    // Enter in one of the text filters, the filter already applied. In the
    // description, the current article is added. In the code (or reference)
    // box, the article whose code is exactly the text is added (by code,
    // then by bar code: TQorHArticulos::BuscarPorCodigo, with the prices of
    // the tariff chosen here), not the first of those whose code contains
    // it; with none, the only row the filter leaves; with several rows (no
    // article of that code, or its several sizes and colours), nothing is
    // added, that is told, and the list takes the focus on the first of
    // them, so that Enter adds the row the user sees once the list has been
    // seen (TQorTeclasListaSelector: what is typed there goes back to this
    // filter); with no row at all the unknown code is told. The filter keeps
    // its text selected: the next code typed or scanned replaces it.
    void IntroEnFiltro(QLineEdit *filtro);
    // A code typed on the document's current line: the article it names
    // (by code, then by bar code; TQorHArticulos::BuscarPorCodigo) fills the
    // line as a picked article does, with the price of the document's
    // tariff and, with stock control, a stock row of the warehouse chosen
    // here when there is one; a quantity already typed stays. Empty when the
    // line was filled; else the calm text to show (an unknown code keeps the
    // typed code on the line, which no longer names an article). A code
    // with several rows (sizes, colours) fills the line only when the line
    // already names one of them; else the answer asks the user to choose
    // (Elegir): the code filter shows the code, the list its rows, and the
    // list takes the focus on the first of them (once the page has shown
    // it: EnfocarEleccion); the row chosen there (Enter, a double click)
    // fills that line rather than adding one. The caller puts the line back
    // as it was.
    TQorRespuestaCodigo CompletarLineaPorCodigo(const QString &codigo);
    // The list on the first of the rows the last code asked to choose among
    // (that article's in that warehouse; else the list's first), with the
    // focus: the user chooses there.
    void EnfocarEleccion();
    // "Nuevo" (-1) or "Visualizar" (the current article): the article frame.
    void AbrirArticulo(bool nuevo);
    // After the article page opened from here: the lists and combo boxes
    // again, on the article saved there.
    void RecargarInformacion();
    // The filter the focus goes to when the picker is shown: the reference
    // box that is shown.
    QLineEdit *PrimerFiltro() const { return VersionQuorvel ? referencia_articulos : codigo_articulos; }
    // The three text filters (Enter in them: IntroEnFiltro).
    QList<QLineEdit *> FiltrosTexto() const { return {referencia_articulos, codigo_articulos, descripcion_articulos}; }

    TQorGMaestroDetalle *MaestroDetalle = nullptr;   // borrowed
    TQorParametros *Parametro = nullptr;             // borrowed
    QPointer<TFrFrmBase> FrameGestion;

    TQorHArticulos *HArticulos = nullptr;   // owned (child), made on first use
    bool ControlDeStock = false, Tarifas = false, Tallas = false, Colores = false, VersionQuorvel = false;
    bool EjecutaConsulta = true;       // the next search queries instead of re-filtering
    bool RecargarArticulos = false;    // reload when the edit frame is active again
    int IdArticuloGuardado = -1;       // by the article page opened from here; -1: none

    // --- controls (objectName = member name) -----------------------------
    QLineEdit *referencia_articulos = nullptr, *codigo_articulos = nullptr, *descripcion_articulos = nullptr,
              *ref_categoria_articulos = nullptr;
    TQorTreeComboBox *cbref_categoria_articulos = nullptr;
    TQorComboBox *ref_articulo_estado = nullptr, *ref_firma_articulos = nullptr, *ref_almacen = nullptr,
                 *ref_talla = nullptr, *ref_color = nullptr, *ref_tarifa = nullptr;
    QWidget *pnlAlmacen = nullptr, *pnlTalla = nullptr, *pnlColor = nullptr, *pnlTarifa = nullptr;
    QLabel *lbProveedor = nullptr;
    QTableView *dbgArticulos = nullptr;
    QMenu *PopHArticulos = nullptr;

signals:
    void Aviso(const QString &texto);
    void ConsultaPedida();
    void AlmacenCambiado();

private:
    void CrearControles();
    void CrearArticulos();
    void CargarCombosArticulos(bool mantenerSeleccion);
    // Fills the document's line being edited from the current row of a list
    // of articles (TQorHArticulos's shape): article, warehouse, size and
    // colour, code (or reference), description, quantity 1 (or the one
    // typed, with conservarCantidad), price, tax rate and, on sales, cost.
    void RellenarLinea(TQorMemTable &articulo, bool porReferencia, bool conservarCantidad);
    // A row of a list of articles as a new line (in a stock movement, one
    // more on the line that has it). False, told through Aviso, on failure.
    bool InsertarFila(TQorMemTable &articulo, bool intercalar, bool porReferencia);
    bool InsertarPorCodigo(const QString &codigo);
    // Whether the rows a code loaded (its first article, in the warehouse
    // of its first row) are several a line tells apart: with sizes or
    // colours, more than one of them. The table is left on its first row.
    bool VariasFilasDeStock(TQorMemTable &filas) const;
    // The rows the last code asked to choose among: its article and warehouse.
    int eleccionArticulo_ = -1, eleccionAlmacen_ = -1;
    // The document's line a code typed in the grid left waiting for the
    // user's choice in the list (see CompletarLineaPorCodigo).
    std::optional<TQorBookmark> lineaPorElegir_;
    // The article a code (or reference) names loaded into buscador, with
    // that tariff's prices and, with stock control, the stock row of the
    // warehouse chosen here first.
    bool BuscarCodigo(TQorHArticulos &buscador, const QString &codigo, int tarifa, bool porReferencia) const;
    // Lines take the article's reference as their code.
    bool PorReferencia() const;

    TQorCargaArbol *cargaArbol_ = nullptr;
    TQorCargaComboBox *cargaComboBox_ = nullptr;
    std::unique_ptr<TQorFrameListadoWidgets> frame_;
    TQorModeloListado *modelo_ = nullptr;
};
