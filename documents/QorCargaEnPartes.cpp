/*
 * Reads one query in parallel parts and merges the result. Each part runs on its own thread. It
 * builds an empty table with the destination's columns, opens a cloned connection and reads the
 * rows whose id falls in its remainder class. All threads are joined before any result is
 * examined. A thread never lets an exception escape: it stores the exception in its part's slot,
 * which the calling thread rethrows after the join.
 */
#include "QorCargaEnPartes.h"

#include "QorConnection.h"
#include "QorMemTable.h"
#include "QorQuery.h"

#include <QThread>

#include <exception>
#include <memory>
#include <thread>
#include <vector>

void CargarEnPartes(TQorMemTable &destino, TQorConnection &conexion, const QString &sql, const QVariantMap &valores,
                    const QString &tabla, int partes, const std::function<void(TQorMemTable &)> &calcular)
{
    // A part holds either the table its thread filled or the exception that stopped it.
    struct Parte {
        std::unique_ptr<TQorMemTable> filas;
        std::exception_ptr error;
    };
    // There is one slot per part, sized before any thread starts, so each thread writes only its
    // own element.
    std::vector<Parte> resultado(static_cast<size_t>(partes));
    // Taken in the calling thread so each part's table can be handed back to it.
    QThread *principal = QThread::currentThread();
    const auto cargar = [&](int k) {
        Parte &parte = resultado[static_cast<size_t>(k)];
        try {
            std::unique_ptr<TQorConnection> propia(conexion.Clonar());
            propia->Open();
            auto filas = std::make_unique<TQorMemTable>();
            for (int c = 0; c < destino.FieldCount(); ++c) {
                const TQorColumnaMem &col = destino.Columna(c);
                filas->AnyadirColumna(col.Nombre, col.Tipo, col.Tamanyo, col.Requerida, col.Decimales);
            }
            filas->Open();
            filas->OnCalcFields = calcular;
            TQorQuery consulta(propia.get());
            // For example, with tabla "c", partes 4 and k 2 the clause is " AND (c.id % 4) = 2 ",
            // so ids 2, 6 and 10 fall to that part.
            filas->CargarDesdeLectura(consulta, sql + QStringLiteral(" AND (%1.id % %2) = %3 ").arg(tabla).arg(partes).arg(k), valores);
            // The table was created in the worker thread; it is moved from there to the calling
            // thread before that worker ends.
            filas->moveToThread(principal);
            parte.filas = std::move(filas);
        } catch (...) {
            parte.error = std::current_exception();
        }
    };
    std::vector<std::thread> hilos;
    for (int k = 0; k < partes; ++k)
        hilos.emplace_back(cargar, k);
    // Every thread is joined before anything is read, because the lambda captures the slots and
    // the destination by reference.
    for (std::thread &h : hilos)
        h.join();
    std::vector<TQorMemTable *> tablas;
    // Parts are checked in order, so the lowest-numbered failure is the one thrown; the tables
    // already read are freed with `resultado`.
    for (Parte &parte : resultado) {
        if (parte.error)
            std::rethrow_exception(parte.error);
        tablas.push_back(parte.filas.get());
    }
    // The part tables stay owned by `resultado`; only their pointers are passed.
    destino.AnyadirFilasDe(tablas, false);
}
