#pragma once
// Reading the rest of a MariaDB result straight from the client library.

#include "QorFilaLeida.h"

#include <memory>

class QSqlQuery;

// A reader over the rows `consulta` holds (run by the Qt MySQL driver
// without values to bind, and already on its first row), or none: another
// driver, or a prepared statement (its rows stay with the driver).
std::unique_ptr<TQorLectorNativo> LectorMySQL(const QSqlQuery &consulta);
