/*
 * Turns purchase lines that name no article (ref_articulo -1) into new articles.
 * CargarListaArticulosDesdeDataSet copies each such line into the in-memory Articulos table as a
 * ticked candidate, which the user may edit. Recalcular runs on every post of a candidate and
 * keeps base, tax and net consistent. GenerarNuevosArticulos creates an article for each ticked
 * candidate not yet created, plus its warehouse stock row under stock control, and records any
 * failure on the row. ActualizarReferenciasDataSet then writes the results back into the lines.
 * SErrores, SAvisos and BAceptado describe the last load or generation.
 */
#include "QorGestorAltaArticulos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGArticulo.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

#include <QScopeGuard>

namespace {

const QString kSeleccionado = QStringLiteral("seleccionado");
// The parameter that switches stock control on.
const QString kControlStock = QStringLiteral("control_de_stock_en_articulos");

QString Texto(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsString(); }
int Entero(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsInteger(); }
void Poner(TQorMemTable &t, const char *columna, const QVariant &valor) { t.FieldByName(QLatin1String(columna)).SetValue(valor); }

// The catalogue of a pick-list column: its table.
QString TablaDeColumna(const QString &columna)
{
    if (columna == QLatin1String("descripcion_categoria"))
        return QStringLiteral("categorias");
    if (columna == QLatin1String("descripcion_estado"))
        return QStringLiteral("articulos_estados");
    if (columna == QLatin1String("descripcion_talla"))
        return QStringLiteral("tallas");
    if (columna == QLatin1String("descripcion_color"))
        return QStringLiteral("colores");
    if (columna == QLatin1String("descripcion_almacen"))
        return QStringLiteral("almacenes");
    return {};
}

// The id of the first row of `tabla` with that description, or `porDefecto`
// (a blank description is not looked up). The text is a bound value.
int IdPorDescripcion(TQorQuery &q, const QString &tabla, const QString &descripcion, int porDefecto)
{
    // Blank text returns the default without querying. Only an exact match counts; when several
    // rows match, the lowest id wins. The table name is concatenated into the SQL and comes from
    // the callers' fixed names.
    if (descripcion.trimmed().isEmpty())
        return porDefecto;
    if (!q.EjecutaOpen(QStringLiteral("SELECT id FROM ") + tabla + QStringLiteral(" WHERE descripcion = :d ORDER BY id"),
                       {{QStringLiteral("d"), descripcion}}))
        return porDefecto;
    return q.FieldByName(QStringLiteral("id")).AsInteger();
}

} // namespace

TQorGestorAltaArticulos::TQorGestorAltaArticulos(QObject *owner, TQorParametros *parametro)
    : QObject(owner), Parametro(parametro), Articulos(new TQorMemTable(this))
{
    using T = TQorTipoCampo;
    // Articulos is a child of the manager, so it is freed with it.
    TQorMemTable &t = *Articulos;
    t.setObjectName(QStringLiteral("Articulos"));
    for (const char *c : {"seleccionado", "ref_linea", "ref_articulo", "ref_almacen", "ref_color", "ref_talla", "ref_firma",
                          "ref_categoria", "ref_articulo_estado"})
        t.AnyadirColumna(QLatin1String(c), T::wvInteger);
    // The quantity is kept as the line's text, up to 20 characters.
    t.AnyadirColumna(QStringLiteral("cantidad"), T::wvString, 20);
    for (const char *c : {"codigo", "descripcion", "descripcion_categoria", "descripcion_estado"})
        t.AnyadirColumna(QLatin1String(c), T::wvString, 200);
    for (const char *c : {"descripcion_talla", "descripcion_color", "descripcion_almacen"})
        t.AnyadirColumna(QLatin1String(c), T::wvString, 100);
    // Prices are held whole (size 0): one past its column is refused by the
    // article's save, naming it, never cut here first.
    for (const char *c : {"importe_coste", "importe_base", "importe_base_orig"})
        t.AnyadirColumna(QLatin1String(c), T::wvString, 0);
    t.AnyadirColumna(QStringLiteral("ref_impuesto"), T::wvInteger);
    t.AnyadirColumna(QStringLiteral("ref_tipoporcen"), T::wvInteger);
    for (const char *c : {"porcentaje_iva", "porcentaje_iva_orig", "importe_iva", "importe_neto", "importe_neto_orig"})
        t.AnyadirColumna(QLatin1String(c), T::wvString, 0);
    t.AnyadirColumna(QStringLiteral("calc_error"), T::wvLongText);
    t.AnyadirColumna(QStringLiteral("error"), T::wvBoolean);
    // Every post from here on runs Recalcular, including the posts this class makes itself while
    // loading, ticking and creating.
    t.Open();
    t.BeforePost = [this](TQorMemTable &fila) { Recalcular(fila); };
}

TQorGestorAltaArticulos::~TQorGestorAltaArticulos() = default;

// The amount changed last decides: a changed base or rate gives the tax and
// the net; a changed net gives the base and the tax. Texts that are no
// numbers throw and the row is not posted.
void TQorGestorAltaArticulos::Recalcular(TQorMemTable &t)
{
    // Each amount is compared with its _orig copy, which holds the value as of the last
    // recalculation. When base or rate and net all changed, the base path wins.
    const bool cambioBase = Texto(t, "importe_base") != Texto(t, "importe_base_orig") ||
                            Texto(t, "porcentaje_iva") != Texto(t, "porcentaje_iva_orig");
    const bool cambioNeto = Texto(t, "importe_neto") != Texto(t, "importe_neto_orig");
    if (!cambioBase && !cambioNeto)
        return;
    // Exactly, on the texts' digits: at 12 or 13 whole digits a double is a
    // cent off.
    using N = TQorNumeroExacto;
    // Example: rate "21" gives 0.21. A base of 100 gives tax 21.00 and net 121.00. A net of 121
    // gives base 121 / 1.21 = 100.00 and tax 21.00.
    const N tanto = N::DeTexto(FormatearTextoNumero(Texto(t, "porcentaje_iva"), 2)) / N(100);
    QString base, iva, neto;
    if (cambioBase) {
        base = FormatearTextoNumero(Texto(t, "importe_base"), 2);
        iva = (tanto * N::DeTexto(base)).Texto(2);
        neto = (N::DeTexto(base) + N::DeTexto(iva)).Texto(2);
    } else {
        neto = FormatearTextoNumero(Texto(t, "importe_neto"), 2);
        base = (N::DeTexto(neto) / (tanto + N(1))).Texto(2);
        // The tax is taken as the difference, so base plus tax always equals the net to the cent
        // after rounding.
        iva = (N::DeTexto(neto) - N::DeTexto(base)).Texto(2);
    }
    // Refreshing the _orig copies means the next post recalculates only if an amount is edited
    // again.
    Poner(t, "porcentaje_iva_orig", Texto(t, "porcentaje_iva"));
    Poner(t, "importe_base", base);
    Poner(t, "importe_base_orig", base);
    Poner(t, "importe_iva", iva);
    Poner(t, "importe_neto", neto);
    Poner(t, "importe_neto_orig", neto);
}

bool TQorGestorAltaArticulos::CargarListaArticulosDesdeDataSet(TQorMemTable *tabla)
{
    SErrores.clear();
    SAvisos.clear();
    // Everything is reset first, so even a false return leaves Articulos empty and BAceptado
    // false.
    BAceptado = false;
    Articulos->EmptyDataSet();
    if (!tabla || !tabla->Active() || tabla->IsEmpty())
        return false;
    TQorMemTable &t = *Articulos;
    // With stock control, a line that names no warehouse offers the only one
    // there is (shown in the grid, where the user may change it), so that
    // the purchase reaches the stock.
    QString almacenPredeterminado;
    if (Parametro->GetParametro(kControlStock)) {
        // Only a warehouse id above 0 gives a description. Otherwise, lines with no warehouse stay
        // blank.
        const int almacen = AlmacenPredeterminado(Parametro->Conexion);
        if (almacen > 0)
            almacenPredeterminado = Parametro->ObtenerValorStringDeTabla(almacen, QStringLiteral("almacenes"),
                                                                         QStringLiteral("descripcion"));
    }
    {
        // The guard keeps the source table's current row while all its lines are walked.
        TQorControlesDesactivados controles(tabla, TQorControlesDesactivados::ConservarFila);
        try {
            for (tabla->First(); !tabla->Eof(); tabla->Next()) {
                // Only lines marked -1 are candidates. A line already resolved to an article, or
                // given 0, is skipped.
                if (Entero(*tabla, "ref_articulo") != -1)
                    continue;
                t.Append();
                Poner(t, "seleccionado", 1);
                Poner(t, "ref_linea", Entero(*tabla, "id"));
                Poner(t, "ref_articulo", 0);
                for (const char *c : {"ref_almacen", "ref_color", "ref_talla"})
                    Poner(t, c, Entero(*tabla, c));
                // Ref_Proveedor must be set before loading; every candidate takes it as its
                // supplier.
                Poner(t, "ref_firma", Ref_Proveedor);
                Poner(t, "ref_categoria", -1);
                Poner(t, "ref_articulo_estado", -1);
                Poner(t, "cantidad", Texto(*tabla, "cantidad"));
                Poner(t, "descripcion", Texto(*tabla, "descripcion"));
                // The supplier's code typed on the line is the new article's code.
                Poner(t, "codigo", Texto(*tabla, "codigo").trimmed());
                for (const char *c : {"descripcion_categoria", "descripcion_estado"})
                    Poner(t, c, QString());
                // Size and colour are shown as descriptions. CrearArticulo resolves them back to
                // ids.
                Poner(t, "descripcion_talla",
                      Parametro->ObtenerValorStringDeTabla(Entero(*tabla, "ref_talla"), QStringLiteral("tallas"),
                                                           QStringLiteral("descripcion")));
                Poner(t, "descripcion_color",
                      Parametro->ObtenerValorStringDeTabla(Entero(*tabla, "ref_color"), QStringLiteral("colores"),
                                                           QStringLiteral("descripcion")));
                const QString almacen = Texto(*tabla, "almacen_descripcion");
                Poner(t, "descripcion_almacen", almacen.trimmed().isEmpty() ? almacenPredeterminado : almacen);
                Poner(t, "importe_coste", Texto(*tabla, "importe_unidad"));
                for (const char *c : {"importe_base", "importe_base_orig", "importe_iva", "importe_neto", "importe_neto_orig"})
                    Poner(t, c, QStringLiteral("0,00"));
                Poner(t, "ref_impuesto", Entero(*tabla, "ref_impuesto"));
                Poner(t, "ref_tipoporcen", Entero(*tabla, "ref_tipoporcen"));
                // Rate and its _orig copy get the same text, and the amounts all start at "0,00",
                // so this post finds nothing changed and Recalcular does nothing.
                Poner(t, "porcentaje_iva", Texto(*tabla, "porcentaje_impuesto"));
                Poner(t, "porcentaje_iva_orig", Texto(*tabla, "porcentaje_impuesto"));
                Poner(t, "calc_error", QString());
                Poner(t, "error", false);
                t.Post();
            }
        } catch (...) {
            // On an exception the pending append is cancelled. Candidates already posted stay, but
            // the error makes the call return false.
            if (t.State() != TQorEstadoMemTable::Navegacion)
                t.Cancel();
            SErrores << QStringLiteral("Se ha producido un error al cargar la tabla de artículos ") +
                            MensajeDeExcepcionActual();
        }
    }
    // The grid starts at the first candidate. True needs no error and at least one candidate.
    t.First();
    return SErrores.isEmpty() && t.RecordCount() > 0;
}

void TQorGestorAltaArticulos::SeleccionarArticulos(bool seleccionarlos)
{
    TQorMemTable &t = *Articulos;
    if (t.IsEmpty())
        return;
    TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
    // Every row is edited, ticked or not. Recalcular does nothing on these posts unless an amount
    // differs from its _orig.
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        Poner(t, "seleccionado", seleccionarlos ? 1 : 0);
        t.Post();
    }
}

bool TQorGestorAltaArticulos::GenerarNuevosArticulos()
{
    SErrores.clear();
    SAvisos.clear();
    TQorMemTable &t = *Articulos;
    // With no candidates there is nothing to create, and the generation counts as accepted.
    if (t.IsEmpty()) {
        BAceptado = true;
        return true;
    }
    const bool controlStock = Parametro->GetParametro(kControlStock);
    // A single query is reused for every candidate's lookups.
    TQorQuery consulta(Parametro->Conexion);
    {
        TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
        for (t.First(); !t.Eof(); t.Next()) {
            // A failed candidate keeps ref_articulo 0, so calling again retries only the failures
            // and the unticked ones stay skipped.
            if (Entero(t, "seleccionado") != 1 || Entero(t, "ref_articulo") > 0)
                continue;   // unticked, or created by an earlier attempt
            try {
                CrearArticulo(consulta, controlStock);
            } catch (...) {
                // The failure is written on the row and the pass goes on with the next candidate,
                // so one bad article does not stop the rest.
                if (t.State() != TQorEstadoMemTable::Navegacion)
                    t.Cancel();
                const QString error = QStringLiteral("No se ha podido crear el artículo \"%1\": %2")
                                          .arg(Texto(t, "descripcion").trimmed(), MensajeDeExcepcionActual());
                SErrores << error;
                t.Edit();
                Poner(t, "error", true);
                Poner(t, "calc_error", error);
                t.Post();
            }
        }
    }
    // BAceptado is true only when no error and no warning was recorded.
    BAceptado = SErrores.isEmpty() && SAvisos.isEmpty();
    return BAceptado;
}

void TQorGestorAltaArticulos::CrearArticulo(TQorQuery &q, bool controlStock)
{
    TQorMemTable &t = *Articulos;
    TQorGArticulo articulo(nullptr, Parametro);
    articulo.InicializarValores();
    // Each description becomes an id, or -1 when it is blank or names no catalogue row.
    const int categoria = IdPorDescripcion(q, QStringLiteral("categorias"), Texto(t, "descripcion_categoria"), -1);
    const int estado = IdPorDescripcion(q, QStringLiteral("articulos_estados"), Texto(t, "descripcion_estado"), -1);
    const int talla = IdPorDescripcion(q, QStringLiteral("tallas"), Texto(t, "descripcion_talla"), -1);
    const int color = IdPorDescripcion(q, QStringLiteral("colores"), Texto(t, "descripcion_color"), -1);
    const int almacen = IdPorDescripcion(q, QStringLiteral("almacenes"), Texto(t, "descripcion_almacen"), -1);
    int clase = 3;   // General
    if (!Texto(t, "porcentaje_iva").trimmed().isEmpty()) {
        // The rate, formatted to two decimals, must match an active tax whose date range contains
        // Fecha. The first such row by id gives the class.
        const QString porcentaje = FormatearTextoNumero(Texto(t, "porcentaje_iva"), 2);
        if (q.EjecutaOpen(QStringLiteral("SELECT ref_tipoporcen FROM tipo_impuestos WHERE cantidad = :cantidad "
                                         "AND inactivo = 0 AND desdefecha <= :desde AND hastafecha >= :hasta ORDER BY id"),
                          {{QStringLiteral("cantidad"), porcentaje},
                           {QStringLiteral("desde"), Fecha},
                           {QStringLiteral("hasta"), Fecha}}))
            clase = q.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger();
    }
    // Closed whether or not the tax lookup ran or matched.
    q.Close();

    articulo.SCodigo.SValor = Texto(t, "codigo");
    articulo.SDescripcion.SValor = Texto(t, "descripcion");
    articulo.IRef_Firma.IValor = Ref_Proveedor;
    articulo.IRef_Categoria.IValor = categoria;
    articulo.IRef_Articulo_Estado.IValor = estado;
    // Amounts are passed to the article formatted to two decimals.
    articulo.SImpCoste.SValor = FormatearTextoNumero(Texto(t, "importe_coste"), 2);
    articulo.SImpBruto.SValor = FormatearTextoNumero(Texto(t, "importe_base"), 2);
    articulo.SImpuesto.SValor = FormatearTextoNumero(Texto(t, "porcentaje_iva"), 2);
    articulo.SImpIVA.SValor = FormatearTextoNumero(Texto(t, "importe_iva"), 2);
    articulo.SImpNeto.SValor = FormatearTextoNumero(Texto(t, "importe_neto"), 2);
    articulo.IRef_TipoPorcen.IValor = clase;
    // The row exists from the start; the quantity comes with the invoice's movement.
    if (controlStock && almacen > 0 &&
        !articulo.InsertaActualizaStockAlmacen(almacen, talla, color, QStringLiteral("0,00"), QStringLiteral("0,00"), false))
        throw EQorExcepcion(articulo.Mensajes.join(QLatin1Char(' ')).trimmed());
    // A refusal (a price past its column) comes in Mensajes, a fault in Errores.
    if (!articulo.GuardarRegistro())
        throw EQorExcepcion((articulo.Errores + articulo.Mensajes).join(QLatin1Char(' ')).trimmed());

    // Runs only after the save succeeded, using the id the save left in IId. The resolved ids
    // replace the copied ones (-1 where nothing matched). A row with ref_articulo above 0 counts
    // as created.
    t.Edit();
    Poner(t, "ref_articulo", articulo.IId.IValor);
    Poner(t, "ref_categoria", categoria);
    Poner(t, "ref_articulo_estado", estado);
    Poner(t, "ref_almacen", almacen);
    Poner(t, "ref_talla", talla);
    Poner(t, "ref_color", color);
    Poner(t, "error", false);
    Poner(t, "calc_error", QString());
    t.Post();
}

int TQorGestorAltaArticulos::ActualizarReferenciasDataSet(TQorMemTable *tabla)
{
    TQorMemTable &t = *Articulos;
    // With no usable source or no candidates, nothing is changed and 0 is returned.
    if (!tabla || !tabla->Active() || tabla->IsEmpty() || t.IsEmpty())
        return 0;
    int cambiadas = 0;
    TQorControlesDesactivados candidatos(&t, TQorControlesDesactivados::ConservarFila);
    TQorControlesDesactivados lineas(tabla, TQorControlesDesactivados::ConservarFila);
    for (t.First(); !t.Eof(); t.Next()) {
        // A candidate whose line id is no longer in the source is skipped.
        if (!tabla->Locate(QStringLiteral("id"), Entero(t, "ref_linea")))
            continue;
        // Accepted or not, the line was offered once: it names its new
        // article, or 0 (declined, failed or cancelled) and is not offered again.
        const int articulo = Entero(t, "ref_articulo");
        tabla->Edit();
        Poner(*tabla, "ref_articulo", articulo > 0 ? articulo : 0);
        // Only ticked candidates copy their warehouse, size and colour ids onto the line.
        if (Entero(t, "seleccionado") == 1) {
            for (const char *c : {"ref_almacen", "ref_talla", "ref_color"})
                Poner(*tabla, c, Entero(t, c));
        }
        tabla->Post();
        // Example: three candidates, one created as article 512, one failed and one unticked, give
        // lines with 512, 0 and 0, and the call returns 3.
        ++cambiadas;
    }
    return cambiadas;
}

QVector<int> TQorGestorAltaArticulos::ArticulosCreados() const
{
    QVector<int> ids;
    // The method is const but still moves the cursor; the guard restores the current row.
    TQorControlesDesactivados controles(Articulos, TQorControlesDesactivados::ConservarFila);
    for (Articulos->First(); !Articulos->Eof(); Articulos->Next())
        if (Entero(*Articulos, "ref_articulo") > 0)
            ids << Entero(*Articulos, "ref_articulo");
    return ids;
}

void TQorGestorAltaArticulos::Liberar()
{
    // BAceptado keeps the value from the last generation.
    Articulos->EmptyDataSet();
    SErrores.clear();
    SAvisos.clear();
}

QStringList TQorGestorAltaArticulos::OpcionesColumna(const QString &columna) const
{
    QStringList opciones;
    TQorQuery q(Parametro->Conexion);
    // Rate options are the active taxes valid on Fecha, in id order. The query's result flag is
    // ignored, and an empty result gives an empty list.
    if (columna == QLatin1String("porcentaje_iva")) {
        q.EjecutaOpen(QStringLiteral("SELECT cantidad FROM tipo_impuestos WHERE inactivo = 0 AND desdefecha <= :desde "
                                     "AND hastafecha >= :hasta ORDER BY id"),
                      {{QStringLiteral("desde"), Fecha}, {QStringLiteral("hasta"), Fecha}});
        for (q.First(); !q.Eof(); q.Next())
            opciones << q.FieldByName(QStringLiteral("cantidad")).AsString();
        return opciones;
    }
    const QString tabla = TablaDeColumna(columna);
    if (tabla.isEmpty())
        return opciones;
    // Descriptions come in id order, the same order IdPorDescripcion uses to pick a match.
    q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM ") + tabla + QStringLiteral(" ORDER BY id"));
    for (q.First(); !q.Eof(); q.Next())
        opciones << q.FieldByName(QStringLiteral("descripcion")).AsString();
    return opciones;
}
