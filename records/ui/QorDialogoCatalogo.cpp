/*
 * Runs a generic catalogue dialog from a TQorDefinicionCatalogo. The definition's fields become
 * named controls on pnlBase, with an optional row of group boxes. The definition's columns become
 * a grid over the TQorGRegistrosBasicos manager's rows, and check-box columns are drawn through a
 * proxy model. The manager reads and writes the controls through EnlaceCatalogo, which keeps
 * hidden fields in ocultos_ and never shows a stored password. The dialog switches between
 * browsing, where the grid is active and "Insertar registro" saves a new record, and editing a
 * shown row, where "Aplicar Cambios" or "Cancelar" are used. Guardar runs ComprobarDatos, then
 * AntesDeGuardar, then the manager's insert or modify, and judges the result by the manager's
 * error lines.
 */
#include "QorControlesNombrados.h"
#include "QorDialogoCatalogo.h"

#include "QorComboBox.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorFiltroTeclas.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorTeclasDialogo.h"
#include "QorTreeComboBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <QSet>

namespace {

using Clase = TQorCampoCatalogo::Clase;

// A value as a field of this type holds it.
QVariant Tipado(TQorTipoCampo tipo, const QVariant &valor)
{
    // For example, "12" for an integer field becomes 12, and any value for a text field becomes a
    // string; other types pass through unchanged.
    switch (tipo) {
    case TQorTipoCampo::wvInteger: return valor.toInt();
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: return valor.toString();
    default: return valor;
    }
}

// The dialog as the manager sees it: a password box is emptied instead of
// being given the password in clear, and the hidden fields are the dialog's
// own typed values.
class EnlaceCatalogo : public IQorEnlaceControles {
public:
    // ocultos_ refers to the dialog's own map, so the dialog's hidden values and this link always
    // see the same data.
    EnlaceCatalogo(IQorEnlaceControles *controles, QSet<QString> passwords, QHash<QString, QVariant> &ocultos)
        : controles_(controles), passwords_(std::move(passwords)), ocultos_(ocultos) {}

    // A hidden name is checked before a password name. A password box is always given an empty
    // string, whatever value the manager holds.
    void MostrarValor(const QString &nombre, TQorTipoCampo tipo, const QVariant &valor, TQorOrigenEnlace origen) override
    {
        if (ocultos_.contains(nombre))
            ocultos_.insert(nombre, Tipado(tipo, valor));
        else if (passwords_.contains(nombre))
            controles_->MostrarValor(nombre, TQorTipoCampo::wvString, QString(), origen);
        else
            controles_->MostrarValor(nombre, tipo, valor, origen);
    }
    // Hidden values are retyped on the way out too, so one stored as text ("0") reaches an integer
    // field as 0.
    void LeerValor(const QString &nombre, TQorTipoCampo tipo, QVariant &valor, TQorOrigenEnlace origen) override
    {
        if (ocultos_.contains(nombre))
            valor = Tipado(tipo, ocultos_.value(nombre));
        else
            controles_->LeerValor(nombre, tipo, valor, origen);
    }

private:
    IQorEnlaceControles *controles_;
    QSet<QString> passwords_;
    QHash<QString, QVariant> &ocultos_;
};

// The grid's check-box columns: ticked for 1, no text.
class ModeloConCasillas : public QIdentityProxyModel {
public:
    ModeloConCasillas(QSet<int> casillas, QObject *padre) : QIdentityProxyModel(padre), casillas_(std::move(casillas)) {}

    // Only the listed columns change. Their check state comes from the edit value, where 1 is
    // ticked and anything else (0, empty) is unticked. Their display text is dropped so no "1"
    // shows beside the box.
    QVariant data(const QModelIndex &indice, int rol) const override
    {
        if (!casillas_.contains(indice.column()))
            return QIdentityProxyModel::data(indice, rol);
        if (rol == Qt::CheckStateRole)
            return QIdentityProxyModel::data(indice, Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (rol == Qt::DisplayRole)
            return {};
        return QIdentityProxyModel::data(indice, rol);
    }

private:
    QSet<int> casillas_;
};

// A part of another control (a list's own edit, a grid's cell editor, a tree
// list's box), which that control's value already stands for.
bool DentroDeOtroControl(const QWidget *control, const QWidget *panel)
{
    // Walks up from the control's parent to the panel. For example, a combo's inner line edit
    // meets the combo and counts as inside, so it is not recorded as a field of its own.
    for (const QWidget *w = control->parentWidget(); w && w != panel; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w) ||
            qobject_cast<const TQorTreeComboBox *>(w))
            return true;
    return false;
}

// A null control, or one that is neither a line edit nor a combo, gives an empty string, because
// qobject_cast of such a widget yields nullptr.
QString TextoDeControl(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    return {};
}

} // namespace

// A catalogue of just one "descripcion" box: it is required, with mensajeVacia as the refusal, and
// shown as the only grid column under the same label.
TQorDefinicionCatalogo CatalogoDeDescripcion(TQorTipoRegistroBasico tipo, const QString &titulo,
                                             const QString &etiqueta, const QString &mensajeVacia)
{
    TQorDefinicionCatalogo d;
    d.Tipo = tipo;
    d.Titulo = titulo;
    TQorCampoCatalogo campo;
    campo.Nombre = QStringLiteral("descripcion");
    campo.Etiqueta = etiqueta;
    d.Campos = {campo};
    d.Obligatorios = {{QStringLiteral("descripcion"), mensajeVacia}};
    d.Columnas = {{QStringLiteral("descripcion"), etiqueta}};
    return d;
}

const QString TFGCatalogo::kPreguntaCancelar = QStringLiteral("¿Desea cancelar los cambios realizados?");
const QString TFGCatalogo::kPreguntaEliminar = QStringLiteral("Desea eliminar el registro seleccionado");

// Auto-default is turned off so that a focused button does not take Enter; Enter is routed by the
// dialog's own key handling instead. The grid is read-only with single-row selection, and its
// stretch factor of 1 gives it the spare height.
TQorBotoneraCatalogo CrearBotoneraCatalogo(QWidget *panel, QBoxLayout *capa)
{
    TQorBotoneraCatalogo b;
    auto *botones = new QHBoxLayout;
    b.Insertar = new QPushButton(QStringLiteral("Insertar registro"), panel);
    b.Insertar->setObjectName(QStringLiteral("tbInsertarRegistro"));
    b.Aplicar = new QPushButton(QStringLiteral("Aplicar Cambios"), panel);
    b.Aplicar->setObjectName(QStringLiteral("tbAplicarCambios"));
    b.Cancelar = new QPushButton(QStringLiteral("Cancelar"), panel);
    b.Cancelar->setObjectName(QStringLiteral("tbCancelar"));
    for (QPushButton *boton : {b.Insertar, b.Aplicar, b.Cancelar}) {
        boton->setAutoDefault(false);
        botones->addWidget(boton);
    }
    botones->addStretch();
    capa->addLayout(botones);

    b.Rejilla = new QTableView(panel);
    b.Rejilla->setObjectName(QStringLiteral("dbgRegistros"));
    b.Rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    b.Rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    b.Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    b.Rejilla->horizontalHeader()->setStretchLastSection(true);
    capa->addWidget(b.Rejilla, 1);
    return b;
}

QIdentityProxyModel *CrearModeloConCasillas(const QSet<int> &casillas, QObject *padre)
{
    return new ModeloConCasillas(casillas, padre);
}

TQorCampoCatalogo CampoCatalogo(const QString &nombre, const QString &etiqueta, TQorCampoCatalogo::Clase clase,
                                const QString &inicio)
{
    TQorCampoCatalogo c;
    c.Nombre = nombre;
    c.Etiqueta = etiqueta;
    c.Tipo = clase;
    c.Inicio = inicio;
    return c;
}

// The starting id is kept as text and read back with toInt in ValoresIniciales; for example, 3 is
// stored as "3".
TQorCampoCatalogo ListaCatalogo(const QString &nombre, const QString &etiqueta, QList<QPair<QString, int>> items,
                                int inicio)
{
    TQorCampoCatalogo c = CampoCatalogo(nombre, etiqueta, TQorCampoCatalogo::Clase::Lista, QString::number(inicio));
    c.Lista = std::move(items);
    return c;
}

TFGCatalogo::TFGCatalogo(TQorParametros *parametros, TQorDefinicionCatalogo definicion)
    : TFormularioBase(parametros), definicion_(std::move(definicion))
{
}

TFGCatalogo::~TFGCatalogo()
{
    // The grid lets go of the rows before the manager frees them.
    if (dbgRegistros)
        dbgRegistros->setModel(nullptr);
    // The members are destroyed only after this body runs, so the proxy is detached here, before
    // the manager's model goes away.
    if (modelo_)
        modelo_->setSourceModel(nullptr);
}

void TFGCatalogo::InicializaForm()
{
    // The object name is the class name without its first character, so TFGTPVCajas becomes
    // "FGTPVCajas", the name it is registered under.
    setObjectName(QString::fromLatin1(metaObject()->className()).mid(1));
    AdvSmoothLabel4->setText(definicion_.Titulo);
    // Saving goes through the catalogue's own buttons, so the base dialog's accept button is not
    // shown.
    tbAceptar->hide();
    CrearControles();

    QSet<QString> passwords;
    for (const TQorCampoCatalogo &c : definicion_.Campos)
        if (c.Tipo == Clase::Password)
            passwords.insert(c.Nombre);
    // The link must exist before the manager, which is given enlace_.get(). CrearControles must
    // already have filled ocultos_ so that hidden names are recognised.
    enlace_ = std::make_unique<EnlaceCatalogo>(EnlaceControles(), passwords, ocultos_);
    gRegistros_ = std::make_unique<TQorGRegistrosBasicos>(nullptr, Parametros, definicion_.Tipo, enlace_.get());
    // A text box takes no more than its column holds: nothing typed is cut off unseen.
    for (const TQorCampo &campo : gRegistros_->CamposRegistros)
        if (campo.TTipoCampo == TQorTipoCampo::wvString && campo.ITamanyo > 0)
            for (const TQorCampoCatalogo &c : definicion_.Campos)
                if (c.Nombre == campo.SCampo && (c.Tipo == Clase::Texto || c.Tipo == Clase::Digitos))
                    if (auto *edit = qobject_cast<QLineEdit *>(Control(c.Nombre)))
                        edit->setMaxLength(campo.ITamanyo);
    // Rows are loaded before the grid is built and before the first mode change resets the
    // controls.
    gRegistros_->CargarRegistros();
    CrearRejilla();
    // CambiarModo(false) sets the starting values and records the snapshot. FormInicializado is
    // set only afterwards, so RegistroNuevoTecleado stays false until now.
    CambiarModo(false);
    FormInicializado = true;
}

void TFGCatalogo::CrearControles()
{
    auto *capa = new QVBoxLayout(pnlBase);
    capa->setContentsMargins(10, 10, 10, 10);

    auto *formulario = new QFormLayout;
    capa->addLayout(formulario);
    // There is one group box per distinct Grupo, created on its first field, and all the boxes sit
    // side by side below the main form.
    QHash<QString, QFormLayout *> grupos;
    auto *gruposCapa = new QHBoxLayout;
    for (const TQorCampoCatalogo &c : definicion_.Campos) {
        QFormLayout *destino = formulario;
        if (!c.Grupo.isEmpty()) {
            destino = grupos.value(c.Grupo);
            if (!destino) {
                auto *caja = new QGroupBox(c.Grupo, pnlBase);
                destino = new QFormLayout(caja);
                grupos.insert(c.Grupo, destino);
                gruposCapa->addWidget(caja);
            }
        }
        QWidget *control = nullptr;
        switch (c.Tipo) {
        // A hidden field gets no control. It is stored raw from Inicio here, and ValoresIniciales
        // later stores it again through AsignarOculto, typed by the manager's field.
        case Clase::Oculto:
            ocultos_.insert(c.Nombre, c.Inicio);
            continue;
        case Clase::Lista: {
            auto *combo = new TQorComboBox(pnlBase);
            for (const auto &[texto, id] : c.Lista)
                combo->AddRegistro(texto, id, true);
            control = combo;
            break;
        }
        // A check box named after the field, plus a hidden line edit named after its Columna that
        // carries "1" or "0" to the manager. Both are already named, so the loop skips the shared
        // naming.
        case Clase::Deslizador: {
            auto *casilla = new QCheckBox(c.Etiqueta, pnlBase);
            casilla->setObjectName(c.Nombre);
            destino->addRow(casilla);
            auto *oculto = new QLineEdit(pnlBase);
            oculto->setObjectName(c.Columna);
            oculto->hide();
            continue;
        }
        default: {
            auto *edit = new QLineEdit(pnlBase);
            if (c.Tipo == Clase::Digitos)
                AsignarFiltroTeclas(edit, TQorFiltroTecla::Entero);
            else if (c.Tipo == Clase::Decimal)
                AsignarFiltroTeclas(edit, TQorFiltroTecla::Decimal);
            else if (c.Tipo == Clase::Password) {
                edit->setEchoMode(QLineEdit::Password);
                edit->setToolTip(QStringLiteral("Vacía: se conserva la contraseña guardada"));
            }
            control = edit;
            break;
        }
        }
        // Controls carry the field's name because Control and the manager's link find them by that
        // name.
        control->setObjectName(c.Nombre);
        destino->addRow(c.Etiqueta, control);
    }
    // The row of group boxes is added to the layout only when at least one field has a group.
    if (!grupos.isEmpty())
        capa->addLayout(gruposCapa);

    const TQorBotoneraCatalogo botonera = CrearBotoneraCatalogo(pnlBase, capa);
    tbInsertarRegistro = botonera.Insertar;
    tbAplicarCambios = botonera.Aplicar;
    tbCancelar = botonera.Cancelar;
    dbgRegistros = botonera.Rejilla;
    connect(tbInsertarRegistro, &QPushButton::clicked, this, &TFGCatalogo::Insertar);
    connect(tbAplicarCambios, &QPushButton::clicked, this, &TFGCatalogo::AplicarCambios);
    connect(tbCancelar, &QPushButton::clicked, this, &TFGCatalogo::Cancelar);
    // A double click on a row does the same as the "Visualizar" item: it shows that row for
    // editing.
    connect(dbgRegistros, &QTableView::doubleClicked, this, [this] { Visualizar(); });
    // Enter in the boxes is the mode's button: "Insertar registro" for the
    // new record typed, "Aplicar Cambios" for the row being changed. On the
    // grid it shows the row, as a double click does.
    Teclas->AsignarAceptar([this]() -> QAbstractButton * { return edicion_ ? tbAplicarCambios : tbInsertarRegistro; });
    UsarIntroPropio(dbgRegistros, [this] { Visualizar(); });

    // The context menu exists only when the definition asks for it; otherwise PopRegistros,
    // acVisualizar and acEliminar stay as they were.
    if (definicion_.Menu) {
        PopRegistros = new QMenu(this);
        PopRegistros->setObjectName(QStringLiteral("PopRegistros"));
        acVisualizar = PopRegistros->addAction(QStringLiteral("Visualizar"), this, &TFGCatalogo::Visualizar);
        acEliminar = PopRegistros->addAction(QStringLiteral("Eliminar"), this, &TFGCatalogo::Eliminar);
        MenuContextual(dbgRegistros, PopRegistros);
    }
}

void TFGCatalogo::CrearRejilla()
{
    TQorModeloRegistrosBasicos *fuente = gRegistros_->dsRegistros;
    TQorMemTable *tabla = gRegistros_->Registros;
    QSet<int> casillas;
    for (const TQorColumnaCatalogo &c : definicion_.Columnas) {
        fuente->AsignarTitulo(c.Columna, c.Titulo);
        // Check-box columns are recorded by their index in the table, which is the index the proxy
        // sees.
        if (c.Casilla)
            casillas.insert(tabla->IndiceColumna(c.Columna));
    }
    modelo_ = CrearModeloConCasillas(casillas, this);
    modelo_->setSourceModel(fuente);
    dbgRegistros->setModel(modelo_);

    // Only the catalogue's columns, in its order.
    QHeaderView *cabecera = dbgRegistros->horizontalHeader();
    // Every column is hidden first, then only the catalogue's columns are shown, moved into
    // definition order. For example, columns {descripcion, activo} at table indices 3 and 5 end up
    // at visual positions 0 and 1. A name missing from the table is skipped without taking a
    // position.
    for (int i = 0; i < tabla->FieldCount(); ++i)
        dbgRegistros->setColumnHidden(i, true);
    int visual = 0;
    for (const TQorColumnaCatalogo &c : definicion_.Columnas) {
        const int logica = tabla->IndiceColumna(c.Columna);
        if (logica < 0)
            continue;
        dbgRegistros->setColumnHidden(logica, false);
        cabecera->moveSection(cabecera->visualIndex(logica), visual++);
    }

    AjustarColumnas();
    // Widths are recalculated whenever the rows are reloaded, added to or changed.
    connect(fuente, &QAbstractItemModel::modelReset, this, [this] { AjustarColumnas(); });
    connect(fuente, &QAbstractItemModel::rowsInserted, this, [this] { AjustarColumnas(); });
    connect(fuente, &QAbstractItemModel::dataChanged, this, [this] { AjustarColumnas(); });

    // The grid's row and the manager's current row follow each other.
    connect(dbgRegistros->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                // siguiendoFila_ is true while SeguirFilaActual moves the grid. Without this
                // check, its setCurrentIndex would feed back into SetRecNo. Record numbers count
                // from 1, so grid row 0 is record 1.
                if (siguiendoFila_ || !actual.isValid())
                    return;
                gRegistros_->Registros->SetRecNo(actual.row() + 1);
            });
    // In the other direction, the manager's current row moves the grid, including after a reload.
    connect(fuente, &TQorModeloMemTable::FilaActualCambiada, this, [this] { SeguirFilaActual(); });
    connect(fuente, &QAbstractItemModel::modelReset, this, [this] { SeguirFilaActual(); });
    SeguirFilaActual();
}

// Each column fits its title and texts but is capped at 280 pixels; a column that would need 400
// is set to 280.
void TFGCatalogo::AjustarColumnas()
{
    // Each column as wide as its title and its texts, within reason; the last
    // one takes what is left.
    constexpr int kAnchoMaximo = 280;
    for (const TQorColumnaCatalogo &c : definicion_.Columnas) {
        const int logica = gRegistros_->Registros->IndiceColumna(c.Columna);
        if (logica < 0)
            continue;
        dbgRegistros->resizeColumnToContents(logica);
        if (dbgRegistros->columnWidth(logica) > kAnchoMaximo)
            dbgRegistros->setColumnWidth(logica, kAnchoMaximo);
    }
}

void TFGCatalogo::SeguirFilaActual()
{
    if (!dbgRegistros || !modelo_ || !gRegistros_)
        return;
    const int fila = gRegistros_->dsRegistros->FilaActual();
    // The row is selected on the first catalogue column, or on column 0 when there are no columns
    // or that name is missing (std::max turns -1 into 0).
    const int columna = definicion_.Columnas.isEmpty()
                            ? 0
                            : std::max(0, gRegistros_->Registros->IndiceColumna(definicion_.Columnas.first().Columna));
    siguiendoFila_ = true;
    // A negative row means the manager has no current row, so the grid's current index is cleared.
    if (fila < 0)
        dbgRegistros->selectionModel()->clearCurrentIndex();
    else
        dbgRegistros->setCurrentIndex(modelo_->index(fila, columna));
    siguiendoFila_ = false;
}

QWidget *TFGCatalogo::Control(const QString &nombre) const
{
    // Gives the first control registered under the name, or nullptr. The const_cast is needed
    // because EnlaceControles is not const.
    const QList<QWidget *> controles = const_cast<TFGCatalogo *>(this)->EnlaceControles()->Controles(nombre);
    return controles.isEmpty() ? nullptr : controles.first();
}

QString TFGCatalogo::Texto(const QString &nombre) const { return TextoDeControl(Control(nombre)); }

// When the manager has a field of this name, the value takes its type, so "0" for an integer field
// is stored as 0. Before the manager exists, the value is stored as given.
void TFGCatalogo::AsignarOculto(const QString &nombre, const QVariant &valor)
{
    QVariant tipado = valor;
    if (gRegistros_)
        for (const TQorCampo &campo : gRegistros_->CamposRegistros)
            if (campo.SCampo == nombre)
                tipado = Tipado(campo.TTipoCampo, valor);
    ocultos_.insert(nombre, tipado);
}

// Only line edits take the text; any other kind of control is left untouched.
void TFGCatalogo::PonerTexto(const QString &nombre, const QString &texto)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Control(nombre)))
        edit->setText(texto);
}

// Lists go to their Inicio id, or to their first item when Inicio is empty (no item if the list is
// empty). A check box is ticked only for "1" and mirrors "1" or "0" into its hidden column; hidden
// fields are retyped; every other control gets Inicio as text.
void TFGCatalogo::ValoresIniciales()
{
    for (const TQorCampoCatalogo &c : definicion_.Campos) {
        QWidget *control = Control(c.Nombre);
        if (auto *combo = qobject_cast<TQorComboBox *>(control)) {
            if (c.Inicio.isEmpty())
                combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            else
                combo->PosicionaEnRegistro(c.Inicio.toInt());
        } else if (auto *casilla = qobject_cast<QCheckBox *>(control)) {
            casilla->setChecked(c.Inicio == QLatin1String("1"));
            PonerTexto(c.Columna, c.Inicio == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (c.Tipo == Clase::Oculto) {
            AsignarOculto(c.Nombre, c.Inicio);
        } else {
            PonerTexto(c.Nombre, c.Inicio);
        }
    }
}

// Copies each check box into its hidden column just before the manager reads the controls, so the
// saved value is "1" or "0".
void TFGCatalogo::AntesDeGuardar()
{
    for (const TQorCampoCatalogo &c : definicion_.Campos)
        if (c.Tipo == Clase::Deslizador)
            if (auto *casilla = qobject_cast<QCheckBox *>(Control(c.Nombre)))
                PonerTexto(c.Columna, casilla->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Runs the other way after the manager has filled the controls: the hidden column's text, trimmed,
// decides the box, so " 1" ticks it and anything else unticks it.
void TFGCatalogo::DespuesDeMostrar()
{
    for (const TQorCampoCatalogo &c : definicion_.Campos)
        if (c.Tipo == Clase::Deslizador)
            if (auto *casilla = qobject_cast<QCheckBox *>(Control(c.Nombre)))
                casilla->setChecked(Texto(c.Columna).trimmed() == QLatin1String("1"));
}

// Checks are made in list order and stop at the first blank one, so only one message is shown.
// Text made only of spaces counts as blank, and the focus moves to that control when it exists.
bool TFGCatalogo::ComprobarObligatorios(const QList<TQorCampoObligatorio> &obligatorios)
{
    for (const TQorCampoObligatorio &o : obligatorios) {
        if (Texto(o.Nombre).trimmed().isEmpty()) {
            MostrarNotificacion(o.Mensaje);
            if (QWidget *control = Control(o.Nombre))
                control->setFocus();
            return false;
        }
    }
    return true;
}

bool TFGCatalogo::ComprobarDatos(bool /*insertar*/) { return ComprobarObligatorios(definicion_.Obligatorios); }

// The description goes to the manager's insert or modify only when the definition sets
// ComprobarDescripcion; otherwise an empty string is passed.
QString TFGCatalogo::DescripcionParaComprobar() const
{
    return definicion_.ComprobarDescripcion ? Texto(QStringLiteral("descripcion")) : QString();
}

// The manager's error lines, with blank ones dropped and the rest joined one per line; empty means
// the last operation raised nothing.
QString TFGCatalogo::TextoErrores() const
{
    QStringList lineas;
    for (const QString &linea : gRegistros_->Errores)
        if (!linea.trimmed().isEmpty())
            lineas << linea;
    return lineas.join(QLatin1Char('\n'));
}

void TFGCatalogo::MostrarError(const QString &texto) { GMensajes->ShowError(texto); }

// The flag is set first because the enabled and visible states below depend on it. Leaving edit
// mode resets the controls and the snapshot. ModoCambiado runs last, so subclasses see the final
// state.
void TFGCatalogo::CambiarModo(bool edicion)
{
    edicion_ = edicion;
    tbSalir->setEnabled(!edicion);
    tbInsertarRegistro->setVisible(!edicion);
    dbgRegistros->setEnabled(!edicion);
    tbCancelar->setEnabled(edicion);
    tbAplicarCambios->setVisible(edicion);
    if (!edicion)
        PonerValoresIniciales();
    ModoCambiado(edicion);
}

// The snapshot is taken right after the starting values are set; RegistroNuevoTecleado compares
// against it.
void TFGCatalogo::PonerValoresIniciales()
{
    ValoresIniciales();
    valoresIniciales_ = ValoresNuevoRegistro();
}

// Every named control on the panel that is not part of another control is recorded by its object
// name. Combos are tested before line edits so they are recorded by their shown text. Hidden
// values go under "oculto:" so they cannot clash with a control of the same name.
QMap<QString, QString> TFGCatalogo::ValoresNuevoRegistro() const
{
    QMap<QString, QString> valores;
    for (QWidget *w : pnlBase->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || DentroDeOtroControl(w, pnlBase))
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            valores.insert(w->objectName(), combo->currentText());
        else if (auto *arbol = qobject_cast<TQorTreeComboBox *>(w))
            valores.insert(w->objectName(), arbol->GetTexto());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            valores.insert(w->objectName(), edit->text());
        else if (auto *casilla = qobject_cast<QCheckBox *>(w))
            valores.insert(w->objectName(), casilla->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    for (auto oculto = ocultos_.cbegin(); oculto != ocultos_.cend(); ++oculto)
        valores.insert(QStringLiteral("oculto:") + oculto.key(), oculto.value().toString());
    return valores;
}

// This is never true before initialisation or while a shown row is being edited, so only typing in
// browse mode counts.
bool TFGCatalogo::RegistroNuevoTecleado() const
{
    return FormInicializado && !edicion_ && ValoresNuevoRegistro() != valoresIniciales_;
}

// Does nothing while editing or when there are no rows. After switching to edit mode, the manager
// fills the controls and DespuesDeMostrar syncs the check boxes; the focus then moves to
// "descripcion" when that control exists.
void TFGCatalogo::Visualizar()
{
    if (edicion_ || gRegistros_->Registros->IsEmpty())
        return;
    CambiarModo(true);
    Proteger([this] {
        gRegistros_->MostrarRegistroEnFrame();
        DespuesDeMostrar();
    });
    if (QWidget *descripcion = Control(QStringLiteral("descripcion")))
        descripcion->setFocus();
}

// When the checks refuse, the dialog stays in its mode with nothing written. A save counts only
// when the manager's error text is empty; errors are shown only when AvisarErroresGestor is set.
// On success, the dialog returns to browsing, which resets the controls, and the grid follows the
// manager's row.
void TFGCatalogo::Guardar(bool insertar)
{
    if (!ComprobarDatos(insertar))
        return;
    bool guardado = false;
    Proteger([&] {
        AntesDeGuardar();
        const QString descripcion = DescripcionParaComprobar();
        if (insertar)
            gRegistros_->InsertarRegistro(descripcion);
        else
            gRegistros_->ModificarRegistro(descripcion);
        const QString errores = TextoErrores();
        if (errores.trimmed().isEmpty())
            guardado = true;
        else if (definicion_.AvisarErroresGestor)
            MostrarNotificacion(errores);
    });
    if (guardado) {
        CambiarModo(false);
        SeguirFilaActual();
    }
}

// Inserting works only in browse mode and applying only in edit mode, so neither button or Enter
// can save in the wrong mode.
void TFGCatalogo::Insertar()
{
    if (!edicion_)
        Guardar(true);
}

void TFGCatalogo::AplicarCambios()
{
    if (edicion_)
        Guardar(false);
}

// The edit is dropped only when the user confirms; otherwise the typed values stay.
void TFGCatalogo::Cancelar()
{
    if (edicion_ && GMensajes->ShowMensajeDLG(kPreguntaCancelar))
        CambiarModo(false);
}

// Runs only in browse mode, with rows present and after confirmation. When the manager reports
// failure, error lines appear as an error box and its messages as a notification. The grid follows
// the manager's row in every case.
void TFGCatalogo::Eliminar()
{
    if (edicion_ || gRegistros_->Registros->IsEmpty() || !GMensajes->ShowMensajeDLG(kPreguntaEliminar))
        return;
    Proteger([this] {
        if (gRegistros_->EliminarRegistro(-1))
            return;
        const QString errores = TextoErrores();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
        const QString mensajes = gRegistros_->Mensajes.join(QLatin1Char('\n'));
        if (!mensajes.trimmed().isEmpty())
            MostrarNotificacion(mensajes);
    });
    SeguirFilaActual();
}

// Exit is ignored while a shown row is being edited. In browse mode, it asks first when a new
// record has been typed and not inserted.
void TFGCatalogo::tbSalirClick()
{
    if (edicion_)
        return;
    // A new record typed and not inserted is not dropped without a word.
    if (RegistroNuevoTecleado() && !GMensajes->ShowMensajeDLG(kPreguntaCancelar))
        return;
    TFormularioBase::tbSalirClick();
}
