/*
 * Reads Access database tables by running the mdbtools programs and parsing their CSV output. The
 * constructor reads the file's first page once: the signature marks it valid, and the code page
 * from the decrypted header is later passed to the tools in their environment. Ejecutar refuses to
 * run when the program is missing or the header was not valid, and turns a failed start, a timeout
 * or a failing exit into an EQorExcepcion. Tablas and LeerTabla build on Ejecutar.
 */
#include "QorLectorAccess.h"

#include "QorExcepcion.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace {

constexpr int kEsperaMs = 5 * 60 * 1000; // a big table on a slow disk

// The header of an Access file is kept under RC4 with a fixed key from byte
// 0x18 (126 bytes in Jet 3, 128 later); the code page is at 0x3C.
QByteArray DescifrarCabecera(QByteArray pagina, int longitud)
{
    const std::array<quint8, 4> clave = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s{};
    // Key schedule: s starts as the identity permutation and is shuffled with the key bytes,
    // repeated every four positions.
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<quint8>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + clave[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // Stops after longitud bytes or at the end of the page, whichever comes first; each keystream
    // byte is XORed into place at offset 0x18 + n, and the copy is returned.
    for (int n = 0, i = 0, j = 0; n < longitud && 0x18 + n < pagina.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        pagina[0x18 + n] = static_cast<char>(static_cast<quint8>(pagina[0x18 + n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return pagina;
}

int Entero16(const QByteArray &b, int posicion)
{
    // Little-endian: the low byte comes first, so bytes 0x34 0x12 give 0x1234.
    return static_cast<quint8>(b[posicion]) | (static_cast<quint8>(b[posicion + 1]) << 8);
}

} // namespace

int TQorTablaOrigen::Columna(const QString &nombre) const
{
    // Only the stored name is trimmed, and case is ignored; the first match wins, so a column
    // "Nombre " matches "nombre".
    for (int i = 0; i < Columnas.size(); ++i)
        if (Columnas.at(i).trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TQorLectorAccess::TQorLectorAccess(const QString &fichero)
    : fichero_(QFileInfo(fichero).absoluteFilePath()), cabecera_(LeerCabecera(fichero))
{
}

TQorLectorAccess::TCabecera TQorLectorAccess::LeerCabecera(const QString &fichero)
{
    TCabecera cabecera;
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return cabecera;
    // A file shorter than 0x100 bytes, or one with neither signature at offset 4, leaves Valida
    // false, and every later Ejecutar call then throws.
    const QByteArray pagina = f.read(0x100);
    const QByteArray firma = pagina.mid(4, 15);
    if (pagina.size() < 0x100 || (firma != QByteArrayLiteral("Standard Jet DB") && firma != QByteArrayLiteral("Standard ACE DB")))
        return cabecera;
    cabecera.Valida = true;
    cabecera.Version = static_cast<quint8>(pagina[0x14]);
    const QByteArray claro = DescifrarCabecera(pagina, cabecera.Version == 0 ? 126 : 128);
    cabecera.PaginaCodigos = Entero16(claro, 0x3C);
    return cabecera;
}

QStringList TQorLectorAccess::EntornoConversion(const TCabecera &cabecera)
{
    QStringList entorno{QStringLiteral("MDBICONV=UTF-8")};
    // A code page of 0 adds no charset variable; for example, 1252 adds MDB_JET3_CHARSET=CP1252.
    if (cabecera.PaginaCodigos > 0)
        entorno << QStringLiteral("MDB_JET3_CHARSET=CP%1").arg(cabecera.PaginaCodigos);
    return entorno;
}

QString TQorLectorAccess::Ejecutar(const QString &programa, const QStringList &argumentos)
{
    const QString ruta = QStandardPaths::findExecutable(programa);
    if (ruta.isEmpty())
        throw EQorExcepcion(QStringLiteral("No se encuentra el programa %1: instale el paquete mdbtools").arg(programa));
    if (!cabecera_.Valida)
        throw EQorExcepcion(QStringLiteral("El fichero %1 no es una base de datos de Access").arg(fichero_));

    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : EntornoConversion(cabecera_))
        entorno.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    proceso.setProcessEnvironment(entorno);
    proceso.start(ruta, argumentos, QIODevice::ReadOnly);
    if (!proceso.waitForStarted())
        throw EQorExcepcion(QStringLiteral("No se ha podido ejecutar %1: %2").arg(programa, proceso.errorString()));
    // After a timeout the process is killed and waited for, so it does not outlive the call, and
    // then an exception is thrown.
    if (!proceso.waitForFinished(kEsperaMs)) {
        proceso.kill();
        proceso.waitForFinished();
        throw EQorExcepcion(QStringLiteral("%1 no ha terminado de leer %2").arg(programa, fichero_));
    }
    const QByteArray salida = proceso.readAllStandardOutput();
    // Standard error supplies the reason when the program fails; when it is empty, a message
    // naming the program is used.
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        const QString motivo = QString::fromUtf8(proceso.readAllStandardError()).trimmed();
        throw EQorExcepcion(QStringLiteral("No se ha podido leer %1: %2")
                                .arg(fichero_, motivo.isEmpty() ? QStringLiteral("%1 ha fallado").arg(programa) : motivo));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    return utf8.decode(salida);
}

QStringList TQorLectorAccess::Tablas()
{
    QStringList tablas;
    // "--" ends the options, so a file path that starts with "-" is not taken as an option; the
    // output is split one name per line.
    const QString salida = Ejecutar(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), QStringLiteral("--"), fichero_});
    for (const QString &linea : salida.split(QLatin1Char('\n')))
        if (const QString nombre = QString(linea).remove(QLatin1Char('\r')); !nombre.trimmed().isEmpty())
            tablas << nombre;
    return tablas;
}

TQorTablaOrigen TQorLectorAccess::LeerTabla(const QString &tabla)
{
    const QString salida =
        Ejecutar(QStringLiteral("mdb-export"), {QStringLiteral("-b"), QStringLiteral("strip"), QStringLiteral("--"), fichero_, tabla});
    // The first CSV row becomes the column names; empty output gives a table with the name only
    // and no columns or rows.
    QList<TQorFilaCSV> filas = LeerCSV(salida);
    TQorTablaOrigen resultado;
    resultado.Nombre = tabla;
    if (filas.isEmpty())
        return resultado;
    resultado.Columnas = filas.takeFirst().Campos;
    // Data rows are renumbered from 1 after the header is taken, so an error's row number counts
    // data rows, not text lines.
    for (int i = 0; i < filas.size(); ++i)
        filas[i].Linea = i + 1;
    resultado.Filas = filas;
    return resultado;
}
