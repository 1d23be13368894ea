#pragma once
// TQorBaseHistoricos: the base of every browse list. It owns the list's
// queries, the memory table that holds the rows (Registros), the sort state,
// the paging clause, the totals and their timer, the column table of the
// printed listing and the link to the frame whose controls give the filter
// values. A list derives from it, adds a filter set (TFiltrosConsultaBase) and
// a column set (TCamposConsultaBase) and overrides EjecutaConsulta.
//
// How a list is built (see TQorHEmpresa for the plainest one): set STabla,
// SOrdenCampos, BCalcularTotales and BRegistrosDesdeConsulta; create and
// define the column and filter sets; DefinirTotales(columns);
// DefinirCamposDataSet(columns); VincularCamposConsulta(column set);
// SQL_SELECT_QUERY = GenerarSQLCampos(columns). Its EjecutaConsulta builds
// " SELECT <SQL_SELECT_QUERY> FROM <STabla> WHERE 1 = 1 " + filters + order
// and hands it with the filters' values to AbrirRegistros.
//
// The list runs headless: the frame is an interface (TQorFrameListado).

#include "QorCamposConsultaBase.h"
#include "QorCamposFiltros.h"
#include "QorFiltrosConsultaBase.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "QorConnection.h"

class TQorConnection;
class TQorFrameListado;
class TQorMemTable;
class TQorParametros;
class TQorQuery;

class TQorBaseHistoricos : public QObject {
    Q_OBJECT
public:
    TQorBaseHistoricos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);
    ~TQorBaseHistoricos() override;

    // --- SQL pieces of the list and its totals -----------------------------
    QString SQL_Filtros_Sumatorios;       // filter text of the totals query
    QVariantMap ValoresSQL_Filtros_Sumatorios;   // its parameter values
    QString SQL_CONSULTA_Sumatorios;      // totals query up to its WHERE
    QString SQL_GROUP_BY_Sumatorios;
    QString SQL_SELECT_Sumatorios;
    QString SQL_SELECT_Insert;
    QString SQL_SELECT_QUERY;             // the list's SELECT column list
    QString SNombreTablaTempSQL;
    QString SOrdenCampos = QStringLiteral("id");
    QString SQL_OrdenCampos;
    QString SConsulta;
    QString SSufijoTablaSumatorio;
    QString STabla;
    QString STablaLineas;
    QString STextoPosicionPagina;
    QString DesPosicionPagina;            // name of the frame label that shows the position text
    bool BResultadoPaginado = false;
    bool BCargarRegistros = false;
    bool BDesactivaTimerTotales = false;
    bool BCalcularTotales = true;
    // The list shows the rows of its query as they came (totals by an
    // aggregate query, record count on <STabla>.id); otherwise its rows are
    // worked in memory (totals over the rows, record count from the table).
    bool BRegistrosDesdeConsulta = false;
    QDateTime FechaHoraUltimaConsulta;
    QVector<int> idsSeleccionados;
    QDateTime InicioConsulta, InicioCargaTablaEnMemoria;

    TQorMemTable *TKMemRegistros = nullptr;
    TQorMemTable *KMemImpresoListados = nullptr;
    TQorMemTable *Registros = nullptr;    // the rows the list shows
    bool BOrdenAscendente = true;
    bool BBloquearConsulta = false;
    QTimer *TimerCargaCamposLinea = nullptr;
    // What the totals timer does; by default it only stops the timer. An
    // exception it raises stops the timer and becomes a line of Errores.
    std::function<void()> AlVencerTimerTotales;
    int INumeroDePaginas = 1;
    int IPaginaActual = 1;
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
    QStringList Errores;
    TListaCamposTotales DatosCabecera, TotalesAdicionales, Totales;
    QDate FechaDesde, FechaHasta;
    qint64 TiempoEjecutarConsulta = 0, TiempoCargarTablaEnMemoria = 0, TiempoConsulta = 0;   // ms
    int NumeroRegistrosPorPagina = 10;
    QString NombreXMLCamposListado;
    QString SQLExterna;                   // condition the program appends to the list's WHERE
    QVariantMap ValoresSQLExterna;        // values of its parameters
    bool CargarDatosCalculados = false;

    // --- operations a list overrides ---------------------------------------
    virtual void EjecutaConsulta(int numeroDePagina) = 0;
    virtual void EjecutaFiltros(bool cargarDatosDesdeFrame);
    virtual QString EliminarRegistro();
    virtual void VerTodos();
    virtual void ActualizaConsulta() {}
    virtual void ActualizarRegistros(bool) {}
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
    // current row (computed columns come from Registros->OnCalcFields); then
    // the internal filters and the totals timer (300 ms).
    void AbrirRegistros(const QString &sql, const QVariantMap &valores);
    // Applies the in-memory filter text keeping the current row.
    void AplicarFiltroEnMemoria(const QString &filtro);

    // --- rows in memory ----------------------------------------------------
    // Columns of the memory table after a column list (named SAlias).
    void DefinirCamposDataSet(TQorMemTable *tabla, const TLista &lista);
    static void CrearTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista);
    // The current row of Registros goes into the column set as it moves.
    void VincularCamposConsulta(TCamposConsultaBase *campos);
    void VaciarRegistros();

    // --- totals ------------------------------------------------------------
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
    void CalcularNumeroDePaginas();
    void AgruparTotalesPor(const QStringList &listaAliasAgrupa);
    QString ObtenerValorTotal(const QString &nombreCampoTotal) const;
    void AsignarComponenteVisualizadorATotal(const QString &nombreComponente, const QString &nombreCampoTotal);
    void MostrarTotalesEnFrame(TQorFrameListado *frame = nullptr);
    void AsignarPanelNavegador(const QString &sufijoNavegador);

    // --- column table of the printed listing ------------------------------
    void OrdenarTablaImpresoListadosPorCodigo(bool ordenar);
    void CargarImpresoSobreDataSet(const TLista &listaCampos);
    bool ConfigurarImpresoDesdeXML(const TLista &listaCampos, const QString &tipoListado, bool cargaDesdeArchivo);
    void GuardarImpresoSobreXML(const TLista &listaCampos, const QString &tipoListado);
    static void ImpresoListadosBeforePost(TQorMemTable &tabla);

protected:
    void CrearTablaImpresoListados();
    int IdActual() const;
    void SituarEnId(int id);
};
