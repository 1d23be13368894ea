#include "QorFuncionesSQLite.h"

#include "QorClasesBase.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

sqlite3 *Manejador(QSqlDatabase &db)
{
    const QVariant manejador = db.driver()->handle();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(manejador.data());
}

// The pause before try number `veces` + 1, in microseconds: 20 tries of
// 100, 80 of 500, then 1000 each.
constexpr qint64 PausaEscritor(int veces) { return veces < 20 ? 100 : veces < 100 ? 500 : 1000; }

// The handler's argument is the connection's limit, in milliseconds. The
// limit is measured on the clock from the statement's first busy try: the
// pauses themselves run longer than asked (the timer's slack, each try's own
// work, a loaded machine), and adding up the pauses asked for let a wait of
// ten seconds hold the window twelve to sixteen. SQLite counts the tries
// from 0 again for each statement, and a connection is used by one thread
// at a time, so the start is kept per thread.
int EsperarEscritor(void *limiteMs, int veces)
{
    using Reloj = std::chrono::steady_clock;
    thread_local Reloj::time_point inicio;
    const Reloj::time_point ahora = Reloj::now();
    if (veces == 0)
        inicio = ahora;
    const Reloj::duration limite = std::chrono::milliseconds(qint64(reinterpret_cast<quintptr>(limiteMs)));
    const Reloj::duration esperado = ahora - inicio;
    if (esperado >= limite)
        return 0;   // SQLITE_BUSY for the statement
    std::this_thread::sleep_for(
        std::min<Reloj::duration>(std::chrono::microseconds(PausaEscritor(veces)), limite - esperado));
    return 1;
}

// comofloat(text): an amount in display form ("1.234,50") as a number; blank gives 0.
void ComoFloat(sqlite3_context *contexto, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_double(contexto, 0);
        return;
    }
    const int tipo = sqlite3_value_type(argv[0]);
    if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) {
        sqlite3_result_double(contexto, sqlite3_value_double(argv[0]));
        return;
    }
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_double(contexto, TextoANumero(QString::fromUtf8(texto ? texto : "")));
}

// lower(text) and upper(text) over the whole of Unicode, as MySQL's:
// SQLite's own change only A-Z, so "ÁLVAREZ" would not match a filter typed
// "álvarez", nor "Almacén Sur" a search in capitals.
template <bool Mayusculas>
void CambiarCaja(sqlite3_context *contexto, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    if (!texto) {
        sqlite3_result_null(contexto);
        return;
    }
    bool ascii = true;
    for (int i = 0; i < bytes && ascii; ++i)
        ascii = static_cast<unsigned char>(texto[i]) < 0x80;
    QByteArray resultado;
    if (ascii) {
        resultado = Mayusculas ? QByteArray(texto, bytes).toUpper() : QByteArray(texto, bytes).toLower();
    } else {
        const QString unicode = QString::fromUtf8(texto, bytes);
        resultado = (Mayusculas ? unicode.toUpper() : unicode.toLower()).toUtf8();
    }
    sqlite3_result_text(contexto, resultado.constData(), int(resultado.size()), SQLITE_TRANSIENT);
}

} // namespace

void RegistrarFuncionesSQLite(QSqlDatabase &db)
{
    sqlite3 *base = Manejador(db);
    if (!base)
        return;
    sqlite3_create_function_v2(base, "comofloat", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ComoFloat, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(base, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, CambiarCaja<false>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(base, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, CambiarCaja<true>,
                               nullptr, nullptr, nullptr);
}

void AsignarEsperaEscritorSQLite(QSqlDatabase &db, int esperaMs)
{
    if (sqlite3 *base = Manejador(db))
        sqlite3_busy_handler(base, EsperarEscritor, reinterpret_cast<void *>(quintptr(qMax(0, esperaMs))));
}
