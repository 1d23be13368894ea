#include "PruebaBaseDatos.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QSqlRecord>
#include <QThread>

namespace {

const char *kDefinicion = R"(
# a test table
tabla: articulos_prueba
id              entero        autoincremento
codigo          texto(20)     defecto ''
descripcion     texto(100)    defecto 'sin nombre'
importe         texto(50)     defecto '0,00'
importe_dec     decimal(15,2) defecto 0
notas           memo
fecha           fecha
fecha_actualizacion marca_actualizacion
indice: codigo
unico: codigo,descripcion
)";

TQorEsquema EsquemaDePrueba(const QString &extra = {})
{
    return TQorEsquema::DesdeTextos({{QStringLiteral("articulos_prueba.tabla"), QString::fromUtf8(kDefinicion) + extra}});
}

TEST(DefinicionDelEsquema, ErroresNombranArchivoYLinea)
{
    try {
        TQorEsquema::DesdeTextos({{QStringLiteral("mala.tabla"), QStringLiteral("tabla: t\nid numero\n")}});
        FAIL();
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Esquema mala.tabla, línea 2: tipo desconocido 'numero'"));
    }
}

TEST(DefinicionDelEsquema, ElEsquemaDelProgramaSeLee)
{
    const TQorEsquema &esquema = TQorEsquema::Principal();
    ASSERT_NE(esquema.Tabla(QStringLiteral("logs")), nullptr);
    EXPECT_NE(esquema.Tabla(QStringLiteral("logs"))->Columna(QStringLiteral("accion")), nullptr);
}

class CreacionDelEsquema : public PruebaBaseDatos {};

TEST_P(CreacionDelEsquema, SegundaPasadaNoCambiaNada)
{
    const TQorEsquema esquema = EsquemaDePrueba();
    EXPECT_GT(CrearTablasQueFaltan(Conexion(), {}, esquema), 0);
    EXPECT_EQ(CrearTablasQueFaltan(Conexion(), {}, esquema), 0);

    // The whole program schema too.
    EXPECT_GT(CrearTablasQueFaltan(Conexion()), 0);
    EXPECT_EQ(CrearTablasQueFaltan(Conexion()), 0);
}

TEST_P(CreacionDelEsquema, ColumnaNuevaSeAnyadeATablaExistente)
{
    CrearTablasQueFaltan(Conexion(), {}, EsquemaDePrueba());
    const TQorEsquema ampliado = TQorEsquema::DesdeTextos(
        {{QStringLiteral("articulos_prueba.tabla"), QString::fromUtf8(kDefinicion) + QStringLiteral("stock texto(50) defecto '0'\n")}});
    EXPECT_EQ(CrearTablasQueFaltan(Conexion(), {}, ampliado), 1);
    EXPECT_GE(Conexion()->BaseDatos().record(QStringLiteral("articulos_prueba")).indexOf(QStringLiteral("stock")), 0);
}

TEST_P(CreacionDelEsquema, DefectosIndiceUnicoYMarcaDeActualizacion)
{
    CrearTablasQueFaltan(Conexion(), {}, EsquemaDePrueba());
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("A1"));
    const int id = q.EjecutaInsert(QStringLiteral("articulos_prueba"));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM articulos_prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("sin nombre"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("0,00"));
    const QDateTime creada = q.FieldByName(QStringLiteral("fecha_actualizacion")).AsDateTime();
    EXPECT_TRUE(creada.isValid());

    q.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("A1"));
    EXPECT_THROW(q.EjecutaInsert(QStringLiteral("articulos_prueba")), EQorExcepcion); // unique index

    // The database keeps the time of the row's last change.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE articulos_prueba SET fecha_actualizacion = '2000-01-01 00:00:00'"));
    q.Campos.AddString(QStringLiteral("notas"), QStringLiteral("cambio"));
    ASSERT_TRUE(q.EjecutaUpdate(QStringLiteral("articulos_prueba"), QStringLiteral(" AND id = %1").arg(id)));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT fecha_actualizacion FROM articulos_prueba")));
    EXPECT_GT(q.FieldByName(QStringLiteral("fecha_actualizacion")).AsDateTime().date().year(), 2000);
}

TEST_P(CreacionDelEsquema, ComoFloatLeeImportesDePantalla)
{
    CrearTablasQueFaltan(Conexion(), {}, EsquemaDePrueba());
    TQorQuery q(Conexion());
    for (const char *importe : {"1.234,50", "", "  ", "-2,25", "10"}) {
        q.Campos.AddString(QStringLiteral("codigo"), QString::fromLatin1(importe) + QStringLiteral("x"));
        q.Campos.AddString(QStringLiteral("importe"), QString::fromLatin1(importe));
        ASSERT_GT(q.EjecutaInsert(QStringLiteral("articulos_prueba")), 0);
    }
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT SUM(comofloat(importe)) AS total FROM articulos_prueba")));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("total")).AsFloat(), 1242.25);
}

INSTANCIAR_CON_AMBOS_DRIVERS(CreacionDelEsquema);

// A statement that could not run (connection lost and not recovered) must not
// count as a created table.
class EsquemaSinConexion : public PruebaBaseDatos {};

TEST_P(EsquemaSinConexion, UnaSentenciaQueNoLlegaAEjecutarseEsUnError)
{
    MatarConexionPrincipal();
    Conexion()->BeforeConnect = [](TQorConnection &) { throw EQorErrorBaseDatos(QStringLiteral("servidor caído")); };
    EXPECT_THROW(CrearTablasQueFaltan(Conexion(), {QStringLiteral("bloqueos")}), EQorExcepcion);
}

INSTANTIATE_TEST_SUITE_P(MySQL, EsquemaSinConexion, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
