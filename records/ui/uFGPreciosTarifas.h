#pragma once
// "Gestor de Precios" ("FGPreciosTarifas"): the prices of one tariff (or,
// with "SIN ASIGNAR", the articles' own prices) of the articles marked on the
// article list. The list hands over its TQorGestorPreciosTarifas job in
// TQorApertura::Objeto and keeps it.

#include "uFormularioBase.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class TQorComboBox;
class TQorGestorPreciosTarifas;
class TQorModeloEditable;

class TFGPreciosTarifas : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFGPreciosTarifas(TQorParametros *parametro);
    ~TFGPreciosTarifas() override;

    TQorGestorPreciosTarifas *GPrecios = nullptr;   // the caller's
    TQorComboBox *ref_tarifa = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloEditable *dsTablaArticulos = nullptr;
    QToolButton *tbEditarPreciosTarifa = nullptr, *tbGuardarPreciosTarifa = nullptr,
                *tbCancelarPreciosTarifa = nullptr;
    QMenu *pmTarifas = nullptr, *pmRegistros = nullptr;
    QAction *acGestionTarifas = nullptr, *acAsignarPrecioSinTarifa = nullptr;
    bool ModoEdicion = false;

    void EditarPreciosClick();
    void GuardarPreciosClick();
    void CancelarPreciosClick();
    void AsignarPrecioSinTarifaClick();
    void GestionTarifasClick();
    void TarifaElegida();

protected:
    void InicializaForm() override;

private:
    void CargarTarifas();
    void ModoVista();
    void ModoEditar();
};
