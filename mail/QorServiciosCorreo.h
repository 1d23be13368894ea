#pragma once
// Registers the e-mail layer's services with the layers below it: the
// template list the look-up loaders read, and the mass-mailing job the
// customer list makes. The desktop program and the web
// service call it once at start-up.
void RegistrarServiciosCorreo();
