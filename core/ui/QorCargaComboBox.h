#pragma once
// Fills a TQorComboBox from one of the program's lookup sources (warehouses,
// sizes, series, e-mail accounts, restaurant tables...), read by the headless
// TQorProveedorBusquedas. A screen creates one with the context (and itself
// as owner), sets the options and loads each of its combo boxes. Items carry
// the row's id, so screens select and read records by id.

#include "QorBusquedas.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class TQorComboBox;
class TQorParametros;
class TQorQuery;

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
    // Frees the query; the loader itself goes with its owner.
    void Liberar();

private:
    void AnadirPrimerosRegistros();
};
