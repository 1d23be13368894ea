/*
 * Filters the events of the list and of its viewport. Focus starts a wait that begins only once
 * the focused list has actually been painted. Enter is honoured only after that wait, and
 * printable characters are redirected to the code filter. The viewport filter sees paints and the
 * list filter sees focus and keys; pintando_ links the two, and introDescartado_ swallows the
 * release of a refused Enter.
 */
#include "QorTeclasListaSelector.h"

#include "QorRelojTeclas.h"
#include "QorTeclasDialogo.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <memory>

TQorTeclasListaSelector::TQorTeclasListaSelector(QAbstractItemView *lista, std::function<QLineEdit *()> filtro,
                                                 std::function<void()> intro, std::function<void()> descartado)
    : QObject(lista), lista_(lista), filtro_(std::move(filtro)), intro_(std::move(intro)),
      descartado_(std::move(descartado))
{
    // The viewport needs its own filter because paint events go to it, not to the list.
    lista->installEventFilter(this);
    lista->viewport()->installEventFilter(this);
}

bool TQorTeclasListaSelector::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lista_->viewport()) {
        // The list's paint with the focus: on the screen once it is over.
        if (evento->type() == QEvent::Paint && pintando_)
            QMetaObject::invokeMethod(this, &TQorTeclasListaSelector::TerminarDibujo, Qt::QueuedConnection);
        return false;
    }
    if (objeto != lista_)
        return false;
    switch (evento->type()) {
    case QEvent::FocusIn:
        Enfocada();
        return false;
    case QEvent::FocusOut:
        // Losing the focus restarts the wait: the next focus needs a new paint.
        enPantallaDesde_.reset();
        pintando_ = false;
        return false;
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (TQorTeclasDialogo::EsIntro(*tecla))
            return Intro(*tecla);
        return Caracter(*tecla);
    }
    case QEvent::KeyRelease: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Only the release that matches a refused press is swallowed, and only once.
        if (!introDescartado_ || !TQorTeclasDialogo::EsIntro(*tecla))
            return false;
        introDescartado_ = false;
        return true;
    }
    default:
        return false;
    }
}

void TQorTeclasListaSelector::Enfocada()
{
    enPantallaDesde_.reset();
    pintando_ = true;
    lista_->viewport()->update();
    // What is typed now replaces the code the filter shows.
    if (QLineEdit *filtro = filtro_())
        filtro->selectAll();
}

void TQorTeclasListaSelector::TerminarDibujo()
{
    if (!pintando_ || !lista_->hasFocus())
        return;
    pintando_ = false;
    const qint64 pintada = RelojTeclas::Ahora();
    // The start is the later of the paint time and RelojTeclas' own on-screen time. When
    // RelojTeclas has no value, the paint time is used.
    enPantallaDesde_ = std::max(pintada, RelojTeclas::EnPantalla().value_or(pintada));
}

bool TQorTeclasListaSelector::Intro(const QKeyEvent &tecla)
{
    // Example: if the list has been on screen since t, an Enter pressed at t plus the minimum time
    // or later is accepted. One pressed earlier, or before any paint, is refused.
    const bool vista = enPantallaDesde_ && !tecla.isAutoRepeat() &&
                       RelojTeclas::Pulsada(tecla) >= *enPantallaDesde_ + TQorTeclasDialogo::TiempoMinimoEnPantalla();
    if (vista) {
        intro_();
        return true;
    }
    introDescartado_ = true;
    descartado_();
    return true;
}

bool TQorTeclasListaSelector::Caracter(QKeyEvent &tecla)
{
    // Key chords with modifiers stay with the list.
    if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (tecla.text().isEmpty() || !tecla.text().at(0).isPrint())
        return false;
    QLineEdit *filtro = filtro_();
    if (!filtro || !filtro->isVisible() || !filtro->isEnabled())
        return false;
    filtro->setFocus(Qt::OtherFocusReason);
    filtro->selectAll();
    // A clone is sent so the filter gets an event of its own; the original is consumed by
    // returning true.
    const std::unique_ptr<QEvent> copia(tecla.clone());
    QCoreApplication::sendEvent(filtro, copia.get());
    return true;
}
