// What the customer list and the supplier list do alike, each test run for
// both kinds from one table: the order by name and id, the text filters in
// memory (hostile text included), the count, a deletion with no current row
// and the printed columns. What only one kind has is in test_QorHClientes.cpp
// and test_QorHProveedores.cpp.
#include "ClientesDePrueba.h"
#include "TercerosDePrueba.h"
#include "FilasDePrueba.h"
#include "QorFrameListado.h"
#include "QorHClientes.h"
#include "QorHProveedores.h"
#include "QorMemTable.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace {

// One entry describes a kind of list completely, so that each shared test runs the same steps
// against clients and suppliers.
struct TipoLista {
    const char *Tabla;
    // The factory returns the base type, so the tests use only what TQorHRegistros offers.
    std::function<std::unique_ptr<TQorHRegistros>(TQorParametros *, TQorFrameListado *)> Crear;
    const char *SinFilaActual;          // the answer of a deletion with no current row
    // The field list is reached through the concrete type, so this reader must match the type that
    // Crear builds.
    std::function<TLista(TQorHRegistros &)> Columnas;
    QStringList ColumnasImpresas;       // alias|title|position|width
};

// The static_cast is valid only when lista really is a Lista, and each entry of TiposLista pairs
// its factory with the matching instantiation.
template <class Lista> TLista ColumnasDe(TQorHRegistros &lista) { return static_cast<Lista &>(lista).Campos->ListaCampos; }

const QVector<TipoLista> &TiposLista()
{
    // Built once and shared by the fixture and by the plain TEST below. The kinds differ only in
    // their table, messages and printed widths: nif is 13 wide for clients and 10 for suppliers,
    // and poblacion is 17 and 30.
    static const QVector<TipoLista> tipos = {
        {"clientes", [](TQorParametros *p, TQorFrameListado *f) { return std::make_unique<TQorHClientes>(nullptr, p, f); },
         "No hay ningún cliente seleccionado para eliminar", ColumnasDe<TQorHClientes>,
         {"nombre|Nombre|2|30", "nif|N.I.F.|1|13", "direccion|Dirección|3|40", "poblacion|Población|4|17",
          "provincia|Provincia|6|20", "cp|C.P.|5|5"}},
        {"proveedores", [](TQorParametros *p, TQorFrameListado *f) { return std::make_unique<TQorHProveedores>(nullptr, p, f); },
         "No hay ningún proveedor seleccionado para eliminar", ColumnasDe<TQorHProveedores>,
         {"nombre|Nombre|2|30", "nif|N.I.F.|1|10", "direccion|Dirección|3|40", "poblacion|Población|4|30",
          "provincia|Provincia|6|20", "cp|C.P.|5|5"}},
    };
    return tipos;
}

class ListaTercero : public PruebaTerceros<PruebaClientes> {
protected:
    // Each kind starts from an empty screen.
    template <class Prueba> void ParaCadaTipo(Prueba prueba)
    {
        PruebaTerceros::ParaCadaTipo(TiposLista(), [&](const TipoLista &tipo) {
            // The frame is rebuilt for each kind, so filter text set while testing clients cannot
            // hide supplier rows.
            frame = TQorValoresFrameListado();
            frame.AsignarTexto(QStringLiteral("edTotalRegistros"), QString());
            prueba(tipo);
        });
    }

    // Only nombre and nif are written. The value returned by EjecutaInsert is used as the row id,
    // which the ordering test compares with IdRegistroActual.
    int Insertar(const TipoLista &tipo, const QString &nombre, const QString &nif = QString())
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddString(QStringLiteral("nif"), nif);
        return q.EjecutaInsert(QString::fromLatin1(tipo.Tabla));
    }

    static QStringList Nombres(TQorHRegistros &lista) { return ValoresColumna(lista.Registros, QStringLiteral("nombre")); }

    TQorValoresFrameListado frame;
};

} // namespace

// Rows are numbered from 1. Ascending gives Alfa, Beta(b1), Beta(b2), Gamma, so row 2 is b1.
// Descending also reverses the id key, giving Gamma, Beta(b2), Beta(b1), Alfa, so row 2 is b2.
TEST_P(ListaTercero, OrdenaPorNombreYDespuesPorId)
{
    ParaCadaTipo([&](const TipoLista &tipo) {
        const int b1 = Insertar(tipo, QStringLiteral("Beta"));
        Insertar(tipo, QStringLiteral("Alfa"));
        const int b2 = Insertar(tipo, QStringLiteral("Beta"));
        Insertar(tipo, QStringLiteral("Gamma"));
        const std::unique_ptr<TQorHRegistros> lista = tipo.Crear(&Parametros, &frame);
        lista->EjecutaConsulta(-1);
        EXPECT_TRUE(lista->SConsulta.endsWith(QStringLiteral(" ORDER BY nombre ASC, id ASC"))) << lista->SConsulta.toStdString();
        EXPECT_EQ(Nombres(*lista), (QStringList{"Alfa", "Beta", "Beta", "Gamma"}));
        lista->Registros->SetRecNo(2);
        EXPECT_EQ(lista->IdRegistroActual(), b1);

        // Turning this flag off flips both sort keys at once.
        lista->BOrdenAscendente = false;
        lista->EjecutaConsulta(-1);
        EXPECT_TRUE(lista->SConsulta.endsWith(QStringLiteral(" ORDER BY nombre DESC, id DESC")));
        EXPECT_EQ(Nombres(*lista), (QStringList{"Gamma", "Beta", "Beta", "Alfa"}));
        lista->Registros->SetRecNo(2);
        EXPECT_EQ(lista->IdRegistroActual(), b2);
    });
}

// Matching is a case-insensitive substring test: "ana" finds both "Ana López" and "MARIANA RUIZ".
// "%" and "_" are taken literally, so "B_" matches "B_123" but not "B0123", and quoted or injected
// text only finds rows that literally contain it.
TEST_P(ListaTercero, LosTextosFiltranEnMemoriaSinDistinguirMayusculasNiLeerComodines)
{
    ParaCadaTipo([&](const TipoLista &tipo) {
        Insertar(tipo, QStringLiteral("Ana López"), QStringLiteral("11111111H"));
        Insertar(tipo, QStringLiteral("MARIANA RUIZ"), QStringLiteral("22222222J"));
        Insertar(tipo, QStringLiteral("Descuento 50%"), QStringLiteral("B_123"));
        Insertar(tipo, QStringLiteral("Descuento 500"), QStringLiteral("B0123"));
        Insertar(tipo, QStringLiteral("O'Brien"), QStringLiteral("X1"));
        const std::unique_ptr<TQorHRegistros> lista = tipo.Crear(&Parametros, &frame);
        lista->EjecutaConsulta(-1);
        const QString sinFiltros = lista->SConsulta;

        struct Caso {
            const char *Control;
            QString Texto;
            QStringList Filas;
        };
        const QVector<Caso> casos = {
            {"nombre", QStringLiteral("ana"), {"Ana López", "MARIANA RUIZ"}},
            {"nombre", QStringLiteral("ANA"), {"Ana López", "MARIANA RUIZ"}},
            {"nombre", QStringLiteral("LÓPEZ"), {"Ana López"}},
            {"nombre", QStringLiteral("50%"), {"Descuento 50%"}},
            {"nombre", QStringLiteral("%"), {"Descuento 50%"}},
            {"nif", QStringLiteral("B_"), {"Descuento 50%"}},
            {"nombre", QStringLiteral("o'b"), {"O'Brien"}},
            {"nombre", QStringLiteral("' OR '1'='1"), {}},
            {"nombre", QStringLiteral("x') OR (1=1"), {}},
            {"nif", QStringLiteral("!"), {}},
            {"nif", QStringLiteral("'; DROP TABLE %1; --").arg(QLatin1String(tipo.Tabla)), {}},
            {"nombre", QString(), {"Ana López", "Descuento 50%", "Descuento 500", "MARIANA RUIZ", "O'Brien"}},
        };
        for (const Caso &caso : casos) {
            frame.AsignarTexto(QStringLiteral("nombre"), QString());
            frame.AsignarTexto(QStringLiteral("nif"), QString());
            frame.AsignarTexto(QString::fromLatin1(caso.Control), caso.Texto);
            lista->EjecutaFiltros(true);
            EXPECT_EQ(Nombres(*lista), caso.Filas) << caso.Control << " " << caso.Texto.toStdString();
            // A new query keeps the text filters in memory: the statement does not change.
            lista->EjecutaConsulta(-1);
            EXPECT_EQ(lista->SConsulta, sinFiltros);
            EXPECT_EQ(Nombres(*lista), caso.Filas) << caso.Control << " " << caso.Texto.toStdString();
        }
        // The table still holds all five rows, and its name, written into the DROP text, was never
        // executed.
        EXPECT_EQ(Contar(QString::fromLatin1(tipo.Tabla)), 5);
    });
}

TEST_P(ListaTercero, ElTotalCuentaLasFilasQueDejanPasarLosFiltros)
{
    ParaCadaTipo([&](const TipoLista &tipo) {
        Insertar(tipo, QStringLiteral("Ana"));
        Insertar(tipo, QStringLiteral("Mariana"));
        Insertar(tipo, QStringLiteral("Pedro"));
        const std::unique_ptr<TQorHRegistros> lista = tipo.Crear(&Parametros, &frame);
        // With the timer turned off, the total is already written to edTotalRegistros when the
        // call returns, which is what the checks below read.
        lista->BDesactivaTimerTotales = true;
        lista->EjecutaConsulta(-1);
        EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("3"));
        // "ana" lets "Ana" and "Mariana" through, so the total falls from 3 to 2.
        frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("ana"));
        lista->EjecutaFiltros(true);
        EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("2"));
    });
}

TEST_P(ListaTercero, EliminarSinFilaActualDaUnTextoParaElUsuario)
{
    ParaCadaTipo([&](const TipoLista &tipo) {
        // The table is empty, so after the query there is no current row, and deletion answers
        // with the kind's own message instead of deleting anything.
        const std::unique_ptr<TQorHRegistros> lista = tipo.Crear(&Parametros, &frame);
        lista->EjecutaConsulta(-1);
        EXPECT_EQ(lista->EliminarRegistro(), QString::fromUtf8(tipo.SinFilaActual));
    });
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaTercero);

// No database or frame is needed; the field list alone is checked, so the factory gets a null
// frame.
TEST(ColumnasListaTercero, ElListadoImpresoLlevaSeisColumnasConSuTituloPosicionYAncho)
{
    TQorParametros parametros;
    for (const TipoLista &tipo : TiposLista()) {
        SCOPED_TRACE(tipo.Tabla);
        const std::unique_ptr<TQorHRegistros> lista = tipo.Crear(&parametros, nullptr);
        QStringList impresas;
        // Only fields marked BImprimir are kept, in the order of ListaCampos rather than by their
        // column position, which is why nombre (position 2) comes before nif (position 1).
        for (const TQorCampo *c : tipo.Columnas(*lista))
            if (c->BImprimir)
                impresas << QStringLiteral("%1|%2|%3|%4").arg(c->SAlias, c->SDescCol).arg(c->IColumna).arg(c->IAnchoCol);
        EXPECT_EQ(impresas, tipo.ColumnasImpresas);
    }
}
