#pragma once
// The bulk creation of articles after an expense invoice is saved: the lines
// that name an article the firm does not have yet become new articles, made
// in the dialog "FAltaMasivaArticulos", and the lines are linked to them.
//
// The expense-invoice page drives it through this interface; the records
// layer provides the job (RegistrarAltaArticulosDocumento). While none is
// registered the page says the creation is not available.

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TQorMemTable;
class TQorParametros;

class IQorAltaArticulosDocumento {
public:
    virtual ~IQorAltaArticulosDocumento() = default;
    // Takes the lines without article as candidates; false when there is
    // none, or with the reason in Errores().
    virtual bool CargarCandidatos(TQorMemTable *lineas) = 0;
    // What "FAltaMasivaArticulos" takes in DatosTraspasados.Objeto.
    virtual QObject *Trabajo() = 0;
    // Writes the created articles' ids (and their warehouse, size, colour
    // and stock movement) back into the lines.
    virtual void ActualizarReferencias(TQorMemTable *lineas) = 0;
    virtual QStringList Errores() const = 0;
};

// A job for the supplier and document date given.
using TFabricaAltaArticulosDocumento =
    std::function<std::unique_ptr<IQorAltaArticulosDocumento>(TQorParametros *parametro, int proveedor, const QDate &fecha)>;

void RegistrarAltaArticulosDocumento(TFabricaAltaArticulosDocumento fabrica);
std::unique_ptr<IQorAltaArticulosDocumento> CrearAltaArticulosDocumento(TQorParametros *parametro, int proveedor,
                                                                        const QDate &fecha);
