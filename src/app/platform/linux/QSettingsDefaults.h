#pragma once

#include "app/platform/Defaults.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

namespace tappino {

// Defaults kept in an INI file of QSettings' format, which QSettings reads. Every write replaces the
// whole file in one step (a temporary file beside it, flushed to the disk, renamed over it), so a
// full disk or a kill never leaves it empty or half written; what could not be read is left out
// of the next file. A write that fails keeps its value in memory, to be saved with the next one.
class QSettingsDefaults final : public Defaults {
  public:
    // A settings file larger than this is not read (a hostile or broken one).
    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;

    explicit QSettingsDefaults(const QString& filePath);

    // The file of a preferences domain: "<domain>.conf" in the XDG config folder.
    static QString domainFilePath(std::string_view domain);
    // The program's own store (its application id's domain).
    static QString standardFilePath();
    // Where the older version kept its preferences (named after the legacy domain).
    static QString legacyFilePath();
    // Opens an existing, readable and well-formed file; nothing otherwise (the file is never created).
    static std::unique_ptr<QSettingsDefaults> openExisting(const QString& filePath);

    // The file's text for these values, as QSettings writes it.
    static QByteArray iniText(const QMap<QString, QVariant>& values);

    QVariant value(std::string_view key) const override;
    bool setValue(std::string_view key, const QVariant& value) override;
    bool remove(std::string_view key) override;
    bool contains(std::string_view key) const override;
    void beginBatch() override;
    bool endBatch() override;
    bool keepBackup() override;
    void keepBackupAtNextSave() override { m_backupOwed = true; }
    bool readCleanly() const override { return !m_readDamaged; }

    const QString& filePath() const { return m_filePath; }
    // Parts of the file could not be read when it was opened; they are gone after the next save.
    bool wasDamaged() const { return m_damaged; }

  private:
    bool read();
    bool save();
    void removeLeftovers() const;

    QString m_filePath;
    QMap<QString, QVariant> m_values;
    bool m_damaged = false;
    bool m_backupKept = false;
    bool m_backupOwed = false;
    bool m_readDamaged = false;
    bool m_readable = false;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};

}  // namespace tappino
