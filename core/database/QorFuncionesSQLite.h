#pragma once
// SQL functions that the MySQL server has (or that the schema defines there)
// registered on every SQLite connection, so the same SQL runs on both.

#include <QSqlDatabase>

void RegistrarFuncionesSQLite(QSqlDatabase &db);
