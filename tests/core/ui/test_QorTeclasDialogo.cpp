// Enter and Escape in a dialog, with real key presses on the focused control:
// which button each key presses from each kind of control, the questions
// of the message service (focus on the default answer at every showing,
// Enter on the focused answer, Escape on "No"), and the keys that act only
// on a dialog the user has seen (not before it is drawn, not in the moment
// it comes up nor while the user types where nothing takes it, never
// auto-repeated), each timed by its own stamp, with the pause shown as
// greyed buttons.
#include "PantallasDePrueba.h"
#include "QorButton.h"
#include "QorDialogoMensaje.h"
#include "QorGestorMensajes.h"
#include "QorTeclasDialogo.h"
#include "TeclasEncoladas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A dialog as the program makes them: tool buttons "Aceptar" and "Salir" in
// the header, push buttons that act by click only, and the usual controls.
// Every click is written down by the button's name.
class DialogoDePrueba : public QDialog {
public:
    DialogoDePrueba()
    {
        auto *capa = new QVBoxLayout(this);
        // Made first: without the rule Qt takes it for the default button.
        quitarFiltros = Pulsador("btnQuitarFiltros");
        aceptar = Herramienta("tbAceptar");
        salir = Herramienta("tbSalir");
        otra = Herramienta("tbOtra");
        plano = new TQorButton(QStringLiteral("Login"), this);
        plano->setObjectName(QStringLiteral("qorbLogin"));
        plano->setFocusPolicy(Qt::StrongFocus);
        connect(plano, &TQorButton::clicked, this, [this] { Pulsados << plano->objectName(); });
        casilla = new QCheckBox(QStringLiteral("Programar"), this);
        texto = new QLineEdit(this);
        texto->setObjectName(QStringLiteral("texto"));
        propio = new QLineEdit(this);
        propio->setObjectName(QStringLiteral("propio"));
        UsarIntroPropio(propio, [this] { Pulsados << QStringLiteral("propio"); });
        lineas = new QPlainTextEdit(this);
        rejilla = new QTableView(this);
        auto *modelo = new QStandardItemModel(2, 2, rejilla);
        rejilla->setModel(modelo);
        connect(modelo, &QStandardItemModel::itemChanged, this, [this] { Pulsados << QStringLiteral("celda"); });
        for (QWidget *w : std::initializer_list<QWidget *>{quitarFiltros, aceptar, salir, otra, plano, casilla, texto, propio, lineas, rejilla})
            capa->addWidget(w);
        teclas = new TQorTeclasDialogo(this);
        teclas->AsignarAceptar(aceptar);
        teclas->AsignarSalir(salir);
        connect(salir, &QToolButton::clicked, this, &QDialog::reject);
    }

    QPushButton *Pulsador(const char *nombre)
    {
        auto *b = new QPushButton(QString::fromLatin1(nombre), this);
        b->setObjectName(QString::fromLatin1(nombre));
        connect(b, &QPushButton::clicked, this, [this, b] { Pulsados << b->objectName(); });
        return b;
    }
    QToolButton *Herramienta(const char *nombre)
    {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, [this, b] { Pulsados << b->objectName(); });
        return b;
    }

    QPushButton *quitarFiltros;
    QToolButton *aceptar, *salir, *otra;
    TQorButton *plano;
    QCheckBox *casilla;
    QLineEdit *texto, *propio;
    QPlainTextEdit *lineas;
    QTableView *rejilla;
    TQorTeclasDialogo *teclas;
    QStringList Pulsados;
};

// A key pressed where the user's focus is, as the keyboard delivers it.
void Pulsar(QWidget *ventana, Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QWidget *foco = ventana->focusWidget() ? ventana->focusWidget() : ventana;
    QTest::keyClick(foco, tecla, modificadores);
}

class TeclasDialogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
    }
    DialogoDePrueba dialogo;
};

struct CasoIntro {
    const char *nombre;
    std::function<void(DialogoDePrueba &)> preparar;   // puts the focus somewhere
    Qt::KeyboardModifiers modificadores;
    QStringList pulsados;                               // what Enter pressed
};

const CasoIntro kCasosIntro[] = {
    {"en una caja de texto acepta", [](DialogoDePrueba &d) { d.texto->setFocus(); }, Qt::NoModifier, {"tbAceptar"}},
    {"intro del teclado numérico acepta", [](DialogoDePrueba &d) { d.texto->setFocus(); }, Qt::KeypadModifier,
     {"tbAceptar"}},
    {"con el botón aceptar deshabilitado nada",
     [](DialogoDePrueba &d) {
         d.aceptar->setEnabled(false);
         d.texto->setFocus();
     },
     Qt::NoModifier, {}},
    {"con el botón aceptar oculto nada",
     [](DialogoDePrueba &d) {
         d.aceptar->hide();
         d.texto->setFocus();
     },
     Qt::NoModifier, {}},
    {"tras pulsar otro botón con el ratón sigue aceptando",
     [](DialogoDePrueba &d) {
         QTest::mouseClick(d.quitarFiltros, Qt::LeftButton);
         d.Pulsados.clear();
         d.texto->setFocus();
     },
     Qt::NoModifier, {"tbAceptar"}},
    {"en un pulsador con el foco lo pulsa", [](DialogoDePrueba &d) { d.quitarFiltros->setFocus(); }, Qt::NoModifier,
     {"btnQuitarFiltros"}},
    {"en un botón de herramienta con el foco lo pulsa", [](DialogoDePrueba &d) { d.otra->setFocus(); },
     Qt::NoModifier, {"tbOtra"}},
    {"en un botón plano del programa con el foco lo pulsa", [](DialogoDePrueba &d) { d.plano->setFocus(); },
     Qt::NoModifier, {"qorbLogin"}},
    {"en una casilla acepta sin marcarla",
     [](DialogoDePrueba &d) { d.casilla->setFocus(); }, Qt::NoModifier, {"tbAceptar"}},
    {"en salir con el foco sale", [](DialogoDePrueba &d) { d.salir->setFocus(); }, Qt::NoModifier, {"tbSalir"}},
    {"en una caja con intro propio solo su acción", [](DialogoDePrueba &d) { d.propio->setFocus(); },
     Qt::NoModifier, {"propio"}},
    {"en un texto de varias líneas nueva línea", [](DialogoDePrueba &d) { d.lineas->setFocus(); }, Qt::NoModifier,
     {}},
    {"en una fila de la rejilla acepta",
     [](DialogoDePrueba &d) {
         d.rejilla->setFocus();
         d.rejilla->setCurrentIndex(d.rejilla->model()->index(1, 0));
     },
     Qt::NoModifier, {"tbAceptar"}},
    {"en una celda en edición la confirma y nada más",
     [](DialogoDePrueba &d) {
         const QModelIndex celda = d.rejilla->model()->index(0, 0);
         d.rejilla->setCurrentIndex(celda);
         d.rejilla->edit(celda);
         QTest::keyClicks(d.focusWidget(), QStringLiteral("7"));
     },
     Qt::NoModifier, {"celda"}},
    {"con control no pulsa nada", [](DialogoDePrueba &d) { d.texto->setFocus(); }, Qt::ControlModifier, {}},
};

TEST_F(TeclasDialogo, IntroPulsaElBotonConFocoOLaAccionDeAceptarYNingunOtro)
{
    for (const CasoIntro &caso : kCasosIntro) {
        SCOPED_TRACE(caso.nombre);
        DialogoDePrueba d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        caso.preparar(d);
        Pulsar(&d, Qt::Key_Return, caso.modificadores);
        QApplication::processEvents();
        EXPECT_EQ(d.Pulsados, caso.pulsados);
    }
}

TEST_F(TeclasDialogo, IntroEnUnTextoDeVariasLineasEscribeLaLinea)
{
    dialogo.lineas->setFocus();
    QTest::keyClicks(dialogo.lineas, QStringLiteral("uno"));
    Pulsar(&dialogo, Qt::Key_Return);
    QTest::keyClicks(dialogo.lineas, QStringLiteral("dos"));
    EXPECT_EQ(dialogo.lineas->toPlainText(), QStringLiteral("uno\ndos"));
    EXPECT_TRUE(dialogo.Pulsados.isEmpty());
}

TEST_F(TeclasDialogo, EscapeEsUnClicEnSalirYNadaConSalirDeshabilitado)
{
    dialogo.texto->setFocus();
    dialogo.salir->setEnabled(false);
    Pulsar(&dialogo, Qt::Key_Escape);
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_TRUE(dialogo.Pulsados.isEmpty());

    dialogo.salir->setEnabled(true);
    Pulsar(&dialogo, Qt::Key_Escape);
    EXPECT_EQ(dialogo.Pulsados, QStringList{"tbSalir"});
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), int(QDialog::Rejected));
}

// A push button made once the dialog is on the screen (a page opened in
// the main window) is no default button either: clicked or focused it
// takes no default frame, which would say that Enter presses it.
TEST_F(TeclasDialogo, UnPulsadorHechoConElDialogoEnPantallaTampocoEsElPredeterminado)
{
    auto *pagina = new QWidget(&dialogo);
    auto *insertar = new QPushButton(QStringLiteral("Insertar registro"), pagina);
    dialogo.layout()->addWidget(pagina);
    pagina->show();
    QTest::mouseClick(insertar, Qt::LeftButton);
    EXPECT_FALSE(insertar->autoDefault());
    EXPECT_FALSE(insertar->isDefault());
    dialogo.texto->setFocus();
    Pulsar(&dialogo, Qt::Key_Return);
    EXPECT_EQ(dialogo.Pulsados, QStringList{"tbAceptar"});
}

// ---------------------------------------------------------- questions ---

class PreguntasConTeclas : public ::testing::Test {
protected:
    PreguntasConTeclas() : mensajes(nullptr, nullptr)
    {
        pregunta.reset(TQorDialogoMensaje::CrearMensajeDLGBase());
        mensajes.MensajeDLG = pregunta.get();
    }

    // Asks, and once the question is up runs `teclas` on it, as the user.
    bool Preguntar(std::function<void(TQorDialogoMensaje &)> teclas)
    {
        QTimer::singleShot(0, pregunta.get(), [this, teclas] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pregunta.get()));
            foco = PantallasDePrueba::BotonConFoco(pregunta.get());
            teclas(*pregunta);
            // Keys that answer nothing leave the question up: close it.
            if (pregunta->isVisible()) {
                sinRespuesta = true;
                pregunta->done(0);
            }
        });
        return mensajes.ShowMensajeDLG(QStringLiteral("¿Desea eliminar el recibo selecionado?"));
    }

    static void Tecla(TQorDialogoMensaje &d, Qt::Key tecla) { Pulsar(&d, tecla); }

    std::unique_ptr<TQorDialogoMensaje> pregunta;
    TQorGestorMensajes mensajes;
    QString foco;   // the button focused when the question opened
    bool sinRespuesta = false;
};

TEST_F(PreguntasConTeclas, IntroContestaElBotonConFocoYCadaPreguntaAbreEnSi)
{
    // Tab to "No", Enter: No.
    EXPECT_FALSE(Preguntar([](TQorDialogoMensaje &d) {
        Tecla(d, Qt::Key_Tab);
        Tecla(d, Qt::Key_Return);
    }));
    EXPECT_EQ(foco, QStringLiteral("Sí"));
    // The next question opens on "Sí" again, whatever the last answer left.
    EXPECT_TRUE(Preguntar([](TQorDialogoMensaje &d) { Tecla(d, Qt::Key_Return); }));
    EXPECT_EQ(foco, QStringLiteral("Sí"));
    EXPECT_FALSE(Preguntar([](TQorDialogoMensaje &d) {
        Tecla(d, Qt::Key_Tab);
        Tecla(d, Qt::Key_Space);
    }));
    EXPECT_TRUE(Preguntar([](TQorDialogoMensaje &d) { Tecla(d, Qt::Key_Enter); }));
    EXPECT_EQ(foco, QStringLiteral("Sí"));
    EXPECT_FALSE(sinRespuesta);
}

TEST_F(PreguntasConTeclas, EscapeContestaNo)
{
    EXPECT_FALSE(Preguntar([](TQorDialogoMensaje &d) { Tecla(d, Qt::Key_Escape); }));
    EXPECT_FALSE(sinRespuesta);
    EXPECT_EQ(pregunta->result(), int(QMessageBox::Cancel));
}

TEST(MensajesConTeclas, EscapeEnUnErrorOUnAvisoEsAceptarNuncaEnviarIncidencia)
{
    for (auto crear : {&TQorDialogoMensaje::CrearErrorBase, &TQorDialogoMensaje::CrearMensajeBase}) {
        std::unique_ptr<TQorDialogoMensaje> dialogo(crear(nullptr));
        QTimer::singleShot(0, dialogo.get(), [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));
            Pulsar(dialogo.get(), Qt::Key_Escape);
        });
        EXPECT_EQ(dialogo->Execute(), int(QMessageBox::Ok));
    }
}

// ------------------------------------------- keys on a dialog the user saw ---

struct CasoTeclaQueActua {
    const char *nombre;
    std::function<void(DialogoDePrueba &)> preparar;   // puts the focus somewhere
    Qt::Key tecla;
    QStringList pulsados;                               // what the key presses on a dialog seen
};

const CasoTeclaQueActua kTeclasQueActuan[] = {
    {"intro en una caja", [](DialogoDePrueba &d) { d.texto->setFocus(); }, Qt::Key_Return, {"tbAceptar"}},
    {"intro del teclado numérico", [](DialogoDePrueba &d) { d.texto->setFocus(); }, Qt::Key_Enter, {"tbAceptar"}},
    {"intro en una caja con intro propio", [](DialogoDePrueba &d) { d.propio->setFocus(); }, Qt::Key_Return,
     {"propio"}},
    {"intro en un pulsador", [](DialogoDePrueba &d) { d.quitarFiltros->setFocus(); }, Qt::Key_Return,
     {"btnQuitarFiltros"}},
    {"espacio en un pulsador", [](DialogoDePrueba &d) { d.quitarFiltros->setFocus(); }, Qt::Key_Space,
     {"btnQuitarFiltros"}},
    {"escape", [](DialogoDePrueba &d) { d.texto->setFocus(); }, Qt::Key_Escape, {"tbSalir"}},
};

// A key that acts, pressed while the dialog is not yet on the screen (its
// window is exposed by the event loop, after the keys already queued), goes
// nowhere: not to the dialog's buttons, not to the focused control. Once the
// dialog is on the screen the same key acts.
TEST(TeclasVistas, UnaTeclaQueActuaAntesDeQueElDialogoEsteEnPantallaNoLlegaANada)
{
    for (const CasoTeclaQueActua &caso : kTeclasQueActuan) {
        SCOPED_TRACE(caso.nombre);
        DialogoDePrueba d;
        d.show();
        ASSERT_FALSE(d.windowHandle()->isExposed());
        caso.preparar(d);
        Pulsar(&d, caso.tecla);
        EXPECT_TRUE(d.Pulsados.isEmpty()) << d.Pulsados.join(' ').toStdString();
        EXPECT_TRUE(d.isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        Pulsar(&d, caso.tecla);
        EXPECT_EQ(d.Pulsados, caso.pulsados);
    }
}

// What is typed before the dialog is on the screen is kept (a name typed
// right after the key that opens a picker goes into its filter); the Enter
// typed with it does not act.
TEST(TeclasVistas, LoTecleadoAntesDeQueElDialogoEsteEnPantallaSeConserva)
{
    DialogoDePrueba d;
    d.show();
    d.texto->setFocus();
    QTest::keyClicks(d.texto, QStringLiteral("Ana"));
    QTest::keyClick(d.texto, Qt::Key_Return);
    EXPECT_EQ(d.texto->text(), QStringLiteral("Ana"));
    EXPECT_TRUE(d.Pulsados.isEmpty());
}

// A held key's auto-repeated presses never act, on a dialog long on the
// screen too; a held letter keeps typing.
TEST_F(TeclasDialogo, UnaTeclaQueActuaRepetidaAlMantenerlaNoActua)
{
    for (const CasoTeclaQueActua &caso : kTeclasQueActuan) {
        SCOPED_TRACE(caso.nombre);
        DialogoDePrueba d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        caso.preparar(d);
        const QString texto = TeclasEncoladas::Texto(caso.tecla);
        QTest::simulateEvent(d.focusWidget(), true, caso.tecla, Qt::NoModifier, texto, true);
        QTest::simulateEvent(d.focusWidget(), false, caso.tecla, Qt::NoModifier, texto, true);
        EXPECT_TRUE(d.Pulsados.isEmpty()) << d.Pulsados.join(' ').toStdString();
        EXPECT_TRUE(d.isVisible());
    }
    dialogo.texto->setFocus();
    QTest::keyClick(dialogo.texto, Qt::Key_A);
    QTest::simulateEvent(dialogo.texto, true, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    EXPECT_EQ(dialogo.texto->text(), QStringLiteral("aa"));
}

// In the moment a dialog comes up (the keyboard input interval, the time
// within which two presses are one gesture) a key that acts is still the
// user's previous typing: it acts once that time has passed.
TEST(TeclasVistas, UnaTeclaQueActuaNadaMasAparecerElDialogoNoActua)
{
    DialogoDePrueba d;
    TeclasEncoladas::Intervalo intervalo(60000);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.texto->setFocus();
    Pulsar(&d, Qt::Key_Return);
    EXPECT_TRUE(d.Pulsados.isEmpty());
    TeclasEncoladas::Intervalo::Asignar(20);
    QTest::qWait(40);
    Pulsar(&d, Qt::Key_Return);
    EXPECT_EQ(d.Pulsados, QStringList{"tbAceptar"});
}

// Typing into the dialog on the screen ("Ana" in a picker's filter) shows
// the user is at it: the Enter that follows acts at once. Shift pressed
// alone types nothing and changes nothing.
TEST(TeclasVistas, LoTecleadoEnElDialogoEnPantallaDejaActuarAlIntroQueLoSigue)
{
    DialogoDePrueba d;
    TeclasEncoladas::Intervalo intervalo(60000);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.texto->setFocus();
    QTest::keyClick(d.texto, Qt::Key_Shift);
    Pulsar(&d, Qt::Key_Return);
    EXPECT_TRUE(d.Pulsados.isEmpty());
    QTest::keyClicks(d.texto, QStringLiteral("Ana"));
    Pulsar(&d, Qt::Key_Return);
    EXPECT_EQ(d.Pulsados, QStringList{"tbAceptar"});
    EXPECT_EQ(d.texto->text(), QStringLiteral("Ana"));
}

// Enter, Enter as a cashier types them, through the keyboard's queue: the
// first accepts and its question opens; the second, queued with the first
// or pressed just as the question came up, answers nothing: the question
// stays open with the focus on "Sí", and only a key pressed once it has
// been on the screen answers it.
TEST_F(PreguntasConTeclas, UnIntroDeMasNoContestaLaPreguntaQueAbreElPrimero)
{
    for (const auto segundo : {TeclasEncoladas::SegundoIntro::ALaVez, TeclasEncoladas::SegundoIntro::AlAparecer}) {
        SCOPED_TRACE(TeclasEncoladas::Nombre(segundo));
        DialogoDePrueba d;
        int preguntas = 0;
        std::optional<bool> respuesta;
        QObject::connect(d.aceptar, &QToolButton::clicked, &d, [&] {
            ++preguntas;
            respuesta = mensajes.ShowMensajeDLG(QStringLiteral("Se eliminarán todos los cobros ¿Desea continuar?"));
        });
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.texto->setFocus();
        bool abiertaTrasElSegundo = false;
        QString foco;
        EXPECT_TRUE(TeclasEncoladas::IntroDobleAnteUnaPregunta(pregunta.get(), segundo, [&] {
            abiertaTrasElSegundo = pregunta->isVisible();
            foco = PantallasDePrueba::BotonConFoco(pregunta.get());
        }));
        EXPECT_TRUE(abiertaTrasElSegundo);
        EXPECT_EQ(foco, QStringLiteral("Sí"));
        EXPECT_EQ(preguntas, 1);
        EXPECT_EQ(respuesta, std::optional<bool>(false));
        if (pregunta->isVisible())
            pregunta->done(0);
    }
}

// ------------------------------------------- typing that goes nowhere ---

struct CasoTecleo {
    const char *nombre;
    std::function<QWidget *(DialogoDePrueba &)> foco;   // where "abc" is typed
    bool terminaLaPausa;                                 // within the pause, the Enter right after it acts
    bool laVuelveAEmpezar;                               // past the pause, the Enter right after it does not
};

// Only a control that takes text takes what is typed: a box (read-only
// ones not); not a button or a check box, where it goes nowhere. A list
// takes letters to move to the row they begin: neither.
const CasoTecleo kCasosTecleo[] = {
    {"en una caja de texto", [](DialogoDePrueba &d) -> QWidget * { return d.texto; }, true, false},
    {"en una caja de solo lectura",
     [](DialogoDePrueba &d) -> QWidget * {
         d.texto->setReadOnly(true);
         return d.texto;
     },
     false, true},
    {"en un pulsador", [](DialogoDePrueba &d) -> QWidget * { return d.quitarFiltros; }, false, true},
    {"en una casilla", [](DialogoDePrueba &d) -> QWidget * { return d.casilla; }, false, true},
    {"en una rejilla de solo lectura",
     [](DialogoDePrueba &d) -> QWidget * {
         d.rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
         return d.rejilla;
     },
     false, false},
};

TEST(TecleoEnElDialogo, SoloLoQueTomaUnControlQueAdmiteTextoTerminaLaPausa)
{
    TeclasEncoladas::Intervalo intervalo(60000);
    for (const CasoTecleo &caso : kCasosTecleo) {
        SCOPED_TRACE(caso.nombre);
        DialogoDePrueba d;
        ASSERT_TRUE(PantallasDePrueba::MostrarEnPantalla(&d));
        QWidget *foco = caso.foco(d);
        foco->setFocus();
        QTest::keyClicks(foco, QStringLiteral("abc"));
        Pulsar(&d, Qt::Key_Return);
        EXPECT_EQ(!d.Pulsados.isEmpty(), caso.terminaLaPausa) << d.Pulsados.join(' ').toStdString();
    }
}

// Once the dialog has been seen, letters typed where nothing takes them
// (a sentence meant for another window) start the pause again: the Enter
// that ends the sentence does not act; one pressed once the typing has
// stopped for the pause does.
TEST(TecleoEnElDialogo, LoTecleadoSinDestinoVuelveAEmpezarLaPausa)
{
    TeclasEncoladas::Intervalo intervalo(150);
    for (const CasoTecleo &caso : kCasosTecleo) {
        SCOPED_TRACE(caso.nombre);
        DialogoDePrueba d;
        ASSERT_TRUE(PantallasDePrueba::MostrarEnPantalla(&d));
        QTest::qWait(200);
        QWidget *foco = caso.foco(d);
        foco->setFocus();
        QTest::keyClicks(foco, QStringLiteral("abc"));
        Pulsar(&d, Qt::Key_Return);
        EXPECT_EQ(d.Pulsados.isEmpty(), caso.laVuelveAEmpezar) << d.Pulsados.join(' ').toStdString();
        d.Pulsados.clear();
        QTest::qWait(200);
        Pulsar(&d, Qt::Key_Return);
        EXPECT_FALSE(d.Pulsados.isEmpty());
    }
}

// ---------------------------------------------------- the pause shown ---

bool Atenuado(const QAbstractButton *boton) { return qobject_cast<QGraphicsOpacityEffect *>(boton->graphicsEffect()); }

// While the pause lasts the question's answers are drawn greyed, so the
// Enter it drops is never a silent one: the focus stays on "Sí", still the
// default answer, and the buttons come back when the pause ends (the
// pause from the dropped Enter), not before; then Enter answers.
TEST_F(PreguntasConTeclas, MientrasDuraLaPausaLasRespuestasSeVenAtenuadasYVuelvenAlTerminar)
{
    TeclasEncoladas::Intervalo intervalo(500);
    bool atenuadasAlAbrir = false, atenuadasTrasIntro = false, abiertaTrasIntro = false, sinCambiosAlVolver = false;
    qint64 vueltaTras = -1;
    EXPECT_TRUE(Preguntar([&](TQorDialogoMensaje &d) {
        const QList<QPushButton *> &botones = d.Botones();
        atenuadasAlAbrir = Atenuado(botones.at(0)) && Atenuado(botones.at(1));
        Tecla(d, Qt::Key_Return);
        QElapsedTimer desdeElIntro;
        desdeElIntro.start();
        abiertaTrasIntro = d.isVisible();
        atenuadasTrasIntro = Atenuado(botones.at(0)) && Atenuado(botones.at(1)) && d.focusWidget() == botones.at(0) &&
                             botones.at(0)->isDefault();
        if (QTest::qWaitFor([&] { return !Atenuado(botones.at(0)) && !Atenuado(botones.at(1)); }, 5000))
            vueltaTras = desdeElIntro.elapsed();
        sinCambiosAlVolver = d.focusWidget() == botones.at(0) && botones.at(0)->isDefault() && botones.at(0)->isEnabled();
        Tecla(d, Qt::Key_Return);
    }));
    EXPECT_TRUE(atenuadasAlAbrir);
    EXPECT_TRUE(abiertaTrasIntro);
    EXPECT_TRUE(atenuadasTrasIntro);
    EXPECT_GE(vueltaTras, 490);
    EXPECT_LT(vueltaTras, 1500);
    EXPECT_TRUE(sinCambiosAlVolver);
    EXPECT_FALSE(sinRespuesta);
}

// -------------------------------------------- the moment of each key ---

// A key waits in the queue while the program is busy: it is timed by the
// moment it was pressed, not by when it is handled. An Enter pressed within
// the pause and handled after it does not act.
TEST(MomentoDeLaTecla, UnaTeclaQueEsperaEnLaColaCuentaDesdeQueSePulso)
{
    TeclasEncoladas::Intervalo intervalo(1000);
    DialogoDePrueba d;
    ASSERT_TRUE(PantallasDePrueba::MostrarActiva(&d));
    d.texto->setFocus();
    QTest::qWait(50);
    TeclasEncoladas::Pulsar(Qt::Key_Return);
    QThread::msleep(1200);   // the program busy: the key is handled well after the pause
    QTest::qWait(20);
    EXPECT_TRUE(d.Pulsados.isEmpty()) << d.Pulsados.join(' ').toStdString();
    // That Enter started the pause again when it was pressed: it is over.
    TeclasEncoladas::Pulsar(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.Pulsados.isEmpty(); }, 2000));
}

// A control slow to paint the first time; a key is pressed while it paints.
class PintadoLento : public QWidget {
public:
    explicit PintadoLento(QWidget *padre) : QWidget(padre) { setMinimumSize(40, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (pintado_)
            return;
        pintado_ = true;
        TeclasEncoladas::Pulsar(Qt::Key_Return);
        QThread::msleep(200);
    }

private:
    bool pintado_ = false;
};

// The dialog is on the screen once it has been painted, not when Qt is
// told it may paint it: an Enter pressed while it is being painted was
// pressed before the user could see it, and does not act.
TEST(MomentoDeLaTecla, UnIntroPulsadoMientrasSePintaElDialogoNoActua)
{
    QDialog d;
    auto *capa = new QVBoxLayout(&d);
    capa->addWidget(new PintadoLento(&d));
    auto *aceptar = new QToolButton(&d);
    capa->addWidget(aceptar);   // painted after the slow one
    auto *caja = new QLineEdit(&d);
    capa->addWidget(caja);
    new TQorTeclasDialogo(&d, aceptar);
    int aceptado = 0;
    QObject::connect(aceptar, &QToolButton::clicked, &d, [&] { ++aceptado; });
    caja->setFocus();
    ASSERT_TRUE(PantallasDePrueba::MostrarActiva(&d));
    QTest::qWait(50);
    EXPECT_EQ(aceptado, 0);
    TeclasEncoladas::Pulsar(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return aceptado == 1; }, 2000));
}

} // namespace
