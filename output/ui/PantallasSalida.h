#pragma once

// Registers the output screens (print preview, e-mail and print dialogs) with the screen launchers, under the names the
// menus use. The program calls it once at start-up; tests that open these
// screens through the launchers call it too.
void RegistrarPantallasSalida();
