// The illustrated article catalogue: the marked rows, or every listed row
// when none is marked, with the latest purchase of each article and its main
// picture; the list's filter left as it was; and the layout prepared.
#include "PruebaBaseDatos.h"
#include "QorCatalogoArticulos.h"
#include "QorInforme.h"
#include "QorInformePreparado.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QImage>

namespace {

// Checks that CargarTablaCatalogo builds the catalogue table from an in-memory list of three
// articles and from a purchases table in the test database. SetUp builds the list with three
// unmarked rows, then lets DefinirTablaCatalogo give the target table its columns. Compra inserts
// purchase rows, and Descripciones reads the description column of the loaded catalogue in order.
// The single test loads the catalogue twice from the same list, first with no row marked and then
// with two rows marked. It then binds the result to the designed layout under the name tbListado
// and prepares the layout.
class CatalogoArticulos : public PruebaBaseDatos {
protected:
    // Returns early when the base fixture skipped or hit a fatal failure, so no schema or table
    // work runs without a usable connection.
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the purchases table is created, because the test expects the purchase columns of
        // the catalogue to come from it.
        CrearEsquema({QStringLiteral("articulos_proveedores")});
        parametros.Conexion = Conexion();
        // The path ends in a slash because the test builds the image folder by appending directly
        // to it.
        parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        // These column names are the ones the loader is expected to read from the list; every
        // string column gets a length of 200.
        for (const char *c : {"id", "referencia", "seleccionar"})
            lista.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvInteger);
        for (const char *c : {"descripcion_firma", "descripcion", "descripcion_larga", "impneto", "impcoste", "imagen_principal"})
            lista.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 200);
        lista.AnyadirColumna(QStringLiteral("cantidad_stock"), TQorTipoCampo::wvFloat);
        lista.Open();
        // Row n gets reference 1000+n, the description "Pieza n", a net amount of n*10 as
        // comma-decimal text and a stock of n*1.5. Row 2 therefore has reference 1002, "20,00" and
        // a stock of 3.0, which the test reads back as "3,00".
        for (int id = 1; id <= 3; ++id) {
            lista.Append();
            lista.FieldByName(QStringLiteral("id")).SetAsInteger(id);
            lista.FieldByName(QStringLiteral("referencia")).SetAsInteger(1000 + id);
            lista.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Pieza %1").arg(id));
            lista.FieldByName(QStringLiteral("impneto")).SetAsString(QStringLiteral("%1,00").arg(id * 10));
            lista.FieldByName(QStringLiteral("cantidad_stock")).SetAsFloat(id * 1.5);
            // Every row starts unmarked, which is the case where every row must be taken.
            lista.FieldByName(QStringLiteral("seleccionar")).SetAsInteger(0);
            lista.Post();
        }
        // The catalogue's columns come from DefinirTablaCatalogo, not from this fixture.
        DefinirTablaCatalogo(catalogo);
    }

    // Inserts one purchase of the given article. The code is "REF-" plus the first three
    // characters of the name, so the name "Antiguo" gives "REF-Ant".
    void Compra(int articulo, const QString &nombre, const QString &factura, const QDate &fecha)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), articulo);
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("REF-") + nombre.left(3));
        q.Campos.AddString(QStringLiteral("codigo_compra"), factura);
        q.Campos.AddDate(QStringLiteral("fecha_compra"), fecha);
        q.EjecutaInsert(QStringLiteral("articulos_proveedores"));
    }
    // The loop leaves the catalogue's cursor past its last row, so any later field read must first
    // Locate a row.
    QStringList Descripciones()
    {
        QStringList d;
        for (catalogo.First(); !catalogo.Eof(); catalogo.Next())
            d << catalogo.FieldByName(QStringLiteral("descripcion")).AsString();
        return d;
    }

    TQorParametros parametros;
    TQorMemTable lista, catalogo;
};

TEST_P(CatalogoArticulos, SinMarcasTodasLasFilasYConMarcasSoloEsas)
{
    // Article 2 gets two purchases with different dates; the checks below require the later one to
    // be reported.
    Compra(2, QStringLiteral("Antiguo"), QStringLiteral("F-1"), QDate(2025, 1, 10));
    Compra(2, QStringLiteral("Taller Ruiz"), QStringLiteral("F-9"), QDate(2026, 3, 2));
    // Each article has its own image folder under the documents path, named by its id; the
    // catalogue is expected to report the full path of the file the list names.
    const QString carpeta = parametros.Rutas.Documentos + QStringLiteral("imagenes_articulos/2/");
    QDir().mkpath(carpeta);
    // A small solid image, only so that a real JPEG file exists on disk.
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(QColor(1, 2, 3));
    ASSERT_TRUE(foto.save(carpeta + QStringLiteral("pieza.jpg")));
    // Row numbers start at 1 here, so row 2 is the article with id 2.
    lista.SetRecNo(2);
    lista.Edit();
    lista.FieldByName(QStringLiteral("imagen_principal")).SetAsString(QStringLiteral("pieza.jpg"));
    lista.Post();

    // First load with no marks: all three rows come through, in list order.
    CargarTablaCatalogo(&parametros, lista, QStringLiteral("seleccionar"), catalogo);
    EXPECT_EQ(Descripciones(), (QStringList{"Pieza 1", "Pieza 2", "Pieza 3"}));
    ASSERT_TRUE(catalogo.Locate(QStringLiteral("referencia"), 1002));
    EXPECT_EQ(catalogo.FieldByName(QStringLiteral("proveedor_compra")).AsString(), QStringLiteral("Taller Ruiz"));
    EXPECT_EQ(catalogo.FieldByName(QStringLiteral("num_factura_compra")).AsString(), QStringLiteral("F-9"));
    // The date comes out as day/month/year text.
    EXPECT_EQ(catalogo.FieldByName(QStringLiteral("fecha_compra")).AsString(), QStringLiteral("02/03/2026"));
    EXPECT_EQ(catalogo.FieldByName(QStringLiteral("stock")).AsString(), QStringLiteral("3,00"));
    EXPECT_EQ(catalogo.FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("20,00"));
    EXPECT_EQ(catalogo.FieldByName(QStringLiteral("imagen")).AsString(), carpeta + QStringLiteral("pieza.jpg"));

    // Marks rows 1 and 3; the second load must take only those two rows.
    for (int fila : {1, 3}) {
        lista.SetRecNo(fila);
        lista.Edit();
        lista.FieldByName(QStringLiteral("seleccionar")).SetAsInteger(1);
        lista.Post();
    }
    // The cursor is left on row 2 so the test can check that loading restores the current row as
    // well as the filter.
    lista.SetRecNo(2);
    CargarTablaCatalogo(&parametros, lista, QStringLiteral("seleccionar"), catalogo);
    EXPECT_EQ(Descripciones(), (QStringList{"Pieza 1", "Pieza 3"}));
    // Whatever the loader does with the marks, the list ends with no filter, all three rows and
    // the same current row.
    EXPECT_FALSE(lista.Filtered());
    EXPECT_EQ(lista.RecordCount(), 3);
    EXPECT_EQ(lista.RecNo(), 2);

    // The layout is prepared against the loaded catalogue; error carries the reason when
    // preparation fails.
    TQorInforme informe;
    DisenyoCatalogo(informe);
    informe.AsignarConjunto(QStringLiteral("tbListado"), &catalogo);
    TQorInformePreparado preparado;
    QString error;
    EXPECT_TRUE(PrepararInforme(informe, preparado, &error)) << error.toStdString();
}

// Instantiates the parameterized fixture, so the test above runs once for each parameter the macro
// supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(CatalogoArticulos);

} // namespace
