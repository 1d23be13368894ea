/*
 * Paints a flat button itself: the background colour, the caption centred in the space right of
 * the icon when there is an icon, and a dotted rectangle while it has focus. Four one-pixel child
 * frames make the hover border, shown on enter and hidden on leave, and a label that lets the
 * mouse through holds the icon. ColocarMarco lays these out again on every resize. A press swaps
 * in the click colours and saves the current ones, and the release puts them back.
 */
#include "QorButton.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kAnchoIcono = 32;

QFrame *NuevaLineaMarco(QWidget *boton)
{
    auto *linea = new QFrame(boton);
    linea->setStyleSheet(QStringLiteral("background-color: black;"));
    // Transparent to the mouse, so a press on the button's edge still reaches the button.
    linea->setAttribute(Qt::WA_TransparentForMouseEvents);
    linea->hide();
    return linea;
}
} // namespace

TQorButton::TQorButton(QWidget *owner) : QAbstractButton(owner)
{
    resize(115, 34);
    QFont fuente(QStringLiteral("Verdana"), 10);
    fuente.setBold(true);
    setFont(fuente);
    setCursor(Qt::PointingHandCursor);
    // The click caption colour starts equal to the normal one, so a press changes only the
    // background until SetColorLetraClick is called.
    colorLetra_ = palette().color(QPalette::ButtonText);
    colorLetraClick_ = colorLetra_;

    Shp1 = NuevaLineaMarco(this);
    Shp2 = NuevaLineaMarco(this);
    Shp3 = NuevaLineaMarco(this);
    Shp4 = NuevaLineaMarco(this);

    // The icon passes the mouse to the button, so a click on it is a click
    // on the button.
    TIcono = new QLabel(this);
    TIcono->setAlignment(Qt::AlignCenter);
    TIcono->setCursor(Qt::PointingHandCursor);
    TIcono->setAttribute(Qt::WA_TransparentForMouseEvents);
    ColocarMarco();
}

TQorButton::TQorButton(const QString &caption, QWidget *owner) : TQorButton(owner)
{
    setText(caption);
}

TQorButton::~TQorButton() = default;

void TQorButton::SetColor(const QColor &color)
{
    color_ = color;
    update();
}

void TQorButton::SetColorLetra(const QColor &color)
{
    colorLetra_ = color;
    update();
}

QPixmap TQorButton::Icono() const { return TIcono->pixmap(); }

void TQorButton::SetIcono(const QPixmap &icono)
{
    TIcono->setPixmap(icono);
    update();
}

void TQorButton::ColocarMarco()
{
    const int ancho = width(), alto = height();
    Shp1->setGeometry(0, 0, ancho, 1);
    Shp2->setGeometry(ancho - 1, 0, 1, alto);
    Shp3->setGeometry(0, alto - 1, ancho, 1);
    Shp4->setGeometry(0, 0, 1, alto);
    // The icon takes the left 32 pixels over the full height, and paintEvent starts the caption
    // there when a pixmap is set.
    TIcono->setGeometry(0, 0, kAnchoIcono, alto);
}

void TQorButton::MostrarMarco(bool mostrar)
{
    for (QFrame *linea : {Shp1, Shp2, Shp3, Shp4})
        linea->setVisible(mostrar);
}

void TQorButton::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    // A disabled button shows the same colour 5% darker.
    pintor.fillRect(rect(), isEnabled() ? color_ : color_.darker(105));
    QRect zonaTexto = rect();
    if (!TIcono->pixmap().isNull())
        zonaTexto.setLeft(kAnchoIcono);
    pintor.setFont(font());
    pintor.setPen(isEnabled() ? colorLetra_ : palette().color(QPalette::Disabled, QPalette::ButtonText));
    pintor.drawText(zonaTexto, Qt::AlignCenter, text());
    if (hasFocus()) {
        QPen punteado(Qt::DotLine);
        pintor.setPen(punteado);
        pintor.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void TQorButton::resizeEvent(QResizeEvent *evento)
{
    QAbstractButton::resizeEvent(evento);
    ColocarMarco();
}

void TQorButton::enterEvent(QEnterEvent *evento)
{
    MostrarMarco(true);
    // A button without a tooltip of its own gets its caption, padded with spaces, on the first
    // mouse entry. Later entries find it already set.
    if (toolTip().trimmed().isEmpty())
        setToolTip(QLatin1Char(' ') + text().trimmed() + QLatin1Char(' '));
    QAbstractButton::enterEvent(evento);
}

void TQorButton::leaveEvent(QEvent *evento)
{
    MostrarMarco(false);
    QAbstractButton::leaveEvent(evento);
}

void TQorButton::mousePressEvent(QMouseEvent *evento)
{
    // Only the first press saves the colours, so a second press before a release does not save the
    // click colours as the originals.
    if (!pulsado_) {
        TColorOriginal = color_;
        TColorLetraOriginal = colorLetra_;
        pulsado_ = true;
    }
    color_ = colorClick_;
    colorLetra_ = colorLetraClick_;
    update();
    QAbstractButton::mousePressEvent(evento);
}

void TQorButton::mouseReleaseEvent(QMouseEvent *evento)
{
    // Restores only after a press this button saw; a release without one leaves the colours as
    // they are.
    if (pulsado_) {
        color_ = TColorOriginal;
        colorLetra_ = TColorLetraOriginal;
        pulsado_ = false;
        update();
    }
    QAbstractButton::mouseReleaseEvent(evento);
}
