#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tappino {

// An installed application as the desktop describes it. The id is its desktop-file id; the icon is the
// entry's Icon value (a theme name or an absolute file); the path is its desktop file.
struct InstalledApp {
    QString id;
    QString name;
    QString icon;
    QString path;

    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

// The installed applications, and those running now. Main thread.
class AppDirectory {
  public:
    virtual ~AppDirectory() = default;
    // The application a desktop file describes; none when the file is not a readable desktop file.
    // A missing name falls back to the file name; an empty one is kept.
    virtual std::optional<InstalledApp> appForFile(const QString& desktopFilePath) = 0;

    // The installed application with this desktop-file id; none when it is not installed.
    virtual std::optional<InstalledApp> appForID(const QString&) { return std::nullopt; }
    // Where a picker of applications opens: the folder that holds most installed applications.
    virtual QString applicationsFolder() { return {}; }
    // The applications the desktop's menus show, one per id, in no particular order.
    virtual QList<InstalledApp> installedApps() { return {}; }
    // The installed applications behind the normal top-level windows on screen, one entry per window
    // in the desktop's order, this program's own windows left out. Empty where the windows of other
    // programs cannot be seen (Wayland).
    virtual QList<InstalledApp> runningApps() { return {}; }
    // Runs `onChange` on the main thread whenever such windows may have come or gone; a null
    // function ends the notices. One watcher at a time.
    virtual void watchRunningApps(std::function<void()>) {}
};

}  // namespace tappino
