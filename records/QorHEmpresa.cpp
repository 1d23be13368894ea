/*
 * Lists table empresas with a record-count total and refuses to delete a company that is still
 * referenced. Unlike the customer and supplier lists, it builds its own SELECT, totals SQL and
 * in-memory filtering on top of TQorBaseHistoricos, and every filter is marked interno.
 * EjecutaConsulta composes the query, refreshes the totals SQL and opens the rows. EjecutaFiltros
 * filters the loaded rows and starts the totals timer, whose callback, set in the constructor,
 * recalculates. Deleting counts ref_empresa in the listed tables and goes ahead only when all the
 * counts are zero.
 */
#include "QorHEmpresa.h"

#include "QorDescriptoresListado.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorQuery.h"
#include "QorTipoMaestroDetalle.h"

#include <QStringList>
#include <utility>

namespace {

const QString kTabla = QStringLiteral("empresas");

void Filtro(TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo, TQorTipoFiltro comparacion)
{
    // Every company filter passes interno as true, whatever its comparison.
    DefinirFiltroListado(f, campo, kTabla, tipo, comparacion, true);
}

void Columna(TQorCampo &c, const char *campo, TQorTipoCampo tipo, int tamanyo = 0, const char *titulo = nullptr,
             int posicion = 0, double ancho = 0)
{
    DefinirColumnaListado(c, campo, kTabla, tipo, tamanyo, titulo, posicion, ancho);
}

// The tables whose rows belong to a company (ref_empresa), with the words for them in a message.
QVector<std::pair<QString, QString>> TablasQueUsanEmpresa()
{
    // Every entry with a table name counts, whatever its Parte. Its message word is the table name
    // with underscores turned to spaces, so "albaranes_gastos" reads "albaranes gastos".
    QVector<std::pair<QString, QString>> tablas;
    for (const auto &tipo : TablaTiposMaestroDetalle) {
        const QString tabla = QString::fromLatin1(tipo.Tabla);
        if (!tabla.isEmpty())
            tablas.append({tabla, QString(tabla).replace(QLatin1Char('_'), QLatin1Char(' '))});
    }
    // Two more tables are appended after the document tables, each with its own words.
    tablas.append({QStringLiteral("tpv_cajas"), QStringLiteral("cajas T.P.V.")});
    tablas.append({QStringLiteral("cajas_diarias"), QStringLiteral("cajas diarias")});
    return tablas;
}

} // namespace

void TFiltrosConsultaEmpresa::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    using F = TQorTipoFiltro;
    Filtro(inactivo, "inactivo", T::wvInteger, F::wvIgual);
    Filtro(nombre, "nombre", T::wvString, F::wvLike);
    Filtro(dni, "dni", T::wvString, F::wvLike);
    Filtro(direccion, "direccion", T::wvString, F::wvLike);
    Filtro(poblacion, "poblacion", T::wvString, F::wvLike);
    Filtro(provincia, "provincia", T::wvString, F::wvLike);
    Filtro(cp, "cp", T::wvString, F::wvLike);
    Filtro(web, "web", T::wvString, F::wvLike);
    Filtro(email, "email", T::wvString, F::wvLike);
    Filtro(telefono, "telefono", T::wvString, F::wvLike);
    // Cleared first, so repeated calls do not duplicate the filters; the list keeps the order
    // written.
    ListaFiltros.clear();
    for (TQorCampoFiltros *f : {&inactivo, &nombre, &dni, &direccion, &poblacion, &provincia, &cp, &web, &email, &telefono})
        ListaFiltros.append({f});
    CompletarFiltros();
}

void TCamposConsultaEmpresa::DefinirTipoCampos()
{
    // Text sizes are those of table empresas: the rows in memory never cut a stored value.
    using T = TQorTipoCampo;
    Columna(id, "id", T::wvInteger);
    Columna(inactivo, "inactivo", T::wvInteger);
    Columna(nombre, "nombre", T::wvString, 100, "Nombre", 2, 30);
    Columna(dni, "dni", T::wvString, 20, "N.I.F.", 1, 10);
    Columna(direccion, "direccion", T::wvString, 200, "Dirección", 3, 40);
    Columna(poblacion, "poblacion", T::wvString, 200, "Población", 4, 30);
    Columna(provincia, "provincia", T::wvString, 200, "Provincia", 6, 20);
    Columna(cp, "cp", T::wvString, 5, "C.P.", 5, 5);
    Columna(web, "web", T::wvString, 150);
    Columna(email, "email", T::wvString, 150);
    Columna(telefono, "telefono", T::wvString, 20);
    ListaCampos = {&id, &inactivo, &nombre, &dni, &direccion, &poblacion, &provincia, &cp, &web, &email, &telefono};
    CompletarCampos();
}

TQorHEmpresa::TQorHEmpresa(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    // Turns totals on. The timer callback stops the timer, then recalculates the totals from the
    // SQL left by the last PrepararTotales.
    Configurar({.STabla = kTabla,
                .SOrdenCampos = QStringLiteral("nombre"),
                .BCalcularTotales = true,
                .BRegistrosDesdeConsulta = true,
                .AlVencerTimerTotales = [this] {
                    DetenerTimerCargaCamposLinea();
                    RecalcularTotales();
                }});
    Campos = new TCamposConsultaEmpresa(this);
    Filtros = new TFiltrosConsultaEmpresa(this);
    // The sets go straight to DefinirListado; this class keeps its own Filtros and Campos
    // pointers.
    DefinirListado(Campos, Filtros);
}

void TQorHEmpresa::PrepararTotales()
{
    // The rows shown are those of the query and of the filters applied in
    // memory: the totals query takes all of them.
    SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral(" FROM ") + STabla + QStringLiteral(" WHERE 1 = 1 ");
    SQL_Filtros_Sumatorios = Filtros->GeneraSQLDeTodosLosFiltros(Frame, false) + QLatin1Char(' ') + SQLExterna;
    ValoresSQL_Filtros_Sumatorios = ValoresSQLExterna;
    // The filter values are inserted after the external ones, so when a parameter name is shared,
    // the filter's value wins.
    ValoresSQL_Filtros_Sumatorios.insert(Filtros->ValoresSQL());
}

void TQorHEmpresa::EjecutaConsulta(int numeroDePagina)
{
    // A locked query leaves the current rows and totals untouched.
    if (BBloquearConsulta)
        return;
    // Using id as a second key gives equal names a fixed order. For example, two companies named
    // "Norte" come lowest id first when ascending.
    SQL_OrdenCampos = BOrdenAscendente ? QStringLiteral(" ORDER BY ") + SOrdenCampos + QStringLiteral(" ASC, id ASC")
                                       : QStringLiteral(" ORDER BY ") + SOrdenCampos + QStringLiteral(" DESC, id DESC");
    // The program's extra condition goes before the ORDER BY, where it is still part of the WHERE.
    QString sql = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral(" FROM ") + STabla + QStringLiteral(" WHERE 1 = 1 ");
    // When paged, every filter goes into the SQL with the page clause. Otherwise only the
    // GeneraSQLFiltros conditions and the ORDER BY go in, and the rest is applied later by
    // EjecutaFiltros.
    if (BResultadoPaginado)
        sql += Filtros->GeneraSQLDeTodosLosFiltros(Frame, true) + QLatin1Char(' ') + SQLExterna + GenerarSQLPaginacion(numeroDePagina);
    else
        sql += Filtros->GeneraSQLFiltros(Frame, true) + QLatin1Char(' ') + SQLExterna + SQL_OrdenCampos;
    // Uses the same merge as PrepararTotales: filter values replace external ones on equal keys.
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    // Rebuilds the totals SQL before the rows open, so the count follows the query about to run.
    PrepararTotales();
    AbrirRegistros(sql, valores);
}

void TQorHEmpresa::EjecutaFiltros(bool cargarDatosDesdeFrame)
{
    if (BBloquearConsulta)
        return;
    AplicarFiltroEnMemoria(Filtros->GeneraFiltrosInternos(Frame, cargarDatosDesdeFrame));
    // With the timer disabled, it is stopped and no recount starts from here; otherwise it is
    // started with 300, and its callback recounts.
    if (BCalcularTotales) {
        PrepararTotales();
        if (BDesactivaTimerTotales)
            DetenerTimerCargaCamposLinea();
        else
            ActivarTimerCargaCamposLinea(300);
    }
}

QString TQorHEmpresa::EliminarRegistro()
{
    // An inactive, empty or unpositioned row set means no company is current; the refusal returns
    // before any query.
    if (!Registros->Active() || Registros->IsEmpty() || Registros->RecNo() < 1)
        return QStringLiteral("No hay ninguna empresa seleccionada para eliminar");
    const int id = Registros->FieldByName(QStringLiteral("id")).AsInteger();
    const QString nombre = Registros->FieldByName(QStringLiteral("nombre")).AsString().trimmed();
    const QVariantMap valores{{QStringLiteral("id"), id}};
    try {
        // Documents and tills keep the company's id: deleting it would leave them pointing at nothing.
        QStringList usos;
        // Counts, for each table, the rows whose ref_empresa is the id. For example, 2 rows in
        // cajas_diarias add "cajas diarias (2)" to the refusal.
        for (const auto &[tabla, nombreUso] : TablasQueUsanEmpresa()) {
            QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT count(*) AS num FROM ") + tabla +
                                           QStringLiteral(" WHERE ref_empresa = :id "),
                                       valores);
            const int num = QueryTempBase->FieldByName(QStringLiteral("num")).AsInteger();
            if (num > 0)
                usos << QStringLiteral("%1 (%2)").arg(nombreUso).arg(num);
        }
        QueryTempBase->Close();
        if (!usos.isEmpty())
            return QStringLiteral("No se puede eliminar la empresa \"%1\" porque la utilizan: %2")
                .arg(nombre, usos.join(QStringLiteral(", ")));
        // Reached only when every count was zero.
        QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM empresas WHERE id = :id "), valores);
    } catch (const std::exception &error) {
        return QStringLiteral("No se ha podido eliminar la empresa \"%1\": %2").arg(nombre, MensajeDeExcepcion(error));
    }
    // Reloads from page 1 so the deleted row is gone; the empty text means success.
    EjecutaConsulta(1);
    return QString();
}

void TQorHEmpresa::VerTodos()
{
    // Empties the frame controls and then the filter values, so page 1 reloads with no user
    // filter; SQLExterna still applies.
    Filtros->InicializaCamposFrame(Frame);
    Filtros->InicializaFiltros();
    EjecutaConsulta(1);
}

