#pragma once

#include "app/platform/linux/DesktopEntries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tappino {

// Turns what a window tells about itself into the desktop-file id that stands for its application.
class FrontAppId {
  public:
    struct WindowFacts {
        std::optional<QByteArray> gtkApplicationId;  // _GTK_APPLICATION_ID
        std::optional<QByteArray> kdeDesktopFile;    // _KDE_NET_WM_DESKTOP_FILE
        std::optional<QByteArray> wmClass;           // WM_CLASS: instance, NUL, class, NUL
        std::optional<std::int32_t> pid;
    };

    FrontAppId() = delete;

    // The one way a window is matched to its entry, for the front application and the running
    // ones alike. In order, the first that names an installed entry: the GTK application id, the
    // KDE desktop file, the Flatpak id or the systemd application scope of the process; the window
    // class, its instance, then those two ids, each against StartupWMClass and file names, case
    // ignored; the process's program against the entries' Exec. When none does: the GTK id, the
    // KDE file, then "wmclass:<class>". None when the window says nothing.
    static std::optional<QString> resolve(const WindowFacts& facts, DesktopEntries& entries,
                                          const QString& procFolder);
    // The file names of the program a process runs (its executable, then its first argument),
    // from its folder under /proc.
    static QStringList programsOfProcess(const QString& processFolder);

    static std::optional<QString> idFromFlatpakInfo(const QByteArray& text);
    static std::optional<QString> idFromCgroup(const QByteArray& text);
};

}  // namespace tappino
