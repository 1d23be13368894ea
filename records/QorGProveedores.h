#pragma once
// The supplier record: one row of table proveedores, kept like a customer
// (QorGClientes.h). It is the only writer of that table: the supplier
// screens and the import of another till's suppliers save through it.
//
//   TQorGProveedores proveedor(nullptr, contexto);
//   proveedor.CargarRegistro(id);            // or InicializarValores() for a new one
//   proveedor.SNombre.SValor = ...;
//   if (!proveedor.GuardarRegistro()) ... proveedor.Errores ...
//
// tipo_proveedor: 0 services, 1 articles (the bulk creation of articles
// after an expense invoice only runs for those), -1 never chosen; -1 is
// stored as it is, never turned into 0.

#include "QorBaseRegistros.h"

#include <memory>

class IQorAltaProveedores;

class TQorGProveedores : public TPSBaseRegistros {
    Q_OBJECT
public:
    static constexpr int kProveedorDeServicios = 0;
    static constexpr int kProveedorDeArticulos = 1;

    TQorGProveedores(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);

    // The columns, in the table's order (IId is the base's).
    TQorCampo SNombre, SDireccion, SPoblacion, SProvincia, SCP, SEMail, SWeb, SNIF, STelefono1, STelefono2,
        STelefono3, SFax, SObservaciones, STipo, SResidencia;
    TQorCampo IRef_Tipo_Pago;     // tipo_pagos row, -1 none
    TQorCampo ITipo_Proveedor;    // see above
    TQorCampo SIBAN_Pais, SIBAN_DC, SEntidad, SOficina, SDC, SCuenta;

    void DefinirCampos() override;
    // Loads the supplier into the fields (and the screen's controls). When
    // there is none with that id: an Errores line and every field emptied,
    // so IId reads 0.
    void CargarRegistro(int idRegistro) override;
    // Takes the screen's values (when there is a screen) and writes the row:
    // a new supplier when IId is not above 0 (its id goes into IId), else
    // that one; the change log gets its row. False with the reasons in
    // Errores, nothing written.
    bool GuardarRegistro() override;
};

// The supplier records as the import's maker of new suppliers
// (QorImportaciones.h): each one saved through TQorGProveedores.
std::unique_ptr<IQorAltaProveedores> CrearAltaProveedoresRegistro(TQorParametros *parametros);
