#pragma once
// The web service through the private Apache that scripts/test.sh starts
// (scripts/apache_pruebas.sh, CORVENA_PRUEBAS_APACHE_*). The fixture points
// the service's folder at this test's folder, whose config.db names the
// test's database (SQLite or MariaDB), and hands its files to the user the
// children run as. Tests of this kind run one at a time (ctest RESOURCE_LOCK).
// Without the server the tests are skipped on a developer's machine and fail
// under CI.

#include "ClienteHttpPrueba.h"
#include "ServicioPrueba.h"

#include <QList>
#include <QString>

struct TApachePrueba {
    QByteArray Url;      // http://127.0.0.1:<port>/ws_corvena
    QString Carpeta;     // the link the module's folder setting names
    QString Usuario;     // the children's user
    qint64 Pid = 0;      // the parent process
    QString Registro;    // the error log

    // The one scripts/test.sh starts (`prefijo` of its variables:
    // CORVENA_PRUEBAS_APACHE, or CORVENA_PRUEBAS_APACHE_VARIOS for the one
    // whose every request is served by a process of its own).
    static TApachePrueba DelEntorno(const char *prefijo = "CORVENA_PRUEBAS_APACHE");
    // Empty when the server answers; otherwise why it cannot be used.
    QString MotivoNoDisponible() const;
    // The processes that serve the requests.
    QList<qint64> Hijos() const;
    QString TextoRegistro() const;
};

// Every test of the private Apache (test_Apache*.cpp, one at a time) fails
// on each breach of the lock order (QorOrdenBloqueos.h) the module wrote to
// the error log while it ran: the module's test build sends them there, out
// of reach of this program's own check. Called by the program's main.
void VigilarRegistroApache();
// The breaches the module wrote since this test began, or since the last
// call; a test that causes one on purpose takes them.
QStringList TomarInfraccionesApache();

// Resident memory of a process in KiB (0 when it cannot be read).
qint64 MemoriaResidenteKiB(qint64 pid);
// Open files of a process whose path begins with `prefijo`.
int ArchivosAbiertos(qint64 pid, const QString &prefijo);

class PruebaApache : public PruebaServicio {
protected:
    void SetUp() override;

    // Points the service's folder at this test's folder; run again after
    // rewriting config.db.
    void ApuntarServicio() const;
    // A SOAP call of Iws_corvena through Apache.
    TRespuestaHttp LlamarApache(const QString &operacion, const QString &cabecera,
                                const QString &parametros = QString()) const;
    QString Login() const { return CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("secreta")); }

    TApachePrueba apache_;
    // The variables of the Apache this fixture uses (see DelEntorno).
    const char *entornoApache_ = "CORVENA_PRUEBAS_APACHE";
};

// For a test that needs the private Apache outside the fixture.
#define EXIGIR_APACHE(apache)                                                                       \
    do {                                                                                            \
        const QString motivo_ = (apache).MotivoNoDisponible();                                     \
        if (!motivo_.isEmpty()) {                                                                   \
            if (PruebasEnCI())                                                                      \
                FAIL() << motivo_.toStdString();                                                    \
            GTEST_SKIP() << motivo_.toStdString() << "; ejecute scripts/test.sh";                   \
        }                                                                                           \
    } while (false)
