#pragma once
// Number, text and date helpers shared by every layer of the program.
//
// Amounts travel as display text ("1.234,50"); dates go into SQL as
// "yyyy-mm-dd". The regional formats are fixed for the whole program and never
// taken from the desktop settings (see AsignarFormatoRegional).

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The program's fixed regional formats.
struct TQorFormatoRegional {
    QChar SeparadorFecha = QLatin1Char('/');
    QString FormatoFechaCorta = QStringLiteral("dd/mm/yyyy");
    QString FormatoHoraLarga = QStringLiteral("H:mm:ss");
    QChar SeparadorDecimal = QLatin1Char(',');
    QChar SeparadorMiles = QLatin1Char('.');
};

const TQorFormatoRegional &FormatoRegional();

// Fixes the process-wide formats: Qt's default locale becomes Spanish (Spain)
// for what Qt shows by itself (calendar names, chart axes, dialogs), so that
// no widget picks up the desktop's settings. The program's own conversions of
// stored values never follow a locale: they use the routines below (or
// QLocale::c() explicitly). Call once before the first window is created.
void AsignarFormatoRegional();
// The locale of what is shown: Spanish (Spain).
QLocale LocalePantalla();

// --- numbers -------------------------------------------------------------
// Half away from zero on the value's decimal digits, at any magnitude: the
// digits are those of the value written with 15 significant digits (at most
// eleven decimals), so representation noise never decides (65576.385 is
// 65576.39); the result is the double nearest to the rounded decimal.
// forzar rounds up whatever digit follows.
double RedondearNumero(int decimales, bool forzar, double valor);
// The amount text of the value rounded as above: "1.234.567,89".
QString FormatearNumero(int decimales, double valor);
// A typed amount taken to four decimals and then to `decimales`, both on the
// typed digits. Throws EQorExcepcion when the text is not a number once the
// dots are removed.
QString FormatearTextoNumero(const QString &texto, int decimales);
double TextoANumero(const QString &texto);
// Whether a figure ("0,00", "-0", "1.234,50"; blanks around) is zero, decided
// on its digits whatever their count: TextoANumero reads one past a double's
// range (309 digits) as 0, so it cannot tell. A text that is no figure, a
// blank one too, is not zero.
bool EsCifraCero(const QString &texto);
// A figure as it was typed, every digit kept (never rounded or cut), with
// the thousands points the program writes: "1000000000000,125" is
// "1.000.000.000.000,125"; a text that is no figure stays as it is.
QString CifraConMiles(const QString &texto);
// The largest figure of those decimals (the smallest, when negativo) whose
// text as FormatearNumero writes it (sign, thousands points, decimals) takes
// at most `ancho` characters: with two decimals "9.999.999.999.999,99" in 20,
// and "-999.999.999.999,99" negative. What a text column holds at most.
QString CifraMayorEnAncho(int ancho, int decimales, bool negativo);

// A decimal number as its digits: the sign, the whole part (no leading
// zeros, "0" at least) and the fraction (no trailing zeros); what the
// routines above decide on, and what exact arithmetic reads.
struct TQorCifras {
    bool Negativo = false;
    QString Entero = QStringLiteral("0");
    QString Fraccion;
};
// The digits of a number typed with "," as decimal separator and no group
// separators; false when it is none.
bool LeerCifras(const QString &texto, TQorCifras &cifras);
// The digits of a double that are its own and not representation noise: the
// value written with 15 significant digits (at most eleven decimals).
TQorCifras CifrasDeNumero(double valor);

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
// The one way the program reads a date a person writes (the date box, the
// controls bound to a date, the filters): "d/m/aaaa"; "d/m/aa", whose year
// falls within fifty years either side of today; "d/m" and a day alone "d",
// whose missing month and year are those of `referencia`. "-" or "." may
// stand for "/" (the same one throughout); blanks around are ignored. A
// three-digit year is taken as written. An invalid QDate when the text is no
// date: an impossible one ("31/02/2026") is never moved to another day.
QDate TextoAFecha(const QString &texto, const QDate &referencia);
// The same, completing a day or a day and a month from today.
QDate TextoAFecha(const QString &texto);
// Writes a date as "dd/mm/yyyy".
QString FechaCortaATexto(const QDate &fecha);
// Long-time text "H:mm:ss" (hour without a leading zero).
QString HoraLargaATexto(const QTime &hora);
QString NombreMes(const QDate &fecha);

// --- key filters (return QChar(0) to discard the key) ----------------------
QChar FiltrarTeclaEntero(QChar tecla);
QChar FiltrarTeclaDecimal(QChar tecla, const QString &textoActual);
