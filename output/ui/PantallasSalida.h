#pragma once

// Registers the output screens (print preview, e-mail and print dialogs) with the screen launchers, under the names the
// menus use, and gives the message service the client of the maker's support service. The program calls it once at start-up; tests that open these
// screens through the launchers call it too.
void RegistrarPantallasSalida();
