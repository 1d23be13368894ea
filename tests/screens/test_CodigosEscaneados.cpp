// Codes scanned (or typed at full speed) into an invoice, each followed by
// Return a few milliseconds later, through the window system's queue as a
// keyboard hands them over: in the line picker's code filter (F3) and in the
// lines grid's code cell. Each code gives its own line, in order, with
// quantity 1: the article whose code is exactly the one scanned, even when
// another code contains it; an unknown code is told and adds nothing; the
// invoice saved holds those lines only and moves each article's stock once.

#include "PantallasDocumentosDePrueba.h"
#include "QorPestanyaArticulos.h"
#include "TeclasEncoladas.h"
#include "uFInsertarLineas.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kAlmacen = 4;
constexpr int kPausa = 5;   // ms between a scanner's keys

// Where the codes are scanned.
enum class TEntrada { Buscador, Rejilla };

const char *Nombre(TEntrada entrada) { return entrada == TEntrada::Buscador ? "buscador" : "rejilla"; }

class CodigosEscaneados : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ComoSuperUsuario();
        Ejecutar("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central')");
        // The bar codes of a shop: the chewing gum's is part of the milk's
        // and the yoghurt's; "8410001" is part of all three and no code.
        for (const auto &[codigo, descripcion] : {std::pair{"8410001000011", "Leche entera"},
                                                  std::pair{"84100010", "Chicle"},
                                                  std::pair{"84100020", "Pan de molde"},
                                                  std::pair{"84100030", "Agua mineral"},
                                                  std::pair{"84100040", "Café molido"},
                                                  std::pair{"8410001000028", "Yogur natural"},
                                                  std::pair{"1001", "Pipas"},
                                                  std::pair{"1002", "Galletas"},
                                                  std::pair{"ZZ-7", "Servilletas"}})
            InsertarArticuloConStock(QString::fromLatin1(codigo), QString::fromUtf8(descripcion), QStringLiteral("1,00"),
                                     QStringLiteral("21,00"), kAlmacen, QStringLiteral("Central"), 10);
        Cliente = InsertarCliente(QStringLiteral("Bar Centro"));
    }

    TFGFacturas *Preparar(TEntrada entrada)
    {
        return FacturaParaCodigos(Cliente, QStringLiteral("Bar Centro"), entrada != TEntrada::Buscador);
    }

    static TFInsertarLineas *Picker(TFGFacturas *pagina) { return pagina->findChild<TFInsertarLineas *>(); }

    // The codes, each followed by Return, at a scanner's pace; back once
    // every key has been handled.
    static void Escanear(const QStringList &codigos)
    {
        TeclasEncoladas::Tecleo escaner(codigos.join(QLatin1Char('\r')) + QLatin1Char('\r'), kPausa);
        EXPECT_TRUE(QTest::qWaitFor([&] { return escaner.Terminado(); }, 10000));
        QTest::qWait(100);   // the last keys handled
    }

    // "code quantity" of each line holding an article, in the grid's order.
    static QStringList LineasConArticulo(TFGFacturas *pagina)
    {
        QStringList lineas;
        const TQorMemTable *t = pagina->GMaestroDetalle->Datos().Lineas;
        for (int fila = 0; fila < t->RecordCount(); ++fila)
            if (t->ValorEnFila(fila, t->IndiceColumna(QStringLiteral("ref_articulo"))).toInt() > 0)
                lineas << t->ValorEnFila(fila, t->IndiceColumna(QStringLiteral("codigo"))).toString() + QLatin1Char(' ') +
                              t->ValorEnFila(fila, t->IndiceColumna(QStringLiteral("cantidad"))).toString();
        return lineas;
    }

    // The stock of each article, by its code.
    QMap<QString, double> Stocks()
    {
        QMap<QString, double> stocks;
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT a.codigo, s.stock_dec FROM articulos a JOIN articulos_stock s ON s.ref_articulo = a.id"));
        for (q.First(); !q.Eof(); q.Next())
            stocks[q.FieldByName(QStringLiteral("codigo")).AsString()] = q.FieldByName(QStringLiteral("stock_dec")).AsFloat();
        return stocks;
    }

    int Cliente = -1;
};

const QString kVarios = QStringLiteral("Hay varios artículos con ese código: elija uno");
const QString kIntroSinEfecto =
    QStringLiteral("Intro no ha añadido nada: elija el artículo en la lista y pulse Intro de nuevo");

const QStringList kCinco{"84100020", "84100010", "8410001000011", "84100040", "84100030"};

TEST_P(CodigosEscaneados, CincoCodigosDanCincoLineasEnOrdenYElStockSeMueveUnaVezPorLinea)
{
    for (const TEntrada entrada : {TEntrada::Buscador, TEntrada::Rejilla}) {
        SCOPED_TRACE(Nombre(entrada));
        const QMap<QString, double> antes = Stocks();
        QPointer<TFGFacturas> pagina = Preparar(entrada);
        ASSERT_TRUE(pagina);
        Escanear(kCinco);

        QStringList esperadas;
        for (const QString &codigo : kCinco)
            esperadas << codigo + QStringLiteral(" 1,00");
        EXPECT_EQ(LineasConArticulo(pagina), esperadas);
        EXPECT_TRUE(Notificacion(pagina).isEmpty()) << Notificacion(pagina).toStdString();
        // The lines are in sight while the codes go in.
        EXPECT_TRUE(pagina->PanelLineas->dbgLineas->isVisible());
        if (entrada == TEntrada::Buscador) {
            EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsInsertarLineas);
            // The last code is selected: the next one replaces it.
            QLineEdit *filtro = Picker(pagina)->tbsArticulos->codigo_articulos;
            EXPECT_EQ(Foco(), filtro);
            EXPECT_EQ(filtro->selectedText(), kCinco.last());
        } else {
            // The cursor waits in the code cell of a new line after them.
            EXPECT_EQ(pagina->GMaestroDetalle->Datos().Lineas->RecordCount(), 6);
            EXPECT_EQ(pagina->PanelLineas->dbgLineas->currentIndex().row(), 5);
            EXPECT_EQ(ColumnaActual(pagina), QStringLiteral("codigo"));
        }

        // Saved: those five lines only, each article's stock moved once.
        pagina->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
        const QVariantMap factura{{QStringLiteral("id"), Devuelto.IdRegistro}};
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT codigo, cantidad FROM facturas_lineas WHERE ref_cabecera = :id "
                                                 "ORDER BY numero_linea"),
                                  factura));
        QStringList guardadas;
        for (q.First(); !q.Eof(); q.Next())
            guardadas << q.FieldByName(QStringLiteral("codigo")).AsString() + QLatin1Char(' ') +
                             q.FieldByName(QStringLiteral("cantidad")).AsString();
        EXPECT_EQ(guardadas, esperadas);
        const QMap<QString, double> despues = Stocks();
        for (const QString &codigo : kCinco)
            EXPECT_DOUBLE_EQ(antes.value(codigo) - despues.value(codigo), 1.0) << codigo.toStdString();
    }
}

// An unknown code is told as the grid tells it and adds no article; the
// next code scanned takes its place.
TEST_P(CodigosEscaneados, UnCodigoDesconocidoSeDiceYNoAnyadeNada)
{
    for (const TEntrada entrada : {TEntrada::Buscador, TEntrada::Rejilla}) {
        SCOPED_TRACE(Nombre(entrada));
        QPointer<TFGFacturas> pagina = Preparar(entrada);
        ASSERT_TRUE(pagina);
        Escanear({QStringLiteral("84100099")});
        EXPECT_TRUE(Notificacion(pagina).startsWith(QStringLiteral("No existe ningún artículo con el código '84100099'")))
            << Notificacion(pagina).toStdString();
        EXPECT_EQ(LineasConArticulo(pagina), QStringList());

        Escanear({QStringLiteral("84100030")});
        EXPECT_EQ(LineasConArticulo(pagina), QStringList{QStringLiteral("84100030 1,00")});
        EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join(QLatin1Char('|')).toStdString();
    }
}

// A code that only part of several codes holds adds nothing by itself and
// says so: the list takes the focus on its first row, the one Enter adds
// next, and the code stays in its filter, selected.
TEST_P(CodigosEscaneados, VariasFilasSinCodigoExactoLaListaTomaElFoco)
{
    QPointer<TFGFacturas> pagina = Preparar(TEntrada::Buscador);
    ASSERT_TRUE(pagina);
    TQorPestanyaArticulos *articulos = Picker(pagina)->tbsArticulos;
    Escanear({QStringLiteral("841000")});
    EXPECT_EQ(LineasConArticulo(pagina), QStringList());
    EXPECT_EQ(Notificacion(pagina), kVarios);
    EXPECT_EQ(articulos->codigo_articulos->selectedText(), QStringLiteral("841000"));
    EXPECT_EQ(Foco(), articulos->dbgArticulos);
    ASSERT_EQ(articulos->dbgArticulos->currentIndex().row(), 0);
    const QString primera = articulos->dbgArticulos->model()
                                ->index(0, articulos->dbgArticulos->currentIndex().column())
                                .data()
                                .toString();
    ASSERT_FALSE(primera.isEmpty());
    TeclasEncoladas::Pulsar(Qt::Key_Return);
    Procesar();
    EXPECT_EQ(LineasConArticulo(pagina), QStringList{primera + QStringLiteral(" 1,00")});
}

struct CasoRafaga {
    const char *nombre;
    QStringList codigos;
    QStringList lineas;
};

// A code several codes contain and none is, then more codes, scanned at
// once: the first is told and adds nothing; the list that takes the focus
// hands what is typed back to the code filter, so each code after it is
// read as a code and adds its own article once, in order (no type-ahead
// in the list, no Enter of the scanner adding the list's row).
const CasoRafaga kRafagas[] = {
    {"un código de varios y dos exactos", {"8410001", "1002", "1001"}, {"1002 1,00", "1001 1,00"}},
    {"un código de varios y tres exactos", {"8410001", "8410001000028", "1001", "ZZ-7"},
     {"8410001000028 1,00", "1001 1,00", "ZZ-7 1,00"}},
};

TEST_P(CodigosEscaneados, TrasUnCodigoDeVariosArticulosLoEscaneadoSigueSiendoUnCodigo)
{
    // The keyboard input interval of the desktop: the list's Enter waits for it.
    TeclasEncoladas::Intervalo intervalo(400);
    for (const CasoRafaga &caso : kRafagas) {
        SCOPED_TRACE(caso.nombre);
        const QMap<QString, double> antes = Stocks();
        QPointer<TFGFacturas> pagina = Preparar(TEntrada::Buscador);
        ASSERT_TRUE(pagina);
        Escanear(caso.codigos);
        EXPECT_EQ(LineasConArticulo(pagina), caso.lineas);
        EXPECT_EQ(Notificacion(pagina), kVarios);
        QLineEdit *filtro = Picker(pagina)->tbsArticulos->codigo_articulos;
        EXPECT_EQ(Foco(), filtro);
        EXPECT_EQ(filtro->selectedText(), caso.codigos.last());

        // Saved: those lines, each article's stock moved once.
        pagina->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
        const QMap<QString, double> despues = Stocks();
        for (const QString &linea : caso.lineas) {
            const QString codigo = linea.section(QLatin1Char(' '), 0, 0);
            EXPECT_DOUBLE_EQ(antes.value(codigo) - despues.value(codigo), 1.0) << codigo.toStdString();
        }
        EXPECT_DOUBLE_EQ(antes.value(QStringLiteral("84100010")), despues.value(QStringLiteral("84100010")));
    }
}

// F3, then Enter, Enter 30 ms apart on the empty filter: the first hands
// the focus to the list, the second comes before the user has seen it and
// adds nothing, which is told. The user who then looks, moves with the
// arrows and presses Enter adds the row chosen.
TEST_P(CodigosEscaneados, IntroEnLaListaSoloTrasVerla)
{
    TeclasEncoladas::Intervalo intervalo(400);
    QPointer<TFGFacturas> pagina = Preparar(TEntrada::Buscador);
    ASSERT_TRUE(pagina);
    TQorPestanyaArticulos *articulos = Picker(pagina)->tbsArticulos;
    {
        TeclasEncoladas::Tecleo intros(QStringLiteral("\r\r"), 30);
        EXPECT_TRUE(QTest::qWaitFor([&] { return intros.Terminado(); }, 5000));
        QTest::qWait(100);
    }
    EXPECT_EQ(LineasConArticulo(pagina), QStringList());
    EXPECT_EQ(Foco(), articulos->dbgArticulos);
    EXPECT_EQ(Notificacion(pagina), kIntroSinEfecto);

    // Seen: two rows down, Enter a second later.
    QTest::qWait(1000);
    TeclasEncoladas::Pulsar(Qt::Key_Down);
    TeclasEncoladas::Pulsar(Qt::Key_Down);
    Procesar();
    QTableView *lista = articulos->dbgArticulos;
    ASSERT_EQ(lista->currentIndex().row(), 2);
    const QString elegida = lista->model()->index(2, lista->currentIndex().column()).data().toString();
    TeclasEncoladas::Pulsar(Qt::Key_Return);
    Procesar();
    EXPECT_EQ(LineasConArticulo(pagina), QStringList{elegida + QStringLiteral(" 1,00")});
}

// The code of a line already filled can still be changed by clicking into
// it; Enter then goes to the new line left at the end, which a line picked
// afterwards takes the place of: no blank line between, none stored.
TEST_P(CodigosEscaneados, OtroCodigoEnUnaLineaYLuegoElBuscadorNoDejanLineasEnBlanco)
{
    QPointer<TFGFacturas> pagina = Preparar(TEntrada::Rejilla);
    ASSERT_TRUE(pagina);
    Escanear({QStringLiteral("84100010"), QStringLiteral("84100020")});
    QTableView *grid = pagina->PanelLineas->dbgLineas;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(CeldaLinea(pagina, 0, "codigo")).center());
    Escanear({QStringLiteral("84100040")});
    EXPECT_EQ(LineasConArticulo(pagina), (QStringList{"84100040 1,00", "84100020 1,00"}));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(ColumnaActual(pagina), QStringLiteral("codigo"));

    QTest::keyClick(Foco(), Qt::Key_F3);
    Procesar();
    Escanear({QStringLiteral("84100030")});
    EXPECT_EQ(LineasConArticulo(pagina), (QStringList{"84100040 1,00", "84100020 1,00", "84100030 1,00"}));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_lineas")), QStringLiteral("3"));
}

// Printed before it is saved, the invoice has no blank line either.
TEST_P(CodigosEscaneados, AlImprimirLaLineaNuevaSinTocarNoEstaEnElDocumento)
{
    QPointer<TFGFacturas> pagina = Preparar(TEntrada::Rejilla);
    ASSERT_TRUE(pagina);
    Escanear({QStringLiteral("84100010"), QStringLiteral("84100020")});
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    ASSERT_EQ(lineas->RecordCount(), 3);
    pagina->tbImprimir->click();
    Procesar();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(lineas->RecordCount(), 2);
    EXPECT_EQ(LineasConArticulo(pagina), (QStringList{"84100010 1,00", "84100020 1,00"}));
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(CodigosEscaneados);
