#pragma once
// TQorHistoricoLineasMaestroDetalle: the lines of the documents of one kind,
// one row per line, each row carrying its document's header columns. The
// document's id is repeated on every line of the document (`id`); the line
// is `id_linea`. The line columns come as codigo_linea, descripcion_linea,
// cantidad_linea, importe_unidad_linea, porcentaje_impuesto_linea,
// ref_tipoporcen_linea, descuento_linea, importe_base_linea,
// ref_articulo_linea, ref_almacen_linea, ref_talla_linea, ref_color_linea,
// destino_linea and ref_cabecera_destino_linea.
//
// The line picker lists quote and delivery-note lines with it: all filters in
// memory, its condition on converted lines in SQLExterna, and the lines the
// document already holds hidden through SQLFiltrosInternos; the row picked
// goes into the document as LineaActual.
//
// Without the company filter the rows are those of the user's companies (a
// user without companies gets none). Filter text never becomes SQL text:
// bound values (LIKE with ESCAPE '!') or quoted literals in memory. The
// receipt-number filter looks for a receipt of the document (EXISTS), so a
// document with several receipts is never repeated; the totals count each
// document once however many lines it has.

#include "QorBaseHistoricos.h"
#include "QorDatosExportacion.h"
#include "QorTipoMaestroDetalle.h"

#include <QHash>

#include <vector>

class TCamposConsultaLineasMaestroDetalle : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    QString STablaBase, STablaBaseLineas;
    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    // The descriptor of a column by its name in the rows (nullptr when none).
    TQorCampo *Campo(const QString &alias);

private:
    std::vector<TQorCampo> columnas_;
};

class TFiltrosConsultaLineasMaestroDetalle : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    // The filter fed by that control (nullptr when none).
    TQorCampoFiltros *Filtro(const QString &componente);

private:
    std::vector<TQorCampoFiltros> filtros_;
};

class TQorHistoricoLineasMaestroDetalle : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHistoricoLineasMaestroDetalle(QObject *owner, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo,
                                      TQorFrameListado *frame);

    TQorTipoMaestroDetalle TMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    TFiltrosConsultaLineasMaestroDetalle *Filtros = nullptr;   // owned (child)
    TCamposConsultaLineasMaestroDetalle *Campos = nullptr;     // owned (child)
    // Extra condition of the in-memory filter, joined with " AND ".
    QString SQLFiltrosInternos;
    bool EjecutaCamposCalculados = true;
    bool EjecutaConSubquery = false;
    bool MostrarTiempoConsulta = false;

    // Runs the query (nothing for a kind without table, or while blocked),
    // keeping the current document; failures go to Errores. The statement
    // stays in SConsulta.
    void EjecutaConsulta(int numeroDePagina) override;
    void EjecutaFiltros(bool cargarDatosDesdeFormulario) override;
    // The record count: each document once.
    void CalcularTotalesMaestroDetalle();
    // The current row as a line another document takes from it
    // (TQorGMaestroDetalle::AsignarLineaDeOrigen): its source is this kind,
    // the row's document and line.
    TQorDatosLineasExportacion LineaActual() const;

    QString SConsulta;

private:
    // The SQL condition of the query (controls read when asked) with its values.
    QString Condicion(bool todosLosFiltros, bool cargarDesdeFrame, QVariantMap &valores);
    QString FromLineas() const;
    void CalcularFila(TQorMemTable &fila);
    void ProgramarTotales();
    QHash<int, QString> periodicidades_;
};
