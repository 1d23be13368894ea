// Frames and dialogs opened by name: permissions, unknown names, failing
// set-ups, what a screen is opened with and the record it hands back,
// frames chained in one tab and the notification strip.
#include "EsperasDePrueba.h"
#include "PruebaBaseDatos.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorPaginas.h"
#include "QorTiraNotificacion.h"
#include "TeclasEncoladas.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "QorDialogoMensaje.h"

namespace {

// These counters tally calls to each TFPrueba hook across every frame. They are reset to zero
// before each test by the fixture set-ups.
struct Contadores {
    int inicializa = 0, activa = 0, destruye = 0;
};
Contadores g;
// When set, both test screens throw from their initialisation hook.
bool gFallarInicializacion = false;

class TFPrueba : public TFrFrmBase {
public:
    using TFrFrmBase::TFrFrmBase;

protected:
    // The throw comes before FrameInicializado is set, so a failed frame never counts as
    // initialised.
    void InicializaFrame() override
    {
        ++g.inicializa;
        if (gFallarInicializacion)
            throw EQorExcepcion(QStringLiteral("tabla perdida"));
        // The caption uses the running count of initialisations, so the first frame shows "Prueba
        // 1" and a chained second one "Prueba 2". The tests read the tab text with a trailing
        // space added.
        SCaptionPagina = QStringLiteral("Prueba %1").arg(g.inicializa);
        FrameInicializado = true;
    }
    void OnActivateFrame() override { ++g.activa; }
    void DestruyeFrame() override { ++g.destruye; }
};

// Set only when the dialog's queued lambda actually runs.
bool gDialogoMostrado = false;

class TFDialogoPrueba : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    // The queued call runs only once an event loop takes over. The tests find it already done when
    // MuestraForm returns, so the dialog runs its loop inside that call. It then reports a record
    // and accepts.
    void InicializaForm() override
    {
        if (gFallarInicializacion)
            throw EQorExcepcion(QStringLiteral("sin datos"));
        FormInicializado = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                gDialogoMostrado = true;
                // A picker's answer: the record it was opened on, chosen.
                emit RegistroDevuelto(Apertura.IdRegistro, QStringLiteral("Pedro"));
                accept();
            },
            Qt::QueuedConnection);
    }
};

// The dialog responder receives any QDialog. This pulls the message from a QMessageBox, or the
// HTML text of a TQorDialogoMensaje, or falls back to the window title, so messages can be
// compared whatever class showed them.
QString TextoDelDialogo(QDialog &dialogo)
{
    if (auto *caja = qobject_cast<QMessageBox *>(&dialogo))
        return caja->text();
    if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&dialogo))
        return propio->TextoHTML();
    return dialogo.windowTitle();
}

// This fixture runs once per database driver. Each run gets a fresh schema, a tab widget as the
// place frames open into, and user 7.
class Lanzadores : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base set-up skipped or failed there is no connection or folder, so nothing
        // further may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Creates the permissions table. A row with ref_usuario and permiso refuses that screen to
        // that user.
        CrearEsquema({QStringLiteral("usuarios_permisos")});
        parametros_.Conexion = Conexion();
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        // Must match the ref_usuario that Denegar writes.
        parametros_.idUsuario = 7;
        parametros_.pcBase = &pestanyas_;
        // These globals are shared by every test, so they are reset here.
        g = {};
        gFallarInicializacion = false;
        gDialogoMostrado = false;
        mensajes_.clear();
        // Every dialog shown is recorded and closed at once with done(0) instead of waiting for a
        // user, so errors show up as entries in mensajes_.
        AsignarRespondedorDialogos([this](QDialog &d) {
            mensajes_ << TextoDelDialogo(d);
            d.done(0);
        });
        // Name lookups against this registration are case-sensitive, as
        // NombreDesconocidoONoConstruido checks.
        RegistrarFrame<TFPrueba>(QStringLiteral("FPrueba"));
        RegistrarFormulario<TFDialogoPrueba>(QStringLiteral("FDialogoPrueba"));
    }
    void TearDown() override
    {
        // Clears the responder so no later test is answered by a lambda that captures this
        // destroyed fixture.
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    // Inserts a refusal row for user 7. The ASSERT inside this void helper aborts only the helper,
    // not the calling test.
    void Denegar(const QString &pantalla)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), 7);
        q.Campos.AddString(QStringLiteral("permiso"), pantalla);
        ASSERT_GT(q.EjecutaInsert(QStringLiteral("usuarios_permisos")), 0);
    }

    // Several rounds give deferred deletions and queued calls, which may queue more events of
    // their own, time to run.
    static void Procesar()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Returns the first TFPrueba under the tab's page. Where frames are chained, the tests use
    // findChildren instead.
    TFPrueba *FrameDe(int pestanya) { return pestanyas_.widget(pestanya)->findChild<TFPrueba *>(); }

    TQorParametros parametros_;
    QTabWidget pestanyas_;
    QStringList mensajes_;
};

TEST_P(Lanzadores, AbrenLoRegistrado)
{
    ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FPrueba")));
    ASSERT_EQ(pestanyas_.count(), 1);
    EXPECT_EQ(pestanyas_.tabText(0), QStringLiteral("Prueba 1 "));
    EXPECT_NE(FrameDe(0), nullptr);
    EXPECT_TRUE(mensajes_.isEmpty());

    EXPECT_TRUE(MuestraForm(&parametros_, QStringLiteral("FDialogoPrueba")));
    EXPECT_TRUE(gDialogoMostrado);
}

TEST_P(Lanzadores, PermisoDenegadoEnCualquierCaso)
{
    // The refusal rows differ in letter case from the registered names, yet both screens are
    // refused. So the permission check ignores case, even though name registration does not.
    Denegar(QStringLiteral("fprueba"));
    Denegar(QStringLiteral("FDIALOGOPRUEBA"));
    EXPECT_FALSE(MuestraFrame(&parametros_, QStringLiteral("FPrueba")));
    EXPECT_FALSE(MuestraForm(&parametros_, QStringLiteral("FDialogoPrueba")));
    EXPECT_EQ(pestanyas_.count(), 0);
    EXPECT_FALSE(gDialogoMostrado);
    EXPECT_EQ(mensajes_, QStringList(2, QStringLiteral("No dispone de permisos para acceder al modulo seleccionado")));
}

// The permission cannot be looked up (the database out of reach, as a
// stopped server): the launchers say why, as a save would, never that the
// user has no permission; nothing opens.
TEST_P(Lanzadores, SinPoderComprobarElPermisoSeDiceLaCausa)
{
    // This local connection dies with the test, which is why parametros_ is pointed back at the
    // fixture's connection at the end.
    TQorConnection inalcanzable;
    inalcanzable.Params = ParametrosInalcanzables();
    parametros_.Conexion = &inalcanzable;
    EXPECT_FALSE(MuestraFrame(&parametros_, QStringLiteral("FPrueba")));
    EXPECT_FALSE(MuestraForm(&parametros_, QStringLiteral("FDialogoPrueba")));
    EXPECT_EQ(pestanyas_.count(), 0);
    EXPECT_FALSE(gDialogoMostrado);
    ASSERT_EQ(mensajes_.size(), 2);
    for (const QString &m : std::as_const(mensajes_)) {
        EXPECT_FALSE(m.contains(QStringLiteral("No dispone de permisos"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("No se ha podido establecer conexión con la base de datos"))) << m.toStdString();
        // Only under MySQL does the message also carry the server-contact text.
        if (EsMySQL())
            EXPECT_TRUE(m.contains(QStringLiteral("No se puede contactar con el servidor de la base de datos")))
                << m.toStdString();
    }
    // The frame's message ends by naming the screen, in the same form as the failed-initialisation
    // messages.
    EXPECT_TRUE(mensajes_.at(0).endsWith(QStringLiteral("al cargar el Frame FPrueba"))) << mensajes_.at(0).toStdString();
    parametros_.Conexion = Conexion();
}

TEST_P(Lanzadores, NombreDesconocidoONoConstruido)
{
    EXPECT_FALSE(MuestraFrame(&parametros_, QStringLiteral("fprueba"))); // letter case counts
    EXPECT_FALSE(MuestraFrame(&parametros_, QStringLiteral("FHClientes"))); // a screen not built yet
    EXPECT_FALSE(MuestraForm(&parametros_, QStringLiteral("FNoExiste")));
    EXPECT_EQ(mensajes_, (QStringList{QStringLiteral("No se ha encontrado el frame: fprueba"),
                                      QStringLiteral("No se ha encontrado el frame: FHClientes"),
                                      QStringLiteral("No se ha encontrado el formulario: FNoExiste")}));
    EXPECT_EQ(pestanyas_.count(), 0);
}

TEST_P(Lanzadores, FalloAlConstruirSeInformaYNoDejaNada)
{
    // Both the frame's and the dialog's initialisation hooks will throw.
    gFallarInicializacion = true;
    EXPECT_FALSE(MuestraFrame(&parametros_, QStringLiteral("FPrueba")));
    EXPECT_FALSE(MuestraForm(&parametros_, QStringLiteral("FDialogoPrueba")));
    // Lets any deferred deletion or queued dialog lambda run, so their absence is checked after
    // they had the chance.
    Procesar();
    EXPECT_EQ(mensajes_, (QStringList{QStringLiteral("Se ha producido el error \"tabla perdida\" al cargar el Frame FPrueba"),
                                      QStringLiteral("Se ha producido el error \"sin datos\" al cargar el Formulario FDialogoPrueba")}));
    EXPECT_EQ(pestanyas_.count(), 0);
    EXPECT_FALSE(gDialogoMostrado);
}

TEST_P(Lanzadores, FramesEncadenadosEnUnaPestanya)
{
    // TQorApertura carries what a screen is opened with; here, the record to show.
    TQorApertura apertura;
    apertura.IdRegistro = 42;
    // With nullptr as the previous frame, the screen opens in a new tab.
    ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FPrueba"), nullptr, apertura));
    QPointer<TFPrueba> lista = FrameDe(0);
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->Apertura.IdRegistro, 42);

    // Passing lista as the previous frame puts the new one in lista's tab and hides lista. No
    // apertura is given here.
    ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FPrueba"), lista));
    ASSERT_EQ(pestanyas_.count(), 1); // same tab
    QPointer<TFPrueba> ficha;
    for (auto *f : pestanyas_.widget(0)->findChildren<TFPrueba *>())
        if (f != lista)
            ficha = f;
    ASSERT_TRUE(ficha);
    EXPECT_EQ(ficha->Apertura.IdRegistro, -1); // handed to exactly one frame
    EXPECT_TRUE(lista->isHidden());
    EXPECT_EQ(ficha->FrameAnterior, lista);
    EXPECT_EQ(pestanyas_.tabText(0), QStringLiteral("Prueba 2 "));
    // The chaining fields in the shared parameters go back to null, so a later MuestraFrame does
    // not chain onto this frame by accident.
    EXPECT_EQ(parametros_.FrameAnterior, nullptr);
    EXPECT_EQ(parametros_.pcPagina, nullptr);

    // CerrarFrame defers the release. The frame still exists here and is freed during Procesar.
    // Then lista is shown again, its caption comes back and OnActivateFrame runs on it once.
    ficha->CerrarFrame();
    Procesar();
    EXPECT_FALSE(ficha); // freed after its handler returned
    EXPECT_FALSE(lista->isHidden());
    EXPECT_EQ(pestanyas_.tabText(0), QStringLiteral("Prueba 1 "));
    EXPECT_EQ(g.activa, 1);
    EXPECT_EQ(g.destruye, 1);

    // Closing the last frame in a tab removes the tab as well.
    lista->CerrarFrame();
    Procesar();
    EXPECT_FALSE(lista);
    EXPECT_EQ(g.destruye, 2);
    EXPECT_EQ(pestanyas_.count(), 0); // the emptied tab goes too
}

// What a screen opens with reaches it, and the record it hands back reaches
// the caller's callback, as long as the caller is there to hear it.
TEST_P(Lanzadores, LaAperturaLlegaYLoDevueltoVuelve)
{
    // An arbitrary QObject, only to check that the Apertura.Objeto pointer arrives unchanged.
    QObject trabajo;
    TQorApertura dialogo;
    dialogo.IdRegistro = 5;
    QList<QPair<int, QString>> devueltos;
    // Records each id and description handed back.
    const auto anotar = [&devueltos](int id, const QString &descripcion) { devueltos.append({id, descripcion}); };
    // The dialog's queued lambda emits RegistroDevuelto with its Apertura.IdRegistro, so getting
    // {5, Pedro} back shows both the apertura arriving and the callback being wired.
    ASSERT_TRUE(MuestraForm(&parametros_, QStringLiteral("FDialogoPrueba"), dialogo, anotar));
    EXPECT_EQ(devueltos, (QList<QPair<int, QString>>{{5, QStringLiteral("Pedro")}}));

    ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FPrueba")));
    QPointer<TFPrueba> lista = FrameDe(0);
    ASSERT_TRUE(lista);
    TQorApertura ficha;
    ficha.IdRegistroADuplicar = 8;
    ficha.TipoMaestroDetalle = TQorTipoMaestroDetalle::wvMDFacturaVenta;
    ficha.Objeto = &trabajo;
    devueltos.clear();
    ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FPrueba"), lista, ficha, anotar));
    // The newest frame in the tab; the assertion confirms it is not lista.
    QPointer<TFPrueba> abierta = pestanyas_.widget(0)->findChildren<TFPrueba *>().last();
    ASSERT_TRUE(abierta && abierta != lista);
    // IdRegistro was left unset in ficha, so it stays at -1, while the other three fields arrive
    // as given.
    EXPECT_EQ(abierta->Apertura.IdRegistro, -1);
    EXPECT_EQ(abierta->Apertura.IdRegistroADuplicar, 8);
    EXPECT_EQ(abierta->Apertura.TipoMaestroDetalle, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    EXPECT_EQ(abierta->Apertura.Objeto, &trabajo);

    // Emitting the signal directly triggers the same callback a save would.
    emit abierta->RegistroDevuelto(12, QStringLiteral("Guardado"));
    EXPECT_EQ(devueltos, (QList<QPair<int, QString>>{{12, QStringLiteral("Guardado")}}));

    // The list went (its tab closed): a later save is told to nobody.
    delete lista;
    emit abierta->RegistroDevuelto(13, QString());
    EXPECT_EQ(devueltos.size(), 1);
}

TEST_P(Lanzadores, FrameAbiertoEnUnaPestanyaDada)
{
    // Given a page rather than a frame as the target, the frame goes onto that page with no
    // previous frame.
    QWidget *pagina = CrearPagina(&pestanyas_);
    ASSERT_TRUE(MuestraFrame(&parametros_, QStringLiteral("FPrueba"), pagina));
    EXPECT_EQ(pestanyas_.count(), 1);
    ASSERT_NE(pagina->findChild<TFPrueba *>(), nullptr);
    EXPECT_EQ(pagina->findChild<TFPrueba *>()->FrameAnterior, nullptr);
}

// Instantiates every Lanzadores test once for each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(Lanzadores);

// ---- pieces that need no database -----------------------------------------

class FrameSuelto : public TFPrueba {
public:
    // A frame built with no parent, for the tests that only need its layout and labels.
    FrameSuelto() : TFPrueba(nullptr) {}
};

void ProcesarEventos()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Frames on the tabs of a page control, without a database.
struct PestanyasSinBase {
    TQorParametros p;
    QTabWidget pestanyas;
    // Resets the shared counters and the failure flag, since these tests run without the database
    // fixture.
    PestanyasSinBase()
    {
        g = {};
        gFallarInicializacion = false;
        p.pcBase = &pestanyas;
    }
    // With origen, fills FrameAnterior and pcPagina from origen's page so CrearFrame chains onto
    // it. The tests then check that both fields are cleared again.
    template <class T>
    T *Abrir(TFrFrmBase *origen = nullptr)
    {
        if (origen) {
            p.FrameAnterior = origen;
            p.pcPagina = origen->PaginaContenedora.data();
        }
        return TFrFrmBase::CrearFrame<T>(&p);
    }
};

// The second close comes before the deferred release has run. It must not free the frame twice or
// activate lista twice.
TEST(BaseFrame, CerradoDosVecesSeLiberaUnaVez)
{
    PestanyasSinBase t;
    QPointer<TFPrueba> lista = t.Abrir<TFPrueba>();
    QPointer<TFPrueba> ficha = t.Abrir<TFPrueba>(lista);
    ficha->CerrarFrame();
    ficha->CerrarFrame(); // a double click on "Salir" before the frame goes
    ProcesarEventos();
    EXPECT_FALSE(ficha);
    EXPECT_EQ(g.activa, 1);
    EXPECT_EQ(g.destruye, 1);
    ASSERT_TRUE(lista);
    EXPECT_FALSE(lista->isHidden());
}

TEST(BaseFrame, UnFrameQueNoSeInicializaSobreOtroLoDevuelve)
{
    PestanyasSinBase t;
    QPointer<TFPrueba> lista = t.Abrir<TFPrueba>();
    gFallarInicializacion = true;
    // Outside MuestraFrame the exception reaches the caller. Afterwards lista must be shown again,
    // its caption restored, and the parameters cleared.
    EXPECT_THROW(t.Abrir<TFPrueba>(lista), EQorExcepcion);
    ProcesarEventos();
    ASSERT_TRUE(lista);
    EXPECT_FALSE(lista->isHidden());
    EXPECT_EQ(t.pestanyas.count(), 1);
    EXPECT_EQ(t.pestanyas.tabText(0), QStringLiteral("Prueba 1 "));
    EXPECT_EQ(t.pestanyas.widget(0)->findChildren<TFPrueba *>().size(), 1);
    EXPECT_EQ(t.p.FrameAnterior, nullptr);
    EXPECT_EQ(t.p.pcPagina, nullptr);
}

class TFLimpiezaFallida : public TFPrueba {
public:
    using TFPrueba::TFPrueba;

protected:
    // The call is counted before it throws, so the test can see the hook ran exactly once.
    void DestruyeFrame() override
    {
        ++g.destruye;
        throw EQorExcepcion(QStringLiteral("bloqueo perdido"));
    }
};

TEST(BaseFrame, UnaLimpiezaQueFallaSeMuestraYElFrameSeLibera)
{
    PestanyasSinBase t;
    QStringList vistos;
    // The lambda captures vistos by reference, so the responder is cleared before vistos goes out
    // of scope.
    AsignarRespondedorDialogos([&](QDialog &d) {
        vistos << TextoDelDialogo(d);
        d.done(0);
    });
    QPointer<TFLimpiezaFallida> frame = t.Abrir<TFLimpiezaFallida>();
    // The release error message names the frame by this object name.
    frame->setObjectName(QStringLiteral("FLimpieza"));
    frame->CerrarFrame();
    EXPECT_NO_THROW(ProcesarEventos()); // nothing may escape into the event loop
    AsignarRespondedorDialogos({});
    EXPECT_FALSE(frame);
    EXPECT_EQ(g.destruye, 1);
    // The message is the failure text naming the frame, then "\r", then the exception's own text.
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Se ha producido un errror al liberar el Frame FLimpieza\rbloqueo perdido")});
    EXPECT_EQ(t.pestanyas.count(), 0);
}

TEST(BaseFrame, NoSeLiberaMientrasLaTiraSeMueve)
{
    PestanyasSinBase t;
    QPointer<TFPrueba> frame = t.Abrir<TFPrueba>();
    bool enAnimacion = false;
    bool liberadoEnAnimacion = false;
    // Records whether the frame was destroyed while MostrarNotificacion was still running. The
    // zero-delay timer fires from whichever event loop runs next, so it would fire inside the
    // notice if the notice ran a loop of its own.
    QObject::connect(frame, &QObject::destroyed, [&] { liberadoEnAnimacion = enAnimacion; });
    // A save handler closes the frame and raises a notice: the release runs
    // from the event loop afterwards, never inside the notice.
    QTimer::singleShot(0, frame, [&] { frame->CerrarFrame(); });
    enAnimacion = true;
    frame->MostrarNotificacion(QStringLiteral("Guardado"));
    enAnimacion = false;
    ProcesarEventos();
    EXPECT_FALSE(liberadoEnAnimacion);
    EXPECT_FALSE(frame);
    EXPECT_EQ(g.destruye, 1);
}

TEST(BaseFrame, TamanyoDeScBase)
{
    // Each dimension is raised to at least 1000 by 600. So 800×500 becomes 1000×600, and 1200×700
    // stays as it is.
    EXPECT_EQ(TFrFrmBase::TamanyoScBase({800, 500}), QSize(1000, 600));
    EXPECT_EQ(TFrFrmBase::TamanyoScBase({800, 700}), QSize(1000, 700));
    EXPECT_EQ(TFrFrmBase::TamanyoScBase({1200, 700}), QSize(1200, 700));
    EXPECT_EQ(TFrFrmBase::TamanyoScBase({1200, 500}), QSize(1200, 600));

    FrameSuelto frame; // the frame itself, as it is laid out
    frame.show();
    frame.resize(800, 700);
    QApplication::processEvents();
    // With a width of 800, the content is held at 1000 wide and pinned to the left.
    EXPECT_EQ(frame.scBase->width(), 1000);
    EXPECT_EQ(frame.scBase->x(), 0);
    frame.resize(1200, 500);
    QApplication::processEvents();
    EXPECT_EQ(frame.scBase->height(), 600);
    EXPECT_EQ(frame.scBase->y(), 0);
    // At 1200 wide, the content just fills the viewport.
    EXPECT_EQ(frame.scBase->width(), frame.viewport()->width());
}

TEST(BaseFrame, TiraDeNotificacion)
{
    QWidget padre;
    TQorTiraNotificacion tira(&padre);
    // Waits until the animation stops. It returns false on timeout, which the ASSERT around it
    // catches.
    const auto esperarQuieta = [&tira] { return QTest::qWaitFor([&tira] { return !tira.Animando(); }); };
    // Blank text with false shows nothing; with true even an empty text opens the strip.
    tira.Mostrar(QStringLiteral("   "), false);
    EXPECT_TRUE(tira.isHidden());
    tira.Mostrar(QString(), true); // dialogs show a blank text too
    EXPECT_FALSE(tira.isHidden());
    tira.Mostrar(QStringLiteral("Guardado"), false);
    EXPECT_EQ(tira.text(), QStringLiteral("Guardado"));
    // It slides open a pixel a step, then stays for 3 s.
    EXPECT_TRUE(tira.Animando());
    EXPECT_LT(tira.height(), TQorTiraNotificacion::kAlturaAbierta);
    ASSERT_TRUE(esperarQuieta());
    EXPECT_EQ(tira.height(), TQorTiraNotificacion::kAlturaAbierta);
    EXPECT_TRUE(tira.TimerOcultaNotificacion()->isActive());
    EXPECT_EQ(tira.TimerOcultaNotificacion()->interval(), 3000);

    tira.Ocultar();   // slides closed, then it is empty
    EXPECT_TRUE(tira.Animando());
    ASSERT_TRUE(esperarQuieta());
    EXPECT_TRUE(tira.isHidden());
    EXPECT_TRUE(tira.text().isEmpty());
    // Closed while it still opens (a notice taken back at once): it goes too.
    tira.Mostrar(QStringLiteral("Otra"), false);
    tira.Ocultar();
    ASSERT_TRUE(esperarQuieta());
    EXPECT_TRUE(tira.isHidden());
    EXPECT_FALSE(tira.TimerOcultaNotificacion()->isActive());
}

// How tall the strip's text is, laid out in the width the strip gives it,
// measured apart from the strip's own reckoning.
int AltoDelTextoDeLaTira(const TQorTiraNotificacion &tira)
{
    // Word-wraps the strip's text at the label's content width, in an effectively unbounded height
    // of 100000, and adds the label's top and bottom margins.
    const auto *texto = tira.findChild<QLabel *>();
    const QRect caja = texto->fontMetrics().boundingRect(QRect(0, 0, texto->contentsRect().width(), 100000),
                                                         Qt::TextWordWrap | Qt::AlignLeft, tira.text());
    return caja.height() + texto->contentsMargins().top() + texto->contentsMargins().bottom();
}

// A notice of several sentences (a refusal with one per figure) is read
// whole, in a dialog's strip and in a page's: the strip opens to its text
// and stays 3 s for every two lines; past half the room below it, it scrolls
// to its last line and stays until it is clicked. A short one is as always.
TEST(BaseFrame, UnAvisoLargoSeLeeEntero)
{
    const QString frase = QStringLiteral("No se ha podido guardar: el campo «impneto_tarifa» del artículo «A-%1» "
                                         "admite como máximo 9.999.999.999.999,99 y vale 12.099.999.999.999,99.");
    const auto frases = [&](int cuantas) {
        QStringList lista;
        for (int i = 1; i <= cuantas; ++i)
            lista << frase.arg(i);
        return lista.join(QLatin1Char('\n'));
    };
    // Each Tira rectangle starts 3 pixels tall, that is, closed. The room below is Padre height
    // minus Tira y: 622-44=578 for the dialog and 600-42=558 for the page.
    const struct {
        const char *Donde;
        QSize Padre;
        QRect Tira;
    } pantallas[] = {{"diálogo", {611, 622}, {10, 44, 464, 3}}, {"página", {1000, 600}, {149, 42, 700, 3}}};
    for (const auto &pantalla : pantallas) {
        SCOPED_TRACE(pantalla.Donde);
        QWidget padre;
        padre.resize(pantalla.Padre);
        TQorTiraNotificacion tira(&padre);
        tira.setGeometry(pantalla.Tira);
        padre.show();
        const auto abrir = [&](const QString &texto) {
            tira.Mostrar(texto, false);
            EXPECT_TRUE_TRAS_ESPERA(!tira.Animando());
        };

        abrir(QStringLiteral("Guardado"));
        EXPECT_EQ(tira.height(), TQorTiraNotificacion::kAlturaAbierta);
        EXPECT_EQ(tira.TimerOcultaNotificacion()->interval(), TQorTiraNotificacion::kMilisegundosVisible);
        EXPECT_TRUE(tira.TimerOcultaNotificacion()->isActive());

        // One sentence, or two, wrapped: all of it in sight, for longer.
        abrir(frases(2));
        EXPECT_GT(tira.height(), TQorTiraNotificacion::kAlturaAbierta);
        EXPECT_LE(AltoDelTextoDeLaTira(tira), tira.viewport()->height());
        EXPECT_EQ(tira.verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(tira.TimerOcultaNotificacion()->isActive());
        // The interval is kMilisegundosVisible times the strip height in units of kAlturaAbierta,
        // rounded up. A strip 2.5 units tall, for example, stays 3 times as long.
        EXPECT_EQ(tira.TimerOcultaNotificacion()->interval(),
                  TQorTiraNotificacion::kMilisegundosVisible *
                      ((tira.height() + TQorTiraNotificacion::kAlturaAbierta - 1) / TQorTiraNotificacion::kAlturaAbierta));

        // Fifteen: the strip takes half the room below it and scrolls to the end.
        abrir(frases(15));
        // The height is half the room below the strip: 578/2=289 in the dialog and 558/2=279 in
        // the page.
        EXPECT_EQ(tira.height(), (pantalla.Padre.height() - pantalla.Tira.y()) / 2);
        ASSERT_TRUE(tira.verticalScrollBar()->isVisible());
        // The whole text fits in the viewport plus the scroll range.
        EXPECT_LE(AltoDelTextoDeLaTira(tira), tira.viewport()->height() + tira.verticalScrollBar()->maximum());
        // No hide timer runs: a long notice stays until it is clicked.
        EXPECT_FALSE(tira.TimerOcultaNotificacion()->isActive());
        tira.verticalScrollBar()->setValue(tira.verticalScrollBar()->maximum());
        const QLabel *texto = tira.findChild<QLabel *>();
        // Once scrolled to the end, the label's bottom edge lies within the viewport, so the last
        // line can be seen.
        EXPECT_LE(texto->mapTo(tira.viewport(), QPoint(0, texto->height())).y(), tira.viewport()->height());
        EXPECT_EQ(tira.Aviso(), frases(15));
        // Scrolling leaves it open; a click on the text closes it.
        QTest::mouseClick(tira.verticalScrollBar(), Qt::LeftButton);
        EXPECT_FALSE(tira.Cerrandose());
        QTest::mouseClick(tira.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_TRUE(tira.Cerrandose());
        EXPECT_TRUE_TRAS_ESPERA(tira.isHidden());
    }
}

// A notice raised while a key is handled returns at once: the user's next
// key, already in the keyboard's queue, is handled after it, never inside
// the handler that raised the notice.
TEST(BaseFrame, UnAvisoDadoAlAtenderUnaTeclaVuelveAntesDeQueLlegueLaSiguiente)
{
    QWidget ventana;
    auto *caja = new QLineEdit(&ventana);
    TQorTiraNotificacion tira(&ventana);
    QStringList orden;
    // Logs each key press and raises a notice on A. It returns false, so the edit box still
    // receives every key.
    struct Atender : QObject {
        std::function<void(int)> alPulsar;
        bool eventFilter(QObject *, QEvent *evento) override
        {
            if (evento->type() == QEvent::KeyPress)
                alPulsar(static_cast<QKeyEvent *>(evento)->key());
            return false;
        }
    } atender;
    atender.alPulsar = [&](int tecla) {
        orden << QKeySequence(tecla).toString();
        if (tecla == Qt::Key_A) {
            tira.Mostrar(QStringLiteral("Importe no válido"), false);
            orden << QStringLiteral("aviso dado");
        }
    };
    caja->installEventFilter(&atender);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    caja->setFocus();
    TeclasEncoladas::Pulsar(Qt::Key_A);
    TeclasEncoladas::Pulsar(Qt::Key_B);
    static_cast<void>(QTest::qWaitFor([&] { return orden.size() >= 3; }));   // the order is checked next
    EXPECT_EQ(orden, (QStringList{"A", "aviso dado", "B"}));
    EXPECT_EQ(tira.text(), QStringLiteral("Importe no válido"));
}

TEST(BaseFrame, SimboloMonedaSoloEnEtiquetasMarcadas)
{
    TQorParametros p;
    p.Simbolo_Moneda = QStringLiteral("€");
    // A QLabel subclass carrying the same Tag is left untouched, so only labels of class QLabel
    // itself that carry Tag 1500 get the symbol.
    struct EtiquetaDerivada : QLabel {
        using QLabel::QLabel;
    };
    FrameSuelto frame;
    frame.Parametro = &p;
    auto *marcada = new QLabel(QStringLiteral("x"), frame.pnCentral);
    // Tag 1500 marks a label that should show the currency symbol.
    marcada->setProperty("Tag", 1500);
    auto *otra = new QLabel(QStringLiteral("x"), frame.pnCentral);
    auto *derivada = new EtiquetaDerivada(QStringLiteral("x"), frame.pnCentral);
    derivada->setProperty("Tag", 1500);
    frame.AsignarSimboloMoneda();
    EXPECT_EQ(marcada->text(), QStringLiteral("€"));
    EXPECT_EQ(otra->text(), QStringLiteral("x"));
    EXPECT_EQ(derivada->text(), QStringLiteral("x"));
}

} // namespace
