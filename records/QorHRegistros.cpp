#include "QorHRegistros.h"

#include "QorMemTable.h"
#include "QorQuery.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QVector>

namespace {
const QString kSeleccionado = QStringLiteral("seleccionado");
} // namespace

TQorHRegistros::TQorHRegistros(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    // The count comes from an aggregate query over the filters in force.
    Configurar({.BCalcularTotales = true,
                .BRegistrosDesdeConsulta = true,
                .AlVencerTimerTotales = [this] {
                    DetenerTimerCargaCamposLinea();
                    if (!filtros_)
                        return;   // no list yet: PrepararListado has not run
                    PrepararTotales();
                    RecalcularTotales();
                }});
}

void TQorHRegistros::PrepararListado(TCamposConsultaBase *campos, TFiltrosConsultaBase *filtros)
{
    campos_ = campos;
    filtros_ = filtros;
    DefinirListado(campos_, filtros_);
}

void TQorHRegistros::PrepararTotales()
{
    // The controls are not read again: the count follows the filters in force.
    SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral("   FROM ") + STabla + QStringLiteral("   WHERE 1 = 1   ");
    SQL_Filtros_Sumatorios = filtros_->GeneraSQLDeTodosLosFiltros(Frame, false) + QLatin1Char(' ') + SQLExterna;
    ValoresSQL_Filtros_Sumatorios = ValoresSQLExterna;
    ValoresSQL_Filtros_Sumatorios.insert(filtros_->ValoresSQL());
}

void TQorHRegistros::ProgramarTotales()
{
    if (!BCalcularTotales)
        return;
    if (BDesactivaTimerTotales) {
        DetenerTimerCargaCamposLinea();
        PrepararTotales();
        RecalcularTotales();
    } else {
        ActivarTimerCargaCamposLinea(300);
    }
}

void TQorHRegistros::EjecutaConsulta(int numeroDePagina)
{
    if (BBloquearConsulta || !filtros_)
        return;
    SQL_OrdenCampos = BOrdenAscendente ? QStringLiteral(" ORDER BY ") + SOrdenCampos + QStringLiteral(" ASC, id ASC")
                                       : QStringLiteral(" ORDER BY ") + SOrdenCampos + QStringLiteral(" DESC, id DESC");
    QString condicion;
    if (BResultadoPaginado)
        condicion = filtros_->GeneraSQLDeTodosLosFiltros(Frame, true);
    else
        condicion = filtros_->GeneraSQLFiltros(Frame, true);
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(filtros_->ValoresSQL());
    // The program's extra condition is part of the WHERE: it goes before the order.
    SConsulta = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral("  FROM ") + STabla +
                QStringLiteral(" WHERE 1 = 1 ") + condicion + QLatin1Char(' ') + SQLExterna;
    if (BResultadoPaginado)
        SConsulta += GenerarSQLPaginacion(numeroDePagina < 1 ? 1 : numeroDePagina);
    else
        SConsulta += SQL_OrdenCampos;

    const bool totales = BCalcularTotales;
    BCalcularTotales = false;   // the base's own timer start is replaced by ProgramarTotales
    {
        const auto restaurar = qScopeGuard([this, totales] { BCalcularTotales = totales; });
        AbrirRegistros(SConsulta, valores);
    }
    ProgramarTotales();
}

void TQorHRegistros::ConsultarYSituar(int id)
{
    EjecutaConsulta(-1);
    SituarEnId(id);
}

std::optional<QVariantList> TQorHRegistros::ClavesDeOrden(int id) const
{
    const int columnaId = Registros->IndiceColumna(QStringLiteral("id"));
    if (columnaId < 0)
        return std::nullopt;
    // SOrdenCampos as ORDER BY takes it: "nombre", "a, b", "tabla.a DESC"; a title click writes "a; b".
    QVector<int> columnas;
    for (const QString &parte : SOrdenCampos.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString nombre = parte.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), -1);
        const int columna = Registros->IndiceColumna(nombre);
        if (columna < 0)
            return std::nullopt;
        columnas.append(columna);
    }
    for (int fila = 0; fila < Registros->RecordCount(); ++fila) {
        if (TQorValor(Registros->ValorEnFila(fila, columnaId)).AsInteger() != id)
            continue;
        QVariantList claves;
        for (int columna : std::as_const(columnas))
            claves.append(Registros->ValorEnFila(fila, columna));
        return claves;
    }
    return std::nullopt;
}

void TQorHRegistros::ActualizarRegistro(int id)
{
    if (BBloquearConsulta || !filtros_)
        return;
    if (BResultadoPaginado || !Registros->Active()) {
        ConsultarYSituar(id);
        return;
    }
    // Read before the merge, in the table's types, to tell whether the row moves.
    const std::optional<QVariantList> clavesAntes = ClavesDeOrden(id);
    QVariantMap valores = ValoresSQLExterna;
    const QString condicion = filtros_->GeneraSQLFiltros(Frame, false);
    valores.insert(filtros_->ValoresSQL());
    valores.insert(QStringLiteral("qor_id_guardado"), id);
    QueryActualizaRegistros->EjecutaOpen(QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral("  FROM ") + STabla +
                                             QStringLiteral(" WHERE 1 = 1 ") + condicion + QLatin1Char(' ') + SQLExterna +
                                             QStringLiteral(" AND ") + STabla + QStringLiteral(".id = :qor_id_guardado"),
                                         valores);
    QSet<int> fuera;
    if (QueryActualizaRegistros->IsEmpty())
        fuera.insert(id);
    else if (!clavesAntes) {
        // A row the list did not show: where it goes among the others is the query's to say.
        QueryActualizaRegistros->Close();
        ConsultarYSituar(id);
        return;
    }
    if (!FusionarRegistros(*QueryActualizaRegistros, fuera, id))
        SituarEnId(id);
    if (fuera.isEmpty() && ClavesDeOrden(id) != clavesAntes) {
        // Its sort columns changed (or the in-memory filter now hides it, so
        // it cannot be told): it stands where it stood, out of order maybe.
        ConsultarYSituar(id);
        return;
    }
    ProgramarTotales();
}

void TQorHRegistros::EjecutaFiltros(bool cargarDatosDesdeFrame)
{
    if (BBloquearConsulta || !filtros_)
        return;
    AplicarFiltroEnMemoria(filtros_->GeneraFiltrosInternos(Frame, cargarDatosDesdeFrame));
    ProgramarTotales();
}

void TQorHRegistros::VerTodos()
{
    if (!filtros_)
        return;
    filtros_->InicializaCamposFrame(Frame);
    filtros_->InicializaFiltros();
    EjecutaConsulta(-1);
}

void TQorHRegistros::MarcarTodosLosRegistros(bool seleccionados)
{
    if (!Registros || !Registros->Active() || Registros->IsEmpty() || !Registros->HayCampo(kSeleccionado))
        return;
    const int valor = seleccionados ? 1 : 0;
    const TQorControlesDesactivados desactivados(Registros, TQorControlesDesactivados::ConservarFila);
    // A row left half-edited by a failure is dropped before the views come back.
    const auto cancelar = qScopeGuard([this] {
        if (Registros->State() != TQorEstadoMemTable::Navegacion)
            Registros->Cancel();
    });
    // Marks taken first: a list ordered by the mark moves rows as they change.
    QVector<TQorBookmark> marcas;
    marcas.reserve(Registros->RecordCount());
    for (Registros->First(); !Registros->Eof(); Registros->Next())
        marcas << Registros->GetBookmark();
    for (const TQorBookmark &marca : std::as_const(marcas)) {
        if (!Registros->GotoBookmark(marca))
            continue;
        if (Registros->FieldByName(kSeleccionado).AsInteger() == valor)
            continue;
        Registros->Edit();
        Registros->FieldByName(kSeleccionado).SetAsInteger(valor);
        Registros->Post();
    }
}
