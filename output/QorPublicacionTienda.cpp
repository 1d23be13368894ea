/*
 * Sends one article to the shop, then its pictures, and reports each failure as a line of text
 * instead of throwing. Publicar reads the shop settings first. Only when a URL is set does it
 * build a client through the factory and post the article. If the shop accepts the article, it
 * then uploads or deletes each picture. configurada_ records whether the last call found a shop.
 */
#include "QorPublicacionTienda.h"

#include "QorBase64.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorImagenes.h"
#include "Vendalia.h"

#include <QFile>

namespace {

const QString kErrorSincronizar = QStringLiteral("Se ha producido un error al sincronizar con prestashop\r");

} // namespace

QString TextoMarcaDeAguaTienda() { return QStringLiteral("Diseño y fabricación del taller"); }

TQorPublicacionTienda::TQorPublicacionTienda(TQorConnection *conexion, FabricaCliente fabrica)
    : conexion_(conexion), fabrica_(std::move(fabrica))
{
    // An empty factory is replaced by one that builds the real client, treating the address as a
    // WSDL address.
    if (!fabrica_)
        fabrica_ = [](const QString &url) { return GetVendaliaPortType(true, url); };
}

QStringList TQorPublicacionTienda::Publicar(const TQorArticuloTienda &a)
{
    QStringList errores;
    // Reset first so that a failed or unconfigured call never reports the previous call's shop.
    configurada_ = false;
    TQorConfiguracionVendalia configuracion;
    try {
        configuracion = LeerConfiguracionVendalia(conexion_);
    } catch (...) {
        return {QStringLiteral("Se ha producido un error al subir el articulo a PrestaShop ") +
                MensajeDeExcepcionActual()};
    }
    if (!configuracion.Configurada())
        return errores;
    configurada_ = true;
    std::unique_ptr<VendaliaPortType> tienda = fabrica_(configuracion.url.trimmed());
    const TWsUsuario usuario = configuracion.Usuario();

    TWsArticulo articulo;
    articulo.Id = a.Id;
    articulo.Referencia = a.Referencia;
    articulo.Publicar = a.Publicar;
    articulo.Categoria = a.Categoria;
    articulo.Proveedor = a.Proveedor;
    articulo.PrecioMayorista = QStringLiteral("0.00");
    // Both amounts are parsed from program text, while the other prices are only reformatted; for
    // example, a net of 121 at 21 gives 121 / 1.21 = 100, written with six decimals.
    articulo.PrecioBruto = PrecioBrutoVendalia(TextoANumero(a.ImpNeto), TextoANumero(a.Impuesto));
    articulo.PorcenImpuesto = PrecioVendalia(a.Impuesto);
    articulo.PrecioNeto = PrecioVendalia(a.ImpNeto);
    TWsTextosArticulo textos;
    textos.Idioma = QStringLiteral("es");
    textos.Nombre = QStringLiteral("ARTICULO ") + a.Referencia;
    textos.Descripcion = a.DescripcionLarga;
    textos.DescripcionCorta = a.Descripcion;
    articulo.Descripciones.append(textos);
    const TWsResultado resultado = tienda->PostArticulo(usuario, articulo);
    if (!resultado.Procesado) {
        // The pictures of an article the shop did not take are not sent.
        errores << kErrorSincronizar + resultado.Descripcion;
        errores << QStringLiteral("Las imágenes del artículo no se han enviado a la tienda online");
        return errores;
    }

    TWsImagenArticulo imagen;
    imagen.IdArticulo = a.Id;
    for (const TQorImagenTienda &fila : a.Imagenes) {
        imagen.IdImagen = fila.Id;
        imagen.NombreImagen = fila.Nombre;
        // One TWsImagenArticulo is reused for every picture, so Imagen is cleared on each pass.
        imagen.Imagen.clear();
        // ultimo starts as processed, so a picture whose upload threw adds only its own message
        // and no shop error.
        TWsResultado ultimo;
        ultimo.Procesado = true;
        if (!fila.Borrada && a.Publicar == 1) {
            imagen.Portada = fila.Principal ? 1 : 0;
            const QString origen = a.CarpetaImagenes + fila.Nombre;
            // A picture whose file is missing is skipped without a message: nothing is sent or
            // deleted for it.
            if (!QFile::exists(origen))
                continue;
            // All pictures share one temporary copy, which is removed after each attempt whether
            // or not the upload threw.
            const QString copia = a.CarpetaImagenes + QStringLiteral("img_tmp.jpg");
            try {
                RedimensionarImagen(origen, copia, 800, 800);
                if (a.MarcaDeAgua)
                    EstamparTextoEnImagen(copia, TextoMarcaDeAguaTienda());
                imagen.Imagen = QString::fromLatin1(FicheroABase64(copia)).remove(QStringLiteral("\r\n"));
                ultimo = tienda->PostImagenArticulo(usuario, imagen);
            } catch (...) {
                errores << QStringLiteral("Se ha producido un error al intentar subir a PrestaShop la imagen: ") +
                               fila.Nombre;
            }
            QFile::remove(copia);
        } else {
            // Deleted pictures, and every picture of an unpublished article, are removed on the
            // shop with Imagen left empty.
            ultimo = tienda->DelImagenArticulo(usuario, imagen);
        }
        if (!ultimo.Procesado)
            errores << kErrorSincronizar + ultimo.Descripcion;
    }
    return errores;
}
