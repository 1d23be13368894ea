#pragma once
// A minimal HTTP/1.1 server on loopback for the tests: one request per
// connection, answered by the web service's dispatcher on the server's own
// thread (as a web-server worker thread would).

#include "QorDespachadorServicio.h"

#include <atomic>
#include <string>
#include <thread>

class TServidorHttpPrueba {
public:
    explicit TServidorHttpPrueba(const TQorDespachadorServicio &despachador);
    ~TServidorHttpPrueba();
    TServidorHttpPrueba(const TServidorHttpPrueba &) = delete;
    TServidorHttpPrueba &operator=(const TServidorHttpPrueba &) = delete;

    bool Iniciado() const { return socket_ >= 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(puerto_); }

private:
    void Bucle();
    void Atender(int conexion);

    const TQorDespachadorServicio &despachador_;
    int socket_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::thread hilo_;
};
