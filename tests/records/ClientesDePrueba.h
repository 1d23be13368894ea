#pragma once
// Fixture of the customer tests: the customer table with the tables its
// screens read (switches, payment forms, tariffs, permissions, the change
// log and the documents that name a customer) and a context on them.

#include "PruebaBaseDatos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QString>

class PruebaClientes : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("clientes"), QStringLiteral("logs"), QStringLiteral("parametros"),
                      QStringLiteral("tipo_pagos"), QStringLiteral("tarifas"), QStringLiteral("usuarios_permisos"),
                      QStringLiteral("presupuestos"), QStringLiteral("albaranes"), QStringLiteral("facturas"),
                      QStringLiteral("partes"), QStringLiteral("facturas_periodicas")});
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QLatin1Char('/');
    }

    // A customer row written directly, as another program or an older version may have left it.
    int InsertarCliente(const QString &nombre, const QString &nif = QString(), int validado = -1,
                        const QString &poblacion = QString(), const QString &email = QString())
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddString(QStringLiteral("nif"), nif);
        q.Campos.AddInteger(QStringLiteral("validado"), validado);
        q.Campos.AddString(QStringLiteral("poblacion"), poblacion);
        q.Campos.AddString(QStringLiteral("email"), email);
        return q.EjecutaInsert(QStringLiteral("clientes"));
    }

    int InsertarFila(const QString &tabla, const QString &columna, const QString &valor)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(columna, valor);
        return q.EjecutaInsert(tabla);
    }

    void ActivarInterruptor(const QString &nombre) { InsertarFila(QStringLiteral("parametros"), QStringLiteral("parametro"), nombre); }

    // The value of one column of one customer (or of one row of `tabla`), as text.
    QString Columna(int id, const QString &columna, const QString &tabla = QStringLiteral("clientes"))
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT %1 AS v FROM %2 WHERE id = :id").arg(columna, tabla),
                           {{QStringLiteral("id"), id}}))
            return QStringLiteral("<sin fila>");
        return q.FieldByName(QStringLiteral("v")).AsString();
    }

    int Contar(const QString &desde) { return ContarFilas(desde); }

    TQorParametros Parametros;
};
