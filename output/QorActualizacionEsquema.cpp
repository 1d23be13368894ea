/*
 * Brings the local database schema up to the service's tables. Actualizar loads the table list,
 * marks the missing tables and scripts their creation. Then, for each table, it loads the
 * service's columns, compares them with the local ones and scripts the new columns and the widened
 * types. These become ALTER statements, or, where the dialect runs schema changes in a
 * transaction, a rebuild of the table through a copy. The scripts collect in ListaDatosScript,
 * grouped by table, and run only after every table was read. Actualizar sets conexion_, which
 * every other method uses. columnasSoloLocales_ carries local-only columns from
 * CompararCamposTabla to the rebuild.
 */
#include "QorActualizacionEsquema.h"

#include "QorConnection.h"
#include "QorDialecto.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>

#include <algorithm>

namespace {

// The schema column that holds a kind the service sends.
TQorColumnaEsquema ColumnaDeTipo(QorTipoCampoBD tipo, int tamanyo)
{
    // Only the text kind gets a size; every other kind leaves Tamanyo as TQorColumnaEsquema sets
    // it.
    TQorColumnaEsquema c;
    switch (tipo) {
    case QorTipoCampoBD::wv_Integer: c.Tipo = QStringLiteral("entero"); break;
    case QorTipoCampoBD::wv_Decimal: c.Tipo = QStringLiteral("doble"); break;
    case QorTipoCampoBD::wv_VarChar:
        c.Tipo = QStringLiteral("texto");
        // Example: -1 gives VARCHAR-like 255; 0 is kept as 0, because only negative sizes are
        // replaced.
        c.Tamanyo = tamanyo >= 0 ? tamanyo : 255; // a text the service gives no size for
        break;
    case QorTipoCampoBD::wv_LongText: c.Tipo = QStringLiteral("memo"); break;
    case QorTipoCampoBD::wv_Boolean: c.Tipo = QStringLiteral("logico"); break;
    case QorTipoCampoBD::wv_Date: c.Tipo = QStringLiteral("fecha"); break;
    case QorTipoCampoBD::wv_DateTime: c.Tipo = QStringLiteral("fechahora"); break;
    case QorTipoCampoBD::wv_Time: c.Tipo = QStringLiteral("hora"); break; // a column needs a type on MySQL
    }
    return c;
}

// Example: "varchar(40)" gives "VARCHAR", and "decimal(10,2)" gives "DECIMAL".
QString TipoSinTamanyo(const QString &tipo) { return tipo.section(QLatin1Char('('), 0, 0).trimmed().toUpper(); }

// The kind of a local column's declared type, as the database names the
// kinds that can be widened; false for any other type (such a column is
// left alone).
bool TipoLocal(const QString &tipo, const TQorDialecto &dialecto, QorTipoCampoBD *kind, int *tamanyo)
{
    const QString base = TipoSinTamanyo(tipo);
    *tamanyo = -1;
    // The size is the whole text between the first brackets: "VARCHAR(40)" gives 40;
    // "DECIMAL(10,2)" fails toInt and stays -1, as does a type with no brackets.
    const int abre = tipo.indexOf(QLatin1Char('('));
    const int cierra = tipo.indexOf(QLatin1Char(')'), abre + 1);
    if (abre >= 0 && cierra > abre) {
        bool ok = false;
        const int n = tipo.mid(abre + 1, cierra - abre - 1).trimmed().toInt(&ok);
        if (ok)
            *tamanyo = n;
    }
    using K = QorTipoCampoBD;
    // Only these five kinds can be recognised. If two of them share one base name in the dialect,
    // the earlier kind in this list is reported.
    for (const K k : {K::wv_Boolean, K::wv_Integer, K::wv_Decimal, K::wv_VarChar, K::wv_LongText}) {
        // The size 1 only gives the text kind a size; TipoSinTamanyo strips it again.
        if (base == TipoSinTamanyo(dialecto.TipoColumna(ColumnaDeTipo(k, 1)))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

bool EnsanchaTipo(QorTipoCampoBD local, int tamanyoLocal, QorTipoCampoBD servicio, int tamanyoServicio)
{
    using K = QorTipoCampoBD;
    // For the same kind, only a known positive local size smaller than the service's widens.
    // Example: 40 to 60 is true, 60 to 40 false, and an unknown local size (-1) is never widened.
    if (local == servicio)
        return tamanyoLocal > 0 && tamanyoLocal < tamanyoServicio;
    // Between different kinds, only integer to decimal or text and short text to long text count;
    // no change ever narrows a column.
    if (local == K::wv_Integer)
        return servicio == K::wv_Decimal || servicio == K::wv_VarChar || servicio == K::wv_LongText;
    return local == K::wv_VarChar && servicio == K::wv_LongText;
}

const QRegularExpression &PatronNombre()
{
    // Only letters, digits and underscores, at least one of them; this is what lets names be
    // written into SQL text.
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_]+$"));
    return patron;
}

} // namespace

bool TQorActualizacionEsquema::NombreValido(const QString &nombre) const { return PatronNombre().match(nombre).hasMatch(); }

QString TQorActualizacionEsquema::Citar(const QString &nombre) const
{
    // Only names of the safe pattern get here; quoting keeps reserved words working.
    return conexion_->Dialecto().CitarNombre(nombre);
}

QString TQorActualizacionEsquema::ObtenerTipoCampoSQL(QorTipoCampoBD tipo, int tamanyo) const
{
    return conexion_->Dialecto().TipoColumna(ColumnaDeTipo(tipo, tamanyo));
}

void TQorActualizacionEsquema::AnyadirScript(const QString &tabla, const QString &script, const QString &origenCopia)
{
    // origenCopia names the table a script copies from; only the rebuild's INSERT passes one.
    TQorDatosScript s;
    s.Script = script;
    s.Tabla = tabla;
    s.TablaOrigenCopia = origenCopia;
    ListaDatosScript << s;
}

bool TQorActualizacionEsquema::CargarListaDatosTabla(Iws_qtsoft &servicio)
{
    ListaDatosTabla.clear();
    const TQorResultadoListaDatosTabla r = servicio.GetListaTablas();
    if (!r.Procesado) {
        trabajo_.Errores << r.Mensaje;
        return false;
    }
    for (const TQorDatosTabla &t : r.ListaTablas) {
        // One invalid name empties the list and fails the whole schema part, before any script
        // exists.
        if (!NombreValido(t.Nombre)) {
            trabajo_.Errores << QStringLiteral("El servicio de actualizaciones ha enviado un nombre de tabla no válido: ") + t.Nombre;
            ListaDatosTabla.clear();
            return false;
        }
        ListaDatosTabla << t;
    }
    return true;
}

bool TQorActualizacionEsquema::CargarListaDatosCampoTabla(Iws_qtsoft &servicio, const QString &tabla)
{
    // The list is cleared first, so a failure leaves no columns of the previous table behind.
    ListaDatosCampoTabla.clear();
    const TQorResultadoListaDatosCampoTabla r = servicio.GetListaCampos(tabla);
    if (!r.Procesado) {
        trabajo_.Errores << r.Mensaje;
        return false;
    }
    for (const TQorDatosCampoTabla &c : r.ListaCampos) {
        if (!NombreValido(c.Nombre)) {
            trabajo_.Errores << QStringLiteral("El servicio de actualizaciones ha enviado un nombre de columna no válido en %1: %2")
                              .arg(tabla, c.Nombre);
            ListaDatosCampoTabla.clear();
            return false;
        }
        ListaDatosCampoTabla << c;
    }
    return true;
}

void TQorActualizacionEsquema::CompararTablas()
{
    const QStringList existentes = TablasDeBaseDatos(conexion_);
    const QSet<QString> locales(existentes.cbegin(), existentes.cend());
    // A service table is marked for creation when its exact name is not among the database's
    // tables.
    for (TQorDatosTabla &t : ListaDatosTabla)
        t.Crear = !locales.contains(t.Nombre);
}

void TQorActualizacionEsquema::GenerarScriptsCrearTablas()
{
    for (const TQorDatosTabla &t : ListaDatosTabla) {
        if (!t.Crear)
            continue;
        // A new table starts as the program's own tables do: its key only.
        TQorColumnaEsquema id;
        id.Nombre = QStringLiteral("id");
        id.Autoincremento = true;
        TQorTablaEsquema tabla;
        // Only the id key column is created here. The service's columns are added afterwards by
        // GenerarScriptsModificarCampos in Actualizar.
        tabla.Nombre = Citar(t.Nombre);
        tabla.Columnas << id;
        AnyadirScript(t.Nombre, TQorEsquema::SentenciaCrearTabla(tabla, conexion_->Dialecto()));
    }
}

void TQorActualizacionEsquema::CompararCamposTabla(TQorDatosTabla &tabla)
{
    const TQorDialecto &dialecto = conexion_->Dialecto();
    // Where the dialect runs schema changes in a transaction, a column's type is never altered in
    // place; a needed change marks the whole table for a rebuild instead.
    const bool reconstruye = dialecto.EsquemaEnTransaccion();
    // The dialect gives both the query and the result column names for a column's name, type and
    // default.
    const TQorDialecto::TConsultaColumnas consulta = dialecto.ConsultaColumnas(Citar(tabla.Nombre));
    TQorQuery q(conexion_);
    QList<TColumnaLocal> locales;
    q.EjecutaOpen(consulta.Sentencia);
    for (q.First(); !q.Eof(); q.Next())
        locales << TColumnaLocal{q.FieldByName(consulta.Nombre).AsString(), q.FieldByName(consulta.Tipo).AsString(),
                                 consulta.Defecto.isEmpty() ? QString() : q.FieldByName(consulta.Defecto).AsString()};
    QSet<QString> delServicio;
    for (TQorDatosCampoTabla &c : ListaDatosCampoTabla) {
        // The service's names are kept lower-cased, so the local-only check below ignores case.
        delServicio.insert(c.Nombre.toLower());
        const auto local = std::find_if(locales.cbegin(), locales.cend(), [&](const TColumnaLocal &l) { return l.Nombre == c.Nombre; });
        // A column the table lacks is added, never modified.
        if (local == locales.cend()) {
            c.Crear = true;
            c.Actualizar = false;
            continue;
        }
        c.Crear = false;
        QorTipoCampoBD kind{};
        int tamanyo = -1;
        // Example: a local VARCHAR(40) with the service's text kind at 60 gives true; a local type
        // outside the five known kinds gives false.
        const bool cambia = TipoLocal(local->Tipo, dialecto, &kind, &tamanyo) && EnsanchaTipo(kind, tamanyo, c.TipoCampo, c.Tamanyo);
        if (reconstruye) {
            c.Actualizar = false;
            if (cambia)
                tabla.Actualizar = true;
        } else {
            c.Actualizar = cambia;
        }
    }
    // Columns only this database has are kept (a rebuild copies them too).
    QList<TColumnaLocal> soloLocales;
    // id is left out, because every rebuild creates it itself.
    for (const TColumnaLocal &l : locales)
        if (!delServicio.contains(l.Nombre.toLower()) && l.Nombre.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            soloLocales << l;
    columnasSoloLocales_[tabla.Nombre] = soloLocales;
}

void TQorActualizacionEsquema::GenerarScriptsModificarCampos(const QString &tabla, const QString &extra)
{
    const TQorDialecto &dialecto = conexion_->Dialecto();
    for (const TQorDatosCampoTabla &c : ListaDatosCampoTabla) {
        // Unchanged columns and id are skipped, because table creation and the rebuild make id
        // themselves.
        if (!(c.Crear || c.Actualizar) || c.Nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        TQorColumnaEsquema columna = ColumnaDeTipo(c.TipoCampo, c.Tamanyo);
        columna.Nombre = Citar(c.Nombre);
        if (!c.Predefinido.isEmpty()) {
            // The service's default goes inside quotes without its own quote
            // characters (and, where a backslash escapes, with its
            // backslashes doubled), so it can only ever be a text.
            QString defecto = c.Predefinido;
            // Example: a service default of it's "x" becomes 'its x' followed by a space.
            defecto.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            if (dialecto.BarraInvertidaEscapa())
                defecto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            columna.TieneDefecto = true;
            columna.Defecto = QLatin1Char('\'') + defecto + QStringLiteral("' ");
        }
        QString definicion = TQorEsquema::DefinicionColumna(columna, dialecto, true);
        if (c.Clave)
            definicion += QStringLiteral(" PRIMARY KEY");
        if (c.AutoIncrementar)
            definicion += QLatin1Char(' ') + dialecto.SufijoAutoincremento();
        // extra is placed between the table name and ADD COLUMN; every caller here passes it
        // empty.
        if (c.Crear)
            AnyadirScript(tabla, QStringLiteral("ALTER TABLE ") + Citar(tabla) + extra + QStringLiteral(" ADD COLUMN ") + definicion);
        else if (!dialecto.EsquemaEnTransaccion())
            AnyadirScript(tabla, QStringLiteral("ALTER TABLE ") + Citar(tabla) + QStringLiteral(" MODIFY COLUMN ") + definicion);
    }
}

void TQorActualizacionEsquema::GenerarScriptsReconstruirTabla(const QString &tabla)
{
    const QString t = Citar(tabla);
    // Example: table clientes is copied into clientes_temp_table.
    const QString temporal = Citar(tabla + QStringLiteral("_temp_table"));
    // Columns only this database has go into the new table as they were
    // (in its CREATE: a default such as the time of the change cannot be
    // added to an existing table).
    QString propias;
    QStringList listaPropias;
    for (const TColumnaLocal &l : columnasSoloLocales_.value(tabla)) {
        if (!NombreValido(l.Nombre))
            continue; // our own schema never has such a name
        // The local type and default text are copied as the database reported them.
        propias += QStringLiteral(", ") + Citar(l.Nombre) + QLatin1Char(' ') + l.Tipo;
        if (!l.Defecto.isEmpty())
            propias += QStringLiteral(" DEFAULT (") + l.Defecto + QLatin1Char(')'); // the database's own text
        listaPropias << Citar(l.Nombre);
    }
    // The SQLite-style steps are: foreign keys off, copy to the temporary table, drop, recreate
    // with id and the local-only columns, add the service's columns, copy back, drop the temporary
    // table, foreign keys on.
    AnyadirScript(tabla, QStringLiteral("PRAGMA foreign_keys = 0"));
    AnyadirScript(tabla, QStringLiteral("CREATE TABLE ") + temporal + QStringLiteral(" AS SELECT * FROM ") + t);
    AnyadirScript(tabla, QStringLiteral("DROP TABLE ") + t);
    AnyadirScript(tabla, QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (id INTEGER PRIMARY KEY AUTOINCREMENT") + propias +
                             QLatin1Char(')'));
    QStringList lista{QStringLiteral("id")};
    for (TQorDatosCampoTabla &c : ListaDatosCampoTabla) {
        // Only columns that already existed are in the temporary copy, so only they are copied
        // back. Each column is then marked Crear, so the call below adds every service column to
        // the new table.
        if (!c.Crear && c.Nombre.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            lista << Citar(c.Nombre);
        c.Crear = true;
        c.Actualizar = false;
    }
    GenerarScriptsModificarCampos(tabla, QString());
    // Example: existing columns nombre and the local-only notas, plus a new email, copy
    // "id,nombre,notas"; email starts empty.
    lista << listaPropias;
    const QString columnas = lista.join(QLatin1Char(','));
    AnyadirScript(tabla,
                  QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + columnas + QStringLiteral(") SELECT ") + columnas +
                      QStringLiteral(" FROM ") + temporal,
                  tabla + QStringLiteral("_temp_table"));
    AnyadirScript(tabla, QStringLiteral("DROP TABLE ") + temporal);
    AnyadirScript(tabla, QStringLiteral("PRAGMA foreign_keys = 1"));
}

void TQorActualizacionEsquema::Actualizar(Iws_qtsoft &servicio, TQorConnection &conexion)
{
    // Every helper uses conexion_, so it must be set before anything else runs.
    conexion_ = &conexion;
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 1);
    // Scripts from an earlier call are dropped.
    ListaDatosScript.clear();
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("COMPARANDO TABLAS"));
    trabajo_.AsignarTextoALabel(QStringLiteral("COMPARANDO TABLAS"));
    // A failed table list stops here with no scripts and nothing run.
    if (!CargarListaDatosTabla(servicio))
        return;
    CompararTablas();
    GenerarScriptsCrearTablas();

    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 2);
    trabajo_.InsertarTextoMemoLogs(QString());
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("COMPARANDO CAMPOS DE TABLAS ENCONTRADAS"));
    // The sub-bar advances once per service table.
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosTabla.size());
    int n = 0;
    for (TQorDatosTabla &t : ListaDatosTabla) {
        // A name the service should never send stops the whole schema part
        // before anything runs.
        if (!CargarListaDatosCampoTabla(servicio, t.Nombre)) {
            // Nothing half-built runs: all the scripts gathered so far are dropped.
            ListaDatosScript.clear();
            return;
        }
        // New tables have no local columns to compare; the flags their columns carry decide what
        // gets added.
        if (!t.Crear) {
            // Actualizar is reset before CompararCamposTabla may set it.
            t.Actualizar = false;
            CompararCamposTabla(t);
        }
        if (!t.Actualizar || !conexion_->Dialecto().EsquemaEnTransaccion())
            GenerarScriptsModificarCampos(t.Nombre, QString());
        else
            GenerarScriptsReconstruirTabla(t.Nombre);
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ++n);
        // A cancel leaves after the current table, before any script runs.
        if (trabajo_.Cancelar)
            return;
    }
    // A table's scripts run together: keep them side by side, tables in the service's order.
    std::stable_sort(ListaDatosScript.begin(), ListaDatosScript.end(), [this](const TQorDatosScript &a, const TQorDatosScript &b) {
        const auto posicion = [this](const QString &tabla) {
            for (int k = 0; k < ListaDatosTabla.size(); ++k)
                if (ListaDatosTabla[k].Nombre == tabla)
                    return k;
            // A script whose table is not in the list sorts last.
            return int(ListaDatosTabla.size());
        };
        return posicion(a.Tabla) < posicion(b.Tabla);
    });

    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 3);
    trabajo_.InsertarTextoMemoLogs(QString());
    if (ListaDatosScript.isEmpty()) {
        trabajo_.InsertarTextoMemoLogs(QStringLiteral("NO SE HAN ENCONTRADO CAMBIOS A APLICAR"));
        trabajo_.AsignarTextoALabel(QStringLiteral("NO SE HAN ENCONTRADO CAMBIOS A APLICAR"));
        trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        return;
    }
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 4);
    trabajo_.InsertarTextoMemoLogs(QString());
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("APLICANDO CAMBIOS ENCONTRADOS"));
    trabajo_.AsignarTextoALabel(QStringLiteral("APLICANDO CAMBIOS ENCONTRADOS"));
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosScript.size());
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 0);
    // All the scripts run only here, after every table was read and compared.
    TQorEjecucionScripts(*conexion_, trabajo_).EjecutarScripts(ListaDatosScript);
    trabajo_.InsertarTextoMemoLogs(QString());
}
