#pragma once
// Till tickets: the sales ticket of an invoice or delivery note, the ticket of
// its payments, the cash day ("DIARIO DE CAJA") and the kitchen order
// ("COMANDA"). They are plain text lines as wide as the ticket printer's
// paper, sent to its CUPS queue as raw bytes, followed by the printer's own
// paper-cut and cash-drawer sequences (rows of `impresoras_tickets`).
//
// Escapes ("\xHH" hexadecimal, "\ddd" decimal) are read only in those
// configured sequences and in the fixed reset/feed around the text; the
// ticket's own text (names, descriptions) goes out byte for byte, so a
// customer called "\x1Bp" prints as those five characters.
//
// Registered as ServiciosImpresos().ImprimirTicket by RegistrarServiciosImpresos().

#include "QorDatosImpreso.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQorImpresos;
class TQorMemTable;

// Line width, separator line and wide gap of a paper width (58 or 80 mm;
// any other width gives 0, an empty separator and no gap).
struct TQorFormatoTicket {
    int Ancho = 0;
    QString Separador;
    QString Hueco;
    static TQorFormatoTicket DeAnchoPapel(int milimetros);
};

// The row of `cajas_diarias` the cash-day ticket prints (amounts as stored texts).
struct TQorDatosCajaDiariaTicket {
    QString Fecha;   // "dd/mm/yyyy"
    QString ImporteNetoVentas, VentasEnEfectivo, VentasEnOtros, ImporteCobroVentas, ImporteCobroAtrasadoVentas,
        ImportePendienteCobroVentas, ComprasEnEfectivo;
};

// The text lines of each ticket. The sales and payments tickets read the
// report tables of the document print step (CabMaestroDetalle, one row;
// LinMaestroDetalle; RecMaestroDetalle); `impuesto` is the tax's name. A
// labelled party line ("NIF: ", "Telf: ", "Cliente: ") is left out when its
// value is blank, and the postcode and town are joined by a blank only when
// both are there.
QStringList LineasTicketVenta(const TQorFormatoTicket &formato, TQorMemTable &cabecera, TQorMemTable &lineas,
                              const QString &impuesto);
QStringList LineasTicketPagos(const TQorFormatoTicket &formato, TQorMemTable &cabecera, TQorMemTable &recibos);
QStringList LineasTicketCajaDiaria(const TQorFormatoTicket &formato, const TQorDatosCajaDiariaTicket &caja);
// Sorts the order's lines by their category's order first (in place).
QStringList LineasTicketComanda(const TQorFormatoTicket &formato, TQorDatosImpresoComanda &comanda);
void OrdenarLineasComanda(QVector<TQorDatosLineaImpresoComanda> &lineas);

// The bytes of a configured printer sequence: "\xHH" is the byte of two
// hexadecimal digits, "\" and any other three characters the byte of that
// decimal number, every other character its low eight bits. False when an
// escape is not a number; *bytes then holds what came before it.
bool DecodificarSecuenciaImpresora(const QString &secuencia, QByteArray *bytes);
// Text as the printer gets it: one byte per character, its low eight bits.
QByteArray BytesTextoTicket(const QString &texto);

// The ticket of the engine's print type on the engine's ticket printer
// (Ref_Impresora_Tickets, else the station's). False with the reason in
// Mensajes or Errores; a job the spooler refuses is a failure too.
bool ImprimirTicketMotor(TQorImpresos &motor);
