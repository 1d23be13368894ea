/*
 * Builds one tab of the line picker, listing the lines of quotes or of delivery notes that the
 * document can copy. The constructor creates the filter controls, the grid and the menu. The list
 * object and its model are created lazily by CrearLista on the first Buscar, so until then
 * EjecutarFiltros, InsertarLinea and InsertarTodasLasLineas have no rows to work on. Buscar runs
 * the database query, limited to lines not yet converted. EjecutarFiltros re-applies, in memory,
 * the condition from FiltroLineasInsertadas that hides the lines already copied. Both insert
 * methods append to the document's Lineas table and then refilter, so each copied row drops out of
 * the list.
 */
#include "QorPestanyaLineasOrigen.h"

#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorControlesNombrados.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGMaestroDetalle.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPiezasSelectorLineas.h"
#include "QorTeclasDialogo.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

// Example: two document lines with origen 2 and ref_linea_origen 15 and 22 give " id_linea <> 15
// AND  id_linea <> 22". No matching lines give an empty string, and a null document gives a null
// QString.
QString FiltroLineasInsertadas(TQorGMaestroDetalle *documento, int origen)
{
    if (!documento)
        return QString();
    TQorMemTable *lineas = documento->Datos().Lineas;
    QStringList condiciones;
    TQorControlesDesactivados desactivados(lineas, TQorControlesDesactivados::ConservarFila);
    for (lineas->First(); !lineas->Eof(); lineas->Next())
        if (lineas->FieldByName(QStringLiteral("origen")).AsInteger() == origen)
            condiciones << QStringLiteral(" id_linea <> ") +
                               QString::number(lineas->FieldByName(QStringLiteral("ref_linea_origen")).AsInteger());
    return condiciones.join(QStringLiteral(" AND "));
}

TQorPestanyaLineasOrigen::TQorPestanyaLineasOrigen(QWidget *padre, bool presupuestos, TQorGMaestroDetalle *documento,
                                                   TQorParametros *parametro)
    : QWidget(padre), Presupuestos(presupuestos), MaestroDetalle(documento), Parametro(parametro)
{
    // The tab's kind also decides the object names of the grid, the menu and every filter control.
    setObjectName(presupuestos ? QStringLiteral("tbsPresupuestos") : QStringLiteral("tbsAlbaranes"));
    cargaComboBox_ = new TQorCargaComboBox(this, Parametro);
    CrearControles();
    frame_ = std::make_unique<TQorFrameListadoWidgets>(this);
}

TQorPestanyaLineasOrigen::~TQorPestanyaLineasOrigen()
{
    if (dbgLineas)
        dbgLineas->setModel(nullptr);
}

int TQorPestanyaLineasOrigen::Origen() const
{
    // The code comes from Presupuestos, the same flag CrearLista uses to choose the list's kind.
    return Presupuestos ? CodigoEnlaceDocumento(TQorTipoMaestroDetalle::wvMDPresupuesto)
                        : CodigoEnlaceDocumento(TQorTipoMaestroDetalle::wvMDAlbaranVenta);
}

void TQorPestanyaLineasOrigen::CrearControles()
{
    const bool presupuestos = Presupuestos;
    auto *capa = new QVBoxLayout(this);
    auto *filtros = new QWidget(this);
    auto *f = new QHBoxLayout(filtros);
    f->setContentsMargins(0, 0, 0, 0);
    // The suffix keeps the object names of the two kinds distinct. CrearLista must map these exact
    // names to fields, so a rename here needs the same rename there.
    const QString sufijo = presupuestos ? QStringLiteral("_presupuesto") : QStringLiteral("_albaran");
    ref_empresa = ComboFiltroSelector(filtros, f, QStringLiteral("ref_empresa") + sufijo, QStringLiteral("Empresa"));
    codigo = EditFiltroSelector(filtros, f, QStringLiteral("codigo") + sufijo,
                                presupuestos ? QStringLiteral("Código Presupuesto") : QStringLiteral("Código Albarán"));
    cliente_nombre = EditFiltroSelector(filtros, f, QStringLiteral("cliente_nombre") + sufijo, QStringLiteral("Cliente"));
    // Collects the combo boxes and line edits whose changes trigger a refilter, wired below.
    QList<TQorComboBox *> combos{ref_empresa};
    if (presupuestos) {
        autorizado = ComboFiltroSelector(filtros, f, QStringLiteral("autorizado_presupuesto"), QStringLiteral("Autorizado"));
        finalizado = ComboFiltroSelector(filtros, f, QStringLiteral("finalizado_presupuesto"), QStringLiteral("Finalizado"));
        combos << autorizado << finalizado;
    }
    // The quotes' name does not follow the suffix pattern ("codigo_linea_presupuestos"); it must
    // match the mapping in CrearLista.
    codigo_linea = EditFiltroSelector(filtros, f,
                                      presupuestos ? QStringLiteral("codigo_linea_presupuestos") : QStringLiteral("codigo_linea_albaran"),
                                      QStringLiteral("Código Linea"));
    descripcion_linea =
        EditFiltroSelector(filtros, f, QStringLiteral("descripcion_linea") + sufijo, QStringLiteral("Descripción Linea"));
    const QList<QLineEdit *> edits{codigo, cliente_nombre, codigo_linea, descripcion_linea};
    capa->addWidget(filtros);
    dbgLineas = new QTableView(this);
    dbgLineas->setObjectName(presupuestos ? QStringLiteral("dbgPresupuestos") : QStringLiteral("dbgAlbaranes"));
    dbgLineas->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLineas->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(dbgLineas, 1);

    PopHLineas = new QMenu(this);
    PopHLineas->setObjectName(presupuestos ? QStringLiteral("PopHPresupuestos") : QStringLiteral("PopHAlbaranes"));
    connect(AccionNombrada(PopHLineas, "Insertar", QStringLiteral("Insertar")), &QAction::triggered, this,
            [this] { InsertarLinea(false); });
    connect(AccionNombrada(PopHLineas, "Intercalar", QStringLiteral("Intercalar")), &QAction::triggered, this,
            [this] { InsertarLinea(true); });
    connect(AccionNombrada(PopHLineas, "InsertarTodas",
                           presupuestos ? QStringLiteral("Insertar todas las lineas del Presupuesto")
                                        : QStringLiteral("Insertar todas las lineas del Albarán")),
            &QAction::triggered, this, [this] { InsertarTodasLasLineas(); });
    // The position arrives in viewport coordinates and is mapped to global coordinates for the
    // popup.
    connect(dbgLineas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopHLineas->popup(dbgLineas->viewport()->mapToGlobal(p)); });
    connect(dbgLineas, &QTableView::doubleClicked, this, [this] { InsertarLinea(false); });
    UsarIntroPropio(dbgLineas, [this] { InsertarLinea(false); });   // Enter on a row, as a double click

    // Every filter of these tabs works on the rows loaded: at once, no query.
    // Enter in a filter box adds the row the filter leaves current, as Enter
    // on that row does.
    for (QLineEdit *edit : edits) {
        // Refilters on every keystroke, against the rows already loaded.
        connect(edit, &QLineEdit::textChanged, this, [this] { EjecutarFiltros(); });
        UsarIntroPropio(edit, [this] { InsertarLinea(false); });
    }
    for (TQorComboBox *combo : combos)
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { EjecutarFiltros(); });
}

void TQorPestanyaLineasOrigen::CrearLista()
{
    const bool presupuestos = Presupuestos;
    const auto tipo = presupuestos ? TQorTipoMaestroDetalle::wvMDPresupuesto : TQorTipoMaestroDetalle::wvMDAlbaranVenta;
    auto *lista = new TQorHistoricoLineasMaestroDetalle(this, Parametro, tipo, frame_.get());
    // Totals are not calculated for this list.
    lista->BCalcularTotales = false;
    {
        // No query while the filters and their combo boxes are set up.
        const TQorConsultaBloqueada bloqueada(lista);
        TFiltrosConsultaLineasMaestroDetalle *f = lista->Filtros;
        const QString sufijo = presupuestos ? QStringLiteral("_presupuesto") : QStringLiteral("_albaran");
        // Each control's object name is mapped to the list field it filters on.
        f->AsignarComponenteACampo(QStringLiteral("ref_empresa") + sufijo, QStringLiteral("ref_empresa"));
        f->AsignarComponenteACampo(QStringLiteral("codigo") + sufijo, QStringLiteral("codigo"));
        f->AsignarComponenteACampo(QStringLiteral("cliente_nombre") + sufijo, QStringLiteral("cliente_nombre"));
        f->AsignarComponenteACampo(presupuestos ? QStringLiteral("codigo_linea_presupuestos") : QStringLiteral("codigo_linea_albaran"),
                                   QStringLiteral("codigo_linea"));
        f->AsignarComponenteACampo(QStringLiteral("descripcion_linea") + sufijo, QStringLiteral("descripcion_linea"));
        f->AsignarComoFiltroInterno(true, QStringLiteral("ref_empresa") + sufijo);
        if (presupuestos) {
            f->AsignarComponenteACampo(QStringLiteral("autorizado_presupuesto"), QStringLiteral("autorizado"));
            f->AsignarComponenteACampo(QStringLiteral("finalizado_presupuesto"), QStringLiteral("finalizado"));
            f->AsignarComoFiltroInterno(true, QStringLiteral("finalizado_presupuesto"));
        }
        // The blocker stops loading the company list from being taken as a filter change.
        const QSignalBlocker bloqueo(ref_empresa);
        cargaComboBox_->BPrimerRegistro = true;
        cargaComboBox_->STextoPrimero = QStringLiteral("-TODAS-");
        cargaComboBox_->IidPrimero = -1;
        cargaComboBox_->BFiltraPrimero = false;
        cargaComboBox_->BRegistroSinAsignar = false;
        // Passing -1 selects the "-TODAS-" first entry, whose id IidPrimero sets to -1.
        cargaComboBox_->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1);
        if (presupuestos) {
            const QSignalBlocker b1(autorizado);
            const QSignalBlocker b2(finalizado);
            autorizado->Vaciar();
            autorizado->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
            autorizado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
            autorizado->AddRegistro(QStringLiteral("SI"), 1, true);
            autorizado->AddRegistro(QStringLiteral("NO"), -1, true);
            autorizado->PosicionaEnRegistro(-2);
            finalizado->Vaciar();
            finalizado->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
            finalizado->AddRegistro(QStringLiteral("SI"), 1, true);
            finalizado->AddRegistro(QStringLiteral("NO"), 0, true);
            finalizado->PosicionaEnRegistro(-1);
        }
    }

    // The model is given the quantity, price, tax, discount and base-amount columns by name.
    modelo_ = new TQorModeloConImportes(lista->Registros,
                                        {QStringLiteral("cantidad_linea"), QStringLiteral("importe_unidad_linea"),
                                         QStringLiteral("porcentaje_impuesto_linea"), QStringLiteral("descuento_linea"),
                                         QStringLiteral("importe_base_linea")},
                                        this);
    ConfigurarGridListado(dbgLineas, modelo_,
                          {{QStringLiteral("codigo_linea"), QStringLiteral("Cod. Linea")},
                           {QStringLiteral("descripcion_linea"), QStringLiteral("Descripción")},
                           {QStringLiteral("cantidad_linea"), QStringLiteral("Cantidad")},
                           {QStringLiteral("importe_unidad_linea"), QStringLiteral("Importe/u")},
                           {QStringLiteral("porcentaje_impuesto_linea"), QStringLiteral("% IVA")},
                           {QStringLiteral("descuento_linea"), QStringLiteral("% Dto.")},
                           {QStringLiteral("importe_base_linea"), QStringLiteral("Imp. Base")},
                           {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("codigo"), QStringLiteral("Código")},
                           {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")}});
    // HLineas is set only once the list is complete, so the handlers that check it stay inert
    // until then.
    HLineas = lista;
}

void TQorPestanyaLineasOrigen::Buscar()
{
    if (!HLineas)
        CrearLista();
    TQorHistoricoLineasMaestroDetalle *lista = HLineas;
    {
        const QSignalBlocker bloqueo(ref_empresa);
        // The company filter follows the document's company; it is blocked so it does not refilter
        // before the query.
        ref_empresa->PosicionaEnRegistro(MaestroDetalle->Datos().IRef_Empresa.IValor);
    }
    // Lines not converted yet, and for a saved document also those converted into it.
    const int id = MaestroDetalle->IId.IValor;
    // An id <= 0 means an unsaved document: only unconverted lines (destino <= 0) are listed. A
    // saved document, for example with id 57, also lists lines whose destino is its kind's link
    // code and whose ref_cabecera_destino is 57.
    if (id <= 0) {
        lista->SQLExterna = QStringLiteral(" AND destino <= 0 ");
        // The parameters are cleared so none remain from an earlier search made for a saved
        // document.
        lista->ValoresSQLExterna.clear();
    } else {
        lista->SQLExterna = QStringLiteral(" AND (destino <= 0 OR (destino = :destino_enlace AND ref_cabecera_destino = :cabecera_destino)) ");
        lista->ValoresSQLExterna = {{QStringLiteral("destino_enlace"), CodigoEnlaceDocumento(MaestroDetalle->Datos().TTipoMaestroDetalle)},
                                    {QStringLiteral("cabecera_destino"), id}};
    }
    const int origen = CodigoEnlaceDocumento(lista->TMaestroDetalle);
    // Lines already copied are hidden from the start, before the first query.
    lista->SQLFiltrosInternos = FiltroLineasInsertadas(MaestroDetalle, origen);
    lista->EjecutaConsulta(-1);
}

void TQorPestanyaLineasOrigen::EjecutarFiltros()
{
    if (!HLineas)
        return;
    try {
        // The condition is rebuilt every time because the document's lines change as lines are
        // copied or deleted. Errors become Aviso instead of escaping a signal handler.
        HLineas->SQLFiltrosInternos = FiltroLineasInsertadas(MaestroDetalle, Origen());
        HLineas->EjecutaFiltros(true);
    } catch (const std::exception &error) {
        emit Aviso(MensajeDeExcepcion(error));
    }
}

bool TQorPestanyaLineasOrigen::InsertarLinea(bool intercalar)
{
    // Refusals reach the user through Aviso; the rows are passed as null while the list has not
    // been built.
    if (!PuedeCopiarFila(MaestroDetalle, HLineas ? HLineas->Registros : nullptr,
                         [this](const QString &motivo) { emit Aviso(motivo); }))
        return false;
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    try {
        PrepararNuevaLinea(lineas, intercalar);
        MaestroDetalle->AsignarLineaDeOrigen(HLineas->LineaActual());
        lineas->Post();
    } catch (const std::exception &error) {
        // The half-made line is cancelled so the document's Lineas table is not left in edit
        // state.
        CancelarLineaEnCurso(lineas);
        emit Aviso(MensajeDeExcepcion(error));
        return false;
    }
    // Refiltering hides the row just copied.
    EjecutarFiltros();
    return true;
}

int TQorPestanyaLineasOrigen::InsertarTodasLasLineas()
{
    if (!MaestroDetalle)
        return 0;
    if (!HLineas || !TieneFilas(HLineas->Registros))
        return 0;
    // A returned reason means the document's lines cannot be changed now; it is shown and nothing
    // is copied.
    if (const auto motivo = MotivoLineasNoModificables(MaestroDetalle)) {
        emit Aviso(*motivo);
        return 0;
    }
    TQorMemTable *filas = HLineas->Registros;
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    int copiadas = 0;
    try {
        TQorControlesDesactivados desactivados(filas);
        // Every visible row of the current row's document is copied, not just the current row.
        const int documento = filas->FieldByName(QStringLiteral("id")).AsInteger();
        const QString filtro = filas->Filtered() ? filas->Filter().trimmed() : QString();
        const QString soloDocumento = QStringLiteral(" id = ") + QString::number(documento);
        // An existing filter is narrowed, not replaced. Example: with "codigo_linea LIKE 'A%'" and
        // document 8, the filter becomes "(codigo_linea LIKE 'A%') AND id = 8"; with no filter it
        // is " id = 8".
        filas->SetFilter(filtro.isEmpty() ? soloDocumento : QLatin1Char('(') + filtro + QStringLiteral(") AND") + soloDocumento);
        filas->SetFiltered(true);
        // Bookmarks for all the rows are collected first, so the copying walks a fixed set of
        // rows.
        QVector<TQorBookmark> marcas;
        for (filas->First(); !filas->Eof(); filas->Next())
            marcas << filas->GetBookmark();
        // A document line still being edited is posted first, so each Append starts from
        // navigation state.
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Post();
        for (const TQorBookmark &marca : std::as_const(marcas)) {
            // A row whose bookmark no longer resolves is skipped and not counted.
            if (!filas->GotoBookmark(marca))
                continue;
            lineas->Append();
            MaestroDetalle->AsignarLineaDeOrigen(HLineas->LineaActual());
            lineas->Post();
            ++copiadas;
        }
    } catch (const std::exception &error) {
        // Lines posted before the error stay in the document, and the returned count includes
        // them.
        CancelarLineaEnCurso(lineas);
        emit Aviso(MensajeDeExcepcion(error));
    }
    // Also puts the list's own filter back.
    EjecutarFiltros();
    return copiadas;
}
