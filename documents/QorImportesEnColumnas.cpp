// The amounts of a document's save against their columns (see the header).

#include "QorImportesEnColumnas.h"

#include "QorBaseRegistros.h"
#include "QorCamposEsquema.h"
#include "QorCifraEnColumna.h"
#include "QorClasesBase.h"
#include "QorDatosMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPasosDocumento.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

const QString kAccion = QStringLiteral("calc_accion");

// The amount as the user knows it: its text twin's name, without "_dec".
QString NombreImporte(const QString &columna)
{
    return columna.endsWith(QLatin1String("_dec")) ? columna.chopped(4) : columna;
}

// The length of a figure's text as FormatearNumero writes it: sign,
// digits, thousands points and decimals ("-9.999.999.999.999,99").
int LargoDeCifra(int digitos, int decimales, bool negativo)
{
    return (negativo ? 1 : 0) + digitos + (digitos - 1) / 3 + (decimales > 0 ? 1 + decimales : 0);
}

// The most whole digits a figure of those decimals may have in a text
// column of that width (at least one).
int DigitosQueCaben(int ancho, int decimales, bool negativo)
{
    int digitos = 1;
    while (LargoDeCifra(digitos + 1, decimales, negativo) <= ancho)
        ++digitos;
    return digitos;
}

// A decimal column of a table and how many whole digits its amounts may
// have on each side: what the column holds, and no more than their display
// text (sign, thousands points, decimals: "-9.999.999.999.999,99") fits into
// its text twin, which the document would otherwise store cut.
struct ColumnaImporte {
    const TQorColumnaEsquema *columna;
    int digitos[2];   // [0] a positive amount, [1] a negative one
    int Digitos(double valor) const { return digitos[valor < 0 ? 1 : 0]; }
};

// The table's decimal columns in the schema's order, read once per check.
QVector<ColumnaImporte> ColumnasImporte(const TQorTablaEsquema &tabla)
{
    QVector<ColumnaImporte> columnas;
    for (const TQorColumnaEsquema &columna : tabla.Columnas) {
        if (columna.Tipo != QLatin1String("decimal"))
            continue;
        const TQorColumnaEsquema *texto = tabla.Columna(NombreImporte(columna.Nombre));
        const int ancho = texto && texto != &columna && texto->Tipo == QLatin1String("texto") ? texto->Tamanyo : 0;
        ColumnaImporte importe{&columna, {}};
        for (int negativo : {0, 1}) {
            const int digitos = columna.Tamanyo - columna.Escala;
            importe.digitos[negativo] =
                ancho > 0 ? std::min(digitos, DigitosQueCaben(ancho, columna.Escala, negativo)) : digitos;
        }
        columnas << importe;
    }
    return columnas;
}

// The most the amount may be on its side, written from its digits: the
// largest of a wide scale is no double.
QString Limite(int digitos, int escala, bool negativo)
{
    QString texto = FormatearNumero(0, std::pow(10.0, digitos) - 1);
    if (escala > 0)
        texto += FormatoRegional().SeparadorDecimal + QString(escala, QLatin1Char('9'));
    return negativo ? QLatin1Char('-') + texto : texto;
}

const QString kNoGuardado = QStringLiteral("No se ha podido guardar");

QString MensajeImporteNoCabe(const TQorColumnaEsquema &columna, int digitos, const QString &donde, const QString &verbo,
                             double valor, const QString &texto, const QString &rechazo)
{
    const bool negativo = valor < 0;
    return MensajeCifraQueNoCabe(rechazo, NombreImporte(columna.Nombre), donde, negativo,
                                 Limite(digitos, columna.Escala, negativo), verbo,
                                 texto.isEmpty() ? FormatearNumero(columna.Escala, valor) : texto);
}

// The figures a line keeps only as texts, by the names the user knows them.
struct CifraEnTexto {
    const char *columna;
    const char *nombre;
};
constexpr CifraEnTexto kCifrasDeLinea[] = {
    {"importe_unidad", "precio"}, {"cantidad", "cantidad"}, {"descuento", "descuento"}, {"coste", "coste"}};

// The header's figures kept only as texts: with no number twin, nothing
// else stops one past its column, which the document would store cut.
constexpr CifraEnTexto kCifrasDeCabecera[] = {{"porcentaje_descuento", "porcentaje_descuento"},
                                              {"importe_descuento", "importe_descuento"},
                                              {"porcentaje_retencion", "porcentaje_retencion"}};

const CifraEnTexto *CifraDeLinea(const QString &columna)
{
    for (const CifraEnTexto &cifra : kCifrasDeLinea)
        if (columna == QLatin1String(cifra.columna))
            return &cifra;
    return nullptr;
}

// Whether an amount's text twin holds a figure, which then names the
// amount exactly: past the fifteenth figure the double has lost the rest
// (10.000.012.099.999,98 would read 10.000.012.100.000,00).
bool EsCifra(const QString &texto)
{
    TQorCifras cifras;
    return LeerCifras(QString(texto).remove(FormatoRegional().SeparadorMiles), cifras);
}

// The decimals a figure's text is written with ("1.234,5000": 4).
int DecimalesDe(const QString &texto)
{
    const qsizetype coma = texto.indexOf(FormatoRegional().SeparadorDecimal);
    return coma < 0 ? 0 : int(texto.size() - coma - 1);
}

// A figure of a line kept as text (`texto`, as it would be stored) against
// its text column: the sentence when it is longer, or empty.
QString CifraQueNoCabe(const TQorTablaEsquema &tabla, const CifraEnTexto &cifra, const QString &texto,
                       const QString &valor, const QString &donde, const QString &verbo, const QString &rechazo)
{
    const TQorColumnaEsquema *columna = tabla.Columna(QLatin1String(cifra.columna));
    if (!columna || columna->Tipo != QLatin1String("texto"))
        return {};
    return CifraEnTextoQueNoCabe(texto, columna->Tamanyo, rechazo, QLatin1String(cifra.nombre), donde, verbo, valor);
}

// The first of the columns whose value (valorDe: false when the row has no
// such column; its text when it is known exactly, which past 15 figures a
// double cannot write) does not fit: its sentence, or empty.
template <typename ValorDe>
QString PrimeroQueNoCabe(const QVector<ColumnaImporte> &columnas, const QString &donde, const QString &verbo,
                         ValorDe valorDe, const QString &rechazo = kNoGuardado)
{
    for (const ColumnaImporte &importe : columnas) {
        const TQorColumnaEsquema &columna = *importe.columna;
        double valor = 0;
        QString texto;
        if (!valorDe(columna.Nombre, valor, texto))
            continue;
        const int digitos = importe.Digitos(valor);
        if (!CabeEnDecimal(valor, digitos + columna.Escala, columna.Escala))
            return MensajeImporteNoCabe(columna, digitos, donde, verbo, valor, texto, rechazo);
    }
    return {};
}

// The value of a column among the values about to be written: a number, or
// an amount text ("1.234,56") written exactly.
auto ValorDelMapa(const QVariantMap &valores)
{
    return [&valores](const QString &columna, double &valor, QString &texto) {
        const auto it = valores.constFind(columna);
        if (it == valores.cend())
            return false;
        if (it.value().typeId() == QMetaType::QString) {
            texto = it.value().toString();
            valor = TextoANumero(texto);
        } else {
            valor = it.value().toDouble();
        }
        return true;
    };
}

// The rows of a detail table the save writes ("I", "A"), numbered as the page
// lists them (erased rows aside): one sentence per row with an amount too large.
void ComprobarFilas(TQorMemTable *filas, const QString &tablaBD, const QString &fila, QStringList &rechazos)
{
    if (!filas || !filas->Active() || filas->IsEmpty())
        return;
    const TQorTablaEsquema &tabla = DefinicionDelEsquema(tablaBD);
    const QVector<ColumnaImporte> columnas = ColumnasImporte(tabla);
    // The figures kept only as texts, which the document holds whole in memory.
    QVector<const CifraEnTexto *> cifras;
    for (const CifraEnTexto &cifra : kCifrasDeLinea)
        if (filas->HayCampo(QLatin1String(cifra.columna)) && tabla.Columna(QLatin1String(cifra.columna)))
            cifras << &cifra;
    TQorControlesDesactivados recorrido(filas, TQorControlesDesactivados::ConservarFila | TQorControlesDesactivados::SinFiltro);
    const auto valorDe = [filas](const QString &columna, double &valor, QString &texto) {
        if (!filas->HayCampo(columna))
            return false;
        valor = filas->FieldByName(columna).AsFloat();
        // Named as the page shows the row: by its text twin.
        if (const QString gemelo = NombreImporte(columna);
            gemelo != columna && filas->HayCampo(gemelo) &&
            filas->FieldByName(gemelo).DataType() == TQorTipoCampo::wvString) {
            const QString escrito = filas->FieldByName(gemelo).AsString().trimmed();
            if (EsCifra(escrito))
                texto = escrito;
        }
        return true;
    };
    int numero = 0;
    for (filas->First(); !filas->Eof(); filas->Next()) {
        const QString accion = filas->FieldByName(kAccion).AsString();
        if (accion == QLatin1String("E"))
            continue;
        ++numero;
        if (accion != QLatin1String("I") && accion != QLatin1String("A"))
            continue;
        const QString donde = QStringLiteral(" %1 %2").arg(fila).arg(numero);
        QString rechazo;
        for (const CifraEnTexto *cifra : std::as_const(cifras)) {
            const QString texto = filas->FieldByName(QLatin1String(cifra->columna)).AsString().trimmed();
            rechazo = CifraQueNoCabe(tabla, *cifra, texto, texto, donde, QStringLiteral("vale"), kNoGuardado);
            if (!rechazo.isEmpty())
                break;
        }
        if (rechazo.isEmpty())
            rechazo = PrimeroQueNoCabe(columnas, donde, QStringLiteral("vale"), valorDe);
        if (!rechazo.isEmpty())
            rechazos << rechazo;
    }
}

} // namespace

bool ImportesCabenEnSusColumnas(TPSBaseRegistros &registro, const TQorDatosMaestroDetalle &datos,
                                TQorEstadoGuardado &estado)
{
    // The rows first: a line too large is why the header's total is.
    QStringList rechazos;
    ComprobarFilas(datos.Lineas, datos.STablaLineas, QStringLiteral("de la línea"), rechazos);
    if (DatosTipoMaestroDetalle(datos.TTipoMaestroDetalle).ProvisionesYRecibos) {
        ComprobarFilas(datos.Recibos, datos.STablaRecibos, QStringLiteral("del recibo"), rechazos);
        ComprobarFilas(datos.Provisiones, registro.STabla + QStringLiteral("_provisiones"), QStringLiteral("del plazo"),
                       rechazos);
    }
    // The header: its saved numeric fields by column, and their text twins.
    QHash<QString, const TQorCampo *> cabecera, textos;
    for (const TQorCampo *campo : std::as_const(registro.ListaCampos)) {
        if (!campo->BGuardar || EsCampoCalculado(campo->SCampo))
            continue;
        if (campo->TTipoCampo == TQorTipoCampo::wvFloat)
            cabecera.insert(campo->SCampo.toLower(), campo);
        else if (campo->TTipoCampo == TQorTipoCampo::wvString)
            textos.insert(campo->SCampo.toLower(), campo);
    }
    const TQorTablaEsquema &tablaCabecera = DefinicionDelEsquema(registro.STabla);
    for (const CifraEnTexto &cifra : kCifrasDeCabecera) {
        const TQorCampo *campo = textos.value(QLatin1String(cifra.columna));
        const QString texto = campo ? campo->SValor.trimmed() : QString();
        if (const QString rechazo = CifraQueNoCabe(tablaCabecera, cifra, texto, texto, QStringLiteral(" del documento"),
                                                   QStringLiteral("vale"), kNoGuardado);
            !rechazo.isEmpty())
            rechazos << rechazo;
    }
    const auto valorDe = [&cabecera, &textos](const QString &columna, double &valor, QString &texto) {
        const TQorCampo *campo = cabecera.value(columna.toLower());
        if (!campo)
            return false;
        valor = campo->FValor;
        // Named as the page shows it: the engine's exact text.
        if (const TQorCampo *gemelo = textos.value(NombreImporte(columna).toLower()); gemelo && EsCifra(gemelo->SValor))
            texto = gemelo->SValor.trimmed();
        return true;
    };
    if (const QString rechazo = PrimeroQueNoCabe(ColumnasImporte(tablaCabecera), QStringLiteral(" del documento"),
                                                 QStringLiteral("vale"), valorDe);
        !rechazo.isEmpty())
        rechazos << rechazo;

    for (const QString &texto : std::as_const(rechazos))
        registro.InsertarError(texto);
    if (!rechazos.isEmpty())
        estado.importeFueraDeColumna = true;
    return rechazos.isEmpty();
}

QString ImporteDeLineaQueNoCabe(const QString &tablaLineas, const QVariantMap &valores)
{
    // Read once per table and thread: a line is checked every time it is posted.
    thread_local QHash<QString, QVector<ColumnaImporte>> columnasPorTabla;
    const QString tabla = tablaLineas.isEmpty() ? QStringLiteral("documento_lineas") : tablaLineas;
    auto columnas = columnasPorTabla.constFind(tabla);
    if (columnas == columnasPorTabla.cend())
        columnas = columnasPorTabla.insert(tabla, ColumnasImporte(DefinicionDelEsquema(tabla)));
    return PrimeroQueNoCabe(*columnas, QString(), QStringLiteral("valdría"), ValorDelMapa(valores),
                            QStringLiteral("No se puede aceptar la línea"));
}

bool EsCifraDeLineaEnTexto(const QString &columna) { return CifraDeLinea(columna) != nullptr; }

bool EsTextoDeImporte(const QString &forma, const QString &columna)
{
    const TQorTablaEsquema &tabla = DefinicionDelEsquema(forma);
    const TQorColumnaEsquema *texto = tabla.Columna(columna);
    const TQorColumnaEsquema *numero = tabla.Columna(columna + QStringLiteral("_dec"));
    return texto && numero && texto->Tipo == QLatin1String("texto") && numero->Tipo == QLatin1String("decimal");
}

QString CifraDeLineaQueNoCabe(const QString &tablaLineas, const QString &columna, const QString &texto,
                              const QString &escrito)
{
    const CifraEnTexto *cifra = CifraDeLinea(columna);
    if (!cifra)
        return {};
    const QString tabla = tablaLineas.isEmpty() ? QStringLiteral("documento_lineas") : tablaLineas;
    return CifraQueNoCabe(DefinicionDelEsquema(tabla), *cifra, texto, CifraConMiles(escrito), QString(),
                          QStringLiteral("se ha escrito"), QStringLiteral("No se puede aceptar la línea"));
}

QString ImporteDeCajaQueNoCabe(const QVariantMap &valores, const QDate &dia)
{
    return PrimeroQueNoCabe(ColumnasImporte(DefinicionDelEsquema(QStringLiteral("cajas_diarias"))),
                            QStringLiteral(" de la caja del día ") + FechaCortaATexto(dia), QStringLiteral("sumaría"),
                            [&valores](const QString &columna, double &valor, QString &texto) {
                                // The number is checked; its text twin, exact, is told.
                                if (!ValorDelMapa(valores)(columna, valor, texto))
                                    return false;
                                texto = valores.value(NombreImporte(columna)).toString();
                                return true;
                            });
}

QString CifraDeCabeceraQueNoCabe(const QString &tabla, const QString &columna, const QString &texto,
                                 const QString &escrito)
{
    for (const CifraEnTexto &cifra : kCifrasDeCabecera)
        if (columna == QLatin1String(cifra.columna))
            return CifraQueNoCabe(DefinicionDelEsquema(tabla), cifra, texto, CifraConMiles(escrito), QString(),
                                  QStringLiteral("se ha escrito"), QStringLiteral("No se puede aceptar el documento"));
    return {};
}

QString ImporteEscritoQueNoCabe(const QString &tabla, const QString &columna, const QString &texto,
                                const QString &escrito, const QString &rechazo)
{
    TQorCifras cifras;
    if (!LeerCifras(QString(texto).remove(FormatoRegional().SeparadorMiles), cifras))
        return {};
    for (const ColumnaImporte &importe : ColumnasImporte(DefinicionDelEsquema(tabla))) {
        const TQorColumnaEsquema &numero = *importe.columna;
        if (numero.Nombre == columna || NombreImporte(numero.Nombre) != columna)
            continue;
        const int digitos = importe.digitos[cifras.Negativo ? 1 : 0];
        if (cifras.Entero.size() <= digitos)
            return {};
        return MensajeCifraQueNoCabe(rechazo, columna, QString(), cifras.Negativo,
                                     Limite(digitos, numero.Escala, cifras.Negativo), QStringLiteral("se ha escrito"),
                                     CifraConMiles(escrito));
    }
    return {};
}

QString CantidadQueNoMueveStock(const QString &tablaLineas, double movimiento, const QString &cantidad,
                                const QString &escrito)
{
    const QString tabla = tablaLineas.isEmpty() ? QStringLiteral("documento_lineas") : tablaLineas;
    const TQorColumnaEsquema *columna = DefinicionDelEsquema(tabla).Columna(QStringLiteral("movimiento_stock_dec"));
    if (!columna || columna->Tipo != QLatin1String("decimal") ||
        CabeEnDecimal(movimiento, columna->Tamanyo, columna->Escala))
        return {};
    const bool negativo = cantidad.trimmed().startsWith(QLatin1Char('-'));
    return MensajeCifraQueNoCabe(QStringLiteral("No se puede aceptar la línea"), QStringLiteral("cantidad"), QString(),
                                 negativo,
                                 Limite(columna->Tamanyo - columna->Escala, DecimalesDe(cantidad.trimmed()), negativo),
                                 QStringLiteral("se ha escrito"), CifraConMiles(escrito));
}
