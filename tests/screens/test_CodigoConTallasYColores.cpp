// A code whose article has several stock rows (sizes and colours), typed or
// scanned in the lines grid or in the picker's code filter, through the
// window system's queue as a keyboard hands the keys over: no line takes the
// first of them. The user is told "Hay varios artículos con ese código:
// elija uno" and the picker's list takes the focus on the first of them; the
// row chosen there fills the line the code was typed on (the grid) or
// becomes a new line (the filter), and the saved invoice moves the stock of
// that size and colour only.

#include "PantallasDocumentosDePrueba.h"
#include "QorHArticulos.h"
#include "QorPestanyaArticulos.h"
#include "TeclasEncoladas.h"
#include "uFInsertarLineas.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kCentral = 4;
const QString kElegir = QStringLiteral("Hay varios artículos con ese código: elija uno");

class CodigoConTallasYColores : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ComoSuperUsuario();
        for (const char *s : {"control_de_stock_en_articulos", "tallas_en_articulos", "colores_en_articulos"})
            EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro) VALUES (:p)"),
                              {{QStringLiteral("p"), QString::fromLatin1(s)}});
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (4, 'Central')");
        Ejecutar("INSERT INTO tallas (id, descripcion) VALUES (1, 'S'), (2, 'M')");
        Ejecutar("INSERT INTO colores (id, descripcion) VALUES (3, 'ROJO')");
        // The T-shirt: a row without size or colour, S red and M red.
        Camiseta = InsertarArticuloConStock(QStringLiteral("CAM"), QStringLiteral("Camiseta"), QStringLiteral("8,00"),
                                            QStringLiteral("21,00"), kCentral, QStringLiteral("Central"), 10);
        for (const auto &[talla, descripcion] : {std::pair{1, "S"}, std::pair{2, "M"}})
            EjecutarSentencia(QStringLiteral("INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color, "
                                             "almacen_descripcion, talla_descripcion, color_descripcion, stock, stock_dec) "
                                             "VALUES (:a, 4, :t, 3, 'Central', :d, 'ROJO', '10,00', 10)"),
                              {{QStringLiteral("a"), Camiseta},
                               {QStringLiteral("t"), talla},
                               {QStringLiteral("d"), QString::fromLatin1(descripcion)}});
        for (const char *codigo : {"1001", "1002"})
            InsertarArticuloConStock(QString::fromLatin1(codigo), QStringLiteral("Pipas ") + QString::fromLatin1(codigo),
                                     QStringLiteral("1,00"), QStringLiteral("21,00"), kCentral, QStringLiteral("Central"), 10);
        Cliente = InsertarCliente(QStringLiteral("Bar Centro"));
    }

    TFGFacturas *Preparar(bool rejilla) { return FacturaParaCodigos(Cliente, QStringLiteral("Bar Centro"), rejilla); }

    static TQorPestanyaArticulos *Articulos(TFGFacturas *pagina)
    {
        return pagina->findChild<TFInsertarLineas *>()->tbsArticulos;
    }

    // The keys of the texts, each followed by Return, at a scanner's pace.
    static void Teclear(const QStringList &codigos, int pausa = 5)
    {
        TeclasEncoladas::Tecleo tecleo(codigos.join(QLatin1Char('\r')) + QLatin1Char('\r'), pausa);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tecleo.Terminado(); }, 10000));
        QTest::qWait(100);   // the last keys handled
    }

    // The talla|color texts of the picker's list's current row.
    static QString FilaActualDeLaLista(TFGFacturas *pagina)
    {
        TQorPestanyaArticulos *articulos = Articulos(pagina);
        const TQorMemTable &filas = *articulos->HArticulos->Registros;
        const int fila = articulos->dbgArticulos->currentIndex().row();
        const auto valor = [&](const char *columna) {
            return filas.ValorEnFila(fila, filas.IndiceColumna(QString::fromLatin1(columna))).toString();
        };
        return valor("codigo") + QLatin1Char(' ') + valor("talla_descripcion") + QLatin1Char('/') + valor("color_descripcion");
    }

    // The list's rows of the T-shirt gone through with the arrow keys, as a
    // user does, until the current one is that size; Return then.
    void ElegirTalla(TFGFacturas *pagina, const QString &talla)
    {
        QTableView *lista = Articulos(pagina)->dbgArticulos;
        for (int i = 0; i < lista->model()->rowCount() && !FilaActualDeLaLista(pagina).endsWith(talla + QStringLiteral("/ROJO")); ++i) {
            TeclasEncoladas::Pulsar(Qt::Key_Down);
            Procesar();
        }
        ASSERT_EQ(FilaActualDeLaLista(pagina), QStringLiteral("CAM ") + talla + QStringLiteral("/ROJO"));
        TeclasEncoladas::Pulsar(Qt::Key_Return);
        Procesar();
    }

    // "code size colour quantity" of each line holding an article, in the grid's order.
    static QStringList Lineas(TFGFacturas *pagina)
    {
        QStringList lineas;
        const TQorMemTable *t = pagina->GMaestroDetalle->Datos().Lineas;
        const auto valor = [t](int fila, const char *columna) {
            return t->ValorEnFila(fila, t->IndiceColumna(QString::fromLatin1(columna))).toString();
        };
        for (int fila = 0; fila < t->RecordCount(); ++fila)
            if (valor(fila, "ref_articulo").toInt() > 0)
                lineas << QStringList{valor(fila, "codigo"), valor(fila, "ref_talla"), valor(fila, "ref_color"),
                                      valor(fila, "cantidad")}
                              .join(QLatin1Char(' '));
        return lineas;
    }

    // The T-shirt's stock rows: "size/colour stock", by size.
    QStringList StockCamiseta()
    {
        return FilasDeConsulta(QStringLiteral("SELECT ref_talla, ref_color, stock_dec FROM articulos_stock WHERE ref_articulo = :a "
                                              "ORDER BY ref_talla"),
                               {{QStringLiteral("a"), Camiseta}});
    }

    void Guardar(QPointer<TFGFacturas> &pagina)
    {
        pagina->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    }

    int Camiseta = -1;
    int Cliente = -1;
};

// In the grid: the code asks, the line stays blank meanwhile, the list
// waits on the T-shirt's first row; the size chosen there fills that line.
TEST_P(CodigoConTallasYColores, EnLaRejillaSeEligeLaTallaYRellenaLaLinea)
{
    QPointer<TFGFacturas> pagina = Preparar(true);
    ASSERT_TRUE(pagina);
    Teclear({QStringLiteral("CAM")});
    EXPECT_EQ(Notificacion(pagina), kElegir);
    EXPECT_EQ(Lineas(pagina), QStringList());
    EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsInsertarLineas);
    EXPECT_EQ(Foco(), Articulos(pagina)->dbgArticulos);
    EXPECT_TRUE(FilaActualDeLaLista(pagina).startsWith(QStringLiteral("CAM "))) << FilaActualDeLaLista(pagina).toStdString();

    ElegirTalla(pagina, QStringLiteral("M"));
    EXPECT_EQ(Lineas(pagina), QStringList{QStringLiteral("CAM 2 3 1,00")});
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().Lineas->RecordCount(), 1);   // that line, no other
    Guardar(pagina);
    EXPECT_EQ(StockCamiseta(), (QStringList{QStringLiteral("-1|-1|10"), QStringLiteral("1|3|10"), QStringLiteral("2|3|9")}));
}

// A line of M red, its code typed over with another article's and back:
// the code asks again (the line keeps the other article meanwhile), never
// falls on the row without size; typed once more in other letters on the
// line that names M red, it keeps M red. Saved, M red moves, nothing else.
TEST_P(CodigoConTallasYColores, UnCodigoTecleadoEncimaYDeVueltaNoCambiaDeTallaSinPreguntar)
{
    QPointer<TFGFacturas> pagina = Preparar(true);
    ASSERT_TRUE(pagina);
    Teclear({QStringLiteral("CAM")});
    ElegirTalla(pagina, QStringLiteral("M"));
    ASSERT_EQ(Lineas(pagina), QStringList{QStringLiteral("CAM 2 3 1,00")});

    QTableView *grid = pagina->PanelLineas->dbgLineas;
    const auto teclearEnLaLinea = [&](const QString &codigo) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(CeldaLinea(pagina, 0, "codigo")).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(CeldaLinea(pagina, 0, "codigo")).center());
        Procesar();
        if (auto *editor = qobject_cast<QLineEdit *>(Foco()))
            editor->selectAll();
        Teclear({codigo}, 20);
    };
    teclearEnLaLinea(QStringLiteral("1001"));
    EXPECT_EQ(Lineas(pagina).value(0), QStringLiteral("1001 -1 -1 1,00"));
    teclearEnLaLinea(QStringLiteral("CAM"));
    EXPECT_EQ(Notificacion(pagina), kElegir);
    EXPECT_EQ(Lineas(pagina).value(0), QStringLiteral("1001 -1 -1 1,00"));
    EXPECT_EQ(Foco(), Articulos(pagina)->dbgArticulos);
    ElegirTalla(pagina, QStringLiteral("M"));
    EXPECT_EQ(Lineas(pagina).value(0), QStringLiteral("CAM 2 3 1,00"));

    teclearEnLaLinea(QStringLiteral("cam"));
    EXPECT_EQ(Lineas(pagina).value(0), QStringLiteral("CAM 2 3 1,00"));
    EXPECT_EQ(Lineas(pagina).size(), 1);
    Guardar(pagina);
    EXPECT_EQ(StockCamiseta(), (QStringList{QStringLiteral("-1|-1|10"), QStringLiteral("1|3|10"), QStringLiteral("2|3|9")}));
    EXPECT_EQ(Valor(QStringLiteral("stock_dec AS v FROM articulos_stock s JOIN articulos a ON a.id = s.ref_articulo "
                                   "WHERE a.codigo = '1001'")),
              QStringLiteral("10"));
}

// The picker's own code filter asks the same: nothing added, the list on
// the T-shirt's first row, the code kept selected; Enter there adds it.
TEST_P(CodigoConTallasYColores, EnElFiltroDeCodigoSeEligeTambien)
{
    QPointer<TFGFacturas> pagina = Preparar(false);
    ASSERT_TRUE(pagina);
    Teclear({QStringLiteral("CAM")});
    EXPECT_EQ(Notificacion(pagina), kElegir);
    EXPECT_EQ(Lineas(pagina), QStringList());
    EXPECT_EQ(Foco(), Articulos(pagina)->dbgArticulos);
    EXPECT_EQ(Articulos(pagina)->codigo_articulos->selectedText(), QStringLiteral("CAM"));
    ElegirTalla(pagina, QStringLiteral("S"));
    EXPECT_EQ(Lineas(pagina), QStringList{QStringLiteral("CAM 1 3 1,00")});
    Guardar(pagina);
    EXPECT_EQ(StockCamiseta(), (QStringList{QStringLiteral("-1|-1|10"), QStringLiteral("1|3|9"), QStringLiteral("2|3|10")}));
}

// Scanned at once into the grid, the T-shirt's code among others: it is
// told and adds nothing; the codes after it go on to the picker's code
// filter (the list has the focus) and each adds its own line, in order.
TEST_P(CodigoConTallasYColores, EscaneadoEntreOtrosCodigosNoAnyadeNadaYLosDemasSiguen)
{
    TeclasEncoladas::Intervalo intervalo(400);   // the desktop's: the list's Enter waits for it
    QPointer<TFGFacturas> pagina = Preparar(true);
    ASSERT_TRUE(pagina);
    Teclear({QStringLiteral("1001"), QStringLiteral("CAM"), QStringLiteral("1002")});
    EXPECT_EQ(Lineas(pagina), (QStringList{QStringLiteral("1001 -1 -1 1,00"), QStringLiteral("1002 -1 -1 1,00")}));
    Guardar(pagina);
    EXPECT_EQ(StockCamiseta(), (QStringList{QStringLiteral("-1|-1|10"), QStringLiteral("1|3|10"), QStringLiteral("2|3|10")}));
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_lineas")), QStringLiteral("2"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(CodigoConTallasYColores);

} // namespace
