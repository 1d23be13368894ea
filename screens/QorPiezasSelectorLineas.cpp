/*
 * Helpers for the line picker's tabs: filter widgets built as a title over a control in a
 * zero-margin column, a listing model that right-aligns the named columns, and the steps that turn
 * a picked row into a document line. A caller checks PuedeCopiarFila first, opens the target line
 * with PrepararNuevaLinea, and drops it with CancelarLineaEnCurso after a failure.
 */
#include "QorPiezasSelectorLineas.h"

#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorLineasEnBlanco.h"
#include "QorMemTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TQorModeloConImportes::TQorModeloConImportes(TQorMemTable *tabla, QStringList aLaDerecha, QObject *parent)
    : TQorModeloListado(tabla, QString(), parent), aLaDerecha_(std::move(aLaDerecha))
{
}

QVariant TQorModeloConImportes::data(const QModelIndex &index, int role) const
{
    // Column names match without regard to case. The index and table checks keep Columna from
    // being asked for a column the table lacks. Only the alignment role changes; every other role
    // goes to the base listing model.
    if (role == Qt::TextAlignmentRole && index.isValid() && Tabla() && index.column() < Tabla()->FieldCount() &&
        aLaDerecha_.contains(Tabla()->Columna(index.column()).Nombre, Qt::CaseInsensitive))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return TQorModeloListado::data(index, role);
}

QLineEdit *EditFiltroSelector(QWidget *padre, QLayout *capa, const QString &nombre, const QString &titulo)
{
    auto *caja = new QWidget(padre);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(titulo, caja));
    auto *edit = new QLineEdit(caja);
    edit->setObjectName(nombre);
    v->addWidget(edit);
    capa->addWidget(caja);
    return edit;
}

TQorComboBox *ComboFiltroSelector(QWidget *padre, QLayout *capa, const QString &nombre, const QString &titulo,
                                  QWidget **panel, QLabel **etiqueta)
{
    auto *caja = new QWidget(padre);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    auto *lb = new QLabel(titulo, caja);
    v->addWidget(lb);
    auto *combo = new TQorComboBox(caja);
    combo->setObjectName(nombre);
    v->addWidget(combo);
    capa->addWidget(caja);
    // Either out-pointer may be null; only the ones given are written.
    if (panel)
        *panel = caja;
    if (etiqueta)
        *etiqueta = lb;
    return combo;
}

int CodigoEnlaceDocumento(TQorTipoMaestroDetalle tipo)
{
    // The unknown kind is never passed to the stored-code mapping; it gives -1.
    if (tipo == TQorTipoMaestroDetalle::wvMDUnkn)
        return -1;
    return CodigoGuardadoTipoMaestroDetalle(tipo);
}

void PrepararNuevaLinea(TQorMemTable *lineas, bool intercalar)
{
    // A line still being edited is posted first, so its values are kept before the cursor moves.
    if (lineas->State() != TQorEstadoMemTable::Navegacion)
        lineas->Post();
    // Insert places the new row before the current one. An empty table has no current row, so it
    // falls through to append.
    if (intercalar && !lineas->IsEmpty()) {
        lineas->Insert();
        return;
    }
    // The new line the lines grid leaves ready for the next code, still
    // blank, gives way: the picked line takes its place, with no blank line
    // before it.
    if (UltimaLineaNuevaEnBlanco(*lineas)) {
        lineas->Last();
        lineas->Delete();
    }
    lineas->Append();
}

std::optional<QString> MotivoLineasNoModificables(TQorGMaestroDetalle *documento)
{
    if (documento->PermiteModificar())
        return std::nullopt;
    return documento->Errores.join(QLatin1Char('\n'));
}

bool TieneFilas(TQorMemTable *registros) { return registros->Active() && !registros->IsEmpty(); }

bool PuedeCopiarFila(TQorGMaestroDetalle *documento, TQorMemTable *lista,
                     const std::function<void(const QString &)> &avisar)
{
    if (!documento)
        return false;
    // The reason goes to avisar before the row check, so the user hears why even when the list is
    // empty.
    if (const auto motivo = MotivoLineasNoModificables(documento)) {
        avisar(*motivo);
        return false;
    }
    // lista may be null, and a closed table counts as having no rows.
    return lista && TieneFilas(lista);
}

void CancelarLineaEnCurso(TQorMemTable *lineas)
{
    // Cancel only matters while a line is being edited or inserted; in browse state there is
    // nothing to drop.
    if (lineas->State() != TQorEstadoMemTable::Navegacion)
        lineas->Cancel();
}
