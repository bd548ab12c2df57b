#include "app/platform/linux/QSettingsDefaults.h"

#include "app/BuildConfig.h"
#include "app/library/DurableFiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

namespace tappino {

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "Defaults")

QString keyString(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// QSettings' escaping of a key: letters, digits and "_-." stay, "/" becomes "\", the rest %XX or %UXXXX.
void appendKey(const QString& key, QByteArray& out) {
    // Example: "a b/c" becomes "a%20b\c", U+00E9 becomes "%E9", and a character above U+00FF
    // becomes "%U" followed by four hex digits.
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c / 16];
            out += hex[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
}

// QSettings' escaping of one value's text, quoted where a reader would split it.
void appendText(const QString& text, QByteArray& out) {
    // A text that starts like a typed value escapes everything from 0x7F up as \x, so its marker
    // and bytes are not turned into UTF-8.
    const bool raw = text.startsWith(QLatin1String("@ByteArray(")) ||
                     text.startsWith(QLatin1String("@Variant(")) ||
                     text.startsWith(QLatin1String("@DateTime("));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // After a \0 or \x escape, a following hex digit would be read as part of it, so that digit is
    // escaped too: the byte 0x01 then "a" gives "\x1\x61".
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A semicolon, comma or equals sign would split the value when it is read back, so the
        // text gets quotes.
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        if (escapeNextIfDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
            case u'\0':
                out += "\\0";
                escapeNextIfDigit = true;
                break;
            case u'\a':
                out += "\\a";
                break;
            case u'\b':
                out += "\\b";
                break;
            case u'\f':
                out += "\\f";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            case u'\v':
                out += "\\v";
                break;
            case u'"':
            case u'\\':
                out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                // Control characters always become \x escapes, and so do non-ASCII characters in
                // typed texts; other text carries non-ASCII characters as UTF-8.
                if (c <= 0x1F || (c >= 0x7F && raw)) {
                    out += "\\x" + QByteArray::number(c, 16);
                    escapeNextIfDigit = true;
                } else if (!raw && c >= 0x80) {
                    // A surrogate pair goes out as one character.
                    qsizetype n = 1;
                    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                        n = 2;
                    out += text.mid(i, n).toUtf8();
                    i += n - 1;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    // Quotes are also added when the escaped text starts or ends with a space, so " x" is written
    // as "\" x\"".
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// Turns one value into the text QSettings stores: simple types as their string form, byte arrays
// in @ByteArray(...) and any other type as serialised bytes in @Variant(...).
QString variantText(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray: {
            const QByteArray a = v.toByteArray();
            return QStringLiteral("@ByteArray(") + QLatin1String(a.constData(), a.size()) + u')';
        }
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Double: {
            QString result = v.toString();
            // A string holding a NUL is wrapped in @String(...).
            if (result.contains(QChar::Null))
                return QStringLiteral("@String(") + result + u')';
            // A leading @ is doubled, so "@home" is not read back as a type marker.
            if (result.startsWith(u'@'))
                result.prepend(u'@');
            return result;
        }
        default: {
            QByteArray a;
            {
                QDataStream s(&a, QIODevice::WriteOnly);
                // The pinned stream version keeps the serialised bytes from depending on the Qt
                // version in use.
                s.setVersion(QDataStream::Qt_4_0);
                s << v;
            }
            return QStringLiteral("@Variant(") + QLatin1String(a.constData(), a.size()) + u')';
        }
    }
}

void appendValue(const QVariant& value, QByteArray& out) {
    const int type = value.metaType().id();
    // String lists, and variant lists of any size but one, are written comma-separated; a
    // one-element variant list goes to the @Variant form instead.
    if (type == QMetaType::QStringList || (type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            // An empty list is written as @Invalid().
            out += "@Invalid()";
            return;
        }
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i != 0)
                out += ", ";
            appendText(variantText(list.at(i)), out);
        }
        return;
    }
    appendText(variantText(value), out);
}

// Every key this program ever wrote is a name of printable ASCII; one with control characters or
// anything else is what a garbled line left, not a setting another version may rely on.
bool isPlausibleKey(const QString& key) {
    if (key.isEmpty())
        return false;
    // "volume" passes, while a key with a tab or "é" in it fails.
    return std::all_of(key.begin(), key.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

}  // namespace

// Keys are grouped by the part before the first slash: "sound/volume" is written under [sound] as
// "volume", and "theme" under [General]. QMap sorts the empty section name first, so [General]
// leads.
QByteArray QSettingsDefaults::iniText(const QMap<QString, QVariant>& values) {
    // Keys with a "/" belong to a section of their own, after the general one.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        if (slash < 0)
            sections[QString()].insert(it.key(), it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray out;
    bool first = true;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        QByteArray name;
        appendKey(section.key(), name);
        // A section that escapes to "general" in any case is written as [%General], keeping it
        // apart from the general section.
        if (name.isEmpty())
            name = "[General]";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "[%General]";
        else
            name = '[' + name + ']';
        if (!first)
            out += '\n';
        first = false;
        out += name + '\n';
        for (auto it = section->constBegin(); it != section->constEnd(); ++it) {
            appendKey(it.key(), out);
            out += '=';
            appendValue(it.value(), out);
            out += '\n';
        }
    }
    return out;
}

// m_readDamaged keeps what the first read found, since a later successful save clears m_damaged.
QSettingsDefaults::QSettingsDefaults(const QString& filePath) : m_filePath(filePath) {
    removeLeftovers();
    m_readable = read();
    m_readDamaged = m_damaged;
}

// Temporary files of writes that a kill stopped, and what older versions left beside the file.
void QSettingsDefaults::removeLeftovers() const {
    namespace fs = std::filesystem;
    // Leftover names are built from the file name as encoded for the filesystem.
    const fs::path file(QFile::encodeName(m_filePath).toStdString());
    const std::string name = file.filename().string();
    std::error_code ec;
    // lstat does not follow links, and only regular files are unlinked, so a symlink or folder
    // with such a name stays.
    for (const std::string& leftover : {name + ".new", name + ".lock"}) {
        struct stat st {};
        const std::string path = (file.parent_path() / leftover).string();
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    // A failure to open or advance the folder ends the scan quietly; ec stops the loop.
    fs::directory_iterator it(file.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Another process of the program may be writing the file this moment (one ending while the
        // next starts, a tool reading the stores): its temporary file is not a leftover.
        if (isTemporaryName(entry) && entry.starts_with("." + name + ".part-") && !isBeingWritten(it->path()))
            fs::remove(it->path(), ec);
    }
}

bool QSettingsDefaults::read() {
    const std::string path = QFile::encodeName(m_filePath).toStdString();
    // Only a regular file is read, and never waited on: a FIFO in its place cannot hang the start.
    const auto bytes = readRegularFile(path, static_cast<std::size_t>(maxFileBytes));
    if (!bytes) {
        // A missing file is a normal first start; any other failure marks the store damaged.
        if (errno != ENOENT) {
            m_damaged = true;
            qCWarning(lcDefaults) << m_filePath << "cannot be read; the next save writes a new file";
        }
        return false;
    }
    // QSettings reads the text from a private copy, as its cache goes by name and time.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/tappino-settings-XXXXXX"));
    // If the private copy cannot be written, the file itself is read.
    QString readFrom = m_filePath;
    if (copy.open() &&
        copy.write(bytes->data(), static_cast<qint64>(bytes->size())) == static_cast<qint64>(bytes->size()) &&
        copy.flush()) {
        readFrom = copy.fileName();
    }
    {
        QSettings settings(readFrom, QSettings::IniFormat);
        // QSettings skips most unreadable lines, but keeps a line without a name, and takes any
        // garbage before a "=" as a name.
        const QStringList keys = settings.allKeys();
        // A format error marks the store damaged even though the keys read so far are kept.
        m_damaged = settings.status() == QSettings::FormatError;
        for (const QString& key : keys) {
            // Implausible keys are dropped from the map, and the whole store counts as damaged.
            if (isPlausibleKey(key))
                m_values.insert(key, settings.value(key));
            else
                m_damaged = true;
        }
    }
    if (m_damaged) {
        // The file as it was goes to "<file>.bak" before a save leaves those parts out.
        m_backupOwed = true;
        qCWarning(lcDefaults) << "parts of" << m_filePath
                              << "could not be read; they are dropped at the next save, which keeps a copy"
                              << "of the file as it is now with \".bak\" added to its name";
    }
    return true;
}

QString QSettingsDefaults::domainFilePath(std::string_view domain) {
    return configFolder() + u'/' + keyString(domain) + QStringLiteral(".conf");
}

QString QSettingsDefaults::standardFilePath() {
    return domainFilePath(build::appId);
}

QString QSettingsDefaults::legacyFilePath() {
    return domainFilePath(build::legacyDomain);
}

std::unique_ptr<QSettingsDefaults> QSettingsDefaults::openExisting(const QString& filePath) {
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable())
        return nullptr;
    auto defaults = std::make_unique<QSettingsDefaults>(filePath);
    // The constructor has already removed leftovers beside the file, even when null is returned.
    if (!defaults->m_readable || defaults->m_damaged)
        return nullptr;
    return defaults;
}

QVariant QSettingsDefaults::value(std::string_view key) const {
    return m_values.value(keyString(key));
}

bool QSettingsDefaults::contains(std::string_view key) const {
    return m_values.contains(keyString(key));
}

bool QSettingsDefaults::setValue(std::string_view key, const QVariant& value) {
    // Each change is written at once, unless a batch is open.
    m_values.insert(keyString(key), value);
    return save();
}

bool QSettingsDefaults::remove(std::string_view key) {
    m_values.remove(keyString(key));
    return save();
}

void QSettingsDefaults::beginBatch() {
    ++m_batchDepth;
}

bool QSettingsDefaults::endBatch() {
    // Example: beginBatch twice, one setValue, then endBatch leaves depth 1 with no write; the
    // second endBatch writes once. Calling endBatch with no open batch, or with nothing changed,
    // returns true without writing.
    if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_batchDirty)
        return true;
    return save();
}

bool QSettingsDefaults::keepBackup() {
    // One per run: a second store's backup would otherwise replace the file as the start read it
    // with one the first store has already rewritten.
    if (m_backupKept)
        return true;
    const std::string path = QFile::encodeName(m_filePath).toStdString();
    // The copy is taken from the file as it is on disk now, before the rewrite.
    const auto bytes = readRegularFile(path, static_cast<std::size_t>(maxFileBytes));
    // A failed read or write returns false, and the next save tries again; the copy is written
    // atomically with mode 0600.
    if (!bytes || writeFileAtomically(path + ".bak", *bytes, 0600) != 0)
        return false;
    m_backupKept = true;
    return true;
}

bool QSettingsDefaults::save() {
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return true;
    }
    m_batchDirty = false;
    const std::string path = QFile::encodeName(m_filePath).toStdString();
    const std::string folder = folderOf(path);
    // If the copy fails but the file no longer exists, nothing can be lost, so the save goes
    // ahead.
    if (m_backupOwed && !m_backupKept && !keepBackup() && ::access(path.c_str(), F_OK) == 0) {
        // Without the promised copy the file is not replaced: the values wait in memory.
        qCWarning(lcDefaults) << "could not keep a copy of" << m_filePath << "; it is not rewritten";
        reportSave(SaveProblem{SaveProblem::Cause::notWritable, folder});
        return false;
    }
    // Set only once the copy exists or the file is gone, so the copy is never retried after that.
    m_backupOwed = false;
    std::error_code ec;
    // A failure to create the folder is reported as the save's error, and no write is attempted.
    std::filesystem::create_directories(folder, ec);
    const QByteArray text = iniText(m_values);
    crashPoint("settings.beforeWrite");
    int err = ec ? ec.value()
                 : writeFileAtomically(
                       path, std::string_view(text.constData(), static_cast<std::size_t>(text.size())), 0600);
    if (err == 0) {
        // A full rewrite leaves out every damaged part, so the store counts as sound again.
        m_damaged = false;
        crashPoint("settings.written");
        reportSave(std::nullopt);
        return true;
    }
    qCWarning(lcDefaults) << "could not save" << m_filePath << ":" << std::strerror(err);
    // An error code that folderCauseOf does not map is reported as notWritable.
    reportSave(SaveProblem{folderCauseOf(err).value_or(SaveProblem::Cause::notWritable), folder});
    return false;
}

}  // namespace tappino
