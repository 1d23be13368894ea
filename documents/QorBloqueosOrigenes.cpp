/*
 * Collects the origin documents a document's lines point to and holds their edit locks for one
 * save or deletion. DocumentosOrigenDeLineas turns the lines into a list without duplicates. Tomar
 * reads each origin's company and code, sorts the origins by lock rank and id, and takes a lock
 * row for each non-recurring one within the run's remaining wait; BloquearCabeceras then locks the
 * header rows inside the transaction. Each object sits in a thread-local list from construction to
 * destruction, and TomadoPorEsteGuardado searches that list so that a nested load on the same
 * thread reuses the held lock instead of taking a second one.
 */
#include "QorBloqueosOrigenes.h"

#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorGestorBloqueos.h"
#include "QorMemTable.h"
#include "QorOrdenBloqueos.h"
#include "QorPlazoEspera.h"
#include "QorQuery.h"

#include <algorithm>
#include <tuple>

namespace {

// An edit lock lasts while its holder lives (TQorBloqueoEdicion): a hundred
// years, in days.
constexpr double kSinCaducidadDias = 36500;

// Recurring kinds get no edit lock in Tomar, and DocumentosOrigenDeLineas lists them only when
// asked.
bool EsPeriodico(TQorTipoMaestroDetalle tipo)
{
    return tipo == TQorTipoMaestroDetalle::wvMDFacturaPeriodica || tipo == TQorTipoMaestroDetalle::wvMDGastoPeriodico;
}

// The runs of this thread holding origins now (a save inside a save's
// transaction, the origin's own, holds none of its own).
thread_local std::vector<const TQorBloqueosOrigenes *> tVigentes;

} // namespace

QVector<TQorDocumentoOrigen> DocumentosOrigenDeLineas(TQorMemTable &lineas, bool conPeriodicos)
{
    QVector<TQorDocumentoOrigen> origenes;
    if (!lineas.Active())
        return origenes;
    TQorControlesDesactivados recorrido(&lineas, TQorControlesDesactivados::ConservarFila | TQorControlesDesactivados::SinFiltro);
    for (lineas.First(); !lineas.Eof(); lineas.Next()) {
        const QString accion = lineas.FieldByName(QStringLiteral("calc_accion")).AsString();
        const int codigo = lineas.FieldByName(QStringLiteral("origen")).AsInteger();
        const int id = lineas.FieldByName(QStringLiteral("ref_cabecera_origen")).AsInteger();
        if (codigo <= 0 || id <= 0 || (accion != QLatin1String("I") && accion != QLatin1String("E")))
            continue;
        const TQorTipoMaestroDetalle tipo = TipoOrigenDeCodigoGuardado(codigo);
        // A code whose kind has no table is skipped, and so is a recurring kind unless
        // conPeriodicos is set.
        if (TablaTipoMaestroDetalle(tipo).isEmpty() || (EsPeriodico(tipo) && !conPeriodicos))
            continue;
        // A linear check on kind and id keeps first-seen order: two lines from the same delivery
        // note give one entry.
        const bool repetido = std::any_of(origenes.cbegin(), origenes.cend(),
                                          [&](const TQorDocumentoOrigen &o) { return o.Tipo == tipo && o.Id == id; });
        if (!repetido)
            origenes.append({tipo, id});
    }
    return origenes;
}

TQorBloqueosOrigenes::TQorBloqueosOrigenes(TQorParametros *paramForm, TQorConnection *conexion)
    : paramForm_(paramForm), conexion_(conexion)
{
    // Added here and removed in the destructor, so the list holds exactly the live objects of this
    // thread. Copying is deleted, so no second object can carry the same registration.
    tVigentes.push_back(this);
}

TQorBloqueosOrigenes::~TQorBloqueosOrigenes()
{
    // The locks are dropped before the object leaves the thread's list.
    Soltar();
    tVigentes.erase(std::remove(tVigentes.begin(), tVigentes.end(), this), tVigentes.end());
}

void TQorBloqueosOrigenes::Soltar()
{
    // Each manager deletes its own row as it goes (never throws).
    origenes_.clear();
}

bool TQorBloqueosOrigenes::Tomar(const QVector<TQorDocumentoOrigen> &pedidos)
{
    // Starts clean: earlier locks and the previous refusal's code and user are cleared, so a
    // second call replaces the first.
    Soltar();
    codigoOcupado_.clear();
    usuarioOcupado_.clear();
    TQorQuery q(conexion_);
    for (const TQorDocumentoOrigen &pedido : pedidos) {
        Origen o;
        o.Tabla = TablaTipoMaestroDetalle(pedido.Tipo);
        if (o.Tabla.isEmpty() || pedido.Id <= 0)
            continue;   // a kind kept nowhere
        o.Rango = RangoBloqueoDeTabla(o.Tabla).Rango;
        o.Id = pedido.Id;
        // An origin whose header row cannot be read is left out of the run entirely: it gets no
        // edit lock and no header lock.
        if (!q.EjecutaOpen(QStringLiteral("SELECT ref_empresa, codigo FROM ") + o.Tabla + QStringLiteral(" WHERE id = :id"),
                           {{QStringLiteral("id"), o.Id}}))
            continue;   // no longer there: nothing to update
        o.Empresa = q.FieldByName(QStringLiteral("ref_empresa")).AsInteger();
        o.Codigo = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
        if (!EsPeriodico(pedido.Tipo)) {   // saved again: its edit lock
            o.Bloqueo = std::make_unique<TQorGestorBloqueos>(nullptr, paramForm_, o.Tabla);
            o.Bloqueo->ReasignarConexion(conexion_);
            o.Bloqueo->IRef_Empresa = o.Empresa;
            o.Bloqueo->DTiempoMaximoBloqueo = kSinCaducidadDias;
        }
        origenes_.push_back(std::move(o));
    }
    q.Close();
    // Sorting by rank and then id makes every run take its locks in the same order, so two runs
    // that need the same origins queue one behind the other.
    std::sort(origenes_.begin(), origenes_.end(),
              [](const Origen &a, const Origen &b) { return std::tie(a.Rango, a.Id) < std::tie(b.Rango, b.Id); });

    // One wait for all of them, and for what the run waits on after them:
    // the deadline of the save or deletion (QorPlazoEspera.h).
    const TQorPlazoEspera plazo(conexion_);
    for (Origen &o : origenes_) {
        if (!o.Bloqueo)
            continue;
        // Each lock gets only what remains of the shared deadline, so the waits for several
        // origins add up to at most the run's total.
        o.Bloqueo->EsperaMaximaMs = TQorPlazoEspera::RestanteMs();
        if (o.Bloqueo->GenerarBloqueo(o.Id, false))
            continue;
        const QString usuario = o.Bloqueo->SUsuarioBloqueo;
        const QString motivo = o.Bloqueo->SMensaje;
        const QString codigo = o.Codigo;
        // On any refusal, every lock taken so far is dropped before returning or throwing, so the
        // caller holds either all of the locks or none.
        Soltar();
        if (usuario.isEmpty())   // the check itself failed (the connection): a fault, not a holder
            throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo del documento de origen %1: %2")
                                    .arg(codigo, motivo));
        codigoOcupado_ = codigo;
        usuarioOcupado_ = usuario;
        return false;
    }
    return true;
}

void TQorBloqueosOrigenes::BloquearCabeceras()
{
    TQorQuery q(conexion_);
    // Locks every kept origin's header row in the sorted order, recurring origins included even
    // though they have no edit lock.
    for (const Origen &o : origenes_)
        q.EjecutaOpenBloqueando(QStringLiteral("SELECT id FROM ") + o.Tabla + QStringLiteral(" WHERE id = :id"),
                                {{QStringLiteral("id"), o.Id}});
}

bool TQorBloqueosOrigenes::TomadoPorEsteGuardado(const QString &tabla, int empresa, int id)
{
    // Searches every live run of this thread. Only an origin whose manager actually holds a row
    // (IdRegistroCola > 0) counts, matched by table, company and id.
    for (const TQorBloqueosOrigenes *vigente : tVigentes)
        for (const Origen &o : vigente->origenes_)
            if (o.Bloqueo && o.Bloqueo->IdRegistroCola > 0 && o.Id == id && o.Empresa == empresa && o.Tabla == tabla)
                return true;
    return false;
}
