#include "QorMemTable.h"

#include <QSqlQuery>

#include "QorExcepcion.h"
#include "QorFiltroMemTable.h"
#include "QorQuery.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 kMsDia = 86400000;

enum class Clase { Entero, Real, Texto };

Clase ClaseDe(TQorTipoCampo tipo)
{
    switch (tipo) {
    case TQorTipoCampo::wvFloat:
        return Clase::Real;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString:
        return Clase::Texto;
    default:
        return Clase::Entero;
    }
}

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
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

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
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    if (s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    bool ok = true;
    const QDate fecha(Digitos(s, 0, 4, ok), Digitos(s, 5, 2, ok), Digitos(s, 8, 2, ok));
    QTime hora(0, 0);
    if (s.size() == 19) {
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
    const QDateTime dt = TQorValor::ComoFechaHora(valor);
    if (!dt.isValid() || !dt.date().isValid())
        return std::nullopt;
    return FechaYHora{dt.date(), dt.time()};
}

qint64 MsDe(const QDateTime &dt) { return dt.date().toJulianDay() * kMsDia + dt.time().msecsSinceStartOfDay(); }
QDateTime DeMs(qint64 ms)
{
    return QDateTime(QDate::fromJulianDay(ms / kMsDia), QTime::fromMSecsSinceStartOfDay(int(ms % kMsDia)));
}

} // namespace

// Rows are kept column by column: one typed vector per column and a null
// mark per cell. Deleted rows keep their slot (cleared) until the table is
// emptied, so a bookmark never points at another row.
struct TQorMemTable::Almacen {
    struct Col {
        Clase clase = Clase::Entero;   // only the vector of its class is filled
        std::vector<qint64> enteros;
        std::vector<double> reales;
        std::vector<QString> textos;
        std::vector<char> nulos;
    };
    std::vector<Col> columnas;
    std::vector<char> vivas;

    explicit Almacen(const std::vector<TQorColumnaMem> &definicion) : columnas(definicion.size())
    {
        for (size_t i = 0; i < definicion.size(); ++i)
            columnas[i].clase = ClaseDe(definicion[i].Tipo);
    }
    int Filas() const { return static_cast<int>(vivas.size()); }
    void Reservar(size_t filas)
    {
        for (auto &col : columnas) {
            switch (col.clase) {
            case Clase::Entero: col.enteros.reserve(filas); break;
            case Clase::Real: col.reales.reserve(filas); break;
            case Clase::Texto: col.textos.reserve(filas); break;
            }
            col.nulos.reserve(filas);
        }
        vivas.reserve(filas);
    }
};

// ------------------------------------------------------------ TQorCampoMem ---

const QString &TQorCampoMem::FieldName() const { return tabla_->columnas_[columna_].Nombre; }
TQorTipoCampo TQorCampoMem::DataType() const { return tabla_->columnas_[columna_].Tipo; }
int TQorCampoMem::Size() const { return tabla_->columnas_[columna_].Tamanyo; }
bool TQorCampoMem::Required() const { return tabla_->columnas_[columna_].Requerida; }
bool TQorCampoMem::IsNull() const { return tabla_->ValorCampo(columna_).isNull(); }
QVariant TQorCampoMem::Value() const { return tabla_->ValorCampo(columna_); }
QString TQorCampoMem::AsString() const { return TQorValor(Value()).AsString(); }
int TQorCampoMem::AsInteger() const { return TQorValor(Value()).AsInteger(); }
qint64 TQorCampoMem::AsLargeInt() const { return TQorValor(Value()).AsLargeInt(); }
double TQorCampoMem::AsFloat() const { return TQorValor(Value()).AsFloat(); }
bool TQorCampoMem::AsBoolean() const { return TQorValor(Value()).AsBoolean(); }
QDate TQorCampoMem::AsDate() const { return TQorValor(Value()).AsDate(); }
QDateTime TQorCampoMem::AsDateTime() const { return TQorValor(Value()).AsDateTime(); }
QString TQorCampoMem::DisplayText() const
{
    return DataType() == TQorTipoCampo::wvLongText ? AsString().trimmed() : AsString();
}
void TQorCampoMem::SetValue(const QVariant &valor) { tabla_->AsignarValorCampo(columna_, valor); }

// ------------------------------------------------------------ TQorMemTable ---

TQorMemTable::TQorMemTable(QObject *parent) : QObject(parent), almacen_(std::make_unique<Almacen>(std::vector<TQorColumnaMem>{})) {}
TQorMemTable::~TQorMemTable() = default;

// --- structure ---------------------------------------------------------------

void TQorMemTable::AnyadirColumna(const QString &nombre, TQorTipoCampo tipo, int tamanyo, bool requerida)
{
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty())
        throw EQorExcepcion(QStringLiteral("Una columna de la tabla en memoria necesita un nombre"));
    if (HayCampo(limpio))
        throw EQorExcepcion(QStringLiteral("La columna «%1» ya existe en la tabla en memoria").arg(limpio));
    if (tipo == TQorTipoCampo::wvField)
        throw EQorExcepcion(QStringLiteral("La columna «%1» no puede tener el tipo wvField en una tabla en memoria").arg(limpio));
    IniciarCambioGlobal();   // views learn the new column count when it ends
    Close();
    columnas_.push_back(TQorColumnaMem{limpio, tipo, ClaseDe(tipo) == Clase::Texto ? std::max(0, tamanyo) : 0, requerida});
    indicePorNombre_.insert(limpio.toLower(), FieldCount() - 1);
    almacen_ = std::make_unique<Almacen>(columnas_);
    filtro_.reset();
    claves_.clear();
    TerminarCambioGlobal();
}

void TQorMemTable::DefinirColumnas(const TLista2 &campos)
{
    BorrarColumnas();
    for (const TQorCampo &campo : campos) {
        if (TieneColumnaEnMemoria(campo.TTipoCampo))
            AnyadirColumna(campo.SCampo, campo.TTipoCampo,
                           campo.TTipoCampo == TQorTipoCampo::wvString ? campo.ITamanyo : 0, campo.BGuardar);
    }
    Open();
}

void TQorMemTable::DefinirColumnas(const QSqlRecord &estructura)
{
    BorrarColumnas();
    for (int i = 0; i < estructura.count(); ++i) {
        const QSqlField campo = estructura.field(i);
        TQorTipoCampo tipo = TQorTipoCampo::wvString;
        switch (campo.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            tipo = TQorTipoCampo::wvInteger;
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            tipo = TQorTipoCampo::wvLargeInt;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            tipo = TQorTipoCampo::wvFloat;
            break;
        case QMetaType::Bool:
            tipo = TQorTipoCampo::wvBoolean;
            break;
        case QMetaType::QDate:
            tipo = TQorTipoCampo::wvDate;
            break;
        case QMetaType::QDateTime:
            tipo = TQorTipoCampo::wvDateTime;
            break;
        default:
            tipo = TQorTipoCampo::wvLongText;
            break;
        }
        AnyadirColumna(campo.name(), tipo);
    }
    Open();
}

void TQorMemTable::BorrarColumnas()
{
    IniciarCambioGlobal();
    Close();
    columnas_.clear();
    indicePorNombre_.clear();
    almacen_ = std::make_unique<Almacen>(std::vector<TQorColumnaMem>{});
    filtro_.reset();
    claves_.clear();
    TerminarCambioGlobal();
}

const TQorColumnaMem &TQorMemTable::Columna(int indice) const
{
    if (indice < 0 || indice >= FieldCount())
        throw EQorExcepcion(QStringLiteral("La tabla en memoria no tiene la columna número %1").arg(indice));
    return columnas_[indice];
}

int TQorMemTable::IndiceColumna(const QString &nombre) const
{
    const auto it = indicePorNombre_.constFind(nombre.trimmed().toLower());
    return it == indicePorNombre_.cend() ? -1 : *it;
}

QStringList TQorMemTable::NombresCampos() const
{
    QStringList nombres;
    for (const auto &c : columnas_)
        nombres << c.Nombre;
    return nombres;
}

TQorCampoMem TQorMemTable::FieldByName(const QString &nombre)
{
    const int indice = IndiceColumna(nombre);
    if (indice < 0)
        throw EQorExcepcion(QStringLiteral("La columna «%1» no existe en la tabla en memoria").arg(nombre));
    return TQorCampoMem(this, indice);
}

TQorCampoMem TQorMemTable::Fields(int indice)
{
    Columna(indice);
    return TQorCampoMem(this, indice);
}

// --- open / close --------------------------------------------------------------

void TQorMemTable::Open()
{
    if (activa_)
        return;
    activa_ = true;
    estado_ = TQorEstadoMemTable::Navegacion;
    // The filter and the index may have been given before the columns.
    CompilarFiltro();
    if (!indiceTexto_.trimmed().isEmpty() && claves_.empty())
        SetIndexFieldNames(indiceTexto_);
}

void TQorMemTable::Close()
{
    if (!activa_)
        return;
    EmptyDataSet();
    activa_ = false;
    estado_ = TQorEstadoMemTable::Inactiva;
}

void TQorMemTable::RequerirActiva() const
{
    if (!activa_)
        throw EQorExcepcion(QStringLiteral("La tabla en memoria no está abierta"));
}

// --- cells ------------------------------------------------------------------------

bool TQorMemTable::CeldaNula(int columna, int fila) const { return almacen_->columnas[columna].nulos[fila] != 0; }
qint64 TQorMemTable::EnteroCelda(int columna, int fila) const { return almacen_->columnas[columna].enteros[fila]; }
double TQorMemTable::RealCelda(int columna, int fila) const { return almacen_->columnas[columna].reales[fila]; }
const QString &TQorMemTable::TextoCelda(int columna, int fila) const { return almacen_->columnas[columna].textos[fila]; }

QVariant TQorMemTable::LeerCelda(int columna, int fila) const
{
    if (CeldaNula(columna, fila))
        return QVariant();
    const auto &col = almacen_->columnas[columna];
    switch (columnas_[columna].Tipo) {
    case TQorTipoCampo::wvInteger:
        return QVariant(int(col.enteros[fila]));
    case TQorTipoCampo::wvLargeInt:
        return QVariant(qlonglong(col.enteros[fila]));
    case TQorTipoCampo::wvBoolean:
        return QVariant(col.enteros[fila] != 0);
    case TQorTipoCampo::wvFloat:
        return QVariant(col.reales[fila]);
    case TQorTipoCampo::wvDate:
        return QVariant(QDate::fromJulianDay(col.enteros[fila] / kMsDia));
    case TQorTipoCampo::wvDateTime:
        return QVariant(DeMs(col.enteros[fila]));
    default:
        return QVariant(col.textos[fila]);
    }
}

// The value must come from ConvertirValor (typed for the column, or null).
void TQorMemTable::EscribirCelda(int columna, int fila, const QVariant &valor)
{
    auto &col = almacen_->columnas[columna];
    const bool nulo = valor.isNull();
    col.nulos[fila] = nulo ? 1 : 0;
    switch (columnas_[columna].Tipo) {
    case TQorTipoCampo::wvFloat:
        col.reales[fila] = nulo ? 0.0 : valor.toDouble();
        break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString:
        col.textos[fila] = nulo ? QString() : valor.toString();
        break;
    case TQorTipoCampo::wvDate:
        col.enteros[fila] = nulo ? 0 : valor.toDate().toJulianDay() * kMsDia;
        break;
    case TQorTipoCampo::wvDateTime:
        col.enteros[fila] = nulo ? 0 : MsDe(valor.toDateTime());
        break;
    case TQorTipoCampo::wvBoolean:
        col.enteros[fila] = (!nulo && valor.toBool()) ? 1 : 0;
        break;
    default:
        col.enteros[fila] = nulo ? 0 : valor.toLongLong();
        break;
    }
}

QVariant TQorMemTable::ConvertirValor(int columna, const QVariant &valor) const
{
    if (valor.isNull() || !valor.isValid())
        return QVariant();
    const TQorColumnaMem &col = columnas_[columna];
    const int tipoValor = valor.typeId();
    const bool esTexto = tipoValor == QMetaType::QString;
    auto error = [&]() {
        return EQorExcepcion(QStringLiteral("El valor «%1» no es válido para la columna %2 (%3)")
                                 .arg(TQorValor(valor).AsString(), col.Nombre, NombreTipo(col.Tipo)));
    };
    switch (col.Tipo) {
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvWideString: {
        QString texto = esTexto ? valor.toString() : TQorValor(valor).AsString();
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
            v = t.toLongLong(&ok);
            if (!ok)
                throw error();
        } else if (tipoValor == QMetaType::Double || tipoValor == QMetaType::Float) {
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
            if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") || t == QLatin1String("1"))
                return QVariant(true);
            if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("0"))
                return QVariant(false);
            throw error();
        }
        bool ok = false;
        const qint64 v = valor.toLongLong(&ok);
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
        const auto fh = LeerFechaHora(valor);
        if (!fh || !fh->fecha.isValid())
            throw error();
        if (col.Tipo == TQorTipoCampo::wvDate)
            return QVariant(fh->fecha);
        return QVariant(QDateTime(fh->fecha, fh->hora.isValid() ? fh->hora : QTime(0, 0)));
    }
    default:
        throw error();
    }
}

QVariant TQorMemTable::ValorCampo(int columna) const
{
    if (estado_ == TQorEstadoMemTable::Calculo)
        return LeerCelda(columna, filaCalculo_);
    if (estado_ == TQorEstadoMemTable::Edicion || estado_ == TQorEstadoMemTable::Insercion)
        return buffer_[columna];
    const int fila = FilaActual();
    return fila < 0 ? QVariant() : LeerCelda(columna, fila);
}

void TQorMemTable::AsignarValorCampo(int columna, const QVariant &valor)
{
    if (estado_ == TQorEstadoMemTable::Calculo) {
        if (!columnas_[columna].Nombre.contains(QLatin1String("calc_")))
            throw EQorExcepcion(QStringLiteral("Al calcular una fila solo se pueden escribir columnas calculadas (calc_), no «%1»")
                                    .arg(columnas_[columna].Nombre));
        EscribirCelda(columna, filaCalculo_, ConvertirValor(columna, valor));
        return;
    }
    ComprobarEdicion();
    buffer_[columna] = ConvertirValor(columna, valor);
    modificado_ = true;
    if (estado_ == TQorEstadoMemTable::Edicion && pos_ >= 0)
        AvisarModificacion(pos_);
}

void TQorMemTable::ComprobarEdicion() const
{
    if (estado_ != TQorEstadoMemTable::Edicion && estado_ != TQorEstadoMemTable::Insercion)
        throw EQorExcepcion(QStringLiteral("La tabla en memoria no está en edición: llame a Edit, Append o Insert antes de cambiar un valor"));
}

// --- rows and order -------------------------------------------------------------

void TQorMemTable::CalcularFila(int fila)
{
    if (!OnCalcFields)
        return;
    const TQorEstadoMemTable anterior = estado_;
    estado_ = TQorEstadoMemTable::Calculo;
    filaCalculo_ = fila;
    const auto restaurar = qScopeGuard([this, anterior] {
        estado_ = anterior;
        filaCalculo_ = -1;
    });
    OnCalcFields(*this);
}

void TQorMemTable::Reservar(size_t filasNuevas)
{
    const size_t total = almacen_->vivas.size() + filasNuevas;
    almacen_->Reservar(total);
    enVista_.reserve(total);
    natural_.reserve(total);
}

int TQorMemTable::NuevaFila()
{
    for (auto &col : almacen_->columnas) {
        switch (col.clase) {
        case Clase::Entero: col.enteros.push_back(0); break;
        case Clase::Real: col.reales.push_back(0); break;
        case Clase::Texto: col.textos.emplace_back(); break;
        }
        col.nulos.push_back(1);
    }
    almacen_->vivas.push_back(1);
    enVista_.push_back(0);
    return almacen_->Filas() - 1;
}

void TQorMemTable::LiberarFila(int fila)
{
    almacen_->vivas[fila] = 0;
    enVista_[fila] = 0;
    for (auto &col : almacen_->columnas) {
        if (col.clase == Clase::Texto)
            col.textos[fila] = QString();
        col.nulos[fila] = 1;
    }
}

bool TQorMemTable::Visible(int fila) const { return !filtrado_ || !filtro_ || filtro_->Evaluar(*this, fila); }

int TQorMemTable::CompararFilas(int a, int b) const
{
    for (const ClaveIndice &clave : claves_) {
        const auto &col = almacen_->columnas[clave.columna];
        const bool na = col.nulos[a] != 0, nb = col.nulos[b] != 0;
        int r = 0;
        if (na || nb) {
            r = na == nb ? 0 : (na ? -1 : 1);
        } else {
            switch (ClaseDe(columnas_[clave.columna].Tipo)) {
            case Clase::Entero:
                r = col.enteros[a] < col.enteros[b] ? -1 : (col.enteros[a] > col.enteros[b] ? 1 : 0);
                break;
            case Clase::Real:
                r = col.reales[a] < col.reales[b] ? -1 : (col.reales[a] > col.reales[b] ? 1 : 0);
                break;
            case Clase::Texto:
                r = Collator().compare(col.textos[a], col.textos[b]);
                break;
            }
        }
        if (r != 0)
            return clave.descendente ? -r : r;
    }
    return 0;
}

bool TQorMemTable::Menor(int a, int b) const { return CompararFilas(a, b) < 0; }

int TQorMemTable::PosicionOrdenada(const std::vector<int> &filas, int fila) const
{
    const auto it = std::upper_bound(filas.begin(), filas.end(), fila, [this](int a, int b) { return Menor(a, b); });
    return static_cast<int>(it - filas.begin());
}

void TQorMemTable::Reordenar()
{
    orden_ = natural_;
    if (claves_.empty())
        return;
    // Text keys are turned into collation keys once, not compared anew at
    // every step of the sort.
    bool hayTexto = false;
    for (const auto &c : claves_)
        hayTexto = hayTexto || ClaseDe(columnas_[c.columna].Tipo) == Clase::Texto;
    if (!hayTexto) {
        std::stable_sort(orden_.begin(), orden_.end(), [this](int a, int b) { return Menor(a, b); });
        return;
    }
    std::vector<std::vector<QCollatorSortKey>> llaves(claves_.size());
    for (size_t k = 0; k < claves_.size(); ++k) {
        if (ClaseDe(columnas_[claves_[k].columna].Tipo) != Clase::Texto)
            continue;
        const auto &textos = almacen_->columnas[claves_[k].columna].textos;
        llaves[k].reserve(textos.size());
        for (const QString &t : textos)
            llaves[k].push_back(Collator().sortKey(t));
    }
    std::stable_sort(orden_.begin(), orden_.end(), [&](int a, int b) {
        for (size_t k = 0; k < claves_.size(); ++k) {
            const ClaveIndice &clave = claves_[k];
            const auto &col = almacen_->columnas[clave.columna];
            const bool na = col.nulos[a] != 0, nb = col.nulos[b] != 0;
            int r = 0;
            if (na || nb)
                r = na == nb ? 0 : (na ? -1 : 1);
            else if (!llaves[k].empty())
                r = llaves[k][a].compare(llaves[k][b]);
            else if (ClaseDe(columnas_[clave.columna].Tipo) == Clase::Real)
                r = col.reales[a] < col.reales[b] ? -1 : (col.reales[a] > col.reales[b] ? 1 : 0);
            else
                r = col.enteros[a] < col.enteros[b] ? -1 : (col.enteros[a] > col.enteros[b] ? 1 : 0);
            if (r != 0)
                return (clave.descendente ? -r : r) < 0;
        }
        return false;
    });
}

void TQorMemTable::RecalcularVista()
{
    std::fill(enVista_.begin(), enVista_.end(), 0);
    posicionesValidas_ = false;
    vista_.clear();
    if (!filtrado_ || !filtro_) {
        vista_ = orden_;
    } else {
        vista_.reserve(orden_.size());
        for (int fila : orden_) {
            if (filtro_->Evaluar(*this, fila))
                vista_.push_back(fila);
        }
    }
    for (int fila : vista_)
        enVista_[fila] = 1;
}

int TQorMemTable::BuscarEnVista(int fila) const
{
    if (fila < 0 || fila >= static_cast<int>(enVista_.size()) || !enVista_[fila])
        return -1;
    // Each row's place in the view, kept until the view changes shape: a pass
    // that goes to every row by its bookmark and posts it finds each one at once.
    if (!posicionesValidas_) {
        posiciones_.assign(enVista_.size(), -1);
        for (int i = 0; i < static_cast<int>(vista_.size()); ++i)
            posiciones_[vista_[i]] = i;
        posicionesValidas_ = true;
    }
    return fila < static_cast<int>(posiciones_.size()) ? posiciones_[fila] : -1;
}

void TQorMemTable::InsertarEnVista(int pos, int fila)
{
    vista_.insert(vista_.begin() + pos, fila);
    enVista_[fila] = 1;
    if (pos == static_cast<int>(vista_.size()) - 1 && posicionesValidas_) {
        // Added at the end (the usual append): the places before stay good.
        if (posiciones_.size() < enVista_.size())
            posiciones_.resize(enVista_.size(), -1);
        posiciones_[fila] = pos;
    } else {
        posicionesValidas_ = false;
    }
}

void TQorMemTable::QuitarDeVista(int pos)
{
    const int fila = vista_[pos];
    vista_.erase(vista_.begin() + pos);
    enVista_[fila] = 0;
    posicionesValidas_ = false;
}

int TQorMemTable::FilaActual() const
{
    if (pos_ < 0 || pos_ >= static_cast<int>(vista_.size()))
        return -1;
    return vista_[pos_];
}

// Where a row goes in the view: by the index, or after the visible rows
// that precede it in the table's order.
static int PosicionEnVista(const std::vector<int> &orden, const std::vector<char> &enVista, int posOrden)
{
    int n = 0;
    for (int i = 0; i < posOrden; ++i)
        n += enVista[orden[i]] ? 1 : 0;
    return n;
}

void TQorMemTable::ColocarFilaNueva(int fila, int antesDe)
{
    int posNatural = static_cast<int>(natural_.size());
    if (antesDe >= 0) {
        const auto it = std::find(natural_.begin(), natural_.end(), antesDe);
        posNatural = static_cast<int>(it - natural_.begin());
    }
    natural_.insert(natural_.begin() + posNatural, fila);

    int posOrden;
    if (!claves_.empty()) {
        posOrden = PosicionOrdenada(orden_, fila);
    } else if (antesDe >= 0) {
        const auto it = std::find(orden_.begin(), orden_.end(), antesDe);
        posOrden = static_cast<int>(it - orden_.begin());
    } else {
        posOrden = static_cast<int>(orden_.size());
    }
    orden_.insert(orden_.begin() + posOrden, fila);

    if (Visible(fila)) {
        int posVista;
        if (!claves_.empty())
            posVista = PosicionOrdenada(vista_, fila);
        else if (posOrden == static_cast<int>(orden_.size()) - 1)
            posVista = static_cast<int>(vista_.size());
        else
            posVista = PosicionEnVista(orden_, enVista_, posOrden);
        AvisarInsercionAntes(posVista);
        InsertarEnVista(posVista, fila);
        AvisarInsercion(posVista);
        MoverA(posVista, false, false);
    } else {
        // Posted out of sight: stay near where the cursor was.
        const int n = static_cast<int>(vista_.size());
        MoverA(n == 0 ? -1 : std::clamp(pos_, 0, n - 1), n == 0, n == 0);
    }
}

void TQorMemTable::RecolocarFila(int fila, bool claveCambiada, bool visibleAntes)
{
    if (claveCambiada && !claves_.empty()) {
        orden_.erase(std::find(orden_.begin(), orden_.end(), fila));
        orden_.insert(orden_.begin() + PosicionOrdenada(orden_, fila), fila);
    }
    const bool visibleAhora = Visible(fila);
    const int posAntes = visibleAntes ? BuscarEnVista(fila) : -1;
    if (posAntes >= 0 && visibleAhora && !(claveCambiada && !claves_.empty())) {
        AvisarModificacion(posAntes);
        return;
    }
    if (posAntes >= 0) {
        AvisarEliminacionAntes(posAntes);
        QuitarDeVista(posAntes);
        AvisarEliminacion(posAntes);
    }
    if (visibleAhora) {
        int posVista;
        if (!claves_.empty()) {
            posVista = PosicionOrdenada(vista_, fila);
        } else {
            const int posOrden = static_cast<int>(std::find(orden_.begin(), orden_.end(), fila) - orden_.begin());
            posVista = PosicionEnVista(orden_, enVista_, posOrden);
        }
        AvisarInsercionAntes(posVista);
        InsertarEnVista(posVista, fila);
        AvisarInsercion(posVista);
        MoverA(posVista, false, false);
        return;
    }
    // The row left the view: the one that took its place becomes current.
    const int n = static_cast<int>(vista_.size());
    if (n == 0)
        MoverA(-1, true, true);
    else if (posAntes >= n)
        MoverA(n - 1, true, false);
    else
        MoverA(std::max(posAntes, 0), false, false);
}

// --- navigation -----------------------------------------------------------------

void TQorMemTable::AsegurarNavegacion()
{
    if (estado_ == TQorEstadoMemTable::Edicion || estado_ == TQorEstadoMemTable::Insercion) {
        if (modificado_)
            Post();
        else
            Cancel();
    }
}

void TQorMemTable::MoverA(int pos, bool eof, bool bof)
{
    const int antes = FilaActual();
    pos_ = pos;
    eof_ = eof;
    bof_ = bof;
    if (FilaActual() != antes)
        AvisarFilaActual();
}

void TQorMemTable::First()
{
    AsegurarNavegacion();
    if (vista_.empty())
        MoverA(-1, true, true);
    else
        MoverA(0, false, true);
}

void TQorMemTable::Next()
{
    AsegurarNavegacion();
    const int n = static_cast<int>(vista_.size());
    if (n == 0)
        MoverA(-1, true, true);
    else if (pos_ < n - 1)
        MoverA(pos_ + 1, false, false);
    else
        MoverA(n - 1, true, false);
}

void TQorMemTable::Prior()
{
    AsegurarNavegacion();
    if (vista_.empty())
        MoverA(-1, true, true);
    else if (pos_ > 0)
        MoverA(pos_ - 1, false, false);
    else
        MoverA(0, false, true);
}

void TQorMemTable::Last()
{
    AsegurarNavegacion();
    if (vista_.empty())
        MoverA(-1, true, true);
    else
        MoverA(static_cast<int>(vista_.size()) - 1, true, false);
}

bool TQorMemTable::Eof() const { return vista_.empty() || eof_; }
bool TQorMemTable::Bof() const { return vista_.empty() || bof_; }
int TQorMemTable::RecordCount() const { return static_cast<int>(vista_.size()); }
int TQorMemTable::RecNo() const { return FilaActual() < 0 ? 0 : pos_ + 1; }

void TQorMemTable::SetRecNo(int recNo)
{
    AsegurarNavegacion();
    const int n = static_cast<int>(vista_.size());
    if (n == 0)
        return;
    const int pos = std::clamp(recNo - 1, 0, n - 1);
    MoverA(pos, false, false);
}

// --- editing ----------------------------------------------------------------------

void TQorMemTable::Append()
{
    RequerirActiva();
    AsegurarNavegacion();
    antesDe_ = -1;
    buffer_.assign(columnas_.size(), QVariant());
    modificado_ = false;
    estado_ = TQorEstadoMemTable::Insercion;
}

void TQorMemTable::Insert()
{
    RequerirActiva();
    AsegurarNavegacion();
    antesDe_ = FilaActual();
    buffer_.assign(columnas_.size(), QVariant());
    modificado_ = false;
    estado_ = TQorEstadoMemTable::Insercion;
}

void TQorMemTable::Edit()
{
    RequerirActiva();
    if (estado_ == TQorEstadoMemTable::Edicion || estado_ == TQorEstadoMemTable::Insercion)
        return;
    const int fila = FilaActual();
    if (fila < 0) {
        // Editing an empty table starts a new row, as the data sets did.
        Insert();
        return;
    }
    buffer_.resize(columnas_.size());
    for (int c = 0; c < FieldCount(); ++c)
        buffer_[c] = LeerCelda(c, fila);
    filaEditada_ = fila;
    modificado_ = false;
    estado_ = TQorEstadoMemTable::Edicion;
}

void TQorMemTable::Post()
{
    ComprobarEdicion();
    if (BeforePost)
        BeforePost(*this);   // may change the buffer or throw to refuse the row
    ComprobarEdicion();      // the handler must not have cancelled the row

    const bool nueva = estado_ == TQorEstadoMemTable::Insercion;
    if (nueva) {
        const int fila = NuevaFila();
        for (int c = 0; c < FieldCount(); ++c)
            EscribirCelda(c, fila, buffer_[c]);
        estado_ = TQorEstadoMemTable::Navegacion;
        buffer_.clear();
        modificado_ = false;
        {
            // The row is stored: keep it reachable however the calculation ends.
            const auto colocar = qScopeGuard([this, fila] { ColocarFilaNueva(fila, antesDe_); });
            CalcularFila(fila);
        }
    } else {
        const int fila = filaEditada_;
        std::vector<QVariant> clavesAntes;
        for (const auto &clave : claves_)
            clavesAntes.push_back(LeerCelda(clave.columna, fila));
        auto claveCambiada = [&]() {
            for (size_t k = 0; k < claves_.size(); ++k) {
                if (LeerCelda(claves_[k].columna, fila) != clavesAntes[k])
                    return true;
            }
            return false;
        };
        const bool visibleAntes = enVista_[fila] != 0;
        for (int c = 0; c < FieldCount(); ++c)
            EscribirCelda(c, fila, buffer_[c]);
        estado_ = TQorEstadoMemTable::Navegacion;
        buffer_.clear();
        modificado_ = false;
        filaEditada_ = -1;
        {
            // The row is stored: the view is put right however the calculation ends.
            const auto recolocar = qScopeGuard([&] { RecolocarFila(fila, claveCambiada(), visibleAntes); });
            CalcularFila(fila);
        }
    }
    if (AfterPost)
        AfterPost(*this);
}

void TQorMemTable::Cancel()
{
    if (estado_ != TQorEstadoMemTable::Edicion && estado_ != TQorEstadoMemTable::Insercion)
        return;
    const bool editando = estado_ == TQorEstadoMemTable::Edicion;
    estado_ = TQorEstadoMemTable::Navegacion;
    buffer_.clear();
    modificado_ = false;
    filaEditada_ = -1;
    if (editando && pos_ >= 0)
        AvisarModificacion(pos_);
}

void TQorMemTable::Delete()
{
    RequerirActiva();
    if (estado_ == TQorEstadoMemTable::Insercion) {
        Cancel();
        return;
    }
    if (estado_ == TQorEstadoMemTable::Edicion)
        Cancel();
    const int fila = FilaActual();
    if (fila < 0)
        throw EQorExcepcion(QStringLiteral("No hay ninguna fila que eliminar en la tabla en memoria"));
    const int pos = pos_;
    AvisarEliminacionAntes(pos);
    QuitarDeVista(pos);
    orden_.erase(std::find(orden_.begin(), orden_.end(), fila));
    natural_.erase(std::find(natural_.begin(), natural_.end(), fila));
    LiberarFila(fila);
    AvisarEliminacion(pos);
    const int n = static_cast<int>(vista_.size());
    pos_ = -2;   // make MoverA announce the new current row
    if (n == 0)
        MoverA(-1, true, true);
    else if (pos >= n)
        MoverA(n - 1, true, false);
    else
        MoverA(pos, false, false);
}

void TQorMemTable::EmptyDataSet()
{
    Cancel();
    IniciarCambioGlobal();
    almacen_ = std::make_unique<Almacen>(columnas_);
    orden_.clear();
    vista_.clear();
    natural_.clear();
    enVista_.clear();
    posicionesValidas_ = false;
    ++epoca_;
    pos_ = -1;
    eof_ = bof_ = true;
    TerminarCambioGlobal();
}

// --- filter and index ---------------------------------------------------------------

void TQorMemTable::CompilarFiltro()
{
    filtro_ = columnas_.empty() ? nullptr : TQorFiltroMemTable::Compilar(filtroTexto_, *this);
}

void TQorMemTable::SetFilter(const QString &texto)
{
    AsegurarNavegacion();
    if (!columnas_.empty()) {
        auto nuevo = TQorFiltroMemTable::Compilar(texto, *this);   // throws before anything changes
        filtroTexto_ = texto;
        filtro_ = std::move(nuevo);
    } else {
        filtroTexto_ = texto;
    }
    if (filtrado_) {
        IniciarCambioGlobal();
        RecalcularVista();
        pos_ = vista_.empty() ? -1 : 0;
        eof_ = vista_.empty();
        bof_ = true;
        TerminarCambioGlobal();
    }
}

void TQorMemTable::SetFiltered(bool filtrado)
{
    AsegurarNavegacion();
    if (filtrado == filtrado_)
        return;
    if (filtrado && !filtro_)
        CompilarFiltro();   // a text given before the columns is checked now
    IniciarCambioGlobal();
    filtrado_ = filtrado;
    RecalcularVista();
    pos_ = vista_.empty() ? -1 : 0;
    eof_ = vista_.empty();
    bof_ = true;
    TerminarCambioGlobal();
}

void TQorMemTable::SetIndexFieldNames(const QString &texto)
{
    AsegurarNavegacion();
    std::vector<ClaveIndice> claves;
    if (!columnas_.empty()) {
        for (const QString &parte : texto.split(QLatin1Char(';'))) {
            const QString limpia = parte.trimmed();
            if (limpia.isEmpty())
                continue;
            const QStringList trozos = limpia.split(QLatin1Char(':'));
            const int columna = IndiceColumna(trozos.at(0));
            if (columna < 0 || trozos.size() > 2)
                throw EQorExcepcion(QStringLiteral("El orden «%1» no es válido: %2")
                                        .arg(texto.trimmed(),
                                             columna < 0 ? QStringLiteral("la columna «%1» no existe en la tabla").arg(trozos.at(0).trimmed())
                                                         : QStringLiteral("«%1» tiene más de una opción").arg(limpia)));
            bool descendente = false;
            if (trozos.size() == 2) {
                const QString opcion = trozos.at(1).trimmed().toUpper();
                if (opcion == QLatin1String("D"))
                    descendente = true;
                else if (opcion != QLatin1String("A"))
                    throw EQorExcepcion(QStringLiteral("El orden «%1» no es válido: la opción «%2» no existe (use :A o :D)")
                                            .arg(texto.trimmed(), trozos.at(1).trimmed()));
            }
            claves.push_back(ClaveIndice{columna, descendente});
        }
    }
    indiceTexto_ = texto;
    claves_ = std::move(claves);
    const int actual = FilaActual();
    IniciarCambioGlobal();
    Reordenar();
    RecalcularVista();
    const int pos = BuscarEnVista(actual);
    pos_ = pos >= 0 ? pos : (vista_.empty() ? -1 : 0);
    eof_ = vista_.empty();
    bof_ = vista_.empty();
    TerminarCambioGlobal();
}

// --- search and bookmarks -----------------------------------------------------------

bool TQorMemTable::Locate(const QString &columnas, const QVariant &valor)
{
    return Locate(columnas, QVariantList{valor});
}

bool TQorMemTable::Locate(const QString &columnas, const QVariantList &valores)
{
    AsegurarNavegacion();
    const QStringList nombres = columnas.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (nombres.size() != valores.size())
        throw EQorExcepcion(QStringLiteral("Locate: %1 columnas y %2 valores").arg(nombres.size()).arg(valores.size()));
    struct Busqueda {
        int columna;
        bool nulo;
        qint64 entero;
        double real;
        QString texto;
    };
    std::vector<Busqueda> busquedas;
    for (int i = 0; i < nombres.size(); ++i) {
        const int columna = IndiceColumna(nombres.at(i));
        if (columna < 0)
            throw EQorExcepcion(QStringLiteral("La columna «%1» no existe en la tabla en memoria").arg(nombres.at(i).trimmed()));
        QVariant v;
        try {
            v = ConvertirValor(columna, valores.at(i));
        } catch (const EQorExcepcion &) {
            return false;   // a value of another type cannot be in the column
        }
        Busqueda b{columna, v.isNull(), 0, 0, {}};
        if (!b.nulo) {
            switch (columnas_[columna].Tipo) {
            case TQorTipoCampo::wvFloat: b.real = v.toDouble(); break;
            case TQorTipoCampo::wvString:
            case TQorTipoCampo::wvLongText:
            case TQorTipoCampo::wvWideString:
                // Uncut: a text longer than the column is in no row, though
                // its first characters may be.
                b.texto = valores.at(i).typeId() == QMetaType::QString ? valores.at(i).toString()
                                                                      : TQorValor(valores.at(i)).AsString();
                break;
            case TQorTipoCampo::wvDate: b.entero = v.toDate().toJulianDay() * kMsDia; break;
            case TQorTipoCampo::wvDateTime: b.entero = MsDe(v.toDateTime()); break;
            case TQorTipoCampo::wvBoolean: b.entero = v.toBool() ? 1 : 0; break;
            default: b.entero = v.toLongLong(); break;
            }
        }
        busquedas.push_back(b);
    }
    for (size_t p = 0; p < vista_.size(); ++p) {
        const int fila = vista_[p];
        bool coincide = true;
        for (const Busqueda &b : busquedas) {
            const auto &col = almacen_->columnas[b.columna];
            const bool nulo = col.nulos[fila] != 0;
            if (nulo || b.nulo) {
                coincide = nulo == b.nulo;
            } else {
                switch (ClaseDe(columnas_[b.columna].Tipo)) {
                case Clase::Entero: coincide = col.enteros[fila] == b.entero; break;
                case Clase::Real: coincide = col.reales[fila] == b.real; break;
                case Clase::Texto: coincide = col.textos[fila] == b.texto; break;
                }
            }
            if (!coincide)
                break;
        }
        if (coincide) {
            MoverA(static_cast<int>(p), false, false);
            return true;
        }
    }
    return false;
}

TQorBookmark TQorMemTable::GetBookmark() const { return TQorBookmark{epoca_, FilaActual()}; }

bool TQorMemTable::BookmarkValid(const TQorBookmark &marca) const
{
    return marca.Epoca == epoca_ && marca.Fila >= 0 && marca.Fila < almacen_->Filas() && almacen_->vivas[marca.Fila];
}

bool TQorMemTable::GotoBookmark(const TQorBookmark &marca)
{
    AsegurarNavegacion();
    if (!BookmarkValid(marca))
        return false;
    const int pos = BuscarEnVista(marca.Fila);
    if (pos < 0)
        return false;
    MoverA(pos, false, false);
    return true;
}

// --- bulk ------------------------------------------------------------------------------

void TQorMemTable::PrepararCarga(const QSqlRecord &estructura, std::vector<int> &origen)
{
    if (columnas_.empty())
        DefinirColumnas(estructura);
    RequerirActiva();
    AsegurarNavegacion();
    // Column of the query for each column of the table (-1: none).
    origen.assign(columnas_.size(), -1);
    for (int i = 0; i < estructura.count(); ++i) {
        const int c = IndiceColumna(estructura.fieldName(i));
        if (c >= 0 && origen[c] < 0)
            origen[c] = i;
    }
}

template <typename LeerValor>
void TQorMemTable::CargarFila(const std::vector<int> &origen, std::vector<QString> &ultimos, LeerValor leer)
{
    const int fila = NuevaFila();
    natural_.push_back(fila);
    for (int c = 0; c < FieldCount(); ++c) {
        if (origen[c] < 0)
            continue;
        EscribirCelda(c, fila, ConvertirValor(c, leer(origen[c])));
        // A text equal to the one above shares its copy: lists repeat many
        // values ("0,00", a town), and fewer copies load and free faster.
        auto &col = almacen_->columnas[c];
        if (col.clase == Clase::Texto && !col.nulos[fila]) {
            QString &texto = col.textos[fila];
            if (texto == ultimos[c])
                texto = ultimos[c];
            else
                ultimos[c] = texto;
        }
    }
    CalcularFila(fila);
}

void TQorMemTable::TerminarCarga()
{
    Reordenar();
    RecalcularVista();
    pos_ = vista_.empty() ? -1 : 0;
    eof_ = vista_.empty();
    bof_ = true;
    TerminarCambioGlobal();
}

void TQorMemTable::CargarDesdeConsulta(const TQorQuery &consulta, bool anyadir)
{
    std::vector<int> origen;
    PrepararCarga(consulta.Estructura(), origen);
    std::vector<QString> ultimos(columnas_.size());
    IniciarCambioGlobal();
    {
        // What was read stays, in order and filtered, however the load ends.
        const auto terminar = qScopeGuard([this] { TerminarCarga(); });
        if (!anyadir)
            EmptyDataSet();
        const auto &filas = consulta.Filas();
        Reservar(static_cast<size_t>(filas.size()));
        for (const auto &datos : filas)
            CargarFila(origen, ultimos, [&datos](int i) { return datos.at(i); });
    }
}

void TQorMemTable::AnyadirFilasDe(const std::vector<TQorMemTable *> &otras, bool calcular)
{
    RequerirActiva();
    AsegurarNavegacion();
    size_t total = 0;
    for (TQorMemTable *otra : otras) {
        bool iguales = otra && otra->FieldCount() == FieldCount();
        for (int c = 0; iguales && c < FieldCount(); ++c)
            iguales = otra->columnas_[c].Tipo == columnas_[c].Tipo;
        if (!iguales)
            throw EQorExcepcion(QStringLiteral("Las filas de otra tabla en memoria solo se añaden con las mismas columnas"));
        otra->AsegurarNavegacion();
        total += otra->natural_.size();
    }
    IniciarCambioGlobal();
    {
        // What was read stays, in order and filtered, however the load ends.
        const auto terminar = qScopeGuard([this] { TerminarCarga(); });
        Reservar(total);
        for (TQorMemTable *otra : otras) {
            for (int origen : otra->natural_) {
                const int fila = NuevaFila();
                natural_.push_back(fila);
                for (int c = 0; c < FieldCount(); ++c) {
                    auto &de = otra->almacen_->columnas[c];
                    auto &a = almacen_->columnas[c];
                    a.nulos[fila] = de.nulos[origen];
                    switch (a.clase) {
                    case Clase::Entero: a.enteros[fila] = de.enteros[origen]; break;
                    case Clase::Real: a.reales[fila] = de.reales[origen]; break;
                    case Clase::Texto: a.textos[fila] = std::move(de.textos[origen]); break;
                    }
                }
                if (calcular)
                    CalcularFila(fila);
            }
            otra->EmptyDataSet();
        }
    }
}

bool TQorMemTable::CargarDesdeLectura(TQorQuery &consulta, const QString &sql, const QVariantMap &valores, bool anyadir,
                                      const std::function<void()> &alAbrir)
{
    if (!columnas_.empty())
        RequerirActiva();
    AsegurarNavegacion();
    std::vector<int> origen;
    std::vector<QString> ultimos;
    bool abierta = false;
    IniciarCambioGlobal();
    bool hayFilas = false;
    {
        // What was read stays, in order and filtered, however the load ends.
        const auto terminar = qScopeGuard([this] { TerminarCarga(); });
        if (!anyadir && activa_)
            EmptyDataSet();
        const auto inicio = [&](const QSqlRecord &estructura, int filasPrevistas) {
            if (columnas_.empty()) {
                TerminarCambioGlobal();
                DefinirColumnas(estructura);
                IniciarCambioGlobal();
            }
            PrepararCarga(estructura, origen);
            ultimos.assign(columnas_.size(), QString());
            if (filasPrevistas > 0)
                Reservar(static_cast<size_t>(filasPrevistas));
            if (!abierta && alAbrir)
                alAbrir();
            abierta = true;
        };
        const auto fila = [&](const QSqlQuery &q) { CargarFila(origen, ultimos, [&q](int i) { return q.value(i); }); };
        hayFilas = consulta.RecorrerConsulta(sql, valores, inicio, fila);
    }
    return hayFilas;
}

void TQorMemTable::CopiarFilasDe(const TQorMemTable &origen, bool anyadir)
{
    if (&origen == this)
        throw EQorExcepcion(QStringLiteral("Una tabla en memoria no puede copiar sus filas sobre sí misma"));
    RequerirActiva();
    AsegurarNavegacion();
    std::vector<int> desde(columnas_.size(), -1);
    for (int c = 0; c < FieldCount(); ++c)
        desde[c] = origen.IndiceColumna(columnas_[c].Nombre);
    IniciarCambioGlobal();
    {
        // What was read stays, in order and filtered, however the load ends.
        const auto terminar = qScopeGuard([this] { TerminarCarga(); });
        if (!anyadir)
            EmptyDataSet();
        Reservar(origen.vista_.size());
        for (int filaOrigen : origen.vista_) {
            const int fila = NuevaFila();
            natural_.push_back(fila);
            for (int c = 0; c < FieldCount(); ++c) {
                const int o = desde[c];
                if (o < 0)
                    continue;
                if (origen.columnas_[o].Tipo == columnas_[c].Tipo && columnas_[c].Tamanyo == 0) {
                    const auto &src = origen.almacen_->columnas[o];
                    auto &dst = almacen_->columnas[c];
                    dst.nulos[fila] = src.nulos[filaOrigen];
                    switch (dst.clase) {
                    case Clase::Entero: dst.enteros[fila] = src.enteros[filaOrigen]; break;
                    case Clase::Real: dst.reales[fila] = src.reales[filaOrigen]; break;
                    case Clase::Texto: dst.textos[fila] = src.textos[filaOrigen]; break;
                    }
                } else {
                    EscribirCelda(c, fila, ConvertirValor(c, origen.LeerCelda(o, filaOrigen)));
                }
            }
            CalcularFila(fila);
        }
    }
}

QVariant TQorMemTable::ValorEnFila(int filaVista, int columna) const
{
    if (filaVista < 0 || filaVista >= static_cast<int>(vista_.size()) || columna < 0 || columna >= FieldCount())
        return QVariant();
    const int fila = vista_[filaVista];
    if (estado_ == TQorEstadoMemTable::Edicion && fila == filaEditada_)
        return buffer_[columna];
    return LeerCelda(columna, fila);
}

bool TQorMemTable::EsNuloEnFila(int filaVista, int columna) const { return ValorEnFila(filaVista, columna).isNull(); }

// --- controls and signals -------------------------------------------------------------

void TQorMemTable::DisableControls() { ++controlesDesactivados_; }

void TQorMemTable::EnableControls()
{
    if (controlesDesactivados_ == 0)
        return;
    if (--controlesDesactivados_ > 0)
        return;
    if (reinicioPendiente_ && cambioGlobal_ == 0) {
        reinicioPendiente_ = false;
        emit Reiniciada();
    }
    emit FilaActualCambiada();
}

bool TQorMemTable::Silenciado() const { return controlesDesactivados_ > 0 || cambioGlobal_ > 0; }

void TQorMemTable::AnunciarReinicio()
{
    if (!reinicioPendiente_) {
        reinicioPendiente_ = true;
        emit AntesDeReiniciar();
    }
}

void TQorMemTable::IniciarCambioGlobal()
{
    if (cambioGlobal_++ == 0)
        AnunciarReinicio();
}

void TQorMemTable::TerminarCambioGlobal()
{
    if (--cambioGlobal_ > 0 || ControlsDisabled())
        return;
    if (reinicioPendiente_) {
        reinicioPendiente_ = false;
        emit Reiniciada();
    }
    emit FilaActualCambiada();
}

void TQorMemTable::AvisarInsercionAntes(int pos)
{
    if (Silenciado())
        AnunciarReinicio();
    else
        emit AntesDeInsertarFila(pos);
}

void TQorMemTable::AvisarInsercion(int pos)
{
    if (!Silenciado())
        emit FilaInsertada(pos);
}

void TQorMemTable::AvisarEliminacionAntes(int pos)
{
    if (Silenciado())
        AnunciarReinicio();
    else
        emit AntesDeEliminarFila(pos);
}

void TQorMemTable::AvisarEliminacion(int pos)
{
    if (!Silenciado())
        emit FilaEliminada(pos);
}

void TQorMemTable::AvisarModificacion(int pos)
{
    if (Silenciado())
        AnunciarReinicio();
    else
        emit FilaModificada(pos);
}

void TQorMemTable::AvisarFilaActual()
{
    if (!Silenciado())
        emit FilaActualCambiada();
}

TQorControlesDesactivados::TQorControlesDesactivados(TQorMemTable *tabla, int opciones) : tabla_(tabla)
{
    if (!tabla_)
        return;
    if (opciones & ConservarFila)
        marca_ = tabla_->GetBookmark();
    tabla_->DisableControls();
    if ((opciones & SinFiltro) && tabla_->Filtered()) {
        quitoFiltro_ = true;
        tabla_->SetFiltered(false);
    }
}

TQorControlesDesactivados::~TQorControlesDesactivados()
{
    if (!tabla_)
        return;
    if (quitoFiltro_)
        tabla_->SetFiltered(true);
    if (marca_.EsValido())
        tabla_->GotoBookmark(marca_);
    tabla_->EnableControls();
}

TQorEventosDesactivados::TQorEventosDesactivados(TQorMemTable *tabla) : tabla_(tabla)
{
    if (!tabla_)
        return;
    antes_ = std::exchange(tabla_->BeforePost, nullptr);
    despues_ = std::exchange(tabla_->AfterPost, nullptr);
    calculo_ = std::exchange(tabla_->OnCalcFields, nullptr);
}

TQorEventosDesactivados::~TQorEventosDesactivados()
{
    if (!tabla_)
        return;
    tabla_->BeforePost = std::move(antes_);
    tabla_->AfterPost = std::move(despues_);
    tabla_->OnCalcFields = std::move(calculo_);
}
