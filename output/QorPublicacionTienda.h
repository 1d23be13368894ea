#pragma once
// Sends a saved article and its pictures to the online shop (client in
// Vendalia.h) when table `vendalia` names a shop. What is sent:
//   - the article: Referencia, Publicar, Categoria, Proveedor, prices with a
//     decimal point (PrecioBruto = net / (rate / 100 + 1) with six decimals),
//     PrecioMayorista "0.00", one text set in "es" named "ARTICULO " + the
//     reference;
//   - then, only when the shop took the article, each picture: a published
//     article's pictures that are still there go as JPEG of at most 800 x 800
//     (a temporary copy "img_tmp.jpg" in the article's folder, stamped with
//     the workshop caption when the switch "MarcaDeAguaEnImagenesPrestaShop"
//     is on and a supplier row is named "taller"); deleted pictures, and
//     every picture of an article that is not published, are deleted there.
// The shop's user and password go only to the shop; no text shown to the
// user carries the password.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TQorConnection;
class VendaliaPortType;

struct TQorImagenTienda {
    int Id = 0;
    QString Nombre;
    bool Principal = false;
    bool Borrada = false;   // deleted on the screen before the save
};

struct TQorArticuloTienda {
    int Id = 0;
    QString Referencia;   // the reference as the shop knows it
    int Publicar = 0;     // web_sync
    QString Categoria, Proveedor, Impuesto, ImpNeto, DescripcionLarga, Descripcion;
    QString CarpetaImagenes;   // ends in "/"
    bool MarcaDeAgua = false;  // stamp the caption on the pictures sent
    QList<TQorImagenTienda> Imagenes;
};

// The caption stamped on a workshop's pictures.
QString TextoMarcaDeAguaTienda();

class TQorPublicacionTienda {
public:
    using FabricaCliente = std::function<std::unique_ptr<VendaliaPortType>(const QString &urlWsdl)>;
    // The default maker builds the real client from the WSDL address.
    explicit TQorPublicacionTienda(TQorConnection *conexion, FabricaCliente fabrica = {});

    // Sends the article; the texts of what failed (empty when all went well
    // or no shop is configured). Never throws.
    QStringList Publicar(const TQorArticuloTienda &articulo);
    // True when the last Publicar found a shop configured.
    bool TiendaConfigurada() const { return configurada_; }

private:
    TQorConnection *conexion_;
    FabricaCliente fabrica_;
    bool configurada_ = false;
};
