// Label sheets: labels per row and the formats refused, the labels laid out
// position by position (blanks first, counts, price text), the bar-code
// picture read back to its digits, the job loaded from a list's marked rows,
// and a whole sheet printed to PDF and read back with pdftotext, on both
// databases.
#include "PruebaBaseDatos.h"
#include "QorCodigoBarras.h"
#include "QorGestorEtiquetas.h"
#include "QorImpresoEtiquetas.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorServiciosImpresos.h"

#include <QFile>
#include <algorithm>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds an in-memory format from the widths each case varies. Paper height and label height are
// held at 297 and 35, so every case differs only in its widths.
TQorFormatoEtiqueta Formato(double papel, double izquierdo, double derecho, double etiqueta, double separacion)
{
    TQorFormatoEtiqueta f;
    f.AnchoPapel = papel;
    f.AltoPapel = 297;
    f.MargenIzquierdo = izquierdo;
    f.MargenDerecho = derecho;
    f.AnchoEtiqueta = etiqueta;
    f.AltoEtiqueta = 35;
    f.SeparacionVertical = separacion;
    return f;
}

// One row of the table below: the five widths in millimetres, the labels per row EtiquetasPorFila
// must give, and whether ComprobarFormatoEtiqueta must return a message.
struct CasoFormato {
    double papel, izquierdo, derecho, etiqueta, separacion;
    int porFila;
    bool rechazado;
};

class EtiquetasPorFilaPrueba : public ::testing::TestWithParam<CasoFormato> {};

// The name states the rule the cases check: the whole part of (paper − margins + gap) / (label +
// gap). Any non-empty message counts as a rejection, and the message is printed when the two
// disagree.
TEST_P(EtiquetasPorFilaPrueba, EnteroDeAnchoUtilMasSeparacionEntreEtiquetaMasSeparacion)
{
    const CasoFormato c = GetParam();
    const TQorFormatoEtiqueta f = Formato(c.papel, c.izquierdo, c.derecho, c.etiqueta, c.separacion);
    EXPECT_EQ(EtiquetasPorFila(f), c.porFila);
    EXPECT_EQ(!ComprobarFormatoEtiqueta(f).isEmpty(), c.rechazado) << ComprobarFormatoEtiqueta(f).toStdString();
}

// More cases traced: with no margins or gap, 20 mm labels give 210 / 20 = 10.5, so 10; the count
// is still reported but refused as over nine. 23 mm gives 210 / 23 = 9.1, nine, accepted. A 250 mm
// label gives 200 / 250 = 0.8, so 0. Zero label width, zero paper and 220 mm of margins also give
// 0 and are refused.
INSTANTIATE_TEST_SUITE_P(
    Formatos, EtiquetasPorFilaPrueba,
    ::testing::Values(CasoFormato{210, 5, 5, 64, 2.5, 3, false},   // (210 - 10 + 2.5) / 66.5 = 3.04
                      CasoFormato{210, 0, 0, 70, 0, 3, false},     // exactly three
                      CasoFormato{210, 5, 5, 0, 0, 0, true},       // no label width
                      CasoFormato{0, 0, 0, 64, 2.5, 0, true},      // no paper
                      CasoFormato{210, 110, 110, 64, 2.5, 0, true},// margins wider than the paper
                      CasoFormato{210, 5, 5, 250, 0, 0, true},     // a label wider than the paper
                      CasoFormato{210, 0, 0, 20, 0, 10, true},     // more than the template holds
                      CasoFormato{210, 0, 0, 23, 0, 9, false}));   // the most it holds

// Two messages are pinned. A zero-width label mentions that no label fits per row, and ten a row
// gives the full sentence with the count (10) and the limit (9), so any change of wording or limit
// breaks this test.
TEST(FormatoEtiqueta, LosRechazosDicenPorQue)
{
    EXPECT_TRUE(ComprobarFormatoEtiqueta(Formato(210, 5, 5, 0, 0)).contains(QStringLiteral("ninguna etiqueta por fila")));
    EXPECT_EQ(ComprobarFormatoEtiqueta(Formato(210, 0, 0, 20, 0)),
              QStringLiteral("El formato de etiqueta da 10 etiquetas por fila y la plantilla de etiquetas admite como máximo 9"));
}

// --- the bar-code picture read back -------------------------------------------------

const char *const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
// Indexed by the leading digit: row d lists the L or G symbol set used by each of the six left
// digits. LeerEAN13 compares the parities it finds with each row to recover the thirteenth digit,
// which is drawn with no symbol of its own.
const char *const kParidad[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                  "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// The modules of the picture's bars, read across the row at height 30.
QString Modulos(const QImage &imagen, int cuantos)
{
    QString bits;
    // Module i is sampled at x = i + 10. The picture must therefore draw one pixel per module,
    // with the first module at column 11 and the bars reaching row 30. Any gray below 128 counts
    // as a bar.
    for (int i = 1; i <= cuantos; ++i)
        bits += qGray(imagen.pixel(i + 10, 30)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

// Swaps each '1' and '0'; any other character becomes '1', which does not arise here because
// Modulos only emits those two.
QString Invertir(const QString &bits)
{
    QString r = bits;
    for (QChar &c : r)
        c = c == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    return r;
}

// An EAN-13 read from its 95 modules; empty when they are not one.
QString LeerEAN13(const QString &m)
{
    // Needs exactly 95 modules, with the 101 start guard at offset 0, the 01010 middle guard at 45
    // and the 101 end guard at 92. Anything else returns an empty string, so the caller's
    // comparison with the expected code fails.
    if (m.size() != 95 || m.left(3) != QLatin1String("101") || m.mid(45, 5) != QLatin1String("01010") ||
        m.right(3) != QLatin1String("101"))
        return QString();
    QString digitos, paridad;
    for (int i = 0; i < 12; ++i) {
        // Left digits start after the start guard at 3 + 7i (3 to 38); right digits start after
        // the middle guard at 50 + 7(i − 6) (50 to 85). For example, i = 6 reads modules 50 to 56.
        const QString simbolo = m.mid(i < 6 ? 3 + 7 * i : 50 + 7 * (i - 6), 7);
        int digito = -1;
        for (int d = 0; d < 10 && digito < 0; ++d) {
            const QString l = QLatin1String(kL[d]);
            // A G symbol is the L pattern inverted and then reversed. A right-hand symbol is the L
            // pattern inverted but not reversed, matched in the last branch.
            QString g = Invertir(l);
            std::reverse(g.begin(), g.end());
            // Left digits record whether they matched L or G, building the six-letter parity
            // string; right digits need only the digit.
            if (i < 6 && simbolo == l) {
                digito = d;
                paridad += QLatin1Char('L');
            } else if (i < 6 && simbolo == g) {
                digito = d;
                paridad += QLatin1Char('G');
            } else if (i >= 6 && simbolo == Invertir(l)) {
                digito = d;
            }
        }
        // A symbol that matches no digit in any set makes the whole read fail.
        if (digito < 0)
            return QString();
        digitos += QString::number(digito);
    }
    // The leading digit is the row of kParidad equal to the parity found. It is prepended to the
    // twelve decoded digits, giving thirteen; a parity with no matching row returns empty.
    for (int d = 0; d < 10; ++d)
        if (paridad == QLatin1String(kParidad[d]))
            return QString::number(d) + digitos;
    return QString();
}

// Weights digits 1 and 3 alternately counting from the right, the last digit weighing 1, and
// accepts a sum divisible by ten. For 1000000000016: 6·1 + 1·3 + 1·1 (the first digit is twelve
// places from the end) = 10, so true. An empty string sums to 0 and passes.
bool DigitoControlCorrecto(const QString &codigo)
{
    int suma = 0;
    for (int i = 0; i < codigo.size(); ++i)
        suma += codigo.at(i).digitValue() * ((codigo.size() - 1 - i) % 2 == 1 ? 3 : 1);
    return suma % 10 == 0;
}

// --- the job and its layout ----------------------------------------------------------

class Etiquetas : public ::testing::Test {
protected:
    // Every price string in these tests ends in " €", taken from this parameter and handed to
    // DistribuirEtiquetas.
    void SetUp() override { parametros.Simbolo_Moneda = QStringLiteral("€"); }

    // Appends one article to the job's own table with the given code, text, price string and label
    // count; error is set to false on every row.
    void Articulo(int id, const QString &codigo, const QString &descripcion, const QString &importe, int cantidad)
    {
        TQorMemTable *t = trabajo.TablaArticulos;
        t->Append();
        t->FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t->FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
        t->FieldByName(QStringLiteral("descripcion")).SetAsString(descripcion);
        t->FieldByName(QStringLiteral("importe")).SetAsString(importe);
        t->FieldByName(QStringLiteral("cantidad")).SetAsInteger(cantidad);
        t->FieldByName(QStringLiteral("error")).SetAsBoolean(false);
        t->Post();
    }
    // Moves the cursor of filas to the 1-based row and reads one cell as text. The cursor is left
    // on that row.
    QString Celda(int fila, const QString &columna)
    {
        filas.SetRecNo(fila);
        return filas.FieldByName(columna).AsString();
    }

    TQorParametros parametros;
    // The job keeps a pointer to parametros, so parametros must be declared, and therefore
    // constructed, before it.
    TQorGestorEtiquetas trabajo{nullptr, &parametros};
    TQorMemTable filas;
    // Gives the layout table 30 text columns and 10 picture columns. As the tests read them,
    // position p of a row uses dtcol p for the description, dtcol 10+p for the price, dtcol 20+p
    // for the code text and imagen p for the base64 bar-code picture.
    void DefinirFilas()
    {
        for (int i = 1; i <= 30; ++i)
            filas.AnyadirColumna(QStringLiteral("dtcol%1").arg(i), TQorTipoCampo::wvLongText);
        for (int i = 1; i <= 10; ++i)
            filas.AnyadirColumna(QStringLiteral("imagen%1").arg(i), TQorTipoCampo::wvLongText);
        filas.Open();
    }
};

// Two blanks plus four labels make six positions. At three a row, the blanks take positions 1 and
// 2, the first label takes position 3, and the other three labels fill row 2.
TEST_F(Etiquetas, DosEnBlancoYCuatroEtiquetasATresPorFilaSonDosFilas)
{
    DefinirFilas();
    Articulo(1, QStringLiteral("1000000000016"), QStringLiteral("Tornillo M6"), QStringLiteral("1.234,5"), 4);
    trabajo.INumero_De_Etiquetas_En_Blanco = 2;
    trabajo.ITipo_De_Codigo = TQorGestorEtiquetas::CodigoNumerico;
    ASSERT_TRUE(DistribuirEtiquetas(trabajo, 3, parametros.Simbolo_Moneda, filas));
    ASSERT_EQ(filas.RecordCount(), 2);
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol1")), QString());
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol2")), QString());
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol3")), QStringLiteral("Tornillo M6"));
    // The price was kept with two decimals when the row was posted.
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol13")), QStringLiteral("PVP: 1.234,50 €"));
    // Numeric codes put the article's code as text in the 20 + p column.
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol23")), QStringLiteral("1000000000016"));
    for (const char *c : {"dtcol1", "dtcol2", "dtcol3"})
        EXPECT_EQ(Celda(2, QLatin1String(c)), QStringLiteral("Tornillo M6")) << c;
    // A numeric code brings no picture.
    EXPECT_EQ(Celda(2, QStringLiteral("imagen1")), QString());
}

// Positions traced: Arandela, with 0 labels, leaves position 1 empty. Broca's two labels take 2
// and 3, and Clavo takes the first position of row 2. The rest of row 2 stays empty, so there are
// only two rows.
TEST_F(Etiquetas, UnArticuloSinEtiquetasOcupaUnaPosicionVaciaYSigueElSiguiente)
{
    DefinirFilas();
    Articulo(1, QStringLiteral("A"), QStringLiteral("Arandela"), QStringLiteral("0,10"), 0);
    Articulo(2, QStringLiteral("B"), QStringLiteral("Broca"), QStringLiteral("3,00"), 2);
    Articulo(3, QStringLiteral("C"), QStringLiteral("Clavo"), QStringLiteral("0,05"), 1);
    ASSERT_TRUE(DistribuirEtiquetas(trabajo, 3, parametros.Simbolo_Moneda, filas));
    ASSERT_EQ(filas.RecordCount(), 2);
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol1")), QString());
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol2")), QStringLiteral("Broca"));
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol3")), QStringLiteral("Broca"));
    EXPECT_EQ(Celda(2, QStringLiteral("dtcol1")), QStringLiteral("Clavo"));
    EXPECT_EQ(Celda(2, QStringLiteral("dtcol11")), QStringLiteral("PVP: 0,05 €"));
    EXPECT_EQ(Celda(2, QStringLiteral("dtcol2")), QString());
}

// GenerarCodigoEAN supplies a 13-digit code. The picture in imagen1 is decoded from base64,
// sampled module by module and read back, showing the bars carry exactly the article's code with a
// correct check digit.
TEST_F(Etiquetas, ElCodigoDeBarrasDeLaEtiquetaSeLeeComoSuCodigo)
{
    DefinirFilas();
    const QString ean = GenerarCodigoEAN(QStringLiteral("4711"), true);
    ASSERT_EQ(ean.size(), 13);
    Articulo(1, ean, QStringLiteral("Martillo"), QStringLiteral("9,95"), 1);
    // Sierra is the second label of row 1, so its cells are imagen2 and dtcol2.
    Articulo(2, QStringLiteral("SIN-EAN"), QStringLiteral("Sierra"), QStringLiteral("12,00"), 1);
    ASSERT_TRUE(DistribuirEtiquetas(trabajo, 3, parametros.Simbolo_Moneda, filas));
    QImage imagen;
    ASSERT_TRUE(imagen.loadFromData(QByteArray::fromBase64(Celda(1, QStringLiteral("imagen1")).toLatin1())));
    const QString leido = LeerEAN13(Modulos(imagen, 95));
    EXPECT_EQ(leido, ean);
    EXPECT_TRUE(DigitoControlCorrecto(leido));
    // A code that is no EAN gives no picture; its label is printed all the same.
    EXPECT_EQ(Celda(1, QStringLiteral("imagen2")), QString());
    EXPECT_EQ(Celda(1, QStringLiteral("dtcol2")), QStringLiteral("Sierra"));
}

// Loads from a list screen's dataset, given the names of its id, mark, code, description and price
// columns. Rows marked 1 become articles; the row marked 0 is skipped.
TEST_F(Etiquetas, SeCarganSoloLasFilasMarcadasYLaTablaQuedaComoEstaba)
{
    TQorMemTable lista;
    lista.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    lista.AnyadirColumna(QStringLiteral("seleccionar"), TQorTipoCampo::wvInteger);
    lista.AnyadirColumna(QStringLiteral("codigo"), TQorTipoCampo::wvString, 50);
    lista.AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 200);
    lista.AnyadirColumna(QStringLiteral("impneto"), TQorTipoCampo::wvString, 20);
    lista.Open();
    for (int i = 1; i <= 3; ++i) {
        lista.Append();
        lista.FieldByName(QStringLiteral("id")).SetAsInteger(i);
        lista.FieldByName(QStringLiteral("seleccionar")).SetAsInteger(i == 2 ? 0 : 1);
        lista.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("C%1").arg(i));
        lista.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo %1").arg(i));
        lista.FieldByName(QStringLiteral("impneto")).SetAsString(QStringLiteral("1%1,5").arg(i));
        lista.Post();
    }
    // The cursor is left on row 2 before loading, so the test can show the load puts it back.
    lista.SetRecNo(2);
    const auto cargar = [&] {
        return trabajo.CargarListaArticulosDesdeDataSet(&lista, QStringLiteral("id"), QStringLiteral("seleccionar"),
                                                        QStringLiteral("codigo"), QStringLiteral("descripcion"),
                                                        QStringLiteral("impneto"), QString());
    };
    ASSERT_TRUE(cargar());
    TQorMemTable *t = trabajo.TablaArticulos;
    // Expected: two articles in list order, the price normalised from "11,5" to two decimals, and
    // one label each. The list itself stays untouched: three rows, no filter left on, and the
    // cursor back on row 2.
    ASSERT_EQ(t->RecordCount(), 2);
    t->First();
    EXPECT_EQ(t->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("C1"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("11,50"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("cantidad")).AsInteger(), 1);
    t->Last();
    EXPECT_EQ(t->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("C3"));
    EXPECT_EQ(lista.RecordCount(), 3);
    EXPECT_FALSE(lista.Filtered());
    EXPECT_EQ(lista.RecNo(), 2);

    // Nothing marked: no job, and the warning says why.
    for (lista.First(); !lista.Eof(); lista.Next()) {
        lista.Edit();
        lista.FieldByName(QStringLiteral("seleccionar")).SetAsInteger(0);
        lista.Post();
    }
    EXPECT_FALSE(cargar());
    EXPECT_EQ(trabajo.SAvisos, QStringList{QStringLiteral("No ha seleccionado ningún artículo")});
    EXPECT_TRUE(trabajo.TablaArticulos->IsEmpty());
}

// --- the whole sheet through the engine --------------------------------------------------

class HojaEtiquetas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // Stops early when the base fixture skipped or failed, so nothing below runs without a
        // connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("formato_etiquetas"), QStringLiteral("articulos")});
        parametros.Conexion = Conexion();
        parametros.Simbolo_Moneda = QStringLiteral("€");
        // The trailing slash matters: file names are appended to Rutas.Listados directly.
        parametros.Rutas.Listados = Carpeta() + QStringLiteral("/");
        // QFile::copy refuses to overwrite an existing file, so a copy left from an earlier run is
        // removed first.
        QFile::remove(parametros.Rutas.Listados + QStringLiteral("etiquetas.xml"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/etiquetas.xml"),
                                parametros.Rutas.Listados + QStringLiteral("etiquetas.xml")));
        // Resets the print services and registers them again, so each test starts from the same
        // services.
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarServiciosImpresos();
    }

    // Inserts a 210 × 297 format with 5 mm side margins; only the label width and the gap between
    // rows vary. As the tests read it, separacion_vertical (2.5) is the gap beside labels and
    // separacion_horizontal is the gap added under each row. The returned value is used as the
    // format's reference.
    int FormatoEnBD(double anchoEtiqueta, double separacionFilas)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("A4 3x8"));
        for (const auto &[c, v] : {std::pair{"ancho_papel", 210.0}, std::pair{"alto_papel", 297.0},
                                   std::pair{"margen_superior_papel", 10.0}, std::pair{"margen_inferior_papel", 10.0},
                                   std::pair{"margen_izquierdo_papel", 5.0}, std::pair{"margen_derecho_papel", 5.0},
                                   std::pair{"ancho_etiqueta", anchoEtiqueta}, std::pair{"alto_etiqueta", 33.9},
                                   std::pair{"separacion_vertical_entre_etiquetas", 2.5},
                                   std::pair{"separacion_horizontal_entre_etiquetas", separacionFilas}})
            q.Campos.AddFloat(QLatin1String(c), v);
        return q.EjecutaInsert(QStringLiteral("formato_etiquetas"));
    }

    void Articulo(const QString &codigo, const QString &descripcion, const QString &importe, int cantidad)
    {
        TQorMemTable *t = trabajo.TablaArticulos;
        t->Append();
        // Ids follow the table's row count, so articles get distinct ids without the tests naming
        // them.
        t->FieldByName(QStringLiteral("id")).SetAsInteger(t->RecordCount() + 1);
        t->FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
        t->FieldByName(QStringLiteral("descripcion")).SetAsString(descripcion);
        t->FieldByName(QStringLiteral("importe")).SetAsString(importe);
        t->FieldByName(QStringLiteral("cantidad")).SetAsInteger(cantidad);
        t->FieldByName(QStringLiteral("error")).SetAsBoolean(false);
        t->Post();
    }

    // Runs the whole engine as the label print with the save action, writing into the fixture's
    // folder. It returns the engine's result and leaves Errores and Mensajes on motor for the
    // caller.
    bool Imprimir(TQorImpresos &motor)
    {
        motor.TTipoImpreso = TQorTipoImpreso::wvTI_Etiquetas;
        motor.SRutaDestinoFicheros = Carpeta();
        motor.AsociarObjeto(&trabajo);
        return motor.Ejecutar(TQorAccionImpreso::wvAI_Guardar);
    }

    // The text of the sheet written by Imprimir, as pdftotext lays it out.
    QString TextoDelPDF() const
    {
        // Runs pdftotext with "-" as output, so the text arrives on standard output. A run longer
        // than 30 s fails the test, but whatever text was read is still returned.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), Carpeta() + QStringLiteral("/ETIQUETAS.PDF"), QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    TQorParametros parametros;
    TQorGestorEtiquetas trabajo{nullptr, &parametros};
};

TEST_P(HojaEtiquetas, LaHojaEnPDFLlevaDescripcionesYPreciosEnSuSitio)
{
    // 64 mm labels with a 4 mm gap between rows; 202.5 / 66.5 gives three a row. Two articles of
    // two labels each make four positions, so two rows.
    trabajo.IRef_Formato_Etiqueta = FormatoEnBD(64, 4);
    trabajo.ITipo_De_Codigo = TQorGestorEtiquetas::CodigoDeBarras;
    Articulo(GenerarCodigoEAN(QStringLiteral("15"), true), QStringLiteral("Tuerca hexagonal"), QStringLiteral("0,35"), 2);
    Articulo(GenerarCodigoEAN(QStringLiteral("16"), false), QStringLiteral("Llave inglesa"), QStringLiteral("14,9"), 2);
    TQorImpresos motor(nullptr, &parametros);
    ASSERT_TRUE(Imprimir(motor)) << motor.Errores.join(QLatin1Char('\n')).toStdString()
                                 << motor.Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(motor.SNombreFichero, QStringLiteral("ETIQUETAS.PDF"));
    // Three a row, the row as high as a label plus the gap between rows.
    TQorInforme &informe = motor.DMImpresos->frxImpreso;
    // Layout checks: a band 37.9 mm high, the third box shown and the fourth hidden, and the
    // second position starting 64 + 2.5 mm in. The picture sits right under the description and
    // price, and the code text is hidden because bar codes are chosen.
    EXPECT_DOUBLE_EQ(informe.BuscarBanda(QStringLiteral("BDatosListado"))->Alto, 33.9 + 4);
    EXPECT_TRUE(informe.BuscarObjeto(QStringLiteral("DTCol3"))->Visible);
    EXPECT_FALSE(informe.BuscarObjeto(QStringLiteral("DTCol4"))->Visible);
    EXPECT_DOUBLE_EQ(informe.BuscarObjeto(QStringLiteral("DTCol2"))->Izquierda, 66.5);
    EXPECT_DOUBLE_EQ(informe.BuscarObjeto(QStringLiteral("imagen2"))->Arriba,
                     informe.BuscarObjeto(QStringLiteral("DTCol2"))->Alto + informe.BuscarObjeto(QStringLiteral("DTCol12"))->Alto);
    EXPECT_FALSE(informe.BuscarObjeto(QStringLiteral("DTCol21"))->Visible);
    EXPECT_EQ(motor.DMImpresos->tbListadoBase->RecordCount(), 2);

    const QString texto = TextoDelPDF();
    // Each text occurs twice, once per label; the price "14,9" appears as "14,90".
    EXPECT_EQ(texto.count(QStringLiteral("Tuerca hexagonal")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Llave inglesa")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("PVP: 0,35 €")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("PVP: 14,90 €")), 2) << texto.toStdString();
}

// With bar codes chosen, a code that draws none (a typed reference) is printed
// as text in the code's place, and the notice names only those articles.
TEST_P(HojaEtiquetas, ElCodigoQueNoEsEANSeImprimeEnTextoYSeAvisa)
{
    // Positions: the EAN-8 takes 1, CAF01 takes 2 and 3, and the EAN-13 opens row 2. So CAF01's
    // first label uses imagen2 and DTCol22 of row 1.
    trabajo.IRef_Formato_Etiqueta = FormatoEnBD(64, 4);
    trabajo.ITipo_De_Codigo = TQorGestorEtiquetas::CodigoDeBarras;
    const QString ean8 = GenerarCodigoEAN(QStringLiteral("16"), false);
    const QString ean13 = GenerarCodigoEAN(QStringLiteral("15"), true);
    ASSERT_EQ(ean8.size(), 8);
    ASSERT_EQ(ean13.size(), 13);
    Articulo(ean8, QStringLiteral("Llave inglesa"), QStringLiteral("14,9"), 1);
    Articulo(QStringLiteral("CAF01"), QStringLiteral("Café molido"), QStringLiteral("4,5"), 2);
    Articulo(ean13, QStringLiteral("Tuerca hexagonal"), QStringLiteral("0,35"), 1);
    TQorImpresos motor(nullptr, &parametros);
    ASSERT_TRUE(Imprimir(motor)) << motor.Errores.join(QLatin1Char('\n')).toStdString()
                                 << motor.Mensajes.join(QLatin1Char('\n')).toStdString();
    TQorMemTable &filas = *motor.DMImpresos->tbListadoBase;
    ASSERT_EQ(filas.RecordCount(), 2);
    filas.SetRecNo(1);
    EXPECT_FALSE(filas.FieldByName(QStringLiteral("imagen1")).AsString().isEmpty());   // EAN-8
    EXPECT_EQ(filas.FieldByName(QStringLiteral("imagen2")).AsString(), QString());     // CAF01
    filas.SetRecNo(2);
    EXPECT_FALSE(filas.FieldByName(QStringLiteral("imagen1")).AsString().isEmpty());   // EAN-13
    TQorInforme &informe = motor.DMImpresos->frxImpreso;
    EXPECT_TRUE(informe.BuscarObjeto(QStringLiteral("DTCol22"))->Visible);
    // The code text box takes the picture's place, at the same top.
    EXPECT_DOUBLE_EQ(informe.BuscarObjeto(QStringLiteral("DTCol22"))->Arriba,
                     informe.BuscarObjeto(QStringLiteral("imagen2"))->Arriba);

    const QString texto = TextoDelPDF();
    EXPECT_EQ(texto.count(QStringLiteral("CAF01")), 2) << texto.toStdString();
    EXPECT_FALSE(texto.contains(ean8)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(ean13)) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Café molido")), 2) << texto.toStdString();
    EXPECT_EQ(AvisoEtiquetasSinCodigoDeBarras(trabajo),
              QStringLiteral("Estos artículos no tienen un código EAN válido y su etiqueta lleva el código en texto: "
                             "CAF01 (Café molido)"));

    // The same sheet with valid codes only: no notice, no code text.
    trabajo.TablaArticulos->SetRecNo(2);
    trabajo.TablaArticulos->Delete();
    TQorImpresos otro(nullptr, &parametros);
    ASSERT_TRUE(Imprimir(otro));
    EXPECT_EQ(AvisoEtiquetasSinCodigoDeBarras(trabajo), QString());
    EXPECT_FALSE(otro.DMImpresos->frxImpreso.BuscarObjeto(QStringLiteral("DTCol21"))->Visible);
}

TEST_P(HojaEtiquetas, SinDescripcionElPrecioVaArribaYElCodigoDebajo)
{
    // No row gap, no description and numeric codes: the price moves to the top, the code text goes
    // right below it, and no picture box is shown.
    trabajo.IRef_Formato_Etiqueta = FormatoEnBD(64, 0);
    trabajo.BImprimir_Descripcion = false;
    trabajo.ITipo_De_Codigo = TQorGestorEtiquetas::CodigoNumerico;
    Articulo(QStringLiteral("REF-1"), QStringLiteral("Cinta"), QStringLiteral("2,00"), 1);
    TQorImpresos motor(nullptr, &parametros);
    ASSERT_TRUE(Imprimir(motor));
    TQorInforme &informe = motor.DMImpresos->frxImpreso;
    EXPECT_FALSE(informe.BuscarObjeto(QStringLiteral("DTCol1"))->Visible);
    EXPECT_DOUBLE_EQ(informe.BuscarObjeto(QStringLiteral("DTCol11"))->Arriba, 0);
    EXPECT_DOUBLE_EQ(informe.BuscarObjeto(QStringLiteral("DTCol21"))->Arriba, informe.BuscarObjeto(QStringLiteral("DTCol11"))->Alto);
    EXPECT_FALSE(informe.BuscarObjeto(QStringLiteral("imagen1"))->Visible);
}

TEST_P(HojaEtiquetas, LosFormatosQueNoSePuedenImprimirSeRechazanConUnMensaje)
{
    Articulo(QStringLiteral("X"), QStringLiteral("Cola"), QStringLiteral("1,00"), 1);
    struct Caso {
        int formato;
        QString mensaje;
    };
    // Formats stored for the cases. The messages expected for zero width and for ten a row are
    // built with ComprobarFormatoEtiqueta on the same measures, so they follow its wording; -1 and
    // 999 give the fixed messages listed.
    const int sinAncho = FormatoEnBD(0, 0);
    const int estrecho = FormatoEnBD(19, 0);   // (210 - 10 + 2.5) / 21.5 = 9.4: nine fit
    const int demasiadas = FormatoEnBD(16, 0); // (210 - 10 + 2.5) / 18.5 = 10.9: ten do not
    for (const Caso &c : {Caso{-1, QStringLiteral("Debe de seleccionar un formato de etiqueta")},
                          Caso{999, QStringLiteral("No se ha encontrado el formato de la etiqueta con id: 999")},
                          Caso{sinAncho, ComprobarFormatoEtiqueta(Formato(210, 5, 5, 0, 2.5))},
                          Caso{demasiadas, ComprobarFormatoEtiqueta(Formato(210, 5, 5, 16, 2.5))}}) {
        // Each failure leaves exactly one message and writes no PDF. A new engine per case keeps
        // messages from piling up across cases.
        trabajo.IRef_Formato_Etiqueta = c.formato;
        TQorImpresos motor(nullptr, &parametros);
        EXPECT_FALSE(Imprimir(motor));
        EXPECT_EQ(motor.Mensajes, QStringList{c.mensaje}) << c.formato;
        EXPECT_FALSE(QFile::exists(Carpeta() + QStringLiteral("/ETIQUETAS.PDF")));
    }
    // Nine a row is the limit, and it is accepted.
    trabajo.IRef_Formato_Etiqueta = estrecho;
    TQorImpresos motor(nullptr, &parametros);
    EXPECT_TRUE(Imprimir(motor)) << motor.Mensajes.join(QLatin1Char('\n')).toStdString();
}

// Instantiates every HojaEtiquetas test once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(HojaEtiquetas);

} // namespace
