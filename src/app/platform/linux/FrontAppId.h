#pragma once

#include "app/platform/linux/DesktopEntries.h"

#include <QByteArray>
#include <QString>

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

    // In order: the GTK application id, the KDE desktop file, the Flatpak id or the systemd
    // application scope of the process (when such an entry is installed), the window class matched
    // against the entries, and last "wmclass:<class>". None when the window says nothing.
    static std::optional<QString> resolve(const WindowFacts& facts, DesktopEntries& entries,
                                          const QString& procFolder);

    static std::optional<QString> idFromFlatpakInfo(const QByteArray& text);
    static std::optional<QString> idFromCgroup(const QByteArray& text);
};

}  // namespace tappino
