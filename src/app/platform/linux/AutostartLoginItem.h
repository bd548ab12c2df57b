#pragma once

#include "app/platform/LoginItem.h"

#include <QString>
#include <QStringList>

namespace tappino {

// The login item as an XDG autostart entry "<app id>.desktop" in the user's autostart folder.
// A system-wide entry of the same id counts until the user's own entry overrides it. The entry is
// this program's only when the program it starts is this one, with one exception: a copy run from
// its build tree defers to the installed copy while one exists, so that running a clone after
// installing never points the login item back into the clone.
class AutostartLoginItem final : public LoginItem {
  public:
    struct Paths {
        QString userFolder;         // $XDG_CONFIG_HOME/autostart
        QStringList systemFolders;  // each $XDG_CONFIG_DIRS entry + /autostart
        QString buildTree;          // where this copy was built (empty: none to defer from)
        QString installedProgram;   // where its installed copy would be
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
    // The program the entry starts: this one, or the installed copy a build-tree run defers to.
    QString targetProgram() const;

  private:
    QString systemEntryPath() const;
    std::optional<LoginItemError> write(bool hidden);

    QString m_appId;
    QString m_programPath;
    Paths m_paths;
};

}  // namespace tappino
