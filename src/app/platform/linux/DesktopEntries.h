#pragma once

#include "app/platform/linux/DesktopEntry.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tappino {

// The installed applications' desktop entries, by desktop-file id, for turning a window's class
// into the id that stands for the application.
class DesktopEntries {
  public:
    // The "applications" folders, most important first ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
    explicit DesktopEntries(QStringList applicationFolders);
    static QStringList sessionFolders();

    bool contains(const QString& id);
    // The id whose StartupWMClass or file name equals the window class, case ignored.
    std::optional<QString> idForWindowClass(const QString& windowClass);
    std::optional<QString> name(const QString& id);

    // "kde4-foo" for ".../applications/kde4/foo.desktop"; the file name without ".desktop"
    // for a file outside any applications folder; none for a file that is not a desktop file.
    static std::optional<QString> idForPath(const QString& path);
    // The locale for translated names ($LC_ALL, $LC_MESSAGES, $LANG).
    static QString messagesLocale();

  private:
    struct Info {
        QString path;
        QString wmClass;
    };
    void ensureFresh(bool missed);
    void scan();

    QStringList m_folders;
    QHash<QString, Info> m_byId;
    QHash<QString, QString> m_byClass;  // lower-cased StartupWMClass or id -> id
    QElapsedTimer m_lastScan;
};

}  // namespace tappino
