// Printing from the invoice list page through the real print-options menu,
// the e-mail composer and the multi-document job, on both databases: the
// menu's panels, defaults and refusals; printers of the private CUPS
// scheduler; a print job of two copies; the four file formats; e-mail of
// three marked invoices as separate messages (read at the private SMTP
// server) or in one message; a customer without address; cancelling; the
// composer's recipient, body file and clean-up.
#include "../mail/CorreoDePrueba.h"
#include "ColaTicketDePrueba.h"
#include "EsperasDePrueba.h"
#include "FacturasDePrueba.h"
#include "PantallasCorreo.h"
#include "PantallasSalida.h"
#include "QorComboBox.h"
#include "QorDialogoMensaje.h"
#include "QorCorreosElectronicos.h"
#include "QorGEMail.h"
#include "QorImpresoDocumento.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorMultiImpreso.h"
#include "uFrHFacturas.h"
#include "uGMenuImpresos.h"
#include "uImpresosEmail.h"
#include "uMultiImpreso.h"
#include "uMuestraFrame.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <atomic>

namespace {

// Runs an external tool and returns its standard output decoded as UTF-8. Standard error is
// dropped. If the tool cannot start or runs past 30 000 ms, the result is an empty string. Every
// caller then applies `contains`, so a missing or hung pdfinfo or pdftotext fails the expectation
// instead of stopping the run.
QString Ejecutar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns the first eight characters of a random UUID's text. Tests put it into codes and
// subjects, so the messages one run sends can be told apart from others on the shared SMTP server,
// and so rows can be counted by subject.
QString Marca() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

// Sets up invoices that can be printed, saved and mailed from the real list page. It also answers
// every modal dialog through hooks that each test fills in. The counters record how many menus,
// composers and progress windows were shown.
class ImpresionFacturas : public PruebaFacturas {
protected:
    // The order of these steps matters. The base setup runs first, then the schema, the saved
    // print services and the CUPS server. The paths and screens come next, and the dialog
    // responder last.
    void SetUp() override
    {
        PruebaFacturas::SetUp();
        // A failed assertion inside the base SetUp only returns from that call, so this check
        // keeps the rest from running against a half-built fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The e-mail tables are created alongside tax, payment and customer tables because the
        // composer and the sender write into `emails`, `emails_direcciones_envio` and
        // `emails_adjuntos`.
        CrearEsquema({"tipo_impuestos", "tipo_pagos", "clientes", "cuentas_correo", "emails", "emails_direcciones_envio",
                      "emails_adjuntos", "emails_plantillas"});
        // Kept so TearDown can put back any service a test replaces, such as `PrepararDocumento`
        // in the cancel tests.
        serviciosGuardados_ = ServiciosImpresos();
        // The CUPS library keeps the first server it asks: the test scheduler from the start.
        if (!qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_SERVIDOR").isEmpty())
            qputenv("CUPS_SERVER", qgetenv("CORVENA_PRUEBAS_CUPS_SERVIDOR"));
        // The trailing slash is needed because file names are appended directly, both here and in
        // `Parametros.Rutas.TMP + "fichero_plantilla_emails_impresos.dat"`.
        const QString listados = Carpeta() + QStringLiteral("/listados/");
        QDir().mkpath(listados);
        // The invoice layout is copied into the listing folder the printer reads from. Without it
        // no document can be produced, so the fixture stops here.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/factura_venta.xml"),
                                listados + QStringLiteral("factura_venta.xml")));
        Parametros.Rutas.Listados = listados;
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/TMP/");
        QDir().mkpath(Parametros.Rutas.Documentos);
        QDir().mkpath(Parametros.Rutas.TMP);
        Parametros.idEmpresa = Empresa;
        RegistrarPantallasSalida();
        RegistrarPantallasCorreo();
        // Every dialog the code under test shows goes through this callback. A print menu is
        // counted, then given to `EnMenu` or cancelled when no hook is set. A composer is counted
        // and handed to `EnComposicion`. Any other dialog has its text recorded in `Mensajes`. A
        // dialog whose text starts as a question is answered with `Respuesta`, and anything else
        // with Ok.
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *menu = qobject_cast<TFMenuImpresos *>(&d)) {
                ++Menus;
                if (EnMenu)
                    EnMenu(*menu);
                else
                    menu->btnCancelarImpresion->click();
                return;
            }
            if (auto *composicion = qobject_cast<TFImpresosEmail *>(&d)) {
                ++Composiciones;
                if (EnComposicion)
                    EnComposicion(*composicion);
                return;
            }
            if (auto *progreso = qobject_cast<TFMultiImpreso *>(&d)) {
                ++Progresos;
                if (EnProgreso)
                    EnProgreso(*progreso);
                // The hook runs before `exec`, so a test can keep the form and its job before the
                // progress loop starts. `exec` then runs the window's own loop, in which the
                // multi-document job goes on and the window closes itself.
                progreso->exec();
                return;
            }
            const QString texto = TextoDe(d);
            Mensajes << texto;
            d.done(EmpiezaPorPregunta(texto) ? Respuesta : int(QMessageBox::Ok));
        });
    }
    // The responder is removed first, so no dialog raised during teardown reaches lambdas that
    // captured the finished test's locals.
    void TearDown() override
    {
        DejarDeResponderDialogos();
        ServiciosImpresos() = serviciosGuardados_;
        TQorMultiImpreso::RegistrarPantallaProgreso({});
        // A test may point this at a sender that lives on its own stack, so the pointer is cleared
        // before that object is gone.
        Parametros.GestorCorreosElectronicos = nullptr;
        PruebaFacturas::TearDown();
    }

    // The name fills both `nombre` and `nombre_fiscal`. An empty `email` gives a customer without
    // an address, which the mail tests use for the refusal cases.
    int Cliente(const QString &nombre, const QString &email)
    {
        return Insertar(QStringLiteral("clientes"), {{"nombre", nombre}, {"nombre_fiscal", nombre}, {"email", email}});
    }
    // Builds the invoice with the base fixture's `Factura`, then points `ref_cliente` at the given
    // customer so merge fields and recipients come from that customer.
    int FacturaDe(const QString &codigo, int cliente, double base)
    {
        const int id = Factura(codigo, QStringLiteral("cliente"), base);
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET ref_cliente = :c WHERE id = :id"),
                                               {{QStringLiteral("c"), cliente}, {QStringLiteral("id"), id}});
        return id;
    }
    // One line of 100 + 21 % tax, its band and total in the header.
    void ConLinea(int factura)
    {
        // A 21 % tax type valid from 2000 to 2099, so today's invoice falls inside its dates.
        // Amounts are strings with a decimal comma, as the tables store them.
        const int iva = Insertar(QStringLiteral("tipo_impuestos"), {{"ref_tipoporcen", 3},
                                                                    {"cantidad", "21,00"},
                                                                    {"desdefecha", QDate(2000, 1, 1)},
                                                                    {"hastafecha", QDate(2099, 12, 31)}});
        // One unit at 100,00 with no discount: base 100,00, tax 100 × 21 % = 21,00, net 121,00.
        // These are the figures the saved PDF and TXT are searched for.
        Insertar(QStringLiteral("facturas_lineas"), {{"ref_cabecera", factura}, {"ref_impuesto", iva}, {"ref_tipoporcen", 3},
                                                     {"codigo", "ART"}, {"descripcion", "Artículo"}, {"cantidad", "1,00"},
                                                     {"importe_unidad", "100,00"}, {"descuento", "0,00"},
                                                     {"porcentaje_impuesto", "21,00"}, {"importe_base", "100,00"},
                                                     {"importe_iva", "21,00"}, {"importe_neto", "121,00"}});
        // The same amounts go into the header's third tax band, so the printed totals match the
        // line.
        EjecutarSentencia(QStringLiteral("UPDATE facturas SET ref_impuesto3 = :i, importe_bruto3 = '100,00', importe_iva3 = "
                                         "'21,00', importe_neto3 = '121,00' WHERE id = :id"),
                          {{QStringLiteral("i"), iva}, {QStringLiteral("id"), factura}});
    }
    // An active account whose server, plain port, user and password come from the SMTP test
    // variables. The password is stored encrypted with `kClaveCifradoPasswords`. The returned id
    // is what the composer must put into `DatosEMail.ref_cuenta_envio`.
    int Cuenta()
    {
        return Insertar(QStringLiteral("cuentas_correo"),
                        {{"descripcion", "Ventas"},
                         {"activa", 1},
                         {"direccion", "ventas@tienda.es"},
                         {"seguridad", 0},
                         {"usuario", VariableSMTP("USUARIO")},
                         {"password", CifrarTexto(VariableSMTP("PASSWORD"), kClaveCifradoPasswords)},
                         {"servidor_smtp", VariableSMTP("SERVIDOR")},
                         {"puerto_smtp", VariableSMTP("PUERTO_PLANO").toInt()},
                         {"soporte", 0}});
    }

    // Uses EXPECT instead of ASSERT because it returns a value, so on failure it may return null.
    // Every caller checks the pointer with ASSERT_TRUE.
    TFrHFacturas *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
        return FrameVisible<TFrHFacturas>();
    }
    // Ticks a row the way a click on its "seleccionado" cell would. `RecNo` counts from 1 while
    // the grid's rows count from 0, so the grid row is one less.
    static void Marcar(TFrHFacturas *lista, int id)
    {
        TQorMemTable *t = lista->HFacturas->Registros;
        ASSERT_TRUE(t->Locate(QStringLiteral("id"), id));
        lista->dbgRegistrosCellClick(t->RecNo() - 1, t->IndiceColumna(QStringLiteral("seleccionado")));
    }
    // Only moves the current record. The single-document print actions act on the row the list is
    // placed on.
    static void Situar(TFrHFacturas *lista, int id)
    {
        ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), id));
    }

    // The print menu of `motor`, which asks for it, not yet shown; its folder
    // picker answers /tmp/destino.
    std::unique_ptr<TFMenuImpresos> Menu(TQorImpresos &motor)
    {
        // Each menu starts from the show-menu action. When several menus share one engine, the
        // action left by the previous menu would otherwise carry into the next, and the Escape
        // case could not show that nothing was chosen.
        motor.TAccion = TQorAccionImpreso::wvAI_MostrarMenu;
        std::unique_ptr<TFMenuImpresos> menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(&Parametros);
        menu->GestorImpresos = &motor;
        // Stands in for the folder dialog, so saving never waits on a real picker.
        menu->ElegirCarpeta = [] { return QStringLiteral("/tmp/destino"); };
        return menu;
    }

    // The menu's e-mail panel, in one message or not.
    static void ElegirCorreo(TFMenuImpresos &menu, bool unoSolo)
    {
        // Opens the e-mail panel, sets grouping into one message as asked, and sends.
        menu.tbCorreo->click();
        menu.cbAgruparrEnUnSoloCorreo->setChecked(unoSolo);
        menu.btnEnviarCorreo->click();
    }
    // The composer in its per-document mode: subject with the document's
    // number and a merge field in the body.
    static void ComponerPorDocumento(TFImpresosEmail &c, const QString &asunto)
    {
        c.asunto->setText(asunto);
        c.advREEmail->setPlainText(QStringLiteral("Estimado cliente, "));
        // The cursor goes to the end so the merge field lands after the greeting, giving "Estimado
        // cliente, <<nombre_cliente>>". When each message is made, that field becomes the
        // customer's name.
        c.advREEmail->moveCursor(QTextCursor::End);
        c.cbTextosParametrizados->PosicionaEnRegistro(QStringLiteral("nombre_cliente"));
        c.btnInsertarTextoParametrizado->click();
        c.tbAceptar->click();
    }

    // Only files starting with FACV_, the prefix the generated invoice files carry, so other files
    // in the temporary folder are ignored when a test checks that nothing was left behind.
    QStringList FicherosTMP() const
    {
        return QDir(Parametros.Rutas.TMP).entryList({QStringLiteral("FACV_*")}, QDir::Files);
    }

    // Hooks run by the dialog responder. An empty `EnMenu` cancels the menu, and an empty
    // `EnComposicion` leaves the composer untouched.
    std::function<void(TFMenuImpresos &)> EnMenu;
    std::function<void(TFImpresosEmail &)> EnComposicion;
    std::function<void(TFMultiImpreso &)> EnProgreso;
    // Counted by the fixture's responder only. A test that installs its own responder must count
    // for itself.
    int Menus = 0, Composiciones = 0, Progresos = 0;
    TQorServiciosImpresos serviciosGuardados_;
};

// --- the menu ------------------------------------------------------------------------

TEST_P(ImpresionFacturas, MenuPanelesValoresInicialesYNegativas)
{
    TQorImpresos motor(nullptr, &Parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    // One document id, so the "one message" box starts hidden, as checked below.
    motor.AddIdRegistro(1);
    std::unique_ptr<TFMenuImpresos> menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(&Parametros);
    menu->GestorImpresos = &motor;
    menu->show();
    EXPECT_EQ(menu->PanelAbierto(), menu->pnlPrevisualizar);
    EXPECT_EQ(menu->numero_copias->text(), QStringLiteral("1"));
    EXPECT_EQ(menu->formato_fichero->GetTexto(), QStringLiteral("Archivo PDF"));
    EXPECT_EQ(menu->formato_fichero_EMail->GetTexto(), QStringLiteral("Archivo PDF"));
    EXPECT_EQ(menu->formato_fichero->count(), 5);
    EXPECT_TRUE(menu->cbAgruparrEnUnSoloCorreo->isHidden());   // one document
    // Opening a panel closes the other three.
    for (QToolButton *cabecera : {menu->tbImprimir, menu->tbGuardar, menu->tbCorreo, menu->tbPrevisualizar}) {
        cabecera->click();
        int abiertos = 0;
        for (QWidget *p : {menu->pnlPrevisualizar, menu->pnlImprimir, menu->pnlGuardar, menu->pnlCorreo})
            abiertos += p->isHidden() ? 0 : 1;
        EXPECT_EQ(abiertos, 1);
        EXPECT_TRUE(cabecera->isChecked());
    }

    // No format chosen, in either panel.
    menu->ElegirCarpeta = [] { return QStringLiteral("/no/debe/pedirse"); };
    // An index of -1 leaves the combo with nothing chosen. Both panels must refuse with a notice
    // on the menu, keep it open (result 0) and leave the engine's action as it was.
    menu->formato_fichero->setCurrentIndex(-1);
    menu->btnGuardarEnFichero->click();
    EXPECT_EQ(Notificacion(menu.get()), QStringLiteral("Debe indicar un formato"));
    menu->formato_fichero_EMail->setCurrentIndex(-1);
    menu->btnEnviarCorreo->click();
    EXPECT_EQ(Notificacion(menu.get()), QStringLiteral("Debe indicar un formato"));
    EXPECT_EQ(menu->result(), 0);
    EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_MostrarMenu);

    // A user denied the e-mail screen.
    Insertar(QStringLiteral("usuarios_permisos"), {{"ref_usuario", Parametros.idUsuario}, {"permiso", "FEnvioEmails"}});
    menu->formato_fichero_EMail->PosicionaEnRegistro(1);
    menu->btnEnviarCorreo->click();
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("No dispone de permisos para acceder al modulo seleccionado")));
    EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_MostrarMenu);

    // Copies that are not a number print one; the folder answer sets the save.
    menu->numero_copias->setText(QString());
    menu->btnImprimirListado->click();
    EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_Imprimir);
    EXPECT_EQ(motor.INumeroCopias, 1);
    // Record 5 of the format list is TXT, as the assertion that follows shows.
    menu->formato_fichero->PosicionaEnRegistro(5);
    menu->btnGuardarEnFichero->click();
    EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_Guardar);
    EXPECT_EQ(motor.TFormatoFichero, TQorFormatoFicheroImpreso::wvFFI_TXT);
    EXPECT_EQ(motor.SRutaDestinoFicheros, QStringLiteral("/no/debe/pedirse"));

    // Without an engine the menu says so.
    Mensajes.clear();
    // Without an engine, the "Mostrar en pantalla" button reports the missing object in a dialog
    // instead of acting.
    menu->GestorImpresos = nullptr;
    menu->btnMostrarEnPantalla->click();
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("No se ha pasado el objeto impresos en el menu de impresos")));
}

// Enter runs the open panel's action, from any box of the menu; Escape is
// "Cancelar impresión".
TEST_P(ImpresionFacturas, MenuIntroEjecutaElPanelAbiertoYEscapeCancela)
{
    TQorImpresos motor(nullptr, &Parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    motor.AddIdRegistro(1);
    // Each round builds a fresh menu from `Menu`, which resets the action. It waits for exposure
    // because key events only reach a window that is on screen.
    const auto abrir = [&] {
        std::unique_ptr<TFMenuImpresos> menu = Menu(motor);
        menu->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));   // its keys act once it is on the screen
        return menu;
    };
    {
        auto menu = abrir();
        menu->tbPrevisualizar->setFocus();
        // A focused panel title takes Return as "open my panel", not as the dialog's default
        // action, so the menu stays up.
        PulsarTecla(menu.get(), Qt::Key_Return);   // a focused panel title: it opens its panel
        EXPECT_TRUE(menu->isVisible());
        QTest::mouseClick(menu->tbImprimir, Qt::LeftButton);
        menu->numero_copias->setFocus();
        // Selecting the "1" first makes the typed "3" replace it, so the request is for three
        // copies, not 13.
        menu->numero_copias->selectAll();
        QTest::keyClicks(menu->numero_copias, QStringLiteral("3"));
        PulsarTecla(menu.get(), Qt::Key_Return);
        EXPECT_EQ(menu->result(), int(QDialog::Accepted));
        EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_Imprimir);
        EXPECT_EQ(motor.INumeroCopias, 3);
    }
    {
        auto menu = abrir();
        QTest::mouseClick(menu->tbGuardar, Qt::LeftButton);
        menu->formato_fichero->setFocus();
        // The keypad Enter arrives as Key_Enter with the keypad modifier and must behave like
        // Return.
        PulsarTecla(menu.get(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(menu->result(), int(QDialog::Accepted));
        EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_Guardar);
    }
    auto menu = abrir();
    // Escape rejects the menu. The action stays at show-menu, the value `Menu` set, so no panel's
    // action ran.
    PulsarTecla(menu.get(), Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->result(), int(QDialog::Rejected));
    EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_MostrarMenu);
}

// As the user finds the menu: the focus is inside the open panel, from the
// start and after a panel's header is clicked with the mouse (which takes no
// focus), so Enter runs that panel's action, never the "Previsualizar"
// header's (which only opened its own panel again).
TEST_P(ImpresionFacturas, MenuElFocoEstaEnElPanelAbiertoEIntroEjecutaSuAccion)
{
    using Cabecera = QToolButton *TFMenuImpresos::*;
    using Panel = QWidget *TFMenuImpresos::*;
    // A case names the header clicks done in order, the panel that must then be open and hold the
    // focus, and the action Return must choose.
    struct Caso {
        const char *nombre;
        QList<Cabecera> clics;   // headers clicked, in order
        Panel panel;
        TQorAccionImpreso accion;
    };
    const Caso casos[] = {
        {"nada más abrir", {}, &TFMenuImpresos::pnlPrevisualizar, TQorAccionImpreso::wvAI_Previsualizar},
        {"Imprimir", {&TFMenuImpresos::tbImprimir}, &TFMenuImpresos::pnlImprimir, TQorAccionImpreso::wvAI_Imprimir},
        {"Guardar", {&TFMenuImpresos::tbGuardar}, &TFMenuImpresos::pnlGuardar, TQorAccionImpreso::wvAI_Guardar},
        {"Correo electrónico", {&TFMenuImpresos::tbCorreo}, &TFMenuImpresos::pnlCorreo, TQorAccionImpreso::wvAI_EMail},
        {"Guardar y de vuelta Previsualizar", {&TFMenuImpresos::tbGuardar, &TFMenuImpresos::tbPrevisualizar},
         &TFMenuImpresos::pnlPrevisualizar, TQorAccionImpreso::wvAI_Previsualizar},
    };
    TQorImpresos motor(nullptr, &Parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    motor.AddIdRegistro(1);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::unique_ptr<TFMenuImpresos> menu = Menu(motor);
        // The menu must be the active window; otherwise `focusWidget` would not report a widget
        // inside it.
        ASSERT_TRUE(MostrarActiva(menu.get()));
        for (Cabecera cabecera : caso.clics)
            QTest::mouseClick(menu.get()->*cabecera, Qt::LeftButton);
        QWidget *panel = menu.get()->*caso.panel;
        EXPECT_EQ(menu->PanelAbierto(), panel);
        QWidget *foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        EXPECT_TRUE(panel->isAncestorOf(foco)) << foco->objectName().toStdString();
        // Return goes to whatever widget holds the focus, as a real key press would.
        QTest::keyClick(foco, Qt::Key_Return);
        EXPECT_EQ(menu->result(), int(QDialog::Accepted));
        EXPECT_EQ(motor.TAccion, caso.accion);
    }
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(ImpresionFacturas, MenuUnSoloCorreoSegunTipoYNumeroDeDocumentos)
{
    // Whether the "one message" box shows, starts checked and can be changed depends on the
    // document type and the count. Three invoices give a free choice. A single budget hides it.
    // Three stock movements force one message. The base type hides it even for three.
    const struct {
        TQorTipoImpreso tipo;
        int documentos;
        bool visible, marcado, cambiable;
    } casos[] = {
        {TQorTipoImpreso::wvTI_FacturaVenta, 3, true, false, true},
        {TQorTipoImpreso::wvTI_Presupuesto, 1, false, false, true},
        {TQorTipoImpreso::wvTI_Movimiento_Almacenes, 3, true, true, false},
        {TQorTipoImpreso::wvTI_Base, 3, false, false, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(static_cast<int>(caso.tipo));
        TQorImpresos motor(nullptr, &Parametros);
        motor.TTipoImpreso = caso.tipo;
        for (int i = 1; i <= caso.documentos; ++i)
            motor.AddIdRegistro(i);
        std::unique_ptr<TFMenuImpresos> menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(&Parametros);
        menu->GestorImpresos = &motor;
        menu->show();
        EXPECT_EQ(!menu->cbAgruparrEnUnSoloCorreo->isHidden(), caso.visible);
        EXPECT_EQ(menu->cbAgruparrEnUnSoloCorreo->isChecked(), caso.marcado);
        EXPECT_EQ(menu->cbAgruparrEnUnSoloCorreo->isEnabled(), caso.cambiable);
        menu->tbCorreo->click();
        menu->btnEnviarCorreo->click();
        EXPECT_EQ(motor.TAccion, TQorAccionImpreso::wvAI_EMail);
        // The engine must take grouping from the box as it stands. E-mailed files always go to the
        // temporary folder, not to a folder the user picks.
        EXPECT_EQ(motor.BAgruparEnUnCorreo, caso.marcado);
        EXPECT_EQ(motor.SRutaDestinoFicheros, Parametros.Rutas.TMP);
    }
}

TEST_P(ImpresionFacturas, ImpresorasDelCupsConLaPredeterminadaDeConfig)
{
    ColaTicket cola;
    PREPARAR_COLA();
    std::unique_ptr<TFMenuImpresos> menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(&Parametros);
    QStringList nombres;
    for (int i = 0; i < menu->impresora->count(); ++i)
        nombres << menu->impresora->itemText(i);
    EXPECT_TRUE(nombres.contains(cola.Nombre)) << nombres.join(' ').toStdString();
    Parametros.DatosImpresoras.Predeterminada = cola.Nombre;
    // Building a second menu destroys the first. Only a new one reads the configured default
    // printer.
    menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(&Parametros);
    EXPECT_EQ(menu->impresora->GetTexto(), cola.Nombre);
    // A configured printer that is not there: the system's default or the first.
    Parametros.DatosImpresoras.Predeterminada = QStringLiteral("no_existe");
    // The configured printer "no_existe" is not in the list, so the system's default "b" is
    // chosen. With no system default, the first entry "a" is chosen.
    menu->CargarImpresoras({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b"));
    EXPECT_EQ(menu->impresora->GetTexto(), QStringLiteral("b"));
    menu->CargarImpresoras({QStringLiteral("a"), QStringLiteral("b")}, QString());
    EXPECT_EQ(menu->impresora->GetTexto(), QStringLiteral("a"));
}

// --- print and save from the list page -----------------------------------------------------

TEST_P(ImpresionFacturas, ImprimeUnaFacturaConDosCopiasEnLaColaDeCups)
{
    ColaTicket cola;
    PREPARAR_COLA();
    const int id = FacturaDe(QStringLiteral("F-77"), Cliente(QStringLiteral("Ana"), QString()), 100);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    Situar(lista, id);
    // Prints to the test queue with two copies. The queue must be found in the printer combo, or
    // the hook stops.
    EnMenu = [&](TFMenuImpresos &menu) {
        menu.tbImprimir->click();
        ASSERT_TRUE(menu.impresora->PosicionaEnRegistro(cola.Nombre));
        menu.numero_copias->setText(QStringLiteral("2"));
        menu.btnImprimirListado->click();
    };
    lista->tbImprimeFactura->click();
    EXPECT_EQ(Menus, 1);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    QByteArray recibido;
    for (const QByteArray &trabajo : cola.Trabajos())
        recibido += trabajo;
    // Both copies arrive as complete PDFs, so the start marker is counted twice across the queued
    // jobs.
    EXPECT_EQ(recibido.count("%PDF-"), 2);   // two copies of the PDF
    const qsizetype fin = recibido.indexOf("%%EOF");
    ASSERT_GT(fin, 0);
    const QString pdf = Carpeta() + QStringLiteral("/copia.pdf");
    // Keeps the bytes up to the first end marker plus its five characters, which is the first copy
    // alone, so pdfinfo can read it as one file.
    EscribirFichero(pdf, recibido.left(fin + 5));
    EXPECT_TRUE(Ejecutar(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    EXPECT_TRUE(Ejecutar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("F-77")));
}

TEST_P(ImpresionFacturas, GuardaUnaFacturaEnCadaFormatoDentroDeLaCarpeta)
{
    const int id = FacturaDe(QStringLiteral("2024/15"), Cliente(QStringLiteral("Ana"), QString()), 100);
    ConLinea(id);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    const QString carpeta = Carpeta() + QStringLiteral("/guardados");
    QDir().mkpath(carpeta);
    const struct {
        int formato;
        QString fichero;
    } casos[] = {{1, QStringLiteral("FACV_2024_15.PDF")},
                 {3, QStringLiteral("FACV_2024_15.JPG")},
                 {4, QStringLiteral("FACV_2024_15.RFT")},
                 {5, QStringLiteral("FACV_2024_15.TXT")}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.fichero.toStdString());
        Situar(lista, id);
        // Reassigned each round. It captures the current case by reference and runs synchronously
        // inside `ImprimirFacturasClick`, while that case is still alive.
        EnMenu = [&](TFMenuImpresos &menu) {
            menu.tbGuardar->click();
            menu.formato_fichero->PosicionaEnRegistro(caso.formato);
            menu.ElegirCarpeta = [&] { return carpeta; };
            menu.btnGuardarEnFichero->click();
        };
        lista->ImprimirFacturasClick();
        EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
        ASSERT_TRUE(QFile::exists(carpeta + QLatin1Char('/') + caso.fichero));
    }
    // The code's "/" never leaves the folder.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
    const QString pdf = Ejecutar(QStringLiteral("pdftotext"), {carpeta + QStringLiteral("/FACV_2024_15.PDF"), QStringLiteral("-")});
    EXPECT_TRUE(pdf.contains(QStringLiteral("2024/15"))) << pdf.toStdString();
    // "121,00" is the net that `ConLinea` puts on the invoice.
    EXPECT_TRUE(pdf.contains(QStringLiteral("121,00"))) << pdf.toStdString();
    EXPECT_FALSE(QImage(carpeta + QStringLiteral("/FACV_2024_15.JPG")).isNull());
    const QString txt = QString::fromUtf8(LeerFichero(carpeta + QStringLiteral("/FACV_2024_15.TXT")));
    EXPECT_TRUE(txt.contains(QStringLiteral("2024/15")) && txt.contains(QStringLiteral("121,00"))) << txt.toStdString();
    EXPECT_TRUE(LeerFichero(carpeta + QStringLiteral("/FACV_2024_15.RFT")).startsWith("{\\rtf"));
}

// The invoice list printed from its page, with the list's own columns and
// totals: document codes that differ in their last digit print whole and
// distinct, a long customer name whole, every title whole, one "€" per
// amount.
TEST_P(ImpresionFacturas, ElListadoDeFacturasImprimeCodigosTitulosEImportesEnteros)
{
    const int ana = Cliente(QStringLiteral("Ana Beltrán Soler"), QString());
    const int transportes =
        Cliente(QStringLiteral("Transportes y Mudanzas Hermanos Fernández de la Torre S.L."), QString());
    FacturaDe(QStringLiteral("FN-2026-0457"), transportes, 144.12);
    FacturaDe(QStringLiteral("FN-2026-0458"), ana, 144.12);
    // Copies each customer's name into the invoice's stored name, which is what the listing
    // prints.
    EjecutarSentencia(QStringLiteral("UPDATE facturas SET cliente_nombre = (SELECT nombre FROM clientes WHERE "
                                     "clientes.id = facturas.ref_cliente)"));
    // The listing layout is separate from the invoice layout copied in SetUp. The list print needs
    // it in the same folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/listado_base.xml"),
                            Parametros.Rutas.Listados + QStringLiteral("listado_base.xml")));
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    // The totals are there before the list is printed: each net is 174,39
    // (144,12 + 21 % = 174,3852 to the cent), and the list adds what it shows.
    ASSERT_EQ_TRAS_ESPERA(lista->edTotalImporteNeto->text(), QStringLiteral("348,78"));
    const QString carpeta = Carpeta() + QStringLiteral("/listado");
    QDir().mkpath(carpeta);
    EnMenu = [&](TFMenuImpresos &menu) {
        menu.tbGuardar->click();
        menu.formato_fichero->PosicionaEnRegistro(1);
        menu.ElegirCarpeta = [&] { return carpeta; };
        menu.btnGuardarEnFichero->click();
    };
    lista->tbImprimeListado->click();
    EXPECT_EQ(Menus, 1);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    const QStringList pdfs = QDir(carpeta).entryList({QStringLiteral("*.PDF")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = carpeta + QLatin1Char('/') + pdfs.first();
    // The layout text is only shown when a check fails. Counting uses the plain text split on
    // whitespace.
    const QString texto = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList palabras = Ejecutar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_EQ(palabras.count(QStringLiteral("FN-2026-0457")), 1) << texto.toStdString();
    EXPECT_EQ(palabras.count(QStringLiteral("FN-2026-0458")), 1) << texto.toStdString();
    // No piece cut short to "FN-2026-045", so neither code is truncated into the other.
    EXPECT_FALSE(palabras.contains(QStringLiteral("FN-2026-045"))) << texto.toStdString();
    for (const char *palabra : {"Transportes", "Mudanzas", "Hermanos", "Fernández", "Torre", "S.L.", "Beltrán", "Soler"})
        EXPECT_EQ(palabras.count(QString::fromUtf8(palabra)), 1) << palabra << "\n" << texto.toStdString();
    // The titles: "Fecha", "Número", "Cliente", "Importe Base", "Importe IVA",
    // "Importe Neto", "Cobrado"; the totals "Total Importe", "Total Cobrado".
    EXPECT_EQ(palabras.count(QStringLiteral("Importe")), 4) << texto.toStdString();
    EXPECT_EQ(palabras.count(QStringLiteral("Cobrado")), 2) << texto.toStdString();
    for (const char *palabra : {"Fecha", "Número", "Cliente", "Base", "IVA", "Neto"})
        EXPECT_EQ(palabras.count(QString::fromUtf8(palabra)), 1) << palabra << "\n" << texto.toStdString();
    // Two amounts in the totals, each with its one symbol.
    EXPECT_EQ(texto.count(QStringLiteral("€")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("348,78 €")), 1) << texto.toStdString();
    // Each "€" follows a digit and a space, so both total amounts carry their own symbol.
    EXPECT_EQ(texto.count(QRegularExpression(QStringLiteral("\\d €"))), 2) << texto.toStdString();
}

// --- e-mail ----------------------------------------------------------------------------------

TEST_P(ImpresionFacturas, TresFacturasEnCorreosSeparadosLleganACadaCliente)
{
    EXIGIR_SERVIDOR_SMTP();
    // Sends for real with no pause between messages. `Parametros` points at it until TearDown
    // clears the pointer.
    TQorGestorCorreosElectronicos remitente(nullptr, &Parametros);
    remitente.PausaEntreCorreosMs = 0;
    Parametros.GestorCorreosElectronicos = &remitente;
    Cuenta();
    const QString marca = Marca();
    QVector<int> ids;
    // The run's mark inside each code keeps these three invoices' messages apart from any others
    // at the server.
    const QStringList codigos = {QStringLiteral("M1-") + marca, QStringLiteral("M2-") + marca, QStringLiteral("M3-") + marca};
    for (int i = 0; i < 3; ++i)
        ids << FacturaDe(codigos.at(i), Cliente(QStringLiteral("Cliente %1").arg(i + 1), QStringLiteral("c%1@x.es").arg(i + 1)),
                         10 * (i + 1));
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    for (int id : ids)
        Marcar(lista, id);
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, false); };
    EnComposicion = [&](TFImpresosEmail &c) {
        // In per-document mode, recipients come from each invoice's customer, so the recipient
        // panel is hidden and the merge-field panel is shown.
        EXPECT_TRUE(c.pnlDestinatarios->isHidden());
        EXPECT_FALSE(c.pnlTextosParametrizados->isHidden());
        // The subject holds a merge field, so each message's subject becomes "Factura " followed
        // by its own code.
        ComponerPorDocumento(c, QStringLiteral("Factura <<numero_registro>>"));
    };
    lista->tbImprimeFactura->click();
    // One composition serves all three invoices. The progress window then makes and sends them.
    EXPECT_EQ(Composiciones, 1);
    EXPECT_EQ(Progresos, 1);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    // Checked right after the job, before delivery. The per-document files are already gone from
    // the temporary folder.
    EXPECT_TRUE(FicherosTMP().isEmpty()) << FicherosTMP().join(' ').toStdString();
    // Waits up to a minute for the sender to finish before the server's records are read.
    ASSERT_TRUE(remitente.EsperarInactivo(60000));
    const QList<QJsonObject> recibidos = CorreosRecibidos(marca);
    ASSERT_EQ(recibidos.size(), 3) << remitente.SErrores().join('\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString codigo = codigos.at(i);
        const auto correo = std::find_if(recibidos.begin(), recibidos.end(), [&](const QJsonObject &o) {
            return o.value(QStringLiteral("cabeceras")).toObject().value(QStringLiteral("Subject")).toString() ==
                   QStringLiteral("Factura ") + codigo;
        });
        ASSERT_NE(correo, recibidos.end()) << codigo.toStdString();
        EXPECT_EQ(correo->value(QStringLiteral("rcpt_tos")).toArray().first().toString(), QStringLiteral("c%1@x.es").arg(i + 1));
        QStringList adjuntos;
        QString cuerpo;
        // Parts with a name are attachments. The rest is body text, decoded from base64 as Latin-1
        // only to search for the customer's name.
        for (const QJsonValue &p : correo->value(QStringLiteral("partes")).toArray()) {
            const QJsonObject parte = p.toObject();
            if (!parte.value(QStringLiteral("nombre")).toString().isEmpty())
                adjuntos << parte.value(QStringLiteral("nombre")).toString();
            else
                cuerpo += QString::fromLatin1(QByteArray::fromBase64(parte.value(QStringLiteral("base64")).toString().toLatin1()));
        }
        EXPECT_EQ(adjuntos, QStringList{QStringLiteral("FACV_") + codigo + QStringLiteral(".PDF")});
        EXPECT_TRUE(cuerpo.contains(QStringLiteral("Cliente %1").arg(i + 1))) << cuerpo.toStdString();
    }
    // Each message is stored against its customer, so three rows have a customer reference.
    EXPECT_EQ(Contar(QStringLiteral("emails WHERE ref_cliente > 0")), 3);
}

TEST_P(ImpresionFacturas, UnClienteSinCorreoNoDetieneALosDemas)
{
    Cuenta();
    // The middle invoice's customer has no address. The other two must still be queued.
    const int a = FacturaDe(QStringLiteral("A1"), Cliente(QStringLiteral("Uno"), QStringLiteral("uno@x.es")), 10);
    const int b = FacturaDe(QStringLiteral("B2"), Cliente(QStringLiteral("Dos"), QString()), 20);
    const int c = FacturaDe(QStringLiteral("C3"), Cliente(QStringLiteral("Tres"), QStringLiteral("tres@x.es")), 30);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    for (int id : {a, b, c})
        Marcar(lista, id);
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, false); };
    EnComposicion = [](TFImpresosEmail &c) { ComponerPorDocumento(c, QStringLiteral("Factura")); };
    lista->tbImprimeFactura->click();
    ASSERT_EQ(Mensajes.size(), 1);
    // A single message names only B2, the document that could not be sent, and not the ones that
    // were.
    EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("No se ha podido enviar el correo con numero de documento: B2")))
        << Mensajes.first().toStdString();
    EXPECT_FALSE(Mensajes.first().contains(QStringLiteral("A1")));
    // Two queued messages and two recipient rows, one for each customer with an address.
    EXPECT_EQ(Contar(QStringLiteral("emails WHERE eliminado = 0")), 2);
    EXPECT_EQ(Contar(QStringLiteral("emails_direcciones_envio")), 2);
    EXPECT_TRUE(FicherosTMP().isEmpty());
}

TEST_P(ImpresionFacturas, EnUnSoloCorreoLaComposicionRecibeLosTresFicheros)
{
    Cuenta();
    const int cliente = Cliente(QStringLiteral("Uno"), QStringLiteral("uno@x.es"));
    QVector<int> ids;
    // Three invoices for the same customer, to be grouped into one message.
    for (const char *codigo : {"U1", "U2", "U3"})
        ids << FacturaDe(QString::fromLatin1(codigo), cliente, 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    for (int id : ids)
        Marcar(lista, id);
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, true); };
    QStringList adjuntos;
    EnComposicion = [&](TFImpresosEmail &c) {
        EXPECT_FALSE(c.pnlAdjuntos->isHidden());
        // The attachments the composer was handed, read from its e-mail object.
        TQorMemTable *t = c.EMail->Adjuntos;
        for (t->First(); !t->Eof(); t->Next())
            adjuntos << t->FieldByName(QStringLiteral("archivo")).AsString();
        EXPECT_EQ(c.EMail->DireccionesEnvio->RecordCount(), 0);   // several customers may be in it
        // While composing, the three generated files are still in the temporary folder.
        EXPECT_EQ(FicherosTMP().size(), 3);
        c.edDireccionCorreo->setText(QStringLiteral("todos@x.es"));
        c.asunto->setText(QStringLiteral("Sus facturas"));
        c.tbAceptar->click();
    };
    lista->tbImprimeFactura->click();
    EXPECT_EQ(Composiciones, 1);
    adjuntos.sort();
    EXPECT_EQ(adjuntos, (QStringList{"FACV_U1.PDF", "FACV_U2.PDF", "FACV_U3.PDF"}));
    EXPECT_EQ(Contar(QStringLiteral("emails WHERE eliminado = 0")), 1);
    EXPECT_EQ(Contar(QStringLiteral("emails_adjuntos")), 3);
    EXPECT_TRUE(FicherosTMP().isEmpty());   // the e-mail keeps its own copies
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
}

TEST_P(ImpresionFacturas, CancelarTrasElPrimeroDeCincoParaYBorraLosFicheros)
{
    Cuenta();
    const int cliente = Cliente(QStringLiteral("Uno"), QStringLiteral("uno@x.es"));
    QVector<int> ids;
    for (int i = 1; i <= 5; ++i)
        ids << FacturaDe(QStringLiteral("K%1").arg(i), cliente, 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    for (int id : ids)
        Marcar(lista, id);
    // The user presses "Cancelar proceso" while the first document is made:
    // the worker goes on with it only once the cancel was asked.
    std::atomic<int> preparados{0};
    TFMultiImpreso *formulario = nullptr;
    TQorMultiImpreso *trabajo = nullptr;
    // Replaces how each document is made. The first call queues a click on "Cancelar proceso" for
    // the GUI thread. It then waits, at most 20 s, until the job reports the cancel, and only then
    // makes its document. `formulario` and `trabajo` are filled in by `EnProgreso` before the
    // progress loop starts.
    ServiciosImpresos().PrepararDocumento = [&](TQorImpresos &m, int id) {
        if (++preparados == 1) {
            QPushButton *cancelar = formulario->btnCancelarProceso;
            QMetaObject::invokeMethod(cancelar, [cancelar] { cancelar->click(); }, Qt::QueuedConnection);
            QDeadlineTimer limite(20000);
            while (!trabajo->Cancelado() && !limite.hasExpired())
                QThread::msleep(5);
        }
        return PrepararImpresoDocumento(m, id);
    };
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, true); };
    EnProgreso = [&](TFMultiImpreso &f) {
        formulario = &f;
        trabajo = f.Trabajo();
    };
    lista->tbImprimeFactura->click();
    // The cancel is seen before a second document is started, so exactly one was prepared.
    EXPECT_EQ(preparados, 1);
    // The cancel asks first, and the fixture's responder answers with `Respuesta`.
    EXPECT_TRUE(Mensajes.join('\n').contains(QStringLiteral("¿Desea cancelar el proceso?"))) << Mensajes.join('\n').toStdString();
    EXPECT_EQ(Composiciones, 0);
    EXPECT_TRUE(FicherosTMP().isEmpty()) << FicherosTMP().join(' ').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("emails")), 0);
}

// The job ends while "¿Desea cancelar el proceso?" is open: the question
// goes away by itself and nothing is cancelled; the single e-mail is
// composed with every document and nothing is said.
TEST_P(ImpresionFacturas, SiElTrabajoTerminaConLaPreguntaDeCancelarAbiertaEstaSeVaYNadaSeCancela)
{
    Cuenta();
    const int cliente = Cliente(QStringLiteral("Uno"), QStringLiteral("uno@x.es"));
    const int v1 = FacturaDe(QStringLiteral("V1"), cliente, 10), v2 = FacturaDe(QStringLiteral("V2"), cliente, 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    for (int id : {v1, v2})
        Marcar(lista, id);
    // The program's own question, in its own modal loop.
    std::unique_ptr<TQorDialogoMensaje> pregunta(TQorDialogoMensaje::CrearMensajeDLGBase());
    Parametros.MensajesDLG = pregunta.get();
    std::atomic<bool> preguntando{false};
    bool seguiaAbierta = false;
    TFMultiImpreso *formulario = nullptr;
    // Replaces the fixture's responder for this test, so its counters no longer move except
    // `Composiciones`, which is counted here.
    AsignarRespondedorDialogos([&](QDialog &d) {
        if (&d == pregunta.get()) {
            preguntando = true;
            // Still up long after the end: the user answers "Sí".
            QTimer::singleShot(3000, pregunta.get(), [&] {
                seguiaAbierta = pregunta->isVisible();
                if (seguiaAbierta)
                    pregunta->Botones().first()->click();
            });
            // Runs the question's loop here, as the program would.
            d.exec();
        } else if (auto *menu = qobject_cast<TFMenuImpresos *>(&d)) {
            ElegirCorreo(*menu, true);
        } else if (auto *c = qobject_cast<TFImpresosEmail *>(&d)) {
            ++Composiciones;
            c->edDireccionCorreo->setText(QStringLiteral("uno@x.es"));
            c->asunto->setText(QStringLiteral("Sus facturas"));
            c->tbAceptar->click();
        } else if (auto *progreso = qobject_cast<TFMultiImpreso *>(&d)) {
            formulario = progreso;
            progreso->exec();
        } else {
            Mensajes << TextoDe(d);
            d.done(QMessageBox::Ok);
        }
    });
    // "Cancelar proceso" pressed while the first document is made; the job
    // goes on to its end while the question is open.
    std::atomic<int> preparados{0};
    // The first document queues the cancel click, then waits until the question is open. The job
    // then runs to its end with the question still up.
    ServiciosImpresos().PrepararDocumento = [&](TQorImpresos &m, int id) {
        if (++preparados == 1) {
            QPushButton *cancelar = formulario->btnCancelarProceso;
            QMetaObject::invokeMethod(cancelar, [cancelar] { cancelar->click(); }, Qt::QueuedConnection);
            QDeadlineTimer limite(20000);
            while (!preguntando && !limite.hasExpired())
                QThread::msleep(5);
        }
        return PrepararImpresoDocumento(m, id);
    };
    lista->tbImprimeFactura->click();
    EXPECT_TRUE(preguntando);
    // The question closed itself before the three-second answer, so no "Sí" was given and nothing
    // was cancelled.
    EXPECT_FALSE(seguiaAbierta);
    EXPECT_EQ(preparados, 2);
    EXPECT_EQ(Composiciones, 1);
    EXPECT_EQ(Contar(QStringLiteral("emails WHERE eliminado = 0")), 1);
    // Both invoices became attachments of the one message.
    EXPECT_EQ(Contar(QStringLiteral("emails_adjuntos")), 2);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
    // Cleared before the dialog it points to is destroyed at the end of the test.
    Parametros.MensajesDLG = nullptr;
}

TEST_P(ImpresionFacturas, SinElFicheroDelCuerpoElTrabajoNoEmpiezaYLoDice)
{
    Cuenta();
    const int cliente = Cliente(QStringLiteral("Uno"), QStringLiteral("uno@x.es"));
    const int a = FacturaDe(QStringLiteral("P1"), cliente, 10);
    const int b = FacturaDe(QStringLiteral("P2"), cliente, 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    Marcar(lista, a);
    Marcar(lista, b);
    // The file the composer writes the body into, in the temporary folder.
    const QString ruta = Parametros.Rutas.TMP + QStringLiteral("fichero_plantilla_emails_impresos.dat");
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, false); };
    EnComposicion = [&](TFImpresosEmail &c) {
        ComponerPorDocumento(c, QStringLiteral("Factura"));
        // Removed after the composer accepted, so the job finds it missing when it starts.
        EXPECT_TRUE(QFile::remove(ruta));
    };
    lista->tbImprimeFactura->click();
    // The progress window is shown once and closes without making anything.
    EXPECT_EQ(Progresos, 1);   // shown, and closed by itself
    ASSERT_EQ(Mensajes.size(), 1);
    for (const QString &texto : {QStringLiteral("No se ha encontrado el fichero de la plantilla"),
                                 QStringLiteral("para la carga de los textos del EMail"), ruta})
        EXPECT_TRUE(Mensajes.first().contains(texto)) << Mensajes.first().toStdString();
    EXPECT_EQ(Contar(QStringLiteral("emails")), 0);
}

// --- the composer ---------------------------------------------------------------------------

TEST_P(ImpresionFacturas, ComposicionDeUnaFacturaConSuClienteYSuFichero)
{
    Cuenta();
    // S1's customer has an address; S2's has none. The composer opens once for each.
    const int id = FacturaDe(QStringLiteral("S1"), Cliente(QStringLiteral("Ana López"), QStringLiteral("ana@x.es")), 10);
    const int sinCorreo = FacturaDe(QStringLiteral("S2"), Cliente(QStringLiteral("Luis"), QString()), 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, false); };
    QStringList destinos, adjuntos;
    EnComposicion = [&](TFImpresosEmail &c) {
        destinos.clear();
        adjuntos.clear();
        // Recipients are read by their "descripcion", which shows the name with the address in
        // brackets.
        TQorMemTable *d = c.EMail->DireccionesEnvio;
        for (d->First(); !d->Eof(); d->Next())
            destinos << d->FieldByName(QStringLiteral("descripcion")).AsString();
        TQorMemTable *a = c.EMail->Adjuntos;
        for (a->First(); !a->Eof(); a->Next())
            adjuntos << a->FieldByName(QStringLiteral("archivo")).AsString();
        EXPECT_FALSE(FicherosTMP().isEmpty());
        // Only S2 has no recipient. There, "Aceptar" must be refused with a notice while the
        // composer stays open.
        if (destinos.isEmpty()) {
            c.asunto->setText(QStringLiteral("Factura"));
            c.tbAceptar->click();             // no recipient: refused
            EXPECT_EQ(Notificacion(&c), QStringLiteral("Debe de asignar una dirección de envío"));
        }
        // "Sí" to the cancel question closes the composer without queueing anything.
        Respuesta = QMessageBox::Yes;
        c.tbSalir->click();                   // "¿Desea cancelar el envio?"
    };
    Situar(lista, id);
    lista->ImprimirFacturasClick();
    EXPECT_EQ(destinos, QStringList{QStringLiteral("Ana López [ana@x.es]")});
    EXPECT_EQ(adjuntos, QStringList{QStringLiteral("FACV_S1.PDF")});
    Situar(lista, sinCorreo);
    lista->ImprimirFacturasClick();
    EXPECT_TRUE(destinos.isEmpty());
    EXPECT_EQ(adjuntos, QStringList{QStringLiteral("FACV_S2.PDF")});
    // Cancelled: nothing queued, no file left behind.
    EXPECT_EQ(Contar(QStringLiteral("emails")), 0);
    EXPECT_TRUE(FicherosTMP().isEmpty());
    EXPECT_EQ(Mensajes.join('\n').count(QStringLiteral("¿Desea cancelar el envio?")), 2);
}

// From the keyboard: Enter in the address box adds the recipient and does
// nothing else ("Cargar Plantilla" would replace the subject and body typed);
// Escape is "Salir" with its question, and "No" keeps what was typed.
TEST_P(ImpresionFacturas, EnLaComposicionIntroEnParaAnyadeElDestinatarioYEscapePregunta)
{
    Cuenta();
    const int id = FacturaDe(QStringLiteral("S1"), Cliente(QStringLiteral("Luis"), QString()), 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, false); };
    QStringList destinos;
    QString asunto, cuerpo;
    // Starts at -1, and `abiertaTrasSi` starts true, so if the composer never opens these checks
    // fail instead of passing by default.
    int cargasDePlantilla = -1;
    bool abiertaTrasNo = false, abiertaTrasSi = true;
    EnComposicion = [&](TFImpresosEmail &c) {
        c.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        // Counts clicks on "Cargar Plantilla". Return in the address box must not reach it, or the
        // typed subject and body would be replaced.
        QSignalSpy cargar(c.btnCargarPlantilla, &QPushButton::clicked);
        c.asunto->setFocus();
        QTest::keyClicks(c.asunto, QStringLiteral("Su factura"));
        c.advREEmail->setFocus();
        QTest::keyClicks(c.advREEmail, QStringLiteral("Adjunta va la factura."));
        c.edDireccionCorreo->setFocus();
        QTest::keyClicks(c.edDireccionCorreo, QStringLiteral("luis@x.es"));
        PulsarTecla(&c, Qt::Key_Return);
        Procesar();
        cargasDePlantilla = cargar.count();
        TQorMemTable *d = c.EMail->DireccionesEnvio;
        for (d->First(); !d->Eof(); d->Next())
            destinos << d->FieldByName(QStringLiteral("direccion")).AsString();
        asunto = c.asunto->text();
        cuerpo = c.advREEmail->toPlainText();

        Respuesta = QMessageBox::No;
        PulsarTecla(&c, Qt::Key_Escape);
        // After "No" the composer must still be visible with the subject as it was typed.
        abiertaTrasNo = c.isVisible() && c.asunto->text() == asunto;
        Respuesta = QMessageBox::Yes;
        PulsarTecla(&c, Qt::Key_Escape);
        abiertaTrasSi = c.isVisible();
    };
    Situar(lista, id);
    lista->ImprimirFacturasClick();
    EXPECT_EQ(Composiciones, 1);
    EXPECT_EQ(cargasDePlantilla, 0);
    EXPECT_EQ(destinos, QStringList{QStringLiteral("luis@x.es")});
    EXPECT_EQ(asunto, QStringLiteral("Su factura"));
    EXPECT_EQ(cuerpo, QStringLiteral("Adjunta va la factura."));
    EXPECT_TRUE(abiertaTrasNo);
    EXPECT_FALSE(abiertaTrasSi);
    EXPECT_EQ(Mensajes.join('\n').count(QStringLiteral("¿Desea cancelar el envio?")), 2);
    EXPECT_EQ(Contar(QStringLiteral("emails")), 0);
}

// The e-mail of a printed invoice, typed with real keys: Enter in "Asunto"
// goes on to the body and Enter sends from nowhere (the mail left at once
// with an empty body); "Enviar" and Ctrl+Enter send it to the customer.
TEST_P(ImpresionFacturas, EnLaComposicionIntroEnAsuntoVaAlCuerpoYSoloEnviarOControlIntroEnvian)
{
    Cuenta();
    const int id = FacturaDe(QStringLiteral("S1"), Cliente(QStringLiteral("Ana López"), QStringLiteral("ana@x.es")), 10);
    TFrHFacturas *lista = Abrir();
    ASSERT_TRUE(lista);
    EnMenu = [](TFMenuImpresos &menu) { ElegirCorreo(menu, false); };
    // Where the final key goes: subject, body or account, or "Enviar" clicked with the mouse.
    enum class Donde { Asunto, Cuerpo, Cuenta, Boton };
    struct Caso {
        const char *nombre;
        Donde donde;
        Qt::KeyboardModifiers modificadores;
        bool envia;
    };
    // Plain Return in the subject or the account box must not send. Ctrl+Return in the body or the
    // subject sends, and so does the button.
    const Caso casos[] = {
        {"intro en el asunto", Donde::Asunto, Qt::NoModifier, false},
        {"intro en la cuenta", Donde::Cuenta, Qt::NoModifier, false},
        {"control+intro en el cuerpo", Donde::Cuerpo, Qt::ControlModifier, true},
        {"control+intro en el asunto", Donde::Asunto, Qt::ControlModifier, true},
        {"el botón Enviar", Donde::Boton, Qt::NoModifier, true},
    };
    int enviados = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A fresh mark per case makes the subject unique, so the count below is exactly 0 or 1 for
        // this case.
        const QString asunto = QStringLiteral("Su factura ") + Marca();
        QWidget *enFocoTrasAsunto = nullptr, *cuerpo = nullptr;
        bool abierta = false;
        EnComposicion = [&](TFImpresosEmail &c) {
            ASSERT_TRUE(MostrarActiva(&c));
            cuerpo = c.advREEmail;
            c.asunto->setFocus();
            QTest::keyClicks(c.asunto, asunto);
            // Return in the subject must move the focus to the body. The text is then typed into
            // whatever widget holds the focus.
            QTest::keyClick(c.asunto, Qt::Key_Return);
            enFocoTrasAsunto = QApplication::focusWidget();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Adjunta va la factura."));
            if (caso.donde == Donde::Asunto)
                c.asunto->setFocus();
            else if (caso.donde == Donde::Cuenta)
                c.ref_cuenta_correo->setFocus();
            if (caso.donde == Donde::Boton)
                QTest::mouseClick(c.tbAceptar, Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, caso.modificadores);
            Procesar();
            abierta = c.isVisible();
            // A composer still open means nothing was sent. Closing it with 0 ends its loop so the
            // print call returns.
            if (abierta)
                c.done(0);
        };
        Situar(lista, id);
        lista->ImprimirFacturasClick();
        EXPECT_EQ(enFocoTrasAsunto, cuerpo);
        EXPECT_EQ(abierta, !caso.envia);
        enviados += caso.envia ? 1 : 0;
        // A running total: only sending cases add a row to `emails`.
        EXPECT_EQ(Contar(QStringLiteral("emails")), enviados);
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM emails WHERE asunto = :a AND eliminado = 0"),
                                  {{QStringLiteral("a"), asunto}}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), caso.envia ? 1 : 0);
    }
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(ImpresionFacturas, ComposicionPorDocumentoEscribeElCuerpoOLoDice)
{
    const int cuenta = Cuenta();
    TQorImpresos motor(nullptr, &Parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    // A multi-document engine with no ids, so the composer is built in its per-document mode
    // straight from `Crear`.
    motor.BMultimpreso = true;
    {
        std::unique_ptr<TFImpresosEmail> c = TFImpresosEmail::Crear(&Parametros, &motor);
        // The account made by `Cuenta` is offered by default, shown as its description and
        // address.
        EXPECT_EQ(c->ref_cuenta_correo->GetTexto(), QStringLiteral("Ventas <ventas@tienda.es>"));
        // Nothing chosen inserts no merge field.
        c->btnInsertarTextoParametrizado->click();
        // With no merge field chosen, the insert button leaves the body empty.
        EXPECT_TRUE(c->advREEmail->toPlainText().isEmpty());
        ComponerPorDocumento(*c, QStringLiteral("Asunto <<numero_registro>>"));
        EXPECT_EQ(c->result(), QDialog::Accepted);
    }
    const QString ruta = Parametros.Rutas.TMP + QStringLiteral("fichero_plantilla_emails_impresos.dat");
    EXPECT_EQ(motor.DatosEMail.RutaPlantilla, ruta);
    EXPECT_EQ(motor.DatosEMail.ref_cuenta_envio, cuenta);
    // The subject is kept with its merge field. It is only resolved per document when the messages
    // are made.
    EXPECT_EQ(motor.DatosEMail.Asunto, QStringLiteral("Asunto <<numero_registro>>"));
    // The body is stored with the merge field's brackets escaped as entities.
    EXPECT_TRUE(QString::fromUtf8(LeerFichero(ruta)).contains(QStringLiteral("&lt;&lt;nombre_cliente&gt;&gt;")));

    // A temporary folder that cannot be written.
    EscribirFichero(Carpeta() + QStringLiteral("/fichero"), "x");
    // The temporary path runs through an ordinary file, so the folder cannot be created and
    // writing the body must fail.
    Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/fichero/TMP/");
    {
        std::unique_ptr<TFImpresosEmail> c = TFImpresosEmail::Crear(&Parametros, &motor);
        ComponerPorDocumento(*c, QStringLiteral("Asunto"));
        // The composer is not accepted. The failure is reported in a dialog that names the path.
        EXPECT_NE(c->result(), QDialog::Accepted);
    }
    ASSERT_FALSE(Mensajes.isEmpty());
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("No se ha podido generar el fichero de plantilla")));
    EXPECT_TRUE(Mensajes.last().contains(Parametros.Rutas.TMP));

    // Generated files go when the composer closes.
    const QString generado = EscribirFichero(Carpeta() + QStringLiteral("/generado.PDF"), "%PDF-");
    motor.BAgruparEnUnCorreo = true;
    // In grouped mode, the engine's generated files become the composer's attachments.
    motor.ListaFicherosGenerados = {TFicheroGenerado{generado}};
    {
        std::unique_ptr<TFImpresosEmail> c = TFImpresosEmail::Crear(&Parametros, &motor);
        EXPECT_EQ(c->EMail->Adjuntos->RecordCount(), 1);
    }
    // The file listed as generated is deleted once the composer is destroyed at the end of its
    // block.
    EXPECT_FALSE(QFile::exists(generado));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ImpresionFacturas);

} // namespace
