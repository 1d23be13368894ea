// The cache of loaded libraries.
#include "QorGestorManejadores.h"

#include <QLibrary>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The C maths library is on every machine that runs the program.
const QString kBiblioteca = QStringLiteral("libm.so.6");

using CosFn = double (*)(double);

// The second request returns the same pointer and the list holds one entry, so a library is loaded
// once per name.
TEST(GestorManejadores, UnaBibliotecaPedidaDosVecesSeCargaUnaVez)
{
    TQorGestorManejadores gestor;
    QLibrary *primera = gestor.ObtenerManejador(kBiblioteca);
    ASSERT_NE(primera, nullptr) << gestor.SError.toStdString();
    EXPECT_TRUE(primera->isLoaded());
    EXPECT_EQ(gestor.ObtenerManejador(kBiblioteca), primera);
    EXPECT_EQ(gestor.ListadoManejadores.size(), 1);
    // Calling cos through the resolved symbol proves the handle is really loaded; cos(0) is
    // exactly 1.
    auto coseno = reinterpret_cast<CosFn>(primera->resolve("cos"));
    ASSERT_NE(coseno, nullptr);
    EXPECT_DOUBLE_EQ(coseno(0.0), 1.0);
}

TEST(GestorManejadores, BibliotecaQueNoCargaEsUnFallo)
{
    TQorGestorManejadores gestor;
    EXPECT_EQ(gestor.ObtenerManejador(QStringLiteral("no_existe_esta_biblioteca")), nullptr);
    // A failed load returns nullptr, names the library in SError and adds nothing to the list.
    EXPECT_EQ(gestor.SError, QStringLiteral("Fallo en la carga de la DLL no_existe_esta_biblioteca"));
    EXPECT_TRUE(gestor.ListadoManejadores.isEmpty());
}

TEST(GestorManejadores, LiberarUnaYTodas)
{
    TQorGestorManejadores gestor;
    ASSERT_NE(gestor.ObtenerManejador(kBiblioteca), nullptr);
    // The count returned is the number released: 0 for a name not found (case differs), 1, then 0
    // once gone.
    EXPECT_EQ(gestor.LiberarManejador(QStringLiteral("LIBM.SO.6")), 0); // names compare with case
    EXPECT_EQ(gestor.LiberarManejador(kBiblioteca), 1);
    EXPECT_EQ(gestor.LiberarManejador(kBiblioteca), 0);
    EXPECT_TRUE(gestor.ListadoManejadores.isEmpty());

    ASSERT_NE(gestor.ObtenerManejador(kBiblioteca), nullptr);
    // Here LiberarManejadores returns 0 while still emptying the list.
    EXPECT_EQ(gestor.LiberarManejadores(), 0);
    EXPECT_TRUE(gestor.ListadoManejadores.isEmpty());
    // Asked again after the cache was emptied: loaded anew, usable.
    QLibrary *otra = gestor.ObtenerManejador(kBiblioteca);
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(otra->isLoaded());
    EXPECT_NE(otra->resolve("cos"), nullptr);
}

TEST(GestorManejadores, LiberarVaciaLaCacheYElDuenoSeLlevaElGestor)
{
    QPointer<TQorGestorManejadores> gestor;
    {
        QObject dueno;
        gestor = new TQorGestorManejadores(&dueno);
        QLibrary *biblioteca = gestor->ObtenerManejador(kBiblioteca);
        ASSERT_NE(biblioteca, nullptr);
        gestor->Liberar();
        EXPECT_TRUE(gestor->ListadoManejadores.isEmpty());
        // After Liberar the manager stays a child of dueno. When dueno goes out of scope Qt
        // deletes it, and the QPointer turns null.
        EXPECT_EQ(dueno.children().size(), 1);
    }
    EXPECT_TRUE(gestor.isNull());
}

} // namespace
