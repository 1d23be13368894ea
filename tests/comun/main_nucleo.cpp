// Test runner of the programs of kind "nucleo" (see main_pruebas.cpp).
#define CORVENA_APLICACION_PRUEBAS 0
#include "main_pruebas.cpp"
