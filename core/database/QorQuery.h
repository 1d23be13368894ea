#pragma once
// The one way the program runs SQL.
//
// A TQorQuery opens a statement (true when it returned rows), runs one that
// returns none, and generates INSERT / UPDATE / DELETE statements from a typed
// column list. Values are always bound as parameters (":p" + column); the
// result rows are held in memory, so navigation works the same on every
// driver. When a MySQL server has dropped the connection the query reconnects
// once and runs the statement again (never an INSERT, never inside a
// transaction: see EjecutarConReintento).

#include "QorConnection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>

class QSqlQuery;

// One column/value pair of a generated statement.
struct TQorParametro {
    QString Campo; // column name, written into the statement unquoted
    QString Dato;  // the value as text
    QString Tipo;  // "I" integer, "F" float, "S" string, "D" date, "DT" date-time
};
using TListaQorParametros = QVector<TQorParametro>;

class TQorLisParametros {
public:
    TListaQorParametros Parametros;
    // False: the list is emptied after every successful INSERT or UPDATE.
    bool NoVaciarAlEjecutarConsultas = false;

    void AddInteger(const QString &campo, int dato);
    void AddFloat(const QString &campo, double dato);
    void AddString(const QString &campo, const QString &dato);
    void AddDate(const QString &campo, const QDate &dato);
    void AddDateTime(const QString &campo, const QDateTime &dato);

    int Count() const { return Parametros.size(); }
    QString VerCampo(int indice) const { return Parametros.at(indice).Campo; }
    QString VerDato(int indice) const { return Parametros.at(indice).Dato; }
    QString VerTipo(int indice) const { return Parametros.at(indice).Tipo; }
    bool EsInteger(int indice) const { return VerTipo(indice) == QLatin1String("I"); }
    bool EsFloat(int indice) const { return VerTipo(indice) == QLatin1String("F"); }
    bool EsString(int indice) const { return VerTipo(indice) == QLatin1String("S"); }
    bool EsDate(int indice) const { return VerTipo(indice) == QLatin1String("D"); }
    bool EsDateTime(int indice) const { return VerTipo(indice) == QLatin1String("DT"); }
    void Vaciar() { Parametros.clear(); }

    static QString PSQFormatFecStrMySQL(const QDate &fecha);
    static QString PSQFormatTimeStr(const QTime &hora, bool inserta0);
    static QString PSQFormatFechaHoraStrMySQL(const QDateTime &fechaHora);
};

// A column value of the current row, read the way the program's fields read.
class TQorValor {
public:
    TQorValor() = default;
    explicit TQorValor(QVariant valor) : valor_(std::move(valor)) {}

    bool IsNull() const { return valor_.isNull() || !valor_.isValid(); }
    QVariant Value() const { return valor_; }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const { return AsDateTime().date(); }
    QDateTime AsDateTime() const;

    // Reads a value that a driver may give as a date, a date-time or an ISO text.
    static QDateTime ComoFechaHora(const QVariant &valor);

private:
    QVariant valor_;
};

class TQorQuery {
public:
    explicit TQorQuery(TQorConnection *conexion = nullptr);
    ~TQorQuery();
    TQorQuery(const TQorQuery &) = delete;
    TQorQuery &operator=(const TQorQuery &) = delete;

    TQorConnection *Connection = nullptr;
    QString Tabla;                             // table of the last generated INSERT or UPDATE
    bool SinoExisteConexionNoAvisar = false;   // kept for callers; a missing connection is never reported
    TQorLisParametros Campos;
    QStringList SQL;                           // statement text, one entry a line

    // Each returns its failure value (false, -1) silently when no connection
    // can be opened and throws EQorExcepcion on a database error.
    // The optional map binds further values (":name") used by the text.
    bool EjecutaOpen(const QString &consulta, const QVariantMap &valores = {});
    // Runs a SELECT handing each row to `fila` as the database gives it,
    // keeping none (for lists of many rows); `estructura` gets the columns
    // and the number of rows when the driver knows it (else -1) first.
    // True when the statement ran; the failures of EjecutaOpen.
    bool EjecutaOpenPorFilas(const QString &consulta, const QVariantMap &valores,
                             const std::function<void(const QSqlRecord &, int)> &estructura,
                             const std::function<void(const QSqlQuery &)> &fila);
    bool EjecutarConsulta(const QString &consulta, const QVariantMap &valores = {});
    int EjecutaInsert(const QString &tabla);
    bool EjecutaUpdate(const QString &tabla, const QString &consultaAdicional, const QVariantMap &valores = {});
    bool EjecutaDelete(const QString &tabla, const QString &consultaAdicional, const QVariantMap &valores = {});
    void GeneraInsert(const QString &tabla);
    void GeneraUpdate(const QString &tabla);
    int UltimoId();
    // Rows the last INSERT, UPDATE or DELETE touched as the driver counts
    // them (MySQL counts only rows whose values changed); -1 when unknown.
    int FilasAfectadas() const { return filasAfectadas_; }

    // The statement as it is sent: the lines of SQL, each ended by "\r\n".
    QString TextoSQL() const;
    // Values bound to the statement held, by parameter name (":p" + column ...).
    const QVariantMap &ValoresEnlazados() const { return enlazados_; }

    // The rows of the last open, in memory.
    bool Active() const { return activa_; }
    void Close();
    bool Eof() const { return !activa_ || fila_ >= filas_.size(); }
    bool Bof() const { return fila_ <= 0; }
    bool IsEmpty() const { return filas_.isEmpty(); }
    int RecordCount() const { return filas_.size(); }
    int RecNo() const { return fila_; }
    void First() { fila_ = 0; }
    void Next() { if (fila_ < filas_.size()) ++fila_; }
    void Prior() { if (fila_ > 0) --fila_; }
    void Last() { fila_ = filas_.isEmpty() ? 0 : filas_.size() - 1; }
    void MoverA(int fila) { fila_ = fila; }

    bool HayCampo(const QString &nombre) const { return indiceCampo(nombre) >= 0; }
    // Throws EQorExcepcion when the result has no such column.
    TQorValor FieldByName(const QString &nombre) const;
    TQorValor Campo(int indice) const;
    QStringList NombresCampos() const;
    const QSqlRecord &Estructura() const { return estructura_; }
    const QVector<QVector<QVariant>> &Filas() const { return filas_; }

private:
    bool TieneConexion() const { return Connection != nullptr; }
    bool ConexionActiva();
    bool Reconectar();
    void AsignarParametros();
    enum class Tipo { Open, Consulta, Insert, Update, Delete };
    bool Ejecutar(Tipo tipo);
    void EjecutarUnaVez(bool devuelveFilas);
    int indiceCampo(const QString &nombre) const;

    std::function<void(const QSqlRecord &, int)> receptorEstructura_;
    std::function<void(const QSqlQuery &)> receptorFila_;
    QVariantMap enlazados_;
    QSqlRecord estructura_;
    QVector<QVector<QVariant>> filas_;
    int fila_ = 0;
    int filasAfectadas_ = -1;
    int ultimoIdInsertado_ = -1;
    bool activa_ = false;
};
