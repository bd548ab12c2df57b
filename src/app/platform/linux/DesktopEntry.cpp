/*
 * Reads the "[Desktop Entry]" group of a desktop file into a map of keys to unescaped values and
 * answers plain and localized look-ups from that map. The same code splits an Exec value into its
 * arguments. It also does the reverse: it quotes an argument for Exec and escapes a value for
 * writing into the file.
 */
#include "app/platform/linux/DesktopEntry.h"

#include <QFile>

namespace tappino {

namespace {

QString unescape(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
            case u's':
                out += u' ';
                break;
            case u'n':
                out += u'\n';
                break;
            case u't':
                out += u'\t';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'\\':
                out += u'\\';
                break;
            default:
                out += u'\\';
                out += next;
        }
    }
    return out;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString& path) {
    QFile file(path);
    // Desktop files are small; a huge one is not a desktop file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return std::nullopt;
    const QByteArray text = file.readAll();
    // A quick test on the raw bytes; parse still needs the header to stand on its own line before
    // it reads any key.
    if (!text.contains("[Desktop Entry]"))
        return std::nullopt;
    return parse(text);
}

DesktopEntry DesktopEntry::parse(const QByteArray& text) {
    DesktopEntry entry;
    bool inGroup = false;
    // Trimming each line also drops the '\r' of files with CRLF line ends.
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Every group header switches the state, so keys of any other group are skipped. A
            // later repeat of the header turns reading back on.
            inGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' are dropped, and so are lines starting with '=', which would give an
        // empty key.
        if (!inGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence of a key wins.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescape(line.mid(eq + 1).trimmed()));
    }
    return entry;
}

std::optional<QString> DesktopEntry::value(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> DesktopEntry::localized(const QString& key, const QString& locale) const {
    // "ja_JP.UTF-8" and "ja_JP@x" both become "ja_JP". "C" and "POSIX" mean no translation, so
    // only the plain key is read.
    QString lang = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    if (!lang.isEmpty() && lang != u"C" && lang != u"POSIX") {
        if (auto v = value(key + u'[' + lang + u']'))
            return v;
        const QString shortLang = lang.section(u'_', 0, 0);
        if (auto v = value(key + u'[' + shortLang + u']'))
            return v;
    }
    return value(key);
}

bool DesktopEntry::isTrue(const QString& key) const {
    return value(key).value_or(QString()) == u"true";
}

bool DesktopEntry::isFalse(const QString& key) const {
    return value(key).value_or(QString()) == u"false";
}

// Outside quotes, spaces and tabs split arguments. Inside double quotes, a backslash takes the
// next character as it is, and an empty pair still makes an empty argument because inArg is set.
// An unclosed quote makes the whole value malformed.
std::optional<QStringList> DesktopEntry::splitExec(const QString& exec) {
    QStringList args;
    QString current;
    bool inArg = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t') {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else if (c == u'"') {
            quoted = true;
            inArg = true;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArg)
        args << current;
    QStringList result;
    for (QString& arg : args) {
        // Field codes (%f, %U, ...) stand for files the launcher passes; they are not arguments.
        if (arg.size() == 2 && arg[0] == u'%' && arg[1] != u'%')
            continue;
        result << arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return result;
}

// The steps run in the reverse order of reading, which first unescapes the file value and then
// splits Exec. The argument a\b becomes "a\\b" after Exec quoting, and then "a\\\\b" once
// escapeString doubles each backslash.
QString DesktopEntry::quoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // Field codes start with %, so a literal one is doubled.
    quoted.replace(u'%', QStringLiteral("%%"));
    return escapeString(quoted);
}

// Only the first character's space becomes \s; the other spaces stay plain.
QString DesktopEntry::escapeString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u' ':
                // Leading spaces would be trimmed by readers.
                out += i == 0 ? QStringLiteral("\\s") : QStringLiteral(" ");
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace tappino
