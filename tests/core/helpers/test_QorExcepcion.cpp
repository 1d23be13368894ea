#include "QorExcepcion.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Every kind of exception the program meets, with the text the user must see.
// Accents and the euro sign are the point: a what() read in any other code
// than UTF-8 turns them into garbage.
struct CasoExcepcion {
    const char *nombre;
    std::function<void()> lanzar;
    QString esperado;
};

const QString kAcentos = QStringLiteral("No se encontró el almacén «Añil»: 12,50 €");

std::vector<CasoExcepcion> Casos()
{
    return {
        {"propia", [] { throw EQorExcepcion(kAcentos); }, kAcentos},
        {"de la base de datos", [] { throw EQorErrorBaseDatos(kAcentos); }, kAcentos},
        {"de la biblioteca estándar", [] { throw std::runtime_error(kAcentos.toStdString()); }, kAcentos},
        {"sin texto", [] { throw std::bad_alloc(); }, QString::fromUtf8(std::bad_alloc().what())},
    };
}

TEST(MensajeDeExcepcion, CualquierExcepcionDaSuTextoConAcentos)
{
    for (const CasoExcepcion &c : Casos()) {
        SCOPED_TRACE(c.nombre);
        try {
            c.lanzar();
            FAIL() << "no se lanzó";
        } catch (const std::exception &e) {
            EXPECT_EQ(MensajeDeExcepcion(e), c.esperado);
        }
        try {
            c.lanzar();
        } catch (...) {
            EXPECT_EQ(MensajeDeExcepcionActual(), c.esperado);
        }
    }
}

TEST(MensajeDeExcepcion, LoQueNoEsUnaExcepcionDaElTextoDeRespaldo)
{
    try {
        throw 42;
    } catch (...) {
        EXPECT_EQ(MensajeDeExcepcionActual(), QStringLiteral("Error desconocido"));
        EXPECT_EQ(MensajeDeExcepcionActual(QStringLiteral("Falló el cálculo")), QStringLiteral("Falló el cálculo"));
    }
    // Outside a catch block there is nothing to tell.
    EXPECT_EQ(MensajeDeExcepcionActual(QStringLiteral("nada")), QStringLiteral("nada"));
}

} // namespace
