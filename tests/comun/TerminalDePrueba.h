#pragma once
// A program run as a person runs it at a shell: on a terminal of its own (a
// pseudo-terminal), so that it asks for passwords without echo, with the
// answers typed at its prompts.

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

struct TEjecucionEnTerminal {
    int Codigo = -1; // -1: it did not end by itself
    QString Salida;  // standard output and error, as the terminal shows them
};

// What to type: given the output since the last answer, the line to type
// now, if any.
using TRespuestaTerminal = std::function<std::optional<QString>(const QString &nuevo)>;

// Runs `argumentos` (the program first) in `entorno` on a terminal of its
// own, typing the answers `responder` gives. It ends when the terminal
// closes (every process on it has ended), or after `msMaximo`, when the
// program is killed.
inline TEjecucionEnTerminal EjecutarEnTerminal(const QStringList &argumentos, const QProcessEnvironment &entorno,
                                               const TRespuestaTerminal &responder, int msMaximo)
{
    // Everything the child needs is made before fork: it only execs.
    QList<QByteArray> textos;
    for (const QString &a : argumentos)
        textos << a.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (const QString &v : entorno.toStringList())
        variables << v.toUtf8();
    std::vector<char *> envp;
    for (QByteArray &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    TEjecucionEnTerminal e;
    int terminal = -1;
    const pid_t hijo = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (hijo < 0)
        return e;
    if (hijo == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    QByteArray salida;
    qsizetype respondidoHasta = 0;
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < msMaximo) {
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char bloque[4096];
            const ssize_t n = read(terminal, bloque, sizeof bloque);
            if (n <= 0)
                break; // the terminal closed
            salida.append(bloque, n);
        }
        if (const std::optional<QString> respuesta = responder(QString::fromUtf8(salida.mid(respondidoHasta)))) {
            respondidoHasta = salida.size();
            const QByteArray linea = respuesta->toUtf8() + '\n';
            if (write(terminal, linea.constData(), linea.size()) != linea.size())
                break;
        }
    }
    int estado = 0;
    if (waitpid(hijo, &estado, WNOHANG) == 0) {
        kill(hijo, SIGKILL);
        waitpid(hijo, &estado, 0);
    }
    close(terminal);
    e.Codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    e.Salida = QString::fromUtf8(salida);
    return e;
}

// Each answer typed once its question (a part of the prompt) has come, in
// the order given.
inline TRespuestaTerminal RespuestasEnOrden(QList<QPair<QString, QString>> pasos)
{
    return [pasos = std::move(pasos), siguiente = qsizetype(0)](const QString &nuevo) mutable -> std::optional<QString> {
        if (siguiente >= pasos.size() || !nuevo.contains(pasos.at(siguiente).first))
            return std::nullopt;
        return pasos.at(siguiente++).second;
    };
}

// The answer of whichever question (a part of the prompt) has come, as
// often as it is asked.
inline TRespuestaTerminal RespuestasAPreguntas(QList<QPair<QString, QString>> respuestas)
{
    return [respuestas = std::move(respuestas)](const QString &nuevo) -> std::optional<QString> {
        for (const auto &[pregunta, respuesta] : respuestas)
            if (nuevo.contains(pregunta))
                return respuesta;
        return std::nullopt;
    };
}
