/*
 * Loads rows in bulk into a memory table's storage while keeping its row order and its view
 * notices in step. A Lote brackets each load: it opens one global change and, unless appending,
 * empties storage and order, and its destructor rebuilds the order and closes the change even when
 * the load throws. Emparejar maps each table column to a result column. CargarFila converts one
 * read row into the storage's free slot, only then makes it a row, shares repeated texts and runs
 * the row calculation. CopiarFilas and TomarFilas add rows from another storage the same way.
 */
#include "QorCargaMemTable.h"

#include "QorAlmacenMemTable.h"
#include "QorAvisosMemTable.h"
#include "QorFilaLeida.h"
#include "QorOrdenMemTable.h"
#include "QorQuery.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>

TQorCargaMemTable::TQorCargaMemTable(TQorAlmacenMemTable &almacen, TQorOrdenMemTable &orden,
                                     TQorAvisosMemTable &avisos, std::function<void(int)> calcularFila)
    : almacen_(almacen), orden_(orden), avisos_(avisos), calcularFila_(std::move(calcularFila))
{
}

TQorCargaMemTable::Lote::Lote(TQorCargaMemTable &carga, bool anyadir) : carga_(carga)
{
    carga_.avisos_.IniciarCambioGlobal();
    if (!anyadir) {
        carga_.almacen_.Vaciar();
        carga_.orden_.Vaciar();
    }
}

TQorCargaMemTable::Lote::~Lote()
{
    // Runs on any exit, so the rows already loaded are indexed and the change opened in the
    // constructor is always closed.
    carga_.orden_.Reconstruir();
    carga_.avisos_.TerminarCambioGlobal();
}

void TQorCargaMemTable::Reservar(size_t filasNuevas)
{
    almacen_.Reservar(filasNuevas);
    orden_.Reservar(filasNuevas);
}

int TQorCargaMemTable::NuevaFila()
{
    const int fila = almacen_.NuevaFila();
    orden_.AnyadirCargada(fila);
    return fila;
}

void TQorCargaMemTable::Emparejar(const QSqlRecord &estructura)
{
    // Every table column starts unmatched. When the result holds two fields of one name, the first
    // wins, because a matched column is not overwritten.
    origen_.assign(static_cast<size_t>(almacen_.NumColumnas()), -1);
    for (int i = 0; i < estructura.count(); ++i) {
        const int c = almacen_.IndiceColumna(estructura.fieldName(i));
        if (c >= 0 && origen_[c] < 0)
            origen_[c] = i;
    }
    // The remembered texts are dropped with each new structure, so no text is shared across loads.
    ultimos_.assign(origen_.size(), QString());
}

void TQorCargaMemTable::CargarFila(const TQorFilaLeida &leida)
{
    // The values go into the slot the row will take and the row exists
    // only once every one converted: one that does not stops the load
    // without leaving a half-written row.
    const int columnas = almacen_.NumColumnas();
    const int hueco = almacen_.Hueco();
    {
        // If EscribirLeido throws, the guard empties the slot and NuevaFila is never reached, so
        // no row is added.
        auto vaciar = qScopeGuard([this] { almacen_.VaciarHueco(); });
        for (int c = 0; c < columnas; ++c) {
            if (origen_[c] >= 0)
                almacen_.EscribirLeido(c, hueco, leida, origen_[c]);
        }
        vaciar.dismiss();
    }
    const int fila = NuevaFila();
    for (int c = 0; c < columnas; ++c) {
        // Lists repeat many values ("0,00", a town): fewer copies load and free faster.
        if (origen_[c] >= 0)
            almacen_.CompartirTexto(c, fila, ultimos_[c]);
    }
    // Runs once the row exists; if it throws, the row stays.
    calcularFila_(fila);
}

void TQorCargaMemTable::DesdeConsulta(const TQorQuery &consulta, bool anyadir)
{
    // Matching reads only the query's structure, so it can run before the Lote empties the table.
    Emparejar(consulta.Estructura());
    Lote lote(*this, anyadir);
    const auto &filas = consulta.Filas();
    Reservar(static_cast<size_t>(filas.size()));
    for (const auto &datos : filas)
        CargarFila(TQorFilaDeValores([&datos](int columna) { return datos.at(columna); }));
}

bool TQorCargaMemTable::DesdeLectura(TQorQuery &consulta, const QString &sql, const QVariantMap &valores, bool anyadir,
                                     const std::function<void()> &alAbrir,
                                     const std::function<void(const QSqlRecord &)> &definirColumnas)
{
    Lote lote(*this, anyadir);
    bool abierta = false;
    const auto inicio = [&](const QSqlRecord &estructura, int filasPrevistas) {
        // Only a table without columns takes the result's. The global change is closed so the
        // views learn the columns first, and the guard reopens it even if definirColumnas throws,
        // keeping it paired with the Lote's destructor.
        if (almacen_.NumColumnas() == 0) {
            // The new columns reach the views before the rows do.
            avisos_.TerminarCambioGlobal();
            const auto volver = qScopeGuard([this] { avisos_.IniciarCambioGlobal(); });
            definirColumnas(estructura);
        }
        Emparejar(estructura);
        if (filasPrevistas > 0)
            Reservar(static_cast<size_t>(filasPrevistas));
        // abierta makes alAbrir run only on the first call of inicio.
        if (!abierta && alAbrir)
            alAbrir();
        abierta = true;
    };
    const auto fila = [&](const TQorFilaLeida &leida) { CargarFila(leida); };
    return consulta.RecorrerConsulta(sql, valores, inicio, fila);
}

void TQorCargaMemTable::CopiarFilas(const TQorAlmacenMemTable &de, const std::vector<int> &filas, bool anyadir)
{
    std::vector<int> desde(static_cast<size_t>(almacen_.NumColumnas()), -1);
    std::vector<char> igual(desde.size(), 0);   // same type, no size to cut to: the cell as it is
    for (int c = 0; c < almacen_.NumColumnas(); ++c) {
        desde[c] = de.IndiceColumna(almacen_.Columna(c).Nombre);
        // A cell is copied as it is only when both types match and the destination has no size to
        // cut to; any other cell goes through Convertir.
        igual[c] = desde[c] >= 0 && de.Columna(desde[c]).Tipo == almacen_.Columna(c).Tipo &&
                   almacen_.Columna(c).Tamanyo == 0;
    }
    Lote lote(*this, anyadir);
    Reservar(filas.size());
    const int columnas = almacen_.NumColumnas();
    QVarLengthArray<QVariant, 64> valores(columnas);
    for (int filaOrigen : filas) {
        // Converted before the row exists, as a load from a query.
        for (int c = 0; c < columnas; ++c) {
            if (desde[c] >= 0 && !igual[c])
                valores[c] = almacen_.Convertir(c, de.Leer(desde[c], filaOrigen));
        }
        const int fila = NuevaFila();
        for (int c = 0; c < columnas; ++c) {
            if (desde[c] < 0)
                continue;
            if (igual[c])
                almacen_.CopiarCelda(c, fila, de, desde[c], filaOrigen);
            else
                almacen_.Escribir(c, fila, valores[c]);
        }
        calcularFila_(fila);
    }
}

void TQorCargaMemTable::TomarFilas(TQorAlmacenMemTable &de, const std::vector<int> &filas, bool calcular)
{
    for (int origen : filas) {
        const int fila = NuevaFila();
        for (int c = 0; c < almacen_.NumColumnas(); ++c)
            almacen_.TomarCelda(c, fila, de, origen);
        if (calcular)
            calcularFila_(fila);
    }
}
