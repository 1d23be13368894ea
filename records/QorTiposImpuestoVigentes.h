#pragma once
// The tax rates (table `tipo_impuestos`) whose validity covers a day, for the
// combos of the article screens and the settings page.

#include <QDate>
#include <QString>
#include <QVector>

class TQorConnection;

struct TQorTipoImpuestoVigente {
    int Id = 0;
    int Ref_TipoPorcen = -1; // the class: 0 "Exento" .. 3 "General"
    QString Cantidad;        // the percentage as text
    bool Predeterminado = false;
};

enum class TQorOrdenTiposVigentes {
    PorAlta,      // as they were added (id)
    PorFechaYTipo // desdefecha, then class, then id
};

// The rates whose validity holds `dia`, both dates included (the day bound as a value).
QVector<TQorTipoImpuestoVigente> LeerTiposImpuestoVigentes(TQorConnection *conexion, const QDate &dia,
                                                           TQorOrdenTiposVigentes orden = TQorOrdenTiposVigentes::PorAlta);
