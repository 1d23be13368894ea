#pragma once
// Fills a TQorComboBox from one of the program's lookup sources (warehouses,
// sizes, series, e-mail accounts, restaurant tables...). A screen creates one
// with the context, sets the options, loads each of its combo boxes and calls
// Liberar. Items carry the row's id, so screens select and read records by id.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class TQorComboBox;
class TQorParametros;
class TQorQuery;

// The load sources. The names (both prefixes, and "Parametizables") are
// the ones the screens use; the ordinals are part of the contract.
enum TQorTipoCargaCombo : int {
    wvCCB_Usuarios = 0,
    wvCCB_EmpresasUsuario,
    wvCCB_Series,
    wvCBB_ArticuloEstados,
    wvCBB_Proveedores,
    wvCCB_Almacenes,
    wvCCB_Tallas,
    wvCCB_Colores,
    wvCCB_TPV_Cajas,
    wvCCB_Tipo_Pagos,
    wvCCB_Periodicidades,
    wvCCB_Tipo_Gastos,
    wvCBB_Cuentas_Correo,
    wvCBB_Textos_Parametizables_EMail,
    wvCBB_Tipo_Plantillas_EMail,
    wvCBB_Plantillas_EMail,
    wvCBB_Locales,
    wvCBB_Mesas_Locales,
    wvCBB_Impresoras_Tickets,
    wvCBB_Formato_Impreso_Etiquetas,
    wvCCB_Tarifas,
    wvCBB_Impresoras_Comandas,
};

class TQorCargaComboBox : public QObject {
    Q_OBJECT
public:
    TQorCargaComboBox(QObject *AOwner, TQorParametros *GParamForm);
    ~TQorCargaComboBox() override;

    QString Cadena;                          // SQL text of the last load
    std::unique_ptr<TQorQuery> QueryConsultas; // on the context's main connection
    TQorComboBox *ComboBox = nullptr;        // the control being filled; borrowed
    TQorParametros *Parametro = nullptr;     // borrowed
    TQorTipoCargaCombo TTipoCarga = wvCCB_Usuarios;
    bool BRegistroSinAsignar = false;        // first entries "SIN ASIGNAR" (-1) ...
    bool BRegistroAsignado = false;          // ... "ASIGNADO" (0) ...
    bool BPrimerRegistro = false;            // ... and STextoPrimero (IidPrimero)
    bool BFiltraPrimero = false;
    bool BNoMostrarRegistrosInactivos = true; // kept for the screens; no source reads it
    int IidPrimero = -1;
    int IIdRegistroInactivoACargar = 0;      // kept for the screens; no source reads it
    QString STextoPrimero;
    // Program text put into the e-mail-account source's WHERE, beginning with
    // " AND" (" AND soporte = 1"). Never user input: it is pasted as SQL.
    QString SFiltrosExternos;
    bool VaciarCombo = true;                 // empty the combo box before loading

    // Fills the combo box: first entries, then the source's rows, then
    // PosicionaEnRegistro(GidActual) unless it is -1000. A failing statement
    // raises; the entries added so far stay.
    void CargarComboBox(TQorTipoCargaCombo GTipoCarga, TQorComboBox *GComboBox, int GidActual);
    // Frees the query and the loader.
    void Liberar();

private:
    void AnadirPrimerosRegistros();
    void CargarRegistros();
    // Opens `sql` and adds an item per row (id "id", caption `campoTexto`).
    void AnadirFilas(const QString &sql, const QString &campoTexto, const QVariantMap &valores = {});
    bool Abrir(const QString &sql, const QVariantMap &valores = {});
    void CargarSeries();
    void CargarPeriodicidades();
    void CargarCuentasCorreo();
    void CargarMesasLocales();
    void CargarPlantillasEMails();
};
