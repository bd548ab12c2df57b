#pragma once

#include "app/platform/KeyAccessHelp.h"

#include "app/platform/PermissionCheck.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace tappino {

// Key presses can be heard when a keyboard event device opens for reading, or, failing that,
// when the session offers XInput2 raw events (an X11 session). Keyboard nodes are found once
// and then only tested, so a check costs one access() per keyboard; the folder is watched and
// read again only after it has changed (a new keyboard) while none of them is readable.
class EvdevPermission final : public PermissionCheck {
  public:
    EvdevPermission(QString devFolder, QString sysFolder, std::function<bool()> fallbackSourceAvailable);
    ~EvdevPermission() override;
    // The folder watch refers to this object.
    EvdevPermission(const EvdevPermission&) = delete;
    EvdevPermission& operator=(const EvdevPermission&) = delete;
    // /dev/input and /sys/class/input, with an X11 session as the fallback.
    static EvdevPermission forSystem(std::function<bool()> fallbackSourceAvailable);
    // The same, with an X11 session (not XWayland) as the fallback.
    static EvdevPermission forSystem();

    bool check() override;

    // How a user gets read access to the keyboards: a udev rule giving the person at the seat
    // access at once, or the "input" group after the next login.
    static KeyAccessHelp accessHelp(const QString& appId);

  private:
    bool anyReadable() const;
    void rescan();
    void watch();
    bool isKeyboard(const QString& eventName) const;

    QString m_devFolder;
    QString m_sysFolder;
    std::function<bool()> m_fallback;
    QStringList m_keyboards;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    bool m_folderChanged = true;
};

}  // namespace tappino
