#include "QorTiraNotificacion.h"

#include <QApplication>
#include <QPointer>

TQorTiraNotificacion::TQorTiraNotificacion(QWidget *padre) : QLabel(padre)
{
    setObjectName(QStringLiteral("lbErrores"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color: #fff4c2; color: #5a3d00; border: 1px solid #e0c060;"));
    resize(width(), 3);
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kMilisegundosVisible);
    connect(&timer_, &QTimer::timeout, this, [this] {
        timer_.stop();
        Ocultar();
    });
}

// False when the strip was destroyed meanwhile: the caller must stop at once.
bool TQorTiraNotificacion::FijarAltura(int altura)
{
    repaint();
    resize(width(), altura);
    repaint();
    // Other events of the screen may run while the strip moves.
    QPointer<TQorTiraNotificacion> viva(this);
    struct Paso {
        QPointer<TQorTiraNotificacion> &tira;
        explicit Paso(QPointer<TQorTiraNotificacion> &t) : tira(t) { ++tira->animando_; }
        ~Paso()
        {
            if (tira)
                --tira->animando_;
        }
    } paso(viva);
    QApplication::processEvents();
    return !viva.isNull();
}

void TQorTiraNotificacion::Mostrar(const QString &texto, bool mostrarVacio)
{
    if (!mostrarVacio && texto.trimmed().isEmpty())
        return;
    timer_.stop();
    resize(width(), 0);
    setText(texto);
    show();
    raise();
    repaint();
    for (int altura = 1; altura <= kAlturaAbierta; ++altura)
        if (!FijarAltura(altura))
            return;
    timer_.start();
}

void TQorTiraNotificacion::Ocultar()
{
    timer_.stop();
    if (height() != kAlturaAbierta)
        return;
    for (int altura = kAlturaAbierta - 1; altura >= 0; --altura)
        if (!FijarAltura(altura))
            return;
    hide();
    clear();
    repaint();
}

void TQorTiraNotificacion::mousePressEvent(QMouseEvent *evento)
{
    QLabel::mousePressEvent(evento);
    Ocultar();
}
