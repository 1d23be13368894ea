/*
 * Checks how the program's arguments fill the three stored parameters. A missing or empty first
 * argument becomes profile "1". The next two arguments are copied as given, any further ones are
 * dropped, and a missing one leaves its parameter empty.
 */
#include "QorArgumentosPrograma.h"
#include "QorParametros.h"

#include <gtest/gtest.h>

namespace {

TEST(ArgumentosPrograma, PerfilYValoresGuardados)
{
    const struct {
        QStringList argumentos;
        const char *p1, *p2, *p3;
    } casos[] = {
        {{}, "1", "", ""},
        {{QString()}, "1", "", ""},
        {{QString(), QStringLiteral("x")}, "1", "x", ""},
        {{QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("y")}, "2", "x", "y"},
        {{QStringLiteral("OFICINA"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "OFICINA", "a", "b"},
    };
    for (const auto &c : casos) {
        TQorParametros p;
        // A value left from before shows that a missing second argument clears the parameter
        // instead of keeping it.
        p.ParamProg2 = QStringLiteral("viejo");
        AsignarArgumentosPrograma(c.argumentos, p);
        EXPECT_EQ(p.ParamProg1, QString::fromLatin1(c.p1)) << c.argumentos.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(p.ParamProg2, QString::fromLatin1(c.p2));
        EXPECT_EQ(p.ParamProg3, QString::fromLatin1(c.p3));
    }
}

} // namespace
