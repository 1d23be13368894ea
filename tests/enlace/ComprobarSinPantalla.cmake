# Builds the shared object of the headless libraries (linked with
# -Wl,--no-undefined: a symbol nobody defines fails the link) and checks the
# libraries it needs: Qt Core yes, Qt Widgets never.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${CARPETA} --target corvena_sin_pantalla
                RESULT_VARIABLE resultado OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "Las bibliotecas sin pantalla no enlazan en un objeto compartido:\n${salida}")
endif()
execute_process(COMMAND readelf -d ${OBJETO} RESULT_VARIABLE resultado OUTPUT_VARIABLE dinamica)
if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "readelf no ha podido leer ${OBJETO}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" necesarias "${dinamica}")
message(STATUS "Necesita: ${necesarias}")
if(NOT necesarias MATCHES "libQt6Core")
    message(FATAL_ERROR "No se han leído sus bibliotecas necesarias (falta Qt6Core): ${necesarias}")
endif()
if(necesarias MATCHES "Widgets")
    message(FATAL_ERROR "Las bibliotecas sin pantalla necesitan Qt Widgets: ${necesarias}")
endif()
