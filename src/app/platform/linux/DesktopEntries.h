#pragma once

#include "app/platform/linux/DesktopEntry.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace tappino {

// The installed applications' desktop entries, by desktop-file id, for turning what a window
// carries (its class, its program) into the id that stands for the application. The folders are read at the
// first look-up and again, from the event loop, only when one of them changes: a look-up never rescans, even
// when it finds nothing.
class DesktopEntries {
  public:
    // Changes arriving within this time are read in one rescan.
    static constexpr int rescanDelayMs = 500;

    // The "applications" folders, most important first ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
    explicit DesktopEntries(QStringList applicationFolders);
    ~DesktopEntries();
    DesktopEntries(const DesktopEntries&) = delete;
    DesktopEntries& operator=(const DesktopEntries&) = delete;
    static QStringList sessionFolders();

    // How often the folders have been read.
    int scanCount() const { return m_scans; }

    bool contains(const QString& id);
    // The id whose StartupWMClass or file name equals the window class, case ignored.
    std::optional<QString> idForWindowClass(const QString& windowClass);
    // The id whose Exec starts the program (a file name): the one entry that does, or among
    // several the one named like the program ("thunar" over "thunar-bulk-rename").
    std::optional<QString> idForProgram(const QString& program);
    std::optional<QString> name(const QString& id);

    // The file name of the program an Exec value starts, past "env" and its settings, and for
    // "flatpak run" the program named by --command; none for a shell or an interpreter, which
    // runs many applications.
    static std::optional<QString> programOfExec(const QString& exec);
    // Whether a program's file name only runs others (a shell, an interpreter, a launcher).
    static bool isLauncher(const QString& program);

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
    void ensureLoaded();
    void scan();
    void watch(const QStringList& subfolders);

    QStringList m_folders;
    QHash<QString, Info> m_byId;
    QHash<QString, QString> m_byClass;        // lower-cased StartupWMClass or id -> id
    QHash<QString, QStringList> m_byProgram;  // program's file name -> ids
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QTimer m_rescan;
    int m_scans = 0;
};

}  // namespace tappino
