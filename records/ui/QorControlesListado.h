#pragma once
// Controls shared by the record-list screens and pickers: the filter edits,
// the "Validado" filter, the count at the foot and the refresh after a
// filter changed.

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QTimer;
class QWidget;
class TQorBaseHistoricos;
class TQorComboBox;
class TQorGestorMensajes;
class TQorParametros;

// A titled filter edit (label "lb<nombre>", edit <nombre>) added to capa.
QLineEdit *EditFiltro(QWidget *padre, QHBoxLayout *capa, const char *nombre, const QString &titulo);

// The hidden panel "pnlValidado" with its "Validado" combo (validado).
QWidget *CrearPanelValidado(QWidget *padre, TQorComboBox *&validado);

// With customer validation on, fills the combo (-TODOS-, PENDIENTE, SI),
// selects the validated ones without telling anyone and shows the panel;
// otherwise the panel stays hidden.
void PrepararFiltroValidado(TQorParametros *parametros, TQorComboBox *validado, QWidget *pnlValidado);

// The foot of a list: the title and the read-only count edit
// "edTotalRegistros", right-aligned; the edit is returned in total.
QWidget *CrearPieTotalRegistros(QWidget *padre, const QString &titulo, QLineEdit *&total);

// Runs the list's query (consulta) or only its filters again; a failure is
// shown to the user through mensajes.
void RefrescarListado(TQorBaseHistoricos *historico, bool consulta, TQorGestorMensajes *mensajes);

// Clears the filter edits with the list's query held, stops the pending
// refresh and runs the query once.
void QuitarFiltrosListado(TQorBaseHistoricos *historico, std::initializer_list<QLineEdit *> edits, QTimer &temporizador);
