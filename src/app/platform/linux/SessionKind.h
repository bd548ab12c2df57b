#pragma once

namespace tappino {

// What kind of graphical session the program runs in. On Wayland the program runs on XWayland
// where it can, so its panels can be placed and kept on top; X11 then shows only the XWayland
// windows and their keys, so nothing X11-wide (front application, raw keys) may be used there.
class SessionKind {
  public:
    SessionKind() = delete;

    // XDG_SESSION_TYPE is "wayland", or a Wayland display is named.
    static bool isWayland();
    // An X display of a whole X11 session (not XWayland under Wayland).
    static bool isX11();

    // Call before the application object is made: on Wayland with XWayland available (DISPLAY
    // set), runs Qt on xcb unless the user chose a platform (QT_QPA_PLATFORM or -platform).
    // True when it chose xcb.
    static bool preferXcbOnWayland(int argc, char** argv);
};

}  // namespace tappino
