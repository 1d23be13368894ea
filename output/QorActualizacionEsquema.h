#pragma once
// TQorActualizacionEsquema: the schema part of an update. The service's
// tables and columns are compared with the local ones and the scripts that
// create the missing tables and add or widen columns (on SQLite, rebuild the
// table) are generated here; TQorEjecucionScripts runs them.

#include "QorEjecucionScripts.h"
#include "QorTrabajoActualizacion.h"
#include "ws_qtsoft_cliente.h"

#include <QHash>
#include <QList>
#include <QString>

class TQorConnection;

class TQorActualizacionEsquema {
public:
    explicit TQorActualizacionEsquema(TQorTrabajoActualizacion &trabajo) : trabajo_(trabajo) {}

    // The whole part on the given connection (borrowed for the run).
    void Actualizar(Iws_qtsoft &servicio, TQorConnection &conexion);

    // What the last run compared and the scripts it made (each one marked
    // as run or with its error).
    QList<TQorDatosScript> ListaDatosScript;
    QList<TQorDatosTabla> ListaDatosTabla;
    QList<TQorDatosCampoTabla> ListaDatosCampoTabla;

    // The column type the database gives a kind the service sends.
    QString ObtenerTipoCampoSQL(QorTipoCampoBD tipo, int tamanyo) const;

private:
    struct TColumnaLocal {
        QString Nombre, Tipo, Defecto;
    };

    bool CargarListaDatosTabla(Iws_qtsoft &servicio);
    bool CargarListaDatosCampoTabla(Iws_qtsoft &servicio, const QString &tabla);
    bool NombreValido(const QString &nombre) const;
    QString Citar(const QString &nombre) const;
    void CompararTablas();
    void GenerarScriptsCrearTablas();
    // The table's flags (Actualizar on SQLite) and the columns' flags.
    void CompararCamposTabla(TQorDatosTabla &tabla);
    void GenerarScriptsModificarCampos(const QString &tabla, const QString &extra);
    void GenerarScriptsReconstruirTabla(const QString &tabla);
    void AnyadirScript(const QString &tabla, const QString &script, const QString &origenCopia = QString());

    TQorTrabajoActualizacion &trabajo_;
    TQorConnection *conexion_ = nullptr;
    // Per table, the columns only this database has: a rebuild keeps them.
    QHash<QString, QList<TColumnaLocal>> columnasSoloLocales_;
};
