// Test runner of the web service: no widgets, as inside the web server.
#include "QorClasesBase.h"
#include "ApachePrueba.h"
#include "InterbloqueosDePrueba.h"
#include "OrdenBloqueosDePrueba.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    VigilarOrdenBloqueos();
    VigilarInterbloqueos();
    VigilarRegistroApache();
    AsignarFormatoRegional();
    QCoreApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
