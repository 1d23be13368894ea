#pragma once
// TQorMemTable: the program's in-memory table.
//
// Typed columns (integer, text with a size, memo, float, date, date-time,
// Boolean), rows held column by column, a current row with the usual
// navigation, an edit buffer with Append/Insert/Edit/Post/Cancel/Delete and
// before/after-post events, a filter held as text, an index over one or more
// columns, bookmarks and bulk loads from a query or another table.
//
// The class is the face of four parts and keeps the edit buffer and the
// events itself: the storage (TQorAlmacenMemTable: columns and cells), the
// order (TQorOrdenMemTable: index, filter view, current row, bookmarks), the
// bulk loads (TQorCargaMemTable) and what the views are told
// (TQorAvisosMemTable).
//
// Conventions kept from the data sets the business code was written against:
// - RecNo is 1-based; Last sets Eof and First sets Bof; Next on the last row
//   stays there and sets Eof.
// - A posted row that no longer passes the filter leaves the view at once;
//   the row that took its place becomes current (the last one, with Eof set,
//   when it was the last), so "walk and mark erased" loops end.
// - BeforePost may change the row being posted or refuse it by throwing: the
//   exception leaves Post, nothing is stored and the table stays in edit.
//   AfterPost runs with the table browsing and the posted row current (when
//   the filter still shows it).
// - Moving (First, Next, Locate, GotoBookmark...), Append, Insert and filter
//   or index changes post a changed pending row first, or cancel an
//   untouched one.
// - DisableControls/EnableControls nest. While disabled no change is
//   signalled row by row: views get one reset when the last EnableControls
//   runs. Events still fire; callers switch their own handlers off.
// - A null cell sorts first; how filters read nulls is told in
//   QorFiltroMemTable.h. A column's Required mark says it is saved; posting a
//   null into it is allowed (the save decides what a null becomes).
// - AfterPost runs after the row is stored: an exception it throws leaves
//   Post, but the row stays posted.

#include "QorAlmacenMemTable.h"
#include "QorAvisosMemTable.h"
#include "QorCargaMemTable.h"
#include "QorOrdenMemTable.h"

#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

class TQorMemTable;
class TQorQuery;

// Calculo: inside OnCalcFields, on the row being computed.
enum class TQorEstadoMemTable { Inactiva, Navegacion, Edicion, Insercion, Calculo };

// A column of the current row (or of the row being edited).
class TQorCampoMem {
public:
    TQorCampoMem(TQorMemTable *tabla, int columna) : tabla_(tabla), columna_(columna) {}

    const QString &FieldName() const;
    TQorTipoCampo DataType() const;
    int Size() const;
    bool Required() const;
    int Index() const { return columna_; }

    bool IsNull() const;
    QVariant Value() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    // Text shown for the value: a memo is shown trimmed.
    QString DisplayText() const;

    // Setters need the table in edit or insert state. A value that does not
    // convert to the column's type throws EQorExcepcion; an empty text
    // leaves a non-text column null, and so does the zero date
    // ('0000-00-00', or an invalid date) in a date column; a text longer
    // than the column is cut.
    void SetValue(const QVariant &valor);
    void SetAsString(const QString &valor) { SetValue(valor); }
    void SetAsInteger(int valor) { SetValue(valor); }
    void SetAsLargeInt(qint64 valor) { SetValue(valor); }
    void SetAsFloat(double valor) { SetValue(valor); }
    void SetAsBoolean(bool valor) { SetValue(valor); }
    void SetAsDate(const QDate &valor) { SetValue(valor); }
    void SetAsDateTime(const QDateTime &valor) { SetValue(valor); }
    void Clear() { SetValue(QVariant()); }

private:
    TQorMemTable *tabla_;
    int columna_;
};

class TQorMemTable : public QObject {
    Q_OBJECT

public:
    explicit TQorMemTable(QObject *parent = nullptr);
    ~TQorMemTable() override;

    // --- structure ---------------------------------------------------------
    // Changing the structure closes the table and drops its rows.
    // A number column is saved with two decimals, or with more when given.
    void AnyadirColumna(const QString &nombre, TQorTipoCampo tipo, int tamanyo = 0, bool requerida = false,
                        int decimales = 2);
    // One column per descriptor whose type has a memory column, named SCampo,
    // sized ITamanyo for texts, required when BGuardar, saved with
    // IDecimales for numbers; then the table opens.
    void DefinirColumnas(const TLista2 &campos);
    // Columns named and typed after a query's result; then the table opens.
    void DefinirColumnas(const QSqlRecord &estructura);
    void BorrarColumnas();
    int FieldCount() const { return almacen_.NumColumnas(); }
    const TQorColumnaMem &Columna(int indice) const;
    int IndiceColumna(const QString &nombre) const;   // -1 when there is none (any letter case)
    bool HayCampo(const QString &nombre) const { return IndiceColumna(nombre) >= 0; }
    QStringList NombresCampos() const;
    TQorCampoMem FieldByName(const QString &nombre);   // throws when the column does not exist
    TQorCampoMem Fields(int indice);

    // --- open / close ------------------------------------------------------
    bool Active() const { return activa_; }
    void Open();
    void Close();   // drops the rows, keeps the columns

    // --- navigation (over the rows the filter shows, in index order) --------
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const;              // 1-based; 0 when there is no row
    void SetRecNo(int recNo);

    // --- editing -----------------------------------------------------------
    TQorEstadoMemTable State() const { return estado_; }
    void Append();
    void Insert();                  // before the current row (the index decides once posted)
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();
    std::function<void(TQorMemTable &)> BeforePost;
    std::function<void(TQorMemTable &)> AfterPost;
    // Fills the computed columns (names holding "calc_") of one row: runs for
    // every row a bulk load brings and for every posted row, before the
    // filter and the index place it. Inside it FieldByName reads that row and
    // may write only its computed columns; no other event runs.
    std::function<void(TQorMemTable &)> OnCalcFields;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return avisos_.ControlesDesactivados(); }

    // --- filter ------------------------------------------------------------
    // The text is checked when it is set (on a table with columns) and
    // rejected with EQorExcepcion when it is not understood.
    QString Filter() const { return orden_.FiltroTexto(); }
    void SetFilter(const QString &texto);
    bool Filtered() const { return orden_.Filtrado(); }
    void SetFiltered(bool filtrado);

    // --- index -------------------------------------------------------------
    // "col1; col2:D" (":D" descending, ":A" ascending); blank = the order in
    // which rows were added.
    QString IndexFieldNames() const { return orden_.IndiceTexto(); }
    void SetIndexFieldNames(const QString &texto);

    // --- search and bookmarks ----------------------------------------------
    // First visible row (in view order) whose columns hold the values; the
    // current row moves there. Columns as "a;b" with one value each.
    bool Locate(const QString &columnas, const QVariant &valor);
    bool Locate(const QString &columnas, const QVariantList &valores);
    TQorBookmark GetBookmark() const;
    bool BookmarkValid(const TQorBookmark &marca) const;
    bool GotoBookmark(const TQorBookmark &marca);   // false when the row is gone or hidden

    // --- bulk --------------------------------------------------------------
    // Copy every row of the query (from its first) into the columns of the
    // same name, converted to their type; other columns stay null. No events.
    void CargarDesdeConsulta(const TQorQuery &consulta, bool anyadir = false);
    // The same straight from the database: runs `sql` on the query reading
    // forward, each row going into the table as it comes (the result is
    // never held twice). `alAbrir` runs once the statement has answered.
    // True when a row came back; errors as the query's.
    bool CargarDesdeLectura(TQorQuery &consulta, const QString &sql, const QVariantMap &valores = {},
                            bool anyadir = false, const std::function<void()> &alAbrir = {});
    // Appends every row of the other tables (same columns, same types),
    // taking their values over (they are left empty); each row is computed
    // again unless `calcular` is false (the other tables computed them).
    void AnyadirFilasDe(const std::vector<TQorMemTable *> &otras, bool calcular = true);
    // The same from the rows another table shows.
    void CopiarFilasDe(const TQorMemTable &origen, bool anyadir = false);

    // --- direct reading for views (view position, no cursor move) ----------
    QVariant ValorEnFila(int filaVista, int columna) const;
    bool EsNuloEnFila(int filaVista, int columna) const;
    int FilaVistaActual() const { return RecNo() - 1; }

signals:
    // Emitted around every change a view has to follow. The "Antes" signals
    // come before the rows change, the others after.
    void AntesDeInsertarFila(int filaVista);
    void FilaInsertada(int filaVista);
    void AntesDeEliminarFila(int filaVista);
    void FilaEliminada(int filaVista);
    void FilaModificada(int filaVista);
    void AntesDeReiniciar();
    void Reiniciada();
    void FilaActualCambiada();

private:
    friend class TQorCampoMem;

    QVariant ValorCampo(int columna) const;
    void AsignarValorCampo(int columna, const QVariant &valor);
    void CalcularFila(int fila);
    void RequerirActiva() const;
    void AsegurarNavegacion();   // posts (or cancels, when untouched) a pending edit
    void ComprobarEdicion() const;
    bool Editando() const { return estado_ == TQorEstadoMemTable::Edicion || estado_ == TQorEstadoMemTable::Insercion; }
    void PrepararCarga();

    // The parts, in the order they are made (each uses the ones before).
    TQorAlmacenMemTable almacen_;
    TQorAvisosMemTable avisos_;
    TQorOrdenMemTable orden_;
    TQorCargaMemTable carga_;

    bool activa_ = false;
    TQorEstadoMemTable estado_ = TQorEstadoMemTable::Inactiva;
    std::vector<QVariant> buffer_;
    int filaEditada_ = -1;
    int antesDe_ = -1;         // Insert: the row the new one goes before
    int filaCalculo_ = -1;     // OnCalcFields: the row being computed
    bool modificado_ = false;
};

// "Controls off while I walk the rows": while it lives the table's views are
// not told row by row (DisableControls, which nests); however the block is
// left the controls come back on. Options: put the current row back, and
// turn the filter off meanwhile so that hidden rows are walked too.
class TQorControlesDesactivados {
public:
    enum Opcion { Nada = 0, ConservarFila = 1, SinFiltro = 2 };
    explicit TQorControlesDesactivados(TQorMemTable *tabla, int opciones = Nada);
    ~TQorControlesDesactivados();
    TQorControlesDesactivados(const TQorControlesDesactivados &) = delete;
    TQorControlesDesactivados &operator=(const TQorControlesDesactivados &) = delete;

private:
    TQorMemTable *tabla_;
    TQorBookmark marca_;
    bool quitoFiltro_ = false;
};

// "The table's own events off while I write its rows": BeforePost, AfterPost
// and OnCalcFields are set aside while it lives and put back however the
// block is left (nested ones keep what the outer one set aside).
class TQorEventosDesactivados {
public:
    explicit TQorEventosDesactivados(TQorMemTable *tabla);
    ~TQorEventosDesactivados();
    TQorEventosDesactivados(const TQorEventosDesactivados &) = delete;
    TQorEventosDesactivados &operator=(const TQorEventosDesactivados &) = delete;

private:
    TQorMemTable *tabla_;
    std::function<void(TQorMemTable &)> antes_;
    std::function<void(TQorMemTable &)> despues_;
    std::function<void(TQorMemTable &)> calculo_;
};
