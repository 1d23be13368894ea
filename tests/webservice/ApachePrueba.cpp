/*
 * Reads the test Apache's settings from environment variables, checks that it answers, and
 * inspects its processes through /proc and its error log. A gtest listener notes where the error
 * log ends when a test from a test_Apache file starts. When that test ends,
 * TomarInfraccionesApache reads what was written since and each lock-order line becomes a failure.
 * PruebaApache::SetUp skips or fails when the server cannot be used, builds the schema and then
 * calls ApuntarServicio, which opens the test folder to the server's user and points the server's
 * folder link at it.
 */
#include "ApachePrueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

TApachePrueba TApachePrueba::DelEntorno(const char *prefijo)
{
    // Each setting is the prefix joined with a suffix, so "CORVENA_PRUEBAS_APACHE" plus "_URL"
    // reads CORVENA_PRUEBAS_APACHE_URL; a variable that is not set reads as empty, and its Pid as
    // 0.
    const auto variable = [prefijo](const char *nombre) { return qgetenv((QByteArray(prefijo) + nombre).constData()); };
    TApachePrueba a;
    a.Url = variable("_URL");
    a.Carpeta = QString::fromLocal8Bit(variable("_CARPETA"));
    a.Usuario = QString::fromLocal8Bit(variable("_USUARIO"));
    a.Pid = variable("_PID").toLongLong();
    a.Registro = QString::fromLocal8Bit(variable("_REGISTRO"));
    return a;
}

QString TApachePrueba::MotivoNoDisponible() const
{
    // Without a URL, a folder and a positive parent pid there is no server to reach, so the
    // request is not even tried.
    if (Url.isEmpty() || Carpeta.isEmpty() || Pid <= 0)
        return QStringLiteral("No hay Apache de pruebas (CORVENA_PRUEBAS_APACHE*_URL sin definir)");
    // Only a 200 answer to a GET of the root path within 10 seconds counts as available; a
    // refused, cut or timed-out request has Estado 0.
    if (PeticionHttp(Url + '/', "GET", {}, {}, 10000).Estado != 200)
        return QStringLiteral("El Apache de pruebas no responde en ") + QString::fromLatin1(Url);
    return {};
}

QList<qint64> TApachePrueba::Hijos() const
{
    QList<qint64> hijos;
    // Lists the children of the parent's main thread; an unreadable file yields an empty list.
    QFile archivo(QStringLiteral("/proc/%1/task/%1/children").arg(Pid));
    if (archivo.open(QIODevice::ReadOnly))
        for (const QByteArray &pid : archivo.readAll().simplified().split(' '))
            if (pid.toLongLong() > 0)
                hijos << pid.toLongLong();
    return hijos;
}

QString TApachePrueba::TextoRegistro() const
{
    QFile archivo(Registro);
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

namespace {

// Where the breaches not yet taken begin in the error log; -1 outside an Apache test.
qint64 gDesdeRegistroApache = -1;

class TOyenteRegistroApache : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &prueba) override
    {
        const QString registro = TApachePrueba::DelEntorno().Registro;
        const bool deApache = QFileInfo(QString::fromUtf8(prueba.file())).fileName().startsWith(QLatin1String("test_Apache"));
        // -1 turns TomarInfraccionesApache into a no-op for tests outside test_Apache files or
        // when no log is set; otherwise the log's current size marks where this test's lines
        // begin.
        gDesdeRegistroApache = deApache && !registro.isEmpty() ? QFileInfo(registro).size() : -1;
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QString &infraccion : TomarInfraccionesApache())
            ADD_FAILURE() << "En el módulo de Apache: " << infraccion.toStdString();
        // Reset so a following test that is not an Apache test reads nothing.
        gDesdeRegistroApache = -1;
    }
};

} // namespace

void VigilarRegistroApache()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TOyenteRegistroApache);
}

QStringList TomarInfraccionesApache()
{
    QStringList infracciones;
    QFile archivo(TApachePrueba::DelEntorno().Registro);
    // If the log is now shorter than the saved offset, reading starts at its end instead of past
    // it.
    if (gDesdeRegistroApache < 0 || !archivo.open(QIODevice::ReadOnly) ||
        !archivo.seek(std::min(gDesdeRegistroApache, archivo.size())))
        return infracciones;
    const QByteArray nuevo = archivo.readAll();
    // Advancing the offset means a later call, or the listener at the test's end, never reports
    // the same lines twice.
    gDesdeRegistroApache += nuevo.size();
    for (const QByteArray &linea : nuevo.split('\n')) {
        if (!linea.contains("Orden de bloqueos incumplido"))
            continue;
        // Apache writes the bytes past ASCII as \xNN.
        QByteArray texto;
        for (qsizetype i = 0; i < linea.size(); ++i) {
            bool ok = false;
            const int byte = linea.mid(i + 2, 2).toInt(&ok, 16);
            // A backslash, an x and two hex digits become that one byte, so "\xc3\xb3" turns back
            // into the UTF-8 bytes of "ó"; any other byte is copied as it is.
            if (linea.at(i) == '\\' && i + 3 < linea.size() && linea.at(i + 1) == 'x' && ok) {
                texto += char(byte);
                // Skips the x and the two digits; the loop's own increment passes the backslash.
                i += 3;
            } else {
                texto += linea.at(i);
            }
        }
        infracciones << QString::fromUtf8(texto);
    }
    return infracciones;
}

qint64 MemoriaResidenteKiB(qint64 pid)
{
    QFile archivo(QStringLiteral("/proc/%1/status").arg(pid));
    if (!archivo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : archivo.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).simplified().split(' ').value(0).toLongLong();
    return 0;
}

int ArchivosAbiertos(qint64 pid, const QString &prefijo)
{
    int n = 0;
    // Each entry of /proc/<pid>/fd is a link to what the descriptor has open, and the link's
    // target is compared with the prefix.
    QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext())
        if (QFileInfo(it.next()).symLinkTarget().startsWith(prefijo))
            ++n;
    return n;
}

void PruebaApache::SetUp()
{
    PruebaServicio::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    apache_ = TApachePrueba::DelEntorno(entornoApache_);
    const QString motivo = apache_.MotivoNoDisponible();
    if (!motivo.isEmpty()) {
        // Under CI a missing server is a failure; elsewhere the test is skipped.
        if (PruebasEnCI())
            FAIL() << motivo.toStdString();
        GTEST_SKIP() << motivo.toStdString() << "; ejecute scripts/test.sh";
    }
    CrearEsquema({"clientes", "logs", "parametros", "tipo_pagos", "tarifas", "tpv_cajas", "empresas", "articulos"});
    ApuntarServicio();
}

void PruebaApache::ApuntarServicio() const
{
    // The children run as another user: they must reach the folder and
    // write the SQLite database and its journal.
    const QString carpeta = Carpeta();
    ::chmod(QFile::encodeName(carpeta).constData(), 0777);
    // Changing owners needs root, so without root only the permissions above apply.
    if (::geteuid() == 0 && !apache_.Usuario.isEmpty()) {
        if (const passwd *pw = ::getpwnam(apache_.Usuario.toLocal8Bit().constData())) {
            QDirIterator it(carpeta, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                if (::chown(QFile::encodeName(it.next()).constData(), pw->pw_uid, pw->pw_gid) != 0)
                    ADD_FAILURE() << "chown " << it.filePath().toStdString();
        }
    }
    const QByteArray enlace = QFile::encodeName(apache_.Carpeta);
    const QByteArray nuevo = enlace + ".nuevo";
    ::unlink(nuevo.constData());
    ASSERT_EQ(::symlink(QFile::encodeName(carpeta).constData(), nuevo.constData()), 0);
    // rename replaces the existing link in one step, so the server never finds its folder link
    // missing while it changes.
    ASSERT_EQ(::rename(nuevo.constData(), enlace.constData()), 0);
}

TRespuestaHttp PruebaApache::LlamarApache(const QString &operacion, const QString &cabecera,
                                          const QString &parametros) const
{
    // Wraps the parameters in the operation's element of the service's namespace, the same body
    // PruebaServicio::Llamar builds for the in-process dispatcher.
    const QString cuerpo = QStringLiteral("<NS2:%1 xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\">%2</NS2:%1>")
                               .arg(operacion, parametros);
    return LlamadaSoapHttp(apache_.Url, operacion, SobreSoap(cuerpo, cabecera));
}
