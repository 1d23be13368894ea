// The printing engine: templates and the company copies, output file names,
// the job's steps and messages, the exports, printing on a CUPS queue, the
// ids of marked rows and the e-mail placeholders.
#include "PruebaBaseDatos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The layout used in every test: %1 is its version and %2 the text before the header's code. With
// %2 = "FACTURA" and code "2024/15", the header prints "FACTURA 2024/15". The data band repeats
// once per LinMaestroDetalle row. The tests tell the common template and the company copy apart by
// version and title.
const QString kPlantilla = QStringLiteral(
    "<informe version=\"%1\"><pagina nombre=\"Page1\" ancho=\"210\" alto=\"297\"/>"
    "<banda nombre=\"Cabecera\" tipo=\"cabecera_pagina\" alto=\"10\">"
    "  <texto nombre=\"MTitulo\" x=\"0\" y=\"0\" ancho=\"100\" alto=\"6\">%2 [CabMaestroDetalle.\"codigo\"]</texto></banda>"
    "<banda nombre=\"BLineas\" tipo=\"datos\" alto=\"6\" conjunto=\"LinMaestroDetalle\">"
    "  <texto nombre=\"DL\" x=\"0\" y=\"0\" ancho=\"100\" alto=\"6\">[LinMaestroDetalle.\"descripcion\"]</texto></banda>"
    "</informe>");

// Truncate makes a rewrite replace the whole file. ASSERT_TRUE in a void helper only returns from
// the helper, so the calling test goes on after a failed open.
void EscribirTexto(const QString &ruta, const QString &contenido)
{
    QFile fichero(ruta);
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichero.write(contenido.toUtf8());
}

// Gives an empty string when the file cannot be opened, so a missing file never matches a
// non-empty text.
QString LeerImpresos(const QString &ruta)
{
    QFile fichero(ruta);
    return fichero.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichero.readAll()) : QString();
}

// pdftotext -layout writes the PDF's text to stdout ("-"), and the wait is capped at 30 s. If the
// tool cannot run, the result is empty.
QString TextoPdfImpresos(const QString &ruta)
{
    QProcess proceso;
    proceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    proceso.waitForFinished(30000);
    return QString::fromUtf8(proceso.readAllStandardOutput());
}

// An engine on a listings folder of its own, with the later layers' services
// replaced by recorders.
class Impresos : public ::testing::Test {
protected:
    // The listings path ends in '/' because Listados() appends names to it directly. idEmpresa 3
    // is why company copies are named "3_…". The services are reset so that no recorder left by
    // another test is used.
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        QDir().mkpath(carpeta.filePath(QStringLiteral("listados")));
        QDir().mkpath(carpeta.filePath(QStringLiteral("salida")));
        parametros.Rutas.Listados = carpeta.filePath(QStringLiteral("listados")) + QLatin1Char('/');
        parametros.idEmpresa = 3;
        motor = std::make_unique<TQorImpresos>(nullptr, &parametros);
        ServiciosImpresos() = TQorServiciosImpresos();
    }
    // ServiciosImpresos() returns one shared object, and recorders set by ServicioDocumento
    // capture this fixture. Resetting it after the engine is destroyed leaves no lambda pointing
    // at a dead fixture.
    void TearDown() override
    {
        motor.reset();
        ServiciosImpresos() = TQorServiciosImpresos();
    }

    QString Listados(const QString &nombre) const { return parametros.Rutas.Listados + nombre; }
    QString Salida() const { return carpeta.filePath(QStringLiteral("salida")); }

    // A document step that loads the template and fills the header and lines.
    void ServicioDocumento(const QString &codigo, int lineas = 2)
    {
        // The recorder logs each id it is asked for. It loads the template unless the action is a
        // ticket, then adds one header row with codigo and `lineas` detail rows ("Línea número 1"
        // … "Línea número n"). It returns false only when loading the template fails.
        ServiciosImpresos().PrepararDocumento = [this, codigo, lineas](TQorImpresos &m, int id) {
            idsPreparados << id;
            if (m.TAccion != TQorAccionImpreso::wvAI_Imprimir_Ticket && !m.CargarFicheroImpreso())
                return false;
            TQorMemTable *cabecera = m.DMImpresos->CabMaestroDetalle;
            cabecera->Append();
            cabecera->FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
            cabecera->Post();
            for (int i = 1; i <= lineas; ++i) {
                m.DMImpresos->LinMaestroDetalle->Append();
                m.DMImpresos->LinMaestroDetalle->FieldByName(QStringLiteral("descripcion"))
                    .SetAsString(QStringLiteral("Línea número %1").arg(i));
                m.DMImpresos->LinMaestroDetalle->Post();
            }
            // GenerarNombreFichero depends on the current action. For saving a sales invoice as
            // PDF, "2024/15" gives "FACV_2024_15.PDF". For preview or print it gives an empty
            // name.
            m.SNombreFichero = m.GenerarNombreFichero(codigo);
            return true;
        };
    }

    // A temporary folder that holds both "listados" and "salida" for one test.
    QTemporaryDir carpeta;
    TQorParametros parametros;
    std::unique_ptr<TQorImpresos> motor;
    // The ids that the document recorder received, in call order. Tests clear it before each case.
    QList<int> idsPreparados;
};

} // namespace

// --- templates ---------------------------------------------------------------------

TEST_F(Impresos, CadaTipoTieneSuPlantillaYSoloLosDocumentosDeVentaSeCopianPorEmpresa)
{
    // An empty template name means the type has no template of its own. porEmpresa holds only for
    // the three sales documents: invoice, delivery note and quote.
    const struct {
        TQorTipoImpreso tipo;
        const char *plantilla;
        bool porEmpresa;
    } casos[] = {
        {TQorTipoImpreso::wvTI_Unk, "", false},
        {TQorTipoImpreso::wvTI_Base, "listado_base.xml", false},
        {TQorTipoImpreso::wvTI_FacturaVenta, "factura_venta.xml", true},
        {TQorTipoImpreso::wvTI_AlbaranVenta, "albaran_venta.xml", true},
        {TQorTipoImpreso::wvTI_Presupuesto, "presupuesto.xml", true},
        {TQorTipoImpreso::wvTI_Movimiento_Almacenes, "movimiento_almacen.xml", false},
        {TQorTipoImpreso::wvTI_Pagos_FacturaVenta, "", false},
        {TQorTipoImpreso::wvTI_Pagos_AlbaranVenta, "", false},
        {TQorTipoImpreso::wvTI_Caja_Diaria, "", false},
        {TQorTipoImpreso::wvTI_Etiquetas, "etiquetas.xml", false},
        {TQorTipoImpreso::wvTI_Comanda, "", false},
    };
    // Each named template must also exist in the shipped templates folder
    // (CORVENA_CARPETA_PLANTILLAS).
    for (const auto &caso : casos) {
        EXPECT_EQ(TQorImpresos::NombreFicheroPlantilla(caso.tipo), QString::fromLatin1(caso.plantilla));
        EXPECT_EQ(TQorImpresos::PlantillaPorEmpresa(caso.tipo), caso.porEmpresa) << caso.plantilla;
        // The program ships every template it names.
        if (*caso.plantilla)
            EXPECT_TRUE(QFile::exists(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/") + caso.plantilla))
                << caso.plantilla;
    }
}

TEST_F(Impresos, LaCopiaDeLaEmpresaSeHaceUnaVezYNuncaSePisaSiLaEmpresaLaCambio)
{
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    const QString comun = Listados(QStringLiteral("factura_venta.xml"));
    const QString copia = Listados(QStringLiteral("3_factura_venta.xml"));
    // The company copy is the listings folder plus the company id, an underscore and the common
    // template's name.
    EXPECT_EQ(motor->RutaPlantillaEmpresa(3), copia);

    // Missing everywhere.
    EXPECT_FALSE(motor->CargarFicheroImpreso());
    // When neither file exists, the error names the common template's path, not the copy's.
    EXPECT_EQ(motor->Errores.last(), QStringLiteral("No se ha encontrado el archivo de impresión ") + comun);

    // Made from the common template the first time.
    EscribirTexto(comun, kPlantilla.arg(1).arg(QStringLiteral("COMUN")));
    ASSERT_TRUE(motor->CargarFicheroImpreso());
    // The first load creates the copy byte for byte from the common template.
    EXPECT_EQ(LeerImpresos(copia), LeerImpresos(comun));

    // An untouched copy follows a newer common template.
    EscribirTexto(comun, kPlantilla.arg(2).arg(QStringLiteral("NUEVA")));
    ASSERT_TRUE(motor->CargarFicheroImpreso());
    EXPECT_EQ(LeerImpresos(copia), LeerImpresos(comun));
    // The copy still matched what it was made from, so it was refreshed to the newer common
    // template, and version 2 is what got loaded.
    EXPECT_EQ(motor->DMImpresos->frxImpreso.Version, 2);

    // A copy the company changed is used as it is, never overwritten...
    EscribirTexto(copia, kPlantilla.arg(2).arg(QStringLiteral("PROPIA")));
    ASSERT_TRUE(motor->CargarFicheroImpreso());
    EXPECT_EQ(motor->DMImpresos->frxImpreso.BuscarTexto(QStringLiteral("MTitulo"))->Texto.left(6), QStringLiteral("PROPIA"));
    // ...not when a newer common template arrives...
    EscribirTexto(comun, kPlantilla.arg(3).arg(QStringLiteral("OTRA")));
    ASSERT_TRUE(motor->CargarFicheroImpreso());
    EXPECT_TRUE(LeerImpresos(copia).contains(QStringLiteral("PROPIA")));
    // The company's copy at version 2 wins over the common template at version 3.
    EXPECT_EQ(motor->DMImpresos->frxImpreso.Version, 2);
    // ...nor when the common template goes missing.
    QFile::remove(comun);
    // The copy is used even when the common template no longer exists.
    ASSERT_TRUE(motor->CargarFicheroImpreso());
    EXPECT_TRUE(LeerImpresos(copia).contains(QStringLiteral("PROPIA")));

    // A copy from before copies were recorded counts as the company's own.
    EscribirTexto(comun, kPlantilla.arg(4).arg(QStringLiteral("CUARTA")));
    // Removing the ".origen" file beside the copy erases the record of where it came from. From
    // then on, even a copy identical to an old common template is kept: version 1 loads, not the
    // common version 4.
    QFile::remove(copia + QStringLiteral(".origen"));
    EscribirTexto(copia, kPlantilla.arg(1).arg(QStringLiteral("COMUN")));
    ASSERT_TRUE(motor->CargarFicheroImpreso());
    EXPECT_EQ(motor->DMImpresos->frxImpreso.Version, 1);

    // Other types print from the common template.
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_Movimiento_Almacenes;
    EscribirTexto(Listados(QStringLiteral("3_movimiento_almacen.xml")), kPlantilla.arg(1).arg(QStringLiteral("X")));
    // Warehouse movements are not per company, so the "3_" file is ignored and the missing common
    // template is reported.
    EXPECT_FALSE(motor->CargarFicheroImpreso());
    EXPECT_EQ(motor->Errores.last(),
              QStringLiteral("No se ha encontrado el archivo de impresión ") + Listados(QStringLiteral("movimiento_almacen.xml")));

    motor->TTipoImpreso = TQorTipoImpreso::wvTI_Caja_Diaria;
    // A type without a template name fails with its own message and looks for no file.
    EXPECT_FALSE(motor->CargarFicheroImpreso());
    EXPECT_EQ(motor->Errores.last(),
              QStringLiteral("No existe ningún archivo de impreso para el tipo de impreso seleccionado"));

    // A template that is not a layout says why.
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_Etiquetas;
    // Well-formed XML that is not a valid layout. The error is the fixed prefix with the path,
    // followed by the parser's reason.
    EscribirTexto(Listados(QStringLiteral("etiquetas.xml")), QStringLiteral("<informe><banda/></informe>"));
    EXPECT_FALSE(motor->CargarFicheroImpreso());
    EXPECT_TRUE(motor->Errores.last().startsWith(QStringLiteral("El archivo de impresión ") +
                                                 Listados(QStringLiteral("etiquetas.xml")) +
                                                 QStringLiteral(" no es válido: ")));
}

// --- output file names -------------------------------------------------------------

TEST_F(Impresos, NombresDeFicheroConPrefijoCodigoYExtension)
{
    // Every extension is upper case and starts with a dot.
    EXPECT_EQ(TQorImpresos::ExtensionFormato(TQorFormatoFicheroImpreso::wvFFI_PDF), QStringLiteral(".PDF"));
    EXPECT_EQ(TQorImpresos::ExtensionFormato(TQorFormatoFicheroImpreso::wvFFI_XLS), QStringLiteral(".XLS"));
    EXPECT_EQ(TQorImpresos::ExtensionFormato(TQorFormatoFicheroImpreso::wvFFI_JPG), QStringLiteral(".JPG"));
    EXPECT_EQ(TQorImpresos::ExtensionFormato(TQorFormatoFicheroImpreso::wvFFI_RFT), QStringLiteral(".RFT"));
    EXPECT_EQ(TQorImpresos::ExtensionFormato(TQorFormatoFicheroImpreso::wvFFI_TXT), QStringLiteral(".TXT"));

    // Base listings take their file name from the title, not from the code.
    motor->DatosImpreso->STitulo = QStringLiteral("Listado de clientes");
    const struct {
        TQorTipoImpreso tipo;
        TQorAccionImpreso accion;
        TQorFormatoFicheroImpreso formato;
        const char *esperado;
    } casos[] = {
        {TQorTipoImpreso::wvTI_Presupuesto, TQorAccionImpreso::wvAI_Guardar, TQorFormatoFicheroImpreso::wvFFI_JPG,
         "PREV_P/2024 7.JPG"},
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_EMail, TQorFormatoFicheroImpreso::wvFFI_PDF,
         "FACV_P/2024 7.PDF"},
        {TQorTipoImpreso::wvTI_AlbaranVenta, TQorAccionImpreso::wvAI_Guardar, TQorFormatoFicheroImpreso::wvFFI_TXT,
         "ALBV_P/2024 7.TXT"},
        {TQorTipoImpreso::wvTI_Movimiento_Almacenes, TQorAccionImpreso::wvAI_Guardar,
         TQorFormatoFicheroImpreso::wvFFI_RFT, "MVAL_P/2024 7.RFT"},
        {TQorTipoImpreso::wvTI_Base, TQorAccionImpreso::wvAI_Guardar, TQorFormatoFicheroImpreso::wvFFI_PDF,
         "Listado de clientes.PDF"},
        {TQorTipoImpreso::wvTI_Etiquetas, TQorAccionImpreso::wvAI_Guardar, TQorFormatoFicheroImpreso::wvFFI_PDF,
         "ETIQUETAS.PDF"},
        {TQorTipoImpreso::wvTI_Pagos_FacturaVenta, TQorAccionImpreso::wvAI_Guardar,
         TQorFormatoFicheroImpreso::wvFFI_PDF, ".PDF"},
        // Only saving and e-mailing name a file.
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Previsualizar,
         TQorFormatoFicheroImpreso::wvFFI_PDF, ""},
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Imprimir, TQorFormatoFicheroImpreso::wvFFI_PDF,
         ""},
    };
    for (const auto &caso : casos) {
        motor->TTipoImpreso = caso.tipo;
        motor->TAccion = caso.accion;
        motor->TFormatoFichero = caso.formato;
        // '/' and ' ' in the expected names become '_', so "P/2024 7" yields for instance
        // "FACV_P_2024_7.PDF" and "Listado_de_clientes.PDF". A type with no prefix gives just
        // ".PDF".
        const QString esperado = QString::fromUtf8(caso.esperado).replace(QLatin1Char('/'), QLatin1Char('_'))
                                     .replace(QLatin1Char(' '), QLatin1Char('_'));
        EXPECT_EQ(motor->GenerarNombreFichero(QStringLiteral("P/2024 7")), esperado) << caso.esperado;
    }
    EXPECT_EQ(TQorImpresos::LimpiarNombreFichero(QStringLiteral("a b/c\\d<e>f:g*h?i|j.k")),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j.k"));
}

// --- the job -----------------------------------------------------------------------

TEST_F(Impresos, VariosDocumentosVanAlTrabajoMultipleSalvoEnVistaPreviaListadoUObjeto)
{
    int multiples = 0;
    // Counts calls to the multiple-document job. It returns false, so Ejecutar's result is not
    // checked in this loop.
    ServiciosImpresos().EjecutarMultimpreso = [&](TQorImpresos &) {
        ++multiples;
        return false;
    };
    // A preview that shows nothing, and a listing step that succeeds, keep the loop free of real
    // windows and data.
    ServiciosImpresos().Previsualizar = [](const TQorInformePreparado &, const QString &) {};
    ServiciosImpresos().PrepararListado = [](TQorImpresos &) { return true; };
    ServicioDocumento(QStringLiteral("F1"));
    EscribirTexto(Listados(QStringLiteral("factura_venta.xml")), kPlantilla.arg(1).arg(QStringLiteral("FACTURA")));
    TQorMemTable tabla;

    // idPreparado 0 means the document recorder must not be called. Printing or saving several ids
    // goes to the multiple job. A preview of several ids prepares only the first (7). A ticket on
    // an object prepares the object's id, -1. A base listing previews through PrepararListado, not
    // the document step.
    const struct {
        TQorTipoImpreso tipo;
        TQorAccionImpreso accion;
        QList<int> ids;
        bool objeto;
        bool multiple;
        int idPreparado;
    } casos[] = {
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Imprimir, {7, 8, 9}, false, true, 0},
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Guardar, {7, 8}, false, true, 0},
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Previsualizar, {7, 8, 9}, false, false, 7},
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Previsualizar, {9}, false, false, 9},
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Imprimir_Ticket, {5}, true, false, -1},
        {TQorTipoImpreso::wvTI_Base, TQorAccionImpreso::wvAI_Previsualizar, {1, 2, 3}, false, false, 0},
    };
    for (const auto &caso : casos) {
        multiples = 0;
        idsPreparados.clear();
        motor->TTipoImpreso = caso.tipo;
        // Passing nullptr drops any object attached by the previous case.
        motor->AsociarObjeto(caso.objeto ? &tabla : nullptr);
        for (int id : caso.ids)
            motor->AddIdRegistro(id);
        motor->Ejecutar(caso.accion);
        // The action is printed on failure so the failing case can be told apart.
        EXPECT_EQ(motor->BMultimpreso, caso.multiple) << static_cast<int>(caso.accion);
        EXPECT_EQ(multiples, caso.multiple ? 1 : 0);
        if (caso.idPreparado != 0)
            EXPECT_EQ(idsPreparados, QList<int>{caso.idPreparado});
        else
            EXPECT_TRUE(idsPreparados.isEmpty());
    }
    // AsociarObjeto puts the object's id first and only.
    motor->AddIdRegistro(4);
    motor->AsociarObjeto(&tabla);
    ASSERT_EQ(motor->ListaIdRegistros.size(), 1);
    // The attached object's entry replaces the id 4 added just before, and it carries ID -1.
    EXPECT_EQ(motor->ListaIdRegistros[0].ID, -1);
}

// Errores is cleared before each case and joined with '\n', so each case expects exactly one line,
// or none for a failure without text.
TEST_F(Impresos, LosFallosDelTrabajoDanLosMensajesDelMotor)
{
    TQorMemTable tabla;
    // With neither an object nor ids, three different types fail with this same text.
    const QString sinObjeto = QStringLiteral("No existe ningún objeto ni identificador de registro asignados");
    const struct {
        TQorTipoImpreso tipo;
        TQorAccionImpreso accion;
        QObject *objeto;
        QString error;   // empty: false without a text
    } casos[] = {
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Previsualizar, nullptr, sinObjeto},
        {TQorTipoImpreso::wvTI_Movimiento_Almacenes, TQorAccionImpreso::wvAI_Guardar, nullptr, sinObjeto},
        {TQorTipoImpreso::wvTI_Etiquetas, TQorAccionImpreso::wvAI_Previsualizar, nullptr, sinObjeto},
        {TQorTipoImpreso::wvTI_Etiquetas, TQorAccionImpreso::wvAI_Previsualizar, &tabla,
         QStringLiteral("La clase del objeto asignado es incorrecta: TQorMemTable")},
        {TQorTipoImpreso::wvTI_Unk, TQorAccionImpreso::wvAI_Previsualizar, &tabla, QString()},
        {TQorTipoImpreso::wvTI_Caja_Diaria, TQorAccionImpreso::wvAI_Guardar, nullptr, QString()},
        {TQorTipoImpreso::wvTI_Comanda, TQorAccionImpreso::wvAI_Imprimir_Ticket, nullptr, QString()},
        // Services of later layers that are not there say so.
        {TQorTipoImpreso::wvTI_FacturaVenta, TQorAccionImpreso::wvAI_Previsualizar, &tabla,
         QStringLiteral("La impresión de documentos no está disponible todavía")},
        {TQorTipoImpreso::wvTI_Base, TQorAccionImpreso::wvAI_MostrarMenu, &tabla,
         QStringLiteral("El menú de opciones de impresión no está disponible todavía")},
    };
    for (const auto &caso : casos) {
        motor->Errores.clear();
        motor->TTipoImpreso = caso.tipo;
        motor->AsociarObjeto(caso.objeto);
        // The cases with "no disponible todavía" hold because SetUp reset every service, so no
        // later-layer service is installed.
        EXPECT_FALSE(motor->Ejecutar(caso.accion)) << caso.error.toStdString();
        EXPECT_EQ(motor->Errores.join(QLatin1Char('\n')), caso.error);
    }

    // The e-mail composer's failure comes as two lines.
    ServicioDocumento(QStringLiteral("F1"));
    // The composer throws instead of returning false, which exercises the engine's handling of
    // exceptions.
    ServiciosImpresos().ComponerEMail = [](TQorImpresos &) -> bool {
        throw EQorExcepcion(QStringLiteral("sin cuentas de correo"));
    };
    // Only the company copy is written. Sales invoices are per company, and an existing copy is
    // used even without a common template.
    EscribirTexto(Listados(QStringLiteral("3_factura_venta.xml")), kPlantilla.arg(1).arg(QStringLiteral("F")));
    motor->Errores.clear();
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    motor->AsociarObjeto(&tabla);
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_EMail));
    // The engine adds its own line first and then the exception's message.
    EXPECT_EQ(motor->Errores, (QStringList{QStringLiteral("Se ha producido un error al definir el email de envio"),
                                           QStringLiteral("sin cuentas de correo")}));

    // A menu left with Cancel: false, cancelled, and the texts collected so far stay.
    ServiciosImpresos().MostrarMenu = [](TQorImpresos &) { return false; };
    // MostrarMenu returns false here, and this counts as a cancellation rather than an error.
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_MostrarMenu));
    EXPECT_TRUE(motor->BCancelado);
    // No new line is added, and the two lines from the e-mail failure remain because Errores was
    // not cleared.
    EXPECT_EQ(motor->Errores.size(), 2);
}

TEST_F(Impresos, GuardarExportaElDocumentoYApuntaElFichero)
{
    EscribirTexto(Listados(QStringLiteral("factura_venta.xml")), kPlantilla.arg(1).arg(QStringLiteral("FACTURA")));
    ServicioDocumento(QStringLiteral("2024/15"));
    // The menu recorder turns the run into a save to the output folder, so each
    // Ejecutar(wvAI_MostrarMenu) writes one file.
    ServiciosImpresos().MostrarMenu = [this](TQorImpresos &m) {
        m.TAccion = TQorAccionImpreso::wvAI_Guardar;
        m.SRutaDestinoFicheros = Salida();
        return true;
    };
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    // With a single id the document step runs directly, not the multiple job.
    motor->AddIdRegistro(15);

    for (auto formato : {TQorFormatoFicheroImpreso::wvFFI_PDF, TQorFormatoFicheroImpreso::wvFFI_JPG,
                         TQorFormatoFicheroImpreso::wvFFI_RFT, TQorFormatoFicheroImpreso::wvFFI_TXT}) {
        motor->TFormatoFichero = formato;
        ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_MostrarMenu)) << motor->Errores.join(' ').toStdString();
        const QString ruta = Salida() + QStringLiteral("/FACV_2024_15") + TQorImpresos::ExtensionFormato(formato);
        // Exactly one entry after each run, so the list of generated files covers only the latest
        // run.
        ASSERT_EQ(motor->ListaFicherosGenerados.size(), 1);
        EXPECT_EQ(motor->ListaFicherosGenerados[0].RutaFichero, ruta);
        EXPECT_TRUE(QFile::exists(ruta));
    }
    const QString pdf = TextoPdfImpresos(Salida() + QStringLiteral("/FACV_2024_15.PDF"));
    EXPECT_LT(pdf.indexOf(QStringLiteral("FACTURA 2024/15")), pdf.indexOf(QStringLiteral("Línea número 1")));
    EXPECT_LT(pdf.indexOf(QStringLiteral("Línea número 1")), pdf.indexOf(QStringLiteral("Línea número 2")));
    EXPECT_TRUE(LeerImpresos(Salida() + QStringLiteral("/FACV_2024_15.TXT")).contains(QStringLiteral("Línea número 2")));

    // XLS cannot be written: a failure with its reason, no file, nothing listed.
    motor->TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_XLS;
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_MostrarMenu));
    EXPECT_TRUE(motor->ListaFicherosGenerados.isEmpty());
    EXPECT_FALSE(QFile::exists(Salida() + QStringLiteral("/FACV_2024_15.XLS")));
    // The message ends with the full path that would have been written.
    EXPECT_EQ(motor->Errores.last(), QStringLiteral("No es posible guardar impresos en formato XLS; no se ha generado el "
                                                    "fichero ") +
                                         Salida() + QStringLiteral("/FACV_2024_15.XLS"));

    // Without a file name nothing is written.
    ServiciosImpresos().PrepararDocumento = [](TQorImpresos &m, int) { return m.CargarFicheroImpreso(); };
    motor->TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_PDF;
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_MostrarMenu));
    EXPECT_EQ(motor->Errores.last(), QStringLiteral("No se ha podido asignar un  nombre para el fichero del impreso"));
}

// --- printing on a CUPS queue ------------------------------------------------------------

TEST_F(Impresos, ImprimeEnLaColaConSusCopiasYDiceCuandoLaColaLoRechaza)
{
    // Same requirement as the queue-listing test: CI must have a scheduler, and other runs skip.
    const QString servidor = qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_SERVIDOR");
    if (servidor.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "No hay planificador CUPS de pruebas (CORVENA_PRUEBAS_CUPS_SERVIDOR sin definir)";
        GTEST_SKIP() << "Sin planificador CUPS de pruebas; ejecute scripts/test.sh";
    }
    qputenv("CUPS_SERVER", servidor.toLocal8Bit());
    // The queue is expected to send its output to this local port. Every byte received is gathered
    // in recibido.
    QTcpServer impresora;
    ASSERT_TRUE(impresora.listen(QHostAddress::LocalHost, qEnvironmentVariableIntValue("CORVENA_PRUEBAS_CUPS_PUERTO")));
    QByteArray recibido;
    QObject::connect(&impresora, &QTcpServer::newConnection, [&] {
        // Each pending connection is drained, and each socket appends whatever it reads to the
        // same buffer.
        while (QTcpSocket *conexion = impresora.nextPendingConnection())
            QObject::connect(conexion, &QTcpSocket::readyRead, [&recibido, conexion] { recibido += conexion->readAll(); });
    });

    EscribirTexto(Listados(QStringLiteral("factura_venta.xml")), kPlantilla.arg(1).arg(QStringLiteral("FACTURA")));
    ServicioDocumento(QStringLiteral("F-9"));
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    motor->AddIdRegistro(9);
    motor->SImpresora = qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_COLA");
    // Two copies should reach the port as two whole PDF documents.
    motor->INumeroCopias = 2;
    ASSERT_TRUE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir)) << motor->Errores.join(' ').toStdString();
    QElapsedTimer reloj;
    reloj.start();
    // Delivery is asynchronous, so events are pumped until two "%%EOF" markers arrive or 30 s
    // pass. Without processEvents the server's slots would never run.
    while (recibido.count("%%EOF") < 2 && reloj.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(recibido.count("%PDF-"), 2);   // the document's PDF, once per copy

    // The expected message names "corvena_rechaza", so this variable must hold that queue's name.
    motor->SImpresora = qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_COLA_RECHAZA");
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir));
    EXPECT_TRUE(motor->Errores.last().startsWith(QStringLiteral("La impresora corvena_rechaza no ha aceptado el trabajo: ")))
        << motor->Errores.last().toStdString();
    motor->SImpresora = QStringLiteral("no_existe");
    // An unknown queue is reported with the same message form.
    EXPECT_FALSE(motor->Ejecutar(TQorAccionImpreso::wvAI_Imprimir));
    EXPECT_TRUE(motor->Errores.last().startsWith(QStringLiteral("La impresora no_existe no ha aceptado el trabajo: ")));
}

// --- marked rows ---------------------------------------------------------------------

TEST_F(Impresos, LasFilasMarcadasDanSusIdsYLaTablaQuedaComoEstaba)
{
    TQorMemTable tabla;
    tabla.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    tabla.AnyadirColumna(QStringLiteral("seleccionado"), TQorTipoCampo::wvInteger);
    tabla.AnyadirColumna(QStringLiteral("cobrado"), TQorTipoCampo::wvInteger);
    tabla.Open();
    // Each row is {id, seleccionado, cobrado}. The marked rows are 10, 12 and 14.
    const int filas[][3] = {{10, 1, 0}, {11, 0, 0}, {12, 1, 1}, {13, 0, 1}, {14, 1, 0}};
    for (const auto &f : filas) {
        tabla.Append();
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(f[0]);
        tabla.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(f[1]);
        tabla.FieldByName(QStringLiteral("cobrado")).SetAsInteger(f[2]);
        tabla.Post();
    }
    auto ids = [&] {
        QList<int> lista;
        for (const auto &id : motor->ListaIdRegistros)
            lista << id.ID;
        return lista;
    };
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    // Record number 2 is the row with id 11, which must be the current row again afterwards.
    tabla.SetRecNo(2);
    ASSERT_TRUE(motor->CargarListaIdRegistros(&tabla, QStringLiteral("id"), QStringLiteral("seleccionado")));
    EXPECT_EQ(ids(), (QList<int>{10, 12, 14}));
    EXPECT_EQ(tabla.FieldByName(QStringLiteral("id")).AsInteger(), 11);
    // After collecting the ids, the table has no filter left and its controls are enabled again.
    EXPECT_FALSE(tabla.Filtered());
    EXPECT_TRUE(tabla.Filter().isEmpty());
    EXPECT_FALSE(tabla.ControlsDisabled());

    // An active filter with OR still applies whole beside the selection.
    tabla.SetFilter(QStringLiteral("cobrado = 1 OR id = 10"));
    tabla.SetFiltered(true);
    // Last under the filter lands on id 13, the last row that passes it.
    tabla.Last();
    ASSERT_TRUE(motor->CargarListaIdRegistros(&tabla, QStringLiteral("id"), QStringLiteral("seleccionado")));
    EXPECT_EQ(ids(), (QList<int>{10, 12}));
    EXPECT_EQ(tabla.Filter(), QStringLiteral("cobrado = 1 OR id = 10"));
    EXPECT_TRUE(tabla.Filtered());
    // The user's filter, its on state and the cursor on 13 all come back as they were.
    EXPECT_EQ(tabla.FieldByName(QStringLiteral("id")).AsInteger(), 13);
    tabla.SetFiltered(false);

    // Nothing marked: the current row, except for a list print.
    tabla.First();
    // Clears the mark on every row so that nothing is selected.
    for (tabla.First(); !tabla.Eof(); tabla.Next()) {
        tabla.Edit();
        tabla.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
        tabla.Post();
    }
    // Record 4 is id 13. With no marks, a document print uses the current row alone.
    tabla.SetRecNo(4);
    ASSERT_TRUE(motor->CargarListaIdRegistros(&tabla, QStringLiteral("id"), QStringLiteral("seleccionado")));
    EXPECT_EQ(ids(), QList<int>{13});
    motor->TTipoImpreso = TQorTipoImpreso::wvTI_Base;
    // A base listing with nothing marked returns false and an empty list, and the cursor is not
    // moved.
    EXPECT_FALSE(motor->CargarListaIdRegistros(&tabla, QStringLiteral("id"), QStringLiteral("seleccionado")));
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(tabla.RecNo(), 4);

    // A column the table lacks: the reason in Errores, the table untouched.
    EXPECT_FALSE(motor->CargarListaIdRegistros(&tabla, QStringLiteral("id"), QStringLiteral("marcado")));
    EXPECT_FALSE(motor->Errores.isEmpty());
    EXPECT_FALSE(tabla.Filtered());
    // No table at all also returns false.
    EXPECT_FALSE(motor->CargarListaIdRegistros(nullptr, QStringLiteral("id"), QStringLiteral("seleccionado")));
}

// --- e-mail placeholders -------------------------------------------------------------------

namespace {

// Keeps the subject in a plain field, which the engine reads and rewrites through the interface.
class CorreoDePrueba : public QObject, public IQorAsuntoEMail {
public:
    QString Asunto;
    QString AsuntoEMail() const override { return Asunto; }
    void AsignarAsuntoEMail(const QString &asunto) override { Asunto = asunto; }
};

// Records the name=value lines the engine hands to the body editor.
class EditorDePrueba : public IQorEditorCuerpoEMail {
public:
    QStringList Combinado;
    void CombinarCampos(const QStringList &lineas) override { Combinado = lineas; }
};

// Run once per database driver through the instantiation at the end of the file.
class DatosDinamicosEMail : public PruebaBaseDatos {};

} // namespace

TEST_P(DatosDinamicosEMail, RellenaElAsuntoYElCuerpoConLosDatosDelDocumento)
{
    CrearEsquema({QStringLiteral("empresas"), QStringLiteral("clientes")});
    TQorQuery q(Conexion());
    // The company has an empty fiscal name, and it comes out as "Tienda" in <<nombre_empresa>>.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (id, nombre, nombrefiscal) VALUES (3, 'Tienda', '')"));
    // The customer has both names, and the placeholders take the fiscal one, "Ana López SL".
    q.EjecutarConsulta(QStringLiteral(
        "INSERT INTO clientes (id, nombre, nombre_fiscal, direccion) VALUES (8, 'Ana', 'Ana López SL', 'Calle Mayor 1')"));
    TQorParametros parametros;
    parametros.Conexion = Conexion();
    auto motor = std::make_unique<TQorImpresos>(nullptr, &parametros);
    EditorDePrueba editor;
    motor->DatosEMail.rvEditor = &editor;
    motor->DatosEMail.Ref_Empresa = 3;
    motor->DatosEMail.Ref_Cliente = 8;
    motor->DatosEMail.Numero_Documento = QStringLiteral("F-2024-7");
    // A date in February gives "Febrero" for <<mes_registro>>.
    motor->DatosEMail.Fecha_Documento = QDateTime(QDate(2024, 2, 10), QTime(9, 0));
    CorreoDePrueba correo;
    // Placeholders are written as <<name>>. <<otro>> is not one the engine knows, so it must come
    // through unchanged.
    correo.Asunto = QStringLiteral("<<nombre_empresa>>: factura <<numero_registro>> de <<mes_registro>> para "
                                   "<<nombre_cliente>> (<<direccion_cliente>>), <<mes_actual>> <<otro>>");
    motor->CargarDatosDinamicosEmail(&correo);
    EXPECT_TRUE(motor->Errores.isEmpty()) << motor->Errores.join(' ').toStdString();
    // <<mes_actual>> follows today's date, so the expected text is built with NombreMes at run
    // time.
    EXPECT_EQ(correo.Asunto, QStringLiteral("Tienda: factura F-2024-7 de Febrero para Ana López SL (Calle Mayor 1), ") +
                                 NombreMes(QDate::currentDate()) + QStringLiteral(" <<otro>>"));
    // The editor receives one name=value line per known placeholder, in this order.
    EXPECT_EQ(editor.Combinado,
              (QStringList{QStringLiteral("nombre_empresa=Tienda"),
                           QStringLiteral("mes_actual=") + NombreMes(QDate::currentDate()),
                           QStringLiteral("mes_registro=Febrero"), QStringLiteral("numero_registro=F-2024-7"),
                           QStringLiteral("nombre_cliente=Ana López SL"),
                           QStringLiteral("direccion_cliente=Calle Mayor 1")}));

    // A customer that is gone leaves its placeholders as they were.
    motor->DatosEMail.Ref_Cliente = 99;
    correo.Asunto = QStringLiteral("<<nombre_cliente>> <<numero_registro>>");
    motor->CargarDatosDinamicosEmail(&correo);
    EXPECT_EQ(correo.Asunto, QStringLiteral("<<nombre_cliente>> F-2024-7"));
}

// Runs DatosDinamicosEMail once for each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(DatosDinamicosEMail);
