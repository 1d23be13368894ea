/*
 * Builds the chart series of the profit reports from summed invoice amounts. The filter and column
 * sets declare which frame controls and query columns exist. AbrirSumas turns the active filters
 * into one SUM statement per table, and Evolucion, TotalesRentabilidad and GastosPorTipo turn its
 * rows into TQorSerieGrafico points whose values are euros and whose texts come from the exact
 * cents. CargarInformeGrafico keeps the chart and kind so that EjecutaConsulta can refill it, and
 * SeriesInforme reads the filters from the frame before any query runs. The builders reuse
 * QueryTempBase one statement at a time, closing it before the next opens, while TQorEscalaGrafico
 * turns a value range into round axis ticks.
 */
#include "QorGInformesGraficos.h"

#include "QorClasesBase.h"
#include "QorFrameListado.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorSumaEnCentimos.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Every filter of this report is joined with " AND " after the statement's WHERE 1 = 1, and it
// takes its value from the frame control named by `control`.
void Filtro(TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo, TQorTipoFiltro comparacion, const char *control)
{
    f.SCampo = QString::fromLatin1(campo);
    f.TTipoCampo = tipo;
    f.TTipoFiltro = comparacion;
    f.SPrefijo = QStringLiteral(" AND ");
    f.BFiltroInterno = false;
    f.SComponente = QString::fromLatin1(control);
}

// Sets only the result column's name and type; the other members of TQorCampo are not touched
// here.
void Columna(TQorCampo &c, const char *campo, TQorTipoCampo tipo)
{
    c.SCampo = QString::fromLatin1(campo);
    c.TTipoCampo = tipo;
}

// A sum in whole cents as the chart's value in euros (its height; the texts
// are written from the cents themselves, TextoCentimos).
double Euros(qint64 centimos) { return double(centimos) / 100; }
// A sum of the query (SumaEnCentimos), exactly.
qint64 Centimos(const TQorValor &suma) { return CentimosDeCelda(suma.Value()); }

// The titles of the three series; GastosPorTipo reuses kGastos for its single series.
const QString kIngresos = QStringLiteral("INGRESOS");
const QString kGastos = QStringLiteral("GASTOS");
const QString kBeneficios = QStringLiteral("BENEFICIOS");

} // namespace

// Worked example: minimo 0, maximo 2400 and 5 ticks give aproximado 480, potencia 100 and fraccion
// 4.8, so the step is 500 and the axis runs from 0 to 2500. For -700..1300 the range is 2000,
// aproximado is 400 and the step is again 500, so the axis runs from -1000 to 1500.
TQorEscalaGrafico TQorEscalaGrafico::Calcular(double minimo, double maximo, int marcas)
{
    // Clamping to zero keeps zero on the axis: all-positive values start at 0 and all-negative
    // values end at 0.
    const double bajo = std::min(0.0, minimo), alto = std::max(0.0, maximo);
    // The step nearest to the range over the ticks asked for, rounded to 1, 2
    // or 5 times a power of ten; below one the ticks would need decimals.
    const double aproximado = (alto - bajo) / std::max(1, marcas);
    // std::max guards against zero or negative `marcas`. A range of five or less over five ticks
    // leaves aproximado at most 1, so the step stays 1.
    double paso = 1;
    if (aproximado > 1) {
        const double potencia = std::pow(10.0, std::floor(std::log10(aproximado)));
        const double fraccion = aproximado / potencia;
        // A fraccion of 7 or more moves up to the next power: aproximado 800 gives potencia 100
        // and fraccion 8, so the step is 1000.
        paso = (fraccion < 1.5 ? 1 : fraccion < 3 ? 2 : fraccion < 7 ? 5 : 10) * potencia;
    }
    TQorEscalaGrafico escala;
    escala.Paso = paso;
    // Both ends are whole multiples of the step that enclose the range: -700 / 500 floors to -2,
    // giving -1000, and 1300 / 500 ceils to 3, giving 1500.
    escala.Minimo = std::floor(bajo / paso) * paso;
    escala.Maximo = std::ceil(alto / paso) * paso;
    // When every value is zero, bajo and alto are both 0 and both ends round to 0; one step above
    // them keeps the axis from having no height.
    if (escala.Maximo <= escala.Minimo)
        escala.Maximo = escala.Minimo + paso;   // all values zero
    return escala;
}

QVector<double> TQorEscalaGrafico::Marcas() const
{
    QVector<double> marcas;
    // Counted in steps, so that no sum of doubles drifts off a round value.
    const qint64 primero = std::llround(Minimo / Paso), ultimo = std::llround(Maximo / Paso);
    for (qint64 i = primero; i <= ultimo; ++i)
        marcas.append(double(i) * Paso);
    return marcas;
}

QStringList TQorEscalaGrafico::Etiquetas() const
{
    QStringList etiquetas;
    // Texts come out in the same order as Marcas, so a value and its text pair by index.
    for (const double marca : Marcas())
        etiquetas.append(FormatearNumero(0, marca));
    return etiquetas;
}

void TFiltrosConsultaInformesGraficos::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    using F = TQorTipoFiltro;
    // Both date bounds compare the same column "fecha", one from below and one from above, each
    // read from its own control.
    Filtro(IRef_Empresa, "ref_empresa", T::wvInteger, F::wvIgual, "ref_empresa");
    Filtro(DDesdeFecha, "fecha", T::wvDate, F::wvMayorIgual, "desdefecha");
    Filtro(DHastaFecha, "fecha", T::wvDate, F::wvMenorIgual, "hastafecha");
    Filtro(IAgruparPor, "agrupar_por", T::wvInteger, F::wvIgual, "agrupar_por");
    // The grouping is no condition: it stays out of the list of filters.
    ListaFiltros.clear();
    for (TQorCampoFiltros *f : {&IRef_Empresa, &DDesdeFecha, &DHastaFecha})
        ListaFiltros.append({f});
    // CompletarFiltros works over the list just built; IAgruparPor, which is left out of it, is
    // completed on its own.
    CompletarFiltros();
    CompletarNombresFiltro(IAgruparPor);
}

void TCamposConsultaInformesGraficos::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    // These names match the grouped columns and the aliases that AbrirSumas selects: anyo, mes,
    // ref_tipo_registro and the three summed amounts.
    Columna(IRef_Empresa, "ref_empresa", T::wvInteger);
    Columna(IAnyo, "anyo", T::wvInteger);
    Columna(IMes, "mes", T::wvInteger);
    Columna(IRef_Tipo_Registro, "ref_tipo_registro", T::wvInteger);
    Columna(FImporte_Bruto_Dec, "importe_bruto_dec", T::wvFloat);
    Columna(FImporte_Iva_Dec, "importe_iva_dec", T::wvFloat);
    Columna(FImporte_Neto_Dec, "importe_neto_dec", T::wvFloat);
    ListaCampos = {&IRef_Empresa, &IAnyo, &IMes, &IRef_Tipo_Registro, &FImporte_Bruto_Dec, &FImporte_Iva_Dec,
                   &FImporte_Neto_Dec};
    CompletarCampos();
}

TQorGestorInformesGraficos::TQorGestorInformesGraficos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    // No ordering and no totals: each statement sets its own ORDER BY, and the series carry the
    // sums.
    Configurar({.SOrdenCampos = QString(), .BCalcularTotales = false});
    Filtros = new TFiltrosConsultaInformesGraficos(this);
    Campos = new TCamposConsultaInformesGraficos(this);
    // Each set is defined before it is initialised.
    Filtros->DefinirTipoCampos();
    Filtros->InicializaFiltros();
    Campos->DefinirTipoCampos();
    Campos->InicializaCampos();
}

// Example: from 2026-02-15 to 2026-08-03 in quarters, months 2..8 give 202601 (months 2 and 3),
// 202602 (months 4 to 6) and 202603 (months 7 and 8); in months they give seven periods. Either
// date invalid gives no periods. A range spanning two years starts the second year in January.
QVector<TQorPeriodoGrafico> TQorGestorInformesGraficos::CrearPeriodos(const QDate &desde, const QDate &hasta, int agruparPor)
{
    QVector<TQorPeriodoGrafico> periodos;
    if (!desde.isValid() || !hasta.isValid())
        return periodos;
    // Any value other than 2 groups by months.
    const bool trimestres = agruparPor == 2;
    for (int anyo = desde.year(); anyo <= hasta.year(); ++anyo) {
        const int primero = anyo == desde.year() ? desde.month() : 1;
        const int ultimo = anyo == hasta.year() ? hasta.month() : 12;
        for (int mes = primero; mes <= ultimo; ++mes) {
            const int periodo = trimestres ? (mes - 1) / 3 + 1 : mes;
            const int id = anyo * 100 + periodo;
            // Only consecutive months share a quarter, so comparing with the last period is enough
            // to merge them.
            if (!periodos.isEmpty() && periodos.last().id == id)
                continue;   // another month of the same quarter
            TQorPeriodoGrafico p;
            p.id = id;
            p.anyo = anyo;
            // When grouping by quarters, mes holds the quarter number, not the month.
            p.mes = periodo;
            p.descripcion = trimestres ? QStringLiteral("%1º Trim/%2").arg(periodo).arg(anyo)
                                       : NombreMes(QDate(anyo, mes, 1)) + QLatin1Char('/') + QString::number(anyo);
            // What fits under a point of the chart: "sep 2026", "3T 2026".
            p.descripcion_corta = (trimestres ? QString::number(periodo) + QLatin1Char('T')
                                              : NombreMes(QDate(anyo, mes, 1)).left(3).toLower()) +
                                  QLatin1Char(' ') + QString::number(anyo);
            periodos.append(p);
        }
    }
    return periodos;
}

int TQorGestorInformesGraficos::AgruparPor() const
{
    // Starts from the filter's own value. Each control named like the filter overrides it, a combo
    // box by its selected record id and any other control by its text as a number, so the last
    // such control wins. Anything other than 2 becomes 1, including the 0 that toInt gives for
    // empty text.
    int agrupar = Filtros->IAgruparPor.IValor;
    if (Frame)
        for (const TQorControlFiltro &c : Frame->ControlesConNombre(Filtros->IAgruparPor.SComponente))
            agrupar = c.TipoControl == TQorControlFiltro::Clase::ComboBox ? c.IdRegistro : c.Texto.toInt();
    return agrupar == 2 ? 2 : 1;
}

QString TQorGestorInformesGraficos::TextoCentimos(qint64 centimos, const QString &simboloMoneda)
{
    // Formatted from the integer cents through TQorNumeroExacto rather than from a double, so
    // 240000 cents reads with exactly two decimals and no rounding error.
    const QString importe = TQorNumeroExacto::DeCentimos(centimos).Texto(2);
    return simboloMoneda.isEmpty() ? importe : importe + QLatin1Char(' ') + simboloMoneda;
}

QString TQorGestorInformesGraficos::Importe(qint64 centimos) const
{
    // Without a context the amount carries no currency symbol.
    return TextoCentimos(centimos, ParamForm ? ParamForm->Simbolo_Moneda : QString());
}

void TQorGestorInformesGraficos::AbrirSumas(TQorQuery &q, const QString &tabla, const QString &agrupar)
{
    // The filters were read from the frame already; the grouped columns only,
    // so that the statement is valid under ONLY_FULL_GROUP_BY too.
    QString sql = QStringLiteral(" SELECT ");
    // The grouped columns come first in the SELECT and again in GROUP BY and ORDER BY, so the rows
    // arrive sorted by period or by type.
    if (!agrupar.isEmpty())
        sql += agrupar + QStringLiteral(", ");
    // In whole cents, which both databases add and hand over exactly.
    sql += SumaEnCentimos(QStringLiteral("importe_bruto_dec")) + QStringLiteral(" as importe_bruto_dec, ") +
           SumaEnCentimos(QStringLiteral("importe_iva_dec")) + QStringLiteral(" as importe_iva_dec, ") +
           SumaEnCentimos(QStringLiteral("importe_neto_dec")) + QStringLiteral(" as importe_neto_dec FROM ") + tabla + QStringLiteral(" WHERE 1 = 1 ") + Filtros->GeneraSQLFiltros(Frame, false) + QLatin1Char(' ') + SQLExterna;
    // The external SQL's values are copied first and the filters' values inserted over them, so a
    // filter parameter with the same name replaces the external one.
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    // With no company chosen, the sums cover every company the user has permission for.
    if (!Filtros->IRef_Empresa.BActivo)
        sql += QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(QString()) + QLatin1Char(')');
    // Only the sales table has cancelled invoices to leave out; the cancelled type is bound as a
    // parameter.
    if (tabla == QLatin1String("facturas")) {
        sql += QStringLiteral(" AND ref_tipo_registro <> :qor_anulada");
        valores.insert(QStringLiteral("qor_anulada"), kFacturaAnulada);
    }
    // SQLGroupBy is kept on the object and cleared when nothing is grouped, so it always matches
    // the last statement opened.
    SQLGroupBy = agrupar.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + agrupar;
    sql += SQLGroupBy;
    if (!agrupar.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + agrupar;
    q.EjecutaOpen(sql, valores);
}

QVector<TQorSerieGrafico> TQorGestorInformesGraficos::Evolucion()
{
    const bool trimestres = AgruparPor() == 2;
    // An inactive date filter gives an invalid date and so no periods; every row is then skipped,
    // and the three series come back without points.
    DatosGrafica = CrearPeriodos(Filtros->DDesdeFecha.BActivo ? Filtros->DDesdeFecha.DValor : QDate(),
                                 Filtros->DHastaFecha.BActivo ? Filtros->DHastaFecha.DValor : QDate(), trimestres ? 2 : 1);
    // Maps each period id to its place in DatosGrafica, so each summed row finds its period with
    // one lookup.
    QHash<int, int> indice;
    for (int i = 0; i < DatosGrafica.size(); ++i)
        indice.insert(DatosGrafica[i].id, i);
    // Each period's sums in whole cents (base, IVA, net; sales then expenses).
    QVector<std::array<qint64, 6>> centimos(DatosGrafica.size(), std::array<qint64, 6>{});
    for (const bool ventas : {true, false}) {
        AbrirSumas(*QueryTempBase, ventas ? QStringLiteral("facturas") : QStringLiteral("facturas_gastos"),
                   QStringLiteral("anyo, mes"));
        for (QueryTempBase->First(); !QueryTempBase->Eof(); QueryTempBase->Next()) {
            const int mes = QueryTempBase->FieldByName(QStringLiteral("mes")).AsInteger();
            // In quarters, a row for May 2026 gives 2026 * 100 + 2 = 202602, the id CrearPeriodos
            // gave that quarter.
            const int id = QueryTempBase->FieldByName(QStringLiteral("anyo")).AsInteger() * 100 +
                           (trimestres ? (mes - 1) / 3 + 1 : mes);
            const auto it = indice.constFind(id);
            if (it == indice.cend())
                continue;   // no period of the range
            // lado moves expenses to slot 3, and n walks the three columns in the order listed.
            // The += matters because in quarters up to three monthly rows add into one period.
            const int lado = ventas ? 0 : 3;
            int n = 0;
            for (const char *columna : {"importe_bruto_dec", "importe_iva_dec", "importe_neto_dec"})
                centimos[*it][lado + n++] += Centimos(QueryTempBase->FieldByName(QLatin1String(columna)));
        }
        // Closed before the expense sums reuse the same query.
        QueryTempBase->Close();
    }
    TQorSerieGrafico ingresos{kIngresos, kColorIngresos, {}}, gastos{kGastos, kColorGastos, {}},
        beneficios{kBeneficios, kColorBeneficios, {}};
    for (int i = 0; i < DatosGrafica.size(); ++i) {
        TQorPeriodoGrafico &p = DatosGrafica[i];
        const std::array<qint64, 6> &c = centimos[i];
        double *importes[] = {&p.importe_base_ventas, &p.importe_iva_ventas, &p.importe_neto_ventas,
                              &p.importe_base_gastos, &p.importe_iva_gastos, &p.importe_neto_gastos};
        for (int k = 0; k < 6; ++k)
            *importes[k] = Euros(c[k]);
        // Profit is taken in cents before converting, so the difference stays exact: 250000 −
        // 180050 gives 69950 cents, which reads as 699,50.
        const qint64 venta = c[0], gasto = c[3], beneficio = venta - gasto;
        ingresos.Puntos.append({double(i), Euros(venta), p.descripcion, p.descripcion_corta, Importe(venta)});
        gastos.Puntos.append({double(i), Euros(gasto), p.descripcion, p.descripcion_corta, Importe(gasto)});
        // The profit points carry no long label, only the short period title and the amount.
        beneficios.Puntos.append({double(i), Euros(beneficio), QString(), p.descripcion_corta, Importe(beneficio)});
    }
    return {ingresos, gastos, beneficios};
}

QVector<TQorSerieGrafico> TQorGestorInformesGraficos::TotalesRentabilidad()
{
    qint64 importes[2] = {0, 0};
    for (const bool ventas : {true, false}) {
        AbrirSumas(*QueryTempBase, ventas ? QStringLiteral("facturas") : QStringLiteral("facturas_gastos"), QString());
        // Without grouping the statement returns one row; an empty result leaves that side at
        // zero.
        if (!QueryTempBase->IsEmpty())
            importes[ventas ? 0 : 1] = Centimos(QueryTempBase->FieldByName(QStringLiteral("importe_bruto_dec")));
        QueryTempBase->Close();
    }
    const qint64 ingresos = importes[0], gastos = importes[1], beneficios = ingresos - gastos;
    const auto serie = [this](const QString &titulo, quint32 color, qint64 importe) {
        // Each series has a single point at x 0, whose long label is the amount itself.
        return TQorSerieGrafico{titulo, color, {{0, Euros(importe), Importe(importe), QString(), Importe(importe)}}};
    };
    return {serie(kIngresos, kColorIngresos, ingresos), serie(kGastos, kColorGastos, gastos),
            serie(kBeneficios, kColorBeneficios, beneficios)};
}

QVector<TQorSerieGrafico> TQorGestorInformesGraficos::GastosPorTipo()
{
    QHash<int, QString> tipos;
    // The type names are loaded into a hash first. If the statement does not open, the hash stays
    // empty and every group falls into the untyped slice.
    if (QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT id, descripcion FROM tipo_gastos ")))
        for (QueryTempBase->First(); !QueryTempBase->Eof(); QueryTempBase->Next())
            tipos.insert(QueryTempBase->FieldByName(QStringLiteral("id")).AsInteger(),
                         QueryTempBase->FieldByName(QStringLiteral("descripcion")).AsString());
    QueryTempBase->Close();
    TQorSerieGrafico serie{kGastos, kColorGastos, {}};
    // Expenses with no type chosen, or whose type was deleted or has no
    // description, share one slice with a name of its own: an empty name
    // would make its label read as a negative amount ("- 300,00 €").
    int sinTipo = -1;   // where the shared slice goes: the place of the first such group
    qint64 baseSinTipo = 0;
    AbrirSumas(*QueryTempBase, QStringLiteral("facturas_gastos"), QStringLiteral("ref_tipo_registro"));
    for (QueryTempBase->First(); !QueryTempBase->Eof(); QueryTempBase->Next()) {
        const int tipo = QueryTempBase->FieldByName(QStringLiteral("ref_tipo_registro")).AsInteger();
        const qint64 base = Centimos(QueryTempBase->FieldByName(QStringLiteral("importe_bruto_dec")));
        // A type missing from the hash gives an empty QString and is treated like a type with a
        // blank description.
        const QString descripcion = tipos.value(tipo);
        if (descripcion.trimmed().isEmpty()) {
            // The combined slice takes the place of the first untyped group. Example: groups -1
            // (100), 3 "Luz" (200) and 9, a deleted type (50), give sinTipo 0 and 150 cents, so
            // the points are the untyped 150 and then Luz 200.
            if (sinTipo < 0)
                sinTipo = serie.Puntos.size();
            baseSinTipo += base;
            continue;
        }
        // Each named type keeps its id as X; the untyped slice uses kSinTipoGasto instead.
        serie.Puntos.append(
            {double(tipo), Euros(base), descripcion + QStringLiteral(" - ") + Importe(base), QString(), Importe(base)});
    }
    if (sinTipo >= 0)
        serie.Puntos.insert(sinTipo, {double(kSinTipoGasto), Euros(baseSinTipo),
                                      kSinTipoDeGasto + QStringLiteral(" - ") + Importe(baseSinTipo), QString(),
                                      Importe(baseSinTipo)});
    QueryTempBase->Close();
    return {serie};
}

QVector<TQorSerieGrafico> TQorGestorInformesGraficos::SeriesInforme(TQorTipoInformeGratico tipo)
{
    // Reading the filters here means every kind queries with the frame's current values.
    Filtros->ObtenerDesdeDatosFrame(Frame);
    switch (tipo) {
    case wvEvolucionRentabilidad: return Evolucion();
    case wvTotalRentabilidad: return TotalesRentabilidad();
    case wvGastosPorTipo: return GastosPorTipo();
    }
    // Reached only with a value outside the three kinds.
    return {};
}

void TQorGestorInformesGraficos::CargarInformeGrafico(IQorGrafico *grafico, TQorTipoInformeGratico tipo)
{
    // Chart and kind are stored before the checks, so a later EjecutaConsulta can refill the chart
    // even when this call was blocked or had no chart.
    Grafico = grafico;
    TipoInforme = tipo;
    if (BBloquearConsulta || !Grafico)
        return;
    Grafico->MostrarSeries(tipo, SeriesInforme(tipo));
}

// The page number plays no part: it reloads the kept chart with the kept kind.
void TQorGestorInformesGraficos::EjecutaConsulta(int) { CargarInformeGrafico(Grafico, TipoInforme); }
