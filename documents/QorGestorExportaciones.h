#pragma once
// The conversion job: one new document of the destination kind for every
// origin document of a selection, carrying the origin lines that are to be
// invoiced and not converted yet.
//
// The job runs on a thread of its own with a connection of its own (a clone
// of the context's); the screen that starts it only hears from it through
// signals (progress, refused documents, the end). Each new document is saved
// in its own transaction together with the marks of its origin lines, so a
// cancel or an error keeps every document finished before it, whole.
//
// An origin is converted once: the document's save marks each origin line
// only while it is still free (destino = -1), under the origin document's
// lock, and a line taken meanwhile by another station undoes the new
// document, which is then reported with the others that produced nothing.

#include "QorDatosExportacion.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;
class TQorParametros;
class TQorGMaestroDetalle;

class TQorGestorExportaciones : public QObject {
    Q_OBJECT
public:
    TQorGestorExportaciones(QObject *owner, TQorParametros *GParametro);
    // Waits for a running job to finish its current document.
    ~TQorGestorExportaciones() override;

    TQorParametros *Parametro = nullptr;                         // borrowed
    TQorDatosRegistrosAExportar *DatosRegistrosAExportar = nullptr;  // borrowed; read by the job only
    std::atomic<bool> BProcesando{false};
    std::atomic<bool> ProcesoCancelado{false};
    bool AgruparPorCliente = false;
    bool UnaLineaPorRegistroDeOrigen = false;
    bool IncluirLineaConDescripcionDeOrigen = false;
    int Ref_Serie = 0;
    int Tipo_Fecha = 0;          // 0: the origin's date; 1: FechaRegistroDestino
    QDate FechaRegistroDestino;

    // Filled by the job; read them once it has ended (Esperar or the
    // ProcesoTerminado signal).
    QString SErrores;            // the error that stopped the job
    QStringList ErroresDocumentos;   // origin documents that produced nothing, and why
    int DocumentosGenerados = 0;
    QStringList CodigosGenerados;    // the codes of the documents made, in order

    // Starts the job and returns at once; false (with SErrores) when it
    // cannot start: a job running, no selection, no destination kind.
    bool IniciarProcesoExportacion(TQorDatosRegistrosAExportar *GDatosRegistrosAExportar);
    void Cancelar() { ProcesoCancelado = true; }
    // Blocks until the job has ended.
    void Esperar();
    void Liberar() { Esperar(); }

    static QString DescripcionLineaInformacion(const QString &descTipo, const QString &codigo, const QDate &fecha);

signals:
    void ProgresoIniciado(int maximo);
    // Before each origin document: "Procesando n de m".
    void ProgresoTexto(const QString &texto, int procesados);
    // After each origin document.
    void ProgresoAvance(int posicion);
    void DocumentoNoGenerado(const QString &motivo);
    // The end: after the last document, after a cancel, or after an error
    // (correcto false, SErrores says why).
    void ProcesoTerminado(bool correcto);

private:
    void Procesar();
    bool ProcesarRegistro(TQorParametros &contexto, TQorGMaestroDetalle &destino, TQorDatosExportacion &datos);
    std::unique_ptr<QThread> hilo_;
    TQorTipoMaestroDetalle tipoDestino_ = TQorTipoMaestroDetalle::wvMDUnkn;
};
