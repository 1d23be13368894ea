// The supplier list's own: its statement, the town filter in memory
// (hostile text included) and the deletion of a supplier, refused while
// documents or articles name it. What it shares with the customer list is in
// test_QorHTerceros.cpp.
#include "FilasDePrueba.h"
#include "ProveedoresDePrueba.h"
#include "QorFrameListado.h"
#include "QorHProveedores.h"
#include "QorMemTable.h"

#include <QStringList>

namespace {

class ListaProveedores : public PruebaProveedores {
protected:
    void SetUp() override
    {
        PruebaProveedores::SetUp();
        // A skipped or fatally failed base setup leaves the fixture unusable, so the frame is not
        // touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The record total field starts empty for every test.
        frame.AsignarTexto(QStringLiteral("edTotalRegistros"), QString());
    }

    static QStringList Nombres(TQorHProveedores &lista) { return ValoresColumna(lista.Registros, QStringLiteral("nombre")); }

    TQorValoresFrameListado frame;
};

} // namespace

TEST_P(ListaProveedores, LaConsultaTomaLasColumnasDeLaListaSinMarca)
{
    InsertarProveedor(QStringLiteral("Beta"));
    InsertarProveedor(QStringLiteral("Alfa"));
    InsertarProveedor(QStringLiteral("Beta"));
    TQorHProveedores lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    // With no filter text the WHERE clause is only "1 = 1", and ordering by id after nombre makes
    // rows with the same name come back in a fixed order.
    EXPECT_EQ(lista.SConsulta,
              QStringLiteral(" SELECT proveedores.id as id, proveedores.nombre as nombre, proveedores.nif as nif, "
                             "proveedores.direccion as direccion, proveedores.poblacion as poblacion, "
                             "proveedores.provincia as provincia, proveedores.cp as cp, proveedores.web as web, "
                             "proveedores.email as email, proveedores.tel1 as tel1, proveedores.tel2 as tel2, "
                             "proveedores.fax as fax  FROM proveedores WHERE 1 = 1   ORDER BY nombre ASC, id ASC"));
    // Two suppliers with the same name are both listed; nothing merges duplicates.
    EXPECT_EQ(Nombres(lista), (QStringList{"Alfa", "Beta", "Beta"}));
    // The supplier list has no "seleccionado" mark column.
    EXPECT_FALSE(lista.Registros->HayCampo(QStringLiteral("seleccionado")));
}

// The town filter only narrows the rows already in memory: "hues" and "ZARAG" match regardless of
// case, "%" is read as a plain character that no town contains, and quote-laden text matches
// nothing instead of reaching the SQL.
TEST_P(ListaProveedores, LaPoblacionFiltraEnMemoriaSinLeerComodinesNiCambiarLaConsulta)
{
    InsertarProveedor(QStringLiteral("Harinas López"), QStringLiteral("11111111H"), QStringLiteral("Zaragoza"));
    InsertarProveedor(QStringLiteral("Harinera del Ebro"), QStringLiteral("22222222J"), QStringLiteral("Tudela"));
    InsertarProveedor(QStringLiteral("Rappel 50%"), QStringLiteral("B_123"), QStringLiteral("Huesca"));
    InsertarProveedor(QStringLiteral("Rappel 500"), QStringLiteral("B0123"), QStringLiteral("Huesca"));
    InsertarProveedor(QStringLiteral("O'Donnell"), QStringLiteral("X1"), QStringLiteral("Teruel"));
    TQorHProveedores lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    const QString sinFiltros = lista.SConsulta;

    struct Caso {
        const char *Control;
        QString Texto;
        QStringList Filas;
    };
    const QVector<Caso> casos = {
        {"poblacion", QStringLiteral("x') OR (1=1"), {}},
        {"poblacion", QStringLiteral("hues"), {"Rappel 50%", "Rappel 500"}},
        {"poblacion", QStringLiteral("ZARAG"), {"Harinas López"}},
        {"poblacion", QStringLiteral("%"), {}},
        {"nombre", QString(), {"Harinas López", "Harinera del Ebro", "O'Donnell", "Rappel 50%", "Rappel 500"}},
    };
    // Every control is cleared before each case, so text left over from the previous case cannot
    // narrow this one.
    for (const Caso &caso : casos) {
        for (const char *control : {"nombre", "nif", "poblacion"})
            frame.AsignarTexto(QString::fromLatin1(control), QString());
        frame.AsignarTexto(QString::fromLatin1(caso.Control), caso.Texto);
        lista.EjecutaFiltros(true);
        EXPECT_EQ(Nombres(lista), caso.Filas) << caso.Control << " " << caso.Texto.toStdString();
        // Running the query again must give the same statement as before and still apply the
        // filter text to the fresh rows.
        lista.EjecutaConsulta(-1);
        EXPECT_EQ(lista.SConsulta, sinFiltros);
        EXPECT_EQ(Nombres(lista), caso.Filas) << caso.Control << " " << caso.Texto.toStdString();
    }
    // All five rows are still stored, so no hostile text changed the table.
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 5);
}

// Each kind of use is tested on its own: one new supplier named "Usado" gets exactly one
// referencing row, deletion is refused, and then it succeeds once that row is gone. The message
// names the use with its count, such as "artículos (1)" for one row in articulos through
// ref_firma.
TEST_P(ListaProveedores, UnProveedorQueAlgoUtilizaNoSeEliminaYElMensajeDiceQue)
{
    struct Uso {
        const char *Tabla;
        const char *Columna;
        const char *Texto;
    };
    const QVector<Uso> usos = {
        {"facturas_gastos", "ref_proveedor", "facturas de gastos (1)"},
        {"albaranes_gastos", "ref_proveedor", "albaranes de gastos (1)"},
        {"gastos_periodicos", "ref_proveedor", "gastos periódicos (1)"},
        {"articulos", "ref_firma", "artículos (1)"},
        {"articulos_proveedores", "ref_proveedor", "proveedores de artículos (1)"},
    };
    // "Libre" is never referenced, so after each loop deletes its "Usado" row it is the only name
    // left in the list, and it must survive to the end.
    const int libre = InsertarProveedor(QStringLiteral("Libre"));
    for (const Uso &uso : usos) {
        SCOPED_TRACE(uso.Tabla);
        const int usado = InsertarProveedor(QStringLiteral("Usado"));
        // The id of the referencing row is kept so that exactly that row can be deleted later to
        // free the supplier.
        const int fila = InsertarFila(QString::fromLatin1(uso.Tabla), QString::fromLatin1(uso.Columna), usado);
        TQorHProveedores lista(nullptr, &Parametros, &frame);
        lista.EjecutaConsulta(-1);
        // EliminarRegistro acts on the current row, so the list is first moved onto the used
        // supplier.
        ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), usado));
        const QString error = lista.EliminarRegistro();
        EXPECT_EQ(error, QStringLiteral("No se puede eliminar el proveedor \"Usado\" porque lo utilizan: ") +
                             QString::fromUtf8(uso.Texto));
        // The refusal must leave the table untouched, so the row is read back straight from the
        // database.
        EXPECT_EQ(Columna(usado, QStringLiteral("nombre")), QStringLiteral("Usado"));
        // Freed of its use, it goes.
        EjecutarSentencia(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(QLatin1String(uso.Tabla)),
                          {{QStringLiteral("id"), fila}});
        // The list is not queried again, so the same in-memory row is located again before the
        // second attempt.
        ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), usado));
        EXPECT_EQ(lista.EliminarRegistro(), QString());
        // Columna answers "<sin fila>" when no row with that id is left, which proves the delete
        // reached the database.
        EXPECT_EQ(Columna(usado, QStringLiteral("nombre")), QStringLiteral("<sin fila>"));
        // A successful deletion also drops the row from the list's in-memory records, leaving only
        // "Libre".
        EXPECT_EQ(Nombres(lista), QStringList{"Libre"});
    }

    // Several uses are all named, with their counts.
    const int muy = InsertarProveedor(QStringLiteral("Muy usado"));
    InsertarFila(QStringLiteral("facturas_gastos"), QStringLiteral("ref_proveedor"), muy);
    InsertarFila(QStringLiteral("facturas_gastos"), QStringLiteral("ref_proveedor"), muy);
    InsertarFila(QStringLiteral("articulos"), QStringLiteral("ref_firma"), muy);
    TQorHProveedores lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), muy));
    // Uses are grouped by kind and counted: two invoices give "facturas de gastos (2)", and each
    // kind with no rows is left out of the message.
    EXPECT_EQ(lista.EliminarRegistro(),
              QStringLiteral("No se puede eliminar el proveedor \"Muy usado\" porque lo utilizan: facturas de gastos (2), "
                             "artículos (1)"));
    EXPECT_EQ(Columna(libre, QStringLiteral("nombre")), QStringLiteral("Libre"));
}

// Every test above runs once for each driver the macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(ListaProveedores);

