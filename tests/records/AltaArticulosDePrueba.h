#pragma once
// Fixture of the bulk article creation: the tables of expense invoices,
// articles and their catalogues, a supplier of articles, two warehouses, a
// category, a size and the tax rates; expense invoices made and saved
// through the document engine, and the stock read back.

#include "PruebaBaseDatos.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>

class PruebaAltaArticulos : public PruebaBaseDatos {
protected:
    static inline const QDate kFecha{2024, 6, 3};

    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList tablas{"empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos", "clientes",
                           "proveedores", "almacenes", "locales_mesas", "usuarios", "usuarios_permisos", "articulos",
                           "articulos_stock", "articulos_imagenes", "articulos_proveedores", "articulos_tarifas",
                           "articulos_categorias", "articulos_composicion", "articulos_estados", "categorias", "tarifas",
                           "tallas", "colores", "tipo_pagos", "periodicidades", "cajas_diarias", "usuarios_empresas"};
        // The expense invoices, and the sales invoices the day's cash row reads as well.
        for (const char *documento : {"facturas_gastos", "facturas"})
            for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
                tablas << QString::fromLatin1(documento) + QString::fromLatin1(sufijo);
        CrearEsquema(tablas);
        TQorQuery q(Conexion());
        // General 21 and reduced 10 valid now; an inactive 16 and an old 18 that must not be taken.
        const struct {
            int clase;
            const char *cantidad;
            int predeterminado, inactivo;
            QDate desde, hasta;
        } tipos[] = {{3, "21,00", 1, 0, QDate(2000, 1, 1), QDate(2040, 12, 31)},
                     {2, "10,00", 0, 0, QDate(2000, 1, 1), QDate(2040, 12, 31)},
                     {1, "16,00", 0, 1, QDate(2000, 1, 1), QDate(2040, 12, 31)},
                     {1, "18,00", 0, 0, QDate(2000, 1, 1), QDate(2010, 12, 31)}};
        for (const auto &t : tipos) {
            q.Campos.Vaciar();
            q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), t.clase);
            q.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(t.cantidad));
            q.Campos.AddDate(QStringLiteral("desdefecha"), t.desde);
            q.Campos.AddDate(QStringLiteral("hastafecha"), t.hasta);
            q.Campos.AddInteger(QStringLiteral("predeterminado"), t.predeterminado);
            q.Campos.AddInteger(QStringLiteral("inactivo"), t.inactivo);
            q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        }
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central'), (2, 'Tienda')");
        Ejecutar("INSERT INTO tallas (id, descripcion) VALUES (4, 'XL')");
        Ejecutar("INSERT INTO colores (id, descripcion) VALUES (6, 'Rojo')");
        Ejecutar("INSERT INTO categorias (id, descripcion) VALUES (7, 'Harinas'), (8, 'D''Angelo')");
        Ejecutar("INSERT INTO articulos_estados (id, descripcion) VALUES (9, 'NUEVO')");
        Ejecutar("INSERT INTO proveedores (id, nombre, tipo_proveedor) VALUES (20, 'Harinas del Ebro', 1), "
                 "(21, 'Gestoría', 0)");
        Ejecutar("INSERT INTO articulos (id, codigo, descripcion) VALUES (1, 'EXISTE', 'Ya existe')");
        Parametros.Conexion = Conexion();
        Parametros.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
    }

    void Ejecutar(const char *sql) { EjecutarSentencia(QString::fromUtf8(sql)); }
    void Interruptor(const char *nombre) { EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro) VALUES (:p)"), {{QStringLiteral("p"), QString::fromLatin1(nombre)}}); }

    // A line without article loses its warehouse in the engine: the user
    // chooses one for the new article in the bulk dialog.
    struct LineaGasto {
        const char *descripcion, *cantidad, *precio;
        int articulo, almacen;
        int talla = -1;
        const char *codigo = "";   // the supplier's code typed on the line
    };

    // An expense invoice of the supplier with these lines, saved through the engine.
    std::unique_ptr<TQorGMaestroDetalle> FacturaGasto(const QVector<LineaGasto> &lineas, int proveedor = 20)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaCompra);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFecha);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Proveedor, proveedor);
        TQorMemTable &t = *doc->Datos().Lineas;
        for (const LineaGasto &l : lineas) {
            t.Append();
            t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromUtf8(l.codigo));
            t.FieldByName(QStringLiteral("descripcion")).SetAsString(QString::fromUtf8(l.descripcion));
            t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(l.cantidad));
            t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(l.precio));
            t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
            t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(l.articulo);
            t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(l.almacen);
            t.FieldByName(QStringLiteral("ref_talla")).SetAsInteger(l.talla);
            t.Post();
        }
        EXPECT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
        return doc;
    }

    // The stock of an article over all its rows.
    double StockTotal(int articulo)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT sum(stock_dec) AS s FROM articulos_stock WHERE ref_articulo = :a"),
                           {{QStringLiteral("a"), articulo}}))
            return 0;
        return q.FieldByName(QStringLiteral("s")).AsFloat();
    }

    // The lines of the stored invoice: description=ref_articulo, by line number.
    QStringList LineasGuardadas(int idFactura)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT descripcion, ref_articulo FROM facturas_gastos_lineas WHERE ref_cabecera = :c "
                                     "ORDER BY id"),
                      {{QStringLiteral("c"), idFactura}});
        QStringList filas;
        for (q.First(); !q.Eof(); q.Next())
            filas << q.Campo(0).AsString() + QLatin1Char('=') + q.Campo(1).AsString();
        return filas;
    }

    // One column of the article with that description.
    QString Articulo(const QString &descripcion, const QString &columna)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT ") + columna + QStringLiteral(" AS v FROM articulos WHERE descripcion = :d"),
                           {{QStringLiteral("d"), descripcion}}))
            return QStringLiteral("<sin fila>");
        return q.FieldByName(QStringLiteral("v")).AsString();
    }

    TQorParametros Parametros;
};
