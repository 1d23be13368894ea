// The application object: a fault that escapes an event handler reaches the
// user and the program goes on; Qt's own texts are in Spanish.
#include "QorAplicacion.h"
#include "QorExcepcion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each case throws a different kind of value from the delivery: the program's own exception, a
// standard exception whose message has an accented letter, and a plain int. The call must swallow
// each one, return false and hand the display callback exactly one text: the thrown message for
// the first two, a fixed generic sentence for the int.
TEST(Aplicacion, UnaExcepcionDeUnManejadorSeMuestraYNoSalePorArriba)
{
    struct Caso {
        std::function<bool()> entrega;
        QString texto;
    };
    const QList<Caso> casos = {
        {[]() -> bool { throw EQorExcepcion(QStringLiteral("'-' no es un valor numérico válido")); },
         QStringLiteral("'-' no es un valor numérico válido")},
        {[]() -> bool { throw std::runtime_error("fallo con acentos: camión"); },
         QStringLiteral("fallo con acentos: camión")},
        {[]() -> bool { throw 42; }, QStringLiteral("Se ha producido un error inesperado.")},
    };
    for (const Caso &c : casos) {
        QStringList mostrados;
        // Starts as true so that the later EXPECT_FALSE proves the call really returned false, not
        // that the value was left untouched.
        bool resultado = true;
        EXPECT_NO_THROW(resultado = EntregarEventoProtegido(c.entrega, [&](const QString &t) { mostrados << t; }));
        EXPECT_FALSE(resultado);
        EXPECT_EQ(mostrados, QStringList{c.texto});
    }
}

TEST(Aplicacion, UnaEntregaSinFalloDevuelveSuResultadoYNoMuestraNada)
{
    int mostrados = 0;
    // Without a fault, the delivery's own true or false is passed straight through and the display
    // callback is never called.
    EXPECT_TRUE(EntregarEventoProtegido([] { return true; }, [&](const QString &) { ++mostrados; }));
    EXPECT_FALSE(EntregarEventoProtegido([] { return false; }, [&](const QString &) { ++mostrados; }));
    EXPECT_EQ(mostrados, 0);
}

TEST(Aplicacion, UnFalloMientrasSeMuestraOtroNoAbreOtroDialogo)
{
    QStringList mostrados;
    // The display callback runs a second faulty delivery inside itself. Only "primero" may be
    // recorded, so a fault raised while another is being shown must not reach the display.
    EntregarEventoProtegido([]() -> bool { throw EQorExcepcion(QStringLiteral("primero")); },
                            [&](const QString &t) {
                                mostrados << t;
                                // The dialog's own event loop delivers another faulty event.
                                EntregarEventoProtegido([]() -> bool { throw EQorExcepcion(QStringLiteral("segundo")); },
                                                        [&](const QString &t2) { mostrados << t2; });
                            });
    EXPECT_EQ(mostrados, QStringList{QStringLiteral("primero")});
    // Once shown, the next fault is shown again.
    EntregarEventoProtegido([]() -> bool { throw EQorExcepcion(QStringLiteral("tercero")); },
                            [&](const QString &t) { mostrados << t; });
    EXPECT_EQ(mostrados.last(), QStringLiteral("tercero"));
}

TEST(Aplicacion, LosDialogosDeQtHablanEspanol)
{
    // ASSERT stops the test if loading fails, since the translated-text check would be
    // meaningless. This needs an application object to already exist.
    ASSERT_TRUE(CargarTraduccionesQt(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

} // namespace
