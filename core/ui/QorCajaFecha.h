#pragma once
// The program's date box: every date box of the screens is one. A text box
// that shows its date as dd/mm/aaaa, with a button that opens a calendar.
//
// There is one way in: the text. What is typed is read as a whole date, with
// the grammar the whole program shares (TextoAFecha: d/m/aaaa, d/m/aa, d/m
// and a day alone, completed from the box's date), when Enter is pressed,
// when the box is left and when a save or an accept asks (LeerTexto,
// LeerAlGuardar); until then the box's date is the one it had.
// - While the box shows its own date, digits typed replace the part of the
//   date the user picked, in place, as a date picker does: the part (or
//   parts) whose digits a double click or a drag selected, or the part whose
//   digits a single click landed on; the whole text when all of it is
//   selected (Tab, Shift+Tab, Ctrl+A, a triple click) or when the user picked
//   no part: the focus given by the program, after Enter, a click that is on
//   no part's digits (in the empty room right of the text, left of it, on a
//   separator) and a selection holding separators alone. Double click on
//   "2026" of 14/12/2026 and "24" shows 14/12/24, read as 14/12/2024; a
//   click in the month and "1" shows 14/1/2026 until it is read. Digits over
//   the whole text are a day of the box's month: a click right of the text
//   and "15" is the 15th, never the year 2015.
// - A separator of a date ("/", "-", ".") typed after those digits makes
//   what was typed the start of a whole date over the whole text: a click in
//   the year and "1/3/26" is the 1st of March 2026. Any other character (a
//   space, a letter) is typed where the cursor is, as in any text: "24 "
//   over the year is 14/12/24 and a space, read as the year 2024; over the
//   day it is "24 /12/2026", no date.
// - A paste while the box shows its own date (Ctrl+V, Shift+Insert, the
//   menu's "Paste") replaces the whole text. After Backspace, Delete, Home,
//   End or the side arrows the text is edited as plain text, and a paste
//   replaces the selection.
// - A text that is no date (impossible, unfinished, holding a letter, or out
//   of the years a database keeps) is never made into another date: it stays
//   shown as typed with a calm notice in the screen's strip, every save or
//   accept refuses while it is shown, and Esc gives the box's date back. The
//   notice goes as soon as the text is corrected or the date changes.
// - The arrows up and down, the wheel and the calendar step (or choose) from
//   the date the text reads as; the arrows and the wheel step the part of the
//   date the cursor is in (the day after Tab), in what is typed as well
//   (read first). The wheel changes the box only while it has the focus;
//   elsewhere it scrolls the page (QorRuedaConFoco.h).
// - A save or an accept reads each box it stores with LeerAlGuardar: a box
//   whose text is no date stops it, says so naming the box (its accessible
//   name, else the text of its label) and takes the focus, its tab brought
//   forward.

#include <QDate>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

class TQorCajaFecha : public QWidget {
    Q_OBJECT
public:
    // What a save or an accept says when it refuses a box's text.
    static inline const QString kTextoFechaNoValida = QStringLiteral("La fecha introducida no es válida");

    // The years a database's date column keeps.
    static constexpr int kPrimerAnyo = 1000;
    static constexpr int kUltimoAnyo = 9999;

    explicit TQorCajaFecha(QWidget *padre = nullptr);

    QDate date() const { return fecha_; }
    // Shows the date, over anything typed; an invalid date changes nothing.
    void setDate(const QDate &fecha);
    // What the box shows: its date, or what is being typed.
    QString text() const;
    bool isReadOnly() const;
    void setReadOnly(bool soloLectura);

    // Reads the text shown as a date now, as Enter and leaving the box do: a
    // date is taken (the box's date becomes it) and the answer is true;
    // anything else stays shown, nothing is taken, and the answer is false,
    // every time it is asked. The saves and accepts ask it before date().
    bool LeerTexto();
    // LeerTexto for a save or an accept: when the text is no date the save
    // stops here, with the notice naming the box in its screen's strip, the
    // box's tab brought forward and the focus in the box.
    bool LeerAlGuardar();
    // The box's name as the user sees it: its accessible name, else the text
    // of the label that points to it; empty when it has neither.
    QString Nombre() const;
    // True while the text shown is the box's date: nothing typed since.
    bool MuestraSuFecha() const;
    // The notice for the text shown when it is no date.
    QString AvisoTextoNoFecha() const;

    QLineEdit *lineEdit() const { return edicion_; }
    // Made on first use: most boxes never open theirs.
    QCalendarWidget *calendarWidget();

signals:
    void dateChanged(QDate fecha);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;

private:
    // The date the text reads as; invalid when it is no date the box holds.
    QDate FechaDelTexto() const;
    // LeerTexto, with the notice when the text is no date.
    bool LeerOAvisar();
    void MostrarFecha();
    bool Tecla(QKeyEvent *tecla);
    // The first digit typed over the box's own date: selects what it replaces.
    void EmpezarTecleo();
    // Steps the date the text reads as, in the part the cursor is in.
    void Paso(int pasos);
    void AbrirCalendario();
    void ElegirEnCalendario(QDate fecha);
    void Avisar(const QString &texto);
    // Takes back the notice this box raised, if the strip still shows it.
    void RetirarAviso();

    QDate fecha_{2000, 1, 1};
    QLineEdit *edicion_;
    QToolButton *botonCalendario_;
    QFrame *emergente_ = nullptr;
    QCalendarWidget *calendario_ = nullptr;
    // The box shows its own date and nothing was typed since: the next digit
    // replaces what the user picked (EmpezarTecleo).
    bool reemplazar_ = true;
    // The cursor was put in a part by the user (a click on its digits, a
    // step), not left where the program or a click on no part put it.
    bool parteElegida_ = false;
    // Where the digits typed over a part begin; -1 when none are.
    int inicioTecleo_ = -1;
    QString avisoPendiente_; // the notice raised, to be shown once the event in hand is over
    QString aviso_;          // the notice shown and not yet taken back
    int ruedaAcumulada_ = 0;
};
