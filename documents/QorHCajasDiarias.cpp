/*
 * Builds the cash-day list over table cajas_diarias. The helpers in the anonymous namespace fill
 * the filter and column descriptors, and the two DefinirTipoCampos methods register them in a
 * fixed order. The TQorHCajasDiarias constructor then derives the record set, the totals and the
 * SELECT text from those descriptors. EjecutaConsulta reads the filters, adds the company
 * restriction, opens the rows, and then prepares and schedules the totals query over the same
 * conditions. EjecutaFiltros reapplies the in-memory filters and reschedules the totals.
 * PrepararTotales must run before ProgramarTotales, because the recalculation, immediate or by
 * timer, uses the SQL it leaves behind.
 */
#include "QorHCajasDiarias.h"

#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QScopeGuard>

namespace {

// Every filter and column below is qualified with this table, and the constructor configures the
// list with the same name, so descriptors and queries refer to one table.
const QString kTabla = QStringLiteral("cajas_diarias");

// Fills one filter descriptor as a condition joined with " AND ". `interno` marks it as one of the
// filters applied to the loaded rows by EjecutaFiltros, and `control` names the screen control it
// reads, empty when null. Alias, original control and external column are cleared so nothing from
// an earlier definition survives.
void Filtro(TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo, TQorTipoFiltro comparacion, bool interno,
            const char *control = nullptr)
{
    f.SCampo = QString::fromLatin1(campo);
    f.STabla = kTabla;
    f.TTipoCampo = tipo;
    f.TTipoFiltro = comparacion;
    f.SPrefijo = QStringLiteral(" AND ");
    f.BFiltroInterno = interno;
    f.SAlias.clear();
    f.SComponente = control ? QString::fromLatin1(control) : QString();
    f.SComponenteOriginal.clear();
    f.SCampoExterno.clear();
}

// A column read; with a title it is printed at that place and width.
void Columna(TQorCampo &c, const char *campo, TQorTipoCampo tipo, int tamanyo = 0, const QString &titulo = QString(),
             int posicion = 0, double ancho = 0, TQorAlineado alineado = TQorAlineado::wvDerecha)
{
    c.SCampo = QString::fromLatin1(campo);
    c.STabla = kTabla;
    c.TTipoCampo = tipo;
    c.ITamanyo = tamanyo;
    // An empty title leaves the print settings untouched, so such columns are only read. For
    // example, Fecha gets position 1, width 20, centred, while the per-rate tax amounts get no
    // title and are never printed.
    if (!titulo.isEmpty()) {
        c.BImprimir = true;
        c.SDescCol = titulo;
        c.IColumna = posicion;
        c.IAnchoCol = ancho;
        c.BAnchoFijo = true;
        c.TAlineado = alineado;
    }
}

// A numeric twin summed into the control `componente`; printed in the
// footer at `celda` with its title when `celda` is above 0.
void Total(TQorCampo &c, const char *campo, const char *componente, int celda = 0, const QString &titulo = QString())
{
    // The summed column is always read as float. For example, importe_neto_ventas_dec feeds
    // edTotalNetoVentas and, with celda 1, the first footer cell titled "Total Neto V.".
    Columna(c, campo, TQorTipoCampo::wvFloat);
    c.BRealizarSumatorio = true;
    c.TTipoCalculo = TQorTipoCalculo::wvSumatorio;
    c.TTipoCampoSumatorio = TQorTipoCampo::wvFloat;
    c.SComponenteVisualizaSumatorio = QString::fromLatin1(componente);
    // A cell of 0 or below leaves the print flags off, so the sum only reaches its control.
    if (celda > 0) {
        c.BImprimirSumatorio = true;
        c.IColumnaSumatorio = celda;
        c.SDescColSumatorio = titulo;
        c.TAlineadoSumatorio = TQorAlineado::wvDerecha;
    }
}

} // namespace

void TFiltrosConsultaCajasDiarias::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    using F = TQorTipoFiltro;
    // Company and the two dates are not internal, so they are written into the SQL; venue and till
    // are internal. Both date filters use column fecha and differ only in comparison and control,
    // giving fecha >= from AND fecha <= to.
    Filtro(IRef_Empresa, "ref_empresa", T::wvInteger, F::wvIgual, false);
    Filtro(IRef_Local, "ref_local", T::wvInteger, F::wvIgual, true);
    Filtro(IRef_TPV, "ref_tpv", T::wvInteger, F::wvIgual, true);
    Filtro(DFechaDesde, "fecha", T::wvDate, F::wvMayorIgual, false, "fechadesde");
    Filtro(DFechaHasta, "fecha", T::wvDate, F::wvMenorIgual, false, "fechahasta");
    // The list is rebuilt from empty so a repeated call does not duplicate entries; each filter
    // becomes a group of its own, in the order shown.
    ListaFiltros.clear();
    for (TQorCampoFiltros *f : {&IRef_Empresa, &IRef_Local, &IRef_TPV, &DFechaDesde, &DFechaHasta})
        ListaFiltros.append({f});
    CompletarFiltros();
}

void TCamposConsultaCajasDiarias::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    // Print titles built from the tax name given to the constructor: with "IVA" they read "IVA V."
    // and "IVA G.", and with an empty name just " V." and " G.".
    const QString v = impuesto_ + QStringLiteral(" V.");
    const QString g = impuesto_ + QStringLiteral(" G.");
    // Printed columns take positions 1 to 14 in reading order: date at 1, seven sales amounts at 2
    // to 8, and the six expense amounts at 9 to 14.
    Columna(IId, "id", T::wvInteger);
    Columna(IRef_Empresa, "ref_empresa", T::wvInteger);
    Columna(IRef_Local, "ref_local", T::wvInteger);
    Columna(IRef_TPV, "ref_tpv", T::wvInteger);
    Columna(DFecha, "fecha", T::wvDate, 0, QStringLiteral("Fecha"), 1, 20, TQorAlineado::wvCentro);
    // Amounts are read as 20-character text; their numeric twins further down are the ones summed.
    Columna(SImporte_Base_Ventas, "importe_base_ventas", T::wvString, 20, QStringLiteral("Base V."), 2, 16);
    Columna(SImporte_Iva_Ventas, "importe_iva_ventas", T::wvString, 20, v, 3, 13);
    Columna(SImporte_Iva1_Ventas, "importe_iva1_ventas", T::wvString, 20);
    Columna(SImporte_Iva2_Ventas, "importe_iva2_ventas", T::wvString, 20);
    Columna(SImporte_Iva3_Ventas, "importe_iva3_ventas", T::wvString, 20);
    Columna(SImporte_Neto_Ventas, "importe_neto_ventas", T::wvString, 20, QStringLiteral("Neto V."), 4, 16);
    Columna(SImporte_Beneficio_Ventas, "importe_beneficio_ventas", T::wvString, 20, QStringLiteral("Beneficio"), 5, 15);
    Columna(SImporte_Cobro_Ventas, "importe_cobro_ventas", T::wvString, 20, QStringLiteral("Cobrado"), 6, 16);
    Columna(SImporte_Pendiente_Cobro_Ventas, "importe_pendiente_cobro_ventas", T::wvString, 20,
            QStringLiteral("Pnd. Cobro"), 7, 20);
    Columna(SImporte_Cobro_Atrasado_Ventas, "importe_cobro_atrasado_ventas", T::wvString, 20,
            QStringLiteral("Cob. Atrasos"), 8, 22);
    Columna(SImporte_Base_Gastos, "importe_base_gastos", T::wvString, 20, QStringLiteral("Base G."), 9, 16);
    Columna(SImporte_Iva_Gastos, "importe_iva_gastos", T::wvString, 20, g, 10, 13);
    Columna(SImporte_Iva1_Gastos, "importe_iva1_gastos", T::wvString, 20);
    Columna(SImporte_Iva2_Gastos, "importe_iva2_gastos", T::wvString, 20);
    Columna(SImporte_Iva3_Gastos, "importe_iva3_gastos", T::wvString, 20);
    Columna(SImporte_Neto_Gastos, "importe_neto_gastos", T::wvString, 20, QStringLiteral("Neto G."), 11, 16);
    Columna(SImporte_Cobro_Gastos, "importe_cobro_gastos", T::wvString, 20, QStringLiteral("Pago G."), 12, 16);
    Columna(SImporte_Pendiente_Cobro_Gastos, "importe_pendiente_cobro_gastos", T::wvString, 20,
            QStringLiteral("Pnd. Pago"), 13, 18);
    Columna(SImporte_Cobro_Atrasado_Gastos, "importe_cobro_atrasado_gastos", T::wvString, 20,
            QStringLiteral("Pgs. Atrasos"), 14, 23);
    // Sales footer cells run 3, 2, 1 for base, tax and net, and expense cells run 11, 10, 9. The
    // profit sum has cell 0, so it fills edTotalBeneficiosVentas but is not printed.
    Total(FImporte_Base_Ventas_Dec, "importe_base_ventas_dec", "edTotalBaseVentas", 3, QStringLiteral("Total Base V."));
    Total(FImporte_Iva_Ventas_Dec, "importe_iva_ventas_dec", "edTotalIVAVentas", 2, QStringLiteral("Total ") + v);
    Total(FImporte_Neto_Ventas_Dec, "importe_neto_ventas_dec", "edTotalNetoVentas", 1, QStringLiteral("Total Neto V."));
    Total(FImporte_Beneficio_Ventas_Dec, "importe_beneficio_ventas_dec", "edTotalBeneficiosVentas");
    Total(FImporte_Base_Gastos_Dec, "importe_base_gastos_dec", "edTotalBaseGastos", 11, QStringLiteral("Total Base G."));
    Total(FImporte_Iva_Gastos_Dec, "importe_iva_gastos_dec", "edTotalIVAGastos", 10, QStringLiteral("Total ") + g);
    Total(FImporte_Neto_Gastos_Dec, "importe_neto_gastos_dec", "edTotalNetoGastos", 9, QStringLiteral("Total Neto G."));
    // Cash and other-means amounts are read as text only, with no title and no sum.
    Columna(SVentas_En_Efectivo, "ventas_en_efectivo", T::wvString, 20);
    Columna(SVentas_En_Otros, "ventas_en_otros", T::wvString, 20);
    Columna(SCompras_En_Efectivo, "compras_en_efectivo", T::wvString, 20);
    Columna(SCompras_En_Otros, "compras_en_otros", T::wvString, 20);
    // The constructor builds the totals, the record set columns, the field binding and the SELECT
    // text from this list, so a field missing here is not read, summed or printed.
    ListaCampos = {&IId,
                   &IRef_Empresa,
                   &IRef_Local,
                   &IRef_TPV,
                   &DFecha,
                   &SImporte_Base_Ventas,
                   &SImporte_Iva_Ventas,
                   &SImporte_Iva1_Ventas,
                   &SImporte_Iva2_Ventas,
                   &SImporte_Iva3_Ventas,
                   &SImporte_Neto_Ventas,
                   &SImporte_Beneficio_Ventas,
                   &SImporte_Cobro_Ventas,
                   &SImporte_Pendiente_Cobro_Ventas,
                   &SImporte_Cobro_Atrasado_Ventas,
                   &SImporte_Base_Gastos,
                   &SImporte_Iva_Gastos,
                   &SImporte_Iva1_Gastos,
                   &SImporte_Iva2_Gastos,
                   &SImporte_Iva3_Gastos,
                   &SImporte_Neto_Gastos,
                   &SImporte_Cobro_Gastos,
                   &SImporte_Pendiente_Cobro_Gastos,
                   &SImporte_Cobro_Atrasado_Gastos,
                   &FImporte_Base_Ventas_Dec,
                   &FImporte_Iva_Ventas_Dec,
                   &FImporte_Neto_Ventas_Dec,
                   &FImporte_Beneficio_Ventas_Dec,
                   &FImporte_Base_Gastos_Dec,
                   &FImporte_Iva_Gastos_Dec,
                   &FImporte_Neto_Gastos_Dec,
                   &SVentas_En_Efectivo,
                   &SVentas_En_Otros,
                   &SCompras_En_Efectivo,
                   &SCompras_En_Otros};
    CompletarCampos();
}

TQorHCajasDiarias::TQorHCajasDiarias(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    // Newest day first. The timer callback stops the timer, then recomputes the sums with the SQL
    // left by PrepararTotales.
    Configurar({.STabla = kTabla,
                .SOrdenCampos = QStringLiteral("fecha"),
                .BOrdenAscendente = false,
                .BCalcularTotales = true,
                .BRegistrosDesdeConsulta = true,
                .AlVencerTimerTotales = [this] {
                    DetenerTimerCargaCamposLinea();
                    RecalcularTotales();
                }});
    // With no parameters object, as in the screenless use, the tax name is empty.
    Campos = new TCamposConsultaCajasDiarias(paramForm ? paramForm->Impuesto : QString(), this);
    Filtros = new TFiltrosConsultaCajasDiarias(this);
    // Order matters: each descriptor set is defined before it is initialised, and the column list
    // must be complete before the totals, record set, binding and SELECT text are derived from it.
    Campos->DefinirTipoCampos();
    Campos->InicializaCampos();
    Filtros->DefinirTipoCampos();
    Filtros->InicializaFiltros();
    DefinirTotales(Campos->ListaCampos);
    DefinirCamposDataSet(Registros, Campos->ListaCampos);
    VincularCamposConsulta(Campos);
    SQL_SELECT_QUERY = GenerarSQLCampos(Campos->ListaCampos);
}

// Returns nothing when a company is chosen, since that filter already narrows the rows. Otherwise
// it admits the permitted companies plus rows with ref_empresa -1, e.g. " AND (<permitted> OR
// cajas_diarias.ref_empresa = -1)".
QString TQorHCajasDiarias::CondicionEmpresas()
{
    if (Filtros->IRef_Empresa.BActivo)
        return QString();
    return QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(STabla) + QStringLiteral(" OR ") + STabla +
           QStringLiteral(".ref_empresa = -1)");
}

void TQorHCajasDiarias::PrepararTotales(const QString &condicionEmpresas)
{
    // The same rows as the list: every active filter in SQL, the program's
    // condition and the same company restriction (rows of no company too).
    SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral(" FROM ") + STabla + QStringLiteral(" WHERE 1 = 1 ");
    // Called with false, unlike the list query, so the values already taken from the controls are
    // reused.
    SQL_Filtros_Sumatorios =
        Filtros->GeneraSQLDeTodosLosFiltros(Frame, false) + QLatin1Char(' ') + SQLExterna + condicionEmpresas;
    // External values go in first and the filter values are inserted over them, so on a shared
    // name the filter's value wins.
    ValoresSQL_Filtros_Sumatorios = ValoresSQLExterna;
    ValoresSQL_Filtros_Sumatorios.insert(Filtros->ValoresSQL());
}

void TQorHCajasDiarias::ProgramarTotales()
{
    // With totals off nothing is scheduled. Otherwise the sums are computed at once when
    // BDesactivaTimerTotales is set, or by the constructor's timer callback after 300 ms.
    if (!BCalcularTotales)
        return;
    if (BDesactivaTimerTotales) {
        DetenerTimerCargaCamposLinea();
        RecalcularTotales();
    } else {
        ActivarTimerCargaCamposLinea(300);
    }
}

void TQorHCajasDiarias::EjecutaConsulta(int numeroDePagina)
{
    if (BBloquearConsulta)
        return;
    // id breaks ties in the same direction, so rows with the same fecha always come in the same
    // order; descending gives " ORDER BY fecha DESC, id DESC".
    SQL_OrdenCampos = QStringLiteral(" ORDER BY ") + SOrdenCampos +
                      (BOrdenAscendente ? QStringLiteral(" ASC, id ASC") : QStringLiteral(" DESC, id DESC"));
    // The filters first: they read the controls, and the company filter
    // decides whether the restriction applies.
    const QString filtros = BResultadoPaginado ? Filtros->GeneraSQLDeTodosLosFiltros(Frame, true)
                                               : Filtros->GeneraSQLFiltros(Frame, true);
    // Same merge as PrepararTotales: filter values override external ones of the same name.
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    const QString empresas = CondicionEmpresas();
    // The company condition comes right after WHERE 1 = 1, ahead of the filters, which bring their
    // own leading AND.
    SConsulta = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral("  FROM ") + STabla +
                QStringLiteral(" WHERE 1 = 1 ") + empresas + filtros + QLatin1Char(' ') + SQLExterna;
    // Paged results get the paging clause for the page asked, with any page below 1 (such as -1)
    // taken as 1; unpaged results get the ORDER BY alone.
    SConsulta += BResultadoPaginado ? GenerarSQLPaginacion(numeroDePagina < 1 ? 1 : numeroDePagina) : SQL_OrdenCampos;

    // The totals reuse this exact company string, so list and totals cover the same companies.
    PrepararTotales(empresas);
    const bool totales = BCalcularTotales;
    BCalcularTotales = false;   // the totals follow below, once the rows are in
    {
        // The guard restores the flag when the block ends, even if AbrirRegistros throws, so the
        // list is not left with totals switched off.
        const auto restaurar = qScopeGuard([this, totales] { BCalcularTotales = totales; });
        AbrirRegistros(SConsulta, valores);
        // An empty result resets the bound fields so no values of an earlier row stay visible.
        if (Registros->IsEmpty())
            Campos->InicializaCampos();
    }
    ProgramarTotales();
}

void TQorHCajasDiarias::EjecutaFiltros(bool cargarDatosDesdeFrame)
{
    if (BBloquearConsulta)
        return;
    // Filters the rows already loaded with the expression from the internal filters; the list
    // query is not run again.
    AplicarFiltroEnMemoria(Filtros->GeneraFiltrosInternos(Frame, cargarDatosDesdeFrame));
    if (Registros->IsEmpty())
        Campos->InicializaCampos();
    if (!BCalcularTotales)
        return;
    // The totals SQL is rebuilt because the filter values may have changed, with a company
    // condition computed afresh.
    PrepararTotales(CondicionEmpresas());
    ProgramarTotales();
}
