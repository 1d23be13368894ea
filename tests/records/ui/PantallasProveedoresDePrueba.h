#pragma once
// Fixture of the supplier screens: the supplier tables (ProveedoresDePrueba.h)
// with the record screens' fixture (PantallasRegistrosDePrueba.h).

#include "../ProveedoresDePrueba.h"
#include "PantallasRegistrosDePrueba.h"

using PruebaPantallasProveedores = PruebaPantallasRegistros<PruebaProveedores>;
