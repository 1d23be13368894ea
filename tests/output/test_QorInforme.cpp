// Report layouts: reading the XML, named objects, bands over data sets,
// pagination, stretching, page numbers and the file outputs.
#include "QorInforme.h"
#include "QorInformePreparado.h"
#include "QorInformeSalida.h"
#include "QorMemTable.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A gtest printing overload for QString: it writes the text between double quotes after converting
// it with toStdString, so a failed comparison of two QStrings shows readable text.
inline void PrintTo(const QString &texto, std::ostream *salida) { *salida << '"' << texto.toStdString() << '"'; }

// A layout with the given bands on an A4 portrait page with 10 mm margins.
QByteArray Informe(const QString &bandas)
{
    // Every test shares this page: 210 - 10 - 10 gives a print width of 190 mm, and 297 - 10 - 10
    // gives 277 mm of usable height. The expected positions below are worked out from these
    // numbers.
    return (QStringLiteral("<informe version=\"2\"><pagina nombre=\"Page1\" ancho=\"210\" alto=\"297\" "
                           "margen_izquierdo=\"10\" margen_derecho=\"10\" margen_superior=\"10\" "
                           "margen_inferior=\"10\"/>") +
            bandas + QStringLiteral("</informe>"))
        .toUtf8();
}

// A table "Filas" with a text column "texto" holding the given rows.
class TablaFilas {
public:
    // Rows are stored in the order given. Each row gets its text in "texto" and its 1-based
    // position in "numero", so the first row has 1 and the third has 3.
    explicit TablaFilas(const QStringList &filas)
    {
        tabla.AnyadirColumna(QStringLiteral("texto"), TQorTipoCampo::wvLongText);
        tabla.AnyadirColumna(QStringLiteral("numero"), TQorTipoCampo::wvInteger);
        tabla.Open();
        int n = 0;
        for (const QString &fila : filas) {
            tabla.Append();
            tabla.FieldByName(QStringLiteral("texto")).SetAsString(fila);
            // The pre-increment makes the first row 1, not 0. The layouts print this value as
            // "debajo 1", "al lado 1" and so on.
            tabla.FieldByName(QStringLiteral("numero")).SetAsInteger(++n);
            tabla.Post();
        }
        // Moves back to the first row after the appends, so a report reading the table starts at
        // its first row.
        tabla.First();
    }
    TQorMemTable tabla;
};

// Pads the number to three digits: Numeradas(3, "Fila ") gives "Fila 001", "Fila 002" and "Fila
// 003". With the padding, a search with contains for "Fila 01" does not also match "Fila 1", and
// the strings still sort in row order up to 999.
QStringList Numeradas(int cuantas, const QString &prefijo)
{
    QStringList filas;
    for (int i = 1; i <= cuantas; ++i)
        filas << QStringLiteral("%1%2").arg(prefijo).arg(i, 3, 10, QLatin1Char('0'));
    return filas;
}

// Gathers, in the page's element order, every text element whose text contains the fragment. The
// pointers point into the page and stay valid only while that page exists.
std::vector<const TQorElementoPagina *> Textos(const TQorPaginaPreparada &pagina, const QString &que)
{
    std::vector<const TQorElementoPagina *> hallados;
    for (const auto &e : pagina.Elementos)
        if (e.Tipo == TQorElementoPagina::Clase::Texto && e.Texto.contains(que))
            hallados.push_back(&e);
    return hallados;
}

// Looks for an exact match across all pages in page order and returns the first one. It returns
// nullptr when no text is equal, which lets tests check that something was not printed.
const TQorElementoPagina *Texto(const TQorInformePreparado &informe, const QString &que)
{
    for (const auto &pagina : informe.Paginas)
        for (const auto &e : pagina.Elementos)
            if (e.Tipo == TQorElementoPagina::Clase::Texto && e.Texto == que)
                return &e;
    return nullptr;
}

// Uses EXPECT rather than ASSERT, so a failed preparation is reported with its message and the
// caller still gets the object, which may be empty.
TQorInformePreparado Preparar(TQorInforme &informe)
{
    TQorInformePreparado preparado;
    QString error;
    EXPECT_TRUE(PrepararInforme(informe, preparado, &error)) << error.toStdString();
    return preparado;
}

// A page header of 15 mm, a column-titles group header of 6 mm repeated on each new page, a 6 mm
// data band over "Filas", a 10 mm footer with the page counters, and an 8 mm summary.
const QString kListado = QStringLiteral(
    "<banda nombre=\"Cabecera\" tipo=\"cabecera_pagina\" alto=\"15\">"
    "  <texto nombre=\"TCabecera\" x=\"0\" y=\"0\" ancho=\"190\" alto=\"8\">CABECERA DE PAGINA</texto></banda>"
    "<banda nombre=\"Titulos\" tipo=\"cabecera_grupo\" alto=\"6\" repetir=\"si\">"
    "  <texto nombre=\"TTitulo\" x=\"0\" y=\"0\" ancho=\"60\" alto=\"6\">TITULOS</texto></banda>"
    "<banda nombre=\"Datos\" tipo=\"datos\" alto=\"6\" conjunto=\"Filas\">"
    "  <texto nombre=\"DTexto\" x=\"0\" y=\"0\" ancho=\"60\" alto=\"6\">[Filas.\"texto\"]</texto>"
    "  <texto nombre=\"DNumero\" x=\"100\" y=\"0\" ancho=\"30\" alto=\"6\" alineacion=\"derecha\">[Filas.\"numero\"]</texto>"
    "</banda>"
    "<banda nombre=\"Pie\" tipo=\"pie_pagina\" alto=\"10\">"
    "  <texto nombre=\"TPie\" x=\"0\" y=\"2\" ancho=\"190\" alto=\"6\">Pagina [Page#] de [TotalPages#]</texto></banda>"
    "<banda nombre=\"Final\" tipo=\"resumen\" alto=\"8\">"
    "  <texto nombre=\"TFinal\" x=\"0\" y=\"0\" ancho=\"190\" alto=\"8\">FIN DEL LISTADO</texto></banda>");

} // namespace

// --- reading ---------------------------------------------------------------------

TEST(InformeLectura, LeeBandasObjetosYPagina)
{
    TQorInforme informe;
    QString error;
    // ASSERT here stops the test before the lookups below could dereference a layout that failed
    // to load.
    ASSERT_TRUE(informe.CargarDesdeTexto(Informe(kListado), &error)) << error.toStdString();
    EXPECT_EQ(informe.Version, 2);
    ASSERT_NE(informe.BuscarPagina(QStringLiteral("Page1")), nullptr);
    // 210 mm sheet minus the two 10 mm side margins equals 190.
    EXPECT_DOUBLE_EQ(informe.Pagina.AnchoImpresion(), 190);
    ASSERT_NE(informe.BuscarBanda(QStringLiteral("datos")), nullptr);   // names ignore letter case
    EXPECT_EQ(informe.BuscarBanda(QStringLiteral("Datos"))->Conjunto, QStringLiteral("Filas"));
    EXPECT_TRUE(informe.BuscarBanda(QStringLiteral("Titulos"))->RepetirEnPaginaNueva);
    auto *numero = informe.BuscarTexto(QStringLiteral("DNumero"));
    ASSERT_NE(numero, nullptr);
    EXPECT_EQ(numero->Alineacion, TQorAlineacionHorizontal::Derecha);
    EXPECT_DOUBLE_EQ(numero->Izquierda, 100);
    // Lookups are by kind as well as by name: a text's name does not find a picture.
    EXPECT_EQ(informe.BuscarImagen(QStringLiteral("DNumero")), nullptr);   // a text is not a picture
    EXPECT_FALSE(informe.ExisteComponente(QStringLiteral("NoExiste")));
}

// Checks that a landscape orientation swaps the given 210 × 297 into 297 × 210, and that a page
// without a name gets "Page1".
TEST(InformeLectura, LaOrientacionColocaLaHoja)
{
    TQorInforme informe;
    ASSERT_TRUE(informe.CargarDesdeTexto(
        "<informe><pagina ancho=\"210\" alto=\"297\" orientacion=\"apaisada\"/></informe>"));
    EXPECT_DOUBLE_EQ(informe.Pagina.Ancho, 297);
    EXPECT_DOUBLE_EQ(informe.Pagina.Alto, 210);
    EXPECT_EQ(informe.Pagina.Nombre, QStringLiteral("Page1"));
    informe.Pagina.AsignarOrientacion(TQorOrientacionPagina::Vertical);
    EXPECT_DOUBLE_EQ(informe.Pagina.Ancho, 210);
    // Setting the orientation the page already has must leave the width as it is, not swap it
    // back.
    informe.Pagina.AsignarOrientacion(TQorOrientacionPagina::Vertical);   // no change, no swap
    EXPECT_DOUBLE_EQ(informe.Pagina.Ancho, 210);
}

// Each case must fail, with a message containing its fragment, and must leave no bands behind. The
// cases are: an invalid band type, two names that differ only in letter case, a height that is not
// a number, a child whose parent is missing, an unknown element, truncated XML, and the wrong root
// element.
TEST(InformeLectura, RechazaPlantillasMalFormadas)
{
    struct Caso {
        const char *xml;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"<informe><banda nombre=\"A\" tipo=\"cabecera\" alto=\"5\"/></informe>", "Tipo de banda no válido"},
        {"<informe><banda nombre=\"A\" tipo=\"datos\" alto=\"5\"/><banda nombre=\"a\" tipo=\"datos\" alto=\"5\"/></informe>",
         "está repetido"},
        {"<informe><banda nombre=\"A\" tipo=\"datos\" alto=\"cinco\"/></informe>", "no es un número"},
        {"<informe><banda nombre=\"A\" tipo=\"hija\" padre=\"X\" alto=\"5\"/></informe>", "no existe"},
        {"<informe><banda nombre=\"A\" tipo=\"datos\" alto=\"5\"><circulo/></banda></informe>", "desconocido"},
        {"<informe><banda nombre=\"A\" tipo=\"datos\" alto=\"5\">", "XML"},
        {"<listado/>", "<informe>"},
    };
    for (const auto &caso : casos) {
        TQorInforme informe;
        QString error;
        EXPECT_FALSE(informe.CargarDesdeTexto(caso.xml, &error)) << caso.xml;
        // fromUtf8 because some of the expected fragments contain accented letters.
        EXPECT_TRUE(error.contains(QString::fromUtf8(caso.mensaje))) << error.toStdString();
        EXPECT_TRUE(informe.Bandas.empty());
    }
}

// --- layout ----------------------------------------------------------------------

TEST(InformeMaquetacion, CienFilasSePaginanConCabeceraYPieEnCadaPagina)
{
    TablaFilas filas(Numeradas(100, QStringLiteral("Fila ")));
    TQorInforme informe;
    ASSERT_TRUE(informe.CargarDesdeTexto(Informe(kListado)));
    informe.AsignarConjunto(QStringLiteral("Filas"), &filas.tabla);
    const TQorInformePreparado preparado = Preparar(informe);

    // 297 - 20 margins - 15 header - 10 footer - 6 column titles = 246 mm: 41 rows a page.
    ASSERT_EQ(preparado.Paginas.size(), 3u);
    int siguiente = 1;
    for (size_t p = 0; p < preparado.Paginas.size(); ++p) {
        const auto &pagina = preparado.Paginas[p];
        const auto cabecera = Textos(pagina, QStringLiteral("CABECERA DE PAGINA"));
        ASSERT_EQ(cabecera.size(), 1u);
        // 10 mm top margin plus the 0.3 mm offset that every text in these tests shows below its
        // box top.
        EXPECT_NEAR(cabecera[0]->Rect.top(), 10.3, 0.01);
        EXPECT_EQ(Textos(pagina, QStringLiteral("TITULOS")).size(), 1u);   // repeated on every page
        const auto pie = Textos(pagina, QStringLiteral("Pagina "));
        ASSERT_EQ(pie.size(), 1u);
        EXPECT_EQ(pie[0]->Texto, QStringLiteral("Pagina %1 de 3").arg(p + 1));
        // 297 - 10 bottom margin - 10 footer height places the footer band at 277; adding the
        // object's y of 2 and the 0.3 offset gives 279.3.
        EXPECT_NEAR(pie[0]->Rect.top(), 297 - 10 - 10 + 2 + 0.3, 0.01);
        // Rows follow on from the previous page, none lost or repeated, all
        // between the header and the footer.
        for (const auto *fila : Textos(pagina, QStringLiteral("Fila "))) {
            EXPECT_EQ(fila->Texto, QStringLiteral("Fila %1").arg(siguiente++, 3, 10, QLatin1Char('0')));
            // No row may start above the 10 mm margin, the 15 mm header and the 6 mm titles, which
            // is 31 mm.
            EXPECT_GE(fila->Rect.top(), 10 + 15 + 6);
            // The bottom of the row's box, top - 0.3 + 6, must not pass 277 mm, where the footer
            // begins.
            EXPECT_LE(fila->Rect.top() - 0.3 + 6, 297 - 10 - 10 + 0.01);
        }
    }
    // One past the last row number shows that all 100 rows were seen, exactly once and in order.
    EXPECT_EQ(siguiente, 101);
    EXPECT_EQ(Textos(preparado.Paginas[0], QStringLiteral("Fila ")).size(), 41u);
    // The summary comes once, after the last row.
    EXPECT_EQ(Textos(preparado.Paginas[2], QStringLiteral("FIN DEL LISTADO")).size(), 1u);
    EXPECT_TRUE(Textos(preparado.Paginas[1], QStringLiteral("FIN DEL LISTADO")).empty());
}

TEST(InformeMaquetacion, UnTextoQueCreceEmpujaLoQueTieneDebajoYLaBandaSiguiente)
{
    // Sixty words separated by single spaces; trimmed drops the trailing space left by repeated.
    const QString largo = QStringLiteral("palabra ").repeated(60).trimmed();
    TablaFilas filas({largo, QStringLiteral("corta")});
    TQorInforme informe;
    ASSERT_TRUE(informe.CargarDesdeTexto(Informe(QStringLiteral(
        "<banda nombre=\"Datos\" tipo=\"datos\" alto=\"12\" conjunto=\"Filas\">"
        "  <texto nombre=\"DTexto\" x=\"0\" y=\"0\" ancho=\"60\" alto=\"6\" estirar=\"si\">[Filas.\"texto\"]</texto>"
        "  <texto nombre=\"DDebajo\" x=\"0\" y=\"6\" ancho=\"60\" alto=\"6\">debajo [Filas.\"numero\"]</texto>"
        "  <texto nombre=\"DAlLado\" x=\"100\" y=\"2\" ancho=\"60\" alto=\"6\">al lado [Filas.\"numero\"]</texto>"
        "</banda>"))));
    informe.AsignarConjunto(QStringLiteral("Filas"), &filas.tabla);
    const TQorInformePreparado preparado = Preparar(informe);
    ASSERT_EQ(preparado.Paginas.size(), 1u);

    const auto lineasLargas = Textos(preparado.Paginas[0], QStringLiteral("palabra"));
    ASSERT_GT(lineasLargas.size(), 3u);   // wrapped on several lines, none dropped
    // Joining the wrapped lines with single spaces must give back the original text. This shows
    // that lines break only at spaces and that no word is lost or cut.
    EXPECT_EQ(QStringList([&] {
                  QStringList l;
                  for (const auto *e : lineasLargas)
                      l << e->Texto;
                  return l;
              }())
                  .join(QLatin1Char(' ')),
              largo);
    const double finTexto = lineasLargas.back()->Rect.bottom();
    const auto *debajo1 = Texto(preparado, QStringLiteral("debajo 1"));
    const auto *alLado1 = Texto(preparado, QStringLiteral("al lado 1"));
    const auto *debajo2 = Texto(preparado, QStringLiteral("debajo 2"));
    const auto *corta = Texto(preparado, QStringLiteral("corta"));
    ASSERT_TRUE(debajo1 && alLado1 && debajo2 && corta);
    EXPECT_GE(debajo1->Rect.top(), finTexto);                // pushed below the grown box
    // DAlLado sits beside the stretched text, not under it, so it keeps its designed top: margin
    // 10 + y 2 + 0.3.
    EXPECT_NEAR(alLado1->Rect.top(), 10 + 2 + 0.3, 0.01);   // beside it: not moved
    // The growth is how far "debajo 1" moved from its designed top of 10 + 6 + 0.3.
    const double crecimiento = debajo1->Rect.top() - (10 + 6 + 0.3);
    EXPECT_GT(crecimiento, 10);
    // The next row starts where the grown band ends, and is laid out as designed.
    EXPECT_NEAR(corta->Rect.top(), 10 + 12 + crecimiento + 0.3, 0.01);
    // Inside the second row, DDebajo stays at its designed offset of 6 mm below DTexto.
    EXPECT_NEAR(debajo2->Rect.top() - corta->Rect.top(), 6, 0.01);
}

// A value never prints cut so that it reads as another: a code a little
// wider than its box prints whole in a smaller font; a text that does not
// fit even so keeps its size and shows where it was cut.
TEST(InformeMaquetacion, UnValorQueNoCabeNoSeCortaEnSilencio)
{
    TablaFilas filas({QStringLiteral("FN-2026-0457"), QStringLiteral("FN-2026-0458")});
    const QString largo = QStringLiteral("Transportes y Mudanzas Hermanos Fernández de la Torre S.L.");
    TQorInforme informe;
    ASSERT_TRUE(informe.CargarDesdeTexto(Informe(QStringLiteral(
        "<banda nombre=\"Datos\" tipo=\"datos\" alto=\"5\" conjunto=\"Filas\">"
        "  <texto nombre=\"DCodigo\" x=\"0\" y=\"0\" ancho=\"23\" alto=\"5\">[Filas.\"texto\"]</texto>"
        "  <texto nombre=\"DAncho\" x=\"30\" y=\"0\" ancho=\"23\" alto=\"5\" estirar=\"si\">[Filas.\"texto\"]</texto>"
        "  <texto nombre=\"DSinAjuste\" x=\"60\" y=\"0\" ancho=\"23\" alto=\"5\" ajuste_linea=\"no\">[Filas.\"texto\"]</texto>"
        "</banda>"
        "<banda nombre=\"Final\" tipo=\"resumen\" alto=\"5\">"
        "  <texto nombre=\"DLargo\" x=\"0\" y=\"0\" ancho=\"30\" alto=\"5\">") + largo + QStringLiteral("</texto></banda>"))));
    informe.AsignarConjunto(QStringLiteral("Filas"), &filas.tabla);
    const TQorInformePreparado preparado = Preparar(informe);
    ASSERT_EQ(preparado.Paginas.size(), 1u);
    // Each code is printed three times in its row, once in each of DCodigo, DAncho and DSinAjuste.
    // That is why 3 exact matches are expected.
    for (const QString &codigo : {QStringLiteral("FN-2026-0457"), QStringLiteral("FN-2026-0458")}) {
        // Each box: the whole code on one line, in a font a little smaller.
        const auto hallados = Textos(preparado.Paginas[0], QStringLiteral("FN-2026-045"));
        int enteros = 0;
        for (const auto *e : hallados) {
            // Every element that holds a code must hold all 12 characters, so no box split the
            // code over two lines or cut it.
            EXPECT_EQ(e->Texto.size(), 12) << e->Texto.toStdString();
            EXPECT_LT(e->TamanyoFuente, 10);
            // Together these bounds mean the font shrank from 10 but stayed at or above 6, which
            // is 60 % of 10.
            EXPECT_GE(e->TamanyoFuente, 6);
            enteros += e->Texto == codigo ? 1 : 0;
        }
        EXPECT_EQ(enteros, 3) << codigo.toStdString();
    }
    // Too long for one line even at 60 %: it keeps its size and ends in "…".
    QStringList lineas;
    // Matches on the first ten characters, so the line of DLargo is found even when its end was
    // cut.
    for (const auto &e : preparado.Paginas[0].Elementos)
        if (e.Tipo == TQorElementoPagina::Clase::Texto && largo.startsWith(e.Texto.left(10)))
            lineas << e.Texto;
    // A single line means the long text was neither wrapped nor repeated across other elements.
    ASSERT_EQ(lineas.size(), 1) << lineas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lineas.first().endsWith(QStringLiteral("\u2026"))) << lineas.first().toStdString();
    // chopped(1) removes the "…" and trimmed removes a space that may come before it; what is left
    // must be the start of the original text.
    EXPECT_TRUE(largo.startsWith(lineas.first().chopped(1).trimmed()));
    // The cut text keeps the 10-point size instead of shrinking below 60 %.
    EXPECT_DOUBLE_EQ(Texto(preparado, lineas.first())->TamanyoFuente, 10);
}

TEST(InformeMaquetacion, LosObjetosConNombreSeMuevenOcultanYCambianDesdeElCodigo)
{
    TablaFilas filas({QStringLiteral("uno")});
    TQorInforme informe;
    ASSERT_TRUE(informe.CargarDesdeTexto(Informe(kListado)));
    informe.AsignarConjunto(QStringLiteral("Filas"), &filas.tabla);

    // All of these changes are made after loading and before preparing. The assertions show that
    // preparation reads the objects as they are at that moment.
    informe.BuscarTexto(QStringLiteral("TTitulo"))->Visible = false;
    informe.BuscarBanda(QStringLiteral("Final"))->Visible = false;
    auto *texto = informe.BuscarTexto(QStringLiteral("DTexto"));
    texto->Izquierda = 40;
    texto->Ancho = 80;
    texto->Alineacion = TQorAlineacionHorizontal::Centro;
    texto->TamanyoFuente = 14;
    informe.BuscarTexto(QStringLiteral("TCabecera"))->Texto = QStringLiteral("OTRA CABECERA");
    informe.BuscarBanda(QStringLiteral("Cabecera"))->Alto = 30;
    informe.Pagina.AsignarOrientacion(TQorOrientacionPagina::Apaisada);
    informe.Pagina.MargenIzquierdo = 20;

    const TQorInformePreparado preparado = Preparar(informe);
    ASSERT_EQ(preparado.Paginas.size(), 1u);
    EXPECT_DOUBLE_EQ(preparado.Paginas[0].Ancho, 297);
    // Only the TTitulo text is hidden, not its band. The band still takes its 6 mm, as the
    // position expected further down shows.
    EXPECT_EQ(Texto(preparado, QStringLiteral("TITULOS")), nullptr);
    EXPECT_EQ(Texto(preparado, QStringLiteral("FIN DEL LISTADO")), nullptr);
    EXPECT_EQ(Texto(preparado, QStringLiteral("CABECERA DE PAGINA")), nullptr);
    ASSERT_NE(Texto(preparado, QStringLiteral("OTRA CABECERA")), nullptr);
    const auto *uno = Texto(preparado, QStringLiteral("uno"));
    ASSERT_NE(uno, nullptr);
    // New left margin 20 + object left 40 + the 0.5 mm horizontal inset gives 60.5.
    EXPECT_NEAR(uno->Rect.left(), 20 + 40 + 0.5, 0.01);
    // The 80 mm box loses 0.5 mm on each side, leaving 79 mm.
    EXPECT_NEAR(uno->Rect.width(), 80 - 1, 0.01);
    EXPECT_EQ(uno->Alineacion, TQorAlineacionHorizontal::Centro);
    EXPECT_DOUBLE_EQ(uno->TamanyoFuente, 14);
    // Top margin 10 + the header enlarged to 30 + the 6 mm titles band + 0.3.
    EXPECT_NEAR(uno->Rect.top(), 10 + 30 + 6 + 0.3, 0.01);   // under the taller header and the titles band
}

TEST(InformeMaquetacion, LasBandasHijasSiguenASuPadreYUnConjuntoQueFaltaSeDice)
{
    TQorInforme informe;
    ASSERT_TRUE(informe.CargarDesdeTexto(Informe(QStringLiteral(
        "<banda nombre=\"Titulo\" tipo=\"titulo_informe\" alto=\"10\">"
        "  <texto nombre=\"T1\" x=\"0\" y=\"0\" ancho=\"50\" alto=\"5\">padre</texto></banda>"
        "<banda nombre=\"Libre\" tipo=\"hija\" padre=\"Titulo\" alto=\"7\">"
        "  <texto nombre=\"T2\" x=\"0\" y=\"0\" ancho=\"50\" alto=\"5\">hija</texto></banda>"
        "<banda nombre=\"Otra\" tipo=\"datos\" alto=\"5\">"
        "  <texto nombre=\"T3\" x=\"0\" y=\"0\" ancho=\"50\" alto=\"5\">sin conjunto</texto></banda>"))));
    TQorInformePreparado preparado = Preparar(informe);
    ASSERT_TRUE(Texto(preparado, QStringLiteral("hija")) && Texto(preparado, QStringLiteral("sin conjunto")));
    // The 10 mm title band begins at 10, so its child band starts at 20 and its text at 20.3.
    EXPECT_NEAR(Texto(preparado, QStringLiteral("hija"))->Rect.top(), 10 + 10 + 0.3, 0.01);
    // The 7 mm child ends at 27. A data band with no data set is printed once, right after it.
    EXPECT_NEAR(Texto(preparado, QStringLiteral("sin conjunto"))->Rect.top(), 10 + 17 + 0.3, 0.01);

    informe.BuscarBanda(QStringLiteral("Titulo"))->Visible = false;   // a hidden parent hides its child
    // The same layout object is prepared again, now with the title band hidden.
    preparado = Preparar(informe);
    EXPECT_EQ(Texto(preparado, QStringLiteral("hija")), nullptr);

    informe.BuscarBanda(QStringLiteral("Otra"))->Conjunto = QStringLiteral("NoAsignado");
    QString error;
    // A data set name that was never assigned makes preparation fail with a message naming both
    // the data set and the band.
    EXPECT_FALSE(PrepararInforme(informe, preparado, &error));
    EXPECT_EQ(error, QStringLiteral("El conjunto de datos NoAsignado de la banda Otra no está disponible"));
}

// --- outputs ---------------------------------------------------------------------

class InformeSalidas : public ::testing::Test {
protected:
    // 60 rows fill 41 on the first page and 19 on the second, so every output test works on two
    // pages. An ASSERT failing in SetUp ends the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(informe.CargarDesdeTexto(Informe(kListado)));
        informe.AsignarConjunto(QStringLiteral("Filas"), &filas.tabla);
        preparado = Preparar(informe);
        ASSERT_EQ(preparado.Paginas.size(), 2u);
    }
    // Files go into the fixture's temporary folder, which QTemporaryDir removes when it is
    // destroyed.
    QString Ruta(const QString &nombre) const { return carpeta.filePath(nombre); }

    // "Artículo" has a non-ASCII letter, so each output must also carry an accented character
    // through.
    TablaFilas filas{Numeradas(60, QStringLiteral("Artículo "))};
    TQorInforme informe;
    TQorInformePreparado preparado;
    QTemporaryDir carpeta;
};

TEST_F(InformeSalidas, ElPdfTieneLosTextosEnOrdenYUnaPaginaPorPagina)
{
    QString error;
    ASSERT_TRUE(GuardarInformePdf(preparado, Ruta(QStringLiteral("listado.pdf")), QStringLiteral("Listado"), &error))
        << error.toStdString();
    // Reads the PDF back with the external pdftotext tool. "-layout" keeps the text positions, and
    // "-" sends the text to standard output.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta(QStringLiteral("listado.pdf")),
                                                  QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Pagina 1 de 2")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Pagina 2 de 2")));
    // Header, titles, every row in order, the summary, the footer.
    qsizetype desde = texto.indexOf(QStringLiteral("CABECERA DE PAGINA"));
    ASSERT_GE(desde, 0);
    for (const QString &que : QStringList{QStringLiteral("TITULOS")} + Numeradas(60, QStringLiteral("Artículo ")) +
                                  QStringList{QStringLiteral("FIN DEL LISTADO"), QStringLiteral("Pagina 2 de 2")}) {
        const qsizetype donde = texto.indexOf(que, desde);
        // ASSERT rather than EXPECT, so the first string that is missing or out of order stops the
        // search.
        ASSERT_GT(donde, desde) << que.toStdString();
        desde = donde;
    }
}

TEST_F(InformeSalidas, ElTextoPlanoPoneCadaTextoEnSuColumna)
{
    const QStringList lineas = InformeComoTexto(preparado).split(QLatin1Char('\n'));
    // Rows: the name at the left edge (column 0: the 10 mm margin is dropped),
    // the number right-aligned in its box from 100 mm (column 66, 20 wide).
    const QString fila = lineas.value(lineas.indexOf(QRegularExpression(QStringLiteral("^Artículo 007.*"))));
    ASSERT_FALSE(fila.isEmpty());
    EXPECT_EQ(fila.indexOf(QStringLiteral("Artículo 007")), 0);
    // "Artículo 007" occupies columns 0 to 11. Searching from 13 skips that 7 and finds the
    // number's 7, which is right-aligned in the last column of its box, 66 + 20 - 1 = 85.
    EXPECT_EQ(fila.indexOf(QLatin1Char('7'), 13), 86 - 1);
    // The line ends at the number's last character, with no trailing padding.
    EXPECT_EQ(fila.size(), 86);
    // No empty lines; the second page starts with a form feed and its header.
    EXPECT_FALSE(lineas.mid(0, lineas.size() - 1).contains(QString()));
    // Exactly one line starts with a form feed and the header: the start of the second page.
    EXPECT_EQ(lineas.filter(QStringLiteral("\fCABECERA DE PAGINA")).size(), 1);
    const qsizetype titulos = lineas.indexOf(QStringLiteral("TITULOS"));
    // The titles follow the header line directly, even though the 15 mm header band is taller than
    // its 8 mm text.
    EXPECT_EQ(lineas.value(titulos - 1), QStringLiteral("CABECERA DE PAGINA"));
    EXPECT_TRUE(lineas.value(titulos + 1).startsWith(QStringLiteral("Artículo 001")));
}

TEST_F(InformeSalidas, JpgRtfYTxtSeEscribenEnteros)
{
    QString error;
    ASSERT_TRUE(GuardarInformeJpg(preparado, Ruta(QStringLiteral("l.jpg")), &error)) << error.toStdString();
    const QImage imagen(Ruta(QStringLiteral("l.jpg")));
    ASSERT_FALSE(imagen.isNull());
    // At 150 dots per inch, one page is 297 / 25.4 × 150 ≈ 1754 pixels high, so two pages stacked
    // make about 3508. The width, 210 / 25.4 × 150, is about 1240 pixels.
    EXPECT_NEAR(imagen.height(), 2 * 297 / 25.4 * 150, 2);   // both pages, one under the other
    EXPECT_NEAR(imagen.width(), 210 / 25.4 * 150, 2);

    ASSERT_TRUE(GuardarInformeRtf(preparado, Ruta(QStringLiteral("l.rtf")), &error)) << error.toStdString();
    QFile rtf(Ruta(QStringLiteral("l.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray contenido = rtf.readAll();
    EXPECT_TRUE(contenido.startsWith("{\\rtf1"));
    // RTF writes "í" as its Unicode code point 237, followed by "?" as the fallback character for
    // readers without Unicode.
    EXPECT_TRUE(contenido.contains("Art\\u237?culo 060"));
    // Two pages are joined by a single page break.
    EXPECT_EQ(contenido.count("\\page"), 1);
    // An equal number of opening and closing braces is a rough check that the groups were closed.
    EXPECT_EQ(contenido.count('{'), contenido.count('}'));

    ASSERT_TRUE(GuardarInformeTxt(preparado, Ruta(QStringLiteral("l.txt")), &error));
    QFile txt(Ruta(QStringLiteral("l.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // The .txt file must be the UTF-8 form of exactly the same text InformeComoTexto returns.
    EXPECT_EQ(QString::fromUtf8(txt.readAll()), InformeComoTexto(preparado));

    // A folder that cannot be written gives the reason and no file.
    EXPECT_FALSE(GuardarInformePdf(preparado, Ruta(QStringLiteral("no/existe.pdf")), QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no/existe.pdf")));
}
