#include "QorTiraNotificacion.h"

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
    connect(&timer_, &QTimer::timeout, this, &TQorTiraNotificacion::Ocultar);
    paso_.setInterval(kMilisegundosPorPaso);
    connect(&paso_, &QTimer::timeout, this, &TQorTiraNotificacion::Avanzar);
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
    alturaFinal_ = kAlturaAbierta;
    paso_.start();
}

void TQorTiraNotificacion::Ocultar()
{
    timer_.stop();
    if (isHidden() || Cerrandose())
        return;   // closed, or closing
    alturaFinal_ = 0;
    paso_.start();
}

void TQorTiraNotificacion::Avanzar()
{
    if (height() != alturaFinal_)
        resize(width(), height() + (alturaFinal_ > height() ? 1 : -1));
    if (height() != alturaFinal_)
        return;
    paso_.stop();
    if (alturaFinal_ == kAlturaAbierta) {
        timer_.start();
        return;
    }
    hide();
    clear();
}

void TQorTiraNotificacion::mousePressEvent(QMouseEvent *evento)
{
    QLabel::mousePressEvent(evento);
    Ocultar();
}
