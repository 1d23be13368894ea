#include "PruebaBaseDatos.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorDialecto.h"
#include "QorQuery.h"

#include <QFile>
#include <QSqlRecord>
#include <QThread>

#include <functional>
#include <limits>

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

// Tables of one shape: the shape's columns and indexes first, then the
// table's own; each index is named after its table.
TEST(DefinicionDelEsquema, UnaFormaSeCompartePorVariasTablas)
{
    const TQorEsquema esquema = TQorEsquema::DesdeTextos({
        {QStringLiteral("a_mesas.tabla"), QStringLiteral("# a\ntabla: a_mesas\nforma: mesas\n")},
        {QStringLiteral("b_mesas.tabla"),
         QStringLiteral("tabla: b_mesas\nforma: mesas\nnotas memo\nindice: ref_mesa\n")},
        {QStringLiteral("mesas.forma"), QStringLiteral("# shared\nforma: mesas\nid entero autoincremento\n"
                                                       "ref_mesa entero defecto -1\nindice: id,ref_mesa\n")},
    });
    ASSERT_EQ(esquema.Tablas.size(), 2);
    const TQorTablaEsquema &a = esquema.Tablas.at(0);
    const TQorTablaEsquema &b = esquema.Tablas.at(1);
    EXPECT_EQ(a.Nombre, QStringLiteral("a_mesas"));
    ASSERT_EQ(a.Columnas.size(), 2);
    EXPECT_TRUE(a.Columnas.at(0).Autoincremento);
    EXPECT_EQ(a.Columnas.at(1).Defecto, QStringLiteral("-1"));
    ASSERT_EQ(b.Columnas.size(), 3);
    EXPECT_EQ(b.Columnas.at(2).Nombre, QStringLiteral("notas"));
    ASSERT_EQ(b.Indices.size(), 2);
    EXPECT_EQ(a.Indices.at(0).Nombre(a.Nombre), QStringLiteral("idx_a_mesas_id_ref_mesa"));
    EXPECT_EQ(b.Indices.at(0).Nombre(b.Nombre), QStringLiteral("idx_b_mesas_id_ref_mesa"));
    EXPECT_EQ(b.Indices.at(1).Columnas, QStringList{QStringLiteral("ref_mesa")});
}

TEST(DefinicionDelEsquema, FormasMalEscritasSeRechazan)
{
    const QString forma = QStringLiteral("forma: f\nid entero autoincremento\n");
    struct Caso {
        const char *archivo;
        const char *texto;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"t.tabla", "tabla: t\nforma: g\n", "Esquema t.tabla, línea 2: forma desconocida 'g'"},
        {"t.tabla", "tabla: t\nx entero\nforma: f\n",
         "Esquema t.tabla, línea 3: se esperaba una sola línea 'forma: <nombre>' tras 'tabla: <nombre>'"},
        {"t.tabla", "tabla: t\nforma: f\nid entero\n", "Esquema t.tabla: la columna 'id' ya está definida"},
        {"g.forma", "tabla: g\n", "Esquema g.forma, línea 1: directiva desconocida 'tabla'"},
        {"f2.forma", "forma: f\n", "Esquema f2.forma: la forma 'f' ya está definida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            TQorEsquema::DesdeTextos({{QStringLiteral("f.forma"), forma},
                                      {QString::fromLatin1(c.archivo), QString::fromUtf8(c.texto)}});
            ADD_FAILURE() << "sin error";
        } catch (const EQorExcepcion &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensaje));
        }
    }
}

TEST(DefinicionDelEsquema, ElEsquemaDelProgramaSeLee)
{
    const TQorEsquema &esquema = TQorEsquema::Principal();
    ASSERT_NE(esquema.Tabla(QStringLiteral("logs")), nullptr);
    EXPECT_NE(esquema.Tabla(QStringLiteral("logs"))->Columna(QStringLiteral("accion")), nullptr);
}

// A number fits a decimal(p,s) column once rounded to its scale, as the
// column keeps it, with at most p - s whole digits on either side of zero.
TEST(ColumnaDecimal, CabeHastaSuMayorNumeroYaRedondeado)
{
    struct Caso {
        double valor;
        int precision, escala;
        bool cabe;
    };
    const Caso casos[] = {
        {9999999999999.99, 15, 2, true},   // the amounts' largest
        {10000000000000.0, 15, 2, false},
        {-9999999999999.99, 15, 2, true},
        {-10000000000000.0, 15, 2, false},
        {999.994, 5, 2, true},             // kept as 999,99
        {999.996, 5, 2, false},            // kept as 1.000,00
        {-999.996, 5, 2, false},
        {999999999999.999, 18, 6, true},   // a quantity's column
        {1234567890123.0, 18, 6, false},   // a bar code typed as a quantity
        {1e300, 15, 2, false},
        {std::numeric_limits<double>::quiet_NaN(), 15, 2, false},
        {-std::numeric_limits<double>::infinity(), 15, 2, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CabeEnDecimal(c.valor, c.precision, c.escala), c.cabe)
            << c.valor << " decimal(" << c.precision << "," << c.escala << ")";
}

// Every table of the program's schema as CrearTablasQueFaltan sees it: the
// order, each column's parsed definition, the indexes by name and the CREATE
// statements of both databases.
QString TextoDelEsquema(const TQorEsquema &esquema)
{
    const auto mysql = TQorDialecto::Crear(QStringLiteral("MySQL"));
    const auto sqlite = TQorDialecto::Crear(QStringLiteral("SQLite"));
    QString texto;
    for (const TQorTablaEsquema &tabla : esquema.Tablas) {
        texto += QStringLiteral("tabla %1\n").arg(tabla.Nombre);
        for (const TQorColumnaEsquema &c : tabla.Columnas)
            texto += QStringLiteral("  columna %1 %2 %3 %4 %5 %6 %7\n")
                         .arg(c.Nombre, c.Tipo)
                         .arg(c.Tamanyo)
                         .arg(c.Escala)
                         .arg(c.Autoincremento ? 1 : 0)
                         .arg(c.TieneDefecto ? 1 : 0)
                         .arg(c.Defecto);
        for (const TQorIndiceEsquema &i : tabla.Indices)
            texto += QStringLiteral("  indice %1 %2 %3 %4\n")
                         .arg(i.Nombre(tabla.Nombre), i.Columnas.join(QLatin1Char(',')))
                         .arg(i.Unico ? 1 : 0)
                         .arg(i.Condicion);
        texto += QStringLiteral("  mysql %1\n  sqlite %2\n")
                     .arg(TQorEsquema::SentenciaCrearTabla(tabla, *mysql), TQorEsquema::SentenciaCrearTabla(tabla, *sqlite));
    }
    return texto;
}

// The schema as it was last accepted (a text of TextoDelEsquema).
const char *const kInstantanea =
#include "EsquemaInstantanea.inc"
    ;

// The schema's files may be rearranged (shared shapes, comments), but the
// databases made from them must stay the same. After a table is changed on
// purpose, run this test once with CORVENA_ESCRIBIR_INSTANTANEA_ESQUEMA set
// to the path of EsquemaInstantanea.inc and commit the rewritten file.
TEST(DefinicionDelEsquema, ElEsquemaDelProgramaCoincideConSuInstantanea)
{
    const QString actual = TextoDelEsquema(TQorEsquema::Principal());
    const QString destino = qEnvironmentVariable("CORVENA_ESCRIBIR_INSTANTANEA_ESQUEMA");
    if (!destino.isEmpty()) {
        QFile archivo(destino);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write("R\"esquema(" + actual.toUtf8() + ")esquema\"\n");
    }
    const QStringList esperadas = QString::fromUtf8(kInstantanea).split(QLatin1Char('\n'));
    const QStringList obtenidas = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(esperadas.size(), obtenidas.size()); ++i)
        ASSERT_EQ(obtenidas.at(i).toStdString(), esperadas.at(i).toStdString()) << "línea " << i + 1;
    EXPECT_EQ(obtenidas.size(), esperadas.size());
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

// Document numbers: unique per company, series and year once above 0; the
// manual ones (-1) and the unnumbered (0) repeat freely. SQLite holds the
// condition in the index, MySQL in a hidden stored column.
class NumerosUnicos : public PruebaBaseDatos {
protected:
    // A header of the given keys, written straight to the table (as a
    // station that skips the program's numbering would).
    void Documento(const QString &tabla, int empresa, int serie, int anyo, int numero)
    {
        TQorQuery(Conexion()).EjecutarConsulta(
            QStringLiteral("INSERT INTO %1 (ref_empresa, ref_serie, anyo, numero) VALUES (:e, :s, :a, :n)").arg(tabla),
            {{QStringLiteral("e"), empresa}, {QStringLiteral("s"), serie}, {QStringLiteral("a"), anyo}, {QStringLiteral("n"), numero}});
    }
    bool SeAdmite(const QString &tabla, int empresa, int serie, int anyo, int numero)
    {
        try {
            Documento(tabla, empresa, serie, anyo, numero);
            return true;
        } catch (const EQorExcepcion &) {
            return false;
        }
    }
};

TEST_P(NumerosUnicos, UnNumeroPositivoNoSeRepiteEnSuSerieYAnyo)
{
    const QStringList tablas{QStringLiteral("facturas"), QStringLiteral("albaranes"), QStringLiteral("presupuestos"),
                             QStringLiteral("facturas_periodicas"), QStringLiteral("facturas_gastos")};
    CrearTablasQueFaltan(Conexion(), tablas);
    const struct {
        const char *caso;
        int empresa, serie, anyo, numero;
        bool admitido;
    } casos[] = {
        {"primero", 1, 1, 2026, 5, true},
        {"mismo número", 1, 1, 2026, 5, false},
        {"otra serie", 1, 2, 2026, 5, true},
        {"otro año", 1, 1, 2025, 5, true},
        {"otra empresa", 2, 1, 2026, 5, true},
        {"manual", 1, 1, 2026, -1, true},
        {"manual otra vez", 1, 1, 2026, -1, true},
        {"sin número", 1, 1, 2026, 0, true},
        {"sin número otra vez", 1, 1, 2026, 0, true},
        {"siguiente", 1, 1, 2026, 6, true},
    };
    for (const QString &tabla : tablas)
        for (const auto &c : casos)
            EXPECT_EQ(SeAdmite(tabla, c.empresa, c.serie, c.anyo, c.numero), c.admitido) << tabla.toStdString() << ": " << c.caso;
    // What keeps them apart is not among the columns a program reads.
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM facturas")));
    EXPECT_LT(q.Estructura().indexOf(QStringLiteral("numero_unico")), 0);
    EXPECT_EQ(CrearTablasQueFaltan(Conexion(), tablas), 0);
}

TEST_P(NumerosUnicos, NumerosYaRepetidosSeNombranYElRestoSePrepara)
{
    // A database of before the index: the table without it, and two
    // invoices that share a number.
    CrearTablasQueFaltan(Conexion(), {QStringLiteral("facturas")});
    const QString indice = TQorEsquema::Principal().Tabla(QStringLiteral("facturas"))->Indices.last().Nombre(QStringLiteral("facturas"));
    EjecutarSentencia(EsMySQL() ? QStringLiteral("DROP INDEX %1 ON facturas").arg(indice) : QStringLiteral("DROP INDEX %1").arg(indice));
    for (int numero : {7, 7, 7, 9, 9, 10, -1, -1})
        Documento(QStringLiteral("facturas"), 1, 3, 2026, numero);

    try {
        CrearTablasQueFaltan(Conexion(), {QStringLiteral("facturas"), QStringLiteral("bloqueos")});
        ADD_FAILURE() << "los números repetidos no se han comunicado";
    } catch (const EQorExcepcion &e) {
        const QString texto = e.Message();
        EXPECT_TRUE(texto.contains(QStringLiteral("La tabla facturas tiene registros repetidos"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("ref_empresa 1, ref_serie 3, anyo 2026, numero 7 (3 veces)"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("numero 9 (2 veces)"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("numero 10"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("numero -1"))) << texto.toStdString();
    }
    // Everything else was made all the same.
    EXPECT_TRUE(Conexion()->BaseDatos().tables().contains(QStringLiteral("bloqueos"), Qt::CaseInsensitive));
    EXPECT_TRUE(SeAdmite(QStringLiteral("facturas"), 1, 3, 2026, 7));   // still without the index

    // Once the rows are put right the next preparation makes it.
    EjecutarSentencia(QStringLiteral("UPDATE facturas SET numero = id + 100 WHERE numero IN (7, 9)"));
    EXPECT_GT(CrearTablasQueFaltan(Conexion(), {QStringLiteral("facturas")}), 0);
    EXPECT_FALSE(SeAdmite(QStringLiteral("facturas"), 1, 3, 2026, 10));
    EXPECT_TRUE(SeAdmite(QStringLiteral("facturas"), 1, 3, 2026, -1));
}

INSTANCIAR_CON_AMBOS_DRIVERS(NumerosUnicos);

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

// A connection the server dropped (KILL, a restart, its idle time-out) is
// opened again to read the tables, as for any read: a prepared database
// never looks empty, and the schema pass creates nothing a second time.
class EsquemaTrasConexionPerdida : public PruebaBaseDatos {};

TEST_P(EsquemaTrasConexionPerdida, LasTablasSeLeenDeNuevoYNadaSeCreaOtraVez)
{
    const QStringList tablas{QStringLiteral("bloqueos"), QStringLiteral("cambios_guardados"), QStringLiteral("logs")};
    CrearEsquema(tablas);
    QStringList antes = TablasDeBaseDatos(Conexion());
    antes.sort();
    ASSERT_EQ(antes, tablas);
    const struct {
        const char *nombre;
        std::function<void()> cortar;
    } casos[] = {
        {"KILL", [this] { MatarConexionPrincipal(); }},
        {"tiempo de espera del servidor", [this] {
             EjecutarSentencia(QStringLiteral("SET SESSION wait_timeout = 1"));
             QThread::msleep(2500);
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        c.cortar();
        QStringList despues = TablasDeBaseDatos(Conexion());
        despues.sort();
        EXPECT_EQ(despues, tablas);
        c.cortar();
        EXPECT_EQ(CrearTablasQueFaltan(Conexion(), tablas), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(MySQL, EsquemaTrasConexionPerdida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
