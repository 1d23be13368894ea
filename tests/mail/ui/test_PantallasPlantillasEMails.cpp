// The template pages offscreen, on both databases: a new template from the
// list through the editor (checks in the notification strip, merge field,
// save), back to the list with its preview; a second one of the same
// company and kind refused; the body's "Pegar" button with nothing to paste;
// the status bar fed by the sender's signals.
#include "../CorreoDePrueba.h"
#include "PantallasCorreo.h"
#include "QorComboBox.h"
#include "QorEjecucionModal.h"
#include "QorGestorCorreosPantalla.h"
#include "QorHPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorTiraNotificacion.h"
#include "uFGPlantillasEMails.h"
#include "uFHPlantillasEMails.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// A gtest fixture, run once per database driver through INSTANCIAR_CON_AMBOS_DRIVERS, that creates
// the tables the template pages read, one company and one active mail account, and a tab widget
// that MuestraFrame opens pages into through parametros.pcBase. Every modal dialog raised during a
// test is answered Yes by the responder set in SetUp, and its text (or its title, when it is not a
// message box) is added to mensajes. Tests find the page on screen with Visible, drain the event
// queue with Procesar after clicks that open or close pages, and read the editor's notification
// strip with Notificacion.
class PantallasPlantillas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // Nothing below is set up for a skipped test, so the fixture must return here before
        // touching the connection.
        if (IsSkipped())
            return;
        CrearEsquema({"emails_plantillas", "empresas", "usuarios_empresas", "usuarios_permisos", "cuentas_correo", "logs"});
        PrepararContexto(parametros, Conexion(), Carpeta());
        parametros.SuperUsuario = true;
        // Pages opened by MuestraFrame become children of this tab widget, which is where Visible
        // looks for them.
        parametros.pcBase = &pestanyas;
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (nombre) VALUES ('Primera')"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO cuentas_correo (descripcion, direccion, activa) VALUES ('Ventas', 'ventas@a.es', 1)"));
        RegistrarPantallasCorreo();
        // Every dialog is accepted with Yes, so confirmations go ahead without blocking the
        // offscreen run.
        AsignarRespondedorDialogos([this](QDialog &d) {
            auto *caja = qobject_cast<QMessageBox *>(&d);
            mensajes << (caja ? caja->text() : d.windowTitle());
            d.done(QMessageBox::Yes);
        });
    }
    void TearDown() override
    {
        // Cleared before the base teardown so no later dialog calls a lambda that holds this
        // fixture.
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    // Returns the first child of type T under the tabs that is neither hidden nor flagged with the
    // "liberado" property, or nullptr; a closed page that is still a child is therefore not
    // returned.
    template <class T> T *Visible()
    {
        for (T *f : pestanyas.findChildren<T *>())
            if (!f->isHidden() && !f->property("liberado").toBool())
                return f;
        return nullptr;
    }
    static void Procesar()
    {
        // Five passes let deferred work, such as a page closing and the list showing again, run
        // before the assertions; a single pass may not reach events posted by the work it runs.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static QString Notificacion(QWidget *w)
    {
        // The strip is found by its object name; an empty string comes back when the widget has no
        // such child.
        auto *tira = w->findChild<TQorTiraNotificacion *>(QStringLiteral("lbErrores"));
        return tira ? tira->text() : QString();
    }

    // Fills the editor as a user would, and saves.
    void Rellenar(TFGPlantillasEMails *editor, const QString &descripcion)
    {
        // Row 3 is picked for both templates the tests save, so a second save with the same
        // company is a duplicate.
        editor->tipo_plantilla->PosicionaEnRegistro(3);
        editor->descripcion->setText(descripcion);
        editor->asunto->setText(QStringLiteral("Su factura"));
        editor->advREEmail->setPlainText(QStringLiteral("Estimado "));
        // The cursor is moved to the end so the merge field lands after "Estimado "; the first
        // test expects "Estimado <<nombre_cliente>> ".
        QTextCursor final = editor->advREEmail->textCursor();
        final.movePosition(QTextCursor::End);
        editor->advREEmail->setTextCursor(final);
        editor->cbTextosParametrizados->PosicionaEnRegistro(QStringLiteral("nombre_cliente"));
        editor->btnInsertarTextoParametrizado->click();
    }

    TQorParametros parametros;
    QTabWidget pestanyas;
    QStringList mensajes;
};

// Two checks come before anything is filled: row 0 of the merge-field combo counts as no text
// chosen, and saving without a kind is refused. A successful save closes the editor, so Visible
// then returns nullptr; on failure the strip's text is printed.
TEST_P(PantallasPlantillas, NuevaPlantillaDesdeLaListaConSusComprobacionesYVistaPrevia)
{
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FHPlantillasEMails")));
    TFHPlantillasEMails *lista = Visible<TFHPlantillasEMails>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de plantillas de correos electrónicos"));
    EXPECT_EQ(lista->tipo_plantilla->GetTexto(), QStringLiteral("-TODOS-"));

    lista->btnInsertarRegistro->click();
    Procesar();
    TFGPlantillasEMails *editor = Visible<TFGPlantillasEMails>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ref_cuenta_correo->GetTexto(), QStringLiteral("Ventas <ventas@a.es>"));
    editor->cbTextosParametrizados->PosicionaEnRegistro(0);
    editor->btnInsertarTextoParametrizado->click();
    EXPECT_EQ(Notificacion(editor), QStringLiteral("Debe seleccionar un texto"));
    editor->tbAceptar->click();
    EXPECT_EQ(Notificacion(editor), QStringLiteral("Debe indicar un tipo de plantilla"));
    Rellenar(editor, QStringLiteral("Facturas"));
    EXPECT_TRUE(editor->advREEmail->toPlainText().startsWith(QStringLiteral("Estimado <<nombre_cliente>> ")));
    editor->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Visible<TFGPlantillasEMails>(), nullptr) << Notificacion(editor).toStdString();

    // Back on the list: queried again, the preview shows the new template.
    lista = Visible<TFHPlantillasEMails>();
    ASSERT_NE(lista, nullptr);
    // Exactly one row, the saved template, found once the list has queried again.
    ASSERT_EQ(lista->GHistorico->Registros->RecordCount(), 1);
    lista->MostrarVistaPrevia();
    EXPECT_EQ(lista->campo_asunto->text(), QStringLiteral("Su factura"));
    EXPECT_TRUE(lista->advREEmail->toPlainText().contains(QStringLiteral("<<nombre_cliente>>")));

    // A second one of the same company and kind is refused.
    lista->btnInsertarRegistro->click();
    Procesar();
    editor = Visible<TFGPlantillasEMails>();
    ASSERT_NE(editor, nullptr);
    Rellenar(editor, QStringLiteral("Otra"));
    editor->tbAceptar->click();
    // After the refusal the editor stays open, which the next check confirms.
    EXPECT_EQ(Notificacion(editor), QStringLiteral("Ya existe una plantilla para el tipo y la empresa indicadas"));
    EXPECT_NE(Visible<TFGPlantillasEMails>(), nullptr);
}

// A filter typed just before "Insertar registro" and its timer firing while
// the template page is open: the list still shows the template saved.
TEST_P(PantallasPlantillas, LaListaMuestraLaPlantillaGuardadaAunqueSuTemporizadorVenzaEntretanto)
{
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FHPlantillasEMails")));
    TFHPlantillasEMails *lista = Visible<TFHPlantillasEMails>();
    ASSERT_NE(lista, nullptr);
    // Typing and then erasing leaves the filter empty but starts tmrConsulta, the list's pause
    // before it queries.
    QTest::keyClicks(lista->descripcion, QStringLiteral("x"));
    QTest::keyClick(lista->descripcion, Qt::Key_Backspace);
    lista->btnInsertarRegistro->click();
    Procesar();
    TFGPlantillasEMails *editor = Visible<TFGPlantillasEMails>();
    ASSERT_NE(editor, nullptr);
    QTest::qWait(lista->tmrConsulta.interval() + 200);   // the filter's pause passes with the page open
    Rellenar(editor, QStringLiteral("Facturas"));
    editor->tbAceptar->click();
    Procesar();
    ASSERT_EQ(Visible<TFGPlantillasEMails>(), nullptr) << Notificacion(editor).toStdString();
    lista = Visible<TFHPlantillasEMails>();
    ASSERT_NE(lista, nullptr);
    // The count is read after saving, so the list must hold the insert even though its timer
    // already ran while the editor was open.
    EXPECT_EQ(lista->GHistorico->Registros->RecordCount(), 1);
}

// Without its check the button ends the test with SIGSEGV on data without
// formats, as Qt 6.4 hands it on X11 with no clipboard owner.
TEST_P(PantallasPlantillas, ElBotonPegarSinNadaQuePegarNoHaceNadaYConTextoPega)
{
    ASSERT_TRUE(MuestraFrame(&parametros, QStringLiteral("FHPlantillasEMails")));
    Visible<TFHPlantillasEMails>()->btnInsertarRegistro->click();
    Procesar();
    TFGPlantillasEMails *editor = Visible<TFGPlantillasEMails>();
    ASSERT_NE(editor, nullptr);
    QAction *pegar = nullptr;
    // The paste action is found by its text on the editing toolbar.
    for (QAction *accion : editor->tbEdicion->actions())
        if (accion->text() == QStringLiteral("Pegar"))
            pegar = accion;
    ASSERT_NE(pegar, nullptr);
    QClipboard *portapapeles = QGuiApplication::clipboard();

    // Three cases in turn: an empty clipboard, mime data with no formats, and plain text; only the
    // last one may change the body.
    portapapeles->clear();
    pegar->trigger();
    EXPECT_TRUE(editor->advREEmail->toPlainText().isEmpty());
    portapapeles->setMimeData(new QMimeData);
    pegar->trigger();
    EXPECT_TRUE(editor->advREEmail->toPlainText().isEmpty());
    portapapeles->setText(QStringLiteral("pegado"));
    pegar->trigger();
    EXPECT_EQ(editor->advREEmail->toPlainText(), QStringLiteral("pegado"));
}

TEST_P(PantallasPlantillas, LaBarraDeEstadoSigueLasSenyalesDelRemitente)
{
    // The screen has no parent; its Gestor emits the signals that the status bar widgets are bound
    // to.
    TQorGestorCorreosPantalla pantalla(nullptr, &parametros);
    QWidget panel, aviso;
    QLabel etiqueta;
    QProgressBar barra;
    // The panel starts hidden, so being shown by MostrarPanelCorreos can be observed.
    panel.hide();
    pantalla.AsignarComponentesStatusBar(&panel, &etiqueta, &barra, &aviso);
    emit pantalla.Gestor->TextoAccion(QStringLiteral("Enviando ventas@a.es"));
    emit pantalla.Gestor->MaximoProgreso(4);
    emit pantalla.Gestor->PosicionProgreso(3);
    emit pantalla.Gestor->MostrarPanelCorreos(true);
    emit pantalla.Gestor->MostrarAvisoErrores(true);
    // Events are drained in case the connections are queued.
    Procesar();
    EXPECT_EQ(etiqueta.text(), QStringLiteral("Enviando ventas@a.es"));
    EXPECT_EQ(barra.maximum(), 4);
    EXPECT_EQ(barra.value(), 3);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_FALSE(aviso.isHidden());
    // Detached: nothing is touched any more.
    pantalla.AsignarComponentesStatusBar(nullptr, nullptr, nullptr, nullptr);
    emit pantalla.Gestor->TextoAccion(QStringLiteral("otro"));
    Procesar();
    EXPECT_EQ(etiqueta.text(), QStringLiteral("Enviando ventas@a.es"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(PantallasPlantillas);

} // namespace
