// The flat button: its frame and hint on mouse-over, and its colours while
// it is held down.
#include "QorButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void PasarRaton(TQorButton &boton)
{
    // The local, scene and global points are all the same. Sending the event directly runs the
    // hover handling without a real mouse.
    QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&boton, &entrar);
}

void SacarRaton(TQorButton &boton)
{
    QEvent salir(QEvent::Leave);
    QApplication::sendEvent(&boton, &salir);
}

bool MarcoVisible(const TQorButton &boton)
{
    // The frame counts as visible only when all four Shp widgets are shown; a single hidden one
    // counts as no frame.
    return !boton.Shp1->isHidden() && !boton.Shp2->isHidden() && !boton.Shp3->isHidden() && !boton.Shp4->isHidden();
}

TEST(QorButton, ValoresAlCrearlo)
{
    TQorButton boton;
    EXPECT_EQ(boton.size(), QSize(115, 34));
    EXPECT_EQ(boton.Color(), QColor(Qt::white));
    EXPECT_EQ(boton.ColorClick(), QColor(215, 215, 215));
    EXPECT_EQ(boton.ColorLetraClick(), boton.ColorLetra());
    EXPECT_TRUE(boton.font().bold());
    EXPECT_EQ(boton.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(MarcoVisible(boton));
}

TEST(QorButton, ElRatonEnciendeElMarcoYPoneElTextoComoPista)
{
    TQorButton boton(QStringLiteral("  Insertar"));
    PasarRaton(boton);
    EXPECT_TRUE(MarcoVisible(boton));
    // The text "  Insertar" has two leading spaces, yet the hint must come out as " Insertar ",
    // with one space on each side.
    EXPECT_EQ(boton.toolTip(), QStringLiteral(" Insertar "));
    SacarRaton(boton);
    EXPECT_FALSE(MarcoVisible(boton));

    TQorButton conPista(QStringLiteral("Salir"));
    conPista.setToolTip(QStringLiteral("Cerrar la ventana"));
    PasarRaton(conPista);
    // A tooltip set beforehand is kept on hover, not replaced by the text.
    EXPECT_EQ(conPista.toolTip(), QStringLiteral("Cerrar la ventana"));
}

TEST(QorButton, PulsadoUsaLosColoresDeClickYAlSoltarVuelveALosSuyos)
{
    TQorButton boton(QStringLiteral("Salir"));
    boton.SetColor(QColor(Qt::yellow));
    boton.SetColorLetra(QColor(Qt::darkBlue));
    boton.SetColorClick(QColor(135, 206, 235));
    boton.SetColorLetraClick(QColor(Qt::white));
    // The button is shown so that QTest's mouse events reach it.
    boton.show();
    QSignalSpy pulsaciones(&boton, &QAbstractButton::clicked);

    // The point (60, 17) lies inside the 115×34 button, close to its centre.
    QTest::mousePress(&boton, Qt::LeftButton, {}, QPoint(60, 17));
    // While the button is held down, Color and ColorLetra report the click colours; after release
    // they report the button's own colours again.
    EXPECT_EQ(boton.Color(), QColor(135, 206, 235));
    EXPECT_EQ(boton.ColorLetra(), QColor(Qt::white));
    QTest::mouseRelease(&boton, Qt::LeftButton, {}, QPoint(60, 17));
    EXPECT_EQ(boton.Color(), QColor(Qt::yellow));
    EXPECT_EQ(boton.ColorLetra(), QColor(Qt::darkBlue));
    EXPECT_EQ(pulsaciones.count(), 1);

    // A click on the icon is a click on the button.
    QPixmap icono(32, 32);
    icono.fill(Qt::green);
    boton.SetIcono(icono);
    // The click lands on the centre of TIcono's geometry; the spy count rising to 2 shows it was
    // taken as a button click.
    QTest::mouseClick(&boton, Qt::LeftButton, {}, boton.TIcono->geometry().center());
    EXPECT_EQ(pulsaciones.count(), 2);
}

} // namespace
