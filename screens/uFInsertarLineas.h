#pragma once
// TFInsertarLineas: the picker that fills a document with lines, embedded by
// every document edit frame on its picker tab. Three tabs, each a widget of
// its own: articles (every kind, TQorPestanyaArticulos), quote lines
// (delivery notes and sales invoices) and delivery-note lines (sales
// invoices), both TQorPestanyaLineasOrigen. A chosen row becomes a new row of
// the document's Lineas; the document object computes the line and the
// totals when it is posted.
//
// The picker keeps what joins the tabs: which are shown, the search of the
// tab that becomes active (and the short pause after an article filter is
// typed, which Enter in that filter cuts short before the articles tab
// decides what it adds), and the refusals the tabs report, shown in the edit
// frame's notification strip (FrameGestion). It is a plain widget created and freed
// by the edit frame, which hands it the document and the context.

#include "QorSelectorLineas.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QTabWidget;
class TFrFrmBase;
class TQorGMaestroDetalle;
class TQorParametros;
class TQorPestanyaArticulos;
class TQorPestanyaLineasOrigen;

class TFInsertarLineas : public QWidget {
    Q_OBJECT
public:
    // frameGestion: the edit frame that embeds the picker; its strip shows
    // the refusals and the article page opens over it.
    TFInsertarLineas(QWidget *owner, TQorGMaestroDetalle *GMaestroDetalle, TQorParametros *GParametro,
                     TFrFrmBase *frameGestion = nullptr);
    ~TFInsertarLineas() override;

    TQorGMaestroDetalle *MaestroDetalle = nullptr;   // borrowed
    TQorParametros *Parametro = nullptr;             // borrowed
    QPointer<TFrFrmBase> FrameGestion;

    QString UltimaNotificacion;        // the last text handed to the edit frame's strip

    // --- controls (objectName = member name) -----------------------------
    QTabWidget *pgcInsertarLineas = nullptr;
    TQorPestanyaArticulos *tbsArticulos = nullptr;
    TQorPestanyaLineasOrigen *tbsPresupuestos = nullptr, *tbsAlbaranes = nullptr;
    QTimer tmrLanzaConsultas;

    // --- operations --------------------------------------------------------
    // Runs the search of the active tab.
    void CambiarPestanya();
    // The focus in the active tab's first filter, its text selected, so that
    // what the user types filters at once (the page has just shown the picker).
    void EnfocarPrimerFiltro();
    void BuscarArticulos();
    void BuscarLineasPresupuestos();
    void BuscarLineasAlbaranes();
    // See TQorPestanyaArticulos.
    bool InsertarArticulo(bool intercalar);
    // See TQorPestanyaArticulos; the articles tab comes forward when the
    // user is to choose.
    TQorRespuestaCodigo CompletarLineaPorCodigo(const QString &codigo);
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
    // The quotes' tab for origen 2, else the delivery notes'.
    TQorPestanyaLineasOrigen *PestanyaLineas(int origen) const;
    void Notificar(const QString &texto);
    void AjustarColumnas();
};
