#pragma once

#include <QString>

#include <optional>

namespace tappino {

// An installed application as the desktop describes it. The id is its desktop-file id.
struct InstalledApp {
    QString id;
    QString name;
    QString icon;
    QString path;
};

// The installed applications. Main thread.
class AppDirectory {
  public:
    virtual ~AppDirectory() = default;
    // The application a desktop file describes; none when the file is not a readable desktop file.
    // A missing name falls back to the file name; an empty one is kept.
    virtual std::optional<InstalledApp> appForFile(const QString& desktopFilePath) = 0;
};

}  // namespace tappino
