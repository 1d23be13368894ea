/*
 * Drives a list screen's refreshes through the screen's single-shot timer and its query-request
 * flag. The three runners (the tick, Consultar and MostrarRegistroGuardado) each stop the timer
 * and clear the request before running. Every action on the list goes through Ejecutar, so a
 * thrown std::exception becomes an error message and a false result. Nothing runs until
 * AsignarLista sets the list; until then, ticks and requests are discarded. tickRetenido_ carries
 * a pending tick across a page opened with AbrirEncima.
 */
#include "QorControlListado.h"

#include "QorBarraFiltros.h"
#include "QorBaseHistoricos.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include <utility>

QVector<TQorColumnaGrid> TQorDescripcionListado::ColumnasCon(const QString &impuesto) const
{
    // Works on a copy, so Descripcion keeps its "{impuesto}" placeholders and the grid can be
    // configured again with another tax name.
    QVector<TQorColumnaGrid> columnas = Columnas;
    for (TQorColumnaGrid &c : columnas)
        c.Titulo.replace(QStringLiteral("{impuesto}"), impuesto);
    return columnas;
}

TQorControlListado::TQorControlListado(QObject *padre, QTimer &temporizador, bool &ejecutaConsulta,
                                       TQorGestorMensajes *mensajes)
    : QObject(padre), temporizador_(temporizador), ejecutaConsulta_(ejecutaConsulta), mensajes_(mensajes)
{
    // Single shot, so each restart gives at most one tick.
    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, &TQorControlListado::AlVencerTemporizador);
}

bool TQorControlListado::ListaVacia() const
{
    // The checks run in order, so no later one reads through a null pointer.
    return !lista_ || !lista_->Registros || !lista_->Registros->Active() || lista_->Registros->IsEmpty();
}

int TQorControlListado::IdActual() const
{
    // RecNo is 1-based; below 1 there is no current row.
    if (ListaVacia() || lista_->Registros->RecNo() < 1)
        return -1;
    return lista_->Registros->FieldByName(QStringLiteral("id")).AsInteger();
}

void TQorControlListado::ConfigurarGrid(QTableView *grid, TQorModeloMemTable *modelo, const QString &impuesto)
{
    grid_ = grid;
    ConfigurarGridListado(grid, modelo, Descripcion.ColumnasCon(impuesto));
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex &i) { AlternarMarca(i.row(), i.column()); });
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // A double click in the mark column does not open the row. Without a list or a mark
        // column, every double click opens it.
        const int marca = lista_ && !Descripcion.ColumnaMarca.isEmpty()
                              ? lista_->Registros->IndiceColumna(Descripcion.ColumnaMarca)
                              : -1;
        if (i.column() != marca && AlAbrirFila)
            AlAbrirFila();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TQorControlListado::OrdenarPorColumna);
}

void TQorControlListado::EscucharBarra(TQorBarraFiltros *barra)
{
    barra_ = barra;
    connect(barra, &TQorBarraFiltros::FiltroCambiado, this, [this](bool consulta) {
        if (consulta)
            PedirConsulta();
        else
            PedirFiltrado();
    });
}

void TQorControlListado::PedirFiltrado()
{
    // Stopping and starting restarts the countdown, so each new change postpones the tick.
    temporizador_.stop();
    temporizador_.start();
}

void TQorControlListado::PedirConsulta()
{
    ejecutaConsulta_ = true;
    PedirFiltrado();
}

bool TQorControlListado::Ejecutar(const std::function<void()> &accion)
{
    try {
        accion();
        return true;
    } catch (const std::exception &error) {
        // Without a message manager the failure is silent and only the false result reports it.
        if (mensajes_)
            mensajes_->ShowError(MensajeDeExcepcion(error));
        return false;
    }
}

void TQorControlListado::AlVencerTemporizador()
{
    temporizador_.stop();
    tickRetenido_ = false;
    const bool consulta = ejecutaConsulta_;
    // The request is cleared before the list check, so a tick without a list discards it.
    ejecutaConsulta_ = false;
    if (!lista_)
        return;
    Ejecutar([&] {
        if (AntesDeRefrescar)
            AntesDeRefrescar();
        if (consulta) {
            ActualizarPeriodos();
            lista_->EjecutaConsulta(-1);
        }
        else
            lista_->EjecutaFiltros(true);
    });
}

bool TQorControlListado::AbrirEncima(const std::function<bool()> &abrir)
{
    // A tick while the list is hidden would run on rows about to change.
    tickRetenido_ = tickRetenido_ || temporizador_.isActive();
    temporizador_.stop();
    if (abrir())
        return true;
    // On success the kept tick stays for the refresh after the return. Otherwise the timer
    // restarts only if a tick was owed.
    if (std::exchange(tickRetenido_, false))
        temporizador_.start();
    return false;
}

bool TQorControlListado::Consultar()
{
    temporizador_.stop();
    // The query covers whatever the kept tick owed, so the tick is dropped.
    tickRetenido_ = false;
    ejecutaConsulta_ = false;
    if (!lista_)
        return false;
    return Ejecutar([&] {
        if (AntesDeRefrescar)
            AntesDeRefrescar();
        ActualizarPeriodos();
        lista_->EjecutaConsulta(-1);
    });
}

void TQorControlListado::ActualizarPeriodos()
{
    if (barra_)
        barra_->ActualizarPeriodos();
}

void TQorControlListado::QuitarFiltros(TQorBarraFiltros *barra, const std::function<void()> &ademas)
{
    if (!lista_)
        return;
    {
        lista_->BBloquearConsulta = true;
        // The guard lifts the block even when QuitarFiltros or ademas throws. The exception then
        // propagates and Consultar is not reached.
        const auto desbloquear = qScopeGuard([this] { lista_->BBloquearConsulta = false; });
        if (barra)
            barra->QuitarFiltros();
        if (ademas)
            ademas();
    }
    // The controls' changes are served by this one query.
    Consultar();
}

void TQorControlListado::AlternarMarca(int fila, int columna)
{
    if (ListaVacia() || Descripcion.ColumnaMarca.isEmpty() || fila < 0)
        return;
    TQorMemTable *tabla = lista_->Registros;
    // The column must be the mark column and the row must exist. Grid rows are 0-based and RecNo
    // is 1-based, so row 0 becomes record 1.
    if (columna != tabla->IndiceColumna(Descripcion.ColumnaMarca) || fila >= tabla->RecordCount())
        return;
    tabla->SetRecNo(fila + 1);
    // For example 1 becomes 0, 0 becomes 1, and 2 becomes 1.
    const int marca = tabla->FieldByName(Descripcion.ColumnaMarca).AsInteger() == 1 ? 0 : 1;
    tabla->Edit();
    tabla->FieldByName(Descripcion.ColumnaMarca).SetAsInteger(marca);
    tabla->Post();
    if (grid_)
        grid_->viewport()->update();
}

void TQorControlListado::MarcarTodos(bool marcar)
{
    if (lista_)
        Ejecutar([&] { lista_->MarcarTodosLosRegistros(marcar); });
}

void TQorControlListado::OrdenarPorColumna(int columnaGrid)
{
    if (!lista_ || !grid_)
        return;
    const QString nombre = ColumnaDeGrid(grid_, columnaGrid);
    // A grid column without a name is not sorted.
    if (!nombre.isEmpty())
        Ejecutar([&] { lista_->OrdernarRegistros(Descripcion.OrdenDe(nombre), TQorOrdenRegistros::wvAuto); });
}

void TQorControlListado::MostrarRegistroGuardado(int id)
{
    // A filter typed just before the edit page opened is not dropped: its
    // tick is served here, before the saved row is read.
    const bool filtrar = std::exchange(tickRetenido_, false) || temporizador_.isActive();
    const bool consultar = std::exchange(ejecutaConsulta_, false);
    // Stopped here so the owed tick does not run a second time after this refresh.
    temporizador_.stop();
    if (!lista_)
        return;
    Ejecutar([&] {
        if (AntesDeRefrescar)
            AntesDeRefrescar();
        // A new day moved the date range: the whole list is out of date.
        const bool periodoMovido = barra_ && barra_->ActualizarPeriodos();
        if (consultar || periodoMovido)
            lista_->EjecutaConsulta(-1);
        else if (filtrar)
            lista_->EjecutaFiltros(true);
        // Runs after the reload or the re-filter, so the saved row is read from the list as it now
        // stands.
        lista_->ActualizarRegistro(id);
    });
}
