/*
 * Fills the filter and column descriptors of record lists, one call per descriptor, setting only
 * the members the arguments name.
 */
#include "QorDescriptoresListado.h"

void DefinirFiltroListado(TQorCampoFiltros &f, const char *campo, const QString &tabla, TQorTipoCampo tipo,
                          TQorTipoFiltro comparacion, bool interno)
{
    // Field names are read as Latin-1, while titles are read as UTF-8 so that accented letters in
    // a title survive.
    f.SCampo = QString::fromLatin1(campo);
    f.STabla = tabla;
    f.TTipoCampo = tipo;
    f.TTipoFiltro = comparacion;
    f.SPrefijo = QStringLiteral(" AND ");
    f.BFiltroInterno = interno;
}

void DefinirColumnaListado(TQorCampo &c, const char *campo, const QString &tabla, TQorTipoCampo tipo, int tamanyo,
                           const char *titulo, int posicion, double ancho)
{
    c.SCampo = QString::fromLatin1(campo);
    c.STabla = tabla;
    c.TTipoCampo = tipo;
    c.ITamanyo = tamanyo;
    // Without a title the column is not made printable, and its print members keep whatever they
    // held.
    if (titulo) {
        c.BImprimir = true;
        c.SDescCol = QString::fromUtf8(titulo);
        c.IColumna = posicion;
        c.IAnchoCol = ancho;
    }
}
