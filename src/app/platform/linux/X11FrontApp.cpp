/*
 * Finds the application whose window is in front on an X11 display by reading properties over its
 * own xcb connection, and reports each change of the active window. watch subscribes to property
 * changes on the root and reads the socket; readEvents passes changes of _NET_ACTIVE_WINDOW to
 * activeWindowChanged, which delivers a window at once, or "none" only after 100 ms of quiet.
 * describeWindow hands the pid and the identifying properties to FrontAppId::resolve.
 */
#include "app/platform/linux/X11FrontApp.h"

#include "app/platform/linux/FrontAppId.h"
#include "app/platform/linux/SessionKind.h"
#include "app/platform/linux/XcbAtoms.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tappino {

namespace {

// The raw bytes of a property, or nothing when the window or property is missing.
std::optional<QByteArray> readProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type, std::uint32_t maxWords = 1024) {
    // An atom that could not be interned reads as missing.
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    // maxWords counts 32-bit units: the default of 1024 reads at most 4096 bytes.
    const auto cookie = xcb_get_property(c, 0, window, property, type, 0, maxWords);
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    // Type NONE in the reply means the property is absent; a property of another type than the one
    // asked for comes back with no data, which gives empty bytes rather than nothing.
    if (reply->type != XCB_ATOM_NONE) {
        const int length = xcb_get_property_value_length(reply);
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    return bytes;
}

std::optional<std::uint32_t> readCardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) {
    // Reads one 32-bit word in the byte order xcb hands over; fewer than four bytes gives nothing.
    const std::optional<QByteArray> bytes = readProperty(c, window, property, type, 1);
    if (!bytes || bytes->size() < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes->constData(), sizeof value);
    return value;
}

}  // namespace

struct X11FrontApp::Atoms {
    xcb_atom_t activeWindow;
    xcb_atom_t wmPid;
    xcb_atom_t gtkApplicationId;
    xcb_atom_t kdeDesktopFile;
    xcb_atom_t utf8String;
};

// A display given by name is opened even in a Wayland session.
std::unique_ptr<X11FrontApp> X11FrontApp::open(DesktopEntries& entries, const char* display) {
    // XWayland knows only its own windows: the front application of a Wayland session is unknown.
    if (!display && SessionKind::isWayland())
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The roots are walked to the screen that xcb_connect picked; a number past the listed roots
    // fails the open.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11FrontApp>(new X11FrontApp(connection, it.data->root, entries));
}

X11FrontApp::X11FrontApp(xcb_connection_t* connection, std::uint32_t root, DesktopEntries& entries)
    : m_connection(connection), m_root(root), m_entries(entries), m_atoms(std::make_unique<Atoms>()) {
    const std::vector<xcb_atom_t> atoms =
        internAtoms(connection, {"_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_GTK_APPLICATION_ID",
                                 "_KDE_NET_WM_DESKTOP_FILE", "UTF8_STRING"});
    m_atoms->activeWindow = atoms[0];
    m_atoms->wmPid = atoms[1];
    m_atoms->gtkApplicationId = atoms[2];
    m_atoms->kdeDesktopFile = atoms[3];
    m_atoms->utf8String = atoms[4];
    // A window of 0 is reported only after 100 ms with no other change, and a nonzero window
    // cancels the wait; when the timer fires, the current window is delivered and queued events
    // are read.
    m_noneDebounce.setSingleShot(true);
    m_noneDebounce.setInterval(100);
    connect(&m_noneDebounce, &QTimer::timeout, this, [this] {
        deliver(activeWindow());
        readEvents();
    });
}

// The notifier goes first, before the connection whose descriptor it watches.
X11FrontApp::~X11FrontApp() {
    delete m_notifier;
    xcb_disconnect(m_connection);
}

std::uint32_t X11FrontApp::activeWindow() {
    // A missing or unreadable property gives 0, the same as no active window.
    return readCardinal(m_connection, m_root, m_atoms->activeWindow, XCB_ATOM_WINDOW).value_or(0);
}

FrontApp X11FrontApp::current() {
    const std::uint32_t window = activeWindow();
    // The read may have moved events into xcb's queue; drainLater has them handled from the event
    // loop.
    drainLater();
    return window == 0 ? FrontApp{} : describeWindow(window);
}

FrontApp X11FrontApp::describeWindow(std::uint32_t window) {
    drainLater();
    FrontApp app;
    // Only pids that fit a positive int32 are kept: 0 or anything above 0x7fffffff leaves app.pid
    // empty.
    if (const auto pid = readCardinal(m_connection, window, m_atoms->wmPid, XCB_ATOM_CARDINAL);
        pid && *pid > 0 && *pid <= 0x7fffffffU)
        app.pid = static_cast<std::int32_t>(*pid);
    app.bundleID = desktopIdFor(window, app.pid);
    return app;
}

std::optional<QString> X11FrontApp::desktopIdFor(std::uint32_t window, std::optional<std::int32_t> pid) {
    FrontAppId::WindowFacts facts;
    facts.gtkApplicationId =
        readProperty(m_connection, window, m_atoms->gtkApplicationId, m_atoms->utf8String);
    facts.kdeDesktopFile = readProperty(m_connection, window, m_atoms->kdeDesktopFile, m_atoms->utf8String);
    facts.wmClass = readProperty(m_connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    facts.pid = pid;
    return FrontAppId::resolve(facts, m_entries, QStringLiteral("/proc"));
}

void X11FrontApp::watch(std::function<void(const FrontApp&)> onActivate) {
    // Takes effect once; later calls keep the first callback.
    if (m_notifier)
        return;
    m_onActivate = std::move(onActivate);
    // The window in front when watching starts is the baseline, so it is not announced as an
    // activation.
    m_lastWindow = activeWindow();
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Watching the root's property changes brings the _NET_ACTIVE_WINDOW notices; the flush sends
    // the request before the socket is watched.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11FrontApp::readEvents);
}

// Every property read waits for its reply and meanwhile moves the events that come before it into
// xcb's own queue, where the socket notifier never sees them: so read until that queue is empty too.
void X11FrontApp::readEvents() {
    m_drainPending = false;
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit marks events sent by another client, so it is masked off to match both
            // kinds.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                changed |= notify->window == m_root && notify->atom == m_atoms->activeWindow;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            // The server went away: no more notices.
            m_notifier->setEnabled(false);
            return;
        }
        // After a change the loop runs again, because activeWindowChanged reads properties and may
        // leave new events in xcb's queue.
        if (!changed)
            return;
        activeWindowChanged();
    }
}

// After reads made outside the event handler, from the event loop.
void X11FrontApp::drainLater() {
    // With no notifier nothing is watched; one pending drain covers any number of reads.
    if (!m_notifier || m_drainPending)
        return;
    m_drainPending = true;
    QTimer::singleShot(0, this, &X11FrontApp::readEvents);
}

void X11FrontApp::activeWindowChanged() {
    const std::uint32_t window = activeWindow();
    // For example, windows 5 → 0 → 7 within 100 ms deliver only 7; a 0 after a 0 starts no timer.
    if (window == 0) {
        if (m_lastWindow != 0)
            m_noneDebounce.start();
        return;
    }
    m_noneDebounce.stop();
    deliver(window);
}

void X11FrontApp::deliver(std::uint32_t window) {
    // A repeated notice for the window already in front is no activation.
    if (window == m_lastWindow)
        return;
    m_lastWindow = window;
    if (m_onActivate)
        m_onActivate(window == 0 ? FrontApp{} : describeWindow(window));
}

}  // namespace tappino
