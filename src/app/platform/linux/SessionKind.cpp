/*
 * Answers from the environment alone which graphical session the program is in and, before the
 * application object exists, may set QT_QPA_PLATFORM to xcb so that Qt runs on XWayland.
 */
#include "app/platform/linux/SessionKind.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace tappino {

bool SessionKind::isWayland() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool SessionKind::isX11() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") && !isWayland();
}

bool SessionKind::preferXcbOnWayland(int argc, char** argv) {
    if (!isWayland() || qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    // argv[0], the program name, is skipped; "-platform", "-platform=…" and "--platform" all count
    // as the user's own choice.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0 ||
            std::strcmp(argv[i], "--platform") == 0)
            return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

}  // namespace tappino
