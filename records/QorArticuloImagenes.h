#pragma once
// The pictures of an article (articulos_imagenes) and their files. A picture
// added from a file keeps its source folder in calc_ruta until a save copies
// it into the article's folder, scaled down, and makes the main picture's
// thumbnails again. At most one row is the main picture (principal = 1); the
// article's imagen_principal holds its name.

#include "QorArticuloDetalle.h"

#include <memory>

class QTemporaryDir;
struct TQorCampo;

class TQorArticuloImagenes : public TQorArticuloDetalle {
public:
    // `imagenPrincipal`: the article's imagen_principal field (borrowed).
    TQorArticuloImagenes(TPSBaseRegistros &articulo, TQorCampo &imagenPrincipal);
    ~TQorArticuloImagenes() override;

    // TQorGArticulo::InsertarImagen, InsertarImagenB64, EliminarImagen,
    // MarcarImagenComoPrincipal and GetIdImagen.
    QString Insertar(int idArticulo, const QString &rutaImagen);
    QString InsertarB64(int idArticulo, const QString &nombre, const QByteArray &imagenBase64);
    QString Eliminar(const QString &imagen);
    QString MarcarComoPrincipal(const QString &imagen);
    int IdDe(const QString &imagen);
    // The main picture's file where it is now (its source folder until it is
    // saved, else `carpetaArticulo`); empty when there is none or it is missing.
    QString RutaPrincipal(const QString &carpetaArticulo);

    // The rows and one change-log row for each picture added or deleted.
    bool Guardar(int idArticulo) override;
    // After the save: copies the new pictures into `carpetaArticulo` and makes
    // the thumbnails (the till's only with `paraTPV`); failures go to the
    // article's Errores.
    void GuardarFicheros(const QString &carpetaArticulo, bool paraTPV);

private:
    QString Rechazar(const QString &motivo);
    bool Existe(const QString &nombre);
    QString CarpetaTemporal();

    TQorCampo &imagenPrincipal_;
    std::unique_ptr<QTemporaryDir> temporal_;   // pictures received as text until the save copies them
};
