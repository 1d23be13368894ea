/*
 * Helpers for filter and total descriptors: one fills a filter's blank names from its other names,
 * and the other builds a total from a column's sum settings.
 */
#include "QorCamposFiltros.h"

#include "QorClasesBase.h"

namespace {
void SiVacio(QString &destino, const QString &origen)
{
    // Whitespace counts as blank, so a name of "  " is replaced too.
    if (destino.trimmed().isEmpty())
        destino = origen;
}
} // namespace

void CompletarNombresFiltro(TQorCampoFiltros &filtro)
{
    // The order matters. A filter given only SCampo "precio" ends with SAlias, SComponente,
    // SCampoExterno and SComponenteOriginal all set to "precio".
    SiVacio(filtro.SAlias, filtro.SCampo);
    SiVacio(filtro.SComponente, filtro.SAlias);
    SiVacio(filtro.SCampoExterno, filtro.SCampo);
    SiVacio(filtro.SComponenteOriginal, filtro.SComponente);
}

TQorCampoTotal TotalDesdeCampo(const TQorCampo &campo)
{
    TQorCampoTotal total;
    // STabla "lineas" and SAlias "importe" give "lineas.importe"; a blank table gives just
    // "importe".
    total.SCampo = campo.STabla.trimmed().isEmpty() ? campo.SAlias : campo.STabla + QLatin1Char('.') + campo.SAlias;
    total.SAlias = campo.SAliasCalculo;
    total.STabla = campo.STabla;
    total.TTipoCampo = campo.TTipoCampoSumatorio;
    total.SComponente = campo.SComponenteVisualizaSumatorio;
    total.BImprimir = campo.BImprimirSumatorio;
    total.IColumna = campo.IColumnaSumatorio;
    total.TAlineado = campo.TAlineadoSumatorio;
    total.SDescCol = campo.SDescColSumatorio;
    total.SValorSufijo = campo.SSufijo;
    total.IAnchoCol = campo.IAnchoColSumatorio;
    total.BAnchoFijo = campo.BAnchoFijoSumatorio;
    total.TTipoCalculo = campo.TTipoCalculo;
    total.IDecimales = campo.IDecimalesSumatorio;
    // Only integer and float totals get a default text, the float one with 2 decimals. Any other
    // type starts with an empty SValor.
    switch (campo.TTipoCampoSumatorio) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvLargeInt:
        total.SValorDefault = QString::number(campo.IValorDefault);
        break;
    case TQorTipoCampo::wvFloat:
        total.SValorDefault = FormatearNumero(2, campo.FValorDefault);
        break;
    default:
        break;
    }
    total.SValor = total.SValorDefault;
    return total;
}
