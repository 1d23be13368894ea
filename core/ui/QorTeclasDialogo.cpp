#include "QorTeclasDialogo.h"

#include "QorRelojTeclas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The focused control is a cell editor of a grid (or inside one): the grid
// has already taken the Enter to commit the cell.
bool EsEditorDeCelda(const QWidget *foco)
{
    for (const QWidget *w = foco ? foco->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (auto *vista = qobject_cast<const QAbstractItemView *>(w); vista && vista->viewport()->isAncestorOf(foco))
            return true;
    return false;
}

// A focused button that Enter presses: push and tool buttons, the program's
// flat buttons; not a check box or a radio button, which Space toggles.
QAbstractButton *BotonPulsable(QWidget *foco)
{
    auto *boton = qobject_cast<QAbstractButton *>(foco);
    if (!boton || qobject_cast<QCheckBox *>(boton) || qobject_cast<QRadioButton *>(boton))
        return nullptr;
    return boton;
}

class IntroPropio : public QObject {
public:
    IntroPropio(QWidget *control, std::function<void()> accion) : QObject(control), accion_(std::move(accion)) {}

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress || !TQorTeclasDialogo::EsIntro(*static_cast<QKeyEvent *>(evento)))
            return false;
        accion_();
        return true;
    }

private:
    std::function<void()> accion_;
};

// Where a typed character goes in the dialog.
enum class DestinoDeLoTecleado {
    Escritura,   // a control that takes text: a box, an editable combo, a cell editor
    Busqueda,    // a list or a combo, which moves to the item the letters begin
    Ninguno,     // a button, a label: nowhere
};

DestinoDeLoTecleado Destino(const QWidget *foco)
{
    if (!foco)
        return DestinoDeLoTecleado::Ninguno;
    // A grid that starts editing a cell hands the letters after the first
    // to the cell's editor, a box.
    if (qobject_cast<const QAbstractItemView *>(foco))
        return DestinoDeLoTecleado::Busqueda;
    // Qt's mark of a control that takes text (cleared on read-only ones).
    if (foco->testAttribute(Qt::WA_InputMethodEnabled))
        return DestinoDeLoTecleado::Escritura;
    if (qobject_cast<const QComboBox *>(foco))
        return DestinoDeLoTecleado::Busqueda;
    return DestinoDeLoTecleado::Ninguno;
}

// The keys of a sentence being typed: characters, Enter, the erasing ones.
bool Escribe(const QKeyEvent &tecla)
{
    switch (tecla.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !tecla.text().isEmpty() && tecla.text().at(0).isPrint();
    }
}

// The dialog's buttons drawn greyed while the keys that would press them go
// nowhere. Only the look changes: they keep the focus, the default button
// and their clicks.
class BotonesAtenuados {
public:
    explicit BotonesAtenuados(QWidget *dialogo) : dialogo_(dialogo) {}
    ~BotonesAtenuados() { Atenuar(false); }

    void Atenuar(bool atenuar)
    {
        if (atenuar == !atenuados_.isEmpty())
            return;
        if (!atenuar) {
            for (const auto &[boton, efecto] : std::as_const(atenuados_))
                if (boton && efecto && boton->graphicsEffect() == efecto)
                    boton->setGraphicsEffect(nullptr);
            atenuados_.clear();
            return;
        }
        for (QAbstractButton *boton : dialogo_->findChildren<QAbstractButton *>()) {
            if (boton->window() != dialogo_ || !BotonPulsable(boton) || boton->graphicsEffect())
                continue;
            auto *efecto = new QGraphicsOpacityEffect(boton);
            efecto->setOpacity(0.35);
            boton->setGraphicsEffect(efecto);
            atenuados_.append({boton, efecto});
        }
    }

private:
    QWidget *dialogo_;
    QList<QPair<QPointer<QAbstractButton>, QPointer<QGraphicsEffect>>> atenuados_;
};

// Installed on the application, it sees every key of its dialog before
// the shortcuts and the focused control do (a filter on the dialog sees
// only what its controls left), and the showing, exposing and painting of
// the dialog's window. The window system hands input over in the order it
// came, so a key still queued when the dialog came up is delivered before
// the dialog's window is exposed. Moments are the program's clock
// (RelojTeclas); a key's is the one the window system stamped on it.
class VigiaTeclas : public QObject {
public:
    VigiaTeclas(QWidget *dialogo, TQorTeclasDialogo *teclas)
        : QObject(teclas), dialogo_(dialogo), teclas_(teclas), atenuados_(dialogo)
    {
        fin_.setSingleShot(true);
        fin_.setTimerType(Qt::PreciseTimer);   // never before the guard ends
        connect(&fin_, &QTimer::timeout, this, &VigiaTeclas::SeguirAtenuando);
        // Already up when the rule came: seen long ago.
        if (dialogo->isVisible() && dialogo->windowHandle() && dialogo->windowHandle()->isExposed())
            dibujadoEn_ = std::numeric_limits<qint64>::min() / 2;
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            if (objeto == dialogo_)
                EmpezarMuestra(evento->type() == QEvent::Show);
            return false;
        case QEvent::Expose:
            if (!dibujadoEn_ && dialogo_->isVisible() && objeto == dialogo_->windowHandle() &&
                dialogo_->windowHandle()->isExposed()) {
                // Qt paints the window as it handles this event; the moment
                // it is drawn is that of its last paint.
                dibujadoEn_ = RelojTeclas::Ahora();
                pintando_ = true;
                QMetaObject::invokeMethod(this, &VigiaTeclas::TerminarPrimerDibujo, Qt::QueuedConnection);
            }
            return false;
        case QEvent::Paint:
            if (pintando_ && objeto->isWidgetType() && static_cast<QWidget *>(objeto)->window() == dialogo_)
                dibujadoEn_ = RelojTeclas::Ahora();
            return false;
        case QEvent::Polish:
            // A push button made after the dialog was shown (a page of the
            // main window) is no default one either.
            if (teclas_->QuitarPredeterminados)
                if (auto *boton = qobject_cast<QPushButton *>(objeto); boton && boton->window() == dialogo_)
                    boton->setAutoDefault(false);
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return DeEsteDialogo(objeto) && Descartar(*static_cast<QKeyEvent *>(evento));
        default:
            return false;
        }
    }

private:
    bool DeEsteDialogo(QObject *objeto) const
    {
        if (objeto->isWidgetType())
            return static_cast<QWidget *>(objeto)->window() == dialogo_;
        return objeto->isWindowType() && objeto == dialogo_->windowHandle();
    }

    // Each showing is seen anew.
    void EmpezarMuestra(bool mostrado)
    {
        dibujadoEn_.reset();
        pintando_ = false;
        tecleado_ = false;
        tecleoSueltoEn_ = std::numeric_limits<qint64>::min() / 2;
        descartadas_.clear();
        fin_.stop();
        // Greyed before its first paint: it is never drawn ready to answer.
        atenuados_.Atenuar(mostrado && TQorTeclasDialogo::TiempoMinimoEnPantalla() > 0);
    }

    void TerminarPrimerDibujo()
    {
        if (!pintando_)
            return;
        pintando_ = false;
        // On the screen once the window system has drawn what was painted,
        // not when the program painted it.
        if (const std::optional<qint64> enPantalla = RelojTeclas::EnPantalla())
            dibujadoEn_ = std::max(*dibujadoEn_, *enPantalla);
        SeguirAtenuando();
    }

    // Enter, Escape and Space on a button answer, accept, leave or press;
    // the other keys type or move.
    bool Actua(const QKeyEvent &tecla) const
    {
        switch (tecla.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Space:
            return qobject_cast<QAbstractButton *>(dialogo_->focusWidget()) != nullptr;
        default:
            return false;
        }
    }

    // Shift, Ctrl and the like, pressed alone before a combination.
    static bool EsModificador(const QKeyEvent &tecla)
    {
        switch (tecla.key()) {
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

    // When the guard ends: the keyboard input interval after the dialog was
    // drawn, or after the last key typed where nothing takes it.
    qint64 FinDeLaGuardia() const
    {
        return std::max(*dibujadoEn_, tecleoSueltoEn_) + TQorTeclasDialogo::TiempoMinimoEnPantalla();
    }

    // A key pressed at `momento` goes nowhere: the dialog was not drawn yet,
    // or the user has not stopped typing for the interval since, unless
    // what was typed went into the dialog ("Ana" in the picker's filter).
    bool EnGuardia(qint64 momento) const
    {
        if (!dibujadoEn_ || momento < *dibujadoEn_)
            return true;
        return !tecleado_ && momento < FinDeLaGuardia();
    }

    // The buttons greyed exactly while the guard lasts.
    void SeguirAtenuando()
    {
        if (!dibujadoEn_ || pintando_)
            return;
        const qint64 resta = FinDeLaGuardia() - RelojTeclas::Ahora();
        if (tecleado_ || resta <= 0) {
            fin_.stop();
            atenuados_.Atenuar(false);
            return;
        }
        atenuados_.Atenuar(true);
        fin_.start(int(resta));
    }

    // A key of the typing, pressed at `momento`, that went nowhere: a
    // sentence meant for somewhere else, whose Enter or Space must not
    // answer. The guard lasts until the typing stops.
    void AnotarTecleoSuelto(qint64 momento)
    {
        tecleado_ = false;
        tecleoSueltoEn_ = std::max(tecleoSueltoEn_, momento);
        SeguirAtenuando();
    }

    // A key of the typing, pressed at `momento`, that the focused control
    // was handed.
    void AnotarTecleo(qint64 momento)
    {
        switch (Destino(dialogo_->focusWidget())) {
        case DestinoDeLoTecleado::Escritura:
            // Typing into the dialog on the screen: the user is at it.
            if (dibujadoEn_ && momento >= *dibujadoEn_) {
                tecleado_ = true;
                SeguirAtenuando();
            }
            break;
        case DestinoDeLoTecleado::Ninguno:
            AnotarTecleoSuelto(momento);
            break;
        case DestinoDeLoTecleado::Busqueda:
            break;
        }
    }

    // True: the key goes nowhere. The override of a shortcut is taken as
    // well, so that no shortcut (an action's Return) runs in its place.
    bool Descartar(QKeyEvent &tecla)
    {
        // A key handled after the first paint: the drawing is over.
        TerminarPrimerDibujo();
        if (tecla.type() == QEvent::KeyRelease) {
            if (tecla.isAutoRepeat() && Actua(tecla))
                return true;
            return descartadas_.remove(tecla.key());
        }
        if (EsModificador(tecla))
            return false;
        const qint64 momento = RelojTeclas::Pulsada(tecla);
        const bool actua = Actua(tecla);
        const bool descartar = actua && (tecla.isAutoRepeat() || EnGuardia(momento));
        if (tecla.type() == QEvent::KeyPress && Escribe(tecla)) {
            if (descartar)
                AnotarTecleoSuelto(momento);
            else if (!actua)
                AnotarTecleo(momento);
        }
        if (!descartar)
            return false;
        if (tecla.type() == QEvent::KeyPress)
            descartadas_.insert(tecla.key());
        tecla.accept();
        return true;
    }

    QWidget *dialogo_;
    const TQorTeclasDialogo *teclas_;
    BotonesAtenuados atenuados_;
    QTimer fin_;                         // the guard's end, to show the buttons again
    std::optional<qint64> dibujadoEn_;   // none while not on the screen
    bool pintando_ = false;              // its first paint may still go on
    bool tecleado_ = false;              // typed into it since it was drawn
    qint64 tecleoSueltoEn_ = std::numeric_limits<qint64>::min() / 2;   // the last key typed where nothing takes it
    QSet<int> descartadas_;              // keys whose press went nowhere: their release goes too
};

} // namespace

TQorTeclasDialogo::TQorTeclasDialogo(QWidget *dialogo, QAbstractButton *aceptar, QAbstractButton *salir)
    : QObject(dialogo), dialogo_(dialogo)
{
    new VigiaTeclas(dialogo, this);
    dialogo->installEventFilter(this);
    if (aceptar)
        AsignarAceptar(aceptar);
    AsignarSalir(salir);
}

void TQorTeclasDialogo::AsignarAceptar(QAbstractButton *boton)
{
    QPointer<QAbstractButton> guardado(boton);
    aceptar_ = [guardado]() -> QAbstractButton * { return guardado; };
}

void TQorTeclasDialogo::AsignarSalir(QAbstractButton *boton) { salir_ = boton; }

bool TQorTeclasDialogo::EsIntro(const QKeyEvent &tecla)
{
    const Qt::KeyboardModifiers otros = tecla.modifiers() & ~Qt::KeypadModifier;
    return (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter) && otros == Qt::NoModifier;
}

int TQorTeclasDialogo::TiempoMinimoEnPantalla() { return QGuiApplication::styleHints()->keyboardInputInterval(); }

bool TQorTeclasDialogo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != dialogo_)
        return false;
    if (evento->type() == QEvent::Show && QuitarPredeterminados) {
        // No push button is Qt's "default" one: it would be drawn as the
        // button Enter presses, and it is not.
        for (QPushButton *boton : dialogo_->findChildren<QPushButton *>())
            boton->setAutoDefault(false);
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (EsIntro(*tecla)) {
        Intro();
        return true;
    }
    if (tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
        Salir();
        return true;
    }
    return false;
}

void TQorTeclasDialogo::Intro()
{
    QWidget *foco = dialogo_->focusWidget();
    if (EsEditorDeCelda(foco))
        return;
    if (QAbstractButton *boton = BotonPulsable(foco)) {
        Pulsar(boton);
        return;
    }
    if (aceptar_)
        Pulsar(aceptar_());
}

bool TQorTeclasDialogo::Salir()
{
    QAbstractButton *boton = salir_;
    if (!boton || !boton->isVisible() || !boton->isEnabled())
        return false;
    boton->click();
    return true;
}

void TQorTeclasDialogo::Pulsar(QAbstractButton *boton)
{
    if (boton && boton->isVisible() && boton->isEnabled())
        boton->click();
}

void UsarIntroPropio(QWidget *control, std::function<void()> accion)
{
    if (control)
        control->installEventFilter(new IntroPropio(control, std::move(accion)));
}
