/*
 * Indexes the desktop files under the application folders three ways: by desktop-file id, by
 * lower-cased window class and by the program's file name. Look-ups answer from those maps. The
 * first look-up runs scan, which rebuilds all three maps and then points a file-system watcher at
 * every folder. A change in a watched directory restarts a single-shot timer, so a burst of
 * changes leads to one rescan from the event loop. Static helpers turn an Exec value into a
 * program name, recognise launchers, derive an id from a path and pick the locale for translated
 * names.
 */
#include "app/platform/linux/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>

namespace tappino {

namespace {

const QString desktopSuffix = QStringLiteral(".desktop");

// The text after the last '/', or the whole string when it has none: lastIndexOf gives -1 and the
// +1 makes it 0, so "/usr/bin/env" and "env" both give "env".
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

DesktopEntries::DesktopEntries(QStringList applicationFolders) : m_folders(std::move(applicationFolders)) {
    m_rescan.setSingleShot(true);
    m_rescan.setInterval(rescanDelayMs);
    QObject::connect(&m_rescan, &QTimer::timeout, [this] { scan(); });
}

DesktopEntries::~DesktopEntries() = default;

// Each GenericDataLocation folder with "/applications" appended, kept in the order QStandardPaths
// returns them.
QStringList DesktopEntries::sessionFolders() {
    QStringList folders;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

void DesktopEntries::scan() {
    // All three maps are emptied so that entries whose files are gone disappear; m_scans only ever
    // grows.
    m_byId.clear();
    m_byClass.clear();
    m_byProgram.clear();
    QStringList subfolders;
    for (const QString& folder : m_folders) {
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Directories are kept so that they can be watched too, because a file in a subfolder
            // changes an id ("kde4-foo").
            if (it.fileInfo().isDir()) {
                subfolders << path;
                continue;
            }
            if (!path.endsWith(desktopSuffix))
                continue;
            const QString relative = QDir(folder).relativeFilePath(path);
            // For the folder ".../applications" and the file ".../applications/kde4/foo.desktop",
            // the relative path "kde4/foo.desktop" gives "kde4/foo" and then "kde4-foo".
            const QString id = relative.chopped(desktopSuffix.size()).replace(u'/', u'-');
            // The first folder holding an id hides the others.
            if (m_byId.contains(id))
                continue;
            const std::optional<DesktopEntry> entry = DesktopEntry::load(path);
            if (!entry || entry->isTrue(QStringLiteral("Hidden")))
                continue;
            const QString wmClass = entry->value(QStringLiteral("StartupWMClass")).value_or(QString());
            m_byId.insert(id, Info{path, wmClass});
            // Several entries can start the same program, so each program keeps a list of ids.
            if (const auto exec = entry->value(QStringLiteral("Exec")))
                if (const auto program = programOfExec(*exec))
                    m_byProgram[*program].append(id);
        }
    }
    // Declared window classes win over file names.
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        // Two passes: the first puts every declared StartupWMClass in the map, the second adds ids
        // only for keys not yet taken. An entry declaring "Bar" keeps the key "bar" even when
        // another entry has the id "bar".
        if (!it->wmClass.isEmpty())
            m_byClass.insert(it->wmClass.toLower(), it.key());
    }
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        const QString key = it.key().toLower();
        if (!m_byClass.contains(key))
            m_byClass.insert(key, it.key());
    }
    // Counting the scan also marks the maps as loaded for ensureLoaded.
    ++m_scans;
    watch(subfolders);
}

// Each folder and its subfolders; a folder not made yet through its nearest existing parent.
void DesktopEntries::watch(const QStringList& subfolders) {
    // The watcher is made on the first scan only, so its signal is connected just once.
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged,
                         [this] { m_rescan.start(); });
    }
    // The whole set of paths is replaced, so folders that have since been removed stop being
    // watched.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    QStringList paths = subfolders;
    for (const QString& folder : m_folders) {
        QFileInfo info(folder);
        // This climbs to the nearest existing ancestor. When ~/.local/share/applications is
        // missing, ~/.local/share is watched, so creating the folder sets off a rescan.
        while (!info.isDir() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
            info.setFile(info.absolutePath());
        if (info.isDir())
            paths << info.absoluteFilePath();
    }
    // Several missing folders can end at the same parent, so each directory is added only once.
    paths.removeDuplicates();
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}

// Only the first call scans; later changes arrive through the watcher and the timer.
void DesktopEntries::ensureLoaded() {
    if (m_scans == 0)
        scan();
}

bool DesktopEntries::contains(const QString& id) {
    ensureLoaded();
    return m_byId.contains(id);
}

std::optional<QString> DesktopEntries::idForWindowClass(const QString& windowClass) {
    // An empty class never matches, and it is turned away before anything is loaded.
    if (windowClass.isEmpty())
        return std::nullopt;
    const QString key = windowClass.toLower();
    ensureLoaded();
    const auto it = m_byClass.constFind(key);
    if (it == m_byClass.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> DesktopEntries::idForProgram(const QString& program) {
    // A launcher can never be a key here, since programOfExec drops launchers while scanning.
    if (program.isEmpty() || isLauncher(program))
        return std::nullopt;
    ensureLoaded();
    const QStringList ids = m_byProgram.value(program);
    // One entry for the program is taken as it is. Among several, only an id equal to the program
    // with case ignored wins, and otherwise there is no answer.
    if (ids.size() == 1)
        return ids.front();
    for (const QString& id : ids) {
        if (id.compare(program, Qt::CaseInsensitive) == 0)
            return id;
    }
    return std::nullopt;
}

std::optional<QString> DesktopEntries::programOfExec(const QString& exec) {
    const std::optional<QStringList> args = DesktopEntry::splitExec(exec);
    if (!args)
        return std::nullopt;
    qsizetype at = 0;
    // For "env GDK_BACKEND=x11 foo --bar", "env" and every argument holding '=' or starting with
    // '-' are skipped, so the program is "foo".
    if (at < args->size() && fileNameOf((*args)[at]) == QStringLiteral("env")) {
        ++at;
        while (at < args->size() && ((*args)[at].contains(u'=') || (*args)[at].startsWith(u'-')))
            ++at;
    }
    if (at >= args->size())
        return std::nullopt;
    QString program = fileNameOf((*args)[at]);
    // Without a --command argument the program stays empty and there is no answer. With several,
    // the last one wins; mid(10) skips the 10 characters of "--command=".
    if (program == QStringLiteral("flatpak")) {
        // The sandbox's own program is what the process runs; the app id is the file's name.
        program.clear();
        for (qsizetype i = at + 1; i < args->size(); ++i) {
            if ((*args)[i].startsWith(QStringLiteral("--command=")))
                program = fileNameOf((*args)[i].mid(10));
        }
    }
    if (program.isEmpty() || isLauncher(program))
        return std::nullopt;
    return program;
}

bool DesktopEntries::isLauncher(const QString& program) {
    // "python3.11" is "python".
    QString base = program;
    // Trailing digits and dots are stripped before comparing, so "python3.11" becomes "python" and
    // "bash5" becomes "bash".
    while (!base.isEmpty() && (base.back().isDigit() || base.back() == u'.'))
        base.chop(1);
    for (const char* launcher :
         {"env", "sh", "bash", "dash", "zsh", "python", "perl", "ruby", "java", "node", "gjs", "mono", "wine",
          "flatpak", "snap", "sudo", "pkexec", "bwrap", "xdg-open"}) {
        if (base == QLatin1StringView(launcher))
            return true;
    }
    return false;
}

std::optional<QString> DesktopEntries::name(const QString& id) {
    if (!contains(id))
        return std::nullopt;
    // The file is read again on each call; the maps keep only the path and the window class.
    const std::optional<DesktopEntry> entry = DesktopEntry::load(m_byId.value(id).path);
    if (!entry)
        return std::nullopt;
    return entry->localized(QStringLiteral("Name"), messagesLocale());
}

std::optional<QString> DesktopEntries::idForPath(const QString& path) {
    const QFileInfo info(path);
    // A file named just ".desktop" has no name part and gives no id.
    if (!info.fileName().endsWith(desktopSuffix) || info.fileName() == desktopSuffix)
        return std::nullopt;
    const QString absolute = info.absoluteFilePath();
    // The last "/applications/" in the absolute path is taken, and +14 skips its 14 characters.
    // "/usr/share/applications/kde4/foo.desktop" gives "kde4/foo.desktop", and then "kde4-foo".
    const qsizetype at = absolute.lastIndexOf(QStringLiteral("/applications/"));
    QString relative = at >= 0 ? absolute.mid(at + 14) : info.fileName();
    return relative.chopped(desktopSuffix.size()).replace(u'/', u'-');
}

QString DesktopEntries::messagesLocale() {
    // The first of these variables that is set and not empty wins. When none is, the empty result
    // makes localized read the untranslated key.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

}  // namespace tappino
