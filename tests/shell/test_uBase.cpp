// The main window: the menu under the feature switches, "Finalizar Sesión",
// the window state kept in config.ini.
#include "ProxyCorte.h"
#include "PruebaBaseDatos.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uBase.h"
#include "QorExcepcion.h"
#include "QorGestorCorreosElectronicos.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Counts DestruyeFrame calls on TFAbierto. It is global so the count outlives the frames it
// counts, and the last test resets it to 0 before opening any frame.
int gFramesLimpiados = 0;

// Minimal frame that the last test registers as "FAbierto"; its only observable effect is raising
// gFramesLimpiados when it is torn down.
class TFAbierto : public TFrFrmBase {
public:
    using TFrFrmBase::TFrFrmBase;

protected:
    void InicializaFrame() override { SCaptionPagina = QStringLiteral("Abierto"); }
    void OnActivateFrame() override {}
    // One increment per teardown, so two stacked frames closed once give 2; a frame cleaned twice
    // would push the total to 3 or 4.
    void DestruyeFrame() override { ++gFramesLimpiados; }
};

// E-mail manager whose send pass always throws EQorExcepcion with a fixed text, so tests can check
// that the text reaches one dialog per click instead of escaping the slot.
class CorreoQueFalla : public QObject, public IQorGestorCorreosElectronicos {
public:
    void AsignarComponentesStatusBar(QWidget *, QLabel *, QProgressBar *, QWidget *) override {}
    void AsignarRichEditor(QTextEdit *) override {}
    void EnviarRecibirCorreosElectronicos() override { throw EQorExcepcion(QStringLiteral("servidor SMTP caído")); }
    QStringList SErrores() const override { return {}; }
};

// Fixture run once per database driver. It creates the two tables the window reads, points
// parametros_ at the test connection and folder, and answers every dialog with respuesta_ while
// recording its text in preguntas_.
class VentanaPrincipal : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base SetUp skipped or failed there is no usable connection, so nothing below
        // may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("parametros"), QStringLiteral("usuarios_permisos")});
        parametros_.Conexion = Conexion();
        // The trailing slash matters because config.ini's path is built by plain concatenation
        // with Rutas.Local.
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        // Only QMessageBox text and TQorDialogoMensaje HTML are recorded; any other dialog is
        // closed without leaving a trace in preguntas_.
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *caja = qobject_cast<QMessageBox *>(&d))
                preguntas_ << caja->text();
            else if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&d))
                preguntas_ << propio->TextoHTML();
            // Every dialog closes with the current respuesta_. It defaults to Yes; tests switch to
            // Ok to decline the incident report, or to No to refuse ending the session.
            d.done(respuesta_);
        });
    }
    void TearDown() override
    {
        // Clears the responder before the fixture dies, because the lambda captures this.
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    // Inserts a parametros row named after the switch. The window reads switches when it is built,
    // so call this before constructing TFBase.
    void ActivarSwitch(const QString &nombre)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("parametro"), nombre);
        ASSERT_GT(q.EjecutaInsert(QStringLiteral("parametros")), 0);
    }

    // Keeps the order of EntradasVisibles, because tests compare whole lists and relative
    // positions.
    QStringList Visibles(const TFBase &ventana) const
    {
        QStringList textos;
        for (QAction *a : ventana.EntradasVisibles())
            textos << a->text();
        return textos;
    }

    TQorParametros parametros_;
    QStringList preguntas_;
    int respuesta_ = QMessageBox::Yes;
};

// With no switch rows, the full visible menu, headings included, in order. Texts are compared
// exactly, so the trailing space in "Diario de Caja " is part of the expectation.
TEST_P(VentanaPrincipal, MenuSinSwitches)
{
    TFBase ventana(&parametros_);
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("CORVENA 1.170217"));
    // The window publishes its tab widget through parametros_, which is how MuestraFrame later
    // places frames in this window.
    EXPECT_EQ(parametros_.pcBase, ventana.avdpcBase);
    EXPECT_EQ(Visibles(ventana),
              (QStringList{QStringLiteral("Mantenimientos"), QStringLiteral("Empresas"), QStringLiteral("Clientes"),
                           QStringLiteral("Artículos"), QStringLiteral("Proveedores"), QStringLiteral("Ventas"),
                           QStringLiteral("Presupuestos"), QStringLiteral("Albaranes"),
                           QStringLiteral("Facturas Periódicas"), QStringLiteral("Facturas"),
                           QStringLiteral("Facturación Automática"), QStringLiteral("Gastos"),
                           QStringLiteral("Gastos Periódicos"), QStringLiteral("Facturas Gastos"),
                           QStringLiteral("Correo Electrónico"), QStringLiteral("Cuentas de Correo"),
                           QStringLiteral("Plantillas"), QStringLiteral("Enviar Correo"), QStringLiteral("Informes"),
                           QStringLiteral("Rentabilidad"), QStringLiteral("Diario de Caja "),
                           QStringLiteral("Administración"), QStringLiteral("Usuarios"),
                           QStringLiteral("Configuración"), QStringLiteral("Conexión BD"),
                           QStringLiteral("Copias de Seguridad"), QStringLiteral("Manual de Usuario"),
                           QStringLiteral("Centro de Soporte"), QStringLiteral("Acerca de...")}));
    // The hidden rich-text tab is there for the e-mail sender, without a visible tab.
    EXPECT_FALSE(ventana.avdpcBase->isTabVisible(ventana.avdpcBase->indexOf(ventana.tbsRichview)));
    EXPECT_TRUE(ventana.pnlEmails->isHidden());
}

TEST_P(VentanaPrincipal, SwitchesCambianElMenu)
{
    // version_quorvel replaces "Proveedores" with "Firmas". Stock control adds "Control Stock"
    // directly after "Firmas" (index + 1), plus "Movimiento entre Almacenes".
    ActivarSwitch(QStringLiteral("version_quorvel"));
    ActivarSwitch(QStringLiteral("control_de_stock_en_articulos"));
    TFBase ventana(&parametros_);
    const QStringList visibles = Visibles(ventana);
    EXPECT_TRUE(visibles.contains(QStringLiteral("Firmas")));
    EXPECT_FALSE(visibles.contains(QStringLiteral("Proveedores")));
    EXPECT_EQ(visibles.indexOf(QStringLiteral("Control Stock")), visibles.indexOf(QStringLiteral("Firmas")) + 1);
    EXPECT_TRUE(visibles.contains(QStringLiteral("Movimiento entre Almacenes")));

    // "Firmas" still opens the supplier list (not built yet: the launcher says so).
    preguntas_.clear();
    respuesta_ = QMessageBox::Ok; // no incident report
    // No frame is registered, so the launcher's not-found message shows which frame "Firmas"
    // opens: FHProveedores.
    ventana.EntradaMenu(QStringLiteral("Firmas"))->trigger();
    EXPECT_EQ(preguntas_, QStringList{QStringLiteral("No se ha encontrado el frame: FHProveedores")});
}

TEST_P(VentanaPrincipal, FinalizarSesionPreguntaYCierra)
{
    TFBase ventana(&parametros_);
    ventana.show();
    respuesta_ = QMessageBox::No;
    // Ends the session only after asking. Answering No leaves the window visible, with exactly one
    // recorded question.
    ventana.QorButton1Click();
    EXPECT_TRUE(ventana.isVisible());
    ASSERT_EQ(preguntas_.size(), 1);
    EXPECT_TRUE(preguntas_.at(0).contains(QStringLiteral("¿Desea finalizar la sesión?")));

    // close() from the title bar leaves the window up; only QorButton1Click ends the session.
    ventana.close(); // the title bar cannot end the session
    EXPECT_TRUE(ventana.isVisible());

    respuesta_ = QMessageBox::Yes;
    // Maximized before ending, so MAXIMIZADA is saved as "S". The quick menu was never hidden
    // here, so MENU_RESUMEN is "S" (compare the "N" in MenuRapidoSeOcultaYSeMuestra).
    ventana.showMaximized();
    ventana.QorButton1Click();
    EXPECT_FALSE(ventana.isVisible());
    QSettings ini(parametros_.Rutas.Local + QStringLiteral("config.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("CONFIG/MAXIMIZADA")).toString(), QStringLiteral("S"));
    EXPECT_EQ(ini.value(QStringLiteral("CONFIG/MENU_RESUMEN")).toString(), QStringLiteral("S"));

    // A new window reads config.ini at construction and starts maximized.
    TFBase siguiente(&parametros_);
    EXPECT_TRUE(siguiente.windowState() & Qt::WindowMaximized);
}

// "Conexión BD" opens the profile dialog for a user who may open it.
TEST_P(VentanaPrincipal, ConexionBDSeAbreConElPermiso)
{
    QString abierto;
    // Replaces the fixture responder: records each dialog's objectName and rejects it, so the
    // profile dialog opens and closes at once.
    AsignarRespondedorDialogos([&](QDialog &d) {
        abierto = d.objectName();
        d.done(QDialog::Rejected);
    });
    TFBase ventana(&parametros_);
    ventana.EntradaMenu(QStringLiteral("Conexión BD"))->trigger();
    EXPECT_EQ(abierto, QStringLiteral("FConfConexBD"));
}

TEST_P(VentanaPrincipal, ConexionBDPideElPermisoDelDialogo)
{
    // A usuarios_permisos row naming the user and "FConfConexBD" denies that dialog, whereas the
    // previous test with no row opens it.
    TQorQuery q(Conexion());
    q.Campos.AddInteger(QStringLiteral("ref_usuario"), parametros_.idUsuario);
    q.Campos.AddString(QStringLiteral("permiso"), QStringLiteral("FConfConexBD"));
    ASSERT_GT(q.EjecutaInsert(QStringLiteral("usuarios_permisos")), 0);
    TFBase ventana(&parametros_);
    ventana.EntradaMenu(QStringLiteral("Conexión BD"))->trigger();
    EXPECT_EQ(preguntas_, QStringList{QStringLiteral("No dispone de permisos para acceder al modulo seleccionado")});
}

// The permission cannot be looked up: with the database out of reach (the
// server stopped before, or going while the window is open) the profile
// dialog is the way to fix the profile, and it opens though the user's
// permissions deny it; a lookup that reaches the database and fails there
// is said, and opens nothing.
TEST_P(VentanaPrincipal, ConexionBDSeAbreSiElPermisoNoSePuedeConsultar)
{
    // The denying row is in place, so only a failed permission lookup can let the dialog open
    // below.
    TQorQuery q(Conexion());
    q.Campos.AddInteger(QStringLiteral("ref_usuario"), parametros_.idUsuario);
    q.Campos.AddString(QStringLiteral("permiso"), QStringLiteral("FConfConexBD"));
    ASSERT_GT(q.EjecutaInsert(QStringLiteral("usuarios_permisos")), 0);
    QStringList abiertos;
    // Records every dialog's name, and message texts too, answering Ok to all.
    AsignarRespondedorDialogos([&](QDialog &d) {
        abiertos << d.objectName();
        if (auto *caja = qobject_cast<QMessageBox *>(&d))
            preguntas_ << caja->text();
        d.done(QMessageBox::Ok);
    });

    TQorConnection inalcanzable;
    inalcanzable.Params = ParametrosInalcanzables();
    std::unique_ptr<ProxyCorte> proxy;
    TQorConnection perdida;
    if (EsMySQL()) {
        // MySQL only: the proxy forwards to the server's port and perdida connects through the
        // proxy's port, so destroying the proxy cuts an already open connection.
        proxy = std::make_unique<ProxyCorte>(ValorParametro(Parametros(), QStringLiteral("Port")).toInt());
        perdida.Params = Parametros();
        perdida.SetParam(QStringLiteral("Port"), QString::number(proxy->Puerto()));
        perdida.Open();
    }
    // The window opened while the database answered; then it cannot be reached.
    const struct {
        const char *caso;
        TQorConnection *alAbrir;
        std::function<void()> seVa;
    } casos[] = {
        {"una conexión que ya no se puede abrir", Conexion(), [&] { parametros_.Conexion = &inalcanzable; }},
        {"el servidor se va con la conexión abierta", EsMySQL() ? &perdida : nullptr, [&] { proxy.reset(); }},
    };
    for (const auto &c : casos) {
        // A null alAbrir marks the second case on a driver without a server.
        if (!c.alAbrir)
            continue; // an embedded database has no server to go
        SCOPED_TRACE(c.caso);
        abiertos.clear();
        parametros_.Conexion = c.alAbrir;
        TFBase ventana(&parametros_);
        // Runs after the window exists and before the entry is triggered, matching "the server
        // going while the window is open".
        c.seVa();
        ventana.EntradaMenu(QStringLiteral("Conexión BD"))->trigger();
        EXPECT_EQ(abiertos, QStringList{QStringLiteral("FConfConexBD")});
    }

    // Reached, and failing there (here the permissions' table is gone).
    parametros_.Conexion = Conexion();
    // The database still answers, but the lookup fails on the missing table. Expected: no profile
    // dialog, and exactly one message naming usuarios_permisos.
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));
    abiertos.clear();
    preguntas_.clear();
    TFBase ventana(&parametros_);
    ventana.EntradaMenu(QStringLiteral("Conexión BD"))->trigger();
    // abiertos also holds the message box's name, so the check is for the absence of FConfConexBD,
    // not for an empty list.
    EXPECT_FALSE(abiertos.contains(QStringLiteral("FConfConexBD"))) << abiertos.join(' ').toStdString();
    EXPECT_EQ(preguntas_.size(), 1);
    EXPECT_TRUE(preguntas_.value(0).contains(QStringLiteral("usuarios_permisos"))) << preguntas_.value(0).toStdString();
}

// The prefix in each message, "frame:" or "formulario:", tells whether an entry opens a frame in a
// tab or a form. "Cuentas de Correo", for example, opens the form FGCuentasCorreo.
TEST_P(VentanaPrincipal, CadaEntradaAbreSuPantalla)
{
    // No screen is registered here: the launcher's message names what each entry opens.
    const QList<QPair<QString, QString>> casos = {
        {QStringLiteral("Empresas"), QStringLiteral("frame: FHEmpresas")},
        {QStringLiteral("Clientes"), QStringLiteral("frame: FHClientes")},
        {QStringLiteral("Artículos"), QStringLiteral("frame: FHArticulos")},
        {QStringLiteral("Proveedores"), QStringLiteral("frame: FHProveedores")},
        {QStringLiteral("Movimiento entre Almacenes"), QStringLiteral("frame: FHMovimientoAlmacenes")},
        {QStringLiteral("Presupuestos"), QStringLiteral("frame: FHPresupuestos")},
        {QStringLiteral("Albaranes"), QStringLiteral("frame: FHAlbaranes")},
        {QStringLiteral("Facturas Periódicas"), QStringLiteral("frame: FHFacturasPeriodicas")},
        {QStringLiteral("Facturas"), QStringLiteral("frame: FHFacturas")},
        {QStringLiteral("Facturación Automática"), QStringLiteral("frame: FHFacturacionAutomatica")},
        {QStringLiteral("Gastos Periódicos"), QStringLiteral("frame: FHGastosPeriodicos")},
        {QStringLiteral("Facturas Gastos"), QStringLiteral("frame: FHFacturasGastos")},
        {QStringLiteral("Cuentas de Correo"), QStringLiteral("formulario: FGCuentasCorreo")},
        {QStringLiteral("Plantillas"), QStringLiteral("frame: FHPlantillasEMails")},
        {QStringLiteral("Enviar Correo"), QStringLiteral("frame: FEnvioEmails")},
        {QStringLiteral("Rentabilidad"), QStringLiteral("frame: FIRentabilidad")},
        {QStringLiteral("Diario de Caja "), QStringLiteral("frame: FrICajasDiarias")},
        {QStringLiteral("Usuarios"), QStringLiteral("frame: FHUsuarios")},
        {QStringLiteral("Configuración"), QStringLiteral("frame: FConfiguracion")},
        {QStringLiteral("Copias de Seguridad"), QStringLiteral("formulario: FGCopiaSeguridad")},
        {QStringLiteral("Acerca de..."), QStringLiteral("formulario: FAcercaDe")},
    };
    TFBase ventana(&parametros_);
    respuesta_ = QMessageBox::Ok; // no incident report
    for (const auto &[entrada, pantalla] : casos) {
        preguntas_.clear();
        QAction *accion = ventana.EntradaMenu(entrada);
        // Stops at the first entry the menu lacks instead of dereferencing null.
        ASSERT_NE(accion, nullptr) << entrada.toStdString();
        accion->trigger();
        EXPECT_EQ(preguntas_, QStringList{QStringLiteral("No se ha encontrado el ") + pantalla}) << entrada.toStdString();
    }
    preguntas_.clear();
    // The support image opens the incident-report form, FEnvioIncidencias.
    ventana.imgSoporte->click();
    EXPECT_EQ(preguntas_, QStringList{QStringLiteral("No se ha encontrado el formulario: FEnvioIncidencias")});
}

TEST_P(VentanaPrincipal, LaPestanyaDeNoticiasSeCierra)
{
    TFBase ventana(&parametros_);
    const int indice = ventana.avdpcBase->indexOf(ventana.tbsNoticias);
    ASSERT_GE(indice, 0);
    // The tab text carries a trailing space.
    EXPECT_EQ(ventana.avdpcBase->tabText(indice), QStringLiteral("Noticias "));
    // The close button sits on the tab's right side; clicking it removes the news tab (index -1)
    // while the rich-text tab stays.
    auto *cerrar = qobject_cast<QAbstractButton *>(ventana.avdpcBase->tabBar()->tabButton(indice, QTabBar::RightSide));
    ASSERT_NE(cerrar, nullptr);
    cerrar->click();
    EXPECT_EQ(ventana.avdpcBase->indexOf(ventana.tbsNoticias), -1);
    EXPECT_GE(ventana.avdpcBase->indexOf(ventana.tbsRichview), 0); // the e-mail sender's editor stays
}

TEST_P(VentanaPrincipal, UnFalloEnUnaAccionSeMuestraSinEscapar)
{
    CorreoQueFalla correo;
    parametros_.GestorCorreosElectronicos = &correo;
    TFBase ventana(&parametros_);
    respuesta_ = QMessageBox::Ok; // no incident report
    // Both buttons run an e-mail pass. Each failure is shown once, giving two identical texts and
    // no exception.
    EXPECT_NO_THROW(ventana.imgSincronizar->click());
    EXPECT_NO_THROW(ventana.Button1->click());
    EXPECT_EQ(preguntas_, QStringList(2, QStringLiteral("servidor SMTP caído")));
    // correo is local, so the pointer is cleared before it goes out of scope.
    parametros_.GestorCorreosElectronicos = nullptr;
}

// The quick menu: hidden at start, with an empty summary tree; "Ocultar"
// narrows it to its 16 px strip, "Mostrar" opens it again; "Actualizar
// datos" runs an e-mail pass; its width is kept in config.ini on closing.
TEST_P(VentanaPrincipal, MenuRapidoSeOcultaYSeMuestra)
{
    CorreoQueFalla correo;
    parametros_.GestorCorreosElectronicos = &correo;
    {
        TFBase ventana(&parametros_);
        ventana.show();
        // The quick menu starts hidden even after show(); it is shown explicitly below so its
        // narrowing and widening can be measured.
        EXPECT_FALSE(ventana.pnlMenuRapido->isVisible());
        EXPECT_EQ(ventana.tvMenuResumen->topLevelItemCount(), 0);
        EXPECT_EQ(ventana.imgMostrarMenuResumen->toolTip(), QStringLiteral("Mostrar"));
        EXPECT_EQ(ventana.Image2->toolTip(), QStringLiteral("Ocultar"));
        EXPECT_EQ(ventana.imgActualizarDatos->toolTip(), QStringLiteral("Actualizar datos"));
        ventana.pnlMenuRapido->show();

        // "Ocultar" shrinks the panel to 16 px, shows the "Mostrar" strip and hides the tree;
        // "Mostrar" restores 200 px and reverses both.
        ventana.Image2->click();
        EXPECT_EQ(ventana.pnlMenuRapido->width(), 16);
        EXPECT_TRUE(ventana.pnlMostrarMenuRapido->isVisible());
        EXPECT_FALSE(ventana.tvMenuResumen->isVisible());
        ventana.imgMostrarMenuResumen->click();
        EXPECT_EQ(ventana.pnlMenuRapido->width(), 200);
        EXPECT_FALSE(ventana.pnlMostrarMenuRapido->isVisible());
        EXPECT_TRUE(ventana.tvMenuResumen->isVisible());

        respuesta_ = QMessageBox::Ok; // no incident report
        // "Actualizar datos" runs one e-mail pass; its failure becomes a single message.
        EXPECT_NO_THROW(ventana.imgActualizarDatos->click());
        EXPECT_EQ(preguntas_, QStringList{QStringLiteral("servidor SMTP caído")});

        // Hidden again before ending, so the value saved on closing is "N". The enclosing block
        // destroys the window before config.ini is read.
        ventana.Image2->click();
        respuesta_ = QMessageBox::Yes;
        ventana.QorButton1Click();
    }
    QSettings ini(parametros_.Rutas.Local + QStringLiteral("config.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("CONFIG/MENU_RESUMEN")).toString(), QStringLiteral("N"));
    parametros_.GestorCorreosElectronicos = nullptr;
}

TEST_P(VentanaPrincipal, AlCerrarLaVentanaSeLimpianSusFrames)
{
    // Registration lets MuestraFrame build "FAbierto" by name.
    RegistrarFrame<TFAbierto>(QStringLiteral("FAbierto"));
    gFramesLimpiados = 0;
    {
        TFBase ventana(&parametros_);
        ventana.show();
        ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FAbierto")));
        auto *lista = ventana.avdpcBase->findChild<TFAbierto *>();
        ASSERT_NE(lista, nullptr);
        // Passing the open frame opens the second one over it in the same tab, leaving two frames
        // alive.
        ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FAbierto"), lista)); // over it, same tab
        ventana.QorButton1Click();
        EXPECT_FALSE(ventana.isVisible());
        // Ending the session tears both frames down at once, giving 2.
        EXPECT_EQ(gFramesLimpiados, 2);
    }
    // Lets deferred deletions run; the count staying at 2 shows that destroying the window cleans
    // no frame a second time.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(gFramesLimpiados, 2);
}

// Every test of this fixture runs with both database drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(VentanaPrincipal);

} // namespace
