// Test runner with the program's fixed regional formats and the least Qt
// application the tested library needs, so that a widget used where none
// may be shows at once: CORVENA_APLICACION_PRUEBAS 0 QCoreApplication
// (headless libraries), 1 QGuiApplication (pictures), 2 QApplication (widgets).
// Compiled through main_nucleo.cpp, main_grafica.cpp and main_widgets.cpp,
// which define it.
#include "QorClasesBase.h"
#include "InterbloqueosDePrueba.h"
#include "OrdenBloqueosDePrueba.h"

#include <gtest/gtest.h>

#if CORVENA_APLICACION_PRUEBAS == 2
#include <QApplication>
#include <QStyleHints>
using AplicacionPruebas = QApplication;
#elif CORVENA_APLICACION_PRUEBAS == 1
#include <QGuiApplication>
using AplicacionPruebas = QGuiApplication;
#else
#include <QCoreApplication>
using AplicacionPruebas = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    VigilarOrdenBloqueos();
    VigilarInterbloqueos();
    AsignarFormatoRegional();
    AplicacionPruebas aplicacion(argc, argv);
#if CORVENA_APLICACION_PRUEBAS == 2
    // The tests drive the dialogs at machine speed: a key acts on a dialog
    // as soon as it is on the screen. The tests of that pause set it back.
    QGuiApplication::styleHints()->setKeyboardInputInterval(0);
#endif
    return RUN_ALL_TESTS();
}
