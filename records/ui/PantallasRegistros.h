#pragma once

// Registers the screens of the business records (edit and list frames, pickers, settings dialogs) with the screen launchers, under the names the
// menus use. The program calls it once at start-up; tests that open these
// screens through the launchers call it too.
void RegistrarPantallasRegistros();
