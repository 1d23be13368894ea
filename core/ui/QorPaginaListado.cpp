/*
 * Builds a list page top to bottom (title, filter bar, button row, grid, totals strip) and routes
 * its actions through a TQorControlListado, which the constructor creates with this page's timer,
 * its EjecutaConsulta flag and GMensajes. A subclass binds its list and grid with AsignarLista,
 * adds its own controls through AnyadirBoton, AnyadirEnBotones, CrearMenu and Accion, and opens
 * record pages with AbrirPaginaEdicion or AbrirPagina. Opening a page sets paginaEncima_ and
 * clears idGuardado_; the page reports its saved id through AnotarRegistroGuardado, and
 * OnActivateFrame uses both on the return. DestruyeFrame stops the timer and unbinds the grid and
 * controller before the list is released.
 */
#include "QorPaginaListado.h"

#include "QorBaseHistoricos.h"
#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorImpresoListado.h"
#include "QorTituloPagina.h"
#include "uMuestraFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

TQorPaginaListado::TQorPaginaListado(TQorParametros *parametro, const TQorDescripcionListado &descripcion,
                                     bool etiquetasEncima)
    : TFrFrmBase(parametro)
{
    setObjectName(descripcion.Nombre);
    SCaptionPagina = descripcion.Caption;
    // The controller gets this page's timer, the EjecutaConsulta flag and GMensajes; a row it
    // opens (AlAbrirFila) goes to ModificarClick.
    Control = new TQorControlListado(this, tmrConsulta, EjecutaConsulta, GMensajes);
    Control->Descripcion = descripcion;
    Control->AlAbrirFila = [this] { ModificarClick(); };
    tmrConsulta.setObjectName(QStringLiteral("tmrConsulta"));
    // Each list sets its own filter delay through the descriptor's IntervaloFiltros.
    tmrConsulta.setInterval(descripcion.IntervaloFiltros);

    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = AnyadirTituloPagina(pnCentral, capa, descripcion.Titulo);

    BarraFiltros = new TQorBarraFiltros(pnCentral, etiquetasEncima);
    BarraFiltros->setObjectName(QStringLiteral("pnFiltros"));
    Control->EscucharBarra(BarraFiltros);
    capa->addWidget(BarraFiltros);

    pnBotones = new QWidget(pnCentral);
    pnBotones->setObjectName(QStringLiteral("pnBotones"));
    auto *capaBotones = new QHBoxLayout(pnBotones);
    capaBotones->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the layout's last item: AnyadirEnBotones inserts at count() - 1, so every
    // added widget lands before it and the row stays left aligned.
    capaBotones->addStretch(1);
    capa->addWidget(pnBotones);

    dbgRegistros = new QTableView(pnCentral);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    dbgRegistros->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stretch factor 1: the grid takes the height the other rows leave.
    capa->addWidget(dbgRegistros, 1);

    TiraTotales = new TQorTiraTotales(pnCentral);
    capa->addWidget(TiraTotales);
}

TQorPaginaListado::~TQorPaginaListado() = default;

bool TQorPaginaListado::FiltrosAlDia()
{
    // Only enabled date boxes are checked; with no filter bar the check is skipped and only the
    // pending timer is served.
    if (BarraFiltros)
        for (TQorCajaFecha *caja : BarraFiltros->findChildren<TQorCajaFecha *>())
            if (caja->isEnabled() && !caja->LeerAlGuardar())
                return false;
    // The pending tick's work runs now instead of when the timer fires.
    if (tmrConsulta.isActive())
        tmrConsultaTimer();
    return true;
}

void TQorPaginaListado::ImprimirListadoConMotor(const TLista &columnas)
{
    TQorBaseHistoricos *lista = Control->Lista();
    // With no list bound yet, or a date filter that failed, nothing is printed and nothing more is
    // shown here.
    if (!lista || !FiltrosAlDia())
        return;
    std::unique_ptr<IQorImpresoListado> impreso = CrearImpresoListado(Parametro);
    // No print service for these parameters: the user gets a plain notice, not an error.
    if (!impreso) {
        GMensajes->ShowMensaje(TextoImpresoListadoNoDisponible());
        return;
    }
    TQorDatosImpresoListado datos;
    // The footer carries the final totals of the rows printed, not the ones still being computed.
    if (!Control->Ejecutar([&] { datos.Pie = lista->TotalesFinales(); }))
        return;
    datos.Titulo = lbTitulo->text();
    datos.Columnas = columnas;
    datos.Cabecera = lista->DatosCabecera;
    datos.Registros = lista->Registros;
    // On failure the service's messages go to a notification, and only errors that are not blank
    // after trimming open an error dialog.
    if (!impreso->Ejecutar(datos)) {
        MostrarNotificacion(impreso->Mensajes().join(QLatin1Char('\n')));
        const QString errores = impreso->Errores().join(QLatin1Char('\n')).trimmed();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
    }
}

void TQorPaginaListado::EliminarConPregunta(const std::function<QString()> &eliminar)
{
    // Declining the question leaves the list as it was.
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el registro seleccionado?")))
        return;
    QString negativa;
    try {
        negativa = eliminar();
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));   // the database failed: nothing was deleted
        return;
    }
    if (!negativa.isEmpty()) {
        GMensajes->ShowMensaje(negativa);   // why it may not be deleted, not a fault
        return;
    }
    // Reached only when eliminar returned an empty text.
    Control->PedirConsulta();
}

QPair<QDate, QDate> TQorPaginaListado::PeriodoUltimoAnyo()
{
    QDateTime desde, hasta;
    TQorBaseHistoricos::ObtenerPeriodoUltimoAnyo(desde, hasta);
    // Only the dates are kept; the times ObtenerPeriodoUltimoAnyo fills in are dropped.
    return {desde.date(), hasta.date()};
}

void TQorPaginaListado::AsignarLista(TQorBaseHistoricos *lista, TQorModeloMemTable *modelo)
{
    Control->AsignarLista(lista);
    // An empty tax name in the parameters falls back to "IVA" for the grid's configuration.
    const QString impuesto = Parametro->Impuesto.isEmpty() ? QStringLiteral("IVA") : Parametro->Impuesto;
    Control->ConfigurarGrid(dbgRegistros, modelo, impuesto);
}

void TQorPaginaListado::tbQuitarFiltrosClick() { Control->QuitarFiltros(BarraFiltros, AlQuitarFiltros); }

void TQorPaginaListado::ModificarClick()
{
    // An id of 0 or less (no usable current row) opens nothing.
    const int id = Control->IdActual();
    if (id > 0)
        AbrirPaginaEdicion(id, -1);
}

void TQorPaginaListado::AbrirPaginaEdicion(int idRegistro, int idADuplicar)
{
    // A list without an edit page (a report's rows) opens nothing, quietly:
    // a double click or "Modificar" on it is not a fault.
    if (Descripcion().PaginaEdicion.isEmpty())
        return;
    // -1 in either id means none: InsertarClick passes (-1, -1) for a new record; ModificarClick
    // passes the current id and -1.
    TQorApertura apertura;
    apertura.IdRegistro = idRegistro;
    apertura.IdRegistroADuplicar = idADuplicar;
    AbrirPagina(Descripcion().PaginaEdicion, apertura);
}

void TQorPaginaListado::AbrirPagina(const QString &nombre, const TQorApertura &apertura)
{
    // Cleared so that a save reported on an earlier visit is not served on this return.
    idGuardado_ = -1;
    paginaEncima_ = true; // before the page opens: its return (OnActivateFrame) reads it
    // If AbrirEncima reports failure no page covers the list, so the flag is reset and the next
    // activation does nothing here.
    if (!Control->AbrirEncima([&] {
            return MuestraFrame(Parametro, nombre, this, apertura, [this](int id, const QString &) { AnotarRegistroGuardado(id); });
        }))
        paginaEncima_ = false;
}

void TQorPaginaListado::OnActivateFrame()
{
    // Back from a page opened here: the saved record's row, else the query;
    // either also does what the timer still owed.
    if (!paginaEncima_ || !Control->Lista())
        return;
    paginaEncima_ = false;
    // The id is read and reset in one step, so a later activation does not show the same row
    // again.
    const int guardado = std::exchange(idGuardado_, -1);
    // Example: the page saved record 42, so row 42 is read again; with nothing saved (-1) the
    // whole query runs.
    if (guardado > 0)
        MostrarRegistroGuardado(guardado);
    else
        Control->Consultar();
}

void TQorPaginaListado::DestruyeFrame()
{
    tmrConsulta.stop();
    if (TQorBaseHistoricos *lista = Control->Lista()) {
        // The grid's model is removed and the controller unbound before Liberar, so neither holds
        // the list being released; with no list bound only the timer stops.
        dbgRegistros->setModel(nullptr);
        Control->AsignarLista(nullptr);
        lista->Liberar();
    }
}

QAbstractButton *TQorPaginaListado::PrepararBoton(QAbstractButton *boton, const char *nombre, const QString &texto,
                                                  const QString &pista)
{
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setText(texto);
    if (!pista.isEmpty())
        boton->setToolTip(pista);
    // Only tool buttons get the text-only style and the 28 px minimum height; other buttons keep
    // their own look.
    if (auto *herramienta = qobject_cast<QToolButton *>(boton)) {
        herramienta->setToolButtonStyle(Qt::ToolButtonTextOnly);
        herramienta->setMinimumHeight(28);
    }
    AnyadirEnBotones(boton);
    return boton;
}

void TQorPaginaListado::AnyadirEnBotones(QWidget *widget)
{
    // The cast relies on the QHBoxLayout the constructor gave pnBotones; reparenting here lets
    // callers pass a widget with any parent.
    auto *capa = static_cast<QHBoxLayout *>(pnBotones->layout());
    widget->setParent(pnBotones);
    capa->insertWidget(capa->count() - 1, widget);   // before the stretch
}

QMenu *TQorPaginaListado::CrearMenu(const char *nombre)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(nombre));
    // The menu is handed to MenuContextual with the grid, whose context menu policy the
    // constructor set to Qt::CustomContextMenu.
    MenuContextual(dbgRegistros, menu);
    return menu;
}

QAction *TQorPaginaListado::Accion(QMenu *menu, const char *nombre, const QString &texto, std::function<void()> alPulsar)
{
    QAction *a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    // The menu owns the action; with this page as context, the connection ends when the page is
    // destroyed.
    connect(a, &QAction::triggered, this, std::move(alPulsar));
    return a;
}
