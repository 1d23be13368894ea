#pragma once
// The filter bar of a list page or picker: the filter controls, each named
// after the list's filter it feeds, with what a change asks of the list and
// what "Quitar filtros" does to it.
//
//   auto *barra = new TQorBarraFiltros(pnCentral);
//   codigo = barra->Texto("codigo", "Código");                     // re-filters the rows loaded
//   cbCobrado = barra->Combo("cbCobrado", "Cobrada", TQorEfectoFiltro::Consulta);   // runs the query again
//   ref_empresa = barra->Combo("ref_empresa", "Empresa", TQorEfectoFiltro::Filtra, TQorAlQuitarFiltros::Conservar);
//
// Every change of a watched control emits FiltroCambiado (the list page's
// timer listens); QuitarFiltros puts the controls back without emitting it.

#include "QorCajaFecha.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TQorComboBox;

// What a change of the control asks of the list.
enum class TQorEfectoFiltro {
    Filtra,     // the rows already loaded are filtered again
    Consulta,   // the list's query runs again
};

// What "Quitar filtros" does to the control.
enum class TQorAlQuitarFiltros {
    Vaciar,      // an edit emptied, a combo box on its first item, a check box ticked off
    Conservar,   // kept as the user left it
    Defecto,     // back to the value given with AsignarDefecto (combo: an id; date; check box)
};

// A state combo box that feeds two hidden edits (<nombre> and <nombre>_2):
// its id as text, and "1" in the second when the id is 0, so "PENDIENTE"
// lists the partly done too; the "all" item leaves both empty.
struct TQorComboEstado {
    TQorComboBox *Combo = nullptr;
    QLineEdit *Valor = nullptr;
    QLineEdit *Valor2 = nullptr;
    int IdTodos = -1;   // the item without filter; ids at or below it give no value
    // Writes the combo's state into the hidden edits (without their signals).
    void Aplicar() const;
};

// A " Fecha " box: the check box turns the pickers on and off (a disabled
// picker gives its filter no value).
struct TQorGrupoFecha {
    QGroupBox *Grupo = nullptr;
    QCheckBox *Casilla = nullptr;
    TQorCajaFecha *Desde = nullptr;
    TQorCajaFecha *Hasta = nullptr;
};

class TQorBarraFiltros : public QWidget {
    Q_OBJECT
public:
    // etiquetasEncima: each title above its control; else beside it.
    explicit TQorBarraFiltros(QWidget *padre, bool etiquetasEncima = false);

    // A titled edit ("lb<nombre>" and <nombre>).
    QLineEdit *Texto(const QString &nombre, const QString &titulo, TQorEfectoFiltro efecto = TQorEfectoFiltro::Filtra,
                     int estiramiento = 1);
    // A titled combo box (items are the caller's).
    TQorComboBox *Combo(const QString &nombre, const QString &titulo, TQorEfectoFiltro efecto,
                        TQorAlQuitarFiltros alQuitar = TQorAlQuitarFiltros::Vaciar);
    // A hidden edit the page fills; its changes re-filter, "Quitar filtros" leaves it to its owner.
    QLineEdit *Oculto(const QString &nombre);
    // A state combo box with its two hidden edits; its change runs the query.
    TQorComboEstado ComboEstado(const QString &nombre, const QString &titulo, const QString &nombreValor, int idTodos,
                                TQorAlQuitarFiltros alQuitar = TQorAlQuitarFiltros::Vaciar);
    // The " Fecha      " box with check box "fecha" (ticked) and the pickers
    // "desdefecha" ("Desde", when conDesde) and "hastafecha" ("Hasta"); all
    // run the query and keep their state on "Quitar filtros".
    TQorGrupoFecha GrupoFecha(bool conDesde = true);
    // Any widget of the page's own (a group of check boxes...), placed in the bar.
    void Anyadir(QWidget *widget, int estiramiento = 0);
    // Watches a control placed by the caller (inside a widget given to Anyadir).
    void Vigilar(QWidget *control, TQorEfectoFiltro efecto, TQorAlQuitarFiltros alQuitar = TQorAlQuitarFiltros::Vaciar);
    void AsignarDefecto(QWidget *control, const QVariant &valor);
    // The group shows the period the function gives (the last year up to
    // today, say) and follows it while the user leaves the dates alone: a
    // page left open past midnight still lists the new day's documents.
    using TQorPeriodo = std::function<QPair<QDate, QDate>()>;
    void SeguirPeriodo(const TQorGrupoFecha &grupo, TQorPeriodo periodo);
    // Moves every followed group whose dates are still the ones last put to
    // its period of now, without emitting FiltroCambiado (the caller is
    // about to query). True when a date moved.
    bool ActualizarPeriodos();
    // The controls added from now on go right after this one's place.
    void SeguirDespuesDe(QWidget *control);

    // Puts every watched control back as its rule says. The controls' own
    // change handlers run (a state combo fills its hidden edits); the bar
    // emits nothing meanwhile.
    void QuitarFiltros();

    QBoxLayout *Capa() const { return capa_; }

signals:
    // A watched control changed; consulta: the list's query must run again.
    void FiltroCambiado(bool consulta);

private:
    QWidget *Titulado(const QString &titulo, QWidget *control, int estiramiento);
    void Avisar(bool consulta);
    void Poner(QWidget *widget, int estiramiento);
    struct Regla {
        TQorAlQuitarFiltros AlQuitar = TQorAlQuitarFiltros::Vaciar;
        QVariant Defecto;
    };
    QBoxLayout *capa_ = nullptr;
    bool etiquetasEncima_ = false;
    bool quitando_ = false;
    int insercion_ = -1;   // where the next control goes; -1: at the end
    QList<QPointer<QWidget>> orden_;
    QHash<QWidget *, Regla> reglas_;
    struct PeriodoSeguido {
        TQorGrupoFecha Grupo;
        TQorPeriodo Periodo;
        QPair<QDate, QDate> Puesto;   // what the bar put last
    };
    QList<PeriodoSeguido> periodos_;
};
