#pragma once

#include "app/platform/Defaults.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace tappino {

// Defaults kept in an INI file through QSettings. Every write is flushed to disk before the setter
// returns, so a crash loses nothing that was reported saved.
class QSettingsDefaults final : public Defaults {
  public:
    explicit QSettingsDefaults(const QString& filePath);

    // The file of a preferences domain: "<domain>.conf" in the XDG config folder.
    static QString domainFilePath(std::string_view domain);
    // The program's own store (its application id's domain).
    static QString standardFilePath();
    // Where the older version kept its preferences (named after the legacy domain).
    static QString legacyFilePath();
    // Opens an existing, readable and well-formed file; nothing otherwise (the file is never created).
    static std::unique_ptr<QSettingsDefaults> openExisting(const QString& filePath);

    QVariant value(std::string_view key) const override;
    bool setValue(std::string_view key, const QVariant& value) override;
    bool remove(std::string_view key) override;
    bool contains(std::string_view key) const override;

    const QString& filePath() const { return m_filePath; }

  private:
    bool flush(std::string_view key);
    bool replaceDamagedFile();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    bool m_damaged = false;
};

}  // namespace tappino
