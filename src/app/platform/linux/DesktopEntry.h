#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tappino {

// The "[Desktop Entry]" group of a .desktop file, values unescaped. Other groups are ignored.
class DesktopEntry {
  public:
    // Nothing when the file cannot be read or has no such group.
    static std::optional<DesktopEntry> load(const QString& path);
    static DesktopEntry parse(const QByteArray& text);

    std::optional<QString> value(const QString& key) const;
    // "Name[ja_JP]", then "Name[ja]", then "Name" for the locale "ja_JP.UTF-8".
    std::optional<QString> localized(const QString& key, const QString& locale) const;
    bool isTrue(const QString& key) const;
    bool isFalse(const QString& key) const;

    // The arguments of an Exec value, quotes and their escapes removed; nothing when malformed.
    static std::optional<QStringList> splitExec(const QString& exec);
    // One argument quoted for Exec, then escaped as a string value of the file.
    static QString quoteExecArgument(const QString& argument);
    // A plain string value escaped for the file.
    static QString escapeString(const QString& value);

  private:
    QHash<QString, QString> m_values;
};

}  // namespace tappino
