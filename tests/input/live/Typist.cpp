/*
 * Injects key events through XTest on its own connection to the default display, and rewrites the
 * root window's XKB layout-name property; each call ends with XSync, so the server has handled it
 * before the call returns.
 */
#include "input/live/Typist.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>

namespace tappino::test {

Typist::Typist() : m_display(XOpenDisplay(nullptr)) {}

Typist::~Typist() {
    if (m_display)
        XCloseDisplay(m_display);
}

void Typist::key(unsigned code, bool down) {
    // X keycodes are Linux key codes plus 8.
    XTestFakeKeyEvent(m_display, code + 8, down ? True : False, 0);
    XSync(m_display, False);
}

void Typist::tap(unsigned code) {
    key(code, true);
    key(code, false);
}

void Typist::setLayoutNames(const char* layouts) {
    // The fields are separated by NULs: rules, model, layouts, then an empty variant. For "jp"
    // that gives 16 bytes ending in two NULs.
    std::string value = std::string("evdev") + '\0' + "pc105" + '\0' + layouts + '\0' + '\0';
    const Atom atom = XInternAtom(m_display, "_XKB_RULES_NAMES", False);
    XChangeProperty(m_display, DefaultRootWindow(m_display), atom, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    XSync(m_display, False);
}

}  // namespace tappino::test
