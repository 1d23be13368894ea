#pragma once
// Picture of the program's own window for an incident report. Only the
// program's window is taken: other programs on the screen may show data that
// is not ours to send.

#include <QString>

class QWidget;

// The window a capture takes: the active window, else the first visible
// top-level window; nullptr when there is none.
QWidget *VentanaACapturar();

// Saves the window as a JPEG file. False when there is no window or the file
// cannot be written.
bool CapturarPantalla(const QString &ruta);
