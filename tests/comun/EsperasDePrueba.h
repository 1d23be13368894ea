#pragma once
// Checks that wait for the program to get somewhere (a list's pause, totals
// worked out after the rows, a queued event): the event loop runs until the
// condition holds or the time runs out, and then GoogleTest checks it, so a
// failure is reported with both values.
//
// Qt Test's QTRY_*, QCOMPARE and QVERIFY are not used in these programs: they
// report to Qt Test's own log, which a GoogleTest program never reads, and on
// failure they only return from the function, so the test still passes.
//
//   EXPECT_EQ_TRAS_ESPERA(Nombres(lista), (QStringList{"Ana", "Mariana"})) << caso;
//   EXPECT_TRUE_TRAS_ESPERA(!lista->tmrConsulta.isActive());
//   ASSERT_EQ_TRAS_ESPERA(...);   // when the next lines need the value
//
// Each is one statement, as a GoogleTest check (an `else` or a `<<` after it
// works); the expressions are read again until they match.

#include <QTest>
#include <gtest/gtest.h>

// As long as Qt Test's QTRY_* wait.
inline constexpr int kEsperaPruebaMs = 5000;

template <class Condicion> void EsperarHasta(Condicion condicion)
{
    // Whether it came is told by the check that follows, with the values.
    static_cast<void>(QTest::qWaitFor(condicion, kEsperaPruebaMs));
}

#define CORVENA_TRAS_ESPERA_(condicion, comprobacion)                                                            \
    switch (0)                                                                                                 \
    case 0:                                                                                                    \
    default:                                                                                                   \
        if (EsperarHasta([&] { return bool(condicion); }); false) {                                            \
        } else                                                                                                 \
            comprobacion

#define EXPECT_EQ_TRAS_ESPERA(actual, esperado) \
    CORVENA_TRAS_ESPERA_((actual) == (esperado), EXPECT_EQ(actual, esperado))
#define ASSERT_EQ_TRAS_ESPERA(actual, esperado) \
    CORVENA_TRAS_ESPERA_((actual) == (esperado), ASSERT_EQ(actual, esperado))
#define EXPECT_TRUE_TRAS_ESPERA(condicion) CORVENA_TRAS_ESPERA_(condicion, EXPECT_TRUE(condicion))
