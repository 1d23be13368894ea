/*
 * Keeps an article's stock rows, one per warehouse, size and colour. Cargar copies each row's
 * loaded stock_dec into calc_stock_dec_cargado. InsertaActualiza refuses duplicate keys and
 * figures too long for their columns before filling a row. Guardar writes each pending row and
 * moves its stock through MoverFilaStock by the difference from the loaded figure, keeping the
 * stored values in guardadas_. Confirmado then copies those values back and marks the rows "C", so
 * the next save moves only later changes.
 */
#include "QorArticuloStock.h"

#include "QorBaseRegistros.h"
#include "QorClasesBase.h"
#include "QorCifraEnColumna.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

namespace {

// The stock of a row as it was loaded or last saved: a save moves the
// database's row by the difference.
const QString kStockCargado = QStringLiteral("calc_stock_dec_cargado");

// Zero and negative references all become -1, the value stored for no warehouse, size or colour;
// so 0 and -3 compare as the same key.
int Ninguno(int id) { return id > 0 ? id : -1; }

// A stock figure typed (with its two decimals) longer than its text column:
// the sentence naming the field, the most it holds and the figure; else empty.
QString CifraQueNoCabe(const QString &columna, const QString &texto)
{
    // When the table or column is missing from the schema, no check is made and the figure is
    // accepted.
    const TQorTablaEsquema *tabla = TQorEsquema::Principal().Tabla(QStringLiteral("articulos_stock"));
    const TQorColumnaEsquema *c = tabla ? tabla->Columna(columna) : nullptr;
    return c ? CifraEnTextoQueNoCabe(texto, c->Tamanyo, QStringLiteral("No se puede aceptar el stock"), columna, QString(),
                                     QStringLiteral("se ha escrito"), texto.trimmed())
             : QString();
}

} // namespace

TQorArticuloStock::TQorArticuloStock(TPSBaseRegistros &articulo)
    : TQorArticuloDetalle(articulo, QStringLiteral("articulos_stock"),
                          {"id", "ref_articulo", "ref_almacen", "ref_talla", "ref_color", "almacen_descripcion",
                           "talla_descripcion", "color_descripcion", "stock", "stock_minimo", "stock_dec",
                           "stock_minimo_dec", {"calc_stock_dec_cargado", TQorTipoCampo::wvFloat}})
{
}

void TQorArticuloStock::Cargar(int idArticulo)
{
    // The base load brings in stock_dec. Each row is then edited to copy it into
    // calc_stock_dec_cargado; the action stays "C" because BeforePost only fills blanks.
    TQorArticuloDetalle::Cargar(idArticulo);
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    for (const TQorBookmark &marca : Marcas()) {
        tabla_->GotoBookmark(marca);
        tabla_->Edit();
        tabla_->FieldByName(kStockCargado).SetAsFloat(tabla_->FieldByName(QStringLiteral("stock_dec")).AsFloat());
        tabla_->Post();
    }
}

bool TQorArticuloStock::InsertaActualiza(int idArticulo, int ref_Almacen, int ref_Talla, int ref_Color,
                                         const QString &stock, const QString &stock_Minimo, bool actualiza)
{
    // Mensajes is cleared first, so it holds only this call's refusals.
    articulo_.Mensajes.clear();
    // References are normalised before the duplicate check, so a row typed with 0 clashes with a
    // stored -1.
    ref_Almacen = Ninguno(ref_Almacen);
    ref_Talla = Ninguno(ref_Talla);
    ref_Color = Ninguno(ref_Color);
    if (actualiza && tabla_->IsEmpty())
        return false;
    // No two rows for one warehouse, size and colour (a changed row is not
    // compared with itself).
    if (OtraFilaCumple(actualiza, [&](TQorMemTable &t) {
            return t.FieldByName(QStringLiteral("ref_almacen")).AsInteger() == ref_Almacen &&
                   t.FieldByName(QStringLiteral("ref_talla")).AsInteger() == ref_Talla &&
                   t.FieldByName(QStringLiteral("ref_color")).AsInteger() == ref_Color;
        })) {
        articulo_.Mensajes << QStringLiteral("Ya existe un almacén registrado con las especificaciones indicadas");
        return false;
    }
    // A figure is kept whole or refused: never cut to its column.
    for (const auto &[columna, texto] : {std::pair{"stock", &stock}, std::pair{"stock_minimo", &stock_Minimo}})
        if (const QString rechazo = CifraQueNoCabe(QLatin1String(columna), *texto); !rechazo.isEmpty()) {
            articulo_.Mensajes << rechazo;
            return false;
        }
    // Only ids above 0 are looked up; -1 gives an empty description.
    const QString almacen = DescripcionDe(ref_Almacen, QStringLiteral("almacenes"));
    const QString talla = DescripcionDe(ref_Talla, QStringLiteral("tallas"));
    const QString color = DescripcionDe(ref_Color, QStringLiteral("colores"));

    // The result can be ignored here, because the only failing case, an edit on an empty table,
    // already returned false above.
    EditarOAnyadir(actualiza);
    TQorMemTable &t = *tabla_;
    // A new row starts from a loaded stock of 0, so its whole typed stock becomes the delta at
    // save time.
    if (!actualiza)
        t.FieldByName(kStockCargado).SetAsFloat(0);
    t.FieldByName(QStringLiteral("almacen_descripcion")).SetAsString(almacen);
    t.FieldByName(QStringLiteral("talla_descripcion")).SetAsString(talla);
    t.FieldByName(QStringLiteral("color_descripcion")).SetAsString(color);
    t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(idArticulo);
    t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(ref_Almacen);
    t.FieldByName(QStringLiteral("ref_talla")).SetAsInteger(ref_Talla);
    t.FieldByName(QStringLiteral("ref_color")).SetAsInteger(ref_Color);
    t.FieldByName(QStringLiteral("stock")).SetAsString(stock);
    t.FieldByName(QStringLiteral("stock_minimo")).SetAsString(stock_Minimo);
    // stock keeps the typed text, while stock_dec holds its number; Cantidad sums stock_dec and
    // Guardar moves it.
    t.FieldByName(QStringLiteral("stock_dec")).SetAsFloat(TextoANumero(stock));
    t.FieldByName(QStringLiteral("stock_minimo_dec")).SetAsFloat(TextoANumero(stock_Minimo));
    MarcarModificada();
    t.Post();
    return true;
}

// Marks the current row. Guardar deletes such a row by id when it was stored; a row never saved is
// simply not written.
void TQorArticuloStock::Eliminar() { articulo_.MarcarRegistroTablaEnMemoriaComoEliminado(tabla_.get(), 0); }

double TQorArticuloStock::Cantidad()
{
    // Added up to the cent, exactly (a double sum of large figures drifts).
    TQorNumeroExacto total;
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    // Only the shown rows are summed, so rows marked "E" are left out of the total.
    for (const TQorBookmark &marca : Marcas()) {
        tabla_->GotoBookmark(marca);
        total = total + TQorNumeroExacto::DeImporte(tabla_->FieldByName(QStringLiteral("stock_dec")).AsFloat());
    }
    return total.Importe();
}

bool TQorArticuloStock::Guardar(int idArticulo)
{
    guardadas_.clear();
    TQorMemTable *stock = tabla_.get();
    // A row still being edited or inserted is posted, so its values take part in the pass.
    if (stock->State() == TQorEstadoMemTable::Edicion || stock->State() == TQorEstadoMemTable::Insercion)
        stock->Post();
    TQorQuery q(articulo_.Conexion);
    const QString porId = QStringLiteral(" WHERE id = :id_fila");
    const QString porClave = QStringLiteral(" WHERE ref_articulo = :articulo AND ref_almacen = :almacen"
                                            "   AND ref_talla = :talla AND ref_color = :color");
    const QString datos = QStringLiteral(
        "UPDATE articulos_stock SET almacen_descripcion = :d_almacen, talla_descripcion = :d_talla,"
        " color_descripcion = :d_color, stock_minimo = :s_minimo, stock_minimo_dec = :f_minimo");
    // A row's columns besides its stock, with the value each takes; a
    // changed row writes only those its page changed.
    const std::pair<const char *, const char *> columnas[] = {
        {"almacen_descripcion", "d_almacen"}, {"talla_descripcion", "d_talla"}, {"color_descripcion", "d_color"},
        {"stock_minimo", "s_minimo"},         {"stock_minimo_dec", "f_minimo"}, {"ref_articulo", "articulo"},
        {"ref_almacen", "almacen"},           {"ref_talla", "talla"},           {"ref_color", "color"}};
    QStringList nombres;
    for (const auto &[columna, valor] : columnas)
        nombres << QLatin1String(columna);
    // Under "version_quorvel" the article's total is typed, not the sum of
    // its rows: their moves leave it as it is stored.
    const bool totalEscrito = articulo_.ParamForm->GetParametro(QStringLiteral("version_quorvel"));
    const QVariantMap articulo{{QStringLiteral("articulo"), idArticulo}};
    QVariant totalGuardado;
    // totalGuardado stays invalid when the parameter is off or the article's row is not read; in
    // that case cantidad_stock is not written back.
    if (totalEscrito && q.EjecutaOpen(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :articulo"), articulo))
        totalGuardado = q.FieldByName(QStringLiteral("cantidad_stock")).AsFloat();

    // Without the filter the pass also reaches the "E" rows.
    TQorControlesDesactivados recorrido(stock, TQorControlesDesactivados::SinFiltro);
    for (const TQorBookmark &marca : Marcas()) {
        stock->GotoBookmark(marca);
        const QString accion = stock->FieldByName(kAccion).AsString();
        const int id = stock->FieldByName(kId).AsInteger();
        // A deleted row that was never stored (id -1) needs no statement.
        if (accion == QLatin1String("E")) {
            if (id > 0)
                q.EjecutaDelete(tablaBD_, QStringLiteral(" AND id = :id_fila"), {{QStringLiteral("id_fila"), id}});
            continue;
        }
        if (accion != QLatin1String("I") && accion != QLatin1String("A"))
            continue;

        // The delta is typed minus loaded: loaded 10 and typed 7.5 moves the database row by -2.5,
        // whatever other stations stored meanwhile.
        const double stockDec = stock->FieldByName(QStringLiteral("stock_dec")).AsFloat();
        QVariantMap v{{QStringLiteral("id_fila"), id},
                      {QStringLiteral("articulo"), idArticulo},
                      {QStringLiteral("almacen"), Ninguno(stock->FieldByName(QStringLiteral("ref_almacen")).AsInteger())},
                      {QStringLiteral("talla"), Ninguno(stock->FieldByName(QStringLiteral("ref_talla")).AsInteger())},
                      {QStringLiteral("color"), Ninguno(stock->FieldByName(QStringLiteral("ref_color")).AsInteger())},
                      {QStringLiteral("d_almacen"), stock->FieldByName(QStringLiteral("almacen_descripcion")).AsString()},
                      {QStringLiteral("d_talla"), stock->FieldByName(QStringLiteral("talla_descripcion")).AsString()},
                      {QStringLiteral("d_color"), stock->FieldByName(QStringLiteral("color_descripcion")).AsString()},
                      {QStringLiteral("s_minimo"), stock->FieldByName(QStringLiteral("stock_minimo")).AsString()},
                      {QStringLiteral("f_minimo"), stock->FieldByName(QStringLiteral("stock_minimo_dec")).AsFloat()},
                      {QStringLiteral("delta"), stockDec - stock->FieldByName(kStockCargado).AsFloat()}};

        const auto yaNoExiste = [&] {
            return EQorExcepcion(QStringLiteral("La fila de stock del almacén %1 ya no existe: la ha eliminado otro puesto")
                                     .arg(stock->FieldByName(QStringLiteral("almacen_descripcion")).AsString()));
        };
        if (accion == QLatin1String("A")) {
            // A changed row keeps its id: its names, minimum and warehouse,
            // size or colour first (those the page changed), its stock below.
            QStringList cambiadas;
            // Only the columns the page changed are written, so another station's change to the
            // other columns is kept; if the comparison fails, the save stops.
            if (!articulo_.ColumnasCambiadasDeFila(stock, tablaBD_, nombres, cambiadas))
                return false;
            QStringList asignaciones;
            for (const auto &[columna, valor] : columnas)
                if (cambiadas.contains(QLatin1String(columna)))
                    asignaciones << QStringLiteral("%1 = :%2").arg(QLatin1String(columna), QLatin1String(valor));
            if (!asignaciones.isEmpty())
                q.EjecutarConsulta(QStringLiteral("UPDATE articulos_stock SET ") + asignaciones.join(QStringLiteral(", ")) +
                                       porId,
                                   v);
            // The row is read back by id; if another station deleted it, the save throws instead
            // of moving stock on a missing row.
            if (!q.EjecutaOpen(QStringLiteral("SELECT id FROM articulos_stock") + porId, v))
                throw yaNoExiste();
        }
        // The stock through the one writer of stock rows: a new row adds what
        // was typed to the row of that warehouse, size and colour (made now,
        // or by another station meanwhile), a changed one moves by what was
        // typed since it was loaded. One past its column writes nothing.
        const TQorCambioStock cambio{idArticulo, v.value(QStringLiteral("almacen")).toInt(),
                                     v.value(QStringLiteral("talla")).toInt(), v.value(QStringLiteral("color")).toInt(),
                                     v.value(QStringLiteral("delta")).toDouble()};
        if (const QString rechazo = MoverFilaStock(articulo_.Conexion, cambio); !rechazo.isEmpty()) {
            // A refusal, as the page shows any other: a notice, not a fault.
            articulo_.Mensajes << QStringLiteral("No se ha podido guardar: %1.").arg(rechazo);
            // The pass stops here, and rows handled before this one stay listed in guardadas_.
            return false;
        }
        // A new row has no id yet, so its names and minimum are written by the warehouse, size and
        // colour key, once MoverFilaStock has the row in place.
        if (accion == QLatin1String("I"))
            q.EjecutarConsulta(datos + porClave, v);
        // The row is read back by key rather than id, so a new row learns its id and both kinds
        // get the stock as stored after the move.
        if (!q.EjecutaOpen(QStringLiteral("SELECT id, stock, stock_dec FROM articulos_stock") + porClave, v))
            throw yaNoExiste();
        // The bookmark, id and stored stock are kept for Confirmado; the memory rows themselves
        // are not touched during the pass.
        guardadas_.push_back({marca, q.FieldByName(kId).AsInteger(), q.FieldByName(QStringLiteral("stock")).AsString(),
                              q.FieldByName(QStringLiteral("stock_dec")).AsFloat()});
    }
    // With a typed total, cantidad_stock as read before the moves is written back, and only when
    // at least one row was saved.
    if (totalGuardado.isValid() && !guardadas_.empty()) {
        QVariantMap valores = articulo;
        valores.insert(QStringLiteral("cantidad"), totalGuardado);
        q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock = :cantidad WHERE id = :articulo"), valores);
    }
    return true;
}

void TQorArticuloStock::Confirmado()
{
    if (guardadas_.empty())
        return;
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    for (const FilaGuardada &g : guardadas_) {
        // A row whose bookmark no longer resolves is skipped.
        if (!tabla_->GotoBookmark(g.Marca))
            continue;
        tabla_->Edit();
        // The stored id and stock, with a fresh loaded figure, turn the row into "C"; the next
        // save then moves only what is typed after this point.
        tabla_->FieldByName(kId).SetAsInteger(g.Id);
        tabla_->FieldByName(QStringLiteral("stock")).SetAsString(g.Stock);
        tabla_->FieldByName(QStringLiteral("stock_dec")).SetAsFloat(g.StockDec);
        tabla_->FieldByName(kStockCargado).SetAsFloat(g.StockDec);
        tabla_->FieldByName(kAccion).SetAsString(QStringLiteral("C"));
        tabla_->Post();
    }
    guardadas_.clear();
}
