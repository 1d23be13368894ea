/*
 * Terminal helpers for the preparation programs: reading a password with echo turned off, asking
 * for a new one twice until both answers match, making up a random one, and printing a made-up one
 * once.
 */
#include "preparar_comun.h"

#include <QRandomGenerator>

#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

QString PedirPasswordSinEco(const QString &pregunta)
{
    // Echo goes off before the question shows: whatever is typed as soon as
    // it appears is never shown.
    termios antes{};
    // tcgetattr fails when standard input is not a terminal, for example a pipe; echo is then left
    // alone and the line is read as it is.
    const bool terminal = tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios sinEco = antes;
        sinEco.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    }
    std::cout << pregunta.toStdString() << std::flush;
    std::string linea;
    std::getline(std::cin, linea);
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
    // The user's Enter was not echoed, so the newline is printed here.
    std::cout << std::endl;
    // Trimming turns an answer of only spaces into an empty one, which PedirPasswordNuevaSinEco
    // treats as no password.
    return QString::fromStdString(linea).trimmed();
}

QString PedirPasswordNuevaSinEco(const QString &pregunta)
{
    // A typing slip nobody sees would leave the user out of the program.
    for (;;) {
        const QString password = PedirPasswordSinEco(pregunta);
        if (password.isEmpty())
            return {};
        // On a mismatch the loop starts over and both questions are asked again.
        if (PedirPasswordSinEco(QStringLiteral("Repita la contraseña: ")) == password)
            return password;
        std::cout << "Las contraseñas no coinciden; escríbala de nuevo." << std::endl;
    }
}

QString PasswordAleatorio()
{
    // sizeof counts the terminating null, so bounded gets 56 - 1 = 55 and returns 0..54. That
    // index always lands on a real character, never on the null.
    static const char kCaracteres[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 12; ++i)
        password += QLatin1Char(kCaracteres[QRandomGenerator::system()->bounded(int(sizeof(kCaracteres) - 1))]);
    return password;
}

void MostrarPasswordAdmin(const QString &password)
{
    std::cout << std::endl
              << "  Usuario:    admin" << std::endl
              << "  Contraseña: " << password.toStdString() << std::endl
              << "  (anótela: no se volverá a mostrar)" << std::endl
              << std::endl;
}
