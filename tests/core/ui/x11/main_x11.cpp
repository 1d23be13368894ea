// Runner of the tests that need a real X server: the application on the xcb
// platform, on the private display scripts/xvfb_pruebas.sh exports
// (CORVENA_PRUEBAS_DISPLAY); without one, offscreen, and each test skips
// (fails under CI). The keyboard input interval is the desktop's.
#include "QorClasesBase.h"
#include "InterbloqueosDePrueba.h"
#include "OrdenBloqueosDePrueba.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    VigilarOrdenBloqueos();
    VigilarInterbloqueos();
    AsignarFormatoRegional();
    const QByteArray pantalla = qgetenv("CORVENA_PRUEBAS_DISPLAY");
    if (!pantalla.isEmpty()) {
        qputenv("DISPLAY", pantalla);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
