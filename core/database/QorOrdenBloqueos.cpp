#include "QorOrdenBloqueos.h"

#include "QorExcepcion.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace {

// The ranks of QorOrdenBloqueos.h, each table with its family.
QHash<QString, TQorRangoBloqueo> CrearRangos()
{
    QHash<QString, TQorRangoBloqueo> rangos;
    const auto familia = [&rangos](const QString &cabecera, int rango, const QStringList &detalles) {
        rangos.insert(cabecera, {cabecera, rango});
        for (const QString &detalle : detalles)
            rangos.insert(cabecera + detalle, {cabecera, rango});
    };
    // Origin before destination in the order documents are converted.
    const char *documentos[] = {"presupuestos",     "partes",    "facturas_periodicas", "gastos_periodicos",
                                "albaranes_gastos", "movimientos_almacenes", "albaranes", "facturas_gastos",
                                "facturas"};
    int rango = 11;
    for (const char *documento : documentos)
        familia(QString::fromLatin1(documento), rango++,
                {QStringLiteral("_lineas"), QStringLiteral("_recibos"), QStringLiteral("_provisiones"), QStringLiteral("_mesas")});
    familia(QStringLiteral("articulos"), 20,
            {QStringLiteral("_categorias"), QStringLiteral("_imagenes"), QStringLiteral("_proveedores"),
             QStringLiteral("_tarifas")});
    familia(QStringLiteral("articulos_stock"), 30, {});
    familia(kBloqueoNumeracion, 40, {});
    familia(QStringLiteral("clientes"), 50, {});
    familia(QStringLiteral("proveedores"), 50, {});
    familia(QStringLiteral("cajas_diarias"), 60, {});
    return rangos;
}

// The breaches of this process, kept until a test program takes them.
QMutex gMutexInfracciones;
QStringList gInfracciones;

// The name after `desde` in `texto` (a table: quotes dropped, lower case).
QString NombreTrasPosicion(const QString &texto, int desde)
{
    int i = desde;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    int j = i;
    while (j < texto.size() && !texto.at(j).isSpace() && texto.at(j) != QLatin1Char('(') && texto.at(j) != QLatin1Char(','))
        ++j;
    QString nombre = texto.mid(i, j - i);
    nombre.remove(QLatin1Char('`'));
    nombre.remove(QLatin1Char('"'));
    return nombre.toLower();
}

// The name after the first of `palabras` (whole words, any case) in `texto`.
QString NombreTras(const QString &texto, const QStringList &palabras)
{
    const QStringList partes = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < partes.size(); ++i) {
        if (!palabras.contains(partes.at(i).toUpper()))
            continue;
        int siguiente = i + 1;
        // INSERT IGNORE INTO t, UPDATE IGNORE t, INSERT INTO t
        while (siguiente < partes.size() &&
               (partes.at(siguiente).toUpper() == QLatin1String("IGNORE") || partes.at(siguiente).toUpper() == QLatin1String("INTO")))
            ++siguiente;
        if (siguiente >= partes.size())
            return {};
        return NombreTrasPosicion(partes.at(siguiente), 0);
    }
    return {};
}

// Where the statement's own WHERE is (outside brackets and quotes), -1 when it has none.
int DondeCondicion(const QString &texto)
{
    int profundidad = 0;
    QChar comilla;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            comilla = c;
        } else if (c == QLatin1Char('(')) {
            ++profundidad;
        } else if (c == QLatin1Char(')')) {
            --profundidad;
        } else if (profundidad == 0 && texto.mid(i, 7).compare(QLatin1String(" WHERE "), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// A statement's text on one line, single blanks.
QString EnUnaLinea(const QString &sentencia) { return sentencia.simplified(); }

// A statement short enough to read in a failure.
QString Resumen(const QString &sentencia)
{
    const QString texto = EnUnaLinea(sentencia);
    return texto.size() > 300 ? texto.left(300) + QStringLiteral("…") : texto;
}

} // namespace

TQorRangoBloqueo RangoBloqueoDeTabla(const QString &tabla)
{
    static const QHash<QString, TQorRangoBloqueo> rangos = CrearRangos();
    return rangos.value(tabla.toLower());
}

struct TQorComprobacionOrdenBloqueos::Estado {
    QSet<QString> familias;   // held by the transaction
    int rangoMaximo = 0;
    QString tablaMaxima, sentenciaMaxima;
    // Of each header table: the ids held, the highest and who locked it.
    struct Filas {
        QSet<qint64> ids;
        qint64 maximo = -1;
        QString sentenciaMaxima;
    };
    QHash<QString, Filas> filas;
};

TQorComprobacionOrdenBloqueos::TQorComprobacionOrdenBloqueos() : estado_(std::make_unique<Estado>()) {}

TQorComprobacionOrdenBloqueos::~TQorComprobacionOrdenBloqueos() = default;

bool TQorComprobacionOrdenBloqueos::Activa()
{
#ifdef CORVENA_COMPROBAR_ORDEN_BLOQUEOS
    return true;
#else
    return false;
#endif
}

void TQorComprobacionOrdenBloqueos::Empezar() { *estado_ = Estado(); }

QString TQorComprobacionOrdenBloqueos::TablaBloqueada(const QString &sentencia, bool lectura, const QString &sufijoBloqueo,
                                                      const QString &reserva)
{
    const QString texto = EnUnaLinea(sentencia);
    const int espacio = texto.indexOf(QLatin1Char(' '));
    const QString verbo = texto.left(espacio < 0 ? texto.size() : espacio).toUpper();
    if (verbo == QLatin1String("INSERT") || verbo == QLatin1String("REPLACE") || verbo == QLatin1String("UPDATE"))
        return NombreTras(texto, {verbo});
    if (verbo == QLatin1String("DELETE"))
        return NombreTras(texto, {QStringLiteral("FROM")});
    if (verbo != QLatin1String("SELECT"))
        return {};
    if (!reserva.isEmpty() && texto == EnUnaLinea(reserva))
        return kBloqueoNumeracion;
    const QString sufijo = EnUnaLinea(sufijoBloqueo);
    if (lectura || (!sufijo.isEmpty() && texto.endsWith(sufijo, Qt::CaseInsensitive)))
        return NombreTras(texto, {QStringLiteral("FROM")});
    return {};
}

qint64 TQorComprobacionOrdenBloqueos::IdBloqueado(const QString &sentencia, const QVariantMap &valores)
{
    static const QRegularExpression porId(QStringLiteral("\\b(?:WHERE|AND)\\s+(?:\\w+\\.)?id\\s*=\\s*(?::(\\w+)|(\\d+))\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varias(QStringLiteral("\\b(?:OR|IN)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString texto = EnUnaLinea(sentencia);
    const int donde = DondeCondicion(texto);
    if (donde < 0)
        return -1;
    const QString condicion = texto.mid(donde);
    if (varias.match(condicion).hasMatch())
        return -1;
    auto coincidencias = porId.globalMatch(condicion);
    if (!coincidencias.hasNext())
        return -1;
    const QRegularExpressionMatch m = coincidencias.next();
    if (coincidencias.hasNext())
        return -1;
    bool ok = false;
    const qint64 id = m.captured(2).isEmpty() ? valores.value(QLatin1Char(':') + m.captured(1)).toLongLong(&ok)
                                              : m.captured(2).toLongLong(&ok);
    return ok ? id : -1;
}

namespace {
// Kept for the test programs, then thrown.
[[noreturn]] void Infraccion(const QString &infraccion)
{
    {
        QMutexLocker bloqueo(&gMutexInfracciones);
        gInfracciones << infraccion;
    }
    throw EQorExcepcion(infraccion);
}
} // namespace

void TQorComprobacionOrdenBloqueos::Anotar(const QString &sentencia, const QVariantMap &valores, bool lectura,
                                           const QString &sufijoBloqueo, const QString &reserva)
{
    const QString tabla = TablaBloqueada(sentencia, lectura, sufijoBloqueo, reserva);
    if (tabla.isEmpty())
        return;
    const TQorRangoBloqueo rango = RangoBloqueoDeTabla(tabla);
    if (rango.Rango <= 0)
        return;
    Estado &e = *estado_;
    if (tabla == rango.Familia)
        AnotarFila(tabla, sentencia, valores);
    if (e.familias.contains(rango.Familia))
        return;
    // Only the header row holds the family: rows of its detail tables
    // locked first are of its rank, but leave the header free to be
    // waited for later, behind higher ranks.
    if (rango.Rango < e.rangoMaximo)
        Infraccion(QStringLiteral("Orden de bloqueos incumplido: la transacción bloquea «%1» (rango %2) después de «%3» "
                                  "(rango %4).\n  antes: %5\n  después: %6")
                       .arg(tabla)
                       .arg(rango.Rango)
                       .arg(e.tablaMaxima)
                       .arg(e.rangoMaximo)
                       .arg(Resumen(e.sentenciaMaxima), Resumen(sentencia)));
    if (tabla == rango.Familia)
        e.familias.insert(rango.Familia);
    if (rango.Rango > e.rangoMaximo) {
        e.rangoMaximo = rango.Rango;
        e.tablaMaxima = tabla;
        e.sentenciaMaxima = sentencia;
    }
}

void TQorComprobacionOrdenBloqueos::AnotarFila(const QString &tabla, const QString &sentencia, const QVariantMap &valores)
{
    const qint64 id = IdBloqueado(sentencia, valores);
    if (id <= 0)
        return;
    Estado::Filas &f = estado_->filas[tabla];
    if (f.ids.contains(id))
        return;
    if (id < f.maximo)
        Infraccion(QStringLiteral("Orden de bloqueos incumplido: la transacción bloquea la fila %1 de «%2» después de la %3."
                                  "\n  antes: %4\n  después: %5")
                       .arg(id)
                       .arg(tabla)
                       .arg(f.maximo)
                       .arg(Resumen(f.sentenciaMaxima), Resumen(sentencia)));
    f.ids.insert(id);
    f.maximo = id;
    f.sentenciaMaxima = sentencia;
}

QStringList TQorComprobacionOrdenBloqueos::TomarInfracciones()
{
    QMutexLocker bloqueo(&gMutexInfracciones);
    return std::exchange(gInfracciones, {});
}
