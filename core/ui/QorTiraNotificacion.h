#pragma once
// The notification strip under a screen's header: it slides open, stays for
// 3000 ms and slides closed; a click closes it at once. The slide runs on a
// timer, a pixel a step: raising a notice returns at once and never lets
// other events (the user's next key or click) run inside the caller.

#include <QLabel>
#include <QTimer>

class TQorTiraNotificacion : public QLabel {
    Q_OBJECT
public:
    static constexpr int kAlturaAbierta = 38;
    static constexpr int kMilisegundosVisible = 3000;
    static constexpr int kMilisegundosPorPaso = 5;   // a pixel each: the slide takes about 0,2 s

    explicit TQorTiraNotificacion(QWidget *padre);

    // A blank text does nothing unless mostrarVacio is set (dialogs show it
    // anyway). The strip starts sliding open from closed.
    void Mostrar(const QString &texto, bool mostrarVacio);
    // Slides the strip closed, from open or while it still opens.
    void Ocultar();

    // The notice it tells: none once it is closed or sliding closed.
    QString Aviso() const { return Cerrandose() || isHidden() ? QString() : text(); }

    QTimer *TimerOcultaNotificacion() { return &timer_; }
    // True while the strip slides open or closed.
    bool Animando() const { return paso_.isActive(); }
    bool Cerrandose() const { return paso_.isActive() && alturaFinal_ == 0; }

protected:
    void mousePressEvent(QMouseEvent *evento) override;

private:
    void Avanzar();

    QTimer timer_;           // the time it stays open
    QTimer paso_;            // the slide
    int alturaFinal_ = 0;    // where the slide goes: open or closed
};
