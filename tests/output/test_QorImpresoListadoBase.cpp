// A list printed through the adaptive list template: orientation, column
// widths and positions, the footer band, the left-out columns, the rows and
// the messages; and the list screens' print service on the engine.
#include "QorDatosImpreso.h"
#include "QorImpresoListadoBase.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorServiciosImpresos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Builds a column the way a list screen hands it over: the same name as field and alias, a UTF-8
// title, printed, with its number, width in mm, fixed flag and alignment. Every column is a string
// column.
TQorCampo Columna(int numero, const char *alias, const char *titulo, double ancho, bool fijo = false,
                  TQorAlineado alineado = TQorAlineado::wvAutoAli)
{
    TQorCampo c;
    c.SCampo = c.SAlias = QLatin1String(alias);
    c.SDescCol = QString::fromUtf8(titulo);
    c.BImprimir = true;
    c.IColumna = numero;
    c.IAnchoCol = ancho;
    c.BAnchoFijo = fijo;
    c.TAlineado = alineado;
    c.TTipoCampo = TQorTipoCampo::wvString;
    return c;
}

// Builds a footer cell: IColumna is the cell number and SValor the text already formatted. As the
// footer test shows, only wvFloat gets the currency appended.
TQorCampoTotal Total(int numero, const char *titulo, const char *valor, TQorTipoCampo tipo)
{
    TQorCampoTotal t;
    t.BImprimir = true;
    t.IColumna = numero;
    t.SDescCol = QString::fromUtf8(titulo);
    t.SValor = QLatin1String(valor);
    t.TTipoCampo = tipo;
    return t;
}

class ImpresoListado : public ::testing::Test {
protected:
    // Each test gets its own temporary folder holding a copy of listado_base.xml, so a test that
    // rewrites the template affects only itself. The engine is preset to the base list type and
    // the save action.
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        parametros.Rutas.Listados = carpeta.path() + QStringLiteral("/");
        parametros.Simbolo_Moneda = QStringLiteral("€");
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/listado_base.xml"),
                                parametros.Rutas.Listados + QStringLiteral("listado_base.xml")));
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarServiciosImpresos();
        motor = std::make_unique<TQorImpresos>(nullptr, &parametros);
        motor->TTipoImpreso = TQorTipoImpreso::wvTI_Base;
        motor->TAccion = TQorAccionImpreso::wvAI_Guardar;
        filas.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
        filas.AnyadirColumna(QStringLiteral("nombre"), TQorTipoCampo::wvString, 100);
        filas.AnyadirColumna(QStringLiteral("nif"), TQorTipoCampo::wvString, 20);
        filas.AnyadirColumna(QStringLiteral("poblacion"), TQorTipoCampo::wvString, 100);
        filas.Open();
        for (const auto &[nombre, nif, poblacion] : {std::tuple{"Talleres Martínez S.L.", "B98765432", "Torrent"},
                                                      std::tuple{"Ana Beltrán Soler", "20444555K", "Gandia"},
                                                      std::tuple{"Hermanos Puig C.B.", "E46111222", "Alzira"}}) {
            filas.Append();
            // Ids come from the row count. These three rows are the data most tests print.
            filas.FieldByName(QStringLiteral("id")).SetAsInteger(filas.RecordCount() + 1);
            filas.FieldByName(QStringLiteral("nombre")).SetAsString(QString::fromUtf8(nombre));
            filas.FieldByName(QStringLiteral("nif")).SetAsString(QLatin1String(nif));
            filas.FieldByName(QStringLiteral("poblacion")).SetAsString(QLatin1String(poblacion));
            filas.Post();
        }
    }
    void TearDown() override
    {
        // The engine is destroyed before the services are reset. The reset also drops any service
        // a test replaced, such as the preview lambda that captures a local by reference.
        motor.reset();
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarImpresoListado({});
    }

    // The list's columns as a list screen hands them over.
    void Columnas(std::vector<TQorCampo> columnas)
    {
        // Columns are moved into the member campos, and the list holds pointers into it, so they
        // stay valid for the fixture's life. Nothing may be appended to campos after this, because
        // growing the vector would move its elements.
        campos = std::move(columnas);
        TLista lista;
        for (TQorCampo &c : campos)
            lista << &c;
        motor->DatosImpreso->Cargar_Columnas(lista);
    }

    TQorInforme &Informe() { return motor->DMImpresos->frxImpreso; }
    TQorTextoInforme *Texto(const QString &nombre) { return Informe().BuscarTexto(nombre); }

    QTemporaryDir carpeta;
    TQorParametros parametros;
    std::unique_ptr<TQorImpresos> motor;
    TQorMemTable filas;
    std::vector<TQorCampo> campos;
};

// Column 4 is not printed, so three remain, sorted by number whatever the order given and numbered
// from 1. The first uses the field nombre, the second the title box TCab2 and the third the data
// box DTCol3.
TEST_F(ImpresoListado, LasColumnasSeOrdenanPorNumeroYSoloLasQueSeImprimen)
{
    std::vector<TQorCampo> c{Columna(3, "poblacion", "Población", 30), Columna(1, "nombre", "Nombre", 50),
                             Columna(2, "nif", "NIF", 20), Columna(4, "id", "Id", 10)};
    c[3].BImprimir = false;
    Columnas(c);
    const auto &columnas = motor->DatosImpreso->Columnas;
    ASSERT_EQ(columnas.size(), 3);
    EXPECT_EQ(columnas[0].STexto, QStringLiteral("nombre"));
    EXPECT_EQ(columnas[1].SCampo_Titulo, QStringLiteral("TCab2"));
    EXPECT_EQ(columnas[2].SCampo_Texto, QStringLiteral("DTCol3"));
    EXPECT_EQ(columnas[2].STitulo, QStringLiteral("Población"));
}

TEST_F(ImpresoListado, MasDeSieteColumnasVanApaisadas)
{
    // With automatic orientation, seven columns stay portrait and eight go landscape. An explicit
    // orientation wins either way, even for nine columns in portrait. Print widths are the page
    // widths less 20 mm; the same engine is reused, each pass reloading the columns.
    for (const auto &[n, orientacion, apaisada] :
         {std::tuple{7, TQorOrientacionImpreso::wvORI_Auto, false}, std::tuple{8, TQorOrientacionImpreso::wvORI_Auto, true},
          std::tuple{3, TQorOrientacionImpreso::wvORI_wvApaisado, true},
          std::tuple{9, TQorOrientacionImpreso::wvORI_wvVertical, false}}) {
        SCOPED_TRACE(n);
        std::vector<TQorCampo> c;
        for (int i = 1; i <= n; ++i)
            c.push_back(Columna(i, "nombre", "Nombre", 15));
        Columnas(c);
        motor->DatosImpreso->TOrientacion = orientacion;
        motor->AsociarObjeto(&filas);
        ASSERT_TRUE(PrepararImpresoListado(*motor)) << motor->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Informe().Pagina.Orientacion() == TQorOrientacionPagina::Apaisada, apaisada);
        EXPECT_DOUBLE_EQ(motor->DatosImpreso->DAncho_Pagina, apaisada ? 297 : 210);
        EXPECT_DOUBLE_EQ(motor->DatosImpreso->DAncho_Impresion, apaisada ? 277 : 190);
    }
}

// Columns are 3 mm apart. 50 + 50 + 30 plus two gaps is 136, and the 54 left over goes 18 to each
// column: 68, 68 and 48. They start at 0, 68 + 3 = 71 and 71 + 68 + 3 = 142.
TEST_F(ImpresoListado, LosAnchosSeRepartenElSobranteEntreLasColumnasNoFijas)
{
    TQorDatosImpreso d;
    d.DAncho_Impresion = 190;
    auto columna = [](double ancho, bool fijo) {
        TQorDatosCampoImpreso c;
        c.DAncho_Original = ancho;
        c.BAncho_Fijo = fijo;
        return c;
    };
    d.Columnas = {columna(50, false), columna(50, false), columna(30, false)};
    d.Ajustar_Columnas();
    const double anchos[] = {68, 68, 48}, izquierdas[] = {0, 71, 142};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(d.Columnas[i].DAncho, anchos[i]);
        EXPECT_DOUBLE_EQ(d.Columnas[i].DMargen_Izquierda, izquierdas[i]);
    }
    // A fixed column keeps its width; the others take all the rest, even
    // when that makes them narrower.
    d.Columnas = {columna(50, true), columna(100, false), columna(60, false)};
    // 50 + 100 + 60 + 6 = 216 is 26 mm too wide. The two free columns lose 13 each, giving 87 and
    // 47, and the last starts at 50 + 3 + 87 + 3 = 143.
    d.Ajustar_Columnas();
    EXPECT_DOUBLE_EQ(d.Columnas[0].DAncho, 50);
    EXPECT_DOUBLE_EQ(d.Columnas[1].DAncho, 87);
    EXPECT_DOUBLE_EQ(d.Columnas[2].DAncho, 47);
    EXPECT_DOUBLE_EQ(d.Columnas[2].DMargen_Izquierda, 143);
    // Every column fixed: nothing is added.
    d.Columnas = {columna(20, true), columna(30, true)};
    // With every column fixed, widths stay as given and the second column starts at 20 + 3.
    d.Ajustar_Columnas();
    EXPECT_DOUBLE_EQ(d.Columnas[1].DAncho, 30);
    EXPECT_DOUBLE_EQ(d.Columnas[1].DMargen_Izquierda, 23);
}

// The widths are those of the previous test, so DTCol2 starts at 71 and TCab3 is 48 wide. filas is
// left on row 2 to show that preparing puts the cursor back.
TEST_F(ImpresoListado, LasColumnasSeColocanEnLaPlantillaYLasFilasEnSusColumnasDeDatos)
{
    Columnas({Columna(1, "nombre", "Nombre", 50), Columna(2, "nif", "NIF", 50, false, TQorAlineado::wvCentro),
              Columna(3, "poblacion", "Población", 30, false, TQorAlineado::wvDerecha)});
    motor->DatosImpreso->STitulo = QStringLiteral("Listado de clientes");
    motor->AsociarObjeto(&filas);
    filas.SetRecNo(2);
    motor->DatosImpreso->Cargar_Pie({Total(1, "Registros", "3", TQorTipoCampo::wvInteger)});
    ASSERT_TRUE(PrepararImpresoListado(*motor));
    EXPECT_EQ(filas.RecNo(), 2);

    EXPECT_EQ(Texto(QStringLiteral("titulo"))->Texto, QStringLiteral("Listado de clientes"));
    EXPECT_DOUBLE_EQ(Texto(QStringLiteral("titulo"))->Ancho, 190);
    EXPECT_DOUBLE_EQ(Texto(QStringLiteral("DTCol2"))->Izquierda, 71);
    EXPECT_DOUBLE_EQ(Texto(QStringLiteral("TCab3"))->Ancho, 48);
    EXPECT_EQ(Texto(QStringLiteral("TCab3"))->Texto, QStringLiteral("Población"));
    // wvCentro and wvDerecha map to the template's centre and right alignment. Boxes numbered
    // beyond the columns in use, both data and title, are hidden.
    EXPECT_EQ(Texto(QStringLiteral("DTCol2"))->Alineacion, TQorAlineacionHorizontal::Centro);
    EXPECT_EQ(Texto(QStringLiteral("DTCol3"))->Alineacion, TQorAlineacionHorizontal::Derecha);
    EXPECT_TRUE(Texto(QStringLiteral("DTCol3"))->Visible);
    EXPECT_FALSE(Texto(QStringLiteral("DTCol4"))->Visible);
    EXPECT_FALSE(Texto(QStringLiteral("TCab16"))->Visible);
    // No header cells or free texts: those bands take no room.
    EXPECT_DOUBLE_EQ(Informe().BuscarBanda(QStringLiteral("BCabeceraInforme"))->Alto, 0);
    EXPECT_FALSE(Informe().BuscarBanda(QStringLiteral("BTextoLibreCabecera"))->Visible);
    EXPECT_FALSE(Informe().BuscarBanda(QStringLiteral("BTextoLibrePie"))->Visible);
    // The footer height, scaled by 3.7795275, is compared with 167, the height the next test gives
    // for footers using cells 1 to 8.
    EXPECT_NEAR(Informe().BuscarBanda(QStringLiteral("BPieInforme"))->Alto * 3.7795275, 167, 1e-6);

    // The rows are copied into tbListadoBase, with one dtcolN per printed column in column order.
    TQorMemTable *t = motor->DMImpresos->tbListadoBase;
    ASSERT_EQ(t->RecordCount(), 3);
    t->Last();
    EXPECT_EQ(t->FieldByName(QStringLiteral("dtcol1")).AsString(), QStringLiteral("Hermanos Puig C.B."));
    EXPECT_EQ(t->FieldByName(QStringLiteral("dtcol3")).AsString(), QStringLiteral("Alzira"));
    // The file name is the title with spaces turned into underscores, plus .PDF.
    EXPECT_EQ(motor->SNombreFichero, QStringLiteral("Listado_de_clientes.PDF"));

    // The whole job, to a file: titles and rows in the PDF.
    motor->SRutaDestinoFicheros = carpeta.path();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), carpeta.filePath(QStringLiteral("Listado_de_clientes.PDF")), QStringLiteral("-")});
    // The wait's result is not checked; an empty text makes the contains checks fail instead.
    pdftotext.waitForFinished(30000);
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char *esperado : {"Listado de clientes", "Población", "Ana Beltrán Soler", "20444555K", "Alzira"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The page as a picture, for a person to look at.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"),
                       carpeta.filePath(QStringLiteral("Listado_de_clientes.PDF")),
                       QStringLiteral(CORVENA_CARPETA_ARTEFACTOS "/listado_base")});
}

TEST_F(ImpresoListado, ElPieMideSegunSusCeldasYSoloLosImportesLlevanMoneda)
{
    // Heights per set of footer cell numbers: none gives 0, cells 1 to 8 give 167, and 1 with 10
    // still gives 167. Cell 9 alone, or 2 with 16, gives 300.
    const struct {
        std::vector<int> celdas;
        double alto;
    } casos[] = {{{}, 0}, {{1, 2, 3, 4, 5, 6, 7, 8}, 167}, {{1, 10}, 167}, {{9}, 300}, {{2, 16}, 300}};
    for (const auto &caso : casos) {
        TQorDatosImpreso d;
        for (int n : caso.celdas) {
            TQorDatosCampoImpreso c;
            c.INumero = n;
            d.Datos_Pie << c;
        }
        EXPECT_DOUBLE_EQ(AltoPieListado(d), caso.alto);
    }

    Columnas({Columna(1, "nombre", "Nombre", 50)});
    // The float total gets " €" appended and the integer count does not. Cell 9 brings the footer
    // to 300, and unused cells such as 2 are hidden.
    motor->DatosImpreso->Cargar_Pie({Total(1, "Registros", "3", TQorTipoCampo::wvInteger),
                                     Total(9, "Importe", "1.234,50", TQorTipoCampo::wvFloat)});
    motor->AsociarObjeto(&filas);
    ASSERT_TRUE(PrepararImpresoListado(*motor));
    EXPECT_NEAR(Informe().BuscarBanda(QStringLiteral("BPieInforme"))->Alto * 3.7795275, 300, 1e-6);
    EXPECT_EQ(Texto(QStringLiteral("CabPie1"))->Texto, QStringLiteral("Registros"));
    EXPECT_EQ(Texto(QStringLiteral("DatoPie1"))->Texto, QStringLiteral("3"));
    EXPECT_EQ(Texto(QStringLiteral("DatoPie9"))->Texto, QStringLiteral("1.234,50 €"));
    EXPECT_TRUE(Texto(QStringLiteral("DatoPie9"))->Visible);
    EXPECT_FALSE(Texto(QStringLiteral("DatoPie2"))->Visible);
}

TEST_F(ImpresoListado, LaColumna18SeQuedaComoEnLaPlantillaYLasQueNoCabenSeNombran)
{
    // A template with room for column 18, set up its own way.
    QFile plantilla(parametros.Rutas.Listados + QStringLiteral("listado_base.xml"));
    // ReadWrite, so the template can be read, edited and written back in place.
    ASSERT_TRUE(plantilla.open(QIODevice::ReadWrite));
    QString xml = QString::fromUtf8(plantilla.readAll());
    // Adds a visible title box TCab18 just before the column-title line, and a hidden data box
    // DTCol18 at the end of the band before BPieInforme. Both replacements need those exact
    // strings in the template; otherwise nothing is added and the later checks fail.
    xml.replace(QStringLiteral("<linea nombre=\"LineaTitulosColumnas\""),
                QStringLiteral("<texto nombre=\"TCab18\" x=\"100\" y=\"0\" ancho=\"9\" alto=\"5\">Fija</texto>"
                               "<linea nombre=\"LineaTitulosColumnas\""));
    xml.replace(QStringLiteral("</banda>\n  <banda nombre=\"BPieInforme\""),
                QStringLiteral("<texto nombre=\"DTCol18\" x=\"100\" y=\"0\" ancho=\"9\" alto=\"5\" visible=\"no\">X</texto>"
                               "</banda>\n  <banda nombre=\"BPieInforme\""));
    // After readAll the position is at the end. Emptying the file first makes the write replace
    // the content instead of adding to it.
    plantilla.resize(0);
    plantilla.write(xml.toUtf8());
    plantilla.close();

    // In this template, columns 1 and 18 have boxes, while 17 and 25 do not.
    Columnas({Columna(1, "nombre", "Nombre", 40), Columna(18, "nif", "NIF", 20), Columna(17, "poblacion", "Población", 20),
              Columna(25, "id", "Código", 10)});
    motor->AsociarObjeto(&filas);
    ASSERT_TRUE(PrepararImpresoListado(*motor)) << motor->Errores.join(QLatin1Char('\n')).toStdString();
    TQorTextoInforme *dato18 = Texto(QStringLiteral("DTCol18"));
    ASSERT_NE(dato18, nullptr);
    EXPECT_FALSE(dato18->Visible);
    EXPECT_DOUBLE_EQ(dato18->Izquierda, 100);
    EXPECT_EQ(Texto(QStringLiteral("TCab18"))->Texto, QStringLiteral("Fija"));
    // Columns 17 and 25 have no boxes: the rest fills the width and the
    // print says which were left out.
    ASSERT_EQ(motor->DatosImpreso->Columnas.size(), 2);
    // Both kept columns are free: 190 − 3 (gap) − (40 + 20) = 127 is shared, 63.5 each, so column
    // 1 ends 103.5 wide. Column 18's boxes keep the template's place and visibility all the same.
    EXPECT_DOUBLE_EQ(Texto(QStringLiteral("DTCol1"))->Ancho, 40 + (190 - 3 - 60) / 2.0);
    const QString aviso = QStringLiteral("No caben en el listado las columnas: Población, Código");
    EXPECT_EQ(motor->Mensajes, QStringList{aviso});
    EXPECT_TRUE(Informe().BuscarBanda(QStringLiteral("BTextoLibreCabecera"))->Visible);
    EXPECT_EQ(Texto(QStringLiteral("MOTextoLibreCabecera"))->Texto, aviso);
    // Its data still reaches its own data column.
    TQorMemTable *t = motor->DMImpresos->tbListadoBase;
    t->First();
    // The first row's nif.
    EXPECT_EQ(t->FieldByName(QStringLiteral("dtcol18")).AsString(), QStringLiteral("B98765432"));
}

TEST_F(ImpresoListado, TextosLibresSoloConContenidoYLosMensajesDeLaParte)
{
    Columnas({Columna(1, "nombre", "Nombre", 50)});
    // A whitespace-only line and an empty one count as no text, so the header band stays hidden.
    motor->DatosImpreso->Texto_Libre_Cabecera = QStringList{QStringLiteral("   "), QString()};
    motor->DatosImpreso->Texto_Libre_Pie = QStringList{QStringLiteral("Clientes de la zona sur")};
    motor->AsociarObjeto(&filas);
    ASSERT_TRUE(PrepararImpresoListado(*motor));
    EXPECT_FALSE(Informe().BuscarBanda(QStringLiteral("BTextoLibreCabecera"))->Visible);
    EXPECT_TRUE(Informe().BuscarBanda(QStringLiteral("BTextoLibrePie"))->Visible);
    EXPECT_EQ(Texto(QStringLiteral("MOTextoLibrePie"))->Texto, QStringLiteral("Clientes de la zona sur"));

    // The two ways the associated object can be wrong: none at all, or a QObject that is not a
    // dataset, here the engine's own DatosImpreso. Errores is cleared each time, so exactly one
    // message is expected.
    const struct {
        QObject *objeto;
        const char *error;
    } casos[] = {{nullptr, "No se ha cargado ningun objeto de impreso"},
                 {motor->DatosImpreso, "El objeto de impreso cargado no es un DataSet"}};
    for (const auto &caso : casos) {
        motor->Errores.clear();
        motor->AsociarObjeto(caso.objeto);
        EXPECT_FALSE(PrepararImpresoListado(*motor));
        EXPECT_EQ(motor->Errores, QStringList{QString::fromUtf8(caso.error)});
    }
    // A column the rows do not have.
    Columnas({Columna(1, "no_existe", "Nada", 50)});
    motor->AsociarObjeto(&filas);
    motor->Errores.clear();
    EXPECT_FALSE(PrepararImpresoListado(*motor));
    // Two errors: a fixed header line, then a second line whose text is not checked.
    ASSERT_EQ(motor->Errores.size(), 2);
    EXPECT_EQ(motor->Errores.first(), QStringLiteral("Se ha producido un error mientras se cargaban los registros:"));

    // A template without its page.
    QFile plantilla(parametros.Rutas.Listados + QStringLiteral("listado_base.xml"));
    // Cuts the template down to a page named Hoja. The engine asks for Page1 and fails, naming it
    // in the message.
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly | QIODevice::Truncate));
    plantilla.write("<informe><pagina nombre=\"Hoja\"/></informe>");
    plantilla.close();
    motor->Errores.clear();
    EXPECT_FALSE(PrepararImpresoListado(*motor));
    EXPECT_EQ(motor->Errores, QStringList{QStringLiteral("No se ha encontrado el componente Page1 en el impreso cargado")});
}

TEST_F(ImpresoListado, LasPantallasDeListadosImprimenConElMotor)
{
    int paginas = 0;
    // The preview service is replaced, so nothing is shown. It records the prepared report's page
    // count and checks the title passed in.
    ServiciosImpresos().Previsualizar = [&](const TQorInformePreparado &informe, const QString &titulo) {
        paginas = static_cast<int>(informe.Paginas.size());
        EXPECT_EQ(titulo, QStringLiteral("Clientes"));
    };
    std::unique_ptr<IQorImpresoListado> impreso = CrearImpresoListado(&parametros);
    ASSERT_NE(impreso, nullptr);
    TQorCampo nombre = Columna(1, "nombre", "Nombre", 60);
    TQorDatosImpresoListado datos;
    datos.Titulo = QStringLiteral("Clientes");
    // Columns are passed as pointers, so nombre must outlive Ejecutar.
    datos.Columnas = {&nombre};
    datos.Registros = &filas;
    EXPECT_TRUE(impreso->Ejecutar(datos)) << impreso->Errores().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(paginas, 1);
}

// The customer list's six columns with their widths: every N.I.F. is
// printed whole, whatever its length up to the column's size.
TEST_F(ImpresoListado, ElNIFSeImprimeEnteroEnElListadoDeClientes)
{
    // Six string columns of up to 200 characters. The three NIFs are 9 and 11 characters long,
    // each in a row with the same long address.
    TQorMemTable clientes;
    for (const char *c : {"nombre", "nif", "direccion", "poblacion", "provincia", "cp"})
        clientes.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 200);
    clientes.Open();
    const QStringList nifs{QStringLiteral("B98765432"), QStringLiteral("X1234567L"), QStringLiteral("ESB98765432")};
    for (const QString &nif : nifs) {
        clientes.Append();
        clientes.FieldByName(QStringLiteral("nombre")).SetAsString(QStringLiteral("Talleres Martínez S.L."));
        clientes.FieldByName(QStringLiteral("nif")).SetAsString(nif);
        clientes.FieldByName(QStringLiteral("direccion")).SetAsString(QStringLiteral("Avenida del Puerto 123, 4º B"));
        clientes.FieldByName(QStringLiteral("poblacion")).SetAsString(QStringLiteral("Torrent"));
        clientes.FieldByName(QStringLiteral("provincia")).SetAsString(QStringLiteral("Valencia"));
        clientes.FieldByName(QStringLiteral("cp")).SetAsString(QStringLiteral("46900"));
        clientes.Post();
    }
    // Given out of order, the numbers put the NIF first. Widths sum to 125 plus 15 mm of gaps, 50
    // mm under 190, so every free column grows by about 8.3 mm.
    Columnas({Columna(2, "nombre", "Nombre", 30), Columna(1, "nif", "N.I.F.", 13), Columna(3, "direccion", "Dirección", 40),
              Columna(4, "poblacion", "Población", 17), Columna(6, "provincia", "Provincia", 20), Columna(5, "cp", "C.P.", 5)});
    motor->DatosImpreso->STitulo = QStringLiteral("Clientes");
    motor->AsociarObjeto(&clientes);
    motor->SRutaDestinoFicheros = carpeta.path();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), carpeta.filePath(QStringLiteral("Clientes.PDF")), QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Each NIF must appear whole somewhere in the laid-out text.
    for (const QString &nif : nifs)
        EXPECT_TRUE(texto.contains(nif)) << nif.toStdString() << "\n" << texto.toStdString();
}

} // namespace

namespace {

// The text of a PDF through pdftotext on standard output. With maquetado false, -layout is left
// out and the text comes without the column layout; the word counts below split that text on
// whitespace.
QString TextoPdf(const QString &fichero, bool maquetado = true)
{
    QProcess pdftotext;
    QStringList argumentos;
    if (maquetado)
        argumentos << QStringLiteral("-layout");
    pdftotext.start(QStringLiteral("pdftotext"), argumentos << fichero << QStringLiteral("-"));
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A fixed column narrower than its widest word is widened to it; the width
// comes from the columns that are not fixed, first from their room above
// their own width.
TEST(AjusteColumnas, UnaColumnaFijaNuncaQuedaMasEstrechaQueSuPalabraMasLarga)
{
    TQorDatosImpreso d;
    d.DAncho_Impresion = 190;
    // DAncho_Minimo is the least width a column may end with. Only it, the width and the fixed
    // flag are set.
    auto columna = [](double ancho, bool fijo, double minimo) {
        TQorDatosCampoImpreso c;
        c.DAncho_Original = ancho;
        c.BAncho_Fijo = fijo;
        c.DAncho_Minimo = minimo;
        return c;
    };
    d.Columnas = {columna(25, true, 27), columna(40, false, 20), columna(60, false, 10)};
    d.Ajustar_Columnas();   // 25, 69.5 and 89.5 before the minimums: 2 mm from 29.5 + 29.5 of room
    // The fixed column needs 2 mm more. The free columns give 1 each from their 29.5 mm of room,
    // so the total stays 27 + 68.5 + 88.5 + 6 = 190.
    EXPECT_DOUBLE_EQ(d.Columnas[0].DAncho, 27);
    EXPECT_DOUBLE_EQ(d.Columnas[1].DAncho, 68.5);
    EXPECT_DOUBLE_EQ(d.Columnas[2].DAncho, 88.5);
    EXPECT_NEAR(d.AnchoColumnas(), 190, 1e-9);
    // Nothing left to give: the columns end wider than the page and say so.
    d.Columnas = {columna(100, true, 120), columna(84, false, 70)};
    // 100 + 84 + 3 leaves 3 mm spare, so the free column first reaches 87. The fixed one needs 20
    // more, but the free one can only fall to its 70, giving 17, so the sum is 120 + 70 + 3 = 193.
    d.Ajustar_Columnas();
    EXPECT_DOUBLE_EQ(d.Columnas[0].DAncho, 120);
    EXPECT_DOUBLE_EQ(d.Columnas[1].DAncho, 70);
    EXPECT_DOUBLE_EQ(d.AnchoColumnas(), 193);
}

// The invoice list's seven columns add up to 203 mm with their gaps, more
// than a portrait page holds, and every one but the customer is fixed.
TEST_F(ImpresoListado, ElListadoDeFacturasImprimeCodigosTitulosYTotalesEnteros)
{
    // Seven text columns, with two invoices; one has a customer name of nine words.
    TQorMemTable facturas;
    for (const char *c : {"fecha", "codigo", "cliente_nombre", "importe_bruto", "importe_iva", "importe_neto",
                          "calc_fechacobro"})
        facturas.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 200);
    facturas.Open();
    for (const auto &[codigo, cliente] :
         {std::pair{"FN-2026-0457", "Transportes y Mudanzas Hermanos Fernández de la Torre S.L."},
          std::pair{"FN-2026-0458", "Ana Beltrán Soler"}}) {
        facturas.Append();
        facturas.FieldByName(QStringLiteral("fecha")).SetAsString(QStringLiteral("28/12/2026"));
        facturas.FieldByName(QStringLiteral("codigo")).SetAsString(QLatin1String(codigo));
        facturas.FieldByName(QStringLiteral("cliente_nombre")).SetAsString(QString::fromUtf8(cliente));
        facturas.FieldByName(QStringLiteral("importe_bruto")).SetAsString(QStringLiteral("144,12"));
        facturas.FieldByName(QStringLiteral("importe_iva")).SetAsString(QStringLiteral("30,27"));
        facturas.FieldByName(QStringLiteral("importe_neto")).SetAsString(QStringLiteral("174,39"));
        facturas.FieldByName(QStringLiteral("calc_fechacobro")).SetAsString(QStringLiteral("30/12/2026"));
        facturas.Post();
    }
    // Seven columns, so automatic orientation keeps portrait at 190 mm. 185 mm of widths plus 18
    // of gaps is 203, 13 mm over, and the customer column is the only one free to give way.
    Columnas({Columna(1, "fecha", "Fecha", 25, true, TQorAlineado::wvCentro),
              Columna(2, "codigo", "Número", 25, true, TQorAlineado::wvIzquierda),
              Columna(3, "cliente_nombre", "Cliente", 40, false, TQorAlineado::wvIzquierda),
              Columna(4, "importe_bruto", "Importe Base", 25, true, TQorAlineado::wvDerecha),
              Columna(5, "importe_iva", "Importe IVA", 20, true, TQorAlineado::wvDerecha),
              Columna(6, "importe_neto", "Importe Neto", 25, true, TQorAlineado::wvDerecha),
              Columna(7, "calc_fechacobro", "Cobrado", 25, true, TQorAlineado::wvCentro)});
    // The list's totals carry their own " €" suffix.
    TQorCampoTotal importe = Total(1, "Total Importe", "348,78", TQorTipoCampo::wvFloat);
    TQorCampoTotal cobrado = Total(2, "Total Cobrado", "348,78", TQorTipoCampo::wvFloat);
    // Totals in cells 1 and 2, both float. With their own suffix, the checks below show the
    // currency is not added a second time.
    importe.SValorSufijo = cobrado.SValorSufijo = QStringLiteral(" €");
    motor->DatosImpreso->Cargar_Pie({importe, cobrado});
    motor->DatosImpreso->STitulo = QStringLiteral("Facturas");
    motor->AsociarObjeto(&facturas);
    motor->SRutaDestinoFicheros = carpeta.path();
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Guardar)) << motor->Errores.join(QLatin1Char('\n')).toStdString();

    // Every column fits across the page it is printed on.
    const TQorDatosImpreso &d = *motor->DatosImpreso;
    // The adjusted widths, gaps included, must fit the print width, and no column may end below
    // its minimum; 1e-6 allows for rounding.
    EXPECT_LE(d.AnchoColumnas(), d.DAncho_Impresion + 1e-6);
    for (const TQorDatosCampoImpreso &c : d.Columnas)
        EXPECT_GE(c.DAncho + 1e-6, c.DAncho_Minimo) << c.STitulo.toStdString();

    const QString pdf = carpeta.filePath(QStringLiteral("Facturas.PDF"));
    const QString texto = TextoPdf(pdf);
    // Words are counted from the plain text split on whitespace; the laid-out text is printed when
    // a count fails.
    const QStringList palabras = TextoPdf(pdf, false).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Both codes whole and distinct, the customer's name complete.
    EXPECT_EQ(palabras.count(QStringLiteral("FN-2026-0457")), 1) << texto.toStdString();
    EXPECT_EQ(palabras.count(QStringLiteral("FN-2026-0458")), 1) << texto.toStdString();
    // A shortened code would show up as the prefix without its last digit.
    EXPECT_FALSE(palabras.contains(QStringLiteral("FN-2026-045"))) << texto.toStdString();
    for (const char *palabra : {"Transportes", "Mudanzas", "Hermanos", "Fernández", "Torre", "S.L."})
        EXPECT_EQ(palabras.count(QString::fromUtf8(palabra)), 1) << palabra << "\n" << texto.toStdString();
    // Every title whole: each of its words printed (three "Importe", one of
    // each second word).
    EXPECT_EQ(palabras.count(QStringLiteral("Importe")), 4) << texto.toStdString();   // and "Total Importe"
    // Each other title word appears at least once.
    for (const char *palabra : {"Fecha", "Número", "Cliente", "Base", "IVA", "Neto", "Cobrado"})
        EXPECT_GE(palabras.count(QString::fromUtf8(palabra)), 1) << palabra << "\n" << texto.toStdString();
    // One currency symbol per amount.
    EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("€\\s*€")))) << texto.toStdString();
    // Exactly two euro signs on the whole page, both after the totals: the rows' amounts carry
    // none.
    EXPECT_EQ(texto.count(QStringLiteral("348,78 €")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("€")), 2) << texto.toStdString();
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                   QStringLiteral("-singlefile"), pdf,
                                                   QStringLiteral(CORVENA_CARPETA_ARTEFACTOS "/listado_facturas")});
}

} // namespace
