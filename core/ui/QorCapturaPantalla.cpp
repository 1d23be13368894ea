/*
 * Saves a picture of one of the program's visible windows as a JPEG: the active window when it is
 * visible, else the first visible main window, else the first visible top-level window of any
 * kind.
 */
#include "QorCapturaPantalla.h"

#include "QorImagenes.h"

#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

QWidget *VentanaACapturar()
{
    if (QWidget *activa = QApplication::activeWindow(); activa && activa->isVisible())
        return activa;
    QWidget *primera = nullptr;
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (!ventana->isVisible())
            continue;
        if (qobject_cast<QMainWindow *>(ventana))
            return ventana;
        if (!primera)
            primera = ventana;
    }
    return primera;
}

bool CapturarPantalla(const QString &ruta)
{
    QWidget *ventana = VentanaACapturar();
    if (!ventana)
        return false;
    const QImage imagen = ventana->grab().toImage();
    // A null grab fails here without writing any file.
    return !imagen.isNull() && GuardarImagen(imagen, ruta, TQorFormatoImagen::Jpeg);
}
