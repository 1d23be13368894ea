#pragma once
// The one order in which a transaction locks rows that other stations write
// too. Two transactions that each lock in this order never wait for each
// other crosswise (a deadlock the server undoes, or two waits that end only
// when one gives up):
//
//   1. the documents' headers, origin before destination in the order
//      documents are converted: presupuestos, partes, facturas_periodicas,
//      gastos_periodicos, albaranes_gastos, movimientos_almacenes, albaranes,
//      facturas_gastos, facturas (a document converted from another locks
//      that one's header first);
//   2. articulos;
//   3. the numbering lock of a series (the dialect's SentenciaReservar);
//   4. clientes;
//   5. proveedores;
//   6. cajas_diarias.
//
// The rows of one of these tables by their key: by id, a day's cash row by
// company and date (ref_empresa, fecha). The rule is one: a row may be
// locked anew only after nothing that comes later in this order is held. A
// row the transaction holds already to write it (named by its key with no
// other condition, or made by it) may be locked again at any point: nobody
// else holds it. So a header held, then an article, then another header of
// that table is a breach, however early the first header was taken. A row
// read in share mode (LOCK IN SHARE MODE, FOR SHARE, and the tables a write
// only reads: a join, a subquery, the source of INSERT ... SELECT, taken as
// a server that does not read committed locks them) may be held so by
// others too: it is never written later in that transaction, since two
// transactions doing so each wait for the other.
//
// A detail row is held with the row it belongs to, and is locked only while
// that row is held: a document's _lineas, _recibos, _provisiones and _mesas
// with its header (ref_cabecera), an article's _categorias, _imagenes,
// _proveedores, _tarifas and its stock rows, articulos_stock, with the
// article (ref_articulo). Every writer of a detail row then waits at the row
// it belongs to first, so detail rows go in any order and at any point after
// it; only the stock rows keep one among articles: an article's stock rows
// after those of a lower article, never before (ActualizarStockEnOrden
// writes them by article, warehouse, size and colour). A detail row locked
// with none of them held is a breach. When the statement does not name the
// row it belongs to (a line by its own id) the check asks only that a row of
// that header table be held.
//
// Rows not named by their key (WHERE codigo = ..., a range, a join, a table
// read in a subquery, the source of INSERT ... SELECT) may be any rows of the
// table: they may be locked only while nothing of their table or after it
// is held, and nothing of their table is locked anew after them. A new row
// (an INSERT that names no key) comes at its table's place in the order; no
// one else holds or waits for it. Tables no two writers contend for inside
// one transaction (logs, bloqueos, settings, catalogues) have no place.
//
// The test build (Debug: scripts/test.sh) checks every transaction: the
// query layer hands each statement to TQorComprobacionOrdenBloqueos before
// it runs. It reads which rows a statement locks: the rows UPDATE, DELETE,
// INSERT, REPLACE and the upserts write, those a SELECT ... FOR UPDATE,
// FOR SHARE or LOCK IN SHARE MODE reads (NOWAIT, SKIP LOCKED as well) or one
// run through TQorQuery::EjecutaOpenBloqueando, the numbering lock, and of
// any of them every other table it names (UPDATE ... JOIN, a subquery,
// INSERT ... SELECT), whatever comments, brackets, database prefixes or
// quotes the statement carries. A breach throws EQorExcepcion naming both
// statements and is kept for the test programs, which fail the running test
// with it (some callers catch exceptions), or handed to where
// EnviarInfraccionesA says (the web server's module writes them to its error
// log, which its tests read). A statement outside a transaction holds only
// its own rows and is not checked; nor is the order in which one statement
// takes its own rows. Other builds check nothing.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

// The place of a table's rows in the order above and the table they are held
// with (the header table for a detail table, the table itself for one of the
// order); place 0 for a table without one.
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
    // `valores`: the statement's bound values (":name").
    // Throws EQorExcepcion, and keeps it, when it breaks the order.
    void Anotar(const QString &sentencia, const QVariantMap &valores, bool lectura, const QString &sufijoBloqueo,
                const QString &reserva);
    // The id of the row the statement just noted made (an INSERT of one row
    // that named no key): held by the transaction from now on.
    void AnotarInsertada(qint64 id);

    // What a statement locks, one text a table in the order it takes them:
    // "albaranes 7", "albaranes 7, 8", "articulos_stock (1, 2, -1, -1)",
    // "articulos_stock (1, …)" (all the rows of article 1), "albaranes ?"
    // (rows it does not name by their key), "facturas nueva" (a row it
    // makes); " de 7" after a detail table's rows names the row they belong
    // to, " compartidas" marks rows read in share mode. Empty when it locks
    // nothing.
    static QStringList Describir(const QString &sentencia, const QVariantMap &valores, bool lectura,
                                 const QString &sufijoBloqueo, const QString &reserva);
    // The breaches found since the last call, in this process, every thread.
    static QStringList TomarInfracciones();
    // From now on each breach goes to `destino` as it is found (any thread)
    // instead of being kept; an empty one keeps them again.
    static void EnviarInfraccionesA(std::function<void(const QString &)> destino);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};
