/*
 * Builds plain-text receipts for a ticket printer and sends them to it as raw bytes.
 * ImprimirTicketMotor finds the printer id (the engine's own, else the parameters'), reads its
 * queue, paper width and cut and drawer sequences from impresoras_tickets, and turns the width
 * into a TQorFormatoTicket with DeAnchoPapel. ConstruirLineas picks one of four line builders by
 * the engine's print type: sale, payments, daily cash or kitchen order. The lines are joined with
 * CR LF and cut to one byte per character, saved as ticket.txt, framed by the start and end
 * sequences and sent as one job; the cut and drawer sequences follow as separate jobs. Query and
 * builder exceptions are caught and every failure lands in the engine's Errores or Mensajes.
 */
#include "QorImpresoTicket.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorImpresoraCups.h"
#include "QorImpresos.h"
#include "QorLineasPartes.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// What goes before and after the text of every ticket: reset the printer,
// then a line feed and a carriage return after the text.
const QString kInicioTicket = QStringLiteral("\\x1B@\\x0A\\x0D");
const QString kFinTicket = QStringLiteral("\\x0A\\x0D");
// Job name given to the spooler for every raw send: the ticket and the cut and drawer sequences
// alike.
const QString kNombreTrabajo = QStringLiteral("Printer Test");

// Right-aligns in n columns, and never cuts: a text of n or more comes back whole and pushes the
// rest of its line right. PadIzq("12,50", 8) gives three spaces then "12,50".
QString PadIzq(const QString &t, int n) { return t.size() >= n ? t : QString(n - t.size(), QLatin1Char(' ')) + t; }
QString PadDer(const QString &t, int n) { return t.size() >= n ? t : t + QString(n - t.size(), QLatin1Char(' ')); }
// Exactly n characters: cut first, then padded; a negative n gives an empty text instead of a
// negative left().
QString CortarPadDer(const QString &t, int n) { return PadDer(t.left(std::max(n, 0)), n); }
// The odd spare space goes to the right: "AB" in 7 has falta 5, izquierda 2, so two spaces, "AB",
// three spaces.
QString Centrar(const QString &t, int n)
{
    const int falta = n - t.size();
    if (falta <= 0)
        return t;
    const int izquierda = falta / 2;
    return QString(izquierda, QLatin1Char(' ')) + t + QString(falta - izquierda, QLatin1Char(' '));
}
QString Asteriscos(int n) { return QString(std::max(n, 0), QLatin1Char('*')); }
// Ancho wide when the title fits. With Ancho 0, Centrar gets -2 and returns the title bare, giving
// "*title*".
QString Recuadro(const TQorFormatoTicket &f, const QString &titulo)
{
    return QLatin1Char('*') + Centrar(titulo, f.Ancho - 2) + QLatin1Char('*');
}

QString Texto(TQorMemTable &t, const char *campo) { return t.FieldByName(QLatin1String(campo)).AsString(); }
QString Fecha(TQorMemTable &t, const char *campo)
{
    return t.FieldByName(QLatin1String(campo)).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
}
// Decides which optional blocks print; the amount is read as a number by TextoANumero, so a zero
// written with decimals still counts as zero.
bool NoEsCero(const QString &importe) { return TextoANumero(importe) != 0; }


// A labelled line only when its value is there: a party without a NIF, a
// telephone or a name prints no bare "NIF: ", "Telf: " or "Cliente: ".
void ConRotulo(QStringList &l, const QString &rotulo, const QString &valor)
{
    if (const QString linea = ConPrefijo(rotulo, valor); !linea.isEmpty())
        l << linea;
}

} // namespace

// Only 58 and 80 mm are known; any other width returns a default-constructed format. Each
// separator is exactly Ancho wide (16 or 20 "- " pairs); Hueco is the gap used twice in the sale
// ticket's tax table.
TQorFormatoTicket TQorFormatoTicket::DeAnchoPapel(int milimetros)
{
    TQorFormatoTicket f;
    if (milimetros == 58) {
        f.Ancho = 32;
        f.Separador = QStringLiteral("- ").repeated(16);
        f.Hueco = QStringLiteral(" ");
    } else if (milimetros == 80) {
        f.Ancho = 40;
        f.Separador = QStringLiteral("- ").repeated(20);
        f.Hueco = QStringLiteral("     ");
    }
    return f;
}

// --- the four tickets --------------------------------------------------------------

QStringList LineasTicketVenta(const TQorFormatoTicket &f, TQorMemTable &cab, TQorMemTable &lin, const QString &impuesto)
{
    // Each line's columns add up to w: quantity 5, space, description w - 15, space, amount 8.
    // With w = 40 the description gets 25 characters. cab.First() makes the header fields come
    // from the first row.
    const int w = f.Ancho;
    const QString &g = f.Hueco;
    QStringList l;
    cab.First();
    l << Texto(cab, "empresa_nombre");
    ConRotulo(l, QStringLiteral("NIF: "), Texto(cab, "empresa_nif"));
    l << Texto(cab, "empresa_direccion") << Unir({Texto(cab, "empresa_cp"), Texto(cab, "empresa_poblacion")}, QStringLiteral(" "));
    ConRotulo(l, QStringLiteral("Telf: "), Texto(cab, "empresa_telefono"));
    l << f.Separador << Texto(cab, "cliente_nombre") << f.Separador;
    l << QStringLiteral("Ticket: ") + Texto(cab, "codigo");
    l << QStringLiteral("Fecha:  ") + Fecha(cab, "fecha") + QLatin1Char(' ') + Texto(cab, "hora") << QStringLiteral(" ");
    l << QStringLiteral(" CDAD") + PadDer(QStringLiteral("  DESCRIPCION"), w - 12) + QStringLiteral("IMPORTE")
      << f.Separador;
    if (lin.Active()) {
        TQorControlesDesactivados controles(&lin, TQorControlesDesactivados::ConservarFila);
        for (lin.First(); !lin.Eof(); lin.Next())
            l << PadIzq(Texto(lin, "cantidad"), 5) + QLatin1Char(' ') + CortarPadDer(Texto(lin, "descripcion"), w - 15) +
                     QLatin1Char(' ') + PadIzq(Texto(lin, "importe_neto"), 8);
    }
    // The discount figures line is also w wide: w - 15 spaces, 6 for the percentage, 9 for the
    // amount.
    if (NoEsCero(Texto(cab, "porcentaje_descuento")))
        l << f.Separador << PadDer(QStringLiteral("DESCUENTO"), w - 10) + QStringLiteral("%  IMPORTE") << f.Separador
          << PadDer(QStringLiteral(" "), w - 15) + PadIzq(Texto(cab, "porcentaje_descuento"), 6) +
                 PadIzq(Texto(cab, "importe_descuento"), 9);
    // The tax table is w wide through Hueco: 9 + 1 + 5 + 8 + 1 + 8 = 32 at 58 mm, and 9 + 5 + 5 +
    // 8 + 5 + 8 = 40 at 80 mm.
    l << f.Separador
      << PadDer(QStringLiteral("BASE IMP."), 9) + g + PadIzq(QStringLiteral("%"), 5) + PadIzq(impuesto, 8) + g +
             PadIzq(QStringLiteral("TOTAL"), 8)
      << f.Separador;
    // Four tax slots, importe_base0 to importe_base3; a slot with a zero base is skipped. Slot 0
    // prints 0,00 for percentage and quota without reading its own fields. The extra space after
    // the base lines it up with the 9-wide "BASE IMP." heading.
    for (int k = 0; k <= 3; ++k) {
        const QString s = QString::number(k);
        const QString base = cab.FieldByName(QStringLiteral("importe_base") + s).AsString();
        if (!NoEsCero(base))
            continue;
        const QString porcentaje =
            k == 0 ? QStringLiteral("0,00") : cab.FieldByName(QStringLiteral("porcentaje_impuesto") + s).AsString();
        const QString cuota = k == 0 ? QStringLiteral("0,00") : cab.FieldByName(QStringLiteral("importe_iva") + s).AsString();
        l << PadIzq(base, 8) + QLatin1Char(' ') + g + PadIzq(porcentaje, 5) + PadIzq(cuota, 8) + g +
                 PadIzq(cab.FieldByName(QStringLiteral("importe_neto") + s).AsString(), 8);
    }
    if (NoEsCero(Texto(cab, "porcentaje_retencion")))
        l << f.Separador << PadDer(QStringLiteral("RETENCION"), w - 10) + QStringLiteral("%  IMPORTE") << f.Separador
          << PadDer(QStringLiteral(" "), w - 15) + PadIzq(Texto(cab, "porcentaje_retencion"), 6) +
                 PadIzq(Texto(cab, "importe_retencion"), 9);
    l << f.Separador
      << QStringLiteral("TOTAL: ") + PadIzq(Texto(cab, "importe_neto"), 8) + QLatin1Char(' ') + impuesto +
             QStringLiteral(" INCLUIDO");
    // Only a sale with something left to collect shows the pending amount.
    if (NoEsCero(Texto(cab, "importe_pendiente_cobrar")))
        l << f.Separador << QStringLiteral("IMPORTE PENDIENTE: ") + PadIzq(Texto(cab, "importe_pendiente_cobrar"), 9);
    l << f.Separador << QStringLiteral("Cambios max. 15 días laborables") << QStringLiteral(" ") << QStringLiteral(" ");
    return l;
}

QStringList LineasTicketPagos(const TQorFormatoTicket &f, TQorMemTable &cab, TQorMemTable &rec)
{
    // Payments ticket: the header's totals, then one block per row of rec, then the amount paid
    // from the header's importe_cobrado.
    const int w = f.Ancho;
    QStringList l;
    cab.First();
    l << Asteriscos(w) << Recuadro(f, QStringLiteral("EDICION DE COBROS TICKETS")) << Asteriscos(w) << QStringLiteral(" ");
    l << QStringLiteral("Ticket: ") + Texto(cab, "codigo")
      << QStringLiteral("Fecha: ") + Fecha(cab, "fecha") + QLatin1Char(' ') + Texto(cab, "hora");
    ConRotulo(l, QStringLiteral("Cliente: "), Texto(cab, "cliente_nombre"));
    l << QStringLiteral(" ");
    l << QStringLiteral("Importe:   ") + PadIzq(Texto(cab, "importe_neto"), 9)
      << QStringLiteral("Pendiente: ") + PadIzq(Texto(cab, "importe_pendiente_cobrar"), 9) << QStringLiteral(" ");
    l << f.Separador << Recuadro(f, QStringLiteral("RELACION DE COBROS")) << f.Separador;
    if (rec.Active()) {
        TQorControlesDesactivados controles(&rec, TQorControlesDesactivados::ConservarFila);
        for (rec.First(); !rec.Eof(); rec.Next()) {
            l << QStringLiteral("Fecha:   ") + PadIzq(Fecha(rec, "fecha"), 10)
              << QStringLiteral("Importe: ") + PadIzq(Texto(rec, "importe"), 10);
            // Unlike ConRotulo, a value of only spaces is skipped too. The titles are UTF-8
            // literals, so "Nª" needs fromUtf8.
            for (const auto &[titulo, campo] : {std::pair{"Forma Pago: ", "forma_de_pago"},
                                                std::pair{"Nª Documento: ", "numero_documento"},
                                                std::pair{"Concepto: ", "concepto"}}) {
                const QString valor = Texto(rec, campo);
                if (!valor.trimmed().isEmpty())
                    l << QString::fromUtf8(titulo) + valor;
            }
            l << f.Separador;
        }
    }
    l << QStringLiteral("TOTAL PAGADO: ") + PadIzq(Texto(cab, "importe_cobrado"), 9) << QStringLiteral(" ")
      << QStringLiteral(" ");
    return l;
}

QStringList LineasTicketCajaDiaria(const TQorFormatoTicket &f, const TQorDatosCajaDiariaTicket &c)
{
    // Every amount is printed as the text it came with, right-aligned in 9, except the two worked
    // out here: total collected is cash plus other collections, and the cash line is cash sales
    // minus cash expenses, both to 2 decimals.
    const int w = f.Ancho;
    auto importe = [](const QString &t) { return PadIzq(t, 9); };
    QStringList l;
    l << Asteriscos(w) << Recuadro(f, QStringLiteral("DIARIO DE CAJA")) << Asteriscos(w) << QStringLiteral(" ");
    l << QStringLiteral("FECHA: ") + c.Fecha << QStringLiteral(" ");
    l << QStringLiteral("TOTAL VENTAS       : ") + importe(c.ImporteNetoVentas) << QStringLiteral(" ");
    l << QStringLiteral("COBROS EFECTIVO    : ") + importe(c.VentasEnEfectivo);
    l << QStringLiteral("OTROS COBROS       : ") + importe(c.VentasEnOtros);
    // Worked on the texts' digits: two of 13 whole digits are past a double's cent.
    using N = TQorNumeroExacto;
    l << QStringLiteral("TOTAL COBROS       : ") +
             importe((N::DeTexto(c.VentasEnEfectivo) + N::DeTexto(c.VentasEnOtros)).Texto(2))
      << QStringLiteral(" ");
    l << QStringLiteral("COBROS DEL DIA     : ") + importe(c.ImporteCobroVentas);
    l << QStringLiteral("COBROS ANTERIORES  : ") + importe(c.ImporteCobroAtrasadoVentas);
    l << QStringLiteral("PENDIENTES DEL DIA : ") + importe(c.ImportePendienteCobroVentas);
    l << QStringLiteral("GASTOS CAJA        : ") + importe(c.ComprasEnEfectivo) << QStringLiteral(" ");
    l << QStringLiteral("CAJA************** : ") +
             importe((N::DeTexto(c.VentasEnEfectivo) - N::DeTexto(c.ComprasEnEfectivo)).Texto(2))
      << QStringLiteral(" ") << QStringLiteral(" ");
    return l;
}

void OrdenarLineasComanda(QVector<TQorDatosLineaImpresoComanda> &lineas)
{
    // As many passes as lines, each exchanging every neighbouring pair unless
    // the first is strictly lower. Lines of the same order are exchanged as
    // well, so their relative order depends on how many there are: this sort
    // is not stable, and the kitchen printers have always printed it so.
    const int n = lineas.size();
    if (n < 2)
        return;
    // Orders 2, 1, 1 for lines A, B, C end as B, C, A after the three passes.
    for (int pasada = 0; pasada < n; ++pasada)
        for (int i = 0; i + 1 < n; ++i)
            if (!(lineas[i].Categoria_Orden < lineas[i + 1].Categoria_Orden))
                std::swap(lineas[i], lineas[i + 1]);
}

QStringList LineasTicketComanda(const TQorFormatoTicket &f, TQorDatosImpresoComanda &comanda)
{
    // Sorts the engine's own DatosComanda lines in place, so the caller sees them reordered
    // afterwards.
    const int w = f.Ancho;
    OrdenarLineasComanda(comanda.LineasComanda);
    QStringList l;
    l << Asteriscos(w) << Recuadro(f, QStringLiteral("COMANDA")) << Asteriscos(w);
    l << QStringLiteral("MESERO: ") + comanda.Mesero << QStringLiteral("Nº:     ") + comanda.Codigo
      << QStringLiteral("FECHA:  ") + comanda.Fecha << QStringLiteral("MESA:   ") + comanda.Mesas
      << QStringLiteral("COMENSALES: ") + comanda.Comensales;
    l << f.Separador << QStringLiteral(" CDAD") + PadDer(QStringLiteral("  DESCRIPCION"), w - 12) << f.Separador;
    // Starting from an empty text, a first line with an empty category prints no heading; a blank
    // line goes before every later heading. A heading prints whenever the description changes, so
    // one description split by the sort prints twice.
    QString categoriaAnterior;
    bool primera = true;
    // Continuation width: the six-space indent plus trozo fills w. With w = 40 an 80-character
    // description prints 34, 34 and then 12 characters.
    const int trozo = w - 6;
    for (const TQorDatosLineaImpresoComanda &linea : std::as_const(comanda.LineasComanda)) {
        if (linea.Categoria_Descripcion != categoriaAnterior) {
            if (!primera)
                l << QString();
            l << linea.Categoria_Descripcion;
        }
        categoriaAnterior = linea.Categoria_Descripcion;
        primera = false;
        const QString cantidad = PadIzq(linea.Cantidad, 5) + QLatin1Char(' ');
        // A paper too narrow for pieces prints the description whole.
        if (linea.Descripcion.size() <= w - 5 || trozo <= 0) {
            l << cantidad + linea.Descripcion;
            continue;
        }
        // Pieces are trimmed and empty ones dropped, so a run of spaces at a cut prints no empty
        // line.
        QString resto = linea.Descripcion.trimmed();
        l << cantidad + resto.left(trozo);
        resto = resto.mid(trozo);
        while (!resto.isEmpty()) {
            const QString pieza = resto.left(trozo).trimmed();
            resto = resto.mid(trozo);
            if (!pieza.isEmpty())
                l << QStringLiteral("      ") + pieza;
        }
    }
    l << f.Separador << QStringLiteral(" ") << QStringLiteral(" ");
    return l;
}

// --- bytes -------------------------------------------------------------------------

bool DecodificarSecuenciaImpresora(const QString &secuencia, QByteArray *bytes)
{
    // Cleared first so a reused array keeps nothing from before; on failure it holds the bytes
    // decoded up to the bad escape.
    bytes->clear();
    const int n = secuencia.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = secuencia.at(i);
        if (c != QLatin1Char('\\')) {
            // A plain character becomes its low 8 bits.
            bytes->append(static_cast<char>(c.unicode() & 0xFF));
            continue;
        }
        bool ok = false;
        int valor = 0;
        // "\x" or "\X" needs exactly two hex digits; i += 3 plus the loop's ++ skips the
        // backslash, the x and both digits.
        if (i + 1 < n && (secuencia.at(i + 1) == QLatin1Char('x') || secuencia.at(i + 1) == QLatin1Char('X'))) {
            const QString digitos = secuencia.mid(i + 2, 2);
            ok = digitos.size() == 2 && std::all_of(digitos.begin(), digitos.end(), [](QChar d) {
                     return d.isDigit() || (d.toLower() >= QLatin1Char('a') && d.toLower() <= QLatin1Char('f'));
                 });
            valor = ok ? digitos.toInt(nullptr, 16) : 0;
            i += 3;
        } else {
            // Otherwise exactly three decimal digits, kept modulo 256: "\300" gives 300 & 0xFF =
            // 44. A backslash followed by anything else, or at the end, fails.
            const QString digitos = secuencia.mid(i + 1, 3);
            ok = digitos.size() == 3 && std::all_of(digitos.begin(), digitos.end(), [](QChar d) { return d.isDigit(); });
            valor = ok ? digitos.toInt() : 0;
            i += 3;
        }
        if (!ok)
            return false;
        bytes->append(static_cast<char>(valor & 0xFF));
    }
    return true;
}

QByteArray BytesTextoTicket(const QString &texto)
{
    // One byte per character: Latin-1 characters such as "í" or "ª" keep their code, anything
    // above U+00FF loses its high byte.
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return bytes;
}

// --- the job -------------------------------------------------------------------------

namespace {

// One row of impresoras_tickets; the cut and drawer sequences stay as configured text until
// EnviarSecuencia decodes them.
struct ImpresoraTicket {
    QString Impresora, CortarPapel, AbrirCajon;
    int AnchoPapel = 0;
};

bool LeerCajaDiaria(TQorImpresos &motor, TQorDatosCajaDiariaTicket *caja)
{
    // Exactly one record id must be passed; none or several is an error.
    if (motor.ListaIdRegistros.size() != 1) {
        motor.Errores << QStringLiteral("No se ha pasado un identificador de registro de caja diaria");
        return false;
    }
    const int id = motor.ListaIdRegistros.first().ID;
    TQorQuery consulta(motor.Parametro ? motor.Parametro->Conexion : nullptr);
    if (!consulta.EjecutaOpen(QStringLiteral("SELECT fecha, importe_neto_ventas, ventas_en_efectivo, ventas_en_otros, "
                                             "importe_cobro_ventas, importe_cobro_atrasado_ventas, "
                                             "importe_pendiente_cobro_ventas, compras_en_efectivo "
                                             "FROM cajas_diarias WHERE id = :id"),
                              {{QStringLiteral("id"), id}})) {
        motor.Errores << QStringLiteral("No se ha encontrado el registro de caja diaria con identificador: ") +
                             QString::number(id);
        return false;
    }
    auto campo = [&](const char *nombre) { return consulta.FieldByName(QLatin1String(nombre)).AsString(); };
    // The amounts stay as text for LineasTicketCajaDiaria; only the date is reformatted.
    caja->Fecha = consulta.FieldByName(QStringLiteral("fecha")).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    caja->ImporteNetoVentas = campo("importe_neto_ventas");
    caja->VentasEnEfectivo = campo("ventas_en_efectivo");
    caja->VentasEnOtros = campo("ventas_en_otros");
    caja->ImporteCobroVentas = campo("importe_cobro_ventas");
    caja->ImporteCobroAtrasadoVentas = campo("importe_cobro_atrasado_ventas");
    caja->ImportePendienteCobroVentas = campo("importe_pendiente_cobro_ventas");
    caja->ComprasEnEfectivo = campo("compras_en_efectivo");
    return true;
}

// The lines of the engine's print type; false when it has no ticket or its
// data is missing.
bool ConstruirLineas(TQorImpresos &motor, const TQorFormatoTicket &formato, QStringList *lineas)
{
    TDMImpresos *dm = motor.DMImpresos;
    // Invoice and delivery note share the sale layout, their payments the payments layout; a
    // missing Parametro gives an empty tax name. Any other print type has no ticket.
    switch (motor.TTipoImpreso) {
    case TQorTipoImpreso::wvTI_FacturaVenta:
    case TQorTipoImpreso::wvTI_AlbaranVenta:
        if (dm->CabMaestroDetalle->IsEmpty())
            return false;
        *lineas = LineasTicketVenta(formato, *dm->CabMaestroDetalle, *dm->LinMaestroDetalle,
                                    motor.Parametro ? motor.Parametro->Impuesto : QString());
        return true;
    case TQorTipoImpreso::wvTI_Pagos_FacturaVenta:
    case TQorTipoImpreso::wvTI_Pagos_AlbaranVenta:
        if (dm->CabMaestroDetalle->IsEmpty())
            return false;
        *lineas = LineasTicketPagos(formato, *dm->CabMaestroDetalle, *dm->RecMaestroDetalle);
        return true;
    case TQorTipoImpreso::wvTI_Caja_Diaria: {
        TQorDatosCajaDiariaTicket caja;
        if (!LeerCajaDiaria(motor, &caja))
            return false;
        *lineas = LineasTicketCajaDiaria(formato, caja);
        return true;
    }
    case TQorTipoImpreso::wvTI_Comanda:
        if (motor.DatosComanda.LineasComanda.isEmpty())
            return false;
        *lineas = LineasTicketComanda(formato, motor.DatosComanda);
        return true;
    default: return false;
    }
}

// One raw job of a configured sequence; false (with the reason) when the
// sequence holds a bad escape or the spooler refuses it. A bad escape still
// sends what came before it.
bool EnviarSecuencia(TQorImpresos &motor, const QString &impresora, const QString &secuencia, const QString &nombre)
{
    QByteArray bytes;
    const bool valida = DecodificarSecuenciaImpresora(secuencia, &bytes);
    QString error;
    bool enviado = true;
    // An empty decode sends nothing and counts as sent, so a sequence bad at its first character
    // reports only the bad escape.
    if (!bytes.isEmpty())
        enviado = EnviarDatosRawAImpresora(impresora, bytes, kNombreTrabajo, &error);
    if (!enviado)
        motor.Errores << error;
    if (!valida)
        motor.Errores << QStringLiteral("La secuencia de %1 de la ticketera no es válida: %2").arg(nombre, secuencia);
    return valida && enviado;
}

} // namespace

bool ImprimirTicketMotor(TQorImpresos &motor)
{
    // The engine's own printer first, then the parameters'; zero or below means none is chosen.
    int idImpresora = motor.Ref_Impresora_Tickets;
    if (idImpresora <= 0 && motor.Parametro)
        idImpresora = motor.Parametro->DatosImpresoras.Ref_Impresora_Tickets;
    if (idImpresora <= 0) {
        motor.Mensajes << QStringLiteral("No tiene ninguna ticketera seleccionada para este equipo");
        return false;
    }
    ImpresoraTicket impresora;
    try {
        TQorQuery consulta(motor.Parametro ? motor.Parametro->Conexion : nullptr);
        if (!consulta.EjecutaOpen(QStringLiteral("SELECT impresora, ancho_papel, cortar_papel, abrir_cajon "
                                                 "FROM impresoras_tickets WHERE id = :id"),
                                  {{QStringLiteral("id"), idImpresora}})) {
            motor.Mensajes << QStringLiteral("No se ha encontrado la ticketera con identificador ") +
                                  QString::number(idImpresora);
            return false;
        }
        impresora.Impresora = consulta.FieldByName(QStringLiteral("impresora")).AsString().trimmed();
        impresora.AnchoPapel = consulta.FieldByName(QStringLiteral("ancho_papel")).AsInteger();
        impresora.CortarPapel = consulta.FieldByName(QStringLiteral("cortar_papel")).AsString();
        impresora.AbrirCajon = consulta.FieldByName(QStringLiteral("abrir_cajon")).AsString();
    } catch (const std::exception &e) {
        motor.Errores << MensajeDeExcepcion(e);
        return false;
    }
    // A row with a blank queue name ends here with no message.
    if (impresora.Impresora.isEmpty())
        return false;

    const TQorFormatoTicket formato = TQorFormatoTicket::DeAnchoPapel(impresora.AnchoPapel);
    QStringList lineas;
    try {
        if (!ConstruirLineas(motor, formato, &lineas))
            return false;
    } catch (const std::exception &e) {
        motor.Errores << MensajeDeExcepcion(e);
        return false;
    }

    bool correcto = true;
    QString texto;
    // texto is empty only when lineas is; then nothing is saved or sent, but the cut and drawer
    // sequences still go.
    for (const QString &linea : std::as_const(lineas))
        texto += linea + QStringLiteral("\r\n");
    if (!texto.isEmpty()) {
        const QByteArray bytesTexto = BytesTextoTicket(texto);
        // A copy of the last ticket, for the support staff; failing to write
        // it does not stop the ticket.
        QString carpeta = motor.Parametro ? motor.Parametro->Rutas.TMP : QString();
        // Without Parametro, or with a blank TMP folder, the system's temporary folder is used.
        if (carpeta.trimmed().isEmpty())
            carpeta = QDir::tempPath();
        QFile copia(QDir(carpeta).filePath(QStringLiteral("ticket.txt")));
        if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copia.write(bytesTexto);

        QByteArray inicio, fin;
        // The two fixed sequences are decoded without checking the result.
        DecodificarSecuenciaImpresora(kInicioTicket, &inicio);
        DecodificarSecuenciaImpresora(kFinTicket, &fin);
        QString error;
        // Start sequence, text and end sequence go as a single job so nothing from another job can
        // come between them.
        if (!EnviarDatosRawAImpresora(impresora.Impresora, inicio + bytesTexto + fin, kNombreTrabajo, &error)) {
            motor.Errores << error;
            correcto = false;
        }
    }
    // The call is written before "&& correcto" so the cut is sent even after an earlier failure;
    // the other order would skip it.
    if (!impresora.CortarPapel.isEmpty())
        correcto = EnviarSecuencia(motor, impresora.Impresora, impresora.CortarPapel, QStringLiteral("corte de papel")) &&
                   correcto;
    // A ticket of a multi-document run never opens the drawer.
    if (!impresora.AbrirCajon.isEmpty() && !motor.BMultimpreso)
        correcto = EnviarSecuencia(motor, impresora.Impresora, impresora.AbrirCajon, QStringLiteral("apertura de cajón")) &&
                   correcto;
    // True only when every send succeeded and every sequence decoded.
    return correcto;
}
