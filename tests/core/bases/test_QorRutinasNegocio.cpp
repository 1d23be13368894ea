// The stock routine of the document saves: one movement of one article in one
// warehouse, size and colour, the row made the first time with the catalogue
// names, the display text and the article's total kept with it.
#include "PruebaBaseDatos.h"
#include "QorExcepcion.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

namespace {

class RutinaStock : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"articulos", "articulos_stock", "almacenes", "tallas", "colores"});
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO articulos (descripcion) VALUES ('Camisa')"));
        articulo = Entero(QStringLiteral("SELECT max(id) FROM articulos"));
        almacen = Catalogo(QStringLiteral("almacenes"), QStringLiteral("CENTRAL"));
        talla = Catalogo(QStringLiteral("tallas"), QStringLiteral("XL"));
        color = Catalogo(QStringLiteral("colores"), QStringLiteral("ROJO"));
    }

    int Catalogo(const QString &tabla, const QString &descripcion)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        return q.EjecutaInsert(tabla);
    }
    QVariant Valor(const QString &consulta)
    {
        TQorQuery q(Conexion());
        return q.EjecutaOpen(consulta, {{QStringLiteral("a"), articulo}}) ? q.Campo(0).Value() : QVariant();
    }
    int Entero(const QString &consulta) { return Valor(consulta).toInt(); }
    // The article's stock rows as "warehouse|size|colour|names|stock".
    QStringList Filas()
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT * FROM articulos_stock WHERE ref_articulo = :a ORDER BY id"),
                      {{QStringLiteral("a"), articulo}});
        QStringList filas;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList f;
            for (const char *c : {"ref_almacen", "ref_talla", "ref_color", "almacen_descripcion", "talla_descripcion",
                                  "color_descripcion", "stock"})
                f << q.FieldByName(QString::fromLatin1(c)).AsString();
            filas << f.join(QLatin1Char('|'));
        }
        return filas;
    }

    int articulo = 0, almacen = 0, talla = 0, color = 0;
};

TEST_P(RutinaStock, UnPrimerMovimientoCreaLaFilaConLosNombresDelCatalogo)
{
    ActualizarStockArticulo(Conexion(), articulo, almacen, talla, color, 10);
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("%1|%2|%3|CENTRAL|XL|ROJO|10,00").arg(almacen).arg(talla).arg(color)});

    // Later movements add to it; the names are those the row was made with.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE almacenes SET descripcion = 'OTRO'"));
    ActualizarStockArticulo(Conexion(), articulo, almacen, talla, color, -2.5);
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("%1|%2|%3|CENTRAL|XL|ROJO|7,50").arg(almacen).arg(talla).arg(color)});
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :a")).toDouble(), 7.5);
}

TEST_P(RutinaStock, SinAlmacenTallaNiColorLaFilaNoLlevaNombres)
{
    // No size or colour (0 and -1 alike): one row, without names.
    ActualizarStockArticulo(Conexion(), articulo, almacen, 0, -1, 1000);
    ActualizarStockArticulo(Conexion(), articulo, almacen, -1, 0, 234.567);
    ActualizarStockArticulo(Conexion(), articulo, 0, 0, 0, -3);
    EXPECT_EQ(Filas(), (QStringList{QStringLiteral("%1|-1|-1|CENTRAL|||1.234,57").arg(almacen),
                                    QStringLiteral("-1|-1|-1||||-3,00")}));
    // The numbers and the article's total (the sum of every row) are unrounded.
    EXPECT_NEAR(Valor(QStringLiteral("SELECT max(stock_dec) FROM articulos_stock WHERE ref_articulo = :a")).toDouble(),
                1234.567, 1e-9);
    EXPECT_NEAR(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :a")).toDouble(), 1231.567, 1e-9);
}

// A stock whose text (two decimals) would pass its column is never
// written, either sign: the movement says which stock and how far, before
// anything changes; up to the most the column holds it is stored whole.
TEST_P(RutinaStock, UnStockQueNoCabeEnSuTextoNoSeEscribeYDiceCualEs)
{
    ActualizarStockArticulo(Conexion(), articulo, almacen, talla, color, -5);
    const QString fila = QStringLiteral("%1|%2|%3|CENTRAL|XL|ROJO|%4").arg(almacen).arg(talla).arg(color);
    const QString donde = QStringLiteral("el campo «stock» del artículo «Camisa», almacén «CENTRAL», talla «XL», color «ROJO»");
    const struct {
        double cantidad;
        const char *stock;     // stored, or nullptr: refused
        const char *rechazo;
    } casos[] = {
        {-999999999999.99, nullptr, " admite como mínimo -999.999.999.999,99 y valdría -1.000.000.000.004,99"},
        {10000000000005.0, nullptr, " admite como máximo 9.999.999.999.999,99 y valdría 10.000.000.000.000,00"},
        {-999999999994.99, "-999.999.999.999,99", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cantidad);
        const QStringList antes = Filas();
        const QVector<TQorCambioStock> cambios{{articulo, almacen, talla, color, c.cantidad}};
        if (!c.stock) {
            EXPECT_EQ(ActualizarStockEnOrden(Conexion(), cambios), donde + QString::fromUtf8(c.rechazo));
            EXPECT_EQ(Filas(), antes);
            try {
                ActualizarStockArticulo(Conexion(), articulo, almacen, talla, color, c.cantidad);
                ADD_FAILURE() << "se ha movido";
            } catch (const EQorExcepcion &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("No se puede mover el stock: ") + donde + QString::fromUtf8(c.rechazo) +
                                           QLatin1Char('.'));
            }
            EXPECT_EQ(Filas(), antes);
            EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :a")).toDouble(), -5);
            continue;
        }
        EXPECT_EQ(MoverFilaStock(Conexion(), cambios.first()), QString());
        EXPECT_EQ(Filas(), QStringList{fila.arg(QString::fromLatin1(c.stock))});
    }
}

// The changes of one stock row are checked added up, as they are applied;
// a refusal of one row leaves every row as it was, those applied before it
// too, and a row not made yet starts from nothing and is not made.
TEST_P(RutinaStock, LosCambiosDeUnaFilaSeCompruebanSumados)
{
    ActualizarStockArticulo(Conexion(), articulo, almacen, -1, -1, -5);
    const QStringList antes{QStringLiteral("%1|-1|-1|CENTRAL|||-5,00").arg(almacen)};
    const QVector<TQorCambioStock> sumados{{articulo, almacen, -1, -1, -999999999990.0},
                                           {articulo, 0, 0, 0, 1},
                                           {articulo, almacen, 0, 0, -10}};
    EXPECT_EQ(ActualizarStockEnOrden(Conexion(), sumados),
              QStringLiteral("el campo «stock» del artículo «Camisa», almacén «CENTRAL» admite como mínimo "
                             "-999.999.999.999,99 y valdría -1.000.000.000.005,00"));
    EXPECT_EQ(Filas(), antes);   // the row of no warehouse, applied first, rolled back
    EXPECT_EQ(ActualizarStockEnOrden(Conexion(), {{articulo, -1, -1, -1, 10000000000000.0}}),
              QStringLiteral("el campo «stock» del artículo «Camisa» admite como máximo 9.999.999.999.999,99 y "
                             "valdría 10.000.000.000.000,00"));
    EXPECT_THROW(ActualizarStockArticulo(Conexion(), articulo, -1, -1, -1, 10000000000000.0), EQorExcepcion);
    EXPECT_EQ(Filas(), antes);
    EXPECT_EQ(ActualizarStockEnOrden(Conexion(), {{articulo, almacen, -1, -1, -999999999990.0}}), QString());
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("%1|-1|-1|CENTRAL|||-999.999.999.995,00").arg(almacen)});
}

INSTANCIAR_CON_AMBOS_DRIVERS(RutinaStock);

} // namespace
