/*
 * Extends the history list model for document lists. Columns given to AsignarColumnasDerecha are
 * right-aligned, matched without regard to case. When the table has a column named seleccionado,
 * its value 1 shows as a ticked, centred check box with no text.
 */
#include "QorModeloHistoricoDocumentos.h"

#include "QorMemTable.h"

TQorModeloHistoricoDocumentos::TQorModeloHistoricoDocumentos(TQorBaseHistoricos *lista, QObject *parent)
    : TQorModeloHistoricos(lista, parent)
{
}

void TQorModeloHistoricoDocumentos::AsignarColumnasDerecha(const QStringList &columnas)
{
    // Replaces the previous set; names are stored lower-case so the lookup in data ignores case.
    derecha_.clear();
    for (const QString &c : columnas)
        derecha_.insert(c.toLower());
}

int TQorModeloHistoricoDocumentos::ColumnaMarca() const
{
    // Looked up by name on every call, giving -1 without a table.
    return Tabla() ? Tabla()->IndiceColumna(QStringLiteral("seleccionado")) : -1;
}

QVariant TQorModeloHistoricoDocumentos::data(const QModelIndex &index, int role) const
{
    // Without a valid index or a table, the base model answers every role.
    if (!index.isValid() || !Tabla())
        return TQorModeloHistoricos::data(index, role);
    if (index.column() == ColumnaMarca()) {
        switch (role) {
        case Qt::DisplayRole: return {};
        case Qt::CheckStateRole:
            // The raw value is read through EditRole, because DisplayRole is answered empty for
            // this column.
            return TQorModeloHistoricos::data(index, Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default: return TQorModeloHistoricos::data(index, role);
        }
    }
    if (role == Qt::TextAlignmentRole && derecha_.contains(Tabla()->Columna(index.column()).Nombre.toLower()))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return TQorModeloHistoricos::data(index, role);
}
