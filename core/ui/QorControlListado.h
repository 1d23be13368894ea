#pragma once
// What every list screen does with its list, in one place: the filter timer
// (a change restarts it; its tick runs the query or re-filters the rows
// loaded), "Quitar filtros", the marks of the "Sel." column, sorting by a
// column title, the refresh of one saved record and the display of a
// failure's text. While a page opened over the list covers it the timer
// waits: what it owed is done by the refresh that follows the return. Used
// by the list page base (TQorPaginaListado) and by pickers, which are dialogs.
//
// The per-kind differences are data, TQorDescripcionListado, filled once.

#include "QorBarraFiltros.h"
#include "QorGridListado.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class QTableView;
class QTimer;
class TQorBaseHistoricos;
class TQorGestorMensajes;
class TQorModeloMemTable;

struct TQorDescripcionListado {
    QString Nombre;                     // the screen's objectName ("FHClientes")
    QString Titulo;                     // the title label ("Histórico de clientes")
    QString Caption;                    // the tab caption ("H. Clientes")
    QString PaginaEdicion;              // the edit page, opened by name; "" when none
    // The grid's columns in order; "{impuesto}" in a title becomes the
    // context's tax name. A column with an empty title is kept hidden.
    QVector<TQorColumnaGrid> Columnas;
    // Column -> the column(s) the rows sort by when its title is clicked
    // (amount texts by their numbers...); the others sort by themselves.
    QHash<QString, QString> OrdenColumnas;
    QString ColumnaMarca = QStringLiteral("seleccionado");   // "" : no marks
    int IntervaloFiltros = 500;         // ms from the last filter change

    QString OrdenDe(const QString &columna) const { return OrdenColumnas.value(columna, columna); }
    QVector<TQorColumnaGrid> ColumnasCon(const QString &impuesto) const;
};

class TQorControlListado : public QObject {
    Q_OBJECT
public:
    // temporizador and ejecutaConsulta are the screen's own (named as the
    // screens name them); mensajes shows the failures.
    TQorControlListado(QObject *padre, QTimer &temporizador, bool &ejecutaConsulta, TQorGestorMensajes *mensajes);

    TQorDescripcionListado Descripcion;
    // Before every run of the query or of the filters: what the screen
    // copies into the list that is not read from a control by name.
    std::function<void()> AntesDeRefrescar;
    // A double click outside the mark column.
    std::function<void()> AlAbrirFila;

    void AsignarLista(TQorBaseHistoricos *lista) { lista_ = lista; }
    TQorBaseHistoricos *Lista() const { return lista_; }
    bool ListaVacia() const;
    int IdActual() const;   // -1 without a current row

    // The grid over the list's rows: the descriptor's columns, marks on a
    // click in the mark column, sort on a title click, AlAbrirFila on a double click.
    void ConfigurarGrid(QTableView *grid, TQorModeloMemTable *modelo, const QString &impuesto = QString());
    // The bar's changes restart the timer (and ask for the query when they say so).
    void EscucharBarra(TQorBarraFiltros *barra);

    void PedirFiltrado();    // the timer starts again
    void PedirConsulta();    // the same, and its tick runs the query
    // The tick: the query when asked for, else the in-memory filters read
    // from the controls; the request is cleared either way.
    void AlVencerTemporizador();
    // Opens a page over the list (`abrir` says whether one came up). While
    // it covers the list the timer waits: a tick it still owed is kept (with
    // the query request) for the refresh on the return, Consultar or
    // MostrarRegistroGuardado. When no page came up the timer goes on.
    bool AbrirEncima(const std::function<bool()> &abrir);
    // Runs the query now (the request, the timer and a kept tick cleared).
    bool Consultar();
    // Runs an action on the list; a failure's text goes to the error dialog.
    bool Ejecutar(const std::function<void()> &accion);

    // Holds the query, puts the bar's controls back (a screen without a bar
    // passes null and clears its controls in ademas), lets the list undo
    // what it keeps of them, then runs the query once.
    void QuitarFiltros(TQorBarraFiltros *barra, const std::function<void()> &ademas = {});

    // A click on a cell: in the mark column the row's mark goes 1 <-> 0
    // (any other value becomes 1); other columns do nothing.
    void AlternarMarca(int fila, int columna);
    void MarcarTodos(bool marcar);
    void OrdenarPorColumna(int columnaGrid);

    // A record was saved: its row is brought up to date and made current.
    // What the timer still owed is done first: the query when one was asked
    // for (or a new day moved the dates), else the in-memory filters as the
    // controls say; then the list's one-row refresh (ActualizarRegistro).
    // The marks stay as the user left them (the list keeps them).
    void MostrarRegistroGuardado(int id);

private:
    // The bar's followed date ranges move with the day before a query.
    void ActualizarPeriodos();
    QTimer &temporizador_;
    bool &ejecutaConsulta_;
    bool tickRetenido_ = false;   // the timer was stopped by AbrirEncima before it fired
    TQorGestorMensajes *mensajes_ = nullptr;
    TQorBaseHistoricos *lista_ = nullptr;
    QPointer<TQorBarraFiltros> barra_;
    QPointer<QTableView> grid_;
};
