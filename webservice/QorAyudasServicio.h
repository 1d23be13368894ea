#pragma once
// Small helpers shared by the operations of Tws_corvena (one source file per
// group of operations).

#include "QorTiposServicio.h"

#include <QString>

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

