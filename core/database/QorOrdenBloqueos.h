#pragma once
// The one order in which a transaction locks rows that other stations write
// too, lowest rank first. Two transactions that lock in one order never wait
// for each other crosswise (a deadlock the server undoes):
//
//   1. the documents, origin before destination in the order documents are
//      converted: presupuestos, partes, facturas_periodicas,
//      gastos_periodicos, albaranes_gastos, movimientos_almacenes, albaranes,
//      facturas_gastos, facturas (a document converted from another locks
//      that one's header first);
//   2. articulos;
//   3. articulos_stock;
//   4. the numbering lock of a series (the dialect's SentenciaReservar);
//   5. clientes, proveedores;
//   6. cajas_diarias.
//
// Rows of one table in id order (a header row written again once held is
// no breach). A table's family ranks with its header and
// is held with it: a document's _lineas, _recibos, _provisiones and _mesas,
// an article's _categorias, _imagenes, _proveedores and _tarifas. Once a
// family's header row is held, its rows may be written again at any point
// of the transaction (whoever else writes the family waits there first);
// rows of its detail tables alone hold nothing. Tables no two writers contend for inside one
// transaction (logs, bloqueos, settings, catalogues) have no rank.
//
// The test build (Debug: scripts/test.sh) checks the order on every
// transaction: the query layer notes the table of each row a statement
// locks (UPDATE, DELETE, INSERT and upserts, a SELECT with the dialect's
// SufijoBloquearFilas or run through TQorQuery::EjecutaOpenBloqueando, the
// numbering lock) and, for a ranked header table, the row's id when the
// statement names one row by it; a lock of a lower rank after a higher one,
// or of a lower id of one header table after a higher one, throws
// EQorExcepcion naming both statements and is kept for the test programs,
// which fail the running test with it (some callers catch exceptions).
// Other builds check nothing.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// The rank of a table's rows in the order above, and the family it belongs
// to (its header table); rank 0 for a table without one.
struct TQorRangoBloqueo {
    QString Familia;
    int Rango = 0;
};
TQorRangoBloqueo RangoBloqueoDeTabla(const QString &tabla);

// The name the numbering lock of a series is noted under.
inline const QString kBloqueoNumeracion = QStringLiteral("numeración de una serie");

// The check of one connection's transaction (the connection owns one).
class TQorComprobacionOrdenBloqueos {
public:
    TQorComprobacionOrdenBloqueos();
    ~TQorComprobacionOrdenBloqueos();

    // Whether this build checks the order (the test build).
    static bool Activa();
    // A new outermost transaction: nothing held.
    void Empezar();
    // The statement about to run inside the transaction. `lectura`: a SELECT
    // whose rows it locks (EjecutaOpenBloqueando); `sufijoBloqueo` and
    // `reserva`: the dialect's SufijoBloquearFilas and SentenciaReservar.
    // Throws EQorExcepcion, and keeps it for TomarInfracciones, when it locks
    // a lower rank than one held.
    // `valores`: the statement's bound values (":name"), where a row's id may be.
    void Anotar(const QString &sentencia, const QVariantMap &valores, bool lectura, const QString &sufijoBloqueo,
                const QString &reserva);

    // The table whose rows a statement locks, empty when it locks none.
    static QString TablaBloqueada(const QString &sentencia, bool lectura, const QString &sufijoBloqueo,
                                  const QString &reserva);
    // The id of the one row a statement names by it ("id = :x", "id = 5"),
    // -1 when it names none or several.
    static qint64 IdBloqueado(const QString &sentencia, const QVariantMap &valores);
    // The breaches found since the last call, in this process, every thread.
    static QStringList TomarInfracciones();

private:
    // A header table's row, by its id: in id order.
    void AnotarFila(const QString &tabla, const QString &sentencia, const QVariantMap &valores);
    struct Estado;
    std::unique_ptr<Estado> estado_;
};
