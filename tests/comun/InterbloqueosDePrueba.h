#pragma once
// Beside the lock order (OrdenBloqueosDePrueba.h), every test fails when the
// MariaDB test server found a deadlock in one of the test's databases while
// it ran, unless the test crossed locks on purpose.
//
// The server's count (Innodb_deadlocks) is one for every test running at
// once against it, so it cannot say whose a deadlock was. The private server
// (scripts/mariadb_pruebas.sh) writes every deadlock it finds to its error
// log (innodb_print_all_deadlocks; CORVENA_PRUEBAS_MYSQL_REGISTRO), with the
// tables involved, named with their database, and the sessions. A test's
// databases are named after its process (corvena_prueba_<pid>_<n>,
// PruebaBaseDatos) and ctest runs each test in a process of its own: a
// deadlock that names one of them is this test's, whoever else ran beside
// it (the web server's sessions on the test's database too).
//
// A test that crosses locks on purpose (CruceDeBloqueos.h) names the session
// that crosses (InterbloqueoBuscado): a deadlock that session is part of is
// expected; any other still fails the test.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

// One deadlock the server wrote to its log.
struct TInterbloqueoRegistrado {
    QString Texto;
    QSet<QString> Bases;      // databases of the tables involved
    QSet<qint64> Sesiones;    // the server's session ids (CONNECTION_ID())
};

// The server's error log, empty when it is not known.
inline QString RegistroServidorMySQL() { return qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_REGISTRO"); }

// Where the log ends now (0 when there is none).
inline qint64 FinRegistroMySQL()
{
    const QString registro = RegistroServidorMySQL();
    return registro.isEmpty() ? 0 : QFileInfo(registro).size();
}

// The deadlocks written to the log from `desde` on.
inline QList<TInterbloqueoRegistrado> InterbloqueosRegistradosDesde(qint64 desde)
{
    QList<TInterbloqueoRegistrado> interbloqueos;
    QFile archivo(RegistroServidorMySQL());
    if (!archivo.open(QIODevice::ReadOnly) || !archivo.seek(std::min(desde, archivo.size())))
        return interbloqueos;
    const QString texto = QString::fromUtf8(archivo.readAll());
    static const QString kInicio = QStringLiteral("Transactions deadlock detected");
    static const QRegularExpression kBase(QStringLiteral("`([^`]+)`\\.`[^`]+`"));
    static const QRegularExpression kSesion(QStringLiteral("(?:MariaDB|MySQL) thread id (\\d+),"));
    for (qsizetype i = texto.indexOf(kInicio); i >= 0;) {
        const qsizetype siguiente = texto.indexOf(kInicio, i + kInicio.size());
        TInterbloqueoRegistrado interbloqueo;
        interbloqueo.Texto = texto.mid(i, siguiente < 0 ? -1 : siguiente - i).trimmed();
        for (auto it = kBase.globalMatch(interbloqueo.Texto); it.hasNext();)
            interbloqueo.Bases.insert(it.next().captured(1));
        for (auto it = kSesion.globalMatch(interbloqueo.Texto); it.hasNext();)
            interbloqueo.Sesiones.insert(it.next().captured(1).toLongLong());
        interbloqueos.append(interbloqueo);
        i = siguiente;
    }
    return interbloqueos;
}

// Whether `base` is one of this process's test databases.
inline bool BaseDeEstaPrueba(const QString &base)
{
    return base.startsWith(QStringLiteral("corvena_prueba_%1_").arg(QCoreApplication::applicationPid()));
}

// The sessions of this test that cross locks on purpose.
inline QMutex gMutexInterbloqueosBuscados;
inline QSet<qint64> gInterbloqueosBuscados;

// The session (CONNECTION_ID()) that crosses another's locks on purpose in
// this test: a deadlock it is part of does not fail the test.
inline void InterbloqueoBuscado(qint64 sesion)
{
    QMutexLocker bloqueo(&gMutexInterbloqueosBuscados);
    gInterbloqueosBuscados.insert(sesion);
}

class TOyenteInterbloqueos : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        desde_ = FinRegistroMySQL();
        QMutexLocker bloqueo(&gMutexInterbloqueosBuscados);
        gInterbloqueosBuscados.clear();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (RegistroServidorMySQL().isEmpty())
            return;
        QSet<qint64> buscados;
        {
            QMutexLocker bloqueo(&gMutexInterbloqueosBuscados);
            buscados = std::exchange(gInterbloqueosBuscados, {});
        }
        for (const TInterbloqueoRegistrado &i : InterbloqueosRegistradosDesde(desde_)) {
            const bool deEstaPrueba = std::any_of(i.Bases.cbegin(), i.Bases.cend(), BaseDeEstaPrueba);
            if (deEstaPrueba && !i.Sesiones.intersects(buscados))
                ADD_FAILURE() << "El servidor MariaDB encontró un interbloqueo en la base de datos de esta prueba:\n"
                              << i.Texto.left(4000).toStdString();
        }
    }

private:
    qint64 desde_ = 0;
};

// Called by each test program's main, after InitGoogleTest.
inline void VigilarInterbloqueos()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TOyenteInterbloqueos);
}
