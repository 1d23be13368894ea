#include "QorDatosImpreso.h"

#include <algorithm>

namespace {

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
    const double extra = fijas == n ? 0 : (DAncho_Impresion - ((n - 1) * DSeparacion + suma)) / (n - fijas);
    for (TQorDatosCampoImpreso &c : Columnas)
        c.DAncho = c.BAncho_Fijo ? c.DAncho_Original : c.DAncho_Original + extra;
    DarAnchoMinimo();
    double izquierda = 0;
    for (TQorDatosCampoImpreso &c : Columnas) {
        c.DMargen_Izquierda = izquierda;
        izquierda += c.DAncho + DSeparacion;
    }
}

void TQorDatosImpreso::DarAnchoMinimo()
{
    // What the narrow columns lack is taken from the others' room above
    // both their own width and their widest word, in proportion to it.
    double falta = 0, holgura = 0;
    for (const TQorDatosCampoImpreso &c : Columnas) {
        if (c.BAncho_Fijo)
            continue;
        falta += std::max(0.0, c.DAncho_Minimo - c.DAncho);
        holgura += std::max(0.0, c.DAncho - std::max(c.DAncho_Minimo, c.DAncho_Original));
    }
    if (falta <= 0 || holgura <= 0)
        return;
    const double parte = std::min(1.0, falta / holgura);   // share of each room given
    const double cubierta = std::min(1.0, holgura / falta); // share of each lack covered
    for (TQorDatosCampoImpreso &c : Columnas) {
        if (c.BAncho_Fijo)
            continue;
        const double hueco = std::max(0.0, c.DAncho_Minimo - c.DAncho);
        const double sobra = std::max(0.0, c.DAncho - std::max(c.DAncho_Minimo, c.DAncho_Original));
        c.DAncho += hueco * cubierta - sobra * parte;
    }
}
