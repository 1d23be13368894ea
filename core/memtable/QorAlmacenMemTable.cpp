/*
 * A column-wise in-memory table. Each column keeps its cells in one array chosen by class (whole
 * numbers, reals or texts) plus a null flag per row, and a live flag marks which row slots hold
 * rows. Columns are defined first, which empties the rows. Rows are then claimed with NuevaFila
 * from slots added in blocks, and filled through Escribir, EscribirLeido or the copy routines.
 * Outside values pass through Convertir to the column's type, and dates are stored as milliseconds
 * in the integer array. A search converts the wanted value once (PrepararBuscado) and then tests
 * rows with Coincide.
 */
#include "QorAlmacenMemTable.h"

#include "QorExcepcion.h"
#include "QorFilaLeida.h"
#include "QorQuery.h"

#include <QCollator>
#include <QLocale>
#include <QSqlField>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A date is stored as its Julian day times this value, and a date and time adds the time's
// milliseconds, so both kinds share one integer scale.
constexpr qint64 kMsDia = 86400000;

// The type's name for error texts; every type not listed here reads as "texto".
QString NombreTipo(TQorTipoCampo tipo)
{
    switch (tipo) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvLargeInt:
        return QStringLiteral("entero");
    case TQorTipoCampo::wvFloat:
        return QStringLiteral("número");
    case TQorTipoCampo::wvDate:
        return QStringLiteral("fecha");
    case TQorTipoCampo::wvDateTime:
        return QStringLiteral("fecha y hora");
    case TQorTipoCampo::wvBoolean:
        return QStringLiteral("lógico");
    default:
        return QStringLiteral("texto");
    }
}

// Texts sort as a person expects: accents beside their letter, case ignored.
const QCollator &Collator()
{
    // Each thread builds its own collator on its first call and then reuses it.
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Reads n digits starting at desde: "2024" gives 2024. A non-digit clears ok and returns 0. ok is
// never set back to true, so several calls can share one flag and any single failure spoils them
// all.
int Digitos(QStringView s, qsizetype desde, qsizetype n, bool &ok)
{
    int v = 0;
    for (qsizetype i = desde; i < desde + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

struct FechaYHora {
    QDate fecha;
    QTime hora;
};

// "yyyy-mm-dd[ hh:mm:ss]" as databases give dates in text, without a regex.
std::optional<FechaYHora> FechaIsoRapida(QStringView s)
{
    // Only "2024-05-01" (10 characters) or the same with "hh:mm:ss" (19) is accepted; anything
    // else, such as fractions of a second, falls to the slower path in LeerFechaHora.
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    if (s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    bool ok = true;
    // The three reads share ok; numbers that make no real date give an invalid QDate, which is
    // tested below together with ok.
    const QDate fecha(Digitos(s, 0, 4, ok), Digitos(s, 5, 2, ok), Digitos(s, 8, 2, ok));
    QTime hora(0, 0);
    if (s.size() == 19) {
        // A blank or a "T" may separate the date from the time.
        if ((s[10] != u' ' && s[10] != u'T') || s[13] != u':' || s[16] != u':')
            return std::nullopt;
        hora = QTime(Digitos(s, 11, 2, ok), Digitos(s, 14, 2, ok), Digitos(s, 17, 2, ok));
    }
    if (!ok || !fecha.isValid() || !hora.isValid())
        return std::nullopt;
    return FechaYHora{fecha, hora};
}

// A date and a time from whatever a caller or a driver gives. QDateTime is
// avoided where it can be: building one consults the time zone.
std::optional<FechaYHora> LeerFechaHora(const QVariant &valor)
{
    // Date and date-time variants are taken apart directly, and a date alone gets midnight. A
    // string tries the fast ISO form first.
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return FechaYHora{valor.toDate(), QTime(0, 0)};
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        return FechaYHora{dt.date(), dt.time()};
    }
    case QMetaType::QString:
        if (auto rapida = FechaIsoRapida(QStringView(valor.toString()).trimmed()))
            return rapida;
        break;
    default:
        break;
    }
    // Any other variant, and any string the fast form refuses, goes through
    // TQorValor::ComoFechaHora; an invalid result means no date.
    const QDateTime dt = TQorValor::ComoFechaHora(valor);
    if (!dt.isValid() || !dt.date().isValid())
        return std::nullopt;
    return FechaYHora{dt.date(), dt.time()};
}

// Julian day 2460432 at 12:00 gives 2460432·86400000 + 43200000.
qint64 MsDe(const QDateTime &dt) { return dt.date().toJulianDay() * kMsDia + dt.time().msecsSinceStartOfDay(); }
QDateTime DeMs(qint64 ms)
{
    // The reverse of MsDe: division gives the day and the remainder gives the time of day.
    return QDateTime(QDate::fromJulianDay(ms / kMsDia), QTime::fromMSecsSinceStartOfDay(int(ms % kMsDia)));
}

} // namespace

// wvFloat goes to reals and the three text types go to texts; every other type (integers,
// Booleans, dates, date-times) goes to the integer array.
TQorClaseCelda ClaseCeldaDe(TQorTipoCampo tipo)
{
    switch (tipo) {
    case TQorTipoCampo::wvFloat:
        return TQorClaseCelda::Real;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString:
        return TQorClaseCelda::Texto;
    default:
        return TQorClaseCelda::Entero;
    }
}

// --- columns ----------------------------------------------------------------------

void TQorAlmacenMemTable::ComprobarColumnaNueva(const QString &nombre, TQorTipoCampo tipo) const
{
    // The name is trimmed before every check, and IndiceColumna ignores case, so " Importe "
    // clashes with "importe".
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty())
        throw EQorExcepcion(QStringLiteral("Una columna de la tabla en memoria necesita un nombre"));
    if (IndiceColumna(limpio) >= 0)
        throw EQorExcepcion(QStringLiteral("La columna «%1» ya existe en la tabla en memoria").arg(limpio));
    if (tipo == TQorTipoCampo::wvField)
        throw EQorExcepcion(QStringLiteral("La columna «%1» no puede tener el tipo wvField en una tabla en memoria").arg(limpio));
}

void TQorAlmacenMemTable::AnyadirColumna(const QString &nombre, TQorTipoCampo tipo, int tamanyo, bool requerida,
                                         int decimales)
{
    ComprobarColumnaNueva(nombre, tipo);
    const QString limpio = nombre.trimmed();
    const TQorClaseCelda clase = ClaseCeldaDe(tipo);
    // The size is kept only for text columns (a negative one becomes 0, meaning no limit); every
    // column gets at least two decimals.
    definicion_.push_back(TQorColumnaMem{limpio, tipo, clase == TQorClaseCelda::Texto ? std::max(0, tamanyo) : 0, requerida,
                                         std::max(2, decimales)});
    // The key is in lower case, which makes every lookup case-blind.
    indicePorNombre_.insert(limpio.toLower(), NumColumnas() - 1);
    // The cell arrays must match the columns, so adding a column drops every row.
    Vaciar();
}

void TQorAlmacenMemTable::BorrarColumnas()
{
    definicion_.clear();
    indicePorNombre_.clear();
    Vaciar();
}

int TQorAlmacenMemTable::IndiceColumna(const QString &nombre) const
{
    // -1 when no column has that name.
    const auto it = indicePorNombre_.constFind(nombre.trimmed().toLower());
    return it == indicePorNombre_.cend() ? -1 : *it;
}

TQorTipoCampo TQorAlmacenMemTable::TipoDeCampoSql(const QSqlField &campo)
{
    // Maps the driver's value type to a column type; any type not listed here becomes wvLongText.
    switch (campo.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TQorTipoCampo::wvInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TQorTipoCampo::wvLargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return TQorTipoCampo::wvFloat;
    case QMetaType::Bool:
        return TQorTipoCampo::wvBoolean;
    case QMetaType::QDate:
        return TQorTipoCampo::wvDate;
    case QMetaType::QDateTime:
        return TQorTipoCampo::wvDateTime;
    default:
        return TQorTipoCampo::wvLongText;
    }
}

// --- rows ---------------------------------------------------------------------------

void TQorAlmacenMemTable::Vaciar()
{
    // Fresh columns rather than cleared ones: the memory of a big list goes.
    std::vector<Celdas> nuevas(definicion_.size());
    // Each new column's array class comes from its declared type, as ClaseCeldaDe decides.
    for (size_t c = 0; c < definicion_.size(); ++c)
        nuevas[c].clase = ClaseCeldaDe(definicion_[c].Tipo);
    celdas_ = std::move(nuevas);
    vivas_ = TQorTramos<char>();
    filas_ = 0;
    // This counter changes with every emptying, so a value of it saved earlier no longer matches.
    ++generacion_;
}

void TQorAlmacenMemTable::Reservar(size_t filasNuevas)
{
    // Only capacity is reserved, for the current rows plus the new ones in every array, the null
    // flags and the live flags; the slots themselves are still made by AsignarBloque.
    const size_t total = static_cast<size_t>(filas_) + filasNuevas;
    for (auto &col : celdas_) {
        switch (col.clase) {
        case TQorClaseCelda::Entero: col.enteros.Reservar(total); break;
        case TQorClaseCelda::Real: col.reales.Reservar(total); break;
        case TQorClaseCelda::Texto: col.textos.Reservar(total); break;
        }
        col.nulos.Reservar(total);
    }
    vivas_.Reservar(total);
}

void TQorAlmacenMemTable::AsignarBloque()
{
    // As many slots as the table holds, from 16 up to 512: the few lines of
    // a document stay small, a list's load makes its slots in big steps.
    const size_t filas = std::clamp<size_t>(vivas_.size(), 16, 512);
    for (auto &col : celdas_) {
        switch (col.clase) {
        case TQorClaseCelda::Entero: col.enteros.Anyadir(filas, 0); break;
        case TQorClaseCelda::Real: col.reales.Anyadir(filas, 0); break;
        case TQorClaseCelda::Texto: col.textos.Anyadir(filas, QString()); break;
        }
        // New slots start as null cells holding 0 or an empty text, and they are not live. For
        // example, a table of 100 slots grows by 100, and one of 2000 slots grows by 512.
        col.nulos.Anyadir(filas, 1);
    }
    vivas_.Anyadir(filas, 0);
}

int TQorAlmacenMemTable::Hueco()
{
    // filas_ is the first slot never handed out; a block is added only when every slot has been
    // handed out.
    if (static_cast<size_t>(filas_) == vivas_.size())
        AsignarBloque();
    return filas_;
}

void TQorAlmacenMemTable::VaciarHueco()
{
    // Puts the slot that Hueco would hand out next back to the null, empty state that
    // AsignarBloque gives; with no spare slot there is nothing to reset.
    if (static_cast<size_t>(filas_) == vivas_.size())
        return;
    for (auto &col : celdas_) {
        switch (col.clase) {
        case TQorClaseCelda::Entero: col.enteros[filas_] = 0; break;
        case TQorClaseCelda::Real: col.reales[filas_] = 0; break;
        case TQorClaseCelda::Texto: col.textos[filas_] = QString(); break;
        }
        col.nulos[filas_] = 1;
    }
}

int TQorAlmacenMemTable::NuevaFila()
{
    // Rows are numbered in the order they are made; filas_ advances past the new row.
    vivas_[Hueco()] = 1;
    return filas_++;
}

void TQorAlmacenMemTable::LiberarFila(int fila)
{
    // The slot stays in place and filas_ is unchanged, so NuevaFila never reuses it. The text is
    // dropped to free its memory, while number cells keep their old value behind the null flag,
    // which Leer checks first.
    vivas_[fila] = 0;
    for (auto &col : celdas_) {
        if (col.clase == TQorClaseCelda::Texto)
            col.textos[fila] = QString();
        col.nulos[fila] = 1;
    }
}

// --- cells ----------------------------------------------------------------------------

QVariant TQorAlmacenMemTable::Leer(int c, int fila) const
{
    // A null cell is an empty QVariant whatever the column's type.
    if (Nula(c, fila))
        return QVariant();
    const auto &col = celdas_[c];
    switch (definicion_[c].Tipo) {
    case TQorTipoCampo::wvInteger:
        return QVariant(int(col.enteros[fila]));
    case TQorTipoCampo::wvLargeInt:
        return QVariant(qlonglong(col.enteros[fila]));
    case TQorTipoCampo::wvBoolean:
        return QVariant(col.enteros[fila] != 0);
    case TQorTipoCampo::wvFloat:
        return QVariant(col.reales[fila]);
    case TQorTipoCampo::wvDate:
        // The milliseconds divided by one day give back the Julian day.
        return QVariant(QDate::fromJulianDay(col.enteros[fila] / kMsDia));
    case TQorTipoCampo::wvDateTime:
        return QVariant(DeMs(col.enteros[fila]));
    default:
        return QVariant(col.textos[fila]);
    }
}

void TQorAlmacenMemTable::Escribir(int c, int fila, const QVariant &valor)
{
    auto &col = celdas_[c];
    const bool nulo = valor.isNull();
    // Escribir neither checks types nor cuts texts; that is done by Convertir, which EscribirLeido
    // calls before falling back here.
    col.nulos[fila] = nulo ? 1 : 0;
    switch (definicion_[c].Tipo) {
    case TQorTipoCampo::wvFloat:
        col.reales[fila] = nulo ? 0.0 : valor.toDouble();
        break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString:
        col.textos[fila] = nulo ? QString() : valor.toString();
        break;
    case TQorTipoCampo::wvDate:
        // A date is stored at the start of its day, on the same scale as a date-time.
        col.enteros[fila] = nulo ? 0 : valor.toDate().toJulianDay() * kMsDia;
        break;
    case TQorTipoCampo::wvDateTime:
        col.enteros[fila] = nulo ? 0 : MsDe(valor.toDateTime());
        break;
    case TQorTipoCampo::wvBoolean:
        // A null Boolean is stored as 0, and only the null flag tells it apart from false.
        col.enteros[fila] = (!nulo && valor.toBool()) ? 1 : 0;
        break;
    default:
        col.enteros[fila] = nulo ? 0 : valor.toLongLong();
        break;
    }
}

void TQorAlmacenMemTable::EscribirLeido(int c, int fila, const TQorFilaLeida &leida, int i)
{
    using Clase = TQorFilaLeida::Clase;
    auto &col = celdas_[c];
    const TQorColumnaMem &columna = definicion_[c];
    // Fast paths that depend on the class of the value read: a whole number into a large-integer
    // column, into an integer column within int range, or into a float column; a real into a float
    // column; a text into a text column. Everything else goes through Convertir.
    switch (leida.ClaseDe(i)) {
    case Clase::Nulo:
        Escribir(c, fila, QVariant());
        return;
    case Clase::Entero: {
        const qint64 valor = leida.Entero(i);
        // 3000000000 read into a wvInteger column is out of int range, so it falls through to
        // Convertir, whose range check throws.
        const bool entero = columna.Tipo == TQorTipoCampo::wvLargeInt ||
                            (columna.Tipo == TQorTipoCampo::wvInteger && valor >= std::numeric_limits<int>::min() &&
                             valor <= std::numeric_limits<int>::max());
        if (entero) {
            col.enteros[fila] = valor;
            col.nulos[fila] = 0;
            return;
        }
        if (columna.Tipo == TQorTipoCampo::wvFloat) {
            col.reales[fila] = double(valor);
            col.nulos[fila] = 0;
            return;
        }
        break;
    }
    case Clase::Real:
        if (columna.Tipo == TQorTipoCampo::wvFloat) {
            col.reales[fila] = leida.Real(i);
            col.nulos[fila] = 0;
            return;
        }
        break;
    case Clase::Texto:
        if (col.clase == TQorClaseCelda::Texto) {
            QString texto = leida.Texto(i);
            // The text is cut to the column's size, as Convertir would cut it.
            if (columna.Tamanyo > 0 && texto.size() > columna.Tamanyo)
                texto.truncate(columna.Tamanyo);
            col.textos[fila] = std::move(texto);
            col.nulos[fila] = 0;
            return;
        }
        break;
    case Clase::Otro:
        break;
    }
    // Everything else (dates in text, Booleans, numbers in text columns...)
    // as any value is converted.
    Escribir(c, fila, Convertir(c, leida.Valor(i)));
}

void TQorAlmacenMemTable::CopiarCelda(int c, int fila, const TQorAlmacenMemTable &de, int cDe, int filaDe)
{
    // The destination's class picks which array is read in both tables, so the two columns are
    // expected to share a class; their indices may differ.
    const auto &src = de.celdas_[cDe];
    auto &dst = celdas_[c];
    dst.nulos[fila] = src.nulos[filaDe];
    switch (dst.clase) {
    case TQorClaseCelda::Entero: dst.enteros[fila] = src.enteros[filaDe]; break;
    case TQorClaseCelda::Real: dst.reales[fila] = src.reales[filaDe]; break;
    case TQorClaseCelda::Texto: dst.textos[fila] = src.textos[filaDe]; break;
    }
}

void TQorAlmacenMemTable::TomarCelda(int c, int fila, TQorAlmacenMemTable &de, int filaDe)
{
    auto &src = de.celdas_[c];
    auto &dst = celdas_[c];
    dst.nulos[fila] = src.nulos[filaDe];
    switch (dst.clase) {
    case TQorClaseCelda::Entero: dst.enteros[fila] = src.enteros[filaDe]; break;
    case TQorClaseCelda::Real: dst.reales[fila] = src.reales[filaDe]; break;
    // The same column index is used in both tables; the text is moved out of the source, while
    // numbers and null flags are copied.
    case TQorClaseCelda::Texto: dst.textos[fila] = std::move(src.textos[filaDe]); break;
    }
}

void TQorAlmacenMemTable::CompartirTexto(int c, int fila, QString &anterior)
{
    auto &col = celdas_[c];
    // Null cells and non-text columns leave anterior as it was.
    if (col.clase != TQorClaseCelda::Texto || col.nulos[fila])
        return;
    QString &texto = col.textos[fila];
    // An equal text takes anterior's shared data, so a run of equal texts down a column holds a
    // single buffer; a different text becomes the new anterior.
    if (texto == anterior)
        texto = anterior;
    else
        anterior = texto;
}

QVariant TQorAlmacenMemTable::Convertir(int c, const QVariant &valor) const
{
    // Both a null and an invalid variant give a null cell in every type.
    if (valor.isNull() || !valor.isValid())
        return QVariant();
    const TQorColumnaMem &col = definicion_[c];
    const int tipoValor = valor.typeId();
    const bool esTexto = tipoValor == QMetaType::QString;
    // The exception is only built when a check throws it.
    auto error = [&]() {
        return EQorExcepcion(QStringLiteral("El valor «%1» no es válido para la columna %2 (%3)")
                                 .arg(TQorValor(valor).AsString(), col.Nombre, NombreTipo(col.Tipo)));
    };
    switch (col.Tipo) {
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString: {
        QString texto = esTexto ? valor.toString() : TQorValor(valor).AsString();
        // For a column of size 3, "Madrid" is stored as "Mad".
        if (col.Tamanyo > 0 && texto.size() > col.Tamanyo)
            texto.truncate(col.Tamanyo);
        return texto;
    }
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvLargeInt: {
        qint64 v = 0;
        if (esTexto) {
            const QString t = valor.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            bool ok = false;
            // An empty text is a null; toLongLong takes no group separators, so "1.000" is
            // refused.
            v = t.toLongLong(&ok);
            if (!ok)
                throw error();
        } else if (tipoValor == QMetaType::Double || tipoValor == QMetaType::Float) {
            // A double is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
            v = std::llround(valor.toDouble());
        } else if (tipoValor == QMetaType::QDate || tipoValor == QMetaType::QDateTime) {
            throw error();
        } else {
            bool ok = false;
            v = valor.toLongLong(&ok);
            if (!ok)
                throw error();
        }
        if (col.Tipo == TQorTipoCampo::wvInteger) {
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw error();
            return QVariant(int(v));
        }
        return QVariant(qlonglong(v));
    }
    case TQorTipoCampo::wvFloat: {
        if (esTexto) {
            QString t = valor.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            bool ok = false;
            double v = t.toDouble(&ok);
            // The text is first read with a decimal point; if that fails and it has a comma, the
            // dots go and the comma becomes the point: "1.234,5" gives 1234.5. A text like "1.234"
            // passes the first read as 1.234.
            if (!ok && t.contains(QLatin1Char(','))) {
                t.remove(QLatin1Char('.'));
                t.replace(QLatin1Char(','), QLatin1Char('.'));
                v = t.toDouble(&ok);
            }
            if (!ok)
                throw error();
            return QVariant(v);
        }
        if (tipoValor == QMetaType::QDate || tipoValor == QMetaType::QDateTime)
            throw error();
        bool ok = false;
        const double v = valor.toDouble(&ok);
        if (!ok)
            throw error();
        return QVariant(v);
    }
    case TQorTipoCampo::wvBoolean: {
        if (esTexto) {
            const QString t = valor.toString().trimmed().toUpper();
            if (t.isEmpty())
                return QVariant();
            // Only these forms are accepted, with case ignored and blanks trimmed; any other text
            // throws.
            if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") || t == QLatin1String("1"))
                return QVariant(true);
            if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("0"))
                return QVariant(false);
            throw error();
        }
        bool ok = false;
        const qint64 v = valor.toLongLong(&ok);
        // A Bool variant is taken as it is; any other variant must read as a number, and every
        // non-zero number is true.
        if (tipoValor == QMetaType::Bool)
            return QVariant(valor.toBool());
        if (!ok)
            throw error();
        return QVariant(v != 0);
    }
    case TQorTipoCampo::wvDate:
    case TQorTipoCampo::wvDateTime: {
        if (esTexto && valor.toString().trimmed().isEmpty())
            return QVariant();
        // The zero date that older databases keep for a date never given,
        // as a driver hands it (an invalid date) or as text: no date.
        if ((tipoValor == QMetaType::QDate && !valor.toDate().isValid()) ||
            (tipoValor == QMetaType::QDateTime && !valor.toDateTime().date().isValid()) ||
            (esTexto && valor.toString().trimmed().startsWith(QLatin1String("0000-00-00"))))
            return QVariant();
        // A date column keeps only the day; a date-time column gets midnight when no valid time
        // came with the value.
        const auto fh = LeerFechaHora(valor);
        if (!fh || !fh->fecha.isValid())
            throw error();
        if (col.Tipo == TQorTipoCampo::wvDate)
            return QVariant(fh->fecha);
        return QVariant(QDateTime(fh->fecha, fh->hora.isValid() ? fh->hora : QTime(0, 0)));
    }
    default:
        // Any other type, wvField among them, accepts no value.
        throw error();
    }
}

// --- order and search ------------------------------------------------------------------

int TQorAlmacenMemTable::CompararTextos(const QString &a, const QString &b) { return Collator().compare(a, b); }

std::vector<QCollatorSortKey> TQorAlmacenMemTable::ClavesDeOrden(int c) const
{
    // One sort key for every slot below filas_, freed ones included (their text is empty), so the
    // keys are indexed by slot. A sort compares the keys instead of calling the collator each
    // time.
    std::vector<QCollatorSortKey> claves;
    const auto &textos = celdas_[c].textos;
    claves.reserve(static_cast<size_t>(filas_));
    for (int fila = 0; fila < filas_; ++fila)
        claves.push_back(Collator().sortKey(textos[fila]));
    return claves;
}

bool TQorAlmacenMemTable::PrepararBuscado(int c, const QVariant &valor, Buscado &buscado) const
{
    QVariant v;
    try {
        // The value is converted as a stored cell would be, so a number written as text matches
        // the column's numbers.
        v = Convertir(c, valor);
    } catch (const EQorExcepcion &) {
        return false;   // a value of another type cannot be in the column
    }
    buscado = Buscado{c, v.isNull(), 0, 0, {}};
    if (buscado.nulo)
        return true;
    switch (definicion_[c].Tipo) {
    case TQorTipoCampo::wvFloat: buscado.real = v.toDouble(); break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString:
        // Uncut: a text longer than the column is in no row, though its
        // first characters may be.
        buscado.texto = valor.typeId() == QMetaType::QString ? valor.toString() : TQorValor(valor).AsString();
        break;
    // Dates and date-times go on the same millisecond scale as the cells, so Coincide compares the
    // raw integers.
    case TQorTipoCampo::wvDate: buscado.entero = v.toDate().toJulianDay() * kMsDia; break;
    case TQorTipoCampo::wvDateTime: buscado.entero = MsDe(v.toDateTime()); break;
    case TQorTipoCampo::wvBoolean: buscado.entero = v.toBool() ? 1 : 0; break;
    default: buscado.entero = v.toLongLong(); break;
    }
    return true;
}

bool TQorAlmacenMemTable::Coincide(int fila, const Buscado &b) const
{
    const bool nulo = Nula(b.columna, fila);
    // A null only matches a null.
    if (nulo || b.nulo)
        return nulo == b.nulo;
    switch (celdas_[b.columna].clase) {
    case TQorClaseCelda::Entero: return Entero(b.columna, fila) == b.entero;
    // Reals must be exactly equal.
    case TQorClaseCelda::Real: return Real(b.columna, fila) == b.real;
    // Texts must match exactly, with case counted, even though sorting ignores case.
    case TQorClaseCelda::Texto: return Texto(b.columna, fila) == b.texto;
    }
    return false;
}
