#pragma once
// The program's date box: every date box of the screens is one. It shows
// dd/MM/yyyy and opens its calendar from the arrow.
//
// Qt's own input works section by section: with the whole text selected
// (Ctrl+A, a triple click) the digits of the day are refused and the "/"
// jumps to the month, so "13/12/2026" typed over 14/12/2026 left 14/12/2026
// and "31/02/2026" gave 14/02/2026, without a word. Here a digit typed over
// the whole text (or over the day, as Tab leaves the box: "13/" would jump
// from the month to the year there) starts a whole date instead. The keys
// are gathered as the box shows them (the "/" goes in after the day and the
// month by itself, a one-digit day or month gets its 0 when "/" is typed)
// and the date is taken once dd/MM/yyyy is complete and exists, never
// before. An impossible date ("31/02/2026") or an unfinished one stays shown
// for correction with a calm notice: Backspace mends it, Esc gives the box's
// date back, Enter refuses it. A day, or a day and a month, typed alone is
// completed from the box's date on Enter or on leaving (what Qt's sections
// did), unless that is no date ("31" over February stays for correction).
// Leaving the box refuses anything else with a notice and shows the box's
// date again. Until it is taken, the box's date is the one it had; the saves
// check `MuestraSuFecha` so that they never store a date other than the one
// shown. The arrow keys, the calendar and typing into one section keep Qt's
// behaviour.

#include <QDateEdit>

class TQorCajaFecha : public QDateEdit {
    Q_OBJECT
public:
    explicit TQorCajaFecha(QWidget *padre = nullptr);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    bool focusNextPrevChild(bool siguiente) override;
    // What is being typed whole is never read nor fixed up by Qt's sections
    // (which would make "31/02/2026" into 28/02/2026).
    QValidator::State validate(QString &texto, int &posicion) const override;
    void fixup(QString &texto) const override;

private:
    // True while a date typed whole is shown and not taken (unfinished or
    // impossible).
    bool Escribiendo() const;
    bool TodoSeleccionado() const;
    bool PrimeraSeccionSeleccionada() const;
    // What is typed as a whole date when it is a day, or a day and a month,
    // alone: the rest from the box's date; empty otherwise.
    QString Completado() const;
    // Takes that completed date when it exists; false leaves the typing as it was.
    bool TomarCompletado();
    void AnyadirDigito(QChar digito);
    void AnyadirSeparador();
    // Shows what is typed, and takes it when it is a whole date that exists.
    void MostrarEscrito();
    void MostrarTextoEscrito();
    // Ends the typing and shows the box's date again; returns the notice of
    // what was refused, if anything was typed.
    QString DevolverFecha();
    void Avisar(const QString &texto);
    QString TextoRechazado(const QString &escrito) const;
    QString AvisoParaCorregir() const;

    bool escribiendo_ = false;
    QString escrito_;
};

// True when the text a date box shows reads as the date it holds: nothing
// half typed, impossible or left by the box's own section editing.
bool MuestraSuFecha(const QDateTimeEdit *caja);
