// Test runner of the programs of kind "grafica" (see main_pruebas.cpp).
#define CORVENA_APLICACION_PRUEBAS 1
#include "main_pruebas.cpp"
