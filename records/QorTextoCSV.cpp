/*
 * Splits comma-separated text into records in one pass, with a small state machine that tracks
 * quotes and line numbers. It also turns a file's bytes into text using the byte-order mark, then
 * UTF-8 only if the bytes are valid UTF-8, then the ANSI fallback.
 */
#include "QorTextoCSV.h"

#include "QorCifrado.h"

#include <QStringDecoder>

QList<TQorFilaCSV> LeerCSV(const QString &texto)
{
    QList<TQorFilaCSV> filas;
    TQorFilaCSV fila;
    QString campo;
    bool entreComillas = false;
    bool campoEmpezado = false; // the record has something (a field, a comma)
    int linea = 1;
    fila.Linea = 1;

    const auto cerrarCampo = [&] {
        fila.Campos << campo;
        campo.clear();
    };
    const auto cerrarFila = [&] {
        cerrarCampo();
        // An empty line yields one empty field without campoEmpezado and is dropped. A line
        // holding only a comma, or only "", counts as started and is kept, as two empty fields or
        // as one.
        if (!(fila.Campos.size() == 1 && fila.Campos.first().isEmpty() && !campoEmpezado))
            filas << fila;
        fila = TQorFilaCSV();
        campoEmpezado = false;
    };

    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (entreComillas) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote, and both characters are
                // consumed.
                if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('"')) {
                    campo += QLatin1Char('"');
                    ++i;
                } else {
                    // After the closing quote, any characters before the next comma are added to
                    // the same field by the plain branch below.
                    entreComillas = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++linea;
                campo += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            entreComillas = true;
            campoEmpezado = true;
        } else if (c == QLatin1Char(',')) {
            cerrarCampo();
            campoEmpezado = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF counts as one line end, and a lone CR also ends a record.
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            cerrarFila();
            // Set after cerrarFila has reset the row, so the new record keeps its line number.
            fila.Linea = ++linea;
        } else {
            campo += c;
            campoEmpezado = true;
        }
    }
    // Closes a last record that has no final line end; text that ends with a line end adds nothing
    // here.
    if (campoEmpezado || !campo.isEmpty() || entreComillas)
        cerrarFila();
    return filas;
}

QString DecodificarTextoFichero(const QByteArray &bytes)
{
    // A byte-order mark chooses the decoder; a leading U+FEFF left in the decoded text is removed.
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decodificador(*bom, QStringDecoder::Flag::Stateless);
        QString texto = decodificador.decode(bytes);
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        return texto;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    // Only a decode without errors is accepted as UTF-8; otherwise the raw bytes go to AnsiATexto.
    if (!utf8.hasError())
        return texto;
    return AnsiATexto(bytes);
}
