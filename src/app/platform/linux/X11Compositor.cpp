/*
 * Tells whether a compositor runs on Qt's X connection by checking whether any window owns the
 * _NET_WM_CM_S0 selection. One cached answer is kept, and the server is asked again only after
 * recheckAfter or on a new connection.
 */
#include "app/platform/linux/X11Compositor.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace tappino {

namespace {

// The cache; an empty checkedAt means the server has not been asked yet.
struct Answer {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    std::optional<std::chrono::steady_clock::time_point> checkedAt;
    bool running = false;
};

xcb_atom_t internSelection(xcb_connection_t* c) {
    // Qt connects to the default screen of $DISPLAY.
    const QByteArray name = "_NET_WM_CM_S0";
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    return selection;
}

}  // namespace

bool X11Compositor::isRunning() {
    return isRunningAt(std::chrono::steady_clock::now());
}

bool X11Compositor::isRunningAt(std::chrono::steady_clock::time_point now) {
    static Answer answer;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    // A different connection drops the cache and interns the atom again.
    if (answer.connection != c)
        answer = Answer{c, internSelection(c), std::nullopt, false};
    if (answer.selection == XCB_ATOM_NONE)
        return false;
    // The cached answer serves only a clock at or after the last check and within recheckAfter:
    // after a check at 10 s, a call at 13 s reuses it, while one at 15 s or 9 s asks the server.
    if (answer.checkedAt && now >= *answer.checkedAt && now - *answer.checkedAt < recheckAfter)
        return answer.running;
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, answer.selection), nullptr);
    answer.running = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    answer.checkedAt = now;
    return answer.running;
}

}  // namespace tappino
