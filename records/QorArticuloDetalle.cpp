/*
 * Base of the article's detail tables. The constructor builds an in-memory table from the schema
 * columns plus calc_accion, hides rows marked "E" with a filter, and fills blank id and action on
 * every post. Cargar and Guardar move rows between that table and tablaBD_ through the article's
 * record helpers. The protected helpers let each subclass add, edit and walk rows while keeping
 * the action codes consistent.
 */
#include "QorArticuloDetalle.h"

#include "QorBaseRegistros.h"
#include "QorParametros.h"
#include "QorPreciosEnColumnas.h"

const QString TQorArticuloDetalle::kAccion = QStringLiteral("calc_accion");
const QString TQorArticuloDetalle::kId = QStringLiteral("id");

namespace {

// Blank cells of a row being posted: a new row is "I" with the id -1.
void CompletarFila(TQorMemTable &tabla)
{
    // A null id becomes -1, the mark of a row the database has not numbered yet; a blank action
    // becomes "I", so a row posted without either is written as new.
    if (tabla.FieldByName(TQorArticuloDetalle::kId).IsNull())
        tabla.FieldByName(TQorArticuloDetalle::kId).SetAsInteger(-1);
    if (tabla.FieldByName(TQorArticuloDetalle::kAccion).AsString().trimmed().isEmpty())
        tabla.FieldByName(TQorArticuloDetalle::kAccion).SetAsString(QStringLiteral("I"));
}

} // namespace

TQorArticuloDetalle::TQorArticuloDetalle(TPSBaseRegistros &articulo, const QString &tablaBD,
                                         std::initializer_list<TQorColumnaMemoria> columnas)
    : articulo_(articulo), tablaBD_(tablaBD), tabla_(std::make_unique<TQorMemTable>())
{
    TLista2 lista = ColumnasDetalleDesdeEsquema(tablaBD, columnas);
    // Prices are held whole: the save refuses one too long for its column,
    // naming it, instead of the memory cutting it.
    for (TQorCampo &campo : lista)
        if (EsPrecioDeFila(tablaBD, campo.SCampo))
            campo.ITamanyo = 0;
    // A one-character column holding the action code, "I" by default, appended after the schema
    // columns.
    TQorCampo accion;
    accion.SCampo = kAccion;
    accion.TTipoCampo = TQorTipoCampo::wvString;
    accion.ITamanyo = 1;
    accion.SValorDefault = QStringLiteral("I");
    lista << accion;
    // DefinirCampoId is applied to the id column wherever it falls in the list.
    for (TQorCampo &campo : lista)
        if (campo.SCampo == kId)
            DefinirCampoId(campo);
    articulo_.DefinirTablaEnMemoria(tabla_.get(), lista);
    if (!tabla_->Active())
        tabla_->Open();
    tabla_->SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    tabla_->SetFiltered(true);
    tabla_->BeforePost = CompletarFila;
}

TQorArticuloDetalle::~TQorArticuloDetalle() = default;

void TQorArticuloDetalle::Vaciar() { tabla_->EmptyDataSet(); }

void TQorArticuloDetalle::Cargar(int idArticulo)
{
    articulo_.CargarTablaEnMemoriaDesdeConsulta(
        tabla_.get(),
        QStringLiteral(" SELECT * FROM %1 WHERE ref_articulo = :id_articulo ORDER BY id ").arg(tablaBD_), -1,
        {{QStringLiteral("id_articulo"), idArticulo}});
}

bool TQorArticuloDetalle::Guardar(int idArticulo)
{
    // ref_articulo is set on the rows just before the write, so rows added while the article had
    // no id yet are written under it.
    articulo_.AsignarValorColumna(tabla_.get(), QStringLiteral("ref_articulo"), idArticulo);
    return articulo_.GuardarTablaEnMemoria(tabla_.get(), tablaBD_, true, QString());
}

QVector<TQorBookmark> TQorArticuloDetalle::Marcas()
{
    QVector<TQorBookmark> marcas;
    for (tabla_->First(); !tabla_->Eof(); tabla_->Next())
        marcas << tabla_->GetBookmark();
    return marcas;
}

QString TQorArticuloDetalle::DescripcionDe(int id, const QString &tabla) const
{
    return id > 0 ? articulo_.ParamForm->ObtenerValorStringDeTabla(id, tabla, QStringLiteral("descripcion")) : QString();
}

bool TQorArticuloDetalle::EditarOAnyadir(bool actualiza)
{
    // Editing needs a current row: on an empty table the caller gets false and nothing is opened.
    if (actualiza) {
        if (tabla_->IsEmpty())
            return false;
        tabla_->Edit();
        return true;
    }
    // A new row is marked "I" with id -1 at once, before any other field is filled.
    tabla_->Append();
    tabla_->FieldByName(kId).SetAsInteger(-1);
    tabla_->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    return true;
}

void TQorArticuloDetalle::MarcarModificada()
{
    // Only "C" changes: an "I" row stays an insert and an "A" or "E" row keeps its mark.
    if (tabla_->FieldByName(kAccion).AsString() == QLatin1String("C"))
        tabla_->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
}
