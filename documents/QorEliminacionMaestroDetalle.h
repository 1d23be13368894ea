#pragma once
// TQorEliminacionMaestroDetalle: deleting a stored document of one kind, the
// twin of its save. Under the document's lock row (refused while another
// station holds it), what decides the deletion is read again; the documents
// its lines came from are held as a save holds them (TQorBloqueosOrigenes:
// waited for while a station has one open, up to ten seconds); then in one
// transaction, locking in the one order every writer keeps
// (QorOrdenBloqueos.h), the origin lines of its converted lines are freed,
// its receipts, instalments, lines and header go, the stock its lines moved
// goes back, the change log gets its row and the cash rows of its days
// follow.

#include "QorDatosActEstadoExportacionLineas.h"
#include "QorTipoMaestroDetalle.h"

#include <QDate>
#include <QString>

class TQorConnection;
class TQorParametros;

// What deleting a document needs from the receipts and conversion services:
// the document engine's own unless another is registered in their place.
class IQorServiciosEliminacionDocumento {
public:
    virtual ~IQorServiciosEliminacionDocumento() = default;
    // Frees the origin lines of removed converted lines and saves their documents.
    virtual void ActualizarLineasOrigen(TQorParametros *paramForm, const TQorListaDatosActEstadoExportacionLineas &lineas) = 0;
    // Recomputes the company's daily cash row of that date.
    virtual void RecalcularCajaDiaria(TQorParametros *paramForm, int idEmpresa, const QDate &fecha) = 0;
};
void AsignarServiciosEliminacionDocumento(IQorServiciosEliminacionDocumento *servicios);
// The registered services, or the document engine's own when none is.
IQorServiciosEliminacionDocumento &ServiciosEliminacionDocumento();
// The document engine's own: TQorGMaestroDetalle::ActualizarLineasOrigen and
// TQorGMaestroDetalle::RecalcularCajaDiaria.
IQorServiciosEliminacionDocumento &ServiciosEliminacionDelMotor();

class TQorEliminacionMaestroDetalle {
public:
    // Borrowed: the connection the deletion runs on and the context whose
    // user signs the change log and holds the lock rows.
    TQorEliminacionMaestroDetalle(TQorConnection *conexion, TQorParametros *paramForm, TQorTipoMaestroDetalle tipo);

    // Deletes document `id` of company `empresa`: empty when it is gone (also
    // when another station deleted it first), else why it stays (converted,
    // collected, held by another station, an origin another station keeps
    // open, or a stock it would give back past its column). Run again when the database undid it for crossing locks
    // (EjecutarConReintentos). Throws EQorExcepcion when the database fails;
    // nothing is left half deleted. When the reply to its COMMIT is lost it
    // looks whether the document is still there: gone is deleted (and a
    // deletion tried again finds it gone and does nothing more).
    QString Eliminar(int id, int empresa);

private:
    QString EliminarBloqueado(int id);
    // After a COMMIT whose reply was lost: empty when the document is gone
    // (the deletion was stored), else throws saying it was not, or that it
    // cannot be told yet.
    QString ResolverConfirmacionIncierta(int id, const QString &codigo);

    TQorConnection *Conexion;
    TQorParametros *ParamForm;
    TQorTipoMaestroDetalle Tipo;
    QString STabla, STablaLineas, STablaRecibos, STablaProvisiones;
};
