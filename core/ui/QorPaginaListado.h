#pragma once
// The base of every list page ("Histórico de ..."): a page frame with the
// title, the filter bar, a row of buttons, the grid over the list's rows and
// the totals strip, top to bottom, and the common behaviour of
// TQorControlListado (filter timer, "Quitar filtros", marks, sorting,
// failures shown, the saved record's row refreshed when the edit page
// closes). How to write one: README.md of this folder.

#include "uFrmBase.h"

#include "QorBarraFiltros.h"
#include "QorControlListado.h"
#include "QorTiraTotales.h"

#include <QTimer>

#include <functional>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QTableView;

class TQorPaginaListado : public TFrFrmBase {
    Q_OBJECT
public:
    ~TQorPaginaListado() override;

    bool EjecutaConsulta = false;   // the next tick runs the query, not only the filters
    QTimer tmrConsulta;
    QLabel *lbTitulo = nullptr;
    TQorBarraFiltros *BarraFiltros = nullptr;
    QWidget *pnBotones = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorTiraTotales *TiraTotales = nullptr;
    TQorControlListado *Control = nullptr;

    void tmrConsultaTimer() { Control->AlVencerTemporizador(); }
    void tbQuitarFiltrosClick();
    void ActualizarClick() { Control->PedirConsulta(); }
    void MarcarTodosClick() { Control->MarcarTodos(true); }
    void DesmarcarTodosClick() { Control->MarcarTodos(false); }
    // A click on a cell: the mark column toggles the row's mark.
    void dbgRegistrosCellClick(int fila, int columna) { Control->AlternarMarca(fila, columna); }
    // A click on a column title sorts the loaded rows by it.
    void dbgRegistrosTitleClick(int columna) { Control->OrdenarPorColumna(columna); }
    // The edit page for a new record / for the current one.
    void InsertarClick() { AbrirPaginaEdicion(-1, -1); }
    void ModificarClick();
    // A record was saved (its id): its row is read again and made current.
    // A slot: the edit page opened from here delivers its saved id to it.
    Q_SLOT void MostrarRegistroGuardado(int id) { Control->MostrarRegistroGuardado(id); }

protected:
    TQorPaginaListado(TQorParametros *parametro, const TQorDescripcionListado &descripcion, bool etiquetasEncima = false);

    const TQorDescripcionListado &Descripcion() const { return Control->Descripcion; }
    // "Imprimir listado" through the list print service: the title, the
    // columns given, the list's totals, header cells and rows; its failures shown.
    void ImprimirListadoConMotor(const TLista &columnas);
    // Before an action that uses the filters (a printed list carries their
    // period): each date box of the filter bar reads what it shows, a text
    // that is no date stopping the action with its named notice, and a query
    // still waiting for its timer runs now, so the rows are those the
    // filters say. False when the action must stop.
    bool FiltrosAlDia();
    // "Eliminar" of a record list: asks, deletes through eliminar (its
    // refusal text, empty when deleted), then runs the query again.
    void EliminarConPregunta(const std::function<QString()> &eliminar);
    // The lists' default date range: the last year up to today.
    static QPair<QDate, QDate> PeriodoUltimoAnyo();
    // Binds the list and the grid (call in InicializaFrame).
    void AsignarLista(TQorBaseHistoricos *lista, TQorModeloMemTable *modelo);
    // Opens the descriptor's edit page over this one; when it closes, the
    // saved record's row is refreshed, or (nothing saved) the query runs.
    // Nothing when the list has no edit page.
    void AbrirPaginaEdicion(int idRegistro, int idADuplicar);
    // The same for any page of this list's records, opened with what it needs.
    // The filter timer waits while that page covers the list; the refresh on
    // the return does what it still owed.
    void AbrirPagina(const QString &nombre, const TQorApertura &apertura);
    // The page opened from here saved this record.
    void AnotarRegistroGuardado(int id) { idGuardado_ = id; }
    // A page opened from here covers the list (until its return is served).
    bool HayPaginaEncima() const { return paginaEncima_; }
    // What "Quitar filtros" does besides the bar's rules (the list held).
    std::function<void()> AlQuitarFiltros;

    // Pieces for the page's own controls.
    template <class Boton>
    Boton *AnyadirBoton(const char *nombre, const QString &texto, const QString &pista = QString());
    // Any widget of the page's own in the row of buttons (after the last one).
    void AnyadirEnBotones(QWidget *widget);
    QMenu *CrearMenu(const char *nombre);
    QAction *Accion(QMenu *menu, const char *nombre, const QString &texto, std::function<void()> alPulsar);

    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    int idGuardado_ = -1; // by the edit page open over this one; -1: nothing saved
    // Set by AbrirPagina, served by OnActivateFrame; apart from EjecutaConsulta,
    // which is the timer's and may be spent by a tick meanwhile.
    bool paginaEncima_ = false;
    QAbstractButton *PrepararBoton(QAbstractButton *boton, const char *nombre, const QString &texto, const QString &pista);
};

template <class Boton>
Boton *TQorPaginaListado::AnyadirBoton(const char *nombre, const QString &texto, const QString &pista)
{
    auto *boton = new Boton(pnBotones);
    PrepararBoton(boton, nombre, texto, pista);
    return boton;
}
