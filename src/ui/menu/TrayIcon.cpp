#include "ui/menu/TrayIcon.h"

#include "app/icons/StatusIcons.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/menu/MenuContent.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <cstdio>

namespace tappino {

TrayIcon::TrayIcon(AppModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_menu(std::make_unique<MenuContent>(model)) {
    m_tray.setContextMenu(m_menu->menu());
    connect(m_menu.get(), &MenuContent::quitRequested, this, &TrayIcon::quitRequested);
    connect(m_menu.get(), &MenuContent::settingsRequested, this, &TrayIcon::settingsRequested);
    connect(m_menu.get(), &MenuContent::saveSetRequested, this, &TrayIcon::saveSetRequested);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->menu()->popup(QCursor::pos());
    });
    connect(&m_model, &AppModel::changed, this, &TrayIcon::refresh);
    connect(&m_model, &AppModel::menuBarLightChanged, this, &TrayIcon::refresh);
    refresh();
}

TrayIcon::~TrayIcon() = default;

// Shown in any case: a tray that appears later (a panel starting after the program) takes the item.
bool TrayIcon::show() {
    m_tray.show();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return true;
    std::fputs("Tappino: this desktop has no system tray; the program runs without its menu.\n", stderr);
    return false;
}

void TrayIcon::tellIfNoTray(std::function<void(const QString& title, const QString& body)> tell) {
    constexpr int panelGraceMs = 3000;
    QTimer::singleShot(panelGraceMs, this, [tell = std::move(tell)] {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            return;
        tell(L("Tappino は動いています"),
             L("このデスクトップにはトレイがないため、パネルにアイコンを出せません。"
               "Tappino をもう一度起動すると、設定が開きます。"));
    });
}

StatusIconState TrayIcon::iconState() const {
    StatusIconInputs inputs;
    inputs.tapActive = m_model.status().tapActive();
    inputs.paused = m_model.isPausedNow();
    inputs.secureInputActive = m_model.status().secureInputHolder().has_value();
    inputs.secureInputLeaked = m_model.status().secureInputLeaked();
    inputs.mode = m_model.apps().mode();
    inputs.englishLit = m_model.menuBarLit();
    return statusIconStateMake(inputs);
}

// Only a new state swaps the picture; the images themselves are drawn once.
void TrayIcon::refresh() {
    const StatusIconState state = iconState();
    if (m_shownState == state)
        return;
    m_shownState = state;
    m_tray.setIcon(StatusIcons::trayIcon(state, StatusIcons::panelForeground()));
    m_tray.setToolTip(StatusIcons::accessibilityText(state));
}

void TrayIcon::redrawIcon() {
    m_shownState.reset();
    refresh();
}

}  // namespace tappino
