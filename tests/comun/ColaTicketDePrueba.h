#pragma once
// A raw queue of the private CUPS scheduler of the tests
// (scripts/cups_pruebas.sh) whose device is a socket the test listens on:
// each ticket sent to it arrives as one job, byte for byte.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

// A raw queue of the test scheduler whose device is a socket this object
// listens on; each job arrives as one connection.
class ColaTicket {
public:
    bool Preparar(QString *motivo)
    {
        const QString servidor = qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_SERVIDOR");
        if (servidor.isEmpty()) {
            *motivo = QStringLiteral("Sin planificador CUPS de pruebas (CORVENA_PRUEBAS_CUPS_SERVIDOR); ejecute scripts/test.sh");
            return false;
        }
        qputenv("CUPS_SERVER", servidor.toLocal8Bit());
        if (!servidor_.listen(QHostAddress::LocalHost, 0)) {
            *motivo = servidor_.errorString();
            return false;
        }
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *c = servidor_.nextPendingConnection()) {
                const int n = trabajos_.size();
                trabajos_.append(QByteArray());
                terminados_.append(false);
                QObject::connect(c, &QTcpSocket::readyRead, [this, c, n] { trabajos_[n] += c->readAll(); });
                QObject::connect(c, &QTcpSocket::readChannelFinished, [this, c, n] {
                    trabajos_[n] += c->readAll();
                    terminados_[n] = true;
                    c->close();
                });
            }
        });
        Nombre = QStringLiteral("corvena_ticket_%1_%2").arg(QCoreApplication::applicationPid()).arg(servidor_.serverPort());
        // A scheduler busy with other tests' queues may refuse a connection
        // for a moment: the queue is asked for a few times.
        QString error;
        for (int intento = 0; intento < 10; ++intento) {
            error = Ejecutar(QStringLiteral("lpadmin"),
                             {QStringLiteral("-p"), Nombre, QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("socket://127.0.0.1:%1").arg(servidor_.serverPort()),
                              QStringLiteral("-m"), QStringLiteral("raw")});
            if (error.isEmpty())
                break;
            QThread::msleep(300);
        }
        if (!error.isEmpty()) {
            *motivo = error;
            return false;
        }
        creada_ = true;
        return true;
    }
    ~ColaTicket()
    {
        if (creada_)
            Ejecutar(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Nombre});
    }

    // The jobs received once the queue has none left (at most 30 s).
    QList<QByteArray> Trabajos()
    {
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const bool todos = std::all_of(terminados_.begin(), terminados_.end(), [](bool t) { return t; });
            if (todos && ColaVacia()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                if (std::all_of(terminados_.begin(), terminados_.end(), [](bool t) { return t; }))
                    break;
            }
        }
        const QList<QByteArray> recibidos = trabajos_;
        trabajos_.clear();
        terminados_.clear();
        return recibidos;
    }

    QString Nombre;

private:
    static QString Ejecutar(const QString &programa, const QStringList &argumentos, QString *salida = nullptr)
    {
        QProcess p;
        p.start(programa, argumentos);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return programa + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
        if (salida)
            *salida = QString::fromLocal8Bit(p.readAllStandardOutput());
        return QString();
    }
    bool ColaVacia()
    {
        QString salida;
        return Ejecutar(QStringLiteral("lpstat"), {QStringLiteral("-o"), Nombre}, &salida).isEmpty() &&
               salida.trimmed().isEmpty();
    }

    QTcpServer servidor_;
    QList<QByteArray> trabajos_;
    QList<bool> terminados_;
    bool creada_ = false;
};

// The queue of a test: without a scheduler the test fails under CI (or when
// one was announced and does not answer) and is skipped otherwise.
#define PREPARAR_COLA()                                                                                  \
    do {                                                                                                 \
        QString motivo_;                                                                                 \
        if (!cola.Preparar(&motivo_)) {                                                                  \
            if (qEnvironmentVariable("CI") == QLatin1String("true") ||                                   \
                !qEnvironmentVariable("CORVENA_PRUEBAS_CUPS_SERVIDOR").isEmpty())                        \
                FAIL() << motivo_.toStdString();                                                         \
            GTEST_SKIP() << motivo_.toStdString();                                                       \
        }                                                                                                \
    } while (0)
