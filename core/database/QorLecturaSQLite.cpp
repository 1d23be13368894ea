#include "QorLecturaSQLite.h"

#include "QorExcepcion.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

// The Qt driver copies every value of a row into a QVariant of its cache
// and a text through UTF-16 twice; a list of many rows and columns spends
// most of its load there. The statement is the driver's own (prepared and
// bound by it, so the values bind as always); only the stepping is ours.
class TLectorSQLite final : public TQorLectorNativo {
public:
    explicit TLectorSQLite(sqlite3_stmt *sentencia) : sentencia_(sentencia) {}

    bool Siguiente() override
    {
        const int resultado = sqlite3_step(sentencia_);
        if (resultado == SQLITE_ROW)
            return true;
        if (resultado == SQLITE_DONE)
            return false;
        throw EQorErrorBaseDatos(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(sentencia_))));
    }

    Clase ClaseDe(int columna) const override
    {
        switch (sqlite3_column_type(sentencia_, columna)) {
        case SQLITE_NULL: return Clase::Nulo;
        case SQLITE_INTEGER: return Clase::Entero;
        case SQLITE_FLOAT: return Clase::Real;
        case SQLITE_TEXT: return Clase::Texto;
        default: return Clase::Otro;
        }
    }
    qint64 Entero(int columna) const override { return sqlite3_column_int64(sentencia_, columna); }
    double Real(int columna) const override { return sqlite3_column_double(sentencia_, columna); }
    QString Texto(int columna) const override
    {
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(sentencia_, columna));
        return QString::fromUtf8(texto, sqlite3_column_bytes(sentencia_, columna));
    }
    // As the Qt driver gives them: a whole number, a double, a text, the
    // bytes of a blob, or null.
    QVariant Valor(int columna) const override
    {
        switch (sqlite3_column_type(sentencia_, columna)) {
        case SQLITE_NULL: return QVariant();
        case SQLITE_INTEGER: return QVariant(qlonglong(Entero(columna)));
        case SQLITE_FLOAT: return QVariant(Real(columna));
        case SQLITE_BLOB: {
            const auto *datos = static_cast<const char *>(sqlite3_column_blob(sentencia_, columna));
            return QVariant(QByteArray(datos, sqlite3_column_bytes(sentencia_, columna)));
        }
        default: return QVariant(Texto(columna));
        }
    }

private:
    sqlite3_stmt *sentencia_;
};

} // namespace

std::unique_ptr<TQorLectorNativo> LectorSQLite(const QSqlQuery &consulta)
{
    const QSqlResult *resultado = consulta.result();
    const QVariant manejador = resultado ? resultado->handle() : QVariant();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3_stmt *sentencia = *static_cast<sqlite3_stmt *const *>(manejador.constData());
    if (!sentencia)
        return nullptr;
    return std::make_unique<TLectorSQLite>(sentencia);
}
