#pragma once
// The pieces an e-mail and a template share: their rich-text body files,
// the names of the files in their folders and the text the SMTP message
// carries.
//
// A body file (".rte") holds the document as HTML written by QTextDocument,
// in UTF-8; QTextDocument needs no widgets, so a worker thread loads and
// writes bodies with a document of its own.

#include <QString>
#include <QStringList>

class QTextDocument;

// A name inside an e-mail's or template's folder is a bare file name: not
// empty, no "/" or "\" and no "..", so that folder + name stays inside it.
bool EsNombreFicheroSimple(const QString &nombre);

// A stored folder text ("correos_electronicos\2026\") as a folder path of
// this system, with "/" separators and a trailing "/".
QString CarpetaDesdeTextoGuardado(const QString &texto);

// The folder with a trailing "/" (empty stays empty).
QString ConBarraFinal(const QString &carpeta);

// Writes the document to the file (replacing it); whether the file exists afterwards.
bool GuardarCuerpoRte(const QTextDocument &documento, const QString &ruta);
// Loads the file into the document; false (document emptied) when it cannot be read.
bool CargarCuerpoRte(QTextDocument &documento, const QString &ruta);

// The body as an ISO-8859-1 text: characters Latin-1 lacks become numeric
// references ("&#8364;"). An HTML body also says so in its meta charset.
QByteArray TextoLatin1ConReferencias(const QString &texto);
QString HtmlParaLatin1(const QString &html);

// Merge: "name=value" lines. Every "<<name>>" of the text, or of the body
// (a merge field or typed text alike), becomes the value; a merge field
// filled in is plain text afterwards.
QString CombinarCamposTexto(QString texto, const QStringList &nombreIgualValor);
void CombinarCamposCuerpo(QTextDocument &documento, const QStringList &nombreIgualValor);
