#pragma once

#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"

#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace tappino {

// Builds one tab's content for the settings window; the window owns what it returns.
using TabFactory = std::function<QWidget*(TabContext&)>;

template <typename Tab>
QWidget* makeTab(TabContext& context) {
    return new Tab(context);
}

// One tab of the settings window: its case, title (a localisation key), the desktop's icon name and
// what builds its content. A tab plugs in by naming its factory in the table:
//   {SettingsTab::general, QT_TRANSLATE_NOOP("Tappino", "一般"), "preferences-system", makeTab<GeneralTab>},
// with `explicit GeneralTab(TabContext& context)`. Without a factory the tab shows a placeholder.
struct SettingsWindowTab {
    SettingsTab tab;
    const char* title;
    const char* iconName;
    TabFactory factory;
};

// The nine tabs in their order.
const std::array<SettingsWindowTab, 9>& settingsWindowTabs();
const SettingsWindowTab& settingsWindowTab(SettingsTab tab);

}  // namespace tappino
