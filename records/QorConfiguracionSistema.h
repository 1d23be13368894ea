#pragma once
// What the settings page stores besides its records: the feature switches
// (table parametros, one row per switch that is on, movil 1 for the ones the
// mobile module also receives), this station's printers (section IMPRESORAS
// of config.ini) and the access code of the page's protected tab.
//
// Saving the page is one transaction: the tax, the web-server record and the
// switches are all stored or none is. Only the switches the page shows are
// rewritten: a row of another name (facturacion_sin_anyos, set from outside,
// or a switch of a later version) is kept.
//
// The access code is the setting CODIGO_ACCESO_PARAMETROS of section CONFIG
// of config.ini, kCodigoAccesoPorDefecto when it is missing; it is compared
// exactly (letter case included).

#include <QList>
#include <QString>
#include <QStringList>

class TQorGApache;
class TQorGImpuestos;
class TQorParametros;

// A switch as the page holds it: its name and whether the mobile module
// receives it.
struct TQorInterruptor {
    QString Parametro;
    int Movil = 0;
};

class TQorConfiguracionSistema {
public:
    explicit TQorConfiguracionSistema(TQorParametros *parametros);

    static const QString kClaveCodigoAcceso;      // CODIGO_ACCESO_PARAMETROS
    static const QString kCodigoAccesoPorDefecto;

    QString CodigoAccesoParametros() const;
    bool CodigoAccesoCorrecto(const QString &tecleado) const;

    // The names of the switches that are on.
    QStringList ParametrosActivos();
    // Writes the switches the page shows (`mostrados`): those in `activos`
    // get their row, the others none; other rows stay.
    void GuardarParametros(const QStringList &mostrados, const QList<TQorInterruptor> &activos);

    // The tax and its rates, the web-server record and the switches, as one
    // transaction. False with the reasons in Errores; then nothing is stored.
    bool Guardar(TQorGImpuestos &impuestos, TQorGApache &apache, const QStringList &mostrados,
                 const QList<TQorInterruptor> &activos);

    // PREDETERMINADA (the printer's name, empty for none) and
    // IMPRESORA_TICKETS (a ticket printer's id, -1 for none) into config.ini;
    // the context reads them again at once. False, with the reason in
    // Errores, when the file cannot be written.
    bool GuardarImpresoras(const QString &predeterminada, int ref_Impresora_Tickets);

    QStringList Errores;

private:
    TQorParametros *parametros_;
};
