/*
 * Builds the online shop's view of a saved article from its manager's fields, supplier rows and
 * picture rows, then hands it to TQorPublicacionTienda for sending. The only derived values are
 * the reference, the watermark flag and each picture's main and deleted marks.
 */
#include "QorArticuloTienda.h"

#include "QorGArticulo.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorPublicacionTienda.h"

TQorArticuloTienda ArticuloParaTienda(TQorGArticulo &articulo, TQorParametros &parametros, bool versionQuorvel)
{
    TQorArticuloTienda a;
    a.Id = articulo.IId.IValor;
    // With versionQuorvel the reference is the article's number as text (for example 1042 gives
    // "1042"); otherwise it is the article's code.
    a.Referencia = versionQuorvel ? QString::number(articulo.IReferencia.IValor) : articulo.SCodigo.SValor;
    a.Publicar = articulo.IWeb_Sync.IValor;
    a.Categoria = articulo.SDescripcion_Categoria.SValor;
    a.Proveedor = articulo.SDescripcion_Firma.SValor;
    a.Impuesto = articulo.SImpuesto.SValor;
    a.ImpNeto = articulo.SImpNeto.SValor;
    a.DescripcionLarga = articulo.SDescripcion_Larga.SValor;
    a.Descripcion = articulo.SDescripcion.SValor;
    a.CarpetaImagenes = articulo.SRuta_Imagenes;
    // Set when any supplier row's name, trimmed and compared without regard to case, is "taller".
    // " Taller " counts; "Talleres" does not.
    bool taller = false;
    {
        TQorControlesDesactivados recorrido(articulo.Proveedores, TQorControlesDesactivados::ConservarFila);
        TQorMemTable *t = articulo.Proveedores;
        for (t->First(); !t->Eof(); t->Next())
            taller = taller || t->FieldByName(QStringLiteral("nombre")).AsString().trimmed().compare(
                                   QStringLiteral("taller"), Qt::CaseInsensitive) == 0;
    }
    // The watermark needs both a workshop supplier and the program setting turned on.
    a.MarcaDeAgua = taller && parametros.GetParametro(QStringLiteral("MarcaDeAguaEnImagenesPrestaShop"));
    {
        // Every picture row, the ones deleted on the screen included.
        TQorMemTable *t = articulo.Imagenes;
        // Unlike the supplier walk, this one also passes SinFiltro, so rows hidden by a filter are
        // visited too.
        TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila | TQorControlesDesactivados::SinFiltro);
        // Each picture carries its id, its name, whether "principal" is 1, and whether
        // "calc_accion" is "E", which is the mark of a row deleted on the page.
        for (t->First(); !t->Eof(); t->Next())
            a.Imagenes.append({t->FieldByName(QStringLiteral("id")).AsInteger(), t->FieldByName(QStringLiteral("nombre")).AsString(),
                               t->FieldByName(QStringLiteral("principal")).AsInteger() == 1,
                               t->FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("E")});
    }
    return a;
}

QStringList PublicarArticuloEnTienda(TQorGArticulo &articulo, TQorParametros &parametros, bool versionQuorvel)
{
    // The publisher works on the program's database connection; the list it returns is passed back
    // unchanged.
    TQorPublicacionTienda tienda(parametros.Conexion);
    return tienda.Publicar(ArticuloParaTienda(articulo, parametros, versionQuorvel));
}
