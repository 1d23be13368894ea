#pragma once
// Data of the machine the program runs on.

#include <QString>

struct TDatosPC {
    QString Nombre;     // computer name
    QString IP;         // first IPv4 address the computer name resolves to
    QString IP_Publica; // never filled
    QString Usuario;    // the logged-on operating-system user
};

// Fields that cannot be read stay empty.
TDatosPC ObtenerDatosPC();
