#include "app/platform/linux/QSettingsDefaults.h"

#include "app/BuildConfig.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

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
    : m_filePath(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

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
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    qCWarning(lcDefaults) << "could not save" << keyString(key) << "to" << m_filePath;
    // QSettings keeps an error status for good: a fresh object (made after the old one is gone, so
    // they share no file state) reports the next write on its own. The unsaved change is dropped.
    m_settings.reset();
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    return false;
}

}  // namespace tappino
