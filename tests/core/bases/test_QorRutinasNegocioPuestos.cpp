// The business routines under several stations: stock changes that none may
// lose, inside or outside a caller's transaction; and the tables of a
// restaurant room with the open documents on them.

#include "PruebaBaseDatos.h"
#include "QorRutinasNegocio.h"
#include "QorTipoMaestroDetalle.h"
#include "QorExcepcion.h"
#include "QorQuery.h"


#include <memory>

namespace {

// Fixture for the stock routine, seeded with articles 1 and 2, warehouses 1 'Central' and 2
// 'Tienda', size 3 'XL' and colour 4 'Rojo'; the tests below use these fixed ids.
class PruebaStock : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // With the base setup skipped or failed there is no database to build the schema in, so
        // the seeding is left out.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("articulos"), QStringLiteral("articulos_stock"), QStringLiteral("almacenes"),
                      QStringLiteral("tallas"), QStringLiteral("colores")});
        Ejecutar("INSERT INTO articulos (id) VALUES (1), (2)");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central'), (2, 'Tienda')");
        Ejecutar("INSERT INTO tallas (id, descripcion) VALUES (3, 'XL')");
        Ejecutar("INSERT INTO colores (id, descripcion) VALUES (4, 'Rojo')");
    }

    void Ejecutar(const char *sql)
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql));
    }

    // "stock|stock_dec|descriptions" of each row of the article, in id order.
    QStringList Filas(int articulo)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT * FROM articulos_stock WHERE ref_articulo = :a ORDER BY id"),
                      {{QStringLiteral("a"), articulo}});
        QStringList filas;
        // Each row reads like "5,00|5|Central||": the stock text with two decimals, the stored
        // number, then the warehouse, size and colour names, which are empty when the movement
        // gave -1.
        for (q.First(); !q.Eof(); q.Next())
            filas << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(q.FieldByName(QStringLiteral("stock")).AsString())
                         .arg(q.FieldByName(QStringLiteral("stock_dec")).AsFloat())
                         .arg(q.FieldByName(QStringLiteral("almacen_descripcion")).AsString(),
                              q.FieldByName(QStringLiteral("talla_descripcion")).AsString(),
                              q.FieldByName(QStringLiteral("color_descripcion")).AsString());
        return filas;
    }

    double Total(int articulo)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :a"), {{QStringLiteral("a"), articulo}});
        return q.FieldByName(QStringLiteral("cantidad_stock")).AsFloat();
    }
};

TEST_P(PruebaStock, ElArticuloSigueAlStockDentroDeLaTransaccionDelLlamador)
{
    // Made outside any transaction, so this movement of 5 stays whatever happens to the block
    // below.
    ActualizarStockArticulo(Conexion(), 2, 1, -1, -1, 5);
    {
        TQorTransaccion t(Conexion());
        ActualizarStockArticulo(Conexion(), 2, 1, -1, -1, 3);
        ActualizarStockArticulo(Conexion(), 2, 2, -1, -1, 4);
        // not confirmed: rolled back with the caller's other work
    }
    // Only the first row survives: the 3 added to it and the warehouse 2 row made inside the
    // unconfirmed transaction are both gone.
    EXPECT_EQ(Filas(2), QStringList{QStringLiteral("5,00|5|Central||")});
    // A change of nothing keeps the row as it is.
    ActualizarStockArticulo(Conexion(), 2, 1, -1, -1, 0);
    EXPECT_EQ(Filas(2), QStringList{QStringLiteral("5,00|5|Central||")});
    // The article's total follows the rows it was rolled back with: 5, not 5 + 3 + 4 = 12.
    EXPECT_DOUBLE_EQ(Total(2), 5);
}

// Stations write at the same time, both to one shared row and to a row of their own; any lost
// update shows up in the counts below.
TEST_P(PruebaStock, VariosPuestosALaVezNoPierdenNingunMovimiento)
{
    constexpr int kPuestos = 8;
    constexpr int kMovimientos = 25;
    // The lambda runs once per station with that station's own connection; whatever goes wrong
    // comes back as text in errores, so an empty list means every station finished.
    const QStringList errores = EnVariosPuestos(kPuestos, [](int p, TQorConnection &conexion) {
        for (int m = 0; m < kMovimientos; ++m) {
            // One row that none of them has made yet, and one per station.
            ActualizarStockArticulo(&conexion, 1, 1, -1, -1, -1);
            // Size p + 1 gives each station its own row, hence the 1 + kPuestos rows expected
            // below.
            ActualizarStockArticulo(&conexion, 1, 2, p + 1, -1, 0.5);
        }
    });
    ASSERT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    const QStringList filas = Filas(1);
    ASSERT_EQ(filas.size(), 1 + kPuestos);
    // The shared row takes -1 from each of the 8 × 25 = 200 movements, giving -200.
    EXPECT_EQ(filas.first(), QStringLiteral("-200,00|-200|Central||"));
    // The total is -200 from the shared row plus 200 × 0.5 = 100 from the station rows, that is
    // -100.
    EXPECT_DOUBLE_EQ(Total(1), -kPuestos * kMovimientos + kPuestos * kMovimientos * 0.5);
}

INSTANCIAR_CON_AMBOS_DRIVERS(PruebaStock);

// ---- restaurant tables -----------------------------------------------------------

class PruebaMesas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("locales_mesas"), QStringLiteral("facturas"), QStringLiteral("facturas_mesas"),
                      QStringLiteral("albaranes"), QStringLiteral("albaranes_mesas")});
        TQorQuery q(Conexion());
        // Tables 1 to 3 are in room 5 and table 4 in room 6. Open invoice 10 sits on table 2,
        // finished invoice 11 on table 3, and open delivery note 20 on table 1.
        for (const char *sql :
             {"INSERT INTO locales_mesas (id, ref_local, descripcion) VALUES (1, 5, 'Mesa 1'), (2, 5, 'Mesa 2'),"
              " (3, 5, 'Mesa 3'), (4, 6, 'Otra sala')",
              "INSERT INTO facturas (id, codigo, fecha, hora, importe_neto, ref_local, finalizado) VALUES"
              " (10, 'F1', '2024-06-03', '13:05', '1.210,00', 5, 0), (11, 'F2', '2024-06-03', '14:00', '5,00', 5, 1)",
              "INSERT INTO facturas_mesas (ref_cabecera, ref_mesa) VALUES (10, 2), (11, 3)",
              "INSERT INTO albaranes (id, codigo, ref_local, finalizado) VALUES (20, 'A1', 5, 0)",
              "INSERT INTO albaranes_mesas (ref_cabecera, ref_mesa) VALUES (20, 1)"})
            q.EjecutarConsulta(QString::fromLatin1(sql));
    }

    // One line per table: its id, its name, then the document's id, code, time, amount and date; a
    // table with no document shows -1 and empty fields, hence the trailing spaces.
    QStringList Mesas(int local, TQorTipoMaestroDetalle tipo)
    {
        const TListaMesasDisponibles lista = CargarMesasDisponibles(local, tipo, Conexion());
        QStringList texto;
        for (const auto &m : lista) {
            texto << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(m->ref_mesa)
                         .arg(m->Descripcion_Mesa)
                         .arg(m->ref_cabecera)
                         .arg(m->Codigo, m->Hora, m->Importe, m->Fecha.date().toString(Qt::ISODate));
        }
        // Sorted so that the comparison does not depend on the order the list comes back in.
        texto.sort();
        return texto;
    }
};

TEST_P(PruebaMesas, MesasDeUnaSalaConSuDocumentoAbierto)
{
    // Table 3 shows -1 because invoice 11 is finished, and table 1 shows -1 because its open
    // document is a delivery note, not an invoice.
    EXPECT_EQ(Mesas(5, TQorTipoMaestroDetalle::wvMDFacturaVenta),
              (QStringList{"1 Mesa 1 -1    ", "2 Mesa 2 10 F1 13:05 1.210,00 2024-06-03", "3 Mesa 3 -1    "}));
    EXPECT_TRUE(Mesas(5, TQorTipoMaestroDetalle::wvMDAlbaranVenta).first().startsWith(QStringLiteral("1 Mesa 1 20 A1 ")));
    // Other kinds look for no document; rooms without tables or id 0: nothing.
    EXPECT_EQ(Mesas(5, TQorTipoMaestroDetalle::wvMDPresupuesto),
              (QStringList{"1 Mesa 1 -1    ", "2 Mesa 2 -1    ", "3 Mesa 3 -1    "}));
    // Room 7 has no tables in the seeded data.
    EXPECT_TRUE(Mesas(7, TQorTipoMaestroDetalle::wvMDFacturaVenta).isEmpty());
    EXPECT_TRUE(Mesas(0, TQorTipoMaestroDetalle::wvMDFacturaVenta).isEmpty());
}

INSTANCIAR_CON_AMBOS_DRIVERS(PruebaMesas);

} // namespace
