#pragma once
// A process's memory as Linux tells it, for the tests and benchmarks that
// watch it (a web server's children, a big list).

#include <QByteArray>
#include <QFile>
#include <QString>

namespace MemoriaProceso {

// A line of /proc/<pid>/status ("VmRSS:", "VmHWM:") in KiB; 0 when unknown.
inline qint64 EstadoKiB(qint64 pid, const char *campo)
{
    QFile archivo(QStringLiteral("/proc/%1/status").arg(pid));
    if (!archivo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : archivo.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(static_cast<qsizetype>(qstrlen(campo))).simplified().split(' ').value(0).toLongLong();
    return 0;
}

// The peak (VmHWM) starts again from the present size.
inline void ReiniciarPico(qint64 pid)
{
    QFile archivo(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (archivo.open(QIODevice::WriteOnly))
        archivo.write("5");
}

} // namespace MemoriaProceso
