// The scheduled copies of a station that has started, with the program's
// own backup service: none while the login form waits (the start may have
// refused the database: a copy of it would not restore, and would count as
// the period's good one), and the due one once a user is in.
#include "InicioDePrueba.h"
#include "QorBackUps.h"
#include "QorParametros.h"
#include "uDMNuvo.h"
#include "uLogin.h"

#include <QDirIterator>
#include <QLineEdit>

namespace {

class CopiasProgramadasAlIniciar : public PruebaInicioEnCarpeta {
protected:
    void SetUp() override
    {
        PruebaInicioEnCarpeta::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        ASSERT_NO_FATAL_FAILURE(InsertarUsuarioAna());
        // A copy every 24 hours and none made yet: one is due now.
        EjecutarSentencia(QStringLiteral("INSERT INTO backups_programados (activo, realizar_cada) VALUES (1, 24)"));
        EscribirPerfilDePrueba(Carpeta() + QLatin1Char('/'), QStringLiteral("2"), Parametros(), EsMySQL());
        // The service as the program makes it.
        TDMNuvo::FabricaGestorBackUps = [](TQorParametros *p) -> IQorServicioCopias * {
            auto copias = TQorBackUps::CrearDelPrograma(p);
            copias->ProgramarCopiasAutomaticas(60 * 1000);
            return copias.release();
        };
    }
    void TearDown() override
    {
        TDMNuvo::FabricaGestorBackUps = {};
        PruebaInicioEnCarpeta::TearDown();
    }

    // What the service's timer does each minute.
    static void PasaUnMinuto()
    {
        ASSERT_NE(TQorBackUps::DelPrograma(), nullptr);
        ASSERT_TRUE(TQorBackUps::DelPrograma()->Temporizador().isActive());
        TQorBackUps::DelPrograma()->ComprobacionDelTemporizador();
    }

    // The copies' files and the history's rows (user and outcome).
    QStringList Copias() const
    {
        QStringList archivos;
        for (QDirIterator it(Carpeta() + QStringLiteral("/backups"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            archivos << it.next();
        return archivos;
    }
    QStringList Historico() { return FilasDeConsulta(QStringLiteral("SELECT usuario, procesada FROM backups_historico")); }
};

TEST_P(CopiasProgramadasAlIniciar, NiDeUnaBaseRechazadaNiAntesDeEntrar)
{
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios"));
    TDMNuvo datos;
    datos.Parametros->ParamProg1 = QStringLiteral("2");
    TFLogin login(&datos);
    bool ventana = false;
    login.MostrarVentanaPrincipal = [&](TFBase &) {
        ventana = true;
        PasaUnMinuto();
    };
    login.FormActivate();
    ASSERT_EQ(mensajes_.size(), 1) << mensajes_.join('\n').toStdString();
    EXPECT_TRUE(mensajes_.at(0).contains(EsMySQL() ? QStringLiteral("no está preparada") : QStringLiteral("está incompleta")))
        << mensajes_.at(0).toStdString();

    // Left at the login form: no copy of the database the start refused,
    // minute after minute, and nothing told.
    for (int minuto = 0; minuto < 3; ++minuto)
        PasaUnMinuto();
    login.edUsuario->setText(QStringLiteral("ana"));
    login.edPassword->setText(QStringLiteral("clave"));
    login.ValidarAcceso();
    PasaUnMinuto();
    EXPECT_FALSE(ventana);
    EXPECT_EQ(mensajes_.size(), 2) << mensajes_.join('\n').toStdString();
    EXPECT_EQ(Historico(), QStringList());
    EXPECT_EQ(Copias(), QStringList());

    // The table back (as a restored copy brings it): still no copy while
    // nobody has logged in; the due one once the user is in.
    CrearEsquema();
    ASSERT_NO_FATAL_FAILURE(InsertarUsuarioAna());
    PasaUnMinuto();
    EXPECT_EQ(Historico(), QStringList());
    login.ValidarAcceso();
    EXPECT_TRUE(ventana);
    EXPECT_EQ(Historico(), QStringList{QStringLiteral("ana|1")});
    EXPECT_EQ(Copias().size(), 1) << Copias().join('\n').toStdString();
    EXPECT_EQ(mensajes_.size(), 2) << mensajes_.join('\n').toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(CopiasProgramadasAlIniciar);

} // namespace
