#pragma once
// Makers of the article page's controls, shared by the page and its tabs.

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;
class TQorMemTable;

// Amount boxes start at this text.
inline const QString kImporteCero = QStringLiteral("0,00");
// An amount box: "0,00", decimals only, wide enough for the largest amount.
QLineEdit *CampoImporte(QWidget *padre, const char *nombre);
QPushButton *BotonNombrado(QWidget *padre, const char *nombre, const QString &texto);
// The text of a column of the table's current row.
QString TextoColumna(TQorMemTable *tabla, const char *columna);
