/*
 * Adds the "Exportado" and "Tipo de Gasto" filters to a filter bar and fills their combos. Each
 * Anyadir call creates a combo on the bar, and the matching Cargar call fills it, blocking its
 * signals so that emptying and refilling emit no change notifications.
 */
#include "QorFiltrosListaDocumentos.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"

TQorComboEstado AnyadirFiltroExportado(TQorBarraFiltros &barra)
{
    const TQorComboEstado estado =
        barra.ComboEstado(QStringLiteral("cbExportado"), QStringLiteral("Exportado"), QStringLiteral("exportado"), -2);
    estado.Combo->setMinimumWidth(130);
    return estado;
}

void CargarFiltroExportado(TQorComboBox *combo, int elegido, bool filtranEstados)
{
    // Blocked until return, so neither the emptying nor the final positioning reaches the bar as a
    // user's change.
    const QSignalBlocker bloqueo(combo);
    combo->Vaciar();
    combo->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
    combo->AddRegistro(QStringLiteral("NO EXPORTABLE"), -1, filtranEstados);
    combo->AddRegistro(QStringLiteral("PENDIENTE"), 0, filtranEstados);
    combo->AddRegistro(QStringLiteral("PARCIAL"), 1, filtranEstados);
    combo->AddRegistro(QStringLiteral("SI"), 2, filtranEstados);
    combo->PosicionaEnRegistro(elegido);
}

TQorComboBox *AnyadirFiltroTipoGasto(TQorBarraFiltros &barra, TQorEfectoFiltro efecto)
{
    TQorComboBox *combo = barra.Combo(QStringLiteral("ref_tipo_registro"), QStringLiteral("Tipo de Gasto"), efecto);
    combo->setMinimumWidth(130);
    return combo;
}

void CargarFiltroTipoGasto(TQorCargaComboBox &carga, TQorComboBox *combo)
{
    const QSignalBlocker bloqueo(combo);
    // These first-row settings live on the caller's loader, so each is set here before loading.
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("-TODOS-");
    carga.IidPrimero = -2;
    carga.BFiltraPrimero = false;
    carga.BRegistroSinAsignar = true;
    carga.CargarComboBox(wvCCB_Tipo_Gastos, combo, -2);
    // Turned off again so that later loads through the same loader add no unassigned row.
    carga.BRegistroSinAsignar = false;
}
