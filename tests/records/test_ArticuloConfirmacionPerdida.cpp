// An article's save whose reply to COMMIT is lost (MariaDB, through a proxy
// that cuts it): the save finds out whether it was stored and says so, and
// pressing "Aceptar" again never moves a stock row twice nor stores a new
// article twice.

#include "ArticulosDePrueba.h"
#include "CorteAlConfirmarDePrueba.h"
#include "QorGArticulo.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <memory>

namespace {

class ArticuloConfirmacionPerdida : public PruebaTablasArticulos {
protected:
    void SetUp() override
    {
        PruebaTablasArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EjecutarSentencia(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central'), (2, 'Tienda')"));
        QDir().mkpath(Carpeta() + QStringLiteral("/origen"));
    }

    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion) const
    {
        auto c = std::make_unique<TQorParametros>();
        c->Conexion = conexion;
        c->idUsuario = 3;
        c->idTipoImpuesto = 2;
        c->Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        return c;
    }

    // A stored article with 10 units in the central warehouse; its id.
    int ArticuloGuardado()
    {
        auto contexto = Contexto(Conexion());
        Articulo a(new TQorGArticulo(nullptr, contexto.get()));
        a->SDescripcion.SValor = QStringLiteral("Tornillo");
        EXPECT_TRUE(a->InsertaActualizaStockAlmacen(1, -1, -1, QStringLiteral("10"), QStringLiteral("0"), false));
        EXPECT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
        return a->IId.IValor;
    }

    double Stock(int articulo, int almacen)
    {
        const QStringList filas =
            FilasDeConsulta(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a AND ref_almacen = :b"),
                            {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), almacen}});
        return filas.size() == 1 ? filas.at(0).toDouble() : -1;
    }
};

// What the user does on the article's page before "Aceptar", and the stock
// of each warehouse the article ends with.
struct TCaso {
    const char *Nombre;
    bool Nuevo;   // a new article (else the stored one, loaded)
    std::function<void(TQorGArticulo &, const QString &carpetaOrigen)> Cambio;
    double Central, Tienda;   // -1: no row
};

const TCaso kCasos[] = {
    {"fila de stock cambiada", false, [](TQorGArticulo &a, const QString &) {
         a.Stock->First();
         ASSERT_TRUE(a.InsertaActualizaStockAlmacen(1, -1, -1, QStringLiteral("15"), QStringLiteral("0"), true));
     }, 15, -1},
    {"fila de stock añadida", false, [](TQorGArticulo &a, const QString &) {
         ASSERT_TRUE(a.InsertaActualizaStockAlmacen(2, -1, -1, QStringLiteral("4"), QStringLiteral("0"), false));
     }, 10, 4},
    {"artículo nuevo con su stock y su imagen", true, [](TQorGArticulo &a, const QString &origen) {
         a.SDescripcion.SValor = QStringLiteral("Tuerca");
         ASSERT_TRUE(a.InsertaActualizaStockAlmacen(2, -1, -1, QStringLiteral("3"), QStringLiteral("0"), false));
         QImage imagen(40, 30, QImage::Format_RGB32);
         imagen.fill(QColor(10, 120, 10));
         ASSERT_TRUE(imagen.save(origen + QStringLiteral("/tuerca.png")));
         ASSERT_EQ(a.InsertarImagen(origen + QStringLiteral("/tuerca.png")), QString());
         ASSERT_EQ(a.MarcarImagenComoPrincipal(QString()), QString());
     }, -1, 3},
};

TEST_P(ArticuloConfirmacionPerdida, ElStockSeMueveUnaVezPulseComoPulseAceptar)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    for (const TModoCorte &modo : kModosCorte) {
        for (const TCaso &caso : kCasos) {
            SCOPED_TRACE(std::string(caso.Nombre) + ", " + modo.Nombre);
            const int guardado = caso.Nuevo ? -1 : ArticuloGuardado();
            const int antes = ContarFilas(QStringLiteral("articulos"));
            auto conexion = ConexionPorElProxy(Parametros(), proxy);
            auto contexto = Contexto(conexion.get());
            Articulo a(new TQorGArticulo(nullptr, contexto.get()));
            if (!caso.Nuevo)
                a->CargarRegistro(guardado);
            caso.Cambio(*a, Carpeta() + QStringLiteral("/origen"));
            const std::function<TPulsacion()> pulsar = [&]() -> TPulsacion {
                const bool hecho = a->GuardarRegistro();
                return {hecho, (hecho ? a->Mensajes : a->Errores).join(QLatin1Char(' '))};
            };
            EXPECT_TRUE(PulsarHastaGuardado(proxy, modo, pulsar));

            const int id = a->IId.IValor;
            ASSERT_GT(id, 0);
            if (!caso.Nuevo) {
                EXPECT_EQ(id, guardado);
            }
            EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), antes + (caso.Nuevo ? 1 : 0));
            EXPECT_EQ(Stock(id, 1), caso.Central);
            EXPECT_EQ(Stock(id, 2), caso.Tienda);
            // The total is the rows', and the page shows what is stored.
            const double total = (caso.Central > 0 ? caso.Central : 0) + (caso.Tienda > 0 ? caso.Tienda : 0);
            EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :id"),
                                      {{QStringLiteral("id"), id}})
                          .value(0)
                          .toDouble(),
                      total);
            EXPECT_DOUBLE_EQ(a->DCantidad_Stock.FValor, total);
            EXPECT_EQ(a->Stock->RecordCount(), (caso.Central > 0 ? 1 : 0) + (caso.Tienda > 0 ? 1 : 0));
            if (caso.Nuevo) {
                // Its picture is in its folder, whichever press stored it.
                EXPECT_TRUE(QFileInfo::exists(contexto->Rutas.Documentos + QStringLiteral("imagenes_articulos/%1/tuerca.png").arg(id)));
                EXPECT_EQ(ContarFilas(QStringLiteral("articulos_imagenes")), 1);
                EjecutarSentencia(QStringLiteral("DELETE FROM articulos_imagenes"));
            }
        }
    }
}

// The stock typed 10 -> 15 whose reply is lost, the server away; meanwhile
// another station saves the article's description. Pressed again, the first
// station's change is found stored (the token is not kept in the article's
// row, which the other save wrote over): the stock is 15, not 20, and the
// other station's description stays.
TEST_P(ArticuloConfirmacionPerdida, OtroPuestoGuardandoEntreMedias)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    const int id = ArticuloGuardado();
    auto conexion = ConexionPorElProxy(Parametros(), proxy);
    auto contexto = Contexto(conexion.get());
    Articulo a(new TQorGArticulo(nullptr, contexto.get()));
    a->CargarRegistro(id);
    kCasos[0].Cambio(*a, QString());   // the stock row 10 -> 15
    ArmarCorte(proxy, kModosCorte[3]); // stored, and the server away a while
    EXPECT_FALSE(a->GuardarRegistro());
    proxy.EsperarFinApagon();

    auto otroContexto = Contexto(Conexion());
    Articulo otro(new TQorGArticulo(nullptr, otroContexto.get()));
    otro->CargarRegistro(id);
    otro->SDescripcion.SValor = QStringLiteral("Tornillo de otro puesto");
    ASSERT_TRUE(otro->GuardarRegistro()) << otro->Errores.join(QLatin1Char('\n')).toStdString();

    bool hecho = false;
    for (int i = 0; i < 3 && !hecho; ++i)
        hecho = a->GuardarRegistro();
    EXPECT_TRUE(hecho) << a->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(a->Mensajes.join(QLatin1Char(' ')).contains(kTextoYaGuardado)) << a->Mensajes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Stock(id, 1), 15);
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT descripcion, cantidad_stock FROM articulos WHERE id = :id"),
                              {{QStringLiteral("id"), id}}),
              QStringList{QStringLiteral("Tornillo de otro puesto|15")});
    EXPECT_EQ(a->SDescripcion.SValor, QStringLiteral("Tornillo de otro puesto"));   // shown as stored
}

INSTANTIATE_TEST_SUITE_P(MySQL, ArticuloConfirmacionPerdida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
