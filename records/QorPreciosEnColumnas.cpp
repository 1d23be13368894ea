/*
 * Collects the refusal sentences for an article's price texts that would not fit their database
 * columns. It checks the article's own five price fields and the four prices of each supplier and
 * tariff row marked for insert ("I") or change ("A"). Every check goes through PrecioQueNoCabe,
 * which reads the text as figures and lets CifraEnTextoQueNoCabe build the sentence; an empty
 * result means the text fits or is not a figure. Each detail column's type and size come from the
 * schema, and only columns of type "texto" are checked.
 */
#include "QorPreciosEnColumnas.h"

#include "QorCamposEsquema.h"
#include "QorCifraEnColumna.h"
#include "QorClasesBase.h"
#include "QorGArticulo.h"
#include "QorMemTable.h"

#include <array>

namespace {

const QString kNoGuardado = QStringLiteral("No se ha podido guardar");

// The detail rows that keep prices as texts, and how a row is named.
struct PreciosDeFilas {
    // The schema table of the detail rows, also the name that EsPrecioDeFila compares with.
    const char *tabla;
    const char *fila;          // " de la tarifa «PVP»"
    const char *descripcion;   // the column that names the row
    // The four price columns of a row, checked and reported in this order.
    std::array<const char *, 4> precios;
};
constexpr PreciosDeFilas kProveedores{
    "articulos_proveedores", "del proveedor", "nombre", {"impbruto", "impuesto", "impiva", "impneto"}};
constexpr PreciosDeFilas kTarifas{"articulos_tarifas", "de la tarifa", "tarifa_descripcion",
                                  {"impbruto_tarifa", "impuesto_tarifa", "impiva_tarifa", "impneto_tarifa"}};

// A price as it would be stored against a column of `ancho` characters.
QString PrecioQueNoCabe(const QString &texto, int ancho, const QString &campo, const QString &donde)
{
    // The width is judged on the text without surrounding blanks.
    const QString guardado = texto.trimmed();
    TQorCifras cifras;
    // The thousands separator is removed only for reading the figures; the sentence still receives
    // the trimmed text. Text that does not read as figures gives an empty result.
    if (!LeerCifras(QString(guardado).remove(FormatoRegional().SeparadorMiles), cifras))
        return {};
    return CifraEnTextoQueNoCabe(guardado, ancho, kNoGuardado, campo, donde, QStringLiteral("vale"),
                                 CifraConMiles(guardado));
}

// The rows the save writes, each named by its description, or by its place
// in the grid when it has none.
void ComprobarFilas(TQorMemTable *filas, const PreciosDeFilas &definicion, QStringList &rechazos)
{
    // No table, a closed one, or one without rows gives nothing to check.
    if (!filas || !filas->Active() || filas->IsEmpty())
        return;
    const TQorTablaEsquema &tabla = DefinicionDelEsquema(QLatin1String(definicion.tabla));
    // The guard is held for the whole walk, so moving through every row leaves the grid's current
    // row where it was.
    TQorControlesDesactivados recorrido(filas, TQorControlesDesactivados::ConservarFila);
    int numero = 0;
    for (filas->First(); !filas->Eof(); filas->Next()) {
        // Counted before the action test, so a row without a name is numbered by its place among
        // all rows walked, not only among those checked.
        ++numero;
        const QString accion = filas->FieldByName(QStringLiteral("calc_accion")).AsString();
        // Only rows to be inserted or changed are checked.
        if (accion != QLatin1String("I") && accion != QLatin1String("A"))
            continue;
        const QString fila = QLatin1String(definicion.fila);
        const QString nombre = filas->FieldByName(QLatin1String(definicion.descripcion)).AsString().trimmed();
        // Example: " del proveedor 3" for the third row without a name, or " de la tarifa «PVP»".
        const QString donde = nombre.isEmpty() ? QStringLiteral(" %1 %2").arg(fila).arg(numero)
                                               : QStringLiteral(" %1 «%2»").arg(fila, nombre);
        for (const char *precio : definicion.precios) {
            const TQorColumnaEsquema *columna = tabla.Columna(QLatin1String(precio));
            // A price column missing from the schema, or not stored as text, is skipped.
            if (!columna || columna->Tipo != QLatin1String("texto"))
                continue;
            if (const QString rechazo = PrecioQueNoCabe(filas->FieldByName(QLatin1String(precio)).AsString(),
                                                        columna->Tamanyo, QLatin1String(precio), donde);
                !rechazo.isEmpty())
                rechazos << rechazo;
        }
    }
}

} // namespace

QStringList PreciosQueNoCaben(const TQorGArticulo &articulo)
{
    QStringList rechazos;
    // The article's own fields, each measured against its own size and named by its field, with an
    // empty place.
    for (const TQorCampo *campo :
         {&articulo.SImpCoste, &articulo.SImpBruto, &articulo.SImpuesto, &articulo.SImpIVA, &articulo.SImpNeto})
        if (const QString rechazo = PrecioQueNoCabe(campo->SValor, campo->ITamanyo, campo->SCampo, QString());
            !rechazo.isEmpty())
            rechazos << rechazo;
    // Supplier rows come before tariff rows, and the order of these calls is the order of the
    // sentences.
    ComprobarFilas(articulo.Proveedores, kProveedores, rechazos);
    ComprobarFilas(articulo.Tarifas, kTarifas, rechazos);
    return rechazos;
}

QString PrecioQueNoCabeEnColumna(const QString &tablaBD, const QString &columna, const QString &texto,
                                 const QString &donde)
{
    // An unknown column, or one not kept as text, is never refused here.
    const TQorColumnaEsquema *c = DefinicionDelEsquema(tablaBD).Columna(columna);
    if (!c || c->Tipo != QLatin1String("texto"))
        return {};
    return PrecioQueNoCabe(texto, c->Tamanyo, columna, donde);
}

bool EsPrecioDeFila(const QString &tablaBD, const QString &columna)
{
    // Only the two detail tables count. For example ("articulos_tarifas", "impneto_tarifa") is
    // true, while ("articulos", "impneto") is false.
    for (const PreciosDeFilas &definicion : {kProveedores, kTarifas})
        if (tablaBD == QLatin1String(definicion.tabla))
            for (const char *precio : definicion.precios)
                if (columna == QLatin1String(precio))
                    return true;
    return false;
}
