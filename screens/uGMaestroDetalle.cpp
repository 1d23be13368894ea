#include "uGMaestroDetalle.h"

#include "QorCabecera.h"
#include "QorCargaComboBox.h"
#include "QorDatosProvision.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorFiltroTeclas.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "QorQuery.h"
#include "QorSelectorLineas.h"
#include "QorRutinasNegocio.h"
#include "QorTablaMesas.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kColorCodigoEditable(251, 182, 172);

bool EsColumnaImporte(const QString &columna)
{
    static const QStringList importes{QStringLiteral("cantidad"),       QStringLiteral("importe_unidad"),
                                      QStringLiteral("porcentaje_impuesto"), QStringLiteral("descuento"),
                                      QStringLiteral("importe_base"),   QStringLiteral("importe"),
                                      QStringLiteral("importe_cobrado")};
    return importes.contains(columna);
}

// Columns of the lines grid a user types into (the base is computed).
bool EsColumnaEditable(const QString &columna)
{
    return columna == QLatin1String("codigo") || columna == QLatin1String("descripcion") ||
           columna == QLatin1String("cantidad") || columna == QLatin1String("importe_unidad") ||
           columna == QLatin1String("porcentaje_impuesto") || columna == QLatin1String("descuento");
}

bool EsColumnaDecimal(const QString &columna)
{
    return columna == QLatin1String("cantidad") || columna == QLatin1String("importe_unidad") ||
           columna == QLatin1String("porcentaje_impuesto") || columna == QLatin1String("descuento");
}

// The rows of a document's detail table, amounts at the right; the lines'
// model also lets the user type into the lines, each change posted at once so
// the document recomputes the line and the totals.
class TQorModeloDetalle : public TQorModeloMemTable {
public:
    TQorModeloDetalle(TQorMemTable *tabla, bool editable, QObject *parent)
        : TQorModeloMemTable(tabla, parent), editable_(editable)
    {
    }

    // The integer column shown as a check box (ticked for 1).
    QString ColumnaMarca;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!ColumnaMarca.isEmpty() && index.isValid() && Tabla()->Columna(index.column()).Nombre == ColumnaMarca) {
            if (role == Qt::CheckStateRole)
                return TQorModeloMemTable::data(index, Qt::DisplayRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        }
        if (role == Qt::TextAlignmentRole && index.isValid() && EsColumnaImporte(Tabla()->Columna(index.column()).Nombre))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role == Qt::EditRole)
            return TQorModeloMemTable::data(index, Qt::DisplayRole);
        return TQorModeloMemTable::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TQorModeloMemTable::flags(index);
        if (editable_ && index.isValid() && EsColumnaEditable(Tabla()->Columna(index.column()).Nombre))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!editable_ || role != Qt::EditRole || !index.isValid())
            return false;
        TQorMemTable *tabla = Tabla();
        const QString columna = tabla->Columna(index.column()).Nombre;
        QString texto = value.toString().trimmed();
        if (EsColumnaDecimal(columna))
            texto = FormatearTextoNumero(texto, 2);
        tabla->SetRecNo(index.row() + 1);
        if (tabla->FieldByName(columna).AsString() == texto)
            return true;
        try {
            if (tabla->State() == TQorEstadoMemTable::Navegacion)
                tabla->Edit();
            tabla->FieldByName(columna).SetAsString(texto);
            tabla->Post();
        } catch (const std::exception &) {
            tabla->Cancel();
            return false;
        }
        return true;
    }

private:
    bool editable_;
};

// Editors of the lines grid: amounts take the decimal key filter, the tax
// rate offers the rates valid on the document's date. A line the document
// does not let change opens no editor and says why.
class TQorDelegadoLineas : public QStyledItemDelegate {
public:
    TQorDelegadoLineas(TFGMaestroDetalle *pagina) : QStyledItemDelegate(pagina), pagina_(pagina) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TQorGMaestroDetalle *doc = pagina_->GMaestroDetalle;
        if (!doc->PermiteModificarLinea()) {
            const QString texto = doc->Errores.join(QLatin1Char('\n')).trimmed();
            if (!texto.isEmpty())
                pagina_->MostrarNotificacion(texto);
            return nullptr;
        }
        const QString columna = ColumnaDeGrid(pagina_->dbgLineas, index.column());
        if (columna == QLatin1String("porcentaje_impuesto")) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(pagina_->ListaImpuestos);
            AsignarFiltroTeclas(combo->lineEdit(), TQorFiltroTecla::Decimal);
            combo->lineEdit()->setAlignment(Qt::AlignRight);
            return combo;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && EsColumnaDecimal(columna)) {
            AsignarFiltroTeclas(edit, TQorFiltroTecla::Decimal);
            edit->setAlignment(Qt::AlignRight);
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setEditText(index.data(Qt::DisplayRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TFGMaestroDetalle *pagina_;
};

template <class T> T *Control(QWidget *padre, const char *nombre)
{
    auto *control = new T(padre);
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

QLabel *Etiqueta(QWidget *padre, const QString &texto, QWidget *control = nullptr)
{
    auto *etiqueta = new QLabel(texto, padre);
    if (control)
        etiqueta->setBuddy(control);
    return etiqueta;
}

QLabel *EtiquetaMoneda(QWidget *padre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
    return etiqueta;
}

QLineEdit *Total(QWidget *padre, const char *nombre)
{
    auto *edit = Control<QLineEdit>(padre, nombre);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setText(QStringLiteral("0,00"));
    edit->setMinimumWidth(110);
    return edit;
}

QTableView *Grid(QWidget *padre, const char *nombre)
{
    auto *grid = Control<QTableView>(padre, nombre);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

void MenuContextual(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [control, menu](const QPoint &punto) { menu->popup(control->mapToGlobal(punto)); });
}

} // namespace

TFGMaestroDetalle::TFGMaestroDetalle(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    CrearControles();
}

TFGMaestroDetalle::~TFGMaestroDetalle() = default;

// --------------------------------------------------------------- the design --

void TFGMaestroDetalle::CrearControles()
{
    if (auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout())) {
        TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
        const auto boton = [&](const char *nombre, const QString &texto) {
            QToolButton *b = cabecera.AgregarBoton(nombre, texto);
            b->setFixedSize(QFontMetrics(b->font()).horizontalAdvance(texto) + 24, 40);
            capa->removeWidget(b);
            capa->insertWidget(capa->indexOf(tbSalir), b);
            return b;
        };
        tbBuscar = boton("tbBuscar", QStringLiteral("Buscar articulos"));
        tbDatosMaestroDetalle = boton("tbDatosMaestroDetalle", QStringLiteral("Datos Facturación"));
        tbImprimirTicket = boton("tbImprimirTicket", QStringLiteral("Imprimir ticket"));
        tbImprimir = boton("tbImprimir", QStringLiteral("Imprimir"));
        tbAceptar = boton("tbAceptar", QStringLiteral("Aceptar"));
    }
    tbDatosMaestroDetalle->hide();
    tbAceptar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    tbAceptar->setToolTip(QStringLiteral("Aceptar (Ctrl+S)"));
    tbImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    tbBuscar->setShortcut(QKeySequence(Qt::Key_F3));
    tbBuscar->setToolTip(QStringLiteral("Buscar articulos (F3)"));
    tbDatosMaestroDetalle->setShortcut(QKeySequence(Qt::Key_F3));

    connect(tbAceptar, &QToolButton::clicked, this, &TFGMaestroDetalle::tbAceptarClick);
    connect(tbImprimir, &QToolButton::clicked, this, [this] { tbImprimirClick(false); });
    connect(tbImprimirTicket, &QToolButton::clicked, this, [this] { tbImprimirClick(true); });
    connect(tbBuscar, &QToolButton::clicked, this, &TFGMaestroDetalle::tbBuscarClick);
    connect(tbDatosMaestroDetalle, &QToolButton::clicked, this, &TFGMaestroDetalle::tbDatosMaestroDetalleClick);
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFGMaestroDetalle::tbSalirClick);

    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = Control<QLabel>(pnCentral, "lbTitulo");
    lbTitulo->setStyleSheet(QStringLiteral("font: bold 16px;"));
    capa->addWidget(lbTitulo);

    pgcMaestroDetalle = Control<QTabWidget>(pnCentral, "pgcMaestroDetalle");
    pgcMaestroDetalle->tabBar()->hide();   // the picker is entered through its button
    pgcMaestroDetalle->setDocumentMode(true);
    capa->addWidget(pgcMaestroDetalle, 1);

    tbsCabeceraMaestroDetalle = Control<QWidget>(nullptr, "tbsCabeceraMaestroDetalle");
    tbsInsertarLineas = Control<QWidget>(nullptr, "tbsInsertarLineas");
    pgcMaestroDetalle->addTab(tbsCabeceraMaestroDetalle, QStringLiteral("Cabecera"));
    pgcMaestroDetalle->addTab(tbsInsertarLineas, QStringLiteral("Insertar Lineas"));
    auto *capaPicker = new QVBoxLayout(tbsInsertarLineas);
    capaPicker->setContentsMargins(0, 0, 0, 0);

    auto *capaCabecera = new QVBoxLayout(tbsCabeceraMaestroDetalle);
    capaCabecera->setContentsMargins(0, 0, 0, 0);
    pgcCabeceraMaestroDetalle = Control<QTabWidget>(tbsCabeceraMaestroDetalle, "pgcCabeceraMaestroDetalle");
    tbsDatosMaestroDetalle = Control<QWidget>(nullptr, "tbsDatosMaestroDetalle");
    tbsDatosCobro = Control<QWidget>(nullptr, "tbsDatosCobro");
    pgcCabeceraMaestroDetalle->addTab(tbsDatosMaestroDetalle, QString());
    pgcCabeceraMaestroDetalle->addTab(tbsDatosCobro, QStringLiteral("Datos Cobro  "));
    capaCabecera->addWidget(pgcCabeceraMaestroDetalle);
    CrearCabecera(tbsDatosMaestroDetalle);
    CrearCobros(tbsDatosCobro);

    pnLineas = Control<QWidget>(tbsCabeceraMaestroDetalle, "pnLineas");
    capaCabecera->addWidget(pnLineas, 1);
    CrearLineas(pnLineas);
    CrearMenus();

    connect(pgcCabeceraMaestroDetalle, &QTabWidget::currentChanged, this, &TFGMaestroDetalle::CambioPestanyaCabecera);
}

void TFGMaestroDetalle::CrearCabecera(QWidget *padre)
{
    auto *capa = new QHBoxLayout(padre);
    auto *datos = new QWidget(padre);
    auto *rejilla = new QGridLayout(datos);
    rejilla->setContentsMargins(4, 4, 4, 4);
    capa->addWidget(datos, 3);

    ref_empresa = Control<TQorComboBox>(datos, "ref_empresa");
    fecha = Control<QDateEdit>(datos, "fecha");
    fecha->setCalendarPopup(true);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ref_serie = Control<TQorComboBox>(datos, "ref_serie");
    codigo = Control<QLineEdit>(datos, "codigo");
    ref_cliente = Control<QLineEdit>(datos, "ref_cliente");
    ref_cliente->setText(QStringLiteral("-1"));
    ref_cliente->hide();
    cliente_nombre = Control<QLineEdit>(datos, "cliente_nombre");
    cliente_nombre->setReadOnly(true);
    cliente_nombre->setPlaceholderText(QStringLiteral("Pulse F4 o el botón para buscar un cliente"));
    tbBuscarClientes = Control<QToolButton>(datos, "tbBuscarClientes");
    tbBuscarClientes->setText(QStringLiteral("Buscar Clientes"));
    tbBuscarClientes->setToolTip(QStringLiteral("Buscar Clientes (F4)"));
    tbBuscarClientes->setShortcut(QKeySequence(Qt::Key_F4));
    comensales = Control<QLineEdit>(datos, "comensales");
    comensales->setText(QStringLiteral("0"));
    comensales->setAlignment(Qt::AlignRight);
    comensales->setMaximumWidth(80);
    AsignarFiltroTeclas(comensales, TQorFiltroTecla::Entero);
    descripcion_cabecera = Control<QPlainTextEdit>(datos, "descripcion_cabecera");
    descripcion_cabecera->setTabChangesFocus(true);
    descripcion_cabecera->setMaximumHeight(60);
    lbCodigo = Etiqueta(datos, QString(), codigo);

    rejilla->addWidget(Etiqueta(datos, QStringLiteral("&Empresa"), ref_empresa), 0, 0);
    rejilla->addWidget(ref_empresa, 0, 1);
    rejilla->addWidget(Etiqueta(datos, QStringLiteral("&Fecha"), fecha), 0, 2);
    rejilla->addWidget(fecha, 0, 3);
    rejilla->addWidget(Etiqueta(datos, QStringLiteral("&Serie"), ref_serie), 1, 0);
    rejilla->addWidget(ref_serie, 1, 1);
    rejilla->addWidget(lbCodigo, 1, 2);
    rejilla->addWidget(codigo, 1, 3);
    auto *filaCliente = new QHBoxLayout;
    filaCliente->addWidget(cliente_nombre, 1);
    filaCliente->addWidget(tbBuscarClientes);
    filaCliente->addWidget(ref_cliente);
    rejilla->addWidget(Etiqueta(datos, QStringLiteral("Cliente"), cliente_nombre), 2, 0);
    rejilla->addLayout(filaCliente, 2, 1, 1, 3);
    rejilla->addWidget(Etiqueta(datos, QStringLiteral("C&omensales"), comensales), 3, 2);
    rejilla->addWidget(comensales, 3, 3, Qt::AlignLeft);
    datosCabecera_ = datos;
    rejillaCabecera_ = rejilla;
    rejilla->addWidget(Etiqueta(datos, QStringLiteral("Descripción"), descripcion_cabecera), 4, 0, Qt::AlignTop);
    rejilla->addWidget(descripcion_cabecera, 4, 1, 1, 3);
    rejilla->setColumnStretch(1, 2);
    rejilla->setColumnStretch(3, 1);

    // Discount and retention.
    auto *lateral = new QWidget(padre);
    auto *capaLateral = new QVBoxLayout(lateral);
    capaLateral->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(lateral, 2);

    gbDescuentos = Control<QGroupBox>(lateral, "gbDescuentos");
    gbDescuentos->setTitle(QStringLiteral(" Descuento  "));
    auto *capaDescuento = new QGridLayout(gbDescuentos);
    descuento = Control<QCheckBox>(gbDescuentos, "descuento");
    descuento->setText(QStringLiteral("Aplicar descuento global"));
    capaDescuento->addWidget(descuento, 0, 0, 1, 2);
    pnlDescuento = Control<QWidget>(gbDescuentos, "pnlDescuento");
    auto *capaPnl = new QGridLayout(pnlDescuento);
    capaPnl->setContentsMargins(0, 0, 0, 0);
    tipo_descuento = Control<TQorComboBox>(pnlDescuento, "tipo_descuento");
    porcentaje_descuento = Control<QLineEdit>(pnlDescuento, "porcentaje_descuento");
    importe_descuento = Control<QLineEdit>(pnlDescuento, "importe_descuento");
    tipo_descuento->setMaximumWidth(170);
    for (QLineEdit *e : {porcentaje_descuento, importe_descuento}) {
        e->setMaximumWidth(110);
        e->setText(QStringLiteral("0,00"));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        AsignarFiltroTeclas(e, TQorFiltroTecla::Decimal);
    }
    capaPnl->addWidget(Etiqueta(pnlDescuento, QStringLiteral("Tipo"), tipo_descuento), 0, 0);
    capaPnl->addWidget(tipo_descuento, 0, 1, 1, 2);
    capaPnl->addWidget(Etiqueta(pnlDescuento, QStringLiteral("%"), porcentaje_descuento), 1, 0);
    capaPnl->addWidget(porcentaje_descuento, 1, 1);
    capaPnl->addWidget(Etiqueta(pnlDescuento, QStringLiteral("Importe"), importe_descuento), 2, 0);
    capaPnl->addWidget(importe_descuento, 2, 1);
    capaPnl->addWidget(EtiquetaMoneda(pnlDescuento), 2, 2);
    capaPnl->setColumnStretch(3, 1);
    capaDescuento->addWidget(pnlDescuento, 1, 0, 1, 2);
    pnlDescuento->hide();
    capaLateral->addWidget(gbDescuentos);

    gbRetencion = Control<QGroupBox>(lateral, "gbRetencion");
    gbRetencion->setTitle(QStringLiteral(" Retención "));
    auto *capaRetencion = new QGridLayout(gbRetencion);
    retencion = Control<QCheckBox>(gbRetencion, "retencion");
    retencion->setText(QStringLiteral("Aplicar retención"));
    porcentaje_retencion = Control<QLineEdit>(gbRetencion, "porcentaje_retencion");
    porcentaje_retencion->setAlignment(Qt::AlignRight);
    porcentaje_retencion->setText(QStringLiteral("0,00"));
    AsignarFiltroTeclas(porcentaje_retencion, TQorFiltroTecla::Decimal);
    EdImporte_Retencion = Total(gbRetencion, "EdImporte_Retencion");
    lbPorcentajeRetencion = Etiqueta(gbRetencion, QStringLiteral("%"));
    lbMonedaRetencion = EtiquetaMoneda(gbRetencion);
    capaRetencion->addWidget(retencion, 0, 0, 1, 4);
    capaRetencion->addWidget(porcentaje_retencion, 1, 0);
    capaRetencion->addWidget(lbPorcentajeRetencion, 1, 1);
    capaRetencion->addWidget(EdImporte_Retencion, 1, 2);
    capaRetencion->addWidget(lbMonedaRetencion, 1, 3);
    capaRetencion->setColumnStretch(4, 1);
    porcentaje_retencion->setMaximumWidth(80);
    EdImporte_Retencion->setMinimumWidth(0);
    EdImporte_Retencion->setMaximumWidth(110);
    for (QWidget *w : std::initializer_list<QWidget *>{porcentaje_retencion, lbPorcentajeRetencion,
                                                        EdImporte_Retencion, lbMonedaRetencion})
        w->hide();
    capaLateral->addWidget(gbRetencion);

    // Restaurant tables.
    pnlMesas = Control<QWidget>(lateral, "pnlMesas");
    auto *capaMesas = new QVBoxLayout(pnlMesas);
    capaMesas->setContentsMargins(0, 0, 0, 0);
    tbInsertarMesa = Control<QToolButton>(pnlMesas, "tbInsertarMesa");
    tbInsertarMesa->setText(QStringLiteral("Selecionar Mesas"));
    silMesas = Control<QListWidget>(pnlMesas, "silMesas");
    silMesas->setViewMode(QListView::IconMode);
    silMesas->setIconSize(QSize(48, 48));
    silMesas->setGridSize(QSize(96, 80));
    silMesas->setMovement(QListView::Static);
    silMesas->setMaximumHeight(100);
    capaMesas->addWidget(tbInsertarMesa, 0, Qt::AlignLeft);
    capaMesas->addWidget(silMesas);
    capaLateral->addWidget(pnlMesas);
    capaLateral->addStretch(1);

    connect(tbBuscarClientes, &QToolButton::clicked, this, &TFGMaestroDetalle::tbBuscarClientesClick);
    connect(descuento, &QCheckBox::clicked, this, &TFGMaestroDetalle::descuentoClick);
    connect(tipo_descuento, &QComboBox::currentIndexChanged, this, &TFGMaestroDetalle::tipo_descuentoChange);
    connect(porcentaje_descuento, &QLineEdit::editingFinished, this, &TFGMaestroDetalle::DescuentoExit);
    connect(importe_descuento, &QLineEdit::editingFinished, this, &TFGMaestroDetalle::DescuentoExit);
    connect(retencion, &QCheckBox::clicked, this, &TFGMaestroDetalle::retencionClick);
    connect(porcentaje_retencion, &QLineEdit::editingFinished, this, &TFGMaestroDetalle::porcentaje_retencionExit);
    connect(ref_empresa, &QComboBox::currentIndexChanged, this, &TFGMaestroDetalle::ref_empresaChange);
    connect(fecha, &QDateEdit::dateChanged, this, &TFGMaestroDetalle::fechaChange);
    connect(tbInsertarMesa, &QToolButton::clicked, this, &TFGMaestroDetalle::tbInsertarMesaClick);
}

void TFGMaestroDetalle::CrearCobros(QWidget *padre)
{
    auto *capa = new QGridLayout(padre);
    ref_forma_pago = Control<TQorComboBox>(padre, "ref_forma_pago");
    capa->addWidget(Etiqueta(padre, QStringLiteral("Forma de &Pago"), ref_forma_pago), 0, 0);
    capa->addWidget(ref_forma_pago, 0, 1);
    tbNuevoRecibo = Control<QToolButton>(padre, "tbNuevoRecibo");
    tbNuevoRecibo->setText(QStringLiteral("Insertar Recibo"));
    capa->addWidget(tbNuevoRecibo, 0, 3, Qt::AlignRight);
    capa->addWidget(Etiqueta(padre, QStringLiteral("Vencimientos")), 1, 0, 1, 2);
    capa->addWidget(Etiqueta(padre, QStringLiteral("Recibos")), 1, 2, 1, 2);
    dbgProvisiones = Grid(padre, "dbgProvisiones");
    dbgRecibos = Grid(padre, "dbgRecibos");
    for (QTableView *g : {dbgProvisiones, dbgRecibos}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    capa->addWidget(dbgProvisiones, 2, 0, 1, 2);
    capa->addWidget(dbgRecibos, 2, 2, 1, 2);
    capa->setRowStretch(2, 1);
    capa->setColumnStretch(1, 1);
    capa->setColumnStretch(2, 1);
    capa->setColumnStretch(3, 1);
    connect(ref_forma_pago, &QComboBox::activated, this, &TFGMaestroDetalle::ref_forma_pagoChange);
    connect(tbNuevoRecibo, &QToolButton::clicked, this, &TFGMaestroDetalle::NuevoReciboClick);
}

void TFGMaestroDetalle::CrearLineas(QWidget *padre)
{
    auto *capa = new QVBoxLayout(padre);
    capa->setContentsMargins(0, 4, 0, 0);
    dbgLineas = Grid(padre, "dbgLineas");
    dbgLineas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    dbgLineas->setTabKeyNavigation(true);
    capa->addWidget(dbgLineas, 1);

    auto *totales = new QWidget(padre);
    auto *capaTotales = new QHBoxLayout(totales);
    capaTotales->setContentsMargins(0, 0, 0, 0);
    capaTotales->addStretch(1);
    EdImporte_Bruto = Total(totales, "EdImporte_Bruto");
    EdImporte_Iva = Total(totales, "EdImporte_Iva");
    EdImporte_Neto = Total(totales, "EdImporte_Neto");
    EdImporte_Cobrado = Total(totales, "EdImporte_Cobrado");
    lbTotalIVA = Control<QLabel>(totales, "lbTotalIVA");
    const auto total = [&](QLabel *etiqueta, QLineEdit *edit) {
        capaTotales->addSpacing(12);
        capaTotales->addWidget(etiqueta);
        capaTotales->addWidget(edit);
        capaTotales->addWidget(EtiquetaMoneda(totales));
    };
    total(Etiqueta(totales, QStringLiteral("Total Base")), EdImporte_Bruto);
    total(lbTotalIVA, EdImporte_Iva);
    total(Etiqueta(totales, QStringLiteral("Total Neto")), EdImporte_Neto);
    total(Etiqueta(totales, QStringLiteral("Total Cobrado:")), EdImporte_Cobrado);
    EdImporte_Neto->setStyleSheet(QStringLiteral("font-weight: bold;"));
    capa->addWidget(totales);
}

void TFGMaestroDetalle::CrearMenus()
{
    const auto accion = [this](QMenu *menu, const char *nombre, const QString &texto, auto metodo) {
        QAction *a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    PopCliente = new QMenu(this);
    NuevoCliente = accion(PopCliente, "NuevoCliente", QStringLiteral("Nuevo Cliente"), &TFGMaestroDetalle::NuevoClienteClick);
    VisualizarCliente = accion(PopCliente, "VisualizarCliente", QStringLiteral("Visualizar Cliente"),
                               &TFGMaestroDetalle::VisualizarClienteClick);
    MenuContextual(cliente_nombre, PopCliente);

    popGSeries = new QMenu(this);
    GestionSeries = accion(popGSeries, "GestionSeries", QStringLiteral("Gestión de Series"),
                           &TFGMaestroDetalle::GestionSeriesClick);
    MenuContextual(ref_serie, popGSeries);

    popGFormaDePago = new QMenu(this);
    GestionFormasPago = accion(popGFormaDePago, "GestionFormasPago", QStringLiteral("Gestión de Formas de Pago"),
                               &TFGMaestroDetalle::GestionFormasPagoClick);
    MenuContextual(ref_forma_pago, popGFormaDePago);

    PopNumeracionManual = new QMenu(this);
    NumeracionManual = accion(PopNumeracionManual, "NumeracionManual", QStringLiteral("Numeración Manual"),
                              &TFGMaestroDetalle::NumeracionManualClick);
    NumeracionManual->setCheckable(true);

    popLineas = new QMenu(this);
    InsertarLinea = accion(popLineas, "InsertarLinea", QStringLiteral("Insertar"), &TFGMaestroDetalle::InsertarLineaClick);
    EliminarLinea = accion(popLineas, "EliminarLinea", QStringLiteral("Eliminar"), &TFGMaestroDetalle::EliminarLineaClick);
    InsertarLinea->setShortcut(QKeySequence(Qt::Key_Insert));
    EliminarLinea->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {InsertarLinea, EliminarLinea}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        dbgLineas->addAction(a);
    }
    MenuContextual(dbgLineas, popLineas);

    popProvisiones = new QMenu(this);
    GenerarRecibo = accion(popProvisiones, "GenerarRecibo", QStringLiteral("Generar Recibo"),
                           &TFGMaestroDetalle::GenerarReciboClick);
    MenuContextual(dbgProvisiones, popProvisiones);
    connect(dbgProvisiones, &QTableView::doubleClicked, this, &TFGMaestroDetalle::GenerarReciboClick);

    PopRecibos = new QMenu(this);
    NuevoRecibo = accion(PopRecibos, "NuevoRecibo", QStringLiteral("Nuevo Recibo"), &TFGMaestroDetalle::NuevoReciboClick);
    EliminarRecibo = accion(PopRecibos, "EliminarRecibo", QStringLiteral("Eliminar Recibo"),
                            &TFGMaestroDetalle::EliminarReciboClick);
    SeparadorTicketRecibos = PopRecibos->addSeparator();
    ImprimirTicketRecibos = accion(PopRecibos, "ImprimirTicketRecibos", QStringLiteral("Imprimir Ticket"),
                                   &TFGMaestroDetalle::ImprimirTicketRecibosClick);
    MenuContextual(dbgRecibos, PopRecibos);

    PopMesas = new QMenu(this);
    EliminarMesa = accion(PopMesas, "EliminarMesa", QStringLiteral("Eliminar Mesa"), &TFGMaestroDetalle::EliminarMesaClick);
    MenuContextual(silMesas, PopMesas);
}

// ----------------------------------------------------------------- set-up --

void TFGMaestroDetalle::InicializaFrame()
{
    // A kind's own controls join the header once the kind's object exists.
    QWidget *anterior = tbBuscarClientes;
    for (QWidget *propio : CrearControlesPropios(datosCabecera_, rejillaCabecera_, 3)) {
        QWidget::setTabOrder(anterior, propio);
        anterior = propio;
    }
    QWidget::setTabOrder(anterior, comensales);
    BAsignarDatosCliente = false;
    SCaptionPagina = CaptionPagina();
    lbTitulo->setText(TituloPagina());
    lbCodigo->setText(CaptionCodigo());
    pgcCabeceraMaestroDetalle->setTabText(0, CaptionDatos());
    tbDatosMaestroDetalle->setText(CaptionDatos().trimmed());
    tbDatosMaestroDetalle->setToolTip(CaptionDatos().trimmed() + QStringLiteral(" (F3)"));
    tbDatosMaestroDetalle->setFixedWidth(tbBuscar->width());
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);

    pnlMesas->setVisible(Parametro->GetParametro(QStringLiteral("activar_mesas_en_tpv")));

    lbTotalIVA->setText(QStringLiteral("Total ") + Parametro->Impuesto);
    AsignarSimboloMoneda();

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("--SELECCIONE--");
    CargaComboBox->IidPrimero = -1;
    {
        const QSignalBlocker bloqueo(ref_empresa);
        CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, Parametro->idEmpresa);
    }
    CargarSeries();
    {
        const QSignalBlocker bloqueo(tipo_descuento);
        tipo_descuento->Vaciar();
        tipo_descuento->AddRegistro(QStringLiteral("Porcentaje Fijo"), 0, true);
        tipo_descuento->AddRegistro(QStringLiteral("Importe Fijo"), 1, true);
        tipo_descuento->PosicionaEnRegistro(0);
    }
    CargarFormasPago();
    CargarCombosPropios();

    // The list page this page was opened from learns the saved id, when it
    // takes it (a page with MostrarRegistroGuardado(int)).
    if (FrameAnterior && FrameAnterior->metaObject()->indexOfSlot("MostrarRegistroGuardado(int)") >= 0)
        connect(this, SIGNAL(RegistroGuardado(int)), FrameAnterior.data(), SLOT(MostrarRegistroGuardado(int)));

    GMaestroDetalle = new TQorGMaestroDetalle(this, Parametro, TipoDocumento(), EnlaceControles());
    auto *modeloLineas = new TQorModeloDetalle(GMaestroDetalle->Datos().Lineas, true, this);
    dsLineas = modeloLineas;
    const QString impuesto = QStringLiteral("% ") + (Parametro->Impuesto.isEmpty() ? QStringLiteral("IVA") : Parametro->Impuesto);
    QVector<TQorColumnaGrid> columnasLineas;
    const TQorColumnaGrid marca = ColumnaMarcaLineas();
    if (!marca.Columna.isEmpty()) {
        modeloLineas->ColumnaMarca = marca.Columna;
        columnasLineas << marca;
        connect(dbgLineas, &QAbstractItemView::clicked, this, [this, marca](const QModelIndex &indice) {
            if (!indice.isValid() || ColumnaDeGrid(dbgLineas, indice.column()) != marca.Columna)
                return;
            GMaestroDetalle->Datos().Lineas->SetRecNo(indice.row() + 1);
            MarcaLineaPulsada();
        });
    }
    ConfigurarGridListado(dbgLineas, dsLineas,
                          columnasLineas +
                          QVector<TQorColumnaGrid>{{QStringLiteral("codigo"), QStringLiteral("Código")},
                           {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
                           {QStringLiteral("cantidad"), QStringLiteral("Cantidad")},
                           {QStringLiteral("importe_unidad"), QStringLiteral("Precio/u")},
                           {QStringLiteral("porcentaje_impuesto"), impuesto},
                           {QStringLiteral("descuento"), QStringLiteral("% Dto.")},
                           {QStringLiteral("importe_base"), QStringLiteral("Imp. Base")}});
    dbgLineas->setItemDelegate(new TQorDelegadoLineas(this));
    dbgLineas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    ConfigurarGridListado(dbgProvisiones, new TQorModeloDetalle(GMaestroDetalle->Datos().Provisiones, false, this),
                          {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("importe"), QStringLiteral("Importe")},
                           {QStringLiteral("importe_cobrado"), QStringLiteral("Cobrado")}});
    ConfigurarGridListado(dbgRecibos, new TQorModeloDetalle(GMaestroDetalle->Datos().Recibos, false, this),
                          {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("concepto"), QStringLiteral("Concepto")},
                           {QStringLiteral("importe"), QStringLiteral("Importe")}});
    for (QTableView *g : {dbgProvisiones, dbgRecibos})
        g->horizontalHeader()->setStretchLastSection(true);

    const bool ticket = Parametro->DatosImpresoras.Ref_Impresora_Tickets > 0;
    tbImprimirTicket->setVisible(ticket);
    SeparadorTicketRecibos->setVisible(ticket && TieneTicketRecibos());
    ImprimirTicketRecibos->setVisible(ticket && TieneTicketRecibos());

    if (DatosTraspasados.IdRegistro <= 0) {
        if (DatosTraspasados.IdRegistroADuplicar > 0)
            GMaestroDetalle->DuplicarRegistro(DatosTraspasados.IdRegistroADuplicar);
        MenuContextual(codigo, PopNumeracionManual);
        AplicarNumeracionManual(GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1);
        {
            const QSignalBlocker bloqueo(fecha);
            fecha->setDate(Parametro->GetFechaHoraServer().date());
        }
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha->date());
        ref_empresaChange();
    } else {
        GMaestroDetalle->CargarRegistro(DatosTraspasados.IdRegistro);
        if (GMaestroDetalle->IId.IValor <= 0) {
            GMensajes->ShowMensaje(QStringLiteral("No se ha encontrado el registro con el identificador: ") +
                                   QString::number(DatosTraspasados.IdRegistro));
        } else if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1) {
            AplicarNumeracionManual(true);
        } else {
            AplicarNumeracionManual(false);
            for (QWidget *w : std::initializer_list<QWidget *>{ref_empresa, fecha, ref_serie})
                w->setEnabled(false);
        }
        // The loaded state of the discount and retention boxes.
        pnlDescuento->setVisible(descuento->isChecked());
        tipo_descuentoChange();
        for (QWidget *w : std::initializer_list<QWidget *>{porcentaje_retencion, lbPorcentajeRetencion,
                                                            EdImporte_Retencion, lbMonedaRetencion})
            w->setVisible(retencion->isChecked());
        GMaestroDetalle->CalcularTotales();
    }

    MostrarMesas();
    ref_forma_pago->setEnabled(GMaestroDetalle->Datos().Recibos->IsEmpty());
    ActualizarImpuestosYEstado();

    FInsertarLineas = CrearSelectorLineas(tbsInsertarLineas, GMaestroDetalle, Parametro, this);
    if (FInsertarLineas) {
        tbsInsertarLineas->layout()->addWidget(FInsertarLineas->Widget());
    } else {
        lbSelectorNoDisponible = Control<QLabel>(tbsInsertarLineas, "lbSelectorNoDisponible");
        lbSelectorNoDisponible->setText(TextoSelectorLineasNoDisponible());
        lbSelectorNoDisponible->setAlignment(Qt::AlignCenter);
        tbsInsertarLineas->layout()->addWidget(lbSelectorNoDisponible);
    }
    FrameInicializado = true;
    AjustarColumnasLineas();
    ref_empresa->setFocus();
}

void TFGMaestroDetalle::CargarSeries()
{
    const int actual = ref_serie->GetId();
    CargaComboBox->BPrimerRegistro = false;
    CargaComboBox->BRegistroSinAsignar = true;
    CargaComboBox->CargarComboBox(wvCCB_Series, ref_serie, kIdMantenerSeleccion);
    CargaComboBox->BRegistroSinAsignar = false;
    if (actual > 0)
        ref_serie->PosicionaEnRegistro(actual);
    else if (ref_serie->currentIndex() < 0)
        ref_serie->PosicionaEnRegistro(kIdSinAsignar);   // no default series: shown as unassigned
}

void TFGMaestroDetalle::CargarFormasPago()
{
    const int actual = ref_forma_pago->GetId();
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    const QSignalBlocker bloqueo(ref_forma_pago);
    CargaComboBox->CargarComboBox(wvCCB_Tipo_Pagos, ref_forma_pago, actual);
}

void TFGMaestroDetalle::DestruyeFrame()
{
    FrameInicializado = false;
    delete FInsertarLineas;
    FInsertarLineas = nullptr;
    if (GMaestroDetalle) {
        GMaestroDetalle->Liberar();
        GMaestroDetalle = nullptr;
    }
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

void TFGMaestroDetalle::resizeEvent(QResizeEvent *evento)
{
    TFrFrmBase::resizeEvent(evento);
    if (FrameInicializado)
        AjustarColumnasLineas();
}

// The description takes what the fixed-width columns leave.
void TFGMaestroDetalle::AjustarColumnasLineas()
{
    if (!dsLineas || !GMaestroDetalle)
        return;
    auto *cabecera = dbgLineas->horizontalHeader();
    TQorMemTable *t = GMaestroDetalle->Datos().Lineas;
    const auto ancho = [&](const char *columna, int pixeles) {
        const int i = t->IndiceColumna(QString::fromLatin1(columna));
        if (i >= 0)
            cabecera->resizeSection(i, pixeles);
    };
    ancho("codigo", 110);
    ancho("cantidad", 80);
    ancho("importe_unidad", 95);
    ancho("porcentaje_impuesto", 70);
    ancho("descuento", 65);
    ancho("importe_base", 105);
    int fijas = 110 + 80 + 95 + 70 + 65 + 105;
    if (const QString marca = ColumnaMarcaLineas().Columna; !marca.isEmpty()) {
        ancho(marca.toLatin1().constData(), 45);
        fijas += 45;
    }
    const int disponible = dbgLineas->viewport()->width() - fijas - 2;
    ancho("descripcion", std::max(220, disponible));
}

// -------------------------------------------------------------- saving --

void TFGMaestroDetalle::FallaComprobacion(const QString &texto, QWidget *control)
{
    MostrarNotificacion(texto);
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    tbBuscar->show();
    tbDatosMaestroDetalle->hide();
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    if (control && control->isEnabled())
        control->setFocus();
}

void TFGMaestroDetalle::tbAceptarClick()
{
    if (ref_empresa->GetId() <= 0) {
        FallaComprobacion(QStringLiteral("Debe seleccionar una Empresa"), ref_empresa);
        return;
    }
    if (GMaestroDetalle->Datos().IRef_Cliente.IValor <= 0) {
        FallaComprobacion(QStringLiteral("Debe seleccionar un Cliente"), cliente_nombre);
        return;
    }
    if (!EsFechaValida(fecha->text())) {
        FallaComprobacion(QStringLiteral("La fecha introducida no es válida"), fecha);
        return;
    }
    if (!ComprobarDatosPropios())
        return;
    if (GMaestroDetalle->IId.IValor <= 0)
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IFinalizado, 1);
    // A cell still being typed in is part of the save.
    dbgLineas->setFocus();
    if (!PasarCabeceraAlDocumento())
        return;
    if (!GMaestroDetalle->GuardarRegistro()) {
        GMensajes->ShowError(GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    const int id = GMaestroDetalle->IId.IValor;
    Parametro->DatosDevueltos.IdRegistro = id;
    emit RegistroGuardado(id);
    CerrarFrame();
}

bool TFGMaestroDetalle::PasarCabeceraAlDocumento()
{
    // The number of diners is a whole number or the save stops, as a bad
    // number in any header box always did.
    bool esNumero = false;
    const QString textoComensales = comensales->text().trimmed();
    const int numeroComensales = textoComensales.toInt(&esNumero);
    if (!esNumero) {
        GMensajes->ShowError(QStringLiteral("'%1' no es un número entero válido (comensales)").arg(comensales->text()));
        return false;
    }
    using D = TQorDatosMaestroDetalle;
    TQorGMaestroDetalle &d = *GMaestroDetalle;
    d.AsignarValor(&D::IRef_Empresa, ref_empresa->GetId());
    d.AsignarValor(&D::IRef_Serie, ref_serie->GetId());
    d.AsignarValor(&D::IRef_Forma_Pago, ref_forma_pago->GetId());
    d.AsignarValor(&D::DFecha, fecha->date());
    d.AsignarValor(&D::SCodigo, codigo->text());
    d.AsignarValor(&D::SCliente_Nombre, cliente_nombre->text());
    d.AsignarValor(&D::IComensales, numeroComensales);
    d.AsignarValor(&D::SDescripcion_Cabecera, descripcion_cabecera->toPlainText());
    d.AsignarValor(&D::IDescuento, descuento->isChecked() ? 1 : 0);
    d.AsignarValor(&D::ITipo_Descuento, tipo_descuento->GetId());
    d.AsignarValor(&D::SPorcentaje_Descuento, porcentaje_descuento->text());
    d.AsignarValor(&D::SImporte_Descuento, importe_descuento->text());
    d.AsignarValor(&D::IRetencion, retencion->isChecked() ? 1 : 0);
    d.AsignarValor(&D::SPorcentaje_Retencion, porcentaje_retencion->text());
    PasarControlesPropiosAlDocumento(d);
    return true;
}

void TFGMaestroDetalle::tbSalirClick() { CancelarCambios(); }

// -------------------------------------------------------------- customer --

void TFGMaestroDetalle::AsignarCliente(int id, const QString &nombre)
{
    ref_cliente->setText(QString::number(id));   // shown only; the document holds the id
    cliente_nombre->setText(nombre);
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, id);
    GMaestroDetalle->CargarDatosCliente();
}

void TFGMaestroDetalle::tbBuscarClientesClick()
{
    GMaestroDetalle->Mensajes.clear();
    if (!GMaestroDetalle->PermiteModificarCliente()) {
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
        return;
    }
    Parametro->DatosDevueltos.IdRegistro = -1;
    Parametro->DatosDevueltos.Descripcion.clear();
    if (!MuestraForm(Parametro, QStringLiteral("FSelCliente")))
        return;
    const int id = Parametro->DatosDevueltos.IdRegistro;
    if (id > 0) {
        AsignarCliente(id, Parametro->DatosDevueltos.Descripcion);
        const QSignalBlocker bloqueo(ref_forma_pago);
        ref_forma_pago->PosicionaEnRegistro(GMaestroDetalle->Datos().IRef_Forma_Pago.IValor);
    } else if (id == 0) {
        NuevoClienteClick();
    }
}

void TFGMaestroDetalle::NuevoClienteClick()
{
    Parametro->DatosTraspasados.IdRegistro = -1;
    if (MuestraFrame(Parametro, QStringLiteral("FGClientes"), this))
        BAsignarDatosCliente = true;
}

void TFGMaestroDetalle::VisualizarClienteClick()
{
    if (GMaestroDetalle->Datos().IRef_Cliente.IValor <= 0) {
        MostrarNotificacion(QStringLiteral("No hay ningún cliente seleccionado"));
        return;
    }
    Parametro->DatosTraspasados.IdRegistro = GMaestroDetalle->Datos().IRef_Cliente.IValor;
    if (MuestraFrame(Parametro, QStringLiteral("FGClientes"), this))
        BAsignarDatosCliente = true;
}

void TFGMaestroDetalle::OnActivateFrame()
{
    if (BAsignarDatosCliente) {
        BAsignarDatosCliente = false;
        if (Parametro->DatosDevueltos.IdRegistro > 0) {
            AsignarCliente(Parametro->DatosDevueltos.IdRegistro, Parametro->DatosDevueltos.Descripcion);
            const QSignalBlocker bloqueo(ref_forma_pago);
            ref_forma_pago->PosicionaEnRegistro(GMaestroDetalle->Datos().IRef_Forma_Pago.IValor);
        }
    }
    if (FInsertarLineas)
        FInsertarLineas->RecargarInformacion();
}

// ---------------------------------------------------- series, payment, date --

void TFGMaestroDetalle::GestionSeriesClick()
{
    if (MuestraForm(Parametro, QStringLiteral("FGSeries")))
        CargarSeries();
}

void TFGMaestroDetalle::GestionFormasPagoClick()
{
    if (MuestraForm(Parametro, QStringLiteral("FGFormasPago")))
        CargarFormasPago();
}

void TFGMaestroDetalle::ref_empresaChange()
{
    if (!GMaestroDetalle || GMaestroDetalle->IId.IValor > 0)
        return;
    const int empresa = ref_empresa->GetId();
    if (empresa <= 0)
        return;
    GMaestroDetalle->AsignarEmpresaYDecimales(empresa);
}

void TFGMaestroDetalle::ref_forma_pagoChange()
{
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, ref_forma_pago->GetId());
    GMaestroDetalle->GenerarProvisiones();
}

void TFGMaestroDetalle::fechaChange()
{
    if (!FrameInicializado)
        return;
    if (GMaestroDetalle->IId.IValor <= 0) {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha->date());
        GMaestroDetalle->GenerarProvisiones();
    }
    // The rates offered are those valid on the date shown.
    ActualizarImpuestosYEstado();
}

void TFGMaestroDetalle::AplicarNumeracionManual(bool manual)
{
    codigo->setReadOnly(!manual);
    codigo->setPlaceholderText(manual || GMaestroDetalle->IId.IValor > 0 ? QString() : QStringLiteral("Se asigna al guardar"));
    codigo->setFocusPolicy(manual ? Qt::StrongFocus : Qt::NoFocus);
    QPalette paleta = codigo->palette();
    paleta.setColor(QPalette::Base, manual ? kColorCodigoEditable : QColor(Qt::white));
    codigo->setPalette(paleta);
    NumeracionManual->setChecked(manual);
}

void TFGMaestroDetalle::NumeracionManualClick()
{
    if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1) {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 0);
        codigo->clear();
        AplicarNumeracionManual(false);
    } else {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
        AplicarNumeracionManual(true);
        codigo->setFocus();
    }
}

// ------------------------------------------------- discount and retention --

void TFGMaestroDetalle::AsignarDescuentoDesdeControles()
{
    porcentaje_descuento->setText(FormatearTextoNumero(porcentaje_descuento->text(), 2));
    importe_descuento->setText(FormatearTextoNumero(importe_descuento->text(), 2));
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, tipo_descuento->GetId());
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, porcentaje_descuento->text());
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::SImporte_Descuento, importe_descuento->text());
}

void TFGMaestroDetalle::descuentoClick()
{
    pnlDescuento->setVisible(descuento->isChecked());
    tipo_descuentoChange();
    if (!FrameInicializado)
        return;
    if (descuento->isChecked()) {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IDescuento, 1);
        AsignarDescuentoDesdeControles();
    } else {
        DescuentoQuitado();
    }
    GMaestroDetalle->CalcularTotales();
}

void TFGMaestroDetalle::DescuentoQuitado() { GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IDescuento, 0); }

void TFGMaestroDetalle::tipo_descuentoChange()
{
    if (FrameInicializado && GMaestroDetalle)
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, tipo_descuento->GetId());
    const bool porcentaje = tipo_descuento->GetId() == 0;
    importe_descuento->setReadOnly(porcentaje);
    porcentaje_descuento->setReadOnly(!porcentaje);
    importe_descuento->setFocusPolicy(porcentaje ? Qt::NoFocus : Qt::StrongFocus);
    porcentaje_descuento->setFocusPolicy(porcentaje ? Qt::StrongFocus : Qt::NoFocus);
}

void TFGMaestroDetalle::DescuentoExit()
{
    if (!FrameInicializado)
        return;
    AsignarDescuentoDesdeControles();
    GMaestroDetalle->CalcularTotales();
}

void TFGMaestroDetalle::retencionClick()
{
    const bool activa = retencion->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{porcentaje_retencion, lbPorcentajeRetencion,
                                                        EdImporte_Retencion, lbMonedaRetencion})
        w->setVisible(activa);
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IRetencion, activa ? 1 : 0);
    GMaestroDetalle->CalcularTotales();
    if (activa)
        porcentaje_retencion->setFocus();
}

void TFGMaestroDetalle::porcentaje_retencionExit()
{
    if (!FrameInicializado)
        return;
    porcentaje_retencion->setText(FormatearTextoNumero(porcentaje_retencion->text(), 2));
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, porcentaje_retencion->text());
    GMaestroDetalle->CalcularTotales();
}

// ------------------------------------------------- tax rates and locking --

bool TFGMaestroDetalle::ProvisionPendiente(double importe, double cobrado) const
{
    return importe > 0 && cobrado < importe;
}

void TFGMaestroDetalle::ActualizarImpuestosYEstado()
{
    ListaImpuestos.clear();
    TQorQuery q(Parametro->Conexion);
    const QString dia = FechaATexto(0, fecha->date());
    if (q.EjecutaOpen(QStringLiteral("SELECT cantidad FROM tipo_impuestos"
                                     " WHERE inactivo = 0 AND desdefecha <= :dia AND hastafecha >= :dia"
                                     " ORDER BY comofloat(cantidad)"),
                      {{QStringLiteral("dia"), dia}})) {
        for (q.First(); !q.Eof(); q.Next())
            ListaImpuestos << q.FieldByName(QStringLiteral("cantidad")).AsString();
    }
    GMaestroDetalle->Errores.clear();
    const bool permite = GMaestroDetalle->PermiteModificar();
    gbRetencion->setEnabled(permite);
    gbDescuentos->setEnabled(permite);
    HabilitarControlesPropios(permite);
}

// ----------------------------------------------------- print and ticket --

void TFGMaestroDetalle::Imprimir(TQorTipoImpreso tipo, TQorAccionImpreso accion)
{
    if (!PasarCabeceraAlDocumento())
        return;
    TQorImpresos impresos(this, Parametro);
    impresos.TTipoImpreso = tipo;
    impresos.AsociarObjeto(GMaestroDetalle);
    bool correcto = false;
    try {
        correcto = impresos.Ejecutar(accion);
    } catch (const std::exception &e) {
        impresos.Errores << MensajeDeExcepcion(e);
    }
    if (!correcto) {
        const QString mensajes = impresos.Mensajes.join(QLatin1Char('\n')).trimmed();
        if (!mensajes.isEmpty())
            MostrarNotificacion(mensajes);
        const QString errores = impresos.Errores.join(QLatin1Char('\n')).trimmed();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
    }
    impresos.Liberar();
}

void TFGMaestroDetalle::tbImprimirClick(bool ticket)
{
    Imprimir(TipoImpreso(), ticket ? TQorAccionImpreso::wvAI_Imprimir_Ticket : TQorAccionImpreso::wvAI_MostrarMenu);
}

void TFGMaestroDetalle::ImprimirTicketRecibosClick()
{
    if (GMaestroDetalle->Datos().Recibos->IsEmpty())
        return;
    Imprimir(TipoImpresoRecibos(), TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

// ----------------------------------------------------------- the picker --

void TFGMaestroDetalle::tbBuscarClick()
{
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, ref_empresa->GetId());
    if (GMaestroDetalle->Datos().IRef_Empresa.IValor <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar una Empresa"));
        return;
    }
    // The tab comes forward first, so that the picker fits its grid to the size it is shown at.
    pgcMaestroDetalle->setCurrentWidget(tbsInsertarLineas);
    tbBuscar->hide();
    tbDatosMaestroDetalle->show();
    if (FInsertarLineas)
        FInsertarLineas->CambiarPestanya();
}

void TFGMaestroDetalle::tbDatosMaestroDetalleClick()
{
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    tbDatosMaestroDetalle->hide();
    tbBuscar->show();
    dbgLineas->setFocus();
}

// -------------------------------------------------------------- lines --

void TFGMaestroDetalle::InsertarLineaClick()
{
    GMaestroDetalle->Errores.clear();
    if (!GMaestroDetalle->PermiteModificarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    TQorMemTable *lineas = GMaestroDetalle->Datos().Lineas;
    if (lineas->State() != TQorEstadoMemTable::Navegacion)
        lineas->Post();
    lineas->Insert();
    lineas->Post();
    const int fila = dsLineas->FilaActual();
    const int columna = lineas->IndiceColumna(QStringLiteral("codigo"));
    if (fila >= 0 && columna >= 0) {
        dbgLineas->setCurrentIndex(dsLineas->index(fila, columna));
        dbgLineas->setFocus();
    }
}

void TFGMaestroDetalle::EliminarLineaClick()
{
    TQorMemTable *lineas = GMaestroDetalle->Datos().Lineas;
    if (lineas->IsEmpty() || lineas->RecNo() <= 0)
        return;
    GMaestroDetalle->Errores.clear();
    if (!GMaestroDetalle->PermiteModificarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la linea seleccionada?")))
        return;
    const int origen = lineas->FieldByName(QStringLiteral("origen")).AsInteger();
    GMaestroDetalle->Mensajes.clear();
    if (!GMaestroDetalle->EliminarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
        return;
    }
    if ((origen == 2 || origen == 3) && FInsertarLineas)
        FInsertarLineas->LineaOrigenEliminada(origen);
}

// --------------------------------------------- instalments and receipts --

void TFGMaestroDetalle::CambioPestanyaCabecera(int indice)
{
    if (indice == 1 && GMaestroDetalle && GMaestroDetalle->Datos().IRef_Cliente.IValor <= 0) {
        const QSignalBlocker bloqueo(pgcCabeceraMaestroDetalle);
        pgcCabeceraMaestroDetalle->setCurrentIndex(pestanyaCabeceraAnterior_);
        MostrarNotificacion(QStringLiteral("Antes de gestionar los cobros debe tener un cliente seleccionado"));
    } else {
        pestanyaCabeceraAnterior_ = indice;
    }
    if (GMaestroDetalle) {
        const QSignalBlocker bloqueo(ref_forma_pago);
        ref_forma_pago->PosicionaEnRegistro(GMaestroDetalle->Datos().IRef_Forma_Pago.IValor);
    }
}

void TFGMaestroDetalle::DespuesDeRecibos()
{
    ref_forma_pago->setEnabled(GMaestroDetalle->Datos().Recibos->IsEmpty());
    ActualizarImpuestosYEstado();
}

void TFGMaestroDetalle::NuevoReciboClick()
{
    if (GMaestroDetalle->Datos().IRef_Cliente.IValor <= 0) {
        MostrarNotificacion(QStringLiteral("Para generar un recibo debe tener un cliente seleccionado"));
        pgcCabeceraMaestroDetalle->setCurrentIndex(0);
        cliente_nombre->setFocus();
        return;
    }
    Parametro->DatosTraspasados.Objeto = GMaestroDetalle;
    Parametro->DatosTraspasados.Objeto2 = nullptr;
    if (MuestraForm(Parametro, QStringLiteral("FGRecibos")))
        DespuesDeRecibos();
}

void TFGMaestroDetalle::GenerarReciboClick()
{
    TQorMemTable *provisiones = GMaestroDetalle->Datos().Provisiones;
    if (provisiones->IsEmpty() || provisiones->RecNo() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar una provisión a cobrar"));
        return;
    }
    if (!PasarCabeceraAlDocumento())
        return;
    if (GMaestroDetalle->Datos().IRef_Cliente.IValor <= 0) {
        MostrarNotificacion(QStringLiteral("Para generar un recibo debe tener un cliente seleccionado"));
        pgcCabeceraMaestroDetalle->setCurrentIndex(0);
        cliente_nombre->setFocus();
        return;
    }
    const double importe = provisiones->FieldByName(QStringLiteral("importe_dec")).AsFloat();
    const double cobrado = provisiones->FieldByName(QStringLiteral("importe_cobrado_dec")).AsFloat();
    if (!ProvisionPendiente(importe, cobrado)) {
        MostrarNotificacion(QStringLiteral("La provisión seleccionada ya ha sido cobrada"));
        return;
    }
    if (FechaDesdePaginaAntesDeRecibo())
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha->date());
    // The proposal is worked out on the numbers, never on the display text.
    TQorDatosProvision provision;
    provision.Fecha = provisiones->FieldByName(QStringLiteral("fecha")).AsDate();
    provision.Importe = FormatearNumero(2, RedondearNumero(2, false, importe - cobrado));
    Parametro->DatosTraspasados.Objeto = GMaestroDetalle;
    Parametro->DatosTraspasados.Objeto2 = &provision;
    const bool mostrado = MuestraForm(Parametro, QStringLiteral("FGRecibos"));
    Parametro->DatosTraspasados.Objeto2 = nullptr;
    if (mostrado)
        DespuesDeRecibos();
}

void TFGMaestroDetalle::EliminarReciboClick()
{
    if (GMaestroDetalle->Datos().Recibos->IsEmpty() || GMaestroDetalle->Datos().Recibos->RecNo() <= 0)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el recibo selecionado?")))
        return;
    if (GMaestroDetalle->EliminarRecibo(-1))
        DespuesDeRecibos();
    else
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
}

// ---------------------------------------------------- restaurant tables --

void TFGMaestroDetalle::MostrarMesas()
{
    silMesas->clear();
    const QIcon imagen = IconoMesa(Parametro, true);
    TQorMemTable *mesas = GMaestroDetalle->Datos().Mesas;
    TQorControlesDesactivados recorrido(mesas, TQorControlesDesactivados::ConservarFila);
    for (mesas->First(); !mesas->Eof(); mesas->Next()) {
        TQorDatosMesas datos;
        datos.ref_mesa = mesas->FieldByName(QStringLiteral("ref_mesa")).AsInteger();
        datos.ref_cabecera = mesas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger();
        datos.Descripcion_Mesa = mesas->FieldByName(QStringLiteral("mesa_descripcion")).AsString();
        datos.Codigo = GMaestroDetalle->Datos().SCodigo.SValor;
        datos.Importe = GMaestroDetalle->Datos().SImporte_Neto.SValor;
        datos.Fecha = GMaestroDetalle->Datos().DFecha.DValor.startOfDay();
        AnadirTileMesa(silMesas, datos, imagen, QString());
    }
}

void TFGMaestroDetalle::tbInsertarMesaClick()
{
    Parametro->DatosTraspasados.Objeto = GMaestroDetalle;
    MuestraForm(Parametro, QStringLiteral("FSelMesas"));
    Parametro->DatosTraspasados.Objeto = nullptr;
    MostrarMesas();
}

void TFGMaestroDetalle::EliminarMesaClick()
{
    if (silMesas->count() == 0)
        return;
    QListWidgetItem *tile = silMesas->currentItem();
    if (!tile || !tile->isSelected()) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar una mesa"));
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la mesa seleccionada?")))
        return;
    GMaestroDetalle->Errores.clear();
    GMaestroDetalle->Mensajes.clear();
    if (GMaestroDetalle->EliminarMesa(DatosDeTileMesa(tile).ref_mesa)) {
        delete tile;
        return;
    }
    MostrarMensajesDocumento(true);
}

void TFGMaestroDetalle::MostrarMensajesDocumento(bool /*errores*/)
{
    QString texto = GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed();
    if (texto.isEmpty())
        texto = GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed();
    if (!texto.isEmpty())
        GMensajes->ShowError(texto);
}
