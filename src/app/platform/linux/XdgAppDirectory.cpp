#include "app/platform/linux/XdgAppDirectory.h"

#include "app/platform/linux/DesktopAppDirectory.h"
#include "app/platform/linux/DesktopEntries.h"
#include "app/platform/linux/DesktopEntry.h"
#include "app/platform/linux/SessionKind.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace tappino {

XdgAppDirectory::XdgAppDirectory(QStringList applicationFolders, std::unique_ptr<X11RunningApps> running)
    : m_folders(std::move(applicationFolders)), m_running(std::move(running)) {}

std::unique_ptr<XdgAppDirectory> XdgAppDirectory::forSession(X11FrontApp* frontApp) {
    std::unique_ptr<X11RunningApps> running;
    if (frontApp && !SessionKind::isWayland())
        running = X11RunningApps::open(*frontApp);
    return std::make_unique<XdgAppDirectory>(DesktopEntries::sessionFolders(), std::move(running));
}

std::optional<InstalledApp> XdgAppDirectory::appForFile(const QString& desktopFilePath) {
    return DesktopAppDirectory().appForFile(desktopFilePath);
}

// The first folder that holds the id decides, as "foo-bar.desktop" or in a subfolder as "foo/bar.desktop";
// a hidden entry there means the application was removed.
std::optional<QString> XdgAppDirectory::pathForID(const QString& id) const {
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.'))
        return std::nullopt;
    const QString fileName = id + QStringLiteral(".desktop");
    for (const QString& folder : m_folders) {
        QString found;
        if (QFileInfo(folder + u'/' + fileName).isFile()) {
            found = folder + u'/' + fileName;
        } else if (id.contains(u'-')) {
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (found.isEmpty() && it.hasNext()) {
                const QString path = it.next();
                const QString relative = QDir(folder).relativeFilePath(path);
                if (relative.contains(u'/') && relative.chopped(8).replace(u'/', u'-') == id)
                    found = path;
            }
        }
        if (found.isEmpty())
            continue;
        const std::optional<DesktopEntry> entry = DesktopEntry::load(found);
        if (!entry || entry->isTrue(QStringLiteral("Hidden")))
            return std::nullopt;
        return found;
    }
    return std::nullopt;
}

std::optional<InstalledApp> XdgAppDirectory::appForID(const QString& id) {
    const std::optional<QString> path = pathForID(id);
    if (!path)
        return std::nullopt;
    std::optional<InstalledApp> app = appForFile(*path);
    // A file in a subfolder is known by the id its place gives it.
    if (app)
        app->id = id;
    return app;
}

// Most applications live in the system's folders; the user's own comes first in the list.
QString XdgAppDirectory::applicationsFolder() {
    for (qsizetype i = 1; i <= m_folders.size(); ++i) {
        const QString& folder = m_folders[i % m_folders.size()];
        if (!QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty())
            return folder;
    }
    return m_folders.value(0);
}

// The first folder that holds an id decides, as for a look-up by id; entries the menus hide are left out.
QList<InstalledApp> XdgAppDirectory::installedApps() {
    QList<InstalledApp> apps;
    QSet<QString> seen;
    for (const QString& folder : m_folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = QDir(folder).relativeFilePath(path).chopped(8).replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const std::optional<DesktopEntry> entry = DesktopEntry::load(path);
            if (!entry || entry->isTrue(QStringLiteral("Hidden")) ||
                entry->isTrue(QStringLiteral("NoDisplay")) ||
                entry->value(QStringLiteral("Type")) != QStringLiteral("Application"))
                continue;
            std::optional<InstalledApp> app = appForFile(path);
            if (!app || app->name.isEmpty())
                continue;
            app->id = id;
            apps.append(*app);
        }
    }
    return apps;
}

QList<InstalledApp> XdgAppDirectory::runningApps() {
    QList<InstalledApp> apps;
    if (!m_running)
        return apps;
    QHash<QString, std::optional<InstalledApp>> known;
    for (const QString& id : m_running->windowAppIDs()) {
        auto it = known.find(id);
        if (it == known.end())
            it = known.insert(id, appForID(id));
        if (*it)
            apps.append(**it);
    }
    return apps;
}

void XdgAppDirectory::watchRunningApps(std::function<void()> onChange) {
    if (m_running)
        m_running->watch(std::move(onChange));
}

}  // namespace tappino
