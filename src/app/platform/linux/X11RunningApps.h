#pragma once

#include "app/platform/linux/X11FrontApp.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace tappino {

// The applications behind the normal top-level windows of an X11 session: the window manager's
// client list, without dialogs, utility windows, windows kept off the task bar and this process's
// own, each resolved to a desktop-file id as the front-app watcher resolves it.
class X11RunningApps final : public QObject {
    Q_OBJECT
  public:
    // Nothing when no X server can be reached.
    static std::unique_ptr<X11RunningApps> open(X11FrontApp& windows, const char* display = nullptr);
    ~X11RunningApps() override;

    // One id per window, in the client list's order (oldest first).
    QStringList windowAppIDs();
    // Runs `onChange` whenever the client list changes; a null function stops watching.
    void watch(std::function<void()> onChange);

  private:
    struct Atoms;
    X11RunningApps(xcb_connection_t* connection, std::uint32_t root, X11FrontApp& windows,
                   const char* display);

    bool isNormalWindow(std::uint32_t window);
    void readEvents();

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    X11FrontApp& m_windows;
    QByteArray m_display;
    std::unique_ptr<Atoms> m_atoms;
    // Events come on a connection of their own, which makes no requests that could queue them unseen.
    xcb_connection_t* m_watchConnection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_onChange;
};

}  // namespace tappino
