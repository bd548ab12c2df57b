#include "app/platform/linux/XkbInputSource.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace tappino {
namespace {

// The layouts of the root window's _XKB_RULES_NAMES (rules, model, layouts, variants, options,
// separated by NULs; layouts separated by commas).
std::vector<std::string> layouts(Display* display, Atom rulesAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> result;
    if (XGetWindowProperty(display, DefaultRootWindow(display), rulesAtom, 0, 1024, False, XA_STRING, &type,
                           &format, &count, &after, &data) != Success ||
        !data)
        return result;
    if (type == XA_STRING && format == 8) {
        const std::string all(reinterpret_cast<const char*>(data), count);
        std::size_t start = 0;
        for (int field = 0; field < 2 && start != std::string::npos; ++field) {
            const std::size_t nul = all.find('\0', start);
            start = nul == std::string::npos ? nul : nul + 1;
        }
        if (start != std::string::npos) {
            const std::string list = all.substr(start, all.find('\0', start) - start);
            std::size_t begin = 0;
            for (;;) {
                const std::size_t comma = list.find(',', begin);
                result.push_back(list.substr(begin, comma - begin));
                if (comma == std::string::npos)
                    break;
                begin = comma + 1;
            }
        }
    }
    XFree(data);
    return result;
}

}  // namespace

XkbInputSource::~XkbInputSource() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
    }
    if (m_display)
        XCloseDisplay(m_display);
}

void XkbInputSource::start() {
    if (m_display)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &m_xkbEventBase, &error, &major, &minor)) {
        XCloseDisplay(display);
        return;
    }
    m_display = display;
    m_rulesAtom = XInternAtom(display, "_XKB_RULES_NAMES", False);
    // Group switches, and a new layout list (setxkbmap rewrites the root property).
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    read();
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { processPending(); });
    processPending();
}

void XkbInputSource::read() {
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    const auto names = layouts(m_display, m_rulesAtom);
    InputSourceInfo info{defaultId, {}};
    if (!names.empty()) {
        const std::string& layout = state.group < names.size() ? names[state.group] : names.front();
        if (!layout.empty())
            info = {"xkb:" + layout, layout};
    }
    if (info != m_current) {
        m_current = info;
        if (onChanged)
            onChanged();
    }
}

void XkbInputSource::processPending() {
    // Reading makes round trips that may queue further events, which the socket will not announce.
    for (;;) {
        bool changed = false;
        while (XPending(m_display) > 0) {
            XEvent ev;
            XNextEvent(m_display, &ev);
            if (ev.type == m_xkbEventBase + XkbEventCode)
                changed = true;
            else if (ev.type == PropertyNotify && ev.xproperty.atom == m_rulesAtom)
                changed = true;
        }
        if (!changed)
            return;
        read();
    }
}

}  // namespace tappino

#include "app/platform/linux/XlibMacrosEnd.h"  // IWYU pragma: keep
