/*
 * Builds one list from three kinds of sales documents, quotes, recurring invoices and delivery
 * notes, each kept in its own table. PrepararTabla points the column and filter sets at one kind's
 * table. GenerarSQLConsulta repeats this for each kind shown, gives each part's parameters
 * distinct names, joins the parts with UNION ALL and finally points everything back at the
 * delivery-note table. EjecutaConsulta opens and sorts the combined rows and loads the current one
 * into the fields. CrearSeleccionAFacturar turns the marked rows into an export selection with an
 * exactly added total.
 */
#include "QorHFacturacionAutomatica.h"

#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorExcepcion.h"
#include "QorListasDocumentos.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QRegularExpression>

namespace {

using TM = TQorTipoMaestroDetalle;
using T = TQorTipoCampo;

// The literal placed in each part's tipo_registro column. CodigoTipoRegistro maps these same texts
// back to codes, so the two must agree. Any other kind gives an empty text.
QString TextoTipo(TM tipo)
{
    switch (tipo) {
    case TM::wvMDPresupuesto: return QStringLiteral("PRESUPUESTO");
    case TM::wvMDFacturaPeriodica: return QStringLiteral("FACTURA PERIODICA");
    case TM::wvMDAlbaranVenta: return QStringLiteral("ALBARÁN");
    default: return QString();
    }
}

// Gives every parameter of a part a name of its own (":u<parte>_<name>"),
// so the parts of the UNION never share one.
QString RenombrarParametros(const QString &sql, const QVariantMap &valores, int parte, QVariantMap &destino)
{
    // A colon followed by an identifier, so ":ref_empresa" matches while a colon followed by
    // digits does not.
    static const QRegularExpression parametro(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    const QString prefijo = QStringLiteral("u%1_").arg(parte);
    QString resultado;
    qsizetype desde = 0;
    for (auto it = parametro.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        resultado += sql.mid(desde, m.capturedStart() - desde);
        const QString nombre = m.captured(1);
        // Only names present in `valores` are renamed and copied into `destino`; any other match
        // is kept as written. With parte 1, ":ref_empresa" becomes ":u1_ref_empresa", and destino
        // gains u1_ref_empresa with the same value.
        if (valores.contains(nombre)) {
            resultado += QLatin1Char(':') + prefijo + nombre;
            destino.insert(prefijo + nombre, valores.value(nombre));
        } else {
            resultado += m.captured(0);
        }
        desde = m.capturedEnd();
    }
    return resultado + sql.mid(desde);
}

}  // namespace

// ============================================================ column set ===

void TCamposConsultaFacturacionAutomatica::DefinirTipoCampos()
{
    // The list is rebuilt from empty because PrepararTabla calls this once per kind. Each column
    // takes the table in STablaBase, and the kind literal comes from TMaestroDetalle, so both must
    // be set before the call.
    ListaCampos.clear();
    const auto columna = [this](TQorCampo &c, const char *nombre, T tipo, int tamanyo, bool clave = false) {
        c.SCampo = QString::fromLatin1(nombre);
        c.STabla = STablaBase;
        c.SAlias.clear();
        c.TTipoCampo = tipo;
        c.ITamanyo = tamanyo;
        c.BEsKey = clave;
        ListaCampos.append(&c);
    };
    columna(IId, "id", T::wvInteger, 0, true);
    columna(ISeleccionado, "seleccionado", T::wvInteger, 0, true);
    columna(IRef_Empresa, "ref_empresa", T::wvInteger, 0);
    columna(IRef_Cliente, "ref_cliente", T::wvInteger, 0);
    columna(IRef_Usuario, "ref_usuario", T::wvInteger, 0);
    columna(IRef_Serie, "ref_serie", T::wvInteger, 0);
    columna(SCodigo, "codigo", T::wvString, 100);
    columna(DFecha, "fecha", T::wvDate, 20);
    columna(DFecha_Fin, "fecha_fin", T::wvDate, 0);
    columna(DFecha_Autorizacion, "fecha_autorizacion", T::wvDate, 20);
    columna(SCliente_Nombre, "cliente_nombre", T::wvString, 200);
    columna(SCliente_NIF, "cliente_nif", T::wvString, 50);
    columna(SDescripcion_FechaFin, "calc_fechafin", T::wvString, 20);
    columna(SDescripcion_Usuario, "calc_desc_usuario", T::wvString, 100);
    columna(IPeriodicidad, "periodicidad", T::wvInteger, 0);
    columna(SDescripcion_Cabecera, "descripcion_cabecera", T::wvLongText, 1000);
    columna(SImporte_Bruto, "importe_bruto", T::wvString, 20);
    columna(SImporte_Iva, "importe_iva", T::wvString, 20);
    columna(SImporte_Neto, "importe_neto", T::wvString, 20);
    columna(SImporte_Cobrado, "importe_cobrado", T::wvString, 20);
    columna(SImporte_Exportable, "importe_exportable", T::wvString, 20);
    columna(SImporte_Exportado, "importe_exportado", T::wvString, 20);
    columna(SImporte_PendienteExportar, "importe_pendiente_exportar", T::wvString, 20);
    columna(IExportado, "exportado", T::wvInteger, 0);
    columna(IAutorizado, "autorizado", T::wvInteger, 0);
    columna(SCalc_Descripcion_Autorizado, "calc_desc_autorizado", T::wvString, 50);
    columna(SCalc_Descripcion_Exportado, "calc_descripcion_exportado", T::wvString, 50);
    columna(FImporte_Bruto_Dec, "importe_bruto_dec", T::wvFloat, 0);
    columna(FImporte_Iva_Dec, "importe_iva_dec", T::wvFloat, 0);
    columna(FImporte_Neto_Dec, "importe_neto_dec", T::wvFloat, 0);
    columna(SCalc_Desc_Periodicidad, "calc_desc_periodicidad", T::wvString, 20);
    // The kind, a constant of each part (program text, never input).
    columna(STipo_Registro, "", T::wvString, 20);
    // For a quote the SELECT gets 'PRESUPUESTO' aliased tipo_registro. Clearing STabla keeps a
    // table prefix off the literal.
    STipo_Registro.SCampo = QLatin1Char('\'') + TextoTipo(TMaestroDetalle) + QLatin1Char('\'');
    STipo_Registro.STabla.clear();
    STipo_Registro.SAlias = QStringLiteral("tipo_registro");
    // These five columns are written with no table prefix.
    for (TQorCampo *c : {&SDescripcion_FechaFin, &SDescripcion_Usuario, &SCalc_Descripcion_Autorizado,
                         &SCalc_Descripcion_Exportado, &SCalc_Desc_Periodicidad})
        c->STabla.clear();
    CompletarCampos();
}

// ============================================================ filter set ===

void TFiltrosConsultaFacturacionAutomatica::DefinirTipoCampos()
{
    // 23 groups of two slots, all null; slot 1 is only used where two filters share a group.
    ListaFiltros = TListaFiltros(23, QVector<PQorCampoFiltros>(2, nullptr));
    const auto filtro = [this](int grupo, TQorCampoFiltros &f, const char *columna, bool conTabla, const char *control,
                               T tipo, TQorTipoFiltro comparacion, bool interno, const char *prefijo = " AND ",
                               const char *sufijo = "") {
        f = TQorCampoFiltros();
        f.SCampo = QString::fromLatin1(columna);
        f.STabla = conTabla ? STablaBase : QString();
        f.SComponente = QString::fromLatin1(control);
        f.TTipoCampo = tipo;
        f.TTipoFiltro = comparacion;
        f.BFiltroInterno = interno;
        f.SPrefijo = QString::fromLatin1(prefijo);
        f.SSufijo = QString::fromLatin1(sufijo);
        auto &entradas = ListaFiltros[grupo];
        // A group's first filter takes slot 0 and a later one slot 1, so a group holds two at
        // most; a third call on the same group would replace slot 1.
        entradas[entradas.at(0) ? 1 : 0] = &f;
    };
    using F = TQorTipoFiltro;
    // Filters passed with interno true are applied to the loaded rows. Company, client, both date
    // ranges, the exported pair and finalizado go into each part's SQL.
    filtro(0, IRef_Empresa, "ref_empresa", true, "ref_empresa", T::wvInteger, F::wvIgual, false);
    filtro(1, IRef_Cliente, "ref_cliente", true, "ref_cliente", T::wvInteger, F::wvIgual, false);
    filtro(2, SCodigo, "codigo", true, "codigo", T::wvString, F::wvLike, true);
    filtro(3, DDesdeFecha, "fecha", true, "desdefecha", T::wvDate, F::wvMayorIgual, false);
    filtro(4, DHastaFecha, "fecha", true, "hastafecha", T::wvDate, F::wvMenorIgual, false);
    filtro(5, DDesdeFecha_Fin, "fecha_fin", true, "desdefecha_fin", T::wvDate, F::wvMayorIgual, false);
    filtro(6, DHastaFecha_Fin, "fecha_fin", true, "hastafecha_fin", T::wvDate, F::wvMenorIgual, false);
    filtro(7, SCliente_NIF, "cliente_nif", false, "cliente_nif", T::wvString, F::wvLike, true);
    filtro(8, SCliente_Nombre, "cliente_nombre", false, "cliente_nombre", T::wvString, F::wvLike, true);
    // Both exported filters sit in group 9. The prefix " AND ( " on the first and " OR " plus
    // suffix ")" on the second give AND ( exportado = x OR exportado = y ), so two states can be
    // chosen at once.
    filtro(9, IExportado, "exportado", false, "exportado", T::wvInteger, F::wvIgual, false, " AND ( ");
    filtro(9, IExportado_2, "exportado", false, "exportado_2", T::wvInteger, F::wvIgual, false, " OR ", ")");
    filtro(10, IRef_Usuario, "ref_usuario", true, "ref_usuario", T::wvInteger, F::wvIgual, true);
    filtro(11, SDesdeCodigo, "codigo", true, "desde_codigo", T::wvString, F::wvMayorIgual, true);
    filtro(12, SHastaCodigo, "codigo", true, "hasta_codigo", T::wvString, F::wvMenorIgual, true);
    filtro(13, DDesdeImporte_Bruto, "importe_bruto_dec", true, "desde_importe_bruto", T::wvFloat, F::wvMayorIgual, true);
    filtro(14, DHastaImporte_Bruto, "importe_bruto_dec", true, "hasta_importe_bruto", T::wvFloat, F::wvMenorIgual, true);
    filtro(15, DDesdeImporte_IVA, "importe_iva_dec", true, "desde_importe_iva", T::wvFloat, F::wvMayorIgual, true);
    filtro(16, DHastaImporte_IVA, "importe_iva_dec", true, "hasta_importe_iva", T::wvFloat, F::wvMenorIgual, true);
    filtro(17, DDesdeImporte_Neto, "importe_neto_dec", false, "desde_importe_neto", T::wvFloat, F::wvMayorIgual, true);
    filtro(18, DHastaImporte_Neto, "importe_neto_dec", false, "hasta_importe_neto", T::wvFloat, F::wvMenorIgual, true);
    filtro(19, IAutorizado, "autorizado", false, "autorizado", T::wvInteger, F::wvIgual, true);
    filtro(20, ISeleccionado, "seleccionado", false, "seleccionado", T::wvInteger, F::wvIgual, true);
    filtro(21, IPeriodicidad, "periodicidad", true, "periodicidad", T::wvInteger, F::wvIgual, true);
    filtro(22, IFinalizado, "finalizado", true, "finalizado", T::wvInteger, F::wvIgual, false);
    // The exported state's hidden edits sit behind the table of each part.
    IExportado.STabla = IExportado_2.STabla = STablaBase;
    CompletarFiltros();
}

// ================================================================== list ===

TQorHistoricoFacturacionAutomatica::TQorHistoricoFacturacionAutomatica(QObject *owner, TQorParametros *paramForm,
                                                                       TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    // No SQL totals; the rows are sorted in memory after loading.
    Configurar({.SOrdenCampos = QStringLiteral("fecha"), .BOrdenAscendente = false, .BCalcularTotales = false,
                .CargarDatosCalculados = true});
    // Quotes, delivery notes and recurring invoices share the list: an id
    // alone does not tell a row.
    MarcasLista.ColumnasClave = QStringLiteral("tipo_registro; id");
    Campos = new TCamposConsultaFacturacionAutomatica(this);
    Filtros = new TFiltrosConsultaFacturacionAutomatica(this);
    // When the filter list is empty, this call also defines and initialises the filters.
    PrepararTabla(TM::wvMDAlbaranVenta);
    // Every kind yields the same column names, with only the tipo_registro literal differing, so
    // one record set holds the whole UNION.
    DefinirCamposDataSet(Registros, Campos->ListaCampos);
    // Each row's exported-state text is derived from its exportado value.
    Registros->OnCalcFields = [](TQorMemTable &fila) { CalcularDescripcionExportado(fila); };
    VincularCamposConsulta(Campos);
    QDateTime desde, hasta;
    // Only the dates of the last-year period are kept.
    ObtenerPeriodoUltimoAnyo(desde, hasta);
    FechaDesde = desde.date();
    FechaHasta = hasta.date();
    SQLExterna.clear();
    NombreXMLCamposListado = QStringLiteral("TQorHistoricoFacturacionAutomatica_");
}

TQorHistoricoFacturacionAutomatica::~TQorHistoricoFacturacionAutomatica() = default;

void TQorHistoricoFacturacionAutomatica::CalcularDescripcionExportado(TQorMemTable &fila)
{
    fila.FieldByName(QStringLiteral("calc_descripcion_exportado"))
        .SetAsString(TextoExportado(fila.FieldByName(QStringLiteral("exportado")).AsInteger()));
}

void TQorHistoricoFacturacionAutomatica::PrepararTabla(TQorTipoMaestroDetalle tipo)
{
    // Rebuilding the columns for the new kind also changes the tipo_registro literal, and the
    // SELECT text is regenerated to match.
    STabla = TablaTipoMaestroDetalle(tipo);
    STablaLineas = STabla + QStringLiteral("_lineas");
    Campos->STablaBase = STabla;
    Campos->TMaestroDetalle = tipo;
    Campos->DefinirTipoCampos();
    SQL_SELECT_QUERY = GenerarSQLCampos(Campos->ListaCampos);
    // Keep the filter values across parts: only the tables change.
    for (auto &grupo : Filtros->ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && !f->STabla.isEmpty())
                f->STabla = STabla;
    // Filters with no table, such as client name and NIF, stay unqualified in the loop above,
    // while the exported pair is retargeted because DefinirTipoCampos gave it a table. On the
    // first call the list is empty, so the filters are defined here, already with this table.
    if (Filtros->ListaFiltros.isEmpty()) {
        Filtros->STablaBase = STabla;
        Filtros->STablaBaseLineas = STablaLineas;
        Filtros->TMaestroDetalle = tipo;
        Filtros->DefinirTipoCampos();
        Filtros->InicializaFiltros();
    }
    // Set on every call so the filter set follows the kind now prepared.
    Filtros->STablaBase = STabla;
    Filtros->STablaBaseLineas = STablaLineas;
    Filtros->TMaestroDetalle = tipo;
}

// Ends in WHERE 1 = 1 so every condition appended can start with AND.
QString TQorHistoricoFacturacionAutomatica::GenerarSQLBase() const
{
    return QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral(" FROM ") + STabla + QStringLiteral(" WHERE 1 = 1 ");
}

QString TQorHistoricoFacturacionAutomatica::GenerarSQLConsulta(QVariantMap &valores, bool cargarDatosDesdeFormulario)
{
    QStringList partes;
    int parte = 0;
    // Parts come in this fixed order and only for the kinds switched on; with none on, the result
    // is an empty string.
    const std::pair<bool, TM> tipos[] = {{MostrarPresupuestos, TM::wvMDPresupuesto},
                                         {MostrarFacturasPeriodicas, TM::wvMDFacturaPeriodica},
                                         {MostrarAlbaranes, TM::wvMDAlbaranVenta}};
    bool leerFrame = cargarDatosDesdeFormulario;
    for (const auto &[mostrar, tipo] : tipos) {
        if (!mostrar)
            continue;
        PrepararTabla(tipo);
        QString condicion = Filtros->GeneraSQLFiltros(Frame, leerFrame) + QLatin1Char(' ') + SQLExterna;
        leerFrame = false;   // the values read once serve every part
        // External values are inserted after the filter values, so on a shared name the external
        // value wins.
        QVariantMap valoresParte = Filtros->ValoresSQL();
        for (auto it = ValoresSQLExterna.cbegin(); it != ValoresSQLExterna.cend(); ++it)
            valoresParte.insert(it.key(), it.value());
        // Without a chosen company each part is limited to the permitted companies.
        if (!Filtros->IRef_Empresa.BActivo)
            condicion += QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(STabla) + QLatin1Char(')');
        // Finished recurring invoices are always left out.
        if (tipo == TM::wvMDFacturaPeriodica)
            condicion += QStringLiteral(" AND ") + STabla + QStringLiteral(".finalizado = 0");
        // The part index grows only for kinds shown: with quotes and delivery notes on they become
        // parts 0 and 1, with parameters :u0_... and :u1_..., all collected in `valores`.
        partes << RenombrarParametros(GenerarSQLBase() + condicion, valoresParte, parte++, valores);
    }
    // Points columns, filters and SELECT back at the delivery-note table, the state the
    // constructor leaves, whatever kind was prepared last.
    PrepararTabla(TM::wvMDAlbaranVenta);
    return partes.join(QStringLiteral(" UNION ALL "));
}

void TQorHistoricoFacturacionAutomatica::EjecutaConsulta(int)
{
    if (BBloquearConsulta)
        return;
    if (ParamForm)
        FechaHoraUltimaConsulta = ParamForm->GetFechaHoraServer();
    QVariantMap valores;
    const QString sql = GenerarSQLConsulta(valores, true);
    EjecutaCamposCalculados = true;
    // With no kind shown, the rows are cleared instead of running a query.
    if (sql.isEmpty()) {
        VaciarRegistros();
    } else {
        AbrirRegistros(sql, valores);
        // The UNION text carries no ORDER BY, so the loaded rows are sorted by SOrdenCampos in the
        // chosen direction, and the cursor goes to the first.
        OrdernarRegistros(SOrdenCampos, BOrdenAscendente ? TQorOrdenRegistros::wvAscendente
                                                         : TQorOrdenRegistros::wvDescendente);
        Registros->First();
    }
    dsRegistrosDataChange();
}

void TQorHistoricoFacturacionAutomatica::EjecutaFiltros(bool cargarDatosDesdeFormulario)
{
    if (BBloquearConsulta)
        return;
    // Only the loaded rows are filtered; no query is run.
    AplicarFiltroEnMemoria(Filtros->GeneraFiltrosInternos(Frame, cargarDatosDesdeFormulario));
    dsRegistrosDataChange();
}

void TQorHistoricoFacturacionAutomatica::VerTodos()
{
    // Drops the external condition and its values, resets every filter except the company, and
    // reloads from the first page.
    SQLExterna.clear();
    ValoresSQLExterna.clear();
    ReiniciarFiltrosSalvoEmpresa(*Filtros, Filtros->IRef_Empresa, Frame);
    EjecutaConsulta(-1);
}

void TQorHistoricoFacturacionAutomatica::MarcarTodosLosRegistros(bool seleccionados)
{
    if (!Registros->Active() || Registros->IsEmpty())
        return;
    // The current id is kept so the cursor returns to that row once all rows are marked.
    const int id = IdActual();
    MarcarTodasLasFilas(*Registros, seleccionados);
    SituarEnId(id);
    dsRegistrosDataChange();
}

void TQorHistoricoFacturacionAutomatica::dsRegistrosDataChange()
{
    EjecutaCamposCalculados = true;
    // RecNo above 0 means there is a current row to load; otherwise the fields are reset.
    if (Registros->Active() && !Registros->IsEmpty() && Registros->RecNo() > 0)
        Campos->CargarCamposConsulta(*Registros);
    else
        Campos->InicializaCampos();
}

int TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(const QString &tipoRegistro)
{
    // Trimmed and upper-cased first, so " presupuesto " gives 2; any unknown text gives 0.
    const QString t = tipoRegistro.trimmed().toUpper();
    if (t == QStringLiteral("ALBARÁN"))
        return 3;
    if (t == QStringLiteral("PRESUPUESTO"))
        return 2;
    if (t == QStringLiteral("FACTURA PERIODICA"))
        return 4;
    return 0;
}

std::unique_ptr<TQorDatosRegistrosAExportar> TQorHistoricoFacturacionAutomatica::CrearSeleccionAFacturar()
{
    // No open record set, or no rows, gives no selection.
    if (!Registros->Active() || Registros->IsEmpty())
        return nullptr;
    // The active flag and value of the selected filter are saved here and put back after the pass
    // over the rows.
    const bool activo = Filtros->ISeleccionado.BActivo;
    const int valor = Filtros->ISeleccionado.IValor;
    auto seleccion = std::make_unique<TQorDatosRegistrosAExportar>();
    // Added on the texts' own digits: past 15 figures a double loses the cent.
    TQorNumeroExacto suma;
    int cuenta = 0;
    {
        TQorControlesDesactivados apagados(Registros, TQorControlesDesactivados::ConservarFila);
        for (Registros->First(); !Registros->Eof(); Registros->Next()) {
            const auto campo = [this](const char *c) { return Registros->FieldByName(QLatin1String(c)); };
            // Only rows whose seleccionado is exactly 1 are taken.
            if (campo("seleccionado").AsInteger() != 1)
                continue;
            TQorRegistroAExportar r;
            r.ref_empresa = campo("ref_empresa").AsInteger();
            // The kind is kept both as text and as its code, since ids repeat across the three
            // tables.
            r.desc_tipo_registro = campo("tipo_registro").AsString();
            r.tipo_registro = CodigoTipoRegistro(r.desc_tipo_registro);
            r.id = campo("id").AsInteger();
            r.ref_cliente = campo("ref_cliente").AsInteger();
            r.ref_serie = campo("ref_serie").AsInteger();
            r.fecha = campo("fecha").AsDate();
            r.codigo = campo("codigo").AsString();
            // The amount to invoice is the pending-export amount.
            r.importe = TextoANumero(campo("importe_pendiente_exportar").AsString());
            r.importe_cobrado = TextoANumero(campo("importe_cobrado").AsString());
            seleccion->Anyadir(r);
            // Adds the same pending-export texts as importe. "0.10" and "0.20" give exactly 0.30,
            // which is written with two decimals at the end.
            suma += TQorNumeroExacto::DeTexto(campo("importe_pendiente_exportar").AsString());
            ++cuenta;
        }
    }
    Filtros->ISeleccionado.BActivo = activo;
    Filtros->ISeleccionado.IValor = valor;
    // With nothing marked, no selection is returned.
    if (cuenta == 0)
        return nullptr;
    // Sales invoice is the only destination allowed, and it is also the one chosen.
    seleccion->DestinosPermitidos.FacturaVenta = true;
    seleccion->Destino = TM::wvMDFacturaVenta;
    seleccion->Importe_A_Exportar = suma.Texto(2);
    seleccion->NumeroRegistros = cuenta;
    return seleccion;
}
