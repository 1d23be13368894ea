# Builds the shared object of the headless libraries (OBJETIVO, linked with
# -Wl,--no-undefined: a symbol nobody defines fails the link) and checks the
# libraries it needs: Qt Core yes; Qt Widgets never, nor PrintSupport or
# Charts, which bring it.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${CARPETA} --target ${OBJETIVO}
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
foreach(prohibida Widgets PrintSupport Charts)
    if(necesarias MATCHES "Qt[0-9]*${prohibida}")
        message(FATAL_ERROR "Las bibliotecas sin pantalla necesitan Qt ${prohibida}: ${necesarias}")
    endif()
endforeach()
