#pragma once

#include "app/platform/LoginItem.h"

#include <QString>
#include <QStringList>

namespace tappino {

// The login item as an XDG autostart entry "<app id>.desktop" in the user's autostart folder.
// A system-wide entry of the same id counts until the user's own entry overrides it. The entry is
// this program's only when the program it starts is this one.
class AutostartLoginItem final : public LoginItem {
  public:
    struct Paths {
        QString userFolder;         // $XDG_CONFIG_HOME/autostart
        QStringList systemFolders;  // each $XDG_CONFIG_DIRS entry + /autostart
    };

    AutostartLoginItem(QString appId, QString programPath, Paths paths);

    // The folders of the running session.
    static Paths sessionPaths();
    // What the login item starts: the AppImage when running from one, else this executable.
    static QString currentProgramPath();

    LoginItemStatus status() const override;
    std::optional<LoginItemError> registerItem() override;
    std::optional<LoginItemError> unregisterItem() override;

    QString userEntryPath() const;

  private:
    QString systemEntryPath() const;
    std::optional<LoginItemError> write(bool hidden);

    QString m_appId;
    QString m_programPath;
    Paths m_paths;
};

}  // namespace tappino
