#pragma once
// What a screen is opened with, handed by its caller to the launcher
// (MuestraFrame/MuestraForm), which gives it to the new screen before its
// set-up runs. The screen keeps its own copy; nothing stays behind for the
// next screen.

#include "QorTipoMaestroDetalle.h"

#include <QObject>
#include <QString>

#include <functional>

struct TQorApertura {
    int IdRegistro = -1;           // the record to open; <= 0: a new one
    int IdRegistroADuplicar = -1;  // a new record starts as a copy of this one
    TQorTipoMaestroDetalle TipoMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    QObject *Objeto = nullptr;     // what the screen works on (not owned)
    QObject *Objeto2 = nullptr;    // a second such object (not owned)
};

// How a caller hears about the record a screen hands back: the one an edit
// page saved, or the one a picker chose (0: the user asked for a new one).
using TQorAlDevolverRegistro = std::function<void(int id, const QString &descripcion)>;
