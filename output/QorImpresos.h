#pragma once
// TQorImpresos: the one printing engine. A screen (or a web-service call)
// creates one, sets what is printed, attaches the document, the list's rows
// or the label job (or gives record ids), runs one action and frees it:
//
//   TQorImpresos impresos(nullptr, parametros);
//   impresos.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
//   impresos.AsociarObjeto(documento);
//   if (!impresos.Ejecutar(TQorAccionImpreso::wvAI_MostrarMenu)) { show Mensajes / Errores }
//
// The engine loads the print type's template (our report layout, see
// docs/formato_informes.md) from the listings folder, lets the type's data
// step fill the report tables of its data module and set named objects, lays
// the report out and previews, prints (PDF handed to the CUPS queue
// SImpresora), or exports it (PDF, JPG, RTF, TXT).
//
// The data steps (document, list, labels), the RAW ticket, the print-options
// menu, the e-mail composer, the multi-document job and the preview window are
// services that their own layers register in ServiciosImpresos() at start-up
// (the menu: output/ui; the composer and the multi-document job: mail and
// mail/ui); without one, the action that needs it fails with a Spanish
// message saying that it is not available.

#include "QorDMImpresos.h"
#include "QorDatosImpreso.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class TQorParametros;
class TQorQuery;
class TQorMemTable;
class TQorGMaestroDetalle;

enum class TQorTipoImpreso : int {
    wvTI_Unk = 0,
    wvTI_Base = 1,
    wvTI_FacturaVenta = 2,
    wvTI_AlbaranVenta = 3,
    wvTI_Presupuesto = 4,
    wvTI_Movimiento_Almacenes = 5,
    wvTI_Pagos_FacturaVenta = 6,
    wvTI_Pagos_AlbaranVenta = 7,
    wvTI_Caja_Diaria = 8,
    wvTI_Etiquetas = 9,
    wvTI_Comanda = 10,
};

enum class TQorAccionImpreso : int {
    wvAI_MostrarMenu = 0,
    wvAI_Previsualizar = 1,
    wvAI_Imprimir = 2,
    wvAI_Guardar = 3,
    wvAI_EMail = 4,
    wvAI_Imprimir_Ticket = 5,
};

enum class TQorFormatoFicheroImpreso : int {
    wvFFI_PDF = 0,
    wvFFI_XLS = 1,
    wvFFI_JPG = 2,
    wvFFI_RFT = 3,   // rich text
    wvFFI_TXT = 4,
};

enum class TQorDestinosEnvioImpreso : int { wvDEI_Cliente = 0 };

struct IdRegistros {
    int ID = 0;   // -1 stands for the attached object
};
using TListaIdRegistros = QVector<IdRegistros>;

struct TFicheroGenerado {
    QString RutaFichero;
};
using TListaFicheroSGenerados = QVector<TFicheroGenerado>;

struct TDatosDireccionEnvio {
    QString Descripcion, Cuenta;
};

// The body editor of an e-mail: merges "name=value" lines into the merge
// fields of those names in the body. Called on the main thread.
class IQorEditorCuerpoEMail {
public:
    virtual ~IQorEditorCuerpoEMail() = default;
    virtual void CombinarCampos(const QStringList &nombreIgualValor) = 0;
};

// The subject of an e-mail record, for its placeholders.
class IQorAsuntoEMail {
public:
    virtual ~IQorAsuntoEMail() = default;
    virtual QString AsuntoEMail() const = 0;
    virtual void AsignarAsuntoEMail(const QString &asunto) = 0;
};

struct TDatosEMail {
    int Ref_Empresa = 0, Ref_Cliente = 0, Ref_Proveedor = 0;
    IQorEditorCuerpoEMail *rvEditor = nullptr;   // not owned
    int ref_cuenta_envio = 0;
    TQorDestinosEnvioImpreso EnviarA = TQorDestinosEnvioImpreso::wvDEI_Cliente;
    QString Asunto, RutaPlantilla, Numero_Documento;
    QDateTime Fecha_Documento;
};

class TQorImpresos;

// Services of the later layers. Each is set once at start-up by the layer
// that builds it; an unset one makes the actions that need it fail.
struct TQorServiciosImpresos {
    // Data steps: fill the report tables and the template's named objects,
    // set SNombreFichero; the document step gets the id to print (-1: the
    // attached object).
    std::function<bool(TQorImpresos &, int idRegistro)> PrepararDocumento;
    std::function<bool(TQorImpresos &)> PrepararListado;
    std::function<bool(TQorImpresos &)> PrepararEtiquetas;
    // The RAW ticket of the print type; its result.
    std::function<bool(TQorImpresos &)> ImprimirTicket;
    // The print-options menu: sets TAccion and the chosen action's fields;
    // false when it was left with Cancel.
    std::function<bool(TQorImpresos &)> MostrarMenu;
    // The e-mail composer for printed documents: true when closed with OK.
    std::function<bool(TQorImpresos &)> ComponerEMail;
    // The multi-document job; its result.
    std::function<bool(TQorImpresos &)> EjecutarMultimpreso;
    // Shows the prepared report in a preview window.
    std::function<void(const TQorInformePreparado &, const QString &titulo)> Previsualizar;
};
TQorServiciosImpresos &ServiciosImpresos();

class TQorImpresos : public QObject {
    Q_OBJECT
public:
    TQorImpresos(QObject *owner, TQorParametros *parametro);
    ~TQorImpresos() override;

    // --- fields, set by the caller before Ejecutar -----------------------------
    QObject *GEtiquetas = nullptr;               // label job being printed (not owned)
    TQorGMaestroDetalle *MaestroDetalle = nullptr;   // document being printed (not owned)
    bool BMultimpreso = false;
    bool BCancelado = false;
    bool BAgruparEnUnCorreo = false;
    QObject *MultiImpresos = nullptr;            // progress form of a multi-document job
    int INumeroCopias = 1;
    QObject *EMail = nullptr;                    // e-mail record of the multi-document job
    QString SNombreFichero;
    QString SRutaDestinoFicheros;
    QString SImpresora;
    std::unique_ptr<TQorQuery> QueryConsultas;   // on the context's main connection
    TQorParametros *Parametro = nullptr;
    QPointer<QObject> TObjetoImpreso;            // attached object (not owned)
    QObject *BarraDeProgreso = nullptr;
    TQorTipoImpreso TTipoImpreso = TQorTipoImpreso::wvTI_Unk;
    TQorAccionImpreso TAccion = TQorAccionImpreso::wvAI_MostrarMenu;
    TQorFormatoFicheroImpreso TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_PDF;
    TDMImpresos *DMImpresos = nullptr;           // owned
    int Ref_Impresora_Tickets = -1;
    QStringList Mensajes, Errores;
    TQorDatosImpreso *DatosImpreso = nullptr;    // owned
    TQorDatosImpresoComanda DatosComanda;
    TListaIdRegistros ListaIdRegistros;
    TListaFicheroSGenerados ListaFicherosGenerados;
    TDatosEMail DatosEMail;

    // --- operations --------------------------------------------------------------
    void AsociarObjeto(QObject *objeto);
    void AddIdRegistro(int idRegistro);
    // The ids of the marked rows (campoSeleccion = 1) of a list's table, or the
    // current row's when none is marked (a list print gives false instead).
    // The table's filter, position and controls are left as they were.
    bool CargarListaIdRegistros(TQorMemTable *tabla, const QString &campoId, const QString &campoSeleccion);
    void VaciarListaIdRegistros() { ListaIdRegistros.clear(); }
    void VaciarListaFicherosGenerados() { ListaFicherosGenerados.clear(); }
    bool Ejecutar(TQorAccionImpreso accion);
    // Fills the placeholders of an e-mail's subject and body from the current
    // document (nullptr: the engine's own EMail; nothing when both are null).
    void CargarDatosDinamicosEmail(QObject *email);
    // The merge values of the current document ("name=value" lines of the
    // six merge names), read on the engine's connection; any thread.
    QStringList CamposCombinacionEmail();
    // One document of a multi-document job: prepares the document with that
    // id and outputs it as TAccion says (ticket, print, or export into
    // ListaFicherosGenerados). Used by the job's worker on its own engine.
    bool SalidaDocumento(int idRegistro);
    // Releases what the engine holds outside itself (its query, its texts,
    // the objects it was given); the engine goes with its owner.
    void Liberar();

    // --- steps the data services use -----------------------------------------------
    // Loads the print type's template into DMImpresos->frxImpreso (the
    // company's copy for invoices, delivery notes and quotes).
    bool CargarFicheroImpreso();
    // The output file name for the action and format (empty unless saving
    // or e-mailing): the type's prefix (a list's title), the document's code
    // for documents, the extension, cleaned by LimpiarNombreFichero.
    QString GenerarNombreFichero(const QString &codigoDocumento = QString()) const;
    // The output step: lays the loaded template out and previews, prints or
    // exports it as TAccion says.
    bool EjecutarSalida();

    // --- fixed data ------------------------------------------------------------------
    static QString NombreFicheroPlantilla(TQorTipoImpreso tipo);
    static bool PlantillaPorEmpresa(TQorTipoImpreso tipo);
    static QString ExtensionFormato(TQorFormatoFicheroImpreso formato);
    static QString PrefijoNombreFichero(TQorTipoImpreso tipo);
    // Every blank and every one of / \ < > : * ? | becomes "_".
    static QString LimpiarNombreFichero(const QString &nombre);
    // The common template's path and the company's copy's path.
    QString RutaPlantillaComun() const;
    QString RutaPlantillaEmpresa(int refEmpresa) const;

private:
    int RefEmpresaImpreso() const;
    bool PrepararDatos(int idDocumento);
    bool Exportar();
    bool ImprimirEnImpresora();
    QString CarpetaListados() const;
    QString TituloImpreso() const;
};
