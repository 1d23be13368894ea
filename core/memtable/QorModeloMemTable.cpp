/*
 * Adapts a TQorMemTable to Qt's item model, reading each row and cell from the table when a view
 * asks for it. The table's before/after signals for insert, removal, change and reset become the
 * matching Qt begin/end notices, so views stay in step without copying data. The column count is
 * cached in columnas_ and refreshed only inside a reset, so cell and header reads check both it
 * and the table's live count. A reset runs as a full model reset, or, while ConservarEditores is
 * set, as a layout change that falls back to a reset only when the row or column count changed.
 */
#include "QorModeloMemTable.h"

#include "QorClasesBase.h"
#include "QorMemTable.h"
#include "QorQuery.h"

TQorModeloMemTable::TQorModeloMemTable(TQorMemTable *tabla, QObject *parent)
    : QAbstractTableModel(parent), tabla_(tabla), columnas_(tabla ? tabla->FieldCount() : 0)
{
    if (!tabla)
        return;
    // Each begin call must be paired with its end call, so the table has to send every Antes
    // signal before its matching after-signal.
    connect(tabla, &TQorMemTable::AntesDeInsertarFila, this, [this](int fila) { beginInsertRows({}, fila, fila); });
    connect(tabla, &TQorMemTable::FilaInsertada, this, [this](int) { endInsertRows(); });
    connect(tabla, &TQorMemTable::AntesDeEliminarFila, this, [this](int fila) { beginRemoveRows({}, fila, fila); });
    connect(tabla, &TQorMemTable::FilaEliminada, this, [this](int) { endRemoveRows(); });
    connect(tabla, &TQorMemTable::FilaModificada, this, [this](int fila) {
        // With no columns, index(fila, -1) would be invalid, so no dataChanged is sent.
        if (columnas_ > 0)
            emit dataChanged(index(fila, 0), index(fila, columnas_ - 1));
    });
    connect(tabla, &TQorMemTable::AntesDeReiniciar, this, [this]() {
        // A nested AntesDeReiniciar is ignored, because a second begin call without an end would
        // unbalance Qt's reset pair.
        if (reiniciando_)
            return;
        reiniciando_ = true;
        // The mode is fixed at the start, so a change of ConservarEditores before Reiniciada
        // cannot pair a layout start with a reset end.
        reinicioSuave_ = ConservarEditores;
        if (reinicioSuave_) {
            filasAntes_ = rowCount();
            emit layoutAboutToBeChanged();
        } else {
            beginResetModel();
        }
    });
    connect(tabla, &TQorMemTable::Reiniciada, this, [this]() {
        if (reinicioSuave_) {
            reinicioSuave_ = false;
            reiniciando_ = false;
            // columnas_ still holds the old count here. For example, 10 rows before and 10 after
            // with the same fields gives layoutChanged plus dataChanged over (0,0)–(9,last); 10
            // before and 12 after gives layoutChanged followed by a full reset.
            const bool mismaForma = tabla_->FieldCount() == columnas_ && rowCount() == filasAntes_;
            emit layoutChanged();
            if (mismaForma) {
                if (filasAntes_ > 0 && columnas_ > 0)
                    emit dataChanged(index(0, 0), index(filasAntes_ - 1, columnas_ - 1));
                return;
            }
            beginResetModel();   // rows came or went: views start again
            columnas_ = tabla_->FieldCount();
            endResetModel();
            return;
        }
        // A model made while the table's controls were off missed the
        // announcement; the rows changed all the same.
        if (!reiniciando_)
            beginResetModel();
        // columnas_ is updated between the begin and end calls, so views that ask columnCount
        // after endResetModel see the new count.
        columnas_ = tabla_->FieldCount();
        reiniciando_ = false;
        endResetModel();
    });
    connect(tabla, &TQorMemTable::FilaActualCambiada, this, [this]() {
        if (!ConservarEditores)   // the view's cursor stays on the cell being committed
            emit FilaActualCambiada(FilaActual());
    });
}

bool TQorModeloMemTable::AsignarTitulo(const QString &columna, const QString &titulo)
{
    if (!tabla_)
        return false;
    const int c = tabla_->IndiceColumna(columna);
    // setHeaderData repeats the bounds checks and emits headerDataChanged; IndiceColumna gives a
    // negative value for an unknown name.
    return c >= 0 && setHeaderData(c, Qt::Horizontal, titulo);
}

int TQorModeloMemTable::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !tabla_) ? 0 : tabla_->RecordCount();
}

int TQorModeloMemTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columnas_; }

QVariant TQorModeloMemTable::data(const QModelIndex &index, int role) const
{
    // The table may already have fewer columns than the view was told of
    // (a redefinition while controls are off, before the reset reaches it).
    if (!tabla_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnas_ ||
        index.column() >= tabla_->FieldCount())
        return {};
    // The type and value are read once; the role then decides how the value is presented.
    const TQorTipoCampo tipo = tabla_->Columna(index.column()).Tipo;
    const QVariant valor = tabla_->ValorEnFila(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A boolean shows no text; it appears only as a check state through CheckStateRole.
        if (tipo == TQorTipoCampo::wvBoolean)
            return {};
        if (tipo == TQorTipoCampo::wvLongText)
            return TQorValor(valor).AsString().trimmed();
        return TQorValor(valor).AsString();
    case Qt::EditRole:
        return valor;
    case Qt::CheckStateRole:
        if (tipo != TQorTipoCampo::wvBoolean)
            return {};
        return TQorValor(valor).AsBoolean() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (tipo == TQorTipoCampo::wvInteger || tipo == TQorTipoCampo::wvLargeInt || tipo == TQorTipoCampo::wvFloat)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

QVariant TQorModeloMemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !tabla_)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnas_ || section >= tabla_->FieldCount())
        return {};
    const QString &nombre = tabla_->Columna(section).Nombre;
    // The lookup uses the lower-case name, so a title set for "Nombre" also applies to "nombre"
    // and survives a redefinition; without one, the column name is shown.
    const auto it = titulos_.constFind(nombre.toLower());
    return it != titulos_.cend() ? *it : nombre;
}

bool TQorModeloMemTable::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (!tabla_ || orientation != Qt::Horizontal || section < 0 || section >= columnas_ ||
        section >= tabla_->FieldCount() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    titulos_.insert(tabla_->Columna(section).Nombre.toLower(), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TQorModeloMemTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is not set, so views cannot edit cells through this model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int TQorModeloMemTable::FilaActual() const { return tabla_ ? tabla_->FilaVistaActual() : -1; }
