// The settings page opened by name, on both databases: the switches it
// writes (each with its movil) and the ones it keeps, the protected tab's
// access code, the printers in config.ini, the tax group, the web-server
// record with its restart, and a save that fails as a whole.
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "PruebaBaseDatos.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorGApache.h"
#include "QorGImpuestos.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uConfiguracion.h"
#include "uFGImpuestos.h"
#include "uMuestraFrame.h"

#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>
#include <vector>

namespace {

// Every switch of the page with the movil it is written with.
const std::map<QString, int> kInterruptores = {
    {"control_de_stock_en_articulos", 0},
    {"tallas_en_articulos", 0},
    {"colores_en_articulos", 0},
    {"generar_codigos_barras_nuevos_articulos", 0},
    {"tarifas_en_articulos", 0},
    {"validar_clientes", 0},
    {"descuento_global_sobre_importe_neto", 1},
    {"activar_mesas_en_tpv", 1},
    {"permitir_aplicar_irpf_en_tpv", 1},
    {"activar_lector_codigo_barras", 1},
    {"alta_articulos_en_facturas_gastos", 1},
    {"imprimir_etiquetas_de_nuevos_articulos", 1},
    {"MarcaDeAguaEnImagenesPrestaShop", 0},
    {"version_quorvel", 1},
    {"EsTPVClientes", 0},
    {"EsTPVProveedores", 0},
    {"EsTPVArticulos", 0},
};

// Fixture instantiated through INSTANCIAR_CON_AMBOS_DRIVERS. Each test gets the page's tables, a
// context pointing at the test's connection and folder, and a dialog responder that records every
// dialog's text in Mensajes.
class PaginaConfiguracion : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // If the base setup skipped or failed fatally there is no usable connection, so it returns
        // before creating tables or touching the context.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the tables the settings page and its helpers read or write are created. The
        // failing-save test later drops parametros and recreates it alone with the same call.
        CrearEsquema({QStringLiteral("impuestos"), QStringLiteral("tipo_impuestos"), QStringLiteral("logs"),
                      QStringLiteral("usuarios_permisos"), QStringLiteral("parametros"),
                      QStringLiteral("parametros_apache"), QStringLiteral("rutas_sistema"),
                      QStringLiteral("impresoras_tickets"), QStringLiteral("locales_mesas"), QStringLiteral("locales"),
                      QStringLiteral("impresoras_comandas"), QStringLiteral("categorias")});
        // The context gives the page this test's connection and folder. TMP sits under that
        // folder, which keeps config.ini and temporary files inside it.
        Parametros.Conexion = Conexion();
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/TMP/");
        Parametros.idUsuario = 7;
        // pcBase makes MuestraFrame open frames as tabs of Pestanyas, which is where Abrir and
        // FrameVisibleEn look for them.
        Parametros.pcBase = &Pestanyas;
        RegistrarPantallasRegistros();
        // The installed printers are fixed at two names. The printer combo then always has 3
        // entries (the empty first one plus these), whatever the machine has.
        TFrConfiguracion::ImpresorasInstaladas = [] { return QStringList{QStringLiteral("Oficina"), QStringLiteral("Almacen")}; };
        // The code answer is reset, so the question is answered with an empty string unless a test
        // sets one.
        CodigoTecleado = QString();
        // A QInputDialog is the access-code question: it is recorded as "title|label",
        // AlPedirCodigo may look at the page while it is open, and it is accepted with
        // CodigoTecleado. Any other dialog is recorded and closed with Respuesta if its text
        // starts as a question, otherwise with Ok.
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *codigo = qobject_cast<QInputDialog *>(&d)) {
                Mensajes << codigo->windowTitle() + QLatin1Char('|') + codigo->labelText();
                if (AlPedirCodigo)
                    AlPedirCodigo();
                codigo->setTextValue(CodigoTecleado);
                d.done(QDialog::Accepted);
                return;
            }
            const QString texto = TextoDe(d);
            Mensajes << texto;
            d.done(EmpiezaPorPregunta(texto) ? Respuesta : int(QMessageBox::Ok));
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it is removed before the base teardown runs.
        DejarDeResponderDialogos();
        PruebaBaseDatos::TearDown();
    }

    // Opens the page by its registered name and returns the visible TFrConfiguracion tab. Every
    // caller asserts the result before using it.
    TFrConfiguracion *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FConfiguracion")));
        return FrameVisibleEn<TFrConfiguracion>(Pestanyas);
    }
    // Finds a switch by object name. A missing one fails the test, reports that name, and returns
    // null.
    QCheckBox *Casilla(TFrConfiguracion *p, const QString &nombre)
    {
        auto *c = p->findChild<QCheckBox *>(nombre);
        EXPECT_NE(c, nullptr) << nombre.toStdString();
        return c;
    }
    // Runs a query and returns each row as its fields' text joined with '|'. For example, the
    // parametros row (tallas_en_articulos, 0) becomes "tallas_en_articulos|0". A query that fails
    // to open gives an empty list.
    QStringList Filas(const QString &sql)
    {
        QStringList filas;
        TQorQuery q(Conexion());
        if (q.EjecutaOpen(sql))
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList v;
                for (int i = 0; i < q.NombresCampos().size(); ++i)
                    v << q.Campo(i).AsString();
                filas << v.join(QLatin1Char('|'));
            }
        return filas;
    }
    // Stored parameter rows as "name|movil", in the database's ORDER BY order.
    QStringList Parametros_()
    {
        return Filas(QStringLiteral("SELECT parametro, movil FROM parametros ORDER BY parametro"));
    }
    // Inserts a ticket printer with only a description. The value EjecutaInsert returns is written
    // to config.ini as the printer's id and compared with the combo's GetId.
    int InsertarTicketera(const QString &descripcion)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        return q.EjecutaInsert(QStringLiteral("impresoras_tickets"));
    }

    // The context handed to MuestraFrame; tests also read it back after a save (GetParametro,
    // DatosImpresoras).
    TQorParametros Parametros;
    // The text typed into the access-code question.
    QString CodigoTecleado;
    std::function<void()> AlPedirCodigo;   // looks at the page while the code is asked
    QTabWidget Pestanyas; // after the context: the frames go first
};

TEST_P(PaginaConfiguracion, CadaInterruptorSeEscribeConSuMovilYLosQueNoMuestraSeConservan)
{
    // Three rows the page has no switch for are stored with movil 1. They must come through both
    // saves unchanged.
    for (const char *fuera : {"facturacion_sin_anyos", "ordena_historico_ventas__por_codigo", "de_otra_version"})
        EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro, movil) VALUES (:p, 1)"),
                          {{QStringLiteral("p"), QString::fromLatin1(fuera)}});
    // A stored switch with movil 1. After the save it must read "tallas_en_articulos|0", written
    // with the movil from kInterruptores rather than the one it had.
    EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro, movil) VALUES ('tallas_en_articulos', 1)"));

    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    // The tab title may carry padding, hence trimmed.
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("Configuración"));
    QStringList nombres;
    for (QCheckBox *c : p->Interruptores())
        nombres << c->objectName();
    QStringList esperados;
    for (const auto &[nombre, movil] : kInterruptores)
        esperados << nombre;
    // Both lists are sorted, so the page's order does not matter; it must offer every switch of
    // kInterruptores and no other.
    nombres.sort();
    esperados.sort();
    EXPECT_EQ(nombres, esperados);
    // Only the stored switch and the import choices start ticked.
    for (QCheckBox *c : p->Interruptores())
        EXPECT_EQ(c->isChecked(), c->objectName() == QLatin1String("tallas_en_articulos") ||
                                      c->objectName().startsWith(QLatin1String("EsTPV")))
            << c->objectName().toStdString();

    // With every box ticked and Aceptar pressed, the page closes and each switch has exactly one
    // row with its own movil, beside the three foreign rows.
    for (QCheckBox *c : p->Interruptores())
        c->setChecked(true);
    p->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(FrameVisibleEn<TFrConfiguracion>(Pestanyas));
    QStringList filas;
    for (const auto &[nombre, movil] : kInterruptores)
        filas << nombre + QLatin1Char('|') + QString::number(movil);
    filas << QStringLiteral("de_otra_version|1") << QStringLiteral("facturacion_sin_anyos|1")
          << QStringLiteral("ordena_historico_ventas__por_codigo|1");
    filas.sort();
    // Both sides are sorted in Qt's order, so the comparison does not depend on how each driver
    // collates underscores and case.
    QStringList guardadas = Parametros_();
    guardadas.sort();
    EXPECT_EQ(guardadas, filas);

    // Unticking every box removes exactly the page's rows.
    p = Abrir();
    ASSERT_TRUE(p);
    // The reopened page reads every box as ticked from the stored rows.
    for (QCheckBox *c : p->Interruptores()) {
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        c->setChecked(false);
    }
    p->tbAceptar->click();
    Procesar();
    // Only the three foreign rows remain, already in ORDER BY order, so no sort is needed here.
    EXPECT_EQ(Parametros_(), (QStringList{QStringLiteral("de_otra_version|1"), QStringLiteral("facturacion_sin_anyos|1"),
                                          QStringLiteral("ordena_historico_ventas__por_codigo|1")}));
    // The context sees the save: the unticked switch reads false, while the foreign row still
    // reads true.
    EXPECT_FALSE(Parametros.GetParametro(QStringLiteral("tallas_en_articulos")));
    EXPECT_TRUE(Parametros.GetParametro(QStringLiteral("facturacion_sin_anyos")));
}

TEST_P(PaginaConfiguracion, LaPestanyaProtegidaSoloSeAbreConElCodigoExacto)
{
    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    // The page opens on its first outer tab.
    EXPECT_EQ(p->avdpcBase->currentIndex(), 0);
    // The inner "Parametros " tab of "Sistema " is free.
    p->avdpcSistema->setCurrentIndex(1);
    EXPECT_EQ(p->avdpcSistema->currentIndex(), 1);
    EXPECT_TRUE(Mensajes.isEmpty());

    // Wrong answers include a case change, a trailing space and the empty string. Each leaves tab
    // 0 current and asks exactly once, so the comparison is exact, with no trimming or case
    // folding.
    for (const char *mal : {"ZUNDREFOLKAP", "Zundrefolkap", "zundrefolkap ", ""}) {
        SCOPED_TRACE(mal);
        Mensajes.clear();
        CodigoTecleado = QString::fromLatin1(mal);
        p->avdpcBase->setCurrentIndex(1);
        EXPECT_EQ(p->avdpcBase->currentIndex(), 0);
        EXPECT_EQ(Mensajes, QStringList{QStringLiteral("Parametros|Introduzca contraseña")});
    }
    // With no code in config.ini, this answer opens the protected tab.
    CodigoTecleado = QStringLiteral("zundrefolkap");
    p->avdpcBase->setCurrentIndex(1);
    EXPECT_EQ(p->avdpcBase->currentIndex(), 1);
    // The protected tab holds the import choices' container.
    ASSERT_NE(p->ContenedorImportaciones(), nullptr);
    p->avdpcBase->setCurrentIndex(0);
    // Closing the page makes the next Abrir build a new one, which reads config.ini again.
    p->tbAceptar->click();
    Procesar();

    // The code is a setting of config.ini.
    {
        // The QSettings lives in its own scope, so it is destroyed and the file written before the
        // page is reopened.
        QSettings ini(Parametros.RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("CONFIG/CODIGO_ACCESO_PARAMETROS"), QStringLiteral("Otra-Clave"));
    }
    // Once config.ini holds a code, the earlier answer is refused and only the configured one
    // opens the tab.
    p = Abrir();
    ASSERT_TRUE(p);
    CodigoTecleado = QStringLiteral("zundrefolkap");
    p->avdpcBase->setCurrentIndex(1);
    EXPECT_EQ(p->avdpcBase->currentIndex(), 0);
    CodigoTecleado = QStringLiteral("Otra-Clave");
    p->avdpcBase->setCurrentIndex(1);
    EXPECT_EQ(p->avdpcBase->currentIndex(), 1);
}

// The code is asked before the protected tab is shown: while the question is
// open and after a wrong code the previous tab is current and the protected
// page was never painted; the right code shows it. The same
// whether the tab is changed by a click on its title or by the program.
TEST_P(PaginaConfiguracion, LaPestanyaProtegidaNoSeMuestraAntesDelCodigo)
{
    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    // The page is shown so paint events reach its tabs; unshown, nothing would paint and the Paint
    // check could not fail.
    Pestanyas.resize(1000, 700);
    Pestanyas.show();
    Procesar();
    QWidget *protegida = p->avdpcBase->widget(1);
    bool vista = false;
    // Only notes that the protected page received a Paint event; returning false lets the page
    // handle it as usual.
    struct Filtro : QObject {
        bool *vista;
        explicit Filtro(bool *v) : vista(v) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *vista = true;
            return false;
        }
    } filtro(&vista);
    protegida->installEventFilter(&filtro);
    QStringList alPreguntar;
    // While the question is open, pending events are processed and "currentIndex|visible" is
    // recorded. "0|0" means tab 0 is still current and the protected page is hidden.
    AlPedirCodigo = [&] {
        Procesar();   // whatever the question's own event loop would paint
        alPreguntar << QStringLiteral("%1|%2").arg(p->avdpcBase->currentIndex()).arg(protegida->isVisible());
    };

    // Two ways of changing tab: a left click at the centre of tab 1's title on the tab bar, and
    // setCurrentIndex.
    const std::vector<std::pair<const char *, std::function<void()>>> maneras = {
        {"clic", [&] { QTest::mouseClick(p->avdpcBase->tabBar(), Qt::LeftButton, {},
                                         p->avdpcBase->tabBar()->tabRect(1).center()); }},
        {"programa", [&] { p->avdpcBase->setCurrentIndex(1); }}};
    for (const auto &[manera, cambiar] : maneras) {
        SCOPED_TRACE(manera);
        // A wrong code leaves no trace: the question was asked once, tab 0 stays current, and the
        // protected page is neither visible nor painted.
        for (const char *mal : {"Zundrefolkap", ""}) {
            SCOPED_TRACE(mal);
            alPreguntar.clear();
            CodigoTecleado = QString::fromLatin1(mal);
            cambiar();
            Procesar();
            EXPECT_EQ(alPreguntar, QStringList{QStringLiteral("0|0")});
            EXPECT_EQ(p->avdpcBase->currentIndex(), 0);
            EXPECT_FALSE(protegida->isVisible());
            EXPECT_FALSE(vista);
        }
        alPreguntar.clear();
        // The right code is still asked with tab 0 current and the page hidden; only afterwards
        // does tab 1 become current and visible.
        CodigoTecleado = QStringLiteral("zundrefolkap");
        cambiar();
        Procesar();
        EXPECT_EQ(alPreguntar, QStringList{QStringLiteral("0|0")});
        EXPECT_EQ(p->avdpcBase->currentIndex(), 1);
        EXPECT_TRUE(protegida->isVisible());
        // Back on tab 0 for the next way of changing tab; the page being hidden must not be
        // painted by that change.
        vista = false;
        p->avdpcBase->setCurrentIndex(0);
        Procesar();
        EXPECT_FALSE(vista);
    }
    // The filter is a local and AlPedirCodigo captures locals by reference, so both are detached
    // before they go out of scope.
    protegida->removeEventFilter(&filtro);
    AlPedirCodigo = nullptr;
}

TEST_P(PaginaConfiguracion, LasImpresorasSeEscribenEnConfigIni)
{
    // Two ticket printers; with the empty first entry the tickets combo has 3 entries.
    const int tickets = InsertarTicketera(QStringLiteral("Barra"));
    InsertarTicketera(QStringLiteral("Cocina"));
    {
        // config.ini names "Almacen", one of the two installed printers, as the default and gives
        // the first ticket printer's id.
        QSettings ini(Parametros.RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("IMPRESORAS/PREDETERMINADA"), QStringLiteral("Almacen"));
        ini.setValue(QStringLiteral("IMPRESORAS/IMPRESORA_TICKETS"), tickets);
    }
    // The printer settings are loaded into the context before the page is opened.
    Parametros.ObtenerDatosImpresoras();
    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cbImpresora->count(), 3);
    EXPECT_EQ(p->cbImpresora->GetTexto(), QStringLiteral("Almacen"));
    EXPECT_EQ(p->ref_impresoras_tickets->GetId(), tickets);
    EXPECT_EQ(p->ref_impresoras_tickets->count(), 3);

    // The empty first entries: "" and -1.
    p->cbImpresora->PosicionaEnRegistro(-1);
    p->ref_impresoras_tickets->PosicionaEnRegistro(-1);
    p->tbAceptar->click();
    Procesar();
    {
        // The empty entries are written as an empty default printer and a tickets id of "-1".
        QSettings ini(Parametros.RutaConfigIni(), QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("IMPRESORAS/PREDETERMINADA")).toString(), QString());
        EXPECT_EQ(ini.value(QStringLiteral("IMPRESORAS/IMPRESORA_TICKETS")).toString(), QStringLiteral("-1"));
    }
    // The save updates the context as well as the file.
    EXPECT_EQ(Parametros.DatosImpresoras.Predeterminada, QString());
    EXPECT_EQ(Parametros.DatosImpresoras.Ref_Impresora_Tickets, -1);

    p = Abrir();
    ASSERT_TRUE(p);
    // Reopened, the empty default printer selects the empty entry, whose id is -1.
    EXPECT_EQ(p->cbImpresora->GetId(), -1);
    ASSERT_TRUE(p->cbImpresora->PosicionaEnRegistro(QStringLiteral("Oficina")));
    // Choosing by name and by id, then saving, puts exactly those values in the context.
    ASSERT_TRUE(p->ref_impresoras_tickets->PosicionaEnRegistro(tickets));
    p->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Parametros.DatosImpresoras.Predeterminada, QStringLiteral("Oficina"));
    EXPECT_EQ(Parametros.DatosImpresoras.Ref_Impresora_Tickets, tickets);
}

TEST_P(PaginaConfiguracion, ElGrupoDeImpuestosMuestraLosVigentesYGuardaNombreYSimbolo)
{
    {
        // The tax group is built through TQorGImpuestos rather than the page. The 21 rate's dates
        // lie a year on either side of today, the 10 rate's are both today, and the 4 rate's are
        // both in the past.
        TQorGImpuestos g(nullptr, &Parametros);
        g.CargarRegistro();
        g.SDescripcion.SValor = QStringLiteral("IVA");
        g.SSimbolo_Moneda.SValor = QStringLiteral("€");
        const QDate hoy = QDate::currentDate();
        ASSERT_TRUE(g.InsertarTipoImpuesto(3, QStringLiteral("21"), hoy.addYears(1), hoy.addYears(-1)));
        ASSERT_TRUE(g.InsertarTipoImpuesto(2, QStringLiteral("10"), hoy, hoy));
        // Called right after inserting the 10 rate; the page later selects id 2 as the default.
        ASSERT_TRUE(g.MarcarTipoImpuestoComoPredeterminado());
        ASSERT_TRUE(g.InsertarTipoImpuesto(1, QStringLiteral("4"), hoy.addDays(-1), hoy.addYears(-1))); // over
        ASSERT_TRUE(g.GuardarRegistro());
    }
    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->descripcion_impuesto->text(), QStringLiteral("IVA"));
    EXPECT_EQ(p->simbolo_moneda->text(), QStringLiteral("€"));
    QStringList lista;
    for (int i = 0; i < p->ref_tipoporcen->count(); ++i)
        lista << p->ref_tipoporcen->itemText(i);
    // Only the rates whose dates include today are listed, each with two decimals and a decimal
    // comma. The 4 rate, whose dates are past, is absent.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("21,00"), QStringLiteral("10,00")}));
    EXPECT_EQ(p->ref_tipoporcen->GetId(), 2); // the default one

    // "Gestión Impuestos" opens the dialog; the group is read again afterwards.
    bool abierto = false;
    // A zero-delay timer runs once GestionImpuestosClick's modal dialog is executing. It inserts a
    // 0 rate valid today and closes the dialog; any other modal window is closed, so the call
    // returns.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TFGImpuestos *>(QApplication::activeModalWidget())) {
            abierto = true;
            d->ref_tipoimpueto->PosicionaEnRegistro(0);
            d->cantidad->setText(QStringLiteral("0"));
            d->desdefecha->setDate(QDate::currentDate());
            d->hastafecha->setDate(QDate::currentDate());
            d->tbInsertarRegistro->click();
            d->done(0);
        } else if (QWidget *otro = QApplication::activeModalWidget()) {
            otro->close();
        }
    });
    p->GestionImpuestosClick();
    EXPECT_TRUE(abierto);
    // The list is read again after the dialog closes: 21, 10 and the new 0 rate.
    EXPECT_EQ(p->ref_tipoporcen->count(), 3);

    p->descripcion_impuesto->setText(QStringLiteral("IGIC"));
    p->simbolo_moneda->setText(QStringLiteral("$"));
    p->tbAceptar->click();
    Procesar();
    // Still one impuestos row, so the page updates the existing group rather than adding another.
    EXPECT_EQ(Filas(QStringLiteral("SELECT descripcion, simbolo_moneda FROM impuestos")), QStringList{QStringLiteral("IGIC|$")});
}

TEST_P(PaginaConfiguracion, ElServidorWebSeGuardaSeQuitaYSeReinicia)
{
    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    // The web-server section starts unticked with its panel hidden; ticking it shows the panel.
    EXPECT_FALSE(p->cbDatosApache->isChecked());
    EXPECT_TRUE(p->pnApache->isHidden());
    p->cbDatosApache->setChecked(true);
    EXPECT_FALSE(p->pnApache->isHidden());
    p->servidor_apache->setText(QStringLiteral("localhost"));
    // A service name containing shell characters, which the page must refuse to run.
    p->servicio_apache->setText(QStringLiteral("apache2; rm -rf /"));
    p->usuario_apache->setText(QStringLiteral("corvena"));
    p->calc_password_apache->setText(QStringLiteral("Secreta1"));
    EXPECT_EQ(p->calc_password_apache->echoMode(), QLineEdit::Password);

    // The stand-in service manager writes down that it ran.
    QTemporaryDir programas;
    // A script named systemctl writes its arguments, one per line, into the file "args". Its
    // folder goes first on PATH so it is the one found, and the scope guard restores PATH even
    // when an assertion returns early.
    QFile guion(programas.filePath(QStringLiteral("systemctl")));
    ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
    guion.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n")
                    .arg(programas.filePath(QStringLiteral("args")))
                    .toLocal8Bit());
    guion.close();
    guion.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(programas.path()) + ':' + path);
    const auto fin = qScopeGuard([&] { qputenv("PATH", path); });

    Mensajes.clear();
    // The restart button stores the section's data, then checks the service name. This name is
    // refused with one message and the script never runs, so no args file exists.
    p->tbPortapapeles->click();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("El nombre del servicio no es válido: \"apache2; rm -rf /\"")});
    EXPECT_FALSE(QFile::exists(programas.filePath(QStringLiteral("args"))));
    // The data were stored first.
    EXPECT_EQ(Filas(QStringLiteral("SELECT servidor, servicio, usuario FROM parametros_apache")),
              QStringList{QStringLiteral("localhost|apache2; rm -rf /|corvena")});

    Mensajes.clear();
    p->servicio_apache->setText(QStringLiteral("apache2"));
    p->tbPortapapeles->click();
    // With a plain name the script runs as "systemctl restart apache2", recorded as two lines.
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("Se ha reiniciado el servicio apache2")});
    QFile args(programas.filePath(QStringLiteral("args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("restart\napache2\n"));

    // After saving and reopening, the section is ticked and keeps the service and password.
    p->tbAceptar->click();
    Procesar();
    p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->cbDatosApache->isChecked());
    EXPECT_EQ(p->servicio_apache->text(), QStringLiteral("apache2"));
    EXPECT_EQ(p->calc_password_apache->text(), QStringLiteral("Secreta1"));
    // Unticking the section and saving deletes its row.
    p->cbDatosApache->setChecked(false);
    p->tbAceptar->click();
    Procesar();
    EXPECT_EQ(ContarFilas(QStringLiteral("parametros_apache")), 0);
}

TEST_P(PaginaConfiguracion, UnGuardadoQueFallaSeMuestraYNoDejaNadaAMedias)
{
    // A stored switch row, which the dropped table takes with it below.
    EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro, movil) VALUES ('validar_clientes', 0)"));
    QPointer<TFrConfiguracion> p = Abrir();
    ASSERT_TRUE(p);
    p->descripcion_impuesto->setText(QStringLiteral("IVA"));
    p->cbDatosApache->setChecked(true);
    p->servicio_apache->setText(QStringLiteral("apache2"));
    Casilla(p, QStringLiteral("tallas_en_articulos"))->setChecked(true);
    // The last step fails: a missing table.
    EjecutarSentencia(QStringLiteral("DROP TABLE parametros"));
    Mensajes.clear();
    p->tbAceptar->click();
    Procesar();
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("No se ha podido guardar la configuración")));
    EXPECT_TRUE(FrameVisibleEn<TFrConfiguracion>(Pestanyas)); // the page stays open
    EXPECT_EQ(ContarFilas(QStringLiteral("impuestos")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("parametros_apache")), 0);

    // Put right, the same page saves it all.
    CrearEsquema({QStringLiteral("parametros")});
    p->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT descripcion FROM impuestos")), QStringList{QStringLiteral("IVA")});
    EXPECT_EQ(ContarFilas(QStringLiteral("parametros_apache")), 1);
    EXPECT_EQ(ContarFilas(QStringLiteral("parametros WHERE parametro = 'tallas_en_articulos'")), 1);
}

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaConfiguracion);

} // namespace
