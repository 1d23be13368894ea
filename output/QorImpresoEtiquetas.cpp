/*
 * Lays a label job out on a sheet. The step first loads the template, then reads the job's sheet
 * format and checks how many labels fit across a row. It then fills one report row per sheet row,
 * position by position, and finally sizes the page and band and places each position's objects.
 * DistribuirEtiquetas rebuilds the job's ArticulosSinCodigoDeBarras, and ColocarObjetos reads that
 * list to decide whether code text boxes show, so distribution must come first. Exceptions from
 * the format query or the template end up in the engine's Errores.
 */
#include "QorImpresoEtiquetas.h"

#include "QorCodigoBarras.h"
#include "QorExcepcion.h"
#include "QorGestorEtiquetas.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QBuffer>

#include <cmath>

namespace {

QString Columna(const char *prefijo, int posicion)
{
    // Prefix and position are joined with nothing between, so "dtcol1" with position 2 gives
    // "dtcol12".
    return QLatin1String(prefijo) + QString::number(posicion);
}

// The picture of a code as Base64 PNG; empty when the code gives none.
QString ImagenCodigo(const QString &codigo)
{
    // The code is trimmed before drawing; a null image means the generator could draw nothing for
    // it.
    const QImage imagen = GenerarImagenCodigoBarras(codigo.trimmed());
    if (imagen.isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is written to an in-memory buffer and handed back as Latin-1 Base64 text, ready for
    // a string field.
    imagen.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// How the notice of labels without bar code names an article.
QString NombreArticulo(TQorMemTable &articulos)
{
    // Code and description are both trimmed: "A12" with "Tornillo" gives "A12 (Tornillo)". If only
    // one is present, that one is used; if both are empty, the result is empty.
    const QString codigo = articulos.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
    const QString descripcion = articulos.FieldByName(QStringLiteral("descripcion")).AsString().trimmed();
    if (codigo.isEmpty())
        return descripcion;
    return descripcion.isEmpty() ? codigo : codigo + QStringLiteral(" (") + descripcion + QLatin1Char(')');
}

bool LeerFormato(TQorImpresos &motor, int id, TQorFormatoEtiqueta &f)
{
    TQorQuery q(motor.Parametro->Conexion);
    // The caller reports a false here as the format with that id not being found.
    if (!q.EjecutaOpen(QStringLiteral("SELECT * FROM formato_etiquetas WHERE id = :id"), {{QStringLiteral("id"), id}}))
        return false;
    auto v = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsFloat(); };
    f.AnchoPapel = v("ancho_papel");
    f.AltoPapel = v("alto_papel");
    f.MargenSuperior = v("margen_superior_papel");
    f.MargenInferior = v("margen_inferior_papel");
    f.MargenIzquierdo = v("margen_izquierdo_papel");
    f.MargenDerecho = v("margen_derecho_papel");
    f.AnchoEtiqueta = v("ancho_etiqueta");
    f.AltoEtiqueta = v("alto_etiqueta");
    f.SeparacionVertical = v("separacion_vertical_entre_etiquetas");
    f.SeparacionHorizontal = v("separacion_horizontal_entre_etiquetas");
    return true;
}

// Visibility, place and size of each position's objects.
void ColocarObjetos(TQorInforme &informe, const TQorGestorEtiquetas &trabajo, const TQorFormatoEtiqueta &f, int n)
{
    // All ten positions are visited, not just the first n, so the ones past the row's count get
    // hidden.
    for (int i = 1; i <= 10; ++i) {
        TQorObjetoInforme *descripcion = informe.BuscarObjeto(Columna("DTCol", i));
        TQorObjetoInforme *precio = informe.BuscarObjeto(Columna("DTCol1", i));
        TQorObjetoInforme *codigo = informe.BuscarObjeto(Columna("DTCol2", i));
        TQorObjetoInforme *imagen = informe.BuscarObjeto(Columna("imagen", i));
        const bool dentro = i <= n;
        if (descripcion)
            descripcion->Visible = trabajo.BImprimir_Descripcion && dentro;
        if (precio)
            precio->Visible = trabajo.BImprimir_Importe && dentro;
        // With bar codes, the code text stands in the picture's place for
        // the labels whose code draws none.
        if (codigo)
            codigo->Visible = (trabajo.ITipo_De_Codigo == TQorGestorEtiquetas::CodigoNumerico ||
                               (trabajo.ITipo_De_Codigo == TQorGestorEtiquetas::CodigoDeBarras &&
                                !trabajo.ArticulosSinCodigoDeBarras.isEmpty())) &&
                              dentro;
        if (imagen)
            imagen->Visible = trabajo.ITipo_De_Codigo == TQorGestorEtiquetas::CodigoDeBarras && dentro;
        if (!dentro)
            continue;
        // Left edge of position i: with a 60 mm label and a 5 mm gap, position 3 starts at (60 +
        // 5) × 2 = 130.
        const double x = (f.AnchoEtiqueta + f.SeparacionVertical) * (i - 1);
        // Description, then price, are stacked downward, each below the previous visible one's
        // height.
        double arriba = 0;
        for (TQorObjetoInforme *objeto : {descripcion, precio}) {
            if (!objeto || !objeto->Visible)
                continue;
            objeto->Izquierda = x;
            objeto->Ancho = f.AnchoEtiqueta;
            objeto->Arriba = arriba;
            arriba += objeto->Alto;
        }
        // Code text and picture both start where the stack ended and overlap; arriba is not
        // advanced for them.
        for (TQorObjetoInforme *objeto : {codigo, imagen}) {
            if (!objeto || !objeto->Visible)
                continue;
            objeto->Izquierda = x;
            objeto->Ancho = f.AnchoEtiqueta;
            objeto->Arriba = arriba;
            // The picture takes the rest of the label height: a 30 mm label with 12 mm of text
            // leaves 18 mm, never less than 0.
            if (objeto == imagen)
                objeto->Alto = std::max(0.0, f.AltoEtiqueta - arriba);
        }
    }
}

} // namespace

int EtiquetasPorFila(const TQorFormatoEtiqueta &f)
{
    // One gap is added because n labels have only n − 1 gaps between them. Paper 210, margins 5
    // and 5, label 60, gap 5 gives (200 + 5) / 65 = 3.15, so 3.
    const double ancho = f.AnchoPapel - f.MargenIzquierdo - f.MargenDerecho + f.SeparacionVertical;
    const double paso = f.AnchoEtiqueta + f.SeparacionVertical;
    if (f.AnchoEtiqueta <= 0 || paso <= 0 || ancho <= 0)
        return 0;
    // A hair of tolerance: 3 labels that fit exactly stay 3.
    return static_cast<int>(std::floor(ancho / paso + 1e-9));
}

QString ComprobarFormatoEtiqueta(const TQorFormatoEtiqueta &formato)
{
    // The upper limit is kMaximoEtiquetasPorFila, which is 9.
    const int n = EtiquetasPorFila(formato);
    if (n < 1)
        return QStringLiteral("El formato de etiqueta no permite ninguna etiqueta por fila: revise el ancho del "
                              "papel, los márgenes, el ancho de la etiqueta y la separación entre etiquetas");
    if (n > kMaximoEtiquetasPorFila)
        return QStringLiteral("El formato de etiqueta da %1 etiquetas por fila y la plantilla de etiquetas admite "
                              "como máximo %2")
            .arg(n)
            .arg(kMaximoEtiquetasPorFila);
    return QString();
}

QString TextoPrecioEtiqueta(const QString &importe, const QString &simboloMoneda)
{
    // With importe "12.50" and symbol "€" this gives "PVP: 12.50 €".
    return QStringLiteral("PVP: ") + importe + QLatin1Char(' ') + simboloMoneda;
}

QString AvisoEtiquetasSinCodigoDeBarras(const TQorGestorEtiquetas &trabajo)
{
    if (trabajo.ArticulosSinCodigoDeBarras.isEmpty())
        return QString();
    return QStringLiteral("Estos artículos no tienen un código EAN válido y su etiqueta lleva el código en texto: ") +
           trabajo.ArticulosSinCodigoDeBarras.join(QStringLiteral(", "));
}

bool DistribuirEtiquetas(TQorGestorEtiquetas &trabajo, int porFila, const QString &simboloMoneda,
                         TQorMemTable &filas)
{
    // The job's TablaArticulos must be set; it is used without a check.
    TQorMemTable &articulos = *trabajo.TablaArticulos;
    // An empty table or no positions per row returns before filas is emptied.
    if (articulos.IsEmpty() || porFila < 1)
        return false;
    filas.EmptyDataSet();
    // The list is rebuilt on every run, so it only names articles of this sheet.
    trabajo.ArticulosSinCodigoDeBarras.clear();
    TQorControlesDesactivados controles(&articulos, TQorControlesDesactivados::ConservarFila);
    // A negative blank count is treated as none.
    int blancos = std::max(0, trabajo.INumero_De_Etiquetas_En_Blanco);
    articulos.First();
    int restantes = articulos.FieldByName(QStringLiteral("cantidad")).AsInteger();
    int posicion = porFila + 1;   // the first position asks for a row
    const bool conImagen = trabajo.ITipo_De_Codigo == TQorGestorEtiquetas::CodigoDeBarras;
    // Each pass fills one position. With 3 per row, 1 blank, A×2, B×0 and C×1, the rows come out
    // as [blank, A, A] and [empty, C].
    while (blancos > 0 || !articulos.Eof()) {
        if (posicion > porFila) {
            // The row being filled is posted before a new one is appended; the last row is posted
            // after the loop.
            if (filas.State() == TQorEstadoMemTable::Insercion)
                filas.Post();
            filas.Append();
            posicion = 1;
        }
        if (blancos > 0) {
            --blancos;
        } else if (restantes > 0) {
            const QString codigo = articulos.FieldByName(QStringLiteral("codigo")).AsString();
            filas.FieldByName(Columna("dtcol", posicion))
                .SetAsString(articulos.FieldByName(QStringLiteral("descripcion")).AsString());
            filas.FieldByName(Columna("dtcol1", posicion))
                .SetAsString(TextoPrecioEtiqueta(articulos.FieldByName(QStringLiteral("importe")).AsString(),
                                                 simboloMoneda));
            const QString imagen = conImagen ? ImagenCodigo(codigo) : QString();
            // A bar code is drawn without its digits; a code that draws none
            // is printed as text instead.
            filas.FieldByName(Columna("dtcol2", posicion)).SetAsString(imagen.isEmpty() ? codigo : QString());
            if (conImagen) {
                filas.FieldByName(Columna("imagen", posicion)).SetAsString(imagen);
                const QString articulo = NombreArticulo(articulos);
                // An article with several labels is listed only once.
                if (imagen.isEmpty() && !trabajo.ArticulosSinCodigoDeBarras.contains(articulo))
                    trabajo.ArticulosSinCodigoDeBarras << articulo;
            }
            // Once an article's quantity is used up, the walk moves to the next article and loads
            // its quantity, or 0 at the end.
            if (--restantes <= 0) {
                articulos.Next();
                restantes = articulos.Eof() ? 0 : articulos.FieldByName(QStringLiteral("cantidad")).AsInteger();
            }
        } else {
            // An article without labels takes one position, left empty.
            articulos.Next();
            restantes = articulos.Eof() ? 0 : articulos.FieldByName(QStringLiteral("cantidad")).AsInteger();
        }
        ++posicion;
    }
    if (filas.State() == TQorEstadoMemTable::Insercion)
        filas.Post();
    return true;
}

bool PrepararImpresoEtiquetas(TQorImpresos &motor)
{
    // Loading the template comes first; its own reason is already recorded when it fails.
    if (!motor.CargarFicheroImpreso())
        return false;
    // The attached print object must be the label job; anything else is an error.
    auto *trabajo = qobject_cast<TQorGestorEtiquetas *>(motor.TObjetoImpreso.data());
    if (!trabajo) {
        motor.Errores << QStringLiteral("No se ha podido obtener la clase de tipo TQorGestorEtiquetas");
        return false;
    }
    // An id below 1 means no format was chosen.
    if (trabajo->IRef_Formato_Etiqueta < 1) {
        motor.Mensajes << QStringLiteral("Debe de seleccionar un formato de etiqueta");
        return false;
    }
    TQorFormatoEtiqueta formato;
    try {
        if (!LeerFormato(motor, trabajo->IRef_Formato_Etiqueta, formato)) {
            motor.Mensajes << QStringLiteral("No se ha encontrado el formato de la etiqueta con id: ") +
                                  QString::number(trabajo->IRef_Formato_Etiqueta);
            return false;
        }
        const QString rechazo = ComprobarFormatoEtiqueta(formato);
        if (!rechazo.isEmpty()) {
            motor.Mensajes << rechazo;
            return false;
        }
        // The count was checked above to lie between 1 and 9.
        const int n = EtiquetasPorFila(formato);
        // A job without article rows ends the step here.
        if (!DistribuirEtiquetas(*trabajo, n, motor.Parametro->Simbolo_Moneda, *motor.DMImpresos->tbListadoBase))
            return false;
        TQorInforme &informe = motor.DMImpresos->frxImpreso;
        // The page takes the paper's size and margins only when the template has "Page1".
        if (TQorPaginaInforme *pagina = informe.BuscarPagina(QStringLiteral("Page1"))) {
            pagina->Ancho = formato.AnchoPapel;
            pagina->Alto = formato.AltoPapel;
            pagina->MargenIzquierdo = formato.MargenIzquierdo;
            pagina->MargenDerecho = formato.MargenDerecho;
            pagina->MargenSuperior = formato.MargenSuperior;
            pagina->MargenInferior = formato.MargenInferior;
        }
        if (TQorBandaInforme *banda = informe.BuscarBanda(QStringLiteral("BDatosListado")))
            banda->Alto = formato.AltoEtiqueta + std::max(0.0, formato.SeparacionHorizontal);
        // This must follow DistribuirEtiquetas, because the code boxes' visibility depends on the
        // list it rebuilt.
        ColocarObjetos(informe, *trabajo, formato, n);
    } catch (...) {
        motor.Errores << MensajeDeExcepcionActual();
        return false;
    }
    // The file name is only set when the whole step succeeds.
    motor.SNombreFichero = motor.GenerarNombreFichero();
    return true;
}
