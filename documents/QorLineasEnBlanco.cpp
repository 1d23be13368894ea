/*
 * Recognises and removes the blank new lines of a document's Lineas table. A row counts as blank
 * when its calc_accion is "I", it has no positive article or origin-line reference, its code and
 * description are empty after trimming, and its quantity and unit price read as zero. The
 * single-row test works on the current row, and the two table-wide helpers move the cursor with
 * the table's controls disabled.
 */
#include "QorLineasEnBlanco.h"

#include "QorClasesBase.h"
#include "QorMemTable.h"

namespace {

// Text made only of whitespace counts as empty.
bool SinTexto(TQorMemTable &t, const char *columna)
{
    return t.FieldByName(QLatin1String(columna)).AsString().trimmed().isEmpty();
}

// A null reference and any id of zero or below, such as -1, both count as no reference.
bool SinReferencia(TQorMemTable &t, const char *columna)
{
    const TQorCampoMem campo = t.FieldByName(QLatin1String(columna));
    return campo.IsNull() || campo.AsInteger() <= 0;
}

// The column's text goes through TextoANumero, so any text it reads as 0, such as "0,00", counts
// as no amount.
bool SinImporte(TQorMemTable &t, const char *columna)
{
    return TextoANumero(t.FieldByName(QLatin1String(columna)).AsString()) == 0;
}

} // namespace

bool EsLineaNuevaEnBlanco(TQorMemTable &lineas)
{
    // An inactive or empty table, or no valid current record, never gives a blank line.
    if (!lineas.Active() || lineas.IsEmpty() || lineas.RecNo() < 1)
        return false;
    return lineas.FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("I") &&
           SinReferencia(lineas, "ref_articulo") && SinReferencia(lineas, "ref_linea_origen") &&
           SinTexto(lineas, "codigo") && SinTexto(lineas, "descripcion") && SinImporte(lineas, "cantidad") &&
           SinImporte(lineas, "importe_unidad");
}

bool UltimaLineaNuevaEnBlanco(TQorMemTable &lineas)
{
    if (!lineas.Active() || lineas.IsEmpty())
        return false;
    const TQorControlesDesactivados desactivados(&lineas, TQorControlesDesactivados::ConservarFila);
    lineas.Last();
    return EsLineaNuevaEnBlanco(lineas);
}

bool QuitarLineasNuevasEnBlanco(TQorMemTable &lineas)
{
    if (!lineas.Active() || lineas.IsEmpty())
        return false;
    const TQorBookmark actual = lineas.GetBookmark();
    bool quitada = false;
    const TQorControlesDesactivados desactivados(&lineas);
    lineas.First();
    // The cursor advances only when a row stays, because Delete leaves it on the row that
    // followed; calling Next after a delete would skip that row.
    while (!lineas.Eof()) {
        if (EsLineaNuevaEnBlanco(lineas)) {
            lineas.Delete();
            quitada = true;
        } else {
            lineas.Next();
        }
    }
    // When the row that was current was itself removed, its bookmark no longer resolves and the
    // cursor falls back to the first row.
    if (!lineas.GotoBookmark(actual))
        lineas.First();
    return quitada;
}
