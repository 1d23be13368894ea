#pragma once
// The cash-day list: the rows of table cajas_diarias (one per company and
// day, written by the document engine) of a date range, newest first, with
// the sums of the sales and expenses amounts. Used by the cash-day report
// page and, without a screen, by the web service's cash-day listing:
//
//   TQorHCajasDiarias lista(nullptr, contexto, nullptr);
//   lista.Filtros->DFechaDesde.DValor = desde;  lista.Filtros->DFechaDesde.BActivo = true;
//   lista.EjecutaConsulta(-1);
//   for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
//       ... lista.Campos->SImporte_Neto_Ventas.SValor ...
//
// With no company chosen the list holds the days of the user's companies and
// the rows of no company (ref_empresa -1); the totals add up exactly the rows
// the query lists (the venue and till filters, applied in memory, are
// written into the totals' SQL as well).

#include "QorBaseHistoricos.h"

class TFiltrosConsultaCajasDiarias : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    // Company: equal, in SQL; venue and till: equal, in memory; the dates
    // (controls "fechadesde" and "fechahasta"): from / up to, in SQL.
    TQorCampoFiltros IRef_Empresa, IRef_Local, IRef_TPV, DFechaDesde, DFechaHasta;
};

class TCamposConsultaCajasDiarias : public TCamposConsultaBase {
    Q_OBJECT
public:
    explicit TCamposConsultaCajasDiarias(const QString &impuesto, QObject *owner = nullptr)
        : TCamposConsultaBase(owner), impuesto_(impuesto)
    {
    }
    void DefinirTipoCampos() override;

    TQorCampo IId, IRef_Empresa, IRef_Local, IRef_TPV, DFecha;
    TQorCampo SImporte_Base_Ventas, SImporte_Iva_Ventas, SImporte_Iva1_Ventas, SImporte_Iva2_Ventas,
        SImporte_Iva3_Ventas, SImporte_Neto_Ventas, SImporte_Beneficio_Ventas, SImporte_Cobro_Ventas,
        SImporte_Pendiente_Cobro_Ventas, SImporte_Cobro_Atrasado_Ventas;
    TQorCampo SImporte_Base_Gastos, SImporte_Iva_Gastos, SImporte_Iva1_Gastos, SImporte_Iva2_Gastos,
        SImporte_Iva3_Gastos, SImporte_Neto_Gastos, SImporte_Cobro_Gastos, SImporte_Pendiente_Cobro_Gastos,
        SImporte_Cobro_Atrasado_Gastos;
    TQorCampo FImporte_Base_Ventas_Dec, FImporte_Iva_Ventas_Dec, FImporte_Neto_Ventas_Dec,
        FImporte_Beneficio_Ventas_Dec, FImporte_Base_Gastos_Dec, FImporte_Iva_Gastos_Dec, FImporte_Neto_Gastos_Dec;
    TQorCampo SVentas_En_Efectivo, SVentas_En_Otros, SCompras_En_Efectivo, SCompras_En_Otros;

private:
    QString impuesto_;   // the tax name in the printed titles ("IVA V.")
};

class TQorHCajasDiarias : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHCajasDiarias(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TFiltrosConsultaCajasDiarias *Filtros = nullptr;
    TCamposConsultaCajasDiarias *Campos = nullptr;

    // Nothing while BBloquearConsulta. Reads the filter values from the
    // frame (when there is one), runs the query (paged: every filter in SQL),
    // applies the venue and till filters to the rows, keeps the current row
    // and computes the totals (at once with BDesactivaTimerTotales, else
    // 300 ms later).
    void EjecutaConsulta(int numeroDePagina) override;
    // The venue and till filters again over the rows loaded, and the totals.
    void EjecutaFiltros(bool cargarDatosDesdeFrame) override;

private:
    // The condition of the company restriction when no company is chosen.
    QString CondicionEmpresas();
    void PrepararTotales(const QString &condicionEmpresas);
    void ProgramarTotales();
};
