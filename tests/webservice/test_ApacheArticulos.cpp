// The till's articles and pictures through Apache, on SQLite and on MariaDB,
// with a stand-in of ours for the online shop (a remote service the
// service only calls).
#include "CruceDeBloqueos.h"
#include "ImagenesDePrueba.h"
#include "OperacionesApache.h"
#include "QorBase64.h"
#include "ServidorSoapPrueba.h"
#include "Vendalia.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <mutex>

namespace {

// A JPEG picture of that size, as the till sends it.
QString JpegBase64(int ancho, int alto)
{
    // A single-colour RGB32 picture is saved as JPEG into memory and then Base64-encoded, the form
    // in which the till sends pictures.
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG");
    return QString::fromLatin1(CodificarBase64(bytes));
}

// The online shop: answers the WSDL and each operation, keeping what it got.
class TiendaPrueba {
public:
    // Every request reaches Atender on the server's side, so all recorded state is kept under
    // mutex_ and read back as copies.
    TiendaPrueba()
        : servidor_([this](const TPeticionPrueba &p) { return Atender(p); })
    {
    }
    bool Iniciada() const { return servidor_.Iniciado(); }
    // The served WSDL's soap:address points back at this same server's /server.php, so the
    // service's calls come here.
    QString UrlWSDL() const { return servidor_.Url() + QStringLiteral("/server.php?wsdl"); }
    // Each accessor returns a copy taken under the lock, so the test reads a consistent snapshot
    // even if requests are still arriving.
    QStringList Operaciones()
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        return operaciones_;
    }
    QList<TWsImagenArticulo> Imagenes()
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        return imagenes_;
    }
    TWsArticulo Articulo()
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        return articulo_;
    }
    // Olvidar clears the operations and pictures but keeps the last article, so Articulo() still
    // returns what was sent before.
    void Olvidar()
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        operaciones_.clear();
        imagenes_.clear();
    }

private:
    TRespuestaPrueba Atender(const TPeticionPrueba &p)
    {
        // Any GET is answered with the WSDL whatever its path; every other method is read as a
        // SOAP call.
        if (p.Metodo == "GET") {
            const QString wsdl = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><definitions "
                                                "xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                                                "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
                                                "targetNamespace=\"urn:vendaliacwsdl\"><service name=\"Vendalia\">"
                                                "<port name=\"VendaliaPort\" binding=\"tns:VendaliaBinding\">"
                                                "<soap:address location=\"%1/server.php\"/></port></service></definitions>")
                                     .arg(servidor_.Url());
            return {200, "text/xml; charset=ISO-8859-1", wsdl.toLatin1()};
        }
        const TQorLimitesSoap limites;
        const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(p.Cuerpo, limites);
        // The operation is the first child of Body; if Body has no children, Hijos.value(0) gives
        // node 0.
        const int op = doc[doc.Hijo(0, QStringLiteral("Body"))].Hijos.value(0);
        const QString operacion = doc[op].Nombre;
        TQorLectorSoap lector(doc, limites);
        {
            std::lock_guard<std::mutex> bloqueo(mutex_);
            operaciones_ << operacion;
            // Only PostArticulo fills articulo_; any other operation is read as a picture and
            // appended to imagenes_.
            if (operacion == QLatin1String("PostArticulo")) {
                lector.LeerHijo(op, "Articulo", articulo_);
            } else {
                TWsImagenArticulo imagen;
                lector.LeerHijo(op, "ImagenArticulo", imagen);
                imagenes_ << imagen;
            }
        }
        // The answer repeats the operation's name in its response element and always reports
        // Procesado true, so every call to the shop succeeds.
        const QString respuesta = QStringLiteral(
                                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:tns=\"urn:vendaliacwsdl\">"
                                      "<SOAP-ENV:Body><ns1:%1Response xmlns:ns1=\"urn:vendaliacwsdl\">"
                                      "<return xsi:type=\"tns:TWsResultado\"><Procesado xsi:type=\"xsd:boolean\">true</Procesado>"
                                      "<Descripcion xsi:type=\"xsd:string\"></Descripcion></return>"
                                      "</ns1:%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>")
                                      .arg(operacion);
        return {200, "text/xml; charset=ISO-8859-1", respuesta.toLatin1()};
    }

    TServidorSoapPrueba servidor_;
    std::mutex mutex_;
    QStringList operaciones_;
    QList<TWsImagenArticulo> imagenes_;
    TWsArticulo articulo_;
};

class ArticulosTPV : public PruebaOperaciones {
protected:
    // Seeds two tax rates valid from five years ago to five years ahead, so today's date always
    // falls inside them. The 21,00 rate is the default and its id is kept in iva_.
    void SetUp() override
    {
        PruebaOperaciones::SetUp();
        // A skipped run or a failed base set-up leaves no database to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QDate hoy = QDate::currentDate();
        iva_ = Insertar(QStringLiteral("tipo_impuestos"), {{"ref_tipoporcen", 3}, {"cantidad", "21,00"}, {"predeterminado", 1},
                                                           {"desdefecha", hoy.addYears(-5)}, {"hastafecha", hoy.addYears(5)}});
        Insertar(QStringLiteral("tipo_impuestos"), {{"ref_tipoporcen", 2}, {"cantidad", "10,00"}, {"predeterminado", 0},
                                                    {"desdefecha", hoy.addYears(-5)}, {"hastafecha", hoy.addYears(5)}});
        // Fixed ids that the tests rely on: category 4, supplier 2, warehouses 1 (Barra) and 2
        // (Bodega), and size 1 (M).
        Sql(QStringLiteral("INSERT INTO categorias (id, descripcion, codigo) VALUES (4, 'Bebidas', '1')"));
        Sql(QStringLiteral("INSERT INTO proveedores (id, nombre) VALUES (2, 'Cafés del Sur')"));
        Sql(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Barra'), (2, 'Bodega')"));
        Sql(QStringLiteral("INSERT INTO tallas (id, descripcion) VALUES (1, 'M')"));
    }
    // The prices are consistent at 21 %: base 1,00 plus tax 0,21 gives a net of 1,21. tpv and web
    // set mostrar_en_tpv and web_sync, and the new row's id is returned.
    int Articulo(const char *codigo, const char *descripcion, int tpv = 0, int web = 0)
    {
        return Insertar(QStringLiteral("articulos"), {{"codigo", codigo}, {"descripcion", descripcion}, {"ref_categoria", 4},
                                                      {"descripcion_categoria", "Bebidas"}, {"impuesto", "21,00"},
                                                      {"ref_impuesto", iva_}, {"impbruto", "1,00"}, {"impiva", "0,21"},
                                                      {"impneto", "1,21"}, {"mostrar_en_tpv", tpv}, {"web_sync", web}});
    }
    TQorResultadoListadoArticulos Listado(const TQorFiltrosArticulos &f)
    {
        return Llamar<TQorResultadoListadoArticulos>(QStringLiteral("GetListadoArticulos"), ParteSoap("GFiltros", f));
    }
    TQorResultado PonerImagen(int articulo, const QString &nombre, const QString &base64)
    {
        TQorDatosImagenArticulo imagen;
        imagen.Id_Articulo = articulo;
        imagen.Nombre = nombre;
        // The Base64 text is ASCII, so converting it to Latin-1 bytes leaves it unchanged.
        imagen.ImagenBase64 = base64.toLatin1();
        return Llamar<TQorResultado>(QStringLiteral("SetImagenArticulo"), ParteSoap("GDatosImagenArticulo", imagen));
    }
    // Each article has its own folder under the documents folder; the trailing slash lets a file
    // name be appended directly.
    QString CarpetaImagenes(int articulo) const
    {
        return CarpetaDocumentos() + QStringLiteral("imagenes_articulos/%1/").arg(articulo);
    }
    TQorResultadoArticulo Guardar(const TQorDatosArticulo &a)
    {
        return Llamar<TQorResultadoArticulo>(QStringLiteral("SetArticulo"), ParteSoap("GArticulo", a));
    }
    // A failed read is recorded as a non-fatal failure and yields a default TQorDatosArticulo, so
    // the test goes on to its later checks.
    TQorDatosArticulo Leer(int id)
    {
        const auto r = Llamar<TQorResultadoArticulo>(QStringLiteral("GetArticulo"), ParteSoap("GidArticulo", id));
        EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
        return r.Articulo.value_or(TQorDatosArticulo{});
    }

    int iva_ = 0;
};

TEST_P(ArticulosTPV, ListadoConFiltrosLigadosFilasDeStockYTallas)
{
    const int cafe = Articulo("CAF", "Café solo");
    Articulo("AGU", "Agua");
    // Café gets two stock rows: warehouse 1 with size M, and warehouse 2 with size -1 and colour
    // -1, which means no size.
    Insertar(QStringLiteral("articulos_stock"), {{"ref_articulo", cafe}, {"ref_almacen", 1}, {"ref_talla", 1}, {"ref_color", 0},
                                                 {"talla_descripcion", "M"}, {"stock", "3,00"}, {"stock_dec", 3}});
    Insertar(QStringLiteral("articulos_stock"), {{"ref_articulo", cafe}, {"ref_almacen", 2}, {"ref_talla", -1}, {"ref_color", -1},
                                                 {"stock", "1,00"}, {"stock_dec", 1}});
    // The descriptions are sorted so the checks do not depend on the order in which the service
    // returns rows.
    const auto descripciones = [&](const TQorFiltrosArticulos &f) {
        const auto r = Listado(f);
        EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
        QStringList filas;
        for (const auto &a : r.ListadoArticulos)
            filas << a.Descripcion;
        filas.sort();
        return filas;
    };
    TQorFiltrosArticulos f;
    EXPECT_EQ(descripciones(f), (QStringList{"Agua", "Café solo"}));
    // Text shaped like SQL and a lone "%" must match nothing: the filter is compared as a literal
    // value and the percent sign is no wildcard.
    f.Descripcion = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(descripciones(f).isEmpty());
    f.Descripcion = QStringLiteral("%");
    EXPECT_TRUE(descripciones(f).isEmpty());
    // The description filter ignores case and the surrounding spaces, so " café " finds "Café
    // solo".
    f.Descripcion = QStringLiteral(" café ");
    EXPECT_EQ(descripciones(f), (QStringList{"Café solo"}));
    f = {};
    f.Referencia = QStringLiteral("AGU");
    EXPECT_EQ(descripciones(f), (QStringList{"Agua"}));
    // A reference filter shaped like SQL also lists nothing, and the articles table is still there
    // for the checks that follow.
    f.Referencia = QStringLiteral("'; DROP TABLE articulos; --");
    EXPECT_TRUE(descripciones(f).isEmpty());

    // A warehouse text that is no number lists one row per article; "0" one
    // per stock row of every warehouse, with the size's name.
    f = {};
    f.Ref_Almacen = QStringLiteral("abc");
    EXPECT_EQ(descripciones(f).size(), 2);
    // With warehouse "0", Café gives one row per stock row: "Café solo / M" for the sized row and
    // a single plain "Café solo" for the unsized one.
    f.Ref_Almacen = QStringLiteral("0");
    const QStringList porStock = descripciones(f);
    EXPECT_TRUE(porStock.contains(QStringLiteral("Café solo / M"))) << porStock.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(porStock.count(QStringLiteral("Café solo")), 1);
    // Warehouse 2 keeps only Café's Bodega row, which carries the article's own net price and tax
    // rate.
    f.Ref_Almacen = QStringLiteral("2");
    const auto soloBodega = Listado(f);
    ASSERT_EQ(soloBodega.ListadoArticulos.size(), 1);
    EXPECT_EQ(soloBodega.ListadoArticulos.at(0).ID, cafe);
    EXPECT_EQ(soloBodega.ListadoArticulos.at(0).Ref_Almacen, 2);
    EXPECT_EQ(soloBodega.ListadoArticulos.at(0).ImporteNeto, QStringLiteral("1,21"));
    EXPECT_EQ(soloBodega.ListadoArticulos.at(0).Porcentaje_Impuesto, QStringLiteral("21,00"));
}

TEST_P(ArticulosTPV, UnArticuloNuevoSeGuardaYSeLeeYUnoQueNoSePuedeCargarSeRechaza)
{
    // Id 0 asks for a blank article: ID -1, zero prices, and the lookup lists filled with both tax
    // rates (the default first), the one category and the one supplier.
    const auto nuevo = Llamar<TQorResultadoArticulo>(QStringLiteral("GetArticulo"), ParteSoap("GidArticulo", 0));
    ASSERT_TRUE(nuevo.Procesado) << nuevo.Mensaje.toStdString();
    ASSERT_TRUE(nuevo.Articulo);
    TQorDatosArticulo a = *nuevo.Articulo;
    EXPECT_EQ(a.ID, -1);
    EXPECT_EQ(a.ImporteNeto, QStringLiteral("0,00"));
    ASSERT_EQ(a.LTipoImpuestos.size(), 2);
    EXPECT_TRUE(a.LTipoImpuestos.at(0).Predeterminado);
    EXPECT_EQ(a.LCategorias.size(), 1);
    EXPECT_EQ(a.LProveedores.at(0).Descripcion, QStringLiteral("Cafés del Sur"));

    // An accented reference with an apostrophe checks that text comes back unchanged from both
    // drivers.
    a.Referencia = QStringLiteral("TÉ'1");
    a.Descripcion = QStringLiteral("Té rojo");
    a.DescripcionLarga = QStringLiteral("Té rojo de Yunnan");
    a.Ref_Categoria = 4;
    a.Categoria = QStringLiteral("Bebidas");
    a.PorcentajeIVA = QStringLiteral("10,00");
    a.Ref_PorcentajeIVA = 0; // found by its rate, and its own tax class taken
    a.ImporteBase = QStringLiteral("2,00");
    a.ImporteIVA = QStringLiteral("0,20");
    a.ImporteNeto = QStringLiteral("2,20");
    a.Mostrar_En_TPV = 1;
    const auto guardado = Guardar(a);
    ASSERT_TRUE(guardado.Procesado) << guardado.Mensaje.toStdString();
    const int id = guardado.Articulo->ID;
    ASSERT_GT(id, 0);
    const QVariantMap porId{{QStringLiteral("id"), id}};
    // Class 2 is the 10,00 rate's class from SetUp, found from PorcentajeIVA because
    // Ref_PorcentajeIVA came as 0.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ref_tipoporcen FROM articulos WHERE id = :id"), "ref_tipoporcen", porId),
              QStringLiteral("2"));
    const TQorDatosArticulo leido = Leer(id);
    EXPECT_EQ(leido.ID, id);
    EXPECT_EQ(QStringList({leido.Referencia, leido.Descripcion, leido.DescripcionLarga, leido.Categoria,
                           leido.PorcentajeIVA, leido.ImporteNeto}),
              QStringList({"TÉ'1", "Té rojo", "Té rojo de Yunnan", "Bebidas", "10,00", "2,20"}));
    EXPECT_EQ(leido.Mostrar_En_TPV, 1);
    // iva_ + 1 is the 10,00 rate, which SetUp inserted right after the 21,00 one.
    EXPECT_EQ(leido.Ref_PorcentajeIVA, iva_ + 1);

    // "SIN ASIGNAR" is no rate.
    TQorDatosArticulo sinIva = leido;
    // The lower-case spelling counts as no rate as well, so the stored tax becomes 0,00.
    sinIva.PorcentajeIVA = QStringLiteral("sin asignar");
    sinIva.Ref_PorcentajeIVA = -1;
    ASSERT_TRUE(Guardar(sinIva).Procesado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT impuesto FROM articulos WHERE id = :id"), "impuesto", porId), QStringLiteral("0,00"));

    // An id that cannot be loaded is refused, never saved as a new article.
    TQorDatosArticulo perdido = leido;
    // id + 50 matches no row: the fixture holds only this one article.
    perdido.ID = id + 50;
    const auto rechazado = Guardar(perdido);
    EXPECT_FALSE(rechazado.Procesado);
    EXPECT_EQ(rechazado.Mensaje, QStringLiteral("No se ha podido obtener el articulo con id %1").arg(id + 50));
    // Still one row, so the refused save inserted nothing.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 1);
    const auto noEsta = Llamar<TQorResultadoArticulo>(QStringLiteral("GetArticulo"), ParteSoap("GidArticulo", id + 50));
    EXPECT_FALSE(noEsta.Procesado);
    EXPECT_EQ(noEsta.Mensaje, QStringLiteral("No se ha podido obtener el articulo con id %1").arg(id + 50));
}

// Another session crosses the till's save of an article, as one locking in
// the other order would: it holds the end of the change log, where the
// save's log row goes once the article's row is held, then asks for that
// article. The server undoes the save, which the service runs again whole:
// the till is answered "saved" and the article is stored once.
TEST_P(ArticulosTPV, UnGuardadoCruzadoConOtroPuestoSeRepiteYQuedaUnaVez)
{
    // On SQLite the save holds the whole file, so no other session can lock a row in between.
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: el guardado tiene el fichero entero";
    const int id = Articulo("CAF", "Café solo");
    TQorDatosArticulo a = Leer(id);
    a.Descripcion = QStringLiteral("Café cortado");
    a.ImporteNeto = QStringLiteral("1,50");
    // The crossing session runs on its own connection: it locks the log rows first and then asks
    // for the article's row.
    TCruceDeBloqueos cruce(Parametros(), QStringLiteral("SELECT id FROM logs WHERE id > 0 FOR UPDATE"),
                           QStringLiteral("UPDATE articulos SET observaciones = observaciones WHERE id = %1").arg(id));
    const auto guardado = Guardar(a);
    // An empty text from Terminar means the crossing session ended without an error of its own.
    EXPECT_EQ(cruce.Terminar(), QString());
    EXPECT_TRUE(guardado.Procesado) << guardado.Mensaje.toStdString();
    // The retry stays inside the service: the till gets no message, and the article and log show a
    // single save.
    EXPECT_EQ(guardado.Mensaje, QString());
    const QVariantMap porId{{QStringLiteral("id"), id}};
    EXPECT_EQ(Valor(QStringLiteral("SELECT descripcion FROM articulos WHERE id = :id"), "descripcion", porId),
              QStringLiteral("Café cortado"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT impneto FROM articulos WHERE id = :id"), "impneto", porId), QStringLiteral("1,50"));
    // The change log of one save: the row written, then its total of stock.
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT accion FROM logs WHERE tabla = 'articulos' AND id_registro = %1").arg(id)),
              (QStringList{QStringLiteral("Modifica"), QStringLiteral("Modifica")}));
}

TEST_P(ArticulosTPV, ImagenesAltaPortadaLecturaYBajaConLaMiniaturaDelTPV)
{
    const int id = Articulo("CAF", "Café", 1);
    // The 2000 x 1000 picture is larger than the 1224 x 1224 bound checked when it is read back.
    ASSERT_TRUE(PonerImagen(id, QStringLiteral("taza.jpg"), JpegBase64(64, 48)).Procesado);
    const auto segunda = PonerImagen(id, QStringLiteral("grano.jpg"), JpegBase64(2000, 1000));
    ASSERT_TRUE(segunda.Procesado) << segunda.Mensaje.toStdString();
    EXPECT_TRUE(QFileInfo(CarpetaImagenes(id) + QStringLiteral("taza.jpg")).isFile());
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_imagenes")), 2);

    // The cover is chosen by article id and file name.
    const auto portada = Llamar<TQorResultado>(QStringLiteral("SetPortadaImagenArticulo"), ParteSoap("GidArticulo", id),
                                               ParteSoap("GNombreImagen", QStringLiteral("grano.jpg")));
    ASSERT_TRUE(portada.Procesado) << portada.Mensaje.toStdString();
    const TQorDatosArticulo a = Leer(id);
    EXPECT_EQ(a.Portada, QStringLiteral("grano.jpg"));
    ASSERT_EQ(a.Imagenes.size(), 2);
    int idGrano = 0;
    for (const auto &imagen : a.Imagenes)
        if (imagen.Nombre == QLatin1String("grano.jpg")) {
            EXPECT_TRUE(imagen.Portada);
            idGrano = imagen.Id;
        }
    ASSERT_GT(idGrano, 0);

    // Read back scaled to fit 1224 x 1224.
    const auto leida = Llamar<TQorResultadoImagenArticulo>(QStringLiteral("GetImagenArticulo"), ParteSoap("GidArticulo", id),
                                                           ParteSoap("GidImagen", idGrano));
    ASSERT_TRUE(leida.Procesado) << leida.Mensaje.toStdString();
    const QImage imagen = QImage::fromData(DecodificarBase64(leida.Imagen.toLatin1()));
    ASSERT_FALSE(imagen.isNull());
    EXPECT_LE(imagen.width(), 1224);
    EXPECT_LE(imagen.height(), 1224);
    // The picture's id paired with another article's id is refused with the file-access message,
    // so a picture is reached only through its own article.
    const auto otroArticulo = Llamar<TQorResultadoImagenArticulo>(QStringLiteral("GetImagenArticulo"),
                                                                  ParteSoap("GidArticulo", id + 1), ParteSoap("GidImagen", idGrano));
    EXPECT_FALSE(otroArticulo.Procesado);
    EXPECT_TRUE(otroArticulo.Mensaje.contains(QStringLiteral("No se ha podido acceder al fichero ")))
        << otroArticulo.Mensaje.toStdString();

    // The till's thumbnail comes with the till's own list only.
    TQorFiltrosArticulos f;
    // The filter takes the text "1", so only articles shown on the till are listed, and only that
    // list carries the thumbnail.
    f.Mostrar_En_TPV = QStringLiteral("1");
    const auto tpv = Listado(f);
    ASSERT_EQ(tpv.ListadoArticulos.size(), 1);
    EXPECT_FALSE(QImage::fromData(DecodificarBase64(tpv.ListadoArticulos.at(0).IMG_TPV.toLatin1())).isNull());
    // Listed without filters, the only article comes with an empty IMG_TPV.
    EXPECT_TRUE(Listado({}).ListadoArticulos.at(0).IMG_TPV.isEmpty());

    // Deleting the cover by id, article and name leaves one picture, and taza.jpg becomes the
    // cover.
    TQorDatosImagenArticulo baja;
    baja.Id = idGrano;
    baja.Id_Articulo = id;
    baja.Nombre = QStringLiteral("grano.jpg");
    const auto borrada = Llamar<TQorResultado>(QStringLiteral("DelImagenArticulo"), ParteSoap("GDatosImagenArticulo", baja));
    ASSERT_TRUE(borrada.Procesado) << borrada.Mensaje.toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_imagenes")), 1);
    EXPECT_EQ(Leer(id).Portada, QStringLiteral("taza.jpg"));
}

TEST_P(ArticulosTPV, UnaImagenConNombreHostilOQueNoEsImagenSeRechaza)
{
    const int id = Articulo("CAF", "Café");
    struct Caso {
        QString Nombre, Contenido, Mensaje;
    };
    // Both messages start with a space and are compared whole.
    const QString nombreMalo = QStringLiteral(" El nombre de la imagen no es válido: debe ser un nombre de fichero, sin carpetas");
    const QString noImagen = QStringLiteral(" El contenido recibido no es una imagen válida");
    // The cases are a parent path, an absolute path, a backslash, "..", bytes that are no picture,
    // and text that is no Base64.
    const QVector<Caso> casos = {
        {QStringLiteral("../../config.db"), JpegBase64(8, 8), nombreMalo},
        {QStringLiteral("/tmp/x.jpg"), JpegBase64(8, 8), nombreMalo},
        {QStringLiteral("a\\b.jpg"), JpegBase64(8, 8), nombreMalo},
        {QStringLiteral(".."), JpegBase64(8, 8), nombreMalo},
        {QStringLiteral("texto.jpg"), QString::fromLatin1(CodificarBase64(QByteArray("no soy una imagen"))), noImagen},
        {QStringLiteral("nada.jpg"), QStringLiteral("@@@ no es base64 @@@"), noImagen},
    };
    // Where "../../config.db" would land; the machine may have a file there
    // of its own, which must stay as it was.
    const QString fuera = Carpeta() + QStringLiteral("/../config.db");
    // The file's state beforehand, so the check after the loop can tell that nothing was written
    // outside the article's folder.
    const QFileInfo antes(fuera);
    const QDateTime modificadoAntes = antes.exists() ? antes.lastModified() : QDateTime();
    for (const Caso &caso : casos) {
        const auto r = PonerImagen(id, caso.Nombre, caso.Contenido);
        EXPECT_FALSE(r.Procesado) << caso.Nombre.toStdString();
        EXPECT_EQ(r.Mensaje, caso.Mensaje) << caso.Nombre.toStdString();
    }
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_imagenes")), 0);
    const QFileInfo despues(fuera);
    EXPECT_EQ(despues.exists(), antes.exists());
    EXPECT_EQ(despues.exists() ? despues.lastModified() : QDateTime(), modificadoAntes);
    // Refused before any database work: no article, no name.
    EXPECT_FALSE(PonerImagen(0, QStringLiteral("a.jpg"), JpegBase64(8, 8)).Procesado);
    // A name of only spaces is refused with an empty Mensaje.
    const auto sinNombre = Llamar<TQorResultado>(QStringLiteral("SetPortadaImagenArticulo"), ParteSoap("GidArticulo", id),
                                                 ParteSoap("GNombreImagen", QStringLiteral("  ")));
    EXPECT_FALSE(sinNombre.Procesado);
    EXPECT_EQ(sinNombre.Mensaje, QString());
}

// A picture of a few hundred bytes whose header declares 5600 x 5600 is
// refused with the reason in Mensaje before anything decodes it (it took
// 167 MiB a request); Base64 that is no picture too; a normal picture is
// still stored, scaled to the article's size.
TEST_P(ArticulosTPV, UnaImagenQueDeclaraDemasiadoSeRechazaConSuMotivoYUnaNormalSeGuarda)
{
    using namespace ImagenesDePrueba;
    const int id = Articulo("CAF", "Café");
    const QString grande = QStringLiteral(" La imagen mide 5600 x 5600 píxeles y el máximo admitido es de 30 megapíxeles");
    const QString noImagen = QStringLiteral(" El contenido recibido no es una imagen válida");
    // Each header declares 5600 x 5600 = 31,360,000 pixels, which the message reports as above the
    // 30-megapixel maximum; the third case is 512 KiB that is no picture.
    const struct {
        const char *Nombre;
        QByteArray Bytes;
        QString Mensaje;
    } casos[] = {
        {"bomba.jpg", JpegQueDeclara(5600, 5600), grande},
        {"bomba.png", PngQueDeclara(5600, 5600), grande},
        {"ruido.jpg", NoImagen(512 * 1024), noImagen},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        const auto r = PonerImagen(id, QLatin1String(caso.Nombre), QString::fromLatin1(CodificarBase64(caso.Bytes)));
        EXPECT_FALSE(r.Procesado);
        EXPECT_EQ(r.Mensaje, caso.Mensaje);
        // No file is left behind for a refused picture.
        EXPECT_FALSE(QFile::exists(CarpetaImagenes(id) + QLatin1String(caso.Nombre)));
    }
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_imagenes")), 0);

    const auto normal = PonerImagen(id, QStringLiteral("normal.jpg"), JpegBase64(2530, 1898));
    ASSERT_TRUE(normal.Procesado) << normal.Mensaje.toStdString();
    // A 2530 x 1898 picture is stored at 1265 x 949, exactly half of each side.
    EXPECT_EQ(QImageReader(CarpetaImagenes(id) + QStringLiteral("normal.jpg")).size(), QSize(1265, 949));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_imagenes")), 1);
}

TEST_P(ArticulosTPV, AlPublicarPorPrimeraVezLaTiendaRecibeElArticuloYSusImagenes)
{
    // Each test starts its own shop server on a free loopback port.
    TiendaPrueba tienda;
    ASSERT_TRUE(tienda.Iniciada());
    const int id = Articulo("CAF", "Café", 0, 0);
    ASSERT_TRUE(PonerImagen(id, QStringLiteral("taza.jpg"), JpegBase64(1600, 1200)).Procesado);
    ASSERT_TRUE(PonerImagen(id, QStringLiteral("grano.jpg"), JpegBase64(100, 100)).Procesado);
    // This row tells the service where the shop's WSDL is and how to log in to it.
    Insertar(QStringLiteral("vendalia"), {{"url", tienda.UrlWSDL()}, {"usuario", "tienda"}, {"password", "s3cr&t"}});

    TQorDatosArticulo a = Leer(id);
    // web_sync was 0, so setting SyncWeb makes this the first publication: the article and both of
    // its pictures are sent.
    a.SyncWeb = 1;
    a.DescripcionLarga = QStringLiteral("Café de tueste natural");
    const auto publicado = Guardar(a);
    ASSERT_TRUE(publicado.Procesado) << publicado.Mensaje.toStdString();
    const QStringList operaciones = tienda.Operaciones();
    EXPECT_EQ(operaciones.count(QStringLiteral("PostArticulo")), 1) << operaciones.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(operaciones.count(QStringLiteral("PostImagenArticulo")), 2);
    const TWsArticulo enviado = tienda.Articulo();
    EXPECT_EQ(enviado.Id, id);
    EXPECT_EQ(enviado.Publicar, 1);
    // Amounts go to the shop with a dot: the net price with two decimals and the gross price with
    // six.
    EXPECT_EQ(enviado.PrecioNeto, QStringLiteral("1.21"));
    EXPECT_EQ(enviado.PrecioBruto, QStringLiteral("1.000000"));
    ASSERT_EQ(enviado.Descripciones.size(), 1);
    EXPECT_EQ(enviado.Descripciones.at(0).Nombre, QStringLiteral("ARTICULO CAF"));
    EXPECT_EQ(enviado.Descripciones.at(0).Descripcion, QStringLiteral("Café de tueste natural"));
    for (const TWsImagenArticulo &imagen : tienda.Imagenes()) {
        EXPECT_EQ(imagen.IdArticulo, id);
        EXPECT_GT(imagen.IdImagen, 0);
        // The Base64 sent to the shop has no line breaks, and each picture fits within 800 x 800,
        // so the 1600 x 1200 one is sent scaled down.
        EXPECT_FALSE(imagen.Imagen.contains(QLatin1Char('\n')));
        const QImage recibida = QImage::fromData(DecodificarBase64(imagen.Imagen.toLatin1()));
        ASSERT_FALSE(recibida.isNull()) << imagen.NombreImagen.toStdString();
        EXPECT_LE(recibida.width(), 800);
        EXPECT_LE(recibida.height(), 800);
    }

    // Already published: the article again, its pictures not.
    tienda.Olvidar();
    // Saving a published article again sends only the article, not its pictures.
    ASSERT_TRUE(Guardar(Leer(id)).Procesado);
    EXPECT_EQ(tienda.Operaciones(), QStringList{QStringLiteral("PostArticulo")});
    // A new picture of a published article goes to the shop at once.
    tienda.Olvidar();
    // A picture added to a published article is sent by itself, straight away.
    ASSERT_TRUE(PonerImagen(id, QStringLiteral("nueva.jpg"), JpegBase64(50, 50)).Procesado);
    EXPECT_EQ(tienda.Operaciones(), QStringList{QStringLiteral("PostImagenArticulo")});
    ASSERT_EQ(tienda.Imagenes().size(), 1);
    EXPECT_EQ(tienda.Imagenes().at(0).NombreImagen, QStringLiteral("nueva.jpg"));
}

// Runs every ArticulosTPV test once on SQLite and once on MariaDB.
INSTANCIAR_CON_AMBOS_DRIVERS(ArticulosTPV);

} // namespace
