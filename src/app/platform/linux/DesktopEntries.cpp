#include "app/platform/linux/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace tappino {

namespace {

// A miss (an application installed since) rescans at most this often.
constexpr qint64 rescanAfterMs = 10000;
const QString desktopSuffix = QStringLiteral(".desktop");

}  // namespace

DesktopEntries::DesktopEntries(QStringList applicationFolders) : m_folders(std::move(applicationFolders)) {}

QStringList DesktopEntries::sessionFolders() {
    QStringList folders;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

void DesktopEntries::scan() {
    m_byId.clear();
    m_byClass.clear();
    for (const QString& folder : m_folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(folder).relativeFilePath(path);
            const QString id = relative.chopped(desktopSuffix.size()).replace(u'/', u'-');
            // The first folder holding an id hides the others.
            if (m_byId.contains(id))
                continue;
            const std::optional<DesktopEntry> entry = DesktopEntry::load(path);
            if (!entry || entry->isTrue(QStringLiteral("Hidden")))
                continue;
            const QString wmClass = entry->value(QStringLiteral("StartupWMClass")).value_or(QString());
            m_byId.insert(id, Info{path, wmClass});
        }
    }
    // Declared window classes win over file names.
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        if (!it->wmClass.isEmpty())
            m_byClass.insert(it->wmClass.toLower(), it.key());
    }
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        const QString key = it.key().toLower();
        if (!m_byClass.contains(key))
            m_byClass.insert(key, it.key());
    }
    m_lastScan.start();
}

void DesktopEntries::ensureFresh(bool missed) {
    if (!m_lastScan.isValid() || (missed && m_lastScan.elapsed() > rescanAfterMs))
        scan();
}

bool DesktopEntries::contains(const QString& id) {
    ensureFresh(false);
    if (m_byId.contains(id))
        return true;
    ensureFresh(true);
    return m_byId.contains(id);
}

std::optional<QString> DesktopEntries::idForWindowClass(const QString& windowClass) {
    if (windowClass.isEmpty())
        return std::nullopt;
    const QString key = windowClass.toLower();
    ensureFresh(false);
    if (!m_byClass.contains(key))
        ensureFresh(true);
    const auto it = m_byClass.constFind(key);
    if (it == m_byClass.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> DesktopEntries::name(const QString& id) {
    if (!contains(id))
        return std::nullopt;
    const std::optional<DesktopEntry> entry = DesktopEntry::load(m_byId.value(id).path);
    if (!entry)
        return std::nullopt;
    return entry->localized(QStringLiteral("Name"), messagesLocale());
}

std::optional<QString> DesktopEntries::idForPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.fileName().endsWith(desktopSuffix) || info.fileName() == desktopSuffix)
        return std::nullopt;
    const QString absolute = info.absoluteFilePath();
    const qsizetype at = absolute.lastIndexOf(QStringLiteral("/applications/"));
    QString relative = at >= 0 ? absolute.mid(at + 14) : info.fileName();
    return relative.chopped(desktopSuffix.size()).replace(u'/', u'-');
}

QString DesktopEntries::messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

}  // namespace tappino
