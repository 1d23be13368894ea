#include "QorTotalesHistorico.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorSumaEnCentimos.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kTotalNumRegistros = QStringLiteral("calc_totalnumregistros");

bool EsTotalEntero(const TQorCampoTotal &t)
{
    return t.TTipoCampo == TQorTipoCampo::wvInteger || t.TTipoCampo == TQorTipoCampo::wvLargeInt;
}

bool TieneFormaNumerica(const TQorCampoTotal &t)
{
    return EsTotalEntero(t) || t.TTipoCampo == TQorTipoCampo::wvFloat || t.TTipoCampo == TQorTipoCampo::wvString;
}

// Integers without decimals, amounts (and amount texts) with two; both with thousands dots.
QString FormatearTotal(const TQorCampoTotal &t, double valor)
{
    return FormatearNumero(EsTotalEntero(t) ? 0 : 2, valor);
}

// A sum of amounts is added in whole cents (the query rounds each one to
// its cents first): a double adds amounts of 13 whole digits with an error
// of cents, and cannot write a sum of 14 or more with its cents at all.
bool EsSumaDeImportes(const TQorCampoTotal &t)
{
    return t.TTipoCalculo == TQorTipoCalculo::wvSumatorio &&
           (t.TTipoCampo == TQorTipoCampo::wvFloat || t.TTipoCampo == TQorTipoCampo::wvString);
}

// The scale a sum of amounts is added at: the cent, or the finer one its
// values may have (a price of four decimals), never past four.
int EscalaDe(const TQorCampoTotal &t) { return std::clamp(t.IDecimales, 2, 4); }

// At a finer scale than the cent the aggregate query gives the part of the
// sum below the cent apart, under this alias.
QString AliasBajoCentimo(const TQorCampoTotal &t) { return t.SAlias + QStringLiteral("_bajo_centimo"); }

// A sum of amount texts: the query gives the whole units under the total's
// alias and the decimals, in millionths, under this one.
QString AliasFraccion(const TQorCampoTotal &t) { return t.SAlias + QStringLiteral("_fraccion"); }
constexpr int kDecimalesFraccion = 6;   // as many as comofloat() reads

qint64 PotenciaDeDiez(int exponente)
{
    qint64 potencia = 1;
    while (exponente-- > 0)
        potencia *= 10;
    return potencia;
}

// The SUMs that add amount texts ("-1.234,5678") exactly, in SQL that both
// databases run alike: a stored text of 16 figures (999.999.999.999,9999)
// is no double, so it is never read through one (comofloat() is a double on
// SQLite). Its whole part and its decimals (up to six) are summed apart as
// 64-bit integers: the whole parts of 900.000 of the largest prices fit,
// where their figures as one integer would overflow past 92. The outer
// CAST makes the server hand the sums over as integers too (a DECIMAL
// reaches the program as a double).
QString SumasDeTextos(const QString &columna, const QString &aliasEntero, const QString &aliasFraccion)
{
    const QString texto = QStringLiteral("REPLACE(TRIM(%1), '.', '')").arg(columna);
    const QString coma = QStringLiteral("INSTR(%1, ',')").arg(texto);
    const QString entero = QStringLiteral("CASE WHEN %1 > 0 THEN SUBSTR(%2, 1, %1 - 1) ELSE %2 END").arg(coma, texto);
    const QString fraccion =
        QStringLiteral("CASE WHEN %1 > 0 THEN SUBSTR(%2, %1 + 1, %3) ELSE '' END").arg(coma, texto).arg(kDecimalesFraccion);
    // "-0,50": the sign is the text's, not its whole part's.
    const QString signo = QStringLiteral("CASE WHEN %1 LIKE '-%' THEN -1 ELSE 1 END").arg(texto);
    QString escala = QStringLiteral("CASE LENGTH(%1)").arg(fraccion);
    for (int cifras = 1; cifras < kDecimalesFraccion; ++cifras)
        escala += QStringLiteral(" WHEN %1 THEN %2").arg(cifras).arg(PotenciaDeDiez(kDecimalesFraccion - cifras));
    escala += QStringLiteral(" ELSE 1 END");
    return QStringLiteral(" CAST(SUM(CAST(%1 AS SIGNED INTEGER)) AS SIGNED INTEGER) as %2,"
                          " CAST(SUM(%3 * CAST(%4 AS SIGNED INTEGER) * %5) AS SIGNED INTEGER) as %6")
        .arg(entero, aliasEntero, signo, fraccion, escala, aliasFraccion);
}

// A whole number of the aggregate query, exactly as it came (an integer).
qint64 EnteroDeCelda(const QVariant &celda) { return CentimosDeCelda(celda); }

// An exact sum rounded once at its scale and written with the decimals it
// has, two at least: "1,149" for eight 0,1250 and ten 0,0149, "12,30".
QString TextoDeSuma(const TQorNumeroExacto &suma, int escala)
{
    const TQorNumeroExacto redondeada = suma.Redondeado(escala);
    int decimales = 2;
    while (decimales < escala && redondeada.Redondeado(decimales) != redondeada)
        ++decimales;
    return redondeada.Texto(decimales);
}

QString PalabraAgregado(TQorTipoCalculo tipo)
{
    switch (tipo) {
    case TQorTipoCalculo::wvSumatorio: return QStringLiteral("SUM");
    case TQorTipoCalculo::wvMedia: return QStringLiteral("AVG");
    case TQorTipoCalculo::wvContador: return QStringLiteral("COUNT");
    case TQorTipoCalculo::wvMaximo: return QStringLiteral("MAX");
    case TQorTipoCalculo::wvMinimo: return QStringLiteral("MIN");
    case TQorTipoCalculo::wvNinguno: break;
    }
    return QString();
}

// A cell as a number: numbers as they are, texts read as amounts ("1.234,50").
bool NumeroDeCelda(const QVariant &v, double &numero)
{
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::QString: numero = TextoANumero(v.toString()); return true;
    case QMetaType::Bool: numero = v.toBool() ? 1 : 0; return true;
    default: {
        bool ok = false;
        numero = v.toDouble(&ok);
        return ok;
    }
    }
}

} // namespace

void TQorTotalesHistorico::Definir(const TLista &lista, bool porConsulta, const QString &columnaIdConsulta)
{
    SQL_SELECT_Sumatorios.clear();
    Totales.clear();
    DatosCabecera.clear();
    for (PQorCampo c : lista)
        if (c && c->BRealizarSumatorio)
            Totales.append(TotalDesdeCampo(*c));
    AnyadirAdicionales();
    const bool hayContador = std::any_of(Totales.cbegin(), Totales.cend(), [](const TQorCampoTotal &t) {
        return t.SAlias == QLatin1String("id") && t.TTipoCalculo == TQorTipoCalculo::wvContador;
    });
    if (!hayContador) {
        TQorCampoTotal t;
        if (porConsulta) {
            t.SCampo = columnaIdConsulta;
            t.SAlias = QStringLiteral("id");
        } else {
            t.SCampo = kTotalNumRegistros;
            t.SAlias = kTotalNumRegistros;
        }
        t.TTipoCalculo = TQorTipoCalculo::wvContador;
        t.TTipoCampo = TQorTipoCampo::wvInteger;
        t.SValor = t.SValorDefault = QStringLiteral("0");
        t.SComponente = QStringLiteral("EdTotalRegistros");
        t.BImprimir = false;
        Totales.append(t);
    }
    GenerarSQL();
}

void TQorTotalesHistorico::AnyadirAdicionales()
{
    for (TQorCampoTotal t : std::as_const(TotalesAdicionales)) {
        t.SValor = t.SValorDefault;
        Totales.append(t);
    }
}

void TQorTotalesHistorico::GenerarSQL()
{
    SQL_SELECT_Sumatorios.clear();
    SQL_GROUP_BY_Sumatorios.clear();
    QStringList grupos;
    for (const TQorCampoTotal &t : std::as_const(Totales)) {
        if (EsCampoCalculado(t.SCampo))
            continue;
        const QString agregado = PalabraAgregado(t.TTipoCalculo);
        QString columna = t.SCampo;
        if (t.SAlias.trimmed().toUpper() == QLatin1String("ID"))
            columna.prepend(QStringLiteral("DISTINCT "));
        QString item;
        if (EsSumaDeImportes(t) && t.TTipoCampo == TQorTipoCampo::wvString) {
            item = SumasDeTextos(columna, t.SAlias, AliasFraccion(t));
        } else if (EsSumaDeImportes(t)) {
            item = QLatin1Char(' ') + SumaEnCentimos(columna) + QStringLiteral(" as ") + t.SAlias;
            // Below the cent, apart and in whole units of the scale: the cents
            // keep their exactness, and the part below them adds up exactly.
            // A double holds a value's digits below the cent only while it has
            // at most 15 digits in all; past that its cents are all it has.
            if (const int escala = EscalaDe(t); escala > 2) {
                const QString unidades = QString::number(PotenciaDeDiez(escala));
                const QString porCentimo = QString::number(PotenciaDeDiez(escala - 2));
                const QString tope = QString::number(PotenciaDeDiez(15 - escala));
                item += QStringLiteral(", CAST(SUM(CASE WHEN ABS(%1) < %2"
                                       " THEN CAST(ROUND(%1 * %3) - ROUND(%1 * 100) * %4 AS SIGNED INTEGER) ELSE 0 END)"
                                       " AS SIGNED INTEGER) as %5")
                            .arg(columna, tope, unidades, porCentimo, AliasBajoCentimo(t));
            }
        } else if (EsTotalEntero(t) || t.TTipoCampo == TQorTipoCampo::wvFloat)
            item = QLatin1Char(' ') + agregado + QLatin1Char('(') + columna + QStringLiteral(") as ") + t.SAlias;
        else if (t.TTipoCampo == TQorTipoCampo::wvString)
            item = QLatin1Char(' ') + agregado + QStringLiteral("(comofloat(") + columna + QStringLiteral(")) as ") + t.SAlias;
        if (!item.isEmpty()) {
            if (!SQL_SELECT_Sumatorios.isEmpty())
                SQL_SELECT_Sumatorios += QStringLiteral(", ");
            SQL_SELECT_Sumatorios += item;
        }
        if (t.BAgruparPorCampo)
            grupos << t.SAlias;
    }
    if (!grupos.isEmpty())
        SQL_GROUP_BY_Sumatorios = QStringLiteral(" GROUP BY ") + grupos.join(QStringLiteral(", "));
    if (!SQL_SELECT_Sumatorios.trimmed().isEmpty())
        SQL_SELECT_Sumatorios = QStringLiteral(" SELECT ") + SQL_SELECT_Sumatorios;
}

void TQorTotalesHistorico::Inicializar(int filas)
{
    for (TQorCampoTotal &t : Totales)
        t.SValor = t.SCampo == kTotalNumRegistros ? FormatearNumero(0, filas) : t.SValorDefault;
}

void TQorTotalesHistorico::CalcularSobreFilas(TQorMemTable &tabla)
{
    const int filas = tabla.Active() ? tabla.RecordCount() : 0;
    Inicializar(filas);
    for (TQorCampoTotal &t : Totales) {
        if (t.SCampo == kTotalNumRegistros)
            continue;
        if (filas == 0) {
            t.SValor = QStringLiteral("0,00");
            continue;
        }
        if (!TieneFormaNumerica(t) || t.TTipoCalculo == TQorTipoCalculo::wvNinguno)
            continue;
        int columna = tabla.IndiceColumna(t.SCampo);
        if (columna < 0)
            columna = tabla.IndiceColumna(t.SAlias);
        if (columna < 0)
            throw EQorExcepcion(QStringLiteral("No existe la columna «%1» para calcular el total").arg(t.SCampo));
        const bool distintos = t.SAlias.trimmed().toUpper() == QLatin1String("ID");
        QSet<double> vistos;
        double suma = 0;
        TQorNumeroExacto sumaExacta;
        double maximo = -std::numeric_limits<double>::infinity();
        double minimo = std::numeric_limits<double>::infinity();
        qint64 cuenta = 0;
        for (int f = 0; f < filas; ++f) {
            const QVariant celda = tabla.ValorEnFila(f, columna);
            double v = 0;
            if (!NumeroDeCelda(celda, v))
                continue;
            if (distintos) {
                if (vistos.contains(v))
                    continue;
                vistos.insert(v);
            }
            ++cuenta;
            suma += v;
            // An amount text is read on its own digits, as the aggregate
            // query reads it: a double has only 15 of them.
            if (EsSumaDeImportes(t)) {
                if (celda.typeId() == QMetaType::QString)
                    sumaExacta += TQorNumeroExacto::DeTexto(celda.toString());
                else if (EscalaDe(t) == 2)
                    sumaExacta += TQorNumeroExacto::DeImporte(v);
                else
                    sumaExacta += TQorNumeroExacto::DeDouble(v).Redondeado(EscalaDe(t));
            }
            maximo = std::max(maximo, v);
            minimo = std::min(minimo, v);
        }
        double resultado = 0;
        switch (t.TTipoCalculo) {
        case TQorTipoCalculo::wvSumatorio: resultado = suma; break;
        case TQorTipoCalculo::wvMedia: resultado = cuenta ? suma / double(cuenta) : 0; break;
        case TQorTipoCalculo::wvContador: resultado = double(cuenta); break;
        case TQorTipoCalculo::wvMaximo: resultado = cuenta ? maximo : 0; break;
        case TQorTipoCalculo::wvMinimo: resultado = cuenta ? minimo : 0; break;
        case TQorTipoCalculo::wvNinguno: break;
        }
        // Over the rows in memory integers are written in plain digits (the
        // aggregate query writes them with thousands dots).
        if (EsSumaDeImportes(t))
            t.SValor = TextoDeSuma(sumaExacta, EscalaDe(t));
        else
            t.SValor = EsTotalEntero(t) ? QString::number(std::llround(resultado)) : FormatearTotal(t, resultado);
    }
}

void TQorTotalesHistorico::AcumularDesdeFilas(const QStringList &nombres, const QVector<QVector<QVariant>> &filas)
{
    for (TQorCampoTotal &t : Totales) {
        if (EsCampoCalculado(t.SCampo) || t.TTipoCalculo == TQorTipoCalculo::wvNinguno || !TieneFormaNumerica(t))
            continue;
        const auto columnaDe = [&nombres](const QString &alias) {
            int columna = -1;
            for (int i = 0; i < nombres.size(); ++i)
                if (nombres.at(i).compare(alias, Qt::CaseInsensitive) == 0)
                    columna = i;
            if (columna < 0)
                throw EQorExcepcion(QStringLiteral("La consulta de totales no devuelve «%1»").arg(alias));
            return columna;
        };
        const int columna = columnaDe(t.SAlias);
        if (EsSumaDeImportes(t)) {
            const int escala = EscalaDe(t);
            TQorNumeroExacto total = TQorNumeroExacto::DeTexto(t.SValor);
            if (t.TTipoCampo == TQorTipoCampo::wvString) {
                // Whole units and millionths (SumasDeTextos).
                const int fraccion = columnaDe(AliasFraccion(t));
                const TQorNumeroExacto porUnidad(int(PotenciaDeDiez(kDecimalesFraccion - 2)));
                for (const auto &fila : filas)
                    total += TQorNumeroExacto::DeCentimos(EnteroDeCelda(fila.at(columna))) * TQorNumeroExacto(100) +
                             TQorNumeroExacto::DeCentimos(EnteroDeCelda(fila.at(fraccion))) / porUnidad;
            } else {
                // Cents, and units below the cent at a finer scale.
                const int bajoCentimo = escala > 2 ? columnaDe(AliasBajoCentimo(t)) : -1;
                for (const auto &fila : filas) {
                    total += TQorNumeroExacto::DeCentimos(EnteroDeCelda(fila.at(columna)));
                    if (bajoCentimo >= 0)
                        total += TQorNumeroExacto::DeCentimos(EnteroDeCelda(fila.at(bajoCentimo))) /
                                 TQorNumeroExacto(int(PotenciaDeDiez(escala - 2)));
                }
            }
            t.SValor = TextoDeSuma(total, escala);
            continue;
        }
        double total = TextoANumero(t.SValor);
        for (const auto &fila : filas) {
            // A database gives numbers, or texts with a decimal point (never display amounts).
            const QVariant &celda = fila.at(columna);
            bool ok = false;
            const double v = celda.isNull() ? 0 : celda.toDouble(&ok);
            if (ok)
                total += v;
        }
        t.SValor = FormatearTotal(t, total);
    }
}

QString TQorTotalesHistorico::SQL(const QString &sqlFiltros, const QString &sqlAdicional) const
{
    QString sql = SQL_CONSULTA_Sumatorios;
    if (!sqlFiltros.isEmpty())
        sql += sqlFiltros;
    if (!sqlAdicional.trimmed().isEmpty())
        sql += sqlAdicional;
    if (!SQL_GROUP_BY_Sumatorios.trimmed().isEmpty())
        sql += SQL_GROUP_BY_Sumatorios;
    return sql;
}

void TQorTotalesHistorico::AgruparPor(const QStringList &listaAliasAgrupa)
{
    for (TQorCampoTotal &t : Totales)
        t.BAgruparPorCampo = false;
    for (const QString &alias : listaAliasAgrupa) {
        bool encontrado = false;
        for (TQorCampoTotal &t : Totales) {
            if (t.SAlias == alias) {
                t.BAgruparPorCampo = true;
                encontrado = true;
            }
        }
        if (!encontrado) {
            TQorCampoTotal t;
            t.SCampo = t.SAlias = alias;
            t.TTipoCampo = TQorTipoCampo::wvInteger;
            t.BAgruparPorCampo = true;
            t.BImprimir = false;
            t.IColumna = 0;
            t.TAlineado = TQorAlineado::wvAutoAli;
            t.IAnchoCol = 0;
            t.BAnchoFijo = true;
            t.SValorDefault = QStringLiteral("-1");
            t.TTipoCalculo = TQorTipoCalculo::wvNinguno;
            Totales.append(t);
        }
    }
    GenerarSQL();
}

QString TQorTotalesHistorico::Valor(const QString &alias) const
{
    QString valor;
    for (const TQorCampoTotal &t : Totales)
        if (t.SAlias == alias)
            valor = t.SValor;
    return valor;
}

qint64 TQorTotalesHistorico::NumeroDeRegistros() const
{
    qint64 registros = 0;
    for (const TQorCampoTotal &t : std::as_const(Totales))
        if (t.SAlias == kTotalNumRegistros || t.SAlias == QLatin1String("id"))
            registros = qint64(std::llround(TextoANumero(t.SValor)));
    return registros;
}

void TQorTotalesHistorico::AsignarComponente(const QString &nombreComponente, const QString &alias)
{
    for (TQorCampoTotal &t : Totales) {
        if (t.SAlias == alias) {
            t.SComponente = nombreComponente;
            return;
        }
    }
}

void TQorTotalesHistorico::MostrarEn(TQorFrameListado &frame) const
{
    for (const TQorCampoTotal &t : std::as_const(Totales))
        if (!t.SValor.isEmpty() && !t.SComponente.trimmed().isEmpty())
            frame.MostrarTexto(t.SComponente, t.SValor, false);
}
