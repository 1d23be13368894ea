#pragma once
// Registers the e-mail screens with the launchers and the e-mail layer's
// services (the template list of the look-ups, the mailing job and its
// progress form).
void RegistrarPantallasCorreo();
