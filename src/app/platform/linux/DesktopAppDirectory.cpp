#include "app/platform/linux/DesktopAppDirectory.h"

#include "app/platform/linux/DesktopEntries.h"
#include "app/platform/linux/DesktopEntry.h"

#include <QFileInfo>

namespace tappino {

std::optional<InstalledApp> DesktopAppDirectory::appForFile(const QString& desktopFilePath) {
    const std::optional<QString> id = DesktopEntries::idForPath(desktopFilePath);
    if (!id || id->isEmpty())
        return std::nullopt;
    const std::optional<DesktopEntry> entry = DesktopEntry::load(desktopFilePath);
    if (!entry)
        return std::nullopt;
    // An empty name found in the file is taken as it is; only a missing one falls back to the file name.
    const std::optional<QString> name =
        entry->localized(QStringLiteral("Name"), DesktopEntries::messagesLocale());
    const QString icon =
        entry->localized(QStringLiteral("Icon"), DesktopEntries::messagesLocale()).value_or(QString());
    return InstalledApp{*id, name.value_or(QFileInfo(desktopFilePath).completeBaseName()), icon,
                        desktopFilePath};
}

}  // namespace tappino
