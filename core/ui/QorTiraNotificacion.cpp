#include "QorTiraNotificacion.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

TQorTiraNotificacion::TQorTiraNotificacion(QWidget *padre) : QScrollArea(padre), texto_(new QLabel)
{
    setObjectName(QStringLiteral("lbErrores"));
    texto_->setObjectName(QStringLiteral("lbErroresTexto"));
    texto_->setAlignment(Qt::AlignCenter);
    texto_->setWordWrap(true);
    texto_->setContentsMargins(4, 1, 4, 1);   // lines read from the left do not touch the border
    setWidget(texto_);
    setWidgetResizable(true);   // the text as wide as the strip, as tall as it needs
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);   // a notice never takes the user's keys
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TQorTiraNotificacion { background-color: #fff4c2; border: 1px solid #e0c060; }"
                                 " #lbErroresTexto { background-color: #fff4c2; color: #5a3d00; }"));
    resize(width(), 3);
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kMilisegundosVisible);
    connect(&timer_, &QTimer::timeout, this, &TQorTiraNotificacion::Ocultar);
    paso_.setInterval(kMilisegundosPorPaso);
    connect(&paso_, &QTimer::timeout, this, &TQorTiraNotificacion::Avanzar);
}

QString TQorTiraNotificacion::text() const { return texto_->text(); }

void TQorTiraNotificacion::clear() { texto_->clear(); }

int TQorTiraNotificacion::AlturaMaxima() const
{
    const QWidget *padre = parentWidget();
    return padre ? std::max(kAlturaAbierta, (padre->height() - y()) / 2) : kAlturaAbierta;
}

int TQorTiraNotificacion::AlturaParaTexto() const
{
    ensurePolished();
    texto_->ensurePolished();
    const int marco = 2 * frameWidth();
    return texto_->heightForWidth(std::max(1, width() - marco)) + marco;
}

void TQorTiraNotificacion::Mostrar(const QString &texto, bool mostrarVacio)
{
    if (!mostrarVacio && texto.trimmed().isEmpty())
        return;
    timer_.stop();
    resize(width(), 0);
    texto_->setText(texto);
    const int necesaria = AlturaParaTexto();
    const int maxima = AlturaMaxima();
    desplazable_ = necesaria > maxima;
    alturaAbierta_ = std::clamp(necesaria, kAlturaAbierta, std::max(kAlturaAbierta, maxima));
    // Several lines read better from the left; a short notice stays centred.
    texto_->setAlignment(alturaAbierta_ > kAlturaAbierta ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    // 3 s for every two lines.
    timer_.setInterval(kMilisegundosVisible * ((alturaAbierta_ + kAlturaAbierta - 1) / kAlturaAbierta));
    // Only a notice past the room scrolls: one that fits shows no scroll bar
    // while the strip slides open (it would narrow the text as it grows).
    setVerticalScrollBarPolicy(desplazable_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setValue(0);
    show();
    raise();
    alturaFinal_ = alturaAbierta_;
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
    // A pixel a step for the usual strip; a taller one slides as fast in time.
    const int paso = (alturaAbierta_ + kAlturaAbierta - 1) / kAlturaAbierta;
    const int altura = height() < alturaFinal_ ? std::min(alturaFinal_, height() + paso)
                                               : std::max(alturaFinal_, height() - paso);
    if (altura != height())
        resize(width(), altura);
    if (height() != alturaFinal_)
        return;
    paso_.stop();
    if (alturaFinal_ > 0) {
        if (!desplazable_)
            timer_.start();
        return;
    }
    hide();
    clear();
}

void TQorTiraNotificacion::mousePressEvent(QMouseEvent *evento)
{
    QScrollArea::mousePressEvent(evento);
    Ocultar();
}
