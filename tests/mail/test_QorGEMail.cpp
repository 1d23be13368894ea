// The e-mail record on both databases: what a save stores and where its
// files go, all or nothing; names of files that could leave the e-mail's
// folder are refused.
#include "CorreoDePrueba.h"
#include "QorGEMail.h"
#include "QorMemTable.h"

#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// Fixture for the e-mail record tests. Each test gets the four tables the record touches, created
// afresh, and a parameters object prepared over the test's own connection and temporary folder.
class GEMail : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        // When the base setup has marked the test as skipped, the method returns at once, so the
        // schema and context are built only on a connection that is in use.
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        CrearEsquema({"emails", "emails_direcciones_envio", "emails_adjuntos", "logs"});
        PrepararContexto(parametros, Conexion(), Carpeta());
    }

    // Counts rows by adding an alias to the query so the result can be read by name. For example,
    // "SELECT count(*) FROM emails" is run as "SELECT count(*) AS n FROM emails" and field n is
    // returned. The copy is needed because the argument is const.
    int Contar(const QString &sql)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QString(sql).replace(QStringLiteral("count(*)"), QStringLiteral("count(*) AS n")));
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // Shared by every record built in a test. The tests that change Rutas.Documentos do so before
    // constructing the record.
    TQorParametros parametros;
};

TEST_P(GEMail, GuardaYCargaDestinatariosAdjuntosYCuerpoEnLaCarpetaDelAnyo)
{
    // The year of the folder is that of the e-mail's date.
    for (const int anyo : {2026, 2019}) {
        // Tags each failure with the year of the pass that produced it.
        SCOPED_TRACE(anyo);
        QTextDocument cuerpo;
        cuerpo.setHtml(QStringLiteral("<p>Hola <b>José</b>, importe 12 €</p>"));
        // Each pass writes its source files in its own folder, for example origen2019/, so the
        // second pass never finds the first one's files.
        const QString origen = Carpeta() + QStringLiteral("/origen%1/").arg(anyo);
        EscribirFichero(origen + QStringLiteral("factura.pdf"), BytesDePrueba(1));
        EscribirFichero(origen + QStringLiteral("albarán.bin"), BytesDePrueba(2));

        TQorGEMail correo(nullptr, &parametros);
        correo.AsignarRichEditor(&cuerpo);
        correo.DFecha.DValor = QDate(anyo, 3, 15);
        correo.IRef_Cuenta_Correo.IValor = 4;
        correo.SAsunto.SValor = QStringLiteral("Factura ñ");
        ASSERT_TRUE(correo.InsertarDireccionEnvio(kDestinoPara, QStringLiteral("Uno"), QStringLiteral(" uno@a.es ")));
        ASSERT_TRUE(correo.InsertarDireccionEnvio(kDestinoCCO, QStringLiteral("Dos"), QStringLiteral("dos@a.es")));
        ASSERT_TRUE(correo.InsertarDireccionEnvio(kDestinoPara, QStringLiteral("Tres"), QStringLiteral("tres@a.es")));
        ASSERT_TRUE(correo.InsertarDireccionEnvio(kDestinoCC, QStringLiteral("Cuatro"), QStringLiteral("cuatro@a.es")));
        ASSERT_TRUE(correo.InsertarDireccionEnvio(kDestinoCCO, QStringLiteral("Cinco"), QStringLiteral("cinco@a.es")));
        // The same address again is not added; one that differs in case is.
        EXPECT_FALSE(correo.InsertarDireccionEnvio(kDestinoCC, QString(), QStringLiteral("uno@a.es")));
        EXPECT_TRUE(correo.InsertarDireccionEnvio(kDestinoCC, QString(), QStringLiteral("UNO@a.es")));
        ASSERT_TRUE(correo.InsertarAdjunto(origen + QStringLiteral("factura.pdf"), QString())) << correo.Errores.join('\n').toStdString();
        ASSERT_TRUE(correo.InsertarAdjunto(origen + QStringLiteral("albarán.bin"), QStringLiteral("cid1")));
        // The attachment is refused because its file name is already in the list. The error is the
        // first entry of Errores.
        EXPECT_FALSE(correo.InsertarAdjunto(origen + QStringLiteral("factura.pdf"), QString()));
        EXPECT_EQ(correo.Errores.value(0), QStringLiteral("Ya existe un archivo con el nombre indicado"));
        ASSERT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();

        const int id = correo.IId.IValor;
        ASSERT_GT(id, 0);
        // Files go under the documents root in correos_electronicos/<year>/<id>/. For example, the
        // 2019 pass with id 5 uses .../correos_electronicos/2019/5/.
        const QString carpeta =
            parametros.Rutas.Documentos + QStringLiteral("correos_electronicos/%1/%2/").arg(anyo).arg(id);
        EXPECT_EQ(correo.SRutaAdjuntos, carpeta);
        EXPECT_EQ(LeerFichero(carpeta + QStringLiteral("factura.pdf")), BytesDePrueba(1));
        EXPECT_EQ(LeerFichero(carpeta + QStringLiteral("albarán.bin")), BytesDePrueba(2));
        // The body is written beside the attachments as texto_mail_<id>.rte.
        EXPECT_TRUE(QFile::exists(carpeta + QStringLiteral("texto_mail_%1.rte").arg(id)));

        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM emails WHERE id = :id"), {{QStringLiteral("id"), id}}));
        // The stored subfolder uses backslashes and stops at the year, while the files on disk sit
        // one level deeper, in the id folder.
        EXPECT_EQ(q.FieldByName("subcarpeta").AsString(), QStringLiteral("correos_electronicos\\%1\\").arg(anyo));
        EXPECT_EQ(q.FieldByName("fichero_texto").AsString(), QStringLiteral("texto_mail_%1.rte").arg(id));
        EXPECT_EQ(q.FieldByName("destino").AsString(), QStringLiteral("uno@a.es, tres@a.es"));
        EXPECT_EQ(q.FieldByName("destinocc").AsString(), QStringLiteral("cuatro@a.es, UNO@a.es"));
        EXPECT_EQ(q.FieldByName("destinoco").AsString(), QStringLiteral("dos@a.es, cinco@a.es"));
        // With two attachments the column still holds 1, not the number of attachments.
        EXPECT_EQ(q.FieldByName("adjuntos").AsInteger(), 1);
        EXPECT_EQ(q.FieldByName("enviado").AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("eliminado").AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("ref_usuario").AsInteger(), 7);
        // The time is stored as a string of eight characters.
        EXPECT_EQ(q.FieldByName("hora").AsString().size(), 8);

        // Loaded back: the same rows, in order, and the body.
        QTextDocument leido;
        TQorGEMail cargado(nullptr, &parametros);
        cargado.AsignarRichEditor(&leido);
        cargado.CargarRegistro(id);
        EXPECT_EQ(cargado.SAsunto.SValor, QStringLiteral("Factura ñ"));
        EXPECT_EQ(cargado.DFecha.DValor, QDate(anyo, 3, 15));
        EXPECT_EQ(cargado.DireccionesEnvio->RecordCount(), 6);
        // Rows come back in insertion order: Uno as "Para:", then Dos as "Cco:". The label is
        // computed from the destination type.
        cargado.DireccionesEnvio->First();
        EXPECT_EQ(cargado.DireccionesEnvio->FieldByName("calc_desc_tipo_destino").AsString(), QStringLiteral("Para:"));
        EXPECT_EQ(cargado.DireccionesEnvio->FieldByName("descripcion").AsString(), QStringLiteral("Uno"));
        cargado.DireccionesEnvio->Next();
        EXPECT_EQ(cargado.DireccionesEnvio->FieldByName("calc_desc_tipo_destino").AsString(), QStringLiteral("Cco:"));
        ASSERT_EQ(cargado.Adjuntos->RecordCount(), 2);
        // The last attachment is albarán.bin, which keeps both its accented name and its content
        // id cid1.
        cargado.Adjuntos->Last();
        EXPECT_EQ(cargado.Adjuntos->FieldByName("archivo").AsString(), QStringLiteral("albarán.bin"));
        EXPECT_EQ(cargado.Adjuntos->FieldByName("content_id").AsString(), QStringLiteral("cid1"));
        EXPECT_TRUE(leido.toPlainText().contains(QStringLiteral("importe 12 €")));

        // An e-mail without body file shows no body of the one loaded before.
        QFile::remove(carpeta + QStringLiteral("texto_mail_%1.rte").arg(id));
        // Reloads the same record after its body file was removed, into the document that still
        // shows the earlier body. The load must therefore clear it.
        cargado.CargarRegistro(id);
        EXPECT_TRUE(leido.toPlainText().isEmpty());
    }
}

TEST_P(GEMail, UnDuplicadoCopiaLosAdjuntosALaCarpetaNuevaYQuitarUnoNuevoNoDejaFichero)
{
    const QString origen = Carpeta() + QStringLiteral("/origen/");
    EscribirFichero(origen + QStringLiteral("a.txt"), "uno");
    EscribirFichero(origen + QStringLiteral("b.txt"), "dos");
    TQorGEMail correo(nullptr, &parametros);
    correo.InsertarDireccionEnvio(kDestinoPara, QString(), QStringLiteral("x@a.es"));
    ASSERT_TRUE(correo.InsertarAdjunto(origen + QStringLiteral("a.txt"), QString()));
    ASSERT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();
    const QString primera = correo.SRutaAdjuntos;

    // After InicializaDatos(false) the next save creates a second e-mail with a new folder. It
    // keeps the address and attachment rows, as the counts of two per table below show.
    correo.InicializaDatos(false);
    ASSERT_TRUE(correo.InsertarAdjunto(origen + QStringLiteral("b.txt"), QString()));
    // The inserted attachment is the current row, so this removes b.txt and leaves a.txt.
    ASSERT_TRUE(correo.EliminarAdjunto()); // b.txt, the current row
    ASSERT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();
    EXPECT_NE(correo.SRutaAdjuntos, primera);
    EXPECT_EQ(LeerFichero(correo.SRutaAdjuntos + QStringLiteral("a.txt")), QByteArray("uno"));
    // b.txt was removed before the save, so it is never copied into the new folder.
    EXPECT_FALSE(QFile::exists(correo.SRutaAdjuntos + QStringLiteral("b.txt")));
    // The first e-mail's folder still holds its own copy.
    EXPECT_EQ(LeerFichero(primera + QStringLiteral("a.txt")), QByteArray("uno"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails_adjuntos")), 2);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails_direcciones_envio")), 2);
}

TEST_P(GEMail, UnAdjuntoYaGuardadoNoSeCopiaOtraVezYUnoDeFueraSi)
{
    TQorGEMail correo(nullptr, &parametros);
    correo.InsertarDireccionEnvio(kDestinoPara, QString(), QStringLiteral("x@a.es"));
    // A file lying in the documents folder itself is copied into a new e-mail's folder.
    EscribirFichero(parametros.Rutas.Documentos + QStringLiteral("suelto.txt"), "suelto");
    // A file in the documents root itself does not count as inside this e-mail's folder, so it is
    // copied on save.
    ASSERT_TRUE(correo.InsertarAdjunto(parametros.Rutas.Documentos + QStringLiteral("suelto.txt"), QString()));
    ASSERT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();
    EXPECT_EQ(LeerFichero(correo.SRutaAdjuntos + QStringLiteral("suelto.txt")), QByteArray("suelto"));

    // A file already in the stored e-mail's folder gets no origin; one from elsewhere does.
    EscribirFichero(correo.SRutaAdjuntos + QStringLiteral("dentro.txt"), "dentro");
    EscribirFichero(Carpeta() + QStringLiteral("/fuera/fuera.txt"), "fuera");
    ASSERT_TRUE(correo.InsertarAdjunto(correo.SRutaAdjuntos + QStringLiteral("dentro.txt"), QString()));
    // A file already in the e-mail's folder gets an empty origin, so the save has nothing to copy
    // for it.
    EXPECT_TRUE(correo.Adjuntos->FieldByName("calc_rutaorigen").AsString().isEmpty());
    ASSERT_TRUE(correo.InsertarAdjunto(Carpeta() + QStringLiteral("/fuera/fuera.txt"), QString()));
    // The origin is the source directory with its trailing slash, without the file name.
    EXPECT_EQ(correo.Adjuntos->FieldByName("calc_rutaorigen").AsString(), Carpeta() + QStringLiteral("/fuera/"));
    ASSERT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();
    EXPECT_EQ(LeerFichero(correo.SRutaAdjuntos + QStringLiteral("fuera.txt")), QByteArray("fuera"));
    // Three attachment rows, all on the one saved e-mail: suelto, dentro and fuera.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails_adjuntos")), 3);
}

TEST_P(GEMail, UnNombreDeAdjuntoQueSaleDeLaCarpetaSeRechazaSinEscribirNada)
{
    const QString origen = Carpeta() + QStringLiteral("/origen/");
    EscribirFichero(origen + QStringLiteral("fuera.txt"), "x");
    // The names are a parent reference with either separator, an absolute path, a bare "..", and
    // an empty name.
    for (const QString &nombre : {QStringLiteral("../fuera.txt"), QStringLiteral("..\\fuera.txt"), QStringLiteral("/tmp/fuera.txt"),
                                  QStringLiteral(".."), QString()}) {
        SCOPED_TRACE(nombre.toStdString());
        TQorGEMail correo(nullptr, &parametros);
        correo.InsertarDireccionEnvio(kDestinoPara, QString(), QStringLiteral("x@a.es"));
        // A row as a composer or a stored row could carry it.
        correo.Adjuntos->Append();
        correo.Adjuntos->FieldByName("archivo").SetAsString(nombre);
        // For the first name, the origin sub/ plus ../fuera.txt reaches the real file written
        // above. The refusal therefore comes from the name check, not from a missing file.
        correo.Adjuntos->FieldByName("calc_rutaorigen").SetAsString(origen + QStringLiteral("sub/"));
        correo.Adjuntos->Post();
        EXPECT_FALSE(correo.GuardarRegistro());
        EXPECT_TRUE(correo.Errores.join('\n').contains(QStringLiteral("El nombre del adjunto no es válido")));
        // The refused save leaves no e-mail row.
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails")), 0);
        EXPECT_FALSE(QFile::exists(parametros.Rutas.Documentos + QStringLiteral("correos_electronicos/fuera.txt")));
        const QString anyo = QString::number(QDate::currentDate().year());
        // The year folder stays empty, so no id folder is left behind by the failed save.
        EXPECT_TRUE(QDir(parametros.Rutas.Documentos + QStringLiteral("correos_electronicos/") + anyo)
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
    TQorGEMail correo(nullptr, &parametros);
    // A path ending in ".." is refused when the attachment is added.
    EXPECT_FALSE(correo.InsertarAdjunto(Carpeta() + QStringLiteral("/origen/.."), QString()));
    EXPECT_FALSE(correo.InsertarAdjunto(Carpeta() + QStringLiteral("/no_esta.txt"), QString()));
    // A missing source is reported as its full path followed by " no existe".
    EXPECT_EQ(correo.Errores.value(0), Carpeta() + QStringLiteral("/no_esta.txt no existe"));
}

TEST_P(GEMail, SiNoSePuedeEscribirElCuerpoNoQuedaNingunCorreoEnCola)
{
    // The body file's name is taken by a folder: the write fails.
    const QString anyo = QString::number(QDate::currentDate().year());
    // Expects the first id on the empty table to be 1, and takes the folder that e-mail would use
    // this year.
    const QString carpeta = parametros.Rutas.Documentos + QStringLiteral("correos_electronicos/%1/1/").arg(anyo);
    // A directory sits at the body file's path, so writing the body must fail.
    QDir().mkpath(carpeta + QStringLiteral("texto_mail_1.rte"));
    EscribirFichero(Carpeta() + QStringLiteral("/origen/a.txt"), "uno");

    QTextDocument cuerpo;
    cuerpo.setPlainText(QStringLiteral("hola"));
    TQorGEMail correo(nullptr, &parametros);
    correo.AsignarRichEditor(&cuerpo);
    correo.InsertarDireccionEnvio(kDestinoPara, QString(), QStringLiteral("x@a.es"));
    // Adds an attachment so the checks below also cover attachment rows left by the failed save.
    correo.InsertarAdjunto(Carpeta() + QStringLiteral("/origen/a.txt"), QString());
    EXPECT_FALSE(correo.GuardarRegistro());
    EXPECT_TRUE(correo.Errores.join('\n').contains(QStringLiteral("No se ha podido guardar el texto del correo")))
        << correo.Errores.join('\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails_direcciones_envio")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails_adjuntos")), 0);
    // The failed save leaves no positive id, so the retry below inserts a fresh row.
    EXPECT_LE(correo.IId.IValor, 0);

    // Once the way is clear the same object saves it.
    QDir(carpeta).removeRecursively();
    EXPECT_TRUE(correo.GuardarRegistro()) << correo.Errores.join('\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails WHERE eliminado = 0 AND enviado = 0")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails_adjuntos")), 1);
}

TEST_P(GEMail, SinCarpetaDeDocumentosNoSeGuardaNada)
{
    // The root is changed before the record is constructed; the flag is already false right after
    // construction.
    parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/no_existe/");
    TQorGEMail correo(nullptr, &parametros);
    EXPECT_FALSE(correo.BRutaAdjuntosAccesible);
    EXPECT_FALSE(correo.InsertarAdjunto(Carpeta() + QStringLiteral("/x"), QString()));
    correo.InsertarDireccionEnvio(kDestinoPara, QString(), QStringLiteral("x@a.es"));
    EXPECT_FALSE(correo.GuardarRegistro());
    // The error starts with the fixed text, followed by the folder that could not be made.
    EXPECT_TRUE(correo.Errores.value(0).startsWith(QStringLiteral("No se ha podido generar la carpeta ")));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM emails")), 0);
}

// Runs every test of the fixture once with each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(GEMail);

} // namespace
