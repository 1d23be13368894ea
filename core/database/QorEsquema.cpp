/*
 * Turns schema text files (tables and the shapes they share) into TQorEsquema and brings a live
 * database up to that schema. LeerDefinicion parses one file line by line into columns and
 * indexes. DesdeTextos reads every shape first, then every table, putting a shape's columns and
 * indexes ahead of the table's own and rejecting duplicate names. Principal does this once, from
 * the bundled resources. DefinicionColumna and SentenciaCrearTabla turn the schema into SQL
 * through the connection's dialect. CrearTablasQueFaltan creates missing tables, columns, indexes,
 * update marks and comofloat, and only at the end throws for unique indexes that stored rows keep
 * from being made.
 */
#include "QorEsquema.h"

#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

#include <cmath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a file-scope function;
// Principal calls it before listing ":/esquema".
static void InicializarRecursosEsquema() { Q_INIT_RESOURCE(esquema); }

namespace {

// Types written with no size; "texto" and "decimal" need a size in parentheses and are matched by
// the tipoConTamanyo expression instead.
const QStringList kTiposSimples = {
    QStringLiteral("entero"), QStringLiteral("entero_grande"), QStringLiteral("memo"),  QStringLiteral("real"),
    QStringLiteral("fecha"),  QStringLiteral("fechahora"),     QStringLiteral("hora"),  QStringLiteral("binario"),
    QStringLiteral("marca_actualizacion")};

// One file: a table (`*.tabla`, "tabla: <nombre>") or a shape shared by
// several tables (`*.forma`, "forma: <nombre>"). A table may take a shape
// ("forma: <nombre>" right after its name): the shape's columns and indexes
// come first, then the table's own.
struct Definicion {
    TQorTablaEsquema Tabla;  // a shape's name goes in Tabla.Nombre
    QString Forma;           // the shape a table takes
    // 1-based line of the "forma:" directive, used only in DesdeTextos's unknown-shape error; 0
    // when the table takes no shape.
    int LineaForma = 0;
};

// Throws EQorExcepcion naming the file and the 1-based line at the first bad line. The header
// ("tabla:" or "forma:", by `esForma`) must appear exactly once and before any column or index; a
// shape file cannot itself take a shape.
Definicion LeerDefinicion(const QString &archivo, const QString &texto, bool esForma)
{
    Definicion definicion;
    TQorTablaEsquema &tabla = definicion.Tabla;
    const QString cabecera = esForma ? QStringLiteral("forma") : QStringLiteral("tabla");
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    static const QRegularExpression tipoConTamanyo(QStringLiteral("^(texto|decimal)\\((\\d+)(?:,(\\d+))?\\)$"));
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (int n = 0; n < lineas.size(); ++n) {
        // Everything after '#' is dropped and blank lines are skipped.
        const QString linea = lineas.at(n).section(QLatin1Char('#'), 0, 0).trimmed();
        if (linea.isEmpty())
            continue;
        const auto error = [&](const QString &que) {
            return EQorExcepcion(QStringLiteral("Esquema %1, línea %2: %3").arg(archivo).arg(n + 1).arg(que));
        };
        // Directives end in a colon ("tabla:", "forma:", "indice:",
        // "unico:"), so a column may be called "tabla" or "indice".
        const QString directiva = linea.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString valor = linea.section(QLatin1Char(':'), 1).trimmed();
        // A line counts as a directive only when the text before its first colon has no blanks. So
        // "precio decimal(10,2) defecto '1:0'" is read as a column, because "precio decimal(10,2)
        // defecto '1" holds blanks.
        const bool esDirectiva = linea.contains(QLatin1Char(':')) && !directiva.contains(blancos);
        const QStringList partes = linea.split(blancos);
        if (esDirectiva && directiva == cabecera) {
            // Rejects an empty name, a name with blanks, and a second header line.
            if (valor.isEmpty() || valor.contains(blancos) || !tabla.Nombre.isEmpty())
                throw error(QStringLiteral("se esperaba una sola línea '%1: <nombre>'").arg(cabecera));
            tabla.Nombre = valor;
        } else if (esDirectiva && !esForma && directiva == QLatin1String("forma")) {
            // "forma:" must come right after the header: no second one, and no column or index
            // before it.
            if (valor.isEmpty() || valor.contains(blancos) || tabla.Nombre.isEmpty() || !definicion.Forma.isEmpty() ||
                !tabla.Columnas.isEmpty() || !tabla.Indices.isEmpty())
                throw error(QStringLiteral("se esperaba una sola línea 'forma: <nombre>' tras 'tabla: <nombre>'"));
            definicion.Forma = valor;
            definicion.LineaForma = n + 1;
        } else if (esDirectiva && (directiva == QLatin1String("indice") || directiva == QLatin1String("unico"))) {
            if (tabla.Nombre.isEmpty())
                throw error(QStringLiteral("falta la línea '%1: <nombre>'").arg(cabecera));
            // Example: "unico: codigo,empresa donde baja = 0" gives the columns codigo and empresa
            // and the condition "baja = 0". The +7 skips the seven characters of " donde ".
            const int donde = valor.indexOf(QLatin1String(" donde "));
            const QString condicion = donde < 0 ? QString() : valor.mid(donde + 7).trimmed();
            // A condition is allowed only on "unico" and must not be empty; a plain "indice" with
            // " donde " is an error.
            if (donde >= 0 && (directiva != QLatin1String("unico") || condicion.isEmpty()))
                throw error(QStringLiteral("se esperaba 'unico: col1,col2 donde <condición>'"));
            // SkipEmptyParts makes "a,,b" two columns, not three.
            QStringList columnas = (donde < 0 ? valor : valor.left(donde)).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &c : columnas)
                c = c.trimmed();
            if (columnas.isEmpty())
                throw error(QStringLiteral("se esperaba '%1: col1,col2'").arg(directiva));
            tabla.Indices.append({columnas, directiva == QLatin1String("unico"), condicion});
        } else if (esDirectiva) {
            throw error(QStringLiteral("directiva desconocida '%1'").arg(directiva));
        } else {
            if (tabla.Nombre.isEmpty())
                throw error(QStringLiteral("falta la línea '%1: <nombre>'").arg(cabecera));
            if (partes.size() < 2)
                throw error(QStringLiteral("se esperaba '<columna> <tipo>'"));
            TQorColumnaEsquema columna;
            columna.Nombre = partes.at(0);
            const QString tipo = partes.at(1);
            // Example: "decimal(10,2)" gives Tipo "decimal", Tamanyo 10 and Escala 2. For
            // "texto(40)" the third capture is empty, and toInt gives Escala 0.
            const auto m = tipoConTamanyo.match(tipo);
            if (m.hasMatch()) {
                columna.Tipo = m.captured(1);
                columna.Tamanyo = m.captured(2).toInt();
                columna.Escala = m.captured(3).toInt();
            } else if (kTiposSimples.contains(tipo)) {
                columna.Tipo = tipo;
            } else {
                throw error(QStringLiteral("tipo desconocido '%1'").arg(tipo));
            }
            // Attributes after the type: "autoincremento" may appear any number of times;
            // "defecto" takes the rest of the line and ends the loop.
            int i = 2;
            while (i < partes.size()) {
                if (partes.at(i) == QLatin1String("autoincremento")) {
                    columna.Autoincremento = true;
                    ++i;
                } else if (partes.at(i) == QLatin1String("defecto")) {
                    // The rest of the line, so a quoted default may hold blanks.
                    const int desde = linea.indexOf(QLatin1String(" defecto ")) + 9;
                    columna.Defecto = linea.mid(desde).trimmed();
                    columna.TieneDefecto = true;
                    break;
                } else {
                    throw error(QStringLiteral("atributo desconocido '%1'").arg(partes.at(i)));
                }
            }
            tabla.Columnas.append(columna);
        }
    }
    // A file holding only comments or blank lines fails here.
    if (tabla.Nombre.isEmpty())
        throw EQorExcepcion(QStringLiteral("Esquema %1: falta la línea '%2: <nombre>'").arg(archivo, cabecera));
    return definicion;
}

// The extension alone decides whether a file is a shape or a table.
bool EsArchivoDeForma(const QString &archivo) { return archivo.endsWith(QLatin1String(".forma")); }

} // namespace

QString TQorIndiceEsquema::Nombre(const QString &tabla) const
{
    // Example: table articulos with columns codigo and empresa gives
    // "idx_articulos_codigo_empresa". The name is cut to 64 characters.
    return (QStringLiteral("idx_") + tabla + QLatin1Char('_') + Columnas.join(QLatin1Char('_'))).left(64);
}

// Whether `valor` fits a DECIMAL(precision, escala) column once rounded to `escala` decimals. NaN
// and infinities never fit.
bool CabeEnDecimal(double valor, int precision, int escala)
{
    if (!std::isfinite(valor))
        return false;
    const double magnitud = std::fabs(valor);
    // Far beyond the column: no rounding brings it back (nor is it rounded).
    if (magnitud >= std::pow(10.0, precision - escala) + 1)
        return false;
    // In units of the last decimal, as the column stores it.
    return std::round(magnitud * std::pow(10.0, escala)) < std::pow(10.0, precision);
}

// Case-insensitive lookup that returns the first match. The pointer points into Columnas and stays
// valid only while that list is not changed.
const TQorColumnaEsquema *TQorTablaEsquema::Columna(const QString &nombre) const
{
    for (const auto &c : Columnas)
        if (c.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Same case-insensitive first-match lookup, over Tablas.
const TQorTablaEsquema *TQorEsquema::Tabla(const QString &nombre) const
{
    for (const auto &t : Tablas)
        if (t.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Same lookup, over Formas.
const TQorTablaEsquema *TQorEsquema::Forma(const QString &nombre) const
{
    for (const auto &f : Formas)
        if (f.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Two passes, so a table may take a shape from any file, whatever order the files come in.
TQorEsquema TQorEsquema::DesdeTextos(const QList<QPair<QString, QString>> &archivos)
{
    TQorEsquema esquema;
    for (const auto &[nombre, texto] : archivos) {
        if (!EsArchivoDeForma(nombre))
            continue;
        const TQorTablaEsquema forma = LeerDefinicion(nombre, texto, true).Tabla;
        // Shape names must be unique, ignoring case.
        if (esquema.Forma(forma.Nombre))
            throw EQorExcepcion(QStringLiteral("Esquema %1: la forma '%2' ya está definida").arg(nombre, forma.Nombre));
        esquema.Formas.append(forma);
    }

    for (const auto &[nombre, texto] : archivos) {
        if (EsArchivoDeForma(nombre))
            continue;
        const Definicion definicion = LeerDefinicion(nombre, texto, false);
        TQorTablaEsquema tabla = definicion.Tabla;
        if (!definicion.Forma.isEmpty()) {
            const TQorTablaEsquema *forma = esquema.Forma(definicion.Forma);
            if (!forma)
                throw EQorExcepcion(QStringLiteral("Esquema %1, línea %2: forma desconocida '%3'")
                                        .arg(nombre)
                                        .arg(definicion.LineaForma)
                                        .arg(definicion.Forma));
            // The shape's columns and indexes go before the table's own, in the shape's order.
            tabla.Columnas = forma->Columnas + tabla.Columnas;
            tabla.Indices = forma->Indices + tabla.Indices;
        }
        // Runs after the merge, so a table that repeats one of its shape's columns fails too.
        // Names are compared ignoring case.
        for (int i = 0; i < tabla.Columnas.size(); ++i)
            for (int j = 0; j < i; ++j)
                if (tabla.Columnas.at(i).Nombre.compare(tabla.Columnas.at(j).Nombre, Qt::CaseInsensitive) == 0)
                    throw EQorExcepcion(QStringLiteral("Esquema %1: la columna '%2' ya está definida")
                                            .arg(nombre, tabla.Columnas.at(i).Nombre));
        // Table names must be unique, ignoring case. The check runs against the tables already
        // added, so the second file to define a name is the one reported.
        if (esquema.Tabla(tabla.Nombre))
            throw EQorExcepcion(QStringLiteral("Esquema %1: la tabla '%2' ya está definida").arg(nombre, tabla.Nombre));
        esquema.Tablas.append(tabla);
    }
    return esquema;
}

const TQorEsquema &TQorEsquema::Principal()
{
    // Function-local static: built once, on first call. If parsing throws, the exception leaves
    // Principal and the next call tries to build it again.
    static const TQorEsquema esquema = [] {
        InicializarRecursosEsquema();
        QList<QPair<QString, QString>> archivos;
        const auto leer = [&](const QString &carpeta, const QString &patron) {
            const QDir dir(carpeta);
            // QDir::Name sorting fixes the order of Tablas by file name, and CrearTablasQueFaltan
            // creates tables in that order.
            for (const QString &nombre : dir.entryList({patron}, QDir::Files, QDir::Name)) {
                QFile archivo(dir.filePath(nombre));
                // A file that cannot be opened is skipped without an error.
                if (archivo.open(QIODevice::ReadOnly))
                    archivos.append({nombre, QString::fromUtf8(archivo.readAll())});
            }
        };
        leer(QStringLiteral(":/esquema/formas"), QStringLiteral("*.forma"));
        leer(QStringLiteral(":/esquema"), QStringLiteral("*.tabla"));
        return DesdeTextos(archivos);
    }();
    return esquema;
}

// Autoincrement and update-mark columns take the dialect's whole definition, so a "defecto" on
// them is ignored. Other columns get the dialect's type plus DEFAULT with the schema's text.
QString TQorEsquema::DefinicionColumna(const TQorColumnaEsquema &c, const TQorDialecto &dialecto, bool enAlter)
{
    const QString definicion = c.Nombre + QLatin1Char(' ');
    if (c.Autoincremento)
        return definicion + dialecto.ColumnaAutoincremento();
    if (c.Tipo == QLatin1String("marca_actualizacion"))
        return definicion + dialecto.ColumnaMarcaActualizacion(enAlter);
    QString resultado = definicion + dialecto.TipoColumna(c);
    if (c.TieneDefecto)
        resultado += QStringLiteral(" DEFAULT ") + c.Defecto;
    return resultado;
}

// The key handed to DefinicionesFinalesTabla is the last autoincrement column, or empty when there
// is none. IF NOT EXISTS lets the statement run against a table that is already there.
QString TQorEsquema::SentenciaCrearTabla(const TQorTablaEsquema &tabla, const TQorDialecto &dialecto)
{
    QStringList definiciones;
    QString clave;
    for (const auto &c : tabla.Columnas) {
        definiciones << DefinicionColumna(c, dialecto, false);
        if (c.Autoincremento)
            clave = c.Nombre;
    }
    definiciones << dialecto.DefinicionesFinalesTabla(clave);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(tabla.Nombre, definiciones.join(QStringLiteral(", "))) +
           dialecto.SufijoCrearTabla();
}

namespace {

// The rows that a unique index with a condition would find repeated: empty
// when there are none, else a sentence naming the table and each repeated
// key (the first ten), for whoever brings the database up to date.
QString FilasQueRompenIndice(TQorQuery &q, const QString &tabla, const TQorIndiceEsquema &indice)
{
    constexpr int kMaximoListado = 10;
    const QString columnas = indice.Columnas.join(QStringLiteral(", "));
    // Groups the rows that meet the condition by the index columns and keeps the groups with more
    // than one row.
    q.EjecutaOpen(QStringLiteral("SELECT %1, COUNT(*) AS veces FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                      .arg(columnas, tabla, indice.Condicion));
    // An inactive query is reported to the caller as a lost connection.
    if (!q.Active())
        throw EQorExcepcion(QStringLiteral("No se ha podido actualizar la base de datos: sin conexión con el servidor"));
    QStringList repetidos;
    int grupos = 0;
    // Counting goes on past the tenth group, so the rest can be counted. Example: 13 groups list
    // 10 and end with "y 3 más".
    for (q.First(); !q.Eof(); q.Next(), ++grupos) {
        if (grupos >= kMaximoListado)
            continue;
        QStringList valores;
        for (const QString &c : indice.Columnas)
            valores << QStringLiteral("%1 %2").arg(c, q.FieldByName(c).AsString());
        repetidos << QStringLiteral("%1 (%2 veces)").arg(valores.join(QStringLiteral(", "))).arg(q.FieldByName(QStringLiteral("veces")).AsInteger());
    }
    if (grupos == 0)
        return {};
    if (grupos > kMaximoListado)
        repetidos << QStringLiteral("y %1 más").arg(grupos - kMaximoListado);
    return QStringLiteral("La tabla %1 tiene registros repetidos que no puede haber (%2 únicos cuando %3): %4. "
                          "No se ha creado el índice que lo impide; corrija esos registros y vuelva a preparar la "
                          "base de datos.")
        .arg(tabla, columnas, indice.Condicion, repetidos.join(QStringLiteral("; ")));
}

// A unique index over the rows that meet its condition: the index itself
// where the database takes a condition (SQLite); else (the server databases)
// a stored column, hidden from SELECT *, that holds the last column when the
// condition holds and NULL otherwise, and a unique index over it in the last
// column's place: NULLs never clash.
QStringList SentenciasIndiceCondicionado(TQorQuery &q, const TQorDialecto &dialecto, const QString &tabla,
                                         const QString &nombre, const TQorIndiceEsquema &indice)
{
    // Where the dialect takes partial indexes, one statement is enough.
    if (dialecto.IndicesParciales())
        return {QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %4")
                    .arg(nombre, tabla, indice.Columnas.join(QStringLiteral(", ")), indice.Condicion)};
    const QString ultima = indice.Columnas.last();
    const QString columna = ultima + QStringLiteral("_unico");
    QStringList sentencias;
    // The probe reads no rows (WHERE 1 = 0). A failure or an exception means the generated column
    // is missing, so ALTER TABLE adds it. When it is already there, only the index is made, so a
    // run cut off between the two statements can start again.
    bool existe = true;
    try {
        q.EjecutaOpen(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(columna, tabla));
        existe = q.Active();
    } catch (const EQorExcepcion &) {
        existe = false;
    }
    if (!existe)
        sentencias << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INT GENERATED ALWAYS AS (CASE WHEN %3 THEN %4 END) "
                                     "STORED INVISIBLE")
                          .arg(tabla, columna, indice.Condicion, ultima);
    QStringList columnas = indice.Columnas;
    // The generated column takes the last column's place in the index.
    columnas.last() = columna;
    sentencias << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(nombre, tabla, columnas.join(QStringLiteral(", ")));
    return sentencias;
}

} // namespace

QStringList TablasDeBaseDatos(TQorConnection *conexion)
{
    // A null connection throws. A dialect with no table statement gives an empty list, and every
    // table then counts as missing.
    if (!conexion)
        throw EQorExcepcion(QStringLiteral("No hay conexión con la base de datos"));
    const QString sentencia = conexion->Dialecto().SentenciaTablas();
    QStringList tablas;
    if (sentencia.isEmpty())
        return tablas;
    TQorQuery q(conexion);
    q.EjecutaOpen(sentencia);
    for (q.First(); !q.Eof(); q.Next())
        tablas << q.FieldByName(QStringLiteral("nombre")).AsString();
    return tablas;
}

// An empty `tablas` means every table in the schema. Returns how many statements were run. Any
// failed statement throws at once; a unique index blocked by stored rows is reported only after
// everything else is done.
int CrearTablasQueFaltan(TQorConnection *conexion, const QStringList &tablas, const TQorEsquema &esquema)
{
    if (!conexion)
        throw EQorExcepcion(QStringLiteral("No hay conexión con la base de datos"));
    // Opens the connection first when it is closed, since the dialect and the table list are read
    // through it.
    if (!conexion->Connected())
        conexion->Open();
    const TQorDialecto &dialecto = conexion->Dialecto();
    TQorQuery q(conexion);
    int sentencias = 0;
    const auto ejecutar = [&](const QString &sql) {
        if (!q.EjecutarConsulta(sql))
            throw EQorExcepcion(QStringLiteral("No se ha podido actualizar la base de datos: sin conexión con el servidor"));
        ++sentencias;
    };

    QStringList sinIndice;   // unique indexes that stored rows keep from being made
    // The existing tables are read once; the existence check is made per table, so tables created
    // in this call need not be in the list.
    const QStringList existentes = TablasDeBaseDatos(conexion);
    const auto existe = [&](const QString &nombre) {
        return existentes.contains(nombre, Qt::CaseInsensitive);
    };

    for (const TQorTablaEsquema &tabla : esquema.Tablas) {
        if (!tablas.isEmpty() && !tablas.contains(tabla.Nombre, Qt::CaseInsensitive))
            continue;
        if (!existe(tabla.Nombre)) {
            ejecutar(TQorEsquema::SentenciaCrearTabla(tabla, dialecto));
        } else {
            // An existing table only gets the columns it lacks; columns it already has are not
            // changed.
            const QSqlRecord columnas = conexion->BaseDatos().record(tabla.Nombre);
            for (const auto &c : tabla.Columnas)
                if (columnas.indexOf(c.Nombre) < 0)
                    ejecutar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                 .arg(tabla.Nombre, TQorEsquema::DefinicionColumna(c, dialecto, true)));
        }

        for (const TQorIndiceEsquema &indice : tabla.Indices) {
            const QString nombre = indice.Nombre(tabla.Nombre);
            if (!indice.Condicion.isEmpty()) {
                // A row from the dialect's existence query is taken as the index already being
                // there, and the index is skipped.
                if (q.EjecutaOpen(dialecto.SentenciaExisteIndice(),
                                  {{QStringLiteral("tabla"), tabla.Nombre}, {QStringLiteral("indice"), nombre}}))
                    continue;
                // Rows stored before the index existed may already break it:
                // the rest of the database is brought up to date and the
                // caller is told which rows to put right.
                const QString repetidos = FilasQueRompenIndice(q, tabla.Nombre, indice);
                // The index is left out and the table skipped, so the other tables are still
                // brought up to date.
                if (!repetidos.isEmpty()) {
                    sinIndice << repetidos;
                    continue;
                }
                for (const QString &sentencia : SentenciasIndiceCondicionado(q, dialecto, tabla.Nombre, nombre, indice))
                    ejecutar(sentencia);
                continue;
            }
            const QString crear = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                      .arg(indice.Unico ? QStringLiteral("UNIQUE ") : QString(), nombre, tabla.Nombre,
                                           indice.Columnas.join(QStringLiteral(", ")));
            // An index without a condition is created only when the existence query finds none.
            if (!q.EjecutaOpen(dialecto.SentenciaExisteIndice(),
                               {{QStringLiteral("tabla"), tabla.Nombre}, {QStringLiteral("indice"), nombre}}))
                ejecutar(crear);
        }

        for (const auto &c : tabla.Columnas) {
            if (c.Tipo != QLatin1String("marca_actualizacion"))
                continue;
            // Only where the dialect needs statements to keep the column current, and only when
            // its own check does not find them already made.
            const QStringList sentencias = dialecto.SentenciasMarcaActualizacion(tabla.Nombre, c.Nombre);
            if (sentencias.isEmpty())
                continue;
            if (q.EjecutaOpen(dialecto.SentenciaExisteMarcaActualizacion(),
                              {{QStringLiteral("tabla"), tabla.Nombre}, {QStringLiteral("columna"), c.Nombre}}))
                continue;
            for (const QString &sentencia : sentencias)
                ejecutar(sentencia);
        }
    }

    // comofloat(): a stored function where the connection does not register it itself.
    const QString crearComoFloat = dialecto.SentenciaCrearComoFloat();
    // comofloat is checked once, after all the tables, and created only where the dialect gives a
    // statement and its check finds no function.
    if (!crearComoFloat.isEmpty() && !q.EjecutaOpen(dialecto.SentenciaExisteComoFloat()))
        ejecutar(crearComoFloat);
    // One sentence per blocked index, one per line, thrown after every other change has been made.
    if (!sinIndice.isEmpty())
        throw EQorExcepcion(sinIndice.join(QLatin1Char('\n')));
    return sentencias;
}
