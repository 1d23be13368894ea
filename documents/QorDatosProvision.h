#pragma once
// An instalment proposed to the receipt dialog: the date and the amount still
// to collect (text with two decimals). Handed over in TQorApertura::Objeto2;
// the caller keeps it.

#include <QDate>
#include <QObject>
#include <QString>

class TQorDatosProvision : public QObject {
    Q_OBJECT
public:
    explicit TQorDatosProvision(QObject *owner = nullptr) : QObject(owner) {}
    QDate Fecha;
    QString Importe;
};
