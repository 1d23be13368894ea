#include "QorClasesBase.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    AsignarFormatoRegional();
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvena"));
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("CORVENA 1.170217"));
    ventana.resize(800, 600);
    ventana.show();
    return QApplication::exec();
}
