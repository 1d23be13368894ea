#pragma once

// Registers the document screens with the screen launchers, under the names the
// menus use. The program calls it once at start-up; tests that open these
// screens through the launchers call it too.
void RegistrarPantallasDocumentos();
