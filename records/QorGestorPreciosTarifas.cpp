#include "QorGestorPreciosTarifas.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorFiltroMarcados.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QHash>

namespace {

const QString kBase = QStringLiteral("importe_base_tarifa");
const QString kBaseOriginal = QStringLiteral("importe_base_tarifa_original");
const QString kIva = QStringLiteral("importe_iva_tarifa");
const QString kNeto = QStringLiteral("importe_neto_tarifa");
const QString kNetoOriginal = QStringLiteral("importe_neto_tarifa_original");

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
    for (const char *c : {"importe_coste", "importe_base", "porcentaje_iva"})
        t.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 20);
    t.AnyadirColumna(QStringLiteral("ref_tipoporcen"), TQorTipoCampo::wvInteger, 0, true);
    for (const char *c : {"importe_iva", "importe_neto", "importe_base_tarifa", "importe_base_tarifa_original",
                          "importe_iva_tarifa", "importe_neto_tarifa", "importe_neto_tarifa_original", "beneficio"})
        t.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 20);
    t.AnyadirColumna(QStringLiteral("descripcion_error"), TQorTipoCampo::wvLongText);
    t.AnyadirColumna(QStringLiteral("calc_error"), TQorTipoCampo::wvLongText);
    t.AnyadirColumna(QStringLiteral("error"), TQorTipoCampo::wvBoolean, 0, true);
    t.Open();
    t.BeforePost = [this](TQorMemTable &fila) { Recalcular(fila); };
}

TQorGestorPreciosTarifas::~TQorGestorPreciosTarifas() = default;

void TQorGestorPreciosTarifas::Recalcular(TQorMemTable &t)
{
    const double porcentaje = TextoANumero(Texto(t, QStringLiteral("porcentaje_iva")));
    double base = TextoANumero(Texto(t, kBase));
    if (Texto(t, kBase) == Texto(t, kBaseOriginal) && Texto(t, kNeto) != Texto(t, kNetoOriginal))
        base = TextoANumero(Texto(t, kNeto)) / (porcentaje / 100 + 1);
    const double iva = porcentaje / 100 * base;
    const QString textoBase = FormatearNumero(2, base);
    const QString textoNeto = FormatearNumero(2, RedondearNumero(2, false, base) + RedondearNumero(2, false, iva));
    t.FieldByName(kBase).SetAsString(textoBase);
    t.FieldByName(kIva).SetAsString(FormatearNumero(2, iva));
    t.FieldByName(kNeto).SetAsString(textoNeto);
    t.FieldByName(kBaseOriginal).SetAsString(FormatearTextoNumero(textoBase, 2));
    t.FieldByName(kNetoOriginal).SetAsString(FormatearTextoNumero(textoNeto, 2));
}

bool TQorGestorPreciosTarifas::CargarListaArticulosDesdeDataSet(TQorMemTable *tabla, const QString &campoCodigo)
{
    SErrores.clear();
    SAvisos.clear();
    TablaArticulos->EmptyDataSet();
    if (!tabla || !tabla->Active() || tabla->IsEmpty())
        return false;
    TQorControlesDesactivados controles(tabla, TQorControlesDesactivados::ConservarFila);
    TQorFiltroMarcados marcados(*tabla, QStringLiteral("seleccionar"));
    if (tabla->IsEmpty()) {
        SAvisos << QStringLiteral("No ha seleccionado ningún artículo");
        return false;
    }
    TQorMemTable &t = *TablaArticulos;
    try {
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
            t.FieldByName(QStringLiteral("error")).SetAsBoolean(false);
            t.Post();
        }
    } catch (...) {
        if (t.State() != TQorEstadoMemTable::Navegacion)
            t.Cancel();
        SErrores << QStringLiteral("Se ha producido un error al cargar la tabla de artículos ") +
                        MensajeDeExcepcionActual();
    }
    t.First();
    return true;
}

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
    for (q.First(); !q.Eof(); q.Next())
        precios.insert(q.FieldByName(QStringLiteral("ref_articulo")).AsInteger(),
                       {q.FieldByName(QStringLiteral("impbruto_tarifa")).AsString(),
                        q.FieldByName(QStringLiteral("impiva_tarifa")).AsString(),
                        q.FieldByName(QStringLiteral("impneto_tarifa")).AsString()});
    TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
    for (t.First(); !t.Eof(); t.Next()) {
        const auto it = precios.constFind(t.FieldByName(QStringLiteral("id")).AsInteger());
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

bool TQorGestorPreciosTarifas::ActualizarPreciosTarifa(int idTarifa)
{
    SErrores.clear();
    if (TablaArticulos->IsEmpty())
        return true;
    try {
        Guardar(idTarifa);
        return true;
    } catch (...) {
        SErrores << QStringLiteral("No se han podido guardar los precios: ") + MensajeDeExcepcionActual();
        return false;
    }
}

void TQorGestorPreciosTarifas::Guardar(int idTarifa)
{
    TQorConnection *conexion = Parametro->Conexion;
    TQorTransaccion transaccion(conexion);
    transaccion.ExigirIniciada();
    TQorQuery q(conexion);
    QString descripcionTarifa;
    if (idTarifa > 0 && q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM tarifas WHERE id = :id"),
                                      {{QStringLiteral("id"), idTarifa}}))
        descripcionTarifa = q.FieldByName(QStringLiteral("descripcion")).AsString();

    TQorMemTable &t = *TablaArticulos;
    TQorControlesDesactivados controles(&t, TQorControlesDesactivados::ConservarFila);
    for (t.First(); !t.Eof(); t.Next()) {
        const int idArticulo = t.FieldByName(QStringLiteral("id")).AsInteger();
        const QString base = Texto(t, kBase), iva = Texto(t, kIva), neto = Texto(t, kNeto);
        const QVariantMap clave{{QStringLiteral("articulo"), idArticulo}, {QStringLiteral("tarifa"), idTarifa}};
        if (base == Texto(t, QStringLiteral("importe_base"))) {
            if (idTarifa > 0)
                q.EjecutarConsulta(QStringLiteral("DELETE FROM articulos_tarifas "
                                                  "WHERE ref_articulo = :articulo AND ref_tarifa = :tarifa"),
                                   clave);
            continue;
        }
        q.Campos.Vaciar();
        if (idTarifa <= 0) {
            q.Campos.AddString(QStringLiteral("impbruto"), base);
            q.Campos.AddString(QStringLiteral("impiva"), iva);
            q.Campos.AddString(QStringLiteral("impneto"), neto);
            q.Campos.AddFloat(QStringLiteral("impbruto_dec"), TextoANumero(base));
            q.Campos.AddFloat(QStringLiteral("impiva_dec"), TextoANumero(iva));
            q.Campos.AddFloat(QStringLiteral("impneto_dec"), TextoANumero(neto));
            q.EjecutaUpdate(QStringLiteral("articulos"), QStringLiteral(" AND id = :articulo"),
                            {{QStringLiteral("articulo"), idArticulo}});
            continue;
        }
        q.Campos.AddString(QStringLiteral("impbruto_tarifa"), base);
        q.Campos.AddString(QStringLiteral("impiva_tarifa"), iva);
        q.Campos.AddString(QStringLiteral("impneto_tarifa"), neto);
        TQorQuery existente(conexion);
        if (existente.EjecutaOpen(QStringLiteral("SELECT id FROM articulos_tarifas "
                                                 "WHERE ref_articulo = :articulo AND ref_tarifa = :tarifa"),
                                  clave)) {
            q.EjecutaUpdate(QStringLiteral("articulos_tarifas"), QStringLiteral(" AND id = :fila"),
                            {{QStringLiteral("fila"), existente.FieldByName(QStringLiteral("id")).AsInteger()}});
        } else {
            q.Campos.AddInteger(QStringLiteral("ref_articulo"), idArticulo);
            q.Campos.AddInteger(QStringLiteral("ref_tarifa"), idTarifa);
            q.Campos.AddString(QStringLiteral("impuesto_tarifa"), Texto(t, QStringLiteral("porcentaje_iva")));
            q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"),
                                t.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger());
            q.Campos.AddString(QStringLiteral("tarifa_descripcion"), descripcionTarifa);
            q.EjecutaInsert(QStringLiteral("articulos_tarifas"));
        }
    }
    if (!transaccion.Confirmar())
        throw EQorExcepcion(
            conexion->MensajeConfirmacionFallida(QStringLiteral("No se ha podido confirmar la transacción en la base de datos")));
}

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

void TQorGestorPreciosTarifas::Liberar()
{
    TablaArticulos->EmptyDataSet();
    SErrores.clear();
    SAvisos.clear();
}
