#pragma once
// What the lists of documents (TQorHistoricoMaestroDetalle, its lines'
// TQorHistoricoLineasMaestroDetalle and TQorHistoricoFacturacionAutomatica)
// share: the texts their computed columns show for a document's states, the
// selection mark of every row and the reset that keeps the company.

#include <QString>

class QDate;
class TFiltrosConsultaBase;
class TQorFrameListado;
class TQorMemTable;
struct TQorCampoFiltros;

// exportado: -1 "NO EXPORTABLE", 0 "PENDIENTE", 1 "PARCIAL", 2 "SI".
QString TextoExportado(int exportado);
// cobrado: 0 "PENDIENTE", 1 "PARCIAL", 2 the collection date.
QString TextoCobrado(int cobrado, const QDate &fechaCobro);
// autorizado: a new quote starts at 0, the pending state; -1 is the refused one.
QString TextoAutorizado(int autorizado);
// finalizado: 0 "PENDIENTE", 1 the end date.
QString TextoFinalizado(int finalizado, const QDate &fechaFin);
// The due date, when the document has one.
QString TextoVencimiento(int vencimiento, const QDate &fechaVencimiento);

// Sets (or clears) the "seleccionado" mark of every row; the caller puts the
// current row back.
void MarcarTodasLasFilas(TQorMemTable &registros, bool seleccionados);

// Every filter and its control back to its default, but the company's: a
// list keeps the company it was showing.
void ReiniciarFiltrosSalvoEmpresa(TFiltrosConsultaBase &filtros, TQorCampoFiltros &empresa, TQorFrameListado *frame);
