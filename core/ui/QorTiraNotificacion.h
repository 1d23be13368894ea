#pragma once
// The notification strip under a screen's header: it slides open, stays for
// 3000 ms and slides closed; a click closes it at once. The slide runs on a
// timer: raising a notice returns at once and never lets other events (the
// user's next key or click) run inside the caller.
//
// A notice longer than the strip's usual two lines (a refusal with a sentence
// per figure, the lines that moved no stock...) is read whole: the strip
// opens to its text, up to half the room below it, and stays 3000 ms for
// every two lines. Past that room it scrolls (the wheel or its scroll bar)
// and stays open until the user clicks it, another notice comes or the
// screen takes it back: nobody reads it against a clock.

#include <QScrollArea>
#include <QTimer>

class QLabel;

class TQorTiraNotificacion : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kAlturaAbierta = 38;        // a notice of up to two lines
    static constexpr int kMilisegundosVisible = 3000;
    static constexpr int kMilisegundosPorPaso = 5;   // the slide takes about 0,2 s, whatever its height

    explicit TQorTiraNotificacion(QWidget *padre);

    // A blank text does nothing unless mostrarVacio is set (dialogs show it
    // anyway). The strip starts sliding open from closed.
    void Mostrar(const QString &texto, bool mostrarVacio);
    // Slides the strip closed, from open or while it still opens.
    void Ocultar();

    // The text shown (or sliding closed); empty once closed.
    QString text() const;
    void clear();
    // The notice it tells: none once it is closed or sliding closed.
    QString Aviso() const { return Cerrandose() || isHidden() ? QString() : text(); }

    QTimer *TimerOcultaNotificacion() { return &timer_; }
    // True while the strip slides open or closed.
    bool Animando() const { return paso_.isActive(); }
    bool Cerrandose() const { return paso_.isActive() && alturaFinal_ == 0; }
    // The height the notice shown opens to: kAlturaAbierta, or what its text
    // needs up to AlturaMaxima() (beyond it, it scrolls).
    int AlturaAbierta() const { return alturaAbierta_; }
    int AlturaMaxima() const;
    // Whether the notice shown scrolls, and so stays until it is closed.
    bool HastaQueSeCierre() const { return desplazable_; }

protected:
    void mousePressEvent(QMouseEvent *evento) override;

private:
    void Avanzar();
    int AlturaParaTexto() const;

    QLabel *texto_;
    QTimer timer_;           // the time it stays open
    QTimer paso_;            // the slide
    int alturaFinal_ = 0;    // where the slide goes: open or closed
    int alturaAbierta_ = kAlturaAbierta;
    bool desplazable_ = false;
};
