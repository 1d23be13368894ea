/*
 * Runs one totals query at a time on a worker std::thread with a cloned connection, and hands its
 * result to the callback on the owner's thread through a queued call. A generation counter tags
 * each run, and Terminado drops any answer whose generation is no longer current; this is how
 * Detener and Esperar cancel answers already queued. A request that arrives while a thread is
 * joinable only overwrites the single pending slot, which Terminado or Esperar launch after
 * joining.
 */
#include "QorTotalesSegundoPlano.h"

#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QPointer>

TQorTotalesSegundoPlano::TQorTotalesSegundoPlano(TRespuesta respuesta, QObject *owner)
    : QObject(owner), respuesta_(std::move(respuesta))
{
}

TQorTotalesSegundoPlano::~TQorTotalesSegundoPlano() { Detener(); }

void TQorTotalesSegundoPlano::Pedir(TQorConnection *conexion, const QString &sql, const QVariantMap &valores)
{
    // A new request clears an earlier stop; otherwise Terminado would drop its answer.
    detenido_ = false;
    // joinable stays true until Terminado or Esperar joins the thread, even after its work ends,
    // so a request made in that gap also waits.
    if (hilo_.joinable()) {
        hayPendiente_ = true;
        conexionPendiente_ = conexion;
        sqlPendiente_ = sql;
        valoresPendientes_ = valores;
        return;
    }
    Lanzar(conexion, sql, valores);
}

void TQorTotalesSegundoPlano::Lanzar(TQorConnection *origen, const QString &sql, const QVariantMap &valores)
{
    // The QPointer lets the queued call find out whether this object was destroyed before the call
    // ran.
    QPointer<TQorTotalesSegundoPlano> yo(this);
    const int generacion = ++generacion_;
    hilo_ = std::thread([this, yo, origen, generacion, sql, valores] {
        TQorResultadoTotales resultado;
        try {
            // A connection of this thread's own, made from the list's settings.
            std::unique_ptr<TQorConnection> conexion(origen->Clonar());
            conexion->Open();
            TQorQuery consulta(conexion.get());
            if (consulta.EjecutaOpen(sql, valores)) {
                resultado.Nombres = consulta.NombresCampos();
                resultado.Filas = consulta.Filas();
            }
            consulta.Close();
            conexion->Close();
        } catch (...) {
            // Any exception, from cloning, opening or the query, ends up in Error with no names or
            // rows. A query that fails without throwing gives an empty result with no Error.
            resultado.Error = MensajeDeExcepcionActual(QStringLiteral("Error desconocido al calcular los totales"));
        }
        ultimoResultado_ = resultado;
        QMetaObject::invokeMethod(
            this,
            [this, yo, generacion, resultado] {
                if (yo)
                    Terminado(generacion, resultado);
            },
            Qt::QueuedConnection);
    });
}

void TQorTotalesSegundoPlano::Terminado(int generacion, const TQorResultadoTotales &resultado)
{
    if (generacion != generacion_)
        return;   // a statement given up by Detener
    if (hilo_.joinable())
        hilo_.join();
    if (detenido_)
        return;
    if (hayPendiente_) {
        hayPendiente_ = false;
        Lanzar(conexionPendiente_, sqlPendiente_, valoresPendientes_);
        return;
    }
    if (respuesta_)
        respuesta_(resultado);
}

bool TQorTotalesSegundoPlano::Esperar()
{
    if (!hilo_.joinable())
        return false;
    hilo_.join();
    // The statement just ended is out of date when another waits: that one runs.
    while (hayPendiente_) {
        hayPendiente_ = false;
        Lanzar(conexionPendiente_, sqlPendiente_, valoresPendientes_);
        hilo_.join();
    }
    // Raising the generation makes the queued Terminado calls of these runs return at their
    // generation check.
    ++generacion_;   // its answer, already on its way, is the one given here
    const TQorResultadoTotales resultado = ultimoResultado_;
    if (respuesta_)
        respuesta_(resultado);
    return true;
}

void TQorTotalesSegundoPlano::Detener()
{
    detenido_ = true;
    hayPendiente_ = false;
    // Raising the generation makes an answer that is already queued be ignored when it arrives.
    ++generacion_;
    if (hilo_.joinable())
        hilo_.join();
}
