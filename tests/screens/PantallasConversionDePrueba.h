/*
 * Builds the database fixture shared by the conversion, receipt and automatic-invoicing screens.
 * SetUp creates the tables named by TablasConversion and inserts a default tax rate. It also
 * inserts a user, a company, a series, a customer, a supplier and two payment types with fixed
 * ids, and TQorParametros refers to those same ids. It registers the document screens, sends
 * launched frames into the fixture's tab widget and answers message dialogs until TearDown stops
 * it.
 */
#pragma once
// Fixture of the conversion, receipt and automatic-invoicing screens: the
// document tables on both
// databases, a context that may open every screen, the screens registered
// with the launchers, a page control for the frames, every message dialog
// answered by the test (its text kept).

#include "PantallasDePrueba.h"
#include "PantallasDocumentos.h"
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QTabWidget>

// Twenty base tables plus five per document table. For example, "facturas" yields facturas,
// facturas_lineas, facturas_recibos, facturas_provisiones and facturas_mesas. Nine document tables
// times five suffixes gives 65 names in all.
inline QStringList TablasConversion()
{
    QStringList tablas{"empresas", "usuarios_empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos",
                       "clientes", "proveedores", "almacenes", "locales_mesas", "usuarios", "usuarios_permisos",
                       "articulos", "articulos_stock", "tallas", "colores", "tipo_pagos", "periodicidades",
                       "cajas_diarias"};
    for (const char *t : {"presupuestos", "albaranes", "facturas", "partes", "facturas_periodicas", "albaranes_gastos",
                          "facturas_gastos", "gastos_periodicos", "movimientos_almacenes"})
        for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
            tablas << QString::fromLatin1(t) + QString::fromLatin1(sufijo);
    return tablas;
}

class PruebaPantallasConversion : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // If the base skipped the test or failed fatally, no schema or rows are created.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(TablasConversion());
        // A single default tax row: cantidad is text with a decimal comma, valid from 2000-01-01
        // through 2040-12-31.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("21,00"));
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2040, 12, 31));
        q.Campos.AddInteger(QStringLiteral("predeterminado"), 1);
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        // Fixed ids: user 3 linked to company 2, series 1 with prefix F, customer 10 and supplier
        // 20.
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (2, 'Tienda', 2, 2)");
        Ejecutar("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')");
        Ejecutar("INSERT INTO clientes (id, nombre) VALUES (10, 'Ana Pérez')");
        Ejecutar("INSERT INTO proveedores (id, nombre) VALUES (20, 'Suministros Sur')");
        Ejecutar("INSERT INTO tipo_pagos (id, descripcion) VALUES (1, 'Contado'), (2, 'Transferencia')");
        Parametros.Conexion = Conexion();
        // The driver name follows the connection under test: MySQL or SQLite.
        Parametros.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        // 3 and 2 match the user and company rows inserted above.
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.SuperUsuario = true;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.pcBase = &Pestanyas;
        RegistrarPantallasDocumentos();
        // The predicate treats any dialog text containing '?' as a question.
        ResponderDialogos([](const QString &texto) { return texto.contains(QLatin1Char('?')); });
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaBaseDatos::TearDown();
    }

    // Takes the SQL as a UTF-8 literal, so text such as 'Ana Pérez' reaches the database intact.
    void Ejecutar(const char *sql, const QVariantMap &valores = {}) { EjecutarSentencia(QString::fromUtf8(sql), valores); }
    int Contar(const QString &desde) { return ContarFilas(desde); }
    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    TQorParametros Parametros;
    QTabWidget Pestanyas;
};
