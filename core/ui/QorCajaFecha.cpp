#include "QorCajaFecha.h"

#include "QorClasesBase.h"
#include "QorTiraNotificacion.h"
#include "uFormularioBase.h"
#include "uFrmBase.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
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

// The characters that part a date in its grammar (TextoAFecha).
bool EsSeparadorDeFecha(QChar caracter)
{
    return caracter == u'/' || caracter == u'-' || caracter == u'.';
}

// The character under a point of the text, -1 left or right of the text.
// QLineEdit tells only the cursor position nearest a point: the character
// is the one before it when the point is in that character's right half,
// the one after it when the point is in its left half.
int CaracterEn(QLineEdit &edicion, const QPoint &punto)
{
    const QString texto = edicion.text();
    const int posicion = edicion.cursorPositionAt(punto);
    const QFontMetrics medidas = edicion.fontMetrics();
    if (posicion > 0) {
        const int mitad = medidas.horizontalAdvance(texto.at(posicion - 1)) / 2;
        if (edicion.cursorPositionAt(punto - QPoint(mitad, 0)) < posicion)
            return posicion - 1;
    }
    if (posicion < texto.size()) {
        const int mitad = medidas.horizontalAdvance(texto.at(posicion)) / 2;
        if (edicion.cursorPositionAt(punto + QPoint(mitad, 0)) > posicion)
            return posicion;
    }
    return -1;
}

bool EsCifraEn(const QString &texto, int posicion)
{
    return posicion >= 0 && posicion < texto.size() && texto.at(posicion).isDigit();
}

enum class Parte { Dia, Mes, Anyo };

// The part of a date's text at a position (of the character there, or of a
// cursor): the separators before it tell, in the box's own dd/mm/aaaa and in
// what is typed ("10/3", "1/2/26") alike.
Parte ParteEn(const QString &texto, int posicion)
{
    int separadores = 0;
    for (int i = 0; i < qMin(posicion, int(texto.size())); ++i)
        if (!texto.at(i).isDigit())
            ++separadores;
    return static_cast<Parte>(qMin(separadores, 2));
}

// Where a part begins and ends in the box's own text (dd/mm/aaaa).
QPair<int, int> Tramo(const QString &texto, Parte parte)
{
    const int primera = texto.indexOf(QLatin1Char('/'));
    const int segunda = texto.indexOf(QLatin1Char('/'), primera + 1);
    switch (parte) {
    case Parte::Dia: return {0, primera};
    case Parte::Mes: return {primera + 1, segunda};
    case Parte::Anyo: break;
    }
    return {segunda + 1, int(texto.size())};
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

// A control on a tab page behind another comes forward, with the pages that hold it.
void TraerAlFrente(QWidget *control)
{
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *pila = w->parentWidget();
        auto *pestanyas = pila ? qobject_cast<QTabWidget *>(pila->parentWidget()) : nullptr;
        if (pestanyas && pestanyas->indexOf(w) >= 0)
            pestanyas->setCurrentWidget(w);
    }
}

// A label's text as the user reads it: no mnemonic marks, no closing colon.
QString TextoLeido(QString texto)
{
    texto.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    texto.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    texto = texto.trimmed();
    if (texto.endsWith(QLatin1Char(':')))
        texto.chop(1);
    return texto.trimmed();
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

bool TQorCajaFecha::LeerAlGuardar()
{
    if (LeerTexto())
        return true;
    const QString nombre = Nombre();
    const QString texto =
        nombre.isEmpty() ? kTextoFechaNoValida : QStringLiteral("%1 (%2)").arg(kTextoFechaNoValida, nombre);
    TraerAlFrente(this);
    if (isEnabled())
        edicion_->setFocus(Qt::OtherFocusReason);
    // Said now, as the save's other refusals are; it goes once the text is corrected.
    avisoPendiente_.clear();
    aviso_ = texto;
    MostrarEnPantalla(this, texto);
    return false;
}

QString TQorCajaFecha::Nombre() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    const auto etiquetas = window()->findChildren<QLabel *>();
    for (const QLabel *etiqueta : etiquetas)
        if (etiqueta->buddy() == this || etiqueta->buddy() == edicion_)
            return TextoLeido(etiqueta->text());
    return {};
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
    parteElegida_ = false;
    inicioTecleo_ = -1;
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
        if (!SoloUnMomento(static_cast<QFocusEvent *>(evento)->reason())) {
            reemplazar_ = MuestraSuFecha();
            parteElegida_ = false;
            inicioTecleo_ = -1;
        }
        break;
    case QEvent::FocusOut:
        if (!SoloUnMomento(static_cast<QFocusEvent *>(evento)->reason()))
            LeerOAvisar();
        break;
    case QEvent::ContextMenu:
        // Its menu acts on the box's own date as a whole: its "Paste" is a
        // new date, as Ctrl+V's.
        if (reemplazar_ && !isReadOnly())
            edicion_->selectAll();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click into the box as coming in. It picks the part whose digits
        // it is on; one in the empty room right of the text, left of it or
        // on a separator picks none: the cursor it leaves at the end of the
        // year is no choice of the year.
        const auto *clic = static_cast<QMouseEvent *>(evento);
        reemplazar_ = MuestraSuFecha();
        parteElegida_ = EsCifraEn(edicion_->text(), CaracterEn(*edicion_, clic->position().toPoint()));
        inicioTecleo_ = -1;
        break;
    }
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
        inicioTecleo_ = -1;
        return false;
    }
    if (isReadOnly())
        return false;
    if (tecla->matches(QKeySequence::Paste)) {
        // A paste over the box's own date is a new date, as typing one is.
        if (reemplazar_)
            edicion_->selectAll();
        reemplazar_ = false;
        inicioTecleo_ = -1;
        return false;
    }
    const QChar caracter = CaracterTecleado(*tecla);
    const bool cifra = caracter.isDigit() && caracter.unicode() < 128;
    if (reemplazar_ && cifra) {
        EmpezarTecleo();
    } else if (inicioTecleo_ >= 0 && EsSeparadorDeFecha(caracter)) {
        // A separator after the digits typed over a part: they begin a whole
        // date. Any other character (a space, a letter) is typed where the
        // cursor is, as in any text: "24 " over the year is still the year.
        const QString tecleado = edicion_->text().mid(inicioTecleo_, edicion_->cursorPosition() - inicioTecleo_);
        inicioTecleo_ = -1;
        edicion_->setText(tecleado);
    } else if (tecla->modifiers() & Qt::ControlModifier) {
        inicioTecleo_ = -1;   // undo, cut...: what follows is plain text
    }
    return false;
}

void TQorCajaFecha::EmpezarTecleo()
{
    reemplazar_ = false;
    const QString texto = edicion_->text();
    // The parts whose digits the selection holds (all of them when it is the
    // whole text), else the part the user clicked, else the whole text: a
    // selection of separators alone picks no part, as a click on one.
    Parte primera = Parte::Dia;
    Parte ultima = Parte::Anyo;
    if (edicion_->hasSelectedText()) {
        int desde = edicion_->selectionStart();
        int hasta = edicion_->selectionEnd() - 1;
        while (desde < hasta && !texto.at(desde).isDigit())
            ++desde;
        while (hasta > desde && !texto.at(hasta).isDigit())
            --hasta;
        if (texto.at(desde).isDigit()) {
            primera = ParteEn(texto, desde);
            ultima = ParteEn(texto, hasta);
        }
    } else if (parteElegida_) {
        primera = ultima = ParteEn(texto, edicion_->cursorPosition());
    }
    const int inicio = Tramo(texto, primera).first;
    inicioTecleo_ = inicio;
    // The digit typed replaces the selection, and the next go on after it.
    edicion_->setSelection(inicio, Tramo(texto, ultima).second - inicio);
}

void TQorCajaFecha::Paso(int pasos)
{
    if (isReadOnly() || pasos == 0)
        return;
    const bool suFecha = MuestraSuFecha();
    const bool seleccion = edicion_->hasSelectedText();
    const int inicio = seleccion ? edicion_->selectionStart() : edicion_->cursorPosition();
    const int largo = edicion_->selectedText().size();
    // The part the cursor is in, in what is typed as well: it is read first.
    const Parte parte = ParteEn(edicion_->text(), inicio);
    if (!LeerOAvisar())
        return;
    const QDate nueva = Avanzar(fecha_, parte, pasos);
    if (nueva.year() < kPrimerAnyo || nueva.year() > kUltimoAnyo)
        return;
    setDate(nueva);
    // The cursor stays in the same part, for the next step or the digits
    // typed over it.
    if (!suFecha)
        edicion_->setCursorPosition(Tramo(edicion_->text(), parte).second);
    else if (seleccion)
        edicion_->setSelection(inicio, largo);
    else
        edicion_->setCursorPosition(inicio);
    parteElegida_ = true;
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
