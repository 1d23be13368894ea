#pragma once
// A small file system of the test's own (root mounts a tmpfs on a folder),
// that the test fills up or makes read-only: a full or read-only disk as
// the program meets it. Unmounted when it goes.

#include "PruebaBaseDatos.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

class DiscoPequeno {
public:
    explicit DiscoPequeno(const QString &carpeta, const QString &tamano = QStringLiteral("256k")) : carpeta_(carpeta)
    {
        QDir().mkpath(carpeta_);
        QProcess montar;
        montar.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=") + tamano, QStringLiteral("tmpfs"), carpeta_});
        montado_ = montar.waitForFinished(10000) && montar.exitStatus() == QProcess::NormalExit && montar.exitCode() == 0;
        if (!montado_)
            motivo_ = QStringLiteral("no se ha podido montar un tmpfs pequeño (hace falta ser root): ") +
                      QString::fromLocal8Bit(montar.readAllStandardError());
    }
    ~DiscoPequeno()
    {
        if (montado_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), carpeta_});
    }
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    QString Motivo() const { return motivo_; }

    // Fills what room is left with a file of its own.
    void Llenar()
    {
        QFile relleno(Relleno());
        relleno.open(QIODevice::WriteOnly);
        const QByteArray bloque(4096, 'x');
        while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
        }
    }
    // The room Llenar took, given back.
    void Vaciar() { QFile::remove(Relleno()); }
    // Mounted again read-only: nothing can be written on it, not even by root.
    bool PasarASoloLectura()
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), carpeta_}) == 0;
    }

private:
    QString Relleno() const { return carpeta_ + QStringLiteral("/relleno"); }

    QString carpeta_, motivo_;
    bool montado_ = false;
};

// Without a small disk of its own (not root) the test is skipped, or fails
// under CI.
#define EXIGIR_DISCO(disco)                                                                         \
    do {                                                                                            \
        if (!(disco).Motivo().isEmpty()) {                                                          \
            if (PruebasEnCI())                                                                      \
                FAIL() << (disco).Motivo().toStdString();                                           \
            GTEST_SKIP() << (disco).Motivo().toStdString();                                         \
        }                                                                                           \
    } while (false)
