#pragma once
// An instalment from which a receipt is generated: what an edit screen
// hands to the receipt dialog ("FGRecibos") in DatosTraspasados.Objeto2.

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
