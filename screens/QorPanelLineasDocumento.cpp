#include "QorPanelLineasDocumento.h"

#include "QorFiltroTeclas.h"
#include "QorGMaestroDetalle.h"
#include "QorLineasEnBlanco.h"
#include "QorMemTable.h"
#include "QorModeloDetalleDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "QorTiraTotales.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char *const kCeldaCodigo = "celdaCodigo";

bool EsIntro(const QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<const QKeyEvent *>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

// Editors of the lines grid. A line the document does not let change opens
// no editor and says why. The editor's value goes to the model only through
// setModelData, which the view calls; the delegate commits and closes an
// editor itself only for Enter in the code cell (eventFilter).
class TQorPanelLineasDocumento::TQorDelegadoLineas : public QStyledItemDelegate {
public:
    TQorDelegadoLineas(TQorPanelLineasDocumento *panel, std::function<bool()> permite)
        : QStyledItemDelegate(panel), panel_(panel), permite_(std::move(permite))
    {
    }

    // Enter in the code cell is taken at once, not after the event in hand
    // as the view takes it: a scanner types the next code within a few
    // milliseconds, and its first key must find the cursor already where
    // the code goes (a new line at the end, never the line just filled).
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *editor = qobject_cast<QLineEdit *>(objeto);
        if (!editor || !editor->property(kCeldaCodigo).toBool() || !EsIntro(evento))
            return QStyledItemDelegate::eventFilter(objeto, evento);
        panel_->finCodigo_ = TFinCodigo::SinCambio;
        emit commitData(editor);
        const TFinCodigo fin = *panel_->finCodigo_;
        panel_->finCodigo_.reset();
        if (fin == TFinCodigo::Desconocido) {
            // Open for correction, the code selected: the next one typed replaces it.
            editor->selectAll();
            return true;
        }
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (fin == TFinCodigo::Relleno)
            panel_->IrALineaNuevaAlFinal();
        else if (fin == TFinCodigo::Elegir && panel_->EnfocarEleccion)
            panel_->EnfocarEleccion();
        return true;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!permite_())
            return nullptr;
        const QString columna = panel_->Columna(index.column());
        if (columna == QLatin1String("porcentaje_impuesto")) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(panel_->Impuestos ? panel_->Impuestos() : QStringList());
            AsignarFiltroTeclas(combo->lineEdit(), TQorFiltroTecla::Decimal);
            combo->lineEdit()->setAlignment(Qt::AlignRight);
            return combo;
        }
        if (columna == QLatin1String("almacen_descripcion")) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(panel_->Almacenes ? panel_->Almacenes() : QStringList());
            return combo;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && TQorModeloDetalle::EsColumnaDecimal(columna)) {
            AsignarFiltroTeclas(edit, TQorFiltroTecla::Decimal);
            edit->setAlignment(Qt::AlignRight);
        }
        if (editor && columna == QLatin1String("codigo"))
            editor->setProperty(kCeldaCodigo, true);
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
    TQorPanelLineasDocumento *panel_;
    std::function<bool()> permite_;
};

TQorPanelLineasDocumento::TQorPanelLineasDocumento(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("pnLineas"));
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 4, 0, 0);
    dbgLineas = GridDocumento(this, "dbgLineas");
    dbgLineas->setTabKeyNavigation(true);
    capa->addWidget(dbgLineas, 1);

    // The totals flow onto a second row rather than squeeze a box (each is as
    // wide as its amount) when the page is narrow.
    auto *totales = new TQorTiraTotales(this);
    EdImporte_Bruto = TotalDocumento(totales, "EdImporte_Bruto");
    EdImporte_Iva = TotalDocumento(totales, "EdImporte_Iva");
    EdImporte_Neto = TotalDocumento(totales, "EdImporte_Neto");
    EdImporte_Cobrado = TotalDocumento(totales, "EdImporte_Cobrado");
    lbTotalIVA = ControlNombrado<QLabel>(totales, "lbTotalIVA");
    const auto total = [&](QLabel *etiqueta, QLineEdit *edit) {
        totales->AnyadirUnidad({etiqueta, edit, EtiquetaMonedaDocumento(totales)});
    };
    total(EtiquetaDocumento(totales, QStringLiteral("Total Base")), EdImporte_Bruto);
    total(lbTotalIVA, EdImporte_Iva);
    total(EtiquetaDocumento(totales, QStringLiteral("Total Neto")), EdImporte_Neto);
    total(EtiquetaDocumento(totales, QStringLiteral("Total Cobrado:")), EdImporte_Cobrado);
    EdImporte_Neto->setStyleSheet(QStringLiteral("font-weight: bold;"));
    capa->addWidget(totales);

    popLineas = new QMenu(this);
    InsertarLinea = AccionDocumento(popLineas, "InsertarLinea", QStringLiteral("Insertar"), this,
                                    &TQorPanelLineasDocumento::InsertarLineaEnBlanco);
    EliminarLinea = AccionDocumento(popLineas, "EliminarLinea", QStringLiteral("Eliminar"), this,
                                    &TQorPanelLineasDocumento::EliminarLineaPedida);
    InsertarLinea->setShortcut(QKeySequence(Qt::Key_Insert));
    EliminarLinea->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {InsertarLinea, EliminarLinea}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        dbgLineas->addAction(a);
    }
    MenuContextualDocumento(dbgLineas, popLineas);
}

QString TQorPanelLineasDocumento::Columna(int columnaVista) const { return ColumnaDeGrid(dbgLineas, columnaVista); }

void TQorPanelLineasDocumento::DesactivarMenus()
{
    for (QAction *accion : popLineas->actions())
        accion->setEnabled(false);
}

bool TQorPanelLineasDocumento::PermiteModificarLinea(bool dentroDeLaVista)
{
    documento_->Errores.clear();
    if (documento_->PermiteModificarLinea())
        return true;
    const QString texto = documento_->Errores.join(QLatin1Char('\n')).trimmed();
    if (dentroDeLaVista)
        Avisar(texto);
    else if (!texto.isEmpty() && Notificar)
        Notificar(texto);
    return false;
}

// A notice raised while the view commits an editor's value (a refused
// amount, the answer to a typed code) or opens an editor (a line the
// document keeps) is told once that event is over, from the event loop:
// whatever the page does on a notice happens outside the view's own work
// on its editor.
void TQorPanelLineasDocumento::Avisar(const QString &texto)
{
    if (texto.isEmpty() || !Notificar)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, texto] {
            if (Notificar)
                Notificar(texto);
        },
        Qt::QueuedConnection);
}

void TQorPanelLineasDocumento::Enlazar(TQorGMaestroDetalle *documento, const QString &impuesto,
                                       const TQorColumnaGrid &marca, bool almacen)
{
    documento_ = documento;
    marca_ = marca.Columna;
    modelo_ = new TQorModeloDetalle(documento->Datos().Lineas, true, this);
    modelo_->AlRechazar = [this](const QString &texto) { Avisar(texto); };
    modelo_->AlTeclearCodigo = [this](int fila, const QString &codigo, const QString &anterior) {
        CodigoTecleado(fila, codigo, anterior);
    };
    dsLineas = modelo_;
    QVector<TQorColumnaGrid> columnas;
    if (!marca_.isEmpty()) {
        modelo_->ColumnaMarca = marca_;
        columnas << marca;
        connect(dbgLineas, &QAbstractItemView::clicked, this, &TQorPanelLineasDocumento::MarcaPulsada);
    }
    columnas << TQorColumnaGrid{QStringLiteral("codigo"), QStringLiteral("Código")}
             << TQorColumnaGrid{QStringLiteral("descripcion"), QStringLiteral("Descripción")}
             << TQorColumnaGrid{QStringLiteral("cantidad"), QStringLiteral("Cantidad")}
             << TQorColumnaGrid{QStringLiteral("importe_unidad"), QStringLiteral("Precio/u")}
             << TQorColumnaGrid{QStringLiteral("porcentaje_impuesto"), QStringLiteral("% ") + impuesto}
             << TQorColumnaGrid{QStringLiteral("descuento"), QStringLiteral("% Dto.")}
             << TQorColumnaGrid{QStringLiteral("importe_base"), QStringLiteral("Imp. Base")};
    if (almacen)
        columnas << TQorColumnaGrid{QStringLiteral("almacen_descripcion"), QStringLiteral("Almacén")};
    ConfigurarGridListado(dbgLineas, dsLineas, columnas);
    dbgLineas->setItemDelegate(new TQorDelegadoLineas(this, [this] { return PermiteModificarLinea(true); }));
    dbgLineas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // The amounts' columns follow their widest figure, once the change is over.
    connect(modelo_, &QAbstractItemModel::dataChanged, this, [this] {
        QMetaObject::invokeMethod(this, &TQorPanelLineasDocumento::AjustarColumnas, Qt::QueuedConnection);
    });
}

void TQorPanelLineasDocumento::CodigoTecleado(int fila, const QString &codigo, const QString &anterior)
{
    if (!CompletarLinea)
        return;
    const TQorRespuestaCodigo respuesta = CompletarLinea(codigo);
    const QString &aviso = respuesta.Aviso;
    if (respuesta.Elegir) {
        // The line keeps the code it had until the user's choice fills it.
        TQorMemTable *lineas = documento_->Datos().Lineas;
        if (lineas->State() == TQorEstadoMemTable::Navegacion)
            lineas->Edit();
        lineas->FieldByName(QStringLiteral("codigo")).SetAsString(anterior);
        lineas->Post();
        Avisar(aviso);
        if (finCodigo_) {
            finCodigo_ = TFinCodigo::Elegir;   // the delegate, once the editor is closed
        } else {
            // Left with Tab: once the view has moved on.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (EnfocarEleccion)
                        EnfocarEleccion();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // Ended with Enter, the delegate goes on from here at once.
    if (finCodigo_)
        finCodigo_ = aviso.isEmpty() ? TFinCodigo::Relleno : TFinCodigo::Desconocido;
    if (aviso.isEmpty())
        return;
    Avisar(aviso);
    if (finCodigo_)
        return;
    // Back to the code cell once the view has finished moving on from it.
    const QPersistentModelIndex celda = dsLineas->index(fila, documento_->Datos().Lineas->IndiceColumna(QStringLiteral("codigo")));
    QTimer::singleShot(0, dbgLineas, [this, celda] {
        if (!celda.isValid())
            return;
        dbgLineas->setFocus();
        dbgLineas->setCurrentIndex(celda);
        dbgLineas->edit(celda);
    });
}

void TQorPanelLineasDocumento::IrALineaNuevaAlFinal()
{
    TQorMemTable *lineas = documento_->Datos().Lineas;
    if (UltimaLineaNuevaEnBlanco(*lineas)) {
        lineas->Last();
    } else {
        // The document's answer to the new row ends here, before an editor opens.
        const TQorControlesDesactivados bloque(lineas);
        lineas->Append();
        lineas->Post();
    }
    const QModelIndex celda = dsLineas->index(dsLineas->FilaActual(), lineas->IndiceColumna(QStringLiteral("codigo")));
    if (!celda.isValid())
        return;
    dbgLineas->setCurrentIndex(celda);
    dbgLineas->scrollTo(celda);
    dbgLineas->setFocus();
}

void TQorPanelLineasDocumento::MarcaPulsada(const QModelIndex &indice)
{
    if (!indice.isValid() || Columna(indice.column()) != marca_)
        return;
    TQorMemTable *lineas = documento_->Datos().Lineas;
    lineas->SetRecNo(indice.row() + 1);
    if (lineas->IsEmpty() || lineas->RecNo() <= 0 || !PermiteModificarLinea())
        return;
    const int marcada = lineas->FieldByName(marca_).AsInteger();
    if (lineas->State() == TQorEstadoMemTable::Navegacion)
        lineas->Edit();
    lineas->FieldByName(marca_).SetAsInteger(marcada == 1 ? 0 : 1);
    lineas->Post();
    dbgLineas->viewport()->update();
}

bool TQorPanelLineasDocumento::InsertarLineaEnBlanco()
{
    if (!PermiteModificarLinea())
        return false;
    TQorMemTable *lineas = documento_->Datos().Lineas;
    if (lineas->State() != TQorEstadoMemTable::Navegacion)
        lineas->Post();
    // The blank line goes where the cursor is: the table inserts before its current row.
    const QModelIndex cursor = dbgLineas->currentIndex();
    if (cursor.isValid() && cursor.row() < dsLineas->rowCount())
        lineas->SetRecNo(cursor.row() + 1);
    {
        // The document's answer to the new row ends here, before an editor opens.
        TQorControlesDesactivados bloque(lineas);
        lineas->Insert();
        lineas->Post();
    }
    const int fila = dsLineas->FilaActual();
    if (fila < 0)
        return true;
    // Its first typed cell, in the grid's order.
    const QHeaderView *cabecera = dbgLineas->horizontalHeader();
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int logica = cabecera->logicalIndex(visual);
        const QModelIndex celda = dsLineas->index(fila, logica);
        if (dbgLineas->isColumnHidden(logica) || !(dsLineas->flags(celda) & Qt::ItemIsEditable))
            continue;
        dbgLineas->setCurrentIndex(celda);
        break;
    }
    dbgLineas->setFocus();
    return true;
}

void TQorPanelLineasDocumento::AjustarColumnas()
{
    if (!dsLineas || !documento_)
        return;
    auto *cabecera = dbgLineas->horizontalHeader();
    TQorMemTable *t = documento_->Datos().Lineas;
    const auto ancho = [&](const QString &columna, int pixeles) {
        const int i = t->IndiceColumna(columna);
        if (i >= 0)
            cabecera->resizeSection(i, pixeles);
    };
    const std::pair<const char *, int> fijas[] = {{"codigo", 110},           {"cantidad", 80},
                                                  {"importe_unidad", 95},    {"porcentaje_impuesto", 70},
                                                  {"descuento", 65},         {"importe_base", 105},
                                                  {"almacen_descripcion", 100}};
    int ocupado = 0;
    const QAbstractItemView *vista = dbgLineas;   // its size hint per column is public there
    for (const auto &[columna, pixeles] : fijas) {
        const int i = t->IndiceColumna(QString::fromLatin1(columna));
        if (i < 0 || dbgLineas->isColumnHidden(i))
            continue;
        // A price or an amount wider than its column widens it (the
        // description gives the room): up to 13 whole digits show whole.
        const bool importe = qstrcmp(columna, "importe_unidad") == 0 || qstrcmp(columna, "importe_base") == 0;
        const int necesario = importe ? std::max(pixeles, vista->sizeHintForColumn(i)) : pixeles;
        ancho(QString::fromLatin1(columna), necesario);
        ocupado += necesario;
    }
    if (!marca_.isEmpty()) {
        ancho(marca_, 45);
        ocupado += 45;
    }
    ancho(QStringLiteral("descripcion"), std::max(220, dbgLineas->viewport()->width() - ocupado - 2));
}
