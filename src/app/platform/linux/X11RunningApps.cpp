#include "app/platform/linux/X11RunningApps.h"

#include "app/platform/linux/XcbAtoms.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tappino {

namespace {

// The 32-bit items of a property (windows, atoms, cardinals); empty when it is missing or of another type.
std::vector<std::uint32_t> readWords(xcb_connection_t* c, std::uint32_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t maxWords) {
    std::vector<std::uint32_t> words;
    if (property == XCB_ATOM_NONE)
        return words;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, maxWords), &error);
    std::free(error);
    if (reply && reply->type == type && reply->format == 32) {
        const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        words.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return words;
}

bool contains(const std::vector<std::uint32_t>& words, std::uint32_t word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

struct X11RunningApps::Atoms {
    xcb_atom_t clientList;
    xcb_atom_t wmPid;
    xcb_atom_t windowType;
    xcb_atom_t normalType;
    // Window types other than normal, which the window manager would read first.
    std::vector<xcb_atom_t> otherTypes;
    xcb_atom_t state;
    xcb_atom_t skipTaskbar;
};

std::unique_ptr<X11RunningApps> X11RunningApps::open(X11FrontApp& windows, const char* display) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (xcb_connection_has_error(connection) || it.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11RunningApps>(new X11RunningApps(connection, it.data->root, windows, display));
}

X11RunningApps::X11RunningApps(xcb_connection_t* connection, std::uint32_t root, X11FrontApp& windows,
                               const char* display)
    : m_connection(connection),
      m_root(root),
      m_windows(windows),
      m_display(display),
      m_atoms(std::make_unique<Atoms>()) {
    const std::vector<xcb_atom_t> atoms = internAtoms(
        connection,
        {"_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
         "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_WINDOW_TYPE_DIALOG",
         "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
         "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP"});
    m_atoms->clientList = atoms[0];
    m_atoms->wmPid = atoms[1];
    m_atoms->windowType = atoms[2];
    m_atoms->normalType = atoms[3];
    m_atoms->state = atoms[4];
    m_atoms->skipTaskbar = atoms[5];
    m_atoms->otherTypes.assign(atoms.begin() + 6, atoms.end());
}

X11RunningApps::~X11RunningApps() {
    watch(nullptr);
    xcb_disconnect(m_connection);
}

QStringList X11RunningApps::windowAppIDs() {
    QStringList ids;
    const std::uint32_t ownPid = static_cast<std::uint32_t>(::getpid());
    for (const std::uint32_t window :
         readWords(m_connection, m_root, m_atoms->clientList, XCB_ATOM_WINDOW, 8192)) {
        if (!isNormalWindow(window) || readWords(m_connection, window, m_atoms->wmPid, XCB_ATOM_CARDINAL,
                                                 1) == std::vector<std::uint32_t>{ownPid})
            continue;
        if (const std::optional<QString> id = m_windows.describeWindow(window).bundleID)
            ids.append(*id);
    }
    return ids;
}

// The first type the window names that we know decides; without a type, a window for another
// (WM_TRANSIENT_FOR) is a dialog and any other is normal.
bool X11RunningApps::isNormalWindow(std::uint32_t window) {
    if (contains(readWords(m_connection, window, m_atoms->state, XCB_ATOM_ATOM, 64), m_atoms->skipTaskbar))
        return false;
    const std::vector<std::uint32_t> types =
        readWords(m_connection, window, m_atoms->windowType, XCB_ATOM_ATOM, 64);
    for (const std::uint32_t type : types) {
        if (type == m_atoms->normalType)
            return true;
        if (std::find(m_atoms->otherTypes.begin(), m_atoms->otherTypes.end(), type) !=
            m_atoms->otherTypes.end())
            return false;
    }
    return !types.empty() ||
           readWords(m_connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1).empty();
}

void X11RunningApps::watch(std::function<void()> onChange) {
    m_onChange = std::move(onChange);
    if (!m_onChange) {
        // The notice being handled may be the one that stops the watching.
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
        }
        m_notifier = nullptr;
        if (m_watchConnection)
            xcb_disconnect(m_watchConnection);
        m_watchConnection = nullptr;
        return;
    }
    if (m_watchConnection)
        return;
    m_watchConnection = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), nullptr);
    if (xcb_connection_has_error(m_watchConnection)) {
        xcb_disconnect(m_watchConnection);
        m_watchConnection = nullptr;
        return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_watchConnection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_watchConnection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_watchConnection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11RunningApps::readEvents);
}

void X11RunningApps::readEvents() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_watchConnection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            changed |= notify->atom == m_atoms->clientList;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_watchConnection)) {
        // The server went away: no more notices.
        m_notifier->setEnabled(false);
        return;
    }
    if (changed && m_onChange) {
        const std::function<void()> onChange = m_onChange;
        onChange();
    }
}

}  // namespace tappino
