/*
 * Base of the list screens. It runs the list query straight into the in-memory row table
 * Registros, with paging, ordering and filtering done in memory, and merges re-read or removed
 * rows without a full reload. Totals are delegated to TotalesLista and usually deferred through
 * TimerCargaCamposLinea. Printed-listing columns are delegated to ColumnasImpreso. DefinirListado
 * must run before any query, because it defines the row columns, the totals and the SELECT list.
 * IdActual and SituarEnId keep the user on the same row across reloads, sorts and filters.
 * AsignarConexionPropia repoints every query whenever the connection changes.
 */
#include "QorBaseHistoricos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>

TQorBaseHistoricos::TQorBaseHistoricos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : QObject(owner), ParamForm(paramForm), Frame(frame)
{
    // All three connection slots start as the parameters' connection. The queries are built on
    // them here and are repointed only by AsignarConexionPropia.
    Conexion = ParamForm ? ParamForm->Conexion : nullptr;
    ConexionHilos = Conexion;
    ConexionHilos2 = Conexion;
    TKMemRegistros = new TQorMemTable(this);
    QueryTempBase = std::make_unique<TQorQuery>(Conexion);
    QuerySumatorios = std::make_unique<TQorQuery>(ConexionHilos2);
    QueryEmpresasConPermisos = std::make_unique<TQorQuery>(ConexionHilos);
    QueryRegistros = std::make_unique<TQorQuery>(Conexion);
    QueryActualizaRegistros = std::make_unique<TQorQuery>(Conexion);
    QueryRegistrosEliminados = std::make_unique<TQorQuery>(Conexion);
    Registros = TKMemRegistros;

    TimerCargaCamposLinea = new QTimer(this);
    // 100 ms is only the default; ActivarTimerCargaCamposLinea replaces it with any nonzero
    // interval, and AbrirRegistros uses 300.
    TimerCargaCamposLinea->setInterval(100);
    // The default action only stops the timer. Nothing here makes the QTimer single-shot, so any
    // action given through Configurar must also stop it, or it runs again on every interval.
    AlVencerTimerTotales = [this] { DetenerTimerCargaCamposLinea(); };
    connect(TimerCargaCamposLinea, &QTimer::timeout, this, [this] {
        // Nobody called this but the event loop: a failure (the totals query
        // on a dropped connection) is kept for the screen instead of escaping.
        try {
            if (AlVencerTimerTotales)
                AlVencerTimerTotales();
            else
                DetenerTimerCargaCamposLinea();
        } catch (const std::exception &error) {
            // The timer is stopped before the error is recorded, so a failing action is not
            // retried on every interval.
            DetenerTimerCargaCamposLinea();
            Errores << QStringLiteral("No se han podido calcular los totales: ") + MensajeDeExcepcion(error);
        }
    });
}

TQorBaseHistoricos::~TQorBaseHistoricos()
{
    if (TimerCargaCamposLinea)
        TimerCargaCamposLinea->stop();
}

void TQorBaseHistoricos::Liberar()
{
    DetenerTimerCargaCamposLinea();
    // AsignarConexionPropia(nullptr) destroys the own connection and points every query back at
    // the parameters' connection, so the object stays usable after Liberar.
    if (ConexionPropia) {
        ConexionPropia->Close();
        AsignarConexionPropia(nullptr);
    }
}

void TQorBaseHistoricos::AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion)
{
    // Passing a connection takes ownership of it; passing null releases the previous one and falls
    // back to ParamForm's connection, or to null without parameters.
    ConexionPropia = std::move(conexion);
    Conexion = ConexionPropia ? ConexionPropia.get() : (ParamForm ? ParamForm->Conexion : nullptr);
    ConexionHilos = Conexion;
    ConexionHilos2 = Conexion;
    // Every query is repointed, so none keeps a pointer to a connection that has just been
    // destroyed.
    for (TQorQuery *q : {QueryTempBase.get(), QueryRegistros.get(), QueryActualizaRegistros.get(),
                         QueryRegistrosEliminados.get()})
        q->Connection = Conexion;
    QuerySumatorios->Connection = ConexionHilos2;
    QueryEmpresasConPermisos->Connection = ConexionHilos;
}

void TQorBaseHistoricos::Configurar(const TQorAjustesHistorico &ajustes)
{
    // Only settings that hold a value are copied; absent ones keep their current values, so
    // Configurar can be called several times with partial settings.
    const auto poner = [](auto &miembro, const auto &valor) {
        if (valor)
            miembro = *valor;
    };
    poner(STabla, ajustes.STabla);
    poner(STablaLineas, ajustes.STablaLineas);
    poner(SOrdenCampos, ajustes.SOrdenCampos);
    poner(BOrdenAscendente, ajustes.BOrdenAscendente);
    poner(BCalcularTotales, ajustes.BCalcularTotales);
    poner(BRegistrosDesdeConsulta, ajustes.BRegistrosDesdeConsulta);
    poner(BDesactivaTimerTotales, ajustes.BDesactivaTimerTotales);
    poner(BResultadoPaginado, ajustes.BResultadoPaginado);
    poner(NumeroRegistrosPorPagina, ajustes.NumeroRegistrosPorPagina);
    poner(SSufijoTablaSumatorio, ajustes.SSufijoTablaSumatorio);
    poner(SNombreTablaTempSQL, ajustes.SNombreTablaTempSQL);
    poner(NombreXMLCamposListado, ajustes.NombreXMLCamposListado);
    poner(CargarDatosCalculados, ajustes.CargarDatosCalculados);
    poner(BCargarRegistros, ajustes.BCargarRegistros);
    poner(DesPosicionPagina, ajustes.DesPosicionPagina);
    poner(AlVencerTimerTotales, ajustes.AlVencerTimerTotales);
}

// These are empty defaults. AbrirRegistros calls EjecutaFiltros, and the page methods call
// EjecutaConsulta.
void TQorBaseHistoricos::EjecutaFiltros(bool) {}

QString TQorBaseHistoricos::EliminarRegistro() { return QString(); }

void TQorBaseHistoricos::VerTodos() {}

// ------------------------------------------------------------- query -----

QString TQorBaseHistoricos::GenerarSQLEmpresasConPermiso(const QString &tabla, TQorQuery *consulta)
{
    // Without an explicit query, the shared QueryEmpresasConPermisos is used, and its previous
    // result is replaced.
    TQorQuery *q = consulta ? consulta : QueryEmpresasConPermisos.get();
    // A superuser gets every company; any other user gets only the companies linked to idUsuario.
    if (ParamForm && ParamForm->SuperUsuario) {
        q->EjecutaOpen(QStringLiteral(" SELECT id FROM empresas ORDER BY nombre "));
    } else {
        q->EjecutaOpen(QStringLiteral(" SELECT empresas.id id       FROM empresas, usuarios_empresas   "
                                      "WHERE usuarios_empresas.ref_usuario = :idusuario    "
                                      "AND empresas.id = usuarios_empresas.ref_empresa   ORDER BY nombre "),
                       {{QStringLiteral("idusuario"), ParamForm ? ParamForm->idUsuario : 0}});
    }
    const QString prefijo = tabla.isEmpty() ? QString() : tabla + QLatin1Char('.');
    QStringList partes;
    for (q->First(); !q->Eof(); q->Next())
        partes << QStringLiteral("(%1ref_empresa = %2)").arg(prefijo).arg(q->FieldByName(QStringLiteral("id")).AsInteger());
    // For tabla "facturas" and companies 3 and 7, the result is "(facturas.ref_empresa = 3) OR
    // (facturas.ref_empresa = 7)". With no company the result is "1 = 2", which no row meets, so
    // the list comes out empty rather than unfiltered.
    return partes.isEmpty() ? QStringLiteral("1 = 2") : partes.join(QStringLiteral(" OR "));
}

QString TQorBaseHistoricos::GenerarSQLCampos(const TLista &lista)
{
    QStringList items;
    for (PQorCampo c : lista) {
        // Computed fields are skipped because they are not columns of the query.
        if (!c || EsCampoCalculado(c->SCampo))
            continue;
        // For example, prefix "SUM(", table "lineas", field "importe", suffix ")" and alias
        // "total" give "SUM(lineas.importe) as total".
        QString item = c->SPrefijo;
        if (!c->STabla.trimmed().isEmpty())
            item += c->STabla + QLatin1Char('.');
        item += c->SCampo + c->SSufijo;
        if (!c->SAlias.isEmpty())
            item += QStringLiteral(" as ") + c->SAlias;
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

QString TQorBaseHistoricos::GenerarSQLPaginacion(int numeroDePagina)
{
    // Without paging the result is empty, so the query gets neither ORDER BY nor limit from here.
    if (!BResultadoPaginado)
        return QString();
    // Pages count from 1; zero and negative page numbers become page 1.
    IPaginaActual = numeroDePagina < 2 ? 1 : numeroDePagina;
    // For example, page 3 with 50 rows per page starts at offset 100.
    const qint64 desde = qint64(IPaginaActual - 1) * NumeroRegistrosPorPagina;
    // The connection's dialect writes the limit clause. Without a connection, the dialect created
    // for an empty name is used.
    const QString limite = Conexion ? Conexion->Dialecto().Paginacion(desde, NumeroRegistrosPorPagina)
                                    : TQorDialecto::Crear(QString())->Paginacion(desde, NumeroRegistrosPorPagina);
    QString orden;
    if (!SOrdenCampos.isEmpty()) {
        // id is appended as the last key, so rows with equal sort values keep the same order from
        // one page to the next.
        QString campos = SOrdenCampos + QStringLiteral(", id");
        const QString separador = BOrdenAscendente ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ");
        // Both "," and ";" separate columns. Ascending "fecha;numero" becomes roughly "fecha ASC,
        // numero ASC, id ASC".
        campos.replace(QLatin1Char(','), separador);
        campos.replace(QLatin1Char(';'), separador);
        campos += BOrdenAscendente ? QStringLiteral(" ASC ") : QStringLiteral(" DESC");
        orden = QStringLiteral(" ORDER BY ") + campos;
    }
    // ORDER BY must come before the limit clause.
    return orden + limite;
}

// Sorts only the rows already in memory; no query runs. A single unknown or computed column
// cancels the whole sort. Names are taken from the table's own columns, so their case matches.
void TQorBaseHistoricos::OrdernarRegistros(const QString &campo, TQorOrdenRegistros orden)
{
    // Only columns of the list's own rows (several separated by ";"), never a computed one.
    if (!Registros)
        return;
    QStringList nombres;
    for (const QString &parte : campo.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString columna = parte.trimmed();
        if (columna.isEmpty())
            continue;
        const int indice = EsCampoCalculado(columna) ? -1 : Registros->IndiceColumna(columna);
        if (indice < 0)
            return;
        nombres << Registros->Columna(indice).Nombre;
    }
    if (nombres.isEmpty())
        return;
    const QString nombre = nombres.join(QStringLiteral("; "));
    bool descendente = false;
    switch (orden) {
    case TQorOrdenRegistros::wvDescendente: descendente = true; break;
    case TQorOrdenRegistros::wvAscendente: descendente = false; break;
    // Auto toggles direction. Asking again for the columns that are already sorted ascending gives
    // descending; anything else gives ascending. So repeated clicks on "fecha" alternate between
    // ascending and descending.
    case TQorOrdenRegistros::wvAuto:
        descendente = nombre.compare(SOrdenCampos, Qt::CaseInsensitive) == 0 && BOrdenAscendente;
        break;
    }
    // The order is stored so that GenerarSQLPaginacion uses it on the next page query.
    BOrdenAscendente = !descendente;
    SOrdenCampos = nombre;
    // ":D" marks a descending key, and every key gets it, including the added id.
    const QString sufijo = descendente ? QStringLiteral(":D") : QString();
    QStringList claves;
    bool conId = false;
    for (const QString &n : std::as_const(nombres)) {
        claves << n + sufijo;
        conId = conId || n.toUpper() == QLatin1String("ID");
    }
    if (!conId)
        claves << QStringLiteral("id") + sufijo;
    // The current id is restored after sorting, so the selection follows the row rather than its
    // position.
    const int id = IdActual();
    TQorControlesDesactivados desactivados(Registros);
    Registros->SetIndexFieldNames(claves.join(QStringLiteral("; ")));
    SituarEnId(id);
}

QString TQorBaseHistoricos::ObtenerOrdenCampos() const { return Registros ? Registros->IndexFieldNames() : QString(); }

void TQorBaseHistoricos::PrimeraPagina()
{
    IPaginaActual = 1;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::AnteriorPagina()
{
    // At the first or last page the bound is kept, but the query still runs again.
    if (IPaginaActual > 1)
        --IPaginaActual;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::SiguientePagina()
{
    if (IPaginaActual < INumeroDePaginas)
        ++IPaginaActual;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::UltimaPagina()
{
    // With INumeroDePaginas at 0 this asks for page 0, which GenerarSQLPaginacion turns into page
    // 1.
    IPaginaActual = INumeroDePaginas;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::ObtenerPeriodoUltimoAnyo(QDateTime &fechaDesde, QDateTime &fechaHasta)
{
    PeriodoUltimoAnyoDesde(QDateTime::currentDateTime(), fechaDesde, fechaHasta);
}

void TQorBaseHistoricos::PeriodoUltimoAnyoDesde(const QDateTime &ahora, QDateTime &fechaDesde, QDateTime &fechaHasta)
{
    // Twelve times back by the length of the month the start falls in.
    fechaDesde = ahora;
    fechaHasta = ahora;
    // Each step goes back by the length of the month the current start date falls in. For example,
    // from 15 March in a non-leap year: 31 days back gives 12 February, then 28 days back gives 15
    // January.
    for (int i = 0; i < 12; ++i)
        fechaDesde = fechaDesde.addDays(-fechaDesde.date().daysInMonth());
}

void TQorBaseHistoricos::ActivarTimerCargaCamposLinea(int intervalo)
{
    // Restarting postpones a pending run instead of adding a second one. An interval of 0 keeps
    // the previous interval.
    TimerCargaCamposLinea->stop();
    if (intervalo != 0)
        TimerCargaCamposLinea->setInterval(intervalo);
    TimerCargaCamposLinea->start();
}

void TQorBaseHistoricos::DetenerTimerCargaCamposLinea() { TimerCargaCamposLinea->stop(); }

void TQorBaseHistoricos::AsignarTextoAComponente(const QString &nombreComponente, const QString &texto)
{
    if (nombreComponente.trimmed().isEmpty() || !Frame)
        return;
    Frame->MostrarTexto(nombreComponente, texto, true);
}

int TQorBaseHistoricos::IdActual() const
{
    // Returns -1 when there is no active row or no id column; SituarEnId treats a negative id as
    // "go to the first row".
    if (!Registros || !Registros->Active() || Registros->IsEmpty() || !Registros->HayCampo(QStringLiteral("id")))
        return -1;
    return Registros->FieldByName(QStringLiteral("id")).AsInteger();
}

void TQorBaseHistoricos::SituarEnId(int id)
{
    if (!Registros || !Registros->Active())
        return;
    // Falls back to the first row when the id is negative, the column is missing, or the row is
    // gone after a reload.
    if (id < 0 || !Registros->HayCampo(QStringLiteral("id")) || !Registros->Locate(QStringLiteral("id"), id))
        Registros->First();
}

void TQorBaseHistoricos::ActualizarRegistro(int)
{
    // The id argument is ignored; the whole query runs again, with -1 as the page.
    EjecutaConsulta(-1);
}

// Applies re-read rows and removed ids to Registros without reloading everything. Returns false,
// without touching the table, when there is nothing to apply. The filter is saved and put back
// afterwards, because CambiarFilas turns filtering off so hidden rows are reached too.
bool TQorBaseHistoricos::FusionarRegistros(TQorQuery &cambios, const QSet<int> &fuera, int idActual)
{
    const bool hayCambios = cambios.Active() && !cambios.IsEmpty();
    if (!hayCambios && fuera.isEmpty())
        return false;
    TQorControlesDesactivados apagados(Registros);
    const QString filtro = Registros->Filter();
    CambiarFilas([&] { FusionarFilas(cambios, fuera, hayCambios); });
    cambios.Close();
    Registros->SetFilter(filtro);
    Registros->SetFiltered(true);
    SituarEnId(idActual);
    return true;
}

void TQorBaseHistoricos::FusionarFilas(TQorQuery &cambios, const QSet<int> &fuera, bool hayCambios)
{
    if (!fuera.isEmpty()) {
        const int columnaId = Registros->IndiceColumna(QStringLiteral("id"));
        // Bookmarks are collected first and the rows deleted afterwards, so deletions do not shift
        // the row numbers still being scanned. SetRecNo is 1-based, hence f + 1.
        QVector<TQorBookmark> marcas;
        for (int f = 0; f < Registros->RecordCount(); ++f)
            if (fuera.contains(TQorValor(Registros->ValorEnFila(f, columnaId)).AsInteger())) {
                Registros->SetRecNo(f + 1);
                marcas.append(Registros->GetBookmark());
            }
        for (const TQorBookmark &marca : std::as_const(marcas))
            if (Registros->GotoBookmark(marca))
                Registros->Delete();
    }
    if (hayCambios) {
        const QStringList nombres = cambios.NombresCampos();
        // Columns are matched by name; query columns that have no column in Registros are skipped.
        QVector<QPair<int, int>> columnas;   // query column -> row column
        for (int i = 0; i < nombres.size(); ++i) {
            const int c = Registros->IndiceColumna(nombres.at(i));
            if (c >= 0)
                columnas.append({i, c});
        }
        const int columnaIdConsulta = nombres.indexOf(QStringLiteral("id"));
        for (cambios.First(); !cambios.Eof(); cambios.Next()) {
            const int id = cambios.Campo(columnaIdConsulta).AsInteger();
            // Every re-read id is recorded in IdsReleidos.
            IdsReleidos.insert(id);
            // A row already present is updated in place; an unknown id is appended as a new row.
            if (Registros->Locate(QStringLiteral("id"), id))
                Registros->Edit();
            else
                Registros->Append();
            for (const auto &par : std::as_const(columnas))
                Registros->Fields(par.second).SetValue(cambios.Campo(par.first).Value());
            Registros->Post();
        }
    }
}

void TQorBaseHistoricos::CambiarFilas(const std::function<void()> &cambio)
{
    // Every change to the row set goes through here. Filtering is turned off so that all rows are
    // reachable, and MarcasLista is read before the change and put back after it. Filtering is
    // left off; callers reapply it.
    TQorControlesDesactivados apagados(Registros);
    Registros->SetFiltered(false);
    MarcasLista.Leer(*Registros);
    cambio();
    MarcasLista.Poner(*Registros);
}

void TQorBaseHistoricos::OlvidarMarcas() { MarcasLista.Olvidar(*Registros); }

void TQorBaseHistoricos::AbrirRegistros(const QString &sql, const QVariantMap &valores)
{
    // BBloquearConsulta suppresses both the query and in-memory filtering.
    if (BBloquearConsulta)
        return;
    const int id = IdActual();
    QElapsedTimer reloj;
    reloj.start();
    InicioConsulta = QDateTime::currentDateTime();
    {
        TQorControlesDesactivados desactivados(Registros);
        if (!Registros->Active())
            Registros->Open();
        // The rows go from the database straight into Registros, read
        // forward: the result is never held a second time.
        TiempoEjecutarConsulta = -1;
        CambiarFilas([&] {
            // The callback runs once the query has executed and before rows are read, which splits
            // the elapsed time into query time and load time.
            Registros->CargarDesdeLectura(*QueryRegistros, sql, valores, false, [&] {
                TiempoEjecutarConsulta = reloj.elapsed();
                InicioCargaTablaEnMemoria = QDateTime::currentDateTime();
            });
        });
        // If the callback never ran, all elapsed time counts as query time and the load time comes
        // out as about zero.
        if (TiempoEjecutarConsulta < 0) {
            TiempoEjecutarConsulta = reloj.elapsed();
            InicioCargaTablaEnMemoria = QDateTime::currentDateTime();
        }
        TiempoCargarTablaEnMemoria = reloj.elapsed() - TiempoEjecutarConsulta;
        // Filters run only when there are rows to filter.
        if (!Registros->IsEmpty())
            EjecutaFiltros(false);
        SituarEnId(id);
    }
    TiempoConsulta = reloj.elapsed();
    FechaHoraUltimaConsulta = QDateTime::currentDateTime();
    // Totals are scheduled 300 ms later instead of at once; BDesactivaTimerTotales instead cancels
    // any pending run.
    if (BCalcularTotales) {
        if (BDesactivaTimerTotales)
            DetenerTimerCargaCamposLinea();
        else
            ActivarTimerCargaCamposLinea(300);
    }
}

void TQorBaseHistoricos::AplicarFiltroEnMemoria(const QString &filtro)
{
    if (BBloquearConsulta || !Registros)
        return;
    const int id = IdActual();
    TQorControlesDesactivados desactivados(Registros);
    // One pass over the rows: a filter replaced while the table is filtered
    // is applied at once. A filter that is not understood leaves every row shown.
    auto sinFiltroAlFallar = qScopeGuard([this] { Registros->SetFiltered(false); });
    Registros->SetFilter(filtro);
    sinFiltroAlFallar.dismiss();
    Registros->SetFiltered(true);
    SituarEnId(id);
}

// ------------------------------------------------------ rows in memory ---

void TQorBaseHistoricos::DefinirCamposDataSet(TQorMemTable *tabla, const TLista &lista)
{
    if (!tabla)
        return;
    TQorControlesDesactivados desactivados(tabla);
    tabla->BorrarColumnas();
    for (PQorCampo c : lista) {
        if (!c)
            continue;
        const QString nombre = c->SAlias.isEmpty() ? c->SCampo : c->SAlias;
        switch (c->TTipoCampo) {
        case TQorTipoCampo::wvInteger:
        case TQorTipoCampo::wvLargeInt: tabla->AnyadirColumna(nombre, TQorTipoCampo::wvInteger); break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvWideString: tabla->AnyadirColumna(nombre, TQorTipoCampo::wvString, c->ITamanyo); break;
        case TQorTipoCampo::wvDate:
        case TQorTipoCampo::wvBoolean:
        case TQorTipoCampo::wvFloat:
        case TQorTipoCampo::wvLongText:
        case TQorTipoCampo::wvDateTime: tabla->AnyadirColumna(nombre, c->TTipoCampo); break;
        case TQorTipoCampo::wvField: break;
        }
    }
    tabla->Open();
}

void TQorBaseHistoricos::CrearTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista)
{
    if (tabla)
        tabla->DefinirColumnas(lista);
}

// Order matters: types and initial values come first, then totals and row columns built from the
// field list, then the row binding, and last the SELECT column list that queries use.
void TQorBaseHistoricos::DefinirListado(TCamposConsultaBase *campos, TFiltrosConsultaBase *filtros)
{
    campos->DefinirTipoCampos();
    campos->InicializaCampos();
    filtros->DefinirTipoCampos();
    filtros->InicializaFiltros();
    DefinirTotales(campos->ListaCampos);
    DefinirCamposDataSet(Registros, campos->ListaCampos);
    VincularCamposConsulta(campos);
    SQL_SELECT_QUERY = GenerarSQLCampos(campos->ListaCampos);
}

void TQorBaseHistoricos::VincularCamposConsulta(TCamposConsultaBase *campos)
{
    if (!campos || !Registros)
        return;
    // Whenever the current row changes, the field objects get that row's values, or their initial
    // values when no row is current. With campos as context, the connection ends when campos is
    // destroyed.
    connect(Registros, &TQorMemTable::FilaActualCambiada, campos, [this, campos] {
        if (Registros->Active() && !Registros->IsEmpty() && Registros->RecNo() > 0)
            campos->CargarCamposConsulta(*Registros);
        else
            campos->InicializaCampos();
    });
}

void TQorBaseHistoricos::VaciarRegistros()
{
    // Removes the rows but keeps the columns.
    if (Registros && Registros->Active())
        Registros->EmptyDataSet();
    QueryRegistros->Close();
}

// -------------------------------------------------------------- totals ---
// The figures are TotalesLista's; the list decides when and how they are
// computed (in memory, or by its aggregate query) and where they are shown.

void TQorBaseHistoricos::DefinirTotales(const TLista &lista)
{
    // The count column is "id" without a table; otherwise it is the table plus suffix, e.g.
    // "facturas" with suffix "_s" gives "facturas_s.id".
    TotalesLista.Definir(lista, BRegistrosDesdeConsulta,
                         STabla.isEmpty() ? QStringLiteral("id") : STabla + SSufijoTablaSumatorio + QStringLiteral(".id"));
}

void TQorBaseHistoricos::AnyadirTotalesAdicionales() { TotalesLista.AnyadirAdicionales(); }

void TQorBaseHistoricos::GenerarSQLSumatorios() { TotalesLista.GenerarSQL(); }

void TQorBaseHistoricos::InicializarTotales()
{
    // Totals start from the current row count, or 0 when the table is not active.
    TotalesLista.Inicializar(Registros && Registros->Active() ? Registros->RecordCount() : 0);
}

void TQorBaseHistoricos::CalcularTotales(TQorMemTable &tabla)
{
    TotalesLista.CalcularSobreFilas(tabla);
    CalcularNumeroDePaginas();
    MostrarTotalesEnFrame(nullptr);
}

void TQorBaseHistoricos::CalcularTotales(const QString &sqlFiltros, const QVariantMap &valores, const QString &sqlAdicional)
{
    InicializarTotales();
    // With no aggregate SELECT defined, no query runs and the initialized totals stand. The query
    // is closed either way.
    if (!SQL_SELECT_Sumatorios.trimmed().isEmpty()) {
        const QString sql = SQLTotales(sqlFiltros, sqlAdicional);
        if (QuerySumatorios->EjecutaOpen(sql, valores) && !QuerySumatorios->IsEmpty())
            AcumularTotalesDesdeConsulta(*QuerySumatorios);
        QuerySumatorios->Close();
    }
    CalcularNumeroDePaginas();
    MostrarTotalesEnFrame(nullptr);
}

void TQorBaseHistoricos::RecalcularTotales()
{
    if (!BCalcularTotales)
        return;
    // Totals come from the aggregate query when the rows come from a query; otherwise they are
    // computed over the rows in memory.
    if (BRegistrosDesdeConsulta)
        CalcularTotales(SQL_Filtros_Sumatorios, ValoresSQL_Filtros_Sumatorios, QString());
    else
        CalcularTotales(*TKMemRegistros);
}

QString TQorBaseHistoricos::SQLTotales(const QString &sqlFiltros, const QString &sqlAdicional) const
{
    return TotalesLista.SQL(sqlFiltros, sqlAdicional);
}

void TQorBaseHistoricos::AcumularTotalesDesdeConsulta(const TQorQuery &consulta)
{
    AcumularTotalesDesdeFilas(consulta.NombresCampos(), consulta.Filas());
}

void TQorBaseHistoricos::AcumularTotalesDesdeFilas(const QStringList &nombres, const QVector<QVector<QVariant>> &filas)
{
    TotalesLista.AcumularDesdeFilas(nombres, filas);
}

void TQorBaseHistoricos::CalcularNumeroDePaginas()
{
    // Pages are counted only when the parameters enable paged lists and the page size is positive.
    if (!ParamForm || !ParamForm->HistoricosPaginados || NumeroRegistrosPorPagina <= 0)
        return;
    const qint64 registros = TotalesLista.NumeroDeRegistros();
    // Rounds up: 101 rows at 50 per page give 3 pages; 0 rows give 0 pages.
    INumeroDePaginas = int(registros / NumeroRegistrosPorPagina + (registros % NumeroRegistrosPorPagina ? 1 : 0));
    // Gives a text such as "2 de 3", shown in the label named by DesPosicionPagina.
    STextoPosicionPagina = FormatearNumero(0, IPaginaActual) + QStringLiteral(" de ") + FormatearNumero(0, INumeroDePaginas);
    if (!DesPosicionPagina.isEmpty() && Frame)
        Frame->MostrarTexto(DesPosicionPagina, STextoPosicionPagina, true);
}

void TQorBaseHistoricos::AgruparTotalesPor(const QStringList &listaAliasAgrupa) { TotalesLista.AgruparPor(listaAliasAgrupa); }

QString TQorBaseHistoricos::ObtenerValorTotal(const QString &nombreCampoTotal) const
{
    return TotalesLista.Valor(nombreCampoTotal);
}

const TListaCamposTotales &TQorBaseHistoricos::TotalesFinales()
{
    // Runs any pending totals at once, so the caller never reads figures from before the last
    // load.
    CompletarTotales();
    return Totales;
}

bool TQorBaseHistoricos::TotalesPendientes() const { return TimerCargaCamposLinea && TimerCargaCamposLinea->isActive(); }

void TQorBaseHistoricos::CompletarTotales()
{
    // With nothing pending, the figures are already final.
    if (!TimerCargaCamposLinea || !TimerCargaCamposLinea->isActive())
        return;
    // The timer's own work, at once (it stops the timer).
    DetenerTimerCargaCamposLinea();
    // Without an action, only the stop takes effect.
    if (AlVencerTimerTotales)
        AlVencerTimerTotales();
}

void TQorBaseHistoricos::AsignarComponenteVisualizadorATotal(const QString &nombreComponente, const QString &nombreCampoTotal)
{
    TotalesLista.AsignarComponente(nombreComponente, nombreCampoTotal);
}

void TQorBaseHistoricos::MostrarTotalesEnFrame(TQorFrameListado *frame)
{
    // A null frame means the object's own Frame; with neither, nothing is shown.
    TQorFrameListado *destino = frame ? frame : Frame;
    if (destino)
        TotalesLista.MostrarEn(*destino);
}

void TQorBaseHistoricos::AsignarPanelNavegador(const QString &sufijoNavegador)
{
    // For example, suffix "2" gives "lbDesPosicionPagina2", the label that CalcularNumeroDePaginas
    // writes to.
    DesPosicionPagina = QStringLiteral("lbDesPosicionPagina") + sufijoNavegador;
}

// ----------------------------------------------- printed listing columns ---

void TQorBaseHistoricos::ImpresoListadosBeforePost(TQorMemTable &tabla) { TQorColumnasImpresoListado::AntesDeGrabar(tabla); }

void TQorBaseHistoricos::OrdenarTablaImpresoListadosPorCodigo(bool ordenar) { ColumnasImpreso.OrdenarPorCodigo(ordenar); }

void TQorBaseHistoricos::CargarImpresoSobreDataSet(const TLista &listaCampos) { ColumnasImpreso.CargarDesdeCampos(listaCampos); }

bool TQorBaseHistoricos::ConfigurarImpresoDesdeXML(const TLista &listaCampos, const QString &tipoListado, bool cargaDesdeArchivo)
{
    // Returns ColumnasImpreso's own result.
    return ColumnasImpreso.ConfigurarDesdeXML(listaCampos, tipoListado, cargaDesdeArchivo);
}

void TQorBaseHistoricos::GuardarImpresoSobreXML(const TLista &listaCampos, const QString &tipoListado)
{
    // The file goes under the parameters' listings path; without parameters, an empty path is
    // passed.
    ColumnasImpreso.GuardarEnXML(listaCampos, tipoListado, ParamForm ? ParamForm->Rutas.Listados : QString());
}
