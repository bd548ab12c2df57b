#pragma once

#include "app/platform/AppDirectory.h"
#include "app/platform/linux/X11RunningApps.h"

#include <QStringList>

#include <memory>

namespace tappino {

// Installed applications from the desktop files of the XDG applications folders; running ones from the
// windows of an X11 session.
class XdgAppDirectory final : public AppDirectory {
  public:
    // The folders are the applications folders, most important first (the user's own, then the
    // system's); without a window lister no application is known to run.
    XdgAppDirectory(QStringList applicationFolders, std::unique_ptr<X11RunningApps> running);
    // This session's folders. Windows are listed on X11 only: on Wayland the X server (XWayland)
    // sees only some programs, and the front application is not known anyway.
    static std::unique_ptr<XdgAppDirectory> forSession(X11FrontApp* frontApp);

    std::optional<InstalledApp> appForFile(const QString& desktopFilePath) override;
    std::optional<InstalledApp> appForID(const QString& id) override;
    QString applicationsFolder() override;
    QList<InstalledApp> installedApps() override;
    QList<InstalledApp> runningApps() override;
    void watchRunningApps(std::function<void()> onChange) override;

  private:
    std::optional<QString> pathForID(const QString& id) const;

    QStringList m_folders;
    std::unique_ptr<X11RunningApps> m_running;
};

}  // namespace tappino
