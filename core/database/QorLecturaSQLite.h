#pragma once
// Reading the rest of a SQLite result straight from the SQLite library.

#include "QorFilaLeida.h"

#include <memory>

class QSqlQuery;

// A reader over the statement of `consulta` (run by the Qt SQLite driver
// and already on its first row), or none when the driver is another.
std::unique_ptr<TQorLectorNativo> LectorSQLite(const QSqlQuery &consulta);
