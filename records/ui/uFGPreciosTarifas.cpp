/*
 * Edits a tariff's article prices. The constructor lays out a tariff combo with edit, save and
 * cancel buttons above a grid. InicializaForm takes the TQorGestorPreciosTarifas handed to the
 * form, wraps its article table in an editable model where only the base and net amounts can be
 * typed, and fills the combo. Choosing a tariff makes the manager load that tariff. "Editar
 * precios" switches to edit mode, where the combo and Salir stay locked until the prices are saved
 * through the manager or cancelled by reloading the tariff. ModoEdicion records which mode is
 * active.
 */
#include "uFGPreciosTarifas.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorGestorPreciosTarifas.h"
#include "QorMemTable.h"
#include "ObjetoTraspasado.h"
#include "QorModeloEditable.h"
#include "QorTeclasDialogo.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a text-only tool button with an object name, so it can be found by name.
QToolButton *Boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *boton = new QToolButton(padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setText(texto);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return boton;
}

} // namespace

TFGPreciosTarifas::TFGPreciosTarifas(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FGPreciosTarifas"));
    setWindowTitle(QStringLiteral("Gestor de Precios"));
    // The prices are saved with their own button; closing is "Salir".
    tbAceptar->hide();
    auto *capa = new QVBoxLayout(pnlBase);
    auto *fila = new QWidget(pnlBase);
    auto *capaFila = new QHBoxLayout(fila);
    capaFila->setContentsMargins(0, 0, 0, 0);
    auto *lbTarifa = new QLabel(QStringLiteral("Tarifa"), fila);
    lbTarifa->setObjectName(QStringLiteral("lbRef_Tarifa"));
    ref_tarifa = new TQorComboBox(fila);
    ref_tarifa->setObjectName(QStringLiteral("ref_tarifa"));
    tbEditarPreciosTarifa = Boton(fila, "tbEditarPreciosTarifa", QStringLiteral("Editar precios"));
    tbGuardarPreciosTarifa = Boton(fila, "tbGuardarPreciosTarifa", QStringLiteral("Guardar cambios"));
    tbCancelarPreciosTarifa = Boton(fila, "tbCancelarPreciosTarifa", QStringLiteral("Cancelar cambios"));
    capaFila->addWidget(lbTarifa);
    capaFila->addWidget(ref_tarifa, 1);
    capaFila->addWidget(tbEditarPreciosTarifa);
    capaFila->addWidget(tbGuardarPreciosTarifa);
    capaFila->addWidget(tbCancelarPreciosTarifa);
    capa->addWidget(fila);
    dbgRegistros = new QTableView(pnlBase);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    capa->addWidget(dbgRegistros, 1);

    pmTarifas = new QMenu(this);
    acGestionTarifas = pmTarifas->addAction(QStringLiteral("Gestión de Tarifas"));
    acGestionTarifas->setObjectName(QStringLiteral("acGestionTarifas"));
    // Right-clicking the combo offers tariff management. On the grid, the menu offers the
    // price-without-tariff action, which only ModoEditar enables.
    MenuContextual(ref_tarifa, pmTarifas);
    pmRegistros = new QMenu(this);
    acAsignarPrecioSinTarifa = pmRegistros->addAction(QStringLiteral("Asignar precio sin tarifa"));
    acAsignarPrecioSinTarifa->setObjectName(QStringLiteral("acAsignarPrecioSinTarifa"));
    MenuContextual(dbgRegistros, pmRegistros);

    connect(acGestionTarifas, &QAction::triggered, this, &TFGPreciosTarifas::GestionTarifasClick);
    connect(acAsignarPrecioSinTarifa, &QAction::triggered, this, &TFGPreciosTarifas::AsignarPrecioSinTarifaClick);
    connect(tbEditarPreciosTarifa, &QToolButton::clicked, this, &TFGPreciosTarifas::EditarPreciosClick);
    connect(tbGuardarPreciosTarifa, &QToolButton::clicked, this, &TFGPreciosTarifas::GuardarPreciosClick);
    connect(tbCancelarPreciosTarifa, &QToolButton::clicked, this, &TFGPreciosTarifas::CancelarPreciosClick);
    // Enter saves the prices being edited ("Guardar cambios" is shown only
    // then); Escape leaves only while "Salir" is enabled, never in edit mode.
    Teclas->AsignarAceptar(tbGuardarPreciosTarifa);
}

TFGPreciosTarifas::~TFGPreciosTarifas()
{
    // Detaches the editable model from the grid before the form's children are torn down.
    dbgRegistros->setModel(nullptr);
}

void TFGPreciosTarifas::InicializaForm()
{
    GPrecios = ObjetoTraspasado<TQorGestorPreciosTarifas>(this);
    // Without a handed-over manager there is no model and no tariff list, FormInicializado stays
    // false, and the handlers that check GPrecios do nothing.
    if (!GPrecios)
        return;
    dsTablaArticulos = new TQorModeloEditable(GPrecios->TablaArticulos, this);
    dsTablaArticulos->Editable(QStringLiteral("importe_base_tarifa"), TQorFiltroTecla::Decimal);
    dsTablaArticulos->Editable(QStringLiteral("importe_neto_tarifa"), TQorFiltroTecla::Decimal);
    MostrarColumnas(dbgRegistros, dsTablaArticulos,
                    {{QStringLiteral("codigo"), QStringLiteral("Código")},
                     {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
                     {QStringLiteral("importe_coste"), QStringLiteral("Imp. Coste")},
                     {QStringLiteral("importe_base_tarifa"), QStringLiteral("Imp. Base")},
                     {QStringLiteral("porcentaje_iva"), QStringLiteral("% IVA")},
                     {QStringLiteral("importe_iva_tarifa"), QStringLiteral("Imp. IVA")},
                     {QStringLiteral("importe_neto_tarifa"), QStringLiteral("Imp. Neto")}});
    dbgRegistros->setItemDelegate(new TQorDelegadoEditable(dsTablaArticulos, dbgRegistros));
    CargarTarifas();
    // CargarTarifas blocks the combo's signals, so refilling the list never loads a tariff; only a
    // user's choice does.
    connect(ref_tarifa, &QComboBox::currentIndexChanged, this, &TFGPreciosTarifas::TarifaElegida);
    ModoVista();
    ref_tarifa->setFocus();
    FormInicializado = true;
}

void TFGPreciosTarifas::CargarTarifas()
{
    const QSignalBlocker bloqueo(ref_tarifa);
    // On the first fill the combo is empty, so -2 (the placeholder) is selected.
    const int actual = ref_tarifa->count() > 0 ? ref_tarifa->GetId() : -2;
    ref_tarifa->Vaciar();
    // Rebuilds the list as "--SELECCIONE--" (-2), then, because VaciarCombo is false, the entry
    // "SIN ASIGNAR" (-1) and the tariffs are appended. The previous id is reselected, so with
    // tariff 5 chosen, a refill returns to 5 without reloading the articles.
    ref_tarifa->AddRegistro(QStringLiteral("--SELECCIONE--"), -2, false);
    TQorCargaComboBox carga(nullptr, Parametros);
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("SIN ASIGNAR");
    carga.IidPrimero = -1;
    carga.VaciarCombo = false;
    carga.CargarComboBox(wvCCB_Tarifas, ref_tarifa, actual);
    ref_tarifa->PosicionaEnRegistro(actual);
}

void TFGPreciosTarifas::ModoVista()
{
    // Browse mode: the combo and Salir work, and the grid is read-only.
    ModoEdicion = false;
    ref_tarifa->setEnabled(true);
    tbSalir->setEnabled(true);
    tbEditarPreciosTarifa->setVisible(true);
    tbGuardarPreciosTarifa->setVisible(false);
    tbCancelarPreciosTarifa->setEnabled(false);
    acAsignarPrecioSinTarifa->setEnabled(false);
    dsTablaArticulos->PermitirEdicion(false);
}

void TFGPreciosTarifas::ModoEditar()
{
    // Edit mode: the tariff cannot be switched while its prices are being typed.
    ModoEdicion = true;
    ref_tarifa->setEnabled(false);
    tbSalir->setEnabled(false);
    tbEditarPreciosTarifa->setVisible(false);
    tbGuardarPreciosTarifa->setVisible(true);
    tbCancelarPreciosTarifa->setEnabled(true);
    acAsignarPrecioSinTarifa->setEnabled(true);
    dsTablaArticulos->PermitirEdicion(true);
}

void TFGPreciosTarifas::TarifaElegida()
{
    if (!GPrecios)
        return;
    try {
        // Any id is passed through as-is, including -2 and -1. An exception is shown as an error
        // and the form stays usable.
        GPrecios->CargarTarifa(ref_tarifa->GetId());
    } catch (...) {
        GMensajes->ShowError(MensajeDeExcepcionActual());
    }
}

void TFGPreciosTarifas::EditarPreciosClick()
{
    // Only the placeholder is refused, so "SIN ASIGNAR" (-1) can be edited. A tariff with no
    // articles silently stays in browse mode.
    if (ref_tarifa->GetId() == -2) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar una tarifa"));
        return;
    }
    if (GPrecios && !GPrecios->TablaArticulos->IsEmpty())
        ModoEditar();
}

void TFGPreciosTarifas::GuardarPreciosClick()
{
    if (!GPrecios)
        return;
    if (!GPrecios->ActualizarPreciosTarifa(ref_tarifa->GetId())) {
        // A price past its column is a refusal for the user to mend: a notice.
        if (!GPrecios->SAvisos.isEmpty())
            MostrarNotificacion(GPrecios->SAvisos.join(QLatin1Char('\n')));
        else
            GMensajes->ShowError(GPrecios->SErrores.join(QLatin1Char('\n')));
        return;   // the prices stay as typed, in edit mode
    }
    // Clears any notice left by an earlier refused save.
    OcultarNotificacion();
    ModoVista();
}

void TFGPreciosTarifas::CancelarPreciosClick()
{
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        return;
    // Discards the typed prices by reloading the current tariff through the manager, then returns
    // to browse mode even if the reload reported an error.
    TarifaElegida();
    ModoVista();
}

void TFGPreciosTarifas::AsignarPrecioSinTarifaClick()
{
    // Only acts in edit mode; the manager changes its own table.
    if (ModoEdicion && GPrecios)
        GPrecios->AsignarPrecioSinTarifaOriginal();
}

void TFGPreciosTarifas::GestionTarifasClick()
{
    // The tariff list is refilled, keeping the selection, only when MuestraForm returns true.
    if (MuestraForm(Parametros, QStringLiteral("FGTarifas")))
        CargarTarifas();
}
