#pragma once
// TQorGuardadoMaestroDetalle: the save of one document, as a list of small
// steps run in a fixed order (see QorGuardadoMaestroDetalle.cpp). It works on
// the document's data, uses the record base for the header row, the detail
// tables, the transaction and the change log, and hands the steps of stock,
// origin lines and cash days back to the document (IQorPasosGuardado). The
// document owns one and hands GuardarRegistro, the numbering and the checks
// to it.

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class IQorPasosGuardado;
class TPSBaseRegistros;
class TQorBloqueoEdicion;
class TQorBloqueosOrigenes;
class TQorCalculoMaestroDetalle;
class TQorConceptosRecibos;
class TQorDatosMaestroDetalle;
struct TQorCambioStock;
struct TQorEstadoGuardado;

class TQorGuardadoMaestroDetalle {
public:
    TQorGuardadoMaestroDetalle(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos, IQorPasosGuardado &pasos,
                               TQorCalculoMaestroDetalle &calculo, TQorBloqueoEdicion &bloqueo,
                               TQorConceptosRecibos &conceptos, TQorEstadoGuardado &estado);
    ~TQorGuardadoMaestroDetalle();

    bool Guardar();
    // The last save failed while writing (the database, the program), not
    // on one of the checks before it nor because another station held what
    // it needed past the wait: those are refusals.
    bool FalloAlGuardar() const { return fallo_; }
    // Of the refusals, one because another station held what the save
    // needed past the wait: a document its lines came from open there, or
    // the busy sentence (the user waits and tries again).
    bool RechazoDeOtroPuesto() const { return !fallo_ && (origenOcupado_ || RechazoPorBaseOcupada()); }
    bool AsignarNumeroYCodigo();
    bool ComprobarFechaEnAnyo();
    bool GuardarRecibos();
    bool GuardarProvisiones();
    // The code from a format (see TQorGMaestroDetalle::ComponerCodigo).
    static QString ComponerCodigo(const QString &formato, const QString &prefijo, int numero, int anyo);

private:
    TPSBaseRegistros &Registro;
    TQorDatosMaestroDetalle &D;
    IQorPasosGuardado &Pasos;
    TQorCalculoMaestroDetalle &Calculo;
    TQorBloqueoEdicion &Bloqueo;
    TQorConceptosRecibos &Conceptos;
    TQorEstadoGuardado &Estado;
    bool fallo_ = false;
    bool origenOcupado_ = false;   // TomarOrigenes found one open on another station
    bool RechazoPorBaseOcupada() const;

    // The notices of a save whose lines left some stock unmoved: which lines
    // and why, asking for a warehouse only where the page can give one.
    static QStringList AvisosLineasSinAlmacen(const TQorEstadoGuardado &estado, bool almacenElegible);

    // One run of the save, from the document as it stands to the COMMIT;
    // false leaves the document as it was.
    bool GuardarUnaVez();
    // Steps of GuardarUnaVez, in order.
    void TerminarLineaEnCurso();
    void AsignarAnyoYMes();
    bool ComprobarImpuestosMezclados();
    bool ComprobarBloqueoAlGuardar(int idEntrada);
    // The edit locks of the documents the lines came from (before the
    // transaction); false, with who has one open in Errores, after the wait.
    bool TomarOrigenes(TQorBloqueosOrigenes &origenes, int idEntrada);
    bool GuardarEnBaseDeDatos(int idEntrada);
    // The header; a number the database finds taken ends the save with a
    // plain sentence (numeroRepetido_): the next save takes the next number.
    bool GuardarCabecera(int idEntrada);
    bool NumeroYaGuardado();   // a stored header has this one's company, series, year and number
    [[noreturn]] void NumeroRepetido();   // throws the plain sentence, numeroRepetido_ set
    bool numeroRepetido_ = false;
    void AnotarCambioDeFecha();
    // The lines; the stock changes they make are handed back, to be applied
    // at the end of the save.
    bool GuardarLineas(QVector<TQorCambioStock> &cambiosStock);
    bool GuardarDetallesDeCobro();
    void AnotarCambioDeImportes();
    void ConsolidarValoresGuardados();
    // Numbering, in two steps: what the code is made of (format and
    // prefix; false when the document takes no number: numbered by hand or
    // with a code typed), read before the header is written; then, at the
    // end of the save, the series held (the database's lock on its numbers:
    // one per company, document table, series and year, the year left out
    // when numbers run across years), its maximum read and the number and
    // code given to the document (TomarNumero) and to its stored header
    // (GuardarNumero, false when the code does not fit its column).
    struct Numeracion {
        QString Formato;
        QString Prefijo;
    };
    std::optional<Numeracion> numeracion_;
    bool PrepararNumeracion();
    void TomarNumero();
    bool GuardarNumero();
    // Once the header has its final code (a number just taken, the code
    // typed by hand, or none), the receipts whose concept is still a
    // proposal naming another code (or none) get that one: in the database
    // inside the save and, once the save is committed, in memory.
    QList<int> recibosNumerados_;   // their ids, named in memory once the save commits
    void NumerarConceptosDeRecibos();
    void NumerarConceptosEnMemoria();
    std::optional<bool> sinAnyos_;  // "facturacion_sin_anyos", read once in a save
    bool SinAnyos();
    QString reservaNumeracion_;     // held until the save's transaction ends
};
