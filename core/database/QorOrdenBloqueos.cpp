/*
 * Checks, statement by statement within one transaction, that rows are locked in a fixed order:
 * tables by ascending rank, and the rows of one table by ascending key. Analisis splits a
 * statement into Pieza tokens and works out what it says of each table it names (Filas). BloqueoDe
 * turns that into key ranges (Tramo) inside a Bloqueo, and Anotar checks those against the Estado
 * built up since Empezar: the ranges already held, the highest row taken in each table, the
 * highest rank and the highest stock article. A statement that breaks the order records a breach,
 * either in a list or through the function set by EnviarInfraccionesA, and then throws
 * EQorExcepcion. Empezar must open each transaction, and AnotarInsertada must follow a statement
 * that made one new row.
 */
#include "QorOrdenBloqueos.h"

#include "QorExcepcion.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// ---- the order ----------------------------------------------------------------------------

// What the check knows of a table: its place (0: none), the table its rows
// are held with and the columns that name a row.
struct TablaOrdenada {
    // Built from the table (the header for a detail table) and its place; Anotar reads the header
    // as Rango.Familia and the place as Rango.Rango, and tables of the order must be locked in
    // ascending place.
    TQorRangoBloqueo Rango;
    // The columns, in order, that make up a row's key; empty for the numbering lock and for detail
    // tables, whose rows are checked through their header.
    QStringList Clave;          // of a table of the order
    QString ColumnaFamilia;     // of a detail table: the column naming the row it belongs to
    bool Detalle = false;
};

// Builds the fixed order once: nine document headers ranked 11 to 19 as listed, each with four
// detail tables of the same rank, then articles (20) with their details, the numbering lock (40),
// clients (50), suppliers (51) and daily cash boxes (60). Names are lower case, as DatosTabla
// looks them up.
QHash<QString, TablaOrdenada> CrearTablas()
{
    QHash<QString, TablaOrdenada> tablas;
    const QStringList porId{QStringLiteral("id")};
    // A table of the order with a key of its own; its header is itself.
    const auto propia = [&](const QString &tabla, int rango, const QStringList &clave) {
        tablas.insert(tabla, {{tabla, rango}, clave, QString(), false});
    };
    // Detail tables named header plus suffix: they have no key of their own and are held through
    // the header row named by `columna`.
    const auto detalles = [&](const QString &cabecera, int rango, const QString &columna, const QStringList &sufijos) {
        for (const QString &sufijo : sufijos)
            tablas.insert(cabecera + sufijo, {{cabecera, rango}, {}, columna, true});
    };
    // Origin before destination in the order documents are converted.
    const char *documentos[] = {"presupuestos",     "partes",    "facturas_periodicas", "gastos_periodicos",
                                "albaranes_gastos", "movimientos_almacenes", "albaranes", "facturas_gastos",
                                "facturas"};
    // presupuestos gets 11 and each following document one more, so facturas, the last one, gets
    // 19.
    int rango = 11;
    for (const char *documento : documentos) {
        const QString cabecera = QString::fromLatin1(documento);
        propia(cabecera, rango, porId);
        detalles(cabecera, rango, QStringLiteral("ref_cabecera"),
                 {QStringLiteral("_lineas"), QStringLiteral("_recibos"), QStringLiteral("_provisiones"), QStringLiteral("_mesas")});
        ++rango;
    }
    propia(QStringLiteral("articulos"), 20, porId);
    detalles(QStringLiteral("articulos"), 20, QStringLiteral("ref_articulo"),
             {QStringLiteral("_categorias"), QStringLiteral("_imagenes"), QStringLiteral("_proveedores"),
              QStringLiteral("_tarifas"), QStringLiteral("_stock")});
    propia(kBloqueoNumeracion, 40, {});   // by its series (the reservation's :clave)
    propia(QStringLiteral("clientes"), 50, porId);
    propia(QStringLiteral("proveedores"), 51, porId);
    // Keyed by company and then date, so rows within the table are ordered by company first.
    propia(QStringLiteral("cajas_diarias"), 60, {QStringLiteral("ref_empresa"), QStringLiteral("fecha")});
    return tablas;
}

// Looks a table up by its lower-cased name. A table outside the order gets a default-built entry,
// and BloqueosDe checks only entries whose rank is above 0.
const TablaOrdenada &DatosTabla(const QString &tabla)
{
    // Function-local statics: built once, on first use, with thread-safe initialisation.
    static const QHash<QString, TablaOrdenada> tablas = CrearTablas();
    static const TablaOrdenada ninguna;
    const auto it = tablas.constFind(tabla.toLower());
    return it == tablas.cend() ? ninguna : *it;
}

// The only detail table with a key of its own (kClaveStock); across statements its rows are also
// ordered by article.
const QString kStock = QStringLiteral("articulos_stock");
// The stock rows' key, article first: the order among articles.
const QStringList kClaveStock{QStringLiteral("ref_articulo"), QStringLiteral("ref_almacen"), QStringLiteral("ref_talla"),
                              QStringLiteral("ref_color")};

// ---- keys ---------------------------------------------------------------------------------

// One part of a key: a number (ids, dates as days), a text, or the lowest or
// highest of all (the ends of a range).
struct Parte {
    int Extremo = 0;   // -1 below every value, 1 above, 0 a value
    bool EsTexto = false;
    qint64 Numero = 0;
    QString Texto;
    bool EsFecha = false;   // Numero is its day

    // The ends of a range: Menor sorts before every value and Mayor after every value, whatever
    // their other fields hold.
    static Parte Menor() { return {-1, false, 0, {}}; }
    static Parte Mayor() { return {1, false, 0, {}}; }
    // A date becomes its Julian day number, so dates compare by day, as numbers.
    static Parte DeFecha(const QDate &fecha) { return {0, false, fecha.toJulianDay(), {}, true}; }
    // How a part reads in a breach message: an end as "…", a date as year-month-day, a text in
    // single quotes, a number plain.
    QString Mostrar() const
    {
        if (Extremo != 0)
            return QStringLiteral("…");
        if (EsFecha)
            return QDate::fromJulianDay(Numero).toString(QStringLiteral("yyyy-MM-dd"));
        return EsTexto ? QLatin1Char('\'') + Texto + QLatin1Char('\'') : QString::number(Numero);
    }
};

// Ends compare only by Extremo, so two Menor parts are equal. Two non-texts (numbers or dates)
// compare as numbers. A text against a number compares the number's digits as text, so 10 against
// '9' compares "10" with "9" and comes first.
int Comparar(const Parte &a, const Parte &b)
{
    if (a.Extremo != 0 || b.Extremo != 0)
        return a.Extremo < b.Extremo ? -1 : (a.Extremo > b.Extremo ? 1 : 0);
    if (!a.EsTexto && !b.EsTexto)
        return a.Numero < b.Numero ? -1 : (a.Numero > b.Numero ? 1 : 0);
    const QString ta = a.EsTexto ? a.Texto : QString::number(a.Numero);
    const QString tb = b.EsTexto ? b.Texto : QString::number(b.Numero);
    return ta.compare(tb);
}

using Clave = QList<Parte>;

// Compares part by part; when one key is a prefix of the other the shorter comes first, so (5)
// sorts before (5, 2).
int Comparar(const Clave &a, const Clave &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (const int c = Comparar(a.at(i), b.at(i)); c != 0)
            return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A key of one part shows bare and longer keys show in brackets. Runs of trailing ends shrink to
// one: (5, …, …) shows as (5, …), and (…, …) shows as ….
QString Mostrar(const Clave &clave)
{
    QStringList partes;
    for (const Parte &p : clave)
        partes << p.Mostrar();
    while (partes.size() > 1 && partes.constLast() == QStringLiteral("…") && partes.at(partes.size() - 2) == QStringLiteral("…"))
        partes.removeLast();
    return partes.size() == 1 ? partes.constFirst() : QLatin1Char('(') + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A value as a key's part: a whole number, a date (its day), or else a text.
Parte ParteDeTexto(const QString &texto)
{
    bool ok = false;
    // A whole number after trimming blanks gives a number part, so " 42 " and "42" give the same
    // part.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (ok)
        return {0, false, n, {}};
    // Otherwise, if the first ten characters read as year-month-day, the result is a date part, so
    // a date followed by a time still counts by its day.
    const QDate fecha = QDate::fromString(texto.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (fecha.isValid())
        return Parte::DeFecha(fecha);
    // Anything else is a text part, kept untrimmed.
    return {0, true, 0, texto};
}

// Bound values by their type: dates and date-times by their day; a double with no fraction as a
// number (3.0 gives 3), one with a fraction as its text; anything else through its text, as in
// ParteDeTexto.
Parte ParteDeValor(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return Parte::DeFecha(valor.toDate());
    case QMetaType::QDateTime:
        return Parte::DeFecha(valor.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float:
        if (const double d = valor.toDouble(); d == double(qint64(d)))
            return {0, false, qint64(d), {}};
        return {0, true, 0, valor.toString()};
    default:
        return ParteDeTexto(valor.toString());
    }
}

// Rows of one table, from `Desde` to `Hasta` (one row when they are equal).
struct Tramo {
    // Both ends are inclusive. An end can hold Menor and Mayor parts to leave the trailing key
    // columns open.
    Clave Desde, Hasta;
};

// ---- statements ---------------------------------------------------------------------------

struct Pieza {
    enum Clase { Palabra, Nombre, Numero, Cadena, Parametro, Simbolo } Tipo;
    QString Texto;   // a word in upper case; a name in lower case, without its quotes
    // For example, in "a IN (1, 2)" the "(" and ")" are at level 0, while 1, "," and 2 are at
    // level 1.
    int Nivel;       // brackets around it (a bracket itself: those around the pair)
};

bool EsLetra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The statement's words, names, values and signs, without blanks or comments.
QVector<Pieza> Piezas(const QString &sql)
{
    QVector<Pieza> piezas;
    int nivel = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Gives the character at k, or a null QChar past the end, so lookahead never reads out of
    // range.
    const auto en = [&](qsizetype k) { return k < n ? sql.at(k) : QChar(); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if ((c == QLatin1Char('-') && en(i + 1) == QLatin1Char('-')) || c == QLatin1Char('#')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && en(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else if (c == QLatin1Char('\'')) {
            // A quoted text: a backslash takes the next character as it is, and a doubled quote
            // stands for one quote; an unclosed text ends with the statement.
            QString texto;
            ++i;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    texto += sql.at(i + 1);
                    i += 2;
                } else if (sql.at(i) == QLatin1Char('\'')) {
                    if (en(i + 1) == QLatin1Char('\'')) {
                        texto += QLatin1Char('\'');
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    texto += sql.at(i++);
                }
            }
            piezas.append({Pieza::Cadena, texto, nivel});
        } else if (c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype fin = sql.indexOf(cierre, i + 1);
            const qsizetype hasta = fin < 0 ? n : fin;
            piezas.append({Pieza::Nombre, sql.mid(i + 1, hasta - i - 1).toLower(), nivel});
            i = hasta + 1;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@')) && EsLetra(en(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && EsLetra(sql.at(j)))
                ++j;
            piezas.append({c == QLatin1Char(':') ? Pieza::Parametro : Pieza::Palabra, sql.mid(i, j - i), nivel});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && en(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && (EsLetra(sql.at(j)) || sql.at(j) == QLatin1Char('.')))
                ++j;
            piezas.append({Pieza::Numero, sql.mid(i, j - i), nivel});
            i = j;
        } else if (EsLetra(c)) {
            qsizetype j = i;
            while (j < n && EsLetra(sql.at(j)))
                ++j;
            // Words are upper-cased, so keyword checks compare against upper case; callers
            // lower-case them where they use them as names.
            piezas.append({Pieza::Palabra, sql.mid(i, j - i).toUpper(), nivel});
            i = j;
        } else if (c == QLatin1Char('(')) {
            // An opening bracket takes the level outside it and raises the level for what follows.
            piezas.append({Pieza::Simbolo, QStringLiteral("("), nivel++});
            ++i;
        } else if (c == QLatin1Char(')')) {
            // A closing bracket lowers the level first, so it gets the same level as its opening
            // bracket; an unmatched one never takes the level below 0.
            nivel = std::max(0, nivel - 1);
            piezas.append({Pieza::Simbolo, QStringLiteral(")"), nivel});
            ++i;
        } else {
            // Longer signs are tried first, so "<=>" is not read as "<=" followed by ">".
            static const QStringList dobles{QStringLiteral("<=>"), QStringLiteral("<="), QStringLiteral(">="),
                                            QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("||"),
                                            QStringLiteral("&&"), QStringLiteral(":=")};
            QString signo(c);
            for (const QString &d : dobles)
                if (sql.mid(i, d.size()) == d) {
                    signo = d;
                    break;
                }
            piezas.append({Pieza::Simbolo, signo, nivel});
            i += signo.size();
        }
    }
    return piezas;
}

bool EsPalabra(const Pieza &p, const char *palabra) { return p.Tipo == Pieza::Palabra && p.Texto == QLatin1String(palabra); }
bool EsSimbolo(const Pieza &p, const char *signo) { return p.Tipo == Pieza::Simbolo && p.Texto == QLatin1String(signo); }

// Words that end a table's reference where an alias could be.
bool PalabraReservada(const QString &palabra)
{
    // FilasDeCondicion also ends a condition's stretch at any of these words except AS, IGNORE,
    // DEFAULT and VALUES.
    static const QSet<QString> reservadas{
        QStringLiteral("WHERE"),     QStringLiteral("SET"),      QStringLiteral("JOIN"),     QStringLiteral("INNER"),
        QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),    QStringLiteral("CROSS"),    QStringLiteral("NATURAL"),
        QStringLiteral("STRAIGHT_JOIN"), QStringLiteral("OUTER"), QStringLiteral("FULL"),    QStringLiteral("ON"),
        QStringLiteral("USING"),     QStringLiteral("GROUP"),    QStringLiteral("ORDER"),    QStringLiteral("LIMIT"),
        QStringLiteral("HAVING"),    QStringLiteral("FOR"),      QStringLiteral("LOCK"),     QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"),    QStringLiteral("INTERSECT"), QStringLiteral("VALUES"),  QStringLiteral("VALUE"),
        QStringLiteral("SELECT"),    QStringLiteral("WINDOW"),   QStringLiteral("PARTITION"), QStringLiteral("FORCE"),
        QStringLiteral("IGNORE"),    QStringLiteral("USE"),      QStringLiteral("INTO"),     QStringLiteral("RETURNING"),
        QStringLiteral("DEFAULT"),   QStringLiteral("OFFSET"),   QStringLiteral("AS"),       QStringLiteral("WITH"),
        QStringLiteral("DO"),        QStringLiteral("NOWAIT"),   QStringLiteral("SKIP"),     QStringLiteral("WAIT")};
    return reservadas.contains(palabra);
}

// Bare words count as names, keywords included, so callers that must not take a keyword check
// PalabraReservada themselves. A word starting with @ is a variable and never a name.
bool EsNombre(const Pieza &p) { return p.Tipo == Pieza::Nombre || (p.Tipo == Pieza::Palabra && !p.Texto.startsWith(QLatin1Char('@'))); }

// A table a statement names.
struct Referencia {
    // Tabla is the last part of a dotted name, lower-cased; Alias is empty when none is written.
    QString Tabla, Alias;
    int Nivel = 0;
    qsizetype Posicion = 0;   // of its name
    qsizetype Fin = 0;        // after its reference (name, alias, hints)
    bool Destino = false;     // the table an INSERT or REPLACE writes
};

// What the statement says of one table's rows.
struct Filas {
    QString Tabla;
    // Columns compared with values (= or IN), each with its values.
    QHash<QString, QList<Parte>> Valores;
    bool Otras = false;          // other conditions, or rows not told apart
    bool SinCondicion = false;   // every row of the table
    bool Insercion = false;      // rows an INSERT makes (Insertadas; none known: a new row)
    QList<QHash<QString, Parte>> Insertadas;
    bool FilasDesconocidas = false;   // INSERT ... SELECT, or without its columns
    bool Compartida = false;     // read in share mode: others may hold them so too
};

class Analisis {
public:
    // valores_ keeps a reference to the map, so the map must outlive this Analisis.
    Analisis(const QString &sentencia, const QVariantMap &valores) : p_(Piezas(sentencia)), valores_(valores) {}

    // The leading word decides. A write yields every table it names. A SELECT or WITH yields its
    // tables only when run to lock (`lectura`) or when it locks by itself. Any other statement
    // yields nothing. Each table gets its rows from the INSERT's values or from the conditions,
    // together with whether it is held in share mode.
    QVector<Filas> Bloqueos(bool lectura)
    {
        QVector<Filas> filas;
        qsizetype inicio = 0;
        // Skips leading brackets and signs, so "(SELECT ...)" starts at SELECT.
        while (inicio < p_.size() && p_.at(inicio).Tipo != Pieza::Palabra)
            ++inicio;
        if (inicio >= p_.size())
            return filas;
        const QString verbo = p_.at(inicio).Texto;
        const bool escribe = verbo == QLatin1String("INSERT") || verbo == QLatin1String("REPLACE") ||
                             verbo == QLatin1String("UPDATE") || verbo == QLatin1String("DELETE");
        const bool consulta = verbo == QLatin1String("SELECT") || verbo == QLatin1String("WITH");
        if (!escribe && !(consulta && (lectura || LeeBloqueando())))
            return filas;
        const QVector<Referencia> referencias = Referencias(inicio, verbo);
        const QSet<qsizetype> escritas = consulta ? QSet<qsizetype>() : Escritas(inicio, verbo, referencias);
        // A SELECT ... FOR UPDATE (and one run through EjecutaOpenBloqueando)
        // takes its rows to write them, LOCK IN SHARE MODE and FOR SHARE to
        // read; a write reads the other tables it names in share mode.
        const bool paraEscribir = consulta && (lectura || LeeParaEscribir());
        for (const Referencia &r : referencias) {
            Filas f = r.Destino ? FilasInsertadas(r) : FilasDeCondicion(r, referencias);
            // A query's rows are shared unless it takes them to write. A write holds only the
            // tables it writes to write, so in INSERT ... SELECT the tables it reads are shared.
            f.Compartida = consulta ? !paraEscribir : !escritas.contains(r.Posicion);
            filas.append(f);
        }
        return filas;
    }

private:
    bool LeeParaEscribir() const
    {
        // FOR UPDATE anywhere counts, even inside a subquery.
        for (qsizetype i = 0; i + 1 < p_.size(); ++i)
            if (EsPalabra(p_.at(i), "FOR") && EsPalabra(p_.at(i + 1), "UPDATE"))
                return true;
        return false;
    }

    // The tables a write changes (by their name's position): an INSERT's
    // target; the tables an UPDATE's SET names (its first one for a bare
    // column); those a DELETE names before FROM, else the one after FROM.
    QSet<qsizetype> Escritas(qsizetype inicio, const QString &verbo, const QVector<Referencia> &referencias) const
    {
        QSet<qsizetype> escritas;
        // Only references at the verb's own level count, so a subquery's tables are never taken as
        // written.
        const int nivel = p_.at(inicio).Nivel;
        // Matches a name against each reference's alias or table name.
        const auto deNombre = [&](const QString &nombre) {
            for (const Referencia &r : referencias)
                if (r.Nivel == nivel && (r.Alias == nombre || (r.Alias.isEmpty() && r.Tabla == nombre) || r.Tabla == nombre))
                    escritas.insert(r.Posicion);
        };
        const auto primera = [&](qsizetype desde) {
            for (const Referencia &r : referencias)
                if (r.Nivel == nivel && r.Posicion > desde) {
                    escritas.insert(r.Posicion);
                    return;
                }
        };
        if (verbo == QLatin1String("INSERT") || verbo == QLatin1String("REPLACE")) {
            for (const Referencia &r : referencias)
                if (r.Destino)
                    escritas.insert(r.Posicion);
        } else if (verbo == QLatin1String("UPDATE")) {
            // Finds the SET at the statement's own level.
            qsizetype set = inicio;
            while (set < p_.size() && !(EsPalabra(p_.at(set), "SET") && p_.at(set).Nivel == nivel))
                ++set;
            bool sinTabla = false;
            // Each assignment starts after SET or after a comma at that level. A qualified column
            // (t.col) names its table; a bare column leaves the table unknown.
            for (qsizetype i = set; i + 1 < p_.size(); ++i) {
                const Pieza &p = p_.at(i);
                if (p.Nivel != nivel || !(EsPalabra(p, "SET") || EsSimbolo(p, ",")))
                    continue;
                if (EsPalabra(p_.at(i + 1), "WHERE"))
                    break;
                if (i + 3 < p_.size() && EsNombre(p_.at(i + 1)) && EsSimbolo(p_.at(i + 2), "."))
                    deNombre(p_.at(i + 1).Texto.toLower());
                else
                    sinTabla = true;
            }
            // A bare column, or no table found, falls back to the first table after UPDATE. For
            // UPDATE a JOIN b SET b.x = 1, y = 2, both b and a count as written.
            if (sinTabla || escritas.isEmpty())
                primera(inicio);
        } else if (verbo == QLatin1String("DELETE")) {
            // A multi-table DELETE names its targets between DELETE and FROM; the modifiers are
            // skipped.
            qsizetype i = inicio + 1;
            for (; i < p_.size() && !EsPalabra(p_.at(i), "FROM"); ++i)
                if (EsNombre(p_.at(i)) && !EsPalabra(p_.at(i), "LOW_PRIORITY") && !EsPalabra(p_.at(i), "QUICK") &&
                    !EsPalabra(p_.at(i), "IGNORE"))
                    deNombre(p_.at(i).Texto.toLower());
            // DELETE FROM t writes the first table after FROM.
            if (escritas.isEmpty())
                primera(i);
        }
        return escritas;
    }

    // FOR UPDATE, FOR SHARE, LOCK IN SHARE MODE anywhere in it.
    bool LeeBloqueando() const
    {
        for (qsizetype i = 0; i + 1 < p_.size(); ++i) {
            if (EsPalabra(p_.at(i), "FOR") && (EsPalabra(p_.at(i + 1), "UPDATE") || EsPalabra(p_.at(i + 1), "SHARE")))
                return true;
            if (EsPalabra(p_.at(i), "LOCK") && i + 3 < p_.size() && EsPalabra(p_.at(i + 1), "IN") &&
                EsPalabra(p_.at(i + 2), "SHARE") && EsPalabra(p_.at(i + 3), "MODE"))
                return true;
        }
        return false;
    }

    // The table named at `i` (a name, or database.name) with its alias and
    // index hints; nothing for a derived table.
    std::optional<Referencia> LeerReferencia(qsizetype i) const
    {
        // A reserved word here ends the list, so in FROM t WHERE the word WHERE is never taken as
        // a table.
        if (i >= p_.size() || !EsNombre(p_.at(i)) || (p_.at(i).Tipo == Pieza::Palabra && PalabraReservada(p_.at(i).Texto)))
            return std::nullopt;
        Referencia r;
        r.Nivel = p_.at(i).Nivel;
        r.Posicion = i;
        r.Tabla = p_.at(i).Texto.toLower();
        qsizetype j = i + 1;
        // For db.table, the last part is the table.
        while (j + 1 < p_.size() && EsSimbolo(p_.at(j), ".") && EsNombre(p_.at(j + 1))) {
            r.Tabla = p_.at(j + 1).Texto.toLower();
            j += 2;
        }
        if (j < p_.size() && EsPalabra(p_.at(j), "AS"))
            ++j;
        // An alias is the next name, unless it is a reserved word.
        if (j < p_.size() && EsNombre(p_.at(j)) && !(p_.at(j).Tipo == Pieza::Palabra && PalabraReservada(p_.at(j).Texto)))
            r.Alias = p_.at(j++).Texto.toLower();
        // USE / FORCE / IGNORE INDEX (...)
        while (j + 1 < p_.size() && (EsPalabra(p_.at(j), "USE") || EsPalabra(p_.at(j), "FORCE") || EsPalabra(p_.at(j), "IGNORE")) &&
               (EsPalabra(p_.at(j + 1), "INDEX") || EsPalabra(p_.at(j + 1), "KEY"))) {
            j += 2;
            while (j < p_.size() && !EsSimbolo(p_.at(j), "("))
                ++j;
            // Skips the hint's bracketed index list, including any FOR clause before it.
            j = Cierre(j) + 1;
        }
        r.Fin = j;
        return r;
    }

    // The closing bracket of the one at `i`.
    qsizetype Cierre(qsizetype i) const
    {
        if (i >= p_.size())
            return p_.size();
        // A closing bracket shares its opening bracket's level (see Piezas), so the first ")" at
        // that level after it is its pair; with none, the end of the statement is returned.
        const int nivel = p_.at(i).Nivel;
        for (qsizetype j = i + 1; j < p_.size(); ++j)
            if (EsSimbolo(p_.at(j), ")") && p_.at(j).Nivel == nivel)
                return j;
        return p_.size();
    }

    // A list of tables from `i` (comma-separated at one level); each is added.
    void LeerLista(qsizetype i, QVector<Referencia> &referencias, bool lista) const
    {
        while (i < p_.size()) {
            if (EsSimbolo(p_.at(i), "(")) {
                // A derived table: its own tables are read where they are named.
                i = Cierre(i) + 1;
                if (i < p_.size() && EsPalabra(p_.at(i), "AS"))
                    ++i;
                if (i < p_.size() && EsNombre(p_.at(i)) && !(p_.at(i).Tipo == Pieza::Palabra && PalabraReservada(p_.at(i).Texto)))
                    ++i;
            } else {
                const std::optional<Referencia> r = LeerReferencia(i);
                if (!r)
                    return;
                referencias.append(*r);
                i = r->Fin;
            }
            // Only a list goes on past commas; a JOIN names one table.
            if (!lista || i >= p_.size() || !EsSimbolo(p_.at(i), ","))
                return;
            ++i;
        }
    }

    // Scans every word at every level, so tables in subqueries and derived tables are found where
    // their FROM or JOIN stands. FROM takes a comma list, JOIN takes one table, DELETE ... USING
    // takes a list, UPDATE takes its list after its modifiers, and INSERT or REPLACE takes its
    // target after its modifiers, INTO and SQLite's OR clause, marked as Destino.
    QVector<Referencia> Referencias(qsizetype inicio, const QString &verbo) const
    {
        QVector<Referencia> referencias;
        for (qsizetype i = inicio; i < p_.size(); ++i) {
            const Pieza &p = p_.at(i);
            if (p.Tipo != Pieza::Palabra)
                continue;
            if (p.Texto == QLatin1String("FROM")) {
                LeerLista(i + 1, referencias, true);
            } else if (p.Texto == QLatin1String("JOIN") || p.Texto == QLatin1String("STRAIGHT_JOIN")) {
                LeerLista(i + 1, referencias, false);
            } else if (p.Texto == QLatin1String("USING") && verbo == QLatin1String("DELETE") && i + 1 < p_.size() &&
                       !EsSimbolo(p_.at(i + 1), "(")) {
                LeerLista(i + 1, referencias, true);
            } else if (i == inicio && p.Texto == QLatin1String("UPDATE")) {
                qsizetype j = i + 1;
                while (j < p_.size() && (EsPalabra(p_.at(j), "LOW_PRIORITY") || EsPalabra(p_.at(j), "IGNORE")))
                    ++j;
                LeerLista(j, referencias, true);
            } else if (i == inicio && (p.Texto == QLatin1String("INSERT") || p.Texto == QLatin1String("REPLACE"))) {
                qsizetype j = i + 1;
                while (j < p_.size() && (EsPalabra(p_.at(j), "LOW_PRIORITY") || EsPalabra(p_.at(j), "DELAYED") ||
                                         EsPalabra(p_.at(j), "HIGH_PRIORITY") || EsPalabra(p_.at(j), "IGNORE") ||
                                         EsPalabra(p_.at(j), "INTO") || EsPalabra(p_.at(j), "OR") ||
                                         EsPalabra(p_.at(j), "REPLACE") || EsPalabra(p_.at(j), "ABORT") ||
                                         EsPalabra(p_.at(j), "FAIL") || EsPalabra(p_.at(j), "ROLLBACK")))
                    ++j;
                if (std::optional<Referencia> r = LeerReferencia(j)) {
                    r->Destino = true;
                    referencias.append(*r);
                }
            }
        }
        return referencias;
    }

    // A value: a number, a text or a bound value; nothing for anything else.
    std::optional<Parte> LeerValor(qsizetype &i, qsizetype fin) const
    {
        if (i >= fin)
            return std::nullopt;
        // A leading sign: "-" negates a number, while a negated text or NULL is no value.
        bool negativo = false;
        qsizetype j = i;
        if (EsSimbolo(p_.at(j), "-") || EsSimbolo(p_.at(j), "+")) {
            negativo = EsSimbolo(p_.at(j), "-");
            ++j;
        }
        if (j >= fin)
            return std::nullopt;
        const Pieza &p = p_.at(j);
        std::optional<Parte> parte;
        // A number literal such as 1.5 is neither a whole number nor a date, so it becomes the
        // text "1.5".
        if (p.Tipo == Pieza::Numero) {
            parte = ParteDeTexto(p.Texto);
        } else if (p.Tipo == Pieza::Cadena && !negativo) {
            parte = ParteDeTexto(p.Texto);
        } else if (p.Tipo == Pieza::Parametro) {
            // A parameter is looked up by its text, colon included; an unbound parameter is no
            // value.
            const auto it = valores_.constFind(p.Texto);
            if (it == valores_.cend())
                return std::nullopt;
            parte = ParteDeValor(*it);
        } else if (EsPalabra(p, "NULL") && !negativo) {
            // NULL is kept as the text NULL.
            parte = Parte{0, true, 0, QStringLiteral("NULL")};
        }
        if (!parte)
            return std::nullopt;
        if (negativo) {
            if (parte->EsTexto)
                return std::nullopt;
            parte->Numero = -parte->Numero;
        }
        // On success, i moves past the value; on failure it stays where it was.
        i = j + 1;
        return parte;
    }

    // A column of `r` at `i` ([table.]column): its name, or empty.
    QString LeerColumna(qsizetype &i, qsizetype fin, const Referencia &r, bool unaTabla, bool *ajena) const
    {
        if (i >= fin || !EsNombre(p_.at(i)))
            return {};
        QStringList partes{p_.at(i).Texto.toLower()};
        qsizetype j = i + 1;
        while (j + 1 < fin && EsSimbolo(p_.at(j), ".") && EsNombre(p_.at(j + 1))) {
            partes << p_.at(j + 1).Texto.toLower();
            j += 2;
        }
        if (j < fin && EsSimbolo(p_.at(j), "("))
            return {};   // a function
        i = j;
        const QString columna = partes.constLast();
        // A bare column is taken as r's only when the query has one table; with several tables it
        // could belong to another.
        if (partes.size() == 1) {
            *ajena = !unaTabla;
            return columna;
        }
        const QString tabla = partes.at(partes.size() - 2);
        *ajena = tabla != (r.Alias.isEmpty() ? r.Tabla : r.Alias) && tabla != r.Tabla;
        return columna;
    }

    // The conditions on `r` in its query (WHERE and the joins' ON, at its level).
    Filas FilasDeCondicion(const Referencia &r, const QVector<Referencia> &todas) const
    {
        Filas f;
        f.Tabla = r.Tabla;
        // Its query: the stretch at its level around it.
        qsizetype desde = r.Posicion, hasta = r.Posicion;
        // Walks out from r's name while the tokens stay at its level or deeper, which bounds its
        // query or subquery.
        while (desde > 0 && p_.at(desde - 1).Nivel >= r.Nivel)
            --desde;
        while (hasta < p_.size() && p_.at(hasta).Nivel >= r.Nivel)
            ++hasta;
        // Counts the tables of that query. An INSERT's target is left out, so INSERT ... SELECT
        // FROM t counts one table.
        int tablas = 0;
        for (const Referencia &o : todas)
            if (!o.Destino && o.Nivel == r.Nivel && o.Posicion >= desde && o.Posicion < hasta)
                ++tablas;
        // The condition's stretches: after WHERE and after each ON.
        QVector<std::pair<qsizetype, qsizetype>> tramos;
        bool hayWhere = false;
        for (qsizetype i = desde; i < hasta; ++i) {
            const Pieza &p = p_.at(i);
            if (p.Nivel != r.Nivel || p.Tipo != Pieza::Palabra)
                continue;
            const bool where = p.Texto == QLatin1String("WHERE");
            if (!where && p.Texto != QLatin1String("ON"))
                continue;
            // ON DUPLICATE KEY and ON CONFLICT begin an upsert's clause, not a join condition.
            if (!where && i + 1 < hasta && (EsPalabra(p_.at(i + 1), "DUPLICATE") || EsPalabra(p_.at(i + 1), "CONFLICT")))
                continue;
            hayWhere = hayWhere || where;
            qsizetype j = i + 1;
            while (j < hasta) {
                const Pieza &q = p_.at(j);
                // A stretch ends at the next reserved word at that level, such as ORDER, GROUP or
                // JOIN, or at ";".
                if (q.Nivel == r.Nivel && q.Tipo == Pieza::Palabra &&
                    (PalabraReservada(q.Texto) && q.Texto != QLatin1String("AS") && q.Texto != QLatin1String("IGNORE") &&
                     q.Texto != QLatin1String("DEFAULT") && q.Texto != QLatin1String("VALUES")))
                    break;
                if (q.Nivel == r.Nivel && EsSimbolo(q, ";"))
                    break;
                ++j;
            }
            tramos.append({i + 1, j});
            // The scan goes on after the stretch just read.
            i = j - 1;
        }
        // UPDATE and DELETE with no condition: every row; a query with
        // several tables and no condition: rows not told apart.
        if (!hayWhere && tramos.isEmpty()) {
            if (tablas == 1)
                f.SinCondicion = true;
            else
                f.Otras = true;
            return f;
        }
        if (!hayWhere)
            f.Otras = true;   // joined: rows of it that match the others
        // Each stretch adds its values to the same Filas, so the conditions of WHERE and every ON
        // combine.
        for (const auto &[inicio, fin] : tramos)
            LeerCondicion(inicio, fin, r, tablas == 1, f);
        return f;
    }

    // The conditions joined by AND in [inicio, fin): those on a column of `r`
    // against values; anything else makes them other conditions.
    void LeerCondicion(qsizetype inicio, qsizetype fin, const Referencia &r, bool unaTabla, Filas &f) const
    {
        if (inicio >= fin)
            return;
        const int nivel = p_.at(inicio).Nivel;
        // Split by AND at its level; an OR there: nothing is known.
        QVector<std::pair<qsizetype, qsizetype>> partes;
        qsizetype desde = inicio;
        bool entre = false;
        for (qsizetype i = inicio; i < fin; ++i) {
            const Pieza &p = p_.at(i);
            if (p.Nivel != nivel)
                continue;
            // An OR at this level means the rows can't be told apart from the values, so the whole
            // stretch counts as other conditions.
            if (EsPalabra(p, "OR") || EsPalabra(p, "XOR") || EsSimbolo(p, "||")) {
                f.Otras = true;
                return;
            }
            // The AND of BETWEEN x AND y belongs to that comparison and does not split the
            // condition.
            if (EsPalabra(p, "BETWEEN"))
                entre = true;
            if (EsPalabra(p, "AND") || EsSimbolo(p, "&&")) {
                if (entre) {
                    entre = false;
                    continue;
                }
                partes.append({desde, i});
                desde = i + 1;
            }
        }
        partes.append({desde, fin});
        for (auto [a, b] : partes) {
            // Brackets around the whole condition.
            while (b - a >= 2 && EsSimbolo(p_.at(a), "(") && Cierre(a) == b - 1) {
                ++a;
                --b;
            }
            // A part that is not a plain comparison on r makes the rows not sure, while the parts
            // that are plain comparisons still record their values.
            if (!LeerComparacion(a, b, r, unaTabla, f))
                f.Otras = true;
        }
    }

    // column = value, value = column, column IN (values), value = value.
    bool LeerComparacion(qsizetype a, qsizetype b, const Referencia &r, bool unaTabla, Filas &f) const
    {
        if (a >= b)
            return false;
        qsizetype i = a;
        bool ajena = false;
        QString columna = LeerColumna(i, b, r, unaTabla, &ajena);
        if (!columna.isEmpty()) {
            // Another table's column, such as a join's b.ref, says nothing of r's rows.
            if (ajena)
                return false;
            if (i < b && EsSimbolo(p_.at(i), "=")) {
                ++i;
                const std::optional<Parte> v = LeerValor(i, b);
                // The value must end the part, so in id = 5 + 1 there is no value.
                if (!v || i != b)
                    return false;
                f.Valores[columna].append(*v);
                return true;
            }
            if (i + 1 < b && EsPalabra(p_.at(i), "IN") && EsSimbolo(p_.at(i + 1), "(")) {
                const qsizetype cierre = Cierre(i + 1);
                // The IN list's bracket must close the part.
                if (cierre != b - 1)
                    return false;
                QList<Parte> lista;
                qsizetype j = i + 2;
                while (j < cierre) {
                    const std::optional<Parte> v = LeerValor(j, cierre);
                    if (!v)
                        return false;
                    lista << *v;
                    // Values must be separated by commas; anything else, such as a subquery,
                    // fails.
                    if (j < cierre && !EsSimbolo(p_.at(j), ","))
                        return false;
                    if (j < cierre)
                        ++j;
                }
                if (lista.isEmpty())
                    return false;
                // For example, ref_cabecera IN (:a, 7) adds the value bound to :a and 7 to
                // ref_cabecera.
                f.Valores[columna].append(lista);
                return true;
            }
            return false;
        }
        const std::optional<Parte> izquierda = LeerValor(i, b);
        if (!izquierda || i >= b || !EsSimbolo(p_.at(i), "="))
            return false;
        ++i;
        qsizetype k = i;
        // Two values: true when they are equal (1 = 1 says nothing of the rows), false otherwise,
        // which makes the rows not sure.
        if (const std::optional<Parte> derecha = LeerValor(k, b); derecha && k == b)
            return Comparar(*izquierda, *derecha) == 0;   // 1 = 1
        // Value first: 5 = id is read like id = 5.
        columna = LeerColumna(i, b, r, unaTabla, &ajena);
        if (columna.isEmpty() || ajena || i != b)
            return false;
        f.Valores[columna].append(*izquierda);
        return true;
    }

    // The rows an INSERT or REPLACE writes into `r`.
    Filas FilasInsertadas(const Referencia &r) const
    {
        Filas f;
        f.Tabla = r.Tabla;
        f.Insercion = true;
        // Reading starts after the target's reference (name, alias, hints).
        qsizetype i = r.Fin;
        QStringList columnas;
        // The column list; INSERT INTO t (SELECT ...) has none.
        if (i < p_.size() && EsSimbolo(p_.at(i), "(") && !(i + 1 < p_.size() && EsPalabra(p_.at(i + 1), "SELECT"))) {
            const qsizetype cierre = Cierre(i);
            for (qsizetype j = i + 1; j < cierre; ++j)
                if (EsNombre(p_.at(j)) && p_.at(j).Nivel == r.Nivel + 1)
                    columnas << p_.at(j).Texto.toLower();
            i = cierre + 1;
        }
        if (i < p_.size() && (EsPalabra(p_.at(i), "VALUES") || EsPalabra(p_.at(i), "VALUE"))) {
            // VALUES without a column list leaves the key columns unknown.
            if (columnas.isEmpty())
                f.FilasDesconocidas = true;
            ++i;
            while (i < p_.size() && EsSimbolo(p_.at(i), "(")) {
                const qsizetype cierre = Cierre(i);
                QHash<QString, Parte> fila;
                qsizetype j = i + 1;
                // One tuple: the n-th value goes with the n-th column.
                for (const QString &columna : std::as_const(columnas)) {
                    // The value up to the next comma at the tuple's level.
                    qsizetype fin = j;
                    while (fin < cierre && !(EsSimbolo(p_.at(fin), ",") && p_.at(fin).Nivel == r.Nivel + 1))
                        ++fin;
                    qsizetype k = j;
                    // Only a single literal or bound value is kept; an expression leaves that
                    // column unknown for this row.
                    if (const std::optional<Parte> v = LeerValor(k, fin); v && k == fin)
                        fila.insert(columna, *v);
                    j = fin + 1;
                }
                f.Insertadas.append(fila);
                i = cierre + 1;
                // Further tuples follow after a comma.
                if (i < p_.size() && EsSimbolo(p_.at(i), ","))
                    ++i;
                else
                    break;
            }
        } else if (i < p_.size() && EsPalabra(p_.at(i), "SET")) {
            QHash<QString, Parte> fila;
            qsizetype j = i + 1;
            while (j + 1 < p_.size() && EsNombre(p_.at(j)) && EsSimbolo(p_.at(j + 1), "=")) {
                const QString columna = p_.at(j).Texto.toLower();
                qsizetype fin = j + 2;
                while (fin < p_.size() && !(EsSimbolo(p_.at(fin), ",") && p_.at(fin).Nivel == r.Nivel) &&
                       !(EsPalabra(p_.at(fin), "ON") && p_.at(fin).Nivel == r.Nivel))
                    ++fin;
                qsizetype k = j + 2;
                if (const std::optional<Parte> v = LeerValor(k, fin); v && k == fin)
                    fila.insert(columna, *v);
                if (fin >= p_.size() || !EsSimbolo(p_.at(fin), ","))
                    break;
                j = fin + 1;
            }
            f.Insertadas.append(fila);
        } else {
            f.FilasDesconocidas = true;   // INSERT ... SELECT
        }
        // An upsert, or a REPLACE, takes the row of that key when there is
        // one: the same row as the key it makes.
        return f;
    }

    QVector<Pieza> p_;
    const QVariantMap &valores_;
};

// ---- what the rows are, for the check ------------------------------------------------------

struct Bloqueo {
    QString Tabla;
    // Points into DatosTabla's static table, so it stays valid.
    const TablaOrdenada *Datos = nullptr;
    bool Nueva = false;          // a row it makes, named by no key
    bool Seguro = false;         // it holds every row of its stretches
    QList<Tramo> Tramos;         // empty with Nueva
    QList<Parte> Familia;        // of a detail table: the rows they belong to (empty: not named)
    bool UnaFila = false;        // one row made (its id is learned after: AnotarInsertada)
    bool Compartido = false;     // read in share mode
};

// Every combination of the values of `columnas` (at most a few hundred).
QList<Clave> Combinaciones(const QHash<QString, QList<Parte>> &valores, const QStringList &columnas)
{
    // Starts from one empty key and extends it with every value of each column in turn:
    // ref_articulo IN (1, 2) with ref_almacen IN (3, 4, 5) gives six keys. Past 500 it gives up
    // with an empty list, which the caller takes as rows not known.
    QList<Clave> claves{Clave()};
    for (const QString &columna : columnas) {
        QList<Clave> nuevas;
        for (const Clave &c : std::as_const(claves))
            for (const Parte &p : valores.value(columna)) {
                nuevas << (Clave(c) << p);
                if (nuevas.size() > 500)
                    return {};
            }
        claves = nuevas;
    }
    return claves;
}

// Turns what a statement says of a table's rows into key ranges, and decides whether those are
// exactly the rows it holds (Seguro).
Bloqueo BloqueoDe(const Filas &f, const TablaOrdenada &datos)
{
    Bloqueo b;
    b.Tabla = f.Tabla;
    b.Datos = &datos;
    b.Compartido = f.Compartida;
    // Detail tables have no key, except the stock rows; a table of the order uses its own key.
    const QStringList clave = datos.Detalle ? (f.Tabla == kStock ? kClaveStock : QStringList()) : datos.Clave;
    // Every row: one range from all-lowest to all-highest, at least one part long even for a
    // keyless table.
    const auto todo = [&](bool seguro) {
        Clave menor, mayor;
        for (qsizetype i = 0; i < std::max<qsizetype>(1, clave.size()); ++i) {
            menor << Parte::Menor();
            mayor << Parte::Mayor();
        }
        b.Tramos = {{menor, mayor}};
        b.Seguro = seguro;
    };
    if (f.Insercion) {
        // With a key of id alone, a row written without its id gets one from the database, so it
        // counts as a new row (Nueva) rather than as unknown rows.
        const bool porId = clave == QStringList{QStringLiteral("id")};
        bool desconocidas = f.FilasDesconocidas && !porId && !clave.isEmpty();
        b.Nueva = f.FilasDesconocidas && porId;
        for (const QHash<QString, Parte> &fila : f.Insertadas) {
            if (!datos.ColumnaFamilia.isEmpty() && fila.contains(datos.ColumnaFamilia))
                b.Familia << fila.value(datos.ColumnaFamilia);
            if (clave.isEmpty())
                continue;   // a detail row: held with the row it belongs to
            Clave c;
            // Takes the key's columns in order; a column that is missing or has no plain value
            // stops the key short.
            for (const QString &columna : clave) {
                if (!fila.contains(columna))
                    break;
                c << fila.value(columna);
            }
            if (c.size() == clave.size())
                b.Tramos << Tramo{c, c};
            else if (porId)
                b.Nueva = true;
            else
                desconocidas = true;
        }
        // When some row's key is unknown, every row is taken, and not surely.
        if (desconocidas)
            todo(false);
        else if (!b.Tramos.isEmpty() && !b.Nueva)
            b.Seguro = true;
        // Only a single known new row can learn its id later, through AnotarInsertada.
        b.UnaFila = b.Nueva && !f.FilasDesconocidas && f.Insertadas.size() == 1;
        // For a detail table, the header rows count as named only if every inserted row names one.
        if (datos.Detalle && !datos.ColumnaFamilia.isEmpty() && b.Familia.size() != f.Insertadas.size())
            b.Familia.clear();   // some row names none
        return b;
    }
    if (!datos.ColumnaFamilia.isEmpty())
        b.Familia = f.Valores.value(datos.ColumnaFamilia);
    // UPDATE or DELETE with no condition: every row, and surely all of them.
    if (f.SinCondicion) {
        todo(true);
        return b;
    }
    // The leading key columns with values: their rows; the rest of the key free.
    QStringList prefijo;
    // Takes the leading key columns that have values. For cajas_diarias, ref_empresa = 3 alone
    // gives the range (3, …); fecha alone gives no prefix and so every row.
    for (const QString &columna : clave) {
        if (!f.Valores.contains(columna))
            break;
        prefijo << columna;
    }
    const QList<Clave> claves = prefijo.isEmpty() ? QList<Clave>() : Combinaciones(f.Valores, prefijo);
    if (claves.isEmpty()) {
        todo(false);
        return b;
    }
    for (const Clave &c : claves) {
        Clave desde = c, hasta = c;
        for (qsizetype i = c.size(); i < clave.size(); ++i) {
            desde << Parte::Menor();
            hasta << Parte::Mayor();
        }
        b.Tramos << Tramo{desde, hasta};
    }
    // Conditions on the key's leading columns and nothing else: all those
    // rows and only those.
    b.Seguro = !f.Otras;
    for (auto it = f.Valores.cbegin(); it != f.Valores.cend(); ++it)
        if (!prefijo.contains(it.key()))
            b.Seguro = false;
    return b;
}

// The readable form of a lock, with ranges shown by their start: "clientes 5, 7", "clientes todas"
// (every row, surely), "clientes ?" (rows not known), "facturas_lineas de 12" for detail rows, and
// " compartidas" appended when read in share mode.
QString Describir(const Bloqueo &b)
{
    QString texto = b.Tabla;
    if (b.Nueva) {
        texto += QStringLiteral(" nueva");
    } else if (!b.Datos->Detalle || b.Tabla == kStock) {
        QStringList tramos;
        for (const Tramo &t : b.Tramos)
            tramos << Mostrar(t.Desde);
        // A range that starts at the lowest end stands for rows not named by their key.
        const bool todas = b.Tramos.isEmpty() || b.Tramos.constFirst().Desde.constFirst().Extremo < 0;
        texto += todas ? (b.Seguro ? QStringLiteral(" todas") : QStringLiteral(" ?")) : QLatin1Char(' ') + tramos.join(QStringLiteral(", "));
    }
    if (b.Datos->Detalle && b.Tabla != kStock) {
        QStringList familia;
        for (const Parte &p : b.Familia)
            familia << p.Mostrar();
        texto += QStringLiteral(" de ") + (familia.isEmpty() ? QStringLiteral("?") : familia.join(QStringLiteral(", ")));
    }
    if (b.Compartido)
        texto += QStringLiteral(" compartidas");
    return texto;
}

// What a statement locks, in the order it takes it (each table as the
// statement names it: the table it writes first).
QVector<Bloqueo> BloqueosDe(const QString &sentencia, const QVariantMap &valores, bool lectura, const QString &reserva)
{
    QVector<Bloqueo> bloqueos;
    // The numbering reservation statement, compared with blanks simplified: it surely locks the
    // one row of its :clave.
    if (!reserva.isEmpty() && sentencia.simplified() == reserva.simplified()) {
        Bloqueo b;
        b.Tabla = kBloqueoNumeracion;
        b.Datos = &DatosTabla(kBloqueoNumeracion);
        const Parte clave = ParteDeValor(valores.value(QStringLiteral(":clave")));
        b.Tramos = {{{clave}, {clave}}};
        b.Seguro = true;
        bloqueos.append(b);
        return bloqueos;
    }
    Analisis analisis(sentencia, valores);
    for (const Filas &f : analisis.Bloqueos(lectura)) {
        const TablaOrdenada &datos = DatosTabla(f.Tabla);
        // Tables outside the order are not checked.
        if (datos.Rango.Rango > 0)
            bloqueos.append(BloqueoDe(f, datos));
    }
    return bloqueos;
}

// ---- the breaches ------------------------------------------------------------------------

QMutex gMutexInfracciones;
// Breaches are kept here while no destination is set, until TomarInfracciones takes them.
QStringList gInfracciones;
// Set by EnviarInfraccionesA; while it is set, breaches go to it instead of to the list.
std::function<void(const QString &)> gDestino;

// A statement's text on one line, short enough to read in a failure.
QString Resumen(const QString &sentencia)
{
    const QString texto = sentencia.simplified();
    // Statements longer than 300 characters are cut there, with "…" after.
    return texto.size() > 300 ? texto.left(300) + QStringLiteral("…") : texto;
}

// Kept for the test programs (or handed on), then thrown.
[[noreturn]] void Infraccion(const QString &que, const QString &antes, const QString &despues)
{
    QString infraccion = QStringLiteral("Orden de bloqueos incumplido: la transacción bloquea %1.").arg(que);
    if (!antes.isEmpty())
        infraccion += QStringLiteral("\n  antes: ") + Resumen(antes);
    infraccion += QStringLiteral("\n  después: ") + Resumen(despues);
    // The destination is copied under the mutex and called after the mutex is released, so the
    // destination can itself call TomarInfracciones or EnviarInfraccionesA without waiting on the
    // same mutex.
    std::function<void(const QString &)> destino;
    {
        QMutexLocker bloqueo(&gMutexInfracciones);
        if (gDestino)
            destino = gDestino;
        else
            gInfracciones << infraccion;
    }
    if (destino)
        destino(infraccion);
    // The breach is recorded first and then thrown in every case, so the statement that caused it
    // fails.
    throw EQorExcepcion(infraccion);
}

} // namespace

// A table's header and rank, as CrearTablas set them; a table outside the order gets the default
// entry.
TQorRangoBloqueo RangoBloqueoDeTabla(const QString &tabla) { return DatosTabla(tabla).Rango; }

struct TQorComprobacionOrdenBloqueos::Estado {
    // Of each table of the order: the rows held for sure, the highest place
    // taken and the statement that took it.
    struct Tabla {
        QList<Tramo> Seguros;        // to write
        QList<Tramo> Compartidos;    // read in share mode
        // Maximo is the highest key taken so far in the table, as the Hasta of its ranges; rows
        // taken anew must not come below it.
        bool HayMaximo = false;
        Clave Maximo;
        // The statements shown as "antes" in breach messages.
        QString Sentencia, SentenciaCompartida;
    };
    QHash<QString, Tabla> tablas;
    // The highest rank locked in this transaction, its table, and the latest statement at that
    // rank.
    int rangoMaximo = 0;
    QString tablaMaxima, sentenciaMaxima;
    // The stock rows: the highest article whose rows are held.
    bool hayArticuloStock = false;
    // The highest article whose stock rows have been taken, and the statement that took it.
    Parte articuloStock;
    QString sentenciaStock;
    // The table whose new row the last statement made (AnotarInsertada).
    QString tablaInsertada;

    // Whether the rows of `t` are held, to write (or, `compartida`, at least to read).
    bool Retenida(const QString &tabla, const Tramo &t, bool compartida = false) const
    {
        const auto it = tablas.constFind(tabla);
        if (it == tablas.cend())
            return false;
        // A held range contains t when it starts at or before t and ends at or after it. A held
        // (3, …) to (3, …) contains (3, 7), because the lowest end sorts before 7 and the highest
        // end after it.
        const auto contiene = [&t](const QList<Tramo> &tramos) {
            return std::any_of(tramos.cbegin(), tramos.cend(), [&t](const Tramo &s) {
                return Comparar(s.Desde, t.Desde) <= 0 && Comparar(t.Hasta, s.Hasta) <= 0;
            });
        };
        return contiene(it->Seguros) || (compartida && contiene(it->Compartidos));
    }
    // Whether some row of `t` is held in share mode.
    bool LeidaCompartida(const QString &tabla, const Tramo &t) const
    {
        const auto it = tablas.constFind(tabla);
        if (it == tablas.cend())
            return false;
        // Overlap rather than containment: any shared row of t is enough.
        return std::any_of(it->Compartidos.cbegin(), it->Compartidos.cend(), [&t](const Tramo &s) {
            return Comparar(s.Desde, t.Hasta) <= 0 && Comparar(t.Desde, s.Hasta) <= 0;
        });
    }
};

TQorComprobacionOrdenBloqueos::TQorComprobacionOrdenBloqueos() : estado_(std::make_unique<Estado>()) {}

TQorComprobacionOrdenBloqueos::~TQorComprobacionOrdenBloqueos() = default;

// True only in builds that define the checking macro.
bool TQorComprobacionOrdenBloqueos::Activa()
{
#ifdef CORVENA_COMPROBAR_ORDEN_BLOQUEOS
    return true;
#else
    return false;
#endif
}

// Forgets everything held. Call it at the start of each transaction, or the new transaction is
// checked against the last one's locks.
void TQorComprobacionOrdenBloqueos::Empezar() { *estado_ = Estado(); }

// The locks a statement would take, as text, without checking or changing the state. A statement
// that ends with the lock suffix counts as a locking read, like `lectura`.
QStringList TQorComprobacionOrdenBloqueos::Describir(const QString &sentencia, const QVariantMap &valores, bool lectura,
                                                     const QString &sufijoBloqueo, const QString &reserva)
{
    const QString sufijo = sufijoBloqueo.simplified();
    const bool conSufijo = !sufijo.isEmpty() && sentencia.simplified().endsWith(sufijo, Qt::CaseInsensitive);
    QStringList textos;
    for (const Bloqueo &b : BloqueosDe(sentencia, valores, lectura || conSufijo, reserva))
        textos << ::Describir(b);
    return textos;
}

// Checks one statement's locks against what the transaction holds, throws at the first breach, and
// records what the statement takes. Statements must be given in the order they run.
void TQorComprobacionOrdenBloqueos::Anotar(const QString &sentencia, const QVariantMap &valores, bool lectura,
                                           const QString &sufijoBloqueo, const QString &reserva)
{
    Estado &e = *estado_;
    // Cleared first, so AnotarInsertada after a statement that made no single new row does
    // nothing.
    e.tablaInsertada.clear();
    const QString sufijo = sufijoBloqueo.simplified();
    const bool conSufijo = !sufijo.isEmpty() && sentencia.simplified().endsWith(sufijo, Qt::CaseInsensitive);
    const QVector<Bloqueo> bloqueos = BloqueosDe(sentencia, valores, lectura || conSufijo, reserva);
    for (const Bloqueo &b : bloqueos) {
        const TablaOrdenada &datos = *b.Datos;
        if (datos.Detalle) {
            // Held with the row it belongs to, which must be held already.
            const QString &cabecera = datos.Rango.Familia;
            // operator[] makes an empty entry for a header never touched, and that entry holds
            // nothing.
            const Estado::Tabla &retenidas = e.tablas[cabecera];
            if (b.Familia.isEmpty()) {
                // Detail rows with no header row named: the header must hold some row to write.
                if (retenidas.Seguros.isEmpty())
                    Infraccion(QStringLiteral("filas de «%1» sin tener bloqueada ninguna fila de «%2»").arg(b.Tabla, cabecera),
                               retenidas.Sentencia.isEmpty() ? e.sentenciaMaxima : retenidas.Sentencia, sentencia);
            } else {
                // Each header row named must be held to write; share mode is not enough.
                for (const Parte &p : b.Familia)
                    if (!e.Retenida(cabecera, {{p}, {p}}))
                        Infraccion(QStringLiteral("filas de «%1» de la fila %2 de «%3» sin tenerla bloqueada")
                                       .arg(b.Tabla, p.Mostrar(), cabecera),
                                   retenidas.Sentencia.isEmpty() ? e.sentenciaMaxima : retenidas.Sentencia, sentencia);
            }
            // Stock rows across statements go by ascending article: after articles 3 and 5, a
            // statement on article 4 is a breach, while one on article 5 or 7 is not.
            if (b.Tabla == kStock && !b.Familia.isEmpty()) {
                const Parte menor = *std::min_element(b.Familia.cbegin(), b.Familia.cend(),
                                                      [](const Parte &x, const Parte &y) { return Comparar(x, y) < 0; });
                const Parte mayor = *std::max_element(b.Familia.cbegin(), b.Familia.cend(),
                                                      [](const Parte &x, const Parte &y) { return Comparar(x, y) < 0; });
                if (e.hayArticuloStock && Comparar(menor, e.articuloStock) < 0)
                    Infraccion(QStringLiteral("filas de «%1» del artículo %2 después de las del artículo %3")
                                   .arg(b.Tabla, menor.Mostrar(), e.articuloStock.Mostrar()),
                               e.sentenciaStock, sentencia);
                if (!e.hayArticuloStock || Comparar(mayor, e.articuloStock) > 0) {
                    e.hayArticuloStock = true;
                    e.articuloStock = mayor;
                    e.sentenciaStock = sentencia;
                }
            }
            // Detail tables are checked only through their header and never against rank.
            continue;
        }
        // A row of the order: held already, or after everything held.
        Estado::Tabla &t = e.tablas[b.Tabla];
        if (!b.Nueva) {
            // Rows that are all held already (to write, or in share mode for a shared read) take
            // nothing new and skip the order checks.
            bool retenidas = !b.Tramos.isEmpty();
            for (const Tramo &tramo : b.Tramos)
                retenidas = retenidas && e.Retenida(b.Tabla, tramo, b.Compartido);
            if (retenidas)
                continue;
            // Read in share mode and then written: another transaction that
            // read them so too waits for this one to write them, and this one
            // for that one.
            for (const Tramo &tramo : b.Tramos)
                if (!b.Compartido && e.LeidaCompartida(b.Tabla, tramo))
                    Infraccion(QStringLiteral("para escribirlas filas de «%1» que antes leyó compartidas: otra transacción "
                                              "que las lea igual espera a esta y esta a aquella")
                                   .arg(b.Tabla),
                               t.SentenciaCompartida, sentencia);
        }
        // A table ranked below the highest already locked is a breach: clientes (50) after
        // articulos (20) is fine, but articulos after clientes is not.
        const int rango = datos.Rango.Rango;
        if (rango < e.rangoMaximo)
            Infraccion(QStringLiteral("«%1» (rango %2) después de «%3» (rango %4)")
                           .arg(b.Tabla)
                           .arg(rango)
                           .arg(e.tablaMaxima)
                           .arg(e.rangoMaximo),
                       e.sentenciaMaxima, sentencia);
        if (b.Nueva) {
            // A new row's key is unknown, so only its rank is checked; when it is a single row,
            // AnotarInsertada learns its key later.
            if (b.UnaFila)
                e.tablaInsertada = b.Tabla;
        } else {
            // The lowest row it takes anew, against the highest held.
            std::optional<Clave> desde;
            Clave hasta;
            // Only ranges not held yet count.
            for (const Tramo &tramo : b.Tramos) {
                if (e.Retenida(b.Tabla, tramo, b.Compartido))
                    continue;
                if (!desde || Comparar(tramo.Desde, *desde) < 0)
                    desde = tramo.Desde;
                if (hasta.isEmpty() || Comparar(tramo.Hasta, hasta) > 0)
                    hasta = tramo.Hasta;
            }
            // Rows must be taken in ascending key order: id 5 then id 7 is fine, id 7 then id 5 is
            // a breach. After an unsure lock of rows not named by key, whose Maximo is the highest
            // end, any new row of that table is a breach.
            if (desde && t.HayMaximo && Comparar(*desde, t.Maximo) < 0) {
                // Chooses the message: rows taken without their key (an open start and not sure),
                // or a named row.
                const bool sinClave = !b.Seguro && desde->constFirst().Extremo < 0;
                const QString antes = t.Maximo.constFirst().Extremo > 0
                                          ? QStringLiteral("filas que no nombró por su clave")
                                          : QStringLiteral("la fila ") + Mostrar(t.Maximo);
                Infraccion(sinClave ? QStringLiteral("filas de «%1» que no nombra por su clave después de %2").arg(b.Tabla, antes)
                                    : QStringLiteral("la fila %1 de «%2» después de %3").arg(Mostrar(*desde), b.Tabla, antes),
                           t.Sentencia, sentencia);
            }
            // Maximo only ever grows.
            if (desde && (!t.HayMaximo || Comparar(hasta, t.Maximo) > 0)) {
                t.HayMaximo = true;
                t.Maximo = hasta;
                t.Sentencia = sentencia;
            }
            // Only sure ranges count as held. Rows that are not sure stay unheld, so naming them
            // again later is checked anew.
            if (b.Seguro && b.Compartido) {
                t.Compartidos.append(b.Tramos);
                t.SentenciaCompartida = sentencia;
            } else if (b.Seguro) {
                t.Seguros.append(b.Tramos);
            }
        }
        // The table's first statement, used in breach messages when no row has been taken yet.
        if (t.Sentencia.isEmpty())
            t.Sentencia = sentencia;
        // The highest rank only grows; sentenciaMaxima is the latest statement at that rank.
        if (rango > e.rangoMaximo || e.tablaMaxima.isEmpty()) {
            e.rangoMaximo = rango;
            e.tablaMaxima = b.Tabla;
        }
        if (rango == e.rangoMaximo)
            e.sentenciaMaxima = sentencia;
    }
}

// After a statement that made one new row in a table keyed by id, that id becomes a held row, so
// later statements on that row pass as held. Ids of 0 or below are ignored, and the call takes
// effect once per statement.
void TQorComprobacionOrdenBloqueos::AnotarInsertada(qint64 id)
{
    Estado &e = *estado_;
    if (e.tablaInsertada.isEmpty() || id <= 0)
        return;
    const Parte p{0, false, id, {}};
    e.tablas[e.tablaInsertada].Seguros.append(Tramo{{p}, {p}});
    e.tablaInsertada.clear();
}

QStringList TQorComprobacionOrdenBloqueos::TomarInfracciones()
{
    QMutexLocker bloqueo(&gMutexInfracciones);
    // Returns the breaches kept so far and empties the list.
    return std::exchange(gInfracciones, {});
}

// With a destination set, breaches go to it instead of to the list; setting an empty function
// sends them back to the list.
void TQorComprobacionOrdenBloqueos::EnviarInfraccionesA(std::function<void(const QString &)> destino)
{
    QMutexLocker bloqueo(&gMutexInfracciones);
    gDestino = std::move(destino);
}
