#include "QorSistemaGraficoServicio.h"

#include <QGuiApplication>

void PrepararSistemaGraficoServicio()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv for the application's lifetime.
    static int argc = 1;
    static char nombre[] = "ws_corvena";
    static char *argv[] = {nombre, nullptr};
    static QGuiApplication *aplicacion = new QGuiApplication(argc, argv); // lives as long as the process
    (void)aplicacion;
}
