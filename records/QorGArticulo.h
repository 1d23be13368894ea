#pragma once
// TQorGArticulo: the record manager of one article (table `articulos`) with
// five detail tables held in memory while it is edited: its suppliers, its
// stock per warehouse, size and colour, its prices per tariff, its chain of
// categories and its pictures (one class each: QorArticulo*.h, which own the
// tables the public pointers below show). It works the same with or without a screen:
// the article screen, the bulk creation, the imports and the web-service
// module all use it.
//
// Saving writes the article, its detail tables and their change-log rows in
// one transaction (all or nothing). Once that is stored, the pictures added
// since the last save are copied into the article's picture folder
// `<Rutas.Documentos>imagenes_articulos/<id>/`, scaled down to 1265 x 949 at
// most, and the two thumbnails of the main picture are made again
// ("IMG_GRID.BMP" for the list's grid, "IMG_TPV.JPG" for the till, the
// latter only while the article is shown on the till).
//
// Stock rows hold the stock typed on the article's screen. On save a row's
// stock moves by what was typed since it was loaded, as one atomic change of
// the database's row (documents saved meanwhile by other stations keep their
// movements), and `cantidad_stock` becomes the sum of the article's stock
// (unless the switch "version_quorvel" is on: then it is stored as typed).

#include "QorBaseRegistros.h"

#include <QDate>
#include <QImage>
#include <QString>

#include <memory>

class TQorArticuloCategorias;
class TQorArticuloImagenes;
class TQorArticuloProveedores;
class TQorArticuloStock;
class TQorArticuloTarifas;

class TQorGArticulo : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGArticulo(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TQorGArticulo() override;

    // --- the article's row, in the order it is read and written ------------
    TQorCampo IRef_Emp, IRef_Categoria, IRef_Categoria_Orig, IRef_Unidad, IRef_Impuesto, IRef_TipoPorcen,
        IRef_Articulo_Estado, IRef_Articulos_Composicion, IRef_Firma, IWeb_Sync, IMostrar_En_TPV, IReferencia;
    TQorCampo SDescripcion_Categoria, SDescripcion_Firma, SDescripcion_Articulo_Estado,
        SDescripcion_Articulo_Composicion;
    TQorCampo IControl_Stock, DCantidad_Stock;
    TQorCampo SCodigo, SDescripcion, SDescripcion_Larga, SCantidad_Defecto, SImpuesto, SImpCoste, SImpBruto,
        SImpIVA, SImpNeto, SImagen_Principal;
    TQorCampo FImpCoste_Dec, FImpBruto_Dec, FImpIVA_Dec, FImpNeto_Dec;
    TQorCampo SObservaciones;

    // The article's picture folder, ending in "/" (empty until the article
    // has an id and the documents folder is known).
    QString SRuta_Imagenes;

    // The same fields under their names without the type letter.
    TQorCampo &Ref_Emp = IRef_Emp, &Ref_Categoria = IRef_Categoria, &Ref_Categoria_Orig = IRef_Categoria_Orig,
              &Ref_Unidad = IRef_Unidad, &Ref_Impuesto = IRef_Impuesto, &Ref_TipoPorcen = IRef_TipoPorcen,
              &Ref_Articulo_Estado = IRef_Articulo_Estado, &Ref_Articulos_Composicion = IRef_Articulos_Composicion,
              &Ref_Firma = IRef_Firma, &Web_Sync = IWeb_Sync, &Mostrar_En_TPV = IMostrar_En_TPV,
              &Referencia = IReferencia;
    TQorCampo &Descripcion_Categoria = SDescripcion_Categoria, &Descripcion_Firma = SDescripcion_Firma,
              &Descripcion_Articulo_Estado = SDescripcion_Articulo_Estado,
              &Descripcion_Articulo_Composicion = SDescripcion_Articulo_Composicion;
    TQorCampo &Control_Stock = IControl_Stock, &Cantidad_Stock = DCantidad_Stock;
    TQorCampo &Codigo = SCodigo, &Descripcion = SDescripcion, &Descripcion_Larga = SDescripcion_Larga,
              &Cantidad_Defecto = SCantidad_Defecto, &Impuesto = SImpuesto, &ImpCoste = SImpCoste,
              &ImpBruto = SImpBruto, &ImpIVA = SImpIVA, &ImpNeto = SImpNeto, &Imagen_Principal = SImagen_Principal;
    TQorCampo &ImpCoste_Dec = FImpCoste_Dec, &ImpBruto_Dec = FImpBruto_Dec, &ImpIVA_Dec = FImpIVA_Dec,
              &ImpNeto_Dec = FImpNeto_Dec;
    TQorCampo &Observaciones = SObservaciones;
    QString &Ruta_Imagenes = SRuta_Imagenes;

    // --- detail tables (filter " calc_accion <> 'E' "), owned by their classes
    TQorMemTable *Proveedores = nullptr, *Stock = nullptr, *Tarifas = nullptr, *Categorias = nullptr,
                 *Imagenes = nullptr;

    // --- record --------------------------------------------------------------
    void DefinirCampos() override;
    // A new article: every field at its default, the detail tables empty.
    void InicializarValores() override;
    // Loads the article and its pictures, suppliers, stock and tariffs. An id
    // that matches no article leaves "El identificador no corresponde con el
    // de ningun material" in Errores, every field emptied (the id 0) and
    // the detail tables empty.
    void CargarRegistro(int idRegistro) override;
    // Saves the article with its detail tables and change log (all or
    // nothing), then its picture files. False with the reasons in Errores;
    // a price past its column is refused before anything is written
    // (QorPreciosEnColumnas.h). A change whose reply to COMMIT was lost is
    // stored once (the record base's Cambio): found stored, the article is
    // loaded as stored, the stock rows with the figures they now hold, and
    // the user told so; a stock row never moves twice for one change.
    bool GuardarRegistro() override;
    // --- suppliers -------------------------------------------------------------
    // Adds a supplier row, or with `actualiza` changes the current one. The
    // name is the supplier's when the id is 1 or above, else `nombre`. The
    // four amounts are written with two decimals; false (reason in Mensajes,
    // nothing changed) when one of them is not a number.
    bool InsertaActualizaProveedor(int ref_Proveedor, const QString &codigo, const QString &impBruto,
                                   const QString &impuesto, const QString &impImpuesto, const QString &impNeto,
                                   const QString &codigo_Compra, const QString &nombre, const QDate &fecha_Compra,
                                   bool actualiza);
    // Marks the row of that supplier deleted (the current row for an id of 0
    // or less). "No se ha encontrado el proveedor indicado" when it is not there.
    QString EliminarProveedor(int ref_Proveedor);

    // --- stock -----------------------------------------------------------------
    // Adds a stock row, or with `actualiza` changes the current one, then
    // recomputes cantidad_stock. Size and colour of 0 or less are -1 (none).
    // False, with "Ya existe un almacén registrado con las especificaciones
    // indicadas" in Mensajes, when another row has the same warehouse, size
    // and colour.
    bool InsertaActualizaStockAlmacen(int ref_Almacen, int ref_Talla, int ref_Color, const QString &stock,
                                      const QString &stock_Minimo, bool actualiza);
    // Marks the current stock row deleted.
    QString EliminarStockAlmacen();
    // cantidad_stock := the sum of the stock of the rows shown.
    void CalcularCantidadStock();

    // --- tariffs ---------------------------------------------------------------
    // Adds a tariff row, or with `actualiza` changes the current one. False,
    // with "Ya existe la tarifa indicada ya está registrada" in Mensajes, when
    // another row has that tariff.
    bool InsertaActualizaTarifa(int ref_Tarifa, int ref_TipoPorcen, const QString &impBruto, const QString &impuesto,
                                const QString &impIVA, const QString &impNeto, bool actualiza);
    // Marks the current tariff row deleted.
    void EliminarTarifa();

    // --- pictures ----------------------------------------------------------------
    // Adds the picture file at that path (copied into the folder by the next
    // save). Nothing (empty result) when the file does not exist; the refusal
    // (also added to Errores) for a name already present, a file that is not
    // a readable picture, a picture larger than the program admits (told
    // before it is decoded, ComprobarImagen) or a name that is not a plain
    // file name.
    QString InsertarImagen(const QString &rutaImagen);
    // A picture sent as Base64 text under a plain file name (the web
    // service), for an article already saved; returns the refusal or empty.
    // A text that is no picture is refused by its first characters, before
    // the rest is decoded.
    QString InsertarImagenB64(const QString &nombre, const QByteArray &imagenBase64);
    // Marks the picture with that name (the current one for an empty name)
    // deleted; when the main picture goes, the next one takes its place.
    QString EliminarImagen(const QString &imagen);
    // Makes that picture (the current one for an empty name) the main one.
    QString MarcarImagenComoPrincipal(const QString &imagen);
    // Id of the picture row with that name; -1 when there is none (or it is
    // not saved yet).
    int GetIdImagen(const QString &imagen);
    // The file of the main picture (where it is now: its source folder until
    // it is saved), or empty text when there is none or the file is missing.
    QString RutaImagenPrincipal();
    // The main picture, or a null image when there is none or the check
    // refuses it.
    QImage CargarImagenPrincipal();

protected:
    // A change found stored after a lost reply: its pictures go to the
    // article's folder as after any save, then the article is read again.
    void RecargarGuardado(int id) override;

private:
    void VaciarTablas();
    void AsignarRutaImagenes();
    void RefrescarDescripciones();

    std::unique_ptr<TQorArticuloProveedores> proveedores_;
    std::unique_ptr<TQorArticuloStock> stock_;
    std::unique_ptr<TQorArticuloTarifas> tarifas_;
    std::unique_ptr<TQorArticuloCategorias> categorias_;
    std::unique_ptr<TQorArticuloImagenes> imagenes_;
};
