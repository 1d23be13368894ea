#pragma once
// The "Validado" filter of the customer list and picker.

class QWidget;
class TQorComboBox;
class TQorParametros;

// The hidden panel "pnlValidado" with its "Validado" combo (validado).
QWidget *CrearPanelValidado(QWidget *padre, TQorComboBox *&validado);

// With customer validation on, fills the combo (-TODOS-, PENDIENTE, SI),
// selects the validated ones without telling anyone and shows the panel;
// otherwise the panel stays hidden.
void PrepararFiltroValidado(TQorParametros *parametros, TQorComboBox *validado, QWidget *pnlValidado);
