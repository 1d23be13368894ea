/*
 * Builds the tables a user names, points a context at the test folder and writes that folder's
 * config.ini with kClave as the password key. The insert helpers write rows through TQorQuery
 * field lists, and Contar and Valores read them back. Entrar acts as a fresh session on the same
 * folder, so it ciphers with the key SetUp wrote.
 */
#pragma once
// Fixture of the user tests: the user tables, the companies and tills they
// name, the change log and a context on them whose config.ini sets a
// password key of its own (the login and the save must both use it).

#include "PruebaBaseDatos.h"
#include "QorCifrado.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QFile>
#include <QString>

class PruebaUsuarios : public PruebaBaseDatos {
protected:
    // The key written into config.ini; Entrar never reads this constant, only the key its session
    // loads.
    static constexpr quint16 kClave = 4321;

    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("usuarios"), QStringLiteral("usuarios_empresas"),
                      QStringLiteral("usuarios_permisos"), QStringLiteral("empresas"), QStringLiteral("tpv_cajas"),
                      QStringLiteral("logs"), QStringLiteral("parametros"), QStringLiteral("clientes"),
                      QStringLiteral("tipo_pagos"), QStringLiteral("tarifas")});
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 1;
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QLatin1Char('/');
        // Opened write-only, so any earlier config.ini is truncated; if it cannot be opened,
        // ASSERT_TRUE ends SetUp.
        QFile ini(Parametros.RutaConfigIni());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The first arg fills %1 and %2 with the section and key names, the second fills %3 with
        // 4321, giving "[section]\nkey=4321\n".
        ini.write(QStringLiteral("[%1]\n%2=%3\n").arg(kSeccionConfigIni, kClaveCifradoPasswordsIni).arg(kClave).toUtf8());
    }

    int InsertarEmpresa(const QString &nombre, int inactivo = 0)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddInteger(QStringLiteral("inactivo"), inactivo);
        return q.EjecutaInsert(QStringLiteral("empresas"));
    }

    int InsertarUsuario(const QString &nombre, int inactivo = 0)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("usuario"), nombre);
        q.Campos.AddInteger(QStringLiteral("inactivo"), inactivo);
        return q.EjecutaInsert(QStringLiteral("usuarios"));
    }

    int Insertar(const QString &tabla, const QVariantMap &valores)
    {
        TQorQuery q(Conexion());
        for (auto i = valores.begin(); i != valores.end(); ++i) {
            // Only int variants become integer fields; any other type, bool or double included, is
            // stored as its toString text.
            if (i.value().typeId() == QMetaType::Int)
                q.Campos.AddInteger(i.key(), i.value().toInt());
            else
                q.Campos.AddString(i.key(), i.value().toString());
        }
        return q.EjecutaInsert(tabla);
    }

    int Contar(const QString &desde)
    {
        TQorQuery q(Conexion());
        // desde is appended as it comes, so it may carry a WHERE clause; a failed open is not
        // checked.
        q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM ") + desde);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // One column of the rows that a query gives, as texts, in order.
    QStringList Valores(const QString &sql, const QString &columna)
    {
        TQorQuery q(Conexion());
        QStringList valores;
        // A query that fails to open gives an empty list.
        if (q.EjecutaOpen(sql))
            for (; !q.Eof(); q.Next())
                valores << q.FieldByName(columna).AsString();
        return valores;
    }

    // What the login form does with a typed name and password.
    bool Entrar(const QString &usuario, const QString &password)
    {
        TQorParametros sesion;
        sesion.Conexion = Conexion();
        sesion.Rutas.Local = Parametros.Rutas.Local;
        // An empty password is passed on uncipher, as blank text.
        const QString cifrado = password.isEmpty() ? password : CifrarTexto(password, sesion.ClaveCifradoPasswords());
        if (!sesion.CargarDatosUsuario(usuario, cifrado, false))
            return false;
        EmpresaAlEntrar = sesion.idEmpresa;
        return true;
    }

    TQorParametros Parametros;
    // Stays -1 until an Entrar succeeds.
    int EmpresaAlEntrar = -1;
};
