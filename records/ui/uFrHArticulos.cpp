/*
 * Implements the article history page. The constructor lays out the filters: code, reference,
 * description, a category tree feeding a hidden edit, and state, supplier, online-store and tariff
 * combos. It also adds the buttons, totals and context menu. InicializaFrame reads two parameters.
 * One swaps the code filter for the reference; the other shows either the tariff picker or the
 * cost, base and net totals. It then creates the article list with a thumbnail delegate, fills the
 * combos inside a blocked-query scope and runs one query. Menu actions hand the current rows to
 * price, label and print jobs. Re-activation reloads the category and state combos after another
 * page was on top.
 */
#include "uFrHArticulos.h"

#include "QorCargaArbol.h"
#include "QorCargaComboBox.h"
#include "QorCatalogoArticulos.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorEtiquetas.h"
#include "QorGestorMensajes.h"
#include "QorGestorPreciosTarifas.h"
#include "QorGridListado.h"
#include "QorHArticulos.h"
#include "QorImagenes.h"
#include "QorImagenesArticulo.h"
#include "QorMemTable.h"
#include "QorQuery.h"
#include "QorTiraTotales.h"
#include "QorTreeComboBox.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The mark column of the grid; the label job and the catalogue print read the marked rows through
// this same name.
const QString kSeleccionar = QStringLiteral("seleccionar");
const QString kPortada = QStringLiteral("imagen_principal");
// Used both as the row height and as the width of the "Portada" column, so each thumbnail cell is
// a 120 × 120 square.
constexpr int kAltoFila = 120;

TQorDescripcionListado DescripcionListaArticulos()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHArticulos");
    d.Titulo = QStringLiteral("Histórico de artículos");
    d.Caption = QStringLiteral("H. Artículos");
    d.PaginaEdicion = QStringLiteral("FGArticulos");
    d.Columnas = {{kSeleccionar, QStringLiteral("Sel.")},
                  {kPortada, QStringLiteral("Portada")},
                  {QStringLiteral("codigo"), QStringLiteral("Referencia")},
                  {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
                  {QStringLiteral("descripcion_categoria"), QStringLiteral("Categoría")},
                  {QStringLiteral("impcoste"), QStringLiteral("Coste")},
                  {QStringLiteral("calc_impbruto"), QStringLiteral("Imp. Base")},
                  {QStringLiteral("calc_impneto"), QStringLiteral("Imp. Neto")},
                  {QStringLiteral("descripcion_articulo_estado"), QStringLiteral("Estado")}};
    d.OrdenColumnas = {{QStringLiteral("impcoste"), QStringLiteral("impcoste_dec")},
                       {QStringLiteral("calc_impbruto"), QStringLiteral("impbruto_dec")},
                       {QStringLiteral("calc_impneto"), QStringLiteral("impneto_dec")}};
    d.ColumnaMarca = kSeleccionar;
    return d;
}

// Draws the row's ready-made thumbnail centred in the cell, never its text.
class TDelegadoMiniatura : public QStyledItemDelegate {
public:
    explicit TDelegadoMiniatura(TFrHArticulos *pagina) : QStyledItemDelegate(pagina), pagina_(pagina) {}
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        // The cell is cleared to the base colour and no text is drawn, so the column's stored
        // value never shows under the image.
        pintor->fillRect(opcion.rect, opcion.palette.base());
        const QImage imagen = pagina_->MiniaturaDeFila(indice.row());
        if (imagen.isNull())
            return;
        // An image is scaled only when it is larger than the cell in some direction. For example,
        // a 100×80 image in a 120×120 cell is drawn as it is, while a 240×160 image is reduced to
        // 120×80.
        const QImage ajustada = imagen.size().boundedTo(opcion.rect.size()) == imagen.size()
                                    ? imagen
                                    : imagen.scaled(opcion.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The destination keeps the possibly scaled size and is centred on the cell, which leaves
        // equal margins on both sides of the short axis.
        QRect destino(QPoint(0, 0), ajustada.size());
        destino.moveCenter(opcion.rect.center());
        pintor->drawImage(destino, ajustada);
    }

private:
    TFrHArticulos *pagina_;
};

QLabel *EtiquetaDeTotal(QLineEdit *total)
{
    // The label's name is "lb" plus the edit's name without its first two letters, so "edImpCoste"
    // finds "lbImpCoste" among the strip's children.
    return total->parentWidget()->findChild<QLabel *>(QStringLiteral("lb") + total->objectName().mid(2));
}

// The currency label that follows a total in the strip, if any.
QLabel *MonedaDeTotal(QLineEdit *total)
{
    QLayout *capa = total->parentWidget()->layout();
    // Only the item right after the total in the strip's layout is considered. A missing layout, a
    // last position or a label without the currency tag all give null.
    const int indice = capa ? capa->indexOf(total) : -1;
    if (indice < 0 || indice + 1 >= capa->count())
        return nullptr;
    auto *etiqueta = qobject_cast<QLabel *>(capa->itemAt(indice + 1)->widget());
    return etiqueta && etiqueta->property("Tag").toInt() == TFrFrmBase::kTagSimboloMoneda ? etiqueta : nullptr;
}

void LlenarCombo(TQorComboBox *combo, TQorConnection *conexion, const QString &sql, const QString &columnaTexto,
                 const QVector<QPair<QString, int>> &primeros, int idActual)
{
    combo->Vaciar();
    for (const auto &[texto, id] : primeros)
        combo->AddRegistro(texto, id, id > -2);
    TQorQuery q(conexion);
    q.EjecutaOpen(sql);
    for (q.First(); !q.Eof(); q.Next())
        combo->AddRegistro(q.FieldByName(columnaTexto).AsString(), q.FieldByName(QStringLiteral("id")).AsInteger(), true);
    // Positioning after the fill lets a reload keep the previous choice; an id that the new
    // contents lack is left to PosicionaEnRegistro.
    combo->PosicionaEnRegistro(idActual);
}

} // namespace

TFrHArticulos::TFrHArticulos(TQorParametros *parametro) : TQorPaginaListado(parametro, DescripcionListaArticulos())
{
    codigo = BarraFiltros->Texto(QStringLiteral("codigo"), QStringLiteral("Referencia"));
    // Both edits carry the title "Referencia"; InicializaFrame shows only one of them, depending
    // on "version_quorvel".
    referencia = BarraFiltros->Texto(QStringLiteral("referencia"), QStringLiteral("Referencia"));
    descripcion = BarraFiltros->Texto(QStringLiteral("descripcion"), QStringLiteral("Descripción"), TQorEfectoFiltro::Filtra, 2);

    // The category tree feeds the hidden edit the list reads; it runs the query itself.
    auto *pnlCategoria = new QWidget(BarraFiltros);
    pnlCategoria->setObjectName(QStringLiteral("pnlCategoria"));
    auto *capaCategoria = new QHBoxLayout(pnlCategoria);
    capaCategoria->setContentsMargins(0, 0, 0, 0);
    capaCategoria->addWidget(new QLabel(QStringLiteral("Categoría"), pnlCategoria));
    cbref_categoria = new TQorTreeComboBox(pnlCategoria);
    cbref_categoria->setObjectName(QStringLiteral("cbref_categoria"));
    // The width fits the text "-TODAS- " plus 40 pixels for the arrow and margins.
    cbref_categoria->setMinimumWidth(cbref_categoria->fontMetrics().horizontalAdvance(QStringLiteral("-TODAS- ")) + 40);
    capaCategoria->addWidget(cbref_categoria, 1);
    BarraFiltros->Anyadir(pnlCategoria, 1);
    // The hidden edit holds the chosen category id as text. CategoriaElegida writes it, and
    // "Quitar filtros" clears it.
    ref_categoria = BarraFiltros->Oculto(QStringLiteral("ref_categoria"));
    ref_categoria_articulo = BarraFiltros->Oculto(QStringLiteral("ref_categoria_articulo"));

    ref_articulo_estado = BarraFiltros->Combo(QStringLiteral("ref_articulo_estado"), QStringLiteral("Estado"),
                                              TQorEfectoFiltro::Filtra, TQorAlQuitarFiltros::Defecto);
    ref_firma = BarraFiltros->Combo(QStringLiteral("ref_firma"), QStringLiteral("Proveedor"), TQorEfectoFiltro::Filtra,
                                    TQorAlQuitarFiltros::Defecto);
    web_sync = BarraFiltros->Combo(QStringLiteral("web_sync"), QStringLiteral("Tienda Online"), TQorEfectoFiltro::Filtra,
                                   TQorAlQuitarFiltros::Defecto);
    BarraFiltros->AsignarDefecto(ref_articulo_estado, -2);
    BarraFiltros->AsignarDefecto(ref_firma, -2);
    BarraFiltros->AsignarDefecto(web_sync, -1);

    pnlTarifa = new QWidget(BarraFiltros);
    pnlTarifa->setObjectName(QStringLiteral("pnlTarifa"));
    auto *capaTarifa = new QHBoxLayout(pnlTarifa);
    capaTarifa->setContentsMargins(0, 0, 0, 0);
    capaTarifa->addWidget(new QLabel(QStringLiteral("Tarifa"), pnlTarifa));
    ref_tarifa = new TQorComboBox(pnlTarifa);
    ref_tarifa->setObjectName(QStringLiteral("ref_tarifa"));
    capaTarifa->addWidget(ref_tarifa, 1);
    // The tariff panel is added unconditionally; InicializaFrame hides it unless
    // "tarifas_en_articulos" is set.
    BarraFiltros->Anyadir(pnlTarifa);

    btnQuitarFiltros = AnyadirBoton<QPushButton>("btnQuitarFiltros", QStringLiteral("Quitar filtros"));
    btnImprimirListado = AnyadirBoton<QPushButton>("btnImprimirListado", QStringLiteral("Imprimir listado"));
    btnInsertarRegistro = AnyadirBoton<QPushButton>("btnInsertarRegistro", QStringLiteral("Insertar registro"));

    edTotalRegistros = TiraTotales->Total(QStringLiteral("edTotalRegistros"), QStringLiteral("Total Artículos"), 120);
    edImpCoste = TiraTotales->Total(QStringLiteral("edImpCoste"), QStringLiteral("Total Coste"), 120, true);
    edImpBruto = TiraTotales->Total(QStringLiteral("edImpBruto"), QStringLiteral("Total Base"), 120, true);
    edImpNETO = TiraTotales->Total(QStringLiteral("edImpNETO"), QStringLiteral("Total Neto"), 120, true);

    pmRegistros = CrearMenu("pmRegistros");
    acInsertar = Accion(pmRegistros, "acInsertar", QStringLiteral("Insertar"), [this] { InsertarClick(); });
    acModificar = Accion(pmRegistros, "acModificar", QStringLiteral("Modificar"), [this] { ModificarClick(); });
    acEliminar = Accion(pmRegistros, "acEliminar", QStringLiteral("Eliminar"), [this] { EliminarClick(); });
    pmRegistros->addSeparator();
    acMarcarTodos = Accion(pmRegistros, "acMarcarTodos", QStringLiteral("Marcar todos"), [this] { MarcarTodosClick(); });
    acDesmarcarTodos =
        Accion(pmRegistros, "acDesmarcarTodos", QStringLiteral("Desmarcar todos"), [this] { DesmarcarTodosClick(); });
    pmRegistros->addSeparator();
    acGestionPrecios =
        Accion(pmRegistros, "acGestionPrecios", QStringLiteral("Gestión de precios"), [this] { GestionPreciosClick(); });
    pmRegistros->addSeparator();
    acImprimir = Accion(pmRegistros, "acImprimir", QStringLiteral("Imprimir"), [this] { ImprimirListadoClick(); });
    acImprimirEtiquetas = Accion(pmRegistros, "acImprimirEtiquetas", QStringLiteral("Imprimir etiquetas"),
                                 [this] { ImprimirEtiquetasClick(); });
    pmRegistros->addSeparator();
    acActualizar = Accion(pmRegistros, "acActualizar", QStringLiteral("Actualizar"), [this] { ActualizarClick(); });

    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFrHArticulos::QuitarFiltrosClick);
    connect(btnImprimirListado, &QPushButton::clicked, this, &TFrHArticulos::ImprimirListadoClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFrHArticulos::InsertarClick);
    connect(cbref_categoria, &TQorTreeComboBox::SeleccionCambiada, this, &TFrHArticulos::CategoriaElegida);
    // TarifaElegida returns early until FrameInicializado is set, so filling this combo in
    // InicializaFrame does not assign a tariff.
    connect(ref_tarifa, &QComboBox::currentIndexChanged, this, &TFrHArticulos::TarifaElegida);

    // "Quitar filtros" also puts the category tree back on "-TODAS-".
    AlQuitarFiltros = [this] {
        cbref_categoria->PosicionaEnRegistro(-2);
        // Clearing the hidden edit is what drops the category condition; repositioning the tree
        // alone would leave the old id in it.
        ref_categoria->clear();
    };
}

TFrHArticulos::~TFrHArticulos() = default;

void TFrHArticulos::InicializaFrame()
{
    VersionQuorvel = Parametro->GetParametro(QStringLiteral("version_quorvel"));
    TarifasEnArticulos = Parametro->GetParametro(QStringLiteral("tarifas_en_articulos"));

    dbgRegistros->verticalHeader()->setDefaultSectionSize(kAltoFila);
    pnlTarifa->setVisible(TarifasEnArticulos);
    // With tariffs in the articles, the three amount totals, their labels and their currency
    // symbols are all hidden.
    for (QLineEdit *total : {edImpCoste, edImpBruto, edImpNETO}) {
        total->setVisible(!TarifasEnArticulos);
        EtiquetaDeTotal(total)->setVisible(!TarifasEnArticulos);
        if (QLabel *moneda = MonedaDeTotal(total))
            moneda->setVisible(!TarifasEnArticulos && !(VersionQuorvel && total == edImpCoste));
    }
    if (VersionQuorvel)
        EtiquetaDeTotal(edImpCoste)->setText(QStringLiteral("Código"));
    // The reference (an integer) takes the code's place under "version_quorvel".
    referencia->setVisible(VersionQuorvel);
    codigo->setVisible(!VersionQuorvel);
    for (QLineEdit *edit : {referencia, codigo})
        if (auto *etiqueta = BarraFiltros->findChild<QLabel *>(QStringLiteral("lb") + edit->objectName()))
            etiqueta->setVisible(!edit->isHidden());   // the page itself may not be shown yet
    if (VersionQuorvel) {
        if (auto *etiqueta = BarraFiltros->findChild<QLabel *>(QStringLiteral("lbref_firma")))
            etiqueta->setText(QStringLiteral("Firma"));
    }

    CargaArbol = new TQorCargaArbol(this, Parametro);
    HArticulos = new TQorHArticulos(this, Parametro, FrameListado());
    // Set before the list is assigned and queried, so the first query already fills the totals.
    HArticulos->BCalcularTotales = true;
    dsRegistros = new TQorModeloListado(HArticulos->Registros, kSeleccionar, this);
    {
        // The guard covers assigning the list and filling every combo. The combos' change signals
        // could otherwise ask for queries, and all of this work ends before the single Consultar
        // below.
        const TQorConsultaBloqueada bloqueada(HArticulos);
        AsignarLista(HArticulos, dsRegistros);
        dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        const int columnaPortada = HArticulos->Registros->IndiceColumna(kPortada);
        // The delegate and the square width apply only when the list really has the
        // "imagen_principal" column.
        if (columnaPortada >= 0) {
            dbgRegistros->setItemDelegateForColumn(columnaPortada, new TDelegadoMiniatura(this));
            dbgRegistros->setColumnWidth(columnaPortada, kAltoFila);
        }
        if (VersionQuorvel) {
            // This matches the "Código" label given to the cost total under the same parameter.
            dsRegistros->setHeaderData(HArticulos->Registros->IndiceColumna(QStringLiteral("impcoste")), Qt::Horizontal,
                                       QStringLiteral("código"));
        }
        // The id -2 is the "-TODAS-" entry that CargarCategorias puts first.
        CargarCategorias(-2);
        CargarEstados(-2);
        CargarProveedores();
        web_sync->Vaciar();
        web_sync->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
        web_sync->AddRegistro(QStringLiteral("SI"), 1, true);
        web_sync->AddRegistro(QStringLiteral("NO"), 0, true);
        web_sync->PosicionaEnRegistro(-1);
        if (TarifasEnArticulos) {
            auto *carga = new TQorCargaComboBox(this, Parametro);
            carga->BPrimerRegistro = true;
            carga->STextoPrimero = QStringLiteral("--SELECCIONE--");
            carga->IidPrimero = -1;
            // The first entry, "--SELECCIONE--" with id -1, is selected, so no tariff is chosen at
            // start.
            carga->CargarComboBox(wvCCB_Tarifas, ref_tarifa, -1);
            carga->Liberar();
        }
    }
    (VersionQuorvel ? referencia : codigo)->setFocus();
    Control->Consultar();
    // Set last, so the category and tariff handlers ignore every signal raised during set-up.
    FrameInicializado = true;
}

void TFrHArticulos::CargarCategorias(int idActual)
{
    CargaArbol->BPrimerRegistro = true;
    CargaArbol->STextoPrimero = QStringLiteral("-TODAS-");
    CargaArbol->IidPrimero = -2;
    // The "-TODAS-" entry is not a filter value, and an extra entry is offered for articles
    // without a category; CategoriaElegida relies on FiltrarPorRegistro to tell these apart.
    CargaArbol->BFiltraPrimero = false;
    CargaArbol->BRegistroSinAsignar = true;
    CargaArbol->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbref_categoria, idActual);
}

void TFrHArticulos::CargarEstados(int idActual)
{
    LlenarCombo(ref_articulo_estado, Parametro->Conexion,
                QStringLiteral(" SELECT id, descripcion        FROM articulos_estados     ORDER BY descripcion DESC "),
                QStringLiteral("descripcion"), {{QStringLiteral("-TODOS-"), -2}, {QStringLiteral("SIN ASIGNAR"), -1}},
                idActual);
}

void TFrHArticulos::CargarProveedores()
{
    LlenarCombo(ref_firma, Parametro->Conexion,
                QStringLiteral(" SELECT id, nombre        FROM proveedores      ORDER BY nombre DESC "),
                QStringLiteral("nombre"), {{QStringLiteral("-TODOS-"), -2}, {QStringLiteral("SIN ASIGNAR"), -1}}, -2);
}

void TFrHArticulos::OnActivateFrame()
{
    // Back from the article page: its catalogue dialogs may have changed the lists.
    RecargarCombos = RecargarCombos || HayPaginaEncima();
    if (RecargarCombos && HArticulos) {
        RecargarCombos = false;
        const TQorConsultaBloqueada bloqueada(HArticulos);
        // The current ids are passed back in, so the reloaded combos keep the user's choices.
        CargarCategorias(cbref_categoria->GetId());
        CargarEstados(ref_articulo_estado->GetId());
    }
    TQorPaginaListado::OnActivateFrame();
    // The list's errors are shown after the base activation, and only when their joined text is
    // not blank.
    if (HArticulos && !HArticulos->Errores.join(QString()).trimmed().isEmpty())
        GMensajes->ShowError(HArticulos->Errores.join(QLatin1Char('\n')));
}

void TFrHArticulos::DestruyeFrame()
{
    // The list is only forgotten, not released here, so later calls such as MiniaturaDeFila see
    // null and return early.
    TQorPaginaListado::DestruyeFrame();
    HArticulos = nullptr;
    if (CargaArbol) {
        CargaArbol->Liberar();
        CargaArbol = nullptr;
    }
}

void TFrHArticulos::CategoriaElegida()
{
    if (!FrameInicializado)
        return;
    const int id = cbref_categoria->GetId();
    // Entries that do not filter, such as "-TODAS-", leave the hidden edit empty, so the query
    // drops the category condition. A real category writes its id, e.g. "17".
    ref_categoria->setText(cbref_categoria->FiltrarPorRegistro() ? QString::number(id) : QString());
    Control->PedirConsulta();
}

void TFrHArticulos::TarifaElegida()
{
    if (!FrameInicializado || !HArticulos)
        return;
    // The tariff change runs inside the control's Ejecutar instead of being called directly.
    Control->Ejecutar([this] { HArticulos->AsignarTarifa(ref_tarifa->GetId()); });
}

QImage TFrHArticulos::MiniaturaDeFila(int fila) const
{
    // The delegate calls this for every painted cell, so each paint reads the file from disk.
    if (!HArticulos || fila < 0)
        return QImage();
    TQorMemTable *t = HArticulos->Registros;
    const int id = t->ValorEnFila(fila, t->IndiceColumna(QStringLiteral("id"))).toInt();
    const QString principal = t->ValorEnFila(fila, t->IndiceColumna(kPortada)).toString();
    // Rows without a main image, or without a positive id, draw an empty cell.
    if (principal.trimmed().isEmpty() || id <= 0)
        return QImage();
    // For id 42 the path is SRuta_Imagenes followed by "42/" and the grid image name.
    const QString ruta = HArticulos->SRuta_Imagenes + QString::number(id) + QLatin1Char('/') + kImagenGrid;
    if (!QFile::exists(ruta))
        return QImage();
    const QImage imagen = LeerImagenComprobada(ruta);
    // A file that exists but fails the check reports the error with the article id and draws
    // nothing; the error comes back on each repaint of that cell.
    if (imagen.isNull()) {
        GMensajes->ShowError(
            QStringLiteral("Se ha producido un error al intentar cargar la imagen del grid del artitulo con id: ") +
            QString::number(id) + QStringLiteral(" - ERROR:") + QStringLiteral("no es una imagen válida"));
        return QImage();
    }
    return imagen;
}

void TFrHArticulos::EliminarClick()
{
    // Needs a current row; with none, nothing is asked.
    if (!HArticulos || Control->IdActual() < 0)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el registro seleccionado?")))
        return;
    // An empty string means the deletion worked; any text is the reason and goes to the
    // notification strip.
    const QString error = HArticulos->EliminarRegistro();
    if (!error.isEmpty()) {
        MostrarNotificacion(error);
        return;
    }
    Control->PedirConsulta();
}

namespace {

// A job's warnings to the strip, its errors to the error dialog.
template <class Trabajo>
void MostrarRechazo(TFrFrmBase &pagina, const Trabajo &trabajo)
{
    pagina.MostrarNotificacion(trabajo.SAvisos.join(QLatin1Char('\n')));
    const QString errores = trabajo.SErrores.join(QLatin1Char('\n')).trimmed();
    // The error dialog appears only when the joined errors are not blank after trimming.
    if (!errores.isEmpty())
        pagina.GMensajes->ShowError(errores);
}

} // namespace

void TFrHArticulos::GestionPreciosClick()
{
    if (!HArticulos)
        return;
    // The job lives on the stack with no parent, and the scope guard calls Liberar on every way
    // out, including the early return after a rejection.
    TQorGestorPreciosTarifas trabajo(nullptr, Parametro);
    const auto liberar = qScopeGuard([&] { trabajo.Liberar(); });
    // The key column follows the parameter: "referencia" under "version_quorvel", otherwise
    // "codigo".
    if (!trabajo.CargarListaArticulosDesdeDataSet(HArticulos->Registros, VersionQuorvel ? QStringLiteral("referencia")
                                                                                         : QStringLiteral("codigo"))) {
        MostrarRechazo(*this, trabajo);
        return;
    }
    TQorApertura apertura;
    // Only the job's address is handed over, so the price form must be done with it before
    // MuestraForm returns and the guard releases it.
    apertura.Objeto = &trabajo;
    MuestraForm(Parametro, QStringLiteral("FGPreciosTarifas"), apertura);
    // The prices shown may have changed; the marks stay for the labels.
    Control->PedirConsulta();
}

void TFrHArticulos::ImprimirEtiquetasClick()
{
    if (!HArticulos)
        return;
    TQorGestorEtiquetas trabajo(nullptr, Parametro);
    const auto liberar = qScopeGuard([&] { trabajo.Liberar(); });
    // The job reads the id, the mark column, the key (reference or code), the description and
    // "impneto" as the price from the current rows.
    if (!trabajo.CargarListaArticulosDesdeDataSet(
            HArticulos->Registros, QStringLiteral("id"), kSeleccionar,
            VersionQuorvel ? QStringLiteral("referencia") : QStringLiteral("codigo"), QStringLiteral("descripcion"),
            QStringLiteral("impneto"), QString())) {
        MostrarRechazo(*this, trabajo);
        return;
    }
    TQorApertura apertura;
    apertura.Objeto = &trabajo;
    // The label form works on this stack job and must be done with it before this function returns
    // and the guard releases it.
    MuestraForm(Parametro, QStringLiteral("FImpresosEtiquetas"), apertura);
}

void TFrHArticulos::ImprimirListadoClick()
{
    if (!HArticulos)
        return;
    // Under "version_quorvel" the catalogue print of the marked rows replaces the engine listing.
    if (VersionQuorvel) {
        ImprimirCatalogo();
        return;
    }
    ImprimirListadoConMotor(HArticulos->Campos->ListaCampos);
}

void TFrHArticulos::ImprimirCatalogo()
{
    // An empty list prints nothing and shows nothing.
    if (Control->ListaVacia())
        return;
    QString error;
    // Failure shows a dialog only when the catalogue print supplies a message.
    if (!ImprimirCatalogoArticulos(Parametro, HArticulos->Registros, kSeleccionar, &error) && !error.isEmpty())
        GMensajes->ShowError(error);
}
