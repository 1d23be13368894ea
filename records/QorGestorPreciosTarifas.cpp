/*
 * Gathers the articles marked in a list into an in-memory table, lets their prices be edited
 * there, and stores them either as one tariff's prices or as the articles' own prices. Every Post
 * on that table first runs Recalcular, so each row's editing prices are recalculated against the
 * values its previous recalculation left. CargarListaArticulosDesdeDataSet must run before the
 * rest: it fills the rows and reads NetoExacto, which Recalcular uses. ActualizarPreciosTarifa
 * takes a sorted snapshot of the rows and refuses any price that does not fit its column before
 * writing. It then runs Guardar in one transaction, retried by EjecutarConReintentos, and, without
 * a tariff, copies the stored prices back into the rows.
 */
#include "QorGestorPreciosTarifas.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorFiltroMarcados.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorPreciosArticulo.h"
#include "QorPreciosEnColumnas.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// The editing columns and their references: Recalcular reads the typed values against the
// *_original ones and writes its result into both, so the next post compares against this result.
const QString kBase = QStringLiteral("importe_base_tarifa");
const QString kBaseOriginal = QStringLiteral("importe_base_tarifa_original");
const QString kIva = QStringLiteral("importe_iva_tarifa");
const QString kNeto = QStringLiteral("importe_neto_tarifa");
const QString kNetoOriginal = QStringLiteral("importe_neto_tarifa_original");

// Reads a column of the current row as text; every price here travels as text, so no figure is
// rounded by a conversion.
QString Texto(TQorMemTable &t, const QString &columna) { return t.FieldByName(columna).AsString(); }

} // namespace

TQorGestorPreciosTarifas::TQorGestorPreciosTarifas(QObject *owner, TQorParametros *parametro)
    : QObject(owner), Parametro(parametro), TablaArticulos(new TQorMemTable(this))
{
    TQorMemTable &t = *TablaArticulos;
    t.setObjectName(QStringLiteral("TablaArticulos"));
    t.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger, 0, true);
    t.AnyadirColumna(QStringLiteral("codigo"), TQorTipoCampo::wvString, 50);
    t.AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 200);
    // Figures are held whole (size 0): one past its column is refused when
    // stored, naming it, never cut here first.
    for (const char *c : {"importe_coste", "importe_base", "porcentaje_iva"})
        t.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 0);
    t.AnyadirColumna(QStringLiteral("ref_tipoporcen"), TQorTipoCampo::wvInteger, 0, true);
    for (const char *c : {"importe_iva", "importe_neto", "importe_base_tarifa", "importe_base_tarifa_original",
                          "importe_iva_tarifa", "importe_neto_tarifa", "importe_neto_tarifa_original", "beneficio"})
        t.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 0);
    t.AnyadirColumna(QStringLiteral("descripcion_error"), TQorTipoCampo::wvLongText);
    t.AnyadirColumna(QStringLiteral("calc_error"), TQorTipoCampo::wvLongText);
    t.AnyadirColumna(QStringLiteral("error"), TQorTipoCampo::wvBoolean, 0, true);
    t.Open();
    // Set after Open, so each later Post passes through Recalcular, including the ones made while
    // loading and by TomarComoPropios.
    t.BeforePost = [this](TQorMemTable &fila) { Recalcular(fila); };
}

TQorGestorPreciosTarifas::~TQorGestorPreciosTarifas() = default;

// Runs inside a Post, with the row being edited or appended. The reference carries no tax amount,
// only base and price with tax, and the tax rate comes from porcentaje_iva.
void TQorGestorPreciosTarifas::Recalcular(TQorMemTable &t)
{
    // As the article page computes them: exactly, rounded half away from zero.
    const TQorPreciosArticulo pantalla{Texto(t, kBase), Texto(t, kIva), Texto(t, kNeto), 0};
    const TQorPreciosArticulo referencia{Texto(t, kBaseOriginal), QString(), Texto(t, kNetoOriginal), 0};
    const TQorPreciosArticulo r =
        RecalcularPreciosArticulo(pantalla, referencia, Texto(t, QStringLiteral("porcentaje_iva")), NetoExacto);
    t.FieldByName(kBase).SetAsString(r.Bruto);
    t.FieldByName(kIva).SetAsString(r.Iva);
    t.FieldByName(kNeto).SetAsString(r.Neto);
    t.FieldByName(kBaseOriginal).SetAsString(r.Bruto);
    t.FieldByName(kNetoOriginal).SetAsString(r.Neto);
}

// Both lists and the table are emptied first, so a call that returns early leaves no rows from an
// earlier load. A missing, closed or empty source returns false with no message.
bool TQorGestorPreciosTarifas::CargarListaArticulosDesdeDataSet(TQorMemTable *tabla, const QString &campoCodigo)
{
    SErrores.clear();
    SAvisos.clear();
    TablaArticulos->EmptyDataSet();
    if (!tabla || !tabla->Active() || tabla->IsEmpty())
        return false;
    TQorControlesDesactivados controles(tabla, TQorControlesDesactivados::ConservarFila);
    // From here on the source shows only its marked rows, so the second IsEmpty means that none is
    // marked.
    TQorFiltroMarcados marcados(*tabla, QStringLiteral("seleccionar"));
    if (tabla->IsEmpty()) {
        SAvisos << QStringLiteral("No ha seleccionado ningún artículo");
        return false;
    }
    TQorMemTable &t = *TablaArticulos;
    try {
        // Read once per load and kept for every later Recalcular until the next load.
        NetoExacto = Parametro->GetParametro(QStringLiteral("version_quorvel"));
        for (tabla->First(); !tabla->Eof(); tabla->Next()) {
            const auto de = [tabla](const char *c) { return tabla->FieldByName(QLatin1String(c)).AsString(); };
            t.Append();
            t.FieldByName(QStringLiteral("id")).SetAsInteger(tabla->FieldByName(QStringLiteral("id")).AsInteger());
            t.FieldByName(QStringLiteral("codigo")).SetAsString(tabla->FieldByName(campoCodigo).AsString());
            t.FieldByName(QStringLiteral("descripcion")).SetAsString(de("descripcion"));
            t.FieldByName(QStringLiteral("importe_coste")).SetAsString(de("impcoste"));
            t.FieldByName(QStringLiteral("importe_base")).SetAsString(de("impbruto"));
            t.FieldByName(kBase).SetAsString(de("impbruto"));
            t.FieldByName(QStringLiteral("porcentaje_iva")).SetAsString(de("impuesto"));
            t.FieldByName(QStringLiteral("ref_tipoporcen"))
                .SetAsInteger(tabla->FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger());
            t.FieldByName(QStringLiteral("importe_iva")).SetAsString(de("impiva"));
            t.FieldByName(kIva).SetAsString(de("impiva"));
            t.FieldByName(QStringLiteral("importe_neto")).SetAsString(de("impneto"));
            t.FieldByName(kNeto).SetAsString(de("impneto"));
            // The stored prices are the reference, as on the article page:
            // loading them shows them as stored.
            t.FieldByName(kBaseOriginal).SetAsString(de("impbruto"));
            t.FieldByName(kNetoOriginal).SetAsString(de("impneto"));
            t.FieldByName(QStringLiteral("error")).SetAsBoolean(false);
            t.Post();
        }
    } catch (...) {
        // Drops the row left half appended by the failure; the rows posted before it stay in the
        // table.
        if (t.State() != TQorEstadoMemTable::Navegacion)
            t.Cancel();
        SErrores << QStringLiteral("Se ha producido un error al cargar la tabla de artículos ") +
                        MensajeDeExcepcionActual();
    }
    t.First();
    return true;
}

// Does nothing on an empty table, without querying. A row the tariff lacks takes the article's own
// prices, so after the call every row's editing columns hold the price it would be sold at.
void TQorGestorPreciosTarifas::CargarTarifa(int idTarifa)
{
    TQorMemTable &t = *TablaArticulos;
    if (t.IsEmpty())
        return;
    struct Precios {
        QString Base, Iva, Neto;
    };
    QHash<int, Precios> precios;
    TQorQuery q(Parametro->Conexion);
    q.EjecutaOpen(QStringLiteral("SELECT ref_articulo, impbruto_tarifa, impiva_tarifa, impneto_tarifa "
                                               "FROM articulos_tarifas WHERE ref_tarifa = :tarifa"),
                                {{QStringLiteral("tarifa"), idTarifa}});
    // Keyed by article id; if the tariff had two rows for one article, QHash::insert keeps the
    // last one read.
    for (q.First(); !q.Eof(); q.Next())
        precios.insert(q.FieldByName(QStringLiteral("ref_articulo")).AsInteger(),
                       {q.FieldByName(QStringLiteral("impbruto_tarifa")).AsString(),
                        q.FieldByName(QStringLiteral("impiva_tarifa")).AsString(),
                        q.FieldByName(QStringLiteral("impneto_tarifa")).AsString()});
    TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
    for (t.First(); !t.Eof(); t.Next()) {
        const auto it = precios.constFind(t.FieldByName(QStringLiteral("id")).AsInteger());
        // Example: article 7 with a tariff row gets that row's three prices; article 9 without one
        // gets its importe_base, importe_iva and importe_neto.
        const Precios p = it != precios.cend() ? *it
                                               : Precios{Texto(t, QStringLiteral("importe_base")),
                                                         Texto(t, QStringLiteral("importe_iva")),
                                                         Texto(t, QStringLiteral("importe_neto"))};
        t.Edit();
        t.FieldByName(kBase).SetAsString(p.Base);
        t.FieldByName(kIva).SetAsString(p.Iva);
        t.FieldByName(kNeto).SetAsString(p.Neto);
        // The loaded prices are the reference: none of them counts as typed.
        t.FieldByName(kBaseOriginal).SetAsString(p.Base);
        t.FieldByName(kNetoOriginal).SetAsString(p.Neto);
        t.Post();
    }
}

// The order matters: the fit check runs before any transaction, so a refusal writes nothing. The
// copy into the rows runs only after Guardar has returned, so a failed store leaves the rows' own
// prices as they were.
bool TQorGestorPreciosTarifas::ActualizarPreciosTarifa(int idTarifa)
{
    SErrores.clear();
    SAvisos.clear();
    if (TablaArticulos->IsEmpty())
        return true;
    // Taken once outside the retried call, so every run of Guardar writes the same snapshot.
    const QVector<PreciosFila> filas = FilasPorArticulo();
    if (const QStringList rechazos = PreciosQueNoCaben(filas, idTarifa); !rechazos.isEmpty()) {
        SAvisos = rechazos;
        return false;
    }
    try {
        EjecutarConReintentos(Parametro->Conexion, [&] { return Guardar(idTarifa, filas); });
    } catch (...) {
        SErrores << QStringLiteral("No se han podido guardar los precios: ") + MensajeDeExcepcionActual();
        return false;
    }
    // Only the articles' own prices change the rows' reference; tariff prices do not.
    if (idTarifa <= 0)
        TomarComoPropios(filas);
    return true;
}

// Walks every row of the table under TQorControlesDesactivados and returns one PreciosFila per
// row, in id order.
QVector<TQorGestorPreciosTarifas::PreciosFila> TQorGestorPreciosTarifas::FilasPorArticulo()
{
    QVector<PreciosFila> filas;
    TQorMemTable &t = *TablaArticulos;
    TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
    for (t.First(); !t.Eof(); t.Next()) {
        PreciosFila f;
        f.Id = t.FieldByName(QStringLiteral("id")).AsInteger();
        f.TipoPorcen = t.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger();
        f.Codigo = Texto(t, QStringLiteral("codigo"));
        f.Base = Texto(t, kBase);
        f.Iva = Texto(t, kIva);
        f.Neto = Texto(t, kNeto);
        f.Porcentaje = Texto(t, QStringLiteral("porcentaje_iva"));
        // A plain text comparison: "10,00" against "10,00" counts as the article's own, but "10"
        // against "10,00" does not and will be written.
        f.ComoLosPropios = f.Base == Texto(t, QStringLiteral("importe_base"));
        filas << f;
    }
    // An invoice locks its articles by id: in the same order, the two never
    // wait for each other crosswise.
    std::stable_sort(filas.begin(), filas.end(), [](const PreciosFila &a, const PreciosFila &b) { return a.Id < b.Id; });
    return filas;
}

// Checks each of a row's three prices against its column in the target table, so one row can yield
// up to three refusals. Rows equal to the article's own are skipped.
QStringList TQorGestorPreciosTarifas::PreciosQueNoCaben(const QVector<PreciosFila> &filas, int idTarifa)
{
    const bool tarifa = idTarifa > 0;
    const QString tabla = tarifa ? QStringLiteral("articulos_tarifas") : QStringLiteral("articulos");
    QStringList rechazos;
    for (const PreciosFila &f : filas) {
        if (f.ComoLosPropios)
            continue;   // nothing of it is written
        // Names the article by its trimmed code, or by its id when the code is blank: "  AB1 "
        // gives " del artículo «AB1»", an empty code with id 42 gives " del artículo 42".
        const QString donde = f.Codigo.trimmed().isEmpty() ? QStringLiteral(" del artículo %1").arg(f.Id)
                                                           : QStringLiteral(" del artículo «%1»").arg(f.Codigo.trimmed());
        const std::pair<const char *, const QString *> precios[] = {
            {tarifa ? "impbruto_tarifa" : "impbruto", &f.Base},
            {tarifa ? "impiva_tarifa" : "impiva", &f.Iva},
            {tarifa ? "impneto_tarifa" : "impneto", &f.Neto}};
        for (const auto &[columna, texto] : precios)
            if (const QString rechazo = PrecioQueNoCabeEnColumna(tabla, QLatin1String(columna), *texto, donde);
                !rechazo.isEmpty())
                rechazos << rechazo;
    }
    return rechazos;
}

// Returns true only after the commit; a failed commit throws, which the caller reports in
// SErrores.
bool TQorGestorPreciosTarifas::Guardar(int idTarifa, const QVector<PreciosFila> &filas)
{
    TQorConnection *conexion = Parametro->Conexion;
    TQorTransaccion transaccion(conexion);
    transaccion.ExigirIniciada();
    TQorQuery q(conexion);
    QString descripcionTarifa;
    // Read once for the inserts; with no matching tariff it stays empty.
    if (idTarifa > 0 && q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM tarifas WHERE id = :id"),
                                      {{QStringLiteral("id"), idTarifa}}))
        descripcionTarifa = q.FieldByName(QStringLiteral("descripcion")).AsString();

    for (const PreciosFila &f : filas) {
        const QVariantMap clave{{QStringLiteral("articulo"), f.Id}, {QStringLiteral("tarifa"), idTarifa}};
        // An article's tariff rows are written with its row held, as every
        // writer of them does (QorOrdenBloqueos.h): the articles in id order.
        if (idTarifa > 0)
            q.EjecutaOpenBloqueando(QStringLiteral("SELECT id FROM articulos WHERE id = :articulo"),
                                    {{QStringLiteral("articulo"), f.Id}});
        // With a tariff, a price equal to the article's own removes the tariff's row; without one,
        // nothing is written for it.
        if (f.ComoLosPropios) {
            if (idTarifa > 0)
                q.EjecutarConsulta(QStringLiteral("DELETE FROM articulos_tarifas "
                                                  "WHERE ref_articulo = :articulo AND ref_tarifa = :tarifa"),
                                   clave);
            continue;
        }
        // q is reused for every row, so the fields of the previous row must be dropped before
        // adding this row's.
        q.Campos.Vaciar();
        if (idTarifa <= 0) {
            q.Campos.AddString(QStringLiteral("impbruto"), f.Base);
            q.Campos.AddString(QStringLiteral("impiva"), f.Iva);
            q.Campos.AddString(QStringLiteral("impneto"), f.Neto);
            // The numeric twins are derived from the same text through TQorNumeroExacto, so both
            // forms hold the same amount.
            q.Campos.AddFloat(QStringLiteral("impbruto_dec"), TQorNumeroExacto::DeTexto(f.Base).Importe());
            q.Campos.AddFloat(QStringLiteral("impiva_dec"), TQorNumeroExacto::DeTexto(f.Iva).Importe());
            q.Campos.AddFloat(QStringLiteral("impneto_dec"), TQorNumeroExacto::DeTexto(f.Neto).Importe());
            q.EjecutaUpdate(QStringLiteral("articulos"), QStringLiteral(" AND id = :articulo"),
                            {{QStringLiteral("articulo"), f.Id}});
            continue;
        }
        q.Campos.AddString(QStringLiteral("impbruto_tarifa"), f.Base);
        q.Campos.AddString(QStringLiteral("impiva_tarifa"), f.Iva);
        q.Campos.AddString(QStringLiteral("impneto_tarifa"), f.Neto);
        // Looked up on its own query, while q keeps the fields already added for the write.
        TQorQuery existente(conexion);
        if (existente.EjecutaOpen(QStringLiteral("SELECT id FROM articulos_tarifas "
                                                 "WHERE ref_articulo = :articulo AND ref_tarifa = :tarifa"),
                                  clave)) {
            q.EjecutaUpdate(QStringLiteral("articulos_tarifas"), QStringLiteral(" AND id = :fila"),
                            {{QStringLiteral("fila"), existente.FieldByName(QStringLiteral("id")).AsInteger()}});
        } else {
            // Only a new row takes the tax rate, rate type and tariff description; an existing row
            // keeps the ones it has.
            q.Campos.AddInteger(QStringLiteral("ref_articulo"), f.Id);
            q.Campos.AddInteger(QStringLiteral("ref_tarifa"), idTarifa);
            q.Campos.AddString(QStringLiteral("impuesto_tarifa"), f.Porcentaje);
            q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), f.TipoPorcen);
            q.Campos.AddString(QStringLiteral("tarifa_descripcion"), descripcionTarifa);
            q.EjecutaInsert(QStringLiteral("articulos_tarifas"));
        }
    }
    if (!transaccion.Confirmar())
        throw EQorExcepcion(
            conexion->MensajeConfirmacionFallida(QStringLiteral("No se ha podido confirmar la transacción en la base de datos")));
    return true;
}

// Rows not written, equal to their own or no longer found by id, are left as they are. Each Post
// here runs Recalcular as well.
void TQorGestorPreciosTarifas::TomarComoPropios(const QVector<PreciosFila> &filas)
{
    // A later store compares with what is stored now: a price typed back to
    // the one before is a change again.
    TQorMemTable &t = *TablaArticulos;
    TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
    for (const PreciosFila &f : filas) {
        if (f.ComoLosPropios || !t.Locate(QStringLiteral("id"), f.Id))
            continue;
        t.Edit();
        t.FieldByName(QStringLiteral("importe_base")).SetAsString(f.Base);
        t.FieldByName(QStringLiteral("importe_iva")).SetAsString(f.Iva);
        t.FieldByName(QStringLiteral("importe_neto")).SetAsString(f.Neto);
        t.Post();
    }
}

// Acts on the current row only and does nothing on an empty table. Its editing prices and their
// references become the article's own, so a later store with a tariff finds the base equal and
// deletes that tariff's row.
void TQorGestorPreciosTarifas::AsignarPrecioSinTarifaOriginal()
{
    TQorMemTable &t = *TablaArticulos;
    if (t.IsEmpty())
        return;
    t.Edit();
    t.FieldByName(kBase).SetAsString(Texto(t, QStringLiteral("importe_base")));
    t.FieldByName(kIva).SetAsString(Texto(t, QStringLiteral("importe_iva")));
    t.FieldByName(kNeto).SetAsString(Texto(t, QStringLiteral("importe_neto")));
    t.FieldByName(kBaseOriginal).SetAsString(Texto(t, QStringLiteral("importe_base")));
    t.FieldByName(kNetoOriginal).SetAsString(Texto(t, QStringLiteral("importe_neto")));
    t.Post();
}

// NetoExacto is not reset here; the next load reads it again.
void TQorGestorPreciosTarifas::Liberar()
{
    TablaArticulos->EmptyDataSet();
    SErrores.clear();
    SAvisos.clear();
}
