/*
 * Checks the article record against a database on each driver: saving and loading with its details
 * (suppliers, stock by warehouse, size and colour, tariffs, categories and pictures), the limits
 * of price and stock text columns, bar-code generation, stock moved by differences while other
 * stations write, one transaction per save, and picture checks, scaling and thumbnails.
 * PruebaArticulo points the context at the test database and folders, and its helpers insert
 * catalogue, category and supplier rows straight through TQorQuery and return their ids. Each test
 * builds records with Nuevo, fills fields and detail rows through the record's methods and calls
 * GuardarRegistro. It then reads the stored values back with Valor, Contar and Filas, or loads a
 * fresh record with CargarRegistro.
 */
#include "ArticulosDePrueba.h"

#include "QorBase64.h"
#include "QorClasesBase.h"
#include "ImagenesDePrueba.h"
#include "QorGArticulo.h"
#include "QorRutinasNegocio.h"
#include "QorImagenesArticulo.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <functional>
#include <memory>

namespace {

class PruebaArticulo : public PruebaTablasArticulos {
protected:
    // The base prepares the article tables and the connection; a skipped or failed setup returns
    // before the context is touched.
    void SetUp() override
    {
        PruebaTablasArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        // New articles take this tax by default, which the round trip checks as 2.
        Parametros.idTipoImpuesto = 2;
        // Only the work and source folders are made; the documents folder is left for the save to
        // create, and a failed save is checked not to have made it.
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/tmp/");
        QDir().mkpath(Parametros.Rutas.TMP);
        QDir().mkpath(Origen());
    }

    // Each call gives a fresh record on the shared context, so two in one test act like two
    // screens over one database.
    Articulo Nuevo() { return Articulo(new TQorGArticulo(nullptr, &Parametros)); }

    QString Origen() const { return Carpeta() + QStringLiteral("/origen"); }
    QString CarpetaArticulo(int id) const
    {
        // Same layout as SRuta_Imagenes after a save, trailing slash included:
        // <documents>imagenes_articulos/<id>/.
        return Parametros.Rutas.Documentos + QStringLiteral("imagenes_articulos/") + QString::number(id) + QLatin1Char('/');
    }

    // A picture file of that size in the source folder.
    QString Imagen(const QString &nombre, int ancho, int alto)
    {
        // A solid colour fill; QImage::save picks the format from the file's suffix, so .png, .jpg
        // and .bmp give those formats.
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        imagen.fill(QColor(200, 30, 30));
        const QString ruta = Origen() + QLatin1Char('/') + nombre;
        EXPECT_TRUE(imagen.save(ruta)) << ruta.toStdString();
        return ruta;
    }

    // The id EjecutaInsert returns is what the tests pass as the catalogue reference in detail
    // rows.
    int Catalogo(const QString &tabla, const QString &descripcion)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        return q.EjecutaInsert(tabla);
    }
    // A parent of -1 makes a root category.
    int Categoria(const QString &descripcion, int padre)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        q.Campos.AddInteger(QStringLiteral("ref_categoria"), padre);
        return q.EjecutaInsert(QStringLiteral("categorias"));
    }
    int Proveedor(const QString &nombre)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        return q.EjecutaInsert(QStringLiteral("proveedores"));
    }
    void Interruptor(const QString &nombre)
    {
        // A switch is on when a parametros row with its name exists, so a test turns it on only in
        // its own database.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO parametros (parametro) VALUES (:p)"),
                                                {{QStringLiteral("p"), nombre}});
    }
    QVariant Valor(const QString &consulta, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        // A failed query gives an invalid QVariant, which reads as 0 or an empty text.
        if (!q.EjecutaOpen(consulta, valores))
            return {};
        return q.Campo(0).Value();
    }
    int Contar(const QString &desde, const QVariantMap &valores = {})
    {
        // desde follows FROM, so it may hold a WHERE with named values taken from valores.
        return Valor(QStringLiteral("SELECT count(*) FROM ") + desde, valores).toInt();
    }
    // Column values of the rows a memory table shows, joined as "a|b|c".
    static QStringList Filas(TQorMemTable *t, const QStringList &columnas)
    {
        QStringList filas;
        const TQorBookmark marca = t->GetBookmark();
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList valores;
            for (const QString &c : columnas)
                valores << t->FieldByName(c).AsString();
            filas << valores.join(QLatin1Char('|'));
        }
        t->GotoBookmark(marca);
        return filas;
    }
    // Every file under the test's folder but the sources, the work folder and the database.
    QStringList FicherosFueraDe(const QString &carpeta) const
    {
        QStringList fuera;
        QDirIterator it(Carpeta(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // Keeps a file only when it lies outside the given folder, the sources and the work
            // folder, by path prefix.
            if (!f.startsWith(carpeta) && !f.startsWith(Origen()) && !f.startsWith(Parametros.Rutas.TMP) &&
                !QFileInfo(f).fileName().startsWith(QLatin1String("prueba.db")))  // with its -wal and -shm
                fuera << f;
        }
        return fuera;
    }

    TQorParametros Parametros;
};

// GS1 check digit, worked out here independently of the code under test.
QString ConDigitoControl(const QString &cuerpo)
{
    // Worked for the body "1000005" (id 5): from the right, 5 has weight 3, the zeros add nothing,
    // and the leading 1 is the seventh digit, weight 3 again, so the sum is 18 and the check digit
    // is (10 - 8) % 10 = 2, giving "10000052".
    int suma = 0;
    for (int i = 0; i < cuerpo.size(); ++i) {
        const int digito = cuerpo.at(cuerpo.size() - 1 - i).digitValue();
        // The rightmost digit gets weight 3 and the weights alternate 3, 1 going left.
        suma += digito * (i % 2 == 0 ? 3 : 1);
    }
    // The final % 10 turns a sum ending in 0 into check digit 0 rather than 10.
    return cuerpo + QString::number((10 - suma % 10) % 10);
}

// ---- the whole article, there and back ---------------------------------------

TEST_P(PruebaArticulo, IdaYVueltaConTodosSusDetalles)
{
    // A three-level chain, so the save has to write the leaf and both ancestors.
    const int raiz = Categoria(QStringLiteral("ROPA"), -1);
    const int media = Categoria(QStringLiteral("CAMISAS"), raiz);
    const int hoja = Categoria(QStringLiteral("MANGA CORTA"), media);
    const int almacen1 = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    const int almacen2 = Catalogo(QStringLiteral("almacenes"), QStringLiteral("TIENDA"));
    const int tallaM = Catalogo(QStringLiteral("tallas"), QStringLiteral("M"));
    const int rojo = Catalogo(QStringLiteral("colores"), QStringLiteral("ROJO"));
    const int azul = Catalogo(QStringLiteral("colores"), QStringLiteral("AZUL"));
    const int tarifas[] = {Catalogo(QStringLiteral("tarifas"), QStringLiteral("GENERAL")),
                           Catalogo(QStringLiteral("tarifas"), QStringLiteral("MAYORISTA")),
                           Catalogo(QStringLiteral("tarifas"), QStringLiteral("SOCIOS"))};
    const int estado = Catalogo(QStringLiteral("articulos_estados"), QStringLiteral("NUEVO"));
    const int composicion = Catalogo(QStringLiteral("articulos_composicion"), QStringLiteral("ALGODÓN"));
    const int acme = Proveedor(QStringLiteral("ACME S.L."));
    const QString foto1 = Imagen(QStringLiteral("frente.jpg"), 300, 200);
    const QString foto2 = Imagen(QStringLiteral("espalda.png"), 200, 300);

    int id = 0;
    {
        Articulo a = Nuevo();
        // The tax comes from the context's idTipoImpuesto before anything is set.
        EXPECT_EQ(a->IRef_Impuesto.IValor, 2); // the default tax of the context
        a->SCodigo.SValor = QStringLiteral("CAM-01");
        a->SDescripcion.SValor = QStringLiteral("Camisa de manga corta");
        a->SDescripcion_Larga.SValor = QStringLiteral("Camisa\nde algodón");
        a->IRef_Categoria.IValor = hoja;
        a->IRef_Articulo_Estado.IValor = estado;
        a->IRef_Articulos_Composicion.IValor = composicion;
        a->IRef_Firma.IValor = acme;
        // Amounts are typed with dots for thousands and a comma for decimals; the load reads them
        // back as 1000.5, 210.11, 1210.61 and 400.
        a->SImpBruto.SValor = QStringLiteral("1.000,50");
        a->SImpIVA.SValor = QStringLiteral("210,11");
        a->SImpNeto.SValor = QStringLiteral("1.210,61");
        a->SImpCoste.SValor = QStringLiteral("400");
        // With a supplier id, the loaded row carries the supplier's name, "ACME S.L.", not the
        // "ignorado" passed here.
        ASSERT_TRUE(a->InsertaActualizaProveedor(acme, QStringLiteral("REF-A"), QStringLiteral("10"), QStringLiteral("21"),
                                                 QStringLiteral("2,1"), QStringLiteral("12,1"), QStringLiteral("FC-7"),
                                                 QStringLiteral("ignorado"), QDate(2024, 2, 3), false));
        // With -1 the typed name is kept, and the empty purchase code stays empty.
        ASSERT_TRUE(a->InsertaActualizaProveedor(-1, QStringLiteral("REF-B"), QStringLiteral("1.234,5"), QStringLiteral("0"),
                                                 QStringLiteral("0"), QStringLiteral("1.234,5"), QString(),
                                                 QStringLiteral("Proveedor de paso"), QDate(2024, 3, 4), false));
        ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen1, tallaM, rojo, QStringLiteral("10,5"), QStringLiteral("2"), false));
        ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen2, tallaM, azul, QStringLiteral("4"), QStringLiteral("1"), false));
        // Size and colour -1 mean none, shown as empty descriptions; the stock adds up as 10,5 + 4
        // + 1.000 = 1014.5.
        ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen2, -1, -1, QStringLiteral("1.000"), QStringLiteral("0"), false));
        EXPECT_DOUBLE_EQ(a->DCantidad_Stock.FValor, 1014.5);
        // Bases 10, 11 and 12 on the three tariffs, each with the same tax texts.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(a->InsertaActualizaTarifa(tarifas[i], 1, QString::number(10 + i), QStringLiteral("21,00"),
                                                  QStringLiteral("2,10"), QStringLiteral("12,10"), false));
        ASSERT_EQ(a->InsertarImagen(foto1), QString());
        ASSERT_EQ(a->InsertarImagen(foto2), QString());
        // The main mark goes to espalda.png although frente.jpg was added first.
        ASSERT_EQ(a->MarcarImagenComoPrincipal(QStringLiteral("espalda.png")), QString());

        ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
        // The id is known only after the save.
        id = a->IId.IValor;
        ASSERT_GT(id, 0);
        EXPECT_TRUE(a->Errores.isEmpty()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    }

    Articulo b = Nuevo();
    b->CargarRegistro(id);
    ASSERT_TRUE(b->Errores.isEmpty());
    EXPECT_EQ(b->IId.IValor, id);
    EXPECT_EQ(b->SCodigo.SValor, QStringLiteral("CAM-01"));
    EXPECT_EQ(b->SDescripcion.SValor, QStringLiteral("Camisa de manga corta"));
    EXPECT_EQ(b->SDescripcion_Larga.SValor, QStringLiteral("Camisa\nde algodón"));
    EXPECT_EQ(b->IRef_Categoria.IValor, hoja);
    // The loaded category is copied to its _Orig field as well.
    EXPECT_EQ(b->IRef_Categoria_Orig.IValor, hoja);
    EXPECT_EQ(b->IRef_Impuesto.IValor, 2);
    EXPECT_EQ(b->SDescripcion_Categoria.SValor, QStringLiteral("MANGA CORTA"));
    EXPECT_EQ(b->SDescripcion_Articulo_Estado.SValor, QStringLiteral("NUEVO"));
    EXPECT_EQ(b->SDescripcion_Articulo_Composicion.SValor, QStringLiteral("ALGODÓN"));
    EXPECT_EQ(b->SDescripcion_Firma.SValor, QStringLiteral("ACME S.L."));
    EXPECT_DOUBLE_EQ(b->FImpBruto_Dec.FValor, 1000.5);
    EXPECT_DOUBLE_EQ(b->FImpIVA_Dec.FValor, 210.11);
    EXPECT_DOUBLE_EQ(b->FImpNeto_Dec.FValor, 1210.61);
    EXPECT_DOUBLE_EQ(b->FImpCoste_Dec.FValor, 400);
    EXPECT_DOUBLE_EQ(b->DCantidad_Stock.FValor, 1014.5);
    EXPECT_EQ(b->SImagen_Principal.SValor, QStringLiteral("espalda.png"));
    // The record's picture folder follows the id.
    EXPECT_EQ(b->SRuta_Imagenes, CarpetaArticulo(id));

    const QString idTexto = QString::number(id);
    // Supplier amounts come back with two decimals ("10" as "10,00", "1.234,5" as "1.234,50"),
    // dates as dd/MM/yyyy, and loaded rows carry calc_accion "C".
    EXPECT_EQ(Filas(b->Proveedores, {"ref_articulo", "ref_proveedor", "nombre", "codigo", "impuesto", "impbruto", "impiva",
                                     "impneto", "codigo_compra", "fecha_compra", "calc_accion"}),
              (QStringList{idTexto + QStringLiteral("|%1|ACME S.L.|REF-A|21,00|10,00|2,10|12,10|FC-7|03/02/2024|C").arg(acme),
                           idTexto + QStringLiteral("|-1|Proveedor de paso|REF-B|0,00|1.234,50|0,00|1.234,50||04/03/2024|C")}));
    // stock holds the formatted text and stock_dec the number (10,5 as "10,50" and 10.5);
    // stock_minimo keeps the text as typed.
    EXPECT_EQ(Filas(b->Stock, {"ref_articulo", "ref_almacen", "ref_talla", "ref_color", "almacen_descripcion",
                               "talla_descripcion", "color_descripcion", "stock", "stock_dec", "stock_minimo",
                               "stock_minimo_dec"}),
              (QStringList{idTexto + QStringLiteral("|%1|%2|%3|CENTRAL|M|ROJO|10,50|10,5|2|2").arg(almacen1).arg(tallaM).arg(rojo),
                           idTexto + QStringLiteral("|%1|%2|%3|TIENDA|M|AZUL|4,00|4|1|1").arg(almacen2).arg(tallaM).arg(azul),
                           idTexto + QStringLiteral("|%1|-1|-1|TIENDA|||1.000,00|1000|0|0").arg(almacen2)}));
    QStringList tarifasEsperadas;
    // Tariff amounts come back as typed ("10", not "10,00"), with the tariff's description joined
    // in.
    for (int i = 0; i < 3; ++i)
        tarifasEsperadas << idTexto + QStringLiteral("|%1|1|%2|%3|21,00|2,10|12,10")
                                          .arg(tarifas[i])
                                          .arg(QStringList{"GENERAL", "MAYORISTA", "SOCIOS"}.at(i))
                                          .arg(10 + i);
    EXPECT_EQ(Filas(b->Tarifas, {"ref_articulo", "ref_tarifa", "ref_tipoporcen", "tarifa_descripcion", "impbruto_tarifa",
                                 "impuesto_tarifa", "impiva_tarifa", "impneto_tarifa"}),
              tarifasEsperadas);
    // Only espalda.png carries the main mark.
    EXPECT_EQ(Filas(b->Imagenes, {"ref_articulo", "nombre", "principal", "calc_accion"}),
              (QStringList{idTexto + QStringLiteral("|frente.jpg|0|C"), idTexto + QStringLiteral("|espalda.png|1|C")}));

    // The category and every one above it.
    TQorQuery q(Conexion());
    // One row for each category of the chain, ordered by id, which here is root, middle, leaf.
    q.EjecutaOpen(QStringLiteral("SELECT ref_categoria FROM articulos_categorias WHERE ref_articulo = :a ORDER BY ref_categoria"),
                  {{QStringLiteral("a"), id}});
    QList<int> categorias;
    for (q.First(); !q.Eof(); q.Next())
        categorias << q.FieldByName(QStringLiteral("ref_categoria")).AsInteger();
    EXPECT_EQ(categorias, (QList<int>{raiz, media, hoja}));

    // The pictures are in the article's folder; their "INSERTA" log rows
    // carry the ids the rows were given.
    EXPECT_TRUE(QFile::exists(CarpetaArticulo(id) + QStringLiteral("frente.jpg")));
    EXPECT_TRUE(QFile::exists(CarpetaArticulo(id) + QStringLiteral("espalda.png")));
    // The LEFT JOIN pairs each insert log row with its picture by id, so each log's description
    // can be checked against the name it belongs to.
    q.EjecutaOpen(QStringLiteral("SELECT l.id_registro, l.descripcion, i.nombre FROM logs l"
                                 " LEFT JOIN articulos_imagenes i ON i.id = l.id_registro"
                                 " WHERE l.tabla = 'articulos_imagenes' AND l.accion = 'INSERTA' ORDER BY l.id"));
    ASSERT_EQ(q.RecordCount(), 2);
    for (q.First(); !q.Eof(); q.Next()) {
        EXPECT_GT(q.FieldByName(QStringLiteral("id_registro")).AsInteger(), 0);
        EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(),
                  QStringLiteral(" articulo: ") + idTexto + QStringLiteral(" imagen: ") +
                      q.FieldByName(QStringLiteral("nombre")).AsString());
    }

    // A second save of what was loaded changes nothing in the details.
    ASSERT_TRUE(b->GuardarRegistro()) << b->Errores.join(QLatin1Char('\n')).toStdString();
    // A second save of the loaded record leaves each detail table at its count and the total at
    // 1014.5, so loaded rows are not inserted again.
    EXPECT_EQ(Contar(QStringLiteral("articulos_stock")), 3);
    EXPECT_EQ(Contar(QStringLiteral("articulos_proveedores")), 2);
    EXPECT_EQ(Contar(QStringLiteral("articulos_tarifas")), 3);
    EXPECT_EQ(Contar(QStringLiteral("articulos_imagenes")), 2);
    EXPECT_EQ(Contar(QStringLiteral("articulos_categorias")), 3);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble(), 1014.5);
}

// A price or a cost of four decimals keeps them in its number twin, which the
// lists add up (it was stored rounded to the cent).
TEST_P(PruebaArticulo, LosPreciosDeCuatroDecimalesLosConservanEnSuGemeloNumerico)
{
    Articulo a = Nuevo();
    a->SImpCoste.SValor = QStringLiteral("0,0149");
    a->SImpBruto.SValor = QStringLiteral("0,1250");
    a->SImpIVA.SValor = QStringLiteral("0,0263");
    a->SImpNeto.SValor = QStringLiteral("0,1513");
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('|')).toStdString();
    const QVariantMap id{{QStringLiteral("i"), a->IId.IValor}};
    // Each number column is read back and compared as a double with the full four-decimal value,
    // e.g. 0,0149 as 0.0149.
    for (const auto &[columna, valor] : {std::pair{"impcoste_dec", 0.0149}, std::pair{"impbruto_dec", 0.125},
                                         std::pair{"impiva_dec", 0.0263}, std::pair{"impneto_dec", 0.1513}})
        EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT %1 FROM articulos WHERE id = :i").arg(QLatin1String(columna)), id)
                             .toDouble(),
                         valor)
            << columna;
}

// A price kept as text past its column (texto(20): 9.999.999.999.999,99 with
// two decimals, a digit less negative, 999.999.999.999,9999 with four) is
// refused naming the field, the most it holds and the price, every figure;
// nothing of the article is written. The largest that fits is stored whole.
TEST_P(PruebaArticulo, UnPrecioQueNoCabeEnSuColumnaSeRechazaNombrandolo)
{
    const int pvp = Catalogo(QStringLiteral("tarifas"), QStringLiteral("PVP"));
    // Every refusal starts with this text; the rest names the field, its limit and the value.
    const QString kPrefijo = QStringLiteral("No se ha podido guardar: el campo ");
    struct Caso {
        const char *nombre;
        std::function<void(TQorGArticulo &)> poner;
        QString rechazo;   // empty: it is stored
    };
    // Fourteen integer digits, one more than the 9.999.999.999.999,99 that fits.
    const QString grande = QStringLiteral("12.099.999.999.999,99");
    // Each case puts a value past its column in a main field or in a tariff or supplier row; the
    // first is the largest net that fits.
    const Caso casos[] = {
        {"neto que cabe", [](TQorGArticulo &a) { a.SImpNeto.SValor = QStringLiteral("9.999.999.999.999,99"); }, {}},
        {"neto de catorce cifras", [&](TQorGArticulo &a) { a.SImpNeto.SValor = grande; },
         kPrefijo + QStringLiteral("«impneto» admite como máximo 9.999.999.999.999,99 y vale 12.099.999.999.999,99.")},
        {"coste negativo", [](TQorGArticulo &a) { a.SImpCoste.SValor = QStringLiteral("-1.000.000.000.000,00"); },
         kPrefijo + QStringLiteral("«impcoste» admite como mínimo -999.999.999.999,99 y vale -1.000.000.000.000,00.")},
        {"base de cuatro decimales", [](TQorGArticulo &a) { a.SImpBruto.SValor = QStringLiteral("1.000.000.000.000,1250"); },
         kPrefijo + QStringLiteral("«impbruto» admite como máximo 999.999.999.999,9999 y vale 1.000.000.000.000,1250.")},
        {"neto de una tarifa",
         [&](TQorGArticulo &a) {
             // The tariff row itself is taken; the refusal comes at the save and names the tariff
             // by its description.
             ASSERT_TRUE(a.InsertaActualizaTarifa(pvp, 3, "9.999.999.999.999,99", "21,00", "2.100.000.000.000,00", grande,
                                                  false));
         },
         kPrefijo + QStringLiteral("«impneto_tarifa» de la tarifa «PVP» admite como máximo 9.999.999.999.999,99 y vale "
                                   "12.099.999.999.999,99.")},
        {"neto de un proveedor",
         [&](TQorGArticulo &a) {
             // Likewise for a supplier row, named by the typed name "Uno".
             ASSERT_TRUE(a.InsertaActualizaProveedor(-1, "R", "1", "21,00", "0,00", grande, "", "Uno", QDate(2024, 1, 1), false));
         },
         kPrefijo + QStringLiteral("«impneto» del proveedor «Uno» admite como máximo 9.999.999.999.999,99 y vale "
                                   "12.099.999.999.999,99.")},
        // A text that is no figure is told as any text too long.
        {"precio que no es una cifra", [](TQorGArticulo &a) { a.SImpIVA.SValor = QString(21, QLatin1Char('x')); },
         kPrefijo + QStringLiteral("«impiva» admite como máximo 20 caracteres y tiene 21.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Articulo a = Nuevo();
        // The case name as the description gives each article a distinct text.
        a->SDescripcion.SValor = QString::fromUtf8(c.nombre);
        c.poner(*a);
        const int antes = Contar(QStringLiteral("articulos"));
        const bool guardado = a->GuardarRegistro();
        // A price is refused as a notice; a text that is no figure, as any text too long.
        const QString errores = (a->Mensajes + a->Errores).join(QLatin1Char('\n')).trimmed();
        if (c.rechazo.isEmpty()) {
            ASSERT_TRUE(guardado) << errores.toStdString();
            // The stored text of the fitting net is read back whole.
            EXPECT_EQ(Valor(QStringLiteral("SELECT impneto FROM articulos WHERE id = :i"), {{QStringLiteral("i"), a->IId.IValor}})
                          .toString(),
                      QStringLiteral("9.999.999.999.999,99"));
            continue;
        }
        EXPECT_FALSE(guardado);
        EXPECT_EQ(errores.toStdString(), c.rechazo.toStdString());
        EXPECT_EQ(Contar(QStringLiteral("articulos")), antes);
        // Only the first case saves, and it writes no tariff or supplier, so both stay at 0.
        EXPECT_EQ(Contar(QStringLiteral("articulos_tarifas")), 0);
        EXPECT_EQ(Contar(QStringLiteral("articulos_proveedores")), 0);
        // A refused new article keeps id -1.
        EXPECT_EQ(a->IId.IValor, -1);
    }
}

// ---- bar codes ------------------------------------------------------------------

TEST_P(PruebaArticulo, CodigoEANGeneradoCuandoFaltaYElInterruptorEstaActivo)
{
    // Turns on code generation for new articles.
    Interruptor(QStringLiteral("generar_codigos_barras_nuevos_articulos"));

    Articulo a = Nuevo();
    ASSERT_TRUE(a->GuardarRegistro());
    const int id = a->IId.IValor;
    // The code is "1", the id padded to six digits and the check digit; for id 5 that is "1000005"
    // followed by 2.
    const QString esperado = ConDigitoControl(QStringLiteral("1") + QString::number(id).rightJustified(6, QLatin1Char('0')));
    EXPECT_EQ(a->SCodigo.SValor, esperado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT codigo FROM articulos WHERE id = :i"), {{QStringLiteral("i"), id}}).toString(),
              esperado);

    // A typed code stays; an emptied one is made again on a later save.
    a->SCodigo.SValor = QStringLiteral("PROPIO");
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(a->SCodigo.SValor, QStringLiteral("PROPIO"));
    a->SCodigo.SValor.clear();
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(a->SCodigo.SValor, esperado);

    // From id 1 000 000 on the code has thirteen digits.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO articulos (id, descripcion) VALUES (1234566, 'x')"));
    Articulo grande = Nuevo();
    ASSERT_TRUE(grande->GuardarRegistro());
    // The row inserted directly with 1234566 makes this article take the next id.
    ASSERT_EQ(grande->IId.IValor, 1234567);
    // For this id the body is "1" followed by the id padded to eleven digits: twelve digits before
    // the check digit.
    EXPECT_EQ(grande->SCodigo.SValor, ConDigitoControl(QStringLiteral("100001234567")));
    EXPECT_EQ(grande->SCodigo.SValor.size(), 13);
}

TEST_P(PruebaArticulo, SinInterruptorElCodigoQuedaVacio)
{
    // Without the switch no code is made.
    Articulo a = Nuevo();
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(a->SCodigo.SValor, QString());
}

// An article deleted by another station while it was on screen is not
// saved again in pieces: the save fails and says so.
TEST_P(PruebaArticulo, UnArticuloBorradoPorOtroPuestoNoSeGuarda)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    Articulo a = Nuevo();
    ASSERT_TRUE(a->GuardarRegistro());
    // Deletes the row behind the record's back, as another station would.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM articulos"));
    // A detail added after the deletion must not be written either: the save fails and no stock
    // row exists.
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, 1, 1, QStringLiteral("3"), QStringLiteral("0"), false));
    EXPECT_FALSE(a->GuardarRegistro());
    EXPECT_TRUE(a->Errores.join(QString()).contains(QStringLiteral("ya no existe en la base de datos")))
        << a->Errores.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("articulos_stock")), 0);
}

// ---- stock ----------------------------------------------------------------------

TEST_P(PruebaArticulo, CantidadStockEsLaSumaDeLasFilasGuardadas)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    Articulo a = Nuevo();
    a->DCantidad_Stock.FValor = 99; // typed, but not what counts
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_DOUBLE_EQ(a->DCantidad_Stock.FValor, 0); // no rows: 0

    // 3,25 and "1.000" (one thousand) make 1003.25, both in the article's total and in the sum of
    // stock_dec.
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, 1, 1, QStringLiteral("3,25"), QStringLiteral("0"), false));
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, 1, 2, QStringLiteral("1.000"), QStringLiteral("0"), false));
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble(), 1003.25);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT sum(stock_dec) FROM articulos_stock")).toDouble(), 1003.25);

    // Deleting a row takes its stock out of the sum.
    a->Stock->First();
    // Removes the current row, the 3,25 one after First, leaving 1000.
    a->EliminarStockAlmacen();
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("articulos_stock")), 1);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble(), 1000);
}

TEST_P(PruebaArticulo, ConVersionQuorvelLaCantidadStockQuedaComoSeEscribio)
{
    // With this switch the typed total is stored as it is, not worked out from the rows.
    Interruptor(QStringLiteral("version_quorvel"));
    Articulo a = Nuevo();
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(Catalogo(QStringLiteral("almacenes"), QStringLiteral("A")), -1, -1,
                                                QStringLiteral("5"), QStringLiteral("0"), false));
    a->DCantidad_Stock.FValor = 42;
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble(), 42);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT stock_dec FROM articulos_stock")).toDouble(), 5);
}

// What the article's screen changes moves the stock by the difference, so a
// document saved meanwhile on another station keeps its movement.
TEST_P(PruebaArticulo, ElStockEditadoSeMuevePorLaDiferenciaSinPerderOtrosMovimientos)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    const int tienda = Catalogo(QStringLiteral("almacenes"), QStringLiteral("TIENDA"));
    int id = 0;
    {
        Articulo a = Nuevo();
        ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("10"), QStringLiteral("0"), false));
        ASSERT_TRUE(a->GuardarRegistro());
        id = a->IId.IValor;
    }
    // Loaded before the other station's moves, so its central row still holds 10.
    Articulo a = Nuevo();
    a->CargarRegistro(id);

    // Another station sells 3 from the central warehouse and receives 7 in
    // the shop (a row the article's screen does not have yet).
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    otra->Open();
    ActualizarStockArticulo(otra.get(), id, almacen, -1, -1, -3);
    // Size and colour 0 count as none, like -1, so this is the shop row the screen adds below; the
    // count of 2 rows shows they merged.
    ActualizarStockArticulo(otra.get(), id, tienda, 0, 0, 7);

    // Here the user counts 2 more in the central warehouse and types 1 for
    // the shop as a new row.
    a->Stock->First();
    // true changes the current row, the central one after First, from 10 to 12: a move of +2 on
    // top of the other station's -3.
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("12"), QStringLiteral("0"), true));
    // A new shop row with 1, which adds to the 7 the other station put there.
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(tienda, -1, -1, QStringLiteral("1"), QStringLiteral("0"), false));
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(Contar(QStringLiteral("articulos_stock")), 2);
    const auto stock = [&](int alm) {
        return Valor(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_almacen = :a"), {{QStringLiteral("a"), alm}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(stock(almacen), 9); // 10 - 3 + 2
    EXPECT_DOUBLE_EQ(stock(tienda), 8);  // 7 + 1
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock WHERE ref_almacen = :a"), {{QStringLiteral("a"), almacen}})
                  .toString(),
              QStringLiteral("9,00"));
    // 9 + 8 = 17 in the article's total.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble(), 17);
    // The rows in memory show what is stored now, and a further save moves nothing.
    EXPECT_EQ(Filas(a->Stock, {"ref_almacen", "stock", "calc_accion"}),
              (QStringList{QStringLiteral("%1|9,00|C").arg(almacen), QStringLiteral("%1|8,00|C").arg(tienda)}));
    // The rows were refreshed to what is stored, so this save finds no difference to move.
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_DOUBLE_EQ(stock(almacen), 9);
    EXPECT_DOUBLE_EQ(stock(tienda), 8);
}

// A stock typed past its text column is refused when the row is taken,
// naming the field, the most it holds and the figure; nothing changes.
TEST_P(PruebaArticulo, UnStockEscritoQueNoCabeSeRechazaAlTomarLaFila)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    Articulo a = Nuevo();
    // A row of 10 with minimum 1 that each refused change must leave as it is.
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("10"), QStringLiteral("1"), false));
    const struct {
        const char *stock, *minimo, *rechazo;
    } casos[] = {
        {"-1.000.000.000.004,99", "1",
         "No se puede aceptar el stock: el campo «stock» admite como mínimo -999.999.999.999,99 y se ha escrito "
         "-1.000.000.000.004,99."},
        {"5", "10.000.000.000.000,00",
         "No se puede aceptar el stock: el campo «stock_minimo» admite como máximo 9.999.999.999.999,99 y se ha escrito "
         "10.000.000.000.000,00."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.stock);
        // The change targets the only row.
        a->Stock->First();
        // The check runs when the row is taken, before any save.
        EXPECT_FALSE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, QString::fromUtf8(c.stock),
                                                     QString::fromUtf8(c.minimo), true));
        EXPECT_EQ(a->Mensajes.join(QLatin1Char('\n')), QString::fromUtf8(c.rechazo));
        // The row and the total keep the values from before the refused change.
        EXPECT_EQ(Filas(a->Stock, {"stock", "stock_minimo"}), QStringList{QStringLiteral("10|1")});
        EXPECT_DOUBLE_EQ(a->DCantidad_Stock.FValor, 10);
    }
}

// The page's rows go through the one writer of stock rows: a row whose
// stock, with what other stations moved meanwhile, would pass its column
// (a changed row, or a new one adding to a row another station made)
// refuses the save naming that stock as a document's save does, and nothing
// of the article changes.
TEST_P(PruebaArticulo, UnStockQueConOtrosPuestosNoCabeRechazaElGuardadoSinEscribirNada)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    const int tienda = Catalogo(QStringLiteral("almacenes"), QStringLiteral("TIENDA"));
    int id = 0;
    {
        Articulo a = Nuevo();
        a->SCodigo.SValor = QStringLiteral("MES");
        a->SDescripcion.SValor = QStringLiteral("Mesa");
        ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("10"), QStringLiteral("1"), false));
        ASSERT_TRUE(a->GuardarRegistro());
        id = a->IId.IValor;
    }
    // Stored stock rows as "almacén|stock|stock_dec|minimo" in id order, compared before and after
    // the refused save.
    const auto filas = [&] {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT ref_almacen, stock, stock_dec, stock_minimo FROM articulos_stock ORDER BY id"));
        QStringList f;
        for (q.First(); !q.Eof(); q.Next())
            f << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.Campo(0).AsString(), q.Campo(1).AsString(), QString::number(q.Campo(2).AsFloat()),
                          q.Campo(3).AsString());
        return f;
    };
    const struct {
        const char *caso;
        bool cambiada;
        const char *escrito;
        const char *frase;
    } casos[] = {
        {"fila cambiada", true, "-999.999.999.999,99",
         "almacén «CENTRAL» admite como mínimo -999.999.999.999,99 y valdría -1.000.000.000.004,99"},
        {"fila nueva", false, "9.999.999.999.999,99",
         "almacén «TIENDA» admite como máximo 9.999.999.999.999,99 y valdría 10.000.000.000.004,99"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case loads a fresh record; the other station's moves in earlier cases stay in the
        // database.
        Articulo a = Nuevo();
        a->CargarRegistro(id);
        // Meanwhile another station sells 5 in the central warehouse and
        // receives 5 in the shop.
        std::unique_ptr<TQorConnection> otra(NuevaConexion());
        otra->Open();
        // Central with -5 for the changed row, the shop with +5 for the new one.
        ActualizarStockArticulo(otra.get(), id, c.cambiada ? almacen : tienda, -1, -1, c.cambiada ? -5 : 5);
        const QStringList antes = filas();
        const double total = Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble();
        a->Stock->First();
        ASSERT_TRUE(a->InsertaActualizaStockAlmacen(c.cambiada ? almacen : tienda, -1, -1, QString::fromUtf8(c.escrito),
                                                    QStringLiteral("2"), c.cambiada));
        // The row was accepted when taken, but the save refuses it once the other station's move
        // is added.
        EXPECT_FALSE(a->GuardarRegistro());
        // The refusal is a notice in Mensajes; Errores stays empty.
        EXPECT_TRUE(a->Errores.join(QString()).trimmed().isEmpty()) << a->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(a->Mensajes.join(QLatin1Char('\n')).trimmed().toStdString(),
                  QStringLiteral("No se ha podido guardar: el campo «stock» del artículo «MES Mesa», %1.")
                      .arg(QString::fromUtf8(c.frase))
                      .toStdString());
        // Neither the stock rows nor the article's total change.
        EXPECT_EQ(filas(), antes);
        EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos")).toDouble(), total);
    }
}

TEST_P(PruebaArticulo, FilaDeStockRepetidaSeRechaza)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    Articulo a = Nuevo();
    // The key here is warehouse, size 1, colour 1.
    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, 1, 1, QStringLiteral("1"), QStringLiteral("0"), false));
    // The same key again is refused and the table keeps one row.
    EXPECT_FALSE(a->InsertaActualizaStockAlmacen(almacen, 1, 1, QStringLiteral("5"), QStringLiteral("0"), false));
    EXPECT_EQ(a->Mensajes, QStringList{QStringLiteral("Ya existe un almacén registrado con las especificaciones indicadas")});
    EXPECT_EQ(a->Stock->RecordCount(), 1);
    // Another colour is another row; a size of 0 means none, like -1.
    EXPECT_TRUE(a->InsertaActualizaStockAlmacen(almacen, 1, 2, QStringLiteral("1"), QStringLiteral("0"), false));
    EXPECT_TRUE(a->Mensajes.isEmpty());
    EXPECT_TRUE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("1"), QStringLiteral("0"), false));
    // Size and colour 0 match the -1, -1 row just added.
    EXPECT_FALSE(a->InsertaActualizaStockAlmacen(almacen, 0, 0, QStringLiteral("1"), QStringLiteral("0"), false));
    // Changing a row into another's warehouse, size and colour is refused too.
    a->Stock->First();
    // The current row is the (1, 1) one; changing it to (1, 2) would repeat the second row's key.
    EXPECT_FALSE(a->InsertaActualizaStockAlmacen(almacen, 1, 2, QStringLiteral("1"), QStringLiteral("0"), true));
    // Keeping its own key is allowed; its stock becomes 7.
    EXPECT_TRUE(a->InsertaActualizaStockAlmacen(almacen, 1, 1, QStringLiteral("7"), QStringLiteral("0"), true));
    EXPECT_EQ(a->Stock->RecordCount(), 3);
    // 7 + 1 + 1 = 9.
    EXPECT_DOUBLE_EQ(a->DCantidad_Stock.FValor, 9);
}

// ---- tariffs and suppliers ------------------------------------------------------------

TEST_P(PruebaArticulo, TarifaRepetidaSeRechaza)
{
    const int general = Catalogo(QStringLiteral("tarifas"), QStringLiteral("GENERAL"));
    const int socios = Catalogo(QStringLiteral("tarifas"), QStringLiteral("SOCIOS"));
    Articulo a = Nuevo();
    // The arguments are the tariff, ref_tipoporcen, the base, tax, VAT and net texts, and whether
    // the current row is changed.
    ASSERT_TRUE(a->InsertaActualizaTarifa(general, 1, "1", "0", "0", "1", false));
    EXPECT_FALSE(a->InsertaActualizaTarifa(general, 1, "2", "0", "0", "2", false));
    // The message text is checked as it stands.
    EXPECT_EQ(a->Mensajes, QStringList{QStringLiteral("Ya existe la tarifa indicada ya está registrada")});
    ASSERT_TRUE(a->InsertaActualizaTarifa(socios, 1, "3", "0", "0", "3", false));
    EXPECT_EQ(Filas(a->Tarifas, {"tarifa_descripcion", "impbruto_tarifa"}),
              (QStringList{QStringLiteral("GENERAL|1"), QStringLiteral("SOCIOS|3")}));

    // A deleted tariff may be added again, and the save replaces it.
    ASSERT_TRUE(a->GuardarRegistro());
    // First is the GENERAL row.
    a->Tarifas->First();
    a->EliminarTarifa();
    // A deleted tariff may be added again; the save has to write it in place of the stored row,
    // leaving two rows.
    ASSERT_TRUE(a->InsertaActualizaTarifa(general, 1, "9", "0", "0", "9", false));
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    // The stored base is the new 9.
    EXPECT_EQ(Valor(QStringLiteral("SELECT impbruto_tarifa FROM articulos_tarifas WHERE ref_tarifa = :t"),
                    {{QStringLiteral("t"), general}})
                  .toString(),
              QStringLiteral("9"));
    EXPECT_EQ(Contar(QStringLiteral("articulos_tarifas")), 2);
}

TEST_P(PruebaArticulo, ProveedoresSeEliminanPorSuIdYUnoQueNoEstaSeAvisa)
{
    const int acme = Proveedor(QStringLiteral("ACME"));
    const int otro = Proveedor(QStringLiteral("OTRO"));
    Articulo a = Nuevo();
    ASSERT_TRUE(a->InsertaActualizaProveedor(acme, "A", "1", "0", "0", "1", "", "", QDate(2024, 1, 1), false));
    ASSERT_TRUE(a->InsertaActualizaProveedor(otro, "B", "1", "0", "0", "1", "", "", QDate(2024, 1, 1), false));
    ASSERT_TRUE(a->GuardarRegistro());

    // Rows are found by supplier id, and 9999 matches none.
    EXPECT_EQ(a->EliminarProveedor(9999), QStringLiteral("No se ha encontrado el proveedor indicado"));
    EXPECT_EQ(a->EliminarProveedor(acme), QString());
    EXPECT_EQ(Filas(a->Proveedores, {"nombre"}), QStringList{QStringLiteral("OTRO")});
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(Valor(QStringLiteral("SELECT nombre FROM articulos_proveedores")).toString(), QStringLiteral("OTRO"));
    EXPECT_EQ(Contar(QStringLiteral("articulos_proveedores")), 1);

    // Without a purchase date the row takes today's.
    ASSERT_TRUE(a->InsertaActualizaProveedor(-1, "C", "1", "0", "0", "1", "", "Sin fecha", QDate(), false));
    // The QDate() passed above is invalid, so the row took today's date.
    EXPECT_EQ(a->Proveedores->FieldByName(QStringLiteral("fecha_compra")).AsDate(), QDate::currentDate());
    // After this call the table holds only OTRO, as the count of 1 below shows.
    a->EliminarProveedor(0);

    // An amount that is not a number is refused with a message, nothing changed.
    EXPECT_FALSE(a->InsertaActualizaProveedor(acme, "A", "diez", "0", "0", "1", "", "", QDate(2024, 1, 1), false));
    EXPECT_FALSE(a->Mensajes.isEmpty());
    EXPECT_EQ(a->Proveedores->RecordCount(), 1);
}

// The fields answer to their names without the type letter too (the screens,
// the imports and the web service use both).
TEST_P(PruebaArticulo, LosCamposTambienSeNombranSinLaLetraDelTipo)
{
    Articulo a = Nuevo();
    // Each alias is written here and read through its lettered name or the stored column.
    a->Codigo.SValor = QStringLiteral("ALIAS-1");
    a->Ref_Emp.IValor = 4;
    a->Cantidad_Defecto.SValor = QStringLiteral("2,00");
    a->ImpNeto.SValor = QStringLiteral("12,10");
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(a->SCodigo.SValor, QStringLiteral("ALIAS-1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT ref_emp FROM articulos")).toInt(), 4);
    EXPECT_EQ(Valor(QStringLiteral("SELECT cantidad_defecto FROM articulos")).toString(), QStringLiteral("2,00"));
    // The number twin follows the text set through the alias.
    EXPECT_DOUBLE_EQ(a->ImpNeto_Dec.FValor, 12.1);
    EXPECT_EQ(a->Ruta_Imagenes, CarpetaArticulo(a->IId.IValor));
    // Same address: the alias is the same field object as the lettered one.
    EXPECT_EQ(&a->Imagen_Principal, &a->SImagen_Principal);
    EXPECT_EQ(&a->Cantidad_Stock, &a->DCantidad_Stock);
}

// ---- load ---------------------------------------------------------------------------

TEST_P(PruebaArticulo, UnIdQueNoExisteVaciaElRegistroYSusTablas)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    int id = 0;
    {
        Articulo a = Nuevo();
        a->SDescripcion.SValor = QStringLiteral("Con detalles");
        a->InsertaActualizaStockAlmacen(almacen, -1, -1, "1", "0", false);
        a->InsertaActualizaTarifa(Catalogo(QStringLiteral("tarifas"), QStringLiteral("T")), 1, "1", "0", "0", "1", false);
        ASSERT_EQ(a->InsertarImagen(Imagen(QStringLiteral("a.jpg"), 10, 10)), QString());
        ASSERT_TRUE(a->GuardarRegistro());
        id = a->IId.IValor;
    }
    Articulo a = Nuevo();
    // This load fills the stock table, so the empty tables below show that the second load cleared
    // them.
    a->CargarRegistro(id);
    ASSERT_EQ(a->Stock->RecordCount(), 1);

    // An id with no article.
    a->CargarRegistro(id + 100);
    EXPECT_EQ(a->Errores.first(), QStringLiteral("El identificador no corresponde con el de ningun material"));
    // After a failed load the id is 0, not -1.
    EXPECT_EQ(a->IId.IValor, 0);
    EXPECT_EQ(a->SDescripcion.SValor, QString());
    // Every detail table is emptied, with nothing left from the earlier load.
    for (TQorMemTable *t : {a->Proveedores, a->Stock, a->Tarifas, a->Categorias, a->Imagenes})
        EXPECT_TRUE(t->IsEmpty());
}

// ---- one transaction ------------------------------------------------------------------

TEST_P(PruebaArticulo, UnaTablaDeDetalleQueFallaDejaSinGuardarTodoElArticulo)
{
    // With the switch on a code would be generated; the checks below show it is taken back with
    // the rest.
    Interruptor(QStringLiteral("generar_codigos_barras_nuevos_articulos"));
    Articulo a = Nuevo();
    a->SDescripcion.SValor = QStringLiteral("Fallará");
    ASSERT_TRUE(a->InsertaActualizaProveedor(-1, "A", "1", "0", "0", "1", "", "Uno", QDate(2024, 1, 1), false));
    ASSERT_EQ(a->InsertarImagen(Imagen(QStringLiteral("a.jpg"), 10, 10)), QString());
    ASSERT_TRUE(a->InsertaActualizaTarifa(Catalogo(QStringLiteral("tarifas"), QStringLiteral("T")), 1, "1", "0", "0", "1", false));
    // The last step of the save writes into a table that is not there.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE articulos_tarifas"));
    // Log rows before the save, to show the failed save leaves none.
    const int logsAntes = Contar(QStringLiteral("logs"));

    EXPECT_FALSE(a->GuardarRegistro());
    EXPECT_FALSE(a->Errores.isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("articulos")), 0);
    EXPECT_EQ(Contar(QStringLiteral("articulos_proveedores")), 0);
    EXPECT_EQ(Contar(QStringLiteral("articulos_imagenes")), 0);
    EXPECT_EQ(Contar(QStringLiteral("logs")), logsAntes);
    // The record gets back id -1 and no code, and no picture folder is made.
    EXPECT_EQ(a->IId.IValor, -1);
    EXPECT_EQ(a->SCodigo.SValor, QString());
    EXPECT_FALSE(QDir(Parametros.Rutas.Documentos + QStringLiteral("imagenes_articulos")).exists());

    // Once the table is back the same object saves whole.
    CrearEsquema({"articulos_tarifas"});
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("articulos")), 1);
    EXPECT_EQ(Contar(QStringLiteral("articulos_proveedores")), 1);
    EXPECT_EQ(Contar(QStringLiteral("articulos_imagenes")), 1);
    EXPECT_EQ(Contar(QStringLiteral("articulos_tarifas")), 1);
    // Eight characters: "1", the id in six digits and the check digit.
    EXPECT_EQ(a->SCodigo.SValor.size(), 8);
    EXPECT_TRUE(QFile::exists(CarpetaArticulo(a->IId.IValor) + QStringLiteral("a.jpg")));
}

// An article another station deleted while it was open is not saved as if
// it were there: its details would point at nothing.
TEST_P(PruebaArticulo, UnArticuloBorradoEnOtroPuestoNoSeGuardaComoSiExistiera)
{
    const int almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
    Articulo a = Nuevo();
    a->SDescripcion.SValor = QStringLiteral("Se borrará");
    ASSERT_TRUE(a->GuardarRegistro());
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM articulos"));

    ASSERT_TRUE(a->InsertaActualizaStockAlmacen(almacen, -1, -1, "5", "0", false));
    ASSERT_TRUE(a->InsertaActualizaProveedor(-1, "A", "1", "0", "0", "1", "", "Uno", QDate(2024, 1, 1), false));
    EXPECT_FALSE(a->GuardarRegistro());
    // The refusal is the first error, before anything is written.
    EXPECT_EQ(a->Errores.first(), QStringLiteral("No se ha podido guardar el artículo: ya no existe en la base de datos"));
    EXPECT_EQ(Contar(QStringLiteral("articulos")), 0);
    EXPECT_EQ(Contar(QStringLiteral("articulos_stock")), 0);
    EXPECT_EQ(Contar(QStringLiteral("articulos_proveedores")), 0);
}

// ---- categories -------------------------------------------------------------------------

TEST_P(PruebaArticulo, CadenaDeCategorias)
{
    const int raiz = Categoria(QStringLiteral("RAIZ"), -1);
    const int hija = Categoria(QStringLiteral("HIJA"), raiz);
    // Two categories that name each other as parent.
    const int bucle1 = Categoria(QStringLiteral("B1"), -1);
    const int bucle2 = Categoria(QStringLiteral("B2"), bucle1);
    // Makes B1's parent B2, while B2's parent is B1, closing the loop.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE categorias SET ref_categoria = :p WHERE id = :i"),
                                            {{QStringLiteral("p"), bucle2}, {QStringLiteral("i"), bucle1}});
    // -1 gives no rows; a root gives 1; HIJA gives itself and RAIZ; B2 gives itself and B1 and
    // stops when the chain comes back to B2.
    const struct {
        int categoria;
        int filas;
    } casos[] = {{-1, 0}, {raiz, 1}, {hija, 2}, {bucle2, 2}};
    // One article saved four times; the counts do not add up across saves, so each save replaces
    // its category rows.
    Articulo a = Nuevo();
    for (const auto &caso : casos) {
        a->IRef_Categoria.IValor = caso.categoria;
        ASSERT_TRUE(a->GuardarRegistro());
        EXPECT_EQ(Contar(QStringLiteral("articulos_categorias WHERE ref_articulo = :a"), {{QStringLiteral("a"), a->IId.IValor}}),
                  caso.filas)
            << "categoría " << caso.categoria;
    }
}

// ---- pictures ------------------------------------------------------------------------------

TEST_P(PruebaArticulo, ImagenesCopiadasReducidasYMiniaturas)
{
    // Worked from the expected sizes: width is cut to 1265 and height to 949, keeping proportions;
    // 2530x1000 halves to 1265x500, 1000x1898 to 500x949, and 2000x1900 scaled by 949/1900 gives
    // 999x949.
    const QString ancha = Imagen(QStringLiteral("ancha.jpg"), 2530, 1000);
    const QString alta = Imagen(QStringLiteral("alta.png"), 1000, 1898);
    const QString cuadrada = Imagen(QStringLiteral("cuadrada.bmp"), 2000, 1900);
    const QString pequena = Imagen(QStringLiteral("pequena.jpg"), 640, 480);
    Articulo a = Nuevo();
    for (const QString &f : {ancha, alta, cuadrada, pequena})
        ASSERT_EQ(a->InsertarImagen(f), QString());
    ASSERT_EQ(a->MarcarImagenComoPrincipal(QStringLiteral("ancha.jpg")), QString());
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    const QString carpeta = CarpetaArticulo(a->IId.IValor);

    const auto tamano = [](const QString &ruta) { return QImageReader(ruta).size(); };
    EXPECT_EQ(tamano(carpeta + "ancha.jpg"), QSize(1265, 500));
    EXPECT_EQ(tamano(carpeta + "alta.png"), QSize(500, 949));
    EXPECT_EQ(tamano(carpeta + "cuadrada.bmp"), QSize(999, 949)); // both limits hold
    EXPECT_EQ(tamano(carpeta + "pequena.jpg"), QSize(640, 480));
    // A scaled picture keeps its format.
    EXPECT_EQ(QImageReader(carpeta + "alta.png").format(), QByteArray("png"));
    // A picture that fits is kept as it came.
    QFile original(pequena), copia(carpeta + "pequena.jpg");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copia.readAll());

    // The grid thumbnail fits 120 on each side: 1265x500 scaled by 120/1265 gives 120x47; it is a
    // BMP whatever the source.
    EXPECT_EQ(tamano(carpeta + kImagenGrid), QSize(120, 47));
    EXPECT_EQ(QImageReader(carpeta + kImagenGrid).format(), QByteArray("bmp"));
    // Without Mostrar_En_TPV no till thumbnail is made.
    EXPECT_FALSE(QFile::exists(carpeta + kImagenTPV));

    // Shown on the till: its thumbnail too, from the main picture.
    a->IMostrar_En_TPV.IValor = 1;
    ASSERT_EQ(a->MarcarImagenComoPrincipal(QStringLiteral("alta.png")), QString());
    ASSERT_TRUE(a->GuardarRegistro());
    // From the new main picture of 500x949: a height of 100 gives width 53, and the grid's height
    // of 120 gives width 63.
    EXPECT_EQ(tamano(carpeta + kImagenTPV), QSize(53, 100));
    EXPECT_EQ(QImageReader(carpeta + kImagenTPV).format(), QByteArray("jpeg"));
    EXPECT_EQ(tamano(carpeta + kImagenGrid), QSize(63, 120));
    EXPECT_EQ(a->RutaImagenPrincipal(), carpeta + "alta.png");
    EXPECT_EQ(a->CargarImagenPrincipal().size(), QSize(500, 949));
}

TEST_P(PruebaArticulo, ImagenRepetidaONoLegibleSeRechaza)
{
    Articulo a = Nuevo();
    ASSERT_EQ(a->InsertarImagen(Imagen(QStringLiteral("foto.jpg"), 10, 10)), QString());
    QDir().mkpath(Origen() + QStringLiteral("/otra"));
    // A different folder and an upper-case name: the duplicate check ignores case.
    QImage(5, 5, QImage::Format_RGB32).save(Origen() + QStringLiteral("/otra/FOTO.JPG"));
    EXPECT_EQ(a->InsertarImagen(Origen() + QStringLiteral("/otra/FOTO.JPG")), QStringLiteral("Ya existe una imagen con el mismo nombre"));
    // The refusal is also added to Errores.
    EXPECT_TRUE(a->Errores.contains(QStringLiteral("Ya existe una imagen con el mismo nombre")));

    QFile texto(Origen() + QStringLiteral("/texto.jpg"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("esto no es una imagen");
    texto.close();
    // The content is checked, not the extension.
    EXPECT_EQ(a->InsertarImagen(texto.fileName()), QStringLiteral("El fichero indicado no es una imagen válida"));
    // A file that does not exist adds nothing and says nothing.
    EXPECT_EQ(a->InsertarImagen(Origen() + QStringLiteral("/no_esta.jpg")), QString());
    EXPECT_EQ(Filas(a->Imagenes, {"nombre"}), QStringList{QStringLiteral("foto.jpg")});
}

TEST_P(PruebaArticulo, ImagenRecibidaEnTextoSoloConNombreDeFichero)
{
    Articulo a = Nuevo();
    ASSERT_TRUE(a->GuardarRegistro());
    const QString carpeta = CarpetaArticulo(a->IId.IValor);
    QFile fuente(Imagen(QStringLiteral("fuente.jpg"), 30, 20));
    ASSERT_TRUE(fuente.open(QIODevice::ReadOnly));
    const QByteArray base64 = CodificarBase64(fuente.readAll());

    // Names with a folder part, "..", empty or absolute are all refused before anything is added.
    for (const QString &hostil : {QStringLiteral("../../x.jpg"), QStringLiteral("a/b.jpg"), QStringLiteral("a\\b.jpg"),
                                  QStringLiteral(".."), QStringLiteral(""), QStringLiteral("/tmp/x.jpg")}) {
        EXPECT_FALSE(a->InsertarImagenB64(hostil, base64).isEmpty()) << hostil.toStdString();
    }
    EXPECT_TRUE(a->Imagenes->IsEmpty());
    // Text that is not a picture is refused as well.
    EXPECT_EQ(a->InsertarImagenB64(QStringLiteral("falsa.jpg"), CodificarBase64("hola")),
              QStringLiteral("El fichero indicado no es una imagen válida"));

    EXPECT_EQ(a->InsertarImagenB64(QStringLiteral("movil.jpg"), base64), QString());
    // A new picture's id is -1 until the save.
    ASSERT_EQ(Filas(a->Imagenes, {"nombre", "id"}), QStringList{QStringLiteral("movil.jpg|-1")});
    EXPECT_EQ(a->GetIdImagen(QStringLiteral("movil.jpg")), -1);
    ASSERT_EQ(a->MarcarImagenComoPrincipal(QString()), QString());
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    // After the save the row has a database id; unknown and empty names give -1.
    EXPECT_GT(a->GetIdImagen(QStringLiteral("movil.jpg")), 0);
    EXPECT_EQ(a->GetIdImagen(QStringLiteral("otra.jpg")), -1);
    EXPECT_EQ(a->GetIdImagen(QString()), -1);
    EXPECT_EQ(QImageReader(carpeta + QStringLiteral("movil.jpg")).size(), QSize(30, 20));

    // Nothing was written outside the article's folder and the work folder.
    EXPECT_EQ(FicherosFueraDe(carpeta), QStringList{});
    // The "../../x.jpg" name left nothing outside the test folder.
    EXPECT_FALSE(QFile::exists(Carpeta() + QStringLiteral("/x.jpg")));
}

// A picture whose header declares 5600 x 5600 (a few hundred bytes that would
// take more than 100 MiB decoded) is refused saying so, from a file and from
// Base64, before anything decodes it; Base64 that is no picture is refused
// by its first characters; a normal picture still goes in and is scaled on
// the save.
TEST_P(PruebaArticulo, UnaImagenQueDeclaraDemasiadoOQueNoEsImagenSeRechazaAntesDeDescodificarla)
{
    using namespace ImagenesDePrueba;
    Articulo a = Nuevo();
    ASSERT_TRUE(a->GuardarRegistro());
    // 5600 x 5600 is 31.36 million pixels, over the 30 megapixel limit.
    const QString grande = QStringLiteral("La imagen mide 5600 x 5600 píxeles y el máximo admitido es de 30 megapíxeles");
    // Headers only: a few bytes that declare the size without the pixels.
    const struct {
        const char *Nombre;
        QByteArray Bytes;
    } bombas[] = {{"bomba.jpg", JpegQueDeclara(5600, 5600)}, {"bomba.png", PngQueDeclara(5600, 5600)}};
    for (const auto &bomba : bombas) {
        SCOPED_TRACE(bomba.Nombre);
        QFile fichero(Origen() + QLatin1Char('/') + QLatin1String(bomba.Nombre));
        ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
        fichero.write(bomba.Bytes);
        fichero.close();
        // Clears the errors so the contains check sees only this case's message.
        a->Errores.clear();
        EXPECT_EQ(a->InsertarImagen(fichero.fileName()), grande);
        EXPECT_TRUE(a->Errores.contains(grande));
        // The Base64 way gives the same message.
        EXPECT_EQ(a->InsertarImagenB64(QStringLiteral("recibida_") + QLatin1String(bomba.Nombre), CodificarBase64(bomba.Bytes)),
                  grande);
    }
    // 64 KiB of bytes that are no picture are refused as invalid.
    EXPECT_EQ(a->InsertarImagenB64(QStringLiteral("ruido.jpg"), CodificarBase64(NoImagen(64 * 1024))),
              QStringLiteral("El fichero indicado no es una imagen válida"));
    EXPECT_TRUE(a->Imagenes->IsEmpty());
    // The refused Base64 inputs leave no file in the work folder.
    EXPECT_EQ(QDir(Parametros.Rutas.TMP).entryList(QDir::Files), QStringList{});

    // The main picture kept in the article's folder is read through the check too.
    EXPECT_EQ(a->InsertarImagen(Imagen(QStringLiteral("normal.jpg"), 2530, 1898)), QString());
    ASSERT_EQ(a->MarcarImagenComoPrincipal(QString()), QString());
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    const QString guardada = CarpetaArticulo(a->IId.IValor) + QStringLiteral("normal.jpg");
    // 2530x1898 halves to 1265x949, meeting both limits at once.
    EXPECT_EQ(QImageReader(guardada).size(), QSize(1265, 949));
    EXPECT_EQ(a->CargarImagenPrincipal().size(), QSize(1265, 949));
    QFile cambiada(guardada);
    ASSERT_TRUE(cambiada.open(QIODevice::WriteOnly));
    cambiada.write(JpegQueDeclara(5600, 5600));
    cambiada.close();
    // With the stored main file replaced by a bomb header, loading gives a null image.
    EXPECT_TRUE(a->CargarImagenPrincipal().isNull());
}

TEST_P(PruebaArticulo, BorrarLaImagenPrincipalPasaLaMarcaALaSiguiente)
{
    Articulo a = Nuevo();
    for (const char *nombre : {"uno.jpg", "dos.jpg", "tres.jpg"})
        ASSERT_EQ(a->InsertarImagen(Imagen(QString::fromLatin1(nombre), 10, 10)), QString());
    ASSERT_EQ(a->MarcarImagenComoPrincipal(QStringLiteral("uno.jpg")), QString());
    ASSERT_TRUE(a->GuardarRegistro());
    const QString carpeta = CarpetaArticulo(a->IId.IValor);

    EXPECT_EQ(a->EliminarImagen(QStringLiteral("no_esta.jpg")), QStringLiteral("No se ha encontrado la imagen indicada"));
    EXPECT_EQ(a->MarcarImagenComoPrincipal(QStringLiteral("no_esta.jpg")), QStringLiteral("No se ha encontrado la imagen indicada"));
    // Deleting the main picture passes the mark to the next row, dos.jpg, in the table and in the
    // record's field.
    ASSERT_EQ(a->EliminarImagen(QStringLiteral("uno.jpg")), QString());
    EXPECT_EQ(Filas(a->Imagenes, {"nombre", "principal"}), (QStringList{"dos.jpg|1", "tres.jpg|0"}));
    EXPECT_EQ(a->SImagen_Principal.SValor, QStringLiteral("dos.jpg"));
    // Deleting one that is not the main one leaves the mark alone.
    ASSERT_EQ(a->EliminarImagen(QStringLiteral("tres.jpg")), QString());
    EXPECT_EQ(a->SImagen_Principal.SValor, QStringLiteral("dos.jpg"));
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(Valor(QStringLiteral("SELECT nombre FROM articulos_imagenes WHERE principal = 1")).toString(),
              QStringLiteral("dos.jpg"));
    // Two ELIMINA log rows, each with the id of a saved picture.
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = 'articulos_imagenes' AND accion = 'ELIMINA' AND id_registro > 0")), 2);

    // After this call with an empty name the table is empty and the main name cleared, and the
    // save then removes the stored row.
    ASSERT_EQ(a->EliminarImagen(QString()), QString());
    EXPECT_TRUE(a->Imagenes->IsEmpty());
    EXPECT_EQ(a->SImagen_Principal.SValor, QString());
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("articulos_imagenes")), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT imagen_principal FROM articulos")).toString(), QString());
    // The files stay in the folder.
    for (const char *nombre : {"uno.jpg", "dos.jpg", "tres.jpg"})
        EXPECT_TRUE(QFile::exists(carpeta + QString::fromLatin1(nombre)));
}

// ---- the names a picture may have --------------------------------------------------------------

TEST(NombresDeImagen, SoloNombresDeFichero)
{
    // The "x..jpg" case shows that two dots inside a name fail even without a slash.
    const struct {
        const char *nombre;
        bool valido;
    } casos[] = {{"foto.jpg", true}, {"mi foto (2).png", true}, {"", false},      {"   ", false},
                 {"..", false},      {"../x.jpg", false},       {"a/b.jpg", false}, {"a\\b.jpg", false},
                 {"/etc/x", false},  {"x..jpg", false}};
    for (const auto &caso : casos)
        EXPECT_EQ(EsNombreImagenValido(QString::fromUtf8(caso.nombre)), caso.valido) << caso.nombre;
    // A bare name is joined to the folder; a name that leaves the folder, or an empty folder,
    // gives an empty text.
    EXPECT_EQ(RutaDentroDeCarpeta(QStringLiteral("/datos/fotos/"), QStringLiteral("a.jpg")), QStringLiteral("/datos/fotos/a.jpg"));
    EXPECT_EQ(RutaDentroDeCarpeta(QStringLiteral("/datos/fotos/"), QStringLiteral("../a.jpg")), QString());
    EXPECT_EQ(RutaDentroDeCarpeta(QString(), QStringLiteral("a.jpg")), QString());
}

// Runs every PruebaArticulo test once for each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaArticulo);

} // namespace
