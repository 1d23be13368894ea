// The backup dialog, opened through its launcher on both databases: its
// controls, the folder checks, a backup made at once that shows in the
// history, and the settings it saves.
#include "EsperasDePrueba.h"
#include "PantallasSalida.h"
#include "ProxyCorte.h"
#include "PruebaBaseDatos.h"
#include "QorBackUps.h"
#include "QorConfigConexiones.h"
#include "QorDialecto.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorEscritorio.h"
#include "QorEsquema.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTiraNotificacion.h"
#include "TeclasEncoladas.h"
#include "uFGCopiaSeguridad.h"
#include "uMuestraFrame.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class CopiaSeguridad : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"backups_programados", "backups_historico", "rutas_sistema", "bloqueos", "usuarios_permisos"});
        parametros_.Conexion = Conexion();
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        parametros_.nomUsuario = QStringLiteral("prueba");
        parametros_.ObtenerRutasSistema();
        RegistrarPantallasSalida();
        AsignarRespondedorDialogos([this](QDialog &d) {
            auto *caja = qobject_cast<QMessageBox *>(&d);
            ASSERT_NE(caja, nullptr);
            mensajes_ << caja->text();
            if (caja->standardButtons() & QMessageBox::Yes)
                d.done(respuestas_.isEmpty() || respuestas_.takeFirst() ? QMessageBox::Yes : QMessageBox::No);
            else
                d.done(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    void Abrir(const std::function<void(TFGCopiaSeguridad &)> &guion)
    {
        bool ejecutado = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialogo = qobject_cast<TFGCopiaSeguridad *>(modal)) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialogo));   // keys act once it is on the screen
                guion(*dialogo);
                ejecutado = true;
                if (dialogo->isVisible())
                    dialogo->done(0);
            } else if (modal) {
                modal->close();
            }
        });
        EXPECT_TRUE(MuestraForm(&parametros_, QStringLiteral("FGCopiaSeguridad")));
        EXPECT_TRUE(ejecutado);
    }

    TQorParametros parametros_;
    QStringList mensajes_;
    QList<bool> respuestas_;
};

TEST_P(CopiaSeguridad, CopiaAlMomentoYComprobacionesDeLaRuta)
{
    Abrir([&](TFGCopiaSeguridad &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Copias de Seguridad"));
        for (const char *nombre : {"ruta", "programar_copias_automaticas", "periodicidad_backup", "tbCopiaDeSeguridad",
                                   "dbgRegistros"})
            EXPECT_NE(d.findChild<QWidget *>(QString::fromUtf8(nombre)), nullptr) << nombre;
        EXPECT_EQ(d.ruta->text(), parametros_.Rutas.BackUps);
        EXPECT_EQ(d.periodicidad_backup->text(), QStringLiteral("24"));
        EXPECT_FALSE(d.periodicidad_backup->isEnabled());
        d.programar_copias_automaticas->click();
        EXPECT_TRUE(d.periodicidad_backup->isEnabled());

        // A blank folder is refused in the strip; a missing one is asked about.
        d.ruta->clear();
        d.tbCopiaDeSeguridad->click();
        EXPECT_EQ(d.lbErrores->text(), QStringLiteral("Debe de indicar una ruta"));
        EXPECT_EQ(d.dbgRegistros->model()->rowCount(), 0);
        d.ruta->setText(Carpeta() + QStringLiteral("/nueva/"));
        respuestas_ = {false};
        d.tbCopiaDeSeguridad->click();
        EXPECT_EQ(mensajes_.value(0), QStringLiteral("La ruta indicada no existe ¿Desea continuar?"));
        EXPECT_EQ(d.dbgRegistros->model()->rowCount(), 0);

        // The copy ends telling where it was written.
        respuestas_ = {true};
        d.tbCopiaDeSeguridad->click();
        ASSERT_EQ(mensajes_.size(), 3) << mensajes_.join('\n').toStdString(); // no error shown
        const QString realizada = QStringLiteral("Copia realizada en ");
        ASSERT_TRUE(mensajes_.at(2).startsWith(realizada + QDir::toNativeSeparators(Carpeta() + QStringLiteral("/nueva/BBDD/"))))
            << mensajes_.at(2).toStdString();
        EXPECT_TRUE(QFileInfo(mensajes_.at(2).mid(realizada.size())).isFile()) << mensajes_.at(2).toStdString();
        ASSERT_EQ(d.dbgRegistros->model()->rowCount(), 1);
        EXPECT_EQ(d.dbgRegistros->model()->index(0, 2).data().toString(), QStringLiteral("prueba"));
        EXPECT_EQ(d.dbgRegistros->model()->index(0, 3).data(Qt::UserRole).toInt(), 1);
        EXPECT_TRUE(QDir(Carpeta() + QStringLiteral("/nueva/BBDD")).exists());
    });
}

TEST_P(CopiaSeguridad, AceptarGuardaLosAjustesYLaSiguienteAperturaLosMuestra)
{
    const QString otra = Carpeta() + QStringLiteral("/copias/");
    QDir().mkpath(otra);
    Abrir([&](TFGCopiaSeguridad &d) {
        d.ruta->setText(otra);
        d.programar_copias_automaticas->setChecked(true);
        d.periodicidad_backup->setText(QStringLiteral("12"));
        d.tbAceptar->click();
        EXPECT_FALSE(d.isVisible());
    });
    parametros_.ObtenerRutasSistema();
    Abrir([&](TFGCopiaSeguridad &d) {
        EXPECT_EQ(d.ruta->text(), otra);
        EXPECT_TRUE(d.programar_copias_automaticas->isChecked());
        EXPECT_TRUE(d.periodicidad_backup->isEnabled());
        EXPECT_EQ(d.periodicidad_backup->text(), QStringLiteral("12"));
        // Leaving asks first; "no" keeps the dialog.
        respuestas_ = {false};
        d.tbSalir->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(mensajes_.value(0), QStringLiteral("¿Desea cancelar los cambios realizados?"));
    });
}

// A new folder typed and Enter: "Aceptar" keeps it, and no copy is made
// ("Realizar Copia de Seguridad" is pressed by a click only).
TEST_P(CopiaSeguridad, IntroEnLaRutaGuardaLaCarpetaSinHacerCopia)
{
    const QString otra = Carpeta() + QStringLiteral("/copias/");
    QDir().mkpath(otra);
    Abrir([&](TFGCopiaSeguridad &d) {
        d.ruta->setFocus();
        d.ruta->selectAll();
        QTest::keyClicks(d.ruta, otra);
        QWidget *foco = d.focusWidget();
        ASSERT_EQ(foco, d.ruta);
        QTest::keyClick(foco, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
    });
    EXPECT_TRUE(mensajes_.isEmpty()) << mensajes_.join('\n').toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("backups_historico")), 0);
    EXPECT_FALSE(QDir(otra + QStringLiteral("BBDD")).exists());
    // Opened again in the same session: the folder just stored.
    Abrir([&](TFGCopiaSeguridad &d) { EXPECT_EQ(d.ruta->text(), otra); });
}

// A folder that does not exist and Enter, Enter as fast as they are typed
// (queued with the first, or pressed just as the question came up): the
// second answers nothing. "La ruta indicada no existe ¿Desea continuar?"
// stays open on "Sí"; answered "No", nothing is stored.
TEST_P(CopiaSeguridad, UnIntroDeMasNoContestaLaPreguntaDeLaRutaQueNoExiste)
{
    std::unique_ptr<TQorDialogoMensaje> pregunta(TQorDialogoMensaje::CrearMensajeDLGBase());
    parametros_.MensajesDLG = pregunta.get();
    AsignarRespondedorDialogos([&](QDialog &d) {
        if (&d == pregunta.get()) {
            d.exec();
            return;
        }
        mensajes_ << d.windowTitle();
        d.done(QMessageBox::Ok);
    });
    const QString antes = parametros_.Rutas.BackUps;
    const QString nueva = Carpeta() + QStringLiteral("/no_existe/");
    for (const auto segundo : {TeclasEncoladas::SegundoIntro::ALaVez, TeclasEncoladas::SegundoIntro::AlAparecer}) {
        SCOPED_TRACE(TeclasEncoladas::Nombre(segundo));
        Abrir([&](TFGCopiaSeguridad &d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            d.ruta->setFocus();
            d.ruta->setText(nueva);
            bool abierta = false;
            QString texto;
            ASSERT_TRUE(TeclasEncoladas::IntroDobleAnteUnaPregunta(pregunta.get(), segundo, [&] {
                abierta = pregunta->isVisible();
                texto = pregunta->TextoHTML();
            }));
            EXPECT_TRUE(abierta);
            EXPECT_TRUE(texto.contains(QStringLiteral("La ruta indicada no existe ¿Desea continuar?"))) << texto.toStdString();
            EXPECT_TRUE(d.isVisible());
        });
        EXPECT_EQ(parametros_.Rutas.BackUps, antes);
        EXPECT_EQ(ContarFilas(QStringLiteral("backups_programados")), 0);
        EXPECT_FALSE(QDir(nueva).exists());
    }
    parametros_.MensajesDLG = nullptr;
}

// "Acceder al BackUp" opens the copy's folder with the desktop, or says
// why it cannot: no row chosen, an attempt that made no folder, a folder
// gone since, no desktop program that opens folders.
TEST_P(CopiaSeguridad, AccederAlBackUpAbreLaCarpetaODiceQuePorQueNo)
{
    const QString existe = Carpeta() + QStringLiteral("/copias/BBDD/01_02_2026/");
    const QString borrada = Carpeta() + QStringLiteral("/copias/BBDD/02_02_2026/");
    QDir().mkpath(existe);
    TQorQuery q(Conexion());
    const struct {
        const char *fecha;
        QString ruta;
        int procesada;
    } filas[] = {{"2026-02-03 10:00:00", borrada, 1}, {"2026-02-02 10:00:00", QString(), 0}, {"2026-02-01 10:00:00", existe, 1}};
    for (const auto &f : filas)
        q.EjecutarConsulta(QStringLiteral("INSERT INTO backups_historico (fecha, equipo, usuario, ruta_destino, fichero, "
                                          "procesada, errores) VALUES (:f, 'PC', 'prueba', :r, 'x.bd', :p, '')"),
                           {{QStringLiteral("f"), QString::fromLatin1(f.fecha)}, {QStringLiteral("r"), f.ruta},
                            {QStringLiteral("p"), f.procesada}});
    QStringList abiertas;
    bool escritorio = true;
    AsignarAbridorEscritorio([&](const QUrl &url) {
        abiertas << url.toLocalFile();
        return escritorio;
    });
    const auto restaurar = qScopeGuard([] { AsignarAbridorEscritorio({}); });

    Abrir([&](TFGCopiaSeguridad &d) {
        auto *acceder = d.dbgRegistros->findChild<QAction *>(QStringLiteral("AccederAlBackUp"));
        ASSERT_NE(acceder, nullptr);
        ASSERT_EQ(d.dbgRegistros->model()->rowCount(), 3);
        const auto fila = [&](int n) {
            mensajes_.clear();
            d.dbgRegistros->setCurrentIndex(d.dbgRegistros->model()->index(n, 0));
            acceder->trigger();
            return mensajes_.join(QLatin1Char('|'));
        };
        d.dbgRegistros->setCurrentIndex({});
        acceder->trigger();
        EXPECT_EQ(mensajes_, QStringList{QStringLiteral("Seleccione una copia del histórico.")});

        EXPECT_EQ(fila(0), QStringLiteral("No se encuentra la carpeta de la copia:\n%1\nPuede que se haya movido o borrado, "
                                          "o que la unidad donde está no esté conectada.")
                               .arg(QDir::toNativeSeparators(borrada.trimmed())));
        EXPECT_EQ(fila(1), QStringLiteral("Este intento no llegó a crear la carpeta de la copia: no hay nada que abrir."));
        EXPECT_EQ(fila(2), QString());
        ASSERT_EQ(abiertas.size(), 1);
        EXPECT_EQ(QDir(abiertas.at(0)), QDir(existe));

        escritorio = false;   // no desktop program opens folders
        EXPECT_TRUE(fila(2).startsWith(QStringLiteral("No se ha podido abrir la carpeta de la copia")));
    });
}

TEST_P(CopiaSeguridad, LaPeriodicidadSoloTomaCifrasAunqueLaPantallaUsePuntoDeMiles)
{
    Abrir([&](TFGCopiaSeguridad &d) {
        d.programar_copias_automaticas->setChecked(true);
        d.periodicidad_backup->clear();
        // The "." the Spanish display writes between thousands is no digit: it is refused.
        QTest::keyClicks(d.periodicidad_backup, QStringLiteral("1.000"));
        EXPECT_EQ(d.periodicidad_backup->text(), QStringLiteral("1000"));
    });
}

// Another station writing to the embedded database longer than the wait:
// the copy says so plainly, and the attempt appears in the history once the
// other station is done, without anything pressed. (A server's dump reads a
// snapshot and does not wait for writers.)
TEST_P(CopiaSeguridad, OtroPuestoEscribiendoSeDiceYElIntentoApareceAlTerminar)
{
    if (EsMySQL())
        GTEST_SKIP() << "la copia de un servidor lee una instantánea y no espera a quien escribe";
    Conexion()->Auxiliar()->AsignarEsperaEscritor(300);   // the lock rows' connection; the real wait is ten seconds
    const auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO bloqueos (tabla) VALUES ('ajena')"));
    Abrir([&](TFGCopiaSeguridad &d) {
        QDir().mkpath(d.ruta->text());
        respuestas_ = {false};   // no incident report
        d.tbCopiaDeSeguridad->click();
        ASSERT_EQ(mensajes_.size(), 1);
        EXPECT_EQ(mensajes_.at(0), QStringLiteral("No se ha podido hacer la copia de seguridad.\n") +
                                       TQorDialecto::TextoBaseOcupada());
        EXPECT_EQ(d.dbgRegistros->model()->rowCount(), 0);
        ASSERT_TRUE(otra->Commit());
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.dbgRegistros->model()->rowCount() == 1; },
                                    2 * TQorBackUps::kMsReintentoHistorico));
        EXPECT_EQ(d.dbgRegistros->model()->index(0, 3).data(Qt::UserRole).toInt(), 0);
    });
}

// A COMMIT whose answer never comes back (the link cut as it went):
// "Aceptar" does not close the dialog as if the settings were saved; it says
// why, and the session keeps the backups folder it had.
TEST_P(CopiaSeguridad, UnCommitFallidoNoCierraElDialogoComoGuardado)
{
    if (!EsMySQL())
        GTEST_SKIP() << "el corte de la respuesta del COMMIT se hace en la red, hasta un servidor";
    ProxyCorte proxy(ValorParametro(Parametros(), QStringLiteral("Port")).toInt());
    TQorConnection estacion;
    estacion.Params = Parametros();
    estacion.SetParam(QStringLiteral("Port"), QString::number(proxy.Puerto()));
    estacion.Open();
    parametros_.Conexion = &estacion;
    const auto volver = qScopeGuard([this] { parametros_.Conexion = Conexion(); });
    const QString antes = parametros_.Rutas.BackUps;
    const QString otra = Carpeta() + QStringLiteral("/copias/");
    QDir().mkpath(otra);
    Abrir([&](TFGCopiaSeguridad &d) {
        d.ruta->setText(otra);
        d.programar_copias_automaticas->setChecked(true);
        respuestas_ = {false};   // no incident report
        proxy.Armar(ProxyCorte::Accion::Cortar, "COMMIT");
        d.tbAceptar->click();
        EXPECT_EQ(proxy.Aplicadas(), 1);
        EXPECT_TRUE(d.isVisible());
    });
    ASSERT_EQ(mensajes_.size(), 1) << mensajes_.join('\n').toStdString();
    EXPECT_TRUE(mensajes_.at(0).contains(QStringLiteral("Se ha perdido la conexión con el servidor de la base de datos")))
        << mensajes_.at(0).toStdString();
    EXPECT_EQ(parametros_.Rutas.BackUps, antes);
}

// As in the program, whose config.db keeps the row: the program's own
// instance may write it before the dialog's retry does, and the dialog shows
// it all the same.
TEST_P(CopiaSeguridad, ElIntentoEscritoPorElProgramaApareceEnElDialogo)
{
    if (EsMySQL())
        GTEST_SKIP() << "la copia de un servidor lee una instantánea y no espera a quien escribe";
    TQorConnection config;
    PrepararConexionConfig(config, Carpeta() + QLatin1Char('/'));
    parametros_.ConnectionLocal = &config;
    const auto programa = TQorBackUps::CrearDelPrograma(&parametros_);
    Conexion()->Auxiliar()->AsignarEsperaEscritor(300);
    const auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO bloqueos (tabla) VALUES ('ajena')"));
    Abrir([&](TFGCopiaSeguridad &d) {
        QDir().mkpath(d.ruta->text());
        respuestas_ = {false};
        d.tbCopiaDeSeguridad->click();
        ASSERT_EQ(mensajes_.size(), 1);
        EXPECT_EQ(d.BackUps()->HistoricoPendiente(), 1);
        ASSERT_TRUE(otra->Commit());
        EXPECT_TRUE(programa->GuardarHistoricoPendiente());
        EXPECT_EQ_TRAS_ESPERA(d.dbgRegistros->model()->rowCount(), 1);
    });
    EXPECT_EQ(ContarFilas(QStringLiteral("backups_historico")), 1);
}

INSTANCIAR_CON_AMBOS_DRIVERS(CopiaSeguridad);

} // namespace
