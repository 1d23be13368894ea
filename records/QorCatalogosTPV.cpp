/*
 * Holds the validation rules and fixed choice lists of the point-of-sale catalogue dialogs as
 * plain functions over values, with no widget or database access. Each check tests its rules in a
 * fixed order and returns at the first failure, so only one message is ever given. An empty
 * QString means the values passed. Messages used by more than one check live in file-local
 * constants.
 */
#include "QorCatalogosTPV.h"

namespace {

bool EnBlanco(const QString &texto) { return texto.trimmed().isEmpty(); }

const QString kIndicarEstado = QStringLiteral("Debe de indicar un estado");
const QString kIndicarLocal = QStringLiteral("Debe de indicar un local");
const QString kSeleccionarImpresora = QStringLiteral("Debe de seleccionar una impresora");

} // namespace

// A function-local static is built once, on the first call, and every later call returns that same
// list.
const TQorListaFija &TiposTicketTPV()
{
    static const TQorListaFija lista = {{QStringLiteral("FACTURA"), 5}, {QStringLiteral("ALBARÁN"), 3}};
    return lista;
}

const TQorListaFija &AnchosPapelTicket()
{
    static const TQorListaFija lista = {{QStringLiteral("58 mm"), 58}, {QStringLiteral("80 mm"), 80}};
    return lista;
}

QString ComprobarCategoria(const QString &descripcion)
{
    return EnBlanco(descripcion) ? QStringLiteral("Debe de indicar una categoria") : QString();
}

// Insert and apply check the same fields in different orders, so one set of values can give two
// messages. For example, with TipoTicket -1 and RefLocal -1, an insert reports the ticket type
// while an apply reports the venue.
QString ComprobarCajaTPV(const TQorDatosCajaTPV &d, bool insertar)
{
    const QString empresa = QStringLiteral("Debe de indicar una empresa");
    const QString tipo = QStringLiteral("Debe de indicar un tipo de ticket");
    const QString cliente = QStringLiteral("Debe de indicar un cliente");
    if (EnBlanco(d.Descripcion))
        return kIndicarEstado;
    // The company is checked in both modes before the branch, so a till without a company fails
    // either way.
    if (d.RefEmpresa <= 0)
        return empresa;
    if (insertar) {
        if (d.TipoTicket <= 0)
            return tipo;
        if (d.RefLocal <= 0)
            return kIndicarLocal;
        if (d.RefCliente <= 0)
            return cliente;
        return {};
    }
    if (d.RefLocal <= 0)
        return kIndicarLocal;
    if (d.RefCliente <= 0)
        return cliente;
    if (d.TipoTicket <= 0)
        return tipo;
    return {};
}

QString ComprobarMesaLocal(int refLocal, const QString &descripcion)
{
    if (refLocal <= 0)
        return kIndicarLocal;
    if (EnBlanco(descripcion))
        return QStringLiteral("Debe de indicar una descripción");
    return {};
}

QString ComprobarImpresoraTickets(const QString &descripcion, int idImpresora, bool insertar)
{
    if (EnBlanco(descripcion))
        return insertar ? QStringLiteral("Debe de indicar una descripcion") : kIndicarEstado;
    // An id of 0 passes here; only negative ids are refused.
    if (idImpresora < 0)
        return kSeleccionarImpresora;
    return {};
}

QString ComprobarImpresoraComandas(const QString &descripcion, int refLocal, int refImpresoraTickets, bool insertar)
{
    if (EnBlanco(descripcion))
        return insertar ? QStringLiteral("Debe de indicar una descripcion") : QStringLiteral("Debe de indicar una descripción");
    // A venue must be above 0, so 0 is refused here, while a ticket printer id of 0 still passes.
    if (refLocal <= 0)
        return QStringLiteral("Debe de seleccionar un local");
    if (refImpresoraTickets < 0)
        return kSeleccionarImpresora;
    return {};
}
