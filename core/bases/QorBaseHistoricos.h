#pragma once
// TQorBaseHistoricos: the base of every browse list. It owns the list's
// queries, the memory table that holds the rows (Registros), the sort state,
// the paging clause, the totals timer and the link to the frame whose
// controls give the filter values, and coordinates three parts with a job of
// their own: the totals (TQorTotalesHistorico), the column table of the
// printed listing (TQorColumnasImpresoListado) and the user's marks
// (TQorMarcasListado); its own names for their data and operations lead to
// them. A list derives from it, adds a filter set (TFiltrosConsultaBase) and
// a column set (TCamposConsultaBase) and overrides EjecutaConsulta.
//
// How a list is built (see TQorHEmpresa for the plainest one): give its
// settings in one call, Configurar({.STabla = ..., .SOrdenCampos = ...,
// .BRegistrosDesdeConsulta = ..., .AlVencerTimerTotales = ...}); create the
// column and filter sets and hand them to DefinirListado (a list with its own
// steps takes them one by one: define both sets; DefinirTotales(columns);
// DefinirCamposDataSet(columns); VincularCamposConsulta(column set);
// SQL_SELECT_QUERY = GenerarSQLCampos(columns)). Its EjecutaConsulta builds
// " SELECT <SQL_SELECT_QUERY> FROM <STabla> WHERE 1 = 1 " + filters + order
// and hands it with the filters' values to AbrirRegistros.
//
// The list runs headless: the frame is an interface (TQorFrameListado).

#include "QorCamposConsultaBase.h"
#include "QorCamposFiltros.h"
#include "QorColumnasImpresoListado.h"
#include "QorFiltrosConsultaBase.h"
#include "QorMarcasListado.h"
#include "QorTotalesHistorico.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "QorConnection.h"

class TQorConnection;
class TQorFrameListado;
class TQorMemTable;
class TQorParametros;
class TQorQuery;

// The settings of a list (the members of TQorBaseHistoricos with the same
// names), for Configurar: only the ones given are set. (Each starts as
// nullopt, so naming a few in designated initialisers draws no warning.)
struct TQorAjustesHistorico {
    std::optional<QString> STabla = std::nullopt;
    std::optional<QString> STablaLineas = std::nullopt;
    std::optional<QString> SOrdenCampos = std::nullopt;
    std::optional<bool> BOrdenAscendente = std::nullopt;
    std::optional<bool> BCalcularTotales = std::nullopt;
    std::optional<bool> BRegistrosDesdeConsulta = std::nullopt;
    std::optional<bool> BDesactivaTimerTotales = std::nullopt;
    std::optional<bool> BResultadoPaginado = std::nullopt;
    std::optional<int> NumeroRegistrosPorPagina = std::nullopt;
    std::optional<QString> SSufijoTablaSumatorio = std::nullopt;
    std::optional<QString> SNombreTablaTempSQL = std::nullopt;
    std::optional<QString> NombreXMLCamposListado = std::nullopt;
    std::optional<bool> CargarDatosCalculados = std::nullopt;
    std::optional<bool> BCargarRegistros = std::nullopt;
    std::optional<QString> DesPosicionPagina = std::nullopt;
    std::optional<std::function<void()>> AlVencerTimerTotales = std::nullopt;
};

class TQorBaseHistoricos : public QObject {
    Q_OBJECT
public:
    TQorBaseHistoricos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);
    ~TQorBaseHistoricos() override;

    // --- the parts that do a job of their own -------------------------------
    // The totals (descriptors, aggregate SQL, figures). Declared before the
    // names below that reach into it (Totales, SQL_SELECT_Sumatorios...).
    TQorTotalesHistorico TotalesLista;
    // The column table of the printed listing (KMemImpresoListados).
    TQorColumnasImpresoListado ColumnasImpreso;
    // The user's marks of the rows ("Sel."), kept by the row's key through
    // every change of the rows from the database (its column and key columns
    // are set here by a list that names them otherwise).
    TQorMarcasListado MarcasLista;

    // --- settings: what a list sets once, in its constructor ---------------
    // All of them in one call, Configurar({...}), or one by one.
    QString STabla;                       // the list's table
    QString STablaLineas;                 // its lines' table, for document lists
    QString SOrdenCampos = QStringLiteral("id");   // sort column(s); the id is always the last key
    bool BOrdenAscendente = true;
    bool BCalcularTotales = true;
    // The list shows the rows of its query as they came (totals by an
    // aggregate query, record count on <STabla><SSufijoTablaSumatorio>.id);
    // otherwise its rows are worked in memory (totals over the rows, record
    // count from the table).
    bool BRegistrosDesdeConsulta = false;
    bool BDesactivaTimerTotales = false;  // totals at once instead of 300 ms after a change
    bool BResultadoPaginado = false;      // the query brings one page of NumeroRegistrosPorPagina rows
    int NumeroRegistrosPorPagina = 10;
    QString SSufijoTablaSumatorio;        // alias suffix of the table in the totals query
    QString SNombreTablaTempSQL;          // a temporary table the list works on
    QString NombreXMLCamposListado;       // name of the printed listing's column settings
    bool CargarDatosCalculados = false;
    bool BCargarRegistros = false;
    QString DesPosicionPagina;            // name of the frame label that shows the position text
    // What the totals timer does; by default it only stops the timer. An
    // exception it raises stops the timer and becomes a line of Errores.
    std::function<void()> AlVencerTimerTotales;

    // Sets the settings given and leaves the others as they are:
    //   Configurar({.STabla = "empresas", .SOrdenCampos = "nombre", .BRegistrosDesdeConsulta = true});
    // (designated initialisers go in the order of TQorAjustesHistorico).
    void Configurar(const TQorAjustesHistorico &ajustes);

    // --- the program's extra condition --------------------------------------
    QString SQLExterna;                   // condition the program appends to the list's WHERE
    QVariantMap ValoresSQLExterna;        // values of its parameters

    // --- SQL pieces the list builds -----------------------------------------
    QString SQL_SELECT_QUERY;             // the list's SELECT column list
    QString SQL_OrdenCampos;
    QString SConsulta;                    // the last list statement run
    QString SQL_Filtros_Sumatorios;       // filter text of the totals query
    QVariantMap ValoresSQL_Filtros_Sumatorios;   // its parameter values
    QString &SQL_CONSULTA_Sumatorios = TotalesLista.SQL_CONSULTA_Sumatorios;   // totals query up to its WHERE
    QString &SQL_GROUP_BY_Sumatorios = TotalesLista.SQL_GROUP_BY_Sumatorios;
    QString &SQL_SELECT_Sumatorios = TotalesLista.SQL_SELECT_Sumatorios;
    QString SQL_SELECT_Insert;

    // --- state --------------------------------------------------------------
    TQorMemTable *TKMemRegistros = nullptr;
    TQorMemTable *KMemImpresoListados = ColumnasImpreso.Tabla();   // borrowed
    TQorMemTable *Registros = nullptr;    // the rows the list shows
    bool BBloquearConsulta = false;       // while set, the query and the filters do nothing
    QTimer *TimerCargaCamposLinea = nullptr;
    int INumeroDePaginas = 1;
    int IPaginaActual = 1;
    QString STextoPosicionPagina;
    QDateTime FechaHoraUltimaConsulta;
    QVector<int> idsSeleccionados;
    QDate FechaDesde, FechaHasta;
    QDateTime InicioConsulta, InicioCargaTablaEnMemoria;
    qint64 TiempoEjecutarConsulta = 0, TiempoCargarTablaEnMemoria = 0, TiempoConsulta = 0;   // ms
    TListaCamposTotales &DatosCabecera = TotalesLista.DatosCabecera;
    TListaCamposTotales &TotalesAdicionales = TotalesLista.TotalesAdicionales;
    TListaCamposTotales &Totales = TotalesLista.Totales;
    QStringList Errores;
    std::unique_ptr<TQorQuery> QueryTempBase;
    std::unique_ptr<TQorQuery> QueryEmpresasConPermisos;
    std::unique_ptr<TQorQuery> QueryRegistros;
    std::unique_ptr<TQorQuery> QueryActualizaRegistros;
    std::unique_ptr<TQorQuery> QueryRegistrosEliminados;
    std::unique_ptr<TQorQuery> QuerySumatorios;
    TQorParametros *ParamForm = nullptr;
    TQorConnection *Conexion = nullptr;
    TQorConnection *ConexionHilos = nullptr;
    TQorConnection *ConexionHilos2 = nullptr;
    TQorFrameListado *Frame = nullptr;

    // --- operations a list overrides ---------------------------------------
    virtual void EjecutaConsulta(int numeroDePagina) = 0;
    virtual void EjecutaFiltros(bool cargarDatosDesdeFrame);
    virtual QString EliminarRegistro();
    virtual void VerTodos();
    virtual void ActualizaConsulta() {}
    virtual void ActualizarRegistros(bool) {}
    // Brings the row of one saved record up to date and makes it current.
    // By default the whole query runs again and the current row stays; a
    // list that can read that row again overrides it.
    virtual void ActualizarRegistro(int id);
    // seleccionado := 1 (or 0) on every row shown, in memory; the same row
    // stays current. A list without marks does nothing.
    virtual void MarcarTodosLosRegistros(bool) {}
    // The end of an action on the marked rows (delete, payments, conversion):
    // no row stays marked, and the reload that follows marks none.
    void OlvidarMarcas();
    // Stops the totals timer and releases the list's own connection; the
    // list goes with its owner.
    virtual void Liberar();
    // A connection of the list's own: Conexion and the queries move to it,
    // and it goes with the list.
    std::unique_ptr<TQorConnection> ConexionPropia;
    void AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion);

    // --- query, filters and order ------------------------------------------
    // Company restriction: "(<tabla>.ref_empresa = 1) OR (...)"; "1 = 2" with no company.
    QString GenerarSQLEmpresasConPermiso(const QString &tabla, TQorQuery *consulta = nullptr);
    static QString GenerarSQLCampos(const TLista &lista);
    QString GenerarSQLPaginacion(int numeroDePagina);
    void OrdernarRegistros(const QString &campo, TQorOrdenRegistros orden);
    QString ObtenerOrdenCampos() const;
    void PrimeraPagina();
    void AnteriorPagina();
    void SiguientePagina();
    void UltimaPagina();
    static void ObtenerPeriodoUltimoAnyo(QDateTime &fechaDesde, QDateTime &fechaHasta);
    // The same period counted back from the moment given.
    static void PeriodoUltimoAnyoDesde(const QDateTime &ahora, QDateTime &fechaDesde, QDateTime &fechaHasta);
    void ActivarTimerCargaCamposLinea(int intervalo);
    void DetenerTimerCargaCamposLinea();
    void AsignarTextoAComponente(const QString &nombreComponente, const QString &texto);

    // Runs the list query and loads its rows into Registros keeping the
    // current row and the user's marks (computed columns come from
    // Registros->OnCalcFields); then the internal filters and the totals
    // timer (300 ms).
    void AbrirRegistros(const QString &sql, const QVariantMap &valores);
    // Applies the in-memory filter text keeping the current row.
    void AplicarFiltroEnMemoria(const QString &filtro);

    // --- rows in memory ----------------------------------------------------
    // Columns of the memory table after a column list (named SAlias).
    void DefinirCamposDataSet(TQorMemTable *tabla, const TLista &lista);
    static void CrearTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista);
    // The current row of Registros goes into the column set as it moves.
    void VincularCamposConsulta(TCamposConsultaBase *campos);
    // The usual set-up of a list from its two sets: both defined and
    // initialised, the totals, the memory table's columns, the binding of the
    // current row and SQL_SELECT_QUERY.
    void DefinirListado(TCamposConsultaBase *campos, TFiltrosConsultaBase *filtros);
    void VaciarRegistros();

    // --- totals (the work is TotalesLista's) --------------------------------
    void DefinirTotales(const TLista &lista);
    void AnyadirTotalesAdicionales();
    void GenerarSQLSumatorios();
    void InicializarTotales();
    // Over the rows of the memory table.
    void CalcularTotales(TQorMemTable &tabla);
    // By the aggregate query: SQL_CONSULTA_Sumatorios + filters + extra + GROUP BY.
    void CalcularTotales(const QString &sqlFiltros, const QVariantMap &valores, const QString &sqlAdicional);
    // The way the list computes them: by query when BRegistrosDesdeConsulta.
    void RecalcularTotales();
    void AcumularTotalesDesdeConsulta(const TQorQuery &consulta);
    // The same from rows read elsewhere (another thread's query).
    void AcumularTotalesDesdeFilas(const QStringList &nombres, const QVector<QVector<QVariant>> &filas);
    // The whole totals statement: SQL_CONSULTA_Sumatorios + filters + extra + GROUP BY.
    QString SQLTotales(const QString &sqlFiltros, const QString &sqlAdicional) const;
    void CalcularNumeroDePaginas();
    void AgruparTotalesPor(const QStringList &listaAliasAgrupa);
    QString ObtenerValorTotal(const QString &nombreCampoTotal) const;
    // The totals of the rows listed, final. Totals still to come (the timer
    // armed after a change, a statement running on another thread) are
    // computed, or waited for, now; a failure to compute them throws. What
    // prints or exports a list reads its totals here, never from Totales
    // straight away: those may still be the figures of before.
    const TListaCamposTotales &TotalesFinales();
    // True while totals are still to come.
    virtual bool TotalesPendientes() const;
    void AsignarComponenteVisualizadorATotal(const QString &nombreComponente, const QString &nombreCampoTotal);
    void MostrarTotalesEnFrame(TQorFrameListado *frame = nullptr);
    void AsignarPanelNavegador(const QString &sufijoNavegador);

    // --- column table of the printed listing (ColumnasImpreso's) ------------
    void OrdenarTablaImpresoListadosPorCodigo(bool ordenar);
    void CargarImpresoSobreDataSet(const TLista &listaCampos);
    bool ConfigurarImpresoDesdeXML(const TLista &listaCampos, const QString &tipoListado, bool cargaDesdeArchivo);
    void GuardarImpresoSobreXML(const TLista &listaCampos, const QString &tipoListado);
    static void ImpresoListadosBeforePost(TQorMemTable &tabla);

protected:
    // Does now what the totals still to come would do later.
    virtual void CompletarTotales();
    int IdActual() const;
    void SituarEnId(int id);
    // Every change of Registros from the database runs inside: `cambio` sees
    // the rows unfiltered (the caller filters them again afterwards), and
    // the user's marks are read from the rows before it and put back on the
    // rows after it, by each row's key.
    void CambiarFilas(const std::function<void()> &cambio);
    // Merges rows read again into Registros: each row of cambios replaces
    // the row of its id, or is added; the ids of fuera leave. The in-memory
    // filter stays and the row of idActual is current again; the marks stay
    // as the user left them. False when nothing changed. The ids read again
    // are kept in IdsReleidos.
    bool FusionarRegistros(TQorQuery &cambios, const QSet<int> &fuera, int idActual);
    QSet<int> IdsReleidos;

private:
    void FusionarFilas(TQorQuery &cambios, const QSet<int> &fuera, bool hayCambios);
};

// "No query while I set the list up": BBloquearConsulta is on while it lives
// and put back as it was however the block is left.
class TQorConsultaBloqueada {
public:
    explicit TQorConsultaBloqueada(TQorBaseHistoricos *lista) : lista_(lista), antes_(lista->BBloquearConsulta)
    {
        lista_->BBloquearConsulta = true;
    }
    ~TQorConsultaBloqueada() { lista_->BBloquearConsulta = antes_; }
    TQorConsultaBloqueada(const TQorConsultaBloqueada &) = delete;
    TQorConsultaBloqueada &operator=(const TQorConsultaBloqueada &) = delete;

private:
    TQorBaseHistoricos *lista_;
    bool antes_;
};
