#pragma once
// The list query of the business-record lists (customers, suppliers, users,
// companies): every row of one table that passes the SQL filters, then the
// internal filters applied to the rows in memory, sorted by one column with
// the id as second key, with the record count as the total and marks in the
// column seleccionado.
//
// A list derives from it, makes its column and filter sets in its
// constructor and hands them to PrepararListado:
//
//   TQorHClientes::TQorHClientes(QObject *owner, TQorParametros *p, TQorFrameListado *frame)
//       : TQorHRegistros(owner, p, frame)
//   {
//       Configurar({.STabla = "clientes", .SOrdenCampos = "nombre"});
//       Campos = new TCamposConsultaClientes(this);
//       Filtros = new TFiltrosConsultaClientes(this);
//       PrepararListado(Campos, Filtros);
//   }

#include "QorBaseHistoricos.h"

#include <QVariantList>

#include <optional>

class TQorHRegistros : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHRegistros(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    // The query: nothing while BBloquearConsulta; the filter values are read
    // from the frame first; not paged: the SQL filters, the program's
    // SQLExterna and " ORDER BY <SOrdenCampos> ASC, id ASC" (DESC, DESC when
    // BOrdenAscendente is off); paged: every filter in SQL and the page's
    // clause. The rows loaded, the internal filters are applied and the row
    // that was current before is current again (else the first). The
    // statement run stays in SConsulta. -1 asks for the first page.
    void EjecutaConsulta(int numeroDePagina) override;
    // Applies the internal filters to the rows loaded, reading the controls
    // first when asked, keeping the current row.
    void EjecutaFiltros(bool cargarDatosDesdeFrame) override;
    // Reads the row of one saved record again with the filters of the last
    // query and makes it current. The rows keep the order the query gave
    // them, with no index of their own, so a row merged in memory stays
    // where it was: only a listed row whose sort columns (SOrdenCampos) are
    // unchanged is merged in place, and one that no longer passes the
    // filters leaves. A new row, one whose sort columns changed, and a paged
    // list run the query again: rows, order and count as it says now.
    void ActualizarRegistro(int id) override;
    // Empties the filter controls and the filters and runs the query.
    void VerTodos() override;
    // seleccionado := 1 (or 0) on every row the in-memory filter shows; the
    // rows it hides keep theirs. Nothing is written to the database.
    void MarcarTodosLosRegistros(bool seleccionados) override;
    // The id of the current row, -1 when there is none.
    int IdRegistroActual() const { return IdActual(); }

protected:
    // Defines and resets the sets, the record-count total, the rows' columns,
    // the link that keeps the column set on the current row, and the SELECT list.
    void PrepararListado(TCamposConsultaBase *campos, TFiltrosConsultaBase *filtros);

private:
    // The totals statement over every active filter (in SQL), as the list shows.
    void PrepararTotales();
    // Totals at once with BDesactivaTimerTotales, else 300 ms later.
    void ProgramarTotales();
    // The values of the sort columns of the listed row of that id, in the
    // table's own types; none when no shown row has it or a sort column is
    // not among the rows' columns.
    std::optional<QVariantList> ClavesDeOrden(int id) const;
    // The query again, standing on that id.
    void ConsultarYSituar(int id);
    TCamposConsultaBase *campos_ = nullptr;
    TFiltrosConsultaBase *filtros_ = nullptr;
};
