// The settings page's restart of the web server on the private Apache of the
// tests: the record runs "systemctl restart <servicio>" as on a server with
// systemd; here a stand-in systemctl first in PATH hands that to Apache's
// own control (apache2 -k graceful) for the test's server. The same parent
// process serves on, the log shows the graceful restart, and the module
// answers again afterwards.
#include "ApachePrueba.h"
#include "QorGApache.h"
#include "QorParametros.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

int Veces(const QString &texto, const QString &marca) { return texto.count(marca); }

TEST(ReinicioApacheReal, ElServicioSeReiniciaConEleganciaYVuelveAResponder)
{
    const TApachePrueba apache = TApachePrueba::DelEntorno();
    EXIGIR_APACHE(apache);
    const QString binario = QStandardPaths::findExecutable(QStringLiteral("apache2")).isEmpty()
                                ? QStandardPaths::findExecutable(QStringLiteral("httpd"))
                                : QStandardPaths::findExecutable(QStringLiteral("apache2"));
    ASSERT_FALSE(binario.isEmpty());
    const QString configuracion = QFileInfo(QFileInfo(apache.Registro).absolutePath()).absolutePath() +
                                  QStringLiteral("/httpd.conf");
    ASSERT_TRUE(QFile::exists(configuracion)) << configuracion.toStdString();

    // The stand-in service manager: only this service, only "restart".
    QTemporaryDir programas;
    const QString argumentos = programas.filePath(QStringLiteral("systemctl.args"));
    QFile guion(programas.filePath(QStringLiteral("systemctl")));
    ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
    guion.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                               "[ \"$1\" = restart ] && [ \"$2\" = corvena-pruebas ] || exit 5\n"
                               "exec '%2' -f '%3' -k graceful\n")
                    .arg(argumentos, binario, configuracion)
                    .toLocal8Bit());
    guion.close();
    guion.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(programas.path()) + ':' + path);

    const int listoAntes = Veces(apache.TextoRegistro(), QStringLiteral("AH00489"));
    const int reiniciosAntes = Veces(apache.TextoRegistro(), QStringLiteral("AH00493"));

    TQorParametros parametros;
    TQorGApache registro(nullptr, &parametros);
    registro.BCalc_Activo.BValor = true;
    registro.SServidor.SValor = QStringLiteral("localhost");
    registro.SServicio.SValor = QStringLiteral("corvena-pruebas");
    const bool reiniciado = registro.ReiniciarServicio();
    qputenv("PATH", path);
    ASSERT_TRUE(reiniciado) << registro.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(registro.Mensajes.join(QString()), QStringLiteral("Se ha reiniciado el servicio corvena-pruebas"));
    QFile recibidos(argumentos);
    ASSERT_TRUE(recibidos.open(QIODevice::ReadOnly));
    EXPECT_EQ(recibidos.readAll(), QByteArray("restart\ncorvena-pruebas\n"));

    // Apache says it restarted gracefully and is ready again.
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 20000 && Veces(apache.TextoRegistro(), QStringLiteral("AH00489")) <= listoAntes)
        QThread::msleep(50);
    const QString registroApache = apache.TextoRegistro();
    EXPECT_EQ(Veces(registroApache, QStringLiteral("AH00493")), reiniciosAntes + 1) << registroApache.toStdString();
    EXPECT_GT(Veces(registroApache, QStringLiteral("AH00489")), listoAntes) << registroApache.toStdString();
    EXPECT_EQ(::kill(static_cast<pid_t>(apache.Pid), 0), 0) << "the parent process is the same";

    // And the module answers.
    TRespuestaHttp hola;
    while (reloj.elapsed() < 30000) {
        hola = LlamadaSoapHttp(apache.Url, QStringLiteral("HolaMundo"),
                               SobreSoap(LlamadaSinParametros(QStringLiteral("HolaMundo"))));
        if (hola.Estado == 200)
            break;
        QThread::msleep(100);
    }
    ASSERT_EQ(hola.Estado, 200);
    EXPECT_EQ(LeerRetorno<QString>(hola.Cuerpo), QStringLiteral("HOLA MUNDO !!"));
}

} // namespace
