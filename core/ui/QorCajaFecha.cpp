#include "QorCajaFecha.h"

#include "QorClasesBase.h"
#include "QorTiraNotificacion.h"
#include "uFormularioBase.h"
#include "uFrmBase.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// What a key adds to the text, when it is a character typed alone (Shift
// and the keypad allowed); a null QChar otherwise.
QChar CaracterTecleado(const QKeyEvent &tecla)
{
    const bool soloTexto = (tecla.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    return soloTexto && tecla.text().size() == 1 ? tecla.text().at(0) : QChar();
}

bool EsFlechaVertical(const QKeyEvent &tecla)
{
    return (tecla.key() == Qt::Key_Up || tecla.key() == Qt::Key_Down) &&
           (tecla.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool AbreCalendario(const QKeyEvent &tecla)
{
    return (tecla.key() == Qt::Key_F4 && tecla.modifiers() == Qt::NoModifier) ||
           (tecla.key() == Qt::Key_Down && (tecla.modifiers() & Qt::AltModifier));
}

// The keys after which the text is edited where the cursor is.
bool EsTeclaDeEdicion(int tecla)
{
    switch (tecla) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

// Leaving for a moment (the calendar, another window) is not leaving the box.
bool SoloUnMomento(Qt::FocusReason razon)
{
    return razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason;
}

// The part of dd/mm/aaaa at a position of the text.
enum class Parte { Dia, Mes, Anyo };

Parte ParteEn(int posicion)
{
    if (posicion <= 2)
        return Parte::Dia;
    return posicion <= 5 ? Parte::Mes : Parte::Anyo;
}

QDate Avanzar(const QDate &fecha, Parte parte, int pasos)
{
    switch (parte) {
    case Parte::Dia: return fecha.addDays(pasos);
    case Parte::Mes: return fecha.addMonths(pasos);
    case Parte::Anyo: return fecha.addYears(pasos);
    }
    return fecha;
}

// The notices go to the strip of the page or dialog the box is on: runs
// `accion` on it; false when the box is on neither.
template <class Accion> bool EnSuPantalla(QWidget *control, Accion accion)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<TFrFrmBase *>(w)) {
            accion(*frame);
            return true;
        }
        if (auto *formulario = qobject_cast<TFormularioBase *>(w)) {
            accion(*formulario);
            return true;
        }
    }
    return false;
}

void MostrarEnPantalla(QWidget *control, const QString &texto)
{
    if (!EnSuPantalla(control, [&](auto &pantalla) { pantalla.MostrarNotificacion(texto); }))
        QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), texto, control);
}

// Closes the strip when it still shows that notice; another one stays.
void RetirarDePantalla(QWidget *control, const QString &texto)
{
    const bool enPantalla = EnSuPantalla(control, [&](auto &pantalla) {
        if (pantalla.lbErrores && pantalla.lbErrores->text() == texto)
            pantalla.OcultarNotificacion();
    });
    if (!enPantalla && QToolTip::text() == texto)
        QToolTip::hideText();
}

} // namespace

TQorCajaFecha::TQorCajaFecha(QWidget *padre)
    : QWidget(padre), edicion_(new QLineEdit(this)), botonCalendario_(new QToolButton(this))
{
    auto *capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(edicion_, 1);
    capa->addWidget(botonCalendario_);
    edicion_->setMinimumWidth(edicion_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    edicion_->installEventFilter(this);
    setFocusProxy(edicion_);
    // A click on the button brings the focus in as a click on the text does;
    // the wheel never does (QorRuedaConFoco.h).
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(edicion_, &QLineEdit::textEdited, this, [this] {
        reemplazar_ = false;
        RetirarAviso();
    });

    botonCalendario_->setArrowType(Qt::DownArrow);
    botonCalendario_->setFocusPolicy(Qt::NoFocus);
    botonCalendario_->setToolTip(QStringLiteral("Calendario"));
    connect(botonCalendario_, &QToolButton::clicked, this, &TQorCajaFecha::AbrirCalendario);

    MostrarFecha();
}

void TQorCajaFecha::setDate(const QDate &fecha)
{
    if (!fecha.isValid())
        return;
    const bool cambia = fecha != fecha_;
    fecha_ = fecha;
    MostrarFecha();
    if (cambia)
        emit dateChanged(fecha_);
}

QString TQorCajaFecha::text() const { return edicion_->text(); }

bool TQorCajaFecha::isReadOnly() const { return edicion_->isReadOnly(); }

void TQorCajaFecha::setReadOnly(bool soloLectura)
{
    edicion_->setReadOnly(soloLectura);
    botonCalendario_->setEnabled(!soloLectura);
}

bool TQorCajaFecha::MuestraSuFecha() const { return edicion_->text() == FechaCortaATexto(fecha_); }

QDate TQorCajaFecha::FechaDelTexto() const
{
    const QDate fecha = TextoAFecha(edicion_->text(), fecha_);
    if (!fecha.isValid() || fecha.year() < kPrimerAnyo || fecha.year() > kUltimoAnyo)
        return {};
    return fecha;
}

bool TQorCajaFecha::LeerTexto()
{
    if (MuestraSuFecha())
        return true;
    const QDate fecha = FechaDelTexto();
    if (!fecha.isValid()) {
        // The save or accept that asks says so itself: a notice of the box
        // still waiting would only cover its words.
        avisoPendiente_.clear();
        return false;
    }
    setDate(fecha);
    return true;
}

QString TQorCajaFecha::AvisoTextoNoFecha() const
{
    return QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa): corríjala o pulse Esc para dejar %2")
        .arg(edicion_->text(), FechaCortaATexto(fecha_));
}

bool TQorCajaFecha::LeerOAvisar()
{
    if (LeerTexto())
        return true;
    Avisar(AvisoTextoNoFecha());
    return false;
}

void TQorCajaFecha::MostrarFecha()
{
    edicion_->setText(FechaCortaATexto(fecha_));
    reemplazar_ = true;
    RetirarAviso();
}

bool TQorCajaFecha::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != edicion_)
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress: return Tecla(static_cast<QKeyEvent *>(evento));
    case QEvent::ShortcutOverride:
        // Esc over a text being typed is the box's, not a window shortcut's.
        if (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape && !MuestraSuFecha()) {
            evento->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Coming in, or back after leaving: a digit starts a new date while
        // the box shows its own; a text left to correct is edited as it is.
        if (!SoloUnMomento(static_cast<QFocusEvent *>(evento)->reason()))
            reemplazar_ = MuestraSuFecha();
        break;
    case QEvent::FocusOut:
        if (!SoloUnMomento(static_cast<QFocusEvent *>(evento)->reason()))
            LeerOAvisar();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click into the box, wherever it lands, as coming in.
        reemplazar_ = MuestraSuFecha();
        break;
    default: break;
    }
    return false;
}

bool TQorCajaFecha::Tecla(QKeyEvent *tecla)
{
    if (AbreCalendario(*tecla)) {
        AbrirCalendario();
        return true;
    }
    if (EsFlechaVertical(*tecla)) {
        Paso(tecla->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A date read goes on as Enter does in any box (a dialog accepts);
        // a text that is no date stops here, with its notice.
        return !LeerOAvisar();
    case Qt::Key_Escape:
        if (MuestraSuFecha())
            return false; // the dialog's exit
        MostrarFecha();
        return true;
    default: break;
    }
    if (EsTeclaDeEdicion(tecla->key())) {
        reemplazar_ = false;
        return false;
    }
    const QChar caracter = CaracterTecleado(*tecla);
    if (reemplazar_ && caracter.isDigit() && caracter.unicode() < 128 && !isReadOnly()) {
        // A new date over the whole text, wherever the cursor or the selection was.
        edicion_->selectAll();
        reemplazar_ = false;
    }
    return false;
}

void TQorCajaFecha::Paso(int pasos)
{
    if (isReadOnly() || pasos == 0)
        return;
    const bool suFecha = MuestraSuFecha();
    if (!LeerOAvisar())
        return;
    const bool seleccion = edicion_->hasSelectedText();
    const int inicio = seleccion ? edicion_->selectionStart() : edicion_->cursorPosition();
    const int largo = edicion_->selectedText().size();
    // A date just read from what was typed steps by days.
    const Parte parte = suFecha ? ParteEn(inicio) : Parte::Dia;
    const QDate nueva = Avanzar(fecha_, parte, pasos);
    if (nueva.year() < kPrimerAnyo || nueva.year() > kUltimoAnyo)
        return;
    setDate(nueva);
    // The cursor stays in the same part, for the next step.
    if (!suFecha)
        edicion_->setCursorPosition(0);
    else if (seleccion)
        edicion_->setSelection(inicio, largo);
    else
        edicion_->setCursorPosition(inicio);
}

void TQorCajaFecha::wheelEvent(QWheelEvent *evento)
{
    // Over a box without the focus the wheel belongs to the page.
    if (!edicion_->hasFocus() || isReadOnly() || !isEnabled()) {
        evento->ignore();
        return;
    }
    evento->accept();
    ruedaAcumulada_ += evento->angleDelta().y();
    const int pasos = ruedaAcumulada_ / QWheelEvent::DefaultDeltasPerStep;
    ruedaAcumulada_ %= QWheelEvent::DefaultDeltasPerStep;
    Paso(pasos);
}

void TQorCajaFecha::AbrirCalendario()
{
    if (isReadOnly() || !isEnabled())
        return;
    edicion_->setFocus(Qt::MouseFocusReason);
    // It opens on the date the text reads as; over a text that is no date,
    // on the box's date, the text staying until another date is chosen.
    LeerTexto();
    calendarWidget()->setSelectedDate(fecha_);
    emergente_->adjustSize();
    QPoint donde = mapToGlobal(QPoint(0, height()));
    if (const QScreen *pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        if (donde.y() + emergente_->height() > area.bottom())
            donde.setY(mapToGlobal(QPoint(0, 0)).y() - emergente_->height());
        donde.setX(qBound(area.left(), donde.x(), qMax(area.left(), area.right() - emergente_->width())));
    }
    emergente_->move(donde);
    emergente_->show();
    calendario_->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget *TQorCajaFecha::calendarWidget()
{
    if (!calendario_) {
        emergente_ = new QFrame(this, Qt::Popup);
        emergente_->setFrameShape(QFrame::Box);
        calendario_ = new QCalendarWidget(emergente_);
        auto *capa = new QVBoxLayout(emergente_);
        capa->setContentsMargins(1, 1, 1, 1);
        capa->addWidget(calendario_);
        connect(calendario_, &QCalendarWidget::clicked, this, &TQorCajaFecha::ElegirEnCalendario);
        connect(calendario_, &QCalendarWidget::activated, this, &TQorCajaFecha::ElegirEnCalendario);
    }
    return calendario_;
}

void TQorCajaFecha::ElegirEnCalendario(QDate fecha)
{
    emergente_->hide();
    edicion_->setFocus(Qt::PopupFocusReason);
    setDate(fecha);
}

void TQorCajaFecha::Avisar(const QString &texto)
{
    avisoPendiente_ = texto;
    const QString mostrado = edicion_->text();
    // Once the key or focus change in hand is over: the strip takes its time.
    QMetaObject::invokeMethod(
        this,
        [this, texto, mostrado] {
            // Corrected meanwhile, or said by a save: nothing to add.
            if (avisoPendiente_ != texto || edicion_->text() != mostrado)
                return;
            avisoPendiente_.clear();
            aviso_ = texto;
            MostrarEnPantalla(this, texto);
        },
        Qt::QueuedConnection);
}

void TQorCajaFecha::RetirarAviso()
{
    avisoPendiente_.clear();
    if (aviso_.isEmpty())
        return;
    const QString texto = aviso_;
    aviso_.clear();
    QMetaObject::invokeMethod(
        this,
        [this, texto] {
            // Unless the same notice was raised again meanwhile.
            if (aviso_ != texto)
                RetirarDePantalla(this, texto);
        },
        Qt::QueuedConnection);
}
