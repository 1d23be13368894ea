// Test runner of the programs of kind "widgets" (see main_pruebas.cpp).
#define CORVENA_APLICACION_PRUEBAS 2
#include "main_pruebas.cpp"
