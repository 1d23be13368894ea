#pragma once
// The checks and fixed lists of the point-of-sale catalogue dialogs (article
// categories, tills, restaurant tables, ticket printers, kitchen-order
// printers), kept apart from the widgets so they are tested on their own.
// Each check gives the message of the first rule that fails, in the dialog's
// order, or an empty text when the values pass. "Blank" means empty after
// trimming.

#include <QList>
#include <QPair>
#include <QString>

using TQorListaFija = QList<QPair<QString, int>>;

// Ticket type of a till: the kind of document it issues.
const TQorListaFija &TiposTicketTPV();   // "FACTURA" 5, "ALBARÁN" 3
// Paper widths of a ticket printer, in millimetres.
const TQorListaFija &AnchosPapelTicket(); // "58 mm" 58, "80 mm" 80

// Article category: insert and apply alike.
QString ComprobarCategoria(const QString &descripcion);

struct TQorDatosCajaTPV {
    QString Descripcion;
    int RefEmpresa = -1;
    int TipoTicket = -1;
    int RefLocal = -1;
    int RefCliente = -1;
};
// Till. Insert: description, company, ticket type, venue, customer. Apply:
// description, company, venue, customer, ticket type (a change is held to the
// same company rule as a new till: a till without company cannot issue tickets).
QString ComprobarCajaTPV(const TQorDatosCajaTPV &datos, bool insertar);

// Restaurant table: venue, then description (insert and apply alike).
QString ComprobarMesaLocal(int refLocal, const QString &descripcion);

// Ticket printer: description, then a chosen printer (id 0 or above).
QString ComprobarImpresoraTickets(const QString &descripcion, int idImpresora, bool insertar);

// Kitchen-order printer: description, venue (above 0), ticket printer (0 or above).
QString ComprobarImpresoraComandas(const QString &descripcion, int refLocal, int refImpresoraTickets, bool insertar);
