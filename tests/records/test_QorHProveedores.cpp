// The supplier list query: its statement and order, the text filters in
// memory (hostile text included), the printed columns, the count, and the
// deletion of a supplier, refused while documents or articles name it.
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
        if (IsSkipped() || HasFatalFailure())
            return;
        frame.AsignarTexto(QStringLiteral("edTotalRegistros"), QString());
    }

    static QStringList Nombres(TQorHProveedores &lista) { return ValoresColumna(lista.Registros, QStringLiteral("nombre")); }

    TQorValoresFrameListado frame;
};

} // namespace

TEST_P(ListaProveedores, LaConsultaTomaLasColumnasDeLaListaYOrdenaPorNombreYId)
{
    const int b1 = InsertarProveedor(QStringLiteral("Beta"));
    InsertarProveedor(QStringLiteral("Alfa"));
    const int b2 = InsertarProveedor(QStringLiteral("Beta"));
    TQorHProveedores lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(lista.SConsulta,
              QStringLiteral(" SELECT proveedores.id as id, proveedores.nombre as nombre, proveedores.nif as nif, "
                             "proveedores.direccion as direccion, proveedores.poblacion as poblacion, "
                             "proveedores.provincia as provincia, proveedores.cp as cp, proveedores.web as web, "
                             "proveedores.email as email, proveedores.tel1 as tel1, proveedores.tel2 as tel2, "
                             "proveedores.fax as fax  FROM proveedores WHERE 1 = 1   ORDER BY nombre ASC, id ASC"));
    EXPECT_EQ(Nombres(lista), (QStringList{"Alfa", "Beta", "Beta"}));
    lista.Registros->SetRecNo(2);
    EXPECT_EQ(lista.IdRegistroActual(), b1);
    lista.BOrdenAscendente = false;
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(Nombres(lista), (QStringList{"Beta", "Beta", "Alfa"}));
    lista.Registros->SetRecNo(1);
    EXPECT_EQ(lista.IdRegistroActual(), b2);
    EXPECT_FALSE(lista.Registros->HayCampo(QStringLiteral("seleccionado")));
}

TEST_P(ListaProveedores, LosTextosFiltranEnMemoriaSinLeerComodinesNiCambiarLaConsulta)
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
        {"nombre", QStringLiteral("HARIN"), {"Harinas López", "Harinera del Ebro"}},
        {"nombre", QStringLiteral("LÓPEZ"), {"Harinas López"}},
        {"nombre", QStringLiteral("50%"), {"Rappel 50%"}},
        {"nombre", QStringLiteral("%"), {"Rappel 50%"}},
        {"nif", QStringLiteral("B_"), {"Rappel 50%"}},
        {"nombre", QStringLiteral("o'd"), {"O'Donnell"}},
        {"nombre", QStringLiteral("' OR '1'='1"), {}},
        {"poblacion", QStringLiteral("x') OR (1=1"), {}},
        {"poblacion", QStringLiteral("hues"), {"Rappel 50%", "Rappel 500"}},
        {"nif", QStringLiteral("'; DROP TABLE proveedores; --"), {}},
        {"nombre", QString(), {"Harinas López", "Harinera del Ebro", "O'Donnell", "Rappel 50%", "Rappel 500"}},
    };
    for (const Caso &caso : casos) {
        for (const char *control : {"nombre", "nif", "poblacion"})
            frame.AsignarTexto(QString::fromLatin1(control), QString());
        frame.AsignarTexto(QString::fromLatin1(caso.Control), caso.Texto);
        lista.EjecutaFiltros(true);
        EXPECT_EQ(Nombres(lista), caso.Filas) << caso.Control << " " << caso.Texto.toStdString();
        lista.EjecutaConsulta(-1);
        EXPECT_EQ(lista.SConsulta, sinFiltros);
        EXPECT_EQ(Nombres(lista), caso.Filas) << caso.Control << " " << caso.Texto.toStdString();
    }
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 5);
}

TEST_P(ListaProveedores, ElTotalCuentaLosProveedoresQueDejanPasarLosFiltros)
{
    InsertarProveedor(QStringLiteral("Ana"));
    InsertarProveedor(QStringLiteral("Mariana"));
    InsertarProveedor(QStringLiteral("Pedro"));
    TQorHProveedores lista(nullptr, &Parametros, &frame);
    lista.BDesactivaTimerTotales = true;
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("3"));
    frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("ana"));
    lista.EjecutaFiltros(true);
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("2"));
}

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
    const int libre = InsertarProveedor(QStringLiteral("Libre"));
    for (const Uso &uso : usos) {
        SCOPED_TRACE(uso.Tabla);
        const int usado = InsertarProveedor(QStringLiteral("Usado"));
        const int fila = InsertarFila(QString::fromLatin1(uso.Tabla), QString::fromLatin1(uso.Columna), usado);
        TQorHProveedores lista(nullptr, &Parametros, &frame);
        lista.EjecutaConsulta(-1);
        ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), usado));
        const QString error = lista.EliminarRegistro();
        EXPECT_EQ(error, QStringLiteral("No se puede eliminar el proveedor \"Usado\" porque lo utilizan: ") +
                             QString::fromUtf8(uso.Texto));
        EXPECT_EQ(Columna(usado, QStringLiteral("nombre")), QStringLiteral("Usado"));
        // Freed of its use, it goes.
        EjecutarSentencia(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(QLatin1String(uso.Tabla)),
                          {{QStringLiteral("id"), fila}});
        ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), usado));
        EXPECT_EQ(lista.EliminarRegistro(), QString());
        EXPECT_EQ(Columna(usado, QStringLiteral("nombre")), QStringLiteral("<sin fila>"));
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
    EXPECT_EQ(lista.EliminarRegistro(),
              QStringLiteral("No se puede eliminar el proveedor \"Muy usado\" porque lo utilizan: facturas de gastos (2), "
                             "artículos (1)"));
    EXPECT_EQ(Columna(libre, QStringLiteral("nombre")), QStringLiteral("Libre"));
}

TEST_P(ListaProveedores, EliminarSinFilaActualDaUnTextoParaElUsuario)
{
    TQorHProveedores lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(lista.EliminarRegistro(), QStringLiteral("No hay ningún proveedor seleccionado para eliminar"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaProveedores);

TEST(ColumnasListaProveedores, ElListadoImpresoLlevaSeisColumnasConSuTituloPosicionYAncho)
{
    TQorParametros parametros;
    TQorHProveedores lista(nullptr, &parametros, nullptr);
    QStringList impresas;
    for (const TQorCampo *c : lista.Campos->ListaCampos)
        if (c->BImprimir)
            impresas << QStringLiteral("%1|%2|%3|%4").arg(c->SAlias, c->SDescCol).arg(c->IColumna).arg(c->IAnchoCol);
    EXPECT_EQ(impresas, (QStringList{"nombre|Nombre|2|30", "nif|N.I.F.|1|10", "direccion|Dirección|3|40",
                                     "poblacion|Población|4|30", "provincia|Provincia|6|20", "cp|C.P.|5|5"}));
}
