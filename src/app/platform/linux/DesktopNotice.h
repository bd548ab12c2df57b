#pragma once

#include <QString>

namespace tappino {

// One message to the user through the desktop's notification server
// (org.freedesktop.Notifications on the session bus), where one runs. Fire and forget: nothing
// waits for the server, and without one nothing is shown.
class DesktopNotice {
  public:
    DesktopNotice() = delete;

    static void send(const QString& appId, const QString& title, const QString& body);
};

}  // namespace tappino
