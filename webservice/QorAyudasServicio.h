#pragma once
// Small helpers shared by the operations of Tws_corvena (one source file per
// group of operations).

#include "QorCifraEnColumna.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorTiposServicio.h"

#include <QString>

#include <initializer_list>
#include <limits>
#include <utility>

namespace ayudas_servicio {

// A failed answer without opening a context.
template <class R>
R Rechazado(const QString &mensaje = QString())
{
    R resultado;
    resultado.Procesado = false;
    resultado.Mensaje = mensaje;
    return resultado;
}

// Managers of the call live on the stack; Liberar lets go of what they hold.
template <class T>
struct Liberador {
    T &objeto;
    ~Liberador() { objeto.Liberar(); }
};

// The kind of a service type code; false for any other code.
inline bool TipoDeCodigo(int codigo, TQorTipoMaestroDetalle &tipo)
{
    return TipoMaestroDetalleDeCodigoServicio(codigo, tipo);
}

// A whole number written in the request (blanks around it allowed); false,
// with `valor` 0, when the text is not one.
inline bool LeerEntero(const QString &texto, int &valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok;
}

// The refusal of a filter of a list, before its field.
inline const QString kFiltroNoAplicable = QStringLiteral("No se puede aplicar el filtro");

// The refusals of the whole numbers of a request (its filters, an integer
// reference) too large for the program's whole numbers, each naming its
// field: a numeral of any length is a number, never read as none (which
// would drop a filter, or store a 0). False, with them in `errores`, when
// there is one; a text that is no whole numeral is left to the operation.
inline bool EnterosCaben(std::initializer_list<std::pair<const char *, QString>> campos, const QString &rechazo,
                         QString &errores)
{
    bool caben = true;
    for (const auto &[campo, texto] : campos) {
        TQorCifras cifras;
        const QString limpio = texto.trimmed();
        int valor = 0;
        if (limpio.contains(FormatoRegional().SeparadorDecimal) || !LeerCifras(limpio, cifras) ||
            LeerEntero(limpio, valor))
            continue;
        const auto limite = cifras.Negativo ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        errores += QLatin1Char(' ') + MensajeCifraQueNoCabe(rechazo, QLatin1String(campo), QString(), cifras.Negativo,
                                                            CifraConMiles(QString::number(limite)),
                                                            QStringLiteral("se ha escrito"), CifraConMiles(limpio));
        caben = false;
    }
    return caben;
}

// The refusal of a figure of the request that is no number ("1e5", "NaN",
// "12abc"), worded as the refusal of one past its column: what is refused,
// the field and the text as sent.
inline QString CifraQueNoEsNumero(const QString &rechazo, const QString &campo, const QString &texto)
{
    return QStringLiteral(" %1: el campo «%2» admite solo números y se ha escrito \"%3\".").arg(rechazo, campo, texto);
}

// A figure of the request re-written with two decimals; false (with the
// reason in `errores`, naming `campo` after `rechazo`) when it is not a
// number. Every digit is read: only a zero is zero (EsCifraCero on the
// result).
inline bool Importe2(const QString &texto, QString &resultado, QString &errores, const QString &rechazo,
                     const QString &campo)
{
    try {
        resultado = FormatearTextoNumero(texto, 2);
        return true;
    } catch (const EQorExcepcion &) {
        errores += CifraQueNoEsNumero(rechazo, campo, texto);
        return false;
    }
}

// A text from the request as it may go to a ticket printer: control
// characters (which a printer would take as commands) become blanks.
inline QString TextoImprimible(const QString &texto)
{
    QString limpio = texto;
    for (QChar &c : limpio) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            c = QLatin1Char(' ');
    }
    return limpio;
}

// Appends each non-empty line of a list to the call's error text.
inline void AnyadirLineas(QString &errores, const QStringList &lineas)
{
    for (const QString &linea : lineas)
        if (!linea.trimmed().isEmpty())
            errores += QLatin1Char(' ') + linea.trimmed();
}

} // namespace ayudas_servicio

