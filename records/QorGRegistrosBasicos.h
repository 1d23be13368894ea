#pragma once
// The one manager of the catalogue tables (series, article states,
// categories, warehouses, sizes, colours, tills, payment methods,
// periodicities, expense types, e-mail accounts, system folders, rooms,
// restaurant tables, ticket printers, label formats, tariffs, kitchen-order
// printers). It holds every row of one table in Registros, shows the current
// row in the controls of a settings dialog and stores each insertion,
// change, deletion or mark at once, so the database and Registros agree
// after every call.
//
// Errors go to Errores, refusals of a deletion to Mensajes. A description
// already used by another row is refused with kTextoDescripcionRepetida (a
// restaurant table only by another table of its venue).

#include "QorBaseRegistros.h"
#include "QorCifrado.h"
#include "QorModeloMemTable.h"

#include <QSet>

class TQorMemTable;

enum class TQorTipoRegistroBasico : int {
    wvRBSeries,
    wvRBArticulosEstados,
    wvRBArticulosCategorias,
    wvRB_Almacenes,
    wvRB_Tallas,
    wvRB_Colores,
    wvRB_TPV_Cajas,
    wvRB_Formas_Pago,
    wvRB_Periodicidades,
    wvRB_Tipo_Gastos,
    wvRB_Cuentas_Correo,
    wvRB_Rutas_Sistema,
    wvRB_Locales,
    wvRB_Mesas_Locales,
    wvRB_Impresoras_Tickets,
    wvRB_Fornato_Etiquetas,
    wvRB_Tarifas,
    wvRB_Impresoras_Comandas,
};

inline const QString kTextoDescripcionRepetida = QStringLiteral("Ya existe un registro con la descripción indicada");

// The grid's model of Registros: passwords are never shown, only a mask.
class TQorModeloRegistrosBasicos : public TQorModeloMemTable {
    Q_OBJECT
public:
    TQorModeloRegistrosBasicos(TQorMemTable *tabla, QObject *parent = nullptr);
    static const QString kMascara;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QSet<int> columnasOcultas_;
};

class TQorGRegistrosBasicos : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGRegistrosBasicos(QObject *AOwner, TQorParametros *GParamForm, TQorTipoRegistroBasico GTipoRegistro,
                          IQorEnlaceControles *GFrame = nullptr);
    ~TQorGRegistrosBasicos() override;

    const TQorTipoRegistroBasico TipoRegistro;
    TQorModeloRegistrosBasicos *dsRegistros = nullptr; // for the dialog's grid; a child of the manager
    TQorMemTable *Registros = nullptr;                 // every row, filter " calc_accion <> 'E' "; a child of the manager
    TLista2 CamposRegistros;                           // the columns of Registros

    // The table of a kind (empty for a value outside the enumeration).
    static QString TablaDeTipo(TQorTipoRegistroBasico tipo);

    // Loads every row of the table into Registros (raises on a database error).
    void CargarRegistros();
    // A new row from the dialog's controls, stored at once, unless another
    // row has the (trimmed, non-empty) description.
    void InsertarRegistro(const QString &GDescripcion);
    // The dialog's controls into the current row, stored at once, unless
    // another row has the description.
    void ModificarRegistro(const QString &GDescripcion);
    // Deletes the row with that id (above 0) or the current row, after the
    // kind's reference checks. False: refused (text in Mensajes) or not
    // stored (text in Errores).
    bool EliminarRegistro(int GidRegistro);
    // The record base's deletion: the current row, with the same checks.
    bool EliminarRegistro() override;
    // The current row into the dialog's controls.
    void MostrarRegistroEnFrame();
    // Sets an integer column to 1 on one row (and to 0 on the others when
    // asked), then stores.
    void MarcarRegistro(int GidRegistro, const QString &GCampoAMarcar, bool GDesmarcarLosDemas);
    // The current row becomes the only one with predeterminada 1.
    void MarcarRegistroComoPredeterminado();
    // One column of the current row, stored at once.
    void ActualizarCampoRegistro(const QString &GCampo, const QString &GValor);
    void ActualizarCampoRegistro(const QString &GCampo, int GValor);
    // Every operation has already stored its change.
    bool GuardarRegistros() { return true; }

protected:
    // Its rows read again as stored (a change found stored after a lost reply).
    void RecargarGuardado(int id) override
    {
        ConsultarRegistros();
        IId.IValor = id;
    }

private:
    quint16 ClaveCifrado_ = kClaveCifradoPasswords; // the context's setting, read once
    void AsignarTablaPorTipo();
    void DefinirTablaRegistros();
    void ConsultarRegistros();
    void ReconstruirRutasSistemaSinId();
    void RegistrosBeforePost(TQorMemTable &tabla);
    // Another row (not `id`) has the description; restaurant tables are
    // compared within the venue the controls (or the row) give.
    bool ExisteDescripcion(int id, const QString &descripcion);
    int LocalDeLaMesa(int id);
    // The dialog's controls into the row (-1: a new one); a refused value goes
    // to Errores and gives false.
    bool DatosDeFrameEnFila(int id);
    // Stores the pending rows; when that fails, Registros is read again so
    // that it shows what the database holds. A save refused because another
    // station changed a row meanwhile goes to Errores with `rechazoEnErrores`
    // (how the dialog tells a refused save), else it stays in Mensajes. With
    // `columnaUnica`, only the row `idUnico` may hold 1 in it: every other
    // row of the table gets 0 in the same transaction, whoever marked it.
    bool GuardarCambios(bool rechazoEnErrores = true, const QString &columnaUnica = {}, int idUnico = 0);
    void ActualizarCampo(const QString &campo, const QVariant &valor);
    QString DescripcionDe(int id, const QString &tabla);
};
