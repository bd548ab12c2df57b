#include "app/platform/linux/FrontAppId.h"

#include <QFile>
#include <QFileInfo>

namespace tappino {

namespace {

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

std::optional<QString> nonEmpty(const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return std::nullopt;
    QString text = QString::fromUtf8(*bytes).trimmed();
    if (text.endsWith(QStringLiteral(".desktop")))
        text.chop(8);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// "\x2d" and friends as systemd escapes unit names.
QString unescapeUnit(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x') {
            bool ok = false;
            const int code = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::optional<QString> FrontAppId::idFromFlatpakInfo(const QByteArray& text) {
    bool inApplication = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inApplication = line == "[Application]";
        else if (inApplication && line.startsWith("name="))
            return nonEmpty(line.mid(5));
    }
    return std::nullopt;
}

// Desktop launchers start applications in scopes named "app[-<launcher>]-<id>-<random>.scope"
// or services "app[-<launcher>]-<id>[@<random>].service", with "-" inside the id escaped.
std::optional<QString> FrontAppId::idFromCgroup(const QByteArray& text) {
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split('/');
        for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
            QString unit = QString::fromUtf8(*it);
            if (!unit.startsWith(QStringLiteral("app-")))
                continue;
            if (unit.endsWith(QStringLiteral(".scope"))) {
                unit.chop(6);
                const qsizetype dash = unit.lastIndexOf(u'-');
                if (dash <= 3)
                    continue;
                unit.truncate(dash);
            } else if (unit.endsWith(QStringLiteral(".service"))) {
                unit.chop(8);
                const qsizetype at = unit.indexOf(u'@');
                if (at >= 0)
                    unit.truncate(at);
            } else {
                continue;
            }
            unit.remove(0, 4);
            // Dashes inside the id are escaped, so a dash left over follows the launcher's name
            // ("gnome-firefox\x2desr" is firefox-esr started by GNOME).
            const qsizetype dash = unit.indexOf(u'-');
            if (dash >= 0)
                unit.remove(0, dash + 1);
            unit = unescapeUnit(unit);
            if (!unit.isEmpty())
                return unit;
        }
    }
    return std::nullopt;
}

QStringList FrontAppId::programsOfProcess(const QString& processFolder) {
    QStringList programs;
    const auto add = [&](QString path) {
        // A program replaced by an upgrade while it runs.
        if (path.endsWith(QStringLiteral(" (deleted)")))
            path.chop(10);
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && !programs.contains(name))
            programs << name;
    };
    // The executable is unreadable for another user's process; the command line is not.
    add(QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget());
    add(QString::fromLocal8Bit(
        readSmallFile(processFolder + QStringLiteral("/cmdline")).split('\0').value(0)));
    return programs;
}

// An id the window names itself counts only when such an entry is installed: GTK names the
// application ("org.xfce.Thunar") and its desktop file may be named otherwise ("thunar").
std::optional<QString> FrontAppId::resolve(const WindowFacts& facts, DesktopEntries& entries,
                                           const QString& procFolder) {
    const std::optional<QString> gtkId = nonEmpty(facts.gtkApplicationId);
    const std::optional<QString> kdeId = nonEmpty(facts.kdeDesktopFile);
    for (const auto& id : {gtkId, kdeId}) {
        if (id && entries.contains(*id))
            return id;
    }
    const QString proc = facts.pid ? procFolder + u'/' + QString::number(*facts.pid) : QString();
    if (facts.pid) {
        std::optional<QString> id =
            idFromFlatpakInfo(readSmallFile(proc + QStringLiteral("/root/.flatpak-info")));
        if (!id)
            id = idFromCgroup(readSmallFile(proc + QStringLiteral("/cgroup")));
        if (id && entries.contains(*id))
            return id;
    }
    const QList<QByteArray> names = facts.wmClass ? facts.wmClass->split('\0') : QList<QByteArray>();
    const QString instance = names.size() > 0 ? QString::fromUtf8(names[0]) : QString();
    const QString windowClass = names.size() > 1 ? QString::fromUtf8(names[1]) : QString();
    // StartupWMClass or the file name, case ignored.
    for (const auto& name :
         {std::optional<QString>(windowClass), std::optional<QString>(instance), gtkId, kdeId}) {
        if (!name)
            continue;
        if (auto id = entries.idForWindowClass(*name))
            return id;
    }
    if (facts.pid) {
        for (const QString& program : programsOfProcess(proc)) {
            if (auto id = entries.idForProgram(program))
                return id;
        }
    }
    if (gtkId)
        return gtkId;
    if (kdeId)
        return kdeId;
    if (windowClass.isEmpty())
        return std::nullopt;
    return QStringLiteral("wmclass:") + windowClass;
}

}  // namespace tappino
