#pragma once
// A second client of the test's X server, on a connection of its own: the
// user's keyboard (keys sent through XTest, queued and stamped by the server
// as a keyboard's are) and an eye on the screen (the windows mapped, the
// server's clock). Used from a thread of its own while the program's thread
// runs a dialog.

#include <xcb/xcb.h>

#include <QByteArray>

#include <optional>
#include <vector>

class ClienteX11 {
public:
    explicit ClienteX11(const QByteArray &pantalla);
    ~ClienteX11();
    ClienteX11(const ClienteX11 &) = delete;
    ClienteX11 &operator=(const ClienteX11 &) = delete;

    bool Conectado() const { return conexion_ && !xcb_connection_has_error(conexion_); }

    // The server's clock now (ms, the keys' stamps' clock): the time of a
    // property changed on a window of this client's.
    quint32 Ahora();
    // The server's clock once the next top-level window is mapped, read as
    // soon as this client hears of it; none within `espera` ms.
    std::optional<quint32> EsperarMapeo(int espera);
    // Until the server's clock reaches `momento` (never sooner; later only
    // by what holds this thread or the server up).
    void EsperarHasta(quint32 momento);
    // A key pressed and let go (an X keysym: 0xff0d Return, 0xff1b Escape):
    // no round trip, the keyboard's map was read when the client connected,
    // so the key leaves the moment it is asked for.
    void Pulsar(quint32 keysym);
    // The server serves this client only (another client's drawing waits).
    void Agarrar();
    void Soltar();

private:
    void LeerTeclado();
    xcb_keycode_t CodigoDe(quint32 keysym) const;

    xcb_connection_t *conexion_ = nullptr;
    xcb_window_t raiz_ = 0, ventana_ = 0;
    xcb_atom_t marca_ = 0;
    std::vector<xcb_keysym_t> simbolos_;   // the keyboard's map: porTecla_ symbols a key from primerCodigo_
    int porTecla_ = 0;
    int primerCodigo_ = 0;
};
