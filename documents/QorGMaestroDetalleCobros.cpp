// Receipts of a document (in memory until the save) and the daily cash rows
// the save of an invoice or expense invoice rewrites.

#include "QorGMaestroDetalle.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorImportesEnColumnas.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorReintentoTransaccion.h"
#include "QorSumaEnCentimos.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString Fmt2(double valor) { return FormatearNumero(2, valor); }

const QString kAccion = QStringLiteral("calc_accion");

// The sums of one side (sales or expenses) of a cash day.
struct LadoCaja {
    TQorNumeroExacto base, iva, iva1, iva2, iva3, neto, beneficio;
    TQorNumeroExacto cobro, atrasado, efectivo, otros;
};

// A column's sum in whole cents (SumaEnCentimos), read exactly.
TQorNumeroExacto Centimos(const TQorValor &suma) { return TQorNumeroExacto::DeCentimos(CentimosDeCelda(suma.Value())); }

// The sums of both sides of a day (sales: facturas; expenses:
// facturas_gastos) in two statements, one row set per side told apart by
// `lado` (0 sales, 1 expenses): they run while the day's row is held.
std::pair<LadoCaja, LadoCaja> SumarLados(TQorQuery &q, const QVariantMap &clave)
{
    LadoCaja lados[2];
    const auto ladoDeLaFila = [&]() -> LadoCaja & {
        return lados[q.FieldByName(QStringLiteral("lado")).AsInteger() == 1 ? 1 : 0];
    };
    QStringList sumas;
    for (const char *columna : {"importe_bruto_dec", "importe_iva_dec", "importe_iva1_dec", "importe_iva2_dec",
                                "importe_iva3_dec", "importe_neto_dec"})
        sumas << SumaEnCentimos(QLatin1String(columna)) + QLatin1Char(' ') + QLatin1String(columna);
    q.EjecutaOpen(QStringLiteral("SELECT 0 lado, %1, %2 importe_beneficio_dec FROM facturas"
                                 " WHERE ref_empresa = :empresa AND fecha = :fecha"
                                 " UNION ALL SELECT 1 lado, %1, 0 importe_beneficio_dec FROM facturas_gastos"
                                 " WHERE ref_empresa = :empresa AND fecha = :fecha")
                      .arg(sumas.join(QStringLiteral(", ")), SumaEnCentimos(QStringLiteral("importe_beneficio_dec"))),
                  clave);
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("importe_bruto_dec")).IsNull())
            continue;   // no document that day
        LadoCaja &l = ladoDeLaFila();
        const auto suma = [&q](const char *columna) { return Centimos(q.FieldByName(QLatin1String(columna))); };
        l.base = suma("importe_bruto_dec");
        l.iva = suma("importe_iva_dec");
        l.iva1 = suma("importe_iva1_dec");
        l.iva2 = suma("importe_iva2_dec");
        l.iva3 = suma("importe_iva3_dec");
        l.neto = suma("importe_neto_dec");
        l.beneficio = suma("importe_beneficio_dec");
    }
    // Receipts dated that day, of documents of that day and of earlier ones.
    const auto recibos = [](int lado, const char *cabecera) {
        return QStringLiteral("SELECT %1 lado, %3 importe_dec, r.ref_tipo_pago ref_tipo_pago,"
                              " MAX(tp.metalico) metalico, CASE WHEN c.fecha = :fecha THEN 1 ELSE 0 END del_dia"
                              "  FROM %2 c INNER JOIN %2_recibos r ON r.ref_cabecera = c.id"
                              "  LEFT JOIN tipo_pagos tp ON tp.id = r.ref_tipo_pago"
                              " WHERE c.ref_empresa = :empresa AND r.fecha = :fecha AND c.fecha IS NOT NULL"
                              " GROUP BY r.ref_tipo_pago, del_dia")
            .arg(lado)
            .arg(QLatin1String(cabecera), SumaEnCentimos(QStringLiteral("r.importe_dec")));
    };
    q.EjecutaOpen(recibos(0, "facturas") + QStringLiteral(" UNION ALL ") + recibos(1, "facturas_gastos") +
                      QStringLiteral(" ORDER BY lado, del_dia DESC, ref_tipo_pago"),
                  clave);
    for (q.First(); !q.Eof(); q.Next()) {
        LadoCaja &l = ladoDeLaFila();
        const TQorNumeroExacto importe = Centimos(q.FieldByName(QStringLiteral("importe_dec")));
        (q.FieldByName(QStringLiteral("metalico")).AsInteger() == 1 ? l.efectivo : l.otros) += importe;
        (q.FieldByName(QStringLiteral("del_dia")).AsInteger() == 1 ? l.cobro : l.atrasado) += importe;
    }
    return {lados[0], lados[1]};
}

// Rewrites the day's row from the day's documents. A sum its column cannot
// hold writes nothing: the refusal is the answer (empty when written), and
// the transaction, its own or the save's, rolls back.
QString RecalcularCajaDiariaEn(TQorConnection *conexion, int empresa, const QDate &fecha)
{
    TQorQuery q(conexion);
    const QVariantMap clave{{QStringLiteral("empresa"), empresa}, {QStringLiteral("fecha"), fecha}};
    // On its own it runs in a transaction of its own (inside a save it joins
    // the save's), reading what other stations committed once the row is held.
    const QString leerConfirmado = conexion->Dialecto().SentenciaLeerConfirmado();
    if (!leerConfirmado.isEmpty() && !conexion->InTransaction())
        q.EjecutarConsulta(leerConfirmado);
    TQorTransaccion transaccion(conexion);
    transaccion.ExigirIniciada(QStringLiteral("No se ha podido iniciar la transacción para recalcular la caja diaria"));
    // The day's row first, made when missing: two stations recomputing one
    // day queue here, and the later one sums what the earlier one stored.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO cajas_diarias (ref_empresa, fecha, importe_neto_ventas_dec)"
                                      " VALUES (:empresa, :fecha, 0)") +
                           conexion->Dialecto().SufijoInsertarOSumar(
                               {QStringLiteral("ref_empresa"), QStringLiteral("fecha")},
                               QStringLiteral("importe_neto_ventas_dec")),
                       clave);

    const auto [v, g] = SumarLados(q, clave);

    QVariantMap valores = clave;
    const auto texto = [&valores](const char *columna, const TQorNumeroExacto &valor) {
        valores.insert(QLatin1String(columna), valor.Texto(2));
    };
    const auto numero = [&valores](const char *columna, const TQorNumeroExacto &valor) {
        valores.insert(QLatin1String(columna), valor.Importe());
    };
    texto("importe_base_ventas", v.base);
    texto("importe_iva_ventas", v.iva);
    texto("importe_iva1_ventas", v.iva1);
    texto("importe_iva2_ventas", v.iva2);
    texto("importe_iva3_ventas", v.iva3);
    texto("importe_neto_ventas", v.neto);
    texto("importe_beneficio_ventas", v.beneficio);
    texto("importe_cobro_ventas", v.cobro);
    texto("importe_pendiente_cobro_ventas", v.neto - v.cobro);
    texto("importe_cobro_atrasado_ventas", v.atrasado);
    texto("importe_base_gastos", g.base);
    texto("importe_iva_gastos", g.iva);
    texto("importe_iva1_gastos", g.iva1);
    texto("importe_iva2_gastos", g.iva2);
    texto("importe_iva3_gastos", g.iva3);
    texto("importe_neto_gastos", g.neto);
    texto("importe_cobro_gastos", g.cobro);
    texto("importe_pendiente_cobro_gastos", g.neto - g.cobro);
    texto("importe_cobro_atrasado_gastos", g.atrasado);
    texto("ventas_en_efectivo", v.efectivo);
    texto("ventas_en_otros", v.otros);
    texto("compras_en_efectivo", g.efectivo);
    texto("compras_en_otros", g.otros);
    numero("importe_base_ventas_dec", v.base);
    numero("importe_iva_ventas_dec", v.iva);
    numero("importe_neto_ventas_dec", v.neto);
    numero("importe_beneficio_ventas_dec", v.beneficio);
    numero("importe_base_gastos_dec", g.base);
    numero("importe_iva_gastos_dec", g.iva);
    numero("importe_neto_gastos_dec", g.neto);
    if (const QString rechazo = ImporteDeCajaQueNoCabe(valores, fecha); !rechazo.isEmpty())
        return rechazo;

    QStringList asignaciones;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (it.key() != QLatin1String("empresa") && it.key() != QLatin1String("fecha"))
            asignaciones << it.key() + QStringLiteral(" = :") + it.key();
    q.EjecutarConsulta(QStringLiteral("UPDATE cajas_diarias SET ") + asignaciones.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE ref_empresa = :empresa AND fecha = :fecha"),
                       valores);
    if (!transaccion.Confirmar())
        throw EQorExcepcion(conexion->MensajeConfirmacionFallida(QStringLiteral("No se ha podido confirmar la caja diaria")));
    return {};
}

} // namespace

// ============================================================= receipts ====

bool TQorGMaestroDetalle::InsertaModificaRecibo(const TQorDatosRecibo &GDatosRecibo)
{
    Mensajes.clear();
    const QDate fecha = GDatosRecibo.Fecha.date();
    if (fecha < DFecha.DValor) {
        Mensajes << QStringLiteral("La fecha del recibo no puede ser inferior a la del registro");
        return false;
    }
    const TQorNumeroExacto importe = TQorNumeroExacto::DeTexto(GDatosRecibo.Importe);
    if (importe.EsCero()) {
        Mensajes << QStringLiteral("Debe indicar un importe");
        return false;
    }
    TQorMemTable &r = *Recibos;
    const bool nuevo = GDatosRecibo.IdRecibo < 1;
    TQorNumeroExacto pendiente = TQorNumeroExacto::DeTexto(SImporte_Pendiente_Cobrar.SValor);
    if (!nuevo) {
        if (r.IsEmpty() || !r.Locate(QStringLiteral("id"), GDatosRecibo.IdRecibo)) {
            Mensajes << QStringLiteral("No se ha encontrado el recibo con identificador: ") +
                            QString::number(GDatosRecibo.IdRecibo);
            return false;
        }
        // The receipt being changed no longer counts as collected.
        pendiente = (pendiente + TQorNumeroExacto::DeTexto(r.FieldByName(QStringLiteral("importe")).AsString())).Redondeado(2);
    }
    // Compared exactly: past 15 figures a double takes a cent more for none.
    if (!pendiente.Negativo() && !importe.Negativo() && (pendiente.Redondeado(2) - importe.Redondeado(2)).Negativo()) {
        Mensajes << QStringLiteral("El importe del recibo no puede ser mayor que el importe pendiente de cobro");
        return false;
    }

    if (nuevo) {
        r.Append();
        r.FieldByName(QStringLiteral("id")).SetAsInteger(-1);
        r.FieldByName(QStringLiteral("ref_cabecera")).SetAsInteger(IId.IValor);
        r.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    } else {
        const QDate anterior = r.FieldByName(QStringLiteral("fecha")).AsDate();
        r.Edit();
        if (r.FieldByName(kAccion).AsString() != QLatin1String("I")) {
            r.FieldByName(kAccion).SetAsString(QStringLiteral("A"));
            if (anterior != fecha)
                estadoGuardado_.diasCajaPendientes << anterior << fecha;
        }
    }
    r.FieldByName(QStringLiteral("fecha")).SetAsDate(fecha);
    r.FieldByName(QStringLiteral("ref_usuario")).SetAsInteger(GDatosRecibo.Ref_Usuario);
    r.FieldByName(QStringLiteral("ref_tipo_pago")).SetAsInteger(GDatosRecibo.Ref_Tipo_Pago);
    r.FieldByName(QStringLiteral("importe")).SetAsString(GDatosRecibo.Importe);
    r.FieldByName(QStringLiteral("importe_dec")).SetAsFloat(importe.Double());
    r.FieldByName(QStringLiteral("codigo")).SetAsString(GDatosRecibo.Codigo);
    r.FieldByName(QStringLiteral("numero_documento")).SetAsString(GDatosRecibo.Numero_Documento);
    r.FieldByName(QStringLiteral("concepto")).SetAsString(GDatosRecibo.Concepto);
    r.FieldByName(QStringLiteral("cobrado")).SetAsInteger(GDatosRecibo.Cobrado);
    r.Post();
    return true;
}

bool TQorGMaestroDetalle::EliminarRecibo(int GidRecibo)
{
    Mensajes.clear();
    if (Recibos->IsEmpty()) {
        Mensajes << QStringLiteral("Debe de seleccionar un registro a eliminar");
        return false;
    }
    if (GidRecibo > 0 && !Recibos->Locate(QStringLiteral("id"), GidRecibo)) {
        Mensajes << QStringLiteral("No se ha encontrado el recibo con id:") + QString::number(GidRecibo);
        return false;
    }
    MarcarRegistroTablaEnMemoriaComoEliminado(Recibos, 0);
    CalcularTotales();
    return true;
}

// ============================================================ cash days ====

void TQorGMaestroDetalle::RecalcularCajasDiarias()
{
    if (TTipoMaestroDetalle != TQorTipoMaestroDetalle::wvMDFacturaVenta &&
        TTipoMaestroDetalle != TQorTipoMaestroDetalle::wvMDFacturaCompra)
        return;
    QList<QDate> dias = estadoGuardado_.diasCajaPendientes;
    // A new document has no earlier date whose row it leaves. The day's row
    // holds the profit too: a changed cost alone (an invoice of 0,00 that
    // cost 0,10) changes it.
    const bool otraFecha = estadoGuardado_.idEntrada > 0 && DFecha.DValor != DFecha_Original.DValor;
    const bool cabecera = ImportesCambiados() || CosteCambiado() || otraFecha;
    if (cabecera) {
        dias << DFecha.DValor;
        if (otraFecha)
            dias << DFecha_Original.DValor;
    }
    if (Recibos->Active()) {   // erased receipts count too, even when no other is left
        TQorControlesDesactivados recorrido(Recibos, TQorControlesDesactivados::ConservarFila |
                                                         TQorControlesDesactivados::SinFiltro);
        for (Recibos->First(); !Recibos->Eof(); Recibos->Next()) {
            const bool borrado = Recibos->FieldByName(kAccion).AsString() == QLatin1String("E");
            const bool cambiado = Fmt2(Recibos->FieldByName(QStringLiteral("importe_dec")).AsFloat()) !=
                                  Fmt2(Recibos->FieldByName(QStringLiteral("calc_importe_dec_orig")).AsFloat());
            const QDate fecha = Recibos->FieldByName(QStringLiteral("fecha")).AsDate();
            if ((borrado || cambiado) && !(cabecera && fecha == DFecha.DValor))
                dias << fecha;
        }
    }
    // Always in date order, each day once: two saves never wait for each
    // other's days crosswise.
    std::sort(dias.begin(), dias.end());
    dias.erase(std::unique(dias.begin(), dias.end()), dias.end());
    for (const QDate &dia : std::as_const(dias)) {
        if (!dia.isValid())
            continue;
        if (const QString rechazo = RecalcularCajaDiariaEn(Conexion, IRef_Empresa.IValor, dia); !rechazo.isEmpty()) {
            estadoGuardado_.importeFueraDeColumna = true;   // the save rolls back, as refused
            throw EQorExcepcion(rechazo);
        }
    }
}

void TQorGMaestroDetalle::RecalcularCajaDiaria(int GRef_Empresa, TQorParametros *GParamForm, const QDate &GFecha)
{
    // On its own, a run the database undid for crossing locks is run again.
    QString rechazo;
    EjecutarConReintentos(GParamForm->Conexion, [&] {
        rechazo = RecalcularCajaDiariaEn(GParamForm->Conexion, GRef_Empresa, GFecha);
        return true;
    });
    if (!rechazo.isEmpty())
        throw EQorExcepcion(rechazo);
}
