#pragma once
// The one way the program runs SQL.
//
// A TQorQuery opens a statement (true when it returned rows), runs one that
// returns none, and generates INSERT / UPDATE / DELETE statements from a typed
// column list. Values are always bound as parameters (":p" + column); the
// result rows are held in memory, so navigation works the same on every
// driver. When a server has dropped the connection the query reconnects once
// and runs the statement again, but only a statement that changes nothing
// (SELECT, SHOW...) outside a transaction: a changing one may already have
// been run by the server before the connection went, so it fails instead.
//
// Errors: a connection that is missing or cannot be opened, and a database
// error, throw EQorExcepcion (see each call). "No rows" is an answer: false.

#include "QorConnection.h"
#include "QorFilaLeida.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>

class EQorExcepcion;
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
    // Written with two decimals, or with more when given (a quantity column).
    void AddFloat(const QString &campo, double dato, int decimales = 2);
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
    QDate AsDate() const;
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
    bool SinoExisteConexionNoAvisar = false;   // kept for callers; has no effect
    TQorLisParametros Campos;
    QStringList SQL;                           // statement text, one entry a line

    // Each throws EQorExcepcion when there is no connection or it cannot be
    // opened (also after a lost connection that cannot be reopened), and on
    // a database error. The optional map binds further values (":name").
    // EjecutaOpen: true when a row came back, false for no rows.
    bool EjecutaOpen(const QString &consulta, const QVariantMap &valores = {});
    // Reads the rows forward as they come, without keeping them: `inicio`
    // gets the columns once with the number of rows when the driver knows it
    // (else -1), `fila` each row (values by column position; where the
    // dialect has a native reader, the rows after the first come from it).
    // True when a row came back. Retried after a lost connection only while
    // no row has been handed over.
    bool RecorrerConsulta(const QString &consulta, const QVariantMap &valores,
                          const std::function<void(const QSqlRecord &, int)> &inicio,
                          const std::function<void(const TQorFilaLeida &)> &fila);
    bool EjecutarConsulta(const QString &consulta, const QVariantMap &valores = {});
    // EjecutaOpen of a SELECT whose rows stay locked until the transaction
    // ends: the dialect's SufijoBloquearFilas is added (where one writer
    // holds the whole file the transaction keeps them already), and the
    // lock counts in the order the test build checks on every database
    // (QorOrdenBloqueos.h).
    bool EjecutaOpenBloqueando(const QString &consulta, const QVariantMap &valores = {});
    int EjecutaInsert(const QString &tabla);
    // Several rows of the same columns (each row's list as Campos would
    // hold it), in as few INSERTs as the database allows; the new ids in the
    // rows' order. Rows whose ids could not be told apart (the database
    // does not number one statement's rows one after another, or the rows
    // name different columns) are written one by one. Campos is left empty.
    QVector<int> EjecutaInsertFilas(const QString &tabla, const QVector<TQorLisParametros> &filas);
    bool EjecutaUpdate(const QString &tabla, const QString &consultaAdicional, const QVariantMap &valores = {});
    bool EjecutaDelete(const QString &tabla, const QString &consultaAdicional, const QVariantMap &valores = {});
    void GeneraInsert(const QString &tabla);
    void GeneraUpdate(const QString &tabla);
    int UltimoId();
    // Rows the last INSERT, UPDATE or DELETE matched (-1 when unknown).
    // An UPDATE counts the rows found, also when it left their values as
    // they were.
    int FilasAfectadas() const { return filasAfectadas_; }
    // True when the statement changes nothing (SELECT, SHOW, DESCRIBE,
    // EXPLAIN, PRAGMA): one that may safely run again.
    static bool EsSoloLectura(const QString &consulta);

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
    // Opens the connection when needed; throws when it cannot.
    void ConexionActiva();
    void Reconectar();
    [[noreturn]] void LanzarSinConexion(const EQorExcepcion &error) const;
    void AsignarParametros();
    enum class Tipo { Open, Consulta, Insert, Update, Delete };
    void Ejecutar(Tipo tipo);
    void EjecutarUnaVez(bool devuelveFilas);
    void AnyadirValores(const QVariantMap &valores);
    int indiceCampo(const QString &nombre) const;

    QVariantMap enlazados_;
    QSqlRecord estructura_;
    QVector<QVector<QVariant>> filas_;
    int fila_ = 0;
    int ultimoIdInsertado_ = -1;
    bool activa_ = false;
    int filasAfectadas_ = -1;
    // While a RecorrerConsulta runs: where the rows go.
    const std::function<void(const QSqlRecord &, int)> *lectorInicio_ = nullptr;
    const std::function<void(const TQorFilaLeida &)> *lectorFila_ = nullptr;
    bool filasEntregadas_ = false;
    bool bloqueando_ = false;   // while an EjecutaOpenBloqueando runs
};
