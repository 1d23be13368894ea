/*
 * Talks to an X display directly through XCB for UI tests: it watches the root window for new
 * top-level windows being mapped, reads the server's clock, and injects key presses through XTEST.
 * The constructor does all the set-up the other methods rely on: the event masks, a hidden
 * input-only window, an interned marker atom and the keyboard map. The server time is read by
 * touching a property on that window and taking the timestamp of the PropertyNotify that follows.
 * EsperarMapeo and EsperarHasta build on that reading, and Agarrar and Soltar bracket a server
 * grab.
 */
#include "ClienteX11.h"

#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

ClienteX11::ClienteX11(const QByteArray &pantalla)
{
    conexion_ = xcb_connect(pantalla.constData(), nullptr);
    // On error the set-up stops early. xcb_connect still returns a connection object, which the
    // destructor disconnects.
    if (xcb_connection_has_error(conexion_))
        return;
    raiz_ = xcb_setup_roots_iterator(xcb_get_setup(conexion_)).data->root;
    // Substructure notification on the root is what delivers MapNotify for top-level windows.
    const uint32_t raiz = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conexion_, raiz_, XCB_CW_EVENT_MASK, &raiz);
    ventana_ = xcb_generate_id(conexion_);
    const uint32_t propia = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // A 1×1 input-only window that is never shown, listening only for property changes, so Ahora
    // sees its own PropertyNotify.
    xcb_create_window(conexion_, 0, ventana_, raiz_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &propia);
    const char nombre[] = "CORVENA_PRUEBAS_RELOJ";
    if (xcb_intern_atom_reply_t *atomo =
            xcb_intern_atom_reply(conexion_, xcb_intern_atom(conexion_, 0, sizeof nombre - 1, nombre), nullptr)) {
        marca_ = atomo->atom;
        std::free(atomo);
    }
    LeerTeclado();
    xcb_flush(conexion_);
}

ClienteX11::~ClienteX11()
{
    if (conexion_)
        xcb_disconnect(conexion_);
}

quint32 ClienteX11::Ahora()
{
    // Appending zero bytes changes nothing, but the server still emits a PropertyNotify that
    // carries its current time.
    xcb_change_property(conexion_, XCB_PROP_MODE_APPEND, ventana_, marca_, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(conexion_);
    // Any other events read while waiting are discarded. If the connection fails, the result is 0.
    while (xcb_generic_event_t *evento = xcb_wait_for_event(conexion_)) {
        std::optional<quint32> momento;
        if ((evento->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *cambio = reinterpret_cast<xcb_property_notify_event_t *>(evento);
            if (cambio->window == ventana_ && cambio->atom == marca_)
                momento = cambio->time;
        }
        std::free(evento);
        if (momento)
            return *momento;
    }
    return 0;
}

std::optional<quint32> ClienteX11::EsperarMapeo(int espera)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(espera);
    while (std::chrono::steady_clock::now() < limite && Conectado()) {
        xcb_generic_event_t *evento = xcb_poll_for_event(conexion_);
        if (!evento) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        bool mapeada = false;
        if ((evento->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *mapa = reinterpret_cast<xcb_map_notify_event_t *>(evento);
            // Counts only direct children of the root that are not override-redirect, which leaves
            // out menus and tooltips.
            mapeada = mapa->event == raiz_ && !mapa->override_redirect;
        }
        std::free(evento);
        if (mapeada)
            return Ahora();
    }
    return std::nullopt;
}

void ClienteX11::EsperarHasta(quint32 momento)
{
    // The server's clock read, then this machine's for the rest: the last
    // stretch needs no round trip, which a busy machine makes slow.
    for (;;) {
        // The signed difference keeps the result right when the 32-bit server time wraps around.
        const qint32 falta = qint32(momento - Ahora());
        const auto leido = std::chrono::steady_clock::now();
        if (falta <= 0)
            return;
        // With 15 ms left it sleeps exactly 15 and returns. With 100 left it sleeps 90 and reads
        // the server again.
        if (falta <= 20) {
            std::this_thread::sleep_until(leido + std::chrono::milliseconds(falta));
            return;
        }
        std::this_thread::sleep_until(leido + std::chrono::milliseconds(falta - 10));
    }
}

void ClienteX11::LeerTeclado()
{
    const xcb_setup_t *datos = xcb_get_setup(conexion_);
    primerCodigo_ = datos->min_keycode;
    if (xcb_get_keyboard_mapping_reply_t *mapa = xcb_get_keyboard_mapping_reply(
            conexion_, xcb_get_keyboard_mapping(conexion_, datos->min_keycode, datos->max_keycode - datos->min_keycode + 1),
            nullptr)) {
        const xcb_keysym_t *simbolos = xcb_get_keyboard_mapping_keysyms(mapa);
        simbolos_.assign(simbolos, simbolos + xcb_get_keyboard_mapping_keysyms_length(mapa));
        porTecla_ = mapa->keysyms_per_keycode;
        std::free(mapa);
    }
}

xcb_keycode_t ClienteX11::CodigoDe(quint32 keysym) const
{
    // The table is flat, with porTecla_ symbols per keycode. For example, with 4 symbols per
    // keycode, entry 41 belongs to keycode min+10. An unknown keysym yields 0.
    for (size_t i = 0; porTecla_ && i < simbolos_.size(); ++i)
        if (simbolos_[i] == keysym)
            return xcb_keycode_t(primerCodigo_ + int(i) / porTecla_);
    return 0;
}

void ClienteX11::Pulsar(quint32 keysym)
{
    const xcb_keycode_t codigo = CodigoDe(keysym);
    // A press followed by a release, each stamped with the current time.
    xcb_test_fake_input(conexion_, XCB_KEY_PRESS, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(conexion_, XCB_KEY_RELEASE, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conexion_);
}

void ClienteX11::Agarrar()
{
    // Until Soltar, the server serves only this connection.
    xcb_grab_server(conexion_);
    xcb_flush(conexion_);
}

void ClienteX11::Soltar()
{
    xcb_ungrab_server(conexion_);
    xcb_flush(conexion_);
}
