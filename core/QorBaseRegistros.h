#pragma once
// Base of every record manager (customers, articles, documents, catalogues,
// e-mails...): one record of one table held as a list of field descriptors,
// loaded from one row of a query and saved with one generated INSERT or
// UPDATE plus its change-log row; its detail rows kept in in-memory tables
// whose column calc_accion says what each row needs on save ("I" insert,
// "A" update, "E" delete, "C" nothing); and the exchange of values with the
// controls of the manager's screen, bound by name.
//
// How a manager is built on it (the base has no virtual operations: a
// manager declares its own operation of the same name and calls the base's):
//
//   TQorGClientes::TQorGClientes(QObject *owner, TQorParametros *p, IQorEnlaceControles *frame)
//       : TPSBaseRegistros(owner, p, frame)
//   {
//       STabla = "clientes";
//       DefinirCampos();          // IId first, then one TQorCampo member per column
//       InicializarValores();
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

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class TQorConnection;
class TQorParametros;
class TQorQuery;

class TPSBaseRegistros : public QObject {
    Q_OBJECT
public:
    TPSBaseRegistros(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TPSBaseRegistros() override;

    bool CargandoRegistro = false;   // set by a manager while it loads, for its own handlers
    bool LiberarConexion = false;    // the destructor also frees Conexion
    bool ComprobarSiExisteRegistroEnTablaEnMemoria = false; // add-only loads of memory tables
    QString STabla;                  // table of the record
    QString SConsulta;               // the SELECT that CargarCamposDesdeConsulta runs
    QVariantMap ValoresConsulta;     // values bound to SConsulta (":name"), when it needs any
    QString SWhereUpdate;            // extra condition of the record's UPDATE
    TQorCampo IId;                   // the id: -1 (or 0) while the record is new
    std::unique_ptr<TQorQuery> QueryTempBase;         // save, delete, checks, memory-table loads
    std::unique_ptr<TQorQuery> QueryCamposCalculados; // for the managers' computed values
    TQorParametros *ParamForm = nullptr;   // borrowed
    TQorConnection *Conexion = nullptr;    // the context's main connection; borrowed
    IQorEnlaceControles *Frame = nullptr;  // controls bound by name; borrowed, may be null
    TLista ListaCampos;              // the field list, IId first; points at the manager's members
    QStringList Errores;             // error texts, each followed by an empty line
    QStringList Mensajes;            // refusals and notices that are not errors

    // Frees the object (what it owns goes with it).
    void Liberar();

    // --- record: field list, load and save ---------------------------------
    void DefinirCampos() {}
    void CargarRegistro(int /*idRegistro*/) {}
    bool GuardarRegistro();
    bool EliminarRegistro();
    void InicializarValores();
    void VaciarCampos();
    bool CargarCamposDesdeConsulta();
    bool GuardarCampos();
    bool ExisteRegistroEnTabla(int valor, const QString &tabla, const QString &columna);
    void InsertarError(const QString &texto, bool guardarEnArchivo = false);
    void CargarListaCampos(const TLista &listaCampos);
    void AsignarFrame(IQorEnlaceControles *frame) { Frame = frame; }

    // Runs the steps of a save (header, detail tables, the manager's own
    // statements) as one database transaction: all of it is stored or none
    // of it. An exception becomes an Errores line; on failure the in-memory
    // state the steps changed (the new id of the record, the ids and states
    // of detail rows) is put back, so the user can correct and save again.
    // Inside another such save it joins it.
    bool GuardarEnTransaccion(const std::function<bool()> &pasos);

    // --- detail tables in memory -------------------------------------------
    void DefinirTablaEnMemoria(TQorMemTable *tabla, TLista2 &columnas);
    void CargarTablaEnMemoriaDesdeConsulta(TQorMemTable *tabla, const QString &consulta, int idRegistro,
                                           const QVariantMap &valores = {});
    bool GuardarTablaEnMemoria(TQorMemTable *tabla, const QString &tablaBD, bool marcarGuardados,
                               const QString &condicionAdicional);
    void MarcarTablaEnMemoriaComoGuardada(TQorMemTable *tabla);
    void MarcarRegistroTablaEnMemoriaComoEliminado(TQorMemTable *tabla, int idRegistro);
    void AsignarValorColumna(TQorMemTable *tabla, const QString &columna, int valor);
    QString IdsRegistroDeTablaEnMemoria(const QString &campoId, TQorMemTable *tabla);
    QString GetSQLConDatosDeColumnaDeTabla(TQorMemTable *tabla, const QString &campoTabla,
                                           const QString &campoSQL, bool igual);
    void CopiarTablaEnMemoria(TQorMemTable *origen, TQorMemTable *destino);
    void InicializarValoresDeTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista);
    void InicializarValoresDetalle(TLista2 &lista);

    // --- controls bound by name ----------------------------------------------
    void CargarDatosEnFormulario();
    void ObtenerDatosDesdeFrame();
    void CargarFrameConDatosDeTablaEnMemoria(TQorMemTable *tabla, int idRegistro);
    void CargarTablaEnMemoriaConDatosDeFrame(TQorMemTable *tabla, int idRegistro);

    static QString ColumnaAccion() { return QStringLiteral("calc_accion"); }

private:
    // Undo steps of the save in progress (GuardarEnTransaccion), last first.
    std::vector<std::function<void()>> *deshacer_ = nullptr;
    void AnotarDeshacer(std::function<void()> paso);
};
