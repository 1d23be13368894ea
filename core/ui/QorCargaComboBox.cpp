/*
 * Fills one combo box per call, in a fixed order: the optional fixed first entries, then the rows
 * that TQorProveedorBusquedas returns for the load kind, then the selection. The query is built on
 * the context's connection when the loader is made, and built again on the next load if Liberar
 * dropped it. So Liberar and CargarComboBox can be called in any order. Cadena and ComboBox keep
 * the statement and the target of the last load.
 */
#include "QorCargaComboBox.h"

#include "QorComboBox.h"
#include "QorParametros.h"
#include "QorQuery.h"

TQorCargaComboBox::TQorCargaComboBox(QObject *AOwner, TQorParametros *GParamForm)
    : QObject(AOwner), QueryConsultas(std::make_unique<TQorQuery>(GParamForm ? GParamForm->Conexion : nullptr)),
      Parametro(GParamForm)
{
}

TQorCargaComboBox::~TQorCargaComboBox() = default;

void TQorCargaComboBox::Liberar() { QueryConsultas.reset(); }

void TQorCargaComboBox::CargarComboBox(TQorTipoCargaCombo GTipoCarga, TQorComboBox *GComboBox, int GidActual)
{
    // Both are stored before the null check, so a call with a null combo box still replaces the
    // previous target and kind.
    ComboBox = GComboBox;
    TTipoCarga = GTipoCarga;
    if (!ComboBox)
        return;
    // With VaciarCombo false, the first entries and the rows are appended after the items already
    // there.
    if (VaciarCombo)
        ComboBox->Vaciar();
    AnadirPrimerosRegistros();
    if (!QueryConsultas)
        QueryConsultas = std::make_unique<TQorQuery>(Parametro ? Parametro->Conexion : nullptr);
    TQorProveedorBusquedas proveedor(Parametro, QueryConsultas.get());
    const TQorElementosBusqueda elementos = proveedor.Combo(TTipoCarga, SFiltrosExternos);
    Cadena = proveedor.Sentencia();
    int idPredeterminado = -1;
    for (const TQorElementoBusqueda &e : elementos) {
        if (TTipoCarga == wvCCB_Periodicidades) {
            // Parented to the combo box, which then owns the item object.
            auto *campos = new TQorCamposComboBox(ComboBox);
            campos->Filtrar = true;
            campos->Texto = e.Texto;
            campos->id = e.Id;
            // The periodicity's kind (days, months) travels in ref_tipoporcen.
            campos->ref_tipoporcen = e.Tipo;
            ComboBox->AddObjeto(campos);
        } else {
            ComboBox->AddRegistro(e.Texto, e.Id, true);
        }
        // When several rows are marked as the default, the last one wins.
        if (e.Predeterminado)
            idPredeterminado = e.Id;
    }
    // A default id of 0 or below is never selected.
    if (idPredeterminado > 0)
        ComboBox->PosicionaEnRegistro(idPredeterminado);
    // This runs after the default, so it replaces it. If GidActual is missing, the first item is
    // selected: with a default id of 7 and a GidActual of 42 that is absent, the first item ends
    // up selected, not 7.
    if (GidActual != kIdMantenerSeleccion)
        ComboBox->PosicionaEnRegistro(GidActual);
}

void TQorCargaComboBox::AnadirPrimerosRegistros()
{
    if (BPrimerRegistro)
        ComboBox->AddRegistro(STextoPrimero, IidPrimero, BFiltraPrimero);
    if (BRegistroAsignado)
        ComboBox->AddRegistro(QStringLiteral("ASIGNADO"), kIdAsignado, true);
    if (BRegistroSinAsignar)
        ComboBox->AddRegistro(QStringLiteral("SIN ASIGNAR"), kIdSinAsignar, true);
}

