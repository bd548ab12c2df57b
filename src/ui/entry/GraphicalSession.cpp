/*
 * Reports a missing graphical session. A display server or a chosen Qt platform counts as a
 * session.
 */
#include "ui/entry/GraphicalSession.h"

namespace tappino {

namespace {

bool isSet(const char* value) {
    // An empty value counts as unset, so a bare `DISPLAY=` does not pass.
    return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> missingGraphicalSession(const std::function<const char*(const char*)>& env) {
    if (isSet(env("DISPLAY")) || isSet(env("WAYLAND_DISPLAY")) || isSet(env("QT_QPA_PLATFORM")))
        return std::nullopt;
    return "Tappino needs a graphical session (X11 or Wayland): neither DISPLAY nor WAYLAND_DISPLAY is "
           "set. Start it from your desktop, or from a terminal inside it.";
}

}  // namespace tappino
