// The dialogs' key guard measured from the screen of a real X server (the
// private Xvfb of scripts/xvfb_pruebas.sh): a question comes up, and Return
// is pressed through the window system (XTest, stamped by the server as a
// keyboard's key) a set time after the server mapped it. Within the
// keyboard input interval (400 ms) of the question being on the screen the
// key answers nothing; well after it, it answers. Each test runs in a
// process of its own, so each Return is among the first keys after a start,
// when the program pairs the server's clock with its own.

#include "ClienteX11.h"
#include "PruebaBaseDatos.h"
#include "QorDialogoMensaje.h"
#include "QorGestorMensajes.h"
#include "QorTeclasDialogo.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QStyleHints>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr quint32 kReturn = 0xff0d, kEscape = 0xff1b;
constexpr int kIntervalo = 400;
// Tries of a question whose Return left late: a loaded machine holds the
// user's thread (or the server) up for tens of ms, now and then.
constexpr int kIntentos = 10;

#define EXIGIR_SERVIDOR_X()                                                                         \
    do {                                                                                            \
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {                              \
            if (PruebasEnCI())                                                                      \
                FAIL() << "Sin servidor X de pruebas (CORVENA_PRUEBAS_DISPLAY, xvfb_pruebas.sh)";   \
            GTEST_SKIP() << "Sin servidor X de pruebas (CORVENA_PRUEBAS_DISPLAY)";                  \
        }                                                                                           \
    } while (false)

// The stamp of every Return the program's thread is handed.
class SellosIntro : public QObject {
public:
    SellosIntro() { qApp->installEventFilter(this); }
    QList<quint64> Sellos;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress && objeto->isWindowType() &&
            static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Return)
            Sellos << static_cast<QKeyEvent *>(evento)->timestamp();
        return false;
    }
};

// The user at the keyboard, on a thread of its own: once the next window is
// mapped, `antesDelIntro` (the server's clock then) gives the moment Return
// is pressed; a second later, Escape closes whatever the Return left open.
class Usuario {
public:
    // Watching the screen before the caller shows the dialog.
    explicit Usuario(std::function<quint32(ClienteX11 &, quint32)> antesDelIntro)
        : cliente_(qgetenv("CORVENA_PRUEBAS_DISPLAY"))
    {
        cliente_.Ahora();   // the watch is on at the server
        hilo_ = std::thread([this, antesDelIntro] {
            const std::optional<quint32> mapeada = cliente_.Conectado() ? cliente_.EsperarMapeo(10000) : std::nullopt;
            if (mapeada) {
                Mapeada = *mapeada;
                cliente_.EsperarHasta(antesDelIntro(cliente_, *mapeada));
                cliente_.Pulsar(kReturn);
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            }
            // Whatever is still open closes: the test never hangs.
            cliente_.Pulsar(kEscape);
            Terminado = true;
        });
    }
    ~Usuario() { hilo_.join(); }

    std::atomic<quint32> Mapeada{0};   // the server's clock once the question was mapped
    std::atomic<bool> Terminado{false};

private:
    ClienteX11 cliente_;
    std::thread hilo_;
};

class GuardiaEnPantalla : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        EXIGIR_SERVIDOR_X();
        QGuiApplication::styleHints()->setKeyboardInputInterval(kIntervalo);
    }
};

// "Finalizar Sesión": its question, and Return pressed the parameter's ms
// after the server mapped it. Within the interval it answers nothing (the
// user's Escape answers "No" a second later); well past it, Return is "Sí".
TEST_P(GuardiaEnPantalla, IntroTrasMapearseLaPreguntaSoloContestaPasadoElIntervalo)
{
    const int tras = GetParam();
    std::unique_ptr<TQorDialogoMensaje> pregunta(TQorDialogoMensaje::CrearMensajeDLGBase());
    TQorGestorMensajes mensajes(nullptr, nullptr);
    mensajes.MensajeDLG = pregunta.get();
    // A Return meant within the interval that the server stamped past it
    // (this machine busy) says nothing of it: the question is asked again.
    for (int intento = 0; intento < kIntentos; ++intento) {
        SellosIntro sellos;
        quint32 mapeada = 0;
        bool respuesta = false;
        {
            Usuario usuario([tras](ClienteX11 &, quint32 mapa) { return mapa + quint32(tras); });
            respuesta = mensajes.ShowMensajeDLG(QStringLiteral("¿Desea finalizar la sesión?"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return usuario.Terminado.load(); }, 5000));
            mapeada = usuario.Mapeada;
        }
        ASSERT_NE(mapeada, 0u) << "la pregunta no se ha mapeado";
        ASSERT_EQ(sellos.Sellos.size(), 1);
        const qint32 pulsadoTras = qint32(quint32(sellos.Sellos.first()) - mapeada);
        ASSERT_GE(pulsadoTras, tras);
        if (tras < kIntervalo && pulsadoTras >= kIntervalo)
            continue;
        EXPECT_EQ(respuesta, tras > kIntervalo) << "Intro " << pulsadoTras << " ms tras mapearse la pregunta";
        return;
    }
    FAIL() << "el Intro nunca ha salido a su hora";
}

INSTANTIATE_TEST_SUITE_P(Intro, GuardiaEnPantalla, ::testing::Values(300, 330, 360, 390, 700),
                         [](const ::testing::TestParamInfo<int> &info) { return "A" + std::to_string(info.param) + "ms"; });

// What the user's thread and the question's first paint tell each other:
// the paint has begun; the server is held for the user's client alone.
struct Retencion {
    std::atomic<bool> pintando{false};
    std::atomic<bool> retenido{false};
};

// A control whose first paint lasts until the server is held for another
// client: the question's picture reaches the server only once it is let
// go, well after the program painted it. It notes whether the server was
// still held when that paint ended.
class PintadoRetenido : public QWidget {
public:
    PintadoRetenido(QWidget *padre, Retencion &retencion) : QWidget(padre), retencion_(retencion)
    {
        setMinimumSize(40, 20);
    }
    bool RetenidoAlPintar = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (pintado_)
            return;
        pintado_ = true;
        retencion_.pintando = true;
        QElapsedTimer espera;
        espera.start();
        while (!retencion_.retenido && espera.elapsed() < 5000)
            QThread::msleep(1);
        RetenidoAlPintar = retencion_.retenido;
    }

private:
    Retencion &retencion_;
    bool pintado_ = false;
};

// The server busy with another client while the program paints the
// question (its picture waits 300 ms to be drawn): the interval counts
// from the moment the question is drawn on the screen, not from when the
// program painted it. A Return 320 ms after that (620 ms or more after the
// paint) answers nothing.
TEST(GuardiaServidorOcupado, ElIntervaloCuentaDesdeQueElServidorDibujaLaPregunta)
{
    EXIGIR_SERVIDOR_X();
    QGuiApplication::styleHints()->setKeyboardInputInterval(kIntervalo);
    // This machine busy may hold the user's thread up: a Return that left
    // past the interval, or a server let go before the paint ended, says
    // nothing of it, and the question is asked again.
    for (int intento = 0; intento < kIntentos; ++intento) {
        Retencion retencion;
        QDialog dialogo;
        auto *capa = new QVBoxLayout(&dialogo);
        auto *retenida = new PintadoRetenido(&dialogo, retencion);
        capa->addWidget(retenida);
        auto *aceptar = new QToolButton(&dialogo);
        auto *salir = new QToolButton(&dialogo);
        auto *caja = new QLineEdit(&dialogo);
        for (QWidget *w : std::initializer_list<QWidget *>{aceptar, salir, caja})
            capa->addWidget(w);
        new TQorTeclasDialogo(&dialogo, aceptar, salir);
        QObject::connect(aceptar, &QToolButton::clicked, &dialogo, &QDialog::accept);
        QObject::connect(salir, &QToolButton::clicked, &dialogo, &QDialog::reject);
        caja->setFocus();
        SellosIntro sellos;
        quint32 dibujada = 0;
        int resultado = -1;
        {
            Usuario usuario([&](ClienteX11 &cliente, quint32) {
                const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!retencion.pintando && std::chrono::steady_clock::now() < limite)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                cliente.Agarrar();
                cliente.Ahora();   // held from here on
                retencion.retenido = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                retencion.retenido = false;
                dibujada = cliente.Ahora();   // the program's picture is drawn after this, as the server is let go
                cliente.Soltar();
                return dibujada + 320;
            });
            resultado = dialogo.exec();
            EXPECT_TRUE(QTest::qWaitFor([&] { return usuario.Terminado.load(); }, 5000));
        }
        ASSERT_EQ(sellos.Sellos.size(), 1);
        const qint32 pulsadoTras = qint32(quint32(sellos.Sellos.first()) - dibujada);
        if (!retenida->RetenidoAlPintar || pulsadoTras > 398)
            continue;
        EXPECT_EQ(resultado, int(QDialog::Rejected)) << "Intro " << pulsadoTras << " ms tras dibujarse la pregunta";
        return;
    }
    FAIL() << "el Intro nunca ha salido a su hora";
}

} // namespace
