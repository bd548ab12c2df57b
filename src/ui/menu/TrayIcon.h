#pragma once

#include "core/StatusIconState.h"

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tappino {

class AppModel;
class MenuContent;
class StatusItem;

// The program's tray item: the status icon for the model's state, its text as the tooltip, and the
// menu on either click. Where the desktop keeps status items itself (`statusItem`, hosted), that
// item shows the one menu, drawn by the panel for both clicks; elsewhere a tray icon does.
// The icon comes first: the menu and the icon theme's name for the picture are made once the item
// is shown (or when the menu is asked for), as no click can reach the item before.
class TrayIcon final : public QObject {
    Q_OBJECT

  public:
    explicit TrayIcon(AppModel& model, StatusItem* statusItem = nullptr, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the item; false (with a line on stderr) when the desktop offers no tray now.
    bool show();
    // A host or a tray shows the item now.
    bool available() const;
    // The desktop's host shows the status item, not the tray icon.
    bool showsStatusItem() const;
    // How long a panel starting with the session may take to show the item. At a login the panel
    // starts beside the program; on a loaded machine its host came 4 s after the program, and a slow
    // disk at the first login after a boot takes longer still: three times that, while a desktop that
    // really has no tray leaves the user wondering only a few seconds more.
    static constexpr std::chrono::milliseconds panelGrace{12000};

    // Without a tray the program would be invisible: if the desktop still has none `grace` after the
    // start (a panel may start after the program), `tell` gets a title and a text for the user, once.
    // If a host shows the item after all, `withdraw` takes the notice back.
    void tellIfNoTray(std::function<void(const QString& title, const QString& body)> tell,
                      std::function<void()> withdraw, std::chrono::milliseconds grace = panelGrace);
    MenuContent& menu();
    StatusIconState iconState() const;

    // The desktop's colours changed: the template pictures are drawn again in the new panel colour.
    void redrawIcon();

  signals:
    void quitRequested();
    // The menu's "設定…".
    void settingsRequested();
    // The menu's "今の設定をセットとして保存…", after the menu has closed.
    void saveSetRequested();

  private:
    void refresh();
    void place();
    void makeMenu();

    AppModel& m_model;
    std::unique_ptr<MenuContent> m_menu;
    StatusItem* m_statusItem;
    QSystemTrayIcon m_tray;
    bool m_shown = false;
    // The icon theme is asked for the picture's name only once the item shows, from the event loop.
    bool m_themeNames = false;
    std::optional<StatusIconState> m_shownState;
    // The build's status icons when the program runs from its build folder (see StatusIcons).
    QString m_iconFolder;
    bool m_shownReachable = true;
    // Takes back the notice that there was no tray, while it stands.
    std::function<void()> m_withdrawNotice;
};

}  // namespace tappino
