/*
 * Turns a document's numeric state codes into the texts a list's computed columns show, marks or
 * unmarks every row of a list, and resets a list's filters while keeping its company filter. The
 * state functions return an empty text for any code they do not map, and they show a date only
 * when that date is valid.
 */
#include "QorListasDocumentos.h"

#include "QorCamposFiltros.h"
#include "QorClasesBase.h"
#include "QorFiltrosConsultaBase.h"
#include "QorMemTable.h"

#include <QDate>
#include <QVector>

#include <utility>

// -------------------------------------------------------- state texts ---

QString TextoExportado(int exportado)
{
    switch (exportado) {
    case -1: return QStringLiteral("NO EXPORTABLE");
    case 0: return QStringLiteral("PENDIENTE");
    case 1: return QStringLiteral("PARCIAL");
    case 2: return QStringLiteral("SI");
    default: return QString();
    }
}

QString TextoCobrado(int cobrado, const QDate &fechaCobro)
{
    switch (cobrado) {
    case 0: return QStringLiteral("PENDIENTE");
    case 1: return QStringLiteral("PARCIAL");
    // Fully collected (2) shows the collection date instead of a word; without a valid date the
    // cell stays empty.
    case 2: return fechaCobro.isValid() ? FechaCortaATexto(fechaCobro) : QString();
    default: return QString();
    }
}

QString TextoAutorizado(int autorizado)
{
    switch (autorizado) {
    case 0: return QStringLiteral("PENDIENTE");
    case -1: return QStringLiteral("NO");
    case 1: return QStringLiteral("SI");
    default: return QString();
    }
}

QString TextoFinalizado(int finalizado, const QDate &fechaFin)
{
    if (finalizado == 0)
        return QStringLiteral("PENDIENTE");
    // Any finalizado other than 0 or 1 shows nothing.
    if (finalizado == 1)
        return fechaFin.isValid() ? FechaCortaATexto(fechaFin) : QString();
    return QString();
}

QString TextoVencimiento(int vencimiento, const QDate &fechaVencimiento)
{
    // A due date shows only when vencimiento is exactly 1 and the date is valid; otherwise the
    // cell is empty.
    if (vencimiento == 1 && fechaVencimiento.isValid())
        return FechaCortaATexto(fechaVencimiento);
    return QString();
}

// ------------------------------------------------------ rows and filters ---

void MarcarTodasLasFilas(TQorMemTable &registros, bool seleccionados)
{
    TQorControlesDesactivados apagados(&registros);
    // Bookmarks first: a marked row may leave the view (a filter on the mark).
    QVector<TQorBookmark> marcas;
    marcas.reserve(registros.RecordCount());
    for (registros.First(); !registros.Eof(); registros.Next())
        marcas.append(registros.GetBookmark());
    // The column is looked up once by name and then addressed by index in every edit.
    const int columna = registros.IndiceColumna(QStringLiteral("seleccionado"));
    for (const TQorBookmark &marca : std::as_const(marcas)) {
        // A bookmark that no longer resolves is skipped, and the loop goes on with the rest.
        if (!registros.GotoBookmark(marca))
            continue;
        registros.Edit();
        registros.Fields(columna).SetAsInteger(seleccionados ? 1 : 0);
        registros.Post();
    }
}

void ReiniciarFiltrosSalvoEmpresa(TFiltrosConsultaBase &filtros, TQorCampoFiltros &empresa, TQorFrameListado *frame)
{
    // The company filter's state is read before the reset, which sets it back to its default along
    // with every other filter.
    const bool empresaActiva = empresa.BActivo;
    const int idEmpresa = empresa.IValor;
    filtros.InicializaCamposFrame(frame);
    filtros.InicializaFiltros();
    // An inactive company filter stays as the reset leaves it; only an active one gets its id
    // back.
    if (empresaActiva) {
        empresa.BActivo = true;
        empresa.IValor = idEmpresa;
    }
}
