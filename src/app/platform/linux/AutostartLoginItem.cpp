/*
 * Keeps this program's XDG autostart entry in the user's config folder and reads back whether it
 * starts this program. status reads the user's entry first and otherwise the first system folder
 * that holds the same id. It then resolves TryExec, or else the first Exec word, to a canonical
 * executable and compares that with targetProgram. registerItem and unregisterItem both end in
 * write, which saves a whole entry in one step. Unregistering writes a hidden entry when a system
 * entry exists and otherwise deletes the user's file.
 */
#include "app/platform/linux/AutostartLoginItem.h"

#include "app/BuildConfig.h"
#include "app/platform/linux/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace tappino {

namespace {

// The program file an entry starts, with links resolved; empty when there is none to run.
QString runnableFile(const QString& program) {
    QString path = program;
    // Only a bare name with no slash is looked up on PATH; anything with a slash is used as the
    // path it is.
    if (!program.contains(u'/'))
        path = QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    // An empty path, a folder or a non-executable file gives empty; canonicalFilePath resolves
    // links, so two routes to one file compare equal.
    if (path.isEmpty() || !info.isFile() || !info.isExecutable())
        return {};
    return info.canonicalFilePath();
}

// Formats a failure as the path, then the C library's text for the error number.
QString systemError(const QString& what, int error) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

AutostartLoginItem::AutostartLoginItem(QString appId, QString programPath, Paths paths)
    : m_appId(std::move(appId)), m_programPath(std::move(programPath)), m_paths(std::move(paths)) {}

AutostartLoginItem::Paths AutostartLoginItem::sessionPaths() {
    Paths paths;
    paths.userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/autostart");
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // An unset or empty XDG_CONFIG_DIRS falls back to /etc/xdg; empty parts are skipped, so ":/a"
    // yields the single folder /a/autostart.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        paths.systemFolders << dir + QStringLiteral("/autostart");
    paths.buildTree = QString::fromUtf8(build::buildTree);
    paths.installedProgram = QString::fromUtf8(build::installedProgram);
    return paths;
}

QString AutostartLoginItem::currentProgramPath() {
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    if (!appImage.isEmpty())
        return appImage;
    const QString self = QCoreApplication::applicationFilePath();
    const QString resolved = QFileInfo(self).canonicalFilePath();
    // canonicalFilePath is empty when the file cannot be resolved, so the path as Qt reports it is
    // kept.
    return resolved.isEmpty() ? self : resolved;
}

QString AutostartLoginItem::userEntryPath() const {
    return m_paths.userFolder + u'/' + m_appId + QStringLiteral(".desktop");
}

QString AutostartLoginItem::systemEntryPath() const {
    // The first folder in systemFolders that holds the id wins.
    for (const QString& folder : m_paths.systemFolders) {
        const QString path = folder + u'/' + m_appId + QStringLiteral(".desktop");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString AutostartLoginItem::targetProgram() const {
    const QString self = QFileInfo(m_programPath).canonicalFilePath();
    const QString tree = QFileInfo(m_paths.buildTree).canonicalFilePath();
    // Appending '/' keeps a sibling such as /src/app-old from counting as inside /src/app; an
    // empty canonical path on either side means no deferring.
    if (self.isEmpty() || tree.isEmpty() || !self.startsWith(tree + u'/'))
        return m_programPath;
    const QString installed = runnableFile(m_paths.installedProgram);
    // A missing or non-executable installed program, or one that itself lies inside the build
    // tree, leaves this copy starting itself.
    return installed.isEmpty() || installed.startsWith(tree + u'/') ? m_programPath : installed;
}

LoginItemStatus AutostartLoginItem::status() const {
    QString path = userEntryPath();
    // The user's file, once it exists, decides alone, even when it is the hidden one that masks a
    // system entry.
    if (!QFileInfo::exists(path))
        path = systemEntryPath();
    if (path.isEmpty())
        return LoginItemStatus::notRegistered;
    const std::optional<DesktopEntry> entry = DesktopEntry::load(path);
    if (!entry)
        return LoginItemStatus::notFound;
    // Either key switches the entry off; this is how the hidden entry written by unregisterItem
    // takes effect.
    if (entry->isTrue(QStringLiteral("Hidden")) ||
        entry->isFalse(QStringLiteral("X-GNOME-Autostart-enabled")))
        return LoginItemStatus::notRegistered;
    QString program = entry->value(QStringLiteral("TryExec")).value_or(QString());
    if (program.isEmpty()) {
        const auto args = DesktopEntry::splitExec(entry->value(QStringLiteral("Exec")).value_or(QString()));
        if (args && !args->isEmpty())
            program = args->first();
    }
    // An entry starting another copy (an older build, a second install) is not this program's: it
    // counts as not found, so this copy registers itself in its place.
    const QString file = runnableFile(program);
    if (file.isEmpty())
        return LoginItemStatus::notFound;
    const QString target = targetProgram();
    const QString self = QFileInfo(target).canonicalFilePath();
    // Canonical paths are compared; a target that cannot be resolved is compared by its path as
    // given.
    return file == (self.isEmpty() ? target : self) ? LoginItemStatus::enabled : LoginItemStatus::notFound;
}

std::optional<LoginItemError> AutostartLoginItem::registerItem() {
    return write(false);
}

std::optional<LoginItemError> AutostartLoginItem::unregisterItem() {
    // A system-wide entry would still start the program: hide it with an entry of our own.
    if (!systemEntryPath().isEmpty())
        return write(true);
    const QByteArray path = QFile::encodeName(userEntryPath());
    // A file that is already gone is no failure, so unregistering twice succeeds.
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        return LoginItemError{systemError(userEntryPath(), errno)};
    return std::nullopt;
}

std::optional<LoginItemError> AutostartLoginItem::write(bool hidden) {
    // errno is read right after mkpath; a zero errno is reported as EACCES.
    if (!QDir().mkpath(m_paths.userFolder))
        return LoginItemError{systemError(m_paths.userFolder, errno != 0 ? errno : EACCES)};
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Tappino\n");
    const QString program = targetProgram();
    // Exec gets the quoted form and TryExec the escaped plain path, so status can read the program
    // back from either.
    text += QStringLiteral("Exec=") + DesktopEntry::quoteExecArgument(program) + u'\n';
    text += QStringLiteral("TryExec=") + DesktopEntry::escapeString(program) + u'\n';
    text += QStringLiteral("Icon=") + m_appId + u'\n';
    text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    text += hidden ? QStringLiteral("Hidden=true\n") : QStringLiteral("Hidden=false\n");

    // QSaveFile writes a temporary file and replaces the entry only on commit, so a failed write
    // leaves the previous entry as it was.
    QSaveFile file(userEntryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return LoginItemError{file.errorString()};
    return std::nullopt;
}

}  // namespace tappino
