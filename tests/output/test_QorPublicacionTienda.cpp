// The article sent to the online shop (a stand-in on loopback): the fields
// as the shop takes them, its pictures at most 800 x 800, the pictures of an
// article that is not published deleted there, nothing more after the shop
// refuses the article, and nothing at all without a shop configured.
#include "PruebaBaseDatos.h"
#include "QorPublicacionTienda.h"
#include "QorQuery.h"
#include "TiendaVendaliaDePrueba.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Fixture for every test below. Each test starts with a running test shop, an empty vendalia
// table, two pictures on disk in the article's folder and article 7 filled in with display-format
// values (decimal comma, thousands dot).
class PublicacionTienda : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base fixture skipped or failed fatally, there is no usable database, so the
        // rest of the setup must not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(tienda.Iniciada());
        // Only the vendalia table is needed; it stays empty until ConfigurarTienda adds a row.
        CrearEsquema({QStringLiteral("vendalia")});
        carpeta = Carpeta() + QStringLiteral("/imagenes_articulos/7/");
        QDir().mkpath(carpeta);
        // At 1600 x 1200 this picture is larger than 800 on both sides, so the shop must receive
        // it scaled down; lado.jpg at 300 x 200 already fits.
        QImage grande(1600, 1200, QImage::Format_RGB32);
        grande.fill(QColor(20, 120, 200));
        ASSERT_TRUE(grande.save(carpeta + QStringLiteral("frente.jpg")));
        ASSERT_TRUE(grande.copy(0, 0, 300, 200).save(carpeta + QStringLiteral("lado.jpg")));

        articulo.Id = 7;
        articulo.Referencia = QStringLiteral("TAL-07");
        articulo.Publicar = 1;
        articulo.Categoria = QStringLiteral("Herramientas");
        articulo.Proveedor = QStringLiteral("Ferrallas Ebro");
        articulo.Impuesto = QStringLiteral("21,00");
        articulo.ImpNeto = QStringLiteral("1.210,00");
        articulo.DescripcionLarga = QStringLiteral("Taladro percutor de 800 W con maletín");
        articulo.Descripcion = QStringLiteral("Taladro percutor");
        articulo.CarpetaImagenes = carpeta;
        // Each entry holds an id, a file name and two flags. The tests show the first flag as the
        // cover (frente goes as Portada 1) and the second as deleted: id 13 is only deleted and
        // never sent. viejo.jpg is never written to disk.
        articulo.Imagenes = {{11, QStringLiteral("frente.jpg"), true, false},
                             {12, QStringLiteral("lado.jpg"), false, false},
                             {13, QStringLiteral("viejo.jpg"), false, true}};
    }

    // Adds one vendalia row. The password is a known text, so the refusal test can check that no
    // error message repeats it.
    void ConfigurarTienda(const QString &url)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("url"), url);
        q.Campos.AddString(QStringLiteral("usuario"), QStringLiteral("tienda"));
        q.Campos.AddString(QStringLiteral("password"), QStringLiteral("s3cr3t"));
        q.EjecutaInsert(QStringLiteral("vendalia"));
    }

    TTiendaVendaliaDePrueba tienda;
    QString carpeta;
    TQorArticuloTienda articulo;
};

TEST_P(PublicacionTienda, ElArticuloYSusImagenesLleganComoLosTomaLaTienda)
{
    ConfigurarTienda(tienda.UrlWsdl());
    TQorPublicacionTienda publicacion(Conexion());
    // An empty list means Publicar reported no errors.
    EXPECT_EQ(publicacion.Publicar(articulo), QStringList());
    EXPECT_TRUE(publicacion.TiendaConfigurada());

    ASSERT_EQ(tienda.Articulos().size(), 1);
    const TWsArticulo a = tienda.Articulos().first();
    EXPECT_EQ(a.Id, 7);
    EXPECT_EQ(a.Referencia, QStringLiteral("TAL-07"));
    EXPECT_EQ(a.Publicar, 1);
    EXPECT_EQ(a.Categoria, QStringLiteral("Herramientas"));
    EXPECT_EQ(a.Proveedor, QStringLiteral("Ferrallas Ebro"));
    // The prices reach the shop with a decimal point and no thousands dot. The gross price is the
    // net price without the tax: 1210 / 1.21 = 1000, sent with six decimals. The wholesale price
    // was never set, so it goes as 0.00.
    EXPECT_EQ(a.PrecioMayorista, QStringLiteral("0.00"));
    EXPECT_EQ(a.PrecioBruto, QStringLiteral("1000.000000"));
    EXPECT_EQ(a.PorcenImpuesto, QStringLiteral("21.00"));
    EXPECT_EQ(a.PrecioNeto, QStringLiteral("1210.00"));
    ASSERT_EQ(a.Descripciones.size(), 1);
    EXPECT_EQ(a.Descripciones.first().Idioma, QStringLiteral("es"));
    // The name sent is not the description but "ARTICULO " followed by the reference.
    EXPECT_EQ(a.Descripciones.first().Nombre, QStringLiteral("ARTICULO TAL-07"));
    EXPECT_EQ(a.Descripciones.first().Descripcion, QStringLiteral("Taladro percutor de 800 W con maletín"));
    EXPECT_EQ(a.Descripciones.first().DescripcionCorta, QStringLiteral("Taladro percutor"));
    EXPECT_EQ(tienda.Usuarios().first().Usuario, QStringLiteral("tienda"));

    const QList<TWsImagenArticulo> enviadas = tienda.Enviadas();
    // Only frente and lado are sent; viejo.jpg is marked deleted, so it is left out.
    ASSERT_EQ(enviadas.size(), 2);
    EXPECT_EQ(enviadas[0].NombreImagen, QStringLiteral("frente.jpg"));
    EXPECT_EQ(enviadas[0].Portada, 1);
    EXPECT_EQ(enviadas[1].Portada, 0);
    for (const TWsImagenArticulo &imagen : enviadas) {
        EXPECT_EQ(imagen.IdArticulo, 7);
        QImage recibida;
        // Each picture travels as Base64 text of JPEG bytes.
        ASSERT_TRUE(recibida.loadFromData(QByteArray::fromBase64(imagen.Imagen.toLatin1()), "JPG"));
        EXPECT_LE(recibida.width(), 800);
        EXPECT_LE(recibida.height(), 800);
    }
    // The aspect ratio is kept: 1600 x 1200 scaled to fit 800 gives 800 x 600.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(enviadas[0].Imagen.toLatin1())).size(), QSize(800, 600));
    // The deleted picture is deleted there; the temporary copy is gone.
    ASSERT_EQ(tienda.Borradas().size(), 1);
    EXPECT_EQ(tienda.Borradas().first().IdImagen, 13);
    // The scaled picture goes through this temporary file in the article's folder, which must be
    // gone afterwards.
    EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("img_tmp.jpg")));
}

TEST_P(PublicacionTienda, UnArticuloNoPublicadoBorraTodasSusImagenesEnLaTienda)
{
    ConfigurarTienda(tienda.UrlWsdl());
    // With the article unpublished, no picture is sent. Every id is deleted at the shop, including
    // 11 and 12, which are not marked deleted.
    articulo.Publicar = 0;
    EXPECT_EQ(TQorPublicacionTienda(Conexion()).Publicar(articulo), QStringList());
    EXPECT_EQ(tienda.Articulos().first().Publicar, 0);
    EXPECT_TRUE(tienda.Enviadas().isEmpty());
    QList<qint64> borradas;
    for (const TWsImagenArticulo &i : tienda.Borradas())
        borradas << i.IdImagen;
    EXPECT_EQ(borradas, (QList<qint64>{11, 12, 13}));
}

TEST_P(PublicacionTienda, SiLaTiendaRechazaElArticuloNoSeEnvianLasImagenesYSeDice)
{
    ConfigurarTienda(tienda.UrlWsdl());
    tienda.AceptarArticulos = false;
    const QStringList errores = TQorPublicacionTienda(Conexion()).Publicar(articulo);
    // The first error carries the shop's own reply after a carriage return. The second says the
    // pictures were held back.
    ASSERT_EQ(errores.size(), 2);
    EXPECT_EQ(errores[0], QStringLiteral("Se ha producido un error al sincronizar con prestashop\rReferencia duplicada"));
    EXPECT_EQ(errores[1], QStringLiteral("Las imágenes del artículo no se han enviado a la tienda online"));
    EXPECT_TRUE(tienda.Enviadas().isEmpty());
    EXPECT_TRUE(tienda.Borradas().isEmpty());
    for (const QString &e : errores)
        EXPECT_FALSE(e.contains(QStringLiteral("s3cr3t")));
}

TEST_P(PublicacionTienda, SinTiendaConfiguradaNoSeEnviaNada)
{
    TQorPublicacionTienda publicacion(Conexion());
    EXPECT_EQ(publicacion.Publicar(articulo), QStringList());
    EXPECT_FALSE(publicacion.TiendaConfigurada());
    // A URL made only of spaces still counts as no shop, so the same object sends nothing.
    ConfigurarTienda(QStringLiteral("   "));
    EXPECT_EQ(publicacion.Publicar(articulo), QStringList());
    EXPECT_FALSE(publicacion.TiendaConfigurada());
    EXPECT_TRUE(tienda.Articulos().isEmpty());
}

INSTANCIAR_CON_AMBOS_DRIVERS(PublicacionTienda);

} // namespace
