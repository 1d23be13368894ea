#include "QorEjecucionScripts.h"

#include "QorConnection.h"
#include "QorDialecto.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <algorithm>

// Quotes a name with the connection's dialect; used for the ALTER TABLE prefix, the DROP TABLE and
// the row counts below.
QString TQorEjecucionScripts::Citar(const QString &nombre) const
{
    // The names were checked against the safe pattern when the scripts were made.
    return conexion_.Dialecto().CitarNombre(nombre);
}

void TQorEjecucionScripts::EjecutarScripts(QList<TQorDatosScript> &scripts)
{
    // Picks the branch for the whole run: false takes the merged ALTER branch, true the
    // transaction branch.
    const bool enTransaccion = conexion_.Dialecto().EsquemaEnTransaccion();
    TQorQuery q(&conexion_);
    // Marks a script failed and records the message three ways: in the script, in the log after an
    // "ERROR - " line naming the script, and as two entries of the job's Errores.
    const auto registrarError = [&](TQorDatosScript &s, const QString &mensaje) {
        s.Ejecutado = false;
        s.Errores = mensaje;
        trabajo_.InsertarTextoMemoLogs(QStringLiteral("ERROR - ") + s.Script);
        trabajo_.InsertarTextoMemoLogs(mensaje);
        trabajo_.Errores << QStringLiteral("ERROR - ") + s.Script << mensaje;
    };
    // A statement run on its own: done and logged, or its error kept.
    const auto ejecutarSuelto = [&](TQorDatosScript &s) {
        try {
            q.EjecutarConsulta(s.Script);
            s.Ejecutado = true;
            trabajo_.InsertarTextoMemoLogs(QStringLiteral("OK - ") + s.Script);
            return true;
        } catch (const std::exception &e) {
            registrarError(s, MensajeDeExcepcion(e));
            return false;
        }
    };
    // i is the first index of the current group; a table whose scripts are split in two stretches
    // of the list runs as two separate groups.
    int i = 0;
    while (i < scripts.size()) {
        // Cancelling is checked only between groups, so a group already started runs to its end.
        if (trabajo_.Cancelar)
            return;
        // The scripts of one table.
        int fin = i;
        // Example: Tablas a, a, b from i = 0 give fin = 2, so scripts 0 and 1 form the group and b
        // starts the next one.
        while (fin < scripts.size() && scripts[fin].Tabla == scripts[i].Tabla)
            ++fin;
        QList<int> previos, cuerpo, posteriores;
        for (int k = i; k < fin; ++k) {
            const bool pragma = scripts[k].Script.startsWith(QLatin1String("PRAGMA"));
            if (pragma && cuerpo.isEmpty())
                previos << k;
            else if (pragma)
                posteriores << k;
            else
                cuerpo << k;
        }
        bool correcto = true;
        for (int k : previos)
            if (!ejecutarSuelto(scripts[k]))
                correcto = false;
        if (correcto && !enTransaccion) {
            // MySQL commits each statement of the schema on its own: the
            // table's column changes go in one ALTER, which applies whole
            // or not at all; a table made here goes again if that fails.
            QStringList alteraciones;
            // Index of a CREATE TABLE of this group that succeeded, so that table can be dropped
            // if the merged ALTER then fails.
            int creada = -1;
            QList<int> alteradas;
            // Only statements starting exactly with this prefix, quoted name and one space
            // included, are merged; any other statement runs on its own.
            const QString prefijo = QStringLiteral("ALTER TABLE ") + Citar(scripts[i].Tabla) + QLatin1Char(' ');
            for (int k : cuerpo) {
                const QString &s = scripts[k].Script;
                if (s.startsWith(prefijo)) {
                    // Keeps the text after the prefix, so "ADD COLUMN x INT" and "DROP COLUMN y"
                    // become one ALTER TABLE with both clauses separated by a comma.
                    alteraciones << s.mid(prefijo.size());
                    alteradas << k;
                } else if (ejecutarSuelto(scripts[k])) {
                    if (s.startsWith(QLatin1String("CREATE TABLE")))
                        creada = k;
                } else {
                    // The first standalone statement that fails ends the body, so the merged ALTER
                    // is never tried.
                    correcto = false;
                    break;
                }
            }
            if (correcto && !alteraciones.isEmpty()) {
                try {
                    // Runs after every standalone body statement, whatever order the ALTERs had
                    // among them, so a CREATE TABLE listed after an ALTER still comes first.
                    q.EjecutarConsulta(prefijo + alteraciones.join(QStringLiteral(", ")));
                    for (int k : alteradas) {
                        scripts[k].Ejecutado = true;
                        trabajo_.InsertarTextoMemoLogs(QStringLiteral("OK - ") + scripts[k].Script);
                    }
                } catch (const std::exception &e) {
                    // Every merged script gets the same message, since the single statement failed
                    // as a whole.
                    for (int k : alteradas)
                        registrarError(scripts[k], MensajeDeExcepcion(e));
                    correcto = false;
                    if (creada >= 0) {
                        try {
                            // Takes out the table this group made, so a later run finds it absent
                            // and creates it again.
                            q.EjecutarConsulta(QStringLiteral("DROP TABLE ") + Citar(scripts[i].Tabla));
                        } catch (const std::exception &) {
                            // the error above is the one to tell
                        }
                    }
                }
            }
        } else if (correcto) {
            // SQLite changes its schema inside a transaction: the table is
            // changed whole, or left as it was.
            try {
                // Every failure below throws out of this scope, so Confirmar is reached only when
                // all body statements and row checks have passed.
                TQorTransaccion transaccion(&conexion_);
                transaccion.ExigirIniciada();   // outside one, each statement would stand alone
                for (int k : cuerpo) {
                    TQorDatosScript &s = scripts[k];
                    try {
                        q.EjecutarConsulta(s.Script);
                    } catch (const std::exception &e) {
                        // The error is recorded on the failing script before rethrowing, so the
                        // outer catch sees a non-empty Errores and records nothing more.
                        registrarError(s, MensajeDeExcepcion(e));
                        throw;
                    }
                    // For a copy script the row counts are compared inside the same transaction;
                    // for example 120 new rows against 121 old ones fails the group before any
                    // later body statement runs.
                    if (!s.TablaOrigenCopia.isEmpty()) {
                        TQorQuery cuenta(&conexion_);
                        cuenta.EjecutaOpen(QStringLiteral("SELECT (SELECT count(*) FROM ") + Citar(s.Tabla) +
                                           QStringLiteral(") AS nuevas, (SELECT count(*) FROM ") + Citar(s.TablaOrigenCopia) +
                                           QStringLiteral(") AS antiguas"));
                        if (cuenta.FieldByName(QStringLiteral("nuevas")).AsLargeInt() !=
                            cuenta.FieldByName(QStringLiteral("antiguas")).AsLargeInt()) {
                            registrarError(s, QStringLiteral("La copia de la tabla %1 no tiene todas sus filas").arg(s.Tabla));
                            // Throws the text already stored in Errores, so the outer catch does
                            // not add a second record.
                            throw EQorExcepcion(s.Errores);
                        }
                    }
                }
                // A failed commit throws, and the outer catch records the connection's message on
                // the group's first body script.
                if (!transaccion.Confirmar())
                    throw EQorExcepcion(conexion_.MensajeConfirmacionFallida());
                // Scripts are marked run and logged only after the commit, so a failed group shows
                // none of its body as Ejecutado.
                for (int k : cuerpo) {
                    scripts[k].Ejecutado = true;
                    trabajo_.InsertarTextoMemoLogs(QStringLiteral("OK - ") + scripts[k].Script);
                }
                // A rebuilt table of the program's schema gets its indexes
                // and triggers back (the copy does not carry them).
                const QString &tabla = scripts[i].Tabla;
                const bool reconstruida = std::any_of(cuerpo.cbegin(), cuerpo.cend(), [&](int k) {
                    return !scripts[k].TablaOrigenCopia.isEmpty();
                });
                // Only tables the main schema knows get indexes and triggers back; a failure here
                // is only logged and leaves the group counted as done, since its changes are
                // committed.
                if (reconstruida && TQorEsquema::Principal().Tabla(tabla)) {
                    try {
                        CrearTablasQueFaltan(&conexion_, {tabla});
                    } catch (const std::exception &e) {
                        trabajo_.InsertarTextoMemoLogs(QStringLiteral("No se han podido crear los índices de ") + tabla + QStringLiteral(": ") +
                                              MensajeDeExcepcion(e));
                    }
                }
            } catch (const std::exception &e) {
                // Records the exception only when no body script has an error yet, as for a failed
                // commit; with an empty body the message goes on script i.
                if (std::none_of(cuerpo.cbegin(), cuerpo.cend(), [&](int k) { return !scripts[k].Errores.isEmpty(); }))
                    registrarError(scripts[cuerpo.value(0, i)], MensajeDeExcepcion(e));
                correcto = false;
            }
        }
        for (int k : posteriores)
            if (!ejecutarSuelto(scripts[k]))
                correcto = false;
        // Progress is set to the group's end index even for a failed group, before returning.
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, fin);
        if (!correcto)
            return; // the first failure ends the update
        i = fin;
    }
}
