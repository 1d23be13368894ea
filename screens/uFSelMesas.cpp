/*
 * Builds the table selector: a venue combo and two icon lists, the venue's available tables above
 * and the document's tables below, each with its own context menu. InicializaForm takes the
 * document from Apertura.Objeto, fills the venues and, when the document already has a venue,
 * selects it and loads its tables before connecting the combo's change. Assigning and removing
 * edit the document's Mesas through RegistroMD, then rebuild the lists and re-check whether the
 * venue may still change. The management items open other pages and reload what those pages may
 * have changed.
 */
#include "uFSelMesas.h"

#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorTablaMesas.h"
#include "uMuestraFrame.h"

#include <QHash>
#include <QSet>
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A static icon grid: 110×96 cells with 56-pixel icons, re-flowed when the list is resized; the
// context menu itself is left to the caller.
QListWidget *ListaTiles(QWidget *padre, const char *nombre)
{
    auto *lista = new QListWidget(padre);
    lista->setObjectName(QString::fromLatin1(nombre));
    lista->setViewMode(QListView::IconMode);
    lista->setIconSize(QSize(56, 56));
    lista->setGridSize(QSize(110, 96));
    lista->setMovement(QListView::Static);
    lista->setResizeMode(QListView::Adjust);
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    return lista;
}

} // namespace

TFSelMesas::TFSelMesas(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FSelMesas"));
    CrearControles();
}

TFSelMesas::~TFSelMesas()
{
    // Null when InicializaForm never ran.
    if (CargaComboBox)
        CargaComboBox->Liberar();
}

void TFSelMesas::CrearControles()
{
    setWindowTitle(QStringLiteral("Selección de Mesas"));
    resize(760, 560);
    tbAceptar->setText(QStringLiteral("Seleccionar"));
    // The accept button stays hidden: tables are assigned by double click or Enter, not by
    // accepting the form.
    tbAceptar->hide();

    auto *capa = new QVBoxLayout(pnlBase);
    lbTitulo = new QLabel(QStringLiteral("Selección de Mesas"), pnlBase);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("font: bold 16px;"));
    capa->addWidget(lbTitulo);

    auto *fila = new QHBoxLayout;
    ref_local = new TQorComboBox(pnlBase);
    ref_local->setObjectName(QStringLiteral("ref_local"));
    auto *etiqueta = new QLabel(QStringLiteral("&Local"), pnlBase);
    etiqueta->setBuddy(ref_local);
    fila->addWidget(etiqueta);
    fila->addWidget(ref_local, 1);
    capa->addLayout(fila);

    auto *ayuda = new QLabel(QStringLiteral("Doble clic en una mesa disponible para asignarla al documento."), pnlBase);
    ayuda->setObjectName(QStringLiteral("lbAyuda"));
    ayuda->setStyleSheet(QStringLiteral("color: #555;"));
    capa->addWidget(ayuda);

    capa->addWidget(new QLabel(QStringLiteral("Mesas disponibles"), pnlBase));
    silMesasDisponibles = ListaTiles(pnlBase, "silMesasDisponibles");
    capa->addWidget(silMesasDisponibles, 2);
    capa->addWidget(new QLabel(QStringLiteral("Mesas seleccionadas"), pnlBase));
    silMesasAsignadas = ListaTiles(pnlBase, "silMesasAsignadas");
    capa->addWidget(silMesasAsignadas, 1);

    // Each call builds a single-action menu: the action runs metodo on this form, and the menu
    // pops up at the clicked point mapped to screen coordinates. The action is handed back through
    // accion so that the caller keeps it.
    const auto menu = [this](QWidget *control, const char *nombre, const QString &texto, auto metodo, QAction *&accion) {
        auto *m = new QMenu(this);
        accion = m->addAction(texto);
        accion->setObjectName(QString::fromLatin1(nombre));
        connect(accion, &QAction::triggered, this, metodo);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, m,
                [control, m](const QPoint &punto) { m->popup(control->mapToGlobal(punto)); });
        return m;
    };
    PopLocales = menu(ref_local, "GestionLocales", QStringLiteral("Gestión de Locales"), &TFSelMesas::GestionLocalesClick,
                      GestionLocales);
    PopMesasTPV = menu(silMesasDisponibles, "GestionMesas", QStringLiteral("Gestión Mesas"),
                       &TFSelMesas::GestionMesasClick, GestionMesas);
    PopMesas = menu(silMesasAsignadas, "EliminarMesa", QStringLiteral("Eliminar Mesa"), &TFSelMesas::EliminarMesaClick,
                    EliminarMesa);
    // Delete removes the highlighted assigned table only while that list has focus; the action is
    // also added to the list, because a widget shortcut counts only for actions the widget holds.
    EliminarMesa->setShortcut(QKeySequence(Qt::Key_Delete));
    EliminarMesa->setShortcutContext(Qt::WidgetShortcut);
    silMesasAsignadas->addAction(EliminarMesa);

    connect(silMesasDisponibles, &QListWidget::itemDoubleClicked, this, &TFSelMesas::AsignarMesa);
    // Enter assigns the highlighted table too (and leaves no other highlighted).
    auto *asignar = new QAction(silMesasDisponibles);
    asignar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    asignar->setShortcutContext(Qt::WidgetShortcut);
    silMesasDisponibles->addAction(asignar);
    // currentItem may be null when nothing is highlighted; AsignarMesa returns on a null tile.
    connect(asignar, &QAction::triggered, this, [this] { AsignarMesa(silMesasDisponibles->currentItem()); });
}

void TFSelMesas::InicializaForm()
{
    // A new loader on every initialisation, with the form as its owner argument.
    CargaComboBox = new TQorCargaComboBox(this, Parametros);
    silMesasDisponibles->clear();
    silMesasAsignadas->clear();
    CargarLocales();
    // Null when the opener handed no master-detail document: then no tables are shown as assigned,
    // the venue stays selectable and assignments are ignored.
    RegistroMD = qobject_cast<TQorGMaestroDetalle *>(Apertura.Objeto);
    if (RegistroMD && RegistroMD->Datos().IRef_Local.IValor > 0) {
        // The change slot is connected only at the end of this method, so positioning here loads
        // the tables explicitly, and the blocker keeps the combo's other listeners quiet too.
        const QSignalBlocker bloqueo(ref_local);
        ref_local->PosicionaEnRegistro(RegistroMD->Datos().IRef_Local.IValor);
        CargarMesasDisponiblesLocal(RegistroMD->Datos().IRef_Local.IValor);
    }
    MostrarMesasAsignadas();
    ActualizarLocalHabilitado();
    connect(ref_local, &QComboBox::currentIndexChanged, this, &TFSelMesas::ref_localChange);
    FormInicializado = true;
}

void TFSelMesas::CargarLocales()
{
    // The current id is kept so that reloading, e.g. after "Gestión de Locales", leaves the same
    // venue chosen; the "--SELECCIONE--" row stands for id -1.
    const int actual = ref_local->GetId();
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("--SELECCIONE--");
    CargaComboBox->IidPrimero = -1;
    const QSignalBlocker bloqueo(ref_local);
    CargaComboBox->CargarComboBox(wvCBB_Locales, ref_local, actual);
}

void TFSelMesas::ActualizarLocalHabilitado()
{
    // The venue may change only with no document or with an empty Mesas; once one table is
    // assigned, every further one comes from that venue.
    ref_local->setEnabled(!RegistroMD || RegistroMD->Datos().Mesas->IsEmpty());
}

void TFSelMesas::ref_localChange() { CargarMesasDisponiblesLocal(ref_local->GetId()); }

void TFSelMesas::CargarMesasDisponiblesLocal(int idLocal)
{
    silMesasDisponibles->clear();
    ListaMesasDisponibles.clear();
    // Occupancy is read from the open delivery notes, whatever the document;
    // an invoice also sees the tables that other open invoices hold.
    for (const auto &mesa : CargarMesasDisponibles(idLocal, TQorTipoMaestroDetalle::wvMDAlbaranVenta, Parametros->Conexion))
        ListaMesasDisponibles.append(*mesa);
    // Only an invoice merges the open invoices' occupancy below.
    const bool esFactura = RegistroMD && RegistroMD->Datos().TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDFacturaVenta;
    // A table held by this very document is free for it; ids of two kinds are
    // never compared.
    const int idPropio = RegistroMD ? RegistroMD->IId.IValor : -1;
    QSet<int> mesasPropias;
    if (esFactura) {
        // Each table's open invoice, keyed by ref_mesa; insert replaces, so with two invoices on
        // one table the last one read is kept.
        QHash<int, const TQorDatosMesas *> porMesa;
        const auto facturas = CargarMesasDisponibles(idLocal, TQorTipoMaestroDetalle::wvMDFacturaVenta, Parametros->Conexion);
        for (const auto &factura : facturas)
            porMesa.insert(factura->ref_mesa, factura.get());
        for (TQorDatosMesas &mesa : ListaMesasDisponibles) {
            const TQorDatosMesas *factura = porMesa.value(mesa.ref_mesa);
            // A table without an invoice, or whose invoice has no header, keeps the delivery-note
            // data.
            if (!factura || factura->ref_cabecera <= 0)
                continue;
            // A table held by this invoice counts as its own; otherwise the invoice's data
            // replaces a free delivery-note entry, so the tile shows that invoice as the occupant.
            // A table held by both a delivery note and another invoice keeps the delivery note's
            // data.
            if (idPropio > 0 && factura->ref_cabecera == idPropio)
                mesasPropias.insert(mesa.ref_mesa);
            else if (mesa.ref_cabecera <= 0)
                mesa = *factura;
        }
    } else if (idPropio > 0) {
        // For any other kind, own tables are those whose delivery-note header is this document's
        // id.
        for (const TQorDatosMesas &mesa : std::as_const(ListaMesasDisponibles))
            if (mesa.ref_cabecera == idPropio)
                mesasPropias.insert(mesa.ref_mesa);
    }
    const QIcon libre = IconoMesa(Parametros, false);
    const QIcon ocupada = IconoMesa(Parametros, true);
    for (const TQorDatosMesas &mesa : std::as_const(ListaMesasDisponibles)) {
        // Tables already in the document's Mesas are not offered again.
        if (RegistroMD && RegistroMD->Datos().Mesas->Locate(QStringLiteral("ref_mesa"), mesa.ref_mesa))
            continue;
        // ref_cabecera 0 gives the free icon and no hint; a header of another document gives the
        // occupied icon and a hint of its date, Hora, " Ticket: " and Codigo.
        const bool libreParaEste = mesa.ref_cabecera <= 0 || mesasPropias.contains(mesa.ref_mesa);
        QString hint;
        // Only occupied tables get a hint; AsignarMesa asks for confirmation whenever the tile it
        // gets has a tooltip.
        if (!libreParaEste)
            hint = mesa.Fecha.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + mesa.Hora +
                   QStringLiteral(" Ticket: ") + mesa.Codigo;
        AnadirTileMesa(silMesasDisponibles, mesa, libreParaEste ? libre : ocupada, hint);
    }
}

void TFSelMesas::MostrarMesasAsignadas()
{
    silMesasAsignadas->clear();
    if (!RegistroMD)
        return;
    // Every assigned table gets the occupied icon; code, amount and date come from the document
    // itself, as the Mesas rows are read only for the table's id, header and description.
    const QIcon imagen = IconoMesa(Parametros, true);
    TQorMemTable *mesas = RegistroMD->Datos().Mesas;
    TQorControlesDesactivados recorrido(mesas, TQorControlesDesactivados::ConservarFila);
    for (mesas->First(); !mesas->Eof(); mesas->Next()) {
        TQorDatosMesas datos;
        datos.ref_mesa = mesas->FieldByName(QStringLiteral("ref_mesa")).AsInteger();
        datos.ref_cabecera = mesas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger();
        datos.Descripcion_Mesa = mesas->FieldByName(QStringLiteral("mesa_descripcion")).AsString();
        datos.Codigo = RegistroMD->Datos().SCodigo.SValor;
        datos.Importe = RegistroMD->Datos().SImporte_Neto.SValor;
        datos.Fecha = RegistroMD->Datos().DFecha.DValor.startOfDay();
        AnadirTileMesa(silMesasAsignadas, datos, imagen, QString());
    }
}

void TFSelMesas::AsignarMesa(QListWidgetItem *tile)
{
    if (!RegistroMD || !tile)
        return;
    // Read before the tile is deleted at the end of the method.
    const TQorDatosMesas mesa = DatosDeTileMesa(tile);
    const QString hint = tile->toolTip();
    // The message service shows plain text: the lines are broken with line breaks.
    if (!hint.isEmpty() &&
        !GMensajes->ShowMensajeDLG(QStringLiteral("La mesa seleccionada está ocupada \n") + hint + QStringLiteral("\n") +
                                   QStringLiteral("¿Desea continuar con la asignación?")))
        return;
    // The venue is the document's only once a table of it is really taken.
    RegistroMD->AsignarValor(&TQorDatosMaestroDetalle::IRef_Local, ref_local->GetId());
    // Cleared first, so whatever Mensajes holds afterwards comes from this insert.
    RegistroMD->Mensajes.clear();
    // On refusal neither list is rebuilt.
    if (!RegistroMD->InsertarMesa(mesa.ref_mesa))
        return;
    MostrarMesasAsignadas();
    // No other table takes the highlight: the next Enter assigns only the
    // table the user moves to and sees highlighted.
    silMesasDisponibles->setCurrentItem(nullptr);
    silMesasDisponibles->clearSelection();
    // Deleting a QListWidgetItem takes it out of its list, so the available list loses the tile
    // without reloading the venue's tables.
    delete tile;
    ActualizarLocalHabilitado();
}

void TFSelMesas::EliminarMesaClick()
{
    // Nothing to remove without a document or with no assigned tile.
    if (!RegistroMD || silMesasAsignadas->count() == 0)
        return;
    // EliminarMesaElegida reports through this form's own notification strip.
    const auto notificar = [this](const QString &texto) { MostrarNotificacion(texto); };
    if (!EliminarMesaElegida(silMesasAsignadas, *RegistroMD, *GMensajes, notificar))
        return;
    // A removed table must reappear among the available ones, and with Mesas emptied the venue may
    // become selectable again.
    CargarMesasDisponiblesLocal(ref_local->GetId());
    ActualizarLocalHabilitado();
}

void TFSelMesas::GestionLocalesClick()
{
    // The venues are reloaded only when the management page reports true; the chosen venue is kept
    // through CargarLocales.
    if (MuestraForm(Parametros, QStringLiteral("FGLocales")))
        CargarLocales();
}

void TFSelMesas::GestionMesasClick()
{
    // Likewise, a true result reloads the current venue's tables.
    if (MuestraForm(Parametros, QStringLiteral("FGMesasLocales")))
        CargarMesasDisponiblesLocal(ref_local->GetId());
}
