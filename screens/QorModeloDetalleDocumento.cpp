/*
 * Holds the grid model of a document's detail rows and the check for typed amounts. data adapts
 * roles per column: a named mark column becomes a check box, amount columns are right-aligned with
 * the full figure as tooltip, and edit text equals display text. flags opens the typed columns
 * only on an editable model. setData validates and formats one cell, then posts it into the table,
 * reporting a refusal through AlRechazar and a new code through AlTeclearCodigo.
 */
#include "QorModeloDetalleDocumento.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// Columns right-aligned and given the whole figure as tooltip; the static list is built once.
bool EsColumnaImporte(const QString &columna)
{
    static const QStringList importes{QStringLiteral("cantidad"),       QStringLiteral("importe_unidad"),
                                      QStringLiteral("porcentaje_impuesto"), QStringLiteral("descuento"),
                                      QStringLiteral("importe_base"),   QStringLiteral("importe"),
                                      QStringLiteral("importe_cobrado")};
    return importes.contains(columna);
}

// Quantity and price are kept as typed; the other decimal columns are formatted to two decimals.
bool EsColumnaConDecimalesDeEmpresa(const QString &columna)
{
    return columna == QLatin1String("cantidad") || columna == QLatin1String("importe_unidad");
}

} // namespace

bool EsImporteTecleado(const QString &texto)
{
    // Accepts "1.234,5", "-12" and "1234,50". It rejects "12.34" because a point must group
    // exactly three digits after one to three leading ones, and ",5" because digits must precede
    // the comma.
    static const QRegularExpression patron(
        QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    const QString limpio = texto.trimmed();
    // Blank or all-space text is accepted.
    return limpio.isEmpty() || patron.match(limpio).hasMatch();
}

QString TextoImporteNoValido(const QString &texto)
{
    return QStringLiteral("'%1' no es un valor numérico válido").arg(texto.trimmed());
}

TQorModeloDetalle::TQorModeloDetalle(TQorMemTable *tabla, bool editable, QObject *parent)
    : TQorModeloMemTable(tabla, parent), editable_(editable)
{
}

bool TQorModeloDetalle::EsColumnaEditable(const QString &columna)
{
    return columna == QLatin1String("codigo") || columna == QLatin1String("descripcion") ||
           columna == QLatin1String("almacen_descripcion") || EsColumnaDecimal(columna);
}

bool TQorModeloDetalle::EsColumnaDecimal(const QString &columna)
{
    return columna == QLatin1String("cantidad") || columna == QLatin1String("importe_unidad") ||
           columna == QLatin1String("porcentaje_impuesto") || columna == QLatin1String("descuento");
}

QVariant TQorModeloDetalle::data(const QModelIndex &index, int role) const
{
    // Applies only when a mark column is named: its integer 1 shows as a ticked box, its text is
    // hidden and the box is centred, while other roles fall through.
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
    // A figure wider than its column shows cut with "…": the whole one on hover.
    if (role == Qt::ToolTipRole && index.isValid() && EsColumnaImporte(Tabla()->Columna(index.column()).Nombre))
        return TQorModeloMemTable::data(index, Qt::DisplayRole);
    // Edit text is the display text, so an editor opens with the figure exactly as shown.
    if (role == Qt::EditRole)
        return TQorModeloMemTable::data(index, Qt::DisplayRole);
    return TQorModeloMemTable::data(index, role);
}

Qt::ItemFlags TQorModeloDetalle::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = TQorModeloMemTable::flags(index);
    // Other flags come unchanged from the base model.
    if (editable_ && index.isValid() && EsColumnaEditable(Tabla()->Columna(index.column()).Nombre))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TQorModeloDetalle::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refused without a message: a read-only model, any role but EditRole, or an invalid index.
    if (!editable_ || role != Qt::EditRole || !index.isValid())
        return false;
    TQorMemTable *tabla = Tabla();
    const QString columna = tabla->Columna(index.column()).Nombre;
    QString texto = value.toString().trimmed();
    if (EsColumnaDecimal(columna)) {
        if (!EsImporteTecleado(texto)) {
            if (AlRechazar)
                AlRechazar(TextoImporteNoValido(texto));
            return false;
        }
        // Quantity and price reach the document as typed: its line step
        // writes them with the company's decimals, which may be more than two.
        if (!EsColumnaConDecimalesDeEmpresa(columna))
            texto = FormatearTextoNumero(texto, 2);
    }
    // Records are one-based, so view row 0 is record 1.
    tabla->SetRecNo(index.row() + 1);
    // An unchanged value succeeds without editing or posting, so the document does not recompute.
    if (tabla->FieldByName(columna).AsString() == texto)
        return true;
    // The document recomputes the line while it is posted; the grid keeps
    // its open editors through that (see TQorModeloMemTable::ConservarEditores).
    const bool conservaba = ConservarEditores;
    ConservarEditores = true;
    // Restores the previous flag on every exit, including an exception thrown below.
    const auto restaurar = qScopeGuard([this, conservaba] { ConservarEditores = conservaba; });
    try {
        // Read before the write, so AlTeclearCodigo learns the code the line had.
        const QString anterior = tabla->FieldByName(columna).AsString();
        // The table enters edit mode only from browsing; a table already editing or inserting
        // keeps its state.
        if (tabla->State() == TQorEstadoMemTable::Navegacion)
            tabla->Edit();
        tabla->FieldByName(columna).SetAsString(texto);
        tabla->Post();
        tabla->SetRecNo(index.row() + 1);   // the recomputation may have walked the lines
        // Only a non-empty code is reported; clearing the cell just posts.
        if (columna == QLatin1String("codigo") && !texto.isEmpty() && AlTeclearCodigo) {
            AlTeclearCodigo(index.row(), texto, anterior);
            // Re-positioned because the handler may move the table's cursor.
            tabla->SetRecNo(index.row() + 1);
        }
    } catch (...) {
        tabla->Cancel();
        if (AlRechazar)
            AlRechazar(MensajeDeExcepcionActual());
        return false;
    }
    return true;
}
