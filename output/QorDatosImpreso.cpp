/*
 * Turns list field definitions and total definitions into printable cells with names, texts and
 * widths, then fits the columns to the print width. Cargar_Columnas builds the printed columns in
 * column-number order, and Cargar_Cabecera and Cargar_Pie build header and footer cells from
 * totals. Ajustar_Columnas spreads leftover width over the columns that are not fixed. It then
 * raises each column to its minimum through DarAnchoMinimo and sets the left margins that
 * AnchoColumnas reads.
 */
#include "QorDatosImpreso.h"

#include <algorithm>

namespace {

// Only totals marked for printing become cells. Names are the prefix plus the column number, e.g.
// column 3 in the footer gives "CabPie3" and "DatoPie3". A cell has fixed width when
// BModificarAnchoCol is false.
TQorListaDatosCampoImpreso CeldasDe(const TListaCamposTotales &totales, const QString &prefijoTitulo,
                                    const QString &prefijoTexto)
{
    TQorListaDatosCampoImpreso celdas;
    for (const TQorCampoTotal &total : totales) {
        if (!total.BImprimir)
            continue;
        TQorDatosCampoImpreso celda;
        celda.INumero = total.IColumna;
        celda.SCampo_Titulo = prefijoTitulo + QString::number(total.IColumna);
        celda.STitulo = total.SDescCol;
        celda.SCampo_Texto = prefijoTexto + QString::number(total.IColumna);
        celda.STexto = total.SValor + total.SValorSufijo;
        celda.TTipo_Dato = total.TTipoCampo;
        celda.TAlineado = total.TAlineado;
        celda.BAncho_Fijo = !total.BModificarAnchoCol;
        celda.DAncho_Original = celda.DAncho = total.IAnchoCol;
        celda.DMargen_Izquierda = total.IMargenIzquierda;
        celdas.append(celda);
    }
    return celdas;
}

} // namespace

void TQorDatosImpreso::Cargar_Columnas(const TLista &campos)
{
    Columnas.clear();
    for (const TQorCampo *campo : campos) {
        if (!campo || !campo->BImprimir)
            continue;
        TQorDatosCampoImpreso columna;
        columna.INumero = campo->IColumna;
        columna.SCampo_Titulo = QStringLiteral("TCab") + QString::number(campo->IColumna);
        columna.STitulo = campo->SDescCol;
        columna.TTipo_Dato = campo->TTipoCampo;
        // The text holds the alias, or the field name when there is no alias, not a data value.
        columna.STexto = campo->SAlias.isEmpty() ? campo->SCampo : campo->SAlias;
        columna.SCampo_Texto = QStringLiteral("DTCol") + QString::number(campo->IColumna);
        columna.TAlineado = campo->TAlineado;
        columna.DAncho_Original = columna.DAncho = campo->IAnchoCol;
        columna.BAncho_Fijo = campo->BAnchoFijo;
        Columnas.append(columna);
    }
    Ordenar_Columnas();
}

void TQorDatosImpreso::Ordenar_Columnas()
{
    // The sort is stable, so columns with the same number keep their load order.
    std::stable_sort(Columnas.begin(), Columnas.end(),
                     [](const TQorDatosCampoImpreso &a, const TQorDatosCampoImpreso &b) { return a.INumero < b.INumero; });
}

void TQorDatosImpreso::Cargar_Pie(const TListaCamposTotales &totales)
{
    Datos_Pie = CeldasDe(totales, QStringLiteral("CabPie"), QStringLiteral("DatoPie"));
}

void TQorDatosImpreso::Cargar_Cabecera(const TListaCamposTotales &totales)
{
    Datos_Cabecera = CeldasDe(totales, QStringLiteral("TDescCab"), QStringLiteral("DTCab"));
}

void TQorDatosImpreso::Ajustar_Columnas()
{
    const int n = Columnas.size();
    if (n == 0)
        return;
    int fijas = 0;
    double suma = 0;
    for (const TQorDatosCampoImpreso &c : Columnas) {
        suma += c.DAncho_Original;
        if (c.BAncho_Fijo)
            ++fijas;
    }
    // Leftover width is split evenly among the columns that are not fixed. E.g. print width 190,
    // spacing 2, widths 40, 50 (fixed) and 60 give (190 − (4 + 150)) / 2 = 18, so the widths
    // become 58, 50 and 78. A negative result narrows them instead; when all columns are fixed,
    // nothing changes.
    const double extra = fijas == n ? 0 : (DAncho_Impresion - ((n - 1) * DSeparacion + suma)) / (n - fijas);
    for (TQorDatosCampoImpreso &c : Columnas)
        c.DAncho = c.BAncho_Fijo ? c.DAncho_Original : c.DAncho_Original + extra;
    DarAnchoMinimo();
    // Margins are set after the widths, e.g. widths 58, 50 and 78 with spacing 2 give margins 0,
    // 60 and 112.
    double izquierda = 0;
    for (TQorDatosCampoImpreso &c : Columnas) {
        c.DMargen_Izquierda = izquierda;
        izquierda += c.DAncho + DSeparacion;
    }
}

void TQorDatosImpreso::DarAnchoMinimo()
{
    // Every column, fixed or not, gets at least its widest word. What that
    // adds is taken back from the columns that are not fixed, in proportion
    // to their room: first the room above both their own width and their
    // widest word, then the room above their widest word. What cannot be
    // taken back leaves the columns wider than the print width.
    double falta = 0;
    for (TQorDatosCampoImpreso &c : Columnas) {
        falta += std::max(0.0, c.DAncho_Minimo - c.DAncho);
        c.DAncho = std::max(c.DAncho, c.DAncho_Minimo);
    }
    // Example: column A is not fixed, with original width 40, current width 58 and minimum 10;
    // column B is fixed at 50 with minimum 70. B rises to 70, so falta is 20. Pass 0 takes A's 18
    // above 40, leaving 2. Pass 1 takes 2 of A's 30 above 10, so A ends at 38.
    for (int paso = 0; paso < 2 && falta > 0; ++paso) {
        auto sobra = [paso](const TQorDatosCampoImpreso &c) {
            if (c.BAncho_Fijo)
                return 0.0;
            const double suelo = paso == 0 ? std::max(c.DAncho_Minimo, c.DAncho_Original) : c.DAncho_Minimo;
            return std::max(0.0, c.DAncho - suelo);
        };
        double holgura = 0;
        for (const TQorDatosCampoImpreso &c : Columnas)
            holgura += sobra(c);
        // With no room in this pass, the loop moves on to the next, lower floor.
        if (holgura <= 0)
            continue;
        const double parte = std::min(1.0, falta / holgura);   // share of each room given
        for (TQorDatosCampoImpreso &c : Columnas)
            c.DAncho -= sobra(c) * parte;
        // Whatever the room could not cover stays in falta for the next pass.
        falta -= std::min(falta, holgura);
    }
}

double TQorDatosImpreso::AnchoColumnas() const
{
    // The result is valid only after Ajustar_Columnas has set the margins; it is 0 when there are
    // no columns.
    return Columnas.isEmpty() ? 0 : Columnas.last().DMargen_Izquierda + Columnas.last().DAncho;
}
