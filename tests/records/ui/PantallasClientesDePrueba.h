#pragma once
// Fixture of the customer screens: the customer tables (ClientesDePrueba.h)
// with the record screens' fixture (PantallasRegistrosDePrueba.h).

#include "../ClientesDePrueba.h"
#include "PantallasRegistrosDePrueba.h"

using PruebaPantallasClientes = PruebaPantallasRegistros<PruebaClientes>;
