#pragma once
// The automatic-invoicing list: in one list, the quotes, recurring invoices
// and delivery notes that still have something to invoice, to be ticked and
// sent to the conversion dialog.
//
// One query on both databases: a SELECT per kind joined by UNION ALL, each
// part with its own bound filter values; the rows are then sorted in memory
// (newest first). A finished recurring invoice is never listed. Text
// filters (code, customer) are predicates over the rows in memory, so no
// typed text reaches the SQL.

#include "QorBaseHistoricos.h"
#include "QorTipoMaestroDetalle.h"

class TQorDatosRegistrosAExportar;

class TCamposConsultaFacturacionAutomatica : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;

    QString STablaBase;
    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;

    TQorCampo IId, ISeleccionado, IRef_Empresa, IRef_Cliente, IRef_Usuario, IRef_Serie, SCodigo, DFecha, DFecha_Fin,
        DFecha_Autorizacion, SCliente_Nombre, SCliente_NIF, SDescripcion_FechaFin, SDescripcion_Usuario,
        IPeriodicidad, SDescripcion_Cabecera, SImporte_Bruto, SImporte_Iva, SImporte_Neto, SImporte_Cobrado,
        SImporte_Exportable, SImporte_Exportado, SImporte_PendienteExportar, IExportado, IAutorizado,
        SCalc_Descripcion_Autorizado, SCalc_Descripcion_Exportado, FImporte_Bruto_Dec, FImporte_Iva_Dec,
        FImporte_Neto_Dec, SCalc_Desc_Periodicidad, STipo_Registro;

    void DefinirTipoCampos() override;
};

class TFiltrosConsultaFacturacionAutomatica : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;

    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;

    TQorCampoFiltros IRef_Empresa, IRef_Cliente, SCodigo, DDesdeFecha, DHastaFecha, DDesdeFecha_Fin, DHastaFecha_Fin,
        SCliente_NIF, SCliente_Nombre, IExportado, IExportado_2, IRef_Usuario, SDesdeCodigo, SHastaCodigo,
        DDesdeImporte_Bruto, DHastaImporte_Bruto, DDesdeImporte_IVA, DHastaImporte_IVA, DDesdeImporte_Neto,
        DHastaImporte_Neto, IAutorizado, ISeleccionado, IPeriodicidad, IFinalizado;

    void DefinirTipoCampos() override;
};

class TQorHistoricoFacturacionAutomatica : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHistoricoFacturacionAutomatica(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);
    ~TQorHistoricoFacturacionAutomatica() override;

    bool EjecutaCamposCalculados = false;
    TFiltrosConsultaFacturacionAutomatica *Filtros = nullptr;   // owned (child)
    TCamposConsultaFacturacionAutomatica *Campos = nullptr;     // owned (child)
    bool MostrarFacturasPeriodicas = true;
    bool MostrarAlbaranes = true;
    bool MostrarPresupuestos = true;

    void EjecutaConsulta(int numeroDePagina) override;
    void EjecutaFiltros(bool cargarDatosDesdeFormulario) override;
    void VerTodos() override;
    void MarcarTodosLosRegistros(bool seleccionados) override;
    void CalcularTotalesHistorico() {}

    // The list's part for one kind: its table, columns and filters.
    void PrepararTabla(TQorTipoMaestroDetalle tipo);
    QString GenerarSQLBase() const;
    // The whole statement for the chosen kinds (empty when none is chosen)
    // and its values.
    QString GenerarSQLConsulta(QVariantMap &valores, bool cargarDatosDesdeFormulario);
    static void CalcularDescripcionExportado(TQorMemTable &fila);

    // Stored type code from the kind text of a row ("ALBARÁN" 3,
    // "PRESUPUESTO" 2, "FACTURA PERIODICA" 4; 0 for anything else).
    static int CodigoTipoRegistro(const QString &tipoRegistro);
    // The selection set of the ticked rows for the conversion dialog
    // (destination: sales invoices); null when no row is ticked.
    std::unique_ptr<TQorDatosRegistrosAExportar> CrearSeleccionAFacturar();

private:
    void dsRegistrosDataChange();
};
