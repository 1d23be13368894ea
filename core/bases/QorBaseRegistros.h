#pragma once
// Base of every record manager (customers, articles, documents, catalogues,
// e-mails...): one record of one table held as a list of field descriptors,
// loaded from one row of a query and saved with one generated INSERT or
// UPDATE plus its change-log row; its detail rows kept in in-memory tables
// whose column calc_accion says what each row needs on save ("I" insert,
// "A" update, "E" delete, "C" nothing); and the exchange of values with the
// controls of the manager's screen, bound by name.
//
// How a manager is built on it: the record operations are virtual hooks; a
// manager overrides the ones it needs (`override`) and calls the base's from
// its own, so a call through a TPSBaseRegistros pointer or reference reaches
// the manager's:
//
//   TQorGClientes::TQorGClientes(QObject *owner, TQorParametros *p, IQorEnlaceControles *frame)
//       : TPSBaseRegistros(owner, p, frame)
//   {
//       STabla = "clientes";
//       DefinirCampos();          // the manager's own: a constructor never reaches an override
//       InicializarValores();
//   }
//   void TQorGClientes::DefinirCampos()
//   {
//       DefinirCampoId();         // ListaCampos = {&IId}, the id of STabla
//       ... one TQorCampo member per column, appended to ListaCampos ...
//   }
//   bool TQorGClientes::GuardarRegistro()
//   {
//       TPSBaseRegistros::GuardarRegistro();
//       return GuardarEnTransaccion([this] {
//           ObtenerDatosDesdeFrame();
//           return GuardarCampos() && GuardarTablaEnMemoria(Contactos, "clientes_contactos", true, "");
//       });
//   }

#include "QorCampos.h"
#include "QorEnlaceControles.h"
#include "QorMemTable.h"
#include "QorQuery.h"
#include "QorTokenGuardado.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TQorConnection;
class TQorParametros;

class TPSBaseRegistros : public QObject {
    Q_OBJECT
public:
    TPSBaseRegistros(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TPSBaseRegistros() override;

    bool CargandoRegistro = false;   // set by a manager while it loads, for its own handlers
    bool ComprobarSiExisteRegistroEnTablaEnMemoria = false; // add-only loads of memory tables
    QString STabla;                  // table of the record
    QString SConsulta;               // the SELECT that CargarCamposDesdeConsulta runs
    QVariantMap ValoresConsulta;     // values bound to SConsulta (":name"), when it needs any
    QString SWhereUpdate;            // extra condition of the record's UPDATE
    TQorCampo IId;                   // the id: -1 (or 0) while the record is new
    std::unique_ptr<TQorQuery> QueryTempBase;         // save, delete, checks, memory-table loads
    std::unique_ptr<TQorQuery> QueryCamposCalculados; // for the managers' computed values
    TQorParametros *ParamForm = nullptr;   // borrowed
    TQorConnection *Conexion = nullptr;    // the context's main connection (borrowed), or ConexionPropia
    IQorEnlaceControles *Frame = nullptr;  // controls bound by name; borrowed, may be null
    TLista ListaCampos;              // the field list, IId first; points at the manager's members
    QStringList Errores;             // error texts, each followed by an empty line
    QStringList Mensajes;            // refusals and notices that are not errors

    // A connection of the manager's own (a worker thread's, say): Conexion and
    // the queries move to it, and it goes with the manager.
    std::unique_ptr<TQorConnection> ConexionPropia;
    void AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion);

    // Releases what the manager holds outside itself (its own connection,
    // the screen it was bound to); the manager goes with its owner.
    virtual void Liberar();

    // --- record: field list, load and save ---------------------------------
    // Hooks a manager overrides. Its constructor calls its own DefinirCampos
    // and InicializarValores: the base's constructor calls none of them.

    // Fills ListaCampos, IId first. The base's does nothing.
    virtual void DefinirCampos() {}
    // Every field takes its default (date-times keep theirs) and SWhereUpdate
    // is emptied. A manager's own calls it first, then empties its detail tables.
    virtual void InicializarValores();
    // Loads the record with that id. The base's does nothing; a manager's own
    // calls it first.
    virtual void CargarRegistro(int /*idRegistro*/) {}
    // Empties Errores; a manager's own calls it first.
    virtual bool GuardarRegistro();
    // Deletes the record's row (" AND id = " + id), then VaciarCampos. No log row.
    virtual bool EliminarRegistro();

    // Starts the field list with the id: ListaCampos becomes {&IId} and IId
    // the descriptor of column "id" of STabla (DefinirCampoId in QorCampos.h).
    void DefinirCampoId();
    // Integers 0 (the id too), texts empty, dates today, date-times today at
    // 00:00, Booleans true, floats 0.
    void VaciarCampos();
    // Reads the first row of SConsulta into the fields (calc_ columns are
    // skipped); false, values untouched, when there is no row.
    bool CargarCamposDesdeConsulta();
    // The same for the row of STabla with this id (SConsulta becomes that
    // SELECT; the save's own condition is then the id alone).
    bool CargarCamposPorId(int idRegistro);
    // INSERT when the id is not above 0 (the new id goes into IId, log row
    // "Inserta"), else UPDATE " AND id = <id> " + SWhereUpdate (log row
    // "Modifica"). False, with no log row, when the INSERT gives no id, and
    // when the UPDATE finds no row because the record no longer exists
    // (deleted by another station): then Errores says so and the save's
    // transaction rolls back. A row held back by SWhereUpdate is not an
    // error. A database error (or no connection) raises. Saved: the fields
    // with BGuardar and no calc_ in their name; texts trimmed. A wvString
    // longer than its ITamanyo is refused before anything is written: false,
    // and Errores names each such field (with CortarTextosLargos it is cut).
    bool GuardarCampos();
    // The length check of GuardarCampos alone, for a text a save writes by
    // itself (a document's number and code): true with CortarTextosLargos.
    bool TextosCabenEnSusColumnas();
    // A record whose texts are copies of other records' (a document's
    // customer data) cuts them to its columns instead of refusing the save.
    bool CortarTextosLargos = false;
    // count(id) of the rows of `tabla` whose `columna` equals `valor`, above 0.
    bool ExisteRegistroEnTabla(int valor, const QString &tabla, const QString &columna);
    // Adds the text and an empty line to Errores; with the flag the list is
    // also written to <Rutas.TMP><class name>.txt.
    void InsertarError(const QString &texto, bool guardarEnArchivo = false);
    // Copies the six values of the given list, position by position.
    void CargarListaCampos(const TLista &listaCampos);
    void AsignarFrame(IQorEnlaceControles *frame) { Frame = frame; }

    // --- what other stations stored after the page loaded the record -------
    // A record without an edit lock writes only what its page changed:
    // GuardarCampos updates the fields whose value differs from the one the
    // record was loaded with (CargarCamposDesdeConsulta) or last saved, and
    // GuardarTablaEnMemoria the columns of an "A" row that differ from the
    // ones the row was loaded with (CargarTablaEnMemoriaDesdeConsulta). Inside
    // the save the row is locked and read first: when another station stored
    // another value in a field this page changed too, and not the page's
    // value, the save is refused (false, the sentence in Mensajes naming the
    // fields and saying what to do, nothing written, the page keeps what was
    // typed). An "A" row another station deleted refuses the save when the
    // page changed it, and is left alone when not; an "E" row another
    // station changed refuses it, one already deleted is no matter. What the
    // base did not see loaded (a row added in memory, a record whose id was
    // set by hand) is written whole, as are the rows of a record with this
    // off: a document holds its edit lock while it is edited and writes whole.
    bool GuardarSoloCambios = true;
    // A field the save fills in itself: a copy that follows another field (a
    // description looked up from its id, the number twin of an amount text),
    // or, with no `origen`, a figure the save works out (a total read from
    // the database inside it). It never refuses a save. It is written when
    // its value differs from the stored one and, with an `origen`, only when
    // that field is written by this save or holds in the database what it
    // holds here (a copy never goes in beside another station's id); with
    // none, only when it is not the value loaded.
    void CampoDerivado(const TQorCampo &campo, const TQorCampo *origen);
    // Inside a save, for the current row of `tabla`, stored as row id of
    // `tablaBD` (a detail table whose manager writes its rows itself): the
    // columns of `columnas` (every saved one when empty) this page changed
    // since the row was loaded go to `cambiadas`, in the table's order, and
    // count as written by this save (put back if it fails). When there are
    // any, the row is locked and read first: false, with the refusal in
    // Mensajes, when another station stored another value in one of them; a
    // row no longer there raises. Without the row's loaded values: every one.
    bool ColumnasCambiadasDeFila(TQorMemTable *tabla, const QString &tablaBD, const QStringList &columnas,
                                 QStringList &cambiadas);

    // Runs the steps of a save (header, detail tables, the manager's own
    // statements) as one database transaction: all of it is stored or none
    // of it, and the change is stored once (Cambio, below). A step that returns false or raises rolls everything back; the
    // exception's text becomes an Errores line. On failure the in-memory
    // state is put back: the fields' values, and what the base's steps
    // changed (the ids and states of detail rows) or a manager noted
    // (AnotarDeshacer), so the user can correct and save again. Each
    // statement reads what other stations committed before it. A run the
    // database undid for crossing locks with another station is run again
    // whole, from that same state (EjecutarConReintentos): the steps must
    // change nothing in memory they do not put back, and reread what they
    // need. Inside another such save it joins it. Lock rows must not be
    // written on this connection inside it (the lock manager keeps its own).
    bool GuardarEnTransaccion(const std::function<bool()> &pasos);

    // --- every change stored once (QorTokenGuardado.h) ----------------------
    // The change being edited: GuardarEnTransaccion writes its token last
    // inside the save's transaction. A save whose reply to COMMIT was lost
    // leaves it pending; the next save first looks it up and never commits
    // the change twice (the table's unique key refuses it whatever the path):
    //   - stored: the record is read again as stored (RecargarGuardado) and
    //     the save answers true, told in Mensajes; when the record had been
    //     changed since that save, or cannot be read again, it answers false
    //     (the record shown as stored, or kept pending), told in Errores;
    //   - not stored: it is saved, with the same token;
    //   - not known (the database still out of reach): false, told in Errores.
    // Loading another record forgets the change; loading the same one while
    // its outcome is unknown keeps it.
    TQorTokenGuardado Cambio;
    // What the sentences of the change call the record ("el documento").
    QString NombreRegistro = QStringLiteral("el registro");
    // The last save ended with its change found stored after a lost reply to
    // a COMMIT (its own or an earlier save's): nothing more was written.
    bool HalladoGuardado() const { return hallado_; }
    // The last save's false is a notice (what the user reads of a change
    // whose outcome is unknown, or was stored before the later edits), not
    // a failure of the save.
    bool AvisoDelCambio() const { return avisoCambio_; }
    // Before a save writes anything, when the change is pending: whether
    // its earlier save was stored (see Cambio). Seguir: the save goes on;
    // Guardado: it answers true; Parar: it answers false.
    enum class TCambioPendiente { Seguir, Guardado, Parar };
    TCambioPendiente ResolverCambioPendiente();
    // What the record holds now, the values its controls would give and its
    // detail tables' rows: a save takes it first (a caller that changes the
    // record before its transaction takes it itself, before that), so that a
    // change found stored later knows whether the record was edited since.
    void TomarHuellaCambio();
    // A save that changes the record outside its transaction (and puts it
    // back when it fails) notes, once done, what the record holds with its
    // change pending; the record base notes it for its own steps.
    void AnotarHuellaPendiente();
    // A token another object held for this record's change, whose outcome
    // is unknown (the web service's next call with the same ticket): the
    // next save first finds out whether it was stored.
    void RetomarCambio(const QString &token);

    // --- detail tables in memory -------------------------------------------
    // Every table carries the row state column calc_accion ("I", "A", "E",
    // "C") and, set by its manager, the filter " calc_accion <> 'E' ".

    // Fills blank SAlias entries of the caller's list with SCampo, then gives
    // the table one column per descriptor (required = BGuardar) and opens it.
    void DefinirTablaEnMemoria(TQorMemTable *tabla, TLista2 &columnas);
    // Empties the table (unless ComprobarSiExisteRegistroEnTablaEnMemoria:
    // then rows whose id is held are skipped) and appends every row of the
    // query in state "C", posting each one (the table's handlers run);
    // calc_ columns are not copied. Stands on the row with `idRegistro` when
    // it is above 0 and found, else on the first.
    void CargarTablaEnMemoriaDesdeConsulta(TQorMemTable *tabla, const QString &consulta, int idRegistro,
                                           const QVariantMap &valores = {});
    // Writes the pending rows, erased ones included, with the table's own
    // events off: "I" INSERT (the new id goes into the row), "A" UPDATE
    // " AND id = <id>" [+ " " + extra] (a row that no longer exists fails
    // the save), "E"
    // DELETE with the same condition when the id is above 0, "C" nothing.
    // Saved columns: required and no calc_ in the name. With `marcarGuardados`
    // the written rows become "C". All rows or none: on failure the database
    // and the rows are as before, the message is in Errores and the result false.
    bool GuardarTablaEnMemoria(TQorMemTable *tabla, const QString &tablaBD, bool marcarGuardados,
                               const QString &condicionAdicional);
    // Every visible "I" or "A" row becomes "C"; the current row is kept.
    void MarcarTablaEnMemoriaComoGuardada(TQorMemTable *tabla);
    // The row with that id (the current one for an id not above 0) becomes "E".
    void MarcarRegistroTablaEnMemoriaComoEliminado(TQorMemTable *tabla, int idRegistro);
    // Writes the value into the integer column of every visible row; states untouched.
    void AsignarValorColumna(TQorMemTable *tabla, const QString &columna, int valor);
    // " " + " AND id <> <value of campoId>" for every row not in "E"; empty for an empty table.
    QString IdsRegistroDeTablaEnMemoria(const QString &campoId, TQorMemTable *tabla);
    // " AND <campoSQL>  =  <value>" (or "  <>  ") for every visible row.
    QString GetSQLConDatosDeColumnaDeTabla(TQorMemTable *tabla, const QString &campoTabla,
                                           const QString &campoSQL, bool igual);
    // Empties the destination and copies every row: text, memo, date, integer
    // and float columns without calc_ in the name (not Booleans nor date-times).
    void CopiarTablaEnMemoria(TQorMemTable *origen, TQorMemTable *destino);
    // While a row is being edited: each column takes its descriptor's default (not memos).
    void InicializarValoresDeTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista);
    // Integer, text, date, Boolean and float descriptors take their defaults.
    void InicializarValoresDetalle(TLista2 &lista);

    // --- controls bound by name (nothing without a Frame) -------------------
    void CargarDatosEnFormulario();   // fields -> controls
    void ObtenerDatosDesdeFrame();    // controls -> fields
    // The same before a save's transaction: false, with the reason in
    // Errores, when a control's value does not fit its field.
    bool LeerDatosDesdeFrame();
    // One row -> controls: the row with that id (nothing when absent), the current one for 0 or less.
    void CargarFrameConDatosDeTablaEnMemoria(TQorMemTable *tabla, int idRegistro);
    // Controls -> one row: -1 appends a row ("I"); 0 the current row, above 0
    // the row with that id, which becomes "A" (a row still "I" stays "I").
    void CargarTablaEnMemoriaConDatosDeFrame(TQorMemTable *tabla, int idRegistro);

protected:
    // Inside GuardarEnTransaccion's steps: what puts back a change of the
    // manager's own in memory when the save fails (run last first).
    void AnotarDeshacer(std::function<void()> paso);
    // Reads the record again as stored after its change was found stored
    // (the record with that id: a new one's is the id it was stored with).
    virtual void RecargarGuardado(int id) { CargarRegistro(id); }

private:
    // The values a save would write for what was loaded (or last saved), by
    // column: the record's, for id idCargado_ (0: none), and each detail
    // table's rows by id, as the page holds them and as the database held them.
    struct TValoresFila {
        QHash<QString, QString> Pagina, Base;
    };
    using TFilasCargadas = QHash<int, TValoresFila>;
    QHash<QString, QString> valoresCargados_;
    int idCargado_ = 0;
    QHash<const TQorCampo *, const TQorCampo *> derivados_;
    QHash<const TQorMemTable *, TFilasCargadas> filasCargadas_;
    void AnotarValoresCargados();
    // What the record's UPDATE writes when only the changes go (QueryTempBase's
    // Campos); false, the refusal in Mensajes, when another station changed one too.
    bool PrepararCambios(QStringList &escritos);
    // The columns of the current row the page changed (ColumnasCambiadasDeFila),
    // its loaded values then taken as written.
    bool CambiosDeFila(TQorMemTable *tabla, const QString &tablaBD, const QStringList &columnas, TValoresFila &valores,
                       QStringList &cambiadas);
    // Before an "E" row is deleted: raises the refusal when another station
    // changed it since it was loaded.
    void ComprobarFilaAQuitar(TQorMemTable *tabla, const QString &tablaBD, const TValoresFila &cargada);
    // A save changes the rows' loaded values: put back when it fails. When
    // its outcome is another transaction's to tell, they are forgotten.
    void CambiarFilasCargadas(const TQorMemTable *tabla, bool desenlaceConocido,
                              const std::function<void(TFilasCargadas &)> &cambio);
    bool FilaRetenidaPorCondicion(const QString &tabla, int id, const QString &condicion);
    bool GuardarUnaVezEnTransaccion(const std::function<bool()> &pasos, bool &alConfirmar, std::optional<int> &yaGuardado);
    // After a save's transaction: the change's outcome, and the answer.
    bool TrasGuardarCambio(bool correcto, bool alConfirmar, std::optional<int> yaGuardado);
    // The change found stored (`alConfirmar`: by this save right after its
    // COMMIT): the record read again as stored and the user told; false
    // when the save's answer is false.
    bool CambioHallado(int id, bool alConfirmar);
    // The record read again as stored. False, the change still pending,
    // when it could not be read whole.
    bool LeerGuardado(int id);
    void EmpezarCambio();
    QByteArray HuellaActual();
    // The detail tables whose rows are part of the record's change: those
    // made through DefinirTablaEnMemoria.
    QList<TQorMemTable *> TablasDelCambio() const;
    // A record loaded (CargarCamposDesdeConsulta): another record's forgets
    // the change; the same one's, while its outcome is unknown, keeps it.
    void RegistroCargado();
    void PurgarCambiosAntiguos();
    bool mismoCambio_ = false;      // the pending change was handed over as the same one
    QList<QPointer<TQorMemTable>> tablasDetalle_;
    bool hallado_ = false;
    bool avisoCambio_ = false;
    bool leyendoGuardado_ = false;
    bool huellaTomada_ = false;     // by the caller, for the save under way
    QByteArray huella_;             // taken at the start of the save under way
    QByteArray huellaPendiente_;    // the pending change's (empty: not known)
    int idPendiente_ = -1;          // the record the pending change was saved for
    // Undo steps of the save in progress (GuardarEnTransaccion), last first.
    std::vector<std::function<void()>> *deshacer_ = nullptr;
};
