#pragma once
// Start-up test helpers: a connection profile in the station's config.db and
// the messages the start shows.

#include "PruebaBaseDatos.h"
#include "QorCifrado.h"
#include "QorConfigConexiones.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"

#include <QDir>
#include <QMessageBox>
#include <QStringList>

// Every modal dialog is answered "Ok" and its text is added to mensajes.
inline void RecogerTextosDialogos(QStringList &mensajes)
{
    AsignarRespondedorDialogos([&mensajes](QDialog &d) {
        if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&d))
            mensajes << propio->TextoHTML();
        else if (auto *caja = qobject_cast<QMessageBox *>(&d))
            mensajes << caja->text();
        d.done(QMessageBox::Ok);
    });
}

// A start-up test in its own folder, which is the current one while it runs
// (config.db and a SQLite profile's file live there), with the text of every
// dialog it shows kept in mensajes_.
class PruebaInicioEnCarpeta : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        anterior_ = QDir::currentPath();
        QDir::setCurrent(Carpeta());
        RecogerTextosDialogos(mensajes_);
    }
    void TearDown() override
    {
        AsignarRespondedorDialogos({});
        if (!anterior_.isEmpty())
            QDir::setCurrent(anterior_);
        PruebaBaseDatos::TearDown();
    }

    // The user who logs in: "ana", password "clave", stored ciphered as the
    // user page stores it.
    void InsertarUsuarioAna()
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("usuario"), QStringLiteral("ana"));
        q.Campos.AddString(QStringLiteral("password"), CifrarTexto(QStringLiteral("clave"), kClaveCifradoPasswords));
        ASSERT_GT(q.EjecutaInsert(QStringLiteral("usuarios")), 0);
    }

    // The test's server database made ready by the preparation command, as
    // profile 2 reached through `puerto` (the server's own, or a proxy's).
    void PrepararPerfilServidor(int puerto)
    {
        TQorPerfilServidor perfil;
        perfil.Id = QStringLiteral("2");
        perfil.Servidor = ValorParametro(Parametros(), QStringLiteral("Server"));
        perfil.Puerto = puerto;
        perfil.BaseDatos = ValorParametro(Parametros(), QStringLiteral("Database"));
        perfil.Usuario = ValorParametro(Parametros(), QStringLiteral("User_Name"));
        perfil.Password = ValorParametro(Parametros(), QStringLiteral("Password"));
        const TQorPreparacionServidor hecho =
            PrepararBaseDatosServidor(Carpeta(), perfil, {perfil.Id}, [] { return QStringLiteral("clave"); });
        ASSERT_EQ(hecho.Error, QString());
    }

    QString anterior_;
    QStringList mensajes_;
};

// Writes profile `id` into config.db of `carpeta` (ending in '/'), pointing
// at the database of the connection parameters p (SQLite: "prueba").
inline void EscribirPerfilDePrueba(const QString &carpeta, const QString &id, const QStringList &p, bool mysql)
{
    TQorConnection config;
    PrepararConexionConfig(config, carpeta);
    config.Open();
    TQorQuery q(&config);
    q.Campos.AddString(QStringLiteral("id"), id);
    q.Campos.AddString(QStringLiteral("server"), ValorParametro(p, QStringLiteral("Server")));
    q.Campos.AddInteger(QStringLiteral("puerto"), ValorParametro(p, QStringLiteral("Port")).toInt());
    q.Campos.AddString(QStringLiteral("db"), mysql ? ValorParametro(p, QStringLiteral("Database")) : QStringLiteral("prueba"));
    q.Campos.AddString(QStringLiteral("driver"), mysql ? QStringLiteral("MySQL") : QStringLiteral("SQLite"));
    q.Campos.AddString(QStringLiteral("usuario"), ValorParametro(p, QStringLiteral("User_Name")));
    q.Campos.AddString(QStringLiteral("password"),
                       CifrarPasswordConexion(ValorParametro(p, QStringLiteral("Password")), kSemillaPasswordConexion));
    ASSERT_NO_THROW(q.EjecutaInsert(QStringLiteral("conexiones")));
}
