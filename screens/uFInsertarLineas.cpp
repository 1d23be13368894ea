/*
 * Builds the line picker's three tabs and routes work between them. The tab widget's current tab
 * decides whose Buscar runs: at once on a tab change or a warehouse change, or after a 300 ms
 * pause armed by an article filter's ConsultaPedida. Enter in an article filter first runs a
 * search still waiting for its pause, then hands the filter to the articles tab. Insert and filter
 * calls from the edit frame go straight to the tab they concern. Every tab's Aviso ends in
 * Notificar, which keeps the trimmed text and shows it on the edit frame's strip when there is a
 * frame.
 */
#include "uFInsertarLineas.h"

#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaArticulos.h"
#include "QorPestanyaLineasOrigen.h"
#include "QorPiezasSelectorLineas.h"
#include "QorTeclasDialogo.h"
#include "uFrmBase.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFInsertarLineas::TFInsertarLineas(QWidget *owner, TQorGMaestroDetalle *GMaestroDetalle, TQorParametros *GParametro,
                                   TFrFrmBase *frameGestion)
    : QWidget(owner), MaestroDetalle(GMaestroDetalle), Parametro(GParametro), FrameGestion(frameGestion)
{
    setObjectName(QStringLiteral("FInsertarLineas"));
    CrearControles();

    // The timer repeats, but each timeout stops it first, so it behaves as a one-shot that start()
    // re-arms: every keystroke's ConsultaPedida restarts the 300 ms count, and only the pause
    // after the last keystroke runs the search.
    tmrLanzaConsultas.setInterval(300);
    tmrLanzaConsultas.setSingleShot(false);
    connect(&tmrLanzaConsultas, &QTimer::timeout, this, [this] {
        tmrLanzaConsultas.stop();
        CambiarPestanya();
    });

    pgcInsertarLineas->setCurrentWidget(tbsArticulos);
    // With no document the type falls back to wvMDUnkn, which matches neither sales kind, so both
    // origin tabs stay hidden and only articles remain.
    const TQorTipoMaestroDetalle tipo = MaestroDetalle ? MaestroDetalle->Datos().TTipoMaestroDetalle : TQorTipoMaestroDetalle::wvMDUnkn;
    // Quotes tab: shown for sales delivery notes and sales invoices only; the delivery-notes tab
    // below is shown for sales invoices only.
    pgcInsertarLineas->setTabVisible(pgcInsertarLineas->indexOf(tbsPresupuestos),
                                     tipo == TQorTipoMaestroDetalle::wvMDAlbaranVenta ||
                                         tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta);
    pgcInsertarLineas->setTabVisible(pgcInsertarLineas->indexOf(tbsAlbaranes), tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta);
    // Connected after the first tab is chosen and the others are hidden, so building the picker
    // runs no search; a later tab change searches at once.
    connect(pgcInsertarLineas, &QTabWidget::currentChanged, this, [this] { CambiarPestanya(); });
}

TFInsertarLineas::~TFInsertarLineas() { tmrLanzaConsultas.stop(); }

void TFInsertarLineas::CrearControles()
{
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    pgcInsertarLineas = new QTabWidget(this);
    pgcInsertarLineas->setObjectName(QStringLiteral("pgcInsertarLineas"));
    capa->addWidget(pgcInsertarLineas);

    tbsArticulos = new TQorPestanyaArticulos(pgcInsertarLineas, MaestroDetalle, Parametro, FrameGestion);
    pgcInsertarLineas->addTab(tbsArticulos, QStringLiteral("Artículos "));
    // An article filter typed waits for a short pause; the warehouse searches at once.
    connect(tbsArticulos, &TQorPestanyaArticulos::ConsultaPedida, this, [this] { tmrLanzaConsultas.start(); });
    connect(tbsArticulos, &TQorPestanyaArticulos::AlmacenCambiado, this, [this] { CambiarPestanya(); });
    connect(tbsArticulos, &TQorPestanyaArticulos::Aviso, this, [this](const QString &texto) { Notificar(texto); });
    // Enter in an article filter decides on the rows the filter leaves
    // (TQorPestanyaArticulos::IntroEnFiltro): a search still waiting for its
    // pause runs first, so a code scanned and its Enter a few milliseconds
    // later are taken as one.
    for (QLineEdit *filtro : tbsArticulos->FiltrosTexto())
        UsarIntroPropio(filtro, [this, filtro] {
            // An active timer means the typed text has not been searched yet; running that search
            // now lets IntroEnFiltro decide on the rows of the text just typed, not on the
            // previous ones.
            if (tmrLanzaConsultas.isActive()) {
                tmrLanzaConsultas.stop();
                CambiarPestanya();
            }
            tbsArticulos->IntroEnFiltro(filtro);
        });

    tbsPresupuestos = new TQorPestanyaLineasOrigen(pgcInsertarLineas, true, MaestroDetalle, Parametro);
    pgcInsertarLineas->addTab(tbsPresupuestos, QStringLiteral("Presupuestos "));
    tbsAlbaranes = new TQorPestanyaLineasOrigen(pgcInsertarLineas, false, MaestroDetalle, Parametro);
    pgcInsertarLineas->addTab(tbsAlbaranes, QStringLiteral("Albaranes "));
    for (TQorPestanyaLineasOrigen *pestanya : {tbsPresupuestos, tbsAlbaranes})
        connect(pestanya, &TQorPestanyaLineasOrigen::Aviso, this, [this](const QString &texto) { Notificar(texto); });
}

void TFInsertarLineas::EnfocarPrimerFiltro()
{
    QWidget *activa = pgcInsertarLineas->currentWidget();
    // Any current widget that is neither origin tab is treated as the articles tab.
    QLineEdit *filtro = activa == tbsPresupuestos ? tbsPresupuestos->PrimerFiltro()
                        : activa == tbsAlbaranes  ? tbsAlbaranes->PrimerFiltro()
                                                  : tbsArticulos->PrimerFiltro();
    filtro->setFocus();
    // The last filter stays shown, selected: what is typed now is a new one.
    filtro->selectAll();
}

void TFInsertarLineas::AjustarColumnas()
{
    // Only the first QTableView found under the active tab is resized; a tab without one is left
    // as it is.
    if (auto *grid = pgcInsertarLineas->currentWidget()->findChild<QTableView *>())
        grid->resizeColumnsToContents();
}

void TFInsertarLineas::CambiarPestanya()
{
    QWidget *activa = pgcInsertarLineas->currentWidget();
    // A failing search becomes a notification instead of leaving the slot, and the columns are
    // adjusted whether the search succeeded or not.
    try {
        if (activa == tbsArticulos)
            BuscarArticulos();
        else if (activa == tbsPresupuestos)
            BuscarLineasPresupuestos();
        else if (activa == tbsAlbaranes)
            BuscarLineasAlbaranes();
    } catch (const std::exception &error) {
        Notificar(MensajeDeExcepcion(error));
    }
    AjustarColumnas();
}

void TFInsertarLineas::Notificar(const QString &texto)
{
    // The trimmed text is stored even when there is no frame or it is blank: "  Sin stock \n" is
    // kept as "Sin stock", and "   " leaves it empty and shows nothing.
    UltimaNotificacion = texto.trimmed();
    if (FrameGestion && !UltimaNotificacion.isEmpty())
        FrameGestion->MostrarNotificacion(UltimaNotificacion);
}

TQorPestanyaLineasOrigen *TFInsertarLineas::PestanyaLineas(int origen) const
{
    // Any origen other than the quotes' code, 3 or an unknown value alike, selects the
    // delivery-notes tab.
    return origen == CodigoEnlaceDocumento(TQorTipoMaestroDetalle::wvMDPresupuesto) ? tbsPresupuestos : tbsAlbaranes;
}

void TFInsertarLineas::BuscarArticulos() { tbsArticulos->Buscar(); }

void TFInsertarLineas::BuscarLineasPresupuestos() { tbsPresupuestos->Buscar(); }

void TFInsertarLineas::BuscarLineasAlbaranes() { tbsAlbaranes->Buscar(); }

bool TFInsertarLineas::InsertarArticulo(bool intercalar) { return tbsArticulos->InsertarArticulo(intercalar); }

TQorRespuestaCodigo TFInsertarLineas::CompletarLineaPorCodigo(const QString &codigo)
{
    const TQorRespuestaCodigo respuesta = tbsArticulos->CompletarLineaPorCodigo(codigo);
    // Elegir means the user must choose among articles; if the articles tab was not current,
    // bringing it forward also fires currentChanged and so its search.
    if (respuesta.Elegir)
        pgcInsertarLineas->setCurrentWidget(tbsArticulos);
    return respuesta;
}

void TFInsertarLineas::RecargarInformacion() { tbsArticulos->RecargarInformacion(); }

bool TFInsertarLineas::InsertarLineaOrigen(int origen, bool intercalar) { return PestanyaLineas(origen)->InsertarLinea(intercalar); }

int TFInsertarLineas::InsertarTodasLasLineas(int origen) { return PestanyaLineas(origen)->InsertarTodasLasLineas(); }

void TFInsertarLineas::EjecutarFiltrosHLineasPresupuestos() { tbsPresupuestos->EjecutarFiltros(); }

void TFInsertarLineas::EjecutarFiltrosHLineasAlbaranes() { tbsAlbaranes->EjecutarFiltros(); }

QString TFInsertarLineas::FiltroLineasInsertadas(int origen) const
{
    // The global qualifier calls the free function of the same name rather than this member.
    return ::FiltroLineasInsertadas(MaestroDetalle, origen);
}
