#pragma once
// Another session that crosses a writer's locks on MariaDB, as a station
// that locks two rows in the opposite order would: a real deadlock, which
// the server undoes. It holds a row the writer will need (`retener`), waits
// until a transaction of this test's database waits for a lock (the writer,
// asking for that row), then asks for a row the writer already holds
// (`pedir`). The server finds the cycle (and writes it to its log, naming
// this session) and undoes the lighter of the two: the writer's, since this
// session wrote a few hundred rows first. It keeps both rows a moment and
// rolls back, so the writer's next run goes through. The deadlock is this
// test's on purpose (InterbloqueosDePrueba.h): it fails no test.
// Its statements go to the driver as they are: they are another program's.
//
//   TCruceDeBloqueos cruce(Parametros(), "UPDATE articulos_stock ... WHERE id = 7",
//                          "UPDATE articulos ... WHERE id = 3");
//   ... the writer locks articulos 3, then asks for articulos_stock 7 ...
//   EXPECT_EQ(cruce.Terminar(), QString());   // crossed as planned

#include "InterbloqueosDePrueba.h"
#include "QorConnection.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

class TCruceDeBloqueos {
public:
    TCruceDeBloqueos(QStringList parametros, QString retener, QString pedir)
    {
        std::promise<void> retenido;
        std::future<void> listo = retenido.get_future();
        hilo_ = std::thread([this, parametros = std::move(parametros), retener = std::move(retener),
                             pedir = std::move(pedir), retenido = std::move(retenido)]() mutable {
            Cruzar(parametros, retener, pedir, retenido);
        });
        // The writer starts once the row is held.
        if (listo.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            error_ = QStringLiteral("la otra sesión no llegó a retener la fila");
    }
    ~TCruceDeBloqueos() { Terminar(); }
    TCruceDeBloqueos(const TCruceDeBloqueos &) = delete;
    TCruceDeBloqueos &operator=(const TCruceDeBloqueos &) = delete;

    // Waits for the session to end: empty when it crossed as planned (the
    // writer waited for the row held, and this session got the row it asked
    // for once the server undid the writer), else what happened instead.
    QString Terminar()
    {
        if (hilo_.joinable())
            hilo_.join();
        return error_;
    }

private:
    void Cruzar(const QStringList &parametros, const QString &retener, const QString &pedir, std::promise<void> &retenido)
    {
        bool avisado = false;
        const auto avisar = [&] {
            if (!avisado)
                retenido.set_value();
            avisado = true;
        };
        {
            TQorConnection sesion, vigia;
            sesion.Params = vigia.Params = parametros;
            try {
                sesion.Open();
                vigia.Open();
            } catch (const std::exception &e) {
                error_ = QString::fromUtf8(e.what());
                avisar();
                return;
            }
            QSqlQuery q(sesion.BaseDatos());
            const auto ejecutar = [&](const QString &sql) {
                if (q.exec(sql))
                    return true;
                error_ = sql.left(60) + QStringLiteral(": ") + q.lastError().text();
                return false;
            };
            QString relleno = QStringLiteral("INSERT INTO relleno_cruce VALUES (0)");
            for (int n = 1; n < 400; ++n)
                relleno += QStringLiteral(",(%1)").arg(n);
            qint64 idSesion = -1;
            if (ejecutar(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
                idSesion = q.value(0).toLongLong();
            InterbloqueoBuscado(idSesion);
            if (idSesion > 0 && ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS relleno_cruce (n INT) ENGINE=InnoDB")) &&
                ejecutar(QStringLiteral("START TRANSACTION")) && ejecutar(relleno) && ejecutar(retener)) {
                avisar();
                if (EsperarAlEscritor(vigia)) {
                    const qint64 desde = FinRegistroMySQL();
                    if (!ejecutar(pedir))
                        error_ = QStringLiteral("el servidor deshizo la otra sesión y no al escritor: ") + error_;
                    else if (!InterbloqueoDe(idSesion, desde))
                        error_ = QStringLiteral("no hubo interbloqueo: el escritor no tenía la fila pedida");
                    else
                        QThread::msleep(300);   // both rows held a moment: the writer's next run waits for them
                }
            }
            q.exec(QStringLiteral("ROLLBACK"));
        }
        avisar();
    }

    // Until a transaction of this database waits for a lock (at most 15 s),
    // as the server's own report tells (its tables of transactions leave out
    // some that wait).
    bool EsperarAlEscritor(TQorConnection &vigia)
    {
        static const QRegularExpression esperando(QStringLiteral("LOCK WAIT[^\n]*\n(?:MariaDB|MySQL) thread id (\\d+),"));
        QSqlQuery v(vigia.BaseDatos());
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < limite) {
            QSet<qint64> sesiones;
            if (v.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = DATABASE()")))
                while (v.next())
                    sesiones.insert(v.value(0).toLongLong());
            if (v.exec(QStringLiteral("SHOW ENGINE INNODB STATUS")) && v.next()) {
                auto encontradas = esperando.globalMatch(v.value(2).toString());
                while (encontradas.hasNext())
                    if (sesiones.contains(encontradas.next().captured(1).toLongLong()))
                        return true;
            }
            QThread::msleep(20);
        }
        error_ = QStringLiteral("el escritor no llegó a esperar la fila retenida");
        return false;
    }

    // Whether the server wrote a deadlock of that session to its log since
    // `desde` (its count is every test's).
    static bool InterbloqueoDe(qint64 sesion, qint64 desde)
    {
        const QList<TInterbloqueoRegistrado> interbloqueos = InterbloqueosRegistradosDesde(desde);
        return std::any_of(interbloqueos.cbegin(), interbloqueos.cend(),
                           [sesion](const TInterbloqueoRegistrado &i) { return i.Sesiones.contains(sesion); });
    }

    std::thread hilo_;
    QString error_;
};
