#pragma once
// Stored amounts summed in whole cents, exactly, on both databases.
//
// Each amount (a `_dec` twin, two decimals) is made a whole number of cents
// before it is added, and the sum is handed back as a 64-bit integer: a sum
// read as a double (SQLite's SUM of ROUND, which is a REAL; a server's
// DECIMAL, which reaches the program as a double) has lost its cent once it
// passes 2^53 cents, ten invoices of 9.999.999.999.999,99.

#include <QString>
#include <QVariant>

// The SQL of the sum in cents of `columna` (an expression), without alias:
// an integer on both databases, NULL when no row is summed.
QString SumaEnCentimos(const QString &columna);

// A cell of such a sum (or of any sum of whole numbers): its exact value.
// An integer as it is, a text of digits read whole, a double (a database
// that still gave one) rounded; 0 for NULL.
qint64 CentimosDeCelda(const QVariant &celda);
