#pragma once
// Number, text and date helpers shared by every layer of the program.
//
// Amounts travel as display text ("1.234,50"); dates go into SQL as
// "yyyy-mm-dd". The regional formats are fixed for the whole program and never
// taken from the desktop settings (see AsignarFormatoRegional).

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

#include "QorTipoMaestroDetalle.h"

class TQorConnection;

// The program's fixed regional formats.
struct TQorFormatoRegional {
    QChar SeparadorFecha = QLatin1Char('/');
    QString FormatoFechaCorta = QStringLiteral("dd/mm/yyyy");
    QString FormatoHoraLarga = QStringLiteral("H:mm:ss");
    QChar SeparadorDecimal = QLatin1Char(',');
    QChar SeparadorMiles = QLatin1Char('.');
};

const TQorFormatoRegional &FormatoRegional();

// Fixes the process-wide formats (Qt's default locale becomes the C locale so
// that no widget picks up the desktop's settings). Call once before the first
// window is created.
void AsignarFormatoRegional();

// --- numbers -------------------------------------------------------------
double RedondearNumero(int decimales, bool forzar, double valor);
QString FormatearNumero(int decimales, double valor);
// Throws EQorExcepcion when the text is not a number once the dots are removed.
QString FormatearTextoNumero(const QString &texto, int decimales);
double TextoANumero(const QString &texto);
int TextoAEntero(const QString &texto);
QString EnteroATexto(int valor);
double MilimetrosAPixeles(double milimetros);

// --- texts ---------------------------------------------------------------
bool EsCampoCalculado(const QString &nombre);
QString RellenarTexto(int tipo, const QString &texto, QChar relleno, int ancho, bool cortar);
QString TextoAntesDeParentesis(const QString &texto);
int IdEntreParentesis(const QString &texto);

// --- dates and times -----------------------------------------------------
QString HoraATexto(bool conSegundos, const QTime &hora);
QString FechaATexto(int tipo, const QDate &fecha);
QString FechaHoraATexto(int tipo, bool conSegundos, const QDateTime &valor);
QDateTime IncrementarFecha(int cantidad, int tipo, int dia, const QDateTime &fecha);
QDate IncrementarFecha(int cantidad, int tipo, int dia, const QDate &fecha);
bool EsFechaValida(const QString &texto);
// Reads "dd/mm/yyyy" under the fixed formats; an invalid QDate when it does not convert.
QDate TextoAFecha(const QString &texto);
// Writes a date as "dd/mm/yyyy".
QString FechaCortaATexto(const QDate &fecha);
// Long-time text "H:mm:ss" (hour without a leading zero).
QString HoraLargaATexto(const QTime &hora);
QString NombreMes(const QDate &fecha);

// --- key filters (return QChar(0) to discard the key) ----------------------
QChar FiltrarTeclaEntero(QChar tecla);
QChar FiltrarTeclaDecimal(QChar tecla, const QString &textoActual);

// --- business tables touched directly ------------------------------------

// Adds a signed quantity to the stock of an article in a warehouse, size and
// colour (one row per combination: the row is made the first time, with the
// catalogue descriptions), then sets the article's total (cantidad_stock) to
// the sum of its rows. The change is one atomic addition on the stored number
// (stock_dec), never a read and a write, and the article's row is locked
// first, so that stations moving stock of one article at the same time queue
// instead of losing a change. It all happens inside one transaction (the
// caller's, when it has one). On MySQL call it outside a transaction or in
// one that reads committed rows, as the document save's does: under
// repeatable read, stations creating new rows at once can deadlock on the
// index. A failing statement raises.
void ActualizarStockArticulo(TQorConnection *conexion, int idArticulo, int idAlmacen, int idTalla, int idColor,
                             double cantidad);

// One table of a restaurant room, with the open document on it (ref_cabecera
// -1 and empty document fields when it is free).
class TQorDatosMesas {
public:
    int ref_mesa = -1;
    int ref_cabecera = -1;
    QString Hora;
    QString Descripcion_Mesa;
    QString Codigo;
    QString Importe;
    QDateTime Fecha;
};

// The caller owns the list and the objects in it.
using TListaMesasDisponibles = QVector<TQorDatosMesas *>;

// The tables of a room and, for delivery notes and invoices, the open
// (finalizado 0) document of the room on each of them. Room 0 or less: empty.
TListaMesasDisponibles CargarMesasDisponibles(int idLocal, TQorTipoMaestroDetalle tipo, TQorConnection *conexion);
