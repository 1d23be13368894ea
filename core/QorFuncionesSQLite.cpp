/*
 * Adds a scalar SQL function, comofloat, to an SQLite connection opened through Qt.
 * RegistrarFuncionesSQLite reaches the native sqlite3 handle behind the QSqlDatabase driver and
 * registers ComoFloat on it, so queries can sum or compare amounts that are stored as display
 * text.
 */
#include "QorFuncionesSQLite.h"

#include "QorClasesBase.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {

// comofloat(text): an amount in display form ("1.234,50") as a number; blank gives 0.
void ComoFloat(sqlite3_context *contexto, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_double(contexto, 0);
        return;
    }
    const int tipo = sqlite3_value_type(argv[0]);
    // Values already stored as integer or real are returned as doubles without any text parsing.
    if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) {
        sqlite3_result_double(contexto, sqlite3_value_double(argv[0]));
        return;
    }
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_double(contexto, TextoANumero(QString::fromUtf8(texto ? texto : "")));
}

} // namespace

void RegistrarFuncionesSQLite(QSqlDatabase &db)
{
    const QVariant manejador = db.driver()->handle();
    // Drivers that are not SQLite return here without registering anything.
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *base = *static_cast<sqlite3 *const *>(manejador.data());
    if (!base)
        return;
    sqlite3_create_function_v2(base, "comofloat", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ComoFloat, nullptr,
                               nullptr, nullptr);
}
