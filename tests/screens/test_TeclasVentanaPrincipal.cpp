// Enter on the pages of the real main window, with real keys and clicks: a
// push button clicked earlier on a page is never what Enter presses later
// from a box of that page (the article's picture buttons, the list's
// "Insertar registro"). Both databases.
#include "../records/ui/PantallasArticulosDePrueba.h"
#include "../records/ui/PantallasClientesDePrueba.h"
#include "QorImageListBox.h"
#include "QorPestanyaImagenesArticulo.h"
#include "uBase.h"
#include "uFGArticulos.h"
#include "uFGClientes.h"
#include "uFrHClientes.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The pages open in a real main window, as in the program.
template <class Prueba> class EnVentanaPrincipal : public Prueba {
protected:
    void SetUp() override
    {
        Prueba::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        ventana = std::make_unique<TFBase>(&this->Parametros);   // the pages go on its tabs
        ventana->show();
        // Active, as the user's window is: focus moves with focus events,
        // which is how Qt picks its "default" push button.
        QApplication::setActiveWindow(ventana.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
    void TearDown() override
    {
        ventana.reset();
        Prueba::TearDown();
    }
    template <class T> T *Pagina() { return this->template FrameVisibleEn<T>(*ventana->avdpcBase); }

    std::unique_ptr<TFBase> ventana;
};

using TeclasPaginaArticulo = EnVentanaPrincipal<PruebaPantallasArticulos>;
using TeclasListaClientes = EnVentanaPrincipal<PruebaPantallasClientes>;

TEST_P(TeclasPaginaArticulo, IntroEnDescripcionNoPulsaLosBotonesDeImagenes)
{
    const QString foto = Imagen(QStringLiteral("taladro.jpg"), 60, 40);
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGArticulos")));
    QPointer<TFGArticulos> p = Pagina<TFGArticulos>();
    ASSERT_TRUE(p);
    TQorPestanyaImagenesArticulo *imagenes = p->PestanyaImagenes;
    int elegidas = 0;
    imagenes->ElegirImagenes = [&] {
        ++elegidas;
        return QStringList{foto};
    };
    QTest::mouseClick(imagenes->btnInsertarImagen, Qt::LeftButton);
    ASSERT_EQ(imagenes->ASILBArticulos->count(), 1);
    Respuesta = QMessageBox::No;
    QTest::mouseClick(imagenes->btnEliminarImagen, Qt::LeftButton);
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea eliminar la imagen seleccionada?")});

    QTest::mouseClick(p->descripcion, Qt::LeftButton);
    QTest::keyClicks(p->descripcion, QStringLiteral("Taladro"));
    PulsarTecla(ventana.get(), Qt::Key_Return);
    Respuesta = QMessageBox::Yes;   // a question now would remove the picture
    PulsarTecla(ventana.get(), Qt::Key_Return);
    Procesar();
    EXPECT_EQ(Mensajes.size(), 1) << Mensajes.join('|').toStdString();
    EXPECT_EQ(imagenes->ASILBArticulos->count(), 1);
    EXPECT_EQ(elegidas, 1);   // the file dialog was not opened again
    EXPECT_EQ(p->descripcion->text(), QStringLiteral("Taladro"));
}

TEST_P(TeclasListaClientes, TrasGuardarUnClienteIntroEnElFiltroNoAbreOtraFicha)
{
    InsertarCliente(QStringLiteral("Ana"));
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHClientes")));
    QPointer<TFrHClientes> lista = Pagina<TFrHClientes>();
    ASSERT_TRUE(lista);
    QTest::mouseClick(lista->btnInsertarRegistro, Qt::LeftButton);
    QPointer<TFGClientes> ficha = Pagina<TFGClientes>();
    ASSERT_TRUE(ficha);
    ficha->nombre->setText(QStringLiteral("Bruno"));
    ficha->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(ficha);
    ASSERT_EQ(Pagina<TFrHClientes>(), lista.data());

    QTest::mouseClick(lista->nombre, Qt::LeftButton);
    QTest::keyClicks(lista->nombre, QStringLiteral("an"));
    PulsarTecla(ventana.get(), Qt::Key_Return);
    Procesar();
    EXPECT_EQ(Pagina<TFGClientes>(), nullptr);
    EXPECT_EQ(Pagina<TFrHClientes>(), lista.data());
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 2);
}

INSTANCIAR_CON_AMBOS_DRIVERS(TeclasPaginaArticulo);
INSTANCIAR_CON_AMBOS_DRIVERS(TeclasListaClientes);

} // namespace
