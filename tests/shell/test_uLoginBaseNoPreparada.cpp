// The program started on a profile whose database has no tables yet, or
// lacks the function the program needs (a copy restored without it): one
// plain message, and no SQL error, neither at start nor when the user tries
// to log in. A server's names the command that prepares it; an embedded
// file without tables, which the program never leaves, gets the way back to
// a copy, never a new folder (an empty company).
#include "InicioDePrueba.h"
#include "PruebaBaseDatos.h"
#include "QorCarpetaInicial.h"
#include "QorConfigConexiones.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"
#include "uDMNuvo.h"
#include "uLogin.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocumentFragment>

#include <cstring>

namespace {

class BaseNoPreparada : public PruebaInicioEnCarpeta {
protected:
    void SetUp() override
    {
        PruebaInicioEnCarpeta::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EscribirPerfilDePrueba(Carpeta() + QLatin1Char('/'), QStringLiteral("2"), Parametros(), EsMySQL());
    }

    // A message is clear when it says what is wrong, names the command (on
    // a server, the one that prepares it; on SQLite, the one that finds the
    // copies) and carries no SQL.
    void EsperarMensajeClaro(const QString &html)
    {
        const QString mensaje = QTextDocumentFragment::fromHtml(html).toPlainText();
        if (EsMySQL()) {
            EXPECT_TRUE(mensaje.contains(QStringLiteral("no está preparada"))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QStringLiteral("corvena-preparar-servidor"))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QStringLiteral("--id 2"))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QStringLiteral("--base ") + ValorParametro(Parametros(), QStringLiteral("Database"))));
            EXPECT_FALSE(mensaje.contains(ValorParametro(Parametros(), QStringLiteral("Password"))));
        } else {
            EXPECT_TRUE(mensaje.contains(QStringLiteral("\"prueba.db\" del perfil 2 está vacía"))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QStringLiteral("find / -path"))) << mensaje.toStdString();
            EXPECT_FALSE(mensaje.contains(QStringLiteral("corvena-preparar"))) << mensaje.toStdString();
        }
        // (The steps back to a copy check it with sqlite3's own SELECT.)
        for (const char *sql : {"Error al ejecutar", "SELECT", "INSERT", "doesn't exist", "no such table"})
            if (EsMySQL() || std::strcmp(sql, "SELECT") != 0)
                EXPECT_FALSE(mensaje.contains(QLatin1String(sql), Qt::CaseInsensitive)) << mensaje.toStdString();
    }

    // The start on profile 2 shows one clear message and the login is refused
    // with it again: no main window, no SQL error.
    void EsperarInicioRechazado()
    {
        TDMNuvo datos;
        datos.Parametros->ParamProg1 = QStringLiteral("2");
        TFLogin login(&datos);
        bool ventana = false;
        login.MostrarVentanaPrincipal = [&](TFBase &) { ventana = true; };
        EXPECT_NO_THROW(login.FormActivate());
        ASSERT_EQ(mensajes_.size(), 1);
        EsperarMensajeClaro(mensajes_.at(0));
        // Neither the start-up check (it writes a lock row) nor the profile dialog.
        EXPECT_FALSE(login.tmInicio.isActive());
        EXPECT_FALSE(login.tmGestorConexiones.isActive());

        login.edUsuario->setText(QStringLiteral("admin"));
        login.edPassword->setText(QStringLiteral("clave"));
        EXPECT_NO_THROW(login.ValidarAcceso());
        ASSERT_EQ(mensajes_.size(), 2);
        EsperarMensajeClaro(mensajes_.at(1));
        EXPECT_TRUE(login.lbErrorLogin->isHidden());
        EXPECT_FALSE(ventana);
    }

    // What the command the message names does: on a server the preparation
    // itself, on SQLite the tables and first rows a new folder gets.
    void PrepararComoLaOrden()
    {
        if (EsMySQL()) {
            PrepararPerfilServidor(ValorParametro(Parametros(), QStringLiteral("Port")).toInt());
            return;
        }
        CrearEsquema();
        TQorTransaccion transaccion(Conexion());
        CrearRegistrosIniciales(*Conexion(), Carpeta() + QLatin1Char('/'), QStringLiteral("clave"));
        ASSERT_TRUE(transaccion.Confirmar());
    }

    // The start refused, the database made ready with the login window
    // open: the next try lets the user in, as a start on it would have.
    void EsperarEntradaTrasPrepararla()
    {
        TDMNuvo datos;
        datos.Parametros->ParamProg1 = QStringLiteral("2");
        TFLogin login(&datos);
        bool ventana = false;
        login.MostrarVentanaPrincipal = [&](TFBase &) { ventana = true; };
        login.FormActivate();
        login.edUsuario->setText(QStringLiteral("admin"));
        login.edPassword->setText(QStringLiteral("clave"));
        login.ValidarAcceso();
        ASSERT_EQ(mensajes_.size(), 2);
        EXPECT_FALSE(ventana);

        PrepararComoLaOrden();
        if (HasFatalFailure())
            return;
        login.ValidarAcceso();
        EXPECT_EQ(mensajes_.size(), 2) << mensajes_.join('\n').toStdString();
        EXPECT_TRUE(ventana);
        // What the start could not read, read now, and its start-up check made.
        EXPECT_GT(datos.Parametros->idTipoImpuesto, 0);
        EXPECT_FALSE(datos.Parametros->Rutas.BackUps.isEmpty());
        EXPECT_TRUE(login.UltimaComprobacionConBloqueo());
    }
};

TEST_P(BaseNoPreparada, MensajeClaroAlIniciarYAlEntrarSinErroresSQL)
{
    EsperarInicioRechazado();
}

TEST_P(BaseNoPreparada, PreparadaConLaVentanaAbiertaSeEntraSinReiniciar)
{
    EsperarEntradaTrasPrepararla();
}

// Where a restart is truly needed (an embedded file is put back from a copy
// with the program closed on every station), the message says so; where it
// is not, it says that too.
TEST_P(BaseNoPreparada, ElMensajeDiceSiHaceFaltaReiniciar)
{
    TDMNuvo datos;
    datos.Parametros->ParamProg1 = QStringLiteral("2");
    TFLogin login(&datos);
    login.FormActivate();
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.at(0).contains(EsMySQL() ? QStringLiteral("no hace falta cerrar el programa")
                                                   : QStringLiteral("cierre el programa en todos los puestos")))
        << mensajes_.at(0).toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(BaseNoPreparada);

// A database with every table whose function comofloat() is missing (only a
// server keeps it in the database): the login waits for the command that
// adds it rather than let the first invoice stop with an SQL error.
class BaseSinFuncion : public BaseNoPreparada {};

TEST_P(BaseSinFuncion, ElInicioNombraLaFuncionYNoDejaEntrar)
{
    CrearEsquema();
    EjecutarSentencia(QStringLiteral("DROP FUNCTION comofloat"));
    EsperarInicioRechazado();
    for (const QString &mensaje : mensajes_)
        EXPECT_TRUE(mensaje.contains(QStringLiteral("le falta la función comofloat."))) << mensaje.toStdString();
}

// The function dropped, the login refused, the command run: the next try
// gets in.
TEST_P(BaseSinFuncion, LaFuncionAnyadidaConLaVentanaAbiertaDejaEntrar)
{
    CrearEsquema();
    EjecutarSentencia(QStringLiteral("DROP FUNCTION comofloat"));
    EsperarEntradaTrasPrepararla();
}

INSTANTIATE_TEST_SUITE_P(MariaDB, BaseSinFuncion, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
