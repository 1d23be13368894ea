#pragma once
// What the two preparation programs share: asking for a password on the
// terminal without echo, and making one up.

#include <QString>

// Shows `pregunta` and reads one line from standard input; the terminal does
// not echo what is typed. The answer is trimmed.
QString PedirPasswordSinEco(const QString &pregunta);

// A new password, asked for twice without echo until both answers agree.
// Empty when the first answer is empty (the caller then makes one up).
QString PedirPasswordNuevaSinEco(const QString &pregunta);

// Twelve characters of letters and digits that cannot be mistaken for one another.
QString PasswordAleatorio();

// Prints the user admin's made-up password once, clearly.
void MostrarPasswordAdmin(const QString &password);
