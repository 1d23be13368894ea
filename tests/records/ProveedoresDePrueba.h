#pragma once
// Fixture of the supplier tests: the supplier table with the tables its
// screens read (switches, payment forms, permissions, the change log) and
// the tables that may name a supplier (expense documents, articles), and a
// context on them.

#include "PruebaBaseDatos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QString>

class PruebaProveedores : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("proveedores"), QStringLiteral("logs"), QStringLiteral("parametros"),
                      QStringLiteral("tipo_pagos"), QStringLiteral("usuarios_permisos"),
                      QStringLiteral("albaranes_gastos"), QStringLiteral("facturas_gastos"),
                      QStringLiteral("gastos_periodicos"), QStringLiteral("articulos"),
                      QStringLiteral("articulos_proveedores")});
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QLatin1Char('/');
    }

    // A supplier row written directly, as another program may have left it.
    int InsertarProveedor(const QString &nombre, const QString &nif = QString(), const QString &poblacion = QString(),
                          int tipo = -1)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddString(QStringLiteral("nif"), nif);
        q.Campos.AddString(QStringLiteral("poblacion"), poblacion);
        q.Campos.AddInteger(QStringLiteral("tipo_proveedor"), tipo);
        return q.EjecutaInsert(QStringLiteral("proveedores"));
    }

    int InsertarFila(const QString &tabla, const QString &columna, const QVariant &valor)
    {
        TQorQuery q(Conexion());
        if (valor.typeId() == QMetaType::Int)
            q.Campos.AddInteger(columna, valor.toInt());
        else
            q.Campos.AddString(columna, valor.toString());
        return q.EjecutaInsert(tabla);
    }

    void ActivarInterruptor(const QString &nombre)
    {
        InsertarFila(QStringLiteral("parametros"), QStringLiteral("parametro"), nombre);
    }

    // The value of one column of one supplier, as text.
    QString Columna(int id, const QString &columna)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT ") + columna + QStringLiteral(" AS v FROM proveedores WHERE id = :id"),
                           {{QStringLiteral("id"), id}}))
            return QStringLiteral("<sin fila>");
        return q.FieldByName(QStringLiteral("v")).AsString();
    }

    int Contar(const QString &desde) { return ContarFilas(desde); }

    TQorParametros Parametros;
};
