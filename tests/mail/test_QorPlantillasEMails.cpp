// E-mail templates on both databases: kinds and their texts, the editor's
// checks in their order, the body file per template, the list with its
// company restriction, preview and filters (hostile texts stay texts).
#include "CorreoDePrueba.h"
#include "QorFrameListado.h"
#include "QorGPlantillasEMails.h"
#include "QorHPlantillasEMails.h"
#include "QorListaPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorServiciosCorreo.h"

#include <QTextDocument>

namespace {

// Fixture for e-mail templates. It inserts two companies and keeps their ids, and it runs as
// superuser so lists are not restricted by company unless a test turns that off.
class PlantillasEMails : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        CrearEsquema({"emails_plantillas", "empresas", "usuarios_empresas", "logs"});
        PrepararContexto(parametros, Conexion(), Carpeta());
        parametros.SuperUsuario = true;
        TQorQuery q(Conexion());
        for (const char *nombre : {"Primera", "Segunda"})
            q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (nombre) VALUES (:n)"),
                               {{QStringLiteral("n"), QString::fromLatin1(nombre)}});
        // Taking min and max of the id finds both companies whatever starting id the driver gives.
        q.EjecutaOpen(QStringLiteral("SELECT min(id) AS a, max(id) AS b FROM empresas"));
        empresa1 = q.FieldByName("a").AsInteger();
        empresa2 = q.FieldByName("b").AsInteger();
    }

    // Saves a template through the editor object, with its body taken from an HTML document
    // attached as the rich editor. The account is always 1. A failed save is reported with its
    // errors, yet the id field is still returned.
    int Guardar(int empresa, int tipo, const QString &descripcion, const QString &asunto, const QString &cuerpo)
    {
        QTextDocument documento;
        documento.setHtml(cuerpo);
        TQorGPlantillasEMails p(nullptr, &parametros);
        p.AsignarRichEditor(&documento);
        p.IRef_Empresa.IValor = empresa;
        p.ITipo_Plantilla.IValor = tipo;
        p.IRef_Cuenta_Correo.IValor = 1;
        p.SDescripcion.SValor = descripcion;
        p.SAsunto.SValor = asunto;
        EXPECT_TRUE(p.GuardarRegistro()) << p.Errores.join('\n').toStdString();
        return p.IId.IValor;
    }

    TQorParametros parametros;
    int empresa1 = 0, empresa2 = 0;
};

TEST_P(PlantillasEMails, TiposYSusTextos)
{
    // Kinds 1 to 3 have names, while 0, 4 and a negative kind all give an empty text.
    const QList<QPair<int, QString>> casos = {{1, "PRESUPUESTO"}, {2, "ALBARÁN"}, {3, "FACTURA"}, {0, ""}, {4, ""}, {-1, ""}};
    for (const auto &[tipo, texto] : casos)
        EXPECT_EQ(DescripcionTipoPlantilla(tipo), texto) << tipo;
    // The list shows the same text in its computed column.
    Guardar(empresa1, 2, QStringLiteral("Albaranes"), QStringLiteral("A"), QStringLiteral("x"));
    TQorHPlantillasEMails lista(nullptr, &parametros, nullptr);
    lista.EjecutaConsulta(1);
    ASSERT_EQ(lista.Registros->RecordCount(), 1);
    // The list's computed column gives kind 2 the same text as DescripcionTipoPlantilla.
    EXPECT_EQ(lista.Registros->FieldByName("calc_descripcion_tipo_plantilla").AsString(), QStringLiteral("ALBARÁN"));
}

TEST_P(PlantillasEMails, ComprobacionesEnSuOrden)
{
    Guardar(empresa1, 3, QStringLiteral("Facturas"), QStringLiteral("Su factura"), QStringLiteral("x"));
    TQorGPlantillasEMails p(nullptr, &parametros);
    // preguntar records each question and answers with respuesta. It stands in for the yes/no
    // dialog, so the checks run without screens.
    QStringList preguntas;
    bool respuesta = false;
    const auto preguntar = [&](const QString &texto) {
        preguntas << texto;
        return respuesta;
    };
    const auto comprobar = [&] { return p.ComprobarDatos(preguntar); };

    // ComprobarDatos returns the first rule that fails, in this order: kind, description, account,
    // subject and then duplicates. Control names the field that should take focus.
    EXPECT_EQ(comprobar().Mensaje, QStringLiteral("Debe indicar un tipo de plantilla"));
    EXPECT_EQ(comprobar().Control, QStringLiteral("tipo_plantilla"));
    p.ITipo_Plantilla.IValor = 3;
    EXPECT_EQ(comprobar().Mensaje, QStringLiteral("Debe indicar una descripción"));
    p.SDescripcion.SValor = QStringLiteral("Otra");
    EXPECT_EQ(comprobar().Mensaje, QStringLiteral("Debe de seleccionar una cuenta de correo"));
    p.IRef_Cuenta_Correo.IValor = 2;
    // A blank subject asks; "no" stops on the subject without a message.
    const TQorComprobacionPlantilla sinAsunto = comprobar();
    EXPECT_TRUE(sinAsunto.Mensaje.isEmpty());
    EXPECT_EQ(sinAsunto.Control, QStringLiteral("asunto"));
    EXPECT_EQ(preguntas, QStringList{QStringLiteral("No ha indicado ningún asunto\n¿Desea continuar?")});
    respuesta = true;
    p.IRef_Empresa.IValor = empresa1;
    // Once the question is answered yes, empresa1 with kind 3 matches the template saved at the
    // start, so the duplicate rule fires.
    EXPECT_EQ(comprobar().Mensaje, QStringLiteral("Ya existe una plantilla para el tipo y la empresa indicadas"));
    // Another company, or another kind, may have one.
    p.IRef_Empresa.IValor = empresa2;
    EXPECT_TRUE(comprobar().Correcta());
    p.IRef_Empresa.IValor = empresa1;
    p.ITipo_Plantilla.IValor = 1;
    EXPECT_TRUE(comprobar().Correcta());
    // A template being changed is not compared with itself.
    p.ITipo_Plantilla.IValor = 3;
    p.IId.IValor = 99;
    EXPECT_TRUE(comprobar().Correcta());
    // For empresa1 with kind 0 there is no matching template, and the search returns -1.
    EXPECT_EQ(p.ExistePlantillaDelMismoTipo(empresa1, 0), -1);
}

TEST_P(PlantillasEMails, CuerpoPorPlantillaYVistaPreviaAunSinFichero)
{
    // Company -1 stores a shared template. The subject and the escaped HTML body both hold the
    // placeholder literally.
    const int id = Guardar(-1, 1, QStringLiteral("Presupuestos"), QStringLiteral("Su presupuesto <<nombre_cliente>>"),
                           QStringLiteral("<p>Hola &lt;&lt;nombre_cliente&gt;&gt;</p>"));
    ASSERT_GT(id, 0);
    // The body file is stored under Documentos/emails_plantillas/<id>/ as plantilla_mail_<id>.rte,
    // and the row keeps that folder and file name. For example, id 1 gives
    // emails_plantillas/1/plantilla_mail_1.rte.
    const QString carpeta = parametros.Rutas.Documentos + QStringLiteral("emails_plantillas/%1/").arg(id);
    const QString fichero = carpeta + QStringLiteral("plantilla_mail_%1.rte").arg(id);
    EXPECT_TRUE(QFile::exists(fichero));
    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT subcarpeta, fichero_texto FROM emails_plantillas WHERE id = :id"), {{"id", id}});
    EXPECT_EQ(q.FieldByName("fichero_texto").AsString(), QStringLiteral("plantilla_mail_%1.rte").arg(id));
    EXPECT_EQ(q.FieldByName("subcarpeta").AsString(), carpeta);

    QTextDocument vista;
    TQorHPlantillasEMails lista(nullptr, &parametros, nullptr);
    lista.AsignarRichEditor(&vista);
    lista.EjecutaConsulta(1);
    // ActualizarVistaPrevia returns the current row's subject and loads its body into the attached
    // document. Placeholders are shown as typed, not replaced.
    EXPECT_EQ(lista.ActualizarVistaPrevia(), QStringLiteral("Su presupuesto <<nombre_cliente>>"));
    EXPECT_EQ(vista.toPlainText(), QStringLiteral("Hola <<nombre_cliente>>"));

    // Without its file: an empty preview, and the template still saves (a new file).
    QFile::remove(fichero);
    // With the body file gone, the preview becomes empty and nothing is raised.
    lista.ActualizarVistaPrevia();
    EXPECT_TRUE(vista.toPlainText().isEmpty());
    QTextDocument cuerpo;
    TQorGPlantillasEMails p(nullptr, &parametros);
    p.AsignarRichEditor(&cuerpo);
    p.CargarRegistro(id);
    EXPECT_EQ(p.SDescripcion.SValor, QStringLiteral("Presupuestos"));
    cuerpo.setPlainText(QStringLiteral("Nuevo"));
    // Saving a loaded template whose file is missing writes the body file again under the same
    // name.
    ASSERT_TRUE(p.GuardarRegistro()) << p.Errores.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(fichero));
    p.CargarRegistro(id + 1000);
    // An id with no row leaves this text as the first error.
    EXPECT_EQ(p.Errores.value(0), QStringLiteral("El identificador no corresponde con el de ninguna plantilla"));

    // Deleting takes the body file and the row.
    lista.EjecutaConsulta(1);
    // An empty return means the delete succeeded, removing both the file and the row. Deleting
    // again on the now empty list returns the code ErrNoEmp.
    EXPECT_TRUE(lista.EliminarRegistro().isEmpty());
    EXPECT_FALSE(QFile::exists(fichero));
    EXPECT_EQ(lista.Registros->RecordCount(), 0);
    EXPECT_EQ(lista.EliminarRegistro(), QStringLiteral("ErrNoEmp"));
}

TEST_P(PlantillasEMails, ListaPorEmpresaConLasCompartidasYFiltrosHostiles)
{
    Guardar(empresa1, 1, QStringLiteral("De la primera"), QStringLiteral("a"), QString());
    Guardar(empresa2, 1, QStringLiteral("De la segunda"), QStringLiteral("b"), QString());
    // Company -1 marks a shared template, seen whatever companies a user may access. The percent
    // sign lets the filters be checked against a literal %.
    Guardar(-1, 3, QStringLiteral("Compartida 100%"), QStringLiteral("c"), QString());
    // A user who may see only the first company.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (7, :e)"),
                                           {{QStringLiteral("e"), empresa1}});
    // Without superuser, the list keeps only templates of companies linked in usuarios_empresas,
    // plus shared ones. Here that is the first company and the shared template.
    parametros.SuperUsuario = false;

    // The list runs both unpaged and paged. Both must give the same rows and the same filter
    // results.
    for (const bool paginada : {false, true}) {
        SCOPED_TRACE(paginada);
        TQorValoresFrameListado frame;
        TQorHPlantillasEMails lista(nullptr, &parametros, &frame);
        lista.BResultadoPaginado = paginada;
        lista.NumeroRegistrosPorPagina = 50;
        lista.EjecutaConsulta(1);
        QStringList vistas;
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
            vistas << lista.Registros->FieldByName("descripcion").AsString();
        EXPECT_EQ(vistas, (QStringList{"De la primera", "Compartida 100%"}));

        struct Caso {
            QString texto;
            int filas;
        };
        // Filter texts are matched as literal text. A lone % finds only the description that
        // contains one, and _ finds none. The quote-injection texts match nothing, and an empty
        // text keeps both rows.
        for (const Caso &caso : {Caso{"primera", 1}, Caso{"100%", 1}, Caso{"%", 1}, Caso{"' OR '1'='1", 0},
                                 Caso{"x') OR 1=1 OR ('", 0}, Caso{"_", 0}, Caso{"", 2}}) {
            SCOPED_TRACE(caso.texto.toStdString());
            frame.AsignarTexto(QStringLiteral("descripcion"), caso.texto);
            // A paged list filters by querying again, while an unpaged list filters the rows
            // already loaded.
            if (paginada)
                lista.EjecutaConsulta(1);
            else
                lista.EjecutaFiltros(true);
            EXPECT_EQ(lista.Registros->RecordCount(), caso.filas);
        }
        frame.AsignarTexto(QStringLiteral("descripcion"), QString());
        // Choosing kind 3 in the type combo leaves only the shared invoice template, by either
        // path.
        frame.AsignarCombo(QStringLiteral("tipo_plantilla"), QStringLiteral("FACTURAS"), 3);
        lista.EjecutaConsulta(1);
        lista.EjecutaFiltros(true);
        EXPECT_EQ(lista.Registros->RecordCount(), 1);
    }

    // The look-ups read the same list through the registered maker.
    RegistrarServiciosCorreo();
    // Registering the mail services installs the maker that look-ups use. Querying with -1 gives
    // the same two rows the restricted list showed.
    std::unique_ptr<IQorListaPlantillasEMails> busqueda = CrearListaPlantillasEMails(&parametros);
    busqueda->EjecutaConsulta(-1);
    EXPECT_EQ(busqueda->Registros()->RecordCount(), 2);
}

INSTANCIAR_CON_AMBOS_DRIVERS(PlantillasEMails);

} // namespace
