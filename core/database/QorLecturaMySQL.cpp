#include "QorLecturaMySQL.h"

#include "QorExcepcion.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTime>

#include <mysql.h>

namespace {

// A statement without values comes whole to the client (the driver stores
// the result); its rows are texts, one per column. The driver turns each
// into a QVariant of its cache by the column's type; here the whole numbers,
// the numbers with decimals and the texts go straight to the caller, and
// the rest is given as the driver gives it.
class TLectorMySQL final : public TQorLectorNativo {
public:
    explicit TLectorMySQL(MYSQL_RES *resultado)
        : resultado_(resultado), campos_(mysql_fetch_fields(resultado))
    {
    }

    bool Siguiente() override
    {
        fila_ = mysql_fetch_row(resultado_);
        longitudes_ = fila_ ? mysql_fetch_lengths(resultado_) : nullptr;
        return fila_ != nullptr;
    }

    Clase ClaseDe(int columna) const override
    {
        if (!fila_[columna])
            return Clase::Nulo;
        switch (campos_[columna].type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            return (campos_[columna].flags & UNSIGNED_FLAG) && campos_[columna].type == MYSQL_TYPE_LONGLONG ? Clase::Otro
                                                                                                           : Clase::Entero;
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
            return Binario(columna) ? Clase::Otro : Clase::Texto;
        default:
            return Clase::Otro;
        }
    }
    qint64 Entero(int columna) const override { return Bytes(columna).toLongLong(); }
    double Real(int columna) const override { return Bytes(columna).toDouble(); }
    QString Texto(int columna) const override { return QString::fromUtf8(fila_[columna], qsizetype(longitudes_[columna])); }

    QVariant Valor(int columna) const override
    {
        if (!fila_[columna])
            return QVariant();
        switch (campos_[columna].type) {
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return QVariant(QDate::fromString(Texto(columna), Qt::ISODate));
        case MYSQL_TYPE_TIME:
            return QVariant(QTime::fromString(Texto(columna), Qt::ISODate));
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            return QVariant(QDateTime::fromString(Texto(columna), Qt::ISODate));
        default:
            break;
        }
        switch (ClaseDe(columna)) {
        case Clase::Entero: return QVariant(qlonglong(Entero(columna)));
        case Clase::Real: {
            bool ok = false;
            const double valor = Bytes(columna).toDouble(&ok);
            return ok ? QVariant(valor) : QVariant();
        }
        case Clase::Texto: return QVariant(Texto(columna));
        default: break;
        }
        if (Binario(columna))
            return QVariant(QByteArray(fila_[columna], qsizetype(longitudes_[columna])));
        if (campos_[columna].type == MYSQL_TYPE_LONGLONG)
            return QVariant(Bytes(columna).toULongLong());
        return QVariant(Texto(columna));
    }

private:
    QByteArray Bytes(int columna) const { return QByteArray::fromRawData(fila_[columna], qsizetype(longitudes_[columna])); }
    // Bytes without a character set (BLOB, BINARY): the driver gives a QByteArray.
    bool Binario(int columna) const { return campos_[columna].charsetnr == 63; }

    MYSQL_RES *resultado_;
    MYSQL_FIELD *campos_;
    MYSQL_ROW fila_ = nullptr;
    unsigned long *longitudes_ = nullptr;
};

bool TipoLeido(enum_field_types tipo)
{
    switch (tipo) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_NULL:
        return true;
    default:
        return false;
    }
}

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
    MYSQL_RES *filas = *static_cast<MYSQL_RES *const *>(manejador.constData());
    if (filas && mysql_num_rows(filas) == 0)
        return nullptr;
    // Numbers with decimals come as doubles only with this precision; a
    // column of a kind not read here (bits, geometry...) leaves the whole
    // result to the driver.
    if (!filas || consulta.numericalPrecisionPolicy() != QSql::LowPrecisionDouble)
        return nullptr;
    const MYSQL_FIELD *campos = mysql_fetch_fields(filas);
    for (unsigned int i = 0; i < mysql_num_fields(filas); ++i)
        if (!TipoLeido(campos[i].type))
            return nullptr;
    return std::make_unique<TLectorMySQL>(filas);
}
