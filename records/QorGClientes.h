#pragma once
// The customer record: one row of table clientes. It is the only writer of
// that table: the customer screens, the document screens (through the picker
// and the edit frame), the imports and the web service all save through it.
//
// Without a screen (web service, imports):
//   TQorGClientes cliente(nullptr, contexto);
//   cliente.CargarRegistro(id);            // or InicializarValores() for a new one
//   if (cliente.IId.IValor > 0) ...        // found
//   cliente.SNombre.SValor = ...;
//   if (!cliente.GuardarRegistro()) ... cliente.Errores ...
//   cliente.IId.IValor                     // the id, new or kept
// With a screen the controls named like the columns give and show the values.

#include "QorBaseRegistros.h"

class TQorGClientes : public TPSBaseRegistros {
    Q_OBJECT
public:
    static constexpr int kTamanyoIBAN = 34;   // the longest IBAN there is

    TQorGClientes(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);

    // The columns, in the table's order (IId is the base's).
    TQorCampo IValidado;        // 0 pending, 1 validated, -1 never set
    TQorCampo IRef_Tipo_Pago;   // tipo_pagos row, -1 none
    TQorCampo IRef_Tarifa;      // tarifas row, -1 none
    TQorCampo SNombre, SNombre_Fiscal, SDireccion, SPoblacion, SProvincia, SCP, SEMail, SWeb, SNIF;
    TQorCampo STelefono1, STelefono2, STelefono3, SFax, SObservaciones, STipo, SResidencia, SIBAN;

    // Set by a screen whose tariff control is switched off: a save keeps the
    // tariff the customer had instead of taking the empty control's -1.
    bool BConservarTarifa = false;

    void DefinirCampos() override;
    // Loads the customer into the fields (and the screen's controls). When
    // there is none with that id: an Errores line and every field emptied, so
    // IId reads 0.
    void CargarRegistro(int idRegistro) override;
    // Takes the values of the screen's controls (when there is a screen) and
    // writes the row: a new customer when IId is not above 0 (its id goes
    // into IId), else that customer; the change log gets its row. A blank
    // name is refused; any failure is in Errores and the result is false,
    // with nothing written.
    bool GuardarRegistro() override;
};
