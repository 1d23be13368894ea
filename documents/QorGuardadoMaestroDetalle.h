#pragma once
// TQorGuardadoMaestroDetalle: the save of one document, as a list of small
// steps run in a fixed order (see QorGMaestroDetalleGuardar.cpp). It works on
// the document's data and uses the document for what the record base does
// (header row, detail tables, transaction, change log) and for the steps of
// stock, origin lines and cash days. The document owns one and hands
// GuardarRegistro, the numbering and the checks to it.

#include <QString>

#include <memory>
#include <optional>

class TQorDatosMaestroDetalle;
class TQorGestorBloqueos;
class TQorGMaestroDetalle;

class TQorGuardadoMaestroDetalle {
public:
    TQorGuardadoMaestroDetalle(TQorGMaestroDetalle &documento, TQorDatosMaestroDetalle &datos);
    ~TQorGuardadoMaestroDetalle();

    bool Guardar();
    bool AsignarNumeroYCodigo();
    bool ComprobarFechaEnAnyo();
    bool GuardarRecibos();
    bool GuardarProvisiones();
    // Whether the header's amounts differ from the stored ones.
    bool ImportesCambiados() const;
    // Another document (a new one, one loaded): a pending save token no
    // longer belongs to what is on screen.
    void OlvidarTokenGuardado() { tokenGuardado_.clear(); }

private:
    TQorGMaestroDetalle &Doc;
    TQorDatosMaestroDetalle &D;

    // Steps of Guardar, in order.
    void TerminarLineaEnCurso();
    void AsignarAnyoYMes();
    bool ComprobarImpuestosMezclados();
    bool ComprobarBloqueoAlGuardar(int idEntrada);
    bool GuardarEnBaseDeDatos(int idEntrada);
    // The header; a number the database finds taken ends the save with a
    // plain sentence (numeroRepetido_): the next save takes the next number.
    bool GuardarCabecera(int idEntrada);
    bool NumeroYaGuardado();   // a stored header has this one's company, series, year and number
    bool numeroRepetido_ = false;
    void AnotarCambioDeFecha();
    bool GuardarLineas();
    bool GuardarDetallesDeCobro();
    void AnotarCambioDeImportes();
    void ConsolidarValoresGuardados();
    QString ReservarNumeracion();   // the database's lock on the series' numbers
    // The numbering lock row between stations: one per company, document
    // table, series and year (series only when numbers run across years),
    // so stations numbering other series never wait for it.
    std::unique_ptr<TQorGestorBloqueos> bloqueoNumeracion_;
    bool TomarBloqueoNumeracion();
    std::optional<bool> sinAnyos_;  // "facturacion_sin_anyos", read once in a save
    bool SinAnyos();
    QString reservaNumeracion_;     // held until the save's transaction ends
    // A new document's save token, written with its header. When the COMMIT's
    // reply is lost it says whether the document was stored; it is kept
    // until a save ends for sure, so a retry never stores it twice.
    QString tokenGuardado_;
    int IdPorTokenGuardado();       // -1 when no header has it; throws when it cannot be asked
    // After a COMMIT whose outcome is unknown: true when it was stored (the
    // document is then loaded as stored), false with the reason in Errores.
    bool ResolverConfirmacionIncierta();
    bool YaGuardadoConEsteToken();  // a retry finds its first attempt stored
};
