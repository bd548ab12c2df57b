#pragma once

#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace tappino {

// The settings window: a row of nine tabs over their pages, fixed at 700 x 520, bound both ways to
// the model's selected tab. A page is built the first time its tab is shown and lives until the
// window closes; closing deletes the window with every page and its view state. Ctrl+Q asks to end
// the program, as the menu's 終了 does: without a tray it is the one way to quit from the screen.
class SettingsWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int fixedWidth = 700;
    static constexpr int fixedHeight = 520;

    explicit SettingsWindow(TabContext context, QWidget* parent = nullptr);

    SettingsTab currentTab() const { return m_current; }
    QToolButton* tabButton(SettingsTab tab) const;
    // The page of the tab, built when it is first shown; null before.
    QWidget* page(SettingsTab tab) const;

  signals:
    // Ctrl+Q: the program is to end.
    void quitRequested();

  private:
    void showTab(SettingsTab tab);
    void followModel();
    QWidget* buildPage(SettingsTab tab);

    TabContext m_context;
    QButtonGroup* m_buttons;
    QStackedWidget* m_stack;
    std::array<QWidget*, 9> m_pages{};
    SettingsTab m_current = SettingsTab::general;
};

}  // namespace tappino
