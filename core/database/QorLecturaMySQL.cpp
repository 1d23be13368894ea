#include "QorLecturaMySQL.h"

#include "QorExcepcion.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTime>

#include <mysql.h>

#include <optional>
#include <vector>

namespace {

using Clase = TQorFilaLeida::Clase;

// How a column of each type is read: whole numbers, numbers with decimals
// and texts by their kind; dates, times, bytes and unsigned 64-bit numbers
// (Otro) as the driver gives them. None for a type not read here (bits,
// geometry...), which leaves the whole result to the driver.
std::optional<Clase> ClaseDeCampo(const MYSQL_FIELD &campo)
{
    switch (campo.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return Clase::Entero;
    case MYSQL_TYPE_LONGLONG:
        return (campo.flags & UNSIGNED_FLAG) ? Clase::Otro : Clase::Entero;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return Clase::Real;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
        // Bytes without a character set (BLOB, BINARY): the driver gives a QByteArray.
        return campo.charsetnr == 63 ? Clase::Otro : Clase::Texto;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_NULL:
        return Clase::Otro;
    default:
        return std::nullopt;
    }
}

// A statement without values comes whole to the client (the driver stores
// the result); its rows are texts, one per column. The driver turns each
// into a QVariant of its cache by the column's type; here the whole numbers,
// the numbers with decimals and the texts go straight to the caller, and
// the rest is given as the driver gives it.
class TLectorMySQL final : public TQorLectorNativo {
public:
    TLectorMySQL(MYSQL_RES *resultado, std::vector<Clase> clases)
        : resultado_(resultado), campos_(mysql_fetch_fields(resultado)), clases_(std::move(clases))
    {
    }

    bool Siguiente() override
    {
        fila_ = mysql_fetch_row(resultado_);
        longitudes_ = fila_ ? mysql_fetch_lengths(resultado_) : nullptr;
        return fila_ != nullptr;
    }

    Clase ClaseDe(int columna) const override { return fila_[columna] ? clases_[size_t(columna)] : Clase::Nulo; }
    qint64 Entero(int columna) const override { return Bytes(columna).toLongLong(); }
    double Real(int columna) const override { return Bytes(columna).toDouble(); }
    QString Texto(int columna) const override { return QString::fromUtf8(fila_[columna], qsizetype(longitudes_[columna])); }

    QVariant Valor(int columna) const override
    {
        switch (ClaseDe(columna)) {
        case Clase::Nulo: return QVariant();
        case Clase::Entero: return QVariant(qlonglong(Entero(columna)));
        case Clase::Real: {
            bool ok = false;
            const double valor = Bytes(columna).toDouble(&ok);
            return ok ? QVariant(valor) : QVariant();
        }
        case Clase::Texto: return QVariant(Texto(columna));
        case Clase::Otro: break;
        }
        switch (campos_[columna].type) {
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return QVariant(QDate::fromString(Texto(columna), Qt::ISODate));
        case MYSQL_TYPE_TIME:
            return QVariant(QTime::fromString(Texto(columna), Qt::ISODate));
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            return QVariant(QDateTime::fromString(Texto(columna), Qt::ISODate));
        case MYSQL_TYPE_LONGLONG:
            return QVariant(Bytes(columna).toULongLong());
        case MYSQL_TYPE_NULL:
            return QVariant();
        default:
            return QVariant(QByteArray(fila_[columna], qsizetype(longitudes_[columna])));
        }
    }

private:
    QByteArray Bytes(int columna) const { return QByteArray::fromRawData(fila_[columna], qsizetype(longitudes_[columna])); }

    MYSQL_RES *resultado_;
    MYSQL_FIELD *campos_;
    std::vector<Clase> clases_;   // per column, from its type
    MYSQL_ROW fila_ = nullptr;
    unsigned long *longitudes_ = nullptr;
};

} // namespace

std::unique_ptr<TQorLectorNativo> LectorMySQL(const QSqlQuery &consulta)
{
    const QSqlResult *resultado = consulta.result();
    const QVariant manejador = resultado ? resultado->handle() : QVariant();
    // The driver names the result's type by its struct. A prepared
    // statement answers with the description of its columns, a result
    // without rows: its rows stay with the driver.
    if (!manejador.isValid() ||
        (qstrcmp(manejador.typeName(), "MYSQL_RES*") != 0 && qstrcmp(manejador.typeName(), "st_mysql_res*") != 0))
        return nullptr;
    // Numbers with decimals come as doubles only with this precision.
    MYSQL_RES *filas = *static_cast<MYSQL_RES *const *>(manejador.constData());
    if (!filas || mysql_num_rows(filas) == 0 || consulta.numericalPrecisionPolicy() != QSql::LowPrecisionDouble)
        return nullptr;
    const MYSQL_FIELD *campos = mysql_fetch_fields(filas);
    std::vector<Clase> clases;
    for (unsigned int i = 0; i < mysql_num_fields(filas); ++i) {
        const auto clase = ClaseDeCampo(campos[i]);
        if (!clase)
            return nullptr;
        clases.push_back(*clase);
    }
    return std::make_unique<TLectorMySQL>(filas, std::move(clases));
}
