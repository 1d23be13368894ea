#pragma once
// A small TCP proxy on loopback between a test and its database server, to
// show what a client does when the network fails in the middle of a
// statement. Every connection made to Puerto() is passed on to the server.
// Armed with a piece of a statement's text, the proxy acts on the first
// request that carries it:
//   - Cortar: the request reaches the server (which runs the statement);
//     its reply is thrown away and both sides are closed, as a network cut
//     after the server did the work would.
//   - Retener: the request reaches the server; its reply never reaches the
//     client and the connection stays open, as a silent network drop would.
//   - Descartar: the request never reaches the server and both sides are
//     closed, as a cut just before it would (the server undoes what the
//     connection's open transaction did).
// Later connections (a reconnection) pass normally, unless the proxy
// refuses them (RechazarConexiones, or armed to refuse once it has acted):
// each is then closed at once, as a server out of reach.
// Armed with an outage (ArmarApagon), the proxy acts as above and then
// closes every connection it carries and refuses new ones for a while, as a
// network or server gone for some seconds does.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class ProxyCorte {
public:
    enum class Accion { Cortar, Retener, Descartar };

    explicit ProxyCorte(int puertoServidor) : puertoServidor_(puertoServidor)
    {
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int si = 1;
        ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        dir.sin_port = 0;
        ::bind(escucha_, reinterpret_cast<sockaddr *>(&dir), sizeof dir);
        ::listen(escucha_, 16);
        socklen_t largo = sizeof dir;
        ::getsockname(escucha_, reinterpret_cast<sockaddr *>(&dir), &largo);
        puerto_ = ntohs(dir.sin_port);
        hilo_ = std::thread([this] { Bucle(); });
    }

    ~ProxyCorte()
    {
        parar_ = true;
        hilo_.join();
        for (const Par &p : pares_) {
            ::close(p.cliente);
            ::close(p.servidor);
        }
        ::close(escucha_);
    }

    int Puerto() const { return puerto_; }

    void Armar(Accion accion, const QByteArray &marca, bool rechazarDespues = false)
    {
        std::lock_guard<std::mutex> cerrojo(mutex_);
        accion_ = accion;
        marca_ = marca;
        rechazarDespues_ = rechazarDespues;
    }

    // Acts as Armar does and then, as soon as it has (for Cortar: once the
    // server has answered, so the statement was done), closes every
    // connection and refuses new ones for `apagonMs`.
    void ArmarApagon(Accion accion, const QByteArray &marca, int apagonMs)
    {
        Armar(accion, marca);
        std::lock_guard<std::mutex> cerrojo(mutex_);
        apagonMs_ = apagonMs;
    }

    // While on, every new connection is closed as soon as it is made.
    void RechazarConexiones(bool rechazar) { rechazar_ = rechazar; }

    // The outage armed has begun and not ended yet.
    bool EnApagon() const { return std::chrono::steady_clock::now().time_since_epoch().count() < apagonHasta_.load(); }
    // Waits until the outage has ended (or none is on).
    void EsperarFinApagon() const
    {
        while (EnApagon())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // How many requests the armed action has been applied to (0 or 1).
    int Aplicadas() const { return aplicadas_; }

private:
    struct Par {
        int cliente;
        int servidor;
        bool cortarRespuesta = false;
        bool retenerRespuesta = false;
        bool apagonTrasRespuesta = false;
    };

    void EmpezarApagon(int ms)
    {
        apagonHasta_ = (std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)).time_since_epoch().count();
        cerrarTodas_ = true;
    }

    static bool EscribirTodo(int fd, const char *datos, ssize_t n)
    {
        while (n > 0) {
            const ssize_t escritos = ::send(fd, datos, size_t(n), MSG_NOSIGNAL);
            if (escritos <= 0)
                return false;
            datos += escritos;
            n -= escritos;
        }
        return true;
    }

    int ConectarAlServidor() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        dir.sin_port = htons(uint16_t(puertoServidor_));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void Bucle()
    {
        char bufer[65536];
        while (!parar_) {
            std::vector<pollfd> fds;
            fds.push_back({escucha_, POLLIN, 0});
            for (const Par &p : pares_) {
                fds.push_back({p.cliente, POLLIN, 0});
                fds.push_back({p.servidor, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int cliente = ::accept(escucha_, nullptr, nullptr);
                const int servidor = cliente >= 0 && !rechazar_ && !EnApagon() ? ConectarAlServidor() : -1;
                if (servidor >= 0)
                    pares_.push_back({cliente, servidor});
                else if (cliente >= 0)
                    ::close(cliente);
            }
            std::vector<size_t> cerrar;
            for (size_t i = 0; i < pares_.size() && 1 + 2 * i + 1 < fds.size(); ++i) {
                Par &p = pares_[i];
                bool cerrado = false;
                if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(p.cliente, bufer, sizeof bufer, 0);
                    if (n <= 0) {
                        cerrado = true;
                    } else {
                        bool descartar = false;
                        {
                            std::lock_guard<std::mutex> cerrojo(mutex_);
                            if (!marca_.isEmpty() && QByteArray(bufer, int(n)).contains(marca_)) {
                                if (accion_ == Accion::Descartar)
                                    descartar = true;
                                else
                                    (accion_ == Accion::Cortar ? p.cortarRespuesta : p.retenerRespuesta) = true;
                                if (apagonMs_ > 0) {
                                    if (accion_ == Accion::Cortar)
                                        p.apagonTrasRespuesta = true;
                                    else
                                        EmpezarApagon(apagonMs_);
                                }
                                apagonPendienteMs_ = apagonMs_;
                                apagonMs_ = 0;
                                marca_.clear();
                                if (rechazarDespues_)
                                    rechazar_ = true;
                                ++aplicadas_;
                            }
                        }
                        cerrado = descartar || !EscribirTodo(p.servidor, bufer, n);
                    }
                }
                if (!cerrado && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::recv(p.servidor, bufer, sizeof bufer, 0);
                    if (n > 0 && p.apagonTrasRespuesta)
                        EmpezarApagon(apagonPendienteMs_);
                    if (n <= 0 || p.cortarRespuesta)
                        cerrado = true; // the server did the work; its answer is lost
                    else if (!p.retenerRespuesta)
                        cerrado = !EscribirTodo(p.cliente, bufer, n);
                }
                if (cerrado)
                    cerrar.push_back(i);
            }
            if (cerrarTodas_.exchange(false)) {
                cerrar.clear();
                for (size_t i = 0; i < pares_.size(); ++i)
                    cerrar.push_back(i);
            }
            for (auto it = cerrar.rbegin(); it != cerrar.rend(); ++it) {
                ::shutdown(pares_[*it].cliente, SHUT_RDWR);
                ::close(pares_[*it].cliente);
                ::close(pares_[*it].servidor);
                pares_.erase(pares_.begin() + long(*it));
            }
        }
    }

    int puertoServidor_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<bool> rechazar_{false};
    bool rechazarDespues_ = false;
    std::atomic<int> aplicadas_{0};
    int apagonMs_ = 0;            // armed: the outage that follows the action
    int apagonPendienteMs_ = 0;   // the outage a cut reply starts
    std::atomic<bool> cerrarTodas_{false};
    std::atomic<std::chrono::steady_clock::rep> apagonHasta_{0};
    std::mutex mutex_;
    Accion accion_ = Accion::Cortar;
    QByteArray marca_;
    std::vector<Par> pares_;
    std::thread hilo_;
};
