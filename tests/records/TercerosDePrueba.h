#pragma once
// For the tests run for customers and suppliers alike: the customer fixture
// given (of the records or of their screens) with the suppliers' table too,
// and a step run once for each kind of a table of kinds (each with its Tabla).

#include <QString>
#include <gtest/gtest.h>

template <class PruebaDeClientes>
class PruebaTerceros : public PruebaDeClientes {
protected:
    void SetUp() override
    {
        PruebaDeClientes::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->CrearEsquema({QStringLiteral("proveedores")});
    }

    template <class Tipos, class Prueba> static void ParaCadaTipo(const Tipos &tipos, Prueba prueba)
    {
        for (const auto &tipo : tipos) {
            SCOPED_TRACE(tipo.Tabla);
            prueba(tipo);
        }
    }
};
