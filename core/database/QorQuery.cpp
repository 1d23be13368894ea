/*
 * Builds, runs and reads statements on a TQorConnection. TQorLisParametros gathers column values
 * as text tagged with a type letter (I, F, S, D, DT), and TQorValor turns a read value into text,
 * numbers, booleans or dates. Each TQorQuery Ejecuta* method closes the last result, opens the
 * connection if needed, sets SQL and the named values in enlazados_, and calls Ejecutar. Ejecutar
 * notes the statement for the lock-order check, cuts its wait to the thread's deadline and runs it
 * once, repeating only a read after a dropped connection. EjecutarUnaVez makes placeholders
 * positional, borrows the connection's prepared statement, and then buffers rows in filas_ or
 * streams them to RecorrerConsulta's callbacks.
 */
#include "QorQuery.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

// ---------------------------------------------------------------- pairs ---

void TQorLisParametros::AddInteger(const QString &campo, int dato)
{
    // Kept as decimal text; ValorDeParametro turns an "I" back into a number with toLongLong when
    // it is bound.
    Parametros.append({campo, QString::number(dato), QStringLiteral("I")});
}

void TQorLisParametros::AddFloat(const QString &campo, double dato, int decimales)
{
    // Never fewer than two decimals: AddFloat("precio", 1.5, 0) formats 1.5 with 2 decimals.
    Parametros.append({campo, FormatearNumero(std::max(2, decimales), dato), QStringLiteral("F")});
}

void TQorLisParametros::AddString(const QString &campo, const QString &dato)
{
    Parametros.append({campo, dato, QStringLiteral("S")});
}

void TQorLisParametros::AddDate(const QString &campo, const QDate &dato)
{
    // Kept as "yyyy/mm/dd" text; FechaSQLAValor rewrites it as ISO text when it is bound.
    Parametros.append({campo, PSQFormatFecStrMySQL(dato), QStringLiteral("D")});
}

void TQorLisParametros::AddDateTime(const QString &campo, const QDateTime &dato)
{
    Parametros.append({campo, PSQFormatFechaHoraStrMySQL(dato), QStringLiteral("DT")});
}

namespace {
// The program's date 0: an empty date is written as it.
const QDate kFechaCero(1899, 12, 30);
} // namespace

QString TQorLisParametros::PSQFormatFecStrMySQL(const QDate &valor)
{
    // An invalid date is written as date 0: QDate() gives "1899/12/30", and QDate(2017, 2, 3)
    // gives "2017/02/03". The year is not padded.
    const QDate fecha = valor.isValid() ? valor : kFechaCero;
    return QStringLiteral("%1/%2/%3")
        .arg(fecha.year())
        .arg(fecha.month(), 2, 10, QLatin1Char('0'))
        .arg(fecha.day(), 2, 10, QLatin1Char('0'));
}

QString TQorLisParametros::PSQFormatTimeStr(const QTime &hora, bool inserta0)
{
    QString texto = HoraLargaATexto(hora);
    // A seven-character text is read as an hour with one digit, so "9:05:03" becomes "09:05:03".
    if (inserta0 && texto.size() == 7)
        texto.prepend(QLatin1Char('0'));
    return texto;
}

QString TQorLisParametros::PSQFormatFechaHoraStrMySQL(const QDateTime &fechaHora)
{
    // A date-time without a valid time is written with midnight.
    const QTime hora = fechaHora.time().isValid() ? fechaHora.time() : QTime(0, 0);
    return PSQFormatFecStrMySQL(fechaHora.date()) + QLatin1Char(' ') + PSQFormatTimeStr(hora, true);
}

// ---------------------------------------------------------------- values ---

QDateTime TQorValor::ComoFechaHora(const QVariant &valor)
{
    // Null or invalid input gives an invalid QDateTime, which callers test with isValid.
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return valor.toDateTime();
    case QMetaType::QDate:
        return QDateTime(valor.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A time alone goes on 1899-12-30, the same date 0 as kFechaCero.
        return QDateTime(QDate(1899, 12, 30), valor.toTime());
    default:
        break;
    }
    // SQLite keeps dates as text: "yyyy-mm-dd[ hh:mm:ss]" (also "/" or "T").
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?\\s*$"));
    const QString texto = valor.toString();
    const auto m = iso.match(texto);
    if (m.hasMatch()) {
        const QDate fecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Missing groups read as 0, so "2017-02-03" gives midnight and "2017/2/3 9:05" gives
        // 09:05:00.
        const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        return QDateTime(fecha, hora);
    }
    static const QRegularExpression soloHora(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto h = soloHora.match(texto);
    if (h.hasMatch())
        return QDateTime(QDate(1899, 12, 30), QTime(h.captured(1).toInt(), h.captured(2).toInt(), h.captured(3).toInt()));
    // The short form the program writes, "dd/mm/yyyy" (or "dd/mm" of this
    // year); a number or any text without "/" is no stored date.
    if (!texto.contains(QLatin1Char('/')))
        return {};
    const QDate corta = TextoAFecha(texto);
    return corta.isValid() ? QDateTime(corta, QTime(0, 0)) : QDateTime();
}

QString TQorValor::AsString() const
{
    if (IsNull())
        return {};
    switch (valor_.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits, with '.' swapped for the regional decimal separator: 1234.5
        // becomes "1234,5" where that separator is a comma.
        QString texto = QString::number(valor_.toDouble(), 'g', 15);
        texto.replace(QLatin1Char('.'), FormatoRegional().SeparadorDecimal);
        return texto;
    }
    case QMetaType::QDate:
        return FechaCortaATexto(valor_.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = valor_.toDateTime();
        QString texto = FechaCortaATexto(dt.date());
        // A date-time at exactly midnight is shown as its date alone.
        if (dt.time() != QTime(0, 0))
            texto += QLatin1Char(' ') + HoraLargaATexto(dt.time());
        return texto;
    }
    case QMetaType::QTime:
        return HoraLargaATexto(valor_.toTime());
    case QMetaType::Bool:
        return valor_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor_.toString();
    }
}

qint64 TQorValor::AsLargeInt() const
{
    if (IsNull())
        return 0;
    switch (valor_.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(valor_.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // "12" gives 12. "12,6" fails here, and AsFloat reads it as 12.6, which rounds to 13.
        const qint64 v = valor_.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
        return std::llround(AsFloat());
    }
    default:
        return valor_.toLongLong();
    }
}

int TQorValor::AsInteger() const { return static_cast<int>(AsLargeInt()); }

double TQorValor::AsFloat() const
{
    if (IsNull())
        return 0;
    if (valor_.typeId() == QMetaType::QString) {
        QString texto = valor_.toString().trimmed();
        bool ok = false;
        double v = texto.toDouble(&ok);
        if (ok)
            return v;
        v = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? v : 0;
    }
    return valor_.toDouble();
}

bool TQorValor::AsBoolean() const
{
    if (IsNull())
        return false;
    if (valor_.typeId() == QMetaType::QString) {
        const QString t = valor_.toString().trimmed().toUpper();
        // "S", "TRUE" and "T" are true in any case, as is any text whose integer value is not
        // zero: "1" is true, "N" and "0" are false.
        return t == QLatin1String("S") || t == QLatin1String("TRUE") || t == QLatin1String("T") ||
               (t.toInt() != 0);
    }
    return valor_.toBool();
}

QDateTime TQorValor::AsDateTime() const { return ComoFechaHora(valor_); }

// A date stays a date: building a QDateTime consults the time zone, which a
// list computing a column per row pays on every row.
QDate TQorValor::AsDate() const
{
    switch (valor_.typeId()) {
    case QMetaType::QDate:
        return valor_.toDate();
    case QMetaType::QDateTime:
        return valor_.toDateTime().date();
    default:
        return ComoFechaHora(valor_).date();
    }
}

// ----------------------------------------------------------------- query ---

namespace {

const QString kErrorConsulta = QStringLiteral("Error al ejecutar la consulta: ");
const QString kSinConexion = QStringLiteral("No se ha podido establecer conexión con la base de datos: ");

// A lost connection, an unreachable server or a full disk reach the user as
// a plain sentence; the statement and the database's words go to the log.
// Empty for any other error, which keeps its own words.
QString MensajeSencillo(const TQorDialecto &dialecto, const QString &mensaje, const QString &codigo,
                        const QString &sentencia)
{
    const QString sencillo = dialecto.MensajeParaUsuario(mensaje, codigo);
    // Logged only when there is a plain sentence; the statement is squeezed onto one line.
    if (!sencillo.isEmpty())
        qCWarning(lcBaseDatos).noquote() << sencillo << "|" << mensaje << "|" << sentencia.simplified();
    return sencillo;
}

// "D" and "DT" texts ("2017/02/03 09:05:03") bound as ISO text, which both
// MySQL and SQLite compare and sort correctly.
QVariant FechaSQLAValor(const QString &dato, bool conHora)
{
    // "2017/02/03 09:05:03" is bound as "2017-02-03 09:05:03". Text that parses as no date is
    // bound unchanged.
    const QDateTime valor = TQorValor::ComoFechaHora(dato);
    if (!valor.isValid())
        return dato;
    const QString fecha = QStringLiteral("%1-%2-%3")
                              .arg(valor.date().year(), 4, 10, QLatin1Char('0'))
                              .arg(valor.date().month(), 2, 10, QLatin1Char('0'))
                              .arg(valor.date().day(), 2, 10, QLatin1Char('0'));
    return conHora ? fecha + QLatin1Char(' ') + valor.time().toString(QStringLiteral("HH:mm:ss")) : fecha;
}

QVariant ValorEnlazable(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDate:
        // QDate and QDateTime values go through the same text forms as the added pairs, so an
        // invalid QDate is bound as 1899-12-30.
        return FechaSQLAValor(TQorLisParametros::PSQFormatFecStrMySQL(valor.toDate()), false);
    case QMetaType::QDateTime:
        return FechaSQLAValor(TQorLisParametros::PSQFormatFechaHoraStrMySQL(valor.toDateTime()), true);
    default:
        return valor;
    }
}

QString EntreComillas(const QString &texto)
{
    // Inner single quotes are doubled: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TQorQuery::TQorQuery(TQorConnection *conexion) : Connection(conexion) {}

TQorQuery::~TQorQuery() = default;

QString TQorQuery::TextoSQL() const
{
    // Each line ends in "\r\n". The text appears in error messages and is what EsSoloLectura
    // tests.
    QString texto;
    for (const QString &linea : SQL)
        texto += linea + QStringLiteral("\r\n");
    return texto;
}

void TQorQuery::Close()
{
    // Clears only the result and its counters; SQL, enlazados_ and Campos stay, which lets
    // EjecutaOpen with an empty text run the last statement again.
    activa_ = false;
    filasEntregadas_ = false;
    filas_.clear();
    estructura_ = QSqlRecord();
    fila_ = 0;
    filasAfectadas_ = -1;
    ultimoIdInsertado_ = -1;
}

void TQorQuery::ConexionActiva()
{
    // With no connection it throws. A closed connection is opened, and a failure to open comes
    // back with the kSinConexion prefix.
    if (!TieneConexion())
        throw EQorExcepcion(QStringLiteral("La consulta no tiene una conexión con la base de datos"));
    if (Connection->Connected())
        return;
    try {
        Connection->Open();
    } catch (const EQorExcepcion &error) {
        LanzarSinConexion(error);
    }
}

void TQorQuery::LanzarSinConexion(const EQorExcepcion &error) const
{
    // The dialect's plain sentence when it has one, else the original message.
    const QString sencillo = MensajeSencillo(Connection->Dialecto(), error.Message(), QString(), QString());
    throw EQorExcepcion(kSinConexion + (sencillo.isEmpty() ? error.Message() : sencillo));
}

void TQorQuery::Reconectar()
{
    try {
        Connection->Close();
        Connection->Open();
    } catch (const EQorExcepcion &error) {
        LanzarSinConexion(error);
    }
}

bool TQorQuery::EsSoloLectura(const QString &consulta)
{
    // The first word, after blanks, brackets and comments.
    int i = 0;
    const int n = consulta.size();
    while (i < n) {
        const QChar c = consulta.at(i);
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (consulta.mid(i, 2) == QLatin1String("--")) {
            const int fin = consulta.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? n : fin + 1;
        } else if (consulta.mid(i, 2) == QLatin1String("/*")) {
            const int fin = consulta.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else {
            break;
        }
    }
    int j = i;
    while (j < n && consulta.at(j).isLetter())
        ++j;
    const QString palabra = consulta.mid(i, j - i).toUpper();
    if (palabra == QLatin1String("SELECT"))
        // SELECT ... INTO and SELECT ... FOR UPDATE change or lock: not repeated.
        return !consulta.contains(QRegularExpression(QStringLiteral("\\bINTO\\b|\\bFOR\\s+UPDATE\\b"),
                                                     QRegularExpression::CaseInsensitiveOption));
    return palabra == QLatin1String("SHOW") || palabra == QLatin1String("DESCRIBE") ||
           palabra == QLatin1String("DESC") || palabra == QLatin1String("EXPLAIN");
}

void TQorQuery::GeneraInsert(const QString &tabla)
{
    Tabla = tabla;
    SQL.clear();
    enlazados_.clear();
    QStringList columnas, valores;
    for (const TQorParametro &p : Campos.Parametros) {
        columnas << p.Campo;
        if (TieneConexion())
            valores << QStringLiteral(":p") + p.Campo;
        else
            valores << ((p.Tipo == QLatin1String("I") || p.Tipo == QLatin1String("F")) ? p.Dato : EntreComillas(p.Dato));
    }
    SQL << QStringLiteral(" INSERT INTO ") + tabla + QStringLiteral(" ( ") + columnas.join(QStringLiteral(" , ")) +
               QStringLiteral(" ) VALUES ( ") + valores.join(QStringLiteral(" , ")) + QStringLiteral(" ) ");
    AsignarParametros();
}

void TQorQuery::GeneraUpdate(const QString &tabla)
{
    Tabla = tabla;
    SQL.clear();
    enlazados_.clear();
    QStringList asignaciones;
    for (const TQorParametro &p : Campos.Parametros) {
        if (TieneConexion())
            asignaciones << p.Campo + QStringLiteral(" = :p") + p.Campo;
        else if (p.Tipo == QLatin1String("I") || p.Tipo == QLatin1String("F"))
            asignaciones << p.Campo + QStringLiteral(" = ") + p.Dato;
        else
            asignaciones << p.Campo + QStringLiteral(" = ") + EntreComillas(p.Dato);
    }
    // Without consultaAdicional the UPDATE reaches every row of the table; "1=1" lets that text
    // follow as further conditions.
    SQL << QStringLiteral(" UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones.join(QStringLiteral(" , ")) +
               QStringLiteral(" WHERE 1=1 ");
    AsignarParametros();
}

namespace {
// Turns a pair's text back into a typed value for binding. "S" and any other tag stay text.
QVariant ValorDeParametro(const TQorParametro &p)
{
    if (p.Tipo == QLatin1String("I"))
        return p.Dato.toLongLong();
    if (p.Tipo == QLatin1String("F"))
        return TextoANumero(p.Dato); // the text holds the value rounded to its decimals
    if (p.Tipo == QLatin1String("D"))
        return FechaSQLAValor(p.Dato, false);
    if (p.Tipo == QLatin1String("DT"))
        return FechaSQLAValor(p.Dato, true);
    return p.Dato;
}

// The same column names in the same order; the values may differ.
bool MismasColumnas(const TQorLisParametros &a, const TQorLisParametros &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.Parametros.at(i).Campo != b.Parametros.at(i).Campo)
            return false;
    return true;
}

// Values of one multi-row INSERT at most: the drivers' binding grows with
// the square of a statement's values, so a long document goes in parts
// (a few dozen lines each).
constexpr int kValoresPorInsert = 2000;
} // namespace

// Without a connection the values are already in the text, so nothing is bound.
void TQorQuery::AsignarParametros()
{
    if (!TieneConexion())
        return;
    for (const TQorParametro &p : Campos.Parametros)
        enlazados_.insert(QStringLiteral(":p") + p.Campo, ValorDeParametro(p));
}

// Inserts rows and returns their ids in row order. Rows with the same columns go several to a
// statement when the connection says one multi-row INSERT gets consecutive ids; otherwise each
// goes through EjecutaInsert. A part whose id cannot be read gets -1 for each of its rows.
QVector<int> TQorQuery::EjecutaInsertFilas(const QString &tabla, const QVector<TQorLisParametros> &filas)
{
    QVector<int> ids;
    ids.reserve(filas.size());
    bool juntas = filas.size() > 1 && !filas.first().Parametros.isEmpty() && TieneConexion();
    for (int i = 1; juntas && i < filas.size(); ++i)
        juntas = MismasColumnas(filas.first(), filas.at(i));
    if (juntas) {
        ConexionActiva();
        juntas = Connection->IdsSeguidosEnVariasFilas();
    }
    if (!juntas) {
        for (const TQorLisParametros &fila : filas) {
            Campos = fila;
            // Each single EjecutaInsert then empties Campos, so no row's values carry over to the
            // next.
            Campos.NoVaciarAlEjecutarConsultas = false;
            ids << EjecutaInsert(tabla);
        }
        Campos.Vaciar();
        return ids;
    }
    const TListaQorParametros &columnas = filas.first().Parametros;
    QStringList nombres;
    for (const TQorParametro &p : columnas)
        nombres << p.Campo;
    const QString cabecera = QStringLiteral(" INSERT INTO ") + tabla + QStringLiteral(" ( ") +
                             nombres.join(QStringLiteral(" , ")) + QStringLiteral(" ) VALUES ");
    // With 8 columns that is 2000 / 8 = 250 rows a statement, so 600 rows go as 250, 250 and 100.
    // With more than 2000 columns it is one row each.
    const int porSentencia = std::max(1, kValoresPorInsert / int(columnas.size()));
    for (int desde = 0; desde < filas.size(); desde += porSentencia) {
        const int hasta = std::min(int(filas.size()), desde + porSentencia);
        Close();
        ConexionActiva();
        Tabla = tabla;
        SQL.clear();
        enlazados_.clear();
        QStringList tuplas;
        for (int f = desde; f < hasta; ++f) {
            QStringList marcas;
            // Each row of a part has its own prefix, such as ":f3_codigo", so rows never share a
            // placeholder.
            const QString prefijo = QStringLiteral(":f%1_").arg(f - desde);
            for (const TQorParametro &p : filas.at(f).Parametros) {
                marcas << prefijo + p.Campo;
                enlazados_.insert(prefijo + p.Campo, ValorDeParametro(p));
            }
            tuplas << QStringLiteral("( ") + marcas.join(QStringLiteral(" , ")) + QStringLiteral(" )");
        }
        SQL << cabecera + tuplas.join(QStringLiteral(" , "));
        Ejecutar(Tipo::Insert);
        const int n = hasta - desde;
        // The driver's id from the INSERT, or else the dialect's last-id statement.
        int id = ultimoIdInsertado_ > 0 ? ultimoIdInsertado_ : UltimoId();
        if (id <= 0) {
            ids.resize(ids.size() + n, -1);
            continue;
        }
        // Where the id returned is the last row's, the first is found from it: last 107 with n = 8
        // gives ids 100 to 107.
        if (!Connection->Dialecto().UltimoIdEsElPrimero())
            id -= n - 1;
        for (int k = 0; k < n; ++k)
            ids << id + k;
    }
    Campos.Vaciar();
    return ids;
}

void TQorQuery::AnyadirValores(const QVariantMap &valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        enlazados_.insert(QLatin1Char(':') + it.key(), ValorEnlazable(it.value()));
}

bool TQorQuery::EjecutaOpen(const QString &consulta, const QVariantMap &valores)
{
    Close();
    ConexionActiva();
    // An empty text keeps the last SQL and its values and only adds `valores`, so the last
    // statement runs again.
    if (!consulta.trimmed().isEmpty()) {
        SQL = QStringList{consulta};
        enlazados_.clear();
    }
    AnyadirValores(valores);
    Ejecutar(Tipo::Open);
    // True only when at least one row came back.
    return !filas_.isEmpty();
}

bool TQorQuery::EjecutaOpenBloqueando(const QString &consulta, const QVariantMap &valores)
{
    ConexionActiva();
    // Set only for this call, so Ejecutar tells the lock check this read locks its rows; the guard
    // clears it even when the run throws.
    bloqueando_ = true;
    const auto alTerminar = qScopeGuard([this] { bloqueando_ = false; });
    return EjecutaOpen(consulta + Connection->Dialecto().SufijoBloquearFilas(), valores);
}

// Streams each row to `fila` and keeps none. The callbacks are held by pointer only for the run.
// Returns whether any row was handed over.
bool TQorQuery::RecorrerConsulta(const QString &consulta, const QVariantMap &valores,
                                 const std::function<void(const QSqlRecord &, int)> &inicio,
                                 const std::function<void(const TQorFilaLeida &)> &fila)
{
    Close();
    ConexionActiva();
    SQL = QStringList{consulta};
    enlazados_.clear();
    AnyadirValores(valores);
    lectorInicio_ = &inicio;
    lectorFila_ = &fila;
    {
        const auto soltarLector = qScopeGuard([this] {
            lectorInicio_ = nullptr;
            lectorFila_ = nullptr;
        });
        Ejecutar(Tipo::Open);
    }
    // No rows are buffered, so the query is left inactive.
    activa_ = false;
    return filasEntregadas_;
}

bool TQorQuery::EjecutarConsulta(const QString &consulta, const QVariantMap &valores)
{
    Close();
    ConexionActiva();
    SQL = QStringList{consulta};
    enlazados_.clear();
    AnyadirValores(valores);
    Ejecutar(Tipo::Consulta);
    return true;
}

int TQorQuery::EjecutaInsert(const QString &tabla)
{
    Close();
    ConexionActiva();
    GeneraInsert(tabla);
    Ejecutar(Tipo::Insert);
    if (!Campos.NoVaciarAlEjecutarConsultas)
        Campos.Vaciar();
    // The driver already has the id from the INSERT's own answer.
    return ultimoIdInsertado_ > 0 ? ultimoIdInsertado_ : UltimoId();
}

bool TQorQuery::EjecutaUpdate(const QString &tabla, const QString &consultaAdicional, const QVariantMap &valores)
{
    Close();
    ConexionActiva();
    GeneraUpdate(tabla);
    if (!consultaAdicional.trimmed().isEmpty())
        SQL << QLatin1Char(' ') + consultaAdicional;
    AnyadirValores(valores);
    Ejecutar(Tipo::Update);
    // With NoVaciarAlEjecutarConsultas set, Campos stays for the next statement.
    if (!Campos.NoVaciarAlEjecutarConsultas)
        Campos.Vaciar();
    return true;
}

bool TQorQuery::EjecutaDelete(const QString &tabla, const QString &consultaAdicional, const QVariantMap &valores)
{
    Close();
    ConexionActiva();
    // "WHERE 1 = 1" works as in GeneraUpdate: with no consultaAdicional, every row of the table is
    // deleted.
    QString texto = QStringLiteral(" DELETE FROM ") + tabla + QStringLiteral(" WHERE 1 = 1");
    if (!consultaAdicional.trimmed().isEmpty())
        texto += QLatin1Char(' ') + consultaAdicional;
    SQL = QStringList{texto};
    enlazados_.clear();
    AnyadirValores(valores);
    Ejecutar(Tipo::Delete);
    return true;
}

void TQorQuery::Ejecutar(Tipo tipo)
{
    const bool devuelveFilas = tipo == Tipo::Open;
    // Noted before the run, so a lock-order breach throws before anything reaches the database.
    // Only an Open counts as a locking read.
    Connection->AnotarSentencia(SQL.join(QLatin1Char(' ')), enlazados_, bloqueando_ && tipo == Tipo::Open);
    Connection->AjustarEsperaAlPlazo();   // no wait past the deadline of the operation under way
    try {
        EjecutarUnaVez(devuelveFilas);
        // A row the statement made counts as held by the transaction from now on.
        if (ultimoIdInsertado_ > 0)
            Connection->AnotarFilaInsertada(ultimoIdInsertado_);
        return;
    } catch (const EQorErrorBaseDatos &error) {
        const QString mensaje = error.Message();
        // A deadlock undoes the transaction: whoever runs it may run it again.
        Connection->AnotarFalloSentencia(mensaje, error.Codigo());
        int esperaMs = 0;
        // The dialect may give a pause, in esperaMs, before the reconnection.
        if (Connection->Dialecto().ConexionPerdida(mensaje, &esperaMs)) {
            // A dropped server connection. The server may have run the
            // statement before the connection went, so only one that changes
            // nothing runs again; never inside a transaction (its earlier
            // statements are gone with the connection), never once rows of
            // a forward read have been handed over. The others report it.
            const bool repetible = (tipo == Tipo::Open || tipo == Tipo::Consulta) && EsSoloLectura(TextoSQL()) &&
                                   !Connection->InTransaction() && !filasEntregadas_;
            if (repetible) {
                if (esperaMs > 0)
                    QThread::msleep(esperaMs);
                Reconectar();
                EjecutarUnaVez(devuelveFilas); // a second failure goes to the caller as it is
                return;
            }
            if (!Connection->InTransaction()) {
                try {
                    Reconectar(); // leave the connection usable for the next statement
                } catch (const EQorExcepcion &) {
                }
            }
        }
        const QString sencillo = MensajeSencillo(Connection->Dialecto(), mensaje, error.Codigo(), TextoSQL());
        // A Consulta keeps the database error type: rethrown unchanged, code included, when there
        // is no plain sentence. Other kinds become EQorExcepcion with the statement and the
        // database's message.
        if (tipo == Tipo::Consulta) {
            if (sencillo.isEmpty())
                throw;
            throw EQorErrorBaseDatos(sencillo);
        }
        if (!sencillo.isEmpty())
            throw EQorExcepcion(sencillo);
        throw EQorExcepcion(kErrorConsulta + QLatin1Char('\r') + TextoSQL() + QLatin1Char('\r') + mensaje);
    }
}

namespace {
// The statement with each placeholder (":name", outside quoted texts) turned
// into "?" and the values in that order, in one pass over the text: binding
// by name costs the database a search of every name for every parameter,
// which grows with the square of a long INSERT's values. A name used twice
// gives its value twice; a name with no value is bound as NULL.
QString APosicional(const QString &texto, const QVariantMap &enlazados, QVariantList &valores)
{
    // For example, "a = :id AND b = ':x' AND c = :id" becomes "a = ? AND b = ':x' AND c = ?", with
    // the id value bound twice.
    QString resultado;
    resultado.reserve(texto.size());
    const int n = texto.size();
    QChar comilla;
    int copiadoHasta = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            comilla = c;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= n)
            continue;
        int j = i + 1;
        while (j < n && (texto.at(j).isLetterOrNumber() || texto.at(j) == QLatin1Char('_')))
            ++j;
        // A ':' with no name after it, the second ':' of "::", and a name followed by ':' are left
        // as they are; "x::int" stays unchanged.
        if (j > i + 1 && !(i > 0 && texto.at(i - 1) == QLatin1Char(':')) &&
            !(j < n && texto.at(j) == QLatin1Char(':'))) {
            resultado += QStringView(texto).mid(copiadoHasta, i - copiadoHasta);
            resultado += QLatin1Char('?');
            // A name missing from enlazados_ gives an empty QVariant, bound as NULL.
            valores << enlazados.value(texto.mid(i, j - i));
            copiadoHasta = j;
        }
        // Goes on after the name, so no part of it is read as a new placeholder.
        i = j - 1;
    }
    resultado += QStringView(texto).mid(copiadoHasta);
    return resultado;
}
} // namespace

namespace {
// The statement a run uses: the connection's prepared one for a text with
// values (prepared once, run again with new values), or one of its own for
// a text without values or when the kept one is busy. Handed back however
// the run ends; a failed one is dropped.
class TSentenciaEnUso {
public:
    TSentenciaEnUso(TQorConnection &conexion, const QString &texto, bool reutilizable) : conexion_(conexion), texto_(texto)
    {
        if (reutilizable)
            consulta_ = conexion.TomarSentencia(texto, &preparada_);
        if (!consulta_) {
            propia_.emplace(conexion.BaseDatos());
            // A statement of its own reads forward only and takes doubles in low precision.
            propia_->setForwardOnly(true);
            propia_->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            consulta_ = &*propia_;
        }
    }
    ~TSentenciaEnUso()
    {
        // Only a borrowed statement is handed back, with correcta_ saying whether its run ended
        // well.
        if (!propia_)
            conexion_.DevolverSentencia(texto_, correcta_);
    }
    QSqlQuery &Consulta() { return *consulta_; }
    bool Preparada() const { return preparada_; }
    void Correcta() { correcta_ = true; }

private:
    TQorConnection &conexion_;
    // A reference: the text in EjecutarUnaVez must outlive this object, which it does because it
    // is declared first.
    const QString &texto_;
    QSqlQuery *consulta_ = nullptr;
    std::optional<QSqlQuery> propia_;
    bool preparada_ = false;
    bool correcta_ = false;
};
} // namespace

void TQorQuery::EjecutarUnaVez(bool devuelveFilas)
{
    // Close also resets filasEntregadas_, so Ejecutar reads the flag of this run only.
    Close();
    filasAfectadas_ = -1;
    const QString texto = SQL.join(QStringLiteral("\r\n"));
    QVariantList valores;
    const bool conValores = !enlazados_.isEmpty();
    // A text without values runs as it is, unprepared.
    const QString sentencia = conValores ? APosicional(texto, enlazados_, valores) : texto;
    TSentenciaEnUso enUso(*Connection, sentencia, conValores);
    QSqlQuery &q = enUso.Consulta();
    TQorContadorSentencias::Contar(TQorContadorSentencias::Ejecuciones);
    TQorContadorSentencias::Observar(sentencia);
    bool ok;
    if (!conValores) {
        ok = q.exec(sentencia);
    } else {
        ok = true;
        // Prepared only the first time the connection runs this text; later runs only bind again.
        if (!enUso.Preparada()) {
            TQorContadorSentencias::Contar(TQorContadorSentencias::Preparaciones);
            ok = q.prepare(sentencia);
        }
        if (ok) {
            for (int i = 0; i < valores.size(); ++i)
                q.bindValue(i, valores.at(i));
            ok = q.exec();
        }
    }
    if (!ok)
        throw EQorErrorBaseDatos(MensajeBaseDatos(q.lastError()), q.lastError().nativeErrorCode());
    if (!q.isSelect()) {
        filasAfectadas_ = q.numRowsAffected();
        // A driver with no id gives 0 here, and callers then ask UltimoId.
        ultimoIdInsertado_ = q.lastInsertId().toInt();
        enUso.Correcta();
        return;
    }
    // A SELECT run by something other than Open has its rows left unread.
    if (!devuelveFilas) {
        enUso.Correcta();
        return;
    }
    estructura_ = q.record();
    activa_ = true;
    if (lectorFila_) {
        // An empty inicio is skipped. q.size() is -1 where the driver cannot count the rows.
        if (*lectorInicio_)
            (*lectorInicio_)(estructura_, q.size());
        const TQorFilaDeValores filaQt([&q](int columna) { return q.value(columna); });
        if (q.next()) {
            filasEntregadas_ = true;
            (*lectorFila_)(filaQt);
            // After the first row through QSqlQuery, the dialect may supply a faster reader for
            // the rest.
            if (const auto nativo = Connection->Dialecto().LectorNativo(q)) {
                while (nativo->Siguiente())
                    (*lectorFila_)(*nativo);
            } else {
                while (q.next())
                    (*lectorFila_)(filaQt);
            }
        }
        // An error met while fetching surfaces after some rows were handed over; Ejecutar then
        // does not run the statement again.
        if (q.lastError().isValid())
            throw EQorErrorBaseDatos(MensajeBaseDatos(q.lastError()), q.lastError().nativeErrorCode());
        enUso.Correcta();
        return;
    }
    // Buffered reading copies each row into a vector of the column count; fila_ indexes it.
    const int columnas = estructura_.count();
    while (q.next()) {
        QVector<QVariant> fila(columnas);
        for (int i = 0; i < columnas; ++i)
            fila[i] = q.value(i);
        filas_.append(std::move(fila));
    }
    if (q.lastError().isValid())
        throw EQorErrorBaseDatos(MensajeBaseDatos(q.lastError()), q.lastError().nativeErrorCode());
    enUso.Correcta();
}

// Runs on the same connection but outside Ejecutar, with no lock-order note and no deadline.
// Returns -1 when the dialect has no last-id statement.
int TQorQuery::UltimoId()
{
    // The id of this connection's own last row, never another station's.
    const QString consulta = Connection ? Connection->Dialecto().SentenciaUltimoId() : QString();
    if (consulta.isEmpty())
        return -1;
    QSqlQuery q(Connection->BaseDatos());
    TQorContadorSentencias::Contar(TQorContadorSentencias::Ejecuciones);
    if (!q.exec(consulta) || !q.next())
        throw EQorExcepcion(kErrorConsulta + QLatin1Char('\r') + TextoSQL() + QLatin1Char('\r') +
                            MensajeBaseDatos(q.lastError()));
    return q.value(0).toInt();
}

int TQorQuery::indiceCampo(const QString &nombre) const
{
    // Names match without regard to case, and the first match wins.
    for (int i = 0; i < estructura_.count(); ++i)
        if (estructura_.fieldName(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TQorValor TQorQuery::FieldByName(const QString &nombre) const
{
    const int indice = indiceCampo(nombre);
    if (indice < 0)
        throw EQorExcepcion(QStringLiteral("No se ha encontrado el campo '%1'").arg(nombre));
    return Campo(indice);
}

TQorValor TQorQuery::Campo(int indice) const
{
    // Out of range or past the last row gives a null TQorValor. FieldByName, by contrast, throws
    // for an unknown name.
    if (Eof() || indice < 0 || indice >= estructura_.count())
        return TQorValor();
    return TQorValor(filas_.at(fila_).at(indice));
}

QStringList TQorQuery::NombresCampos() const
{
    QStringList nombres;
    // The result's column names in column order, empty before any SELECT.
    for (int i = 0; i < estructura_.count(); ++i)
        nombres << estructura_.fieldName(i);
    return nombres;
}
