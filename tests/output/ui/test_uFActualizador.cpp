// The update dialogs offscreen on both databases: the new version and its
// changes, leaving with or without skipping the version (the skip needs the
// dialog's permission), the whole update after its backup against a
// stand-in service, and the local copy dialog's results.
#include "PantallasSalida.h"
#include "PruebaBaseDatos.h"
#include "QorActualizador.h"
#include "QorEjecucionModal.h"
#include "QorEsquema.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "ServicioActualizacionPrueba.h"
#include "uFActualizador.h"
#include "uFCopiaActualizacion.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets the update dialog's tables, user 7 (no rows in usuarios_permisos, so no denial),
// an offered version with two changes, and a responder that takes every dialog as a QMessageBox.
class DialogosActualizacion : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base fixture skipped the driver or failed, there is no connection to build on.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"versiones_ignoradas", "usuarios_permisos", "backups_programados", "backups_historico",
                      "rutas_sistema", "bloqueos"});
        // ObtenerRutasSistema needs the connection and Rutas.Local in place; the full-update test
        // later reads Rutas.Actualizacion from the paths it fills.
        parametros_.Conexion = Conexion();
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        parametros_.idUsuario = 7;
        parametros_.nomUsuario = QStringLiteral("prueba");
        parametros_.ObtenerRutasSistema();
        actualizador_.NuevaVersion = QStringLiteral("1.180101");
        actualizador_.InfoNuevaVersion = {QStringLiteral("Nuevo listado"), QStringLiteral("Corrección del IVA")};
        // Records each message's text; a question with "Yes" takes the next queued answer, or
        // "Yes" when the queue is empty, and any other box is closed with Ok without taking an
        // answer.
        AsignarRespondedorDialogos([this](QDialog &d) {
            auto *caja = qobject_cast<QMessageBox *>(&d);
            ASSERT_NE(caja, nullptr);
            mensajes_ << caja->text();
            if (caja->standardButtons() & QMessageBox::Yes)
                d.done(respuestas_.isEmpty() || respuestas_.takeFirst() ? QMessageBox::Yes : QMessageBox::No);
            else
                d.done(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    // Counts skip rows for the version set in SetUp.
    int Ignoradas()
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM versiones_ignoradas WHERE version = '1.180101'"));
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    TQorParametros parametros_;
    // programa_ is declared before actualizador_, so it already holds the object when the
    // reference is bound; swapping the two declarations would bind a null pointer.
    std::unique_ptr<TQorActualizadorApp> programa_ = TQorActualizadorApp::CrearDelPrograma();
    TQorActualizadorApp &actualizador_ = *programa_;
    QStringList mensajes_;
    QList<bool> respuestas_;
};

TEST_P(DialogosActualizacion, MuestraLaVersionYSaltarlaNecesitaElPermiso)
{
    {
        // The inner block destroys this dialog before the second user opens another.
        auto d = TFormularioBase::CrearFormulario<TFActualizador>(&parametros_);
        EXPECT_EQ(d->AdvSmoothLabel4->text(), QStringLiteral("ACTUALIZACIONES"));
        bool texto = false;
        for (QLabel *l : d->findChildren<QLabel *>())
            texto |= l->text() == QStringLiteral("Está disponible una nueva versión de Corvena.");
        EXPECT_TRUE(texto);
        EXPECT_EQ(d->lbNuevaVersion->text(), QStringLiteral("1.180101"));
        EXPECT_EQ(d->moNovedades->toPlainText(), QStringLiteral("Nuevo listado\nCorrección del IVA"));
        // Page 0 is the offer; starting the download moves to page 1.
        EXPECT_EQ(d->tbActualizador->currentIndex(), 0);
        // "No" keeps the dialog open and skips nothing.
        d->cbSaltarVersion->setChecked(true);
        // -1 marks "not closed": neither accepting nor rejecting would leave it there.
        d->setResult(-1);
        // "No" to the cancel question: the dialog stays, and the checked skip box writes nothing.
        respuestas_ = {false};
        d->tbNoAceptaActualizar->click();
        EXPECT_EQ(mensajes_.value(0), QStringLiteral("¿Desea cancelar la descarga de la nueva versión?"));
        EXPECT_EQ(d->result(), -1);
        EXPECT_EQ(Ignoradas(), 0);
        // "Yes" this time: the dialog is rejected and, with the box checked, one skip row is
        // written.
        respuestas_ = {true};
        d->tbCancelarRegistro->click();
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(Ignoradas(), 1);
    }
    // A user denied the update dialog cannot skip a version for everyone.
    TQorQuery(Conexion()).EjecutarConsulta(
        QStringLiteral("INSERT INTO usuarios_permisos (ref_usuario, permiso) VALUES (8, 'FActualizador')"));
    parametros_.idUsuario = 8;
    // Starts user 8 from zero rows so the later count shows only what this dialog writes.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM versiones_ignoradas"));
    mensajes_.clear();
    auto d = TFormularioBase::CrearFormulario<TFActualizador>(&parametros_);
    d->cbSaltarVersion->setChecked(true);
    // One "Yes" leaves; the permission notice is an Ok box and takes no answer, so it comes second
    // in mensajes_.
    respuestas_ = {true};
    d->tbSalir->click();
    // value() returns an empty string when there is no second message, so a missing one fails the
    // comparison without going out of range.
    EXPECT_EQ(mensajes_.value(1), QStringLiteral("No dispone de permisos para saltar esta versión"));
    EXPECT_EQ(Ignoradas(), 0);
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

// The permission to skip cannot be looked up (the database out of reach):
// the user reads why, not that they lack the permission, and nothing is
// skipped.
TEST_P(DialogosActualizacion, SaltarSinPoderComprobarElPermisoDiceLaCausa)
{
    auto d = TFormularioBase::CrearFormulario<TFActualizador>(&parametros_);
    TQorConnection inalcanzable;
    inalcanzable.Params = ParametrosInalcanzables();
    // Swapped after the dialog was created, so only the permission check meets the unreachable
    // database.
    parametros_.Conexion = &inalcanzable;
    d->cbSaltarVersion->setChecked(true);
    respuestas_ = {true, false};   // leave; no incident report
    d->tbSalir->click();
    // Restored before any assertion can end the test, so Ignoradas and TearDown use the real
    // connection and never the local that is about to be destroyed.
    parametros_.Conexion = Conexion();
    ASSERT_EQ(mensajes_.size(), 2) << mensajes_.join('\n').toStdString();
    EXPECT_FALSE(mensajes_.at(1).contains(QStringLiteral("No dispone de permisos"))) << mensajes_.at(1).toStdString();
    EXPECT_TRUE(mensajes_.at(1).contains(QStringLiteral("No se ha podido establecer conexión con la base de datos")))
        << mensajes_.at(1).toStdString();
    EXPECT_EQ(Ignoradas(), 0);
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_P(DialogosActualizacion, CopiaDeSeguridadYActualizacionCompletas)
{
    TServicioActualizacionPrueba servicio;
    ASSERT_TRUE(servicio.Iniciado());
    const QByteArray programa = "programa 1.180101";
    servicio.AsignarArchivo("/descargas/corvena", programa);
    servicio.OtrasOperaciones = [&](const QByteArray &operacion, const TPeticionPrueba &) -> QByteArray {
        if (operacion == "GetListaTablas")
            return TServicioActualizacionPrueba::Sobre(
                "<NS1:GetListaTablasResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
                "<return xsi:type=\"NS2:TQorResultadoListaDatosTabla\" xmlns:NS2=\"urn:uTipos\">"
                "<ListaTablas xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosTabla[1]\">"
                "<item xsi:type=\"NS2:TQorDatosTabla\"><Nombre xsi:type=\"xsd:string\">tabla_nueva</Nombre>"
                "<Crear xsi:type=\"xsd:boolean\">false</Crear><Actualizar xsi:type=\"xsd:boolean\">false</Actualizar></item>"
                "</ListaTablas><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/></return>"
                "</NS1:GetListaTablasResponse>");
        if (operacion == "GetListaCampos")
            return TServicioActualizacionPrueba::Sobre(
                "<NS1:GetListaCamposResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
                "<return xsi:type=\"NS2:TQorResultadoListaDatosCampoTabla\" xmlns:NS2=\"urn:uTipos\">"
                "<ListaCampos xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosCampoTabla[0]\"/>"
                "<Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/></return>"
                "</NS1:GetListaCamposResponse>");
        if (operacion == "GetListaFicheros")
            return TServicioActualizacionPrueba::Sobre(
                "<NS1:GetListaFicherosResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
                "<return xsi:type=\"NS2:TQorResultadoListaDatosFichero\" xmlns:NS2=\"urn:uTipos\">"
                "<ListaFicheros xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosFichero[1]\">"
                "<item xsi:type=\"NS2:TQorDatosFichero\"><Nombre xsi:type=\"xsd:string\">corvena</Nombre>"
                "<Ruta xsi:type=\"xsd:string\">" + servicio.Url().toUtf8() + "/descargas/</Ruta>"
                "<Tamanyo xsi:type=\"xsd:int\">" + QByteArray::number(programa.size()) + "</Tamanyo>"
                "<Fecha xsi:type=\"xsd:dateTime\">2018-01-01T10:20:30Z</Fecha><Impreso xsi:type=\"xsd:boolean\">false</Impreso></item>"
                "</ListaFicheros><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/></return>"
                "</NS1:GetListaFicherosResponse>");
        // Any other operation gets an empty body.
        return {};
    };
    parametros_.URLwsQtsoft = servicio.DireccionWSDL();
    actualizador_.URLwsQtsoft = servicio.DireccionWSDL();
    actualizador_.OpcionesTransporte.ArchivoCertificadosCA = servicio.Autoridad();

    auto d = TFormularioBase::CrearFormulario<TFActualizador>(&parametros_);
    d->setResult(-1);
    d->tbDescargarActualizacion->click();
    EXPECT_EQ(d->tbActualizador->currentIndex(), 1);
    // Waits up to a minute for the dialog to close; on failure the update log is printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->result() != -1; }, 60000)) << d->moLogActualizacion->toPlainText().toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted) << d->moLogActualizacion->toPlainText().toStdString();
    EXPECT_TRUE(d->moLogActualizacion->toPlainText().contains(QStringLiteral("APLICANDO CAMBIOS ENCONTRADOS")));
    // The backup came first; the table, the file and version.txt after it.
    TQorQuery q(Conexion());
    // One history row with procesada = 1: the backup ran and finished.
    q.EjecutaOpen(QStringLiteral("SELECT procesada FROM backups_historico"));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("procesada")).AsInteger(), 1);
    // Reading tabla_nueva without an exception is how the table's creation is checked.
    EXPECT_NO_THROW(q.EjecutaOpen(QStringLiteral("SELECT * FROM tabla_nueva")));
    QFile version(parametros_.Rutas.Actualizacion + QStringLiteral("version.txt"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll().trimmed(), QByteArray("1.180101"));
    QFile descargado(parametros_.Rutas.Actualizacion + QStringLiteral("corvena"));
    ASSERT_TRUE(descargado.open(QIODevice::ReadOnly));
    EXPECT_EQ(descargado.readAll(), programa);

    // Then the copy dialog puts the release in place once, and the second time finds nothing.
    EXPECT_EQ(TFormularioBase::CrearFormulario<TFCopiaActualizacion>(&parametros_)->exec(), 1);
    QFile copiado(parametros_.Rutas.Local + QStringLiteral("corvena"));
    ASSERT_TRUE(copiado.open(QIODevice::ReadOnly));
    EXPECT_EQ(copiado.readAll(), programa);
    // With nothing left to copy, exec() gives 0.
    EXPECT_EQ(TFormularioBase::CrearFormulario<TFCopiaActualizacion>(&parametros_)->exec(), 0);
}

// Every test runs once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(DialogosActualizacion);

} // namespace
