#pragma once
// Fixture of the user and company screens: the user tables
// (UsuariosDePrueba.h) with the record screens' fixture
// (PantallasRegistrosDePrueba.h).

#include "../UsuariosDePrueba.h"
#include "PantallasRegistrosDePrueba.h"

using PruebaPantallasUsuarios = PruebaPantallasRegistros<PruebaUsuarios>;
