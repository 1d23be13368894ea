#pragma once
// The notification strip under a screen's header: it slides open, stays for
// 3000 ms and closes itself; a click closes it at once.

#include <QLabel>
#include <QTimer>

class TQorTiraNotificacion : public QLabel {
    Q_OBJECT
public:
    static constexpr int kAlturaAbierta = 38;
    static constexpr int kMilisegundosVisible = 3000;

    explicit TQorTiraNotificacion(QWidget *padre);

    // A blank text does nothing unless mostrarVacio is set (dialogs show it anyway).
    void Mostrar(const QString &texto, bool mostrarVacio);
    // Closes the strip; only a fully open strip closes.
    void Ocultar();

    QTimer *TimerOcultaNotificacion() { return &timer_; }
    // True while the strip slides open or closed.
    bool Animando() const { return animando_ > 0; }

protected:
    void mousePressEvent(QMouseEvent *evento) override;

private:
    bool FijarAltura(int altura);
    QTimer timer_;
    int animando_ = 0;
};
