#pragma once
// Cash days written by the document engine: three sales invoices and one
// expense invoice on two days of company 2, paid in cash (payment method 1,
// metalico) and by card (2), plus an invoice of company 5, which the user
// may not see. The user (id 3, not a super user) has company 2 only.

#include "PruebaBaseDatos.h"

#include "QorCobrosDocumento.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>

#include <memory>

class PruebaCajasDiarias : public PruebaBaseDatos {
protected:
    static inline const QDate kDia1{2024, 6, 3};
    static inline const QDate kDia2{2024, 6, 4};

    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas",
                      "facturas_gastos", "facturas_gastos_lineas", "facturas_gastos_recibos",
                      "facturas_gastos_provisiones", "facturas_gastos_mesas", "empresas", "series", "parametros",
                      "bloqueos", "logs", "tipo_impuestos", "clientes", "proveedores", "almacenes", "locales_mesas",
                      "usuarios", "usuarios_empresas", "usuarios_permisos", "tipo_pagos", "cajas_diarias", "articulos",
                      "articulos_stock", "impresoras_tickets", "impuestos"});
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(2, "10,00");
        InsertarTipoImpuesto(0, "0,00");
        Sql("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Sql("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda'), (5, 'Otra')");
        Sql("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Sql("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')");
        Sql("INSERT INTO tipo_pagos (id, descripcion, metalico) VALUES (1, 'EFECTIVO', 1), (2, 'TARJETA', 0)");
        Parametros.Conexion = Conexion();
        Parametros.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Simbolo_Moneda = QStringLiteral("€");
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/tmp/");
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        QDir().mkpath(Parametros.Rutas.TMP);
        QDir().mkpath(Parametros.Rutas.Documentos);
    }

    void Sql(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }

    // A document of one line saved by the engine, with one receipt of that
    // day when `cobro` is given.
    void Documento(TQorTipoMaestroDetalle tipo, int empresa, const QDate &fecha, const char *cantidad,
                   const char *precio, const char *porcentaje, const char *coste, int tipoPago, const char *cobro)
    {
        const int anterior = Parametros.idEmpresa;
        Parametros.idEmpresa = empresa;
        TQorGMaestroDetalle doc(nullptr, &Parametros, tipo);
        Parametros.idEmpresa = anterior;
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A1"));
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo"));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(precio));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::fromLatin1(porcentaje));
        t.FieldByName(QStringLiteral("coste")).SetAsString(QString::fromLatin1(coste));
        t.Post();
        if (cobro) {
            TQorDatosRecibo r;
            r.Fecha = QDateTime(fecha, QTime(10, 0));
            r.Ref_Usuario = 3;
            r.Ref_Tipo_Pago = tipoPago;
            r.Importe = QString::fromLatin1(cobro);
            ASSERT_TRUE(doc.InsertaModificaRecibo(r)) << doc.Mensajes.join(QLatin1Char(' ')).toStdString();
        }
        ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    }

    // The documents of the two days (and one of another company).
    void DocumentosDeDosDias()
    {
        using TMD = TQorTipoMaestroDetalle;
        // day 1: 24,20 in cash and 60,50 by card; an expense of 36,30 paid in cash
        Documento(TMD::wvMDFacturaVenta, 2, kDia1, "2", "10,00", "21,00", "6,00", 1, "24,20");
        Documento(TMD::wvMDFacturaVenta, 2, kDia1, "1", "50,00", "21,00", "30,00", 2, "60,50");
        Documento(TMD::wvMDFacturaCompra, 2, kDia1, "1", "30,00", "21,00", "0", 1, "36,30");
        // day 2: 16,50 of which 10,00 by card
        Documento(TMD::wvMDFacturaVenta, 2, kDia2, "3", "5,00", "10,00", "2,00", 2, "10,00");
        // another company's day, which this user may not see
        Documento(TMD::wvMDFacturaVenta, 5, kDia2, "1", "999,00", "21,00", "0", 1, nullptr);
    }

    // A sum over the documents of company 2, for comparing with the totals.
    double Suma(const char *tabla, const char *columna)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT SUM(%1) s FROM %2 WHERE ref_empresa = 2").arg(QLatin1String(columna), QLatin1String(tabla)));
        return q.FieldByName(QStringLiteral("s")).AsFloat();
    }

    TQorParametros Parametros;
};
