#include "app/platform/linux/FrontAppId.h"

#include <QFile>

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

std::optional<QString> FrontAppId::resolve(const WindowFacts& facts, DesktopEntries& entries,
                                           const QString& procFolder) {
    if (auto id = nonEmpty(facts.gtkApplicationId))
        return id;
    if (auto id = nonEmpty(facts.kdeDesktopFile))
        return id;
    if (facts.pid) {
        const QString proc = procFolder + u'/' + QString::number(*facts.pid);
        std::optional<QString> id =
            idFromFlatpakInfo(readSmallFile(proc + QStringLiteral("/root/.flatpak-info")));
        if (!id)
            id = idFromCgroup(readSmallFile(proc + QStringLiteral("/cgroup")));
        if (id && entries.contains(*id))
            return id;
    }
    if (!facts.wmClass)
        return std::nullopt;
    const QList<QByteArray> names = facts.wmClass->split('\0');
    const QString instance = names.size() > 0 ? QString::fromUtf8(names[0]) : QString();
    const QString windowClass = names.size() > 1 ? QString::fromUtf8(names[1]) : QString();
    if (auto id = entries.idForWindowClass(windowClass))
        return id;
    if (auto id = entries.idForWindowClass(instance))
        return id;
    if (windowClass.isEmpty())
        return std::nullopt;
    return QStringLiteral("wmclass:") + windowClass;
}

}  // namespace tappino
