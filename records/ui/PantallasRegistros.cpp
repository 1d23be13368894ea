#include "PantallasRegistros.h"

#include "uFGClientes.h"
#include "uFSelCliente.h"
#include "uFrHClientes.h"
#include "uMuestraFrame.h"

void RegistrarPantallasRegistros()
{
    RegistrarFrame<TFrHClientes>(QStringLiteral("FHClientes"));
    RegistrarFrame<TFGClientes>(QStringLiteral("FGClientes"));
    RegistrarFormulario<TFSelCliente>(QStringLiteral("FSelCliente"));
}
