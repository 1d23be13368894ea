// Test runner: the Qt application every test needs (database drivers, timers,
// offscreen widgets), with the program's fixed regional formats.
#include "QorClasesBase.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    AsignarFormatoRegional();
    QApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
