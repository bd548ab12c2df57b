// The tab's view of applications: which running ones to offer, their icons and their folders.
#include "ui/settings/ExcludedAppsTab.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSet>

namespace tappino {

namespace {

// A window with a title bar on a rounded tile: what the theme would show for an unknown application.
QIcon drawnGenericAppIcon() {
    // Fallback for genericAppIcon when the theme has no such icon: the tile, then a white window
    // body, then its coloured title strip, each painted over the one before on a transparent 48x48
    // pixmap.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8a, 0x93, 0x9e));
    painter.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(11, 13, 26, 22), 3, 3);
    painter.setBrush(QColor(0x4a, 0x86, 0xe8));
    painter.drawRect(QRectF(11, 13, 26, 6));
    painter.end();
    return QIcon(pixmap);
}

QIcon genericAppIcon() {
    // The drawn icon is built as the argument before the theme lookup, and QIcon::fromTheme
    // returns it only when the theme has no icon of that name.
    return QIcon::fromTheme(QStringLiteral("application-x-executable"), drawnGenericAppIcon());
}

}  // namespace

QList<ExcludedAppsTab::RunningApp> ExcludedAppsTab::offeredApps(const QList<InstalledApp>& running,
                                                                const QList<ExcludedApp>& listed,
                                                                const std::optional<QString>& ownID) {
    // Ids to leave out start as the listed apps and this program's own id. Each running app taken
    // is added too, so a later window with the same id is dropped and the first one's name and
    // path stay. Example: running A (path a1), B, A (path a2) with B listed gives only A with a1.
    QSet<QString> skipped;
    for (const ExcludedApp& app : listed)
        skipped.insert(app.bundleID);
    if (ownID)
        skipped.insert(*ownID);
    QHash<QString, QString> paths;
    QList<ExcludedApp> byName;
    for (const InstalledApp& app : running) {
        // Without an id the app cannot be listed, and without a desktop file there is no path to
        // offer.
        if (app.id.isEmpty() || app.path.isEmpty() || skipped.contains(app.id))
            continue;
        skipped.insert(app.id);
        paths.insert(app.id, app.path);
        byName.append(ExcludedApp{app.id, app.name});
    }
    // The same order as the list of excluded apps.
    ExcludedApp::sortByName(byName);
    QList<RunningApp> result;
    for (const ExcludedApp& app : byName)
        result.append(RunningApp{app.bundleID, app.name, paths.value(app.bundleID)});
    return result;
}

namespace {

// A desktop entry's Icon value: a theme name or a file.
QIcon entryIcon(const QString& icon) {
    // No Icon value at all falls back to the generic icon.
    if (icon.isEmpty())
        return genericAppIcon();
    if (QDir::isAbsolutePath(icon)) {
        const QIcon fromFile(icon);
        // A file that is missing or unreadable gives a null pixmap at 24x24, so the generic icon
        // is shown instead of an empty one.
        return fromFile.pixmap(QSize(24, 24)).isNull() ? genericAppIcon() : fromFile;
    }
    return QIcon::fromTheme(icon, genericAppIcon());
}

}  // namespace

QList<AppChooserRequest::App> ExcludedAppsTab::chooserApps(AppDirectory* apps,
                                                           const QList<ExcludedApp>& listed,
                                                           const std::optional<QString>& ownID) {
    // Without a directory the chooser offers nothing. The installed apps go through offeredApps,
    // so the chooser drops the same apps as the running menu (listed, own, repeated or without a
    // desktop file) and keeps its order.
    const QList<InstalledApp> installed = apps ? apps->installedApps() : QList<InstalledApp>();
    QHash<QString, QString> icons;
    for (const InstalledApp& app : installed)
        icons.insert(app.id, app.icon);
    QList<AppChooserRequest::App> result;
    for (const RunningApp& app : offeredApps(installed, listed, ownID))
        result.append({app.name, entryIcon(icons.value(app.id)), app.path});
    return result;
}

QIcon ExcludedAppsTab::appIcon(AppDirectory* apps, const QString& bundleID) {
    const std::optional<InstalledApp> app = apps ? apps->appForID(bundleID) : std::nullopt;
    // An app not found, or no directory, gives an empty Icon value and so the generic icon.
    return entryIcon(app ? app->icon : QString());
}

QString ExcludedAppsTab::containingFolderName(AppDirectory* apps, const QString& bundleID) {
    const std::optional<InstalledApp> app = apps ? apps->appForID(bundleID) : std::nullopt;
    if (!app || app->path.isEmpty())
        return bundleID;
    const QString folder = QFileInfo(app->path).absolutePath();
    const QString home = QDir::homePath();
    // The check on "/" keeps a sibling such as /home/ab from matching home /home/a. Example: home
    // /home/a and path /home/a/.local/share/applications/x.desktop give
    // "~/.local/share/applications"; the home folder itself gives "~".
    if (folder == home || folder.startsWith(home + u'/'))
        return u'~' + folder.mid(home.size());
    return folder;
}

}  // namespace tappino
