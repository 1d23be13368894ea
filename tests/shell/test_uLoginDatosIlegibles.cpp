// The program started where its data cannot be read: a database file
// damaged (cut short, a page overwritten, not a database at all) gives the
// steps back to a copy, never the database's words; a local folder whose
// disk is full is told as that, naming the folder, with the profiles still
// shown, and once there is room again a login try gets in.
#include "ConfConexBD.h"
#include "DiscoPequenoDePrueba.h"
#include "InicioDePrueba.h"
#include "PruebaBaseDatos.h"
#include "QorConfigConexiones.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uDMNuvo.h"
#include "uLogin.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextDocumentFragment>

#include <functional>

namespace {

// A dialog's text as the user reads it (the message dialogs keep HTML).
QString Plano(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')).trimmed();
}

QStringList Planos(const QStringList &mensajes)
{
    QStringList planos;
    for (const QString &m : mensajes)
        planos << Plano(m);
    return planos;
}

// A station's start on profile 1: the login window after its first
// activation, the main window only noted.
struct Arranque {
    TDMNuvo datos;
    std::unique_ptr<TFLogin> login;
    bool ventana = false;
    Arranque()
    {
        datos.Parametros->ParamProg1 = QStringLiteral("1");
        login = std::make_unique<TFLogin>(&datos);
        login->MostrarVentanaPrincipal = [this](TFBase &) { ventana = true; };
        login->FormActivate();
        login->edUsuario->setText(QStringLiteral("ana"));
        login->edPassword->setText(QStringLiteral("clave"));
    }
};

class InicioConDatosIlegibles : public PruebaInicioEnCarpeta {
protected:
    void SetUp() override
    {
        PruebaInicioEnCarpeta::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        ASSERT_NO_FATAL_FAILURE(InsertarUsuarioAna());
    }
    QString ArchivoDatos() const { return Carpeta() + QStringLiteral("/prueba.db"); }
};

class InicioArchivoDanado : public InicioConDatosIlegibles {};

TEST_P(InicioArchivoDanado, DaLosPasosParaVolverAUnaCopiaYNoLasPalabrasDeLaBase)
{
    EscribirPerfilDePrueba(Carpeta() + QLatin1Char('/'), QStringLiteral("1"), Parametros(), false);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT rootpage AS pagina FROM sqlite_master WHERE name = 'impuestos'")));
    const qint64 pagina = q.FieldByName(QStringLiteral("pagina")).AsInteger();
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("PRAGMA page_size")));
    const qint64 tamano = q.FieldByName(QStringLiteral("page_size")).AsInteger();
    q.Close();
    Conexion()->Close();
    QFile archivo(ArchivoDatos());
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray sano = archivo.readAll();
    archivo.close();
    ASSERT_GT(sano.size(), pagina * tamano);

    const struct {
        const char *caso;
        std::function<QByteArray(QByteArray)> danar;
    } casos[] = {
        {"una copia a medias, cortada antes de una tabla del inicio",
         [&](QByteArray b) { return b.left((pagina - 1) * tamano); }},
        {"una página de una tabla del inicio sobrescrita",
         [&](QByteArray b) { return b.replace((pagina - 1) * tamano, tamano, QByteArray(int(tamano), '\x5a')); }},
        {"un archivo que no es una base de datos", [](QByteArray b) { return b.replace(0, 100, QByteArray(100, '\x5a')); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(c.danar(sano));
        archivo.close();
        mensajes_.clear();
        Arranque arranque;
        ASSERT_EQ(mensajes_.size(), 1) << mensajes_.join('\n').toStdString();
        const QString mensaje = Plano(mensajes_.at(0));
        EXPECT_TRUE(mensaje.contains(QStringLiteral("La base de datos \"prueba.db\" del perfil 1 está dañada")))
            << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(ArchivoDatos())) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("\ncopia="))) << mensaje.toStdString();
        for (const char *crudo : {"malformed", "not a database", "Error al ejecutar", "FROM impuestos"})
            EXPECT_FALSE(mensaje.contains(QString::fromUtf8(crudo), Qt::CaseInsensitive)) << mensaje.toStdString();
        EXPECT_FALSE(arranque.login->tmInicio.isActive());
        EXPECT_FALSE(arranque.login->tmGestorConexiones.isActive());

        // A login try says the same, and lets nobody in.
        arranque.login->ValidarAcceso();
        EXPECT_EQ(Planos(mensajes_), QStringList(2, mensaje));
        EXPECT_FALSE(arranque.ventana);
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, InicioArchivoDanado, ::testing::Values("SQLite"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// The station's local folder (config.db; on SQLite the database file as
// well) on a disk with no room left. SQLite cannot read a file there, not
// even config.db: the profiles are read as the file stands.
class InicioCarpetaLocalLlena : public InicioConDatosIlegibles {};

TEST_P(InicioCarpetaLocalLlena, SeDiceQueElDiscoEstaLlenoYSeMuestranLosPerfiles)
{
    const QString local = Carpeta() + QStringLiteral("/local");
    DiscoPequeno disco(local, QStringLiteral("8m"));
    EXIGIR_DISCO(disco);
    if (!EsMySQL()) {
        Conexion()->Close();
        ASSERT_TRUE(QFile::copy(ArchivoDatos(), local + QStringLiteral("/prueba.db")));
    }
    EscribirPerfilDePrueba(local + QLatin1Char('/'), QStringLiteral("1"), Parametros(), EsMySQL());
    QDir::setCurrent(local);
    disco.Llenar();

    Arranque arranque;
    const QString lleno = TextoCarpetaLocalLlena(local + QLatin1Char('/'));
    EXPECT_EQ(Planos(mensajes_), QStringList{lleno});
    // On SQLite the database cannot be read: as with no connection, the
    // profiles are shown; a server's database works.
    EXPECT_EQ(arranque.login->tmGestorConexiones.isActive(), !EsMySQL());
    EXPECT_EQ(arranque.login->tmInicio.isActive(), EsMySQL());
    arranque.login->tmGestorConexiones.stop();
    arranque.login->tmInicio.stop();

    TFConfConexBD dialogo(arranque.datos.Parametros.get());
    QStringList avisos;
    dialogo.MostrarMensaje = [&](const QString &texto) { avisos << texto; };
    dialogo.FormActivate();
    EXPECT_EQ(avisos, QStringList());
    const auto *rejilla = dialogo.findChild<QTableView *>(QStringLiteral("grdConexiones"));
    ASSERT_NE(rejilla, nullptr);
    ASSERT_EQ(rejilla->model()->rowCount(), 1);
    EXPECT_EQ(rejilla->model()->index(0, 0).data().toString(), QStringLiteral("1"));

    arranque.login->ValidarAcceso();
    if (EsMySQL()) {
        EXPECT_TRUE(arranque.ventana);
        EXPECT_EQ(Planos(mensajes_), QStringList{lleno});
        return;
    }
    EXPECT_EQ(Planos(mensajes_), QStringList(2, lleno));
    EXPECT_FALSE(arranque.ventana);

    // Room again: the next try finishes the start and gets in.
    disco.Vaciar();
    arranque.login->ValidarAcceso();
    EXPECT_EQ(mensajes_.size(), 2) << mensajes_.join('\n').toStdString();
    EXPECT_TRUE(arranque.ventana);
    EXPECT_EQ(arranque.datos.Parametros->Rutas.BackUps, local + QStringLiteral("/backups/"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(InicioCarpetaLocalLlena);

} // namespace
