#pragma once
// The database of the document-amount tests: sales invoices, delivery notes
// and expense invoices (the cash day sums them too) with their parts, the IVA
// rates 21 % (the default), 10 % and 4 %, user ANA, company "Tienda", series
// "Ventas", and a context on it.

#include "PruebaBaseDatos.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorParametros.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

// A station's context on `conexion` as the document tests give one: user
// `usuario` of company 2, IVA, on the driver of the test's database.
inline std::unique_ptr<TQorParametros> ContextoDeDocumentos(TQorConnection *conexion, bool mysql, int usuario = 3)
{
    auto c = std::make_unique<TQorParametros>();
    c->Conexion = conexion;
    c->DatosDB.Driver = mysql ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
    c->idUsuario = usuario;
    c->idEmpresa = 2;
    c->Impuesto = QStringLiteral("IVA");
    return c;
}

class PruebaImportesDocumento : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList tablas{"empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos", "clientes",
                           "almacenes", "usuarios", "tipo_pagos", "cajas_diarias", "articulos", "articulos_stock"};
        for (const char *documento : {"facturas", "albaranes", "facturas_gastos"})
            for (const char *parte : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
                tablas << QLatin1String(documento) + QLatin1String(parte);
        CrearEsquema(tablas);
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(2, "10,00");
        InsertarTipoImpuesto(1, "4,00");
        EjecutarSentencia(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Ventas', 'V')"));
        contexto_.Conexion = Conexion();
        contexto_.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        contexto_.idUsuario = 3;
        contexto_.idEmpresa = 2;
        contexto_.Impuesto = QStringLiteral("IVA");
        contexto_.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
    }

    // Posts a line "Mercancía" with these column texts as the lines grid
    // does: a refused one is cancelled and its refusal returned.
    static QString AnyadirLinea(TQorMemTable &lineas, const QList<QPair<const char *, QString>> &textos)
    {
        lineas.Append();
        lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Mercancía"));
        for (const auto &[columna, texto] : textos)
            lineas.FieldByName(QLatin1String(columna)).SetAsString(texto);
        try {
            lineas.Post();
        } catch (const EQorExcepcion &e) {
            lineas.Cancel();
            return e.Message();
        }
        return {};
    }

    TQorParametros contexto_;
};

// Stations working on the same documents: the companies a user may see, a
// super user's context (the document list shows every company's documents)
// and four articles, A1 to A4, kept in the central warehouse.
class PruebaDocumentosEntrePuestos : public PruebaImportesDocumento {
protected:
    void SetUp() override
    {
        PruebaImportesDocumento::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"usuarios_empresas"});
        contexto_.SuperUsuario = true;
        EjecutarSentencia(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, codigo, descripcion) VALUES"
                                         " (1, 'A1', 'Café'), (2, 'A2', 'Té'), (3, 'A3', 'Agua'), (4, 'A4', 'Zumo')"));
    }
};
