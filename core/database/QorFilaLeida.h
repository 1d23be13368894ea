#pragma once
// A row of a forward read (TQorQuery::RecorrerConsulta), column by column
// as the database gives it.
//
// Valor gives any column as a QVariant, the same value the Qt driver gives.
// A reader straight from a database's own client library also tells each
// value's kind, so a caller that stores typed cells (the memory table) can
// take numbers and texts without a QVariant in between; the Qt driver's rows
// say Otro and are read through Valor.

#include <QString>
#include <QVariant>

#include <utility>

class TQorFilaLeida {
public:
    enum class Clase { Nulo, Entero, Real, Texto, Otro };

    virtual ~TQorFilaLeida() = default;
    virtual Clase ClaseDe(int columna) const = 0;
    virtual qint64 Entero(int columna) const = 0;    // for Clase::Entero
    virtual double Real(int columna) const = 0;      // for Clase::Real
    virtual QString Texto(int columna) const = 0;    // for Clase::Texto
    virtual QVariant Valor(int columna) const = 0;   // any column
};

// A row whose values are QVariants already (the Qt driver's, a result
// kept in memory): every column is read through Valor.
template <typename LeerValor>
class TQorFilaDeValores final : public TQorFilaLeida {
public:
    explicit TQorFilaDeValores(LeerValor leer) : leer_(std::move(leer)) {}
    Clase ClaseDe(int) const override { return Clase::Otro; }
    qint64 Entero(int columna) const override { return leer_(columna).toLongLong(); }
    double Real(int columna) const override { return leer_(columna).toDouble(); }
    QString Texto(int columna) const override { return leer_(columna).toString(); }
    QVariant Valor(int columna) const override { return leer_(columna); }

private:
    LeerValor leer_;
};

// The rows after the first one of a forward read, straight from the
// database's client library (see TQorDialecto::LectorNativo).
class TQorLectorNativo : public TQorFilaLeida {
public:
    // The next row; false at the end. A database error throws EQorErrorBaseDatos.
    virtual bool Siguiente() = 0;
};
