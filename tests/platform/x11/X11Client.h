#pragma once

#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tappino {

// How long a test waits for the X server, the window manager or a window to do something: long
// enough for a loaded machine; a passing wait ends as soon as its condition holds.
constexpr int windowWaitMs = 30000;

// A small X client of its own: one connection, one top-level window with a class and a pid.
class Client {
  public:
    Client(const QByteArray& wmClass, std::uint32_t pid, const QByteArray& gtkId = {},
           std::uint16_t width = 200, std::uint16_t height = 150) {
        m_c = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(wmClass.size()), wmClass.constData());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        if (!gtkId.isEmpty())
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_GTK_APPLICATION_ID"),
                                atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(gtkId.size()),
                                gtkId.constData());
        xcb_map_window(m_c, m_window);
        // A round trip: the server has the window mapped, so the window manager hears of it before
        // any later request of another client (an activation) about it.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    ~Client() { xcb_disconnect(m_c); }
    std::uint32_t window() const { return m_window; }
    // Whether a mouse button went down in the window since the last call.
    bool receivedClick() {
        bool clicked = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            clicked |= (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
            std::free(event);
        }
        return clicked;
    }

  private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }
    xcb_connection_t* m_c;
    std::uint32_t m_window;
};

inline bool activate(std::uint32_t window) {
    return QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(window)}) == 0;
}

}  // namespace tappino
