/*
 * Lays a list's filter controls out in one horizontal layout and records, for each control, what a
 * change asks of the list and what QuitarFiltros puts back. Each builder creates its control,
 * titles it through Titulado and places it through Poner, either at the end or at the point
 * SeguirDespuesDe chose. It then registers the control with Vigilar, which connects the control's
 * change signal to Avisar and adds it to orden_ and reglas_. Avisar emits FiltroCambiado except
 * while QuitarFiltros runs. SeguirPeriodo and ActualizarPeriodos keep date groups on a moving
 * period for as long as the user leaves them untouched.
 */
#include "QorBarraFiltros.h"

#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

void TQorComboEstado::Aplicar() const
{
    // A combo with no current item counts as the "all" item. With IdTodos -1: id 0 writes "0" and
    // "1", id 3 writes "3" and an empty text, and id -1 leaves both edits empty.
    const int id = Combo->currentIndex() >= 0 ? Combo->GetId() : IdTodos;
    // Blocked so that the hidden edits' textChanged, which Oculto watches, emits no second
    // FiltroCambiado; the combo's own signal already asks for the query.
    const QSignalBlocker b1(Valor), b2(Valor2);
    Valor->setText(id <= IdTodos ? QString() : QString::number(id));
    Valor2->setText(id == 0 ? QStringLiteral("1") : QString());
}

TQorBarraFiltros::TQorBarraFiltros(QWidget *padre, bool etiquetasEncima)
    : QWidget(padre), etiquetasEncima_(etiquetasEncima)
{
    capa_ = new QHBoxLayout(this);
    capa_->setContentsMargins(0, 0, 0, 0);
}

QWidget *TQorBarraFiltros::Titulado(const QString &titulo, QWidget *control, int estiramiento)
{
    auto *etiqueta = new QLabel(titulo);
    // The label is named "lb" plus the control's name, so the control must already be named when
    // it comes here.
    etiqueta->setObjectName(QStringLiteral("lb") + control->objectName());
    etiqueta->setBuddy(control);
    // With labels beside, the label and the control go straight into the bar's layout and the bar
    // itself is returned. With labels above, both go into a vertical box, and that box takes the
    // stretch.
    if (!etiquetasEncima_) {
        etiqueta->setParent(this);
        control->setParent(this);
        Poner(etiqueta, 0);
        Poner(control, estiramiento);
        return this;
    }
    auto *caja = new QWidget(this);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    etiqueta->setParent(caja);
    control->setParent(caja);
    v->addWidget(etiqueta);
    v->addWidget(control);
    Poner(caja, estiramiento);
    return caja;
}

QLineEdit *TQorBarraFiltros::Texto(const QString &nombre, const QString &titulo, TQorEfectoFiltro efecto, int estiramiento)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(nombre);
    // A crowded bar must not squeeze a filter below a few characters.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8);
    Titulado(titulo, edit, estiramiento);
    Vigilar(edit, efecto);
    return edit;
}

TQorComboBox *TQorBarraFiltros::Combo(const QString &nombre, const QString &titulo, TQorEfectoFiltro efecto,
                                      TQorAlQuitarFiltros alQuitar)
{
    auto *combo = new TQorComboBox;
    combo->setObjectName(nombre);
    Titulado(titulo, combo, 1);
    Vigilar(combo, efecto, alQuitar);
    return combo;
}

QLineEdit *TQorBarraFiltros::Oculto(const QString &nombre)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(nombre);
    edit->hide();
    Vigilar(edit, TQorEfectoFiltro::Filtra, TQorAlQuitarFiltros::Conservar);
    return edit;
}

TQorComboEstado TQorBarraFiltros::ComboEstado(const QString &nombre, const QString &titulo, const QString &nombreValor,
                                              int idTodos, TQorAlQuitarFiltros alQuitar)
{
    TQorComboEstado estado;
    estado.IdTodos = idTodos;
    estado.Combo = new TQorComboBox;
    estado.Combo->setObjectName(nombre);
    Titulado(titulo, estado.Combo, 1);
    estado.Valor = Oculto(nombreValor);
    estado.Valor2 = Oculto(nombreValor + QStringLiteral("_2"));
    // The hidden edits first, then the query: connected before Vigilar's signal.
    connect(estado.Combo, &QComboBox::currentIndexChanged, this, [estado] { estado.Aplicar(); });
    Vigilar(estado.Combo, TQorEfectoFiltro::Consulta, alQuitar);
    return estado;
}

TQorGrupoFecha TQorBarraFiltros::GrupoFecha(bool conDesde)
{
    TQorGrupoFecha g;
    g.Grupo = new QGroupBox(QStringLiteral(" Fecha      "), this);
    g.Grupo->setObjectName(QStringLiteral("gbFecha"));
    auto *capa = new QHBoxLayout(g.Grupo);
    capa->setContentsMargins(6, 2, 6, 4);
    g.Casilla = new QCheckBox(g.Grupo);
    g.Casilla->setObjectName(QStringLiteral("fecha"));
    g.Casilla->setChecked(true);
    capa->addWidget(g.Casilla);
    // `g` and `capa` are captured by reference, which holds because the lambda is only called
    // within this function.
    const auto picker = [&](const char *nombre, const QString &titulo) {
        auto *d = ControlNombrado<TQorCajaFecha>(g.Grupo, nombre);
        if (conDesde) {
            auto *etiqueta = new QLabel(titulo, g.Grupo);
            etiqueta->setBuddy(d);
            capa->addWidget(etiqueta);
        } else {
            d->setAccessibleName(QStringLiteral("Fecha"));   // alone in the group, named by it
        }
        capa->addWidget(d);
        Vigilar(d, TQorEfectoFiltro::Consulta, TQorAlQuitarFiltros::Conservar);
        return d;
    };
    if (conDesde)
        g.Desde = picker("desdefecha", QStringLiteral("Desde"));
    g.Hasta = picker("hastafecha", QStringLiteral("Hasta"));
    // The toggle handler keeps its own copy of the pointers, since `g` is gone once this function
    // returns.
    const TQorGrupoFecha copia = g;
    connect(g.Casilla, &QCheckBox::toggled, this, [copia](bool marcada) {
        if (copia.Desde)
            copia.Desde->setEnabled(marcada);
        copia.Hasta->setEnabled(marcada);
    });
    Vigilar(g.Casilla, TQorEfectoFiltro::Consulta, TQorAlQuitarFiltros::Conservar);
    Poner(g.Grupo, 0);
    return g;
}

void TQorBarraFiltros::SeguirPeriodo(const TQorGrupoFecha &grupo, TQorPeriodo periodo)
{
    // Without a Hasta picker or a period function, nothing is followed.
    if (!grupo.Hasta || !periodo)
        return;
    PeriodoSeguido seguido{grupo, std::move(periodo), {}};
    // Puesto records the dates the bar itself put, so ActualizarPeriodos can tell whether the user
    // has changed them since.
    seguido.Puesto = seguido.Periodo();
    // Blocked so that putting the first period emits no dateChanged, and therefore no
    // FiltroCambiado.
    const QSignalBlocker b1(grupo.Hasta);
    grupo.Hasta->setDate(seguido.Puesto.second);
    if (grupo.Desde) {
        const QSignalBlocker b2(grupo.Desde);
        grupo.Desde->setDate(seguido.Puesto.first);
    }
    periodos_ << seguido;
}

bool TQorBarraFiltros::ActualizarPeriodos()
{
    bool movido = false;
    for (PeriodoSeguido &p : periodos_) {
        TQorCajaFecha *desde = p.Grupo.Desde;
        TQorCajaFecha *hasta = p.Grupo.Hasta;
        // A group whose dates differ from the ones last put has been changed by the user and is
        // left alone. Example: Puesto is (1/1, 10/3) and the user set Hasta to 5/3, so the group
        // is skipped.
        const bool intactas = hasta->date() == p.Puesto.second && (!desde || desde->date() == p.Puesto.first);
        if (!intactas)
            continue;
        const QPair<QDate, QDate> ahora = p.Periodo();
        // The function gives the same period as before, so there is nothing to move.
        if (ahora == p.Puesto)
            continue;
        {
            const QSignalBlocker b1(hasta);
            hasta->setDate(ahora.second);
        }
        if (desde) {
            const QSignalBlocker b2(desde);
            desde->setDate(ahora.first);
        }
        // Remembered so that the next pass sees these new dates as still untouched.
        p.Puesto = ahora;
        movido = true;
    }
    return movido;
}

void TQorBarraFiltros::Poner(QWidget *widget, int estiramiento)
{
    // At -1 the widget is appended. Otherwise each widget goes at insercion_ and the point moves
    // past it, so several controls keep their order after the anchor.
    if (insercion_ < 0) {
        capa_->addWidget(widget, estiramiento);
        return;
    }
    capa_->insertWidget(insercion_++, widget, estiramiento);
}

void TQorBarraFiltros::SeguirDespuesDe(QWidget *control)
{
    QWidget *w = control;
    // Climbs to the ancestor that is a direct child of the bar, since a titled control sits inside
    // its own box when labels go above. A control outside the bar, or one whose box is not in the
    // layout, sets the bar back to appending.
    while (w && w->parentWidget() != this)
        w = w->parentWidget();
    const int posicion = w ? capa_->indexOf(w) : -1;
    insercion_ = posicion < 0 ? -1 : posicion + 1;
}

void TQorBarraFiltros::Anyadir(QWidget *widget, int estiramiento)
{
    widget->setParent(this);
    Poner(widget, estiramiento);
}

void TQorBarraFiltros::Vigilar(QWidget *control, TQorEfectoFiltro efecto, TQorAlQuitarFiltros alQuitar)
{
    const bool consulta = efecto == TQorEfectoFiltro::Consulta;
    const auto avisar = [this, consulta] { Avisar(consulta); };
    if (auto *e = qobject_cast<QLineEdit *>(control))
        connect(e, &QLineEdit::textChanged, this, avisar);
    else if (auto *c = qobject_cast<QComboBox *>(control))
        connect(c, &QComboBox::currentIndexChanged, this, avisar);
    else if (auto *k = qobject_cast<QCheckBox *>(control))
        connect(k, &QCheckBox::toggled, this, avisar);
    else if (auto *d = qobject_cast<TQorCajaFecha *>(control))
        connect(d, &TQorCajaFecha::dateChanged, this, avisar);
    // orden_ keeps the order of first registration, which QuitarFiltros follows. A later call for
    // the same control changes only its AlQuitar and keeps any stored default value.
    if (!reglas_.contains(control))
        orden_ << control;
    reglas_[control].AlQuitar = alQuitar;
}

void TQorBarraFiltros::AsignarDefecto(QWidget *control, const QVariant &valor)
{
    if (!reglas_.contains(control))
        orden_ << control;
    // Overwrites the whole rule. A Vigilar call made afterwards for the same control would replace
    // Defecto with its own alQuitar.
    reglas_[control] = {TQorAlQuitarFiltros::Defecto, valor};
}

void TQorBarraFiltros::Avisar(bool consulta)
{
    if (!quitando_)
        emit FiltroCambiado(consulta);
}

void TQorBarraFiltros::QuitarFiltros()
{
    quitando_ = true;
    // The guard clears the flag on every exit, exceptions included, so Avisar is never left
    // silenced.
    const auto fin = qScopeGuard([this] { quitando_ = false; });
    for (const QPointer<QWidget> &control : std::as_const(orden_)) {
        // A QPointer turns null when its control is destroyed; such entries are skipped but stay
        // in the list.
        if (!control)
            continue;
        const Regla regla = reglas_.value(control.data());
        if (regla.AlQuitar == TQorAlQuitarFiltros::Conservar)
            continue;
        const bool defecto = regla.AlQuitar == TQorAlQuitarFiltros::Defecto;
        if (auto *e = qobject_cast<QLineEdit *>(control.data())) {
            e->setText(defecto ? regla.Defecto.toString() : QString());
        } else if (auto *q = qobject_cast<TQorComboBox *>(control.data())) {
            // For a combo, the default is a record id passed to PosicionaEnRegistro. Emptying
            // picks the first item, and only when the combo has one.
            if (defecto)
                q->PosicionaEnRegistro(regla.Defecto.toInt());
            else if (q->count() > 0)
                q->setCurrentIndex(0);
        } else if (auto *k = qobject_cast<QCheckBox *>(control.data())) {
            // Emptying ticks the box off; Defecto sets it to the stored boolean.
            k->setChecked(defecto && regla.Defecto.toBool());
        } else if (auto *d = qobject_cast<TQorCajaFecha *>(control.data())) {
            // A date box changes only under Defecto; Vaciar leaves its date as it is.
            if (defecto)
                d->setDate(regla.Defecto.toDate());
        }
    }
}
