#include "QorCajaFecha.h"

#include "QorClasesBase.h"
#include "uFormularioBase.h"
#include "uFrmBase.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolTip>

namespace {

const QString kFormato = QStringLiteral("dd/MM/yyyy");
constexpr int kLargoFecha = 10; // dd/MM/yyyy

bool EsSeparador(QChar c) { return c == u'/' || c == u'-' || c == u'.'; }

// Pressed alone before a combination (Shift for the "/" of many keyboards,
// Ctrl for Ctrl+S): they do nothing to what is typed.
bool EsSoloModificador(int tecla)
{
    switch (tecla) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

} // namespace

TQorCajaFecha::TQorCajaFecha(QWidget *padre) : QDateEdit(padre)
{
    setDisplayFormat(kFormato);
    setCalendarPopup(true);
}

bool TQorCajaFecha::Escribiendo() const { return escribiendo_ && lineEdit()->text() == escrito_; }

bool TQorCajaFecha::TodoSeleccionado() const
{
    const QLineEdit *edicion = lineEdit();
    return edicion->hasSelectedText() && edicion->selectedText() == edicion->text();
}

void TQorCajaFecha::keyPressEvent(QKeyEvent *evento)
{
    const QString tecla = evento->text();
    const bool soloTexto = (evento->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    const QChar caracter = soloTexto && tecla.size() == 1 ? tecla.at(0) : QChar();
    const bool digito = caracter >= u'0' && caracter <= u'9';
    const bool alPrincipio = TodoSeleccionado() || PrimeraSeccionSeleccionada();
    if (!Escribiendo() || (digito && TodoSeleccionado())) {
        escribiendo_ = false;
        if (!digito || isReadOnly() || !alPrincipio) {
            QDateEdit::keyPressEvent(evento);
            return;
        }
        // A digit over the whole text, or over the day as Tab leaves it: a
        // whole date begins.
        escribiendo_ = true;
        escrito_.clear();
    }
    if (EsSoloModificador(evento->key())) {
        evento->ignore();
        return;
    }
    evento->accept();
    if (digito) {
        AnyadirDigito(caracter);
        return;
    }
    if (EsSeparador(caracter)) {
        AnyadirSeparador();
        return;
    }
    switch (evento->key()) {
    case Qt::Key_Backspace:
        if (soloTexto) {
            escrito_.chop(1);
            MostrarEscrito();
            return;
        }
        break;
    case Qt::Key_Escape: DevolverFecha(); return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // A day (and month) alone is taken with the rest of the box's date,
        // and Enter goes on as in any box; anything else unfinished is
        // refused here, so the dialog does not act on a date it cannot have.
        if (TomarCompletado()) {
            evento->ignore();
            return;
        }
        Avisar(AvisoParaCorregir());
        return;
    default: break;
    }
    if (caracter.isPrint())
        return; // a letter has no place in a date
    // Any other key (the arrows, Ctrl+A...) leaves the typing: the box's date
    // comes back and the key does what it always does.
    DevolverFecha();
    QDateEdit::keyPressEvent(evento);
}

void TQorCajaFecha::AnyadirDigito(QChar digito)
{
    if (escrito_.size() >= kLargoFecha)
        return;
    if (escrito_.size() == 2 || escrito_.size() == 5)
        escrito_ += u'/';
    escrito_ += digito;
    MostrarEscrito();
}

void TQorCajaFecha::AnyadirSeparador()
{
    // After the day or the month only ("1/" is "01/"); the one put in by
    // itself after two digits is not doubled.
    const int largo = escrito_.size();
    if (largo == 1 || largo == 4)
        escrito_.insert(largo - 1, u'0');
    if (largo == 1 || largo == 2 || largo == 4 || largo == 5)
        escrito_ += u'/';
    MostrarEscrito();
}

void TQorCajaFecha::MostrarEscrito()
{
    if (escrito_.size() == kLargoFecha) {
        const QDate fecha = QDate::fromString(escrito_, kFormato);
        if (fecha.isValid() && fecha >= minimumDate() && fecha <= maximumDate()) {
            escribiendo_ = false;
            escrito_.clear();
            setDate(fecha);
            lineEdit()->end(false);
            return;
        }
    }
    MostrarTextoEscrito();
    if (escrito_.size() == kLargoFecha)
        Avisar(AvisoParaCorregir());
}

void TQorCajaFecha::MostrarTextoEscrito()
{
    // Qt's sections never hear of it: they would read it as they please.
    const QSignalBlocker bloqueo(lineEdit());
    lineEdit()->setText(escrito_);
}

bool TQorCajaFecha::PrimeraSeccionSeleccionada() const
{
    // As the box is entered with Tab: its date shown, the day selected.
    const QLineEdit *edicion = lineEdit();
    return edicion->text() == date().toString(kFormato) && edicion->selectionStart() == 0 &&
           edicion->selectedText() == edicion->text().left(2);
}

QString TQorCajaFecha::Completado() const
{
    // "5", "15", "15/", "15/3", "15/03/": what the sections of Qt's box took
    // alone, the day (and month) typed over the box's own date.
    static const QRegularExpression kDiaYMes(QStringLiteral("^(\\d{1,2})(?:/(\\d{1,2})?)?/?$"));
    const QRegularExpressionMatch partes = kDiaYMes.match(escrito_);
    if (!partes.hasMatch())
        return {};
    const QString mes = partes.captured(2).isEmpty() ? date().toString(QStringLiteral("MM"))
                                                      : partes.captured(2).rightJustified(2, u'0');
    return partes.captured(1).rightJustified(2, u'0') + u'/' + mes + u'/' + date().toString(QStringLiteral("yyyy"));
}

bool TQorCajaFecha::TomarCompletado()
{
    if (!Escribiendo())
        return false;
    const QString completo = Completado();
    if (completo.isEmpty())
        return false;
    const QString escrito = escrito_;
    escrito_ = completo;
    MostrarEscrito();
    if (!Escribiendo())
        return true;
    // Not a date ("31" over February): left as it was typed, for correction.
    escrito_ = escrito;
    MostrarTextoEscrito();
    return false;
}

QString TQorCajaFecha::DevolverFecha()
{
    const bool escribiendo = Escribiendo();
    const QString escrito = escrito_;
    escribiendo_ = false;
    escrito_.clear();
    if (!escribiendo)
        return {};
    setDate(date()); // shows the box's date again, without a change
    if (escrito.isEmpty())
        return {};
    return TextoRechazado(escrito) + QStringLiteral(": la fecha sigue siendo %1").arg(date().toString(kFormato));
}

QString TQorCajaFecha::TextoRechazado(const QString &escrito) const
{
    return QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa)").arg(escrito);
}

QString TQorCajaFecha::AvisoParaCorregir() const
{
    return TextoRechazado(escrito_) + QStringLiteral(": corríjala o pulse Esc para dejar %1").arg(date().toString(kFormato));
}

void TQorCajaFecha::Avisar(const QString &texto)
{
    // In the strip of the page or dialog the box is on.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<TFrFrmBase *>(w)) {
            frame->MostrarNotificacion(texto);
            return;
        }
        if (auto *formulario = qobject_cast<TFormularioBase *>(w)) {
            formulario->MostrarNotificacion(texto);
            return;
        }
    }
    QToolTip::showText(mapToGlobal(QPoint(0, height())), texto, this);
}

void TQorCajaFecha::focusInEvent(QFocusEvent *evento)
{
    // Qt puts the box's date back on coming in: what is typed stays for
    // correction.
    const bool escribiendo = Escribiendo();
    QDateEdit::focusInEvent(evento);
    if (escribiendo)
        MostrarTextoEscrito();
}

void TQorCajaFecha::focusOutEvent(QFocusEvent *evento)
{
    const bool soloUnMomento =
        evento->reason() == Qt::PopupFocusReason || evento->reason() == Qt::ActiveWindowFocusReason;
    if (!Escribiendo() || !soloUnMomento) {
        // Leaving the box: a day (and month) alone is taken with the rest of
        // the box's date; any other date not taken is refused, calmly.
        TomarCompletado();
        const QString rechazo = DevolverFecha();
        QDateEdit::focusOutEvent(evento);
        if (!rechazo.isEmpty())
            Avisar(rechazo);
        return;
    }
    // The calendar or another window for a while: what is typed stays.
    QDateEdit::focusOutEvent(evento);
    MostrarTextoEscrito();
}

bool TQorCajaFecha::focusNextPrevChild(bool siguiente)
{
    // Tab goes from section to section in Qt's box; while a whole date is
    // being typed it leaves the box.
    if (Escribiendo())
        return QWidget::focusNextPrevChild(siguiente);
    return QDateEdit::focusNextPrevChild(siguiente);
}

QValidator::State TQorCajaFecha::validate(QString &texto, int &posicion) const
{
    if (escribiendo_ && texto == escrito_)
        return QValidator::Intermediate;
    return QDateEdit::validate(texto, posicion);
}

void TQorCajaFecha::fixup(QString &texto) const
{
    // The line edit fixes its text up when the window loses the focus.
    if (escribiendo_ && texto == escrito_)
        return;
    QDateEdit::fixup(texto);
}

bool MuestraSuFecha(const QDateTimeEdit *caja)
{
    // As the box writes its date, or as Qt leaves a section half typed
    // ("3/12/2026" while the day is being typed) when it reads the same.
    const QString texto = caja->text();
    return texto == caja->locale().toString(caja->date(), caja->displayFormat()) || TextoAFecha(texto) == caja->date();
}
