#pragma once
// Fixture of the document dialogs and pages: the document tables on both
// databases, a context that may open every screen, the screens registered
// with the launchers, a page control for the frames, every message dialog
// answered by the test (its text kept), and a receipts service for tests.

#include "PantallasDocumentos.h"
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorServicioRecibos.h"
#include "QorTiraNotificacion.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTabWidget>

// Takes a receipt when its amount is not above the pending amount; removes
// the current one.
class RecibosDePrueba : public IQorServicioRecibos {
public:
    bool InsertaModificaRecibo(TQorGMaestroDetalle &doc, const TQorDatosRecibo &r) override
    {
        const double importe = TextoANumero(r.Importe);
        if (importe == 0) {
            doc.Mensajes << QStringLiteral("Debe indicar un importe");
            return false;
        }
        if (importe > doc.FImporte_Pendiente_Cobrar_Dec.FValor + 0.001) {
            doc.Mensajes << QStringLiteral("El importe del recibo no puede ser mayor que el importe pendiente de cobro");
            return false;
        }
        TQorMemTable &t = *doc.Recibos;
        t.Append();
        t.FieldByName(QStringLiteral("fecha")).SetAsDate(r.Fecha);
        t.FieldByName(QStringLiteral("importe")).SetAsString(FormatearTextoNumero(r.Importe, 2));
        t.FieldByName(QStringLiteral("importe_dec")).SetAsFloat(importe);
        t.FieldByName(QStringLiteral("concepto")).SetAsString(r.Concepto);
        t.FieldByName(QStringLiteral("numero_documento")).SetAsString(r.Numero_Documento);
        t.FieldByName(QStringLiteral("cobrado")).SetAsInteger(r.Cobrado);
        t.FieldByName(QStringLiteral("ref_tipo_pago")).SetAsInteger(r.Ref_Tipo_Pago);
        t.FieldByName(QStringLiteral("ref_usuario")).SetAsInteger(r.Ref_Usuario);
        t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
        t.Post();
        doc.CalcularImporteCobrado(false);
        return true;
    }
    bool EliminarRecibo(TQorGMaestroDetalle &doc, int) override
    {
        TQorMemTable &t = *doc.Recibos;
        if (t.IsEmpty())
            return false;
        if (t.FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("I")) {
            t.Delete();
        } else {
            t.Edit();
            t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("E"));
            t.Post();
        }
        doc.CalcularImporteCobrado(false);
        return true;
    }
};

inline const QStringList kTablasDocumentos{
    "albaranes", "albaranes_lineas", "albaranes_recibos", "albaranes_provisiones", "albaranes_mesas",
    "presupuestos", "presupuestos_lineas", "facturas_periodicas", "facturas_periodicas_lineas", "facturas",
    "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas", "facturas_gastos",
    "facturas_gastos_lineas", "facturas_gastos_recibos", "facturas_gastos_provisiones", "facturas_gastos_mesas",
    "empresas", "usuarios_empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos", "clientes",
    "proveedores", "almacenes", "locales_mesas", "usuarios", "tipo_pagos", "usuarios_permisos"};

class PruebaPantallasDocumentos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(kTablasDocumentos);
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("21,00"));
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2040, 12, 31));
        q.Campos.AddInteger(QStringLiteral("predeterminado"), 1);
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (2, 'Tienda', 2, 2)");
        Ejecutar("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')");
        Ejecutar("INSERT INTO clientes (id, nombre) VALUES (10, 'Ana Pérez')");
        Ejecutar("INSERT INTO proveedores (id, nombre) VALUES (20, 'Suministros Sur')");
        Ejecutar("INSERT INTO tipo_pagos (id, descripcion) VALUES (1, 'Contado'), (2, 'Transferencia')");
        Parametros.Conexion = Conexion();
        Parametros.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.SuperUsuario = true;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.pcBase = &Pestanyas;
        RegistrarPantallasDocumentos();
        Mensajes.clear();
        Respuesta = QMessageBox::Yes;
        AsignarRespondedorDialogos([this](QDialog &d) {
            const QString texto = TextoDe(d);
            Mensajes << texto;
            d.done(texto.contains(QLatin1Char('?')) ? Respuesta : int(QMessageBox::Ok));
        });
    }
    void TearDown() override
    {
        AsignarRespondedorDialogos({});
        AsignarFabricaServicioRecibos(nullptr);
        PruebaBaseDatos::TearDown();
    }

    void Ejecutar(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }
    int Contar(const QString &sql)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) n FROM ") + sql);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    static void UsarRecibosDePrueba()
    {
        AsignarFabricaServicioRecibos([] { return std::make_unique<RecibosDePrueba>(); });
    }

    static QString TextoDe(QDialog &dialogo)
    {
        if (auto *caja = qobject_cast<QMessageBox *>(&dialogo))
            return caja->text();
        if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&dialogo))
            return propio->TextoHTML();
        return dialogo.windowTitle();
    }
    static QString Notificacion(QWidget *pantalla)
    {
        auto *tira = pantalla->findChild<TQorTiraNotificacion *>(QStringLiteral("lbErrores"));
        return tira ? tira->text() : QString();
    }
    template <class T> T *FrameVisible()
    {
        for (T *f : Pestanyas.findChildren<T *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }

    TQorParametros Parametros;
    QTabWidget Pestanyas;
    QStringList Mensajes;
    int Respuesta = QMessageBox::Yes;
};
