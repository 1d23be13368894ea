#include "QorBase64.h"

#include "QorExcepcion.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr qsizetype kCaracteresPorLinea = 76;
}

QByteArray CodificarBase64(const QByteArray &datos)
{
    const QByteArray seguido = datos.toBase64();
    if (seguido.size() <= kCaracteresPorLinea)
        return seguido;
    QByteArray texto;
    texto.reserve(seguido.size() + (seguido.size() / kCaracteresPorLinea) * 2);
    for (qsizetype inicio = 0; inicio < seguido.size(); inicio += kCaracteresPorLinea) {
        if (inicio > 0)
            texto.append("\r\n");
        texto.append(seguido.mid(inicio, kCaracteresPorLinea));
    }
    return texto;
}

QByteArray CodificarBase64(const char *buffer, qsizetype tamano)
{
    if (buffer == nullptr || tamano <= 0)
        return {};
    return CodificarBase64(QByteArray(buffer, tamano));
}

QByteArray DecodificarBase64(const QByteArray &texto, bool *ok)
{
    QByteArray limpio = texto;
    limpio.replace('\r', QByteArray()).replace('\n', QByteArray());
    const auto resultado = QByteArray::fromBase64Encoding(limpio, QByteArray::AbortOnBase64DecodingErrors);
    if (ok)
        *ok = static_cast<bool>(resultado);
    return resultado ? resultado.decoded : QByteArray();
}

QByteArray FicheroABase64(const QString &ruta)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        throw EQorExcepcion(QStringLiteral("No se ha podido leer el archivo %1: %2").arg(ruta, fichero.errorString()));
    return CodificarBase64(fichero.readAll());
}

bool Base64AFichero(const QByteArray &texto, const QString &ruta)
{
    bool ok = false;
    const QByteArray datos = DecodificarBase64(texto, &ok);
    if (!ok)
        return false;
    // Written aside and moved over the old file only once complete.
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return false;
    if (fichero.write(datos) != datos.size()) {
        fichero.cancelWriting();
        return false;
    }
    return fichero.commit() && QFile::exists(ruta);
}
