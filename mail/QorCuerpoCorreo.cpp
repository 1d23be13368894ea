/*
 * Helpers that an e-mail and a template share: checking file names inside their folders,
 * normalizing stored folder texts, saving and loading .rte bodies, turning a body into ISO-8859-1
 * bytes and filling in "<<name>>" merge fields. The sender uses EsNombreFicheroSimple,
 * TextoLatin1ConReferencias and HtmlParaLatin1 when it builds a message.
 */
#include "QorCuerpoCorreo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

bool EsNombreFicheroSimple(const QString &nombre)
{
    // Also refuses NUL characters and names that are only blanks; "a..b.pdf" is refused too,
    // because it contains "..".
    return !nombre.trimmed().isEmpty() && !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\')) &&
           !nombre.contains(QStringLiteral("..")) && !nombre.contains(QChar(0));
}

QString ConBarraFinal(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

QString CarpetaDesdeTextoGuardado(const QString &texto)
{
    QString carpeta = texto.trimmed();
    // Backslashes become slashes first, so "correos\2026" gives "correos/2026/".
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ConBarraFinal(carpeta);
}

bool GuardarCuerpoRte(const QTextDocument &documento, const QString &ruta)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old body in place.
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return false;
    fichero.write(documento.toHtml().toUtf8());
    return fichero.commit() && QFile::exists(ruta);
}

bool CargarCuerpoRte(QTextDocument &documento, const QString &ruta)
{
    // Cleared before opening, so an unreadable file leaves an empty document rather than the
    // previous body.
    documento.clear();
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        return false;
    documento.setHtml(QString::fromUtf8(fichero.readAll()));
    return true;
}

QByteArray TextoLatin1ConReferencias(const QString &texto)
{
    QByteArray salida;
    salida.reserve(texto.size());
    // Works on code points, so a character outside the BMP becomes one reference and not two for
    // its surrogates: U+1F600 gives "&#128512;".
    const QList<uint> puntos = texto.toUcs4();
    for (uint c : puntos) {
        if (c < 256)
            salida.append(static_cast<char>(c));
        else
            salida.append("&#" + QByteArray::number(c) + ';');
    }
    return salida;
}

QString HtmlParaLatin1(const QString &html)
{
    QString salida = html;
    // Matches charset=utf-8 in any case, with optional spaces and quotes, so the declared charset
    // matches the bytes TextoLatin1ConReferencias produces.
    static const QRegularExpression meta(QStringLiteral("charset\\s*=\\s*\"?utf-8\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    salida.replace(meta, QStringLiteral("charset=\"iso-8859-1\""));
    return salida;
}

namespace {
QList<QPair<QString, QString>> ParesCombinacion(const QStringList &nombreIgualValor)
{
    QList<QPair<QString, QString>> pares;
    for (const QString &linea : nombreIgualValor) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // igual > 0 skips lines with no "=" and lines starting with it, so "<<>>" never becomes a
        // mark; the value may itself contain "=", so "a=b=c" maps "<<a>>" to "b=c".
        if (igual > 0)
            pares.append({QStringLiteral("<<") + linea.left(igual) + QStringLiteral(">>"), linea.mid(igual + 1)});
    }
    return pares;
}
} // namespace

QString CombinarCamposTexto(QString texto, const QStringList &nombreIgualValor)
{
    for (const auto &[marca, valor] : ParesCombinacion(nombreIgualValor))
        texto.replace(marca, valor);
    return texto;
}

void CombinarCamposCuerpo(QTextDocument &documento, const QStringList &nombreIgualValor)
{
    for (const auto &[marca, valor] : ParesCombinacion(nombreIgualValor)) {
        QTextCursor cursor(&documento);
        while (true) {
            // Each search starts after the text just inserted, so a value that contains its own
            // mark is not replaced again.
            cursor = documento.find(marca, cursor, QTextDocument::FindCaseSensitively);
            if (cursor.isNull())
                break;
            // The mark keeps its formatting but loses its link and background, so a filled-in
            // merge field reads as ordinary text.
            QTextCharFormat formato = cursor.charFormat();
            formato.setAnchor(false);
            formato.setAnchorHref(QString());
            formato.clearBackground();
            cursor.insertText(valor, formato);
        }
    }
}
