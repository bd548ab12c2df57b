#include "app/platform/linux/QSettingsDefaults.h"

#include "app/BuildConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cstdio>

namespace tappino {

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "Defaults")

QString keyString(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

}  // namespace

QSettingsDefaults::QSettingsDefaults(const QString& filePath)
    : m_filePath(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    // QSettings skips most unreadable lines, but keeps a line without a name and writes it back.
    m_damaged = m_settings->status() == QSettings::FormatError || m_settings->allKeys().contains(QString());
    if (m_damaged) {
        qCWarning(lcDefaults) << "parts of" << m_filePath
                              << "could not be read; they are dropped at the next save";
    }
}

// A damaged file: what could be read stays, the rest goes. QSettings would merge its changes into
// the file as it is, garbage included, so the first save writes a clean file in its place.
bool QSettingsDefaults::replaceDamagedFile() {
    const QString temporary = m_filePath + QStringLiteral(".new");
    QFile::remove(temporary);
    {
        QSettings clean(temporary, QSettings::IniFormat);
        for (const QString& key : m_settings->allKeys()) {
            if (!key.isEmpty())
                clean.setValue(key, m_settings->value(key));
        }
        clean.sync();
        if (clean.status() != QSettings::NoError) {
            QFile::remove(temporary);
            return false;
        }
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_filePath).constData()) !=
        0) {
        QFile::remove(temporary);
        return false;
    }
    m_damaged = false;
    // Gone first, so that the new object reads the new file rather than sharing the old state.
    m_settings.reset();
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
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
    if (defaults->m_settings->status() != QSettings::NoError)
        return nullptr;
    return defaults;
}

QVariant QSettingsDefaults::value(std::string_view key) const {
    return m_settings->value(keyString(key));
}

bool QSettingsDefaults::contains(std::string_view key) const {
    return m_settings->contains(keyString(key));
}

bool QSettingsDefaults::setValue(std::string_view key, const QVariant& value) {
    m_settings->setValue(keyString(key), value);
    return flush(key);
}

bool QSettingsDefaults::remove(std::string_view key) {
    m_settings->remove(keyString(key));
    return flush(key);
}

bool QSettingsDefaults::flush(std::string_view key) {
    if (m_damaged) {
        if (replaceDamagedFile())
            return true;
        qCWarning(lcDefaults) << "could not save" << keyString(key) << "to" << m_filePath;
        return false;
    }
    m_settings->sync();
    // A format error is the damaged file as it was read, not a failed write.
    if (m_settings->status() != QSettings::AccessError)
        return true;
    qCWarning(lcDefaults) << "could not save" << keyString(key) << "to" << m_filePath;
    // QSettings keeps an error status for good: a fresh object (made after the old one is gone, so
    // they share no file state) reports the next write on its own. The unsaved change is dropped.
    m_settings.reset();
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    return false;
}

}  // namespace tappino
