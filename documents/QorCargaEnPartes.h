#pragma once
// A large list read in parts: each part, on a connection of its own opened in
// a thread of its own, reads the documents whose id leaves its remainder; the
// rows are then taken over by the list's table in the calling thread, which
// computes and sorts them once.

#include <QString>
#include <QVariantMap>

#include <functional>

class TQorConnection;
class TQorMemTable;

// The rows of `sql` (its WHERE open for one more " AND ...") split by
// `tabla`.id over `partes` clones of `conexion`, each row computed with
// `calcular` in its part's thread, appended to `destino`, whose columns the
// parts take. The first part that failed throws here, and nothing is appended.
void CargarEnPartes(TQorMemTable &destino, TQorConnection &conexion, const QString &sql, const QVariantMap &valores,
                    const QString &tabla, int partes, const std::function<void(TQorMemTable &)> &calcular);
