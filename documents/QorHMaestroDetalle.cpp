/*
 * Lists the document headers of one kind in an in-memory table and runs that list's filtering,
 * refresh, totals, marking, deletion and forced unlock. The constructor defines the columns, the
 * filters, the totals and the printed layout, in that order. A query builds its SQL from the
 * header table, and joins the receipts table only while the receipt-number filter is on. It then
 * loads the rows, in one pass or in parallel parts, and fills each row's text columns from codes
 * read beforehand. Totals run on the calling thread, or in a background worker when one is set,
 * and ActualizaConsulta merges into the loaded rows what changed since the last query.
 */
#include "QorHMaestroDetalle.h"

#include "QorCamposEsquema.h"

#include "QorCargaEnPartes.h"
#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorGestorBloqueos.h"
#include "QorListasDocumentos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"
#include "QorTotalesSegundoPlano.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// More changed documents than this since the last query reload the list.
constexpr int kMaximoCambiosFusionados = 30;

using TM = TQorTipoMaestroDetalle;

// True only when the whole text is a plain SQL identifier: a letter or underscore, then letters,
// digits or underscores. For example "tmp_1" passes and "tmp 1" or "tmp;x" fail, so only names
// like the first are spliced into the DROP TABLE in Liberar.
bool EsIdentificador(const QString &texto)
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return patron.match(texto).hasMatch();
}

// A moment as the database compares it ("yyyy-mm-dd hh:mm:ss").
QDateTime SinMilisegundos(const QDateTime &momento)
{
    // Keeps the date and rebuilds the time from its hour, minute and second, so 10:15:30.750
    // becomes 10:15:30.
    QDateTime r = momento;
    r.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return r;
}

} // namespace

// ============================================================ column set ===

void TCamposConsultaMaestroDetalle::DefinirTipoCampos()
{
    // Cleared first, so a second call rebuilds the list instead of appending every column again.
    ListaCampos.clear();
    // Computed columns take the type and size written in the column table itself, and are still
    // tied to the header table.
    const auto calculada = [this](TQorCampo &c, const char *nombre, TQorTipoCampo tipo, int tamanyo) {
        c.SCampo = QString::fromLatin1(nombre);
        c.STabla = STablaBase;
        c.TTipoCampo = tipo;
        c.ITamanyo = tamanyo;
        ListaCampos.append(&c);
    };
    // Stored columns take their type and size from the schema entry of that column name under
    // "documento", so they follow the database definition.
    const auto guardada = [this](TQorCampo &c, const char *nombre) {
        TipoCampoDeColumna(ColumnaDelEsquema(QStringLiteral("documento"), QString::fromLatin1(nombre)), c.TTipoCampo,
                           c.ITamanyo);
        c.SCampo = QString::fromLatin1(nombre);
        c.STabla = STablaBase;
        ListaCampos.append(&c);
    };
#define QOR_DEFINE_GUARDADA(campo, nombre, ...) guardada(campo, #nombre);
#define QOR_DEFINE_CALCULADA(campo, nombre, tipo, tamanyo, ...) calculada(campo, #nombre, TQorTipoCampo::tipo, tamanyo);
    // Expands the column table: entries of the first two kinds become stored columns, entries of
    // the last two become computed ones.
    QOR_COLUMNAS_MAESTRO_DETALLE(QOR_DEFINE_GUARDADA, QOR_DEFINE_GUARDADA, QOR_DEFINE_CALCULADA, QOR_DEFINE_CALCULADA)
#undef QOR_DEFINE_GUARDADA
#undef QOR_DEFINE_CALCULADA
    IId.SPrefijo = QStringLiteral(" DISTINCT ");
    // The DISTINCT prefix on id (set just above) makes the generated select list start with
    // DISTINCT; id and the selection mark are the row keys.
    IId.BEsKey = true;
    ISeleccionado.BEsKey = true;
    // This description column loses its table, so it is the one column here not qualified by the
    // header table.
    SCalc_Desc_Periodicidad.STabla.clear();
    // Runs once every column has been appended, so it sees the whole list.
    CompletarCampos();
}

// ============================================================ filter set ===

void TFiltrosConsultaMaestroDetalle::DefinirTipoCampos()
{
    // 56 filter groups, each with two empty slots; a group with two filters uses both, for
    // instance the two ends of a range.
    ListaFiltros = TListaFiltros(56, QVector<PQorCampoFiltros>(2, nullptr));
    const QString recibos = STablaBase + QStringLiteral("_recibos");
    const auto filtro = [this](int grupo, TQorCampoFiltros &f, const char *columna, const QString &tabla, const char *control,
                               TQorTipoCampo tipo, TQorTipoFiltro comparacion, bool interno, const char *prefijo,
                               const char *sufijo) {
        f.SCampo = QString::fromLatin1(columna);
        f.STabla = tabla;
        f.SComponente = QString::fromLatin1(control);
        f.TTipoCampo = tipo;
        f.TTipoFiltro = comparacion;
        f.BFiltroInterno = interno;
        f.SPrefijo = QString::fromLatin1(prefijo);
        f.SSufijo = QString::fromLatin1(sufijo);
        // The first filter of a group takes slot 0 and the next takes slot 1; a third one in the
        // same group would replace slot 1.
        auto &entradas = ListaFiltros[grupo];
        entradas[entradas.at(0) ? 1 : 0] = &f;
    };
    // Columns without a table of their own are qualified by the header table
    // all the same: with the receipts table joined, a bare "cobrado" would
    // name a column of both.
#define QOR_TABLA_H STablaBase
#define QOR_TABLA_R recibos
#define QOR_TABLA_ STablaBase
// The table letter is token-pasted: H selects the header table, R the receipts table, and an empty
// letter the header table too.
#define QOR_DEFINE_FILTRO(grupo, f, columna, q, control, tipo, comparacion, interno, prefijo, sufijo, ...) \
    filtro(grupo, f, #columna, QOR_TABLA_##q, control, TQorTipoCampo::tipo, TQorTipoFiltro::comparacion, interno, prefijo, sufijo);
    QOR_FILTROS_MAESTRO_DETALLE(QOR_DEFINE_FILTRO, QOR_DEFINE_FILTRO)
#undef QOR_DEFINE_FILTRO
#undef QOR_TABLA_H
#undef QOR_TABLA_R
#undef QOR_TABLA_
    CompletarFiltros();
}

// ================================================================= list ===

TQorHistoricoMaestroDetalle::TQorHistoricoMaestroDetalle(QObject *owner, TQorParametros *paramForm,
                                                         TQorTipoMaestroDetalle tipo, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame), TMaestroDetalle(tipo)
{
    // All setup happens here, so the list is fully configured before the constructor returns.
    InicializarHistoricoMaestroDetalle();
}

// The members held by unique_ptr are released here.
TQorHistoricoMaestroDetalle::~TQorHistoricoMaestroDetalle() = default;

void TQorHistoricoMaestroDetalle::InicializarHistoricoMaestroDetalle()
{
    // Sort order: recurring invoices by their next date; the rest newest first.
    const bool recurrente = TMaestroDetalle == TM::wvMDFacturaPeriodica;
    // Ordering by code applies only to non-recurring kinds, and only when that form parameter is
    // set; otherwise the list orders by date.
    const bool porCodigo = !recurrente && ParamForm &&
                           ParamForm->GetParametro(QStringLiteral("ordena_historico_ventas__por_codigo"));
    // The kind's header table; an empty name later makes Consultar and EliminarRegistro throw.
    const QString tabla = TablaTipoMaestroDetalle(TMaestroDetalle);
    // Recurring invoices sort ascending so the nearest next date comes first; every other kind
    // sorts descending. When the totals timer fires it recomputes the totals.
    Configurar({.STabla = tabla,
                .STablaLineas = tabla + QStringLiteral("_lineas"),
                .SOrdenCampos = porCodigo ? QStringLiteral("codigo") : QStringLiteral("fecha"),
                .BOrdenAscendente = recurrente,
                .BCalcularTotales = true,
                .BRegistrosDesdeConsulta = true,
                .NombreXMLCamposListado = QStringLiteral("TQorHistoricoMaestroDetalle_") + tabla,
                .CargarDatosCalculados = true,
                .AlVencerTimerTotales = [this] { TimerCargaCamposLineaTimer(); }});
    // The receipts and provisions tables are named after the header table with a suffix, for
    // example "x" gives "x_recibos".
    STablaRecibos = STabla + QStringLiteral("_recibos");
    STablaProvisiones = STabla + QStringLiteral("_provisiones");
    MostrarTiempoConsulta = false;

    // The lock manager works on the header table, with no parent object.
    Bloqueos = std::make_unique<TQorGestorBloqueos>(nullptr, ParamForm, STabla);

    // Both sets are children of this object; Campos must be defined before DefinirCamposDataSet,
    // which builds the table's columns from ListaCampos.
    Campos = new TCamposConsultaMaestroDetalle(this);
    Filtros = new TFiltrosConsultaMaestroDetalle(this);
    Campos->STablaBase = STabla;
    Campos->TMaestroDetalle = TMaestroDetalle;
    Campos->DefinirTipoCampos();
    Campos->InicializaCampos();

    DefinirCamposDataSet(Registros, Campos->ListaCampos);
    // Every row calculation first makes sure the column indices and the periodicity descriptions
    // are ready.
    Registros->OnCalcFields = [this](TQorMemTable &fila) {
        PrepararCalculo();   // a row posted after a load of another kind's rows
        CalcularCamposFila(fila);
    };
    VincularCamposConsulta(Campos);
    // The full select list still carries DISTINCT, for the query that joins receipts.
    SQL_SELECT_QUERY = GenerarSQLCampos(Campos->ListaCampos);
    // Without the receipts joined every header row comes once: no DISTINCT,
    // which would make the database sort every row on all its columns.
    Campos->IId.SPrefijo.clear();
    // The same select list without DISTINCT, built while the prefix is cleared, is kept for
    // queries without the join.
    selectSinDuplicados_ = GenerarSQLCampos(Campos->ListaCampos);
    // Restored, so the column keeps its DISTINCT prefix for any later use of ListaCampos.
    Campos->IId.SPrefijo = QStringLiteral(" DISTINCT ");

    // Matches the starting query, which has no receipts join; CalcularTotalesMaestroDetalle
    // compares against this flag to know when to redefine the totals.
    EjecutaConSubquery = false;
    DefinirTotalesAdicionales();
    DefinirTotales(Campos->ListaCampos);
    // The timer stays stopped until a change asks for totals.
    DetenerTimerCargaCamposLinea();
    // Runs after the totals exist, because it ends by setting which totals get printed.
    DefinirCamposListadoBase();

    Filtros->STablaBase = STabla;
    Filtros->STablaBaseLineas = STablaLineas;
    Filtros->TMaestroDetalle = TMaestroDetalle;
    Filtros->DefinirTipoCampos();
    Filtros->InicializaFiltros();

    // Second query object, used for the parallel count, the mark updates and the send updates.
    QueryTempBase2 = std::make_unique<TQorQuery>(Conexion);
    QDateTime desde, hasta;
    // The first period offered is the one ObtenerPeriodoUltimoAnyo returns; only the dates are
    // kept.
    ObtenerPeriodoUltimoAnyo(desde, hasta);
    FechaDesde = desde.date();
    FechaHasta = hasta.date();
    // No outside condition until a caller sets one.
    SQLExterna.clear();
}

void TQorHistoricoMaestroDetalle::Liberar()
{
    // The temporary table is dropped only when its trimmed name is a plain identifier, because
    // that name is pasted into the SQL text.
    if (!SNombreTablaTempSQL.trimmed().isEmpty() && EsIdentificador(SNombreTablaTempSQL.trimmed()))
        QueryTempBase->EjecutarConsulta(QStringLiteral("DROP TABLE IF EXISTS ") + SNombreTablaTempSQL.trimmed());
    // Locks and the background totals are released before the base class frees the rest.
    Bloqueos.reset();
    if (totalesSegundoPlano_)
        totalesSegundoPlano_->Detener();
    TQorBaseHistoricos::Liberar();
}

void TQorHistoricoMaestroDetalle::PrepararCalculo()
{
    // The order of these names is the index scheme of CalcularCamposFila: 0 exportado and 1 its
    // text, 2 to 4 collection, 5 and 6 periodicity, 7 to 9 due date, 10 and 11 authorization, 12
    // to 14 end.
    static const char *const nombres[] = {
        "exportado", "calc_descripcion_exportado", "cobrado", "fecha_cobro", "calc_fechacobro", "periodicidad",
        "calc_descripcion_situacion", "vencimiento", "fecha_vencimiento", "calc_fechavencimiento", "autorizado",
        "calc_desc_autorizado", "finalizado", "fecha_fin", "calc_fechafin"};
    // The column indices are looked up by name once and then reused for every row.
    if (indicesCalculo_.isEmpty())
        for (const char *n : nombres)
            indicesCalculo_.append(Registros->IndiceColumna(QLatin1String(n)));
    // Only recurring invoices and recurring expenses show periodicity descriptions.
    const bool recurrente = TMaestroDetalle == TM::wvMDFacturaPeriodica || TMaestroDetalle == TM::wvMDGastoPeriodico;
    // CargarConsulta and ActualizaConsulta clear the flag, so the table of descriptions is read
    // once per load.
    if (recurrente && !periodicidadesLeidas_) {
        // One read per load instead of one query per row.
        periodicidades_.clear();
        TQorQuery q(Conexion);
        // If the read fails the map stays empty, and every description comes out blank until the
        // next load, since the flag is still set.
        if (q.EjecutaOpen(QStringLiteral(" SELECT id, descripcion FROM periodicidades ")))
            for (q.First(); !q.Eof(); q.Next())
                periodicidades_.insert(q.FieldByName(QStringLiteral("id")).AsInteger(),
                                       q.FieldByName(QStringLiteral("descripcion")).AsString());
        periodicidadesLeidas_ = true;
    }
}

// Reads only what PrepararCalculo left ready, so that the parts of a load
// may compute their rows in their own threads.
void TQorHistoricoMaestroDetalle::CalcularCamposFila(TQorMemTable &t) const
{
    // c(i) is the field at the i-th cached index, so c(0) is exportado and c(1) its text.
    const auto c = [&](int i) { return t.Fields(indicesCalculo_.at(i)); };
    c(1).SetAsString(TextoExportado(c(0).AsInteger()));
    c(4).SetAsString(TextoCobrado(c(2).AsInteger(), c(3).AsDate()));
    if (TMaestroDetalle == TM::wvMDFacturaPeriodica || TMaestroDetalle == TM::wvMDGastoPeriodico) {
        const int periodicidad = c(5).AsInteger();
        // Zero or negative means no periodicity and gives empty text; an id missing from the map
        // also gives empty text.
        c(6).SetAsString(periodicidad > 0 ? periodicidades_.value(periodicidad) : QString());
    }
    // Each text column is derived from its flag and, where present, its date.
    c(9).SetAsString(TextoVencimiento(c(7).AsInteger(), c(8).AsDate()));
    c(11).SetAsString(TextoAutorizado(c(10).AsInteger()));
    c(14).SetAsString(TextoFinalizado(c(12).AsInteger(), c(13).AsDate()));
}

// ------------------------------------------------------------ the query ---

bool TQorHistoricoMaestroDetalle::FiltroRecibosActivo() const { return Filtros->SNumero_Documento_Recibo.BActivo; }

QString TQorHistoricoMaestroDetalle::GenerarSQLConsulta() const
{
    const bool recibos = FiltroRecibosActivo();
    // DISTINCT is needed only with the join, which repeats a header once per receipt: a document
    // with 3 receipts gives 3 joined rows and 1 listed row.
    QString sql = QStringLiteral(" SELECT ") + (recibos ? SQL_SELECT_QUERY : selectSinDuplicados_) + QStringLiteral(" FROM ") + STabla;
    if (recibos)
        sql += QStringLiteral(" INNER JOIN ") + STablaRecibos + QStringLiteral(" ON ") + STablaRecibos +
               QStringLiteral(".ref_cabecera = ") + STabla + QStringLiteral(".id");
    // WHERE 1 = 1 lets every later condition start with AND.
    return sql + QStringLiteral(" WHERE 1 = 1 ");
}

QString TQorHistoricoMaestroDetalle::CondicionConsulta(bool cargarDesdeFrame, QVariantMap &valores)
{
    // Filter SQL and the outside condition are joined as text; their values travel separately as
    // bound parameters.
    QString condicion = Filtros->GeneraSQLFiltros(Frame, cargarDesdeFrame) + QLatin1Char(' ') + SQLExterna;
    valores = ValoresSQLExterna;
    // Filter values go in after the outside ones, so a filter value replaces an outside value that
    // has the same name.
    valores.insert(Filtros->ValoresSQL());
    // Without a company filter the rows are limited to the companies the user may see.
    if (!Filtros->IRef_Empresa.BActivo)
        condicion += QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(STabla) + QLatin1Char(')');
    return condicion;
}

void TQorHistoricoMaestroDetalle::CargarConsulta(const QString &sql, const QVariantMap &valores)
{
    QElapsedTimer reloj;
    reloj.start();
    InicioConsulta = QDateTime::currentDateTime();
    // The descriptions are read again before any row of this load is computed.
    periodicidadesLeidas_ = false;
    PrepararCalculo();
    CambiarFilas([&] {
        // Sorted while empty, so that the rows are ordered once, as they load.
        Registros->EmptyDataSet();
        // Measured right after emptying, so this figure is the time spent releasing the rows held
        // before.
        TiempoCargarTablaEnMemoria = reloj.elapsed();   // freeing the rows held
        OrdernarRegistros(SOrdenCampos,
                          BOrdenAscendente ? TQorOrdenRegistros::wvAscendente : TQorOrdenRegistros::wvDescendente);
        InicioCargaTablaEnMemoria = QDateTime::currentDateTime();
        // One part loads straight through the query; more parts go to CargarEnPartes.
        const int partes = PartesDeCarga();
        if (partes <= 1) {
            // The rows go straight from the database into the table.
            Registros->CargarDesdeLectura(*QueryRegistros, sql, valores, true);
        } else {
            // Parallel parts compute each row with CalcularCamposFila alone, which only reads what
            // PrepararCalculo set up.
            CargarEnPartes(*Registros, *Conexion, sql, valores, STabla, partes,
                           [this](TQorMemTable &fila) { CalcularCamposFila(fila); });
        }
    });
    // The query time leaves out the time spent emptying the table.
    TiempoEjecutarConsulta = reloj.elapsed() - TiempoCargarTablaEnMemoria;
}

int TQorHistoricoMaestroDetalle::PartesDeCarga()
{
    // Other connections do not see what this one has not committed.
    // A database file of this machine reads no faster in parts; a server does.
    if (FilasCargaEnParalelo <= 0 || !Conexion || Conexion->InTransaction() || Conexion->Dialecto().BaseIncrustada())
        return 1;
    // At most 4 threads: 8 cores give 4, 2 give 2, and 1 core falls back to a single load.
    const int hilos = std::min(4, QThread::idealThreadCount());
    if (hilos < 2)
        return 1;
    // Counts every row of the header table, not only the filtered ones; a failed count means a
    // single load.
    if (!QueryTempBase2->EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM ") + STabla))
        return 1;
    const int filas = QueryTempBase2->FieldByName(QStringLiteral("n")).AsInteger();
    QueryTempBase2->Close();
    // For example, with FilasCargaEnParalelo at 10000 and 4 threads, 25000 rows load in 4 parts
    // and 9000 rows in 1.
    return filas >= FilasCargaEnParalelo ? hilos : 1;
}

// A query started from outside reads the filter controls of the frame.
void TQorHistoricoMaestroDetalle::EjecutaConsulta(int numeroDePagina) { Consultar(true, numeroDePagina); }

void TQorHistoricoMaestroDetalle::Consultar(bool cargarDesdeFrame, int numeroDePagina)
{
    // A blocked list ignores the request and keeps its current rows.
    if (BBloquearConsulta)
        return;
    if (STabla.isEmpty())
        throw EQorExcepcion(QStringLiteral("Este tipo de documento no tiene una lista de documentos"));
    QElapsedTimer reloj;
    reloj.start();
    // The current document is remembered so the cursor can return to it after the reload.
    const int id = IdActual();
    // The server's moment, without milliseconds, is stored before the query runs;
    // ActualizaConsulta reads changes from this point on.
    FechaHoraUltimaConsulta = SinMilisegundos(ParamForm ? ParamForm->GetFechaHoraServer() : QDateTime::currentDateTime());
    QVariantMap valores;
    QString condicion = CondicionConsulta(cargarDesdeFrame, valores);
    // Paging follows every condition, so it applies to rows that are already filtered.
    condicion += GenerarSQLPaginacion(numeroDePagina);
    CargarConsulta(GenerarSQLConsulta() + condicion, valores);
    // From now on ActualizaConsulta merges changes instead of running a full query.
    consultaAbierta_ = true;
    // With rows, the in-memory filters run and those also recompute the totals; an empty result
    // only asks for the totals.
    if (!Registros->IsEmpty())
        EjecutaFiltros(false);
    else if (BCalcularTotales)
        RecalcularTotalesTrasCambio();
    SituarEnId(id);
    dsRegistrosDataChange();
    TiempoConsulta = reloj.elapsed();
}

void TQorHistoricoMaestroDetalle::EjecutaFiltros(bool cargarDatosDesdeFormulario)
{
    if (BBloquearConsulta)
        return;
    // Only the internal filters are applied here, to the loaded rows, without going back to the
    // database.
    AplicarFiltroEnMemoria(Filtros->GeneraFiltrosInternos(Frame, cargarDatosDesdeFormulario));
    if (BCalcularTotales)
        RecalcularTotalesTrasCambio();
}

void TQorHistoricoMaestroDetalle::RecalcularTotalesTrasCambio()
{
    // With the timer off the totals are computed at once; otherwise TimerCargaCamposLineaTimer
    // computes them after 300 ms.
    if (BDesactivaTimerTotales)
        CalcularTotalesMaestroDetalle();
    else
        ActivarTimerCargaCamposLinea(300);
}

void TQorHistoricoMaestroDetalle::dsRegistrosDataChange()
{
    // The current row's values are copied into Campos; with no usable row the fields go back to
    // their initial values.
    EjecutaCamposCalculados = true;
    if (Registros->Active() && !Registros->IsEmpty() && Registros->RecNo() > 0)
        Campos->CargarCamposConsulta(*Registros);
    else
        Campos->InicializaCampos();
}

void TQorHistoricoMaestroDetalle::VerTodos()
{
    // Clears the outside condition and every filter except the company one, then queries with the
    // values already held.
    SQLExterna.clear();
    ValoresSQLExterna.clear();
    ReiniciarFiltrosSalvoEmpresa(*Filtros, Filtros->IRef_Empresa, Frame);
    // The frame's controls were just cleared: the values held are the ones
    // that count (a company chosen in a combo box stays).
    Consultar(false, -1);
}

// --------------------------------------------------------------- marking ---

void TQorHistoricoMaestroDetalle::MarcarTodosLosRegistros(bool seleccionados)
{
    // Nothing to mark when the table is closed or empty.
    if (!Registros->Active() || Registros->IsEmpty())
        return;
    const int id = IdActual();
    // Marks every row, then puts the cursor back on the document it was on.
    MarcarTodasLasFilas(*Registros, seleccionados);
    SituarEnId(id);
    dsRegistrosDataChange();
}

void TQorHistoricoMaestroDetalle::MarcarComoSeleccionada(const QString &campoSeleccion)
{
    const int id = IdActual();
    // A negative id means there is no current row.
    if (id < 0)
        return;
    const QString campo = campoSeleccion.trimmed();
    // Only the selection mark may be toggled: any other integer column of
    // the header (sent, exported, a reference) has rules of its own.
    if (campo != QLatin1String("seleccionado") || !Registros->HayCampo(campo))
        throw EQorExcepcion(QStringLiteral("La columna «%1» no se puede marcar en la lista de documentos").arg(campoSeleccion));
    // Toggles the mark: 0 becomes 1, and any other value becomes 0.
    const int nuevo = Registros->FieldByName(campo).AsInteger() == 0 ? 1 : 0;
    QueryTempBase2->Campos.Vaciar();
    QueryTempBase2->Campos.AddInteger(campo, nuevo);
    // The database is written first; if the update throws, the in-memory row keeps its old mark.
    QueryTempBase2->EjecutaUpdate(STabla, QStringLiteral(" AND id = :id"), {{QStringLiteral("id"), id}});
    Registros->Edit();
    Registros->FieldByName(campo).SetAsInteger(nuevo);
    Registros->Post();
    SituarEnId(id);
    dsRegistrosDataChange();
}

QString TQorHistoricoMaestroDetalle::MarcarComoEnviadas(bool enviada, const QDate &fechaEnvio)
{
    QStringList mensajes;
    bool enviadas = false;
    {
        // Display controls stay detached while the rows are scanned.
        TQorControlesDesactivados apagados(Registros);
        QVector<int> ids;
        const int columnaId = Registros->IndiceColumna(QStringLiteral("id"));
        const int columnaSel = Registros->IndiceColumna(QStringLiteral("seleccionado"));
        const int filas = Registros->RecordCount();
        // Rows are read by position, so the scan never moves the cursor.
        for (int f = 0; f < filas; ++f)
            if (TQorValor(Registros->ValorEnFila(f, columnaSel)).AsInteger() == 1)
                ids.append(TQorValor(Registros->ValorEnFila(f, columnaId)).AsInteger());
        // With nothing selected no transaction starts, and the message is returned after the
        // requery.
        if (ids.isEmpty()) {
            mensajes << QStringLiteral("No tiene facturas seleccionadas");
        } else {
            // In id order, as every writer locks the rows of one table
            // (QorOrdenBloqueos.h), not in the list's.
            std::sort(ids.begin(), ids.end());
            TQorTransaccion transaccion(Conexion);
            // The updates run only inside a transaction that really started.
            transaccion.ExigirIniciada();
            for (int id : std::as_const(ids)) {
                QueryTempBase2->Campos.Vaciar();
                QueryTempBase2->Campos.AddInteger(QStringLiteral("enviado"), enviada ? 1 : 0);
                QueryTempBase2->Campos.AddDate(QStringLiteral("fecha_envio"), fechaEnvio);
                // Each selected document gets the same sent flag and the same send date.
                QueryTempBase2->EjecutaUpdate(STabla, QStringLiteral(" AND id = :id"), {{QStringLiteral("id"), id}});
            }
            // A commit that fails stored nothing: the user must not read success.
            if (!transaccion.Confirmar())
                mensajes << Conexion->MensajeConfirmacionFallida(
                    QStringLiteral("No se han podido confirmar los cambios en la base de datos: "
                                   "las facturas no se han marcado"));
            else
                enviadas = true;
        }
    }
    // Marked as sent, the selection is spent; what failed keeps it for another try.
    if (enviadas)
        OlvidarMarcas();
    if (Filtros->IEnviado.BActivo && Registros->Active())
        Registros->First();
    // The list is queried again in every case, whether the send succeeded or not.
    EjecutaConsulta(-1);
    QString texto;
    // Messages are joined one per line; an empty result means success.
    for (const QString &m : std::as_const(mensajes))
        texto += m + QLatin1Char('\n');
    return texto;
}

QString TQorHistoricoMaestroDetalle::VisualizarJustificante()
{
    const QString ruta = Campos->SRutaJustificante.SValor;
    // A blank path counts as none and gives an empty result; only a named file that does not exist
    // gives the error code.
    if (!ruta.trimmed().isEmpty() && !QFileInfo::exists(ruta))
        return QStringLiteral("Err_JustificanteNoExiste");
    return QString();
}

// ---------------------------------------------------------------- totals ---

void TQorHistoricoMaestroDetalle::DefinirTotalesAdicionales()
{
    // Cleared first, so redefining the totals does not duplicate them.
    TotalesAdicionales.clear();
    // Every extra total is a floating-point sum of one column, shown in the control it names.
    const auto total = [this](const char *columna, const char *control) {
        TQorCampoTotal t;
        t.SCampo = t.SAlias = QString::fromLatin1(columna);
        t.TTipoCampo = TQorTipoCampo::wvFloat;
        t.TTipoCalculo = TQorTipoCalculo::wvSumatorio;
        t.SComponente = QString::fromLatin1(control);
        TotalesAdicionales.append(t);
    };
    switch (TMaestroDetalle) {
    case TM::wvMDPresupuesto:
    case TM::wvMDAlbaranVenta:
    case TM::wvMDFacturaVenta:
    case TM::wvMDFacturaPeriodica:
    case TM::wvMDFacturaCompra:
    case TM::wvMDMovimientoAlmacenes:
        // A movement's value is its base amount: the list's footer shows
        // the sum of the very column it lists ("Valor Movimiento").
        total("importe_bruto_dec", TMaestroDetalle == TM::wvMDMovimientoAlmacenes ? "edTotalImporteNeto" : "edTotalImporteBruto");
        total("importe_bruto0_dec", "edTotalImporteBruto0");
        total("importe_bruto1_dec", "edTotalImporteBruto1");
        total("importe_bruto2_dec", "edTotalImporteBruto2");
        total("importe_bruto3_dec", "edTotalImporteBruto3");
        total("importe_iva_dec", "edTotalImporteIVA");
        total("importe_iva0_dec", "edTotalImporteIVA0");
        total("importe_iva1_dec", "edTotalImporteIVA1");
        total("importe_iva2_dec", "edTotalImporteIVA2");
        total("importe_iva3_dec", "edTotalImporteIVA3");
        total("importe_retencion_dec", "edTotalImpRetencion");
        total("importe_neto_dec", TMaestroDetalle == TM::wvMDMovimientoAlmacenes ? "" : "edTotalImporteNeto");
        total("importe_cobrado_dec", "edTotalImporte_Cobrado");
        total("importe_coste_dec", "edTotalImporte_Coste");
        total("importe_beneficio_dec", "edTotalImporte_Beneficio");
        break;
    case TM::wvMDParteTrabajo:
        total("importe_bruto_dec", "edTotalImporte_Bruto");
        total("importe_exportado_dec", "edTotalImporte_Exportado");
        total("importe_coste_dec", "edTotalImporte_Coste");
        total("importe_beneficio_dec", "edTotalImporte_Beneficio");
        total("importe_pendiente_exportar_dec", "edTotalImportePendiente");
        break;
    case TM::wvMDAlbaranCompra:
    case TM::wvMDGastoPeriodico:
        total("importe_neto_dec", "edTotalImporteNeto");
        total("importe_cobrado_dec", "edTotalImpCobrado");
        break;
    // Orders and unknown kinds have no extra totals.
    case TM::wvMDPedido:
    case TM::wvMDUnkn:
        break;
    }
}

void TQorHistoricoMaestroDetalle::CalcularTotalesMaestroDetalle()
{
    // Nothing to total while blocked or for a kind without a table.
    if (BBloquearConsulta || STabla.isEmpty())
        return;
    // The marks live only in the loaded rows: summed by the database, the
    // marked rows an action is working on would read as none. The footer
    // keeps the whole list's totals until the list is read again.
    if (Filtros->FiltrarPorSeleccionado())
        return;
    // Every active filter, the internal ones too: the totals describe every
    // document the filters select, not only the rows loaded.
    SQL_Filtros_Sumatorios = Filtros->GeneraSQLDeTodosLosFiltros(Frame, true) + QLatin1Char(' ') + SQLExterna;
    ValoresSQL_Filtros_Sumatorios = ValoresSQLExterna;
    ValoresSQL_Filtros_Sumatorios.insert(Filtros->ValoresSQL());
    if (!Filtros->IRef_Empresa.BActivo)
        SQL_Filtros_Sumatorios += QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(STabla, QuerySumatorios.get()) +
                                  QLatin1Char(')');

    QString cierre;
    const bool recibos = FiltroRecibosActivo();
    // With receipts, the closing parenthesis ends the EXISTS subquery that the filters are
    // appended inside.
    if (recibos) {
        SSufijoTablaSumatorio = QStringLiteral("_sum");
        cierre = QStringLiteral(")");
    } else {
        SSufijoTablaSumatorio.clear();
    }
    // The totals are rebuilt only when the receipts mode changes; the flag then records the new
    // mode so later calls skip this.
    if (recibos != EjecutaConSubquery) {
        // The record count names the header table by the alias of this form.
        DefinirTotales(Campos->ListaCampos);
        ReaplicarTotalesListado();
        EjecutaConSubquery = recibos;
    }
    if (EjecutaConSubquery) {
        const QString suma = STabla + QStringLiteral("_sum");
        // The outer header is aliased with the _sum suffix and the filters apply to the inner
        // joined header. The outer table is read once per document, so a document counts once
        // however many receipts match.
        SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral(" FROM ") + STabla + QLatin1Char(' ') + suma +
                                  QStringLiteral(" WHERE EXISTS ( SELECT 1 FROM ") + STabla + QStringLiteral(" INNER JOIN ") +
                                  STablaRecibos + QStringLiteral(" ON ") + STablaRecibos + QStringLiteral(".ref_cabecera = ") +
                                  STabla + QStringLiteral(".id WHERE ") + suma + QStringLiteral(".id = ") + STabla +
                                  QStringLiteral(".id");
    } else {
        // Without receipts the filters go straight after WHERE 1 = 1 on the header table.
        SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral(" FROM ") + STabla + QStringLiteral(" WHERE 1 = 1");
    }
    // The background worker is used only when one exists, no transaction is open and there is a
    // totals select list.
    if (totalesSegundoPlano_ && Conexion && !Conexion->InTransaction() && !SQL_SELECT_Sumatorios.trimmed().isEmpty()) {
        // The filters, values and closing text are kept so RecibirTotales can fall back to
        // computing them here.
        totalesFiltros_ = SQL_Filtros_Sumatorios;
        totalesValores_ = ValoresSQL_Filtros_Sumatorios;
        totalesCierre_ = cierre;
        totalesSegundoPlano_->Pedir(Conexion, SQLTotales(SQL_Filtros_Sumatorios, cierre), ValoresSQL_Filtros_Sumatorios);
        return;
    }
    // The totals are computed on this thread.
    TQorBaseHistoricos::CalcularTotales(SQL_Filtros_Sumatorios, ValoresSQL_Filtros_Sumatorios, cierre);
}

void TQorHistoricoMaestroDetalle::SetTotalesEnSegundoPlano(bool enSegundoPlano)
{
    // Turning background totals off destroys the worker.
    if (!enSegundoPlano) {
        totalesSegundoPlano_.reset();
        return;
    }
    // The worker is created once; its callback hands over the last saved filters.
    if (!totalesSegundoPlano_)
        totalesSegundoPlano_ = std::make_unique<TQorTotalesSegundoPlano>(
            [this](const TQorResultadoTotales &r) { RecibirTotales(r, totalesFiltros_, totalesValores_, totalesCierre_); });
}

void TQorHistoricoMaestroDetalle::RecibirTotales(const TQorResultadoTotales &resultado, const QString &sqlFiltros,
                                                 const QVariantMap &valores, const QString &cierre)
{
    try {
        // A failed background run is redone on this thread with the same filters.
        if (!resultado.Error.isEmpty()) {
            // The thread could not (a busy database file, a lost server): here, as usual.
            TQorBaseHistoricos::CalcularTotales(sqlFiltros, valores, cierre);
            return;
        }
        // The footer is rebuilt from the worker's rows: reset, accumulate, count pages, then show.
        InicializarTotales();
        AcumularTotalesDesdeFilas(resultado.Nombres, resultado.Filas);
        CalcularNumeroDePaginas();
        MostrarTotalesEnFrame(nullptr);
    } catch (const std::exception &e) {
        Errores << MensajeDeExcepcion(e);
    }
}

bool TQorHistoricoMaestroDetalle::TotalesPendientes() const
{
    // Pending while the base class has work or the worker is busy.
    return TQorBaseHistoricos::TotalesPendientes() || (totalesSegundoPlano_ && totalesSegundoPlano_->Ocupado());
}

void TQorHistoricoMaestroDetalle::CompletarTotales()
{
    // Waits for the base class's totals first, then for the worker.
    TQorBaseHistoricos::CompletarTotales();
    if (totalesSegundoPlano_)
        totalesSegundoPlano_->Esperar();
}

void TQorHistoricoMaestroDetalle::TimerCargaCamposLineaTimer()
{
    // The timer is stopped first, so each firing computes the totals once.
    DetenerTimerCargaCamposLinea();
    if (BCalcularTotales)
        CalcularTotalesMaestroDetalle();
}

// ------------------------------------------------------- printed listing ---

namespace {

// One row of the built-in print layout.
struct ColumnaListado {
    const char *columna;
    // Print position per kind: quotes, delivery notes, invoices, recurring
    // invoices, expense invoices, recurring expenses, stock movements (0: not printed).
    int posicion[7];
    TQorAlineado alineado;
    double ancho;
    bool fijo;
};

// Maps the kind to its column in posicion; other kinds get -1, and then no column is printed.
int IndiceTipoListado(TM tipo)
{
    switch (tipo) {
    case TM::wvMDPresupuesto: return 0;
    case TM::wvMDAlbaranVenta: return 1;
    case TM::wvMDFacturaVenta: return 2;
    case TM::wvMDFacturaPeriodica: return 3;
    case TM::wvMDFacturaCompra: return 4;
    case TM::wvMDGastoPeriodico: return 5;
    case TM::wvMDMovimientoAlmacenes: return 6;
    default: return -1;
    }
}

} // namespace

void TQorHistoricoMaestroDetalle::DefinirCamposListadoBase()
{
    // A layout saved in XML replaces the built-in table.
    if (ConfigurarImpresoDesdeXML(Campos->ListaCampos, NombreXMLCamposListado, true))
        return;
    using A = TQorAlineado;
    // For example, "fecha" prints in column 2 for recurring invoices and in column 1 for the other
    // kinds listed.
    static const ColumnaListado columnas[] = {
        {"calc_descripcion_situacion", {0, 0, 0, 1, 0, 1, 0}, A::wvIzquierda, 30, true},
        {"fecha", {1, 1, 1, 2, 1, 2, 1}, A::wvCentro, 25, true},
        {"calc_fechavencimiento", {0, 0, 0, 3, 0, 3, 0}, A::wvCentro, 30, true},
        {"codigo", {2, 2, 2, 4, 2, 4, 2}, A::wvIzquierda, 25, true},
        {"cliente_nombre", {3, 3, 3, 5, 0, 0, 0}, A::wvIzquierda, 40, false},
        {"proveedor_nombre", {0, 0, 0, 0, 3, 5, 0}, A::wvIzquierda, 40, false},
        {"descripcion_almacen_origen", {0, 0, 0, 0, 0, 0, 3}, A::wvIzquierda, 40, false},
        {"descripcion_almacen_destino", {0, 0, 0, 0, 0, 0, 4}, A::wvIzquierda, 40, false},
        {"importe_bruto", {4, 4, 4, 6, 4, 6, 5}, A::wvDerecha, 25, true},
        {"importe_iva", {5, 5, 5, 7, 5, 7, 6}, A::wvDerecha, 20, true},
        {"importe_neto", {6, 6, 6, 8, 6, 8, 7}, A::wvDerecha, 25, true},
        {"calc_desc_autorizado", {7, 0, 0, 0, 0, 0, 0}, A::wvCentro, 25, true},
        {"calc_fechafin", {8, 0, 0, 0, 0, 0, 0}, A::wvCentro, 25, true},
        {"calc_fechacobro", {0, 7, 7, 0, 7, 0, 0}, A::wvCentro, 25, true},
        {"calc_descripcion_exportado", {9, 8, 0, 0, 0, 0, 0}, A::wvCentro, 25, true},
    };
    const int indice = IndiceTipoListado(TMaestroDetalle);
    const QString impuesto = ParamForm ? ParamForm->Impuesto : QString();
    const bool recurrente = TMaestroDetalle == TM::wvMDFacturaPeriodica || TMaestroDetalle == TM::wvMDGastoPeriodico;
    // Every column starts out not printed; only table entries with a nonzero position turn on.
    for (PQorCampo c : std::as_const(Campos->ListaCampos)) {
        c->BImprimir = false;
        if (indice < 0)
            continue;
        for (const ColumnaListado &l : columnas) {
            // Entries are matched by column name, and a position of 0 skips the column for this
            // kind.
            if (c->SCampo != QLatin1String(l.columna) || l.posicion[indice] == 0)
                continue;
            c->BImprimir = true;
            c->IColumna = l.posicion[indice];
            c->IAnchoCol = l.ancho;
            c->BAnchoFijo = l.fijo;
            c->TAlineado = l.alineado;
            const QString nombre = c->SCampo;
            if (nombre == QLatin1String("calc_descripcion_situacion"))
                c->SDescCol = QStringLiteral("Periodicidad");
            else if (nombre == QLatin1String("fecha")) {
                c->SDescCol = TMaestroDetalle == TM::wvMDFacturaPeriodica ? QStringLiteral("Prox. Fac.")
                              : TMaestroDetalle == TM::wvMDGastoPeriodico ? QStringLiteral("Prox. Gasto")
                                                                          : QStringLiteral("Fecha");
                // Recurring kinds get a wider date column, 30 instead of 25.
                if (recurrente)
                    c->IAnchoCol = 30;
            } else if (nombre == QLatin1String("calc_fechavencimiento"))
                c->SDescCol = QStringLiteral("Vencimiento");
            else if (nombre == QLatin1String("codigo"))
                c->SDescCol = QStringLiteral("Número");
            else if (nombre == QLatin1String("cliente_nombre"))
                c->SDescCol = QStringLiteral("Cliente");
            else if (nombre == QLatin1String("proveedor_nombre"))
                c->SDescCol = QStringLiteral("Proveedor");
            else if (nombre == QLatin1String("descripcion_almacen_origen"))
                c->SDescCol = QStringLiteral("Origen");
            else if (nombre == QLatin1String("descripcion_almacen_destino"))
                c->SDescCol = QStringLiteral("Destino");
            else if (nombre == QLatin1String("importe_bruto"))
                c->SDescCol = QStringLiteral("Importe Base");
            else if (nombre == QLatin1String("importe_iva")) {
                // Delivery notes, sales invoices and expense invoices use "Importe " before the
                // tax name; the others use "Imp. ".
                const bool largo = TMaestroDetalle == TM::wvMDAlbaranVenta || TMaestroDetalle == TM::wvMDFacturaVenta ||
                                   TMaestroDetalle == TM::wvMDFacturaCompra;
                c->SDescCol = (largo ? QStringLiteral("Importe ") : QStringLiteral("Imp. ")) + impuesto;
            } else if (nombre == QLatin1String("importe_neto"))
                c->SDescCol = QStringLiteral("Importe Neto");
            else if (nombre == QLatin1String("calc_desc_autorizado"))
                c->SDescCol = QStringLiteral("Autorizado");
            else if (nombre == QLatin1String("calc_fechafin"))
                c->SDescCol = QStringLiteral("Finalizado");
            else if (nombre == QLatin1String("calc_fechacobro")) {
                // Expense invoices call this column Pagado; delivery notes also right-align it.
                c->SDescCol = TMaestroDetalle == TM::wvMDFacturaCompra ? QStringLiteral("Pagado") : QStringLiteral("Cobrado");
                if (TMaestroDetalle == TM::wvMDAlbaranVenta)
                    c->TAlineado = A::wvDerecha;
            } else if (nombre == QLatin1String("calc_descripcion_exportado"))
                c->SDescCol = QStringLiteral("Exportado");
        }
    }
    // The footer layout is applied again after the columns change.
    ReaplicarTotalesListado();
}

void TQorHistoricoMaestroDetalle::ReaplicarTotalesListado()
{
    // Configures every total with the given alias: its cell, its title, an optional euro suffix
    // and right alignment.
    const auto imprimir = [this](const char *alias, int celda, const char *titulo, bool euro) {
        for (TQorCampoTotal &t : Totales) {
            if (t.SAlias != QLatin1String(alias))
                continue;
            t.IColumna = celda;
            t.SDescCol = QString::fromUtf8(titulo);
            t.SValorSufijo = euro ? QStringLiteral(" €") : QString();
            t.TAlineado = TQorAlineado::wvDerecha;
            t.BImprimir = true;
        }
    };
    // Every total starts out not printed, and each kind then turns on its own.
    for (TQorCampoTotal &t : Totales)
        t.BImprimir = false;
    switch (TMaestroDetalle) {
    case TM::wvMDPresupuesto:
    case TM::wvMDAlbaranVenta:
    case TM::wvMDFacturaPeriodica:
        imprimir("importe_neto_dec", 1, "Total Importe", true);
        break;
    case TM::wvMDFacturaVenta:
        imprimir("importe_neto_dec", 1, "Total Importe", true);
        imprimir("importe_cobrado_dec", 2, "Total Cobrado", true);
        break;
    case TM::wvMDParteTrabajo:
        imprimir("importe_bruto_dec", 1, "Total Importe", true);
        imprimir("importe_exportado_dec", 2, "Total Exportado", false);
        break;
    case TM::wvMDAlbaranCompra:
    case TM::wvMDFacturaCompra:
    case TM::wvMDGastoPeriodico:
        imprimir("importe_neto_dec", 1, "Total Importe", true);
        imprimir("importe_cobrado_dec", 2, "Total Cobrado", false);
        break;
    default:
        break;
    }
}

// --------------------------------------------------------------- refresh ---

void TQorHistoricoMaestroDetalle::ActualizaConsulta()
{
    if (BBloquearConsulta)
        return;
    QElapsedTimer reloj;
    reloj.start();
    // Before any query, a refresh is a full query.
    if (!consultaAbierta_) {
        EjecutaConsulta(-1);
        return;
    }
    const int id = IdActual();
    // Both moments come from the database server's clock: the last query's
    // and now. Changed rows are read from the minute of the last query on
    // (a row changed in that minute is read again and merged, never doubled);
    // deletions from its second on.
    const QDateTime desde = FechaHoraUltimaConsulta;
    FechaHoraUltimaConsulta = SinMilisegundos(ParamForm ? ParamForm->GetFechaHoraServer() : QDateTime::currentDateTime());
    QDateTime desdeMinuto = desde;
    // For example, a last query at 10:15:42 reads changed rows from 10:15:00 and deletions from
    // 10:15:42.
    desdeMinuto.setTime(QTime(desde.time().hour(), desde.time().minute()));

    QVariantMap valores;
    QString condicion;
    {
        // The state filter is switched off while the condition is built, and the scope guard
        // restores it even if building throws.
        const bool estadoActivo = std::exchange(Filtros->IEstado.BActivo, false);
        const auto restaurar = qScopeGuard([this, estadoActivo] { Filtros->IEstado.BActivo = estadoActivo; });
        condicion = CondicionConsulta(false, valores);
    }
    // Only headers changed since the minute of the last query are read.
    condicion += QStringLiteral(" AND ") + STabla + QStringLiteral(".fecha_actualizacion >= :qor_desde_actualizacion ");
    valores.insert(QStringLiteral("qor_desde_actualizacion"), desdeMinuto);

    // COUNT(DISTINCT id) keeps the receipts join from counting a document once per receipt.
    QString cuenta = QStringLiteral("SELECT COUNT(DISTINCT ") + STabla + QStringLiteral(".id) numero_registros FROM ") + STabla;
    if (FiltroRecibosActivo())
        cuenta += QStringLiteral(" INNER JOIN ") + STablaRecibos + QStringLiteral(" ON ") + STablaRecibos +
                  QStringLiteral(".ref_cabecera = ") + STabla + QStringLiteral(".id");
    cuenta += QStringLiteral(" WHERE 1 = 1 ") + condicion;
    QueryRegistrosEliminados->EjecutaOpen(cuenta, valores);
    const int cambiados = QueryRegistrosEliminados->FieldByName(QStringLiteral("numero_registros")).AsInteger();
    // With 31 changed documents the list reloads; with 30 or fewer they are merged.
    if (cambiados > kMaximoCambiosFusionados) {
        EjecutaConsulta(-1);
        return;
    }

    QSet<int> eliminados;
    // Deleted ids come from the log, from the exact second of the last query on.
    QueryRegistrosEliminados->EjecutaOpen(QStringLiteral(" SELECT id_registro as id FROM logs WHERE tabla = :tabla "
                                                         "AND accion = 'Elimina' AND fecha_actualizacion >= :desde "),
                                          {{QStringLiteral("tabla"), STabla}, {QStringLiteral("desde"), desde}});
    for (QueryRegistrosEliminados->First(); !QueryRegistrosEliminados->Eof(); QueryRegistrosEliminados->Next())
        eliminados.insert(QueryRegistrosEliminados->FieldByName(QStringLiteral("id")).AsInteger());
    QueryRegistrosEliminados->Close();

    TiempoEjecutarConsulta = reloj.elapsed();
    // With no changes the query is closed, so the merge applies only the deletions.
    if (cambiados > 0) {
        // A changed row may name a periodicity made (or renamed) since the
        // last load: the descriptions are read again for the merged rows.
        periodicidadesLeidas_ = false;
        QueryActualizaRegistros->EjecutaOpen(GenerarSQLConsulta() + condicion, valores);
    } else
        QueryActualizaRegistros->Close();
    // The timings, fields and totals are refreshed only when the merge reports a change.
    if (FusionarRegistros(*QueryActualizaRegistros, eliminados, id)) {
        TiempoCargarTablaEnMemoria = reloj.elapsed() - TiempoEjecutarConsulta;
        dsRegistrosDataChange();
        RecalcularTotalesTrasCambio();
    }
    TiempoConsulta = reloj.elapsed();
}

void TQorHistoricoMaestroDetalle::ActualizarRegistro(int id)
{
    // The list stands on the saved document only when it was read again
    // now: an edit page left without saving may hand back an id of another
    // table (the customer it chose).
    IdsReleidos.clear();
    ActualizaConsulta();
    if (!IdsReleidos.contains(id))
        return;
    SituarEnId(id);
    dsRegistrosDataChange();
}

// -------------------------------------------------------------- deletion ---

QString TQorHistoricoMaestroDetalle::EliminarRegistro(bool recargarListado)
{
    const int id = IdActual();
    // A valid id and a positioned record are both required.
    if (id < 0 || Registros->RecNo() < 1)
        return QStringLiteral("Debe de seleccionar un registro");
    if (STabla.isEmpty())
        throw EQorExcepcion(QStringLiteral("Este tipo de documento no tiene una lista de documentos"));
    // Deletion is delegated, with the company taken from the row.
    TQorEliminacionMaestroDetalle eliminacion(Conexion, ParamForm, TMaestroDetalle);
    const QString resultado = eliminacion.Eliminar(id, Registros->FieldByName(QStringLiteral("ref_empresa")).AsInteger());
    // The list reloads only after a deletion with no error message, and only when the caller asks
    // for it.
    if (resultado.isEmpty() && recargarListado) {
        EjecutaConsulta(-1);
        EjecutaFiltros(false);
    }
    return resultado;
}

// ---------------------------------------------------------- forced unlock ---

QString TQorHistoricoMaestroDetalle::ComprobarDesbloqueo(QString *usuario)
{
    const int id = IdActual();
    if (id < 0 || Registros->RecNo() < 1)
        return QStringLiteral("Debe de seleccionar un registro");
    // An administrator: the built-in super user or whoever may manage the
    // users and their permissions.
    if (!ParamForm || (!ParamForm->SuperUsuario && !ParamForm->TienePermiso(QStringLiteral("FGUsuarios"))))
        return QStringLiteral("No dispone de permisos para desbloquear registros: solo un administrador puede "
                              "desbloquear un registro que tiene abierto otro usuario");
    Bloqueos->AsignarTabla(STabla);
    // The table and the row's company are set on the manager before the lock is looked up.
    Bloqueos->IRef_Empresa = Registros->FieldByName(QStringLiteral("ref_empresa")).AsInteger();
    // An invalid moment means there is no lock on the record.
    if (!Bloqueos->ObtenerFechaHoraBloqueo(id).isValid())
        return QStringLiteral("El registro no está bloqueado");
    // The holder's name is looked up only when the caller asks for it.
    if (usuario) {
        Bloqueos->Bloqueado(id, false);
        *usuario = Bloqueos->SUsuarioBloqueo;
    }
    return {};
}

QString TQorHistoricoMaestroDetalle::ForzarDesbloqueo()
{
    // The same checks as ComprobarDesbloqueo run first; any refusal is returned as it is.
    const QString rechazo = ComprobarDesbloqueo();
    if (!rechazo.isEmpty())
        return rechazo;
    // Without a row of its own the manager deletes every row of the record.
    Bloqueos->IdRegistroCola = -1;
    // A false result is reported as a lost connection.
    if (!Bloqueos->Desbloquear(IdActual()))
        return QStringLiteral("No se ha podido desbloquear el registro: sin conexión con la base de datos");
    return {};
}
