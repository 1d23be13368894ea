#pragma once
// SQL functions that the MySQL server has (or that the schema defines there)
// registered on every SQLite connection, so the same SQL runs on both.

#include <QSqlDatabase>

void RegistrarFuncionesSQLite(QSqlDatabase &db);

// How a connection waits for another connection's write lock: it tries again
// in short steps (a tenth of a millisecond at first, never more than one)
// for up to `esperaMs`, then the statement fails as busy. SQLite's own wait
// sleeps in steps that grow to 100 ms, so a station saving right after
// another one often waited far longer than the other's save lasted.
void AsignarEsperaEscritorSQLite(QSqlDatabase &db, int esperaMs);
