#pragma once
// The X side of bench_footprint: the tray that takes dock requests, the program's windows and typed keys.
// Include it after Qt's headers: Xlib's macros (KeyPress, None, Status) would rename Qt's own.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tappino::footprint {

using Clock = std::chrono::steady_clock;

class Desktop {
  public:
    Desktop() : m_display(XOpenDisplay(nullptr)) {
        // A window listed a moment ago may be gone when its properties are read: not a fault here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Desktop() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    explicit operator bool() const { return m_display != nullptr; }

    // Owns the tray selection of the default screen and announces it, as a panel's tray does.
    bool becomeTray() {
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        const Atom selection = atom(("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str());
        if (XGetSelectionOwner(m_display, selection) != None)
            return false;
        m_tray = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        long orientation = 0;
        XChangeProperty(m_display, m_tray, atom("_NET_SYSTEM_TRAY_ORIENTATION"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&orientation), 1);
        long visual = static_cast<long>(XVisualIDFromVisual(DefaultVisual(m_display, screen)));
        XChangeProperty(m_display, m_tray, atom("_NET_SYSTEM_TRAY_VISUAL"), XA_VISUALID, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&visual), 1);
        XSetSelectionOwner(m_display, selection, m_tray, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = atom("MANAGER");
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = static_cast<long>(selection);
        manager.xclient.data.l[2] = static_cast<long>(m_tray);
        XSendEvent(m_display, root, False, StructureNotifyMask, &manager);
        XSync(m_display, False);
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        return XGetSelectionOwner(m_display, selection) == m_tray;
    }

    // The time the next dock request arrived, or nothing when none came in time.
    std::optional<Clock::time_point> waitForDock(Clock::duration timeout) {
        const auto end = Clock::now() + timeout;
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ClientMessage && event.xclient.message_type == m_opcode &&
                    event.xclient.data.l[1] == 0)
                    return Clock::now();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long>(left, 50)));
        }
    }

    // Forgets the events that came so far (dock requests of programs already gone).
    void forgetEvents() {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // The managed top-level windows of a process, by the window manager's client list.
    std::vector<Window> windowsOf(pid_t pid) {
        std::vector<Window> found;
        for (const long window : cardinals(DefaultRootWindow(m_display), "_NET_CLIENT_LIST", XA_WINDOW)) {
            const auto owner = cardinals(static_cast<Window>(window), "_NET_WM_PID", XA_CARDINAL);
            if (!owner.empty() && owner.front() == pid)
                found.push_back(static_cast<Window>(window));
        }
        return found;
    }

    // Mapped by the window manager (the frame it made is on screen).
    bool viewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    std::string title(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(m_display, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"),
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }

    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XSync(m_display, False);
    }

    // What the window manager's close button sends.
    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

  private:
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    std::vector<long> cardinals(Window window, const char* name, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 4096, False, type, &actual, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (format == 32) {
                const auto* longs = reinterpret_cast<const long*>(data);
                values.assign(longs, longs + count);
            }
            XFree(data);
        }
        return values;
    }

    Display* m_display;
    Window m_tray = None;
    Atom m_opcode = None;
};

}  // namespace tappino::footprint
