#pragma once
// The expense type of the expense kinds' edit pages (`ref_tipo_registro`,
// "Tipo de gasto"): "-SIN ASIGNAR-" (-1), then the types of `tipo_gastos`;
// its popup "Gestión de Tipos de Gastos" opens "FGTipoGastos" and fills the
// combo again keeping its choice. Choosing a type applies the discount
// boxes' read-only state again, as the discount type does.

#include <QObject>

class QGridLayout;
class QWidget;
class TQorCargaComboBox;
class TQorComboBox;
class TQorParametros;
class TQorPestanyaCabeceraDocumento;

class TQorTipoGastoDocumento : public QObject {
    Q_OBJECT
public:
    // Places the label and the combo in the header grid at that row, from that column on.
    TQorTipoGastoDocumento(QWidget *padre, QGridLayout *rejilla, int fila, int columna,
                           TQorPestanyaCabeceraDocumento *cabecera, TQorParametros *parametro);

    TQorComboBox *ref_tipo_registro = nullptr;

    // Fills the combo and selects the type given (-1: none).
    void Cargar(TQorCargaComboBox *carga, int actual);
    void GestionTiposGastosClick();

private:
    TQorParametros *parametro_;
    TQorCargaComboBox *carga_ = nullptr;
};
