#pragma once
// The one thing the imports need of the supplier records: store a new
// supplier. Kept apart from the imports so that the supplier records can
// offer it without depending on the imports.

#include <QString>

// A supplier as the import hands it to the supplier records.
struct TQorDatosProveedor {
    QString Nombre, NIF, Direccion, CP, Poblacion, Provincia, Telefono1, Telefono2, Fax, Observaciones;
};

// What the import needs of the supplier records: store one new supplier.
// The maker is the supplier records' (CrearAltaProveedoresRegistro,
// QorGProveedores.h) unless another is registered; with an empty maker
// suppliers are not imported and the import says so.
class IQorAltaProveedores {
public:
    virtual ~IQorAltaProveedores() = default;
    // False with the reason in `error` when it was not stored.
    virtual bool GuardarProveedor(const TQorDatosProveedor &datos, QString &error) = 0;
};
